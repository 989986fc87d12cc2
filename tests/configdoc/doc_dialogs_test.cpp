// The document's dialogs, driven offscreen: MAP sensor chooser, folder
// properties, export to the library and the ECU logging setup.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "configdoc/library_export.h"
#include "platform/core/paths.h"
#include "support/temp_documents.h"
#include "dialogs/configdoc/configdoc_dialogs.h"
#include "dialogs/configdoc/dlgchoosemapsensor.h"
#include "dialogs/configdoc/dlgconfigproperties.h"
#include "dialogs/configdoc/dlgconverttolibrary.h"
#include "dialogs/configdoc/dlgdatalogconfig.h"
#include "controls/widgets/numeric_edit.h"
#include "platform/core/prompts.h"
#include "platform/qt/controlid.h"
#include "recording_link.h"
#include "support/scripted_prompts.h"
#include "support/when_modal.h"

namespace {

using orvtest::RecordingLink;
using orvtest::ScriptedPrompts;

using orvtest::WhenModal;

// Opens the document's dialogs offscreen and checks what they show, what they write into the
// images and what the document then sends to the link. Each test starts from a new folder with the
// five required kinds present and the modified flag clear. Modal dialogs are steered by a callback
// registered before the blocking call, while other tests call InitDialog and work on the controls
// directly. Messages are answered from a script, and a recording link collects the queued
// requests. The installed hooks and library writer are shared by the whole program, so they are
// put back after each test.
class DocDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the installation overwrites them.
    saved = CConfigDoc::Dialogs();
    InstallConfigDocDialogs();
    doc.SetTitle("Street");
    ASSERT_TRUE(doc.OnNewDocument());
    // The five ICFs every folder holds.
    for (IcfType t : {IcfType::Fuel, IcfType::Sensor, IcfType::System, IcfType::Idle, IcfType::Spark})
      doc.Global().SetPresent(t, true);
    // Setting up the flags must not count as an edit, because later tests read IsModified.
    doc.SetModifiedFlag(false);
  }
  void TearDown() override {
    CConfigDoc::Dialogs() = saved;
    // Writers set by the tests capture local variables by reference, so none may remain installed
    // afterwards.
    SetIcfLibraryWriter({});
  }

  std::int32_t MapPreset() const { return doc.Image(IcfType::Sensor).I32(sensor_icf::kMapPreset); }

  CConfigDoc::DialogHooks saved;
  ScriptedPrompts prompts;
  RecordingLink link;
  // Declared after the link it refers to: members are destroyed in reverse order, so the document
  // goes first.
  CConfigDoc doc{link};
};

// ---- MAP sensor chooser ---------------------------------------------------

TEST_F(DocDialogs, ChooserStartsAtTheFirstPresetWhateverWasStored) {
  // The stored preset does not choose the starting entry, so pressing OK without a choice replaces
  // 1011 with the first entry's 1002.
  doc.Image(IcfType::Sensor).SetI32(sensor_icf::kMapPreset, 1011);
  WhenModal<CDlgChooseMAPSensor>([](CDlgChooseMAPSensor& dlg) {
    EXPECT_EQ(dlg.SensorType()->count(), 8);
    EXPECT_EQ(dlg.SensorType()->currentText(), QStringLiteral("Orvane 2bar"));
    dlg.OkButton()->click();
  });
  EXPECT_TRUE(doc.ChooseMapSensor());
  EXPECT_EQ(MapPreset(), 1002);
}

