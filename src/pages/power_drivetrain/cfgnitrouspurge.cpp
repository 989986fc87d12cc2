#include "pages/power_drivetrain/cfgnitrouspurge.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "configdoc/configdoc.h"
#include "configdoc/iomgr.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "pages/power_drivetrain/model/nitrousicf.h"

using namespace nitrous_icf;

namespace {
constexpr HelpAnchor kCfgnitrouspurgeAnchors[] = {
    {1378, "#Activate"}, {1408, "#StartFreq"}, {1409, "#StartFreq"}, {1410, "#EndFreq"},  {1411, "#EndFreq"},
    {1412, "#Percent"},  {1413, "#Percent"},   {1414, "#RampTime"},  {1415, "#RampTime"},
};

constexpr PageField kCfgnitrouspurgeFields[] = {
    {CCfgNitrousPurge::kStartId, purge::kStartFrequency, 1, 999, 1, "%.0f Hz"},
    {CCfgNitrousPurge::kEndId, purge::kEndFrequency, 1, 999, 1, "%.0f Hz"},
    {CCfgNitrousPurge::kRampId, purge::kRampTime, 0, 60, 0.1f, "%.1f sec"},
    {CCfgNitrousPurge::kPercentId, purge::kPercent, 0, 100, 1, "%.0f%%"},
};
}  // namespace

CCfgNitrousPurge::CCfgNitrousPurge(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::Nitrous, kPurgePageRanges, parent) {
  m_strHelpTopic = "tuning/nitrous/nitrous_purge.htm";
  SetDefinitionsHelp("definitions/nitrous/nitrous_purge.htm", kCfgnitrouspurgeAnchors);
  DeclareFields(kCfgnitrouspurgeFields);

  QVBoxLayout* column = MakeColumnPage();
  CGDIPFrame* frame = MakeGroup(1377, "PURGE SETUP");
  auto* g = new QGridLayout(frame);
  m_activate = MakeCheck(kActivateId, "Activate");
  g->addWidget(m_activate, 0, 0, 1, 2);
  m_start = MakeNumeric(kStartId);
  m_end = MakeNumeric(kEndId);
  m_ramp = MakeNumeric(kRampId);
  m_percent = MakeNumeric(kPercentId);
  struct Row {
    int labelId;
    const char* text;
    CNumericEdit* edit;
  } rows[] = {{1409, "Start\nFrequency", m_start},
              {1411, "End\nFrequency", m_end},
              {1414, "Ramp\nTime", m_ramp},
              {1412, "Percent", m_percent}};
  int r = 1;
  for (const Row& row : rows) {
    CGDIPGlowLabel* label = MakeLabel(row.labelId, row.text);
    label->setMinimumHeight(36);
    g->addWidget(label, r, 0);
    g->addWidget(row.edit, r, 1);
    m_edits.push_back(label);
    m_edits.push_back(row.edit);
    connect(row.edit, &CNumericEdit::nenChanged, this, [this](int id, double v) { CommitDeclaredField(id, v); });
    ++r;
  }
  column->addWidget(frame, 0, Qt::AlignLeft);
  column->addStretch(1);
  connect(m_activate, &CGDIPCheckbox::command, this, [this] { OnActivate(); });
  FitPageToLayout();
}

bool CCfgNitrousPurge::OnInitDialog() {
  SetupDeclaredFields();
  LoadPage();
  return true;
}

int CCfgNitrousPurge::LoadPage() {
  const orv::cfg::ImageView n = ConstImage();
  m_activate->SetCheck(n.I32(purge::kActivate) != 0);
  LoadDeclaredFields();
  ShowEdits();
  return 1;
}

void CCfgNitrousPurge::ShowEdits() {
  const bool shown = ConstImage().I32(purge::kActivate) == 1;
  for (QWidget* w : m_edits) w->setVisible(shown);
}

bool CCfgNitrousPurge::EditsShown() const { return !m_start->isHidden(); }

int CCfgNitrousPurge::OnConfigNotify(int hint) {
  if (!IsRetrieveHint(hint)) return 0;
  LoadPage();
  return 1;
}

void CCfgNitrousPurge::OnActivate() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  orv::cfg::ImageRef n = Image();
  const bool set = m_activate->GetCheck() != 0;
  IoItemHeader in = Item(n, kItemPurgeIn), out = Item(n, kItemPurgeOut);
  // Clearing is refused while either item is in use; the I/O manager says why.
  const CIOMgr& io = doc->IoMgr();
  if (!set && (io.IsIoItemInUse(in) || io.IsIoItemInUse(out))) {
    m_activate->SetCheck(n.I32(purge::kActivate) != 0);
    ShowEdits();
    return;
  }
  n.SetI32(purge::kActivate, set ? 1 : 0);
  in.SetEnable(set ? 1 : 0);
  out.SetEnable(set ? 1 : 0);
  ShowEdits();
  Commit();
}
