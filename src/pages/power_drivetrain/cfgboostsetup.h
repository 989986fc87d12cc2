#pragma once
// "Boost Setup" (1050): wastegate, solenoids and control method, operating
// mode, launch and scramble inputs, speed input, TPS modulation, the custom
// solenoid's frequency and dead-time curve, and seven safety rules. The page
// keeps the enable words of the Boost I/O items these settings use, refuses
// a change that would drop an item still in use, and derives the two flags
// that decide which control-table pages the navigation pane offers.

#include <QPointer>
#include <cstdint>

#include "pages/power_drivetrain/icfpage.h"

#include "controls/grid/gridctrlfixedaxis.h"

class CCfgBoostSetup : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1050;
  static constexpr int kDialogId = 160;
  // Control ids.
  static constexpr int kWastegateId = 1171;
  static constexpr int kSolenoidId = 4190;
  static constexpr int kMethodId = 4192;
  static constexpr int kModeId = 1173;
  static constexpr int kMasterId = 4606;
  static constexpr int kSpeedLabelId = 2285;
  static constexpr int kSpeedId = 2284;
  static constexpr int kTpsModId = 3456;
  static constexpr int kRampId = 3457;
  static constexpr int kLaunchId = 1174;
  static constexpr int kLaunchTargetId = 1176;
  static constexpr int kScrambleUpId = 1177;
  static constexpr int kScrambleUpAmountId = 1179;
  static constexpr int kScrambleDownId = 1180;
  static constexpr int kScrambleDownAmountId = 1182;
  static constexpr int kCustomFrameId = 4201;
  static constexpr int kDeadTimeLabelId = 4204;
  static constexpr int kDeadTimePlaceId = 1120;
  static constexpr int kDeadTimeGridId = 900;
  static constexpr int kFrequencyLabelId = 4203;
  static constexpr int kFrequencyId = 4202;
  static constexpr int kSafetyOutputId = 4361;
  static constexpr int kFirstActionId = 4362;  // rules 1..7: 4362..4368

  explicit CCfgBoostSetup(QWidget* parent = nullptr);
  ~CCfgBoostSetup() override;

  int LoadPage() override;

  CGridCtrlFixedAxis* DeadTimeGrid() const { return m_grid; }
  bool CustomControlsShown() const;

 protected:
  bool OnInitDialog() override;
  void OnFieldEdited(const PageField& field, double value) override;
  void OnUndone(int) override { WriteDeadTimeRow(); }
  long OnGridEvent(const GridNotifyInfo& info) override;

 private:
  // Refills the wastegate, solenoid and method lists from the stored W, S
  // and M and stores the derived flags; true when the flags changed.
  bool RefreshLists();
  // The launch target's format and range by the control method, and the
  // scramble amounts' range when `amounts`.
  void SetTargetRanges(bool amounts);
  void FillSafetyOutputs();
  void WriteDeadTimeRow();
  // The solenoid or operating mode chosen: refused (the list shows the
  // stored one again) while it would drop an I/O item in use.
  void OnSolenoid(std::int32_t s);
  void OnMode(std::int32_t now);

  QPointer<CGridCtrlFixedAxis> m_grid;
};
