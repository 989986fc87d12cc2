/*
 * Shows the inputs or outputs of the configuration in blocks of rows and writes edited names,
 * enable states and types back to the items. A constexpr function builds the control table for
 * both pages, and the shared base class maps row r to item m_nFirst + r. ShowView selects the
 * block, LoadPage fills its rows, and ShowRowState refreshes what depends on an item's state. An
 * edit handler checks row and item, changes the item and calls Commit last. The two derived pages
 * supply the items, the type choices, the follow-up to a type change and the byte range to
 * transfer.
 */
#include "pages/system_io/iolist.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <functional>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/core/safe_name.h"

namespace iolist {

using Page = CCfgIoList;

// Page geometry: view buttons on top, then the group with its headings and
// twenty rows.
constexpr int kRowTop = 78;
// Row r starts at 78 + 30 * r, so the twentieth one starts at 648; the heights of group and
// background are derived from the same constants.
constexpr int kRowPitch = 30;
constexpr int kHeadingY = 56;
constexpr int kNumberX = 20, kNumberW = 44;
constexpr int kNameX = 74, kNameW = 190;
constexpr int kTypeX = 274, kTypeW = 150;
constexpr int kPinX = 436, kPinW = 150;
constexpr int kEnableX = 596, kEnableW = 90;
constexpr int kConfigureX = 696, kConfigureW = 96;
constexpr int kNear = orv::StringAlignmentNear;

// A plain function, because the constexpr control table can hold its address but not a widget.
QWidget* MakeTypeList(QWidget* parent) { return new CComboBoxNoScroll(parent); }

// The anchors of a list's columns: number, name, configure, pin, enable
// and type; each column's heading shares its rows' anchor.
using ColumnAnchors = std::array<const char*, 6>;

// A list page: the background, four view buttons, the group with its
// column headings, and twenty rows of number, name, type, pin, "Enable"
// and "Configure".
constexpr std::size_t kEntries = 1 + 4 + 1 + 4 + 6 * Page::kRows;
// Runs at compile time. The number of entries written has to equal kEntries: one more fails to
// compile, while one fewer leaves a blank entry at the end.
constexpr std::array<PageField, kEntries> ListControls(const std::array<int, 4>& views,
                                                       const std::array<const char*, 4>& captions, int groupId,
                                                       const char* group, const ColumnAnchors& anchors) {
  // The binding follows the order of ColumnAnchors, which is not the order of the columns on
  // screen; the anchors passed in below have to keep it.
  const auto& [number, name, configure, pin, enable, type] = anchors;
  std::array<PageField, kEntries> f{};
  std::size_t n = 0;
  f[n++] = PageField::Background(QRect(2, 2, 810, kRowTop + Page::kRows * kRowPitch + 20));
  for (std::size_t v = 0; v < 4; ++v)
    f[n++] = PageField::ViewButton(views[v], captions[v], QRect(20 + 150 * static_cast<int>(v), 8, 140, 26))
                 .Help("#ViewButtons");
  f[n++] = PageField::Group(groupId, group, QRect(10, 40, 796, kRowTop - 40 + Page::kRows * kRowPitch + 8));
  f[n++] = PageField::Label(Page::kNameHeadingId, "NAME", QRect(kNameX, kHeadingY, kNameW, 20), LabelStyle::Heading,
                            kNear)
               .Help(name);
  f[n++] = PageField::Label(Page::kTypeHeadingId, "TYPE", QRect(kTypeX, kHeadingY, kTypeW, 20), LabelStyle::Heading,
                            kNear)
               .Help(type);
  f[n++] = PageField::Label(Page::kPinHeadingId, "ECU PIN", QRect(kPinX, kHeadingY, kPinW, 20), LabelStyle::Heading,
                            kNear)
               .Help(pin);
  f[n++] = PageField::Label(Page::kEnableHeadingId, "ENABLE", QRect(kEnableX, kHeadingY, kEnableW, 20),
                            LabelStyle::Heading, kNear)
               .Help(enable);
  for (int r = 0; r < Page::kRows; ++r) {
    // The six controls of a row share this y and take their ids from the column's first id plus r,
    // which is how the handlers get from an id back to a row.
    const int y = kRowTop + r * kRowPitch;
    // The number is set with the view.
    f[n++] = PageField::Label(Page::kNumberFirst + r, nullptr, QRect(kNumberX, y, kNumberW, 24)).Help(number);
    f[n++] = PageField::Edit(Page::kNameFirst + r, QRect(kNameX, y, kNameW, 24)).Help(name);
    f[n++] = PageField::Custom(Page::kTypeFirst + r, MakeTypeList, QRect(kTypeX, y, kTypeW, 24)).Help(type);
    f[n++] = PageField::Label(Page::kPinFirst + r, nullptr, QRect(kPinX, y, kPinW, 24), LabelStyle::Text, kNear)
                 .Help(pin);
    f[n++] = PageField::Toggle(Page::kEnableFirst + r, "Enable", QRect(kEnableX, y + 2, kEnableW, 20)).Help(enable);
    f[n++] = PageField::Button(Page::kConfigureFirst + r, "Configure", QRect(kConfigureX, y, kConfigureW, 24))
                 .Aligned(kNear)
                 .Help(configure);
  }
  return f;
}

// The position in this array selects the block of items: entry v shows the items from v * 20 on.
constexpr std::array<int, 4> kInputViews = {3300, 3301, 3302, 3303};
constexpr auto kInputControls =
    ListControls(kInputViews, {"Inputs 1-20", "Inputs 21-40", "Inputs 41-60", "Inputs 61-80"}, 1525, "INPUTS",
                 {"#InputNumber", "#InputName", "#InputConfigure", "#InputECUPin", "#InputEnable", "#InputType"});
// The ids are not in ascending order; 3307 opens the first block because it stands first.
constexpr std::array<int, 4> kOutputViews = {3307, 3304, 3305, 3306};
constexpr auto kOutputControls =
    ListControls(kOutputViews, {"Outputs 1-20", "Outputs 21-40", "Outputs 41-60", "Outputs 61-62"}, 1526, "OUTPUTS",
                 {"#OutputNumber", "#OutputName", "#OutputConfigure", "#OutputECUPin", "#OutputEnable", "#OutputType"});

}  // namespace iolist

