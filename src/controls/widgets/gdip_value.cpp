/*
 * Turns a status code and a value text into what a live-data box shows, and paints the colour
 * legend as a row of bars. SetStatus takes light and text choice from the code's table row and
 * asks for as little drawing as the change needs; DisplayText then picks status text or value. A
 * click flips that choice through SwitchText until the next SetStatus sets it again from the row.
 */
#include "controls/widgets/gdip_value.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "platform/qt/qtcolors.h"

// ---------------------------------------------------------------------------
// CGDIPDataMonitorValue

CGDIPDataMonitorValue::CGDIPDataMonitorValue(QWidget* parent) : CGDIPLightText(parent) {}

namespace {
// The row of a status code; codes outside the table read as status 0.
const orv::DataMonitorStatusRow& RowOf(int statusIndex) {
  const orv::DataMonitorStatusRow* row = orv::FindStatusRow(statusIndex);
  return row ? *row : orv::DataMonitorStatusTable[0];
}
}  // namespace

const orv::DataMonitorStatusRow& CGDIPDataMonitorValue::Row() const { return RowOf(m_nStatusIndex); }

void CGDIPDataMonitorValue::SetStatus(int statusIndex, const QString& valueText) {
  const int index = orv::IsValidStatusCode(statusIndex) ? statusIndex : 0;
  const orv::DataMonitorStatusRow& row = RowOf(index);
  const bool showStatusText = row.textFlag != 0;
  // Must be read before the fields below change, as it is compared with the new text.
  const QString shown = DisplayText();
  const bool sameLight = m_nColorIndex == row.colorIndex;
  m_strValue = valueText;
  m_nStatusIndex = index;
  m_nColorIndex = row.colorIndex;
  m_bShowStatusText = showStatusText;
  // The live values arrive with every frame: what is already shown is not
  // drawn again, and a new text alone is drawn over the kept fill and light.
  if (!sameLight) {
    // The light is part of the kept background, so another colour makes that layer stale.
    ResetBuffers();
  } else if (HasCachedLayers() && DisplayText() == shown) {
    return;
  }
  update();
}

QString CGDIPDataMonitorValue::DisplayText() const {
  if (m_bShowStatusText) {
    const std::string_view s = orv::StatusRowText(Row());
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
  }
  return m_strValue;
}

QSize CGDIPDataMonitorValue::sizeHint() const {
  const QFontMetrics fm(CurrentFont());
  // Wide enough for a sample of seven characters plus 24 px, and at least 17 px high with small
  // fonts.
  return QSize(fm.horizontalAdvance(QStringLiteral("0000.00")) + 24, std::max(fm.height() + 2, 17));
}

bool CGDIPDataMonitorValue::SwitchText() {
  // An unlit box has nothing to switch, and a row with a text flag keeps its status text.
  if (m_nColorIndex == 0 || Row().textFlag != 0) return false;
  m_bShowStatusText = !m_bShowStatusText;
  return true;
}

// ---------------------------------------------------------------------------
// CGDIPColorLegend

CGDIPColorLegend::CGDIPColorLegend(QWidget* parent) : CGDIPBuffer(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

orv::ARGB CGDIPColorLegend::LegendColor(int i) { return orv::ColorRefToArgb(orv::ColourScaleEntry(i)); }

void CGDIPColorLegend::DrawBackground(QPainter& g) {
  g.setRenderHint(QPainter::Antialiasing);
  g.fillRect(rect(), Qt::black);
  // The width stays fractional so that the 101 bars fill the widget exactly: 505 px gives 5 px
  // each, 300 px about 2.97.
  const double w = width() / static_cast<double>(kColorCount);
  for (int i = 0; i < kColorCount; ++i)
    g.fillRect(QRectF(i * w, 0, w, height()), orv::FromArgb(LegendColor(i)));
}
