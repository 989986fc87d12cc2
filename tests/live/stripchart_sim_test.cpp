// The strip chart in the running program against the simulated ECU:
// "Toggle Strip Chart" online makes, shows and registers it; it scrolls one
// sample per live frame while shown; the folder closing stops it without a
// fault and the command binds the next folder. Also the ".graph" record
// shared with the data-log viewer through the file the application installs.
#include <fstream>
#include <iterator>

#include "app/commandids.h"
#include "live/core/stripchartdoc.h"
#include "live/stripchartframe.h"
#include "live/stripchartview.h"
#include "live/stripchartvalues.h"
#include "live/dlgdatalogsetup.h"
#include "live/logchannellists.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/gdip_buttons.h"
#include <QTimer>
#include "platform/core/text.h"
#include "live_fixture.h"
#include "logs/datalogdoc.h"
#include "platform/chart/chartwnd.h"
#include "sync/sim_app.h"

namespace {

using namespace synctest;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Samples in the chart's buffer of subset 0 (the chart starts empty).
int Samples(const CStripChartView* view) {
  int n = 0;
  for (int i = 0; i < 1000; ++i)
    if (view->Chart()->GetCell(orv::chart::prop::kYData, 0, i).number != CStripChartView::kNoValue) ++n;
  return n;
}

// The program online with a new folder and the strip chart made by "Toggle
// Strip Chart" (one document, one frame).
struct OnlineStrip {
  CMainFrame* main = nullptr;
  CConfigDoc* folder = nullptr;
  CStripChartDoc* doc = nullptr;
  CStripChartFrame* frame = nullptr;
};

void OpenOnline(SimRun& run, OnlineStrip& out) {
  ASSERT_TRUE(run.Start(livetest::SimRunPrefs()));
  out.main = run.Frame();
  out.folder = run.NewFolder();
  ASSERT_NE(out.folder, nullptr);
  out.main->OnToggleOnline();
  ASSERT_TRUE(out.main->IsEcuOnline());
  ASSERT_TRUE(out.main->ExecuteCommand(orvcmd::ID_TOGGLE_STRIP_CHART));
  out.doc = dynamic_cast<CStripChartDoc*>(run.app->StripChartTemplate()->GetFirstDocument());
  ASSERT_NE(out.doc, nullptr);
  auto frames = run.app->StripChartTemplate()->GetFrames(out.doc);
  ASSERT_EQ(frames.size(), 1u);
  out.frame = dynamic_cast<CStripChartFrame*>(frames[0]);
  ASSERT_NE(out.frame, nullptr);
}

TEST(StripChartWithSim, ScrollsOneSamplePerLiveFrameAndOutlivesItsFolder) {
  SimRun run;
  ASSERT_TRUE(run.Start(livetest::SimRunPrefs()));
  CMainFrame* main = run.Frame();
  CConfigDoc* folder = run.NewFolder();
  ASSERT_NE(folder, nullptr);
  main->OnToggleOnline();
  ASSERT_TRUE(main->IsEcuOnline());

  ASSERT_TRUE(main->ExecuteCommand(orvcmd::ID_TOGGLE_STRIP_CHART));
  auto* doc = dynamic_cast<CStripChartDoc*>(run.app->StripChartTemplate()->GetFirstDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Source(), folder);
  auto frames = run.app->StripChartTemplate()->GetFrames(doc);
  ASSERT_EQ(frames.size(), 1u);
  auto* frame = dynamic_cast<CStripChartFrame*>(frames[0]);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->isWindow());
  EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(main->Link().Live().StripChartFrame(), frame);
  CStripChartView* view = frame->ChartView();

  // One sample per live frame from the moment it was shown.
  const int first = main->Link().Live().GetLiveFrameCount();
  ASSERT_TRUE(WaitFor([&] { return main->Link().Live().GetLiveFrameCount() >= first + 30; }, 20000));
  EXPECT_EQ(Samples(view), main->Link().Live().GetLiveFrameCount() - first);
  EXPECT_NE(view->FirstSampleTime(), 0u);
  const double rpm = view->Chart()->GetCell(orv::chart::prop::kYData, 0, 999).number;
  EXPECT_GT(rpm, 700.0);
  EXPECT_LT(rpm, 6500.0);

