/*
 * Draws, measures and edits single grid cells, with settings a cell leaves unset taken from a
 * default cell of its grid. Draw paints the background, frame or edges first, then the text,
 * shrunk by FittedCellFont or cut with an ellipsis to suit the box, and keeps the result in
 * DrawnText for the next paint. TextShown repeats the geometry of Draw without painting, so the
 * two must change together. CGridCell stores its own values with sentinels for unset ones, and
 * CGridDefaultCell supplies the fallbacks, including sizes derived from its font. A cell needs its
 * grid pointer before it can draw or start an edit.
 */
#include "controls/grid/gridcell.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QStringList>
#include <algorithm>

#include "controls/grid/gridcelltext.h"
#include "controls/grid/gridctrl.h"
#include "platform/core/text.h"
#include "platform/qt/qtcolors.h"

namespace {

// Lets a class record create a cell through a plain function pointer. The cell comes from new, so
// the caller has to take ownership.
template <class T>
CGridCellBase* Make() {
  return new T;
}

// Cell rectangles are handled as edges: right and bottom are one past the
// area a fill covers, so a rectangle whose right is the cell's last pixel
// column fills everything but that column, and growing it by one covers it.
struct Edges {
  int left, top, right, bottom;
  void Grow() { ++right, ++bottom; }
  void Shrink() { --right, --bottom; }
  void Inset(int n) { left += n, top += n, right -= n, bottom -= n; }
  // Sizes are clamped at 0, so insetting a tiny cell past its middle gives an empty area and not a
  // negative one.
  QRect Area() const { return QRect(left, top, std::max(right - left, 0), std::max(bottom - top, 0)); }
};

void Fill(QPainter* painter, const Edges& e, const QColor& color) {
  const QRect area = e.Area();
  if (!area.isEmpty()) painter->fillRect(area, color);
}

// Fills four one-pixel strips that lie inside the area Fill would cover, since the right() and
// bottom() of a QRect are its last pixels.
void Frame(QPainter* painter, const Edges& e, const QColor& color) {
  const QRect a = e.Area();
  if (a.isEmpty()) return;
  painter->fillRect(QRect(a.left(), a.top(), a.width(), 1), color);
  painter->fillRect(QRect(a.left(), a.bottom(), a.width(), 1), color);
  painter->fillRect(QRect(a.left(), a.top(), 1, a.height()), color);
  painter->fillRect(QRect(a.right(), a.top(), 1, a.height()), color);
}

// Right alignment wins over centre when both bits are set. Vertical placement counts only for
// single-line text and word wrap only for the rest; multi-line text starts at the top.
int TextFlags(std::uint32_t format) {
  int flags = 0;
  if (format & DT_RIGHT)
    flags |= Qt::AlignRight;
  else if (format & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else
    flags |= Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    flags |= Qt::TextSingleLine;
    if (format & DT_VCENTER)
      flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
      flags |= Qt::AlignBottom;
    else
      flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  }
  return flags;
}

// A text in a font, as the key of the kept text widths.
struct FontText {
  QFont font;
  QString text;
  bool operator==(const FontText& other) const { return font == other.font && text == other.text; }
};

// Must hash no more than operator== compares, or equal keys could land in different buckets.
size_t qHash(const FontText& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.text); }

QFont CellFont(const CGridCellBase& cell) {
  if (const QFont* font = cell.GetFont()) return *font;
  if (CGridCtrl* grid = cell.GetGrid()) return grid->font();
  return QGuiApplication::font();
}

