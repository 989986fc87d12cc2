// The data-log viewer's run-property sheets, math channel setup with its
// formula edit, scatter plot and log-file upgrader.
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "live/logchannellists.h"
#include "shared/settings/prefs.h"
#include "controls/widgets/numeric_edit.h"
#include "log_builder.h"
#include "logs/datalog_runmath.h"
#include "logs/datalog_upgrade.h"
#include "logs/datalogdoc.h"
#include "logs/datalogtemplate.h"
#include "logviewer/datalogframe.h"
#include "logviewer/datalogproperties.h"
#include "logviewer/datalogwindows.h"
#include "logviewer/dlgmathchannels.h"
#include "logviewer/dlgscatterplot.h"
#include "logviewer/dlgupgrader.h"
#include "logviewer/editformula.h"
#include "logviewer/viewerhooks.h"
#include "platform/chart/chartwnd.h"
#include "platform/core/paths.h"
#include "platform/framework/core/winapp.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"
#include "support/when_modal.h"

namespace {

using namespace logtest;
namespace h = datalog::header;
namespace prop = orv::chart::prop;
using orvtest::WhenModal;

// Newline-separated fields that the document template in RunWindows takes by position, so none may
// be dropped or moved; the fifth holds the extensions .dl and .dlz.
constexpr const char* kDocString =
    "Orvane EFI Datalogger\nOrvane EFI Logfile\nUntitled\nORVX Datalog (*.dl,*dlz)\n.dl;.dlz\nOrvaneEFI.datalog\n"
    "Orvane EFI Data Log";

// Makes the folder first, since QPixmap::save creates no folders and would just return false. The
// path is joined from adjacent literals, so LOGS_SCREENSHOT_DIR must be a string literal macro. A
// failed save fails the test but lets it go on.
void SaveShot(QWidget* w, const char* name) {
  QDir().mkpath(QStringLiteral(LOGS_SCREENSHOT_DIR));
  EXPECT_TRUE(w->grab().save(QStringLiteral(LOGS_SCREENSHOT_DIR "/%1.png").arg(QString::fromLatin1(name))));
}

// Keys and clicks as the user gives them.
void KeyClick(QWidget* w, int key, const QString& text = {}) {
  // sendEvent delivers at once and takes no ownership, so both events can live on the stack and
  // the widget has handled them when this helper returns.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}
void KeyClicks(QWidget* w, const QString& text) {
  // Letters map onto Qt's key codes by their distance from A, so 'z' gives Key_A + 25. Other
  // characters use their own code, which equals the Qt key for printable ASCII, as with '*'. Case
  // travels only in the text, as no Shift is sent; keep the strings to ASCII.
  for (QChar c : text) KeyClick(w, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode(), QString(c));
}
void MouseClick(QWidget* w, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  // Qt gives the buttons still held after the event, so a release of the only button carries
  // NoButton where the press carries LeftButton.
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// Binary mode keeps every byte, so results compare exactly with what was written. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// ---- Without windows ------------------------------------------------------------------

TEST(RunMath, WeightSplitAndTheColourScale) {
  // The first two weights are the front pair: 1000 of 1900 is 52.63 percent. Each side carries
  // 950, so the left share is 50 percent.
  const datalog::WeightSplit s = datalog::SplitWeights(500, 500, 450, 450);
  EXPECT_FLOAT_EQ(s.total, 1900.0f);
  EXPECT_NEAR(s.frontPercent, 52.63f, 0.01f);
  EXPECT_NEAR(s.leftPercent, 50.0f, 1e-4f);
  // With no weight at all the shares would be 0 / 0; they must come out as 0, because the chassis
  // page shows them as text.
  const datalog::WeightSplit zero = datalog::SplitWeights(0, 0, 0, 0);
  EXPECT_EQ(zero.frontPercent, 0.0f);
  EXPECT_EQ(zero.leftPercent, 0.0f);

  struct Entry {
    int index;
    std::uint32_t rgb;
  };
  // Packs red into the lowest byte, then green, blue and a full alpha: rgb(255, 13, 0) is
  // 0xFF000DFF. Swapping red and blue here would break every comparison with the scale.
  auto rgb = [](int r, int g, int b) { return 0xFF000000u | std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16; };
  // A component moves through 255 in 20 steps of 12.75, and the rows pin the rounding: index 2 has
  // green 25.5 as 26, index 22 has red 229.5 as 230, index 50 has blue 127.5 as 128.
  for (const Entry& e : {Entry{0, rgb(255, 0, 0)}, Entry{1, rgb(255, 13, 0)}, Entry{2, rgb(255, 26, 0)},
                         Entry{21, rgb(242, 255, 0)}, Entry{22, rgb(230, 255, 0)}, Entry{50, rgb(0, 255, 128)},
                         Entry{100, rgb(255, 0, 255)}})
    EXPECT_EQ(datalog::ScatterColourScale()[static_cast<std::size_t>(e.index)], e.rgb) << e.index;

  // A value's share of the range picks the entry, so 5 in 0 to 10 gives 0.5 and entry 50, and
  // values outside the range stay at the end entries.
  const auto& scale = datalog::ScatterColourScale();
  EXPECT_EQ(datalog::ScatterColourFor(10.0f, 0.0f, 10.0f), scale[100]);  // maximum: magenta
  EXPECT_EQ(datalog::ScatterColourFor(-5.0f, 0.0f, 10.0f), scale[0]);    // below the minimum: red
  // A flat range divides by zero: 3 gives NaN and 50 gives infinity. Converting either to an
  // integer is undefined in C++, so both must be settled before an index is made.
  EXPECT_EQ(datalog::ScatterColourFor(3.0f, 3.0f, 3.0f), scale[0]);      // 0 / 0: red
  EXPECT_EQ(datalog::ScatterColourFor(50.0f, 3.0f, 3.0f), scale[100]);   // above a flat range: magenta
  EXPECT_EQ(datalog::ScatterColourFor(5.0f, 0.0f, 10.0f), scale[50]);
}

// ---- Upgrader core --------------------------------------------------------------------

class Upgrade : public ::testing::Test {
 protected:
  std::vector<std::string> lines;
  // Appends to the fixture's list and never clears it, so a test that checks one run alone has to
  // clear the list first. The lambda holds this and must not outlive the fixture.
  std::function<void(const std::string&)> sink = [this](const std::string& s) { lines.push_back(s); };
  orvtest::TempDir dir;

  // A version 2 log with every run-property field the old header carries.
  std::string WriteV2(const std::string& name, int records, std::size_t extra = 0) {
    // Version 2 selects the 1048-byte header. The offsets below belong to that layout; the h::
    // constants used to check the result describe the version 3 header and do not fit here.
    LogBuilder b(2);
    // Overwrites the header size that LogBuilder put at 24, because the old layout has its notes
    // there. The zeros that follow end the text.
    PutText(b.Header(), 24, "old notes");
    PutU32(b.Header(), 536, 0x20240131);        // date code
    PutText(b.Header(), 540, "Street Car");     // Global Folder
    PutU32(b.Header(), 800, 0x0003A1B2);        // firmware
    PutU32(b.Header(), 804, 4242);              // ECU id
    PutText(b.Header(), 808, "Track");          // drag race
    PutF32(b.Header(), 808 + 44, 5.0f);         // 330 ft time
    PutText(b.Header(), 876, "dyno");           // dyno
    PutF32(b.Header(), 948, 1013.2f);           // barometer
    PutF32(b.Header(), 992 + 4, 500.0f);        // chassis weight left front
    // The last four bytes of the old header, 1044 to 1047. The conversion test expects the track
    // temperature to stay 0, so this value must not turn up there.
    PutF32(b.Header(), 1044, 77.0f);            // skipped
    for (int i = 0; i < records; ++i) {
      Record r;
      // The time goes in the record's own field; Build writes it over the first 8 bytes of the
      // record, so setting those bytes directly would be lost.
      r.time = 1000 + i;
      r.Value(2, 1000.0f + static_cast<float>(i));
      b.Add(r);
    }
    Bytes bytes = b.Build();
    // Adds a tail after the last record. It stands for a partial record only while it is shorter
    // than datalog::kRecordSize; with the default of 0 nothing changes.
    bytes.resize(bytes.size() + extra, 0xAB);
    const std::string path = dir.File(name);
    EXPECT_TRUE(orv::WriteFileAtomic(path, std::string(bytes.begin(), bytes.end())));
    return path;
  }
};

TEST_F(Upgrade, VersionTwoBecomesVersionThreeBesideItWithFieldsAndRecordsKept) {
  const std::string src = WriteV2("run.dl", 3, 100);  // a partial record at the end
  const std::string before = ReadAll(src);
  ASSERT_TRUE(datalog::UpgradeLogfile(src, sink));
  // The whole list is compared, so an added, missing or reordered report line fails here as well
  // as a changed text.
  EXPECT_EQ(lines, (std::vector<std::string>{"-VERSION:V2", "-READ: logfile read complete", "-WRITE: logfile writing",
                                             "-WRITE: conversion complete"}));
  EXPECT_EQ(ReadAll(src), before);  // the source is untouched
  const std::string out = ReadAll(dir.File("run.V3.dl"));
  // The size counts the new header, the snapshot and exactly three records: the 100 trailing bytes
  // are dropped. It is asserted because the reads below rely on the length.
  ASSERT_EQ(out.size(), datalog::kRecordsOffset + 3 * datalog::kRecordSize);
  const orv::cfg::ImageView v3(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
  EXPECT_EQ(v3.U32(h::kVersion), 3u);
  EXPECT_EQ(v3.U32(h::kHeaderSizeAt), datalog::kHeaderSize);
  EXPECT_EQ(v3.Text(h::kNotes, h::kNotesSize), "old notes");
  EXPECT_EQ(v3.U32(h::kDateCode), 0x20240131u);
  EXPECT_EQ(v3.Text(h::kFolderName, h::kFolderNameSize), "Street Car");
  EXPECT_EQ(v3.U32(h::kFirmware), 0x0003A1B2u);
  EXPECT_EQ(v3.U32(h::kEcuId), 4242u);
  EXPECT_EQ(v3.Text(h::kTrack, h::kTrackSize), "Track");
  EXPECT_EQ(v3.F32(h::k330ftTime), 5.0f);
  EXPECT_EQ(v3.Text(h::kDynoRecord, h::kDynoRecordSize), "dyno");
  EXPECT_FLOAT_EQ(v3.F32(h::kBaroAbsolute), 1013.2f);
  EXPECT_EQ(v3.F32(h::kChassis + 4), 500.0f);
  EXPECT_EQ(v3.F32(h::kTrackTemperature), 0.0f);
  // The old header has nothing for these fields, so they must be zero and not leftovers of memory.
  // The assertion stops at the first wrong byte instead of reporting thousands.
  for (std::size_t i = h::kMisc1; i < datalog::kHeaderSize; ++i) ASSERT_EQ(out[i], 0) << i;
  // Snapshot and whole records byte for byte.
  EXPECT_EQ(out.substr(datalog::kHeaderSize), before.substr(datalog::kOldHeaderSize, out.size() - datalog::kHeaderSize));

  // Converting again replaces the earlier result without asking.
  std::filesystem::resize_file(dir.File("run.V3.dl"), 10);
  // The earlier result was cut to 10 bytes just before, so only a complete rewrite can make it
  // equal to the first output again.
  ASSERT_TRUE(datalog::UpgradeLogfile(src, sink));
  EXPECT_EQ(ReadAll(dir.File("run.V3.dl")), out);

  // From memory: the same lines and the same bytes.
  const std::vector<std::string> fileLines = lines;
  // Two file conversions have left eight lines. They are copied and the list is emptied, so that
  // what follows holds the in-memory run alone.
  lines.clear();
  std::vector<std::uint8_t> converted;
  ASSERT_TRUE(datalog::UpgradeLogBytes(std::span(reinterpret_cast<const std::uint8_t*>(before.data()), before.size()),
                                       converted, sink));
  // The last four of the eight saved lines are those of the second file conversion; one in-memory
  // conversion must report the same four.
  EXPECT_EQ(lines, std::vector<std::string>(fileLines.end() - 4, fileLines.end()));
  EXPECT_EQ(std::string(converted.begin(), converted.end()), out);
  // A log it does not convert gives no bytes.
  converted.assign(3, 7);
  // The first 5000 bytes still hold the whole 1048-byte header, so the version is recognised and
  // the failure comes later. The three sevens set before show that a refusal leaves the caller's
  // vector as it was.
  EXPECT_FALSE(datalog::UpgradeLogBytes(std::span(reinterpret_cast<const std::uint8_t*>(before.data()), 5000),
                                        converted, sink));
  EXPECT_EQ(lines.back(), "-FAILED: pFrames memory");
  EXPECT_EQ(converted, (std::vector<std::uint8_t>{7, 7, 7}));
}

TEST_F(Upgrade, FilesThatAreNotConvertedLeaveNoFile) {
  const std::string v3 = dir.File("new.dl");
  ASSERT_TRUE(LogBuilder().Ramp(2).Write(v3));
  const std::string junk = dir.File("junk.dl");
  ASSERT_TRUE(orv::WriteFileAtomic(junk, "not a log at all"));
  const std::string unknown = dir.File("v7.dl");
  // LogBuilder gives the short header only to versions 1 and 2, so this log has the version 3
  // layout and differs from a good one only in its version number.
  ASSERT_TRUE(LogBuilder(7).Ramp(1).Write(unknown));
  const std::string shortV1 = dir.File("short.dl");
  {
    LogBuilder b(1);
    Bytes bytes = b.Build();
    // Leaves the 1048-byte header whole with 952 bytes after it, so the version line is reported
    // before the failure, unlike the junk file, which fails at the magic number.
    bytes.resize(2000);
    ASSERT_TRUE(orv::WriteFileAtomic(shortV1, std::string(bytes.begin(), bytes.end())));
  }
  struct Case {
    std::string path;
    bool result;
    std::vector<std::string> lines;
  };
  // A version 3 log returns true although nothing is converted: the result means that the log
  // needs no more work, not that a file was written. The last row passes a folder, which must fail
  // like a missing file.
  for (const Case& c : {Case{v3, true, {"-VERSION:V3 - upgrade not required"}},
                        Case{junk, false, {"-FAILED:Magic Number does not match"}},
                        Case{unknown, false, {"-VERSION:Unknown - upgrade not done"}},
                        Case{shortV1, false, {"-VERSION:V1", "-FAILED: pFrames memory"}},
                        Case{dir.File("missing.dl"), false, {"-FAILED:There was an error opening the file"}},
                        Case{dir.Path(), false, {"-FAILED:There was an error opening the file"}}}) {
    lines.clear();
    EXPECT_EQ(datalog::UpgradeLogfile(c.path, sink), c.result) << c.path;
    EXPECT_EQ(lines, c.lines) << c.path;
    // Holds for the version 3 case too, so a caller must not take a true result as proof that the
    // upgraded path exists.
    EXPECT_FALSE(std::filesystem::exists(datalog::UpgradedPath(c.path))) << c.path;
  }
}

TEST_F(Upgrade, OnlyTheExtensionChangesWhateverItsCase) {
  EXPECT_EQ(datalog::UpgradedPath("/a/run.dl"), "/a/run.V3.dl");
  EXPECT_EQ(datalog::UpgradedPath("/a/run.DL"), "/a/run.V3.dl");
  // The folder's name also ends in .dl and must stay as it is: only the end of the path is looked
  // at.
  EXPECT_EQ(datalog::UpgradedPath("/runs.dl/x.Dl"), "/runs.dl/x.V3.dl");
  // A foreign extension is kept and the new one added after it, so run.log and run.dl in one
  // folder get different results.
  EXPECT_EQ(datalog::UpgradedPath("/a/run.log"), "/a/run.log.V3.dl");
  const std::string upper = WriteV2("RUN.DL", 1);
  ASSERT_TRUE(datalog::UpgradeLogfile(upper, sink));
  // The stem keeps its capitals while the new ending is lower case, which matters on a file system
  // that tells case apart.
  EXPECT_TRUE(std::filesystem::exists(dir.File("RUN.V3.dl")));
}

// ---- Windows --------------------------------------------------------------------------

class RunWindows : public ::testing::Test {
 protected:
  // The folders must exist before the preferences are loaded, and the windows must be installed
  // before a test opens a document, since the frame's commands need them.
  RunWindows() {
    orv::EnsureProgramFolders();
    Prefs().Load();
    InstallDataLogWindows();
    // The template moves into the application, and tmpl is only a borrowed pointer. Each new
    // document goes through prompts, so a test answers its message boxes from the script.
    tmpl = app.AddDocTemplate(std::make_unique<CSingleDocTemplateEx>(
        127, kDocString, [this] { return prompts.GivenTo(new CDataLogDoc); },
        orvfw::TopLevelFrameFactory<CDataLogFrame>({}, MakeDataLogFrame)));
  }
  ~RunWindows() override {
    // Documents close while the factories and the application still exist; the factories are
    // cleared only once the windows are gone.
    app.CloseAllDocuments(true);
    // No event loop runs between tests, and processEvents does not carry out deleteLater. Without
    // this call the closed windows would live on into the next test and be found by TopLevel.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // The factories belong to the class, not to a document, and would otherwise stay set for tests
    // that use CDataLogDoc without windows.
    CDataLogDoc::SetPropertySheetFactory({});
    CDataLogDoc::SetScatterPlotFactory({});
  }
  // The edit function runs after the records are added and before the file is written, so it can
  // change header and snapshot bytes that Build then copies. It returns the full path for Open.
  std::string Ramp(const std::string& name, int n, std::function<void(LogBuilder&)> edit = {}) {
    LogBuilder b;
    b.Ramp(n);
    if (edit) edit(b);
    const std::string path = dir.File(name);
    EXPECT_TRUE(b.Write(path));
    return path;
  }
  CDataLogDoc* Open(const std::string& path) {
    // A failed open gives null here, and the callers assert on it. On success doc and frame are
    // set for the test; frame is the document's first, so at least one must exist.
    doc = dynamic_cast<CDataLogDoc*>(tmpl->OpenDocumentFile(path, true));
    if (!doc) return nullptr;
    frame = dynamic_cast<CDataLogFrame*>(tmpl->GetFrames(doc).front());
    QCoreApplication::processEvents();
    return doc;
  }
  // Finds the first visible window of the class, or null. Hidden ones are passed over, so a sheet
  // that is closed but not yet deleted does not count as open.
  template <class W>
  W* TopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<W*>(w); t && t->isVisible()) return t;
    return nullptr;
  }
  // The order is the one Qt keeps its windows in, which says nothing about which was opened first;
  // a test with two sheets has to tell them apart itself.
  template <class W>
  std::vector<W*> TopLevels() {
    std::vector<W*> all;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<W*>(w); t && t->isVisible()) all.push_back(t);
    return all;
  }

  orvtest::TempDir dir;
  orvtest::ScriptedPrompts prompts;
  // Members are destroyed in reverse order, so the application with its template and documents
  // goes before prompts and dir, which those still refer to.
  CWinApp app;
  CDocTemplate* tmpl = nullptr;
  CDataLogDoc* doc = nullptr;
  CDataLogFrame* frame = nullptr;
};

TEST_F(RunWindows, ChassisAndDragPagesWorkOutTheirFiguresAtOnce) {
  ASSERT_TRUE(Open(Ramp("run.dl", 10, [](LogBuilder& b) {
    PutF32(b.Header(), h::k60ftTime, 1.5f);
    PutF32(b.Header(), h::k330ftTime, 4.0f);
    PutF32(b.Header(), h::k660ftTime, 7.8f);
    // The four floats from kChassis + 4 on become 500, 500, 450 and 450, the same weights as in
    // the RunMath test, so the page must show 1900.0, 52.6% and 50.0%.
    for (std::size_t k = 0; k < 4; ++k) PutF32(b.Header(), h::kChassis + 4 + 4 * k, k < 2 ? 500.0f : 450.0f);
  })));
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_PROPERTIES));
  auto* sheet = TopLevel<CDataLogPropertySheet>();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->windowTitle(), "Datalog Properties");
  const QStringList tabs = [&] {
    QStringList t;
    for (int i = 0; i < sheet->Tabs()->count(); ++i) t << sheet->Tabs()->tabText(i);
    return t;
  }();
  EXPECT_EQ(tabs, (QStringList{"General", "Drag Race", "Ambient", "Chassis", "Miscellaneous 1", "Miscellaneous 2", "Dyno"}));
  // Every caption shows whole, and every tab within the sheet.
  QApplication::processEvents();
  const QTabBar* bar = sheet->Tabs()->tabBar();
  for (int i = 0; i < bar->count(); ++i) {
    EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i))) << i;
    EXPECT_LE(bar->tabRect(i).right(), bar->width()) << i;
  }
  EXPECT_EQ(sheet->General().InfoLabels()[3]->text(), "Data Points: 10");
  // The ramp's records are one hundredth of a second apart, and ten of them span nine steps: 0.09,
  // not 0.10.
  EXPECT_EQ(sheet->General().InfoLabels()[2]->text(), "Log Duration: 0.09 seconds");

  // The index follows the tab list checked above, where Chassis is fourth. Moving a tab means
  // changing the indexes in these tests.
  sheet->Tabs()->setCurrentIndex(3);
  EXPECT_EQ(sheet->Chassis().Total()->text(), "Total Weight: 1900.0");
  EXPECT_EQ(sheet->Chassis().Front()->text(), "Front/Rear: 52.6%");
  EXPECT_EQ(sheet->Chassis().Left()->text(), "Left/Right: 50.0%");
  // Clears the four weight fields one by one. The labels are read straight after, with no event
  // processing between, so the page must recalculate within SetValue.
  for (int id = 4685; id <= 4688; ++id) sheet->Chassis().Field(id)->SetValue(0.0, true);
  EXPECT_EQ(sheet->Chassis().Total()->text(), "Total Weight: 0.0");
  EXPECT_EQ(sheet->Chassis().Front()->text(), "Front/Rear: 0.0%");

  sheet->Tabs()->setCurrentIndex(1);
  // A split is the difference of neighbouring times: 4.0 - 1.5 is 2.5. Typing 5.0 at 330 ft
  // changes both sides of it, to 5.0 - 1.5 = 3.5 and 7.8 - 5.0 = 2.8.
  EXPECT_EQ(sheet->Drag().Split(0)->text(), "2.500 sec");
  sheet->Drag().Field(4627)->SetValue(5.0, true);
  EXPECT_EQ(sheet->Drag().Split(0)->text(), "3.500 sec");
  EXPECT_EQ(sheet->Drag().Split(1)->text(), "2.800 sec");
  EXPECT_EQ(doc->Log().Header().F32(h::k330ftTime), 4.0f);  // not before OK

  // A second command brings the same sheet forward.
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_PROPERTIES));
  EXPECT_EQ(TopLevels<CDataLogPropertySheet>().size(), 1u);
  SaveShot(sheet, "run_properties_drag");
  sheet->OkButton()->click();
  // Carries out the deletion that closing the sheet has queued. From here on the sheet pointer
  // must not be used.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(doc->Log().Header().F32(h::k330ftTime), 5.0f);
  // The weights were typed on a page that was no longer in front when OK was clicked; OK writes
  // every page that was visited, not just the current one.
  EXPECT_EQ(doc->Log().Header().F32(h::kChassis + 4), 0.0f);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(TopLevel<CDataLogPropertySheet>(), nullptr);
}

