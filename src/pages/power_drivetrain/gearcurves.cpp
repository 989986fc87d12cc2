/*
 * Edits a set of curves in the Transmission ICF, one per gear or shift or a single one, as a graph
 * and as a row of numbers. Loading, editing and marking do nothing until SelectView has set a
 * CurveSpec. An edit in either view goes to the image first, and the other view is then refilled
 * from there. Logged and live readings mark an x position on the graph, and on the row when they
 * belong to the selected curve or the marker is free.
 */
#include "pages/power_drivetrain/gearcurves.h"

#include <cmath>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph_variants.h"
#include "controls/widgets/graph/model/gears.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "pages/power_drivetrain/transpage.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

using namespace gearcurves;
using transmission_icf::kPoints;

namespace gearcurves {

// The single curve's row.
constexpr orv::COLORREF kBlack = 0;

}  // namespace gearcurves

// The page's controls must already exist, because they are looked up once by id and the graph is
// connected right away. As a QObject child of the page, the editor is deleted with it.
CGearCurveEditor::CGearCurveEditor(CCfgTransmissionPage& page)
    : QObject(&page),
      m_page(page),
      m_heading(orv::FindControl<CGDIPGlowLabel>(&page, kHeadingId)),
      m_graph(orv::FindControl<CGDIPGraphMulti>(&page, kGraphId)),
      m_selectLabel(orv::FindControl<CGDIPGlowLabel>(&page, kSelectLabelId)),
      m_list(orv::FindControl<CComboBoxNoScroll>(&page, kSelectId)),
      m_gearLabel(orv::FindControl<CGDIPGlowLabel>(&page, kLabelId)) {
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
  // The id is checked here because OnCurveSelected receives only the curve; OnGraphChanged checks
  // its own.
  connect(m_graph, &CGDIPGraphMulti::curveSelected, this, [this](int id, int curve) {
    if (id == kGraphId) OnCurveSelected(curve);
  });
}

CGearCurveEditor::~CGearCurveEditor() = default;

void CGearCurveEditor::Init() {
  CCfgTransmissionPage::SetupHeadingLabel(*m_heading, QString(), orv::StringAlignmentCenter);
  CCfgTransmissionPage::SetupTextLabel(*m_selectLabel, QStringLiteral("Select Gear to Edit"), orv::StringAlignmentFar);
  CCfgTransmissionPage::SetupBoldLabel(*m_gearLabel, QString::fromLatin1(orv::GearName(0)), orv::StringAlignmentNear);
  m_gearLabel->m_bGlowOn = false;
  m_gearLabel->m_crText = orv::GearColor(m_selected);
  m_gearLabel->ResetBuffers();
  m_graph->SetTitle(std::string());
  m_graph->EnablePointTips();
  // Drops an earlier row before making a new one, so a repeated Init does not leave two.
  CConfigDlg::DropGrids(m_row);
  m_row = m_page.CreateRowGrid(kRowPlace, kRowId);
  for (int j = 0; j < kPoints; ++j) m_row->SetCellTextColor(0, j, transmission_icf::GearTextColor(m_selected));
}

// A shift joins two gears, so six gears give five shift curves. The result is also held to the
// stored number: six gears with four stored curves give 4. The inner max keeps the upper bound at
// 1 or more, since std::clamp needs its low bound not to exceed the high one.
int CGearCurveEditor::CurveCount() const {
  if (!m_spec || m_spec->labels == Labels::Single) return 1;
  int n = m_page.GearCount();
  if (m_spec->labels == Labels::Shifts) --n;
  return std::clamp(n, 1, std::max(1, m_spec->stored));
}

std::string CGearCurveEditor::CurveName(int c) const {
  if (!m_spec || m_spec->labels == Labels::Single) return std::string();
  return m_spec->labels == Labels::Shifts ? transmission_icf::ShiftGearsLabel(c) : transmission_icf::GearLabel(c);
}

// Returns zeros without a spec or document. Points are 4-byte floats, so point 3 lies 12 bytes
// after the curve's offset.
std::array<float, kPoints> CGearCurveEditor::StoredCurve(int c) const {
  std::array<float, kPoints> values{};
  if (!m_spec || !m_page.GetDocument()) return values;
  const orv::cfg::ImageView image = m_page.GetDocument()->Image(IcfType::Transmission);
  for (int i = 0; i < kPoints; ++i) values[static_cast<std::size_t>(i)] = image.F32(CurveOffset(c) + 4 * std::size_t(i));
  return values;
}

