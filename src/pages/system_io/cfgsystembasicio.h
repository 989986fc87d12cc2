#pragma once
// The "System Basic I/O" page (1104): the fixed-function switched inputs and
// outputs of the System image in five views: electric fans, secondary fuel
// pump, A/C shutdown and IAC kick (968); torque converter clutch lockup
// (1092); two timing retards with a 16-point table each over RPM or time
// (1164); the internal ECU datalogger's input and diagnostic type (1348);
// and the types of the two CAN buses (1044). Switching an item on or off
// here also switches its System I/O item; the electrical side is on the
// System inputs/outputs page.

#include <QPointer>
#include <array>
#include <vector>

#include "pages/base/configdlg.h"
#include "configdoc/le_bytes.h"
#include "controls/grid/gridctrlfixedaxis.h"


class CCfgSystemBasicIO : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1104;
  static constexpr int kDialogId = 193;
  // Views (the ids of their buttons).
  static constexpr int kFansView = 2151;
  static constexpr int kTccView = 2150;
  static constexpr int kRetardView = 2823;
  static constexpr int kDatalogView = 2987;
  static constexpr int kCanView = 2149;
  // Controls.
  static constexpr int kFrameId = 3500;
  static constexpr int kFan1Id = 2144, kFan2Id = 2145, kPumpId = 2146, kAcId = 2147, kIacKickId = 2148;
  static constexpr int kFan1OnId = 1161, kFan1OffId = 1162, kFan2OnId = 1163, kFan2OffId = 1164;
  static constexpr int kPumpTpsId = 1168, kPumpRpmId = 1169, kPumpPressureId = 1170;
  static constexpr int kAcTpsId = 1165, kAcCoolantId = 1166, kIacKickAmountId = 1160;
  static constexpr int kTccId = 2184, kWotTpsId = 2187, kWotMapId = 2189, kWotTimeId = 2191;
  static constexpr int kTccMinTpsId = 2185, kTccMinRpmId = 2186, kWotTpsValueId = 2188;
  static constexpr int kWotPressureId = 2190, kWotTimeValueId = 2192, kTccMinCoolantId = 2193;
  static constexpr int kRetard1Id = 2824, kRetard2Id = 2825;
  static constexpr int kGridIds[2] = {900, 901};
  static constexpr int kGridPlaces[2] = {1120, 1121};
  static constexpr int kAxisComboIds[2] = {4176, 4177};
  static constexpr int kDatalogInputId = 2988;
  static constexpr int kDiagnosticTypeId = 4615;
  static constexpr int kCanTypeIds[2] = {4709, 4710};
  // Where the axis pop-up leads: the RPM view of the sensor scaling page.
  static constexpr int kSystemIcfCommand = 32796;
  static constexpr int kSensorScalingPage = 1103;
  static constexpr int kRpmScaleView = 2396;
  static constexpr const char* kRpmSourceText = "View X Axis Source [System - Sensor Scaling - RPM]";

  static constexpr float kRetardMax = 60.0f;

  explicit CCfgSystemBasicIO(QWidget* parent = nullptr);
  ~CCfgSystemBasicIO() override;

  int LoadPage() override;
  int TransferPage(int retrieve) override;

  void OnViewButton(int viewId) override;
  void CreateRetardGrids();
  int FillRetardGrids();

  int CurrentView() const { return m_nViewId; }
  CGridCtrlFixedAxis* Grid(int k) const { return k == 0 || k == 1 ? m_grids[static_cast<std::size_t>(k)].data() : nullptr; }

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnFieldEdited(const PageField& field, double value) override;
  void OnUndone(int stack) override;

 private:
  // The two pressure fields over the MAP sensor's range, in kPa or psi.
  void SetUpPressureEdits();
  // Each retard table usable while its retard is on.
  void EnableRetardGrids();
  void OnNumericChanged(int controlId, double value);
  // An enable box: stored when its System I/O item may follow.
  void OnIoCheck(const PageField& field, std::size_t item);
  void OnCellEdited(int controlId, int row, int column);
  void OnRightClick(int controlId);

  std::array<QPointer<CGridCtrlFixedAxis>, 2> m_grids;
};
