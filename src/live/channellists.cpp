/*
 * Implements two black channel lists that store a channel id per item and paint names through the
 * dialog found among their parents. CListBoxChannel is a source whose own items stay unchanged by
 * dragging, while CListBoxDMView is a row of slots that drops, drags and the Delete key refill or
 * empty. The base class turns Qt's drag events into DragOver, DragLeft and Drop, which the lists
 * pass to a drop target that exists only after RegisterDropTarget. The drop action reported back
 * tells the source slot whether to give up its channel.
 */
#include "live/channellists.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "live/core/channelslots.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/core/safe_name.h"

namespace {

constexpr int kChannelRole = Qt::UserRole;
constexpr int kInUseMarkSize = 16;
const QColor kAvailableText(0xFF, 0xFF, 0xFF);
const QColor kUnavailableText(0x96, 0x96, 0x96);

}  // namespace

// ---------------------------------------------------------------------------
// Painting of both lists

class CChannelListBoxBase::Delegate : public QStyledItemDelegate {
 public:
  // The list is the delegate's parent, so Qt deletes the delegate with it and m_list stays valid
  // for its whole life.
  explicit Delegate(CChannelListBoxBase* list) : QStyledItemDelegate(list), m_list(list) {}

  // Paints the item entirely by itself and never calls the base, so the style's selection colours
  // do not appear; the dotted focus frame is the only sign of the current item.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    const ChannelId id = index.data(kChannelRole).toInt();
    IChannelListHost* host = m_list->Host();
    p->save();
    p->fillRect(r, Qt::black);
    int x = r.left() + 2;
    if (m_list->ShowsInUseMark()) {
      // Without a host there is nobody to ask, and an empty slot has no channel to be in use, so
      // neither gets a mark.
      if (host && id != channel_id::kNone && host->IsChannelInUse(id))
        // At the left edge, level with the name in a tall item.
        p->drawImage(QPoint(r.left(), r.top() + std::max(0, (r.height() - kInUseMarkSize) / 2)),
                     CListBoxChannel::InUseMark());
      // Added whether or not a mark was drawn, so that names line up: in a list with marks they
      // start 18 pixels in, otherwise 2.
      x += kInUseMarkSize;
    }
    // A list outside any host still shows something useful, the bare channel number, in the grey
    // of unavailable channels.
    const QString text = host ? orv::FromAnsi(orv::SafeName(host->ChannelName(id))) : QString::number(id);
    p->setPen(host && host->IsChannelAvailable(id) ? kAvailableText : kUnavailableText);
    p->drawText(QRect(x, r.top(), std::max(0, r.right() - x), r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    if (option.state & QStyle::State_HasFocus) {
      QPen pen(QColor(0xC0, 0xC0, 0xC0));
      pen.setStyle(Qt::DotLine);
      p->setPen(pen);
      p->setBrush(Qt::NoBrush);
      // A one-pixel outline covers one pixel more than the rectangle's width and height, so the
      // right and bottom edges are pulled in to stay inside the item.
      p->drawRect(r.adjusted(1, 0, -1, -1));
    }
    p->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(std::max(option.rect.width(), 40), m_list->ItemHeight());
  }

 private:
  CChannelListBoxBase* m_list;
};

// ---------------------------------------------------------------------------
// CChannelListBoxBase

CChannelListBoxBase::CChannelListBoxBase(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new Delegate(this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(false);
  // The view's built-in drag and drop is off because the lists start their own drags and
  // EnableDrops later opens the viewport for incoming ones.
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::black);
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::Text, Qt::white);
  setPalette(pal);
  viewport()->setAutoFillBackground(true);
}

CChannelListBoxBase::~CChannelListBoxBase() = default;

// An index outside the list, including the -1 that ItemAt returns for empty space, reads as kNone.
ChannelId CChannelListBoxBase::ItemChannel(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? it->data(kChannelRole).toInt() : channel_id::kNone;
}

void CChannelListBoxBase::SetItemChannel(int index, ChannelId id) {
  if (QListWidgetItem* it = item(index)) it->setData(kChannelRole, static_cast<int>(id));
}

