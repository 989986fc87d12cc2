/*
 * Paints the table grid through a kept picture, writes cell values in bulk and runs the
 * right-click menu. When double buffering is on, paintEvent draws the cells into m_overlay and
 * puts the operating-point marker over it on the screen, so a moved marker does not need the cells
 * drawn again. Menu commands go from OnRButtonUp through ShowTablePopup to OnTablePopupCommand,
 * which puts one notification bracket around the fills and the clear; OffsetSelection brings its
 * own. The fills read their end values from cell text and interpolate between them, so their
 * result depends on what the cells show and on the current selection.
 */
#include "controls/grid/gridctrlorvx.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <cmath>

#include "controls/grid/gridclipboard.h"
#include "controls/grid/gridtableparts.h"
#include "controls/grid/model/gridtext.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"

namespace {

// Works from the cell's text, so digits lost when the text was formatted are lost here too: a cell
// showing "1.23" counts as 1.23.
float CellValue(const CGridCtrl& grid, int row, int col) {
  return static_cast<float>(orv::ParseDouble(grid.GetCellText(row, col)));
}

struct PopupItem {
  int id;  // 0: separator
  const char* text;
};

// The part after the tab is only shown in the menu's shortcut column; it binds no key.
// LoadTablePopup turns an id of 0 into a separator and stores the other ids as action data, which
// FindMenuItem looks up.
constexpr PopupItem kTablePopupItems[] = {
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X"},
    {ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
    {0, nullptr},
    {ID_TABLE_CLEAR, "Clear Table &Values"},
    {ID_TABLE_FILL_ROW, "Fill Selected &Row"},
    {ID_TABLE_FILL_COLUMN, "Fill Selected &Column"},
    {ID_TABLE_FILL_SELECTION, "Fill Selected Values"},
    {0, nullptr},
    {ID_TABLE_OFFSET, "Offset Selected"},
};

}  // namespace

CGridCtrlORVX::CGridCtrlORVX(QWidget* parent) : CGridCtrl(0, 0, 0, 0, parent) {}

CGridCtrlORVX::~CGridCtrlORVX() = default;

// ---------------------------------------------------------------- images

void CGridCtrlORVX::CaptureOverlay(const QImage& source) {
  // The image is reallocated only when the pixel size or the scale changes. With both equal, the
  // copy below maps pixel to pixel.
  if (m_overlay.isNull() || m_overlay.size() != source.size() ||
      m_overlay.devicePixelRatio() != source.devicePixelRatio()) {
    m_overlay = QImage(source.size(), QImage::Format_ARGB32_Premultiplied);
    m_overlay.setDevicePixelRatio(source.devicePixelRatio());
  }
  QPainter painter(&m_overlay);
  // Source mode replaces the old pixels, alpha included. The default mode would blend translucent
  // parts of the new picture with the previous one.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(0, 0), source);
}

void CGridCtrlORVX::paintEvent(QPaintEvent* event) {
  // While this is set GetOverlayDC answers null, so cells do not copy themselves into the picture
  // being built, and MoveTraceMarker does not ask for another paint.
  m_bPainting = true;
  QPainter screen(viewport());
  if (GetDoubleBuffering()) {
    const qreal ratio = viewport()->devicePixelRatioF();
    // The picture is sized in device pixels: a 400 x 200 viewport at ratio 1.5 gives 600 x 300. At
    // least 1 x 1 is kept because a QPainter cannot draw on a null image.
    const QSize pixels = (QSizeF(viewport()->size()) * ratio).toSize().expandedTo(QSize(1, 1));
    if (m_pictureStale || m_overlay.isNull() || m_overlay.size() != pixels ||
        m_overlay.devicePixelRatio() != ratio) {
      // The grid is drawn straight into the kept picture; the marker goes
      // over it on the way to the screen.
      if (m_overlay.size() != pixels || m_overlay.devicePixelRatio() != ratio) {
        m_overlay = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_overlay.setDevicePixelRatio(ratio);
      }
      m_overlay.fill(Qt::white);
      QPainter painter(&m_overlay);
      DrawGrid(&painter);
      ++m_gridPaints;
    } else {
      // Only the marker moved: the kept picture and the marker over it.
      ++m_markerPaints;
    }
    // The marker goes onto the screen and not into m_overlay. That is why its old position
    // disappears on the next paint, and why DrawTraceLens can magnify a picture that does not
    // already contain the lens.
    screen.drawImage(QPoint(0, 0), m_overlay);
    DrawTraceMarker(screen);
  } else {
    screen.setClipRect(event->rect());
    DrawGrid(&screen);
    ++m_gridPaints;
  }
  DrawTrackingLine(&screen);
  m_pictureStale = false;
  m_bPainting = false;
}

// Called from the double-buffered branch of paintEvent only; an override draws nothing while
// double buffering is off.
void CGridCtrlORVX::DrawTraceMarker(QPainter& painter) { (void)painter; }

void CGridCtrlORVX::DrawTraceLens(QPainter& painter) {
  if (!m_bTracePointShown || GetColumnTotal() <= 0) return;
  // A first column 64 wide gives half a width of 32 and a radius of 40.
  const float radius = static_cast<float>(GetColumnSize(0) / 2) * 1.25f;
  DrawOperatingLens(painter, GridPicture(), m_fTraceX, m_fTraceY, radius);
}

void CGridCtrlORVX::MoveTraceMarker(float x, float y) {
  m_fTraceX = x;
  m_fTraceY = y;
  m_bTracePointShown = true;
  // A running paint draws the marker at its new place by itself.
  if (m_bPainting) return;
  // m_pictureStale is left alone here, so a paint caused by this call alone can reuse the kept
  // picture.
  viewport()->update();
}

void CGridCtrlORVX::HideTracePoint() {
  if (!m_bTracePointShown) return;
  m_bTracePointShown = false;
  InvalidateGrid();
}

void CGridCtrlORVX::PrepareTraceBackground(QPainter& painter, const QRect& client) {
  painter.fillRect(client, Qt::white);
}

void CGridCtrlORVX::DrawTraceLine(const std::vector<QPointF>& points) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QSize client = viewport()->size();
  // A new QImage holds undefined pixels, and a reused one still holds the last line.
  // PrepareTraceBackground therefore has to cover the whole client area before the line is drawn.
  if (m_background.isNull() || m_background.size() != client)
    m_background = QImage(client.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&m_background);
    PrepareTraceBackground(painter, QRect(QPoint(0, 0), client));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0, 255, 0), 2));
    QPolygon line;
    for (const QPointF& p : points) line << QPoint(static_cast<int>(p.x()), static_cast<int>(p.y()));
    // With fewer than two points no line is drawn, but the newly prepared background is still
    // shown.
    if (line.size() > 1) painter.drawPolyline(line);
  }
  SetCopyBackground(true);
  InvalidateGrid();
  QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- batch and offset

