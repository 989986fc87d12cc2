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
#include "app/workspace/place.h"
#include "pages/system_io/system_page_helpers.h"
#include "pages/system_io/typedcell.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

using page::Place;
using P = CCfgSystemClosedLoop;
using namespace system_icf;

namespace {

// Definitions-help anchors of the two views.
constexpr HelpAnchor kClosedLoopAnchors[] = {
    {900, "#CLCompTable"},   {901, "#CLCompXAxis"},    {1003, "#CLCompXAxis"},   {902, "#CLCompYAxis"},
    {1005, "#CLCompYAxis"},  {1105, "#CL"},            {1753, "#CL"},            {2121, "#Learn"},
    {2122, "#CLEnable"},     {2123, "#CLComp"},        {2124, "#CLRPMClosed"},   {2129, "#CLRPMClosed"},
    {2125, "#CLTPSClosed"},  {2130, "#CLTPSClosed"},   {2126, "#CLTPSOpen"},     {2131, "#CLTPSOpen"},
    {2127, "#CLMinCTS"},     {2132, "#CLMinCTS"},      {2134, "#LearnEnable"},   {2135, "#LearnGain"},
    {2136, "#LearnGain"},    {2140, "#LearnRPM"},      {2142, "#LearnRPM"},      {2141, "#LearnTPS"},
    {2143, "#LearnTPS"},     {3429, "#CLAdvControl"},  {3430, "#CLAdvControl"},  {3431, "#CLCustomControl"},
};
constexpr HelpAnchor kLearnAnchors[] = {
    {900, "#LearnCompTable"}, {901, "#LearnCompXAxis"}, {1003, "#LearnCompXAxis"}, {902, "#LearnCompYAxis"},
    {1005, "#LearnCompYAxis"}, {1105, "#CL"},            {1753, "#Learn"},          {2121, "#Learn"},
    {2122, "#CLEnable"},       {2123, "#LearnComp"},     {2124, "#CLRPMClosed"},    {2129, "#CLRPMClosed"},
    {2125, "#CLTPSClosed"},    {2130, "#CLTPSClosed"},   {2126, "#CLTPSOpen"},      {2131, "#CLTPSOpen"},
    {2127, "#CLMinCTS"},       {2132, "#CLMinCTS"},      {2134, "#LearnEnable"},    {2135, "#LearnGain"},
    {2136, "#LearnGain"},      {2140, "#LearnRPM"},      {2142, "#LearnRPM"},       {2141, "#LearnTPS"},
    {2143, "#LearnTPS"},       {3429, "#CLAdvControl"},  {3430, "#CLAdvControl"},   {3431, "#CLCustomControl"},
};

// The check boxes: control, enable word and the edit the word enables.
struct Check {
  int id;
  std::size_t offset;
  int edit;
  const char* caption;
};
constexpr Check kClosedLoopChecks[] = {
    {P::kEnableId, kClosedLoopEnable, 0, "Enable Closed Loop"},
    {P::kRpmEnterId, kRpmEnter, P::kRpmEnterValueId, "Enable RPM to Enter Closed Loop"},
    {P::kTpsEnterId, kTpsEnter, P::kTpsEnterValueId, "Enable TPS to Enter Closed Loop"},
    {P::kTpsOpenId, kTpsOpen, P::kTpsOpenValueId, "Enable TPS to Enter Open Loop"},
    {P::kCoolantId, kMinCoolant, P::kCoolantValueId, "Enable Minimum Coolant Temp for Closed Loop"},
};
constexpr Check kLearnChecks[] = {
    {P::kBaseLearnId, kBaseLearn, P::kBaseGainId, "Base Fuel Learn Enabled"},
    {P::kCoolantLearnId, kCoolantLearn, P::kCoolantGainId, "Coolant Temp Learn Enabled"},
    {P::kRpmLearnId, kRpmLearn, P::kRpmLearnValueId, "Enable RPM to Enter Learn"},
    {P::kTpsLearnId, kTpsLearn, P::kTpsLearnValueId, "Enable TPS to Enter Learn"},
};
const Check* CheckOf(int id) {
  for (const Check& c : kClosedLoopChecks)
    if (c.id == id) return &c;
  for (const Check& c : kLearnChecks)
    if (c.id == id) return &c;
  return nullptr;
}

// The numeric fields, in whole steps.
constexpr PageField kCfgsystemclosedloopFields[] = {
    {P::kRpmEnterValueId, kRpmEnterValue, 0, 15000, 1, "%.0f RPM"},
    {P::kTpsEnterValueId, kTpsEnterValue, 0, 100, 1, "%.0f %%"},
    {P::kTpsOpenValueId, kTpsOpenValue, 0, 100, 1, "%.0f %%"},
    {P::kCoolantValueId, kMinCoolantValue, -40, 260, 1, "%.0f \xB0" "F"},
    {P::kBaseGainId, kBaseGain, 0, 100, 1, "%.0f %%"},
    {P::kCoolantGainId, kCoolantGain, 0, 100, 1, "%.0f %%"},
    {P::kRpmLearnValueId, kRpmLearnValue, 0, 15000, 1, "%.0f RPM"},
    {P::kTpsLearnValueId, kTpsLearnValue, 0, 100, 1, "%.0f %%"},
};

// The controls of each view besides the shared ones.
constexpr int kClosedLoopControls[] = {P::kEnableId,        P::kRpmEnterId,       P::kTpsEnterId,
                                       P::kTpsOpenId,       P::kCoolantId,        P::kRpmEnterValueId,
                                       P::kTpsEnterValueId, P::kTpsOpenValueId,   P::kCoolantValueId,
                                       P::kAdvancedLabelId, P::kAdvancedId};
constexpr int kLearnControls[] = {P::kBaseLearnId,      P::kCoolantLearnId, P::kRpmLearnId,     P::kTpsLearnId,
                                  P::kBaseGainLabelId,  P::kCoolantGainLabelId, P::kBaseGainId, P::kCoolantGainId,
                                  P::kRpmLearnValueId,  P::kTpsLearnValueId};

// Geometry: the settings on the left, the limit table with its bands on
// the right (two table rows per load band).
constexpr int kCfgsystemclosedloopRowH = 24;
constexpr int kBinW = 65;
constexpr QRect kCfgsystemclosedloopTable(470, 52, 22 + 8 * kBinW + 2, 16 * kCfgsystemclosedloopRowH + 2);
constexpr QRect kLoadBands(386, 52, 80, 16 * kCfgsystemclosedloopRowH + 2);
constexpr QRect kRpmBands(470 + 22, 52 + 16 * kCfgsystemclosedloopRowH + 4, 8 * kBinW + 2, 28);
constexpr int kEditX = 170, kEditW = 170;

}  // namespace

