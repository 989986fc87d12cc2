/*
 * Gives configuration pages their shared working parts: access to the document through the host
 * view, undo, context help, I/O rows and controls made from a table of PageField records.
 * BuildDeclaredControls makes the controls, SetupDeclaredFields sets their ranges and
 * LoadDeclaredFields fills them from the image. An edit then runs through OnFieldEdited and
 * StoreDeclaredField to OnChanged, which sends the page's ranges while the ECU is online and tells
 * the views. The document is looked up on each use, so a page outside a view with a configuration
 * document does little or nothing. The I/O helpers at the end put a control back when its change
 * is refused.
 */
#include "pages/base/configdlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRegion>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "shared/settings/prefs.h"
#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "configdoc/iomgr.h"
#include "configdoc/image_fields.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlorvx.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/base/place.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/framework/ui/frames.h"
#include "platform/qt/controlid.h"
#include "platform/core/safe_name.h"

namespace {

CView* HostViewOf(const QWidget* window) {
  // The search starts at the parent, so a window that is itself a view does not count as its own
  // host.
  for (QWidget* w = window ? window->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* view = dynamic_cast<CView*>(w)) return view;
  return nullptr;
}

void AddComboItem(QComboBox* combo, const char* text, int data) { combo->addItem(QString::fromLatin1(text), data); }

}  // namespace

// Null when no view is found above the window, and also when that view's document is of another
// type.
CConfigDoc* GetParentViewDocument(const QWidget* window) {
  CView* view = HostViewOf(window);
  return view ? dynamic_cast<CConfigDoc*>(view->GetDocument()) : nullptr;
}

CConfigDlg::CConfigDlg(int dialogId, QWidget* parent) : orvfw::CSelfDeletingWnd(parent), m_nDialogId(dialogId) {
  orv::SetControlId(this, dialogId);
  resize(kDefaultPageWidth, kDefaultPageHeight);
}

// For pages tied to one configuration image. m_hasIcf is what Image and TransferPage test before
// they use m_icf. The ranges are kept as a span, so the array behind them must outlive the page.
CConfigDlg::CConfigDlg(int dialogId, int pageId, IcfType icf, std::span<const ImageRange> ranges, QWidget* parent)
    : CConfigDlg(dialogId, parent) {
  m_pageId = pageId;
  m_icf = icf;
  m_hasIcf = true;
  m_ranges = ranges;
}

