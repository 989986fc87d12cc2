#include "pages/power_drivetrain/cfgnitrous.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <vector>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/nitrousicf.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/qt/controlid.h"

using namespace nitrous_icf;

namespace {

constexpr int kCellWidth = 52;
constexpr int kRowHeight = 24;

constexpr HelpAnchor kAnchors[] = {
    {900, "#ConfigScalesRPM"},   {1645, "#ConfigScalesRPM"},       {901, "#ConfigScalesMAP"},
    {1646, "#ConfigScalesMAP"},  {1228, "#Config"},                {1248, "#GPO"},
    {1647, "#GPO"},              {1525, "#ConfigInputs"},          {1630, "#ConfigAFR"},
    {1631, "#ConfigScales"},     {1636, "#ConfigInputsTPSTrigger"}, {1637, "#ConfigInputsTPSTrigger"},
    {1638, "#ConfigAFRLeanCutoff"}, {1641, "#ConfigAFRLeanCutoff"}, {1639, "#ConfigAFRRichCutoff"},
    {1642, "#ConfigAFRRichCutoff"}, {1643, "#ConfigAFRCutoffDelay"}, {1644, "#ConfigAFRCutoffDelay"},
    {1648, "#GPOType"},  {1649, "#GPOType"},  {1650, "#GPOType"},  {1651, "#GPOType"},
    {1672, "#GPOType"},  {1673, "#GPOType"},  {1684, "#GPOType"},  {1685, "#GPOType"},
    {1652, "#GPORPM"},   {1662, "#GPORPM"},   {1674, "#GPORPM"},   {1686, "#GPORPM"},
    {1653, "#GPOMAP"},   {1671, "#GPOMAP"},   {1683, "#GPOMAP"},   {1695, "#GPOMAP"},
    {1654, "#GPOStage"}, {1655, "#GPOStage"}, {1656, "#GPOStage"}, {1657, "#GPOStage"},
    {1658, "#GPOStage"}, {1659, "#GPOStage"}, {1660, "#GPOStage"}, {1661, "#GPOStage"},
    {1663, "#GPOStage"}, {1664, "#GPOStage"}, {1665, "#GPOStage"}, {1666, "#GPOStage"},
    {1667, "#GPOStage"}, {1668, "#GPOStage"}, {1669, "#GPOStage"}, {1670, "#GPOStage"},
    {1675, "#GPOStage"}, {1676, "#GPOStage"}, {1677, "#GPOStage"}, {1678, "#GPOStage"},
    {1679, "#GPOStage"}, {1680, "#GPOStage"}, {1681, "#GPOStage"}, {1682, "#GPOStage"},
    {1687, "#GPOStage"}, {1688, "#GPOStage"}, {1689, "#GPOStage"}, {1690, "#GPOStage"},
    {1691, "#GPOStage"}, {1692, "#GPOStage"}, {1693, "#GPOStage"}, {1694, "#GPOStage"},
    {1896, "#ConfigInputsEnable"}, {1897, "#ConfigInputsEnable"}, {1898, "#ConfigInputsEnable"},
    {3484, "#ConfigAFRDryFuelDelay"}, {3485, "#ConfigAFRDryFuelDelay"},
};

// The numeric fields. A GPO's RPM and boost edits show the one threshold of
// its record, the one its type uses; the boost edits take the MAP sensor's
// range at each load. The TPS trigger is no field: it is stored truncated,
// not rounded.
using Page = CCfgNitrous;
constexpr PageField GpoRpm(int g) {
  return {Page::kGpoIds[g].rpm, gpo::Record(g) + gpo::kThreshold, 0, config::kRpmMax, 1, "%.0f RPM"};
}
constexpr PageField GpoBoost(int g) {
  return {Page::kGpoIds[g].boost, gpo::Record(g) + gpo::kThreshold, 0, 0, 0.1f, "%.1f psi"};
}
constexpr PageField GpoPercent(int g, int k) {
  return {Page::kGpoIds[g].percent[k], gpo::Record(g) + gpo::StagePercent(k), 0, 100, 1, "%.0f %%", {},
          PageField::Type::I32};
}
constexpr auto kFields = [] {
  std::array<PageField, 4 + kGpoCount * 6> fields{{
      {Page::kLeanRatioId, config::kLeanRatio, 2, 20, 0.01f, "%.2f A/F"},
      {Page::kRichRatioId, config::kRichRatio, 2, 20, 0.01f, "%.2f A/F"},
      {Page::kDelayId, config::kCutoffDelay, 0, 1, 0.01f, "%.2f sec"},
      {Page::kDryFuelDelayId, config::kDryFuelDelay, 0, 999, 1, "%.0f msec", {}, PageField::Type::I32},
  }};
  std::size_t n = 4;
  for (int g = 0; g < kGpoCount; ++g) {
    fields[n++] = GpoRpm(g);
    fields[n++] = GpoBoost(g);
    for (int k = 0; k < 4; ++k) fields[n++] = GpoPercent(g, k);
  }
  return fields;
}();

void Show(QWidget* w, bool shown) {
  if (w) w->setVisible(shown);
}

}  // namespace

