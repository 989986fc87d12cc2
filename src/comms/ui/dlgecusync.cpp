/*
 * Runs a compare, send or retrieve of a folder as a modal dialog and turns the link's callbacks
 * into row states and a closing verdict. Run calls Begin, which resets the state and queues the
 * first requests, then enters the modal loop. The callbacks move rows through m_rowStates, and
 * TestSyncDone or TestCompareDone judge the whole array to decide whether the run is over and
 * which buttons to offer. A finished compare can go on as a send or retrieve in the same dialog,
 * so m_compare and m_send hold the current mode. m_watch fails rows the link has dropped; m_timer
 * counts down to closing.
 */
#include "comms/ui/dlgecusync.h"

#include <algorithm>

namespace {
// How often a run checks that the link still works on its rows.
constexpr int kWatchIntervalMs = 250;
}  // namespace

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cstring>
#include <vector>

#include "shared/settings/prefs.h"
#include "comms/comm_controller.h"
#include "comms/config_link.h"
#include "comms/ecu_command.h"
#include "comms/ecu_error.h"
#include "comms/ecu_frame.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

namespace {

// Lamp modes passed to SetState: green for a good result, yellow while work is pending, red for a
// failure or a difference. OnInitDialog passes 0 until a row has something to show.
constexpr int kLedGreen = 1;
constexpr int kLedYellow = 2;
constexpr int kLedRed = 3;

// Reads four bytes in the host's byte order. memcpy is used because the record is a plain byte
// pointer with no promised alignment. Nothing is range-checked here, so the caller must know that
// offset + 4 lies inside the record.
std::uint32_t WordAt(const std::uint8_t* record, std::size_t offset) {
  std::uint32_t v;
  std::memcpy(&v, record + offset, 4);
  return v;
}

QString Text(const std::string& ansi) { return orv::FromAnsi(ansi); }

// A label of the two information boxes keeps the height its text needs:
// when "Sync ECU Time" or a second line joins it, the box (and the dialog)
// grows instead of squeezing the label to nothing.
void SetInfoText(CGDIPLabel* label, const QString& text) {
  label->SetText(text);
  label->setMinimumHeight(label->sizeHint().height());
}

}  // namespace

// Builds the widgets once; everything that changes from run to run is reset in OnInitDialog, so
// one dialog can serve several runs. The link is kept by reference and must outlive the dialog.
CDlgECUSync::CDlgECUSync(CCommController& link, QWidget* parent) : QDialog(parent), m_link(link) {
  setWindowTitle(QStringLiteral("Orvane EFI ECU Sync"));
  setObjectName(QStringLiteral("DlgECUSync"));
  orv::SetControlId(this, IDD);
  setModal(true);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  // The background picture fills the dialog; everything else lies over it.
  m_background = new CBGImage(this);
  orv::SetControlId(m_background, IDC_BG_IMAGE);
  m_background->lower();
  m_group = new CBGFrame(this);
  orv::SetControlId(m_group, IDC_BG_FRAME);

  auto label = [this](int id) {
    auto* l = new CGDIPLabel(this);
    orv::SetControlId(l, id);
    return l;
  };
  auto button = [this](int id, const char* text) {
    auto* b = new CGDIPButton(this, QString::fromLatin1(text));
    orv::SetControlId(b, id);
    b->SetControlId(id);
    return b;
  };
  m_title = label(IDC_TITLE);
  m_rtc = label(IDC_RTC);
  m_rtcMessage = label(IDC_RTC_MESSAGE);
  m_profile = label(IDC_PROFILE);
  m_gcfName = label(IDC_GCF_NAME);
  // 1 is the standard Windows id of an OK button.
  m_ok = button(1, "OK");
  m_syncTime = button(IDC_SYNC_TIME, "Sync ECU Time");
  m_sendToEcu = button(IDC_SEND_TO_ECU, "Send TO ECU");
  m_getFromEcu = button(IDC_GET_FROM_ECU, "Get FROM ECU");
  m_frameRtc = new CGDIPFrame(this, QStringLiteral("ECU RTC"));
  m_frameGlobal = new CGDIPFrame(this, QStringLiteral("Global Info"));
  m_frameConfigs = new CGDIPFrame(this, QStringLiteral("Individual Configs"));
  orv::SetControlId(m_frameRtc, IDC_FRAME_RTC);
  orv::SetControlId(m_frameGlobal, IDC_FRAME_GLOBAL);
  orv::SetControlId(m_frameConfigs, IDC_FRAME_CONFIGS);

  // Must come after the frames and labels exist, because the layouts are installed on the frames
  // and take the labels in.
  BuildLayout();

  connect(m_ok, &QAbstractButton::clicked, this, [this] { OnOK(); });
  connect(m_sendToEcu, &QAbstractButton::clicked, this, [this] { OnSendToEcu(); });
  connect(m_getFromEcu, &QAbstractButton::clicked, this, [this] { OnGetFromEcu(); });
  connect(m_syncTime, &QAbstractButton::clicked, this, [this] { OnSyncTime(); });
  connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
  // Only the interval is set here; Begin starts the watch, so it does not tick between runs.
  m_watch.setInterval(kWatchIntervalMs);
  connect(&m_watch, &QTimer::timeout, this, [this] { OnWatch(); });
}

