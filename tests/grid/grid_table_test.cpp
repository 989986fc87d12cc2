// The table grid base: offset expressions, Control+arrow scaling, fills, the
// notification bracket, the table popup, the marker layer and the trace
// line.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>

#include "controls/grid/gridctrlorvx.h"
#include "grid_input_support.h"
#include "grid_test_support.h"
#include "platform/core/prompts.h"
#include "support/scripted_prompts.h"

namespace {

using gridtest::Note;
using gridtest::RecordingOwner;
using gridtest::SendKey;
using gridtest::SendMouse;
using Notes = std::vector<Note>;

// A table grid whose popups and value prompts the test answers, with a
// marker of its own: a red 5 x 5 square centred on the trace point.
class TableGrid : public CGridCtrlORVX {
 public:
  // Both hooks are installed here, so a popup or a value prompt returns at once with the prepared
  // reply instead of waiting for a user. The lambdas hold this pointer and read choice and answer
  // at call time, so a test may change them between calls.
  TableGrid() {
    SetPopupChooser([this](QMenu& menu, const QPoint&) {
      // The list keeps the last popup alone; a test that needs to know whether one appeared clears
      // it beforehand.
      items.clear();
      for (QAction* a : menu.actions())
        items.push_back({a->isSeparator() ? 0 : a->data().toInt(), a->text().toStdString(), a->isEnabled()});
      // Runs while the popup counts as open, after its items are recorded and before the choice is
      // returned, so a test can act as the open menu would, for instance by taking the focus.
      if (onPopup) onPopup();
      return choice;
    });
    SetValuePrompt([this](const std::string& caption, const std::string& prompt, const std::string& initial) {
      asked.push_back(caption + "|" + prompt + "|" + initial);
      // An empty optional, the initial value, stands for a cancelled prompt.
      return answer;
    });
  }
  struct Item {
    int id;
    std::string text;
    bool enabled;
    // Equality and the stream operator let whole item lists be compared in one expectation and
    // printed readably when they differ.
    friend bool operator==(const Item& a, const Item& b) {
      return a.id == b.id && a.text == b.text && a.enabled == b.enabled;
    }
    friend std::ostream& operator<<(std::ostream& os, const Item& i) {
      return os << "{" << i.id << ", " << i.text << ", " << i.enabled << "}";
    }
  };
  using CGridCtrlORVX::FillLine;
  using CGridCtrlORVX::FillSpec;

  std::vector<Item> items;
  int choice = 0;
  std::function<void()> onPopup;
  std::optional<std::string> answer;
  std::vector<std::string> asked;

