#pragma once
// The cells of a grid. A cell holds the text and the look of its place
// (format, colours, font, margin, state) and paints itself into the painter
// the grid gives it. CGridCell is the standard cell every grid creates;
// CGridDefaultCell is the template each grid keeps four of (non-fixed cells,
// cells in fixed columns, in fixed rows and in both).
//
// Texts are 8-bit (Windows-1252) strings, as the pages keep them.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "controls/grid/model/gridtypes.h"
#include "platform/core/colors.h"
#include "platform/qt/showntext.h"

class QPainter;
class QWidget;
class CGridCellBase;
class CGridDefaultCell;

// A cell class the grid can make cells of (its default cell class and the
// class ChangeCellClass turns a cell into). No factory: not a concrete cell.
struct GridCellClass {
  const char* name = "";
  CGridCellBase* (*create)() = nullptr;
};

// The in-place editor a cell opens over itself (built by the grid's
// CGridCtrl::CreateCellEditor). It deletes itself when it closes.
class IGridCellEditor {
 public:
  virtual ~IGridCellEditor() = default;
  // Types a character into the editor.
  virtual void TypeChar(int character) = 0;
  // Closes the editor; it hands its text to the grid first.
  virtual void EndEdit() = 0;
  // Pastes the clipboard into the editor (it is a text field).
  virtual void Paste() = 0;
  virtual QWidget* Window() = 0;
};

class CGridCellBase {
 public:
  CGridCellBase();
  CGridCellBase(const CGridCellBase&) = delete;
  CGridCellBase& operator=(const CGridCellBase&) = delete;
  virtual ~CGridCellBase();

  static const GridCellClass& Class();
  virtual const GridCellClass& GetRuntimeClass() const { return Class(); }

  virtual void SetText(const std::string& text) = 0;
  virtual void SetImage(int image) = 0;
  virtual void SetData(std::intptr_t data) = 0;
  virtual void SetState(std::uint32_t state) { m_state = state; }
  virtual void SetFormat(std::uint32_t format) = 0;
  virtual void SetTextColor(orv::COLORREF color) = 0;
  virtual void SetBackColor(orv::COLORREF color) = 0;
  // Null drops the cell's own font.
  virtual void SetFont(const QFont* font) = 0;
  virtual void SetMargin(std::uint32_t pixels) = 0;
  virtual void SetGrid(CGridCtrl* grid) = 0;
  virtual void SetCoords(int row, int col) = 0;

  virtual std::string GetText() const = 0;
  // The text as drawn.
  virtual std::string GetDisplayText() const = 0;
  virtual std::string GetTipText() const { return GetText(); }
  virtual int GetImage() const = 0;
  virtual std::intptr_t GetData() const = 0;
  virtual std::uint32_t GetState() const { return m_state; }
  virtual std::uint32_t GetFormat() const = 0;
  virtual orv::COLORREF GetTextColor() const = 0;
  virtual orv::COLORREF GetBackColor() const = 0;
  virtual const QFont* GetFont() const = 0;
  virtual CGridCtrl* GetGrid() const = 0;
  virtual IGridCellEditor* GetEditWindow() const = 0;
  virtual std::uint32_t GetMargin() const = 0;
  // The grid's default cell that this cell follows (by its fixed bits).
  virtual CGridDefaultCell* GetDefaultCell() const;
  virtual bool UsesDefaultFont() const = 0;
  virtual bool IsEditing() const = 0;

  bool IsFocused() const { return m_state & kCellFocused; }
  bool IsFixed() const { return m_state & kCellFixed; }
  bool IsFixedColumn() const { return m_state & kCellFixedColumn; }
  bool IsFixedRow() const { return m_state & kCellFixedRow; }
  bool IsSelected() const { return m_state & kCellSelected; }
  bool IsReadOnly() const { return m_state & kCellReadOnly; }
  bool IsModified() const { return m_state & kCellModified; }
  bool IsDropTarget() const { return m_state & kCellDropTarget; }

  // Copies the attributes of `other` (explicit format and margin: the
  // effective values); members of subclasses are not copied.
  virtual void CopyFrom(const CGridCellBase& other);
  virtual void Reset() { m_state = 0; }

  // Paints the cell into `rect` (right and bottom are its last pixels).
  // Without `erase` a cell that follows its default cell's back colour
  // leaves the background alone. False when nothing could be drawn.
  virtual bool Draw(QPainter* painter, int row, int col, QRect rect, bool erase = true);
  virtual bool GetTextRect(QRect& rect) const {
    (void)rect;
    return true;
  }
  virtual bool GetTipRect(QRect& rect) const { return GetTextRect(rect); }
  // The text Draw shows in `rect` while the cell has neither focus nor
  // selection: the whole text (before any ellipsis), its box, font and flags.
  orv::ShownText TextShown(const QRect& rect) const;
  virtual QSize MeasureText(const std::string& text) const;
  virtual QSize MeasureCell() const;