void CChannelListBoxBase::InsertChannel(int index, ChannelId id) {
  auto* it = new QListWidgetItem;
  it->setData(kChannelRole, static_cast<int>(id));
  it->setSizeHint(QSize(40, m_itemHeight));
  insertItem(index, it);
}

std::vector<ChannelId> CChannelListBoxBase::Channels() const {
  std::vector<ChannelId> ids;
  ids.reserve(static_cast<std::size_t>(count()));
  for (int i = 0; i < count(); ++i) ids.push_back(ItemChannel(i));
  return ids;
}

int CChannelListBoxBase::ItemAt(const QPoint& viewportPoint) const {
  const QModelIndex index = indexAt(viewportPoint);
  return index.isValid() ? index.row() : -1;
}

QRect CChannelListBoxBase::ItemRect(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? visualItemRect(it) : QRect();
}

void CChannelListBoxBase::InvalidateItem(int index) {
  const QRect r = ItemRect(index);
  if (!r.isEmpty()) viewport()->update(r);
}

// Heights below 1 become 1. Existing items carry their own size hint, so each one is updated
// before the layout is redone; later items take the height in InsertChannel.
void CChannelListBoxBase::SetItemHeight(int height) {
  m_itemHeight = std::max(1, height);
  for (int i = 0; i < count(); ++i) item(i)->setSizeHint(QSize(40, m_itemHeight));
  doItemsLayout();
}

// Walks up from the direct parent and returns the nearest widget that implements the interface.
// The result is null until the list sits inside such a widget, so callers must test it.
IChannelListHost* CChannelListBoxBase::Host() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* host = dynamic_cast<IChannelListHost*>(w)) return host;
  return nullptr;
}

// Qt sends move events only after the enter event was accepted, so the enter is judged by the same
// test as a move.
void CChannelListBoxBase::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CChannelListBoxBase::dragMoveEvent(QDragMoveEvent* event) {
  const Qt::DropAction action = DragOver(event->mimeData(), event->position().toPoint());
  event->setDropAction(action);
  if (action == Qt::IgnoreAction)
    event->ignore();
  else
    event->accept();
}

void CChannelListBoxBase::dragLeaveEvent(QDragLeaveEvent* event) {
  DragLeft();
  event->accept();
}

void CChannelListBoxBase::dropEvent(QDropEvent* event) {
  // Read before Drop() runs, so nothing the drop changes can alter the action reported to the
  // drag's source.
  const Qt::DropAction effect = DropEffect();
  if (Drop(event->mimeData(), event->position().toPoint())) {
    event->setDropAction(effect);
    event->accept();
  } else {
    event->ignore();
  }
}

bool CChannelListBoxBase::EnableDrops() {
  if (!viewport()) {
    orv::AfxMessageBox(kRegisterFailedText);
    return false;
  }
  viewport()->setAcceptDrops(true);
  return true;
}

// ---------------------------------------------------------------------------
// CListBoxChannel

CListBoxChannel::CListBoxChannel(QWidget* parent) : CChannelListBoxBase(parent) {
  m_itemHeight = kInUseMarkSize;
  setViewMode(QListView::ListMode);
  setResizeMode(QListView::Adjust);
}

CListBoxChannel::~CListBoxChannel() = default;

