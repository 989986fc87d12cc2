/*
 * Paints a check box and a family of push buttons, and turns their clicks into a command signal
 * carrying the control id. The push buttons share one paint routine: a subclass's GetLook supplies
 * colours, font size, alignment and markers, Label turns that into a placed and fitted text, and
 * paintEvent draws both. Configuration and navigation buttons ask a host which entry is current
 * each time they are painted, and store no copy of the answer. The texts reported by ShownTexts
 * use the same geometry as the painting, so the two must change together.
 */
#include "controls/widgets/gdip_buttons.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QHelpEvent>
#include <QToolTip>

#include "platform/qt/controlid.h"
#include "controls/widgets/gdip_buffer.h"
#include "platform/qt/qtcolors.h"

namespace {

constexpr orv::ARGB kGrey = 0xFF969696u;
constexpr orv::ARGB kRed = 0xFFFF0000u;

// The search starts at the parent, so a widget does not find itself. The dynamic_cast lets T be a
// plain interface that some ancestor also implements. A null widget or no match gives nullptr.
template <class T>
T* FindAncestor(const QWidget* w) {
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (T* t = dynamic_cast<T*>(p)) return t;
  return nullptr;
}

// Splits at the first line break: the first line and the rest.
std::pair<QString, QString> SplitLines(const QString& text, qsizetype nl) {
  // The caller passes the index of an existing line feed. "A\r\nB" gives "A" and "B", and further
  // breaks stay in the second part.
  QString first = text.left(nl);
  if (first.endsWith(QLatin1Char('\r'))) first.chop(1);
  return {first, text.mid(nl + 1)};
}

}  // namespace

// Tries sizes down by half points while they are above 6: from 8 it measures 8, 7.5, 7 and 6.5. If
// none fits, the text is elided at 6. A text that does fit at 6 comes back from elidedText
// unchanged, which Label relies on to tell whether it was cut.
FittedText FitOneLine(const QString& text, double points, double width) {
  FittedText fitted{text, points};
  for (; fitted.points > 6; fitted.points -= 0.5)
    if (QFontMetricsF(orv::ArialBlackFont(fitted.points, false)).horizontalAdvance(text) <= width) return fitted;
  // A size asked for below 6 is kept, not raised to 6.
  fitted.points = std::min(points, 6.0);
  fitted.text = QFontMetricsF(orv::ArialBlackFont(fitted.points, false)).elidedText(text, Qt::ElideRight, width);
  return fitted;
}

// ---------------------------------------------------------------------------
// CGDIPCheckbox

CGDIPCheckbox::CGDIPCheckbox(QWidget* parent, const QString& text) : QAbstractButton(parent) {
  setText(text);
  // Without tracking, moves would arrive only while a button is held, and HoverAt could not follow
  // a free pointer.
  setMouseTracking(true);
  // This tells Qt not to clear the background first, so paintEvent has to cover the whole
  // rectangle itself, which its black fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(this, &QAbstractButton::clicked, this, &CGDIPCheckbox::OnClicked);
}

CGDIPCheckbox::~CGDIPCheckbox() { m_theme.Close(); }

// Setting the mark from code repaints but emits no command; only a click does that.
void CGDIPCheckbox::SetCheck(bool check) {
  m_nCheck = check ? 1 : 0;
  update();
}

void CGDIPCheckbox::SetButtonStyle(int style) {
  m_nStyle = style;
  update();
}

int CGDIPCheckbox::ControlId() const { return orv::ControlId(this); }
void CGDIPCheckbox::SetControlId(int id) { orv::SetControlId(this, id); }

// Leaves 16 pixels for the glyph column and 4 to spare. With a line break the height is the second
// line's offset of 12 plus a line height, so a font 15 high gives 27 + 2 = 29. A single line is at
// least as high as the 13 pixel glyph.
QSize CGDIPCheckbox::sizeHint() const {
  const QFontMetrics fm(orv::ArialBlackFont(8, false));
  int w = 0;
  const auto lines = text().split(QLatin1Char('\n'));
  for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
  const int h = lines.size() > 1 ? 12 + fm.height() : std::max(fm.height(), 13);
  return QSize(w + 16 + 4, h + 2);
}

void CGDIPCheckbox::OnClicked() {
  // The mark flips before the signal goes out, so a receiver reading it sees the new state.
  m_nCheck = m_nCheck ? 0 : 1;
  update();
  emit command(ControlId());
}