TEST_F(DocDialogs, ChooserStoresEachChoiceAndRemindsOfCalibration) {
  CDlgChooseMAPSensor dlg;
  // The list can be filled without a document, which DoModalForDocument supplies later.
  dlg.InitDialog();  // no document yet: nothing to store
  ASSERT_EQ(dlg.SensorType()->count(), 8);

  WhenModal<CDlgChooseMAPSensor>([](CDlgChooseMAPSensor& d) {
    // Each selection is stored as it is made, so the second one decides the final preset, 1009.
    d.SensorType()->setCurrentIndex(d.SensorType()->findText(QStringLiteral("Orvane 5bar SS")));
    d.SensorType()->setCurrentIndex(d.SensorType()->findText(QStringLiteral("Custom 3bar")));
    d.reject();  // the preset stays as last chosen
  });
  prompts.Answer(orv::IDOK, "requires calibration");
  // Cancel only closes the dialog: it answers IDCANCEL but does not bring the earlier preset back.
  EXPECT_EQ(dlg.DoModalForDocument(&doc), orv::IDCANCEL);
  EXPECT_EQ(MapPreset(), 1009);
  // Two selections produce one message, so the reminder is not given for each choice.
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, "This sensor requires calibration, please remember to configure it.");
  EXPECT_EQ(prompts.Messages()[0].caption, "MAP Sensor Calibration Required");
}

// ---- properties ---------------------------------------------------------

TEST_F(DocDialogs, PropertiesShowTheFolder) {
  // The record writes through to the document's image, which is where the dialog reads the names
  // and flags.
  GlobalFolderRecord g = doc.Global();
  g.SetFileName(IcfType::Fuel, "Street.fuel");
  g.SetPresent(IcfType::Boost, true);
  g.SetFileName(IcfType::Boost, "Big Turbo.boost");
  CDlgConfigProperties dlg(&doc);
  dlg.InitDialog();
  EXPECT_EQ(orv::FindControl<QLabel>(&dlg, CDlgConfigProperties::IDC_FOLDER_NAME)->text(), QStringLiteral("Street"));
  auto* fuel = orv::FindControl<QCheckBox>(&dlg, 2672);
  auto* boost = orv::FindControl<QCheckBox>(&dlg, 2684);
  auto* nitrous = orv::FindControl<QCheckBox>(&dlg, 2688);
  // Stops here if a control is absent, before the pointers are used.
  ASSERT_TRUE(fuel && boost && nitrous);
  EXPECT_TRUE(fuel->isChecked());
  // A required kind is shown ticked but locked, so the user cannot clear it.
  EXPECT_FALSE(fuel->isEnabled());
  EXPECT_TRUE(boost->isChecked());
  EXPECT_FALSE(nitrous->isChecked());
  EXPECT_EQ(orv::FindControl<QLineEdit>(&dlg, 2673)->text(), QStringLiteral("Street.fuel"));
  EXPECT_EQ(orv::FindControl<QLineEdit>(&dlg, 2685)->text(), QStringLiteral("Big Turbo.boost"));
  EXPECT_EQ(orv::FindControl<QWidget>(&dlg, 2706), nullptr);  // no Traction row
  EXPECT_EQ(dlg.Description()->toPlainText(), QStringLiteral("Blank Global Config"));
}

