// Graph Setup in both modes: its lists (drag and drop between the log
// channel lists, grey names for channels the owner lacks), Auto-Fill and
// Clear All over 128 slots, reading the lists back, the ".graph" file
// commands with each mode's titles and preference, how it ends, and the
// math-channel list's double click.
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <random>
#include <set>

#include "live/core/stripchartdoc.h"
#include "live/dlgdatalogsetup.h"
#include "live/logchannellists.h"
#include "live_fixture.h"
#include "logs/datalog_setupowner.h"
#include "logs/datalogdoc.h"
#include "platform/core/paths.h"

namespace {

using livetest::DragItem;
using Ids = std::vector<ChannelId>;

// Stands in for the log that owns the channels: each id gets a name, but only ids put in `valid`
// count as present. The set starts empty, so a data log test that fills nothing sees no channel as
// valid.
class FakeOwner : public IGraphSetupOwner {
 public:
  std::set<ChannelId> valid;
  std::string GetChannelName(ChannelId id) const override { return "Channel " + std::to_string(id); }
  bool IsChannelValid(ChannelId id) const override { return valid.count(id) != 0; }
};

// Holds one dialog with both kinds of owner it can work for. A test calls Open once, then changes
// the lists through drags or SetItemChannel, and compares View with the expected slots. Prompts,
// preferences and the temporary folder come from LiveTest and are built first, so the pointers
// handed over in the constructor stay good until the dialog is gone.
class GraphSetup : public livetest::LiveTest {
 protected:
  GraphSetup() {
    // The document is a member of the fixture, not a heap object, so it must not delete itself.
    strip.SetAutoDelete(false);
    strip.AttachDataSource(&doc());
    dlg.SetPreferences(&prefs);
    dlg.SetPromptService(&prompts);
  }
  // The mode call hands over the owner, path and config before InitDialog fills the lists from
  // them. Showing the dialog and processing events lets the layout settle, because the drags and
  // pixel tests work from item rectangles.
  void Open(CDlgDataLogSetup::Mode mode, const DataLogConfig& config, const std::string& path = "") {
    if (mode == CDlgDataLogSetup::kStripChartMode)
      dlg.SetStripChartConfig(&strip, path, config);
    else
      dlg.SetDataLogConfig(&owner, path, config);
    dlg.InitDialog();
    dlg.resize(1000, 760);
    dlg.show();
    QCoreApplication::processEvents();
  }
  void OpenStrip(const std::string& path = "") { Open(CDlgDataLogSetup::kStripChartMode, strip.Settings(), path); }
  Ids View(int v) const { return dlg.DLViewList(v)->Channels(); }
  // View `v` holding `ids` from slot 0, the rest empty.
  static DataLogConfig With(int v, const Ids& ids) {
    // Slots past the end of `ids` are set to 0 explicitly, while the other views stay as the
    // constructor leaves them. With(0, {2, 3}) gives 2, 3 and fourteen zeros in the first view.
    DataLogConfig c;
    for (int s = 0; s < 16; ++s)
      c.views[static_cast<std::size_t>(v)].entries[static_cast<std::size_t>(s)].channel =
          s < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(s)] : 0;
    return c;
  }
  // Goes view by view and slot by slot, empty slots included, so the result has 8 * 16 = 128 ids
  // and slot s of view v is at 16 * v + s.
  std::vector<ChannelId> AllSlots() const {
    Ids all;
    for (int v = 0; v < 8; ++v)
      for (ChannelId id : View(v)) all.push_back(id);
    return all;
  }

  CStripChartDoc strip{&prefs};
  FakeOwner owner;
  // Declared after `strip` and `owner`, whose addresses it is given, so it is destroyed before
  // them.
  CDlgDataLogSetup dlg;
  livetest::ScriptedDrag drag;
};

