/*
 * Shows the values of channels 1 to 11 at the chart's cursor and lets the user switch each trace
 * and axis. A panel's check box calls the owning view, which writes the flag into the document's
 * settings, saves them and then notifies the other views. Cursor moves arrive the other way, as
 * document updates that refill the value boxes. The panels are made once, at the first initial
 * update, and rebuilding, layout and refreshing do nothing before that.
 */
#include "logs/ui/slogvalues.h"

#include <algorithm>

#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/small_controls.h"
#include "live/valuepanel.h"
#include "logs/slogdoc.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/qt/qtcolors.h"

namespace {

constexpr orv::ARGB kWhite = 0xFFFFFFFFu;
constexpr orv::ARGB kGlowRed = 0xFFFF0000u;
// Dialog 312: the value label twice as wide as the strip chart's.
constexpr QRect kValueRect(4, 18, 195, 16);
constexpr QRect kTitleRect(4, 3, 196, 21);
constexpr QRect kLabelRect(4, 26, 196, 18);
// The largest status index the value box's status table has.
constexpr int kMaxStatus = 50;

}  // namespace

CDlgSLogValue::CDlgSLogValue(CSLogValues* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
  m_axis = new CGDIPCheckbox(this);
  const valuepanel::Controls c = valuepanel::Build(this, m_axis, kAxisTip, kValueRect);
  m_name = c.name;
  m_graph = c.graph;
  m_value = c.value;
  m_fullSize = valuepanel::FullSize();
  m_collapsedSize = valuepanel::CollapsedSize();
  connect(m_graph, &CGDIPCheckbox::command, this, [this] {
    const bool checked = m_graph->GetCheck() != 0;
    // Hiding the axis box leaves its check mark alone, so the earlier axis choice is back when the
    // graph is switched on again.
    m_axis->setVisible(checked);
    if (m_owner) m_owner->SetGraphFlag(m_channel, checked);
  });
  connect(m_axis, &CGDIPCheckbox::command, this, [this] {
    if (m_owner) m_owner->SetAxisFlag(m_channel, m_axis->GetCheck() != 0);
  });
}

bool CDlgSLogValue::SetChannel(const QString& name, bool available, int channel, bool graph, bool axis) {
  m_available = available;
  m_channel = channel;
  setObjectName(QStringLiteral("SLogPanel%1").arg(channel));
  m_collapsed = !available;
  // The new size can differ with availability, and the owner stacks panels by their heights, so a
  // layout has to follow this call.
  resize(valuepanel::Show({m_name, m_graph, m_axis, m_value}, name, available, graph, axis));
  update();
  return available;
}

void CDlgSLogValue::SetValue(int status, const QString& text) {
  // A status of 70 is shown as 50 and one of -3 as 0, which keeps the index inside the status
  // table.
  m_value->SetStatus(std::clamp(status, 0, kMaxStatus), text);
}

void CDlgSLogValue::paintEvent(QPaintEvent*) {
  const bool graphed = m_available && m_graph->GetCheck() != 0;
  valuepanel::Paint(this, m_collapsed ? m_collapsedSize : m_fullSize, graphed,
                    graphed && m_owner ? m_owner->GetChannelColour(m_channel) : valuepanel::kBorderColour);
}

