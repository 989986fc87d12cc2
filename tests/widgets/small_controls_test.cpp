/*
 * Checks a set of small Qt controls and the artwork they draw by driving real widgets: each test
 * builds its widget on the stack, feeds it points, events or flags, then reads back state, emitted
 * signals or rendered pixels. Two pieces of state outlive a single test: the makers registered for
 * bitmap numbers and the visual styles override. Tests that change them put back a working picture
 * or clear the override at their end, because later tests in the same process draw from the same
 * pictures.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

#include "controls/widgets/small_controls.h"
#include "controls/widgets/widget_artwork.h"
#include "widget_test_util.h"

// The target is a gap between rows, from 0 to count, while the result is the row the item has
// after the move. Taking the source out shifts later gaps up by one, so source 0 to gap 3 gives
// row 2, while source 2 to gap 0 stays 0. The gaps on either side of the source leave the order
// unchanged and give -1.
TEST(CDragListBoxEx, DropDestinationArithmetic) {
  struct Case { int source, target, count, dest; };
  const Case cases[] = {
      {0, 0, 3, -1},   // on itself
      {0, 1, 3, -1},   // just below itself
      {0, 3, 3, 2},    // first below the last: to the end
      {0, 2, 3, 1},
      {2, 0, 3, 0},    // last to the top
      {2, 1, 3, 1},
      {1, 3, 3, 2},
      {2, 3, 3, -1},   // last just below itself
      {-1, 1, 3, -1},  // no source
      {3, 0, 3, -1},
      {0, -1, 3, -1},  // outside the list
      {0, 4, 3, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CDragListBoxEx::DropDestination(c.source, c.target, c.count), c.dest)
        << c.source << " -> " << c.target;
}

TEST(CDragListBoxEx, DroppingMovesTextAndDataAndSelectsIt) {
  CDragListBoxEx list;
  list.resize(120, 200);
  for (int i = 0; i < 3; ++i) {
    auto* item = new QListWidgetItem(QStringLiteral("Cyl %1").arg(i + 1));
    item->setData(Qt::UserRole, 10 + i);
    list.addItem(item);
  }
  list.show();
  // Hit points come from the item rectangles and not from fixed pixels, since row height depends
  // on font and style.
  const QRect last = list.visualItemRect(list.item(2));
  const QPoint belowLast(10, last.bottom() + 20);
  // Below the last row the index equals the count, which is the gap for appending; a point above
  // the list gives -1.
  ASSERT_EQ(list.IndexUnderPoint(belowLast), 3);
  EXPECT_EQ(list.IndexUnderPoint(QPoint(10, -5)), -1);
  EXPECT_EQ(list.IndexUnderPoint(list.visualItemRect(list.item(1)).center()), 1);

  // Dropping on itself changes nothing.
  list.Dropped(0, list.visualItemRect(list.item(0)).center());
  EXPECT_EQ(list.item(0)->text(), QStringLiteral("Cyl 1"));

  std::vector<std::pair<int, int>> moves;
  // Connected after the drop on itself, so the list of moves covers just the drag that follows.
  QObject::connect(&list, &CDragListBoxEx::itemMoved, [&](int a, int b) { moves.emplace_back(a, b); });
  list.BeginDrag(list.visualItemRect(list.item(0)).center());
  EXPECT_EQ(list.Dragging(belowLast), Qt::DragMoveCursor);
  EXPECT_EQ(list.InsertMarkerIndex(), 3);
  // Leaving the widget, which is 200 pixels high, forbids the drop at that point. It does not
  // cancel the drag: the drop below uses its own point and still succeeds.
  EXPECT_EQ(list.Dragging(QPoint(10, 500)), Qt::ForbiddenCursor);
  list.Dropped(0, belowLast);
  EXPECT_EQ(list.InsertMarkerIndex(), -1);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.item(0)->text(), QStringLiteral("Cyl 2"));
  EXPECT_EQ(list.item(2)->text(), QStringLiteral("Cyl 1"));
  // The value 10 was set on the first item, so this proves the user data travelled along with the
  // text.
  EXPECT_EQ(list.item(2)->data(Qt::UserRole).toInt(), 10);
  EXPECT_EQ(list.currentRow(), 2);
  ASSERT_EQ(moves.size(), 1u);
  // The signal carries the final row 2, not gap 3 where the item was dropped.
  EXPECT_EQ(moves[0], std::make_pair(0, 2));
}

TEST(CCfgToolbar, ButtonsFollowThePresentIcfs) {
  CCfgToolbar bar;
  // Asks the action, not its button, because an action's visible flag holds even though the
  // toolbar itself is never shown.
  auto visible = [&bar](int id) { return bar.ButtonAction(id)->isVisible(); };
  for (int id = 32794; id <= 32805; ++id) EXPECT_FALSE(visible(id)) << id;
  EXPECT_FALSE(visible(CCfgToolbar::kPinMapCommand));
  EXPECT_EQ(bar.ButtonAction(32801)->text(), QStringLiteral("Water/Methanol ICF"));

  IcfPresentFlags required;
  for (int slot : {IcfSlotFuel, IcfSlotSensors, IcfSlotSystem, IcfSlotIdle, IcfSlotSpark}) required.set(slot);
  bar.UpdateIcfButtons(&required);
  // The five required slots light up 32794 to 32798; the optional buttons from 32799 on must stay
  // hidden.
  for (int id = 32794; id <= 32805; ++id) EXPECT_EQ(visible(id), id <= 32798) << id;
  EXPECT_TRUE(visible(CCfgToolbar::kPinMapCommand));

  IcfPresentFlags some = required;
  some.set(IcfSlotTraction);
  some.set(IcfSlotBoost);
  bar.UpdateIcfButtons(&some);
  EXPECT_TRUE(visible(32805));
  EXPECT_TRUE(visible(32800));
  EXPECT_FALSE(visible(32799));

  bar.UpdateIcfButtons(nullptr);  // last document closed
  for (int id = 32794; id <= 32805; ++id) EXPECT_FALSE(visible(id)) << id;
  EXPECT_FALSE(visible(CCfgToolbar::kPinMapCommand));

  std::vector<int> ids;
  QObject::connect(&bar, &CCfgToolbar::command, [&](int id) { ids.push_back(id); });
  // The button is hidden again by the null update, yet triggering its action must still deliver
  // the command number.
  bar.ButtonAction(32796)->trigger();
  EXPECT_EQ(ids, std::vector<int>{32796});
}

TEST(CComboBoxNoScroll, WheelScrollsThePageNotTheSelection) {
  QScrollArea view;
  view.resize(300, 200);
  auto* page = new QWidget;
  // The page is far taller than the 200-pixel view, so the scroll bar has a range to move in.
  page->setMinimumSize(280, 2000);
  auto* combo = new CComboBoxNoScroll(page);
  combo->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
  // The middle entry is chosen so that a wheel step in either direction would show as a changed
  // index.
  combo->setCurrentIndex(1);
  combo->setGeometry(10, 10, 120, 24);
  view.setWidget(page);
  view.show();
  ASSERT_EQ(view.verticalScrollBar()->value(), 0);

  const QPointF local(20, 12);
  // An angle delta of -120 is one notch downwards, which would take an ordinary combo box from
  // index 1 to 2.
  QWheelEvent wheel(local, combo->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(combo, &wheel);
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_GT(view.verticalScrollBar()->value(), 0);
}

TEST(CBGImage, DrawsItsPictureFromTheCornerAndBlackBeyond) {
  CBGImage bg;
  EXPECT_EQ(bg.GetResourceId(), 823);
  // The widget has not been resized yet, so these sizes come from the picture.
  EXPECT_EQ(QSize(bg.GetWidth(), bg.GetHeight()), QSize(1024, 768));
  bg.resize(1100, 800);
  const QImage img = wt::Render(&bg);
  const QImage picture = orv::LoadBitmapResource(823).convertToFormat(QImage::Format_ARGB32);
  // The points include (1023, 767), the picture's last pixel; the next line starts at x 1024 and y
  // 768, the first ones beyond it.
  for (const QPoint p : {QPoint(0, 0), QPoint(500, 300), QPoint(1023, 767)}) EXPECT_EQ(img.pixel(p), picture.pixel(p));
  for (const QPoint p : {QPoint(1024, 10), QPoint(1099, 799), QPoint(10, 768)}) EXPECT_EQ(img.pixel(p), qRgb(0, 0, 0));

  bg.SetBitmap(822);
  EXPECT_TRUE(bg.HasImage());
  bg.SetBitmap(4242);  // no such picture: black
  EXPECT_FALSE(bg.HasImage());
  EXPECT_EQ(wt::CountPixels(wt::Render(&bg), [](QRgb c) { return (c & 0xFFFFFF) != 0; }), 0);
}

TEST(CBGImage, MakesOnlyThePictureItShows) {
  // The default picture is not made for a background given another one
  // before it is shown.
  constexpr int kDefault = CBGImage::kDefaultBitmap;
  constexpr int kOther = 4243;
  // Loaded before the counting maker replaces the registered one, so the real picture can be
  // handed out and restored.
  const QImage original = orv::LoadBitmapResource(kDefault);
  int madeDefault = 0, madeOther = 0;
  orv::RegisterBitmapResource(kDefault, [&] {
    ++madeDefault;
    return original;
  });
  orv::RegisterBitmapResource(kOther, [&] {
    ++madeOther;
    QImage img(20, 10, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::red);
    return img;
  });
  {
    CBGImage bg;
    bg.SetBitmap(kOther);
    EXPECT_EQ(madeOther, 0);  // not before it is needed
    bg.resize(30, 10);
    const QImage img = wt::Render(&bg);
    EXPECT_EQ(img.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(25, 5), qRgb(0, 0, 0));
    EXPECT_EQ(QSize(bg.GetWidth(), bg.GetHeight()), QSize(20, 10));
  }
  EXPECT_EQ(madeDefault, 0);
  // Rendering and asking for the size share one made picture; a second call of the maker would
  // fail here.
  EXPECT_EQ(madeOther, 1);
  // Captures the image by value because the registered maker outlives this test and its local
  // variables.
  orv::RegisterBitmapResource(kDefault, [original] { return original; });
}

TEST(Artwork, TopRowsOfABackdropAreThoseOfTheWholePicture) {
  // A strip of a large picture (the viewer's 30-pixel header) is made as a
  // strip, each row as the whole picture has it.
  // (The page background's maker is replaced by a test above.)
  for (const int id : {orv::kBitmapNavBackground}) {
    // Covers the smallest strip, the header's height and one row short of the full 768.
    for (const int rows : {1, 30, 767}) {
      const QImage top = orv::MakeBitmapTop(id, rows);
      const QImage whole = orv::LoadBitmapResource(id);
      ASSERT_EQ(top.size(), QSize(whole.width(), rows)) << id;
      int differing = 0;
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < whole.width(); ++x) differing += top.pixel(x, y) != whole.pixel(x, y);
      EXPECT_EQ(differing, 0) << id << " " << rows;
    }
  }
  // The background widget draws the same, made in part or whole.
  CBGImage strip;
  strip.SetBitmap(orv::kBitmapNavBackground);
  strip.resize(235, 30);
  const QImage shown = wt::Render(&strip);
  const QImage whole = orv::LoadBitmapResource(orv::kBitmapNavBackground).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(shown.copy(0, 0, 235, 30).convertToFormat(QImage::Format_ARGB32), whole.copy(0, 0, 235, 30));
  EXPECT_TRUE(orv::MakeBitmapTop(4244, 10).isNull());  // a picture made only whole
}

TEST(Artwork, BackdropIsTheFadeTheWeaveOfLinesAndTheGlow) {
  // The backdrop as a painter draws it line by line; the program's own is
  // drawn pixel by pixel and must be the same picture.
  const QImage made = orv::LoadBitmapResource(orv::kBitmapNavBackground);
  ASSERT_EQ(made.size(), QSize(1024, 768));
  const int w = 1024, h = 768;
  QImage want(w, h, QImage::Format_ARGB32_Premultiplied);
  {
    // The inner scope ends the painter before the pixels are compared. Layer order matters: the
    // opaque fade fills the uninitialised image first, and the translucent layers blend over it.
    QPainter p(&want);
    QLinearGradient fade(0, 0, 0, h);
    fade.setColorAt(0, QColor(0x22, 0x22, 0x24));
    fade.setColorAt(0.45, QColor(0x10, 0x10, 0x12));
    fade.setColorAt(1, QColor(0x04, 0x04, 0x05));
    p.fillRect(want.rect(), fade);
    p.setPen(QPen(QColor(255, 255, 255, 9), 1));
    // Starts at -h so that lines entering through the left edge are drawn too: the one from x -768
    // reaches x 0 at the bottom.
    for (int x = -h; x < w; x += 6) p.drawLine(x, 0, x + h, h);
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    // These lean the other way, so the starts run past the right edge to w + h; the last, from
    // 1786, ends at x 1018.
    for (int x = 0; x < w + h; x += 6) p.drawLine(x, 0, x - h, h);
    // Switched on only after the lines, since smoothing them would change their pixels.
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(0, 768), 600);
    glow.setColorAt(0, QColor(0xC0, 0x10, 0x10, 70));
    // Fully transparent at radius 600, and the gradient keeps its last colour beyond, so the rest
    // of the picture is untouched.
    glow.setColorAt(1, QColor(0xC0, 0x10, 0x10, 0));
    p.fillRect(want.rect(), glow);
    QLinearGradient edge(0, 0, 0, 768);
    edge.setColorAt(0, QColor(0xFF, 0x20, 0x20, 140));
    edge.setColorAt(1, QColor(0xFF, 0x20, 0x20, 0));
    p.fillRect(QRectF(0, 0, 3, 768), edge);
  }
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) differing += made.pixel(x, y) != want.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

TEST(VisualStyles, ClassicLookWithoutStyles) {
  orv::SetVisualStylesOverride(false);
  EXPECT_FALSE(QueryAppThemed());
  ThemeHandle theme;
  QWidget w;
  EXPECT_FALSE(theme.Open(&w, QStringLiteral("BUTTON")));
  EXPECT_TRUE(theme.IsEmpty());

  // The classic arrow: a light face with a black arrow pointing its way.
  CButtonViewShift arrow(nullptr, true);
  arrow.resize(17, 17);
  QImage img = wt::Render(&arrow);
  EXPECT_EQ(img.pixel(8, 1), qRgb(0xF0, 0xF0, 0xF0));
  // The threshold separates the black arrow from the face, whose red value is 240.
  const QRect tri = wt::BoundingBox(img, img.rect(), [](QRgb c) { return qRed(c) < 40; });
  EXPECT_FALSE(tri.isEmpty());
  arrow.m_bLeft = false;
  img = wt::Render(&arrow);
  const QRect triRight = wt::BoundingBox(img, img.rect(), [](QRgb c) { return qRed(c) < 40; });
  EXPECT_EQ(triRight.width(), tri.width());
  // A left arrow is widest at the right; check the tip column is dark on the proper side.
  EXPECT_LT(qRed(wt::Render(&arrow).pixel(triRight.right(), 8)), 40);

  orv::SetVisualStylesOverride(true);
  // The class list is tried in order: the unknown first name is passed over and the handle takes
  // the second.
  EXPECT_TRUE(theme.Open(&w, QStringLiteral("NOSUCH;SCROLLBAR")));
  EXPECT_EQ(theme.ClassName(), QStringLiteral("SCROLLBAR"));
  QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&canvas);
  EXPECT_TRUE(theme.DrawBackground(p, 1, 9, QRect(0, 0, 17, 17)));
  EXPECT_FALSE(theme.DrawBackground(p, 7, 1, QRect(0, 0, 17, 17)));
  p.end();
  // Clears the override for later tests. The checks above are all EXPECT, which carry on after a
  // failure, so this line is still reached.
  orv::SetVisualStylesOverride(std::nullopt);
}
