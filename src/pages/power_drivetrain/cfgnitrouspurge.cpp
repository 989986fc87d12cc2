/*
 * Builds the purge page: an activation check and four values that appear only while it is set. The
 * constructor declares and lays out the fields, and OnInitDialog sets them up and loads them from
 * the image. Value edits go straight to the base class, while the check also drives the enable
 * words of the purge's input and output items.
 */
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

namespace cfgnitrouspurge {

using Page = CCfgNitrousPurge;

// A purge value, shown while the purge is activated (word 1).
constexpr PageField Value(int id, std::size_t field, float min, float max, float step, const char* format,
                          int labelId, const char* label, const char* anchor) {
  // The rule compares with exactly 1, which is why OnFieldEdited stores the check as 1 or 0.
  return PageField::Number(id, field, min, max, step, format)
      .Labelled(labelId, label)
      .When(FieldRule::ShownWhile(purge::kActivate, FieldRule::Test::Equals, 1))
      .Help(anchor);
}

constexpr PageField kControls[] = {
    PageField::Group(Page::kFrameId, "PURGE SETUP", QRect()),
    PageField::Check(Page::kActivateId, purge::kActivate, "Activate").Help("#Activate"),
    Value(Page::kStartId, purge::kStartFrequency, 1, 999, 1, "%.0f Hz", 1409, "Start\nFrequency", "#StartFreq"),
    Value(Page::kEndId, purge::kEndFrequency, 1, 999, 1, "%.0f Hz", 1411, "End\nFrequency", "#EndFreq"),
    Value(Page::kRampId, purge::kRampTime, 0, 60, 0.1f, "%.1f sec", 1414, "Ramp\nTime", "#RampTime"),
    Value(Page::kPercentId, purge::kPercent, 0, 100, 1, "%.0f%%", 1412, "Percent", "#Percent"),
};

}  // namespace cfgnitrouspurge

CCfgNitrousPurge::CCfgNitrousPurge(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::Nitrous, kPurgePageRanges, parent) {
  m_strHelpTopic = "tuning/nitrous/nitrous_purge.htm";
  SetDefinitionsHelp("definitions/nitrous/nitrous_purge.htm");
  DeclareFields(cfgnitrouspurge::kControls);

  QVBoxLayout* column = MakeColumnPage();
  BuildDeclaredControls();
  auto* g = new QGridLayout(Control(kFrameId));
  g->addWidget(Control(kActivateId), 0, 0, 1, 2);
  int row = 1;
  for (int id : {kStartId, kEndId, kRampId, kPercentId}) {
    // Leaves height for captions that break over two lines, such as "Start\nFrequency".
    Control(DeclaredField(id)->labelId)->setMinimumHeight(36);
    PlaceFieldRow(g, row++, id);
  }
  column->addWidget(Control(kFrameId), 0, Qt::AlignLeft);
  column->addStretch(1);
  FitPageToLayout();
}

bool CCfgNitrousPurge::OnInitDialog() {
  SetupDeclaredFields();
  LoadPage();
  return true;
}

int CCfgNitrousPurge::LoadPage() {
  LoadDeclaredFields();
  return 1;
}

// All four values share one rule, so the start frequency stands for them. isHidden reports the
// widget's own state, so the answer holds even while the page itself is not on screen.
bool CCfgNitrousPurge::EditsShown() const { return !Control(kStartId)->isHidden(); }

void CCfgNitrousPurge::OnFieldEdited(const PageField& field, double value) {
  if (field.id != kActivateId) {
    CCfgIcfPage::OnFieldEdited(field, value);
    return;
  }
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  orv::cfg::ImageRef n = Image();
  const bool set = value != 0.0;
  IoItemHeader in = Item(n, kItemPurgeIn), out = Item(n, kItemPurgeOut);
  // Clearing is refused while either item is in use; the I/O manager says why.
  const CIOMgr& io = doc->IoMgr();
  if (!set && (io.IsIoItemInUse(in) || io.IsIoItemInUse(out))) {
    // The image is still unchanged here, so the reload restores the tick.
    LoadDeclaredFields();
    return;
  }
  n.SetI32(purge::kActivate, set ? 1 : 0);
  in.SetEnable(set ? 1 : 0);
  out.SetEnable(set ? 1 : 0);
  // Has to follow the write to purge::kActivate, the word the rules test, so that the four values
  // appear or vanish with the new state.
  ApplyFieldRules();
  Commit();
}
