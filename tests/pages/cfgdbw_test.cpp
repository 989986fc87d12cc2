// The Drive By Wire image module and its three pages: the block map and the
// rules of the image; the parameters page's list, hidden gains and dual
// throttle body with its items and in-use refusal; the pedal curve's start
// limits, drag, undo and live and logged marks; the read-only I/O rows; and
// a picture of each page.

#include <QComboBox>
#include <array>
#include <cmath>

#include "configdoc/default_contents.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "icfpage_fixture.h"
#include "pages/power_drivetrain/cfgdbw.h"
#include "pages/power_drivetrain/cfgdbwio.h"
#include "pages/power_drivetrain/cfgdbwparams.h"
#include "pages/power_drivetrain/model/dbwicf.h"
#include "support/scripted_drag.h"

namespace cfgdbw_test_unit {

namespace {

using namespace dbw_icf;
using pagetest::Bytes;
using pagetest::Request;

// ---- the image ----

TEST(DbwIcf, BlockMapCoversTheImageAndTheRulesFollowTheDualFlag) {
  // The running offset proves that the blocks have neither gaps nor overlaps: each must start
  // where the one before it ended, and the last must end at the image size.
  std::uint32_t at = 0;
  for (const Block& b : kBlocks) {
    EXPECT_EQ(b.offset, at) << b.name;
    at += b.length;
  }
  EXPECT_EQ(at, kImageSize);
  EXPECT_EQ(IcfKind(IcfType::DriveByWire).size, kImageSize);

  std::vector<std::uint8_t> bytes = orv::cfg::DefaultImage(IcfType::DriveByWire);
  orv::cfg::ImageRef image(bytes.data(), bytes.size());
  // Pins are listed by item number and do not run in order, while source ids do: item 2 has source
  // id 59 and pin 63.
  const int pins[kItemCount] = {59, 60, 63, 64, 61, 62, 66, 74, 75, 76, 77};
  for (int k = 0; k < kItemCount; ++k) {
    EXPECT_EQ(Item(image, k).SourceId(), 57 + k) << k;
    EXPECT_EQ(Item(image, k).PinWord(), pins[k]) << k;
    // The dual flag is 0 in a new image, so the second body's items start disabled and the rule
    // agrees with each stored enable.
    EXPECT_EQ(Item(image, k).Enable(), IsSecondBodyItem(k) ? 0 : 1) << k;
    EXPECT_EQ(ItemRule(image, k), !IsSecondBodyItem(k)) << k;
  }
  image.SetI32(kDual, 1);
  for (int k = 0; k < kItemCount; ++k) EXPECT_TRUE(ItemRule(image, k)) << k;
  // Item numbers out of range are answered, not followed: one past the last gets a false rule, and
  // -1 reads as source id 0.
  EXPECT_FALSE(ItemRule(image, kItemCount));
  EXPECT_EQ(Item(image, -1).SourceId(), 0);

  struct Case {
    int point;
    double typed;
    float stored;
  };
  // Points 0, 1 and 2 may not exceed 20, 30 and 40; the later ones here are held to 0 through 100.
  // So 45 becomes 40 at point 2 but stays 45 at point 3, and 39.5 passes unchanged. Not-a-number
  // gives 0, and infinity gives the upper limit.
  for (const Case& c : {Case{0, 35, 20}, Case{1, 35, 30}, Case{2, 45, 40}, Case{2, 39.5, 39.5f}, Case{3, 45, 45},
                        Case{15, 150, 100}, Case{7, -5, 0}, Case{0, NAN, 0}, Case{5, INFINITY, 100}})
    EXPECT_EQ(LimitPedalPoint(c.point, c.typed), c.stored) << c.point << " " << c.typed;
  // The breakpoints are 100 * i / 15 with the fraction cut off, not rounded: point 4 is 26.67 and
  // reads 26.
  const float breakpoints[] = {0, 6, 13, 20, 26, 33, 40, 46, 53, 60, 66, 73, 80, 86, 93, 100};
  for (int i = 0; i < kPoints; ++i) EXPECT_EQ(PedalBreakpoint(i), breakpoints[i]) << i;
}

class DbwPage : public pagetest::IcfPageTest {
 protected:
  DbwPage() { doc.Global().SetPresent(IcfType::DriveByWire, true); }
  orv::cfg::ImageRef Dbw() { return doc.Image(IcfType::DriveByWire); }
  // Builds the expected queue in the order the ranges are given, one request for each. Comparing
  // it with Queued() therefore checks order and count as well as contents.
  std::vector<Request> Sends(std::initializer_list<ImageRange> ranges) {
    std::vector<Request> r;
    for (const ImageRange& range : ranges) r.push_back(Send(IcfType::DriveByWire, range.offset, range.length));
    return r;
  }
};

// ---- Drive By Wire Parameters ----

TEST_F(DbwPage, ParametersShowTheGainsOnlyForRestrictedUse) {
  auto* page = Open<CCfgDBWParameters>(CCfgDBWParameters::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Drive By Wire Parameters");
  auto* list = Control<QComboBox>(CCfgDBWParameters::kTypeId);
  ASSERT_EQ(list->count(), 9);
  EXPECT_EQ(list->currentText(), "GM PN 12570790");
  // The entries are not in numeric order, so a list index can't stand for a type; the stored value
  // comes from the entry's data.
  EXPECT_EQ(ListData(CCfgDBWParameters::kTypeId), (std::vector<int>{0, 2, 4, 1, 7, 3, 6, 5, 255}));
  const int gains[] = {CCfgDBWParameters::kPId, CCfgDBWParameters::kIId, CCfgDBWParameters::kDId,
                       CCfgDBWParameters::kFrequencyId};
  // isVisibleTo asks whether the control would show if the page did, so the check holds even when
  // the view itself was never shown.
  for (int id : gains) EXPECT_FALSE(Control<CNumericEdit>(id)->isVisibleTo(page)) << id;

  SetOnline(true);
  Pick(CCfgDBWParameters::kTypeId, kRestrictedUse);
  EXPECT_EQ(Dbw().I32(kType), 255);
  // Picking a type sends the I/O range as well as the parameters, in that order.
  EXPECT_EQ(Queued(), Sends({kParametersRange, kIoRange}));
  const double shown[] = {0, 0, 0, 100};
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(Control<CNumericEdit>(gains[k])->isVisibleTo(page)) << k;
    EXPECT_EQ(Control<CNumericEdit>(gains[k])->GetValue(), shown[k]) << k;
  }
  Control<CNumericEdit>(CCfgDBWParameters::kIId)->SetValue(12.5, true);
  // 12.5 and 2500 are exact in a float, so plain equality is enough here.
  EXPECT_EQ(Dbw().F32(kGainI), 12.5f);
  Control<CNumericEdit>(CCfgDBWParameters::kFrequencyId)->SetValue(2500, true);
  EXPECT_EQ(Dbw().F32(kFrequency), 2500.0f);

  // Another type hides them and keeps what they hold.
  Pick(CCfgDBWParameters::kTypeId, 3);
  // Hiding a gain must not reset it: the 12.5 typed under restricted use has to survive the change
  // of type.
  EXPECT_FALSE(Control<CNumericEdit>(CCfgDBWParameters::kIId)->isVisibleTo(page));
  EXPECT_EQ(Dbw().F32(kGainI), 12.5f);

  // A stored type the list lacks: nothing selected, gains hidden.
  Dbw().SetI32(kType, 8);
  // Type 8 was written straight into the image, so the page learns of it only through this notice,
  // the same code a retrieved image brings.
  Notify(static_cast<int>(IcfKind(IcfType::DriveByWire).retrieve));
  EXPECT_EQ(list->currentIndex(), -1);
  EXPECT_FALSE(Control<CNumericEdit>(CCfgDBWParameters::kPId)->isVisibleTo(page));
  // Only the part from "::/" on is compared, so whatever precedes it is free to vary. A topic
  // without that mark makes substr throw instead of failing the comparison.
  EXPECT_EQ(page->DefinitionsTopicFor(2361).substr(page->DefinitionsTopicFor(2361).find("::/")),
            "::/definitions/dbw/dbw_param.htm#ThrottleBodyPWMFreq");
}

TEST_F(DbwPage, DualThrottleBodyEnablesTheSecondBodyAndIsRefusedWhileItsInputIsInUse) {
  Open<CCfgDBWParameters>(CCfgDBWParameters::kPageId);
  SetOnline(true);
  Click(CCfgDBWParameters::kDualId);
  EXPECT_EQ(Dbw().I32(kDual), 1);
  // The click must carry the flag over to the items: the second body's enables go from 0 to 1
  // while the first body's stay at 1.
  for (int k = 0; k < kItemCount; ++k) EXPECT_EQ(Item(Dbw(), k).Enable(), 1) << k;
  EXPECT_EQ(Queued(), Sends({kParametersRange, kIoRange}));

  // The inputs/outputs page then shows every row enabled, with no message.
  auto* io = Open<CCfgDBWIO>(CCfgDBWIO::kPageId);
  // The flag and the enables now agree, so opening the page gives no cause for the mismatch
  // message.
  EXPECT_TRUE(prompts.Messages().empty());
  for (const IoRow& row : io->IoRows()) EXPECT_TRUE(row.name->m_bEnabledLook) << row.def.nameId;

  // "TB2 TPS #1" switches an output: the second body stays.
  Open<CCfgDBWParameters>(CCfgDBWParameters::kPageId);
  // 59 is a source id, not a pin: ids start at 57, so it belongs to item 2.
  UseAsTrigger(59);
  // Emptied so that the check at the end sees only what the refused click might have queued.
  link.queued.clear();
  Click(CCfgDBWParameters::kDualId);
  // The click itself would clear the box, so a refusal has to set it back as well as leave the
  // flag and the enables alone.
  EXPECT_EQ(Control<CGDIPCheckbox>(CCfgDBWParameters::kDualId)->GetCheck(), 1);
  EXPECT_EQ(Dbw().I32(kDual), 1);
  EXPECT_EQ(Item(Dbw(), kItemTb2Tps1).Enable(), 1);
  EXPECT_FALSE(prompts.Messages().empty());
  EXPECT_TRUE(Queued().empty());
}

// ---- Drive By Wire Inputs/Outputs ----

TEST_F(DbwPage, InputsOutputsShowTheFixedPinsAndGreyTheSecondBody) {
  auto* page = Open<CCfgDBWIO>(CCfgDBWIO::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Drive By Wire Inputs/Outputs");
  EXPECT_TRUE(prompts.Messages().empty());
  // Stops the test here if a row is missing, since the loop below indexes all 11.
  ASSERT_EQ(page->IoRows().size(), 11u);
  // Page order: TB TPS #1, #2, Pedal #1, #2, TB2 #1, #2, Brake, motors 1A, 1B, 2A, 2B.
  const int items[] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 10};
  const char* types[] = {"5 Volt", "5 Volt", "5 Volt", "5 Volt", "5 Volt", "5 Volt", "+12V",
                         "H Bridge Driver", "H Bridge Driver", "H Bridge Driver", "H Bridge Driver"};
  for (std::size_t r = 0; r < 11; ++r) {
    const IoRow& row = page->IoRows()[r];
    const ConstIoItemHeader item = Item(doc.Image(IcfType::DriveByWire), items[r]);
    // The image still has its dual flag at 0, so exactly the second body's rows must look
    // disabled.
    const bool second = IsSecondBodyItem(items[r]);
    EXPECT_EQ(row.name->GetText(), QString::fromStdString(std::string(item.Name()))) << r;
    EXPECT_EQ(row.name->m_bEnabledLook, !second) << r;
    EXPECT_EQ(row.type->isEnabled(), !second) << r;
    EXPECT_EQ(row.type->currentText(), types[r]) << r;
    EXPECT_EQ(row.pin->GetText().toStdString(), CConfigDlg::PinNameText(doc.IoMgr(), item)) << r;
    if (!second) { EXPECT_NE(row.pin->GetText(), "NOT DEFINED") << r; }
  }
  // A row picked by the user changes nothing.
  QComboBox* type = page->IoRows()[0].type;
  // Qt emits activated for a choice made by the user, not for one set by code, so emitting it
  // imitates a pick. The rows are read-only, and the document must stay unmodified.
  emit type->activated(0);
  EXPECT_FALSE(doc.IsModified());

  // An image whose dual flag disagrees with an item: the mismatch message.
  Item(Dbw(), kItemMotor2A).SetEnable(1);
  // Motor 2A is now enabled while the dual flag is 0. One disagreeing item is enough for the
  // message, and it must appear once, not once for each row.
  Notify(cfgpage::kHintPinMap);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, CConfigDlg::kEnablesDontMatch);
  page->TransferPage(1);
  // Only the newest request is compared, so earlier ones in the queue don't matter here.
  EXPECT_EQ(Queued().back(), (Request{IcfKind(IcfType::DriveByWire).retrieve, 0, kIoBlock, 1288, &doc}));
}

// ---- Drive By Wire Settings (pedal curve) ----

class PedalPage : public DbwPage {
 protected:
  // Call this before Type or Drag; both work through the stored page pointer, which is null until
  // then.
  CCfgDBW* OpenPage() {
    page = Open<CCfgDBW>(CCfgDBW::kPageId);
    return page;
  }
  void Type(int column, const std::string& text) {
    page->Grid()->ClearSelection();
    page->Grid()->FinishCellEdit(0, column, text);
  }
  // Reads the image, not the grid or the graph, so a test can tell a stored value from one that is
  // merely displayed.
  float Stored(int i) { return Dbw().F32(PedalPoint(i)); }
  // Drags point `index` `dy` pixels.
  void Drag(int index, int dy) {
    CGDIPGraph* graph = page->Graph();
    const CurvePoint& p = graph->Points[static_cast<std::size_t>(index)];
    // The start is copied out before any event is sent, because the reference above follows the
    // point as it moves. Screen y grows downwards, so a negative dy raises the value.
    const QPoint start(static_cast<int>(p.ScreenX), static_cast<int>(p.ScreenY));
    orvtest::SendMouse(graph, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // In Qt a move names no button of its own and reports the left one as held; the release names
    // the left button and reports none held.
    orvtest::SendMouse(graph, QEvent::MouseMove, start + QPoint(0, dy), Qt::NoButton, Qt::LeftButton);
    orvtest::SendMouse(graph, QEvent::MouseButtonRelease, start + QPoint(0, dy), Qt::LeftButton, Qt::NoButton);
  }
  CCfgDBW* page = nullptr;
};

TEST_F(PedalPage, ANewImageIsAStraightLineAndTypedCellsKeepTheStartLimits) {
  ASSERT_NE(OpenPage(), nullptr);
  EXPECT_EQ(view.GetPageTitle(), "Drive By Wire Settings");
  EXPECT_EQ(page->m_nViewId, CCfgDBW::kViewId);
  EXPECT_EQ(page->Graph()->XName, "Pedal Position");
  EXPECT_EQ(page->Graph()->YName, "Throttle Position");
  std::array<float, 16> shown{};
  page->Graph()->GetYValues(shown.data());
  // A new curve is 100 * i / 15 with its fraction kept, unlike the whole-number breakpoints: point
  // 1 is 6.667 and its cell reads 6.7.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(shown[i], 100.0f * i / 15.0f, 1e-4) << i;
  EXPECT_EQ(page->Grid()->GetCellText(0, 15), "100.0");
  EXPECT_EQ(page->Grid()->GetCellText(0, 1), "6.7");

  SetOnline(true);
  struct Case {
    int column;
    const char* text;
    float stored;
    const char* cell;
  };
  // The start limits apply to typed cells too: 35 becomes 20 in column 0 and 30 in column 1. A
  // limited value must look the same in the image, the cell and the graph, while 12.34 is stored
  // as typed and only its cell is rounded to 12.3.
  for (const Case& c : {Case{0, "35", 20, "20.0"}, Case{1, "35", 30, "30.0"}, Case{2, "41", 40, "40.0"},
                        Case{15, "150", 100, "100.0"}, Case{4, "-3", 0, "0.0"}, Case{5, "nan", 0, "0.0"},
                        Case{6, "12.34", 12.34f, "12.3"}}) {
    Type(c.column, c.text);
    EXPECT_EQ(Stored(c.column), c.stored) << c.text;
    EXPECT_EQ(page->Grid()->GetCellText(0, c.column), c.cell) << c.text;
    page->Graph()->GetYValues(shown.data());
    EXPECT_EQ(shown[c.column], c.stored) << c.text;
  }
  // Each of the seven edits queues one request for the same range, even those whose value was
  // limited or unreadable.
  EXPECT_EQ(Queued(), std::vector<Request>(7, Send(IcfType::DriveByWire, 72, 192)));
  EXPECT_EQ(page->UndoCount(0), 7u);
  page->UndoLast(900);
  // The last edit was 12.34 in column 6, so one undo brings back that point's starting value, 100
  // * 6 / 15 = 40.
  EXPECT_EQ(Stored(6), 40.0f);
}

TEST_F(PedalPage, DragsAboveTheStartLimitsSnapBackAndUndoRestoresAndQueues) {
  OpenPage();
  SetOnline(true);
  const float limits[] = {20, 30, 40};
  for (int i = 0; i < 3; ++i) {
    // Copied anew for each point. The undo at the end of a pass restores the whole image, so each
    // drag starts from the straight line.
    const Bytes before = ImageBytes(IcfType::DriveByWire);
    link.queued.clear();
    // 300 pixels upwards is meant to carry the point well over its limit, so the stored value
    // shows the limit and not where the mouse stopped.
    Drag(i, -300);
    EXPECT_EQ(Stored(i), limits[i]) << i;
    std::array<float, 16> shown{};
    page->Graph()->GetYValues(shown.data());
    // The graph has already drawn the point higher during the drag, so limiting the image alone is
    // not enough; the point itself must come back.
    EXPECT_EQ(shown[i], limits[i]) << i;
    EXPECT_EQ(page->Grid()->GetCellText(0, i), QString::number(limits[i], 'f', 1).toStdString()) << i;
    EXPECT_EQ(Queued(), Sends({kPedalRange})) << i;

    page->Graph()->UndoCommand();
    EXPECT_EQ(ImageBytes(IcfType::DriveByWire), before) << i;
    // The undo queues the same range a second time, which keeps the controller in step with the
    // restored image.
    EXPECT_EQ(Queued(), Sends({kPedalRange, kPedalRange})) << i;
  }
  // A point past the start climbs as far as the graph lets it.
  Drag(8, -300);
  // Point 8 starts at 53.3 and lies beyond the three limited points, so only the top of the range,
  // 100, stops it.
  EXPECT_EQ(Stored(8), 100.0f);
}

TEST_F(PedalPage, LivePedalAndTheLogCursorMarkTheGraphAndTheRow) {
  OpenPage();
  LiveFrame({{kChannelPedal, 42.0f}});
  EXPECT_TRUE(page->Graph()->LiveShown);
  EXPECT_EQ(page->Graph()->LiveValue, 42.0f);
  EXPECT_TRUE(page->Grid()->IsTracePointShown());
  // Both marks go when the connection ends, which leaves the page clear before the log is tried.
  Notify(cfgpage::kHintOffline);
  EXPECT_FALSE(page->Graph()->LiveShown);
  EXPECT_FALSE(page->Grid()->IsTracePointShown());

  // Offline with a log open: the cursor's pedal position.
  log.SetChannel(kChannelPedal, {10.0f, 55.0f, 70.0f});
  log.cursor = 1;
  logOpen = true;
  Notify(cfgpage::kHintLogCursor);
  EXPECT_EQ(page->Graph()->LiveValue, 55.0f);
  EXPECT_TRUE(page->Grid()->IsTracePointShown());
  log.cursor = 2;
  Notify(cfgpage::kHintLogCursor);
  EXPECT_EQ(page->Graph()->LiveValue, 70.0f);
  // Online the log marks nothing; a cursor outside the log neither.
  SetOnline(true);
  log.cursor = 0;
  Notify(cfgpage::kHintLogCursor);
  // Sample 0 holds 10, so a page that followed the log while online would show 10. The value stays
  // at 70, the last one taken offline.
  EXPECT_EQ(page->Graph()->LiveValue, 70.0f);
  SetOnline(false);
  log.cursor = 99;
  Notify(cfgpage::kHintLogCursor);
  // The log has three samples, so cursor 99 has nothing to read and the value is left as it was.
  EXPECT_EQ(page->Graph()->LiveValue, 70.0f);
}

TEST_F(DbwPage, PicturesOfEachPage) {
  // Restricted use makes the gains visible, so the parameters picture includes them.
  Dbw().SetI32(kType, kRestrictedUse);
  Dbw().SetI32(kDual, 1);
  // The enables are set to match the dual flag written above; otherwise the I/O page would report
  // a mismatch when it opens.
  for (int k : kSecondBodyItems) Item(Dbw(), k).SetEnable(1);
  ShowView();
  Open(CCfgDBWParameters::kPageId);
  // Lets pending layout and paint events run before the picture is taken.
  QCoreApplication::processEvents();
  Screenshot(view, "dbw_parameters.png", {"Check for Dual Throttle Body Setup"});
  // Written before the pedal page opens, so its curve is drawn with point 0 already at its limit
  // of 20.
  Dbw().SetF32(PedalPoint(0), 20.0f);
  Open(CCfgDBW::kPageId);
  LiveFrame({{kChannelPedal, 30.0f}});
  QCoreApplication::processEvents();
  Screenshot(view, "dbw_pedal.png", {"Pedal vs Throttle"});
  Open(CCfgDBWIO::kPageId);
  QCoreApplication::processEvents();
  Screenshot(view, "dbw_io.png", {"H Bridge Driver"});
}

}  // namespace

}  // namespace cfgdbw_test_unit
