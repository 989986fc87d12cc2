#pragma once
// The base of every config page. A page is a child window of the config
// view of a Global Folder window; it owns no configuration values and reads
// and writes the page images of the folder shown by the view that hosts it.
// The base fixes the contract the view, the frame and the grids rely on
// (LoadPage, OnConfigNotify, TransferPage and the undo operations), the
// common end of every edit (OnChanged, Commit), the page's identity (its
// page id, the ICF image it edits and the byte ranges it queues), the live
// and logged values it overlays, the undo stacks, the routing of the grids'
// undo notifications, context help, and small helpers for the input/output
// rows many pages share.
//
// ---- How a page is written ----
// A page is mostly declaration; what stays code is what its topic does
// beyond showing and storing words: cascades, presets, derived axes, values
// that follow the configuration (a title, an axis name), its grids, graphs
// and marks.
//
// Controls. One constant table of PageField lists the page's controls in
// the order they stack (frames first, since a later control paints over an
// earlier one; this is also the focus order) with, for each, its kind, id,
// text and rectangle; a control that belongs to one view says so:
//   constexpr PageField kControls[] = {
//       PageField::Background(QRect(2, 2, 536, 412)),
//       PageField::Group(2264, "ACTIVATION VALUES", QRect(10, 8, 520, 112)).Help("#Activation"),
//       PageField::Number(2261, fuel_icf::kTpsActivation, 0, 100, 0.1f, "%.1f %%")
//           .At(QRect(192, 32, 130, 26))
//           .Labelled(2263, "Max Alpha-N TPS", QRect(24, 34, 160, 22))
//           .Help("#TPSActivation"),
//       PageField::Check(2818, fuel_icf::kDecelEnable, "Enable").At(...).InView(kControlView),
//       PageField::Choice(3413, idle_icf::kPreset, kPresets).At(...),
//       PageField::Button(3390, "Smooth", QRect(320, 36, 80, 24)),
//       PageField::Custom(907, MakeGraph, QRect(10, 100, 740, 340)),  // a control the base does not know
//       PageField::Place(1120, QRect(48, 160, 434, 196)),  // where a grid goes
//   };
// The constructor hands it over with DeclareFields(kControls) and makes the
// controls with BuildDeclaredControls() (in parts when the page makes
// controls of its own in between); OnInitDialog sets the numeric edits up
// with SetupDeclaredFields, as before. Texts that follow the configuration
// are set in code after the build.
//
// Fields (Number, Check, Choice, Text) edit a word of the page's image (or
// of its current record, see SetFieldRecord). LoadDeclaredFields shows them
// (the form without ids also applies the views and rules); an edit of one
// reaches OnFieldEdited, whose default stores it and commits. A page
// overrides OnFieldEdited for what an edit does besides, and calls the base
// (or StoreDeclaredField) for the store. A field's label is made just
// before it (Labelled); where the page made its labels together, each is an
// entry of its own and the field names it (LabelledBy) for the rules and
// the help. Buttons, toggles (check boxes of the page's own state) and page
// edits reach OnControlCommand, view buttons OnViewButton.
//
// Pages laid out by Qt layouts leave the rectangles empty and put the made
// controls into their layouts: MakeColumnPage, MakeGroup, AddFieldRow
// (label and control of a declared field on a grid row), MakeLabel,
// MakeCheck, MakeCombo, MakeNumeric, FitPageToLayout, MakeIoGroups.
// Inputs/outputs rows stay IoRowDef tables (AddIoHeadings, AddIoRow).
//
// Views and rules. A control of `view` != 0 shows in that view only; a
// FieldRule shows a control (and its label), or enables it and greys its
// label, while a word of the image passes its test. ApplyFieldRules sets
// both (LoadDeclaredFields and the default field edit call it; a page calls
// it after it changes its view). Controls made Hidden are left to the page.
//
// Help. The what's-this anchor of a control is a row of the page's
// HelpAnchor table for it, else its entry's Help(...) (shared by its
// label), else the table's kAnyControl row of the view. Rows may hold in
// one view only and may name a run of ids. Grids and the controls a page
// makes in code take their anchors from the table.
//
// Notifications. Pages do not override OnConfigNotify: the base answers
// each hint with one step: IsReloadHint (the retrieve code of the page's
// ICF unless the page adds others) -> OnReloadHint (LoadPage), 4 -> OnOverlayHint, 5 ->
// OnLogCursorHint, 8 -> OnOfflineHint, 65 -> OnLiveFrameHint, 7 ->
// OnOnlineHint, anything else -> OnOtherHint. A page overrides the steps it
// has marks for; a step answers whether the page took the hint.
//
// Undo. A page declares for each stack the byte ranges a snapshot holds and
// where in the snapshot they go, the Part's layout (DeclareUndoRanges; a
// table is one UndoRange of several rows; a range may belong to one view).
// Ranges that follow the page's state (a table's size, a record) come from
// UndoRangesOf or are declared anew. The base takes and restores them, then
// runs OnUndone (LoadPage unless the page refreshes less) and commits.
// SaveUndoState and UndoLast are overridden only where an undo does more
// than restore bytes.
//
// File-local names go in a namespace named after the file (cfgfuelbase::
// kControls), never behind a file-name prefix, and class names are written
// out, not aliased.

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pages/base/datalogsource.h"
#include "pages/base/pageids.h"
#include "configdoc/icf_types.h"
#include "configdoc/le_bytes.h"
#include "configdoc/io_records.h"
#include "controls/grid/model/gridowner.h"
#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/graph/model/graphowner.h"
#include "platform/framework/ui/contexthelp.h"
#include "platform/framework/ui/wnd.h"

