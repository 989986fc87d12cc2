/*
 * Tests a document on its own, without application or template: passing hints to views, asking
 * before changes are lost, and finding a path for a first save. RecordingView logs itself with
 * each hint, so one log shows both order and recipients.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/framework/core/document.h"
#include "support/scripted_prompts.h"

namespace {

struct RecordingView : CViewBase {
  explicit RecordingView(std::vector<std::pair<RecordingView*, std::intptr_t>>* log) : log(log) {}
  void OnUpdate(CViewBase*, std::intptr_t hint, CObject*) override { log->emplace_back(this, hint); }
  std::vector<std::pair<RecordingView*, std::intptr_t>>* log;
};

struct SavingDoc : CDocument {
  bool OnSaveDocument(const std::string& path) override {
    saved.push_back(path);
    return CDocument::OnSaveDocument(path);
  }
  std::vector<std::string> saved;
};

TEST(Document, HintsGoToEveryViewButTheSenderInAttachOrder) {
  std::vector<std::pair<RecordingView*, std::intptr_t>> log;
  RecordingView a(&log), b(&log), c(&log);
  CDocument doc;
  doc.AddView(&a);
  doc.AddView(&b);
  doc.AddView(&c);
  // The sender b is skipped for hint 7; a null sender skips nobody, so hint 9 reaches all three.
  doc.UpdateAllViews(&b, 7);
  doc.UpdateAllViews(nullptr, 9);
  std::vector<std::pair<RecordingView*, std::intptr_t>> want = {{&a, 7}, {&c, 7}, {&a, 9}, {&b, 9}, {&c, 9}};
  EXPECT_EQ(log, want);
  EXPECT_EQ(b.GetDocument(), &doc);
}

TEST(Document, SaveQuestion) {
  struct Case { int answer; bool result; std::size_t saves; };
  // Cancel alone yields false; No lets the caller go on without a save.
  for (Case c : {Case{orv::IDYES, true, 1}, Case{orv::IDNO, true, 0}, Case{orv::IDCANCEL, false, 0}}) {
    orvtest::ScriptedPrompts prompts;
    SavingDoc doc;
    doc.SetPathName("/tmp/Race Car", false);
    doc.SetModifiedFlag();
    prompts.Answer(c.answer, "Save changes to Race Car?");
    EXPECT_EQ(doc.SaveModified(), c.result);
    EXPECT_EQ(doc.saved.size(), c.saves);
  }
  SavingDoc clean;
  EXPECT_TRUE(clean.SaveModified());  // nothing asked
}

TEST(Document, FirstSaveAsksForAPath) {
  orvtest::ScriptedPrompts prompts;
  SavingDoc doc;
  doc.SetPromptService(&prompts);
  EXPECT_EQ(doc.GetTitle(), "Untitled");
  // A nullopt answer means no file was chosen: the save fails and the next attempt asks again.
  prompts.ChooseFile(std::nullopt);
  EXPECT_FALSE(doc.DoFileSave());
  prompts.ChooseFile(std::string("/data/Street"));
  EXPECT_TRUE(doc.DoFileSave());
  EXPECT_EQ(doc.GetPathName(), "/data/Street");
  EXPECT_EQ(doc.GetTitle(), "Street");
}

}  // namespace