TEST_F(RunWindows, OkWithOnlyGeneralShownWritesOnlyTheNotesCutToTheirField) {
  ASSERT_TRUE(Open(Ramp("run.dl", 4, [](LogBuilder& b) { PutF32(b.Header(), h::k60ftTime, 1.25f); })));
  const std::string cmp = Ramp("cmp.dl", 3);
  ASSERT_TRUE(doc->LoadComparisonLog(cmp));
  // A copy of the bytes, not a view: OK changes the document's header in place, and a view would
  // then compare the new header with itself.
  const std::vector<std::uint8_t> before(doc->Log().Header().data(), doc->Log().Header().data() + datalog::kHeaderSize);
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_PROPERTIES));
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_COMPARISON_PROPERTIES));
  auto sheets = TopLevels<CDataLogPropertySheet>();
  ASSERT_EQ(sheets.size(), 2u);
  // Window order is no guide to which sheet is which, so each one is asked. Swapping them would
  // type the notes into the comparison.
  CDataLogPropertySheet* main = sheets[0]->IsComparison() ? sheets[1] : sheets[0];
  CDataLogPropertySheet* comparison = sheets[0]->IsComparison() ? sheets[0] : sheets[1];
  EXPECT_EQ(comparison->windowTitle(), "Comparison Properties");
  EXPECT_EQ(comparison->General().InfoLabels()[3]->text(), "Data Points: 3");

  main->General().Notes()->setPlainText(QString(600, QLatin1Char('n')));
  // setPlainText bypasses the keyboard, so the limit has to hold for text set by code or pasted as
  // well. Only 511 of the 600 letters may remain, which leaves the last byte of a 512-byte text
  // for its zero.
  EXPECT_EQ(main->General().Notes()->toPlainText().size(), 511);
  main->OkButton()->click();
  const orv::cfg::ImageRef header = doc->Log().Header();
  EXPECT_EQ(header.Text(h::kNotes, h::kNotesSize), std::string(511, 'n'));
  // Covers everything behind the notes, including the 60 ft time of 1.25: pages that were never
  // shown must not write their empty edits over the header.
  for (std::size_t i = h::kNotes + h::kNotesSize; i < datalog::kHeaderSize; ++i)
    ASSERT_EQ(header.data()[i], before[i]) << i;
  EXPECT_TRUE(doc->IsModified());
  // The two logs carry separate modified flags, so saving one never asks about the other.
  EXPECT_FALSE(doc->IsComparisonModified());
  // The comparison's sheet is untouched by the main one and cancels alone.
  EXPECT_TRUE(comparison->isVisible());
  comparison->CancelButton()->click();
  EXPECT_FALSE(doc->IsComparisonModified());
}

