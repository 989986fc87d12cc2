#include "pages/power_drivetrain/cfgboostbuilder.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"

#include "pages/power_drivetrain/boostcommon.h"
#include "pages/power_drivetrain/model/boosticf.h"

using namespace boost_icf;

namespace {

constexpr HelpAnchor kAnchors[] = {
    {1205, "#ParamMinTPS"},        {1206, "#ParamMinTPS"},         {1207, "#ParamMinBoost"},
    {1208, "#ParamMinBoost"},      {1209, "#ParamLaunchEnabled"},  {1210, "#ParamManualEnabled"},
    {1212, "#ParamDeactivate"},    {1213, "#ParamDeactivate"},     {1421, "#Param"},
    {2286, "#Builder"},            {2287, "#BuilderTimingRetard"}, {2290, "#BuilderTimingRetard"},
    {2288, "#BuilderFuelAdder"},   {2291, "#BuilderFuelAdder"},    {2289, "#BuilderNitrousActivation"},
};

constexpr std::size_t Field(std::size_t relative) { return kBuilderSetup + relative; }

// The numeric fields. The boost limits take the boost target's range at
// each load (it follows the MAP sensor's calibration).
using Page = CCfgBoostBuilder;
constexpr PageField kFields[] = {
    {Page::kMinTpsId, Field(builder::kMinTps), 0, 100, 1, "%.0f%%"},
    {Page::kMinBoostId, Field(builder::kMinBoost), 0, 0, 0.1f, "%.1f psig"},
    {Page::kMaxBoostId, Field(builder::kMaxBoost), 0, 0, 0.1f, "%.1f psig"},
    {Page::kFixedTimingId, Field(builder::kFixedTiming), -50, 50, 0.1f, "%.1f\xB0"},
    {Page::kFixedFuelId, Field(builder::kFixedFuel), 0, 9999, 1, "%.0f lb/hr"},
};

}  // namespace

CCfgBoostBuilder::CCfgBoostBuilder(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::Boost, kBuilderPageRanges, parent) {
  m_strHelpTopic = "tuning/boost/boost_builder.htm";
  SetDefinitionsHelp("definitions/boost/boost_builder.htm", kAnchors);
  DeclareFields(kFields);

  QVBoxLayout* column = MakeColumnPage();

  CGDIPFrame* params = MakeGroup(1421, "PARAMETERS");
  auto* p = new QGridLayout(params);
  m_minTps = MakeNumeric(kMinTpsId);
  m_minBoost = MakeNumeric(kMinBoostId);
  m_maxBoost = MakeNumeric(kMaxBoostId);
  p->addWidget(MakeLabel(1206, "Minimum TPS for Activation"), 0, 0);
  p->addWidget(m_minTps, 0, 1);
  p->addWidget(MakeLabel(1207, "Minimum Boost for Activation"), 1, 0);
  p->addWidget(m_minBoost, 1, 1);
  p->addWidget(MakeLabel(1212, "Maximum Boost for Activation"), 2, 0);
  p->addWidget(m_maxBoost, 2, 1);
  m_launch = MakeCheck(kLaunchId, "Trans Brake/Launch Enabled");
  m_manual = MakeCheck(kManualId, "Manual Boost Builder Enabled");
  p->addWidget(m_launch, 3, 0, 1, 2);
  p->addWidget(m_manual, 4, 0, 1, 2);
  column->addWidget(params);

  CGDIPFrame* functions = MakeGroup(2286, "BOOST BUILDER FUNCTIONS");
  auto* f = new QGridLayout(functions);
  m_fixedTimingOn = MakeCheck(kFixedTimingOnId, "Fixed Timing");
  m_fixedTiming = MakeNumeric(kFixedTimingId);
  m_fixedFuelOn = MakeCheck(kFixedFuelOnId, "Fixed Fuel");
  m_fixedFuel = MakeNumeric(kFixedFuelId);
  m_nitrous = MakeCheck(kNitrousId, "Nitrous Activation");
  f->addWidget(m_fixedTimingOn, 0, 0);
  f->addWidget(m_fixedTiming, 0, 1);
  f->addWidget(m_fixedFuelOn, 1, 0);
  f->addWidget(m_fixedFuel, 1, 1);
  f->addWidget(m_nitrous, 2, 0, 1, 2);
  column->addWidget(functions);

  for (CNumericEdit* e : {m_minTps, m_minBoost, m_maxBoost, m_fixedTiming, m_fixedFuel})
    connect(e, &CNumericEdit::nenChanged, this, [this](int id, double v) { CommitDeclaredField(id, v); });
  connect(m_launch, &CGDIPCheckbox::command, this, [this] { OnLaunch(); });
  connect(m_manual, &CGDIPCheckbox::command, this, [this] { OnManual(); });
  connect(m_nitrous, &CGDIPCheckbox::command, this, [this] { OnNitrous(); });
  connect(m_fixedTimingOn, &CGDIPCheckbox::command, this, [this] { OnFixedTiming(); });
  connect(m_fixedFuelOn, &CGDIPCheckbox::command, this, [this] { OnFixedFuel(); });
  FitPageToLayout();
}