  // Closed: hidden, no samples; the command shows it again, maximised.
  frame->close();
  const int hiddenAt = main->Link().Live().GetLiveFrameCount();
  const int before = Samples(view);
  ASSERT_TRUE(WaitFor([&] { return main->Link().Live().GetLiveFrameCount() >= hiddenAt + 10; }, 20000));
  EXPECT_EQ(Samples(view), before);
  ASSERT_TRUE(main->ExecuteCommand(orvcmd::ID_TOGGLE_STRIP_CHART));
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
  const int shownAt = main->Link().Live().GetLiveFrameCount();
  ASSERT_TRUE(WaitFor([&] { return main->Link().Live().GetLiveFrameCount() >= shownAt + 5; }, 20000));
  EXPECT_EQ(Samples(view), before + main->Link().Live().GetLiveFrameCount() - shownAt);

  // The folder closes while online: the chart lets go of it and keeps its window.
  folder->SetModifiedFlag(false);
  folder->OnCloseDocument();
  EXPECT_EQ(doc->Source(), nullptr);
  EXPECT_TRUE(WaitFor([&] { return !main->Link().IsReplyAwaited(); }));
  const int afterClose = Samples(view);
  frame->RefreshIfVisible();  // a late frame reads nothing
  EXPECT_EQ(Samples(view), afterClose);
  EXPECT_EQ(main->Link().Live().StripChartFrame(), frame);

  // The next folder online: the command binds it again.
  CConfigDoc* next = run.NewFolder();
  ASSERT_NE(next, nullptr);
  main->OnToggleOnline();
  ASSERT_TRUE(main->IsEcuOnline());
  frame->close();
  ASSERT_TRUE(main->ExecuteCommand(orvcmd::ID_TOGGLE_STRIP_CHART));
  EXPECT_EQ(doc->Source(), next);
  EXPECT_EQ(run.app->StripChartTemplate()->GetDocuments().size(), 1u);
  const int again = main->Link().Live().GetLiveFrameCount();
  ASSERT_TRUE(WaitFor([&] { return main->Link().Live().GetLiveFrameCount() >= again + 5 && Samples(view) >= 5; }, 20000));

  main->OnToggleOnline();
  EXPECT_TRUE(WaitFor([&] { return !main->Link().IsReplyAwaited(); }));
  next->SetModifiedFlag(false);

  // Every document closed (as before a firmware upgrade): the chart saves its
  // settings and goes, and the link forgets it. A strip chart made again in
  // the same run keeps the axes from its file: the defaults come only once.
  doc->Settings().AxisOf(2)->max = 9000;
  run.app->CloseAllDocuments(false);
  CConfigDoc* third = run.NewFolder();
  ASSERT_NE(third, nullptr);
  // Until the window is deleted a late live frame, a closing folder or the
  // command reach nothing of the document that went.
  frame->RefreshIfVisible();
  frame->DropSource(main->EcuLink().LinkDocument(third));
  frame->ActivateFrame(FrameShow::Maximized);
  EXPECT_FALSE(frame->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->Link().Live().StripChartFrame(), nullptr);
  CDocFrame* made = main->Hooks().createStripChart(third);
  ASSERT_NE(made, nullptr);
  auto* remade = dynamic_cast<CStripChartDoc*>(run.app->StripChartTemplate()->GetFirstDocument());
  ASSERT_NE(remade, nullptr);
  EXPECT_EQ(remade->Source(), third);
  EXPECT_EQ(remade->Settings().AxisOf(2)->max, 9000.0f);
  third->SetModifiedFlag(false);
}

