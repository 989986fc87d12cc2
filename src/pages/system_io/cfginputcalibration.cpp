// The calibration table of an input with a custom preset: sixteen raw
// readings (row 900, below the graph) and the sixteen values they stand for
// (row 901 above it, and graph 907), the rules that keep them valid, and the
// page's two undo stacks.

#include <algorithm>
#include <cmath>
#include <vector>

#include "configdoc/configdoc.h"
#include "pages/system_io_core/ioicf.h"
#include "configdoc/units.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/system_io/cfginputconfig.h"
#include "pages/system_io/system_page_helpers.h"
#include "platform/core/numbers.h"

using namespace inputconfig;

namespace {

// Where an undo snapshot keeps its sixteen floats.
constexpr std::size_t kSnapshotAt = UndoRange::kXAxisAt;

// The image offset of a calibration row: 0 raw points, 1 values.
std::size_t RowAt(int row) { return row == 0 ? input_record::kTableRow0 : input_record::kTableRow1; }

// A cell's text as a number (locale-free; no number reads 0).
double CellNumber(const std::string& text) {
  // Infinity and NaN also become 0, so the clamps that follow get a finite number.
  const double v = orv::ParseDouble(text);
  return std::isfinite(v) ? v : 0.0;
}

}  // namespace

// Reads one calibration row of the current input, 0 for raw readings and 1 for values. It returns
// a copy, so changing the array leaves the record as it was.
std::array<float, 16> CCfgInputConfig::Points(int row) const {
  std::array<float, 16> v{};
  const ConstInputRecord in = Record();
  for (int i = 0; i < 16; ++i) {
    const float x = in.TablePoint(row, i);
    // Points that are not numbers are shown and compared as 0.
    v[static_cast<std::size_t>(i)] = std::isfinite(x) ? x : 0.0f;
  }
  return v;
}

void CCfgInputConfig::CreateCalibrationGrids() {
  // Grids from an earlier call are dropped first, so that a repeated call doesn't leave two sets
  // on the page.
  DropGrids(m_values, m_raw);
  m_raw = new CGridCtrl3D(this);
  m_raw->CreateRow(this, PlaceholderRect(kPlaceRaw), 16, kRawGridId, 14);
  m_values = new CGridCtrl3D(this);
  m_values->CreateRow16(this, PlaceholderRect(kPlaceValues), kValueGridId);
  // Each lower() puts its widget beneath the rest, so the last one called, the page frame, ends up
  // at the very back.
  m_calibrationGroup->lower();
  m_group->lower();
  m_frame->lower();
}

// Changes the grid only; storing the values is left to the caller.
void CCfgInputConfig::ShowValues(const std::array<float, 16>& values) {
  if (!m_values) return;
  const std::string format = ValueFormat();
  // The text is formatted beforehand and passed through "%s", so a percent sign in it isn't taken
  // as a format.
  for (int i = 0; i < 16; ++i)
    m_values->FormatCellText(0, i, "%s", FormatValue(format, values[static_cast<std::size_t>(i)]).c_str());
  m_values->InvalidateGrid();
}

void CCfgInputConfig::FillCalibration() {
  if (!m_raw || !m_values) return;
  const std::array<float, 16> x = Points(0);
  const std::array<float, 16> y = Points(1);
  // Both rows go to the graph as pairs: point i is drawn at raw reading i and value i.
  m_graph->SetXValues(x.data());
  m_graph->SetYValues(y.data(), true, false);
  const std::string raw = RawFormat();
  for (int i = 0; i < 16; ++i)
    m_raw->FormatCellText(0, i, "%s", FormatValue(raw, x[static_cast<std::size_t>(i)]).c_str());
  m_raw->InvalidateGrid();
  ShowValues(y);
}

// Switches between the two ways to correct an input: the table for a custom preset, the single
// offset for the other analog presets. Styles that are neither get no offset.
void CCfgInputConfig::ShowCalibrationTable() {
  const bool custom = IsCustomPreset();
  for (QWidget* w : std::initializer_list<QWidget*>{m_calibrationGroup, m_graph, m_raw.data(), m_values.data()})
    if (w) w->setVisible(custom);
  const bool offset = !custom && IsAnalogStyle(Style());
  m_offsetLabel->setVisible(offset);
  m_offset->setVisible(offset);
  if (offset) LoadDeclaredFields({kOffsetId});
  // The background frame is fitted to the lowest visible group, so it shrinks when the table is
  // hidden.
  FitFrameToControl(m_frame, custom ? static_cast<QWidget*>(m_calibrationGroup) : static_cast<QWidget*>(m_group));
}

