// The pin map: its views and their lists, and items moved by drag and drop
// with the drag events a desktop drag sends, under the sharing, mask,
// reservation and lock rules.

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <random>

#include "configdoc/fixed_io_items.h"
#include "controls/widgets/gdip_labels.h"
#include "pages/system_io/dlgpinmap.h"
#include "support/scripted_drag.h"
#include "system_io_fixture.h"

namespace pinmap_test_unit {

namespace {

// This is an index into the document's pin table, not a row of a list. An item placed on the pin
// carries the same number as its pin word, so the tests compare PinWord() with these constants
// directly.
constexpr int kSharedRow = 16;    // J2 "Input #5": shareable, 5 V to GROUND
constexpr int kSharedRow2 = 17;   // J2 "Input #6", the same
constexpr int kFiveVoltRow = 59;  // J3 "Input #28": 5 VOLT only
constexpr int kJ4InputRow = 78;   // J4 "Input #37"

// Each test sets up items and pins, calls Open, names a drop target and then presses on an item.
// The order matters, because the whole drag runs inside the press and needs its target by then. A
// target stays in force for later drags until another one is named.
class PinMap : public pagetest::IoPageTest {
 protected:
  PinMap() : drag(pinmap::DragRunner()) {
    // A clean slate: no item on a pin, every configurable item off.
    for (PinRecord& p : doc.PinTable()) p.ClearIo();
    // An assignment is stored twice, in the pin and in the item's pin word, so both sides are
    // emptied here. A pin word of -1 means no pin.
    for (int n = 0; n < kIoInputCount; ++n) {
      doc.Input(n).SetEnable(0);
      doc.Input(n).SetPinWord(-1);
    }
    for (int n = 0; n < kIoOutputCount; ++n) {
      doc.Output(n).SetEnable(0);
      doc.Output(n).SetPinWord(-1);
    }
    // The tests use the modified flag to tell whether a drag changed the folder, so it has to
    // start out clear.
    doc.SetModifiedFlag(false);
  }

  // Rewrites input n in place, unlocked and on no pin. The returned record works on the document's
  // own bytes, so a later SetLocked or SetEnable on it shows in the next cell drawn.
  InputRecord MakeInput(int n, const char* name, std::int32_t style, bool enabled = true) {
    InputRecord in = doc.Input(n);
    in.SetName(name);
    in.SetStyle(style);
    in.SetEnable(enabled ? 1 : 0);
    in.SetLocked(0);
    in.SetMarker(1);
    in.SetPinWord(-1);
    return in;
  }
  // Returns a reference because RowOf passes the record's address to the list to find its row; a
  // copy would have another address.
  PinRecord& Pin(int row) { return doc.PinTable()[static_cast<std::size_t>(row)]; }

  // Call it after the test's items are set up. The document must be set before OnInitDialog, and
  // the events are processed so that the cell rectangles used as mouse positions are laid out. The
  // inputs view is what the dialog starts with, so ShowView is called just for another one.
  void Open(int buttonId = CDlgPinMap::IDC_VIEW_INPUTS) {
    dlg.SetDocument(&doc);
    dlg.OnInitDialog();
    dlg.show();
    QCoreApplication::processEvents();
    if (buttonId != CDlgPinMap::IDC_VIEW_INPUTS) dlg.ShowView(buttonId);
    QCoreApplication::processEvents();
    // Forgets the hints sent while the dialog opened, so a later Count covers the test's own
    // drags.
    other.hints.clear();
  }
  // Turns the connector name into a list index: "J2" gives '2' - '1' = 1. LCD must be handled
  // first, since its second letter would give 'C' - '1' = 18, far beyond the four connector lists.
  CListCtrlPinConnector* ListOf(const PinRecord& pin) {
    if (pin.connector == "LCD") return dlg.LcdList();
    return dlg.PinList(pin.connector[1] - '1');
  }
  int RowOf(const PinRecord& pin) { return ListOf(pin)->RowOf(&pin); }
  // The rectangle is in the coordinates of the list's viewport, which is also where the mouse and
  // drop events go. The pin must be listed in the view being shown.
  QRect Cell(const PinRecord& pin, int column) { return ListOf(pin)->GetSubItemBounds(RowOf(pin), column); }
  // A point on the first name of a pin's item column.
  QPoint NamePoint(const PinRecord& pin) {
    // The left 16 pixels are kept for a reserved pin's padlock, a gap of 5 follows, and 2 more
    // land inside the first letter: 23 pixels from the cell's left edge.
    const QRect r = Cell(pin, 2);
    return QPoint(r.left() + 16 + 5 + 2, r.center().y());
  }
  // Moves nothing by itself; it sets where the following drags end.
  void DropOnPin(const PinRecord& pin) {
    // A failed ASSERT leaves just this helper, not the test, so the test would go on with the
    // earlier target.
    ASSERT_GE(RowOf(pin), 0);
    drag.DropAt(ListOf(pin)->viewport(), Cell(pin, 1).center());
  }
  // The point does not depend on an item, so it can be used while the list is empty.
  void DropOnAvailable() { drag.DropAt(dlg.AvailableList()->viewport(), QPoint(4, 4)); }
  // The item must be in the unassigned list of the current view. The drag is over when this
  // returns, so drag.lastResult can be read straight away.
  void DragAvailable(ConstIoItemHeader item) {
    CListBoxAvailableIO* list = dlg.AvailableList();
    const int index = list->FindItem(item);
    ASSERT_GE(index, 0) << item.Name();
    orvtest::PressAndDrag(list->viewport(), list->visualItemRect(list->item(index)).center());
  }
  // The point is in the viewport of this pin's list and may lie on another row; the pin just picks
  // the list.
  void DragFromPin(const PinRecord& pin, QPoint at) { orvtest::PressAndDrag(ListOf(pin)->viewport(), at); }
  void DragFromPin(const PinRecord& pin) { DragFromPin(pin, NamePoint(pin)); }

