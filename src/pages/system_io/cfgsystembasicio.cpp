/*
 * Builds and runs a five-view settings page (fans/pumps/A/C, TCC, timing retard, datalog, CAN bus)
 * over the System image. One constant table describes nearly all the controls; the base dialog
 * builds them from it, and the code here adds what a table can't express: pressure ranges, paired
 * fan temperatures, enables tied to System I/O items, and two grids. Values flow from the image to
 * the controls in LoadPage, and back through OnFieldEdited or OnGridEvent, which write the image
 * and then commit. m_nViewId ties the views together: it selects what is shown and which block
 * TransferPage queues. The grids must exist before the first view opens, because opening a view
 * shows, enables and fills them.
 */
#include "pages/system_io/cfgsystembasicio.h"

#include <QComboBox>
#include <QCursor>
#include <algorithm>
#include <cmath>

#include "shared/settings/prefs.h"
#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "configdoc/io_records.h"
#include "configdoc/units.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/system_io_core/systemicf.h"
#include "pages/system_io/system_page_helpers.h"
#include "pages/system_io/typedcell.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

using namespace system_icf;

namespace cfgsystembasicio {

using Page = CCfgSystemBasicIO;

// The order here is shared: kViewBlocks and kLowestGroups are read with the index ViewIndex finds
// in this array, so a view added or moved must change in all three.
constexpr int kViews[5] = {Page::kFansView, Page::kTccView, Page::kRetardView, Page::kDatalogView, Page::kCanView};
// The part of the System image each view sends or retrieves; TransferPage queues just the block of
// the current view.
constexpr ImageRange kViewBlocks[5] = {kFansBlock, kTccBlock, kRetardBlock, kDatalogBlock, kCanBlock};
// The group the page background reaches down to in each view.
constexpr int kLowestGroups[5] = {1350, 1326, 1380, 2991, 4708};
// Turns a view button's id into the index of the parallel arrays. An id that is no view gives -1,
// which callers must test before indexing: OnViewButton then returns at once and TransferPage
// queues an empty range.
int ViewIndex(int viewId) {
  for (int v = 0; v < 5; ++v)
    if (kViews[v] == viewId) return v;
  return -1;
}

// The System I/O item each enable box switches with its word.
constexpr std::pair<int, std::size_t> kIoItems[] = {
    {Page::kIacKickId, kIacKickItem},       {Page::kRetard1Id, kRetardItems[0]}, {Page::kRetard2Id, kRetardItems[1]},
    {Page::kDatalogInputId, kDatalogItem},  {Page::kFan1Id, kFan1Item},          {Page::kFan2Id, kFan2Item},
    {Page::kPumpId, kPumpItem},             {Page::kAcId, kAcItem},              {Page::kTccId, kTccItem},
};
// Returns the address of the table's own entry, not of a copy, so the pointer stays valid after
// the call; that depends on the loop binding by reference. Null means the control is no I/O
// enable, and OnFieldEdited then goes on to its other cases.
const std::size_t* IoItemOf(int id) {
  for (const auto& [box, item] : kIoItems)
    if (box == id) return &item;
  return nullptr;
}

// The time axes of the two retard tables, seconds.
constexpr float kRetardTimes[2][16] = {
    {0, 0.33f, 0.67f, 1, 1.33f, 1.67f, 2, 2.33f, 2.67f, 3, 3.33f, 3.67f, 4, 4.33f, 4.67f, 5},
    {0, 0.53f, 1.07f, 1.6f, 2.13f, 2.67f, 3.2f, 3.73f, 4.27f, 4.8f, 5.33f, 5.87f, 6.4f, 6.93f, 7.47f, 8}};

// The stored word is the entry's position. FillRetardGrids tests for 0 to choose the RPM axis, so
// the order of these two entries must stay.
constexpr ChoiceItem kAxes[] = {{"RPM", 0}, {"Time", 1}};
constexpr ChoiceItem kDiagnosticTypes[] = {{"Type 1", 0}, {"Type 2", 1}, {"Type 3", 2}, {"Type 4", 3},
                                           {"Type 5", 4}, {"Type 6", 5}, {"Type 7", 6}, {"Type 8", 7},
                                           {"Type 9", 8}, {"Type 10", 9}};
// 255 is not the position of its entry (2), so the CAN fields are not marked ByIndex as the other
// lists are.
constexpr ChoiceItem kCanBusTypes[] = {{"Orvane Standard", 0}, {"Trakvel", 1}, {"Not In Use", 255}};

// Rows of a caption and its field, `dx` to the right of the first column.
constexpr int kLabelX = 20, kLabelW = 170, kEditX = 196, kEditW = 150, kRight = 180;
// The label starts 2 pixels above its field and is 2 pixels taller, so both end on the same line:
// with y = 180 the label spans 178 to 204 and the edit 180 to 204.
constexpr QRect RowLabel(int y, int dx = 0) { return QRect(kLabelX + dx, y - 2, kLabelW, 26); }
constexpr QRect RowEdit(int y, int dx = 0) { return QRect(kEditX + dx, y, kEditW, 24); }
// Places a field and its caption on one line from a single y, so the two can't drift apart. Both
// take the same dx: with kRight the label starts at 200 and the edit at 376.
constexpr PageField Row(const PageField& f, int labelId, const char* label, int y, int dx = 0) {
  return f.At(RowEdit(y, dx)).Labelled(labelId, label, RowLabel(y, dx));
}
constexpr PageField Caption(int id, const char* text, const QRect& rect) {
  return PageField::Label(id, text, rect, LabelStyle::Text);
}
// The literal is split before the F on purpose: F is a hexadecimal digit, so in one piece the
// escape would read \xB0F instead of the degree sign followed by a letter.
constexpr const char* kDegrees = "%.0f\xB0" "F";
constexpr const char* kTenthDegrees = "%.1f\xB0" "F";
constexpr FieldRule While(std::size_t word) { return FieldRule::EnabledWhile(word); }
// A fan's on or off temperature, usable while the fan is on.
constexpr PageField FanPoint(int id, std::size_t word, float min, float max, const QRect& rect, std::size_t fan) {
  // `word` holds the temperature, while `fan` is the offset of the enable word that greys it;
  // swapping the two offsets would still compile.
  return PageField::Number(id, word, min, max, 1, kDegrees).At(rect).When(While(fan));
}

// The view buttons, then each view's groups and controls; the enables
// grey what they switch. The two pressures take their range from the MAP
// sensor.
constexpr PageField kForm[] = {
    PageField::Background(QRect(2, 2, 1018, 450)),
    PageField::ViewButton(Page::kFansView, "Fans/Pumps/AC", QRect(10, 8, 150, 26)).Help("#FansPumpsAC"),
    PageField::ViewButton(Page::kTccView, "TCC", QRect(166, 8, 150, 26)).Help("#TCC"),
    PageField::ViewButton(Page::kRetardView, "Timing Retard", QRect(322, 8, 150, 26)).Help("#TimingRetard"),
    PageField::ViewButton(Page::kDatalogView, "Datalog", QRect(478, 8, 150, 26)).Help("#Datalog"),
    PageField::ViewButton(Page::kCanView, "CAN Bus", QRect(634, 8, 150, 26)),
    // Fans, pumps and A/C.
    PageField::Group(1348, "ELECTRIC FANS", QRect(10, 42, 560, 96)).Help("#FansPumpsACFans"),
    PageField::Check(Page::kFan1Id, kFan1, "Fan #1").At(QRect(24, 70, 100, 22)).Help("#FansPumpsACFansEnable"),
    Caption(1356, "On", QRect(124, 68, 40, 26)).Help("#FansPumpsACFansOn"),
    FanPoint(Page::kFan1OnId, kFan1On, 1, 300, QRect(170, 70, 150, 24), kFan1).Help("#FansPumpsACFansOn"),
    Caption(1357, "Off", QRect(330, 68, 40, 26)).Help("#FansPumpsACFansOff"),
    FanPoint(Page::kFan1OffId, kFan1Off, 0, 299, QRect(376, 70, 150, 24), kFan1).Help("#FansPumpsACFansOff"),
    PageField::Check(Page::kFan2Id, kFan2, "Fan #2").At(QRect(24, 104, 100, 22)).Help("#FansPumpsACFansEnable"),
    Caption(1359, "On", QRect(124, 102, 40, 26)).Help("#FansPumpsACFansOn"),
    FanPoint(Page::kFan2OnId, kFan2On, 1, 300, QRect(170, 104, 150, 24), kFan2).Help("#FansPumpsACFansOn"),
    Caption(1358, "Off", QRect(330, 102, 40, 26)).Help("#FansPumpsACFansOff"),
    FanPoint(Page::kFan2OffId, kFan2Off, 0, 299, QRect(376, 104, 150, 24), kFan2).Help("#FansPumpsACFansOff"),
    PageField::Group(1354, "FUEL PUMPS", QRect(10, 146, 560, 128)).Help("#FansPumpsACPumps"),
    PageField::Check(Page::kPumpId, kPump, "Secondary").At(QRect(24, 172, 140, 22)).Help("#FansPumpsACPumpsEnable"),
    Row(PageField::Number(Page::kPumpTpsId, kPumpTps, 0, 100, 0.1f, "%.1f %%"), 1363, "TPS", 180, kRight)
        .When(While(kPump))
        .Help("#FansPumpsACPumpsTPS"),
    Row(PageField::Number(Page::kPumpRpmId, kPumpRpm, 0, 15000, 1, "%.0f RPM"), 1364, "RPM", 208, kRight)
        .When(While(kPump))
        .Help("#FansPumpsACPumpsRPM"),
    Row(PageField::Number(Page::kPumpPressureId, kPumpPressure, 0, 0, 1, "%.0f kPa").Pressure(), 1365,
        "Manifold Pressure", 236, kRight)
        .When(While(kPump))
        .Help("#FansPumpsACPumpsBoost"),
    PageField::Group(1350, "AIR CONDITIONING", QRect(10, 282, 560, 150)).Help("#FansPumpsACACShutdown"),
    PageField::Check(Page::kAcId, kAc, "A/C Shutdown").At(QRect(24, 308, 140, 22)).Help("#FansPumpsACACShutdownEnable"),
    Row(PageField::Number(Page::kAcTpsId, kAcTps, 0, 100, 1, "%.0f %%"), 1360, "Max TPS", 316, kRight)
        .When(While(kAc))
        .Help("#FansPumpsACACShutdownTPS"),
    Row(PageField::Number(Page::kAcCoolantId, kAcCoolant, 0, 300, 0.1f, kTenthDegrees), 1361, "Max Coolant Temp", 344,
        kRight)
        .When(While(kAc))
        .Help("#FansPumpsACACShutdownCTS"),
    PageField::Check(Page::kIacKickId, kIacKick, "IAC Kick").At(QRect(24, 390, 140, 22)).Help("#FansPumpsACACKick"),
    PageField::Number(Page::kIacKickAmountId, kIacKickAmount, 0, 100, 1, "%.0f %%")
        .At(RowEdit(388, kRight))
        .When(While(kIacKick))
        .Help("#FansPumpsACACKick"),
    // Torque converter clutch.
    PageField::Group(1326, "LOCKUP SETTINGS", QRect(10, 42, 560, 250)).Help("#TCC"),
    PageField::Check(Page::kTccId, kTcc, "Enable Torque Converter Clutch Output")
        .At(QRect(24, 68, 320, 22))
        .Help("#TCCEnable"),
    Row(PageField::Number(Page::kTccMinTpsId, kTccMinTps, 0, 100, 0.1f, "%.1f %%"), 2195, "Min TPS For Lockup", 98)
        .When(While(kTcc))
        .Help("#TCCMinTPS"),
    Row(PageField::Number(Page::kTccMinRpmId, kTccMinRpm, 500, 15000, 1, "%.0f RPM"), 2194, "Min RPM For Lockup", 126)
        .When(While(kTcc))
        .Help("#TCCMinRPM"),
    Row(PageField::Number(Page::kTccMinCoolantId, kTccMinCoolant, -40, 260, 1, kDegrees), 2196,
        "Min Coolant Temp For Lockup", 154)
        .When(While(kTcc))
        .Help("#TCCMinTemp"),
    PageField::Check(Page::kWotTpsId, kWotTps, "WOT Unlock TPS")
        .At(QRect(24, 188, 170, 22))
        .When(While(kTcc))
        .Help("#TCCWOTUnlockTPS"),
    PageField::Number(Page::kWotTpsValueId, kWotTpsValue, 0, 100, 0.1f, "%.1f %%")
        .At(RowEdit(186))
        .When(While(kTcc).And(kWotTps))
        .Help("#TCCWOTUnlockTPS"),
    PageField::Check(Page::kWotMapId, kWotMap, "WOT Unlock MAP")
        .At(QRect(24, 218, 170, 22))
        .When(While(kTcc))
        .Help("#TCCWOTUnlockMAP"),
    PageField::Number(Page::kWotPressureId, kWotPressure, 0, 0, 1, "%.0f kPa")
        .Pressure()
        .At(RowEdit(216))
        .When(While(kTcc).And(kWotMap))
        .Help("#TCCWOTUnlockMAP"),
    PageField::Check(Page::kWotTimeId, kWotTime, "WOT Unlock Time")
        .At(QRect(24, 248, 170, 22))
        .When(While(kTcc))
        .Help("#TCCWOTUnlockTime"),
    PageField::Number(Page::kWotTimeValueId, kWotTimeValue, 0, 30, 0.1f, "%.1f sec")
        .At(RowEdit(246))
        .When(While(kTcc).And(kWotTime))
        .Help("#TCCWOTUnlockTime"),
    // Timing retards: each an enable, its X axis and its table.
    PageField::Group(1380, "TIMING RETARDS", QRect(10, 42, 1000, 206)).Help("#TimingRetard"),
    PageField::Check(Page::kRetard1Id, kRetardEnables[0], "Retard #1")
        .At(QRect(24, 68, 140, 22))
        .Help("#TimingRetardEnable"),
    PageField::Choice(Page::kAxisComboIds[0], kRetardAxes[0], kAxes)
        .ByIndex()
        .At(QRect(806, 68, 180, 24))
        .Labelled(4178, "X Axis", QRect(740, 66, 60, 26))
        .Help("#TimingRetardXAxis"),
    PageField::Place(Page::kGridPlaces[0], QRect(20, 96, 980, 52)),
    PageField::Check(Page::kRetard2Id, kRetardEnables[1], "Retard #2")
        .At(QRect(24, 156, 140, 22))
        .Help("#TimingRetardEnable"),
    PageField::Choice(Page::kAxisComboIds[1], kRetardAxes[1], kAxes)
        .ByIndex()
        .At(QRect(806, 156, 180, 24))
        .Labelled(4179, "X Axis", QRect(740, 154, 60, 26))
        .Help("#TimingRetardXAxis"),
    PageField::Place(Page::kGridPlaces[1], QRect(20, 184, 980, 52)),
    // The internal ECU datalogger.
    PageField::Group(2991, "INTERNAL ECU DATALOGGER", QRect(10, 42, 560, 100)).Help("#DatalogEnable"),
    PageField::Check(Page::kDatalogInputId, kDatalogInput, "Enable Input for Internal ECU Log")
        .At(QRect(24, 68, 320, 22))
        .Help("#DatalogEnable"),
    PageField::Choice(Page::kDiagnosticTypeId, kDiagnosticType, kDiagnosticTypes)
        .ByIndex()
        .At(QRect(kEditX, 100, 180, 24))
        .Labelled(4614, "Diagnostic Type", RowLabel(100))
        .Help("#DatalogDiagnostic"),
    // CAN buses.
    PageField::Group(4708, "CAN BUS", QRect(10, 42, 560, 100)).Help("#CANBus"),
    PageField::Choice(Page::kCanTypeIds[0], kCanTypes[0], kCanBusTypes)
        .At(QRect(kEditX, 70, 200, 24))
        .Labelled(4711, "CAN Bus 1 Type", RowLabel(70))
        .Help("#CANBus"),
    PageField::Choice(Page::kCanTypeIds[1], kCanTypes[1], kCanBusTypes)
        .At(QRect(kEditX, 104, 200, 24))
        .Labelled(4712, "CAN Bus 2 Type", RowLabel(104))
        .Help("#CANBus"),
};

// Each view's entries follow its first group (the view buttons and
// background belong to every view).
constexpr std::pair<int, int> kViewOfGroup[] = {{1348, Page::kFansView},
                                                {1326, Page::kTccView},
                                                {1380, Page::kRetardView},
                                                {2991, Page::kDatalogView},
                                                {4708, Page::kCanView}};
// Gives each entry of kForm its view at compile time, so the form needn't repeat it. The view
// carries over from one entry to the next, which makes the order of kForm significant: a control
// listed under the wrong leading group appears in the wrong view. Groups missing from kViewOfGroup
// change nothing, so 1354 and 1350 stay in the fans view that 1348 began.
constexpr auto kControls = [] {
  std::array<PageField, std::size(kForm)> f{};
  int view = 0;
  for (std::size_t k = 0; k < f.size(); ++k) {
    for (const auto& [group, groupView] : kViewOfGroup)
      if (kForm[k].id == group) view = groupView;
    // 0 means no leading group has been met yet: the background and the view buttons come first in
    // kForm and are left without a view, so they show in all five.
    f[k] = view ? kForm[k].InView(view) : kForm[k];
  }
  return f;
}();

// The retard tables.
constexpr HelpAnchor kAnchors[] = {{Page::kGridIds[0], "#TimingRetardTable", 0, Page::kGridIds[1]}};

// Each table's stack holds its 16 values.
constexpr UndoRange kUndo[] = {{0, kRetardTables[0], 64, 0}, {1, kRetardTables[1], 64, 0}};

}  // namespace cfgsystembasicio

