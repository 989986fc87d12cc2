// What every page takes from its base: the closing step the view runs, the
// fixed-axis popup, the data-log source, the link and load helpers, the
// image, ranges and commit of the page's ICF, and the
// what's-this answer of pages with and without a definitions topic.

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "pages/base/cfgblank.h"
#include "configdoc/units.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/grid/gridctrl3d.h"
#include "page_fixture.h"
#include "platform/qt/controlid.h"

namespace page_conventions_test_unit {

namespace {

using Log = std::vector<std::string>;

class ClosingPage : public CConfigDlg {
 public:
  ClosingPage(Log& log, int id) : CConfigDlg(999), m_log(log), m_id(id) {}
  int LoadPage() override { return 1; }
  int OnConfigNotify(int) override { return 0; }
  int TransferPage(int) override { return 0; }
  void OnClosePage() override {
    // Still the page shown and still in its folder while it closes.
    m_log.push_back("close " + std::to_string(m_id) + (GetDocument() ? " in folder" : ""));
  }

 private:
  Log& m_log;
  int m_id;
};

class ClosingView : public CConfigView {
 public:
  explicit ClosingView(Log& log) : m_log(log) {}

 protected:
  CConfigDlg* CreatePage(const ConfigPageEntry& entry, int id, cfgpage::PageArgument argument) override {
    if (id == 1014 || id == 1017) return new ClosingPage(m_log, id);
    return CConfigView::CreatePage(entry, id, argument);
  }

