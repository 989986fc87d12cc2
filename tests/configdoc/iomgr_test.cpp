// The ECU pin table and the rules for putting items on pins.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "platform/core/numbers.h"
#include "support/scripted_prompts.h"
#include "test_folder.h"

namespace {

// Checks how inputs, outputs and injector drivers are bound to rows of the ECU pin table. A
// binding has two sides, the row's item slots and the item's pin word, and the tests read back
// both. They build a folder with chosen ICFs present, set styles, names or pin words through its
// records, call a row or the I/O manager, then compare the result. Records act as handles on the
// folder's images, so a value set through a temporary is seen later by the manager. Where a
// message is expected, its scripted answer is queued before the call that raises it.
struct Folder : TestFolder {
  using TestFolder::TestFolder;
  // Returns a reference into the document's own table, so an assignment made through it is still
  // there on the next call with the same row.
  PinRecord& pin(int row) { return doc.PinTable()[static_cast<std::size_t>(row)]; }
  // Sets the style before the item goes near a pin, because a row judges an item by its style. The
  // item is enabled too, since a disabled one is not counted as unmapped.
  InputRecord Input(int n, std::int32_t style, const char* name) {
    InputRecord in = doc.Input(n);
    in.SetStyle(style);
    in.SetName(name);
    in.SetEnable(1);
    return in;
  }
  orv::cfg::ImageRef System() { return doc.Image(IcfType::System); }
};

TEST(PinTable, RowsFollowTheConnectors) {
  Folder f;
  std::map<std::string, int> perConnector;
  for (int row = 0; row < kPinTableRows; ++row) {
    const PinRecord& p = f.pin(row);
    EXPECT_EQ(p.index, row);
    EXPECT_EQ(p.description, "");
    EXPECT_FALSE(p.reserved);
    EXPECT_EQ(p.CountPinAssignments(), 0);
    ++perConnector[p.connector];
  }
  // The counts add up to 112, which fixes the table size: the last row is 111. Adding or removing
  // a pin on one connector shifts the later rows, and pin words that hold row numbers would then
  // point at other pins.
  EXPECT_EQ(perConnector, (std::map<std::string, int>{{"J1", 16}, {"J2", 43}, {"J3", 19}, {"J4", 24}, {"LCD", 10}}));

  // A label does not identify a pin by itself: B19 occurs here on J1, J2 and J4, so connector and
  // label belong together. Sharing is likewise separate from the mask: rows 27 and 81 both have
  // mask 96, yet just row 81 is shareable.
  struct Row { int row; const char* label; const char* connector; const char* name; int kind; int mask; bool shared; };
  const Row rows[] = {
      {0, "A12", "J1", "Input #1", PinRecord::Input, 63, true},
      {8, "B19", "J1", "Injector Output A", PinRecord::Injector, 128, false},
      {27, "A21", "J2", "Input #16", PinRecord::Input, 96, false},
      {47, "B24", "J2", "Output #13", PinRecord::Output, 520, false},
      {58, "B19", "J2", "Injector Output L", PinRecord::Injector, 128, false},
      {74, "B6", "J3", "DBW Output 1A", PinRecord::Output, 256, false},
      {81, "B19", "J4", "Input #40", PinRecord::Input, 96, true},
      {101, "B3", "J4", "Output #36", PinRecord::Output, 520, false},
      {111, "10", "LCD", "Switch #10", PinRecord::Input, 24, true},
  };
  for (const Row& r : rows) {
    const PinRecord& p = f.pin(r.row);
    SCOPED_TRACE(r.row);
    EXPECT_EQ(p.label, r.label);
    EXPECT_EQ(p.connector, r.connector);
    EXPECT_EQ(p.pinName, r.name);
    EXPECT_EQ(p.kind, r.kind);
    EXPECT_EQ(p.capabilities, r.mask);
    EXPECT_EQ(p.shareable, r.shared);
  }
}

// Walks one shareable row through filling, refusal, removal and clearing. The order matters, since
// each step starts from the slots the one before it left.
TEST(PinRecord, GroundInputsShareUpToThreeAndKeepTheirSlotsContiguous) {
  Folder f({IcfType::InputsOutputs});
  PinRecord& row0 = f.pin(0);
  InputRecord a = f.Input(0, IO_STYLE_GROUND, "Clutch");
  InputRecord b = f.Input(1, IO_STYLE_GROUND, "Brake");
  InputRecord c = f.Input(2, IO_STYLE_GROUND, "Launch");
  InputRecord d = f.Input(3, IO_STYLE_GROUND, "Fourth");
  InputRecord plus = f.Input(4, IO_STYLE_PLUS12V, "Key");

  EXPECT_TRUE(row0.AssignIo(a));
  EXPECT_FALSE(row0.AssignIo(plus));  // +12V refused while GROUND is there
  EXPECT_TRUE(row0.AssignIo(b));
  EXPECT_TRUE(row0.AssignIo(c));
  EXPECT_FALSE(row0.AssignIo(d));  // full
  EXPECT_EQ(row0.CountPinAssignments(), 3);
  EXPECT_EQ(row0.GetAssignedNames(), "Clutch,Brake,Launch");
  // The pin word is the row number, so 0 is a real pin and "no pin" is -1. Code that treats a zero
  // word as unassigned would lose the items on row 0.
  for (const InputRecord& in : {a, b, c}) EXPECT_EQ(in.PinWord(), 0);
  // A refused item keeps the word it had; AssignIo writes the row number just when it takes the
  // item.
  EXPECT_EQ(d.PinWord(), -1);
  EXPECT_EQ(plus.PinWord(), -1);

  // With several items only their shared style passes; alone, the mask decides.
  EXPECT_TRUE(row0.PinAcceptsIoType(IO_STYLE_GROUND));
  // The row is full at this point, yet GROUND still passes the check above. PinAcceptsIoType
  // weighs the style and not the room left; it is AssignIo that turned the fourth item away.
  EXPECT_FALSE(row0.PinAcceptsIoType(IO_STYLE_PLUS12V));
  EXPECT_FALSE(row0.PinAcceptsIoType(IO_STYLE_5VOLT));

  // Removing the first of three moves the other two down a slot, so Brake and Launch end up in
  // slots 0 and 1 and slot 2 becomes null. Code that walks the slots can then stop at the first
  // null.
  EXPECT_TRUE(row0.UnassignIo(a));
  EXPECT_EQ(row0.GetAssignedNames(), "Brake,Launch");
  EXPECT_EQ(row0.items[2], nullptr);
  EXPECT_EQ(a.PinWord(), 0);  // the row leaves the item's word to the caller
  // Membership is decided by the slots and not by the item's word: the word of this item still
  // says 0, but the row no longer holds it, so the second removal reports false.
  EXPECT_FALSE(row0.UnassignIo(a));
  // With Launch gone Brake is alone, so the shared-style rule ends and the mask decides again.
  // That is why 5VOLT, refused a few steps earlier, passes next.
  EXPECT_TRUE(row0.UnassignIo(c));
  EXPECT_TRUE(row0.PinAcceptsIoType(IO_STYLE_5VOLT));

  // Unlike UnassignIo, ClearIo also resets the word of the items it removes to -1. Its result
  // tells whether there was something to remove, hence false on the second call.
  EXPECT_TRUE(row0.ClearIo());
  EXPECT_EQ(b.PinWord(), -1);
  EXPECT_FALSE(row0.ClearIo());
  EXPECT_EQ(row0.GetAssignedNames(), "");
}

// Each case gets a fresh folder, so the pin is empty and the capability mask alone decides.
// PinAcceptsIoType and AssignIo must then give the same answer, and a refusal must leave the pin
// word at -1.
TEST(PinRecord, CapabilityMasksAndBlocking) {
  struct Case { int row; std::int32_t style; bool accepted; };
  // Several cases are pairs that differ in one respect. Rows 27 and 16 are both on J2 but disagree
  // on 5VOLT, and row 4 takes PWM_PLUS and refuses PWM_MINUS, which row 6 accepts.
  const Case cases[] = {
      {27, IO_STYLE_5VOLT, false},     {16, IO_STYLE_5VOLT, true},       {27, IO_STYLE_IPU_SPEED, true},
      {27, IO_STYLE_GROUND, false},    {59, IO_STYLE_5VOLT, true},       {59, IO_STYLE_20VOLT, false},
      {4, IO_STYLE_PWM_PLUS, true},    {4, IO_STYLE_PWM_MINUS, false},   {6, IO_STYLE_PWM_MINUS, true},
      {8, IO_STYLE_INJECTOR, true},    {8, IO_STYLE_GROUND, false},      {74, IO_STYLE_HBRIDGE, true},
      {102, IO_STYLE_PLUS12V, true},   {102, IO_STYLE_5VOLT, false},     {0, IO_STYLE_CAN_5V, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " style " << c.style);
    Folder f({IcfType::InputsOutputs});
    InputRecord in = f.Input(0, c.style, "X");
    EXPECT_EQ(f.pin(c.row).PinAcceptsIoType(c.style), c.accepted);
    EXPECT_EQ(f.pin(c.row).AssignIo(in), c.accepted);
    EXPECT_EQ(in.PinWord(), c.accepted ? c.row : -1);
  }
  // Alone on a shareable pin an item may take any style in the mask; a
  // pin that is not shareable holds one item.
  Folder f({IcfType::InputsOutputs});
  // The check that follows is about the lone item changing its own style. It does not promise room
  // for a second item of another style: the sharing test has +12V refused beside a single GROUND
  // input.
  ASSERT_TRUE(f.pin(0).AssignIo(f.Input(0, IO_STYLE_GROUND, "A")));
  EXPECT_TRUE(f.pin(0).PinAcceptsIoType(IO_STYLE_5VOLT));
  ASSERT_TRUE(f.pin(66).AssignIo(f.Input(1, IO_STYLE_GROUND, "B")));
  EXPECT_FALSE(f.pin(66).AssignIo(f.Input(2, IO_STYLE_GROUND, "C")));
  EXPECT_EQ(f.pin(66).GetAssignedNames(), "B");
  // A blocked pin pushes its item out and refuses new ones.
  EXPECT_TRUE(f.pin(66).BlockPin());
  // The item was assigned through a temporary, so its word is read from a new record. Blocking
  // resets that word as ClearIo does; otherwise the item would still claim a pin that no longer
  // holds it.
  EXPECT_EQ(f.doc.Input(1).PinWord(), -1);
  EXPECT_FALSE(f.pin(66).AssignIo(f.Input(2, IO_STYLE_GROUND, "C")));
  // False this time, because the pin is already blocked and has no item left to push out.
  EXPECT_FALSE(f.pin(66).BlockPin());
}

// System and Idle items are listed although the folder names neither ICF. Source ids belong to the
// items and are not list positions: the id jumps from 26 to 72 between neighbours, because the
// items of absent ICFs are left out.
TEST(IoMgr, CollectListsPresentIcfsInputsThenOutputs) {
  Folder f({IcfType::InputsOutputs, IcfType::Traction});
  std::vector<IoItemHeader> items;
  // The terms follow the list order: System inputs at 0 to 5, System outputs at 6 to 12, drivers
  // at 13 to 24, Idle at 25, Inputs/Outputs inputs from 26 and outputs from 106, and the two
  // Traction items at the end, 170 in total.
  EXPECT_EQ(f.io().CollectIcfIo(items, true, true), 6 + 7 + 12 + 1 + 80 + 62 + 2);
  EXPECT_EQ(items.front().SourceId(), 1);     // System inputs first
  EXPECT_EQ(items[6].SourceId(), 7);          // then its outputs
  EXPECT_EQ(items[13].SourceId(), 14);        // and the drivers
  EXPECT_EQ(items[25].SourceId(), 26);        // Idle
  EXPECT_EQ(items[26].SourceId(), 72);        // Inputs/Outputs
  EXPECT_EQ(items[26 + 80].SourceId(), 152);
  EXPECT_EQ(items.back().SourceId(), 332);    // Traction
  std::vector<IoItemHeader> inputs;
  // Without outputs the System outputs, the drivers, the Idle item and the 62 general outputs drop
  // out, which leaves 88.
  EXPECT_EQ(f.io().CollectIcfIo(inputs, true, false), 6 + 80 + 2);
}

// Runs one setup for each transmission type and compares the complete set of reserved rows, so a
// row blocked by mistake fails as surely as one forgotten.
TEST(IoMgr, TransmissionTypesBlockTheirRowsAndTellOnce) {
  const std::vector<int> gm4l60 = {78, 80, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 98, 101};
  // Differs from the list above in three rows: 81 is added, while 92 and 98 stay free.
  const std::vector<int> gm4l80 = {78, 80, 81, 84, 85, 86, 87, 88, 89, 90, 91, 93, 94, 95, 101};
  std::vector<int> allJ4;
  for (int r = 78; r <= 101; ++r) allJ4.push_back(r);
  struct Case { std::int32_t type; std::vector<int> blocked; };
  // Types 0 and 1 share a list, 3 and 4 take the whole of J4, and 7 reserves nothing.
  const Case cases[] = {{0, gm4l60}, {1, gm4l60}, {2, gm4l80}, {3, allJ4}, {4, allJ4}, {7, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    orvtest::ScriptedPrompts prompts;
    Folder f({IcfType::InputsOutputs, IcfType::Transmission});
    f.doc.Image(IcfType::Transmission).SetI32(transmission_icf::kType, c.type);
    // Row 95 is in every non-empty list, so this output is displaced whenever pins are reserved.
    // The one on row 92 survives type 2, which shows that just the listed rows are cleared.
    OutputRecord o95 = f.doc.Output(0);
    o95.SetStyle(IO_STYLE_GROUND);
    o95.SetName("Pump");
    ASSERT_TRUE(f.pin(95).AssignIo(o95));
    OutputRecord o92 = f.doc.Output(1);
    o92.SetStyle(IO_STYLE_GROUND);
    ASSERT_TRUE(f.pin(92).AssignIo(o92));
    const bool displaces = !c.blocked.empty();
    if (displaces) prompts.Answer(orv::IDOK);

    // True is expected for type 7 as well, where nothing is reserved, so the result does not tell
    // whether items were displaced.
    EXPECT_TRUE(f.io().ReserveTransmissionPins(true));

    std::vector<int> blocked;
    for (int r = 0; r < kPinTableRows; ++r)
      if (f.pin(r).reserved) blocked.push_back(r);
    EXPECT_EQ(blocked, c.blocked);
    EXPECT_EQ(o95.PinWord(), displaces ? -1 : 95);
    const bool blocks92 = std::count(c.blocked.begin(), c.blocked.end(), 92) > 0;
    EXPECT_EQ(o92.PinWord(), blocks92 ? -1 : 92);
    if (displaces) {
      ASSERT_EQ(prompts.Messages().size(), 1u);  // one message for both items
      EXPECT_EQ(prompts.Messages()[0].text,
                "There were I/O using pins required by the Transmission ICF, they will need to be assigned.");
      EXPECT_EQ(prompts.Messages()[0].caption, "Transmission Pins Cleared");
    }
  }
  // Without the Transmission ICF every J4 row is free again.
  Folder f({IcfType::Transmission});
  f.doc.Image(IcfType::Transmission).SetI32(transmission_icf::kType, 3);
  f.io().ReserveTransmissionPins(false);
  EXPECT_TRUE(f.pin(78).reserved);
  // The type is still set to 3 here; the missing ICF alone must release the rows.
  // ReserveTransmissionPins therefore has to free rows as well as block them.
  f.doc.Global().SetPresent(IcfType::Transmission, false);
  f.io().ReserveTransmissionPins(false);
  EXPECT_FALSE(f.pin(78).reserved);
}

// With the flag set, the throttle body count doubles as long as the result fits the twelve
// drivers: 6 gives 12, but 7 would give 14 and stays 7.
TEST(IoMgr, DriverCounts) {
  EXPECT_EQ(CIOMgr::GetTbiDriverCount(4, true), 8);
  EXPECT_EQ(CIOMgr::GetTbiDriverCount(6, true), 12);
  EXPECT_EQ(CIOMgr::GetTbiDriverCount(7, true), 7);
  EXPECT_EQ(CIOMgr::GetTbiDriverCount(8, true), 8);
  EXPECT_EQ(CIOMgr::GetTbiDriverCount(4, false), 4);
  // Most entries are cylinders times sets, capped at twelve: 6 with 3 sets is 18, so 12. Ten
  // cylinders with two sets is the exception and gives 10, matching the five and five split in the
  // naming test. Four sets give 0, as do an unlisted cylinder count and zero sets.
  const int port[4][4] = {{4, 8, 12, 0}, {6, 12, 12, 0}, {8, 12, 12, 0}, {10, 10, 12, 0}};
  const int cylinders[4] = {4, 6, 8, 10};
  for (int i = 0; i < 4; ++i)
    for (int sets = 1; sets <= 4; ++sets)
      EXPECT_EQ(CIOMgr::GetPortDriverCount(cylinders[i], sets), port[i][sets - 1]) << cylinders[i] << "/" << sets;
  EXPECT_EQ(CIOMgr::GetPortDriverCount(5, 1), 0);
  EXPECT_EQ(CIOMgr::GetPortDriverCount(8, 0), 0);
}

// Names and enables of drivers A to L for one setup: one text per driver,
// "" for a driver left as it was.
struct DriverCase {
  // The type decides which fields count: the cases with type 1 fill in cylinders and sets, those
  // with type 0 use perUnit and dual, and the unused pair stays 0.
  int type, cylinders, sets, perUnit, dual;
  std::vector<std::string> names;
};

std::vector<std::string> Drivers(const char* set1, int n1, const char* set2, int n2) {
  std::vector<std::string> names;
  for (int k = 0; k < 12; ++k) {
    const char letter = static_cast<char>('A' + k);
    if (k < n1)
      names.push_back(std::string("Driver ") + letter + (set1[0] ? std::string(" Set ") + set1 : ""));
    else if (k < n1 + n2)
      names.push_back(std::string("Driver ") + letter + " Set " + set2);
    else
      names.push_back("Not In Use");
  }
  return names;
}

TEST(IoMgr, InjectorDriversAreNamedEnabledAndBoundBySetup) {
  const std::vector<std::string> untouched(12, "Old");
  // The helper knows two groups, so the third set is written over the four trailing "Not In Use"
  // entries.
  std::vector<std::string> four3 = Drivers("1", 4, "2", 4);
  for (int k = 8; k < 12; ++k) four3[static_cast<std::size_t>(k)] = std::string("Driver ") + char('A' + k) + " Set 3";
  const DriverCase cases[] = {
      {1, 4, 1, 0, 0, Drivers("1", 4, "", 0)},     {1, 4, 2, 0, 0, Drivers("1", 4, "2", 4)},
      {1, 4, 3, 0, 0, four3},                      {1, 6, 1, 0, 0, Drivers("1", 6, "", 0)},
      {1, 6, 2, 0, 0, Drivers("1", 6, "2", 6)},    {1, 6, 3, 0, 0, Drivers("1", 6, "2&3", 6)},
      {1, 8, 1, 0, 0, Drivers("1", 8, "", 0)},     {1, 8, 2, 0, 0, Drivers("1", 8, "2", 4)},
      {1, 8, 3, 0, 0, Drivers("1&2", 8, "3", 4)},  {1, 10, 1, 0, 0, Drivers("1", 10, "", 0)},
      {1, 10, 2, 0, 0, Drivers("1", 5, "2", 5)},   {1, 10, 3, 0, 0, untouched},
      {1, 5, 1, 0, 0, untouched},                  {0, 0, 0, 4, 1, Drivers("", 8, "", 0)},
      {0, 0, 0, 8, 1, Drivers("", 8, "", 0)},      {0, 0, 0, 2, 0, Drivers("", 2, "", 0)},
      {0, 0, 0, 40, 0, Drivers("", 12, "", 0)},  // a count beyond the twelve drivers uses them all
  };
  for (const DriverCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.cylinders << "/" << c.sets << " " << c.perUnit << "/"
                                    << c.dual);
    Folder f;
    orv::cfg::ImageRef sys = f.System();
    sys.SetI32(system_icf::kInjectionType, c.type);
    sys.SetI32(system_icf::kCylinders, c.cylinders);
    sys.SetI32(system_icf::kInjectorSets, c.sets);
    sys.SetI32(system_icf::kInjectorsPerUnit, c.perUnit);
    sys.SetI32(system_icf::kDualUnits, c.dual);
    // Plants a name and an enable value that the assignment never writes. A driver still reading
    // "Old" and 7 afterwards was left alone, which 0 or 1 could not prove.
    for (int k = 0; k < 12; ++k) {
      f.io().DriverItem(k).SetName("Old");
      f.io().DriverItem(k).SetEnable(7);
    }
    f.io().AssignInjectorDrivers();
    for (int k = 0; k < 12; ++k) {
      IoItemHeader d = f.io().DriverItem(k);
      const std::string& want = c.names[static_cast<std::size_t>(k)];
      EXPECT_EQ(d.Name(), want) << k;
      EXPECT_EQ(d.Enable(), want == "Old" ? 7 : want == "Not In Use" ? 0 : 1) << k;
      const int row = k < 8 ? 8 + k : 55 + (k - 8);  // bound whether in use or not
      EXPECT_EQ(d.PinWord(), row);
      EXPECT_TRUE(f.pin(row).Holds(d));
    }
  }
}

TEST(IoMgr, InjectorStyleSolenoidTakesADriverPin) {
  struct Case { int cylinders, sets; int row; int displaced; };
  // The setup decides which driver gives way. With 8 cylinders and 3 sets it is K, index 10, on
  // row 55 + 2 = 57; with 4 and 1 it is G, index 6, on row 8 + 6 = 14.
  const Case cases[] = {{8, 3, 57, 10}, {4, 1, 14, 6}};
  for (const Case& c : cases) {
    Folder f({IcfType::WaterMethanol});
    orv::cfg::ImageRef sys = f.System();
    sys.SetI32(system_icf::kInjectionType, 1);
    sys.SetI32(system_icf::kCylinders, c.cylinders);
    sys.SetI32(system_icf::kInjectorSets, c.sets);
    IoItemHeader sol = *f.io().FixedItem(30);
    sol.SetStyle(IO_STYLE_INJECTOR);
    sol.SetLocked(0);
    f.io().AssignInjectorDrivers();
    EXPECT_EQ(sol.PinWord(), c.row);
    EXPECT_EQ(sol.Locked(), 1);
    EXPECT_EQ(f.pin(c.row).GetAssignedNames(), "W/M Solenoid #1");
    // The driver must lose its word as well as its slot, or a later remap would claim the pin back
    // from the solenoid.
    EXPECT_EQ(f.io().DriverItem(c.displaced).PinWord(), -1);
    // A PWM solenoid leaves driver H alone.
    EXPECT_TRUE(f.pin(c.row + 1).Holds(f.io().DriverItem(c.displaced + 1)));
    // A second run moves nothing else.
    f.io().AssignInjectorDrivers();
    EXPECT_EQ(sol.PinWord(), c.row);
    EXPECT_EQ(f.pin(c.row).CountPinAssignments(), 1);
  }
}

// Rows are rebuilt from the pin words, so the words are written directly here and no row is filled
// by hand. Inputs are taken in order, which lets the first claimant of a contested pin keep it.
TEST(IoMgr, RemapRestoresFromPinWords) {
  orvtest::ScriptedPrompts prompts;
  Folder f({IcfType::InputsOutputs});
  InputRecord first = f.Input(0, IO_STYLE_5VOLT, "Oil Temp");
  InputRecord second = f.Input(1, IO_STYLE_5VOLT, "Fuel Temp");
  InputRecord can = f.Input(2, IO_STYLE_CAN_5V, "Wideband");
  InputRecord garbage = f.Input(3, IO_STYLE_5VOLT, "Stray");
  InputRecord shared1 = f.Input(4, IO_STYLE_GROUND, "Sw1");
  InputRecord shared2 = f.Input(5, IO_STYLE_GROUND, "Sw2");
  first.SetPinWord(66);
  second.SetPinWord(66);  // the same pin, which is not shareable
  // A CAN word names no table row, so the restore must neither reset it as out of range nor report
  // it.
  const std::int32_t canWord = pin_word::MakeCan(3, 7);
  can.SetPinWord(canWord);
  // Beyond the last row, 111, so it has to be caught before it is used as an index.
  garbage.SetPinWord(500);
  shared1.SetPinWord(104);
  shared2.SetPinWord(104);
  prompts.Answer(orv::IDOK);

  // The result is true even though two items lost their pins; the message and the words reset to
  // -1 carry the failure.
  EXPECT_TRUE(f.io().RemapAllIo(true));

  // One message names every item that lost its pin.
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{
                                "There was a problem mapping the following I/O:\nFuel Temp\nStray.\nYou will to need "
                                "to reassign this I/O."}));
  EXPECT_EQ(prompts.Messages()[0].caption, "Pin Mapping Problem");
  EXPECT_EQ(prompts.Messages()[0].Icon(), orv::MB_ICONEXCLAMATION);
  EXPECT_EQ(first.PinWord(), 66);
  EXPECT_EQ(second.PinWord(), -1);
  EXPECT_EQ(garbage.PinWord(), -1);
  EXPECT_EQ(can.PinWord(), canWord);  // mapped, on no row
  EXPECT_EQ(f.pin(104).GetAssignedNames(), "Sw1,Sw2");
  for (int r = 0; r < kPinTableRows; ++r) EXPECT_FALSE(f.pin(r).Holds(can));

  // A second restore over the filled table keeps everything in place.
  prompts.Clear();
  // Items that already sit on their row must not be refused or entered twice. The two that failed
  // now hold -1, which counts as having no pin and is not reported again.
  EXPECT_TRUE(f.io().RemapAllIo(false));
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_EQ(f.pin(66).GetAssignedNames(), "Oil Temp");
  EXPECT_EQ(f.pin(104).CountPinAssignments(), 2);

  // Unassigning passes over the CAN word; the others lose their pin.
  f.io().UnassignIo(can);
  EXPECT_EQ(can.PinWord(), canWord);
  f.io().UnassignIo(first);
  EXPECT_EQ(first.PinWord(), -1);
  EXPECT_EQ(f.pin(66).CountPinAssignments(), 0);
  EXPECT_FALSE(f.io().RemapIo(first));  // no pin: false, silently
}

