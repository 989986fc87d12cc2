/*
 * Stands in for the transport, clock, reply timer, shell, document and dialogs around a
 * CCommController, so a test can run the link in memory and step by step. Requests end up as byte
 * vectors in FakeTransport; replies are built by the frame helpers and pushed into the link's
 * decoder by Receive. Time stands still and the timer never fires by itself, so a test triggers an
 * expiry through Timeout. What the link reports back is collected in public vectors and counters
 * that tests compare directly.
 */
#pragma once
// Fakes of everything the link talks to, and a fixture that wires them up.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/settings/prefs.h"
#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/ecu_frame.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

namespace linktest {

using Bytes = std::vector<std::uint8_t>;

class FakeTransport : public ILinkTransport {
 public:
  bool open = true;
  bool canOpen = true;
  std::uint32_t rate = 115200;
  std::vector<Bytes> writes;

  bool IsOpen() const override { return open; }
  // The assignment is also the result: with canOpen false the call fails and leaves the port
  // closed, even if it was open before.
  bool Open() override { return open = canOpen; }
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override {
    // One entry per call, copied, so the caller may reuse its buffer. The state of `open` is not
    // checked, and the full count is returned, so a partial write never occurs here.
    writes.emplace_back(bytes, bytes + count);
    return count;
  }
  std::uint32_t BytesPerSecond() const override { return rate; }
  // Command word of the n-th written frame.
  std::uint32_t CommandOf(std::size_t n) const { return ReadBigEndian32(writes.at(n).data() + 4); }
  // Commands in the order written. Each write must hold a frame of at least eight bytes, because
  // CommandOf reads the big-endian word at bytes 4 to 7.
  std::vector<std::uint32_t> Commands() const {
    std::vector<std::uint32_t> c;
    for (std::size_t i = 0; i < writes.size(); ++i) c.push_back(CommandOf(i));
    return c;
  }
};

// Clock and timer 121 in one: the timer only records; tests fire it.
class FakeTime : public ILinkClock, public ILinkTimer {
 public:
  std::int64_t localSeconds = 1700000000;
  std::uint32_t ticks = 0;
  bool armed = false;
  int armedMs = 0;
  // Every delay passed to Start, in order; armedMs holds just the latest one.
  std::vector<int> arms;

  std::int64_t GetLocalSeconds() override { return localSeconds; }
  std::uint32_t GetTickCount() override { return ticks; }
  void Start(int ms) override {
    armed = true;
    armedMs = ms;
    arms.push_back(ms);
  }
  // Keeps armedMs and arms, so a test can still see how the timer was last started.
  void Stop() override { armed = false; }
};

class FakeDocument : public ILinkDocument {
 public:
  std::map<std::uint32_t, Bytes> images;  // by retrieve command
  int modified = 0;
  std::vector<std::intptr_t> hints;

  FakeDocument() {
    // Keyed by the retrieve command alone: the lookups below translate a command to its page's
    // retrieve command first, so a page's commands share one zero-filled image.
    for (const EcuPageCommand& p : kEcuPages) images[p.retrieve] = Bytes(p.imageSize, 0);
    images[kEcuEngineeringRetrieve] = Bytes(4096, 0);
  }
  // For tests: throws when no image is stored, where GetLinkImage returns an empty span.
  Bytes& Image(std::uint32_t command) { return images.at(FindEcuPageCommand(command).retrieve); }
  std::span<std::uint8_t> GetLinkImage(std::uint32_t command) override {
    auto it = images.find(FindEcuPageCommand(command).retrieve);
    if (it == images.end()) return {};
    // The span views the stored vector without copying, so bytes written through it show up in
    // Image. Resizing that vector would leave the span dangling.
    return it->second;
  }
  void SetLinkModified() override { ++modified; }
  void UpdateLinkViews(std::intptr_t hint) override { hints.push_back(hint); }
};

class FakeShell : public ILinkShell {
 public:
  std::vector<std::string> status;
  ILinkDocument* active = nullptr;
  int liveFrames = 0;
  std::vector<bool> onlineChanges;

