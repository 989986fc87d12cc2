// The gauge panel as a window on a folder whose live frame the test fills,
// its two setup dialogs, and the whole program against the simulated ECU:
// "Toggle Gauge Panel" while online, live frames moving the needles, the
// panel closed by going offline.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <random>

#include "app/commandids.h"
#include "comms/comm_controller.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "comms/link_services.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/small_controls.h"
#include "live/core/gaugecore.h"
#include "live/dlgdatamonitorsetup.h"
#include "live/dlggaugepanel.h"
#include "live/gaugeart.h"
#include "live/dlggaugesetup.h"
#include "live/monitorrows.h"
#include "live_fixture.h"
#include "platform/core/text.h"
#include "sync/sim_app.h"

namespace {

// Drives the gauge panel through its window, its dialogs and the link that owns it. The fixture
// tests write channel values into a live frame, call RefreshGaugePanel themselves and read back
// the layers, labels and gauge records. The static layer holds the bare dials and the work layer
// adds the values, so comparing the two tells whether anything was drawn. Modal dialogs block
// their caller, so a test queues its actions with OnModal before it opens one. The last test
// replaces the fixture by the whole program, where frames arrive on their own and the panel lives
// and dies with the connection.
class GaugePanelTest : public livetest::LiveTest {
 protected:
  GaugePanelTest() { folder.doc.Global().SetPresent(IcfType::Boost, true); }
  // The panel may already be gone, destroyed by the link or by a deferred delete; the QPointer is
  // then null and the delete does nothing. This body runs before the members are destroyed, so
  // `comm` is still there while the panel goes.
  ~GaugePanelTest() override { delete panel.data(); }

  CDlgGaugePanel* Open() {
    CDlgGaugePanel::Source source;
    source.prefs = &prefs;
    source.document = [this]() -> CConfigDoc* { return closed ? nullptr : &doc(); };
    // Any link document maps to the test's folder, so a stub can stand for the folder on show when
    // a test closes it.
    source.documentOf = [this](ILinkDocument*) -> CConfigDoc* { return &doc(); };
    panel = new CDlgGaugePanel(&comm, source);
    panel->show();
    // Delivers the first paint, which builds the static layer the tests look at right after Open.
    QCoreApplication::processEvents();
    return panel;
  }
  // Runs `body` on the modal dialog `action` opens.
  template <class Dialog, class Body>
  static void OnModal(Body body, bool& ran) {
    // The timer fires inside the dialog's own event loop, so this must be queued before the call
    // that opens it. The body has to close the dialog, or that call never returns. A failed ASSERT
    // leaves only this lambda, so callers check `ran` afterwards; it is captured by reference and
    // must outlive the dialog.
    QTimer::singleShot(0, [body, &ran] {
      auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      ran = true;
      body(dlg);
    });
  }
  void DoubleClick(QPoint p) { livetest::Mouse(panel, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton); }

