#pragma once
// "Drive By Wire Settings" (1110): the pedal curve, the throttle opening the
// ECU commands at 16 evenly spaced pedal positions, as a curve graph (907)
// with a value row (900) above it. The first three points keep their start
// limits (20, 30 and 40 %) after every edit. The live or logged pedal
// position is marked on both; undo restores the curve.

#include <QPointer>
#include <array>

#include "pages/power_drivetrain/icfpage.h"

class CGDIPGraph;
class CGridCtrl3D;

class CCfgDBW : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1110;
  static constexpr int kDialogId = 231;
  static constexpr int kViewId = 2378;
  static constexpr int kHeadingId = 1005;
  static constexpr int kGridId = 900;
  static constexpr int kGridPlace = 1120;

  explicit CCfgDBW(QWidget* parent = nullptr);
  ~CCfgDBW() override;

  int LoadPage() override;

  CGDIPGraph* Graph() const { return m_graph; }
  CGridCtrl3D* Grid() const { return m_grid.data(); }

 protected:
  bool OnInitDialog() override;
  void OnViewButton(int) override { SelectView(); }
  long OnGridEvent(const GridNotifyInfo& info) override;
  bool OnLogCursorHint() override {
    MarkLogCursor();
    return true;
  }
  bool OnOfflineHint() override {
    HideMarks();
    return true;
  }
  bool OnLiveFrameHint() override;

 private:
  void SelectView();
  std::array<float, 16> Curve() const;
  void WriteGrid(const std::array<float, 16>& values);
  void OnGraphChanged(int controlId);
  void ShowMarks(float pedal);
  void HideMarks();
  bool MarkLogCursor();

  CGDIPGlowLabel* m_heading = nullptr;
  CGDIPGraph* m_graph = nullptr;
  QPointer<CGridCtrl3D> m_grid;
};
