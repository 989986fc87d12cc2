// The grid driven by real key and mouse events: the key table, clicks and
// Control-clicks, dragging dividers, auto-scroll, and the in-place editor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "controls/grid/gridctrl.h"
#include "controls/grid/inplaceedit.h"
#include "grid_input_support.h"
#include "grid_test_support.h"

namespace {

using gridtest::Click;
using gridtest::GridWindow;
using gridtest::Note;
using gridtest::RecordingOwner;
using gridtest::SendKey;
using gridtest::SendMouse;
using Notes = std::vector<Note>;

// A grid that lets the tests tick its auto-scroll timer.
class TestGrid : public CGridCtrl {
 public:
  TestGrid(int rows, int cols, int fixedRows, int fixedCols) : CGridCtrl(rows, cols, fixedRows, fixedCols) {}
  using CGridCtrl::OnAutoScrollTimer;
};

// 6 x 5 cells, one fixed row and column, 20 x 50 pixels each (all shown);
// cell (r, c) holds "rc".
class GridInput : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the grid exists before win puts it in its layout.
  // The layout makes the grid a child of the window, which deletes it; the raw pointer here owns
  // nothing.
  GridInput() : grid(new TestGrid(6, 5, 1, 1)), win(grid) {
    grid->SetGridOwner(&owner);
    // Known sizes let the tests use plain pixel numbers. The cells take 5 * 50 = 250 by 6 * 20 =
    // 120 pixels of a 420 x 320 window, so nothing has to scroll and there is empty space right of
    // and below them.
    for (int r = 0; r < 6; ++r) grid->SetRowSize(r, 20);
    for (int c = 0; c < 5; ++c) grid->SetColumnSize(c, 50);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 5; ++c) grid->SetCellText(r, c, std::to_string(r) + std::to_string(c));
    win.Activate();
  }
  // Puts the focus (and the one-cell selection) on (row, col) with a click.
  void Focus(int row, int col) {
    grid->MoveFocus(-1, -1);  // a click on the focus cell would open its editor
    Click(grid->viewport(), win.CellPoint(row, col));
    // The click itself sends selection notes. Dropping them lets a test compare the whole list
    // with what its own keys and clicks caused.
    owner.notes.clear();
  }
  // Finds the editor through the keyboard focus, not through the grid. The result is null when the
  // focus is on anything else, so callers assert on it before use.
  CInPlaceEdit* Editor() const { return qobject_cast<CInPlaceEdit*>(QApplication::focusWidget()); }

  // Declared before win: members are destroyed in reverse order, so the grid goes down with the
  // window while its owner still exists.
  RecordingOwner owner;
  TestGrid* grid;
  GridWindow win;
};

// Checks what the key tests rest on: SendKey sends to the focus widget. If the platform does not
// activate the window, this test shows it apart from faults in the key handling.
TEST_F(GridInput, WindowIsActiveAndGridHasTheFocus) {
  ASSERT_TRUE(win.window.isActiveWindow());
  ASSERT_TRUE(grid->hasFocus());
}

// One row of the key table: the focus starts on `from`, the key is sent with `mods`, and `to` is
// where the focus must be afterwards. Equal cells mean that the key must not move it.
struct KeyCase {
  CCellID from;
  int key;
  Qt::KeyboardModifiers mods;
  CCellID to;
};

