/*
 * Drives the scrolling chart control from the strip chart document. CreateChart makes the control
 * and its fixed settings once, Rebuild maps the current view's slots to chart subsets, and
 * AppendSample adds one value per subset for a live frame. The link between them is m_order,
 * filled by Rebuild: entry j is the slot drawn as subset j, or negative for none. Samples and
 * clicks are read through it, so whatever changes the order must go through Rebuild, with the old
 * data cleared.
 */
#include "live/stripchartview.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <cmath>
#include <string>
#include <vector>

#include "live/stripchartaxismenu.h"
#include "platform/chart/chartwnd.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/core/safe_name.h"

namespace prop = orv::chart::prop;

namespace {

// Chart settings without a named role: the scrolling chart's look and
// behaviour, set in this order after the subsets, points, texts and arrays.
constexpr std::pair<int, std::int32_t> kFixedIntegers[] = {
    {2636, 1}, {2240, 0}, {2632, 0}, {2155, 1}, {2574, 1}, {3090, 0}, {3100, 2}, {3032, 2}, {3282, 0}, {3046, 4},
    {3280, 0}, {2938, 1}, {3149, 1}, {3082, 0}, {2666, 1}, {2703, 0}, {2672, 4}, {3178, 8}, {2122, 1}, {2530, 1},
    {3177, 0}, {2435, 1}, {2425, 1}, {2622, 1}, {3084, 1}, {3083, 1}, {3122, 1}, {3232, 1}, {3210, 0}, {2621, 0},
    {2620, 0}, {3081, 2}, {2617, 0}, {2148, 600}, {2149, 600}, {2154, 1}, {2153, 2}, {2156, 1}, {3310, 1},
    {3290, 1}};
constexpr int kXLabelFormat = 3409;
constexpr int kTimeFormat = 3410;
constexpr int kPointsOffset = 3253;  // 1001 minus the points shown

// One subset per slot; the colour table, m_order and the sample array are all used with this
// length.
constexpr int kSubsets = 16;
// Equal to the largest point count the value pane offers, so changing the number shown needs no
// new chart.
constexpr int kChartPoints = 1000;

// Hot-spot kinds answered with the axis menu: axis, 15, legend entry, axis title.
bool IsAxisSpot(int kind) { return kind == 8 || kind == 15 || kind == 17 || kind == 19; }

}  // namespace

CStripChartView::CStripChartView(QWidget* parent) : CView(parent) {
  setObjectName(QStringLiteral("StripChartView"));
  // Until the first Rebuild no subset has a slot, so samples would be empty and clicks ignored.
  m_order.fill(-1);
}

CStripChartView::~CStripChartView() {
  if (m_chart) orv::chart::CChartWnd::Destroy(m_chart);
}

CStripChartDoc* CStripChartView::GetDocument() const { return dynamic_cast<CStripChartDoc*>(CView::GetDocument()); }

void CStripChartView::OnInitialUpdate() { CreateChart(); }

void CStripChartView::OnUpdate(CViewBase* sender, std::intptr_t hint, CObject*) {
  // Changes made in this view are followed by its own Rebuild, so its own notice needs no second
  // one.
  if (sender == this) return;
  switch (hint) {
    case kStripHintChartSettings: Rebuild(false); break;
    case kStripHintViews: Rebuild(true); break;
    case kStripHintSample: AppendSample(); break;
    case kStripHintPoints: ApplyPointCount(); break;
    default: break;
  }
}

void CStripChartView::resizeEvent(QResizeEvent* event) {
  CView::resizeEvent(event);
  if (m_chart) m_chart->setGeometry(rect());
}