class CConfigDoc;
class CPrefs;
class CGDIPCheckbox;
class CGDIPGlowLabel;
class CGridCtrlORVX;
class CIOMgr;
class CBGFrame;
class CComboBoxNoScroll;
class CGDIPButton;
class CGDIPCfgButton;
class CGDIPFrame;
class CGDIPLabel;
class CGridCtrl3D;
class QLineEdit;
class QVBoxLayout;
class CNumericEdit;
class CView;
class QComboBox;
class QGridLayout;


// One undo step of a page: a copy of the table or curve the step restores.
// Each page chooses the layout of its 1023 words.
struct UndoSnapshot {
  std::array<std::uint32_t, 1023> words{};

  std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(words.data()); }
  const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(words.data()); }
  static constexpr std::size_t kSize = 4092;
};
static_assert(sizeof(UndoSnapshot) == UndoSnapshot::kSize);

// What one undo stack's snapshot holds: `length` bytes at `offset` of the
// page's image, kept at byte `at` of the snapshot; a table is `rows` such
// rows, `stride` bytes apart in the image and `atStride` apart in the
// snapshot (31 floats by convention, whatever the row's length). A range of
// `view` != 0 belongs to that page view only. The rest of a snapshot is zero.
struct UndoRange {
  int stack;
  std::size_t offset;
  std::size_t length;
  std::size_t at;
  int view = 0;
  int rows = 1;
  std::size_t stride = 0;
  std::size_t atStride = kTableRowBytes;

  // The conventional places in a snapshot: the Y-axis points, the X-axis
  // points, then the rows of the table (or a curve).
  static constexpr std::size_t kTableRowBytes = 124;
  static constexpr std::size_t kYAxisAt = 0;
  static constexpr std::size_t kXAxisAt = 124;
  static constexpr std::size_t kRowsAt = 248;

  // `rows` rows of `columns` floats from `first`, a row every `stride` bytes,
  // at the conventional rows of a snapshot.
  static constexpr UndoRange Table(int stack, std::size_t first, std::size_t stride, int columns, int rows,
                                   int view = 0) {
    return {stack, first, 4 * static_cast<std::size_t>(columns), kRowsAt, view, rows, stride};
  }
};

// One row of a page's definitions-help table: the anchor in the page's
// definitions topic (for example "#Table") of a control, or of the run of
// ids `controlId` to `lastId`; kAnyControl is every control that neither
// an earlier row nor a declared field names. A row of `view` != 0 holds in
// that page view only.
struct HelpAnchor {
  static constexpr int kAnyControl = -1;
  int controlId;
  const char* anchor;
  int view = 0;
  int lastId = 0;

  constexpr bool Names(int id) const {
    return controlId == kAnyControl || id == controlId || (lastId != 0 && id >= controlId && id <= lastId);
  }
};

// When a declared control is shown or usable: while the word at `word` of
// the image (of the record) passes `test` against `value`, and the word at
// `andWord` (when given) passes its own test.
struct FieldRule {
  enum class Effect { None, Show, Enable };
  enum class Test { NonZero, Equals, NotEquals };
  static constexpr std::size_t kNoWord = static_cast<std::size_t>(-1);
  Effect effect = Effect::None;
  std::size_t word = 0;
  Test test = Test::NonZero;
  std::int32_t value = 0;
  std::size_t andWord = kNoWord;
  Test andTest = Test::NonZero;
  std::int32_t andValue = 0;

  static constexpr FieldRule ShownWhile(std::size_t word, Test test = Test::NonZero, std::int32_t value = 0) {
    return {Effect::Show, word, test, value};
  }
  static constexpr FieldRule EnabledWhile(std::size_t word, Test test = Test::NonZero, std::int32_t value = 0) {
    return {Effect::Enable, word, test, value};
  }
  constexpr FieldRule And(std::size_t w, Test t = Test::NonZero, std::int32_t v = 0) const {
    FieldRule r = *this;
    r.andWord = w;
    r.andTest = t;
    r.andValue = v;
    return r;
  }
  static constexpr bool Passes(Test test, std::int32_t stored, std::int32_t value) {
    switch (test) {
      case Test::NonZero: return stored != 0;
      case Test::Equals: return stored == value;
      case Test::NotEquals: return stored != value;
    }
    return false;
  }
};

// One entry of a list field: its text and the value stored for it.
struct ChoiceItem {
  const char* text;
  std::int32_t value;
};

// The painted label styles (CConfigDlg::SetupTextLabel, SetupBoldLabel,
// SetupHeadingLabel); Plain keeps the label's own style.
enum class LabelStyle { Plain, Text, Bold, Heading };

