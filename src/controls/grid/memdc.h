#pragma once
// CMemDC: an off-screen image laid over a target painter for one drawing
// pass. Everything drawn through it lands in an image covering the
// target's clip box (in the target's own coordinates, on the target's
// background colour) that is copied to the target in one block when the
// CMemDC goes. On a printer it draws straight to the target.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>

class CMemDC {
 public:
  explicit CMemDC(QPainter* target);
  ~CMemDC();
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  // The painter to draw with.
  QPainter* Painter() { return m_memory ? m_painter.get() : m_target; }
  QPainter* operator->() { return Painter(); }
  operator QPainter*() { return Painter(); }

  // True unless the target prints.
  bool IsMemory() const { return m_memory; }
  // The target's clip box, which the image covers.
  QRect Rect() const { return m_rect; }
  const QImage& Image() const { return m_image; }

 private:
  QPainter* m_target;
  QRect m_rect;
  bool m_memory;
  QImage m_image;
  std::unique_ptr<QPainter> m_painter;
};
