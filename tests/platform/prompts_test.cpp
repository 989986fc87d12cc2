/*
 * Checks the scripted prompt service through the free functions that program code calls, such as
 * AfxMessageBox and HtmlHelp, and then checks the parsing of file filters. A ScriptedPrompts
 * object receives those calls while it lives, so each test first queues answers, then raises
 * prompts and reads the records. Failures the service should report are caught with
 * EXPECT_NONFATAL_FAILURE, which passes only if its statement produces exactly one failure
 * containing the given text.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/core/prompts.h"
#include "support/scripted_prompts.h"

using namespace orv;

TEST(ScriptedPrompts, RecordsTextCaptionAndButtons) {
  orvtest::ScriptedPrompts prompts;
  prompts.Answer(IDNO, "Save changes");
  EXPECT_EQ(MessageBox("Save changes to Untitled?", "Orvane EFI V3", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  prompts.Answer(IDOK);
  EXPECT_EQ(AfxMessageBox("Done"), IDOK);
  ASSERT_EQ(prompts.Messages().size(), 2u);
  EXPECT_EQ(prompts.Messages()[0].Buttons(), MB_YESNOCANCEL);
  EXPECT_EQ(prompts.Messages()[0].Icon(), MB_ICONQUESTION);
  EXPECT_EQ(prompts.Messages()[1].caption, "Orvane EFI V3");
  // A path scripts a choice and nullopt scripts a cancelled dialog, which is an expected answer
  // and no failure.
  prompts.ChooseFile(std::string("/tmp/a.fuel")).ChooseFolder(std::nullopt);
  EXPECT_EQ(Prompts().ChooseFile({}), std::optional<std::string>("/tmp/a.fuel"));
  EXPECT_EQ(Prompts().ChooseFolder("Pick", "/"), std::nullopt);
  HtmlHelp("x.chm::/definitions/fuel/fuel_base.htm#Table");
  ASSERT_EQ(prompts.HelpRequests().size(), 1u);
  EXPECT_EQ(prompts.HelpRequests()[0].topic, "x.chm::/definitions/fuel/fuel_base.htm#Table");
}

TEST(ScriptedPrompts, UnexpectedPromptFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        orvtest::ScriptedPrompts prompts;
        EXPECT_EQ(AfxMessageBox("Surprise", MB_OK), IDCANCEL);
      },
      "unexpected prompt [Orvane EFI V3]: Surprise");
  // The failure comes from the destructor, so the object has to end inside the statement.
  EXPECT_NONFATAL_FAILURE({ orvtest::ScriptedPrompts prompts; prompts.Answer(IDYES); }, "never asked for");
  // The mismatched answer is still used up, so the destructor adds no second failure.
  EXPECT_NONFATAL_FAILURE(
      {
        orvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK, "Fuel");
        AfxMessageBox("Spark");
      },
      "does not contain \"Fuel\"");
}

TEST(ScriptedPrompts, UninstallsItself) {
  {
    orvtest::ScriptedPrompts prompts;
  }
  // The quiet default answers Cancel without asking anyone.
  testing::internal::CaptureStderr();
  EXPECT_EQ(AfxMessageBox("nobody listens"), IDCANCEL);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("nobody listens"), std::string::npos);
}

TEST(FileFilter, Parse) {
  // Labels and patterns alternate between bars: four pieces give two pairs, and the closing bars
  // add none.
  auto f = ParseFileFilter("Fuel Files (*.fuel)|*.fuel|All Files (*.*)|*.*||");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].first, "Fuel Files (*.fuel)");
  EXPECT_EQ(f[1].second, "*.*");
  EXPECT_TRUE(ParseFileFilter("").empty());
}
