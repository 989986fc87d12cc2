/*
 * Shows the pin map as a list of unassigned items and tables of connector pins, and moves items
 * between them by drag and drop. A press in either widget arms a drag, and moving far enough hands
 * the item to the host's RunItemDrag. The widget under the pointer asks the host which item is
 * carried, tests it against the pin map and, on a drop, changes the map and notifies the host.
 * Only after that does the source widget let go of the item, and only if the drag reported a move.
 * Both widgets refuse drops until RegisterDropTarget has been called. The tables point at pin
 * records they do not own, so they have to be cleared before those records go.
 */
#include "pages/system_io/pinmaplists.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <array>

#include "pages/base/pageids.h"
#include "configdoc/configdoc.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/clipformats.h"
#include "platform/core/safe_name.h"

namespace {

const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kGlyphRed(0xFF, 0x20, 0x20);
const QColor kDropHighlight(0x20, 0x30, 0x80);
constexpr int kTextInset = 5;
// The column that shows icons and assigned names. Drags start only here; the columns before it are
// plain text.
constexpr int kTypeColumn = 2;
// An entry of the unassigned list stores where its record lies, as ICF type and offset, instead of
// a pointer. AddItem writes the two roles and Item resolves them again at each use.
constexpr int kRoleIcf = Qt::UserRole;
constexpr int kRoleOffset = Qt::UserRole + 1;

// Order of the capability icons of an empty pin.
constexpr std::array<int, 11> kMaskIconOrder = {32, 1, 2, 4, 8, 16, 128, 256, 64, 512, 1024};

// An item with a non-zero Marker() gets the same green as an input pin in PinColour; the others
// share yellow.
QColor ItemColour(ConstIoItemHeader item) { return item.Marker() ? kGreen : kYellow; }
QColor PinColour(const PinRecord& pin) { return pin.kind == PinRecord::Input ? kGreen : kYellow; }

// The opaque black background matches the black cells the icon is drawn on. A glyph of two
// characters, such as "P+", uses 10 pixels instead of 13 so that it fits the same square.
QImage MakeGlyph(const QString& glyph) {
  QImage image(pinmap::kIconSize, pinmap::kIconSize, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(glyph.size() > 1 ? 10 : 13);
  f.setBold(true);
  p.setFont(f);
  p.setPen(kGlyphRed);
  p.drawText(QRect(0, 0, pinmap::kIconSize, pinmap::kIconSize), Qt::AlignCenter, glyph);
  return image;
}

// The coordinates are fixed pixels and do not scale: the body reaches x = 13 and y = 14.5, so a
// smaller kIconSize would cut it off.
QImage MakePadlock() {
  QImage image(pinmap::kIconSize, pinmap::kIconSize, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPen shackle(kGlyphRed, 1.6);
  p.setPen(shackle);
  p.setBrush(Qt::NoBrush);
  QPainterPath arc;
  arc.moveTo(5, 8);
  arc.lineTo(5, 5.5);
  // Starts at the left point (5, 5.5), where the line before it ended, and sweeps clockwise over
  // the top to (11, 5.5). The last line then goes down into the body.
  arc.arcTo(QRectF(5, 2, 6, 7), 180, -180);
  arc.lineTo(11, 8);
  p.drawPath(arc);
  p.setPen(Qt::NoPen);
  p.setBrush(kGlyphRed);
  p.drawRoundedRect(QRectF(3, 7.5, 10, 7), 1.2, 1.2);
  p.setBrush(Qt::black);
  p.drawEllipse(QRectF(7, 9.5, 2, 2));
  p.drawRect(QRectF(7.5, 11, 1, 2));
  return image;
}

}  // namespace

namespace pinmap {

QString MimeType() {
  // The application registers the format at start; the same name always
  // gets the same number, so asking again is harmless.
  if (g_cfCIO == 0) g_cfCIO = RegisterClipboardFormat("CIO");
  return ClipboardMimeType(g_cfCIO);
}

// QByteArray copies the encoded bytes, so the data stays valid after the local buffer is gone.
std::unique_ptr<QMimeData> MakeMimeData(const CioPayload& payload) {
  const auto bytes = EncodePayload(payload);
  auto data = std::make_unique<QMimeData>();
  data->setData(MimeType(), QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
  return data;
}

// The returned reference is to the one shared runner, so assigning to it replaces how drags are
// run everywhere it is used. The default runner blocks until the drag ends and returns the action
// the target accepted.
Runner& DragRunner() {
  static Runner runner = [](QWidget* source, std::unique_ptr<QMimeData> data, Qt::DropActions allowed) {
    auto* drag = new QDrag(source);
    // setMimeData takes ownership, hence the release(); keeping the unique_ptr would free the data
    // twice.
    drag->setMimeData(data.release());
    return drag->exec(allowed, Qt::MoveAction);
  };
  return runner;
}

// The icons are drawn on the first call, which needs a running GUI application because glyphs are
// text; the references stay valid afterwards. The code must match exactly: 1 finds "5" and 2 finds
// "2", but the combination 3 finds nothing and gives the null image, which callers test with
// isNull().
const QImage& StyleIcon(int styleCode) {
  static const std::array<std::pair<int, QImage>, 12> icons = {{
      {1, MakeGlyph(QStringLiteral("5"))},
      {2, MakeGlyph(QStringLiteral("2"))},
      {4, MakeGlyph(QStringLiteral("T"))},
      {8, MakeGlyph(QStringLiteral("H"))},
      {16, MakeGlyph(QStringLiteral("G"))},
      {32, MakeGlyph(QStringLiteral("F"))},
      {64, MakeGlyph(QStringLiteral("S"))},
      {128, MakeGlyph(QStringLiteral("I"))},
      {256, MakeGlyph(QStringLiteral("D"))},
      {512, MakeGlyph(QStringLiteral("P+"))},
      {1024, MakeGlyph(QStringLiteral("P-"))},
      {kPadlock, MakePadlock()},
  }};
  static const QImage none;
  for (const auto& [code, image] : icons)
    if (code == styleCode) return image;
  return none;
}

// Reduces a style that may have several bits set to the single code StyleIcon can look up. The
// order of the list is the priority: a style with both the 5 volt and the thermistor bit gives the
// 5 volt icon.
int AvailableIconCode(std::int32_t style) {
  for (int code : {IO_STYLE_DIGITAL_SPEED, IO_STYLE_5VOLT, IO_STYLE_20VOLT, IO_STYLE_THERMISTOR, IO_STYLE_PLUS12V,
                   IO_STYLE_GROUND})
    if (style & code) return code;
  constexpr std::int32_t kOthers = IO_STYLE_HBRIDGE | IO_STYLE_IPU_SPEED | IO_STYLE_PWM_PLUS | IO_STYLE_PWM_MINUS;
  // The injector icon wins over the four styles in kOthers and is also the fallback for a style
  // with no known bit, including 0. The loop below is therefore reached only when at least one of
  // the four is set.
  if ((style & IO_STYLE_INJECTOR) || (style & kOthers) == 0) return IO_STYLE_INJECTOR;
  for (int code : {IO_STYLE_HBRIDGE, IO_STYLE_IPU_SPEED, IO_STYLE_PWM_PLUS, IO_STYLE_PWM_MINUS})
    if (style & code) return code;
  return IO_STYLE_INJECTOR;
}

}  // namespace pinmap

// ---------------------------------------------------------------------------
// Registration

namespace {
template <class List>
bool EnableDrops(List& list) {
  if (!list.viewport()) {
    orv::AfxMessageBox(CListBoxAvailableIO::kRegisterFailedText);
    return false;
  }
  // In a Qt scroll area the drag events arrive at the viewport, so acceptance has to be set there
  // and not only on the list itself.
  list.viewport()->setAcceptDrops(true);
  return true;
}

// Accepts or refuses a drag event with the effect the target chose.
void Answer(QDragMoveEvent* event, Qt::DropAction action) {
  event->setDropAction(action);
  if (action == Qt::IgnoreAction)
    event->ignore();
  else
    event->accept();
}

// The action set here becomes the result of the drag at its source. A refused drop must report
// IgnoreAction, or the source would give up an item that nobody took.
void Answer(QDropEvent* event, bool accepted) {
  if (accepted) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
  }
}
}  // namespace

bool RegisterListDropTarget(CListBoxAvailableIO& list) { return list.RegisterDropTarget(); }
bool RegisterListDropTarget(CListCtrlPinConnector& list) { return list.RegisterDropTarget(); }

// ---------------------------------------------------------------------------
// CListBoxAvailableIO

class CListBoxAvailableIO::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(CListBoxAvailableIO* list) : QStyledItemDelegate(list), m_list(list) {}

  // The item is resolved from the document at each paint, so a changed name or style shows at the
  // next repaint. An entry that no longer resolves leaves only its background.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    p->save();
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(r, selected ? m_list->palette().color(QPalette::Highlight) : QColor(Qt::black));
    const IoItemHeader item = m_list->Item(index.row());
    if (item.IsValid()) {
      const QImage& icon = pinmap::StyleIcon(pinmap::AvailableIconCode(item.Style()));
      if (!icon.isNull()) p->drawImage(r.topLeft(), icon);
      p->setPen(ItemColour(item));
      // NameBox also gives the rectangle in ShownTexts, which keeps the reported place equal to
      // the drawn one.
      p->drawText(CListBoxAvailableIO::NameBox(r), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                  orv::FromAnsi(orv::SafeName(item.Name())));
    }
    if (option.state & QStyle::State_HasFocus) {
      QPen pen(QColor(0xC0, 0xC0, 0xC0));
      pen.setStyle(Qt::DotLine);
      p->setPen(pen);
      p->setBrush(Qt::NoBrush);
      p->drawRect(r.adjusted(1, 0, -1, -1));
    }
    p->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(m_list->ColumnWidth(), m_list->EntryHeight());
  }

