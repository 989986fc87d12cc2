/*
 * Tests how the application and its document manager turn a path into an open document: which
 * template claims it, when a document or frame is reused, and what remains after a refused or
 * failed open. The fixture registers four templates that share one document class and a windowless
 * frame, whose calls go to a common log. Several tests open something first, clear the log, and
 * then compare only the calls caused by the second step, in order. The last test leaves the
 * templates aside and checks the recent file list and its storage in an ini file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/core/docmanager.h"
#include "platform/framework/core/document.h"
#include "platform/framework/core/winapp.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

namespace {

// A frame without a window: records what the template asks of it.
struct FakeFrame : CDocFrame {
  explicit FakeFrame(std::vector<std::string>* log) : log(log) {}
  void InitialUpdateFrame(CDocument* doc, bool visible) override {
    log->push_back("init " + doc->GetTitle() + (visible ? " visible" : ""));
  }
  void ActivateFrame(FrameShow show) override {
    log->push_back(show == FrameShow::Maximized ? "activate maximised" : "activate");
  }
  // The frame frees itself, so it must come from new and no pointer to it may be used afterwards.
  // The log entry comes first because log is a member.
  void DestroyFrame() override {
    log->push_back("destroy");
    delete this;
  }
  std::vector<std::string>* log;
};

// Opens any path but one containing "bad".
struct FileDoc : CDocument {
  // The base class sees the path before the refusal, so a failing open has already begun on the
  // document when false comes back. The search covers the whole path, not just the file name.
  bool OnOpenDocument(const std::string& path) override {
    CDocument::OnOpenDocument(path);
    if (path.find("bad") != std::string::npos) return false;
    // A freshly loaded document counts as unmodified, so replacing it raises no save question.
    SetModifiedFlag(false);
    return true;
  }
};

// Registration order is part of the setup: folders comes first and so wins when no template claims
// a path by its extension.
class Templates : public testing::Test {
 protected:
  void SetUp() override {
    app.LoadStdProfileSettings(4, dir.File("recent.ini"));
    auto frames = [this](CDocument*, CDocTemplate*) -> CDocFrame* { return new FakeFrame(&log); };
    auto docs = [] { return new FileDoc; };
    // The string holds seven fields split by newlines, the fifth being the list of extensions.
    // Here it is empty, so this template can only match a path as yesAttemptForeign.
    auto gf = std::make_unique<CMultiDocTemplate>(
        126, "\nOrvane EFI\nUntitled\n\n\nOrvaneEFI.config\nOrvane EFI Global Folder", docs, frames);
    gf->SetOneDocumentAtATime(true);
    // The application takes ownership; the fixture keeps plain pointers, valid as long as app
    // lives.
    folders = app.AddDocTemplate(std::move(gf));
    // The extension field holds two entries split by a semicolon, .dl and .dlz, and both lead to
    // this template whatever their case.
    dataLogs = app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        127,
        "Orvane EFI Datalogger\nOrvane EFI Logfile\nUntitled\nORVX Datalog (*.dl,*dlz)\n.dl;.dlz\nOrvaneEFI.datalog\n"
        "Orvane EFI Data Log",
        docs, frames));
    sysLogs = app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        608,
        "Orvane EFI Sytem Log Viewer\nOrvane EFI System Logfile\nUntitled\nORVX System log (*.sl)\n.sl\n"
        "OrvaneEFI.slog\nOrvane EFI System Log",
        docs, frames));
    strip = app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        609, "Strip Chart\nOrvane EFI\nUntitled\n\n\nOrvaneEFI.strip\nOrvane EFI Strip Chart", docs, frames));
    // A real folder, so that the link test has a target to resolve.
    QDir().mkpath(QString::fromStdString(dir.File("Street Car")));
  }

  // Declared first and so destroyed last, after the application that keeps its recent list in it.
  orvtest::TempDir dir;
  std::vector<std::string> log;  // outlives the application, whose frames write to it
  CWinApp app;
  CDocTemplate* folders = nullptr;
  CDocTemplate* dataLogs = nullptr;
  CDocTemplate* sysLogs = nullptr;
  CDocTemplate* strip = nullptr;
};

TEST_F(Templates, PathChoosesTemplate) {
  // Opened up front so that the two rows for old.sl find it open. track.sl belongs to the same
  // template but is another path, so it only rates yesAttemptNative.
  CDocument* open = app.OpenDocumentFile(dir.File("old.sl"));
  ASSERT_NE(open, nullptr);
  ASSERT_EQ(open->GetDocTemplate(), sysLogs);

  struct Case {
    std::string path;
    CDocTemplate* want;
    CDocTemplate::Confidence confidence;
  };
  const std::string folder = dir.File("Street Car");
  for (const Case& c : {
           Case{folder, folders, CDocTemplate::yesAttemptForeign},  // a folder: no extension claims it
           Case{folder + "/", folders, CDocTemplate::yesAttemptForeign},
           Case{dir.File("run.dl"), dataLogs, CDocTemplate::yesAttemptNative},
           Case{dir.File("RUN.DLZ"), dataLogs, CDocTemplate::yesAttemptNative},
           Case{dir.File("track.sl"), sysLogs, CDocTemplate::yesAttemptNative},
           Case{"\"" + folder + "\"", folders, CDocTemplate::yesAttemptForeign},
           Case{"\"" + dir.File("run.dl") + "\" ", dataLogs, CDocTemplate::yesAttemptNative},
           Case{dir.File("old.sl"), sysLogs, CDocTemplate::yesAlreadyOpen},
           Case{dir.File("./sub/../old.sl"), sysLogs, CDocTemplate::yesAlreadyOpen},
           Case{dir.File("notes.txt"), folders, CDocTemplate::yesAttemptForeign},  // ties: first registered
           Case{dir.File("Run, \"first\" day.dl"), dataLogs, CDocTemplate::yesAttemptNative},  // quotes in the name
       }) {
    SCOPED_TRACE(c.path);
    // Both this and already are outputs of MatchTemplate; already is a document only when the
    // answer is yesAlreadyOpen, and null otherwise.
    CDocTemplate::Confidence confidence;
    CDocument* already = nullptr;
    // Cleaning must come before matching: with its closing quote and trailing space left on, the
    // quoted run.dl would not end in .dl.
    CDocTemplate* got = app.GetDocManager()->MatchTemplate(CDocManager::CleanOpenPath(c.path), confidence, already);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(confidence, c.confidence);
    EXPECT_EQ(already, c.confidence == CDocTemplate::yesAlreadyOpen ? open : nullptr);
  }
  // Only quotes that enclose the whole path are dropped; those inside a name belong to it and
  // stay.
  EXPECT_EQ(CDocManager::CleanOpenPath("\"" + folder + "\""), folder);
  EXPECT_EQ(CDocManager::CleanOpenPath(dir.File("Run, \"first\" day.dl")), dir.File("Run, \"first\" day.dl"));
}

TEST_F(Templates, OpeningAnOpenPathActivatesItsFrame) {
  CDocument* doc = app.OpenDocumentFile(dir.File("Street Car"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDocTemplate(), folders);
  EXPECT_EQ(doc->GetTitle(), "Street Car");
  log.clear();
  // Quotes and a trailing slash must not hide that this is the same folder. The existing frame is
  // only activated, with no second init.
  EXPECT_EQ(app.OpenDocumentFile("\"" + dir.File("Street Car") + "/\""), doc);
  EXPECT_EQ(log, std::vector<std::string>{"activate"});
  EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);
}

TEST_F(Templates, LinkOpensWhatItPointsTo) {
  QFile::link(QString::fromStdString(dir.File("Street Car")), QString::fromStdString(dir.File("shortcut")));
  CDocument* doc = app.OpenDocumentFile(dir.File("shortcut"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), dir.File("Street Car"));
}

TEST_F(Templates, OneGlobalFolderAtATime) {
  orvtest::ScriptedPrompts prompts;
  CDocument* first = app.OpenDocumentFile(dir.File("Street Car"));
  ASSERT_NE(first, nullptr);
  first->SetModifiedFlag();

  // An answer has to be queued before the call that raises its question.
  prompts.Answer(orv::IDCANCEL, "Save changes to Street Car?");
  // An empty path asks for a new document. With one document at a time the old one must close
  // first, so Cancel stops the whole request and keeps it.
  EXPECT_EQ(folders->OpenDocumentFile(std::string()), nullptr);
  EXPECT_EQ(folders->GetDocuments(), std::vector<CDocument*>{first});

  log.clear();
  prompts.Answer(orv::IDNO, "Save changes to Street Car?");
  CDocument* fresh = folders->OpenDocumentFile(std::string());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(folders->GetDocuments(), std::vector<CDocument*>{fresh});
  EXPECT_EQ(fresh->GetTitle(), "Untitled");
  // The old frame goes before the new one is initialised, so the two documents are never shown
  // together.
  EXPECT_EQ(log, (std::vector<std::string>{"destroy", "init Untitled visible", "activate maximised"}));
}

TEST_F(Templates, SingleTemplateReusesDocumentAndFrame) {
  CDocument* a = app.OpenDocumentFile(dir.File("a.dl"));
  ASSERT_NE(a, nullptr);
  log.clear();
  CDocument* b = app.OpenDocumentFile(dir.File("b.dlz"));
  EXPECT_EQ(b, a);
  EXPECT_EQ(b->GetTitle(), "b.dlz");
  EXPECT_EQ(log, (std::vector<std::string>{"init b.dlz visible", "activate maximised"}));  // no new frame

  // A failed load leaves the reused document empty and untitled, not half a file.
  log.clear();
  // The name contains "bad", so FileDoc refuses it. The caller gets null, yet the template keeps
  // its document, because that one was reused and not made for this open.
  EXPECT_EQ(app.OpenDocumentFile(dir.File("bad.dl")), nullptr);
  EXPECT_EQ(dataLogs->GetDocuments(), std::vector<CDocument*>{a});
  EXPECT_EQ(a->GetTitle(), "Untitled");
  EXPECT_EQ(a->GetPathName(), "");
  EXPECT_FALSE(a->IsModified());
}

// A document made to open a path hears of it before its frame is made, so
// that it can read while the frame is built; a reused or new one does not.
TEST_F(Templates, ANewDocumentHearsOfItsPathBeforeItsFrame) {
  // Declared before the templates and their documents, which hold a reference to it.
  std::vector<std::string> order;
  struct Early : FileDoc {
    explicit Early(std::vector<std::string>& order) : order(order) {}
    void PrepareOpen(const std::string& path) override { order.push_back("prepare " + path); }
    bool OnOpenDocument(const std::string& path) override {
      order.push_back("open " + path);
      return FileDoc::OnOpenDocument(path);
    }
    std::vector<std::string>& order;
  };
  auto docs = [&order] { return new Early(order); };
  auto frames = [this, &order](CDocument*, CDocTemplate*) -> CDocFrame* {
    order.push_back("frame");
    return new FakeFrame(&log);
  };
  // These templates are not registered with the application, so paths reach them directly, without
  // any matching.
  CSingleDocTemplate single(1, "Single\nSingle\nUntitled\n\n\n\n", docs, frames);
  CMultiDocTemplate multi(2, "Multi\nMulti\nUntitled\n\n\n\n", docs, frames);
  // The casts give the braced list a single element type; two different pointer types would not
  // compile.
  for (CDocTemplate* t : {static_cast<CDocTemplate*>(&single), static_cast<CDocTemplate*>(&multi)}) {
    order.clear();
    ASSERT_NE(t->OpenDocumentFile("a.dl"), nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"prepare a.dl", "frame", "open a.dl"}));
  }
  order.clear();
  ASSERT_NE(single.OpenDocumentFile("b.dl"), nullptr);
  EXPECT_EQ(order, std::vector<std::string>{"open b.dl"}) << "the document and its frame are reused";
  order.clear();
  ASSERT_NE(multi.OpenDocumentFile(""), nullptr);
  EXPECT_EQ(order, std::vector<std::string>{"frame"}) << "a new document has no path";
}

TEST_F(Templates, FailedOpenLeavesNothingBehind) {
  // The path has no extension, so it falls to folders. The load fails after the frame was made but
  // before its initial update, so the log holds a destroy and no init.
  EXPECT_EQ(app.OpenDocumentFile(dir.File("bad folder")), nullptr);
  EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 0);
  EXPECT_EQ(log, std::vector<std::string>{"destroy"});
  EXPECT_TRUE(app.GetRecentFileList()->Entries().empty());

  orvtest::ScriptedPrompts prompts;
  // With no templates registered nothing can match, and the manager tells the user instead of
  // failing silently.
  CDocManager empty;
  prompts.Answer(orv::IDOK, "Failed to open document.");
  EXPECT_EQ(empty.OpenDocumentFile(dir.File("x.dl")), nullptr);
}

TEST_F(Templates, TemplateDrivenByHandAndCloseAll) {
  // These three calls are the steps of an open done one by one, and each needs the result of the
  // one before.
  CDocument* doc = strip->CreateNewDocument();
  CDocFrame* frame = strip->CreateNewFrame(doc);
  strip->InitialUpdateFrame(frame, doc, true);
  EXPECT_EQ(strip->GetFrames(doc), std::vector<CDocFrame*>{frame});
  app.OpenDocumentFile(dir.File("Street Car"));
  log.clear();

  strip->CloseAllDocuments();
  EXPECT_TRUE(strip->GetDocuments().empty());
  EXPECT_EQ(folders->GetDocuments().size(), 1u);  // other templates keep theirs
  EXPECT_EQ(log, std::vector<std::string>{"destroy"});
}

TEST_F(Templates, RecentFailureRemovesEntry) {
  ASSERT_NE(app.OpenDocumentFile(dir.File("one.dl")), nullptr);
  app.AddToRecentFileList(dir.File("bad.sl"));
  // The list is now bad.sl, one.dl, so index 0 is the path that fails; dropping it moves one.dl
  // up.
  EXPECT_FALSE(app.OpenRecentFile(0));
  EXPECT_EQ(app.GetRecentFileList()->Entries(), std::vector<std::string>{dir.File("one.dl")});
  // The command range carries the same out.
  EXPECT_TRUE(app.OnCmdMsg(orvfw::ID_FILE_MRU_FILE1, CmdKind::Command, nullptr));
}

TEST(RecentFiles, NewestFirstAcrossRuns) {
  orvtest::TempDir dir;
  const std::string ini = dir.File("settings.ini");
  {
    CRecentFileList list(4, ini);
    // Five paths go into a list of four, so the oldest, /a, falls off the end.
    for (const char* p : {"/a", "/b", "/c", "/d", "/e"}) list.Add(p);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/e", "/d", "/c", "/b"}));
    list.Add("/c");  // moves up, no repeat
    // After /c moved up the list is /c, /e, /d, /b; index 1 is /e, which leaves /c, /d, /b.
    list.Remove(1);
    list.Remove(7);  // out of range: nothing
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/c", "/d", "/b"}));
    EXPECT_EQ(list.GetDisplayName(0), "c");
  }
  // No save is requested above, so the first list must have written itself to the file by the end
  // of its scope.
  CRecentFileList next(4, ini);
  next.ReadList();
  EXPECT_EQ(next.Entries(), (std::vector<std::string>{"/c", "/d", "/b"}));
  // Three entries remain, so index 3 is past the end and yields an empty string.
  EXPECT_EQ(next[3], "");

  // A path a document takes reaches the application's list.
  CWinApp app;
  app.LoadStdProfileSettings(4, ini);
  FileDoc doc;
  // The document is given no reference to the application, yet the path arrives in its list.
  doc.SetPathName("/data/Race Car");
  EXPECT_EQ((*app.GetRecentFileList())[0], "/data/Race Car");
}

}  // namespace