// One message has to cover a whole table of conflicts, so its length is bounded by listing twenty
// items and counting the others.
TEST(IoMgr, ManyItemsThatLoseTheirPinMakeOneMessageNamingThem) {
  orvtest::ScriptedPrompts prompts;
  Folder f({IcfType::InputsOutputs});
  // Every input claims the same pin, as a damaged I/O image may hold; two
  // have no name.
  for (int n = 0; n < kIoInputCount; ++n) {
    InputRecord in = f.Input(n, IO_STYLE_5VOLT, n == 1 || n == 2 ? "" : "Sensor");
    in.SetPinWord(66);
  }
  // Unnamed items are told by their place; the list stops after twenty.
  std::string list = "\nInput 2 (no name)\nInput 3 (no name)";
  // Two unnamed and eighteen named items make up the twenty. The place shown for an unnamed item
  // counts from one, so n = 1 reads "Input 2".
  for (int n = 2; n < 20; ++n) list += "\nSensor";
  prompts.Answer(orv::IDOK);
  f.io().RemapAllIo(true);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Pin Mapping Problem");
  // Input 0 wins the pin and twenty losers are listed, so both are taken off the input count: 80
  // inputs leave 59 more.
  EXPECT_EQ(prompts.Messages()[0].text,
            orv::FormatC("There was a problem mapping the following I/O:%s\n(and %d more).\nYou will to need to "
                         "reassign this I/O.",
                         list.c_str(), kIoInputCount - 1 - 20));
  EXPECT_EQ(f.pin(66).CountPinAssignments(), 1);
}

