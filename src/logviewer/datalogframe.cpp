/*
 * Assembles the data-log window: values pane, chart, toolbar, menus and status bar. The
 * constructor registers the commands and their enable rules before any pane exists; creating the
 * client then adds the views and the controls that trigger those commands by id. Handlers look up
 * the active document each time they run, so they follow whichever log is open and do nothing
 * without one. Zooming goes to the chart, view editing to the values pane, and changes to the log
 * or its comparison go to the document.
 */
#include "logviewer/datalogframe.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <cstdio>

#include "shared/settings/prefs.h"
#include "formats/datalog_format.h"
#include "logs/datalogdoc.h"
#include "logviewer/datalogvalues.h"
#include "logviewer/datalogview.h"
#include "logviewer/dlgdatalogaxes.h"
#include "logviewer/viewerhooks.h"
#include "logviewer/viewerpanes.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/framework/core/commands.h"
#include "platform/qt/controlid.h"

namespace {

// ---- Toolbar pictures (16 x 15), drawn in code ------------------------------------------------

enum class Glyph { Folder, Disk, DiskPen, Sheet, Info, ClockAuto, Clock, Start, End, Sigma, Views, Scatter,
                   ZoomIn, ZoomOut, ZoomAll, ZoomLast, Stats, Compare, CloseCompare, CompareInfo, CompareAuto,
                   CompareClock };

// Paints one picture on a transparent image. The three helpers share the painter and set their own
// pen, and the closed shapes also their brush, so a case that draws on after a helper has to
// choose its pen again.
QIcon DrawIcon(Glyph g) {
  QImage image(16, 15, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor ink(30, 30, 30), blue(40, 90, 200), red(200, 30, 30), green(30, 140, 60), amber(220, 160, 20);
  // The hands run from the centre (8, 7.5) up and to the right, so the face reads three o'clock.
  auto clock = [&](QColor c) {
    p.setPen(QPen(c, 1.4));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2, 1.5, 12, 12));
    p.drawLine(QPointF(8, 7.5), QPointF(8, 3.5));
    p.drawLine(QPointF(8, 7.5), QPointF(11, 7.5));
  };
  // The sign picks the mark inside the lens: "-" draws the horizontal bar, "+" draws it and the
  // vertical one, "A" a box and "L" an open arc.
  auto lens = [&](const char* sign) {
    p.setPen(QPen(ink, 1.5));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.drawLine(QPointF(9, 9), QPointF(14.5, 14));
    p.setPen(QPen(blue, 1.5));
    const QString s = QString::fromLatin1(sign);
    if (s.contains(QLatin1Char('-')) || s.contains(QLatin1Char('+'))) p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (s.contains(QLatin1Char('+'))) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    if (s.contains(QLatin1Char('A'))) p.drawRect(QRectF(3.5, 3.5, 5, 5));
    // Qt counts arc angles in sixteenths of a degree: this starts at twelve o'clock and runs 270
    // degrees anticlockwise, leaving the upper right quarter open.
    if (s.contains(QLatin1Char('L'))) p.drawArc(QRectF(3.5, 3.5, 5, 5), 90 * 16, 270 * 16);
  };
  // The first colour draws a solid line, the second a dashed one slightly below it, so the two
  // stay distinct even in the same colour.
  auto curves = [&](QColor a, QColor b) {
    p.setPen(QPen(a, 1.5));
    p.drawPolyline(QPolygonF({QPointF(1, 12), QPointF(5, 6), QPointF(9, 9), QPointF(15, 2)}));
    p.setPen(QPen(b, 1.5, Qt::DashLine));
    p.drawPolyline(QPolygonF({QPointF(1, 13), QPointF(5, 9), QPointF(9, 11), QPointF(15, 6)}));
  };
  switch (g) {
    case Glyph::Folder:
      p.setPen(ink);
      p.setBrush(amber);
      p.drawRect(QRectF(1.5, 4.5, 13, 9));
      p.drawRect(QRectF(1.5, 2.5, 5, 2));
      break;
    case Glyph::Disk:
    case Glyph::DiskPen:
      p.setPen(ink);
      p.setBrush(blue);
      p.drawRect(QRectF(1.5, 1.5, 12, 12));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 6, 4));
      if (g == Glyph::DiskPen) {
        p.setPen(QPen(red, 2));
        p.drawLine(QPointF(9, 13), QPointF(15, 7));
      }
      break;
    case Glyph::Sheet:
      p.setPen(ink);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2.5, 1.5, 10, 12));
      p.setPen(green);
      for (int y = 4; y <= 11; y += 3) p.drawLine(QPointF(4, y), QPointF(11, y));
      break;
    case Glyph::Info:
    case Glyph::CompareInfo:
      p.setPen(Qt::NoPen);
      p.setBrush(g == Glyph::Info ? blue : QColor(120, 60, 170));
      p.drawEllipse(QRectF(1.5, 1, 13, 13));
      p.setPen(QPen(Qt::white, 2));
      p.drawLine(QPointF(8, 6.5), QPointF(8, 11.5));
      p.drawPoint(QPointF(8, 4));
      break;
    case Glyph::ClockAuto: clock(green); p.setPen(QPen(green, 1.5)); p.drawText(QRectF(9, 7, 8, 8), QStringLiteral("A")); break;
    case Glyph::Clock: clock(ink); break;
    case Glyph::CompareAuto: clock(QColor(120, 60, 170)); break;
    case Glyph::CompareClock: clock(QColor(120, 60, 170)); p.setPen(QPen(red, 1.5)); p.drawLine(QPointF(1, 14), QPointF(15, 14)); break;
    case Glyph::Start:
    case Glyph::End: {
      p.setPen(QPen(ink, 1.5));
      // The two flags mirror each other and point inwards: the start pole at 3.5 has its tip at
      // 11.5, the end pole at 12.5 has its tip at 4.5.
      const qreal x = g == Glyph::Start ? 3.5 : 12.5;
      p.drawLine(QPointF(x, 1), QPointF(x, 14));
      p.setPen(Qt::NoPen);
      p.setBrush(g == Glyph::Start ? green : red);
      QPainterPath flag;
      flag.moveTo(x, 2);
      flag.lineTo(g == Glyph::Start ? x + 8 : x - 8, 5);
      flag.lineTo(x, 8);
      p.drawPath(flag);
      break;
    }
    case Glyph::Sigma:
      p.setPen(QPen(blue, 1.8));
      p.drawPolyline(QPolygonF({QPointF(13, 2), QPointF(3, 2), QPointF(8, 7.5), QPointF(3, 13), QPointF(13, 13)}));
      break;
    case Glyph::Views:
      p.setPen(ink);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 1.5, 13, 12));
      curves(red, blue);
      break;
    case Glyph::Scatter:
      p.setPen(Qt::NoPen);
      for (int i = 0; i < 9; ++i) {
        // The hue grows by 35 degrees a dot, from 0 to 280, so no two dots share a colour. The i %
        // 3 term pushes dots 0, 1 or 2 pixels off the rising line, which makes them look
        // scattered.
        p.setBrush(QColor::fromHsv(i * 35, 220, 220));
        p.drawEllipse(QPointF(2 + i * 1.5, 12 - i * 1.2 + (i % 3)), 1.4, 1.4);
      }
      break;
    case Glyph::ZoomIn: lens("+"); break;
    case Glyph::ZoomOut: lens("-"); break;
    case Glyph::ZoomAll: lens("A"); break;
    case Glyph::ZoomLast: lens("L"); break;
    case Glyph::Stats:
      p.setPen(Qt::NoPen);
      p.setBrush(green);
      p.drawRect(QRectF(2, 8, 3, 6));
      p.drawRect(QRectF(6.5, 4, 3, 10));
      p.drawRect(QRectF(11, 1, 3, 13));
      break;
    case Glyph::Compare: curves(red, QColor(120, 60, 170)); break;
    case Glyph::CloseCompare:
      curves(QColor(160, 160, 160), QColor(160, 160, 160));
      p.setPen(QPen(red, 2));
      p.drawLine(QPointF(4, 4), QPointF(12, 12));
      p.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
  }
  return QIcon(QPixmap::fromImage(image));
}

