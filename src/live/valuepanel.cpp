/*
 * Draws the channel panels and the dark pane that holds them, and keeps each panel's look in step
 * with its check boxes. A derived panel makes its own axis box and hands it to BuildControls,
 * which must run before ShowChannel or any painting, since both use the controls it makes.
 * ShowChannel then sets checks, visibility and size for one channel, and paintEvent draws the
 * frame from that state. Clicks go the other way: the handlers read a check and pass it to the
 * pane, if there is one, under FlagIndex().
 */
#include "live/valuepanel.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/small_controls.h"
#include "platform/qt/controlid.h"
#include "platform/qt/qtcolors.h"

namespace {
constexpr orv::ARGB kWhite = 0xFFFFFFFFu;
constexpr orv::ARGB kGlowRed = 0xFFFF0000u;
constexpr QRect kGraphRect(4, 2, 15, 15);
constexpr QRect kNameRect(21, 1, 161, 16);
constexpr QRect kAxisRect(184, 2, 15, 15);
// The pane is black down to its palette's base, which a themed check box
// fills itself with: a box keeps the application's own face and mark, or
// an unchecked one would be black on black.
void KeepOrdinaryCheckBoxColours(QWidget* box) {
  const QPalette ordinary = QApplication::palette();
  QPalette pal = box->palette();
  // Setting a role without naming a colour group sets it for all groups, so a disabled or inactive
  // box looks like an active one.
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::Window, QPalette::WindowText,
                                   QPalette::Button, QPalette::ButtonText, QPalette::Light, QPalette::Dark})
    pal.setColor(role, ordinary.color(role));
  box->setPalette(pal);
}

}  // namespace

// ---------------------------------------------------------------------------
// CValuePanel

CValuePanel::CValuePanel(CValuePane* pane, QWidget* parent) : QWidget(parent), m_pane(pane) {}

// QRect::bottom() is the last row inside the rectangle: 1 + 16 - 1 = 16, so the + 1 gives the edge
// at 17 and the + 2 a margin, 19 pixels in all.
QSize CValuePanel::CollapsedSize() { return {kWidth, kNameRect.bottom() + 1 + 2}; }

void CValuePanel::BuildControls(CGDIPCheckbox* axis, const char* axisTip, const QRect& valueRect) {
  m_name = new CGDIPGlowLabel(this);
  m_name->SetControlId(IDC_NAME);
  m_name->setObjectName(QStringLiteral("Name"));
  m_name->setGeometry(kNameRect);
  m_name->SetTextAndStyle(QString(), 8, kWhite, true, orv::StringAlignmentNear, kGlowRed);

  m_graph = new CGDIPCheckbox(this);
  m_graph->SetControlId(IDC_GRAPH);
  m_graph->setObjectName(QStringLiteral("GraphBox"));
  m_graph->setGeometry(kGraphRect);
  m_graph->setToolTip(QString::fromLatin1(kGraphTip));

  m_axis = axis;
  m_axis->SetControlId(IDC_AXIS);
  m_axis->setObjectName(QStringLiteral("AxisBox"));
  m_axis->setGeometry(kAxisRect);
  m_axis->setToolTip(QString::fromLatin1(axisTip));

  for (QWidget* box : {static_cast<QWidget*>(m_graph), static_cast<QWidget*>(m_axis)}) KeepOrdinaryCheckBoxColours(box);

  m_value = new CGDIPDataMonitorValue(this);
  m_value->SetControlId(IDC_VALUE);
  m_value->setObjectName(QStringLiteral("Value"));
  m_value->setGeometry(valueRect);
  m_value->m_bBold = false;
  m_value->SetFont(9, kWhite, orv::StringAlignmentCenter);
  resize(FullSize());

  // FlagIndex() is asked at each click, so the flag goes to the slot or channel the panel stands
  // for then. Unchecking the graph box only hides the axis box; its check and flag stay for the
  // next time.
  connect(m_graph, &CGDIPCheckbox::command, this, [this] {
    const bool checked = m_graph->GetCheck() != 0;
    m_axis->setVisible(checked);
    if (m_pane) m_pane->SetGraphFlag(FlagIndex(), checked);
  });
  connect(m_axis, &CGDIPCheckbox::command, this, [this] {
    if (m_pane) m_pane->SetAxisFlag(FlagIndex(), m_axis->GetCheck() != 0);
  });
}

bool CValuePanel::ShowChannel(int channel, const QString& name, bool available, bool graph, bool axis) {
  m_channel = channel;
  m_available = available;
  m_collapsed = !available;
  m_name->m_bGlowOn = available;
  m_name->SetText(name);
  m_graph->SetCheck(graph);
  m_graph->setVisible(available);
  m_axis->SetCheck(axis);
  // The check is set even while the box is hidden: with `graph` false and `axis` true the box
  // stays out of sight but comes back checked when the user graphs the channel.
  m_axis->setVisible(available && graph);
  m_value->setVisible(available);
  resize(available ? FullSize() : CollapsedSize());
  // A resize to the same size paints nothing, yet the border may have changed with the new channel
  // or its graph check.
  update();
  return available;
}

void CValuePanel::paintEvent(QPaintEvent*) {
  // ShowChannel sets the graph check for unavailable channels too, so the check alone must not
  // give the coloured border.
  const bool graphed = m_available && m_graph->GetCheck() != 0;
  const QSize size = m_collapsed ? CollapsedSize() : FullSize();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), palette().color(QPalette::Button));
  const double width = graphed ? 2.0 : 1.0;
  QPainterPath path;
  const double half = width / 2.0;
  // The pen runs along the middle of its line, so the path is inset by half the width to keep the
  // border inside the panel. At width 2 a full panel's path starts at (1, 1) and measures 201 by
  // 34.
  path.addRoundedRect(QRectF(half, half, size.width() - width, size.height() - width), 4.0, 4.0);
  p.fillPath(path, Qt::black);
  p.setPen(QPen(orv::FromArgb(graphed && m_pane ? m_pane->GetChannelColour(m_channel) : kBorderColour), width));
  p.drawPath(path);
}

// ---------------------------------------------------------------------------
// CValuePane

CValuePane::CValuePane(QWidget* parent, const char* name, const char* titleName, const char* labelName)
    : CView(parent) {
  setObjectName(QString::fromLatin1(name));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::Base, Qt::black);
  pal.setColor(QPalette::Text, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);

  // Made before the labels: Qt stacks later siblings on top, so the picture stays behind them.
  m_background = new CBGImage(this);
  orv::SetControlId(m_background, IDC_BACKGROUND, "Background");
  m_background->SetBitmap(kBackgroundBitmap);
  m_title = new CGDIPGlowLabel(this);
  m_title->SetControlId(IDC_TITLE);
  m_title->setObjectName(QString::fromLatin1(titleName));
  m_label = new CGDIPGlowLabel(this);
  m_label->SetControlId(IDC_LABEL);
  m_label->setObjectName(QString::fromLatin1(labelName));
}

void CValuePane::StyleHeader() {
  // This empties both labels, so their texts must be set after this call.
  m_title->SetTextAndStyle(QString(), 10, kWhite, true, orv::StringAlignmentCenter, kGlowRed);
  m_label->SetTextAndStyle(QString(), 8, kWhite, false, orv::StringAlignmentNear, kGlowRed);
}

void CValuePane::RepaintPanels() {
  update();
  for (CValuePanel* panel : findChildren<CValuePanel*>(Qt::FindDirectChildrenOnly)) panel->update();
}
