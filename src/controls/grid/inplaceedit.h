#pragma once
// CInPlaceEdit: the edit box a cell opens over itself while it is edited.
// It takes the keys that end editing, reports its text to the grid once
// (GridEditNotifyInfo through CGridCtrl::OnInPlaceEditNotify) and then
// removes itself.
//
// The first character decides the start: opened by a click (VK_LBUTTON) or
// Enter the caret goes to the end; Backspace goes to the end and deletes
// one character; Tab, space and the navigation keys select the whole text;
// any other character selects the text and replaces it.

#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <string>

#include "controls/grid/gridcell.h"
#include "controls/grid/model/gridtypes.h"

class CGridCtrl;

class CInPlaceEdit : public QLineEdit, public IGridCellEditor {
  Q_OBJECT

 public:
  // `parent` is the widget the editor sits on and `rect` is in its
  // coordinates; `grid` hears the report.
  CInPlaceEdit(CGridCtrl* grid, QWidget* parent, const QRect& rect, Qt::Alignment alignment, int controlId, int row,
               int col, const std::string& initialText, int firstChar);
  ~CInPlaceEdit() override;

  // IGridCellEditor. TypeChar handles the character as if it were typed:
  // Tab and Enter end editing, Escape restores the text and ends it.
  void TypeChar(int character) override;
  void EndEdit() override;
  void Paste() override { paste(); }
  QWidget* Window() override { return this; }

  int GetRow() const { return m_row; }
  int GetColumn() const { return m_col; }
  int GetLastKey() const { return m_lastKey; }
  bool ExitsOnArrows() const { return m_exitOnArrows; }
  // The editor's rectangle in its parent's coordinates; it only grows.
  QRect GetRect() const { return m_rect; }
  // Widens the editor to its text plus two spaces, up to the parent's right
  // edge; never narrows it.
  void FitToText();
  // The dialog code: the editor wants every key, so Enter, Tab and Escape
  // reach it inside dialogs.
  static int GetDlgCode() { return DLGC_WANTALLKEYS; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Ends editing with `key` as the last key.
  void Leave(int key, Qt::KeyboardModifiers modifiers);
  // Types one character (a Windows-1252 byte value) into the box.
  void InsertChar(int character);

  QPointer<CGridCtrl> m_grid;
  int m_row;
  int m_col;
  std::string m_initialText;
  int m_lastKey = 0;
  Qt::KeyboardModifiers m_lastModifiers;
  bool m_exitOnArrows;
  QRect m_rect;
  int m_controlId;
  bool m_ended = false;
};
