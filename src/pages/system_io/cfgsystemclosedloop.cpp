/*
 * Edits the closed-loop and learning settings of the System image, with a table of compensation
 * limits that belongs to whichever of the two views is selected. The settings are declared as
 * data, from which the base class builds the controls and applies their rules; the limit table and
 * its RPM and load bands are grids made by hand. Switching views re-applies the rules, reloads the
 * page and empties the undo stack that both tables share. The band edges are derived from the last
 * axis points of the Fuel image, and the same two maxima scale the log trace and the marks. A cell
 * edit goes into the image at once, while its commit waits for the grid's table-changed event.
 */
#include "pages/system_io/cfgsystemclosedloop.h"

#include <QComboBox>
#include <QCursor>
#include <cmath>
#include <string>

#include "shared/settings/prefs.h"
#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "controls/grid/gridctrlcl.h"
#include "controls/grid/gridtableparts.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/basetablegrids.h"
#include "pages/fuel_spark_idle_sensors/fixedaxismap.h"
#include "pages/base/place.h"
#include "pages/system_io/system_page_helpers.h"
#include "pages/system_io/typedcell.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

using namespace system_icf;

namespace cfgsystemclosedloop {

using Page = CCfgSystemClosedLoop;
constexpr int kClosedLoop = Page::kClosedLoopView;
constexpr int kLearn = Page::kLearnView;

// Geometry: the settings on the left, the limit table with its bands on
// the right (two table rows per load band).
constexpr int kRowH = 24;
constexpr int kBinW = 65;
// The 22 pixels ahead of the eight bins are the grid's column 0, which holds no limit; that is why
// limit columns count from 1 and the RPM bands start 22 pixels further right. The whole comes to
// 544 by 386 pixels.
constexpr QRect kTable(470, 52, 22 + 8 * kBinW + 2, 16 * kRowH + 2);
constexpr QRect kLoadBands(386, 52, 80, 16 * kRowH + 2);
constexpr QRect kRpmBands(470 + 22, 52 + 16 * kRowH + 4, 8 * kBinW + 2, 28);
constexpr int kEditX = 170, kEditW = 170;

// A check box of the settings, and an edit under it or beside its label.
constexpr PageField CheckAt(int id, std::size_t word, const char* caption, int y) {
  return PageField::Check(id, word, caption).At(QRect(22, y, 320, 20));
}
constexpr QRect EditAt(int y) { return QRect(kEditX, y, kEditW, 22); }
// A label ends at 14 + 150 = 164, six pixels short of the edit column at 170.
constexpr QRect LabelAt(int y) { return QRect(14, y, kEditX - 20, 24); }

// The closed-loop settings are usable while closed loop is enabled; an
// entry value while its own check box is set too. A learn value is usable
// while its learning is on.
constexpr FieldRule kEnabled = FieldRule::EnabledWhile(kClosedLoopEnable);
// Both conditions must hold: with closed loop off, an entry value stays unusable even if its own
// box is still ticked.
constexpr FieldRule EnteredWhile(std::size_t check) { return kEnabled.And(check); }
// Depends on its own check alone, so the learn values can be edited while closed loop is disabled.
constexpr FieldRule LearnedWhile(std::size_t check) {
  return FieldRule::EnabledWhile(check, FieldRule::Test::Equals, 1);
}

// The second number is what gets stored, one less than the caption: "3" stores 2. The Custom value
// is also what shows the Custom button and triggers the caution in OnAdvanced.
constexpr ChoiceItem kAdvancedItems[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", 4}, {"Custom", Page::kCustom}};

// Whole steps; a value typed out of its range is held to it.
constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 1018, 520)),
    PageField::ViewButton(kClosedLoop, "Closed Loop Parameters", QRect(10, 10, 166, 30)).Help("#CL"),
    PageField::ViewButton(kLearn, "Learn Parameters", QRect(182, 10, 166, 30)).Help("#Learn"),
    PageField::Group(Page::kGeneralId, "GENERAL", QRect(10, 48, 340, 360)),
    PageField::Group(Page::kGridBoxId, "CLOSED LOOP COMPENSATION LIMITS %",
                     QRect(358, 10, 660, kRpmBands.bottom() + 36 - 10)),
    // "Closed Loop Parameters".
    CheckAt(Page::kEnableId, kClosedLoopEnable, "Enable Closed Loop", 74).InView(kClosedLoop).Help("#CLEnable"),
    CheckAt(Page::kRpmEnterId, kRpmEnter, "Enable RPM to Enter Closed Loop", 104)
        .InView(kClosedLoop)
        .When(kEnabled)
        .Help("#CLRPMClosed"),
    PageField::Number(Page::kRpmEnterValueId, kRpmEnterValue, 0, 15000, 1, "%.0f RPM")
        .At(EditAt(128))
        .InView(kClosedLoop)
        .When(EnteredWhile(kRpmEnter))
        .Help("#CLRPMClosed"),
    CheckAt(Page::kTpsEnterId, kTpsEnter, "Enable TPS to Enter Closed Loop", 160)
        .InView(kClosedLoop)
        .When(kEnabled)
        .Help("#CLTPSClosed"),
    PageField::Number(Page::kTpsEnterValueId, kTpsEnterValue, 0, 100, 1, "%.0f %%")
        .At(EditAt(184))
        .InView(kClosedLoop)
        .When(EnteredWhile(kTpsEnter))
        .Help("#CLTPSClosed"),
    CheckAt(Page::kTpsOpenId, kTpsOpen, "Enable TPS to Enter Open Loop", 216)
        .InView(kClosedLoop)
        .When(kEnabled)
        .Help("#CLTPSOpen"),
    PageField::Number(Page::kTpsOpenValueId, kTpsOpenValue, 0, 100, 1, "%.0f %%")
        .At(EditAt(240))
        .InView(kClosedLoop)
        .When(EnteredWhile(kTpsOpen))
        .Help("#CLTPSOpen"),
    CheckAt(Page::kCoolantId, kMinCoolant, "Enable Minimum Coolant Temp for Closed Loop", 272)
        .InView(kClosedLoop)
        .When(kEnabled)
        .Help("#CLMinCTS"),
    PageField::Number(Page::kCoolantValueId, kMinCoolantValue, -40, 260, 1, "%.0f \xB0" "F")
        .At(EditAt(296))
        .InView(kClosedLoop)
        .When(EnteredWhile(kMinCoolant))
        .Help("#CLMinCTS"),
    PageField::Choice(Page::kAdvancedId, kClosedLoopAdvanced, kAdvancedItems)
        .At(QRect(kEditX, 336, 74, 24))
        .Labelled(Page::kAdvancedLabelId, "Advanced Control", LabelAt(336))
        .InView(kClosedLoop)
        .When(kEnabled)
        .Help("#CLAdvControl"),
    PageField::Button(Page::kCustomId, "Custom", QRect(kEditX + 80, 332, 90, 30))
        .InView(kClosedLoop)
        .When(kEnabled)
        .When(FieldRule::ShownWhile(kClosedLoopAdvanced, FieldRule::Test::Equals, Page::kCustom))
        .Help("#CLCustomControl"),
    // "Learn Parameters".
    CheckAt(Page::kBaseLearnId, kBaseLearn, "Base Fuel Learn Enabled", 74).InView(kLearn).Help("#LearnEnable"),
    PageField::Number(Page::kBaseGainId, kBaseGain, 0, 100, 1, "%.0f %%")
        .At(EditAt(101))
        .Labelled(Page::kBaseGainLabelId, "Base Fuel Learn Gain", LabelAt(100))
        .InView(kLearn)
        .When(LearnedWhile(kBaseLearn))
        .Help("#LearnGain"),
    CheckAt(Page::kCoolantLearnId, kCoolantLearn, "Coolant Temp Learn Enabled", 138).InView(kLearn),
    PageField::Number(Page::kCoolantGainId, kCoolantGain, 0, 100, 1, "%.0f %%")
        .At(EditAt(165))
        .Labelled(Page::kCoolantGainLabelId, "Coolant Temp Learn Gain", LabelAt(164))
        .InView(kLearn)
        .When(LearnedWhile(kCoolantLearn)),
    CheckAt(Page::kRpmLearnId, kRpmLearn, "Enable RPM to Enter Learn", 202).InView(kLearn).Help("#LearnRPM"),
    PageField::Number(Page::kRpmLearnValueId, kRpmLearnValue, 0, 15000, 1, "%.0f RPM")
        .At(EditAt(226))
        .InView(kLearn)
        .When(LearnedWhile(kRpmLearn))
        .Help("#LearnRPM"),
    CheckAt(Page::kTpsLearnId, kTpsLearn, "Enable TPS to Enter Learn", 262).InView(kLearn).Help("#LearnTPS"),
    PageField::Number(Page::kTpsLearnValueId, kTpsLearnValue, 0, 100, 1, "%.0f %%")
        .At(EditAt(286))
        .InView(kLearn)
        .When(LearnedWhile(kTpsLearn))
        .Help("#LearnTPS"),
    // The table, its bands and their titles.
    PageField::PlainLabel(Page::kYLabelId, nullptr, QRect(362, kTable.top(), 22, kTable.height()), 90),
    PageField::PlainLabel(Page::kXLabelId, "Engine RPM",
                          QRect(kRpmBands.left(), kRpmBands.bottom() + 4, kRpmBands.width(), 22)),
    PageField::Place(Page::kPlaceTable, kTable),
    PageField::Place(Page::kPlaceLoad, kLoadBands),
    PageField::Place(Page::kPlaceRpm, kRpmBands),
};

