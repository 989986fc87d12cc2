/*
 * Runs the values pane of the log viewer: a black scrolled column of panels, one for each slot of
 * the document's current view that holds a channel. ShowView configures the panels from the view
 * settings and the channel statistics, measures one common column width and stacks them;
 * ShowValues then fills in the readings at the cursor. A panel looks up its slot and axis entries
 * in the document each time it needs them, writes the user's changes straight into them, and has
 * the document save and tell the other views. The pane shows nothing until OnInitialUpdate has
 * run, and both classes do nothing when there is no log document.
 */
#include "logviewer/datalogvalues.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "shared/settings/prefs.h"
#include "configdoc/units.h"
#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "controls/widgets/widget_artwork.h"
#include "logs/datalog_viewmath.h"
#include "logs/datalogdoc.h"
#include "logviewer/dlgdatalogaxes.h"
#include "logviewer/viewerhooks.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/core/safe_name.h"

namespace {

constexpr int kSlots = DataLogViewSettings::kSlotCount;
constexpr orv::ARGB kWhite = 0xFFFFFFFFu;
constexpr orv::ARGB kRed = 0xFFFF0000u;
// Bounds the axis minimum and maximum fields on both sides; the constructor and Setup must both
// pass it, since Setup sets the range again with each channel's format.
constexpr double kLimit = 100000.0;
constexpr int kStatsX = CDlgDataLogValue::kStatsX;
constexpr int kStatsWidth = CDlgDataLogValue::kStatsWidth;
// Sets the height of a compact panel, which is this plus 2, so 20 pixels: just the name line with
// its 2-pixel margins.
constexpr int kNameBottom = 18;
// The order must match the values array in CDlgDataLogValue::Setup, because titles and figures are
// paired by index alone.
constexpr const char* kColumnTitles[8] = {"Min", "Max", "Avg", "StDv", "Start", "End", "Delta", "Slope"};



// Gives a new control its id and place and hands the same pointer back, so that a control can be
// created, placed and stored in one expression.
template <class W>
W* Place(W* w, int id, const QRect& r) {
  orv::SetControlId(w, id);
  w->setGeometry(r);
  return w;
}

}  // namespace

// ---- Value panel ------------------------------------------------------------------------------