// One control of a page, as the page declares it (see the guide above). The
// first members are those of a numeric field: the CNumericEdit of control
// id `id` edits the word at `offset` of the page's declared image.
struct PageField {
  enum class Units {
    Plain,
    Pressure,  // stored in kPa, shown in gauge psi while the PressureIsPSI preference is set
  };
  enum class Type {
    F32,  // a float
    U32,  // a whole word, typed values rounded half away from zero
    I32,  // a signed whole word, rounded the same way
  };
  enum class Kind {
    Number,      // CNumericEdit of the word at `offset`
    Check,       // CGDIPCheckbox `text`: checked while the word is nonzero (exactly 1 with checkedAtOne); stores 1 or 0
    Choice,      // CComboBoxNoScroll of `choices`: the entry of the stored value (by position with byIndex), none when no entry has it
    Text,        // QLineEdit of the text of `textSize` bytes at `offset`
    Background,  // CBGFrame, the page background
    Group,       // CGDIPFrame captioned `text`
    Label,       // CGDIPGlowLabel `text` in `labelStyle`, aligned `align`
    PlainLabel,  // CGDIPLabel `text` aligned `align`, turned `angle` degrees (an axis label), in `fontSize` points when given
    Button,      // CGDIPButton `text`, its text aligned `align`; a click reaches OnControlCommand
    Toggle,      // CGDIPCheckbox `text` of the page's own state, not a word; a click reaches OnControlCommand
    Edit,        // QLineEdit of the page's own state; a change of its text reaches OnControlCommand
    List,        // CComboBoxNoScroll of the page's own state, filled in code; a choice reaches OnControlCommand
    ViewButton,  // CGDIPCfgButton `text`, choosing view `id` (OnViewButton)
    Custom,      // the control `make` makes (a graph, a chart); the page sets it up and connects it
    Place,       // no control: the rectangle a grid or graph of the page is made in
  };
  int id;
  std::size_t offset = 0;
  float min = 0, max = 0, step = 0;
  const char* format = nullptr;  // shown; typed with as many decimals as the step has
  Units units = Units::Plain;
  Type type = Type::F32;
  // The page view the control belongs to; 0 for a control of every view.
  int view = 0;
  Kind kind = Kind::Number;
  const char* text = nullptr;
  QRect rect{};
  // The label beside a field: made just before it with `label` at
  // `labelRect` in the Text style aligned `labelAlign`, or (label null) an
  // entry of its own.
  int labelId = 0;
  const char* label = nullptr;
  QRect labelRect{};
  int labelAlign = orv::StringAlignmentFar;
  const char* anchor = nullptr;  // what's-this anchor of the control and its label
  FieldRule enableRule{};         // when the control is usable (its label greyed otherwise)
  FieldRule showRule{};           // when it is shown (in its view)
  std::span<const ChoiceItem> choices{};
  bool byIndex = false;
  bool checkedAtOne = false;
  std::size_t textSize = 0;
  LabelStyle labelStyle = LabelStyle::Plain;
  int align = orv::StringAlignmentFar;
  float angle = 0.0f;
  int fontSize = 0;
  QWidget* (*make)(QWidget* parent) = nullptr;
  bool hidden = false;  // made hidden (the page shows it in code)
  bool held = false;    // a number typed out of its range is held to it (else refused)

  bool IsField() const { return kind == Kind::Number || kind == Kind::Check || kind == Kind::Choice || kind == Kind::Text; }

  // ---- The kinds ----
  static constexpr PageField Number(int id, std::size_t offset, float min, float max, float step, const char* format,
                                    Type type = Type::F32) {
    return {id, offset, min, max, step, format, Units::Plain, type};
  }
  static constexpr PageField Check(int id, std::size_t offset, const char* text) {
    return Of(Kind::Check, id, text, {}, offset);
  }
  static constexpr PageField Choice(int id, std::size_t offset, std::span<const ChoiceItem> items) {
    PageField f = Of(Kind::Choice, id, nullptr, {}, offset);
    f.choices = items;
    return f;
  }
  static constexpr PageField Text(int id, std::size_t offset, std::size_t size) {
    PageField f = Of(Kind::Text, id, nullptr, {}, offset);
    f.textSize = size;
    return f;
  }
  static constexpr PageField Background(const QRect& rect, int id = 3500) { return Of(Kind::Background, id, nullptr, rect); }
  static constexpr PageField Group(int id, const char* caption, const QRect& rect) {
    return Of(Kind::Group, id, caption, rect);
  }
  static constexpr PageField Label(int id, const char* text, const QRect& rect, LabelStyle style = LabelStyle::Plain,
                                   int align = orv::StringAlignmentFar) {
    PageField f = Of(Kind::Label, id, text, rect);
    f.labelStyle = style;
    f.align = align;
    return f;
  }
  static constexpr PageField PlainLabel(int id, const char* text, const QRect& rect, float angle = 0.0f) {
    PageField f = Of(Kind::PlainLabel, id, text, rect);
    f.angle = angle;
    f.align = orv::StringAlignmentCenter;
    return f;
  }
  static constexpr PageField Button(int id, const char* text, const QRect& rect) {
    PageField f = Of(Kind::Button, id, text, rect);
    f.align = orv::StringAlignmentCenter;
    return f;
  }
  static constexpr PageField Toggle(int id, const char* text, const QRect& rect) { return Of(Kind::Toggle, id, text, rect); }
  static constexpr PageField Edit(int id, const QRect& rect) { return Of(Kind::Edit, id, nullptr, rect); }
  static constexpr PageField List(int id, const QRect& rect) { return Of(Kind::List, id, nullptr, rect); }
  static constexpr PageField ViewButton(int id, const char* text, const QRect& rect) {
    return Of(Kind::ViewButton, id, text, rect);
  }
  static constexpr PageField Custom(int id, QWidget* (*make)(QWidget*), const QRect& rect) {
    PageField f = Of(Kind::Custom, id, nullptr, rect);
    f.make = make;
    return f;
  }
  static constexpr PageField Place(int id, const QRect& rect) { return Of(Kind::Place, id, nullptr, rect); }

  // ---- Modifiers (each answers a changed copy) ----
  constexpr PageField At(const QRect& r) const { return With([&](PageField& f) { f.rect = r; }); }
  constexpr PageField Labelled(int id, const char* text, const QRect& r = QRect(),
                               int align = orv::StringAlignmentFar) const {
    return With([&](PageField& f) {
      f.labelId = id;
      f.label = text;
      f.labelRect = r;
      f.labelAlign = align;
    });
  }
  // The label is an entry of its own (made where the table lists it).
  constexpr PageField LabelledBy(int id) const { return With([&](PageField& f) { f.labelId = id; }); }
  constexpr PageField Help(const char* a) const { return With([&](PageField& f) { f.anchor = a; }); }
  constexpr PageField InView(int v) const { return With([&](PageField& f) { f.view = v; }); }
  // A rule of each effect may be given.
  constexpr PageField When(const FieldRule& r) const {
    return With([&](PageField& f) { (r.effect == FieldRule::Effect::Show ? f.showRule : f.enableRule) = r; });
  }
  constexpr PageField Pressure() const { return With([](PageField& f) { f.units = Units::Pressure; }); }
  constexpr PageField ByIndex() const { return With([](PageField& f) { f.byIndex = true; }); }
  constexpr PageField CheckedAtOne() const { return With([](PageField& f) { f.checkedAtOne = true; }); }
  constexpr PageField Hidden() const { return With([](PageField& f) { f.hidden = true; }); }
  constexpr PageField Aligned(int a) const { return With([&](PageField& f) { f.align = a; }); }
  constexpr PageField FontSize(int points) const { return With([&](PageField& f) { f.fontSize = points; }); }
  constexpr PageField Held() const { return With([](PageField& f) { f.held = true; }); }