// The fields have to be declared and built before the loop can find the type lists. Qt sends
// activated for a choice by the user and not for setCurrentIndex, so loading a page does not run
// OnTypeChanged.
CCfgIoList::CCfgIoList(const Spec& spec, QWidget* parent)
    : CConfigDlg(spec.dialogId, spec.pageId, IcfType::InputsOutputs, {}, parent), m_spec(spec) {
  DeclareFields(spec.controls);
  BuildDeclaredControls();
  for (int r = 0; r < kRows; ++r)
    connect(TypeCombo(r), &QComboBox::activated, this, [this, r] { OnTypeChanged(r); });
}

QComboBox* CCfgIoList::TypeCombo(int r) const { return Control<QComboBox>(kTypeFirst + r); }

// The type lists are filled before the first view is shown, because LoadPage selects entries in
// them.
bool CCfgIoList::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  for (int r = 0; r < kRows; ++r) {
    FillTypeCombo(TypeCombo(r));
    // Clears the selection that Qt makes when entries are added to an empty list.
    TypeCombo(r)->setCurrentIndex(-1);
    Control<QLineEdit>(kNameFirst + r)->setMaxLength(kNameLength);
  }
  ShowView(m_spec.viewIds[0]);
  return true;
}

// Number of rows in use in the current block: with 62 items and m_nFirst at 60 it is 2, and the
// clamp keeps it between 0 and kRows.
int CCfgIoList::ShownRows() const { return std::clamp(m_spec.itemCount - m_nFirst, 0, kRows); }

// An unknown id leaves the page as it is. The third view gives m_nFirst = 40, so its first row is
// labelled "#41".
void CCfgIoList::ShowView(int buttonId) {
  int v = 0;
  while (v < 4 && m_spec.viewIds[static_cast<std::size_t>(v)] != buttonId) ++v;
  if (v == 4) return;
  m_nViewId = buttonId;
  m_nFirst = v * kRows;
  const int rows = ShownRows();
  for (int r = 0; r < kRows; ++r) {
    const bool shown = r < rows;
    if (shown)
      SetupTextLabel(*Control<CGDIPGlowLabel>(kNumberFirst + r), QStringLiteral("#%1").arg(m_nFirst + r + 1),
                     orv::StringAlignmentFar);
    // The unused rows of a short last block are hidden, and shown again when a full block is
    // chosen.
    for (int first : {kNumberFirst, kNameFirst, kTypeFirst, kPinFirst, kEnableFirst, kConfigureFirst})
      Control(first + r)->setVisible(shown);
  }
  // Comes after m_nFirst is set, since the items to load are counted from it.
  LoadPage();
}

// Called after loading and after each change of enable or type. A disabled item keeps its name box
// open but locks the type list; "Configure" also needs a type that has settings.
void CCfgIoList::ShowRowState(int r, ConstIoItemHeader item) {
  const bool enabled = item.Enable() != 0;
  auto* number = Control<CGDIPGlowLabel>(kNumberFirst + r);
  auto* pin = Control<CGDIPGlowLabel>(kPinFirst + r);
  number->m_bEnabledLook = enabled;
  // The same text is set again after the look has changed; the pin label gets its text from
  // ShowPinName below.
  number->SetText(number->GetText());
  pin->m_bEnabledLook = enabled;
  TypeCombo(r)->setEnabled(enabled);
  Control(kConfigureFirst + r)->setEnabled(enabled && HasSettings(item.Style()));
  ShowPinName(*pin, item);
}

