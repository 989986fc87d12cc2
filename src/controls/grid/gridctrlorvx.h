#pragma once
// CGridCtrlORVX: the common base of the table grids on the config pages.
// On top of CGridCtrl it keeps
// - the background image a trace line of logged operating points is drawn
//   into (every cell copies its background from it while the line shows),
//   and the overlay image, the last finished grid picture, over which the
//   live operating-point marker is repainted without redrawing the grid;
// - the offset command (one operator and a number applied to every selected
//   cell) and Control+arrow scaling;
// - the table commands every table grid shares: the notification bracket,
//   the fill rule, the right-click flow and the table popup.
//
// Every table command that writes several cells sends GVN_SAVEUNDO,
// GVN_BEGINBATCH, one GVN_CELLEDITED per written cell, GVN_ENDBATCH and
// GVN_TABLECHANGED; the bracket carries row 0 and column 0.

#include <QImage>
#include <QPointF>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/dialogs/uiprompts.h"
#include "controls/grid/gridctrl.h"

class QMenu;
class QAction;

// Command ids of the table popup (menu 600, "2D Popup") and of the axis
// popup the pages show themselves.
constexpr int kTablePopupMenuId = 600;
constexpr int ID_TABLE_CLEAR = 32778;
constexpr int ID_TABLE_FILL_ROW = 32779;
constexpr int ID_TABLE_FILL_COLUMN = 32780;
constexpr int ID_TABLE_FILL_SELECTION = 32781;
constexpr int ID_TABLE_OFFSET = 32782;
constexpr int ID_EDIT_AXIS_SCALE = 32852;

class CGridCtrlORVX : public CGridCtrl {
  Q_OBJECT

 public:
  using PopupChooser = orvui::PopupChooser;
  using ValuePrompt = orvui::ValuePrompt;

  explicit CGridCtrlORVX(QWidget* parent = nullptr);
  ~CGridCtrlORVX() override;

  // What the clear command writes; pages set it after creating the grid.
  float m_fClearValue = 0.0f;

  QImage* GetBackgroundDC() override { return &m_background; }
  // While the grid paints a whole picture it keeps it as the overlay in one
  // copy at the end; cells copy themselves only when drawn on their own.
  QImage* GetOverlayDC() override { return m_bPainting ? nullptr : &m_overlay; }
  // Keeps a copy of the client area of `source` (a finished grid picture)
  // as the overlay.
  void CaptureOverlay(const QImage& source);

  // Applies `expression` to every selected cell that is not read-only: an
  // optional operator (% * + - / =, + when none) and a number (read as
  // atof would, 0 when none), written back with "%f". Nothing happens, and
  // nothing is sent, with no cell selected. A division by 0 is refused with
  // a message; a cell whose result would not be finite is left alone.
  // True when the command ran.
  bool OffsetSelection(const std::string& expression);

  // Control with an arrow scales the selection (Left *0.95, Up *1.01,
  // Right *1.05, Down *0.99); every other key is the grid's.
  void OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

  // The notification bracket of a table command.
  void BeginTableBatch();
  void EndTableBatch();

  // The table commands (each writes with GVN_CELLEDITED per cell, without
  // the bracket; the popup adds it). The defaults work on the non-fixed
  // cells and write "%f"; each table grid gives its own lines and formats.
  virtual void FillRow(int row);
  virtual void FillColumn(int col);
  // Column fills of the selection's first and last columns, then a row fill
  // of each of its rows.
  virtual void FillSelection();
  virtual void ClearTable();

  // The table popup: "2D Popup" of menu 600 as the grid builds it.
  static std::unique_ptr<QMenu> LoadTablePopup(QWidget* parent = nullptr);
  // The axis popup pages show on their axes: "Fixed Axis Popup" (menu 600,
  // sub-menu 1) with its one item "Edit Axis Scale" (ID_EDIT_AXIS_SCALE),
  // which the page retitles.
  static std::unique_ptr<QMenu> LoadFixedAxisPopup(QWidget* parent = nullptr);
  static QAction* FindMenuItem(const QMenu& menu, int id);
  static bool ModifyMenuItem(QMenu& menu, int id, const QString& text);
  static bool RemoveMenuItem(QMenu& menu, int id);
  static bool EnableMenuItem(QMenu& menu, int id, bool enable);
  // Builds, prepares and tracks the popup at `globalPos` and runs the
  // chosen command.
  void ShowTablePopup(const QPoint& globalPos);
  // Runs one popup command (a dismissed popup, 0, does nothing).
  virtual void OnTablePopupCommand(int id);