// Replaces an existing chart. When creation fails m_chart stays null, which the other methods test
// before they draw.
void CStripChartView::CreateChart() {
  CStripChartDoc* doc = GetDocument();
  if (m_chart) orv::chart::CChartWnd::Destroy(m_chart);
  m_chart = orv::chart::CChartWnd::Create(orv::chart::kScrollingChart, this, rect(), kChartId);
  if (!m_chart) return;
  connect(m_chart, &orv::chart::CChartWnd::notification, this, [this](int, int code) {
    if (code != orv::chart::notify::kClicked) return;
    const orv::PromptOwnerScope owner(window());  // the axis prompts stay with the strip chart
    OnChartClick();
  });

  m_chart->SetInteger(prop::kSubsets, kSubsets);
  m_chart->SetInteger(prop::kPoints, kChartPoints);
  m_chart->SetText(prop::kMainTitle, "");
  m_chart->SetText(prop::kSubTitle, "");
  m_chart->SetText(prop::kXAxisTitle, "Time (seconds)");
  m_chart->SetText(kXLabelFormat, "000.000");
  m_chart->SetText(kTimeFormat, "00:00:00xx");
  m_chart->SetText(prop::kPointLabels, "");
  const std::array<std::int32_t, kSubsets> lineTypes{};
  m_chart->SetArray(prop::kLineTypes, lineTypes.data(), kSubsets);
  m_chart->SetArray(prop::kSubsetColors, kSlotColors.data(), kSubsets);
  const double noValue = kNoValue;
  m_chart->SetArray(prop::kNullValue, &noValue, 1);
  // The view may be set up without a document; the default count then stands in.
  m_chart->SetInteger(prop::kPointsShown, doc ? doc->Points() : CStripChartDoc::kDefaultPoints);
  for (const auto& [id, value] : kFixedIntegers) m_chart->SetInteger(id, value);

  // Slot names, colours and axes come last, over the general settings above.
  Rebuild(true);
}

// Pass true when subsets may now stand for other slots or channels, since the old curves would
// appear under the wrong names. False keeps the collected data and changes only looks and axes.
void CStripChartView::Rebuild(bool clear) {
  CStripChartDoc* doc = GetDocument();
  if (!m_chart || !doc) return;
  // Paired with the restore at the end; a return added in between would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);

  for (int i = 0; i < kSubsets; ++i) m_chart->SetElement(prop::kSubsetsPerAxis, i, 1.0);
  for (int p = 0; p < CStripChartDoc::kPanelCount; ++p)
    m_chart->SetElement(prop::kAxisPerPanel, p, doc->CountSlotsOnPanel(p));

  // Refills m_order. The slots come ordered by panel, in step with the number of axes per panel
  // set just above.
  const int count = doc->GetSlotsByPanel(m_order);
  std::array<std::uint32_t, kSubsets> colors{};
  std::array<std::int32_t, kSubsets> visible{};
  std::vector<std::string> labels(kSubsets);
  for (int j = 0; j < kSubsets; ++j) {
    const auto at = static_cast<std::size_t>(j);
    // Subsets past the slots on a panel draw nothing.
    const int slot = j < count ? m_order[at] : -1;
    const ChannelId channel = slot >= 0 ? doc->SlotChannel(slot) : channel_id::kNone;
    const ViewSlot& settings = doc->Slot(slot);
    // A curve needs a slot, its graph flag and an available channel; its axis needs the axis flag
    // as well.
    const bool shown = slot >= 0 && settings.graph && doc->IsChannelAvailable(channel);
    visible[at] = shown ? 1 : 0;
    // Colours follow the slot, not the subset: if slot 5 is drawn as subset 0, subset 0 gets
    // colour 5, the same as its value panel.
    colors[at] = kSlotColors[static_cast<std::size_t>(slot >= 0 ? slot : j)];
    const std::string name = slot >= 0 ? orv::SafeName(doc->GetChannelName(channel)) : std::string();
    labels[at] = name;

    // Selects the axis that the axis settings below apply to, so it has to come first in each
    // pass.
    m_chart->SetInteger(prop::kWorkingAxis, j);
    m_chart->SetText(prop::kAxisTitle, name);
    m_chart->SetInteger(prop::kAxisHidden, shown && settings.axis ? 0 : 3);
    double lo = 0, hi = 1;
    const ChannelAxis* axis = doc->Settings().AxisOf(channel);
    // Without an axis record or a usable manual range the scale mode is set to 0, which also
    // undoes a manual range from an earlier rebuild.
    if (axis && ManualAxisRange(*axis, lo, hi)) {
      m_chart->SetInteger(prop::kAxisScaleMode, 3);
      m_chart->SetArray(prop::kAxisManualMin, &lo, 1);
      m_chart->SetArray(prop::kAxisManualMax, &hi, 1);
    } else {
      m_chart->SetInteger(prop::kAxisScaleMode, 0);
    }
  }
  m_chart->SetTextArray(prop::kSubsetLabels, labels);
  m_chart->SetArray(prop::kSubsetColors, colors.data(), kSubsets);
  m_chart->SetArray(prop::kSubsetVisible, static_cast<const std::int32_t*>(nullptr), 0);
  m_chart->SetArray(prop::kSubsetVisible, visible.data(), kSubsets);

  if (clear) {
    // Every point of every subset is overwritten with the no-value mark: 100 points give 100 * 16
    // = 1600 floats.
    const std::vector<float> empty(static_cast<std::size_t>(doc->Points()) * kSubsets, static_cast<float>(kNoValue));
    m_chart->SetArray(prop::kYData, empty.data(), static_cast<int>(empty.size()));
  }
  m_chart->Rebuild();
  m_chart->Redraw();
  update();
  QApplication::restoreOverrideCursor();
}

