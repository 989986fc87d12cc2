// A curve graph on a config page: Ctrl+Z with the graph focused reaches the
// page's UndoLast with the graph's control id, through the accelerators and
// the config view's edit routing; the graph's own popup reaches the same
// page through the owner interface it finds among its ancestors.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <string>
#include <vector>

#include "app/configview.h"
#include "app/orvaneapp.h"
#include "pages/base/configdlg.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "platform/framework/core/commands.h"
#include "platform/framework/ui/accelerators.h"

namespace {

using Log = std::vector<std::string>;

class OfflineLink : public IEcuLink {
 public:
  bool IsOpen() const override { return false; }
  bool IsOnline() const override { return false; }
  bool QueueMessage(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, CConfigDoc*) override { return true; }
};

// A page holding one curve graph (907) that records its undo calls.
class GraphPage : public CConfigDlg {
 public:
  explicit GraphPage(Log& log) : CConfigDlg(999), m_log(log) { resize(600, 400); }
  int LoadPage() override { return 1; }
  int OnConfigNotify(int) override { return 0; }
  int TransferPage(int) override { return 1; }
  void UndoLast(int id) override { m_log.push_back("undo " + std::to_string(id)); }
  int CanUndo(int id) override {
    m_log.push_back("can undo " + std::to_string(id));
    return 1;
  }
  CGDIPGraph* graph = nullptr;

 protected:
  bool OnInitDialog() override {
    graph = new CGDIPGraph(this);
    graph->SetControlId(kGraphId);
    graph->setGeometry(10, 10, 500, 300);
    return true;
  }

 private:
  Log& m_log;
};

class UndoGraphView : public CConfigView {
 public:
  explicit UndoGraphView(Log& log) : m_log(log) {}
  GraphPage* Page() const { return dynamic_cast<GraphPage*>(GetPage()); }

 protected:
  CConfigDlg* CreatePage(const ConfigPageEntry& entry, int id, cfgpage::PageArgument argument) override {
    if (id == 1014) return new GraphPage(m_log);
    return CConfigView::CreatePage(entry, id, argument);
  }

 private:
  Log& m_log;
};

}  // namespace

TEST(GraphOnPage, CtrlZOnTheFocusedGraphUndoesThroughThePage) {
  Log log;
  OfflineLink link;
  CConfigDoc doc{link};
  UndoGraphView view{log};
  doc.SetAutoDelete(false);
  doc.OnNewDocument();
  doc.AddView(&view);
  view.ShowPage(1014);
  GraphPage* page = view.Page();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->graph, nullptr);

  CAcceleratorTable accelerators;
  LoadAcceleratorTable(accelerators);
  view.resize(800, 600);
  view.show();
  view.activateWindow();
  accelerators.Attach(view.window(), [&](int id) { return view.OnCmdMsg(id, CmdKind::Command, nullptr); });
  page->graph->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(page->graph->hasFocus()) << "the offscreen window did not take the focus";
  EXPECT_EQ(view.GetFocusedClassName(), "Static");

  log.clear();
  CCmdUI ui(orvfw::ID_EDIT_UNDO);
  UpdateCommandState(view, ui);
  EXPECT_TRUE(ui.IsEnabled());
  EXPECT_EQ(log, (Log{"can undo 907"}));

  log.clear();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  QApplication::sendEvent(page->graph, &press);
  EXPECT_EQ(log, (Log{"undo 907"}));

  // The graph's popup reaches the same page.
  log.clear();
  page->graph->SetPopupChooser([](QMenu&, const QPoint&) { return graphcmd::ID_EDIT_UNDO; });
  page->graph->ShowPopup(QPoint(0, 0));
  EXPECT_EQ(log, (Log{"can undo 907", "undo 907"}));
  view.ShowPage(-1);
}
