#pragma once
// The data-log viewer's left-hand pane: a scrolling form with the view
// selector and one value panel per channel slot of the current view. A
// panel shows the channel's name, its value at the cursor in the log and in
// the comparison, its statistics for both, and switches the channel's curve
// and axis and sets the axis range.

#include <QDialog>
#include <QPointer>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "configdoc/channel_tables.h"
#include "logs/datalog_settings.h"
#include "platform/framework/ui/frames.h"

class CBGImage;
class CButtonViewShift;
class CDataLogDoc;
struct DataLogViewerDialogs;
class CDataLogValues;
class CGDIPCheckbox;
class CGDIPDataMonitorValue;
class CGDIPGlowLabel;
class CNumericEdit;
class QComboBox;
class QPushButton;
class QScrollArea;
class QSpinBox;

class CDlgDataLogValue : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kResourceId = 101;
  static constexpr int IDC_NAME = 3353;
  static constexpr int IDC_AXIS = 3348;
  static constexpr int IDC_GRAPH = 3347;
  static constexpr int IDC_AUTOSCALE = 4719;
  static constexpr int IDC_LOG_VALUE = 3349;
  static constexpr int IDC_COMPARISON_VALUE = 3350;
  static constexpr int IDC_AXIS_MIN = 4731;
  static constexpr int IDC_AXIS_MAX = 4732;
  static constexpr int IDC_FIRST_LOG_STAT = 4735;
  static constexpr int IDC_FIRST_COMPARISON_STAT = 4743;
  // Statistics columns from x 160, 40 pixels each at least; they widen
  // together (up to the limit) until the longest figure of the view fits.
  static constexpr int kStatsX = 160;
  static constexpr int kStatsWidth = 40;
  static constexpr int kMaxStatsWidth = 80;
  static constexpr int kWidth = kStatsX + 8 * kStatsWidth + 6;
  static constexpr int WidthFor(int statsWidth) { return kStatsX + 8 * statsWidth + 6; }
  static constexpr int kFullHeight = 74;

  CDlgDataLogValue(CDataLogValues* owner, int slot, QWidget* parent);

  // Fills the panel for its slot: `name` of the channel, whether the log
  // holds it. Answers `available`.
  bool Setup(const std::string& name, bool available, int slot);
  // The column width the panel's statistics need to be read whole.
  int NeededStatsWidth() const;
  // Places the statistics in columns `width` wide; the panel follows.
  void SetStatsWidth(int width);
  int StatsWidth() const { return m_statsWidth; }
  void SetLogValue(int status, const std::string& text);
  void SetComparisonValue(int status, const std::string& text);

  int Slot() const { return m_slot; }
  ChannelId Channel() const { return m_channel; }
  bool IsCompact() const { return m_compact; }
  bool IsAvailable() const { return m_available; }
  bool IsPanelVisible() const { return m_visible; }
  void SetPanelVisible(bool visible) { m_visible = visible; }
  // The border colour (0x00BBGGRR) when the panel draws a coloured border.
  std::optional<std::uint32_t> BorderColour() const;

  CGDIPGlowLabel* NameLabel() const { return m_name; }
  CGDIPCheckbox* AxisCheck() const { return m_axis; }
  CGDIPCheckbox* GraphCheck() const { return m_graph; }
  CGDIPCheckbox* AutoscaleCheck() const { return m_autoscale; }
  CGDIPDataMonitorValue* LogValue() const { return m_logValue; }
  CGDIPDataMonitorValue* ComparisonValue() const { return m_comparisonValue; }
  CNumericEdit* AxisMin() const { return m_min; }
  CNumericEdit* AxisMax() const { return m_max; }
  CGDIPGlowLabel* Stat(bool comparison, int column) const {
    return (comparison ? m_comparisonStats : m_logStats)[static_cast<std::size_t>(column)];
  }

  // The panel's events (also what a click does).
  void OnGraphClicked();
  void OnAxisClicked();
  void OnAutoscaleClicked();
  void OnAxisLimit(int controlId, double value);
  void OnNameClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CDataLogDoc* Doc() const;
  DataLogViewSettings::Slot* SlotEntry() const;
  DataLogViewSettings::Axis* Axis() const;
  void ShowLimits();
  void Changed(std::intptr_t hint);

  CDataLogValues* m_owner;
  CGDIPGlowLabel* m_name;
  CGDIPCheckbox* m_axis;
  CGDIPCheckbox* m_graph;
  CGDIPCheckbox* m_autoscale;
  CGDIPDataMonitorValue* m_logValue;
  CGDIPDataMonitorValue* m_comparisonValue;
  CNumericEdit* m_min;
  CNumericEdit* m_max;
  std::array<CGDIPGlowLabel*, 8> m_logStats{};
  std::array<CGDIPGlowLabel*, 8> m_comparisonStats{};
  bool m_painted = false;
  bool m_compact = false;
  bool m_visible = false;
  bool m_available = false;
  ChannelId m_channel = 0;
  int m_slot = 0;
  int m_statsWidth = kStatsWidth;
  QRect m_full;
  QRect m_compactRect;
  std::vector<int> m_inside;  // ids of the child controls inside the panel
};

