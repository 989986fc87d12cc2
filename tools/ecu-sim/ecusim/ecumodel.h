// The simulated ECU's behaviour, free of any device: bytes in, timed byte
// chunks out. EcuSim (ecusim.h) puts it on a pseudo-terminal.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "ecusim/frames.h"

namespace ecusim {

// Line settings of the program's end of the line.
struct LineSettings {
  uint32_t baud = 0;
  int dataBits = 8;
  char parity = 'N';  // 'N', 'O', 'E'
  int stopBits = 1;
  bool rtscts = false;

  bool operator==(const LineSettings&) const = default;
  std::string Describe() const;  // e.g. "921600 8N1 RTS/CTS"
};

// Page images in the order of the program's ICF kinds.
enum PageIndex {
  kFuel, kSpark, kIdle, kIo, kBoost, kWaterMeth, kNitrous, kSystem, kTransmission,
  kSensor, kDbw, kTraction, kGlobal, kPageCount
};
struct PageInfo {
  const char* name;
  uint32_t size;
  uint32_t retrieve;  // send = retrieve + 1, compare = retrieve + 2
};
const std::array<PageInfo, kPageCount>& PageTable();
// Page index of a page command and its role (0 retrieve, 1 send, 2 compare), or -1.
int PageOfCommand(uint32_t command, int* role = nullptr);

constexpr uint32_t kEngineeringRetrieve = 0x3002D;
constexpr uint32_t kEngineeringSend = 0x3002E;
constexpr uint32_t kEngineeringSize = 4096;
constexpr uint32_t kFwStartBoot = 0xEEEEEEEEu;
constexpr uint32_t kFwErase = 0xEEEEEEEFu;
constexpr uint32_t kFwBlock = 0xEEEEEEFFu;
constexpr uint32_t kFwFinish = 0xEEEEEEFEu;
constexpr uint32_t kFlashCapacity = 1024000;
constexpr uint32_t kLoaderLength = 32768;
constexpr uint32_t kNormalBaud = 921600;
constexpr uint32_t kBootBaud = 19200;

// Fault keys besides command words: any command, and the boot echoes (the
// attempt number of an echo is the byte's index + 1).
constexpr uint32_t kAnyCommand = 0xFFFFFFFFu;
constexpr uint32_t kGreetingEcho = 0xB0070001u;
constexpr uint32_t kLoaderEcho = 0xB0070002u;

struct Fault {
  enum Kind {
    kNoReply,      // nothing is sent (the command still takes effect)
    kBadCrc,       // the reply's CRC is wrong; an echo comes back as a different byte
    kWrongLength,  // payload and length word changed by `delta` bytes, CRC good
    kErrorFrame,   // an error frame with `code` instead of the reply; no effect
    kLate,         // the reply leaves `ms` milliseconds late
    kSplitBytes,   // the reply leaves one byte at a time, `ms` apart
    kJoined,       // the reply and a frame of `code` (101 unless set) leave in one write
    kNoise,        // `bytes` (partial sync sequences unless set) go ahead of the reply
  };
  Kind kind = kNoReply;
  uint32_t code = 0;
  uint32_t ms = 0;
  int delta = -4;
  int pieces = 0;  // kSplitBytes: this many pieces instead of single bytes
  Bytes bytes;