 private:
  CListBoxAvailableIO* m_list;
};

CListBoxAvailableIO::CListBoxAvailableIO(IPinMapHost* host, QWidget* parent) : QListWidget(parent), m_host(host) {
  setItemDelegate(new Delegate(this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Turns off Qt's own item dragging, which would move list entries without touching the pin map.
  // The mouse handlers and the drop target below do the work instead.
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Entries run down and wrap into further columns, so a long list grows sideways and scrolls
  // horizontally; the vertical scroll bar is off for that reason.
  setFlow(QListView::TopToBottom);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::black);
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  viewport()->setAutoFillBackground(true);
}

CListBoxAvailableIO::~CListBoxAvailableIO() = default;

// Leaves 18 pixels for the icon. An entry 100 wide starting at 0 gives a name box from 18, 82
// wide; an entry narrower than 18 gives width 0, not a negative one.
QRect CListBoxAvailableIO::NameBox(const QRect& entry) {
  return QRect(entry.left() + 18, entry.top(), std::max(0, entry.width() - 18), entry.height());
}

// Reports only entries that lie wholly inside the viewport; one cut off at an edge or scrolled
// away is left out.
std::vector<orv::ShownText> CListBoxAvailableIO::ShownTexts() const {
  std::vector<orv::ShownText> texts;
  const QRect client = viewport()->rect();
  for (int i = 0; i < count(); ++i) {
    const QRect r = visualRect(model()->index(i, 0));
    const IoItemHeader entry = Item(i);
    if (!entry.IsValid() || !client.contains(r)) continue;
    texts.push_back({orv::FromAnsi(entry.Name()), QRectF(NameBox(r)), font(),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("entry %1").arg(i), {}});
  }
  return texts;
}

int CListBoxAvailableIO::EntryHeight() const { return 2 * QFontMetrics(font()).height(); }

// Sets the least width of a column, not the final one: ColumnWidth widens it for long names.
void CListBoxAvailableIO::SetColumnWidth(int width) {
  m_columnWidth = std::max(1, width);
  UpdateGrid();
}

int CListBoxAvailableIO::ColumnWidth() const {
  // Wide enough for the longest name after its icon.
  const QFontMetrics fm(font());
  // Takes the larger of the set width and what the longest name needs. With a set width of 100, a
  // name 120 pixels wide gives 18 + 120 + 5 = 143.
  int width = m_columnWidth;
  for (int i = 0; i < count(); ++i) {
    const IoItemHeader entry = Item(i);
    if (entry.IsValid()) width = std::max(width, 18 + fm.horizontalAdvance(orv::FromAnsi(entry.Name())) + kTextInset);
  }
  return width;
}

// The grid and the size hints of the entries are set together, because both depend on the longest
// name and on the font. It has to run after either changes.
void CListBoxAvailableIO::UpdateGrid() {
  const QSize cell(ColumnWidth(), EntryHeight());
  setGridSize(cell);
  for (int i = 0; i < count(); ++i) item(i)->setSizeHint(cell);
}

void CListBoxAvailableIO::changeEvent(QEvent* event) {
  QListWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateGrid();
}

// An item without a place in the document, or a call without host or document, adds nothing and
// reports nothing. There is no check for duplicates: adding the same item twice gives two entries.
void CListBoxAvailableIO::AddItem(ConstIoItemHeader item) {
  CConfigDoc* doc = m_host ? m_host->PinMapDocument() : nullptr;
  const auto place = doc ? pinmap::PayloadOf(*doc, item) : std::nullopt;
  if (!place) return;
  auto* entry = new QListWidgetItem;
  entry->setData(kRoleIcf, static_cast<qulonglong>(place->icfType));
  entry->setData(kRoleOffset, static_cast<qulonglong>(place->offset));
  addItem(entry);
  UpdateGrid();
}

// Gives an empty header for a row out of range or when there is no host or document, so callers
// test IsValid() before using it.
IoItemHeader CListBoxAvailableIO::Item(int index) const {
  const QListWidgetItem* entry = item(index);
  CConfigDoc* doc = m_host ? m_host->PinMapDocument() : nullptr;
  if (!entry || !doc) return IoItemHeader({});
  const pinmap::CioPayload place{static_cast<std::uint32_t>(entry->data(kRoleIcf).toULongLong()),
                                 static_cast<std::uint32_t>(entry->data(kRoleOffset).toULongLong())};
  return pinmap::ResolvePayload(*doc, place);
}

// Compares the address of the record, not its contents, so two items with equal names are still
// told apart.
int CListBoxAvailableIO::FindItem(ConstIoItemHeader wanted) const {
  for (int i = 0; i < count(); ++i)
    if (Item(i).Bytes().data() == wanted.Bytes().data()) return i;
  return -1;
}

bool CListBoxAvailableIO::RegisterDropTarget() {
  if (!EnableDrops(*this)) return false;
  m_dropTarget = std::make_unique<COleListBoxAvailableIODropTarget>(this);
  return true;
}

void CListBoxAvailableIO::mousePressEvent(QMouseEvent* event) {
  // The list selects the entry under the click first; the entry may then be
  // dragged when the click lies on the selected entry.
  QListWidget::mousePressEvent(event);
  // -1 means that no drag is armed. Each press starts from there, so an earlier press cannot leave
  // a stale row behind.
  m_pressIndex = -1;
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && currentRow() == index.row() && selectionModel()->isSelected(index)) {
    m_pressIndex = index.row();
    m_pressPos = event->position().toPoint();
  }
}