TEST_F(GraphSetup, OpensEightViewsOfSixteenSlotsWithTheChannelListAndItemHeights) {
  DataLogConfig c = strip.Settings();
  c.views[2].entries[5].channel = 300;  // from a file: an empty slot
  c.views[3].name = "Launch";
  Open(CDlgDataLogSetup::kStripChartMode, c);
  EXPECT_EQ(dlg.windowTitle(), "Graph Setup");
  EXPECT_EQ(dlg.GetMode(), CDlgDataLogSetup::kStripChartMode);
  // An assert, because the next line reads row 268. Rows count from 0 and ids from 1, so the last
  // row holds channel 269.
  ASSERT_EQ(dlg.LogChannelList()->count(), 269);
  EXPECT_EQ(dlg.LogChannelList()->ItemChannel(268), 269);
  EXPECT_EQ(dlg.LogChannelList()->ItemHeight(), 50);
  EXPECT_NE(dlg.LogChannelList()->DropTarget(), nullptr);
  // The type of drop target decides what a drop means: on the channel list it empties the slot the
  // drag came from, on a view it fills a slot.
  EXPECT_NE(dynamic_cast<COleListBoxLogChannelDropTarget*>(dlg.LogChannelList()->DropTarget()), nullptr);
  for (int v = 0; v < 8; ++v) {
    EXPECT_EQ(dlg.DLViewList(v)->count(), 16);
    EXPECT_EQ(dlg.DLViewList(v)->ItemHeight(), 14);
    EXPECT_NE(dynamic_cast<COleListBoxDLViewDropTarget*>(dlg.DLViewList(v)->DropTarget()), nullptr);
  }
  EXPECT_EQ(View(0)[1], 29);
  // 300 is above the highest channel, 269, so the slot shows 0. Its neighbour keeps the chart's
  // default of 2 + 16 * 2 + 6 = 40, so the bad id costs only its own slot.
  EXPECT_EQ(View(2)[5], 0);
  EXPECT_EQ(View(2)[6], 2 + 32 + 6);
  EXPECT_EQ(dlg.NameEdit(3)->text(), "Launch");
  EXPECT_EQ(dlg.NameEdit(0)->text(), "View #1");
  EXPECT_FALSE(dlg.IsDirty());
  // Strip-chart mode answers from the chart's folder.
  EXPECT_EQ(dlg.GetChannelName(29), "MAP");
  EXPECT_TRUE(dlg.IsChannelValid(2));
  EXPECT_FALSE(dlg.IsChannelValid(57));  // no Boost in this folder
  // Being in use depends on the slots and not on the folder: 57 sits in a view although the folder
  // does not offer it, while 200 is in no view.
  EXPECT_TRUE(dlg.IsChannelInUse(57));
  EXPECT_FALSE(dlg.IsChannelInUse(200));
  // A second fill has to replace the items; appending would leave 32 in the list.
  dlg.FillLists();
  EXPECT_EQ(dlg.DLViewList(5)->count(), 16);
}

TEST_F(GraphSetup, ChannelsTheOwnerLacksAreDrawnGrey) {
  // Only channel 2 is valid, so row 0 must be drawn white and row 1, with channel 3, grey.
  owner.valid = {2};
  Open(CDlgDataLogSetup::kDataLogMode, With(0, {2, 3}));
  CListBoxDLView* list = dlg.DLViewList(0);
  // Item rectangles are in viewport coordinates, so grabbing the viewport and not the whole list
  // lets them index the image directly.
  const QImage shot = list->viewport()->grab().toImage();
  // Counts pixels that match the colour exactly. Text edges blended with the background do not
  // match, so the checks ask for more than three pixels and not for a fixed number. The loops also
  // stop at the image edge, in case a row reaches past it.
  auto count = [&](int row, QColor colour) {
    const QRect r = list->visualItemRect(list->item(row));
    int n = 0;
    for (int y = r.top(); y <= r.bottom() && y < shot.height(); ++y)
      for (int x = r.left(); x <= r.right() && x < shot.width(); ++x)
        if (shot.pixelColor(x, y) == colour) ++n;
    return n;
  };
  const QColor white(0xFF, 0xFF, 0xFF), grey(0x96, 0x96, 0x96);
  EXPECT_GT(count(0, white), 3);
  EXPECT_EQ(count(0, grey), 0);
  EXPECT_GT(count(1, grey), 3);
  EXPECT_EQ(count(1, white), 0);
}

