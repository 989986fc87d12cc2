#pragma once
// The chart window: a QWidget that paints a ChartModel with QPainter and
// hands mouse and keys to it. A view creates one over its client area,
// drives it through numbered properties (platform/chart/chartids.h) and
// listens to `notification` for what the user did.

#include "platform/qt/showntext.h"
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRegion>
#include <QStaticText>
#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/chart/chartmodel.h"

class QPainter;

namespace orv::chart {

class CChartWnd : public QWidget, public orv::IShownTexts {
  Q_OBJECT

 public:
  // A chart of `objectType` over `rect` of `parent`, shown, carrying
  // `controlId`; null for an object type the chart does not know.
  static CChartWnd* Create(int objectType, QWidget* parent, const QRect& rect, int controlId = kChartControlId);
  // Hides the chart, lets it go once control returns to the event loop (it may
  // be destroyed from its own notification) and clears the pointer.
  static void Destroy(CChartWnd*& chart);

  explicit CChartWnd(int objectType, QWidget* parent = nullptr);
  ~CChartWnd() override;

  int ControlId() const { return m_controlId; }

  // The model, sized to the window, to read; or to change in any way (the
  // chart is then laid out anew: the property calls below say what they
  // change).
  const ChartModel& Model() const;
  ChartModel& Model() { return Edit(); }

  // Properties. Appending a sample (prop::kAppendY, prop::kAppendLabels)
  // leaves the placing of everything as it was; any other write may move
  // or restyle anything.
  void SetInteger(int id, std::int32_t value) { Edit(ChangeOf(id)).SetInteger(id, value); }
  void SetText(int id, std::string_view text) { Edit(ChangeOf(id)).SetText(id, text); }
  template <class T>
  void SetArray(int id, const T* values, int count) {
    Edit(ChangeOf(id)).SetArray(id, values, count);
  }
  void SetTextArray(int id, const std::vector<std::string>& texts) { Edit(ChangeOf(id)).SetTextArray(id, texts); }
  void SetElement(int id, int index, double value) { Edit().SetElement(id, index, value); }
  void SetElement(int id, int index, std::string_view text) { Edit().SetElement(id, index, text); }
  void SetCell(int id, int row, int column, double value) { Edit().SetCell(id, row, column, value); }
  void SetCell(int id, int row, int column, std::string_view text) { Edit().SetCell(id, row, column, text); }
  void SetDataBlock(int id, std::int64_t first, std::int64_t count, const float* values) {
    Edit().SetDataBlock(id, first, count, values);
  }
  void ShareY(int subset, ChartModel::SeriesSource source) { Edit().ShareY(subset, std::move(source)); }
  std::int32_t GetInteger(int id) const { return Model().GetInteger(id); }
  double GetDouble(int id, int index = 0) const { return Model().GetDouble(id, index); }
  std::string GetText(int id, int index = 0) const { return Model().GetText(id, index); }
  Value GetCell(int id, int row, int column) const { return Model().GetCell(id, row, column); }
  HotSpot GetHotSpot() const { return Model().GetHotSpot(); }
  // The hot spot at window point (x, y) becomes the one GetHotSpot answers.
  void LocateHotSpot(int x, int y) { Sized().LocateHotSpot(x, y); }
  // 3-D surface: where point (row, column) is drawn.
  bool ProjectPoint(int row, int column, double& px, double& py) const {
    return Model().ProjectPoint(row, column, px, py);
  }
  Point GetMousePosition() const { return Model().GetMousePosition(); }
  Rect GetPlotRect() const { return Model().GetPlotRect(); }
  bool Convert(int axis, int& px, int& py, double& x, double& y, int direction) const {
    return Model().Convert(axis, px, py, x, y, direction);
  }

  // After data or subset changes; after zoom or cursor properties changed;
  // paint again; paint the annotation tables again. A scrolling chart that
  // only gained samples repaints its plot and time labels alone.
  void Rebuild() { update(); }
  void Reapply() { update(); }
  void Redraw();
  void RedrawAnnotations() { update(); }

  // A command from the host (kCommandUndoZoom).
  void SendCommand(int command);

  // Draws the whole chart with `painter` in window coordinates.
  void Paint(QPainter& painter);
  // The scene's titles and labels as Paint draws them (a vertical one in its own box).
  std::vector<orv::ShownText> ShownTexts() const override;
  // How many times the picture of the scatter-like subsets was drawn anew.
  int RasterBuilds() const { return m_rasterBuilds; }
  // How many times the picture of the plot (background, grid and traces)
  // was drawn anew: it is kept once the same plot is painted a second time.
  int PlotBuilds() const { return m_plotBuilds; }
  // How many times a scrolling chart drew its traces whole rather than
  // scrolling them and adding the new samples.
  int TraceBuilds() const { return m_traceBuilds; }
  // How many times a scrolling chart laid its scene out anew: samples that
  // keep every axis's range only add to the traces and the time labels.
  int SceneBuilds() const { return m_sceneBuilds; }