CCfgSystemClosedLoop::CCfgSystemClosedLoop(QWidget* parent)
    : CConfigDlg(kDialogId, kPageId, IcfType::System, {}, parent) {
  m_strHelpTopic = "tuning/system/system_closed_loop.htm";
  SetDefinitionsHelp("definitions/system/system_closed_loop.htm", kClosedLoopAnchors);
  DeclareFields(kCfgsystemclosedloopFields);
  m_nViewId = kClosedLoopView;
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 1018, 520));

  const struct {
    int id;
    const char* caption;
  } views[] = {{kClosedLoopView, "Closed Loop Parameters"}, {kLearnView, "Learn Parameters"}};
  for (int k = 0; k < 2; ++k) {
    auto* button = Place(new CGDIPCfgButton(this, QString::fromLatin1(views[k].caption)), views[k].id,
                         QRect(10 + 172 * k, 10, 166, 30));
    button->SetControlId(views[k].id);
    connect(button, &CGDIPCfgButton::command, this, [this](int id) { SelectView(id); });
  }
  Place(new CGDIPFrame(this, QStringLiteral("GENERAL")), kGeneralId, QRect(10, 48, 340, 360));
  m_gridBox = Place(new CGDIPFrame(this, QStringLiteral("CLOSED LOOP COMPENSATION LIMITS %")), kGridBoxId,
                    QRect(358, 10, 660, kRpmBands.bottom() + 36 - 10));

  auto check = [this](const Check& c, int y) {
    auto* box = Place(new CGDIPCheckbox(this, QString::fromLatin1(c.caption)), c.id, QRect(22, y, 320, 20));
    box->SetControlId(c.id);
    connect(box, &CGDIPCheckbox::command, this, [this, id = c.id] { OnCheck(id); });
  };
  auto edit = [this](int id, int y) {
    auto* e = Place(new CNumericEdit(this, id), id, QRect(kEditX, y, kEditW, 22));
    connect(e, &CNumericEdit::nenChanged, this, [this](int cid, double v) { OnNumericChanged(cid, v); });
  };
  auto label = [this](int id, const char* text, int y) {
    Place(new CGDIPGlowLabel(this, QString::fromLatin1(text)), id, QRect(14, y, kEditX - 20, 24));
  };

  // "Closed Loop Parameters".
  check(kClosedLoopChecks[0], 74);
  for (int k = 1; k < 5; ++k) {
    const int y = 104 + 56 * (k - 1);
    check(kClosedLoopChecks[k], y);
    edit(kClosedLoopChecks[k].edit, y + 24);
  }
  label(kAdvancedLabelId, "Advanced Control", 336);
  auto* advanced = Place(new CComboBoxNoScroll(this), kAdvancedId, QRect(kEditX, 336, 74, 24));
  for (const char* item : {"1", "2", "3", "4", "5", "Custom"}) advanced->addItem(QString::fromLatin1(item));
  auto* custom = Place(new CGDIPButton(this, QStringLiteral("Custom")), kCustomId, QRect(kEditX + 80, 332, 90, 30));
  custom->SetControlId(kCustomId);
  connect(advanced, &QComboBox::activated, this, [this] { OnAdvanced(); });
  connect(custom, &CGDIPButton::command, this,
          [this] { GoToPage(kSystemIcfCommand, kAdvancedPageId, 0); });

  // "Learn Parameters".
  check(kLearnChecks[0], 74);
  label(kBaseGainLabelId, "Base Fuel Learn Gain", 100);
  edit(kBaseGainId, 101);
  check(kLearnChecks[1], 138);
  label(kCoolantGainLabelId, "Coolant Temp Learn Gain", 164);
  edit(kCoolantGainId, 165);
  check(kLearnChecks[2], 202);
  edit(kRpmLearnValueId, 226);
  check(kLearnChecks[3], 262);
  edit(kTpsLearnValueId, 286);

  // The table, its bands and their titles.
  m_yLabel = Place(new CGDIPLabel(this), kYLabelId, QRect(362, kCfgsystemclosedloopTable.top(), 22, kCfgsystemclosedloopTable.height()));
  m_xLabel =
      Place(new CGDIPLabel(this), kXLabelId, QRect(kRpmBands.left(), kRpmBands.bottom() + 4, kRpmBands.width(), 22));
  SetPlaceholderRect(kPlaceTable, kCfgsystemclosedloopTable);
  SetPlaceholderRect(kPlaceLoad, kLoadBands);
  SetPlaceholderRect(kPlaceRpm, kRpmBands);
  m_frame->lower();
}