TEST_F(GridInput, KeyTableMovesTheFocus) {
  grid->SetColumnSize(3, 0);  // hidden: passed over
  // With column 3 hidden the focus can reach columns 1, 2 and 4. Right from (2, 2) therefore lands
  // on (2, 4), and back-tab from (3, 1) goes to the last cell of the row above, also (2, 4).
  const KeyCase cases[] = {
      {{2, 2}, Qt::Key_Right, Qt::NoModifier, {2, 4}},
      {{2, 4}, Qt::Key_Right, Qt::NoModifier, {2, 4}},
      {{2, 4}, Qt::Key_Left, Qt::NoModifier, {2, 2}},
      {{1, 1}, Qt::Key_Left, Qt::NoModifier, {1, 1}},   // never into the fixed column
      {{1, 2}, Qt::Key_Up, Qt::NoModifier, {1, 2}},     // nor the fixed row
      {{4, 2}, Qt::Key_Down, Qt::NoModifier, {5, 2}},
      {{5, 2}, Qt::Key_Down, Qt::NoModifier, {5, 2}},
      {{2, 2}, Qt::Key_Tab, Qt::ControlModifier, {2, 4}},
      {{2, 4}, Qt::Key_Tab, Qt::ControlModifier, {3, 1}},  // wraps to the next row
      {{5, 4}, Qt::Key_Tab, Qt::ControlModifier, {5, 4}},  // the last cell stays
      {{3, 1}, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, {2, 4}},
      {{1, 1}, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, {1, 1}},
      {{3, 4}, Qt::Key_Home, Qt::NoModifier, {3, 1}},
      {{3, 2}, Qt::Key_End, Qt::NoModifier, {3, 4}},
      {{3, 2}, Qt::Key_Home, Qt::ControlModifier, {1, 1}},
      {{3, 2}, Qt::Key_End, Qt::ControlModifier, {5, 4}},
      {{3, 2}, Qt::Key_PageDown, Qt::NoModifier, {5, 2}},  // the view cannot move: the last row
      {{3, 2}, Qt::Key_PageUp, Qt::NoModifier, {1, 2}},
  };
  for (const KeyCase& k : cases) {
    // A fresh click and an empty note list start each case, so no case depends on where the one
    // before it ended.
    Focus(k.from.row, k.from.col);
    SendKey(k.key, k.mods);
    EXPECT_EQ(grid->GetFocusCell(), k.to) << "from " << k.from.row << "," << k.from.col << " key " << k.key;
    // A move selects the single new cell.
    EXPECT_EQ(grid->GetSelectedCount(), 1);
    EXPECT_TRUE(grid->IsSelected(k.to.row, k.to.col));
    // Notes are compared for real moves only; what a blocked key reports is left open.
    if (k.to != k.from) {
      // Both notes carry the new cell, not the one that was left, and the changing note comes
      // first.
      EXPECT_EQ(owner.notes, (Notes{{GVN_SELECTIONCHANGING, k.to.row, k.to.col},
                                    {GVN_SELECTIONCHANGED, k.to.row, k.to.col}}));
    }
  }
}

TEST_F(GridInput, ShiftArrowsExtendFromTheStartCellAndTabResetsIt) {
  Focus(2, 2);
  // (2, 2) stays the anchor while the focus moves to (2, 3) and then (3, 3); the selection is the
  // rectangle between the two.
  SendKey(Qt::Key_Right, Qt::ShiftModifier);
  SendKey(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(grid->GetSelectionRange(), GridCellRange(2, 2, 3, 3));
  EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 3));
  // Shift is part of the back-tab here and must not extend anything: the focus goes from (3, 3) to
  // (3, 2) and the selection shrinks to that cell.
  SendKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(grid->GetSelectionRange(), GridCellRange(3, 2, 3, 2));
}

TEST_F(GridInput, PlainTabLeavesTheGridAndControlTabStaysInIt) {
  EXPECT_EQ(grid->OnGetDlgCode(Qt::NoModifier), DLGC_WANTARROWS | DLGC_WANTCHARS);
  // The answer depends on the modifiers passed in. Tab is claimed while Control is held, which
  // leaves plain Tab to the focus chain.
  EXPECT_EQ(grid->OnGetDlgCode(Qt::ControlModifier), DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB);
  Focus(2, 2);
  SendKey(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 3));
  EXPECT_TRUE(grid->hasFocus());
  // The press moves the keyboard focus to the line edit, and SendKey then sends the release there.
  // The grid keeps its own focus cell.
  SendKey(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), win.next);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 3));

  // With the handle-Tab setting off the grid never takes Tab.
  grid->SetHandleTabKey(false);
  EXPECT_EQ(grid->OnGetDlgCode(Qt::ControlModifier), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

TEST_F(GridInput, ControlClickTogglesOneCellAndShiftClickExtends) {
  QWidget* view = grid->viewport();
  Click(view, win.CellPoint(2, 2));
  Click(view, win.CellPoint(3, 3), Qt::ControlModifier);
  EXPECT_TRUE(grid->IsSelected(2, 2));
  EXPECT_TRUE(grid->IsSelected(3, 3));
  EXPECT_EQ(grid->GetSelectedCount(), 2);
  // The plain click had selected (2, 2), so a Control-click on it takes it out again and leaves
  // (3, 3) alone.
  Click(view, win.CellPoint(2, 2), Qt::ControlModifier);
  EXPECT_FALSE(grid->IsSelected(2, 2));
  EXPECT_TRUE(grid->IsSelected(3, 3));
  EXPECT_EQ(grid->GetSelectedCount(), 1);

  Click(view, win.CellPoint(1, 1));
  Click(view, win.CellPoint(3, 2), Qt::ShiftModifier);
  EXPECT_EQ(grid->GetSelectionRange(), GridCellRange(1, 1, 3, 2));
  // Rows 1 to 3 by columns 1 to 2 make 3 * 2 = 6 cells.
  EXPECT_EQ(grid->GetSelectedCount(), 6);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 2));

  // A click on a row header selects the row; dragging down takes the next.
  SendMouse(view, QEvent::MouseButtonPress, win.CellPoint(2, 0));
  // SendMouse marks the left button as held for a move, which makes this a drag and not a hover.
  // The range covers columns 1 to 4; the header column is not part of it.
  SendMouse(view, QEvent::MouseMove, win.CellPoint(3, 0));
  SendMouse(view, QEvent::MouseButtonRelease, win.CellPoint(3, 0));
  EXPECT_EQ(grid->GetSelectionRange(), GridCellRange(2, 1, 3, 4));
}