// The table and what names it take the anchors of the view's tables.
constexpr HelpAnchor kAnchors[] = {
    {Page::kTableGridId, "#CLCompTable", kClosedLoop}, {Page::kTableGridId, "#LearnCompTable"},
    {Page::kRpmGridId, "#CLCompXAxis", kClosedLoop},   {Page::kRpmGridId, "#LearnCompXAxis"},
    {Page::kXLabelId, "#CLCompXAxis", kClosedLoop},    {Page::kXLabelId, "#LearnCompXAxis"},
    {Page::kLoadGridId, "#CLCompYAxis", kClosedLoop},  {Page::kLoadGridId, "#LearnCompYAxis"},
    {Page::kYLabelId, "#CLCompYAxis", kClosedLoop},    {Page::kYLabelId, "#LearnCompYAxis"},
    {Page::kGeneralId, "#CL", kClosedLoop},            {Page::kGeneralId, "#Learn"},
    {Page::kGridBoxId, "#CLComp", kClosedLoop},        {Page::kGridBoxId, "#LearnComp"},
};

// Both limit tables of the view, row j at 248 + 124 j (the negative table
// as rows 8 to 15).
constexpr UndoRange kUndo[] = {
    UndoRange::Table(0, kClosedLoopLimits, 32, 8, 16, kClosedLoop),
    UndoRange::Table(0, kLearnedLimits, 32, 8, 16, kLearn),
};

}  // namespace cfgsystemclosedloop