  // How popups are tracked and values asked for: the menu's own loop and
  // the input dialog unless replaced (tests script them).
  void SetPopupChooser(PopupChooser chooser) { m_chooser = std::move(chooser); }
  void SetValuePrompt(ValuePrompt prompt) { m_prompt = std::move(prompt); }
  // Tracks `menu` at `globalPos` through the chooser (the menu's own loop
  // unless replaced); answers the chosen command id, 0 for none.
  int TrackPopup(QMenu& menu, const QPoint& globalPos);

  // The trace line through `points` (client coordinates, truncated to whole
  // pixels), drawn 2 pixels wide in green into the background image over a
  // background the grid prepares; the cells show it from then on, until
  // HideTraceLine.
  void DrawTraceLine(const std::vector<QPointF>& points);
  // Moves the operating-point marker to (x, y) in client coordinates and
  // repaints only the marker layer over the kept grid picture.
  void MoveTraceMarker(float x, float y);
  void HideTracePoint();
  bool IsTracePointShown() const { return m_bTracePointShown; }
  // Paints counted since construction: full grid pictures and marker-only
  // repaints from the kept picture.
  int GridPaintCount() const { return m_gridPaints; }
  int MarkerPaintCount() const { return m_markerPaints; }

 protected:
  enum class RightClickAction { Nothing, Notify, Popup };

  // One line of the fill rule. The selection gives the first and last index
  // along the line when at least two cells are selected and it spans more
  // than one along it; otherwise wholeFirst and wholeLast do.
  struct FillSpec {
    bool alongRow = true;  // true: a row (indexes are columns)
    int line = 0;
    int wholeFirst = 0;
    int wholeLast = 0;
    int decimals = 6;            // "%.<decimals>f"
    bool roundToFloat = false;   // the value goes through float before it is written
    bool skipReadOnly = true;
    bool repaintEach = true;     // else the grid is invalidated once
  };
  void FillLine(const FillSpec& spec);
  // Writes `value` with `decimals` and reports the cell.
  void WriteCellValue(int row, int col, double value, int decimals, bool repaint);

  // What a right click on `cell` leads to; by default fixed cells are
  // reported (NM_RCLICK), read-only cells do nothing, others get the popup.
  virtual RightClickAction RightClickActionFor(const CCellID& cell);
  // Retitles, removes and enables the items for this grid; the default
  // enables the table items when the reference cell is editable (the fill
  // of the selection with two cells or more selected).
  virtual void PrepareTablePopup(QMenu& menu, const CCellID& reference, bool editable);
  // Prepares the background of a new trace line (white by default).
  virtual void PrepareTraceBackground(QPainter& painter, const QRect& client);
  // Draws the operating-point marker at (m_fTraceX, m_fTraceY) while
  // m_bTracePointShown; none by default.
  virtual void DrawTraceMarker(QPainter& painter);
  // The magnifying lens of the map grids at the trace point while it is
  // shown, its radius 1.25 times half the first column's width.
  void DrawTraceLens(QPainter& painter);

  void OnRButtonUp(const QPoint& point, Qt::KeyboardModifiers modifiers) override;
  void paintEvent(QPaintEvent* event) override;
  // The last finished grid picture without the marker (null before the
  // first double-buffered paint).
  const QImage& GridPicture() const { return m_overlay; }

  bool m_bTracePointShown = false;
  float m_fTraceX = 0.0f;
  float m_fTraceY = 0.0f;
  bool m_bPainting = false;

 private:
  std::optional<std::string> AskValue(const std::string& caption, const std::string& prompt,
                                      const std::string& initial);

  QImage m_background;
  QImage m_overlay;
  PopupChooser m_chooser;
  ValuePrompt m_prompt;
  int m_gridPaints = 0;
  int m_markerPaints = 0;
};

// Converts 8-bit (Windows-1252) text into `buffer` of `capacity` wide
// characters, always closed with a null character (text that does not fit
// is cut); nothing is written when capacity is 0. Answers the characters
// written before the null.
std::size_t ToWideString(const std::string& text, wchar_t* buffer, std::size_t capacity);
