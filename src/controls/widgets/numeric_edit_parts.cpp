/*
 * Turns keystrokes, spin clicks and slider movement into numbers and passes each one to the owning
 * control through `NemSetPos`, the same route for all of them. The edit box filters typed
 * characters and sends its number when it is left; the spin part and the popup slider hold their
 * own value and range and send at each step or mouse move. The drop-down button only asks the
 * owner to show the slider, which reports its opening and its end back to the owner. A call into
 * the owner can run a prompt or listeners that destroy the calling part, hence the `QPointer`
 * checks after such calls. Once `Detach` has cleared `m_owner`, a part sends nothing more.
 */
#include "controls/widgets/numeric_edit_parts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

#include "controls/widgets/numeric_edit.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/qt/qtcolors.h"

// ---------------------------------------------------------------------------
// CMyEdit

CMyEdit::CMyEdit(CNumericEdit* owner) : QLineEdit(owner), m_owner(owner) {
  setFrame(false);
  setAlignment(Qt::AlignCenter);
  // Without an input method, characters arrive as key presses, the only input that `keyPressEvent`
  // passes to the filter.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setFocusPolicy(Qt::StrongFocus);
  setContextMenuPolicy(Qt::NoContextMenu);
  setFont(owner->font());
  // `textChanged` also fires for `setText`, so text put in by code and the result of `ToggleMinus`
  // are checked like typed text.
  connect(this, &QLineEdit::textChanged, this, [this] { CheckRange(); });
}

void CMyEdit::SetAllowed(bool minus, bool decimal) {
  m_minusAllowed = minus;
  m_decimalAllowed = decimal;
}

bool CMyEdit::event(QEvent* event) {
  // Up and Down step the control's value even while typing.
  if (event->type() == QEvent::KeyPress && m_owner) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      // `sendEvent` delivers synchronously, so an event on the stack is enough. Returning true
      // afterwards keeps the line edit from handling the same key.
      QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                          static_cast<quint16>(key->count()));
      QApplication::sendEvent(m_owner, &forwarded);
      return true;
    }
  }
  return QLineEdit::event(event);
}

void CMyEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // Taken here, so the dialog never treats them as its default button
      // or cancel; both leave the box and commit what was typed.
      event->accept();
      Commit();
      return;
    default:
      break;
  }
  const QString text = event->text();
  // Only single printable characters reach the filter. Backspace (0x08) and delete (0x7F) fall
  // outside the test, arrow keys carry no text, and Ctrl, Alt or Meta combinations must stay
  // usable as shortcuts.
  if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    if (FilterChar(text[0])) {
      event->accept();
      return;
    }
  }
  // Digits, backspace, navigation and the editing shortcuts.
  QLineEdit::keyPressEvent(event);
}

bool CMyEdit::FilterChar(QChar c) {
  if (c.unicode() >= '0' && c.unicode() <= '9') return false;
  if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
    if (!m_minusAllowed) {
      CNumericEdit::Beep();
      return true;
    }
    ToggleMinus(c == QLatin1Char('+'));
    return true;
  }
  if (c == QLatin1Char('.')) {
    if (!m_decimalAllowed) {
      CNumericEdit::Beep();
      return true;
    }
    const int point = text().indexOf(QLatin1Char('.'));
    if (point < 0) return false;
    if (hasSelectedText()) {
      const int start = selectionStart();
      const int end = selectionEnd();
      // A point inside the selection is about to be replaced, so a new one is fine: in "12.5" with
      // ".5" selected, the point at 2 lies within 2 to 4 and the typed point goes in.
      if (point >= start && point < end) return false;
    }
    return true;  // a second point: ignored without a beep
  }
  CNumericEdit::Beep();
  return true;
}