void CGridCtrlORVX::BeginTableBatch() {
  // The undo request must go out before the first cell is written, while the old values are still
  // in the grid.
  NotifyParent(0, 0, GVN_SAVEUNDO);
  NotifyParent(0, 0, GVN_BEGINBATCH);
}

void CGridCtrlORVX::EndTableBatch() {
  NotifyParent(0, 0, GVN_ENDBATCH);
  NotifyParent(0, 0, GVN_TABLECHANGED);
}

// Examples on a cell of 50: "%20" gives (20 + 100) * 50 / 100 = 60, "/5" gives 10, "-5" gives 45,
// "=5" gives 5, and a plain "5" adds to give 55. The first character is taken as the operator, so
// "--5" subtracts -5 and gives 55.
bool CGridCtrlORVX::OffsetSelection(const std::string& expression) {
  if (GetSelectedCount() == 0) return false;
  const std::string text = TrimGridField(expression);
  char op = '+';
  std::string operand = text;
  if (!text.empty() && std::string_view("%*+-/=").find(text[0]) != std::string_view::npos) {
    op = text[0];
    operand = text.substr(1);
  }
  const float x = static_cast<float>(orv::ParseDouble(operand));
  // Tested before the bracket opens, so a refused division sends no notification. The test is on
  // the float, so a divisor too small for float counts as 0 as well.
  if (op == '/' && x == 0.0f) {
    orv::AfxMessageBox("Cannot offset by a division by zero.", orv::MB_OK | orv::MB_ICONEXCLAMATION);
    return false;
  }

  BeginTableBatch();
  for (const CCellID& cell : GetSelectedCells()) {
    // Read-only cells are passed over inside the bracket; a selection made up of them alone still
    // sends the bracket and answers true.
    if (GetCellState(cell.row, cell.col) & kCellReadOnly) continue;
    const float v = CellValue(*this, cell.row, cell.col);
    float result = v;
    switch (op) {
      case '%': result = (x + 100.0f) * v / 100.0f; break;
      case '*': result = v * x; break;
      case '-': result = v - x; break;
      case '/': result = v / x; break;
      case '=': result = x; break;
      default: result = v + x; break;
    }
    // A product such as 1e38 * 10 overflows float to infinity; the cell then keeps its old text
    // and is not reported.
    if (!std::isfinite(result)) continue;
    FormatCellText(cell.row, cell.col, "%f", static_cast<double>(result));
    NotifyParent(cell.row, cell.col, GVN_CELLEDITED);
    RepaintCell(cell.row, cell.col);
  }
  EndTableBatch();
  return true;
}