TEST_F(RunWindows, OkWithoutEditsKeepsEveryFieldByteForByte) {
  // Notes with CR LF line ends and bytes after their zero, a text with a
  // byte above 0x7F, and a number no edit shows exactly.
  ASSERT_TRUE(Open(Ramp("run.dl", 4, [](LogBuilder& b) {
    // The literal is split after \xB0 because a hex escape takes every hex digit that follows, and
    // F is one. The zero is added as a char since a literal would end there; PutText copies by
    // size, so the zero and the bytes behind it all reach the header.
    PutText(b.Header(), h::kNotes, std::string("Line one\r\nLine two\r\n\xB0" "F") + '\0' + "junk");
    PutF32(b.Header(), h::k60ftTime, 1.23456789f);
    // NaN differs from itself as a float, so a check of this field by value could never pass; the
    // comparison below works on bytes.
    PutF32(b.Header(), h::kChassis + 4, std::nanf(""));
  })));
  const std::vector<std::uint8_t> before(doc->Log().Header().data(), doc->Log().Header().data() + datalog::kHeaderSize);
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_PROPERTIES));
  auto* sheet = TopLevel<CDataLogPropertySheet>();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->parentWidget(), frame);  // owned by the viewer, not the desktop
  // Every page shown once, nothing typed.
  for (int i = 0; i < sheet->Tabs()->count(); ++i) sheet->Tabs()->setCurrentIndex(i);
  // The edit turns CR LF into LF, shows 0xB0 as a degree sign and stops at the zero. Writing this
  // text back would lose the original bytes, which is why a field may be written only after an
  // edit.
  EXPECT_EQ(sheet->General().Notes()->toPlainText(), QString::fromUtf8("Line one\nLine two\n\u00B0F"));
  sheet->OkButton()->click();
  const std::vector<std::uint8_t> after(doc->Log().Header().data(), doc->Log().Header().data() + datalog::kHeaderSize);
  // Passes only if the notes, the rounded time and the NaN weight were all left alone, although
  // every page was loaded and OK was clicked.
  for (std::size_t i = 0; i < before.size(); ++i) ASSERT_EQ(after[i], before[i]) << "header byte " << i;

  // An edit writes that field alone, with the line ends the edit gives.
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_PROPERTIES));
  // The first sheet closed with OK, so the pointer is fetched again; the old one is hidden or
  // already gone.
  sheet = TopLevel<CDataLogPropertySheet>();
  ASSERT_TRUE(sheet);
  sheet->General().Notes()->setPlainText(QStringLiteral("New\nnotes"));
  sheet->OkButton()->click();
  const orv::cfg::ImageRef header = doc->Log().Header();
  EXPECT_EQ(header.Text(h::kNotes, h::kNotesSize), "New\nnotes");
  // The saved copy is still right for everything behind the notes, because the first OK changed
  // nothing.
  for (std::size_t i = h::kNotes + h::kNotesSize; i < datalog::kHeaderSize; ++i)
    ASSERT_EQ(header.data()[i], before[i]) << i;

  // The scatter plot is the viewer's too.
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_SCATTER_PLOT));
  auto* scatter = TopLevel<CDlgDataLogScatterPlot>();
  ASSERT_TRUE(scatter);
  EXPECT_EQ(scatter->parentWidget(), frame);
}

