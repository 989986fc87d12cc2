#pragma once
// The data-log chart view: the current view's sixteen channel slots as
// curves over time in one chart, stacked on up to five panels, the
// comparison log drawn beside the log, smoothing, zoom, a cursor with a
// readout table, and clicks on the axes that open the axis dialogs.

#include <array>
#include <cstdint>
#include <utility>

#include "logs/datalog_settings.h"
#include "platform/framework/ui/frames.h"

class CDataLogDoc;
namespace orv::chart {
class CChartWnd;
}

class CDataLogView : public CView {
  Q_OBJECT
 public:
  explicit CDataLogView(QWidget* parent = nullptr);
  ~CDataLogView() override;

  CDataLogDoc* GetDoc() const;
  orv::chart::CChartWnd* Chart() const { return m_chart; }

  void OnInitialUpdate() override;
  void OnUpdate(CViewBase* sender, std::intptr_t hint, CObject* object) override;

  // Makes the chart anew over the client area and fills it.
  void CreateChart();
  // Slot order, axes, labels and visibility; with data also every curve.
  void RefreshChart(bool withData);

  // The frame's zoom commands and Update Stats.
  void ZoomIn();
  void ZoomOut();
  void ZoomAll();
  void ZoomLast();
  void UpdateStats();

  // The chart's notifications (its control id and code).
  void OnChartNotify(int controlId, int code);
  // The readout table from the chart's cursor; tells the document.
  void UpdateReadout();

  int InteractionMode() const { return m_mode; }
  std::pair<double, double> LastZoom() const { return {m_lastZoom[0], m_lastZoom[1]}; }
  const std::array<int, DataLogViewSettings::kSlotCount>& SlotOrder() const { return m_order; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceCursor();
  void MouseReadout();
  void ClearReadout();
  void Remember();
  void ShowRange(double lo, double hi);
  void FinishZoom();
  void SyncZoom();
  void OnClicked();
  // The slot at chart position k, or -1.
  int SlotAt(int k) const;
  const DataLogViewSettings::Slot* SlotEntry(int slot) const;
  bool PositionVisible(int k) const;

  orv::chart::CChartWnd* m_chart = nullptr;
  int m_mode = 8;
  double m_lastZoom[2] = {-1.0, -1.0};
  double m_preZoom[2] = {0.0, 0.0};
  std::array<int, DataLogViewSettings::kSlotCount> m_order{};
  bool m_undoingZoom = false;
};