CDlgECUSync::~CDlgECUSync() = default;

// Adding a widget to a layout makes it a child of the widget that owns the layout. The labels and
// frames created on the dialog therefore move into m_group and its boxes here, while the
// background picture stays out of any layout.
void CDlgECUSync::BuildLayout() {
  auto* rtcBox = new QVBoxLayout(m_frameRtc);
  rtcBox->addWidget(m_rtc);
  rtcBox->addWidget(m_rtcMessage);
  rtcBox->addWidget(m_syncTime);
  auto* globalBox = new QVBoxLayout(m_frameGlobal);
  globalBox->addWidget(m_profile);
  globalBox->addWidget(m_gcfName);
  auto* rows = new QGridLayout(m_frameConfigs);
  rows->setVerticalSpacing(2);
  for (int row = 0; row < kSyncRowCount; ++row) {
    auto* name = new CGDIPGlowLabel(m_frameConfigs);
    orv::SetControlId(name, IDC_ROW_NAME + row);
    name->setMinimumSize(120, 18);
    auto* status = new CGDIPLEDLabel(m_frameConfigs);
    orv::SetControlId(status, IDC_ROW_STATUS + row);
    status->setMinimumSize(180, 18);
    rows->addWidget(name, row, 0);
    rows->addWidget(status, row, 1);
    // The grid row, the control id offset and the index in both arrays are the same number, which
    // is also the index into kSyncRows. Reordering one means reordering all.
    m_names[static_cast<std::size_t>(row)] = name;
    m_status[static_cast<std::size_t>(row)] = status;
  }

  auto* layout = new QVBoxLayout(m_group);
  m_title->setMinimumHeight(36);
  layout->addWidget(m_title);
  auto* info = new QHBoxLayout;
  info->addWidget(m_frameRtc);
  info->addWidget(m_frameGlobal);
  layout->addLayout(info);
  layout->addWidget(m_frameConfigs);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_sendToEcu);
  buttons->addWidget(m_getFromEcu);
  buttons->addStretch();
  buttons->addWidget(m_ok);
  layout->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 8);
  outer->addWidget(m_group);
}

// ---- Running ---------------------------------------------------------------------

int CDlgECUSync::Run(ILinkDocument* document, bool compare, bool send) {
  // The first requests are queued before the modal loop starts; their replies then arrive as
  // callbacks while exec() runs.
  Begin(document, compare, send);
  // Begin can show a message box, so the run may already be over when it returns. exec() would
  // then open the dialog after Close has stored the result.
  if (m_active) exec();
  m_active = false;
  m_timer.stop();
  m_watch.stop();
  // Tests the mode the run ended in, not the arguments: a compare that went on with "Get FROM ECU"
  // has both flags clear and is remapped too. The result does not matter, so a cancelled retrieve
  // is also remapped.
  if (!m_compare && !m_send)
    if (CConfigDoc* doc = ConfigDocument()) doc->IoMgr().RemapAllIo(true);
  return m_result;
}

void CDlgECUSync::Begin(ILinkDocument* document, bool compare, bool send) {
  m_document = document;
  m_compare = compare;
  m_send = send;
  // Cancel is the result until Close stores another one.
  m_result = orv::IDCANCEL;
  m_succeeded = false;
  // Set before OnInitDialog queues anything, because the link's callbacks return at once while the
  // dialog is inactive.
  m_active = true;
  m_watch.start();
  OnInitDialog();
}