 private:
  Log& m_log;
};

class PageBase : public pagetest::PageTest {};

TEST_F(PageBase, TheViewRunsTheClosingStepWheneverItReplacesThePageButNotWhenItGoes) {
  Log log;
  {
    ClosingView closing(log);
    doc.AddView(&closing);
    closing.ShowPage(1014);
    closing.ShowPage(1017);  // another page
    closing.ShowPage(1017);  // the same page again
    closing.ShowPage(-1);    // none
    EXPECT_EQ(log, (Log{"close 1014 in folder", "close 1017 in folder", "close 1017 in folder"}));
    closing.ShowPage(1014);
    log.clear();
  }
  // The view went with its page: no closing step.
  EXPECT_TRUE(log.empty());
}

TEST_F(PageBase, FixedAxisPopupShowsThePagesTextThroughTheGridsChooser) {
  auto* page = Open(1014);
  ASSERT_NE(page, nullptr);
  CGridCtrl3D grid;
  grid.CreateRow(page, QRect(0, 0, 200, 20), 16, 901, 12);
  QString title, text;
  int items = 0;
  grid.SetPopupChooser([&](QMenu& menu, const QPoint&) {
    title = menu.title();
    items = static_cast<int>(menu.actions().size());
    text = CGridCtrlORVX::FindMenuItem(menu, ID_EDIT_AXIS_SCALE)->text();
    return ID_EDIT_AXIS_SCALE;
  });
  EXPECT_EQ(CConfigDlg::ShowFixedAxisPopup(grid, QPoint(5, 5), QStringLiteral("View X Axis Source [Fuel Base]")),
            ID_EDIT_AXIS_SCALE);
  EXPECT_EQ(title, "Fixed Axis Popup");
  EXPECT_EQ(items, 1);
  EXPECT_EQ(text, "View X Axis Source [Fuel Base]");
  grid.SetPopupChooser([](QMenu&, const QPoint&) { return 0; });
  EXPECT_EQ(CConfigDlg::ShowFixedAxisPopup(grid, QPoint(5, 5), QStringLiteral("x")), 0);
}

TEST_F(PageBase, DataLogReadsOnlySamplesAndChannelsTheLogHas) {
  EXPECT_EQ(CConfigDlg::GetDataLog(), nullptr);
  logOpen = true;
  ASSERT_EQ(CConfigDlg::GetDataLog(), &log);
  log.SetChannel(2, {1000, 2000, 3000});
  log.SetChannel(29, {50});
  struct Case {
    int channel, sample;
    std::optional<float> value;
  } cases[] = {{2, 0, 1000.0f}, {2, 2, 3000.0f}, {2, 3, std::nullopt}, {2, -1, std::nullopt},
               {29, 0, 50.0f},  {29, 1, std::nullopt}, {30, 0, std::nullopt}, {0, 0, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(DataLogValue(log, c.channel, c.sample), c.value) << c.channel << "@" << c.sample;

  struct Zoom {
    int first, last;
    int wantFirst, wantLast;
  } zooms[] = {{0, 2, 0, 2}, {-5, 99, 0, 2}, {2, 1, 1, 2}, {7, 9, 2, 2}};
  for (const Zoom& z : zooms) {
    log.first = z.first;
    log.last = z.last;
    const auto range = DataLogZoomRange(log);
    ASSERT_TRUE(range);
    EXPECT_EQ(std::pair(range->first, range->last), std::pair(z.wantFirst, z.wantLast));
  }
  pagetest::FakeDataLog empty;
  EXPECT_FALSE(DataLogZoomRange(empty));
}

TEST_F(PageBase, LinkAndLoadHelpers) {
  auto* page = Open(3344);
  ASSERT_NE(page, nullptr);
  struct Case {
    bool open, online, psi;
    int sensing;
    bool wantOnline;
    int wantChannel;
    bool wantPsi;
  } cases[] = {
      {false, false, false, 0, false, 29, false}, {true, false, false, 1, false, 30, false},
      {true, true, true, 0, true, 29, true},      {true, true, true, 1, true, 30, false},
      {false, true, true, 3, false, 29, true},    {true, true, false, -7, true, 29, false},
  };
  for (const Case& c : cases) {
    link.open = c.open;
    link.online = c.online;
    prefs.PressureIsPSI = c.psi;
    SetLoadSensing(c.sensing);
    EXPECT_EQ(page->IsEcuOnline(), c.wantOnline);
    EXPECT_EQ(page->GetLoadSensing(), c.sensing);
    EXPECT_EQ(page->LoadChannel(), c.wantChannel);
    EXPECT_EQ(page->IsPsiDisplay(), c.wantPsi);
  }
  page->QueueIcfRange(IcfType::Spark, 0, 4096, 296);
  page->QueueIcfRange(IcfType::Idle, 1, 232, 64);
  EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{{0x30008, 0, 4096, 296, &doc}, {0x3000D, 0, 232, 64, &doc}}));
}

// The inputs/outputs pages of the optional ICFs: the anchors of the two
// groups' frames and headings come with each page's own row anchors.
TEST_F(PageBase, IoPagesAnswerWhatsThisForTheirGroupsAndTheirRows) {
  const struct {
    IcfType icf;
    int pageId;
    const char* topic;
    int rowId;
    const char* rowAnchor;
  } pages[] = {
      {IcfType::Boost, 1059, "definitions/boost/boost_IO.htm", 2320, "#OutputsNitrousBuilder"},
      {IcfType::Nitrous, 1090, "definitions/nitrous/nitrous_IO.htm", 3322, "#InputsPurge"},
      {IcfType::WaterMethanol, 1062, "definitions/wm/wm_IO.htm", 1824, "#OutputsPumpActivate"},
      {IcfType::Transmission, 1076, "definitions/trans/trans_IO.htm", 2917, "#InputsAutoManual"},
      {IcfType::DriveByWire, 1111, "definitions/dbw/dbw_IO.htm", 3476, "#InputsBrakePedal"},
  };
  for (const auto& p : pages) {
    doc.Global().SetPresent(p.icf, true);
    CConfigDlg* page = Open(p.pageId);
    ASSERT_NE(page, nullptr) << p.pageId;
    const std::string base = CPrefs::GetHelpFilePath() + "::/" + p.topic;
    EXPECT_EQ(page->DefinitionsTopicFor(1525), base + "#Inputs") << p.pageId;
    EXPECT_EQ(page->DefinitionsTopicFor(1530), base + "#OutputsECUPin") << p.pageId;
    EXPECT_EQ(page->DefinitionsTopicFor(1534), base + "#OutputsType") << p.pageId;
    EXPECT_EQ(page->DefinitionsTopicFor(p.rowId), base + p.rowAnchor) << p.pageId;
    EXPECT_EQ(page->DefinitionsTopicFor(1531), base) << p.pageId;
  }
}

TEST_F(PageBase, PagesWithoutADefinitionsTopicKeepTheTextPopup) {
  auto* page = Open(cfgpage::kBlankPage);
  ASSERT_NE(page, nullptr);
  page->resize(800, 600);
  auto* child = new QWidget(page);
  orv::SetControlId(child, 1234);
  child->setGeometry(10, 100, 50, 20);
  EXPECT_EQ(page->OnHelpHitTest(QPoint(20, 110)), CConfigDlg::PopupTextId(1234));
  ASSERT_FALSE(prompts.HelpRequests().empty());
  EXPECT_EQ(prompts.HelpRequests().back().command, orv::HelpCommand::TextPopup);
}

// Opening a page is not editing: on a new folder made from the defaults
// (with only the five ICFs every folder has, and with every ICF added),
// every page the factory makes opens and reloads without a question, and
// leaves every byte and the folder's clean state as they were. The defaults
// hold values outside some fields' ranges; those are shown as stored. Any
// prompt fails the test (the prompts here are unscripted).
//
// Three pages derive stored values that the defaults hold otherwise, and
// put them right when they load; each may write only its own range (the
// Alpha-N TPS axis, the stock gear ratios, the injector drivers' names and
// enables).
TEST_F(PageBase, EveryPageOpensOnANewFolderWithoutAQuestionOrAWrite) {
  // The defaults hold what every page derives from them, so no page has a
  // correction to make on a new folder.
  std::vector<int> ids;
  for (int id = 0; id < 10000; ++id)
    if (CConfigView::FindPageEntry(id)) ids.push_back(id);
  ASSERT_GT(ids.size(), 200u);
  auto images = [this] {
    std::vector<pagetest::Bytes> all;
    for (IcfType t : kIcfTypes) all.push_back(ImageBytes(t));
    return all;
  };
  for (const bool everyIcf : {false, true}) {
    SCOPED_TRACE(everyIcf ? "every ICF" : "the five ICFs");
    for (IcfType t : kIcfTypes) {
      const bool always = t == IcfType::Fuel || t == IcfType::Sensor || t == IcfType::System ||
                          t == IcfType::Idle || t == IcfType::Spark;
      doc.Global().SetPresent(t, always || everyIcf);
    }
    doc.SetModifiedFlag(false);
    for (int id : ids) {
      SCOPED_TRACE(id);
      const std::vector<pagetest::Bytes> before = images();
      Open(id);
      ASSERT_NE(view.GetPage(), nullptr);
      view.GetPage()->LoadPage();
      ASSERT_TRUE(prompts.Messages().empty()) << prompts.Messages().front().caption << ": "
                                              << prompts.Messages().front().text;
      const std::vector<pagetest::Bytes> after = images();
      for (std::size_t k = 0; k < kIcfTypes.size(); ++k) {
        const auto diff = std::mismatch(before[k].begin(), before[k].end(), after[k].begin());
        EXPECT_EQ(diff.first, before[k].end())
            << IcfKind(kIcfTypes[k]).imageName << " changed at offset " << (diff.first - before[k].begin());
      }
      EXPECT_FALSE(doc.IsModified());
      doc.SetModifiedFlag(false);
    }
    view.ShowPage(cfgpage::kNoPage);
  }
}

// A page written the declared way: numeric fields of the System image (one
// a pressure, one a whole word shown in view 2 only), two undo stacks, and a
// grid the page owns.
class DeclaredPage : public CConfigDlg {
 public:
  static constexpr PageField kFields[] = {
      {1200, 972, 1, 300, 1, "%.0f"},
      {1201, 1004, 0, 400, 1, "%.0f kPa", PageField::Units::Pressure},
      {1203, 728, 0, 100, 1, "%.0f", PageField::Units::Plain, PageField::Type::U32, 2},
  };
  static constexpr int kHint = 4321;
  explicit DeclaredPage(Log& log) : CConfigDlg(999), m_log(log) {
    DeclareFields(IcfType::System, kFields, kHint);
    DeclareUndoStack(0, {900});
    DeclareUndoStack(1, {901, 907});
    for (const PageField& f : kFields) orv::SetControlId(new CNumericEdit(this, f.id), f.id);
  }
  int LoadPage() override { return 1; }
  int OnConfigNotify(int) override { return 0; }
  int TransferPage(int) override { return 0; }
  void SaveUndoState(int controlId) override { m_log.push_back("save " + std::to_string(controlId)); }
  double Shown(int id) const { return orv::FindControl<CNumericEdit>(this, id)->GetValue(); }