CCfgSystemClosedLoop::~CCfgSystemClosedLoop() = default;

bool CCfgSystemClosedLoop::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  m_bLoading = true;
  SetupDeclaredFields();
  for (int id : {kCoolantGainLabelId, kBaseGainLabelId, kAdvancedLabelId})
    if (auto* l = orv::FindControl<CGDIPGlowLabel>(this, id)) SetupTextLabel(*l, l->GetText(), orv::StringAlignmentFar);
  auto* advanced = orv::FindControl<QComboBox>(this, kAdvancedId);
  for (int i = 0; i < 5; ++i) advanced->setItemData(i, i);
  advanced->setItemData(5, kCustom);
  advanced->setCurrentIndex(-1);
  if (CConfigDoc* doc = GetDocument()) m_yLabel->SetText(orv::FromAnsi(doc->GetLoadAxisName()));
  m_yLabel->m_fAngle = 90.0f;
  m_yLabel->ResetBuffers();
  m_xLabel->SetText(QStringLiteral("Engine RPM"));
  CreateClosedLoopGrids();
  SelectView(kClosedLoopView);
  return true;
}

// ---- grids ----

void CCfgSystemClosedLoop::CreateClosedLoopGrids() {
  DropGrids(m_table, m_rpm, m_load);
  m_table = new CGridCtrlCL(this);
  m_table->Create16x9(this, PlaceholderRect(kPlaceTable), kTableGridId);
  m_table->m_fClearValue = -kLimit;
  const QFont font = TableGridFont(14);
  // The RPM bands ("7000-8000") in a smaller type, so that they fit a bin.
  const QFont rpmFont = TableGridFont(12);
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

float CCfgSystemClosedLoop::BandRpmMax() const {
  const CConfigDoc* doc = GetDocument();
  if (!doc) return 0.0f;
  const orv::cfg::ImageView fuel = doc->Image(IcfType::Fuel);
  return fuel.F32(basetable::RpmPoint(basetable::TableSize(fuel) - 1));
}

float CCfgSystemClosedLoop::BandLoadMax() const {
  const CConfigDoc* doc = GetDocument();
  if (!doc) return 0.0f;
  const orv::cfg::ImageView fuel = doc->Image(IcfType::Fuel);
  return fuel.F32(basetable::LoadPoint(basetable::TableSize(fuel) - 1));
}

std::ptrdiff_t CCfgSystemClosedLoop::CellOffset(int row, int column) const {
  if (row < 0 || row > 15 || column < 1 || column > 8) return -1;
  const std::size_t band = static_cast<std::size_t>(7 - row / 2);
  return static_cast<std::ptrdiff_t>(LimitTables() + (row % 2 == 1 ? kNegativeTable : 0) + 32 * band +
                                     4 * static_cast<std::size_t>(column - 1));
}

void CCfgSystemClosedLoop::FillClosedLoopTables() {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_table || !m_rpm || !m_load) return;
  const double xMax = BandRpmMax();
  const double yMax = BandLoadMax();
  const std::string f = basetable::LoadAxisFormat(doc);
  const std::string loadFormat = f + "-" + f;
  const bool psi = IsPsiDisplay();
  for (int e = 0; e < 8; ++e) {
    m_rpm->FormatCellText(0, e, "%.0f-%.0f", xMax * e / 8, xMax * (e + 1) / 8);
    double low = yMax * e / 8, high = yMax * (e + 1) / 8;
    if (psi) {
      low = KpaToPsig(static_cast<float>(low));
      high = KpaToPsig(static_cast<float>(high));
    }
    m_load->FormatCellText(7 - e, 0, loadFormat.c_str(), low, high);
  }
  const orv::cfg::ImageRef sys = Image();
  for (int r = 0; r < 16; ++r)
    for (int c = 1; c <= 8; ++c) {
      const std::ptrdiff_t at = CellOffset(r, c);
      m_table->FormatCellText(r, c, "%.0f", static_cast<double>(sys.F32(static_cast<std::size_t>(at))));
    }
  if (!DrawLogTrace()) m_table->HideTraceLine();
  if (!SetLogCursorMark()) m_table->InvalidateGrid();
  m_rpm->InvalidateGrid();
  m_load->InvalidateGrid();
}

