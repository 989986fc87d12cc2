#pragma once
// "Nitrous Stage #n Retard" (1085-1088): one stage's timing retard curve as
// a graph to drag, with its value row (900) and, for units TIME, the row of
// its time breakpoints (901). Units RPM draw the curve over the Nitrous RPM
// Scale and mark the live or logged RPM. Undo stacks: 0 for the curve (900,
// 907), 1 for the time breakpoints (901). Opened by the stage page's "View
// Graph"; it has no navigation button.

#include <QPointer>

#include "controls/grid/gridctrl3d.h"
#include "pages/power_drivetrain/nitrousstagebase.h"

class CGDIPFrame;
class CGDIPGraph;

class CCfgNitrousStageRetard : public CNitrousStageBase {
  Q_OBJECT
 public:
  static constexpr int kFirstPageId = nitrous_stage::kFirstRetardPage;
  static constexpr int kDialogId = 182;
  static constexpr int kFrameId = 1380;
  static constexpr int kValueRowId = 900;
  static constexpr int kAxisRowId = 901;
  static constexpr int kGraphId = 907;

  explicit CCfgNitrousStageRetard(QWidget* parent = nullptr);
  ~CCfgNitrousStageRetard() override;

  int LoadPage() override;
  int TransferPage(int retrieve) override;
  void OnGraphChanged(int controlId);

  CGDIPGraph* Graph() const { return m_graph; }
  CGridCtrl3D* ValueRow() const { return m_valueRow; }
  CGridCtrl3D* AxisRow() const { return m_axisRow; }
  bool IsRpmUnits() const;

 protected:
  bool OnInitDialog() override;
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
  void SetupAxes();
  void ShowMarks(std::optional<float> rpm);
  void HideMarks();
  void MarkLogCursor();

  CGDIPFrame* m_frame = nullptr;
  CGDIPGraph* m_graph = nullptr;
  QPointer<CGridCtrl3D> m_valueRow;
  QPointer<CGridCtrl3D> m_axisRow;
};
