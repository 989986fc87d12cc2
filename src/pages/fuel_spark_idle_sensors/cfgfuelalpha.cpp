/*
 * Runs the Alpha-N table page, whose axes are not typed but computed from the two activation
 * values. A load or an accepted activation edit goes the same way: the activation values are read
 * from the image, both axes are derived and stored where they differ, and the grid is filled from
 * the result. Changes are committed last, so what is sent already holds axes that agree with the
 * activation values. The grid has to exist before the first load, since nothing is derived without
 * it.
 */
#include "pages/fuel_spark_idle_sensors/cfgfuelalpha.h"

#include <cmath>

#include "pages/fuel_spark_idle_sensors/model/fuelicf.h"
#include "pages/base/place.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/pagevalues.h"
#include "platform/qt/controlid.h"

using pagevalues::ReadFloats;

namespace cfgfuelalpha {

// Seven cells each way: the six points of an axis plus one for the axis cells. That makes 434 x
// 196, ending just above the RPM label at y = 360.
constexpr QRect kTablePlace(48, 160, 7 * 62, 7 * 28);

constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 536, 412)),
    PageField::Group(CCfgFuelAlpha::kActivationFrameId, "ACTIVATION VALUES", QRect(10, 8, 520, 112))
        .Help("#Activation"),
    PageField::Group(CCfgFuelAlpha::kTableFrameId, "FUEL FLOW (lb/hr)", QRect(10, 128, 520, 280)).Help("#PulseWidth"),
    PageField::Label(CCfgFuelAlpha::kTpsLabelId, "Max Alpha-N TPS", QRect(24, 34, 160, 22), LabelStyle::Text),
    PageField::Label(CCfgFuelAlpha::kRpmLabelId, "Max Alpha-N RPM", QRect(24, 62, 160, 22), LabelStyle::Text),
    PageField::Number(CCfgFuelAlpha::kTpsEditId, fuel_icf::kTpsActivation, 0, 100, 0.1f, "%.1f %%")
        .At(QRect(192, 32, 130, 26))
        .LabelledBy(CCfgFuelAlpha::kTpsLabelId)
        .Help("#TPSActivation"),
    PageField::Number(CCfgFuelAlpha::kRpmEditId, fuel_icf::kRpmActivation, 0, 15000, 1, "%.0f RPM")
        .At(QRect(192, 60, 130, 26))
        .LabelledBy(CCfgFuelAlpha::kRpmLabelId)
        .Help("#RPMActivation"),
    PageField::Label(CCfgFuelAlpha::kInfoId, "These values also determine Alpha-N map axis ranges",
                     QRect(24, 90, 496, 22), LabelStyle::Bold, orv::StringAlignmentNear),
    PageField::PlainLabel(CCfgFuelAlpha::kYLabelId, "TPS", QRect(20, 160, 24, 7 * 28), 90).Help("#YAxis"),
    PageField::PlainLabel(CCfgFuelAlpha::kXLabelId, "RPM", QRect(48, 360, 7 * 62, 22)).Help("#XAxis"),
    PageField::Place(CCfgFuelAlpha::kPlaceTable, kTablePlace),
};
constexpr HelpAnchor kAnchors[] = {{CCfgFuelAlpha::kGridId, "#Table"}};

// Fuel flow over throttle position (channel 30, whatever the load sensing).
constexpr CCfgSquareTablePage::Table kTable{
    CCfgFuelAlpha::kPageId, IcfType::Fuel, {fuel_icf::kAlphaBlock, fuel_icf::kAlphaBlockSize}, fuel_icf::kAlphaTable,
    fuel_icf::kAlphaPoints, 999.0f, "%.1f", 30,
};

}  // namespace cfgfuelalpha

CCfgFuelAlpha::CCfgFuelAlpha(QWidget* parent) : CCfgSquareTablePage(kDialogId, cfgfuelalpha::kTable, parent) {
  m_strHelpTopic = "tuning/fuel/fuel_alpha.htm";
  SetDefinitionsHelp("definitions/fuel/fuel_alpha.htm", cfgfuelalpha::kAnchors);
  // The fields are declared before the controls are built from them; the grid itself waits for
  // OnInitDialog.
  DeclareFields(cfgfuelalpha::kControls);
  resize(540, 420);
  BuildDeclaredControls();
}