TEST_F(GraphSetup, AutoFillTakesTheOwnersChannelsInOrderSixteenPerViewUpTo128) {
  // `valid` is the number of channels the owner has, and it also picks how the loop below fills
  // the set.
  struct Case {
    int valid;
    Ids expected;
  };
  Ids twenty;
  for (ChannelId id = 100; id < 120; ++id) twenty.push_back(id);
  Ids first128;
  for (ChannelId id = 1; id <= 128; ++id) first128.push_back(id);
  Ids twentyIn128 = twenty;
  // Pads the twenty ids with 108 zeros, since Auto-Fill must also empty the slots it has no
  // channel for.
  twentyIn128.resize(128, 0);
  Open(CDlgDataLogSetup::kDataLogMode, DataLogConfig());
  // The second case offers 269 channels for 128 slots, so 129 to 269 are left out and nothing
  // wraps round.
  for (const Case& c : {Case{20, twentyIn128}, Case{269, first128}}) {
    owner.valid.clear();
    if (c.valid == 20)
      owner.valid.insert(twenty.begin(), twenty.end());
    else
      for (ChannelId id = 1; id <= 269; ++id) owner.valid.insert(id);
    dlg.OnAutoFill();
    EXPECT_EQ(AllSlots(), c.expected) << c.valid;
    EXPECT_TRUE(dlg.IsDirty());
  }
  // With 20: view 1 full, four slots of view 2.
  owner.valid = std::set<ChannelId>(twenty.begin(), twenty.end());
  // The previous case left each slot filled, so the zeros after 119 show that old channels are
  // cleared. Ids 100 to 115 fill the first view, which leaves 116 to 119 for the second.
  dlg.OnAutoFill();
  EXPECT_EQ(View(1), (Ids{116, 117, 118, 119, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  dlg.OnClearAll();
  EXPECT_EQ(AllSlots(), Ids(128, 0));
}

TEST_F(GraphSetup, ReadingTheListsWritesOnlyNamesAndChannelsCuttingNamesTo19) {
  DataLogConfig c = With(1, {2, 29});
  // The four values after the channel have no place in the lists, so they can only survive if
  // ReadLists leaves them alone. The axis and the math channel below serve the same purpose.
  c.views[1].entries[0] = {2, false, true, 3, 4};
  c.axes[1] = {false, 5.0f, 6.0f};
  c.math[9] = {"M", "[2]+1"};
  Open(CDlgDataLogSetup::kDataLogMode, c);
  // 22 letters are set: the edit keeps A to T, and ReadLists then keeps A to S, so that a closing
  // zero fits in the 20-byte name field.
  dlg.NameEdit(1)->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUV"));  // the edit takes 20
  EXPECT_EQ(dlg.NameEdit(1)->text().size(), 20);
  // Changes the list alone; the config still holds 2 here until ReadLists copies the slot over.
  dlg.DLViewList(1)->SetItemChannel(0, 30);
  dlg.ReadLists();
  EXPECT_EQ(dlg.Config().views[1].name, "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(dlg.Config().views[1].entries[0], (ViewSlot{30, false, true, 3, 4}));
  EXPECT_EQ(dlg.Config().axes[1], c.axes[1]);
  EXPECT_EQ(dlg.Config().math[9], c.math[9]);
}

TEST_F(GraphSetup, DragsInsertWithinAViewMoveBetweenViewsAndLeaveOnTheChannelList) {
  // View 1: slots 3-12 filled.
  Ids ids(16, 0);
  // Slot s holds 20 + s, so slot 3 has channel 23 and slot 12 has channel 32, with empty slots on
  // both sides.
  for (int s = 3; s <= 12; ++s) ids[static_cast<std::size_t>(s)] = 20 + s;
  Open(CDlgDataLogSetup::kDataLogMode, With(0, ids));

  // The target must be named before DragItem, because the drag runs and drops inside that call.
  // Channel 30 goes from slot 10 to slot 3, and 23 to 29 each move down one slot into the gap it
  // left. Channels 31 and 32, past the gap, do not move.
  drag.DropOn(dlg.DLViewList(0), 3);
  DragItem(dlg.DLViewList(0), 10);
  EXPECT_EQ(View(0), (Ids{0, 0, 0, 30, 23, 24, 25, 26, 27, 28, 29, 31, 32, 0, 0, 0}));
  EXPECT_TRUE(dlg.IsDirty());

  // View 1 to an empty slot of view 2: moved.
  drag.DropOn(dlg.DLViewList(1), 7);
  // Slot 4 holds 23 after the first drag, not the 24 it started with.
  DragItem(dlg.DLViewList(0), 4);
  EXPECT_EQ(drag.lastResult, Qt::MoveAction);
  EXPECT_EQ(View(1)[7], 23);
  EXPECT_EQ(View(0)[4], 0);

  // A slot dropped on the all-channels list empties.
  drag.DropOn(dlg.LogChannelList(), 0);
  DragItem(dlg.DLViewList(1), 7);
  EXPECT_EQ(View(1)[7], 0);
  // Also shows that the earlier move left no second copy of 23 behind in the first view.
  EXPECT_FALSE(dlg.IsChannelInUse(23));

  // From the channel list into an empty slot: copied.
  CListBoxLogChannel* channels = dlg.LogChannelList();
  drag.DropOn(dlg.DLViewList(2), 0);
  // Row 1 is channel 2. The list of all channels must keep its row, unlike a view, whose slot is
  // emptied by a move.
  DragItem(channels, 1);
  EXPECT_EQ(View(2)[0], 2);
  EXPECT_EQ(channels->ItemChannel(1), 2);

  // Pressing on an empty slot starts no drag.
  const int drags = drag.drags;
  // The last result would still be that of the previous drag, so the count of drags is what shows
  // that none started.
  DragItem(dlg.DLViewList(0), 0);
  EXPECT_EQ(drag.drags, drags);
}

TEST_F(GraphSetup, FileCommandsUseTheModesTitlesFiltersAndPreference) {
  struct Mode {
    CDlgDataLogSetup::Mode mode;
    const char* saveTitle;
    const char* openTitle;
    const char* filterName;
  };
  for (const Mode& m : {Mode{CDlgDataLogSetup::kStripChartMode, "Save Strip Chart Config As",
                             "Choose Strip Chart Config", "Strip Chart Configs (.graph)"},
                        Mode{CDlgDataLogSetup::kDataLogMode, "Save Data Log Config As", "Choose Data Log Config",
                             "Data Log Configs (.graph)"}}) {
    SCOPED_TRACE(m.saveTitle);
    // Both preferences get a known value, so the end of the loop can tell that each mode writes
    // its own and leaves the other as it was.
    prefs.SetLastStripChartConfig("old-strip");
    prefs.SetLastDataLogConfig("old-log");
    CDlgDataLogSetup d;
    d.SetPreferences(&prefs);
    d.SetPromptService(&prompts);
    if (m.mode == CDlgDataLogSetup::kStripChartMode)
      d.SetStripChartConfig(&strip, "", strip.Settings());
    else
      d.SetDataLogConfig(&owner, "", DataLogConfig());
    d.InitDialog();
    // Math channels have no list in this dialog, so this entry tests that saving writes the whole
    // config and not just the views.
    d.Config().math[4] = {"Kept", "[3]"};

    // Save with no path is Save As.
    const std::string path = dir.File(std::string(m.filterName).substr(0, 5) + ".graph");
    prompts.ChooseFile(path);
    d.NameEdit(0)->setText(QStringLiteral("Saved"));
    d.OnSave();
    ASSERT_EQ(prompts.FileRequests().size(), 1u);
    const orv::FileDialogRequest& save = prompts.FileRequests()[0];
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.title, m.saveTitle);
    EXPECT_EQ(save.defaultExt, "graph");
    EXPECT_EQ(save.initialDir, CPrefs::GetDataLogConfigsPath());
    EXPECT_EQ(orv::ParseFileFilter(save.filter),
              (std::vector<std::pair<std::string, std::string>>{{m.filterName, "*.graph"}}));
    EXPECT_EQ(d.Path(), path);
    EXPECT_FALSE(d.IsDirty());
    DataLogConfig written;
    ASSERT_TRUE(written.Load(path));
    // Equality holds because saving reads the lists into the config before writing, which is also
    // how the name typed above gets into the file.
    EXPECT_EQ(written, d.Config());
    EXPECT_EQ(written.views[0].name, "Saved");

    // The file dialog is cancelled, but its request is still recorded as the second one, after
    // that of the save. The dialog is clean here, so there is no question about changes.
    prompts.ChooseFile(std::nullopt);
    d.OnOpen();
    EXPECT_EQ(prompts.FileRequests()[1].title, m.openTitle);
    EXPECT_TRUE(prompts.FileRequests()[1].mustExist);

    // OK with no change: no question; the path is the mode's last file.
    d.OnOK();
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(prefs.GetLastStripChartConfig(), m.mode == CDlgDataLogSetup::kStripChartMode ? path : "old-strip");
    EXPECT_EQ(prefs.GetLastDataLogConfig(), m.mode == CDlgDataLogSetup::kDataLogMode ? path : "old-log");
    // The prompts belong to the fixture and outlive `d`; without this the second mode would find
    // the first mode's requests at index 0 and 1.
    prompts.Clear();
  }
}

TEST_F(GraphSetup, OpenReplacesEveryBlockUnlessTheUnsavedChangesQuestionIsCancelled) {
  // Differs from a default config in a name, channels, an axis and a math channel, so the
  // comparison after opening covers each kind of block.
  DataLogConfig other = With(0, {96, 97});
  other.views[0].name = "Trans";
  other.axes[95] = {false, 1.0f, 7.0f};
  other.math[0] = {"Slip", "[97]-[99]"};
  const std::string otherPath = dir.File("trans.graph");
  ASSERT_TRUE(other.Save(otherPath));
  const std::string mine = dir.File("mine.graph");
  // mine.graph is only a path here and is not written, which lets the test check later that
  // neither Cancel nor No created it.
  Open(CDlgDataLogSetup::kDataLogMode, DataLogConfig(), mine);
  dlg.DLViewList(0)->SetItemChannel(0, 33);
  dlg.SetDirty();

  prompts.ChooseFile(otherPath).Answer(orv::IDCANCEL, "Save changes to mine.graph?");
  dlg.OnOpen();
  EXPECT_EQ(View(0)[0], 33);
  EXPECT_EQ(dlg.Path(), mine);
  EXPECT_TRUE(dlg.IsDirty());
  // The list shows 33 but the config is still the default: a cancelled Open must not read the
  // lists into the config either.
  EXPECT_EQ(dlg.Config(), DataLogConfig());

  // No drops the edit, so 33 is gone and the lists are filled again from the chosen file.
  prompts.ChooseFile(otherPath).Answer(orv::IDNO, "Save changes");
  dlg.OnOpen();
  EXPECT_EQ(dlg.Config(), other);
  EXPECT_EQ(View(0)[1], 97);
  EXPECT_EQ(dlg.NameEdit(0)->text(), "Trans");
  EXPECT_EQ(dlg.Path(), otherPath);
  EXPECT_FALSE(dlg.IsDirty());
  EXPECT_FALSE(orv::FileExists(mine));

  // OK while dirty asks, and Yes saves to the current file.
  dlg.DLViewList(0)->SetItemChannel(5, 2);
  dlg.SetDirty();
  prompts.Answer(orv::IDYES, "");
  dlg.OnOK();
  // An assert, because back() on an empty list is undefined.
  ASSERT_FALSE(prompts.Messages().empty());
  EXPECT_EQ(prompts.Messages().back().text, "The config has changed, would you like to save it?");
  EXPECT_EQ(prompts.Messages().back().caption, "Config Setup");
  EXPECT_EQ(prompts.Messages().back().Buttons(), orv::MB_YESNO);
  DataLogConfig saved;
  ASSERT_TRUE(saved.Load(otherPath));
  // The slot was changed only in the list, so finding it in the file shows that OK reads the lists
  // before it saves.
  EXPECT_EQ(saved.views[0].entries[5].channel, 2);
  EXPECT_EQ(prefs.GetLastDataLogConfig(), otherPath);
}

TEST_F(GraphSetup, DataLogModeHandsTheCopyBackOnlyOnOkAndAsksTheLog) {
  CDataLogDoc log{&prefs};
  log.SetAutoDelete(false);
  const CDataLogSetupOwner logOwner(log);
  EXPECT_EQ(logOwner.GetChannelName(2), log.GetChannelName(2));
  EXPECT_EQ(logOwner.IsChannelValid(22), log.IsChannelValid(22));
  EXPECT_EQ(logOwner.IsChannelValid(26), log.IsChannelValid(26));

  DataLogConfig other = With(4, {7, 8});
  ASSERT_TRUE(other.Save(dir.File("open.graph")));
  // The dialog takes its starting path from this preference, as the check on Path() below shows.
  prefs.SetLastDataLogConfig(dir.File("viewer.graph"));
  const DataLogConfig settings = log.Settings();

  // Open, then Cancel: nothing comes back, although the dialog showed the file.
  prompts.ChooseFile(dir.File("open.graph"));
  // EditDataLogConfig blocks in its own event loop, so the steps have to be queued first. The
  // timer fires once that loop runs, when the dialog is the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<CDlgDataLogSetup*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetMode(), CDlgDataLogSetup::kDataLogMode);
    EXPECT_EQ(d->Path(), dir.File("viewer.graph"));
    EXPECT_EQ(d->GetChannelName(200), log.GetChannelName(200));
    d->OnOpen();
    EXPECT_EQ(d->DLViewList(4)->ItemChannel(1), 8);
    d->reject();
  });
  // An empty result means Cancel. The file was loaded into the dialog's own copy, so neither the
  // log's settings nor the preference may follow it.
  EXPECT_FALSE(CDlgDataLogSetup::EditDataLogConfig(nullptr, logOwner, settings, prefs, prompts));
  EXPECT_EQ(log.Settings(), settings);
  EXPECT_EQ(prefs.GetLastDataLogConfig(), dir.File("viewer.graph"));

  // OK: the edited copy, every block.
  prompts.ChooseFile(dir.File("open.graph"));
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<CDlgDataLogSetup*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->OnOpen();
    d->close();  // the close box does what OK does
  });
  const std::optional<DataLogConfig> edited = CDlgDataLogSetup::EditDataLogConfig(nullptr, logOwner, settings, prefs, prompts);
  ASSERT_TRUE(edited);
  // The result equals the opened file and not the `settings` passed in, so blocks the dialog does
  // not show are handed back too.
  EXPECT_EQ(*edited, other);
  EXPECT_EQ(prefs.GetLastDataLogConfig(), dir.File("open.graph"));
}