// Replaces the value row when its end points don't fit the preset's range, as after a change of
// preset. The raw row stays. Returns true only if a stored point changed.
bool CCfgInputConfig::RespaceCalibration() {
  InputRecord in = Record();
  if (!in.IsValid() || !IsAnalogStyle(in.Style())) return false;
  // Only the first and last values are tested, so an odd point in the middle doesn't trigger a
  // respacing.
  if (!CalibrationOutsideRange(in.TablePoint(1, 0), in.TablePoint(1, 15), m_absMin, m_absMax)) return false;
  const std::array<float, 16> even = EvenValues(m_absMin, m_absMax);
  bool changed = false;
  for (int i = 0; i < 16; ++i) {
    const float v = even[static_cast<std::size_t>(i)];
    const float old = in.TablePoint(1, i);
    // Comparing bits rather than numbers lets a stored NaN count as different from the new value,
    // and leaves identical points untouched, so a repeated call reports no change.
    if (std::memcmp(&v, &old, sizeof v) == 0) continue;
    in.SetTablePoint(1, i, v);
    changed = true;
  }
  if (!changed) return false;
  // During a load the change is only noted; CommitLoadCorrection marks the document once loading
  // is over.
  if (m_bLoading) m_bAutoChanged = true;
  ShowValues(even);
  m_graph->SetYValues(even.data(), true, false);
  return true;
}

// ---- grid and graph edits ----

long CCfgInputConfig::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kRawGridId && info.controlId != kValueGridId) return 0;
  if (info.code == GVN_TABLECHANGED) {
    // A cell edit stores its value without reporting it; the change is reported here, on the table
    // notice.
    OnChanged(m_nViewId);
  } else if (info.code == GVN_CELLEDITED && info.row == 0 && info.column >= 0 && info.column < 16) {
    if (info.controlId == kRawGridId) OnRawEdited(info.column);
    else OnValueEdited(info.column);
  }
  return 0;
}

void CCfgInputConfig::OnRawEdited(int column) {
  InputRecord in = Record();
  if (!in.IsValid() || !m_raw) return;
  const double typed = CellNumber(m_raw->GetCellText(0, column));
  // The snapshot must be taken before the record is written, or undo would restore the new value.
  if (IsCaptureOf(kRawGridId)) SaveUndoState(kRawGridId);
  const std::int32_t style = in.Style();
  // The ceiling follows the unit of the raw reading: 999999 ohms for a thermistor, otherwise 20 or
  // 5 volts. Typing 7 on a 5 V input therefore gives 5.
  const float max = style == IO_STYLE_THERMISTOR ? 999999.0f : style == IO_STYLE_20VOLT ? 20.0f : 5.0f;
  const std::string format = RawFormat();
  std::array<float, 16> x = Points(0);
  const float v = system_io::ClampField(typed, 0.0f, max);
  // The grid has the last word on an axis value, so its answer, not the clamped input, is shown
  // and stored.
  const float stored = m_raw->EditColumnAxisValue(column, v, 0.0f, max, x.data(), format, 16);
  x[static_cast<std::size_t>(column)] = stored;
  m_raw->FormatCellText(0, column, "%s", FormatValue(format, stored).c_str());
  // The whole row is written back. Since Points read bad numbers as 0, an edit also replaces a
  // stored NaN with 0.
  for (int i = 0; i < 16; ++i)
    if (std::isfinite(x[static_cast<std::size_t>(i)])) in.SetTablePoint(0, i, x[static_cast<std::size_t>(i)]);
  m_graph->SetXValues(Points(0).data());
}

void CCfgInputConfig::OnValueEdited(int column) {
  InputRecord in = Record();
  if (!in.IsValid() || !m_values) return;
  const double typed = CellNumber(m_values->GetCellText(0, column));
  if (IsCaptureOf(kValueGridId)) SaveUndoState(kValueGridId);
  // Values are held to the preset's absolute range, not to the narrower display limits: with a
  // range of 0 to 150, a typed 200 becomes 150.
  const float v = system_io::ClampField(typed, m_absMin, m_absMax);
  m_values->FormatCellText(0, column, "%s", FormatValue(ValueFormat(), v).c_str());
  in.SetTablePoint(1, column, v);
  m_graph->SetYValues(Points(1).data(), true, false);
}

void CCfgInputConfig::OnGraphChanged(int controlId) {
  InputRecord in = Record();
  if (controlId != kGraphId || !in.IsValid()) return;
  // A drag shares its undo stack with the value grid, as both change the same sixteen floats.
  if (IsCaptureOf(kGraphId)) SaveUndoState(kGraphId);
  std::array<float, 16> y{};
  m_graph->GetYValues(y.data());
  for (int i = 0; i < 16; ++i)
    if (std::isfinite(y[static_cast<std::size_t>(i)])) in.SetTablePoint(1, i, y[static_cast<std::size_t>(i)]);
  // The row is read back from the record, so a point skipped as not finite shows its stored value.
  ShowValues(Points(1));
  OnChanged(m_nViewId);
}

// ---- undo ----

// A snapshot holds the stack's sixteen floats of the current input's record.
std::vector<UndoRange> CCfgInputConfig::UndoRangesOf(int stack) const {
  // The stack number doubles as the row number: stack 0 restores raw readings, stack 1 values.
  if (stack < 0 || stack > 1 || !Record().IsValid()) return {};
  // Sixteen floats of four bytes make the 64 bytes.
  return {UndoRange{stack, InputRecordOffset(m_nInput) + RowAt(stack), 64, kSnapshotAt}};
}

orv::cfg::ImageRef CCfgInputConfig::UndoImage() const {
  CConfigDoc* doc = GetDocument();
  return doc ? doc->Image(IcfType::InputsOutputs) : orv::cfg::ImageRef();
}