using namespace cfgsystembasicio;

// The declarations come before BuildDeclaredControls, which makes the controls from them. Undo
// stack numbers equal the table index k, and OnCellEdited and OnRightClick rely on that to get
// from a control id to its grid.
CCfgSystemBasicIO::CCfgSystemBasicIO(QWidget* parent) : CConfigDlg(kDialogId, kPageId, IcfType::System, {}, parent) {
  m_strHelpTopic = "tuning/system/system_basic_io.htm";
  SetDefinitionsHelp("definitions/system/system_basic_io.htm", kAnchors);
  DeclareFields(kControls);
  DeclareUndoStack(0, {kGridIds[0]});
  DeclareUndoStack(1, {kGridIds[1]});
  DeclareUndoRanges(kUndo);
  m_nViewId = kFansView;
  BuildDeclaredControls();
  // The groups paint under the controls they hold.
  for (const PageField& f : kControls)
    if (f.kind == PageField::Kind::Group) Control(f.id)->lower();
  // Lowered after the groups, so the background ends up beneath them too; done earlier, each group
  // would have slipped under it.
  Control(kFrameId)->lower();
}

CCfgSystemBasicIO::~CCfgSystemBasicIO() = default;

// The order matters. The pressure fields are declared with a range of 0 to 0, so their real range
// is set after the declared setup. The grids are created before OnViewButton, which sets their
// visibility and, through LoadPage, fills them.
bool CCfgSystemBasicIO::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  SetupDeclaredFields();
  SetUpPressureEdits();
  CreateRetardGrids();
  OnViewButton(kFansView);
  return true;
}

