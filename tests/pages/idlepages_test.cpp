// The idle pages: the settings page's parameter fields, preset and IAC type
// with the output's enable word, its two curves on the shared curve
// arrangement, and the idle output's row on the inputs/outputs page.

#include <QComboBox>
#include <array>
#include <cmath>

#include "controls/grid/gridctrl3d.h"
#include "pages/system_io_core/systemicf.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/idle_pages.h"
#include "pages/fuel_spark_idle_sensors/model/idleicf.h"
#include "system_io_fixture.h"

namespace idlepages_test_unit {

namespace {

using pagetest::Bytes;
using pagetest::Request;

// Checks the idle settings page and its inputs/outputs page against the raw bytes of the Idle
// image. The fixture fills the coolant axis and both curves; a test then adds the words it needs,
// opens a page, acts as the user would and compares image, controls, prompts, queued transfers and
// the notices heard by a second view. Setup comes before opening, since a page shows a later
// direct write to the image only after a reload notice. The I/O block at byte 424 ties the pages
// together: the IAC type chosen on one decides whether the output's row on the other is enabled.
constexpr std::size_t kEnableWord = 424 + 48;
constexpr std::size_t kStyleWord = 424 + 60;

class IdlePages : public pagetest::IoPageTest {
 protected:
  // Known curves for the tests to compute with: the axis is -40 + 20k, speed 1400 - 40k and parked
  // position 60 - 3k, so entry 2 of the parked curve is 54.
  IdlePages() {
    orv::cfg::ImageRef sys = doc.Image(IcfType::System);
    for (int k = 0; k < 16; ++k) sys.SetF32(system_icf::kCtsScale + 4 * k, -40.0f + 20.0f * k);
    orv::cfg::ImageRef idle = doc.Image(IcfType::Idle);
    for (int k = 0; k < 16; ++k) {
      idle.SetF32(idle_icf::kSpeedCurve + 4 * k, 1400.0f - 40.0f * k);
      idle.SetF32(idle_icf::kParkedCurve + 4 * k, 60.0f - 3.0f * k);
    }
  }
  orv::cfg::ImageRef Idle() { return doc.Image(IcfType::Idle); }
  // A view of 0 keeps the one the page opens in. The recorded notices are dropped last, so counts
  // in the tests start after the opening and the view switch.
  CCfgIdleSettings* OpenSettings(int view = 0) {
    settings = Open<CCfgIdleSettings>(CCfgIdleSettings::kPageId);
    if (settings && view) settings->SendCommand(view);
    other.hints.clear();
    return settings;
  }
  CNumericEdit* Edit(int id) { return Control<CNumericEdit>(id); }
  // Asks whether the control would be visible if the page were, so it works in tests that never
  // put the page on screen.
  bool Shown(int id) { return Control<QWidget>(id)->isVisibleTo(settings); }
  QRect Frame() { return Control<CBGFrame>(3500)->geometry(); }
  // Ends a cell edit with the given text. The selection is dropped first so that cells selected
  // earlier play no part in it.
  void Type(int column, const std::string& text) {
    CGridCtrl3D& row = *settings->Editor().Row();
    row.ClearSelection();
    row.FinishCellEdit(0, column, text);
  }
  // The transfer expected in the queue for a byte range of the Idle image, in either direction.
  Request Idl(bool retrieve, std::uint32_t offset, std::uint32_t length) {
    return {retrieve ? IcfKind(IcfType::Idle).retrieve : IcfKind(IcfType::Idle).send, 0, offset, length, &doc};
  }

