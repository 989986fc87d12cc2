// The System Engine page and the injector presets: the injector sets that
// share drivers, the corrections a load makes, the refused injector counts,
// the resets of a new injection type, the off-time tables with their undo,
// and what an edit queues while online.

#include <cstring>

#include "configdoc/io_records.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/numeric_edit.h"
#include "pages/system_io/cfgsystemengine.h"
#include "pages/system_io/injector_presets.h"
#include "system_io_fixture.h"

namespace cfgsystemengine_test_unit {

namespace {

using pagetest::Bytes;
using E = CCfgSystemEngine;

// Fixture that sets up the System image by byte offset and then opens the page. The meaning of
// some offsets depends on the injection type at 28: 264, for example, is an integer flag for
// throttle bodies but a float for multiport, so a test must write the type that fits its engine.
class SystemEngine : public pagetest::IoPageTest {
 protected:
  orv::cfg::ImageRef Sys() { return doc.Image(IcfType::System); }
  // A multiport engine: cylinders, sets, an ignition with cam sync.
  void Multiport(int cylinders, int sets) {
    // These go straight into the image, so call this before OpenEngine or follow it with the
    // retrieve hint. Ignition type 4 permits the strategy 0, sequential.
    Sys().SetI32(0, cylinders);
    Sys().SetI32(28, 1);
    Sys().SetI32(240, sets);
    Sys().SetI32(584, 4);
    Sys().SetI32(248, 0);
  }
  void SetTable(std::size_t at, float base) {
    // The base tells the table and the hundredths tell the column: base 1.0 puts 1.03 in column 3.
    for (int i = 0; i < 16; ++i) Sys().SetF32(at + 4 * static_cast<std::size_t>(i), base + 0.01f * static_cast<float>(i));
  }
  E* OpenEngine() { return Open<E>(E::kPageId); }
  // Row 0 holds the off-times; row 1 is the voltage axis.
  std::string Cell(E* page, int grid, int column) { return page->Grid(grid)->GetCellText(0, column); }
  std::string Wiring(int set) { return Control<CGDIPGlowLabel>(E::kWiringIds[set])->GetText().toStdString(); }
  // Judges visibility relative to the page, so the view itself need not be on screen.
  bool Shown(int id) { return Control<QWidget>(id)->isVisibleTo(view.GetPage()); }
};

// The default folder is valid, so opening it has nothing to correct: no prompt, no changed flag,
// no hint of a send.
TEST_F(SystemEngine, OpensFromItsRowWithoutMarkingTheFolder) {
  auto* page = OpenEngine();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "System Engine");
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(Queued().empty());
  // A default folder is a 4-cylinder TBI engine.
  EXPECT_EQ(Control<QComboBox>(E::kCylindersId)->currentText(), "4");
  EXPECT_TRUE(Shown(E::kPerUnitId));
  EXPECT_FALSE(Shown(E::kSetsId));
  EXPECT_EQ(Cell(page, 0, 15), "0.00");
  EXPECT_EQ(page->Grid(0)->GetCellText(1, 0), "8.0 V");
  EXPECT_EQ(page->Grid(0)->GetCellText(1, 15), "20.0 V");
  EXPECT_EQ(Items(Control<QComboBox>(E::kInjectorPresetId)).back(), "Custom");
  EXPECT_EQ(Control<QComboBox>(E::kTbiKitId)->currentText(), "Custom");
  const std::string topic = page->DefinitionsTopicFor(2242);
  EXPECT_NE(topic.find("::/definitions/system/system_engine.htm#FuelInjSetDutyCycle"), std::string::npos) << topic;
}

// Sharing works in two ways. The off-time grid of the sharing set merely displays the other set's
// table and its own bytes stay, whereas type and duty cycle are copied into the sharing set's
// fields in the image.
TEST_F(SystemEngine, SetsThatShareDriversFollowTheSetTheyShare) {
  // 8 cylinders, 3 sets: set 2 runs on set 1's drivers.
  Multiport(8, 3);
  SetTable(44, 1.0f);
  SetTable(108, 2.0f);
  Sys().SetI32(252, 1);
  auto* page = OpenEngine();
  // Set 2's own table holds 2.03 in this column; 1.03 shows that set 1's table at 44 is on
  // display.
  EXPECT_EQ(Cell(page, 1, 3), "1.03");
  EXPECT_FALSE(page->Grid(1)->isEnabled());
  EXPECT_FALSE(Control<QComboBox>(E::kSetTypeIds[1])->isEnabled());
  EXPECT_EQ(Sys().I32(256), 1);  // set 2's type follows set 1's
  EXPECT_TRUE(doc.IsModified());  // a load correction counts as a change
  EXPECT_EQ(Wiring(0), "Dual Individual");
  EXPECT_EQ(Wiring(1), "Dual Individual");
  EXPECT_EQ(Wiring(2), "Paired");
  EXPECT_FALSE(Shown(E::kDutyIds[0]));
  page->Grid(0)->FinishCellEdit(0, 3, "1.5");
  EXPECT_EQ(Cell(page, 1, 3), "1.50");
  EXPECT_FLOAT_EQ(Sys().F32(44 + 12), 1.5f);
  // The edit reaches both grids but one table, so set 2's own values are still there.
  EXPECT_FLOAT_EQ(Sys().F32(108 + 12), 2.03f);
  PickIndex(Control<QComboBox>(E::kSetTypeIds[0]), 0);
  EXPECT_EQ(Sys().I32(256), 0);
  EXPECT_EQ(Control<QComboBox>(E::kSetTypeIds[1])->currentIndex(), 0);

  // 6 cylinders, 3 sets: set 3 runs on set 2's drivers.
  Multiport(6, 3);
  Sys().SetI32(256, 1);
  Sys().SetF32(288, 40.0f);
  // The image was changed under an open page; the retrieve hint makes it load again with six
  // cylinders.
  Notify(static_cast<int>(IcfKind(IcfType::System).retrieve));
  EXPECT_EQ(Cell(page, 2, 0), "2.00");
  EXPECT_FALSE(page->Grid(2)->isEnabled());
  EXPECT_EQ(Sys().I32(260), 1);
  EXPECT_EQ(Wiring(2), "Dual Individual");
  // The duty fields start with set 2, so index 1 belongs to set 3.
  auto* duty3 = Control<CNumericEdit>(E::kDutyIds[1]);
  EXPECT_FALSE(duty3->isEnabled());
  EXPECT_DOUBLE_EQ(duty3->GetValue(), 40.0);
  Control<CNumericEdit>(E::kDutyIds[0])->SetValue(55.0, true);
  // The duty typed for set 2 is also written to set 3's own field at 292.
  EXPECT_FLOAT_EQ(Sys().F32(292), 55.0f);
  page->Grid(1)->FinishCellEdit(0, 0, "0.7");
  EXPECT_EQ(Cell(page, 2, 0), "0.70");
}

TEST_F(SystemEngine, TenCylindersKeepAtMostTwoSets) {
  prompts.AnswerAnyWith(orv::IDOK);
  Multiport(10, 3);
  // Online before opening, so that whatever the load's correction sends is captured.
  SetOnline(true);
  OpenEngine();
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{E::kTwoSetsText}));
  EXPECT_EQ(prompts.Messages()[0].caption, E::kTwoSetsCaption);
  EXPECT_EQ(Sys().I32(240), 2);
  EXPECT_EQ(Control<QComboBox>(E::kSetsId)->currentIndex(), 1);
  EXPECT_FALSE(Shown(E::kSetBoxIds[2]));
  // The load's correction is an automatic change: marked, and sent while
  // online, with the drivers it renamed for ten cylinders in two sets.
  EXPECT_TRUE(doc.IsModified());
  // The first range covers the engine settings from 0 to 584, the second runs from 4240 to 7020
  // and holds the injector drivers.
  EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{Send(IcfType::System, 0, 584), Send(IcfType::System, 4240, 2780)}));

  // Choosing 3 sets ends the same way.
  prompts.Clear();
  PickIndex(Control<QComboBox>(E::kSetsId), 2);
  // The combo offers the third entry, but the same rule that corrected the load brings the count
  // back to 2.
  EXPECT_EQ(Sys().I32(240), 2);
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{E::kTwoSetsText}));
}

