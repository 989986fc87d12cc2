// The System Sensor Scaling page: its nine views and their ranges, the
// breakpoint row (respacing, clamping, psi over the MAP sensor), the limit
// cascade and the held ranges, the gauge's dragged marks, the switched
// caution and warning outputs, undo, and the view the factory asks for.

#include <QMouseEvent>
#include <cmath>

#include "pages/system_io_core/systemicf.h"
#include "configdoc/io_records.h"
#include "configdoc/units.h"
#include "controls/widgets/gdip_needle.h"
#include "controls/widgets/numeric_edit.h"
#include "pages/system_io/cfgsystemsensorscaling.h"
#include "platform/core/numbers.h"
#include "system_hostile.h"
#include "system_io_fixture.h"

namespace cfgsystemsensorscaling_test_unit {

namespace {

using pagetest::Bytes;
using S = CCfgSystemSensorScaling;

// Tests in this fixture open the page through OpenOn, drive it through its controls, and then read
// the System image back at fixed byte offsets. Breakpoint i of a view lies at its record's offset
// + 4 * i, and the limits are reached through the kLimits offsets.
class SensorScaling : public pagetest::IoPageTest {
 protected:
  orv::cfg::ImageRef Sys() { return doc.Image(IcfType::System); }
  // The view number goes in as the page argument, the way the factory would pass it. Hints
  // gathered while opening are dropped, so a later other.Count sees just what the test's own edits
  // announce.
  S* OpenOn(int view) {
    auto* page = Open<S>(S::kPageId, static_cast<cfgpage::PageArgument>(view));
    other.hints.clear();
    return page;
  }
  // A coolant record with limits -40/260 (sensor), -20/240 (display),
  // 0/220 (caution) and 20/200 (normal).
  void SetCtsLimits() {
    const std::size_t rec = 1544;
    // The array is in the order of the limit indexes, from sensor min up to sensor max, so index k
    // here and kLimits[k] must name the same limit. The values rise from one to the next, so no
    // pair is out of order when the page loads them.
    const float limits[S::kLimitCount] = {-40, -20, 0, 20, 200, 220, 240, 260};
    for (int k = 0; k < S::kLimitCount; ++k) Sys().SetF32(rec + system_icf::scale_record::kLimits[k], limits[k]);
  }
  float Limit(std::size_t rec, int k) { return Sys().F32(rec + system_icf::scale_record::kLimits[k]); }
  CNumericEdit* LimitEdit(int k) { return Control<CNumericEdit>(S::kLimitEditIds[k]); }
  std::string Cell(S* page, int i) { return page->Grid()->GetCellText(0, i); }
  // isVisibleTo asks whether the control would show if the page did. It therefore works in tests
  // that never call ShowView, where isVisible would be false for all controls.
  bool Shown(int id) { return Control<QWidget>(id)->isVisibleTo(view.GetPage()); }
};

TEST_F(SensorScaling, EachViewShowsItsRecordWarningsAndTransfersItsRange) {
  struct Case {
    int view;
    std::uint32_t offset, length;
    bool warnings;
    const char* group;
    const char* lastCell;
  };
  // The records lie back to back: 1384 + 80 = 1464, 1464 + 80 = 1544, 1544 + 136 = 1680, and so
  // on. A view with warnings has 136 bytes and one without has 80. The last cell is the text of
  // breakpoint 15, and it also shows the format, such as one decimal for the battery.
  const Case cases[] = {
      {S::kTpsView, 1384, 80, false, "TPS SCALE", "100"},
      {S::kMapView, 1464, 80, false, "MAP SCALE", "520"},
      {S::kCtsView, 1544, 136, true, "CTS SCALE", "260"},
      {S::kMatView, 1680, 136, true, "MAT SCALE", "275"},
      {S::kSpeedView, 1816, 80, false, "SPEED SCALE", "300"},
      {S::kRpmView, 1896, 80, false, "RPM SCALE", "15000"},
      {S::kBatteryView, 1976, 136, true, "BATTERY SCALE", "20.0"},
      {S::kOilView, 2112, 136, true, "OIL PRESSURE SCALE", "250"},
      {S::kFuelView, 2248, 136, true, "FUEL PRESSURE SCALE", "250"},
  };
  auto* page = Open<S>(S::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "System Sensor Scaling");
  EXPECT_EQ(page->CurrentView(), S::kTpsView);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(prompts.Messages().empty());
  // The frame height of a view with warnings is measured once, here on the oil view, as the
  // yardstick for the loop below.
  const int frameWithWarnings = [&] {
    page->SendCommand(S::kOilView);
    return Control<QWidget>(S::kFrameId)->height();
  }();
  for (const Case& c : cases) {
    // The page is opened afresh for each view, not switched by command, so the page argument is
    // what selects the view.
    page = OpenOn(c.view);
    ASSERT_EQ(page->CurrentView(), c.view);
    EXPECT_EQ(Control<CGDIPFrame>(S::kScaleGroupId)->GetText().toStdString(), c.group);
    EXPECT_EQ(Cell(page, 15), c.lastCell) << c.group;
    EXPECT_EQ(Shown(S::kGaugeId), c.warnings) << c.group;
    EXPECT_EQ(Shown(S::kLimitEditIds[S::kNormalMax]), c.warnings) << c.group;
    EXPECT_EQ(Shown(S::kSwitchedWarningId), c.warnings) << c.group;
    // Without warnings the background ends below the scale.
    EXPECT_EQ(Control<QWidget>(S::kFrameId)->height() < frameWithWarnings, !c.warnings) << c.group;
    // What opening may have queued is dropped, so the comparison sees the two transfers alone.
    link.queued.clear();
    // Direction 0 queues a send of the view's record and direction 1 a retrieve, request 0x3000A,
    // which also carries the document. Both must cover the shown view's range and no other.
    page->TransferPage(0);
    page->TransferPage(1);
    EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{Send(IcfType::System, c.offset, c.length),
                                                        {0x3000A, 0, c.offset, c.length, &doc}}))
        << c.group;
  }
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(SensorScaling, ABreakpointTypedPastItsNeighboursRespacesThem) {
  auto* page = OpenOn(S::kCtsView);  // -40, -20, 0, ..., 260
  SetOnline(true);
  // Below breakpoint 7: breakpoints 7 down to 4 on a line from 30 to 20.
  page->Grid()->FinishCellEdit(0, 8, "30");
  const float down[16] = {-40, -20, 0, 20, 22, 24, 26, 28, 30, 140, 160, 180, 200, 220, 240, 260};
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(Sys().F32(1544 + 4 * i), down[i]) << i;
    EXPECT_EQ(Cell(page, i), orv::FormatC("%.0f", static_cast<double>(down[i]))) << i;
  }
  // Above breakpoint 9: breakpoints 9 to 13 on a line from 228 up to 240.
  page->Grid()->FinishCellEdit(0, 8, "228");
  const float up[16] = {-40, -20, 0, 20, 22, 24, 26, 28, 228, 230, 232, 234, 236, 238, 240, 260};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(Sys().F32(1544 + 4 * i), up[i]) << i;
  EXPECT_EQ(Cell(page, 13), "238");
  EXPECT_TRUE(doc.IsModified());
  // However many breakpoints an edit moves, it makes one announcement and one send of the whole
  // record.
  EXPECT_EQ(other.Count(S::kPageId), 2);
  EXPECT_EQ(Queued(), (std::vector<pagetest::Request>(2, Send(IcfType::System, 1544, 136))));