const QImage& CListBoxChannel::InUseMark() {
  // A green tick on a dark disc.
  static const QImage mark = [] {
    QImage image(kInUseMarkSize, kInUseMarkSize, QImage::Format_ARGB32_Premultiplied);
    // The corners outside the disc stay transparent and show the item's black background.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x3A, 0x1E));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QPainterPath tick;
    tick.moveTo(4.5, 8.5);
    tick.lineTo(7, 11);
    tick.lineTo(12, 5);
    QPen pen(QColor(0x40, 0xE0, 0x40), 2.2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    return image;
  }();
  return mark;
}

// Until this has succeeded there is no drop target, and DragOver and Drop refuse everything.
bool CListBoxChannel::RegisterDropTarget() {
  if (!EnableDrops()) return false;
  m_dropTarget = MakeDropTarget();
  return true;
}

std::unique_ptr<COleListBoxChannelDropTarget> CListBoxChannel::MakeDropTarget() {
  return std::make_unique<COleListBoxChannelDropTarget>(this);
}

void CListBoxChannel::SetColumnCount(int columns) {
  m_columns = std::max(1, columns);
  setFlow(m_columns > 1 ? QListView::TopToBottom : QListView::LeftToRight);
  setWrapping(m_columns > 1);
  setHorizontalScrollBarPolicy(m_columns > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(m_columns > 1 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  UpdateGrid();
}

void CListBoxChannel::UpdateGrid() {
  // Rounds down so that the columns fit side by side: 301 pixels in 3 columns give cells of 100.
  // The lower limit of 1 covers a viewport that has no width yet.
  const int width = std::max(1, viewport()->width() / m_columns);
  setGridSize(QSize(width, m_itemHeight));
  for (int i = 0; i < count(); ++i) item(i)->setSizeHint(QSize(width, m_itemHeight));
}

void CListBoxChannel::resizeEvent(QResizeEvent* event) {
  CChannelListBoxBase::resizeEvent(event);
  // The cell width comes from the viewport's width, so a resize has to compute the grid again.
  UpdateGrid();
}

void CListBoxChannel::mousePressEvent(QMouseEvent* event) {
  // The list takes the click first (selection), then the item under it may
  // be dragged once the mouse leaves it.
  CChannelListBoxBase::mousePressEvent(event);
  m_pressIndex = -1;
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  m_pressIndex = ItemAt(pos);
  // The item's rectangle serves as the drag threshold: small movements inside it remain a click.
  // For a press on empty space the index is -1, and mouseMoveEvent starts nothing.
  m_pressRect = ItemRect(m_pressIndex);
}

void CListBoxChannel::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if ((event->buttons() & Qt::LeftButton) && m_pressIndex >= 0 && !m_pressRect.contains(pos)) {
    StartDrag(m_pressIndex);
    return;
  }
  CChannelListBoxBase::mouseMoveEvent(event);
}

void CListBoxChannel::mouseReleaseEvent(QMouseEvent* event) {
  m_pressIndex = -1;
  CChannelListBoxBase::mouseReleaseEvent(event);
}

void CListBoxChannel::StartDrag(int index) {
  // Cleared before the drag because RunDrag blocks until the button is released, and the list may
  // not see that release; a stale index could start a second drag.
  m_pressIndex = -1;
  const ChannelId id = ItemChannel(index);
  // Only a move is offered, yet the item stays here: this list is a catalogue to take channels
  // from, and a slot that accepts one stores a copy of the id.
  const Qt::DropAction result = channeldrag::RunDrag(this, channeldrag::MakePayload(id), Qt::MoveAction);
  // The in-use marks may have changed.
  if (result == Qt::MoveAction) viewport()->update();
}

Qt::DropAction CListBoxChannel::DragOver(const QMimeData* data, const QPoint& point) {
  return m_dropTarget ? m_dropTarget->OnDragOver(data, point) : Qt::IgnoreAction;
}

bool CListBoxChannel::Drop(const QMimeData* data, const QPoint& point) {
  return m_dropTarget && m_dropTarget->OnDrop(data, point);
}

Qt::DropAction COleListBoxChannelDropTarget::OnDragOver(const QMimeData* data, const QPoint&) {
  // The position does not matter, as the list accepts a channel anywhere. Offering a move is what
  // lets a slot in the other list empty itself after the drop.
  return channeldrag::Offers(data) ? Qt::MoveAction : Qt::IgnoreAction;
}

bool COleListBoxChannelDropTarget::OnDrop(const QMimeData* data, const QPoint&) {
  if (!channeldrag::Offers(data)) return false;
  // Nothing is inserted; the drop only means that the channel was taken out of its slot, which can
  // change the in-use marks.
  m_list->viewport()->update();
  return true;
}

// ---------------------------------------------------------------------------
// CListBoxDMView

CListBoxDMView::CListBoxDMView(QWidget* parent) : CChannelListBoxBase(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, moves would arrive only while a button is held, and UpdateCursor could not
  // follow a free pointer.
  viewport()->setMouseTracking(true);
}

CListBoxDMView::~CListBoxDMView() = default;

bool CListBoxDMView::RegisterDropTarget() {
  // Remembers the host to spare the walk up the parents. If the list has no host yet, this stays
  // null and later edits look it up again.
  m_host = Host();
  if (!EnableDrops()) return false;
  m_dropTarget = MakeDropTarget();
  return true;
}

std::unique_ptr<COleListBoxDMViewDropTarget> CListBoxDMView::MakeDropTarget() {
  return std::make_unique<COleListBoxDMViewDropTarget>(this);
}

// Any index outside the list means no current item. The index is also kept in m_currentItem, which
// the Delete key acts on. Focus is taken in both cases, since paint() frames an item only while
// the list has focus.
void CListBoxDMView::SetCurrentItem(int index) {
  if (index < 0 || index >= count()) {
    clearSelection();
    selectionModel()->clearCurrentIndex();
    index = -1;
  } else {
    // NoUpdate moves the current index without selecting the item.
    selectionModel()->setCurrentIndex(model()->index(index, 0), QItemSelectionModel::NoUpdate);
  }
  m_currentItem = index;
  setFocus(Qt::OtherFocusReason);
}

bool CListBoxDMView::IsFull() const {
  const auto ids = Channels();
  return channelslots::IsFull(ids);
}

bool CListBoxDMView::ContainsChannel(ChannelId id) const {
  const auto ids = Channels();
  return channelslots::Contains(ids, id);
}

bool CListBoxDMView::CanAccept(ChannelId slotContent, ChannelId id) const {
  const auto ids = Channels();
  return channelslots::CanAccept(ids, m_ownDrag, slotContent, id);
}

// Works on a copy of the ids and writes it back over the existing items, so the number of slots
// never changes. The copy must therefore still hold one id per item after
// channelslots::DropChannel. A source index of -1 says that the channel came from outside this
// list.
void CListBoxDMView::DropChannel(int index, ChannelId id) {
  auto ids = Channels();
  channelslots::DropChannel(ids, index, id, m_ownDrag ? m_sourceIndex : -1);
  for (int i = 0; i < count(); ++i) SetItemChannel(i, ids[static_cast<std::size_t>(i)]);
  viewport()->update();
  if (IChannelListHost* host = m_host ? m_host : Host()) host->SetDirty();
}

// The base handler is not called, so a click changes the current item only through SetCurrentItem,
// and pressing an empty slot leaves it as it was.
void CListBoxDMView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  m_pressIndex = -1;
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  const int index = ItemAt(pos);
  // An empty slot cannot be dragged.
  if (index < 0 || ItemChannel(index) == channel_id::kNone) return;
  SetCurrentItem(index);
  m_pressIndex = index;
  m_pressRect = ItemRect(index);
}

void CListBoxDMView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if ((event->buttons() & Qt::LeftButton) && m_pressIndex >= 0) {
    if (!m_pressRect.contains(pos)) StartDrag(m_pressIndex);
    // While a press on a filled slot is held, the cursor is left alone and the base view does not
    // see the moves.
    return;
  }
  UpdateCursor(pos);
}

