#pragma once
// Placing a page's control: its control id and, for pages that place their
// controls at fixed rectangles, its rectangle on the page. Shared by every
// page library.

#include <QRect>
#include <QWidget>

#include "platform/qt/controlid.h"

namespace page {

// Gives `widget` its control id; answers it (for controls a layout places).
template <class W>
W* Named(W* widget, int id) {
  orv::SetControlId(widget, id);
  return widget;
}

// Gives `widget` its control id and its rectangle on the page; answers it.
template <class W>
W* Place(W* widget, int id, const QRect& rect) {
  Named(widget, id);
  widget->setGeometry(rect);
  return widget;
}

}  // namespace page