  // A picture of one cell as the list draws it.
  QImage CellPicture(const PinRecord& pin, int column) {
    // The cell is drawn at the picture's origin, so x in the picture counts from the cell's left
    // edge. The font is set by hand because a painter on an image does not take over the list's
    // font.
    const QRect r = Cell(pin, column);
    QImage image(r.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setFont(ListOf(pin)->font());
    ListOf(pin)->DrawCell(p, RowOf(pin), column, QRect(QPoint(0, 0), r.size()));
    return image;
  }
  // Counts clearly red pixels from fromX up to but not including toX, with both ends clamped to
  // the picture. A pixel of (200, 60, 60) counts; white text does not, because its green and blue
  // are too high.
  static int RedPixels(const QImage& image, int fromX, int toX) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = std::max(0, fromX); x < std::min(image.width(), toX); ++x) {
        const QRgb c = image.pixel(x, y);
        if (qRed(c) > 180 && qGreen(c) < 100 && qBlue(c) < 100) ++n;
      }
    return n;
  }

  CDlgPinMap dlg;
  orvtest::ScriptedDrag drag;
};

// One item is on the pin from the start and four drags follow: a wrong style, two that fill the
// pin to three, and one too many. A refused drop must leave the item, the pin, the modified flag
// and the other views as they were.
TEST_F(PinMap, SharedGroundPinTakesThreeOfOneStyle) {
  InputRecord a = MakeInput(0, "A", IO_STYLE_GROUND);
  InputRecord b = MakeInput(1, "B", IO_STYLE_GROUND);
  InputRecord c = MakeInput(2, "C", IO_STYLE_GROUND);
  InputRecord d = MakeInput(3, "D", IO_STYLE_GROUND);
  InputRecord e = MakeInput(4, "E", IO_STYLE_PLUS12V);
  PinRecord& pin = Pin(kSharedRow);
  ASSERT_TRUE(pin.AssignIo(a));
  Open();
  CListCtrlPinConnector* list = ListOf(pin);
  // Set once for all four drags below.
  DropOnPin(pin);

  DragAvailable(e);  // +12V on a GROUND pin
  EXPECT_EQ(drag.lastResult, Qt::IgnoreAction);
  EXPECT_EQ(e.PinWord(), -1);
  EXPECT_EQ(pin.CountPinAssignments(), 1);
  EXPECT_FALSE(doc.IsModified());

  DragAvailable(b);
  EXPECT_EQ(drag.lastResult, Qt::MoveAction);
  EXPECT_EQ(list->CellText(RowOf(pin), 2), "A,B");
  EXPECT_EQ(b.PinWord(), kSharedRow);
  EXPECT_EQ(dlg.AvailableList()->FindItem(b), -1);
  EXPECT_TRUE(doc.IsModified());
  // The refused drag of e sent no hint, so the single one comes from b.
  EXPECT_EQ(other.Count(cfgpage::kHintPinMap), 1);

  DragAvailable(c);
  EXPECT_EQ(list->CellText(RowOf(pin), 2), "A,B,C");
  DragAvailable(d);  // the pin is full
  EXPECT_EQ(drag.lastResult, Qt::IgnoreAction);
  EXPECT_EQ(d.PinWord(), -1);
  EXPECT_GE(dlg.AvailableList()->FindItem(d), 0);
  // b and c sent one hint each; the refused d added none.
  EXPECT_EQ(other.Count(cfgpage::kHintPinMap), 2);
  // The refused items count too: their drags do start, and the refusal comes at the target.
  EXPECT_EQ(drag.drags, 4);
}

TEST_F(PinMap, StyleOutsideTheMaskIsRefusedUnderTheDropHighlight) {
  InputRecord g = MakeInput(0, "Gnd", IO_STYLE_GROUND);
  Open();
  PinRecord& pin = Pin(kFiveVoltRow);
  CListCtrlPinConnector* list = ListOf(pin);
  DropOnPin(pin);
  // -1 already means that no row is highlighted, so -2 shows whether the callback ran at all.
  int highlighted = -2;
  // The highlight has to be read in the middle of the drag, because it is gone again when the drag
  // ends.
  drag.onOver = [&] { highlighted = list->DropHighlightRow(); };
  DragAvailable(g);
  EXPECT_FALSE(drag.lastOverAccepted);
  EXPECT_EQ(highlighted, RowOf(pin));
  EXPECT_EQ(list->DropHighlightRow(), -1);  // the drag is over
  EXPECT_EQ(pin.CountPinAssignments(), 0);
  EXPECT_EQ(g.PinWord(), -1);
}

TEST_F(PinMap, ReservedPinShowsThePadlockAndRefusesEverything) {
  InputRecord g = MakeInput(0, "Gnd", IO_STYLE_GROUND);
  PinRecord& pin = Pin(kJ4InputRow);
  // Reserves the pin itself, without any item on it.
  pin.BlockPin();
  Open();
  const QImage picture = CellPicture(pin, 2);
  EXPECT_GT(RedPixels(picture, 0, 16), 10);  // the padlock
  // The padlock belongs to the pin and stays in the left strip; a locked item's padlock is drawn
  // further right, among the names.
  EXPECT_EQ(RedPixels(picture, 16, picture.width()), 0);
  int green = 0;  // "RESERVED" in the input pin's green
  // The text starts at x = 21, after the 16 pixel strip and the gap of 5.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 21; x < picture.width(); ++x)
      if (qGreen(picture.pixel(x, y)) > 150 && qRed(picture.pixel(x, y)) < 60) ++green;
  EXPECT_GT(green, 10);
  DropOnPin(pin);
  // The GROUND item is dropped on an empty pin, and the reservation alone keeps it empty.
  DragAvailable(g);
  EXPECT_EQ(drag.lastResult, Qt::IgnoreAction);
  EXPECT_EQ(pin.CountPinAssignments(), 0);
}

TEST_F(PinMap, FixedItemShowsThePadlockNoHandAndStaysPut) {
  InputRecord locked = MakeInput(0, "Locked", IO_STYLE_GROUND);
  InputRecord free = MakeInput(1, "Free", IO_STYLE_GROUND);
  ASSERT_TRUE(Pin(kSharedRow).AssignIo(locked));
  ASSERT_TRUE(Pin(kSharedRow2).AssignIo(free));
  Open();
  const QImage unlockedPicture = CellPicture(Pin(kSharedRow), 2);
  // Locked after the dialog opened: the list reads the record when it draws, so the next picture
  // shows the change without a refresh.
  locked.SetLocked(1);
  const QImage lockedPicture = CellPicture(Pin(kSharedRow), 2);
  // Comparing with the unlocked picture of the same cell cancels out any red that the name itself
  // might contain.
  EXPECT_GT(RedPixels(lockedPicture, 16, lockedPicture.width()), RedPixels(unlockedPicture, 16, lockedPicture.width()));

  CListCtrlPinConnector* list = ListOf(Pin(kSharedRow));
  // Sends a move with no button down and reads the cursor that results. Without WA_SetCursor the
  // viewport would report its parent's cursor, so that case is taken as the plain arrow.
  auto cursorAt = [&](QPoint p) {
    orvtest::SendMouse(list->viewport(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    return list->viewport()->testAttribute(Qt::WA_SetCursor) ? list->viewport()->cursor().shape() : Qt::ArrowCursor;
  };
  // The movable name comes first and turns the hand on, so the next line also shows that moving to
  // the locked name takes it off again.
  EXPECT_EQ(cursorAt(NamePoint(Pin(kSharedRow2))), Qt::PointingHandCursor);
  EXPECT_NE(cursorAt(NamePoint(Pin(kSharedRow))), Qt::PointingHandCursor);
  EXPECT_NE(cursorAt(Cell(Pin(kSharedRow2), 1).center()), Qt::PointingHandCursor);

  DropOnAvailable();
  DragFromPin(Pin(kSharedRow));
  // The press on a locked item starts no drag at all, unlike a drop that the target refuses.
  EXPECT_EQ(drag.drags, 0);
  EXPECT_EQ(locked.PinWord(), kSharedRow);
}

TEST_F(PinMap, DisabledItemIsStruckThroughAndStillMovesPinToPin) {
  InputRecord off = MakeInput(0, "Off", IO_STYLE_GROUND);
  ASSERT_TRUE(Pin(kSharedRow).AssignIo(off));
  Open();
  const QImage enabled = CellPicture(Pin(kSharedRow), 2);
  off.SetEnable(0);
  const QImage struck = CellPicture(Pin(kSharedRow), 2);
  // Only the enable flag differs between the two pictures, so the changed pixels are the strike
  // line alone: one pixel high, at half the cell height, such as y = 10 in a cell 20 or 21 high.
  const QRect line = pagetest::ChangedPixels(enabled, struck);
  EXPECT_EQ(line.height(), 1);
  EXPECT_EQ(line.top(), enabled.height() / 2);
  EXPECT_GT(line.width(), 5);

  DropOnPin(Pin(kSharedRow2));
  DragFromPin(Pin(kSharedRow));
  EXPECT_EQ(drag.lastResult, Qt::MoveAction);
  EXPECT_EQ(Pin(kSharedRow).CountPinAssignments(), 0);
  EXPECT_TRUE(Pin(kSharedRow2).Holds(off));
  EXPECT_EQ(off.PinWord(), kSharedRow2);
  EXPECT_EQ(ListOf(Pin(kSharedRow))->CellText(RowOf(Pin(kSharedRow)), 2), "");
  EXPECT_EQ(ListOf(Pin(kSharedRow2))->CellText(RowOf(Pin(kSharedRow2)), 2), "Off");
  // A move from pin to pin changes two pins but is told to the other views once.
  EXPECT_EQ(other.Count(cfgpage::kHintPinMap), 1);

  // Onto the pin it already sits on: refused, nothing told.
  DropOnPin(Pin(kSharedRow2));
  DragFromPin(Pin(kSharedRow2));
  EXPECT_EQ(drag.lastResult, Qt::IgnoreAction);
  EXPECT_TRUE(Pin(kSharedRow2).Holds(off));
  EXPECT_EQ(off.PinWord(), kSharedRow2);
  EXPECT_EQ(other.Count(cfgpage::kHintPinMap), 1);
}

TEST_F(PinMap, UnassignedListTakesOnlyItemsFromPins) {
  InputRecord a = MakeInput(0, "OnPin", IO_STYLE_GROUND);
  InputRecord b = MakeInput(1, "Loose", IO_STYLE_GROUND);
  ASSERT_TRUE(Pin(kSharedRow).AssignIo(a));
  Open();
  CListBoxAvailableIO* list = dlg.AvailableList();
  DropOnAvailable();
  const int before = list->count();
  // The item is dropped back on the list it came from, which must neither add it a second time nor
  // mark the folder modified.
  DragAvailable(b);
  EXPECT_EQ(drag.lastResult, Qt::IgnoreAction);
  EXPECT_EQ(list->count(), before);
  EXPECT_FALSE(doc.IsModified());

  DragFromPin(Pin(kSharedRow));
  EXPECT_EQ(drag.lastResult, Qt::MoveAction);
  EXPECT_EQ(a.PinWord(), -1);
  EXPECT_EQ(Pin(kSharedRow).CountPinAssignments(), 0);
  // An item taken off its pin goes to the end of the list, not back to its place by input number.
  EXPECT_EQ(list->FindItem(a), list->count() - 1);  // appended
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(other.Count(cfgpage::kHintPinMap), 1);
}

TEST_F(PinMap, PressesThatStartNoDragAndTheNameUnderASharedPress) {
  InputRecord a = MakeInput(0, "Alpha", IO_STYLE_GROUND);
  InputRecord b = MakeInput(1, "Beta", IO_STYLE_GROUND);
  ASSERT_TRUE(Pin(kSharedRow).AssignIo(a));
  ASSERT_TRUE(Pin(kSharedRow).AssignIo(b));
  Open();
  const PinRecord& pin = Pin(kSharedRow);
  // A pin that would accept either item, so a drag started by mistake would also move something.
  DropOnPin(Pin(kSharedRow2));
  // In order: the first two columns, the space at the right end of the item column, and the item
  // column of an empty pin. Both pins are on J2, so one viewport serves all four points.
  for (const QPoint p : {Cell(pin, 0).center(), Cell(pin, 1).center(), Cell(pin, 2).topRight() + QPoint(-3, 4),
                         NamePoint(Pin(kSharedRow2))}) {  // right of the last name; an empty pin
    DragFromPin(pin, p);
  }
  EXPECT_EQ(drag.drags, 0);

  // A press on the second name drags that item.
  const QFontMetrics fm(ListOf(pin)->font());
  // NamePoint is 2 pixels into "Alpha", so adding its width and 6 lands 8 pixels past its end,
  // beyond the comma and inside "Beta".
  DragFromPin(pin, NamePoint(pin) + QPoint(fm.horizontalAdvance(QStringLiteral("Alpha")) + 6, 0));
  EXPECT_EQ(drag.drags, 1);
  EXPECT_EQ(b.PinWord(), kSharedRow2);
  EXPECT_EQ(a.PinWord(), kSharedRow);
  EXPECT_EQ(ListOf(pin)->CellText(RowOf(pin), 2), "Alpha");
}

TEST_F(PinMap, ForeignDataIsRefusedByEveryList) {
  InputRecord loose = MakeInput(0, "Loose", IO_STYLE_GROUND);
  InputRecord placed = MakeInput(1, "Placed", IO_STYLE_GROUND);
  ASSERT_TRUE(Pin(kSharedRow2).AssignIo(placed));
  Open();
  QMimeData text;
  // The text equals the item's name, so a list that matched dropped text by name would fail here.
  text.setText(QStringLiteral("Loose"));
  // A "CIO" payload naming real items, but from no drag of this dialog.
  auto forgedLoose = pinmap::MakeMimeData(*pinmap::PayloadOf(doc, loose));
  // One payload suits each target: the loose item could go on the pin and the placed one back to
  // the unassigned list. That leaves the origin of the data as the reason for refusing it.
  auto forgedPlaced = pinmap::MakeMimeData(*pinmap::PayloadOf(doc, placed));
  DropOnPin(Pin(kSharedRow));
  // Deliver hands the data to the current target without a press in the dialog, as a drag from
  // elsewhere would.
  EXPECT_EQ(drag.Deliver(text, Qt::MoveAction), Qt::IgnoreAction);
  EXPECT_EQ(drag.Deliver(*forgedLoose, Qt::MoveAction), Qt::IgnoreAction);
  DropOnAvailable();
  EXPECT_EQ(drag.Deliver(text, Qt::MoveAction), Qt::IgnoreAction);
  EXPECT_EQ(drag.Deliver(*forgedPlaced, Qt::MoveAction), Qt::IgnoreAction);
  EXPECT_EQ(loose.PinWord(), -1);
  EXPECT_EQ(placed.PinWord(), kSharedRow2);
  EXPECT_EQ(Pin(kSharedRow).CountPinAssignments(), 0);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(PinMap, PayloadNamesOnlyListedItems) {
  InputRecord in = MakeInput(5, "Five", IO_STYLE_GROUND);
  const auto place = pinmap::PayloadOf(doc, in);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->icfType, 163u);
  // Input records are 268 bytes long, so input 5 starts at byte 1340.
  EXPECT_EQ(place->offset, 5u * 268u);
  const auto bytes = pinmap::EncodePayload(*place);
  EXPECT_EQ(pinmap::DecodePayload(bytes), place);
  EXPECT_FALSE(pinmap::DecodePayload(std::span(bytes).first(7)));
  // Compares addresses, not contents: the payload must lead to the very record in the document.
  EXPECT_EQ(pinmap::ResolvePayload(doc, *place).Bytes().data(), in.Bytes().data());
  // The first offset, 1344, points 4 bytes into input 5 instead of at a record's start. The last
  // is so close to the top of 32 bits that adding a record's 268 bytes would wrap round to 252,
  // which a careless range check would accept.
  for (const pinmap::CioPayload bad : {pinmap::CioPayload{163, 5 * 268 + 4}, pinmap::CioPayload{160, 0},
                                       pinmap::CioPayload{164, 0}, pinmap::CioPayload{163, 0xFFFFFFF0u}})
    EXPECT_FALSE(pinmap::ResolvePayload(doc, bad).IsValid()) << bad.icfType << " " << bad.offset;
}

TEST_F(PinMap, ViewsListTheirPinsAndTheUnassignedItems) {
  MakeInput(0, "Off", IO_STYLE_GROUND, false);
  InputRecord mapped = MakeInput(1, "Mapped", IO_STYLE_GROUND);
  ASSERT_TRUE(Pin(kSharedRow).AssignIo(mapped));
  MakeInput(2, "Internal", IO_STYLE_INTERNAL);
  MakeInput(3, "Free", IO_STYLE_GROUND);
  InputRecord invalid = MakeInput(4, "BadPin", IO_STYLE_GROUND);
  invalid.SetPinWord(500);  // an invalid pin word counts as none
  InputRecord can = MakeInput(5, "OnCan", IO_STYLE_CAN_5V);
  // A CAN pin word counts as an assignment although no pin of the table holds the item, so it is
  // not listed as unassigned.
  can.SetPinWord(pin_word::MakeCan(1, 2));
  Open();
  // Reads the list afresh at each call, so the same lambda serves after a change of view.
  auto names = [&] {
    std::vector<std::string> n;
    for (int i = 0; i < dlg.AvailableList()->count(); ++i) n.push_back(dlg.AvailableList()->Item(i).Name());
    return n;
  };
  const std::vector<std::string> inputs = names();
  // In order: disabled, already on a pin, of internal style, and placed on CAN.
  for (const char* absent : {"Off", "Mapped", "Internal", "OnCan"})
    EXPECT_EQ(std::count(inputs.begin(), inputs.end(), absent), 0) << absent;
  EXPECT_EQ(std::count(inputs.begin(), inputs.end(), "Free"), 1);
  EXPECT_EQ(std::count(inputs.begin(), inputs.end(), "BadPin"), 1);
  EXPECT_EQ(dlg.AvailableGroup()->GetText(), "UNASSIGNED INPUTS");
  EXPECT_EQ(dlg.PinList(1)->CellText(dlg.PinList(1)->RowOf(&Pin(kSharedRow)), 2), "Mapped");
  // List c holds the pins of connector J(c + 1), so c = 2 must show nothing but J3.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < dlg.PinList(c)->RowCount(); ++r) {
      EXPECT_EQ(dlg.PinList(c)->Pin(r)->kind, PinRecord::Input);
      EXPECT_EQ(dlg.PinList(c)->Pin(r)->connector, std::string("J") + char('1' + c));
    }

  dlg.ShowView(CDlgPinMap::IDC_VIEW_LCD);
  // The LCD pins take inputs as well, so the unassigned list stays the same as in the inputs view.
  EXPECT_EQ(names(), inputs);
  ASSERT_EQ(dlg.LcdList()->RowCount(), 10);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(dlg.LcdList()->Pin(r)->connector, "LCD");
  EXPECT_TRUE(dlg.LcdList()->isVisibleTo(&dlg));
  EXPECT_FALSE(dlg.PinList(0)->isVisibleTo(&dlg));

  dlg.ShowView(CDlgPinMap::IDC_VIEW_INJECTORS);
  EXPECT_EQ(dlg.AvailableList()->count(), 0);
  EXPECT_EQ(dlg.AvailableGroup()->GetText(), "UNASSIGNED INJECTORS");
  EXPECT_EQ(dlg.PinList(0)->RowCount(), 8);
  EXPECT_EQ(dlg.PinList(1)->RowCount(), 4);
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < dlg.PinList(c)->RowCount(); ++r) EXPECT_EQ(dlg.PinList(c)->Pin(r)->kind, PinRecord::Injector);
  EXPECT_EQ(dlg.PinList(0)->model()->headerData(1, Qt::Horizontal).toString(), "Output Number");
  // In this view the first frame is 70 pixels taller than in the outputs view, and the second
  // moves down by the same 70 to make room.
  EXPECT_EQ(dlg.ConnectorFrame(0)->geometry().height(), 112 + 70);
  EXPECT_EQ(dlg.ConnectorFrame(1)->geometry().top(), 190 + 70);

  dlg.ShowView(CDlgPinMap::IDC_VIEW_OUTPUTS);
  EXPECT_EQ(dlg.AvailableGroup()->GetText(), "UNASSIGNED OUTPUTS");
  // Coming from the injectors view, this also checks that the extra 70 pixels are taken back.
  EXPECT_EQ(dlg.ConnectorFrame(0)->geometry(), QRect(10, 72, 480, 112));

  dlg.ShowView(CDlgPinMap::IDC_VIEW_FIXED);
  EXPECT_EQ(dlg.AvailableGroup()->GetText(), "");
  EXPECT_EQ(dlg.AvailableList()->count(), 0);
  const int rows[4] = {27, 5, 6, 2};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(dlg.FixedList(c)->RowCount(), rows[c]) << c;
    EXPECT_TRUE(dlg.FixedList(c)->isVisibleTo(&dlg));
  }
  EXPECT_EQ(dlg.FixedList(0)->CellText(12, 1), "CAM Sensor Input or Ignition Bypass");
  EXPECT_EQ(dlg.FixedList(3)->CellText(1, 0), "B20");
  EXPECT_EQ(dlg.ConnectorFrame(0)->geometry().height(), 512);
  EXPECT_EQ(dlg.ConnectorFrame(2)->geometry(), QRect(505, 260, 485, 165));
}

