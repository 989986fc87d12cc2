/*
 * Turns the choices in a strip of controls into a coloured point chart below it. The combo boxes
 * and the check box write their choice to a member and run Reload, which copies the log's values
 * into the chart again and redraws it; the two filter bounds are read straight from their fields.
 * Setup settles lists, channels, filter fields, chart and data in that order, because each step
 * reads what an earlier one left. The document pointer gates the filling and loading, and Close
 * clears it so that the destructor does not call back into the document.
 */
#include "logviewer/dlgscatterplot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <cmath>
#include <vector>

#include "shared/dialogs/combodata.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/numeric_edit.h"
#include "logs/datalog_runmath.h"
#include "logs/datalog_viewmath.h"
#include "logviewer/dlgdatalogaxes.h"
#include "platform/chart/chartwnd.h"
#include "platform/core/text.h"
#include "logviewer/datalogwindows.h"
#include "platform/qt/controlid.h"
#include "platform/core/safe_name.h"

namespace prop = orv::chart::prop;

namespace {

QComboBox* MakeCombo(QWidget* parent, int id) {
  auto* combo = new QComboBox(parent);
  orv::SetControlId(combo, id);
  combo->setMinimumWidth(130);
  return combo;
}

// The chart's settings that the plot does not change afterwards.
struct IntSetting {
  int id;
  int value;
};
// CreateChart passes these pairs to SetInteger in the listed order, after the subset and point
// counts are set.
constexpr IntSetting kChartIntegers[] = {
    {2632, 0}, {2155, 1},  {2574, 1},  {3090, 2},  {3100, 0},  {3032, 2},   {3282, 3},   {3154, 1},
    {2938, 1}, {2974, 1},  {2973, 1},  {2975, 1},  {3149, 1},  {2703, 1},   {2672, 12},  {3178, 8},
    {2450, 1}, {2490, 1},  {2530, 1},  {2435, 1},  {3652, 1},  {3069, 1},   {2425, 1},   {2148, 600},
    {2149, 600}, {3210, 1}, {3081, 2}, {3274, 0}, {3288, 0}, {3281, 0}, {3272, 0}, {3254, 0}};

}  // namespace

CDlgDataLogScatterPlot::CDlgDataLogScatterPlot(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Scatter Plot"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setSizeGripEnabled(true);
  m_x = MakeCombo(this, IDC_X);
  m_y = MakeCombo(this, IDC_Y);
  m_color = MakeCombo(this, IDC_COLOR);
  m_filter = MakeCombo(this, IDC_FILTER);
  m_filterOn = new QCheckBox(QStringLiteral("Filter Data"), this);
  orv::SetControlId(m_filterOn, IDC_FILTER_ON);
  m_lower = new CNumericEdit(this, IDC_LOWER);
  m_upper = new CNumericEdit(this, IDC_UPPER);
  for (CNumericEdit* e : {m_lower, m_upper}) {
    orv::SetControlId(e, e == m_lower ? IDC_LOWER : IDC_UPPER);
    // These limits only hold until Setup runs SetupFilterFields, which replaces them with those of
    // the filter channel.
    e->Setup(5, 0.0, 100000.0, 1.0, "%.0f", "%.0f");
    e->SetRangeBarHeight(6);
    e->setMinimumSize(90, 22);
  }
  m_legend = new CGDIPColorLegend(this);
  orv::SetControlId(m_legend, IDC_LEGEND);
  m_legend->setMinimumSize(120, 12);
  m_minLabel = new QLabel(this);
  orv::SetControlId(m_minLabel, IDC_MIN_LABEL);
  m_maxLabel = new QLabel(this);
  orv::SetControlId(m_maxLabel, IDC_MAX_LABEL);

  // The control strip: kStripHeight pixels at the top; the chart below.
  auto* strip = new QWidget(this);
  strip->setFixedHeight(kStripHeight);
  auto* grid = new QGridLayout(strip);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(1);
  int col = 0;
  // Captions sit in row 0 and controls in row 1. The three combos take columns 0 to 2, the legend
  // spans 3 and 4 under its two labels, the filter combo takes 5, and the check box spans 6 and 7
  // above the bounds.
  for (auto [label, combo] : {std::pair{"X Axis:", m_x}, {"Y Axis:", m_y}, {"Color:", m_color}}) {
    grid->addWidget(new QLabel(QString::fromLatin1(label), strip), 0, col);
    grid->addWidget(combo, 1, col++);
  }
  grid->addWidget(m_minLabel, 0, col);
  grid->addWidget(m_legend, 1, col, 1, 2);
  grid->addWidget(m_maxLabel, 0, col + 1, Qt::AlignRight);
  col += 2;
  grid->addWidget(new QLabel(QStringLiteral("Filter:"), strip), 0, col);
  grid->addWidget(m_filter, 1, col++);
  grid->addWidget(m_filterOn, 0, col, 1, 2);
  grid->addWidget(m_lower, 1, col++);
  grid->addWidget(m_upper, 1, col++);
  // The grid places widgets in the strip's coordinates, so they must be children of the strip, not
  // of the dialog they were created on.
  for (QWidget* w : std::initializer_list<QWidget*>{m_x, m_y, m_color, m_filter, m_filterOn, m_lower, m_upper,
                                                    m_legend, m_minLabel, m_maxLabel})
    w->setParent(strip);
  strip->move(0, 0);
  // resizeEvent finds the strip by this name; without it the strip would keep its width when the
  // window grows.
  strip->setObjectName(QStringLiteral("strip"));

  // The inner lambda holds a reference to the member itself, which lives as long as the dialog, so
  // pass only members here. The signal used is activated, which Qt sends for a choice by the user
  // and not when Setup selects an item. A new filter channel needs its bounds set up before Reload
  // reads them.
  auto chosen = [this](QComboBox* combo, ChannelId& channel) {
    connect(combo, &QComboBox::activated, this, [this, combo, &channel](int) {
      channel = GetComboSelectedData(combo);
      if (combo == m_filter) SetupFilterFields();
      Reload();
    });
  };
  chosen(m_x, m_xChannel);
  chosen(m_y, m_yChannel);
  chosen(m_color, m_colorChannel);
  chosen(m_filter, m_filterChannel);
  connect(m_filterOn, &QCheckBox::clicked, this, [this](bool on) {
    m_filterEnabled = on;
    Reload();
  });
  for (CNumericEdit* e : {m_lower, m_upper})
    connect(e, &CNumericEdit::nenChanged, this, [this](int, double) {
      // With the filter off LoadData ignores the bounds, so a change to them needs no reload.
      if (m_filterEnabled) Reload();
    });
  resize(900, 600);
}