CCfgNitrous::CCfgNitrous(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::Nitrous, kConfigViewRanges, parent) {
  m_strHelpTopic = "tuning/nitrous/nitrous_param.htm";
  SetDefinitionsHelp("definitions/nitrous/nitrous_param.htm", kAnchors);
  DeclareFields(kFields);
  DeclareUndoStack(0, {kRpmGridId});
  DeclareUndoStack(1, {kBoostGridId});
  m_nViewId = kConfigView;

  QVBoxLayout* column = MakeColumnPage();
  auto* tabs = new QHBoxLayout;
  const char* tabTexts[2] = {"Nitrous Configuration", "GPO"};
  const int tabIds[2] = {kConfigView, kGpoView};
  for (int t = 0; t < 2; ++t) {
    auto* tab = new CGDIPCfgButton(this, QString::fromLatin1(tabTexts[t]));
    orv::SetControlId(tab, tabIds[t]);
    tab->setMinimumSize(190, 24);
    tabs->addWidget(tab);
    m_tabs[static_cast<std::size_t>(t)] = tab;
    connect(tab, &QAbstractButton::clicked, this, [this, id = tabIds[t]] { ShowView(id); });
  }
  tabs->addStretch(1);
  column->addLayout(tabs);

  // ---- view "Nitrous Configuration" ----
  m_configView = new QWidget(this);
  auto* cv = new QVBoxLayout(m_configView);
  cv->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  CGDIPFrame* inputs = MakeGroup(1525, "INPUTS");
  auto* in = new QGridLayout(inputs);
  for (int k = 0; k < 3; ++k) {
    m_inputs[static_cast<std::size_t>(k)] = MakeCheck(kInputIds[k], k == 0   ? "Input #1 Enabled"
                                                                    : k == 1 ? "Input #2 Enabled"
                                                                             : "Input #3 Enabled");
    in->addWidget(m_inputs[static_cast<std::size_t>(k)], k, 0, 1, 2);
    connect(m_inputs[static_cast<std::size_t>(k)], &CGDIPCheckbox::command, this, [this, k] { OnInput(k); });
  }
  m_tps = MakeNumeric(kTpsTriggerId);
  in->addWidget(MakeLabel(1636, "TPS Trigger"), 3, 0);
  in->addWidget(m_tps, 3, 1);
  top->addWidget(inputs);

  CGDIPFrame* afr = MakeGroup(1630, "AFR");
  auto* af = new QGridLayout(afr);
  m_lean = MakeCheck(kLeanId, "Lean Cutoff");
  m_leanRatio = MakeNumeric(kLeanRatioId);
  m_rich = MakeCheck(kRichId, "Rich Cutoff");
  m_richRatio = MakeNumeric(kRichRatioId);
  m_delay = MakeNumeric(kDelayId);
  m_dryFuelDelay = MakeNumeric(kDryFuelDelayId);
  af->addWidget(m_lean, 0, 0);
  af->addWidget(m_leanRatio, 0, 1);
  af->addWidget(m_rich, 1, 0);
  af->addWidget(m_richRatio, 1, 1);
  af->addWidget(MakeLabel(1644, "Cutoff Delay", 0), 2, 0);
  af->addWidget(m_delay, 2, 1);
  af->addWidget(MakeLabel(3485, "Dry Fuel Delay"), 3, 0);
  af->addWidget(m_dryFuelDelay, 3, 1);
  connect(m_lean, &CGDIPCheckbox::command, this, [this] { OnLean(); });
  connect(m_rich, &CGDIPCheckbox::command, this, [this] { OnRich(); });
  top->addWidget(afr);
  top->addStretch(1);
  cv->addLayout(top);

  CGDIPFrame* scales = MakeGroup(1631, "NITROUS AXIS SCALES");
  auto* sc = new QVBoxLayout(scales);
  sc->addWidget(MakeLabel(1645, "Nitrous RPM Scale", 0));
  m_rpmPlace = new QWidget(scales);
  orv::SetControlId(m_rpmPlace, 1120);
  m_rpmPlace->setFixedSize(kScalePoints * kCellWidth, kRowHeight);
  sc->addWidget(m_rpmPlace);
  m_boostLabel = MakeLabel(kBoostLabelId, "Nitrous Boost Scale (PSI)", 0);
  sc->addWidget(m_boostLabel);
  m_boostPlace = new QWidget(scales);
  orv::SetControlId(m_boostPlace, 1121);
  m_boostPlace->setFixedSize(kScalePoints * kCellWidth, kRowHeight);
  sc->addWidget(m_boostPlace);
  cv->addWidget(scales);
  column->addWidget(m_configView);

  // ---- view "GPO" ----
  auto* gpoFrame = MakeGroup(kGpoFrameId, "GPOs");
  m_gpoFrame = gpoFrame;
  auto* gp = new QGridLayout(gpoFrame);
  static const char* const kTypeLabels[4] = {"GPO #1 Type", "GPO #2 Type", "GPO #3 Type", "GPO #4 Type"};
  static const char* const kStageTexts[4] = {"Stage #1", "Stage #2", "Stage #3", "Stage #4"};
  for (int g = 0; g < kGpoCount; ++g) {
    GpoRow& row = m_gpo[static_cast<std::size_t>(g)];
    const GpoIds& ids = kGpoIds[g];
    const int r = 3 * g;
    row.label = MakeLabel(ids.label, kTypeLabels[g]);
    row.type = MakeCombo(ids.type);
    row.type->setMinimumWidth(260);
    row.rpm = MakeNumeric(ids.rpm);
    row.boost = MakeNumeric(ids.boost);
    gp->addWidget(row.label, r, 0);
    gp->addWidget(row.type, r, 1, 1, 3);
    gp->addWidget(row.rpm, r, 4);
    gp->addWidget(row.boost, r, 5);
    for (int k = 0; k < 4; ++k) {
      row.stage[static_cast<std::size_t>(k)] = MakeCheck(ids.stage[k], kStageTexts[k]);
      row.percent[static_cast<std::size_t>(k)] = MakeNumeric(ids.percent[k]);
      gp->addWidget(row.stage[static_cast<std::size_t>(k)], r + 1, 1 + k);
      gp->addWidget(row.percent[static_cast<std::size_t>(k)], r + 2, 1 + k);
      connect(row.stage[static_cast<std::size_t>(k)], &CGDIPCheckbox::command, this, [this, g, k] { OnGpoStage(g, k); });
    }
    connect(row.type, &QComboBox::activated, this, [this, g] { OnGpoType(g); });
  }
  column->addWidget(gpoFrame);
  column->addStretch(1);

  for (CNumericEdit* e : findChildren<CNumericEdit*>()) {
    // Edits keep their one-line height when a row shows or hides controls.
    e->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    e->setFixedHeight(28);
    connect(e, &CNumericEdit::nenChanged, this, [this](int id, double v) { OnNumericChanged(id, v); });
  }
  FitPageToLayout();
}

