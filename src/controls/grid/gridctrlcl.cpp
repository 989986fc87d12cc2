/*
 * Shows a table of paired rows and places a ball or a traced line on it by bin, not by exact
 * value. MarkerPoint is the shared step: it turns two readings into a bin row and column and then
 * into a pixel point, which SetTracePoint and DrawTraceLine hand to the base class. Grid lines and
 * single-cell repaints let the base class draw first and then lay the red bin lines on top.
 * Create16x9 must succeed before cells are used, because it sets the row and column totals.
 */
#include "controls/grid/gridctrlcl.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <vector>

#include "controls/grid/gridtableparts.h"
#include "controls/grid/model/gridaxis.h"
#include "platform/qt/qtcolors.h"

namespace {

constexpr orv::COLORREF kBinBack = 0xC8C8C8;
constexpr orv::COLORREF kBinLine = 0x0000FF;  // red
constexpr int kLabelWidth = 22;

// The flat cap ends a line exactly at its end points. Qt's default square cap would run half the
// pen width, one pixel, past them and into the label column.
QPen BinPen() { return QPen(orv::FromColorRef(kBinLine), 2, Qt::SolidLine, Qt::FlatCap); }

}  // namespace

CGridCtrlCL::CGridCtrlCL(QWidget* parent) : CGridCtrlORVX(parent) {}

CGridCtrlCL::~CGridCtrlCL() = default;

bool CGridCtrlCL::Create16x9(QWidget* parent, const QRect& rect, int id) {
  if (!CreateGrid(rect, parent, id)) return false;
  // The totals come before the formatting, since the loops below address cells up to row 15 and
  // column 8.
  SetRowTotal(kRows);
  SetColumnTotal(kColumns);
  SetFixedColumnTotal(1);
  SetRowResize(false);
  SetColumnSize(0, kLabelWidth);
  StretchToFit(false);
  const QFont font = TableGridFont(14);
  GetDefaultCell(false, false)->SetFont(&font);
  for (int r = 0; r < kRows; ++r) SetCellText(r, 0, r % 2 == 0 ? "+" : "-");
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // The OR keeps the format bits the cell already has and adds only the centring.
      SetCellFormat(r, c, GetCellFormat(r, c) | DT_CENTER);
      if (c >= 1) SetCellBackColor(r, c, kBinBack);
    }
  EnableTitleTips(false);
  return true;
}

// ---------------------------------------------------------------- bins and the ball

int CGridCtrlCL::BinColumn(float x, float xRange) { return gridaxis::ClosedLoopBin(x, xRange) + 1; }

// Bins count upwards while rows count downwards, two rows to a bin: bin 0 gives row 15, bin 3
// gives 15 - 6 = 9 and bin 7 gives row 1.
int CGridCtrlCL::BinMinusRow(float y, float yRange) { return kRows - 1 - 2 * gridaxis::ClosedLoopBin(y, yRange); }

QPointF CGridCtrlCL::MarkerPoint(float x, float y, float xRange, float yRange) {
  const int row = BinMinusRow(y, yRange);
  const int col = BinColumn(x, xRange);
  QRect cell;
  // Without a rectangle from the grid, the position is summed from the column widths and row
  // heights before the cell, so a point still results.
  if (!GetCellRectangle(row, col, cell)) {
    int left = 0;
    int top = 0;
    for (int c = 0; c < col && c < GetColumnTotal(); ++c) left += GetColumnSize(c);
    for (int r = 0; r < row && r < GetRowTotal(); ++r) top += GetRowSize(r);
    cell = QRect(left, top, std::max(GetColumnSize(col), 0), std::max(GetRowSize(row), 0));
  }
  // The top edge of the "-" row is the middle of the bin. The halving is in whole pixels: a 51
  // pixel column puts the point 25 pixels from its left edge.
  return QPointF(cell.left() + cell.width() / 2, cell.top());
}

void CGridCtrlCL::SetTracePoint(float x, float y, float xRange, float yRange) {
  const QPointF point = MarkerPoint(x, y, xRange, yRange);
  MoveTraceMarker(static_cast<float>(point.x()), static_cast<float>(point.y()));
}

void CGridCtrlCL::DrawTraceLine(const float* xs, const float* ys, int n, float xRange, float yRange) {
  std::vector<QPointF> points;
  // A null array leaves the list empty, and the base class still receives it.
  if (xs && ys)
    for (int i = 0; i < n; ++i) points.push_back(MarkerPoint(xs[i], ys[i], xRange, yRange));
  CGridCtrlORVX::DrawTraceLine(points);
}

void CGridCtrlCL::PrepareTraceBackground(QPainter& painter, const QRect& client) {
  PaintBackground(&painter);
  const int labels = GetColumnTotal() > 0 ? GetColumnSize(0) : 0;
  painter.fillRect(QRect(labels, 0, client.width() - labels, client.height()), Qt::white);
}