// Sets range, step and format of the two pressure edits from the document's MAP sensor limits and
// the pressure unit preference. LoadPage calls it again, so a changed sensor or unit takes effect
// at the next load. Without a document both limits start from 0.
void CCfgSystemBasicIO::SetUpPressureEdits() {
  CConfigDoc* doc = GetDocument();
  float lo = doc ? doc->GetMapSensorMin() : 0.0f;
  float hi = doc ? doc->GetMapSensorMax() : 0.0f;
  const bool psi = Preferences().PressureIsPSI;
  // Converted before the checks below, so those also cover a conversion result that is not finite.
  if (psi) {
    lo = KpaToPsig(lo);
    hi = KpaToPsig(hi);
  }
  // A calibration that is no range gives an empty one at 0.
  if (!std::isfinite(lo)) lo = 0.0f;
  // The lower limit is repaired first because the upper one may copy it: two NaNs give 0 to 0,
  // while 20 and NaN give 20 to 20.
  if (!std::isfinite(hi)) hi = lo;
  // Limits in reverse order are exchanged, so 250 and 10 become 10 to 250 and the edits get a
  // minimum no greater than the maximum.
  if (lo > hi) std::swap(lo, hi);
  for (int id : {kPumpPressureId, kWotPressureId}) {
    auto* e = Control<CNumericEdit>(id);
    if (psi)
      e->SetParameters(lo, hi, 0.1, "%.1f PSIA", "%.1f");
    else
      e->SetParameters(lo, hi, 1.0, "%.0f kPa", "%.0f");
  }
}