TEST_F(RunWindows, DefaultsGoThroughThePreferencesCutToTheirFields) {
  ASSERT_TRUE(Open(Ramp("run.dl", 2)));
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_PROPERTIES));
  auto* sheet = TopLevel<CDataLogPropertySheet>();
  ASSERT_TRUE(sheet);
  // Brings up the Miscellaneous 1 page, whose buttons use preference set 1. Miscellaneous 2 stays
  // unopened, which the last check relies on.
  sheet->Tabs()->setCurrentIndex(4);
  CDataLogPropertyPageMisc1& misc = sheet->Misc1();
  MiscRecord stored;
  orv::WriteFixedString(stored.description, sizeof stored.description, "Boost test");
  orv::WriteFixedString(stored.parameter[7], sizeof stored.parameter[7], "Spring");
  Prefs().SaveDatalogMisc(1, stored);
  misc.LoadDefaults()->click();
  // The edits run through the record in order: 0 is the description, 1 to 8 are the parameters,
  // and 9 is the first information text. So parameter[7] shows in Edit(8).
  EXPECT_EQ(misc.Edit(0)->text(), "Boost test");
  EXPECT_EQ(misc.Edit(8)->text(), "Spring");
  misc.Edit(9)->setText(QString(80, QLatin1Char('i')));  // the edit holds 63
  misc.SaveDefaults()->click();
  MiscRecord back;
  Prefs().LoadDatalogMisc(1, back);
  // 63 characters and the closing zero fill the 64-byte field, so the 80 letters must be cut
  // before they are stored.
  EXPECT_EQ(orv::ReadFixedString(back.information[0], 64), std::string(63, 'i'));
  EXPECT_EQ(doc->Log().Header().Text(h::kMisc1, 64), "");  // the header waits for OK
  sheet->OkButton()->click();
  EXPECT_EQ(doc->Log().Header().Text(h::kMisc1, 64), "Boost test");
  // The second page was never shown, so OK leaves its fields in the header empty.
  EXPECT_EQ(doc->Log().Header().Text(h::kMisc2, 64), "");
}

