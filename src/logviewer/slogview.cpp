/*
 * Draws the log's channels in one chart control and turns mouse actions into a cursor, a zoom and
 * axis settings. CreateChart sets up the control and its two tables, then Rebuild copies the
 * samples and applies the channel settings; later changes call Rebuild without the copy. Chart
 * notifications enter at OnChartNotify, which leads to UpdateReadout for the cursor and
 * UpdateVisibleRange for the zoom. Both store their result in the document, where the value pane
 * reads the cursor sample and Zoom reads the range. Subset s is log channel s + 1, because channel
 * 0 holds the times.
 */
#include "logviewer/slogview.h"

#include <QApplication>
#include <QMenu>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <string>

#include "logs/slogdoc.h"
#include "platform/chart/chartwnd.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/waitcursor.h"

namespace prop = orv::chart::prop;
namespace notify = orv::chart::notify;
namespace hotspot = orv::chart::hotspot;
using orv::chart::CChartWnd;

namespace {

// Settings of the chart without a telling name; stored as given.
constexpr std::pair<int, int> kSLogFixedSettings[] = {
    {2240, 0},  {2632, 0},  {2155, 1},  {2574, 1},  {3090, 0},  {3100, 2},  {3032, 2},  {3282, 1},  {3154, 1},
    {3652, 1},  {3280, 0},  {2938, 1},  {2974, 1},  {2973, 0},  {3149, 1},  {3082, 0},  {2975, 1},  {2666, 1},
    {2703, 1},  {2672, 4},  {3178, 8},  {2122, 1},  {2450, 1},  {2490, 1},  {2530, 1},  {3177, 0},  {2435, 1},
    {2425, 1},  {2622, 1},  {3084, 1},  {3083, 1},  {3122, 1},  {3232, 1},  {3210, 1},  {2621, 0},  {2620, 0},
    {3081, 2},  {2617, 2},  {2148, 600}, {2149, 600}, {2154, 1}, {2153, 2},  {2156, 1}};
// In the chart's byte order, 0xAABBGGRR, this is opaque with red at C6: a dark red.
constexpr std::uint32_t kSLogReadoutColour = 0xFF0000C6u;
constexpr std::uint32_t kZoomColour = 0xFF0000FFu;
// Channel name, value, minimum, maximum, average and time.
constexpr int kReadoutRows = 6;
// The two values written to prop::kAxisHidden.
constexpr int kSLogShowAxis = 0;
constexpr int kSLogHideAxis = 3;

// A missing sample prints as a blank instead of the number that marks it.
std::string Printed(int channel, float value) {
  return value == slog::kMissing ? std::string(" ") : slog::FormatValue(channel, value);
}

}  // namespace

CSLogView::CSLogView(QWidget* parent) : CView(parent) {
  setObjectName(QStringLiteral("SLogView"));
  setMinimumSize(100, 100);
}

CSLogView::~CSLogView() { CChartWnd::Destroy(m_chart); }

CSLogDoc* CSLogView::GetDoc() const { return dynamic_cast<CSLogDoc*>(GetDocument()); }

void CSLogView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  CSLogDoc* doc = GetDoc();
  if (doc && doc->SampleCount() > 0)
    CreateChart();
  else
    CChartWnd::Destroy(m_chart);  // a log with its header alone has no chart
}

void CSLogView::OnUpdate(CViewBase* sender, std::intptr_t hint, CObject*) {
  // UpdateReadout broadcasts with this view as the sender, and that must not come back in here.
  if (sender == this) return;
  if (hint == kSLogHintFlags) {
    Rebuild(false);
    UpdateReadout();
  }
}

void CSLogView::resizeEvent(QResizeEvent* event) {
  CView::resizeEvent(event);
  if (m_chart) m_chart->setGeometry(rect());
}

