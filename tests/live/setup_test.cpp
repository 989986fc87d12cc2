// The data monitor setup: its lists, drag and drop between them through drag
// events, Auto-Fill, Clear All, the ".dm" file commands and how it ends.
#include <QLineEdit>
#include <QTimer>

#include "live/channellists.h"
#include "live/dlgdatamonitorsetup.h"
#include "live_fixture.h"
#include "platform/core/paths.h"
#include "support/event_wait.h"

namespace {

using livetest::DragItem;
using Ids = std::vector<ChannelId>;

// Runs the dialog on the fixture's folder. Open fills the lists from a config, drags and keys
// change them, and View reads the slots back; the config itself follows only when the dialog reads
// its lists, as on Save or OK.
class SetupTest : public livetest::LiveTest {
 protected:
  // The config is put in place before InitDialog, which fills the lists from it. A test may call
  // this again to start over with other slots, as the foreign drop test does for each payload.
  void Open(const DataMonitorConfig& config = DataMonitorConfig(), const std::string& path = "") {
    dlg.SetPreferences(&prefs);
    dlg.SetPromptService(&prompts);
    dlg.SetDocumentAndPath(&doc(), path);
    dlg.Config() = config;
    dlg.InitDialog();
    dlg.resize(900, 700);
    dlg.show();
    QCoreApplication::processEvents();
  }
  Ids View(int v) const { return dlg.ViewList(v)->Channels(); }
  // Sends the event straight to the widget, so the key arrives whether or not the window has the
  // focus.
  void Key(QWidget* w, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // Only `view` is changed: its slots past the end of `ids` become 0, and the other views keep
  // their defaults.
  static DataMonitorConfig With(int view, Ids ids) {
    DataMonitorConfig c;
    for (int s = 0; s < 10; ++s) c.SetChannel(view, s, s < static_cast<int>(ids.size()) ? ids[s] : 0);
    return c;
  }

  CDlgDataMonitorSetup dlg;
  livetest::ScriptedDrag drag;
};

TEST_F(SetupTest, OpeningListsEveryChannelAndTheTwelveViews) {
  Open();
  ASSERT_EQ(dlg.ChannelList()->count(), 269);
  EXPECT_EQ(dlg.ChannelList()->ItemChannel(0), 1);
  EXPECT_EQ(dlg.ChannelList()->ItemChannel(268), 269);
  for (int v = 0; v < 12; ++v) {
    EXPECT_EQ(dlg.NameEdit(v)->text(), QStringLiteral("View #%1").arg(v + 1));
    EXPECT_EQ(dlg.ViewList(v)->count(), 10);
    // By default the views count through the channels ten at a time: the fourth view (v = 3)
    // starts at 31. Twelve views of ten end at 120, so 120 is in use and 121 is not.
    EXPECT_EQ(dlg.ViewList(v)->ItemChannel(0), 10 * v + 1);
  }
  EXPECT_TRUE(dlg.IsChannelInUse(120));
  EXPECT_FALSE(dlg.IsChannelInUse(121));
  EXPECT_FALSE(dlg.IsDirty());
  EXPECT_EQ(dlg.windowTitle(), "Data Monitor Setup");
  // Filling again replaces the items: still ten per list.
  dlg.FillLists();
  EXPECT_EQ(dlg.ViewList(3)->count(), 10);
}

TEST_F(SetupTest, DraggingWithinAViewInsertsAndShiftsTowardTheVacatedSlot) {
  Open(With(0, {1, 2, 3, 4, 5}));
  CListBoxDMView* list = dlg.ViewList(0);
  // Kept to show at the end that drags inside one view leave the next one alone.
  const Ids view1 = View(1);

  drag.DropOn(list, 2);  // a slot onto itself
  DragItem(list, 2);
  // The result is a copy although nothing changes. A move is what goes with an emptied source
  // slot, and here the source is also the target.
  EXPECT_EQ(drag.lastResult, Qt::CopyAction);
  EXPECT_EQ(View(0), (Ids{1, 2, 3, 4, 5, 0, 0, 0, 0, 0}));

  // Channel 5 goes from slot 4 to slot 1, and 2, 3 and 4 each move down one slot to fill the gap
  // at slot 4.
  drag.DropOn(list, 1);  // up onto an occupied slot
  DragItem(list, 4);
  EXPECT_EQ(View(0), (Ids{1, 5, 2, 3, 4, 0, 0, 0, 0, 0}));

  // The other direction: channel 1 goes from slot 0 to slot 3, so 5, 2 and 3 move up one slot.
  // Channel 4, below the target, stays.
  drag.DropOn(list, 3);  // down onto an occupied slot
  DragItem(list, 0);
  EXPECT_EQ(View(0), (Ids{5, 2, 3, 1, 4, 0, 0, 0, 0, 0}));

  // An empty target needs no shifting, so slot 0 is simply left empty and the rest keep their
  // places.
  drag.DropOn(list, 8);  // into an empty slot of its own list
  DragItem(list, 0);
  EXPECT_EQ(View(0), (Ids{0, 2, 3, 1, 4, 0, 0, 0, 5, 0}));
  EXPECT_EQ(drag.drags, 4);
  EXPECT_EQ(View(1), view1);
  EXPECT_TRUE(dlg.IsDirty());
  // The list must forget its own drag once it ends, or a later drop from elsewhere could be taken
  // for a move within the list.
  EXPECT_EQ(list->DragSourceIndex(), -1);
  EXPECT_FALSE(list->IsOwnDrag());

  // An empty slot cannot be dragged.
  DragItem(list, 0);
  EXPECT_EQ(drag.drags, 4);
}

TEST_F(SetupTest, DraggingBetweenViewsMovesAndIsRefusedOnOccupiedFullOrDuplicate) {
  // The second view holds 21 and 23 with a gap between them and seven empty slots after them,
  // which gives both an occupied and a free target.
  DataMonitorConfig c = With(1, {21, 0, 23});
  c.SetChannel(2, 9, 0);  // view 3: one empty slot
  Open(c);
  CListBoxDMView* from = dlg.ViewList(0);
  CListBoxDMView* to = dlg.ViewList(1);

  drag.DropOn(to, 1);
  DragItem(from, 0);
  EXPECT_EQ(drag.lastResult, Qt::MoveAction);
  EXPECT_EQ(View(1)[1], 1);
  EXPECT_EQ(View(0)[0], 0);

  // Taken after the accepted move, so the three refused drops can be checked together against one
  // state.
  const Ids before0 = View(0), before1 = View(1);
  drag.DropOn(to, 2);  // occupied
  // Between views an occupied slot refuses the drop; shifting to make room happens only within a
  // view.
  DragItem(from, 1);
  EXPECT_EQ(drag.lastResult, Qt::IgnoreAction);
  // The fourth view still has its default ten channels, 31 to 40, so it has no room.
  drag.DropOn(dlg.ViewList(3), 0);  // a full list
  DragItem(from, 1);
  EXPECT_EQ(drag.lastResult, Qt::IgnoreAction);
  // Slot 3 of the target is empty and the view has room, so only the duplicate 23 can be the
  // reason for the refusal.
  dlg.ViewList(0)->SetItemChannel(5, 23);
  drag.DropOn(to, 3);  // the target already holds 23
  DragItem(from, 5);
  EXPECT_EQ(drag.lastResult, Qt::IgnoreAction);
  // Puts the borrowed slot back to 6, otherwise the comparison with the snapshot would fail for
  // the test's own change.
  dlg.ViewList(0)->SetItemChannel(5, before0[5]);
  EXPECT_EQ(View(0), before0);
  EXPECT_EQ(View(1), before1);

  // The one empty slot of view 3 takes a new channel.
  drag.DropOn(dlg.ViewList(2), 9);
  DragItem(from, 1);
  EXPECT_EQ(View(2)[9], 2);
  EXPECT_EQ(View(0)[1], 0);
}

TEST_F(SetupTest, AForeignDropLandsOnlyWhenItsPayloadNamesAChannel) {
  // Any program can offer "CChannel": only four bytes naming a channel
  // (1 to 269, little-endian) may fill a slot.
  struct Case {
    const char* name;
    QByteArray payload;
    ChannelId landed;  // 0: refused
  };
  // The lengths are given because the payloads contain zero bytes, which would end a plain string.
  // 0D 01 00 00 reads as 13 + 256 = 269, the last channel, and 0E 01 00 00 as 270, one too many.
  const Case cases[] = {
      {"channel 130", QByteArray("\x82\x00\x00\x00", 4), 130},
      {"longer payload, first four bytes", QByteArray("\x0D\x01\x00\x00\xFF", 5), 269},
      {"three bytes", QByteArray("\x05\x00\x00", 3), 0},
      {"the empty slot's 0", QByteArray(4, '\0'), 0},
      {"270", QByteArray("\x0E\x01\x00\x00", 4), 0},
      {"-1", QByteArray(4, '\xFF'), 0},
      {"a huge id", QByteArray("\x00\x00\x00\x40", 4), 0},
  };
  for (const Case& k : cases) {
    // Empties the view again, so a channel that landed in one case cannot hide a failure in the
    // next.
    Open(With(2, {}));
    QMimeData data;
    data.setData(channeldrag::MimeType(), k.payload);
    EXPECT_EQ(channeldrag::ReadPayload(&data).value_or(0), k.landed) << k.name;
    drag.DropOn(dlg.ViewList(2), 4);
    // Delivers the data directly, with no list as its source, as a drag from another program would
    // arrive.
    drag.Deliver(data, Qt::CopyAction | Qt::MoveAction);
    // The answer must already be right while the drag hovers over the slot, not only at the drop.
    EXPECT_EQ(drag.lastOverAccepted, k.landed != 0) << k.name;
    EXPECT_EQ(View(2), (Ids{0, 0, 0, 0, k.landed, 0, 0, 0, 0, 0})) << k.name;
  }
}

TEST_F(SetupTest, TheChannelListCopiesIntoAViewMarksItAndTakesSlotsBack) {
  Open(With(2, {}));
  CListBoxChannel* channels = dlg.ChannelList();
  // Rows count from 0, so row 199 is channel 200. The default views end at 120, so it starts out
  // unused and unmarked.
  const int row = 199;  // channel 200
  // A row outside the visible part would not be in the grabbed image, and a press at its position
  // would miss the viewport.
  channels->scrollToItem(channels->item(row));
  QCoreApplication::processEvents();
  // Counts clearly green pixels in the 16 by 16 corner at the row's top left. The limit on red
  // keeps white and light grey, which are high in green too, out of the count.
  auto greenIn = [&] {
    const QImage shot = channels->viewport()->grab().toImage();
    const QRect r = channels->visualItemRect(channels->item(row));
    int n = 0;
    for (int y = r.top(); y < r.top() + 16 && y < shot.height(); ++y)
      for (int x = r.left(); x < r.left() + 16 && x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (c.green() > 150 && c.red() < 120) ++n;
      }
    return n;
  };
  EXPECT_EQ(greenIn(), 0);

  drag.DropOn(dlg.ViewList(2), 4);
  DragItem(channels, row);
  // The view reports a move, yet the channel list must keep its row: the count stays 269 and row
  // 199 is still channel 200.
  EXPECT_EQ(drag.lastResult, Qt::MoveAction);
  EXPECT_EQ(View(2)[4], 200);
  EXPECT_EQ(channels->count(), 269);
  EXPECT_EQ(channels->ItemChannel(row), 200);
  EXPECT_TRUE(dlg.IsChannelInUse(200));
  EXPECT_GT(greenIn(), 5);

  // Back onto the channel list: the slot gives the channel up.
  drag.DropOn(channels, 10);
  DragItem(dlg.ViewList(2), 4);
  EXPECT_EQ(drag.lastResult, Qt::MoveAction);
  EXPECT_EQ(View(2)[4], 0);
  EXPECT_FALSE(dlg.IsChannelInUse(200));
  EXPECT_EQ(channels->count(), 269);
  // The mark follows the use of the channel, so it goes away again once no slot holds it.
  EXPECT_EQ(greenIn(), 0);
}

TEST_F(SetupTest, DeleteClearsOnlyTheCurrentSlot) {
  Open();
  CListBoxDMView* list = dlg.ViewList(4);
  // Opening selects no slot, so the first Delete has nothing to act on and must not set the dirty
  // flag either.
  ASSERT_EQ(list->CurrentItem(), -1);
  const Ids before = View(4);
  Key(list, Qt::Key_Delete);
  EXPECT_EQ(View(4), before);
  EXPECT_FALSE(dlg.IsDirty());

  const QRect r = list->visualItemRect(list->item(3));
  // Press and release at the same point select the slot without starting a drag.
  livetest::Mouse(list->viewport(), QEvent::MouseButtonPress, r.center(), Qt::LeftButton, Qt::LeftButton);
  livetest::Mouse(list->viewport(), QEvent::MouseButtonRelease, r.center(), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(list->CurrentItem(), 3);
  Key(list, Qt::Key_Delete);
  EXPECT_EQ(View(4)[3], 0);
  // Delete leaves a gap and does not pull the later slots up; its neighbour above is unchanged.
  EXPECT_EQ(View(4)[2], before[2]);
  EXPECT_TRUE(dlg.IsDirty());
  EXPECT_FALSE(dlg.IsChannelInUse(before[3]));

  list->SetCurrentItem(-1);
  EXPECT_EQ(list->CurrentItem(), -1);

  // The hand over a slot that holds a channel, the default cursor elsewhere.
  livetest::Mouse(list->viewport(), QEvent::MouseMove, list->visualItemRect(list->item(2)).center(), Qt::NoButton,
                  Qt::NoButton);
  EXPECT_EQ(list->viewport()->cursor().shape(), Qt::PointingHandCursor);
  livetest::Mouse(list->viewport(), QEvent::MouseMove, r.center(), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SetupTest, AutoFillTakesAvailableChannelsInOrderTenPerView) {
  // Few: the default folder offers fewer than 120 channels.
  Open();
  dlg.OnClearAll();
  EXPECT_EQ(View(0), Ids(10, 0));
  Ids available;
  for (ChannelId id = 1; id <= 269; ++id)
    if (doc().IsChannelAvailable(id)) available.push_back(id);
  // Checked first so that the resize below can only add zeros; with 120 or more it would cut the
  // list and the padding would go untested.
  ASSERT_LT(available.size(), 120u);
  dlg.OnAutoFill();
  Ids all;
  for (int v = 0; v < 12; ++v)
    for (ChannelId id : View(v)) all.push_back(id);
  Ids expected = available;
  expected.resize(120, 0);
  EXPECT_EQ(all, expected);
  EXPECT_TRUE(dlg.IsDirty());

  // Many: every input enabled gives more than 120; the rest are left out.
  doc().Global().SetPresent(IcfType::InputsOutputs, true);
  // Enabling all 80 inputs raises the number of available channels above 120, which the assert
  // below makes sure of.
  for (int n = 0; n < 80; ++n) doc().Input(n).SetEnable(1);
  available.clear();
  for (ChannelId id = 1; id <= 269; ++id)
    if (doc().IsChannelAvailable(id)) available.push_back(id);
  ASSERT_GT(available.size(), 120u);
  // The views are not cleared first, so this also shows that Auto-Fill replaces what the first run
  // left.
  dlg.OnAutoFill();
  all.clear();
  for (int v = 0; v < 12; ++v)
    for (ChannelId id : View(v)) all.push_back(id);
  EXPECT_EQ(all, Ids(available.begin(), available.begin() + 120));
}

TEST_F(SetupTest, OkWhileDirtyWithNoPathAndSaveAsCancelledStillEndsWithOk) {
  prefs.SetLastDMConfig(dir.File("old.dm"));
  Open();
  // Yes to saving, then Cancel in the Save As dialog that follows because there is no path.
  prompts.Answer(orv::IDYES, "has changed").ChooseFile(std::nullopt);
  // DoModal blocks until the dialog ends, so the edits and OK are queued to run inside its event
  // loop. SetDirty is not called here; the question comes from the edits themselves.
  QTimer::singleShot(0, &dlg, [this] {
    dlg.NameEdit(2)->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));  // 20 characters
    dlg.ViewList(5)->SetItemChannel(0, 0);
    dlg.OnOK();
  });
  EXPECT_EQ(dlg.DoModal(), orv::IDOK);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, "The data monitor config has changed, would you like to save it?");
  EXPECT_EQ(prompts.Messages()[0].caption, "Data Monitor Config");
  EXPECT_EQ(prompts.Messages()[0].Buttons(), orv::MB_YESNO);
  ASSERT_EQ(prompts.FileRequests().size(), 1u);
  const orv::FileDialogRequest& r = prompts.FileRequests()[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.title, "Save Data Monitor Config As");
  EXPECT_EQ(r.defaultExt, "dm");
  EXPECT_TRUE(r.overwritePrompt);
  EXPECT_EQ(r.initialDir, CPrefs::GetDataMonitorConfigsPath());
  EXPECT_EQ(orv::ParseFileFilter(r.filter),
            (std::vector<std::pair<std::string, std::string>>{{"Data Monitor Configs (.dm)", "*.dm"}}));
  // OK stores the dialog's path even when it is empty, so the old.dm set above is replaced by
  // nothing.
  EXPECT_EQ(prefs.GetLastDMConfig(), "");
  // 20 letters were typed and 19 are kept, A to S.
  EXPECT_EQ(dlg.Config().Name(2), "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(dlg.Config().Channel(5, 0), 0);
  // Slot 0 of this view was cleared from 51 and slot 1 keeps its default, 10 * 5 + 2 = 52, so the
  // lists were read although no file was written.
  EXPECT_EQ(dlg.Config().Channel(5, 1), 52);
}

TEST_F(SetupTest, SaveWritesTheFileAndAFailedSaveSaysSoAndKeepsPathAndFlag) {
  const std::string path = dir.File("mine.dm");
  Open(DataMonitorConfig(), path);
  dlg.ViewList(0)->SetItemChannel(0, 77);
  dlg.SetDirty();
  dlg.OnSave();
  EXPECT_FALSE(dlg.IsDirty());
  DataMonitorConfig saved;
  ASSERT_TRUE(saved.Load(path));
  EXPECT_EQ(saved.Channel(0, 0), 77);

  // The folder does not exist, so the write must fail.
  const std::string bad = dir.File("missing/folder/x.dm");
  dlg.SetDirty();
  prompts.Answer(orv::IDOK, "There was an error saving the file").ChooseFile(bad);
  dlg.OnSaveAs();
  EXPECT_EQ(prompts.Messages().back().caption, "Orvane EFI V3");
  // The new path may only be taken over after a successful write, or the next Save would go to a
  // file that cannot be written.
  EXPECT_EQ(dlg.Path(), path);
  EXPECT_TRUE(dlg.IsDirty());
  EXPECT_FALSE(orv::FileExists(bad));
}

TEST_F(SetupTest, OpenAsksAboutUnsavedChangesAndCancelChangesNothing) {
  DataMonitorConfig other;
  other.SetName(0, "Drag");
  other.SetChannel(0, 0, 99);
  ASSERT_TRUE(other.Save(dir.File("drag.dm")));
  const std::string path = dir.File("mine.dm");
  Open(DataMonitorConfig(), path);
  dlg.ViewList(0)->SetItemChannel(0, 33);
  dlg.SetDirty();

  prompts.ChooseFile(dir.File("drag.dm")).Answer(orv::IDCANCEL, "Save changes to mine.dm?");
  dlg.OnOpen();
  EXPECT_EQ(prompts.FileRequests().back().title, "Choose Data Monitor Config");
  EXPECT_TRUE(prompts.FileRequests().back().mustExist);
  EXPECT_EQ(prompts.Messages().back().Buttons(), orv::MB_YESNOCANCEL);
  // Still the edited value and not the 99 of the chosen file.
  EXPECT_EQ(View(0)[0], 33);
  EXPECT_EQ(dlg.Path(), path);
  EXPECT_TRUE(dlg.IsDirty());

  // No: the file is read and the lists follow it.
  prompts.ChooseFile(dir.File("drag.dm")).Answer(orv::IDNO, "Save changes");
  dlg.OnOpen();
  EXPECT_EQ(View(0)[0], 99);
  EXPECT_EQ(dlg.NameEdit(0)->text(), "Drag");
  EXPECT_EQ(dlg.Path(), dir.File("drag.dm"));
  EXPECT_FALSE(dlg.IsDirty());
  EXPECT_FALSE(orv::FileExists(path));

  // A file that cannot be read: said, nothing changes.
  prompts.ChooseFile(dir.Path()).Answer(orv::IDOK, "There was an error opening the file");
  dlg.OnOpen();
  EXPECT_EQ(dlg.Path(), dir.File("drag.dm"));
  EXPECT_EQ(View(0)[0], 99);
}

TEST_F(SetupTest, CloseBoxDoesWhatOkDoesAndCancelLeavesThePreference) {
  const std::string path = dir.File("kept.dm");
  prefs.SetLastDMConfig(dir.File("old.dm"));
  Open(DataMonitorConfig(), path);
  QTimer::singleShot(0, &dlg, [this] { dlg.close(); });
  EXPECT_EQ(dlg.DoModal(), orv::IDOK);
  EXPECT_EQ(prefs.GetLastDMConfig(), path);
  // Nothing was changed, so closing must not ask about saving.
  EXPECT_TRUE(prompts.Messages().empty());

  CDlgDataMonitorSetup second;

  second.SetPreferences(&prefs);
  second.SetDocumentAndPath(&doc(), dir.File("other.dm"));
  second.InitDialog();
  QTimer::singleShot(0, &second, [&] {
    second.ViewList(0)->SetItemChannel(0, 5);
    second.SetDirty();
    // Cancel ends the dialog even though the flag is set, without storing other.dm as the last
    // file.
    second.reject();
  });
  EXPECT_EQ(second.DoModal(), orv::IDCANCEL);
  EXPECT_EQ(prefs.GetLastDMConfig(), path);
  EXPECT_EQ(second.Config().Channel(0, 0), 1);  // the lists were not read
}

}  // namespace