  static Fault Make(Kind k) { Fault f; f.kind = k; return f; }
  static Fault NoReply() { return Make(kNoReply); }
  static Fault BadCrc() { return Make(kBadCrc); }
  static Fault WrongLength(int delta = -4) { Fault f = Make(kWrongLength); f.delta = delta; return f; }
  static Fault Error(uint32_t code) { Fault f = Make(kErrorFrame); f.code = code; return f; }
  static Fault Late(uint32_t ms) { Fault f = Make(kLate); f.ms = ms; return f; }
  static Fault SplitBytes(uint32_t ms = 1) { Fault f = Make(kSplitBytes); f.ms = ms; return f; }
  static Fault Split(int pieces, uint32_t ms) { Fault f = SplitBytes(ms); f.pieces = pieces; return f; }
  static Fault Joined(uint32_t command = 101) { Fault f = Make(kJoined); f.code = command; return f; }
  static Fault Noise(Bytes b = {}) { Fault f = Make(kNoise); f.bytes = std::move(b); return f; }
};

// A seeded random fault recipe: every reply of the running ECU draws one of
// the kinds below with probability `rate` each (none of them with what is
// left). The same seed gives the same faults for the same requests.
struct RandomFaults {
  enum Kind { kNoReply, kLate, kShort, kBadCrc, kSplit, kNoise, kJoined, kErrorFrame, kKindCount };
  uint64_t seed = 1;
  double rate = 0.0;     // per kind, 0 .. 1/kKindCount
  uint32_t lateMs = 400;  // how late a late reply leaves (past the program's time-out)
  static const char* Name(int kind);
};

// One thing the ECU received, in arrival order.
struct Received {
  enum Kind {
    kRequest,    // a good request frame
    kBadCrc,     // a request frame whose CRC was wrong (answered with error 2)
    kNoise,      // bytes the sync search dropped
    kBootByte,   // one byte of the boot greeting or loader
    kWrongLine,  // bytes that arrived while the line was not as the ECU expects
  };
  Kind kind = kRequest;
  int64_t timeUs = 0;
  Header header;
  Bytes payload;  // wire order
  Bytes bytes;
  LineSettings line;
};

struct LogFile {
  std::string name;
  Bytes data;
};

struct Identity {
  uint32_t ecuId = 4711;
  uint32_t dateCode = 0x20240115;
  uint32_t firmware = 0x03000010;  // 3.0 Build 01
  int32_t profile = 1;
  uint32_t tpsCalibrated = 1;
  uint32_t ecuType = 1;
  uint32_t minMajor = 3, minMinor = 0, minBuild = 4;
  uint32_t powerOnSeconds = 123456;
  uint32_t engineRunSeconds = 65432;
  uint32_t tractionLoadedAt = 42;
};

// The chip's boot data the simulated ECU expects: an 8-byte password, a load
// address and its own 32768-byte loader image.
struct BootData {
  std::array<uint8_t, 8> password{};
  uint32_t loadAddress = 0;
  Bytes loader;
  // The 16-byte greeting: password, address and loader length, big-endian.
  Bytes Greeting() const;
};
const BootData& SimBootData();
// Files to try a firmware upgrade against the simulated ECU with: the
// program's boot-loader file ("bootloader.bin": the boot password, the
// big-endian load address and the loader of SimBootData), and a firmware
// image (".eep": 8 header bytes, the body, the big-endian CRC-32 of all
// before it) that the simulated boot loader takes.
Bytes SimBootLoaderFile();
Bytes SimFirmwareImage(size_t bodyBytes = 16384);

class EcuModel {
 public:
  enum class Mode { kRunning, kBootEcho, kLoader, kSilent };
  struct Chunk {
    int64_t dueUs;
    Bytes bytes;
  };

  EcuModel();

  // Bytes from the program, with the line they arrived on and the time.
  void Receive(const uint8_t* data, size_t n, const LineSettings& line, int64_t nowUs);
  // Bytes that must still come before the ECU can have anything to answer
  // (at least 1): a pacing line hands over that many at once, at the time
  // the last of them crossed.
  size_t InputWanted() const { return mode_ == Mode::kBootEcho ? 1 : reader_.Wanted(); }
  // Output whose time has come, oldest first; `nextDueUs` gets the time of
  // the next waiting chunk or -1.
  std::deque<Chunk>& Output() { return out_; }
  // Sends a frame the ECU sends without a request (100, 101).
  void SendUnsolicited(uint32_t command, int64_t nowUs);
  // The line went away: a request half received and replies not yet sent
  // are dropped (what the ECU holds stays).
  void DropLine() {
    reader_.Reset();
    out_.clear();
  }

  // Faults: `attempt` counts the requests of that command from 1; 0 means every attempt.
  void SetFault(uint32_t command, int attempt, Fault f);
  void ClearFaults() { faults_.clear(); }
  // Random faults on every reply from now on (rate 0 switches them off).
  void SetRandomFaults(const RandomFaults& recipe);
  // How many replies each kind of random fault has touched.
  const std::array<uint32_t, RandomFaults::kKindCount>& RandomFaultCounts() const { return randomCounts_; }

