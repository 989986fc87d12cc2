/*
 * Draws the channels of the current view's slots as chart curves and carries zoom and cursor
 * between the chart and the document. Data runs from the document through CreateChart, which sets
 * sizes and appearance, to RefreshChart, which fills series, axes and visibility. User actions
 * come back through OnChartNotify, which updates the document's zoom and cursor and the readout
 * table. Curves are numbered by position in panel order, not by slot, so the way from a curve to
 * its channel leads through SlotAt and SlotEntry. With a comparison loaded, a position owns two
 * neighbouring curves, the log's even and the comparison's odd.
 */
#include "logviewer/datalogview.h"

#include <QApplication>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "shared/settings/prefs.h"
#include "configdoc/units.h"
#include "logs/datalog_viewmath.h"
#include "logs/datalogdoc.h"
#include "logviewer/dlgdatalogaxes.h"
#include "platform/chart/chartwnd.h"
#include "platform/core/prompts.h"
#include "platform/core/safe_name.h"
#include "platform/qt/waitcursor.h"

namespace {

using orv::chart::CChartWnd;
namespace prop = orv::chart::prop;
namespace hotspot = orv::chart::hotspot;
namespace notify = orv::chart::notify;

constexpr int kPositions = DataLogViewSettings::kSlotCount;
constexpr float kMissing = datalog::kMissing;

// Appearance settings of the chart that have no role of their own here.
constexpr std::pair<int, int> kFixedSettings[] = {
    {2240, 0}, {2632, 0}, {2155, 1}, {2574, 1}, {3090, 0}, {3100, 2}, {3032, 2}, {3282, 1}, {3154, 1},
    {3652, 1}, {3356, 1}, {3280, 0}, {2938, 1}, {2974, 1}, {2973, 0}, {3149, 1}, {3082, 0}, {2975, 1},
    {2666, 1}, {2703, 1}, {2672, 4}, {3178, 8}, {2122, 1}, {2450, 1}, {2490, 1}, {2530, 1}, {3177, 0},
    {2435, 2}, {2425, 1}, {2622, 1}, {3084, 1}, {3083, 1}, {3122, 1}, {3692, 1}, {3232, 1}, {3231, 1},
    {3210, 1}, {2621, 0}, {2620, 0}, {3081, 2}, {2617, 2}, {3046, 4}, {2148, 600}, {2149, 600}, {2154, 1},
    {2153, 2}, {2156, 1}, {3006, 0}, {2977, 0}};

// The readout table's further settings.
constexpr int kTableCellFlag = 2969;
constexpr std::pair<int, int> kTableSettings[] = {{2968, 1}, {2961, 0}, {2966, 2}, {2963, -1},
                                                  {2957, 1}, {2965, 95}, {2962, 1}};
// Red sits in the low byte, as in the 0x00BBGGRR colours, with 0xFF added in the top byte as for
// the curve and background colours.
constexpr std::uint32_t kReadoutColour = 0xFF000000u | 198u;  // RGB (198, 0, 0)
constexpr int kShowAxis = 0;
constexpr int kHideAxis = 3;

}  // namespace

CDataLogView::CDataLogView(QWidget* parent) : CView(parent) {
  // -1 marks a position without a slot. SlotEntry answers null for it, so until RefreshChart
  // fetches the panel order the positions count as empty and hidden.
  m_order.fill(-1);
  setMinimumSize(100, 100);
}

CDataLogView::~CDataLogView() {
  // The chart is a child widget, which Qt would delete only in the base destructor. Its shared
  // series call back into this object, so it goes here, while the view is still whole.
  if (m_chart) {
    delete m_chart;
    m_chart = nullptr;
  }
}

CDataLogDoc* CDataLogView::GetDoc() const { return dynamic_cast<CDataLogDoc*>(GetDocument()); }

void CDataLogView::OnInitialUpdate() {
  // Reading a log already made the chart anew (its range hint); a frame
  // shown again for the same log keeps it.
  CDataLogDoc* doc = GetDoc();
  if (!m_chart && doc && doc->Log().IsLoaded() && doc->Log().Count() > 0) CreateChart();
}

