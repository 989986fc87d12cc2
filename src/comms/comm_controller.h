#pragma once
// The ECU link: one request at a time from a queue, framed on the way out,
// decoded from the receive ring on the way in, with a reply time-out,
// silent retries and a failure handling that suits each operation.
//
// Everything runs on the main thread. The transport, the reply timer, the
// clock, the shell, the operation hooks and the dialogs are interfaces
// (comms/link_services.h) set by the owner; none is owned by the link.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "comms/circular_buffer.h"
#include "comms/ecu_frame.h"
#include "comms/link_services.h"
#include "comms/live_displays.h"
#include "comms/message_queue.h"
#include "comms/pclog_writer.h"
#include "configdoc/ecu_link.h"  // kLiveFrameSize
#include "configdoc/icf_types.h"
#include "logs/datalog_format.h"

class CPrefs;

// Sizes of the records that ECU replies fill.
constexpr std::size_t kEcuLogStatusSize = 88;
constexpr std::size_t kEcuLogFileInfoSize = 28;
constexpr std::size_t kEcuIdentitySize = 16;
constexpr std::size_t kEcuControllerInfoSize = 64;
constexpr std::size_t kEcuExtendedInfoSize = 2348;
// The data-log layout the PC logger writes (logs/datalog_format.h).
constexpr std::size_t kLogIoSnapshotSize = datalog::kSnapshotSize;
constexpr std::size_t kDownloadChunkMax = 32768;
constexpr std::size_t kPasswordRecordSize = 36;
constexpr std::size_t kEcuLogNameSize = 24;
constexpr std::size_t kDownloadRequestSize = 32;
constexpr std::size_t kBootGreetingSize = 16;
constexpr std::size_t kDataLogHeaderSize = datalog::kHeaderSize;
// Bytes one read of the transport takes at most.
constexpr std::size_t kReadBufferSize = 131070;

// View hints the link sends to a Global Folder.
constexpr std::intptr_t kHintLoggingSwitched = 0;
constexpr std::intptr_t kHintOnline = 7;
constexpr std::intptr_t kHintOffline = 8;
constexpr std::intptr_t kHintLiveFrame = 9;
constexpr std::intptr_t kHintLiveFrameFull = 65;

// Messages of the link.
extern const char* const kMsgConnectionGood;
extern const char* const kMsgConnectionFailed;
extern const char* const kMsgFirmwareTooOld;
extern const char* const kMsgPasswordProtected;
// Status text of a reply that answered no request in flight.
extern const char* const kStatusReplyIgnored;

class CCommController {
 public:
  CCommController();
  virtual ~CCommController();
  CCommController(const CCommController&) = delete;
  CCommController& operator=(const CCommController&) = delete;

  // ---- Services ------------------------------------------------------------
  void SetTransport(ILinkTransport* transport) { m_transport = transport; }
  // The transports the link chooses between; they are its transport too.
  void SetPorts(ILinkPorts* ports) {
    m_ports = ports;
    m_transport = ports;
  }
  void SetReplyTimer(ILinkTimer* timer) { m_timer = timer; }
  void SetClock(ILinkClock* clock) { m_clock = clock; }
  void SetMainFrame(ILinkShell* shell) { m_shell = shell; }
  void SetOperations(ILinkOperations* operations) { m_operations = operations; }
  ILinkOperations* GetOperations() const { return m_operations; }
  void SetSyncDialog(IEcuSyncDialog* d) { m_syncDialog = d; }
  void SetFlashDialog(IFlashDialog* d) { m_flashDialog = d; }
  void SetStaticTimingDialog(IStaticTimingDialog* d) { m_staticTimingDialog = d; }
  void SetTpsAutosetDialog(ITpsAutosetDialog* d) { m_tpsDialog = d; }
  void SetPasswordDialog(IEcuPasswordDialog* d) { m_passwordDialog = d; }
  void SetDatalogDialog(IEcuDatalogDialog* d) { m_datalogDialog = d; }
  // The preferences the link reads (time-out, retries, online rate, opening
  // a recorded log); none: the defaults.
  void SetPreferences(CPrefs* prefs) { m_prefs = prefs; }
  CPrefs& Preferences() const;

  // ---- Transports ----------------------------------------------------------
  // Chooses the bridge and opens it (true when one was found, opened or
  // not); false with nothing opened when there is no bridge.
  bool ChooseTransport();
  // Closes the transport and stops polling the HID bridge.
  void ClosePort();
  // The way to the ECU is gone (the device was removed, the port failed, or
  // it could not be opened again for a send): the port is closed, the
  // request awaited or next ends with its operation's failure (code
  // kEcuErrLinkLost, no retry and no retry question) and the rest of the
  // queue is dropped; the link goes offline and PC logging stops as its
  // button stops it. Nothing of a reply cut short stays in the ring.
  void LinkLost();
  // Reads what has arrived into the receive ring and decodes it; returns the
  // bytes read. The main frame calls it for timer 122 and when the serial
  // port has bytes to read.
  std::size_t ReadPort();
  // Sets the line of the transport for the link or for the boot loader.
  bool SetLineSettings(LinkLine line);
  bool IsBridgeMode() const { return m_ports && m_ports->IsBridgeMode(); }