void CListBoxAvailableIO::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // The distance is the sum of both axes: with a start distance of 10, moving 6 right and 4 down
  // is enough. Below it the move goes to the base class.
  if ((event->buttons() & Qt::LeftButton) && m_pressIndex >= 0 &&
      (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
    // Disarmed before the drag runs, because the drag has its own event loop and the release may
    // not arrive here. Otherwise the next move could start a second drag.
    const int index = std::exchange(m_pressIndex, -1);
    const IoItemHeader dragged = Item(index);
    if (!dragged.IsValid() || !m_host) return;
    if (m_host->RunItemDrag(this, dragged) == Qt::MoveAction) {
      // Taken by a pin: the entry goes.
      const int row = FindItem(dragged);
      // The row is searched for again because the list may have changed during the drag. The entry
      // goes only if the item now sits on a pin. takeItem hands over ownership, so the entry must
      // be deleted here.
      if (row >= 0 && pinmap::PinOfItem(m_host->PinMapDocument()->IoMgr(), dragged)) delete takeItem(row);
    }
    return;
  }
  QListWidget::mouseMoveEvent(event);
}

void CListBoxAvailableIO::mouseReleaseEvent(QMouseEvent* event) {
  m_pressIndex = -1;
  QListWidget::mouseReleaseEvent(event);
}