CCfgSystemClosedLoop::CCfgSystemClosedLoop(QWidget* parent)
    : CConfigDlg(kDialogId, kPageId, IcfType::System, {}, parent) {
  m_strHelpTopic = "tuning/system/system_closed_loop.htm";
  SetDefinitionsHelp("definitions/system/system_closed_loop.htm", cfgsystemclosedloop::kAnchors);
  DeclareFields(cfgsystemclosedloop::kControls);
  DeclareUndoRanges(cfgsystemclosedloop::kUndo);
  // Set before the controls are built, so that the view is already a valid one when they are made.
  m_nViewId = kClosedLoopView;
  BuildDeclaredControls();
}

CCfgSystemClosedLoop::~CCfgSystemClosedLoop() = default;

// The order matters. The grids must exist before SelectView, because the fill it triggers returns
// without doing anything while a grid is missing. The loading flag set here is cleared by LoadPage
// at the end of SelectView; without a document LoadPage returns early and the flag stays set, so
// live frames place no mark.
bool CCfgSystemClosedLoop::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  m_bLoading = true;
  SetupDeclaredFields();
  CreateClosedLoopGrids();
  SelectView(kClosedLoopView);
  return true;
}

// ---- grids ----

void CCfgSystemClosedLoop::CreateClosedLoopGrids() {
  // Drops grids from an earlier call first, so that a repeated call does not leave two sets on the
  // page.
  DropGrids(m_table, m_rpm, m_load);
  m_table = new CGridCtrlCL(this);
  m_table->Create16x9(this, PlaceholderRect(kPlaceTable), kTableGridId);
  // The clear value is the lower end of the range that OnCellEdited accepts.
  m_table->m_fClearValue = -kLimit;
  const QFont font = TableGridFont(14);
  // The RPM bands ("7000-8000") in a smaller type, so that they fit a bin.
  const QFont rpmFont = TableGridFont(12);
  // Makes one band strip, either a single row (RPM) or a single column (load). That one row or
  // column is made fixed, so the whole strip consists of header cells. The fonts are set on the
  // default cells, the fixed kind and the plain kind alike.
  auto band = [&](int id, const QRect& rect, int rows, int columns) {
    auto* g = new CGridCtrlORVX(this);
    g->CreateGrid(rect, this, id);
    g->SetRowTotal(rows);
    g->SetColumnTotal(columns);
    if (rows == 1) g->SetFixedRowTotal(1);
    else g->SetFixedColumnTotal(1);
    const QFont& f = rows == 1 ? rpmFont : font;
    g->GetDefaultCell(rows == 1, rows != 1)->SetFont(&f);
    g->GetDefaultCell(false, false)->SetFont(&f);
    // DT_CENTER is added to the format each cell already has, so its other format bits survive.
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) g->SetCellFormat(r, c, g->GetCellFormat(r, c) | DT_CENTER);
    g->SetRowResize(false);
    g->SetColumnResize(false);
    g->EnableTitleTips(false);
    g->StretchToFit(true);
    return g;
  };
  m_rpm = band(kRpmGridId, PlaceholderRect(kPlaceRpm), 1, 8);
  m_load = band(kLoadGridId, PlaceholderRect(kPlaceLoad), 8, 1);
  for (QWidget* w : {static_cast<QWidget*>(m_table.data()), static_cast<QWidget*>(m_rpm.data()),
                     static_cast<QWidget*>(m_load.data())})
    w->show();
}

