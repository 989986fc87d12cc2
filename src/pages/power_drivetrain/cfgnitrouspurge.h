#pragma once
// "Nitrous Purge" (1089): whether the purge solenoid is used, and its
// frequency ramp and duty, shown while it is. Activating it enables both
// purge I/O items.

#include "pages/power_drivetrain/icfpage.h"

class CCfgNitrousPurge : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1089;
  static constexpr int kDialogId = 183;
  static constexpr int kFrameId = 1377;
  static constexpr int kActivateId = 1378;
  static constexpr int kStartId = 1408;
  static constexpr int kEndId = 1410;
  static constexpr int kPercentId = 1413;
  static constexpr int kRampId = 1415;

  explicit CCfgNitrousPurge(QWidget* parent = nullptr);

  int LoadPage() override;

  bool EditsShown() const;

 protected:
  bool OnInitDialog() override;
  void OnFieldEdited(const PageField& field, double value) override;
};
