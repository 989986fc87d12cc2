#pragma once
// What the link needs of the rest of the program. The link is plain code
// without windows: the document, the transport, the clock and the reply
// timer, the shell and the ECU operation dialogs each reach it through one of
// these small interfaces, and tests drive the link with fakes of them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A Global Folder as the link sees it.
class ILinkDocument {
 public:
  virtual ~ILinkDocument() = default;
  // The page image that a page command (retrieve, send or compare of one ICF
  // kind or of the global record, or the engineering block) addresses, in
  // memory order; empty when the document has no image for it.
  virtual std::span<std::uint8_t> GetLinkImage(std::uint32_t command) = 0;
  // Sets the document's modified flag (data arrived from the ECU).
  virtual void SetLinkModified() = 0;
  // Updates all views of the document with `hint`.
  virtual void UpdateLinkViews(std::intptr_t hint) = 0;
  // The global record just arrived from the ECU: the document follows the
  // Global Folder name it carries (title, and the last part of its path).
  virtual void OnGlobalRecordArrived() {}
  // The name the configuration goes by, as the bytes a log header stores:
  // its Global Folder name, or its title while it has none.
  virtual std::string LinkFolderName() const { return {}; }
};

// The active way to the ECU (serial port or USB bridge).
class ILinkTransport {
 public:
  virtual ~ILinkTransport() = default;
  virtual bool IsOpen() const = 0;
  // Opens the transport when it is closed; false when it cannot.
  virtual bool Open() = 0;
  // Writes the bytes; returns the number written.
  virtual std::size_t Write(const std::uint8_t* bytes, std::size_t count) = 0;
  // Bytes per second the line carries (for the reply time-out's allowance).
  virtual std::uint32_t BytesPerSecond() const = 0;
};

// Line settings of the transport: the normal link, or the slow line of the
// ECU chip's boot loader (its greeting and the loader image).
enum class LinkLine { kNormal, kBootLoader };

// The ways to the ECU as a whole: the USB-to-serial bridge (a serial device)
// or the USB HID-to-UART bridge. The link chooses, opens, reads and closes
// them through this; Open() opens the chosen one again from scratch.
class ILinkPorts : public ILinkTransport {
 public:
  // Finds a bridge (the serial one wins) and opens it; false when there is
  // none, with nothing opened and the choice unchanged.
  virtual bool ChooseTransport() = 0;
  // Closes whichever transport is open and stops polling the HID bridge.
  virtual void Close() = 0;
  // What has arrived, at most `max` bytes; never waits.
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t max) = 0;
  // Sets the line of the open transport; false when it cannot.
  virtual bool SetLine(LinkLine line) = 0;
  // True when the HID-to-UART bridge is the chosen transport.
  virtual bool IsBridgeMode() const = 0;
};

// Time as the link reads it.
class ILinkClock {
 public:
  virtual ~ILinkClock() = default;
  // Seconds since 1970-01-01 shifted to local time (daylight saving included).
  virtual std::int64_t GetLocalSeconds() = 0;
  // Milliseconds of a monotonic clock.
  virtual std::uint32_t GetTickCount() = 0;
};

// The reply time-out (timer 121 of the main frame). When it expires its owner
// calls CCommController::OnResponseTimeout.
class ILinkTimer {
 public:
  virtual ~ILinkTimer() = default;
  // Starts the timer, replacing one that runs.
  virtual void Start(int milliseconds) = 0;
  // Stops it; a time-out that is due but not yet delivered is dropped too.
  virtual void Stop() = 0;
};

// What the link asks of the main frame.
class ILinkShell {
 public:
  virtual ~ILinkShell() = default;
  // Pane 0 of the status bar.
  virtual void SetLinkStatusText(const std::string& text) = 0;
  // The document of the active Global Folder window; null when none.
  virtual ILinkDocument* GetActiveLinkDocument() = 0;
  // The ICF toolbar after a global record arrived for `document`.
  virtual void UpdateConfigToolbar(ILinkDocument* document) { (void)document; }
  // One live frame arrived: refresh the gauge panel and the strip chart.
  virtual void OnLiveFrame() {}
  // The link went online or offline (going offline closes the gauge panel).
  virtual void OnOnlineChanged(bool online) { (void)online; }
  // A recorded PC data log was saved under `path`: it joins the recent-file
  // list; OpenDataLogFile shows it in the data-log viewer.
  virtual void AddToRecentFiles(const std::string& path) { (void)path; }
  virtual void OpenDataLogFile(const std::string& path) { (void)path; }
  // The way to the ECU went away and the link ended what it was doing: the
  // commands follow the state without a link at once.
  virtual void OnLinkLost() {}
};