void CSLogView::CreateChart() {
  // A new log needs a new point count and fresh data, so an existing chart is dropped before
  // anything else is decided.
  CChartWnd::Destroy(m_chart);
  CSLogDoc* doc = GetDoc();
  if (!doc || doc->SampleCount() <= 0) return;
  m_chart = CChartWnd::Create(orv::chart::kGraph, this, rect(), orv::chart::kChartControlId);
  if (!m_chart) return;
  // m_chart is already set here, so a notification raised during the setup below finds a control
  // to compare its id with.
  connect(m_chart, &CChartWnd::notification, this, &CSLogView::OnChartNotify);
  CChartWnd& c = *m_chart;
  c.SetInteger(prop::kSubsets, kSubsets);
  // All subsets share one point count; Rebuild relies on this when it works out where a subset's
  // block starts.
  c.SetInteger(prop::kPoints, doc->SampleCount());
  c.SetInteger(2636, 1);
  // Declares the missing-sample marker as the chart's null value, so that it is not plotted as a
  // reading.
  c.SetElement(prop::kNullValue, 0, static_cast<double>(slog::kMissing));
  c.SetElement(prop::kNullValueX, 0, static_cast<double>(slog::kMissing));
  c.SetText(prop::kMainTitle, "");
  c.SetText(prop::kSubTitle, "");
  c.SetText(prop::kXAxisTitle, "Time (seconds)");
  for (int s = 0; s < kSubsets; ++s) {
    c.SetElement(prop::kLineTypes, s, 0);
    c.SetElement(prop::kSubsetColors, s, static_cast<double>(kSubsetColours[static_cast<std::size_t>(s)]));
    c.SetElement(prop::kSubsetsPerAxis, s, 1);
  }
  for (const auto& [id, value] : kSLogFixedSettings) c.SetInteger(id, value);
  // Together with one subset per axis above, this gives each trace a scale of its own within a
  // single panel.
  c.SetElement(prop::kAxisPerPanel, 0, kSubsets);
  c.SetInteger(prop::kWorkingAxis, 0);

  // Readout: the titles in column 0, the values in column 1.
  c.SetInteger(prop::kWorkingTable, 0);
  // SetCell takes the kTableRows index first: 0 is the title and 1 the value. The second index
  // runs over the kReadoutRows entries.
  c.SetInteger(prop::kTableRows, 2);
  c.SetInteger(prop::kTableColumns, kReadoutRows);
  const char* titles[] = {"", "Value ", "Min ", "Max ", "Average ", "Time "};
  // Entry 0 has no title, because UpdateReadout puts the channel's name beside it.
  for (int k = 1; k < kReadoutRows; ++k) c.SetCell(prop::kTableText, 0, k, titles[k]);
  c.SetCell(prop::kTableText, 1, 0, " ");
  for (int k = 1; k < kReadoutRows; ++k) {
    c.SetCell(prop::kTableText, 1, k, "- ");
    c.SetCell(prop::kTableTextColor, 1, k, static_cast<double>(kSLogReadoutColour));
    c.SetCell(2969, 0, k, 1);
    c.SetCell(2969, 1, k, 1);
  }
  for (const auto& [id, value] : {std::pair{2968, 1}, {2961, 0}, {2966, 2}, {2963, -1}, {2957, 1}, {2965, 95}, {2962, 1}})
    c.SetInteger(id, value);
  c.SetElement(prop::kTableColumnWidth, 0, 12);
  // Widths follow the second cell index: 12 for the channel name, 10 for each of the four numbers
  // and, below, 15 for the time with its unit.
  for (int k = 1; k < 5; ++k) c.SetElement(prop::kTableColumnWidth, k, 10);
  c.SetElement(prop::kTableColumnWidth, 5, 15);

  // "Zoom" / "Unzoom".
  c.SetInteger(prop::kWorkingTable, 1);
  // Two cells, 0 for "Zoom" and 1 for "Unzoom"; OnClicked tells them apart by the same row
  // numbers.
  c.SetInteger(prop::kTableRows, 2);
  c.SetInteger(prop::kTableColumns, 1);
  c.SetCell(prop::kTableText, 0, 0, "Zoom");
  c.SetCell(prop::kTableText, 1, 0, "Unzoom");
  for (int r = 0; r < 2; ++r) {
    c.SetCell(prop::kTableTextColor, r, 0, static_cast<double>(kZoomColour));
    c.SetCell(2969, r, 0, 1);
    // Makes the cell clickable, so that a click reaches OnClicked as a table-cell hot spot.
    c.SetCell(prop::kTableCellHot, r, 0, 1);
  }
  for (const auto& [id, value] : {std::pair{2968, 1}, {2961, 16}, {2134, 5}, {2136, 5}, {2963, -1}, {2965, 95}, {2962, 1}})
    c.SetInteger(id, value);
  c.SetElement(prop::kTableColumnWidth, 0, 8);
  // Comes last because the data blocks need the subset and point counts set above.
  Rebuild(true);
}