 protected:
  void DrawTraceMarker(QPainter& painter) override {
    // Starting 2 pixels before the point with a size of 5 puts the point in the middle: a marker
    // at (60, 45) covers x 58 to 62 and y 43 to 47.
    if (m_bTracePointShown)
      painter.fillRect(QRectF(m_fTraceX - 2, m_fTraceY - 2, 5, 5), QColor(255, 0, 0));
  }
};

// 3 rows x 6 columns, no fixed cells, 30 x 40 pixels each.
class Table : public ::testing::Test {
 protected:
  // The totals come before the sizes, because the rows and columns must exist to be sized.
  Table() {
    grid.SetGridOwner(&owner);
    grid.SetRowTotal(3);
    grid.SetColumnTotal(6);
    for (int r = 0; r < 3; ++r) grid.SetRowSize(r, 30);
    for (int c = 0; c < 6; ++c) grid.SetColumnSize(c, 40);
    // The frame is added on both sides so that the viewport is exactly 240 x 90, which is 6 x 40
    // by 3 x 30. The pixel checks rely on cell edges at these places.
    grid.resize(240 + 2 * grid.frameWidth(), 90 + 2 * grid.frameWidth());
  }
  // Texts fill the table row by row, six to a row: the seventh goes to row 1, column 0. Cells
  // beyond the list keep what they had.
  void Fill(std::initializer_list<const char*> texts) {
    int i = 0;
    for (const char* t : texts) grid.SetCellText(i / 6, i % 6, t), ++i;
  }
  // Wraps the expected cell notes in the sequence an edit command sends: the undo state is saved
  // first, then the batch opens, and the table change is reported after the batch has closed.
  static Notes Bracket(Notes cells) {
    Notes all{{GVN_SAVEUNDO, 0, 0}, {GVN_BEGINBATCH, 0, 0}};
    all.insert(all.end(), cells.begin(), cells.end());
    all.push_back({GVN_ENDBATCH, 0, 0});
    all.push_back({GVN_TABLECHANGED, 0, 0});
    return all;
  }
  // Declared before the grid, so it is destroyed after it and the grid never outlives the owner it
  // reports to.
  RecordingOwner owner;
  TableGrid grid;
};

struct OffsetCase {
  const char* expression;
  const char* before;
  const char* after;
};

// The first character after trimming picks the operation, and a bare number is added. A percentage
// scales by one plus its hundredth: %20 turns 10 into 12, %-10 turns 50 into 45. Text that is not
// a number counts as 0, in the operand and in the cell, so *abc gives 0 while abc changes the
// value by nothing.
TEST_F(Table, OffsetExpressions) {
  const OffsetCase cases[] = {
      {"%20", "10", "12.000000"},  {"%20", "0", "0.000000"},     {"-5", "3", "-2.000000"},
      {"  *2  ", "4.5", "9.000000"}, {"5", "1", "6.000000"},     {"%-10", "50", "45.000000"},
      {"=0", "7", "0.000000"},     {"/4", "1", "0.250000"},      {"+", "7", "7.000000"},
      {"abc", "7", "7.000000"},    {"*abc", "7", "0.000000"},    {"*2", "x", "0.000000"},
      {"+1e39", "1", "1"},  // the float operand is not finite: the cell stays
  };
  for (const OffsetCase& c : cases) {
    grid.SetCellText(1, 1, c.before);
    grid.SetSelectionRange(1, 1, 1, 1);
    // Notes sent while the case was set up must not count towards the bracket checked below.
    owner.notes.clear();
    EXPECT_TRUE(grid.OffsetSelection(c.expression));
    EXPECT_EQ(grid.GetCellText(1, 1), c.after) << c.expression << " on " << c.before;
    // A written cell has six decimals, which none of the starting texts has, so equal text means
    // that nothing was written. That happens for +1e39, which is beyond the float range; the call
    // still returns true and sends the bracket.
    const bool written = std::string(c.after) != c.before;
    EXPECT_EQ(owner.notes, Bracket(written ? Notes{{GVN_CELLEDITED, 1, 1}} : Notes{})) << c.expression;
  }
}

TEST_F(Table, OffsetSkipsReadOnlyCellsInsideOneBracket) {
  Fill({"10", "0", "5"});
  grid.SetSelectionRange(0, 0, 0, 2);
  // The flag is added with OR so that the state bits the cell already has survive.
  grid.SetCellState(0, 1, grid.GetCellState(0, 1) | kCellReadOnly);
  grid.OffsetSelection("%20");
  EXPECT_EQ(grid.GetCellText(0, 0), "12.000000");
  EXPECT_EQ(grid.GetCellText(0, 1), "0");
  EXPECT_EQ(grid.GetCellText(0, 2), "6.000000");
  // The read-only cell between the two sends no note, and both edits share one bracket instead of
  // getting one apiece.
  EXPECT_EQ(owner.notes, Bracket({{GVN_CELLEDITED, 0, 0}, {GVN_CELLEDITED, 0, 2}}));

  // Every selected cell read-only: the bracket alone.
  owner.notes.clear();
  grid.SetSelectionRange(0, 1, 0, 1);
  grid.OffsetSelection("*3");
  // Having a selection is enough for the bracket, even when no cell in it can be written.
  EXPECT_EQ(owner.notes, Bracket({}));
}

TEST_F(Table, DivisionByZeroIsRefusedWithNothingWrittenOrSent) {
  orvtest::ScriptedPrompts prompts;
  prompts.Answer(orv::IDOK, "zero");
  Fill({"10", "20"});
  grid.SetSelectionRange(0, 0, 0, 1);
  // The zero divisor is refused before the bracket opens: the user gets a single message, the
  // cells keep their text, and the owner hears nothing, not even the undo note.
  EXPECT_FALSE(grid.OffsetSelection("/0"));
  EXPECT_EQ(grid.GetCellText(0, 0), "10");
  EXPECT_EQ(grid.GetCellText(0, 1), "20");
  EXPECT_TRUE(owner.notes.empty());
  // An assertion rather than an expectation, because the next line indexes the first message.
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].Icon(), orv::MB_ICONEXCLAMATION);
}

