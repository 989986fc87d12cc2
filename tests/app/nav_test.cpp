// Navigation column: panes, their enable rules, the view that stacks them and
// the splitter above the data monitor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QSplitter>
#include <QWheelEvent>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navpanes.h"
#include "app/nav/navsplitter.h"
#include "app/nav/navview.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/gdip_buttons.h"
#include "support/scripted_prompts.h"

namespace {

// Drives a real navigation view and document against a fake host, which supplies the shown page
// and the link's busy state and records page requests. A NavFixture makes an empty document and
// attaches the view; a test then opens panes, changes words in the document's images or the host's
// fields, and calls Update so that the panes work out their buttons again and close what may not
// stay open. Results are read back from the buttons, the pane order and the host's shown page.
// Title fitting and splitter allotment are tested as plain calculations, and some tests grab
// widgets into images and look at the pixels.
struct FakeHost : CNavHost {
  int shown = nav::kNoPage;
  bool busy = false;
  std::vector<std::pair<int, int>> shows;
  int GetShownPageId() const override { return shown; }
  // Closing a page arrives here too, as a request for kNoPage. The page becomes the shown one at
  // once, so a later GetShownPageId agrees with it. Tests that write `shown` directly pretend a
  // page is open without adding to `shows`.
  void ShowPage(int pageId, int arg) override {
    shows.emplace_back(pageId, arg);
    shown = pageId;
  }
  bool IsLinkBusy() const override { return busy; }
};

struct NavFixture {
  NavFixture() {
    // The document is a member of the fixture, so it must not delete itself when its last view
    // goes.
    doc.SetAutoDelete(false);
    EXPECT_TRUE(doc.OnNewDocument());
    view = std::make_unique<CNavView>();
    // The host is in place before any pane exists, because the enable rules applied as a pane is
    // created already depend on the link state.
    view->SetHost(&host);
    doc.AddView(view.get());
    view->resize(220, 500);
    view->show();
  }
  // The view goes first, while the document and the host it uses still exist. Events still posted
  // are then delivered here instead of during the next test.
  ~NavFixture() {
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, 0);
  }
  // A failed expectation does not end the test, so for an id that opens no pane the result is
  // whatever FindNavPane gives, which is null when the pane is absent. Callers that go on after a
  // possible failure check the pointer first.
  CNavDialog* Show(int id) {
    EXPECT_TRUE(view->ShowNavPane(id));
    return view->FindNavPane(id);
  }
  // The null sender leaves no view out of the broadcast. Tests pass different hints (0, 7, 1100)
  // and expect the panes to react to each of them.
  void Update(std::intptr_t hint = 0) { doc.UpdateAllViews(nullptr, hint); }
  // Lets deferred window deletions run.
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, 0); }
  // Topmost pane first, so the pane shown last leads the list.
  std::vector<int> Order() const {
    std::vector<int> ids;
    for (CNavDialog* p : view->Panes()) ids.push_back(p->GetDialogId());
    return ids;
  }

  // Declared before the view, so that the document and the host outlive it in member destruction
  // as well.
  CConfigDoc doc;
  FakeHost host;
  std::unique_ptr<CNavView> view;
};

TEST(NavTitle, SplitsOnlyWhenItNeedsTwoLinesAndMay) {
  // `needsTwo` is the caller's measurement that the title is too wide for one line; `oneLine`
  // forbids the split. The size follows `needsTwo` alone: DRIVE BY WIRE drops to 10 points when
  // too wide, yet stays on one line. A slash stays at the end of the first line, while a space at
  // the split is dropped. WATER/METH INJECTION has both and is split at the space.
  struct Case { const char* title; bool oneLine; bool needsTwo; double points; const char* first; const char* second; };
  const Case cases[] = {
      {"FUEL", false, false, 12, "FUEL", ""},
      {"WATER/METH INJECTION", false, true, 10, "WATER/METH", "INJECTION"},
      {"INPUTS/OUTPUTS", false, true, 10, "INPUTS/", "OUTPUTS"},
      {"SYSTEM PARAMETERS", false, true, 10, "SYSTEM", "PARAMETERS"},
      {"DRIVE BY WIRE", true, true, 10, "DRIVE BY WIRE", ""},
      {"DRIVE BY WIRE", true, false, 12, "DRIVE BY WIRE", ""},
      {"TRANSMISSION", false, true, 10, "TRANSMISSION", ""},  // nowhere to split
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    NavTitleLayout l = LayoutNavTitle(QString::fromLatin1(c.title), c.oneLine, c.needsTwo);
    EXPECT_EQ(l.points, c.points);
    EXPECT_EQ(l.first, QString::fromLatin1(c.first));
    EXPECT_EQ(l.second, QString::fromLatin1(c.second));
  }
}