  // Typed text is read without the locale and held to the view's range.
  struct Typed {
    const char* text;
    int index;
    float stored;
  };
  // The edits run in turn on the same row. "-7,5" is read up to the comma as -7, which fits
  // between -20 and 20 and moves nothing else. "nan" and "abc" leave breakpoint 2 at 0, the value
  // it held. Numbers outside the range end at 260 or -40.
  for (const Typed& t : {Typed{"999", 15, 260}, Typed{"1e9", 15, 260}, Typed{"nan", 2, 0}, Typed{"abc", 2, 0},
                         Typed{"-7,5", 2, -7}, Typed{"-500", 0, -40}}) {
    page->Grid()->FinishCellEdit(0, t.index, t.text);
    EXPECT_FLOAT_EQ(Sys().F32(1544 + 4 * static_cast<std::size_t>(t.index)), t.stored) << t.text;
  }
}

TEST_F(SensorScaling, AStoredBreakpointThatIsNoNumberIsRespacedLikeAnyOther) {
  // The bit pattern is a quiet NaN, placed in breakpoint 6 before the page loads. Comparisons with
  // NaN are false, so a plain search for out-of-order neighbours could stop at it or step over it.
  Sys().SetU32(1544 + 4 * 6, 0x7FC00000u);
  auto* page = OpenOn(S::kCtsView);
  // Breakpoint 4 goes from 40 to 150, past breakpoints 5 to 9 (60 to 140), so the NaN lies inside
  // the stretch that must be respaced up to breakpoint 10 (160).
  page->Grid()->FinishCellEdit(0, 4, "150");
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(std::isfinite(Sys().F32(1544 + 4 * i))) << i;
    if (i > 0) { EXPECT_LE(Sys().F32(1544 + 4 * (i - 1)), Sys().F32(1544 + 4 * i)) << i; }
  }
  EXPECT_FLOAT_EQ(Sys().F32(1544 + 16), 150.0f);
}

