/*
 * Paints black backgrounds, pictures and paging arrows, and turns user input into signals that
 * owners connect to. The arrow button and the toolbar both report through a command signal
 * carrying an integer id. The picture widget keeps a whole image and a partial one, and its paint
 * code picks between them by what has been loaded so far. The list runs its own drag from press
 * through move to release or Escape; a source row and a shown marker index are the drag's only
 * state, and the marker is painted from the latter.
 */
#include "controls/widgets/small_controls.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/qt/controlid.h"
#include "controls/widgets/widget_artwork.h"

// ---------------------------------------------------------------------------
// CBGFrame

CBGFrame::CBGFrame(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// The constructor sets WA_OpaquePaintEvent, so Qt does not clear the background first. This fill
// must cover the whole rectangle or stale pixels would show.
void CBGFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

// ---------------------------------------------------------------------------
// CBGImage

CBGImage::CBGImage(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// Drops both cached images, since either could belong to the former id. Zeroing m_shownFor makes
// the next paint of a non-empty widget fetch rows again.
void CBGImage::SetBitmap(int resourceId) {
  m_nResourceId = resourceId;
  m_bitmap = QImage();
  m_loaded = false;
  m_shown = QImage();
  m_shownFor = 0;
  update();
}

// Loads the whole picture on first call, which also switches paintEvent to it. m_loaded, not a
// null check, marks the attempt, so a load that gave a null image is not repeated until SetBitmap.
const QImage& CBGImage::Bitmap() const {
  if (!m_loaded) {
    m_bitmap = orv::LoadBitmapResource(m_nResourceId);
    m_loaded = true;
  }
  return m_bitmap;
}

void CBGImage::paintEvent(QPaintEvent*) {
  // Only the rows the window shows are made (a strip of a large picture
  // costs a strip); the whole picture when it was made for the size.
  if (m_loaded) {
    m_shown = m_bitmap;
  } else if (m_shownFor < height()) {
    // Rows are fetched again only when the widget outgrows them. Taken for height 300, they are
    // replaced at 500; shrinking to 200 then keeps the 500 rows and the widget clips the rest.
    m_shown = orv::LoadBitmapTop(m_nResourceId, height());
    m_shownFor = height();
  }
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (!m_shown.isNull()) p.drawImage(0, 0, m_shown);
}

// ---------------------------------------------------------------------------
// CButtonViewShift

CButtonViewShift::CButtonViewShift(QWidget* parent, bool left) : QAbstractButton(parent), m_bLeft(left) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(this, &QAbstractButton::clicked, this, [this] { emit command(orv::ControlId(this)); });
}

void CButtonViewShift::enterEvent(QEnterEvent* event) {
  orv::OnThemedButtonMouseMove(this, m_bHovered);
  QAbstractButton::enterEvent(event);
}

void CButtonViewShift::leaveEvent(QEvent* event) {
  orv::OnThemedButtonMouseLeave(this, m_bHovered);
  QAbstractButton::leaveEvent(event);
}

void CButtonViewShift::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  const bool pressed = isDown();
  const bool enabled = isEnabled();
  // Opened at paint time, and tried again on later paints while the handle is still empty.
  if (m_theme.IsEmpty() && QueryAppThemed()) m_theme.Open(this, QStringLiteral("SCROLLBAR"));
  // The themed state is asked again even with a handle held, so forcing the classic look takes
  // effect at the next repaint.
  if (!m_theme.IsEmpty() && QueryAppThemed()) {
    const int base = m_bLeft ? 9 : 13;  // normal, hot, pressed, disabled follow
    // Pressed wins over hovered, and hovered over the enabled test. A pressed left arrow gives 9 +
    // 2 = 11, a disabled right one without hover 13 + 3 = 16.
    const int state = pressed ? base + 2 : m_bHovered ? base + 1 : enabled ? base : base + 3;
    if (m_theme.DrawBackground(p, 1, state, rect())) return;
  }
  orv::DrawClassicScrollArrow(p, rect(), m_bLeft, pressed, !enabled, m_bHovered);
}

// ---------------------------------------------------------------------------
// CCfgToolbar