// ---- views ----

void CCfgSystemBasicIO::OnViewButton(int viewId) {
  // Switches the page to a view and reloads it; an unknown id leaves the current view as it is.
  const int v = ViewIndex(viewId);
  if (v < 0) return;
  // Stored before the rules and the load run, so they work with the new view; TransferPage reads
  // it later to choose its block.
  m_nViewId = viewId;
  ApplyFieldRules();
  // The grids are not entries of kForm, which only reserves their places, so no view rule hides
  // them and it is done by hand.
  for (int k = 0; k < 2; ++k)
    if (Grid(k)) Grid(k)->setVisible(viewId == kRetardView);
  LoadPage();
  // Opening the retard view empties both tables' undo stacks, also when its button is pressed
  // while the view is already open. Edits made before that can no longer be undone.
  if (viewId == kRetardView) {
    ClearUndo(0);
    ClearUndo(1);
  }
  // The views differ in height, so the background is fitted to the lowest group of the one just
  // opened.
  FitFrameToControl(Control(kFrameId), Control(kLowestGroups[v]));
}

// ---- the page contract ----

int CCfgSystemBasicIO::LoadPage() {
  // Without a document the controls keep what they show, and the result is still 1.
  if (!GetDocument()) return 1;
  SetUpPressureEdits();
  // Every view's fields, so that a view shows its values as it opens. A CAN
  // type no entry carries leaves its list as it was.
  const int canShown[2] = {Control<QComboBox>(kCanTypeIds[0])->currentIndex(),
                           Control<QComboBox>(kCanTypeIds[1])->currentIndex()};
  // This is why the indexes were read first: loading a stored type of, say, 7, which matches none
  // of 0, 1 and 255, leaves the list without a selection, and the loop below puts the earlier one
  // back.
  LoadEveryDeclaredField();
  for (int k = 0; k < 2; ++k)
    if (auto* can = Control<QComboBox>(kCanTypeIds[k]); can->currentIndex() < 0) can->setCurrentIndex(canShown[k]);
  EnableRetardGrids();
  FillRetardGrids();
  for (int v : kViews) Control(v)->update();
  return 1;
}

