#pragma once
// The "System Engine" page (1100): the engine and fuel-system block of the
// System image (offsets 0 to 583): cylinders, displacement, load sensing,
// fuel, wideband sensors, start-up settings and the injectors, set up as a
// throttle-body system or as a multiport system of one to three injector
// sets, each with its off-time table over battery voltage. Every change of
// the injector count is checked against the ECU's injector drivers, and
// the injector data can be filled from the preset lists.

#include <QPointer>
#include <array>
#include <functional>
#include <optional>

#include "pages/base/configdlg.h"
#include "configdoc/le_bytes.h"
#include "controls/grid/gridctrlfixedaxis.h"


class CCfgSystemEngine : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1100;
  static constexpr int kDialogId = 190;
  static constexpr int kSystemIcfCommand = 32796;

  // Controls.
  static constexpr int kFrameId = 3500;
  static constexpr int kCylindersId = 1227;
  static constexpr int kDisplacementId = 1236;
  static constexpr int kClearFloodId = 1253;
  static constexpr int kLoadSensingId = 4180;
  static constexpr int kSensorTypeId = 2267;
  static constexpr int kSensorCountId = 2268;
  static constexpr int kAveragingId = 3354;
  static constexpr int kAveragingLabelId = 3355;
  static constexpr int kFuelTypeId = 2976;
  static constexpr int kPrimeEnableId = 4487;
  static constexpr int kPrimePercentId = 4488;
  static constexpr int kPrimePercentLabelId = 4489;
  static constexpr int kInjectionTypeId = 2172;
  static constexpr int kTbiKitId = 2174;
  static constexpr int kInjectorPresetId = 2180;
  static constexpr int kPumpPrimeId = 1238;
  static constexpr int kSystemPressureId = 1310;
  static constexpr int kMinimumOpeningId = 2803;
  static constexpr int kTotalFlowId = 3000;
  static constexpr int kInjectorBoxId = 2274;
  static constexpr int kStartupBoxId = 1318;
  static constexpr int kTbiTypeId = 2271;
  static constexpr int kPerUnitId = 2176;
  static constexpr int kTbiFlowId = 1268;
  static constexpr int kTbiPressureId = 1309;
  static constexpr int kDualId = 2273;
  static constexpr int kProgressiveId = 2757;
  static constexpr int kSwitchLabelId = 1259;
  static constexpr int kSwitchId = 1260;
  static constexpr int kSetsId = 2182;
  static constexpr int kEndAngleId = 2205;
  static constexpr int kStrategyId = 2755;
  static constexpr int kSetBoxIds[3] = {2197, 2212, 2227};
  static constexpr int kWiringIds[3] = {2278, 2279, 2280};
  static constexpr int kSetTypeIds[3] = {2198, 2214, 2229};
  static constexpr int kSetFlowIds[3] = {2200, 2216, 2231};
  static constexpr int kSetPressureIds[3] = {2201, 2220, 2235};
  static constexpr int kSetTotalIds[3] = {3002, 3004, 3005};
  static constexpr int kDutyIds[2] = {2242, 2243};
  static constexpr int kDutyLabelIds[2] = {2245, 2244};
  static constexpr int kOffTimeLabelIds[3] = {3308, 3309, 3310};
  static constexpr int kGridIds[3] = {900, 901, 902};
  static constexpr int kPlaceholders[3] = {1120, 1121, 1122};

  static constexpr const char* kFiringOrderText =
      "The Firing Order has been updated to account for the change in the number of cylinders.";
  static constexpr const char* kFiringOrderCaption = "Firing Order Updated";
  static constexpr const char* kLoadSensingText =
      "The Fuel and Spark Base Tables Y Axis has been updated to account for the change in the load sensing.";
  static constexpr const char* kLoadSensingCaption = "Fuel And Spark Changes";
  static constexpr const char* kTwoSetsText =
      "You may not have 3 injector sets with 10 cylinders, you are limited to 2 sets.";
  static constexpr const char* kTwoSetsCaption = "Only 2 Injector Sets Allowed";

  explicit CCfgSystemEngine(QWidget* parent = nullptr);
  ~CCfgSystemEngine() override;

  int LoadPage() override;

  // Page operations.
  void CreateVoltageOffsetGrids();
  void FillVoltageOffsetGrids();
  void FillInjectionStrategyList();
  void UpdateInjectorSetWiring();
  void LoadTbiControls();
  void ShowTbiControls(bool show);
  void ShowMultiportControls(bool show);
  void UpdateFlowLabels();
  void RefreshFuelSystem();
  // Names and binds the injector drivers; at load, notes which ranges that
  // rewrote.
  void AssignDrivers();

  CGridCtrlFixedAxis* Grid(int k) const { return k >= 0 && k < 3 ? m_grids[static_cast<std::size_t>(k)].data() : nullptr; }

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnFieldEdited(const PageField& field, double value) override;
  void OnUndone(int stack) override;

 private:
  std::int32_t I32(std::size_t at) const { return Image().I32(at); }
  float F32(std::size_t at) const { return Image().F32(at); }
  // Writes only when the bytes differ; while loading such a write counts as
  // an automatic change of the page's block.
  void Correct(std::size_t at, std::int32_t value);
  void SetLabel(int id, const QString& text);
  void SelectCylinders(std::int32_t count);
  bool InjectorCountAllowed(int type, int cylinders, int count, bool dual) const;
  // The count chosen in a combo whose item i is the count i + 1. None when
  // nothing is chosen, or when `allowed` refuses the count: then the combo
  // shows the count stored at `stored` again.
  std::optional<int> ChosenCount(int comboId, std::size_t stored, const std::function<bool(int)>& allowed);
  void ShowSwitchPoint(bool enabled);

  // Handlers.
  void OnNumericChanged(int controlId, double value);
  void OnCylinders();
  void OnLoadSensing();
  void OnSensorCount();
  void OnPerUnit();
  void OnDual();
  void OnInjectionType();
  void OnSets();
  void OnStrategy();
  void OnSetType(int set);
  void OnPreset(bool tbi);
  void OnCellEdited(int controlId, int row, int column);

  std::array<QPointer<CGridCtrlFixedAxis>, 3> m_grids;
  bool m_bLoading = false;
  bool m_bAutoChanged = false;
  // A load whose driver assignment rewrote the I/O block, or the W/M
  // solenoid items it binds to injector pins.
  bool m_bDriversChanged = false;
  bool m_bSolenoidsChanged = false;
};