  // ---- Frames --------------------------------------------------------------
  // Frames a request with its payload words sent big-endian, writes it and
  // arms the reply time-out (base -1: the Timeout preference). Returns the
  // bytes written; 0 when the transport cannot be opened (the queue is then
  // cleared and nothing is armed).
  std::size_t SendFrame(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                        ILinkDocument* document, const std::uint8_t* payload, int baseTimeout);
  // As SendFrame with the payload sent as it is and the base time-out alone.
  std::size_t SendRawFrame(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                           ILinkDocument* document, const std::uint8_t* payload, int baseTimeout);

  // Bytes read from the transport: stored in the receive ring and decoded.
  // Bytes that find the ring full while a decoder run is active are dropped.
  void StoreReceived(const std::uint8_t* bytes, std::size_t count);
  // Consumes whatever the ring holds; returns at once when already running.
  void DecodeReceived();

  // ---- Queue and engine ----------------------------------------------------
  int QueueMessage(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                   ILinkDocument* target, bool sendNow);
  void QueueRequest(std::uint32_t command, std::uint32_t length, ILinkDocument* target);
  // Sends the front request unless one is in flight; returns the bytes written.
  int DoQueue();
  void ArmResponseTimer(int milliseconds);
  void DisarmResponseTimer();
  void OnResponseTimeout();
  void HandleResponse(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                      std::uint32_t checkValue);
  void HandleEcuError(std::uint32_t code, std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                      std::uint32_t length);
  // A frame the ECU sends unasked (100, 101): acted on; it ends no request.
  void HandleUnasked(std::uint32_t command);
  // Forgets every request of a closing document.
  void DropDocumentRequests(ILinkDocument* document);
  void SetStatusText(const std::string& text);
  std::int64_t GetLocalSeconds();
  // The reply time-out of a send: base (-1: the Timeout preference) plus the
  // transfer time of `length` bytes at the line's rate, in whole seconds, x 1.2.
  int ReplyTimeout(int baseTimeout, std::uint32_t length) const;

  // ---- Online mode and live frames ----------------------------------------
  bool ToggleOnline();
  bool ToggleLogging();
  void QueueLiveFrame(ILinkDocument* document);

  // ---- Page transfers and ECU sync (page_transfer.cpp) ----------------------
  // The sync dialog in send, retrieve or compare mode on `document`, with the
  // syncing flag set while it runs; the dialog's result (IDOK, IDCANCEL).
  // Cancel empties the request queue.
  int SendToEcu(ILinkDocument* document);
  int RetrieveFromEcu(ILinkDocument* document);
  bool CompareWithEcu(ILinkDocument* document);
  // The global record and every present ICF, in the sync order, then dispatch.
  void SendAllPresent(ILinkDocument* document);
  // The present ICFs (not the global record), then dispatch.
  void RetrieveAllPresent(ILinkDocument* document);
  // Controller information, the global record's compare, then the present
  // ICFs' compares, then dispatch.
  void CompareAll(ILinkDocument* document);
  // The global record, sent now.
  void RetrieveGlobalFolder(ILinkDocument* document);
  // Forgets every queued request; a reply still awaited ends nothing.
  void ClearQueue();
  // Whether the ICF of `type` is present in the document's global record.
  static bool IsIcfPresentIn(ILinkDocument* document, IcfType type);

  // ---- Live windows ------------------------------------------------------------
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

  // ---- PC data logging ---------------------------------------------------------
  // The recording the live frames go to while logging (comms/pclog_writer.h).
  const CPcLogWriter& PcLog() const { return m_pcLog; }

  // ---- Firmware recovery (boot echo) --------------------------------------
  // Sets the bytes the boot echo states compare against.
  void SetBootBytes(std::span<const std::uint8_t> greeting, std::span<const std::uint8_t> loader);
  // Sends the next greeting or loader byte after a correct echo.
  void SendNextBootByte();
  void SetFlashMode(bool on) { m_flashMode = on; }
  bool IsFlashMode() const { return m_flashMode; }
  std::int32_t GetGreetingIndex() const { return m_greetingIndex; }
  std::int32_t GetLoaderIndex() const { return m_loaderIndex; }
  // The firmware image and trailer the firmware frames carry.
  void SetFirmwareImage(std::vector<std::uint8_t> image) { m_firmwareImage = std::move(image); }
  std::array<std::uint8_t, 16>& FirmwareTrailer() { return m_firmwareTrailer; }

