// The source catalogue and the guards that refuse changes to items in use.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "support/scripted_prompts.h"
#include "test_folder.h"

namespace {

// Asks a document held in memory what range, name and units a source id has, and whether the item
// behind it may be changed, removed or taken off its pin. A test writes settings through records
// and image words, then questions f.io(), which works from the same document. A refusal shows both
// in the returned bool and in the message boxes collected by ScriptedPrompts, so texts and their
// order are pinned too. Tests that involve pins or injector drivers call RemapAllIo or
// AssignInjectorDrivers after writing their settings and before asking, because the answers rest
// on those assignments.
struct Folder : TestFolder {
  using TestFolder::TestFolder;
  // Output n, enabled, named, with one switched trigger.
  OutputRecord Output(int n, const char* name, std::int32_t style = IO_STYLE_GROUND) {
    // The record is a view of the document's image, so it can be returned by value and later
    // writes through it still reach the output that the guards scan.
    OutputRecord out = doc.Output(n);
    out.SetName(name);
    out.SetEnable(1);
    // The ground default makes this a switched output, whose PWM axis sources the in-use scan
    // ignores. Tests about axes must pass a PWM style.
    out.SetStyle(style);
    return out;
  }
};

TEST(SourceCatalogue, RangesFormatsUnitsAndSteps) {
  Folder f({IcfType::InputsOutputs});
  // Inputs start at source id 72 and outputs at 152, so Input(0) is row 72 in the table below and
  // Output(1) is row 153.
  InputRecord oil = f.doc.Input(0);
  oil.SetStyle(IO_STYLE_5VOLT);
  oil.SetSensorMin(-10.0f);
  oil.SetSensorMax(150.0f);
  oil.SetFormat("%.2f");
  oil.SetUnits("psi");
  // Minimum and maximum stay at their initial values here, so row 73 shows the range an input has
  // before anyone edits it.
  InputRecord hostile = f.doc.Input(1);
  hostile.SetStyle(IO_STYLE_20VOLT);
  hostile.SetFormat("%s%n");
  InputRecord plain = f.doc.Input(2);
  plain.SetStyle(IO_STYLE_THERMISTOR);
  plain.SetFormat("%3f");
  // The PWM unit is left alone on this output, which gives the msec range of row 152. Output 1
  // gets unit 1 and so the percent range of row 153. Output 2 is not touched and reads as a plain
  // 0 to 1 switch in row 154.
  f.doc.Output(0).SetStyle(IO_STYLE_PWM_PLUS);
  OutputRecord duty = f.doc.Output(1);
  duty.SetStyle(IO_STYLE_PWM_MINUS);
  duty.SetPwmUnit(1);

  // For an id that is not known the call returns false but still fills in 0, 1, "%.0f" and an
  // empty unit, so callers get usable values either way. The step follows the decimals of the
  // format: "%.2f" gives 0.01, "%.1f" gives 0.1 and "%.0f" gives 1.
  struct Case { std::int32_t id; bool known; float min, max; const char* format; const char* units; double step; };
  const Case cases[] = {
      {214, true, 0, 100, "%.0f", "%", 1},
      {215, true, 0, 520, "%.0f", "kPa", 1},  // the default MAP calibration
      {216, true, -40, 260, "%.0f", "\xB0" "F", 1},
      {226, true, 0, 70, "%.2f", "msec", 0.01},
      {227, true, 0, 60, "%.1f", "\xB0", 0.1},
      {230, true, 1, 8, "%.0f", "", 1},
      {231, true, 0, 999.99f, "%.2f", "sec", 0.01},
      {5, true, 0, 1, "%.0f", "", 1},
      {20, true, 0, 100, "%.1f", "", 0.1},
      {26, true, 0, 100, "%.0f", "%", 1},
      {31, true, 0, 100, "%.1f", "%", 0.1},
      {40, true, 0, 100, "%.0f", "%", 1},
      {62, true, 0, 5, "%.2f", "volts", 0.01},
      {71, true, 1, 40000, "%.0f", "ppm", 1},
      {331, true, 0, 5, "%.1f", "V", 0.1},
      {333, true, 0, 1, "%.0f", "", 1},
      {72, true, -10, 150, "%.2f", "psi", 0.01},
      {73, true, -100, 2000, "%.1f", "", 0.1},  // a format from data that is not one number falls back
      {74, true, -100, 2000, "%3f", "", 1},     // no "." gives a step of 1
      {75, true, 0, 1, "%.0f", "", 1},          // GROUND input
      {152, true, -128, 128, "%.2f", "msec", 0.01},
      {153, true, -100, 100, "%.1f", "%", 0.1},
      {154, true, 0, 1, "%.0f", "", 1},
      {0, false, 0, 1, "%.0f", "", 1},
      {233, false, 0, 1, "%.0f", "", 1},
      {330, false, 0, 1, "%.0f", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // These start values match no row, so an output argument left unwritten fails the comparison,
    // also for the unknown ids.
    float min = -7, max = -7;
    std::string format = "x", units = "x";
    EXPECT_EQ(f.io().GetSourceRange(c.id, min, max, format, units), c.known);
    EXPECT_FLOAT_EQ(min, c.min);
    EXPECT_FLOAT_EQ(max, c.max);
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(units, c.units);
    // The single-value getters must agree with the combined call, including for ids it reports as
    // unknown.
    EXPECT_FLOAT_EQ(f.io().GetSourceMin(c.id), c.min);
    EXPECT_FLOAT_EQ(f.io().GetSourceMax(c.id), c.max);
    EXPECT_EQ(f.io().GetSourceUnits(c.id), c.units);
    // Compared as double: a step computed as 0.01f and then widened would be too far from 0.01 to
    // pass.
    EXPECT_DOUBLE_EQ(f.io().GetSourceStep(c.id), c.step);
  }
}

TEST(SourceCatalogue, NamesComeFromPresentItemsThenTheBuiltInList) {
  Folder f({IcfType::InputsOutputs});
  // An emptied name stays empty in the catalogue. The channel model differs, as it puts "Input #5"
  // in place of an empty name.
  f.doc.Input(4).SetName("");
  f.doc.Input(5).SetName("Oil Temp");
  EXPECT_EQ(f.io().GetSourceName(76), "");  // not "Input #5"
  EXPECT_EQ(f.io().GetSourceName(77), "Oil Temp");
  EXPECT_EQ(f.io().GetSourceName(229), "Trans Speed");  // without the Transmission ICF
  EXPECT_EQ(f.io().GetSourceName(232), "Line Temp");
  EXPECT_EQ(f.io().GetSourceName(214), "TPS");
  EXPECT_EQ(f.io().GetSourceName(3), "AC Kick");
  EXPECT_EQ(f.io().GetSourceName(48), "");  // Boost is absent
  EXPECT_FALSE(f.io().FindIoItem(48).has_value());
  EXPECT_FLOAT_EQ(f.io().GetSourceMax(48), 1.0f);  // but the id keeps its range
  // Presence alone decides whether the item can be found. The same id had no name and no item a
  // few lines above, with the same image contents.
  f.doc.Global().SetPresent(IcfType::Boost, true);
  EXPECT_EQ(f.io().GetSourceName(48), "Boost Scramble +");
  // Comparing addresses shows that the found item points into the Boost image itself, at byte
  // 5604, and is not a copy. Writes through it therefore change the document.
  EXPECT_EQ(f.io().FindIoItem(48)->Bytes().data(), f.doc.Image(IcfType::Boost).data() + 5604);
  // An id outside the catalogue gives an empty name.
  EXPECT_EQ(f.io().GetSourceName(999), "");
}

TEST(InUse, EveryReferenceIsReportedAndTheFirstAxisEndsTheOutputScan) {
  orvtest::ScriptedPrompts prompts;
  // Any number of boxes may appear here. The comparison of the whole text list below decides
  // whether the right ones did.
  prompts.AnswerAnyWith(orv::IDOK);
  Folder f({IcfType::InputsOutputs, IcfType::Boost, IcfType::Traction});
  OutputRecord fan = f.Output(0, "Fan");
  fan.SetSwitchedTriggerCount(2);
  // The hit sits in the second slot, so the scan has to go through the stored count and not stop
  // after slot 0.
  fan.SetSwitchedTrigger(1, 214);
  fan.SetSensorTriggerCount(1);
  fan.SetSensorTrigger(0, 214);
  fan.SetLinkedOutputCount(1);
  fan.SetLinkedOutput(0, 214);
  OutputRecord off = f.doc.Output(1);  // disabled: not looked at
  off.SetSwitchedTriggerCount(1);
  off.SetSwitchedTrigger(0, 214);
  OutputRecord pwm = f.Output(2, "Pump PWM", IO_STYLE_PWM_PLUS);
  pwm.SetPwmXSource(214);
  pwm.SetPwmYSource(214);  // the X axis hit comes first and ends the scan
  // This output also uses 214, but it comes after the PWM axis hit and so has no message in the
  // expected list. Only the output scan ends there: Boost, datalog and Traction are still looked
  // at.
  OutputRecord later = f.Output(3, "Later");
  later.SetSwitchedTriggerCount(1);
  later.SetSwitchedTrigger(0, 214);
  OutputRecord ground = f.Output(4, "Not PWM");  // axes of a switched output do not count
  ground.SetPwmXSource(215);
  f.doc.Image(IcfType::Boost).SetI32(boost_icf::kSpeedSensor, 214);
  f.doc.Image(IcfType::Boost).SetI32(boost_icf::kGearSensor, 214);
  // Both words are needed: the source below counts only because the mode is 1, as the last part of
  // this test shows.
  f.doc.Image(IcfType::System).SetI32(system_icf::kDatalogTriggerMode, 1);
  f.doc.Image(IcfType::System).SetI32(system_icf::kDatalogTriggerSource, 214);
  f.doc.Image(IcfType::Traction).SetI32(traction_icf::kSpeedSource, 214);

  // The order of the texts is fixed: outputs by number, and within one output the switched, sensor
  // and linked lists. After the outputs come the Boost speed and gear sensors, the datalog trigger
  // and the Traction speed source.
  EXPECT_TRUE(f.io().IsSourceInUse(214, "TPS"));
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{
      "TPS is currently in use as a switched input trigger for the output, Fan, and cannot be changed.\n"
      "If you wish to change it, please change this input trigger.",
      "TPS is currently in use as a sensor input trigger for the output, Fan, and cannot be changed.\n"
      "If you wish to change it, please change this input trigger.",
      "TPS is currently in use as a linked output for the output, Fan, and cannot be changed.\n"
      "If you wish to change it, please change this linked output.",
      "TPS is currently in use to define the X Axis for the output, Pump PWM, and cannot be changed.\n"
      "If you wish to change it, please change this PWM X Axis.",
      "TPS is currently in use as the Boost Speed Sensor and cannot be changed.\n"
      "If you wish to change it, please change the Boost Speed Sensor.",
      "TPS is currently in use as the Boost Gear Input Sensor and cannot be changed.\n"
      "If you wish to change it, please change the Boost Gear Input Sensor.",
      "TPS is currently in use as the ECU Datalog Input Trigger and cannot be changed.\n"
      "If you wish to change it, please change the ECU Datalog Input Trigger.",
      "TPS is currently in use as the Traction Speed Input and cannot be changed.\n"
      "If you wish to change it, please change the Traction Speed Input.",
  }));
  EXPECT_EQ(prompts.Messages()[0].caption, "Orvane EFI V3");
  // The box only informs. The user gets no choice that would let the change go through.
  EXPECT_EQ(prompts.Messages()[0].Buttons(), orv::MB_OK);

