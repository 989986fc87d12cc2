#pragma once
// The strip chart's chart view: one scrolling chart of sixteen subsets, one
// per slot of the current view ordered by panel, each on an axis of its own
// stacked into up to five panels. It appends one sample per live frame (hint
// 12) against the seconds since the first sample it drew, and answers a click
// on an axis or legend entry with the "Axis Options" menu.

#include <array>
#include <cstdint>

#include "shared/dialogs/uiprompts.h"
#include "live/core/stripchartdoc.h"
#include "live/stripchartaxismenu.h"
#include "platform/framework/ui/frames.h"

namespace orv::chart {
class CChartWnd;
}

class CStripChartView : public CView {
  Q_OBJECT
 public:
  static constexpr int kChartId = 1001;
  // "Axis Options" commands.
  static constexpr int ID_AXIS_AUTOSCALE = stripchartaxis::ID_AXIS_AUTOSCALE;
  static constexpr int ID_AXIS_MINIMUM = stripchartaxis::ID_AXIS_MINIMUM;
  static constexpr int ID_AXIS_MAXIMUM = stripchartaxis::ID_AXIS_MAXIMUM;
  static constexpr int ID_PANEL_FIRST = stripchartaxis::ID_PANEL_FIRST;  // "1".."5": 32904-32908
  // The value that marks a missing point.
  static constexpr double kNoValue = -99999.0;
  // Subset colours by slot, 0xAABBGGRR.
  static constexpr std::array<std::uint32_t, 16> kSlotColors = {
      0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000080, 0xFF008000, 0xFF800000, 0xFF00FFFF, 0xFFFFFF00,
      0xFFFF00FF, 0xFF008080, 0xFF808000, 0xFF800080, 0xFFB43232, 0xFF32B432, 0xFF3232B4, 0xFF000000};

  explicit CStripChartView(QWidget* parent = nullptr);
  ~CStripChartView() override;

  CStripChartDoc* GetDocument() const;

  void OnInitialUpdate() override;
  void OnUpdate(CViewBase* sender, std::intptr_t hint, CObject* object) override;

  // Makes the chart anew over the client area with its fixed settings, then
  // rebuilds it clearing the data.
  void CreateChart();
  // Subsets, axes, panels and colours from the current view; with `clear`
  // the data goes too.
  void Rebuild(bool clear);
  // One sample of the sixteen subsets (nothing while paused or unbound).
  void AppendSample();
  // A click on the chart (its notification 3954): the axis menu for an axis
  // or legend entry.
  void OnChartClick();

  orv::chart::CChartWnd* Chart() const { return m_chart; }
  // Subset j draws slot SubsetOrder()[j] of the current view; -1: none.
  const std::array<int, 16>& SubsetOrder() const { return m_order; }
  // The ECU time of the first sample drawn (1/100 s), 0 before it.
  std::uint64_t FirstSampleTime() const { return m_firstTime; }

  // Replacements for the popup menu and the value prompt (tests).
  void SetPopupChooser(orvui::PopupChooser chooser) { m_chooser = std::move(chooser); }
  void SetValuePrompt(orvui::ValuePrompt prompt) { m_prompt = std::move(prompt); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplyPointCount();

  orv::chart::CChartWnd* m_chart = nullptr;
  std::array<int, 16> m_order{};
  std::uint64_t m_firstTime = 0;
  orvui::PopupChooser m_chooser;
  orvui::ValuePrompt m_prompt;
};
