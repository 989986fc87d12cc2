/*
 * Builds the controls once, noting each with its logical rectangle so that one routine can rescale
 * them all. OnInitialUpdate styles them and loads the configuration; ShowView then fills the title
 * and rows and keeps a flag for each row. RefreshValues relies on those flags to decide which rows
 * get a value, so it has to follow a ShowView for the same view. Folder hints reach OnUpdate,
 * which either rebuilds the rows or only refreshes values, while the buttons change the view or
 * configuration and call ShowView themselves.
 */
#include "live/datamonitorview.h"

#include <QResizeEvent>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/view_hints.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/small_controls.h"
#include "live/dlgdatamonitorsetup.h"
#include "live/monitorrows.h"
#include "platform/core/prompts.h"
#include "platform/core/safe_name.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

namespace {

// The form in logical units (220 x 230).
constexpr int kRowTop = 30;
// Ten rows of 19 from 30 end at 220, inside the frame's bottom edge at 227; a taller row or
// another row needs the form checked again.
constexpr int kRowHeight = 19;
constexpr QRect kFrameRect(3, 3, 214, 224);
constexpr QRect kPrevRect(8, 7, 17, 17);
constexpr QRect kTitleRect(27, 5, 130, 21);
constexpr QRect kNextRect(159, 7, 17, 17);
constexpr QRect kSetupRect(180, 6, 32, 19);
QRect NameRect(int row) { return QRect(8, kRowTop + kRowHeight * row, 104, kRowHeight); }
// Starts where the name ends (8 + 104 = 112) and ends at 212, level with the right edge of the
// setup button.
QRect ValueRect(int row) { return QRect(112, kRowTop + kRowHeight * row, 100, kRowHeight); }

}  // namespace

CDataMonitorView::CDataMonitorView(QWidget* parent) : CView(parent) {
  setObjectName("DataMonitorView");
  // Without this Qt would not fill the widget from its palette, and the black set below would not
  // be painted.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  // Creation order matters: Qt stacks later siblings above earlier ones, so the background comes
  // first, then the frame, then the controls that must show on top.
  m_background = new CBGImage(this);
  orv::SetControlId(m_background, IDC_BACKGROUND, "Background");
  Place(m_background, QRect(0, 0, kFormWidth, kFormHeight));
  m_frame = new CBGFrame(this);
  orv::SetControlId(m_frame, IDC_FRAME, "Frame");
  Place(m_frame, kFrameRect);
  m_title = new CGDIPGlowLabel(this);
  m_title->SetControlId(IDC_TITLE);
  m_title->setObjectName("ViewTitle");
  Place(m_title, kTitleRect);
  m_prev = new CButtonViewShift(this, true);
  orv::SetControlId(m_prev, IDC_PREV_VIEW, "PrevView");
  Place(m_prev, kPrevRect);
  m_next = new CButtonViewShift(this, false);
  orv::SetControlId(m_next, IDC_NEXT_VIEW, "NextView");
  Place(m_next, kNextRect);
  m_setup = new CGDIPButton(this, QStringLiteral("Ed"));
  m_setup->SetControlId(IDC_SETUP);
  m_setup->setObjectName("SetupButton");
  Place(m_setup, kSetupRect);
  for (int r = 0; r < kRowCount; ++r) {
    auto* name = new CGDIPGlowLabel(this);
    // Row ids are consecutive, which lets HelpTopicOf recognise a row's label or value by range.
    name->SetControlId(IDC_FIRST_NAME + r);
    name->setObjectName(QStringLiteral("Name%1").arg(r));
    Place(name, NameRect(r));
    auto* value = new CGDIPDataMonitorValue(this);
    value->SetControlId(IDC_FIRST_VALUE + r);
    value->setObjectName(QStringLiteral("Value%1").arg(r));
    Place(value, ValueRect(r));
    m_names[static_cast<std::size_t>(r)] = name;
    m_values[static_cast<std::size_t>(r)] = value;
  }
  connect(m_prev, &CButtonViewShift::command, this, [this] { OnPrevView(); });
  connect(m_next, &CButtonViewShift::command, this, [this] { OnNextView(); });
  connect(m_setup, &CGDIPButton::command, this, [this] { OnSetup(); });
  LayoutControls();
}

CDataMonitorView::~CDataMonitorView() = default;

// Null both without a document and with one of another type, so callers test the result.
CConfigDoc* CDataMonitorView::GetConfigDoc() const { return dynamic_cast<CConfigDoc*>(GetDocument()); }

CPrefs& CDataMonitorView::Preferences() const {
  const CConfigDoc* doc = GetConfigDoc();
  return doc ? doc->Preferences() : DefaultPrefs();
}

// Only records the pair; the geometry is set by LayoutControls, so a control that is never placed
// here is not scaled with the form.
void CDataMonitorView::Place(QWidget* widget, const QRect& logical) { m_logical.emplace_back(widget, logical); }

void CDataMonitorView::LayoutControls() {
  // Scale to fit: the logical form stretched over the whole pane.
  const double sx = static_cast<double>(std::max(width(), 1)) / kFormWidth;
  const double sy = static_cast<double>(std::max(height(), 1)) / kFormHeight;
  for (const auto& [widget, r] : m_logical) {
    // Edges are rounded, not sizes, so neighbours share an edge at any scale. At height 345 the
    // factor is 1.5: row 0 spans 45 to 74 and row 1 spans 74 to 102, heights 29 and 28 with no
    // gap.
    const int left = static_cast<int>(r.left() * sx + 0.5);
    const int top = static_cast<int>(r.top() * sy + 0.5);
    // Left plus width is used because QRect::right() is one less than that.
    const int right = static_cast<int>((r.left() + r.width()) * sx + 0.5);
    const int bottom = static_cast<int>((r.top() + r.height()) * sy + 0.5);
    widget->setGeometry(left, top, std::max(1, right - left), std::max(1, bottom - top));
  }
}