CConfigDlg::~CConfigDlg() {
  // The page's own members are gone by now, but Qt takes its children down
  // only after this: a grid that ends an edit or loses the focus then, or
  // any other child's signal, must not reach what is left of the page.
  for (CGridCtrl* grid : findChildren<CGridCtrl*>()) grid->DetachOwner();
  for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

bool CConfigDlg::Create(QWidget* parent) {
  // Done only for a real change of parent, because Qt hides a widget when it is given a new one.
  if (parent && parent != parentWidget()) setParent(parent);
  return OnInitDialog();
}

CView* CConfigDlg::GetHostView() const { return HostViewOf(this); }

CConfigDoc* CConfigDlg::GetDocument() const { return GetParentViewDocument(this); }

CPrefs* CConfigDlg::GraphPreferences() {
  CConfigDoc* doc = GetDocument();
  return doc ? &doc->Preferences() : nullptr;
}

CPrefs& CConfigDlg::Preferences() const {
  const CConfigDoc* doc = GetDocument();
  // A page without a document works with the default preferences, so unit choices still have an
  // answer.
  return doc ? doc->Preferences() : DefaultPrefs();
}

// ---- contract defaults ----

int CConfigDlg::OnConfigNotify(int hint) {
  // The named hints end in their own hook, whose answer becomes 1 or 0, and are never tried as
  // reload hints. Of the rest, a reload hint counts as handled and anything else is left to
  // OnOtherHint.
  switch (hint) {
    case cfgpage::kHintOverlay: return OnOverlayHint() ? 1 : 0;
    case cfgpage::kHintLogCursor: return OnLogCursorHint() ? 1 : 0;
    case cfgpage::kHintOffline: return OnOfflineHint() ? 1 : 0;
    case cfgpage::kHintLiveFrameShown: return OnLiveFrameHint() ? 1 : 0;
    case cfgpage::kHintOnline: return OnOnlineHint() ? 1 : 0;
    default: break;
  }
  if (IsReloadHint(hint)) {
    OnReloadHint();
    return 1;
  }
  return OnOtherHint(hint);
}

int CConfigDlg::CanUndo(int controlId) {
  const int stack = UndoStackOf(controlId);
  // A control without a stack has -1 here and can never undo.
  return stack >= 0 && UndoCount(stack) > 0 ? 1 : 0;
}

void CConfigDlg::EnableUndoCapture(int controlId) {
  const int stack = UndoStackOf(controlId);
  if (stack >= 0 && stack < kUndoStackCount) m_bUndoCapture[static_cast<std::size_t>(stack)] = 1;
}

void CConfigDlg::DisableUndoCapture(int controlId) {
  const int stack = UndoStackOf(controlId);
  if (stack >= 0 && stack < kUndoStackCount) m_bUndoCapture[static_cast<std::size_t>(stack)] = 0;
}

void CConfigDlg::DeclareUndoStack(int stack, std::initializer_list<int> controlIds) {
  // Declaring an id again moves it to the new stack.
  for (int id : controlIds) m_undoStackOfControl[id] = stack;
}

// A page that declares nothing has all its controls on stack 0. After the first declaration an id
// that was not declared gives -1, which switches undo off for that control.
int CConfigDlg::UndoStackOf(int controlId) const {
  if (m_undoStackOfControl.empty()) return 0;
  const auto it = m_undoStackOfControl.find(controlId);
  return it == m_undoStackOfControl.end() ? -1 : it->second;
}

bool CConfigDlg::IsCaptureOf(int controlId) const {
  const int stack = UndoStackOf(controlId);
  return stack >= 0 && IsUndoCapture(stack);
}

// Ranges with view 0 belong to every view, the others only to the view now shown. Saving and
// undoing both ask here, so both work on what the current view covers.
std::vector<UndoRange> CConfigDlg::UndoRangesOf(int stack) const {
  std::vector<UndoRange> ranges;
  for (const UndoRange& r : m_undoRanges)
    if (r.stack == stack && (r.view == 0 || r.view == m_nViewId)) ranges.push_back(r);
  return ranges;
}

namespace {

// A range is copied whole or not at all: every row inside the image and
// inside the snapshot.
bool RangeFits(const UndoRange& r, std::size_t imageSize) {
  // Rejected before the subtraction below, which would turn zero rows into a huge index.
  if (r.rows <= 0) return false;
  const auto last = static_cast<std::size_t>(r.rows - 1);
  // The last row reaches furthest, so it stands for all of them. With offset 100, stride 64,
  // length 16 and 3 rows, the last row starts at 228 and needs an image of at least 244 bytes.
  return r.offset + r.stride * last + r.length <= imageSize && r.at + r.atStride * last + r.length <= UndoSnapshot::kSize;
}

// Each row of `r`: `copy(image offset, snapshot offset, length)`.
template <class Copy>
void ForEachRow(const UndoRange& r, Copy copy) {
  // Image and snapshot have separate strides, so rows that lie apart in the image can be packed
  // closely in the snapshot.
  for (int k = 0; k < r.rows; ++k) {
    const auto row = static_cast<std::size_t>(k);
    copy(r.offset + r.stride * row, r.at + r.atStride * row, r.length);
  }
}

}  // namespace

// Copies the image as it is now, so it has to be called before the edit that it should take back.
void CConfigDlg::SaveUndoState(int controlId) {
  const int stack = UndoStackOf(controlId);
  if (stack < 0 || !GetDocument()) return;
  const std::vector<UndoRange> ranges = UndoRangesOf(stack);
  if (ranges.empty()) return;
  const orv::cfg::ImageView image = UndoImage();
  UndoSnapshot snapshot;
  // A range that does not fit is left out of the snapshot; UndoLast applies the same test and
  // leaves it out too.
  for (const UndoRange& r : ranges)
    if (RangeFits(r, image.size()))
      ForEachRow(r, [&](std::size_t from, std::size_t to, std::size_t n) {
        std::memcpy(snapshot.Bytes() + to, image.data() + from, n);
      });
  PushUndoSnapshot(stack, snapshot);
}

// Takes the newest snapshot off the control's stack, writes its ranges back into the image and
// commits that as a change. There is no redo: the snapshot is gone afterwards.
void CConfigDlg::UndoLast(int controlId) {
  const int stack = UndoStackOf(controlId);
  if (stack < 0 || !GetDocument()) return;
  const std::vector<UndoRange> ranges = UndoRangesOf(stack);
  UndoSnapshot snapshot;
  // The ranges are tested before the pop, so a view without any does not use up a snapshot.
  if (ranges.empty() || !PopUndoSnapshot(stack, snapshot)) return;
  const orv::cfg::ImageRef image = UndoImage();
  for (const UndoRange& r : ranges)
    if (RangeFits(r, image.size()))
      ForEachRow(r, [&](std::size_t to, std::size_t from, std::size_t n) {
        // ForEachRow passes the image offset first in both directions, so here the first argument
        // is the target and the second the source.
        std::memcpy(image.data() + to, snapshot.Bytes() + from, n);
      });
  // Lets the page react to the restored bytes before they are committed.
  OnUndone(stack);
  Commit();
}

// ---- the page's identity ----

int CConfigDlg::TransferPage(int retrieve) {
  // Queues one message per declared range: a nonzero `retrieve` asks for the bytes, 0 sends them.
  // A page without an image queues nothing and still answers 1.
  if (m_hasIcf)
    for (const ImageRange& r : m_ranges) QueueIcfRange(m_icf, retrieve, r.offset, r.length);
  return 1;
}

orv::cfg::ImageRef CConfigDlg::Image() const {
  // Without an image kind or a document the result is an empty reference, so callers have to check
  // that their bytes are there.
  CConfigDoc* doc = m_hasIcf ? GetDocument() : nullptr;
  return doc ? doc->Image(m_icf) : orv::cfg::ImageRef();
}

IoItemHeader CConfigDlg::ItemAt(std::size_t offset) const {
  return IoItemHeader(Image().Sub(offset, io_item::kSize));
}

// ---- I/O rows ----

IoRow& CConfigDlg::MakeIoRow(const IoRowDef& def) {
  IoRow r;
  r.def = def;
  r.name = page::Named(new CGDIPGlowLabel(this), def.nameId);
  r.pin = page::Named(new CGDIPGlowLabel(this), def.pinId);
  r.type = page::Named(new CComboBoxNoScroll(this), def.typeId);
  SetupTextLabel(*r.name, QString(), orv::StringAlignmentNear);
  SetupTextLabel(*r.pin, QString(), orv::StringAlignmentNear);
  // The stored row is a copy, but it points to the same widgets, so filling the list through `r`
  // below also fills it for the stored row.
  m_ioRows.push_back(r);
  if (def.list == IoRowDef::kDriver) {
    // A driver row has this single entry and no change handler, so its type cannot be edited.
    r.type->addItem(QStringLiteral("Injector Driver"), 0);
    return m_ioRows.back();
  }
  if (def.list == IoRowDef::kSwitch)
    FillSwitchTypeCombo(r.type);
  else
    FillOutputTypeCombo(r.type, def.list == IoRowDef::kOutputOrSwitch);
  // Nothing is selected until LoadIoRow shows the stored style.
  r.type->setCurrentIndex(-1);
  const std::size_t index = m_ioRows.size() - 1;
  // The handler keeps an index, which stays right however the row list moves its elements as it
  // grows.
  connect(r.type, &QComboBox::activated, this, [this, index] { OnIoTypeChanged(m_ioRows[index]); });
  return m_ioRows.back();
}

IoRow& CConfigDlg::AddIoRow(QGridLayout* grid, int row, const IoRowDef& def) {
  IoRow& r = MakeIoRow(def);
  r.name->setMinimumSize(170, 18);
  r.pin->setMinimumSize(110, 18);
  grid->addWidget(r.name, row, 0);
  grid->addWidget(r.pin, row, 1);
  grid->addWidget(r.type, row, 2);
  return r;
}

IoRow& CConfigDlg::AddIoRow(const IoRowDef& def, const IoRowRects& rects) {
  IoRow& r = MakeIoRow(def);
  r.name->setGeometry(rects.name);
  r.pin->setGeometry(rects.pin);
  r.type->setGeometry(rects.type);
  return r;
}

std::array<CGDIPGlowLabel*, 3> CConfigDlg::MakeIoHeadings(IoGroup group) {
  const bool inputs = group == IoGroup::Inputs;
  const int ids[3] = {inputs ? 1527 : 1529, inputs ? 1528 : 1530, inputs ? 1533 : 1534};
  const char* texts[3] = {"FUNCTION", "ECU PIN", inputs ? "INPUT TYPE" : "OUTPUT TYPE"};
  std::array<CGDIPGlowLabel*, 3> labels{};
  for (std::size_t c = 0; c < 3; ++c) {
    labels[c] = page::Named(new CGDIPGlowLabel(this), ids[c]);
    SetupHeadingLabel(*labels[c], QString::fromLatin1(texts[c]), orv::StringAlignmentNear);
  }
  return labels;
}

void CConfigDlg::AddIoHeadings(IoGroup group, QGridLayout* grid) {
  const std::array<CGDIPGlowLabel*, 3> labels = MakeIoHeadings(group);
  for (std::size_t c = 0; c < 3; ++c) {
    // The headings take row 0 of the grid, so the I/O rows have to start at 1.
    labels[c]->setMinimumHeight(22);
    grid->addWidget(labels[c], 0, static_cast<int>(c));
  }
}

void CConfigDlg::AddIoHeadings(IoGroup group, const IoRowRects& rects) {
  const std::array<CGDIPGlowLabel*, 3> labels = MakeIoHeadings(group);
  labels[0]->setGeometry(rects.name);
  labels[1]->setGeometry(rects.pin);
  labels[2]->setGeometry(rects.type);
}

void CConfigDlg::LoadIoRow(const IoRow& row, bool enabled) {
  const IoItemHeader item = ItemAt(row.def.item);
  setupIO(enabled, *row.name, *row.pin, row.type, item);
  // A driver row keeps its only entry; the others show the stored style, or nothing when the list
  // lacks it.
  if (row.def.list != IoRowDef::kDriver) SelectDataOrNone(row.type, item.Style());
}

void CConfigDlg::LoadIoRows(bool (*rule)(orv::cfg::ImageView, int)) {
  if (!GetDocument()) return;
  const orv::cfg::ImageView image = ConstImage();
  // The rule is asked by row number in the order the rows were added, so a page must add them in
  // the order its rule expects.
  for (std::size_t k = 0; k < m_ioRows.size(); ++k) LoadIoRow(m_ioRows[k], rule(image, static_cast<int>(k)));
}

void CConfigDlg::OnIoTypeChanged(const IoRow& row) {
  const IoItemHeader item = ItemAt(row.def.item);
  if (!GetDocument() || !item.IsValid()) return;  // no item there (an image too short): nothing to change
  if (!ApplyIoTypeCombo(row.type, item)) {
    // The stored style stays selected (nothing when the list lacks it).
    SelectDataOrNone(row.type, item.Style());
    return;
  }
  Commit();
}

void SelectDataOrNone(QComboBox* combo, int value) {
  // A negative result means the value is not in the list. The selection is then cleared, so that
  // the combo does not go on showing an entry that is not stored.
  if (combo && SelectComboItemByData(combo, value) < 0) combo->setCurrentIndex(-1);
}

std::optional<float> CConfigDlg::LiveValue(int channel) const {
  const CConfigDoc* doc = GetDocument();
  if (!doc) return std::nullopt;
  const double v = doc->GetChannelValue(static_cast<ChannelId>(channel));
  // 3.0e38 lies just below the largest float, about 3.4e38, so a value that passes can be narrowed
  // without overflow.
  if (!std::isfinite(v) || std::fabs(v) > 3.0e38) return std::nullopt;
  return static_cast<float>(v);
}

std::optional<float> CConfigDlg::LoggedValue(int channel) const {
  const IDataLogSource* log = GetDataLog();
  // Logged values are given only while the ECU is offline, so they cannot be mixed up with live
  // ones.
  if (!log || IsEcuOnline() || !GetDocument()) return std::nullopt;
  const int sample = log->CursorSample();
  // A negative sample means the log has no cursor.
  if (sample < 0) return std::nullopt;
  const std::optional<float> v = DataLogValue(*log, channel, sample);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// ---- edits ----

int CConfigDlg::OnChanged(int hint) {
  CView* view = GetHostView();
  auto* doc = view ? dynamic_cast<CConfigDoc*>(view->GetDocument()) : nullptr;
  if (!doc) return 0;
  // Argument 0 sends the page's ranges, so an edit made online reaches the ECU at once; offline it
  // stays in the document.
  if (IsEcuOnline()) TransferPage(0);
  doc->SetModifiedFlag(true);
  // The host view is named as the sender, so that a view can tell its own change from that of
  // another.
  doc->UpdateAllViews(view, hint, nullptr);
  return 0;
}

void CConfigDlg::GoToPage(int icfCommand, int pageId, cfgpage::PageArgument argument) {
  // The nearest ancestor that can open pages gets the request; without one nothing happens.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* opener = dynamic_cast<IConfigPageOpener*>(w)) {
      opener->OpenPage(icfCommand, pageId, argument);
      // Leaves at once without touching a member, since opening another page may take this one
      // away.
      return;
    }
  }
}