  CCommController comm;
  QPointer<CDlgGaugePanel> panel;
  bool closed = false;
};

TEST_F(GaugePanelTest, LiveValuesDrawNeedlesDigitsAndSidePanels) {
  link.SetChannel(2, 3500);
  link.SetChannel(7, 14.7f);
  link.SetChannel(57, 12);
  link.SetChannel(97, 63);
  link.SetChannel(29, 98);
  link.SetChannel(31, 110);
  link.SetChannel(35, 55);
  link.SetChannel(36, 43);
  link.SetChannel(96, 3);
  link.SetChannel(50, 1);
  Open();
  EXPECT_EQ(panel->windowTitle(), "ORVX Gauge Panel");
  EXPECT_EQ(panel->size(), QSize(1024, 697));
  // The first paint made the static layer; the work layer waits for a frame.
  ASSERT_FALSE(panel->StaticLayer().isNull());
  // The layers cover only the band with the dials, 460 of the window's 697 rows.
  EXPECT_EQ(panel->StaticLayer().size(), QSize(1024, 460));
  EXPECT_EQ(panel->WorkLayer(), panel->StaticLayer());
  panel->RefreshGaugePanel();
  EXPECT_NE(panel->WorkLayer(), panel->StaticLayer());
  // The side panels show views 0-3 in the data monitor's look.
  EXPECT_EQ(panel->Title(0)->GetText(), "View #1");
  EXPECT_EQ(panel->Title(3)->GetText(), "View #4");
  EXPECT_TRUE(panel->RowFlag(0, 1));  // channel 2, RPM
  EXPECT_EQ(panel->NameLabel(0, 1)->GetText(), orv::FromAnsi(doc().GetChannelName(2)));
  EXPECT_EQ(panel->ValueBox(0, 1)->DisplayText(), "3500");
  // Rows alternate their background, beginning with the lighter one at row 0.
  EXPECT_EQ(panel->NameLabel(0, 0)->m_crBackground, 0xFF333333u);
  EXPECT_EQ(panel->NameLabel(0, 1)->m_crBackground, 0xFF000000u);
  livetest::SaveScreenshot(panel, "gauge_panel.png");

  // The window shows the band as drawn and the background art around it.
  const QImage shown = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage band = panel->WorkLayer().convertToFormat(QImage::Format_RGB32);
  const QImage art = gaugeart::Image(gaugeart::Art::Background).convertToFormat(QImage::Format_RGB32);
  for (const QPoint p : {QPoint(512, 100), QPoint(3, 3), QPoint(1020, 455)}) EXPECT_EQ(shown.pixel(p), band.pixel(p));
  int outside = 0;
  // Starts just below the 460 rows of the band and samples on a coarse grid. Points under a child
  // control are skipped, as they show the control and not the artwork.
  for (int y = 462; y < panel->height(); y += 9)
    for (int x = 1; x < panel->width(); x += 13)
      if (!panel->childAt(x, y) && x < art.width() && y < art.height()) {
        ++outside;
        ASSERT_EQ(shown.pixel(x, y), art.pixel(x, y)) << x << "," << y;
      }
  // Without this the loop would also pass if each sampled point had been skipped.
  EXPECT_GT(outside, 0);

  // Another frame moves the RPM needle.
  const QImage before = panel->WorkLayer();
  link.SetChannel(2, 6200);
  panel->RefreshGaugePanel();
  EXPECT_NE(panel->WorkLayer(), before);
  EXPECT_EQ(panel->ValueBox(0, 1)->DisplayText(), "6200");
}

TEST_F(GaugePanelTest, AMovedNeedleRepaintsWhereItWasAndIsNotItsSweep) {
  link.SetChannel(2, 3500);
  link.SetChannel(7, 14.7f);
  Open();
  // The first values are drawn and painted before the filter is installed, so that only later
  // changes are recorded.
  panel->RefreshGaugePanel();
  QCoreApplication::processEvents();
  // The window's paints: their pixels, and where they fall.
  struct PaintRegion : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
      // Returning false passes the event on, so the panel still paints as usual.
      return false;
    }
  } paints;
  panel->installEventFilter(&paints);
  const auto area = [](const QRegion& r) {
    long long a = 0;
    // The rectangles of a QRegion do not overlap, so their areas can simply be added.
    for (const QRect& rect : r) a += static_cast<long long>(rect.width()) * rect.height();
    return a;
  };
  int rpmGauge = -1;
  for (int g = 0; g < gauge::kGaugeCount; ++g)
    if (panel->Gauge(g).channelId == 2) rpmGauge = g;
  ASSERT_GE(rpmGauge, 0);
  // The bounds for one text must also hold the needle at 900, since every step below is checked
  // against this same rectangle.
  const QRect sweep = gaugeart::ValueBounds(gauge::PanelLayout(rpmGauge), "3600");
  float previous = 3500;
  // From 3500 the steps are a small move, no move and a long one back. The repeated 3600 must
  // cause no paint at all.
  for (const float rpm : {3600.0f, 3600.0f, 900.0f}) {
    paints.painted = QRegion();
    link.SetChannel(2, rpm);
    panel->RefreshGaugePanel();
    // Repaints are queued, so the event loop has to run before the region is read.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    if (rpm == previous) {
      EXPECT_TRUE(paints.painted.isEmpty()) << rpm;
    } else {
      // Only the RPM gauge changed: the needle at both angles and the
      // digits, far less than the square of its sweep.
      EXPECT_TRUE(sweep.contains(paints.painted.boundingRect())) << rpm;
      EXPECT_GT(area(paints.painted), 0) << rpm;
      // A third of the rectangle is the limit: two needle positions and the digits fit under it, a
      // repaint of the whole sweep does not.
      EXPECT_LT(area(paints.painted), static_cast<long long>(sweep.width()) * sweep.height() / 3) << rpm;
    }
    previous = rpm;
    // Drawn from nothing, the band is the same.
    const QImage kept = panel->WorkLayer().copy();
    panel->DropLayers();
    panel->repaint();
    panel->RefreshGaugePanel();
    EXPECT_EQ(panel->WorkLayer(), kept) << rpm;
    // Lets the paints caused by the rebuild arrive now; they would otherwise count towards the
    // next step.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
}

