/*
 * Shared code for pages that edit one nitrous stage. SettleStage fixes the page id first, because
 * the stage index and with it StageOffset come from that id. From then on, rows and curves travel
 * between the image's floats and the grid or graph in blocks of sixteen. The mark readers supply
 * an optional value, empty when there is nothing to draw.
 */
#include "pages/power_drivetrain/nitrousstagebase.h"

#include "configdoc/configdoc.h"
#include "controls/grid/gridctrlorvx.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "pages/power_drivetrain/model/boostcurves.h"
#include "pages/power_drivetrain/model/typedvalue.h"

using namespace nitrous_icf;

CNitrousStageBase::CNitrousStageBase(int dialogId, int firstPage, QWidget* parent)
    : CCfgIcfPage(dialogId, firstPage, IcfType::Nitrous, {}, parent), m_firstPage(firstPage) {
  m_nViewId = firstPage;
}

void CNitrousStageBase::SettleStage() {
  // With a first page id of 1081, the ids 1081 to 1084 stay as they are, while 1080 or 1085
  // becomes 1081.
  if (m_nViewId < m_firstPage || m_nViewId >= m_firstPage + kStageCount) m_nViewId = m_firstPage;
  // Every edit ends with the stage's own page id.
  SetPageId(m_nViewId);
}

std::array<float, CNitrousStageBase::kPoints> CNitrousStageBase::StageFloats(std::size_t field) const {
  return nitrous_stage::Floats(ConstImage(), StageOffset() + field);
}

void CNitrousStageBase::WriteRow(CGridCtrlORVX* grid, int row, std::size_t first, const char* format) const {
  if (!grid) return;
  const std::array<float, kPoints> v = nitrous_stage::Floats(ConstImage(), first);
  for (int i = 0; i < kPoints; ++i) grid->FormatCellText(row, i, format, double(v[std::size_t(i)]));
  grid->InvalidateGrid();
}

float CNitrousStageBase::StoreCell(CGridCtrlORVX& grid, int row, int column, std::size_t first, double lo, double hi,
                                   const char* format) {
  const float v = typedvalue::ReadClamped(grid.GetCellText(row, column), lo, hi);
  grid.FormatCellText(row, column, format, double(v));
  // The clamped number itself is stored, not the cell's rounded text, so the image can hold more
  // digits than the grid shows.
  Image().SetF32(first + 4 * std::size_t(column), v);
  return v;
}

void CNitrousStageBase::StoreCurve(const CGDIPGraph& graph, std::size_t first, double lo, double hi) {
  std::array<float, kPoints> v{};
  graph.GetYValues(v.data());
  orv::cfg::ImageRef image = Image();
  // Points are four bytes apart, so point 3 lands at first + 12.
  for (int i = 0; i < kPoints; ++i)
    image.SetF32(first + 4 * std::size_t(i), typedvalue::ClampF(v[std::size_t(i)], lo, hi));
}

std::optional<float> CNitrousStageBase::LiveValue(int channel) const {
  const CConfigDoc* doc = GetDocument();
  if (!doc) return std::nullopt;
  return boost_curves::MarkValue(doc->GetChannelValue(channel));
}

bool CNitrousStageBase::LogCursorSet() const {
  const IDataLogSource* log = GetDataLog();
  // The source's -1 means that no cursor is set.
  return GetDocument() && !IsEcuOnline() && log && log->CursorSample() != -1;
}

std::optional<float> CNitrousStageBase::LoggedValue(int channel) const {
  const IDataLogSource* log = GetDataLog();
  if (!LogCursorSet() || !log) return std::nullopt;
  const std::optional<float> v = DataLogValue(*log, channel, log->CursorSample());
  // A sample the log lacks stays empty instead of turning into a mark at zero.
  return v ? boost_curves::MarkValue(double(*v)) : std::nullopt;
}