void CConfigDlg::OnPageCommand(int controlId) {
  // Clicking the button runs the same handlers as the mouse would; an id that is no button is
  // ignored.
  if (auto* button = orv::FindControl<QAbstractButton>(this, controlId)) button->click();
}

// ---- undo stacks ----

void CConfigDlg::PushUndoSnapshot(int stack, const UndoSnapshot& snapshot) {
  if (stack < 0 || stack >= kUndoStackCount) return;
  auto& s = m_undoStacks[static_cast<std::size_t>(stack)];
  // The newest snapshot is at the back. Once there are more than kUndoDepth the oldest leave from
  // the front, so a long editing session loses its earliest steps first.
  s.push_back(snapshot);
  while (s.size() > kUndoDepth) s.pop_front();
}

// On false, `snapshot` is left as the caller passed it.
bool CConfigDlg::PopUndoSnapshot(int stack, UndoSnapshot& snapshot) {
  if (stack < 0 || stack >= kUndoStackCount) return false;
  auto& s = m_undoStacks[static_cast<std::size_t>(stack)];
  if (s.empty()) return false;
  snapshot = s.back();
  s.pop_back();
  return true;
}

// The pointer is into the stack itself, so it must not be kept across a later push, pop or clear.
const UndoSnapshot* CConfigDlg::NewestUndoSnapshot(int stack) const {
  if (stack < 0 || stack >= kUndoStackCount) return nullptr;
  const auto& s = m_undoStacks[static_cast<std::size_t>(stack)];
  return s.empty() ? nullptr : &s.back();
}

std::size_t CConfigDlg::UndoCount(int stack) const {
  if (stack < 0 || stack >= kUndoStackCount) return 0;
  return m_undoStacks[static_cast<std::size_t>(stack)].size();
}

void CConfigDlg::ClearUndo(int stack) {
  if (stack >= 0 && stack < kUndoStackCount) m_undoStacks[static_cast<std::size_t>(stack)].clear();
}

bool CConfigDlg::IsUndoCapture(int stack) const {
  return stack >= 0 && stack < kUndoStackCount && m_bUndoCapture[static_cast<std::size_t>(stack)] != 0;
}

// ---- grid notifications ----

long CConfigDlg::OnGridNotify(const GridNotifyInfo& info) {
  const int id = info.controlId;
  // Only ids in the grid range get the shared undo handling. Other ids, and codes not listed here,
  // go on to OnGridEvent.
  if (id >= kFirstGridId && id <= kLastGridId) {
    switch (info.code) {
      // From the begin to the end of a batch IsCaptureOf answers false for the grid's stack, so
      // code that asks it can treat the batch as one step.
      case GVN_BEGINBATCH: DisableUndoCapture(id); return 0;
      case GVN_ENDBATCH: EnableUndoCapture(id); return 0;
      case GVN_CANUNDO: return CanUndo(id) == 1 ? 1 : 0;
      case GVN_UNDO: UndoLast(id); return 0;
      case GVN_SAVEUNDO: SaveUndoState(id); return 0;
      default: break;
    }
  }
  return OnGridEvent(info);
}

// ---- context help ----

bool CConfigDlg::OnHelpInfo() {
  // In HTML Help "::/" separates the help file from the topic inside it.
  orv::HtmlHelp(CPrefs::GetHelpFilePath() + "::/" + m_strHelpTopic);
  return true;
}

void CConfigDlg::SetDefinitionsHelp(std::string topic, std::span<const HelpAnchor> anchors) {
  m_strDefinitionsTopic = std::move(topic);
  // Kept as a span, so the table must outlive the page.
  m_helpAnchors = anchors;
}

const char* CConfigDlg::HelpAnchorFor(int controlId) const {
  const auto inView = [this](const HelpAnchor& a) { return a.view == 0 || a.view == m_nViewId; };
  // Goes from the specific to the general: an entry that names the control, then the anchor of the
  // field the control or its label belongs to, then the entry for any control. Within a table the
  // first match wins, so the order of the entries matters.
  for (const HelpAnchor& a : m_helpAnchors)
    if (a.controlId != HelpAnchor::kAnyControl && a.Names(controlId) && inView(a)) return a.anchor;
  for (const PageField& f : m_fields)
    if (f.anchor && (f.id == controlId || (f.labelId != 0 && f.labelId == controlId))) return f.anchor;
  for (const HelpAnchor& a : m_helpAnchors)
    if (a.controlId == HelpAnchor::kAnyControl && inView(a)) return a.anchor;
  // Without an anchor the caller opens the topic at its top.
  return nullptr;
}

std::string CConfigDlg::DefinitionsTopicFor(int controlId) const {
  std::string topic = CPrefs::GetHelpFilePath() + "::/" + m_strDefinitionsTopic;
  if (const char* anchor = HelpAnchorFor(controlId)) topic += anchor;
  return topic;
}