 private:
  Log& m_log;
};

// A page that edits one of several 16-byte records of the System image:
// a float and a signed word in the record, and a float that runs past its
// end.
class RecordPage : public CConfigDlg {
 public:
  static constexpr PageField kFields[] = {
      {1210, 4, 0, 100, 1, "%.0f"},
      {1211, 8, -50, 50, 1, "%.0f", PageField::Units::Plain, PageField::Type::I32},
      {1212, 14, 0, 100, 1, "%.0f"},
  };
  static constexpr std::size_t kFirst = 2400;
  static constexpr std::size_t kSize = 16;
  RecordPage() : CConfigDlg(999) {
    DeclareFields(IcfType::System, kFields);
    for (const PageField& f : kFields) orv::SetControlId(new CNumericEdit(this, f.id), f.id);
  }
  void ShowRecord(int k) { SetFieldRecord(kFirst + kSize * static_cast<std::size_t>(k), kSize); }
  int LoadPage() override { return 1; }
  int OnConfigNotify(int) override { return 0; }
  int TransferPage(int) override { return 0; }
  double Shown(int id) const { return orv::FindControl<CNumericEdit>(this, id)->GetValue(); }
};

class DeclaredView : public CConfigView {
 public:
  explicit DeclaredView(Log& log) : m_log(log) {}

 protected:
  CConfigDlg* CreatePage(const ConfigPageEntry& entry, int id, cfgpage::PageArgument argument) override {
    if (id == 1014) return new DeclaredPage(m_log);
    if (id == 1017) return new RecordPage();
    return CConfigView::CreatePage(entry, id, argument);
  }