// "-" toggles a leading minus; "+" only removes it. The selection (or the
// caret) moves with the text.
void CMyEdit::ToggleMinus(bool removeOnly) {
  QString t = text();
  const bool has = t.contains(QLatin1Char('-'));
  if (removeOnly && !has) return;
  int start = hasSelectedText() ? selectionStart() : cursorPosition();
  int end = hasSelectedText() ? selectionEnd() : cursorPosition();
  if (has) {
    t.remove(QLatin1Char('-'));
    // The text shrinks by one at the front, so positions move left, but not below 0 when the caret
    // stood before the minus.
    start = std::max(0, start - 1);
    end = std::max(0, end - 1);
  } else {
    t.insert(0, QLatin1Char('-'));
    ++start;
    ++end;
  }
  // `setText` drops the selection and puts the caret at the end, so both are set again below. With
  // the caret after the 1 in "12", "-" gives "-12" with the caret at 2, still after the 1.
  setText(t);
  start = std::min<int>(start, t.size());
  end = std::min<int>(end, t.size());
  if (end > start) {
    setSelection(start, end - start);
  } else {
    setCursorPosition(start);
  }
}

void CMyEdit::CheckRange() {
  if (!m_owner) return;
  const double typed = orv::ParseDouble(orv::ToAnsi(text()));
  double minimum = 0;
  double maximum = 0;
  m_owner->NemGetRange(&minimum, &maximum);
  const bool out = typed < minimum || typed > maximum;
  // The palette is touched only when the state flips, not at each keystroke. Both bounds count as
  // in range: with 0 to 8000, 8000 keeps the normal background and 8001 changes it.
  if (out == m_outOfRange) return;
  m_outOfRange = out;
  QPalette pal = palette();
  if (out) {
    pal.setColor(QPalette::Base, orv::FromColorRef(kOutOfRangeColor));
  } else {
    pal.setColor(QPalette::Base, m_owner->palette().color(QPalette::Base));
  }
  setPalette(pal);
  update();
}

void CMyEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (QApplication::focusWidget() != nullptr) {
    Commit();
    return;
  }
  // The focus went nowhere: the window was deactivated or is being closed or
  // destroyed, and whoever listens may be half gone. Commit once the event
  // loop is back; a box destroyed meanwhile commits nothing.
  QTimer::singleShot(0, this, [this] { Commit(); });
}

void CMyEdit::Commit() {
  // Moving the focus to the owner below triggers `focusOutEvent`, which calls `Commit` again;
  // `m_committing` stops that second run. The hidden test stops a deferred commit that arrives
  // after the box has already been committed.
  if (m_committing || isHidden() || !m_owner) return;
  m_committing = true;
  QPointer<CMyEdit> self(this);
  CNumericEdit* owner = m_owner;
  // Hiding the focused box hands the focus back to the control.
  if (hasFocus()) owner->setFocus(Qt::OtherFocusReason);
  const double typed = orv::ParseDouble(orv::ToAnsi(text()));
  owner->NemSetPos(typed);
  // A listener may have destroyed the box during `NemSetPos`; no member may be touched before this
  // check.
  if (!self) return;
  hide();
  m_committing = false;
}

// ---------------------------------------------------------------------------
// CMySpinButtonCtrl

CMySpinButtonCtrl::CMySpinButtonCtrl(CNumericEdit* owner)
    : QWidget(owner), m_owner(owner), m_min(CNumericEdit::kDefaultMinimum), m_max(CNumericEdit::kDefaultMaximum) {
  setFocusPolicy(Qt::NoFocus);
  m_repeat.setInterval(100);
  connect(&m_repeat, &QTimer::timeout, this, [this] {
    // The first repeat comes after the 400 ms set by the mouse press; from then on the steps
    // follow every 60 ms.
    m_repeat.setInterval(60);
    if (m_pressedDelta != 0) DeltaPos(m_pressedDelta);
  });
}

void CMySpinButtonCtrl::SetRange(double minimum, double maximum) {
  m_min = minimum;
  m_max = maximum;
  if (m_value < m_min) m_value = m_min;
  if (m_value > m_max) m_value = m_max;
}