  prompts.Clear();
  // Source 215 is the X axis of the ground output alone at this point, so it is free and no box
  // appears.
  EXPECT_FALSE(f.io().IsSourceInUse(215, "MAP"));
  pwm.SetPwmXSource(0);
  // With no match on the X axis, the Y axis is looked at and reported with its own text.
  pwm.SetPwmYSource(215);
  EXPECT_TRUE(f.io().IsSourceInUse(215, "MAP"));
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{
      "MAP is currently in use to define the Y Axis for the output, Pump PWM, and cannot be changed.\n"
      "If you wish to change it, please change this PWM Y Axis."}));
  // The datalog trigger counts only while it is set to an input.
  prompts.Clear();
  f.doc.Image(IcfType::System).SetI32(system_icf::kDatalogTriggerMode, 0);
  f.doc.Image(IcfType::System).SetI32(system_icf::kDatalogTriggerSource, 77);
  // The record is turned back into its source id, input 5 being 77, the id just stored as datalog
  // source. It is still free because the trigger mode is 0.
  EXPECT_FALSE(f.io().IsIoItemInUse(f.doc.Input(5)));
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST(InUse, StoredCountsBeyondFiveNeverReadStatesAsSourceIds) {
  orvtest::ScriptedPrompts prompts;
  prompts.AnswerAnyWith(orv::IDOK);
  Folder f({IcfType::InputsOutputs, IcfType::System});
  OutputRecord fan = f.Output(0, "Fan");
  // Counts of 8 and states of 1 ("Enabled") after each list of five ids.
  for (std::size_t count : {output_record::kSwitchedCount, output_record::kSensorCount, output_record::kLinkedCount})
    fan.Bytes().SetI32(count, 8);
  // With a count of 8, an unlimited scan would go on to slots 5 to 7. Those words hold states, and
  // a state of 1 would look like a use of source 1.
  for (int j = 0; j < 5; ++j) {
    fan.SetSwitchedTrigger(j, 214);
    fan.SetSwitchedState(j, 1);
    fan.SetSensorTrigger(j, 214);
    fan.SetSensorDirection(j, 1);
    fan.SetLinkedOutput(j, 214);
    fan.SetLinkedState(j, 1);
  }
  // Source 1 is "Rev Limiter #1": neither the in-use check nor the removal
  // check takes a state word for it.
  EXPECT_FALSE(f.io().IsSourceInUse(1, "Rev Limiter #1"));
  EXPECT_TRUE(f.io().CanRemoveIcfIo(1, "Rev Limiter #1", "System", true));
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_TRUE(f.io().IsSourceInUse(214, "TPS"));
  // Source 214 fills all fifteen slots but gives three messages, so each list reports a source
  // once and not once per slot.
  EXPECT_EQ(prompts.Messages().size(), 3u);
}

