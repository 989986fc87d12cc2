#pragma once
// "Nitrous Purge" (1089): whether the purge solenoid is used, and its
// frequency ramp and duty. Activating it enables both purge I/O items.

#include "pages/power_drivetrain/icfpage.h"

class CCfgNitrousPurge : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1089;
  static constexpr int kDialogId = 183;
  static constexpr int kActivateId = 1378;
  static constexpr int kStartId = 1408;
  static constexpr int kEndId = 1410;
  static constexpr int kPercentId = 1413;
  static constexpr int kRampId = 1415;

  explicit CCfgNitrousPurge(QWidget* parent = nullptr);

  int LoadPage() override;
  int OnConfigNotify(int hint) override;

  void OnActivate();
  bool EditsShown() const;

 protected:
  bool OnInitDialog() override;

 private:
  void ShowEdits();

  CGDIPCheckbox* m_activate = nullptr;
  CNumericEdit* m_start = nullptr;
  CNumericEdit* m_end = nullptr;
  CNumericEdit* m_ramp = nullptr;
  CNumericEdit* m_percent = nullptr;
  std::vector<QWidget*> m_edits;
};