// ---- marks ----

bool CCfgSystemClosedLoop::DrawLogTrace() {
  std::vector<float> xs, ys;
  if (!m_table || !basetable::ReadLogPath(LoadChannel(), xs, ys)) return false;
  m_table->DrawTraceLine(xs.data(), ys.data(), static_cast<int>(xs.size()), BandRpmMax(), BandLoadMax());
  return true;
}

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
  m_nViewId = viewId == kLearnView ? kLearnView : kClosedLoopView;
  const bool closedLoop = m_nViewId == kClosedLoopView;
  SetDefinitionsHelp("definitions/system/system_closed_loop.htm", closedLoop
                                                                      ? std::span<const HelpAnchor>(kClosedLoopAnchors)
                                                                      : std::span<const HelpAnchor>(kLearnAnchors));
  ShowViewControls();
  m_gridBox->hide();
  m_gridBox->SetText(closedLoop ? QStringLiteral("CLOSED LOOP COMPENSATION LIMITS %")
                                : QStringLiteral("LEARNED COMPENSATION LIMITS %"));
  m_gridBox->show();
  LoadPage();
  ClearUndo(0);
}

void CCfgSystemClosedLoop::ShowViewControls() {
  const bool closedLoop = m_nViewId == kClosedLoopView;
  for (int id : kClosedLoopControls)
    if (auto* w = orv::FindControl<QWidget>(this, id)) w->setVisible(closedLoop);
  for (int id : kLearnControls)
    if (auto* w = orv::FindControl<QWidget>(this, id)) w->setVisible(!closedLoop);
  if (auto* w = orv::FindControl<QWidget>(this, kCustomId))
    w->setVisible(closedLoop && I32(kClosedLoopAdvanced) == kCustom);
}