// One toolbar entry. For a separator the glyph and the tip are never read, which is why its tip
// may be null.
struct ToolButton {
  int id;  // 0: separator
  Glyph glyph;
  const char* tip;
};

// The order here is the order on the toolbar. An id has to equal the one its command is registered
// under, since the button takes its action, and with it the enabled state, from that id.
constexpr ToolButton kToolButtons[] = {
    {32835, Glyph::Folder, "Open Data Log"},
    {orvfw::ID_FILE_SAVE, Glyph::Disk, "Save"},
    {orvfw::ID_FILE_SAVE_AS, Glyph::DiskPen, "Save As"},
    {32891, Glyph::Sheet, "Export"},
    {32855, Glyph::Info, "Properties"},
    {0, Glyph::Info, nullptr},
    {32934, Glyph::ClockAuto, "Autoset Zero Time"},
    {32869, Glyph::Clock, "Set Zero Time"},
    {32867, Glyph::Start, "Set Start Point"},
    {32868, Glyph::End, "Set End Point"},
    {0, Glyph::Info, nullptr},
    {32895, Glyph::Sigma, "Math Channels"},
    {32930, Glyph::Views, "View Configuration"},
    {32933, Glyph::Scatter, "Scatter Plot"},
    {0, Glyph::Info, nullptr},
    {32926, Glyph::ZoomIn, "Zoom In"},
    {32927, Glyph::ZoomOut, "Zoom Out"},
    {32928, Glyph::ZoomAll, "Zoom All"},
    {32929, Glyph::ZoomLast, "Zoom Last"},
    {32942, Glyph::Stats, "Update Stats"},
    {0, Glyph::Info, nullptr},
    {32836, Glyph::Compare, "Compare Data Log"},
    {32873, Glyph::CloseCompare, "Close Comparison"},
    {32938, Glyph::CompareInfo, "Comparison Properties"},
    {32937, Glyph::CompareAuto, "Comparison Autoset Zero Time"},
    {32872, Glyph::CompareClock, "Set Comparison Zero Time"},
};