void CListBoxDMView::mouseReleaseEvent(QMouseEvent*) { m_pressIndex = -1; }

void CListBoxDMView::UpdateCursor(const QPoint& viewportPoint) {
  const int index = ItemAt(viewportPoint);
  if (index >= 0 && ItemChannel(index) != channel_id::kNone)
    viewport()->setCursor(Qt::PointingHandCursor);
  else
    viewport()->unsetCursor();
}

void CListBoxDMView::StartDrag(int index) {
  m_pressIndex = -1;
  const ChannelId id = ItemChannel(index);
  SetCurrentItem(index);
  // Both fields describe a drag that is under way. Since RunDrag blocks, a drop onto this same
  // list runs inside the call and finds them set; they must be reset right after it, or a later
  // drop from another list would be taken for an internal one.
  m_ownDrag = true;
  m_sourceIndex = index;
  const Qt::DropAction result =
      channeldrag::RunDrag(this, channeldrag::MakePayload(id), Qt::CopyAction | Qt::MoveAction);
  m_ownDrag = false;
  m_sourceIndex = -1;
  // Taken by another list: the slot gives the channel up. Within the list
  // the drop reports a copy, so the slot is not cleared twice.
  if (result == Qt::MoveAction) {
    if (IChannelListHost* host = m_host ? m_host : Host()) host->SetDirty();
    // Example: with channel 5 in slot 0, dropping it on the other list returns a move and slot 0
    // becomes kNone. Dropped on slot 2 of this list it returns a copy, and DropChannel has already
    // settled both slots.
    SetItemChannel(index, channel_id::kNone);
  }
  viewport()->update();
}

