#include "pages/power_drivetrain/cfgtraction.h"

#include <QGridLayout>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/tractionicf.h"

using namespace traction_icf;

namespace {

// The speed window of activation, in whole units of the speed source; the
// shown format follows the source.
constexpr PageField kTractionSpeedFields[] = {
    {CCfgTraction::kMinId, kMinSpeed, 0, kSpeedLimit, 1, "%.0f", PageField::Units::Plain, PageField::Type::U32},
    {CCfgTraction::kMaxId, kMaxSpeed, 0, kSpeedLimit, 1, "%.0f", PageField::Units::Plain, PageField::Type::U32},
};

}  // namespace

CCfgTraction::CCfgTraction(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::Traction, kSettingsPageRanges, parent) {
  m_strHelpTopic = "tuning/traction/traction_settings.htm";
  SetDefinitionsHelp("definitions/traction/traction_settings.htm", {});
  DeclareFields(kTractionSpeedFields);

  QVBoxLayout* column = MakeColumnPage();
  CGDIPFrame* setup = MakeGroup(4244, "POWER REDUCTION SETUP");
  auto* grid = new QGridLayout(setup);
  grid->setContentsMargins(16, 30, 16, 16);
  CGDIPGlowLabel* methods = MakeLabel(4246, "", 1);
  SetupHeadingLabel(*methods, QStringLiteral("METHODS"), 1);
  methods->setMinimumHeight(22);
  grid->addWidget(methods, 0, 0, 1, 4);
  m_methods = {{{kTimingId, kTimingOn, MakeCheck(kTimingId, "Timing")},
                {kNitrousId, kNitrousOn, MakeCheck(kNitrousId, "Nitrous %")},
                {kBoostId, kBoostOn, MakeCheck(kBoostId, "Boost")},
                {kDbwId, kDbwOn, MakeCheck(kDbwId, "DBW")}}};
  for (int k = 0; k < 4; ++k) {
    const Method& m = m_methods[static_cast<std::size_t>(k)];
    grid->addWidget(m.box, 1, k);
    const int id = m.id;
    connect(m.box, &CGDIPCheckbox::command, this, [this, id] { OnMethod(id); });
  }
  m_enable = MakeCheck(kEnableId, "TC Enable");
  grid->addWidget(m_enable, 2, 0);
  connect(m_enable, &CGDIPCheckbox::command, this, [this] { OnEnable(); });
  m_min = MakeNumeric(kMinId);
  m_max = MakeNumeric(kMaxId);
  grid->addWidget(MakeLabel(4383, "Minimum Driveshaft Speed for Activation"), 3, 0, 1, 3);
  grid->addWidget(m_min, 3, 3);
  grid->addWidget(MakeLabel(4384, "Maximum Driveshaft Speed for Activation"), 4, 0, 1, 3);
  grid->addWidget(m_max, 4, 3);
  for (CNumericEdit* e : {m_min, m_max})
    connect(e, &CNumericEdit::nenChanged, this, [this](int id, double v) { CommitDeclaredField(id, v, true); });
  column->addWidget(setup, 0, Qt::AlignLeft);

  CGDIPFrame* input = MakeGroup(4245, "SPEED INPUT SELECTION");
  auto* row = new QGridLayout(input);
  row->setContentsMargins(16, 30, 16, 16);
  m_source = MakeCombo(kSourceId);
  m_source->setMinimumWidth(200);
  row->addWidget(MakeLabel(4247, "Driveshaft Speed Input for Traction Control"), 0, 0);
  row->addWidget(m_source, 0, 1);
  connect(m_source, &QComboBox::activated, this, [this] { OnSource(); });
  column->addWidget(input, 0, Qt::AlignLeft);
  column->addStretch(1);
  FitPageToLayout();
}

bool CCfgTraction::OnInitDialog() {
  SetupDeclaredFields();
  LoadPage();
  return true;
}

void CCfgTraction::ApplySpeedFormat() {
  const std::string format = GetDocument() ? GetDocument()->GetTractionSpeedFormat() : std::string("%.0f");
  m_min->SetDisplayFormat(format);
  m_max->SetDisplayFormat(format);
}

int CCfgTraction::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  const orv::cfg::ImageView trac = ConstImage();
  const IcfType icfs[4] = {IcfType::Traction, IcfType::Nitrous, IcfType::Boost, IcfType::DriveByWire};
  for (std::size_t k = 0; k < 4; ++k) {
    const Method& m = m_methods[k];
    // Timing is always available; a disabled box still shows its word.
    m.box->setEnabled(k == 0 || doc->IsIcfPresent(icfs[k]));
    m.box->SetCheck(trac.I32(m.offset) != 0);
  }
  ApplySpeedFormat();
  LoadDeclaredFields();
  m_enable->SetCheck(trac.I32(kEnable) != 0);
  m_source->clear();
  FillTractionSpeedSourceCombo(m_source);
  SelectDataOrNone(m_source, trac.I32(kSpeedSource));
  return 1;
}

int CCfgTraction::OnConfigNotify(int hint) {
  if (hint == cfgpage::kHintLogCursor || hint == cfgpage::kHintOffline || hint == cfgpage::kHintLiveFrameShown)
    return 1;
  if (!IsRetrieveHint(hint)) return 0;
  LoadPage();
  return 1;
}

void CCfgTraction::OnMethod(int controlId) {
  if (!GetDocument()) return;
  for (const Method& m : m_methods)
    if (m.id == controlId) {
      Image().SetI32(m.offset, m.box->GetCheck() != 0 ? 1 : 0);
      Commit();
    }
}

void CCfgTraction::OnEnable() {
  if (!GetDocument()) return;
  if (ApplyIoEnableCheck(*m_enable, kEnable, Item(Image(), kItemEnable))) Commit();
}

void CCfgTraction::OnSource() {
  if (!GetDocument() || m_source->currentIndex() < 0) return;
  Image().SetI32(kSpeedSource, GetComboSelectedData(m_source));
  ApplySpeedFormat();
  Commit();
}