void CGridCtrlCL::DrawTraceMarker(QPainter& painter) {
  if (!m_bTracePointShown || GetColumnTotal() < 2 || GetRowTotal() < 1) return;
  // Half a column across and one full row up and down make the ball as large as its two-row bin.
  // Sizes come from column 1 and row 0, whichever bin the ball is on.
  const qreal rx = GetColumnSize(1) / 2;
  const qreal ry = GetRowSize(0);
  if (rx <= 0 || ry <= 0) return;
  const QRectF box(m_fTraceX - rx, m_fTraceY - ry, 2 * rx, 2 * ry);
  QPainterPath ball;
  ball.addEllipse(box);
  // The gradient in the ball's own box: it stretches with the ellipse.
  QRadialGradient gradient(QPointF(0.5, 0.5), 0.5);
  gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
  gradient.setColorAt(0.0, MarkerCentreColor());
  gradient.setColorAt(1.0, MarkerEdgeColor());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillPath(ball, gradient);
  painter.restore();
}

// ---------------------------------------------------------------- bin lines

void CGridCtrlCL::DrawGridLines(QPainter* painter, const GridCellRange& visible, const QRect& visibleRect) {
  // The base lines go first, otherwise they would cover the red ones.
  CGridCtrlORVX::DrawGridLines(painter, visible, visibleRect);
  const int fixedWidth = GetFixedColumnsSize();
  const int fixedHeight = GetFixedRowsSize();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(BinPen());
  int x = fixedWidth;
  for (int c = visible.minCol; c <= visible.maxCol; ++c) {
    x += GetColumnSize(c);
    // x is already the left edge of the next column, so x - 1 is the last pixel of this one: after
    // 22 pixels of labels and a 60 pixel column, the line is at 81.
    painter->drawLine(x - 1, fixedHeight, x - 1, visibleRect.height());
  }
  int y = fixedHeight;
  for (int r = visible.minRow; r <= visible.maxRow; ++r) {
    y += GetRowSize(r);
    if ((r - visible.minRow) % 2 == 1) painter->drawLine(fixedWidth, y - 1, visibleRect.width(), y - 1);
  }
  painter->restore();
}

bool CGridCtrlCL::RepaintCell(int row, int col, QPainter* painter) {
  const bool drawn = CGridCtrlORVX::RepaintCell(row, col, painter);
  // Fixed cells carry no bin lines, and without a painter there is nothing to add them to.
  if (!drawn || !painter || IsFixedCell(row, col)) return drawn;
  QRect rect;
  if (!GetCellRectangle(row, col, rect)) return drawn;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(BinPen());
  // Repainting a cell covers its share of the frame, which is restored here. Only odd rows close a
  // bin at the bottom, while each bin cell has a line at its right.
  if (row % 2 == 1) painter->drawLine(rect.left(), rect.bottom(), rect.right() + 1, rect.bottom());
  painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom() + 1);
  painter->restore();
  return drawn;
}

// ---------------------------------------------------------------- table commands

void CGridCtrlCL::FillRow(int row) {
  FillLine({.alongRow = true, .line = row, .wholeFirst = 1, .wholeLast = kColumns - 1, .decimals = 2,
            .skipReadOnly = false, .repaintEach = false});
}

void CGridCtrlCL::FillColumn(int col) {
  FillLine({.alongRow = false, .line = col, .wholeFirst = 0, .wholeLast = kRows - 1, .decimals = 2,
            .roundToFloat = true, .skipReadOnly = false, .repaintEach = false});
}

void CGridCtrlCL::ClearTable() {
  // Column 0 is skipped to keep the labels. The cells are written without a repaint, then the grid
  // is invalidated once.
  for (int r = 0; r < kRows && r < GetRowTotal(); ++r)
    for (int c = 1; c < kColumns && c < GetColumnTotal(); ++c)
      WriteCellValue(r, c, static_cast<double>(m_fClearValue), 2, false);
  InvalidateGrid();
}

CGridCtrlORVX::RightClickAction CGridCtrlCL::RightClickActionFor(const CCellID& cell) {
  // Read-only is tested first, so a cell that is both read-only and fixed gives no action at all.
  if (GetCellState(cell.row, cell.col) & kCellReadOnly) return RightClickAction::Nothing;
  if (IsFixedCell(cell.row, cell.col)) return RightClickAction::Notify;
  return RightClickAction::Popup;
}

void CGridCtrlCL::PrepareTablePopup(QMenu& menu, const CCellID& reference, bool editable) {
  (void)reference;
  ModifyMenuItem(menu, ID_TABLE_FILL_ROW, QStringLiteral("Fill Row Values"));
  RemoveMenuItem(menu, ID_TABLE_FILL_COLUMN);
  EnableMenuItem(menu, ID_TABLE_FILL_SELECTION, editable);
}