TEST_F(Table, NothingSelectedSendsNothing) {
  Fill({"1", "2"});
  // A focus cell is not a selection: both the offset and Control+Up leave the cell alone and send
  // no bracket.
  grid.MoveFocus(0, 0);
  EXPECT_FALSE(grid.OffsetSelection("*2"));
  SendKey(Qt::Key_Up, Qt::ControlModifier, QString(), &grid);
  EXPECT_TRUE(owner.notes.empty());
  EXPECT_EQ(grid.GetCellText(0, 0), "1");
}

TEST_F(Table, ControlArrowsScaleTheSelection) {
  struct ScaleCase {
    int key;
    const char* after;
  };
  const ScaleCase cases[] = {{Qt::Key_Up, "101.000000"},
                             {Qt::Key_Down, "99.000000"},
                             {Qt::Key_Left, "95.000000"},
                             {Qt::Key_Right, "104.999992"}};  // 100 * 1.05 in float
  for (const ScaleCase& c : cases) {
    grid.SetCellText(1, 2, "100");
    grid.SetSelectionRange(1, 2, 1, 2);
    // The keys act on the selection, but the focus is set as well, so the test can show that a
    // Control+arrow does not move it.
    grid.MoveFocus(1, 2);
    owner.notes.clear();
    SendKey(c.key, Qt::ControlModifier, QString(), &grid);
    EXPECT_EQ(grid.GetCellText(1, 2), c.after) << c.key;
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 2));  // the focus stays
    EXPECT_EQ(owner.notes, Bracket({{GVN_CELLEDITED, 1, 2}}));
  }
  // Read-only cells are not scaled; a plain arrow moves as in any grid.
  grid.SetCellText(1, 2, "100");
  grid.SetCellState(1, 2, grid.GetCellState(1, 2) | kCellReadOnly);
  SendKey(Qt::Key_Up, Qt::ControlModifier, QString(), &grid);
  EXPECT_EQ(grid.GetCellText(1, 2), "100");
  // Without Control the same key moves the focus from row 1 to row 0.
  SendKey(Qt::Key_Up, Qt::NoModifier, QString(), &grid);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(0, 2));
}

// The end cells supply the values and are not rewritten, so they keep their short text. From 0 to
// 10 there are five steps of 2, whatever the inner cells held before. A direct call to FillRow
// reports the cells without a bracket; the popup command adds that.
TEST_F(Table, FillInterpolatesTheInnerCellsOnly) {
  Fill({"0", "x", "x", "x", "x", "10"});
  grid.FillRow(0);  // nothing selected: the whole row
  EXPECT_EQ(grid.GetCellText(0, 0), "0");
  EXPECT_EQ(grid.GetCellText(0, 1), "2.000000");
  EXPECT_EQ(grid.GetCellText(0, 2), "4.000000");
  EXPECT_EQ(grid.GetCellText(0, 3), "6.000000");
  EXPECT_EQ(grid.GetCellText(0, 4), "8.000000");
  EXPECT_EQ(grid.GetCellText(0, 5), "10");
  EXPECT_EQ(owner.notes, (Notes{{GVN_CELLEDITED, 0, 1},
                                {GVN_CELLEDITED, 0, 2},
                                {GVN_CELLEDITED, 0, 3},
                                {GVN_CELLEDITED, 0, 4}}));

  // A selection of two or more along the line gives the ends; read-only
  // cells are passed over; fewer than three cells write nothing.
  Fill({"0", "0", "0", "0", "0", "0", "1", "9", "9", "5"});
  // The ends are now 1 and 5, three steps apart, so column 1 becomes 1 + 4/3 = 2.333333. Column 2
  // is read-only, yet it still counts as a step.
  grid.SetSelectionRange(1, 0, 1, 3);
  grid.SetCellState(1, 2, grid.GetCellState(1, 2) | kCellReadOnly);
  owner.notes.clear();
  grid.FillRow(1);
  EXPECT_EQ(grid.GetCellText(1, 1), "2.333333");
  EXPECT_EQ(grid.GetCellText(1, 2), "9");
  EXPECT_EQ(owner.notes, (Notes{{GVN_CELLEDITED, 1, 1}}));
  // Two cells are both ends, so there is nothing between them to fill.
  grid.SetSelectionRange(1, 0, 1, 1);
  owner.notes.clear();
  grid.FillRow(1);
  EXPECT_TRUE(owner.notes.empty());
}