TEST(NavPanes, EveryPaneHasItsTitleButtonsAndPlusMarks) {
  NavFixture f;
  // The button ids are listed from top to bottom, not in numeric order: 1097 comes before 1096 in
  // SENSORS. The position check below relies on that order.
  const std::map<int, std::pair<const char*, std::vector<int>>> expected = {
      {103, {"FUEL", {1014, 1016, 1017, 1018, 1019, 1020, 1021, 1022}}},
      {104, {"SENSORS", {1093, 1094, 1095, 1097, 1096}}},
      {105, {"SYSTEM PARAMETERS", {1100, 1101, 1103, 1104, 1105, 1107, 1108}}},
      {106, {"IDLE", {1031, 1032}}},
      {107, {"SPARK", {1025, 1026, 1027, 1028}}},
      {108, {"INPUTS/OUTPUTS", {1040, 1041, 1042}}},
      {109, {"BOOST", {1050, 1052, 1051, 1053, 1054, 1055, 1056, 1057, 1058, 1059}}},
      {110, {"WATER/METH INJECTION", {1060, 1061, 1062}}},
      {111, {"NITROUS", {1080, 1081, 1082, 1083, 1084, 1089, 1090}}},
      {112, {"TRANSMISSION", {1070, 1071, 1072, 1073, 1074, 1075, 1076}}},
      {113, {"DRIVE BY WIRE", {1109, 1110, 1111}}},
      {316, {"TRACTION", {4248, 4251, 4249, 4250, 4252, 4253}}},
  };
  for (const auto& [id, want] : expected) {
    SCOPED_TRACE(id);
    CNavDialog* pane = f.Show(id);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetTitle(), QString::fromLatin1(want.first));
    EXPECT_EQ(pane->IsOneLineTitle(), id == 113 || id == 316);
    EXPECT_EQ(pane->GetButtonIds(), want.second);
    // Buttons top to bottom, 18 units apart.
    int lastY = -1;
    for (int b : want.second) {
      ASSERT_NE(pane->Button(b), nullptr);
      EXPECT_GT(pane->Button(b)->y(), lastY);
      lastY = pane->Button(b)->y();
    }
  }
  // An id that belongs to no pane is refused and adds nothing, so the view still holds just the
  // twelve panes from the loop.
  EXPECT_FALSE(f.view->ShowNavPane(114));
  EXPECT_EQ(f.view->Panes().size(), 12u);

  const std::vector<int> plus = {1020, 1021, 1022, 1105, 1103, 1104, 1031, 1028, 1055, 1056, 1057, 1080,
                                 1071, 1072, 1074, 1075};
  // The check works both ways: a listed button must carry the mark, and a button missing from the
  // list, such as 1014, must not.
  for (CNavDialog* pane : f.view->Panes())
    for (int b : pane->GetButtonIds())
      EXPECT_EQ(pane->Button(b)->m_bPlusMarker, std::find(plus.begin(), plus.end(), b) != plus.end()) << b;
}