TEST_F(SensorScaling, MapRowInPsiOverTheSensorRangeStoresKpa) {
  prefs.PressureIsPSI = true;
  orv::cfg::ImageRef sensor = doc.Image(IcfType::Sensor);
  // The MAP row takes its range from the Sensor image, here 10 to 300 kPa. Both ends are set
  // before the page opens, and the row is then spread evenly over them.
  sensor.SetF32(sensor_icf::kMapFirst, 10.0f);
  sensor.SetF32(sensor_icf::kMapLast, 300.0f);
  for (int i = 0; i < 16; ++i) Sys().SetF32(1464 + 4 * i, 10.0f + 290.0f * static_cast<float>(i) / 15.0f);
  auto* page = OpenOn(S::kMapView);
  // Zero psi stands for 100 kPa, as the edit of breakpoint 5 shows. The ends are therefore (10 -
  // 100) * 0.145 = -13.1 and (300 - 100) * 0.145 = 29.0 psi.
  EXPECT_EQ(Cell(page, 0), "-13.1");
  EXPECT_EQ(Cell(page, 15), "29.0");
  const Bytes before = ImageBytes(IcfType::System);
  page->Grid()->FinishCellEdit(0, 15, "99");
  EXPECT_EQ(Cell(page, 15), "29.0");
  // The limit passes through psi and back, so the stored kPa is compared within 0.01 and not
  // exactly.
  EXPECT_NEAR(Sys().F32(1464 + 60), 300.0f, 0.01f);
  page->Grid()->FinishCellEdit(0, 0, "-50");
  EXPECT_EQ(Cell(page, 0), "-13.1");
  EXPECT_NEAR(Sys().F32(1464), 10.0f, 0.01f);
  // Breakpoint 5 held 106.7 kPa. The new 100 kPa still lies between its neighbours at 87.3 and 126
  // kPa, so neither of them has to move.
  page->Grid()->FinishCellEdit(0, 5, "0");
  EXPECT_EQ(Cell(page, 5), "0.0");
  EXPECT_FLOAT_EQ(Sys().F32(1464 + 20), 100.0f);
  // Breakpoints the edits did not move keep their stored bytes.
  const Bytes after = ImageBytes(IcfType::System);
  // These include the direct neighbours of the three edited cells. Converting the whole row to psi
  // and back on each edit could change their last bits, which a comparison of bytes would catch.
  for (std::size_t i : {1u, 4u, 6u, 14u})
    EXPECT_EQ(std::memcmp(&after[1464 + 4 * i], &before[1464 + 4 * i], 4), 0) << i;
}

