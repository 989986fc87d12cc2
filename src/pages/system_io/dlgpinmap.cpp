/*
 * Creates the controls of a fixed-size dialog once in the constructor; switching views afterwards
 * only moves, shows and refills them. A view button leads to ShowView, which sets m_view before
 * LayoutView places the frames and FillView loads the rows, since both read it. The lists reach
 * the document and the drag through the dialog as their host: RunItemDrag keeps the address of the
 * running drag's data in m_dragData, and DraggedItem accepts no other data. The document has to be
 * set before the rows are filled, and OnInitDialog has to save the frame rectangles before
 * LayoutView first uses them.
 */
#include "pages/system_io/dlgpinmap.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <vector>

#include "shared/settings/prefs.h"
#include "pages/base/pageids.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "pages/base/place.h"
#include "platform/core/prompts.h"
#include "platform/qt/controlid.h"

using page::Place;

namespace {

// Constant form of one fixed pin, held as literals so that the table needs no set-up;
// BuildFixedPinTable turns it into the records the lists take.
struct FixedPinRow {
  const char* connector;
  const char* pin;
  const char* function;
};

// Rows appear in a connector's list in the order they have here. A row too many does not compile,
// but one too few leaves null strings in the last record, so kFixedPinCount has to change together
// with the table.
constexpr FixedPinRow kFixedPins[pinmap::kFixedPinCount] = {
    {"J1", "A1", "Inductive Coil Input"},
    {"J1", "A2", "Fuel Pump Relay Output (12V)"},
    {"J1", "A5", "TPS Input"},
    {"J1", "A6", "Low Current Points Output"},
    {"J1", "A10", "Switched +12V Input"},
    {"J1", "A11", "Manifold Temperature Input"},
    {"J1", "A14", "Sensor Ground"},
    {"J1", "A15", "Digital Gauge Output"},
    {"J1", "A18", "Sensor Ground"},
    {"J1", "A19", "Coolant Temperature Input"},
    {"J1", "A20", "Oil Pressure Input"},
    {"J1", "A21", "Knock#2 Input"},
    {"J1", "A22", "CAM Sensor Input or Ignition Bypass"},
    {"J1", "A23", "MAP Input"},
    {"J1", "A24", "CAN1 LO"},
    {"J1", "A26", "Sensor 5V Output"},
    {"J1", "A28", "EST/SPOUT or Tachometer Output"},
    {"J1", "A29", "Knock#1 Input"},
    {"J1", "A30", "Crank Sensor Input"},
    {"J1", "A31", "Fuel Pressure Input"},
    {"J1", "A32", "CAN1 HI"},
    {"J1", "B1", "IAC A LO Output"},
    {"J1", "B2", "IAC A HI Output"},
    {"J1", "B8", "IAC B LO Output"},
    {"J1", "B9", "IAC B HI Output"},
    {"J1", "B14", "Sensor Ground"},
    {"J1", "B20", "Low Current 12V Output"},
    {"J2", "A18", "Sensor Ground"},
    {"J2", "A22", "Sensor Ground"},
    {"J2", "A26", "Sensor 5V Output"},
    {"J2", "B14", "Sensor Ground"},
    {"J2", "B20", "Low Current 12V Output"},
    {"J3", "B1", "Sensor Ground"},
    {"J3", "B8", "Sensor 5V Output"},
    {"J3", "B14", "CAN2 LO"},
    {"J3", "B16", "Sensor Ground"},
    {"J3", "B20", "CAN2 HI"},
    {"J3", "B22", "Sensor 5V Output"},
    {"J4", "B14", "Sensor Ground"},
    {"J4", "B20", "Sensor 5V Output"},
};

// The position here is the connector index used for m_frames, m_pinLists and m_fixedLists: a pin
// on "J3" goes into list 2.
constexpr const char* kConnectors[4] = {"J1", "J2", "J3", "J4"};

// Maps a range of control ids, both ends included, to an anchor of the help page.
struct HelpAnchorRow {
  int first;
  int last;
  const char* anchor;
};
// The first matching row wins. 1430 to 1437 covers the four pin lists and their four frames in one
// row; an id in no row, such as 4156 for View Fixed, gets the page without an anchor.
constexpr HelpAnchorRow kHelpAnchors[] = {
    {1, 1, "#Done"},
    {1423, 1423, "#Available"},
    {1429, 1429, "#Available"},
    {1430, 1437, "#Connectors"},
    {2032, 2033, "#Connectors"},
    {1585, 1585, "#ViewInputs"},
    {1586, 1586, "#ViewOutputs"},
    {1587, 1587, "#ViewLCD"},
    {1588, 1588, "#ViewInjectors"},
};

// The dialog's controls, in pixels of its 1000 x 687 client area. The
// connector frames and lists of J1 and J2 take the left column, J3 and J4
// the right one above the unassigned items; the fixed-pin lists sit where
// the view Fixed moves the frames.
const QRect kFrameRects[4] = {QRect(10, 72, 480, 112), QRect(10, 190, 480, 490), QRect(505, 72, 485, 200),
                              QRect(505, 278, 485, 262)};
// Each list sits 8 pixels in from the sides of its frame, 22 below its top and 6 above its bottom:
// the J1 frame at (10, 72), 480 x 112, gives the list at (18, 94), 464 x 84. Change frame and list
// together.
const QRect kListRects[4] = {QRect(18, 94, 464, 84), QRect(18, 212, 464, 462), QRect(513, 94, 469, 172),
                             QRect(513, 300, 469, 234)};
// These stay put, so they have to agree with the frame sizes LayoutView sets for View Fixed: the
// J1 frame grows to 112 + 400 = 512 high there, and 512 - 22 - 6 gives the list height of 484.
const QRect kFixedListRects[4] = {QRect(18, 94, 464, 484), QRect(513, 94, 469, 117), QRect(513, 282, 469, 137),
                                  QRect(513, 452, 469, 82)};
const QRect kAvailableGroupRect(505, 548, 485, 132);
const QRect kAvailableRect(513, 570, 469, 104);
const QRect kLcdGroupRect(10, 72, 480, 200);
const QRect kLcdListRect(18, 94, 464, 172);

// Ties a button's control id to the view it opens.
struct ViewButtonRow {
  int id;
  const char* caption;
  int view;
};
// The order sets the buttons from left to right and matches m_viewButtons index for index, which
// ViewButton relies on when it looks up an id.
constexpr ViewButtonRow kViewButtons[5] = {
    {CDlgPinMap::IDC_VIEW_INPUTS, "View Inputs", kViewInputs},
    {CDlgPinMap::IDC_VIEW_OUTPUTS, "View Outputs", kViewOutputs},
    {CDlgPinMap::IDC_VIEW_LCD, "View LCD", kViewLcd},
    {CDlgPinMap::IDC_VIEW_INJECTORS, "View Injectors", kViewInjectors},
    {CDlgPinMap::IDC_VIEW_FIXED, "View Fixed", kViewFixed},
};

// Moves a frame: its painted layers are rebuilt first.
void MoveFrame(CGDIPFrame* frame, const QRect& rect) {
  frame->ResetBuffers();
  frame->setGeometry(rect);
}

}  // namespace