// Every way of ending an active run comes through here: the OK button, the countdown and a cancel.
// Both timers are stopped first so that neither can act on a closed run.
void CDlgECUSync::Close(int result) {
  m_timer.stop();
  m_watch.stop();
  m_result = result;
  m_succeeded = false;
  if (result == orv::IDOK) {
    m_succeeded = true;
    // A failed or differing row spoils success even though the result is IDOK. Rows with nothing
    // to do, synced rows and matched rows leave it true.
    for (std::int32_t s : m_rowStates) m_succeeded = m_succeeded && s != kRowFailed && s != kRowDifferent;
  }
  // Cleared before the dialog goes away, so that late callbacks from the link no longer touch the
  // rows.
  m_active = false;
  if (result == orv::IDOK)
    QDialog::accept();
  else
    QDialog::reject();
}

CConfigDoc* CDlgECUSync::ConfigDocument() const {
  // Gives null both when there is no document and when the document is of another kind. Callers
  // must test the pointer before using it.
  auto* link = dynamic_cast<CConfigDocLink*>(m_document);
  return link ? &link->Document() : nullptr;
}

std::string CDlgECUSync::DocumentFolderName() const {
  const std::span<std::uint8_t> bytes =
      m_document ? m_document->GetLinkImage(kEcuGlobalRetrieve) : std::span<std::uint8_t>();
  // The record view reads fixed offsets, so a short image gives an empty name instead of being
  // read.
  if (bytes.size() < global_record::kSize) return {};
  return ConstGlobalFolderRecord(orv::cfg::ImageView(bytes.data(), bytes.size())).FolderName();
}

void CDlgECUSync::OnInitDialog() {
  m_countdown = 5;
  // Page rows of a retrieve stay hidden until the global record arrives, but they count as waiting
  // from the start. That keeps TestSyncDone from ending the run early and lets OnWatch notice a
  // global request that was dropped.
  m_rowStates.fill(kRowWaiting);
  m_tpsNeeded = false;
  m_timer.stop();
  m_ok->hide();
  m_ok->setText(QStringLiteral("OK"));
  // Offered only once a compare has found a difference: while a run brings
  // pages in or sends them, a click would act on a half-done folder.
  m_sendToEcu->hide();
  m_getFromEcu->hide();
  m_syncTime->hide();
  m_rtc->show();
  m_rtcMessage->show();

  for (CGDIPLabel* l : {m_title, m_rtc, m_rtcMessage, m_profile, m_gcfName}) {
    l->m_nFontSize = 8;
    l->m_bBold = 0;
    l->m_nAlign = orv::StringAlignmentNear;
  }
  m_title->SetText(QString());
  SetInfoText(m_rtc, QStringLiteral("ECU RTC"));
  SetInfoText(m_rtcMessage, QString());
  SetInfoText(m_profile, QStringLiteral("Profile Number: -"));
  SetInfoText(m_gcfName, QStringLiteral("GCF Name: -"));
  for (int row = 0; row < kSyncRowCount; ++row) {
    CGDIPLEDLabel* status = m_status[static_cast<std::size_t>(row)];
    status->SetFont(9, 0xFFFFFFFFu, orv::StringAlignmentNear);
    status->m_bBold = true;
    status->SetState(0, 0, QString());
    status->hide();
    CGDIPGlowLabel* name = m_names[static_cast<std::size_t>(row)];
    name->SetTextAndStyle(QString::fromLatin1(kSyncRows[static_cast<std::size_t>(row)].name), 8, 0xFFFFFFFFu, false,
                          orv::StringAlignmentNear, name->m_crGlow);
    name->hide();
  }

  // Shown before this run queues its first request. It only warns: the run goes on after the
  // user's OK.
  CheckQvInjectorSets();

  // Compare wins when both flags are set.
  if (m_compare) {
    m_title->SetText(QStringLiteral("Comparing TO ECU."));
    // The rows are prepared before the transfers are asked for. If the link reported a request as
    // sent during that call, a later ShowRows would put the row back to waiting.
    ShowRows(QStringLiteral("Comparing"));
    m_link.Transfers().CompareAll(m_document);
  } else if (m_send) {
    m_title->SetText(QStringLiteral("Syncing TO ECU."));
    ShowRows(QStringLiteral("Syncing"));
    // The reply to this request fills in the clock, the profile and the TPS notice through
    // ShowInfo. It belongs to no row, so it does not hold up the end of the run.
    m_link.Engine().QueueRequest(kEcuControllerInfo, kEcuControllerInfoSize, m_document);
    m_link.Transfers().SendAllPresent(m_document);
  } else {
    m_title->SetText(QStringLiteral("Syncing FROM ECU."));
    m_link.Engine().QueueRequest(kEcuControllerInfo, kEcuControllerInfoSize, m_document);
    // Asks for the global record alone. OnReply requests the pages once it is here, because their
    // presence is judged from the document's updated folder.
    m_link.Transfers().RetrieveGlobalFolder(m_document);
  }
}