TEST_F(GridInput, ClickNotificationsAndTheQueuedCommand) {
  struct Owner : RecordingOwner {
    void OnGridCommand(CGridCtrl*, int id) override { commands.push_back(id); }
    std::vector<int> commands;
  } page;
  grid->SetGridOwner(&page);
  // The id set here is the one OnGridCommand receives.
  grid->SetControlId(903);
  Click(grid->viewport(), win.CellPoint(2, 3));
  EXPECT_EQ(page.notes, (Notes{{GVN_SELECTIONCHANGING, 2, 3}, {GVN_SELECTIONCHANGED, 2, 3}, {NM_CLICK, 2, 3}}));
  EXPECT_TRUE(page.commands.empty());  // it arrives later
  // Running the event loop delivers the waiting command, once for the one click.
  QApplication::processEvents();
  EXPECT_EQ(page.commands, std::vector<int>{903});
}

TEST_F(GridInput, PressOnTheFocusCellOpensTheEditorOnReleaseUnlessTheMouseMoved) {
  Focus(2, 2);
  const QPoint p = win.CellPoint(2, 2);
  // A press on the cell that already has the focus decides nothing yet; whether the editor opens
  // depends on what the mouse does before the release.
  SendMouse(grid->viewport(), QEvent::MouseButtonPress, p);
  EXPECT_EQ(grid->GetMouseMode(), MousePrepareEdit);
  // Two pixels to the right is still well inside the 50-pixel cell, so it is the move itself that
  // calls the edit off, not leaving the cell.
  SendMouse(grid->viewport(), QEvent::MouseMove, p + QPoint(2, 0));
  SendMouse(grid->viewport(), QEvent::MouseButtonRelease, p + QPoint(2, 0));
  EXPECT_FALSE(grid->IsEditing());
  // The last note carries (-1, -1) because the release leaves no cell selected and no focus cell.
  EXPECT_EQ(owner.notes, (Notes{{NM_CLICK, 2, 2}, {GVN_SELECTIONCHANGING, 2, 2}, {GVN_SELECTIONCHANGED, -1, -1}}));
  EXPECT_EQ(grid->GetSelectedCount(), 0);
  EXPECT_EQ(grid->GetFocusCell(), CCellID());

  // Without the move the release opens the editor, caret at the end.
  Focus(2, 2);
  // The cancelled edit left no focus cell, so Focus had to run again before this click could open
  // the editor. The caret then stands at 2, the length of "22".
  Click(grid->viewport(), p);
  ASSERT_TRUE(grid->IsEditing());
  CInPlaceEdit* editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "22");
  EXPECT_FALSE(editor->hasSelectedText());
  EXPECT_EQ(editor->cursorPosition(), 2);
  EXPECT_FALSE(editor->ExitsOnArrows());
}