TEST(InUse, SwitchedWarningAndCautionCounts) {
  Folder f({IcfType::InputsOutputs});
  // Inputs 0 and 79 are the first and last, so a loop that is short at either end gives a wrong
  // count.
  f.doc.Input(0).SetSwitchedWarning(1);
  f.doc.Input(79).SetSwitchedWarning(1);
  f.doc.Input(5).SetSwitchedCaution(1);
  orv::cfg::ImageRef sys = f.doc.Image(IcfType::System);
  sys.SetI32(1544 + system_scale::kSwitchedWarning, 1);
  sys.SetI32(2248 + system_scale::kSwitchedCaution, 1);
  sys.SetI32(1384 + system_scale::kSwitchedWarning, 1);  // the TPS scaling carries no such flag
  // Two inputs and the scaling at 1544 make 3. The flag written at 1384 adds nothing.
  EXPECT_EQ(f.io().CountWarningOutputInputs(), 3);
  EXPECT_EQ(f.io().CountCautionOutputInputs(), 2);
  // The flags stay in the images, but an ICF that is not present is left out. Warnings drop from 3
  // to the one System scaling, and with System gone as well the cautions drop to 0.
  f.doc.Global().SetPresent(IcfType::InputsOutputs, false);
  EXPECT_EQ(f.io().CountWarningOutputInputs(), 1);
  f.doc.Global().SetPresent(IcfType::System, false);
  EXPECT_EQ(f.io().CountCautionOutputInputs(), 0);
}