void CGDIPCheckbox::EndHover() {
  m_bHovered = 0;
  update();
}

void CGDIPCheckbox::HoverAt(const QPoint& pos, bool leftHeld) {
  // With the left button held, hover can end but not begin: after dragging out, coming back does
  // not light the box until the button is released.
  if (leftHeld && !m_bHovered) return;
  if (!rect().contains(pos)) {
    EndHover();
  } else if (!m_bHovered) {
    m_bHovered = 1;
    update();
  }
}

void CGDIPCheckbox::enterEvent(QEnterEvent* event) {
  HoverAt(event->position().toPoint(), (QApplication::mouseButtons() & Qt::LeftButton) != 0);
  QAbstractButton::enterEvent(event);
}

void CGDIPCheckbox::mouseMoveEvent(QMouseEvent* event) {
  const bool leftHeld = (event->buttons() & Qt::LeftButton) != 0;
  if (leftHeld && !m_bHovered) return;  // a drag that began elsewhere
  HoverAt(event->position().toPoint(), leftHeld);
  QAbstractButton::mouseMoveEvent(event);
}

void CGDIPCheckbox::leaveEvent(QEvent* event) {
  EndHover();
  QAbstractButton::leaveEvent(event);
}

// Splits and places the caption as paintEvent does. At width 100 the text takes x 16 to 100, or 0
// to 84 with BS_LEFTTEXT. In a two-line caption the first line moves 2 pixels left and the second
// 12 down.
std::vector<orv::ShownText> CGDIPCheckbox::ShownTexts() const {
  const int w = width(), h = height();
  const bool leftText = (m_nStyle & orv::BS_LEFTTEXT) != 0;
  const QRectF textRect = leftText ? QRectF(0, 0, w - 16, h) : QRectF(16, 0, w - 16, h);
  // BS_CENTER serves as mask and value: in the Windows styles it is the left and right bits
  // together. The right bit alone means right, and anything else falls back to left.
  const int hbits = m_nStyle & orv::BS_CENTER;
  const Qt::Alignment halign =
      hbits == orv::BS_CENTER ? Qt::AlignHCenter : (hbits == orv::BS_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
  const int flags = static_cast<int>(halign | Qt::AlignTop) | Qt::TextWordWrap;
  const QFont font = orv::ArialBlackFont(8, false);
  const QString caption = text();
  const qsizetype nl = caption.indexOf(QLatin1Char('\n'));
  if (nl < 0) return {{caption, textRect, font, flags, "text", {}}};
  const auto [first, rest] = SplitLines(caption, nl);
  return {{first, textRect.translated(-2, 0), font, flags, "first line", {}},
          {rest, textRect.translated(0, 12), font, flags, "second line", {}}};
}

void CGDIPCheckbox::paintEvent(QPaintEvent*) {
  const int w = width(), h = height();
  if (w < 1 || h < 1) return;
  const bool leftText = (m_nStyle & orv::BS_LEFTTEXT) != 0;
  const QRect box = leftText ? QRect(w - 13, 0, 13, h) : QRect(0, 0, 13, h);
  const QRect textRect = leftText ? QRect(0, 0, w - 16, h) : QRect(16, 0, w - 16, h);

  QPainter g(this);
  g.fillRect(rect(), Qt::black);
  g.setRenderHint(QPainter::Antialiasing);
  g.setRenderHint(QPainter::TextAntialiasing);
  g.setRenderHint(QPainter::SmoothPixmapTransform);

  const int hbits = m_nStyle & orv::BS_CENTER;
  const Qt::Alignment halign =
      hbits == orv::BS_CENTER ? Qt::AlignHCenter : (hbits == orv::BS_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
  const Qt::Alignment align = halign | Qt::AlignTop;
  const int flags = static_cast<int>(align) | Qt::TextWordWrap;
  const QFont font = orv::ArialBlackFont(8, false);
  g.setFont(font);
  const bool enabled = isEnabled();
  // A disabled box can still be marked as hovered, but its text gets no glow.
  const bool glow = m_bHovered && enabled;
  const QColor color = orv::FromArgb(enabled ? 0xFFFFFFFFu : kGrey);
  const QString caption = text();
  const QRectF client(0, 0, w, h);

  const qsizetype nl = caption.indexOf(QLatin1Char('\n'));
  if (nl < 0) {
    // The glow goes on before the caption so that the letters stay sharp on top. Its image has the
    // client size and is drawn at (0, 0), so the text rectangle applies unshifted.
    if (glow) DrawGlowText(client, g, caption, -1, font, textRect, align, kRed, 2, 2);
    g.setPen(color);
    g.drawText(textRect, flags, caption);
  } else {
    const auto [first, rest] = SplitLines(caption, nl);
    const QRectF r1 = QRectF(textRect).translated(-2, 0);
    const QRectF r2 = QRectF(textRect).translated(0, 12);
    if (glow) DrawGlowText(client, g, first, -1, font, r1, align, kRed, 2, 2);
    g.setPen(color);
    g.drawText(r1, flags, first);
    if (glow) DrawGlowText(client, g, rest, -1, font, r2, align, kRed, 2, 2);
    g.setPen(color);
    g.drawText(r2, flags, rest);
  }

  // The check mark: the themed glyph, else the classic flat frame control.
  const bool pressed = isDown();
  // The 13 pixel glyph is centred vertically: a height of 21 puts it 4 pixels down.
  const QRect glyph(box.x(), box.y() + (box.height() - 13) / 2, 13, 13);
  // The theme is opened at the first paint that finds theming on and is then kept. Theming is
  // asked about again before drawing, so turning it off later leads to the classic control.
  if (m_theme.IsEmpty() && QueryAppThemed()) m_theme.Open(this, QStringLiteral("BUTTON"));
  bool drawn = false;
  if (!m_theme.IsEmpty() && QueryAppThemed()) {
    // Pressed wins over disabled, and disabled over hovered. A set mark adds 4, so pressed is 3
    // unmarked and 7 marked.
    int state = pressed ? 3 : !enabled ? 4 : m_bHovered ? 2 : 1;
    if (m_nCheck) state += 4;
    drawn = m_theme.DrawBackground(g, 3, state, glyph);
  }
  // Also reached when the theme is open but could not draw the glyph.
  if (!drawn) orv::DrawClassicCheckBox(g, glyph, m_nCheck != 0, pressed, !enabled, m_bHovered != 0);

  if (hasFocus()) {
    // Antialiasing would smear the one-pixel dots. The rectangle is one smaller each way because
    // drawRect's outline otherwise extends a pixel past the right and bottom.
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(Qt::white, 1, Qt::DotLine));
    g.setBrush(Qt::NoBrush);
    g.drawRect(textRect.adjusted(0, 0, -1, -1));
  }
}

// ---------------------------------------------------------------------------
// Push buttons

CGDIPButtonBase::CGDIPButtonBase(QWidget* parent, const QString& text) : QAbstractButton(parent) {
  setText(text);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_Hover);
  // The id is read at the click, so it may be set or changed after construction.
  connect(this, &QAbstractButton::clicked, this, [this] { emit command(ControlId()); });
}

