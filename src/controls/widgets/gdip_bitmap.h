#pragma once
// Bitmaps of the painted widgets: a bitmap held by an object, one decoded
// from the program's image resources and the in-place glow of painted text.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>

#include "platform/core/colors.h"

class QFont;
class QPainter;

// One bitmap, empty or held.
class CGDIPBitmap {
 public:
  CGDIPBitmap() = default;
  virtual ~CGDIPBitmap() = default;
  CGDIPBitmap(const CGDIPBitmap&) = delete;
  CGDIPBitmap& operator=(const CGDIPBitmap&) = delete;

  bool IsEmpty() const { return m_bitmap.isNull(); }
  const QImage& Bitmap() const { return m_bitmap; }

 protected:
  QImage m_bitmap;
};

// A bitmap decoded from an image resource of the program: a picture drawn
// in code (widget_artwork.h) or an image file among the program's Qt
// resources (":/images/<id>.<type>", e.g. ":/images/607.gif").
class CGDIPBitmapResource : public CGDIPBitmap {
 public:
  // Releases what was held, then finds and decodes the resource. False for
  // a missing, empty or undecodable resource; the object then holds nothing.
  // `module` is accepted for the callers' sake: the resources are the
  // program's own.
  bool LoadResourceImage(int id, const char* type = "PNG", const void* module = nullptr);
  // Decodes a copy of `bytes`; false (holding nothing) when they are empty
  // or no image.
  bool LoadImageBytes(const QByteArray& bytes);
  // The resource's bytes kept while the bitmap lives (empty for a picture
  // drawn in code).
  const QByteArray& Memory() const { return m_memory; }

 private:
  void Release();
  QByteArray m_memory;
};

// The text stamped 16 times around a circle of `radius` straight onto the
// painter's surface at `layoutRect`, then `bitmap` (the surface the painter
// draws on) blurred `passes` times with 1 2 1 / 2 4 2 / 1 2 1 over the
// layout rectangle moved by the painter's world transform. The caller draws
// the text itself afterwards. `length` -1 takes the whole text.
void DrawGlowTextInPlace(QPainter& g, const QRectF& layoutRect, QImage& bitmap, const QString& text, int length,
                         const QFont& font, Qt::Alignment format, orv::ARGB colour, double radius, int passes);