 private:
  Log& m_log;
};

// The declared page, shown in a view of its own of the fixture's folder.
class DeclaredFields : public PageBase {
 protected:
  DeclaredPage* ShowDeclared(DeclaredView& declared) {
    doc.AddView(&declared);
    declared.ShowPage(1014);
    return dynamic_cast<DeclaredPage*>(declared.GetPage());
  }
};

TEST_F(DeclaredFields, ShowAndStoreTheirValuesInTheirUnits) {
  Log log;
  DeclaredView declared(log);
  DeclaredPage* page = ShowDeclared(declared);
  ASSERT_NE(page, nullptr);
  orv::cfg::ImageRef sys = doc.Image(IcfType::System);
  sys.SetF32(972, 25.0f);
  sys.SetF32(1004, 200.0f);
  page->SetupDeclaredFields();
  page->LoadDeclaredFields();
  EXPECT_EQ(page->Shown(1200), 25.0);
  EXPECT_EQ(page->Shown(1201), 200.0);  // kPa as stored
  prefs.PressureIsPSI = true;
  page->LoadDeclaredFields({1201});
  EXPECT_FLOAT_EQ(static_cast<float>(page->Shown(1201)), KpaToPsig(200.0f));

  // Typed psi is stored as kPa; a clamped store holds the field's range.
  EXPECT_TRUE(page->StoreDeclaredField(1201, 10.0));
  EXPECT_FLOAT_EQ(sys.F32(1004), PsigToKpa(10.0f));
  float stored = 0.0f;
  EXPECT_TRUE(page->StoreDeclaredField(1200, 1000.0, true, &stored));
  EXPECT_EQ(stored, 300.0f);
  EXPECT_EQ(sys.F32(972), 300.0f);
  EXPECT_TRUE(page->StoreDeclaredField(1200, 1000.0));
  EXPECT_EQ(sys.F32(972), 1000.0f);

  // Nothing that is not a number, and nothing for a field not declared.
  EXPECT_FALSE(page->StoreDeclaredField(1200, std::nan("")));
  EXPECT_FALSE(page->StoreDeclaredField(1202, 5.0));
  EXPECT_EQ(sys.F32(972), 1000.0f);
}

TEST_F(DeclaredFields, AWholeFieldIsRoundedHeldToAWordAndLoadedInItsViewOnly) {
  Log log;
  DeclaredView declared(log);
  DeclaredPage* page = ShowDeclared(declared);
  ASSERT_NE(page, nullptr);
  orv::cfg::ImageRef sys = doc.Image(IcfType::System);
  sys.SetU32(728, 4000000000u);  // shown as stored, not as a float's bits
  page->SetupDeclaredFields();
  page->LoadDeclaredFields();
  EXPECT_EQ(page->Shown(1203), 0.0);  // view 0: the field of view 2 is not loaded
  page->m_nViewId = 2;
  page->LoadDeclaredFields();
  EXPECT_EQ(page->Shown(1203), 4000000000.0);

  struct Case {
    double typed;
    bool clamp;
    std::uint32_t stored;
  };
  for (const Case& c : {Case{41.5, false, 42u}, Case{-2.5, false, 0u}, Case{1e12, false, 4294967295u},
                        Case{250.0, true, 100u}, Case{-7.0, true, 0u}}) {
    float shown = -1.0f;
    EXPECT_TRUE(page->StoreDeclaredField(1203, c.typed, c.clamp, &shown)) << c.typed;
    EXPECT_EQ(sys.U32(728), c.stored) << c.typed;
    EXPECT_EQ(shown, static_cast<float>(c.stored)) << c.typed;
  }
  EXPECT_FALSE(page->StoreDeclaredField(1203, std::numeric_limits<double>::infinity()));
  EXPECT_EQ(sys.U32(728), 0u);

  // A commit stores and ends the edit with the declared hint; a refused
  // value ends nothing.
  other.hints.clear();
  EXPECT_TRUE(page->CommitDeclaredField(1203, 12.0));
  EXPECT_EQ(sys.U32(728), 12u);
  EXPECT_EQ(other.Count(DeclaredPage::kHint), 1);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_FALSE(page->CommitDeclaredField(1203, std::nan("")));
  EXPECT_FALSE(page->CommitDeclaredField(1202, 1.0));
  EXPECT_EQ(other.Count(DeclaredPage::kHint), 1);
}

TEST_F(DeclaredFields, OfARecordReadAndWriteTheCurrentRecordOnly) {
  Log log;
  DeclaredView declared(log);
  doc.AddView(&declared);
  declared.ShowPage(1017);
  auto* page = dynamic_cast<RecordPage*>(declared.GetPage());
  ASSERT_NE(page, nullptr);
  orv::cfg::ImageRef sys = doc.Image(IcfType::System);
  ASSERT_TRUE(sys.Fits(RecordPage::kFirst, 3 * RecordPage::kSize));
  for (int k = 0; k < 3; ++k) {
    const std::size_t at = RecordPage::kFirst + RecordPage::kSize * static_cast<std::size_t>(k);
    sys.SetF32(at + 4, 10.0f + static_cast<float>(k));
    sys.SetI32(at + 8, -20 - k);
  }
  page->SetupDeclaredFields();

  // Moving the record shows its values; a store reaches its bytes and no
  // other record's.
  for (int k : {2, 0, 1}) {
    page->ShowRecord(k);
    EXPECT_EQ(page->Shown(1210), 10.0 + k) << k;
    EXPECT_EQ(page->Shown(1211), -20.0 - k) << k;  // signed, not a float's bits
  }
  const pagetest::Bytes before(sys.data(), sys.data() + sys.size());
  EXPECT_TRUE(page->StoreDeclaredField(1210, 42.0));
  EXPECT_EQ(sys.F32(RecordPage::kFirst + RecordPage::kSize + 4), 42.0f);
  struct Case {
    double typed;
    std::int32_t stored;
  };
  for (const Case& c : {Case{-2.5, -3}, Case{2.5, 3}, Case{-1e12, INT32_MIN}, Case{1e12, INT32_MAX}}) {
    float shown = 0.0f;
    EXPECT_TRUE(page->StoreDeclaredField(1211, c.typed, false, &shown)) << c.typed;
    EXPECT_EQ(sys.I32(RecordPage::kFirst + RecordPage::kSize + 8), c.stored) << c.typed;
    EXPECT_EQ(shown, static_cast<float>(c.stored)) << c.typed;
  }
  // A field that runs past the end of its record is never stored.
  EXPECT_FALSE(page->StoreDeclaredField(1212, 1.0));
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i < RecordPage::kFirst + RecordPage::kSize + 4 || i >= RecordPage::kFirst + RecordPage::kSize + 12) {
      ASSERT_EQ(sys.data()[i], before[i]) << "byte " << i;
    }
  }

  // A record that does not fit in the image reads 0 and stores nothing.
  page->SetFieldRecord(sys.size() - 8, RecordPage::kSize);
  EXPECT_EQ(page->Shown(1210), 0.0);
  const pagetest::Bytes kept(sys.data(), sys.data() + sys.size());
  EXPECT_FALSE(page->StoreDeclaredField(1210, 5.0));
  EXPECT_FALSE(page->CommitDeclaredField(1211, 5.0));
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), sys.data()));
}

// A page made from its declaration over the System image: a control of
// every kind, two views, a rule of each effect, anchors in a table and on
// its fields, and undo ranges of two stacks (one a table of three rows).
class FormPage : public CConfigDlg {
 public:
  static constexpr int kViewA = 1141;
  static constexpr int kViewB = 1142;
  static constexpr std::size_t kFlag = 2000, kAmount = 2004, kKind = 2008, kIndex = 2012, kName = 2016;
  static constexpr ChoiceItem kItems[] = {{"One", 1}, {"Five", 5}, {"Nine", 9}};
  static constexpr PageField kControls[] = {
      PageField::Background(QRect(2, 2, 600, 400)),
      PageField::Group(1300, "GROUP", QRect(10, 40, 300, 200)).Help("#Group"),
      PageField::ViewButton(kViewA, "A", QRect(10, 8, 80, 24)),
      PageField::ViewButton(kViewB, "B", QRect(100, 8, 80, 24)),
      PageField::Check(1301, kFlag, "Enabled").At(QRect(20, 60, 120, 20)).CheckedAtOne().Help("#Flag"),
      PageField::Number(1302, kAmount, 0, 100, 1, "%.0f", PageField::Type::U32)
          .At(QRect(150, 90, 100, 24))
          .Labelled(1303, "Amount", QRect(20, 90, 120, 24))
          .When(FieldRule::EnabledWhile(kFlag, FieldRule::Test::Equals, 1).And(kKind, FieldRule::Test::NotEquals, 9))
          .Help("#Amount"),
      PageField::Choice(1304, kKind, kItems).At(QRect(150, 120, 100, 24)).When(FieldRule::ShownWhile(kFlag)),
      PageField::Choice(1305, kIndex, kItems).ByIndex().At(QRect(150, 150, 100, 24)).InView(kViewB),
      PageField::Text(1306, kName, 6).At(QRect(150, 180, 100, 24)).InView(kViewB),
      PageField::Label(1307, "Note", QRect(320, 8, 200, 24), LabelStyle::Heading, orv::StringAlignmentCenter),
      PageField::PlainLabel(1308, "Y", QRect(320, 40, 20, 100), 90),
      PageField::Button(1309, "Go", QRect(350, 40, 60, 24)),
      PageField::Toggle(1310, "Mine", QRect(350, 70, 80, 20)),
      PageField::Edit(1311, QRect(350, 100, 80, 20)).Hidden(),
      PageField::Place(1120, QRect(320, 150, 200, 100)),
  };
  static constexpr HelpAnchor kAnchors[] = {
      {900, "#TableA", kViewA},
      {900, "#TableB"},
      {1400, "#Run", 0, 1402},
      {HelpAnchor::kAnyControl, "#ViewB", kViewB},
  };
  // Stack 0: two words, then rows of 8 bytes every 16 at the table rows;
  // stack 1 in view B only: one word at byte 4.
  static constexpr UndoRange kUndo[] = {
      {0, kFlag, 8, UndoRange::kYAxisAt},
      UndoRange::Table(0, 2100, 16, 2, 3),
      {1, kName, 4, 4, kViewB},
  };