int CGDIPButtonBase::ControlId() const { return orv::ControlId(this); }
void CGDIPButtonBase::SetControlId(int id) { orv::SetControlId(this, id); }

// Adds 20 pixels around the caption and 14 more for the "+": a caption 60 wide asks for 94 with
// the mark. The height does not go below 23.
QSize CGDIPButtonBase::sizeHint() const {
  const QFontMetrics fm(orv::ArialBlackFont(GetLook().fontPoints, false));
  return QSize(fm.horizontalAdvance(text()) + 20 + (GetLook().plusMarker ? 14 : 0), std::max(23, fm.height() + 10));
}

// Places the caption one pixel further right and down while pressed, which gives the sunken look.
// Painting, the reported texts and the tip all come through here, so they agree on size and
// shortening.
orv::ShownText CGDIPButtonBase::Label(const Look& look, bool pressed) const {
  const int W = width(), H = height();
  QRectF textRect = pressed ? QRectF(9, 5, W - 9, H - 5) : QRectF(8, 4, W - 9, H - 5);
  // A centred label is centred on the body, whose edges are 4 pixels in.
  if (look.align & Qt::AlignHCenter) textRect = QRectF(pressed ? 5 : 4, pressed ? 5 : 4, W - 8, H - 5);
  if (!look.plusMarker) {
    // A label too wide for the button is drawn smaller until it fits.
    const int flags = static_cast<int>(look.align) | Qt::TextWordWrap;
    const double points = orv::FitPoints(text(), look.fontPoints, false, textRect, flags);
    return {text(), textRect, orv::ArialBlackFont(points, false), flags, "label", {}};
  }
  // The label keeps clear of the "+": it ends before the mark, in a
  // smaller font when it would not fit, and cut short as a last resort.
  textRect.setRight(W - kPlusMarkWidth);
  const FittedText fitted = FitOneLine(text(), look.fontPoints, textRect.width());
  // The whole caption is passed along only when the drawn one was cut; an empty value tells
  // event() that no tip is needed.
  return {fitted.text, textRect, orv::ArialBlackFont(fitted.points, false), static_cast<int>(look.align), "label",
          fitted.text == text() ? QString() : text()};
}