void CDlgECUSync::CheckQvInjectorSets() {
  if (!m_link.Preferences().ORVX1 || !m_document) return;
  const std::span<std::uint8_t> system = m_document->GetLinkImage(IcfKind(IcfType::System).retrieve);
  // The last word read starts at offset 240, so the image must hold at least 240 + 4 = 244 bytes.
  if (system.size() < 244) return;
  if (WordAt(system.data(), 0) == 8 && WordAt(system.data(), 28) == 1 && WordAt(system.data(), 240) == 2)
    orv::MessageBox(
        "You have an QV ECU, and have selected 2 for Number of Injector Sets.  For an QV ECU to run 2 injector sets, "
        "you must select 3 for Number of injector sets.  For Injector Set 3, set the Rated Flow per Injector to 0.0 "
        "lb/hr, and the Rated Injector Pressure to the Actual System Pressure.  Program Injector Set 1 and Injector "
        "Set 2 per the actual injectors used.  If you have questions contact Orvane Tech Service.",
        "Injector Configuration Conflict", orv::MB_OK);
}

// ---- Rows ------------------------------------------------------------------------

void CDlgECUSync::SetRow(int row, std::int32_t state, int led, const QString& text) {
  // Sets the state and what the user sees together, so the two cannot drift apart. The row must be
  // 0 to kSyncRowCount - 1, as the index is not checked.
  m_rowStates[static_cast<std::size_t>(row)] = state;
  m_status[static_cast<std::size_t>(row)]->SetState(led, state, text);
}

// Starts a new round for all rows, discarding earlier results. The global row always takes part; a
// page missing from the document is hidden and marked as having nothing to do, which both end
// tests count as finished.
void CDlgECUSync::ShowRows(const QString& text) {
  for (int row = 0; row < kSyncRowCount; ++row) {
    const std::size_t r = static_cast<std::size_t>(row);
    const bool present =
        row == kSyncGlobalRow || CPageTransfers::IsIcfPresentIn(m_document, kSyncRows[r].type);
    m_names[r]->setVisible(present);
    m_status[r]->setVisible(present);
    if (present)
      SetRow(row, kRowWaiting, kLedYellow, text);
    else
      m_rowStates[r] = kRowNothingToDo;
  }
}

// isHidden() reports whether the widget itself was hidden, whatever its parents do. isVisible()
// would be false for every row while the dialog is not on screen, as after Begin without exec().
bool CDlgECUSync::IsRowShown(int row) const { return !m_status.at(static_cast<std::size_t>(row))->isHidden(); }
QString CDlgECUSync::RowText(int row) const { return m_status.at(static_cast<std::size_t>(row))->m_strText; }
int CDlgECUSync::RowLed(int row) const { return m_status.at(static_cast<std::size_t>(row))->m_nLedMode; }
QString CDlgECUSync::TitleText() const { return m_title->GetText(); }
QString CDlgECUSync::OkText() const { return m_ok->text(); }
bool CDlgECUSync::IsOkShown() const { return !m_ok->isHidden(); }
bool CDlgECUSync::IsSendShown() const { return !m_sendToEcu->isHidden(); }
bool CDlgECUSync::IsGetShown() const { return !m_getFromEcu->isHidden(); }
bool CDlgECUSync::IsSyncTimeShown() const { return !m_syncTime->isHidden(); }
QString CDlgECUSync::RtcText() const { return m_rtc->isHidden() ? QString() : m_rtc->GetText(); }
QString CDlgECUSync::RtcMessageText() const { return m_rtcMessage->GetText(); }
QString CDlgECUSync::ProfileText() const { return m_profile->GetText(); }
QString CDlgECUSync::GcfNameText() const { return m_gcfName->GetText(); }

void CDlgECUSync::ShowGcfName(const std::string& name) {
  SetInfoText(m_gcfName, QStringLiteral("GCF Name: ") + Text(name));
}