// The font a cell draws `text` in within `area`: its own, or where the text
// is wider than the cell, the largest smaller size that fits (by half points
// down to 6, or by pixels down to 8), so that a number is never cut.
// `fits` says whether the text fits whole in the font returned.
QFont FittedCellFont(const CGridCellBase& cell, const QString& text, const QRect& area, std::uint32_t format,
                     bool& fits) {
  QFont font = CellFont(cell);
  // Empty text fits even a box without width; other text in such a box is reported as not fitting.
  fits = text.isEmpty();
  if (text.isEmpty() || area.width() <= 0) return font;
  const int flags = TextFlags(format);
  // Exact widths, as the ellipsis is decided: no fraction of a pixel over.
  // A table shows the same few texts in the same font at every paint, so
  // the single-line widths are kept (cells are painted on the GUI thread).
  static QHash<FontText, double> singleLineWidths;
  auto widthAt = [&](const QFont& f) {
    // The width after wrapping depends on the box, so it is measured anew and not kept. The huge
    // height leaves only the width as a limit; a word too long to break still comes out wider than
    // the box.
    if (flags & Qt::TextWordWrap)
      return QFontMetricsF(f).boundingRect(QRectF(0, 0, area.width(), 1e6), flags, text).width();
    FontText key{f, text};
    if (auto it = singleLineWidths.constFind(key); it != singleLineWidths.cend()) return *it;
    const QFontMetricsF fm(f);
    double wide = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) wide = std::max(wide, fm.horizontalAdvance(line));
    // Emptying the whole table at 8192 entries bounds its memory; the widths are simply measured
    // again.
    if (singleLineWidths.size() >= 8192) singleLineWidths.clear();
    singleLineWidths.insert(std::move(key), wide);
    return wide;
  };
  const double room = area.width();
  fits = true;
  if (widthAt(font) <= room) return font;
  QFont smaller = font;
  // A QFont sized in pixels reports a point size of -1, hence the two loops. A 9 point font tries
  // 8.5, 8 and so on to 6; one already at 6 or below is not reduced.
  if (font.pointSizeF() > 0) {
    for (double p = font.pointSizeF() - 0.5; p >= 6; p -= 0.5) {
      smaller.setPointSizeF(p);
      if (widthAt(smaller) <= room) return smaller;
    }
  } else if (font.pixelSize() > 0) {
    for (int px = font.pixelSize() - 1; px >= 8; --px) {
      smaller.setPixelSize(px);
      if (widthAt(smaller) <= room) return smaller;
    }
  }
  // Nothing fitted: the smallest size tried is returned, and the caller decides whether to cut the
  // text.
  fits = false;
  return smaller;
}

}  // namespace

// ---- CGridCellBase

struct CGridCellBase::DrawnText {
  // False until the first paint has filled the fields below, so their initial values are never
  // taken for a match.
  bool fitted = false;
  std::string text;  // as the cell gave it
  std::uint32_t format = 0;
  int width = 0;  // of the text box
  QFont cellFont;
  QFont font;     // the cell's font, made smaller where the text is too wide
  QString shown;  // the text, cut with an ellipsis where it does not fit
  GridCellText layout;
};

CGridCellBase::CGridCellBase() = default;

// Defined here because destroying m_drawn needs the complete DrawnText, which only this file has.
CGridCellBase::~CGridCellBase() = default;

const GridCellClass& CGridCellBase::Class() {
  static const GridCellClass c{"CGridCellBase", nullptr};
  return c;
}

// The fixed-row and fixed-column bits of the cell's state select which of the grid's default cells
// applies. Without a grid the result is nullptr, which callers must handle.
CGridDefaultCell* CGridCellBase::GetDefaultCell() const {
  CGridCtrl* grid = GetGrid();
  if (!grid) return nullptr;
  return grid->GetDefaultCell(m_state & kCellFixedRow, m_state & kCellFixedColumn);
}

// Copies through the virtual-style accessors, grid pointer included. For a CGridCell source,
// format and margin arrive already resolved against its defaults, so the copy holds them as its
// own values.
void CGridCellBase::CopyFrom(const CGridCellBase& other) {
  if (&other == this) return;
  SetGrid(other.GetGrid());
  SetText(other.GetText());
  SetImage(other.GetImage());
  SetData(other.GetData());
  SetState(other.GetState());
  SetFormat(other.GetFormat());
  SetTextColor(other.GetTextColor());
  SetBackColor(other.GetBackColor());
  // A null font keeps the copy following the default font; passing the resolved font would pin it
  // to today's default.
  SetFont(other.UsesDefaultFont() ? nullptr : other.GetFont());
  SetMargin(other.GetMargin());
}