// The formula edit on its own, naming channel 2 "RPM".
class FormulaEdit : public ::testing::Test {
 protected:
  FormulaEdit() {
    // The empty name for all other channels makes the edit fall back to its own text, such as
    // "Unknown Channel 77".
    edit.SetChannelNames([](ChannelId id) { return id == 2 ? std::string("RPM") : std::string(); });
    edit.resize(300, 24);
    edit.show();
  }
  void Type(const char* keys) { KeyClicks(&edit, QString::fromLatin1(keys)); }
  CEditFormula edit;
};

TEST_F(FormulaEdit, ReferencesActAsOneCharacter) {
  edit.SetFormula("1+[002]");
  EXPECT_EQ(edit.Shown(), "1+[RPM]");
  // Position 7 is the end of the shown text. Cursor positions count shown characters, while
  // GetFormula returns the stored form; the two lengths agree here only because "RPM" has three
  // letters like "002".
  edit.setCursorPosition(7);
  Type("aZ^ ");  // letters, "^" and spaces change nothing
  EXPECT_EQ(edit.GetFormula(), "1+[002]");
  KeyClick(&edit, Qt::Key_Left);
  EXPECT_EQ(edit.cursorPosition(), 2);  // before "["
  KeyClick(&edit, Qt::Key_Right);
  EXPECT_EQ(edit.cursorPosition(), 7);
  Type("*2");
  EXPECT_EQ(edit.GetFormula(), "1+[002]*2");
  KeyClick(&edit, Qt::Key_Backspace);
  // The cursor stood behind "*2", so two presses take one plain character each and the reference
  // stays untouched.
  KeyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.GetFormula(), "1+[002]");
  KeyClick(&edit, Qt::Key_Backspace);  // right after the reference: all of it goes
  EXPECT_EQ(edit.GetFormula(), "1+");
  EXPECT_EQ(edit.Shown(), "1+");

  // A click inside a reference selects all of it; a typed character replaces it.
  edit.SetFormula("[002]-[077]");
  EXPECT_EQ(edit.Shown(), "[RPM]-[Unknown Channel 77]");
  // Between "R" and "P" of the shown "[RPM]".
  const int x = edit.contentsRect().left() + 2 + edit.fontMetrics().horizontalAdvance(QStringLiteral("[R")) + 1;
  // The x position skips the edit's inner margin and the width of "[R", then goes one pixel
  // further, so it follows the font instead of relying on fixed pixels.
  MouseClick(&edit, QPoint(x, edit.height() / 2));
  EXPECT_EQ(edit.selectedText(), "[RPM]");
  Type("5");
  EXPECT_EQ(edit.GetFormula(), "5-[077]");
  // Mapping: positions inside a reference widen to all of it.
  EXPECT_EQ(edit.MapShownToStored(2, true), 2);
  // The text is now "5-[Unknown Channel 77]", stored as "5-[077]". Shown position 5 lies inside
  // the reference, so it maps to the stored start 2 or, with false, to the stored end 7.
  EXPECT_EQ(edit.MapShownToStored(5, true), 2);
  EXPECT_EQ(edit.MapShownToStored(5, false), 7);
  // The shown text has 22 characters and the stored one 7; the two ends must meet, or text added
  // at the end would land inside the reference.
  EXPECT_EQ(edit.MapShownToStored(static_cast<int>(edit.Shown().size()), false), 7);
}