// Upper end of the RPM bands: the last RPM point of the Fuel image's table, at index size - 1.
// Without a document it is 0.
float CCfgSystemClosedLoop::BandRpmMax() const {
  const CConfigDoc* doc = GetDocument();
  if (!doc) return 0.0f;
  const orv::cfg::ImageView fuel = doc->Image(IcfType::Fuel);
  return fuel.F32(basetable::RpmPoint(basetable::TableSize(fuel) - 1));
}

// Upper end of the load bands, found like BandRpmMax. It is in the unit of the image;
// FillClosedLoopTables converts for display only, and the trace and marks use the unconverted
// value.
float CCfgSystemClosedLoop::BandLoadMax() const {
  const CConfigDoc* doc = GetDocument();
  if (!doc) return 0.0f;
  const orv::cfg::ImageView fuel = doc->Image(IcfType::Fuel);
  return fuel.F32(basetable::LoadPoint(basetable::TableSize(fuel) - 1));
}

// Maps a grid cell to the byte offset of its float, or -1 for a cell outside rows 0 to 15 and
// columns 1 to 8. Callers must check for -1 before casting to an unsigned offset.
std::ptrdiff_t CCfgSystemClosedLoop::CellOffset(int row, int column) const {
  if (row < 0 || row > 15 || column < 1 || column > 8) return -1;
  // Two grid rows share a load band, and the highest band is on top: rows 0 and 1 give band 7,
  // rows 14 and 15 give band 0. The even row shows the first table and the odd row the negative
  // one. Row 3, column 5 is band 6, so it lies 32 * 6 + 4 * 4 = 208 bytes into the negative table.
  const std::size_t band = static_cast<std::size_t>(7 - row / 2);
  return static_cast<std::ptrdiff_t>(LimitTables() + (row % 2 == 1 ? kNegativeTable : 0) + 32 * band +
                                     4 * static_cast<std::size_t>(column - 1));
}