// Starts from the value OnInitDialog set and does not reset it, so the first text reads "OK [Will
// close in 5 seconds]" and the first tick comes one interval later.
void CDlgECUSync::ShowOkWithCountdown() {
  m_ok->setText(QStringLiteral("OK [Will close in %1 seconds]").arg(m_countdown));
  m_timer.start(m_tickMs);
}

// Changes the lamp and the text but keeps the stored state, so the caller must have set kRowSynced
// first. Otherwise TestSyncDone would see the row as still open.
void CDlgECUSync::CompleteSyncRow(int row) {
  SetRow(row, m_rowStates[static_cast<std::size_t>(row)], kLedGreen, QStringLiteral("Synced"));
  TestSyncDone();
}

// Called after each row's result. The first row that is neither synced, failed nor without work
// ends the test, so the verdict comes with the last result.
void CDlgECUSync::TestSyncDone() {
  bool failed = false;
  for (std::int32_t s : m_rowStates) {
    if (s != kRowNothingToDo && s != kRowSynced && s != kRowFailed) return;
    failed = failed || s == kRowFailed;
  }
  // The TPS notice must stay readable, so the closing verdict does not overwrite the title once it
  // is set.
  if (!m_tpsNeeded)
    m_title->SetText(failed ? QStringLiteral("There was a problem syncing.")
                            : QStringLiteral("The sync was successful!"));
  m_sendToEcu->hide();
  m_getFromEcu->hide();
  m_ok->show();
  // With a failed row no countdown starts, and the dialog stays open until the user has seen the
  // failure and closes it.
  if (!failed) ShowOkWithCountdown();
}

// The compare counterpart of TestSyncDone. A row that failed with an error is final but counts as
// not matching, so a single failure is enough to offer the transfer buttons instead of OK.
void CDlgECUSync::TestCompareDone() {
  bool matched = true;
  for (std::int32_t s : m_rowStates) {
    if (s != kRowNothingToDo && s != kRowMatched && s != kRowDifferent && s != kRowFailed) return;
    matched = matched && (s == kRowNothingToDo || s == kRowMatched);
  }
  if (matched) {
    if (!m_tpsNeeded) m_title->SetText(QStringLiteral("The ECU config matches, no changes are required."));
    m_sendToEcu->hide();
    m_getFromEcu->hide();
    m_ok->show();
    ShowOkWithCountdown();
  } else {
    if (!m_tpsNeeded) m_title->SetText(QStringLiteral("The ECU config does not match."));
    m_ok->hide();
    m_getFromEcu->show();
    // Retrieving is offered after any mismatch, but sending only while the engine allows writes to
    // the ECU.
    m_sendToEcu->setVisible(m_link.Engine().AreWritesAllowed());
  }
}

// ---- From the link ---------------------------------------------------------------

void CDlgECUSync::OnRequestSent(std::uint32_t command) {
  if (!m_active) return;
  const int row = SyncRowOfCommand(command);
  if (row < 0) return;
  switch (FindEcuPageCommand(command).role) {
    case EcuPageRole::Send: SetRow(row, kRowSending, kLedYellow, QStringLiteral("Sending to ECU")); break;
    case EcuPageRole::Compare: SetRow(row, kRowComparing, kLedYellow, QStringLiteral("Comparing to ECU")); break;
    case EcuPageRole::Retrieve: SetRow(row, kRowRequesting, kLedYellow, QStringLiteral("Requesting from ECU")); break;
    default: break;
  }
}