 private:
  static constexpr PageField Of(Kind kind, int id, const char* text, const QRect& rect, std::size_t offset = 0) {
    PageField f{id, offset};
    f.kind = kind;
    f.text = text;
    f.rect = rect;
    return f;
  }
  template <class Change>
  constexpr PageField With(Change change) const {
    PageField f = *this;
    change(f);
    return f;
  }
};

// One row of an inputs/outputs page: the item's name and pin as painted
// labels and its electrical type as a list.
struct IoRowDef {
  int nameId;
  int pinId;
  int typeId;
  std::size_t item;  // of the item's IoItemHeader in the page's image
  // The types offered: a switch's, an output's, an output's or a switch's,
  // or the one fixed "Injector Driver" (a type not chosen on the page).
  enum TypeList { kSwitch, kOutput, kOutputOrSwitch, kDriver } list;
};

struct IoRow {
  IoRowDef def;
  CGDIPGlowLabel* name = nullptr;
  CGDIPGlowLabel* pin = nullptr;
  CComboBoxNoScroll* type = nullptr;
};

// Where a row's controls go on a page that places its controls at fixed
// rectangles.
struct IoRowRects {
  QRect name, pin, type;
};

// The two groups of rows of an inputs/outputs page (frames 1525 and 1526).
enum class IoGroup { Inputs, Outputs };

// What a page asks of the Global Folder window that holds it: show an ICF's
// navigation pane, then a page of it. The frame implements it.
class IConfigPageOpener {
 public:
  virtual ~IConfigPageOpener() = default;
  virtual void OpenPage(int icfCommand, int pageId, cfgpage::PageArgument argument) = 0;
};