TEST_F(PinMap, Orvx1ShowsOnlyConnectorJ1InEveryView) {
  // Set before Open so that the dialog is built with the preference already in force.
  prefs.ORVX1 = true;
  Open();
  for (int id : {CDlgPinMap::IDC_VIEW_INPUTS, CDlgPinMap::IDC_VIEW_OUTPUTS, CDlgPinMap::IDC_VIEW_INJECTORS,
                 CDlgPinMap::IDC_VIEW_LCD, CDlgPinMap::IDC_VIEW_FIXED}) {
    SCOPED_TRACE(id);
    dlg.ShowView(id);
    for (int c = 1; c < 4; ++c) {
      EXPECT_FALSE(dlg.ConnectorFrame(c)->isVisibleTo(&dlg));
      EXPECT_FALSE(dlg.PinList(c)->isVisibleTo(&dlg));
      EXPECT_FALSE(dlg.FixedList(c)->isVisibleTo(&dlg));
    }
    // The LCD view shows its own list instead of the connectors, so there even J1 is hidden.
    EXPECT_EQ(dlg.ConnectorFrame(0)->isVisibleTo(&dlg), id != CDlgPinMap::IDC_VIEW_LCD);
  }
}

TEST_F(PinMap, EscapeLeavesTheDialogOpenAndTheCloseBoxEndsItWithOk) {
  dlg.SetDocument(&doc);
  bool openAfterEscape = false;
  // Queued beforehand because DoModal blocks; the timer fires once the modal loop runs. A plain
  // QDialog would reject on Escape and on close, and both are changed here.
  QTimer::singleShot(0, &dlg, [&] {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &escape);
    openAfterEscape = dlg.isVisible();
    dlg.close();
  });
  EXPECT_EQ(dlg.DoModal(), orv::IDOK);
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(PinMap, HelpTopicsCarryTheAskingControlsAnchor) {
  const std::string base = CPrefs::GetHelpFilePath() + "::/definitions/pin_map.htm";
  // The last two ids belong to no section, so they get the bare page without an anchor.
  const std::pair<int, const char*> cases[] = {{1, "#Done"},          {1423, "#Available"},     {1429, "#Available"},
                                               {1430, "#Connectors"}, {1437, "#Connectors"},    {2033, "#Connectors"},
                                               {1585, "#ViewInputs"}, {1586, "#ViewOutputs"},   {1587, "#ViewLCD"},
                                               {1588, "#ViewInjectors"}, {4156, ""},            {950, ""}};
  for (const auto& [id, anchor] : cases) EXPECT_EQ(CDlgPinMap::HelpTopicFor(id), base + anchor) << id;
  Open();
  // Asks for help by position: the dialog has to find the control under the point and turn it into
  // the topic.
  dlg.OnHelpHitTest(dlg.ViewButton(CDlgPinMap::IDC_VIEW_OUTPUTS)->geometry().center());
  ASSERT_FALSE(prompts.HelpRequests().empty());
  EXPECT_EQ(prompts.HelpRequests().back().topic, base + "#ViewOutputs");
}