// The middle row gets the mean of the rows above and below: 0 and 0.2 give 0.1, written with six
// decimals by default.
TEST_F(Table, FillColumnRoundsThroughFloatAndFormatsAsAsked) {
  grid.SetCellText(0, 3, "0");
  grid.SetCellText(2, 3, "0.2");
  grid.FillColumn(3);
  EXPECT_EQ(grid.GetCellText(1, 3), "0.100000");
  TableGrid::FillSpec spec;
  // With alongRow false, line names a column and the whole range counts rows, here 0 to 2.
  spec.alongRow = false;
  spec.line = 3;
  spec.wholeFirst = 0;
  spec.wholeLast = 2;
  spec.decimals = 2;
  grid.SetCellText(2, 3, "3");
  grid.FillLine(spec);
  // The mean of 0 and 3 with two decimals.
  EXPECT_EQ(grid.GetCellText(1, 3), "1.50");
}

TEST_F(Table, PopupItemsAndTheirEnabling) {
  gridtest::TestClipboard clipboard(grid);
  // The owner decides whether Undo is offered: the grid asks it once per popup, and a nonzero
  // answer enables the item.
  owner.answers[GVN_CANUNDO] = 1;
  // A selection without a focus cell is enough for Copy; the other commands stay disabled, apart
  // from Undo.
  grid.SetSelectionRange(0, 0, 0, 1);
  grid.ShowTablePopup(QPoint(0, 0));
  using Item = TableGrid::Item;
  EXPECT_EQ(grid.items, (std::vector<Item>{{ID_EDIT_UNDO, "&Undo\tCtrl+Z", true},
                                           {ID_EDIT_CUT, "Cu&t\tCtrl+X", false},  // no focus cell
                                           {ID_EDIT_COPY, "&Copy\tCtrl+C", true},
                                           {ID_EDIT_PASTE, "&Paste\tCtrl+V", false},
                                           {0, "", true},
                                           {ID_TABLE_CLEAR, "Clear Table &Values", false},
                                           {ID_TABLE_FILL_ROW, "Fill Selected &Row", false},
                                           {ID_TABLE_FILL_COLUMN, "Fill Selected &Column", false},
                                           {ID_TABLE_FILL_SELECTION, "Fill Selected Values", false},
                                           {0, "", true},
                                           {ID_TABLE_OFFSET, "Offset Selected", false}}));
  // An editable reference cell, text on the clipboard, Undo refused.
  clipboard.SetText("1");
  owner.answers[GVN_CANUNDO] = 0;
  grid.MoveFocus(0, 0);
  grid.ShowTablePopup(QPoint(0, 0));
  auto enabled = [&](int id) {
    for (const Item& i : grid.items)
      if (i.id == id) return i.enabled;
    // A missing item fails the test in its own right; otherwise the false returned here would pass
    // for a disabled item.
    ADD_FAILURE() << id;
    return false;
  };
  EXPECT_FALSE(enabled(ID_EDIT_UNDO));
  for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_TABLE_CLEAR, ID_TABLE_FILL_ROW, ID_TABLE_FILL_COLUMN,
                 ID_TABLE_FILL_SELECTION, ID_TABLE_OFFSET})
    EXPECT_TRUE(enabled(id)) << id;
  // Filling the selection needs at least two cells to interpolate between, and this range has one.
  grid.SetSelectionRange(0, 0, 0, 0);
  grid.ShowTablePopup(QPoint(0, 0));
  EXPECT_FALSE(enabled(ID_TABLE_FILL_SELECTION));  // needs two cells
  // Dismissed: nothing but the Undo question was sent.
  EXPECT_EQ(owner.notes, (Notes{{GVN_CANUNDO, 0, 0}, {GVN_CANUNDO, 0, 0}, {GVN_CANUNDO, 0, 0}}));
}

