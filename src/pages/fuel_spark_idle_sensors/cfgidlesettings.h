#pragma once
// The "Idle Settings" page (1031) of the Idle image: the idle parameters
// (idle spark, IAC type and PWM frequency, the advanced idle-control preset
// with its custom PID and blanking values, the IAC ramp-down and the
// start-up IAC position) in view 1141, and two 16-point curves over the
// coolant breakpoints, the target idle speed (1142) and the IAC parked
// position (1143), edited on the shared curve arrangement.

#include <QRect>
#include <array>
#include <vector>

#include "pages/fuel_spark_idle_sensors/curvepage.h"

class CBGFrame;
class CGDIPCfgButton;
class CGDIPCheckbox;
class CGDIPFrame;
class CGDIPGlowLabel;
class CNumericEdit;
class QComboBox;

class CCfgIdleSettings : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1031;
  static constexpr int kDialogId = 151;
  // View buttons.
  static constexpr int kParamsView = 1141;
  static constexpr int kSpeedView = 1142;
  static constexpr int kParkedView = 1143;
  // Controls of the parameters view.
  static constexpr int kSparkEnableId = 1284;
  static constexpr int kPresetId = 3413;
  static constexpr int kIacTypeId = 2379;
  static constexpr int kFrequencyId = 2358;
  static constexpr int kFrequencyLabelId = 2361;
  static constexpr int kIdleSparkGroupId = 1322;
  static constexpr int kIacControlGroupId = 1152;
  static constexpr int kRampDownGroupId = 3426;
  static constexpr int kStartupGroupId = 3412;
  static constexpr int kCustomGroupId = 3428;
  static constexpr int kCustomPreset = 255;
  static constexpr int kIacTypePwm = 1;

  static constexpr const char* kCautionText =
      "The parameters you are now accessing, require knowledge and understanding to tune. Improper tuning can "
      "result in engine damage, poor system operation, or other adverse effects.";
  static constexpr const char* kCautionCaption = "Caution";

  explicit CCfgIdleSettings(QWidget* parent = nullptr);
  ~CCfgIdleSettings() override;

  int LoadPage() override;
  int OnConfigNotify(int hint) override;
  int TransferPage(int retrieve) override;
  void SaveUndoState(int controlId) override;
  void UndoLast(int controlId) override;
  // What's-this: the control's anchor, by view for the curve controls;
  // a control the table does not list takes the current view's anchor.
  unsigned OnHelpHitTest(QPoint point) override;
  // The anchor what's-this adds for `controlId` in view `viewId`.
  static const char* HelpAnchorFor(int controlId, int viewId);

  CCurveEditor& Editor() { return *m_editor; }
  // The "IAC PWM" output's header in the Idle image.
  IoItemHeader IacOutput() const;

  // Handlers (the controls call them; tests may too).
  void ShowView(int viewId);
  void OnSparkEnableClicked();
  void OnNumericChanged(int controlId, double value);
  void OnPresetChanged();
  void OnIacTypeChanged();

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;

 private:
  struct Group {
    CGDIPFrame* frame = nullptr;
    std::vector<QWidget*> controls;
  };
  void LoadParameters();
  // Shows the controls of the current view and fits the page frame.
  void ApplyView();

  CBGFrame* m_frame = nullptr;
  CGDIPCfgButton* m_paramsButton = nullptr;
  CCurveEditor* m_editor = nullptr;
  std::array<Group, 5> m_groups;  // idle spark, IAC control, ramp down, start-up, custom
  CGDIPCheckbox* m_sparkEnable = nullptr;
  QComboBox* m_preset = nullptr;
  QComboBox* m_iacType = nullptr;
  std::vector<CGDIPGlowLabel*> m_labels;
  CNumericEdit* m_frequency = nullptr;
  CGDIPGlowLabel* m_frequencyLabel = nullptr;
};