void CCfgSystemClosedLoop::SetLabelLook(int id, bool normal) {
  if (auto* l = orv::FindControl<CGDIPGlowLabel>(this, id)) {
    l->m_bEnabledLook = normal;
    l->SetText(l->GetText());
  }
}

// ---- the page contract ----

int CCfgSystemClosedLoop::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  m_bLoading = true;
  m_yLabel->SetText(orv::FromAnsi(doc->GetLoadAxisName()));
  auto setCheck = [this](int id, std::size_t at) {
    if (auto* b = orv::FindControl<CGDIPCheckbox>(this, id)) b->SetCheck(I32(at) != 0);
  };
  auto setEdit = [this](int id) { LoadDeclaredFields({id}); };
  setCheck(kEnableId, kClosedLoopEnable);
  UpdateClosedLoopControls();
  for (int k = 1; k < 5; ++k) {
    setCheck(kClosedLoopChecks[k].id, kClosedLoopChecks[k].offset);
    setEdit(kClosedLoopChecks[k].edit);
  }
  auto* advanced = orv::FindControl<QComboBox>(this, kAdvancedId);
  if (SelectComboItemByData(advanced, I32(kClosedLoopAdvanced)) < 0) advanced->setCurrentIndex(-1);
  for (const Check& c : kLearnChecks) {
    const bool on = I32(c.offset) == 1;
    setCheck(c.id, c.offset);
    if (c.id == kBaseLearnId) SetLabelLook(kBaseGainLabelId, on);
    if (c.id == kCoolantLearnId) SetLabelLook(kCoolantGainLabelId, on);
    orv::FindControl<CNumericEdit>(this, c.edit)->Enable(on);
    setEdit(c.edit);
  }
  ShowViewControls();
  FillClosedLoopTables();
  for (int id : {kClosedLoopView, kLearnView})
    if (auto* b = orv::FindControl<QWidget>(this, id)) b->update();
  m_bLoading = false;
  return 1;
}

void CCfgSystemClosedLoop::UpdateClosedLoopControls() {
  const bool on = I32(kClosedLoopEnable) != 0;
  for (int k = 1; k < 5; ++k) {
    orv::FindControl<QWidget>(this, kClosedLoopChecks[k].id)->setEnabled(on);
    orv::FindControl<CNumericEdit>(this, kClosedLoopChecks[k].edit)
        ->Enable(on && I32(kClosedLoopChecks[k].offset) != 0);
  }
  orv::FindControl<QWidget>(this, kAdvancedId)->setEnabled(on);
  orv::FindControl<QWidget>(this, kCustomId)->setEnabled(on);
  SetLabelLook(kAdvancedLabelId, on);
}

int CCfgSystemClosedLoop::OnConfigNotify(int hint) {
  switch (hint) {
    case cfgpage::kHintOverlay:
      if (m_table && !DrawLogTrace()) m_table->HideTraceLine();
      return 1;
    case cfgpage::kHintLogCursor:
      SetLogCursorMark();
      return 1;
    case cfgpage::kHintOffline:
      if (m_table && m_table->IsTracePointShown()) {
        m_table->HideTracePoint();
        m_table->InvalidateGrid();
      }
      return 1;
    case cfgpage::kHintLiveFrameShown:
      if (!m_bLoading) SetLiveMark();
      return 1;
    default: break;
  }
  if (IsRetrieveHint(hint)) return LoadPage();
  return 0;
}

int CCfgSystemClosedLoop::TransferPage(int retrieve) {
  if (m_nViewId == kClosedLoopView)
    QueueIcfRange(IcfType::System, retrieve, kClosedLoopBlock.offset, kClosedLoopBlock.length);
  else if (m_nViewId == kLearnView)
    QueueIcfRange(IcfType::System, retrieve, kLearnBlock.offset, kLearnBlock.length);
  else QueueIcfRange(IcfType::System, retrieve, 0, 0);
  return 1;
}

// ---- undo: both tables of the view, row j at 248 + 124 j (the negative
// table as rows 8 to 15) ----

