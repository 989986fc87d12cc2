// The data monitor view on a folder whose live frame the test sets: rows,
// hints, stepping between views, the setup dialog and help.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <random>

#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/small_controls.h"
#include "live/channellists.h"
#include "live/datamonitorview.h"
#include "live/dlgdatamonitorsetup.h"
#include "pages/base/pageids.h"
#include "live_fixture.h"
#include "platform/core/paths.h"

namespace {

// Label text colours that tell the two kinds of named row apart: white when the folder has the
// channel, grey when it does not and the value reads "Disabled".
constexpr orv::ARGB kWhite = 0xFFFFFFFFu;
constexpr orv::ARGB kGrey = 0xFF969696u;

// Drives one monitor view through the fixture's document, preferences and link. Each test sets a
// channel on the link, then sends a hint through the document, since a new value reaches the rows
// only with a hint that refreshes or rebuilds them.
class MonitorTest : public livetest::LiveTest {
 protected:
  // Saves `file`, when given, and names it in the preferences before the view is constructed, so
  // the view finds it whenever it loads. AddView comes before OnInitialUpdate because the first
  // build of the rows asks the folder for names and availability. With null the preferences stay
  // as the fixture left them.
  void Make(const DataMonitorConfig* file = nullptr) {
    if (file) {
      ASSERT_TRUE(file->Save(dir.File("mine.dm")));
      prefs.SetLastDMConfig(dir.File("mine.dm"));
    }
    view = std::make_unique<CDataMonitorView>();
    view->resize(220, 243);
    view->show();
    doc().AddView(view.get());
    view->OnInitialUpdate();
  }
  QString Name(int row) const { return view->NameLabel(row)->GetText(); }
  QString Value(int row) const { return view->ValueBox(row)->DisplayText(); }

