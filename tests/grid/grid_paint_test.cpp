// Painting: a cell's background, the numeric cell's marker, the overlay
// copy of the finished picture, and cell texts kept between paints.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "controls/grid/gridcellnumeric.h"
#include "controls/grid/gridcelltext.h"
#include "controls/grid/gridctrl.h"
#include "platform/qt/qtcolors.h"

namespace {

// A grid that keeps a copy of its picture, as the table grids do.
class OverlayGrid : public CGridCtrl {
 public:
  OverlayGrid() : CGridCtrl(3, 3) {}
  QImage* GetOverlayDC() override { return &overlay; }
  QImage overlay;
};

QImage Paint(CGridCtrl& grid) {
  QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  grid.DrawGrid(&painter);
  return image;
}

TEST(GridPaint, CellBackgroundGridLinesAndMarker) {
  OverlayGrid grid;
  for (int i = 0; i < 3; ++i) {
    grid.SetColumnSize(i, 40);
    grid.SetRowSize(i, 30);
  }
  grid.resize(200 + 2 * grid.frameWidth(), 120 + 2 * grid.frameWidth());
  grid.overlay = QImage(200, 120, QImage::Format_ARGB32_Premultiplied);
  grid.overlay.fill(Qt::black);
  grid.SetCellBackColor(1, 1, orv::RGB(255, 0, 0));
  ASSERT_TRUE(grid.ChangeCellClass(2, 2, CGridCellNumeric::Class()));
  auto* numeric = static_cast<CGridCellNumeric*>(grid.GetCellObject(2, 2));
  numeric->SetValue(1.5f, true);

  const QImage image = Paint(grid);
  // Cell (1, 1) spans x 40..79, y 30..59; its last pixel column is the grid line.
  EXPECT_EQ(image.pixelColor(50, 40), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(79, 40), QColor(192, 192, 192));
  EXPECT_EQ(image.pixelColor(50, 59), QColor(192, 192, 192));
  // A cell without its own colour shows the default cell's.
  EXPECT_EQ(image.pixelColor(10, 10), orv::FromColorRef(grid.GetDefaultCell(false, false)->GetBackColor()));
  // Right of the cells: the grid background.
  EXPECT_EQ(image.pixelColor(150, 10), orv::FromColorRef(grid.GetGridBkColor()));

  // The marker sits on the text rectangle's top-left corner, inside the margin.
  const int margin = static_cast<int>(numeric->GetMargin());
  EXPECT_EQ(image.pixelColor(80 + margin - 1, 60 + margin - 1), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(80 + margin, 60 + margin), QColor(0, 255, 0));
  EXPECT_NE(image.pixelColor(80 + margin + 4, 60 + margin + 4), QColor(0, 255, 0));

  // Every drawn cell left its picture in the overlay, marker included.
  EXPECT_EQ(grid.overlay.pixelColor(50, 40), QColor(255, 0, 0));
  EXPECT_EQ(grid.overlay.pixelColor(80 + margin, 60 + margin), QColor(0, 255, 0));

  // The window paints the same picture through its off-screen buffer.
  const QImage shot = grid.viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(50, 40), QColor(255, 0, 0));

  // A selected cell is drawn highlighted instead of its own colour.
  grid.SetSelectionRange(1, 1, 1, 1);
  EXPECT_EQ(Paint(grid).pixelColor(50, 40), grid.palette().color(QPalette::Highlight));
}

TEST(GridPaint, EmptyGridPaintsOnlyItsBackground) {
  CGridCtrl grid;
  grid.resize(100, 100);
  grid.StretchToFit();
  const QImage image = Paint(grid);
  EXPECT_EQ(image.pixelColor(10, 10), orv::FromColorRef(grid.GetGridBkColor()));
  EXPECT_EQ(image.pixelColor(150, 100), QColor(Qt::black));  // outside the client area
}