// Entering is answered by the same test as moving, so the pointer shows the right effect from the
// start.
void CListBoxAvailableIO::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CListBoxAvailableIO::dragMoveEvent(QDragMoveEvent* event) {
  Answer(event, m_dropTarget ? m_dropTarget->OnDragOver(event->mimeData()) : Qt::IgnoreAction);
}

void CListBoxAvailableIO::dropEvent(QDropEvent* event) {
  Answer(event, m_dropTarget && m_dropTarget->OnDrop(event->mimeData()));
}

// Runs for each drag move and only asks; the pin map stays as it is until OnDrop.
Qt::DropAction COleListBoxAvailableIODropTarget::OnDragOver(const QMimeData* data) {
  IPinMapHost* host = m_list->Host();
  CConfigDoc* doc = host ? host->PinMapDocument() : nullptr;
  if (!doc) return Qt::IgnoreAction;
  const IoItemHeader item = host->DraggedItem(data);
  return item.IsValid() && pinmap::AvailableAccepts(doc->IoMgr(), item) ? Qt::MoveAction : Qt::IgnoreAction;
}

bool COleListBoxAvailableIODropTarget::OnDrop(const QMimeData* data) {
  IPinMapHost* host = m_list->Host();
  CConfigDoc* doc = host ? host->PinMapDocument() : nullptr;
  if (!doc) return false;
  const IoItemHeader item = host->DraggedItem(data);
  // The pin map changes first, and the entry is added only if that succeeded. The host is told
  // last, when list and map agree again.
  if (!item.IsValid() || !pinmap::DropOnAvailable(doc->IoMgr(), item)) return false;
  m_list->AddItem(item);
  host->NotifyChanged(cfgpage::kHintPinMap);
  return true;
}

// ---------------------------------------------------------------------------
// CPinListBase

class CPinListBase::Model : public QAbstractTableModel {
 public:
  explicit Model(CPinListBase* list) : QAbstractTableModel(list), m_list(list) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
  }
  // Supplies only the text. Colours and icons do not come through model roles but are painted by
  // the list's DrawCell.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return m_list->CellText(index.row(), index.column());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(m_headings.size()))
      return {};
    return m_headings[static_cast<std::size_t>(section)];
  }
  void SetHeadings(std::vector<QString> headings) {
    beginResetModel();
    m_headings = std::move(headings);
    endResetModel();
  }
  void SetHeading(int column, const QString& text) {
    if (column < 0 || column >= static_cast<int>(m_headings.size())) return;
    m_headings[static_cast<std::size_t>(column)] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
  }
  // Resets the whole model instead of inserting rows. The count must match the derived list's own
  // records, so that list changes its vector first and then calls ResetRows.
  void SetRows(int rows) {
    beginResetModel();
    m_rows = rows;
    endResetModel();
  }
  // Rows out of range are ignored, which lets callers pass the -1 that stands for an unknown pin
  // or for no drop row.
  void RowChanged(int row) {
    if (row >= 0 && row < m_rows) emit dataChanged(index(row, 0), index(row, columnCount({}) - 1));
  }
  int Rows() const { return m_rows; }

 private:
  CPinListBase* m_list;
  std::vector<QString> m_headings;
  int m_rows = 0;
};

class CPinListBase::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(CPinListBase* list) : QStyledItemDelegate(list), m_list(list) {}
  // The base class paint is not called, so DrawCell is responsible for the whole cell, background
  // included. The list's own font is set because positions are measured with font(); another font
  // would put names and hit areas apart.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    p->setFont(m_list->font());
    m_list->DrawCell(*p, index.row(), index.column(), option.rect);
    p->restore();
  }

 private:
  CPinListBase* m_list;
};

CPinListBase::CPinListBase(QWidget* parent) : QTableView(parent), m_model(new Model(this)) {
  setModel(m_model);
  setItemDelegate(new Delegate(this));
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Qt does not let a section go below its minimum size, and the style's default could hold the
  // rows taller than RowHeight().
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setHighlightSections(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);  // full-row select
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setFocusPolicy(Qt::NoFocus);
  setWordWrap(false);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::black);
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::Text, Qt::white);
  setPalette(pal);
  viewport()->setAutoFillBackground(true);
  UpdateRowHeight();
}

CPinListBase::~CPinListBase() = default;

void CPinListBase::SetColumns(const std::vector<std::pair<QString, int>>& columns) {
  std::vector<QString> headings;
  for (const auto& c : columns) headings.push_back(c.first);
  m_model->SetHeadings(std::move(headings));
  // Widths come after the headings, because the columns exist only once the model has been reset
  // with them.
  for (std::size_t c = 0; c < columns.size(); ++c) setColumnWidth(static_cast<int>(c), columns[c].second);
}