TEST_F(SensorScaling, LimitEditsPushTheirNeighboursAlongAndHoldTheDisplayRange) {
  SetCtsLimits();
  auto* page = OpenOn(S::kCtsView);
  // Right after the load caution min reaches down to sensor min, below the
  // display min, which stays where it is.
  EXPECT_DOUBLE_EQ(LimitEdit(S::kCautionMin)->GetMinimum(), -40.0);
  // -30 lies between sensor min (-40) and display min (-20), so it is accepted now, and it does
  // not drag display min along. The same edit then narrows the range that the next one is held to.
  LimitEdit(S::kCautionMin)->SetValue(-30.0, true);
  EXPECT_FLOAT_EQ(Limit(1544, S::kCautionMin), -30.0f);
  EXPECT_FLOAT_EQ(Limit(1544, S::kDisplayMin), -20.0f);
  // After an edit the four inner limits are held to the display range.
  EXPECT_DOUBLE_EQ(LimitEdit(S::kCautionMin)->GetMinimum(), -20.0);
  EXPECT_DOUBLE_EQ(LimitEdit(S::kNormalMax)->GetMaximum(), 240.0);
  EXPECT_TRUE(prompts.Messages().empty());

  // Normal max raised above caution max raises caution max in its edit.
  LimitEdit(S::kNormalMax)->SetValue(230.0, true);
  EXPECT_FLOAT_EQ(Limit(1544, S::kCautionMax), 230.0f);
  EXPECT_DOUBLE_EQ(LimitEdit(S::kCautionMax)->GetValue(), 230.0);
  EXPECT_FLOAT_EQ(Limit(1544, S::kDisplayMax), 240.0f);
  // Normal min lowered below caution min lowers it, and no further.
  LimitEdit(S::kCautionMin)->SetValue(10.0, true);
  LimitEdit(S::kNormalMin)->SetValue(5.0, true);
  EXPECT_FLOAT_EQ(Limit(1544, S::kCautionMin), 5.0f);
  EXPECT_DOUBLE_EQ(LimitEdit(S::kCautionMin)->GetValue(), 5.0);
  EXPECT_FLOAT_EQ(Limit(1544, S::kDisplayMin), -20.0f);
  // Display max pulled down walks the limits above normal min down with it.
  LimitEdit(S::kDisplayMax)->SetValue(100.0, true);
  EXPECT_FLOAT_EQ(Limit(1544, S::kCautionMax), 100.0f);
  EXPECT_FLOAT_EQ(Limit(1544, S::kNormalMax), 100.0f);
  EXPECT_FLOAT_EQ(Limit(1544, S::kNormalMin), 5.0f);
  EXPECT_FLOAT_EQ(Limit(1544, S::kSensorMax), 260.0f);
  const needlegauge::Ranges& g = page->Gauge()->Ranges();
  // The gauge must have followed the whole cascade. Equal neighbours, such as 5 and 5 or three
  // times 100, are a valid state.
  EXPECT_EQ(std::vector<double>({g.displayMin, g.cautionMin, g.normalMin, g.normalMax, g.cautionMax, g.displayMax}),
            std::vector<double>({-20, 5, 5, 100, 100, 100}));
  // The lowest sensor max on offer is one above the display min of -20.
  EXPECT_DOUBLE_EQ(LimitEdit(S::kSensorMax)->GetMinimum(), -19.0);
  EXPECT_FALSE(LimitEdit(S::kSensorMin)->isEnabled());
  EXPECT_TRUE(prompts.Messages().empty());
  // Five limits were typed so far. A limit that is pushed along makes no announcement of its own.
  EXPECT_EQ(other.Count(S::kPageId), 5);
  EXPECT_EQ(page->Gauge()->Caption(), QStringLiteral("CTS"));
  EXPECT_EQ(page->Gauge()->Unit(), QString::fromUtf8("\u00B0F"));

  // The timing offset touches no range.
  Control<CGDIPCheckbox>(S::kOffsetEnableId)->click();
  EXPECT_EQ(Sys().I32(system_icf::kCtsScale + system_icf::scale_record::kOffsetEnable), 1);
  EXPECT_TRUE(Control<CNumericEdit>(S::kOffsetId)->isEnabled());
  Control<CNumericEdit>(S::kOffsetId)->SetValue(-12.0, true);
  EXPECT_FLOAT_EQ(Sys().F32(system_icf::kCtsScale + system_icf::scale_record::kOffset), -12.0f);
}