  // What the ECU holds.
  Bytes& Page(int index) { return pages_[size_t(index)]; }
  Bytes& Engineering() { return engineering_; }
  std::vector<LogFile>& Logs() { return logs_; }
  Identity& Ident() { return ident_; }
  bool& LoggingActive() { return loggingActive_; }
  std::string& ActiveLogName() { return activeLog_; }
  uint32_t& LogRate() { return logRate_; }
  float StaticTiming() const { return staticTiming_; }
  bool StaticTimingActive() const { return staticTimingActive_; }
  bool PasswordSet() const { return passwordSet_; }
  const std::string& Password() const { return password_; }
  uint32_t LockMask() const { return lockMask_; }
  bool TpsAutosetRunning() const { return tpsRunning_; }
  // TPS autoset fails with this code (5, 8, 9, 10) when not 0.
  uint32_t& TpsFailCode() { return tpsFailCode_; }
  uint32_t ClockAt(int64_t nowUs) const;
  void SetClock(uint32_t seconds, int64_t nowUs);
  // Takes the pages as the configuration of the last key-on (command 81 restores it).
  void KeyOn();
  uint32_t LearnClears() const { return learnClears_; }

  Mode CurrentMode() const { return mode_; }
  void SetMode(Mode m);
  // The line speed of framed traffic (the program's Comms/Speed on a COM port).
  uint32_t& NormalBaud() { return normalBaud_; }
  // The I/O snapshot of command 64 (memory order), made from what the ECU
  // holds: the feature words of the optional ICFs its global record has,
  // then the 80 inputs and 62 outputs of its Inputs/Outputs page.
  Bytes IoSnapshot() const;
  // Firmware written by the last successful upgrade.
  const Bytes& FlashedImage() const { return flashed_; }
  size_t GreetingIndex() const { return greetingIndex_; }
  size_t LoaderIndex() const { return loaderIndex_; }

  const std::vector<Received>& Transcript() const { return transcript_; }
  std::vector<uint32_t> Commands() const;  // commands of good requests, in order
  void ClearTranscript() { transcript_.clear(); }
  // Headers of the frames sent, in order (error frames have offset 0xFFFFFFFF).
  const std::vector<Header>& Sent() const { return sent_; }

  bool LineIsNormal(const LineSettings& l) const;
  static bool LineIsBoot(const LineSettings& l);

 private:
  void HandleFrame(const Header& h, const Bytes& payload, int64_t now);
  void HandleBootByte(uint8_t b, int64_t now);
  bool Locked(uint32_t command) const;
  // Builds the reply; returns false with `code` set for an error frame.
  bool Execute(const Header& h, const Bytes& payload, Bytes& wire, uint32_t& code, int64_t now);
  bool ExecuteLoader(const Header& h, const Bytes& payload, uint32_t& code);
  void Queue(Bytes bytes, int64_t due, const Header& sentHeader);
  std::vector<Fault> FaultsFor(uint32_t command, int attempt) const;
  void ResetPages();

  std::array<Bytes, kPageCount> pages_;
  std::array<Bytes, kPageCount> keyOnPages_;
  Bytes engineering_;
  std::vector<LogFile> logs_;
  Identity ident_;
  bool loggingActive_ = false;
  std::string activeLog_;
  uint32_t logRate_ = 0;
  float staticTiming_ = 0.0f;
  bool staticTimingActive_ = false;
  bool passwordSet_ = false;
  std::string password_;
  uint32_t lockMask_ = 0;
  bool tpsRunning_ = false;
  uint32_t tpsFailCode_ = 0;
  int64_t clockBase_ = 1700000000;
  int64_t clockSetAtUs_ = 0;
  uint32_t learnClears_ = 0;
  uint64_t liveFrames_ = 0;

  Mode mode_ = Mode::kRunning;
  uint32_t normalBaud_ = kNormalBaud;
  size_t greetingIndex_ = 0, loaderIndex_ = 0;
  bool bootRejected_ = false;
  Bytes flash_;
  bool erased_ = false;
  Bytes flashed_;

  FrameReader reader_;
  std::map<std::pair<uint32_t, int>, std::vector<Fault>> faults_;
  // The random recipe and its generator state.
  bool DrawRandomFault(Fault& out);
  RandomFaults random_;
  uint64_t randomState_ = 0;
  std::array<uint32_t, RandomFaults::kKindCount> randomCounts_{};
  std::map<uint32_t, int> attempts_;
  std::vector<Received> transcript_;
  std::vector<Header> sent_;
  std::deque<Chunk> out_;
};

}  // namespace ecusim