std::vector<float> CGearCurveEditor::XBreakpoints() const {
  std::vector<float> x(kPoints);
  if (!m_spec) return x;
  if (m_spec->sensorField != kNoSensor) {
    const CCfgTransmissionPage::XAxis axis = m_page.SensorXAxis(m_spec->sensorField);
    // The target has kPoints entries, so the sensor axis must not bring more than that.
    std::copy(axis.breakpoints.begin(), axis.breakpoints.end(), x.begin());
    return x;
  }
  // Dividing by kPoints - 1 includes both ends: for a range of 0 to 100 the first breakpoint is 0
  // and the last is 100.
  for (int i = 0; i < kPoints; ++i)
    x[static_cast<std::size_t>(i)] = static_cast<float>(m_spec->xMin + (m_spec->xMax - m_spec->xMin) * i / (kPoints - 1));
  return x;
}

// Load calls this again after SelectView did, so a sensor axis is read afresh from the page each
// time. Without a sensor the graph gets no breakpoints, only the limits.
void CGearCurveEditor::SetupAxes() {
  if (!m_spec) return;
  m_graph->SetTitle(std::string());
  if (m_spec->sensorField != kNoSensor) {
    const CCfgTransmissionPage::XAxis x = m_page.SensorXAxis(m_spec->sensorField);
    m_graph->SetXAxis(x.axis.name, x.axis.units, "%.0f", "%.0f", x.axis.min, x.axis.max, true, true, true,
                      x.breakpoints.data());
  } else {
    m_graph->SetXAxis(m_spec->xName, m_spec->xUnits, m_spec->format, m_spec->format, m_spec->xMin, m_spec->xMax, true,
                      true, true, nullptr);
  }
  m_graph->SetYAxisBasic(m_spec->yName, m_spec->yUnits, m_spec->format, m_spec->yMin, m_spec->yMax);
}

void CGearCurveEditor::SelectView(const CurveSpec& spec) {
  // Only the address is kept, so the spec must live as long as the view is in use.
  m_spec = &spec;
  m_page.m_nViewId = spec.viewId;
  const bool list = spec.labels != Labels::Single;
  if (list) {
    m_selectLabel->SetText(spec.labels == Labels::Shifts ? QStringLiteral("Select Shift to Edit")
                                                          : QStringLiteral("Select Gear to Edit"));
  } else {
    // One unnamed curve.
    const std::string none;
    // Load sets names for the multi-curve views only, so the previous view's names have to be
    // cleared here.
    m_graph->SetCurveNames(1, &none);
  }
  SetupAxes();
  if (m_row) {
    m_row->m_fClearValue = spec.clearValue;
    m_row->HideTracePoint();
  }
  m_heading->SetText(QString::fromLatin1(spec.heading));
  m_selectLabel->setVisible(list);
  m_gearLabel->setVisible(list);
  m_list->setVisible(list);
  m_page.LoadPage();
  // The stack holds snapshots of this view's curves only.
  m_page.ClearUndo(0);
}

// Sets text and colour only; the callers follow it with InvalidateGrid.
void CGearCurveEditor::WriteRow(const std::array<float, kPoints>& values) {
  if (!m_row || !m_spec) return;
  const bool single = m_spec->labels == Labels::Single;
  CCfgTransmissionPage::WriteRowValues(*m_row, values.data(), single ? kBlack : transmission_icf::GearTextColor(m_selected),
                                       m_spec->format);
}

void CGearCurveEditor::ShowSelected() {
  // A single curve has no selection to show; Load writes its row itself.
  if (!m_spec || m_spec->labels == Labels::Single) return;
  if (m_row) {
    WriteRow(StoredCurve(m_selected));
    m_row->InvalidateGrid();
  }
  m_gearLabel->m_crText = orv::GearColor(m_selected);
  m_gearLabel->ResetBuffers();
  m_gearLabel->SetText(QString::fromStdString(m_spec->labels == Labels::Shifts
                                                  ? transmission_icf::ShiftGearsLabel(m_selected)
                                                  : std::string(orv::GearName(m_selected))));
  m_graph->ActiveCurve = m_selected;
  // Some views place the log cursor again after a change of curve, since the row's marker depends
  // on which one is selected.
  if (m_spec->logAfterShow) MarkLogCursor();
}

