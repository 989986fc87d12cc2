#pragma once
// CGridCtrlCL: the 16-row, 9-column table of the closed-loop page. Each axis
// range is cut into eight equal bins; every bin of the 8 x 8 field holds two
// values, a "+" row above a "-" row. Column 0 carries the "+" and "-"
// labels, columns 1 to 8 are the x bins, the row pairs the y bins with bin 0
// at the bottom (rows 0 and 1 are bin 7, rows 14 and 15 bin 0). Thick red
// lines frame the bins. The live operating point is a ball centred on its
// bin; a logged run is a green line through the bins it visited. The grid
// knows the two ranges, never the axis values.

#include <QPointF>

#include "controls/grid/gridctrlorvx.h"

class CGridCtrlCL : public CGridCtrlORVX {
  Q_OBJECT

 public:
  static constexpr int kRows = 16;
  static constexpr int kColumns = 9;

  explicit CGridCtrlCL(QWidget* parent = nullptr);
  ~CGridCtrlCL() override;

  // The window on `rect` of `parent` with the control id: 16 x 9, the label
  // column 22 pixels wide, the bins stretched over the rest, Arial 14.
  bool Create16x9(QWidget* parent, const QRect& rect, int id);

  // The column (1 to 8) of x and the row of the "-" row (1 to 15, odd) of y
  // on ranges cut into eight bins.
  static int BinColumn(float x, float xRange);
  static int BinMinusRow(float y, float yRange);
  // The point on the line between the "+" and "-" rows of the bin of (x, y),
  // halfway across its column.
  QPointF MarkerPoint(float x, float y, float xRange, float yRange);

  // Puts the ball on the bin of (x, y) and moves it there without
  // repainting the grid.
  void SetTracePoint(float x, float y, float xRange, float yRange);
  // The green line through the bins of the n logged points.
  void DrawTraceLine(const float* xs, const float* ys, int n, float xRange, float yRange);

  // Table commands, all "%.2f": the row fill over columns 1 to 8, the column
  // fill over rows 0 to 15 (through float), the clear over every bin cell.
  void FillRow(int row) override;
  void FillColumn(int col) override;
  void ClearTable() override;

  bool RepaintCell(int row, int col, QPainter* painter = nullptr) override;
  using CGridCtrl::RepaintCell;

 protected:
  RightClickAction RightClickActionFor(const CCellID& cell) override;
  void PrepareTablePopup(QMenu& menu, const CCellID& reference, bool editable) override;
  void PrepareTraceBackground(QPainter& painter, const QRect& client) override;
  void DrawTraceMarker(QPainter& painter) override;
  void DrawGridLines(QPainter* painter, const GridCellRange& visible, const QRect& visibleRect) override;
};
