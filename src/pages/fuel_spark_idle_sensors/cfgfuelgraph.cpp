/*
 * Supplies the fuel-specific parts of a 3-D table chart: titles, shown values, value text, point
 * colours and stepping limits. The chart itself comes from CBaseTableGraph, whose hooks are
 * overridden here. Mode derives the unit from the load sensing and the Conversion toggle at each
 * call, so headings, values and read-out agree without a stored mode. The region to show has to be
 * set before the window is initialised.
 */
#include "pages/fuel_spark_idle_sensors/cfgfuelgraph.h"

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelbase.h"
#include "platform/chart/chartwnd.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

namespace cfgfuelgraph {

// Beside the title, shown unless the load is Alpha-N.
constexpr PageField kControls[] = {
    PageField::Toggle(CCfgFuelGraph::kConversionId, "Conversion",
                      QRect(CConfigDlg::kDefaultPageWidth - 7 - 110, 10, 110, 20))
        .Hidden(),
};

}  // namespace cfgfuelgraph

CCfgFuelGraph::CCfgFuelGraph(QWidget* parent) : CBaseTableGraph(kDialogId, kPageId, IcfType::Fuel, parent) {
  m_strHelpTopic = "tuning/fuel/fuel_graph.htm";
  SetDefinitionsHelp("definitions/fuel/fuel_graph.htm", {});
  DeclareFields(cfgfuelgraph::kControls);
  BuildDeclaredControls();
  // Looked up after the controls are built; OnInitDialog uses the pointer without a test.
  m_sideBox = Control(kConversionId);
}

// Creates the page without a parent and hands it to the caller. Argument 0 leaves the default
// region, for which PageTitle names no columns or rows.
CConfigDlg* CCfgFuelGraph::Make(int, cfgpage::PageArgument argument) {
  auto* page = new CCfgFuelGraph();
  if (argument != 0) page->SetTuningRegion(cfgpage::TuningRegion::Unpack(argument));
  return page;
}

void CCfgFuelGraph::SetTuningRegion(cfgpage::TuningRegion region) {
  m_region = {region.firstColumn, region.firstRow, region.columnCount, region.rowCount};
}

bool CCfgFuelGraph::OnInitDialog() {
  m_sideBox->setVisible(GetLoadSensing() != 1);
  return CBaseTableGraph::OnInitDialog();
}

// Columns and rows are counted from 1 in the title: a first column of 3 with a count of 4 reads "4
// to 7". ShownRegion is used because a stored count may be 0, meaning up to the table's edge.
QString CCfgFuelGraph::PageTitle() const {
  if (m_region == tablegraph::Region{}) return QStringLiteral("Fuel Tuning");
  const tablegraph::Region r = ShownRegion();
  return QString::fromStdString(orv::FormatC("Fuel Tuning Columns:%i to %i, Rows:%i to %i", r.firstColumn + 1,
                                             r.firstColumn + r.columnCount, r.firstRow + 1,
                                             r.firstRow + r.rowCount));
}

// Follows the same rule as UpdateTitle on the base fuel page. Sensing 1 gives mode 0 in lb/hr.
// Either pointer may be null when the caller does not need that text.
int CCfgFuelGraph::Mode(const char** unit, const char** title) const {
  const int sensing = GetLoadSensing();
  int mode = 0;
  bool ve = false;
  if (sensing == 0 || sensing == 2) {
    mode = m_bConversion ? 1 : 0;
    ve = m_bConversion;
  } else if (sensing == 3) {
    mode = m_bConversion ? 2 : 0;
    ve = !m_bConversion;
  }
  if (unit) *unit = ve ? "%" : "lb/hr";
  if (title) *title = ve ? CCfgFuelBase::kTitleVe : CCfgFuelBase::kTitleFlow;
  return mode;
}

// Mode fills in a title for every load sensing, so the string is not built from a null pointer.
std::string CCfgFuelGraph::ChartTitle() const {
  const char* title = nullptr;
  Mode(nullptr, &title);
  return title;
}

// Converts at the breakpoints of the cell itself, so the row and column must be those of the whole
// table, not of the shown region.
float CCfgFuelGraph::ShownValue(int loadRow, int column, float stored) const {
  const int mode = Mode();
  CConfigDoc* doc = GetDocument();
  if (!doc || mode == 0) return stored;
  const orv::cfg::ImageView fuel = ConstImage();
  const float rpm = fuel.F32(basetable::RpmPoint(column));
  const float load = fuel.F32(basetable::LoadPoint(loadRow));
  return mode == 1 ? doc->FuelFlowToVe(rpm, load, stored) : doc->VeToFuelFlow(rpm, load, stored);
}

// A load in psi gets one decimal, as 14.7 would otherwise read 15; other units are shown whole.
std::string CCfgFuelGraph::ValueText(double value, double rpm, double load) const {
  const char* unit = "";
  Mode(&unit);
  CConfigDoc* doc = GetDocument();
  const std::string loadUnits = doc ? doc->GetLoadAxisUnits() : std::string();
  return IsPsiDisplay() ? orv::FormatC("Fuel Tuning Value %.3f %s @ %.0fRPM,%.1f%s", value, unit, rpm, load,
                                       loadUnits.c_str())
                        : orv::FormatC("Fuel Tuning Value %.3f %s @ %.0fRPM,%.0f%s", value, unit, rpm, load,
                                       loadUnits.c_str());
}

void CCfgFuelGraph::SetPointColours(bool beforeTitles) {
  CConfigDoc* doc = GetDocument();
  if (beforeTitles || !doc || !Chart()) return;
  const auto learned = static_cast<const CConfigDoc*>(doc)->LearnedCellFlags();
  const tablegraph::Region r = ShownRegion();
  for (int i = 0; i < r.rowCount; ++i)
    for (int j = 0; j < r.columnCount; ++j) {
      // The flags cover the whole table in rows of 31, while the chart counts from the region's
      // corner. With the region starting at row 10, column 3, point (1, 2) reads flag 31 * 11 + 5
      // = 346.
      const auto flag = learned[static_cast<std::size_t>(basetable::kMaxPoints * (r.firstRow + i) + r.firstColumn + j)];
      Chart()->SetCell(orv::chart::prop::kPointColors, i, j, static_cast<double>(flag ? kLearnedColour : kPlainColour));
    }
}

void CCfgFuelGraph::ArrowStep(int key, int& rowStep, int& columnStep) const {
  // Fixed directions: columns across, rows up, whatever the rotation.
  tablegraph::ArrowStepAtRotation(180, key, rowStep, columnStep);
}

void CCfgFuelGraph::OnConversion() {
  if (GetLoadSensing() == 1) return;
  m_bConversion = Control<CGDIPCheckbox>(kConversionId)->GetCheck() != 0;
  // The selection is noted before the chart is rebuilt and set again afterwards, so the same cell
  // stays selected in the other unit. While conversion is on CanStep refuses steps, since the
  // shown values are not the stored ones.
  const int row = SelectedRow(), column = SelectedColumn();
  BuildChart();
  SelectPoint(row, column);
}