// With `reload` the samples are copied into the chart again; without it only visibility, labels
// and scales are applied, which is enough after a settings change.
void CSLogView::Rebuild(bool reload) {
  CSLogDoc* doc = GetDoc();
  if (!m_chart || !doc || doc->SampleCount() <= 0) return;
  orv::WaitCursor wait;
  CChartWnd& c = *m_chart;
  const int n = doc->SampleCount();
  if (reload) {
    const float* times = doc->Values(0).data();
    for (int s = 0; s < kSubsets; ++s) {
      // The blocks lie end to end: with 500 samples, subset 2 starts at element 1000. Each subset
      // receives its own copy of the same times.
      c.SetDataBlock(prop::kXData, static_cast<std::int64_t>(s) * n, n, times);
      c.SetDataBlock(prop::kYData, static_cast<std::int64_t>(s) * n, n, doc->Values(s + 1).data());
    }
  }
  std::vector<std::string> labels;
  std::vector<double> visible;
  for (int s = 0; s < kSubsets; ++s) {
    const slog::SLogChannelConfig& e = doc->Config().entries[static_cast<std::size_t>(s + 1)];
    visible.push_back(e.graph ? 1.0 : 0.0);
    // The axis settings below go to the working axis, so it has to be selected first in every
    // pass.
    c.SetInteger(prop::kWorkingAxis, s);
    const std::string label = CSLogDoc::GetChannelLabel(s + 1);
    c.SetText(prop::kAxisTitle, label);
    // An axis is shown only together with its trace; the axis flag of a channel that is not
    // graphed has no effect here.
    c.SetInteger(prop::kAxisHidden, e.graph && e.axis ? kSLogShowAxis : kSLogHideAxis);
    if (e.autoscale) {
      c.SetInteger(prop::kAxisScaleMode, 0);
    } else {
      c.SetInteger(prop::kAxisScaleMode, 3);
      c.SetElement(prop::kAxisManualMin, 0, static_cast<double>(e.minimum));
      c.SetElement(prop::kAxisManualMax, 0, static_cast<double>(e.maximum));
    }
    labels.push_back(label);
  }
  c.SetTextArray(prop::kSubsetLabels, labels);
  // Drops the previous visibility list before the new one is set.
  c.SetArray(prop::kSubsetVisible, static_cast<const double*>(nullptr), 0);
  c.SetArray(prop::kSubsetVisible, visible.data(), static_cast<int>(visible.size()));
  c.Rebuild();
  c.Redraw();
  update();
}