// A variant the way the table grids make theirs: one popup retitles its
// fills, another drops the column fill and the selection fill.
class RowOnlyGrid : public TableGrid {
 protected:
  void PrepareTablePopup(QMenu& menu, const CCellID& reference, bool editable) override {
    // The base prepares the menu first, so the changes below are made to a finished menu and are
    // not undone by it.
    CGridCtrlORVX::PrepareTablePopup(menu, reference, editable);
    ModifyMenuItem(menu, ID_TABLE_FILL_ROW, "Fill Row Values");
    RemoveMenuItem(menu, ID_TABLE_FILL_COLUMN);
    RemoveMenuItem(menu, ID_TABLE_FILL_SELECTION);
  }
};

// Two fills are gone, but both separators remain, listed as 0. This is why the retitled row fill
// is found at index 6.
TEST(TablePopupVariant, RetitledAndRemovedItems) {
  RowOnlyGrid grid;
  grid.SetRowTotal(1);
  grid.SetColumnTotal(4);
  grid.MoveFocus(0, 1);
  grid.ShowTablePopup(QPoint(0, 0));
  std::vector<int> ids;
  for (const auto& i : grid.items) ids.push_back(i.id);
  EXPECT_EQ(ids, (std::vector<int>{ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_TABLE_CLEAR,
                                   ID_TABLE_FILL_ROW, 0, ID_TABLE_OFFSET}));
  EXPECT_EQ(grid.items[6].text, "Fill Row Values");
  // Removing an id that the menu does not contain reports false.
  EXPECT_FALSE(CGridCtrlORVX::RemoveMenuItem(*CGridCtrlORVX::LoadTablePopup(), 12345));
}

TEST_F(Table, RightClickPopupFillRowKeepsTheKeyboardFocus) {
  gridtest::GridWindow win(&grid);
  // Declared after the window, so its destructor runs first and takes the grid out of the window.
  // Otherwise Qt would have the parent delete a child that is a member of the fixture.
  struct GiveBack {  // the fixture owns the grid
    QWidget* w;
    ~GiveBack() { w->setParent(nullptr); }
  } giveBack{&grid};
  win.Activate();
  ASSERT_TRUE(grid.hasFocus());
  Fill({"0", "1", "1", "1", "1", "10"});
  grid.SetSelectionRange(0, 0, 0, 5);
  // The popup takes the keyboard while it is open.
  grid.onPopup = [&] { win.next->setFocus(); };
  grid.choice = ID_TABLE_FILL_ROW;
  owner.notes.clear();
  const QPoint cell = win.CellPoint(0, 2);
  SendMouse(grid.viewport(), QEvent::MouseButtonPress, cell, Qt::RightButton);
  SendMouse(grid.viewport(), QEvent::MouseButtonRelease, cell, Qt::RightButton);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(0, 2));
  EXPECT_EQ(grid.GetSelectedCount(), 6);  // the right click leaves the selection
  EXPECT_EQ(grid.GetCellText(0, 2), "4.000000");
  // The Undo question comes before the bracket, because it is asked while the popup is prepared,
  // before a command is chosen. The fill then writes the four inner cells between 0 and 10.
  EXPECT_EQ(owner.notes, (Notes{{GVN_CANUNDO, 0, 0},
                                {GVN_SAVEUNDO, 0, 0},
                                {GVN_BEGINBATCH, 0, 0},
                                {GVN_CELLEDITED, 0, 1},
                                {GVN_CELLEDITED, 0, 2},
                                {GVN_CELLEDITED, 0, 3},
                                {GVN_CELLEDITED, 0, 4},
                                {GVN_ENDBATCH, 0, 0},
                                {GVN_TABLECHANGED, 0, 0}}));
  EXPECT_TRUE(grid.hasFocus());

  // A read-only cell gets no popup; a fixed one is reported.
  grid.choice = 0;
  grid.items.clear();
  // The state is assigned rather than combined with OR, so the cell is read-only and nothing else.
  grid.SetCellState(1, 1, kCellReadOnly);
  owner.notes.clear();
  SendMouse(grid.viewport(), QEvent::MouseButtonRelease, win.CellPoint(1, 1), Qt::RightButton);
  EXPECT_TRUE(grid.items.empty());
  EXPECT_TRUE(owner.notes.empty());
  grid.SetFixedColumnTotal(1);
  SendMouse(grid.viewport(), QEvent::MouseButtonRelease, win.CellPoint(2, 0), Qt::RightButton);
  // The fixed cell sends a plain right-click note and no Undo question, which shows that no table
  // popup was prepared for it.
  EXPECT_EQ(owner.notes, (Notes{{NM_RCLICK, 2, 0}}));
}