CCfgFuelAlpha::~CCfgFuelAlpha() = default;

bool CCfgFuelAlpha::OnInitDialog() {
  m_bLoading = true;
  CConfigDlg::OnInitDialog();
  SetupDeclaredFields();
  // Must come before LoadPage: DeriveAxes returns at once without a grid, and ShowTable needs one
  // to fill.
  CreateGrid();
  ShowDataLogTrace();
  LoadPage();
  m_bLoading = false;
  return true;
}

// ---- the page contract ----

int CCfgFuelAlpha::LoadPage() {
  m_bLoading = true;
  if (GetDocument()) {
    // A stored value outside a field's range meets the field's own question;
    // Yes stores the bound through OnActivationChanged.
    LoadDeclaredFields();
    // Axes that disagreed with the activation values were rewritten: an
    // automatic change, sent while online like an edit.
    const bool changed = DeriveAxes();
    ShowTable();
    // Commits only when an axis was rewritten, so merely opening a page whose axes already agree
    // sends nothing.
    if (changed) Commit();
  }
  m_bLoading = false;
  return 1;
}

// ---- table ----

bool CCfgFuelAlpha::DeriveAxes() {
  if (!GetDocument() || !m_grid) return false;
  orv::cfg::ImageRef fuel = Image();
  const double rpmActivation = fuel.F32(fuel_icf::kRpmActivation);
  const double tpsActivation = fuel.F32(fuel_icf::kTpsActivation);
  bool changed = false;
  for (int n = 0; n < fuel_icf::kAlphaPoints; ++n) {
    // In double, so that a huge activation value cannot overflow before the
    // division; a point that is still no finite float is not stored.
    const std::size_t at = 4 * static_cast<std::size_t>(n);
    // RPM starts one step above zero and TPS starts at zero, and both end at the activation value.
    // With 1200 RPM and 10 % the axes are 200, 400, 600, 800, 1000, 1200 and 0, 2, 4, 6, 8, 10.
    const auto rpm = static_cast<float>((n + 1) * rpmActivation / 6.0);
    const auto tps = static_cast<float>(n * tpsActivation / 5.0);
    // With |= both stores always run; a short-circuiting || would skip the remaining ones after
    // the first change.
    changed |= pagevalues::StoreIfChanged(fuel, fuel_icf::kAlphaRpmAxis + at, rpm);
    changed |= pagevalues::StoreIfChanged(fuel, fuel_icf::kAlphaTpsAxis + at, tps);
  }
  return changed;
}

// The answer of DeriveAxes is dropped, so a caller that needs the new axes sent must commit
// itself, as OnActivationChanged does.
void CCfgFuelAlpha::RefreshTable() {
  DeriveAxes();
  ShowTable();
}

// Without a document the two vectors are left as they were, so they may be used only after a true
// answer.
bool CCfgFuelAlpha::ReadAxes(std::vector<float>& rpm, std::vector<float>& tps) const {
  if (!GetDocument()) return false;
  const orv::cfg::ImageView fuel = ConstImage();
  rpm = ReadFloats(fuel, fuel_icf::kAlphaRpmAxis, fuel_icf::kAlphaPoints);
  tps = ReadFloats(fuel, fuel_icf::kAlphaTpsAxis, fuel_icf::kAlphaPoints);
  return true;
}

// A typed 1234.6 RPM is stored as 1235, while TPS keeps its fraction. If the store is refused,
// neither the axes nor the grid change and nothing is committed.
void CCfgFuelAlpha::OnActivationChanged(int controlId, double value) {
  // The RPM is stored whole.
  if (!StoreDeclaredField(controlId, controlId == kRpmEditId ? std::round(value) : value)) return;
  RefreshTable();
  Commit();
}