// Takes the cursor from the chart and not from the mouse, so code that moves the cursor must set
// the chart's subset and point before calling this.
void CSLogView::UpdateReadout() {
  CSLogDoc* doc = GetDoc();
  if (!m_chart || !doc) return;
  CChartWnd& c = *m_chart;
  const int p = c.GetInteger(prop::kCursorPoint);
  const int s = c.GetInteger(prop::kCursorSubset);
  c.SetInteger(prop::kWorkingTable, 0);
  if (p >= 0 && p < doc->SampleCount() && s >= 0 && s < kSubsets) {
    const int ch = s + 1;
    const slog::ChannelStatistics& st = doc->Statistics(ch);
    c.SetCell(prop::kTableText, 1, 0, CSLogDoc::GetChannelLabel(ch));
    c.SetCell(prop::kTableText, 1, 1, Printed(ch, doc->Value(ch, p)));
    c.SetCell(prop::kTableText, 1, 2, Printed(ch, st.minimum));
    c.SetCell(prop::kTableText, 1, 3, Printed(ch, st.maximum));
    c.SetCell(prop::kTableText, 1, 4, Printed(ch, st.average));
    c.SetCell(prop::kTableText, 1, 5, orv::FormatC("%.4f sec", static_cast<double>(doc->Value(0, p))));
    c.RedrawAnnotations();
    // Stored before the broadcast, because the value pane reads the cursor sample from the
    // document when it is told.
    doc->SetCursorSample(p);
    doc->UpdateAllViews(this, kSLogHintCursor);
  } else {
    // Without a valid cursor only the table is blanked; the document keeps its last cursor sample
    // and the other views are not told.
    c.SetCell(prop::kTableText, 1, 0, " ");
    for (int k = 1; k < kReadoutRows; ++k) c.SetCell(prop::kTableText, 1, k, "- ");
    c.RedrawAnnotations();
  }
}

int CSLogView::TimeToSample(const float* t, int count, double x) {
  if (!t || count <= 0) return 0;
  // Times before the first or after the last sample go to the nearer end instead of failing.
  if (x < t[0]) return 0;
  if (x > t[count - 1]) return count - 1;
  // Looks for the first time above x, so that x lies between samples i - 1 and i. Between 2.0 and
  // 3.0 seconds, 2.75 has the fraction 0.75 and gives the later sample, while 2.5 is exactly half
  // and stays with the earlier one.
  for (int i = 1; i < count; ++i) {
    if (!(x < t[i])) continue;
    const double span = static_cast<double>(t[i]) - t[i - 1];
    // Equal times (or times out of order) have no fraction between them.
    if (!(span > 0.0)) return i - 1;
    return (x - t[i - 1]) / span > 0.5 ? i : i - 1;
  }
  // Reached when no later time exceeds x, as when x equals the last one, and also for a NaN, which
  // fails every comparison above.
  return count - 1;
}

int CSLogView::TimeToSample(double x) const {
  CSLogDoc* doc = GetDoc();
  return doc ? TimeToSample(doc->Values(0).data(), doc->SampleCount(), x) : 0;
}

void CSLogView::UpdateVisibleRange(bool whole) {
  CSLogDoc* doc = GetDoc();
  if (!doc) return;
  if (whole || !m_chart) {
    // For an empty log this is the range 0 to -1.
    doc->SetVisibleRange(0, doc->SampleCount() - 1);
    return;
  }
  // The chart's zoom bounds are times, while the document keeps sample indexes.
  doc->SetVisibleRange(TimeToSample(m_chart->GetDouble(prop::kZoomMinX)),
                       TimeToSample(m_chart->GetDouble(prop::kZoomMaxX)));
}

void CSLogView::OnChartNotify(int controlId, int code) {
  if (!m_chart || controlId != m_chart->ControlId()) return;
  const orv::PromptOwnerScope owner(window());  // what a click asks stays with the viewer
  switch (code) {
    case notify::kCursorMoved:
      UpdateReadout();
      // When the cursor notification ends a zoom-box drag, the mode goes back to idle and the new
      // bounds are read, once.
      if (m_mode == orv::chart::kModeZoomBox) {
        m_mode = orv::chart::kModeIdle;
        UpdateVisibleRange(false);
      }
      break;
    case notify::kClicked: OnClicked(); break;
    case notify::kZoomEnded: UpdateVisibleRange(false); break;
    case notify::kZoomUndone: UpdateVisibleRange(true); break;
    case notify::kModeChanged:
      m_mode = m_chart->GetInteger(prop::kInteractionMode);
      // Back at idle the drag or zoom is over, so the bounds can be read.
      if (m_mode == orv::chart::kModeIdle) UpdateVisibleRange(false);
      break;
    default: break;
  }
}

