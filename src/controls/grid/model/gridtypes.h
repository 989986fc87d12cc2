#pragma once
// Plain types shared by the grid control, its cells and the pages that own
// grids: cell addresses, ranges, cell state bits, notification codes and the
// mouse state. Nothing here needs a window.

#include <cstdint>
#include <string>

class CGridCtrl;

// The address of one cell; (-1, -1) is no cell.
struct CCellID {
  int row = -1;
  int col = -1;

  constexpr CCellID() = default;
  constexpr CCellID(int r, int c) : row(r), col(c) {}
  // Both parts 0 or more (the grid's totals are not consulted).
  constexpr bool IsValid() const { return row >= 0 && col >= 0; }
  friend constexpr bool operator==(const CCellID& a, const CCellID& b) {
    return a.row == b.row && a.col == b.col;
  }
  friend constexpr bool operator!=(const CCellID& a, const CCellID& b) { return !(a == b); }
  // Row by row, left to right: the order in which selected cells are visited.
  friend constexpr bool operator<(const CCellID& a, const CCellID& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  }
};

// A rectangle of cells, bounds included.
struct GridCellRange {
  int minRow = -1;
  int minCol = -1;
  int maxRow = -1;
  int maxCol = -1;

  constexpr GridCellRange() = default;
  constexpr GridCellRange(int r0, int c0, int r1, int c1) : minRow(r0), minCol(c0), maxRow(r1), maxCol(c1) {}
  // All parts 0 or more and max >= min; the grid's totals are not consulted
  // (CGridCtrl::IsValidRange adds them).
  constexpr bool IsValid() const {
    return minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && maxRow >= minRow && maxCol >= minCol;
  }
  constexpr bool Contains(int row, int col) const {
    return minRow <= row && row <= maxRow && minCol <= col && col <= maxCol;
  }
  constexpr bool Contains(const CCellID& cell) const { return Contains(cell.row, cell.col); }
  constexpr CCellID GetTopLeft() const { return CCellID(minRow, minCol); }
  constexpr int GetRowSpan() const { return maxRow - minRow + 1; }
  constexpr int GetColSpan() const { return maxCol - minCol + 1; }
  friend constexpr bool operator==(const GridCellRange& a, const GridCellRange& b) {
    return a.minRow == b.minRow && a.minCol == b.minCol && a.maxRow == b.maxRow && a.maxCol == b.maxCol;
  }
};

// The state word of every cell.
enum GridCellStateBits : std::uint32_t {
  kCellFocused = 0x01,
  kCellSelected = 0x02,
  kCellDropTarget = 0x04,
  kCellReadOnly = 0x08,
  kCellFixed = 0x10,
  kCellFixedRow = 0x20,
  kCellFixedColumn = 0x40,
  kCellModified = 0x80,
};

// Codes of the notifications a grid sends its owner (GridNotifyInfo::code).
enum GridNotifyCode : int {
  NM_CLICK = -2,
  NM_DBLCLK = -3,
  NM_RCLICK = -5,
  GVN_SELECTIONCHANGING = -100,
  GVN_SELECTIONCHANGED = -101,
  GVN_EDITSTART = -105,
  GVN_CELLEDITED = -106,
  GVN_DRAGSTART = -109,
  GVN_BEGINBATCH = -179,
  GVN_ENDBATCH = -180,
  GVN_CANUNDO = -181,
  GVN_UNDO = -182,
  GVN_SAVEUNDO = -183,
  GVN_TABLECHANGED = -184,
};

// The payload of every notification.
struct GridNotifyInfo {
  CGridCtrl* grid = nullptr;  // the sender
  int controlId = 0;          // the sender's control id (900 to 906 on the pages)
  int code = 0;               // a GridNotifyCode
  int row = -1;
  int column = -1;
};

// The grid's mouse state.
enum GridMouseMode : int {
  MouseIdle = 0,
  MouseSelectAll = 1,
  MouseSelectColumns = 2,
  MouseSelectRows = 3,
  MouseSelectCells = 4,
  MouseOverRowDivider = 6,
  MouseSizingRow = 7,
  MouseOverColumnDivider = 8,
  MouseSizingColumn = 9,
  MousePrepareEdit = 10,
  MousePrepareDrag = 11,
  MouseDragging = 12,
};

