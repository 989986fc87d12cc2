#pragma once
// The parts of the numeric edit: the edit box with its character filter, the
// spin part, the drop-down button and the popup slider. Each talks to its
// owning CNumericEdit only through the control's message operations.

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

class CNumericEdit;

// The edit box shown over the text while typing. It takes digits, one point
// (when the edit format has decimals) and a minus sign that toggles (when the
// minimum is below 0); other characters beep. While the typed number is out
// of range its background is light red. Leaving it (Enter, Escape, focus
// lost) sends the typed number to the control.
class CMyEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr unsigned kOutOfRangeColor = 0x8080FF;  // RGB(255,128,128)

  explicit CMyEdit(CNumericEdit* owner);

  void SetAllowed(bool minus, bool decimal);
  bool MinusAllowed() const { return m_minusAllowed; }
  bool DecimalAllowed() const { return m_decimalAllowed; }
  bool IsOutOfRange() const { return m_outOfRange; }

  // Sends the typed number to the control and hides the box.
  void Commit();
  // The owner is going away: nothing is sent any more.
  void Detach() { m_owner = nullptr; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // True when the character was handled (taken, refused or ignored); false
  // lets the line edit insert it.
  bool FilterChar(QChar c);
  void ToggleMinus(bool remove);
  void CheckRange();

  CNumericEdit* m_owner;
  bool m_outOfRange = false;
  bool m_minusAllowed = false;
  bool m_decimalAllowed = false;
  bool m_committing = false;
};

// The spin part: an up and a down arrow. It keeps its own copy of the value
// (kept equal by the control) and steps that copy, stopping at a bound with
// a beep.
class CMySpinButtonCtrl : public QWidget {
  Q_OBJECT

 public:
  explicit CMySpinButtonCtrl(CNumericEdit* owner);

  void SetValue(double value) { m_value = value; }
  double GetValue() const { return m_value; }
  // Stores both bounds and pulls the value copy into them.
  void SetRange(double minimum, double maximum);
  void SetStep(double step) { m_step = step; }
  // One step: delta -1 is the up arrow (raises the value), +1 the down arrow.
  void DeltaPos(int delta);
  void Detach() { m_owner = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  CNumericEdit* m_owner;
  double m_min;
  double m_max;
  double m_step = 1;
  double m_value = 0;
  int m_pressedDelta = 0;
  QTimer m_repeat;
};

// The drop-down button that opens the popup slider; it stays pushed while
// the slider is open.
class CMyButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit CMyButton(CNumericEdit* owner);

  bool IsHovered() const { return m_hovered; }
  // Draws the hot (hovered) or the normal look at once.
  virtual void DrawHot(bool hot);
  void Detach() { m_owner = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  CNumericEdit* m_owner;
  bool m_hovered = false;
  bool m_drawHot = false;
};

// The popup slider: a small track window whose thumb follows the mouse from
// the moment it opens; releasing the button (or the popup closing in any
// other way) ends it. It deletes itself when it closes.
class CMyTrackPopup : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 200;
  static constexpr int kThumbWidth = 6;
  static constexpr int kFrame = 2;

  explicit CMyTrackPopup(CNumericEdit* owner);
  ~CMyTrackPopup() override;

  // Opens at screen position (x, y), moved left so that the thumb lies
  // under x.
  void ShowAt(int x, int y, double minimum, double maximum, double value);
  double GetValue() const { return m_value; }
  double PixelsPerUnit() const { return m_pixelsPerUnit; }
  QRect ClientRect() const;
  void Detach() { m_owner = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void RecomputePixelsPerUnit();
  int ThumbX() const;
  void Finish();

  CNumericEdit* m_owner;
  double m_min = 0;
  double m_max = 0;
  double m_value = 0;
  double m_pixelsPerUnit = 0;
  bool m_finished = false;
};
