#include "pages/power_drivetrain/cfgwmparameters.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/wmicf.h"

using namespace wm_icf;

namespace {

constexpr HelpAnchor kAnchors[] = {
    {1216, "#SystemSetupInjMode"},      {1217, "#SystemSetupInjMode"},
    {1218, "#SystemSetupNumOutputs"},   {1219, "#SystemSetupNumOutputs"},
    {1220, "#SystemSetup"},             {1221, "#SystemSetupTurnPumpOff"},
    {1222, "#SystemSetupTurnPumpOff"},  {1223, "#SystemSetupLowReservoirWarning"},
    {1224, "#LowSystemSafety"},         {1226, "#LowSystemSafetyTimingReduction"},
    {1230, "#LowSystemSafetyTimingReduction"}, {1243, "#LowSystemSafetyMaxBoost"},
    {1244, "#LowSystemSafetyMaxBoost"}, {1800, "#SystemSetupManualEnable"},
    {3356, "#NozzleSize"},              {3357, "#NozzleSize"},
    {3359, "#NozzleSize"},              {3360, "#NozzleSize"},
    {3358, "#OutputMode"},              {3361, "#OutputMode"},
};

constexpr PageField kFields[] = {
    {CCfgWMParameters::kPumpOffId, param::kPumpOff, 0, param::kPumpOffMax, 1, "%.0f sec"},
    {CCfgWMParameters::kTimingId, param::kTimingReduction, 0, param::kTimingMax, 1, "%.0f\xB0"},
    {CCfgWMParameters::kMaxBoostId, param::kMaxBoost, 0, param::kMaxBoostMax, 0.1f, "%.1f psi"},
};

template <std::size_t N>
void Fill(QComboBox* combo, const std::array<const char*, N>& texts) {
  for (const char* t : texts) combo->addItem(QString::fromLatin1(t));
}

// Selects entry `index`; nothing for an index the list lacks.
void SelectIndex(QComboBox* combo, std::int32_t index) {
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? int(index) : -1);
}

}  // namespace

CCfgWMParameters::CCfgWMParameters(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::WaterMethanol, kParamPageRanges, parent) {
  m_strHelpTopic = "tuning/wm/wm_param.htm";
  SetDefinitionsHelp("definitions/wm/wm_param.htm", kAnchors);
  DeclareFields(kFields);

  QVBoxLayout* column = MakeColumnPage();
  CGDIPFrame* setup = MakeGroup(1220, "SYSTEM SETUP");
  auto* s = new QGridLayout(setup);
  const auto row = [&](int r, int labelId, const char* text, QWidget* field) {
    CGDIPGlowLabel* label = MakeLabel(labelId, text);
    s->addWidget(label, r, 0);
    s->addWidget(field, r, 1);
    return label;
  };
  m_method = MakeCombo(kMethodId);
  Fill(m_method, kMethodTexts);
  row(0, 1217, "Injection Mode", m_method);
  m_outputs = MakeCombo(kOutputsId);
  Fill(m_outputs, kOutputCountTexts);
  row(1, 1218, "Number of Outputs", m_outputs);
  m_nozzle1 = MakeCombo(kNozzle1Id);
  Fill(m_nozzle1, kNozzleTexts);
  row(2, 3359, "Output #1 Nozzle Size", m_nozzle1);
  m_nozzle2 = MakeCombo(kNozzle2Id);
  Fill(m_nozzle2, kNozzleTexts);
  m_nozzle2Label = row(3, kNozzle2LabelId, "Output #2 Nozzle Size", m_nozzle2);
  m_outputMode = MakeCombo(kOutputModeId);
  Fill(m_outputMode, kOutputModeTexts);
  m_outputModeLabel = row(4, kOutputModeLabelId, "Output Mode", m_outputMode);
  m_manual = MakeCheck(kManualId, "Enable Manual Activation");
  s->addWidget(m_manual, 5, 1);
  m_pumpOff = MakeNumeric(kPumpOffId);
  row(6, 1222, "Turn Pump Off After Non-Use", m_pumpOff);
  m_lowReservoir = MakeCheck(kLowReservoirId, "Low Reservoir Warning Enabled");
  s->addWidget(m_lowReservoir, 7, 1);
  for (QComboBox* c : {m_method, m_outputs, m_nozzle1, m_nozzle2, m_outputMode}) c->setMinimumWidth(160);
  m_manual->setMinimumSize(240, 24);
  m_lowReservoir->setMinimumSize(240, 24);

  CGDIPFrame* safety = MakeGroup(1224, "LOW SYSTEM SAFETY");
  auto* f = new QGridLayout(safety);
  m_timing = MakeNumeric(kTimingId);
  f->addWidget(MakeLabel(1230, "Timing Reduction"), 0, 0);
  f->addWidget(m_timing, 0, 1);
  m_maxBoost = MakeNumeric(kMaxBoostId);
  f->addWidget(MakeLabel(1244, "Max Boost"), 1, 0);
  f->addWidget(m_maxBoost, 1, 1);

  auto* groups = new QHBoxLayout;
  groups->addWidget(setup, 0, Qt::AlignTop);
  groups->addWidget(safety, 0, Qt::AlignTop);
  groups->addStretch(1);
  column->addLayout(groups);
  column->addStretch(1);

  connect(m_method, &QComboBox::activated, this, [this] { OnMethod(); });
  connect(m_outputs, &QComboBox::activated, this, [this] { OnOutputs(); });
  connect(m_nozzle1, &QComboBox::activated, this, [this] { OnList(kNozzle1Id, param::kNozzle1); });
  connect(m_nozzle2, &QComboBox::activated, this, [this] { OnList(kNozzle2Id, param::kNozzle2); });
  connect(m_outputMode, &QComboBox::activated, this, [this] { OnList(kOutputModeId, param::kOutputMode); });
  connect(m_manual, &CGDIPCheckbox::command, this, [this] { OnManual(); });
  connect(m_lowReservoir, &CGDIPCheckbox::command, this, [this] { OnLowReservoir(); });
  for (CNumericEdit* e : {m_pumpOff, m_timing, m_maxBoost})
    connect(e, &CNumericEdit::nenChanged, this, [this](int id, double v) { CommitDeclaredField(id, v, true); });
  FitPageToLayout();
}