  FormPage(Log& log, int pageId) : CConfigDlg(999, pageId, IcfType::System), m_log(log) {
    SetDefinitionsHelp("definitions/test/form.htm", kAnchors);
    DeclareFields(kControls);
    DeclareUndoStack(0, {900});
    DeclareUndoStack(1, {901});
    DeclareUndoRanges(kUndo);
    BuildDeclaredControls();
    m_nViewId = kViewA;
  }
  int LoadPage() override {
    m_log.push_back("load");
    LoadDeclaredFields();
    return 1;
  }
  void OnViewButton(int viewId) override {
    m_nViewId = viewId;
    LoadPage();
  }
  void OnControlCommand(int id) override { m_log.push_back("command " + std::to_string(id)); }
  void OnUndone(int stack) override { m_log.push_back("undone " + std::to_string(stack)); }
  bool OnLogCursorHint() override {
    m_log.push_back("cursor");
    return true;
  }
  bool IsReloadHint(int hint) const override { return hint == 1049 || CConfigDlg::IsReloadHint(hint); }
  // A layout page's row of a declared field.
  void AddRow(QGridLayout* grid, int row, int id) { AddFieldRow(grid, row, id); }

 private:
  Log& m_log;
};

class FormView : public CConfigView {
 public:
  explicit FormView(Log& log) : m_log(log) {}

 protected:
  CConfigDlg* CreatePage(const ConfigPageEntry& entry, int id, cfgpage::PageArgument argument) override {
    if (id == 1014) return new FormPage(m_log, 1014);
    return CConfigView::CreatePage(entry, id, argument);
  }

 private:
  Log& m_log;
};

class DeclaredForm : public PageBase {
 protected:
  FormPage* ShowForm() {
    doc.AddView(&form);
    form.ShowPage(1014);
    log.clear();
    other.hints.clear();
    return dynamic_cast<FormPage*>(form.GetPage());
  }
  orv::cfg::ImageRef Sys() { return doc.Image(IcfType::System); }
  Log log;
  FormView form{log};
};

TEST_F(DeclaredForm, ControlsAreMadeInTableOrderWithTheirIdsTextsAndPlaces) {
  FormPage* page = ShowForm();
  ASSERT_NE(page, nullptr);
  std::vector<std::pair<std::string, int>> made;
  for (QObject* o : page->children())
    if (auto* w = qobject_cast<QWidget*>(o)) made.emplace_back(w->metaObject()->className(), orv::ControlId(w));
  const std::vector<std::pair<std::string, int>> want = {
      {"CBGFrame", 3500},        {"CGDIPFrame", 1300},     {"CGDIPCfgButton", 1141}, {"CGDIPCfgButton", 1142},
      {"CGDIPCheckbox", 1301},   {"CGDIPGlowLabel", 1303}, {"CNumericEdit", 1302},   {"CComboBoxNoScroll", 1304},
      {"CComboBoxNoScroll", 1305}, {"QLineEdit", 1306},    {"CGDIPGlowLabel", 1307}, {"CGDIPLabel", 1308},
      {"CGDIPButton", 1309},     {"CGDIPCheckbox", 1310},  {"QLineEdit", 1311},
  };
  EXPECT_EQ(made, want);
  EXPECT_EQ(orv::FindControl<QWidget>(page, 1302)->geometry(), QRect(150, 90, 100, 24));
  EXPECT_EQ(orv::FindControl<QWidget>(page, 1303)->geometry(), QRect(20, 90, 120, 24));
  EXPECT_EQ(orv::FindControl<CGDIPGlowLabel>(page, 1303)->GetText(), "Amount");
  EXPECT_EQ(orv::FindControl<CGDIPGlowLabel>(page, 1307)->m_nAlign, orv::StringAlignmentCenter);
  EXPECT_EQ(orv::FindControl<CGDIPLabel>(page, 1308)->m_fAngle, 90.0f);
  EXPECT_EQ(orv::FindControl<CGDIPFrame>(page, 1300)->GetText(), "GROUP");
  EXPECT_TRUE(orv::FindControl<QWidget>(page, 1311)->isHidden());
  EXPECT_EQ(page->PlaceholderRect(1120), QRect(320, 150, 200, 100));
  auto* kinds = orv::FindControl<QComboBox>(page, 1304);
  ASSERT_EQ(kinds->count(), 3);
  EXPECT_EQ(kinds->itemData(2).toInt(), 9);
  EXPECT_FALSE(orv::FindControl<QComboBox>(page, 1305)->itemData(0).isValid());  // by position
  // A page laid out by a layout puts a field's label and control on a row.
  auto* holder = new QWidget(page);
  auto* grid = new QGridLayout(holder);
  page->AddRow(grid, 0, 1302);
  ASSERT_EQ(grid->count(), 2);
  EXPECT_EQ(orv::ControlId(grid->itemAtPosition(0, 0)->widget()), 1303);
  EXPECT_EQ(orv::ControlId(grid->itemAtPosition(0, 1)->widget()), 1302);
  // Buttons, toggles and page edits reach the page by id.
  orv::FindControl<CGDIPButton>(page, 1309)->click();
  orv::FindControl<CGDIPCheckbox>(page, 1310)->click();
  orv::FindControl<QLineEdit>(page, 1311)->setText("x");
  EXPECT_EQ(log, (Log{"command 1309", "command 1310", "command 1311"}));
}