TEST_F(SensorScaling, DraggingAGaugeMarkChangesItsLimit) {
  // The gauge needs a real size and must be visible before its centre and radius can be used to
  // aim the mouse.
  ShowView();
  auto* page = OpenOn(S::kOilView);
  const std::size_t oil = 2112;
  // The limits are written after the page has opened, so the page has to be told to load them
  // again with the notification below. Going online comes last, which leaves the queue to the
  // drag.
  for (int k = 0; k < S::kLimitCount; ++k)
    Sys().SetF32(oil + system_icf::scale_record::kLimits[k], std::vector<float>{0, 0, 20, 40, 160, 200, 250, 250}[k]);
  Notify(0x3000A);
  SetOnline(true);
  CGDIPNeedleRange* gauge = page->Gauge();
  ASSERT_TRUE(gauge->isVisible());
  // The move is sent with no button held, so the drag has to go on from the mark taken at the
  // press and not from the state of the buttons.
  auto send = [gauge](QEvent::Type type, double x, double y, Qt::MouseButton button) {
    QMouseEvent e(type, QPointF(x, y), gauge->mapToGlobal(QPointF(x, y)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QCoreApplication::sendEvent(gauge, &e);
  };
  // The point is worked out from the gauge's present ranges and geometry, so the test holds for
  // whatever size the layout gives it.
  const needlegauge::PointF mark = needlegauge::MarkHitPoint(gauge->Ranges(), needlegauge::Mark::NormalMax,
                                                             gauge->CentreX, gauge->CentreY, gauge->Radius);
  send(QEvent::MouseButtonPress, mark.x, mark.y, Qt::LeftButton);
  ASSERT_EQ(gauge->Dragged(), needlegauge::Mark::NormalMax);
  // The target is the place on the dial that stands for 120, five units inside the rim. AngleOf
  // turns the value into an angle, and the gauge has to turn it back.
  const needlegauge::PointF to = needlegauge::PolarPoint(
      gauge->CentreX, gauge->CentreY, needlegauge::AngleOf(gauge->Ranges(), 120.0), gauge->Radius - 5);
  send(QEvent::MouseMove, to.x, to.y, Qt::NoButton);
  send(QEvent::MouseButtonRelease, to.x, to.y, Qt::LeftButton);
  // The value comes back from a position on the dial, so it may be off by up to 3. The edit,
  // however, must show exactly what was stored. Caution max at 200 is still above 120 and is not
  // pushed.
  EXPECT_NEAR(Limit(oil, S::kNormalMax), 120.0f, 3.0f);
  EXPECT_DOUBLE_EQ(LimitEdit(S::kNormalMax)->GetValue(), static_cast<double>(Limit(oil, S::kNormalMax)));
  EXPECT_FLOAT_EQ(Limit(oil, S::kCautionMax), 200.0f);
  EXPECT_TRUE(doc.IsModified());
  // The move and the release together queue a single send of the record.
  EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{Send(IcfType::System, 2112, 136)}));
}