// Release is all or nothing. Item 34 is the one in use, yet item 38 must also keep pin 47, so the
// use of the items has to be settled before any pin is cleared.
TEST(ReleaseIcfPins, AnItemInUseKeepsEveryItemOnItsPin) {
  struct Case { bool outputEnabled; bool released; };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.outputEnabled);
    orvtest::ScriptedPrompts prompts;
    Folder f({IcfType::InputsOutputs, IcfType::Nitrous});
    OutputRecord out = f.Output(6, "Shift Light");
    // This is the only difference between the two cases: a disabled output keeps its trigger
    // words, but they no longer hold the item.
    out.SetEnable(c.outputEnabled);
    out.SetSwitchedTriggerCount(3);
    out.SetSwitchedTrigger(2, 34);
    f.io().FixedItem(34)->SetPinWord(105);
    f.io().FixedItem(38)->SetPinWord(47);
    // The pin words above are only settings. Remapping enters them in the pin table, which the
    // expectations at the end read.
    f.io().RemapAllIo(false);
    if (!c.released) prompts.Answer(orv::IDOK);

    EXPECT_EQ(f.io().ReleaseIcfPins(IcfType::Nitrous), c.released);

    if (!c.released) {
      EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{
          "The Nitrous ICF cannot be removed/replaced when N20 Input #2 is used as a switched input trigger for the "
          "output Shift Light.\nIf you wish to do this, please change this input trigger."}));
    }
    EXPECT_EQ(f.doc.PinTable()[105].CountPinAssignments(), c.released ? 0 : 1);
    // A pin word of -1 means that the item has no pin.
    EXPECT_EQ(f.io().FixedItem(38)->PinWord(), c.released ? -1 : 47);
    EXPECT_EQ(f.doc.PinTable()[47].GetAssignedNames(), c.released ? "" : "N20 Stg1 Out");
  }
}

