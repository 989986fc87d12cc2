#pragma once
// Placing a page's control: its control id and its rectangle on the page.
// Shared by every page library.

#include <QRect>
#include <QWidget>

#include "platform/qt/controlid.h"

namespace page {

template <class W>
W* Place(W* widget, int id, const QRect& rect) {
  orv::SetControlId(widget, id);
  widget->setGeometry(rect);
  return widget;
}

}  // namespace page