int CCfgIoList::LoadPage() {
  if (!GetDocument()) return 1;
  // Raised while the boxes are filled, so that OnNameChanged does not take the loaded text for an
  // edit.
  m_bLoading = true;
  // Stops at the rows in use, so no item past the end of the block is asked for.
  for (int r = 0; r < ShownRows(); ++r) {
    const ConstIoItemHeader item = Item(m_nFirst + r);
    Control<QLineEdit>(kNameFirst + r)->setText(orv::FromAnsi(orv::SafeName(item.Name())));
    SelectDataOrNone(TypeCombo(r), item.Style());
    Control<CGDIPCheckbox>(kEnableFirst + r)->SetCheck(item.Enable() != 0);
    ShowRowState(r, item);
  }
  m_bLoading = false;
  for (int id : m_spec.viewIds) Control(id)->update();
  return 1;
}

// Gets the row by subtracting the column's first id. Type lists are missing here because the
// constructor connects them directly.
void CCfgIoList::OnControlCommand(int id) {
  if (id >= kNameFirst && id < kNameFirst + kRows) OnNameChanged(id - kNameFirst);
  else if (id >= kEnableFirst && id < kEnableFirst + kRows) OnEnableClicked(id - kEnableFirst);
  else if (id >= kConfigureFirst && id < kConfigureFirst + kRows) OnConfigure(id - kConfigureFirst);
}

void CCfgIoList::OnNameChanged(int r) {
  // Filling the boxes is not an edit: a stored name without its closing
  // zero is longer than a box holds and must not be rewritten by a load.
  if (m_bLoading || !ValidRow(r) || !GetDocument()) return;
  IoItemHeader item = Item(m_nFirst + r);
  if (!item.IsValid()) return;
  std::string name = orv::ToAnsi(Control<QLineEdit>(kNameFirst + r)->text());
  // The box limits characters, but the stored name is limited in bytes, and the conversion may
  // give more bytes than characters.
  if (name.size() > static_cast<std::size_t>(kNameLength)) name.resize(kNameLength);
  // Leaving a box without a change must not count as an edit, so nothing is committed.
  if (name == item.Name()) return;
  item.SetName(name);
  Commit();
}

void CCfgIoList::OnEnableClicked(int r) {
  if (!ValidRow(r) || !GetDocument()) return;
  IoItemHeader item = Item(m_nFirst + r);
  if (!item.IsValid()) return;
  // The helper decides whether the click takes effect; if it reports false, neither the row nor
  // the document is touched.
  if (!ApplyIoEnableCheck(*Control<CGDIPCheckbox>(kEnableFirst + r), nullptr, item)) return;
  ShowRowState(r, item);
  Commit();
}

// The row is redrawn from the new type, then the derived page adjusts the item, and only then is
// it committed, so that both changes go in together. The message comes last.
void CCfgIoList::OnTypeChanged(int r) {
  if (!ValidRow(r) || !GetDocument()) return;
  IoItemHeader item = Item(m_nFirst + r);
  if (!item.IsValid()) return;
  if (!ApplyIoTypeCombo(TypeCombo(r), item)) return;
  ShowRowState(r, item);
  // Takes the item number and not the row: row 3 of the second block is item 23.
  AfterTypeChange(m_nFirst + r);
  Commit();
  TellTypeChanged(TypeCombo(r));
}

namespace iolist {

// Once `popup` has been hidden, queues `then` on `context` and goes.
class PopupClosedWatch : public QObject {
 public:
  // Being a child of the popup, the watch goes with it if the popup is destroyed without having
  // been hidden.
  PopupClosedWatch(QWidget* popup, QObject* context, std::function<void()> then)
      : QObject(popup), m_context(context), m_then(std::move(then)) {
    popup->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      // The filter is removed first so that a further hide cannot run the callback twice. The call
      // is queued to run after the hide has been handled, and dropped if the context is gone;
      // deleteLater is used because the object is still inside its own handler.
      watched->removeEventFilter(this);
      if (m_context) QMetaObject::invokeMethod(m_context, m_then, Qt::QueuedConnection);
      deleteLater();
    }
    // The event is only observed, so the popup still handles it.
    return false;
  }

 private:
  QPointer<QObject> m_context;
  std::function<void()> m_then;
};

}  // namespace iolist

