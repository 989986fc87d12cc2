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
#include "app/workspace/place.h"
#include "platform/qt/controlid.h"
#include "platform/core/safe_name.h"

using page::Place;

namespace {

// What's-this anchors of a list page: six row columns, four headings and
// the four view buttons.
constexpr std::array<HelpAnchor, 128> ListAnchors(const char* number, const char* name, const char* configure,
                                                  const char* pin, const char* enable, const char* type,
                                                  int firstView) {
  std::array<HelpAnchor, 128> a{};
  std::size_t k = 0;
  for (int r = 0; r < CCfgIoList::kRows; ++r) {
    a[k++] = {CCfgIoList::kNumberFirst + r, number};
    a[k++] = {CCfgIoList::kNameFirst + r, name};
    a[k++] = {CCfgIoList::kConfigureFirst + r, configure};
    a[k++] = {CCfgIoList::kPinFirst + r, pin};
    a[k++] = {CCfgIoList::kEnableFirst + r, enable};
    a[k++] = {CCfgIoList::kTypeFirst + r, type};
  }
  a[k++] = {CCfgIoList::kNameHeadingId, name};
  a[k++] = {CCfgIoList::kPinHeadingId, pin};
  a[k++] = {CCfgIoList::kEnableHeadingId, enable};
  a[k++] = {CCfgIoList::kTypeHeadingId, type};
  for (int v = 0; v < 4; ++v) a[k++] = {firstView + v, "#ViewButtons"};
  return a;
}

constexpr auto kInputAnchors = ListAnchors("#InputNumber", "#InputName", "#InputConfigure", "#InputECUPin",
                                           "#InputEnable", "#InputType", 3300);
constexpr auto kOutputAnchors = ListAnchors("#OutputNumber", "#OutputName", "#OutputConfigure", "#OutputECUPin",
                                            "#OutputEnable", "#OutputType", 3304);

// Page geometry: view buttons on top, then the group with its headings and
// twenty rows.
constexpr int kRowTop = 78;
constexpr int kIolistRowPitch = 30;
constexpr int kNumberX = 20, kNumberW = 44;
constexpr int kNameX = 74, kNameW = 190;
constexpr int kTypeX = 274, kTypeW = 150;
constexpr int kPinX = 436, kPinW = 150;
constexpr int kEnableX = 596, kEnableW = 90;
constexpr int kConfigureX = 696, kConfigureW = 96;

}  // namespace

CCfgIoList::CCfgIoList(const Spec& spec, QWidget* parent)
    : CConfigDlg(spec.dialogId, spec.pageId, IcfType::InputsOutputs, {}, parent), m_spec(spec) {
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 810, kRowTop + kRows * kIolistRowPitch + 20));
  for (std::size_t v = 0; v < 4; ++v) {
    auto* button = new CGDIPCfgButton(this, QString::fromLatin1(spec.viewCaptions[v]));
    Place(button, spec.viewIds[v], QRect(20 + 150 * static_cast<int>(v), 8, 140, 26));
    button->SetControlId(spec.viewIds[v]);
    const int id = spec.viewIds[v];
    connect(button, &CGDIPCfgButton::command, this, [this, id] { ShowView(id); });
    m_views[v] = button;
  }
  m_group = Place(new CGDIPFrame(this, QString::fromLatin1(spec.group)), spec.groupId,
                  QRect(10, 40, 796, kRowTop - 40 + kRows * kIolistRowPitch + 8));
  const std::array<std::pair<int, QRect>, 4> headings = {{
      {kNameHeadingId, QRect(kNameX, 56, kNameW, 20)},
      {kTypeHeadingId, QRect(kTypeX, 56, kTypeW, 20)},
      {kPinHeadingId, QRect(kPinX, 56, kPinW, 20)},
      {kEnableHeadingId, QRect(kEnableX, 56, kEnableW, 20)},
  }};
  for (std::size_t h = 0; h < headings.size(); ++h)
    m_headings[h] = Place(new CGDIPGlowLabel(this), headings[h].first, headings[h].second);
  for (int r = 0; r < kRows; ++r) {
    const std::size_t i = static_cast<std::size_t>(r);
    const int y = kRowTop + r * kIolistRowPitch;
    m_number[i] = Place(new CGDIPGlowLabel(this, QStringLiteral("#%1").arg(r + 1)), kNumberFirst + r,
                        QRect(kNumberX, y, kNumberW, 24));
    m_name[i] = Place(new QLineEdit(this), kNameFirst + r, QRect(kNameX, y, kNameW, 24));
    m_type[i] = Place(new CComboBoxNoScroll(this), kTypeFirst + r, QRect(kTypeX, y, kTypeW, 24));
    m_pin[i] = Place(new CGDIPGlowLabel(this, QStringLiteral("NOT DEFINED")), kPinFirst + r,
                     QRect(kPinX, y, kPinW, 24));
    m_enable[i] = Place(new CGDIPCheckbox(this, QStringLiteral("Enable")), kEnableFirst + r,
                        QRect(kEnableX, y + 2, kEnableW, 20));
    m_enable[i]->SetControlId(kEnableFirst + r);
    m_configure[i] = Place(new CGDIPButton(this, QStringLiteral("Configure")), kConfigureFirst + r,
                           QRect(kConfigureX, y, kConfigureW, 24));
    m_configure[i]->SetControlId(kConfigureFirst + r);
    connect(m_name[i], &QLineEdit::textChanged, this, [this, r] { OnNameChanged(r); });
    connect(m_type[i], &QComboBox::activated, this, [this, r] { OnTypeChanged(r); });
    connect(m_enable[i], &CGDIPCheckbox::command, this, [this, r] { OnEnableClicked(r); });
    connect(m_configure[i], &CGDIPButton::command, this, [this, r] { OnConfigure(r); });
  }
  m_frame->lower();
}

