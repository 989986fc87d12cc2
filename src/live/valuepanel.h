#pragma once
// What the channel value panes share (the strip chart's and the system-log
// viewer's). A panel: the name label, the box that graphs the channel, the
// box that shows its axis and the value box, their places and styles, the
// rules for what shows, and the black rounded panel with its border. A pane:
// the black view with its background picture, title and label above the
// panels.

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "platform/framework/ui/frames.h"

class CBGImage;
class CGDIPCheckbox;
class CGDIPDataMonitorValue;
class CGDIPGlowLabel;
class CValuePane;

class CValuePanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int IDC_GRAPH = 3347;
  static constexpr int IDC_AXIS = 3348;
  static constexpr int IDC_VALUE = 3349;
  static constexpr int IDC_NAME = 3353;
  static constexpr const char* kGraphTip = "Graph Channel";
  static constexpr int kWidth = 203;
  static constexpr int kHeight = 36;
  // The border's white, slightly see-through.
  static constexpr std::uint32_t kBorderColour = 0xFAFFFFFFu;
  // The value box of the strip chart's panel (dialog 332).
  static constexpr QRect kValueRect{21, 18, 161, 16};

  int Channel() const { return m_channel; }
  bool IsAvailable() const { return m_available; }
  bool IsCollapsed() const { return m_collapsed; }
  static QSize FullSize() { return {kWidth, kHeight}; }
  // Only the name line.
  static QSize CollapsedSize();

  CGDIPGlowLabel* NameLabel() const { return m_name; }
  CGDIPCheckbox* GraphBox() const { return m_graph; }
  CGDIPCheckbox* AxisBox() const { return m_axis; }
  CGDIPDataMonitorValue* ValueBox() const { return m_value; }

 protected:
  // `pane` (may be null) keeps the flags and gives the border's colour.
  CValuePanel(CValuePane* pane, QWidget* parent);

  // Makes the name label, graph box and value box and places the `axis`
  // box the panel made; `axisTip` is its tooltip. A click on the graph box
  // shows or hides the axis box and sets the graph flag; one on the axis
  // box sets the axis flag.
  void BuildControls(CGDIPCheckbox* axis, const char* axisTip, const QRect& valueRect = kValueRect);
  // Shows `channel`: the name (glowing while available); the graph box and,
  // while graphed, the axis box and the value only when the channel is
  // available; the full size when it is, else only the name line. Answers
  // `available`.
  bool ShowChannel(int channel, const QString& name, bool available, bool graph, bool axis);

  // Where the pane keeps this panel's flags: its slot or its channel.
  virtual int FlagIndex() const = 0;

  // The black rounded panel with a white 1-pixel border, or a 2-pixel border
  // of the channel's colour while graphed.
  void paintEvent(QPaintEvent* event) override;

  CValuePane* m_pane;
  int m_channel = 0;
  bool m_available = false;
  bool m_collapsed = false;
  CGDIPGlowLabel* m_name = nullptr;
  CGDIPCheckbox* m_graph = nullptr;
  CGDIPCheckbox* m_axis = nullptr;
  CGDIPDataMonitorValue* m_value = nullptr;
};

class CValuePane : public CView {
  Q_OBJECT
 public:
  static constexpr int IDC_BACKGROUND = 950;
  static constexpr int IDC_TITLE = 3700;
  static constexpr int IDC_LABEL = 3012;
  static constexpr int kBackgroundBitmap = 822;
  // The panels start below the header.
  static constexpr int kPanelTop = 50;
  static constexpr int kPanelLeft = 3;
  static constexpr int kPanelGap = 3;

  CGDIPGlowLabel* Title() const { return m_title; }

  // The colour (ARGB) of channel `channel`'s trace.
  virtual std::uint32_t GetChannelColour(int channel) const = 0;
  // A panel's flags: stored, saved and told to the chart.
  virtual void SetGraphFlag(int index, bool value) = 0;
  virtual void SetAxisFlag(int index, bool value) = 0;

 protected:
  // The black view with its background, title and label, given these
  // object names.
  CValuePane(QWidget* parent, const char* name, const char* titleName, const char* labelName);

  // The title's and the label's styles (white on a red glow), text cleared.
  void StyleHeader();
  // The pane and its panels, whose borders follow the graph flags.
  void RepaintPanels();

  CBGImage* m_background = nullptr;
  CGDIPGlowLabel* m_title = nullptr;
  CGDIPGlowLabel* m_label = nullptr;
};