TEST_F(SensorScaling, SwitchedOutputsFollowTheSensorsThatAskForThem) {
  struct Case {
    int box;
    std::size_t word;
    std::size_t item;
  };
  namespace rec = system_icf::scale_record;
  for (const Case& c : {Case{S::kSwitchedWarningId, rec::kSwitchedWarning, system_icf::kWarningOutputItem},
                        Case{S::kSwitchedCautionId, rec::kSwitchedCaution, system_icf::kCautionOutputItem}}) {
    // The output item is shared by the views, while the check box has a word in each view's
    // record. The item is to be on while at least one record asks for it. Each pass starts and
    // ends with the box off in both records.
    IoItemHeader item = IoItemAt(Sys(), c.item);
    auto* page = OpenOn(S::kCtsView);
    Control<CGDIPCheckbox>(c.box)->click();  // the first: the output goes on
    EXPECT_EQ(Sys().I32(1544 + c.word), 1);
    EXPECT_EQ(item.Enable(), 1);
    page->SendCommand(S::kMatView);
    Control<CGDIPCheckbox>(c.box)->click();
    Control<CGDIPCheckbox>(c.box)->click();  // one of two: the output stays on
    EXPECT_EQ(Sys().I32(1680 + c.word), 0);
    EXPECT_EQ(item.Enable(), 1);

    // The last one while another output's trigger uses the item: refused.
    OutputRecord out = doc.Output(2);
    out.SetName("Lamp");
    out.SetEnable(1);
    out.SetSwitchedTriggerCount(1);
    out.SetSwitchedTrigger(0, item.SourceId());
    page->SendCommand(S::kCtsView);
    prompts.AnswerAnyWith(orv::IDOK);
    // A refusal must undo itself completely: the box is checked again, the image is the same byte
    // for byte, and one message was shown.
    const Bytes before = ImageBytes(IcfType::System);
    Control<CGDIPCheckbox>(c.box)->click();
    EXPECT_EQ(Control<CGDIPCheckbox>(c.box)->GetCheck(), 1);
    EXPECT_EQ(ImageBytes(IcfType::System), before);
    EXPECT_EQ(prompts.Messages().size(), 1u);
    // Once free, unchecking the last one switches the output off.
    out.SetSwitchedTriggerCount(0);
    Control<CGDIPCheckbox>(c.box)->click();
    EXPECT_EQ(Sys().I32(1544 + c.word), 0);
    EXPECT_EQ(item.Enable(), 0);
    // The messages are dropped so that the second pass can count its own single refusal.
    prompts.Clear();
  }
  // The PC/LCD outputs are plain switches.
  Control<CGDIPCheckbox>(S::kPcWarningId)->click();
  Control<CGDIPCheckbox>(S::kPcCautionId)->click();
  EXPECT_EQ(Sys().I32(system_icf::kCtsScale + system_icf::scale_record::kPcWarning), 1);
  EXPECT_EQ(Sys().I32(system_icf::kCtsScale + system_icf::scale_record::kPcCaution), 1);
}

TEST_F(SensorScaling, UndoRestoresTheRecordAndAViewSwitchForgetsIt) {
  auto* page = OpenOn(S::kRpmView);
  const Bytes before = ImageBytes(IcfType::System);
  // The row runs in steps of 1000, so 9000 at breakpoint 3 also moves the breakpoints after it
  // that stand lower. Undo has to bring all of them back, which is why whole images are compared.
  page->Grid()->FinishCellEdit(0, 3, "9000");
  EXPECT_NE(ImageBytes(IcfType::System), before);
  EXPECT_EQ(page->CanUndo(900), 1);
  // The flag is cleared first to show that an undo counts as a change of its own.
  doc.SetModifiedFlag(false);
  page->Grid()->UndoCommand();
  EXPECT_EQ(ImageBytes(IcfType::System), before);
  EXPECT_EQ(Cell(page, 3), "3000");
  EXPECT_TRUE(doc.IsModified());
  page->Grid()->FinishCellEdit(0, 3, "9000");
  // A saved row belongs to the record of its view. Kept over the switch, it could be written into
  // another view's record.
  page->SendCommand(S::kTpsView);
  EXPECT_EQ(page->CanUndo(900), 0);
  // The page has one stack, the breakpoint row's: an undo asked by any
  // control takes and puts back the row.
  const Bytes kept = ImageBytes(IcfType::System);
  page->SaveUndoState(901);
  EXPECT_EQ(page->UndoCount(0), 1u);
  page->Grid()->FinishCellEdit(0, 3, "40");
  page->UndoLast(907);
  EXPECT_EQ(ImageBytes(IcfType::System), kept);

  const std::string base = CPrefs::GetHelpFilePath() + "::/definitions/system/system_sensor_scale.htm";
  // The control's number picks the anchor within the help topic. A number without an anchor of its
  // own, here 3500, gives the plain topic.
  EXPECT_EQ(page->DefinitionsTopicFor(2067), base + "#WarningsWarningMin");
  EXPECT_EQ(page->DefinitionsTopicFor(2400), base + "#Battery");
  EXPECT_EQ(page->DefinitionsTopicFor(3500), base);
  EXPECT_EQ(page->m_strHelpTopic, "tuning/system/system_sensor_scale.htm");
}

