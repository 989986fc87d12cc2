#pragma once
// The link's live side: online mode and PC logging keep one live-frame
// request circulating; each live frame goes to the Global Folder's views,
// the gauge panel, the strip chart and (while logging) the PC data log,
// and the status bar shows the frame rate.

#include <array>
#include <cstdint>

#include "comms/live_displays.h"
#include "comms/pclog_writer.h"

class CCommController;
class ILinkDocument;

class CLiveFeed {
 public:
  explicit CLiveFeed(CCommController& link) : m_link(link) {}
  CLiveFeed(const CLiveFeed&) = delete;
  CLiveFeed& operator=(const CLiveFeed&) = delete;

  // ---- Online mode and live frames ----
  bool ToggleOnline();
  bool ToggleLogging();
  bool IsOnline() const { return m_online; }
  bool IsPcLogging() const { return m_pcLogging; }
  void QueueLiveFrame(ILinkDocument* document);
  std::int32_t GetLiveFrameCount() const { return m_liveFrameCount; }
  // The reply to a live-frame request (the frame stored): the next request
  // goes out, then the frame is shown and logged.
  void OnLiveFrameReply();
  // Counts the frame and shows the frame rate.
  void AfterLiveFrame();
  // The I/O snapshot arrived: it goes into the recording, which then takes
  // live frames.
  void OnSnapshotReply();
  // A live-frame or snapshot request failed for good: the question to
  // retry, or offline and logging stopped. False for any other command.
  bool EndFailedLiveRequest(std::uint32_t command, bool mayRetry);
  // The frame rate goes from the status bar (offline, folder closed) and is
  // measured anew from the next live frame.
  void ClearFrameRate();

  // ---- Live windows ----
  void SetGaugePanelFactory(GaugePanelFactory factory) { m_gaugeFactory = std::move(factory); }
  // Brings the gauge panel forward, or makes it.
  void OpenGaugePanel();
  ILiveGaugePanel* GaugePanel() const { return m_gaugePanel; }
  // The panel's window is gone (called by the panel).
  void GaugePanelDestroyed(ILiveGaugePanel* panel);
  void SetStripChartFrame(ILiveStripChart* frame) { m_stripChart = frame; }
  ILiveStripChart* StripChartFrame() const { return m_stripChart; }
  // A Global Folder closes: its requests go and the live windows forget it.
  void DocumentClosing(ILinkDocument* document);

  // ---- PC data logging ----
  // The recording the live frames go to while logging (comms/pclog_writer.h).
  const CPcLogWriter& PcLog() const { return m_pcLog; }

 private:
  // Starting and stopping the recording the live frames go to.
  bool StartPcLog();
  void StopPcLog();
  // A write failed: the recording keeps its whole records and logging stops.
  void PcLogWriteFailed();

  CCommController& m_link;
  bool m_online = false;
  bool m_pcLogging = false;
  std::int32_t m_liveFrameCount = 0;
  std::array<std::uint32_t, 10> m_frameTicks{};
  std::int32_t m_tickIndex = 0;
  bool m_ticksFull = false;
  GaugePanelFactory m_gaugeFactory;
  ILiveGaugePanel* m_gaugePanel = nullptr;
  ILiveStripChart* m_stripChart = nullptr;
  CPcLogWriter m_pcLog;
};