TEST_F(Table, PopupCommandsRunInsideOneBracket) {
  Fill({"1", "2", "3", "4", "5", "6", "0", "0", "0", "0", "0", "0", "9", "9", "9", "9", "9", "9"});
  // The fill runs once for each selected column, between rows 0 and 2: (1 + 9) / 2 = 5 in the
  // first and (2 + 9) / 2 = 5.5 in the second.
  grid.SetSelectionRange(0, 0, 2, 1);
  grid.MoveFocus(0, 0);
  grid.m_fClearValue = -40.0f;

  grid.OnTablePopupCommand(ID_TABLE_FILL_COLUMN);
  EXPECT_EQ(grid.GetCellText(1, 0), "5.000000");
  EXPECT_EQ(grid.GetCellText(1, 1), "5.500000");
  EXPECT_EQ(owner.notes, Bracket({{GVN_CELLEDITED, 1, 0}, {GVN_CELLEDITED, 1, 1}}));

  owner.notes.clear();
  // Clearing ignores the selection and writes the clear value to the whole table except read-only
  // cells: 17 of 18 cells plus the four notes of the bracket.
  grid.SetCellState(2, 5, kCellReadOnly);
  grid.OnTablePopupCommand(ID_TABLE_CLEAR);
  EXPECT_EQ(grid.GetCellText(0, 0), "-40.000000");
  EXPECT_EQ(grid.GetCellText(2, 5), "9");
  EXPECT_EQ(owner.notes.size(), 4u + 17u);

  owner.notes.clear();
  // Undo is passed on to the owner as a note of its own without a bracket, and command 0, a
  // dismissed popup, does nothing.
  grid.OnTablePopupCommand(ID_EDIT_UNDO);
  grid.OnTablePopupCommand(0);
  EXPECT_EQ(owner.notes, (Notes{{GVN_UNDO, 0, 0}}));
}

TEST_F(Table, OffsetCommandAsksForTheExpression) {
  Fill({"10", "20"});
  grid.SetSelectionRange(0, 0, 0, 1);
  // Cancelling ends the command before the bracket opens, so no undo state is saved for an edit
  // that never happens.
  grid.answer = std::nullopt;  // cancelled
  grid.OnTablePopupCommand(ID_TABLE_OFFSET);
  EXPECT_TRUE(owner.notes.empty());
  ASSERT_EQ(grid.asked.size(), 1u);
  EXPECT_EQ(grid.asked[0],
            "Define Grid Offset|Please enter a factor to offset by:\n*5 or /5 or +5 or -5 or %20|0.0");
  // The answer goes through the same parsing as a direct offset: blanks are trimmed, and 50
  // percent more makes 15 of 10 and 30 of 20.
  grid.answer = " %50 ";
  grid.OnTablePopupCommand(ID_TABLE_OFFSET);
  EXPECT_EQ(grid.GetCellText(0, 0), "15.000000");
  EXPECT_EQ(grid.GetCellText(0, 1), "30.000000");
  EXPECT_EQ(owner.notes, Bracket({{GVN_CELLEDITED, 0, 0}, {GVN_CELLEDITED, 0, 1}}));
}