TEST_F(PinMap, HostileImagesOpenInEveryView) {
  // The fixed seed gives the same random bytes on each run, so a failure can be repeated.
  std::mt19937 random(38);
  // -1 is not a byte value; it selects random bytes below.
  for (int fill : {0x00, 0xFF, -1}) {
    SCOPED_TRACE(fill);
    for (IcfType t : {IcfType::InputsOutputs, IcfType::System, IcfType::Idle}) {
      orv::cfg::ImageRef image = doc.Image(t);
      for (std::size_t i = 0; i < image.size(); ++i)
        image.data()[i] = static_cast<std::uint8_t>(fill >= 0 ? fill : static_cast<int>(random() & 0xFF));
    }
    // A new dialog for each fill, so that it reads its lists from the images just written.
    CDlgPinMap hostile;
    hostile.SetDocument(&doc);
    hostile.OnInitDialog();
    hostile.show();
    for (int id : {CDlgPinMap::IDC_VIEW_INPUTS, CDlgPinMap::IDC_VIEW_OUTPUTS, CDlgPinMap::IDC_VIEW_INJECTORS,
                   CDlgPinMap::IDC_VIEW_LCD, CDlgPinMap::IDC_VIEW_FIXED}) {
      hostile.ShowView(id);
      // Grabbing makes the dialog paint, so the drawing code also runs on these images.
      EXPECT_FALSE(hostile.grab().isNull());
      // Whatever the list shows can be dragged onto a pin without harm.
      if (hostile.AvailableList()->count() > 0) {
        drag.DropAt(hostile.PinList(0)->viewport(), hostile.PinList(0)->GetSubItemBounds(0, 1).center());
        CListBoxAvailableIO* list = hostile.AvailableList();
        // No result is checked, since what such an item may do depends on the bytes; the drag just
        // has to complete.
        orvtest::PressAndDrag(list->viewport(), list->visualItemRect(list->item(0)).center());
      }
    }
  }
}