// The field rules cover only declared controls, so the grids follow their enable words here. It
// must run again whenever an enable may have changed, as LoadPage and OnIoCheck do.
void CCfgSystemBasicIO::EnableRetardGrids() {
  for (int k = 0; k < 2; ++k)
    if (Grid(k)) Grid(k)->setEnabled(ConstImage().I32(kRetardEnables[k]) != 0);
}

// Passes the direction on in `retrieve` and queues only the current view's block, so the other
// views' settings are not part of the transfer.
int CCfgSystemBasicIO::TransferPage(int retrieve) {
  const int v = ViewIndex(m_nViewId);
  const ImageRange block = v < 0 ? ImageRange{0, 0} : kViewBlocks[v];
  QueueIcfRange(IcfType::System, retrieve, block.offset, block.length);
  return 1;
}

// ---- edits ----

void CCfgSystemBasicIO::OnNumericChanged(int controlId, double value) {
  // A value that is not stored ends the edit here: the partner temperature isn't moved and nothing
  // is committed.
  if (!StoreDeclaredField(controlId, value)) return;
  orv::cfg::ImageRef sys = Image();
  const float v = static_cast<float>(value);
  // Moves the other temperature of a pair in the image and in its edit together, so the number
  // shown stays the one stored.
  auto follow = [&](std::size_t at, float to, int editId) {
    sys.SetF32(at, to);
    Control<CNumericEdit>(editId)->SetValue(to, false);
  };
  // Each fan switches off below the temperature it switches on at.
  switch (controlId) {
    // Equality counts as a conflict too. With Off at 175, typing 170 for On moves Off to 169;
    // typing 175 moves it to 174. On is at least 1, so Off can't fall below its minimum of 0.
    case kFan1OnId:
      if (sys.F32(kFan1Off) >= v) follow(kFan1Off, v - 1, kFan1OffId);
      break;
    // The mirror case: with On at 180, typing 190 for Off raises On to 191. Off ends at 299, so On
    // stays within its maximum of 300.
    case kFan1OffId:
      if (v >= sys.F32(kFan1On)) follow(kFan1On, v + 1, kFan1OnId);
      break;
    case kFan2OnId:
      if (sys.F32(kFan2Off) >= v) follow(kFan2Off, v - 1, kFan2OffId);
      break;
    case kFan2OffId:
      if (v >= sys.F32(kFan2On)) follow(kFan2On, v + 1, kFan2OnId);
      break;
    default: break;
  }
  // Comes after the partner has moved, so one commit covers both temperatures and the pair is
  // never committed in conflict.
  Commit();
}

