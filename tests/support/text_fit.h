/*
 * Walks a widget tree and turns text that does not fit into message lines. FindCutText picks the
 * measuring for each widget: reported texts and labels go through MeasureText, which also looks at
 * wrapped height, while buttons, fields, cells and headings go through CheckLine, which compares
 * one line's width. Both end in Report, which appends to the caller's vector, so one vector can
 * collect several windows. Hidden widgets are skipped, so the window must be shown before the
 * call.
 */
#pragma once
// Finds text cut short on screen: every visible control under a window whose
// text is wider than its room (or needs more lines than its room holds),
// measured with the fonts the program runs with. Standard Qt widgets are
// measured from their style's layout; the program's painted controls report
// what they draw through orv::IShownTexts.
//
//   std::vector<std::string> cut;
//   orvtest::FindCutText(page, "Base Fuel", cut);
//   EXPECT_TRUE(cut.empty()) << orvtest::Lines(cut);

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <string>
#include <vector>

#include "platform/qt/controlid.h"
#include "platform/qt/showntext.h"

namespace orvtest {

// Room left over by a text in its box: negative when it is cut. Width
// always; height only where the text needs more than one line.
struct TextRoom {
  double needWidth = 0, needHeight = 0;
  bool fits = true;
};

// Lays the text out at the box's width with practically unlimited height, then compares what it
// took with the box. Wrapped text is judged by its laid-out width, which exceeds the box when a
// single word is too long to break; other text by its widest hard line. Empty text fits.
inline TextRoom MeasureText(const QString& text, const QFont& font, const QRectF& box, int flags) {
  TextRoom room;
  if (text.isEmpty()) return room;
  const QFontMetricsF fm(font);
  // Vertical alignment is dropped because centring or bottom alignment in the 1e6-high layout
  // rectangle would only move the result far down.
  const int horizontal = flags & ~(Qt::AlignVertical_Mask);
  const QRectF need = fm.boundingRect(QRectF(0, 0, std::max(box.width(), 1.0), 1e6), horizontal | Qt::AlignTop, text);
  double oneLine = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) oneLine = std::max(oneLine, fm.horizontalAdvance(line));
  const double width = (flags & Qt::TextWordWrap) ? need.width() : oneLine;
  room.needWidth = oneLine;  // what the message quotes
  room.needHeight = need.height();
  // Height counts from one and a half lines up, so a single line in a tight box passes. With a 16
  // px font, three wrapped lines need 48 px: over 24, so a 40 px high box reports a cut.
  const bool severalLines = need.height() > fm.height() * 1.5;
  // Half a pixel of anti-aliasing is no cut.
  room.fits = width <= box.width() + 0.5 && (!severalLines || need.height() <= box.height() + 0.5);
  return room;
}