// An item is unmapped when it is enabled, not of the internal style, and its word names neither a
// table row nor a CAN channel. The last two cases hold words other than -1 that are still no pin,
// so comparing with -1 would not be enough.
TEST(IoMgr, UnmappedItems) {
  struct Case { std::int32_t enable, style, word; bool unmapped; };
  const Case cases[] = {
      {1, IO_STYLE_5VOLT, -1, true},          {0, IO_STYLE_5VOLT, -1, false},
      {1, IO_STYLE_INTERNAL, -1, false},      {1, IO_STYLE_5VOLT, 16, false},
      {1, IO_STYLE_CAN_5V, pin_word::MakeCan(1, 2), false},
      {1, IO_STYLE_5VOLT, 500, true},         {1, IO_STYLE_5VOLT, static_cast<std::int32_t>(0x90000000u), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Folder f({IcfType::InputsOutputs});
    InputRecord in = f.Input(7, c.style, "X");
    in.SetEnable(c.enable);
    in.SetPinWord(c.word);
    EXPECT_EQ(f.io().HasUnmappedIo(), c.unmapped);
  }
}

TEST(IoMgr, ItemsOnConnectorsTheSmallEditionLacks) {
  // The preference is global to the process. Resetting it in a destructor also covers the early
  // return of a failed ASSERT, which would otherwise leak the edition into later tests.
  struct Restore { ~Restore() { DefaultPrefs().ORVX1 = false; } } restore;
  struct Case { bool edition; int row; std::int32_t style; int enable; bool answer; bool message; };
  // With the edition set, rows on J2 and J4 count as missing, while J1 and LCD rows do not. A
  // disabled output still counts, but a disabled injector driver does not, and just the injector
  // case raises a message.
  const Case cases[] = {
      {true, 56, IO_STYLE_INJECTOR, 1, true, true},    // enabled driver J
      {true, 56, IO_STYLE_INJECTOR, 0, false, false},  // "Not In Use" there
      {true, 20, IO_STYLE_GROUND, 0, true, false},     {true, 90, IO_STYLE_GROUND, 1, true, false},
      {true, 104, IO_STYLE_GROUND, 1, false, false},   {true, 0, IO_STYLE_GROUND, 1, false, false},
      {false, 20, IO_STYLE_GROUND, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    orvtest::ScriptedPrompts prompts;
    DefaultPrefs().ORVX1 = c.edition;
    Folder f({IcfType::InputsOutputs});
    IoItemHeader item = c.style == IO_STYLE_INJECTOR ? f.io().DriverItem(9) : IoItemHeader(f.doc.Output(0));
    item.SetStyle(c.style);
    item.SetEnable(c.enable);
    ASSERT_TRUE(f.pin(c.row).AssignIo(item));
    if (c.message) prompts.Answer(orv::IDOK);
    EXPECT_EQ(f.io().HasIoOnMissingConnectors(), c.answer);
    if (c.message) {
      EXPECT_EQ(prompts.Messages()[0].text, "Warning: Injector Outputs Pin-Mapped to non-available connector (J2).  "
                                            "This must be fixed before syncing.");
      EXPECT_EQ(prompts.Messages()[0].caption, "Pin Map Problem");
    }
  }
}

TEST(IoMgr, RebindDriveByWirePutsItsItemsOnTheirPins) {
  orvtest::ScriptedPrompts prompts;
  Folder f({IcfType::DriveByWire, IcfType::InputsOutputs});
  InputRecord brake = f.Input(0, IO_STYLE_GROUND, "Other");
  ASSERT_TRUE(f.pin(66).AssignIo(brake));
  // Rebinding must ignore stored words and use the pins fixed for the ICF. Row 3 is none of them,
  // so it has to be empty at the end.
  for (std::int32_t id = 57; id <= 67; ++id) f.io().FixedItem(id)->SetPinWord(3);  // what a file held
  prompts.Answer(orv::IDOK);
  EXPECT_TRUE(f.io().RebindIcfPins(IcfType::DriveByWire));
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{
                                "There were I/O using pins required by the Drive By Wire ICF, they will need to be "
                                "assigned."}));
  EXPECT_EQ(prompts.Messages()[0].caption, "Drive By Wire Pins Cleared");
  // The general input is pushed off row 66 and loses its word, so it shows up as unmapped instead
  // of sharing the Brake Pedal pin.
  EXPECT_EQ(brake.PinWord(), -1);
  EXPECT_EQ(f.pin(66).GetAssignedNames(), "Brake Pedal");
  EXPECT_EQ(f.pin(59).GetAssignedNames(), "TB TPS #1");
  EXPECT_EQ(f.pin(63).GetAssignedNames(), "TB2 TPS #1");
  EXPECT_EQ(f.pin(77).GetAssignedNames(), "Force Motor 2B");
  // Rebinding again displaces nothing but its own items: no message.
  prompts.Clear();
  EXPECT_TRUE(f.io().RebindIcfPins(IcfType::DriveByWire));
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_EQ(f.pin(3).CountPinAssignments(), 0);
}