// The first load must correct the image and the second must not touch it. The flag is cleared in
// between, so a correction that repeated itself on each load would be caught.
TEST_F(SystemEngine, LoadReplacesAnUnknownCylinderCountAndLeavesAGoodImageAlone) {
  Sys().SetI32(0, 5);
  OpenEngine();
  EXPECT_EQ(Sys().I32(0), 4);
  EXPECT_TRUE(doc.IsModified());
  doc.SetModifiedFlag(false);
  const Bytes before = ImageBytes(IcfType::System);
  Notify(static_cast<int>(IcfKind(IcfType::System).retrieve));
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  EXPECT_FALSE(doc.IsModified());
}

// A folder whose injector drivers do not follow its injection setup: the
// load renames and rebinds them once, as an automatic change that sends
// only the ranges it rewrote; once in step, a reload leaves them alone.
class SystemEngineDrivers : public SystemEngine {
 protected:
  static constexpr std::size_t kSolenoid1 = 1432;  // W/M Solenoid #1
  // Opens the page online and expects exactly the given requests in that order, then reloads and
  // expects silence. Both images are compared because binding a solenoid writes to WaterMethanol
  // as well. Set up the folder before calling; this helper opens the page itself.
  void ExpectOneAutomaticReassignment(const std::vector<pagetest::Request>& queued) {
    doc.SetModifiedFlag(false);
    SetOnline(true);
    OpenEngine();
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Queued(), queued);
    doc.SetModifiedFlag(false);
    link.queued.clear();
    const Bytes sys = ImageBytes(IcfType::System), wm = ImageBytes(IcfType::WaterMethanol);
    Notify(static_cast<int>(IcfKind(IcfType::System).retrieve));
    EXPECT_EQ(ImageBytes(IcfType::System), sys);
    EXPECT_EQ(ImageBytes(IcfType::WaterMethanol), wm);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(Queued().empty());
  }
  // Counts the injector drivers from 0, so 6 is driver G and 7 is driver H.
  ConstIoItemHeader Driver(int k) { return IoItemAt(doc.Image(IcfType::System), 5124 + io_item::kSize * std::size_t(k)); }
};