  // ---- State ---------------------------------------------------------------
  CCircularBuffer& Ring() { return m_ring; }
  CMessageQueue& Queue() { return m_queue; }
  const EcuRequest& CurrentRequest() const { return m_current; }
  const EcuFrameHeader& ReceivedHeader() const { return m_received; }
  bool IsReplyAwaited() const { return m_replyAwaited; }
  bool IsOnline() const { return m_online; }
  bool IsPcLogging() const { return m_pcLogging; }
  void SetSyncing(bool syncing) { m_syncing = syncing; }
  bool IsSyncing() const { return m_syncing; }
  void SetWritesAllowed(bool allowed) { m_writesAllowed = allowed; }
  bool AreWritesAllowed() const { return m_writesAllowed; }
  std::int32_t GetConsecutiveErrors() const { return m_consecutiveErrors; }
  std::int32_t GetLiveFrameCount() const { return m_liveFrameCount; }

  // Records filled by replies, in memory order.
  const std::uint8_t* LatestLiveFrame() const { return m_liveFrame.data(); }
  std::int64_t LatestLiveTime() const;
  const std::uint8_t* ControllerInfo() const { return m_controllerInfo.data(); }
  const std::uint8_t* ExtendedInfo() const { return m_extendedInfo.data(); }
  const std::uint8_t* Identity() const { return m_identity.data(); }
  const std::uint8_t* LogStatus() const { return m_logStatus.data(); }
  const std::uint8_t* LogFileInfo() const { return m_logFileInfo.data(); }
  const std::uint8_t* IoSnapshot() const { return m_ioSnapshot.data(); }
  float GetStaticTiming() const { return m_staticTiming; }
  void SetStaticTiming(float v) { m_staticTiming = v; }
  std::uint32_t GetClockValue() const { return m_clockValue; }
  std::uint32_t GetProfileValue() const { return m_profileValue; }
  std::array<std::uint8_t, kPasswordRecordSize>& PasswordRecord() { return m_password; }
  // Zeroes the password record and the frame buffer that carried it.
  void WipePasswordRecord();
  std::array<std::uint8_t, kEcuLogNameSize>& DeleteName() { return m_deleteName; }
  std::array<std::uint8_t, kDownloadRequestSize>& DownloadRequest() { return m_downloadRequest; }
  std::uint32_t GetDownloaded() const { return m_downloaded; }
  void SetDownloaded(std::uint32_t n) { m_downloaded = n; }

 private:
  std::size_t WriteFrame(bool reversePayload, std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                         std::uint32_t length, const std::uint8_t* payload, std::size_t payloadSize, int timeout,
                         bool failOnClosedPort);
  void DecodeStep();
  void DecodeBody();
  void DecodeBootEcho();
  // Decoder helpers of a frame body whose 16 header bytes are taken.
  void FinishFrame();
  void LengthError();
  void ReportDecoderError(std::uint32_t code);
  // Ends the failed request at the front as its operation ends it. With
  // `mayRetry` clear (the link is gone) nothing is asked and nothing is sent
  // again: each ends as after a Cancel.
  void EndFailedRequest(std::uint32_t code, std::uint32_t command, bool mayRetry);
  // Pops the failed request at the front.
  void PopFailed();
  // How a received frame stands to the attempts still owed a reply.
  enum class ReplyFit { Answers, Stale, Unasked };
  // Finds the attempt a good frame (or error frame) answers and forgets it
  // with every older attempt; Answers only for the request in flight.
  ReplyFit TakeOwedReply(const EcuFrameHeader& header);
  // A frame that answers nothing in flight: consumed, its payload dropped.
  void DropReply(const EcuFrameHeader& header, ReplyFit fit);
  // The request awaited was dropped (with its document, or by a Cancel):
  // whatever answered it lets the link go on.
  void EndDroppedWait();
  // Reply length a request asks for: the chunk of a download, else its length word.
  std::uint32_t ExpectedReplyLength(const EcuRequest& request) const;
  void AfterLiveFrame();
  // The frame rate goes from the status bar (offline, folder closed) and is
  // measured anew from the next live frame.
  void ClearFrameRate();
  // Ends the request at the front: pops it when it was sent, then dispatches.
  void EndRequest();
  // Pops the front request when it is the one that was sent.
  void PopSent();
  bool BuildPayload(const EcuRequest& request, const std::uint8_t*& payload, std::size_t& size);
  void Message(const std::string& text, const std::string& caption, unsigned flags);
  int RunSync(ILinkDocument* document, bool compare, bool send);
  void SaveEngineeringBlock(ILinkDocument* document);
  // Starting and stopping the recording the live frames go to.
  bool StartPcLog();
  void StopPcLog();
  // A write failed: the recording keeps its whole records and logging stops.
  void PcLogWriteFailed();