void CSLogView::OnClicked() {
  if (!m_chart) return;
  const orv::chart::HotSpot spot = m_chart->GetHotSpot();
  switch (spot.kind) {
    case hotspot::kDataPoint: UpdateReadout(); return;
    case hotspot::kYAxis:
    case 15:
    // Axis and title spots carry the subset in `row`, legend entries carry it in `column`.
    case hotspot::kYAxisTitle: OpenAxisMenu(spot.row); return;
    case hotspot::kLegend: OpenAxisMenu(spot.column); return;
    case hotspot::kTableCell:
      // Table 0 is the readout, where a click does nothing; table 1 holds the zoom cells.
      if (spot.table != 1) return;
      if (spot.row == 1)
        Unzoom();
      else if (spot.row == 0)
        Zoom();
      return;
    default: PlaceCursor(); return;
  }
}

void CSLogView::PlaceCursor() {
  CSLogDoc* doc = GetDoc();
  if (!m_chart || !doc || doc->SampleCount() <= 0) return;
  const orv::chart::Point mouse = m_chart->GetMousePosition();
  if (!m_chart->GetPlotRect().ContainsStrictly(mouse.x, mouse.y)) return;
  int px = mouse.x, py = mouse.y;
  double x = 0, y = 0;
  // Only x is used from this conversion, so axis 0 serves whichever trace turns out to be nearest.
  if (!m_chart->Convert(0, px, py, x, y, orv::chart::kPixelToData)) return;
  const int p = TimeToSample(x);
  const float t = doc->Value(0, p);
  // The shown trace nearest to the mouse, vertically, at that sample; the
  // chart numbers its axes by the shown traces alone.
  int best = -1;
  double bestDistance = 0;
  int live = 0;
  for (int s = 0; s < kSubsets; ++s) {
    if (!doc->Config().entries[static_cast<std::size_t>(s + 1)].graph) continue;
    // Counted before the missing-value test, so that a shown trace without a sample here still
    // takes up its axis number. With only channels 1 and 3 shown, channel 3 is subset 2 but axis
    // 1.
    const int axis = live++;
    const float v = doc->Value(s + 1, p);
    if (v == slog::kMissing || !std::isfinite(v) || !std::isfinite(t)) continue;
    int cx = 0, cy = 0;
    double dx = t, dy = v;
    if (!m_chart->Convert(axis, cx, cy, dx, dy, orv::chart::kDataToPixel)) continue;
    const double distance = std::abs(cy - mouse.y);
    // The strict comparison leaves a tie with the lower subset.
    if (best < 0 || distance < bestDistance) {
      best = s;
      bestDistance = distance;
    }
  }
  // No shown trace has a usable value at this sample, so the cursor stays where it was.
  if (best < 0) return;
  // Subset and point go into the chart first, since UpdateReadout reads them back from there.
  m_chart->SetInteger(prop::kCursorSubset, best);
  m_chart->SetInteger(prop::kCursorPoint, p);
  UpdateReadout();
  m_chart->Reapply();
  m_chart->Redraw();
  update();
}

void CSLogView::Unzoom() {
  if (!m_chart) return;
  m_chart->SendCommand(orv::chart::kCommandUndoZoom);
  // Tested again in case handling the command took the chart away.
  if (!m_chart) return;
  UpdateVisibleRange(true);
}