bool CGridCellBase::Draw(QPainter* painter, int row, int col, QRect rect, bool erase) {
  CGridCtrl* grid = GetGrid();
  Edges e{rect.left(), rect.top(), rect.right(), rect.bottom()};
  // QRect::right() is left + width - 1, so a rectangle one pixel wide or high also counts as empty
  // here.
  if (!grid || !painter || e.right - e.left <= 0 || e.bottom - e.top <= 0) return false;

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  const QPalette& palette = grid->palette();
  CGridDefaultCell* def = GetDefaultCell();

  orv::COLORREF text = GetTextColor();
  if (text == kGridDefaultColor) text = def ? def->GetTextColor() : 0;
  QColor textColor = grid->isEnabled() ? orv::FromColorRef(text) : orv::FromColorRef(orv::RGB(150, 150, 150));
  orv::COLORREF back = GetBackColor();
  bool paint = true;
  // A cell without its own colour is filled only when the caller asks for erasing; a cell with its
  // own colour is filled regardless.
  if (back == kGridDefaultColor) {
    back = def ? def->GetBackColor() : orv::RGB(255, 255, 255);
    paint = erase;
  }
  QColor backColor = orv::FromColorRef(back);
  const bool lines = grid->GetGridLines() != GVL_NONE;
  const std::uint32_t state = GetState();

  // Focus and drop target come before plain selection, because a focused cell may be selected too
  // and then needs both the highlight and the frame.
  if (state & (kCellFocused | kCellDropTarget)) {
    if (state & kCellSelected) {
      backColor = palette.color(QPalette::Highlight);
      textColor = palette.color(QPalette::HighlightedText);
      paint = true;
    }
    e.Grow();
    if (paint) Fill(painter, e, backColor);
    // With grid lines the frame is drawn after shrinking, leaving the last pixel column and row
    // for the line; without them it takes the full cell. Both paths leave e at its original size.
    if (lines) e.Shrink();
    if (grid->GetFrameFocusCell() && grid->hasFocus()) Frame(painter, e, textColor);
    if (!lines) e.Shrink();
  } else if (state & kCellSelected) {
    e.Grow();
    Fill(painter, e, palette.color(QPalette::Highlight));
    e.Shrink();
    textColor = palette.color(QPalette::HighlightedText);
  } else if (paint) {
    e.Grow();
    QImage* background = grid->GetCopyBackground() ? grid->GetBackgroundDC() : nullptr;
    if (background && !background->isNull())
      painter->drawImage(e.Area(), *background, e.Area());
    else
      Fill(painter, e, backColor);
    e.Shrink();
  }

  if ((state & kCellFixed) && lines) {
    const CCellID focus = grid->GetFocusCell();
    // Headings in the focus cell's row or column look sunken, dark at top and left; the others
    // look raised. Both branches inset by one pixel, so the text does not move when the focus
    // does.
    if (grid->GetTrackFocusCell() && grid->IsValidCell(focus) && (focus.row == row || focus.col == col)) {
      e.Grow();
      const QRect a = e.Area();
      const QColor dark = palette.color(QPalette::Shadow);
      const QColor light = palette.color(QPalette::Midlight);
      painter->fillRect(QRect(a.left(), a.top(), a.width(), 1), dark);
      painter->fillRect(QRect(a.left(), a.top(), 1, a.height()), dark);
      painter->fillRect(QRect(a.left(), a.bottom(), a.width(), 1), light);
      painter->fillRect(QRect(a.right(), a.top(), 1, a.height()), light);
      e.Inset(1);
    } else {
      painter->setPen(QPen(palette.color(QPalette::Light), 1));
      painter->drawLine(e.right, e.top, e.left, e.top);
      painter->drawLine(e.left, e.top, e.left, e.bottom);
      painter->setPen(QPen(palette.color(QPalette::Shadow), 1));
      painter->drawLine(e.right, e.top, e.right, e.bottom);
      painter->drawLine(e.right, e.bottom, e.left, e.bottom);
      e.Inset(1);
    }
  }

  e.Inset(static_cast<int>(GetMargin()));
  e.Grow();
  QRect textRect(QPoint(e.left, e.top), QPoint(e.right, e.bottom));
  // GetTextRect may adjust the rectangle in place, so the edges are read back from it.
  GetTextRect(textRect);
  e = Edges{textRect.left(), textRect.top(), textRect.right(), textRect.bottom()};
  e.Grow();

  // The text is fitted, cut with an ellipsis and laid out again only when
  // it, its format, its font or its box changed since the last paint.
  const std::uint32_t format = GetFormat() | DT_NOPREFIX;
  const QRect area = e.Area();
  std::string displayed = GetDisplayText();
  const QFont* own = GetFont();
  const QFont& cellFont = own ? *own : grid->font();
  if (!m_drawn) m_drawn = std::make_unique<DrawnText>();
  DrawnText& drawn = *m_drawn;
  // Only the width matters for fitting; the height is left to the layout check below. QFont's
  // comparison ignores which attributes were set explicitly, so resolveMask is compared as well.
  if (!drawn.fitted || drawn.text != displayed || drawn.format != format || drawn.width != area.width() ||
      !(drawn.cellFont == cellFont) || drawn.cellFont.resolveMask() != cellFont.resolveMask()) {
    drawn.shown = orv::FromAnsi(displayed);
    bool fits = false;
    drawn.font = FittedCellFont(*this, drawn.shown, area, format, fits);
    // Only a text that does not fit whole needs its ellipsis worked out.
    if (!fits && (format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE))
      drawn.shown = QFontMetrics(drawn.font).elidedText(drawn.shown, Qt::ElideRight, area.width());
    drawn.text = std::move(displayed);
    drawn.format = format;
    drawn.width = area.width();
    drawn.cellFont = cellFont;
    drawn.fitted = true;
  }
  painter->setFont(drawn.font);
  painter->setPen(textColor);
  const int flags = TextFlags(format);
  // Checked apart from the fit, because the layout also depends on the painter and the height of
  // the box.
  if (!drawn.layout.IsFor(*painter, drawn.shown, area.size(), flags))
    drawn.layout.LayOut(*painter, drawn.shown, area.size(), flags);
  drawn.layout.Draw(painter, area);

  DrawDecoration(painter, QPoint(e.left, e.top));

  QImage* overlay = grid->GetOverlayDC();
  auto* source = dynamic_cast<QImage*>(painter->device());
  // Copying back works only when the painter draws into a QImage, and the overlay must not be
  // copied onto itself.
  if (overlay && !overlay->isNull() && source && source != overlay) {
    const QRect passed(rect.left(), rect.top(), rect.right() - rect.left(), rect.bottom() - rect.top());
    // The cell's place in the device's own pixels, which differs from rect when the painter is
    // translated or scaled. Source mode then replaces the overlay's pixels instead of blending
    // with them.
    const QRect fromDevice = painter->deviceTransform().mapRect(passed);
    QPainter copy(overlay);
    copy.setCompositionMode(QPainter::CompositionMode_Source);
    copy.drawImage(passed, *source, fromDevice);
  }

  painter->restore();
  return true;
}

