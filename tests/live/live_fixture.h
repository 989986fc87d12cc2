#pragma once
// Shared by the live display tests: a folder on a link whose live frame the
// test fills, preferences in a temporary ini, drags routed through the drag
// events a desktop drag sends, mouse helpers and the screenshot folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QWidget>
#include <string>

#include "shared/settings/prefs.h"
#include "configdoc/recording_link.h"
#include "configdoc/test_folder.h"
#include "live/channeldrag.h"
#include "support/scripted_drag.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

namespace livetest {

class LiveTest : public testing::Test {
 protected:
  LiveTest() {
    folder.doc.SetLink(link);
    prefs.Load(dir.File("OrvaneEFI.ini"));
    folder.doc.SetPreferences(&prefs);
    folder.doc.SetPromptService(&prompts);
  }
  CConfigDoc& doc() { return folder.doc; }

  orvtest::ScriptedPrompts prompts;
  orvtest::TempDir dir;
  CPrefs prefs;
  orvtest::RecordingLink link;
  TestFolder folder;
};

// Preferences for a run of the whole program against the simulator, with
// `general` added to the [General] section. The simulator answers on the
// test's own thread, so a slow paint or screenshot on a loaded machine holds
// its reply back as long as it lasts: the reply time-out is generous, since
// no test here is about the time-out itself.
inline std::string SimRunPrefs(const std::string& general = {}) {
  return "[General]\r\nRememberOpening=1\r\n" + general + "[Comms]\r\nTimeout=15000\r\n";
}

// Every drag a list starts is dropped on the target the test names, through
// enter, move, then drop or leave, as the desktop's drag would send them.
class ScriptedDrag : public orvtest::ScriptedDrag {
 public:
  ScriptedDrag() : orvtest::ScriptedDrag(channeldrag::DragRunner()) {}
  void DropOn(QListWidget* list, int row) { DropAt(list->viewport(), list->visualItemRect(list->item(row)).center()); }
};

inline void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
  orvtest::SendMouse(w, type, p, button, held);
}

// Presses on item `row` of `from` and moves the mouse off it, which starts
// the drag (the scripted drag drops it where the test said).
inline void DragItem(QListWidget* from, int row) {
  QWidget* vp = from->viewport();
  const QRect r = from->visualItemRect(from->item(row));
  Mouse(vp, QEvent::MouseButtonPress, r.center(), Qt::LeftButton, Qt::LeftButton);
  Mouse(vp, QEvent::MouseMove, r.center() + QPoint(0, r.height() + 2), Qt::NoButton, Qt::LeftButton);
  Mouse(vp, QEvent::MouseButtonRelease, r.center() + QPoint(0, r.height() + 2), Qt::LeftButton, Qt::NoButton);
}

inline void SaveScreenshot(QWidget* w, const char* name) {
  QDir().mkpath(QStringLiteral(LIVE_SCREENSHOT_DIR));
  const QString path = QStringLiteral(LIVE_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
  EXPECT_TRUE(w->grab().save(path)) << path.toStdString();
}

}  // namespace livetest
