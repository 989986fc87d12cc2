/*
 * Runs a numeric field that shows its value as text and an optional fill bar, and hosts an edit
 * box, a spin button and a popup slider. Bar and arrow-key changes go through SetValue, which asks
 * about out-of-range values, updates the spin button and emits nenChanged; ShowStoredValue is the
 * silent route. m_busy blocks re-entry during prompts and signals, and m_dragging holds signals
 * back during a drag. LayoutParts has to follow a change of size or style, because painting, hit
 * tests and the bar scale use its rectangles. Code that goes on after a prompt or signal checks a
 * QPointer first, since the control may be gone.
 */
#include "controls/widgets/numeric_edit.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/double_format.h"
#include "controls/widgets/numeric_edit_parts.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"

namespace {

// One hook shared by all controls; the function-local static is built on first use, so it does not
// depend on the initialisation order of other files.
std::function<void()>& BeepHook() {
  static std::function<void()> hook;
  return hook;
}

// A rectangle from left, top, right and bottom edges (right and bottom
// outside it); an inverted one is empty.
QRect RectLTRB(int left, int top, int right, int bottom) {
  return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// Truncates toward zero into the int range.
int ToIntClamped(double x) {
  // Only a NaN differs from itself. It and the out-of-range values are handled before the cast,
  // which would be undefined for them.
  if (!(x == x)) return 0;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(x);
}

}  // namespace

const char* NumericEditMessageName(NumericEditMessage message) {
  switch (message) {
    case NumericEditMessage::NEM_GETPOS: return "NEM_GETPOS-{C513E47E-D128-4513-8460-B6C944A49131}";
    case NumericEditMessage::NEM_SETPOS: return "NEM_SETPOS-{D3BF042E-8E1E-403f-8644-CCCB8FDBD80C}";
    case NumericEditMessage::NEM_GETRANGE: return "NEM_GETRANGE-{5474EEB4-6BDC-4a5d-9CCE-7FC29F2BA06E}";
    case NumericEditMessage::NEM_SETRANGE: return "NEM_SETRANGE-{D837739D-9588-4747-AB2C-12BBFEF57138}";
    case NumericEditMessage::NEM_GETREADONLY: return "NEM_GETREADONLY-{7399E120-E305-48e0-9CF3-755483B79F87}";
    case NumericEditMessage::NEM_SETREADONLY: return "NEM_SETREADONLY-{12B8313F-44D6-4680-A208-19B61186BEC9}";
    case NumericEditMessage::NEN_CHANGED: return "NEN_CHANGED-{CD9B6FDC-F420-4956-91B0-AB882EC15A89}";
    case NumericEditMessage::NEM_POPUPSTATECHANGE: return "NEM_POPUPSTATECHANGE-{B32E120B-ED89-420a-A757-19A978AFC2A9}";
    case NumericEditMessage::NEM_SHOWPOPUP: return "NEM_SHOWPOPUP-{84252E3C-DBD7-4fb6-A56A-160A0D00816A}";
  }
  return "";
}

CNumericEdit::CNumericEdit(QWidget* parent, int controlId) : QWidget(parent), m_controlId(controlId) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves arrive only while a button is held, and the cursor could not change
  // when the mouse merely passes over the bar.
  setMouseTracking(true);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  CreateParts();
}

CNumericEdit::~CNumericEdit() {
  // The parts go first, told that their owner is leaving, so that nothing
  // they do on the way out (a focus loss committing the edit box, a closing
  // slider) reaches a half-destroyed control.
  if (m_popup) {
    m_popup->Detach();
    delete m_popup.data();
  }
  m_edit->Detach();
  m_spin->Detach();
  m_button->Detach();
  delete m_edit;
  delete m_spin;
  delete m_button;
}

// Does nothing once the parts exist, so the constructor and Setup can both call it. The parts
// start hidden: LayoutParts shows the button and the spin according to the style, ShowEditBox
// shows the edit box.
void CNumericEdit::CreateParts() {
  if (m_edit) return;
  m_button = new CMyButton(this);
  m_edit = new CMyEdit(this);
  m_spin = new CMySpinButtonCtrl(this);
  m_spin->SetRange(m_min, m_max);
  m_spin->SetStep(m_step);
  m_spin->SetValue(m_value);
  m_button->hide();
  m_spin->hide();
  m_edit->hide();
}