void CDataLogView::OnUpdate(CViewBase* sender, std::intptr_t hint, CObject*) {
  // Broadcasts started here name this view as sender. Acting on them would be harmful: UpdateStats
  // sends kDataLogHintRange, which would replace the chart and with it the zoom being measured.
  if (sender == this) return;
  switch (hint) {
    case kDataLogHintData:
      RefreshChart(true);
      UpdateReadout();
      break;
    // A display change leaves the samples alone, so titles, axes and visibility are renewed
    // without refilling the series.
    case kDataLogHintSlotDisplay:
      RefreshChart(false);
      UpdateReadout();
      break;
    // The numbers of points and curves are set only when a chart is created, so a change of either
    // needs a new chart.
    case kDataLogHintRange: CreateChart(); break;
    default: break;
  }
}

void CDataLogView::resizeEvent(QResizeEvent* event) {
  CView::resizeEvent(event);
  if (m_chart) m_chart->setGeometry(rect());
}

const DataLogViewSettings::Slot* CDataLogView::SlotEntry(int slot) const {
  CDataLogDoc* doc = GetDoc();
  if (!doc || slot < 0 || slot >= kPositions) return nullptr;
  // The view number is clamped so that it cannot index past the stored views. The pointer returned
  // leads into the document's settings; it is not a copy.
  const int view = std::clamp(doc->GetCurrentView(), 0, DataLogViewSettings::kViewCount - 1);
  return &doc->Settings().views[static_cast<std::size_t>(view)].entries[static_cast<std::size_t>(slot)];
}

// Turns a position in panel order into a slot number. Out of range gives -1, which SlotEntry
// accepts, so the two can be chained unchecked.
int CDataLogView::SlotAt(int k) const { return k >= 0 && k < kPositions ? m_order[static_cast<std::size_t>(k)] : -1; }

bool CDataLogView::PositionVisible(int k) const {
  CDataLogDoc* doc = GetDoc();
  const DataLogViewSettings::Slot* slot = SlotEntry(SlotAt(k));
  // RefreshChart and PlaceCursor share this test, so a click cannot put the cursor on a curve that
  // is not drawn.
  return doc && slot && channel_id::IsChannel(slot->channel) && doc->IsChannelValid(slot->channel) && slot->graph;
}

// ---- Creating and filling the chart ----------------------------------------------------

