#pragma once
// The grid's geometry without a window: row heights, column widths, fixed
// rows and columns, the client size and the scroll positions. It answers
// where each cell lies, which cells are visible, which cell a point hits,
// how the scroll bars look and how a scroll request moves the view.
//
// Coordinates are client pixels. Fixed rows and columns sit at the top and
// left; the other ones start after them, moved by the scroll position. A
// cell rectangle's right and bottom are its last pixel column and row (as
// QRect::right() and QRect::bottom() are).

#include <QPoint>
#include <QRect>
#include <vector>

#include "controls/grid/model/gridtypes.h"

// Scroll requests (the codes the scroll bars and the keyboard send).
enum GridScrollCode : int {
  SB_LINEUP = 0,
  SB_LINELEFT = 0,
  SB_LINEDOWN = 1,
  SB_LINERIGHT = 1,
  SB_PAGEUP = 2,
  SB_PAGELEFT = 2,
  SB_PAGEDOWN = 3,
  SB_PAGERIGHT = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_LEFT = 6,
  SB_BOTTOM = 7,
  SB_RIGHT = 7,
  SB_ENDSCROLL = 8,
};

class GridLayout {
 public:
  // What a scroll request needs repainted.
  enum class Redraw { None, Scrolled, All };

  struct ScrollBars {
    bool showHorz = false;
    bool showVert = false;
    int maxHorz = 0;   // scrollable width - 1, or 0
    int maxVert = 0;   // scrollable height - 1, or 0
    int pageHorz = 0;  // visible part of the scrollable width, 0 without a bar
    int pageVert = 0;
  };

  // Totals and sizes. New rows and columns take the given size.
  int RowTotal() const { return static_cast<int>(m_rowHeights.size()); }
  int ColumnTotal() const { return static_cast<int>(m_colWidths.size()); }
  int FixedRows() const { return m_fixedRows; }
  int FixedColumns() const { return m_fixedCols; }
  void SetRowTotal(int n, int newHeight);
  void SetColumnTotal(int n, int newWidth);
  void SetFixedRows(int n);
  void SetFixedColumns(int n);

  int RowHeight(int row) const;   // -1 outside
  int ColumnWidth(int col) const; // -1 outside
  bool SetRowHeight(int row, int pixels);
  bool SetColumnWidth(int col, int pixels);
  int FixedRowsHeight() const;
  int FixedColumnsWidth() const;
  int TotalHeight() const;
  int TotalWidth() const;

  // The client area (the part of the window the cells are drawn in).
  void SetClientSize(int width, int height);
  int ClientWidth() const { return m_clientW; }
  int ClientHeight() const { return m_clientH; }

  // Scroll positions: pixels of the non-fixed area scrolled out of view.
  int ScrollX() const { return m_scrollX; }
  int ScrollY() const { return m_scrollY; }
  void SetScrollX(int x);
  void SetScrollY(int y);
  // The greatest position the bars allow (scrollable size minus the page).
  int MaxScrollX() const { return m_maxPosX; }
  int MaxScrollY() const { return m_maxPosY; }
  void SetScrollLimits(int maxX, int maxY);

  // The first non-fixed cell at the scroll position.
  CCellID TopLeftScrolledCell(bool recompute = false) const;
  // The cells from the top-left scrolled cell to the last row and column
  // that reach into the client area; `pixels` receives (0, 0) to the right
  // and bottom edges reached.
  GridCellRange VisibleRange(QRect* pixels = nullptr, bool recompute = false) const;
  bool CellTopLeft(int row, int col, QPoint& out) const;
  bool CellRectangle(int row, int col, QRect& out) const;
  CCellID HitTest(const QPoint& point, bool allowFixed) const;
  bool IsCellShown(int row, int col) const;

  // Spreads the client width over the columns (from column 0, or from the
  // first non-fixed one) so that they fill it exactly; likewise for rows.
  void StretchColumns(bool includeFixed);
  void StretchRows(bool includeFixed);

  // The bars for a window whose client area with both bars hidden is
  // fullWidth x fullHeight; a shown vertical bar takes vertBarWidth, a
  // shown horizontal one horzBarHeight.
  ScrollBars ComputeScrollBars(int fullWidth, int fullHeight, int vertBarWidth, int horzBarHeight) const;

  // Applies one scroll request to the horizontal or vertical position.
  Redraw Scroll(bool horizontal, int code, int thumbPosition = 0);

 private:
  void Forget() { m_topLeftValid = false; }

  std::vector<int> m_rowHeights;
  std::vector<int> m_colWidths;
  int m_fixedRows = 0;
  int m_fixedCols = 0;
  int m_clientW = 0;
  int m_clientH = 0;
  int m_scrollX = 0;
  int m_scrollY = 0;
  int m_maxPosX = 0;
  int m_maxPosY = 0;
  mutable bool m_topLeftValid = false;
  mutable CCellID m_topLeft;
};