TEST_F(GaugePanelTest, PagingSkipsEmptyViewsAndStopsAtViewZero) {
  Open();
  DataMonitorConfig& views = panel->Views();
  // After clearing, view 0 is the only one with a channel, so a step either way has nowhere to go
  // and ends at 0 again.
  views.ClearChannels();
  views.SetChannel(0, 0, 2);
  panel->StepView(0, -1);
  EXPECT_EQ(panel->CurrentView(0), 0);
  panel->StepView(0, +1);
  EXPECT_EQ(panel->CurrentView(0), 0);
  views.SetChannel(7, 4, 29);
  // Stepping back from view 0 wraps to the end and passes the empty views down to 7. Stepping on
  // from 7 finds nothing further and returns to 0.
  panel->PrevButton(0)->click();
  EXPECT_EQ(panel->CurrentView(0), 7);
  EXPECT_EQ(panel->Title(0)->GetText(), "View #8");
  EXPECT_TRUE(panel->RowFlag(0, 4));
  EXPECT_FALSE(panel->RowFlag(0, 0));
  panel->NextButton(0)->click();
  EXPECT_EQ(panel->CurrentView(0), 0);
  // Views 7 and 11 are now both filled, and going back from 0 takes 11, the first one met from the
  // end.
  views.SetChannel(11, 0, 2);
  panel->StepView(0, -1);
  EXPECT_EQ(panel->CurrentView(0), 11);
}

TEST_F(GaugePanelTest, UnavailableChannelsSayDisabledAndAClosingFolderIsLetGo) {
  Open();
  panel->Views().SetChannel(1, 0, 269);  // an output the folder does not have
  // The view was changed behind the panel's back, so it is shown again to take up the new channel.
  panel->ShowView(1);
  EXPECT_FALSE(panel->RowFlag(1, 0));
  EXPECT_EQ(panel->ValueBox(1, 0)->DisplayText(), monitorrows::kDisabledText);
  // Does nothing as a document: it only serves as the one that is closing, and the panel's source
  // turns it into the folder on show.
  struct Closing : ILinkDocument {
    std::span<std::uint8_t> GetLinkImage(std::uint32_t) override { return {}; }
    void SetLinkModified() override {}
    void UpdateLinkViews(std::intptr_t) override {}
  } closing;
  panel->DropSource(&closing);
  EXPECT_EQ(panel->Document(), nullptr);
  EXPECT_EQ(panel->NameLabel(0, 0)->GetText(), "");
  panel->RefreshGaugePanel();  // nothing to read: the dials stay bare
  EXPECT_EQ(panel->WorkLayer(), panel->StaticLayer());
}

TEST_F(GaugePanelTest, ClosingStoresTheGaugesAndTellsTheLink) {
  bool made = false;
  // The link creates the panel through this factory when it is asked to open one, and keeps the
  // pointer that GaugePanel returns.
  comm.Live().SetGaugePanelFactory([&](CCommController& owner) -> ILiveGaugePanel* {
    made = true;
    CDlgGaugePanel::Source source;
    source.prefs = &prefs;
    source.document = [this]() -> CConfigDoc* { return &doc(); };
    panel = new CDlgGaugePanel(&owner, source);
    return panel;
  });
  comm.Live().OpenGaugePanel();
  ASSERT_TRUE(made);
  ASSERT_EQ(comm.Live().GaugePanel(), panel.data());
  // The records are changed in memory only; nothing is stored until the window goes.
  panel->Gauge(0).min = 0.126f;
  panel->Gauge(7).channelId = 269;
  comm.ToggleOnline();
  comm.ToggleOnline();  // offline: the link destroys the window
  EXPECT_EQ(comm.Live().GaugePanel(), nullptr);
  EXPECT_TRUE(panel.isNull());
  EXPECT_EQ(prefs.GetIniString("Big Gauge 1", "Min", ""), "0.13");
  EXPECT_EQ(prefs.GetIniString("Small Gauge 4", "ChannelID", ""), "269");
  // The line feed inside a name is stored as "|", which keeps the entry on one line.
  EXPECT_EQ(prefs.GetIniString("Big Gauge 4", "DisplayName", ""), "RPM|x1000");

  // Opened again it reads them back; the close box stores them too.
  comm.Live().OpenGaugePanel();
  ASSERT_FALSE(panel.isNull());
  EXPECT_FLOAT_EQ(panel->Gauge(0).min, 0.13f);
  EXPECT_EQ(panel->Gauge(7).channelId, 269);
  panel->Gauge(1).max = 33.333f;
  panel->show();
  panel->close();
  // Closing takes the panel from the link at once, while the window object itself still waits for
  // its deferred delete. The posted events are sent by hand below, because the test has no running
  // event loop that would do it.
  EXPECT_EQ(comm.Live().GaugePanel(), nullptr);
  EXPECT_EQ(prefs.GetIniString("Big Gauge 2", "Max", ""), "33.33");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(panel.isNull());
}