void CDataLogView::CreateChart() {
  CDataLogDoc* doc = GetDoc();
  // The old chart goes once control is back in the event loop: this may run
  // inside one of its notifications.
  CChartWnd::Destroy(m_chart);
  if (!doc) return;
  m_chart = CChartWnd::Create(orv::chart::kGraph, this, rect(), orv::chart::kChartControlId);
  if (!m_chart) return;
  connect(m_chart, &CChartWnd::notification, this, &CDataLogView::OnChartNotify);
  CChartWnd& c = *m_chart;
  const bool comparison = doc->IsComparisonLoaded();
  // With a comparison, position 3 owns curve 6 for the log and curve 7 for the comparison; without
  // one it is simply curve 3.
  const int subsets = comparison ? 2 * kPositions : kPositions;
  c.SetInteger(prop::kSubsets, subsets);
  // An empty log still gets one point; RefreshChart applies the same minimum, and the two must
  // agree.
  c.SetInteger(prop::kPoints, std::max(1, doc->GetDisplayLength()));
  // One time series per log, not one per curve.
  c.SetInteger(prop::kSharedXSeries, comparison ? 2 : 1);
  c.SetInteger(2636, 1);
  // The logs mark an absent sample with kMissing. The chart must know the same number, or it would
  // take it for a reading.
  c.SetElement(prop::kNullValue, 0, static_cast<double>(kMissing));
  c.SetElement(prop::kNullValueX, 0, static_cast<double>(kMissing));
  c.SetText(prop::kXAxisTitle, "Time (seconds)");
  c.SetText(prop::kMainTitle, "");
  c.SetText(prop::kSubTitle, "");
  for (int s = 0; s < subsets; ++s) {
    const int k = comparison ? s / 2 : s;
    // Both curves of a position get the same colour, so the line type is what tells log and
    // comparison apart. The colour belongs to the position: a channel moved to another one changes
    // colour.
    c.SetElement(prop::kLineTypes, s, comparison && s % 2 == 1 ? 1 : 0);
    c.SetElement(prop::kSubsetColors, s, static_cast<double>(0xFF000000u | datalog::PositionColour(k)));
  }
  for (const auto& [id, value] : kFixedSettings) c.SetInteger(id, value);
  c.SetInteger(prop::kBackground,
               static_cast<std::int32_t>(0xFF000000u | (static_cast<std::uint32_t>(doc->Preferences().GetDatalogBGColor()) & 0xFFFFFFu)));

  // Readout table: titles in row 0, the values in row 1.
  c.SetInteger(prop::kWorkingTable, 0);
  c.SetInteger(prop::kTableRows, 2);
  // Column 0 holds the curve's name, 1 to 5 its figures at the cursor, and 6 the time under the
  // mouse, which MouseReadout writes on its own.
  c.SetInteger(prop::kTableColumns, 7);
  const char* titles[] = {"", "Value ", "Min ", "Max ", "Average ", "Time ", " "};
  for (int col = 1; col < 7; ++col) c.SetCell(prop::kTableText, 0, col, titles[col]);
  c.SetCell(prop::kTableText, 1, 0, " ");
  for (int col = 1; col < 7; ++col) c.SetCell(prop::kTableText, 1, col, "- ");
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 7; ++col) c.SetCell(prop::kTableTextColor, row, col, static_cast<double>(kReadoutColour));
  const int widths[] = {12, 10, 10, 10, 10, 15, 15};
  for (int col = 0; col < 7; ++col) c.SetElement(prop::kTableColumnWidth, col, widths[col]);
  for (int row = 0; row < 2; ++row)
    for (int col = 1; col < 7; ++col) c.SetCell(kTableCellFlag, row, col, 1.0);
  for (const auto& [id, value] : kTableSettings) c.SetInteger(id, value);

  // This has to come before the cursor is restored, because it fills m_order, which SlotAt reads
  // below.
  RefreshChart(true);
  // The document's cursor survives a new chart (a comparison opened or closed).
  const int sample = doc->GetCursorSample();
  if (sample >= 0 && sample < doc->GetDisplayLength()) {
    for (int k = 0; k < kPositions; ++k) {
      // The second test matters for empty positions: their slot is -1 too, and would match a
      // document that has no cursor slot.
      if (SlotAt(k) != doc->GetCursorSlot() || doc->GetCursorSlot() < 0) continue;
      // A cursor that stood on a comparison since closed falls back to the log's curve of the same
      // slot.
      const bool onComparison = comparison && doc->IsCursorOnComparison();
      // A cursor slot found at position 2 becomes curve 4, or 5 on the comparison; without a
      // comparison it is curve 2.
      c.SetInteger(prop::kCursorSubset, comparison ? 2 * k + (onComparison ? 1 : 0) : k);
      c.SetInteger(prop::kCursorPoint, sample);
      break;
    }
  }
  m_chart->show();
}