TEST(NavPanes, EnableRulesFollowTheDocumentAndTheLink) {
  struct Case {
    const char* what;
    int pane;
    std::function<void(CConfigDoc&)> setup;
    bool busy;
    std::vector<int> enabled;
    std::vector<int> disabled;
    // Greyed is a separate state from disabled. In the row for transmission type 1, button 1073 is
    // expected both enabled and greyed. Buttons named in none of the four lists are not checked.
    std::vector<int> inactive;
    std::vector<int> active;
  };
  // The offset is in bytes, so consecutive 32-bit words lie 4 apart. The values are captured by
  // copy because the returned function runs after this call has ended.
  auto word = [](IcfType t, std::size_t off, std::int32_t v) {
    return [=](CConfigDoc& d) { d.Image(t).SetI32(off, v); };
  };
  auto both = [](std::function<void(CConfigDoc&)> a, std::function<void(CConfigDoc&)> b) {
    return [=](CConfigDoc& d) { a(d), b(d); };
  };
  const Case cases[] = {
      {"fuel, speed density", 103, word(IcfType::System, 12, 0), false, {1014, 1018}, {1019}, {}, {}},
      {"fuel, combo", 103, word(IcfType::System, 12, 2), false, {1019}, {}, {}, {}},
      {"system idle, multiport", 105, word(IcfType::System, 28, 1), false, {1100, 1101, 1103, 1104, 1107, 1108}, {},
       {}, {}},
      {"system busy, throttle body", 105, word(IcfType::System, 28, 0), true, {1105},
       {1100, 1101, 1103, 1104, 1107, 1108}, {}, {}},
      {"idle busy", 106, nullptr, true, {1031}, {1032}, {}, {}},
      {"boost mode 2, both controls on", 109,
       [](CConfigDoc& d) {
         // Offset 4 receives the mode, 2, while 56 and 60 receive 0, which is how these two words
         // say that a control is on; the next row writes 1 for off. Of the speed-dependent group
         // 1053 to 1057, only 1056 is expected enabled in mode 2.
         for (std::size_t off : {4, 56, 60}) d.Image(IcfType::Boost).SetI32(off, off == 4 ? 2 : 0);
       },
       false, {1056, 1059, 1052, 1051}, {1053, 1054, 1055, 1057},
       {}, {}},
      {"boost mode 0, controls off, busy", 109,
       both(word(IcfType::Boost, 56, 1), word(IcfType::Boost, 60, 1)), true, {1054, 1050, 1058},
       {1052, 1051, 1053, 1055, 1056, 1057, 1059}, {}, {}},
      {"boost mode out of range", 109, word(IcfType::Boost, 4, 7), false, {}, {1053, 1054, 1055, 1056, 1057}, {},
       {}},
      {"water/methanol busy", 110, nullptr, true, {1060, 1061}, {1062}, {}, {}},
      {"nitrous busy", 111, nullptr, true, {1080, 1084}, {1090}, {}, {}},
      {"transmission type 1, busy", 112, word(IcfType::Transmission, 0, 1), true, {1071, 1073}, {1070, 1076},
       {1073}, {}},
      {"transmission type 3", 112, word(IcfType::Transmission, 0, 3), false, {1070, 1076}, {}, {}, {1073}},
      {"dbw busy", 113, nullptr, true, {1109}, {1111}, {}, {}},
      {"traction, nothing present, methods off", 316,
       [](CConfigDoc& d) {
         // Clears the words at offsets 0, 4, 8 and 12. The four buttons 4249 to 4252 are then
         // expected greyed, whether they are enabled or not.
         for (std::size_t w = 0; w < 4; ++w) d.Image(IcfType::Traction).SetI32(4 * w, 0);
       },
       false, {4248, 4253}, {4249, 4250, 4252},
       {4251, 4249, 4250, 4252}, {}},
      {"traction, nitrous present, methods on, busy", 316,
       [](CConfigDoc& d) {
         // With Nitrous present, 4249 is expected enabled even on a busy link, where the row above
         // expects it disabled. Buttons 4250 and 4252 stay disabled, but with all four words at 1
         // they are no longer greyed.
         d.Global().SetPresent(IcfType::Nitrous, true);
         for (std::size_t w = 0; w < 4; ++w) d.Image(IcfType::Traction).SetI32(4 * w, 1);
       },
       true, {4249}, {4250, 4252, 4253}, {}, {4251, 4249, 4250, 4252}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each row, so that words written by one row cannot affect the next.
    NavFixture f;
    // Rows without a setup use the new document as it is. The test for null is needed because
    // calling an empty std::function throws.
    if (c.setup) c.setup(f.doc);
    f.host.busy = c.busy;
    CNavDialog* pane = f.Show(c.pane);
    f.Update();
    for (int id : c.enabled) EXPECT_TRUE(pane->Button(id)->isEnabled()) << id;
    for (int id : c.disabled) EXPECT_FALSE(pane->Button(id)->isEnabled()) << id;
    for (int id : c.inactive) EXPECT_TRUE(pane->Button(id)->m_bGreyed) << id;
    for (int id : c.active) EXPECT_FALSE(pane->Button(id)->m_bGreyed) << id;
  }
}

TEST(NavPanes, SwitchingToComboEnablesAlphaNOnTheNextUpdate) {
  NavFixture f;
  f.doc.Image(IcfType::System).SetI32(system_icf::kLoadType, 1);
  CNavDialog* fuel = f.Show(nav::IDD_NAV_FUEL);
  EXPECT_FALSE(fuel->Button(1019)->isEnabled());  // applied at creation
  f.doc.Image(IcfType::System).SetI32(system_icf::kLoadType, 2);
  // Writing to the image tells no pane. The button keeps the state worked out at creation until
  // the next broadcast.
  EXPECT_FALSE(fuel->Button(1019)->isEnabled());
  f.Update(1100);
  EXPECT_TRUE(fuel->Button(1019)->isEnabled());
}

TEST(NavPanes, GoingOnlineClosesSensorAndIoPanesAndInputOutputPages) {
  NavFixture f;
  f.doc.Image(IcfType::System).SetI32(system_icf::kInjectionType, 1);
  f.Show(nav::IDD_NAV_SENSORS);
  f.Show(nav::IDD_NAV_IO);
  f.Show(nav::IDD_NAV_IDLE);
  f.Show(nav::IDD_NAV_SYSTEM);
  // Page 1032 belongs to the IDLE pane, which stays open on a busy link, but its button is
  // disabled then. So the page has to close without its pane closing.
  f.host.shown = 1032;
  f.Update();
  EXPECT_EQ(f.host.shown, 1032);  // offline: nothing closes

  f.host.busy = true;
  f.Update(7);
  // SENSORS and INPUTS/OUTPUTS are gone; the two remaining panes keep their order, the later shown
  // one on top.
  EXPECT_EQ(f.Order(), (std::vector<int>{nav::IDD_NAV_SYSTEM, nav::IDD_NAV_IDLE}));
  EXPECT_EQ(f.host.shown, nav::kNoPage);
  NavFixture::Settle();

  // A page of the busy rules that has no button of its own.
  f.host.shown = nav::kPageSystemIgnitionCustom;
  f.Update(0);
  EXPECT_EQ(f.host.shown, nav::kNoPage);
  // Pages that stay usable stay open.
  f.host.shown = 1105;
  f.Update(0);
  EXPECT_EQ(f.host.shown, 1105);
}

TEST(NavPanes, ClosingAPaneClosesItsPagesOnly) {
  struct Case { int pane; int shown; bool closes; };
  // A pane's pages are more than its buttons: 1102 and 1106 have no button in SYSTEM PARAMETERS,
  // yet they close with it. They are not one plain range either, since 3105 and 3261 close with
  // INPUTS/OUTPUTS while 3180, between them, stays.
  const Case cases[] = {
      {nav::IDD_NAV_FUEL, 1016, true},   {nav::IDD_NAV_FUEL, 1025, false},
      {nav::IDD_NAV_IO, 3105, true},     {nav::IDD_NAV_IO, 3261, true},   {nav::IDD_NAV_IO, 3180, false},
      {nav::IDD_NAV_NITROUS, 1086, true}, {nav::IDD_NAV_NITROUS, 1089, true},
      {nav::IDD_NAV_SYSTEM, 1102, true}, {nav::IDD_NAV_SYSTEM, 1106, true}, {nav::IDD_NAV_SYSTEM, 1093, false},
  };
  for (const Case& c : cases) {
    // Packs both ids into one number for the failure message: pane 103 with page 1016 gives
    // 1031016.
    SCOPED_TRACE(c.pane * 10000 + c.shown);
    NavFixture f;
    // A bystander that must still be there after the other pane has closed.
    f.Show(nav::IDD_NAV_SPARK);
    CNavDialog* pane = f.Show(c.pane);
    f.host.shown = c.shown;
    // The pane leaves the view's list and its page closes during the click itself, before any
    // posted event runs. The pointer should not be used once Settle has been called.
    pane->CloseButton()->click();
    EXPECT_EQ(f.view->FindNavPane(c.pane), nullptr);
    EXPECT_EQ(f.Order(), std::vector<int>{nav::IDD_NAV_SPARK});
    EXPECT_EQ(f.host.shown, c.closes ? nav::kNoPage : c.shown);
    NavFixture::Settle();
    EXPECT_EQ(f.host.shown, c.closes ? nav::kNoPage : c.shown);  // nothing more when the window goes
  }
}

TEST(NavView, ReshowingAPaneMovesItToTheTopUnfoldedWithoutADuplicate) {
  NavFixture f;
  CNavDialog* fuel = f.Show(nav::IDD_NAV_FUEL);
  CNavDialog* spark = f.Show(nav::IDD_NAV_SPARK);
  CNavDialog* idle = f.Show(nav::IDD_NAV_IDLE);
  EXPECT_EQ(f.Order(), (std::vector<int>{106, 107, 103}));
  EXPECT_EQ(idle->pos(), QPoint(8, 8));
  EXPECT_EQ(spark->y(), 8 + idle->height() + 8);
  EXPECT_EQ(fuel->y(), spark->y() + spark->height() + 8);
  // The content height is the sum of the unfolded heights plus 8 above, between and below the
  // panes, so three panes add 32.
  EXPECT_EQ(f.view->GetScrollSize().height(),
            8 + idle->GetUnfoldedHeight() + 8 + spark->GetUnfoldedHeight() + 8 + fuel->GetUnfoldedHeight() + 8);

  fuel->FoldButton()->click();
  ASSERT_TRUE(fuel->IsFolded());
  EXPECT_TRUE(f.view->ShowNavPane(nav::IDD_NAV_FUEL));
  EXPECT_EQ(f.Order(), (std::vector<int>{103, 106, 107}));
  EXPECT_EQ(f.view->FindNavPane(103), fuel);
  int fuelPanes = 0;
  // Counts the child windows rather than the view's list, so a second FUEL window left behind
  // outside the list would be noticed too.
  for (CNavDialog* p : f.view->Content()->findChildren<CNavDialog*>()) fuelPanes += p->GetDialogId() == 103;
  EXPECT_EQ(fuelPanes, 1);
  EXPECT_FALSE(fuel->IsFolded());
  EXPECT_EQ(fuel->height(), fuel->GetUnfoldedHeight());
  EXPECT_EQ(fuel->pos(), QPoint(8, 8));
  EXPECT_EQ(idle->y(), 8 + fuel->height() + 8);
  EXPECT_EQ(spark->y(), idle->y() + idle->height() + 8);
}

TEST(NavView, FoldingMovesThePanesBelowUpAndUnfoldingMovesThemBack) {
  NavFixture f;
  CNavDialog* spark = f.Show(nav::IDD_NAV_SPARK);
  CNavDialog* fuel = f.Show(nav::IDD_NAV_FUEL);
  CNavDialog* idle = f.Show(nav::IDD_NAV_IDLE);
  const int sparkY = spark->y(), fuelY = fuel->y();
  // A folded pane is 30 high, so the panes below it rise by the rest of its unfolded height. From
  // top to bottom the order here is idle, fuel, spark, and only spark has to move.
  const int lift = fuel->GetUnfoldedHeight() - 30;

  fuel->FoldButton()->click();
  EXPECT_TRUE(fuel->IsFolded());
  EXPECT_TRUE(fuel->FoldButton()->IsFolded());
  EXPECT_EQ(fuel->height(), 30);
  // isHidden reports the widget's own hidden state and does not depend on whether its parents are
  // visible. The fold button has to stay, or the pane could not be unfolded again.
  EXPECT_TRUE(fuel->Button(1014)->isHidden());
  EXPECT_FALSE(fuel->FoldButton()->isHidden());
  EXPECT_EQ(fuel->y(), fuelY);
  EXPECT_EQ(idle->y(), 8);  // above: stays
  EXPECT_EQ(spark->y(), sparkY - lift);

  fuel->FoldButton()->click();
  EXPECT_FALSE(fuel->IsFolded());
  EXPECT_EQ(fuel->height(), fuel->GetUnfoldedHeight());
  EXPECT_FALSE(fuel->Button(1014)->isHidden());
  EXPECT_EQ(spark->y(), sparkY);
}

TEST(NavView, PageButtonsShowTheirPageAndHelpNamesTheControl) {
  NavFixture f;
  CNavDialog* boost = f.Show(nav::IDD_NAV_BOOST);
  boost->Button(1050)->click();
  EXPECT_EQ(f.host.shows, (std::vector<std::pair<int, int>>{{1050, 0}}));
  // The button is marked active by the click itself; no document update has run in between.
  EXPECT_TRUE(boost->Button(1050)->IsActive());

  orvtest::ScriptedPrompts prompts;
  // `id` is what the hit test returns and `topic` the end of the help topic it requests. A point
  // with no help of its own gives 1 and the general page, and button 1051 is answered in the same
  // way as the bare pane.
  struct Case { QPoint at; int id; const char* topic; };
  const Case cases[] = {
      {boost->GetFoldRect().center(), nav::ID_NAV_FOLD, "config_navigation.htm#Toggle"},
      {boost->GetCloseRect().center(), nav::ID_NAV_CLOSE, "config_navigation.htm#Close"},
      {boost->Button(1053)->geometry().center(), 1053, "boost/boost_speed.htm"},
      {boost->Button(1051)->geometry().center(), 1, "config_navigation.htm"},
      {QPoint(2, boost->height() - 2), 1, "config_navigation.htm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(boost->OnHelpHitTest(c.at), static_cast<unsigned>(c.id));
    ASSERT_FALSE(prompts.HelpRequests().empty());
    const std::string& topic = prompts.HelpRequests().back().topic;
    const std::string tail = std::string("::/definitions/") + c.topic;
    // Only the end is compared, because the topic begins with the help file's path. Taking the
    // smaller length keeps the start from wrapping below zero: a topic shorter than the tail is
    // compared whole and fails, where substr would otherwise throw.
    EXPECT_EQ(topic.substr(topic.size() - std::min(topic.size(), tail.size())), tail);
  }
  EXPECT_EQ(f.view->OnHelpHitTest(), 1);
}

TEST(NavView, WheelScrollsUnlessShiftOrCtrlIsHeld) {
  NavFixture f;
  // At 150 high, the three panes do not fit, which gives the scroll bar a range. Without one, the
  // checks for an unmoved bar would prove nothing.
  f.view->resize(220, 150);
  for (int id : {103, 105, 109}) f.Show(id);
  QCoreApplication::processEvents();
  QScrollBar* bar = f.view->ScrollArea()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  QWidget* viewport = f.view->ScrollArea()->viewport();
  auto wheel = [&](Qt::KeyboardModifiers mods) {
    // One wheel notch downwards: an angle delta of -120 and no pixel delta.
    QWheelEvent e(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                  mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &e);
  };
  // The modified wheels come first, while the bar is at 0, so any scrolling they caused would show
  // as a value above 0.
  wheel(Qt::ControlModifier);
  wheel(Qt::ShiftModifier);
  EXPECT_EQ(bar->value(), 0);
  wheel(Qt::NoModifier);
  EXPECT_GT(bar->value(), 0);
  // Showing a pane scrolls back to the origin.
  f.Show(106);
  EXPECT_EQ(bar->value(), 0);
}

TEST(NavSplitter, SecondRowKeepsItsIdealSizeAndTheFirstTakesTheRest) {
  // Each entry is the ideal size, then the minimum. The first row's ideal of 500 has no effect on
  // the results below.
  const std::vector<NavSplitterEntry> rows = {{500, 0}, {243, 0}};
  struct Case { int available; int gap; int border; std::vector<int> sizes; };
  // With 800 available, a gap of 6 and the second row's 243 leave 551 for the first. The last row
  // gives 800 - 7 - 243 = 550, so its border of 2 takes nothing from the rows. Sizes never go
  // below 0, even when the available length is negative.
  const Case cases[] = {
      {800, 6, 0, {551, 243}},
      {249, 6, 0, {0, 243}},   // exactly the monitor plus the bar: nothing for the view
      {200, 6, 0, {0, 194}},   // shorter than the monitor: it has it all, less the bar
      {0, 6, 0, {0, 0}},
      {-5, 6, 0, {0, 0}},
      {800, 7, 2, {550, 243}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.available);
    EXPECT_EQ(AllotNavSplitter(c.available, rows, c.gap, c.border), c.sizes);
  }
  // A second row that cannot have its minimum gives way to the first.
  EXPECT_EQ(AllotNavSplitter(100, {{0, 0}, {243, 150}}, 6, 0), (std::vector<int>{94, 0}));
}

TEST(NavSplitter, DataMonitorKeepsItsHeightAndDraggingChangesNothing) {
  QWidget frame;
  // Declared after its parent frame so that it is destroyed first. In the other order the frame
  // would delete a child that lives on the stack.
  CNavDMSplitterWnd splitter;
  ASSERT_TRUE(splitter.CreateStatic(&frame, 2, 1));
  auto* navPane = new QWidget;
  auto* monitor = new QWidget;
  splitter.SetPane(0, 0, navPane, QSize(220, 500));
  splitter.SetPane(1, 0, monitor, QSize(220, 243));
  splitter.setGeometry(0, 0, 220, 900);
  frame.resize(220, 900);
  frame.show();
  splitter.RecalcLayout();
  // The width of the bar is read from the splitter because it can differ with the widget style.
  const int gap = splitter.handleWidth();
  EXPECT_EQ(splitter.sizes(), (QList<int>{900 - gap - 243, 243}));

  // Asks for a first row of 300, as dragging the bar would. The next layout must give the monitor
  // its 243 back.
  splitter.TrackSize(0, 300);
  splitter.RecalcLayout();
  EXPECT_EQ(splitter.sizes(), (QList<int>{900 - gap - 243, 243}));

  // One pixel too short for the monitor and the bar together, so nothing remains for the first
  // row.
  splitter.setGeometry(0, 0, 220, 243 + gap - 1);
  splitter.RecalcLayout();
  EXPECT_EQ(splitter.sizes().at(0), 0);
}

}  // namespace

namespace {

TEST(NavView, PanesPaintTheirHeaderOutlineAndRedTitle) {
  NavFixture f;
  f.doc.Image(IcfType::System).SetI32(system_icf::kInjectionType, 1);
  // FUEL is shown last and therefore lies on top of the column.
  for (int id : {nav::IDD_NAV_DBW, nav::IDD_NAV_WM, nav::IDD_NAV_SYSTEM, nav::IDD_NAV_FUEL}) f.Show(id);
  f.host.shown = 1014;

  // The navigation column above a stand-in data monitor, beside a blank page.
  QWidget window;
  window.resize(900, 700);
  QSplitter outer(Qt::Horizontal, &window);
  outer.setGeometry(window.rect());
  CNavDMSplitterWnd column;
  column.CreateStatic(&outer, 2, 1);
  // The view is a top-level window until the column takes it in, and the column then becomes its
  // parent although the fixture's pointer still owns it.
  f.view->setParent(nullptr);
  column.SetPane(0, 0, f.view.get(), QSize(220, 500));
  auto* monitor = new QWidget;
  monitor->setAutoFillBackground(true);
  monitor->setPalette(QPalette(QColor(0x20, 0x20, 0x20)));
  column.SetPane(1, 0, monitor, QSize(220, 243));
  outer.addWidget(&column);
  auto* page = new QWidget;
  page->setAutoFillBackground(true);
  page->setPalette(QPalette(Qt::black));
  outer.addWidget(page);
  outer.setSizes({220, 680});
  window.show();
  // The layout and the pending events have to be finished before sizes are read and the window is
  // grabbed.
  column.RecalcLayout();
  QCoreApplication::processEvents();
  EXPECT_EQ(monitor->height(), 243);

  const QImage shot = window.grab().toImage();
  // The picture is saved only when the variable names a folder. Otherwise nothing is written, and
  // the checks are the same either way.
  if (const QByteArray dir = qgetenv("ORVANE_SCREENSHOT_DIR"); !dir.isEmpty())
    shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/nav_column.png"));

  CNavDialog* fuel = f.view->FindNavPane(nav::IDD_NAV_FUEL);
  const QImage pane = fuel->grab().toImage();
  // White outline along the left edge, black body, red title text in the header.
  EXPECT_EQ(pane.pixelColor(0, pane.height() / 2).lightness() > 200, true);
  EXPECT_EQ(pane.pixelColor(pane.width() / 2, pane.height() - 4), QColor(Qt::black));
  bool red = false;
  // Searches a small area at the left of the header and stops at the first clearly red pixel, so
  // the exact glyph shapes do not matter.
  for (int x = 5; x < 60 && !red; ++x)
    for (int y = 5; y < 25 && !red; ++y) {
      const QColor c = pane.pixelColor(x, y);
      red = c.red() > 150 && c.green() < 80 && c.blue() < 80;
    }
  EXPECT_TRUE(red);
  // This has to run before `column` goes out of scope, which would delete the view as its child
  // and leave the fixture to delete it again. An ASSERT added above would return early and skip
  // it, so this test uses EXPECT only.
  f.view->setParent(nullptr);  // the fixture owns it
}

}  // namespace

namespace {

// Every pane's title, as drawn, keeps clear of its fold button: a few
// pixels of header between the last red pixel and the button.
TEST(NavView, TitlesKeepClearOfTheFoldButton) {
  NavFixture f;
  for (int id : {103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 316}) {
    SCOPED_TRACE(id);
    CNavDialog* pane = f.Show(id);
    ASSERT_NE(pane, nullptr);
    auto* fold = pane->findChild<CNavButtonFold*>();
    ASSERT_NE(fold, nullptr);
    // The grab ends just left of the fold button, so the button's own pixels cannot be taken for
    // title text.
    const QImage header = pane->grab(QRect(0, 0, fold->x(), fold->y() + fold->height())).toImage();
    int lastRed = -1;
    for (int x = 0; x < header.width(); ++x)
      for (int y = 0; y < header.height(); ++y) {
        const QColor c = header.pixelColor(x, y);
        // Looser than a test for full red, so that the faint edges of smoothed letters count:
        // (100, 40, 40) is accepted. Columns are scanned from left to right, so the last match is
        // the rightmost.
        if (c.red() > 90 && c.red() > 2 * c.green() && c.red() > 2 * c.blue()) lastRed = x;
      }
    // Still -1 if no title was drawn, which would otherwise pass as a very wide margin.
    ASSERT_GE(lastRed, 0);
    // Counts the clear columns between text and button: with the button at 150 and the last red
    // pixel at 141, that is 150 - 1 - 141 = 8, just enough.
    EXPECT_GE(fold->x() - 1 - lastRed, 8) << pane->GetTitle().toStdString();
  }
}

// Long labels and titles: a label ends before its "+" mark (smaller, or cut
// short), a two-line title fits inside the header below the outline.
TEST(NavView, LongLabelsAndTitlesStayInsideTheirRoom) {
  const QRectF box(5, 2, 140, 21);
  for (const char* title : {"SYSTEM PARAMETERS", "WATER/METHANOL", "TRANSMISSION CONTROL SETTINGS", "FUEL"}) {
    SCOPED_TRACE(title);
    const QString t = QString::fromLatin1(title);
    // The measurement at the full 12 points decides whether the title is treated as needing two
    // lines.
    const bool two = QFontMetricsF(orv::ArialBlackFont(12, true)).horizontalAdvance(t) > box.width();
    const NavTitleLayout layout = LayoutNavTitle(t, false, two);
    const NavTitlePlacement place = PlaceNavTitle(layout, box);
    // Measures with the placement's size rather than the layout's, because that is the size
    // belonging to the rectangles checked here.
    const QFontMetricsF fm(orv::ArialBlackFont(place.points, true));
    EXPECT_TRUE(box.contains(place.first));
    EXPECT_LE(fm.horizontalAdvance(layout.first), box.width());
    if (!layout.second.isEmpty()) {
      EXPECT_TRUE(box.contains(place.second));
      EXPECT_LE(fm.horizontalAdvance(layout.second), box.width());
      // Both lines at full font height must fit in the 21 available; the 0.01 absorbs
      // floating-point rounding.
      EXPECT_LE(2 * fm.height(), box.height() + 0.01);
    }
  }
  for (const char* label : {"Acceleration Enrichment", "Sensor Scaling/Warnings", "Idle", "An Extremely Long Label Indeed"}) {
    SCOPED_TRACE(label);
    const double room = 180 - 8 - kPlusMarkWidth;
    // Starts at 8 points and may go down to 6. A label still too wide is cut, so the width is
    // measured on the returned text, not on the original label.
    const FittedText fitted = FitOneLine(QString::fromLatin1(label), 8, room);
    EXPECT_GE(fitted.points, 6);
    EXPECT_LE(QFontMetricsF(orv::ArialBlackFont(fitted.points, false)).horizontalAdvance(fitted.text), room);
  }
  // A label that already fits keeps its starting size.
  EXPECT_EQ(FitOneLine(QStringLiteral("Idle"), 8, 100).points, 8);
}

}  // namespace
