/*
 * Buffers a drawing pass in an image the size of the target's clip box and copies it over when the
 * object is destroyed, so the target painter must outlive it.
 */
#include "controls/grid/memdc.h"

#include <QPaintDevice>

CMemDC::CMemDC(QPainter* target)
    : m_target(target), m_memory(target && target->device() && target->device()->devType() != QInternal::Printer) {
  if (!m_memory) return;
  QPaintDevice* device = target->device();
  m_rect = target->hasClipping() ? target->clipBoundingRect().toAlignedRect()
                                 : QRect(0, 0, device->width(), device->height());
  m_rect = m_rect.intersected(QRect(0, 0, device->width(), device->height()));
  const qreal ratio = device->devicePixelRatioF();
  // Sized in device pixels: a 100 x 40 box at ratio 1.5 takes 150 x 60. An empty box still gets
  // one pixel, so a painter can open on it.
  m_image = QImage((QSizeF(m_rect.size()) * ratio).toSize().expandedTo(QSize(1, 1)),
                   QImage::Format_ARGB32_Premultiplied);
  m_image.setDevicePixelRatio(ratio);
  const QBrush background = target->background();
  m_image.fill(background.style() == Qt::NoBrush ? QColor(Qt::white) : background.color());
  m_painter = std::make_unique<QPainter>(&m_image);
  m_painter->translate(-m_rect.topLeft());
  m_painter->setClipRect(m_rect);
}

CMemDC::~CMemDC() {
  if (!m_memory) return;
  // Painting on the image has to end before the image is drawn.
  m_painter.reset();
  if (!m_rect.isEmpty()) {
    m_target->save();
    // Source mode overwrites the target's pixels instead of blending with them.
    m_target->setCompositionMode(QPainter::CompositionMode_Source);
    m_target->drawImage(m_rect, m_image);
    m_target->restore();
  }
}
