#pragma once
// The Transmission pages made of per-gear curve views:
// "Transmission Line Pressure" (1072, cfgtranslinepressure.h),
// "Transmission Accumulator Pressure" (1073), a duty-cycle curve over load
// (TPS or MAP) per gear in use, and "Transmission Advanced" (1075), the
// torque-management timing curve over the time since torque management
// began, per shift in use.

#include "pages/power_drivetrain/gearcurves.h"
#include "pages/power_drivetrain/transpage.h"

// A page showing curve views of CGearCurveEditor, each chosen by its view
// button (a page of one view may have none).
class CCfgTransmissionCurveView : public CCfgTransmissionPage {
  Q_OBJECT
 public:
  int LoadPage() override;
  int TransferPage(int retrieve) override;
  std::vector<UndoRange> UndoRangesOf(int stack) const override;

  CGearCurveEditor& Editor() { return *m_editor; }

 protected:
  // `views`: the views, the one the page opens in first; `controls`: the
  // page's table (the background, the view buttons, the editor's controls).
  // Both are kept by reference: pass constant tables.
  CCfgTransmissionCurveView(int dialogId, int pageId, std::span<const gearcurves::CurveSpec* const> views,
                            std::span<const PageField> controls, QWidget* parent);
  bool OnInitDialog() override;
  void OnViewButton(int viewId) override;
  void OnControlCommand(int id) override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  bool OnLogCursorHint() override {
    m_editor->MarkLogCursor();
    return true;
  }
  bool OnOfflineHint() override {
    m_editor->HideMarks();
    return true;
  }
  bool OnLiveFrameHint() override {
    m_editor->MarkLiveValues();
    return true;
  }

 private:
  std::span<const gearcurves::CurveSpec* const> m_views;
  CGearCurveEditor* m_editor = nullptr;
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