void CNumericEdit::Setup(unsigned styleBits, double minimum, double maximum, double step,
                         const std::string& displayFormat, const std::string& editFormat) {
  CreateParts();
  ModifyStyle(0, styleBits);
  SetParameters(minimum, maximum, step, displayFormat, editFormat);
}

void CNumericEdit::SetParameters(double minimum, double maximum, double step, const std::string& displayFormat,
                                 const std::string& editFormat) {
  SetRange(minimum, maximum);
  SetStep(step);
  SetDisplayFormat(displayFormat);
  SetEditFormat(editFormat);
}

void CNumericEdit::ModifyStyle(unsigned remove, unsigned add) {
  // Bits are removed before others are added, so a bit named in both arguments ends up set.
  const unsigned style = (m_style & ~remove) | add;
  if (style == m_style) return;
  m_style = style;
  LayoutParts(width(), height());
  updateGeometry();
  update();
}

// Ignores an unchanged value, a NaN and any call made while another is still running, silent ones
// included. With a range of 0 to 10 and a stored 8, setting 12 with `notify` prompts: Yes stores
// 10, any other answer keeps 8.
void CNumericEdit::SetValue(double value, bool notify) {
  if (m_busy || value == m_value) return;
  if (std::isnan(value)) return;
  if (!notify) {
    ShowStoredValue(value);
    return;
  }
  m_busy = true;
  // The prompts and the signal run foreign code that can delete this control; after each of them
  // no member may be touched until `self` has been checked.
  QPointer<CNumericEdit> self(this);
  const double old = m_value;
  bool clamped = false;

  if (value < m_min) {
    const int answer = orv::MessageBox(kTooLowText, kTooLowCaption, orv::MB_YESNO);
    if (!self) return;  // closed while the prompt was open
    if (answer == orv::IDYES) {
      value = m_min;
      clamped = true;
    } else {
      // Goes back to the old value even if a silent fill had put that outside the range.
      value = old;
    }
  }
  if (value > m_max) {
    const int answer = orv::MessageBox(kTooHighText, kTooHighCaption, orv::MB_YESNO);
    if (!self) return;
    if (answer == orv::IDYES) {
      value = m_max;
      clamped = true;
    } else {
      value = old;
    }
  }

  m_value = value;
  // The spin button is brought up to date before the signal, so a listener finds both showing the
  // same value.
  m_spin->SetValue(value);
  InvalidateValue();

  // During a drag the signal is held back unless NES_NOTIFYWHILEDRAGGING is set; the mouse release
  // or the closing popup then sends one for the final value.
  if ((notify || clamped) && (!m_dragging || (m_style & NES_NOTIFYWHILEDRAGGING))) {
    NotifyChanged();
    if (!self) return;
  }
  // Cleared only after the listeners have run, so a listener that calls SetValue on this control
  // has no effect instead of starting a loop.
  m_busy = false;
}

void CNumericEdit::ShowStoredValue(double value) {
  // A fill shows what is stored, in range or not: it asks nothing and tells
  // no one, so loading a page never writes. Only an infinity, which cannot
  // be shown or stepped from, is pulled onto the nearer bound.
  if (std::isinf(value)) value = value < 0 ? m_min : m_max;
  if (value == m_value) return;
  m_value = value;
  m_spin->SetValue(value);
  InvalidateValue();
}

void CNumericEdit::NotifyChanged() { emit nenChanged(m_controlId, m_value); }

// Rounds halves away from zero: 2.5 becomes 3.0 and gives 3, while -2.5 becomes -2.0, then -3.0,
// and gives -3.
int CNumericEdit::GetValueRounded() const {
  double x = m_value + 0.5;
  if (m_value < 0) x -= 1;
  return ToIntClamped(x);
}

// Drops the fraction, unlike GetValueRounded: 2.9 gives 2 and -2.9 gives -2.
int CNumericEdit::NemGetPos() const { return ToIntClamped(m_value); }

