/*
 * Checks that the preferences dialog writes each change straight into the installed CPrefs object,
 * and when those values reach the ini file. Start prepares the folders and the file, loads a
 * CPrefs and installs it, and has to run before a dialog is created. End puts the previous object
 * back and destroys this one, which is when the General values are written. The tests therefore
 * compare three places: the control, the object in memory and the file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>

#include "shared/settings/prefs.h"
#include "platform/qt/controlid.h"
#include "app/dlgprefs.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/numeric_edit_parts.h"  // numeric_edit.h needs the parts complete
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/prompts.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

namespace {

// A preferences object of our own, loaded from a temporary documents folder
// and installed as the program's one for the test.
class DlgPrefsTest : public testing::Test {
 protected:
  // Declared first and so destroyed last: the temporary folder is still there if prefs is
  // destroyed along with the fixture.
  orvtest::TempDocuments docs;
  std::unique_ptr<CPrefs> prefs;
  // Not owned. It holds whatever was installed before Start, so that End can put it back.
  CPrefs* previous = nullptr;

  std::string Ini() const { return CPrefs::GetDocumentsFolder() + "OrvaneEFI.ini"; }
  std::string FileText() const {
    std::string text;
    // The read result is not checked, so a file that does not exist yet is no failure here.
    orv::ReadWholeFile(Ini(), text);
    return text;
  }
  // Starts the "program": optional file contents, then Load.
  void Start(const std::string& iniText = {}) {
    ASSERT_TRUE(orv::EnsureProgramFolders());
    // Empty text writes no file, so Load runs with nothing but the defaults.
    if (!iniText.empty()) {
      ASSERT_TRUE(orv::WriteFileAtomic(Ini(), iniText));
    }
    prefs = std::make_unique<CPrefs>();
    prefs->Load();
    previous = InstallPrefs(prefs.get());
  }
  // Ends it normally: the preferences object is destroyed.
  void End() {
    // The previous object goes back in first, so the program never points at a destroyed CPrefs.
    InstallPrefs(previous);
    prefs.reset();
  }
  void TearDown() override {
    // A test that has called End itself leaves prefs null, which keeps the steps from running
    // twice. Dialogs local to the test body are already gone by this point.
    if (prefs) End();
  }
};

struct InitCase {
  const char* name;
  const char* ini;
  double freq;
  // crankOffTicked is the state of the box, the reverse of the stored ShowCrankWarning.
  bool orvx1, psi, autoOpen, crankOffTicked, versionWarning;
};

TEST_F(DlgPrefsTest, ControlsStartFromThePreferencesAndChangeNothing) {
  // The first row pins the defaults and the second turns every one of them. AutoOpenLogfiles=5
  // shows that a nonzero value other than 1 also counts as on.
  const InitCase cases[] = {
      {"no file", "", 2, false, false, false, false, true},
      {"every value turned",
       "[General]\r\nOnlineUpdateFreq=7\r\nORVX1=1\r\nPressureIsPSI=1\r\nAutoOpenLogfiles=5\r\n"
       "ShowCrankWarning=0\r\n[Datalog]\r\nLogfileVersionWarning=0\r\n",
       7, true, true, true, true, false},
  };
  for (const InitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.ini);
    const std::string before = FileText();
    {
      // The inner block destroys the dialog before the checks that follow it, so they also cover
      // anything its destruction might store.
      CDlgPrefs dlg;
      EXPECT_TRUE(dlg.OnInitDialog());
      EXPECT_EQ(dlg.windowTitle(), "Preferences");

      auto* freq = orv::FindControlAs<CNumericEdit>(&dlg, CDlgPrefs::IDC_UPDATE_FREQ);
      ASSERT_NE(freq, nullptr);
      EXPECT_EQ(freq->GetDlgCtrlID(), CDlgPrefs::IDC_UPDATE_FREQ);
      EXPECT_EQ(freq->GetValue(), c.freq);
      EXPECT_EQ(freq->GetStyle(), 13u);
      EXPECT_EQ(freq->GetMinimum(), 1.0);
      EXPECT_EQ(freq->GetMaximum(), 10.0);
      EXPECT_EQ(freq->GetStep(), 1.0);
      EXPECT_EQ(freq->GetDisplayFormat(), "%.0f frames");
      EXPECT_EQ(freq->GetEditFormat(), "%.0f");
      EXPECT_EQ(freq->GetRangeBarHeight(), 6);
      // The display format has no decimals, so 7 is shown as "7 frames".
      EXPECT_EQ(freq->DisplayText().toStdString(), std::to_string(static_cast<int>(c.freq)) + " frames");

      struct Box {
        int id;
        const char* text;
        bool ticked;
      };
      const Box boxes[] = {
          {CDlgPrefs::IDC_ORVX1, "ECU is QV EFI", c.orvx1},
          {CDlgPrefs::IDC_PRESSURE_PSI, "Display Pressure as PSIA", c.psi},
          {CDlgPrefs::IDC_AUTO_OPEN_LOGS, "Automatically Open Logfiles", c.autoOpen},
          {CDlgPrefs::IDC_CRANK_WARNING_OFF, "Turn Off Crank Sensor Inductive Delay Warning", c.crankOffTicked},
          {CDlgPrefs::IDC_VERSION_WARNING, "Show Logfile Version Warning", c.versionWarning},
      };
      for (const Box& b : boxes) {
        auto* box = orv::FindControlAs<QCheckBox>(&dlg, b.id);
        ASSERT_NE(box, nullptr) << b.id;
        EXPECT_EQ(box->text().toStdString(), b.text);
        EXPECT_EQ(box->isChecked(), b.ticked) << b.text;
      }
      auto* ok = orv::FindControlAs<QPushButton>(&dlg, CDlgPrefs::IDC_OK);
      ASSERT_NE(ok, nullptr);
      EXPECT_EQ(ok->text(), "OK");
    }
    // Filling the controls stores nothing.
    EXPECT_EQ(prefs->OnlineUpdateFreq, static_cast<int>(c.freq));
    // The stored flag and the tick are opposites: ShowCrankWarning=0 gives a ticked box.
    EXPECT_EQ(prefs->ShowCrankWarning, !c.crankOffTicked);
    EXPECT_EQ(FileText(), before);
    End();
  }
}

TEST_F(DlgPrefsTest, UpdateFrequencyIsRoundedHalfAwayFromZero) {
  Start();
  CDlgPrefs dlg;
  dlg.OnInitDialog();
  CNumericEdit* freq = dlg.UpdateFreqField();
  // The halves 2.5 and 6.5 tell the rounding rules apart: rounding to the nearest even number
  // would store 2 and 6, not 3 and 7. 1.49 makes sure that nothing is rounded up early.
  const struct {
    double reported;
    int stored;
  } cases[] = {{2.5, 3}, {2.4, 2}, {9.5, 10}, {1.49, 1}, {6.5, 7}, {4.0, 4}};
  for (const auto& c : cases) {
    freq->SetValue(c.reported, true);
    EXPECT_EQ(prefs->OnlineUpdateFreq, c.stored) << c.reported;
  }
}

TEST_F(DlgPrefsTest, UpdateFrequencyFollowsTheKeyboardAndIgnoresOtherControls) {
  Start();
  CDlgPrefs dlg;
  dlg.OnInitDialog();
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(dlg.UpdateFreqField(), &up);
  // One step of 1 up from the default of 2.
  EXPECT_EQ(prefs->OnlineUpdateFreq, 3);

  // A control id the dialog does not know still gets the return value 1, so only the unchanged
  // preference shows that the report was ignored.
  EXPECT_EQ(dlg.OnNumericEditChanged(9999, 8.0), 1);
  EXPECT_EQ(prefs->OnlineUpdateFreq, 3);
  EXPECT_EQ(dlg.OnNumericEditChanged(CDlgPrefs::IDC_UPDATE_FREQ, 8.0), 1);
  EXPECT_EQ(prefs->OnlineUpdateFreq, 8);
}

// A file value outside 1 to 10 is shown as it is on open: no question, and
// the preference keeps its value.
TEST_F(DlgPrefsTest, OutOfRangeFileValueIsShownWithoutAQuestion) {
  Start("[General]\r\nOnlineUpdateFreq=0\r\n");
  // In place before the dialog fills its controls, so a range question asked during the fill would
  // be recorded.
  orvtest::ScriptedPrompts prompts;
  CDlgPrefs dlg;
  dlg.OnInitDialog();
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_EQ(prefs->OnlineUpdateFreq, 0);
  EXPECT_EQ(dlg.UpdateFreqField()->GetValue(), 0);
  End();
}

TEST_F(DlgPrefsTest, EachBoxClickChangesItsSetting) {
  Start();
  CDlgPrefs dlg;
  dlg.OnInitDialog();

  // click() toggles the box and runs its handler before returning. Without a file the first three
  // settings start off and both warnings start on, so the first click on each box reverses its
  // default.
  dlg.Orvx1Box()->click();
  EXPECT_TRUE(prefs->ORVX1);
  dlg.PressurePsiBox()->click();
  EXPECT_TRUE(prefs->PressureIsPSI);
  dlg.AutoOpenLogsBox()->click();
  EXPECT_TRUE(prefs->AutoOpenLogfiles);
  // The box says "turn off": ticking it clears ShowCrankWarning, unticking
  // turns the warning back on.
  dlg.CrankWarningOffBox()->click();
  EXPECT_FALSE(prefs->ShowCrankWarning);
  dlg.CrankWarningOffBox()->click();
  EXPECT_TRUE(prefs->ShowCrankWarning);
  dlg.VersionWarningBox()->click();
  EXPECT_FALSE(prefs->GetLogfileVersionWarning());

  // A second click brings each setting back, which shows that the handlers follow the box in both
  // directions.
  dlg.Orvx1Box()->click();
  dlg.PressurePsiBox()->click();
  dlg.AutoOpenLogsBox()->click();
  dlg.VersionWarningBox()->click();
  EXPECT_FALSE(prefs->ORVX1);
  EXPECT_FALSE(prefs->PressureIsPSI);
  EXPECT_FALSE(prefs->AutoOpenLogfiles);
  EXPECT_TRUE(prefs->GetLogfileVersionWarning());
}

TEST_F(DlgPrefsTest, UncheckingCrankBoxTurnsTheWarningOn) {
  Start("[General]\r\nShowCrankWarning=0\r\n");
  CDlgPrefs dlg;
  dlg.OnInitDialog();
  ASSERT_TRUE(dlg.CrankWarningOffBox()->isChecked());
  dlg.CrankWarningOffBox()->click();
  EXPECT_TRUE(prefs->ShowCrankWarning);
  End();
  // The fallback of -1 tells a key that was never written from a stored 0. End has to come first,
  // because General values are written only then.
  EXPECT_EQ(orv::GetPrivateProfileInt("General", "ShowCrankWarning", -1, Ini()), 1);
}

// OK, Escape and the close box only close: nothing is undone.
TEST_F(DlgPrefsTest, ClosingKeepsEveryChange) {
  enum class Close { Ok, Escape, CloseBox };
  const struct {
    Close how;
    int result;
  } cases[] = {{Close::Ok, orv::IDOK}, {Close::Escape, orv::IDCANCEL}, {Close::CloseBox, orv::IDCANCEL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    // The file holds the opposite pressure setting and another frequency, so the values checked
    // after closing can only come from the dialog.
    Start("[General]\r\nPressureIsPSI=0\r\nOnlineUpdateFreq=2\r\n");
    CDlgPrefs dlg;
    // Runs inside DoModal's event loop: two settings are changed first, then the dialog is closed
    // in the way this case asks for.
    QTimer::singleShot(0, &dlg, [&] {
      dlg.PressurePsiBox()->click();
      dlg.UpdateFreqField()->SetValue(5, true);
      switch (c.how) {
        case Close::Ok:
          dlg.OkButton()->click();
          break;
        case Close::Escape: {
          QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QApplication::sendEvent(&dlg, &esc);
          break;
        }
        case Close::CloseBox:
          // QDialog turns closing the window into a reject, so the result is the same as for
          // Escape.
          dlg.close();
          break;
      }
    });
    // Even a result of IDCANCEL leaves both changes in place; the code tells the caller how the
    // dialog closed, not whether anything was stored.
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(prefs->PressureIsPSI);
    EXPECT_EQ(prefs->OnlineUpdateFreq, 5);
    End();
  }
}

TEST_F(DlgPrefsTest, VersionWarningReachesTheFileAtOnceGeneralValuesAtProgramEnd) {
  Start();
  {
    CDlgPrefs dlg;
    dlg.OnInitDialog();
    dlg.PressurePsiBox()->click();
    dlg.Orvx1Box()->click();
    dlg.UpdateFreqField()->SetValue(9, true);
    dlg.VersionWarningBox()->click();
  }
  // The program dies here: the file holds the version warning only.
  EXPECT_EQ(orv::GetPrivateProfileString("Datalog", "LogfileVersionWarning", "", Ini()), "0");
  // Getting the fallback text back proves that the key is missing from the file, not merely empty.
  EXPECT_EQ(orv::GetPrivateProfileString("General", "PressureIsPSI", "absent", Ini()), "absent");
  {
    // A second object that is never installed reads the file as a new start of the program would,
    // while the first one still holds its unsaved values.
    CPrefs nextRun;
    nextRun.Load();
    EXPECT_FALSE(nextRun.GetLogfileVersionWarning());
    EXPECT_FALSE(nextRun.PressureIsPSI);
    EXPECT_FALSE(nextRun.ORVX1);
    EXPECT_EQ(nextRun.OnlineUpdateFreq, 2);
  }
  // A normal end writes the General values.
  End();
  EXPECT_EQ(orv::GetPrivateProfileInt("General", "PressureIsPSI", -1, Ini()), 1);
  EXPECT_EQ(orv::GetPrivateProfileInt("General", "ORVX1", -1, Ini()), 1);
  EXPECT_EQ(orv::GetPrivateProfileInt("General", "OnlineUpdateFreq", -1, Ini()), 9);
  EXPECT_EQ(orv::GetPrivateProfileInt("Datalog", "LogfileVersionWarning", -1, Ini()), 0);
}

}  // namespace