void CPinListBase::SetHeading(int column, const QString& text) { m_model->SetHeading(column, text); }

int CPinListBase::RowCount() const { return m_model->Rows(); }

void CPinListBase::ResetRows(int count) { m_model->SetRows(count); }

void CPinListBase::RowChanged(int row) {
  m_model->RowChanged(row);
  // GetSubItemBounds leaves out the grid line, so the joined rectangle of first and last column is
  // widened by one pixel to the right and downwards.
  const QRect r = GetSubItemBounds(row, 0).united(GetSubItemBounds(row, m_model->columnCount({}) - 1));
  viewport()->update(r.adjusted(0, 0, 1, 1));
}

int CPinListBase::RowHeight() const { return QFontMetrics(font()).height() + 2; }

void CPinListBase::UpdateRowHeight() { verticalHeader()->setDefaultSectionSize(RowHeight()); }

void CPinListBase::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateRowHeight();
}

// Gives the cell in viewport coordinates without its grid line: a column at x = 60, 100 wide, in a
// row 18 high gives a rectangle 99 wide and 17 high. A row or column out of range gives an empty
// rectangle. Once the table is scrolled the position can be negative.
QRect CPinListBase::GetSubItemBounds(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= m_model->columnCount({})) return {};
  const int grid = showGrid() ? 1 : 0;
  const int x = columnViewportPosition(column);
  int right = x + columnWidth(column);
  if (column == 0) {
    // Up to where the next visible column begins.
    for (int c = 1; c < m_model->columnCount({}); ++c)
      if (!isColumnHidden(c)) {
        right = columnViewportPosition(c);
        break;
      }
  }
  return QRect(x, rowViewportPosition(row), std::max(0, right - x - grid), std::max(0, rowHeight(row) - grid));
}

// Gives {-1, -1} where there is no cell. Pin(-1) is null, so callers can pass the row on and test
// only the pin.
std::pair<int, int> CPinListBase::SubItemHitTest(const QPoint& point) const {
  const QModelIndex index = indexAt(point);
  if (!index.isValid()) return {-1, -1};
  return {index.row(), index.column()};
}