TEST_F(SystemEngineDrivers, ASetupChangedBehindThePageRenamesTheDriversOnce) {
  Multiport(8, 1);  // the drivers still name a one-injector throttle body
  // Nothing in the settings at 0 to 584 was rewritten, so that range is not sent.
  ExpectOneAutomaticReassignment({Send(IcfType::System, 4240, 2780)});
  EXPECT_EQ(Driver(7).Name(), "Driver H Set 1");
  EXPECT_EQ(Driver(7).Enable(), 1);
  // Eight cylinders in one set use drivers 0 to 7, and the ninth must be left free.
  EXPECT_EQ(Driver(8).Name(), "Not In Use");
}

TEST_F(SystemEngineDrivers, AnInjectorStyleSolenoidIsBoundOnceAndSentWithTheDrivers) {
  doc.Global().SetPresent(IcfType::WaterMethanol, true);
  doc.Image(IcfType::WaterMethanol).SetI32(kSolenoid1 + io_item::kStyle, IO_STYLE_INJECTOR);
  // The System range goes out too, because the pin handed to the solenoid was taken from a driver
  // stored there.
  ExpectOneAutomaticReassignment({Send(IcfType::System, 4240, 2780), Send(IcfType::WaterMethanol, kSolenoid1, 136)});
  const ConstIoItemHeader solenoid = IoItemAt(doc.Image(IcfType::WaterMethanol), kSolenoid1);
  EXPECT_EQ(solenoid.Locked(), 1);
  EXPECT_EQ(solenoid.PinWord(), 14);
  EXPECT_EQ(Driver(6).PinWord(), -1);  // driver G, not in use, gave up its pin
}

