/*
 * Paints plain, glowing and link text and a captioned red frame, and supplies the text and size of
 * a light with a caption, which its base class paints. Setters store the new values, then call
 * ResetBuffers and update so that DrawBackground renders the cached layer again. ShownTexts works
 * out boxes and fonts from the current widget size; the plain and glow labels draw with those
 * fonts, so the reported and the painted text agree. Rotated text is laid out in a box with width
 * and height swapped, and the painter is turned to match.
 */
#include "controls/widgets/gdip_labels.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "configdoc/status_table.h"
#include "platform/core/numbers.h"
#include "platform/qt/qtcolors.h"

namespace {

int TextFlags(int align) {
  return static_cast<int>(orv::HorizontalAlignment(align) | Qt::AlignTop) | Qt::TextWordWrap;
}

void SetQualityHints(QPainter& g) {
  g.setRenderHint(QPainter::Antialiasing);
  g.setRenderHint(QPainter::TextAntialiasing);
  g.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Splits at the first line break: the first line and the rest, without the
// break itself.
std::pair<QString, QString> SplitFirstLine(const QString& text, int nl) {
  // nl must be the index of a line feed in text. "A\r\nB" with nl 2 gives "A" and "B"; later
  // breaks stay in the rest.
  QString first = text.left(nl);
  if (first.endsWith(QLatin1Char('\r'))) first.chop(1);
  return {first, text.mid(nl + 1)};
}

// Measures explicit lines only, without wrapping: the widest line plus pad, by the line count
// times the font height plus 2. Empty text still splits into one empty line, so the hint keeps one
// line of height.
QSize TextSizeHint(const QFont& font, const QString& text, int pad) {
  const QFontMetrics fm(font);
  int w = 0;
  const auto lines = text.split(QLatin1Char('\n'));
  for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line));
  return QSize(w + pad, fm.height() * static_cast<int>(lines.size()) + 2);
}

}  // namespace

// ---------------------------------------------------------------------------
// CGDIPLabel

CGDIPLabel::CGDIPLabel(QWidget* parent, const QString& text) : CGDIPBuffer(parent), m_strText(text) {
  // Qt then skips erasing behind the widget, so DrawBackground has to fill the whole area, as its
  // black fillRect does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CGDIPLabel::SetText(const QString& text) {
  m_strText = text;
  ResetBuffers();
  update();
}

QSize CGDIPLabel::sizeHint() const {
  QSize s = TextSizeHint(orv::ArialBlackFont(m_nFontSize, m_bBold != 0), m_strText, 8);
  // Any angle other than 0 is treated as a quarter turn: the hint just swaps width and height.
  return m_fAngle != 0.0f ? s.transposed() : s;
}

std::vector<orv::ShownText> CGDIPLabel::ShownTexts() const {
  const QRectF box = m_fAngle == 0.0f ? QRectF(0, 0, width(), height()) : QRectF(0, 0, height(), width());
  const double points = orv::FitPoints(m_strText, m_nFontSize, m_bBold != 0, box, TextFlags(m_nAlign));
  return {{m_strText, box, orv::ArialBlackFont(points, m_bBold != 0), TextFlags(m_nAlign), "text", {}}};
}

void CGDIPLabel::DrawBackground(QPainter& g) {
  SetQualityHints(g);
  const int w = width(), h = height();
  g.fillRect(QRect(0, 0, w, h), Qt::black);
  // Takes the fitted font from ShownTexts, which returns exactly one entry here even for empty
  // text, so front() is valid.
  g.setFont(ShownTexts().front().font);
  g.setPen(Qt::white);
  if (m_fAngle == 0.0f) {
    g.drawText(QRectF(0, 0, w, h), TextFlags(m_nAlign), m_strText);
  } else {
    // Moves the origin to the bottom left corner before turning. At 90 degrees local x runs up and
    // local y runs right, so a 20 by 100 widget offers a text box 100 wide and 20 high.
    g.translate(0, h);
    g.rotate(-m_fAngle);
    g.drawText(QRectF(0, 0, h, w), TextFlags(m_nAlign), m_strText);
  }
}