// With `withData` the series are filled again; without it only layout, titles, ranges and
// visibility change. The chart must have been created for the present display length and number of
// curves.
void CDataLogView::RefreshChart(bool withData) {
  CDataLogDoc* doc = GetDoc();
  if (!m_chart || !doc) return;
  orv::WaitCursor wait;  // while the chart is filled
  CChartWnd& c = *m_chart;
  const bool comparison = doc->IsComparisonLoaded();
  const int subsets = comparison ? 2 * kPositions : kPositions;
  const int n = std::max(1, doc->GetDisplayLength());

  // A position has one axis, which the log's and the comparison's curve share, so the two can be
  // compared by height.
  for (int k = 0; k < kPositions; ++k) c.SetElement(prop::kSubsetsPerAxis, k, comparison ? 2 : 1);
  c.SetElement(prop::kAxisPerPanel, 0, kPositions);
  for (int p = 0; p < DataLogViewSettings::kPanelCount; ++p) c.SetElement(prop::kAxisPerPanel, p, doc->CountPanelSlots(p));
  // The order is renewed before the loops below, which find their slots through it.
  doc->GetPanelOrder(m_order);

  if (withData) {
    std::vector<float> filtered;
    for (int s = 0; s < subsets; ++s) {
      const int k = comparison ? s / 2 : s;
      const datalog::DataLogData& data = comparison && s % 2 == 1 ? doc->Comparison() : doc->Log();
      // Curve s starts at s * n in one flat run of points: with n = 1000, curve 3 starts at 3000.
      // This holds only while n equals the kPoints given in CreateChart.
      const auto first = static_cast<std::int64_t>(s) * n;
      if (s < (comparison ? 2 : 1)) {  // the X series the other curves share
        const std::span<const float> times = data.Values(channel_id::kClock);
        // The count is capped at n, so a series longer than the display length does not run into
        // the next curve's block.
        c.SetDataBlock(prop::kXData, first, std::min<std::int64_t>(n, static_cast<std::int64_t>(times.size())),
                       times.data());
      }
      const DataLogViewSettings::Slot* slot = SlotEntry(SlotAt(k));
      if (!slot || !channel_id::IsChannel(slot->channel)) continue;  // an empty position: hidden below
      const std::span<const float> values = data.Values(slot->channel);
      if (datalog::FilterHalfWidth(slot->filter) > 0) {
        // A filtered series exists only in this local buffer, so it cannot be shared with the
        // chart like the unfiltered one below.
        filtered.resize(static_cast<std::size_t>(n));
        datalog::FilterSeries(values, data.Count(), slot->filter, n, filtered.data());
        c.SetDataBlock(prop::kYData, first, n, filtered.data());
      } else if (values.size() >= static_cast<std::size_t>(n)) {
        // The chart reads the log's own series rather than a copy of it; a
        // change of the series comes with new data for the chart.
        const bool ofComparison = comparison && s % 2 == 1;
        // Held by value: the slot may be given another channel later, while the chart still asks
        // for the series it was filled with.
        const ChannelId channel = slot->channel;
        // The series is looked up again at each call instead of keeping a span, and is empty once
        // there is no document.
        c.ShareY(s, [this, ofComparison, channel]() -> std::span<const float> {
          const CDataLogDoc* d = GetDoc();
          if (!d) return {};
          return (ofComparison ? d->Comparison() : d->Log()).Values(channel);
        });
      } else {
        // Sharing needs n values. With n = 1000 and a series of 800, the 800 are written at the
        // start of the curve's block.
        c.SetDataBlock(prop::kYData, first, static_cast<std::int64_t>(values.size()), values.data());
      }
    }
  }

  std::array<bool, kPositions> visible{};
  for (int k = 0; k < kPositions; ++k) {
    visible[static_cast<std::size_t>(k)] = PositionVisible(k);
    const DataLogViewSettings::Slot* slot = SlotEntry(SlotAt(k));
    // 0 stands for no channel; it gives an empty title and skips the axis range, whose index would
    // otherwise be -1.
    const ChannelId id = slot && channel_id::IsChannel(slot->channel) ? slot->channel : 0;
    std::string name = id ? orv::SafeName(doc->GetChannelName(id)) : std::string();
    // The cut comes before "-C" is added, so a comparison label can reach 52 characters.
    if (name.size() > 50) name.resize(50);
    // The axis properties that follow apply to the axis chosen here, so this must come first; the
    // choice goes back to 0 after the loop.
    c.SetInteger(prop::kWorkingAxis, k);
    c.SetText(prop::kAxisTitle, name);
    // Switching a curve off hides its axis as well, whatever the axis switch says. A visible
    // position has a slot, so the pointer is read only when it is not null.
    c.SetInteger(prop::kAxisHidden, visible[static_cast<std::size_t>(k)] && slot->axis ? kShowAxis : kHideAxis);
    if (id) {
      // Ranges are kept per channel, not per slot: slots showing the same channel share one.
      // Channel 1 is at index 0.
      const DataLogViewSettings::Axis& axis = doc->Settings().axes[static_cast<std::size_t>(id - 1)];
      if (axis.autoscale) {
        c.SetInteger(prop::kAxisScaleMode, 0);
      } else {
        // A range that cannot be drawn is drawn over minimum .. minimum + 1.
        const double lo = std::isfinite(axis.min) ? axis.min : 0.0;
        // A range of 20 to 20 is drawn as 20 to 21, and one whose minimum is not a number, with a
        // maximum of 50, as 0 to 1.
        const double hi = std::isfinite(axis.max) && axis.max > axis.min ? axis.max : lo + 1.0;
        c.SetInteger(prop::kAxisScaleMode, 3);
        c.SetElement(prop::kAxisManualMin, 0, lo);
        c.SetElement(prop::kAxisManualMax, 0, hi);
      }
    }
    if (comparison) {
      c.SetElement(prop::kSubsetLabels, 2 * k, name);
      c.SetElement(prop::kSubsetLabels, 2 * k + 1, id ? name + "-C" : std::string());
    } else {
      c.SetElement(prop::kSubsetLabels, k, name);
    }
  }
  c.SetInteger(prop::kWorkingAxis, 0);
  for (int s = 0; s < subsets; ++s)
    c.SetElement(prop::kSubsetVisible, s, visible[static_cast<std::size_t>(comparison ? s / 2 : s)] ? 1 : 0);
  c.Rebuild();
  c.Redraw();
  c.update();
}