// Where the width of the values pane is kept.
constexpr const char* kLayoutSection = "Datalog";
constexpr const char* kValuesWidthKey = "ValuesPaneWidth";
// Narrower widths are neither saved nor restored, so a pane dragged shut does not come back closed
// in the next window.
constexpr int kMinValuesWidth = 60;

constexpr const char* kAskZero = "Would you like to use the current point as the zero time for this logfile?";
constexpr const char* kAskStart = "Would you like to use the current point as the start point for this logfile?";
constexpr const char* kAskEnd = "Would you like to use the current point as the end point for this logfile?";
constexpr const char* kAskComparisonZero =
    "Would you like to use the current point as the zero time for the comparison logfile?";

}  // namespace

// ---- Nudge spin --------------------------------------------------------------------------------

CNudgeSpin::CNudgeSpin(QWidget* parent) : QWidget(parent), m_left(new QToolButton(this)), m_right(new QToolButton(this)) {
  auto* box = new QHBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  // Auto-repeat makes a held arrow send clicks repeatedly, and each click is one step, so holding
  // it keeps nudging.
  for (QToolButton* b : {m_left, m_right}) {
    b->setAutoRaise(true);  // hot tracking
    b->setAutoRepeat(true);
    box->addWidget(b);
  }
  m_left->setArrowType(Qt::LeftArrow);
  m_right->setArrowType(Qt::RightArrow);
  connect(m_left, &QToolButton::clicked, this, [this] { Step(-1); });
  connect(m_right, &QToolButton::clicked, this, [this] { Step(+1); });
}

// The position is a running count without limits, and the signal carries both it and the single
// step. Three clicks right and one left end at position 2, with the steps +1, +1, +1 and -1.
void CNudgeSpin::Step(int delta) {
  if (!isEnabled()) return;
  m_position += delta;
  emit positionChanged(m_position, delta);
}

CDataLogToolbar::CDataLogToolbar(QWidget* parent) : QToolBar(parent) {
  orv::SetControlId(this, kResourceId, "DataLogToolbar");
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(16, 15));
  setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// ---- Frame ---------------------------------------------------------------------------------------

CDataLogFrame::CDataLogFrame(QWidget* parent) : CTopLevelFrameWnd(parent) {
  setObjectName(QStringLiteral("DataLogFrame"));
  resize(1024, 700);
  // The chart and the values pane are still null here, which is why the handlers that use them
  // test the pointer first.
  RegisterCommands();
}

CDataLogFrame::~CDataLogFrame() = default;

// The cast gives null both without an active document and for a document of another kind, so
// callers have to test the result.
CDataLogDoc* CDataLogFrame::GetDoc() const { return dynamic_cast<CDataLogDoc*>(GetActiveDocument()); }

