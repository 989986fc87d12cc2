#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/qt/controlid.h"
#include "controls/widgets/gdip_labels.h"
#include "widget_test_util.h"

namespace {

struct GlowFixture {
  std::unique_ptr<QWidget> host{wt::MakeBlackHost(220, 40)};
  CGDIPGlowLabel* label = new CGDIPGlowLabel(host.get());
  GlowFixture() {
    label->setGeometry(10, 5, 200, 30);
    label->m_nAlign = orv::StringAlignmentNear;
  }
};

bool IsDisabledGrey(QRgb c) { return qRed(c) == 150 && qGreen(c) == 150 && qBlue(c) == 150; }

}  // namespace

TEST(CGDIPGlowLabel, TextStaysOnEveryPaintAndGlowsOnce) {
  GlowFixture f;
  f.label->SetText(QStringLiteral("ENGINE RPM"));
  const QImage first = wt::Render(f.host.get());
  const QImage second = wt::Render(f.host.get());
  EXPECT_GT(wt::CountPixels(first, wt::IsWhite), 20);
  EXPECT_GT(wt::CountPixels(first, wt::IsRedGlow), 20);
  EXPECT_EQ(second, first);  // the parent repainted first, the text came back

  // Setting the same text again redraws one glow, not a doubled one.
  f.label->SetText(QStringLiteral("ENGINE RPM"));
  EXPECT_EQ(wt::Render(f.host.get()), first);
  // Nothing is drawn outside the label.
  EXPECT_EQ(wt::CountPixels(first, QRect(0, 0, 10, 40), [](QRgb c) { return qRed(c) | qGreen(c) | qBlue(c); }), 0);
}

TEST(CGDIPGlowLabel, EnabledLookOffDrawsGreyText) {
  GlowFixture f;
  f.label->SetText(QStringLiteral("RPM"));
  EXPECT_EQ(wt::CountPixels(wt::Render(f.host.get()), IsDisabledGrey), 0);
  f.label->m_bEnabledLook = false;
  f.label->SetText(QStringLiteral("RPM"));
  const QImage img = wt::Render(f.host.get());
  EXPECT_GT(wt::CountPixels(img, IsDisabledGrey), 10);
  EXPECT_EQ(wt::CountPixels(img, wt::IsWhite), 0);
}

TEST(CGDIPGlowLabel, TwoLinesAndRotatedText) {
  GlowFixture f;
  f.label->setGeometry(10, 0, 200, 40);
  f.label->SetTextAndStyle(QStringLiteral("TOP\nBOTTOM"), 8, 0xFFFFFFFFu, false, orv::StringAlignmentNear,
                           0xFFFF0000u);
  const QImage img = wt::Render(f.host.get());
  // Second line sits font size + 4 px below the first; no glow when it is off.
  EXPECT_GT(wt::CountPixels(img, QRect(10, 0, 200, 12), wt::IsWhite), 5);
  EXPECT_GT(wt::CountPixels(img, QRect(10, 14, 200, 20), wt::IsWhite), 5);
  EXPECT_EQ(wt::CountPixels(img, wt::IsRedGlow), 0);

  // A rotated glow label keeps its glow along the whole text.
  std::unique_ptr<QWidget> host(wt::MakeBlackHost(30, 200));
  auto* axis = new CGDIPGlowLabel(host.get());
  axis->setGeometry(0, 0, 30, 200);
  axis->m_fAngle = 90;
  axis->m_nAlign = orv::StringAlignmentNear;
  axis->SetText(QStringLiteral("MANIFOLD PRESSURE"));
  const QImage rotated = wt::Render(host.get());
  const QRect glow = wt::BoundingBox(rotated, rotated.rect(), wt::IsRedGlow);
  EXPECT_GT(glow.height(), 100);
  EXPECT_LT(glow.width(), 30);
}

TEST(CGDIPLabel, AngleNinetyRunsUpTheLeftEdge) {
  std::unique_ptr<QWidget> host(wt::MakeBlackHost(40, 200));
  auto* label = new CGDIPLabel(host.get());
  label->setGeometry(0, 0, 40, 200);
  label->m_fAngle = 90;
  label->m_nAlign = orv::StringAlignmentNear;
  label->SetText(QStringLiteral("LOAD"));
  const QImage img = wt::Render(host.get());
  const QRect text = wt::BoundingBox(img, img.rect(), wt::IsWhite);
  ASSERT_FALSE(text.isEmpty());
  EXPECT_GT(text.height(), text.width());  // runs vertically
  EXPECT_GT(text.top(), 100);              // starts at the bottom
  EXPECT_LT(text.left(), 4);               // along the left edge
  EXPECT_LT(text.right(), 25);
}

