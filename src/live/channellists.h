#pragma once
// The owner-drawn channel lists of the data monitor setup and their drop
// targets: CListBoxChannel lists every channel (a drag source that copies,
// marking channels already in a view), CListBoxDMView holds the ten slots of
// one data-monitor view. Items keep no strings: each item's data is a
// channel id (0 = empty slot), painted with the folder's channel name, white
// when the channel exists in the folder and grey when not.

#include <QListWidget>
#include <QPoint>
#include <QRect>
#include <memory>
#include <vector>

#include "configdoc/channel_tables.h"
#include "live/channeldrag.h"

class COleListBoxChannelDropTarget;
class COleListBoxDMViewDropTarget;

// What both lists share: ids as item data, painting, the host dialog.
class CChannelListBoxBase : public QListWidget {
  Q_OBJECT
 public:
  explicit CChannelListBoxBase(QWidget* parent = nullptr);
  ~CChannelListBoxBase() override;

  static constexpr const char* kRegisterFailedText = "Ole Register Drop Target Failed";

  // The channel id of an item (0 for an index outside the list).
  ChannelId ItemChannel(int index) const;
  void SetItemChannel(int index, ChannelId id);
  void InsertChannel(int index, ChannelId id);
  std::vector<ChannelId> Channels() const;
  // The item under a point of the viewport, or -1.
  int ItemAt(const QPoint& viewportPoint) const;
  QRect ItemRect(int index) const;
  // Repaints one item.
  void InvalidateItem(int index);
  void SetItemHeight(int height);
  int ItemHeight() const { return m_itemHeight; }

  // The dialog the list belongs to: the nearest ancestor that hosts lists.
  IChannelListHost* Host() const;
  // Whether the in-use mark is drawn in front of the names.
  virtual bool ShowsInUseMark() const { return false; }

 protected:
  // Accepts drops; false (after the message) when the list has no window
  // to take them.
  bool EnableDrops();

  // A drag over the list, answered through the list's drop target: the
  // effect a drop at `point` would have (IgnoreAction: refused), the drag
  // leaving, the drop itself, and the effect an accepted drop reports.
  virtual Qt::DropAction DragOver(const QMimeData* data, const QPoint& point) = 0;
  virtual void DragLeft() {}
  virtual bool Drop(const QMimeData* data, const QPoint& point) = 0;
  virtual Qt::DropAction DropEffect() const { return Qt::MoveAction; }

  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  int m_itemHeight = 14;

 private:
  class Delegate;
};

class CListBoxChannel : public CChannelListBoxBase {
  Q_OBJECT
 public:
  explicit CListBoxChannel(QWidget* parent = nullptr);
  ~CListBoxChannel() override;

  bool RegisterDropTarget();
  bool ShowsInUseMark() const override { return true; }
  // Shows the items in `columns` columns of a quarter of the width each.
  void SetColumnCount(int columns);
  // The in-use mark (bitmap 815), 16 x 16.
  static const QImage& InUseMark();

  COleListBoxChannelDropTarget* DropTarget() const { return m_dropTarget.get(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  Qt::DropAction DragOver(const QMimeData* data, const QPoint& point) override;
  bool Drop(const QMimeData* data, const QPoint& point) override;
  // The drop target RegisterDropTarget installs.
  virtual std::unique_ptr<COleListBoxChannelDropTarget> MakeDropTarget();

 private:
  void StartDrag(int index);
  void UpdateGrid();

  std::unique_ptr<COleListBoxChannelDropTarget> m_dropTarget;
  int m_columns = 1;
  int m_pressIndex = -1;
  QRect m_pressRect;
};

class CListBoxDMView : public CChannelListBoxBase {
  Q_OBJECT
 public:
  explicit CListBoxDMView(QWidget* parent = nullptr);
  ~CListBoxDMView() override;

  // Registers the drop target and remembers the host dialog.
  bool RegisterDropTarget();
  // -1 clears the selection; any other index puts the caret on that item.
  // Either way the index becomes the current item and the list takes the
  // keyboard focus.
  void SetCurrentItem(int index);
  int CurrentItem() const { return m_currentItem; }
  bool IsFull() const;
  bool ContainsChannel(ChannelId id) const;
  // The drop rule: an own drag always; any other only into an empty slot of
  // a list that is not full and does not hold `id` yet.
  bool CanAccept(ChannelId slotContent, ChannelId id) const;
  // Puts a dropped channel into slot `index` (an own drag first empties its
  // source and shifts the slots between), then sets the dirty flag.
  void DropChannel(int index, ChannelId id);

  bool IsOwnDrag() const { return m_ownDrag; }
  int DragSourceIndex() const { return m_sourceIndex; }
  COleListBoxDMViewDropTarget* DropTarget() const { return m_dropTarget.get(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  Qt::DropAction DragOver(const QMimeData* data, const QPoint& point) override;
  void DragLeft() override;
  bool Drop(const QMimeData* data, const QPoint& point) override;
  // Copy within the list, so the source does not clear its slot twice.
  Qt::DropAction DropEffect() const override { return m_ownDrag ? Qt::CopyAction : Qt::MoveAction; }
  // The drop target RegisterDropTarget installs.
  virtual std::unique_ptr<COleListBoxDMViewDropTarget> MakeDropTarget();

 private:
  void StartDrag(int index);
  void UpdateCursor(const QPoint& viewportPoint);

  std::unique_ptr<COleListBoxDMViewDropTarget> m_dropTarget;
  IChannelListHost* m_host = nullptr;
  bool m_ownDrag = false;
  int m_sourceIndex = -1;
  int m_currentItem = -1;
  int m_pressIndex = -1;
  QRect m_pressRect;
};

// The channel list as a drop target: takes any "CChannel" with the move
// effect and changes nothing, so a slot dragged onto it leaves its view.
class COleListBoxChannelDropTarget {
 public:
  explicit COleListBoxChannelDropTarget(CListBoxChannel* list) : m_list(list) {}
  virtual ~COleListBoxChannelDropTarget() = default;
  Qt::DropAction OnDragOver(const QMimeData* data, const QPoint& point);
  bool OnDrop(const QMimeData* data, const QPoint& point);

 private:
  CListBoxChannel* m_list;
};

// A view list as a drop target.
class COleListBoxDMViewDropTarget {
 public:
  explicit COleListBoxDMViewDropTarget(CListBoxDMView* list) : m_list(list) {}
  virtual ~COleListBoxDMViewDropTarget() = default;
  // Entering and moving: the effect a drop at `point` would have (copy
  // within the list, move from elsewhere, none when refused).
  Qt::DropAction OnDragOver(const QMimeData* data, const QPoint& point);
  void OnDragLeave();
  bool OnDrop(const QMimeData* data, const QPoint& point);

 private:
  CListBoxDMView* m_list;
};