unsigned CConfigDlg::OnHelpHitTest(QPoint point) {
  const int id = HelpControlAt(this, point);
  // No control lies under the point, so there is no help to show and the answer is 0.
  if (!id) return 0;
  // A page with a definitions topic opens it at the control's anchor and answers with the control
  // id. The others show a popup text and answer with the number of that text.
  if (!m_strDefinitionsTopic.empty()) {
    orv::HtmlHelp(DefinitionsTopicFor(id));
    return static_cast<unsigned>(id);
  }
  const unsigned textId = PopupTextId(id);
  orv::HtmlHelp(CPrefs::GetHelpFilePath() + "::/popups.txt", orv::HelpCommand::TextPopup, textId);
  return textId;
}

// ---- declared fields ----

namespace {
bool ShownAsPsi(const PageField& f, const CPrefs& prefs) {
  // The image keeps pressures in kPa; only their display changes with the preference.
  return f.units == PageField::Units::Pressure && prefs.PressureIsPSI;
}

// The bytes the declared fields are at: the whole image, or the record.
template <class Bytes>
Bytes FieldBytes(Bytes image, std::size_t recordAt, std::size_t recordSize) {
  // With a record set, field offsets count from the record's start: offset 8 in a record at 400 is
  // byte 408 of the image.
  return recordSize == CConfigDlg::kWholeImage ? image : image.Sub(recordAt, recordSize);
}

bool IsChecked(const PageField& f, orv::cfg::ImageView image) {
  // Fields with `checkedAtOne` count as checked at exactly 1, the others at any nonzero word. A
  // stored 2 is therefore off for the first kind and on for the second.
  return f.checkedAtOne ? image.I32(f.offset) == 1 : image.U32(f.offset) != 0;
}
}  // namespace

void CConfigDlg::SetFieldRecord(std::size_t offset, std::size_t size) {
  // Choosing the current record again does not reload the controls.
  if (offset == m_fieldRecordAt && size == m_fieldRecordSize) return;
  m_fieldRecordAt = offset;
  m_fieldRecordSize = size;
  LoadDeclaredFields();
}

const PageField* CConfigDlg::DeclaredField(int id) const {
  for (const PageField& f : m_fields)
    if (f.id == id) return &f;
  return nullptr;
}

void CConfigDlg::SetupDeclaredFields() {
  // The controls must exist by now; a number field whose control is not found is skipped.
  for (const PageField& f : m_fields)
    if (f.kind == PageField::Kind::Number)
      if (auto* edit = orv::FindControl<CNumericEdit>(this, f.id))
        SetupNumericEdit(*edit, f.min, f.max, f.step, f.format, TypedFormatFor(f.step));
}

orv::cfg::ImageView CConfigDlg::FieldView() const {
  const CConfigDoc* doc = GetDocument();
  return doc ? FieldBytes(doc->Image(m_fieldIcf), m_fieldRecordAt, m_fieldRecordSize) : orv::cfg::ImageView();
}

// Gives the value as the user sees it: a check as 1 or 0, and a pressure in psi when that is
// preferred. A double holds every 32-bit integer exactly, so the integer types lose nothing.
double CConfigDlg::DeclaredFieldShown(const PageField& field) const {
  if (!GetDocument()) return 0.0;
  const orv::cfg::ImageView image = FieldView();
  if (field.kind == PageField::Kind::Check) return IsChecked(field, image) ? 1.0 : 0.0;
  if (field.kind == PageField::Kind::Choice) return static_cast<double>(image.I32(field.offset));
  if (field.type == PageField::Type::U32) return static_cast<double>(image.U32(field.offset));
  if (field.type == PageField::Type::I32) return static_cast<double>(image.I32(field.offset));
  const float stored = image.F32(field.offset);
  return static_cast<double>(ShownAsPsi(field, Preferences()) ? KpaToPsig(stored) : stored);
}

void CConfigDlg::LoadField(const PageField& f) {
  switch (f.kind) {
    // Each kind looks its control up by id and skips it when it was not made, so a table can list
    // more fields than the page has built.
    case PageField::Kind::Number:
      if (auto* edit = orv::FindControl<CNumericEdit>(this, f.id)) edit->SetValue(DeclaredFieldShown(f), false);
      break;
    case PageField::Kind::Check:
      if (auto* box = orv::FindControl<CGDIPCheckbox>(this, f.id)) box->SetCheck(DeclaredFieldShown(f) != 0.0);
      break;
    case PageField::Kind::Choice:
      if (auto* combo = orv::FindControl<QComboBox>(this, f.id)) {
        const std::int32_t stored = FieldView().I32(f.offset);
        // A stored value the list does not offer selects nothing.
        if (f.byIndex)
          combo->setCurrentIndex(stored >= 0 && stored < combo->count() ? static_cast<int>(stored) : -1);
        else
          SelectDataOrNone(combo, stored);
      }
      break;
    case PageField::Kind::Text:
      if (auto* box = orv::FindControl<QLineEdit>(this, f.id))
        box->setText(orv::FromAnsi(orv::SafeName(FieldView().Text(f.offset, f.textSize))));
      break;
    default: break;
  }
}

void CConfigDlg::LoadDeclaredFields() {
  if (!GetDocument()) return;
  // Setting a line edit's text raises textChanged just as typing does; this flag keeps the load
  // from being stored again as an edit.
  m_loadingFields = true;
  for (const PageField& f : m_fields)
    if (f.IsField() && (f.view == 0 || f.view == m_nViewId)) LoadField(f);
  m_loadingFields = false;
  // The rules run after loading because a change of view or record can alter what is shown and
  // enabled, too.
  ApplyFieldRules();
}

// Loads the fields of the other views as well, so their controls are up to date before they come
// into view.
void CConfigDlg::LoadEveryDeclaredField() {
  if (!GetDocument()) return;
  m_loadingFields = true;
  for (const PageField& f : m_fields)
    if (f.IsField()) LoadField(f);
  m_loadingFields = false;
  ApplyFieldRules();
}

// Loads just the named fields and, unlike the two loaders above, does not apply the field rules.
void CConfigDlg::LoadDeclaredFields(std::span<const int> ids) {
  if (!GetDocument()) return;
  m_loadingFields = true;
  for (int id : ids)
    if (const PageField* f = DeclaredField(id); f && f->IsField()) LoadField(*f);
  m_loadingFields = false;
}