namespace {
struct ToolbarButton {
  int command;
  const char* text;
};
// The first twelve ids must stay consecutive and in IcfSlot order, because UpdateIcfButtons
// computes an id from its slot.
constexpr ToolbarButton kToolbarButtons[] = {
    {32794, "Fuel ICF"},         {32795, "Sensors ICF"},       {32796, "System ICF"},
    {32797, "Idle ICF"},         {32798, "Spark ICF"},         {32799, "Inputs/Outputs ICF"},
    {32800, "Boost ICF"},        {32801, "Water/Methanol ICF"}, {32802, "Nitrous ICF"},
    {32803, "Transmission ICF"}, {32804, "Drive By Wire ICF"}, {32805, "Traction ICF"},
    {32814, "Define IO Pin Map"},
};
}  // namespace

CCfgToolbar::CCfgToolbar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("IcfToolbar"));
  for (const ToolbarButton& b : kToolbarButtons) {
    QAction* a = addAction(QString::fromLatin1(b.text));
    a->setData(b.command);
    a->setObjectName(QStringLiteral("cmd%1").arg(b.command));
    const int id = b.command;
    connect(a, &QAction::triggered, this, [this, id] { emit command(id); });
  }
  // No folder is known yet, so the toolbar starts with its buttons hidden.
  UpdateIcfButtons(nullptr);
}

// Searches the actions by their data. An id without a button gives nullptr, which callers must
// check.
QAction* CCfgToolbar::ButtonAction(int commandId) const {
  const auto all = actions();
  for (QAction* a : all)
    if (a->data().toInt() == commandId) return a;
  return nullptr;
}

// Slot 4 maps to 32794 + 4 = 32798, the Spark button. The signal goes out on each call, even if no
// visibility changed.
void CCfgToolbar::UpdateIcfButtons(const IcfPresentFlags* present) {
  for (int slot = 0; slot < IcfSlotCount; ++slot)
    if (QAction* a = ButtonAction(kFirstIcfCommand + slot)) a->setVisible(present && present->test(slot));
  if (QAction* a = ButtonAction(kPinMapCommand)) a->setVisible(present != nullptr);
  updateGeometry();
  emit buttonsChanged();
}

// ---------------------------------------------------------------------------
// CComboBoxNoScroll

CComboBoxNoScroll::CComboBoxNoScroll(QWidget* parent) : QComboBox(parent) {}

void CComboBoxNoScroll::wheelEvent(QWheelEvent* event) {
  // The wheel belongs to the scrolling view that holds the page.
  QAbstractScrollArea* view = nullptr;
  // Climbs the parents and stops at the nearest scroll area; the loop ends with view null if there
  // is none.
  for (QWidget* p = parentWidget(); p && !view; p = p->parentWidget()) view = qobject_cast<QAbstractScrollArea*>(p);
  if (!view) {
    // An ignored wheel event travels on to the parent widget.
    event->ignore();
    return;
  }
  // The viewport receives a scroll area's wheel events, so the position is remapped to its
  // coordinates.
  QWidget* target = view->viewport();
  const QPointF pos = target->mapFromGlobal(event->globalPosition());
  QWheelEvent passed(pos, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                     event->modifiers(), event->phase(), event->inverted(), event->source());
  QCoreApplication::sendEvent(target, &passed);
  // Accepting the original keeps Qt from also passing it up the parents, which could scroll the
  // page twice.
  event->accept();
}

// ---------------------------------------------------------------------------
// CDragListBoxEx

CDragListBoxEx::CDragListBoxEx(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt's own item dragging stays off because the mouse handlers below do the reordering.
  setDragDropMode(QAbstractItemView::NoDragDrop);
}

// `target` counts rows before the item is removed, so a downward move loses one. With 5 items,
// source 1 and target 4 end at row 3, while source 3 and target 1 end at row 1. Targets equal to
// source or source + 1 are the gaps on either side of the item, hence no move.
int CDragListBoxEx::DropDestination(int source, int target, int count) {
  if (source < 0 || source >= count || target < 0 || target > count) return -1;
  if (target == source || target == source + 1) return -1;
  return source < target ? target - 1 : target;
}

// An empty list gives 0, a valid insertion index. A point level with the items but not on one
// gives -1.
int CDragListBoxEx::IndexUnderPoint(const QPoint& p) const {
  if (!viewport()->rect().contains(p)) return -1;
  if (QListWidgetItem* it = itemAt(p)) return row(it);
  const int n = count();
  if (n == 0) return 0;
  const QRect last = visualItemRect(item(n - 1));
  return p.y() > last.bottom() ? n : -1;
}