bool CDataLogFrame::OnCreateClient(const CCreateContext& context) {
  // The values pane is as wide as the tuner last dragged it; until then it
  // takes the width that shows every statistics column whole.
  auto* doc = dynamic_cast<CDataLogDoc*>(context.m_pCurrentDoc);
  // The splitter handler below keeps this pointer, so the preferences have to outlive the
  // splitter.
  CPrefs* prefs = doc ? &doc->Preferences() : &DefaultPrefs();
  const int stored = prefs->GetIniInt(kLayoutSection, kValuesWidthKey, 0);
  // A missing entry reads as 0 and so counts as never dragged. A stored 240 is used as it is,
  // while 0 or 59 gives way to the full width.
  const bool dragged = stored >= kMinValuesWidth;
  if (!CreateViewerPanes(*this, context, QSize(dragged ? stored : CDataLogValues::FullWidth(), 520), m_splitter,
                         m_values, m_chart))
    return false;
  // Fitting to the content stays on only until the tuner chooses a width; the handler below turns
  // it off at the first drag that leaves the pane at least 60 pixels wide.
  m_values->SetFitWidth(!dragged);
  m_values->SetDialogs(&m_dialogs);
  connect(m_splitter, &QSplitter::splitterMoved, this, [this, prefs] {
    const QList<int> sizes = m_splitter->sizes();
    // The first size belongs to the left pane. Returning early keeps the last usable width in the
    // preferences.
    if (sizes.isEmpty() || sizes.front() < kMinValuesWidth) return;
    m_values->SetFitWidth(false);
    prefs->SetIniInt(kLayoutSection, kValuesWidthKey, sizes.front());
  });
  CreateToolbar();
  // These texts only stand in until the pane rules set in RegisterCommands replace them with those
  // of the open log.
  SetIndicators({{ID_PANE_ZOOM, "Zoom: 000000 to 000000 [000000]"},
                 {ID_PANE_START_TIME, "Start Time: 00:00:00.00"},
                 {ID_PANE_DATE, "Date: 00000000"},
                 {ID_PANE_FIRMWARE, "Firmware:00000000"},
                 {ID_PANE_FOLDER, "Global Folder Name Placeholder", true}});
  BuildMenu();
  return true;
}

void CDataLogFrame::CreateToolbar() {
  m_toolbar = new CDataLogToolbar;
  for (const ToolButton& b : kToolButtons) {
    // The id is tested before anything else, because a separator has no command and its null tip
    // must not reach the text conversion.
    if (!b.id) {
      m_toolbar->addSeparator();
      continue;
    }
    // The action is looked up by command id, not created for the button, so the enable rule
    // registered for that id also greys the button. A text the action already has is kept.
    QAction* a = GetCommandAction(b.id);
    a->setIcon(DrawIcon(b.glyph));
    a->setToolTip(QString::fromLatin1(b.tip));
    if (a->text().isEmpty()) a->setText(QString::fromLatin1(b.tip));
    m_toolbar->addAction(a);
    // The toolbar makes the button while adding the action, so the button can be given its control
    // id only afterwards.
    if (QWidget* w = m_toolbar->widgetForAction(a)) orv::SetControlId(w, b.id, nullptr);
  }
  // The nudge spin sits in a 50-pixel slot of its own at the end.
  auto* spin = new CNudgeSpin(m_toolbar);
  orv::SetControlId(spin, ID_NUDGE_SPIN, "NudgeSpin");
  // The height follows the icons: 15 + 6 - 2 = 19 pixels.
  spin->setFixedSize(CDataLogToolbar::kSpinWidth, m_toolbar->iconSize().height() + 6 - 2);
  m_toolbar->addWidget(spin);
  m_toolbar->SetSpin(spin);
  // The spin is a plain widget that no enable rule reaches directly. This action is never put on
  // the toolbar; it receives the rule's result, and its change signal passes the state on to the
  // spin.
  QAction* spinAction = GetCommandAction(ID_NUDGE_SPIN);
  connect(spinAction, &QAction::changed, spin, [spin, spinAction] { spin->setEnabled(spinAction->isEnabled()); });
  // Only the step matters here. The running position would apply all earlier nudges again.
  connect(spin, &CNudgeSpin::positionChanged, this, [this](int, int delta) { OnNudge(delta); });
  AddToolBar(m_toolbar);
}

