/*
 * Fills and lays out the value pane of the strip chart and turns the user's clicks into changes of
 * the document. Document data flows in through RebuildPanels, which assigns channels to the slot
 * panels, and RefreshValues, which only renews their texts. Edits flow out the same way each time:
 * store in the document, save where the setting belongs to a slot, then send the views a hint that
 * says how much to redo. LayoutPanels, PlaceHeader and UpdateScrollRange work as one group and
 * share the scroll bar's state. The panels must have been made by OnInitialUpdate before the
 * rebuild, layout and refresh methods do anything.
 */
#include "live/stripchartvalues.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "shared/settings/prefs.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/small_controls.h"
#include "live/core/stripchartdoc.h"
#include "live/dlgdatalogsetup.h"
#include "live/stripchartaxismenu.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/qt/qtcolors.h"
#include "platform/core/safe_name.h"

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

// The header of form 331.
constexpr QRect kPrevRect(4, 5, 17, 17);
constexpr QRect kTitleRect(23, 3, 138, 21);
constexpr QRect kNextRect(163, 5, 17, 17);
constexpr QRect kEditRect(184, 4, 32, 19);
constexpr QRect kLabelRect(23, 24, 138, 2);
constexpr QRect kPauseRect(4, 27, 60, 20);
constexpr QRect kPointsRect(68, 27, 148, 20);
constexpr int kScrollBarWidth = 12;

constexpr const char* kPointTexts[] = {"Graph 20 Points",  "Graph 50 Points",  "Graph 100 Points",
                                       "Graph 200 Points", "Graph 500 Points", "Graph 1000 Points"};

}  // namespace

// ---------------------------------------------------------------------------
// CGDIPCheckboxAxisStripChart

CGDIPCheckboxAxisStripChart::CGDIPCheckboxAxisStripChart(CStripChartValue* panel, QWidget* parent)
    : CGDIPCheckbox(parent), m_panel(panel) {}

// The right press is accepted without reaching the base class, so it cannot start a check box
// click.
void CGDIPCheckboxAxisStripChart::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  CGDIPCheckbox::mousePressEvent(event);
}

void CGDIPCheckboxAxisStripChart::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && m_panel) {
    // The menu runs its own event loop, during which this box may be deleted. The guarded pointer
    // tells whether the base class may still be called.
    QPointer<CGDIPCheckboxAxisStripChart> self(this);
    m_panel->OpenAxisMenu(event->globalPosition().toPoint());
    if (!self) return;
  }
  CGDIPCheckbox::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------
// CStripChartValue

CStripChartValue::CStripChartValue(CStripChartValues* owner, int slot, QWidget* parent)
    : CValuePanel(owner, parent), m_slot(slot) {
  setObjectName(QStringLiteral("ValuePanel%1").arg(slot));
  BuildControls(new CGDIPCheckboxAxisStripChart(this, this), kAxisTip);
}

// A channel that is not available still counts as shown, so its panel keeps a place in the layout;
// ClearShown is what takes a panel out.
bool CStripChartValue::SetChannel(const QString& name, bool available, ChannelId channel, const ViewSlot& slot) {
  m_shown = true;
  return ShowChannel(channel, name, available, slot.graph, slot.axis);
}

void CStripChartValue::SetValue(int status, const QString& text) { m_value->SetStatus(status, text); }

// Made only by CStripChartValues, which it is given as its pane.
CStripChartValues* CStripChartValue::Owner() const { return static_cast<CStripChartValues*>(m_pane); }