void CDlgECUSync::OnReply(std::uint32_t command) {
  if (!m_active) return;
  switch (command) {
    case kEcuWriteClock:
      // The time on show is the one from before the write, so its label is hidden together with
      // the button.
      m_syncTime->hide();
      m_rtc->hide();
      SetInfoText(m_rtcMessage,
                  QStringLiteral("The ECU time has been set.\nIt will be updated after the engine is cycled."));
      m_rtcMessage->show();
      return;
    case kEcuControllerInfo:
    case kEcuExtendedInfo:
      ShowInfo(command);
      return;
    case kEcuGlobalSend:
      m_rowStates[kSyncGlobalRow] = kRowSynced;
      ShowGcfName(DocumentFolderName());
      CompleteSyncRow(kSyncGlobalRow);
      return;
    case kEcuGlobalRetrieve:
      // The order matters. ShowRows resets all rows to match the folder just received, the global
      // row included, so that row is marked synced afterwards. CompleteSyncRow comes last: its end
      // test finds the page rows waiting, or ends the run at once if the folder has no pages.
      ShowRows(QStringLiteral("Syncing"));
      m_rowStates[kSyncGlobalRow] = kRowSynced;
      ShowGcfName(DocumentFolderName());
      m_link.Transfers().RetrieveAllPresent(m_document);
      CompleteSyncRow(kSyncGlobalRow);
      return;
    default:
      break;
  }
  const EcuPageRole role = FindEcuPageCommand(command).role;
  const int row = SyncRowOfCommand(command);
  // Compare answers carry a check value and arrive through OnCompareReply, so other roles than
  // send and retrieve are dropped here.
  if (row < 0 || (role != EcuPageRole::Send && role != EcuPageRole::Retrieve)) return;
  m_rowStates[static_cast<std::size_t>(row)] = kRowSynced;
  CompleteSyncRow(row);
}

// Both information records share the words at offsets 12 to 24; the name at offset 28 is read from
// the extended one alone.
void CDlgECUSync::ShowInfo(std::uint32_t command) {
  const std::uint8_t* info = command == kEcuExtendedInfo ? m_link.Records().ExtendedInfo() : m_link.Records().ControllerInfo();
  const std::uint32_t clock = WordAt(info, 20);
  // Time of day of the ECU's clock as it stands (no time-zone shift).
  const std::uint32_t day = clock % 86400;
  // A clock of 90061 leaves 90061 % 86400 = 3661 seconds of the day: 3661 / 3600 = 1, 61 % 60 = 1
  // and 3661 % 60 = 1, shown as 01:01:01.
  const std::string time = orv::FormatC("%02u:%02u:%02u", day / 3600, day / 60 % 60, day % 60);
  SetInfoText(m_rtc, Text(orv::FormatC("ECU Time: %.8s", time.c_str())));
  // Widened to a signed 64-bit number so that an ECU clock running behind gives a negative drift
  // instead of wrapping to a huge one. A drift of exactly 60 seconds either way does not offer the
  // button.
  const std::int64_t drift = static_cast<std::int64_t>(clock) - m_link.Clock().GetLocalSeconds();
  if (drift > 60 || drift < -60) m_syncTime->show();
  SetInfoText(m_profile, Text(orv::FormatC("Profile #%i", static_cast<int>(WordAt(info, 12)))));
  if (WordAt(info, 16) == 0) {
    m_tpsNeeded = true;
    m_title->SetText(QStringLiteral("TPS autoset needs to be performed. Perform before startup."));
  }
  if (command == kEcuExtendedInfo) ShowGcfName(orv::ReadFixedString(info + 28, 260));

  const std::uint32_t ecuType = WordAt(info, 24);
  // The ECU's answer overrules the preference: type 1 clears ORVX1 and type 0 sets it, with a
  // message when that is a change. Any other type leaves the preference alone.
  if (ecuType == 1 && m_link.Preferences().ORVX1) {
    orv::MessageBox("The software has been set for an Valdorant EFI.", "Valdorant ECU", orv::MB_OK);
    m_link.Preferences().ORVX1 = false;
  } else if (ecuType == 0 && !m_link.Preferences().ORVX1) {
    orv::MessageBox("The software has been set for an QV EFI.", "QV ECU", orv::MB_OK);
    m_link.Preferences().ORVX1 = true;
    if (CConfigDoc* doc = ConfigDocument(); doc && doc->IoMgr().HasIoOnMissingConnectors())
      orv::MessageBox(
          "Warning: Inputs or Outputs Pin-Mapped to non-available connector.\nThis should be fixed before syncing.",
          "Pin Map Problem", orv::MB_OK);
  }
}