TEST_F(GridInput, F2ThenEscapeChangesNothing) {
  Focus(2, 2);
  // The fixture has filled the cells by now; clearing the flag makes the later IsModified check
  // answer for the edit alone.
  grid->MarkModified(false);
  SendKey(Qt::Key_F2);
  ASSERT_TRUE(grid->IsEditing());
  CInPlaceEdit* editor = Editor();
  ASSERT_NE(editor, nullptr);
  gridtest::TypeText("99");
  // F2 keeps the cell's text and puts the caret behind it, so typed characters are appended.
  EXPECT_EQ(editor->text(), "2299");
  SendKey(Qt::Key_Escape);
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(grid->GetCellText(2, 2), "22");
  EXPECT_FALSE(grid->IsModified());
  // A cancelled edit reports its start and nothing more: no edited note and no table-changed note.
  EXPECT_EQ(owner.notes, (Notes{{GVN_EDITSTART, 2, 2}}));
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_TRUE(editor->isHidden());
}

TEST_F(GridInput, TypedDigitReplacesTheTextAndEnterStoresIt) {
  Focus(2, 2);
  // The third argument is the character the key produces. It opens the editor and becomes its
  // whole text in place of "22".
  SendKey(Qt::Key_7, Qt::NoModifier, "7");
  ASSERT_TRUE(grid->IsEditing());
  CInPlaceEdit* editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "7");
  EXPECT_TRUE(editor->ExitsOnArrows());
  SendKey(Qt::Key_Return);
  EXPECT_EQ(grid->GetCellText(2, 2), "7");
  // The edited note names the cell, while the table-changed note after it speaks for the table and
  // carries (0, 0).
  EXPECT_EQ(owner.notes, (Notes{{GVN_EDITSTART, 2, 2}, {GVN_CELLEDITED, 2, 2}, {GVN_TABLECHANGED, 0, 0}}));
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 2));

  // Characters that start nothing: Control held, Escape, and Tab while the
  // grid handles Tab.
  SendKey(Qt::Key_5, Qt::ControlModifier, "5");
  EXPECT_FALSE(grid->IsEditing());
}

TEST_F(GridInput, ExitKeysStoreTheTextAndEditingGoesOnInTheNextCell) {
  Focus(2, 2);
  SendKey(Qt::Key_4, Qt::NoModifier, "4");
  SendKey(Qt::Key_Right);  // opened by typing: arrows end editing
  EXPECT_EQ(grid->GetCellText(2, 2), "4");
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 3));
  ASSERT_TRUE(grid->IsEditing());
  CInPlaceEdit* next = Editor();
  ASSERT_NE(next, nullptr);
  // The editor in the next cell starts with key 0 and does not carry over the Right that closed
  // the one before it.
  EXPECT_EQ(next->GetLastKey(), 0);
  EXPECT_EQ(next->selectedText(), "23");  // opened by an arrow: the text is selected

  // Shift+Tab goes back with the Shift that was held.
  SendKey(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 2));
  EXPECT_TRUE(grid->IsEditing());
  SendKey(Qt::Key_Escape);
  // Shift+Tab left this cell with its text untouched, and the Escape closed the editor of (2, 2),
  // so "23" is still here.
  EXPECT_EQ(grid->GetCellText(2, 3), "23");
}

TEST_F(GridInput, ClickOpenedEditorKeepsArrowsHomeAndEndAndLeavesOnControlArrow) {
  Focus(2, 2);
  Click(grid->viewport(), win.CellPoint(2, 2));
  CInPlaceEdit* editor = Editor();
  ASSERT_NE(editor, nullptr);
  // The caret goes from 2 to 1, to 0 and back to 2. The last Right finds it already at the end of
  // the text, and even then the editor must keep the key.
  SendKey(Qt::Key_Left);
  SendKey(Qt::Key_Home);
  SendKey(Qt::Key_End);
  SendKey(Qt::Key_Right);
  EXPECT_EQ(Editor(), editor);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 2));
  // Alt with a key is swallowed.
  SendKey(Qt::Key_X, Qt::AltModifier, "x");
  EXPECT_EQ(editor->text(), "22");
  // Control with an arrow leaves even an editor that keeps the plain arrows, and editing goes on
  // in the next cell.
  SendKey(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 3));
  EXPECT_TRUE(grid->IsEditing());
}

