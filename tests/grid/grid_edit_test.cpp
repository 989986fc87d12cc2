// Focus, selection, editing, clipboard and the notifications that report
// them to the owner.

#include <gtest/gtest.h>

#include "controls/grid/gridctrl.h"
#include "grid_test_support.h"

namespace {

using gridtest::Note;
using gridtest::RecordingOwner;
using gridtest::TestClipboard;
using Notes = std::vector<Note>;

// A 5 x 5 grid with one fixed row and column; cell (r, c) holds "rc".
class GridEdit : public ::testing::Test {
 protected:
  // The owner is attached before the texts go in, yet a test starts with an empty note list,
  // because SetCellText sends no notification.
  GridEdit() : grid(5, 5, 1, 1) {
    grid.SetGridOwner(&owner);
    grid.SetControlId(901);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c) grid.SetCellText(r, c, std::to_string(r) + std::to_string(c));
  }
  // Declared before the grid and so destroyed after it: the grid is given a pointer to the owner,
  // which has to stay valid as long as the grid lives.
  RecordingOwner owner;
  CGridCtrl grid;
};

TEST_F(GridEdit, NotificationsCarryTheSenderAndAreAnsweredSynchronously) {
  std::string seen;
  owner.onNotify = [&](const GridNotifyInfo& info) {
    EXPECT_EQ(info.grid, &grid);
    EXPECT_EQ(info.controlId, 901);
    // Read from inside the callback, to show that the new text is already in the cell when the
    // owner hears of it.
    if (info.code == GVN_CELLEDITED) seen = grid.GetCellText(info.row, info.column);
  };
  grid.FinishCellEdit(2, 2, "5");
  EXPECT_EQ(seen, "5");
  // An accepted entry ends in two notes: one for the cell, then GVN_TABLECHANGED, which carries 0,
  // 0 whatever cell was changed.
  EXPECT_EQ(owner.notes, (Notes{{GVN_CELLEDITED, 2, 2}, {GVN_TABLECHANGED, 0, 0}}));
  EXPECT_TRUE(grid.GetCellState(2, 2) & kCellModified);

  // The same text again changes nothing and sends nothing.
  owner.notes.clear();
  grid.FinishCellEdit(2, 2, "5");
  EXPECT_TRUE(owner.notes.empty());
}

TEST_F(GridEdit, TypedEntryGoesIntoEveryWritableSelectedCellAsOneBatch) {
  grid.SetSelectionRange(1, 1, 1, 3);
  // The bit is ORed in because SetCellState overwrites the whole word: without the old bits the
  // cell would drop out of the selection and the test would not show a selected cell being
  // skipped.
  grid.SetCellState(1, 3, grid.GetCellState(1, 3) | kCellReadOnly);
  grid.FinishCellEdit(1, 2, "7");
  // The cell of the entry reports first and alone, which gives the owner its chance to refuse. The
  // batch then goes through the selection in order, so (1, 2) reports a second time, and the
  // read-only (1, 3) is passed over without a note.
  EXPECT_EQ(owner.notes, (Notes{{GVN_CELLEDITED, 1, 2},
                                {GVN_BEGINBATCH, 1, 2},
                                {GVN_CELLEDITED, 1, 1},
                                {GVN_CELLEDITED, 1, 2},
                                {GVN_ENDBATCH, 1, 2},
                                {GVN_TABLECHANGED, 0, 0}}));
  EXPECT_EQ(grid.GetCellText(1, 1), "7");
  EXPECT_EQ(grid.GetCellText(1, 2), "7");
  EXPECT_EQ(grid.GetCellText(1, 3), "13");
}

TEST_F(GridEdit, RefusedEntryRestoresTheTextAndSendsNothingMore) {
  grid.SetSelectionRange(1, 1, 2, 2);
  // An answer of -1 is a veto: the old text comes back, and neither a batch nor GVN_TABLECHANGED
  // follows.
  owner.answers[GVN_CELLEDITED] = -1;
  grid.FinishCellEdit(1, 1, "new");
  EXPECT_EQ(grid.GetCellText(1, 1), "11");
  EXPECT_EQ(grid.GetCellText(2, 2), "22");
  EXPECT_EQ(owner.notes, (Notes{{GVN_CELLEDITED, 1, 1}}));
}