CCfgNitrous::~CCfgNitrous() = default;

bool CCfgNitrous::OnInitDialog() {
  SetupDeclaredFields();
  SetupNumericEdit(*m_tps, 1, 100, 1, "%.0f%%", "%.0f");
  const CConfigDoc* doc = GetDocument();
  const float lo = doc ? doc->GetMapSensorMinPsig() : 0.0f;
  const float hi = doc ? doc->GetMapSensorMaxPsig() : 0.0f;
  for (GpoRow& row : m_gpo) row.boost->SetRange(lo, hi);
  m_rpmGrid = new CGridCtrl3D(m_rpmPlace);
  m_rpmGrid->CreateRow(m_rpmPlace, QRect(QPoint(0, 0), m_rpmPlace->size()), kScalePoints, kRpmGridId, 14);
  m_boostGrid = new CGridCtrl3D(m_boostPlace);
  m_boostGrid->CreateRow(m_boostPlace, QRect(QPoint(0, 0), m_boostPlace->size()), kScalePoints, kBoostGridId, 14);
  for (CGridCtrl3D* g : {m_rpmGrid.data(), m_boostGrid.data()}) {
    g->SetGridOwner(this);
    g->show();
  }
  ShowView(kConfigView);
  return true;
}

// ---- views ----

void CCfgNitrous::ShowView(int viewId) {
  if (viewId != kConfigView && viewId != kGpoView) return;
  m_nViewId = viewId;
  const bool config = viewId == kConfigView;
  Show(m_configView, config);
  Show(m_gpoFrame, !config);
  if (!config && GetDocument())
    for (int g = 0; g < kGpoCount; ++g) DisplayGpoRow(g);
  LoadPage();
  ClearUndo(0);
  ClearUndo(1);
}