// The output's trigger 221 reads the right bank, which needs the second sensor. The choice of one
// sensor is refused with a message while that trigger stands and goes through once it is 214.
TEST_F(SystemEngine, OneWidebandSensorIsRefusedWhileTheRightBankIsUsed) {
  Sys().SetI32(20, 2);
  OutputRecord out = doc.Output(3);
  out.SetName("Lean Light");
  out.SetEnable(1);
  out.SetStyle(IO_STYLE_GROUND);
  out.SetSensorTriggerCount(1);
  out.SetSensorTrigger(0, 221);  // "Right AFR"
  OpenEngine();
  EXPECT_TRUE(Shown(E::kAveragingId));
  prompts.AnswerAnyWith(orv::IDOK);
  // Taken after opening, so corrections made by the load are not mistaken for the effect of the
  // refused pick.
  const Bytes before = ImageBytes(IcfType::System);
  PickIndex(Control<QComboBox>(E::kSensorCountId), 0);
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  // The combo must return to index 1, two sensors, to agree with the unchanged image.
  EXPECT_EQ(Control<QComboBox>(E::kSensorCountId)->currentIndex(), 1);
  EXPECT_FALSE(prompts.Messages().empty());
  // The record still writes into the folder's image, so the open page meets the new trigger at the
  // next pick.
  out.SetSensorTrigger(0, 214);
  prompts.Clear();
  PickIndex(Control<QComboBox>(E::kSensorCountId), 0);
  EXPECT_EQ(Sys().I32(20), 1);
  EXPECT_FALSE(Shown(E::kAveragingId));
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(SystemEngine, ManyInjectorsPerUnitClearDualTbi) {
  Sys().SetI32(264, 1);
  OpenEngine();
  auto* dual = Control<CGDIPCheckbox>(E::kDualId);
  EXPECT_TRUE(dual->GetCheck());
  EXPECT_TRUE(dual->isEnabled());
  // Index 6 stands for seven injectors per unit. That count rules out a dual unit, so the flag at
  // 264 is cleared and the checkbox disabled along with it.
  PickIndex(Control<QComboBox>(E::kPerUnitId), 6);
  EXPECT_EQ(Sys().I32(244), 7);
  EXPECT_EQ(Sys().I32(264), 0);
  EXPECT_FALSE(dual->GetCheck());
  EXPECT_FALSE(dual->isEnabled());
  // The count and the cleared flag are one edit to the other views.
  EXPECT_EQ(other.Count(E::kPageId), 1);
}

TEST_F(SystemEngine, StrategyListFollowsTheIgnitionType) {
  Multiport(8, 1);
  Sys().SetI32(584, 3);
  OpenEngine();
  EXPECT_EQ(Items(Control<QComboBox>(E::kStrategyId)), (std::vector<std::string>{"Sequential"}));
  EXPECT_EQ(Control<QComboBox>(E::kStrategyId)->currentText(), "Sequential");
  struct Case {
    std::int32_t ignition, cam;
    std::vector<std::string> items;
  };
  const std::vector<std::string> three = {"Untimed Sequential", "Paired", "Bank to Bank"};
  // Of these ignition types, 9 is tried with two cam settings: cam 2 gives the three untimed
  // choices and cam 0 gives sequential. Types 15 and -1 leave the list empty, so code that reads
  // the current strategy has to cope with no item.
  for (const Case& c : {Case{0, 0, three}, Case{8, 0, three}, Case{9, 2, three}, Case{9, 0, {"Sequential"}},
                        Case{15, 0, {}}, Case{-1, 0, {}}, Case{14, 0, {"Sequential"}}}) {
    Sys().SetI32(584, c.ignition);
    Sys().SetI32(612, c.cam);
    Notify(static_cast<int>(IcfKind(IcfType::System).retrieve));
    EXPECT_EQ(Items(Control<QComboBox>(E::kStrategyId)), c.items) << c.ignition;
  }
  // The pick relies on the case order: ignition 14 comes last and leaves Sequential, whose data is
  // 0, in the list.
  PickData(Control<QComboBox>(E::kStrategyId), 0);
  EXPECT_EQ(Sys().I32(248), 0);
}

// Goes from multiport to throttle body and back. Both directions write defaults, because the two
// types use the same bytes differently and old values would be misread.
TEST_F(SystemEngine, ANewInjectionTypeResetsTheInjectorData) {
  prompts.AnswerAnyWith(orv::IDOK);
  Multiport(8, 2);
  Sys().SetI32(236, 21);
  Sys().SetF32(264, 48.0f);
  Sys().SetF32(268, 30.0f);
  Sys().SetF32(276, 43.0f);
  OpenEngine();
  PickIndex(Control<QComboBox>(E::kInjectionTypeId), 0);
  EXPECT_EQ(Sys().I32(28), 0);
  // 255 is the id of the custom preset; preset 21 no longer describes the data once it has been
  // reset.
  EXPECT_EQ(Sys().I32(236), 255);
  EXPECT_EQ(Sys().I32(244), 1);
  EXPECT_FLOAT_EQ(Sys().F32(256), 90.0f);
  EXPECT_TRUE(Shown(E::kPerUnitId));
  PickIndex(Control<QComboBox>(E::kInjectionTypeId), 1);
  EXPECT_EQ(Sys().I32(236), 255);
  EXPECT_EQ(Sys().I32(240), 1);
  EXPECT_EQ(Sys().I32(248), 0);  // ignition type 4 runs sequential
  // The floats set before opening must not return. Offsets 264 and 268 also serve as integer flags
  // in a throttle-body setup.
  for (std::size_t at : {264u, 268u, 272u, 276u, 280u, 284u, 288u, 292u}) EXPECT_EQ(Sys().F32(at), 0.0f) << at;
  EXPECT_TRUE(Shown(E::kSetsId));
  EXPECT_FALSE(Shown(E::kSetBoxIds[1]));
  EXPECT_EQ(Control<CGDIPLabel>(E::kTotalFlowId)->GetText(), "0.0 lb/hr");
}

TEST_F(SystemEngine, RefusedInjectorCountsLeaveTheImageAsItWas) {
  prompts.AnswerAnyWith(orv::IDOK);
  doc.Global().SetPresent(IcfType::WaterMethanol, true);
  ASSERT_TRUE(doc.IoMgr().FixedItem(30).has_value());
  // Fixed item 30 becomes a water/methanol injector and so lays claim to a driver that the second
  // set would need.
  doc.IoMgr().FixedItem(30)->SetStyle(IO_STYLE_INJECTOR);
  Multiport(8, 1);
  OpenEngine();
  // Messages and the changed flag from opening are dropped, so what follows belongs to the refused
  // pick.
  prompts.Clear();
  doc.SetModifiedFlag(false);
  const Bytes before = ImageBytes(IcfType::System);
  PickIndex(Control<QComboBox>(E::kSetsId), 1);  // 8 cylinders on two sets need all twelve drivers
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  EXPECT_EQ(Control<QComboBox>(E::kSetsId)->currentIndex(), 0);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_NE(prompts.Messages()[0].text.find("Water/Methanol injectors"), std::string::npos);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(SystemEngine, CylinderChangeRenumbersTheFiringOrder) {
  prompts.Answer(orv::IDOK, E::kFiringOrderText);
  // A first entry of 7 cannot stand in a six-cylinder order, so finding 1 to 6 afterwards shows
  // that the list was rewritten.
  Sys().SetI32(628, 7);
  OpenEngine();
  PickData(Control<QComboBox>(E::kCylindersId), 6);
  EXPECT_EQ(Sys().I32(0), 6);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Sys().I32(628 + 4 * static_cast<std::size_t>(k)), k + 1);
  EXPECT_EQ(prompts.Messages().at(0).caption, E::kFiringOrderCaption);
}

TEST_F(SystemEngine, LoadSensingRespacesBothBaseLoadAxes) {
  prompts.Answer(orv::IDOK, E::kLoadSensingText);
  // Sevens in all 31 points of both tables ensure that the end points found below were written by
  // the change.
  for (IcfType t : {IcfType::Fuel, IcfType::Spark})
    for (int i = 0; i < 31; ++i) doc.Image(t).SetF32(3848 + 4 * static_cast<std::size_t>(i), 7.0f);
  OpenEngine();
  PickIndex(Control<QComboBox>(E::kLoadSensingId), 1);
  EXPECT_EQ(Sys().I32(12), 1);
  EXPECT_EQ(prompts.Messages().at(0).caption, E::kLoadSensingCaption);
  for (IcfType t : {IcfType::Fuel, IcfType::Spark}) {
    // The flag at offset 0 chooses the table size, so the last breakpoint is index 30 or 15.
    // Throttle load ends at 100, whichever size is in use.
    const std::size_t last = doc.Image(t).I32(0) != 0 ? 30 : 15;
    EXPECT_FLOAT_EQ(doc.Image(t).F32(3848), 0.0f);
    EXPECT_FLOAT_EQ(doc.Image(t).F32(3848 + 4 * last), 100.0f);
  }
}

TEST_F(SystemEngine, OffTimeCellsAreClampedAndUndoCommits) {
  auto* page = OpenEngine();
  CGridCtrlFixedAxis& grid = *page->Grid(0);
  struct Case {
    const char* typed;
    float stored;
  };
  // Off-times are held within 0 to 9.99. Parsing stops at the first character that does not fit,
  // so "1,5" gives 1 and "0x10" gives 0, while nan and inf count as 0. The order matters: the undo
  // below expects 0.45 to follow 1.
  for (const Case& c : {Case{"12", 9.99f}, Case{"-3", 0.0f}, Case{"nan", 0.0f}, Case{"inf", 0.0f}, Case{"0x10", 0.0f},
                        Case{"1,5", 1.0f}, Case{"0.45", 0.45f}}) {
    grid.FinishCellEdit(0, 2, c.typed);
    EXPECT_FLOAT_EQ(Sys().F32(44 + 8), c.stored) << c.typed;
  }
  EXPECT_EQ(grid.GetCellText(0, 2), "0.45");
  doc.SetModifiedFlag(false);
  SetOnline(true);
  grid.UndoCommand();
  EXPECT_FLOAT_EQ(Sys().F32(44 + 8), 1.0f);
  EXPECT_EQ(grid.GetCellText(0, 2), "1.00");
  // The undo is an edit like any other: marked and sent.
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{Send(IcfType::System, 0, 584), Send(IcfType::System, 4240, 2780)}));
  // One undo took back one of several steps on grid 900, so more remain; grid 901 was not edited
  // and has its own empty stack.
  EXPECT_EQ(page->CanUndo(900), 1);
  EXPECT_EQ(page->CanUndo(901), 0);
}

