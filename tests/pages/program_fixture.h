#pragma once
// A page in the running program: the whole shell started, a new Global
// Folder with the five ICFs every folder has, and pictures of the main
// window written into the build's screenshots folder.

#include <QDir>
#include <string>

#include "app/configframe.h"
#include "app/configview.h"
#include "app/nav/navdialog.h"
#include "app/nav/navview.h"
#include "app/shell_fixture.h"
#include "configdoc/configdoc.h"

namespace pagetest {

class PageProgram : public shelltest::Shell {
 protected:
  // Starts the program in a 1500 x 1060 window and opens a new folder.
  CConfigDoc* StartWithNewFolder() {
    Start();
    frame->showNormal();
    frame->setGeometry(0, 0, 1500, 1060);
    auto* doc = dynamic_cast<CConfigDoc*>(app.ConfigTemplate()->OpenDocumentFile(std::string(), true));
    if (doc)
      for (IcfType t : {IcfType::Fuel, IcfType::Spark, IcfType::Idle, IcfType::System, IcfType::Sensor})
        doc->Global().SetPresent(t, true);
    return doc;
  }
  // The folder's window, shown maximized, or null.
  CConfigFrame* ShowFolder(CConfigDoc* doc) {
    auto frames = app.ConfigTemplate()->GetFrames(doc);
    auto* folder = frames.empty() ? nullptr : dynamic_cast<CConfigFrame*>(frames.front());
    if (folder) folder->showMaximized();
    return folder;
  }
  static CNavView* NavOf(CConfigFrame& folder) { return dynamic_cast<CNavView*>(folder.GetNavViewPane()); }
  // Clicks button `pageId` (captioned `caption`) of navigation pane `pane`
  // of ICF command `command`; answers the page then shown.
  CConfigDlg* ClickNav(CConfigFrame& folder, int command, int pane, int pageId, const char* caption) {
    EXPECT_TRUE(frame->ExecuteCommand(command));
    CNavView* nav = NavOf(folder);
    CNavDialog* dialog = nav ? nav->FindNavPane(pane) : nullptr;
    if (!dialog || !dialog->Button(pageId)) {
      ADD_FAILURE() << "no button " << pageId;
      return nullptr;
    }
    EXPECT_EQ(dialog->Button(pageId)->text(), caption);
    dialog->Button(pageId)->click();
    Pump();
    return folder.GetConfigViewPane()->GetPage();
  }
  // Writes the main window as <build>/screenshots/<name>.
  void Save(const char* name) {
    Pump();
    QDir().mkpath(QStringLiteral(PAGES_SCREENSHOT_DIR));
    const QString path = QStringLiteral(PAGES_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
    ASSERT_TRUE(frame->grab().save(path)) << path.toStdString();
  }
};

}  // namespace pagetest
