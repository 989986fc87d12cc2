#pragma once
// The strip chart's frame: a top-level window without a menu, split into the
// value panels (left, 220 x 520) and the chart (right, 400 x 150). The link
// hands it every live frame; while the window is visible each becomes one
// sample of the chart. Closing the window only hides it: document, frame
// and views live until the program ends.

#include "comms/live_displays.h"
#include "live/livefolder.h"
#include "platform/framework/ui/frames.h"

class CStripChartDoc;
class CStripChartValues;
class CStripChartView;

class CStripChartFrame : public CFrameWnd, public ILiveStripChart {
  Q_OBJECT
 public:
  // The window title of the strip-chart template's document strings.
  static constexpr const char* kCaption = "Strip Chart";

  explicit CStripChartFrame(LiveFolderSource source = {});

  // Splitter of one row: the value panels, then the chart view.
  bool OnCreateClient(const CCreateContext& context) override;
  // Hides the window; nothing goes.
  void OnClose() override;
  // Shown again (not hidden) while the bound folder has closed: bound to the
  // open Global Folder, the chart rebuilt.
  void ActivateFrame(FrameShow show = FrameShow::Default) override;

  // ILiveStripChart
  void RefreshIfVisible() override;
  void DropSource(ILinkDocument* document) override;

  CStripChartDoc* Document() const;
  CStripChartValues* ValuesView() const { return m_values; }
  CStripChartView* ChartView() const { return m_chart; }
  CSplitterWnd* Splitter() const { return m_splitter; }

 private:
  LiveFolderSource m_source;
  CSplitterWnd* m_splitter = nullptr;
  CStripChartValues* m_values = nullptr;
  CStripChartView* m_chart = nullptr;
};