bool CCfgIoList::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  SetupHeadingLabel(*m_headings[1], QStringLiteral("TYPE"), orv::StringAlignmentNear);
  SetupHeadingLabel(*m_headings[0], QStringLiteral("NAME"), orv::StringAlignmentNear);
  SetupHeadingLabel(*m_headings[2], QStringLiteral("ECU PIN"), orv::StringAlignmentNear);
  SetupHeadingLabel(*m_headings[3], QStringLiteral("ENABLE"), orv::StringAlignmentNear);
  for (int r = 0; r < kRows; ++r) {
    const std::size_t i = static_cast<std::size_t>(r);
    SetupTextLabel(*m_pin[i], QString(), orv::StringAlignmentNear);
    FillTypeCombo(m_type[i]);
    m_type[i]->setCurrentIndex(-1);
    m_name[i]->setMaxLength(kNameLength);
    m_configure[i]->m_nAlign = orv::StringAlignmentNear;
    m_configure[i]->update();
  }
  ShowView(m_spec.viewIds[0]);
  return true;
}

int CCfgIoList::ShownRows() const { return std::clamp(m_spec.itemCount - m_nFirst, 0, kRows); }

void CCfgIoList::ShowView(int buttonId) {
  int v = 0;
  while (v < 4 && m_spec.viewIds[static_cast<std::size_t>(v)] != buttonId) ++v;
  if (v == 4) return;
  m_nViewId = buttonId;
  m_nFirst = v * kRows;
  const int rows = ShownRows();
  for (int r = 0; r < kRows; ++r) {
    const std::size_t i = static_cast<std::size_t>(r);
    const bool shown = r < rows;
    if (shown) SetupTextLabel(*m_number[i], QStringLiteral("#%1").arg(m_nFirst + r + 1), orv::StringAlignmentFar);
    for (QWidget* w : std::initializer_list<QWidget*>{m_number[i], m_name[i], m_type[i], m_pin[i], m_enable[i],
                                                      m_configure[i]})
      w->setVisible(shown);
  }
  LoadPage();
}

void CCfgIoList::ShowRowState(int r, ConstIoItemHeader item) {
  const std::size_t i = static_cast<std::size_t>(r);
  const bool enabled = item.Enable() != 0;
  m_number[i]->m_bEnabledLook = enabled;
  m_number[i]->SetText(m_number[i]->GetText());
  m_pin[i]->m_bEnabledLook = enabled;
  m_type[i]->setEnabled(enabled);
  m_configure[i]->setEnabled(enabled && HasSettings(item.Style()));
  ShowPinName(*m_pin[i], item);
}

int CCfgIoList::LoadPage() {
  if (!GetDocument()) return 1;
  m_bLoading = true;
  for (int r = 0; r < ShownRows(); ++r) {
    const std::size_t i = static_cast<std::size_t>(r);
    const ConstIoItemHeader item = Item(m_nFirst + r);
    m_name[i]->setText(orv::FromAnsi(orv::SafeName(item.Name())));
    if (SelectComboItemByData(m_type[i], item.Style()) < 0) m_type[i]->setCurrentIndex(-1);
    m_enable[i]->SetCheck(item.Enable() != 0);
    ShowRowState(r, item);
  }
  m_bLoading = false;
  for (CGDIPCfgButton* b : m_views) b->update();
  return 1;
}

int CCfgIoList::OnConfigNotify(int hint) {
  if (hint == cfgpage::kHintPinMap || IsRetrieveHint(hint))
    return LoadPage();
  return 0;
}

void CCfgIoList::OnNameChanged(int r) {
  // Filling the boxes is not an edit: a stored name without its closing
  // zero is longer than a box holds and must not be rewritten by a load.
  if (m_bLoading || !ValidRow(r) || !GetDocument()) return;
  IoItemHeader item = Item(m_nFirst + r);
  if (!item.IsValid()) return;
  std::string name = orv::ToAnsi(m_name[static_cast<std::size_t>(r)]->text());
  if (name.size() > static_cast<std::size_t>(kNameLength)) name.resize(kNameLength);
  if (name == item.Name()) return;
  item.SetName(name);
  Commit();
}

void CCfgIoList::OnEnableClicked(int r) {
  if (!ValidRow(r) || !GetDocument()) return;
  IoItemHeader item = Item(m_nFirst + r);
  if (!item.IsValid()) return;
  if (!ApplyIoEnableCheck(*m_enable[static_cast<std::size_t>(r)], nullptr, item)) return;
  ShowRowState(r, item);
  Commit();
}