TEST_F(GaugePanelTest, HostileGaugesAndStatusesDrawWithoutFault) {
  // Limits that cannot be drawn, a factor of 0, formats that are no
  // formats and ids beyond the channels, straight from the preferences.
  prefs.SetIniString("Big Gauge 1", "Min", "5");
  prefs.SetIniString("Big Gauge 1", "Max", "5");
  prefs.SetIniString("Big Gauge 1", "Factor", "0");
  prefs.SetIniString("Big Gauge 2", "Format", "%n%n%n");
  // A channel id of -7 is out of range, so the third big gauge must come up with its default,
  // channel 97.
  prefs.SetIniString("Big Gauge 3", "ChannelID", "-7");
  prefs.SetIniString("Small Gauge 1", "Min", "nan");
  // -1e39 is beyond the range of a float.
  prefs.SetIniString("Small Gauge 1", "Max", "-1e39");
  prefs.SetIniString("Small Gauge 2", "DisplayName", std::string(300, 'W'));
  // The fixed seed gives the same bit patterns in each run, so a failure can be repeated. Taken as
  // floats, such bits can be NaN, infinite or huge, and the status codes are just as arbitrary.
  std::mt19937 rng(7);
  for (int id = 2; id <= 269; ++id)
    link.SetChannel(id, std::bit_cast<float>(static_cast<std::uint32_t>(rng())), static_cast<std::int32_t>(rng()));
  Open();
  EXPECT_EQ(panel->Gauge(2).channelId, 97);
  for (int i = 0; i < 20; ++i) panel->RefreshGaugePanel();
  link.SetChannel(96, 1e30f);
  link.SetChannel(2, -INFINITY, 50);
  panel->RefreshGaugePanel();
  EXPECT_FALSE(panel->WorkLayer().isNull());
}