void CMySpinButtonCtrl::DeltaPos(int delta) {
  // The delta is subtracted because up is -1: value 3000 with step 50 becomes 3050. A step past a
  // bound lands on the bound, so 7990 with maximum 8000 gives 8000 and a beep, and the owner is
  // sent a value already inside the range held here.
  const double next = m_value - delta * m_step;
  if (next < m_min) {
    m_value = m_min;
    CNumericEdit::Beep();
  } else if (next > m_max) {
    m_value = m_max;
    CNumericEdit::Beep();
  } else {
    m_value = next;
  }
  if (m_owner) m_owner->NemSetPos(m_value);
}

void CMySpinButtonCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Taking the focus to the owner makes an open edit box commit its text before the step is made.
  if (m_owner && m_owner->isVisible()) m_owner->setFocus(Qt::MouseFocusReason);
  m_pressedDelta = event->position().y() < height() / 2.0 ? -1 : 1;
  update();
  QPointer<CMySpinButtonCtrl> self(this);
  DeltaPos(m_pressedDelta);
  if (!self) return;
  // The button may have been released while `DeltaPos` was running, for instance during a prompt.
  // The release has then cleared the delta, and starting the timer would leave it running with no
  // button held.
  if (m_pressedDelta != 0) {
    m_repeat.setInterval(400);
    m_repeat.start();
  }
}

void CMySpinButtonCtrl::mouseReleaseEvent(QMouseEvent*) {
  m_pressedDelta = 0;
  m_repeat.stop();
  update();
}

void CMySpinButtonCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int half = height() / 2;
  // The lower half takes the odd pixel: a height of 21 splits into 10 and 11, with no gap.
  const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
  for (int i = 0; i < 2; ++i) {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = halves[i];
    const bool pressed = (i == 0 && m_pressedDelta < 0) || (i == 1 && m_pressedDelta > 0);
    button.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &p, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = halves[i].adjusted(2, 1, -2, -1);
    style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
  }
}

// ---------------------------------------------------------------------------
// CMyButton

CMyButton::CMyButton(CNumericEdit* owner) : QAbstractButton(owner), m_owner(owner) {
  setText(QStringLiteral("v"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover, true);
}

void CMyButton::DrawHot(bool hot) {
  m_drawHot = hot;
  repaint();
}

void CMyButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionButton button;
  button.initFrom(this);
  button.rect = rect();
  if (isDown()) button.state |= QStyle::State_Sunken;
  else button.state |= QStyle::State_Raised;
  if (m_hovered || m_drawHot) button.state |= QStyle::State_MouseOver;
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &p, this);
  QStyleOption arrow;
  arrow.initFrom(this);
  arrow.rect = rect().adjusted(3, 3, -3, -3);
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
}

void CMyButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  if (!m_hovered) {
    m_hovered = true;
    DrawHot(true);
  }
}

void CMyButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  m_hovered = false;
  DrawHot(false);
}

void CMyButton::mousePressEvent(QMouseEvent* event) {
  // The base class handler is not called, so the pushed look depends on `setDown` alone and lasts
  // until something calls `setDown(false)`.
  if (event->button() != Qt::LeftButton || !m_owner) return;
  setDown(true);
  m_owner->NemShowPopup();
}

// The slider ends the push; a release that reaches the button itself (the
// slider never opened) lets it go.
void CMyButton::mouseReleaseEvent(QMouseEvent*) {
  if (!m_owner || !m_owner->Popup()) setDown(false);
}

// ---------------------------------------------------------------------------
// CMyTrackPopup

CMyTrackPopup::CMyTrackPopup(CNumericEdit* owner) : QWidget(owner, Qt::Popup), m_owner(owner) {
  setAttribute(Qt::WA_DeleteOnClose, true);
  setCursor(Qt::SizeHorCursor);
  // Tracking delivers moves even with no button held, so the thumb follows the mouse as soon as
  // the window is open.
  setMouseTracking(true);
}

CMyTrackPopup::~CMyTrackPopup() = default;

QRect CMyTrackPopup::ClientRect() const { return rect().adjusted(kFrame, kFrame, -kFrame, -kFrame); }