void CGearCurveEditor::Load() {
  if (!m_spec) return;
  // While this is set, MarkLiveValues returns at once, so a live frame cannot mark a half-filled
  // view.
  m_loading = true;
  // Read once and used for the list, the names and the curves, so the three agree in number.
  const int n = CurveCount();
  // A retrieve may have changed the type and so the count.
  m_selected = std::clamp(m_selected, 0, n - 1);
  if (m_spec->labels != Labels::Single) {
    // Rebuilt from scratch because the number of entries can change. Clearing loses the selection,
    // which is then put back from m_selected.
    m_list->clear();
    for (int c = 0; c < n; ++c) m_list->addItem(QString::fromStdString(CurveName(c)), c);
    m_list->setCurrentIndex(m_selected);
    std::vector<std::string> names;
    for (int c = 0; c < n; ++c) names.push_back(CurveName(c));
    m_graph->SetCurveNames(n, names.data());
  }
  SetupAxes();
  for (int c = 0; c < n; ++c) {
    const std::array<float, kPoints> values = StoredCurve(c);
    m_graph->SetCurveValues(c, values.data(), true);
  }
  m_graph->Refresh();
  if (m_spec->labels == Labels::Single) {
    WriteRow(StoredCurve(0));
    if (m_row) m_row->InvalidateGrid();
  } else {
    ShowSelected();
  }
  MarkLogCursor();
  m_loading = false;
}

// Without a curve channel the mark belongs to curve 0. With one, -1 means that the reading is
// absent or names no curve in the current count.
int CGearCurveEditor::MarkedCurve(std::optional<float> value) const {
  if (!m_spec || m_spec->curveChannel < 0) return 0;
  if (!value) return -1;
  const std::optional<int> c = transmission_icf::GearFromChannel(*value, CurveCount());
  return c ? *c : -1;
}

// With gear index 2 selected and a reading for index 3, the graph marks curve 3 and the row is not
// marked. Live values then hide the row's old marker, while the log cursor passes keepRow and
// leaves it. A free marker belongs to no curve, so it shows on the row whatever is selected.
void CGearCurveEditor::ShowMarks(float x, int curve, bool keepRow) {
  if (!m_spec || !std::isfinite(x)) return;
  if (m_spec->freeMarker) curve = -1;
  m_graph->SetLiveValue(curve, x, -1.0f);
  if (!m_row) return;
  if (curve == m_selected || m_spec->freeMarker) {
    const std::vector<float> axis = XBreakpoints();
    m_row->SetTracePoint(x, 0.0f, axis.data(), nullptr, kPoints);
  } else if (!keepRow) {
    m_row->HideTracePoint();
  }
}

void CGearCurveEditor::HideMarks() {
  m_graph->HideLiveValue();
  if (m_row) m_row->HideTracePoint();
}

// Returns false when the log has no x value and leaves existing marks as they are, unlike
// MarkLiveValues, which hides them.
bool CGearCurveEditor::MarkLogCursor() {
  if (!m_spec) return false;
  const int xChannel =
      m_spec->sensorField != kNoSensor ? m_page.SensorXAxis(m_spec->sensorField).axis.channel : m_spec->xChannel;
  const std::optional<float> x = m_page.LoggedValue(xChannel);
  if (!x) return false;
  // An empty value is harmless when the spec has no curve channel: MarkedCurve answers 0 before
  // looking at it.
  const std::optional<float> which = m_spec->curveChannel >= 0 ? m_page.LoggedValue(m_spec->curveChannel) : std::nullopt;
  ShowMarks(*x, MarkedCurve(which), true);
  return true;
}

void CGearCurveEditor::MarkLiveValues() {
  if (m_loading || !m_spec) return;
  const int xChannel =
      m_spec->sensorField != kNoSensor ? m_page.SensorXAxis(m_spec->sensorField).axis.channel : m_spec->xChannel;
  const std::optional<float> x = m_page.LiveValue(xChannel);
  // A missing live reading removes both marks, so an outdated position does not stay on screen.
  if (!x) {
    HideMarks();
    return;
  }
  const std::optional<float> which = m_spec->curveChannel >= 0 ? m_page.LiveValue(m_spec->curveChannel) : std::nullopt;
  ShowMarks(*x, MarkedCurve(which), false);
}

void CGearCurveEditor::Transfer(int retrieve) {
  // Queues the spec's whole range, whichever curve is selected.
  if (m_spec) m_page.QueueIcfRange(IcfType::Transmission, retrieve, m_spec->range.offset, m_spec->range.length);
}

