#pragma once
// "Transmission Setup" (1070): the transmission type and its gear ratios
// (the type's preset, or the tuner's own), paddle shift and the auto/manual
// shift mode, maximum RPM and speed, the speed calculation with the
// speedometer output, and the sensor (TPS or MAP) of each transmission
// table's X axis. The page keeps the enable words of the four Transmission
// I/O items and refuses a change that would drop an item still in use.

#include "pages/power_drivetrain/transpage.h"

class CCfgTransmission : public CCfgTransmissionPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = transmission_icf::kSetupPage;
  static constexpr int kDialogId = 200;
  // Control ids.
  static constexpr int kTypeId = 1719;
  static constexpr int kPaddleId = 2908;
  static constexpr int kAutoManualId = 3462;
  static constexpr int kMaxRpmId = 2880;
  static constexpr int kMaxSpeedId = 3454;
  static constexpr int kRatioSourceId = 2871;
  static constexpr int kFirstRatioId = 2862;       // gears 1..8: 2862..2869
  static constexpr int kFirstRatioLabelId = 2924;  // 2924..2931
  static constexpr int kTireId = 1289;
  static constexpr int kRearRatioId = 1288;
  static constexpr int kSpeedoId = 2861;
  static constexpr int kPulsesId = 1290;
  static constexpr int kShiftAxisId = 1717;
  static constexpr int kLineAxisId = 2078;
  static constexpr int kAccumAxisId = 2922;
  static constexpr int kTccAxisId = 2080;

  explicit CCfgTransmission(QWidget* parent = nullptr);
  ~CCfgTransmission() override;

  int LoadPage() override;

  // Gear rows 1..count shown, the others hidden; editable only for "Custom".
  void UpdateGearRatioRows();
  // The gear rows, the pins the type needs, then the ratios: the stored
  // ones for "Custom" (or a type without a preset), else the type's preset
  // into gears 1-4, stored where the image holds another value. True when
  // the image changed.
  bool ApplyGearRatioPreset();

  CNumericEdit* RatioEdit(int g) const;
  CGDIPGlowLabel* RatioLabel(int g) const;

 protected:
  bool OnInitDialog() override;
  void OnFieldEdited(const PageField& field, double value) override;

 private:
  // The check boxes set to `state`: refused (the box shows the stored
  // state again) while clearing it would drop an item in use.
  void OnPaddleShift(bool state);
  void OnAutoManual(bool state);
};