// An editor of the test's own, to follow a cell through its editing.
class FakeEditor : public IGridCellEditor {
 public:
  FakeEditor(CGridCtrl* grid, int row, int col, std::string text) : grid(grid), row(row), col(col), text(text) {}
  void TypeChar(int character) override { text += static_cast<char>(character); }
  // Sets its flag before calling the grid, so whatever runs from that call already finds the
  // editor closed.
  void EndEdit() override {
    closed = true;
    grid->OnEndInPlaceEdit(row, col, text, 0);
  }
  void Paste() override { pasted = true; }
  // No widget stands behind this editor, so the grid has to get through the whole edit with a null
  // window.
  QWidget* Window() override { return nullptr; }
  CGridCtrl* grid;
  int row, col;
  std::string text;
  bool closed = false;
  bool pasted = false;
};

class EditingGrid : public CGridCtrl {
 public:
  EditingGrid() : CGridCtrl(3, 3, 1, 1) { resize(400, 200); }
  // Replaces the grid's own editor with a FakeEditor. The key that opened the edit is appended
  // here, so '2' on a cell holding "4" starts with "42".
  IGridCellEditor* CreateCellEditor(CGridCellBase*, int row, int col, const QRect&, Qt::Alignment, int controlId,
                                    const std::string& text, int character) override {
    EXPECT_EQ(controlId, kInPlaceEditId);
    editor = std::make_unique<FakeEditor>(this, row, col, text + static_cast<char>(character));
    return editor.get();
  }
  // The grid gets a bare pointer while ownership stays here, so the editor outlives its closing
  // and a test can still read its text and flag. The next editor created replaces it.
  std::unique_ptr<FakeEditor> editor;
};

TEST(GridEditing, EditorOpensTakesKeysAndHandsItsTextBack) {
  RecordingOwner owner;
  EditingGrid grid;
  grid.SetGridOwner(&owner);
  grid.SetCellText(1, 1, "4");

  grid.SetCellState(2, 2, kCellReadOnly);
  grid.BeginCellEdit(2, 2, QPoint(-1, -1), '1');
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_TRUE(owner.notes.empty());  // a read-only cell is never opened

  owner.answers[GVN_EDITSTART] = -1;
  grid.BeginCellEdit(1, 1, QPoint(-1, -1), '2');
  EXPECT_FALSE(grid.IsEditing());
  // The owner is asked before an editor is made, so after a refusal CreateCellEditor was never
  // reached.
  EXPECT_EQ(grid.editor, nullptr);
  owner.answers.clear();

  grid.MoveFocus(1, 1);
  grid.BeginCellEdit(1, 1, QPoint(-1, -1), '2');
  ASSERT_TRUE(grid.IsEditing());
  EXPECT_EQ(grid.GetEditRow(), 1);
  ASSERT_NE(grid.editor, nullptr);
  FakeEditor* first = grid.editor.get();
  grid.BeginCellEdit(1, 1, QPoint(-1, -1), '5');  // typed into the open editor
  EXPECT_EQ(grid.editor.get(), first);
  // The "4" comes from the cell, the '2' was added on opening, and the '5' came through TypeChar
  // into the same editor.
  EXPECT_EQ(first->text, "425");

  // Control goes from StopEditing to the editor's EndEdit, and from there back into the grid
  // through OnEndInPlaceEdit, which stores the text and sends the notes.
  grid.StopEditing();
  EXPECT_TRUE(first->closed);
  EXPECT_EQ(grid.GetCellText(1, 1), "425");
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_FALSE(grid.IsCellEditing(1, 1));
  // Refused, opened, typed into: each asks first.
  EXPECT_EQ(owner.notes, (Notes{{GVN_EDITSTART, 1, 1},
                                {GVN_EDITSTART, 1, 1},
                                {GVN_EDITSTART, 1, 1},
                                {GVN_CELLEDITED, 1, 1},
                                {GVN_TABLECHANGED, 0, 0}}));
}