CDlgPinMap::CDlgPinMap(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromLatin1(kCaption));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  m_background = Place(new CBGImage(this), IDC_BACKGROUND, QRect(0, 0, kClientWidth, kClientHeight));
  m_bgFrame = Place(new CBGFrame(this), IDC_FRAME, QRect(4, 4, kClientWidth - 8, kClientHeight - 8));
  m_hint = Place(new CGDIPGlowLabel(this, QStringLiteral("Drag and Drop Inputs to Available Pins")), IDC_HINT,
                 QRect(14, 8, 480, 24));
  for (std::size_t b = 0; b < m_viewButtons.size(); ++b) {
    // Both arrays are walked with the same index. Buttons are 114 wide at a step of 122, so the
    // third one starts at 14 + 2 * 122 = 258.
    const ViewButtonRow& vb = kViewButtons[b];
    auto* button = Place(new CGDIPButton(this, QString::fromLatin1(vb.caption)), vb.id,
                         QRect(14 + 122 * static_cast<int>(b), 38, 114, 26));
    button->SetControlId(vb.id);
    // The id is copied into the lambda, so each button opens its own view after the loop has moved
    // on.
    connect(button, &CGDIPButton::command, this, [this, id = vb.id] { ShowView(id); });
    m_viewButtons[b] = button;
  }
  m_done = Place(new CGDIPButton(this, QStringLiteral("Done")), IDC_DONE, QRect(876, 38, 110, 26));
  m_done->SetControlId(IDC_DONE);
  connect(m_done, &CGDIPButton::command, this, [this] { done(QDialog::Accepted); });

  m_availableGroup = Place(new CGDIPFrame(this, QStringLiteral("UNASSIGNED INPUTS/OUTPUTS")), IDC_AVAILABLE_GROUP,
                           kAvailableGroupRect);
  m_available = Place(new CListBoxAvailableIO(this, this), IDC_AVAILABLE, kAvailableRect);
  for (std::size_t c = 0; c < 4; ++c) {
    const int n = static_cast<int>(c);
    // Ids run on from the first of each group: for c = 2 the caption is "CONNECTOR J3", the frame
    // 1436, the pin list 1432 and the fixed list 4163.
    m_frames[c] = Place(new CGDIPFrame(this, QStringLiteral("CONNECTOR J%1").arg(n + 1)), IDC_FRAME_J1 + n,
                        kFrameRects[c]);
    m_pinLists[c] = Place(new CListCtrlPinConnector(this, this), IDC_LIST_J1 + n, kListRects[c]);
    m_fixedLists[c] = Place(new CListCtrlFixedPinConnector(this), IDC_FIXED_J1 + n, kFixedListRects[c]);
    // The fixed-pin lists overlap the pin lists, so they stay hidden until LayoutView shows them.
    m_fixedLists[c]->hide();
  }
  m_lcdGroup = Place(new CGDIPFrame(this, QStringLiteral("LCD")), IDC_LCD_GROUP, kLcdGroupRect);
  m_lcdList = Place(new CListCtrlPinConnector(this, this), IDC_LCD_LIST, kLcdListRect);
  m_lcdGroup->hide();
  m_lcdList->hide();
  // Frames behind the lists they hold.
  for (CGDIPFrame* f : m_frames) f->lower();
  m_lcdGroup->lower();
  m_availableGroup->lower();
  m_bgFrame->lower();
  // lower() puts a widget beneath all its siblings, so the last call ends up lowest. The
  // background has to come last, after the border frame, or it would cover that frame.
  m_background->lower();
  BuildFixedPinTable();
}