void CSLogView::Zoom() {
  CSLogDoc* doc = GetDoc();
  if (!m_chart || !doc || doc->SampleCount() <= 0) return;
  const int first = std::clamp(doc->FirstVisible(), 0, doc->SampleCount() - 1);
  // Clamped against `first`, so the range cannot come out reversed even when the stored one does
  // not fit this log.
  const int last = std::clamp(doc->LastVisible(), first, doc->SampleCount() - 1);
  const double a = doc->Value(0, first);
  const double b = doc->Value(0, last);
  const int c = m_chart->GetInteger(prop::kCursorPoint);
  // Without a cursor point the zoom centres on the shown range.
  const double f = c >= 0 && c < doc->SampleCount() ? static_cast<double>(doc->Value(0, c)) : (a + b) / 2.0;
  // A tenth of the shown range on either side leaves a fifth of it. With 100 to 200 seconds shown
  // and the cursor at 130, the new bounds are 120 and 140.
  const double g = (b - a) / 10.0;
  // The lower bound stops at zero: a cursor at 3 seconds in a range of 0 to 100 gives 0 to 13
  // instead of starting at -7.
  m_chart->SetElement(prop::kZoomMinX, 0, std::max(f - g, 0.0));
  m_chart->SetElement(prop::kZoomMaxX, 0, f + g);
  m_chart->SetInteger(prop::kZoomed, 1);
  m_chart->Reapply();
  m_chart->Redraw();
  update();
  // Records the narrowed range in the document, so that the next Zoom starts from it and narrows
  // further.
  UpdateVisibleRange(false);
}

void CSLogView::OpenAxisMenu(int subset) {
  CSLogDoc* doc = GetDoc();
  if (!doc || !m_chart || subset < 0 || subset >= kSubsets) return;
  // A reference into the document's settings: the choices below change them in place and Rebuild
  // then shows them.
  slog::SLogChannelConfig& e = doc->Config().entries[static_cast<std::size_t>(subset + 1)];
  QMenu menu(this);
  menu.setTitle(QStringLiteral("Axis Options"));
  QAction* autoscale = menu.addAction(QStringLiteral("Autoscale"));
  autoscale->setData(ID_AXIS_AUTOSCALE);
  autoscale->setCheckable(true);
  autoscale->setChecked(e.autoscale);
  QAction* minimum = menu.addAction(orv::FromAnsi(orv::FormatC("Minimum: %.2f", static_cast<double>(e.minimum))));
  minimum->setData(ID_AXIS_MINIMUM);
  // The manual bounds can be edited only while autoscale is off, since Rebuild ignores them
  // otherwise.
  minimum->setEnabled(!e.autoscale);
  QAction* maximum = menu.addAction(orv::FromAnsi(orv::FormatC("Maximum: %.2f", static_cast<double>(e.maximum))));
  maximum->setData(ID_AXIS_MAXIMUM);
  maximum->setEnabled(!e.autoscale);
  const orv::chart::Point at = m_chart->GetMousePosition();
  const int command = orvui::TrackPopup(menu, m_chart->mapToGlobal(QPoint(at.x, at.y)), m_chooser);
  if (command == ID_AXIS_AUTOSCALE) {
    e.autoscale = !e.autoscale;
  } else if (command == ID_AXIS_MINIMUM || command == ID_AXIS_MAXIMUM) {
    const bool isMin = command == ID_AXIS_MINIMUM;
    float& bound = isMin ? e.minimum : e.maximum;
    const std::optional<std::string> typed =
        orvui::AskValue(this, m_prompt, isMin ? "Channel Minimum" : "Channel Maximum", "Please enter a new value",
                        orv::FormatC("%.2f", static_cast<double>(bound)));
    // A cancelled prompt changes neither the bound nor the chart.
    if (!typed) return;
    const auto value = static_cast<float>(orv::ParseDouble(*typed));
    // An entry that is not finite as a float is stored as 0, so the axis does not get an infinite
    // or NaN bound.
    bound = std::isfinite(value) ? value : 0.0f;
  } else {
    return;
  }
  Rebuild(false);
}