class CDataLogValues : public CView {
  Q_OBJECT
 public:
  static constexpr int kResourceId = 284;
  static constexpr int IDC_BACKGROUND = 950;
  static constexpr int IDC_PREVIOUS = 3810;
  static constexpr int IDC_NEXT = 3800;
  static constexpr int IDC_SELECTOR = 4723;
  static constexpr int IDC_VIEW_TITLE = 3700;
  static constexpr int IDC_START_TIME = 3012;
  static constexpr int IDC_EDIT = 2445;
  static constexpr int IDC_NUDGE = 3346;
  static constexpr int kEditViewsItem = 99;

  explicit CDataLogValues(QWidget* parent = nullptr);
  ~CDataLogValues() override;

  CDataLogDoc* GetDoc() const;
  void OnInitialUpdate() override;
  void OnUpdate(CViewBase* sender, std::intptr_t hint, CObject* object) override;

  void ShowView();
  void LayoutPanels();
  void ShowValues();
  // Runs the frame's Graph Setup (`dialogs`, not owned; none: nothing to edit with).
  void SetDialogs(const DataLogViewerDialogs* dialogs) { m_dialogs = dialogs; }
  void EditViews();
  // A choice in the view selector (the user's).
  void OnSelectView(int index);
  void OnNextView(int step);

  CDlgDataLogValue* Panel(int slot) const {
    return slot >= 0 && slot < DataLogViewSettings::kSlotCount ? m_panels[static_cast<std::size_t>(slot)] : nullptr;
  }
  QComboBox* Selector() const { return m_selector; }
  QWidget* Form() const { return m_form; }
  QSize ScrollSize() const;
  // The pane's width that shows a whole value panel with statistics columns
  // `statsWidth` wide beside the vertical scroll bar.
  static int FullWidth(int statsWidth = CDlgDataLogValue::kStatsWidth);
  // Until the tuner drags the pane's edge, the pane takes the width its
  // panels need whenever a view is shown.
  void SetFitWidth(bool fit) { m_fitWidth = fit; }
  int StatsWidth() const { return m_statsWidth; }
  // The chart colour of the first position in panel order whose slot holds
  // `id` (0x00BBGGRR), none when no slot does.
  std::optional<std::uint32_t> ColourOfChannel(ChannelId id) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const DataLogViewerDialogs* m_dialogs = nullptr;
  QScrollArea* m_scroll;
  QWidget* m_form;
  CBGImage* m_background;
  CButtonViewShift* m_previous;
  CButtonViewShift* m_next;
  QComboBox* m_selector;
  CGDIPGlowLabel* m_title;
  CGDIPGlowLabel* m_startTime;
  QPushButton* m_edit;
  QSpinBox* m_nudge;
  std::array<CGDIPGlowLabel*, 8> m_columnTitles{};
  std::array<CDlgDataLogValue*, DataLogViewSettings::kSlotCount> m_panels{};
  bool m_updated = false;  // the first update came: the panels show a view
  int m_nudgeAt = 0;
  int m_statsWidth = CDlgDataLogValue::kStatsWidth;
  bool m_fitWidth = false;
};