// Decides one row by computing the check of the document's own page and comparing it with the
// ECU's; the page itself is not transferred.
void CDlgECUSync::OnCompareReply(std::uint32_t command, std::uint32_t checkValue) {
  if (!m_active) return;
  const int row = SyncRowOfCommand(command);
  if (row < 0) return;
  const std::span<std::uint8_t> image = m_document ? m_document->GetLinkImage(command) : std::span<std::uint8_t>();
  // The ECU's check is over the page as the wire carries it.
  std::vector<std::uint8_t> wire(image.begin(), image.end());
  // Works on the copy made above, since reversing the words in place would change the document's
  // image.
  ReverseWords(wire.data(), wire.size());
  // Without a document or an image there is nothing that could match, so the row fails whatever
  // value the ECU sent.
  const bool passed = !image.empty() && Crc32(wire.data(), wire.size(), true) == checkValue;
  if (passed) {
    SetRow(row, kRowMatched, kLedGreen, QStringLiteral("Passed"));
    if (row == kSyncGlobalRow) ShowGcfName(DocumentFolderName());
  } else {
    SetRow(row, kRowDifferent, kLedRed, QStringLiteral("Failed"));
  }
  // The verdict is drawn in compare mode alone. After the user has switched to a send or retrieve,
  // it would bring the transfer buttons back in the middle of that run.
  if (m_compare) TestCompareDone();
}

void CDlgECUSync::OnError(std::uint32_t command, std::uint32_t code) {
  if (!m_active) return;
  ShowError(command, code);
  // A request that timed out after the link's retries means the ECU stopped
  // answering, and a lost link leaves nothing to answer: the rest is not
  // tried, and the run ends showing the failure.
  if ((code == kEcuErrTimeout || code == kEcuErrLinkLost) && m_active) {
    // Emptied before the rows are failed, so that no queued request goes out later and sets a
    // failed row back to a working state.
    m_link.Engine().ClearQueue();
    FailUnfinishedRows(code == kEcuErrTimeout ? QString::fromLatin1(EcuErrorSyncText(code)) : QStringLiteral("Not Done"));
  }
}

void CDlgECUSync::ShowError(std::uint32_t command, std::uint32_t code) {
  const QString text = QString::fromLatin1(EcuErrorSyncText(code));
  const int row = SyncRowOfCommand(command);
  if (row >= 0) {
    SetRow(row, kRowFailed, kLedRed, text);
    // The pages are requested only after this record has arrived, so their rows are still waiting
    // and TestSyncDone would return without ending the run. The ending is therefore shown here.
    if (command == kEcuGlobalRetrieve) {
      if (!m_tpsNeeded) m_title->SetText(QStringLiteral("There was a problem syncing."));
      m_sendToEcu->hide();
      m_getFromEcu->hide();
      m_ok->show();
    }
    if (m_compare)
      TestCompareDone();
    else
      TestSyncDone();
    return;
  }
  // These commands have no row. Clock and information errors replace the clock display, and
  // anything else is reported in the title.
  switch (command) {
    case kEcuWriteClock:
    case kEcuControllerInfo:
    case kEcuExtendedInfo:
      SetInfoText(m_rtcMessage, text + (command == kEcuWriteClock ? QStringLiteral(" Occurred Writing RTC")
                                                                  : QStringLiteral(" Occurred Reading RTC")));
      m_syncTime->hide();
      m_rtc->hide();
      m_rtcMessage->show();
      if (command != kEcuWriteClock) SetInfoText(m_profile, QStringLiteral("Profile Number ") + text);
      return;
    default:
      if (!m_tpsNeeded) m_title->SetText(text + QStringLiteral(" Occurred"));
      return;
  }
}

namespace {
// A row still waiting for the link.
bool IsUnfinished(std::int32_t state) {
  return state == kRowWaiting || state == kRowSending || state == kRowRequesting || state == kRowComparing;
}
}  // namespace

void CDlgECUSync::OnWatch() {
  // An awaited reply or a queued request means the link is still working and a waiting row is in
  // order. Rows are failed only when both are gone.
  if (!m_active || m_link.IsReplyAwaited() || m_link.Queue().GetCount() > 0) return;
  if (std::any_of(m_rowStates.begin(), m_rowStates.end(), IsUnfinished))
    FailUnfinishedRows(QStringLiteral("Not Done"));
}

void CDlgECUSync::FailUnfinishedRows(const QString& text) {
  bool any = false;
  for (int row = 0; row < kSyncRowCount; ++row) {
    const std::int32_t state = m_rowStates[static_cast<std::size_t>(row)];
    if (!IsUnfinished(state)) continue;
    any = true;
    if (IsRowShown(row))
      SetRow(row, kRowFailed, kLedRed, text);
    else
      m_rowStates[static_cast<std::size_t>(row)] = kRowFailed;  // a row never shown stays hidden
  }
  // With no open row and OK on offer the run has already ended, and a running countdown is left
  // alone. Without OK the work goes on: if a timeout hits the last row of a compare, ShowError has
  // just offered the transfer buttons, and they are replaced by OK below.
  if (!any && IsOkShown()) return;
  if (!m_tpsNeeded) m_title->SetText(QStringLiteral("There was a problem syncing."));
  // Stops a countdown, so that a failed run does not close itself, and the plain "OK" removes its
  // text from the button.
  m_timer.stop();
  m_sendToEcu->hide();
  m_getFromEcu->hide();
  m_ok->setText(QStringLiteral("OK"));
  m_ok->show();
}