// Rewrites the band texts and all 128 limits from the images, then puts back the log trace and
// cursor. It does nothing until the document and all three grids exist.
void CCfgSystemClosedLoop::FillClosedLoopTables() {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_table || !m_rpm || !m_load) return;
  const double xMax = BandRpmMax();
  const double yMax = BandLoadMax();
  const std::string f = basetable::LoadAxisFormat(doc);
  const std::string loadFormat = f + "-" + f;
  const bool psi = IsPsiDisplay();
  for (int e = 0; e < 8; ++e) {
    // Divides the axis into eight equal bands: with a maximum of 8000, e = 7 gives "7000-8000".
    m_rpm->FormatCellText(0, e, "%.0f-%.0f", xMax * e / 8, xMax * (e + 1) / 8);
    double low = yMax * e / 8, high = yMax * (e + 1) / 8;
    // Each edge is converted after the division, not the maximum before it: gauge pressure has an
    // offset from kPa, so an eighth of the converted maximum would not be the converted eighth.
    if (psi) {
      low = KpaToPsig(static_cast<float>(low));
      high = KpaToPsig(static_cast<float>(high));
    }
    // Load rises upwards, so band e goes into row 7 - e, in line with the band order in
    // CellOffset.
    m_load->FormatCellText(7 - e, 0, loadFormat.c_str(), low, high);
  }
  const orv::cfg::ImageRef sys = Image();
  for (int r = 0; r < 16; ++r)
    for (int c = 1; c <= 8; ++c) {
      // These loops stay within the rows and columns CellOffset accepts, so -1 does not reach the
      // cast below.
      const std::ptrdiff_t at = CellOffset(r, c);
      m_table->FormatCellText(r, c, "%.0f", static_cast<double>(sys.F32(static_cast<std::size_t>(at))));
    }
  // With no log path to draw, a trace left from before is taken away.
  if (!DrawLogTrace()) m_table->HideTraceLine();
  if (!SetLogCursorMark()) m_table->InvalidateGrid();
  m_rpm->InvalidateGrid();
  m_load->InvalidateGrid();
}

// ---- marks ----

bool CCfgSystemClosedLoop::DrawLogTrace() {
  // The path comes as RPM and load pairs, scaled by the maxima the bands are made from, so a point
  // falls in the bin whose bands contain it. False means nothing was drawn, and callers then hide
  // the old line.
  std::vector<float> xs, ys;
  if (!m_table || !basetable::ReadLogPath(*this, LoadChannel(), xs, ys)) return false;
  m_table->DrawTraceLine(xs.data(), ys.data(), static_cast<int>(xs.size()), BandRpmMax(), BandLoadMax());
  return true;
}

// Places the table's single trace point at the log cursor. SetLiveMark moves the same point, so
// the later call decides where it stands. False means the point was left as it was.
bool CCfgSystemClosedLoop::SetLogCursorMark() {
  if (!m_table) return false;
  const auto point = basetable::LogCursorPoint(LoadChannel(), IsEcuOnline());
  if (!point) return false;
  m_table->SetTracePoint(point->first, point->second, BandRpmMax(), BandLoadMax());
  return true;
}

void CCfgSystemClosedLoop::SetLiveMark() {
  if (!GetDocument() || !m_table) return;
  // A value that is no number (or beyond a float) is given as no number: the grid shows no mark for it.
  m_table->SetTracePoint(LiveValue(2).value_or(NAN), LiveValue(LoadChannel()).value_or(NAN), BandRpmMax(),
                         BandLoadMax());
}

// ---- views ----

void CCfgSystemClosedLoop::SelectView(int viewId) {
  // An id other than the learn view selects the closed-loop view, so the page does not end up in
  // an unknown one. It is set first because the title below depends on it.
  m_nViewId = viewId == kLearnView ? kLearnView : kClosedLoopView;
  auto* box = Control<CGDIPFrame>(kGridBoxId);
  ApplyFieldRules();
  box->hide();
  box->SetText(m_nViewId == kClosedLoopView ? QStringLiteral("CLOSED LOOP COMPENSATION LIMITS %")
                                            : QStringLiteral("LEARNED COMPENSATION LIMITS %"));
  box->show();
  LoadPage();
  // Both views' limit tables use undo stack 0, so steps saved for the table just left must not be
  // applied in the new view.
  ClearUndo(0);
}

// ---- the page contract ----

int CCfgSystemClosedLoop::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  // Keeps OnLiveFrameHint from placing a mark while the fields and table are being filled.
  m_bLoading = true;
  Control<CGDIPLabel>(kYLabelId)->SetText(orv::FromAnsi(doc->GetLoadAxisName()));
  // Both views stay filled: the hidden one is shown as it stands.
  LoadEveryDeclaredField();
  FillClosedLoopTables();
  for (int id : {kClosedLoopView, kLearnView}) Control(id)->update();
  m_bLoading = false;
  return 1;
}

bool CCfgSystemClosedLoop::OnOverlayHint() {
  if (m_table && !DrawLogTrace()) m_table->HideTraceLine();
  return true;
}

bool CCfgSystemClosedLoop::OnLogCursorHint() {
  SetLogCursorMark();
  return true;
}

// Removes the mark when the ECU goes offline, and repaints only if one was showing.
bool CCfgSystemClosedLoop::OnOfflineHint() {
  if (m_table && m_table->IsTracePointShown()) {
    m_table->HideTracePoint();
    m_table->InvalidateGrid();
  }
  return true;
}