void CGridCtrlORVX::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) {
    switch (key) {
      // Returning here keeps the key from the base grid, so Control with an arrow does not also
      // move the focus. It happens even when nothing is selected.
      case VK_LEFT: OffsetSelection("*0.95"); return;
      case VK_UP: OffsetSelection("*1.01"); return;
      case VK_RIGHT: OffsetSelection("*1.05"); return;
      case VK_DOWN: OffsetSelection("*0.99"); return;
      default: break;
    }
  }
  CGridCtrl::OnKeyDown(key, modifiers);
}

// ---------------------------------------------------------------- fills

void CGridCtrlORVX::WriteCellValue(int row, int col, double value, int decimals, bool repaint) {
  // The text is set before the notification, so a parent that reads the cell while handling it
  // finds the new value.
  FormatCellText(row, col, "%.*f", decimals, value);
  NotifyParent(row, col, GVN_CELLEDITED);
  if (repaint) RepaintCell(row, col);
}

// Interpolates linearly between the two end cells and writes only the cells between them. With 10
// in column 1 and 30 in column 5, column 2 gets 10 + 1 * 20 / 4 = 15, then 20 and 25 follow.
void CGridCtrlORVX::FillLine(const FillSpec& spec) {
  int first = spec.wholeFirst;
  int last = spec.wholeLast;
  const GridCellRange selection = GetSelectionRange();
  if (GetSelectedCount() >= 2) {
    const int selFirst = spec.alongRow ? selection.minCol : selection.minRow;
    const int selLast = spec.alongRow ? selection.maxCol : selection.maxRow;
    // A selection one cell wide along the line gives no two ends, so the whole line is used: with
    // several cells of one column selected, a row fill runs from wholeFirst to wholeLast.
    if (selLast > selFirst) {
      first = selFirst;
      last = selLast;
    }
  }
  auto cellAt = [&](int index) { return spec.alongRow ? CCellID(spec.line, index) : CCellID(index, spec.line); };
  // Ends closer than two apart have no cell between them. An invalid line or end index also stops
  // here, before any text is read.
  if (last - first < 2 || !IsValidCell(cellAt(first)) || !IsValidCell(cellAt(last))) return;
  const CCellID a0 = cellAt(first);
  const CCellID b0 = cellAt(last);
  const double a = CellValue(*this, a0.row, a0.col);
  const double b = CellValue(*this, b0.row, b0.col);
  for (int i = first + 1; i < last; ++i) {
    const CCellID cell = cellAt(i);
    // A skipped cell still counts as a step, so the values after it stay on the same straight
    // line.
    if (spec.skipReadOnly && (GetCellState(cell.row, cell.col) & kCellReadOnly)) continue;
    double value = a + (i - first) * (b - a) / (last - first);
    if (spec.roundToFloat) value = static_cast<float>(value);
    if (!std::isfinite(value)) continue;
    WriteCellValue(cell.row, cell.col, value, spec.decimals, spec.repaintEach);
  }
  if (!spec.repaintEach) InvalidateGrid();
}

void CGridCtrlORVX::FillRow(int row) {
  FillLine({.alongRow = true, .line = row, .wholeFirst = GetFixedColumnTotal(), .wholeLast = GetColumnTotal() - 1});
}

void CGridCtrlORVX::FillColumn(int col) {
  FillLine({.alongRow = false, .line = col, .wholeFirst = GetFixedRowTotal(), .wholeLast = GetRowTotal() - 1,
            .roundToFloat = true});
}

// The column fills must come first, because each row fill takes its ends from them. With corners 0
// and 20 above 40 and 60 in a 3 x 3 selection, the columns give 20 and 40 in the middle row, and
// the row fill then puts 30 in the centre.
void CGridCtrlORVX::FillSelection() {
  const GridCellRange range = GetSelectionRange();
  if (!IsValidRange(range)) return;
  FillColumn(range.minCol);
  FillColumn(range.maxCol);
  for (int r = range.minRow; r <= range.maxRow; ++r) FillRow(r);
}

