/*
 * Shapes a text into positioned lines once and replays them, or passes the text to drawText where
 * it does not reproduce it. LayOut records the font, resolution, direction, text, size and flags
 * it worked from, and IsFor compares a later request with that record. Draw uses the stored text
 * and flags unchecked, so a caller asks IsFor first and calls LayOut when it says no. Positions
 * are relative to the box, so a box that only moved keeps its layout.
 */
#include "controls/grid/gridcelltext.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace {

// The flags the layout below follows drawText for.
constexpr int kLaidOutFlags = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignAbsolute | Qt::AlignTop |
                              Qt::AlignBottom | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextWordWrap;

bool IsDecorated(const QFont& font) { return font.underline() || font.overline() || font.strikeOut(); }

}  // namespace

GridCellText::GridCellText() = default;

GridCellText::~GridCellText() = default;

bool GridCellText::IsFor(const QPainter& painter, const QString& text, QSize size, int flags) const {
  return m_laidOut && m_size == size && m_flags == flags && painter.layoutDirection() == m_direction &&
         painter.device() && painter.device()->logicalDpiY() == m_dpi && painter.font() == m_font && m_text == text;
}

void GridCellText::LayOut(const QPainter& painter, const QString& text, QSize size, int flags) {
  m_font = painter.font();
  m_dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
  m_direction = painter.layoutDirection();
  m_text = text;
  m_size = size;
  m_flags = flags;
  m_laidOut = true;
  m_layout.reset();
  m_lines.clear();
  m_byDrawText = (flags & ~kLaidOutFlags) || m_direction == Qt::RightToLeft ||
                 (m_direction == Qt::LayoutDirectionAuto && text.isRightToLeft()) || IsDecorated(m_font) ||
                 text.contains(QChar(0x9c)) || !painter.paintEngine() || !painter.paintEngine()->isExtended();
  if (m_byDrawText || text.isEmpty()) return;

  // What follows is drawText's own layout of a text in a box: line breaks
  // and tabs as spaces (line breaks as line separators where lines wrap),
  // lines stacked on whole pixels with the font's leading between them,
  // stopping at the first line that reaches the bottom of the box.
  const bool singleLine = flags & Qt::TextSingleLine;
  const bool wrap = flags & Qt::TextWordWrap;
  QString shaped = text;
  // In text that is not single line, "\r\n" becomes a space and one separator, so it still makes
  // one break.
  for (QChar& c : shaped) {
    if (c == u'\r' || (singleLine && c == u'\n') || c == u'\t')
      c = u' ';
    else if (c == u'\n')
      c = QChar::LineSeparator;
  }
  m_layout = std::make_unique<QTextLayout>(shaped, m_font);
  QTextOption option = m_layout->textOption();
  option.setTextDirection(m_direction);
  option.setAlignment(Qt::AlignLeft);
  m_layout->setTextOption(option);
  m_layout->setCacheEnabled(true);

  const qreal lineWidth = wrap ? std::max<qreal>(0, size.width()) : 0x01000000;
  const qreal leading = QFontMetricsF(m_font).leading();
  qreal height = -leading;
  qreal width = 0;
  m_layout->beginLayout();
  for (;;) {
    QTextLine line = m_layout->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(lineWidth);
    height += leading;
    height = qCeil(height);
    line.setPosition(QPointF(0., height));
    height += line.ascent() + line.descent();
    width = std::max(width, line.naturalTextWidth());
    if (height >= size.height()) break;
  }
  m_layout->endLayout();

  int align = flags;
  if (!(align & Qt::AlignHorizontal_Mask)) align |= Qt::AlignLeft;
  // A block taller than its box gets a negative offset: height 30 centred in 20 gives -5.
  m_top = 0;
  if (align & Qt::AlignBottom)
    m_top = size.height() - height;
  else if (align & Qt::AlignVCenter)
    m_top = (size.height() - height) / 2;
  m_left = 0;
  if (align & Qt::AlignRight)
    m_left = size.width() - width;
  else if (align & Qt::AlignHCenter)
    m_left = (size.width() - width) / 2;
  m_width = width;
  m_height = height;
  // Each line is aligned by its own advance, while m_left and m_width describe the whole block for
  // the clip test in Draw.
  for (int i = 0; i < m_layout->lineCount(); ++i) {
    const qreal advance = m_layout->lineAt(i).horizontalAdvance();
    double x = 0;
    if (align & Qt::AlignRight)
      x = size.width() - advance;
    else if (align & Qt::AlignHCenter)
      x = (size.width() - advance) / 2;
    m_lines.push_back({i, x});
  }
}

void GridCellText::Draw(QPainter* painter, const QRect& box) const {
  if (!painter || !painter->isActive() || m_text.isEmpty() || painter->pen().style() == Qt::NoPen) return;
  if (m_byDrawText || !m_layout) {
    painter->drawText(box, m_flags, m_text);
    return;
  }
  const QRectF r(box);
  // A text larger than its box is cut at the box.
  const bool clip = !r.contains(QRectF(r.x() + m_left, r.y() + m_top, m_width, m_height));
  if (clip) {
    painter->save();
    // Intersecting keeps any clip the painter already had.
    painter->setClipRect(r, Qt::IntersectClip);
  }
  for (const Line& line : m_lines) m_layout->lineAt(line.index).draw(painter, QPointF(r.x() + line.x, r.y() + m_top));
  if (clip) painter->restore();
}
