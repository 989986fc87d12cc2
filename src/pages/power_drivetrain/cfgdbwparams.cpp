#include "pages/power_drivetrain/cfgdbwparams.h"

#include <QGridLayout>
#include <utility>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/dbwicf.h"

using namespace dbw_icf;

namespace {

// The controller gains and the motor drive frequency.
constexpr PageField kFields[4] = {
    {CCfgDBWParameters::kPId, kGainP, 0, 100, 0.1f, "%.1f"},
    {CCfgDBWParameters::kIId, kGainI, 0, 100, 0.1f, "%.1f"},
    {CCfgDBWParameters::kDId, kGainD, 0, 100, 0.1f, "%.1f"},
    {CCfgDBWParameters::kFrequencyId, kFrequency, 100, 10000, 0.1f, "%.1f"},
};
// The label beside each field's edit, in the same order.
constexpr std::pair<int, const char*> kLabels[4] = {{3319, "P"}, {3320, "I"}, {3321, "D"}, {2361, "Frequency"}};

constexpr HelpAnchor kAnchors[] = {
    {2358, "#ThrottleBodyPWMFreq"}, {2361, "#ThrottleBodyPWMFreq"}, {3027, "#ThrottleBodyDual"},
    {3028, "#ThrottleBody"},        {3029, "#ThrottleBodyType"},    {3030, "#ThrottleBodyType"},
    {3316, "#ThrottleBodyP"},       {3319, "#ThrottleBodyP"},       {3317, "#ThrottleBodyI"},
    {3320, "#ThrottleBodyI"},       {3318, "#ThrottleBodyD"},       {3321, "#ThrottleBodyD"},
};

}  // namespace

CCfgDBWParameters::CCfgDBWParameters(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::DriveByWire, kParametersPageRanges, parent) {
  m_strHelpTopic = "tuning/dbw/dbw_param.htm";
  SetDefinitionsHelp("definitions/dbw/dbw_param.htm", kAnchors);
  DeclareFields(kFields);

  QVBoxLayout* column = MakeColumnPage();
  CGDIPFrame* group = MakeGroup(3028, "THROTTLE BODY SETUP");
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(16, 30, 16, 16);
  m_type = MakeCombo(kTypeId);
  m_type->setMinimumWidth(240);
  grid->addWidget(MakeLabel(3030, "Throttle Body Type"), 0, 0);
  grid->addWidget(m_type, 0, 1);
  m_dual = MakeCheck(kDualId, "Check for Dual Throttle Body Setup");
  grid->addWidget(m_dual, 1, 1);
  for (std::size_t k = 0; k < 4; ++k) {
    m_labels[k] = MakeLabel(kLabels[k].first, kLabels[k].second);
    m_edits[k] = MakeNumeric(kFields[k].id);
    grid->addWidget(m_labels[k], 2 + static_cast<int>(k), 0);
    grid->addWidget(m_edits[k], 2 + static_cast<int>(k), 1);
    connect(m_edits[k], &CNumericEdit::nenChanged, this, [this](int id, double v) { CommitDeclaredField(id, v); });
  }
  column->addWidget(group, 0, Qt::AlignLeft);
  column->addStretch(1);
  connect(m_type, &QComboBox::activated, this, [this] { OnType(); });
  connect(m_dual, &CGDIPCheckbox::command, this, [this] { OnDual(); });
  FitPageToLayout();
}

bool CCfgDBWParameters::OnInitDialog() {
  SetupDeclaredFields();
  m_type->clear();
  for (const ThrottleBody& body : kThrottleBodies) m_type->addItem(QString::fromLatin1(body.text), body.code);
  LoadPage();
  return true;
}

void CCfgDBWParameters::ShowGains(bool shown) {
  for (std::size_t k = 0; k < 4; ++k) {
    m_edits[k]->setVisible(shown);
    m_labels[k]->setVisible(shown);
  }
}

int CCfgDBWParameters::LoadPage() {
  if (!GetDocument()) return 1;
  const orv::cfg::ImageView dbw = ConstImage();
  SelectDataOrNone(m_type, dbw.I32(kType));
  m_dual->SetCheck(dbw.I32(kDual) != 0);
  LoadDeclaredFields();
  ShowGains(HasGains(dbw.I32(kType)));
  return 1;
}

int CCfgDBWParameters::OnConfigNotify(int hint) {
  if (!IsRetrieveHint(hint)) return 0;
  LoadPage();
  return 1;
}

void CCfgDBWParameters::OnType() {
  if (!GetDocument() || m_type->currentIndex() < 0) return;
  const std::int32_t type = m_type->currentData().toInt();
  Image().SetI32(kType, type);
  ShowGains(HasGains(type));
  Commit();
}

void CCfgDBWParameters::OnDual() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  orv::cfg::ImageRef dbw = Image();
  const bool state = m_dual->GetCheck() != 0;
  if (!state) {
    // Every item of the second body must be free before it goes.
    for (int item : kSecondBodyItems)
      if (doc->IoMgr().IsIoItemInUse(Item(dbw, item))) {
        m_dual->SetCheck(dbw.I32(kDual) != 0);
        return;
      }
  }
  dbw.SetI32(kDual, state ? 1 : 0);
  for (int item : kSecondBodyItems) Item(dbw, item).SetEnable(state ? 1 : 0);
  Commit();
}