// Swaps reversed bounds and ignores a call with a bound that is not finite. The value is clamped
// into the new range without a prompt or nenChanged, so a caller learns of it from the returned
// value. An unchanged range returns early and leaves an out-of-range stored value alone.
double CNumericEdit::SetRange(double minimum, double maximum) {
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) return m_value;
  if (minimum > maximum) std::swap(minimum, maximum);
  if (minimum == m_min && maximum == m_max) return m_value;
  m_min = minimum;
  m_max = maximum;
  m_spin->SetRange(minimum, maximum);
  m_value = std::clamp(m_value, m_min, m_max);
  m_spin->SetValue(m_value);
  RecomputePixelsPerUnit();
  update(m_barRect);
  update(m_textRect);
  return m_value;
}

void CNumericEdit::NemGetRange(double* minimum, double* maximum) const {
  if (minimum) *minimum = m_min;
  if (maximum) *maximum = m_max;
}

void CNumericEdit::SetStep(double step) {
  if (!std::isfinite(step)) return;
  m_step = step;
  m_spin->SetStep(step);
}

void CNumericEdit::SetDisplayFormat(const std::string& format) {
  // DisplayText passes this string to FormatC as the format for one double, so the caller's text
  // goes through SafeDoubleFormat before it is kept.
  m_displayFormat = orv::SafeDoubleFormat(format);
  InvalidateValue();
}

void CNumericEdit::SetEditFormat(const std::string& format) {
  m_editFormat = orv::SafeDoubleFormat(format);
  // Counted from the format actually kept, not from the argument, so that what ShowEditBox allows
  // agrees with the text it fills in.
  m_decimals = orv::FormatDecimalCount(m_editFormat);
}

QString CNumericEdit::DisplayText() const { return orv::FromAnsi(orv::FormatC(m_displayFormat.c_str(), m_value)); }

void CNumericEdit::Enable(bool enable) {
  setEnabled(enable);
  m_edit->setEnabled(enable);
  m_spin->setEnabled(enable);
  m_button->setEnabled(enable);
  update();
}

void CNumericEdit::SetRangeBarHeight(int pixels) {
  m_barHeight = std::max(0, pixels);
  LayoutParts(width(), height());
  updateGeometry();
  update();
}

// The edit box holds the read-only flag; the control has no copy that could drift from it.
bool CNumericEdit::IsReadOnly() const { return m_edit->isReadOnly(); }

void CNumericEdit::NemSetReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }

void CNumericEdit::InvalidateValue() {
  update(m_barRect);
  update(m_textRect);
}

// Hands back the hook it replaces, so a caller can put that one back afterwards. An empty hook
// restores the application beep.
std::function<void()> CNumericEdit::SetBeepHook(std::function<void()> hook) {
  std::function<void()> previous = std::move(BeepHook());
  BeepHook() = std::move(hook);
  return previous;
}

void CNumericEdit::Beep() {
  if (BeepHook()) {
    BeepHook()();
  } else {
    QApplication::beep();
  }
}

QSize CNumericEdit::sizeHint() const {
  int h = fontMetrics().height() + 6;
  if (m_style & NES_VALUEBAR) h += m_barHeight + 1;
  return QSize(100, h);
}

// ---------------------------------------------------------------------------
// Layout and painting

void CNumericEdit::LayoutParts(int cx, int cy) {
  const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int h = m_barHeight;
  const bool button = m_style & NES_POPUPBUTTON;
  const bool spin = m_style & NES_SPIN;
  const bool bar = m_style & NES_VALUEBAR;

  // The parts are taken off the right edge, button outermost, then spin; text and bar share what
  // is left. For a 100 x 30 control with all three styles, w = 16 and h = 4, the button starts at
  // x = 83 and the spin at 67, the text covers x 1 to 65 and y 1 to 22, and the bar y 25 to 28.
  int right = cx - 2;
  if (button) {
    m_button->setGeometry(cx - w - 1, 1, w, std::max(0, cy - 2));
    right -= w;
  }
  m_button->setVisible(button);
  if (spin) {
    const int x = button ? cx - 2 * w - 1 : cx - 1 - w;
    m_spin->setGeometry(x, 1, w, std::max(0, cy - 2));
    right -= w;
  }
  m_spin->setVisible(spin);

  m_textRect = RectLTRB(1, 1, right, bar ? cy - h - 3 : cy - 2);
  // Without the bar style the rectangle is empty, which also makes the bar scale 0.
  m_barRect = bar ? RectLTRB(1, cy - h - 1, right, cy - 1) : QRect();
  m_edit->setGeometry(m_textRect);
  // Has to come after m_barRect is set, since the scale is taken from its width.
  RecomputePixelsPerUnit();
}