TEST_F(GridEdit, SelectionStaysInTheNonFixedAreaAndFocusMovesItsBit) {
  // With nothing selected the range is inverted: its minimum is the totals, 5 and 5, and its
  // maximum -1 and -1. Callers must test it with IsValidRange before using its corners.
  EXPECT_EQ(grid.GetSelectionRange(), GridCellRange(5, 5, -1, -1));
  EXPECT_FALSE(grid.IsValidRange(grid.GetSelectionRange()));
  grid.SetSelectionRange(0, 0, 2, 2);
  // Row and column 0 are fixed, so the corner moves in from (0, 0) to (1, 1) and 2 x 2 = 4 cells
  // are left.
  EXPECT_EQ(grid.GetSelectionRange(), GridCellRange(1, 1, 2, 2));
  EXPECT_EQ(grid.GetSelectedCount(), 4);
  EXPECT_FALSE(grid.IsSelected(0, 0));

  // A new range replaces the old one; deselecting takes cells out.
  grid.SetSelectionRange(3, 3, 4, 4);
  EXPECT_FALSE(grid.IsSelected(1, 1));
  grid.SetSelectionRange(3, 3, 3, 3, false, false);
  // Four cells less the one at (3, 3): deselecting a range leaves the rest of the selection alone.
  EXPECT_EQ(grid.GetSelectedCount(), 3);

  // MoveFocus returns the cell that had the focus before, here none. The fixed target (0, 0) is
  // moved to the nearest ordinary cell, (1, 1).
  EXPECT_EQ(grid.MoveFocus(0, 0), CCellID());
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
  EXPECT_TRUE(grid.GetCellState(1, 1) & kCellFocused);
  grid.MoveFocus(2, 3);
  EXPECT_FALSE(grid.GetCellState(1, 1) & kCellFocused);
  EXPECT_TRUE(grid.GetCellState(2, 3) & kCellFocused);

  grid.ClearSelection();
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  EXPECT_EQ(grid.GetFocusCell(), CCellID());
  EXPECT_FALSE(grid.GetCellState(2, 3) & kCellFocused);

  // Selecting from the start cell; whole rows from a row header.
  grid.SetSelectionStartCell(CCellID(2, 2));
  grid.SelectCellsTo(CCellID(3, 4));
  EXPECT_EQ(grid.GetSelectionRange(), GridCellRange(2, 2, 3, 4));
  // The header click still measures from the start cell (2, 2): rows 2 to 3 are taken, and the
  // columns widen to all the non-fixed ones, 1 to 4.
  grid.FixedColumnClicked(CCellID(3, 0));
  EXPECT_EQ(grid.GetSelectionRange(), GridCellRange(2, 1, 3, 4));
  grid.SelectAllCommand();
  EXPECT_EQ(grid.GetSelectionRange(), GridCellRange(1, 1, 4, 4));
}

TEST_F(GridEdit, CopyLeavesUnselectedCellsEmpty) {
  TestClipboard clipboard(grid);
  grid.CopyCommand();
  EXPECT_EQ(clipboard.Text(), "<none>");  // nothing selected
  grid.SetCellText(1, 1, "a");
  grid.SetCellText(1, 2, "b");
  grid.SetCellText(1, 3, "c");
  grid.SetCellText(2, 1, "d");
  grid.SetCellText(2, 2, "e");
  grid.SetCellText(2, 3, "f");
  grid.SetSelectionRange(1, 1, 2, 3);
  EXPECT_TRUE(grid.UpdateCopyCommand());
  grid.CopyCommand();
  // Tabs part the cells and CR LF the rows, with nothing after the last row.
  EXPECT_EQ(clipboard.Text(), "a\tb\tc\r\nd\te\tf");
  grid.SetSelectionRange(1, 2, 1, 2, false, false);
  grid.CopyCommand();
  // The deselected "b" leaves an empty field between two tabs, so "c" stays in the third column
  // when the text is pasted.
  EXPECT_EQ(clipboard.Text(), "a\t\tc\r\nd\te\tf");
  EXPECT_TRUE(owner.notes.empty());
}