bool CCfgSystemClosedLoop::OnLiveFrameHint() {
  if (!m_bLoading) SetLiveMark();
  return true;
}

// Queues only the block of the view on screen; the settings of the other view are not part of the
// transfer.
int CCfgSystemClosedLoop::TransferPage(int retrieve) {
  if (m_nViewId == kClosedLoopView)
    QueueIcfRange(IcfType::System, retrieve, kClosedLoopBlock.offset, kClosedLoopBlock.length);
  else if (m_nViewId == kLearnView)
    QueueIcfRange(IcfType::System, retrieve, kLearnBlock.offset, kLearnBlock.length);
  else QueueIcfRange(IcfType::System, retrieve, 0, 0);
  return 1;
}

// ---- handlers ----

void CCfgSystemClosedLoop::OnFieldEdited(const PageField& field, double value) {
  if (field.kind == PageField::Kind::Number) {
    // A value typed out of its range is held to it; the edit ends either way.
    StoreDeclaredField(field.id, value, true);
    // Commits whatever the store returns, so an entry that was held to its range is finished in
    // the same way.
    Commit();
  } else if (field.id == kAdvancedId) {
    OnAdvanced(static_cast<int>(value));
  } else {
    CConfigDlg::OnFieldEdited(field, value);
  }
}

// The setting is stored before the rules are applied because the Custom button's visibility is
// tested against the stored value. The caution has only an OK button: it informs, and the choice
// is already stored when it appears.
void CCfgSystemClosedLoop::OnAdvanced(int setting) {
  StoreDeclaredField(kAdvancedId, setting);
  if (setting == kCustom) orv::MessageBox(kCautionText, kCautionCaption, orv::MB_OK);
  ApplyFieldRules();
  Commit();
}

void CCfgSystemClosedLoop::OnControlCommand(int id) {
  if (id == kCustomId) GoToPage(kSystemIcfCommand, kAdvancedPageId, 0);
}

long CCfgSystemClosedLoop::OnGridEvent(const GridNotifyInfo& info) {
  // Right clicks are handled before the table filter below, since the axis pop-up belongs to the
  // two band grids. OnRightClick ignores the limit table.
  if (info.code == NM_RCLICK) {
    OnRightClick(info.controlId);
    return 0;
  }
  if (info.controlId != kTableGridId) return 0;
  // A cell edit only writes its value; the commit comes with the table change, so an action that
  // edits several cells need not commit for each one.
  if (info.code == GVN_CELLEDITED) OnCellEdited(info.row, info.column);
  else if (info.code == GVN_TABLECHANGED) Commit();
  return 0;
}

void CCfgSystemClosedLoop::OnCellEdited(int row, int column) {
  const std::ptrdiff_t at = CellOffset(row, column);
  orv::cfg::ImageRef sys = Image();
  // Rejects cells without a limit, such as column 0, and an image too short to hold the four bytes
  // of the float.
  if (!m_table || at < 0 || !sys.Fits(static_cast<std::size_t>(at), 4)) return;
  // The undo state must be saved before the write below, or it would hold the new value instead of
  // the old one.
  if (IsUndoCapture(0)) SaveUndoState(kTableGridId);
  // Uses the whole-number format of FillClosedLoopTables, so a typed limit reads the same after a
  // reload.
  sys.SetF32(static_cast<std::size_t>(at), system_io::TypedCellValue(*m_table, row, column, -kLimit, kLimit, "%.0f"));
}

void CCfgSystemClosedLoop::OnRightClick(int controlId) {
  CGridCtrlORVX* grid = controlId == kRpmGridId ? m_rpm.data() : controlId == kLoadGridId ? m_load.data() : nullptr;
  if (!grid) return;
  const char* text = controlId == kRpmGridId ? fixedaxismap::kViewXSource : fixedaxismap::kViewYSource;
  // The bands cannot be edited here, as their ends come from the Fuel image; choosing the axis
  // entry opens the base fuel page instead. Closing the pop-up with another result does nothing.
  if (ShowFixedAxisPopup(*grid, QCursor::pos(), QString::fromLatin1(text)) == ID_EDIT_AXIS_SCALE)
    GoToPage(kFuelIcfCommand, kBaseFuelPageId, 0);
}