TEST_F(SystemEngine, OnlineEditQueuesThePageRanges) {
  OpenEngine();
  SetOnline(true);
  Control<CNumericEdit>(E::kDisplacementId)->SetValue(350.0, true);
  EXPECT_FLOAT_EQ(Sys().F32(4), 350.0f);
  // A single changed value sends both ranges of the page, the same pair that an off-time undo
  // sends.
  EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{Send(IcfType::System, 0, 584), Send(IcfType::System, 4240, 2780)}));
  EXPECT_EQ(other.hints, (std::vector<std::intptr_t>{E::kPageId}));
}

TEST_F(SystemEngine, PresetsFillTheInjectorData) {
  Multiport(8, 3);
  Sys().SetF32(268, 30.0f);
  auto* page = OpenEngine();
  PickData(Control<QComboBox>(E::kInjectorPresetId), 62);
  EXPECT_EQ(Sys().I32(236), 62);
  EXPECT_EQ(Sys().I32(240), 1);
  // The preset also brings the engine down to one set and fills set 1's flow at 264. The total is
  // that flow times the cylinders: 423 * 8 = 3384.
  EXPECT_FLOAT_EQ(Sys().F32(36), 60.0f);
  EXPECT_FLOAT_EQ(Sys().F32(264), 423.0f);
  EXPECT_FLOAT_EQ(Sys().F32(268), 30.0f);  // set 2 keeps its values
  EXPECT_EQ(Cell(page, 0, 0), "2.14");
  EXPECT_EQ(Control<CGDIPLabel>(E::kTotalFlowId)->GetText(), "3384.0 lb/hr");
  EXPECT_TRUE(doc.IsModified());
}