void CListBoxDMView::keyPressEvent(QKeyEvent* event) {
  // The upper bound matters because items may have been removed since the index was stored.
  if (event->key() == Qt::Key_Delete && m_currentItem >= 0 && m_currentItem < count()) {
    // Empties the slot but keeps the item, so the slots after it keep their positions.
    SetItemChannel(m_currentItem, channel_id::kNone);
    InvalidateItem(m_currentItem);
    if (IChannelListHost* host = m_host ? m_host : Host()) {
      // All lists are repainted, not just this one, because the removed channel may lose its
      // in-use mark elsewhere.
      host->RepaintChannelLists();
      host->SetDirty();
    }
  }
  CChannelListBoxBase::keyPressEvent(event);
}

Qt::DropAction CListBoxDMView::DragOver(const QMimeData* data, const QPoint& point) {
  return m_dropTarget ? m_dropTarget->OnDragOver(data, point) : Qt::IgnoreAction;
}

void CListBoxDMView::DragLeft() {
  if (m_dropTarget) m_dropTarget->OnDragLeave();
}

bool CListBoxDMView::Drop(const QMimeData* data, const QPoint& point) {
  return m_dropTarget && m_dropTarget->OnDrop(data, point);
}

Qt::DropAction COleListBoxDMViewDropTarget::OnDragOver(const QMimeData* data, const QPoint& point) {
  const std::optional<ChannelId> dragged = channeldrag::ReadPayload(data);
  const int index = m_list->ItemAt(point);
  if (!dragged || index < 0) return Qt::IgnoreAction;
  // The answer depends on the slot under the pointer as well as the channel, so it can change as
  // the drag moves from slot to slot.
  if (!m_list->CanAccept(m_list->ItemChannel(index), *dragged)) return Qt::IgnoreAction;
  // The focus frame follows the pointer and shows where the channel would land.
  m_list->SetCurrentItem(index);
  m_list->InvalidateItem(index);
  // A copy for an internal drag keeps StartDrag from clearing the source slot afterwards; a move
  // from another slot list tells that one to clear its own.
  return m_list->IsOwnDrag() ? Qt::CopyAction : Qt::MoveAction;
}

// Takes the frame away again, as no drop will follow here.
void COleListBoxDMViewDropTarget::OnDragLeave() { m_list->SetCurrentItem(-1); }

// Each refusal returns before a slot is touched; dropEvent then ignores the event, and the source
// keeps its channel.
bool COleListBoxDMViewDropTarget::OnDrop(const QMimeData* data, const QPoint& point) {
  const int index = m_list->ItemAt(point);
  if (index < 0) return false;
  const std::optional<ChannelId> dragged = channeldrag::ReadPayload(data);
  if (!dragged) return false;
  // The drop lands only where dragging over said it would.
  if (!m_list->CanAccept(m_list->ItemChannel(index), *dragged)) return false;
  m_list->DropChannel(index, *dragged);
  m_list->InvalidateItem(index);
  return true;
}
