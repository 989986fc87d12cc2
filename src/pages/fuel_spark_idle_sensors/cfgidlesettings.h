#pragma once
// The "Idle Settings" page (1031) of the Idle image: the idle parameters
// (idle spark, IAC type and PWM frequency, the advanced idle-control preset
// with its custom PID and blanking values, the IAC ramp-down and the
// start-up IAC position) in view 1141, and two 16-point curves over the
// coolant breakpoints, the target idle speed (1142) and the IAC parked
// position (1143), edited on the shared curve arrangement.

#include "pages/fuel_spark_idle_sensors/curvepage.h"

class CCfgIdleSettings : public CCurveEditorPage {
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
  int TransferPage(int retrieve) override;

  // The "IAC PWM" output's header in the Idle image.
  IoItemHeader IacOutput() const;

  // The view of a view button.
  void ShowView(int viewId);

 protected:
  bool OnInitDialog() override;
  void OnViewButton(int viewId) override { ShowView(viewId); }
  void OnFieldEdited(const PageField& field, double value) override;

 private:
  void OnPresetChanged(int preset);
  void OnIacTypeChanged(int index);
  // Shows the controls of the current view and fits the page frame.
  void ApplyView();
};
