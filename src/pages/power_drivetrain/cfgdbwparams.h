#pragma once
// "Drive By Wire Parameters" (1109): the throttle body type, the dual
// throttle body switch (which enables the second body's four fixed I/O
// items with it), and for "Restricted Use" the controller gains and the
// motor drive frequency.

#include "pages/power_drivetrain/icfpage.h"

class CCfgDBWParameters : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1109;
  static constexpr int kDialogId = 230;
  static constexpr int kFrameId = 3028;
  static constexpr int kTypeId = 3029;
  static constexpr int kDualId = 3027;
  static constexpr int kPId = 3316;
  static constexpr int kIId = 3317;
  static constexpr int kDId = 3318;
  static constexpr int kFrequencyId = 2358;

  explicit CCfgDBWParameters(QWidget* parent = nullptr);

  int LoadPage() override;

 protected:
  bool OnInitDialog() override;
  void OnFieldEdited(const PageField& field, double value) override;
};