CDlgPinMap::~CDlgPinMap() = default;

// Fills the member records from the constant table. FillView passes the addresses of these records
// to the fixed-pin lists, so they live as long as the dialog.
void CDlgPinMap::BuildFixedPinTable() {
  for (int i = 0; i < pinmap::kFixedPinCount; ++i) {
    pinmap::FixedPinRecord& r = m_fixedPins[static_cast<std::size_t>(i)];
    const FixedPinRow& row = kFixedPins[i];
    r.index = i;
    r.pinLabel = row.pin;
    r.connector = row.connector;
    r.function = row.function;
    r.colourFlag = 0;
    r.style = pinmap::kPadlock;
    r.filled = 1;
  }
}

// Finds the button by its place in kViewButtons. IDC_DONE is answered as well, and an unknown id
// gives null.
CGDIPButton* CDlgPinMap::ViewButton(int buttonId) const {
  for (std::size_t b = 0; b < m_viewButtons.size(); ++b)
    if (kViewButtons[b].id == buttonId) return m_viewButtons[b];
  return buttonId == IDC_DONE ? m_done : nullptr;
}

// The flag set here keeps DoModal from repeating the set-up when this was already called directly.
// The rectangles are saved while the frames still stand where the constructor put them, and the
// first view is shown last because it needs them.
void CDlgPinMap::OnInitDialog() {
  m_initialized = true;
  bool registered = RegisterListDropTarget(*m_available) && RegisterListDropTarget(*m_lcdList);
  // The call stands to the left of && so that one failed registration does not keep the remaining
  // connector lists from being registered.
  for (CListCtrlPinConnector* list : m_pinLists) registered = RegisterListDropTarget(*list) && registered;
  (void)registered;  // a list that failed says so and takes no drops
  const std::vector<std::pair<QString, int>> pinColumns = {
      {QStringLiteral("Pin"), 35}, {QStringLiteral("Input Number"), 120}, {QStringLiteral("Input Type"), 290}};
  for (CListCtrlPinConnector* list : m_pinLists) list->SetColumns(pinColumns);
  m_lcdList->SetColumns(pinColumns);
  for (CListCtrlFixedPinConnector* list : m_fixedLists)
    list->SetColumns({{QStringLiteral("Pin"), 35}, {QStringLiteral("Name"), 410}});
  m_available->SetColumnWidth(m_available->contentsRect().width() / 6);
  m_hint->SetTextAndStyle(QStringLiteral("Drag and Drop I/O to Available Pins"), 10, 0xFFFFFFFFu, false,
                          orv::StringAlignmentNear, 0xFFFF0000u);
  // LayoutView works out its positions from these saved rectangles and not from the current ones,
  // so repeated view changes do not add up. Only the lists of J1 and J2 are saved because the
  // other two are never moved.
  for (std::size_t c = 0; c < 4; ++c) m_savedFrames[c] = m_frames[c]->geometry();
  m_savedLists[0] = m_pinLists[0]->geometry();
  m_savedLists[1] = m_pinLists[1]->geometry();
  ShowView(IDC_VIEW_INPUTS);
}