void CNumericEdit::RecomputePixelsPerUnit() {
  const double span = m_max - m_min;
  // A 65 pixel bar over 0 to 130 gives 0.5 pixels per unit. Equal bounds, or a span so small that
  // the quotient overflows, give 0, which ValueAtBarX tests before dividing.
  const double ppu = span > 0 ? m_barRect.width() / span : 0.0;
  m_pixelsPerUnit = std::isfinite(ppu) ? ppu : 0.0;
}

int CNumericEdit::BarFillPixels() const {
  const double fill = (m_value - m_min) * m_pixelsPerUnit;
  // Written as a negated test so that a NaN also counts as empty. A stored value below the range
  // draws no fill and one above it a full bar.
  if (!(fill > 0)) return 0;
  return std::min(m_barRect.width(), ToIntClamped(fill));
}

double CNumericEdit::ValueAtBarX(int x) const {
  if (m_pixelsPerUnit <= 0) return m_min;
  // Keeps a drag that leaves the bar at the nearer end. The second clamp takes off rounding error,
  // which could otherwise push the value just past a bound and make SetValue prompt in the middle
  // of a drag.
  x = std::clamp(x, 0, m_barRect.width());
  return std::clamp(m_min + x / m_pixelsPerUnit, m_min, m_max);
}

void CNumericEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutParts(width(), height());
}

void CNumericEdit::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const bool enabled = isEnabled();

  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
  frame.midLineWidth = 0;
  frame.state |= QStyle::State_Sunken;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, this);

  // Uses the edit box's font, so the text looks the same when the box opens over it.
  p.setFont(m_edit->font());
  const QString text = DisplayText();
  const int align = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
  if (m_hasFocus && enabled) {
    p.fillRect(m_textRect, pal.color(QPalette::Base));
    const QRect inner = m_textRect.adjusted(1, 1, -1, -1);
    p.fillRect(inner, pal.color(QPalette::Highlight));
    p.setPen(pal.color(QPalette::HighlightedText));
    p.drawText(inner, align, text);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = inner;
    focus.backgroundColor = pal.color(QPalette::Highlight);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
  } else if (enabled) {
    p.fillRect(m_textRect, pal.color(QPalette::Base));
    p.setPen(pal.color(QPalette::Text));
    p.drawText(m_textRect, align, text);
  } else {
    p.fillRect(m_textRect, pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Disabled, QPalette::Text));
    p.drawText(m_textRect, align, text);
  }

  if ((m_style & NES_VALUEBAR) && !m_barRect.isEmpty()) {
    const int fill = BarFillPixels();
    const QColor barColor =
        enabled ? pal.color(QPalette::Active, QPalette::Highlight) : pal.color(QPalette::Disabled, QPalette::Highlight);
    // The filled and the empty part together cover the whole bar, so nothing of an older fill
    // remains. BarFillPixels stays within the bar's width, which keeps the second width from going
    // negative.
    p.fillRect(QRect(m_barRect.left(), m_barRect.top(), fill, m_barRect.height()), barColor);
    p.fillRect(QRect(m_barRect.left() + fill, m_barRect.top(), m_barRect.width() - fill, m_barRect.height()),
               pal.color(QPalette::Button));
  }
}

// ---------------------------------------------------------------------------
// Mouse and keys

void CNumericEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint pos = event->position().toPoint();
  if ((m_style & NES_VALUEBAR) && m_barRect.contains(pos)) {
    QPointer<CNumericEdit> self(this);
    // Comes before m_dragging is set, so the press itself reports its value at once and only the
    // moves after it are held back.
    SetValue(ValueAtBarX(pos.x() - m_barRect.left()), true);
    if (!self) return;
    m_barCapture = true;
    m_dragging = true;
    setFocus(Qt::MouseFocusReason);
  } else if (m_textRect.contains(pos)) {
    setFocus(Qt::MouseFocusReason);
  }
  event->accept();
}

