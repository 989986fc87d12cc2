#include "controls/widgets/gdip_buffer.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/qt/controlid.h"
#include "platform/qt/qtcolors.h"

namespace orv {

namespace {

struct PaintScratchStore {
  std::unique_ptr<uchar[]> bytes;
  std::size_t size = 0;
  bool busy = false;
};

PaintScratchStore& ThreadPaintScratch() {
  thread_local PaintScratchStore store;
  return store;
}

}  // namespace

PaintScratch::PaintScratch(QSize size) {
  const int w = std::max(size.width(), 0), h = std::max(size.height(), 0);
  const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
  PaintScratchStore& store = ThreadPaintScratch();
  if (!store.busy && bytes > 0) {
    if (store.size < bytes) {
      store.bytes.reset();
      store.size = 0;
      store.bytes.reset(new (std::nothrow) uchar[bytes]);
      if (store.bytes) store.size = bytes;
    }
    if (store.bytes) {
      m_image = QImage(store.bytes.get(), w, h, w * 4, QImage::Format_ARGB32_Premultiplied);
      m_shared = true;
      store.busy = true;
      return;
    }
  }
  m_image = QImage(QSize(w, h), QImage::Format_ARGB32_Premultiplied);
}

PaintScratch::~PaintScratch() {
  m_image = QImage();
  if (m_shared) ThreadPaintScratch().busy = false;
}

Qt::Alignment HorizontalAlignment(int stringAlignment) {
  switch (stringAlignment) {
    case StringAlignmentCenter: return Qt::AlignHCenter;
    case StringAlignmentFar: return Qt::AlignRight;
    default: return Qt::AlignLeft;
  }
}

Qt::Alignment VerticalAlignment(int stringAlignment) {
  switch (stringAlignment) {
    case StringAlignmentCenter: return Qt::AlignVCenter;
    case StringAlignmentFar: return Qt::AlignBottom;
    default: return Qt::AlignTop;
  }
}

QFont ArialBlackFont(double points, bool bold, bool underline) {
  QFont f;
  // "Arial Black" is a heavy face of its own; where it is not installed the
  // heaviest sans face of the system takes its place.
  f.setFamilies({QStringLiteral("Arial Black"), QStringLiteral("DejaVu Sans"),
                 QStringLiteral("Liberation Sans")});
  f.setPointSizeF(points > 0 ? points : 1.0);
  f.setWeight(bold ? QFont::Black : QFont::ExtraBold);
  f.setUnderline(underline);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

namespace {

// The metrics of the painted widgets' font at a size, made once: a live
// value is fitted at every frame, and finding the font for a QFont is a
// good part of measuring a short text.
const QFontMetricsF& FontMetricsAt(double points, bool bold) {
  static QHash<qint64, QFontMetricsF> metrics;
  const qint64 key = qint64(std::llround(points * 64)) * 2 + (bold ? 1 : 0);
  auto it = metrics.find(key);
  if (it == metrics.end()) it = metrics.insert(key, QFontMetricsF(ArialBlackFont(points, bold)));
  return *it;
}

// The width of a one-line text in the painted widgets' font at a size,
// kept: a live value takes a few dozen texts over and over, and shaping one
// costs more than the rest of its paint.
double LineAdvance(const QString& text, double points, bool bold) {
  static QHash<std::pair<QString, qint64>, double> widths;
  const std::pair<QString, qint64> key(text, qint64(std::llround(points * 64)) * 2 + (bold ? 1 : 0));
  auto it = widths.constFind(key);
  if (it != widths.constEnd()) return *it;
  if (widths.size() >= 4096) widths.clear();
  const double width = FontMetricsAt(points, bold).horizontalAdvance(text);
  widths.insert(key, width);
  return width;
}

}  // namespace

double FitPoints(const QString& text, double points, bool bold, const QRectF& box, int flags) {
  if (text.isEmpty() || box.width() <= 0) return points;
  // Most texts fit on one line at the size asked for with room to spare:
  // their width says so without laying them out in the box (a line that
  // fits is never wrapped, and one line has room however low the box). A
  // text within a pixel of the box's width is laid out, as the layout's
  // width may differ from the sum of the advances by a rounding.
  if (points > 6 && std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; }) &&
      LineAdvance(text, points, bold) <= box.width() - 1.0)
    return points;
  const int horizontal = (flags & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
  double p = points;
  for (; p > 6; p -= 0.5) {
    const QFontMetricsF& fm = FontMetricsAt(p, bold);
    const QRectF need = fm.boundingRect(QRectF(0, 0, box.width(), 1e6), horizontal, text);
    // One line always has room, however low the box: only extra lines need height.
    if (need.width() <= box.width() + 0.5 && need.height() <= std::max(box.height(), fm.height()) + 0.5) return p;
  }
  return std::min(points, 6.0);
}

}  // namespace orv