TEST_F(SensorScaling, EveryViewOnImagesOfNonNumbersStoresOnlyFiniteValues) {
  prompts.AnswerAnyWith(orv::IDNO);
  for (std::uint32_t word : pagetest::kHostileWords) {
    for (IcfType t : {IcfType::System, IcfType::Sensor}) pagetest::FillWords(doc.Image(t), word);
    // The psi setting is on for all the fill words but 0x7F800000, which is positive infinity, so
    // the MAP view is run in both units.
    prefs.PressureIsPSI = word != 0x7F800000u;
    auto* page = Open<S>(S::kPageId);
    // Taken after the page has loaded, so the comparison at the end covers what the edits wrote.
    const Bytes before = ImageBytes(IcfType::System);
    for (int v : {S::kTpsView, S::kMapView, S::kCtsView, S::kMatView, S::kSpeedView, S::kRpmView, S::kBatteryView,
                  S::kOilView, S::kFuelView}) {
      page->SendCommand(v);
      page->Grid()->FinishCellEdit(0, 5, "50");
      page->Grid()->FinishCellEdit(0, 0, "-1e30");
      page->Grid()->UndoCommand();
      // The views without warnings have no limits, gauge or switched outputs to work on.
      if (!S::FindView(v)->warnings) continue;
      for (int k : {S::kDisplayMin, S::kCautionMin, S::kNormalMax, S::kDisplayMax}) {
        CNumericEdit* edit = LimitEdit(k);
        edit->SetValue((edit->GetMinimum() + edit->GetMaximum()) / 2 + 0.5, true);
      }
      // Raising the signal by hand runs the page's handler without a mouse drag.
      emit page->Gauge()->needleRangeChanged();
      Control<CGDIPCheckbox>(S::kSwitchedWarningId)->click();
      Control<CNumericEdit>(S::kOffsetId)->SetValue(3.0, true);
    }
    const Bytes after = ImageBytes(IcfType::System);
    // Something must have been stored, or the next check would pass with nothing to look at. That
    // check judges the changed words alone, since the untouched ones still hold the fill pattern.
    EXPECT_NE(after, before) << std::hex << word;
    EXPECT_EQ(pagetest::FirstNonFiniteChange(before, after), -1) << std::hex << word;
  }
}

TEST_F(SensorScaling, PicturesOfAWarningViewAndAPlainOne) {
  SetCtsLimits();
  ShowView();
  auto* page = OpenOn(S::kCtsView);
  // Pending events are handled first so that layout and painting are done before the picture is
  // taken.
  QCoreApplication::processEvents();
  Screenshot(*page, "system_sensor_scaling_cts.png", {"CTS", "Enable PC/LCD Warning Output"});
  page->SendCommand(S::kTpsView);
  QCoreApplication::processEvents();
  Screenshot(*page, "system_sensor_scaling_tps.png", {"TPS", "Battery"});
}

}  // namespace

}  // namespace cfgsystemsensorscaling_test_unit