void CMyTrackPopup::ShowAt(int x, int y, double minimum, double maximum, double value) {
  m_min = minimum;
  m_max = maximum;
  m_value = value;
  const int track = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  resize(kWidth, track + 2 * kFrame);
  // Qt holds back the resize event of a hidden widget until it is shown, but the scale is needed
  // now to place the thumb.
  RecomputePixelsPerUnit();
  // The client area is 200 - 2 * 2 = 196 wide and leaves 190 pixels of travel beside the thumb.
  // For 0 to 1900 that is 0.1 pixel per unit, so value 950 puts the thumb at 95 and the window at
  // x - 97.
  const int thumb = static_cast<int>((m_value - m_min) * m_pixelsPerUnit + 0.5);
  move(x - thumb - kFrame, y);
  show();
  // As a popup window it has the mouse until it closes.
  if (m_owner) m_owner->NemPopupStateChange(false);
}

void CMyTrackPopup::RecomputePixelsPerUnit() {
  const double span = m_max - m_min;
  const double ppu = span > 0 ? (ClientRect().width() - kThumbWidth) / span : 0.0;
  // An empty range, or one so small that the division overflows, gives 0. `mouseMoveEvent` tests
  // for this before dividing and then uses the minimum.
  m_pixelsPerUnit = std::isfinite(ppu) && ppu > 0 ? ppu : 0.0;
}

void CMyTrackPopup::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RecomputePixelsPerUnit();
}

int CMyTrackPopup::ThumbX() const {
  const double e = (m_value - m_min) * m_pixelsPerUnit;
  // Written as a negated test so that a NaN also ends at 0 instead of reaching the cast to int.
  if (!(e > 0)) return 0;
  return std::min(static_cast<int>(e), std::max(0, ClientRect().width() - kThumbWidth));
}

void CMyTrackPopup::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.lineWidth = kFrame;
  style()->drawPrimitive(QStyle::PE_FrameWindow, &frame, &p, this);

  const QRect client = ClientRect();
  const int e = ThumbX();
  p.fillRect(client, pal.color(QPalette::Button));
  p.fillRect(QRect(client.left(), client.top(), e, client.height()), pal.color(QPalette::Active, QPalette::Highlight));
  QStyleOptionButton thumb;
  thumb.initFrom(this);
  thumb.rect = QRect(client.left() + e, client.top(), kThumbWidth, client.height());
  thumb.state |= QStyle::State_Raised;
  style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &thumb, &p, this);
}

void CMyTrackPopup::mouseMoveEvent(QMouseEvent* event) {
  if (m_finished) return;
  const QRect client = ClientRect();
  // The inverse of the thumb placement: at 0.1 pixel per unit from 0, x = 95 gives 950. Clamping x
  // to the thumb's travel holds the value at a bound while the mouse is beyond either end.
  const int x = std::clamp(event->position().toPoint().x() - client.left(), 0, std::max(0, client.width() - kThumbWidth));
  m_value = m_pixelsPerUnit > 0 ? std::clamp(m_min + x / m_pixelsPerUnit, m_min, m_max) : m_min;
  update();
  // This stays the last statement, since the owner's listeners may close or destroy the popup
  // during the call.
  if (m_owner) m_owner->NemSetPos(m_value);
}

// The release position is not read; the value sent by the last move stands.
void CMyTrackPopup::mouseReleaseEvent(QMouseEvent*) { Finish(); }

// Closing for any other reason (a click elsewhere, Escape, the window losing
// the mouse) ends the drag the same way, so the control never stays in it.
void CMyTrackPopup::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!m_finished) Finish();
}

void CMyTrackPopup::Finish() {
  if (m_finished) return;
  // Set before the owner is told, so that the `hideEvent` caused by `close` below, or by the
  // owner's own reaction, does not report the end twice.
  m_finished = true;
  QPointer<CMyTrackPopup> self(this);
  if (m_owner) m_owner->NemPopupStateChange(true);
  // A visible popup is closed and freed through `WA_DeleteOnClose`. One that is already hidden, as
  // when called from `hideEvent`, may not get a close, so its deletion is queued directly.
  if (self && isVisible()) close();
  else if (self) deleteLater();
}
