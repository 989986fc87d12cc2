/*
 * Builds the traction settings form from a table of declared fields and arranges it with layouts.
 * Loading and storing go through the declared-field helpers; this code adds what depends on other
 * data: which methods can be ticked, how the speed window is formatted, and the enable switch that
 * is tied to an input. The display format follows the speed source, so it is set before the values
 * are loaded and again after the source changes. An edit is committed only when its store reports
 * success.
 */
#include "pages/power_drivetrain/cfgtraction.h"

#include <QGridLayout>
#include <utility>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/tractionicf.h"

using namespace traction_icf;

namespace cfgtraction {

using Page = CCfgTraction;

// Each method's switch, usable while its ICF is present (timing always).
constexpr std::pair<int, IcfType> kMethods[] = {{Page::kTimingId, IcfType::Traction},
                                                {Page::kNitrousId, IcfType::Nitrous},
                                                {Page::kBoostId, IcfType::Boost},
                                                {Page::kDbwId, IcfType::DriveByWire}};

// The speed window of activation, in whole units of the speed source (the
// shown format follows the source), held to its range.
constexpr PageField Speed(int id, std::size_t field, int labelId, const char* label) {
  return PageField::Number(id, field, 0, kSpeedLimit, 1, "%.0f", PageField::Type::U32).Labelled(labelId, label).Held();
}

// The rectangles are empty because the constructor's layouts place these controls.
constexpr PageField kControls[] = {
    PageField::Group(4244, "POWER REDUCTION SETUP", QRect()),
    PageField::Label(4246, "METHODS", QRect(), LabelStyle::Heading, orv::StringAlignmentCenter),
    PageField::Check(Page::kTimingId, kTimingOn, "Timing"),
    PageField::Check(Page::kNitrousId, kNitrousOn, "Nitrous %"),
    PageField::Check(Page::kBoostId, kBoostOn, "Boost"),
    PageField::Check(Page::kDbwId, kDbwOn, "DBW"),
    PageField::Check(Page::kEnableId, kEnable, "TC Enable"),
    Speed(Page::kMinId, kMinSpeed, 4383, "Minimum Driveshaft Speed for Activation"),
    Speed(Page::kMaxId, kMaxSpeed, 4384, "Maximum Driveshaft Speed for Activation"),
    PageField::Group(4245, "SPEED INPUT SELECTION", QRect()),
    PageField::Choice(Page::kSourceId, kSpeedSource, {}).Labelled(4247, "Driveshaft Speed Input for Traction Control"),
};

}  // namespace cfgtraction

CCfgTraction::CCfgTraction(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::Traction, kSettingsPageRanges, parent) {
  m_strHelpTopic = "tuning/traction/traction_settings.htm";
  SetDefinitionsHelp("definitions/traction/traction_settings.htm", {});
  DeclareFields(cfgtraction::kControls);

  QVBoxLayout* column = MakeColumnPage();
  // The layouts below fetch controls by id, so the controls must be built before them.
  BuildDeclaredControls();
  // The methods in a row under their heading, the switch, the window.
  auto* grid = new QGridLayout(Control(4244));
  grid->setContentsMargins(16, 30, 16, 16);
  Control(4246)->setMinimumHeight(22);
  grid->addWidget(Control(4246), 0, 0, 1, 4);
  // The order of kMethods is the column order: Timing lands in column 0 and DBW in column 3.
  for (int k = 0; k < 4; ++k) grid->addWidget(Control(cfgtraction::kMethods[k].first), 1, k);
  grid->addWidget(Control(kEnableId), 2, 0);
  // Each label spans columns 0 to 2 and its edit sits in column 3, which fits the four columns of
  // the methods.
  for (auto [row, id] : {std::pair{3, kMinId}, std::pair{4, kMaxId}}) {
    grid->addWidget(Control(DeclaredField(id)->labelId), row, 0, 1, 3);
    grid->addWidget(Control(id), row, 3);
  }
  column->addWidget(Control(4244), 0, Qt::AlignLeft);

  auto* row = new QGridLayout(Control(4245));
  row->setContentsMargins(16, 30, 16, 16);
  Control(kSourceId)->setMinimumWidth(200);
  PlaceFieldRow(row, 0, kSourceId);
  column->addWidget(Control(4245), 0, Qt::AlignLeft);
  column->addStretch(1);
  FitPageToLayout();
}

bool CCfgTraction::OnInitDialog() {
  SetupDeclaredFields();
  LoadPage();
  return true;
}

// Both ends of the window share one format, with whole numbers as the fallback when there is no
// document.
void CCfgTraction::ApplySpeedFormat() {
  const std::string format = GetDocument() ? GetDocument()->GetTractionSpeedFormat() : std::string("%.0f");
  for (int id : {kMinId, kMaxId}) Control<CNumericEdit>(id)->SetDisplayFormat(format);
}

int CCfgTraction::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  // Timing is always available; a disabled box still shows its word.
  for (auto [id, icf] : cfgtraction::kMethods) Control(id)->setEnabled(icf == IcfType::Traction || doc->IsIcfPresent(icf));
  ApplySpeedFormat();
  auto* source = Control<QComboBox>(kSourceId);
  // LoadPage can run again, so the list is emptied first or its entries would pile up.
  source->clear();
  FillTractionSpeedSourceCombo(source);
  // Comes after the combo is filled, since the stored source can only be selected from entries
  // that exist.
  LoadDeclaredFields();
  return 1;
}

void CCfgTraction::OnFieldEdited(const PageField& field, double value) {
  if (!GetDocument()) return;
  if (field.id == kEnableId) {
    // The switch and the enable word of its input are handled in one call, so this field must not
    // fall through to the plain store below.
    if (ApplyIoEnableCheck(*Control<CGDIPCheckbox>(kEnableId), kEnable, Item(Image(), kItemEnable))) Commit();
    return;
  }
  if (!StoreDeclaredField(field.id, value, field.held)) return;
  // The format is asked of the document, so the new source has to be stored first.
  if (field.id == kSourceId) ApplySpeedFormat();
  Commit();
}