void CGridCtrlORVX::ClearTable() {
  for (int r = GetFixedRowTotal(); r < GetRowTotal(); ++r)
    for (int c = GetFixedColumnTotal(); c < GetColumnTotal(); ++c) {
      if (GetCellState(r, c) & kCellReadOnly) continue;
      WriteCellValue(r, c, static_cast<double>(m_fClearValue), 6, true);
    }
}

// ---------------------------------------------------------------- right click and popup

CGridCtrlORVX::RightClickAction CGridCtrlORVX::RightClickActionFor(const CCellID& cell) {
  // Fixed cells are tested first, so one that is also read-only is still reported to the parent.
  if (IsFixedCell(cell.row, cell.col)) return RightClickAction::Notify;
  if (GetCellState(cell.row, cell.col) & kCellReadOnly) return RightClickAction::Nothing;
  return RightClickAction::Popup;
}

void CGridCtrlORVX::OnRButtonUp(const QPoint& point, Qt::KeyboardModifiers modifiers) {
  (void)modifiers;
  const CCellID id = HitTestCell(point, true);
  StopEditing();
  // A click outside the cells is reported with row and column -1, and the focus stays where it
  // was.
  if (!IsValidCell(id)) {
    NotifyParent(-1, -1, NM_RCLICK);
    return;
  }
  MoveFocus(CCellID(-1, -1));
  // Header clicks are moved to the nearest non-fixed cell: with one fixed column, a click on (3,
  // 0) puts the focus on (3, 1). This comes before the popup, which takes its reference cell from
  // the focus; the action below still uses the clicked cell.
  MoveFocus(CCellID(std::max(id.row, GetFixedRowTotal()), std::max(id.col, GetFixedColumnTotal())));
  if (CGridCellBase* cell = GetCellObject(id)) cell->OnRightClick(GetPointInCell(id.row, id.col, point));
  switch (RightClickActionFor(id)) {
    case RightClickAction::Nothing: break;
    case RightClickAction::Notify: NotifyParent(id.row, id.col, NM_RCLICK); break;
    case RightClickAction::Popup: ShowTablePopup(viewport()->mapToGlobal(point)); break;
  }
}

std::unique_ptr<QMenu> CGridCtrlORVX::LoadTablePopup(QWidget* parent) {
  auto menu = std::make_unique<QMenu>(parent);
  menu->setTitle(QStringLiteral("2D Popup"));
  for (const PopupItem& item : kTablePopupItems) {
    if (!item.id) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromLatin1(item.text));
    action->setData(item.id);
  }
  return menu;
}

std::unique_ptr<QMenu> CGridCtrlORVX::LoadFixedAxisPopup(QWidget* parent) {
  auto menu = std::make_unique<QMenu>(parent);
  menu->setTitle(QStringLiteral("Fixed Axis Popup"));
  QAction* action = menu->addAction(QStringLiteral("Edit Axis Scale"));
  action->setData(ID_EDIT_AXIS_SCALE);
  return menu;
}

// Looks only at the menu's own items, not into sub-menus, and answers the first match. The menu
// keeps ownership of the action.
QAction* CGridCtrlORVX::FindMenuItem(const QMenu& menu, int id) {
  for (QAction* action : menu.actions())
    if (!action->isSeparator() && action->data().toInt() == id) return action;
  return nullptr;
}

bool CGridCtrlORVX::ModifyMenuItem(QMenu& menu, int id, const QString& text) {
  QAction* action = FindMenuItem(menu, id);
  if (!action) return false;
  // Replaces the whole text, including a shortcut part after a tab, so the new text has to bring
  // its own if it is to be kept.
  action->setText(text);
  return true;
}

bool CGridCtrlORVX::RemoveMenuItem(QMenu& menu, int id) {
  QAction* action = FindMenuItem(menu, id);
  if (!action) return false;
  menu.removeAction(action);
  // QMenu::removeAction only takes the action out of the menu and does not delete it. Pointers
  // from an earlier FindMenuItem are invalid after this.
  delete action;
  return true;
}

// An id that is not in the menu just answers false, so callers can use it on items that were
// removed.
bool CGridCtrlORVX::EnableMenuItem(QMenu& menu, int id, bool enable) {
  QAction* action = FindMenuItem(menu, id);
  if (!action) return false;
  action->setEnabled(enable);
  return true;
}