CDlgDataLogValue::CDlgDataLogValue(CDataLogValues* owner, int slot, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_slot(slot) {
  // The panel does not cover its whole rectangle: outside the rounded corners paintEvent leaves
  // the form's black showing through, so Qt must not treat the widget as opaque.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  // Two sizes are kept: the full panel, and a compact one with the name line only for a channel
  // the log does not have. Setup picks one and SetStatsWidth widens both.
  m_full = QRect(0, 0, kWidth, kFullHeight);
  m_compactRect = QRect(0, 0, kWidth, kNameBottom + 2);
  resize(m_full.size());

  m_name = Place(new CGDIPGlowLabel(this), IDC_NAME, QRect(4, 2, 150, 16));
  m_name->SetTextAndStyle(QString(), 8, kWhite, true, orv::StringAlignmentNear, kRed);
  // The name is a label, not a button, so its clicks are caught in eventFilter, which opens the
  // axis dialog.
  m_name->installEventFilter(this);
  m_name->setCursor(Qt::PointingHandCursor);
  m_graph = Place(new CGDIPCheckbox(this), IDC_GRAPH, QRect(160, 2, 16, 16));
  m_axis = Place(new CGDIPCheckbox(this), IDC_AXIS, QRect(180, 2, 16, 16));
  m_autoscale = Place(new CGDIPCheckbox(this), IDC_AUTOSCALE, QRect(200, 2, 16, 16));
  m_graph->SetControlId(IDC_GRAPH);
  m_axis->SetControlId(IDC_AXIS);
  m_autoscale->SetControlId(IDC_AUTOSCALE);
  m_axis->setToolTip(QStringLiteral("Display Axis"));
  m_graph->setToolTip(QStringLiteral("Graph Channel"));
  m_autoscale->setToolTip(QStringLiteral("Autoscale Axis"));
  m_min = Place(new CNumericEdit(this, IDC_AXIS_MIN), IDC_AXIS_MIN, QRect(222, 1, 100, 18));
  m_max = Place(new CNumericEdit(this, IDC_AXIS_MAX), IDC_AXIS_MAX, QRect(326, 1, 100, 18));
  // This step and format only serve until Setup replaces them with ones derived from the channel's
  // own format.
  for (CNumericEdit* e : {m_min, m_max}) e->Setup(kViewerFieldStyle, -kLimit, kLimit, 0.01, "%.2f", "%.2f");
  m_min->setToolTip(QStringLiteral("Axis Minimum"));
  m_max->setToolTip(QStringLiteral("Axis Maximum"));
  m_logValue = Place(new CGDIPDataMonitorValue(this), IDC_LOG_VALUE, QRect(4, 24, 150, 22));
  m_comparisonValue = Place(new CGDIPDataMonitorValue(this), IDC_COMPARISON_VALUE, QRect(4, 48, 150, 22));
  for (CGDIPDataMonitorValue* v : {m_logValue, m_comparisonValue}) v->SetFont(9, kWhite, 0);
  // The log's row starts at 27 and the comparison's 24 pixels lower, the same distance as between
  // the two value boxes at 24 and 48. SetStatsWidth repeats this geometry with another column
  // width, so the two must change together.
  for (int i = 0; i < 8; ++i) {
    const QRect logRect(kStatsX + i * kStatsWidth, 27, kStatsWidth - 2, 16);
    m_logStats[static_cast<std::size_t>(i)] = Place(new CGDIPGlowLabel(this), IDC_FIRST_LOG_STAT + i, logRect);
    m_comparisonStats[static_cast<std::size_t>(i)] =
        Place(new CGDIPGlowLabel(this), IDC_FIRST_COMPARISON_STAT + i, logRect.translated(0, 24));
  }
  for (auto* list : {&m_logStats, &m_comparisonStats})
    for (CGDIPGlowLabel* l : *list) l->SetTextAndStyle(QString(), 8, kWhite, false, orv::StringAlignmentFar, kRed);

  connect(m_graph, &CGDIPCheckbox::command, this, [this](int) { OnGraphClicked(); });
  connect(m_axis, &CGDIPCheckbox::command, this, [this](int) { OnAxisClicked(); });
  connect(m_autoscale, &CGDIPCheckbox::command, this, [this](int) { OnAutoscaleClicked(); });
  // Both fields share one handler, which tells them apart by the control id sent with the value.
  connect(m_min, &CNumericEdit::nenChanged, this, &CDlgDataLogValue::OnAxisLimit);
  connect(m_max, &CNumericEdit::nenChanged, this, &CDlgDataLogValue::OnAxisLimit);
}

CDataLogDoc* CDlgDataLogValue::Doc() const { return m_owner ? m_owner->GetDoc() : nullptr; }

// Returns a pointer into the document's live settings, so writing through it changes the view
// itself. It is looked up afresh each time because the current view can change between calls. The
// view number is clamped, so -1 reads view 0.
DataLogViewSettings::Slot* CDlgDataLogValue::SlotEntry() const {
  CDataLogDoc* doc = Doc();
  if (!doc) return nullptr;
  const int view = std::clamp(doc->GetCurrentView(), 0, DataLogViewSettings::kViewCount - 1);
  return &doc->Settings().views[static_cast<std::size_t>(view)].entries[static_cast<std::size_t>(m_slot)];
}

// Axis settings belong to the channel, not to the slot, so the same channel in two slots or two
// views shares its limits and autoscale flag. The table is indexed from zero by channel id less
// one: channel 5 uses axes[4]. Returns null when the panel has no channel.
DataLogViewSettings::Axis* CDlgDataLogValue::Axis() const {
  CDataLogDoc* doc = Doc();
  if (!doc || !channel_id::IsChannel(m_channel)) return nullptr;
  return &doc->Settings().axes[static_cast<std::size_t>(m_channel - 1)];
}

// Loads the panel from its slot in the current view and returns whether the channel is available.
// The order matters: m_slot must be set before SlotEntry is called, and m_channel before Axis. It
// marks the panel visible but leaves placing and showing it to LayoutPanels.
bool CDlgDataLogValue::Setup(const std::string& name, bool available, int slot) {
  m_slot = std::clamp(slot, 0, kSlots - 1);
  m_visible = true;
  m_available = available;
  const DataLogViewSettings::Slot* entry = SlotEntry();
  m_channel = entry && channel_id::IsChannel(entry->channel) ? entry->channel : 0;
  CDataLogDoc* doc = Doc();
  const DataLogViewSettings::Axis* axis = Axis();
  // A channel whose filter has a half width above zero is marked by " - F" after its name.
  const bool filtered = entry && datalog::FilterHalfWidth(entry->filter) > 0;

  m_name->m_bGlowOn = available;
  m_name->SetText(orv::FromAnsi(name + (filtered ? " - F" : "")));
  const bool graph = entry && entry->graph;
  m_graph->setVisible(available);
  m_graph->SetCheck(graph);
  // The axis box is offered only for a graphed channel, but its check state is loaded regardless,
  // so it is right when OnGraphClicked reveals it.
  m_axis->setVisible(available && graph);
  m_axis->SetCheck(entry && entry->axis);
  m_autoscale->SetCheck(axis && axis->autoscale);
  m_autoscale->setVisible(available);

  // The channel's display format decides the fields' number format, their step and the format of
  // the statistics; without a document or channel two decimals are used.
  const std::string format = doc && m_channel ? doc->FormatChannelValue(m_channel) : std::string("%.2f");
  const std::string numeric = datalog::EditFormatOf(format);
  const double step = datalog::StepFromFormat(format);
  for (CNumericEdit* e : {m_min, m_max}) e->SetParameters(-kLimit, kLimit, step, numeric, numeric);
  if (axis) {
    ShowFieldValue(m_min, axis->min);
    ShowFieldValue(m_max, axis->max);
  }
  ShowLimits();

  m_logValue->setVisible(available);
  m_comparisonValue->setVisible(available);
  const bool comparison = doc && doc->IsComparisonLoaded();
  for (int i = 0; i < 8; ++i) {
    m_logStats[static_cast<std::size_t>(i)]->setVisible(available);
    m_comparisonStats[static_cast<std::size_t>(i)]->setVisible(available);
  }
  if (doc && m_channel) {
    // Writes one row of eight figures, or blanks it when show is false, so a row cannot keep
    // figures from a comparison log that is no longer loaded.
    auto fill = [&](const ChannelStats& st, std::array<CGDIPGlowLabel*, 8>& labels, bool show) {
      const float values[8] = {st.minimum, st.maximum, st.average, st.deviation, st.start, st.end, st.delta, st.slope};
      for (int i = 0; i < 8; ++i)
        labels[static_cast<std::size_t>(i)]->SetText(show ? orv::FromAnsi(FormatValue(numeric, values[i])) : QString());
    };
    // Index 0 asks for the log's statistics and 1 for the comparison's. ShowView has already
    // prepared them for the view's channels.
    fill(doc->ChannelStat(0, m_channel), m_logStats, true);
    fill(doc->ChannelStat(1, m_channel), m_comparisonStats, comparison);
  }
  m_compact = !available;
  resize((available ? m_full : m_compactRect).size());
  update();
  return available;
}

// Measures the statistics texts now in the labels, so it is meaningful only after Setup has filled
// them. Six pixels are added, two of which are the gap SetStatsWidth leaves between columns: a
// text 70 pixels wide asks for a column of 76 and gets a label of 74, as long as the cap allows
// it. A panel without its channel asks for the minimum.
int CDlgDataLogValue::NeededStatsWidth() const {
  int needed = kStatsWidth;
  if (!m_available) return needed;
  for (const auto* list : {&m_logStats, &m_comparisonStats})
    for (const CGDIPGlowLabel* l : *list) {
      const QFontMetrics metrics(orv::ArialBlackFont(l->m_nFontSize, l->m_bBold != 0));
      needed = std::max(needed, metrics.horizontalAdvance(l->GetText()) + 6);
    }
  return std::min(needed, kMaxStatsWidth);
}

// Spreads the eight columns over the given width, clamped to the permitted range, and resizes the
// panel to match. ShowView passes the same width to each panel, which keeps their columns in line
// with the titles above them.
void CDlgDataLogValue::SetStatsWidth(int width) {
  m_statsWidth = std::clamp(width, kStatsWidth, kMaxStatsWidth);
  for (int i = 0; i < 8; ++i) {
    const QRect logRect(kStatsX + i * m_statsWidth, 27, m_statsWidth - 2, 16);
    m_logStats[static_cast<std::size_t>(i)]->setGeometry(logRect);
    m_comparisonStats[static_cast<std::size_t>(i)]->setGeometry(logRect.translated(0, 24));
  }
  // Both rectangles are widened, so compact and full panels in one view end at the same right
  // edge.
  m_full.setWidth(WidthFor(m_statsWidth));
  m_compactRect.setWidth(WidthFor(m_statsWidth));
  resize((m_compact ? m_compactRect : m_full).size());
  update();
}

// The limit fields appear only when they have an effect to show: the channel is available and
// graphed, and its axis is not scaled automatically.
void CDlgDataLogValue::ShowLimits() {
  const DataLogViewSettings::Slot* entry = SlotEntry();
  const DataLogViewSettings::Axis* axis = Axis();
  const bool show = m_available && entry && entry->graph && axis && !axis->autoscale;
  m_min->setVisible(show);
  m_max->setVisible(show);
}

void CDlgDataLogValue::SetLogValue(int status, const std::string& text) { m_logValue->SetStatus(status, orv::FromAnsi(text)); }

void CDlgDataLogValue::SetComparisonValue(int status, const std::string& text) {
  m_comparisonValue->SetStatus(status, orv::FromAnsi(text));
}

// Ends each edit made in a panel: the settings are saved first, then the views are told. The
// owning pane is named as sender, which lets its OnUpdate ignore display hints caused by its own
// panels.
void CDlgDataLogValue::Changed(std::intptr_t hint) {
  CDataLogDoc* doc = Doc();
  if (!doc) return;
  doc->SaveViewSettings();
  doc->UpdateAllViews(m_owner, hint);
}

void CDlgDataLogValue::OnGraphClicked() {
  DataLogViewSettings::Slot* entry = SlotEntry();
  if (!entry) return;
  const bool on = m_graph->GetCheck() != 0;
  m_axis->setVisible(on && m_available);
  // The slot must be updated before ShowLimits, which reads the graph flag from the slot and not
  // from the box.
  entry->graph = on;
  ShowLimits();
  Changed(kDataLogHintSlotDisplay);
  // The border has the channel's colour only while the graph box is checked, so the panel must be
  // redrawn.
  update();
  if (m_owner) m_owner->repaint();
}

void CDlgDataLogValue::OnAxisClicked() {
  DataLogViewSettings::Slot* entry = SlotEntry();
  if (!entry) return;
  entry->axis = m_axis->GetCheck() != 0;
  Changed(kDataLogHintSlotDisplay);
}

void CDlgDataLogValue::OnAutoscaleClicked() {
  DataLogViewSettings::Axis* axis = Axis();
  DataLogViewSettings::Slot* entry = SlotEntry();
  if (!axis || !entry) return;
  axis->autoscale = m_autoscale->GetCheck() != 0;
  // The limits follow the autoscale box whatever the graph box says.
  m_min->setVisible(m_available && !axis->autoscale);
  m_max->setVisible(m_available && !axis->autoscale);
  entry->axis = m_axis->GetCheck() != 0;
  Changed(kDataLogHintSlotDisplay);
}

// Stores an edited limit in the channel's axis. A value that is not finite is dropped, so neither
// infinity nor NaN reaches the saved settings.
void CDlgDataLogValue::OnAxisLimit(int controlId, double value) {
  DataLogViewSettings::Axis* axis = Axis();
  if (!axis || !std::isfinite(value)) return;
  (controlId == IDC_AXIS_MIN ? axis->min : axis->max) = static_cast<float>(value);
  Changed(kDataLogHintSlotDisplay);
}

// Opens the axis setup dialog for this slot. Leaving it by anything but OK saves nothing and
// notifies nobody; after OK the data hint is sent, as the change can go beyond how the slot is
// displayed.
void CDlgDataLogValue::OnNameClicked() {
  CDataLogDoc* doc = Doc();
  if (!doc || !channel_id::IsChannel(m_channel)) return;
  CDlgDataLogAxisSetup dlg(this);
  if (dlg.DoModalForSlot(doc, m_slot) != orv::IDOK) return;
  Changed(kDataLogHintData);
  // The slot is looked up only now, after the dialog and the update, so the axis box and limit
  // fields follow the new settings.
  const DataLogViewSettings::Slot* entry = SlotEntry();
  if (entry) m_axis->setVisible(entry->graph && m_available);
  ShowLimits();
}

// Acts on a left press on the name and swallows it; other buttons and other events take their
// usual course.
bool CDlgDataLogValue::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_name && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    OnNameClicked();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// An empty result makes paintEvent draw the thin, nearly white border; otherwise the colour comes
// from the channel's position in the document's panel order.
std::optional<std::uint32_t> CDlgDataLogValue::BorderColour() const {
  if (!m_available || m_graph->GetCheck() == 0 || !m_owner) return std::nullopt;
  return m_owner->ColourOfChannel(m_channel);
}

void CDlgDataLogValue::paintEvent(QPaintEvent*) {
  if (!m_painted) {
    // The controls that lie inside the panel, noted once.
    m_painted = true;
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (m_full.contains(w->geometry())) m_inside.push_back(orv::ControlId(w));
  }
  // The box is painted into a scratch image cleared to transparent and then copied to the window
  // in one step.
  const QRect r = m_compact ? m_compactRect : m_full;
  orv::PaintScratch scratch(r.size());
  QImage& image = scratch.Image();
  image.fill(Qt::transparent);
  {
    // This painter lives in its own block so that it has finished with the image before the image
    // is drawn to the window.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const std::optional<std::uint32_t> colour = BorderColour();
    QPen pen;
    if (colour) {
      // The colour is stored with red in the lowest byte: 0x00FF8000 gives red 0, green 128 and
      // blue 255.
      pen = QPen(QColor(int(*colour & 0xFF), int((*colour >> 8) & 0xFF), int((*colour >> 16) & 0xFF)), 2);
    } else {
      pen = QPen(QColor(255, 255, 255, 250), 1);
    }
    p.setPen(pen);
    p.setBrush(Qt::black);
    // A pen is centred on its path, so the rectangle is drawn in by half the pen's width to keep
    // the outline inside the panel: 1 pixel for the coloured border, 0.5 for the plain one.
    const qreal inset = pen.widthF() / 2.0;
    p.drawRoundedRect(QRectF(r).adjusted(inset, inset, -inset, -inset), 4, 4);
  }
  QPainter window(this);
  window.drawImage(0, 0, image);
}

// ---- Values view ------------------------------------------------------------------------------

CDataLogValues::CDataLogValues(QWidget* parent)
    : CView(parent), m_scroll(new QScrollArea(this)), m_form(new QWidget) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(m_scroll);
  // The form was made without a parent; from here the scroll area owns it and deletes it.
  m_scroll->setWidget(m_form);
  // The form keeps the size LayoutPanels gives it from the visible panels, instead of being
  // stretched to the viewport.
  m_scroll->setWidgetResizable(false);
  m_scroll->setFrameShape(QFrame::NoFrame);
  QPalette black = m_form->palette();
  black.setColor(QPalette::Window, Qt::black);
  m_form->setPalette(black);
  m_form->setAutoFillBackground(true);
  // The viewport is blackened too, because it shows wherever the pane is larger than the form.
  m_scroll->viewport()->setPalette(black);
  m_scroll->viewport()->setAutoFillBackground(true);
  m_form->resize(235, 520);
  setMinimumWidth(60);

  m_background = Place(new CBGImage(m_form), IDC_BACKGROUND, QRect(0, 0, 235, 30));
  m_background->SetBitmap(orv::kBitmapNavBackground);
  m_previous = Place(new CButtonViewShift(m_form, true), IDC_PREVIOUS, QRect(3, 6, 17, 17));
  m_selector = Place(new QComboBox(m_form), IDC_SELECTOR, QRect(22, 4, 112, 22));
  m_next = Place(new CButtonViewShift(m_form, false), IDC_NEXT, QRect(136, 6, 17, 17));
  m_title = Place(new CGDIPGlowLabel(m_form), IDC_VIEW_TITLE, QRect(22, 4, 112, 22));
  m_title->SetTextAndStyle(QString(), 10, kWhite, true, orv::StringAlignmentCenter, kRed);
  m_title->hide();
  // Lets eventFilter turn a double click on the title into a call of EditViews.
  m_title->installEventFilter(this);
  m_startTime = Place(new CGDIPGlowLabel(m_form), IDC_START_TIME, QRect(3, 30, 200, 16));
  m_startTime->SetTextAndStyle(QString(), 8, kWhite, true, orv::StringAlignmentNear, kRed);
  m_startTime->hide();
  m_edit = Place(new QPushButton(QStringLiteral("Ed"), m_form), IDC_EDIT, QRect(200, 4, 28, 22));
  m_edit->hide();
  m_nudge = Place(new QSpinBox(m_form), IDC_NUDGE, QRect(200, 4, 30, 22));
  m_nudge->setRange(-100000, 100000);
  m_nudge->hide();
  for (int i = 0; i < 8; ++i) {
    // The extra 3 is the left margin at which LayoutPanels places the panels, so each title stands
    // over its column.
    auto* l = Place(new CGDIPGlowLabel(m_form), 4735 + i, QRect(3 + kStatsX + i * kStatsWidth, 10, kStatsWidth - 2, 16));
    l->SetTextAndStyle(QString::fromLatin1(kColumnTitles[i]), 9, kWhite, false, orv::StringAlignmentFar, kRed);
    m_columnTitles[static_cast<std::size_t>(i)] = l;
  }
  connect(m_previous, &CButtonViewShift::clicked, this, [this] { OnNextView(-1); });
  connect(m_next, &CButtonViewShift::clicked, this, [this] { OnNextView(+1); });
  connect(m_selector, &QComboBox::activated, this, &CDataLogValues::OnSelectView);
  connect(m_edit, &QPushButton::clicked, this, &CDataLogValues::EditViews);
  // The spin box reports its total while the document takes a change, so the last value is
  // remembered and the difference sent with its sign reversed: going from 5 to 8 sends -3.
  connect(m_nudge, &QSpinBox::valueChanged, this, [this](int value) {
    const int change = value - m_nudgeAt;
    m_nudgeAt = value;
    if (CDataLogDoc* doc = GetDoc()) doc->NudgeComparison(-change);
  });
  // The panels need no log: they are made with the view (while the log may
  // still be read) and stay hidden until the first update shows a view.
  for (int s = 0; s < kSlots; ++s) {
    auto* panel = new CDlgDataLogValue(this, s, m_form);
    panel->hide();
    m_panels[static_cast<std::size_t>(s)] = panel;
  }
}