int CCfgNitrous::TransferPage(int retrieve) {
  const auto& ranges = m_nViewId == kGpoView ? kGpoViewRanges : kConfigViewRanges;
  for (const ImageRange& r : ranges) QueueIcfRange(Icf(), retrieve, r.offset, r.length);
  return 1;
}

// ---- loading ----

int CCfgNitrous::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  const orv::cfg::ImageView n = ConstImage();
  for (int k = 0; k < 3; ++k) m_inputs[static_cast<std::size_t>(k)]->SetCheck(n.I32(config::InputEnabled(k)) != 0);
  m_tps->SetValue(n.I32(config::kTpsTrigger), false);
  m_lean->SetCheck(n.I32(config::kLeanCutoffOn) != 0);
  m_rich->SetCheck(n.I32(config::kRichCutoffOn) != 0);
  LoadDeclaredFields({kLeanRatioId, kRichRatioId, kDelayId, kDryFuelDelayId});
  UpdateCutoffEnables();
  WriteScale(kRpmGridId);
  WriteScale(kBoostGridId);
  const bool oneBar = doc->IsOneBarMapSensor();
  if (m_boostGrid) m_boostGrid->setEnabled(!oneBar);
  m_boostLabel->m_bEnabledLook = !oneBar;
  m_boostLabel->SetText(m_boostLabel->GetText());
  const float lo = doc->GetMapSensorMinPsig(), hi = doc->GetMapSensorMaxPsig();
  for (int g = 0; g < kGpoCount; ++g) {
    GpoRow& row = m_gpo[static_cast<std::size_t>(g)];
    row.boost->SetRange(lo, hi);
    row.type->clear();
    for (int i = 0; i < GpoTypeCount(oneBar); ++i) {
      const std::int32_t t = GpoTypeAt(oneBar, i);
      row.type->addItem(QString::fromLatin1(kGpoTypeTexts[static_cast<std::size_t>(t)]), t);
    }
    SelectDataOrNone(row.type, n.I32(gpo::Type(g)));
    LoadGpoValues(g);
  }
  for (CGDIPCfgButton* tab : m_tabs) tab->update();
  return 1;
}

