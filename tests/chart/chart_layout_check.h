#pragma once
// What a chart view must give its user at a window's size, checked on the
// chart as it stands: the plot's share of the width, every text inside the
// chart, whole and readable against the background, and a legend entry for
// every named curve.

#include <QFontMetricsF>

#include <set>
#include <string>
#include <vector>

#include "platform/chart/chartscale.h"
#include "platform/chart/chartwnd.h"

namespace chartcheck {

// The plot's width over the chart's.
inline double PlotShare(const orv::chart::CChartWnd& chart) {
  return chart.width() > 0 ? double(chart.GetPlotRect().Width()) / chart.width() : 0.0;
}

// One line per fault: a text outside the chart, cut short or not standing
// out 4.5 : 1 from the background, or a subset of `legend` (subset, label)
// without its legend entry.
inline std::vector<std::string> LayoutFaults(orv::chart::CChartWnd& chart,
                                             const std::vector<std::pair<int, std::string>>& legend) {
  using namespace orv::chart;
  std::vector<std::string> faults;
  const Scene scene = chart.Model().BuildScene(false);
  const Rect whole{0, 0, chart.width(), chart.height()};
  std::vector<SceneText> texts = scene.texts;
  texts.insert(texts.end(), scene.overTexts.begin(), scene.overTexts.end());
  std::set<int> named;
  for (const SceneText& t : texts) {
    if (t.text.empty() || t.live) continue;
    const Rect& r = t.rect;
    if (r.left < whole.left || r.top < whole.top || r.right > whole.right || r.bottom > whole.bottom)
      faults.push_back("\"" + t.text + "\" reaches past the chart's edge");
    const double contrast = scale::Contrast(t.color, scene.background);
    if (contrast < scale::kReadableContrast)
      faults.push_back("\"" + t.text + "\" stands out only " + std::to_string(contrast) + " : 1");
    const HotSpot h = chart.Model().HitTest((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (h.kind == hotspot::kLegend) named.insert(h.column);
  }
  for (const orv::ShownText& t : chart.ShownTexts())
    if (QFontMetricsF(t.font).horizontalAdvance(t.text) > t.box.width() + 0.5)
      faults.push_back("\"" + t.text.toStdString() + "\" is cut short");
  for (const auto& [subset, label] : legend)
    if (!named.count(subset)) faults.push_back("no legend entry names \"" + label + "\"");
  return faults;
}

// Every visible subset with a label: (subset, label).
inline std::vector<std::pair<int, std::string>> VisibleLabels(const orv::chart::CChartWnd& chart) {
  std::vector<std::pair<int, std::string>> out;
  for (int s = 0; s < chart.GetInteger(orv::chart::prop::kSubsets); ++s) {
    const std::string label = chart.GetText(orv::chart::prop::kSubsetLabels, s);
    if (chart.GetDouble(orv::chart::prop::kSubsetVisible, s) != 0 && !label.empty()) out.push_back({s, label});
  }
  return out;
}

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

}  // namespace chartcheck