CDataLogValues::~CDataLogValues() = default;

bool CDataLogValues::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_title && event->type() == QEvent::MouseButtonDblClick) {
    EditViews();
    return true;
  }
  return CView::eventFilter(watched, event);
}

// Null when the pane has no document or one of another kind; the callers check for it.
CDataLogDoc* CDataLogValues::GetDoc() const { return dynamic_cast<CDataLogDoc*>(GetDocument()); }

void CDataLogValues::OnInitialUpdate() {
  // Must be set before ShowView, which returns at once while the flag is false.
  m_updated = true;
  ShowView();
}

// A data hint rebuilds the panels and readings even when this pane is named as sender. For other
// hints the pane ignores its own messages; a range hint sets the panels up again, as the
// statistics may differ, and the rest only refresh the readings at the cursor.
void CDataLogValues::OnUpdate(CViewBase* sender, std::intptr_t hint, CObject*) {
  if (!m_updated) return;  // before the first update
  if (hint == kDataLogHintData) {
    ShowView();
    ShowValues();
    return;
  }
  if (sender == this) return;
  if (hint == kDataLogHintRange) ShowView();
  ShowValues();
}

// The colour follows the position in the document's panel order, not the slot number: with the
// order 2, 0 the channel in slot 0 has position 1 and gets PositionColour(1). If a channel is in
// the order twice, its first position counts; one that is not in it has no colour.
std::optional<std::uint32_t> CDataLogValues::ColourOfChannel(ChannelId id) const {
  CDataLogDoc* doc = GetDoc();
  if (!doc || !channel_id::IsChannel(id)) return std::nullopt;
  std::array<int, kSlots> order{};
  const int n = doc->GetPanelOrder(order);
  const int view = std::clamp(doc->GetCurrentView(), 0, DataLogViewSettings::kViewCount - 1);
  const auto& entries = doc->Settings().views[static_cast<std::size_t>(view)].entries;
  for (int k = 0; k < n; ++k)
    if (entries[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])].channel == id) return datalog::PositionColour(k);
  return std::nullopt;
}

