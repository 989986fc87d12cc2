#pragma once
// The ECU link: one request at a time from a queue, framed on the way out,
// decoded from the receive ring on the way in, with a reply time-out,
// silent retries and a failure handling that suits each operation.
//
// The link is a few parts, each reached from here:
//   Engine()      the request queue, sending, the reply wait and the retries
//   Decoder()     the receive ring and the frame decoder (and the boot echo)
//   Dispatcher()  where replies and failures go
//   Records()     the records the replies fill and the requests carry
//   Live()        online mode, PC logging and the live windows fed
//   Transfers()   whole-folder send, retrieve and compare
//   Status()      the link's text in the status bar
//
// Everything runs on the main thread. The transport, the reply timer, the
// clock, the shell, the operation hooks and the dialogs are interfaces
// (comms/link_services.h) set by the owner; none is owned by the link.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "comms/ecu_records.h"
#include "comms/link_services.h"
#include "comms/link_status.h"
#include "comms/live_feed.h"
#include "comms/message_queue.h"
#include "comms/page_transfer.h"
#include "comms/reply_decoder.h"
#include "comms/reply_dispatcher.h"
#include "comms/request_engine.h"
#include "configdoc/ecu_link.h"  // kLiveFrameSize
#include "configdoc/icf_types.h"

class CPrefs;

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
  void SetTransport(ILinkTransport* transport) { m_services.transport = transport; }
  // The transports the link chooses between; they are its transport too.
  void SetPorts(ILinkPorts* ports) {
    m_services.ports = ports;
    m_services.transport = ports;
  }
  void SetReplyTimer(ILinkTimer* timer) { m_services.timer = timer; }
  void SetClock(ILinkClock* clock) { m_services.clock = clock; }
  void SetMainFrame(ILinkShell* shell) { m_services.shell = shell; }
  void SetOperations(ILinkOperations* operations) { m_services.operations = operations; }
  ILinkOperations* GetOperations() const { return m_services.operations; }
  void SetSyncDialog(IEcuSyncDialog* d) { m_services.syncDialog = d; }
  void SetFlashDialog(IFlashDialog* d) { m_services.flashDialog = d; }
  void SetStaticTimingDialog(IStaticTimingDialog* d) { m_services.staticTimingDialog = d; }
  void SetTpsAutosetDialog(ITpsAutosetDialog* d) { m_services.tpsDialog = d; }
  void SetPasswordDialog(IEcuPasswordDialog* d) { m_services.passwordDialog = d; }
  void SetDatalogDialog(IEcuDatalogDialog* d) { m_services.datalogDialog = d; }
  // The preferences the link reads (time-out, retries, online rate, opening
  // a recorded log); none: the defaults.
  void SetPreferences(CPrefs* prefs) { m_services.prefs = prefs; }
  CPrefs& Preferences() const;
  // The service the link's file choosers ask; none: one that chooses nothing.
  void SetPromptService(orv::IPromptService* prompts) { m_services.prompts = prompts; }
  orv::IPromptService& PromptService() const;
  const LinkServices& Services() const { return m_services; }
  // The clock set, else the system's.
  ILinkClock& Clock() const;

  // ---- Parts ---------------------------------------------------------------
  CRequestEngine& Engine() { return m_engine; }
  CReplyDecoder& Decoder() { return m_decoder; }
  CReplyDispatcher& Dispatcher() { return m_dispatcher; }
  CEcuRecords& Records() { return m_records; }
  const CEcuRecords& Records() const { return m_records; }
  CLiveFeed& Live() { return m_live; }
  const CLiveFeed& Live() const { return m_live; }
  CPageTransfers& Transfers() { return m_transfers; }
  CLinkStatus& Status() { return m_status; }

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
  bool IsBridgeMode() const { return m_services.ports && m_services.ports->IsBridgeMode(); }

  // ---- What most callers ask -----------------------------------------------
  int QueueMessage(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                   ILinkDocument* target, bool sendNow) {
    return m_engine.QueueMessage(command, value, offset, length, target, sendNow);
  }
  CMessageQueue& Queue() { return m_engine.Queue(); }
  bool IsReplyAwaited() const { return m_engine.IsReplyAwaited(); }
  bool ToggleOnline() { return m_live.ToggleOnline(); }
  bool ToggleLogging() { return m_live.ToggleLogging(); }
  bool IsOnline() const { return m_live.IsOnline(); }
  bool IsPcLogging() const { return m_live.IsPcLogging(); }

  // ---- State of the whole link ---------------------------------------------
  // Set while the sync dialog runs: page replies and failures go to it.
  void SetSyncing(bool syncing) { m_syncing = syncing; }
  bool IsSyncing() const { return m_syncing; }
  // Set while the firmware is being upgraded.
  void SetFlashMode(bool on) { m_flashMode = on; }
  bool IsFlashMode() const { return m_flashMode; }

 private:
  LinkServices m_services;
  std::vector<std::uint8_t> m_readBuffer;
  bool m_reading = false;
  bool m_syncing = false;
  bool m_flashMode = false;
  bool m_losingLink = false;  // LinkLost is ending what the link did
  bool m_lostAgain = false;   // ... and the link was lost again meanwhile

  CLinkStatus m_status{*this};
  CEcuRecords m_records;
  CRequestEngine m_engine{*this};
  CReplyDecoder m_decoder{*this};
  CReplyDispatcher m_dispatcher{*this};
  CLiveFeed m_live{*this};
  CPageTransfers m_transfers{*this};
};