// The config view and the pages' grids reach a page through this base.
class CConfigDlg : public orvfw::CSelfDeletingWnd,
                   public IGridOwner,
                   public IContextHelp,
                   public CCfgViewButtonHost,
                   public IGraphUndoOwner {
  Q_OBJECT
 public:
  static constexpr int kUndoStackCount = 5;
  static constexpr std::size_t kUndoDepth = 20;
  // Control ids of the grids whose undo notifications the base routes.
  static constexpr int kFirstGridId = 900;
  static constexpr int kLastGridId = 906;
  static constexpr int kGraphId = 907;

  // Every page starts at the size of the page background; a page of
  // another size resizes itself.
  static constexpr int kDefaultPageWidth = 1024;
  static constexpr int kDefaultPageHeight = 768;

  // The page of dialog template `dialogId`; its window is made by Create.
  // A page that edits no one ICF image: no page id, no image, no ranges.
  explicit CConfigDlg(int dialogId, QWidget* parent = nullptr);
  // Page `pageId`, which edits the `icf` image and queues `ranges` of it
  // (kept by reference: pass a constant table).
  CConfigDlg(int dialogId, int pageId, IcfType icf, std::span<const ImageRange> ranges = {},
             QWidget* parent = nullptr);
  ~CConfigDlg() override;

  int GetDialogId() const { return m_nDialogId; }
  // Makes the page's window a child of `parent` (the config view's page
  // area) and fills it (OnInitDialog). False when the page could not fill
  // itself; the caller then destroys it.
  bool Create(QWidget* parent);

  // ---- The page contract, in this order ----
  // Fills every control from the document; 1.
  virtual int LoadPage() = 0;
  // A view update with any hint but reload (6): one step of the page by the
  // hint (the notification steps below); 1 when the page took the hint,
  // else 0. Pages override the steps, not this.
  virtual int OnConfigNotify(int hint);
  // Queues the page's byte ranges: sent (0) or retrieved (nonzero). The
  // base queues every range the page was given, with its ICF's retrieve or
  // send code; 1.
  virtual int TransferPage(int retrieve);
  // The control's stack gets a snapshot of the ranges it holds in the
  // current view (UndoRangesOf); nothing without a folder or ranges.
  virtual void SaveUndoState(int controlId);
  // The newest snapshot of the control's stack goes back into the image and
  // off the stack, then the page shows it (OnUndone) and the edit ends
  // (Commit); nothing on an empty stack or without ranges.
  virtual void UndoLast(int controlId);
  // 1 when the control's undo stack holds a snapshot, else 0.
  virtual int CanUndo(int controlId);
  // The capture flag of the control's stack (a grid's batch turns it off
  // and on again).
  virtual void EnableUndoCapture(int controlId);
  virtual void DisableUndoCapture(int controlId);
  virtual int ReservedHook() { return 1; }

  // ---- The end of every edit ----
  // While the link is open and online the page's ranges are queued first;
  // then the folder is marked modified and every other view of it gets the
  // hint (the view hosting this page does not). Answers 0.
  int OnChanged(int hint);
  // The end of an accepted edit: OnChanged with the page's change hint.
  void Commit() { OnChanged(ChangeHint()); }
  // What the page's edits tell the other views: its page id, unless the
  // page tells them something else (its view).
  virtual int ChangeHint() const { return m_pageId; }
  // Shows the navigation pane of `icfCommand`, then page `pageId`.
  void GoToPage(int icfCommand, int pageId, cfgpage::PageArgument argument);
  // As if the control of id `controlId` had been clicked (a view button).
  void SendCommand(int controlId) { OnPageCommand(controlId); }
  // The page's last step before the config view takes it down to show
  // another page, the same page again or none (a page asks its closing
  // questions here). Not run when the view goes with its folder.
  virtual void OnClosePage() {}

  // ---- Undo stacks (pages push and pop; the depth is kept here) ----
  // Appends at the back; a stack that then holds 21 drops its oldest.
  void PushUndoSnapshot(int stack, const UndoSnapshot& snapshot);
  // Takes the newest snapshot; false when the stack is empty.
  bool PopUndoSnapshot(int stack, UndoSnapshot& snapshot);
  const UndoSnapshot* NewestUndoSnapshot(int stack) const;
  std::size_t UndoCount(int stack) const;
  void ClearUndo(int stack);
  bool IsUndoCapture(int stack = 0) const;
  // Which stack covers which controls. A page that declares nothing keeps
  // one stack (0) for every control; once a page declares its stacks, a
  // control no stack covers has none.
  void DeclareUndoStack(int stack, std::initializer_list<int> controlIds);
  // The undo stack of a control, -1 for none. A page whose stacks change
  // with its view answers here in code.
  virtual int UndoStackOf(int controlId) const;
  // The capture flag of the control's stack (false for none).
  bool IsCaptureOf(int controlId) const;
  // What the snapshots hold, every stack's ranges in one table (copied).
  void DeclareUndoRanges(std::span<const UndoRange> ranges) { m_undoRanges.assign(ranges.begin(), ranges.end()); }
  // The ranges of `stack` in the current view: the declared ones, or what
  // a page whose ranges follow its state (a table's size) answers.
  virtual std::vector<UndoRange> UndoRangesOf(int stack) const;

  // ---- Grid notifications ----
  // The undo codes of grids 900 to 906 go to the undo operations; every
  // other notification to OnGridEvent.
  long OnGridNotify(const GridNotifyInfo& info) override;

  // ---- Context help ----
  // F1: the help file, "::/" and the page's topic.
  bool OnHelpInfo() override;
  // What's-this: the text pop-up of the control under `point` (page
  // coordinates); answers its text id, 0 with no control there.
  unsigned OnHelpHitTest(QPoint point) override;
  int OnCommandHelp() { return 0; }
  // The pop-up text id of a control id.
  static unsigned PopupTextId(int controlId) { return static_cast<unsigned>(controlId) - 0x7F7D0000u; }
  // A page with a definitions topic ("definitions/<folder>/<page>.htm")
  // answers what's-this with the help file, "::/", the topic and the
  // control's anchor (HelpAnchorFor; the topic alone for a control with
  // none), and reports the control id. Pages without one keep the text
  // pop-up. `anchors` is kept by reference: pass a constant table.
  void SetDefinitionsHelp(std::string topic, std::span<const HelpAnchor> anchors = {});
  const std::string& GetDefinitionsTopic() const { return m_strDefinitionsTopic; }
  // The anchor of `controlId` in the current view: the table's row for it,
  // else its declared field's (or its label's), else the table's
  // kAnyControl row; null for none.
  const char* HelpAnchorFor(int controlId) const;
  // The topic string what's-this opens for `controlId`.
  std::string DefinitionsTopicFor(int controlId) const;

  // ---- Declared controls and fields ----
  // A page lists its controls once (see the guide at the top), its fields
  // with the image they are in; the base makes the controls, sets up the
  // edits, shows the stored values and stores what is typed, checked or
  // chosen. What is special about a field (a range that follows another
  // value, a value that pushes its neighbour) stays in the page, beside the
  // declaration. `fields` is kept by reference: pass a constant table.
  // `changeHint` is what an edit of a field tells the other views (the
  // page id).
  void DeclareFields(IcfType icf, std::span<const PageField> fields, int changeHint = 0) {
    m_fieldIcf = icf;
    m_fields = fields;
    m_fieldHint = changeHint;
  }
  // The fields of the page's own image, an edit of them ending with the page's commit.
  void DeclareFields(std::span<const PageField> fields) { DeclareFields(m_icf, fields, m_pageId); }
  std::span<const PageField> DeclaredFields() const { return m_fields; }
  // A page that edits one of several records (a sensor's, an I/O item's)
  // declares its fields relative to the record and places the current one
  // here: `size` bytes at `offset` of the image. Moving the record shows the
  // new record's values. A record that does not fit in the image reads 0
  // and stores nothing, as does a field that does not fit in its record.
  // Without a record (size kWholeImage) the fields are at their offsets in
  // the whole image.
  static constexpr std::size_t kWholeImage = static_cast<std::size_t>(-1);
  void SetFieldRecord(std::size_t offset, std::size_t size);
  // The declared entry of control `id`, or null.
  const PageField* DeclaredField(int id) const;
  // Each declared numeric field's edit takes its range, step and formats.
  void SetupDeclaredFields();
  // The control of each declared field of the current view (`ids`: of those
  // fields only, whatever their view) shows its stored value, without
  // notifying; the whole form then applies the views and rules
  // (ApplyFieldRules).
  void LoadDeclaredFields();
  void LoadDeclaredFields(std::initializer_list<int> ids) {
    LoadDeclaredFields(std::span<const int>(ids.begin(), ids.size()));
  }
  void LoadDeclaredFields(std::span<const int> ids);
  // Every declared field, whatever its view (a page that keeps its hidden
  // views filled), then the views and rules.
  void LoadEveryDeclaredField();
  // The stored value of `field` as its control shows it (0 without a
  // folder): a number, 1 or 0 for a check box, the stored word of a list.
  double DeclaredFieldShown(const PageField& field) const;
  // Stores `value` typed into the edit of field `id`, held to the field's
  // range when `clamp`: false (nothing stored) without a folder, for an
  // undeclared id, or for a value that (after its unit conversion) is not a
  // number or lies outside the image. Answers what was stored in `stored`.
  // A whole field stores the value rounded, held to 0 and 2^32 - 1 (a
  // signed one to the range of a signed word). A check box stores 1 for a
  // nonzero value, else 0; a list the value as a signed word; a text field
  // the text of its box (cut to its size), when it differs.
  bool StoreDeclaredField(int id, double value, bool clamp = false, float* stored = nullptr);
  // The end of an edit of a declared field: stores it as above and, when
  // stored, ends the edit (OnChanged with the declared hint).
  bool CommitDeclaredField(int id, double value, bool clamp = false);
  // The typed format of a step: as many decimals as the step has.
  static std::string TypedFormatFor(float step) { return step < 0.05f ? "%.2f" : step < 0.5f ? "%.1f" : "%.0f"; }
  // Whether a declared rule holds for the stored values (true without a
  // rule or a folder).
  bool RuleHolds(const FieldRule& rule) const;
  // Shows each declared control of a view in that view only and while its
  // show rule holds, and makes each control usable (its label in the
  // normal look) while its enable rule holds, in every view. Controls made
  // hidden are the page's to show.
  void ApplyFieldRules();

  // ---- Grids ----
  // Takes down grids a page is about to build anew (the slots are left
  // empty). A page's grids otherwise go with the page: the base cuts them
  // off from it before Qt takes its children down.
  template <class... G>
  static void DropGrids(QPointer<G>&... grids) {
    (delete grids.data(), ...);
  }

  // ---- The page's identity ----
  int PageId() const { return m_pageId; }
  // The ICF image the page edits (meaningful only with HasIcf).
  IcfType Icf() const { return m_icf; }
  bool HasIcf() const { return m_hasIcf; }
  std::span<const ImageRange> Ranges() const { return m_ranges; }
  // The page's image, empty without a folder or an ICF (reads give 0,
  // writes nothing).
  orv::cfg::ImageRef Image() const;
  orv::cfg::ImageView ConstImage() const { return Image(); }
  // The image the undo snapshots are taken from and put back into: the
  // page's image, unless the page edits records of another's.
  virtual orv::cfg::ImageRef UndoImage() const { return Image(); }
  // The I/O item whose header is at `offset` of the page's image.
  IoItemHeader ItemAt(std::size_t offset) const;

  // ---- I/O rows (inputs/outputs pages) ----
  // The rows of an inputs/outputs page, in the order they were added.
  const std::vector<IoRow>& IoRows() const { return m_ioRows; }

  // ---- Page helpers ----
  // `hint` is the retrieve code of `icf`: that ICF's data arrived from the ECU.
  static bool IsRetrieveHint(int hint, IcfType icf) {
    return static_cast<std::uint32_t>(hint) == IcfKind(icf).retrieve;
  }
  // `hint` is the retrieve code of the page's ICF.
  bool IsRetrieveHint(int hint) const { return m_hasIcf && IsRetrieveHint(hint, m_icf); }
  // The link is open and online.
  bool IsEcuOnline() const;
  // Queues [offset, offset + length) of the folder's `type` image with that
  // kind's retrieve (nonzero) or send code, value 0, sent at once.
  void QueueIcfRange(IcfType type, int retrieve, std::uint32_t offset, std::uint32_t length);
  // The System image's load sensing (0 Speed Density, 1 Alpha-N, 2 Combo,
  // 3 VE Based); -1 without a folder.
  int GetLoadSensing() const;
  // The live or logged channel of the load axis: 30 (TPS) for Alpha-N,
  // else 29 (MAP).
  int LoadChannel() const;
  // Load pressures are shown in gauge psi: the PressureIsPSI preference is
  // set and the load is not Alpha-N.
  bool IsPsiDisplay() const;
  // The open data log the page reads its overlay from, or null.
  static const IDataLogSource* GetDataLog() { return GetOpenDataLog(); }
  // Channel `channel` of the live frame; nothing when it is not a finite
  // number or there is no folder.
  std::optional<float> LiveValue(int channel) const;
  // Channel `channel` at the open data log's cursor; nothing while the link
  // is online, without a log, without a cursor, or outside the log.
  std::optional<float> LoggedValue(int channel) const;
  // The "Fixed Axis Popup" (menu 600, sub-menu 1) with its one item
  // "Edit Axis Scale" (32852) shown as `itemText`, tracked through the
  // grid's popup chooser. Answers the chosen id, 0 for none.
  static int ShowFixedAxisPopup(CGridCtrlORVX& grid, const QPoint& globalPos, const QString& itemText);
  // Where a grid goes: the rectangles that mark a page's grid places (1120
  // to 1123 by convention), in page coordinates; empty when not set.
  QRect PlaceholderRect(int id) const;
  void SetPlaceholderRect(int id, const QRect& rect) { m_placeholders[id] = rect; }

  // ---- Utilities ----
  void FitFrameToControl(QWidget* frame, QWidget* lower);
  static void SetupNumericEdit(CNumericEdit& edit, float minimum, float maximum, float step,
                               const std::string& displayFormat, const std::string& editFormat);
  static void FillSwitchTypeCombo(QComboBox* combo);
  static void FillOutputTypeCombo(QComboBox* combo, bool withSwitch);
  static void FillInputTypeCombo(QComboBox* combo);
  void FillBoostSpeedSourceCombo(QComboBox* combo);
  void FillTractionSpeedSourceCombo(QComboBox* combo);
  // The text ShowPinName gives an item: "NOT DEFINED", "CAN BUS" or
  // connector "-" pin label. A pin word that names no row reads "NOT
  // DEFINED"; no word is ever used as an index unchecked.
  static std::string PinNameText(const CIOMgr& io, ConstIoItemHeader item);
  void ShowPinName(CGDIPGlowLabel& label, ConstIoItemHeader item);
  static void SetupHeadingLabel(CGDIPGlowLabel& label, const QString& text, int align);
  static void SetupTextLabel(CGDIPGlowLabel& label, const QString& text, int align);
  static void SetupBoldLabel(CGDIPGlowLabel& label, const QString& text, int align);
  void setupIO(bool enable, CGDIPGlowLabel& nameLabel, CGDIPGlowLabel& pinLabel, QWidget* control,
               ConstIoItemHeader item);

  // I/O edits: true when stored, false when refused and the control put back.
  bool ApplyIoEnableCheck(CGDIPCheckbox& box, std::int32_t* enableCopy, IoItemHeader item);
  bool ApplyIoEnableCombo(QComboBox* combo, std::int32_t* value, IoItemHeader item);
  bool ApplyIoTypeCombo(QComboBox* combo, IoItemHeader item);
  bool ApplySharedIoEnableA(CGDIPCheckbox& box, std::int32_t* flag, IoItemHeader shared);
  bool ApplySharedIoEnableB(CGDIPCheckbox& box, std::int32_t* flag, IoItemHeader shared);
  // The forms that act on a word of the page's image instead of a copy:
  // true when the word and the item's enable word were stored, false when
  // the item is in use (the control is put back; nothing stored).
  bool ApplyIoEnableCheck(CGDIPCheckbox& box, std::size_t flagOffset, IoItemHeader item);
  bool ApplyIoEnableCombo(QComboBox* combo, std::size_t valueOffset, IoItemHeader item);

  static constexpr const char* kEnablesDontMatch = "CConfigDlg::setupIO enables don't match!";
  static constexpr const char* kPinRefusesStyle =
      "IO is currently assigned to a pin that will not accept this new style, please move the IO to a new pin "
      "before changing the type.";

  // The folder of the view hosting the page, or null.
  CConfigDoc* GetDocument() const;
  // The preferences of that folder (the defaults while there is none).
  CPrefs& Preferences() const;
  // The view hosting the page, or null.
  CView* GetHostView() const;

  // CCfgViewButtonHost
  int GetSelectedViewButtonId() const override { return m_nViewId; }
  // IGraphUndoOwner: a curve graph's Undo reaches the undo operations.
  void GraphUndoLast(int controlId) override { UndoLast(controlId); }
  int GraphCanUndo(int controlId) override { return CanUndo(controlId); }
  CPrefs* GraphPreferences() override;

  // The page's variant or current view (the factory sets it on the sensor
  // and nitrous pages).
  std::int32_t m_nViewId = 0;
  // The page's topic inside the help file.
  std::string m_strHelpTopic;

 protected:
  // Runs once the window is a child of the view; the pages fill themselves
  // here (ending with LoadPage). The base does nothing; answers true.
  virtual bool OnInitDialog() { return true; }
  // A command from a control of the page (or SendCommand). The base clicks
  // the button of that control id, when there is one.
  virtual void OnPageCommand(int controlId);
  // Grid notifications other than the undo codes.
  virtual long OnGridEvent(const GridNotifyInfo& info) {
    (void)info;
    return 0;
  }
  void PostNcDestroy() override {}

  // A page whose id its factory gives only after construction (in
  // m_nViewId: one of a nitrous stage's four pages) takes it here, also as
  // the hint of its fields' edits when they had the first id.
  void SetPageId(int id) {
    if (m_fieldHint == m_pageId) m_fieldHint = id;
    m_pageId = id;
  }

  // ---- Notification steps (OnConfigNotify) ----
  // Each answers whether the page took its hint. A hint that reloads the
  // page: the retrieve code of its ICF, unless the page says otherwise.
  virtual bool IsReloadHint(int hint) const { return IsRetrieveHint(hint); }
  // A reload hint: LoadPage (a page that fills its lists from the folder
  // fills them first).
  virtual void OnReloadHint() { LoadPage(); }
  // 4: the data log's overlay was switched: draw its path or remove it.
  virtual bool OnOverlayHint() { return false; }
  // 5: the data log's cursor moved: mark it (not while online).
  virtual bool OnLogCursorHint() { return false; }
  // 8: the link went offline: hide the live marks.
  virtual bool OnOfflineHint() { return false; }
  // 65: a live frame is shown: move the live marks.
  virtual bool OnLiveFrameHint() { return false; }
  // 7: the link went online.
  virtual bool OnOnlineHint() { return false; }
  // Any other hint; 0 unless the page takes it.
  virtual int OnOtherHint(int hint) {
    (void)hint;
    return 0;
  }

  // ---- Undo ----
  // An undo put the bytes of `stack` back: the page shows them (LoadPage
  // unless the page refreshes less).
  virtual void OnUndone(int stack) {
    (void)stack;
    LoadPage();
  }

  // ---- Making the declared controls ----
  // Makes every declared control in table order, each with its id, text and
  // rectangle (a field's label just before it), connects the fields to
  // OnFieldEdited, the view buttons to OnViewButton and the buttons, toggles
  // and page edits to OnControlCommand, and gives each Place its placeholder
  // rectangle. Controls of an empty rectangle are made for a layout to place
  // (the builders below), labels with the room their text needs.
  // A page that makes controls of its own between declared ones builds the
  // declared entries [first, first + count) at a time.
  void BuildDeclaredControls(std::size_t first = 0, std::size_t count = kAllEntries);
  static constexpr std::size_t kAllEntries = static_cast<std::size_t>(-1);
  // The control the builder made for entry `id` (or that has that id).
  template <class T = QWidget>
  T* Control(int id) const {
    return orv::FindControl<T>(this, id);
  }
  // An edit of declared field `field` (`value` as StoreDeclaredField takes
  // it): the base stores it (held to its range when the field is Held) and
  // ends the edit (CommitDeclaredField), then applies the rules. While the
  // page loads its fields nothing arrives.
  virtual void OnFieldEdited(const PageField& field, double value);
  // A declared view button was pressed.
  virtual void OnViewButton(int viewId) { (void)viewId; }
  // A declared button or toggle was clicked, a page edit's text changed or
  // a page list's entry was chosen.
  virtual void OnControlCommand(int id) { (void)id; }
  // Adds declared field `id` to `grid` at `row`: its label in column 0, its
  // control in column 1.
  void AddFieldRow(QGridLayout* grid, int row, int id);

  // Builders for pages laid out by Qt layouts: each control gets its id and
  // the page as parent.
  // The page background (3500) at the top left of the page, holding the
  // page's controls through the layout the caller gives it.
  CBGFrame* MakeBackground();
  // The background with a column of group frames.
  QVBoxLayout* MakeColumnPage();
  CGDIPFrame* MakeGroup(int id, const char* caption);
  // A painted 8 pt label without glow, right-aligned unless told, as wide
  // as its longest line needs.
  CGDIPGlowLabel* MakeLabel(int id, const char* text, int align = orv::StringAlignmentFar);
  CGDIPCheckbox* MakeCheck(int id, const char* text);
  CComboBoxNoScroll* MakeCombo(int id);
  CNumericEdit* MakeNumeric(int id);
  // Sizes the page to the page background (1024 x 768), or larger when its
  // layout needs more room (the view then scrolls).
  void FitPageToLayout();
  // The body of an inputs/outputs page: a group of input rows (1525) and a
  // group of output rows (1526), each under its three column headings.
  void MakeIoGroups(const char* inputsCaption, std::span<const IoRowDef> inputs, const char* outputsCaption,
                    std::span<const IoRowDef> outputs);
  // A table (square), column-axis (one row) or row-axis (one column) grid
  // of `count` cells per side in the place the page gave `placeId`, owned by
  // the page and shown.
  enum class GridShape { Square, Row, Column };
  CGridCtrl3D* MakeGrid(GridShape shape, int placeId, int count, int gridId);

  // ---- I/O rows ----
  // A row's controls, made in the order name, pin, type, with nothing
  // selected in the type list (a driver's one type aside); a choice in the list goes through
  // ApplyIoTypeCombo (a stored change commits). In `grid` at `row`
  // (columns 0..2), or at fixed rectangles.
  IoRow& AddIoRow(QGridLayout* grid, int row, const IoRowDef& def);
  IoRow& AddIoRow(const IoRowDef& def, const IoRowRects& rects);
  // The column headings of a group: "FUNCTION", "ECU PIN" and "INPUT TYPE"
  // (ids 1527, 1528, 1533) or "OUTPUT TYPE" (1529, 1530, 1534). In `grid`
  // on row 0, or at fixed rectangles.
  void AddIoHeadings(IoGroup group, QGridLayout* grid);
  void AddIoHeadings(IoGroup group, const IoRowRects& rects);
  // The row shown as `enabled` (setupIO: the mismatch message when the
  // item's enable word differs) with the item's type selected; a type the
  // list lacks selects nothing.
  void LoadIoRow(const IoRow& row, bool enabled);
  // Every row loaded, row k enabled by `rule(image, k)`.
  void LoadIoRows(bool (*rule)(orv::cfg::ImageView, int));

 private:
  IoRow& MakeIoRow(const IoRowDef& def);
  QWidget* MakeDeclared(const PageField& f);
  void MakeFieldLabel(const PageField& f);
  void Connect(const PageField& f, QWidget* control);
  void LoadField(const PageField& f);
  orv::cfg::ImageView FieldView() const;
  std::array<CGDIPGlowLabel*, 3> MakeIoHeadings(IoGroup group);
  void OnIoTypeChanged(const IoRow& row);
  bool ApplySharedIoEnable(CGDIPCheckbox& box, std::int32_t* flag, IoItemHeader shared, int countBefore);

  int m_nDialogId;
  int m_pageId = 0;
  IcfType m_icf = IcfType::System;
  bool m_hasIcf = false;
  std::span<const ImageRange> m_ranges;
  std::string m_strDefinitionsTopic;
  std::span<const HelpAnchor> m_helpAnchors;
  std::map<int, QRect> m_placeholders;
  std::array<std::deque<UndoSnapshot>, kUndoStackCount> m_undoStacks;
  std::array<std::uint8_t, kUndoStackCount> m_bUndoCapture{1, 1, 1, 1, 1};
  std::map<int, int> m_undoStackOfControl;
  IcfType m_fieldIcf = IcfType::System;
  std::span<const PageField> m_fields;
  int m_fieldHint = 0;
  std::size_t m_fieldRecordAt = 0;
  std::size_t m_fieldRecordSize = kWholeImage;
  bool m_loadingFields = false;
  bool m_builtControls = false;
  std::vector<UndoRange> m_undoRanges;
  std::vector<IoRow> m_ioRows;
};

// Selects the entry whose item data is `value`; nothing selected when no
// entry has it (a stored value the list does not offer).
void SelectDataOrNone(QComboBox* combo, int value);

// The Global Folder of the view that hosts `window` (a page, a pane, or a
// window inside one), or null.
CConfigDoc* GetParentViewDocument(const QWidget* window);