TEST(CGDIPFrame, WithoutCaptionTheRectangleIsClosed) {
  std::unique_ptr<QWidget> host(wt::MakeBlackHost(120, 80));
  auto* frame = new CGDIPFrame(host.get());
  frame->setGeometry(0, 0, 120, 80);
  QImage img = wt::Render(host.get());
  // Outer lines: top y 1, left x 1, right x 117, bottom y 77.
  for (const QPoint p : {QPoint(60, 1), QPoint(1, 40), QPoint(117, 40), QPoint(60, 77)})
    EXPECT_TRUE(wt::IsPureRed(img.pixel(p))) << p.x() << "," << p.y();

  frame->SetText(QStringLiteral("Timing"));
  img = wt::Render(host.get());
  // The top lines move down to 12 and leave a gap for the caption.
  EXPECT_TRUE(wt::IsPureRed(img.pixel(5, 12)));
  EXPECT_TRUE(wt::IsPureRed(img.pixel(110, 12)));
  EXPECT_FALSE(wt::IsPureRed(img.pixel(60, 1)));
  EXPECT_GT(wt::CountPixels(img, QRect(9, 0, 80, 24), wt::IsWhite), 10);
}

TEST(CGDIPLEDLabel, ClickSwitchesToHexOnlyWithALight) {
  CGDIPLEDLabel led;
  led.resize(120, 18);
  led.SetState(0, 0xAB12, QStringLiteral("Fuel"));
  wt::Click(&led);
  EXPECT_EQ(led.DisplayText(), QStringLiteral("Fuel"));
  led.SetLed(1, 0xAB12, QStringLiteral("Fuel"));
  wt::Click(&led);
  EXPECT_EQ(led.DisplayText(), QStringLiteral("00AB12"));
  wt::Click(&led);
  EXPECT_EQ(led.DisplayText(), QStringLiteral("Fuel"));

  // Text is drawn even before a font was set.
  const QImage img = wt::Render(&led);
  EXPECT_GT(wt::CountPixels(img, QRect(17, 0, 100, 18), wt::IsWhite), 5);
  EXPECT_NEAR(qGreen(img.pixel(8, 8)), 150, 2);
}

TEST(CGDIPGlowLabel, WithoutTextOrBackgroundItIsNotPaintedUntilItGetsText) {
  GlowFixture f;
  const QImage empty = wt::Render(f.host.get());
  EXPECT_FALSE(f.label->HasCachedLayers());  // no layer made for nothing
  EXPECT_EQ(wt::CountPixels(empty, wt::IsWhite) + wt::CountPixels(empty, wt::IsRedGlow), 0);
  f.label->SetText(QStringLiteral("RPM"));
  const QImage text = wt::Render(f.host.get());
  EXPECT_TRUE(f.label->HasCachedLayers());
  EXPECT_GT(wt::CountPixels(text, wt::IsWhite), 10);
  // Emptied again it shows nothing; with a visible background it is painted.
  f.label->SetText(QString());
  EXPECT_EQ(wt::Render(f.host.get()), empty);
  f.label->m_crBackground = 0xFF0000FFu;
  f.label->ResetBuffers();
  const QImage blue = wt::Render(f.host.get());
  EXPECT_EQ(blue.pixel(100, 20), qRgb(0, 0, 255));
  EXPECT_TRUE(f.label->HasCachedLayers());
}

TEST(CGDIPBuffer, ZeroSizeAndResizeRebuildLayers) {
  CGDIPLabel label(nullptr, QStringLiteral("X"));
  label.resize(50, 0);
  label.grab();  // paints nothing, fails nothing
  EXPECT_FALSE(label.HasCachedLayers());

  // A centred text follows the new width.
  label.resize(50, 20);
  QImage img = wt::Render(&label);
  EXPECT_TRUE(label.HasCachedLayers());
  EXPECT_NEAR(wt::BoundingBox(img, img.rect(), wt::IsWhite).center().x(), 25, 3);
  label.resize(80, 20);
  img = wt::Render(&label);
  EXPECT_EQ(img.size(), QSize(80, 20));
  EXPECT_NEAR(wt::BoundingBox(img, img.rect(), wt::IsWhite).center().x(), 40, 3);
}