void CCfgNitrous::UpdateCutoffEnables() {
  const orv::cfg::ImageView n = ConstImage();
  const bool lean = n.I32(config::kLeanCutoffOn) != 0, rich = n.I32(config::kRichCutoffOn) != 0;
  m_leanRatio->Enable(lean);
  m_richRatio->Enable(rich);
  m_delay->Enable(lean || rich);
}

void CCfgNitrous::LoadGpoValues(int g) {
  const orv::cfg::ImageView n = ConstImage();
  GpoRow& row = m_gpo[static_cast<std::size_t>(g)];
  const std::int32_t type = n.I32(gpo::Type(g));
  const std::size_t record = gpo::Record(g);
  if (IsRpmGpo(type)) LoadDeclaredFields({kGpoIds[g].rpm});
  if (IsBoostGpo(type)) LoadDeclaredFields({kGpoIds[g].boost});
  if (IsPercentGpo(type)) {
    for (int k = 0; k < 4; ++k)
      row.stage[static_cast<std::size_t>(k)]->SetCheck(n.I32(record + gpo::StageWatched(k)) != 0);
    LoadDeclaredFields(kGpoIds[g].percent);
  }
}

void CCfgNitrous::DisplayGpoRow(int g) {
  const orv::cfg::ImageView n = ConstImage();
  GpoRow& row = m_gpo[static_cast<std::size_t>(g)];
  Show(row.label, true);
  Show(row.type, true);
  const std::int32_t type = n.I32(gpo::Type(g));
  if (type < kGpoNotUsed || type > kGpoAfrCutoff) return;
  LoadGpoValues(g);
  Show(row.rpm, IsRpmGpo(type));
  Show(row.boost, IsBoostGpo(type));
  const bool percent = IsPercentGpo(type);
  for (int k = 0; k < 4; ++k) {
    const bool active = percent && n.I32(Stage(k) + stage::kActivate) != 0;
    const bool watched = n.I32(gpo::Record(g) + gpo::StageWatched(k)) != 0;
    Show(row.stage[static_cast<std::size_t>(k)], active);
    Show(row.percent[static_cast<std::size_t>(k)], active && watched);
  }
}

int CCfgNitrous::OnConfigNotify(int hint) {
  if (!IsRetrieveHint(hint)) return 0;
  LoadPage();
  return 1;
}

// ---- edits ----

void CCfgNitrous::OnInput(int k) {
  if (k < 0 || k > 2) return;
  if (ApplyIoEnableCheck(*m_inputs[static_cast<std::size_t>(k)], config::InputEnabled(k), Item(Image(), kItemInput1 + k)))
    Commit();
}

void CCfgNitrous::OnLean() {
  if (!GetDocument()) return;
  Image().SetI32(config::kLeanCutoffOn, m_lean->GetCheck() != 0 ? 1 : 0);
  UpdateCutoffEnables();
  Commit();
}

void CCfgNitrous::OnRich() {
  if (!GetDocument()) return;
  Image().SetI32(config::kRichCutoffOn, m_rich->GetCheck() != 0 ? 1 : 0);
  UpdateCutoffEnables();
  Commit();
}

void CCfgNitrous::OnNumericChanged(int controlId, double value) {
  if (DeclaredField(controlId)) {
    CommitDeclaredField(controlId, value);
    return;
  }
  // The TPS trigger is stored truncated; a value that is no number never
  // reaches the image.
  if (controlId != kTpsTriggerId || !GetDocument() || !std::isfinite(value)) return;
  Image().SetI32(config::kTpsTrigger,
                 static_cast<std::int32_t>(typedvalue::Clamp(std::trunc(value), -2147483648.0, 2147483647.0)));
  Commit();
}