// Works on the axis record inside the document's settings, so a change is live at once and what
// remains is saving and notifying. Nothing opens without a document or when the channel has no
// axis record.
void CStripChartValue::OpenAxisMenu(const QPoint& globalPos) {
  CStripChartDoc* doc = m_pane ? Owner()->GetDocument() : nullptr;
  ChannelAxis* axis = doc ? doc->Settings().AxisOf(m_channel) : nullptr;
  if (!axis) return;
  // Both the menu and the bound prompt can outlast this panel or its pane, so both pointers are
  // tested after each of them before any member is used.
  QPointer<CStripChartValue> self(this);
  QPointer<CStripChartValues> owner(Owner());
  const int command =
      stripchartaxis::TrackAxisMenu(this, *axis, doc->Slot(m_slot).panel, globalPos, owner->PopupChooser());
  if (!self || !owner) return;
  bool changed = false;
  if (command == stripchartaxis::ID_AXIS_AUTOSCALE) {
    axis->autoscale = !axis->autoscale;
    changed = true;
  } else if (command == stripchartaxis::ID_AXIS_MINIMUM || command == stripchartaxis::ID_AXIS_MAXIMUM) {
    changed = stripchartaxis::AskAxisBound(this, owner->ValuePrompt(), *axis,
                                           command == stripchartaxis::ID_AXIS_MINIMUM);
    if (!self || !owner) return;
  } else if (const int panel = stripchartaxis::PanelOfCommand(command); panel >= 0) {
    // SetPanel saves and notifies by itself, so the shared ending below is skipped.
    owner->SetPanel(m_slot, panel);
    return;
  }
  // Saved and told to the chart with the axis box as it stands.
  if (changed) owner->SetAxisFlag(m_slot, m_axis->GetCheck() != 0);
}

// ---------------------------------------------------------------------------
// CStripChartValues