// Grid lines cover the last pixel column and row of the cells, ends
// included and no further; on a scaled picture they stay one device pixel.
TEST(GridPaint, GridLinesEndAtTheLastCellPixel) {
  CGridCtrl grid(3, 3);
  for (int i = 0; i < 3; ++i) {
    grid.SetColumnSize(i, 40);
    grid.SetRowSize(i, 30);
  }
  grid.resize(200 + 2 * grid.frameWidth(), 120 + 2 * grid.frameWidth());
  const QColor line(192, 192, 192);
  const QColor outside = orv::FromColorRef(grid.GetGridBkColor());
  const QImage image = Paint(grid);
  EXPECT_EQ(image.pixelColor(79, 0), line);
  EXPECT_EQ(image.pixelColor(79, 89), line);
  EXPECT_EQ(image.pixelColor(79, 90), outside);
  EXPECT_EQ(image.pixelColor(0, 59), line);
  EXPECT_EQ(image.pixelColor(119, 59), line);
  EXPECT_EQ(image.pixelColor(120, 59), outside);

  QImage scaled(400, 240, QImage::Format_ARGB32_Premultiplied);
  scaled.fill(Qt::black);
  QPainter painter(&scaled);
  painter.scale(2, 2);
  grid.DrawGrid(&painter);
  EXPECT_EQ((scaled.pixelColor(158, 80) == line) + (scaled.pixelColor(159, 80) == line), 1);
}

struct TextCase {
  const char* what;
  QString text;
  QSize box;
  int flags;
  std::function<void(QFont&)> font = [](QFont&) {};
  Qt::LayoutDirection direction = Qt::LeftToRight;
};

// The kept layout draws what QPainter::drawText draws, pixel for pixel, at
// any place it is drawn, including the texts it hands back to drawText.
TEST(GridCellText, DrawsWhatDrawTextDraws) {
  const int centre = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
  const int wrap = Qt::AlignTop | Qt::TextWordWrap;
  const TextCase cases[] = {
      {"centred number", QStringLiteral("12.5"), {40, 18}, centre},
      {"right, bottom", QStringLiteral("-7.25"), {44, 22}, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine},
      {"left, top", QStringLiteral("RPM"), {44, 22}, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine},
      {"spaces kept", QStringLiteral("  5  "), {44, 18}, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine},
      {"wider than its box", QStringLiteral("123456789.125"), {30, 12}, centre},
      {"breaks and tabs on one line", QStringLiteral("a\tb\rc\nd"), {60, 18}, centre},
      {"Windows-1252 signs", QString::fromUtf8("25 \u00b0C \u00b5s \u00bd"), {70, 18}, centre},
      {"wrapped words", QStringLiteral("one two three four five six"), {40, 80}, wrap | Qt::AlignHCenter},
      {"wrapped lines", QStringLiteral("first line\nsecond"), {70, 60}, wrap | Qt::AlignRight},
      {"wrapped past the bottom", QStringLiteral("one two three four five six seven"), {30, 20}, wrap},
      {"no room", QStringLiteral("9"), {0, 0}, centre},
      {"empty", QString(), {40, 18}, centre},
      {"point size", QStringLiteral("3.75"), {40, 18}, centre, [](QFont& f) { f.setPointSizeF(10.5); }},
      {"bold", QStringLiteral("100"), {40, 18}, centre, [](QFont& f) { f.setBold(true); }},
      {"underlined (drawn by drawText)", QStringLiteral("42"), {40, 18}, centre, [](QFont& f) { f.setUnderline(true); }},
      {"right to left (drawn by drawText)", QStringLiteral("x  "), {40, 18}, Qt::AlignLeft | Qt::TextSingleLine,
       [](QFont&) {}, Qt::RightToLeft},
      {"justified (drawn by drawText)", QStringLiteral("a b c"), {60, 40}, wrap | Qt::AlignJustify},
  };
  for (const TextCase& c : cases) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    c.font(font);
    auto paint = [&](bool kept) {
      QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::white);
      QPainter painter(&image);
      painter.setLayoutDirection(c.direction);
      painter.setFont(font);
      painter.setPen(QColor(20, 30, 200));
      GridCellText text;
      for (const QPoint at : {QPoint(3, 5), QPoint(101, 47)}) {
        const QRect box(at, c.box);
        if (!kept) {
          painter.drawText(box, c.flags, c.text);
          continue;
        }
        if (!text.IsFor(painter, c.text, c.box, c.flags)) text.LayOut(painter, c.text, c.box, c.flags);
        EXPECT_TRUE(text.IsFor(painter, c.text, c.box, c.flags)) << c.what;
        text.Draw(&painter, box);
      }
      return image;
    };
    EXPECT_TRUE(paint(true) == paint(false)) << c.what;
  }
}

