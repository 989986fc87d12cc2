#pragma once
// The "Fuel Target A/F Ratio" page (1018): the 16 x 16 table of target
// air/fuel ratios over the base fuel table's axes. When the base table holds
// fuel flow rather than VE, a changed target changes the fuel wanted: on
// closing after an edit the page offers to rescale the base table by the
// ratio of old to new target.

#include <array>

#include "pages/fuel_spark_idle_sensors/fixedaxismap.h"

namespace tafr {

inline constexpr int kPoints = 16;
using Table = std::array<float, kPoints * kPoints>;

// The factor of target cell [r][c] (at r * 16 + c): old over new, or 1 when
// either is not a finite number above 0 or the quotient is not finite.
float Factor(float oldTarget, float newTarget);

// Rescales the base fuel table of `fuel` by old / new targets: a 16 x 16
// table cell by cell where the targets differ; a 31 x 31 table by the
// factors spread like the table-size conversion. Cells keep a result that
// is not finite out and stay within 0..9999. True when a cell changed.
bool RescaleBase(orv::cfg::ImageRef fuel, const Table& oldTargets, const Table& newTargets);

}  // namespace tafr

class CCfgFuelTAFR : public CFixedAxisMapPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1018;
  static constexpr int kDialogId = 134;
  static constexpr int kFrameId = 3500;
  static constexpr int kTitleId = 1001;
  static constexpr int kXLabelId = 1003;
  static constexpr int kYLabelId = 1005;
  static constexpr int kPlaceTable = 1120;
  static constexpr float kTargetMin = 2.0f;
  static constexpr float kTargetMax = 20.0f;

  static constexpr const char* kAdjustQuestion =
      "The TAFR Values changed, would you like the fuel map automatically adjusted?";
  static constexpr const char* kAdjustCaption = "Adjust Fuel Map";

  explicit CCfgFuelTAFR(QWidget* parent = nullptr);
  ~CCfgFuelTAFR() override;

  int LoadPage() override;
  // Asks to rescale the base fuel table when a target was changed.
  void OnClosePage() override;

  bool IsChanged() const { return m_bChanged; }

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnUndone(int) override { RefreshTable(); }

 private:
  void CreateGrid();
  void RefreshTable();
  tafr::Table ReadTargets() const;

  bool m_bChanged = false;
  tafr::Table m_original{};
};
