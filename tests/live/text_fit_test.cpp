// Text that fits on the live displays: the data monitor, the gauge panel and
// the strip chart at their own sizes show every view's title, names, values
// and buttons whole at the fonts the program runs with.

#include <QCoreApplication>
#include <QPointer>

#include "comms/comm_controller.h"
#include "live/core/stripchartdoc.h"
#include "live/datamonitorview.h"
#include "live/dlggaugepanel.h"
#include "live/stripchartframe.h"
#include "live/stripchartvalues.h"
#include "live_fixture.h"
#include "support/text_fit.h"

namespace {

class LiveTextFit : public livetest::LiveTest {
 protected:
  LiveTextFit() {
    prompts.AnswerAnyWith(orv::IDOK);
    for (IcfType t : {IcfType::Boost, IcfType::WaterMethanol, IcfType::Nitrous, IcfType::Transmission,
                      IcfType::DriveByWire, IcfType::Traction, IcfType::InputsOutputs})
      folder.doc.Global().SetPresent(t, true);
  }
  std::vector<std::string> cut;
};

TEST_F(LiveTextFit, DataMonitorShowsEveryViewWhole) {
  CDataMonitorView view;
  view.resize(CDataMonitorView::kFormWidth, CDataMonitorView::kFormHeight);
  view.show();
  doc().AddView(&view);
  view.OnInitialUpdate();
  for (int v = 0; v < DataMonitorConfig::kViewCount; ++v) {
    view.SetCurrentView(v);
    view.ShowView();
    QCoreApplication::processEvents();
    orvtest::FindCutText(&view, "data monitor view " + std::to_string(v), cut);
    orvtest::MaybeShot(&view, "datamonitor " + std::to_string(v));
  }
  EXPECT_TRUE(cut.empty()) << cut.size() << " cut:\n" << orvtest::Lines(cut);
  doc().RemoveView(&view);
}

TEST_F(LiveTextFit, GaugePanelShowsEverySidePanelViewWhole) {
  CCommController comm;
  CDlgGaugePanel::Source source;
  source.prefs = &prefs;
  source.document = [this]() -> CConfigDoc* { return &doc(); };
  source.documentOf = [this](ILinkDocument*) -> CConfigDoc* { return &doc(); };
  QPointer<CDlgGaugePanel> panel = new CDlgGaugePanel(&comm, source);
  panel->show();
  QCoreApplication::processEvents();
  for (int step = 0; step < DataMonitorConfig::kViewCount; ++step) {
    (void)panel->grab();
    orvtest::MaybeShot(panel, "gaugepanel " + std::to_string(step));
    for (int k = 0; k < CDlgGaugePanel::kPanelCount; ++k)
      orvtest::FindCutText(panel, "gauge panel, side panel " + std::to_string(k) + " view " +
                                      std::to_string(panel->CurrentView(k)), cut);
    for (int k = 0; k < CDlgGaugePanel::kPanelCount; ++k) panel->StepView(k, 1);
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(cut.empty()) << cut.size() << " cut:\n" << orvtest::Lines(cut);
  delete panel.data();
}

TEST_F(LiveTextFit, StripChartShowsItsTextsWhole) {
  prefs.SetLastStripChartConfig(dir.File("strip.graph"));
  CStripChartDoc chartDoc{&prefs};
  chartDoc.SetAutoDelete(false);
  chartDoc.AttachDataSource(&folder.doc);
  LiveFolderSource source;
  source.document = [this]() -> CConfigDoc* { return &doc(); };
  auto* frame = new CStripChartFrame(source);
  CCreateContext context;
  context.m_pCurrentDoc = &chartDoc;
  ASSERT_TRUE(frame->LoadFrame(context));
  frame->InitialUpdateFrame(&chartDoc, true);
  // The frame is always shown maximised: the size it takes on a 1280 x 1024 screen.
  frame->resize(1280, 1000);
  QCoreApplication::processEvents();
  (void)frame->grab();
  orvtest::MaybeShot(frame, "stripchart");
  // The value panels and the chart with its scales and titles.
  orvtest::FindCutText(frame, "strip chart", cut);
  EXPECT_TRUE(cut.empty()) << cut.size() << " cut:\n" << orvtest::Lines(cut);
  delete frame;
}

}  // namespace
