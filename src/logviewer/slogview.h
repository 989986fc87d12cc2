#pragma once
// The system-log chart view: the eleven channels of a system log as step
// traces against time in one chart, a readout table for the point under the
// chart cursor, "Zoom"/"Unzoom" drawn by the chart, and "Axis Options" for a
// trace's axis. The value panels (CSLogValues) follow its cursor.

#include <array>
#include <cstdint>

#include "shared/dialogs/uiprompts.h"
#include "platform/framework/ui/frames.h"

class CSLogDoc;
namespace orv::chart {
class CChartWnd;
}

class CSLogView : public CView {
  Q_OBJECT
 public:
  static constexpr int kSubsets = 11;
  // The subset colours in the chart's order (0xAABBGGRR).
  static constexpr std::array<std::uint32_t, kSubsets> kSubsetColours = {
      0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000080, 0xFF008000, 0xFF800000,
      0xFF00FFFF, 0xFFFFFF00, 0xFFFF00FF, 0xFF008080, 0xFF808000};
  static constexpr int ID_AXIS_AUTOSCALE = 32892;
  static constexpr int ID_AXIS_MINIMUM = 32893;
  static constexpr int ID_AXIS_MAXIMUM = 32894;

  explicit CSLogView(QWidget* parent = nullptr);
  ~CSLogView() override;

  CSLogDoc* GetDoc() const;
  orv::chart::CChartWnd* Chart() const { return m_chart; }
  int MouseMode() const { return m_mode; }

  void OnInitialUpdate() override;
  void OnUpdate(CViewBase* sender, std::intptr_t hint, CObject* object) override;

  void CreateChart();
  // Subset visibility, axes and labels from the settings; with `reload`
  // the data blocks too.
  void Rebuild(bool reload);
  void UpdateReadout();
  // The document's visible range: the whole log, or the chart's zoom bounds.
  void UpdateVisibleRange(bool whole);
  // The sample nearest to time `x` (seconds) among `count` samples.
  static int TimeToSample(const float* times, int count, double x);
  int TimeToSample(double x) const;

  void OnChartNotify(int controlId, int code);
  // A click in the plot: the cursor goes to the sample nearest the mouse's
  // time on the shown trace nearest the mouse, as in the data-log chart.
  void PlaceCursor();
  void Zoom();
  void Unzoom();

  // Replacements for the axis menu and the value prompt (tests).
  void SetPopupChooser(orvui::PopupChooser chooser) { m_chooser = std::move(chooser); }
  void SetValuePrompt(orvui::ValuePrompt prompt) { m_prompt = std::move(prompt); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnClicked();
  void OpenAxisMenu(int subset);

  orv::chart::CChartWnd* m_chart = nullptr;
  int m_mode = 8;
  orvui::PopupChooser m_chooser;
  orvui::ValuePrompt m_prompt;
};
