#include "live/valuepanel.h"

#include <QPainter>
#include <QPainterPath>

#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "platform/qt/qtcolors.h"

namespace valuepanel {

namespace {
constexpr orv::ARGB kWhite = 0xFFFFFFFFu;
constexpr orv::ARGB kGlowRed = 0xFFFF0000u;
constexpr QRect kGraphRect(4, 2, 15, 15);
constexpr QRect kNameRect(21, 1, 161, 16);
constexpr QRect kAxisRect(184, 2, 15, 15);
}  // namespace

Controls Build(QWidget* panel, CGDIPCheckbox* axis, const char* axisTip, const QRect& valueRect) {
  Controls c;
  c.name = new CGDIPGlowLabel(panel);
  c.name->SetControlId(IDC_NAME);
  c.name->setObjectName(QStringLiteral("Name"));
  c.name->setGeometry(kNameRect);
  c.name->SetTextAndStyle(QString(), 8, kWhite, true, orv::StringAlignmentNear, kGlowRed);

  c.graph = new CGDIPCheckbox(panel);
  c.graph->SetControlId(IDC_GRAPH);
  c.graph->setObjectName(QStringLiteral("GraphBox"));
  c.graph->setGeometry(kGraphRect);
  c.graph->setToolTip(QString::fromLatin1(kGraphTip));

  c.axis = axis;
  c.axis->SetControlId(IDC_AXIS);
  c.axis->setObjectName(QStringLiteral("AxisBox"));
  c.axis->setGeometry(kAxisRect);
  c.axis->setToolTip(QString::fromLatin1(axisTip));

  c.value = new CGDIPDataMonitorValue(panel);
  c.value->SetControlId(IDC_VALUE);
  c.value->setObjectName(QStringLiteral("Value"));
  c.value->setGeometry(valueRect);
  c.value->m_bBold = false;
  c.value->SetFont(9, kWhite, orv::StringAlignmentCenter);
  panel->resize(FullSize());
  return c;
}

QSize FullSize() { return {kWidth, kHeight}; }
QSize CollapsedSize() { return {kWidth, kNameRect.bottom() + 1 + 2}; }

QSize Show(const Controls& c, const QString& name, bool available, bool graph, bool axis) {
  c.name->m_bGlowOn = available;
  c.name->SetText(name);
  c.graph->SetCheck(graph);
  c.graph->setVisible(available);
  c.axis->SetCheck(axis);
  c.axis->setVisible(available && graph);
  c.value->setVisible(available);
  return available ? FullSize() : CollapsedSize();
}

void Paint(QWidget* panel, QSize size, bool graphed, std::uint32_t colour) {
  QPainter p(panel);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(panel->rect(), panel->palette().color(QPalette::Button));
  const double width = graphed ? 2.0 : 1.0;
  QPainterPath path;
  const double half = width / 2.0;
  path.addRoundedRect(QRectF(half, half, size.width() - width, size.height() - width), 4.0, 4.0);
  p.fillPath(path, Qt::black);
  p.setPen(QPen(orv::FromArgb(graphed ? colour : kBorderColour), width));
  p.drawPath(path);
}

}  // namespace valuepanel