// The result of exec() is dropped, so the caller cannot tell how the dialog was closed. A second
// run on the same object skips the set-up and opens with the view last shown.
int CDlgPinMap::DoModal() {
  if (!m_initialized) OnInitDialog();
  exec();
  return orv::IDOK;
}

// Left empty on purpose of the interface: what QDialog would end through a rejection has no effect
// here, and the dialog closes through done().
void CDlgPinMap::reject() {}

void CDlgPinMap::closeEvent(QCloseEvent* event) {
  // The close box ends the dialog as "Done" does.
  event->accept();
  // Calls done() directly because QDialog's own close handling goes through reject(), which is
  // empty here and would leave the dialog open.
  done(QDialog::Accepted);
}

void CDlgPinMap::keyPressEvent(QKeyEvent* event) {
  // Escape is taken before the base class sees it; other keys except F1 keep QDialog's behaviour.
  if (event->key() == Qt::Key_Escape) return;
  if (event->key() == Qt::Key_F1) {
    OnHelpInfo();
    return;
  }
  QDialog::keyPressEvent(event);
}

// When the preference is set, J2, J3 and J4 are hidden and J1 alone remains. Without a document
// the default preferences decide, so the layout works before one is set.
bool CDlgPinMap::HiddenByEdition() const { return (m_doc ? m_doc->Preferences() : DefaultPrefs()).ORVX1; }

// An id that belongs to no view button changes nothing, and the current view stays.
void CDlgPinMap::ShowView(int buttonId) {
  for (const ViewButtonRow& vb : kViewButtons)
    if (vb.id == buttonId) {
      m_view = vb.view;
      LayoutView();
      FillView();
      return;
    }
}