TEST_F(DocDialogs, DescriptionEditMarksModifiedAndQueuesOnlyWhileOnline) {
  struct Case {
    const char* what;
    bool open, online;
    const char* typed;  // null: leave the text as it is
    bool ok;
    bool changed, queued;
  };
  const Case cases[] = {
      {"edited offline", true, false, "Dyno day", true, true, false},
      {"edited, link closed", false, true, "Dyno day", true, true, false},
      {"edited online", true, true, "Dyno day", true, true, true},
      {"unchanged online", true, true, nullptr, true, false, false},
      {"cancelled online", true, true, "Dyno day", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The document and link are shared by the cases, so the text, flag and queue are reset before
    // each one.
    doc.Global().SetDescription("Blank Global Config");
    doc.SetModifiedFlag(false);
    link.queued.clear();
    link.open = c.open;
    link.online = c.online;
    WhenModal<CDlgConfigProperties>([&c](CDlgConfigProperties& dlg) {
      // With no typed text the edit is left alone, so OK has nothing to store, mark or send.
      if (c.typed) dlg.Description()->setPlainText(QString::fromLatin1(c.typed));
      (c.ok ? dlg.OkButton() : dlg.CancelButton())->click();
    });
    doc.ShowProperties();
    EXPECT_EQ(doc.Global().Description(), c.changed ? c.typed : "Blank Global Config");
    EXPECT_EQ(doc.IsModified(), c.changed);
    // The request is the Global Folder's send command, 0x30001 + 1, covering the whole 5212-byte
    // record from offset 0. It is expected only when the link is both open and online.
    const std::vector<RecordingLink::Request> none, send = {{0x30002, 0, 0, 5212, &doc}};
    EXPECT_EQ(link.queued, c.queued ? send : none);
  }
}

TEST_F(DocDialogs, DescriptionKeepsItsLineBreaksAndLength) {
  // The record holds CR LF pairs while the edit control works with single line feeds, so OK must
  // convert back or an untouched description would change.
  doc.Global().SetDescription("Line one\r\nLine two");
  CDlgConfigProperties dlg(&doc);
  dlg.InitDialog();
  dlg.OkButton()->click();
  EXPECT_EQ(doc.Global().Description(), "Line one\r\nLine two");

  // Running InitDialog again reloads the controls from the document, so one dialog object can
  // serve several rounds.
  dlg.InitDialog();
  // The edit itself cuts the text: 2000 characters go in and only kDescriptionLimit remain.
  dlg.Description()->setPlainText(QString(2000, QLatin1Char('x')));
  EXPECT_EQ(dlg.Description()->toPlainText().size(), CDlgConfigProperties::kDescriptionLimit);
  dlg.Description()->setPlainText(QStringLiteral("A\nB"));
  // The three characters typed are stored as four, because the line feed gains a carriage return.
  dlg.OkButton()->click();
  EXPECT_EQ(doc.Global().Description(), "A\r\nB");

  dlg.InitDialog();
  dlg.Description()->setPlainText(QString(1024, QLatin1Char('y')));
  dlg.OkButton()->click();
  // 1024 characters go in and 1023 come back, so an overlong description is shortened and not
  // refused.
  EXPECT_EQ(doc.Global().Description(), std::string(1023, 'y'));
}

// ---- export to library ----------------------------------------------------

struct Written {
  // One writer call; the order of the entries is the order in which the dialog exported them.
  IcfType type;
  std::string folder, fileName;
};

TEST_F(DocDialogs, ExportProposesNamesAndShowsOnlyPresentIcfs) {
  // The name ends at the first dot, not the last, so "a.b.spark" gives "a"; a name without a dot
  // gives an empty proposal.
  EXPECT_EQ(CDlgConvertToLibrary::ProposedName("Street.fuel"), QStringLiteral("Street"));
  EXPECT_EQ(CDlgConvertToLibrary::ProposedName("Street"), QString());
  EXPECT_EQ(CDlgConvertToLibrary::ProposedName("a.b.spark"), QStringLiteral("a"));

  doc.Global().SetFileName(IcfType::Fuel, "Street.fuel");
  doc.Global().SetPresent(IcfType::Traction, true);
  doc.Global().SetFileName(IcfType::Traction, "Drag Radials.trac");
  CDlgConvertToLibrary dlg(&doc);
  dlg.InitDialog();
  EXPECT_EQ(dlg.NameField(IcfType::Fuel)->text(), QStringLiteral("Street"));
  EXPECT_EQ(dlg.NameField(IcfType::Traction)->text(), QStringLiteral("Drag Radials"));
  EXPECT_EQ(dlg.NameField(IcfType::Fuel)->maxLength(), 100);
  // The dialog is never shown, so isVisible would be false for each control; isHidden tells which
  // ones were hidden on purpose.
  EXPECT_FALSE(dlg.ExportCheck(IcfType::Fuel)->isHidden());
  EXPECT_FALSE(dlg.ExportCheck(IcfType::Fuel)->isChecked());
  EXPECT_FALSE(orv::FindControl<QLabel>(&dlg, 2705)->isHidden());
  EXPECT_TRUE(dlg.ExportCheck(IcfType::Boost)->isHidden());
  EXPECT_TRUE(dlg.NameField(IcfType::Boost)->isHidden());
  // Ticking the box is what makes the name editable.
  dlg.ExportCheck(IcfType::Fuel)->click();
  EXPECT_TRUE(dlg.NameField(IcfType::Fuel)->isEnabled());
}

TEST_F(DocDialogs, ExportRefusesABlankNameAndWritesNothing) {
  // Without a dot this name yields an empty proposal, which is the blank name the test needs.
  doc.Global().SetFileName(IcfType::Fuel, "Street");
  doc.Global().SetFileName(IcfType::Spark, "Street.spark");
  int writes = 0;
  // The comma expression counts the call and then reports success.
  SetIcfLibraryWriter([&](const CConfigDoc&, IcfType, const std::string&, const std::string&) { return ++writes, true; });
  CDlgConvertToLibrary dlg(&doc);
  dlg.InitDialog();
  EXPECT_EQ(dlg.NameField(IcfType::Fuel)->text(), QString());
  // Spark has a valid name and is ticked too, yet nothing is written: the blank Fuel name must
  // stop the export before the first write.
  dlg.ExportCheck(IcfType::Spark)->click();
  dlg.ExportCheck(IcfType::Fuel)->click();
  prompts.Answer(orv::IDOK);
  dlg.OkButton()->click();
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, "The Fuel ICF requires a name to be exported.");
  EXPECT_EQ(prompts.Messages()[0].caption, "Fuel Name Blank");
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(dlg.result(), QDialog::Rejected);  // still open: not accepted
}