// Work of the ECU operations that the link hands on when their replies come.
// Every hook does nothing until an operation provides it.
class ILinkOperations {
 public:
  virtual ~ILinkOperations() = default;
  // Command 82 arrived: the firmware and software version checks.
  virtual void OnControllerInfo() {}
  // Command 83 arrived while not syncing: the extended information message.
  virtual void OnExtendedInfo() {}
  // Command 69 arrived: the controller information message.
  virtual void OnIdentity() {}
  // A firmware reply (boot, erase, block or finish).
  virtual void OnFirmwareReply(std::uint32_t command) { (void)command; }
  // All greeting and loader bytes were echoed.
  virtual void OnBootLoaderSent() {}
  // A piece of an ECU log download (command 41).
  virtual void AppendDownload(const std::uint8_t* bytes, std::size_t size) { (void)bytes, (void)size; }
  // The download file is to be closed (the download failed).
  virtual void CloseDownload() {}
  // The way to the ECU went away: a step waiting on a timer of its own
  // (the firmware's waits) is not taken.
  virtual void OnLinkLost() {}
};

// The ECU operation dialogs. Each call does nothing while its window is not
// open and visible.
class IEcuSyncDialog {
 public:
  virtual ~IEcuSyncDialog() = default;
  // Runs the dialog modally on `document`: compare mode, send mode, or
  // retrieve mode when both flags are clear. Answers IDOK (1) or IDCANCEL (2).
  virtual int Run(ILinkDocument* document, bool compare, bool send) {
    (void)document, (void)compare, (void)send;
    return 2;
  }
  virtual void OnRequestSent(std::uint32_t command) = 0;
  virtual void OnReply(std::uint32_t command) = 0;
  virtual void OnCompareReply(std::uint32_t command, std::uint32_t checkValue) = 0;
  virtual void OnError(std::uint32_t command, std::uint32_t code) = 0;
};

class IFlashDialog {
 public:
  virtual ~IFlashDialog() = default;
  virtual void ShowError(std::uint32_t code) = 0;
  virtual void ShowProgress(std::int32_t position) = 0;
  // A new phase of the upgrade (0 asking, 1 greeting, 2 loader, 3 flashing)
  // with the number of steps it has.
  virtual void SetPhase(std::int32_t phase, std::int32_t maximum) { (void)phase, (void)maximum; }
  virtual void ShowSuccess() {}
};

class IStaticTimingDialog {
 public:
  virtual ~IStaticTimingDialog() = default;
  virtual void OnReply(std::uint32_t command) = 0;
  virtual void OnError(std::uint32_t code) = 0;
};

class ITpsAutosetDialog {
 public:
  virtual ~ITpsAutosetDialog() = default;
  virtual void OnReply(std::uint32_t command) = 0;
  virtual void OnError(std::uint32_t code) = 0;
};

class IEcuPasswordDialog {
 public:
  virtual ~IEcuPasswordDialog() = default;
  virtual void OnReply(std::uint32_t command) = 0;
  virtual void OnError(std::uint32_t command, std::uint32_t code) = 0;
};

class IEcuDatalogDialog {
 public:
  virtual ~IEcuDatalogDialog() = default;
  virtual void OnReply(std::uint32_t command) = 0;
  virtual void ShowError(std::uint32_t command) = 0;
};

class CPrefs;
namespace orv {
class IPromptService;
}

// The services the link's owner sets (none is owned by the link).
struct LinkServices {
  ILinkTransport* transport = nullptr;
  ILinkPorts* ports = nullptr;  // also the transport when set
  ILinkTimer* timer = nullptr;
  ILinkClock* clock = nullptr;  // none: the system clock
  ILinkShell* shell = nullptr;
  ILinkOperations* operations = nullptr;
  IEcuSyncDialog* syncDialog = nullptr;
  IFlashDialog* flashDialog = nullptr;
  IStaticTimingDialog* staticTimingDialog = nullptr;
  ITpsAutosetDialog* tpsDialog = nullptr;
  IEcuPasswordDialog* passwordDialog = nullptr;
  IEcuDatalogDialog* datalogDialog = nullptr;
  CPrefs* prefs = nullptr;  // none: the defaults
  // The file choosers of the link's own steps (the PC log's "Save As", the
  // firmware image); none: orv::QuietPrompts, which chooses nothing.
  orv::IPromptService* prompts = nullptr;
};
