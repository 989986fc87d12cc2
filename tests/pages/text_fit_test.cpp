// Text that fits: every page of the factory, every navigation pane and every
// view of the pin map, at their own sizes on a new default folder, show each
// label, button, list cell, heading, grid cell and axis title whole at the
// fonts the program runs with.

#include <QCoreApplication>
#include <memory>

#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navview.h"
#include "pages/base/cfgblank.h"
#include "pages/system_io/dlgpinmap.h"
#include "support/text_fit.h"
#include "system_io_fixture.h"

namespace text_fit_test_unit {

namespace {

// Opens the pages, navigation panes and pin map views one after another and gathers the texts that
// do not fit. Each test shows an item, lets Qt process its events so that the layout is settled,
// and has FindCutText add its findings to one list. That list is checked only after the loop, so a
// single run reports the cut texts of all items instead of stopping at the first.
constexpr IcfType kEveryIcf[] = {IcfType::Fuel,          IcfType::Spark,   IcfType::Idle,   IcfType::InputsOutputs,
                                 IcfType::Boost,         IcfType::WaterMethanol, IcfType::Nitrous, IcfType::System,
                                 IcfType::Transmission,  IcfType::Sensor,  IcfType::DriveByWire, IcfType::Traction};

class TextFit : public pagetest::IoPageTest {
 protected:
  TextFit() {
    // A prompt raised while a page opens is answered with OK, so the loop over the pages can go
    // on.
    prompts.AnswerAnyWith(orv::IDOK);
    for (IcfType t : kEveryIcf) doc.Global().SetPresent(t, true);
  }
};

// The least a navigation view needs as its host: no page is on show, requests for one are ignored
// and the link is never busy.
struct NavHost : CNavHost {
  int GetShownPageId() const override { return nav::kNoPage; }
  void ShowPage(int, int) override {}
  bool IsLinkBusy() const override { return false; }
};

TEST_F(TextFit, EveryPageShowsItsTextWhole) {
  ShowView();
  std::vector<std::string> cut;
  int pages = 0;
  // Ids without a page entry, and entries for which no page opens, are skipped. The count of pages
  // afterwards keeps the test from passing when hardly anything was opened.
  for (int id = 1000; id < 5000; ++id) {
    const ConfigPageEntry* entry = CConfigView::FindPageEntry(id);
    if (!entry) continue;
    CConfigDlg* page = Open(id);
    if (!page) continue;
    ++pages;
    QCoreApplication::processEvents();
    (void)view.grab();  // every control laid out and painted once
    orvtest::FindCutText(page, std::to_string(id) + " " + entry->TitleOf(id), cut);
    orvtest::MaybeShot(page, "page " + std::to_string(id));
  }
  EXPECT_GT(pages, 100);
  EXPECT_TRUE(cut.empty()) << cut.size() << " cut:\n" << orvtest::Lines(cut);
}

TEST_F(TextFit, EveryNavigationPaneShowsItsTitleAndButtonsWhole) {
  // Declared before the view that keeps its address, so it is destroyed after it.
  NavHost host;
  CNavView nav;
  nav.SetHost(&host);
  doc.AddView(&nav);
  nav.resize(240, 900);
  nav.show();
  std::vector<std::string> cut;
  for (int id : {nav::IDD_NAV_FUEL, nav::IDD_NAV_SENSORS, nav::IDD_NAV_SYSTEM, nav::IDD_NAV_IDLE, nav::IDD_NAV_SPARK,
                 nav::IDD_NAV_IO, nav::IDD_NAV_BOOST, nav::IDD_NAV_WM, nav::IDD_NAV_NITROUS,
                 nav::IDD_NAV_TRANSMISSION, nav::IDD_NAV_DBW, nav::IDD_NAV_TRACTION}) {
    ASSERT_TRUE(nav.ShowNavPane(id)) << id;
    CNavDialog* pane = nav.FindNavPane(id);
    ASSERT_NE(pane, nullptr) << id;
    QCoreApplication::processEvents();
    orvtest::FindCutText(pane, "navigation pane " + pane->GetTitle().toStdString(), cut);
  }
  (void)nav.grab();
  // Taken after the loop, so the picture shows the pane opened last.
  orvtest::MaybeShot(&nav, "navigation");
  EXPECT_TRUE(cut.empty()) << cut.size() << " cut:\n" << orvtest::Lines(cut);
  doc.RemoveView(&nav);
}

TEST_F(TextFit, EveryPinMapViewShowsItsNamesWhole) {
  CDlgPinMap dlg;
  dlg.SetDocument(&doc);
  // Called directly because the dialog is shown without a modal run; the document is set first.
  dlg.OnInitDialog();
  dlg.show();
  QCoreApplication::processEvents();
  std::vector<std::string> cut;
  for (int id : {CDlgPinMap::IDC_VIEW_INPUTS, CDlgPinMap::IDC_VIEW_OUTPUTS, CDlgPinMap::IDC_VIEW_INJECTORS,
                 CDlgPinMap::IDC_VIEW_LCD, CDlgPinMap::IDC_VIEW_FIXED}) {
    dlg.ShowView(id);
    QCoreApplication::processEvents();
    (void)dlg.grab();
    orvtest::FindCutText(&dlg, "pin map view " + std::to_string(id), cut);
    orvtest::MaybeShot(&dlg, "pinmap " + std::to_string(id));
  }
  EXPECT_TRUE(cut.empty()) << cut.size() << " cut:\n" << orvtest::Lines(cut);
}

}  // namespace

}  // namespace text_fit_test_unit