TEST_F(DocDialogs, ExportWritesTickedIcfsInTheirOrderAndGoesOnAfterAFailure) {
  std::vector<Written> written;
  SetIcfLibraryWriter([&](const CConfigDoc& d, IcfType type, const std::string& folder, const std::string& name) {
    EXPECT_EQ(&d, &doc);
    written.push_back({type, folder, name});
    // One failure in the middle of the run; the writer shows its own message, and the kinds after
    // it must still be exported.
    if (type == IcfType::Idle) {
      orv::MessageBox("There was a problem saving " + name + ".", "ICF Not Saved", orv::MB_OK);
      return false;
    }
    return true;
  });
  doc.Global().SetPresent(IcfType::Nitrous, true);
  WhenModal<CDlgConvertToLibrary>([](CDlgConvertToLibrary& dlg) {
    // Ticked out of order on purpose, so the sequence of the writes can only come from the dialog.
    for (IcfType t : {IcfType::Nitrous, IcfType::System, IcfType::Idle, IcfType::Sensor, IcfType::Fuel}) {
      dlg.ExportCheck(t)->click();
      dlg.NameField(t)->setText(QStringLiteral("Track"));
    }
    dlg.ExportCheck(IcfType::Boost)->setChecked(true);  // absent: never written
    dlg.OkButton()->click();
  });
  // One answer, tied to the Idle file, since no other write fails.
  prompts.Answer(orv::IDOK, "Track.idle");
  doc.ShowExportToLibrary();

  const IcfType order[] = {IcfType::Fuel, IcfType::Sensor, IcfType::Idle, IcfType::System, IcfType::Nitrous};
  // The sizes must agree before the loop uses the same index for both lists.
  ASSERT_EQ(written.size(), std::size(order));
  for (std::size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(written[i].type, order[i]);
    EXPECT_EQ(written[i].folder, IcfLibraryFolder(order[i]));
    // The user types only the bare name; the kind's extension is added on export, as in
    // "Track.fuel" for Fuel.
    EXPECT_EQ(written[i].fileName, std::string("Track") + IcfKind(order[i]).extension);
  }
  EXPECT_EQ(IcfLibraryFolder(IcfType::Fuel), CPrefs::GetIcfLibraryPath() + "Fuel");
}

