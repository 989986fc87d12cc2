#pragma once
// The "System Individual Cylinders" page (1107): a fuel correction (%) and
// a timing correction (degrees) for each cylinder, the individual-cylinder
// block of the System image (4112 + 128). It shows one row per cylinder of
// the engine page's count, and offers the timing corrections only for
// ignition types that fire each cylinder (or pair) with its own output.

#include <cstddef>
#include <cstdint>

#include "pages/base/configdlg.h"
#include "configdoc/le_bytes.h"

class CCfgSystemIndividualCylinder : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1107;
  static constexpr int kDialogId = 196;

  static constexpr int kFrameId = 3500;
  static constexpr int kFuelBoxId = 2759;
  static constexpr int kTimingBoxId = 1380;
  static constexpr int kFuelHeadingId = 2760;
  static constexpr int kTimingHeadingId = 2761;
  static constexpr int kFirstFuelLabelId = 2762;    // to 2771
  static constexpr int kFirstFuelId = 2772;         // to 2781
  static constexpr int kFirstTimingId = 2782;       // to 2791
  static constexpr int kFirstTimingLabelId = 2792;  // to 2801
  static constexpr int kRows = 10;

  explicit CCfgSystemIndividualCylinder(QWidget* parent = nullptr);
  ~CCfgSystemIndividualCylinder() override;

  int LoadPage() override;

  // Rows shown for a stored cylinder count: none below 1, at most ten.
  static int RowCount(std::int32_t cylinders);
  // The ignition fires cylinders with outputs of their own.
  static bool TimingAvailable(std::int32_t ignitionType, std::int32_t outputType);

 protected:
  bool OnInitDialog() override;
  void OnFieldEdited(const PageField& field, double value) override;
};