void CCfgNitrous::OnGpoType(int g) {
  if (!GetDocument() || g < 0 || g >= kGpoCount) return;
  GpoRow& row = m_gpo[static_cast<std::size_t>(g)];
  if (!ApplyIoEnableCombo(row.type, gpo::Type(g), Item(Image(), kItemGpo1 + g))) {
    SelectDataOrNone(row.type, ConstImage().I32(gpo::Type(g)));
    return;
  }
  DisplayGpoRow(g);
  Commit();
}

void CCfgNitrous::OnGpoStage(int g, int k) {
  if (!GetDocument() || g < 0 || g >= kGpoCount || k < 0 || k > 3) return;
  GpoRow& row = m_gpo[static_cast<std::size_t>(g)];
  const bool set = row.stage[static_cast<std::size_t>(k)]->GetCheck() != 0;
  Image().SetI32(gpo::Record(g) + gpo::StageWatched(k), set ? 1 : 0);
  Show(row.percent[static_cast<std::size_t>(k)], set);
  Commit();
}

// ---- scale grids ----

std::size_t CCfgNitrous::ScaleOf(int gridId) const {
  return gridId == kBoostGridId ? config::kBoostScale : config::kRpmScale;
}

CGridCtrl3D* CCfgNitrous::GridOf(int gridId) const {
  return gridId == kBoostGridId ? m_boostGrid.data() : gridId == kRpmGridId ? m_rpmGrid.data() : nullptr;
}

void CCfgNitrous::WriteScale(int gridId) {
  CGridCtrl3D* grid = GridOf(gridId);
  if (!grid) return;
  const orv::cfg::ImageView n = ConstImage();
  for (int i = 0; i < kScalePoints; ++i)
    grid->FormatCellText(0, i, "%.0f", static_cast<double>(n.F32(ScaleOf(gridId) + 4 * std::size_t(i))));
  grid->InvalidateGrid();
}

void CCfgNitrous::EditScaleCell(int gridId, int column) {
  CGridCtrl3D* grid = GridOf(gridId);
  const CConfigDoc* doc = GetDocument();
  if (!grid || !doc || column < 0 || column >= kScalePoints) return;
  if (IsCaptureOf(gridId)) SaveUndoState(gridId);
  const double lo = gridId == kBoostGridId ? doc->GetMapSensorMinPsig() : 0.0;
  const double hi = gridId == kBoostGridId ? doc->GetMapSensorMaxPsig() : config::kRpmMax;
  EditAxisCell(*grid, false, column, ScaleOf(gridId), kScalePoints, lo, hi, "%.0f");
}

long CCfgNitrous::OnGridEvent(const GridNotifyInfo& info) {
  if ((info.controlId != kRpmGridId && info.controlId != kBoostGridId) || !GetDocument()) return 0;
  if (info.code == GVN_TABLECHANGED)
    Commit();
  else if (info.code == GVN_CELLEDITED && info.row == 0)
    EditScaleCell(info.controlId, info.column);
  return 0;
}

void CCfgNitrous::SaveUndoState(int controlId) {
  if ((controlId != kRpmGridId && controlId != kBoostGridId) || !GetDocument()) return;
  const orv::cfg::ImageView n = ConstImage();
  UndoSnapshot snapshot;
  // The scale sits in the snapshot's second block of 31 words.
  for (int i = 0; i < kScalePoints; ++i)
    snapshot.words[31 + std::size_t(i)] = n.U32(ScaleOf(controlId) + 4 * std::size_t(i));
  PushUndoSnapshot(UndoStackOf(controlId), snapshot);
}

void CCfgNitrous::UndoLast(int controlId) {
  UndoSnapshot snapshot;
  if ((controlId != kRpmGridId && controlId != kBoostGridId) || !GetDocument() ||
      !PopUndoSnapshot(UndoStackOf(controlId), snapshot))
    return;
  orv::cfg::ImageRef n = Image();
  for (int i = 0; i < kScalePoints; ++i)
    n.SetU32(ScaleOf(controlId) + 4 * std::size_t(i), snapshot.words[31 + std::size_t(i)]);
  WriteScale(controlId);
  Commit();
}