// ---- Zoom -------------------------------------------------------------------------------

void CDataLogView::Remember() {
  // Keeps the range now shown for ZoomLast, so callers run it before they change the range.
  if (!m_chart) return;
  m_lastZoom[0] = m_chart->GetDouble(prop::kZoomMinX);
  m_lastZoom[1] = m_chart->GetDouble(prop::kZoomMaxX);
}

// Takes limits in seconds. The chart must exist; the callers check that.
void CDataLogView::ShowRange(double lo, double hi) {
  m_chart->SetElement(prop::kZoomMinX, 0, lo);
  m_chart->SetElement(prop::kZoomMaxX, 0, hi);
  FinishZoom();
}

void CDataLogView::FinishZoom() {
  // The flag has to be set before SyncZoom runs, which otherwise takes the chart as unzoomed and
  // gives the document the whole log.
  m_chart->SetInteger(prop::kZoomed, 1);
  m_chart->Reapply();
  m_chart->Redraw();
  m_chart->update();
  SyncZoom();
}

void CDataLogView::SyncZoom() {
  CDataLogDoc* doc = GetDoc();
  if (!m_chart || !doc) return;
  if (!m_chart->GetInteger(prop::kZoomed)) {
    // For an empty log the range becomes 0 to -1.
    doc->SetZoom(0, doc->Log().Count() - 1);
    return;
  }
  // The chart keeps its limits in seconds and the document in sample numbers, so the document's
  // zoom ends on the samples nearest to the edges.
  doc->SetZoom(doc->NearestSample(static_cast<float>(m_chart->GetDouble(prop::kZoomMinX))),
               doc->NearestSample(static_cast<float>(m_chart->GetDouble(prop::kZoomMaxX))));
}

void CDataLogView::ZoomIn() {
  CDataLogDoc* doc = GetDoc();
  if (!m_chart || !doc) return;
  Remember();
  const double shownLo = m_chart->GetDouble(prop::kZoomMinX), shownHi = m_chart->GetDouble(prop::kZoomMaxX);
  // Without a cursor point the zoom centres on the range shown.
  const std::optional<float> cursor = datalog::DisplayTimeAt(*doc, m_chart->GetInteger(prop::kCursorPoint));
  const double t = cursor ? *cursor : (shownLo + shownHi) / 2.0;
  // The range to narrow comes from the document's zoom samples. If either end has no time, the
  // limits shown by the chart serve instead.
  const std::optional<float> a = datalog::DisplayTimeAt(*doc, doc->GetZoomStart());
  const std::optional<float> b = datalog::DisplayTimeAt(*doc, doc->GetZoomEnd());
  const auto [lo, hi] = a && b ? datalog::ZoomInRange(t, *a, *b) : datalog::ZoomInRange(t, shownLo, shownHi);
  ShowRange(lo, hi);
}

void CDataLogView::ZoomOut() {
  CDataLogDoc* doc = GetDoc();
  if (!m_chart || !doc) return;
  Remember();
  // Same source of the range as in ZoomIn, but the cursor plays no part in widening.
  const std::optional<float> a = datalog::DisplayTimeAt(*doc, doc->GetZoomStart());
  const std::optional<float> b = datalog::DisplayTimeAt(*doc, doc->GetZoomEnd());
  const auto [lo, hi] = a && b ? datalog::ZoomOutRange(*a, *b)
                               : datalog::ZoomOutRange(m_chart->GetDouble(prop::kZoomMinX), m_chart->GetDouble(prop::kZoomMaxX));
  ShowRange(lo, hi);
}

void CDataLogView::ZoomAll() {
  CDataLogDoc* doc = GetDoc();
  if (!m_chart || !doc) return;
  Remember();
  m_undoingZoom = true;  // the chart's own "undone" notice must not remember the whole range
  m_chart->SendCommand(orv::chart::kCommandUndoZoom);
  m_undoingZoom = false;
  m_chart->SetInteger(prop::kZoomed, 0);
  m_chart->update();
  // Sets the document to the whole log here too, so the result does not depend on the chart
  // sending its notice.
  doc->SetZoom(0, doc->Log().Count() - 1);
}