CDlgDataLogScatterPlot::~CDlgDataLogScatterPlot() {
  // The chart goes first, while the dialog is still whole. The document is told only if the window
  // closed by itself; after Close the pointer is null and nothing is called.
  delete m_chart;
  m_chart = nullptr;
  if (m_doc) m_doc->OnScatterPlotClosed();
}

CDlgDataLogScatterPlot* CDlgDataLogScatterPlot::Open(CDataLogDoc& doc) {
  // Owned by the viewer: it stays in front of it and goes with it.
  auto* dlg = new CDlgDataLogScatterPlot(ViewerWindowOf(doc));
  // Shown before Setup, so the chart is created at the size the dialog has once it is on screen.
  dlg->show();
  dlg->Setup(&doc);
  return dlg;
}

void CDlgDataLogScatterPlot::Close() {
  m_doc = nullptr;
  close();
}

void CDlgDataLogScatterPlot::BringToFront() { BringWindowToFront(this); }

void CDlgDataLogScatterPlot::FillChannels(QComboBox* combo) {
  // Clearing and adding items moves the combo's current index; the blocker keeps those changes
  // from being signalled as they happen.
  const QSignalBlocker block(combo);
  combo->clear();
  if (!m_doc) return;
  for (ChannelId id = 1; id <= channel_id::kLast; ++id)
    if (m_doc->IsChannelValid(id)) combo->addItem(orv::FromAnsi(orv::SafeName(m_doc->GetChannelName(id))), id);
}

// Gives both bounds the default axis range of the filter channel, with a step and number format
// derived from the way that channel's values are written. Must follow every change of
// m_filterChannel, or the fields would keep the range of the previous channel.
void CDlgDataLogScatterPlot::SetupFilterFields() {
  if (!m_doc) return;
  const std::string format = m_doc->FormatChannelValue(m_filterChannel);
  const double step = datalog::StepFromFormat(format);
  for (CNumericEdit* e : {m_lower, m_upper})
    e->SetParameters(m_doc->GetDefaultAxisMin(m_filterChannel), m_doc->GetDefaultAxisMax(m_filterChannel), step, format,
                     datalog::EditFormatOf(format));
}

void CDlgDataLogScatterPlot::Setup(CDataLogDoc* doc) {
  m_doc = doc;
  // A channel this log does not offer is not plotted behind another name:
  // its list shows the first channel offered, and that is the one plotted.
  auto show = [](QComboBox* combo, ChannelId& channel) {
    // Stops if the channel was found and selected, or if the list is empty; in the latter case the
    // member keeps its channel.
    if (SelectComboItemByData(combo, channel) >= 0 || combo->count() == 0) return;
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(0);
    channel = GetComboSelectedData(combo);
  };
  for (QComboBox* c : {m_x, m_y, m_color, m_filter}) FillChannels(c);
  show(m_x, m_xChannel);
  show(m_y, m_yChannel);
  show(m_color, m_colorChannel);
  show(m_filter, m_filterChannel);
  m_filterOn->setChecked(m_filterEnabled);
  SetupFilterFields();
  CreateChart();
  LoadData();
  if (m_chart) m_chart->Rebuild();
}