 signals:
  // What the user did, as a notification code (notify::...).
  void notification(int controlId, int code);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // What a change of the model may change in the picture.
  enum class Change {
    kSamples,  // appended samples: the traces and time labels, and the ranges of automatic scales
    kScene,    // anything
  };
  static Change ChangeOf(int id) {
    return id == prop::kAppendY || id == prop::kAppendLabels ? Change::kSamples : Change::kScene;
  }
  // The model sized to the window, to change.
  ChartModel& Edit(Change change = Change::kScene);
  ChartModel& Sized() const;
  void Emit(const std::vector<int>& codes);
  void PaintRaster(const Scene& scene);
  // The traces with the background and grid under them: from the kept
  // picture of the plot, into a new one, or straight with `painter`.
  void PaintTraces(QPainter& painter, const Scene& scene);
  void DrawTraces(QPainter& painter, const Scene& scene);
  void DrawLines(QPainter& painter, const Scene& scene);
  // The laid-out text of a label in a font, kept between paints: most
  // labels are the same from one paint to the next, and laying a text out
  // costs more than drawing it.
  const QStaticText& LabelLayout(const QString& text, const QFont& font);

  // ---- the scrolling chart, kept as layers between paints ----
  // Brings the layers up to date with the model; false when the chart is
  // painted whole instead (another chart type, zoomed, dotted subsets).
  bool PrepareScrolling();
  // The static layer of `scene` drawn anew within `region` (it holds the
  // rest already).
  void BuildStaticLayer(const Scene& scene, const QRegion& region);
  // Where the left edge of the shown samples falls on the traces' strip, in pixels.
  std::int64_t ShownFromPixel() const;
  // Where the static layers of two scenes of one size, background and face
  // differ.
  QRegion StaticChanges(const Scene& before, const Scene& after) const;
  // Brings the traces' strip up to the samples appended: drawn `whole`
  // anew (also when it was never drawn or fell too far behind), else the
  // new samples added.
  void UpdateTraces(bool whole);
  // Draws samples [from, to) of every trace, each joined to the one before.
  void DrawSamples(std::int64_t from, std::int64_t to);
  void PaintScrolling(QPainter& p, const QRect& clip);
  void DrawLiveText(QPainter& p, const SceneText& text);
  // One scene text in its font, colour and alignment, turned when vertical.
  void DrawSceneText(QPainter& p, const Scene& scene, const SceneText& text);
  // The scale asked for on demand, over everything else.
  void DrawOnDemand(QPainter& p, const Scene& scene);
  // What changes with every sample besides the plot: the time labels and
  // the scale shown on demand.
  QRect LiveRect() const;
  // Whether the plot's picture may be scrolled: what stands still in it
  // (grid lines, frames) is then painted again; their columns are kept.
  bool FindStandingColumns();
  // Where the standing columns are painted again after the plot's picture
  // scrolled by `dx` columns.
  QRegion StandingColumns(const QRect& plot, int dx) const;

  mutable ChartModel m_model;
  bool m_dirty = true;           // the scene may have changed since the last preparation
  bool m_scrollReady = false;    // the layers show the model
  QRegion m_staticDirty;         // of the static layer, drawn anew since the last Redraw
  Scene m_scene;                 // prepared: placing of everything, no line pieces
  QImage m_static;               // everything but the traces and the time labels
  QImage m_traces;               // the traces, transparent, placed by sample number
  std::uint64_t m_staticKey = 0;
  std::uint64_t m_traceKey = 0;
  std::int64_t m_drawnTo = 0;    // samples drawn into m_traces
  std::int64_t m_origin = 0;     // m_traces' column 0 in pixels from sample 0
  double m_step = 1;             // pixels per sample
  QRect m_lastLiveRect;
  bool m_scrollable = false;    // the plot's picture may be scrolled
  std::vector<int> m_standing;  // columns of the lines and frames that stand still in the plot
  int m_traceBuilds = 0;
  int m_sceneBuilds = 0;
  // The plot's picture as the window was last told to show it: its left
  // edge in pixels from sample 0, and the trace builds it was drawn after
  // (-1: not to be scrolled).
  std::int64_t m_scrolledFrom = 0;
  int m_scrolledBuilds = -1;
  // The time labels' characters, laid out once.
  struct Glyph {
    QStaticText text;
    double advance = 0;
  };
  QHash<QChar, Glyph> m_glyphs;
  double m_glyphHeight = 0;
  int m_controlId = kChartControlId;
  QImage m_raster;
  std::uint64_t m_rasterKey = 0;
  int m_rasterBuilds = 0;
  QImage m_plot;  // background, grid and traces over the bounding box of the traces' clips
  QRect m_plotRect;
  std::uint64_t m_plotKey = 0;   // of what m_plot shows
  std::uint64_t m_plotSeen = 0;  // of the plot drawn straight at the last paint
  int m_plotBuilds = 0;
  std::vector<std::vector<ScenePoint>> m_runs;  // scratch
  QHash<QString, QStaticText> m_labels;
};

}  // namespace orv::chart