// No writer is set here, and TearDown clears those of other tests, so the dialog itself has to
// report the failure.
TEST_F(DocDialogs, ExportWithoutAWriterReportsEveryFileAsNotSaved) {
  CDlgConvertToLibrary dlg(&doc);
  dlg.InitDialog();
  dlg.ExportCheck(IcfType::Spark)->click();
  dlg.NameField(IcfType::Spark)->setText(QStringLiteral("Track"));
  prompts.Answer(orv::IDOK, "Track.spark");
  dlg.OkButton()->click();
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "ICF Not Saved");
  // A failed save does not hold the dialog open, unlike a blank name.
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// ---- ECU logging setup ----------------------------------------------------

class EcuLoggingSetup : public DocDialogs {
 protected:
  void SetUp() override {
    // The base must run first: it creates the default contents, which would otherwise overwrite
    // the input set up below.
    DocDialogs::SetUp();
    doc.Global().SetPresent(IcfType::InputsOutputs, true);
    InputRecord in = doc.Input(0);  // source id 72
    in.SetName("Boost Ref");
    in.SetEnable(1);
    in.SetStyle(IO_STYLE_5VOLT);
    in.SetFormat("%.1f");
    // A percent sign is the awkward unit, because it has to be escaped inside a display format.
    in.SetUnits("%");
    doc.Input(1).SetName("Disabled");  // enable 0: not listed
    // Start method 1 is Triggered, with source 214 compared against 40.
    Store(1, 20, 600, 214, 1, 40.0f, 0);
  }
  // Writes the words straight into the System image, past the dialog's ranges and lists, so tests
  // can also store values that the controls do not offer.
  void Store(std::int32_t start, std::uint32_t rate, std::uint32_t time, std::int32_t trigger,
             std::int32_t comparison, float point, std::int32_t logType) {
    orv::cfg::ImageRef sys = doc.Image(IcfType::System);
    sys.SetI32(CDlgDatalogConfig::kStartMethod, start);
    sys.SetU32(CDlgDatalogConfig::kLoggingRate, rate);
    sys.SetU32(CDlgDatalogConfig::kMaxLogTime, time);
    sys.SetI32(CDlgDatalogConfig::kTriggerInput, trigger);
    sys.SetI32(CDlgDatalogConfig::kComparison, comparison);
    sys.SetF32(CDlgDatalogConfig::kTriggerPoint, point);
    sys.SetI32(CDlgDatalogConfig::kLogType, logType);
  }
  // Copies the 36 bytes from 1348 up to but not including 1384, the same span that the document
  // sends after OK.
  std::vector<std::uint8_t> SetupBytes() const {
    auto sys = doc.Image(IcfType::System);
    return {sys.data() + 1348, sys.data() + 1384};
  }
};

TEST_F(EcuLoggingSetup, ControlsTakeTheStoredSetup) {
  CDlgDatalogConfig dlg;
  dlg.SetDocument(&doc);
  dlg.InitDialog();
  EXPECT_EQ(dlg.StartMethod()->currentText(), QStringLiteral("Triggered"));
  EXPECT_EQ(dlg.LoggingRate()->GetValue(), 20);
  EXPECT_EQ(dlg.LoggingRate()->DisplayText(), QStringLiteral("20 FPS"));
  EXPECT_EQ(dlg.MaxLogTime()->DisplayText(), QStringLiteral("600 sec"));
  EXPECT_EQ(dlg.TriggerInput()->currentData().toInt(), 214);
  EXPECT_EQ(dlg.Comparison()->currentText(), QStringLiteral("Greater Than"));
  EXPECT_EQ(dlg.TriggerPoint()->GetValue(), 40.0);
  EXPECT_EQ(dlg.LogType()->currentText(), QStringLiteral("Normal Data Log"));
  for (QWidget* w : {static_cast<QWidget*>(dlg.TriggerInput()), static_cast<QWidget*>(dlg.TriggerPoint()),
                     static_cast<QWidget*>(dlg.Comparison()), static_cast<QWidget*>(dlg.LoggingRate())})
    EXPECT_FALSE(w->isHidden());
  // The mask keeps three style bits and all three must be set; other style bits are left
  // unchecked.
  EXPECT_EQ(dlg.LoggingRate()->GetStyle() & (NES_POPUPBUTTON | NES_VALUEBAR | NES_NOTIFYWHILEDRAGGING),
            unsigned{NES_POPUPBUTTON | NES_VALUEBAR | NES_NOTIFYWHILEDRAGGING});
  EXPECT_EQ(dlg.LoggingRate()->GetRangeBarHeight(), 6);

  // Enabled inputs of usable kinds first, then the built-in values 214 to
  // 231; 232 only with the Transmission ICF.
  const QComboBox* list = dlg.TriggerInput();
  // Combo entries carry the source id as their data, so they are looked up by id and not by text;
  // the enabled input comes first.
  EXPECT_EQ(list->findData(72), 0);
  EXPECT_EQ(list->itemText(0), QStringLiteral("Boost Ref"));
  EXPECT_EQ(list->findData(73), -1);
  EXPECT_GE(list->findData(231), 0);
  EXPECT_EQ(list->findData(232), -1);
  doc.Global().SetPresent(IcfType::Transmission, true);
  // Presence is read while the list is filled, so the new kind shows only after another
  // InitDialog.
  dlg.InitDialog();
  EXPECT_EQ(list->itemData(list->count() - 1).toInt(), 232);
}