void CPinListBase::DrawCellText(QPainter& p, const QRect& rect, int left, const QString& text,
                                const QColor& colour) {
  p.setPen(colour);
  // QRect::right() is the last pixel inside, hence the + 1. A cell from 60, 99 wide, has right()
  // 158; with text starting at 65 the box is 158 - 5 - 65 + 1 = 89 wide and keeps 5 pixels free at
  // the right.
  const QRect box(left, rect.top(), std::max(0, rect.right() - kTextInset - left + 1), rect.height());
  p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// Uses the same box and alignment as DrawCellText; a change to one has to be made in the other, or
// the reported text places no longer match the picture.
orv::ShownText CPinListBase::CellTextBox(const QRect& rect, int left, const QString& text) const {
  const QRect box(left, rect.top(), std::max(0, rect.right() - kTextInset - left + 1), rect.height());
  return {text, QRectF(box), font(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, {}, {}};
}

std::vector<orv::ShownText> CPinListBase::ShownTexts() const {
  std::vector<orv::ShownText> texts;
  const QRect client = viewport()->rect();
  const int columns = m_model->columnCount({});
  for (int row = 0; row < RowCount(); ++row)
    for (int column = 0; column < columns; ++column) {
      if (isColumnHidden(column)) continue;
      const QRect rect = GetSubItemBounds(row, column);
      // Skips cells that are only partly visible, so each text reported is from a cell fully on
      // screen.
      if (rect.isEmpty() || !client.contains(rect)) continue;
      for (orv::ShownText& t : CellTexts(row, column, rect)) {
        if (t.text.isEmpty()) continue;
        t.what = QStringLiteral("row %1 column %2").arg(row).arg(column);
        texts.push_back(std::move(t));
      }
    }
  return texts;
}

// ---------------------------------------------------------------------------
// CListCtrlPinConnector

CListCtrlPinConnector::CListCtrlPinConnector(IPinMapHost* host, QWidget* parent)
    : CPinListBase(parent), m_host(host) {
  // Without tracking, Qt sends move events only while a button is down, and the hand cursor would
  // not follow the pointer.
  viewport()->setMouseTracking(true);
}

CListCtrlPinConnector::~CListCtrlPinConnector() = default;

void CListCtrlPinConnector::Clear() {
  m_pins.clear();
  // The drop row is an index into the old pins, so it must not survive them and highlight an
  // unrelated row later.
  m_dropRow = -1;
  ResetRows(0);
}

void CListCtrlPinConnector::AddPin(PinRecord* pin) {
  if (!pin) return;
  m_pins.push_back(pin);
  ResetRows(static_cast<int>(m_pins.size()));
}

PinRecord* CListCtrlPinConnector::Pin(int row) const {
  return row >= 0 && row < static_cast<int>(m_pins.size()) ? m_pins[static_cast<std::size_t>(row)] : nullptr;
}

int CListCtrlPinConnector::RowOf(const PinRecord* pin) const {
  for (std::size_t r = 0; r < m_pins.size(); ++r)
    if (m_pins[r] == pin) return static_cast<int>(r);
  return -1;
}

void CListCtrlPinConnector::RedrawPin(const PinRecord* pin) { RowChanged(RowOf(pin)); }

// A drag calls this at each move, so an unchanged row returns at once. Otherwise both the old and
// the new row are redrawn; -1 removes the highlight.
void CListCtrlPinConnector::SetDropHighlight(int row) {
  if (row == m_dropRow) return;
  const int old = std::exchange(m_dropRow, row);
  RowChanged(old);
  RowChanged(row);
}

bool CListCtrlPinConnector::RegisterDropTarget() {
  if (!EnableDrops(*this)) return false;
  m_dropTarget = std::make_unique<COleListCtrlPinConnectorDropTarget>(this);
  return true;
}

QString CListCtrlPinConnector::CellText(int row, int column) const {
  const PinRecord* pin = Pin(row);
  if (!pin) return {};
  switch (column) {
    case 0: return orv::FromAnsi(pin->label);
    case 1: return orv::FromAnsi(pin->pinName);
    // The joined names serve as the model's text. DrawCell does not use them for this column but
    // paints the items one by one.
    case 2: return orv::FromAnsi(orv::SafeName(pin->GetAssignedNames()));
    default: return {};
  }
}

// Returns whether an icon was drawn, so that callers move what follows only when the space is
// really taken.
bool CListCtrlPinConnector::DrawStyleIcon(QPainter& p, const QRect& rect, int styleCode) const {
  const QImage& icon = pinmap::StyleIcon(styleCode);
  if (icon.isNull()) return false;
  p.drawImage(QPoint(rect.left(), rect.top() + (rect.height() - pinmap::kIconSize) / 2), icon);
  return true;
}

// Repeats the spacing of DrawAssignedNames so that clicks meet the names as drawn; the two must
// change together. Without a style icon, a cell at 100 with names 40 and 35 wide, comma included,
// gives the boxes 105 to 145 and 148 to 183.
std::vector<CListCtrlPinConnector::NameBox> CListCtrlPinConnector::NameBoxes(const QRect& rect,
                                                                            const PinRecord& pin) const {
  std::vector<NameBox> boxes;
  const int count = pin.CountPinAssignments();
  if (count == 0) return boxes;
  const QFontMetrics fm(font());
  int left = rect.left() + (pinmap::StyleIcon(pin.Item(0).Style()).isNull() ? 0 : pinmap::kIconSize) + kTextInset;
  for (int k = 0; k < count; ++k) {
    const IoItemHeader item = pin.Item(k);
    const QString text = (k > 0 ? QStringLiteral(",") : QString()) + orv::FromAnsi(orv::SafeName(item.Name()));
    const int width = fm.horizontalAdvance(text);
    boxes.push_back({left, left + width});
    left += width + 3;
    if (item.Locked()) left += pinmap::kIconSize;
  }
  return boxes;
}

void CListCtrlPinConnector::DrawAssignedNames(QPainter& p, const QRect& rect, const PinRecord& pin) const {
  p.fillRect(rect, Qt::black);
  const int count = pin.CountPinAssignments();
  if (count == 0) return;
  const QFontMetrics fm(font());
  int left = rect.left() + kTextInset;
  for (int k = 0; k < count; ++k) {
    const IoItemHeader item = pin.Item(k);
    const QColor colour = ItemColour(item);
    const QString text = (k > 0 ? QStringLiteral(",") : QString()) + orv::FromAnsi(orv::SafeName(item.Name()));
    const int width = fm.horizontalAdvance(text);
    // The names share the right edge of the cell. Once one passes it, the width left for the next
    // becomes 0 and it is not squeezed or wrapped.
    DrawCellText(p, QRect(left, rect.top(), rect.right() - left + 1, rect.height()), left, text, colour);
    // A disabled item is shown struck through, with the line as wide as its name and its comma.
    if (item.Enable() == 0) {
      const int y = rect.top() + rect.height() / 2;
      p.setPen(QPen(colour, 1));
      p.drawLine(left, y, left + width - 1, y);
    }
    left += width + 3;
    if (item.Locked()) {
      DrawStyleIcon(p, QRect(left, rect.top(), pinmap::kIconSize, rect.height()), pinmap::kPadlock);
      left += pinmap::kIconSize;
    }
  }
}

void CListCtrlPinConnector::DrawCell(QPainter& p, int row, int column, const QRect& rect) const {
  const PinRecord* pin = Pin(row);
  p.fillRect(rect, row == m_dropRow ? kDropHighlight : QColor(Qt::black));
  if (!pin) return;
  if (column != kTypeColumn) {
    DrawCellText(p, rect, rect.left() + kTextInset, CellText(row, column), PinColour(*pin));
    return;
  }
  // Tested before the assignments, so a reserved pin shows "RESERVED" even if items are assigned
  // to it.
  if (pin->reserved) {
    DrawStyleIcon(p, rect, pinmap::kPadlock);
    DrawCellText(p, rect, rect.left() + pinmap::kIconSize + kTextInset, QStringLiteral("RESERVED"), PinColour(*pin));
    return;
  }
  if (pin->CountPinAssignments() > 0) {
    // The icon comes from the first item alone, though several items may share the pin. The names
    // start after it only if that style has an icon.
    const bool icon = DrawStyleIcon(p, rect, pin->Item(0).Style());
    QRect names = rect;
    if (icon) names.setLeft(rect.left() + pinmap::kIconSize);
    DrawAssignedNames(p, names, *pin);
    if (row == m_dropRow) {
      // Keep the highlight visible behind the names' black.
      p.setPen(kDropHighlight.lighter(160));
      p.setBrush(Qt::NoBrush);
      p.drawRect(names.adjusted(0, 0, -1, -1));
    }
    return;
  }
  int x = rect.left();
  // An empty pin shows what it can do, one icon for each capability bit. Capabilities of 33, that
  // is 32 + 1, show "F" and then "5", because the order is that of kMaskIconOrder and not of the
  // bit values.
  for (int bit : kMaskIconOrder) {
    if (!(pin->capabilities & bit)) continue;
    if (DrawStyleIcon(p, QRect(x, rect.top(), pinmap::kIconSize, rect.height()), bit)) x += pinmap::kIconSize;
  }
}

std::vector<orv::ShownText> CListCtrlPinConnector::CellTexts(int row, int column, const QRect& rect) const {
  const PinRecord* pin = Pin(row);
  if (!pin) return {};
  if (column != kTypeColumn) return {CellTextBox(rect, rect.left() + kTextInset, CellText(row, column))};
  if (pin->reserved) return {CellTextBox(rect, rect.left() + pinmap::kIconSize + kTextInset, QStringLiteral("RESERVED"))};
  std::vector<orv::ShownText> texts;
  const int count = pin->CountPinAssignments();
  // An empty pin shows only icons, so there is no text to report.
  if (count == 0) return texts;
  QRect names = rect;
  if (!pinmap::StyleIcon(pin->Item(0).Style()).isNull()) names.setLeft(rect.left() + pinmap::kIconSize);
  const QFontMetrics fm(font());
  int left = names.left() + kTextInset;
  for (int k = 0; k < count; ++k) {
    const IoItemHeader item = pin->Item(k);
    const QString text = (k > 0 ? QStringLiteral(",") : QString()) + orv::FromAnsi(item.Name());
    texts.push_back(CellTextBox(names, left, text));
    left += fm.horizontalAdvance(text) + 3;
    if (item.Locked()) left += pinmap::kIconSize;
  }
  return texts;
}

IoItemHeader CListCtrlPinConnector::HitAssignedName(int row, int x) const {
  const PinRecord* pin = Pin(row);
  if (!pin || pin->CountPinAssignments() == 0) return IoItemHeader({});
  // With a single item the whole cell counts as its name, so a click on the icon or beside the
  // text picks it up too.
  if (pin->CountPinAssignments() == 1) return pin->Item(0);
  // Picks the first box that ends to the right of x. With boxes 105 to 145 and 148 to 183, x = 120
  // gives the first item, 146 in the gap gives the second, and 200 gives none.
  const auto boxes = NameBoxes(GetSubItemBounds(row, kTypeColumn), *pin);
  for (std::size_t k = 0; k < boxes.size(); ++k)
    if (boxes[k].right > x) return pin->Item(static_cast<int>(k));
  return IoItemHeader({});
}

bool CListCtrlPinConnector::ShowsHandAt(const QPoint& point) const {
  const auto [row, column] = SubItemHitTest(point);
  const PinRecord* pin = Pin(row);
  if (column != kTypeColumn || !pin) return false;
  // Only the first item's lock counts, as in mousePressEvent, so the hand appears just where a
  // press gets past that same test.
  const IoItemHeader first = pin->Item(0);
  return first.IsValid() && first.Locked() == 0;
}

void CListCtrlPinConnector::mousePressEvent(QMouseEvent* event) {
  CPinListBase::mousePressEvent(event);
  m_pressRow = -1;
  m_pressItem.reset();
  if (event->button() != Qt::LeftButton || !m_host || !m_host->PinMapDocument()) return;
  const QPoint pos = event->position().toPoint();
  const auto [row, column] = SubItemHitTest(pos);
  const PinRecord* pin = Pin(row);
  if (column != kTypeColumn || !pin || pin->reserved) return;
  const IoItemHeader first = pin->Item(0);
  // A locked first item holds the whole pin: the other items on it cannot be dragged either.
  if (!first.IsValid() || first.Locked()) return;
  const IoItemHeader item = HitAssignedName(row, pos.x());
  if (!item.IsValid() || !pinmap::IsDraggable(*pin, item)) return;
  // The place is kept instead of the header, and StartDrag resolves it again, so the record is
  // looked up in the document as it is when the drag begins.
  m_pressItem = pinmap::PayloadOf(*m_host->PinMapDocument(), item);
  if (!m_pressItem) return;
  // Set last, so a row of 0 or more means that an item is stored as well. mouseMoveEvent tests
  // only the row.
  m_pressRow = row;
  m_pressPos = pos;
}

void CListCtrlPinConnector::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if ((event->buttons() & Qt::LeftButton) && m_pressRow >= 0) {
    if ((pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) StartDrag();
    return;
  }
  if (ShowsHandAt(pos))
    viewport()->setCursor(Qt::PointingHandCursor);
  else
    viewport()->unsetCursor();
  CPinListBase::mouseMoveEvent(event);
}

void CListCtrlPinConnector::mouseReleaseEvent(QMouseEvent* event) {
  m_pressRow = -1;
  m_pressItem.reset();
  CPinListBase::mouseReleaseEvent(event);
}

void CListCtrlPinConnector::StartDrag() {
  // Row and item are both cleared before the drag runs, so a later move cannot start it again.
  PinRecord* source = Pin(std::exchange(m_pressRow, -1));
  const auto place = std::exchange(m_pressItem, std::nullopt);
  CConfigDoc* doc = m_host->PinMapDocument();
  if (!source || !place || !doc) return;
  const IoItemHeader item = pinmap::ResolvePayload(*doc, *place);
  if (!item.IsValid()) return;
  // The target has taken the item when the drag reports a move; the old
  // row lets it go (a drop on the unassigned list has done so already).
  if (m_host->RunItemDrag(this, item) == Qt::MoveAction) pinmap::ReleaseFromSource(*source, item);
  // Redrawn after a refused drag as well. If the pin has left the table meanwhile, RowOf gives -1
  // and nothing happens.
  RedrawPin(source);
}

void CListCtrlPinConnector::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CListCtrlPinConnector::dragMoveEvent(QDragMoveEvent* event) {
  Answer(event, m_dropTarget ? m_dropTarget->OnDragOver(event->mimeData(), event->position().toPoint())
                             : Qt::IgnoreAction);
}

void CListCtrlPinConnector::dragLeaveEvent(QDragLeaveEvent* event) {
  if (m_dropTarget) m_dropTarget->OnDragLeave();
  event->accept();
}

void CListCtrlPinConnector::dropEvent(QDropEvent* event) {
  Answer(event, m_dropTarget && m_dropTarget->OnDrop(event->mimeData(), event->position().toPoint()));
}

Qt::DropAction COleListCtrlPinConnectorDropTarget::OnDragOver(const QMimeData* data, const QPoint& point) {
  const int row = m_list->SubItemHitTest(point).first;
  const PinRecord* pin = m_list->Pin(row);
  if (!pin) {
    m_list->SetDropHighlight(-1);
    return Qt::IgnoreAction;
  }
  // The highlight follows the pointer even over a pin that refuses the item; whether a drop is
  // possible shows only in the returned action.
  m_list->SetDropHighlight(row);
  IPinMapHost* host = m_list->Host();
  const IoItemHeader item = host ? host->DraggedItem(data) : IoItemHeader({});
  return item.IsValid() && pinmap::PinAccepts(*pin, item) ? Qt::MoveAction : Qt::IgnoreAction;
}

bool COleListCtrlPinConnectorDropTarget::OnDrop(const QMimeData* data, const QPoint& point) {
  PinRecord* pin = m_list->Pin(m_list->SubItemHitTest(point).first);
  IPinMapHost* host = m_list->Host();
  // The item is looked up only when there is both a host and a pin, so a valid item guarantees
  // that the uses of pin and host below are not null.
  const IoItemHeader item = host && pin ? host->DraggedItem(data) : IoItemHeader({});
  const bool taken = item.IsValid() && pinmap::DropOnPin(*pin, item);
  if (taken) {
    m_list->RedrawPin(pin);
    host->NotifyChanged(cfgpage::kHintPinMap);
  }
  // Done for refused drops too, because Qt sends no leave event after a drop and the row would
  // stay highlighted.
  m_list->SetDropHighlight(-1);
  return taken;
}

void COleListCtrlPinConnectorDropTarget::OnDragLeave() { m_list->SetDropHighlight(-1); }

// ---------------------------------------------------------------------------
// CListCtrlFixedPinConnector

CListCtrlFixedPinConnector::CListCtrlFixedPinConnector(QWidget* parent) : CPinListBase(parent) {}

void CListCtrlFixedPinConnector::Clear() {
  m_rows.clear();
  ResetRows(0);
}

// Keeps the pointer without copying the record, which must outlive its row here. A null row is
// ignored and adds no line.
void CListCtrlFixedPinConnector::AddRow(const pinmap::FixedPinRecord* row) {
  if (!row) return;
  m_rows.push_back(row);
  ResetRows(static_cast<int>(m_rows.size()));
}

const pinmap::FixedPinRecord* CListCtrlFixedPinConnector::Row(int row) const {
  return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

QString CListCtrlFixedPinConnector::CellText(int row, int column) const {
  const pinmap::FixedPinRecord* r = Row(row);
  if (!r) return {};
  if (column == 0) return orv::FromAnsi(r->pinLabel);
  if (column == 1) return orv::FromAnsi(r->function);
  return {};
}

std::vector<orv::ShownText> CListCtrlFixedPinConnector::CellTexts(int row, int column, const QRect& rect) const {
  if (!Row(row)) return {};
  // The second column's text is shifted by the padlock's width, as DrawCell does, so the reported
  // box lies where the text is drawn.
  return {CellTextBox(rect, rect.left() + kTextInset + (column == 1 ? pinmap::kIconSize : 0), CellText(row, column))};
}

void CListCtrlFixedPinConnector::DrawCell(QPainter& p, int row, int column, const QRect& rect) const {
  p.fillRect(rect, Qt::black);
  const pinmap::FixedPinRecord* r = Row(row);
  if (!r) return;
  // A flag of 0 gives green and any other value yellow, the same two colours the assignable pins
  // use.
  const QColor colour = r->colourFlag == 0 ? kGreen : kYellow;
  int left = rect.left() + kTextInset;
  if (column == 1) {
    const QImage& lock = pinmap::StyleIcon(pinmap::kPadlock);
    p.drawImage(QPoint(rect.left(), rect.top() + (rect.height() - pinmap::kIconSize) / 2), lock);
    left += pinmap::kIconSize;
  }
  DrawCellText(p, rect, left, CellText(row, column), colour);
}