// Sends an edit to the handler its side effects need: numbers may move a partner, I/O enables
// involve a System I/O item, and an axis choice changes what the grids show. Whatever needs none
// of these goes to the base class.
void CCfgSystemBasicIO::OnFieldEdited(const PageField& field, double value) {
  if (field.kind == PageField::Kind::Number) {
    OnNumericChanged(field.id, value);
  } else if (const std::size_t* item = IoItemOf(field.id)) {
    OnIoCheck(field, *item);
  } else if (field.id == kAxisComboIds[0] || field.id == kAxisComboIds[1]) {
    if (!StoreDeclaredField(field.id, value)) return;
    // The choice changes the grids' axis row, not the table values, so the cells are written again
    // from the image.
    FillRetardGrids();
    Commit();
  } else {
    // The WOT unlocks, the diagnostic type and the CAN bus types.
    CConfigDlg::OnFieldEdited(field, value);
  }
}

// Handles an enable box that is tied to a System I/O item. ApplyIoEnableCheck works on a local
// copy of the enable word; if it returns false, the word in the image stays as it was.
void CCfgSystemBasicIO::OnIoCheck(const PageField& field, std::size_t item) {
  if (!GetDocument()) return;
  orv::cfg::ImageRef sys = Image();
  std::int32_t enable = sys.I32(field.offset);
  if (!ApplyIoEnableCheck(*Control<CGDIPCheckbox>(field.id), &enable, IoItemAt(sys, item))) return;
  // Written before the rules and the grids are refreshed: EnableRetardGrids reads the word from
  // the image and would otherwise act on the old state.
  sys.SetI32(field.offset, enable);
  ApplyFieldRules();
  EnableRetardGrids();
  Commit();
}