// Writes one field into the image and tells whether anything was written. False covers a missing
// document, an unknown field, a place outside the image, a number that is not finite and an
// unchanged text. For numbers `stored` receives what the image now holds, so a pressure comes back
// in kPa. A text field ignores `value` and reads its own box.
bool CConfigDlg::StoreDeclaredField(int id, double value, bool clamp, float* stored) {
  CConfigDoc* doc = GetDocument();
  const PageField* f = DeclaredField(id);
  if (!doc || !f || !f->IsField()) return false;
  const orv::cfg::ImageRef image = FieldBytes(doc->Image(m_fieldIcf), m_fieldRecordAt, m_fieldRecordSize);
  if (f->kind == PageField::Kind::Text) {
    const auto* box = orv::FindControl<QLineEdit>(this, id);
    if (!box || f->textSize == 0 || !image.Fits(f->offset, f->textSize)) return false;
    std::string text = orv::ToAnsi(box->text());
    // One byte is kept for the terminating zero: a field of 16 bytes takes 15 characters.
    if (text.size() > f->textSize - 1) text.resize(f->textSize - 1);
    // An unchanged text counts as no edit, so CommitDeclaredField does not mark the document as
    // modified for it.
    if (text == image.Text(f->offset, f->textSize)) return false;
    image.SetText(f->offset, f->textSize, text);
    return true;
  }
  // Numbers, checks and choices all take up four bytes.
  if (!image.Fits(f->offset, 4) || !std::isfinite(value)) return false;
  if (f->kind == PageField::Kind::Check || f->kind == PageField::Kind::Choice) {
    // The clamp comes before the cast, because casting a double outside the range of the integer
    // type is undefined in C++.
    const std::int32_t word = f->kind == PageField::Kind::Check
                                  ? (value != 0.0 ? 1 : 0)
                                  : static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
    image.SetI32(f->offset, word);
    if (stored) *stored = static_cast<float>(word);
    return true;
  }
  // The limits are in the displayed unit, so this has to happen before psi is turned into kPa.
  // With a maximum of 60 psi, an entry of 70 becomes 60 and is converted after that.
  if (clamp) value = std::clamp(value, static_cast<double>(f->min), static_cast<double>(f->max));
  if (f->type == PageField::Type::U32) {
    // Rounded and not cut off, and held to the type's range even when `clamp` is false: 2.6 is
    // stored as 3 and -5 as 0.
    const std::uint32_t word = static_cast<std::uint32_t>(std::llround(std::clamp(value, 0.0, 4294967295.0)));
    image.SetU32(f->offset, word);
    if (stored) *stored = static_cast<float>(word);
    return true;
  }
  if (f->type == PageField::Type::I32) {
    const auto word = static_cast<std::int32_t>(std::llround(std::clamp(value, -2147483648.0, 2147483647.0)));
    image.SetI32(f->offset, word);
    if (stored) *stored = static_cast<float>(word);
    return true;
  }
  float v = static_cast<float>(value);
  if (ShownAsPsi(*f, Preferences())) v = PsigToKpa(v);
  // A finite double can still leave the float range when it is narrowed or converted, so the
  // result is tested again.
  if (!std::isfinite(v)) return false;
  image.SetF32(f->offset, v);
  if (stored) *stored = v;
  return true;
}

// Announces a change only after something was written; storing alone tells nobody.
bool CConfigDlg::CommitDeclaredField(int id, double value, bool clamp) {
  if (!StoreDeclaredField(id, value, clamp)) return false;
  OnChanged(m_fieldHint);
  return true;
}

void CConfigDlg::OnFieldEdited(const PageField& field, double value) {
  // `held` decides whether the entry is forced into the field's limits. The rules run again
  // because the edited word may control other fields.
  if (CommitDeclaredField(field.id, value, field.held)) ApplyFieldRules();
}

bool CConfigDlg::RuleHolds(const FieldRule& rule) const {
  // A missing rule and a missing document both count as passed, so nothing is hidden or disabled
  // on their account.
  if (rule.effect == FieldRule::Effect::None || !GetDocument()) return true;
  const orv::cfg::ImageView image = FieldView();
  // When the rule has a second word, both tests must pass.
  return FieldRule::Passes(rule.test, image.I32(rule.word), rule.value) &&
         (rule.andWord == FieldRule::kNoWord || FieldRule::Passes(rule.andTest, image.I32(rule.andWord), rule.andValue));
}

void CConfigDlg::ApplyFieldRules() {
  // Only a page made from its declaration: the others show their controls in code.
  if (!m_builtControls) return;
  using Effect = FieldRule::Effect;
  for (const PageField& f : m_fields) {
    // Visibility is touched only for fields that belong to one view or have a show rule; on the
    // others it stays as the page set it.
    const bool shownByView = f.view != 0 || f.showRule.effect == Effect::Show;
    if (f.hidden || f.kind == PageField::Kind::Place || (!shownByView && f.enableRule.effect == Effect::None)) continue;
    QWidget* control = orv::FindControl<QWidget>(this, f.id);
    QWidget* label = f.labelId ? orv::FindControl<QWidget>(this, f.labelId) : nullptr;
    if (f.enableRule.effect == Effect::Enable) {
      // The same answer goes to the control and its label, so that the two never look different.
      const bool usable = RuleHolds(f.enableRule);
      if (auto* edit = qobject_cast<CNumericEdit*>(control))
        edit->Enable(usable);
      else if (control)
        control->setEnabled(usable);
      if (auto* l = qobject_cast<CGDIPGlowLabel*>(label)) {
        l->m_bEnabledLook = usable;
        // The look is a plain member, so the text is set again to have the label drawn with it.
        l->SetText(l->GetText());
      }
    }
    if (shownByView) {
      // The view must match and the show rule must hold; a field of another view stays hidden
      // whatever its rule says.
      const bool shown = (f.view == 0 || f.view == m_nViewId) && RuleHolds(f.showRule);
      for (QWidget* w : {control, label})
        if (w) w->setVisible(shown);
    }
  }
}

// ---- making the declared controls ----

void CConfigDlg::MakeFieldLabel(const PageField& f) {
  const QString text = QString::fromLatin1(f.label);
  // Without a rectangle the label is meant for a layout and MakeLabel gives it a minimum size;
  // otherwise it sits exactly where the table says.
  if (f.labelRect.isEmpty()) {
    MakeLabel(f.labelId, f.label, f.labelAlign);
    return;
  }
  auto* label = page::Place(new CGDIPGlowLabel(this, text), f.labelId, f.labelRect);
  SetupTextLabel(*label, text, f.labelAlign);
}

