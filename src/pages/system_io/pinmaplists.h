#pragma once
// The pin map's lists and their drag and drop: the unassigned items
// (CListBoxAvailableIO), the assignable pins of one connector
// (CListCtrlPinConnector) and the read-only fixed-function pins
// (CListCtrlFixedPinConnector), with the drop targets of the first two.
//
// A drag carries the "CIO" payload (pinmap_rules.h) and only the move
// effect. The drop targets take a payload only from the drag their own
// dialog is running (IPinMapHost::DraggedItem). A move works in this order:
// the target takes the item inside the drag, then the source lets it go.

#include <QAbstractTableModel>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QTableView>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configdoc/iomgr.h"
#include "pages/system_io_core/pinmap_rules.h"
#include "platform/qt/showntext.h"

class CConfigDoc;

namespace pinmap {

// The MIME type of the registered "CIO" format.
QString MimeType();
std::unique_ptr<QMimeData> MakeMimeData(const CioPayload& payload);

// Runs a drag of `data` from `source` and returns the drop's effect
// (IgnoreAction when nobody took it). Synchronous. Tests put their own
// runner in, which sends the drag events to the target themselves; the
// default is the desktop's drag.
using Runner = std::function<Qt::DropAction(QWidget* source, std::unique_ptr<QMimeData> data, Qt::DropActions allowed)>;
Runner& DragRunner();

// IoStyleIconTable: the 16 x 16 glyph of a style code (1 .. 1024, and
// 0xF000 for the padlock); a null image for any other code.
inline constexpr int kPadlock = 0xF000;
inline constexpr int kIconSize = 16;
const QImage& StyleIcon(int styleCode);
// The icon the unassigned list shows for an item's style.
int AvailableIconCode(std::int32_t style);

// The fixed-function pins the pin map shows read-only.
struct FixedPinRecord {
  std::int32_t index = 0;
  std::string pinLabel;
  std::string connector;
  std::string text3;
  std::string text4;
  std::string function;
  std::int32_t colourFlag = 0;  // 0: drawn green
  std::int32_t style = kPadlock;
  std::int32_t filled = 0;
};
inline constexpr int kFixedPinCount = 40;

}  // namespace pinmap

// What the lists need of the dialog that holds them.
class IPinMapHost {
 public:
  virtual ~IPinMapHost() = default;
  virtual CConfigDoc* PinMapDocument() const = 0;
  // The item an own drag carries; an empty header for anything else (no
  // "CIO" data, data of another drag, a payload naming no listed item).
  virtual IoItemHeader DraggedItem(const QMimeData* data) const = 0;
  // Runs the drag of `item` from `source`; the effect it ended with.
  virtual Qt::DropAction RunItemDrag(QWidget* source, ConstIoItemHeader item) = 0;
  // The folder changed: modified flag and every view told.
  virtual void NotifyChanged(int hint) = 0;
};

class COleListBoxAvailableIODropTarget;
class COleListCtrlPinConnectorDropTarget;

// The unassigned items: owner-drawn, several columns, each entry an item
// of the folder.
class CListBoxAvailableIO : public QListWidget, public orv::IShownTexts {
  Q_OBJECT
 public:
  CListBoxAvailableIO(IPinMapHost* host, QWidget* parent = nullptr);
  ~CListBoxAvailableIO() override;
  // The names of the entries on screen (viewport coordinates).
  std::vector<orv::ShownText> ShownTexts() const override;
  // Where an entry's name goes in its rectangle: right of the icon.
  static QRect NameBox(const QRect& entry);

  static constexpr const char* kRegisterFailedText = "Ole Register Drop Target Failed";

  IPinMapHost* Host() const { return m_host; }
  void AddItem(ConstIoItemHeader item);
  IoItemHeader Item(int index) const;
  int FindItem(ConstIoItemHeader item) const;
  // Several columns of `width` pixels (wider where a name needs it).
  void SetColumnWidth(int width);
  int ColumnWidth() const;
  int EntryHeight() const;