TEST_F(GridInput, EditorGrowsWithItsTextUpToTheGridEdgeAndNeverShrinks) {
  Focus(2, 3);
  SendKey(Qt::Key_F2);
  CInPlaceEdit* editor = Editor();
  ASSERT_NE(editor, nullptr);
  // Column 3 starts at x = 150, so the editor has room to grow to the right before it meets the
  // edge of the viewport. Its left edge must stay where it is.
  const QRect start = editor->geometry();
  gridtest::TypeText("1234567890");
  const int grown = editor->geometry().width();
  EXPECT_GT(grown, start.width());
  EXPECT_EQ(editor->geometry().left(), start.left());
  gridtest::TypeText("12345678901234567890123456789012345678901234567890");
  EXPECT_EQ(editor->geometry().right(), grid->viewport()->rect().right());
  const int widest = editor->geometry().width();
  // Forty of the sixty typed characters come off again, yet the width must stay at the widest it
  // reached.
  for (int i = 0; i < 40; ++i) SendKey(Qt::Key_Backspace, Qt::NoModifier, "\b");
  EXPECT_EQ(editor->geometry().width(), widest);
}

TEST_F(GridInput, DeleteClearsTheSelectionAndCtrlKeysRunTheClipboardCommands) {
  gridtest::TestClipboard clipboard(*grid);
  Focus(2, 2);
  SendKey(Qt::Key_Right, Qt::ShiftModifier);
  SendKey(Qt::Key_C, Qt::ControlModifier);
  // Shift+Right selected (2, 2) and (2, 3); cells of one row are joined with a tab.
  EXPECT_EQ(clipboard.Text(), "22\t23");
  EXPECT_FALSE(grid->IsEditing());
  SendKey(Qt::Key_Delete);
  EXPECT_EQ(grid->GetCellText(2, 2), "");
  EXPECT_EQ(grid->GetCellText(2, 3), "");
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 3));
  SendKey(Qt::Key_A, Qt::ControlModifier);
  // Select-all takes the data cells and leaves out the fixed row and column.
  EXPECT_EQ(grid->GetSelectionRange(), GridCellRange(1, 1, 5, 4));
}

TEST_F(GridInput, RightClickMovesTheFocusOnlyAndReports) {
  Focus(2, 2);
  SendMouse(grid->viewport(), QEvent::MouseButtonPress, win.CellPoint(0, 3), Qt::RightButton);
  SendMouse(grid->viewport(), QEvent::MouseButtonRelease, win.CellPoint(0, 3), Qt::RightButton);
  EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 3));  // raised out of the fixed row
  EXPECT_TRUE(grid->IsSelected(2, 2));
  // The note names the cell under the mouse, not the one the focus was raised to, and there are no
  // selection notes because (2, 2) stays selected.
  EXPECT_EQ(owner.notes, (Notes{{NM_RCLICK, 0, 3}}));
  owner.notes.clear();
  // The cells end at x = 250 and y = 120, so this point is on none of them and is reported as (-1,
  // -1). The release alone is enough to get the note.
  SendMouse(grid->viewport(), QEvent::MouseButtonRelease, QPoint(400, 250), Qt::RightButton);
  EXPECT_EQ(owner.notes, (Notes{{NM_RCLICK, -1, -1}}));
}

TEST_F(GridInput, DraggingAColumnDividerResizesAndTheCursorShowsIt) {
  QWidget* view = grid->viewport();
  // Column 2 spans x 100..149; its right boundary at 150, inside the fixed row.
  const QPoint divider(149, 10);
  gridtest::Hover(view, divider);
  EXPECT_EQ(grid->GetMouseMode(), MouseOverColumnDivider);
  EXPECT_EQ(view->cursor().shape(), Qt::SizeHorCursor);
  gridtest::Hover(view, QPoint(125, 10));
  EXPECT_EQ(grid->GetMouseMode(), MouseIdle);
  EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);

  SendMouse(view, QEvent::MouseButtonPress, divider);
  EXPECT_EQ(grid->GetMouseMode(), MouseSizingColumn);
  SendMouse(view, QEvent::MouseMove, QPoint(180, 10));
  EXPECT_EQ(grid->GetTrackingLine(), 180);
  SendMouse(view, QEvent::MouseButtonRelease, QPoint(180, 10));
  // The new size is the release position less the column's left edge, 180 - 100 = 80. Adding the
  // 31 pixels of mouse travel to the old 50 would give 81.
  EXPECT_EQ(grid->GetColumnSize(2), 80);
  EXPECT_EQ(grid->GetTrackingLine(), -1);

  // Grabbed just right of a boundary, the column before it is sized; with
  // hiding refused it keeps one pixel.
  grid->SetColumnHide(false);
  SendMouse(view, QEvent::MouseButtonPress, QPoint(181, 10));  // column 3 starts at 180
  // x = 20 lies left of the column's own start at 100, so the drag asks for less than nothing and
  // the one-pixel floor applies.
  SendMouse(view, QEvent::MouseButtonRelease, QPoint(20, 10));
  EXPECT_EQ(grid->GetColumnSize(2), 1);
  EXPECT_EQ(grid->GetColumnSize(3), 50);
}