// ---- the preset tables on their own ----

class Presets : public testing::Test {
 protected:
  Bytes image = Bytes(7020, 0);
  orv::cfg::ImageRef Sys() { return orv::cfg::ImageRef(image.data(), image.size()); }
  void Fill() {
    // A repeating pattern in which neighbours differ: index 36 gives 255 and index 37 wraps from
    // 262 to 6. A preset that wrote zeros or touched extra bytes would show.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
};

TEST_F(Presets, CustomChangesOnlyThePresetId) {
  Fill();
  for (bool tbi : {false, true}) {
    // Copied anew on each pass, since the pass before ended with id 99 in the image.
    const Bytes before = image;
    if (tbi) injector_presets::ApplyTbiKitPreset(Sys(), injector_presets::kCustom);
    else injector_presets::ApplyInjectorPreset(Sys(), injector_presets::kCustom);
    Bytes expected = before;
    orv::cfg::ImageRef(expected.data(), expected.size()).SetI32(236, 255);
    EXPECT_EQ(image, expected) << tbi;
    injector_presets::ApplyInjectorPreset(Sys(), 99);  // an id without a row
    // An id without a row is still stored as it was given.
    EXPECT_EQ(Sys().I32(236), 99);
  }
}

TEST_F(Presets, RowsThatShareValuesWriteTheSameBytes) {
  // Both runs start from the same refilled pattern, so differences can come from the presets
  // alone. The id at 236 is the one expected difference and is patched into the first result
  // before comparing.
  for (auto [a, b] : {std::pair{20, 33}, std::pair{21, 35}}) {
    Fill();
    injector_presets::ApplyInjectorPreset(Sys(), a);
    Bytes first = image;
    Fill();
    injector_presets::ApplyInjectorPreset(Sys(), b);
    orv::cfg::ImageRef(first.data(), first.size()).SetI32(236, b);
    EXPECT_EQ(image, first) << a << " " << b;
  }
  const auto rows = injector_presets::InjectorPresetTable();
  EXPECT_EQ(rows.size(), 17u);
  EXPECT_EQ(injector_presets::TbiKitPresetTable().size(), 6u);
}

// Kit 1 sets the linkage flag at 268 and writes its switch point to 256. Kit 4 clears the flag and
// leaves 256 alone. Neither touches the dual flag at 264, which stays 1 throughout.
TEST_F(Presets, KitsSetProgressiveLinkageAndTheSwitchPoint) {
  Fill();
  Sys().SetF32(256, 50.0f);
  Sys().SetI32(264, 1);
  injector_presets::ApplyTbiKitPreset(Sys(), 1);
  EXPECT_EQ(Sys().I32(268), 1);
  EXPECT_FLOAT_EQ(Sys().F32(256), 36.0f);
  EXPECT_EQ(Sys().I32(264), 1);
  EXPECT_EQ(Sys().I32(244), 4);
  EXPECT_FLOAT_EQ(Sys().F32(248), 61.0f);
  // Put back to 50 because kit 1 left 36; otherwise an untouched value could not be told from one
  // kit 4 wrote.
  Sys().SetF32(256, 50.0f);
  injector_presets::ApplyTbiKitPreset(Sys(), 4);
  EXPECT_EQ(Sys().I32(268), 0);
  EXPECT_FLOAT_EQ(Sys().F32(256), 50.0f);
  EXPECT_EQ(Sys().I32(264), 1);
  EXPECT_FLOAT_EQ(Sys().F32(36), 43.0f);
  EXPECT_FLOAT_EQ(Sys().F32(40), 0.0f);
  EXPECT_FLOAT_EQ(Sys().F32(44 + 4), 1.518f);
  injector_presets::ApplyTbiKitPreset(Sys(), 3);
  EXPECT_FLOAT_EQ(Sys().F32(44 + 4 * 13), 0.0f);
  EXPECT_FLOAT_EQ(Sys().F32(248), 81.6f);
}

}  // namespace

}  // namespace cfgsystemengine_test_unit