// Covers the stored curves, not just those CurveCount shows: with six stored and four gears the
// snapshot still has six rows. The row count is held to 1 to 31.
std::vector<UndoRange> CGearCurveEditor::UndoRanges() const {
  if (!m_spec) return {};
  return {UndoRange::Table(0, m_spec->first, transmission_icf::kCurveBytes, kPoints, std::clamp(m_spec->stored, 1, 31))};
}

// True means the event came from this row and is dealt with, even if there is no document; false
// leaves it to the caller. A cell edit changes the image, and the page is told of the change on
// the table-changed event.
bool CGearCurveEditor::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kRowId || !m_row || !m_spec) return false;
  CConfigDoc* doc = m_page.GetDocument();
  if (!doc) return true;
  if (info.code == GVN_TABLECHANGED) {
    m_page.OnChanged(m_page.PageId());
  } else if (info.code == GVN_CELLEDITED && info.row == 0 && info.column >= 0 && info.column < kPoints) {
    // Must precede the write below, so that the snapshot holds the value before the edit.
    if (m_page.IsUndoCapture(0)) m_page.SaveUndoState(kRowId);
    const float v = typedvalue::ReadClamped(m_row->GetCellText(0, info.column), m_spec->yMin, m_spec->yMax);
    m_row->FormatCellText(0, info.column, m_spec->format, static_cast<double>(v));
    const int c = m_spec->labels == Labels::Single ? 0 : m_selected;
    doc->Image(IcfType::Transmission).SetF32(CurveOffset(c) + 4 * std::size_t(info.column), v);
    // Read back from the image, so the graph receives the clamped value and not the typed one.
    const std::array<float, kPoints> values = StoredCurve(c);
    m_graph->SetCurveValues(c, values.data(), false);
    m_graph->Refresh();
  }
  return true;
}

void CGearCurveEditor::OnGraphChanged(int controlId) {
  CConfigDoc* doc = m_page.GetDocument();
  if (controlId != kGraphId || !m_spec || !doc) return;
  // The graph has already changed but the image has not, so the snapshot still captures the old
  // curves.
  if (m_page.IsUndoCapture(0)) m_page.SaveUndoState(kGraphId);
  orv::cfg::ImageRef image = doc->Image(IcfType::Transmission);
  // The signal does not say which curve moved, so all the shown curves are read back.
  const int n = CurveCount();
  for (int c = 0; c < n; ++c) {
    std::array<float, kPoints> values{};
    m_graph->GetCurveValues(c, values.data());
    for (int i = 0; i < kPoints; ++i) {
      const float v = values[static_cast<std::size_t>(i)];
      // A point that is not finite is skipped and keeps its stored value; the others are held to
      // the y limits.
      if (std::isfinite(v)) image.SetF32(CurveOffset(c) + 4 * std::size_t(i), typedvalue::ClampF(v, m_spec->yMin, m_spec->yMax));
    }
  }
  WriteRow(StoredCurve(m_spec->labels == Labels::Single ? 0 : m_selected));
  if (m_row) m_row->InvalidateGrid();
  m_page.OnChanged(m_page.PageId());
}

// The graph's choice is carried over to the list and the row. Curves outside the current count are
// ignored.
void CGearCurveEditor::OnCurveSelected(int curve) {
  if (!m_spec || m_spec->labels == Labels::Single || curve < 0 || curve >= CurveCount()) return;
  m_selected = curve;
  m_list->setCurrentIndex(curve);
  ShowSelected();
}

void CGearCurveEditor::OnSelectionChanged() {
  const int index = m_list->currentIndex();
  // An index of -1, as an emptied list reports, must not become the selected curve.
  if (!m_spec || m_spec->labels == Labels::Single || index < 0 || index >= CurveCount()) return;
  m_selected = index;
  // The lens belonged to the previous curve (a free X marker stays); the
  // log cursor's step may place it again on the new one.
  if (m_row && !m_spec->freeMarker) m_row->HideTracePoint();
  ShowSelected();
}

// Showing the editor does not show everything: the gear label, the list and its caption stay
// hidden for a single curve or while no spec is set.
void CGearCurveEditor::SetVisible(bool visible) {
  for (QWidget* w : {static_cast<QWidget*>(m_heading), static_cast<QWidget*>(m_graph)}) w->setVisible(visible);
  const bool list = visible && m_spec && m_spec->labels != Labels::Single;
  m_selectLabel->setVisible(list);
  m_gearLabel->setVisible(list);
  m_list->setVisible(list);
  if (m_row) m_row->setVisible(visible);
}