TEST(StripChartWithSim, PanelsShowLiveValuesAndEdRebuildsPanelsAndChart) {
  SimRun run;
  OnlineStrip online;
  ASSERT_NO_FATAL_FAILURE(OpenOnline(run, online));
  CMainFrame* main = online.main;
  CConfigDoc* folder = online.folder;
  CStripChartDoc* doc = online.doc;
  CStripChartFrame* frame = online.frame;
  CStripChartValues* values = frame->ValuesView();
  CStripChartView* view = frame->ChartView();

  // The panels show the live values of the traces beside them.
  const int first = main->Link().Live().GetLiveFrameCount();
  ASSERT_TRUE(WaitFor([&] { return main->Link().Live().GetLiveFrameCount() >= first + 10; }, 20000));
  EXPECT_EQ(values->Panel(0)->NameLabel()->GetText(), "RPM");
  const std::string rpm = doc->FormatChannelValue(2);
  EXPECT_FALSE(rpm.empty());
  EXPECT_EQ(values->Panel(0)->ValueBox()->DisplayText(), orv::FromAnsi(rpm));
  EXPECT_EQ(values->Panel(1)->ValueBox()->DisplayText(), orv::FromAnsi(doc->FormatChannelValue(29)));
  EXPECT_GE(Samples(view), 10);

  // "Ed": Graph Setup on the running chart; OK rebuilds panels and chart.
  bool ran = false;
  run.prompts.Answer(orv::IDNO, "The config has changed");
  QTimer::singleShot(0, values, [&] {
    auto* dlg = qobject_cast<CDlgDataLogSetup*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    ran = true;
    EXPECT_EQ(dlg->GetMode(), CDlgDataLogSetup::kStripChartMode);
    EXPECT_EQ(dlg->GetChannelName(23), "Ignition Timing");
    dlg->DLViewList(0)->SetItemChannel(0, 23);
    dlg->SetDirty();
    dlg->OnOK();
  });
  values->EditButton()->click();
  ASSERT_TRUE(ran);
  EXPECT_EQ(doc->SlotChannel(0), 23);
  EXPECT_EQ(values->Panel(0)->NameLabel()->GetText(), "Ignition Timing");
  EXPECT_EQ(view->Chart()->GetText(orv::chart::prop::kSubsetLabels, 0), "Ignition Timing");
  EXPECT_LT(Samples(view), 3);
  const int again = main->Link().Live().GetLiveFrameCount();
  ASSERT_TRUE(WaitFor([&] { return main->Link().Live().GetLiveFrameCount() >= again + 5; }, 20000));
  EXPECT_GE(Samples(view), 4);
  EXPECT_EQ(values->Panel(0)->ValueBox()->DisplayText(), orv::FromAnsi(doc->FormatChannelValue(23)));

  main->OnToggleOnline();
  EXPECT_TRUE(WaitFor([&] { return !main->Link().IsReplyAwaited(); }));
  folder->SetModifiedFlag(false);
}

TEST(StripChartWithSim, GraphSavedByTheStripChartOpensInTheDataLogViewerAndBackByteEqual) {
  SimRun run;
  ASSERT_TRUE(run.Start("[General]\r\nRememberOpening=1\r\n"));
  CStripChartDoc strip{&run.prefs};
  strip.SetAutoDelete(false);
  strip.Settings().views[1].name = "Gears";
  strip.Settings().views[1].entries[3] = {96, true, false, 3, 2};
  strip.Settings().axes[56] = {false, 10.0f, 300.0f};
  strip.Settings().math[2] = {"Boost PSI", "[57]*0.145"};
  const std::string stripPath = run.prefs.GetLastStripChartConfig();
  ASSERT_TRUE(strip.SaveConfig());

  run.prefs.SetLastDataLogConfig(stripPath);
  CDataLogDoc log{&run.prefs};  // reads the file "LastDataLogConfig" names
  log.SetAutoDelete(false);
  EXPECT_EQ(log.Settings(), strip.Settings());
  const std::string logPath = CPrefs::GetDataLogConfigsPath() + "/viewer.graph";
  run.prefs.SetLastDataLogConfig(logPath);
  ASSERT_TRUE(log.SaveViewSettings());
  EXPECT_EQ(ReadAll(logPath).size(), 8166u);
  EXPECT_EQ(ReadAll(logPath), ReadAll(stripPath));
}

}  // namespace