TEST(ReleaseIcfPins, RemovalMessagesNameTheIcfAndTheItem) {
  // Each case sets up one reference to an item of the ICF being released and expects exactly one
  // message, which must name the ICF, the item and the place of use.
  struct Case { IcfType type; std::int32_t id; std::function<void(Folder&)> use; std::string text; };
  const Case cases[] = {
      {IcfType::InputsOutputs, 80,
       [](Folder& f) { f.doc.Image(IcfType::Boost).SetI32(boost_icf::kGearSensor, 80); },
       "The Inputs/Outputs ICF cannot be removed/replaced when Gear In is used as the Boost Gear Input Sensor.\n"
       "If you wish to do this, please change the Boost Gear Input Sensor."},
      {IcfType::System, 222,
       [](Folder& f) {
         // The PWM style is needed for the Y axis to count. With the default ground style this
         // release would not be refused.
         OutputRecord o = f.Output(0, "Lean Lamp", IO_STYLE_PWM_PLUS);
         o.SetPwmYSource(222);
       },
       "The System ICF cannot be removed/replaced when Average AFR is used to define the Y Axis for the output "
       "Lean Lamp.\nIf you wish to do this, please change this PWM Y Axis."},
      {IcfType::System, 16,
       [](Folder& f) {
         // A four-cylinder port-injected engine, whose drivers A to D are in use.
         f.doc.Image(IcfType::System).SetI32(system_icf::kInjectionType, 1);
         f.doc.Image(IcfType::System).SetI32(system_icf::kInjectorSets, 1);
         // Must follow the two words above, since it works out from them which drivers are in use.
         // Driver A is source 14, so driver C is 16.
         f.io().AssignInjectorDrivers();
         OutputRecord o = f.Output(0, "Inj Mon");
         o.SetLinkedOutputCount(1);
         o.SetLinkedOutput(0, 16);
       },
       "The System ICF cannot be removed/replaced when Driver C Set 1 is used as a linked output for the output Inj Mon.\n"
       "If you wish to do this, please change this linked output."},
      {IcfType::Transmission, 232,
       [](Folder& f) {
         OutputRecord o = f.Output(0, "Cooler", IO_STYLE_PWM_MINUS);
         o.SetPwmXSource(232);
       },
       "The Transmission ICF cannot be removed/replaced when Line Temp is used to define the X Axis for the output "
       "Cooler.\nIf you wish to do this, please change this PWM X Axis."},
      {IcfType::Traction, 331,
       [](Folder& f) { f.doc.Image(IcfType::System).SetI32(system_icf::kDatalogTriggerMode, 1),
                       f.doc.Image(IcfType::System).SetI32(system_icf::kDatalogTriggerSource, 331); },
       "The Traction ICF cannot be removed/replaced when T.C. Input is used as the ECU Datalog Input Trigger.\n"
       "If you wish to do this, please change the ECU Datalog Input Trigger."},
      {IcfType::DriveByWire, 61,
       [](Folder& f) { f.doc.Image(IcfType::Traction).SetI32(traction_icf::kSpeedSource, 61); },
       "The Drive By Wire ICF cannot be removed/replaced when Pedal TPS #1 is used as the Traction Speed Input.\n"
       "If you wish to do this, please change the Traction Speed Input."},
      {IcfType::Idle, 26,
       [](Folder& f) {
         OutputRecord o = f.Output(0, "Idle Up");
         o.SetSensorTriggerCount(1);
         o.SetSensorTrigger(0, 26);
       },
       "The Idle ICF cannot be removed/replaced when IAC PWM is used as a sensor input trigger for the output "
       "Idle Up.\nIf you wish to do this, please change this input trigger."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    orvtest::ScriptedPrompts prompts;
    // System and Idle are released in the cases without being listed here: a new document already
    // has them. An absent ICF would agree at once and the expected refusal would fail.
    Folder f({IcfType::InputsOutputs, IcfType::Boost, IcfType::Transmission, IcfType::Traction,
              IcfType::DriveByWire});
    // Input 8 is source 80, and the message for it takes this name from the record.
    f.doc.Input(8).SetName("Gear In");
    c.use(f);
    prompts.Answer(orv::IDOK);
    EXPECT_FALSE(f.io().ReleaseIcfPins(c.type));
    EXPECT_EQ(prompts.MessageTexts(), std::vector<std::string>{c.text});
  }
}

// The output and the input it is triggered by belong to the same ICF and go together, so this
// reference is no reason to refuse. A use from another ICF, such as the Boost gear sensor, does
// block.
TEST(ReleaseIcfPins, OwnOutputsDoNotBlockTheInputsOutputsIcf) {
  orvtest::ScriptedPrompts prompts;
  Folder f({IcfType::InputsOutputs, IcfType::Transmission});
  OutputRecord out = f.Output(0, "Fan");
  out.SetSwitchedTriggerCount(1);
  out.SetSwitchedTrigger(0, 72);
  InputRecord in = f.doc.Input(0);
  in.SetPinWord(16);
  f.io().RemapAllIo(false);
  EXPECT_TRUE(f.io().ReleaseIcfPins(IcfType::InputsOutputs));
  // The record reads the image again, so it shows the pin word as the release left it.
  EXPECT_EQ(in.PinWord(), -1);
  EXPECT_EQ(f.doc.PinTable()[16].CountPinAssignments(), 0);
  // Releasing the Transmission ICF frees J4.
  EXPECT_TRUE(f.doc.PinTable()[95].reserved);
  EXPECT_TRUE(f.io().ReleaseIcfPins(IcfType::Transmission));
  EXPECT_FALSE(f.doc.PinTable()[95].reserved);
  // An absent ICF and a kind without items agree at once.
  EXPECT_TRUE(f.io().ReleaseIcfPins(IcfType::Nitrous));
  // Kinds without items have nothing to hold a pin, so they need no special handling by the
  // caller.
  EXPECT_TRUE(f.io().ReleaseIcfPins(IcfType::Fuel));
}

TEST(CanChangeInjectorCount, DroppedDriversInUseAndSolenoidsOnNeededPins) {
  orvtest::ScriptedPrompts prompts;
  Folder f({IcfType::InputsOutputs, IcfType::WaterMethanol});
  orv::cfg::ImageRef sys = f.doc.Image(IcfType::System);
  sys.SetI32(system_icf::kInjectionType, 1);
  sys.SetI32(system_icf::kCylinders, 8);
  sys.SetI32(system_icf::kInjectorSets, 2);
  // The current driver set has to be worked out first, because the question below compares the
  // proposed setup with the one now in use.
  f.io().AssignInjectorDrivers();
  OutputRecord out = f.Output(0, "Stage Light");
  out.SetSwitchedTriggerCount(1);
  out.SetSwitchedTrigger(0, 22);  // driver I

  prompts.Answer(orv::IDOK);
  EXPECT_FALSE(f.io().CanChangeInjectorCount(1, 8, 1, false));  // 12 to 8 drivers drops I
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{
      "Driver I Set 2 is currently in use as a switched input trigger for the output, Stage Light, and cannot be "
      "changed.\nIf you wish to change it, please change this input trigger."}));
  // Six cylinders with two sets need 6 * 2 = 12 drivers, so index 8 stays and the output's trigger
  // does not matter.
  EXPECT_TRUE(f.io().CanChangeInjectorCount(1, 6, 2, false));   // keeps all twelve
  EXPECT_TRUE(f.io().CanChangeInjectorCount(0, 0, 6, true));

  // A Water/Methanol solenoid of injector style blocks any setup of twelve drivers.
  prompts.Clear();
  // The same question was answered with yes just above. Only this style change turns it into a
  // refusal, and driver I, still in use, adds no message because it is not dropped.
  f.io().FixedItem(31)->SetStyle(IO_STYLE_INJECTOR);
  prompts.Answer(orv::IDOK);
  EXPECT_FALSE(f.io().CanChangeInjectorCount(0, 0, 6, true));
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{
      "This change in the injection system is not allowed as the Water/Methanol injectors are using required pins.\n"
      "Please change the Water/Methanol outputs if you wish to make this change."}));
  // Nothing was changed by asking.
  EXPECT_EQ(sys.I32(system_icf::kInjectorSets), 2);
  // The proposed counts are arguments only, so after two refusals and two approvals the stored
  // sets and driver I's pin are as they were.
  EXPECT_EQ(f.io().DriverItem(8).PinWord(), 55);
}

}  // namespace