void AddRoundedRect(QPainterPath& path, const QRectF& r, double radius) {
  const double d = radius * 2;
  path.moveTo(r.x() + radius, r.y());
  path.arcTo(QRectF(r.right() - d, r.y(), d, d), 90, -90);
  path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
  path.arcTo(QRectF(r.x(), r.bottom() - d, d, d), 270, -90);
  path.arcTo(QRectF(r.x(), r.y(), d, d), 180, -90);
  path.closeSubpath();
}

void AddTopRoundedRect(QPainterPath& path, const QRectF& r, double radius) {
  const double d = radius * 2;
  path.moveTo(r.x() + radius, r.y());
  path.arcTo(QRectF(r.right() - d, r.y(), d, d), 90, -90);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.x(), r.bottom());
  path.arcTo(QRectF(r.x(), r.y(), d, d), 180, -90);
  path.closeSubpath();
}

orv::ARGB MakeColorWithAlpha(double alpha, orv::COLORREF rgb) {
  const double a = std::clamp(alpha, 0.0, 255.0);
  return orv::MakeARGB(static_cast<std::uint8_t>(a), orv::GetRValue(rgb), orv::GetGValue(rgb),
                       orv::GetBValue(rgb));
}

bool BlurBitmap(QImage& image, const int weights[9], int divisor, int offset, const QRect* rect) {
  if (divisor == 0) return false;
  const int w = image.width(), h = image.height();
  if (w < 3 || h < 3) return true;

  // The bytes are those of non-premultiplied ARGB; other formats go through it.
  const QImage::Format original = image.format();
  if (original != QImage::Format_ARGB32) image = image.convertToFormat(QImage::Format_ARGB32);
  const QImage copy = image.copy();

  // The smoothing kernel (1 2 1 / 2 4 2 / 1 2 1, every glow's) is the
  // product of two passes of 1 2 1: the same sums from a row pass and a
  // column pass, a fraction of the work.
  static const int kSmooth[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
  if (std::equal(weights, weights + 9, kSmooth) && divisor > 0) {
    const int bytes = w * 4;
    // Row sums of rows y - 1, y and y + 1, byte by byte (pixel bytes 1 ... w - 2).
    std::vector<int> sums(static_cast<std::size_t>(3 * bytes));
    auto rowSums = [&](int y, int* out) {
      const uchar* row = copy.constScanLine(y);
      for (int i = 4; i < bytes - 4; ++i) out[i] = row[i - 4] + 2 * row[i] + row[i + 4];
    };
    rowSums(0, &sums[0]);
    rowSums(1, &sums[static_cast<std::size_t>(bytes)]);
    for (int y = 1; y <= h - 2; ++y) {
      const int* above = &sums[static_cast<std::size_t>((y - 1) % 3 * bytes)];
      const int* here = &sums[static_cast<std::size_t>(y % 3 * bytes)];
      int* below = &sums[static_cast<std::size_t>((y + 1) % 3 * bytes)];
      rowSums(y + 1, below);
      uchar* out = image.scanLine(y);
      for (int x = 1; x <= w - 2; ++x) {
        if (rect && !rect->contains(x - 1, y - 1)) continue;
        for (int i = x * 4; i < x * 4 + 4; ++i) {
          const int v = offset + (above[i] + 2 * here[i] + below[i]) / divisor;
          out[i] = static_cast<uchar>(std::clamp(v, 0, 255));
        }
      }
    }
    if (original != QImage::Format_ARGB32) image = image.convertToFormat(original);
    return true;
  }

  for (int y = 1; y <= h - 2; ++y) {
    uchar* out = image.scanLine(y);
    for (int x = 1; x <= w - 2; ++x) {
      if (rect && !rect->contains(x - 1, y - 1)) continue;
      for (int c = 0; c < 4; ++c) {
        long long sum = 0;
        for (int dy = 0; dy < 3; ++dy) {
          const uchar* row = copy.constScanLine(y + dy - 1);
          for (int dx = 0; dx < 3; ++dx) sum += static_cast<long long>(weights[dy * 3 + dx]) * row[(x + dx - 1) * 4 + c];
        }
        const long long v = offset + sum / divisor;
        out[x * 4 + c] = static_cast<uchar>(std::clamp<long long>(v, 0, 255));
      }
    }
  }
  if (original != QImage::Format_ARGB32) image = image.convertToFormat(original);
  return true;
}

void DrawGlowText(const QRectF& bitmapRect, QPainter& target, const QString& text, int length,
                  const QFont& font, const QRectF& layoutRect, Qt::Alignment format, orv::ARGB glowColor,
                  double radius, int passes) {
  const int w = static_cast<int>(bitmapRect.width());
  const int h = static_cast<int>(bitmapRect.height());
  if (w <= 0 || h <= 0) return;

  QImage glow(w, h, QImage::Format_ARGB32_Premultiplied);
  glow.fill(Qt::transparent);
  {
    QPainter g(&glow);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing, target.testRenderHint(QPainter::TextAntialiasing));
    g.setFont(font);
    g.setPen(orv::FromArgb(glowColor));
    const QString s = length < 0 ? text : text.left(length);
    const int flags = static_cast<int>(format) | Qt::TextWordWrap;
    for (int k = 0; k < 16; ++k) {
      const double a = k * 22.5 * M_PI / 180.0;
      g.drawText(layoutRect.translated(radius * std::cos(a), radius * std::sin(a)), flags, s);
    }
  }
  glow = glow.convertToFormat(QImage::Format_ARGB32);
  static const int kKernel[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
  for (int i = 0; i < passes; ++i) BlurBitmap(glow, kKernel, 16, 0);
  target.drawImage(QPointF(0, 0), glow);
}

CGDIPBuffer::CGDIPBuffer(QWidget* parent) : QWidget(parent) {}

CGDIPBuffer::~CGDIPBuffer() = default;

void CGDIPBuffer::ResetBuffers() { m_layersValid = false; }

int CGDIPBuffer::ControlId() const { return orv::ControlId(this); }
void CGDIPBuffer::SetControlId(int id) { orv::SetControlId(this, id); }

void CGDIPBuffer::paintEvent(QPaintEvent*) {
  m_rcClient = rect();
  if (m_rcClient.width() < 1 || m_rcClient.height() < 1 || PaintsNothing()) return;
  const QSize size = m_rcClient.size();

  if (!m_layersValid || m_background.size() != size) {
    if (m_background.size() != size) m_background = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_background.fill(Qt::transparent);
    QPainter g(&m_background);
    DrawBackground(g);
    m_layersValid = true;
  }

  if (ForegroundOnWindow()) {
    QPainter p(this);
    p.drawImage(0, 0, m_background);
    DrawForeground(p);
    return;
  }
  orv::PaintScratch foreground(size);
  {
    // Each paint starts from a copy of the background layer, so what the
    // foreground draws is never doubled by an earlier paint.
    QPainter g(&foreground.Image());
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.drawImage(0, 0, m_background);
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawForeground(g);
  }

  QPainter p(this);
  p.drawImage(0, 0, foreground.Image());
}

void CGDIPBuffer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ResetBuffers();
}