void CDataLogView::ZoomLast() {
  // A pair of -1 means that no range has been remembered yet.
  if (!m_chart || (m_lastZoom[0] == -1.0 && m_lastZoom[1] == -1.0)) return;
  // The limits are copied out because Remember overwrites them. The two ranges thus swap: with 10
  // to 20 shown and 0 to 60 remembered, 0 to 60 is shown and a second call returns to 10 to 20.
  const double lo = m_lastZoom[0], hi = m_lastZoom[1];
  Remember();
  ShowRange(lo, hi);
}

// Computes the statistics over the visible range when zoomed, otherwise over the whole log, and
// tells the other views.
void CDataLogView::UpdateStats() {
  CDataLogDoc* doc = GetDoc();
  if (!doc) return;
  const bool zoomed = m_chart && m_chart->GetInteger(prop::kZoomed) != 0;
  const float lo = m_chart ? static_cast<float>(m_chart->GetDouble(prop::kZoomMinX)) : 0.0f;
  const float hi = m_chart ? static_cast<float>(m_chart->GetDouble(prop::kZoomMaxX)) : 0.0f;
  // The end passed is one past the last shown sample: edges nearest to samples 100 and 199 give
  // 100 and 200.
  if (zoomed)
    doc->UpdateStatsRange(0, doc->NearestSample(lo), doc->NearestSample(hi) + 1);
  else
    doc->UpdateStats(0);
  if (doc->IsComparisonLoaded()) {
    // The comparison has its own clock, so the same seconds are looked up among its own samples
    // and may give other numbers.
    if (zoomed)
      doc->UpdateStatsRange(1, doc->NearestComparisonSample(lo), doc->NearestComparisonSample(hi) + 1);
    else
      doc->UpdateStats(1);
  }
  // The readout shows minimum, maximum and average, so it has to follow the new statistics.
  UpdateReadout();
  doc->UpdateAllViews(this, kDataLogHintRange);
}

// ---- Notifications ------------------------------------------------------------------------

void CDataLogView::OnChartNotify(int controlId, int code) {
  if (!m_chart || controlId != m_chart->ControlId()) return;
  CDataLogDoc* doc = GetDoc();
  const orv::PromptOwnerScope owner(window());  // what a click asks stays with the viewer
  switch (code) {
    case notify::kCursorMoved:
      UpdateReadout();
      // A cursor move while the zoom box mode is noted ends that mode here, and the document takes
      // over the chart's range.
      if (m_mode == orv::chart::kModeZoomBox) {
        m_mode = orv::chart::kModeIdle;
        SyncZoom();
      }
      break;
    case notify::kClicked: OnClicked(); break;
    case notify::kZoomEnded:
      // By now the chart already has the new range, so Remember would store the wrong one; the
      // range saved before the zoom is used.
      m_lastZoom[0] = m_preZoom[0];
      m_lastZoom[1] = m_preZoom[1];
      SyncZoom();
      break;
    case notify::kZoomUndone:
      if (!m_undoingZoom) Remember();
      if (doc) doc->SetZoom(0, doc->Log().Count() - 1);
      break;
    case notify::kMouseMoved: MouseReadout(); break;
    case notify::kUserSetting:
      // Just the three colour bytes are stored; CreateChart puts the top byte back.
      if (doc) doc->Preferences().SetDatalogBGColor(static_cast<int>(static_cast<std::uint32_t>(m_chart->GetInteger(prop::kBackground)) & 0xFFFFFFu));
      break;
    case notify::kModeChanged:
      m_mode = m_chart->GetInteger(prop::kInteractionMode);
      // A zoom box being started: the range before it is the one to go back to.
      if (m_mode == orv::chart::kModeZoomBox) {
        m_preZoom[0] = m_chart->GetDouble(prop::kZoomMinX);
        m_preZoom[1] = m_chart->GetDouble(prop::kZoomMaxX);
      }
      if (m_mode == orv::chart::kModeIdle) SyncZoom();
      break;
    default: break;
  }
}