// ---- retard tables ----

void CCfgSystemBasicIO::CreateRetardGrids() {
  // Any earlier grid is dropped first, so a repeated call replaces the grids instead of adding
  // more. Each has 2 rows of 16: row 0 holds the retard values and row 1 the axis.
  for (int k = 0; k < 2; ++k) {
    auto& g = m_grids[static_cast<std::size_t>(k)];
    DropGrids(g);
    g = new CGridCtrlFixedAxis(this);
    g->CreateTable(this, PlaceholderRect(kGridPlaces[k]), 2, 16, kGridIds[k]);
    g->m_fClearValue = 0.0f;
  }
}

// Writes both grids from the image, whichever view is open; a grid not yet created is skipped.
int CCfgSystemBasicIO::FillRetardGrids() {
  const orv::cfg::ImageView sys = ConstImage();
  for (int k = 0; k < 2; ++k) {
    CGridCtrlFixedAxis* g = Grid(k);
    if (!g) continue;
    const bool rpm = sys.I32(kRetardAxes[k]) == 0;
    for (int i = 0; i < 16; ++i) {
      // The values are 4-byte floats in a row, so column 3 is read 12 bytes into the table, and 16
      // columns make the 64 bytes kUndo covers.
      const std::size_t at = 4 * static_cast<std::size_t>(i);
      g->FormatCellText(0, i, "%.1f", static_cast<double>(sys.F32(kRetardTables[k] + at)));
      // On RPM both tables show the same scale, read from the image. On time each shows its own
      // constants, which are not stored: column 3 reads 1.00 in the first table and 1.60 in the
      // second.
      if (rpm) g->FormatCellText(1, i, "%.0f", static_cast<double>(sys.F32(kRpmScale + at)));
      else g->FormatCellText(1, i, "%.2f", static_cast<double>(kRetardTimes[k][i]));
    }
    g->InvalidateGrid();
  }
  return 1;
}

