#pragma once
// The data-log viewer's window: a top-level frame split into the values view
// (left) and the chart view (right), with its toolbar, status bar and menu.
// It routes the menu and toolbar commands to the document, the chart view
// and the viewer's dialogs.

#include <QToolBar>
#include <QWidget>

#include "logviewer/viewerhooks.h"
#include "platform/framework/ui/toplevelframe.h"

class CDataLogDoc;
class CDataLogValues;
class CDataLogView;
class QToolButton;

// A horizontal up-down control: its arrows report -1 (left) and +1 (right).
class CNudgeSpin : public QWidget {
  Q_OBJECT
 public:
  explicit CNudgeSpin(QWidget* parent = nullptr);
  int Position() const { return m_position; }
  // As a click on an arrow: the position moves by `delta`.
  void Step(int delta);
 signals:
  void positionChanged(int position, int delta);

 private:
  QToolButton* m_left;
  QToolButton* m_right;
  int m_position = 0;
};

class CDataLogToolbar : public QToolBar {
  Q_OBJECT
 public:
  static constexpr int kResourceId = 355;
  static constexpr int kBitmapId = 374;
  static constexpr int kSpinWidth = 50;
  explicit CDataLogToolbar(QWidget* parent = nullptr);
  CNudgeSpin* Spin() const { return m_spin; }
  void SetSpin(CNudgeSpin* spin) { m_spin = spin; }

 private:
  CNudgeSpin* m_spin = nullptr;
};

class CDataLogFrame : public CTopLevelFrameWnd {
  Q_OBJECT
 public:
  // Commands of the frame.
  enum : int {
    ID_OPEN_DATA_LOG = 32835,
    ID_COMPARE_DATA_LOG = 32836,
    ID_EXPORT = 32891,
    ID_PROPERTIES = 32855,
    ID_AUTOSET_ZERO = 32934,
    ID_SET_ZERO = 32869,
    ID_SET_START = 32867,
    ID_SET_END = 32868,
    ID_MATH_CHANNELS = 32895,
    ID_SCATTER_PLOT = 32933,
    ID_VIEW_CONFIGURATION = 32930,
    ID_UPGRADE_LOGFILES = 32940,
    ID_ZOOM_IN = 32926,
    ID_ZOOM_OUT = 32927,
    ID_ZOOM_ALL = 32928,
    ID_ZOOM_LAST = 32929,
    ID_UPDATE_STATS = 32942,
    ID_CLOSE_COMPARISON = 32873,
    ID_COMPARISON_PROPERTIES = 32938,
    ID_COMPARISON_AUTOSET_ZERO = 32937,
    ID_SET_COMPARISON_ZERO = 32872,
    ID_NUDGE_LEFT = 32931,
    ID_NUDGE_RIGHT = 32932,
    ID_NUDGE_SPIN = 32941,
    // Status panes.
    ID_PANE_ZOOM = 32826,
    ID_PANE_START_TIME = 32827,
    ID_PANE_DATE = 32828,
    ID_PANE_FIRMWARE = 32825,
    ID_PANE_FOLDER = 32824,
    kMenuId = 127,
  };

  explicit CDataLogFrame(QWidget* parent = nullptr);
  ~CDataLogFrame() override;

  bool OnCreateClient(const CCreateContext& context) override;

  CDataLogDoc* GetDoc() const;
  // The setup dialogs and the upgrader the viewer opens (empty members: none).
  void SetDialogs(DataLogViewerDialogs dialogs) { m_dialogs = std::move(dialogs); }
  DataLogViewerDialogs& Dialogs() { return m_dialogs; }
  CDataLogValues* ValuesView() const { return m_values; }
  CDataLogView* ChartView() const { return m_chart; }
  CDataLogToolbar* Toolbar() const { return m_toolbar; }
  CSplitterWnd* Splitter() const { return m_splitter; }

 private:
  void RegisterCommands();
  void BuildMenu();
  void CreateToolbar();
  // Asks `text` under `caption`; false only for No.
  static bool Confirm(const char* text, const char* caption);
  void OnCompareDataLog();
  void OnAutoZero(int which);
  void OnMathChannels();
  void OnNudge(int delta);

  DataLogViewerDialogs m_dialogs;
  CSplitterWnd* m_splitter = nullptr;
  CDataLogValues* m_values = nullptr;
  CDataLogView* m_chart = nullptr;
  CDataLogToolbar* m_toolbar = nullptr;
};