void CDataLogView::OnClicked() {
  CDataLogDoc* doc = GetDoc();
  if (!doc || !m_chart) return;
  // Saved before the click takes effect, so that a zoom growing out of it has a range to go back
  // to when kZoomEnded arrives.
  m_preZoom[0] = m_chart->GetDouble(prop::kZoomMinX);
  m_preZoom[1] = m_chart->GetDouble(prop::kZoomMaxX);
  const orv::chart::HotSpot spot = m_chart->GetHotSpot();
  switch (spot.kind) {
    case hotspot::kDataPoint: return;
    case 7: case 16: case 18: case 21: {
      CDlgDataLogXAxisSetup dlg(parentWidget());
      // The dialog's result is used purely as a zoom range, so nothing is saved, and ZoomLast can
      // undo it.
      if (dlg.DoModalForDoc(doc) != orv::IDOK) return;
      Remember();
      ShowRange(dlg.GetMin(), dlg.GetMax());
      return;
    }
    case 8: case 15: case 17: case 19: {
      // The hot spot names an axis by position; the dialog needs the slot behind it.
      const int slot = SlotAt(spot.row);
      CDlgDataLogAxisSetup dlg(this);
      if (slot < 0 || dlg.DoModalForSlot(doc, slot) != orv::IDOK) return;
      doc->SaveViewSettings();
      // This view refreshes itself because OnUpdate ignores the broadcast that follows.
      RefreshChart(true);
      doc->UpdateAllViews(this, kDataLogHintData);
      return;
    }
    case hotspot::kTableCell:
      // The four cells at the table's left double as zoom commands: in and out in the title row,
      // all and last in the row below.
      if (spot.row == 0 && spot.column == 0) ZoomIn();
      else if (spot.row == 0 && spot.column == 1) ZoomOut();
      else if (spot.row == 1 && spot.column == 0) ZoomAll();
      else if (spot.row == 1 && spot.column == 1) ZoomLast();
      return;
    default: PlaceCursor(); return;
  }
}

void CDataLogView::PlaceCursor() {
  CDataLogDoc* doc = GetDoc();
  if (!doc || !m_chart) return;
  const orv::chart::Point mouse = m_chart->GetMousePosition();
  int px = mouse.x, py = mouse.y;
  double x = 0, y = 0;
  // Axis 0 is enough here, since just the time is used; y is not read afterwards.
  if (!m_chart->Convert(0, px, py, x, y, orv::chart::kPixelToData)) return;
  if (!m_chart->GetPlotRect().ContainsStrictly(mouse.x, mouse.y)) return;
  // The sample is sought over both logs, so it may lie past the end of one of them; the loop below
  // skips that log.
  const int c = datalog::NearestSampleOverLogs(*doc, static_cast<float>(x));
  const bool comparison = doc->IsComparisonLoaded();

  // The curve nearest to the mouse, vertically.
  int best = -1;
  double bestDistance = 0;
  // Counts the visible positions, as Convert numbers its axes without the hidden ones. With
  // positions 0 and 2 visible, position 2 converts with 1, while its curve number still comes from
  // k.
  int live = 0;
  for (int k = 0; k < kPositions; ++k) {
    if (!PositionVisible(k)) continue;
    const DataLogViewSettings::Slot* slot = SlotEntry(SlotAt(k));
    for (int which = 0; which < (comparison ? 2 : 1); ++which) {
      const datalog::DataLogData& data = which == 1 ? doc->Comparison() : doc->Log();
      if (c >= data.Count()) continue;
      const float t = data.Value(channel_id::kClock, c);
      // Distance is measured to the filtered value, because that is the point drawn.
      const float v = datalog::FilteredValue(data.Values(slot->channel), data.Count(), slot->filter, c);
      if (t == kMissing || v == kMissing || !std::isfinite(t) || !std::isfinite(v)) continue;
      int cx = 0, cy = 0;
      double dx = t, dy = v;
      if (!m_chart->Convert(live, cx, cy, dx, dy, orv::chart::kDataToPixel)) continue;
      const double distance = std::abs(cy - mouse.y);
      // On equal distance the earlier curve stays, so the log wins over its comparison.
      if (best < 0 || distance < bestDistance) {
        best = comparison ? 2 * k + which : k;
        bestDistance = distance;
      }
    }
    ++live;
  }
  // Without a visible curve that has a value at this sample, the old cursor stays.
  if (best < 0) return;
  m_chart->SetInteger(prop::kCursorSubset, best);
  m_chart->SetInteger(prop::kCursorPoint, c);
  UpdateReadout();
  m_chart->Reapply();
  m_chart->Redraw();
  m_chart->update();
}