TEST_F(FormulaEdit, ValidityAndTheFieldLimit) {
  struct Case {
    const char* stored;
    bool valid;
  };
  // An empty formula is valid, since a math channel may be unused. Channel 300 is out of range, as
  // the list ends at 269. A stored "^" is accepted although the edit ignores that key when typed.
  for (const Case& c : {Case{"", true}, Case{"[002]*2", true}, Case{"(1+2", false}, Case{"[002", false},
                        Case{"[300]+1", false}, Case{"2*", false}, Case{"2^[002]", true}}) {
    edit.SetFormula(c.stored);
    EXPECT_EQ(edit.Validate(), c.valid) << c.stored;
    // Checked in both directions: red for a bad formula, and no longer red once the next one is
    // good.
    EXPECT_EQ(edit.palette().color(QPalette::Base) == QColor(255, 0, 0), !c.valid) << c.stored;
    // Setting a bad formula must not repair or empty it; the user has to see what is wrong.
    EXPECT_EQ(edit.GetFormula(), c.stored);
  }
  // A stored form never grows past 254 characters.
  edit.SetFormula(std::string(300, '1'));
  EXPECT_EQ(edit.GetFormula().size(), 254u);
  edit.setCursorPosition(254);
  Type("2");
  // A reference needs five stored characters. At the limit it must be refused whole, because a
  // part such as "[0" would break the formula.
  edit.InsertChannel(2);
  EXPECT_EQ(edit.GetFormula(), std::string(254, '1'));
}