// ---------------------------------------------------------------------------
// CGDIPGlowLabel

CGDIPGlowLabel::CGDIPGlowLabel(QWidget* parent, const QString& text)
    : CGDIPBuffer(parent), m_strText(text) {}

void CGDIPGlowLabel::SetText(const QString& text) {
  m_strText = text;
  ResetBuffers();
  update();
}

// Changes text and style together with a single reset, so the glow is not rendered once per field.
void CGDIPGlowLabel::SetTextAndStyle(const QString& text, int fontSize, orv::ARGB textColor, bool glowOn,
                                     int align, orv::ARGB glowColor) {
  m_strText = text;
  m_nFontSize = fontSize;
  m_crText = textColor;
  m_bGlowOn = glowOn;
  m_nAlign = align;
  m_crGlow = glowColor;
  ResetBuffers();
  update();
}

QSize CGDIPGlowLabel::sizeHint() const {
  const QFont font = orv::ArialBlackFont(m_nFontSize, m_bBold != 0);
  QSize s = TextSizeHint(font, m_strText, 8 + 2 * static_cast<int>(m_fGlowRadius));
  // The second line starts m_nFontSize + 4 below the top whatever the font's real line height, so
  // the hint must cover that spacing too. At size 10 this is at least 28 plus half the font
  // height.
  if (m_strText.contains(QLatin1Char('\n')))
    s.setHeight(std::max(s.height(), 2 * (m_nFontSize + 4) + QFontMetrics(font).height() / 2));
  return m_fAngle != 0.0f ? s.transposed() : s;
}

std::vector<orv::ShownText> CGDIPGlowLabel::ShownTexts() const {
  if (m_strText.isEmpty()) return {};
  const QRectF base = m_fAngle == 0.0f ? QRectF(0, 0, width(), height()) : QRectF(0, 0, height(), width());
  const int flags = TextFlags(m_nAlign);
  // A line too wide for the label is drawn smaller until it fits.
  auto fitted = [&](const QString& line, const QRectF& box) {
    return orv::ArialBlackFont(orv::FitPoints(line, m_nFontSize, m_bBold != 0, box, flags), m_bBold != 0);
  };
  const int nl = static_cast<int>(m_strText.indexOf(QLatin1Char('\n')));
  if (nl < 0) {
    // The same 2 pixel inset as glowLayout in DrawBackground, which keeps a single line on top of
    // its glow.
    const QRectF box = base.adjusted(2, 0, -2, 0);
    return {{m_strText, box, fitted(m_strText, box), flags, "text", {}}};
  }
  const auto [first, rest] = SplitFirstLine(m_strText, nl);
  // DrawBackground shifts the second glow by this same step; change both together.
  const double step = m_nFontSize + 4;
  const QRectF second = base.adjusted(0, step, 0, 0);
  // The first line is fitted to a strip only one step high, the room above the second line,
  // although its drawing box is the whole base.
  return {{first, base, fitted(first, QRectF(base.x(), base.y(), base.width(), step)), flags, "first line", {}},
          {rest, second, fitted(rest, second), flags, "second line", {}}};
}

void CGDIPGlowLabel::DrawBackground(QPainter& g) {
  const int w = width(), h = height();
  // Source mode replaces the pixels including their alpha, so a transparent background colour
  // really clears the layer; blending it would change nothing. SourceOver must be back before the
  // text is drawn, so that its soft edges blend.
  g.setCompositionMode(QPainter::CompositionMode_Source);
  g.fillRect(QRect(0, 0, w, h), orv::FromArgb(m_crBackground));
  g.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (m_strText.isEmpty()) return;

  SetQualityHints(g);
  const std::vector<orv::ShownText> lines = ShownTexts();
  QRectF base(0, 0, w, h);
  if (m_fAngle != 0.0f) {
    g.translate(0, h);
    g.rotate(-m_fAngle);
    base = QRectF(0, 0, h, w);
  }
  // The glow image covers the text's own (possibly rotated) box, so that a
  // rotated text keeps its whole glow.
  const QRectF glowBitmap = base;
  const Qt::Alignment align = orv::HorizontalAlignment(m_nAlign) | Qt::AlignTop;
  const QColor color = orv::FromArgb(m_bEnabledLook ? m_crText : m_crDisabledText);
  const QRectF glowLayout = base.adjusted(2, 0, -2, 0);
  const double step = m_nFontSize + 4;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const orv::ShownText& line = lines[k];
    g.setFont(line.font);
    if (m_bGlowOn)
      DrawGlowText(glowBitmap, g, line.text, -1, line.font, glowLayout.translated(0, k * step), align, m_crGlow,
                   m_fGlowRadius, 3);
  }
  // Text is drawn only after all glows, otherwise the second line's glow could cover the letters
  // of the first.
  g.setPen(color);
  for (const orv::ShownText& line : lines) {
    g.setFont(line.font);
    g.drawText(line.box, line.flags, line.text);
  }
}

