// The grid's companions: the title tip, the drop target and the
// off-screen drawing context.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleHints>

#include "controls/grid/gridctrl.h"
#include "controls/grid/griddroptarget.h"
#include "controls/grid/memdc.h"
#include "controls/grid/titletip.h"
#include "grid_input_support.h"
#include "grid_test_support.h"

namespace {

using gridtest::GridWindow;
using gridtest::Note;
using gridtest::RecordingOwner;
using Notes = std::vector<Note>;

// A grid whose cells are 20 x 50 pixels, one holding a text too long for it.
struct TipGrid {
  TipGrid() : grid(new CGridCtrl(3, 3)), win(grid) {
    grid->SetGridOwner(&owner);
    for (int i = 0; i < 3; ++i) grid->SetRowSize(i, 20), grid->SetColumnSize(i, 50);
    grid->SetCellText(1, 1, "a text far too long for its cell");
    grid->SetCellText(1, 2, "ok");
    win.Activate();
  }
  // Members are destroyed in reverse order, so the owner given to the grid outlives the window.
  RecordingOwner owner;
  CGridCtrl* grid;
  // This has to stay below the grid pointer: members are initialised in declaration order, and its
  // initialiser reads that pointer.
  GridWindow win;
};

TEST(TitleTip, ShownOnlyForTextThatDoesNotFit) {
  TipGrid t;
  QWidget* view = t.grid->viewport();
  // The short text comes first, while no tip has been shown yet, so a visible tip here could not
  // be left over from the long one.
  gridtest::Hover(view, t.win.CellPoint(1, 2));
  CTitleTip* tip = t.grid->GetTitleTip();
  EXPECT_FALSE(tip->isVisible());
  gridtest::Hover(view, t.win.CellPoint(1, 1));
  ASSERT_TRUE(tip->isVisible());
  // The tip pads the cell's text with one space at each end.
  EXPECT_EQ(tip->ShownText(), " a text far too long for its cell ");
  EXPECT_EQ(tip->BackColor(), QApplication::palette().color(QPalette::ToolTipBase));
  EXPECT_EQ(tip->TextColor(), QApplication::palette().color(QPalette::ToolTipText));
  // Its top-left corner sits on the cell's, its height is the cell's.
  QRect cell;
  t.grid->GetCellRectangle(1, 1, cell);
  EXPECT_EQ(tip->pos(), view->mapToGlobal(cell.topLeft()));
  EXPECT_EQ(tip->height(), cell.height());
  // The hover area is one pixel wider and one pixel taller than the cell's rectangle.
  EXPECT_EQ(tip->HoverRect().size(), cell.size() + QSize(1, 1));

  // Own colours when the grid gives them; a key hides the tip.
  tip->Hide();
  t.grid->SetTitleTipBackColor(orv::RGB(10, 20, 30));
  gridtest::Hover(view, t.win.CellPoint(1, 1));
  EXPECT_EQ(tip->BackColor(), QColor(10, 20, 30));
  // The key goes to the grid, not to the tip, so it is the grid's key handling that has to take
  // the tip down.
  gridtest::SendKey(Qt::Key_Down, Qt::NoModifier, QString(), t.grid);
  EXPECT_FALSE(tip->isVisible());

  // Title tips off: never shown.
  t.grid->EnableTitleTips(false);
  gridtest::Hover(view, t.win.CellPoint(1, 1));
  EXPECT_FALSE(tip->isVisible());
}

TEST(TitleTip, ClicksOnTheTipReachTheCellBelow) {
  TipGrid t;
  QWidget* view = t.grid->viewport();
  gridtest::Hover(view, t.win.CellPoint(1, 1));
  CTitleTip* tip = t.grid->GetTitleTip();
  ASSERT_TRUE(tip->isVisible());
  // The point is mapped through global coordinates while the tip is up. It stays usable for the
  // second press because the tip comes back over the same cell.
  const QPoint onTip = tip->mapFromGlobal(view->mapToGlobal(t.win.CellPoint(1, 1)));
  gridtest::SendMouse(tip, QEvent::MouseButtonPress, onTip);
  EXPECT_FALSE(tip->isVisible());
  // The event loop runs before the grid is checked, so that a press passed on through the event
  // queue has arrived by then.
  QApplication::processEvents();
  EXPECT_EQ(t.grid->GetFocusCell(), CCellID(1, 1));
  EXPECT_EQ(t.grid->GetMouseMode(), MouseSelectCells);
  // The grid has had a press without a release and is still selecting cells. The release goes to
  // the viewport because the tip is already hidden.
  gridtest::SendMouse(view, QEvent::MouseButtonRelease, t.win.CellPoint(1, 1));

  // A second press within the double-click time arrives as a double click.
  t.owner.notes.clear();
  // The first press hid the tip, so the pointer leaves for the cell that needs none and returns to
  // bring it up again. A long pause here, as in a debugger, would outlast the double-click time
  // and make the last check fail.
  gridtest::Hover(view, t.win.CellPoint(1, 2));
  gridtest::Hover(view, t.win.CellPoint(1, 1));
  ASSERT_TRUE(tip->isVisible());
  gridtest::SendMouse(tip, QEvent::MouseButtonPress, onTip);
  QApplication::processEvents();
  EXPECT_EQ(t.owner.notes.back(), (Note{NM_DBLCLK, 1, 1}));
}

TEST(DropTarget, RegistersOnceAndOnlyForAGrid) {
  CGridDropTarget target;
  QWidget plain;
  EXPECT_FALSE(target.Register(&plain));
  EXPECT_FALSE(target.IsRegistered());
  CGridCtrl grid(2, 2);
  ASSERT_TRUE(target.Register(&grid));
  // A registered target refuses any further grid, even the one it already has, and keeps the
  // first.
  EXPECT_FALSE(target.Register(&grid));
  CGridCtrl other(2, 2);
  EXPECT_FALSE(target.Register(&other));
  EXPECT_EQ(target.GetGrid(), &grid);
  // Control asks for a copy and no modifier for a move; a grid other than the registered one gets
  // neither.
  EXPECT_EQ(target.OnDragScroll(&grid, Qt::ControlModifier), Qt::CopyAction);
  EXPECT_EQ(target.OnDragScroll(&grid, Qt::NoModifier), Qt::MoveAction);
  EXPECT_EQ(target.OnDragScroll(&other, Qt::NoModifier), Qt::IgnoreAction);
  // The grids are declared after the target and so are destroyed before it; revoking here ends the
  // registration while its grid still exists.
  target.Revoke();
  EXPECT_FALSE(target.IsRegistered());
}

TEST(DropTarget, TextDroppedOnAGridIsPastedWhenDragAndDropIsAllowed) {
  RecordingOwner owner;
  auto* grid = new CGridCtrl(3, 3);
  GridWindow win(grid);
  grid->SetGridOwner(&owner);
  for (int i = 0; i < 3; ++i) grid->SetRowSize(i, 20), grid->SetColumnSize(i, 50);
  win.Activate();
  ASSERT_TRUE(grid->GetDropTarget()->IsRegistered());  // on the first sizing

  QMimeData data;
  // The tab separates two columns, so a drop on (1, 0) fills (1, 0) and (1, 1).
  data.setText("7\t8");
  // The enter event goes first, as in a real drag. Both events only point to the mime data, which
  // therefore has to live as long as the lambda is used. The answer is whether the drop itself was
  // accepted.
  auto drop = [&](const QPoint& at) {
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &dropped);
    return dropped.isAccepted();
  };
  EXPECT_FALSE(drop(win.CellPoint(1, 0)));  // not allowed: every drop is refused
  EXPECT_EQ(grid->GetCellText(1, 0), "");
  EXPECT_TRUE(owner.notes.empty());

