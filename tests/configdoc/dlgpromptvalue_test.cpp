// The value prompt dialog: starts at the minimum and closes only with a
// value inside its range, whichever way it is closed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "configdoc/configdoc.h"
#include "configdoc/icf_file.h"
#include "configdoc/value_prompt.h"
#include "controls/widgets/numeric_edit.h"
#include "dialogs/configdoc/configdoc_dialogs.h"
#include "dialogs/configdoc/dlgpromptvalue.h"
#include "platform/qt/controlid.h"
#include "support/scripted_prompts.h"

namespace {

// Drives the value prompt both directly and through the installed hook. SetPrompt supplies the
// text, range, step and formats, InitDialog moves them into the controls, and change signals from
// the edit then carry new values to the dialog. Closing is accepted only when the current value
// lies in the range; otherwise a message appears and the dialog stays open.
TEST(DlgPromptValue, StartsAtTheMinimumWithTheGivenSetup) {
  CDlgPromptValue dlg;
  dlg.SetPrompt("The value for X is outside", 20.0f, 210.0f, 1.0f, "%.0f kPa", "%.0f");
  dlg.InitDialog();
  EXPECT_EQ(dlg.windowTitle(), "Enter New Value");
  EXPECT_EQ(orv::FindControl<QLabel>(&dlg, CDlgPromptValue::IDC_MESSAGE)->text(), "The value for X is outside");
  CNumericEdit* edit = orv::FindControl<CNumericEdit>(&dlg, CDlgPromptValue::IDC_VALUE);
  ASSERT_NE(edit, nullptr);
  // Only the low four bits are compared: 13 is 8 + 4 + 1, so the bit worth 2 must be clear.
  EXPECT_EQ(edit->GetStyle() & 15u, 13u);
  EXPECT_EQ(edit->GetMinimum(), 20.0);
  EXPECT_EQ(edit->GetMaximum(), 210.0);
  EXPECT_EQ(edit->GetStep(), 1.0);
  EXPECT_EQ(edit->GetDisplayFormat(), "%.0f kPa");
  EXPECT_EQ(edit->GetEditFormat(), "%.0f");
  EXPECT_EQ(edit->GetRangeBarHeight(), 6);
  EXPECT_EQ(edit->GetValue(), 20.0);
  EXPECT_EQ(dlg.GetValue(), 20.0f);
  for (QPushButton* b : dlg.findChildren<QPushButton*>()) EXPECT_NE(b->text(), "Cancel");  // there is none
}

TEST(DlgPromptValue, ClosesOnlyInsideTheRange) {
  enum class Close { Ok, CloseBox, Escape };
  for (Close how : {Close::Ok, Close::CloseBox, Close::Escape}) {
    SCOPED_TRACE(static_cast<int>(how));
    orvtest::ScriptedPrompts prompts;
    CDlgPromptValue dlg;
    dlg.SetPrompt("m", 0.0f, 210.0f, 1.0f, "%.0f kPa", "%.0f");
    dlg.InitDialog();
    dlg.show();
    auto close = [&] {
      switch (how) {
        case Close::Ok: dlg.OkButton()->click(); break;
        case Close::CloseBox: dlg.close(); break;
        case Close::Escape: dlg.reject(); break;
      }
    };
    // Emitting the signal by hand gives the dialog 500 directly, above the maximum of 210.
    emit dlg.ValueEdit()->nenChanged(CDlgPromptValue::IDC_VALUE, 500.0);
    prompts.Answer(orv::IDOK, CDlgPromptValue::kOutsideText);
    close();
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].caption, "Outside Range");
    EXPECT_TRUE(dlg.isVisible());
    emit dlg.ValueEdit()->nenChanged(CDlgPromptValue::IDC_VALUE, 150.0);
    // No further answer is queued, since a value in range must close without a message.
    close();
    EXPECT_FALSE(dlg.isVisible());
    // Even Escape and the close box end as accepted, so a caller gets a usable value on each path.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetValue(), 150.0f);
  }
}

// The installed hook runs the dialog modally and hands back its value.
TEST(DlgPromptValue, InstalledHookAsksThroughTheDialog) {
  const CConfigDoc::DialogHooks saved = CConfigDoc::Dialogs();
  InstallConfigDocDialogs();
  // PromptForValue blocks in the dialog's own event loop, so the reply is scheduled beforehand and
  // runs once that loop is turning.
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<CDlgPromptValue*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    emit dlg->ValueEdit()->nenChanged(CDlgPromptValue::IDC_VALUE, 42.0);
    dlg->OkButton()->click();
  });
  EXPECT_EQ(PromptForValue("pick", 0.0f, 100.0f, 1.0f, "%.0f", "%.0f"), 42.0f);
  // The value prompt and folder picker are held apart from Dialogs(), so restoring the saved hooks
  // would not reset them.
  SetValuePromptHook({});
  orv::cfg::SetSaveFolderPicker({});
  CConfigDoc::Dialogs() = saved;
}

}  // namespace