void CCfgSystemClosedLoop::SaveUndoState(int) {
  const orv::cfg::ImageRef sys = Image();
  if (!sys.Fits(LimitTables(), 2 * kNegativeTable)) return;
  UndoSnapshot snapshot;
  basetable::SaveRows(sys, LimitTables(), 32, 8, 16, snapshot);
  PushUndoSnapshot(0, snapshot);
}

void CCfgSystemClosedLoop::UndoLast(int) {
  orv::cfg::ImageRef sys = Image();
  UndoSnapshot snapshot;
  if (!sys.Fits(LimitTables(), 2 * kNegativeTable) || !PopUndoSnapshot(0, snapshot)) return;
  basetable::RestoreRows(sys, LimitTables(), 32, 8, 16, snapshot);
  FillClosedLoopTables();
  Commit();
}

// ---- handlers ----

void CCfgSystemClosedLoop::OnCheck(int controlId) {
  const Check* c = CheckOf(controlId);
  orv::cfg::ImageRef sys = Image();
  auto* box = orv::FindControl<CGDIPCheckbox>(this, controlId);
  if (!c || !box || !sys.Fits(c->offset, 4)) return;
  const bool on = box->GetCheck() != 0;
  sys.SetI32(c->offset, on ? 1 : 0);
  if (controlId == kEnableId) {
    UpdateClosedLoopControls();
  } else if (c->offset < kLearnBlock.offset) {
    orv::FindControl<CNumericEdit>(this, c->edit)->Enable(on && I32(kClosedLoopEnable) != 0);
  } else {
    if (controlId == kBaseLearnId) SetLabelLook(kBaseGainLabelId, on);
    if (controlId == kCoolantLearnId) SetLabelLook(kCoolantGainLabelId, on);
    orv::FindControl<CNumericEdit>(this, c->edit)->Enable(on);
  }
  Commit();
}

void CCfgSystemClosedLoop::OnNumericChanged(int controlId, double value) {
  StoreDeclaredField(controlId, value, true);
  Commit();
}

void CCfgSystemClosedLoop::OnAdvanced() {
  auto* combo = orv::FindControl<QComboBox>(this, kAdvancedId);
  if (!combo || combo->currentIndex() < 0) return;
  const int setting = GetComboSelectedData(combo);
  Image().SetI32(kClosedLoopAdvanced, setting);
  if (setting == kCustom) orv::MessageBox(kCautionText, kCautionCaption, orv::MB_OK);
  orv::FindControl<QWidget>(this, kCustomId)->setVisible(setting == kCustom && m_nViewId == kClosedLoopView);
  Commit();
}

long CCfgSystemClosedLoop::OnGridEvent(const GridNotifyInfo& info) {
  if (info.code == NM_RCLICK) {
    OnRightClick(info.controlId);
    return 0;
  }
  if (info.controlId != kTableGridId) return 0;
  if (info.code == GVN_CELLEDITED) OnCellEdited(info.row, info.column);
  else if (info.code == GVN_TABLECHANGED) Commit();
  return 0;
}

void CCfgSystemClosedLoop::OnCellEdited(int row, int column) {
  const std::ptrdiff_t at = CellOffset(row, column);
  orv::cfg::ImageRef sys = Image();
  if (!m_table || at < 0 || !sys.Fits(static_cast<std::size_t>(at), 4)) return;
  if (IsUndoCapture(0)) SaveUndoState(kTableGridId);
  sys.SetF32(static_cast<std::size_t>(at), system_io::TypedCellValue(*m_table, row, column, -kLimit, kLimit, "%.0f"));
}

void CCfgSystemClosedLoop::OnRightClick(int controlId) {
  CGridCtrlORVX* grid = controlId == kRpmGridId ? m_rpm.data() : controlId == kLoadGridId ? m_load.data() : nullptr;
  if (!grid) return;
  const char* text = controlId == kRpmGridId ? fixedaxismap::kViewXSource : fixedaxismap::kViewYSource;
  if (ShowFixedAxisPopup(*grid, QCursor::pos(), QString::fromLatin1(text)) == ID_EDIT_AXIS_SCALE)
    GoToPage(kFuelIcfCommand, kBaseFuelPageId, 0);
}