TEST(GridDoubleClick, RowBoundaryInTheFixedColumnFitsTheRowAboveAlsoFarDown) {
  auto* grid = new CGridCtrl(40, 3, 1, 1);
  GridWindow win(grid);
  // 40 * 20 = 800 pixels of rows do not fit the 320-pixel window, so row 30 is out of sight until
  // the grid scrolls.
  for (int r = 0; r < 40; ++r) grid->SetRowSize(r, 20);
  grid->SetCellText(30, 2, "line one\nline two\nline three");
  grid->SetCellFormat(30, 2, DT_WORDBREAK);
  win.Activate();
  // Scrolls first, so that the boundary is found from a rectangle at the scrolled position and not
  // from the row number times 20.
  grid->EnsureCellShown(33, 1);
  QRect rect;
  ASSERT_TRUE(grid->GetCellRectangle(31, 0, rect));
  const QPoint boundary(rect.center().x(), rect.top() + 1);  // the top of row 31 = the bottom of row 30
  // A double click arrives as press, release, double click, release, and the first press already
  // lands on the divider.
  SendMouse(grid->viewport(), QEvent::MouseButtonPress, boundary);
  SendMouse(grid->viewport(), QEvent::MouseButtonRelease, boundary);
  SendMouse(grid->viewport(), QEvent::MouseButtonDblClick, boundary);
  SendMouse(grid->viewport(), QEvent::MouseButtonRelease, boundary);
  // Three lines of text need more than two of the old 20-pixel rows. Row 31, whose top edge was
  // clicked, must keep its size.
  EXPECT_GT(grid->GetRowSize(30), 40);
  EXPECT_EQ(grid->GetRowSize(31), 20);
}

TEST(GridAutoScroll, DraggingBelowTheGridScrollsAndExtendsTheSelection) {
  auto* grid = new TestGrid(30, 3, 1, 1);
  GridWindow win(grid);
  for (int r = 0; r < 30; ++r) grid->SetRowSize(r, 20);
  win.Activate();
  QWidget* view = grid->viewport();
  SendMouse(view, QEvent::MouseButtonPress, win.CellPoint(2, 1));
  EXPECT_TRUE(grid->IsAutoScrolling());
  const int bottom = view->height();
  const int x = win.CellPoint(2, 1).x();
  // This move, still inside the view, carries the selection down to the rows at the bottom edge
  // before the mouse leaves.
  SendMouse(view, QEvent::MouseMove, QPoint(x, bottom - 2));
  // Below the drawing area: the move itself is ignored, the timer acts.
  SendMouse(view, QEvent::MouseMove, QPoint(x, bottom + 30));
  // Taken after both moves, so any growth seen later comes from the timer ticks.
  const GridCellRange before = grid->GetSelectionRange();
  // Calling the handler directly makes the two ticks happen at once, with no waiting on real time.
  grid->OnAutoScrollTimer();
  grid->OnAutoScrollTimer();
  EXPECT_GT(grid->GetScrollPosition(Qt::Vertical), 0);
  const GridCellRange after = grid->GetSelectionRange();
  EXPECT_EQ(after.minRow, 2);
  EXPECT_GT(after.maxRow, before.maxRow);
  EXPECT_EQ(after.minCol, 1);
  EXPECT_EQ(after.maxCol, 1);
  // The release comes from outside the drawing area and must still stop the scrolling.
  SendMouse(view, QEvent::MouseButtonRelease, QPoint(x, bottom + 30));
  EXPECT_FALSE(grid->IsAutoScrolling());
}

}  // namespace