void CCfgIoList::OnTypeChanged(int r) {
  if (!ValidRow(r) || !GetDocument()) return;
  IoItemHeader item = Item(m_nFirst + r);
  if (!item.IsValid()) return;
  if (!ApplyIoTypeCombo(m_type[static_cast<std::size_t>(r)], item)) return;
  ShowRowState(r, item);
  AfterTypeChange(m_nFirst + r);
  Commit();
  TellTypeChanged(m_type[static_cast<std::size_t>(r)]);
}

namespace {

// Once `popup` has been hidden, queues `then` on `context` and goes.
class PopupClosedWatch : public QObject {
 public:
  PopupClosedWatch(QWidget* popup, QObject* context, std::function<void()> then)
      : QObject(popup), m_context(context), m_then(std::move(then)) {
    popup->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      watched->removeEventFilter(this);
      if (m_context) QMetaObject::invokeMethod(m_context, m_then, Qt::QueuedConnection);
      deleteLater();
    }
    return false;
  }

 private:
  QPointer<QObject> m_context;
  std::function<void()> m_then;
};

}  // namespace

void CCfgIoList::TellTypeChanged(QComboBox* combo) {
  // The type is chosen inside the list's own mouse release, and the list may
  // still be on screen (closing with a flash) holding the mouse: a box
  // opened there would wait for the next click and take it. The box comes
  // when that event is over and the list has gone.
  QPointer<QComboBox> guard(combo);
  auto tell = [this, guard] {
    QWidget* list = guard && guard->view() ? guard->view()->window() : nullptr;
    if (list && list != guard->window() && list->isVisible()) {
      new PopupClosedWatch(list, this, [this] { orv::MessageBox(TypeChangedText(), TypeChangedCaption(), orv::MB_OK); });
      return;
    }
    orv::MessageBox(TypeChangedText(), TypeChangedCaption(), orv::MB_OK);
  };
  QMetaObject::invokeMethod(this, tell, Qt::QueuedConnection);
}

void CCfgIoList::OnConfigure(int r) {
  if (!ValidRow(r)) return;
  GoToPage(kIoIcfCommand, m_spec.settingsFirstPage + m_nFirst + r, 0);
}

// ---------------------------------------------------------------------------
// Inputs

CCfgInput::CCfgInput(QWidget* parent)
    : CCfgIoList({kPageId, kDialogId, kIoInputCount, 1525, "INPUTS", {3300, 3301, 3302, 3303},
                  {"Inputs 1-20", "Inputs 21-40", "Inputs 41-60", "Inputs 61-80"}, kSettingsFirstPage},
                 parent) {
  m_strHelpTopic = "tuning/io/io_input.htm";
  SetDefinitionsHelp("definitions/io/io_input.htm", kInputAnchors);
}

IoItemHeader CCfgInput::Item(int n) const {
  CConfigDoc* doc = GetDocument();
  return doc ? IoItemHeader(doc->Input(n).Bytes()) : IoItemHeader({});
}

void CCfgInput::FillTypeCombo(QComboBox* combo) { FillInputTypeCombo(combo); }

bool CCfgInput::HasSettings(std::int32_t style) const { return PresetForStyle(style).has_value(); }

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

void CCfgInput::AfterTypeChange(int n) {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  InputRecord input = doc->Input(n);
  if (const auto preset = PresetForStyle(input.Style())) input.SetSensorPreset(*preset);
  doc->ApplySensorPreset(input);
}

int CCfgInput::TransferPage(int retrieve) {
  QueueIcfRange(IcfType::InputsOutputs, retrieve, 0, static_cast<std::uint32_t>(kIoOutputsOffset));
  return 1;
}

// ---------------------------------------------------------------------------
// Outputs

CCfgOutput::CCfgOutput(QWidget* parent)
    : CCfgIoList({kPageId, kDialogId, kIoOutputCount, 1526, "OUTPUTS", {3307, 3304, 3305, 3306},
                  {"Outputs 1-20", "Outputs 21-40", "Outputs 41-60", "Outputs 61-62"}, kSettingsFirstPage},
                 parent) {
  m_strHelpTopic = "tuning/io/io_output.htm";
  SetDefinitionsHelp("definitions/io/io_output.htm", kOutputAnchors);
}

IoItemHeader CCfgOutput::Item(int n) const {
  CConfigDoc* doc = GetDocument();
  return doc ? IoItemHeader(doc->Output(n).Bytes()) : IoItemHeader({});
}

void CCfgOutput::FillTypeCombo(QComboBox* combo) { FillOutputTypeCombo(combo, true); }

void CCfgOutput::AfterTypeChange(int n) {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  doc->InitPwmAxes(doc->Output(n));
}

int CCfgOutput::TransferPage(int retrieve) {
  QueueIcfRange(IcfType::InputsOutputs, retrieve, static_cast<std::uint32_t>(kIoOutputsOffset),
                static_cast<std::uint32_t>(kIoOutputCount * output_record::kSize));
  return 1;
}