TEST_F(DeclaredForm, FieldsShowTheirWordsAndStoreWhatIsCheckedChosenOrTyped) {
  FormPage* page = ShowForm();
  ASSERT_NE(page, nullptr);
  Sys().SetI32(FormPage::kFlag, 2);  // checked at 1 only
  Sys().SetU32(FormPage::kAmount, 42);
  Sys().SetI32(FormPage::kKind, 7);  // a value the list does not hold
  Sys().SetI32(FormPage::kIndex, 2);
  Sys().SetText(FormPage::kName, 6, "ab\x01");
  page->OnViewButton(FormPage::kViewB);
  auto* flag = orv::FindControl<CGDIPCheckbox>(page, 1301);
  auto* kinds = orv::FindControl<QComboBox>(page, 1304);
  auto* name = orv::FindControl<QLineEdit>(page, 1306);
  EXPECT_EQ(flag->GetCheck(), 0);
  EXPECT_EQ(orv::FindControl<CNumericEdit>(page, 1302)->GetValue(), 42.0);
  EXPECT_EQ(kinds->currentIndex(), -1);
  EXPECT_EQ(orv::FindControl<QComboBox>(page, 1305)->currentIndex(), 2);
  EXPECT_EQ(name->text(), "ab?");  // shown safe, stored as it was
  EXPECT_EQ(Sys().Text(FormPage::kName, 6), "ab\x01");
  EXPECT_TRUE(other.hints.empty());  // loading stores nothing

  flag->click();
  EXPECT_EQ(Sys().I32(FormPage::kFlag), 1);
  kinds->setCurrentIndex(1);
  emit kinds->activated(1);
  EXPECT_EQ(Sys().I32(FormPage::kKind), 5);
  name->setText(QString::fromUtf8("na\u00efve-and-long"));  // Windows-1252, cut to the field
  EXPECT_EQ(Sys().Text(FormPage::kName, 6), "na\xEFve");
  emit orv::FindControl<CNumericEdit>(page, 1302)->nenChanged(1302, 7.5);
  EXPECT_EQ(Sys().U32(FormPage::kAmount), 8u);
  EXPECT_EQ(other.Count(1014), 4);
}

TEST_F(DeclaredForm, ViewsAndRulesShowAndEnableTheirControlsAndLabels) {
  FormPage* page = ShowForm();
  ASSERT_NE(page, nullptr);
  auto* amount = orv::FindControl<CNumericEdit>(page, 1302);
  auto* label = orv::FindControl<CGDIPGlowLabel>(page, 1303);
  auto* kinds = orv::FindControl<QWidget>(page, 1304);
  auto* name = orv::FindControl<QWidget>(page, 1306);
  Sys().SetI32(FormPage::kFlag, 0);
  page->LoadPage();
  EXPECT_TRUE(amount->IsReadOnly() || !amount->isEnabled());
  EXPECT_FALSE(label->m_bEnabledLook);
  EXPECT_TRUE(kinds->isHidden());
  EXPECT_TRUE(name->isHidden());  // view B's
  orv::FindControl<CGDIPCheckbox>(page, 1301)->click();  // the rules follow the edit
  EXPECT_TRUE(label->m_bEnabledLook);
  EXPECT_FALSE(kinds->isHidden());
  Sys().SetI32(FormPage::kKind, 9);  // the amount's second word
  page->ApplyFieldRules();
  EXPECT_FALSE(label->m_bEnabledLook);
  orv::FindControl<CGDIPCfgButton>(page, FormPage::kViewB)->click();
  EXPECT_FALSE(name->isHidden());
}

TEST_F(DeclaredForm, WhatsThisTakesTheTableThenTheFieldsThenTheViewsFallback) {
  FormPage* page = ShowForm();
  ASSERT_NE(page, nullptr);
  const struct {
    int view, id;
    const char* anchor;
  } cases[] = {
      {FormPage::kViewA, 900, "#TableA"}, {FormPage::kViewB, 900, "#TableB"}, {FormPage::kViewA, 1401, "#Run"},
      {FormPage::kViewA, 1403, nullptr},  {FormPage::kViewA, 1302, "#Amount"}, {FormPage::kViewA, 1303, "#Amount"},
      {FormPage::kViewB, 1300, "#Group"}, {FormPage::kViewB, 1309, "#ViewB"},  {FormPage::kViewB, 1301, "#Flag"},
  };
  for (const auto& c : cases) {
    page->m_nViewId = c.view;
    const char* anchor = page->HelpAnchorFor(c.id);
    EXPECT_EQ(anchor ? std::string(anchor) : std::string("none"), c.anchor ? c.anchor : "none") << c.id;
  }
  page->m_nViewId = FormPage::kViewA;
  EXPECT_EQ(page->DefinitionsTopicFor(1403), CPrefs::GetHelpFilePath() + "::/definitions/test/form.htm");
}

