// The pin map in the running program: the ICF toolbar's button opens it
// offline and is disabled online; a drop marks the folder modified, the open
// Inputs page shows the new pin at once, and closing the folder asks to save.

#include <QApplication>
#include <QTimer>

#include "app/commandids.h"
#include "app/configframe.h"
#include "app/configview.h"
#include "controls/widgets/gdip_labels.h"
#include "pages/system_io/dlgpinmap.h"
#include "pages/system_io/iolist.h"
#include "platform/qt/controlid.h"
#include "page_fixture.h"
#include "program_fixture.h"
#include "support/scripted_drag.h"

namespace pinmap_program_test_unit {

namespace {

using orvcmd::ID_PIN_MAP;

class PinMapProgram : public pagetest::PageProgram {};

TEST_F(PinMapProgram, ToolbarButtonMapsAPinThatTheInputsPageShowsAtOnce) {
  CConfigDoc* doc = StartWithNewFolder();
  ASSERT_NE(doc, nullptr);
  doc->Global().SetPresent(IcfType::InputsOutputs, true);
  for (PinRecord& p : doc->PinTable()) p.ClearIo();
  InputRecord in = doc->Input(0);
  in.SetName("Trans Brake");
  in.SetStyle(IO_STYLE_GROUND);
  in.SetEnable(1);
  in.SetMarker(1);
  in.SetPinWord(-1);
  doc->SetModifiedFlag(false);
  frame->UpdateConfigToolbar(doc);
  auto* folder = dynamic_cast<CConfigFrame*>(app.ConfigTemplate()->GetFrames(doc).front());
  ASSERT_NE(folder, nullptr);
  folder->OpenPage(32799, CCfgInput::kPageId, 0);
  Pump();
  auto* pinLabel = orv::FindControl<CGDIPGlowLabel>(folder->GetConfigViewPane()->GetPage(), CCfgIoList::kPinFirst);
  ASSERT_NE(pinLabel, nullptr);
  EXPECT_EQ(pinLabel->GetText(), "NOT DEFINED");

  frame->OnIdleUpdate();
  ASSERT_TRUE(Action(ID_PIN_MAP)->isVisible());
  ASSERT_TRUE(Action(ID_PIN_MAP)->isEnabled());

  orvtest::ScriptedDrag drag(pinmap::DragRunner());
  bool ran = false;
  QString labelDuringRun;
  QTimer::singleShot(0, frame, [&] {
    auto* dlg = qobject_cast<CDlgPinMap*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    ran = true;
    EXPECT_EQ(dlg->windowTitle(), "Orvane EFI ECU Pin Map");
    CListCtrlPinConnector* j2 = dlg->PinList(1);
    const PinRecord& pin = doc->PinTable()[16];
    drag.DropAt(j2->viewport(), j2->GetSubItemBounds(j2->RowOf(&pin), 1).center());
    CListBoxAvailableIO* list = dlg->AvailableList();
    const int index = list->FindItem(doc->Input(0));
    ASSERT_GE(index, 0);
    orvtest::PressAndDrag(list->viewport(), list->visualItemRect(list->item(index)).center());
    EXPECT_EQ(drag.lastResult, Qt::MoveAction);
    labelDuringRun = pinLabel->GetText();
    pagetest::PageTest::Screenshot(*dlg, "pinmap_program.png");
    dlg->close();
  });
  EXPECT_TRUE(frame->ExecuteCommand(ID_PIN_MAP));
  EXPECT_TRUE(ran);
  EXPECT_EQ(labelDuringRun, "J2-A10");
  EXPECT_EQ(doc->Input(0).PinWord(), 16);
  EXPECT_TRUE(doc->IsModified());

  // Online the button is disabled and the command runs nothing.
  app.port.plugged = true;
  frame->ChooseTransport();
  frame->Link().ToggleOnline();
  frame->OnIdleUpdate();
  EXPECT_FALSE(Action(ID_PIN_MAP)->isEnabled());
  frame->Link().ToggleOnline();

  // Closing the folder asks to save the change.
  prompts.Answer(orv::IDNO, "Save changes");
  EXPECT_TRUE(doc->SaveModified());
  ASSERT_FALSE(prompts.Messages().empty());
  EXPECT_NE(prompts.Messages().back().text.find("Save changes"), std::string::npos);
}

}  // namespace

}  // namespace pinmap_program_test_unit