void CDataLogFrame::BuildMenu() {
  QMenuBar* bar = MenuBar();
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  AddMenuItem(file, ID_OPEN_DATA_LOG, "&Open Data Log...\tCtrl+O");
  AddMenuItem(file, orvfw::ID_FILE_SAVE, "Save");
  AddMenuItem(file, orvfw::ID_FILE_SAVE_AS, "Save As");
  AddMenuItem(file, ID_EXPORT, "Export");
  AddMenuItem(file, ID_PROPERTIES, "Properties");
  file->addSeparator();
  AddMenuItem(file, orvfw::ID_FILE_MRU_FILE1, "Recent File");
  QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
  AddMenuItem(tools, ID_AUTOSET_ZERO, "Autoset Zero Time");
  AddMenuItem(tools, ID_SET_ZERO, "Set Zero Time");
  AddMenuItem(tools, ID_SET_START, "Set Start Point");
  AddMenuItem(tools, ID_SET_END, "Set End Point");
  AddMenuItem(tools, ID_MATH_CHANNELS, "Math Channels");
  AddMenuItem(tools, ID_SCATTER_PLOT, "Scatter Plot");
  AddMenuItem(tools, ID_VIEW_CONFIGURATION, "View Configuration");
  AddMenuItem(tools, ID_UPGRADE_LOGFILES, "Upgrade Logfiles");
  QMenu* zoom = bar->addMenu(QStringLiteral("&Zoom"));
  AddMenuItem(zoom, ID_ZOOM_IN, "Zoom In");
  AddMenuItem(zoom, ID_ZOOM_OUT, "Zoom Out");
  AddMenuItem(zoom, ID_ZOOM_ALL, "Zoom All");
  AddMenuItem(zoom, ID_ZOOM_LAST, "Zoom Last");
  AddMenuItem(zoom, ID_UPDATE_STATS, "Update Stats");
  QMenu* comparison = bar->addMenu(QStringLiteral("&Comparison"));
  AddMenuItem(comparison, ID_COMPARE_DATA_LOG, "Compare Data Log");
  AddMenuItem(comparison, ID_CLOSE_COMPARISON, "Close Comparison");
  // The captions in this menu partly repeat those of the main log; the separate ids are what
  // direct the commands to the comparison.
  AddMenuItem(comparison, ID_COMPARISON_PROPERTIES, "Properties");
  AddMenuItem(comparison, ID_COMPARISON_AUTOSET_ZERO, "Autoset Zero Time");
  AddMenuItem(comparison, ID_SET_COMPARISON_ZERO, "Set Zero Time");
  AddMenuItem(comparison, ID_NUDGE_LEFT, "Nudge Left");
  AddMenuItem(comparison, ID_NUDGE_RIGHT, "Nudge Right");
  // The key is bound to the command id, so it takes the same route as the menu item.
  Accelerators().Add(QKeySequence(Qt::CTRL | Qt::Key_O), ID_OPEN_DATA_LOG);
}

bool CDataLogFrame::Confirm(const char* text, const char* caption) {
  // Any answer other than No counts as consent.
  return orv::MessageBox(text, caption, orv::MB_YESNO) != orv::IDNO;
}

