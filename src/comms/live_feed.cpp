// Live data around the link: online mode and PC logging, the gauge panel and
// strip chart it feeds, and the PC data log the live frames go to.
#include "comms/live_feed.h"

#include <algorithm>
#include <span>

#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/ecu_frame.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "shared/settings/prefs.h"

namespace {

constexpr const char* kAskRetryDatalog =
    "There was a communication problem with the ECU.\nWould you like to retry or cancel the datalog?";
constexpr const char* kAskRetryLive =
    "There was a communication problem with the ECU.\nWould you like to retry or go offline/stop logging?";

}  // namespace

// ---- Online mode and live frames -------------------------------------------------

bool CLiveFeed::ToggleOnline() {
  m_online = !m_online;
  if (!m_online) ClearFrameRate();
  if (ILinkShell* shell = m_link.Services().shell) {
    if (ILinkDocument* doc = shell->GetActiveLinkDocument()) doc->UpdateLinkViews(m_online ? kHintOnline : kHintOffline);
    shell->OnOnlineChanged(m_online);
  }
  if (!m_online && m_gaugePanel) m_gaugePanel->DestroyPanelWindow();
  return m_online;
}

bool CLiveFeed::ToggleLogging() {
  const bool was = m_pcLogging;
  m_pcLogging = !was;
  if (was)
    StopPcLog();
  else if (!StartPcLog())
    m_pcLogging = false;
  if (ILinkShell* shell = m_link.Services().shell)
    if (ILinkDocument* doc = shell->GetActiveLinkDocument()) doc->UpdateLinkViews(kHintLoggingSwitched);
  return m_pcLogging;
}

void CLiveFeed::QueueLiveFrame(ILinkDocument* document) {
  CRequestEngine& engine = m_link.Engine();
  // One live request circulates at a time: when one is still queued (online
  // and logging together, or online again before the last reply came), its
  // reply carries the loop on.
  if (engine.Queue().Contains(kEcuLiveFrame)) {
    engine.DoQueue();
    return;
  }
  ILinkShell* shell = m_link.Services().shell;
  if (!document && m_online && shell) document = shell->GetActiveLinkDocument();
  engine.QueueMessage(kEcuLiveFrame, 0, 0, kLiveFrameSize, document, true);
}

void CLiveFeed::OnLiveFrameReply() {
  CRequestEngine& engine = m_link.Engine();
  ILinkDocument* doc = engine.CurrentRequest().target;
  // The next request goes out first, straight from the read that
  // completed this frame: the ECU answers it while the displays show
  // this one, and no drawing holds the line back. The frame stays put
  // until this handling returns (a nested read only stores bytes).
  engine.EndSent();
  const bool live = m_online || m_pcLogging;
  if (live)
    QueueLiveFrame(doc);
  else
    engine.DoQueue();
  const std::span<const std::uint8_t> frame(m_link.Records().LatestLiveFrame(), kLiveFrameSize);
  if (!doc) {
    if (m_pcLogging && !m_pcLog.WriteRecord(frame)) PcLogWriteFailed();
  } else if (live) {
    const int freq = std::max(1, m_link.Preferences().OnlineUpdateFreq);
    doc->UpdateLinkViews(m_liveFrameCount % freq == 0 ? kHintLiveFrameFull : kHintLiveFrame);
    if (m_pcLogging && !m_pcLog.WriteRecord(frame)) PcLogWriteFailed();
  }
  if (m_gaugePanel) m_gaugePanel->RefreshGaugePanel();
  if (m_stripChart) m_stripChart->RefreshIfVisible();
  if (ILinkShell* shell = m_link.Services().shell) shell->OnLiveFrame();
}

void CLiveFeed::AfterLiveFrame() {
  ++m_liveFrameCount;
  // A reply still on its way when the link went offline shows no rate.
  if (!m_online && !m_pcLogging) return;
  const std::uint32_t now = m_link.Clock().GetTickCount();
  m_frameTicks[static_cast<std::size_t>(m_tickIndex)] = now;
  m_tickIndex = (m_tickIndex + 1) % 10;
  if (m_tickIndex == 0) m_ticksFull = true;
  // Ten stored ticks span nine intervals, from the oldest (at the new index)
  // to this one. The ticks are whole milliseconds taken when a frame is
  // handled, not when it crossed the line: the rate is never shown above
  // what the line can carry (a request and a live frame's reply after it).
  const double elapsed = (now - m_frameTicks[static_cast<std::size_t>(m_tickIndex)]) / 1000.0;
  constexpr double kIntervals = static_cast<double>(std::tuple_size_v<decltype(m_frameTicks)> - 1);
  double rate = elapsed > 0.0 ? kIntervals / elapsed : 0.0;
  const ILinkTransport* transport = m_link.Services().transport;
  if (const std::uint32_t line = transport ? transport->BytesPerSecond() : 0; line > 0)
    rate = std::min(rate, double(line) / double(2 * kEcuFrameOverhead + kLiveFrameSize));
  std::string text = m_ticksFull && elapsed > 0.0 && elapsed < 5.0 ? orv::FormatC("%.0f fps", rate) : "- fps";
  m_link.Status().ShowRate(std::move(text));
}