// Gives the text as drawn, without shortcut markers. Doubled ampersands are parked as \x01 first,
// or the removal would take them too: "Save && &Exit" becomes "Save & Exit".
inline QString StripMnemonic(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

inline std::string Describe(const QWidget* w) {
  std::string name = w->metaObject()->className();
  // A control id of 0 is left out of the message.
  if (const int id = orv::ControlId(w)) name += " " + std::to_string(id);
  // Names starting with qt_ are those Qt gives its own inner widgets, and would not help find the
  // control.
  if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
    name += " \"" + w->objectName().toStdString() + "\"";
  return name;
}

inline void Report(std::vector<std::string>& out, const std::string& where, const QWidget* w, const QString& part,
                   const QString& text, double need, const QRectF& box, const TextRoom* room = nullptr) {
  std::string line = where + ": " + Describe(w);
  if (!part.isEmpty()) line += " (" + part.toStdString() + ")";
  line += " \"" + text.toStdString() + "\" needs " + std::to_string(static_cast<int>(std::ceil(need))) + " px, has " +
          std::to_string(static_cast<int>(box.width()));
  if (room && room->needHeight > box.height() + 0.5)
    line += " (height " + std::to_string(static_cast<int>(std::ceil(room->needHeight))) + " of " +
            std::to_string(static_cast<int>(box.height())) + ")";
  out.push_back(line);
}

inline void CheckShown(std::vector<std::string>& out, const std::string& where, const QWidget* w,
                       const orv::ShownText& t) {
  if (t.text.isEmpty()) return;
  // Shortened on purpose: the control shows the whole text in a tip.
  if (!t.full.isEmpty()) return;
  // For wrapped text the quoted width is that of the unwrapped line, so it may be far above the
  // box when the height is what ran out.
  const TextRoom room = MeasureText(t.text, t.font, t.box, t.flags);
  if (!room.fits) Report(out, where, w, t.what, t.text, room.needWidth, t.box, &room);
}

// One line of `text` needing `extra` pixels besides itself in `width`.
inline void CheckLine(std::vector<std::string>& out, const std::string& where, const QWidget* w, const QString& part,
                      const QString& text, const QFont& font, double extra, double width) {
  if (text.isEmpty()) return;
  const double need = QFontMetricsF(font).horizontalAdvance(text) + extra;
  // The half pixel matches MeasureText's tolerance. The box carries no height because none was
  // measured, and no room is passed that would quote it.
  if (need > width + 0.5) Report(out, where, w, part, text, need, QRectF(0, 0, width, 0));
}

// Measures the cells directly under the view's root index, at most 2000 rows, against the
// rectangle the view gives each; children of those rows are not visited.
inline void CheckItemView(std::vector<std::string>& out, const std::string& where, const QAbstractItemView* view) {
  const QAbstractItemModel* model = view->model();
  if (!model) return;
  const QRect client = view->viewport()->rect();
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  const int rows = std::min(model->rowCount(view->rootIndex()), 2000);
  const int cols = model->columnCount(view->rootIndex());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const QModelIndex index = model->index(r, c, view->rootIndex());
      const QRect rect = view->visualRect(index);
      // A cell partly scrolled out is cut by the viewport, not by its column, so only cells wholly
      // in view count. Hidden ones have an empty rectangle.
      if (rect.isEmpty() || !client.contains(rect)) continue;
      const QString text = index.data(Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      double extra = 2 * margin;
      // Estimates what the cell draws beside its text. With a margin of 3, a 16 px icon and a
      // check box, extra is 6 + 20 + 20 = 46 px.
      if (!index.data(Qt::DecorationRole).isNull()) extra += view->iconSize().isValid() ? view->iconSize().width() + 4 : 20;
      if (index.data(Qt::CheckStateRole).isValid()) extra += 20;
      QFont font = view->font();
      // A font from the model replaces the view's, since a bold cell needs more width.
      if (const QVariant f = index.data(Qt::FontRole); f.isValid()) font = f.value<QFont>();
      CheckLine(out, where, view, QStringLiteral("row %1 column %2").arg(r).arg(c), text, font, extra, rect.width());
    }
}

inline void CheckHeader(std::vector<std::string>& out, const std::string& where, const QHeaderView* header) {
  const QAbstractItemModel* model = header->model();
  if (!model) return;
  const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const int visible = header->orientation() == Qt::Horizontal ? header->viewport()->width() : header->viewport()->height();
  // `s` is a logical index, which the size, position and model calls here expect, so moved columns
  // still pair with their own heading.
  for (int s = 0; s < header->count(); ++s) {
    if (header->isSectionHidden(s) || header->sectionSize(s) <= 0) continue;
    const int at = header->sectionViewportPosition(s);
    // Sections partly scrolled out are passed over, as cells are in CheckItemView.
    if (at < 0 || at + header->sectionSize(s) > visible) continue;
    const QString text = model->headerData(s, header->orientation(), Qt::DisplayRole).toString();
    // Vertical headers get no width check.
    if (header->orientation() == Qt::Horizontal)
      CheckLine(out, where, header, QStringLiteral("heading %1").arg(s), text, header->font(), 2 * margin,
                header->sectionSize(s));
  }
}

// Appends one line to `out` for every piece of visible text under `root`
// (itself included) that is cut short; `where` names the window.
inline void FindCutText(QWidget* root, const std::string& where, std::vector<std::string>& out) {
  // findChildren does not return the widget it is called on, so root is put in by hand.
  std::vector<QWidget*> widgets{root};
  for (QWidget* w : root->findChildren<QWidget*>()) widgets.push_back(w);
  for (QWidget* w : widgets) {
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
    // This comes before the Qt classes so that a control deriving from one of them is judged by
    // what it says it paints, and is not measured twice.
    if (const auto* shown = dynamic_cast<const orv::IShownTexts*>(w)) {
      for (const orv::ShownText& t : shown->ShownTexts()) CheckShown(out, where, w, t);
      continue;
    }
    QStyle* style = w->style();
    if (auto* label = qobject_cast<QLabel*>(w)) {
      QString text = label->text();
      // Rich text is laid out as a document, so plain font metrics over its markup would mean
      // nothing. AutoText is decided by the same guess QLabel makes.
      if (text.isEmpty() || label->textFormat() == Qt::RichText ||
          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        continue;
      // QLabel treats an ampersand as a shortcut marker only when it has a buddy; otherwise it is
      // drawn and must be measured.
      if (label->buddy()) text = StripMnemonic(text);
      QRectF box = QRectF(label->contentsRect()).adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
      int indent = label->indent();
      // Follows QLabel's rule for a negative indent: a framed label gets half the width of an "x",
      // so 7 px gives 3, and an unframed one gets none.
      if (indent < 0 && label->frameWidth() > 0) indent = QFontMetrics(label->font()).horizontalAdvance(QLatin1Char('x')) / 2;
      if (indent > 0) {
        // The indent takes room only on the side the text is aligned to; centred text keeps the
        // full box.
        if (label->alignment() & Qt::AlignLeft) box.adjust(indent, 0, 0, 0);
        if (label->alignment() & Qt::AlignRight) box.adjust(0, 0, -indent, 0);
      }
      const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
      const TextRoom room = MeasureText(text, label->font(), box, flags);
      if (!room.fits) Report(out, where, w, {}, text, room.needWidth, box, &room);
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      QStyleOptionButton opt;
      opt.initFrom(button);
      opt.text = button->text();
      if (button->isFlat()) opt.features |= QStyleOptionButton::Flat;
      // The style works from the option, not the button, so text and flatness must be set before
      // asking for the contents.
      const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
      const double icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
      CheckLine(out, where, w, {}, StripMnemonic(button->text()), button->font(), icon, contents.width());
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      auto* b = static_cast<QAbstractButton*>(w);
      QStyleOptionButton opt;
      opt.initFrom(b);
      opt.text = b->text();
      const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
      const QRect contents =
          style->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
      // The contents rectangle already leaves out the indicator, so no extra is added.
      CheckLine(out, where, w, {}, StripMnemonic(b->text()), b->font(), 0, contents.width());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      QStyleOptionComboBox opt;
      opt.initFrom(combo);
      opt.editable = combo->isEditable();
      opt.frame = combo->hasFrame();
      opt.currentText = combo->currentText();
      // The edit field excludes the arrow and frame; an icon on the current item shares it with
      // the text.
      const QRect field = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
      const double icon = combo->itemIcon(combo->currentIndex()).isNull() ? 0 : combo->iconSize().width() + 4;
      // An editable box's text is its line edit's; that is measured as one.
      if (!combo->isEditable()) CheckLine(out, where, w, QStringLiteral("current text"), combo->currentText(), combo->font(), icon, field.width());
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      QStyleOptionFrame opt;
      opt.initFrom(edit);
      opt.lineWidth = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
      QRect contents = style->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
      const QMargins m = edit->textMargins();
      // Text margins are the widget's own and unknown to the style's rectangle, so they come off
      // separately.
      contents = contents.marginsRemoved(m);
      // The edit keeps two pixels either side of its text.
      CheckLine(out, where, w, {}, edit->displayText(), edit->font(), 4, contents.width());
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      // The title is set against the whole group width, less 12 px and any check indicator: a 13
      // px indicator makes 13 + 6 + 12 = 31 px.
      const double indicator = group->isCheckable() ? style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, group) + 6 : 0;
      CheckLine(out, where, w, QStringLiteral("title"), StripMnemonic(group->title()), group->font(), indicator + 12,
                group->width());
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
      // QHeaderView is itself a QAbstractItemView, so it has to be caught before the next branch.
      CheckHeader(out, where, header);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      if (!dynamic_cast<const orv::IShownTexts*>(view)) CheckItemView(out, where, view);
    }
  }
}

// With ORVANE_TEXT_FIT_SHOTS set to a folder, saves a picture of `w` there
// as <name>.png (pictures of the windows the check walks).
inline void MaybeShot(QWidget* w, const std::string& name) {
  const QByteArray dir = qgetenv("ORVANE_TEXT_FIT_SHOTS");
  if (dir.isEmpty()) return;
  QString file = QString::fromStdString(name);
  // Each run of other characters becomes one underscore, so "Base Fuel / 2" is saved as
  // Base_Fuel_2.png, and names differing only in such characters share a file.
  file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
  w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + file + QStringLiteral(".png"));
}

// Joins the messages for a test's failure output, each ending in a newline; an empty list gives an
// empty string.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

}  // namespace orvtest
