#pragma once
// The settings page of one configurable input (3100 + n, "Input #n+1
// Settings"). What it shows follows the input's electrical style and its
// preset: analog inputs get a preset list, units and value format, the
// eight range limits with a gauge, the caution and warning switches and
// either an offset or, for a custom preset, a 16-point calibration table
// with its curve (raw row 900, value row 901, graph 907; two undo stacks);
// speed inputs a unit and its pulse, tyre, ratio, frequency and signal
// settings; INTERNAL inputs an ECU-internal parameter; the gear indicator
// preset a gear count and one voltage per gear.

#include <QPointer>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pages/base/configdlg.h"
#include "pages/system_io_core/inputconfig_rules.h"

class CBGFrame;
class CGDIPFrame;
class CGDIPGraph;
class CGDIPNeedleRange;
class CGridCtrl3D;
class QComboBox;

class CCfgInputConfig : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kFirstPageId = 3100;
  static constexpr int kLastPageId = 3179;
  static constexpr int kDialogId = 221;

  // Controls.
  static constexpr int kFrameId = 3500;
  static constexpr int kGroupId = 2076;
  static constexpr int kGaugeId = 2077;
  static constexpr int kTypeLabelId = 2387;
  static constexpr int kFiveVoltListId = 2388;
  static constexpr int kTwentyVoltListId = 2389;
  static constexpr int kThermistorListId = 2386;
  static constexpr int kSpeedListId = 2334;
  static constexpr int kInternalListId = 4605;
  static constexpr int kUnitsLabelId = 2374;
  static constexpr int kUnitsId = 2371;
  static constexpr int kFormatLabelId = 2373;
  static constexpr int kFormatId = 2372;
  static constexpr int kCautionShownId = 2070;
  static constexpr int kSwitchedCautionId = 2071;
  static constexpr int kWarningShownId = 2072;
  static constexpr int kSwitchedWarningId = 2073;
  static constexpr int kTimingOffsetEnableId = 2074;
  static constexpr int kTimingOffsetId = 2075;
  static constexpr int kOffsetLabelId = 2745;
  static constexpr int kOffsetId = 2744;
  static constexpr int kPulsesLabelId = 2338;
  static constexpr int kPulsesId = 2335;
  static constexpr int kAverageLabelId = 2339;
  static constexpr int kAverageId = 2336;
  static constexpr int kTyreLabelId = 1328;
  static constexpr int kTyreId = 1289;
  static constexpr int kRatioLabelId = 2459;
  static constexpr int kRatioId = 2458;
  static constexpr int kFrequencyLabelId = 4472;
  static constexpr int kFrequencyId = 4471;
  static constexpr int kMinSignalLabelId = 4714;
  static constexpr int kMinSignalId = 4713;
  static constexpr int kGearCountLabelId = 3369;
  static constexpr int kGearCountId = 3368;
  static constexpr int kVoltageHeadingId = 3386;
  static constexpr int kGearLabelFirst = 3370;
  static constexpr int kGearVoltageFirst = 3378;
  static constexpr int kCanIdLabelId = 4167;
  static constexpr int kCanIdId = 4165;
  static constexpr int kCanChannelLabelId = 4168;
  static constexpr int kCanChannelId = 4166;
  static constexpr int kCalibrationGroupId = 2375;
  static constexpr int kRawGridId = 900;
  static constexpr int kValueGridId = 901;
  static constexpr int kGraphId = 907;
  static constexpr int kPlaceRaw = 1120;
  static constexpr int kPlaceValues = 1121;
  // The eight limit edits and their labels, in record order (+72 .. +100).
  static constexpr std::array<int, 8> kLimitEditIds = {2054, 2057, 2059, 2061, 2063, 2065, 2067, 2069};
  static constexpr std::array<int, 8> kLimitLabelIds = {2055, 2056, 2058, 2060, 2062, 2064, 2066, 2068};

  static constexpr const char* kGearIndicatorRefusal =
      "The 5V type can not be changed while it is assigned as the Boost 5V Gear Indicator Input.\nPlease change the "
      "Boost setting before changing this.";
  static constexpr const char* kSpeedRefusal =
      "The speed type can not be changed while it is assigned as the Boost Speed Input.\nPlease change the Boost "
      "setting before changing this.";

  explicit CCfgInputConfig(QWidget* parent = nullptr);
  ~CCfgInputConfig() override;

  // The page factory's maker for ids 3100 to 3179: the page of input id - 3100.
  static CConfigDlg* Create(int pageId, cfgpage::PageArgument argument);
  // Before the window exists: which input (0..79) the page edits.
  void SetInputIndex(int n);
  int GetInputIndex() const { return m_nInput; }

  int LoadPage() override;
  int TransferPage(int retrieve) override;
  // The calibration's two undo stacks: 900 the raw points (stack 0), 901
  // and 907 the values (stack 1), each the row of the current input.
  std::vector<UndoRange> UndoRangesOf(int stack) const override;

  // Range, units and format from the preset (or the internal parameter);
  // with `apply` the record's limits, units and format are reset to it.
  void ApplyPreset(bool apply);
  void UpdateRangeLimits();
  void UpdateValueFormats();
  void ShowRangeArea(bool show);
  bool IsCustomPreset() const;
  void CreateCalibrationGrids();
  void ShowCalibrationTable();
  // Values respaced evenly when the first or last lies outside the range;
  // true when it rewrote them.
  bool RespaceCalibration();

  float AbsoluteMin() const { return m_absMin; }
  float AbsoluteMax() const { return m_absMax; }
  CGridCtrl3D* RawGrid() const { return m_raw.data(); }
  CGridCtrl3D* ValueGrid() const { return m_values.data(); }
  CGDIPGraph* Graph() const { return m_graph; }
  CGDIPNeedleRange* Gauge() const { return m_gauge; }

 protected:
  // The page edits a record of the Inputs/Outputs image: its data from the
  // ECU reloads the page.
  bool IsReloadHint(int hint) const override { return IsRetrieveHint(hint, IcfType::InputsOutputs); }
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnFieldEdited(const PageField& field, double value) override;
  void OnControlCommand(int id) override;
  // The page's edits tell the other views its id; its undo works on the
  // Inputs/Outputs image.
  int ChangeHint() const override { return m_nViewId; }
  orv::cfg::ImageRef UndoImage() const override;

 private:
  InputRecord Record() const;
  std::int32_t Style() const;
  std::int32_t Preset() const;
  std::string ValueFormat() const;
  std::string RawFormat() const;
  QComboBox* VisibleList() const;
  void BuildControls();
  void SetupControls();
  void FillLists();
  void ApplyVisibility();
  void ShowSpeedBlock();
  void ShowGearRows();
  void ShowLimits();
  // The ranges of the eight limit edits from the stored limits.
  void SetLimitRanges();
  void SendRangesToGauge();
  void FillCalibration();
  void ShowValues(const std::array<float, 16>& values);
  std::array<float, 16> Points(int row) const;
  // A write of the load: only changed bytes, and then an automatic change.
  void CommitLoadCorrection();

  // A preset or unit change of the input the Boost ICF reads at `sourceAt`
  // is refused with `message`; the list shows the stored choice again.
  bool RefusedForBoost(std::size_t sourceAt, const char* message, QComboBox* list);

  // Handlers.
  void OnLimitChanged(int index, double value);
  void OnNumericChanged(int controlId, double value);
  void OnGaugeChanged();
  void OnCheckClicked(int controlId);
  void OnPresetChanged(QComboBox* list);
  void OnSpeedUnitChanged();
  void OnUnitsChosen(const QString& text);
  void OnFormatChanged();
  void OnGearCountChanged();
  void OnRawEdited(int column);
  void OnValueEdited(int column);
  void OnGraphChanged(int controlId);

  int m_nInput = -1;
  float m_absMin = -100.0f;
  float m_absMax = 2000.0f;
  bool m_bLoading = false;
  bool m_bAutoChanged = false;

  CBGFrame* m_frame = nullptr;
  CGDIPFrame* m_group = nullptr;
  CGDIPNeedleRange* m_gauge = nullptr;
  CGDIPGlowLabel* m_typeLabel = nullptr;
  QComboBox* m_fiveVolt = nullptr;
  QComboBox* m_twentyVolt = nullptr;
  QComboBox* m_thermistor = nullptr;
  QComboBox* m_speed = nullptr;
  QComboBox* m_internal = nullptr;
  std::array<CGDIPGlowLabel*, 8> m_limitLabels{};
  std::array<CNumericEdit*, 8> m_limits{};
  CGDIPGlowLabel* m_unitsLabel = nullptr;
  QComboBox* m_units = nullptr;
  CGDIPGlowLabel* m_formatLabel = nullptr;
  QComboBox* m_format = nullptr;
  std::array<CGDIPCheckbox*, 5> m_checks{};
  CNumericEdit* m_timingOffset = nullptr;
  CGDIPGlowLabel* m_offsetLabel = nullptr;
  CNumericEdit* m_offset = nullptr;
  // Speed block: pulses, pulses to average, tyre, ratio, frequency, minimum signal.
  std::array<CGDIPGlowLabel*, 6> m_speedLabels{};
  std::array<CNumericEdit*, 6> m_speedEdits{};
  CGDIPGlowLabel* m_gearCountLabel = nullptr;
  QComboBox* m_gearCount = nullptr;
  CGDIPGlowLabel* m_voltageHeading = nullptr;
  std::array<CGDIPGlowLabel*, 8> m_gearLabels{};
  std::array<CNumericEdit*, 8> m_gearVoltages{};
  CGDIPGlowLabel* m_canIdLabel = nullptr;
  CNumericEdit* m_canId = nullptr;
  CGDIPGlowLabel* m_canChannelLabel = nullptr;
  CNumericEdit* m_canChannel = nullptr;
  CGDIPFrame* m_calibrationGroup = nullptr;
  CGDIPGraph* m_graph = nullptr;
  QPointer<CGridCtrl3D> m_raw;
  QPointer<CGridCtrl3D> m_values;
};
