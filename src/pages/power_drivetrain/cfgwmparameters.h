#pragma once
// "Water/Methanol Parameters" (1060): the parameters block of the
// Water/Methanol ICF (injection method, outputs and nozzles, manual
// activation, low-reservoir warning, pump switch-off and the low-system
// safety limits). The output count and the two check boxes also keep the
// enable words of the fixed I/O items they govern.

#include "pages/power_drivetrain/icfpage.h"

class CCfgWMParameters : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1060;
  static constexpr int kDialogId = 170;
  static constexpr int kMethodId = 1216;
  static constexpr int kOutputsId = 1219;
  static constexpr int kNozzle1Id = 3356;
  static constexpr int kNozzle2Id = 3357;
  static constexpr int kOutputModeId = 3358;
  static constexpr int kNozzle2LabelId = 3360;
  static constexpr int kOutputModeLabelId = 3361;
  static constexpr int kManualId = 1800;
  static constexpr int kPumpOffId = 1221;
  static constexpr int kLowReservoirId = 1223;
  static constexpr int kTimingId = 1226;
  static constexpr int kMaxBoostId = 1243;

  explicit CCfgWMParameters(QWidget* parent = nullptr);

  int LoadPage() override;

 protected:
  bool OnInitDialog() override;
  void OnFieldEdited(const PageField& field, double value) override;
  // The output count's list.
  void OnControlCommand(int id) override;

 private:
  void ShowOutput2(bool shown);
};