CSLogValues::CSLogValues(QWidget* parent) : CView(parent) {
  setObjectName(QStringLiteral("SLogValues"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::Base, Qt::black);
  pal.setColor(QPalette::Text, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);
  m_background = new CBGImage(this);
  orv::SetControlId(m_background, IDC_BACKGROUND, "Background");
  m_background->SetBitmap(kBackgroundBitmap);
  m_title = new CGDIPGlowLabel(this);
  m_title->SetControlId(IDC_TITLE);
  m_title->setObjectName(QStringLiteral("Title"));
  m_title->setGeometry(kTitleRect);
  m_label = new CGDIPGlowLabel(this);
  m_label->SetControlId(IDC_LABEL);
  m_label->setObjectName(QStringLiteral("StartTime"));
  m_label->setGeometry(kLabelRect);
}

CSLogValues::~CSLogValues() = default;

CSLogDoc* CSLogValues::GetDoc() const { return dynamic_cast<CSLogDoc*>(GetDocument()); }

void CSLogValues::OnInitialUpdate() {
  // A second initial update reuses the panels; Qt deletes them with this view, their parent.
  if (!m_panelsCreated) {
    for (int k = 0; k < kPanelCount; ++k) {
      auto* panel = new CDlgSLogValue(this, this);
      panel->hide();
      m_panels[static_cast<std::size_t>(k)] = panel;
    }
    m_panelsCreated = true;
  }
  m_title->SetTextAndStyle(QString(), 10, kWhite, true, orv::StringAlignmentCenter, kGlowRed);
  m_label->SetTextAndStyle(QString(), 8, kWhite, false, orv::StringAlignmentNear, kGlowRed);
  RebuildPanels();
}

void CSLogValues::OnUpdate(CViewBase* sender, std::intptr_t, CObject*) {
  // A flag change made here names this view as the sender, and it alters no values, so there is
  // nothing to refresh.
  if (sender == this) return;
  RefreshValues();
}

std::uint32_t CSLogValues::GetChannelColour(int index) const {
  const CSLogDoc* doc = GetDoc();
  return doc ? slog::ChannelColour(doc->Config(), index) : slog::kChannelColours.back();
}

void CSLogValues::SetGraphFlag(int index, bool value) {
  CSLogDoc* doc = GetDoc();
  if (!doc || index < slog::kFirstValueChannel || index > slog::kLastValueChannel) return;
  // The flag goes into the settings first, because both the save and the other views read it from
  // there.
  doc->Config().entries[static_cast<std::size_t>(index)].graph = value;
  doc->SaveViewConfig();
  doc->UpdateAllViews(this, kSLogHintFlags);
  // The update above skips this view, yet the flag decides whether a panel is framed in its trace
  // colour, so the panels are repainted here. An axis flag does not affect that frame.
  update();
  for (CDlgSLogValue* panel : m_panels)
    if (panel) panel->update();
}

void CSLogValues::SetAxisFlag(int index, bool value) {
  CSLogDoc* doc = GetDoc();
  if (!doc || index < slog::kFirstValueChannel || index > slog::kLastValueChannel) return;
  doc->Config().entries[static_cast<std::size_t>(index)].axis = value;
  doc->SaveViewConfig();
  doc->UpdateAllViews(this, kSLogHintFlags);
}

void CSLogValues::RebuildPanels() {
  CSLogDoc* doc = GetDoc();
  if (!m_panelsCreated || !doc) return;
  for (int k = 1; k <= kPanelCount; ++k) {
    const slog::SLogChannelConfig& e = doc->Config().entries[static_cast<std::size_t>(k)];
    // Channels count from 1 and panels from 0: channel 7 uses settings entry 7 and panel 6.
    Panel(k - 1)->SetChannel(orv::FromAnsi(CSLogDoc::GetChannelLabel(k)), true, k, e.graph, e.axis);
  }
  m_title->SetText(QStringLiteral("System Log"));
  m_label->SetText(orv::FromAnsi(doc->FormatStartTime()));
  LayoutPanels();
}

void CSLogValues::LayoutPanels() {
  if (!m_panelsCreated) return;
  int y = kPanelTop;
  for (CDlgSLogValue* panel : m_panels) {
    panel->move(kPanelLeft, y);
    panel->show();
    // With a panel 40 pixels high at the top position 50, the next one starts at 50 + 40 + 3 = 93.
    y += panel->height() + kPanelGap;
  }
  // The picture covers the taller of the view and the panel stack, and is lowered so that it stays
  // behind the panels.
  m_background->setGeometry(QRect(QPoint(0, 0), QSize(width(), std::max(height(), y))));
  m_background->lower();
  update();
}

void CSLogValues::RefreshValues() {
  const CSLogDoc* doc = GetDoc();
  if (!m_panelsCreated || !doc) return;
  const int p = doc->CursorSample();
  // Without a cursor (-1) the boxes keep the values they last showed.
  if (p < 0) return;
  for (int k = 1; k <= kPanelCount; ++k)
    Panel(k - 1)->SetValue(doc->Status(k, p), orv::FromAnsi(CSLogDoc::FormatValue(k, doc->Value(k, p))));
}

void CSLogValues::resizeEvent(QResizeEvent* event) {
  CView::resizeEvent(event);
  LayoutPanels();
}