TEST_F(EcuLoggingSetup, TriggerPointFollowsTheInputsRangeAndUnit) {
  CDlgDatalogConfig dlg;
  dlg.SetDocument(&doc);
  dlg.InitDialog();
  dlg.TriggerInput()->setCurrentIndex(dlg.TriggerInput()->findData(72));
  // The display format joins the input's format and unit with the percent sign doubled, or it
  // would start a new conversion; the edit format leaves the unit out.
  EXPECT_EQ(dlg.TriggerPoint()->GetDisplayFormat(), "%.1f %%");
  EXPECT_EQ(dlg.TriggerPoint()->GetEditFormat(), "%.1f");
  EXPECT_DOUBLE_EQ(dlg.TriggerPoint()->GetStep(), doc.IoMgr().GetSourceStep(72));
  EXPECT_DOUBLE_EQ(dlg.TriggerPoint()->GetMaximum(), doc.IoMgr().GetSourceMax(72));
}

TEST_F(EcuLoggingSetup, RulesHideWhatTheChoicesDoNotUse) {
  CDlgDatalogConfig dlg;
  dlg.SetDocument(&doc);
  dlg.InitDialog();
  // Index 0 starts immediately and needs no trigger, so the six trigger controls disappear; index
  // 1 brings them back.
  dlg.StartMethod()->setCurrentIndex(0);
  for (int id : {2995, 2997, 3464, 3465, 2996, 2998}) EXPECT_TRUE(orv::FindControl(&dlg, id)->isHidden()) << id;
  dlg.StartMethod()->setCurrentIndex(1);
  for (int id : {2995, 2997, 3464, 3465, 2996, 2998}) EXPECT_FALSE(orv::FindControl(&dlg, id)->isHidden()) << id;
  // The second log type has no use for a rate, so the rate field and control 4612 are hidden
  // together.
  dlg.LogType()->setCurrentIndex(1);
  EXPECT_TRUE(dlg.LoggingRate()->isHidden());
  EXPECT_TRUE(orv::FindControl(&dlg, 4612)->isHidden());
  dlg.LogType()->setCurrentIndex(0);
  EXPECT_FALSE(dlg.LoggingRate()->isHidden());
}