void CDlgDataLogScatterPlot::CreateChart() {
  // A second Setup keeps the existing chart; LoadData then sets the point count again for the new
  // log.
  if (m_chart || !m_doc) return;
  // The chart gets what the strip leaves: a height of 600 gives 600 - 55 = 545. The minimum of 1
  // keeps the height positive in a very low window.
  const QRect area(0, kStripHeight, width(), std::max(1, height() - kStripHeight));
  m_chart = orv::chart::CChartWnd::Create(orv::chart::kGraph, this, area, orv::chart::kChartControlId);
  if (!m_chart) return;
  m_chart->SetInteger(prop::kSubsets, 1);
  m_chart->SetInteger(prop::kPoints, m_doc->Log().Count());
  const std::int32_t zero = 0;
  m_chart->SetArray(3155, &zero, 1);
  m_chart->SetText(prop::kMainTitle, "");
  m_chart->SetText(prop::kSubTitle, "");
  // The chart takes this value as "no point" on both axes, so it must be the same one LoadData
  // writes for absent and filtered samples.
  const double absent = datalog::kMissing;
  m_chart->SetArray(prop::kNullValue, &absent, 1);
  m_chart->SetArray(prop::kNullValueX, &absent, 1);
  for (const IntSetting& s : kChartIntegers) m_chart->SetInteger(s.id, s.value);
  const std::int32_t three = 3;
  m_chart->SetArray(3270, &three, 1);
}

void CDlgDataLogScatterPlot::LoadData() {
  if (!m_chart || !m_doc) return;
  const datalog::DataLogData& log = m_doc->Log();
  const int n = log.Count();
  m_chart->SetInteger(prop::kPoints, n);
  const auto copy = [n](std::span<const float> values) {
    // Starts with n missing values and overwrites those the channel has, so the result has n
    // entries even for a shorter or empty channel. With n = 5 and three values, the last two stay
    // missing.
    std::vector<float> out(static_cast<std::size_t>(n), datalog::kMissing);
    for (int i = 0; i < n && i < static_cast<int>(values.size()); ++i) out[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)];
    return out;
  };
  std::vector<float> xs = copy(log.Values(m_xChannel));
  std::vector<float> ys = copy(log.Values(m_yChannel));
  const float lower = static_cast<float>(m_lower->GetValue());
  const float upper = static_cast<float>(m_upper->GetValue());
  if (m_filterEnabled) {
    const std::vector<float> f = copy(log.Values(m_filterChannel));
    // Both bounds are inclusive: with 1000 and 3000 a sample at 3000 stays and one at 3001 goes. A
    // rejected sample is blanked in X and Y rather than removed, so index i still means the same
    // sample when the colours are set below.
    for (std::size_t i = 0; i < f.size(); ++i)
      if (f[i] < lower || f[i] > upper) xs[i] = ys[i] = datalog::kMissing;
  }
  m_chart->SetDataBlock(prop::kXData, 0, n, xs.data());
  m_chart->SetDataBlock(prop::kYData, 0, n, ys.data());
  m_chart->SetText(prop::kAxisTitle, orv::SafeName(m_doc->GetChannelName(m_yChannel)));
  m_chart->SetText(prop::kXAxisTitle, orv::SafeName(m_doc->GetChannelName(m_xChannel)));
  m_chart->SetElement(prop::kSubsetLabels, 0, orv::SafeName(m_doc->GetChannelName(m_colorChannel)));

  float minimum = 0.0f;
  float maximum = 0.0f;
  // When the filter works on the colour channel, the scale spans the bounds, so the remaining
  // points use all of it. Otherwise it spans the channel's range over samples 0 to n, including
  // those filtered out, and switching the filter leaves the colours of the other points unchanged.
  if (m_filterEnabled && m_colorChannel == m_filterChannel) {
    minimum = lower;
    maximum = upper;
  } else {
    const ChannelStats s = CDataLogDoc::ComputeChannelStats(0, n, m_colorChannel, log);
    minimum = s.minimum;
    maximum = s.maximum;
  }
  const std::vector<float> c = copy(log.Values(m_colorChannel));
  for (int i = 0; i < n; ++i)
    m_chart->SetCell(prop::kPointColors, 0, i, datalog::ScatterColourFor(c[static_cast<std::size_t>(i)], minimum, maximum));
  std::string text;
  // The labels show the limits of the colour scale actually used, in the colour channel's own
  // format.
  m_doc->FormatValueText(m_colorChannel, minimum, 0, text);
  m_minLabel->setText(orv::FromAnsi(text));
  m_doc->FormatValueText(m_colorChannel, maximum, 0, text);
  m_maxLabel->setText(orv::FromAnsi(text));
}

void CDlgDataLogScatterPlot::Reload() {
  // LoadData only hands the values over; the chart shows them after Rebuild and Redraw.
  LoadData();
  if (m_chart) {
    m_chart->Rebuild();
    m_chart->Redraw();
  }
  update();
}

void CDlgDataLogScatterPlot::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (QWidget* strip = findChild<QWidget*>(QStringLiteral("strip"))) strip->resize(width(), kStripHeight);
  // Resizes can arrive before Setup has made the chart; CreateChart then takes the current size
  // itself.
  if (!m_chart || !m_chart->isVisible()) return;
  m_chart->setGeometry(0, kStripHeight, width(), std::max(1, height() - kStripHeight));
}

// QDialog would turn Escape into a reject and Enter into a click on its default button, so these
// keys are dropped before it sees them.
void CDlgDataLogScatterPlot::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape do not end the window.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}