void CGridCtrlORVX::PrepareTablePopup(QMenu& menu, const CCellID& reference, bool editable) {
  (void)reference;
  for (int id : {ID_TABLE_CLEAR, ID_TABLE_FILL_ROW, ID_TABLE_FILL_COLUMN, ID_TABLE_OFFSET})
    EnableMenuItem(menu, id, editable);
  // Counts selected cells regardless of their arrangement, so two cells side by side already
  // enable the item.
  EnableMenuItem(menu, ID_TABLE_FILL_SELECTION, editable && GetSelectedCount() >= 2);
}

int CGridCtrlORVX::TrackPopup(QMenu& menu, const QPoint& globalPos) {
  return orvui::TrackPopup(menu, globalPos, m_chooser);
}

void CGridCtrlORVX::ShowTablePopup(const QPoint& globalPos) {
  std::unique_ptr<QMenu> menu = LoadTablePopup(this);
  CCellID reference = GetFocusCell();
  if (!IsValidCell(reference)) reference = HitTestCell(viewport()->mapFromGlobal(globalPos), true);
  const bool editable = IsValidCell(reference) && CanEditCell(reference.row, reference.col);

  EnableMenuItem(*menu, ID_EDIT_UNDO, NotifyParent(0, 0, GVN_CANUNDO) != 0);
  EnableMenuItem(*menu, ID_EDIT_CUT, editable);
  EnableMenuItem(*menu, ID_EDIT_COPY, GetSelectedCount() > 0);
  const QMimeData* clip = Clipboard().GetData();
  EnableMenuItem(*menu, ID_EDIT_PASTE, editable && clip && clip->hasText());
  // Runs after the edit items are set, so an override has the last word on every item of the menu.
  PrepareTablePopup(*menu, reference, editable);

  const int id = TrackPopup(*menu, globalPos);
  // The menu is destroyed before the command runs, so it is gone when a command opens a prompt.
  // The id is a plain number and stays valid.
  menu.reset();
  OnTablePopupCommand(id);
  // The popup and the prompts it may open took the keyboard for a while.
  if (id && isVisible()) setFocus(Qt::PopupFocusReason);
}

std::optional<std::string> CGridCtrlORVX::AskValue(const std::string& caption, const std::string& prompt,
                                                   const std::string& initial) {
  return orvui::AskValue(this, m_prompt, caption, prompt, initial);
}

void CGridCtrlORVX::OnTablePopupCommand(int id) {
  const GridCellRange range = GetSelectionRange();
  switch (id) {
    case ID_TABLE_CLEAR:
      BeginTableBatch();
      ClearTable();
      EndTableBatch();
      break;
    case ID_TABLE_FILL_ROW:
      BeginTableBatch();
      // One bracket covers all rows, so the parent gets a single undo request for the whole
      // command, however many rows are filled.
      for (int r = range.minRow; r <= range.maxRow; ++r) FillRow(r);
      EndTableBatch();
      break;
    case ID_TABLE_FILL_COLUMN:
      BeginTableBatch();
      for (int c = range.minCol; c <= range.maxCol; ++c) FillColumn(c);
      EndTableBatch();
      break;
    case ID_TABLE_FILL_SELECTION:
      BeginTableBatch();
      FillSelection();
      EndTableBatch();
      break;
    case ID_TABLE_OFFSET: {
      const std::optional<std::string> value =
          AskValue("Define Grid Offset",
                   orv::FormatC("Please enter a factor to offset by:\n*5 or /5 or +5 or -5 or %%20"), "0.0");
      // No bracket is added here because OffsetSelection sends its own, and only once the input is
      // accepted. A cancelled prompt gives no value and changes nothing.
      if (value) OffsetSelection(*value);
      break;
    }
    case ID_EDIT_COPY: CopyCommand(); break;
    case ID_EDIT_CUT: CutCommand(); break;
    case ID_EDIT_PASTE: PasteCommand(); break;
    case ID_EDIT_UNDO: NotifyParent(0, 0, GVN_UNDO); break;
    default: break;
  }
}

// ---------------------------------------------------------------- text

std::size_t ToWideString(const std::string& text, wchar_t* buffer, std::size_t capacity) {
  if (!buffer || capacity == 0) return 0;
  std::size_t n = 0;
  // One place is kept for the closing null: "abcdef" with a capacity of 4 gives "abc" and answers
  // 3. Copying also stops at a null inside the text. The cast to unsigned char keeps bytes from
  // 0x80 up from turning negative where char is signed.
  for (; n < text.size() && text[n] != '\0' && n + 1 < capacity; ++n)
    buffer[n] = static_cast<wchar_t>(orv::AnsiToUtf16(static_cast<unsigned char>(text[n])));
  buffer[n] = L'\0';
  return n;
}
