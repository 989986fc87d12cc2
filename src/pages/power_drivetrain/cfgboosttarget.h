#pragma once
// The two single-curve boost target pages: "Boost vs. Speed" (1053), the
// target over the System ICF's vehicle-speed breakpoints (read only), and
// "Boost vs. Time" (1054), the target over its own time axis. A heading
// (1005), the curve graph (907) and the value row of the targets; the time
// page has the row of its time breakpoints under the graph. Online, in the
// page's operating mode, the graph and the target row mark the live value
// of the X channel; offline they mark the data log's cursor sample.

#include <QPointer>
#include <array>
#include <span>

#include "controls/grid/gridctrl3d.h"
#include "pages/power_drivetrain/icfpage.h"

class CGDIPGraph;

class CCfgBoostTargetCurve : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kHeadingId = 1005;
  static constexpr int kGraphId = 907;
  static constexpr int kPoints = 16;

  struct Def {
    int pageId;
    int dialogId;
    std::span<const ImageRange> ranges;
    std::size_t targets;   // float[16] in the Boost image
    std::size_t timeAxis;  // float[16] in the Boost image, 0: the System speed axis
    int targetGridId;      // 900 (speed) or 901 (time)
    std::int32_t mode;     // the operating mode the marks follow
    int channel;           // the live and logged X channel
    const char* tuningTopic;
    const char* definitionsTopic;
    std::span<const HelpAnchor> anchors;
  };

  ~CCfgBoostTargetCurve() override;

  int LoadPage() override;
  void OnGraphChanged(int controlId);

  CGDIPGraph* Graph() const { return m_graph; }
  CGridCtrl3D* TargetRow() const { return m_targetRow; }
  // The time page's breakpoint row; null on the speed page.
  CGridCtrl3D* AxisRow() const { return m_axisRow; }
  CGDIPGlowLabel* Heading() const { return m_heading; }
  std::array<float, kPoints> Targets() const;
  // The breakpoints the curve is drawn and marked over.
  std::array<float, kPoints> XAxis() const;

 protected:
  CCfgBoostTargetCurve(const Def& def, QWidget* parent);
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
  bool OnLiveFrameHint() override {
    ShowLiveMarks();
    return true;
  }

 private:
  bool HasTimeAxis() const { return m_def.timeAxis != 0; }
  void SetupXAxis();
  void SetupYAxis();
  void WriteTargets();
  void WriteAxis();
  void EditTarget(int column);
  void EditBreakpoint(int column);
  void ShowMarks(double value);
  void HideMarks();
  void ShowLiveMarks();
  void MarkLogCursor();

  Def m_def;
  CGDIPGlowLabel* m_heading = nullptr;
  CGDIPGraph* m_graph = nullptr;
  QPointer<CGridCtrl3D> m_targetRow;
  QPointer<CGridCtrl3D> m_axisRow;
};

class CCfgBoostSpeed : public CCfgBoostTargetCurve {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1053;
  static constexpr int kDialogId = 161;
  explicit CCfgBoostSpeed(QWidget* parent = nullptr);
};

class CCfgBoostTime : public CCfgBoostTargetCurve {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1054;
  static constexpr int kDialogId = 165;
  explicit CCfgBoostTime(QWidget* parent = nullptr);
};