TEST_F(DeclaredForm, UndoTakesAndPutsBackTheDeclaredRangesOfTheStackInTheView) {
  FormPage* page = ShowForm();
  ASSERT_NE(page, nullptr);
  orv::cfg::ImageRef sys = Sys();
  for (std::size_t k = 0; k < 12; ++k) sys.SetU32(2100 + 4 * k, 100 + static_cast<std::uint32_t>(k));
  sys.SetU32(FormPage::kFlag, 1);
  sys.SetU32(FormPage::kAmount, 2);
  page->SaveUndoState(900);
  const UndoSnapshot* snap = page->NewestUndoSnapshot(0);
  ASSERT_NE(snap, nullptr);
  EXPECT_EQ(snap->words[0], 1u);
  EXPECT_EQ(snap->words[1], 2u);
  // Rows of two words, 16 bytes apart in the image, 124 apart in the snapshot.
  EXPECT_EQ(snap->words[62], 100u);
  EXPECT_EQ(snap->words[63], 101u);
  EXPECT_EQ(snap->words[62 + 31], 104u);
  EXPECT_EQ(snap->words[62 + 62 + 1], 109u);
  EXPECT_EQ(std::count(snap->words.begin(), snap->words.end(), 0u), 1023 - 8);
  page->SaveUndoState(901);  // stack 1 holds nothing in view A
  EXPECT_EQ(page->UndoCount(1), 0u);
  page->SaveUndoState(905);  // a control of no stack
  EXPECT_EQ(page->UndoCount(0), 1u);

  for (std::size_t k = 0; k < 12; ++k) sys.SetU32(2100 + 4 * k, 0);
  sys.SetU32(2104 + 8, 77);  // between the rows: not the snapshot's
  sys.SetU32(FormPage::kAmount, 9);
  SetOnline(true);
  page->UndoLast(900);
  EXPECT_EQ(sys.U32(FormPage::kAmount), 2u);
  EXPECT_EQ(sys.U32(2100), 100u);
  EXPECT_EQ(sys.U32(2100 + 16 * 2 + 4), 109u);
  EXPECT_EQ(sys.U32(2104 + 8), 77u);
  EXPECT_EQ(page->UndoCount(0), 0u);
  EXPECT_EQ(log, (Log{"undone 0"}));
  EXPECT_EQ(other.Count(1014), 1);
  page->UndoLast(900);  // an empty stack: nothing
  EXPECT_EQ(log, (Log{"undone 0"}));
  EXPECT_EQ(other.Count(1014), 1);
}

TEST_F(DeclaredForm, NotificationsRunThePagesStepsAndAnswerWhetherItTookThem) {
  FormPage* page = ShowForm();
  ASSERT_NE(page, nullptr);
  const struct {
    int hint;
    int answer;
    const char* step;
  } cases[] = {
      {cfgpage::kHintLogCursor, 1, "cursor"},
      {cfgpage::kHintOverlay, 0, nullptr},
      {cfgpage::kHintOffline, 0, nullptr},
      {cfgpage::kHintLiveFrameShown, 0, nullptr},
      {cfgpage::kHintOnline, 0, nullptr},
      {static_cast<int>(IcfKind(IcfType::System).retrieve), 1, "load"},
      {static_cast<int>(IcfKind(IcfType::Fuel).retrieve), 0, nullptr},
      {1049, 1, "load"},
      {12345, 0, nullptr},
  };
  for (const auto& c : cases) {
    log.clear();
    EXPECT_EQ(page->OnConfigNotify(c.hint), c.answer) << c.hint;
    EXPECT_EQ(log, c.step ? Log{c.step} : Log{}) << c.hint;
  }
}

// Every page's declared controls, with every ICF present: each id once (a
// field's label too), and each field a control of its kind on the page, a
// range that is one, and a word of the page's image on a word boundary (the
// value shown goes back where it came from). A page that moves a record may
// hide the controls of fields its current record does not hold (a sensor
// without warnings); only those may refuse the store. A text field shown
// unchanged stores nothing.
TEST_F(PageBase, EveryPagesDeclaredFieldsNameItsEditsAndWordsOfItsImage) {
  for (IcfType t : kIcfTypes) doc.Global().SetPresent(t, true);
  std::size_t declared = 0;
  for (int id = 0; id < 10000; ++id) {
    if (!CConfigView::FindPageEntry(id)) continue;
    SCOPED_TRACE(id);
    Open(id);
    CConfigDlg* page = view.GetPage();
    ASSERT_NE(page, nullptr);
    std::set<int> ids;
    for (const PageField& f : page->DeclaredFields()) {
      SCOPED_TRACE(f.id);
      if (f.kind == PageField::Kind::Place) continue;
      EXPECT_TRUE(ids.insert(f.id).second) << "declared twice";
      if (f.label) EXPECT_TRUE(ids.insert(f.labelId).second) << "label declared twice";
      if (!f.IsField()) continue;
      QWidget* control = orv::FindControl<QWidget>(page, f.id);
      ASSERT_NE(control, nullptr);
      switch (f.kind) {
        case PageField::Kind::Number: EXPECT_NE(qobject_cast<CNumericEdit*>(control), nullptr); break;
        case PageField::Kind::Check: EXPECT_NE(qobject_cast<CGDIPCheckbox*>(control), nullptr); break;
        case PageField::Kind::Choice: EXPECT_NE(qobject_cast<QComboBox*>(control), nullptr); break;
        default: EXPECT_NE(qobject_cast<QLineEdit*>(control), nullptr); break;
      }
      EXPECT_LE(f.min, f.max);
      if (f.kind == PageField::Kind::Text) {
        EXPECT_FALSE(page->StoreDeclaredField(f.id, 0.0));
        continue;
      }
      EXPECT_EQ(f.offset % 4, 0u);
      EXPECT_TRUE(page->StoreDeclaredField(f.id, page->DeclaredFieldShown(f)) || !control->isVisibleTo(page));
      ++declared;
    }
  }
  view.ShowPage(cfgpage::kNoPage);
  EXPECT_GT(declared, 0u);
}