void CDataMonitorView::resizeEvent(QResizeEvent* event) {
  CView::resizeEvent(event);
  LayoutControls();
}

void CDataMonitorView::OnInitialUpdate() {
  monitorrows::StyleTitle(m_title);
  for (int r = 0; r < kRowCount; ++r) monitorrows::StyleRow(r, NameLabel(r), ValueBox(r));
  m_prev->m_bLeft = true;
  m_next->m_bLeft = false;
  // The result is not checked: if the file cannot be read, the view shows the configuration it
  // already holds.
  LoadConfig(Preferences().GetLastDMConfig());
  ShowView();
}

bool CDataMonitorView::LoadConfig(const std::string& path) { return m_config.Load(path); }

void CDataMonitorView::ShowView() {
  const CConfigDoc* doc = GetConfigDoc();
  m_title->SetText(orv::FromAnsi(orv::SafeName(m_config.Name(m_view))));
  for (int r = 0; r < kRowCount; ++r) {
    const ChannelId c = m_config.Channel(m_view, r);
    // A row flagged 0 is skipped on every live frame until the next ShowView, so a change in what
    // a channel offers needs a hint that rebuilds the rows.
    m_rowFlags[static_cast<std::size_t>(r)] = monitorrows::FillRow(doc, c, NameLabel(r), ValueBox(r));
  }
  RefreshValues();
}

void CDataMonitorView::RefreshValues() {
  // Either condition is enough: the online test serves a view filled before its first frame hint,
  // and m_live serves frames that arrive while the link is not online.
  const CConfigDoc* doc = GetConfigDoc();
  // Offline the rows show no value: the last frame's would look live.
  if (!doc || !(m_live || doc->Link().IsOnline())) return;
  for (int r = 0; r < kRowCount; ++r)
    if (m_rowFlags[static_cast<std::size_t>(r)] != 0) doc->ShowChannelValue(*ValueBox(r), m_config.Channel(m_view, r));
}

void CDataMonitorView::OnUpdate(CViewBase* sender, std::intptr_t hint, CObject*) {
  if (sender == this) return;
  switch (hint) {
    case cfgpage::kHintOffline:
      // Cleared before ShowView, which ends in RefreshValues; left set, it would let the last
      // values be written back.
      m_live = false;
      ShowView();  // the values go
      break;
    case cfgpage::kHintOnline:
    case cfgpage::kHintInputsChanged:
    case cfgpage::kHintOutputsChanged:
      ShowView();
      break;
    case cfgpage::kHintLiveFrame:
    case cfgpage::kHintLiveFrameShown:
      // Set before the refresh, which tests it. Names and flags are not rebuilt for a frame, only
      // the values change.
      m_live = true;
      RefreshValues();
      break;
    default:
      break;
  }
}

int CDataMonitorView::NextView(int step) {
  // Changes the index only; the display stays on the old view until ShowView runs, as both button
  // handlers do next.
  m_view = datamonitor::NextView(m_config, m_view, step);
  return m_view;
}

void CDataMonitorView::OnPrevView() {
  NextView(-1);
  ShowView();
}

void CDataMonitorView::OnNextView() {
  NextView(+1);
  ShowView();
}

void CDataMonitorView::OnSetup() {
  CDlgDataMonitorSetup dlg(nullptr);
  dlg.SetPreferences(&Preferences());
  if (CConfigDoc* doc = GetConfigDoc()) dlg.SetPromptService(&doc->PromptService());
  dlg.SetDocumentAndPath(GetConfigDoc(), Preferences().GetLastDMConfig());
  // Assigned after the path is set, so the dialog starts from the configuration in use, including
  // changes not yet in the file. Any answer but OK leaves m_config untouched.
  dlg.Config() = m_config;
  if (dlg.DoModal() != orv::IDOK) return;
  m_config = dlg.Config();
  ShowView();
}

// Id 3904 gives the topic with "#Names"; an id outside the known ones, such as 4010, gets no
// anchor and opens the page at its top.
std::string CDataMonitorView::HelpTopicOf(int controlId) {
  const char* anchor = "";
  if (controlId == IDC_SETUP)
    anchor = "#Setup";
  else if (controlId == IDC_TITLE)
    anchor = "#ViewTitle";
  else if (controlId == IDC_NEXT_VIEW)
    anchor = "#ChangeRight";
  else if (controlId == IDC_PREV_VIEW)
    anchor = "#ChangeLeft";
  else if (controlId >= IDC_FIRST_NAME && controlId < IDC_FIRST_NAME + kRowCount)
    anchor = "#Names";
  else if (controlId >= IDC_FIRST_VALUE && controlId < IDC_FIRST_VALUE + kRowCount)
    anchor = "#Values";
  return std::string(kHelpTopic) + anchor;
}

bool CDataMonitorView::OnHelpInfo() {
  orv::HtmlHelp(CPrefs::GetHelpFilePath() + "::/" + kHelpTopic);
  return true;
}

unsigned CDataMonitorView::OnHelpHitTest(QPoint point) {
  const int id = HelpControlAt(this, point);
  orv::HtmlHelp(CPrefs::GetHelpFilePath() + "::/" + HelpTopicOf(id));
  return 1;
}