std::vector<orv::ShownText> CGDIPButtonBase::ShownTexts() const { return {Label(GetLook(), false)}; }

bool CGDIPButtonBase::event(QEvent* event) {
  // A label cut short shows whole in a tip (unless the button has a tip of its own).
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    // The fit is worked out again at the moment of the tip, so it follows the current size and
    // caption. A label that was not cut goes on to the base class.
    const orv::ShownText label = Label(GetLook(), false);
    if (!label.full.isEmpty()) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), label.full, this);
      return true;
    }
  }
  return QAbstractButton::event(event);
}

void CGDIPButtonBase::enterEvent(QEnterEvent* event) {
  orv::OnThemedButtonMouseMove(this, m_bHovered);
  QAbstractButton::enterEvent(event);
}

void CGDIPButtonBase::leaveEvent(QEvent* event) {
  orv::OnThemedButtonMouseLeave(this, m_bHovered);
  QAbstractButton::leaveEvent(event);
}

void CGDIPButtonBase::paintEvent(QPaintEvent*) {
  const int W = width(), H = height();
  if (W < 1 || H < 1) return;
  const Look look = GetLook();
  const bool pressed = isDown();
  const bool enabled = isEnabled();

  QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
  // Black stays visible in the corners outside the rounded outline and under the translucent body.
  img.fill(Qt::black);
  {
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    // Shapes are placed on pixel centres.
    g.translate(0.5, 0.5);
    const QRectF inner(1, 1, W - 3, H - 3);

    QPainterPath outline;
    AddRoundedRect(outline, QRectF(0, 0, W - 1, H - 1), 4);
    g.setBrush(Qt::NoBrush);
    g.setPen(hasFocus() ? QPen(Qt::white, 2) : QPen(orv::FromArgb(0xFF808080u), 1));
    g.drawPath(outline);

    QPainterPath body;
    AddRoundedRect(body, inner, 2);
    QColor bodyColor = look.body;
    // At rest the body lets some black through, so a white face comes out as grey 221; pressed or
    // active, it is drawn at full strength.
    bodyColor.setAlpha(pressed || look.active ? 255 : 221);
    g.fillPath(body, bodyColor);

    if (m_bHovered) {
      g.save();
      // The hover ellipse is larger than the body and would otherwise spill over the frame.
      g.setClipPath(body);
      // The ellipse is 1.7 body widths wide and starts 0.35 to the left, so it is centred across.
      // At 2.3 heights from 0.15 above, its centre falls on the bottom edge, and the light seems
      // to rise from there.
      const QRectF e(1 - 0.35 * (W - 3), 1 - 0.15 * (H - 3), 1.7 * (W - 3), 2.3 * (H - 3));
      // The gradient is a unit circle that the brush transform stretches to the ellipse. Both
      // stops share one colour and differ only in alpha, so the edge fades without a change of
      // tint.
      QRadialGradient grad(QPointF(0, 0), 1.0);
      grad.setColorAt(0, orv::FromArgb(0x4E6464AFu));
      grad.setColorAt(1, orv::FromArgb(0x006464AFu));
      QBrush brush(grad);
      QTransform t;
      t.translate(e.center().x(), e.center().y());
      // The lower bound keeps the transform invertible when the body has no width or height, as at
      // W = 3.
      t.scale(std::max(e.width() / 2, 0.01), std::max(e.height() / 2, 0.01));
      brush.setTransform(t);
      g.setPen(Qt::NoPen);
      g.setBrush(brush);
      g.drawEllipse(e);
      g.restore();
    }

    // The gloss covers the upper half: at H = 23, half is 10 and the gloss is 11 high. Its alpha
    // falls to a third downwards, from 153 to 51, or from 61 to 20 when pressed or disabled.
    const int half = (H - 3) / 2;
    if (W - 3 > 0 && half > 0) {
      const int b = (!enabled || pressed) ? 61 : 153;
      const QRectF glossRect(1, 1, W - 3, half + 1);
      QLinearGradient grad(glossRect.topLeft(), glossRect.bottomLeft());
      grad.setColorAt(0, QColor(255, 255, 255, b));
      grad.setColorAt(1, QColor(255, 255, 255, b / 3));
      QPainterPath gloss;
      AddTopRoundedRect(gloss, glossRect, 2);
      g.fillPath(gloss, grad);
    }

    QPainterPath innerOutline;
    AddRoundedRect(innerOutline, inner, 3);
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(Qt::black, 1));
    g.drawPath(innerOutline);

    // The half-pixel shift was for the shapes; the text boxes are given in whole widget pixels.
    g.resetTransform();
    g.setRenderHint(QPainter::TextAntialiasing);
    const orv::ShownText label = Label(look, pressed);
    g.setPen(look.text);
    g.setFont(label.font);
    g.drawText(label.box, label.flags, label.text);
    if (look.plusMarker) {
      g.setFont(orv::ArialBlackFont(10, true));
      // The mark takes its top from the label's box, so it moves down with the caption on a press
      // but keeps its column.
      g.drawText(QRectF(W - 15, label.box.top() - 2, 15, H), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("+"));
    }
  }
  QPainter p(this);
  p.drawImage(0, 0, img);
}

