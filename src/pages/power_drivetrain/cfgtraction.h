#pragma once
// "Traction Settings" (4248): which power-reduction methods traction
// control may use (each enabled only while its ICF is present), the
// traction control switch (with the enable word of the "T.C. Enable" input),
// the driveshaft speed source and the speed window of activation in the
// source's unit.

#include "pages/power_drivetrain/icfpage.h"

class CCfgTraction : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 4248;
  static constexpr int kDialogId = 317;
  static constexpr int kTimingId = 4240;
  static constexpr int kNitrousId = 4241;
  static constexpr int kBoostId = 4242;
  static constexpr int kDbwId = 4248;
  static constexpr int kEnableId = 4385;
  static constexpr int kMinId = 4381;
  static constexpr int kMaxId = 4382;
  static constexpr int kSourceId = 4243;

  explicit CCfgTraction(QWidget* parent = nullptr);

  int LoadPage() override;

 protected:
  bool OnInitDialog() override;
  // The switch keeps the enable word of its input; the source the unit of
  // the window.
  void OnFieldEdited(const PageField& field, double value) override;
  // The marks' hints are taken, with nothing to mark.
  bool OnLogCursorHint() override { return true; }
  bool OnOfflineHint() override { return true; }
  bool OnLiveFrameHint() override { return true; }

 private:
  void ApplySpeedFormat();
};