// ---------------------------------------------------------------------------
// CGDIPFrame

CGDIPFrame::CGDIPFrame(QWidget* parent, const QString& caption) : CGDIPBuffer(parent), m_strCaption(caption) {
  UpdateMargins();
}

// With redraw false the margins follow the caption at once, but resetting the cached layer is left
// to the caller.
void CGDIPFrame::SetText(const QString& caption, bool redraw) {
  m_strCaption = caption;
  UpdateMargins();
  if (redraw) {
    ResetBuffers();
    update();
  }
}

// The top margin of 26 equals the height of the caption rectangle, so laid-out children start
// below it.
void CGDIPFrame::UpdateMargins() { setContentsMargins(8, m_strCaption.isEmpty() ? 8 : 26, 8, 8); }

// The left edge 9 is the caption rectangle's 1 plus its indent of 8. Width w - 12 ends at w - 3,
// where the right red line runs, and is held at 0 for very narrow frames.
std::vector<orv::ShownText> CGDIPFrame::ShownTexts() const {
  if (m_strCaption.isEmpty()) return {};
  // From the caption's indent to the frame's right-hand line.
  return {{m_strCaption, QRectF(9, 0, std::max(0, width() - 12), 26), orv::ArialBlackFont(12, true),
           Qt::AlignLeft | Qt::AlignTop, "caption", {}}};
}

void CGDIPFrame::DrawBackground(QPainter& g) {
  SetQualityHints(g);
  const int w = width(), h = height();
  const bool hasCaption = !m_strCaption.isEmpty();
  // Client rectangle edges as (left, top, right, bottom) with right and
  // bottom exclusive.
  m_rcFrame = QRect(QPoint(1, hasCaption ? 12 : 1), QPoint(w - 2, h - 2));
  // Both rectangles are set only while drawing, so CaptionRect and FrameRect are null before the
  // first draw and keep the old size until the next.
  m_rcCaption = QRect(QPoint(1, 0), QPoint(w - 2, 25));
  // QRect's corner points are inclusive, so w - 2 and h - 2 above are the same edges as the
  // exclusive R and B here.
  const int L = 1, T = hasCaption ? 12 : 1, R = w - 1, B = h - 1;

  int textWidth = 0;
  if (hasCaption) {
    const QFont font = orv::ArialBlackFont(12, true);
    g.setFont(font);
    const QRectF cap(m_rcCaption.x(), m_rcCaption.y(), m_rcCaption.width(), m_rcCaption.height());
    DrawGlowText(cap, g, m_strCaption, -1, font, cap.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                 m_crGlow, 3, 3);
    g.setPen(orv::FromArgb(m_crText));
    g.drawText(QRectF(cap.x() + 8, cap.y(), cap.width(), cap.height()), Qt::AlignLeft | Qt::AlignTop,
               m_strCaption);
    textWidth = QFontMetrics(font).horizontalAdvance(m_strCaption);
  }

  // Lines run through pixel centres.
  g.translate(0.5, 0.5);
  auto line = [&g](int x1, int y1, int x2, int y2) { g.drawLine(QPointF(x1, y1), QPointF(x2, y2)); };
  g.setPen(QPen(orv::FromArgb(0xFFFF0000u), 1));
  if (hasCaption) {
    // Leaves a gap for the caption. With a text width of 60 and a widget width of 200, the top
    // line runs from 1 to 9 and again from 69 to 197.
    line(L, T, L + 8, T);
    line(L + textWidth + 8, T, R - 2, T);
  } else {
    line(L, T, R - 2, T);
  }
  line(R - 2, T, R - 2, B - 2);
  line(R - 2, B - 2, L, B - 2);
  line(L, B - 2, L, T);
  // The pale line runs one pixel right of or below each red one, which puts it inside the frame at
  // the top and left and outside at the bottom and right.
  g.setPen(QPen(orv::FromArgb(0xFFFFC8C8u), 1));
  if (hasCaption) {
    line(L + 1, T + 1, L + 8, T + 1);
    line(L + textWidth + 8, T + 1, R - 2, T + 1);
  } else {
    line(L + 1, T + 1, R - 2, T + 1);
  }
  line(L + 1, T + 1, L + 1, B - 2);
  line(L, B - 1, R - 1, B - 1);
  line(R - 1, B - 1, R - 1, T - 1);
}