void CStripChartView::AppendSample() {
  CStripChartDoc* doc = GetDocument();
  // A chart whose folder closed draws nothing until it is bound again.
  if (!m_chart || !doc || doc->IsPaused() || !doc->Source()) return;
  const std::uint64_t t = doc->GetLiveTime();
  // The first sample's time becomes the zero of the time axis. Rebuild leaves it alone, so the
  // time runs on after the curves are cleared.
  if (m_firstTime == 0) m_firstTime = t;
  // Times count in hundredths of a second: 1234500 after a start at 1234000 gives 5.00. Converting
  // before subtracting yields a negative number, not a huge unsigned one, should a time lie before
  // the first.
  const double x = (static_cast<double>(t) - static_cast<double>(m_firstTime)) / 100.0;
  std::array<float, kSubsets> values{};
  for (int j = 0; j < kSubsets; ++j) {
    const int slot = m_order[static_cast<std::size_t>(j)];
    const ChannelId channel = slot >= 0 ? doc->SlotChannel(slot) : channel_id::kNone;
    // Subsets without a channel still get an entry, so the array keeps one value per subset.
    values[static_cast<std::size_t>(j)] =
        channel != channel_id::kNone ? static_cast<float>(doc->GetChannelValue(channel)) : static_cast<float>(kNoValue);
  }
  m_chart->SetTextArray(prop::kAppendLabels, {orv::FormatC("%.2f", x)});
  m_chart->SetArray(prop::kAppendY, values.data(), kSubsets);
  m_chart->Redraw();
}

void CStripChartView::ApplyPointCount() {
  CStripChartDoc* doc = GetDocument();
  if (!m_chart || !doc) return;
  m_chart->SetInteger(prop::kPointsShown, doc->Points());
  // With 200 points shown the offset is 801, so 801 to 1000 are the last 200 of the chart's 1000
  // points.
  m_chart->SetInteger(kPointsOffset, 1001 - doc->Points());
  m_chart->Rebuild();
  m_chart->Redraw();
  update();
}

// Leads from the clicked spot to the subset, its slot and that slot's channel axis, and gives up
// silently where a step finds nothing.
void CStripChartView::OnChartClick() {
  CStripChartDoc* doc = GetDocument();
  if (!m_chart || !doc) return;
  const orv::chart::HotSpot spot = m_chart->GetHotSpot();
  if (!IsAxisSpot(spot.kind)) return;
  // The hot spot carries the subset in its column for a legend entry, and in its row for the axis
  // kinds.
  const int subset = spot.kind == orv::chart::hotspot::kLegend ? spot.column : spot.row;
  if (subset < 0 || subset >= kSubsets) return;
  const int slot = m_order[static_cast<std::size_t>(subset)];
  if (slot < 0) return;  // a subset past the slots: nothing to set
  ChannelAxis* axis = doc->Settings().AxisOf(doc->SlotChannel(slot));
  if (!axis) return;  // an empty slot has no axis

  const orv::chart::Point mouse = m_chart->GetMousePosition();
  // The menu runs an event loop in which the view can be deleted, so it is checked before any
  // member is touched.
  QPointer<CStripChartView> self(this);
  const int command = stripchartaxis::TrackAxisMenu(this, *axis, doc->Slot(slot).panel,
                                                    m_chart->mapToGlobal(QPoint(mouse.x, mouse.y)), m_chooser);
  if (!self) return;

  if (command == ID_AXIS_AUTOSCALE) {
    axis->autoscale = !axis->autoscale;
    // A new scale leaves the mapping of subsets as it was, so the curves are kept.
    Rebuild(false);
  } else if (command == ID_AXIS_MINIMUM || command == ID_AXIS_MAXIMUM) {
    if (stripchartaxis::AskAxisBound(this, m_prompt, *axis, command == ID_AXIS_MINIMUM)) Rebuild(false);
  } else if (const int panel = stripchartaxis::PanelOfCommand(command); panel >= 0) {
    doc->Slot(slot).panel = panel;
    doc->SaveConfig();
    // A new panel reorders the subsets, so the data is cleared here, and the hint lets the value
    // pane rebuild too.
    Rebuild(true);
    doc->UpdateAllViews(this, kStripHintViews);
  }
}
