#include <gtest/gtest.h>

#include <QPainter>

#include "controls/widgets/gdip_buffer.h"
#include "widget_test_util.h"

namespace {

const int kSmooth[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};

// 4 x 4 fixture, non-premultiplied: blue rises linearly (16 (x + 4 y)), green
// is one spike of 255 at (1, 1), red is a constant 100, alpha is 255 but for
// a hole of 0 at (2, 2).
QImage Fixture() {
  QImage img(4, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const int a = (x == 2 && y == 2) ? 0 : 255;
      const int g = (x == 1 && y == 1) ? 255 : 0;
      img.setPixel(x, y, qRgba(100, g, 16 * (x + 4 * y), a));
    }
  return img;
}

}  // namespace

TEST(BlurBitmap, SmoothsInnerPixelsByteByByteAndKeepsTheBorder) {
  QImage img = Fixture();
  const QImage before = img;
  ASSERT_TRUE(BlurBitmap(img, kSmooth, 16, 0));
  ASSERT_EQ(img.format(), QImage::Format_ARGB32);

  // (x, y) -> expected (a, r, g, b); sums over 16, truncated.
  struct Inner { int x, y, a, r, g, b; };
  const Inner inner[] = {
      {1, 1, 239, 100, 63, 80},   // alpha 15*255/16, green 4*255/16
      {2, 1, 223, 100, 31, 96},   // alpha 14*255/16, green 2*255/16
      {1, 2, 223, 100, 31, 144},
      {2, 2, 191, 100, 15, 160},  // alpha 12*255/16, green 255/16
  };
  for (const Inner& e : inner) {
    const QRgb c = img.pixel(e.x, e.y);
    EXPECT_EQ(qAlpha(c), e.a) << e.x << "," << e.y;
    EXPECT_EQ(qRed(c), e.r) << e.x << "," << e.y;
    EXPECT_EQ(qGreen(c), e.g) << e.x << "," << e.y;
    EXPECT_EQ(qBlue(c), e.b) << e.x << "," << e.y;
  }
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      if (x == 0 || y == 0 || x == 3 || y == 3) {
        EXPECT_EQ(img.pixel(x, y), before.pixel(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(BlurBitmap, DivisorOffsetClampRectangleAndSmallImages) {
  QImage img = Fixture();
  const QImage before = img;
  EXPECT_FALSE(BlurBitmap(img, kSmooth, 0, 0));
  EXPECT_EQ(img, before);

  // Offset pushes every byte over the top; a negative kernel under the bottom.
  QImage high = Fixture();
  ASSERT_TRUE(BlurBitmap(high, kSmooth, 16, 300));
  EXPECT_EQ(high.pixel(1, 1), qRgba(255, 255, 255, 255));
  const int negative[9] = {0, 0, 0, 0, -1, 0, 0, 0, 0};
  QImage low = Fixture();
  ASSERT_TRUE(BlurBitmap(low, negative, 1, 0));
  EXPECT_EQ(low.pixel(2, 1), qRgba(0, 0, 0, 0));

  // With a rectangle only pixels whose (x - 1, y - 1) lies inside it change.
  QImage part = Fixture();
  const QRect onlyFirst(0, 0, 1, 1);
  ASSERT_TRUE(BlurBitmap(part, kSmooth, 16, 0, &onlyFirst));
  EXPECT_NE(part.pixel(1, 1), before.pixel(1, 1));
  EXPECT_EQ(part.pixel(2, 1), before.pixel(2, 1));
  EXPECT_EQ(part.pixel(2, 2), before.pixel(2, 2));

  QImage tiny(2, 5, QImage::Format_ARGB32);
  tiny.fill(qRgba(1, 2, 3, 4));
  const QImage tinyBefore = tiny;
  EXPECT_TRUE(BlurBitmap(tiny, kSmooth, 16, 0));
  EXPECT_EQ(tiny, tinyBefore);
}

TEST(DrawGlowText, SpreadsTheGlowColourAroundTheText) {
  QImage target(120, 40, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::black);
  QPainter p(&target);
  const QFont font = orv::ArialBlackFont(12, true);
  DrawGlowText(QRectF(0, 0, 120, 40), p, QStringLiteral("GLOW"), -1, font, QRectF(10, 5, 100, 30),
               Qt::AlignLeft | Qt::AlignTop, 0xFFFF0000u, 3, 3);
  p.end();
  const QImage img = target.convertToFormat(QImage::Format_ARGB32);
  EXPECT_GT(wt::CountPixels(img, wt::IsRedGlow), 50);
  // The glow reaches beyond where the text itself would be, but not far.
  EXPECT_GT(wt::CountPixels(img, QRect(0, 0, 12, 40), wt::IsRedGlow), 0);
  EXPECT_EQ(wt::CountPixels(img, QRect(0, 0, 4, 40), wt::IsRedGlow), 0);
  EXPECT_EQ(wt::CountPixels(img, wt::IsWhite), 0);
}
