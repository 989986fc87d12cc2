/*
 * Builds the drive-by-wire parameter page from one table of declared fields that gives each
 * control its id, image word, range, format and visibility rule. The constructor declares and lays
 * out the controls, OnInitDialog sets them up and fills them, and LoadPage refills them from the
 * configuration. Edits take the base class's path, except for the dual switch, which also enables
 * or disables the I/O items of the second throttle body.
 */
#include "pages/power_drivetrain/cfgdbwparams.h"

#include <QGridLayout>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/dbwicf.h"

using namespace dbw_icf;

namespace cfgdbwparams {

using Page = CCfgDBWParameters;

// Recast at compile time from the model's table and sized by it, so a throttle body type added
// there reaches the combo box without a change here.
constexpr auto kBodies = [] {
  std::array<ChoiceItem, kThrottleBodies.size()> items{};
  for (std::size_t k = 0; k < items.size(); ++k) items[k] = {kThrottleBodies[k].text, kThrottleBodies[k].code};
  return items;
}();

// A "Restricted Use" setting, shown for that type only.
constexpr PageField Gain(int id, std::size_t field, float min, float max, int labelId, const char* label,
                         const char* anchor) {
  return PageField::Number(id, field, min, max, 0.1f, "%.1f")
      .Labelled(labelId, label)
      .When(FieldRule::ShownWhile(kType, FieldRule::Test::Equals, kRestrictedUse))
      .Help(anchor);
}

constexpr PageField kControls[] = {
    PageField::Group(Page::kFrameId, "THROTTLE BODY SETUP", QRect()).Help("#ThrottleBody"),
    PageField::Choice(Page::kTypeId, kType, kBodies).Labelled(3030, "Throttle Body Type").Help("#ThrottleBodyType"),
    PageField::Check(Page::kDualId, kDual, "Check for Dual Throttle Body Setup").Help("#ThrottleBodyDual"),
    Gain(Page::kPId, kGainP, 0, 100, 3319, "P", "#ThrottleBodyP"),
    Gain(Page::kIId, kGainI, 0, 100, 3320, "I", "#ThrottleBodyI"),
    Gain(Page::kDId, kGainD, 0, 100, 3321, "D", "#ThrottleBodyD"),
    Gain(Page::kFrequencyId, kFrequency, 100, 10000, 2361, "Frequency", "#ThrottleBodyPWMFreq"),
};

}  // namespace cfgdbwparams

CCfgDBWParameters::CCfgDBWParameters(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::DriveByWire, kParametersPageRanges, parent) {
  m_strHelpTopic = "tuning/dbw/dbw_param.htm";
  SetDefinitionsHelp("definitions/dbw/dbw_param.htm");
  DeclareFields(cfgdbwparams::kControls);

  QVBoxLayout* column = MakeColumnPage();
  // The fields must be declared before this call and the controls built before the layout code
  // below, which fetches them by id.
  BuildDeclaredControls();
  auto* grid = new QGridLayout(Control(kFrameId));
  grid->setContentsMargins(16, 30, 16, 16);
  Control(kTypeId)->setMinimumWidth(240);
  int row = 0;
  for (int id : {kTypeId, kDualId, kPId, kIId, kDId, kFrequencyId}) PlaceFieldRow(grid, row++, id);
  column->addWidget(Control(kFrameId), 0, Qt::AlignLeft);
  column->addStretch(1);
  FitPageToLayout();
}

bool CCfgDBWParameters::OnInitDialog() {
  SetupDeclaredFields();
  LoadPage();
  return true;
}

int CCfgDBWParameters::LoadPage() {
  LoadDeclaredFields();
  return 1;
}

// Every field but the dual switch goes to the base class, and so does the dual switch when there
// is no document to check its items against.
void CCfgDBWParameters::OnFieldEdited(const PageField& field, double value) {
  CConfigDoc* doc = GetDocument();
  if (field.id != kDualId || !doc) {
    CCfgIcfPage::OnFieldEdited(field, value);
    return;
  }
  orv::cfg::ImageRef dbw = Image();
  const bool state = value != 0.0;
  if (!state) {
    // Every item of the second body must be free before it goes.
    for (int item : kSecondBodyItems)
      if (doc->IoMgr().IsIoItemInUse(Item(dbw, item))) {
        // Nothing has been written yet, so reloading this one field puts the tick back. The loop
        // has to finish before the first write: if only the last item is in use, the others must
        // stay enabled too.
        LoadDeclaredFields({kDualId});
        return;
      }
  }
  // The switch word and the items' enable words change together ahead of one Commit, so they never
  // disagree in what is committed.
  dbw.SetI32(kDual, state ? 1 : 0);
  for (int item : kSecondBodyItems) Item(dbw, item).SetEnable(state ? 1 : 0);
  Commit();
}
