/*
 * Keeps a graph and two grid rows in step for speed curves edited on a transmission page. Attach
 * must come first, as marks and curve updates skip a missing graph or row. Edits go from the cell
 * to the Transmission image and from there to the graph; marks take X from the sensor's channel
 * and Y from the speed channel.
 */
#include "pages/power_drivetrain/speedrows.h"

#include "configdoc/configdoc.h"
#include "controls/widgets/graph/gdip_graph_variants.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "pages/power_drivetrain/transpage.h"

using namespace transmission_icf;

void CSpeedRows::Attach(CGDIPGraphMulti* graph, CGridCtrl3D* first, CGridCtrl3D* second) {
  m_graph = graph;
  m_rows = {first, second};
}

void CSpeedRows::ShowMarks(float x, float y) {
  if (m_graph) m_graph->SetLiveValue(-1, x, y);
  // The axis is looked up anew for each mark, so a changed sensor choice or edited breakpoints
  // take effect at once.
  const CCfgTransmissionPage::XAxis axis = m_page.SensorXAxis(m_sensorField);
  for (const QPointer<CGridCtrl3D>& row : m_rows)
    if (row) row->SetTracePoint(x, 0.0f, axis.breakpoints.data(), nullptr, kPoints);
}

void CSpeedRows::HideMarks() {
  if (m_graph) m_graph->HideLiveValue();
  for (const QPointer<CGridCtrl3D>& row : m_rows)
    if (row) row->HideTracePoint();
}

void CSpeedRows::MarkLogCursor() {
  const std::optional<float> x = m_page.LoggedValue(m_page.SensorXAxis(m_sensorField).axis.channel);
  // Without a logged X the present marks are left alone, unlike in MarkLive, which hides them.
  if (!x) return;
  ShowMarks(*x, m_page.LoggedValue(kChannelSpeed).value_or(-1.0f));
}

void CSpeedRows::MarkLive() {
  const std::optional<float> x = m_page.LiveValue(m_page.SensorXAxis(m_sensorField).axis.channel);
  if (!x) {
    HideMarks();
    return;
  }
  // No live speed: no horizontal bar.
  ShowMarks(*x, m_page.LiveValue(kChannelSpeed).value_or(-1.0f));
}

void CSpeedRows::StoreCell(CGridCtrl3D& row, int column, double top, std::size_t curveOffset, int curve) {
  CConfigDoc* doc = m_page.GetDocument();
  if (!doc || column < 0 || column >= kPoints) return;
  const float v = typedvalue::ReadClamped(row.GetCellText(0, column), 0.0, top);
  row.FormatCellText(0, column, "%.0f", static_cast<double>(v));
  orv::cfg::ImageRef image = doc->Image(IcfType::Transmission);
  image.SetF32(curveOffset + 4 * std::size_t(column), v);
  if (!m_graph) return;
  std::array<float, kPoints> values{};
  // The curve is read back from the image, so the graph shows what was stored.
  for (int i = 0; i < kPoints; ++i) values[static_cast<std::size_t>(i)] = image.F32(curveOffset + 4 * std::size_t(i));
  m_graph->SetCurveValues(curve, values.data(), false);
  m_graph->Refresh();
}