TEST(CGDIPBuffer, WidgetsOfOtherSizesPaintedInTurnLookAsAlone) {
  // The foreground of every paint is drawn in memory the widgets share: a
  // wide label, a tall one and a narrow one painted in turn each look as
  // they do with memory of their own.
  GlowFixture wide;
  wide.label->SetText(QStringLiteral("ENGINE RPM"));
  CGDIPLabel tall(nullptr, QStringLiteral("TALL"));
  tall.resize(40, 90);
  CGDIPLabel narrow(nullptr, QStringLiteral("N"));
  narrow.resize(12, 12);
  std::vector<QImage> alone;
  {
    orv::PaintScratch held(QSize(300, 300));  // busy: the paints get memory of their own
    held.Image().fill(Qt::red);
    alone = {wt::Render(&narrow), wt::Render(wide.host.get()), wt::Render(&tall)};
    EXPECT_EQ(held.Image().pixel(150, 150), QColor(Qt::red).rgb());
  }
  EXPECT_GT(wt::CountPixels(alone[2], wt::IsWhite), 10);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(wt::Render(&narrow), alone[0]) << round;
    EXPECT_EQ(wt::Render(wide.host.get()), alone[1]) << round;
    EXPECT_EQ(wt::Render(&tall), alone[2]) << round;
  }
}

TEST(ControlIds, FoundByIdAmongChildren) {
  QWidget page;
  auto* a = new CGDIPGlowLabel(&page);
  auto* b = new CGDIPLabel(&page);
  a->SetControlId(2082);
  orv::SetControlId(b, 2086);
  EXPECT_EQ(orv::FindControl<CGDIPGlowLabel>(&page, 2082), a);
  EXPECT_EQ(orv::FindControl(&page, 2086), b);
  EXPECT_EQ(orv::FindControl<CGDIPLabel>(&page, 2082), nullptr);
  EXPECT_EQ(orv::ControlId(b), 2086);
}

// A painted text's size: the one asked for while the text fits the box on
// as many lines as the box holds, else the largest half-point size down to
// 6 at which it does.
TEST(FitPoints, TheLargestHalfPointSizeThatFits) {
  auto fits = [](const QString& text, double p, const QRectF& box, int flags) {
    const QFontMetricsF fm(orv::ArialBlackFont(p, true));
    const int horizontal = (flags & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
    const QRectF need = fm.boundingRect(QRectF(0, 0, box.width(), 1e6), horizontal, text);
    return need.width() <= box.width() + 0.5 && need.height() <= std::max(box.height(), fm.height()) + 0.5;
  };
  const int wrap = int(Qt::AlignHCenter | Qt::AlignTop) | Qt::TextWordWrap;
  const struct {
    const char* text;
    double points;
    QRectF box;
    int flags;
  } cases[] = {
      {"867", 10, QRectF(1, 1, 120, 18), wrap},           {"-9.1 psig", 12, QRectF(1, 1, 90, 20), wrap},
      {"Disabled", 14, QRectF(1, 1, 40, 16), wrap},        {"12 ", 10, QRectF(0, 0, 21, 14), wrap},
      {"Two words", 12, QRectF(0, 0, 50, 60), wrap},        {"Line one\nline two", 10, QRectF(0, 0, 200, 14), wrap},
      {"Narrow", 5, QRectF(0, 0, 4, 14), wrap},             {"WWWWWWWWWWWWWWWWWWWW", 10, QRectF(0, 0, 30, 10), wrap},
      {"Left", 10, QRectF(0, 0, 60, 14), int(Qt::AlignLeft)},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    double expected = c.points;
    if (c.points > 6) {
      while (expected > 6 && !fits(text, expected, c.box, c.flags)) expected -= 0.5;
      if (expected <= 6) expected = 6;
    }
    EXPECT_EQ(orv::FitPoints(text, c.points, true, c.box, c.flags), expected) << c.text;
  }
  // Boxes about as wide as the text: it wraps (and shrinks) as soon as the
  // box is narrower than its line.
  const QString name = QStringLiteral("Input Shaft Speed");
  const double natural = QFontMetricsF(orv::ArialBlackFont(9, true)).horizontalAdvance(name);
  for (double w = std::floor(natural) - 2; w <= natural + 2; w += 0.25) {
    const QRectF box(0, 0, w, 19);
    double expected = 9;
    while (expected > 6 && !fits(name, expected, box, wrap)) expected -= 0.5;
    EXPECT_EQ(orv::FitPoints(name, 9, true, box, wrap), std::max(expected, 6.0)) << w << " px";
  }
}
