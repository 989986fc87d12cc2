#pragma once
// Placing a page's control: its control id and its rectangle on the page.

#include <QRect>
#include <QWidget>

#include "platform/qt/controlid.h"

namespace system_io {

template <class W>
W* Place(W* widget, int id, const QRect& rect) {
  orv::SetControlId(widget, id);
  widget->setGeometry(rect);
  return widget;
}

}  // namespace system_io