TEST_F(GridEdit, PasteFillsFromTheSelectionAndSelectsWhatWasPasted) {
  TestClipboard clipboard(grid);
  // The first line is split by a comma and the second by a tab, and both have to yield two cells.
  clipboard.SetText("1,2\r\n3\t4");
  grid.SetSelectionRange(2, 1, 2, 1);
  grid.MoveFocus(2, 1);
  EXPECT_TRUE(grid.UpdatePasteCommand());
  grid.PasteCommand();
  EXPECT_EQ(grid.GetCellText(2, 1), "1");
  EXPECT_EQ(grid.GetCellText(2, 2), "2");
  EXPECT_EQ(grid.GetCellText(3, 1), "3");
  EXPECT_EQ(grid.GetCellText(3, 2), "4");
  EXPECT_EQ(grid.GetCellText(2, 3), "23");
  EXPECT_EQ(grid.GetSelectionRange(), GridCellRange(2, 1, 3, 2));
  // Each cell asks with GVN_EDITSTART and then reports GVN_CELLEDITED. The first cell does so
  // ahead of GVN_BEGINBATCH, the other three inside the batch.
  EXPECT_EQ(owner.notes, (Notes{{GVN_EDITSTART, 2, 1},
                                {GVN_CELLEDITED, 2, 1},
                                {GVN_BEGINBATCH, 0, 0},
                                {GVN_EDITSTART, 2, 2},
                                {GVN_CELLEDITED, 2, 2},
                                {GVN_EDITSTART, 3, 1},
                                {GVN_CELLEDITED, 3, 1},
                                {GVN_EDITSTART, 3, 2},
                                {GVN_CELLEDITED, 3, 2},
                                {GVN_ENDBATCH, 0, 0},
                                {GVN_TABLECHANGED, 0, 0}}));
}

TEST_F(GridEdit, PasteSkipsRefusedAndReadOnlyCellsButStillOneBatch) {
  TestClipboard clipboard(grid);
  clipboard.SetText("a\tb\tc");
  grid.SetCellState(1, 1, kCellReadOnly);
  // The target itself must be writable: a read-only target pastes nothing.
  EXPECT_FALSE(grid.PasteFromData(CCellID(1, 1), clipboard.GetData()));
  EXPECT_TRUE(owner.notes.empty());
  owner.onNotify = [&](const GridNotifyInfo& info) {
    // The answer is set from inside the notification that asks for it, so the question about
    // column 3 itself gets -1 while column 1 gets 0.
    if (info.code == GVN_EDITSTART) owner.answers[GVN_EDITSTART] = info.column == 3 ? -1 : 0;
  };
  grid.SetCellState(1, 1, 0);
  grid.SetCellState(1, 2, kCellReadOnly);
  ASSERT_TRUE(grid.PasteFromData(CCellID(1, 1), clipboard.GetData()));
  EXPECT_EQ(grid.GetCellText(1, 1), "a");
  EXPECT_EQ(grid.GetCellText(1, 2), "12");
  EXPECT_EQ(grid.GetCellText(1, 3), "13");
  // The read-only (1, 2) is not even asked about, while (1, 3) is asked and refused. The batch
  // opened after (1, 1) is still closed, with no edit in it.
  EXPECT_EQ(owner.notes, (Notes{{GVN_EDITSTART, 1, 1},
                                {GVN_CELLEDITED, 1, 1},
                                {GVN_BEGINBATCH, 0, 0},
                                {GVN_EDITSTART, 1, 3},
                                {GVN_ENDBATCH, 0, 0},
                                {GVN_TABLECHANGED, 0, 0}}));
}

