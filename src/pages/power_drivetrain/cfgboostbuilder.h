#pragma once
// "Boost Builder" (1058): the window of throttle and boost in which the boost
// builder works, the inputs that may start it and what it does while active
// (a fixed value usable while its switch is on). Three of its check boxes
// switch the enable word of a Boost I/O item.

#include "pages/power_drivetrain/icfpage.h"

class CCfgBoostBuilder : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1058;
  static constexpr int kDialogId = 167;
  static constexpr int kMinTpsId = 1205;
  static constexpr int kMinBoostId = 1208;
  static constexpr int kMaxBoostId = 1213;
  static constexpr int kLaunchId = 1209;
  static constexpr int kManualId = 1210;
  static constexpr int kFixedTimingOnId = 2287;
  static constexpr int kFixedFuelOnId = 2288;
  static constexpr int kNitrousId = 2289;
  static constexpr int kFixedTimingId = 2290;
  static constexpr int kFixedFuelId = 2291;

  explicit CCfgBoostBuilder(QWidget* parent = nullptr);

  int LoadPage() override;

 protected:
  bool OnInitDialog() override;
  // The launch, manual and nitrous switches keep the enable word of their
  // I/O item.
  void OnFieldEdited(const PageField& field, double value) override;
};
