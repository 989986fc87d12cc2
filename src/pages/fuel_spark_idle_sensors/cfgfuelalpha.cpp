#include "pages/fuel_spark_idle_sensors/cfgfuelalpha.h"

#include <cmath>

#include "pages/fuel_spark_idle_sensors/model/fuelicf.h"
#include "app/workspace/place.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/pagevalues.h"
#include "platform/qt/controlid.h"

using page::Place;
using pagevalues::ReadFloats;

namespace {

constexpr PageField kCfgfuelalphaFields[] = {
    {CCfgFuelAlpha::kTpsEditId, fuel_icf::kTpsActivation, 0, 100, 0.1f, "%.1f %%"},
    {CCfgFuelAlpha::kRpmEditId, fuel_icf::kRpmActivation, 0, 15000, 1, "%.0f RPM"},
};

constexpr HelpAnchor kCfgfuelalphaAnchors[] = {
    {900, "#Table"},          {1003, "#XAxis"},         {1005, "#YAxis"},
    {1520, "#PulseWidth"},    {2260, "#RPMActivation"}, {2262, "#RPMActivation"},
    {2261, "#TPSActivation"}, {2263, "#TPSActivation"}, {2264, "#Activation"},
};

constexpr QRect kCfgfuelalphaTablePlace(48, 160, 7 * 62, 7 * 28);

// Fuel flow over throttle position (channel 30, whatever the load sensing).
constexpr CCfgSquareTablePage::Table kAlphaTable{
    CCfgFuelAlpha::kPageId, IcfType::Fuel, {fuel_icf::kAlphaBlock, fuel_icf::kAlphaBlockSize}, fuel_icf::kAlphaTable,
    fuel_icf::kAlphaPoints, 999.0f, "%.1f", 30,
};

}  // namespace

CCfgFuelAlpha::CCfgFuelAlpha(QWidget* parent) : CCfgSquareTablePage(kDialogId, kAlphaTable, parent) {
  m_strHelpTopic = "tuning/fuel/fuel_alpha.htm";
  SetDefinitionsHelp("definitions/fuel/fuel_alpha.htm", kCfgfuelalphaAnchors);
  DeclareFields(kCfgfuelalphaFields);
  resize(540, 420);

  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 536, 412));
  m_activationFrame = Place(new CGDIPFrame(this, QStringLiteral("ACTIVATION VALUES")), kActivationFrameId,
                                   QRect(10, 8, 520, 112));
  m_tableFrame =
      Place(new CGDIPFrame(this, QStringLiteral("FUEL FLOW (lb/hr)")), kTableFrameId, QRect(10, 128, 520, 280));
  m_tpsLabel =
      Place(new CGDIPGlowLabel(this, QStringLiteral("TPS Activation")), kTpsLabelId, QRect(24, 34, 160, 22));
  m_rpmLabel =
      Place(new CGDIPGlowLabel(this, QStringLiteral("RPM Activation")), kRpmLabelId, QRect(24, 62, 160, 22));
  m_tpsEdit = Place(new CNumericEdit(this, kTpsEditId), kTpsEditId, QRect(192, 32, 130, 26));
  m_rpmEdit = Place(new CNumericEdit(this, kRpmEditId), kRpmEditId, QRect(192, 60, 130, 26));
  m_info = Place(new CGDIPGlowLabel(this, QStringLiteral("Info")), kInfoId, QRect(24, 90, 496, 22));
  m_yLabel = Place(new CGDIPLabel(this, QStringLiteral("Y axis")), kYLabelId, QRect(20, 160, 24, 7 * 28));
  m_xLabel = Place(new CGDIPLabel(this, QStringLiteral("X Axis Label")), kXLabelId, QRect(48, 360, 7 * 62, 22));
  m_tableFrame->lower();
  m_activationFrame->lower();
  m_frame->lower();
  SetPlaceholderRect(kPlaceTable, kCfgfuelalphaTablePlace);

  connect(m_tpsEdit, &CNumericEdit::nenChanged, this, &CCfgFuelAlpha::OnActivationChanged);
  connect(m_rpmEdit, &CNumericEdit::nenChanged, this, &CCfgFuelAlpha::OnActivationChanged);
}

CCfgFuelAlpha::~CCfgFuelAlpha() = default;

bool CCfgFuelAlpha::OnInitDialog() {
  m_bLoading = true;
  CConfigDlg::OnInitDialog();
  SetupDeclaredFields();
  SetupTextLabel(*m_tpsLabel, QStringLiteral("Max Alpha-N TPS"), orv::StringAlignmentFar);
  SetupTextLabel(*m_rpmLabel, QStringLiteral("Max Alpha-N RPM"), orv::StringAlignmentFar);
  SetupBoldLabel(*m_info, QStringLiteral("These values also determine Alpha-N map axis ranges"),
                 orv::StringAlignmentNear);
  m_yLabel->SetText(QStringLiteral("TPS"));
  m_yLabel->m_fAngle = 90.0f;
  m_yLabel->ResetBuffers();
  m_xLabel->SetText(QStringLiteral("RPM"));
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
    const auto rpm = static_cast<float>((n + 1) * rpmActivation / 6.0);
    const auto tps = static_cast<float>(n * tpsActivation / 5.0);
    changed |= pagevalues::StoreIfChanged(fuel, fuel_icf::kAlphaRpmAxis + at, rpm);
    changed |= pagevalues::StoreIfChanged(fuel, fuel_icf::kAlphaTpsAxis + at, tps);
  }
  return changed;
}

void CCfgFuelAlpha::RefreshTable() {
  DeriveAxes();
  ShowTable();
}

bool CCfgFuelAlpha::ReadAxes(std::vector<float>& rpm, std::vector<float>& tps) const {
  if (!GetDocument()) return false;
  const orv::cfg::ImageView fuel = ConstImage();
  rpm = ReadFloats(fuel, fuel_icf::kAlphaRpmAxis, fuel_icf::kAlphaPoints);
  tps = ReadFloats(fuel, fuel_icf::kAlphaTpsAxis, fuel_icf::kAlphaPoints);
  return true;
}

void CCfgFuelAlpha::OnActivationChanged(int controlId, double value) {
  // The RPM is stored whole.
  if (!StoreDeclaredField(controlId, controlId == kRpmEditId ? std::round(value) : value)) return;
  RefreshTable();
  Commit();
}
