/*
 * Supplies the parts of the shared table graph that differ for the spark table: the text for a
 * point, the surface colour and the arrow-key mapping. Each reads the chart or document afresh and
 * copes with its absence.
 */
#include "pages/fuel_spark_idle_sensors/cfgsparkgraph.h"

#include "configdoc/configdoc.h"
#include "platform/chart/chartwnd.h"
#include "platform/core/numbers.h"

CCfgSparkGraph::CCfgSparkGraph(QWidget* parent) : CBaseTableGraph(kDialogId, kPageId, IcfType::Spark, parent) {
  m_strHelpTopic = "tuning/spark/spark_graph.htm";
  SetDefinitionsHelp("definitions/spark/spark_graph.htm", {});
}

std::string CCfgSparkGraph::ValueText(double value, double rpm, double load) const {
  CConfigDoc* doc = GetDocument();
  const std::string units = doc ? doc->GetLoadAxisUnits() : std::string();
  // Psi loads span few whole numbers, so they keep one decimal; other units are shown whole.
  return IsPsiDisplay() ? orv::FormatC("Spark Timing Value %.1f @ %.0fRPM,%.1f%s", value, rpm, load, units.c_str())
                        : orv::FormatC("Spark Timing Value %.1f @ %.0fRPM,%.0f%s", value, rpm, load, units.c_str());
}

void CCfgSparkGraph::SetPointColours(bool beforeTitles) {
  if (beforeTitles && Chart()) Chart()->SetElement(orv::chart::prop::kSubsetColors, 0, static_cast<double>(kSurfaceColour));
}

void CCfgSparkGraph::ArrowStep(int key, int& rowStep, int& columnStep) const {
  // The selection follows the screen direction at the chart's rotation.
  const int rotation = Chart() ? Chart()->GetInteger(orv::chart::prop::kRotation) : 176;
  // Without a chart the rotation counts as 176, so the keys still give a step.
  tablegraph::ArrowStepAtRotation(rotation, key, rowStep, columnStep);
}