  // Null until Make or the test itself creates it. The test owns the view; the document is handed
  // only the raw pointer.
  std::unique_ptr<CDataMonitorView> view;
};

TEST_F(MonitorTest, OpensOnTheLastFileAndShowsViewOne) {
  DataMonitorConfig file;
  file.SetName(0, "Launch");
  file.SetChannel(0, 0, 2);   // RPM
  file.SetChannel(0, 1, 29);  // MAP
  file.SetChannel(0, 2, 0);
  Make(&file);
  EXPECT_EQ(view->CurrentView(), 0);
  EXPECT_EQ(view->Title()->GetText(), "Launch");
  EXPECT_EQ(Name(0), "RPM");
  EXPECT_EQ(Name(1), "MAP");
  EXPECT_EQ(Name(2), "");
  EXPECT_EQ(Value(2), "");
  // The flag is 1 for a row that live frames refresh and 0 for an empty or unavailable one.
  EXPECT_EQ(view->RowFlag(0), 1);
  EXPECT_EQ(view->RowFlag(2), 0);
  EXPECT_EQ(view->NameLabel(0)->m_crText, kWhite);
  // Row backgrounds alternate: row 0 is dark grey, rows 1 and 3 are black.
  EXPECT_EQ(view->NameLabel(1)->m_crBackground, 0xFF000000u);
  EXPECT_EQ(view->NameLabel(0)->m_crBackground, 0xFF333333u);
  EXPECT_EQ(view->ValueBox(3)->m_crBackground, 0xFF000000u);
  EXPECT_FALSE(view->ValueBox(0)->m_bBold);

  // No file: the defaults.
  MonitorTest::TearDown();
  // This path is never written, so loading fails and the built-in views remain.
  prefs.SetLastDMConfig(dir.File("none.dm"));
  view = std::make_unique<CDataMonitorView>();
  doc().AddView(view.get());
  view->OnInitialUpdate();
  EXPECT_EQ(view->Title()->GetText(), "View #1");
  // Default view 0 holds ids 1 to 10, so the first row names channel 1 and the last channel 10.
  EXPECT_EQ(Name(0), "RTC");
  EXPECT_EQ(Name(9), "Air Temp Enr");
}

TEST_F(MonitorTest, LiveHintsRefreshFlaggedRowsAndOwnUpdatesAreIgnored) {
  DataMonitorConfig file;
  file.SetChannel(0, 0, 2);   // RPM
  file.SetChannel(0, 1, 57);  // Boost: no Boost ICF
  file.SetChannel(0, 2, 34);  // Battery
  Make(&file);
  link.SetChannel(2, 3456.0f);
  link.SetChannel(57, 12.5f);
  link.SetChannel(34, 13.9f);
  doc().UpdateAllViews(nullptr, cfgpage::kHintLiveFrameShown);
  EXPECT_EQ(Value(0), "3456");
  EXPECT_EQ(Value(2), "13.9 Volts");
  // Not available: greyed, "Disabled", never refreshed.
  EXPECT_EQ(view->NameLabel(1)->m_crText, kGrey);
  EXPECT_EQ(Value(1), "Disabled");
  EXPECT_EQ(view->RowFlag(1), 0);

  link.SetChannel(2, 5000.0f);
  // With the view as its own sender the hint is dropped, so the row keeps 3456 although the link
  // already holds 5000.
  view->OnUpdate(view.get(), cfgpage::kHintLiveFrame, nullptr);  // its own
  EXPECT_EQ(Value(0), "3456");
  doc().UpdateAllViews(nullptr, cfgpage::kHintLiveFrame);
  EXPECT_EQ(Value(0), "5000");
  link.SetChannel(2, 6100.0f);
  // None of these hints concerns the rows: the link holds 6100 by now, yet 5000 must stay on show.
  for (int other : {0, 4, 5, 6, 1049, 1016})
    doc().UpdateAllViews(nullptr, other);
  EXPECT_EQ(Value(0), "5000");
  EXPECT_EQ(Value(1), "Disabled");

  // Hint 7 (online), 1040 and 1041 rebuild: the Boost ICF now present.
  doc().Global().SetPresent(IcfType::Boost, true);
  // A rebuild checks availability again and also reads the values, so row 0 catches up to 6100
  // without a live frame hint.
  doc().UpdateAllViews(nullptr, cfgpage::kHintInputsChanged);
  EXPECT_EQ(view->NameLabel(1)->m_crText, kWhite);
  EXPECT_EQ(Value(1), "12.5 psig");
  EXPECT_EQ(Value(0), "6100");
  doc().Global().SetPresent(IcfType::Boost, false);
  doc().UpdateAllViews(nullptr, cfgpage::kHintOutputsChanged);
  EXPECT_EQ(Value(1), "Disabled");
  doc().Global().SetPresent(IcfType::Boost, true);
  doc().UpdateAllViews(nullptr, cfgpage::kHintOnline);
  EXPECT_EQ(view->RowFlag(1), 1);

  // Offline (hint 8) the values go and stay away, rows kept, until frames come again.
  doc().UpdateAllViews(nullptr, cfgpage::kHintOffline);
  EXPECT_EQ(Value(0), "");
  EXPECT_EQ(Value(2), "");
  EXPECT_EQ(view->RowFlag(0), 1);
  // The link still holds 6100, so a rebuild while offline must not bring the old reading back;
  // only the next live frame may.
  doc().UpdateAllViews(nullptr, cfgpage::kHintInputsChanged);
  EXPECT_EQ(Value(0), "");
  doc().UpdateAllViews(nullptr, cfgpage::kHintLiveFrame);
  EXPECT_EQ(Value(0), "6100");
}

TEST_F(MonitorTest, IdsFromTheFileOutsideTheChannelsAreEmptySlotsAndMissingOnesGreyed) {
  DataMonitorConfig file;
  // The last channel is 269, so 270 is the first id past the end; the next two try the largest
  // 32-bit value and a negative one.
  file.SetChannel(0, 0, 270);
  file.SetChannel(0, 1, 0x7FFFFFFF);
  file.SetChannel(0, 2, -5);
  file.SetChannel(0, 3, 128);  // input 1 without the Inputs/Outputs ICF
  Make(&file);
  doc().UpdateAllViews(nullptr, cfgpage::kHintLiveFrameShown);
  // Outside 0..269: an empty row, no "Unknown Channel", no "Disabled".
  for (int row : {0, 1, 2}) {
    EXPECT_EQ(Name(row), "") << row;
    EXPECT_EQ(Value(row), "") << row;
    EXPECT_EQ(view->RowFlag(row), 0) << row;
  }
  // An id within range keeps its name even when its ICF is absent, so the user can see which
  // channel is missing.
  EXPECT_EQ(Name(3), "Input #1");
  EXPECT_EQ(view->NameLabel(3)->m_crText, kGrey);
  EXPECT_EQ(Value(3), "Disabled");
  EXPECT_EQ(view->RowFlag(3), 0);
}

TEST_F(MonitorTest, ArrowsStepBetweenViewsPassingOverEmptyOnes) {
  DataMonitorConfig file;
  // Views count from 0, so these are the last two, "View #11" and "View #12".
  for (int s = 0; s < 10; ++s) {
    file.SetChannel(11, s, 0);
    file.SetChannel(10, s, 0);
  }
  Make(&file);
  // Left from 0 wraps to 11, passes over the empty 11 and 10, and stops at 9. Its first default id
  // is 9 * 10 + 1 = 91.
  view->PrevButton()->click();
  EXPECT_EQ(view->CurrentView(), 9);
  EXPECT_EQ(view->Title()->GetText(), "View #10");
  EXPECT_EQ(Name(0), QString::fromStdString(doc().GetChannelName(91)));
  // Right from 9 passes over 10 and 11 again and wraps to 0.
  view->NextButton()->click();
  EXPECT_EQ(view->CurrentView(), 0);
  view->NextButton()->click();
  EXPECT_EQ(view->CurrentView(), 1);
  EXPECT_TRUE(view->PrevButton()->m_bLeft);
  EXPECT_FALSE(view->NextButton()->m_bLeft);

  // An empty view 0 is still shown: empty rows, nothing refreshed.
  for (int s = 0; s < 10; ++s) view->Config().SetChannel(0, s, 0);
  // The slots were changed directly in the configuration, so ShowView has to build the rows again.
  view->SetCurrentView(0);
  view->ShowView();
  for (int r = 0; r < 10; ++r) {
    EXPECT_EQ(Name(r), "");
    EXPECT_EQ(view->RowFlag(r), 0);
  }
}

TEST_F(MonitorTest, SetupOkHandsTheViewsBackForTheSameViewAndCancelChangesNothing) {
  Make();
  view->NextView(+1);
  view->NextView(+1);
  view->ShowView();
  ASSERT_EQ(view->CurrentView(), 2);
  // Set after the view has opened: the dialog must show this path, so it is looked up when Setup
  // is clicked.
  prefs.SetLastDMConfig(dir.File("setup.dm"));

  // OK: view 3 emptied in the dialog; the rows are rebuilt for view 3.
  QTimer::singleShot(0, view.get(), [this] {
    auto* dlg = qobject_cast<CDlgDataMonitorSetup*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Path(), dir.File("setup.dm"));
    EXPECT_EQ(dlg->ChannelDocument(), &doc());
    // The dialog starts from the view's own channels: default view 2 begins at 2 * 10 + 1 = 21.
    EXPECT_EQ(dlg->ViewList(2)->ItemChannel(0), 21);
    for (int s = 0; s < 10; ++s) dlg->ViewList(2)->SetItemChannel(s, 0);
    dlg->NameEdit(2)->setText(QStringLiteral("Empty"));
    // The answer must be scripted before OnOK, which raises the prompt. Even with No the edits go
    // back to the view, as the checks after the click show.
    prompts.Answer(orv::IDNO, "has changed");
    dlg->OnOK();
  });
  // The click returns only once the modal dialog has closed, so the timer above has to be queued
  // first; it fires inside the dialog's own event loop.
  view->SetupButton()->click();
  // The view stays on 2 although it is now empty; only stepping passes over empty views.
  EXPECT_EQ(view->CurrentView(), 2);
  EXPECT_EQ(view->Title()->GetText(), "Empty");
  EXPECT_TRUE(view->Config().IsViewEmpty(2));
  for (int r = 0; r < 10; ++r) EXPECT_EQ(Name(r), "");