TEST_F(GridEdit, DeleteWithNothingSelectedOnlyClosesTheBatch) {
  grid.ClearSelectedText();
  // The opening note waits for a first reported change, and there was none, so an owner must be
  // ready for GVN_ENDBATCH without a GVN_BEGINBATCH before it.
  EXPECT_EQ(owner.notes, (Notes{{GVN_ENDBATCH, 0, 0}, {GVN_TABLECHANGED, 0, 0}}));
}

TEST_F(GridEdit, CutCopiesThenClearsAsOneBatchOpenedAfterTheFirstReportedCell) {
  TestClipboard clipboard(grid);
  grid.SetSelectionRange(1, 1, 1, 3);
  grid.SetCellState(1, 1, grid.GetCellState(1, 1) | kCellReadOnly);  // the first cell in order
  grid.CutCommand();
  // Copying takes no notice of the read-only bit, so "11" reaches the clipboard although its cell
  // is not cleared.
  EXPECT_EQ(clipboard.Text(), "11\t12\t13");
  EXPECT_EQ(grid.GetCellText(1, 1), "11");
  EXPECT_EQ(grid.GetCellText(1, 2), "");
  EXPECT_EQ(grid.GetCellText(1, 3), "");
  // The first change is reported before the batch, so the owner saves one
  // undo step for the whole cut even though a read-only cell came first.
  EXPECT_EQ(owner.notes, (Notes{{GVN_EDITSTART, 1, 2},
                                {GVN_CELLEDITED, 1, 2},
                                {GVN_BEGINBATCH, 0, 0},
                                {GVN_EDITSTART, 1, 3},
                                {GVN_CELLEDITED, 1, 3},
                                {GVN_ENDBATCH, 0, 0},
                                {GVN_TABLECHANGED, 0, 0}}));
}

TEST_F(GridEdit, ReadOnlyGridCopiesButNeverChanges) {
  TestClipboard clipboard(grid);
  clipboard.SetText("x");
  grid.SetEditable(false);
  grid.SetSelectionRange(1, 1, 1, 2);
  grid.MoveFocus(1, 1);
  EXPECT_FALSE(grid.UpdateCutCommand());
  EXPECT_FALSE(grid.UpdatePasteCommand());
  grid.CutCommand();
  grid.PasteCommand();
  grid.ClearSelectedText();
  // Still "x": with editing off, a cut does not even copy. Only the explicit copy below replaces
  // the clipboard text.
  EXPECT_EQ(clipboard.Text(), "x");
  EXPECT_EQ(grid.GetCellText(1, 2), "12");
  grid.CopyCommand();
  EXPECT_EQ(clipboard.Text(), "11\t12");
}

TEST_F(GridEdit, UndoIsTheOwnersBusiness) {
  // Only an answer of 1 enables the command here; 2 is not zero either, but counts as a no.
  owner.answers[GVN_CANUNDO] = 2;
  EXPECT_FALSE(grid.UpdateUndoCommand());
  owner.answers[GVN_CANUNDO] = 1;
  EXPECT_TRUE(grid.UpdateUndoCommand());
  grid.UndoCommand();
  EXPECT_EQ(owner.notes.back(), (Note{GVN_UNDO, 0, 0}));
}

TEST(GridOwnerLookup, ParentPageHearsTheGridWithoutBeingSet) {
  struct Page : QWidget, RecordingOwner {};
  Page page;
  // Created with new because the page becomes its parent, and a Qt parent deletes its children.
  auto* grid = new CGridCtrl(2, 2);
  ASSERT_TRUE(grid->CreateGrid(QRect(0, 0, 100, 50), &page, 900));
  grid->UndoCommand();
  EXPECT_EQ(page.notes, (Notes{{GVN_UNDO, 0, 0}}));
  CGridCtrl orphan(2, 2);
  // With neither a parent nor an owner there is nobody to ask, and the answer is 0.
  EXPECT_EQ(orphan.NotifyParent(0, 0, GVN_CANUNDO), 0);
}

}  // namespace