// The grid's picture is kept apart from the marker, so a moving marker costs no grid repaint. The
// two paint counters prove this, while the pixels show that the old place is restored from the
// kept picture.
TEST_F(Table, MarkerMovesOverTheKeptPictureWithoutRedrawingTheGrid) {
  grid.SetCellBackColor(1, 1, orv::RGB(0, 0, 255));
  grid.show();
  QImage shot = grid.viewport()->grab().toImage();
  const int gridPaints = grid.GridPaintCount();
  // Showing the widget may already have painted it, so the count is compared with this starting
  // value and not with a fixed number.
  EXPECT_GE(gridPaints, 1);

  grid.MoveTraceMarker(60.0f, 45.0f);
  shot = grid.viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(60, 45), QColor(255, 0, 0));
  grid.MoveTraceMarker(100.0f, 15.0f);
  shot = grid.viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(100, 15), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(60, 45), QColor(0, 0, 255));  // the old place shows the cell again
  EXPECT_EQ(grid.GridPaintCount(), gridPaints);
  EXPECT_EQ(grid.MarkerPaintCount(), 2);

  // A changed cell repaints the grid, and the marker with it.
  grid.SetCellBackColor(0, 0, orv::RGB(0, 255, 255));
  // Changing the colour is followed by an explicit repaint of the cell; the next grab then paints
  // the grid once more and puts the marker back on top.
  grid.RepaintCell(0, 0);
  shot = grid.viewport()->grab().toImage();
  EXPECT_EQ(grid.GridPaintCount(), gridPaints + 1);
  EXPECT_EQ(shot.pixelColor(10, 10), QColor(0, 255, 255));
  EXPECT_EQ(shot.pixelColor(100, 15), QColor(255, 0, 0));
  grid.HideTracePoint();
  shot = grid.viewport()->grab().toImage();
  EXPECT_NE(shot.pixelColor(100, 15), QColor(255, 0, 0));
}

TEST_F(Table, TraceLineShowsBehindTheCellsUntilHidden) {
  // The table grids give their value cells colours of their own; those
  // cells show the line.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 6; ++c) grid.SetCellBackColor(r, c, orv::RGB(200, 200, 200));
  grid.show();
  // Both ends lie within pixel row 75, inside the last table row, so the line is expected at y 75
  // while y 70 and y 85 show the background.
  grid.DrawTraceLine({QPointF(0.0, 75.7), QPointF(239.0, 75.2)});
  // While a trace line is shown, the cells take the prepared background in place of their own
  // colour; hiding the line switches this off and the cells' grey returns.
  EXPECT_TRUE(grid.GetCopyBackground());
  QImage shot = grid.viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(20, 75), QColor(0, 255, 0));
  EXPECT_EQ(shot.pixelColor(20, 70), QColor(255, 255, 255));  // the prepared background
  EXPECT_EQ(shot.pixelColor(20, 85), QColor(255, 255, 255));
  grid.HideTraceLine();
  EXPECT_FALSE(grid.GetCopyBackground());
  shot = grid.viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(20, 75), QColor(200, 200, 200));
}

TEST(TableText, ToWideStringAlwaysEndsInsideTheBuffer) {
  wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
  // The literal is split because a and b are hexadecimal digits and would otherwise be read as
  // part of the escape. Byte 0x80 becomes the euro sign, as in Windows-1252, and three characters
  // plus the terminator fill the buffer.
  EXPECT_EQ(ToWideString("\x80" "ab", buffer, 4), 3u);
  EXPECT_EQ(buffer[0], L'\u20AC');
  EXPECT_EQ(buffer[3], L'\0');
  // Longer text is cut to leave room for the terminator, and the result is the number of
  // characters written without it.
  EXPECT_EQ(ToWideString("abcdef", buffer, 4), 3u);
  EXPECT_EQ(std::wstring(buffer), L"abc");
  buffer[0] = L'x';
  // With a size of 0 there is no room even for the terminator, so the buffer must stay untouched.
  EXPECT_EQ(ToWideString("abc", buffer, 0), 0u);
  EXPECT_EQ(buffer[0], L'x');
}

}  // namespace
