/*
 * Fills the left pane with one panel per channel and keeps the panels in step with the document.
 * OnInitialUpdate makes them once, RebuildPanels loads names, flags and the start time, and
 * OnUpdate afterwards refreshes only the values at the cursor sample. SetGraphFlag and SetAxisFlag
 * work the other way: they write the document's settings, save them and tell the other views.
 */
#include "logviewer/slogvalues.h"

#include <algorithm>

#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/small_controls.h"
#include "logs/slogdoc.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/qt/qtcolors.h"

namespace {

// Dialog 312: the value label twice as wide as the strip chart's.
constexpr QRect kSLogValueRect(4, 18, 195, 16);
constexpr QRect kTitleRect(4, 3, 196, 21);
constexpr QRect kLabelRect(4, 26, 196, 18);
// The largest status index the value box's status table has.
constexpr int kMaxStatus = 50;

}  // namespace

CDlgSLogValue::CDlgSLogValue(CSLogValues* owner, QWidget* parent) : CValuePanel(owner, parent) {
  BuildControls(new CGDIPCheckbox(this), kAxisTip, kSLogValueRect);
}

bool CDlgSLogValue::SetChannel(const QString& name, bool available, int channel, bool graph, bool axis) {
  setObjectName(QStringLiteral("SLogPanel%1").arg(channel));
  return ShowChannel(channel, name, available, graph, axis);
}

void CDlgSLogValue::SetValue(int status, const QString& text) {
  // Keeps the index inside the status table: a logged 73 becomes 50 and -1 becomes 0.
  m_value->SetStatus(std::clamp(status, 0, kMaxStatus), text);
}

CSLogValues::CSLogValues(QWidget* parent) : CValuePane(parent, "SLogValues", "Title", "StartTime") {
  m_title->setGeometry(kTitleRect);
  m_label->setGeometry(kLabelRect);
}

CSLogValues::~CSLogValues() = default;

CSLogDoc* CSLogValues::GetDoc() const { return dynamic_cast<CSLogDoc*>(GetDocument()); }

void CSLogValues::OnInitialUpdate() {
  // A repeated initial update reuses the panels and only reloads what they show.
  if (!m_panelsCreated) {
    for (int k = 0; k < kPanelCount; ++k) {
      auto* panel = new CDlgSLogValue(this, this);
      panel->hide();
      m_panels[static_cast<std::size_t>(k)] = panel;
    }
    m_panelsCreated = true;
  }
  StyleHeader();
  RebuildPanels();
}

void CSLogValues::OnUpdate(CViewBase* sender, std::intptr_t, CObject*) {
  if (sender == this) return;
  RefreshValues();
}

std::uint32_t CSLogValues::GetChannelColour(int index) const {
  const CSLogDoc* doc = GetDoc();
  // Without a document the last palette entry stands in.
  return doc ? slog::ChannelColour(doc->Config(), index) : slog::kChannelColours.back();
}

void CSLogValues::SetGraphFlag(int index, bool value) {
  CSLogDoc* doc = GetDoc();
  // The index is a channel number, which also indexes the settings entries. Channel 0 holds the
  // sample times and has no flags to set.
  if (!doc || index < slog::kFirstValueChannel || index > slog::kLastValueChannel) return;
  doc->Config().entries[static_cast<std::size_t>(index)].graph = value;
  doc->SaveViewConfig();
  // This hint makes the chart redo its trace visibility and axes without copying the samples
  // again.
  doc->UpdateAllViews(this, kSLogHintFlags);
  RepaintPanels();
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
    // Settings count from channel 1 and panels from 0, so the entry of channel 3 goes to Panel(2).
    const slog::SLogChannelConfig& e = doc->Config().entries[static_cast<std::size_t>(k)];
    Panel(k - 1)->SetChannel(orv::FromAnsi(CSLogDoc::GetChannelLabel(k)), true, k, e.graph, e.axis);
    // A log just opened has no cursor yet: no value from the log before.
    if (doc->CursorSample() < 0) Panel(k - 1)->SetValue(0, QString());
  }
  m_title->SetText(QStringLiteral("System Log"));
  m_label->SetText(orv::FromAnsi(doc->FormatStartTime()));
  LayoutPanels();
}

void CSLogValues::LayoutPanels() {
  // A resize can arrive before OnInitialUpdate has made the panels.
  if (!m_panelsCreated) return;
  int y = kPanelTop;
  for (CDlgSLogValue* panel : m_panels) {
    panel->move(kPanelLeft, y);
    panel->show();
    y += panel->height() + kPanelGap;
  }
  // The background covers the whole pane or the whole panel stack, whichever is taller: with a
  // pane 520 high and a stack ending at 700 it is 700 high.
  m_background->setGeometry(QRect(QPoint(0, 0), QSize(width(), std::max(height(), y))));
  m_background->lower();
  update();
}

void CSLogValues::RefreshValues() {
  const CSLogDoc* doc = GetDoc();
  if (!m_panelsCreated || !doc) return;
  const int p = doc->CursorSample();
  // With no cursor the panels keep what they show; RebuildPanels is what blanks them for a new
  // log.
  if (p < 0) return;
  for (int k = 1; k <= kPanelCount; ++k)
    Panel(k - 1)->SetValue(doc->Status(k, p), orv::FromAnsi(CSLogDoc::FormatValue(k, doc->Value(k, p))));
}

void CSLogValues::resizeEvent(QResizeEvent* event) {
  CView::resizeEvent(event);
  LayoutPanels();
}
