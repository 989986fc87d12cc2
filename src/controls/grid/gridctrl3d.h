#pragma once
// CGridCtrl3D: the map table grid of the config pages. It shows a map
// (rows x columns of values), the one-row value table under a 16-point
// curve, and the blue axis grids beside a map: a one-row grid for the
// column axis and a one-column grid for the row axis.
//
// Axis convention of a map: column i holds breakpoint X[i]; row r holds
// Y[count - 1 - r], so breakpoint 0 of the row axis is the bottom row. The
// row-axis grid shows Y the same way, the column-axis grid X left to right.
// The axis arrays belong to the page; the cell texts are the values.
//
// On a map the live operating point shows as a magnifying lens placed by
// interpolation on the page's axis arrays, and a logged run as a green line
// behind the cell texts.

#include <string>

#include "controls/grid/gridctrlorvx.h"

class CGridCtrl3D : public CGridCtrlORVX {
  Q_OBJECT

 public:
  explicit CGridCtrl3D(QWidget* parent = nullptr);
  ~CGridCtrl3D() override;

  // Creation: the window on `rect` of `parent` with the control id, the
  // cells stretched over it, Arial of `fontHeight`, centred texts, no
  // title tips and no fixed cells.
  // n x n map, grey cells.
  bool CreateSquare(QWidget* parent, const QRect& rect, int n, int id, int fontHeight);
  // rows x columns map, grey cells.
  bool CreateTable(QWidget* parent, const QRect& rect, int rows, int columns, int id, int fontHeight);
  // The 1 x 16 value row under a curve: white cells, black text, height 15;
  // its popup keeps the clear command.
  bool CreateRow16(QWidget* parent, const QRect& rect, int id);
  // Axis grids of one row or one column: blue cells, yellow text.
  bool CreateRow(QWidget* parent, const QRect& rect, int columns, int id, int fontHeight);
  bool CreateColumn(QWidget* parent, const QRect& rect, int rows, int id, int fontHeight);

  bool IsValueRow() const { return m_bValueRow; }

  // The client x of `value` on the column axis (count breakpoints, one per
  // column): between the centres of the columns around it; before the first
  // breakpoint the centre of column 0, past the last the last column's.
  float ColumnValueToX(const float* axis, float value, int count);
  // The client y of `value` on the row axis, breakpoint k on row
  // count - 1 - k; no axis: the centre of row 0.
  float RowValueToY(const float* axis, float value, int count);

  // Shows the lens at (x, y) on the axes (no row axis: on row 0's centre
  // line) and moves it there without repainting the grid.
  void SetTracePoint(float x, float y, const float* xAxis, const float* yAxis, int count);
  // The trace line through the n logged points (xs[i], ys[i]), placed like
  // the lens, over a white background.
  void DrawTraceLine(const float* xAxis, const float* yAxis, int count, const float* xs, const float* ys, int n);

  // Typing `value` over breakpoint `index` of the column-axis grid
  // (breakpoint j in cell (0, j)) or the row-axis grid (breakpoint j in cell
  // (count - 1 - j, 0)): clamps it into [min, max] and keeps the axis
  // increasing, rewriting every other breakpoint it moves, array and cell
  // (with `format`). Answers the clamped value, which the caller stores at
  // index and writes into its cell. Sends nothing.
  float EditColumnAxisValue(int index, float value, float min, float max, float* axis, const std::string& format,
                            int count);
  float EditRowAxisValue(int index, float value, float min, float max, float* axis, const std::string& format,
                         int count);

  // Table commands: the fills write "%f" (the row fill each value as it is,
  // the column fill through float) and repaint each cell; the clear writes
  // the clear value into every cell.
  void FillRow(int row) override;
  void FillColumn(int col) override;
  void ClearTable() override;

 protected:
  RightClickAction RightClickActionFor(const CCellID& cell) override;
  void PrepareTablePopup(QMenu& menu, const CCellID& reference, bool editable) override;
  void DrawTraceMarker(QPainter& painter) override;

 private:
  bool Create(QWidget* parent, const QRect& rect, int rows, int columns, int id, int fontHeight,
              orv::COLORREF back, orv::COLORREF text, bool textColour);
  float EditAxisValue(bool rowAxis, int index, float value, float min, float max, float* axis,
                      const std::string& format, int count);

  bool m_bValueRow = false;
};