// The band is 4 pixels high and straddles the boundary: an item top at 40 gives rows 38 to 41. At
// the viewport's edge the clip trims it. Index -1 gives an empty rectangle, which means no marker.
QRect CDragListBoxEx::MarkerRect(int index) const {
  const int n = count();
  if (index < 0 || index > n) return QRect();
  QRect r;
  int y = 0;
  if (n == 0) {
    r = viewport()->rect();
  } else if (index < n) {
    r = visualItemRect(item(index));
    y = r.top();
  } else {
    r = visualItemRect(item(n - 1));
    y = r.bottom() + 1;
  }
  return QRect(r.left(), y - 2, r.width(), 4).intersected(viewport()->rect());
}

// Invalidates both the old and the new band, so the old marker is erased as the new one appears.
// The old rectangle has to be computed before the index is overwritten.
void CDragListBoxEx::DrawInsert(int index) {
  if (index == m_nShownIndex) return;
  viewport()->update(MarkerRect(m_nShownIndex));
  m_nShownIndex = index;
  viewport()->update(MarkerRect(m_nShownIndex));
}

bool CDragListBoxEx::BeginDrag(const QPoint& point) {
  m_nShownIndex = -1;
  DrawInsert(IndexUnderPoint(point));
  return true;
}

void CDragListBoxEx::CancelDrag(const QPoint&) {
  DrawInsert(-1);
  m_nDragSource = -1;
  unsetCursor();
}

// The cursor reflects only whether the point has an insertion index, so it also allows a drop that
// would leave the order unchanged.
Qt::CursorShape CDragListBoxEx::Dragging(const QPoint& point) {
  const int index = IndexUnderPoint(point);
  DrawInsert(index);
  return index == -1 ? Qt::ForbiddenCursor : Qt::DragMoveCursor;
}

void CDragListBoxEx::Dropped(int sourceIndex, const QPoint& point) {
  DrawInsert(-1);
  // The count must be read before takeItem, as DropDestination works on the list with the item
  // still in it.
  const int dest = DropDestination(sourceIndex, IndexUnderPoint(point), count());
  if (dest < 0) return;
  // takeItem hands ownership to this function and insertItem gives it back to the list, so there
  // must be no return between them.
  QListWidgetItem* moved = takeItem(sourceIndex);  // keeps its text and item data
  insertItem(dest, moved);
  setCurrentRow(dest);
  // Emitted last, so receivers see the finished order and selection. Dropping row 0 on row 2 of 4
  // emits (0, 1).
  emit itemMoved(sourceIndex, dest);
}

void CDragListBoxEx::mousePressEvent(QMouseEvent* event) {
  QListWidget::mousePressEvent(event);
  const QPoint p = event->position().toPoint();
  // A press on empty space starts no drag, leaving m_nDragSource at -1.
  if (event->button() == Qt::LeftButton && itemAt(p)) {
    m_nDragSource = row(itemAt(p));
    BeginDrag(p);
  }
}

void CDragListBoxEx::mouseMoveEvent(QMouseEvent* event) {
  if (m_nDragSource >= 0 && (event->buttons() & Qt::LeftButton)) {
    setCursor(Dragging(event->position().toPoint()));
    // The base handler is skipped during a drag, so the selection does not follow the pointer.
    return;
  }
  QListWidget::mouseMoveEvent(event);
}

void CDragListBoxEx::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  if (m_nDragSource >= 0 && event->button() == Qt::LeftButton) {
    const int source = m_nDragSource;
    // Cleared before Dropped, so slots run by itemMoved find no drag in progress.
    m_nDragSource = -1;
    unsetCursor();
    Dropped(source, event->position().toPoint());
  }
}

void CDragListBoxEx::keyPressEvent(QKeyEvent* event) {
  if (m_nDragSource >= 0 && event->key() == Qt::Key_Escape) {
    // This resets the source row, so the later button release drops nothing.
    CancelDrag(QPoint());
    return;
  }
  QListWidget::keyPressEvent(event);
}

void CDragListBoxEx::paintEvent(QPaintEvent* event) {
  // Items are painted first because the marker is XORed over their pixels.
  QListWidget::paintEvent(event);
  const QRect marker = MarkerRect(m_nShownIndex);
  if (marker.isEmpty()) return;
  // A halftone band that inverts what lies under it.
  QPainter p(viewport());
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.fillRect(marker, QBrush(Qt::white, Qt::Dense4Pattern));
}