void CLiveFeed::ClearFrameRate() {
  m_tickIndex = 0;
  m_ticksFull = false;
  m_link.Status().ClearRate();
}

void CLiveFeed::OnSnapshotReply() {
  if (!m_pcLogging) return;
  if (!m_pcLog.RewriteStart(std::span<const std::uint8_t>(m_link.Records().IoSnapshot(), kLogIoSnapshotSize)))
    PcLogWriteFailed();
  QueueLiveFrame(nullptr);
}

bool CLiveFeed::EndFailedLiveRequest(std::uint32_t command, bool mayRetry) {
  CRequestEngine& engine = m_link.Engine();
  switch (command) {
    case kEcuLogSnapshot:
      if (!CReplyDispatcher::AskRetry(mayRetry, kAskRetryDatalog)) {
        engine.PopFailed();
        if (m_pcLogging) ToggleLogging();
      }
      engine.DoQueue();
      return true;
    case kEcuLiveFrame:
      if (m_online || m_pcLogging) {
        if (!CReplyDispatcher::AskRetry(mayRetry, kAskRetryLive)) {
          engine.PopFailed();
          if (m_online) ToggleOnline();
          if (m_pcLogging) ToggleLogging();
        }
      } else {
        engine.PopFailed();
      }
      engine.DoQueue();
      return true;
    default:
      return false;
  }
}

// ---- Live windows ----------------------------------------------------------------

void CLiveFeed::OpenGaugePanel() {
  if (m_gaugePanel) {
    m_gaugePanel->BringToFront();
    return;
  }
  if (m_gaugeFactory) m_gaugePanel = m_gaugeFactory(m_link);
}

void CLiveFeed::GaugePanelDestroyed(ILiveGaugePanel* panel) {
  if (m_gaugePanel == panel) m_gaugePanel = nullptr;
}

void CLiveFeed::DocumentClosing(ILinkDocument* document) {
  if (!document) return;
  ClearFrameRate();
  if (m_gaugePanel) m_gaugePanel->DropSource(document);
  if (m_stripChart) m_stripChart->DropSource(document);
  m_link.Engine().DropDocumentRequests(document);
}

// ---- PC data log -----------------------------------------------------------------

bool CLiveFeed::StartPcLog() {
  // The log names the configuration it is taken with: the active folder's.
  ILinkShell* shell = m_link.Services().shell;
  ILinkDocument* document = shell ? shell->GetActiveLinkDocument() : nullptr;
  m_pcLog.SetFolderName(document ? document->LinkFolderName() : std::string());
  const CEcuRecords& records = m_link.Records();
  if (!m_pcLog.Start(CPrefs::GetDataLogsPath(),
                     std::span<const std::uint8_t>(records.ControllerInfo(), kEcuControllerInfoSize),
                     std::span<const std::uint8_t>(records.IoSnapshot(), kLogIoSnapshotSize))) {
    orv::MessageBox(m_pcLog.WriteFailed() ? m_pcLog.WriteErrorText() : CPcLogWriter::kMsgLogfileError,
                    "Logfile Error", orv::MB_ICONEXCLAMATION);
    m_pcLogging = false;
    return false;
  }
  m_link.Engine().QueueMessage(kEcuLogSnapshot, 0, 0, static_cast<std::uint32_t>(kLogIoSnapshotSize), nullptr, true);
  return true;
}

void CLiveFeed::PcLogWriteFailed() {
  m_pcLog.CutToWholeRecords();
  // The cause of the failed write, not the message of a file that could not be made.
  orv::MessageBox(m_pcLog.WriteErrorText(), "Logfile Error", orv::MB_ICONEXCLAMATION);
  // Logging stops as by the Datalog command (with its Save As step).
  if (m_pcLogging) ToggleLogging();
  else m_pcLog.Close();
}

void CLiveFeed::StopPcLog() {
  const std::optional<std::string> path = m_pcLog.Finish(CPrefs::GetDataLogsPath(), m_link.PromptService());
  ILinkShell* shell = m_link.Services().shell;
  if (path && shell) {
    shell->AddToRecentFiles(*path);
    if (m_link.Preferences().AutoOpenLogfiles) shell->OpenDataLogFile(*path);
  }
}