  // Cancel: the view keeps its configuration.
  const DataMonitorConfig before = view->Config();
  QTimer::singleShot(0, view.get(), [] {
    auto* dlg = qobject_cast<CDlgDataMonitorSetup*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    dlg->OnClearAll();
    dlg->reject();
  });
  view->OnSetup();
  EXPECT_EQ(view->Config(), before);
}

TEST_F(MonitorTest, HelpOpensTheDataMonitorTopicWithTheAnchorOfTheControl) {
  Make();
  const std::string file = CPrefs::GetHelpFilePath() + "::/definitions/data_monitor.htm";
  EXPECT_TRUE(view->OnHelpInfo());
  EXPECT_EQ(prompts.HelpRequests().back().topic, file);
  const std::pair<QWidget*, const char*> hits[] = {
      {view->SetupButton(), "#Setup"},     {view->Title(), "#ViewTitle"},   {view->NextButton(), "#ChangeRight"},
      {view->PrevButton(), "#ChangeLeft"}, {view->NameLabel(9), "#Names"}, {view->ValueBox(0), "#Values"},
  };
  for (const auto& [w, anchor] : hits) {
    // geometry() is in the parent's coordinates, the same ones the hit test takes, so the centre
    // of each control lands on that control. One name label and one value box stand for their
    // columns.
    view->OnHelpHitTest(w->geometry().center());
    EXPECT_EQ(prompts.HelpRequests().back().topic, file + anchor);
  }
  view->OnHelpHitTest(QPoint(1, 1));  // the background
  EXPECT_EQ(prompts.HelpRequests().back().topic, file);
}