  virtual bool Edit(int row, int col, const QRect& rect, const QPoint& point, int controlId, int character) {
    (void)row, (void)col, (void)rect, (void)point, (void)controlId, (void)character;
    return false;
  }
  virtual bool ValidateEdit(const std::string& text) {
    (void)text;
    return true;
  }
  virtual void EndEdit() {}
  virtual void OnEditEnded() {}

  virtual void OnMouseEnter() {}
  virtual void OnMouseOver() {}
  virtual void OnMouseLeave() {}
  virtual void OnClick(QPoint pointInCell) { (void)pointInCell; }
  virtual void OnClickDown(QPoint pointInCell) { (void)pointInCell; }
  virtual void OnRightClick(QPoint pointInCell) { (void)pointInCell; }
  virtual void OnDoubleClick(QPoint pointInCell) { (void)pointInCell; }
  // Sets the cursor over the cell; true when it did.
  virtual bool OnSetCursor();

 protected:
  // Runs after the text is drawn and before the cell's picture goes to the
  // overlay; `textTopLeft` is the top-left corner of the text rectangle.
  virtual void DrawDecoration(QPainter* painter, QPoint textTopLeft) {
    (void)painter;
    (void)textTopLeft;
  }

 private:
  std::uint32_t m_state = 0;
  // The text as Draw last drew it, fitted and laid out; drawn again as it
  // is while the text, format, font and text box stay the same.
  struct DrawnText;
  std::unique_ptr<DrawnText> m_drawn;
};

class CGridCell : public CGridCellBase {
 public:
  CGridCell() { CGridCell::Reset(); }

  static const GridCellClass& Class();
  const GridCellClass& GetRuntimeClass() const override { return Class(); }

  void SetText(const std::string& text) override { m_text = text; }
  void SetImage(int image) override { m_image = image; }
  void SetData(std::intptr_t data) override { m_data = data; }
  void SetFormat(std::uint32_t format) override { m_format = format; }
  void SetTextColor(orv::COLORREF color) override { m_textColor = color; }
  void SetBackColor(orv::COLORREF color) override { m_backColor = color; }
  void SetFont(const QFont* font) override;
  void SetMargin(std::uint32_t pixels) override { m_margin = pixels; }
  void SetGrid(CGridCtrl* grid) override { m_grid = grid; }
  void SetCoords(int row, int col) override { (void)row, (void)col; }

  std::string GetText() const override { return m_text; }
  std::string GetDisplayText() const override { return GetText(); }
  int GetImage() const override { return m_image; }
  std::intptr_t GetData() const override { return m_data; }
  std::uint32_t GetFormat() const override;
  orv::COLORREF GetTextColor() const override { return m_textColor; }
  orv::COLORREF GetBackColor() const override { return m_backColor; }
  const QFont* GetFont() const override;
  CGridCtrl* GetGrid() const override { return m_grid; }
  IGridCellEditor* GetEditWindow() const override { return m_editor; }
  std::uint32_t GetMargin() const override;
  bool UsesDefaultFont() const override { return !m_font.has_value(); }
  bool IsEditing() const override { return m_editing; }

  void Reset() override;
  // Opens the in-place editor, or types the character into the open one.
  bool Edit(int row, int col, const QRect& rect, const QPoint& point, int controlId, int character) override;
  void EndEdit() override;
  void OnEditEnded() override {
    m_editing = false;
    m_editor = nullptr;
  }

 private:
  std::string m_text;
  std::intptr_t m_data = 0;
  int m_image = -1;
  std::uint32_t m_format = kGridDefaultValue;
  orv::COLORREF m_textColor = kGridDefaultColor;
  orv::COLORREF m_backColor = kGridDefaultColor;
  std::optional<QFont> m_font;
  std::uint32_t m_margin = kGridDefaultValue;
  bool m_editing = false;
  CGridCtrl* m_grid = nullptr;
  IGridCellEditor* m_editor = nullptr;
};

class CGridDefaultCell : public CGridCell {
 public:
  CGridDefaultCell();

  static const GridCellClass& Class();
  const GridCellClass& GetRuntimeClass() const override { return Class(); }

  void SetData(std::intptr_t) override {}
  void SetState(std::uint32_t) override {}
  // Every default cell reports itself read-only.
  std::uint32_t GetState() const override { return CGridCell::GetState() | kCellReadOnly; }
  // Replaces the font and measures the template sizes with it: margin the
  // width of a space, width that of " XXXXXXXXXXXX ", height one and a half
  // times its text height. Null changes nothing.
  void SetFont(const QFont* font) override;
  const QFont* GetFont() const override { return &m_defaultFont; }

  std::uint32_t GetStyle() const { return m_style; }
  void SetStyle(std::uint32_t style) { m_style = style; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  void SetWidth(int width) { m_width = width; }
  void SetHeight(int height) { m_height = height; }

 private:
  int m_width = 30;
  int m_height = 10;
  QFont m_defaultFont;
  std::uint32_t m_style = 0;
};
