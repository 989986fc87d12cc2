#pragma once
// The base of the program's painted widgets, and the painting helpers they
// share: the "Arial Black" font, string alignment, rounded-rectangle paths, the
// glow behind painted text and the 3 x 3 blur that softens it.
//
// A painted widget keeps a background layer drawn once into an image; its
// foreground is drawn on every paint over a copy of the background in a
// picture of the paint's own (or, for a widget that says so, straight onto
// the window over the background). Every setter drops the background layer
// (ResetBuffers) and repaints.

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "platform/core/colors.h"

class QPainter;

namespace orv {

// String alignment of the painted texts: 0 near, 1 centre, 2 far.
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

// Horizontal Qt alignment of a string alignment (anything unknown is near).
Qt::Alignment HorizontalAlignment(int stringAlignment);
// Vertical Qt alignment of a string alignment used for the line direction.
Qt::Alignment VerticalAlignment(int stringAlignment);

// The painted widgets' font: "Arial Black" of a size in points. Where that
// family is missing the heaviest installed sans face stands in.
QFont ArialBlackFont(double points, bool bold, bool underline = false);

// The size a painted text is drawn at in `box`: `points`, or where the text
// (laid out with `flags`) would be wider than the box or need more lines
// than it holds, the largest size down by half points that fits, not below
// 6 points.
double FitPoints(const QString& text, double points, bool bold, const QRectF& box, int flags);

// A picture drawn and then put onto a window within one paint. Its memory is
// shared by the thread's pictures of this kind (kept at the largest size
// asked for), so a window of many painted widgets makes it once rather than
// once a widget; a second one asked for while the first lives gets memory of
// its own. Its pixels are left as they were: the painter sets every one.
class PaintScratch {
 public:
  explicit PaintScratch(QSize size);
  ~PaintScratch();
  PaintScratch(const PaintScratch&) = delete;
  PaintScratch& operator=(const PaintScratch&) = delete;
  QImage& Image() { return m_image; }

 private:
  QImage m_image;
  bool m_shared = false;
};

}  // namespace orv

// A rectangle (x, y, w, h) with its four corners rounded to radius r (arcs of
// 2r), and one with only its top corners rounded.
void AddRoundedRect(QPainterPath& path, const QRectF& rect, double radius);
void AddTopRoundedRect(QPainterPath& path, const QRectF& rect, double radius);

// An ARGB colour from an alpha given as a float 0 to 255 and a COLORREF.
orv::ARGB MakeColorWithAlpha(double alpha, orv::COLORREF rgb);

// A 3 x 3 convolution of a 32-bit ARGB image, channel by channel on the
// non-premultiplied bytes: for every pixel not on the border, each byte
// becomes offset + (sum of weight x byte over its neighbourhood) / divisor,
// integer division, clamped to 0..255. Weights are given row by row from the
// top left. With `rect`, only pixels (x, y) whose point (x - 1, y - 1) lies in
// it change. False when the divisor is 0; images under 3 x 3 stay unchanged.
bool BlurBitmap(QImage& image, const int weights[9], int divisor, int offset,
                const QRect* rect = nullptr);

// The glow behind a painted text: the text stamped 16 times around a circle of
// `radius` in the glow colour into an image of the bitmap rectangle's size,
// blurred `passes` times, then drawn onto `target` at (0, 0). The caller draws
// the text itself afterwards. `length` -1 takes the whole text.
void DrawGlowText(const QRectF& bitmapRect, QPainter& target, const QString& text, int length,
                  const QFont& font, const QRectF& layoutRect, Qt::Alignment format, orv::ARGB glowColor,
                  double radius, int passes);

class CGDIPBuffer : public QWidget {
  Q_OBJECT
 public:
  explicit CGDIPBuffer(QWidget* parent = nullptr);
  ~CGDIPBuffer() override;

  // Drops the cached background layer; the next paint draws it again (into
  // the same image while the size holds).
  void ResetBuffers();
  bool HasCachedLayers() const { return m_layersValid; }

  int ControlId() const;
  void SetControlId(int id);

 protected:
  virtual void DrawBackground(QPainter& g) = 0;
  virtual void DrawForeground(QPainter& g) = 0;
  // True where the widget is opaque and its foreground is drawn straight
  // onto the window over the kept background layer, with no foreground
  // layer in between.
  virtual bool ForegroundOnWindow() const { return false; }
  // True while the widget would draw nothing at all (a transparent label
  // without text): it is then not painted and makes no layer.
  virtual bool PaintsNothing() const { return false; }

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // Client rectangle, refreshed at every paint.
  QRect m_rcClient;

 private:
  QImage m_background;
  bool m_layersValid = false;
};