TEST(GridCellText, LayoutHoldsOnlyForItsTextBoxFlagsFontAndDirection) {
  QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  const int flags = Qt::AlignCenter | Qt::TextSingleLine;
  GridCellText text;
  EXPECT_FALSE(text.IsFor(painter, QString(), QSize(), 0));
  text.LayOut(painter, QStringLiteral("1.5"), QSize(30, 14), flags);
  EXPECT_TRUE(text.IsFor(painter, QStringLiteral("1.5"), QSize(30, 14), flags));
  EXPECT_FALSE(text.IsFor(painter, QStringLiteral("1.6"), QSize(30, 14), flags));
  EXPECT_FALSE(text.IsFor(painter, QStringLiteral("1.5"), QSize(31, 14), flags));
  EXPECT_FALSE(text.IsFor(painter, QStringLiteral("1.5"), QSize(30, 14), flags | Qt::TextWordWrap));
  QFont bigger = painter.font();
  bigger.setPixelSize(bigger.pixelSize() > 0 ? bigger.pixelSize() + 2 : 20);
  painter.setFont(bigger);
  EXPECT_FALSE(text.IsFor(painter, QStringLiteral("1.5"), QSize(30, 14), flags));
  text.LayOut(painter, QStringLiteral("1.5"), QSize(30, 14), flags);
  painter.setLayoutDirection(Qt::RightToLeft);
  EXPECT_FALSE(text.IsFor(painter, QStringLiteral("1.5"), QSize(30, 14), flags));
}

// A repainted grid shows a cell's new text, format, font and size exactly as
// a grid that had them from the start.
TEST(GridPaint, RepaintShowsEveryChangeOfACellsText) {
  auto build = [](CGridCtrl& grid) {
    for (int i = 0; i < 3; ++i) {
      grid.SetColumnSize(i, 50);
      grid.SetRowSize(i, 30);
    }
    grid.resize(200 + 2 * grid.frameWidth(), 120 + 2 * grid.frameWidth());
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) grid.SetCellText(r, c, std::to_string(r * 10 + c) + ".5");
  };
  QFont bold(QStringLiteral("Arial"));
  bold.setPixelSize(15);
  bold.setBold(true);
  const std::function<void(CGridCtrl&)> changes[] = {
      [](CGridCtrl& g) { g.SetCellText(1, 1, "12345.678"); },  // now too wide: smaller and cut
      [](CGridCtrl& g) { g.SetCellText(1, 1, ""); },
      [](CGridCtrl& g) { g.SetCellFormat(1, 1, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE); },
      [&](CGridCtrl& g) { g.GetCellObject(1, 1)->SetFont(&bold); },
      [&](CGridCtrl& g) { g.GetDefaultCell(false, false)->SetFont(&bold); },
      [](CGridCtrl& g) { g.SetColumnSize(1, 22); },
      [](CGridCtrl& g) { g.SetRowSize(1, 12); },
      [](CGridCtrl& g) { g.SetCellTextColor(1, 1, orv::RGB(200, 0, 0)); },
  };
  int n = 0;
  for (const auto& change : changes) {
    CGridCtrl repainted(3, 3);
    build(repainted);
    Paint(repainted);
    change(repainted);
    CGridCtrl fresh(3, 3);
    build(fresh);
    change(fresh);
    EXPECT_TRUE(Paint(repainted) == Paint(fresh)) << "change " << n;
    ++n;
  }
}

}  // namespace