// Each known view sets the visibility of all frames, pin lists, fixed lists and LCD controls,
// because any other view may have been shown before. A new control has to be handled in every
// case.
void CDlgPinMap::LayoutView() {
  const bool others = !HiddenByEdition();
  auto showFrameAndList = [this](int c, bool shown) {
    m_frames[static_cast<std::size_t>(c)]->setVisible(shown);
    m_pinLists[static_cast<std::size_t>(c)]->setVisible(shown);
  };
  auto showFixed = [this](int c, bool shown) { m_fixedLists[static_cast<std::size_t>(c)]->setVisible(shown); };
  switch (m_view) {
    case kViewInputs:
    case kViewOutputs:
      MoveFrame(m_frames[0], m_savedFrames[0]);
      m_pinLists[0]->setGeometry(m_savedLists[0]);
      showFrameAndList(0, true);
      for (int c = 1; c < 4; ++c) showFrameAndList(c, others);
      if (others) {
        for (int c = 1; c < 4; ++c) MoveFrame(m_frames[static_cast<std::size_t>(c)], m_savedFrames[static_cast<std::size_t>(c)]);
        // Only View Injectors moves this list, so it is put back here; the lists of J3 and J4 need
        // no such step.
        m_pinLists[1]->setGeometry(m_savedLists[1]);
      }
      m_lcdGroup->hide();
      m_lcdList->hide();
      for (int c = 0; c < 4; ++c) showFixed(c, false);
      break;
    case kViewInjectors:
      // adjusted() moves the edges, so adding 70 to the bottom makes the J1 frame 182 high instead
      // of 112, and it now ends at 254.
      MoveFrame(m_frames[0], m_savedFrames[0].adjusted(0, 0, 0, 70));
      m_pinLists[0]->setGeometry(m_savedLists[0].adjusted(0, 0, 0, 70));
      showFrameAndList(0, true);
      showFrameAndList(1, others);
      if (others) {
        // The top goes down by 70 and the bottom up by 250: the J2 frame runs from 260 with a
        // height of 490 - 320 = 170, which leaves 6 pixels below the J1 frame.
        MoveFrame(m_frames[1], m_savedFrames[1].adjusted(0, 70, 0, 70 - 320));
        m_pinLists[1]->setGeometry(m_savedLists[1].adjusted(0, 70, 0, 70 - 320));
      }
      showFrameAndList(2, false);
      showFrameAndList(3, false);
      m_lcdGroup->hide();
      m_lcdList->hide();
      for (int c = 0; c < 4; ++c) showFixed(c, false);
      break;
    case kViewLcd:
      for (int c = 0; c < 4; ++c) {
        showFrameAndList(c, false);
        showFixed(c, false);
      }
      m_lcdGroup->show();
      m_lcdList->show();
      break;
    case kViewFixed: {
      // J1 takes the whole left column, so J2 has to move to the right one below.
      MoveFrame(m_frames[0], m_savedFrames[0].adjusted(0, 0, 0, 400));
      m_frames[0]->show();
      showFixed(0, true);
      for (int c = 1; c < 4; ++c) {
        m_frames[static_cast<std::size_t>(c)]->setVisible(others);
        showFixed(c, others);
      }
      if (others) {
        // J2, J3 and J4 are stacked in the right column at 72, 260 and 430. The last ends at 430 +
        // 110 = 540, just above the unassigned group at 548.
        const QRect j3 = m_savedFrames[2];
        const QRect j4 = m_savedFrames[3];
        MoveFrame(m_frames[1], QRect(j3.left(), j3.top(), j3.width(), 145));
        MoveFrame(m_frames[2], QRect(j3.left(), 260, j3.width(), 165));
        MoveFrame(m_frames[3], QRect(j4.left(), 430, j4.width(), 110));
      }
      m_lcdGroup->hide();
      m_lcdList->hide();
      for (CListCtrlPinConnector* list : m_pinLists) list->hide();
      break;
    }
    default: break;
  }
  update();
}

// Input records are split by connector: one on "LCD" belongs to View LCD and any other to View
// Inputs. View Fixed matches no record, as its rows come from the dialog's own table.
bool CDlgPinMap::PinInView(const PinRecord& pin) const {
  switch (m_view) {
    case kViewInputs: return pin.kind == PinRecord::Input && pin.connector != "LCD";
    case kViewOutputs: return pin.kind == PinRecord::Output;
    case kViewInjectors: return pin.kind == PinRecord::Injector;
    case kViewLcd: return pin.kind == PinRecord::Input && pin.connector == "LCD";
    default: return false;
  }
}

void CDlgPinMap::AddAvailableIo(ConstIoItemHeader item) {
  if (pinmap::IsAvailableItem(item)) m_available->AddItem(item);
}

// Lists are emptied and built again, so the call can be repeated after any change. View Fixed
// returns early and needs no document; the other views without a document end with headings and
// empty lists.
void CDlgPinMap::FillView() {
  if (m_view == kViewFixed) {
    m_availableGroup->SetText(QString());
    m_available->clear();
    m_lcdList->Clear();
    for (CListCtrlFixedPinConnector* list : m_fixedLists) list->Clear();
    for (const pinmap::FixedPinRecord& row : m_fixedPins)
      for (std::size_t c = 0; c < 4; ++c)
        if (row.connector == kConnectors[c]) m_fixedLists[c]->AddRow(&row);
    return;
  }
  // Injectors share the output headings; only the group caption tells the two views apart.
  const bool outputs = m_view == kViewOutputs || m_view == kViewInjectors;
  m_availableGroup->SetText(m_view == kViewOutputs     ? QStringLiteral("UNASSIGNED OUTPUTS")
                            : m_view == kViewInjectors ? QStringLiteral("UNASSIGNED INJECTORS")
                                                       : QStringLiteral("UNASSIGNED INPUTS"));
  for (CListCtrlPinConnector* list : m_pinLists) {
    list->SetHeading(1, outputs ? QStringLiteral("Output Number") : QStringLiteral("Input Number"));
    list->SetHeading(2, outputs ? QStringLiteral("Output Type") : QStringLiteral("Input Type"));
    list->setColumnWidth(1, 120);
  }
  m_available->clear();
  m_lcdList->Clear();
  for (CListCtrlPinConnector* list : m_pinLists) list->Clear();
  if (!m_doc) return;
  std::vector<IoItemHeader> items;
  const bool wantInputs = m_view == kViewInputs || m_view == kViewLcd;
  const bool wantOutputs = m_view == kViewOutputs;
  if (wantInputs || wantOutputs) m_doc->IoMgr().CollectIcfIo(items, wantInputs, wantOutputs);
  for (const IoItemHeader& item : items) AddAvailableIo(item);
  // Taken by reference, because the lists are given the address of the table's record and not of a
  // copy that would end with the loop.
  for (PinRecord& pin : m_doc->PinTable()) {
    if (!PinInView(pin)) continue;
    if (pin.connector == "LCD") {
      m_lcdList->AddPin(&pin);
      continue;
    }
    // A record whose connector is none of the four names is left out of the lists.
    for (std::size_t c = 0; c < 4; ++c)
      if (pin.connector == kConnectors[c]) m_pinLists[c]->AddPin(&pin);
  }
}