  bool RegisterDropTarget();
  COleListBoxAvailableIODropTarget* DropTarget() const { return m_dropTarget.get(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class Delegate;
  void UpdateGrid();

  IPinMapHost* m_host;
  std::unique_ptr<COleListBoxAvailableIODropTarget> m_dropTarget;
  int m_columnWidth = 80;
  int m_pressIndex = -1;
  QPoint m_pressPos;
};

class COleListBoxAvailableIODropTarget {
 public:
  explicit COleListBoxAvailableIODropTarget(CListBoxAvailableIO* list) : m_list(list) {}
  Qt::DropAction OnDragOver(const QMimeData* data);
  bool OnDrop(const QMimeData* data);

 private:
  CListBoxAvailableIO* m_list;
};

// What both report lists share: a model that gives the texts on demand, a
// delegate that draws every cell, rows as high as the font plus 2 px.
class CPinListBase : public QTableView, public orv::IShownTexts {
  Q_OBJECT
 public:
  explicit CPinListBase(QWidget* parent = nullptr);
  ~CPinListBase() override;
  // The texts of the cells on screen, as DrawCell draws them (viewport coordinates).
  std::vector<orv::ShownText> ShownTexts() const override;
  // The texts DrawCell draws in cell (row, column) at `rect`.
  virtual std::vector<orv::ShownText> CellTexts(int row, int column, const QRect& rect) const = 0;

  void SetColumns(const std::vector<std::pair<QString, int>>& columns);
  void SetHeading(int column, const QString& text);
  int RowCount() const;
  // The drawing rectangle of a cell (viewport coordinates): for column 0 up
  // to where the next visible column begins, one pixel less on each side
  // with grid lines.
  QRect GetSubItemBounds(int row, int column) const;
  // The row and column under a viewport point (-1 when none).
  std::pair<int, int> SubItemHitTest(const QPoint& point) const;
  int RowHeight() const;

  virtual QString CellText(int row, int column) const = 0;
  virtual void DrawCell(QPainter& p, int row, int column, const QRect& rect) const = 0;

 protected:
  void ResetRows(int count);
  void RowChanged(int row);
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent*) override {}
  void focusOutEvent(QFocusEvent*) override {}

  // Drawing helpers: text 5 px in, one line, vertically centred.
  static void DrawCellText(QPainter& p, const QRect& rect, int left, const QString& text, const QColor& colour);
  // What DrawCellText draws: `text` from `left` to 5 px short of the cell's right.
  orv::ShownText CellTextBox(const QRect& rect, int left, const QString& text) const;

 private:
  class Model;
  class Delegate;
  void UpdateRowHeight();
  Model* m_model;
};

// The assignable pins of one connector (or the switch inputs on "LCD").
class CListCtrlPinConnector : public CPinListBase {
  Q_OBJECT
 public:
  CListCtrlPinConnector(IPinMapHost* host, QWidget* parent = nullptr);
  ~CListCtrlPinConnector() override;

  IPinMapHost* Host() const { return m_host; }
  void Clear();
  void AddPin(PinRecord* pin);
  PinRecord* Pin(int row) const;
  int RowOf(const PinRecord* pin) const;
  void RedrawPin(const PinRecord* pin);

  // The only drop-highlighted row (-1: none).
  void SetDropHighlight(int row);
  int DropHighlightRow() const { return m_dropRow; }

  // The item of a row under a press at viewport x in column 2: the single
  // item, else the first name whose right edge lies right of x (an empty
  // header right of the last name).
  IoItemHeader HitAssignedName(int row, int x) const;
  // Whether the hand cursor shows over that point.
  bool ShowsHandAt(const QPoint& point) const;

  bool RegisterDropTarget();
  COleListCtrlPinConnectorDropTarget* DropTarget() const { return m_dropTarget.get(); }

  QString CellText(int row, int column) const override;
  void DrawCell(QPainter& p, int row, int column, const QRect& rect) const override;
  std::vector<orv::ShownText> CellTexts(int row, int column, const QRect& rect) const override;
  // The glyph of a style at the cell's left; false for a code outside the table.
  bool DrawStyleIcon(QPainter& p, const QRect& rect, int styleCode) const;
  void DrawAssignedNames(QPainter& p, const QRect& rect, const PinRecord& pin) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct NameBox {
    int left;
    int right;
  };
  // Where each item's name is drawn in column 2 (one box per item).
  std::vector<NameBox> NameBoxes(const QRect& rect, const PinRecord& pin) const;
  void StartDrag();

  IPinMapHost* m_host;
  std::vector<PinRecord*> m_pins;
  std::unique_ptr<COleListCtrlPinConnectorDropTarget> m_dropTarget;
  int m_dropRow = -1;
  int m_pressRow = -1;
  QPoint m_pressPos;
  std::optional<pinmap::CioPayload> m_pressItem;
};

class COleListCtrlPinConnectorDropTarget {
 public:
  explicit COleListCtrlPinConnectorDropTarget(CListCtrlPinConnector* list) : m_list(list) {}
  Qt::DropAction OnDragOver(const QMimeData* data, const QPoint& point);
  bool OnDrop(const QMimeData* data, const QPoint& point);
  void OnDragLeave();

 private:
  CListCtrlPinConnector* m_list;
};

// The fixed-function pins of one connector, read-only.
class CListCtrlFixedPinConnector : public CPinListBase {
  Q_OBJECT
 public:
  explicit CListCtrlFixedPinConnector(QWidget* parent = nullptr);
  void Clear();
  void AddRow(const pinmap::FixedPinRecord* row);
  const pinmap::FixedPinRecord* Row(int row) const;

  QString CellText(int row, int column) const override;
  void DrawCell(QPainter& p, int row, int column, const QRect& rect) const override;
  std::vector<orv::ShownText> CellTexts(int row, int column, const QRect& rect) const override;

 private:
  std::vector<const pinmap::FixedPinRecord*> m_rows;
};

// Lets the list take drops; false after "Ole Register Drop Target Failed"
// when it cannot.
bool RegisterListDropTarget(CListBoxAvailableIO& list);
bool RegisterListDropTarget(CListCtrlPinConnector& list);
