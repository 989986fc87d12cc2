#include "controls/widgets/gdip_lighttext.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>

#include "configdoc/status_table.h"
#include "platform/qt/qtcolors.h"

namespace {

// The characters of the boxes' texts, laid out once per font: a live value
// changes with every frame, the characters it is made of do not.
struct Glyph {
  QStaticText text;
  double advance = 0;
};
struct FontGlyphs {
  QHash<QChar, Glyph> glyphs;
};

const Glyph& GlyphOf(FontGlyphs& cache, const QFont& font, QChar c) {
  auto it = cache.glyphs.find(c);
  if (it != cache.glyphs.end()) return *it;
  Glyph g;
  g.text = QStaticText(QString(c));
  g.text.setTextFormat(Qt::PlainText);
  g.text.setPerformanceHint(QStaticText::AggressiveCaching);
  g.text.prepare(QTransform(), font);
  g.advance = QFontMetricsF(font).horizontalAdvance(c);
  return *cache.glyphs.insert(c, g);
}

// The glyphs of a font. A font's key is made anew each time it is asked
// for: the last font's glyphs are kept at hand.
FontGlyphs& GlyphsOf(const QFont& font) {
  static QHash<QString, FontGlyphs> fonts;
  static QFont lastFont;
  static FontGlyphs* last = nullptr;
  if (!last || !(font == lastFont)) {
    lastFont = font;
    last = &fonts[font.key()];
  }
  return *last;
}

// The width of `text` set glyph by glyph on one line; -1 for a text with
// characters drawn in context (anything outside printable ASCII).
double GlyphLineWidth(const QFont& font, const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) return -1;
  FontGlyphs& cache = GlyphsOf(font);
  double width = 0;
  for (QChar c : text) width += GlyphOf(cache, font, c).advance;
  return width;
}

// Draws `text` on one line at the top of `box` from cached glyphs; false
// (nothing drawn) when it would need wrapping or has characters drawn in
// context.
bool DrawGlyphLine(QPainter& g, const QFont& font, const QRectF& box, Qt::Alignment align, const QString& text) {
  const double width = GlyphLineWidth(font, text);
  if (width < 0 || width > box.width()) return false;
  FontGlyphs& cache = GlyphsOf(font);
  double x = box.left();
  if (align & Qt::AlignHCenter)
    x += (box.width() - width) / 2;
  else if (align & Qt::AlignRight)
    x += box.width() - width;
  for (QChar c : text) {
    const Glyph& glyph = cache.glyphs[c];
    if (c != QLatin1Char(' ')) g.drawStaticText(QPointF(x, box.top()), glyph.text);
    x += glyph.advance;
  }
  return true;
}

}  // namespace

CGDIPLightText::CGDIPLightText(QWidget* parent) : CGDIPBuffer(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void CGDIPLightText::SetFont(int points, orv::ARGB textColor, int align) {
  m_nFontSize = points;
  m_crText = textColor;
  m_nAlign = align;
  m_font = orv::ArialBlackFont(points, m_bBold);
  ResetBuffers();
  update();
}

QFont CGDIPLightText::CurrentFont() const { return m_font.value_or(orv::ArialBlackFont(m_nFontSize, m_bBold)); }

QRectF CGDIPLightText::TextBox() const {
  QRectF layout(1, 1, width() - 1, height() - 1);
  if (LightIndex() != 0) layout.adjust(15, 0, 0, 0);
  return layout;
}

std::vector<orv::ShownText> CGDIPLightText::ShownTexts() const {
  const int flags = static_cast<int>(orv::HorizontalAlignment(m_nAlign) | Qt::AlignTop) | Qt::TextWordWrap;
  const QString text = DisplayText();
  QFont font = CurrentFont();
  // A text too wide for the box is drawn smaller until it fits. Most live
  // values fit with room to spare, set glyph by glyph as they are drawn.
  const double line = GlyphLineWidth(font, text);
  if (!(font.pointSizeF() > 6 && line >= 0 && line <= TextBox().width() - 1.0)) {
    const double fitted = orv::FitPoints(text, font.pointSizeF(), font.weight() >= QFont::Black, TextBox(), flags);
    if (fitted < font.pointSizeF()) font.setPointSizeF(fitted);
  }
  return {{text, TextBox(), font, flags, "text", {}}};
}

void CGDIPLightText::DrawBackground(QPainter& g) {
  g.setRenderHint(QPainter::Antialiasing);
  g.setRenderHint(QPainter::TextAntialiasing);
  g.setRenderHint(QPainter::SmoothPixmapTransform);
  g.fillRect(rect(), orv::FromArgb(m_crBackground));
  if (const int light = LightIndex(); light != 0) {
    g.setPen(Qt::NoPen);
    g.setBrush(orv::FromArgb(orv::StatusLightColor(light)));
    g.drawEllipse(QRectF(1, 1, 15, 15));
  }
}

void CGDIPLightText::DrawForeground(QPainter& g) {
  g.setRenderHint(QPainter::Antialiasing);
  g.setRenderHint(QPainter::TextAntialiasing);
  g.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF layout = TextBox();
  // Boxes that were never given a font get the default one.
  if (!m_font) m_font = orv::ArialBlackFont(m_nFontSize, m_bBold);
  const orv::ShownText text = ShownTexts().front();
  g.setFont(text.font);
  g.setPen(Qt::white);
  const Qt::Alignment align = orv::HorizontalAlignment(m_nAlign);
  if (!DrawGlyphLine(g, text.font, layout, align, text.text)) g.drawText(layout, text.flags, text.text);
}

void CGDIPLightText::mousePressEvent(QMouseEvent* event) {
  // Only the text switches: the fill and the light stay.
  if (event->button() == Qt::LeftButton && SwitchText()) update();
  CGDIPBuffer::mousePressEvent(event);
}