CStripChartValues::CStripChartValues(QWidget* parent)
    : CValuePane(parent, "StripChartValues", "ViewTitle", "Label") {
  m_prev = new CButtonViewShift(this, true);
  orv::SetControlId(m_prev, IDC_PREV_VIEW, "PrevView");
  m_next = new CButtonViewShift(this, false);
  orv::SetControlId(m_next, IDC_NEXT_VIEW, "NextView");
  m_edit = new CGDIPButton(this, QStringLiteral("Ed"));
  m_edit->SetControlId(IDC_EDIT_VIEWS);
  m_edit->setObjectName(QStringLiteral("EditViews"));
  m_pause = new CGDIPButton(this, QStringLiteral("Pause"));
  m_pause->SetControlId(IDC_PAUSE);
  m_pause->setObjectName(QStringLiteral("Pause"));
  m_points = new QComboBox(this);
  orv::SetControlId(m_points, IDC_POINTS, "Points");
  for (const char* text : kPointTexts) m_points->addItem(QString::fromLatin1(text));
  m_scroll = new QScrollBar(Qt::Vertical, this);
  m_scroll->setObjectName(QStringLiteral("Scroll"));
  // A dark groove with a light handle: on the black pane it reads as a
  // scroll bar, not as part of the splitter beside it.
  m_scroll->setStyleSheet(QStringLiteral(
      "QScrollBar:vertical { background: #303030; width: %1px; margin: 0; }"
      "QScrollBar::handle:vertical { background: #a0a0a0; min-height: 24px; border-radius: 3px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
                              .arg(kScrollBarWidth));
  m_scroll->hide();

  connect(m_prev, &CButtonViewShift::command, this, [this] { OnPrevView(); });
  connect(m_next, &CButtonViewShift::command, this, [this] { OnNextView(); });
  connect(m_edit, &CGDIPButton::command, this, [this] { OnEditViews(); });
  connect(m_pause, &CGDIPButton::command, this, [this] { OnPause(); });
  connect(m_points, &QComboBox::activated, this, [this](int item) { OnPointsChanged(item); });
  // Scrolling moves the child widgets themselves: a new bar value lays out the panels and the
  // header again at the new offset.
  connect(m_scroll, &QScrollBar::valueChanged, this, [this] { LayoutPanels(); });
  PlaceHeader();
}

CStripChartValues::~CStripChartValues() = default;

CStripChartDoc* CStripChartValues::GetDocument() const { return dynamic_cast<CStripChartDoc*>(CView::GetDocument()); }

// Inverse of PointsOfItem for the six offered counts. Any other count falls back to item 2: 300
// selects item 2, which PointsOfItem reads as 100. Both switches must keep the order of
// kPointTexts.
int CStripChartValues::PointItemOf(int points) {
  switch (points) {
    case 20: return 0;
    case 50: return 1;
    case 200: return 3;
    case 500: return 4;
    case 1000: return 5;
    default: return 2;
  }
}

int CStripChartValues::PointsOfItem(int item) {
  switch (item) {
    case 0: return 20;
    case 1: return 50;
    case 3: return 200;
    case 4: return 500;
    case 5: return 1000;
    default: return 100;
  }
}

void CStripChartValues::OnInitialUpdate() {
  m_prev->m_bLeft = true;
  m_next->m_bLeft = false;
  // The panels are made once and reused, so a repeated initial update only refreshes their
  // content. They start hidden until LayoutPanels places those that hold a channel.
  if (!m_panelsCreated) {
    for (int s = 0; s < kSlotCount; ++s) {
      auto* panel = new CStripChartValue(this, s, this);
      panel->hide();
      m_panels[static_cast<std::size_t>(s)] = panel;
    }
    m_panelsCreated = true;
    // Panels made after the scroll bar would stack above it, so it is raised again.
    m_scroll->raise();
  }
  StyleHeader();
  const CStripChartDoc* doc = GetDocument();
  const bool paused = doc && doc->IsPaused();
  m_edit->setEnabled(!paused);
  m_pause->setText(paused ? QStringLiteral("Play") : QStringLiteral("Pause"));
  // The combo is connected through activated, which Qt emits for user choices only, so setting the
  // index here does not write the count back to the document.
  m_points->setCurrentIndex(PointItemOf(doc ? doc->Points() : CStripChartDoc::kDefaultPoints));
  RebuildPanels();
}

// A views hint can change which channel sits in which slot and needs a full rebuild; a sample hint
// changes only the texts. Other hints concern the chart and are ignored.
void CStripChartValues::OnUpdate(CViewBase*, std::intptr_t hint, CObject*) {
  if (hint == kStripHintViews)
    RebuildPanels();
  else if (hint == kStripHintSample)
    RefreshValues();
}

// Slots are searched in ascending order, so a channel held by slots 2 and 5 gets the colour of
// slot 2.
std::uint32_t CStripChartValues::GetChannelColour(ChannelId id) const {
  const CStripChartDoc* doc = GetDocument();
  if (!doc || id == channel_id::kNone) return kBlack;
  for (int s = 0; s < kSlotCount; ++s)
    if (doc->SlotChannel(s) == id) return kPanelColours[static_cast<std::size_t>(s)];
  return kBlack;
}

// An invalid slot or a missing document changes nothing. The flag is stored before the save and
// the hint, since both work from the document's state.
void CStripChartValues::SetGraphFlag(int slot, bool value) {
  CStripChartDoc* doc = GetDocument();
  if (!doc || slot < 0 || slot >= kSlotCount) return;
  doc->Slot(slot).graph = value;
  doc->SaveConfig();
  doc->UpdateAllViews(this, kStripHintChartSettings);
  // The panel's border follows the flag.
  RepaintPanels();
}

void CStripChartValues::SetAxisFlag(int slot, bool value) {
  CStripChartDoc* doc = GetDocument();
  if (!doc || slot < 0 || slot >= kSlotCount) return;
  doc->Slot(slot).axis = value;
  doc->SaveConfig();
  doc->UpdateAllViews(this, kStripHintChartSettings);
}

// The panel index is clamped into the valid range before it is stored. A views hint is sent
// instead of the settings hint because a move between panels changes the order of the chart's
// subsets, and the chart must then start with empty data.
void CStripChartValues::SetPanel(int slot, int panel) {
  CStripChartDoc* doc = GetDocument();
  if (!doc || slot < 0 || slot >= kSlotCount) return;
  doc->Slot(slot).panel = std::clamp(panel, 0, CStripChartDoc::kPanelCount - 1);
  doc->SaveConfig();
  doc->UpdateAllViews(this, kStripHintViews);
}

void CStripChartValues::OnPrevView() { StepView(-1); }

void CStripChartValues::OnNextView() { StepView(+1); }

// The document picks the new view first; the title, the panels and the chart then all read it from
// there.
void CStripChartValues::StepView(int step) {
  CStripChartDoc* doc = GetDocument();
  if (!doc) return;
  doc->NextView(step);
  RebuildPanels();
  doc->UpdateAllViews(this, kStripHintViews);
}

// "Ed" is disabled while paused, and the button text names the action the next click will take.
// OnInitialUpdate sets the same two states, so the two places must agree.
void CStripChartValues::OnPause() {
  CStripChartDoc* doc = GetDocument();
  if (!doc) return;
  doc->SetPaused(!doc->IsPaused());
  m_edit->setEnabled(!doc->IsPaused());
  m_pause->setText(doc->IsPaused() ? QStringLiteral("Play") : QStringLiteral("Pause"));
}

void CStripChartValues::OnPointsChanged(int item) {
  CStripChartDoc* doc = GetDocument();
  if (!doc) return;
  doc->SetPoints(PointsOfItem(item));
  doc->UpdateAllViews(this, kStripHintPoints);
}

void CStripChartValues::OnEditViews() {
  CStripChartDoc* doc = GetDocument();
  if (!doc) return;
  // The dialog is modal and the pane may be gone when it returns. In that case, or after anything
  // but OK, the document's record is not replaced.
  QPointer<CStripChartValues> self(this);
  CDlgDataLogSetup dlg(this);
  dlg.SetPreferences(&doc->Preferences());
  dlg.SetPromptService(&doc->PromptService());
  dlg.SetStripChartConfig(doc, doc->Preferences().GetLastStripChartConfig(), doc->Settings());
  if (dlg.DoModal() != orv::IDOK || !self) return;
  // Views, axes and math channels: the whole record.
  doc->Settings() = dlg.Config();
  RebuildPanels();
  doc->UpdateAllViews(this, kStripHintViews);
}

// Sets only the shown state and content of the panels; the closing LayoutPanels hides or places
// them, so it must come after the loop.
void CStripChartValues::RebuildPanels() {
  CStripChartDoc* doc = GetDocument();
  if (!m_panelsCreated || !doc) return;
  for (int s = 0; s < kSlotCount; ++s) {
    CStripChartValue* panel = Panel(s);
    // An id outside 1-269 reads as an empty slot.
    const ChannelId c = doc->SlotChannel(s);
    if (c != channel_id::kNone)
      panel->SetChannel(orv::FromAnsi(orv::SafeName(doc->GetChannelName(c))), doc->IsChannelAvailable(c), c,
                        doc->Slot(s));
    else
      panel->ClearShown();
  }
  const int view = doc->CurrentView();
  m_title->SetText(orv::FromAnsi(doc->Settings().views[static_cast<std::size_t>(view)].name));
  LayoutPanels();
}

// Stacks the shown panels from top to bottom without holes: a hidden slot takes no space, and the
// next shown panel moves up. It then places the header and updates the scroll range from the new
// total height.
void CStripChartValues::LayoutPanels() {
  if (!m_panelsCreated) return;
  // isHidden tells whether the bar itself was hidden, whereas isVisible would also be false while
  // the whole window is hidden and would lose the offset.
  const int scroll = !m_scroll->isHidden() ? m_scroll->value() : 0;
  int y = kPanelTop - scroll;
  int height = 0;
  int width = 0;
  for (CStripChartValue* panel : m_panels) {
    if (!panel->IsShown()) {
      panel->hide();
      continue;
    }
    panel->move(kPanelLeft, y);
    panel->show();
    // Lowering puts the panels beneath the header controls and the scroll bar; the background is
    // lowered after them and so ends up at the very bottom.
    panel->lower();
    y += panel->height() + kPanelGap;
    height += panel->height() + kPanelGap;
    width = panel->width();
  }
  m_background->lower();
  // The height is measured without the scroll offset, so the range computed from it does not
  // depend on the current position. With no panel shown the width is 0.
  m_scrollSize = QSize(width, kPanelTop + kPanelGap + height);
  PlaceHeader();
  UpdateScrollRange();
  update();
}

// While paused the panels keep their last texts, matching the chart, which takes no samples then.
void CStripChartValues::RefreshValues() {
  const CStripChartDoc* doc = GetDocument();
  if (!m_panelsCreated || !doc || doc->IsPaused()) return;
  for (int s = 0; s < kSlotCount; ++s) {
    const ChannelId c = doc->SlotChannel(s);
    // Cautions and warnings are not shown here: status 0.
    if (c != channel_id::kNone) Panel(s)->SetValue(0, orv::FromAnsi(doc->FormatChannelValue(c)));
  }
}

// Header controls scroll along with the panels, so all of them are shifted by the same offset.
void CStripChartValues::PlaceHeader() {
  const bool scrolling = !m_scroll->isHidden();
  const int scroll = scrolling ? m_scroll->value() : 0;
  const QPoint offset(0, -scroll);
  // "Ed" and the point count end left of the scroll bar while it shows.
  const int right = std::min(kEditRect.right(), width() - (scrolling ? kScrollBarWidth : 0) - 3);
  QRect edit = kEditRect, points = kPointsRect;
  // The lower limits keep a usable width when the pane gets very narrow.
  edit.setRight(std::max(right, edit.left() + 17));
  points.setRight(std::max(right, points.left() + 40));
  m_prev->setGeometry(kPrevRect.translated(offset));
  m_title->setGeometry(kTitleRect.translated(offset));
  m_next->setGeometry(kNextRect.translated(offset));
  m_edit->setGeometry(edit.translated(offset));
  m_label->setGeometry(kLabelRect.translated(offset));
  m_pause->setGeometry(kPauseRect.translated(offset));
  m_points->setGeometry(points.translated(offset));
  // The background starts above the pane by the scroll offset and is taller by the same amount, so
  // it still reaches the bottom edge when scrolled.
  m_background->setGeometry(QRect(QPoint(0, -scroll), QSize(width(), std::max(height(), m_scrollSize.height()) + scroll)));
}

void CStripChartValues::UpdateScrollRange() {
  const int overflow = std::max(0, m_scrollSize.height() - height());
  const bool needed = overflow > 0;
  // setRange may clamp the value and emit valueChanged, which would call LayoutPanels again from
  // inside its own run.
  m_scroll->blockSignals(true);
  m_scroll->setRange(0, overflow);
  m_scroll->setPageStep(std::max(1, height()));
  m_scroll->setSingleStep(20);
  m_scroll->blockSignals(false);
  m_scroll->setGeometry(width() - kScrollBarWidth, 0, kScrollBarWidth, height());
  // True just when the bar's state has to change. The offset and the header's right edge depend on
  // that state, so the layout runs again; the nested pass finds the state correct and the
  // recursion ends there.
  if (needed == m_scroll->isHidden()) {
    m_scroll->setVisible(needed);
    if (!needed) m_scroll->setValue(0);
    LayoutPanels();
  }
}

void CStripChartValues::resizeEvent(QResizeEvent* event) {
  CView::resizeEvent(event);
  LayoutPanels();
  // LayoutPanels returns early until the panels exist, so the header is placed here as well.
  PlaceHeader();
}

void CStripChartValues::wheelEvent(QWheelEvent* event) {
  if (m_scroll->isHidden()) {
    CView::wheelEvent(event);
    return;
  }
  // A usual wheel notch is 120 units and thus moves 60 pixels; turning the wheel away from the
  // user scrolls up. setValue limits the result to the range.
  m_scroll->setValue(m_scroll->value() - event->angleDelta().y() / 2);
  event->accept();
}