bool CCfgBoostBuilder::OnInitDialog() {
  SetupDeclaredFields();
  LoadPage();
  return true;
}

int CCfgBoostBuilder::LoadPage() {
  const orv::cfg::ImageView boost = ConstImage();
  const auto [lo, hi] = boostpage::BoostTargetRange(GetDocument());
  m_minBoost->SetRange(lo, hi);
  m_maxBoost->SetRange(lo, hi);
  m_launch->SetCheck(boost.I32(Field(builder::kLaunch)) != 0);
  m_manual->SetCheck(boost.I32(Field(builder::kManual)) != 0);
  m_fixedTimingOn->SetCheck(boost.I32(Field(builder::kFixedTimingOn)) != 0);
  m_fixedFuelOn->SetCheck(boost.I32(Field(builder::kFixedFuelOn)) != 0);
  m_nitrous->SetCheck(boost.I32(Field(builder::kNitrous)) != 0);
  m_fixedTiming->Enable(boost.I32(Field(builder::kFixedTimingOn)) != 0);
  m_fixedFuel->Enable(boost.I32(Field(builder::kFixedFuelOn)) != 0);
  LoadDeclaredFields();
  return 1;
}

int CCfgBoostBuilder::OnConfigNotify(int hint) {
  if (!IsRetrieveHint(hint)) return 0;
  LoadPage();
  return 1;
}

void CCfgBoostBuilder::OnLaunch() {
  if (CConfigDoc* doc = GetDocument();
      doc && boostpage::ApplyLaunchCheck(*doc, *m_launch, Field(builder::kLaunch), kLaunchEnable))
    Commit();
}

void CCfgBoostBuilder::OnManual() {
  if (ApplyIoEnableCheck(*m_manual, Field(builder::kManual), Item(Image(), kItemManualBuild))) Commit();
}

void CCfgBoostBuilder::OnNitrous() {
  if (ApplyIoEnableCheck(*m_nitrous, Field(builder::kNitrous), Item(Image(), kItemNitrousBuilder))) Commit();
}

void CCfgBoostBuilder::OnFixedTiming() {
  const bool on = m_fixedTimingOn->GetCheck() != 0;
  Image().SetI32(Field(builder::kFixedTimingOn), on ? 1 : 0);
  m_fixedTiming->Enable(on);
  Commit();
}

void CCfgBoostBuilder::OnFixedFuel() {
  const bool on = m_fixedFuelOn->GetCheck() != 0;
  Image().SetI32(Field(builder::kFixedFuelOn), on ? 1 : 0);
  m_fixedFuel->Enable(on);
  Commit();
}