// Connects each command id to its action, its enable rule or its pane text. The lambdas capture
// the frame and never a document, so they stay valid when another log is opened.
void CDataLogFrame::RegisterCommands() {
  // A command on the open log (none: nothing), the same after the tuner
  // answers yes to `question`, an enable rule on the open log (none:
  // disabled) and a status pane's text from it (none: empty).
  auto docCommand = [this](int id, auto action) {
    OnCommand(id, [this, action] {
      if (CDataLogDoc* d = GetDoc()) (d->*action)();
    });
  };
  auto confirmedDocCommand = [this](int id, const char* question, const char* caption, void (CDataLogDoc::*action)()) {
    OnCommand(id, [this, question, caption, action] {
      // The document is tested first, so no question appears when there is no log to act on.
      if (CDataLogDoc* d = GetDoc(); d && Confirm(question, caption)) (d->*action)();
    });
  };
  auto enableIf = [this](int id, std::function<bool(CDataLogDoc&)> rule) {
    OnUpdateCommandUI(id, [this, rule](CCmdUI& ui) {
      CDataLogDoc* d = GetDoc();
      // The rule runs only with a document, so rules may use their reference without a test of
      // their own.
      ui.Enable(d && rule(*d));
    });
  };
  auto paneText = [this](int id, std::function<std::string(CDataLogDoc&)> text) {
    OnUpdateCommandUI(id, [this, text](CCmdUI& ui) {
      CDataLogDoc* d = GetDoc();
      ui.SetText(d ? text(*d) : std::string());
    });
  };
  auto comparison = [](CDataLogDoc& d) { return d.IsComparisonLoaded(); };

  docCommand(ID_EXPORT, &CDataLogDoc::ExportCsv);
  docCommand(ID_PROPERTIES, &CDataLogDoc::ShowProperties);
  // The factory is looked up at every update, so the command becomes available even if the factory
  // is installed after this frame was made.
  enableIf(ID_PROPERTIES, [](CDataLogDoc&) { return CDataLogDoc::HasPropertySheetFactory(); });
  OnCommand(ID_AUTOSET_ZERO, [this] { OnAutoZero(0); });
  confirmedDocCommand(ID_SET_ZERO, kAskZero, "Set Zero Time", &CDataLogDoc::SetZeroTime);
  // A cursor sample below 0 means no cursor. Sample 0 is accepted here, unlike for the start and
  // end points.
  enableIf(ID_SET_ZERO, [](CDataLogDoc& d) { return d.GetCursorSample() >= 0; });
  confirmedDocCommand(ID_SET_START, kAskStart, "Set Start Point", &CDataLogDoc::SetStartPoint);
  enableIf(ID_SET_START, [](CDataLogDoc& d) { return !d.IsComparisonLoaded() && d.GetCursorSample() > 0; });
  confirmedDocCommand(ID_SET_END, kAskEnd, "Set End Point", &CDataLogDoc::SetEndPoint);
  // Neither the first nor the last sample can be the end point: in a log of 100 samples the cursor
  // has to be on 1 to 98. A loaded comparison blocks the command altogether.
  enableIf(ID_SET_END, [](CDataLogDoc& d) {
    return !d.IsComparisonLoaded() && d.GetCursorSample() > 0 && d.GetCursorSample() < d.Log().Count() - 1;
  });
  OnCommand(ID_MATH_CHANNELS, [this] { OnMathChannels(); });
  enableIf(ID_MATH_CHANNELS, [this](CDataLogDoc&) { return static_cast<bool>(m_dialogs.mathChannels); });
  docCommand(ID_SCATTER_PLOT, &CDataLogDoc::ShowScatterPlot);
  enableIf(ID_SCATTER_PLOT, [](CDataLogDoc&) { return CDataLogDoc::HasScatterPlotFactory(); });
  OnCommand(ID_VIEW_CONFIGURATION, [this] { if (m_values) m_values->EditViews(); });
  OnCommand(ID_UPGRADE_LOGFILES, [this] {
    CDataLogDoc* d = GetDoc();
    // Upgrading needs no open log; without one the quiet prompts take the place of the document's.
    if (m_dialogs.upgrader) m_dialogs.upgrader(this, d ? d->PromptService() : orv::QuietPrompts());
  });
  // The enableIf helper is not used here, because it would disable the command whenever no log is
  // open.
  OnUpdateCommandUI(ID_UPGRADE_LOGFILES, [this](CCmdUI& ui) { ui.Enable(static_cast<bool>(m_dialogs.upgrader)); });
  OnCommand(ID_ZOOM_IN, [this] { if (m_chart) m_chart->ZoomIn(); });
  OnCommand(ID_ZOOM_OUT, [this] { if (m_chart) m_chart->ZoomOut(); });
  OnCommand(ID_ZOOM_ALL, [this] { if (m_chart) m_chart->ZoomAll(); });
  OnCommand(ID_ZOOM_LAST, [this] { if (m_chart) m_chart->ZoomLast(); });
  OnCommand(ID_UPDATE_STATS, [this] { if (m_chart) m_chart->UpdateStats(); });
  OnCommand(ID_COMPARE_DATA_LOG, [this] { OnCompareDataLog(); });
  docCommand(ID_CLOSE_COMPARISON, &CDataLogDoc::CloseComparison);
  enableIf(ID_CLOSE_COMPARISON, comparison);
  docCommand(ID_COMPARISON_PROPERTIES, &CDataLogDoc::ShowComparisonProperties);
  enableIf(ID_COMPARISON_PROPERTIES,
           [](CDataLogDoc& d) { return d.IsComparisonLoaded() && CDataLogDoc::HasPropertySheetFactory(); });
  OnCommand(ID_COMPARISON_AUTOSET_ZERO, [this] { OnAutoZero(1); });
  enableIf(ID_COMPARISON_AUTOSET_ZERO, comparison);
  confirmedDocCommand(ID_SET_COMPARISON_ZERO, kAskComparisonZero, "Set Comparison Zero Time",
                      &CDataLogDoc::SetComparisonZeroTime);
  enableIf(ID_SET_COMPARISON_ZERO, [](CDataLogDoc& d) { return d.IsComparisonLoaded() && d.GetCursorSample() >= 0; });
  // The spin's action carries only its enabled state; the spin itself reports the change.
  OnCommand(ID_NUDGE_SPIN, [] {});
  enableIf(ID_NUDGE_SPIN, comparison);

  paneText(ID_PANE_ZOOM, [](CDataLogDoc& d) {
    return orv::FormatC("Zoom: %i to %i [%i]", d.GetZoomStart(), d.GetZoomEnd(), d.Log().Count());
  });
  paneText(ID_PANE_START_TIME, [](CDataLogDoc& d) { return d.GetStartTimeText(); });
  paneText(ID_PANE_DATE, [](CDataLogDoc& d) {
    // The code is printed as eight hexadecimal digits with leading zeros, so 0x1A2B appears as
    // 00001A2B.
    return orv::FormatC("Date: %08X", d.Log().Header().U32(datalog::header::kDateCode));
  });
  paneText(ID_PANE_FIRMWARE, [](CDataLogDoc& d) {
    return orv::FormatC("Firmware:%08X", d.Log().Header().U32(datalog::header::kFirmware));
  });
  paneText(ID_PANE_FOLDER, [](CDataLogDoc& d) {
    // The field's size is passed along with its position, so the name is taken from within the
    // fixed field of the header.
    return d.Log().Header().Text(datalog::header::kFolderName, datalog::header::kFolderNameSize);
  });
}

