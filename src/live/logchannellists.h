#pragma once
// The channel lists of the log viewers' dialogs. In Graph Setup,
// CListBoxLogChannel lists every channel (a drag source, marking channels
// already in a view) and CListBoxDLView holds the sixteen slots of one chart
// view; they move channels exactly as the data monitor setup's lists do, so
// they are those lists with the log viewers' item heights. The dialog that
// holds them answers names, validity (grey when the owner lacks a channel)
// and use. CListBoxLogMathChannel is the channel list of the math-channel
// setup: no drops, a mark on the channels the formula refers to, and a
// double click that hands the item's channel to its dialog.

#include "live/channellists.h"

class COleListBoxLogChannelDropTarget : public COleListBoxChannelDropTarget {
 public:
  using COleListBoxChannelDropTarget::COleListBoxChannelDropTarget;
};

class COleListBoxDLViewDropTarget : public COleListBoxDMViewDropTarget {
 public:
  using COleListBoxDMViewDropTarget::COleListBoxDMViewDropTarget;
};

class CListBoxLogChannel : public CListBoxChannel {
  Q_OBJECT
 public:
  static constexpr int kItemHeight = 50;
  explicit CListBoxLogChannel(QWidget* parent = nullptr);

 protected:
  std::unique_ptr<COleListBoxChannelDropTarget> MakeDropTarget() override;
};

class CListBoxDLView : public CListBoxDMView {
  Q_OBJECT
 public:
  static constexpr int kSlotCount = 16;
  using CListBoxDMView::CListBoxDMView;

 protected:
  std::unique_ptr<COleListBoxDMViewDropTarget> MakeDropTarget() override;
};

class CListBoxLogMathChannel : public CChannelListBoxBase {
  Q_OBJECT
 public:
  static constexpr int kItemHeight = 50;
  explicit CListBoxLogMathChannel(QWidget* parent = nullptr);

  // The host's in-use answer is "referenced by the formula being edited".
  bool ShowsInUseMark() const override { return true; }

 signals:
  // A double click on an item: its dialog inserts a reference to the
  // channel into the current formula.
  void channelActivated(ChannelId id);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  Qt::DropAction DragOver(const QMimeData*, const QPoint&) override { return Qt::IgnoreAction; }
  bool Drop(const QMimeData*, const QPoint&) override { return false; }
};