TEST_F(RunWindows, MathChannelSetupInsertsReferencesAndGuardsOk) {
  ASSERT_TRUE(Open(Ramp("run.dl", 5)));
  doc->Settings().math[0] = {"Boost", "[029]/100"};
  const std::string rpmName = doc->GetChannelName(2);
  // This path names no file yet. It is set as the last configuration so that the test can tell
  // whether the dialog writes one.
  const std::string configs = dir.File("math.graph");
  Prefs().SetLastDataLogConfig(configs);
  // The steps are registered before the command runs, because the command returns only when the
  // modal dialog closes. They must therefore end by closing it, or the test would hang.
  WhenModal<CDlgDataLogMathChannelSetup>([&](CDlgDataLogMathChannelSetup& dlg) {
    EXPECT_EQ(dlg.Channels()->count(), 269);
    EXPECT_EQ(dlg.Path(), configs);
    EXPECT_EQ(dlg.Formula(0)->GetFormula(), "[029]/100");
    // Digit keys have the id 4107 plus the digit, so this is "7". With no target formula the press
    // must be dropped, not sent to the first edit.
    dlg.Key(4107 + 7)->click();  // no formula had the focus yet
    for (int i = 0; i < 10; ++i) EXPECT_EQ(dlg.Formula(i)->GetFormula(), i == 0 ? "[029]/100" : "") << i;
    dlg.Formula(2)->setFocus();
    QApplication::processEvents();
    // The dialog remembers the formula that last had the focus, since clicking a key or a list
    // item may take the focus away from it.
    EXPECT_EQ(dlg.Current(), dlg.Formula(2));
    // A double click on RPM (the list's second item) inserts its reference.
    const QPointF at = dlg.Channels()->ItemRect(1).center();
    // Sent to the viewport, which is where a Qt item view receives its mouse events; the position
    // is in the viewport's coordinates.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, dlg.Channels()->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg.Channels()->viewport(), &dbl);
    EXPECT_EQ(dlg.Formula(2)->GetFormula(), "[002]");
    EXPECT_EQ(dlg.Formula(2)->Shown(), "[" + rpmName + "]");
    EXPECT_TRUE(dlg.IsChannelReferenced(2));
    ASSERT_EQ(dlg.Channels()->Host(), &dlg);
    EXPECT_TRUE(dlg.IsChannelInUse(2));  // the list's in-use mark
    EXPECT_FALSE(dlg.IsChannelInUse(3));
    dlg.Key(4118)->click();  // "/"
    dlg.Key(4107 + 2)->click();
    // Takes back only the 2 just entered, so "[002]/2" becomes "[002]/" and the 4 completes it.
    dlg.Key(4124)->click();  // Backspace
    dlg.Key(4107 + 4)->click();
    EXPECT_EQ(dlg.Formula(2)->GetFormula(), "[002]/4");
    EXPECT_FALSE(dlg.IsDirty());  // formulas do not make the settings dirty

    dlg.Formula(5)->SetFormula("(1+");
    // The answer is queued before the click because the message box appears inside it, and nothing
    // could answer it afterwards.
    prompts.Answer(orv::IDOK, CDlgDataLogMathChannelSetup::kMsgBadFormula);
    dlg.OkButton()->click();
    EXPECT_EQ(prompts.Messages().back().caption, CDlgDataLogMathChannelSetup::kCaptionBadFormula);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.Formula(5)->IsValid());
    // An empty formula is valid, so this clears the error that kept the dialog open and lets the
    // next OK through.
    dlg.Formula(5)->SetFormula("");
    SaveShot(&dlg, "math_channel_setup");
    dlg.OkButton()->click();  // no question: only formulas changed
  });
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_MATH_CHANNELS));
  EXPECT_EQ(doc->Settings().math[2].formula, "[002]/4");
  EXPECT_EQ(doc->Settings().math[0].name, "Boost");
  // No scripted answer is left over, so the formula error was asked about exactly once.
  EXPECT_EQ(prompts.Pending(), 0u);
  // The formulas have reached the open document but not the disk: without a rename there is no
  // question and no file.
  EXPECT_FALSE(std::filesystem::exists(configs));

  // A rename asks whether to save; Yes writes the settings file.
  WhenModal<CDlgDataLogMathChannelSetup>([&](CDlgDataLogMathChannelSetup& dlg) {
    KeyClicks(dlg.Name(1), QStringLiteral("A name longer than seventeen"));
    // The 28 typed letters stop at 17, "A name longer tha". They go in as key presses because a
    // typed change is what makes the settings dirty.
    EXPECT_EQ(dlg.Name(1)->text().size(), 17);
    EXPECT_TRUE(dlg.IsDirty());
    prompts.Answer(orv::IDYES, CDlgDataLogMathChannelSetup::kMsgSaveConfig);
    dlg.OkButton()->click();
  });
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_MATH_CHANNELS));
  EXPECT_EQ(doc->Settings().math[1].name, "A name longer tha");
  DataLogViewSettings saved;
  // Loads the file into fresh settings, so the checks see what was written and not the document's
  // copy. The formula from the first visit has to be in it too.
  ASSERT_TRUE(saved.Load(configs));
  EXPECT_EQ(saved.math[1].name, "A name longer tha");
  EXPECT_EQ(saved.math[2].formula, "[002]/4");
}

TEST_F(RunWindows, ScatterPlotColoursFiltersAndRedrawsOncePerChange) {
  // The log offers "AFR Average" (9), the plot's first colour channel.
  ASSERT_TRUE(Open(Ramp("run.dl", 20, [](LogBuilder& b) { PutU32(b.Snapshot(), datalog::snapshot::kFeatures + 40, 2); })));
  // The 2 written into the snapshot at kFeatures + 40 is what makes channel 9 valid; the next test
  // leaves it out and finds the channel invalid.
  ASSERT_TRUE(doc->IsChannelValid(9));
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_SCATTER_PLOT));
  auto* plot = TopLevel<CDlgDataLogScatterPlot>();
  ASSERT_TRUE(plot);
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_SCATTER_PLOT));
  EXPECT_EQ(TopLevels<CDlgDataLogScatterPlot>().size(), 1u);
  orv::chart::CChartWnd* chart = plot->Chart();
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->GetInteger(prop::kPoints), 20);
  EXPECT_EQ(chart->GetInteger(prop::kPlottingMethod), 3);
  // The ramp gives channel k the value k + i, so point i lies at x = 2 + i and y = 29 + i, which
  // the filter checks below build on.
  EXPECT_EQ(chart->GetText(prop::kXAxisTitle), doc->GetChannelName(2));
  EXPECT_EQ(chart->GetText(prop::kAxisTitle), doc->GetChannelName(29));
  const auto& scale = datalog::ScatterColourScale();
  auto colour = [&](int i) { return static_cast<std::uint32_t>(chart->GetCell(prop::kPointColors, 0, i).number); };
  // Colour channel 9 runs 9 ... 28 over the log: first red, last magenta.
  EXPECT_EQ(colour(0), scale[0]);
  EXPECT_EQ(colour(19), scale[100]);
  EXPECT_EQ(chart->geometry().top(), CDlgDataLogScatterPlot::kStripHeight);

  // The filter on the colour channel spreads the colours over its bounds.
  plot->Lower()->SetValue(14.0, false);
  plot->Upper()->SetValue(19.0, false);
  // Both bounds are in place before the filter goes on, so the plot is filtered with the pair 14
  // to 19 and not with half of it.
  plot->FilterOn()->click();
  EXPECT_EQ(colour(5), scale[0]);    // value 14
  EXPECT_EQ(colour(10), scale[100]);  // value 19
  const std::vector<double> xs = chart->Model().GetArray(prop::kXData);
  ASSERT_EQ(xs.size(), 20u);
  // Sample 4 has colour value 13 and sample 11 has 20, both just outside. They are marked as
  // missing instead of removed, so the array keeps 20 entries and an index still names its sample.
  // The bounds themselves, 14 and 19, count as inside.
  EXPECT_EQ(xs[4], datalog::kMissing);
  EXPECT_EQ(xs[5], 2.0 + 5);
  EXPECT_EQ(xs[11], datalog::kMissing);
  QApplication::processEvents();
  SaveShot(plot, "scatter_plot");

  // Bounds that exclude every sample leave nothing to plot.
  plot->Lower()->SetValue(plot->Lower()->GetMaximum(), true);
  // With the lower bound at its maximum and the upper at its minimum the range is reversed and no
  // value can pass. This must give an empty plot, not an error or swapped bounds.
  plot->Upper()->SetValue(plot->Upper()->GetMinimum(), true);
  for (double x : chart->Model().GetArray(prop::kXData)) ASSERT_EQ(x, datalog::kMissing);
  for (double y : chart->Model().GetArray(prop::kYData)) ASSERT_EQ(y, datalog::kMissing);
  const int builds = chart->RasterBuilds();
  chart->repaint();
  chart->repaint();
  // The first repaint may still have to draw the picture for the new data; the second must reuse
  // it.
  EXPECT_LE(chart->RasterBuilds(), builds + 1);  // painted again without a new picture

  plot->close();
  // The window is deleted only here, after its close. The plot and chart pointers are dead from
  // now on, and the next command has to build a new window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TopLevel<CDlgDataLogScatterPlot>(), nullptr);
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_SCATTER_PLOT));  // a new one after closing
  EXPECT_TRUE(TopLevel<CDlgDataLogScatterPlot>());
}