QWidget* CConfigDlg::MakeDeclared(const PageField& f) {
  using Kind = PageField::Kind;
  const QString text = f.text ? QString::fromLatin1(f.text) : QString();
  // Decides between the two ways of building: a field with a rectangle is set there at the end,
  // one without gets a minimum size from the Make helpers where there is one and is left to a
  // layout.
  const bool placed = !f.rect.isEmpty();
  QWidget* w = nullptr;
  switch (f.kind) {
    // Makes no widget: the rectangle is kept under the id, and MakeGrid later asks for it.
    case Kind::Place: SetPlaceholderRect(f.id, f.rect); return nullptr;
    case Kind::Custom:
      if (!f.make) return nullptr;
      w = f.make(this);
      break;
    case Kind::Background: w = new CBGFrame(this); break;
    case Kind::Group: w = new CGDIPFrame(this, text); break;
    case Kind::Label: {
      if (!placed && f.labelStyle == LabelStyle::Text) {
        w = MakeLabel(f.id, f.text, f.align);
        break;
      }
      auto* label = new CGDIPGlowLabel(this, text);
      if (f.labelStyle == LabelStyle::Text) SetupTextLabel(*label, text, f.align);
      if (f.labelStyle == LabelStyle::Bold) SetupBoldLabel(*label, text, f.align);
      if (f.labelStyle == LabelStyle::Heading) SetupHeadingLabel(*label, text, f.align);
      w = label;
      break;
    }
    case Kind::PlainLabel: {
      auto* label = new CGDIPLabel(this, text);
      label->m_nAlign = f.align;
      if (f.fontSize > 0) label->m_nFontSize = f.fontSize;
      if (f.angle != 0.0f) {
        label->m_fAngle = f.angle;
        // The angle is a plain member, so the buffers are reset for the label to be drawn with it.
        label->ResetBuffers();
      }
      w = label;
      break;
    }
    case Kind::Button: {
      auto* button = new CGDIPButton(this, text);
      button->SetControlId(f.id);
      button->m_nAlign = f.align;
      // Buttons, toggles, edits and lists are not bound to the image; they only pass their id to
      // OnControlCommand and the page does the rest.
      connect(button, &CGDIPButton::command, this, [this](int id) { OnControlCommand(id); });
      w = button;
      break;
    }
    case Kind::Toggle: {
      auto* box = new CGDIPCheckbox(this, text);
      box->SetControlId(f.id);
      connect(box, &CGDIPCheckbox::command, this, [this, id = f.id] { OnControlCommand(id); });
      w = box;
      break;
    }
    case Kind::Edit: {
      auto* box = new QLineEdit(this);
      // Qt raises textChanged for text set by code as well, so OnControlCommand also runs when the
      // page fills this box itself.
      connect(box, &QLineEdit::textChanged, this, [this, id = f.id] { OnControlCommand(id); });
      w = box;
      break;
    }
    case Kind::List: {
      auto* combo = new CComboBoxNoScroll(this);
      // Qt raises `activated` only for a choice by the user, so selecting an entry from code does
      // not count as an edit.
      connect(combo, &QComboBox::activated, this, [this, id = f.id] { OnControlCommand(id); });
      w = combo;
      break;
    }
    case Kind::ViewButton: {
      auto* button = new CGDIPCfgButton(this, text);
      button->SetControlId(f.id);
      connect(button, &CGDIPCfgButton::command, this, [this](int id) { OnViewButton(id); });
      w = button;
      break;
    }
    case Kind::Check: {
      CGDIPCheckbox* box = placed ? new CGDIPCheckbox(this, text) : MakeCheck(f.id, f.text);
      if (placed) box->SetControlId(f.id);
      // The handlers hold a reference to the field's record, so the table behind m_fields must
      // live as long as the controls.
      connect(box, &CGDIPCheckbox::command, this, [this, &f, box] { OnFieldEdited(f, box->GetCheck()); });
      w = box;
      break;
    }
    case Kind::Choice: {
      auto* combo = new CComboBoxNoScroll(this);
      // A choice stored by index needs no item data; the others carry the stored number with the
      // text.
      for (const ChoiceItem& item : f.choices)
        if (f.byIndex)
          combo->addItem(QString::fromLatin1(item.text));
        else
          combo->addItem(QString::fromLatin1(item.text), item.value);
      // Qt selects the first item added to an empty combo; this undoes it until the stored value
      // is loaded.
      combo->setCurrentIndex(-1);
      connect(combo, &QComboBox::activated, this, [this, &f, combo] {
        if (combo->currentIndex() >= 0)
          OnFieldEdited(f, f.byIndex ? combo->currentIndex() : GetComboSelectedData(combo));
      });
      w = combo;
      break;
    }
    case Kind::Number: {
      CNumericEdit* edit = placed ? new CNumericEdit(this, f.id) : MakeNumeric(f.id);
      connect(edit, &CNumericEdit::nenChanged, this, [this, &f](int, double value) { OnFieldEdited(f, value); });
      w = edit;
      break;
    }
    case Kind::Text: {
      auto* box = new QLineEdit(this);
      // Leaves room for the terminating zero, matching the cut in StoreDeclaredField.
      if (f.textSize > 0) box->setMaxLength(static_cast<int>(f.textSize - 1));
      connect(box, &QLineEdit::textChanged, this, [this, &f] {
        // Skipped while fields are being loaded. The 0.0 is a filler, as a text is read from its
        // box.
        if (!m_loadingFields) OnFieldEdited(f, 0.0);
      });
      w = box;
      break;
    }
  }
  orv::SetControlId(w, f.id);
  if (placed) w->setGeometry(f.rect);
  if (f.hidden) w->hide();
  return w;
}

void CConfigDlg::BuildDeclaredControls(std::size_t first, std::size_t count) {
  // From here on ApplyFieldRules works for this page; before, it returns at once.
  m_builtControls = true;
  const std::size_t from = std::min(first, m_fields.size());
  // Both bounds are cut to the table: with 10 fields, first 8 and count 5, fields 8 and 9 are
  // built.
  for (const PageField& f : m_fields.subspan(from, std::min(count, m_fields.size() - from))) {
    if (f.IsField() && f.label && f.labelId) MakeFieldLabel(f);
    MakeDeclared(f);
  }
}

void CConfigDlg::AddFieldRow(QGridLayout* grid, int row, int id) {
  const PageField* f = DeclaredField(id);
  if (!grid || !f) return;
  if (f->label && f->labelId) grid->addWidget(MakeLabel(f->labelId, f->label, f->labelAlign), row, 0);
  // A placeholder makes no widget, and column 1 of its row then stays empty.
  if (QWidget* control = MakeDeclared(*f)) grid->addWidget(control, row, 1);
}

// ---- builders of pages laid out by Qt layouts ----

CBGFrame* CConfigDlg::MakeBackground() {
  auto* background = page::Named(new CBGFrame(this), 3500);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The alignment keeps the background at its own size in the top left corner; without it the
  // layout would stretch it over the page.
  column->addWidget(background, 0, Qt::AlignLeft | Qt::AlignTop);
  return background;
}

QVBoxLayout* CConfigDlg::MakeColumnPage() {
  // The column belongs to the background and not to the page, whose own layout holds just the
  // background.
  auto* column = new QVBoxLayout(MakeBackground());
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(12);
  return column;
}

CGDIPFrame* CConfigDlg::MakeGroup(int id, const char* caption) {
  return page::Named(new CGDIPFrame(this, QString::fromLatin1(caption)), id);
}

CGDIPGlowLabel* CConfigDlg::MakeLabel(int id, const char* text, int align) {
  auto* label = page::Named(new CGDIPGlowLabel(this), id);
  SetupTextLabel(*label, QString::fromLatin1(text), align);
  label->setMinimumHeight(18);
  // Painted labels have no size of their own: room for the longest line.
  const QFontMetrics metrics(orv::ArialBlackFont(8, true));
  int width = 0;
  for (const QString& line : QString::fromLatin1(text).split(QLatin1Char('\n')))
    width = std::max(width, metrics.horizontalAdvance(line));
  // A tenth more than the measured width plus 12 pixels: a line of 200 gets 232. An empty text
  // sets no minimum.
  if (width > 0) label->setMinimumWidth(width * 11 / 10 + 12);
  return label;
}

CGDIPCheckbox* CConfigDlg::MakeCheck(int id, const char* text) {
  auto* box = page::Named(new CGDIPCheckbox(this, QString::fromLatin1(text)), id);
  box->SetControlId(id);
  return box;
}

CComboBoxNoScroll* CConfigDlg::MakeCombo(int id) { return page::Named(new CComboBoxNoScroll(this), id); }

CNumericEdit* CConfigDlg::MakeNumeric(int id) {
  auto* edit = page::Named(new CNumericEdit(this, id), id);
  edit->setMinimumSize(110, 24);
  return edit;
}

void CConfigDlg::FitPageToLayout() {
  // Group frames hold their contents and their caption.
  const QFontMetrics caption(orv::ArialBlackFont(12, true));
  for (CGDIPFrame* frame : findChildren<CGDIPFrame*>()) {
    // Room for the caption by the same kind of estimate: 100 pixels of text ask for 160. A layout
    // that needs more wins.
    int width = caption.horizontalAdvance(frame->GetText()) * 6 / 5 + 40;
    if (frame->layout()) width = std::max(width, frame->layout()->minimumSize().width());
    frame->setMinimumWidth(width);
  }
  QSize size(kDefaultPageWidth, kDefaultPageHeight);
  // The frames got their minimum widths first, so the layout's minimum already includes them. The
  // page grows to fit but never falls below the default size.
  if (layout()) size = size.expandedTo(layout()->minimumSize());
  resize(size);
}