TEST_F(EcuLoggingSetup, OkWritesBackHiddenTriggerValuesAndCancelWritesNothing) {
  Store(0, 20, 600, 72, 1, 12.5f, 1);  // Immediate: trigger controls hidden
  // The whole block is compared, so a hidden trigger of 72 or 12.5 that came back as zero would be
  // noticed.
  const std::vector<std::uint8_t> before = SetupBytes();
  CDlgDatalogConfig dlg;
  WhenModal<CDlgDatalogConfig>([](CDlgDatalogConfig& d) { d.OkButton()->click(); });
  EXPECT_EQ(dlg.DoModalForDoc(&doc), orv::IDOK);
  EXPECT_EQ(SetupBytes(), before);

  WhenModal<CDlgDatalogConfig>([](CDlgDatalogConfig& d) {
    d.StartMethod()->setCurrentIndex(1);
    // Changed together with the start method so that Cancel has real edits to discard.
    d.LoggingRate()->SetValue(55, true);
    d.CancelButton()->click();
  });
  EXPECT_EQ(dlg.DoModalForDoc(&doc), orv::IDCANCEL);
  EXPECT_EQ(SetupBytes(), before);

  WhenModal<CDlgDatalogConfig>([](CDlgDatalogConfig& d) {
    d.StartMethod()->setCurrentIndex(2);
    // Half a unit is given to show the rounding: 55.5 is stored as 56, where cutting it off would
    // give 55.
    d.LoggingRate()->SetValue(55.5, true);
    d.OkButton()->click();
  });
  EXPECT_EQ(dlg.DoModalForDoc(&doc), orv::IDOK);
  EXPECT_EQ(doc.Image(IcfType::System).I32(CDlgDatalogConfig::kStartMethod), 2);
  EXPECT_EQ(doc.Image(IcfType::System).U32(CDlgDatalogConfig::kLoggingRate), 56u);
}

TEST_F(EcuLoggingSetup, StoredWordsOutsideTheListsSurviveOk) {
  // Words no list offers (from a file or the ECU) are kept, not replaced by
  // "no selection"; numbers outside a range open at the nearest bound.
  Store(7, 0, 999999, 9999, -3, 3.0f, 5);
  CDlgDatalogConfig dlg;
  dlg.SetDocument(&doc);
  dlg.InitDialog();  // no prompt for the out-of-range numbers
  // Index -1 means no selection, and OK must then leave the stored word alone instead of writing a
  // substitute.
  EXPECT_EQ(dlg.StartMethod()->currentIndex(), -1);
  EXPECT_EQ(dlg.TriggerInput()->currentIndex(), -1);
  // A rate of 0 opens at the lower bound of 1, and OK stores that bound; in the same way 999999
  // seconds become 100000.
  EXPECT_EQ(dlg.LoggingRate()->GetValue(), 1);
  dlg.OkButton()->click();
  const auto sys = doc.Image(IcfType::System);
  EXPECT_EQ(sys.I32(CDlgDatalogConfig::kStartMethod), 7);
  EXPECT_EQ(sys.I32(CDlgDatalogConfig::kTriggerInput), 9999);
  EXPECT_EQ(sys.I32(CDlgDatalogConfig::kComparison), -3);
  EXPECT_EQ(sys.I32(CDlgDatalogConfig::kLogType), 5);
  EXPECT_EQ(sys.U32(CDlgDatalogConfig::kLoggingRate), 1u);
  EXPECT_EQ(sys.U32(CDlgDatalogConfig::kMaxLogTime), 100000u);
}

TEST_F(DocDialogs, EcuLoggingSetupQueuesTheSetupOnlyAfterOkWhileOnline) {
  struct Case {
    bool online;
    int answer;
    bool queued;
  };
  for (const Case& c : {Case{true, orv::IDOK, true}, Case{true, orv::IDCANCEL, false}, Case{false, orv::IDOK, false}}) {
    link.queued.clear();
    link.open = true;
    link.online = c.online;
    // The hook answers at once in place of a dialog, so only the document's handling of the answer
    // is tested; TearDown restores the real one.
    CConfigDoc::Dialogs().ecuLogging = [&c](CConfigDoc&) { return c.answer; };
    // The answer is passed on unchanged, whether or not anything is queued.
    EXPECT_EQ(doc.SetupEcuLogging(), c.answer);
    // This is the System send command: fourth in the kind order, so 0x30001 + 3 * 3 + 1 = 0x3000B.
    // Only the 36 bytes of the logging setup at offset 1348 are sent, not the whole image.
    const std::vector<RecordingLink::Request> none, send = {{0x3000B, 0, 1348, 36, &doc}};
    EXPECT_EQ(link.queued, c.queued ? send : none);
  }
}