// A cell edit only writes the image; the commit waits for GVN_TABLECHANGED. Events from other
// controls are ignored.
long CCfgSystemBasicIO::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kGridIds[0] && info.controlId != kGridIds[1]) return 0;
  switch (info.code) {
    case GVN_CELLEDITED: OnCellEdited(info.controlId, info.row, info.column); break;
    case GVN_TABLECHANGED: Commit(); break;
    case NM_RCLICK: OnRightClick(info.controlId); break;
    default: break;
  }
  return 0;
}

// Stores one typed retard value. Edits outside row 0 or columns 0 to 15 are dropped before
// anything is saved or written.
void CCfgSystemBasicIO::OnCellEdited(int controlId, int row, int column) {
  // Each table is its own undo stack: the stack is the table's index.
  const int k = UndoStackOf(controlId);
  CGridCtrlFixedAxis* g = Grid(k);
  orv::cfg::ImageRef sys = Image();
  // The axis row is read-only: only the values change.
  if (!g || row != 0 || column < 0 || column > 15 || !GetDocument()) return;
  // Must come before the write below, so that the saved state still holds the old value for undo
  // to return to.
  if (IsCaptureOf(controlId)) SaveUndoState(controlId);
  const float v = system_io::TypedCellValue(*g, row, column, 0.0f, kRetardMax, "%.1f");
  // Column 5 goes to byte 20 of table k, the same layout FillRetardGrids reads.
  sys.SetF32(kRetardTables[k] + 4 * static_cast<std::size_t>(column), v);
}

// Shows the axis popup at the cursor. Only the choice to edit the axis scale does anything more:
// it leaves for the RPM scale view of the sensor scaling page, since the scale can't be edited in
// these grids.
void CCfgSystemBasicIO::OnRightClick(int controlId) {
  CGridCtrlFixedAxis* g = Grid(UndoStackOf(controlId));
  if (g && ShowFixedAxisPopup(*g, QCursor::pos(), QString::fromLatin1(kRpmSourceText)) == ID_EDIT_AXIS_SCALE)
    GoToPage(kSystemIcfCommand, kSensorScalingPage, kRpmScaleView);
}

// Undo changes the image, not the cells, so the grids are read again. The stack number isn't
// needed because both tables are refilled.
void CCfgSystemBasicIO::OnUndone(int) { FillRetardGrids(); }