  void SetLinkStatusText(const std::string& text) override { status.push_back(text); }
  ILinkDocument* GetActiveLinkDocument() override { return active; }
  void OnLiveFrame() override { ++liveFrames; }
  void OnOnlineChanged(bool online) override { onlineChanges.push_back(online); }
  int Count(const std::string& text) const {
    int n = 0;
    // The comparison adds 1 for an exact match and 0 otherwise.
    for (const auto& s : status) n += s == text;
    return n;
  }
};

// Every dialog and operation hook, recording its calls as text.
class Recorder : public ILinkOperations,
                 public IEcuSyncDialog,
                 public IFlashDialog,
                 public IEcuPasswordDialog,
                 public IEcuDatalogDialog {
 public:
  // One list for all the interfaces, so a test can check the order of calls across operations and
  // dialogs.
  std::vector<std::string> calls;
  // Optional hook, run after the call is logged, so anything it triggers appears later in `calls`.
  std::function<void()> onControllerInfo;
  Bytes downloaded;

  // Log("reply", 82) records "reply(82)"; numbers are printed in decimal, also for commands
  // usually written in hex.
  void Log(const char* what, std::uint32_t a) { calls.push_back(orv::FormatC("%s(%u)", what, a)); }
  void Log(const char* what, std::uint32_t a, std::uint32_t b) {
    calls.push_back(orv::FormatC("%s(%u,%u)", what, a, b));
  }
  // ILinkOperations
  void OnControllerInfo() override {
    calls.push_back("ops.ControllerInfo");
    if (onControllerInfo) onControllerInfo();
  }
  void OnIdentity() override { calls.push_back("ops.Identity"); }
  void OnFirmwareReply(std::uint32_t c) override { Log("ops.Firmware", c); }
  void OnBootLoaderSent() override { calls.push_back("ops.BootLoaderSent"); }
  // Successive pieces are joined into one buffer and leave no entry in `calls`.
  void AppendDownload(const std::uint8_t* b, std::size_t n) override { downloaded.insert(downloaded.end(), b, b + n); }
  void CloseDownload() override { calls.push_back("ops.CloseDownload"); }
  // Dialogs
  void OnRequestSent(std::uint32_t c) override { Log("sync.Sent", c); }
  // One override serves every base that declares this signature, so the text carries no dialog
  // prefix.
  void OnReply(std::uint32_t c) override { Log("reply", c); }
  void OnCompareReply(std::uint32_t c, std::uint32_t v) override { Log("sync.Compare", c, v); }
  void OnError(std::uint32_t c, std::uint32_t code) override { Log("sync.Error", c, code); }
  void ShowError(std::uint32_t code) override { Log("ShowError", code); }
  // The cast makes a negative value print as a large unsigned one: -1 is logged as
  // "flash.Progress(4294967295)".
  void ShowProgress(std::int32_t p) override { Log("flash.Progress", static_cast<std::uint32_t>(p)); }
};

// The TPS autoset and static timing dialogs share their call names.
class SimpleDialog : public ITpsAutosetDialog, public IStaticTimingDialog {
 public:
  std::vector<std::uint32_t> errors, replies;
  void OnReply(std::uint32_t c) override { replies.push_back(c); }
  void OnError(std::uint32_t code) override { errors.push_back(code); }
};

// A reply frame; `payload` in memory order (it goes big-endian word by word).
inline Bytes Frame(std::uint32_t command, std::uint32_t value, std::uint32_t offset, const Bytes& payload) {
  EcuFrame f;
  // The length word comes from the payload, so a 64-byte payload gives a length of 64 and an empty
  // one gives 0.
  f.Build({command, value, offset, static_cast<std::uint32_t>(payload.size())},
          payload.empty() ? nullptr : payload.data(), payload.size(), true);
  return Bytes(f.Data(), f.Data() + f.Size());
}
inline Bytes Frame(std::uint32_t command) { return Frame(command, 0, 0, {}); }
// A frame with any header (the length word need not match the payload).
inline Bytes RawFrame(const EcuFrameHeader& h, const Bytes& payload = {}) {
  EcuFrame f;
  f.Build(h, payload.empty() ? nullptr : payload.data(), payload.size(), false);
  return Bytes(f.Data(), f.Data() + f.Size());
}
inline Bytes ErrorFrame(std::uint32_t command, std::uint32_t value, std::uint32_t code) {
  // An error reply is marked by its offset word and carries the code in the length word, with no
  // payload. Frame would overwrite that code with the payload size, hence RawFrame.
  return RawFrame({command, value, kEcuErrorFrameOffset, code});
}
// Puts several frames in one buffer, so one Receive can deliver them together.
inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Preferences from a temporary .ini ("[Comms]" section given as text),
// handed to `link` (when given) for the test's time.
class TempPrefs {
 public:
  explicit TempPrefs(const std::string& iniText, CCommController* link = nullptr) : m_link(link) {
    std::string path = m_dir.File("OrvaneEFI.ini");
    orv::WriteFileAtomic(path, iniText);
    m_prefs.Load(path);
    // Handed over after Load, so the link sees the values from the file. It holds a plain pointer,
    // so `link` must outlive this object.
    if (m_link) m_link->SetPreferences(&m_prefs);
  }
  ~TempPrefs() {
    // Detaches the link before m_prefs is destroyed. It is left with no preferences; those set
    // earlier, such as the fixture's, do not come back.
    if (m_link) m_link->SetPreferences(nullptr);
  }
  CPrefs& Get() { return m_prefs; }