// Rebuilds the pane for the current view. The steps depend on each other: statistics are prepared
// before Setup prints them, widths are measured once the texts are in place, and LayoutPanels
// comes last because it needs the final sizes.
void CDataLogValues::ShowView() {
  CDataLogDoc* doc = GetDoc();
  if (!doc || !m_updated) return;
  const int current = std::clamp(doc->GetCurrentView(), 0, DataLogViewSettings::kViewCount - 1);
  const DataLogViewSettings::View& view = doc->Settings().views[static_cast<std::size_t>(current)];
  // The panels' statistics, all at once.
  std::vector<ChannelId> shown;
  for (const auto& entry : view.entries)
    if (channel_id::IsChannel(entry.channel)) shown.push_back(entry.channel);
  doc->PrepareStats(0, shown);
  if (doc->IsComparisonLoaded()) doc->PrepareStats(1, shown);
  for (int s = 0; s < kSlots; ++s) {
    CDlgDataLogValue* panel = m_panels[static_cast<std::size_t>(s)];
    const ChannelId id = view.entries[static_cast<std::size_t>(s)].channel;
    // An empty slot, or a channel outside the table, has no panel.
    if (!channel_id::IsChannel(id)) {
      panel->SetPanelVisible(false);
      continue;
    }
    // A channel the log lacks still gets its panel, but Setup makes it compact.
    panel->Setup(orv::SafeName(doc->GetChannelName(id)), doc->IsChannelValid(id), s);
  }
  // One column width for the whole view: the widest figure fits.
  int statsWidth = CDlgDataLogValue::kStatsWidth;
  for (const CDlgDataLogValue* panel : m_panels)
    if (panel->IsPanelVisible()) statsWidth = std::max(statsWidth, panel->NeededStatsWidth());
  m_statsWidth = statsWidth;
  // A second pass is needed because the common width is known only after each visible panel has
  // been measured.
  for (CDlgDataLogValue* panel : m_panels) panel->SetStatsWidth(statsWidth);
  for (int i = 0; i < 8; ++i)
    m_columnTitles[static_cast<std::size_t>(i)]->setGeometry(
        QRect(3 + kStatsX + i * statsWidth, 10, statsWidth - 2, 16));
  m_title->SetText(orv::FromAnsi(orv::SafeName(view.name)));
  // Without a cursor (a log just opened, a ".dlz" among them) the boxes are
  // blank: they never keep what they showed for another log or channel.
  if (doc->GetCursorSample() < 0) {
    for (CDlgDataLogValue* panel : m_panels) {
      panel->SetLogValue(0, std::string());
      panel->SetComparisonValue(0, std::string());
    }
  }

  // Clearing and refilling the list moves its current index, and those signals must not pass for a
  // choice by the user.
  const QSignalBlocker block(m_selector);
  m_selector->clear();
  for (int v = 0; v < DataLogViewSettings::kViewCount; ++v) {
    // Views without a channel are left out, so an item's index is not its view number, which is
    // kept as item data: if only views 0 and 3 have channels, view 3 is at index 1 with data 3.
    const auto& entries = doc->Settings().views[static_cast<std::size_t>(v)].entries;
    if (std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.channel >= 1; }))
      m_selector->addItem(orv::FromAnsi(doc->Settings().views[static_cast<std::size_t>(v)].name), v);
  }
  m_selector->addItem(QStringLiteral("Edit Views"), kEditViewsItem);
  // When the current view has no channels it is not in the list; findData then gives -1 and the
  // first item is selected.
  m_selector->setCurrentIndex(std::max(0, m_selector->findData(current)));
  LayoutPanels();
}

