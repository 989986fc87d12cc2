#pragma once
// What a painted control shows: every piece of text it draws, with the font
// and the box it is drawn in, so that a layout can be checked for text cut
// short at the fonts the program runs with. Controls that paint their own
// text implement IShownTexts from the same layout their painting uses.

#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

namespace orv {

struct ShownText {
  QString text;    // as drawn
  QRectF box;      // in the control's coordinates (a rotated text: its own box)
  QFont font;
  int flags = 0;   // the alignment and text flags the painter is given
  QString what;    // which part of the control (a cell, a title), for messages
  // The whole text where `text` is shortened on purpose (a tip shows it).
  QString full;
};

class IShownTexts {
 public:
  virtual ~IShownTexts() = default;
  virtual std::vector<ShownText> ShownTexts() const = 0;
};

}  // namespace orv