TEST_F(PageBase, DeclaredUndoStacksAnswerAndCaptureForTheirControlsOnly) {
  Log log;
  DeclaredPage page(log);
  EXPECT_EQ(page.UndoStackOf(900), 0);
  EXPECT_EQ(page.UndoStackOf(901), 1);
  EXPECT_EQ(page.UndoStackOf(907), 1);
  EXPECT_EQ(page.UndoStackOf(905), -1);  // declared pages cover only what they declare
  page.PushUndoSnapshot(1, UndoSnapshot{});
  EXPECT_EQ(page.CanUndo(901), 1);
  EXPECT_EQ(page.CanUndo(907), 1);
  EXPECT_EQ(page.CanUndo(900), 0);
  EXPECT_EQ(page.CanUndo(905), 0);

  // A grid's batch turns off the capture of its own stack.
  GridNotifyInfo batch;
  batch.controlId = 901;
  batch.code = GVN_BEGINBATCH;
  page.OnGridNotify(batch);
  EXPECT_FALSE(page.IsCaptureOf(907));
  EXPECT_TRUE(page.IsCaptureOf(900));
  batch.code = GVN_ENDBATCH;
  page.OnGridNotify(batch);
  EXPECT_TRUE(page.IsCaptureOf(907));

  // A page that declares nothing keeps one stack for every control.
  CCfgBlank blank;
  EXPECT_EQ(blank.UndoStackOf(905), 0);
}

// A child that, as Qt takes it down with the rest of the page, makes a grid
// of the page that is still up report to its owner.
class LastWord : public QWidget {
 public:
  LastWord(QWidget* parent, long& answer) : QWidget(parent), m_answer(answer) {}
  ~LastWord() override {
    if (grid) m_answer = grid->NotifyParent(0, 0, GVN_SAVEUNDO);
  }
  QPointer<CGridCtrl> grid;

 private:
  long& m_answer;
};

TEST_F(PageBase, AGridThatOutlivesItsPageObjectNeverReachesIt) {
  Log log;
  long answer = -1;
  auto* page = new DeclaredPage(log);
  auto* lastWord = new LastWord(page, answer);  // goes before the grid
  auto* grid = new CGridCtrl3D(page);
  grid->CreateRow16(page, QRect(0, 0, 300, 40), 900);
  grid->SetGridOwner(page);
  lastWord->grid = grid;
  EXPECT_EQ(grid->NotifyParent(0, 0, GVN_SAVEUNDO), 0);
  EXPECT_EQ(log, (Log{"save 900"}));
  delete page;  // no manual delete of the grid
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(log, (Log{"save 900"}));
}

// A page of the Spark image that queues two ranges of it, and a page that
// names no image.
class SparkRangesPage : public CConfigDlg {
 public:
  static constexpr int kPageId = 4242;
  static constexpr ImageRange kRanges[] = {{4096, 296}, {16, 8}};
  SparkRangesPage() : CConfigDlg(999, kPageId, IcfType::Spark, kRanges) {}
  int LoadPage() override { return 1; }
  int OnConfigNotify(int) override { return 0; }
};

class NoImagePage : public CConfigDlg {
 public:
  NoImagePage() : CConfigDlg(999) {}
  int LoadPage() override { return 1; }
  int OnConfigNotify(int) override { return 0; }
};

class IdentityView : public CConfigView {
 protected:
  CConfigDlg* CreatePage(const ConfigPageEntry& entry, int id, cfgpage::PageArgument argument) override {
    if (id == 1014) return new SparkRangesPage;
    if (id == 1017) return new NoImagePage;
    return CConfigView::CreatePage(entry, id, argument);
  }
};

TEST_F(PageBase, APageQueuesReadsAndCommitsTheImageItNames) {
  IdentityView identity;
  doc.AddView(&identity);
  identity.ShowPage(1014);
  auto* page = dynamic_cast<SparkRangesPage*>(identity.GetPage());
  ASSERT_NE(page, nullptr);

  const IcfKindInfo& spark = IcfKind(IcfType::Spark);
  EXPECT_TRUE(page->IsRetrieveHint(static_cast<int>(spark.retrieve)));
  EXPECT_FALSE(page->IsRetrieveHint(static_cast<int>(IcfKind(IcfType::Fuel).retrieve)));
  EXPECT_EQ(page->TransferPage(1), 1);
  EXPECT_EQ(page->TransferPage(0), 1);
  EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{{spark.retrieve, 0, 4096, 296, &doc},
                                                       {spark.retrieve, 0, 16, 8, &doc},
                                                       Send(IcfType::Spark, 4096, 296),
                                                       Send(IcfType::Spark, 16, 8)}));
  link.queued.clear();

  page->Image().SetF32(4100, 12.5f);
  EXPECT_EQ(doc.Image(IcfType::Spark).F32(4100), 12.5f);
  page->Commit();  // offline: marked and told, nothing queued
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(other.Count(SparkRangesPage::kPageId), 1);
  EXPECT_TRUE(Queued().empty());
  SetOnline(true);
  page->Commit();
  EXPECT_EQ(other.Count(SparkRangesPage::kPageId), 2);
  EXPECT_EQ(Queued(), (std::vector<pagetest::Request>{Send(IcfType::Spark, 4096, 296), Send(IcfType::Spark, 16, 8)}));
  link.queued.clear();

  // A page that names no image has none to read, queue or be told about.
  identity.ShowPage(1017);
  CConfigDlg* bare = identity.GetPage();
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->Image().size(), 0u);
  for (const IcfKindInfo& k : kIcfKinds) EXPECT_FALSE(bare->IsRetrieveHint(static_cast<int>(k.retrieve)));
  EXPECT_EQ(bare->TransferPage(0), 1);
  EXPECT_TRUE(Queued().empty());
  identity.ShowPage(cfgpage::kNoPage);
  // Out of its view a page has no folder: its image is empty.
  SparkRangesPage alone;
  EXPECT_EQ(alone.Image().size(), 0u);
}

}  // namespace

}  // namespace page_conventions_test_unit