// Stacks the visible panels from y 30, below the heading strip, with 3 pixels between them: after
// a compact panel of height 20 the next one starts at 53. ScrollSize adds up the same numbers and
// must be kept in step.
void CDataLogValues::LayoutPanels() {
  int y = 30;
  for (CDlgDataLogValue* panel : m_panels) {
    if (!panel) continue;
    if (!panel->IsPanelVisible()) {
      panel->hide();
      continue;
    }
    panel->move(3, y);
    panel->show();
    y += panel->height() + 3;
  }
  m_form->resize(ScrollSize());
  m_form->update();
  update();
  // The pane takes the width its panels need, until the tuner drags it.
  if (auto* splitter = qobject_cast<CSplitterWnd*>(parentWidget()); splitter && m_fitWidth) {
    // Only the column's ideal width changes; its present minimum is passed back unaltered.
    splitter->SetColumnInfo(0, FullWidth(m_statsWidth), splitter->GetMinimumSize(0));
    splitter->RecalcLayout();
  }
}

// Adds to the panel's width the same 33 pixels as ScrollSize, plus a scroll bar, so that the form
// still fits across when the vertical bar is showing.
int CDataLogValues::FullWidth(int statsWidth) {
  return CDlgDataLogValue::WidthFor(statsWidth) + 33 + QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Visible panels share one width, so it does not matter which of them sets it. With none visible
// the form is 235 by 30, just the heading strip.
QSize CDataLogValues::ScrollSize() const {
  int width = 235, height = 30;
  for (CDlgDataLogValue* panel : m_panels) {
    if (!panel || !panel->IsPanelVisible()) continue;
    width = panel->width() + 33;
    height += panel->height() + 3;
  }
  return {width, height};
}

// Fills the value boxes for the cursor's sample. That sample number belongs to the log the cursor
// is on; the other log is read at the same clock time, since equal sample numbers need not mean
// equal times.
void CDataLogValues::ShowValues() {
  CDataLogDoc* doc = GetDoc();
  if (!doc || !m_updated) return;
  const int p = doc->GetCursorSample();
  if (p < 0) return;  // the boxes keep what they show
  const bool comparison = doc->IsComparisonLoaded();
  const bool onComparison = comparison && doc->IsCursorOnComparison();
  const datalog::DataLogData& log = doc->Log();
  const datalog::DataLogData& cmp = doc->Comparison();
  const int current = std::clamp(doc->GetCurrentView(), 0, DataLogViewSettings::kViewCount - 1);
  const auto& entries = doc->Settings().views[static_cast<std::size_t>(current)].entries;
  // Reads a channel directly at the cursor's sample. Past the end of the data the value stays
  // missing with status 0, and a status list that is too short also gives 0.
  auto own = [p](const datalog::DataLogData& data, ChannelId id, float& value, std::int32_t& status) {
    value = datalog::kMissing;
    status = 0;
    if (p >= data.Count()) return;
    value = data.Value(id, p);
    const std::span<const std::int32_t> st = data.Statuses(id);
    if (static_cast<std::size_t>(p) < st.size()) status = st[static_cast<std::size_t>(p)];
  };
  // Reads a channel at a clock time, by interpolating between the samples of that log.
  auto at = [](const datalog::DataLogData& data, float time, ChannelId id, float& value, std::int32_t& status) {
    InterpolateAtTime(time, data.Count(), data.Values(channel_id::kClock), data.Values(id), data.Statuses(id), value,
                      status);
  };
  for (int s = 0; s < kSlots; ++s) {
    const ChannelId id = entries[static_cast<std::size_t>(s)].channel;
    if (!channel_id::IsChannel(id)) continue;
    float logValue = datalog::kMissing, cmpValue = datalog::kMissing;
    std::int32_t logStatus = 0, cmpStatus = 0;
    // With the cursor on sample 120 of the comparison log, for instance, the comparison value is
    // sample 120 itself and the log's value is taken at that sample's clock time.
    if (onComparison) {
      own(cmp, id, cmpValue, cmpStatus);
      at(log, cmp.Value(channel_id::kClock, p), id, logValue, logStatus);
    } else {
      own(log, id, logValue, logStatus);
      if (comparison) at(cmp, log.Value(channel_id::kClock, p), id, cmpValue, cmpStatus);
    }
    CDlgDataLogValue* panel = m_panels[static_cast<std::size_t>(s)];
    std::string text;
    doc->FormatValueText(id, logValue, 0, text);
    panel->SetLogValue(logStatus, text);
    if (comparison) {
      doc->FormatValueText(id, cmpValue, 1, text);
      panel->SetComparisonValue(cmpStatus, text);
    } else {
      panel->SetComparisonValue(0, std::string());
    }
  }
}

// Moves to another view by step, -1 or +1 from the two buttons. The pane refreshes itself first
// and then passes the data hint on to the other views.
void CDataLogValues::OnNextView(int step) {
  CDataLogDoc* doc = GetDoc();
  if (!doc) return;
  doc->NextView(step);
  ShowView();
  doc->UpdateAllViews(this, kDataLogHintData);
}

void CDataLogValues::OnSelectView(int index) {
  CDataLogDoc* doc = GetDoc();
  if (!doc || index < 0) return;
  // The item data and not the index says what was chosen, because the list leaves out empty views
  // and ends with the entry for editing.
  const int data = m_selector->itemData(index).toInt();
  if (data == kEditViewsItem) {
    // The selector shows the current view again whatever the dialog does.
    const QSignalBlocker block(m_selector);
    m_selector->setCurrentIndex(std::max(0, m_selector->findData(doc->GetCurrentView())));
    EditViews();
    return;
  }
  if (data < 0 || data >= DataLogViewSettings::kViewCount) return;
  doc->SetCurrentView(data);
  ShowView();
  doc->UpdateAllViews(this, kDataLogHintData);
}

// Lets the user edit the views on a copy of the settings, so that cancelling the dialog leaves the
// document as it was.
void CDataLogValues::EditViews() {
  CDataLogDoc* doc = GetDoc();
  // The Graph Setup dialog comes with the frame; without it there is
  // nothing to edit the views with.
  if (!doc || !m_dialogs || !m_dialogs->graphSetup) return;
  DataLogViewSettings copy = doc->Settings();
  if (!m_dialogs->graphSetup(this, *doc, copy, doc->Preferences().GetLastDataLogConfig())) return;
  doc->Settings() = copy;
  // The new settings may change the computed channels, so these are worked out again before
  // ShowView takes statistics from them.
  doc->ComputeMathChannels();
  ShowView();
  doc->UpdateAllViews(this, kDataLogHintData);
}