  // Null until OpenSettings has run; Shown and Type rely on it.
  CCfgIdleSettings* settings = nullptr;
};

// ---- the parameters view ----

TEST_F(IdlePages, OpeningFillsEveryFieldAndMarksAndSendsNothing) {
  Idle().SetU32(108, 35);  // IAC hold position
  Idle().SetU32(72, 650);
  Idle().SetF32(4, 12.5f);
  Idle().SetU32(20, 3);
  Idle().SetU32(24, 0);
  // Online, a transfer started by the opening would appear in the queue, which gives the empty
  // queue below its meaning.
  SetOnline(true);
  ASSERT_NE(OpenSettings(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Idle Settings");
  EXPECT_EQ(settings->m_nViewId, CCfgIdleSettings::kParamsView);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(Queued().empty());
  EXPECT_TRUE(other.hints.empty());
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_EQ(Edit(3416)->GetValue(), 35.0);
  EXPECT_EQ(Edit(3416)->DisplayText(), "35%");
  EXPECT_EQ(Edit(3401)->DisplayText(), "650 RPM");
  EXPECT_EQ(Edit(1285)->DisplayText(), "12.5");
  EXPECT_EQ(Control<QComboBox>(CCfgIdleSettings::kPresetId)->currentText(), "GM LSx");
  EXPECT_EQ(Items(Control<QComboBox>(CCfgIdleSettings::kPresetId)).size(), 10u);
  EXPECT_EQ(Control<QComboBox>(CCfgIdleSettings::kIacTypeId)->currentText(), "Stepper");
  EXPECT_FALSE(Shown(CCfgIdleSettings::kFrequencyId));
  EXPECT_FALSE(Shown(CCfgIdleSettings::kFrequencyLabelId));
  EXPECT_FALSE(Shown(CCfgIdleSettings::kCustomGroupId));
  // Field 3401 was filled with 650 although it is hidden: it belongs to the custom group, and
  // preset 3 is not the custom one.
  EXPECT_FALSE(Shown(3401));
  EXPECT_TRUE(Shown(3416) && Shown(1284) && Shown(3408));
  EXPECT_FALSE(Shown(907) || Shown(900) || Shown(1005));
  // The background frame ends 10 pixels below the lowest group shown, so it follows the view and
  // the preset.
  EXPECT_EQ(Frame().bottom(), Control<QWidget>(CCfgIdleSettings::kStartupGroupId)->geometry().bottom() + 10);
  ShowView();
  Screenshot(*settings, "idle_settings_parameters.png");
}

// One edit field and the four bytes behind it. Whole fields are stored as unsigned integers, the
// others as floats, so the stored value may differ from the typed one.
struct FieldCase {
  int edit;
  std::size_t offset;
  bool whole;
  double typed;
  double stored;
};

TEST_F(IdlePages, EachFieldStoresAtItsOffsetOnlyAndCommits) {
  // Whole fields round to the nearest integer with halves going up: 650.5 becomes 651 and 300.4
  // becomes 300.
  const FieldCase cases[] = {
      {1285, 4, false, 12.3, 12.3},     {1287, 8, false, 4.5, 4.5},      {2358, 28, false, 250.5, 250.5},
      {3393, 56, false, 1.1, 1.1},      {3394, 60, false, 2.2, 2.2},     {3395, 64, false, 3.3, 3.3},
      {3399, 68, false, 120, 120},      {3401, 72, true, 650.5, 651},    {3402, 76, false, 4.4, 4.4},
      {3403, 80, false, 5.5, 5.5},      {3404, 84, false, 6.6, 6.6},     {3450, 88, false, 7.7, 7.7},
      {3416, 108, true, 35.5, 36},      {3420, 116, true, 300.4, 300},   {3421, 120, false, 2.5, 2.5},
      {3422, 124, true, 99.5, 100},     {3408, 144, false, 1.2, 1.2},    {3409, 148, false, 3.4, 3.4},
  };
  Idle().SetU32(24, 1);  // PWM: the frequency is shown
  // The custom preset shows the group that holds fields such as 3393 and 3450.
  Idle().SetU32(20, CCfgIdleSettings::kCustomPreset);
  OpenSettings();
  int commits = 0;
  for (const FieldCase& c : cases) {
    // Taken afresh for each field, because the edits of earlier fields stay in the image.
    const Bytes before = ImageBytes(IcfType::Idle);
    ASSERT_NE(Edit(c.edit), nullptr) << c.edit;
    Edit(c.edit)->SetValue(c.typed, true);
    if (c.whole) {
      EXPECT_EQ(Idle().U32(c.offset), static_cast<std::uint32_t>(c.stored)) << c.edit;
    } else {
      EXPECT_FLOAT_EQ(Idle().F32(c.offset), static_cast<float>(c.stored)) << c.edit;
    }
    const Bytes after = ImageBytes(IcfType::Idle);
    // Bytes outside the field's own four must be untouched; for offset 108 only bytes 108 to 111
    // may change.
    for (std::size_t i = 0; i < after.size(); ++i)
      if (i < c.offset || i >= c.offset + 4) { ASSERT_EQ(after[i], before[i]) << c.edit << " +" << i; }
    // Each edit must send the other view exactly one notice, so the running count rises by one per
    // field.
    EXPECT_EQ(other.Count(CCfgIdleSettings::kPageId), ++commits) << c.edit;
  }
  // The check box.
  Control<CGDIPCheckbox>(1284)->click();
  EXPECT_EQ(Idle().U32(0), 1u);
  Control<CGDIPCheckbox>(1284)->click();
  EXPECT_EQ(Idle().U32(0), 0u);
  // Two clicks on the box add two notices to the eighteen from the fields.
  EXPECT_EQ(other.Count(CCfgIdleSettings::kPageId), commits + 2);
}

TEST_F(IdlePages, AStoredValueOutOfRangeIsShownAsStoredByEveryLoad) {
  Idle().SetU32(108, 150);
  OpenSettings();
  // The retrieve command number doubles as the notice that the ICF was reloaded, so this makes the
  // page load a second time. The 150 must survive both loads without being pulled into range.
  Notify(static_cast<int>(IcfKind(IcfType::Idle).retrieve));
  EXPECT_EQ(Idle().U32(108), 150u);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(IdlePages, IacTypeShowsTheFrequencyAndDrivesTheOutputsEnableWord) {
  SetOnline(true);
  OpenSettings();
  // Index 1 is PWM. The pick writes two places, the type at byte 24 and the output's enable word
  // at 472, which is why two ranges are sent.
  PickIndex(Control<QComboBox>(CCfgIdleSettings::kIacTypeId), 1);
  EXPECT_EQ(Idle().U32(24), 1u);
  EXPECT_EQ(Idle().I32(kEnableWord), 1);
  EXPECT_TRUE(Shown(CCfgIdleSettings::kFrequencyId));
  EXPECT_TRUE(Shown(CCfgIdleSettings::kFrequencyLabelId));
  // Parameter block and idle I/O block travel together.
  EXPECT_EQ(Queued(), (std::vector<Request>{Idl(false, 0, 232), Idl(false, 424, 428)}));
  // Back to Stepper, which clears the enable word again; nothing uses the output here, so no
  // prompt appears.
  PickIndex(Control<QComboBox>(CCfgIdleSettings::kIacTypeId), 0);
  EXPECT_EQ(Idle().U32(24), 0u);
  EXPECT_EQ(Idle().I32(kEnableWord), 0);
  EXPECT_FALSE(Shown(CCfgIdleSettings::kFrequencyId));
  EXPECT_EQ(other.Count(CCfgIdleSettings::kPageId), 2);
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(IdlePages, LeavingPwmWhileTheOutputIsInUseIsRefused) {
  prompts.AnswerAnyWith(orv::IDOK);
  Idle().SetU32(24, 1);
  Idle().SetI32(kEnableWord, 1);
  orv::cfg::ImageRef sys = doc.Image(IcfType::System);
  // The data log's trigger is pointed at the idle output, which puts that output in use.
  sys.SetI32(system_icf::kDatalogTriggerMode, 1);
  sys.SetI32(system_icf::kDatalogTriggerSource, 26);  // the "IAC PWM" output
  OpenSettings();
  const Bytes before = ImageBytes(IcfType::Idle);
  // Type 2 is not PWM and would disable the output. The refusal must leave the image as it was and
  // set the list back to PWM, with one message naming the output.
  PickIndex(Control<QComboBox>(CCfgIdleSettings::kIacTypeId), 2);
  EXPECT_EQ(ImageBytes(IcfType::Idle), before);
  EXPECT_EQ(Control<QComboBox>(CCfgIdleSettings::kIacTypeId)->currentText(), "PWM");
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_NE(prompts.Messages()[0].text.find("IAC PWM"), std::string::npos);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(Shown(CCfgIdleSettings::kFrequencyId));
}

TEST_F(IdlePages, AnIacTypeOutsideTheListSelectsNothingAndAPickStoresIt) {
  // Neither 7 nor 42 is an entry of its list. The lists then show no selection instead of a wrong
  // entry, and the stored words wait for a pick.
  Idle().SetU32(24, 7);
  Idle().SetU32(20, 42);
  OpenSettings();
  EXPECT_EQ(Control<QComboBox>(CCfgIdleSettings::kIacTypeId)->currentIndex(), -1);
  EXPECT_EQ(Control<QComboBox>(CCfgIdleSettings::kPresetId)->currentIndex(), -1);
  EXPECT_FALSE(Shown(CCfgIdleSettings::kFrequencyId));
  PickIndex(Control<QComboBox>(CCfgIdleSettings::kIacTypeId), 3);
  EXPECT_EQ(Idle().U32(24), 3u);
}

TEST_F(IdlePages, CustomPresetCautionsAndShowsThePidGroupOtherPresetsKeepItsValues) {
  prompts.AnswerAnyWith(orv::IDOK);
  // A value in the custom group's first field, used below to show that changing the preset does
  // not overwrite it.
  Idle().SetF32(56, 8.5f);
  OpenSettings();
  auto* preset = Control<QComboBox>(CCfgIdleSettings::kPresetId);
  // Picks by item data, not by position: the custom preset's data is 255, and that is the value
  // stored.
  PickData(preset, CCfgIdleSettings::kCustomPreset);
  EXPECT_EQ(Idle().U32(20), 255u);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, CCfgIdleSettings::kCautionText);
  EXPECT_EQ(prompts.Messages()[0].caption, "Caution");
  EXPECT_EQ(prompts.Messages()[0].Buttons(), orv::MB_OK);
  EXPECT_TRUE(Shown(CCfgIdleSettings::kCustomGroupId));
  EXPECT_TRUE(Shown(3393) && Shown(3401) && Shown(3450) && Shown(3427));
  // The frame grows to enclose the custom group, now the lowest one shown.
  EXPECT_EQ(Frame().bottom(), Control<QWidget>(CCfgIdleSettings::kCustomGroupId)->geometry().bottom() + 10);
  ShowView();
  Screenshot(*settings, "idle_settings_custom.png");

  PickData(preset, 7);
  EXPECT_EQ(Idle().U32(20), 7u);
  EXPECT_FALSE(Shown(CCfgIdleSettings::kCustomGroupId) || Shown(3393));
  EXPECT_FLOAT_EQ(Idle().F32(56), 8.5f);
  // Still one message: the caution belongs to choosing the custom preset, not to leaving it.
  EXPECT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(other.Count(CCfgIdleSettings::kPageId), 2);
}

// ---- the curve views ----

TEST_F(IdlePages, CurveViewsClampTypedValuesAndShowTheirAxes) {
  OpenSettings(CCfgIdleSettings::kSpeedView);
  CCurveEditor& editor = settings->Editor();
  CGDIPGraph& graph = *editor.Graph();
  EXPECT_EQ(editor.Heading()->GetText(), "Target Idle Speed (RPM)");
  EXPECT_EQ(graph.YName, "Target Idle Speed");
  EXPECT_EQ(graph.YUnits, "RPM");
  EXPECT_EQ(graph.YLimitMin, 400.0);
  EXPECT_EQ(graph.YLimitMax, 2500.0);
  EXPECT_EQ(graph.XName, "Coolant Temperature");
  // Entry 3 of the coolant axis is -40 + 3 * 20 = 20.
  EXPECT_EQ(graph.Points[3].X, 20.0f);
  // Clearing a cell gives the curve's lower limit, so a cleared speed is 400 and not 0.
  EXPECT_EQ(editor.Row()->m_fClearValue, 400.0f);
  EXPECT_FALSE(Shown(3416));
  EXPECT_TRUE(Shown(907) && Shown(900));
  EXPECT_EQ(Frame().bottom(), editor.Row()->geometry().bottom() + 10);
  // Values are held between 400 and 2500, and text that is no number gives the lower limit. A
  // value in range keeps its fraction: 812.4 is stored as typed, while the cell shows 812.
  for (auto [typed, stored] : {std::pair{"100", 400.0f}, std::pair{"3000", 2500.0f}, std::pair{"abc", 400.0f},
                               std::pair{"812.4", 812.4f}}) {
    Type(4, typed);
    EXPECT_FLOAT_EQ(Idle().F32(idle_icf::kSpeedCurve + 16), stored) << typed;
  }
  EXPECT_EQ(editor.Row()->GetCellText(0, 4), "812");

  settings->SendCommand(CCfgIdleSettings::kParkedView);
  EXPECT_EQ(editor.Heading()->GetText(), "IAC Parked Position (%)");
  EXPECT_EQ(graph.YLimitMax, 100.0);
  EXPECT_EQ(editor.Row()->m_fClearValue, 0.0f);
  for (auto [typed, stored] : {std::pair{"-5", 0.0f}, std::pair{"140", 100.0f}, std::pair{"42", 42.0f}}) {
    Type(9, typed);
    EXPECT_FLOAT_EQ(Idle().F32(idle_icf::kParkedCurve + 36), stored) << typed;
  }
  // Four edits on the speed curve and three on the parked one; the view switch between them sends
  // no notice.
  EXPECT_EQ(other.Count(CCfgIdleSettings::kPageId), 7);
}

TEST_F(IdlePages, EachViewTransfersItsRangeAndTheIoBlock) {
  OpenSettings();
  // The three ranges lie end to end: parameters fill bytes 0 to 231, the speed curve 232 to 295
  // and the parked curve 296 to 359. A curve is 16 floats, hence 64 bytes.
  struct Case {
    int view;
    std::uint32_t offset, length;
  } cases[] = {{CCfgIdleSettings::kParamsView, 0, 232}, {CCfgIdleSettings::kSpeedView, 232, 64},
               {CCfgIdleSettings::kParkedView, 296, 64}};
  for (const Case& c : cases) {
    settings->SendCommand(c.view);
    ASSERT_EQ(settings->m_nViewId, c.view);
    for (int retrieve : {0, 1}) {
      // Emptied before each transfer, so the comparison sees exactly two requests: the view's own
      // range, then the I/O block.
      link.queued.clear();
      settings->TransferPage(retrieve);
      EXPECT_EQ(Queued(), (std::vector<Request>{Idl(retrieve, c.offset, c.length), Idl(retrieve, 424, 428)}))
          << c.view;
    }
  }
}

TEST_F(IdlePages, UndoRestoresTheCurrentCurveAndLiveCoolantMovesTheMarks) {
  OpenSettings(CCfgIdleSettings::kParkedView);
  ShowView();
  const Bytes before = ImageBytes(IcfType::Idle);
  Type(2, "90");
  Type(3, "91");
  EXPECT_EQ(settings->UndoCount(0), 2u);
  // 900 is the id of the curve's row. Two undos take back the two edits, and the image must match
  // byte for byte.
  settings->UndoLast(900);
  settings->UndoLast(900);
  EXPECT_EQ(ImageBytes(IcfType::Idle), before);
  EXPECT_EQ(settings->Editor().Row()->GetCellText(0, 2), "54");
  // A switch empties the stack; the parameters view has nothing to undo.
  Type(2, "90");
  settings->SendCommand(CCfgIdleSettings::kParamsView);
  const Bytes edited = ImageBytes(IcfType::Idle);
  // The switch to the parameters view emptied the stack, so this undo must leave the edited curve
  // alone.
  settings->UndoLast(900);
  EXPECT_EQ(ImageBytes(IcfType::Idle), edited);
  settings->SendCommand(CCfgIdleSettings::kSpeedView);
  EXPECT_EQ(settings->UndoCount(0), 0u);

  // Channel 32 is the coolant temperature. The second channel carries a different value, so a page
  // reading the wrong one would not show 95.
  LiveFrame({{32, 95.0f}, {30, 12.0f}});
  EXPECT_TRUE(settings->Editor().Graph()->LiveShown);
  EXPECT_FLOAT_EQ(settings->Editor().Graph()->LiveValue, 95.0f);
  EXPECT_TRUE(settings->Editor().Row()->IsTracePointShown());
  Screenshot(*settings, "idle_settings_speed.png");
  // Going offline must remove the live mark, as its value is no longer current.
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(settings->Editor().Graph()->LiveShown);
  EXPECT_EQ(settings->OnConfigNotify(cfgpage::kHintOverlay), 0);
}

TEST_F(IdlePages, HelpAnchorsFollowTheView) {
  OpenSettings();
  const std::string base = CPrefs::GetHelpFilePath() + "::/definitions/idle/idle_settings.htm";
  EXPECT_EQ(settings->m_strHelpTopic, "tuning/idle/idle_settings.htm");
  // Asks for help at a point just inside the control's left edge, given in page coordinates, and
  // returns the part of the topic after the common path, which is the anchor.
  auto ask = [&](int id) {
    QWidget* w = Control<QWidget>(id);
    settings->OnHelpHitTest(w->mapTo(settings, QPoint(2, w->height() / 2)));
    return prompts.HelpRequests().back().topic.substr(base.size());
  };
  EXPECT_EQ(ask(3416), "#IACHoldPosition");
  // A field and the control beside it, 3416 and 3417, lead to the same anchor.
  EXPECT_EQ(ask(3417), "#IACHoldPosition");
  EXPECT_EQ(ask(1322), "#ParamIdleSpark");
  EXPECT_EQ(ask(1142), "#Speed");
  settings->SendCommand(CCfgIdleSettings::kSpeedView);
  EXPECT_EQ(ask(900), "#SpeedYAxis");
  EXPECT_EQ(ask(1005), "#SpeedYAxis");
  EXPECT_EQ(ask(907), "#SpeedGraph");
  settings->SendCommand(CCfgIdleSettings::kParkedView);
  EXPECT_EQ(ask(900), "#ParkedYAxis");
  EXPECT_EQ(ask(907), "#ParkedGraph");
  // Controls without their own anchor take the view's.
  const std::pair<int, const char*> views[] = {{CCfgIdleSettings::kParkedView, "#Parked"},
                                               {CCfgIdleSettings::kSpeedView, "#Speed"},
                                               {CCfgIdleSettings::kParamsView, "#Param"}};
  for (const auto& [view, anchor] : views) {
    // The view id is set directly, without a real switch, because only the choice of anchor is
    // under test.
    settings->m_nViewId = view;
    EXPECT_STREQ(settings->HelpAnchorFor(3500), anchor);
  }
}

TEST_F(IdlePages, CurveViewsOnAnImageOfNonNumbersStoreOnlyFiniteValues) {
  for (IcfType t : {IcfType::Idle, IcfType::System}) {
    orv::cfg::ImageRef image = doc.Image(t);
    // Four bytes of 0xFF read as a float are not a number, so both the curves and the coolant axis
    // start out unusable.
    std::fill(image.data(), image.data() + image.size(), std::uint8_t(0xFF));
  }
  prompts.AnswerAnyWith(orv::IDNO);
  OpenSettings();
  for (int v : {CCfgIdleSettings::kSpeedView, CCfgIdleSettings::kParkedView}) {
    settings->SendCommand(v);
    // Three ways in for bad values are tried on each curve: typed text, the table's clear command
    // and a live reading that is not a number.
    Type(3, "nan");
    settings->Editor().Row()->OnTablePopupCommand(ID_TABLE_CLEAR);
    LiveFrame({{32, NAN}});
    const std::size_t offset = v == CCfgIdleSettings::kSpeedView ? 232 : 296;
    // Covers all sixteen entries, including those nothing was typed into, so none of the values
    // from the fill may remain.
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(std::isfinite(Idle().F32(offset + 4 * k))) << v << " " << k;
  }
}

// ---- the inputs/outputs page ----

class IdleIoPage : public IdlePages {
 protected:
  // The idle output's item inside the image. Writing through the temporary it returns changes the
  // image itself, which is why tests can call setters on it directly.
  IoItemHeader Output() { return IoItemAt(doc.Image(IcfType::Idle), 424); }
  CCfgIdleIO* OpenIo() { return Open<CCfgIdleIO>(CCfgIdleIO::kPageId); }
};

TEST_F(IdleIoPage, StepperGreysTheRowAndPwmEnablesIt) {
  // Stepper and a cleared enable word agree, so the page opens without a message and simply greys
  // the row.
  Idle().SetU32(24, 0);
  Output().SetEnable(0);
  ASSERT_NE(OpenIo(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Idle Inputs/Outputs");
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_FALSE(Control<QComboBox>(CCfgIdleIO::kTypeId)->isEnabled());
  EXPECT_FALSE(Control<CGDIPGlowLabel>(CCfgIdleIO::kNameId)->m_bEnabledLook);
  EXPECT_FALSE(Control<CGDIPGlowLabel>(CCfgIdleIO::kPinId)->m_bEnabledLook);
  EXPECT_EQ(Control<CGDIPGlowLabel>(CCfgIdleIO::kNameId)->GetText(), "IAC PWM");
  EXPECT_EQ(Control<CGDIPGlowLabel>(CCfgIdleIO::kPinId)->GetText(), "NOT DEFINED");
  EXPECT_EQ(Items(Control<QComboBox>(CCfgIdleIO::kTypeId)), (std::vector<std::string>{"PWM+", "PWM-"}));
  EXPECT_EQ(Control<QComboBox>(CCfgIdleIO::kTypeId)->currentText(), "PWM+");

  Idle().SetU32(24, 1);
  Output().SetEnable(1);
  // The two words were changed directly in the image, which the page learns of only through this
  // reload notice.
  Notify(static_cast<int>(IcfKind(IcfType::Idle).retrieve));
  EXPECT_TRUE(Control<QComboBox>(CCfgIdleIO::kTypeId)->isEnabled());
  EXPECT_TRUE(Control<CGDIPGlowLabel>(CCfgIdleIO::kNameId)->m_bEnabledLook);
  EXPECT_FALSE(doc.IsModified());
  ShowView();
  Screenshot(*view.GetPage(), "idle_io.png");
}

TEST_F(IdleIoPage, AMismatchIsReportedAndTheRowFollowsTheIacType) {
  prompts.AnswerAnyWith(orv::IDOK);
  // PWM asks for an enabled output while the word says disabled. The page reports this and shows
  // the row by the IAC type, but leaves the stored word at 0 and the folder unmodified.
  Idle().SetU32(24, 1);
  Output().SetEnable(0);
  OpenIo();
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{CConfigDlg::kEnablesDontMatch}));
  EXPECT_TRUE(Control<QComboBox>(CCfgIdleIO::kTypeId)->isEnabled());
  EXPECT_EQ(Output().Enable(), 0);
  EXPECT_FALSE(doc.IsModified());
  // A pin word that names no pin.
  Output().SetPinWord(500);
  Notify(cfgpage::kHintPinMap);
  EXPECT_EQ(Control<CGDIPGlowLabel>(CCfgIdleIO::kPinId)->GetText(), "NOT DEFINED");
}

TEST_F(IdleIoPage, APinMapChangeShowsTheNewPinAndTypeChangesAreCheckedAgainstIt) {
  prompts.AnswerAnyWith(orv::IDOK);
  Idle().SetU32(24, 1);
  Output().SetEnable(1);
  Output().SetStyle(512);
  SetOnline(true);
  OpenIo();
  // Asks for an output pin that takes style 512 but not 1024, so that the later change to 1024 has
  // something to fail on.
  PinRecord* pin = FindPin(512, 1024, PinRecord::Output);
  ASSERT_NE(pin, nullptr);
  IoItemHeader out = Output();
  ASSERT_TRUE(pin->AssignIo(out));
  Notify(cfgpage::kHintPinMap);
  EXPECT_EQ(Control<CGDIPGlowLabel>(CCfgIdleIO::kPinId)->GetText().toStdString(), pin->connector + "-" + pin->label);

  // Taken after the pin was assigned, so the comparison covers just the refused type change.
  const Bytes before = ImageBytes(IcfType::Idle);
  PickData(Control<QComboBox>(CCfgIdleIO::kTypeId), 1024);
  EXPECT_EQ(ImageBytes(IcfType::Idle), before);
  EXPECT_EQ(Control<QComboBox>(CCfgIdleIO::kTypeId)->currentText(), "PWM+");
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{CConfigDlg::kPinRefusesStyle}));
  EXPECT_TRUE(Queued().empty());

  // On a pin that takes both the change is stored, committed and sent.
  PinRecord* both = FindPin(1024, 0, PinRecord::Output);
  ASSERT_NE(both, nullptr);
  // Moves the output to a pin that accepts 1024 by writing its pin word. The notice that follows
  // lets the page take up the new pin before the type is picked again.
  out.SetPinWord(both->index);
  Notify(cfgpage::kHintPinMap);
  PickData(Control<QComboBox>(CCfgIdleIO::kTypeId), 1024);
  EXPECT_EQ(Idle().I32(kStyleWord), 1024);
  // One notice in all: the refused change sent none.
  EXPECT_EQ(other.Count(CCfgIdleIO::kPageId), 1);
  EXPECT_EQ(Queued(), (std::vector<Request>{Idl(false, 424, 428)}));
  view.GetPage()->TransferPage(1);
  // This page transfers the I/O block alone, the same 428 bytes in both directions.
  EXPECT_EQ(Queued().back(), Idl(true, 424, 428));
}

}  // namespace

}  // namespace idlepages_test_unit