 private:
  orvtest::TempDir m_dir;
  CPrefs m_prefs;
  CCommController* m_link = nullptr;
};

class LinkTest : public testing::Test {
 protected:
  // The document is not attached here: a test passes &doc with a request or sets shell.active.
  LinkTest() {
    link.SetTransport(&transport);
    link.SetReplyTimer(&time);
    link.SetClock(&time);
    link.SetMainFrame(&shell);
    link.SetOperations(&rec);
    link.SetSyncDialog(&rec);
    link.SetFlashDialog(&rec);
    link.SetStaticTimingDialog(&timing);
    link.SetTpsAutosetDialog(&tps);
    link.SetPasswordDialog(&rec);
    link.SetDatalogDialog(&rec);
    link.SetPreferences(&prefs);
    link.SetPromptService(&prompts);
  }
  // Delivers the bytes in a single call; tests check the effects as soon as it returns.
  void Receive(const Bytes& b) { link.Decoder().StoreReceived(b.data(), b.size()); }
  // Queues a request and sends it now (when nothing else is in flight).
  void Ask(std::uint32_t command, std::uint32_t length = 0, ILinkDocument* target = nullptr) {
    link.QueueMessage(command, 0, 0, length, target, true);
  }
  // Answers the request in flight with an empty reply of its own command.
  void Reply() { Receive(Frame(transport.CommandOf(transport.writes.size() - 1))); }
  void Timeout() {
    ASSERT_TRUE(time.armed);
    // Cleared first, as for a timer that has fired, so armed being true afterwards means the
    // timeout handler started it again.
    time.armed = false;
    link.Engine().OnResponseTimeout();
  }

  orvtest::ScriptedPrompts prompts;
  FakeTransport transport;
  FakeTime time;
  FakeShell shell;
  Recorder rec;
  // Two objects of one type, so a reply or error shows which of the two dialogs received it.
  SimpleDialog tps;
  SimpleDialog timing;
  FakeDocument doc;
  CPrefs prefs;  // no file: the defaults, changed by a test as it needs
  // Declared last so that it is destroyed first, while the fakes it points to still exist.
  CCommController link;
};

}  // namespace linktest