TEST_F(GaugePanelTest, DoubleClickOpensTheSetupAndOnlyOkWrites) {
  Open();
  panel->RefreshGaugePanel();
  // A copy of the record, so it still holds the old values if the dialog wrongly writes to the
  // gauge.
  const GaugeConfig before = panel->Gauge(3);
  bool ran = false;
  // Cancel after edits: the gauge stays, the layers stay.
  OnModal<CDlgGaugeSetup>(
      [&](CDlgGaugeSetup* dlg) {
        EXPECT_TRUE(dlg->IsBig());
        EXPECT_EQ(dlg->windowTitle(), "Big Gauge Setup");
        EXPECT_TRUE(panel->IsSetupOpen());
        EXPECT_EQ(dlg->ChannelList()->currentData().toInt(), 2);
        EXPECT_EQ(dlg->Line1()->text(), "RPM");
        EXPECT_EQ(dlg->Line2()->text(), "x1000");
        // Item 3 of the factor list is 1000, the factor behind the "x1000" in the name.
        EXPECT_EQ(dlg->FactorList()->currentIndex(), 3);
        EXPECT_EQ(dlg->MinimumButton()->text(), "Minimum:0");
        dlg->Line1()->setText("REVS");
        dlg->CancelButton()->click();
      },
      ran);
  DoubleClick(QPoint(800, 150));  // big 4
  ASSERT_TRUE(ran);
  EXPECT_FALSE(panel->IsSetupOpen());
  EXPECT_EQ(gauge::Name(panel->Gauge(3)), gauge::Name(before));
  EXPECT_FALSE(panel->StaticLayer().isNull());

  // A channel choice resets everything; the minimum through the prompt;
  // OK writes and the static layer is drawn again.
  ran = false;
  const QImage oldStatic = panel->StaticLayer();
  std::vector<std::string> asked;
  OnModal<CDlgGaugeSetup>(
      [&](CDlgGaugeSetup* dlg) {
        EXPECT_FALSE(dlg->IsBig());
        EXPECT_EQ(dlg->windowTitle(), "Small Gauge Setup");
        // Replaces the input box, which would open a second modal dialog and wait. The text shown
        // first is recorded, so the list below also proves which limits each prompt started from.
        dlg->SetValuePrompt([&](const std::string& caption, const std::string& prompt, const std::string& initial) {
          asked.push_back(caption + "|" + prompt + "|" + initial);
          return std::optional<std::string>(caption == CDlgGaugeSetup::kMinimumCaption ? "50" : "40");
        });
        const int item = dlg->ChannelList()->findData(57);
        ASSERT_GE(item, 0);
        dlg->ChannelList()->setCurrentIndex(item);
        // Setting the index from code does not emit `activated`, so the handler is called directly
        // here, and the signal is emitted by hand for the factor list.
        dlg->OnChannelSelected(item);
        EXPECT_EQ(dlg->Line1()->text(), orv::FromAnsi(doc().GetChannelName(57)));
        EXPECT_EQ(dlg->Working().max, 10);
        // The factor becomes 10 before the limits are entered, because the repair uses it: the
        // maximum goes from 10 to 40, then a minimum of 50 passes it and pushes it to 50 + 10 =
        // 60.
        dlg->FactorList()->setCurrentIndex(1);
        emit dlg->FactorList()->activated(1);
        dlg->MaximumButton()->click();  // 40
        dlg->MinimumButton()->click();  // 50: the maximum follows to 60
        EXPECT_EQ(dlg->Working().max, 60);
        EXPECT_EQ(dlg->MaximumButton()->text(), "Maximum:60");
        dlg->Line2()->setText("PSI");
        dlg->OkButton()->click();
      },
      ran);
  DoubleClick(QPoint(250, 420));  // small 1
  ASSERT_TRUE(ran);
  EXPECT_EQ(asked, (std::vector<std::string>{"Define Gauge Maximum|Please enter a new value|10",
                                             "Define Gauge Minimum|Please enter a new value|0"}));
  // Index 4 is the first small gauge, as the big ones take 0 to 3.
  const GaugeConfig& g = panel->Gauge(4);
  EXPECT_EQ(g.channelId, 57);
  EXPECT_EQ(g.min, 50);
  EXPECT_EQ(g.max, 60);
  EXPECT_EQ(g.factor, 10);
  EXPECT_EQ(gauge::Name(g), doc().GetChannelName(57) + "\nPSI");
  ASSERT_FALSE(panel->StaticLayer().isNull());
  // The scale and the name belong to the static layer, so it has to be redrawn after OK and not
  // only the values.
  EXPECT_NE(panel->StaticLayer(), oldStatic);

  // A miss opens nothing.
  DoubleClick(QPoint(5, 5));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(GaugePanelTest, EdEditsTheViewsOnACopy) {
  Open();
  bool ran = false;
  OnModal<CDlgDataMonitorSetup>(
      [&](CDlgDataMonitorSetup* dlg) {
        EXPECT_TRUE(panel->IsSetupOpen());
        EXPECT_EQ(dlg->ChannelDocument(), &doc());
        // The name is changed in the dialog's own configuration. Rejecting drops that copy, so
        // view 2 of the panel keeps its title.
        dlg->Config().SetName(2, "Boost");
        dlg->FillLists();
        dlg->reject();
      },
      ran);
  panel->SetupButton(2)->click();
  ASSERT_TRUE(ran);
  EXPECT_EQ(panel->Views().Name(2), "View #3");
}

TEST_F(GaugePanelTest, SetupScreenshots) {
  GaugeConfig big = gauge::MakeDefault(3);
  GaugeConfig small = gauge::MakeDefault(5);
  for (bool isBig : {true, false}) {
    bool ran = false;
    OnModal<CDlgGaugeSetup>(
        [&](CDlgGaugeSetup* dlg) {
          // Gives the dialog a chance to lay itself out and paint before its preview is checked
          // and the picture is taken.
          QCoreApplication::processEvents();
          EXPECT_FALSE(dlg->Preview().isNull());
          livetest::SaveScreenshot(dlg, isBig ? "gauge_setup_big.png" : "gauge_setup_small.png");
          dlg->reject();
        },
        ran);
    if (isBig) {
      CDlgBigGaugeSetup dlg(&doc());
      // EditGauge blocks until the queued body rejects the dialog, and then reports the cancel.
      EXPECT_EQ(dlg.EditGauge(big), orv::IDCANCEL);
    } else {
      CDlgSmallGaugeSetup dlg(&doc());
      EXPECT_EQ(dlg.EditGauge(small), orv::IDCANCEL);
    }
    EXPECT_TRUE(ran);
  }
  EXPECT_EQ(gauge::Name(big), "RPM\nx1000");
}

// ---- the whole program against the simulator ----

using synctest::SimRun;
using orvtest::WaitFor;

TEST(GaugePanelWithSim, ToggleOpensOnlineFramesMoveNeedlesOfflineCloses) {
  SimRun run;
  ASSERT_TRUE(run.Start(livetest::SimRunPrefs()));
  CMainFrame* frame = run.Frame();
  ASSERT_TRUE(frame->LinkOpen());
  CConfigDoc* doc = run.NewFolder({IcfType::Boost, IcfType::Transmission});
  ASSERT_NE(doc, nullptr);
  CCommController& link = frame->Link();
  frame->OnToggleOnline();
  ASSERT_TRUE(frame->IsEcuOnline());

  ASSERT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_GAUGE_PANEL));
  auto* panel = dynamic_cast<CDlgGaugePanel*>(link.Live().GaugePanel());
  ASSERT_NE(panel, nullptr);
  QPointer<CDlgGaugePanel> guard(panel);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->Document(), doc);
  QImage first;
  // The first picture is taken once three frames are in. The wait then ends when the work layer
  // differs from it and forty frames have arrived, or fails after 20 seconds.
  ASSERT_TRUE(WaitFor(
      [&] {
        if (panel->StaticLayer().isNull() || link.Live().GetLiveFrameCount() < 3) return false;
        if (first.isNull()) first = panel->WorkLayer().copy();
        return panel->WorkLayer() != first && link.Live().GetLiveFrameCount() >= 40;
      },
      20000));
  // The simulated engine speed varies, so only a plausible span is checked and not a number.
  const double rpm = panel->ValueBox(0, 1)->DisplayText().toDouble();
  EXPECT_GT(rpm, 700.0);
  EXPECT_LT(rpm, 6500.0);
  livetest::SaveScreenshot(panel, "gauge_panel_online.png");

  // Again: the same panel comes to the front.
  ASSERT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_GAUGE_PANEL));
  // The command does not close an open panel, in spite of its name; the pointer stays the same.
  EXPECT_EQ(link.Live().GaugePanel(), panel);

  frame->OnToggleOnline();
  EXPECT_FALSE(link.IsOnline());
  EXPECT_EQ(link.Live().GaugePanel(), nullptr);
  EXPECT_TRUE(guard.isNull());
  // Going offline can leave a reply outstanding. It has to be settled before the link is taken
  // online again below.
  EXPECT_TRUE(WaitFor([&] { return !link.IsReplyAwaited(); }));
  EXPECT_EQ(run.prefs.GetIniString("Big Gauge 4", "ChannelID", ""), "2");

  // Quitting with the panel open stores the gauges as well.
  frame->OnToggleOnline();
  ASSERT_TRUE(frame->ExecuteCommand(orvcmd::ID_TOGGLE_GAUGE_PANEL));
  panel = dynamic_cast<CDlgGaugePanel*>(link.Live().GaugePanel());
  ASSERT_NE(panel, nullptr);
  panel->Gauge(6).max = 77.777f;
  doc->SetModifiedFlag(false);
  // Destroys the whole program with the panel still open. The preferences belong to `run` and can
  // still be read afterwards; gauge index 6 is stored as "Small Gauge 3", with 77.777 rounded to
  // 77.78.
  run.app.reset();
  EXPECT_EQ(run.prefs.GetIniString("Small Gauge 3", "Max", ""), "77.78");
}

}  // namespace