  // Services.
  ILinkTransport* m_transport = nullptr;
  ILinkPorts* m_ports = nullptr;
  std::vector<std::uint8_t> m_readBuffer;
  bool m_reading = false;
  ILinkTimer* m_timer = nullptr;
  ILinkClock* m_clock = nullptr;
  ILinkShell* m_shell = nullptr;
  ILinkOperations* m_operations = nullptr;
  IEcuSyncDialog* m_syncDialog = nullptr;
  IFlashDialog* m_flashDialog = nullptr;
  IStaticTimingDialog* m_staticTimingDialog = nullptr;
  ITpsAutosetDialog* m_tpsDialog = nullptr;
  IEcuPasswordDialog* m_passwordDialog = nullptr;
  IEcuDatalogDialog* m_datalogDialog = nullptr;
  CPrefs* m_prefs = nullptr;

  bool m_writesAllowed = true;
  CCircularBuffer m_ring;
  CMessageQueue m_queue;
  EcuRequest m_current;
  // True while the front request of the queue is the one sent last (it is
  // not when the sent one was dropped with its document).
  bool m_frontSent = false;
  // Every attempt sent whose reply has not come, oldest first. The ECU
  // answers in order, so a reply belongs to the oldest attempt it fits;
  // attempts of one request share its number.
  struct OwedReply {
    std::uint32_t command = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint64_t request = 0;
    std::uint32_t sentTick = 0;   // when the attempt went out
    std::uint32_t keptFor = 0;    // how long an answer to it is still expected, ms
  };
  // Forgets attempts of ended requests whose answer is long overdue (the ECU
  // was away): they would otherwise take a later request's answer.
  void ExpireOwedReplies();
  std::uint32_t Ticks();
  int m_armedMs = 0;  // the time-out the last send armed
  std::deque<OwedReply> m_owed;
  std::uint64_t m_requestNumber = 0;  // the request last sent
  bool m_resending = false;           // the front request failed and goes again as itself
  bool m_openFailed = false;          // the last send found no transport to open
  bool m_losingLink = false;          // LinkLost is ending what the link did
  bool m_lostAgain = false;           // ... and the link was lost again meanwhile
  EcuFrame m_frame;
  std::vector<std::uint8_t> m_payload;

  float m_staticTiming = 1.0f;
  std::uint32_t m_clockValue = 0;
  std::uint32_t m_profileValue = 0;
  std::array<std::uint8_t, kPasswordRecordSize> m_password{};
  EcuFrameHeader m_received;
  std::int32_t m_liveFrameCount = 0;
  std::int32_t m_consecutiveErrors = 0;
  std::array<std::uint32_t, 10> m_frameTicks{};
  std::int32_t m_tickIndex = 0;
  bool m_ticksFull = false;
  bool m_rateShown = false;  // the status bar shows the frame rate
  std::string m_rateText;    // the frame-rate text last shown
  alignas(8) std::array<std::uint8_t, kEcuLogStatusSize> m_logStatus{};
  alignas(8) std::array<std::uint8_t, kEcuLogFileInfoSize> m_logFileInfo{};
  std::array<std::uint8_t, kEcuLogNameSize> m_deleteName{};
  std::array<std::uint8_t, kDownloadRequestSize> m_downloadRequest{};
  std::uint32_t m_downloadSize = 0;
  std::uint32_t m_downloaded = 0;
  std::vector<std::uint8_t> m_chunk;
  alignas(8) std::array<std::uint8_t, kEcuIdentitySize> m_identity{};
  alignas(8) std::array<std::uint8_t, kEcuControllerInfoSize> m_controllerInfo{};
  alignas(8) std::array<std::uint8_t, kEcuExtendedInfoSize> m_extendedInfo{};
  bool m_syncing = false;
  bool m_replyAwaited = false;
  bool m_online = false;
  bool m_decoderBusy = false;
  bool m_pcLogging = false;
  alignas(8) std::array<std::uint8_t, kLiveFrameSize> m_liveFrame{};
  std::vector<std::uint8_t> m_ioSnapshot;
  bool m_flashMode = false;
  std::vector<std::uint8_t> m_firmwareImage;
  std::array<std::uint8_t, 16> m_firmwareTrailer{};
  std::vector<std::uint8_t> m_bootGreeting;
  std::vector<std::uint8_t> m_bootLoader;
  std::int32_t m_greetingIndex = 0;
  std::int32_t m_loaderIndex = 0;

  // Live windows.
  GaugePanelFactory m_gaugeFactory;
  ILiveGaugePanel* m_gaugePanel = nullptr;
  ILiveStripChart* m_stripChart = nullptr;

  // PC data log.
  CPcLogWriter m_pcLog;
};
