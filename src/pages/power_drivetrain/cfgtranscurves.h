#pragma once
// The Transmission pages made of one per-gear curve view:
// "Transmission Accumulator Pressure" (1073), a duty-cycle curve over load
// (TPS or MAP) per gear in use, and "Transmission Advanced" (1075), the
// torque-management timing curve over the time since torque management
// began, per shift in use.

#include "pages/power_drivetrain/gearcurves.h"
#include "pages/power_drivetrain/transpage.h"

class CGDIPCfgButton;

// A page showing one curve view of CGearCurveEditor, with or without a view
// button above it.
class CCfgTransmissionCurveView : public CCfgTransmissionPage {
  Q_OBJECT
 public:
  int LoadPage() override;
  int OnConfigNotify(int hint) override;
  int TransferPage(int retrieve) override;
  void SaveUndoState(int controlId) override;
  void UndoLast(int controlId) override;

  CGearCurveEditor& Editor() { return *m_editor; }

 protected:
  // `button`: the caption of the view button (its id is the spec's view),
  // or null for none.
  CCfgTransmissionCurveView(int dialogId, int pageId, const gearcurves::CurveSpec& spec, const char* button,
                            QWidget* parent);
  bool OnInitDialog() override;
  void OnPageCommand(int controlId) override;
  long OnGridEvent(const GridNotifyInfo& info) override;

 private:
  const gearcurves::CurveSpec& m_spec;
  CGearCurveEditor* m_editor = nullptr;
  CGDIPCfgButton* m_button = nullptr;
};

class CCfgTransmissionAccumPressure : public CCfgTransmissionCurveView {
  Q_OBJECT
 public:
  static constexpr int kPageId = transmission_icf::kAccumulatorPage;
  static constexpr int kDialogId = 205;
  explicit CCfgTransmissionAccumPressure(QWidget* parent = nullptr);
};

class CCfgTransmissionAdvanced : public CCfgTransmissionCurveView {
  Q_OBJECT
 public:
  static constexpr int kPageId = transmission_icf::kAdvancedPage;
  static constexpr int kDialogId = 204;
  static constexpr int kViewId = 1715;
  explicit CCfgTransmissionAdvanced(QWidget* parent = nullptr);
};