TEST(IoMgr, RebindKeepsInjectorSolenoidsOffPinsTheDriversNeed) {
  // The same conflict is met from both sides: loading either image must end in the same state, and
  // the message alone depends on which one was loaded.
  for (IcfType loaded : {IcfType::WaterMethanol, IcfType::System}) {
    SCOPED_TRACE(IcfKind(loaded).imageName);
    orvtest::ScriptedPrompts prompts;
    Folder f({IcfType::WaterMethanol});
    orv::cfg::ImageRef sys = f.System();
    sys.SetI32(system_icf::kInjectionType, 1);
    sys.SetI32(system_icf::kCylinders, 8);
    sys.SetI32(system_icf::kInjectorSets, 2);
    f.io().AssignInjectorDrivers();  // twelve drivers: L is in use
    IoItemHeader sol2 = *f.io().FixedItem(31);
    // Sets style, lock and word directly, as a loaded image could hold them. Row 58 itself still
    // holds driver L, so the claim exists just in the solenoid's word.
    sol2.SetStyle(IO_STYLE_INJECTOR);
    sol2.SetLocked(1);
    sol2.SetPinWord(58);
    prompts.Answer(orv::IDOK);
    EXPECT_TRUE(f.io().RebindIcfPins(loaded));
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text,
              loaded == IcfType::WaterMethanol
                  ? "You may not set the Water/Methanool Solenoid 2 output to Injector when the fuel injection "
                    "system uses all the injector pins."
                  : "The fuel injectors require a pin used by the W/M Solenoid 2 Output.\nThe output has been "
                    "changed from an Injector type to a PWM.");
    // Style, word and lock change together. Were the style left as Injector, the solenoid would go
    // on competing for a driver pin at the next assignment.
    EXPECT_EQ(sol2.Style(), IO_STYLE_PWM_PLUS);
    EXPECT_EQ(sol2.PinWord(), -1);
    EXPECT_EQ(sol2.Locked(), 0);
    EXPECT_EQ(f.pin(58).GetAssignedNames(), "Driver L Set 2");
  }
}

}  // namespace

namespace {

// A name the ECU sent with line breaks, a tab and a control byte: the
// message naming it stays one line of text, the stored name stays as sent.
TEST(IoMgr, APinMappingMessageShowsAnOutsideNameWithItsControlsReplaced) {
  orvtest::ScriptedPrompts prompts;
  Folder f({IcfType::InputsOutputs});
  // Four control characters become four question marks, one for one: CR and LF after "Oil", then
  // the tab and the control byte after "Temp". The replacement is made on the text shown, so the
  // stored name still compares equal at the end.
  const std::string sent = "Oil\r\nTemp\t\x01";
  InputRecord in = f.Input(0, IO_STYLE_5VOLT, sent.c_str());
  in.SetPinWord(4);  // an output pin: refused
  prompts.Answer(orv::IDOK);
  // Remapping a single item reports its failure through the result too, and its message puts the
  // name straight after the colon, without the line break that the list form uses.
  EXPECT_FALSE(f.io().RemapIo(in));
  EXPECT_EQ(prompts.MessageTexts(),
            std::vector<std::string>{
                "There was a problem mapping the following I/O:Oil??Temp??.\nYou will to need to reassign this I/O."});
  EXPECT_EQ(in.Name(), sent);
}

}  // namespace
