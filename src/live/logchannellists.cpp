/*
 * Gives the log viewers' channel lists their item heights and drop targets, and turns a left
 * double click on an item of the math-channel list into a signal carrying its channel.
 */
#include "live/logchannellists.h"

#include <QMouseEvent>

CListBoxLogChannel::CListBoxLogChannel(QWidget* parent) : CListBoxChannel(parent) { m_itemHeight = kItemHeight; }

std::unique_ptr<COleListBoxChannelDropTarget> CListBoxLogChannel::MakeDropTarget() {
  return std::make_unique<COleListBoxLogChannelDropTarget>(this);
}

std::unique_ptr<COleListBoxDMViewDropTarget> CListBoxDLView::MakeDropTarget() {
  return std::make_unique<COleListBoxDLViewDropTarget>(this);
}

CListBoxLogMathChannel::CListBoxLogMathChannel(QWidget* parent) : CChannelListBoxBase(parent) {
  m_itemHeight = kItemHeight;
}

void CListBoxLogMathChannel::mouseDoubleClickEvent(QMouseEvent* event) {
  // The list's own handling first (selection), then the dialog hears of it.
  CChannelListBoxBase::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const int index = ItemAt(event->position().toPoint());
  // A negative index means the click hit no item, and then no signal goes out.
  if (index >= 0) emit channelActivated(ItemChannel(index));
}