TEST_F(GraphSetup, MathChannelListHandsADoubleClickedChannelOnAndTakesNoDrops) {
  QWidget host;
  // The host is the Qt parent and deletes the list, so the test must not.
  auto* list = new CListBoxLogMathChannel(&host);
  host.resize(300, 400);
  list->resize(300, 400);
  for (ChannelId id = 1; id <= 5; ++id) list->InsertChannel(list->count(), id);
  host.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(list->ItemHeight(), 50);
  EXPECT_EQ(list->visualItemRect(list->item(1)).height(), 50);
  std::vector<ChannelId> activated;
  QObject::connect(list, &CListBoxLogMathChannel::channelActivated, [&](ChannelId id) { activated.push_back(id); });
  // Row 2 holds channel 3, the one id expected below.
  const QPoint at = list->visualItemRect(list->item(2)).center();
  livetest::Mouse(list->viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
  // Five rows of 50 pixels end at y = 250, so y = 390 is below the last item and must not activate
  // anything.
  livetest::Mouse(list->viewport(), QEvent::MouseButtonDblClick, QPoint(5, 390), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(activated, (std::vector<ChannelId>{3}));
  EXPECT_FALSE(list->viewport()->acceptDrops());
}

TEST_F(GraphSetup, HostileSettingsShowOnlyChannelsInRangeAndReadBackSafely) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(50);
  // 0x00 and 0xFF fill the whole config with that byte; -1 asks for random bytes.
  for (int fill : {0x00, 0xFF, -1}) {
    DataLogConfig c;
    DataLogConfig::Bytes bytes;
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(fill >= 0 ? fill : static_cast<int>(random() & 0xFF));
    c.Overlay(bytes);
    CDlgDataLogSetup d;
    d.SetPreferences(&prefs);
    d.SetStripChartConfig(&strip, "", c);
    d.InitDialog();
    d.show();
    QCoreApplication::processEvents();
    for (int v = 0; v < 8; ++v)
      for (ChannelId id : d.DLViewList(v)->Channels()) EXPECT_TRUE(id >= 0 && id <= 269) << id;
    d.ReadLists();
    // A name left alone keeps what was read (at most its 20-byte field); it
    // is written back with its closing zero.
    const auto before = c.ToBytes(), after = d.Config().ToBytes();
    for (int v = 0; v < 8; ++v) {
      EXPECT_LE(d.Config().views[static_cast<std::size_t>(v)].name.size(), 20u);
      // The name field is 20 bytes long, so byte 19 is its last and must be the closing zero even
      // when all 20 were filled on the way in.
      EXPECT_EQ(after[DataLogConfig::kViewsOffset + DataLogConfig::kViewSize * static_cast<std::size_t>(v) + 19], 0);
    }
    // Axes and math channels come back byte for byte (NaN bounds included).
    EXPECT_TRUE(std::equal(before.begin() + DataLogConfig::kAxesOffset, before.end(),
                           after.begin() + DataLogConfig::kAxesOffset));
    // Paints at once, inside the test, so drawing these settings is covered too.
    d.repaint();
  }
}

TEST_F(GraphSetup, ScreenshotInStripChartMode) {
  OpenStrip(dir.File("strip.graph"));
  dlg.resize(1000, 760);
  QCoreApplication::processEvents();
  livetest::SaveScreenshot(&dlg, "graph_setup_strip_chart.png");
  // The picture holds the channel list and all eight views with their names,
  // each whole inside the dialog.
  const QRect inside = dlg.rect();
  // isVisibleTo alone would accept a widget cut off by the dialog's edge, so its rectangle is also
  // mapped to dialog coordinates and must lie wholly inside.
  auto shown = [&](QWidget* w) {
    return w && w->isVisibleTo(&dlg) && inside.contains(QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size()));
  };
  EXPECT_TRUE(shown(dlg.LogChannelList()));
  for (int v = 0; v < 8; ++v) {
    EXPECT_TRUE(shown(dlg.DLViewList(v))) << v;
    EXPECT_TRUE(shown(dlg.NameEdit(v))) << v;
  }
  EXPECT_EQ(dlg.NameEdit(1)->text(), "View #2");
}

}  // namespace