// Text format flags of the cells (the DrawText numbers the pages were
// written against).
constexpr std::uint32_t DT_TOP = 0x0000;
constexpr std::uint32_t DT_LEFT = 0x0000;
constexpr std::uint32_t DT_CENTER = 0x0001;
constexpr std::uint32_t DT_RIGHT = 0x0002;
constexpr std::uint32_t DT_VCENTER = 0x0004;
constexpr std::uint32_t DT_BOTTOM = 0x0008;
constexpr std::uint32_t DT_WORDBREAK = 0x0010;
constexpr std::uint32_t DT_SINGLELINE = 0x0020;
constexpr std::uint32_t DT_CALCRECT = 0x0400;
constexpr std::uint32_t DT_NOPREFIX = 0x0800;
constexpr std::uint32_t DT_END_ELLIPSIS = 0x8000;

// Colour and format fields holding these follow the default cell.
constexpr std::uint32_t kGridDefaultColor = 0xFF000000u;
constexpr std::uint32_t kGridDefaultValue = 0xFFFFFFFFu;

// Grid-line modes.
enum GridLineMode : int { GVL_NONE = 0, GVL_HORZ = 1, GVL_VERT = 2, GVL_BOTH = 3 };

// Auto-size style bits: which rows FitColumnToText measures.
constexpr int kAutoSizeFixed = 1;
constexpr int kAutoSizeCells = 2;
constexpr int kAutoSizeAll = 3;

// Edit command ids whose enabling and actions the grid provides.
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_SELECT_ALL = 57642;
constexpr int ID_EDIT_UNDO = 57643;

// Control id of the in-place editor a cell opens.
constexpr int kInPlaceEditId = 8;

// The key codes the grid and its editor speak (the virtual-key numbers the
// pages were written against). VK_LBUTTON stands for "opened by a click"
// where a key or character is expected.
constexpr int VK_LBUTTON = 1;
constexpr int VK_BACK = 8;
constexpr int VK_TAB = 9;
constexpr int VK_RETURN = 13;
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_PRIOR = 33;
constexpr int VK_NEXT = 34;
constexpr int VK_END = 35;
constexpr int VK_HOME = 36;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_INSERT = 45;
constexpr int VK_DELETE = 46;
constexpr int VK_F2 = 113;

// Modifier bits carried with a key (GridEditNotifyInfo::modifiers).
constexpr unsigned kGridKeyShift = 1;
constexpr unsigned kGridKeyControl = 2;

// What a grid asks of the dialog around it: arrows and characters always;
// Tab only while the handle-Tab setting is on and Control is held.
constexpr int DLGC_WANTARROWS = 0x01;
constexpr int DLGC_WANTTAB = 0x02;
constexpr int DLGC_WANTALLKEYS = 0x04;
constexpr int DLGC_WANTCHARS = 0x80;

// The auto-scroll timer of a mouse selection dragged past the edge.
constexpr int kAutoScrollTimerId = 513;
constexpr int kAutoScrollIntervalMs = 25;

// What the in-place editor reports when it closes (code GVN_CELLEDITED,
// from control id kInPlaceEditId). It begins like GridNotifyInfo; the
// editor fills the sender, the control id, the code, row, column, mask,
// param (the key that ended editing, 0 for none) and text, and says which
// modifier keys were held with that key. Receivers read only those.
struct GridEditNotifyInfo {
  const void* editor = nullptr;  // the sender
  int controlId = 0;
  int code = GVN_CELLEDITED;
  int row = -1;
  int column = -1;
  std::uint32_t mask = 0;
  std::uint32_t state = 0;
  std::uint32_t format = 0;
  int image = 0;
  std::uint32_t backColor = 0;
  std::uint32_t textColor = 0;
  long param = 0;
  std::uint32_t margin = 0;
  std::string text;  // 8-bit, as the cells keep it
  unsigned modifiers = 0;  // kGridKeyShift | kGridKeyControl
};