// ---- Buttons and closing ----------------------------------------------------------

void CDlgECUSync::OnOK() {
  if (IsOkShown()) Close(orv::IDOK);
}

void CDlgECUSync::OnCancel() { reject(); }

// Escape and the close box end here. While the run is unfinished the user must confirm; any answer
// but yes keeps it going. Once OK is on offer the question is skipped.
void CDlgECUSync::reject() {
  if (!m_active) {
    QDialog::reject();
    return;
  }
  if (!IsOkShown() &&
      orv::MessageBox("Closing the sync window during syncing may cause problems.\nWould you like to close it?",
                      "Sync Window Closing", orv::MB_YESNO | orv::MB_ICONEXCLAMATION) != orv::IDYES)
    return;
  // Leaving this way counts as cancelled even after a clean finish, so LastRunSucceeded() is then
  // false.
  Close(orv::IDCANCEL);
}

void CDlgECUSync::OnGetFromEcu() {
  // With both flags clear the end tests take the sync path, and Run remaps the inputs and outputs
  // at the end.
  m_send = false;
  m_compare = false;
  m_title->SetText(QStringLiteral("Syncing FROM ECU."));
  m_sendToEcu->hide();
  m_getFromEcu->hide();
  m_ok->hide();
  ShowRows(QStringLiteral("Syncing"));
  m_link.Transfers().RetrieveGlobalFolder(m_document);
}

// Builds on the row states the compare left behind, so matched pages are not sent again. The
// states must not be reset before SendRow has read them.
void CDlgECUSync::OnSendToEcu() {
  m_send = true;
  m_compare = false;
  m_title->SetText(QStringLiteral("Syncing TO ECU."));
  m_sendToEcu->hide();
  m_getFromEcu->hide();
  m_ok->hide();
  // The global record goes with any page that is sent, matched or not: it
  // names the files the ECU's pages now come from.
  bool anyPage = false;
  for (int row = 0; row < kSyncRowCount; ++row) {
    const std::int32_t s = m_rowStates[static_cast<std::size_t>(row)];
    anyPage = anyPage || (row != kSyncGlobalRow && s != kRowNothingToDo && s != kRowMatched);
  }
  // If the global row matched and one page differs, anyPage is true and the record is queued
  // anyway, ahead of the pages. If the global row alone differs, anyPage is false but its own
  // state still gets it sent.
  SendRow(kSyncGlobalRow, anyPage);
  for (int row = 0; row < kSyncRowCount; ++row)
    if (row != kSyncGlobalRow) SendRow(row, false);
  m_link.Engine().DoQueue();
}

void CDlgECUSync::SendRow(int row, bool force) {
  const std::int32_t state = m_rowStates[static_cast<std::size_t>(row)];
  if (state == kRowNothingToDo) return;
  if (state == kRowMatched && !force) {
    // TestSyncDone does not accept kRowMatched as finished, so a row that needs no sending must
    // become synced or the run would never end.
    SetRow(row, kRowSynced, kLedGreen, QStringLiteral("Synced"));
    return;
  }
  SetRow(row, kRowWaiting, kLedYellow, QStringLiteral("Syncing"));
  const IcfKindInfo& kind = IcfKind(kSyncRows[static_cast<std::size_t>(row)].type);
  m_link.Engine().QueueRequest(kind.send, kind.size, m_document);
}

void CDlgECUSync::OnSyncTime() {
  // The outcome comes back through OnReply or ShowError, and both hide the button.
  m_link.QueueMessage(kEcuWriteClock, 0, 0, 4, nullptr, true);
}

void CDlgECUSync::OnTimer() {
  // Counting from 5, four ticks show 4 to 1 and the fifth reaches 0 and closes with IDOK, just as
  // a click on OK would.
  --m_countdown;
  if (m_countdown > 0)
    m_ok->setText(QStringLiteral("OK [Will close in %1 seconds]").arg(m_countdown));
  else
    Close(orv::IDOK);
}