// On a log without "AFR Average" (9) the Color and Filter lists show another
// channel: colours, legend, range labels and filter fields all come from the
// channel shown, never from the missing one.
TEST_F(RunWindows, ScatterPlotOnALogWithoutItsColourChannelPlotsWhatTheListsShow) {
  LogBuilder b;
  for (int i = 0; i < 20; ++i) {
    Record r;
    r.time = 500000 + i;
    for (ChannelId k = 2; k <= 269; ++k) r.Value(k, static_cast<float>(k + i));
    // Comes after the loop because the loop has already set channel 9 to its ramp value. It runs
    // from 100 down to 81.
    r.Value(9, 100.0f - i);  // falling: the missing channel would paint the first point magenta
    b.Add(std::move(r));
  }
  const std::string path = dir.File("noafr.dl");
  ASSERT_TRUE(b.Write(path));
  ASSERT_TRUE(Open(path));
  ASSERT_FALSE(doc->IsChannelValid(9));
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_SCATTER_PLOT));
  auto* plot = TopLevel<CDlgDataLogScatterPlot>();
  ASSERT_TRUE(plot);
  // Both lists need a selection first: without one, currentData is empty and toInt gives 0, which
  // is not a channel of the list.
  for (QComboBox* combo : {plot->ColorCombo(), plot->FilterCombo()}) ASSERT_GE(combo->currentIndex(), 0);
  const ChannelId shown = plot->ColorCombo()->currentData().toInt();
  ASSERT_NE(shown, 9);
  EXPECT_EQ(plot->FilterCombo()->currentData().toInt(), shown);
  const std::string name = doc->GetChannelName(shown);
  EXPECT_EQ(plot->ColorCombo()->currentText().toStdString(), name);

  orv::chart::CChartWnd* chart = plot->Chart();
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->GetText(prop::kSubsetLabels, 0), name);  // the legend
  // Worked out again from the log for the channel shown, so the labels and colours are compared
  // with its real range and not with values taken from the plot.
  const ChannelStats stats = CDataLogDoc::ComputeChannelStats(0, 20, shown, doc->Log());
  std::string text;
  doc->FormatValueText(shown, stats.minimum, 0, text);
  EXPECT_EQ(plot->MinLabel()->text().toStdString(), text);
  doc->FormatValueText(shown, stats.maximum, 0, text);
  EXPECT_EQ(plot->MaxLabel()->text().toStdString(), text);
  const auto& scale = datalog::ScatterColourScale();
  for (int i : {0, 19}) {
    const float v = doc->Log().Value(shown, i);
    EXPECT_EQ(static_cast<std::uint32_t>(chart->GetCell(prop::kPointColors, 0, i).number),
              datalog::ScatterColourFor(v, stats.minimum, stats.maximum))
        << i;
  }
  EXPECT_NE(static_cast<std::uint32_t>(chart->GetCell(prop::kPointColors, 0, 0).number), scale[100]);
  // The limits of the filter fields must follow the channel as well, or values that it can have
  // could not be entered.
  EXPECT_EQ(plot->Lower()->GetMinimum(), doc->GetDefaultAxisMin(shown));
  EXPECT_EQ(plot->Upper()->GetMaximum(), doc->GetDefaultAxisMax(shown));
}

TEST_F(RunWindows, UpgraderListsEachFileNewestLineOnTop) {
  ASSERT_TRUE(Open(Ramp("run.dl", 3)));
  LogBuilder old(2);
  old.Ramp(2);
  const std::string a = dir.File("a.dl");
  ASSERT_TRUE(old.Write(a));
  const std::string b = Ramp("b.dl", 1);
  // The capital extension shows that such a file is taken up like the others and fails on its
  // content alone.
  const std::string c = dir.File("c.DL");
  ASSERT_TRUE(orv::WriteFileAtomic(c, "garbage"));
  WhenModal<CDlgDataLogFileUpgrader>([&](CDlgDataLogFileUpgrader& dlg) {
    prompts.ChooseFiles(std::vector<std::string>{a, b, c});
    dlg.SelectButton()->click();
    QStringList items;
    for (int i = 0; i < dlg.List()->count(); ++i) items << dlg.List()->item(i)->text();
    // New lines go in at the top, so the first item is the last report of the last file, and the
    // last item is the heading of the first file.
    EXPECT_EQ(items.front(), "-FAILED:Magic Number does not match");
    EXPECT_EQ(items.back(), QString::fromStdString("Converting " + a));
    EXPECT_TRUE(items.contains(QStringLiteral("-VERSION:V3 - upgrade not required")));
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    SaveShot(&dlg, "logfile_upgrader");
    prompts.ChooseFiles(std::vector<std::string>{});
    dlg.SelectButton()->click();
    // An empty choice replaces the earlier report with a single line, so old results cannot be
    // mistaken for new ones.
    EXPECT_EQ(dlg.List()->count(), 1);
    EXPECT_EQ(dlg.List()->item(0)->text(), "No Files Selected");
    // Ends the modal dialog; without it ExecuteCommand would not return and the checks below would
    // never run.
    dlg.accept();
  });
  EXPECT_TRUE(frame->ExecuteCommand(CDataLogFrame::ID_UPGRADE_LOGFILES));
  EXPECT_EQ(prompts.FileRequests().back().title, "Convert ORVX Datalogs");
  EXPECT_TRUE(std::filesystem::exists(dir.File("a.V3.dl")));
  // b.dl is already version 3, so it is listed but gets no copy, while a.dl before it was
  // converted: one file's outcome does not stop the others.
  EXPECT_FALSE(std::filesystem::exists(dir.File("b.V3.dl")));
}

}  // namespace