void CConfigDlg::MakeIoGroups(const char* inputsCaption, std::span<const IoRowDef> inputs, const char* outputsCaption,
                              std::span<const IoRowDef> outputs) {
  QVBoxLayout* column = MakeColumnPage();
  const std::array<const char*, 2> captions{inputsCaption, outputsCaption};
  const std::array<std::span<const IoRowDef>, 2> rows{inputs, outputs};
  for (std::size_t g = 0; g < 2; ++g) {
    const IoGroup group = g == 0 ? IoGroup::Inputs : IoGroup::Outputs;
    CGDIPFrame* frame = MakeGroup(g == 0 ? 1525 : 1526, captions[g]);
    auto* grid = new QGridLayout(frame);
    AddIoHeadings(group, grid);
    int row = 1;
    // Inputs are added before outputs and share one row list, so LoadIoRows numbers the outputs
    // after the inputs: with 3 inputs the first output is row 3.
    for (const IoRowDef& def : rows[g]) AddIoRow(grid, row++, def);
    column->addWidget(frame);
  }
  column->addStretch(1);
  FitPageToLayout();
}

CGridCtrl3D* CConfigDlg::MakeGrid(GridShape shape, int placeId, int count, int gridId) {
  auto* grid = new CGridCtrl3D(this);
  // The placeholder must have been declared before this call; an unknown id gives an empty
  // rectangle.
  const QRect place = PlaceholderRect(placeId);
  if (shape == GridShape::Square)
    grid->CreateSquare(this, place, count, gridId, 14);
  else if (shape == GridShape::Row)
    grid->CreateRow(this, place, count, gridId, 14);
  else
    grid->CreateColumn(this, place, count, gridId, 14);
  // Sends the grid's notifications to this page, where OnGridNotify takes them; the destructor
  // cuts the tie again.
  grid->SetGridOwner(this);
  grid->show();
  return grid;
}

// ---- page helpers ----

bool CConfigDlg::IsEcuOnline() const {
  CConfigDoc* doc = GetDocument();
  return doc && doc->Link().IsOpen() && doc->Link().IsOnline();
}

void CConfigDlg::QueueIcfRange(IcfType type, int retrieve, std::uint32_t offset, std::uint32_t length) {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  const IcfKindInfo& kind = IcfKind(type);
  // The direction only picks the command of the image kind; offset and length are the same both
  // ways.
  doc->Link().QueueMessage(retrieve ? kind.retrieve : kind.send, 0, offset, length, doc);
}

int CConfigDlg::GetLoadSensing() const {
  CConfigDoc* doc = GetDocument();
  // The cast picks the const overload, since this only reads. Without a document the answer is -1,
  // which matches no load type tested below.
  return doc ? static_cast<const CConfigDoc*>(doc)->Image(IcfType::System).I32(system_icf::kLoadType) : -1;
}

// Load type 1 uses channel 30; any other, including the -1 for no document, uses 29.
int CConfigDlg::LoadChannel() const { return GetLoadSensing() == 1 ? 30 : 29; }

// With load type 1 the values are not shown in psi, whatever the preference says.
bool CConfigDlg::IsPsiDisplay() const { return Preferences().PressureIsPSI && GetLoadSensing() != 1; }

int CConfigDlg::ShowFixedAxisPopup(CGridCtrlORVX& grid, const QPoint& globalPos, const QString& itemText) {
  std::unique_ptr<QMenu> menu = CGridCtrlORVX::LoadFixedAxisPopup(&grid);
  CGridCtrlORVX::ModifyMenuItem(*menu, ID_EDIT_AXIS_SCALE, itemText);
  return grid.TrackPopup(*menu, globalPos);
}

QRect CConfigDlg::PlaceholderRect(int id) const {
  const auto it = m_placeholders.find(id);
  return it == m_placeholders.end() ? QRect() : it->second;
}

// ---- utilities ----

void CConfigDlg::FitFrameToControl(QWidget* frame, QWidget* lower) {
  if (!frame || !lower) return;
  QWidget* parent = frame->parentWidget();
  if (!parent) return;
  const QRect old = frame->geometry();
  // `lower` may sit deeper than the frame, so its corner is brought into the coordinates of the
  // frame's parent. Qt requires that parent to be an ancestor of `lower`.
  const QRect low(lower->mapTo(parent, QPoint(0, 0)), lower->size());
  QRect moved = old;
  // Only the bottom edge moves: a control ending at 300 puts the frame's bottom at 310.
  moved.setBottom(low.bottom() + 10);
  frame->setGeometry(moved);
  // The strip the shorter frame no longer covers is painted again.
  if (moved.bottom() < old.bottom())
    parent->update(QRect(old.left(), moved.bottom() + 1, old.width(), old.bottom() - moved.bottom()));
}

void CConfigDlg::SetupNumericEdit(CNumericEdit& edit, float minimum, float maximum, float step,
                                  const std::string& displayFormat, const std::string& editFormat) {
  edit.Setup(NES_SPIN | NES_VALUEBAR | NES_NOTIFYWHILEDRAGGING, minimum, maximum, step, displayFormat, editFormat);
  edit.SetRangeBarHeight(6);
}

void CConfigDlg::FillSwitchTypeCombo(QComboBox* combo) {
  if (!combo) return;
  // Cleared first, so filling the list a second time does not double the entries; the selection is
  // lost and has to be set again.
  combo->clear();
  // The item data is the style word that ApplyIoTypeCombo writes into the I/O item, so these
  // numbers must match the stored ones.
  AddComboItem(combo, "+12V", 8);
  AddComboItem(combo, "GROUND", 16);
}

void CConfigDlg::FillOutputTypeCombo(QComboBox* combo, bool withSwitch) {
  if (!combo) return;
  combo->clear();
  AddComboItem(combo, "PWM+", 512);
  AddComboItem(combo, "PWM-", 1024);
  if (withSwitch) {
    AddComboItem(combo, "+12V", 8);
    AddComboItem(combo, "GROUND", 16);
  }
}

void CConfigDlg::FillInputTypeCombo(QComboBox* combo) {
  if (!combo) return;
  combo->clear();
  AddComboItem(combo, "+12V", 8);
  AddComboItem(combo, "GROUND", 16);
  // FillSpeedSources looks for the same two styles, 32 and 64, when it lists speed inputs.
  AddComboItem(combo, "DIGITAL SPEED", 32);
  AddComboItem(combo, "IPU SPEED", 64);
  AddComboItem(combo, "5 VOLT", 1);
  AddComboItem(combo, "20 VOLT", 2);
  AddComboItem(combo, "THERMISTOR", 4);
  AddComboItem(combo, "CAN 5V", 2048);
  AddComboItem(combo, "INTERNAL", 4096);
}

namespace {

// The speed inputs of the folder (enabled, DIGITAL SPEED or IPU SPEED; in
// mph only when asked), then the transmission's output shaft speed.
void FillSpeedSources(CConfigDoc* doc, QComboBox* combo, bool mphOnly) {
  if (!combo) return;
  combo->clear();
  if (!doc) return;
  if (doc->IsIcfPresent(IcfType::InputsOutputs)) {
    for (int n = 0; n < kIoInputCount; ++n) {
      ConstInputRecord in = static_cast<const CConfigDoc*>(doc)->Input(n);
      // Inputs that are switched off are left out, so the list offers just what can deliver a
      // speed now.
      if (!in.IsValid() || in.Enable() == 0) continue;
      if (in.Style() != 32 && in.Style() != 64) continue;
      if (mphOnly && in.SensorPreset() != 1) continue;
      // The name is only for display; the source id travels as item data and is what a selection
      // yields.
      combo->addItem(orv::FromAnsi(orv::SafeName(in.Name())), in.SourceId());
    }
  }
  if (doc->IsIcfPresent(IcfType::Transmission))
    combo->addItem(orv::FromAnsi(doc->IoMgr().GetSourceName(229)), 229);
}

}  // namespace