void CNumericEdit::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (m_barCapture) {
    // No member is used after this call, so no QPointer check is needed.
    SetValue(ValueAtBarX(pos.x() - m_barRect.left()), true);
    return;
  }
  const bool overBar = (m_style & NES_VALUEBAR) && m_barRect.contains(pos);
  setCursor(overBar ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CNumericEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (m_barCapture && event->button() == Qt::LeftButton) {
    m_barCapture = false;
    m_dragging = false;
    // Sent directly, because SetValue ignores an unchanged value and would not report the last one
    // of the drag. It goes out even if the mouse never moved.
    NotifyChanged();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void CNumericEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_textRect.contains(event->position().toPoint())) {
    ShowEditBox(false);
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

// False at the bound lets the key travel on to the base class. A step across the bound is still
// tried: at 9 of 0 to 10 with step 3, Up offers 12 and SetValue prompts.
bool CNumericEdit::StepKey(int key) {
  if (key == Qt::Key_Up && m_value < m_max) {
    SetValue(m_value + m_step, true);
    return true;
  }
  if (key == Qt::Key_Down && m_value > m_min) {
    SetValue(m_value - m_step, true);
    return true;
  }
  return false;
}

void CNumericEdit::keyPressEvent(QKeyEvent* event) {
  // The keypad modifier is tolerated because some platforms set it on ordinary arrow keys; with
  // any other modifier the arrows do not step.
  if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !(event->modifiers() & ~Qt::KeypadModifier)) {
    if (StepKey(event->key())) {
      event->accept();
      return;
    }
    QWidget::keyPressEvent(event);
    return;
  }
  // A character typed on the control opens the edit box with its text
  // selected and goes on to it, so a digit replaces the value.
  const QString text = event->text();
  // Control characters and shortcuts are left out, so Enter, Tab, Escape and Ctrl combinations do
  // not open the box.
  if (!m_edit->isVisible() && text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    ShowEditBox(true);
    QKeyEvent forwarded(QEvent::KeyPress, event->key(), event->modifiers(), text, event->isAutoRepeat(),
                        static_cast<quint16>(event->count()));
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(m_edit, &forwarded);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CNumericEdit::focusInEvent(QFocusEvent* event) {
  m_hasFocus = true;
  update(m_textRect);
  QWidget::focusInEvent(event);
}

void CNumericEdit::focusOutEvent(QFocusEvent* event) {
  // The flag stands for the control itself, so the highlight also goes when focus moves to its own
  // edit box.
  m_hasFocus = false;
  update(m_textRect);
  QWidget::focusOutEvent(event);
}

void CNumericEdit::ShowEditBox(bool selectAll) {
  // A minus sign is of use only if the range goes below zero, and a decimal point only if the edit
  // format shows decimals.
  m_edit->SetAllowed(m_min < 0, m_decimals > 0);
  m_edit->setText(orv::FromAnsi(orv::FormatC(m_editFormat.c_str(), m_value)));
  m_edit->setGeometry(m_textRect);
  m_edit->show();
  m_edit->raise();
  m_edit->setFocus(Qt::OtherFocusReason);
  if (selectAll) {
    m_edit->selectAll();
  } else {
    m_edit->deselect();
    m_edit->end(false);
  }
}

// ---------------------------------------------------------------------------
// Popup slider

void CNumericEdit::NemShowPopup() {
  if (m_popup || !(m_style & NES_POPUPBUTTON)) return;
  // Finishes an open edit first, so that typed text can reach m_value before the slider is given
  // its starting position.
  if (m_edit->isVisible()) m_edit->Commit();
  m_button->setDown(true);
  auto* popup = new CMyTrackPopup(this);
  // Stored before the popup is shown, so a second request arriving meanwhile finds it and returns.
  m_popup = popup;
  const QPoint below = m_button->mapToGlobal(QPoint(0, m_button->height()));
  popup->ShowAt(QCursor::pos().x(), below.y() + 4, m_min, m_max, m_value);
}

// An open popup counts as a drag, so the changes it makes are held back like those of the bar.
// Closing ends that state first, then sends one nenChanged with the final value and takes the
// focus back if the control still exists.
void CNumericEdit::NemPopupStateChange(bool closed) {
  if (!closed) {
    m_dragging = true;
    return;
  }
  m_dragging = false;
  m_button->setDown(false);
  QPointer<CNumericEdit> self(this);
  NotifyChanged();
  if (self) setFocus(Qt::OtherFocusReason);
}