// Stops at column 5, leaving the mouse time in column 6. The chart must exist.
void CDataLogView::ClearReadout() {
  m_chart->SetCell(prop::kTableText, 1, 0, " ");
  for (int col = 1; col <= 5; ++col) m_chart->SetCell(prop::kTableText, 1, col, "- ");
}

// Takes the cursor from the chart, fills the table's value row and then passes the cursor on to
// the document, so code that moves the chart's cursor calls this afterwards.
void CDataLogView::UpdateReadout() {
  CDataLogDoc* doc = GetDoc();
  if (!doc || !m_chart) return;
  const bool comparison = doc->IsComparisonLoaded();
  const int p = m_chart->GetInteger(prop::kCursorPoint);
  const int s = m_chart->GetInteger(prop::kCursorSubset);
  const bool onComparison = comparison && s >= 0 && s % 2 == 1;
  const int position = comparison ? s / 2 : s;
  // The sign is tested first because -1 / 2 is 0 in C++, which would turn "no curve" into position
  // 0. With a comparison, curve 5 gives position 2.
  const int slotIndex = s >= 0 ? SlotAt(position) : -1;
  const DataLogViewSettings::Slot* slot = SlotEntry(slotIndex);
  const ChannelId id = slot ? slot->channel : 0;
  if (p < 0 || !channel_id::IsChannel(id)) {
    ClearReadout();
  } else {
    const datalog::DataLogData& data = onComparison ? doc->Comparison() : doc->Log();
    const std::string format = doc->FormatChannelValue(id);
    std::string name = orv::SafeName(doc->GetChannelName(id));
    if (datalog::FilterHalfWidth(slot->filter) > 0) name += "(Filtered)";
    if (onComparison) name += "-C";
    m_chart->SetCell(prop::kTableText, 1, 0, name);
    const float raw = data.Value(id, p);
    const float drawn = datalog::FilteredValue(data.Values(id), data.Count(), slot->filter, p);
    // A gap in the log reads blank even where the filter could supply a value from neighbouring
    // samples.
    m_chart->SetCell(prop::kTableText, 1, 1, raw == kMissing || drawn == kMissing ? std::string(" ") : FormatValue(format, drawn));
    // These are the figures the document last computed; moving the cursor along a curve does not
    // change them.
    const ChannelStats& st = doc->ChannelStat(onComparison ? 1 : 0, id);
    m_chart->SetCell(prop::kTableText, 1, 2, FormatValue(format, st.minimum));
    m_chart->SetCell(prop::kTableText, 1, 3, FormatValue(format, st.maximum));
    m_chart->SetCell(prop::kTableText, 1, 4, FormatValue(format, st.average));
    const float t = data.Value(channel_id::kClock, p);
    m_chart->SetCell(prop::kTableText, 1, 5, t == kMissing ? std::string("- ") : FormatValue("%.2f sec", t));
  }
  m_chart->RedrawAnnotations();

  // The document follows the chart's cursor; a slot that is no longer shown
  // leaves no cursor slot.
  int cursorSlot = slotIndex;
  bool cursorOnComparison = onComparison;
  if (!slot || !channel_id::IsChannel(id) || !doc->IsChannelValid(id) || !slot->graph) {
    cursorSlot = -1;
    cursorOnComparison = false;
  }
  // CreateChart reads this stored cursor back when it makes a new chart. The sample is passed on
  // even when the slot is -1.
  doc->SetCursor(p, cursorSlot, cursorOnComparison, this);
}

void CDataLogView::MouseReadout() {
  if (!m_chart) return;
  const orv::chart::Point mouse = m_chart->GetMousePosition();
  int px = mouse.x, py = mouse.y;
  double x = 0, y = 0;
  // The plot test comes first, so outside the plot nothing is converted and the cell shows a dash.
  const bool inside = m_chart->GetPlotRect().ContainsStrictly(mouse.x, mouse.y) &&
                      m_chart->Convert(0, px, py, x, y, orv::chart::kPixelToData);
  m_chart->SetCell(prop::kTableText, 1, 6, inside ? FormatValue("[%.2f sec]", x) : std::string("- "));
  m_chart->RedrawAnnotations();
}
