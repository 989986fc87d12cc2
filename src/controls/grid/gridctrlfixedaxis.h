#pragma once
// CGridCtrlFixedAxis: a table grid whose bottom row is the column axis. The
// axis values stand as read-only texts in the last row, drawn like a
// header, with the value rows above it. The labelled kind also has a label
// column (column 0) whose texts are the row-axis values.
//
// Layout for R rows and C columns: the axis row is row R - 1 (read-only,
// fixed, fixed-row); value rows are 0 to R - 2, row-axis breakpoint k on
// row R - 2 - k (breakpoint 0 at the bottom). Labelled tables have one
// fixed column and value columns 1 to C - 1 (column-axis breakpoint i in
// column i + 1); unlabelled ones have value columns 0 to C - 1.
//
// The focus, the selection and the keyboard stay off the axis row and the
// label column; a click on the axis row acts like a click on a column
// header, one on a label like a click on a row header. The live operating
// point is the magnifying lens of the map grid, located by interpolation
// on the axis and label texts.

#include <vector>

#include "controls/grid/gridctrlorvx.h"

class CGridCtrlFixedAxis : public CGridCtrlORVX {
  Q_OBJECT

 public:
  explicit CGridCtrlFixedAxis(QWidget* parent = nullptr);
  ~CGridCtrlFixedAxis() override;

  // Creation: the window on `rect` of `parent` with the control id, every
  // row and column stretched over it, rows not resizable, Arial of the
  // font height, centred texts, grey value cells, no title tips.
  // Labelled (n + 1) x (n + 1) table; the labels and the axis row take the
  // font as well.
  bool CreateSquare(QWidget* parent, const QRect& rect, int n, int id, int fontHeight);
  // Labelled 9 x 17 table, font height 15.
  bool Create9x17(QWidget* parent, const QRect& rect, int id);
  // Unlabelled rows x columns table, font height 14.
  bool CreateTable(QWidget* parent, const QRect& rect, int rows, int columns, int id);

  int AxisRow() const { return GetRowTotal() - 1; }
  int FirstValueColumn() const { return GetFixedColumnTotal(); }
  bool IsLabelled() const { return GetFixedColumnTotal() > 0; }

  // Client x of x among the axis-row texts of the value columns.
  float AxisTextToX(float x);
  // Client y of y among the label texts (breakpoint k on row R - 2 - k).
  float LabelTextToY(float y);
  // Client y of y on the page's row axis (R - 1 breakpoints); no axis: the
  // centre of the bottom value row.
  float RowValueToY(const float* yAxis, float y);

  // The lens at (x, y): labelled tables locate y among the labels, the rows
  // variant on the page's row axis. Moves it without repainting the grid.
  void SetTracePoint(float x, float y);
  void SetTracePointRows(float x, float y, const float* yAxis);

  // The green line of the n logged points on the page's axes: xAxis has a
  // breakpoint per value column, yAxis one per value row.
  void DrawTraceLine(const float* xAxis, const float* yAxis, const float* xs, const float* ys, int n);
  void DrawTraceLineLabeled(const float* xAxis, const float* yAxis, const float* xs, const float* ys, int n);

  // Table commands (each invalidates the grid once at the end):
  // row fill "%f" over columns 0 to C - 1, labelled row fill "%.2f" over the
  // value columns, column fill "%.2f" (through float) over the value rows,
  // clears "%.2f" over the value cells (the unlabelled clear from column 0).
  void FillRow(int row) override;
  void FillRowLabeled(int row);
  void FillColumn(int col) override;
  // Column fills of the first and last column, then a row fill (labelled
  // on a labelled table) of each row.
  void FillSelection() override;
  void ClearTable() override;
  void ClearTableLabeled();
  void OnTablePopupCommand(int id) override;

  // Focus and selection never reach the axis row or the label column.
  using CGridCtrl::MoveFocus;
  CCellID MoveFocus(const CCellID& cell) override;
  using CGridCtrl::SetSelectionRange;
  void SetSelectionRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint = false,
                         bool select = true) override;
  bool IsFixedCell(int row, int col) const override;
  void SelectColumnsTo(const CCellID& cell, bool forceRepaint = false, bool select = true) override;
  void SelectCellsTo(const CCellID& cell, bool forceRepaint = false, bool select = true) override;
  void FixedColumnClicked(const CCellID& cell) override;
  void PaintBackground(QPainter* painter) override;

 protected:
  bool IsColumnHeaderCell(const CCellID& cell) const override;
  bool IsRowHeaderCell(const CCellID& cell) const override;
  void OnAutoScrollTimer() override;
  void DrawGridLines(QPainter* painter, const GridCellRange& visible, const QRect& visibleRect) override;
  RightClickAction RightClickActionFor(const CCellID& cell) override;
  void PrepareTablePopup(QMenu& menu, const CCellID& reference, bool editable) override;
  void PrepareTraceBackground(QPainter& painter, const QRect& client) override;
  void DrawTraceMarker(QPainter& painter) override;

 private:
  bool Create(QWidget* parent, const QRect& rect, int rows, int columns, int id, int fontHeight, bool labelled,
              bool fontOnHeaders);
  // Centres of the value columns from x = 0 (whole-pixel halves) and of the
  // value rows by breakpoint, laid upward from the top of the axis row.
  std::vector<float> ValueColumnCentres();
  std::vector<float> ValueRowCentresByBreakpoint();
  void DrawTraceLineOn(bool labelled, const float* xAxis, const float* yAxis, const float* xs, const float* ys,
                       int n);

  bool m_traceLabelled = false;
};