bool CCfgWMParameters::OnInitDialog() {
  SetupDeclaredFields();
  LoadPage();
  return true;
}

void CCfgWMParameters::ShowOutput2(bool shown) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_nozzle2, m_nozzle2Label, m_outputMode, m_outputModeLabel})
    w->setVisible(shown);
}

int CCfgWMParameters::LoadPage() {
  if (!GetDocument()) return 1;
  const orv::cfg::ImageView wm = ConstImage();
  SelectIndex(m_method, wm.I32(param::kMethod));
  SelectIndex(m_outputs, wm.I32(param::kOutputs) - 1);
  SelectIndex(m_nozzle1, wm.I32(param::kNozzle1));
  SelectIndex(m_nozzle2, wm.I32(param::kNozzle2));
  SelectIndex(m_outputMode, wm.I32(param::kOutputMode));
  ShowOutput2(wm.I32(param::kOutputs) >= 2);
  m_manual->SetCheck(wm.I32(param::kManualEnable) != 0);
  m_lowReservoir->SetCheck(wm.I32(param::kLowReservoir) != 0);
  LoadDeclaredFields();
  return 1;
}

int CCfgWMParameters::OnConfigNotify(int hint) {
  if (!IsRetrieveHint(hint)) return 0;
  LoadPage();
  return 1;
}

void CCfgWMParameters::OnMethod() {
  CConfigDoc* doc = GetDocument();
  const int index = m_method->currentIndex();
  if (!doc || index < 0) return;
  Image().SetI32(param::kMethod, index);
  // Cells above 100 (from an imported file) mean nothing in either method:
  // the ECU gets the clamped table before the parameters.
  if (doc->ClampWmTable() && IsEcuOnline())
    QueueIcfRange(Icf(), 0, kTableRange.offset, kTableRange.length);
  Commit();
}

void CCfgWMParameters::OnOutputs() {
  const int index = m_outputs->currentIndex();
  if (!GetDocument() || index < 0) return;
  orv::cfg::ImageRef wm = Image();
  const bool two = index == 1;
  // Dropping to one output is refused while solenoid 2 is in use (the I/O
  // manager says why).
  if (!two && GetDocument()->IoMgr().IsIoItemInUse(Item(wm, kItemSolenoid2))) {
    SelectIndex(m_outputs, wm.I32(param::kOutputs) - 1);
    return;
  }
  wm.SetI32(param::kOutputs, index + 1);
  Item(wm, kItemSolenoid2).SetEnable(two ? 1 : 0);
  ShowOutput2(two);
  Commit();
}

void CCfgWMParameters::OnList(int controlId, std::size_t offset) {
  auto* combo = controlId == kNozzle1Id ? m_nozzle1 : controlId == kNozzle2Id ? m_nozzle2 : m_outputMode;
  const int index = combo->currentIndex();
  if (!GetDocument() || index < 0) return;
  Image().SetI32(offset, index);
  Commit();
}

void CCfgWMParameters::OnManual() {
  if (!GetDocument()) return;
  if (ApplyIoEnableCheck(*m_manual, param::kManualEnable, Item(Image(), kItemManualEnable))) Commit();
}

void CCfgWMParameters::OnLowReservoir() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  orv::cfg::ImageRef wm = Image();
  const bool on = m_lowReservoir->GetCheck() != 0;
  const CIOMgr& io = doc->IoMgr();
  // In that order: the first item in use tells why, the second is not asked.
  if (!on && (io.IsIoItemInUse(Item(wm, kItemLowFluidIn)) || io.IsIoItemInUse(Item(wm, kItemLowFluid)))) {
    m_lowReservoir->SetCheck(wm.I32(param::kLowReservoir) != 0);
    return;
  }
  wm.SetI32(param::kLowReservoir, on ? 1 : 0);
  Item(wm, kItemLowFluidIn).SetEnable(on ? 1 : 0);
  Item(wm, kItemLowFluid).SetEnable(on ? 1 : 0);
  Commit();
}