TEST_F(MonitorTest, HostileFilesImagesAndFramesShowWithoutHarm) {
  // The fixed seed makes the random round repeatable.
  std::mt19937 rng(47);
  // Round 0 fills everything with zeros, round 1 with 0xFF and round 2 with random bytes. In round
  // 1 each channel id reads as -1, an empty slot, and the names have no terminating zero.
  for (int round = 0; round < 3; ++round) {
    // 720 bytes is the full file size, 12 views of 60 bytes, so no default survives the load.
    std::string bytes(720, '\0');
    for (char& b : bytes) b = round == 0 ? '\0' : round == 1 ? '\xFF' : static_cast<char>(rng());
    ASSERT_TRUE(orv::WriteFileAtomic(dir.File("hostile.dm"), bytes));
    prefs.SetLastDMConfig(dir.File("hostile.dm"));
    for (IcfType t : kIcfTypes) {
      auto image = doc().Image(t).span();
      for (auto& b : image) b = round == 0 ? 0 : round == 1 ? 0xFF : static_cast<std::uint8_t>(rng());
    }
    link.SetTime(0);
    for (auto& b : link.frame) b = round == 0 ? 0 : round == 1 ? 0xFF : static_cast<std::uint8_t>(rng());
    // A new view each round, so that round's file is loaded from the start.
    view = std::make_unique<CDataMonitorView>();
    view->resize(220, 243);
    doc().AddView(view.get());
    view->OnInitialUpdate();
    // Selecting each view by index also reaches the empty ones, which stepping would pass over.
    for (int v = 0; v < 12; ++v) {
      view->SetCurrentView(v);
      view->ShowView();
      doc().UpdateAllViews(nullptr, cfgpage::kHintLiveFrame);
      for (int r = 0; r < 10; ++r) EXPECT_LE(Name(r).size(), 64) << round;
    }
    // Stepping must also end when every view is empty, as in rounds 0 and 1. The grab then forces
    // a paint, since this view is never shown; the picture itself is not checked.
    view->NextView(+1);
    view->NextView(-1);
    (void)view->grab();
  }
}

}  // namespace