  grid->EnableDragAndDrop(true);
  EXPECT_TRUE(drop(win.CellPoint(1, 0)));
  EXPECT_EQ(grid->GetCellText(1, 0), "7");
  EXPECT_EQ(grid->GetCellText(1, 1), "8");
  // The drop must leave neither the target mark on the cell nor a selection behind.
  EXPECT_FALSE(grid->GetCellState(1, 0) & kCellDropTarget);
  EXPECT_EQ(grid->GetSelectedCount(), 0);
  // A paste is reported as one change of the whole table, with 0, 0 instead of the cell dropped
  // on.
  EXPECT_EQ(owner.notes.back(), (Note{GVN_TABLECHANGED, 0, 0}));

  grid->SetCellState(2, 2, kCellReadOnly);
  // A read-only cell refuses the drop even though drag and drop is now enabled.
  EXPECT_FALSE(drop(win.CellPoint(2, 2)));
}

TEST(MemDC, DrawsOffScreenAndCopiesTheClipBoxAtTheEnd) {
  QImage target(40, 30, QImage::Format_ARGB32_Premultiplied);
  // Black differs from both the blue background and the red drawing, so each pixel below shows
  // whether it was left alone, cleared or drawn on.
  target.fill(Qt::black);
  {
    QPainter painter(&target);
    painter.setBackground(QColor(0, 0, 255));
    painter.setClipRect(QRect(10, 5, 20, 10));
    {
      // The copy to the target happens when this object is destroyed, so its scope has to close
      // before the painter's does.
      CMemDC memory(&painter);
      EXPECT_TRUE(memory.IsMemory());
      EXPECT_EQ(memory.Rect(), QRect(10, 5, 20, 10));
      memory->fillRect(QRect(12, 6, 3, 3), Qt::red);  // in the target's coordinates
      EXPECT_EQ(target.pixelColor(12, 6), QColor(Qt::black));  // nothing reaches the target yet
    }
  }
  EXPECT_EQ(target.pixelColor(12, 6), QColor(Qt::red));
  // Nothing was drawn at this point, yet it turns blue: the whole clip box is copied, x 10 to 29
  // and y 5 to 14, not just the parts drawn on.
  EXPECT_EQ(target.pixelColor(20, 10), QColor(0, 0, 255));  // the target's background colour
  EXPECT_EQ(target.pixelColor(5, 5), QColor(Qt::black));    // outside the clip box
}

}  // namespace