CGDIPButton::CGDIPButton(QWidget* parent, const QString& text) : CGDIPButtonBase(parent, text) {}

CGDIPButton::Look CGDIPButton::GetLook() const {
  Look look;
  look.text = orv::FromArgb(isEnabled() ? 0xFF000000u : kGrey);
  look.fontPoints = m_nFontSize;
  // One setting drives both directions: the centre value centres the caption across and down.
  look.align = orv::HorizontalAlignment(m_nAlign) | orv::VerticalAlignment(m_nAlign);
  return look;
}

CGDIPCfgButton::CGDIPCfgButton(QWidget* parent, const QString& text) : CGDIPButtonBase(parent, text) {}

// Id 0 means no id, so a button without one is not taken for the selection of a host that reports
// 0. Nothing is cached, so a new selection shows at the next repaint.
bool CGDIPCfgButton::IsActive() const {
  const CCfgViewButtonHost* host = FindAncestor<CCfgViewButtonHost>(this);
  return host && ControlId() != 0 && host->GetSelectedViewButtonId() == ControlId();
}

CGDIPCfgButton::Look CGDIPCfgButton::GetLook() const {
  Look look;
  look.active = IsActive();
  // Disabled grey takes precedence over the red of the active button.
  look.text = orv::FromArgb(!isEnabled() ? kGrey : look.active ? kRed : 0xFF000000u);
  look.align = Qt::AlignLeft | Qt::AlignTop;
  return look;
}

CGDIPNavButton::CGDIPNavButton(QWidget* parent, const QString& text) : CGDIPButtonBase(parent, text) {}

// The parent link is still in place in this destructor body, so an ancestor host can be found. A
// host set explicitly must still be alive here. Another button's page stays open, because the ids
// have to match.
CGDIPNavButton::~CGDIPNavButton() {
  // The open page belongs to this button: close it with the button.
  if (CNavPageHost* host = Host(); host && ControlId() != 0 && host->GetShownPageId() == ControlId())
    host->ShowPage(-1, 0);
}

// A host set explicitly wins over one found among the ancestors; with neither, the result is null
// and callers must check.
CNavPageHost* CGDIPNavButton::Host() const { return m_pHost ? m_pHost : FindAncestor<CNavPageHost>(this); }

bool CGDIPNavButton::IsActive() const {
  const CNavPageHost* host = Host();
  return host && ControlId() != 0 && host->GetShownPageId() == ControlId();
}

CGDIPNavButton::Look CGDIPNavButton::GetLook() const {
  Look look;
  look.active = IsActive();
  // A feature that is off shows a grey caption on the usual white face: a
  // grey face reads as a button held down.
  look.body = QColor(Qt::white);
  // The first match decides: disabled, then active, then greyed. A greyed button whose page is
  // open is therefore red, and greying by itself does not disable the click.
  look.text = orv::FromArgb(!isEnabled() ? kGrey : look.active ? kRed : m_bGreyed ? 0xFF808080u : 0xFF000000u);
  look.align = Qt::AlignLeft | Qt::AlignTop;
  look.plusMarker = m_bPlusMarker;
  return look;
}