// Queues the message instead of showing it; if the list is still visible by then, the message
// waits for it to be hidden.
void CCfgIoList::TellTypeChanged(QComboBox* combo) {
  // The type is chosen inside the list's own mouse release, and the list may
  // still be on screen (closing with a flash) holding the mouse: a box
  // opened there would wait for the next click and take it. The box comes
  // when that event is over and the list has gone.
  QPointer<QComboBox> guard(combo);
  // Runs later, when the combo may no longer exist. In that case list is null and the message is
  // shown at once.
  auto tell = [this, guard] {
    QWidget* list = guard && guard->view() ? guard->view()->window() : nullptr;
    // The comparison with the combo's own window matters: a list without a window of its own would
    // otherwise make the message wait for the whole page to be hidden.
    if (list && list != guard->window() && list->isVisible()) {
      new iolist::PopupClosedWatch(list, this, [this] { orv::MessageBox(TypeChangedText(), TypeChangedCaption(), orv::MB_OK); });
      return;
    }
    orv::MessageBox(TypeChangedText(), TypeChangedCaption(), orv::MB_OK);
  };
  QMetaObject::invokeMethod(this, tell, Qt::QueuedConnection);
}

// Each item has its own settings page, numbered in item order: row 4 of the second block opens
// settingsFirstPage + 24.
void CCfgIoList::OnConfigure(int r) {
  if (!ValidRow(r)) return;
  GoToPage(kIoIcfCommand, m_spec.settingsFirstPage + m_nFirst + r, 0);
}

// ---------------------------------------------------------------------------
// Inputs

CCfgInput::CCfgInput(QWidget* parent)
    : CCfgIoList({kPageId, kDialogId, kIoInputCount, iolist::kInputViews, kSettingsFirstPage, iolist::kInputControls},
                 parent) {
  m_strHelpTopic = "tuning/io/io_input.htm";
  SetDefinitionsHelp("definitions/io/io_input.htm");
}

// Without a document the header is empty; the edit handlers test IsValid before they write.
IoItemHeader CCfgInput::Item(int n) const {
  CConfigDoc* doc = GetDocument();
  return doc ? IoItemHeader(doc->Input(n).Bytes()) : IoItemHeader({});
}

void CCfgInput::FillTypeCombo(QComboBox* combo) { FillInputTypeCombo(combo); }

// Types without a default preset have no settings, so "Configure" stays disabled for them.
bool CCfgInput::HasSettings(std::int32_t style) const { return PresetForStyle(style).has_value(); }

// Serves both HasSettings and AfterTypeChange: a style added here gains its "Configure" button and
// its default preset together.
std::optional<std::int32_t> CCfgInput::PresetForStyle(std::int32_t style) {
  switch (style) {
    case IO_STYLE_5VOLT: return 1001;
    case IO_STYLE_20VOLT: return 1018;
    case IO_STYLE_THERMISTOR: return 2001;
    case IO_STYLE_DIGITAL_SPEED:
    case IO_STYLE_IPU_SPEED: return 1;
    case IO_STYLE_CAN_5V:
    case IO_STYLE_INTERNAL: return 1019;
    default: return std::nullopt;
  }
}

// The default preset is set before it is applied. A type without one keeps the preset number it
// had, and that number is applied.
void CCfgInput::AfterTypeChange(int n) {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  InputRecord input = doc->Input(n);
  if (const auto preset = PresetForStyle(input.Style())) input.SetSensorPreset(*preset);
  doc->ApplySensorPreset(input);
}

// The inputs lie at the start of the image, so the offset of the outputs is also the length of
// this range.
int CCfgInput::TransferPage(int retrieve) {
  QueueIcfRange(IcfType::InputsOutputs, retrieve, 0, static_cast<std::uint32_t>(kIoOutputsOffset));
  return 1;
}

// ---------------------------------------------------------------------------
// Outputs

CCfgOutput::CCfgOutput(QWidget* parent)
    : CCfgIoList({kPageId, kDialogId, kIoOutputCount, iolist::kOutputViews, kSettingsFirstPage,
                  iolist::kOutputControls},
                 parent) {
  m_strHelpTopic = "tuning/io/io_output.htm";
  SetDefinitionsHelp("definitions/io/io_output.htm");
}

IoItemHeader CCfgOutput::Item(int n) const {
  CConfigDoc* doc = GetDocument();
  return doc ? IoItemHeader(doc->Output(n).Bytes()) : IoItemHeader({});
}

void CCfgOutput::FillTypeCombo(QComboBox* combo) { FillOutputTypeCombo(combo, true); }

// Runs for any new output type; no style is tested here.
void CCfgOutput::AfterTypeChange(int n) {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  doc->InitPwmAxes(doc->Output(n));
}

// Covers the outputs alone, from their offset over count times record size, so the inputs are not
// transferred with them.
int CCfgOutput::TransferPage(int retrieve) {
  QueueIcfRange(IcfType::InputsOutputs, retrieve, static_cast<std::uint32_t>(kIoOutputsOffset),
                static_cast<std::uint32_t>(kIoOutputCount * output_record::kSize));
  return 1;
}