// Returns an empty header for whatever it refuses. Outside a drag m_dragData is null, so any data
// is refused then; accepted bytes are decoded and looked up in the document anew.
IoItemHeader CDlgPinMap::DraggedItem(const QMimeData* data) const {
  // Only the data of the drag this dialog is running, and only an item the
  // folder lists.
  if (!m_doc || !data || data != m_dragData || !data->hasFormat(pinmap::MimeType())) return IoItemHeader({});
  const QByteArray bytes = data->data(pinmap::MimeType());
  const auto payload = pinmap::DecodePayload(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size())));
  return payload ? pinmap::ResolvePayload(*m_doc, *payload) : IoItemHeader({});
}

// m_dragData also marks a drag as running, so a second one started meanwhile is ignored, as is an
// item for which no payload can be made.
Qt::DropAction CDlgPinMap::RunItemDrag(QWidget* source, ConstIoItemHeader item) {
  if (!m_doc || m_dragData) return Qt::IgnoreAction;
  const auto payload = pinmap::PayloadOf(*m_doc, item);
  if (!payload) return Qt::IgnoreAction;
  std::unique_ptr<QMimeData> data = pinmap::MakeMimeData(*payload);
  // The address is read before the move hands the object to the drag runner, and cleared after the
  // run so that a stale address cannot match later data.
  m_dragData = data.get();
  const Qt::DropAction effect = pinmap::DragRunner()(source, std::move(data), Qt::MoveAction);
  m_dragData = nullptr;
  // Whatever the desktop said last, no row stays marked once the drag is over.
  m_lcdList->SetDropHighlight(-1);
  for (CListCtrlPinConnector* list : m_pinLists) list->SetDropHighlight(-1);
  return effect;
}

// The document is marked as modified before its views are told, so a view that asks during the
// update finds the flag set.
void CDlgPinMap::NotifyChanged(int hint) {
  if (!m_doc) return;
  m_doc->SetModifiedFlag(true);
  m_doc->UpdateAllViews(nullptr, hint);
}

// For 1434 the result ends in "#Connectors"; for 0 or an unlisted id it is the bare topic.
std::string CDlgPinMap::HelpTopicFor(int controlId) {
  std::string topic = CPrefs::GetHelpFilePath() + "::/definitions/pin_map.htm";
  for (const HelpAnchorRow& a : kHelpAnchors)
    if (controlId >= a.first && controlId <= a.last) {
      topic += a.anchor;
      break;
    }
  return topic;
}

// Climbs from the focused widget to the first parent with a control id, since the focus may be on
// an inner part of a control. If none is found below the dialog, the id stays 0 and the page opens
// without an anchor.
bool CDlgPinMap::OnHelpInfo() {
  int id = 0;
  for (QWidget* w = focusWidget(); w && w != this && !id; w = w->parentWidget()) id = orv::ControlId(w);
  orv::HtmlHelp(HelpTopicFor(id));
  return true;
}

// Picks the control by the given point instead of by the focus, then opens the same topics.
unsigned CDlgPinMap::OnHelpHitTest(QPoint point) {
  const int id = HelpControlAt(this, point);
  orv::HtmlHelp(HelpTopicFor(id));
  return 1;
}

// The document has to be set before DoModal, whose set-up already fills the first view.
int RunPinMapDialog(CConfigDoc& doc, QWidget* parent) {
  CDlgPinMap dlg(parent);
  dlg.SetDocument(&doc);
  return dlg.DoModal();
}
