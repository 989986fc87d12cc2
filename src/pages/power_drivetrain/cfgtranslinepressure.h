#pragma once
// "Transmission Line Pressure" (1072): per gear in use a duty-cycle curve
// over load (TPS or MAP), and one line-pressure modification curve over line
// temperature. Two views: "Load Vs Line Pressure" (every gear's curve, a
// gear list and the selected gear's value row) and "Temp Vs Line Pressure".

#include "pages/power_drivetrain/gearcurves.h"
#include "pages/power_drivetrain/transpage.h"

class CGDIPCfgButton;

class CCfgTransmissionLinePressure : public CCfgTransmissionPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = transmission_icf::kLinePressurePage;
  static constexpr int kDialogId = 202;
  static constexpr int kLoadViewId = 1707;
  static constexpr int kTempViewId = 1708;

  explicit CCfgTransmissionLinePressure(QWidget* parent = nullptr);
  ~CCfgTransmissionLinePressure() override;

  int LoadPage() override;
  int OnConfigNotify(int hint) override;
  int TransferPage(int retrieve) override;
  void SaveUndoState(int controlId) override;
  void UndoLast(int controlId) override;

  CGearCurveEditor& Editor() { return *m_editor; }

 protected:
  bool OnInitDialog() override;
  void OnPageCommand(int controlId) override;
  long OnGridEvent(const GridNotifyInfo& info) override;

 private:
  void SelectView(int viewId);

  CGearCurveEditor* m_editor = nullptr;
  CGDIPCfgButton* m_loadButton = nullptr;
  CGDIPCfgButton* m_tempButton = nullptr;
};