// Follows the insets of Draw step by step, so that the reported box and font match what is
// painted. The text is returned uncut, even where Draw would show an ellipsis.
orv::ShownText CGridCellBase::TextShown(const QRect& rect) const {
  CGridCtrl* grid = GetGrid();
  Edges e{rect.left(), rect.top(), rect.right(), rect.bottom()};
  if (IsFixed() && grid && grid->GetGridLines() != GVL_NONE) e.Inset(1);
  e.Inset(static_cast<int>(GetMargin()));
  e.Grow();
  QRect textRect(QPoint(e.left, e.top), QPoint(e.right, e.bottom));
  GetTextRect(textRect);
  e = Edges{textRect.left(), textRect.top(), textRect.right(), textRect.bottom()};
  e.Grow();
  // The whole text: a value cut short with an ellipsis is no value, so a
  // cell's text counts as shown only when it fits whole.
  const std::uint32_t format = GetFormat() | DT_NOPREFIX;
  const QString text = orv::FromAnsi(GetDisplayText());
  bool fits = false;
  const QFont font = FittedCellFont(*this, text, e.Area(), format, fits);
  return {text, QRectF(e.Area()), font, TextFlags(format), {}, {}};
}

// Measures at the full font size, without the shrinking done when drawing. Empty text, or a cell
// without a grid, gets the default cell's size, or 0 by 0 if there is none.
QSize CGridCellBase::MeasureText(const std::string& text) const {
  CGridDefaultCell* def = GetDefaultCell();
  if (!GetGrid() || text.empty()) return def ? QSize(def->GetWidth(), def->GetHeight()) : QSize(0, 0);
  const QFontMetrics metrics(CellFont(*this));
  const QString s = orv::FromAnsi(text);
  const std::uint32_t format = GetFormat();
  QSize size;
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
    int widest = 0;
    for (const QString& line : s.split(QChar('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    // One pixel more than the widest line, so that only the text's own line breaks add height.
    size = metrics.boundingRect(QRect(0, 0, widest + 1, 0), TextFlags(format), s).size();
  } else {
    size = QSize(metrics.horizontalAdvance(s), metrics.height());
  }
  const int margin = static_cast<int>(GetMargin());
  return size + QSize(2 * margin, 2 * margin);
}

// A text of 50 by 16 with margin 4 measures 58 by 24; the cell then takes 59 by 25, or 60 by 26
// when fixed.
QSize CGridCellBase::MeasureCell() const {
  QSize size = MeasureText(GetText()) + QSize(1, 1);
  if (IsFixed()) size += QSize(1, 1);
  return size;
}

bool CGridCellBase::OnSetCursor() {
  if (CGridCtrl* grid = GetGrid()) grid->viewport()->setCursor(Qt::ArrowCursor);
  return true;
}

// ---- CGridCell

const GridCellClass& CGridCell::Class() {
  static const GridCellClass c{"CGridCell", &Make<CGridCell>};
  return c;
}

// Null drops the cell's own font, after which GetFont answers the default cell's.
void CGridCell::SetFont(const QFont* font) {
  if (font)
    m_font = *font;
  else
    m_font.reset();
}

std::uint32_t CGridCell::GetFormat() const {
  if (m_format != kGridDefaultValue) return m_format;
  const CGridDefaultCell* def = GetDefaultCell();
  // The default cell is itself a CGridCell; without the test against this, an unset value in it
  // could make the call recurse without end.
  return def && def != this ? def->GetFormat() : 0;
}

const QFont* CGridCell::GetFont() const {
  if (m_font) return &*m_font;
  const CGridDefaultCell* def = GetDefaultCell();
  return def && def != this ? def->GetFont() : nullptr;
}

std::uint32_t CGridCell::GetMargin() const {
  if (m_margin != kGridDefaultValue) return m_margin;
  const CGridDefaultCell* def = GetDefaultCell();
  return def && def != this ? def->GetMargin() : 0;
}

// Also detaches the cell from its grid, so SetGrid must be called before it can draw or edit
// again. An open editor is only forgotten here, not told to end.
void CGridCell::Reset() {
  CGridCellBase::Reset();
  m_text.clear();
  m_image = -1;
  m_format = kGridDefaultValue;
  m_margin = kGridDefaultValue;
  m_data = 0;
  m_grid = nullptr;
  m_editing = false;
  m_editor = nullptr;
  m_textColor = kGridDefaultColor;
  m_backColor = kGridDefaultColor;
  m_font.reset();
}

bool CGridCell::Edit(int row, int col, const QRect& rect, const QPoint& point, int controlId, int character) {
  (void)point;
  // A second call during an edit hands the character to the open editor instead of creating
  // another.
  if (m_editing) {
    if (m_editor) m_editor->TypeChar(character);
    return true;
  }
  if (!m_grid) return false;
  const std::uint32_t format = GetFormat();
  const Qt::Alignment alignment =
      (format & DT_RIGHT) ? Qt::AlignRight : ((format & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
  IGridCellEditor* editor = m_grid->CreateCellEditor(this, row, col, rect, alignment, controlId, GetText(), character);
  // The editing state is set only once an editor exists, so a refused edit leaves the cell ready
  // for another try.
  if (!editor) return false;
  m_editing = true;
  m_editor = editor;
  return true;
}

void CGridCell::EndEdit() {
  // Only asks the editor to finish; m_editing and m_editor are not changed here.
  if (m_editor) m_editor->EndEdit();
}

// ---- CGridDefaultCell

const GridCellClass& CGridDefaultCell::Class() {
  static const GridCellClass c{"CGridDefaultCell", &Make<CGridDefaultCell>};
  return c;
}

CGridDefaultCell::CGridDefaultCell() {
  SetTextColor(kGridDefaultColor);
  SetBackColor(kGridDefaultColor);
  SetFormat(DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // Font metrics need a running application object; without one, fixed sizes stand in.
  if (QGuiApplication::instance()) {
    const QFont font = QGuiApplication::font();
    SetFont(&font);
  } else {
    SetMargin(3);
    m_width = 40;
    m_height = 16;
  }
}

void CGridDefaultCell::SetFont(const QFont* font) {
  // Null is ignored, unlike in CGridCell, so a default font once set cannot be removed from under
  // the cells that fall back on it.
  if (!font) return;
  m_defaultFont = *font;
  CGridCell::SetFont(font);
  if (!QGuiApplication::instance()) {
    SetMargin(3);
    m_width = 40;
    m_height = 16;
    return;
  }
  const QFontMetrics metrics(*font);
  // The margin is the width of one space and the height one and a half text lines, so a 16 pixel
  // font gives 24. Changing the font therefore overwrites a margin set earlier.
  SetMargin(static_cast<std::uint32_t>(metrics.horizontalAdvance(QChar(' '))));
  m_width = metrics.horizontalAdvance(QStringLiteral(" XXXXXXXXXXXX "));
  m_height = metrics.height() * 3 / 2;
}
