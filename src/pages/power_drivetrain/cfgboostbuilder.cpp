/*
 * Edits the boost builder's settings in the Boost image through a list of declared fields, laid
 * out in two groups. The constructor declares and builds the controls, OnInitDialog sets them up
 * and calls LoadPage, and LoadPage first fits the boost limits to the current target range and
 * then fills the fields. An edit comes back through OnFieldEdited: number fields and the two
 * fixed-value switches go to the base page, while the launch, manual and nitrous boxes also touch
 * an I/O item and commit only when the change is accepted.
 */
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

namespace cfgboostbuilder {

using Page = CCfgBoostBuilder;

// Offsets in the builder namespace count from the start of the builder block, while the page
// fields address the whole image, hence the added base.
constexpr std::size_t Field(std::size_t relative) { return kBuilderSetup + relative; }

// A fixed value is usable while its switch is on.
constexpr FieldRule UsedWhile(std::size_t relative) { return FieldRule::EnabledWhile(Field(relative)); }

// The boost limits take the boost target's range at each load (it follows
// the MAP sensor's calibration).
constexpr PageField kControls[] = {
    PageField::Group(1421, "PARAMETERS", QRect()).Help("#Param"),
    PageField::Number(Page::kMinTpsId, Field(builder::kMinTps), 0, 100, 1, "%.0f%%")
        .Labelled(1206, "Minimum TPS for Activation")
        .Help("#ParamMinTPS"),
    PageField::Number(Page::kMinBoostId, Field(builder::kMinBoost), 0, 0, 0.1f, "%.1f psig")
        .Labelled(1207, "Minimum Boost for Activation")
        .Help("#ParamMinBoost"),
    PageField::Number(Page::kMaxBoostId, Field(builder::kMaxBoost), 0, 0, 0.1f, "%.1f psig")
        .Labelled(1212, "Maximum Boost for Activation")
        .Help("#ParamDeactivate"),
    PageField::Check(Page::kLaunchId, Field(builder::kLaunch), "Trans Brake/Launch Enabled").Help("#ParamLaunchEnabled"),
    PageField::Check(Page::kManualId, Field(builder::kManual), "Manual Boost Builder Enabled").Help("#ParamManualEnabled"),
    PageField::Group(2286, "BOOST BUILDER FUNCTIONS", QRect()).Help("#Builder"),
    PageField::Check(Page::kFixedTimingOnId, Field(builder::kFixedTimingOn), "Fixed Timing").Help("#BuilderTimingRetard"),
    PageField::Number(Page::kFixedTimingId, Field(builder::kFixedTiming), -50, 50, 0.1f, "%.1f\xB0")
        .When(UsedWhile(builder::kFixedTimingOn))
        .Help("#BuilderTimingRetard"),
    PageField::Check(Page::kFixedFuelOnId, Field(builder::kFixedFuelOn), "Fixed Fuel").Help("#BuilderFuelAdder"),
    PageField::Number(Page::kFixedFuelId, Field(builder::kFixedFuel), 0, 9999, 1, "%.0f lb/hr")
        .When(UsedWhile(builder::kFixedFuelOn))
        .Help("#BuilderFuelAdder"),
    PageField::Check(Page::kNitrousId, Field(builder::kNitrous), "Nitrous Activation").Help("#BuilderNitrousActivation"),
};

}  // namespace cfgboostbuilder

CCfgBoostBuilder::CCfgBoostBuilder(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::Boost, kBuilderPageRanges, parent) {
  m_strHelpTopic = "tuning/boost/boost_builder.htm";
  SetDefinitionsHelp("definitions/boost/boost_builder.htm");
  DeclareFields(cfgboostbuilder::kControls);

  QVBoxLayout* column = MakeColumnPage();
  BuildDeclaredControls();
  // The group boxes looked up from here on exist only once BuildDeclaredControls has run.
  auto* p = new QGridLayout(Control(1421));
  int row = 0;
  // The row counter runs on into the next loop: the numbers take rows 0 to 2 and the check boxes
  // rows 3 and 4, across both columns.
  for (int id : {kMinTpsId, kMinBoostId, kMaxBoostId}) PlaceFieldRow(p, row++, id);
  for (int id : {kLaunchId, kManualId}) p->addWidget(Control(id), row++, 0, 1, 2);
  column->addWidget(Control(1421));

  // Each fixed value beside its switch.
  auto* f = new QGridLayout(Control(2286));
  f->addWidget(Control(kFixedTimingOnId), 0, 0);
  f->addWidget(Control(kFixedTimingId), 0, 1);
  f->addWidget(Control(kFixedFuelOnId), 1, 0);
  f->addWidget(Control(kFixedFuelId), 1, 1);
  f->addWidget(Control(kNitrousId), 2, 0, 1, 2);
  column->addWidget(Control(2286));
  FitPageToLayout();
}

bool CCfgBoostBuilder::OnInitDialog() {
  SetupDeclaredFields();
  LoadPage();
  return true;
}

int CCfgBoostBuilder::LoadPage() {
  const auto [lo, hi] = boostpage::BoostTargetRange(GetDocument());
  // Both limits are declared with the range 0..0, so the real range has to be set before
  // LoadDeclaredFields puts the stored values in.
  for (int id : {kMinBoostId, kMaxBoostId}) Control<CNumericEdit>(id)->SetRange(lo, hi);
  LoadDeclaredFields();
  return 1;
}

void CCfgBoostBuilder::OnFieldEdited(const PageField& field, double value) {
  using cfgboostbuilder::Field;
  CConfigDoc* doc = GetDocument();
  // Only the three check box cases below use this pointer.
  auto* box = Control<CGDIPCheckbox>(field.id);
  switch (field.id) {
    case kLaunchId:
      // The setup page's launch flag is passed as the other flag, so the shared item stays enabled
      // while that one is set. A refused change stores nothing and needs no commit.
      if (doc && boostpage::ApplyLaunchCheck(*doc, *box, Field(builder::kLaunch), kLaunchEnable)) Commit();
      return;
    case kManualId:
      if (ApplyIoEnableCheck(*box, Field(builder::kManual), Item(Image(), kItemManualBuild))) Commit();
      return;
    case kNitrousId:
      if (ApplyIoEnableCheck(*box, Field(builder::kNitrous), Item(Image(), kItemNitrousBuilder))) Commit();
      return;
    // Fields without an I/O item take the base page's path; the cases above return first, so their
    // flags are not handled twice.
    default: CCfgIcfPage::OnFieldEdited(field, value);
  }
}