TEST_F(DocDialogs, OperationsWithoutADialogDoNothing) {
  // Empty hooks stand for a program without dialogs.
  CConfigDoc::Dialogs() = {};
  // The link is ready to send, so an empty queue shows that nothing was asked of it.
  link.open = link.online = true;
  // Without a dialog the sensor choice counts as done, while the logging setup counts as
  // cancelled.
  EXPECT_TRUE(doc.ChooseMapSensor());
  doc.ShowProperties();
  doc.ShowExportToLibrary();
  EXPECT_EQ(doc.SetupEcuLogging(), orv::IDCANCEL);
  EXPECT_TRUE(link.queued.empty());
  EXPECT_FALSE(doc.IsModified());
}

}  // namespace

// A fresh documents folder gets every kind folder with its default ICF; a
// later start touches none of them again.
TEST(IcfLibrary, NewKindFoldersGetTheDefaultIcfAndExistingOnesAreLeftAlone) {
  // Sends the library to a temporary documents folder, so the folders start out absent and the
  // user's own stay untouched.
  orvtest::TempDocuments docs;
  ASSERT_TRUE(EnsureIcfLibraryFolders());
  CConfigDoc fresh;
  ASSERT_TRUE(fresh.OnNewDocument());
  int written = 0;
  for (IcfType t : kIcfTypes) {
    SCOPED_TRACE(IcfKind(t).subFolder);
    ASSERT_TRUE(orv::DirectoryExists(IcfLibraryFolder(t)));
    const std::string path = orv::JoinPath(IcfLibraryFolder(t), DefaultLibraryFileName(t));
    EXPECT_EQ(orv::cfg::PathTitle(path), std::string("Default") + IcfKind(t).extension);
    // The type is read back from the file itself, so a default stored under the wrong kind would
    // be found even if its name were right.
    EXPECT_EQ(CConfigDoc::ReadIcfType(path), static_cast<std::int32_t>(t));
    std::string bytes;
    ASSERT_TRUE(orv::ReadWholeFile(path, bytes));
    // A file is the header followed by the image and nothing more, which also makes the comparison
    // below stay within the bytes read.
    ASSERT_EQ(bytes.size(), icf_file::kHeaderSize + IcfImageSize(t));
    const std::optional<IcfHeader> header = IcfHeader::Decode(bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->version, icf_file::kVersion);
    // The image is the one a new Global Folder starts from.
    const orv::cfg::ImageView image = fresh.Image(t);
    EXPECT_EQ(0, std::memcmp(bytes.data() + icf_file::kHeaderSize, image.data(), image.size()));
    ++written;
  }
  // Guards against a kind list that has shrunk, since the loop alone would pass with fewer kinds.
  EXPECT_EQ(written, 12);

  // The user edits one default and deletes another: a second start keeps both as they are.
  const std::string fuel = orv::JoinPath(IcfLibraryFolder(IcfType::Fuel), "Default.fuel");
  const std::string spark = orv::JoinPath(IcfLibraryFolder(IcfType::Spark), "Default.spark");
  // This text is no valid ICF, so its survival shows that existing files are not checked and
  // replaced.
  ASSERT_TRUE(orv::WriteFileAtomic(fuel, "edited"));
  ASSERT_EQ(std::remove(spark.c_str()), 0);
  EXPECT_TRUE(EnsureIcfLibraryFolders());
  std::string bytes;
  ASSERT_TRUE(orv::ReadWholeFile(fuel, bytes));
  EXPECT_EQ(bytes, "edited");
  // The existing folder decides, not the file: a default that the user deleted does not come back.
  EXPECT_FALSE(orv::FileExists(spark));
}