void CConfigDlg::FillBoostSpeedSourceCombo(QComboBox* combo) { FillSpeedSources(GetDocument(), combo, true); }

void CConfigDlg::FillTractionSpeedSourceCombo(QComboBox* combo) { FillSpeedSources(GetDocument(), combo, false); }

std::string CConfigDlg::PinNameText(const CIOMgr& io, ConstIoItemHeader item) {
  const std::int32_t word = item.PinWord();
  // Asked before the lookup, because a CAN assignment has no pin row and would otherwise read as
  // not defined.
  if (pin_word::IsCan(word)) return "CAN BUS";
  const PinRecord* row = io.PinOf(word);
  if (!row) return "NOT DEFINED";
  return row->connector + "-" + row->label;
}

void CConfigDlg::ShowPinName(CGDIPGlowLabel& label, ConstIoItemHeader item) {
  CConfigDoc* doc = GetDocument();
  label.SetText(orv::FromAnsi(doc ? PinNameText(doc->IoMgr(), item) : std::string("NOT DEFINED")));
}

void CConfigDlg::SetupHeadingLabel(CGDIPGlowLabel& label, const QString& text, int align) {
  label.SetTextAndStyle(text, 10, 0xFFFFFFFFu, true, align, 0xFFFF0000u);
}

void CConfigDlg::SetupTextLabel(CGDIPGlowLabel& label, const QString& text, int align) {
  label.SetTextAndStyle(text, 8, 0xFFFFFFFFu, false, align, 0xFFFF0000u);
}

void CConfigDlg::SetupBoldLabel(CGDIPGlowLabel& label, const QString& text, int align) {
  label.SetTextAndStyle(text, 8, 0xFFFFFFFFu, true, align, 0xFFFF0000u);
}

void CConfigDlg::setupIO(bool enable, CGDIPGlowLabel& nameLabel, CGDIPGlowLabel& pinLabel, QWidget* control,
                         ConstIoItemHeader item) {
  // `enable` comes from the page's rule and the item has a flag of its own. When they disagree a
  // message says so, and the page's answer still decides how the row looks.
  if (enable != (item.Enable() != 0)) orv::AfxMessageBox(kEnablesDontMatch);
  // The looks are set before the texts, so that the labels are drawn with them.
  nameLabel.m_bEnabledLook = enable;
  pinLabel.m_bEnabledLook = enable;
  if (control) control->setEnabled(enable);
  nameLabel.SetText(orv::FromAnsi(orv::SafeName(item.Name())));
  ShowPinName(pinLabel, item);
}

bool CConfigDlg::ApplyIoEnableCheck(CGDIPCheckbox& box, std::int32_t* enableCopy, IoItemHeader item) {
  CConfigDoc* doc = GetDocument();
  const int checked = box.GetCheck() ? 1 : 0;
  // Only switching off can be refused: an item in use gets its tick back and neither flag is
  // written.
  if (!checked && doc && doc->IoMgr().IsIoItemInUse(item)) {
    box.SetCheck(true);
    return false;
  }
  if (enableCopy) *enableCopy = checked;
  item.SetEnable(checked);
  return true;
}

bool CConfigDlg::ApplyIoEnableCheck(CGDIPCheckbox& box, std::size_t flagOffset, IoItemHeader item) {
  orv::cfg::ImageRef image = Image();
  // Works on a copy of the image's word, which goes back only when the change was accepted.
  std::int32_t word = image.I32(flagOffset);
  if (!ApplyIoEnableCheck(box, &word, item)) return false;
  image.SetI32(flagOffset, word);
  return true;
}

bool CConfigDlg::ApplyIoEnableCombo(QComboBox* combo, std::size_t valueOffset, IoItemHeader item) {
  orv::cfg::ImageRef image = Image();
  std::int32_t word = image.I32(valueOffset);
  // On a refusal the word still holds the stored choice, and the other overload uses it to restore
  // the combo.
  if (!ApplyIoEnableCombo(combo, &word, item)) return false;
  image.SetI32(valueOffset, word);
  return true;
}

bool CConfigDlg::ApplyIoEnableCombo(QComboBox* combo, std::int32_t* value, IoItemHeader item) {
  if (!combo) return false;
  CConfigDoc* doc = GetDocument();
  // Index 0 is taken as the "off" choice, so a list passed here must have that entry first.
  if (combo->currentIndex() == 0 && doc && doc->IoMgr().IsIoItemInUse(item)) {
    SelectComboItemByData(combo, value ? *value : 0);
    return false;
  }
  const int data = GetComboSelectedData(combo);
  if (value) *value = data;
  // The item knows only on and off: a choice with data 3 stores 3 in the page's value and 1 in the
  // item.
  item.SetEnable(data != 0 ? 1 : 0);
  return true;
}

bool CConfigDlg::ApplyIoTypeCombo(QComboBox* combo, IoItemHeader item) {
  if (!combo) return false;
  CConfigDoc* doc = GetDocument();
  const int style = GetComboSelectedData(combo);
  bool refused = false;
  // A CAN assignment sits on no pin row: there is no pin mask to ask.
  if (doc && item.PinWord() != pin_word::kNone) {
    // A pin accepts only certain styles; a word without a pin row has nothing to ask and passes.
    if (const PinRecord* row = doc->IoMgr().PinOf(item.PinWord()); row && !row->PinAcceptsIoType(style)) {
      orv::AfxMessageBox(kPinRefusesStyle);
      refused = true;
    }
  }
  // Not asked once the pin has refused, so the user is not stopped twice for one choice.
  if (!refused && doc && doc->IoMgr().IsIoItemInUse(item)) refused = true;
  if (refused) {
    // Puts the combo back to the style that is still stored.
    SelectComboItemByData(combo, item.Style());
    return false;
  }
  item.SetStyle(style);
  return true;
}

// For one output that several page flags share. `countBefore` is how many of those flags were on
// before this click, so it has to be taken before the flag is written.
bool CConfigDlg::ApplySharedIoEnable(CGDIPCheckbox& box, std::int32_t* flag, IoItemHeader shared, int countBefore) {
  CConfigDoc* doc = GetDocument();
  if (box.GetCheck()) {
    if (flag) *flag = 1;
    shared.SetEnable(1);
    return true;
  }
  // Only the last user of the output can be refused, since with others left the output stays on
  // anyway.
  if (countBefore == 1 && doc && doc->IoMgr().IsIoItemInUse(shared)) {
    box.SetCheck(true);
    return false;
  }
  if (flag) *flag = 0;
  // With a count of 2 this flag is cleared and the output stays on for the other one; with 1 or 0
  // the output goes off too.
  if (countBefore < 2) shared.SetEnable(0);
  return true;
}

bool CConfigDlg::ApplySharedIoEnableA(CGDIPCheckbox& box, std::int32_t* flag, IoItemHeader shared) {
  CConfigDoc* doc = GetDocument();
  // The count is taken as an argument, and so before the call changes the flag. Without a document
  // it is 0, and unticking then switches the output off.
  return ApplySharedIoEnable(box, flag, shared, doc ? doc->IoMgr().CountWarningOutputInputs() : 0);
}

bool CConfigDlg::ApplySharedIoEnableB(CGDIPCheckbox& box, std::int32_t* flag, IoItemHeader shared) {
  CConfigDoc* doc = GetDocument();
  // The same rule as above, with the flags that share the caution output counted instead.
  return ApplySharedIoEnable(box, flag, shared, doc ? doc->IoMgr().CountCautionOutputInputs() : 0);
}