TEST_F(PinMap, ScreenshotsOfTheFiveViews) {
  const char* names[] = {"Trans Brake", "Line Lock", "Launch", "Oil Temp", "Nitrous Arm", "Fan Override"};
  const std::int32_t styles[] = {IO_STYLE_GROUND, IO_STYLE_GROUND, IO_STYLE_PLUS12V, IO_STYLE_THERMISTOR,
                                 IO_STYLE_GROUND, IO_STYLE_GROUND};
  for (int n = 0; n < 6; ++n) MakeInput(n, names[n], styles[n]);
  // Together these pins show the states a cell can be drawn in: a shared pin with one name struck
  // through, a locked item and a reserved pin.
  ASSERT_TRUE(Pin(kSharedRow).AssignIo(doc.Input(0)));
  ASSERT_TRUE(Pin(kSharedRow).AssignIo(doc.Input(1)));
  doc.Input(1).SetEnable(0);
  ASSERT_TRUE(Pin(kSharedRow2).AssignIo(doc.Input(4)));
  doc.Input(4).SetLocked(1);
  Pin(kJ4InputRow).BlockPin();
  for (int n = 0; n < 3; ++n) {
    OutputRecord out = doc.Output(n);
    out.SetName(n == 0 ? "Boost Solenoid" : n == 1 ? "Shift Light" : "Fan 2");
    out.SetStyle(n == 0 ? IO_STYLE_PWM_PLUS : IO_STYLE_GROUND);
    out.SetEnable(1);
    out.SetMarker(0);
  }
  ASSERT_TRUE(Pin(4).AssignIo(doc.Output(0)));
  // Done before the dialog opens so that the injectors view has assignments to show.
  doc.IoMgr().AssignInjectorDrivers();
  Open();
  for (const auto& [id, file] : {std::pair{CDlgPinMap::IDC_VIEW_INPUTS, "pinmap_inputs.png"},
                                 std::pair{CDlgPinMap::IDC_VIEW_OUTPUTS, "pinmap_outputs.png"},
                                 std::pair{CDlgPinMap::IDC_VIEW_INJECTORS, "pinmap_injectors.png"},
                                 std::pair{CDlgPinMap::IDC_VIEW_LCD, "pinmap_lcd.png"},
                                 std::pair{CDlgPinMap::IDC_VIEW_FIXED, "pinmap_fixed.png"}}) {
    dlg.ShowView(id);
    // Lets the new view finish its layout before the picture is taken.
    QCoreApplication::processEvents();
    Screenshot(dlg, file);
  }
}

}  // namespace

}  // namespace pinmap_test_unit