// ---------------------------------------------------------------------------
// CGDIPLink

CGDIPLink::CGDIPLink(QWidget* parent, const QString& text) : CGDIPBuffer(parent), m_strText(text) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CGDIPLink::SetText(const QString& text) {
  m_strText = text;
  ResetBuffers();
  update();
}

QSize CGDIPLink::sizeHint() const {
  return TextSizeHint(orv::ArialBlackFont(m_nFontSize, m_bBold != 0, m_bBold == 0), m_strText, 8);
}

// Unlike the labels, the link is not fitted: long text wraps at full size. The font arguments must
// match those in sizeHint and DrawBackground.
std::vector<orv::ShownText> CGDIPLink::ShownTexts() const {
  return {{m_strText, QRectF(0, 0, width(), height()), orv::ArialBlackFont(m_nFontSize, m_bBold != 0, m_bBold == 0),
           TextFlags(m_nAlign), "text", {}}};
}

void CGDIPLink::DrawBackground(QPainter& g) {
  SetQualityHints(g);
  g.fillRect(rect(), Qt::black);
  g.setFont(orv::ArialBlackFont(m_nFontSize, m_bBold != 0, m_bBold == 0));
  g.setPen(orv::FromArgb(0xFFFF0000u));
  g.drawText(QRectF(0, 0, width(), height()), TextFlags(m_nAlign), m_strText);
}

void CGDIPLink::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside the widget emits nothing, so a press can be cancelled by dragging off.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  CGDIPBuffer::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------
// CGDIPLEDLabel

CGDIPLEDLabel::CGDIPLEDLabel(QWidget* parent) : CGDIPLightText(parent) {}

// The light belongs to the cached background, hence the reset. m_bHexDisplay is left alone, so a
// label switched to hex stays in hex across updates.
void CGDIPLEDLabel::SetState(int ledMode, int value, const QString& text) {
  m_nLedMode = ledMode;
  m_nValue = value;
  m_strText = text;
  ResetBuffers();
  update();
}

QString CGDIPLEDLabel::DisplayText() const {
  // Six digits are a minimum: 255 gives 0000FF, while -1 becomes FFFFFFFF through the unsigned
  // cast.
  if (m_bHexDisplay) return QString::fromStdString(orv::FormatC("%06X", static_cast<unsigned>(m_nValue)));
  return m_strText;
}

QSize CGDIPLEDLabel::sizeHint() const {
  // Measures the caption even while hex is shown, so a click does not change the hint. The extra
  // 16 and the minimum height of 17 make room for the 15 pixel light drawn at offset 1.
  const QSize s = TextSizeHint(CurrentFont(), m_strText, 8);
  return QSize(s.width() + 16, std::max(s.height(), 17));
}

// Returning true makes the base class's mousePressEvent repaint. No reset is needed, because the
// text is drawn in the foreground from DisplayText.
bool CGDIPLEDLabel::SwitchText() {
  if (m_nLedMode == 0) return false;
  m_bHexDisplay = !m_bHexDisplay;
  return true;
}
