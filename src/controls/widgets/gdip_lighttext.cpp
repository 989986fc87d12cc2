#include "controls/widgets/gdip_lighttext.h"

#include <QMouseEvent>
#include <QPainter>

#include "configdoc/status_table.h"
#include "platform/qt/qtcolors.h"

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
  // A text too wide for the box is drawn smaller until it fits.
  const double fitted = orv::FitPoints(text, font.pointSizeF(), font.weight() >= QFont::Black, TextBox(), flags);
  if (fitted < font.pointSizeF()) font.setPointSizeF(fitted);
  return {{text, TextBox(), font, flags, "text", {}}};
}

void CGDIPLightText::DrawBackground(QPainter& g) {
  g.setRenderHint(QPainter::Antialiasing);
  g.setRenderHint(QPainter::TextAntialiasing);
  g.setRenderHint(QPainter::SmoothPixmapTransform);
  g.fillRect(rect(), orv::FromArgb(m_crBackground));
  const QRectF layout = TextBox();
  if (const int light = LightIndex(); light != 0) {
    g.setPen(Qt::NoPen);
    g.setBrush(orv::FromArgb(orv::StatusLightColor(light)));
    g.drawEllipse(QRectF(1, 1, 15, 15));
  }
  // Boxes that were never given a font get the default one.
  if (!m_font) m_font = orv::ArialBlackFont(m_nFontSize, m_bBold);
  const orv::ShownText text = ShownTexts().front();
  g.setFont(text.font);
  g.setPen(Qt::white);
  g.drawText(layout, text.flags, text.text);
}

void CGDIPLightText::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && SwitchText()) {
    ResetBuffers();
    update();
  }
  CGDIPBuffer::mousePressEvent(event);
}