// Asks for a second log through the document's own prompt service and hands the path over. A
// cancelled dialog gives no path and leaves any loaded comparison as it is.
void CDataLogFrame::OnCompareDataLog() {
  CDataLogDoc* d = GetDoc();
  if (!d) return;
  orv::FileDialogRequest request;
  request.title = "Choose Data Log to Compare";
  request.filter = "ORVX Datalog (*.dl,*.dlz)|*.dl;*.dlz||";
  request.defaultExt = "dl";
  request.mustExist = true;
  request.initialDir = CPrefs::GetDataLogsPath();
  // The path is kept as chosen: a ".dlz" (in any case) is unpacked beside
  // itself by the document.
  if (std::optional<std::string> path = d->PromptService().ChooseFile(request)) d->LoadComparisonLog(*path);
}

// Serves both logs: 0 is the main log and 1 the comparison, which has to be loaded. The dialog
// only collects the channel, mode and threshold; nothing in the log is changed here until it
// closes with OK.
void CDataLogFrame::OnAutoZero(int which) {
  CDataLogDoc* d = GetDoc();
  if (!d || (which == 1 && !d->IsComparisonLoaded())) return;
  CDlgDataLogAutoZero dlg(this);
  if (dlg.DoModalForDoc(d, which) != orv::IDOK) return;
  if (which == 0)
    d->AutoZero(dlg.GetChannel(), dlg.GetMode(), dlg.GetThreshold());
  else
    d->AutoZeroComparison(dlg.GetChannel(), dlg.GetMode(), dlg.GetThreshold());
}

void CDataLogFrame::OnMathChannels() {
  CDataLogDoc* d = GetDoc();
  const DataLogViewerDialogs& dialogs = m_dialogs;
  if (!d || !dialogs.mathChannels) return;
  // The dialog edits a copy, so cancelling it leaves the channels in the settings untouched.
  auto copy = d->Settings().math;
  if (!dialogs.mathChannels(this, *d, copy, d->Preferences().GetLastDataLogConfig())) return;
  // The order matters: the computation needs the new definitions in the settings, and the views
  // must redraw only after the results exist. The null sender means that no view is left out.
  d->Settings().math = copy;
  d->ComputeMathChannels();
  d->UpdateAllViews(nullptr, kDataLogHintData);
}

void CDataLogFrame::OnNudge(int delta) {
  CDataLogDoc* d = GetDoc();
  // The sign is turned round: the right arrow's +1 reaches the document as -1. Without a loaded
  // comparison the step is dropped.
  if (d && d->IsComparisonLoaded()) d->NudgeComparison(-delta);
}
