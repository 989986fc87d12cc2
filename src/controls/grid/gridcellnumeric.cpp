/*
 * SetValue turns one number into the stored text and the shown text, and DrawDecoration later
 * reads the marker kept with them.
 */
#include "controls/grid/gridcellnumeric.h"

#include <QPainter>

#include "controls/grid/model/gridtext.h"

namespace {
CGridCellBase* MakeNumeric() { return new CGridCellNumeric; }
}  // namespace

const GridCellClass& CGridCellNumeric::Class() {
  static const GridCellClass c{"CGridCellNumeric", &MakeNumeric};
  return c;
}

float CGridCellNumeric::SetValue(float value, bool marker) {
  m_value = value;
  m_marker = marker;
  m_shownText = NumericCellShownText(value);
  SetText(NumericCellText(value));
  return value;
}

void CGridCellNumeric::DrawDecoration(QPainter* painter, QPoint textTopLeft) {
  if (!m_marker) return;
  const QColor green(0, 255, 0);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(QPen(green, 1));
  painter->setBrush(green);
  // The 4 by 4 box starts two pixels left of and above the text corner, so the dot is centred on
  // it.
  painter->drawEllipse(QRect(textTopLeft.x() - 2, textTopLeft.y() - 2, 4, 4));
  painter->restore();
}
