/*
 * Plays the ECU's end of the serial line in memory. Receive turns incoming bytes into frames,
 * HandleFrame runs them against the pages, logs, clock and password, and the reply is queued with
 * the time it falls due, bent on the way by any scripted or random fault. The mode picks the path:
 * running and loader modes take frames, boot echo takes single bytes, silent drops its input. A
 * firmware update passes through them in a fixed order: start boot, greeting and loader bytes,
 * erase, blocks, finish, then running again with reset pages.
 */
#include "ecusim/ecumodel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "configdoc/global_record.h"
#include "ecusim/livevalues.h"
#include "ecusim/tune.h"

namespace ecusim {

namespace {

constexpr uint32_t kLogBlockSize = 512;
// Together with the block size this gives a log store of 2 MiB, which command 37 reports as used
// and free blocks.
constexpr uint32_t kLogBlocks = 4096;
constexpr uint32_t kSnapshotSize = 111828;
constexpr size_t kSnapshotFeatureBytes = 284;
// Upper limit for one reply to command 41, whatever length the request asks for.
constexpr uint32_t kMaxLogChunk = 32768;

// Lock-out bits of the password record.
enum : uint32_t {
  kLockConfigWrite = 1u << 0, kLockConfigRead = 1u << 1, kLockTps = 1u << 2,
  kLockTiming = 1u << 3, kLockMonitor = 1u << 4, kLockLogging = 1u << 5, kLockFirmware = 1u << 6,
};

// ECU error codes the simulator answers with.
enum : uint32_t {
  // kErrOffset also answers a payload that is too short and a log name that isn't found, besides
  // ranges outside an image.
  kErrUnknownCommand = 1, kErrCrc = 2, kErrFlash = 3, kErrOffset = 4, kErrTps = 5,
  kErrProtected = 6, kErrActiveLog = 7,
};

// Appends exactly `field` bytes, the last of them zero: a 24-byte field holds at most 23
// characters and longer text is cut.
void PutText(Bytes& out, const std::string& s, size_t field) {
  for (size_t i = 0; i < field; ++i) out.push_back(i < s.size() && i + 1 < field ? uint8_t(s[i]) : 0);
}

// Stops at the first zero or at the field's end, so text that fills the whole field needs no
// terminator.
std::string TextField(const uint8_t* p, size_t field) {
  size_t n = 0;
  while (n < field && p[n]) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000.
uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// The same size and seed give the same bytes, so the boot loader and firmware images can be
// rebuilt and compared at any time. Bits 16 to 23 are taken because the low bits of such a
// generator repeat after a short period.
Bytes Pattern(size_t n, uint32_t seed) {
  Bytes b(n);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    b[i] = uint8_t(x >> 16);
  }
  return b;
}

// Overwrites four bytes in place, unlike the Put helpers that append; `b` must already reach at +
// 4.
void PutLE32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A system log as the ECU stores it: the 16408-byte header (the start time,
// 1/100 s, as two words high first) and `records` records of 64 bytes, 1 ms
// apart: a spinning crank with its cam, crank position and sensor voltages.
Bytes StoredSystemLog(int records) {
  constexpr size_t kHeader = 16408, kRecord = 64;
  Bytes b(kHeader + size_t(records) * kRecord, 0);
  // A day has 8640000 hundredths of a second, so a time of day fits the low word and the high word
  // stays 0.
  PutLE32(b, 16, 0);
  PutLE32(b, 20, 5058725);  // 14:03:07.25
  auto putFloat = [&b](size_t at, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutLE32(b, at, bits);
  };
  for (int i = 0; i < records; ++i) {
    const size_t r = kHeader + size_t(i) * kRecord;
    // Records are 1 ms apart and the stamp grows by 10, so it counts tenths of a millisecond.
    PutLE32(b, r, 100000u + uint32_t(i) * 10u);
    b[r + 5] = uint8_t(i % 6 == 0);                // spark output
    b[r + 6] = uint8_t(i % 24 == 0);               // cam
    b[r + 7] = uint8_t(i % 2);                     // crank
    putFloat(r + 8, 250.0f + 2.0f * float(i));     // cranking speed
    PutLE32(b, r + 12, uint32_t(i % 3));
    // Returns to 0 in the same records that carry the cam signal, one in 24.
    PutLE32(b, r + 20, uint32_t(i % 24));          // crank position
    putFloat(r + 24, 11.8f - 0.01f * float(i % 20));
    putFloat(r + 32, i % 2 ? 4.5f : 0.4f);         // crank sensor
    putFloat(r + 36, i % 24 == 0 ? 4.8f : 0.2f);   // cam sensor
  }
  return b;
}

// A data log as the ECU stores it: the 7712-byte header, the 111828-byte
// I/O snapshot and `records` live frames of 2152 bytes, 0.1 s apart.
Bytes StoredDataLog(const Identity& id, int records, float rpmStart) {
  constexpr size_t kHeader = 7712, kSnapshot = 111828, kRecord = 2152;
  // With 20 records the log has 7712 + 111828 + 43040 = 162580 bytes. Starting from zeros means
  // only the fields that matter need writing below.
  Bytes b(kHeader + kSnapshot + size_t(records) * kRecord, 0);
  PutLE32(b, 0, 0x0085F41F);
  PutLE32(b, 8, 3);
  PutLE32(b, 12, 3);
  PutLE32(b, 20, 4);
  PutLE32(b, 24, uint32_t(kHeader));
  const std::string notes = "Logged by the simulated ECU";
  std::memcpy(b.data() + 28, notes.data(), notes.size());
  PutLE32(b, 800, id.dateCode);
  PutLE32(b, 1064, id.firmware);
  PutLE32(b, 1068, id.ecuId);
  // Snapshot: boost on with its first selector, input 1 an enabled sensor.
  const size_t snap = kHeader;
  PutLE32(b, snap + 0, 1);
  PutLE32(b, snap + 112, 1);
  const size_t input1 = snap + 284;
  const std::string name = "Oil Press";
  std::memcpy(b.data() + input1 + 4, name.data(), name.size());
  PutLE32(b, input1 + 48, 1);
  PutLE32(b, input1 + 60, 1);
  std::memcpy(b.data() + input1 + 104, "psi", 3);
  std::memcpy(b.data() + input1 + 110, "%.1f", 4);
  for (int i = 0; i < records; ++i) {
    const size_t at = kHeader + kSnapshot + size_t(i) * kRecord;
    // Starts at one hour in 1/100 s and moves on by 10, which is the 0.1 s between frames. It is
    // stored as 64 bits, low byte first.
    const uint64_t time = 360000 + 10 * uint64_t(i);
    for (int k = 0; k < 8; ++k) b[at + size_t(k)] = uint8_t(time >> (8 * k));
    // 268 channels of 8 bytes after the 8-byte time fill the 2152-byte record exactly. The value
    // goes into the first word of each slot and the second stays 0, in the order command 65 uses
    // for value and status.
    for (int ch = 2; ch <= 269; ++ch) {
      float v = float(ch) + 0.25f * float(i);
      if (ch == 2) v = rpmStart + 40.0f * float(i);
      if (ch == 29) v = 35.0f + float(i);
      PutLE32(b, at + 8 + 8 * size_t(ch - 2), FloatBits(v));
    }
  }
  return b;
}

// The ".dlz" form: the bytes as reversed 32-bit words, run-length coded
// (0xFF, count, value for runs of four or more and for every 0xFF), then
// reversed word by word again.
Bytes CompressedLog(const Bytes& dl) {
  auto reverseWords = [](const Bytes& in) {
    // A tail shorter than four bytes is dropped, so the input has to be a whole number of words.
    Bytes out(in.size() / 4 * 4);
    for (size_t i = 0; i < out.size(); i += 4)
      for (size_t j = 0; j < 4; ++j) out[i + j] = in[i + 3 - j];
    return out;
  };
  const Bytes flipped = reverseWords(dl);
  Bytes coded;
  for (size_t i = 0; i < flipped.size();) {
    size_t run = 1;
    while (i + run < flipped.size() && flipped[i + run] == flipped[i] && run < 255) ++run;
    // A coded run costs three bytes, so it pays from four on. 0xFF marks a run and must be coded
    // even when single, as FF 01 FF. The count is one byte: 300 zeros become FF FF 00 and FF 2D
    // 00.
    if (run >= 4 || flipped[i] == 0xFF) {
      coded.insert(coded.end(), {0xFF, uint8_t(run), flipped[i]});
    } else {
      coded.insert(coded.end(), flipped.begin() + long(i), flipped.begin() + long(i + run));
    }
    i += run;
  }
  while (coded.size() % 4) coded.insert(coded.end(), {0xFF, 0, 0});  // empty runs fill the last word
  // Without the padding this step would cut off the last bytes. Each empty run adds three bytes,
  // so at most three of them reach a multiple of four: 4k + 3 grows by 9 to 4k + 12.
  return reverseWords(coded);
}

// Payload bytes a request must bring for the ECU to act on it.
size_t PayloadNeeded(uint32_t command) {
  // Execute checks this before it reads any field. Commands 39 and 41 start with a 24-byte log
  // name, to which 41 adds an offset and a length; 77 and 78 carry 32 bytes of text and a 4-byte
  // mask.
  switch (command) {
    case 39: return 24;
    case 41: return 32;
    case 70: case 76: return 4;
    case 77: case 78: return 36;
    default: return 0;
  }
}

}  // namespace

std::string LineSettings::Describe() const {
  std::string s = std::to_string(baud) + " " + std::to_string(dataBits) + parity + std::to_string(stopBits);
  return s + (rtscts ? " RTS/CTS" : " no flow control");
}

const std::array<PageInfo, kPageCount>& PageTable() {
  // The position in this table is the page number that also indexes pages_, so the order must
  // match the page constants. The last column is the first of three consecutive commands:
  // retrieve, send and CRC, for Fuel 0x30004, 0x30005 and 0x30006.
  static const std::array<PageInfo, kPageCount> t = {{
      {"Fuel", 11512, 0x30004},          {"Spark", 4520, 0x30007},
      {"Idle", 852, 0x3000D},            {"Inputs/Outputs", 111464, 0x30013},
      {"Boost", 6576, 0x30019},          {"Water/Methanol", 2356, 0x3001C},
      {"Nitrous", 4340, 0x30016},        {"System", 7020, 0x3000A},
      {"Transmission", 4888, 0x3001F},   {"Sensor", 740, 0x30010},
      {"Drive By Wire", 1552, 0x30022},  {"Traction", 5512, 0x3002A},
      {"Global", 5212, 0x30001},
  }};
  return t;
}

int PageOfCommand(uint32_t command, int* role) {
  const auto& t = PageTable();
  for (int i = 0; i < kPageCount; ++i) {
    // 0x30008 lies one past Spark's retrieve command, so it gives page 1 and role 1. For a command
    // of no page the result is -1 and *role keeps its value, which is why callers preset it.
    if (command >= t[size_t(i)].retrieve && command <= t[size_t(i)].retrieve + 2) {
      if (role) *role = int(command - t[size_t(i)].retrieve);
      return i;
    }
  }
  return -1;
}

// Password, load address and loader length make up the 16 bytes that HandleBootByte expects before
// the loader itself.
Bytes BootData::Greeting() const {
  Bytes g(password.begin(), password.end());
  PutU32BE(g, loadAddress);
  PutU32BE(g, kLoaderLength);
  return g;
}

const BootData& SimBootData() {
  static const BootData d = [] {
    BootData b;
    b.password = {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A};
    b.loadAddress = 0x40000000;
    b.loader = Pattern(kLoaderLength, 0xB007);
    return b;
  }();
  return d;
}

// Holds the same parts the greeting and loader phases send, but without the length.
Bytes SimBootLoaderFile() {
  const BootData& d = SimBootData();
  Bytes file(d.password.begin(), d.password.end());
  PutU32BE(file, d.loadAddress);
  file.insert(file.end(), d.loader.begin(), d.loader.end());
  return file;
}

Bytes SimFirmwareImage(size_t bodyBytes) {
  Bytes image = {'O', 'R', 'V', 'X', 'S', 'I', 'M', '1'};
  const Bytes body = Pattern(bodyBytes, 0xF1A5);
  image.insert(image.end(), body.begin(), body.end());
  // The CRC is computed before the call appends it, so it covers the header and body but not
  // itself. kFwFinish checks an uploaded image by the same rule.
  PutU32BE(image, Crc32(image));
  return image;
}

EcuModel::EcuModel() : engineering_(kEngineeringSize) {
  // The pages must be filled before KeyOn copies them, or command 81 would restore empty ones. The
  // three logs cover the plain, compressed and system log forms.
  ResetPages();
  logs_.push_back({"log1.dl", StoredDataLog(ident_, 20, 900.0f)});
  logs_.push_back({"log2.dlz", CompressedLog(StoredDataLog(ident_, 12, 2500.0f))});
  logs_.push_back({"run3.sl", StoredSystemLog(60)});
  KeyOn();
}

void EcuModel::ResetPages() {
  pages_ = TunedPages();
  std::fill(engineering_.begin(), engineering_.end(), 0);
}

// Command 81 goes back to this copy, which undoes page changes sent since.
void EcuModel::KeyOn() { keyOnPages_ = pages_; }

Bytes EcuModel::IoSnapshot() const {
  Bytes s(kSnapshotSize, 0);
  const Bytes& global = pages_[kGlobal];
  const ConstGlobalFolderRecord record(orv::cfg::ImageView(global.data(), global.size()));
  // The feature words that make the optional ICFs' channels available in a log.
  const struct {
    size_t offset;
    IcfType type;
  } features[] = {{0, IcfType::Boost},
                  {4, IcfType::WaterMethanol},
                  {8, IcfType::Nitrous},
                  {12, IcfType::Transmission},
                  {20, IcfType::DriveByWire}};
  for (const auto& f : features)
    if (record.IsPresent(f.type)) SetU32LE(s.data() + f.offset, 1);
  // The inputs and outputs follow the 284 bytes of feature words, laid out
  // as the Inputs/Outputs page lays them out.
  const Bytes& io = pages_[kIo];
  // The page is cut to the room left in the snapshot, so the copy can't run past its end. Bytes it
  // doesn't reach stay zero.
  std::copy(io.begin(), io.begin() + long(std::min<size_t>(io.size(), kSnapshotSize - kSnapshotFeatureBytes)),
            s.begin() + long(kSnapshotFeatureBytes));
  return s;
}

uint32_t EcuModel::ClockAt(int64_t nowUs) const {
  // Integer division counts whole seconds: 1.9 s after SetClock the clock has advanced by 1.
  return uint32_t(clockBase_ + (nowUs - clockSetAtUs_) / 1000000);
}

void EcuModel::SetClock(uint32_t seconds, int64_t nowUs) {
  clockBase_ = seconds;
  clockSetAtUs_ = nowUs;
}

void EcuModel::SetMode(Mode m) {
  mode_ = m;
  // A half-received frame must not be completed by bytes that arrive in the new mode.
  reader_.Reset();
  if (m == Mode::kBootEcho) {
    greetingIndex_ = loaderIndex_ = 0;
    bootRejected_ = false;
  }
  if (m == Mode::kLoader) {
    // Entering the loader starts with blank flash that doesn't yet count as erased, so blocks are
    // refused until kFwErase has been received.
    flash_.assign(kFlashCapacity, 0xFF);
    erased_ = false;
  }
}

bool EcuModel::LineIsNormal(const LineSettings& l) const {
  // Normal traffic needs RTS/CTS while the boot loader needs it off, so a host that changes the
  // speed but not the flow control isn't understood.
  return l.baud == normalBaud_ && l.dataBits == 8 && l.parity == 'N' && l.stopBits == 1 && l.rtscts;
}

bool EcuModel::LineIsBoot(const LineSettings& l) {
  return l.baud == kBootBaud && l.dataBits == 8 && l.parity == 'N' && l.stopBits == 1 && !l.rtscts;
}

const char* RandomFaults::Name(int kind) {
  static const char* const kNames[kKindCount] = {"no reply", "late", "short", "bad CRC",
                                                 "split", "noise", "joined", "error frame"};
  return kind >= 0 && kind < kKindCount ? kNames[kind] : "?";
}

void EcuModel::SetRandomFaults(const RandomFaults& recipe) {
  random_ = recipe;
  // Restarting from the seed makes the sequence of faults repeatable for the same series of
  // requests.
  randomState_ = recipe.seed;
  randomCounts_ = {};
}

bool EcuModel::DrawRandomFault(Fault& out) {
  if (random_.rate <= 0.0) return false;
  // splitmix64: small, fast and the same everywhere.
  auto next = [this] {
    uint64_t z = (randomState_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  // The top 53 bits give an even spread over 0 up to but not including 1.
  const double u = double(next() >> 11) / double(1ull << 53);
  // Each kind gets a slice of width `rate`. At 0.01 a draw of 0.035 gives kind 3, and draws from
  // 0.08 up, past the eight kinds, give no fault.
  const int kind = int(u / random_.rate);
  if (kind >= RandomFaults::kKindCount) return false;
  ++randomCounts_[size_t(kind)];
  switch (kind) {
    case RandomFaults::kNoReply: out = Fault::NoReply(); break;
    case RandomFaults::kLate: out = Fault::Late(random_.lateMs); break;
    case RandomFaults::kShort: out = Fault::WrongLength(-4); break;
    case RandomFaults::kBadCrc: out = Fault::BadCrc(); break;
    case RandomFaults::kSplit: out = Fault::Split(2 + int(next() % 7), 1 + uint32_t(next() % 3)); break;
    case RandomFaults::kNoise: out = Fault::Noise(); break;
    case RandomFaults::kJoined: out = Fault::Joined(); break;
    default: out = Fault::Error(kErrCrc); break;
  }
  return true;
}

void EcuModel::SetFault(uint32_t command, int attempt, Fault f) {
  // Several faults can be stored under one key and then all apply. Attempt 0 stands for every
  // attempt, since FaultsFor looks it up each time.
  faults_[{command, attempt}].push_back(std::move(f));
}

std::vector<Fault> EcuModel::FaultsFor(uint32_t command, int attempt) const {
  std::vector<Fault> r;
  // Faults for this command come before those for any command, and within each the ones for every
  // attempt come first. HandleFrame applies them in this order and lets the last error frame win.
  for (uint32_t key : {command, kAnyCommand}) {
    for (int a : {0, attempt}) {
      auto it = faults_.find({key, a});
      if (it != faults_.end()) r.insert(r.end(), it->second.begin(), it->second.end());
    }
  }
  return r;
}

std::vector<uint32_t> EcuModel::Commands() const {
  std::vector<uint32_t> c;
  for (const auto& r : transcript_)
    if (r.kind == Received::kRequest) c.push_back(r.header.command);
  return c;
}

void EcuModel::Queue(Bytes bytes, int64_t due, const Header& sentHeader) {
  // Replies leave in the order they were queued: if one due at 5000 us is waiting, another due at
  // 3000 is moved to 5000.
  if (!out_.empty()) due = std::max(due, out_.back().dueUs);
  out_.push_back({due, std::move(bytes)});
  sent_.push_back(sentHeader);
}

void EcuModel::SendUnsolicited(uint32_t command, int64_t nowUs) {
  Header h{command, 0, 0, 0};
  Queue(EncodeFrame(h), nowUs, h);
}

void EcuModel::Receive(const uint8_t* data, size_t n, const LineSettings& line, int64_t now) {
  if (n == 0) return;
  // Silent mode leaves no trace, not even in the transcript.
  if (mode_ == Mode::kSilent) return;
  const bool boot = mode_ == Mode::kBootEcho;
  if (boot ? !LineIsBoot(line) : !LineIsNormal(line)) {
    // At another speed or framing the ECU sees only garbage.
    Received r;
    r.kind = Received::kWrongLine;
    r.timeUs = now;
    r.bytes.assign(data, data + n);
    r.line = line;
    transcript_.push_back(std::move(r));
    // Drops a frame begun before the garbage, so that later good bytes can't be joined to it.
    reader_.Reset();
    return;
  }
  if (boot) {
    // The mode is tested for each byte because the last loader byte switches to loader mode;
    // whatever follows it in this read is dropped.
    for (size_t i = 0; i < n && mode_ == Mode::kBootEcho; ++i) {
      HandleBootByte(data[i], now);
      transcript_.back().line = line;  // the boot byte's entry
    }
    return;
  }
  for (auto& e : reader_.Feed(data, n)) {
    Received r;
    r.timeUs = now;
    r.line = line;
    r.header = e.header;
    if (e.kind == FrameReader::Event::kSkipped) {
      // Noise that arrives in pieces is one entry.
      if (!transcript_.empty() && transcript_.back().kind == Received::kNoise) {
        Bytes& b = transcript_.back().bytes;
        b.insert(b.end(), e.skipped.begin(), e.skipped.end());
        continue;
      }
      r.kind = Received::kNoise;
      r.bytes = std::move(e.skipped);
      transcript_.push_back(std::move(r));
    } else if (e.kind == FrameReader::Event::kBadCrc) {
      r.kind = Received::kBadCrc;
      transcript_.push_back(std::move(r));
      // The error reply repeats the command and value, with kErrorOffset in the offset and the
      // error code in the length. It bypasses HandleFrame, so it counts as no attempt and meets no
      // injected fault.
      Header sh{e.header.command, e.header.value, kErrorOffset, kErrCrc};
      Queue(EncodeErrorFrame(e.header.command, e.header.value, kErrCrc), now, sh);
    } else {
      r.kind = Received::kRequest;
      r.payload = e.payload;
      transcript_.push_back(std::move(r));
      HandleFrame(e.header, e.payload, now);
      // After a restart into the boot loader the rest of this read is lost.
      if (mode_ == Mode::kBootEcho) break;
    }
  }
}

void EcuModel::HandleBootByte(uint8_t b, int64_t now) {
  Received r;
  r.kind = Received::kBootByte;
  r.timeUs = now;
  r.bytes = {b};
  transcript_.push_back(std::move(r));
  // Set by a wrong byte. From then on bytes are recorded but not echoed, until SetMode enters boot
  // echo again.
  if (bootRejected_) return;  // the chip stopped listening

  const BootData& boot = SimBootData();
  const bool greeting = greetingIndex_ < 16;
  const size_t index = greeting ? greetingIndex_ : loaderIndex_;
  const uint8_t expected = greeting ? boot.Greeting()[index] : boot.loader[index];
  // Here the attempt number is the byte's place counted from one: a fault on attempt 3 of
  // kGreetingEcho hits the third greeting byte.
  const auto faults = FaultsFor(greeting ? kGreetingEcho : kLoaderEcho, int(index) + 1);

  uint8_t echo = b;
  int64_t due = now;
  bool send = true;
  for (const Fault& f : faults) {
    if (f.kind == Fault::kNoReply) send = false;
    if (f.kind == Fault::kBadCrc) echo = uint8_t(b ^ 0xFF);
    if (f.kind == Fault::kLate) due = now + int64_t(f.ms) * 1000;
  }
  if (send) {
    // Keeps echoes in order as Queue does, but adds nothing to sent_, which holds frame headers.
    if (!out_.empty()) due = std::max(due, out_.back().dueUs);
    out_.push_back({due, Bytes{echo}});
  }
  // Set after the echo is queued, so the wrong byte itself still comes back and the silence starts
  // with the next one.
  if (b != expected) bootRejected_ = true;
  if (greeting) {
    ++greetingIndex_;
  } else if (++loaderIndex_ == kLoaderLength) {
    // The loader starts and listens for frames at the normal speed.
    SetMode(Mode::kLoader);
  }
}

bool EcuModel::Locked(uint32_t c) const {
  if (!passwordSet_) return false;
  int role = -1;
  int page = PageOfCommand(c, &role);
  uint32_t bit = 0;
  // Sending a page needs the write bit clear; retrieving it and asking for its CRC both count as
  // reading.
  if (page >= 0) bit = role == 1 ? kLockConfigWrite : kLockConfigRead;
  else if (c == kEngineeringSend) bit = kLockConfigWrite;
  else if (c == kEngineeringRetrieve) bit = kLockConfigRead;
  else if (c == 73 || c == 74) bit = kLockTps;
  else if (c == 70 || c == 72) bit = kLockTiming;
  else if (c == 64 || c == 65) bit = kLockMonitor;
  else if (c >= 37 && c <= 41) bit = kLockLogging;
  else if (c == kFwStartBoot) bit = kLockFirmware;
  // A command without a lock bit gives 0 here and stays open. That includes 78, so a locked ECU
  // can still be unlocked.
  return (lockMask_ & bit) != 0;
}

void EcuModel::HandleFrame(const Header& h, const Bytes& payload, int64_t now) {
  // Counts per command from one, including requests that end in an error, so a fault on attempt 1
  // lets the retry succeed.
  const int attempt = ++attempts_[h.command];
  auto faults = FaultsFor(h.command, attempt);
  Fault drawn;
  // Draws happen in running mode alone, so a random fault doesn't disturb the loader's erase and
  // block commands.
  if (mode_ == Mode::kRunning && DrawRandomFault(drawn)) faults.push_back(std::move(drawn));

  Bytes wire;
  uint32_t code = 0;
  bool ok;
  const Fault* forced = nullptr;
  for (const Fault& f : faults)
    if (f.kind == Fault::kErrorFrame) forced = &f;
  // A forced error replaces the execution: the request changes no state, just as if the ECU had
  // refused it.
  if (forced) {
    ok = false;
    code = forced->code;
  } else if (mode_ == Mode::kLoader) {
    ok = ExecuteLoader(h, payload, code);
  } else {
    ok = Execute(h, payload, wire, code, now);
  }

  Header rh;
  Bytes frame;
  if (ok) {
    rh = Header{h.command, h.value, h.offset, uint32_t(wire.size())};
    for (const Fault& f : faults) {
      // The data is cut or extended before encoding, so the frame is well formed and its header
      // gives the new length. What the host sees is a valid reply of an unexpected size.
      if (f.kind != Fault::kWrongLength) continue;
      if (f.delta < 0) wire.resize(wire.size() - std::min(wire.size(), size_t(-f.delta)));
      else wire.resize(wire.size() + size_t(f.delta), 0);
      rh.length = uint32_t(wire.size());
    }
    frame = EncodeFrame(rh, wire);
  } else {
    rh = Header{h.command, h.value, kErrorOffset, code};
    frame = EncodeErrorFrame(h.command, h.value, code);
  }

  int64_t due = now;
  uint32_t splitMs = 0;
  bool split = false, send = true;
  for (const Fault& f : faults) {
    switch (f.kind) {
      // The command has already run at this point and just its reply is lost, so a host that
      // repeats it runs it twice.
      case Fault::kNoReply: send = false; break;
      // Changes the finished frame's last byte. The order of faults matters: after kJoined the
      // last byte belongs to the extra frame.
      case Fault::kBadCrc: frame.back() ^= 0x5A; break;
      case Fault::kLate: due += int64_t(f.ms) * 1000; break;
      case Fault::kSplitBytes: split = true; splitMs = f.ms; break;
      case Fault::kJoined: {
        // A second, empty frame right behind the reply; its command is 101 unless the fault names
        // another.
        Bytes extra = EncodeFrame(Header{f.code ? f.code : 101, 0, 0, 0});
        frame.insert(frame.end(), extra.begin(), extra.end());
        break;
      }
      case Fault::kNoise: {
        // Partial sync sequences that never complete a sync.
        static const Bytes kFalseSync = {0x00, 0x22, 0x37, 0x49, 0x13, 0x22, 0x22, 0x37, 0x22, 0xF2, 0x49};
        const Bytes& noise = f.bytes.empty() ? kFalseSync : f.bytes;
        frame.insert(frame.begin(), noise.begin(), noise.end());
        break;
      }
      default: break;
    }
  }
  if (!send) return;
  if (!split) {
    Queue(std::move(frame), due, rh);
    return;
  }
  // In single bytes, or in a few pieces, `splitMs` apart.
  size_t pieces = frame.size();
  for (const Fault& f : faults)
    if (f.kind == Fault::kSplitBytes && f.pieces > 0) pieces = std::min(frame.size(), size_t(f.pieces));
  // Rounded up, so the pieces cover the whole frame: 30 bytes in 4 pieces go out as 8, 8, 8 and 6.
  const size_t each = pieces ? (frame.size() + pieces - 1) / pieces : 1;
  if (!out_.empty()) due = std::max(due, out_.back().dueUs);
  for (size_t i = 0, at = 0; at < frame.size(); ++i, at += each) {
    const size_t n = std::min(each, frame.size() - at);
    out_.push_back({due + int64_t(i) * int64_t(splitMs) * 1000,
                    Bytes(frame.begin() + long(at), frame.begin() + long(at + n))});
  }
  // One header for the whole reply, however many pieces it left in.
  sent_.push_back(rh);
}

bool EcuModel::Execute(const Header& h, const Bytes& p, Bytes& w, uint32_t& code, int64_t now) {
  const uint32_t c = h.command;
  // The lock is tested first, so a locked command reports protection even when its payload or
  // range is wrong too.
  if (Locked(c)) {
    code = kErrProtected;
    return false;
  }
  if (p.size() < PayloadNeeded(c)) {
    code = kErrOffset;
    return false;
  }
  int role = -1;
  const int page = PageOfCommand(c, &role);
  if (page >= 0 || c == kEngineeringRetrieve || c == kEngineeringSend) {
    Bytes& image = page >= 0 ? pages_[size_t(page)] : engineering_;
    if (page < 0) role = c == kEngineeringRetrieve ? 0 : 1;
    // Added in 64 bits, because offset 0xFFFFFFFC plus length 8 would wrap to 4 in 32 bits and
    // pass the check.
    const uint64_t end = uint64_t(h.offset) + h.length;
    if (h.length > image.size() || end > image.size()) {
      code = kErrOffset;
      return false;
    }
    const uint8_t* at = image.data() + h.offset;
    if (role == 0) {
      // Images travel backwards, last byte first, so the host has to reverse the block to get
      // memory order.
      w = Reversed(at, h.length);
    } else if (role == 1) {
      Bytes mem = Reversed(p.data(), p.size());
      std::copy(mem.begin(), mem.end(), image.begin() + long(h.offset));
    } else {
      // Taken over the reversed bytes, in the order a retrieve of the same range would send them.
      PutU32BE(w, Crc32(Reversed(at, h.length)));
    }
    return true;
  }

  switch (c) {
    case 0:
      return true;
    case 80: {
      // Clears the fuel learn table, float[31][31] at 4096 of the Fuel image.
      ++learnClears_;
      Bytes& fuel = pages_[size_t(kFuel)];
      constexpr size_t kLearnFirst = 4096, kLearnEnd = 4096 + 4 * 31 * 31;
      // The table takes 3844 bytes and ends at 7940; the rest of the page is untouched.
      if (fuel.size() >= kLearnEnd) std::fill(fuel.begin() + long(kLearnFirst), fuel.begin() + long(kLearnEnd), 0);
      return true;
    }
    case 37: {
      uint32_t used = 0;
      // A file takes whole blocks, so 513 bytes count as two.
      for (const auto& f : logs_) used += uint32_t((f.data.size() + kLogBlockSize - 1) / kLogBlockSize);
      PutU32BE(w, uint32_t(logs_.size()));
      PutU32BE(w, used);
      PutU32BE(w, used < kLogBlocks ? kLogBlocks - used : 0);
      PutU32BE(w, kLogBlockSize);
      PutU32BE(w, loggingActive_ ? 1 : 0);
      PutText(w, loggingActive_ ? activeLog_ : std::string(), 24);
      PutU32BE(w, logRate_);
      // The fields so far take 48 bytes; zeros fill the reply up to its fixed 88.
      w.resize(88, 0);
      return true;
    }
    case 38:
      // The header's offset is the log's index here, not a byte position.
      if (h.offset >= logs_.size()) {
        code = kErrOffset;
        return false;
      }
      PutText(w, logs_[h.offset].name, 24);
      PutU32BE(w, uint32_t(logs_[h.offset].data.size()));
      return true;
    case 39:
    case 40:
    case 41: {
      // Deleting, clearing and downloading are all refused while a log is being recorded.
      if (loggingActive_) {
        code = kErrActiveLog;
        return false;
      }
      // Must come before the name is read, because command 40 needs no payload.
      if (c == 40) {
        logs_.clear();
        return true;
      }
      const std::string name = TextField(p.data(), 24);
      auto it = std::find_if(logs_.begin(), logs_.end(), [&](const LogFile& f) { return f.name == name; });
      if (it == logs_.end()) {
        code = kErrOffset;
        return false;
      }
      if (c == 39) {
        logs_.erase(it);
        return true;
      }
      const uint32_t off = GetU32BE(p.data() + 24);
      const uint32_t chunk = std::min(GetU32BE(p.data() + 28), kMaxLogChunk);
      // An offset equal to the size is accepted and gives an empty reply; one beyond it is an
      // error.
      if (off > it->data.size()) {
        code = kErrOffset;
        return false;
      }
      // A 40000-byte log asked for in 32768-byte chunks comes as 32768 bytes at offset 0 and then
      // the remaining 7232.
      const uint32_t n = std::min<uint32_t>(chunk, uint32_t(it->data.size()) - off);
      w = Reversed(it->data.data() + off, n);
      return true;
    }
    case 64: {
      const Bytes snapshot = IoSnapshot();
      w = Reversed(snapshot.data(), snapshot.size());
      return true;
    }
    case 65: {
      // Live time follows the number of frames served, not the clock: frame 12 reads 120, or 1.20
      // s, however quickly the host polls. This keeps the values repeatable.
      const uint64_t t = liveFrames_ * 10;  // 1/100 s
      PutU32BE(w, uint32_t(t >> 32));
      PutU32BE(w, uint32_t(t));
      for (int id = 2; id <= 269; ++id) {
        const LiveValue v = LiveChannel(liveFrames_, id);
        PutU32BE(w, FloatBits(v.value));
        PutU32BE(w, v.status);
      }
      ++liveFrames_;
      return true;
    }
    case 69:
      PutU32BE(w, ident_.ecuId);
      PutU32BE(w, ident_.dateCode);
      PutU32BE(w, ident_.firmware);
      PutU32BE(w, uint32_t(ident_.profile));
      return true;
    case 70:
    {
      const uint32_t bits = GetU32BE(p.data());
      std::memcpy(&staticTiming_, &bits, 4);
      staticTimingActive_ = true;
    }
      return true;
    case 71:
      PutU32BE(w, FloatBits(staticTiming_));
      return true;
    case 72:
      staticTimingActive_ = false;
      return true;
    case 73:
    case 74:
      // A configured failure code answers both steps and ends a calibration in progress.
      if (tpsFailCode_) {
        code = tpsFailCode_;
        tpsRunning_ = false;
        return false;
      }
      // Command 74 finishes what 73 started, so on its own it fails.
      if (c == 74 && !tpsRunning_) {
        code = kErrTps;
        return false;
      }
      tpsRunning_ = c == 73;
      if (c == 74) ident_.tpsCalibrated = 1;
      return true;
    case 75:
      PutU32BE(w, ClockAt(now));
      return true;
    case 76:
      SetClock(GetU32BE(p.data()), now);
      return true;
    case 77:
    case 78: {
      // The record is sent reversed like the pages; put back in order it has the text first and
      // the little-endian lock mask at 32.
      const Bytes rec = Reversed(p.data(), p.size());
      const std::string text = TextField(rec.data(), 32);
      if (c == 77) {
        // An existing password can't be replaced directly: it has to be cleared with 78 and the
        // matching text first.
        if (passwordSet_) {
          code = kErrProtected;
          return false;
        }
        passwordSet_ = true;
        password_ = text;
        lockMask_ = GetU32LE(rec.data() + 32);
      } else if (passwordSet_) {
        // Reached when a password is set; clearing one when none is set succeeds without doing
        // anything.
        if (text != password_) {
          code = kErrProtected;
          return false;
        }
        passwordSet_ = false;
        password_.clear();
        lockMask_ = 0;
      }
      return true;
    }
    case 79:
      PutU32BE(w, uint32_t(ident_.profile));
      return true;
    case 81:
      pages_ = keyOnPages_;
      return true;
    case 82:
    case 83: {
      Bytes rec(c == 82 ? 64 : 2348, 0);
      const uint32_t words[] = {ident_.ecuId, ident_.dateCode, ident_.firmware, uint32_t(ident_.profile),
                                ident_.tpsCalibrated, ClockAt(now), ident_.ecuType,
                                ident_.minMajor, ident_.minMinor, ident_.minBuild};
      // The short record takes all ten words. The long one takes the first seven, 28 bytes,
      // because its text field starts right behind them.
      for (size_t i = 0; i < (c == 82 ? 10u : 7u); ++i) SetU32LE(rec.data() + i * 4, words[i]);
      if (c == 83) {
        std::memcpy(rec.data() + 28, pages_[kGlobal].data() + 2904, 260);
        // Forces an end on the copied 260-byte text, which stops at 288 where the next word
        // begins.
        rec[28 + 259] = 0;
        SetU32LE(rec.data() + 288, ident_.powerOnSeconds);
        SetU32LE(rec.data() + 292, ident_.engineRunSeconds);
        SetU32LE(rec.data() + 296, ident_.tractionLoadedAt);
      }
      w = Reversed(rec.data(), rec.size());
      return true;
    }
    case kFwStartBoot:
      // Restarts into the chip's boot loader once this reply is out.
      SetMode(Mode::kBootEcho);
      // The mode has changed, but returning true still makes HandleFrame queue the normal reply,
      // so the host learns that the restart was accepted.
      return true;
    default:
      code = kErrUnknownCommand;
      return false;
  }
}

bool EcuModel::ExecuteLoader(const Header& h, const Bytes& p, uint32_t& code) {
  switch (h.command) {
    case kFwErase:
      std::fill(flash_.begin(), flash_.end(), 0xFF);
      erased_ = true;
      return true;
    case kFwBlock: {
      // Offsets count 32-byte blocks, placed after the 8 header bytes that arrive with kFwFinish:
      // block 0 lands at 8 and block 3 at 104.
      const uint64_t at = 8 + uint64_t(h.offset) * 32;
      if (!erased_) {
        code = kErrFlash;
        return false;
      }
      if (p.size() != 32 || at + 32 > kFlashCapacity) {
        code = kErrOffset;
        return false;
      }
      std::copy(p.begin(), p.end(), flash_.begin() + long(at));
      return true;
    }
    case kFwFinish: {
      if (!erased_ || p.size() != 16) {
        code = kErrFlash;
        return false;
      }
      // The 16 bytes are the image's first 8, its CRC and its total size including both.
      const uint32_t size = GetU32BE(p.data() + 12);
      // Twelve bytes is the smallest image, a header and a CRC with no body; less would make the
      // range below run backwards.
      if (size < 12 || size > kFlashCapacity) {
        code = kErrFlash;
        return false;
      }
      Bytes image(p.begin(), p.begin() + 8);
      // With a 100-byte body the size is 112 and flash bytes 8 to 107 are taken. The fourth block
      // reaches to 135, and its filler is left out.
      image.insert(image.end(), flash_.begin() + 8, flash_.begin() + long(size - 4));
      image.insert(image.end(), p.begin() + 8, p.begin() + 12);
      // The running firmware is replaced after this check passes; on a mismatch the loader stays
      // active and the host can send again.
      if (Crc32(image.data(), size - 4) != GetU32BE(p.data() + 8)) {
        code = kErrFlash;
        return false;
      }
      // The new firmware boots with a fresh configuration.
      flashed_ = std::move(image);
      mode_ = Mode::kRunning;
      // Same order as in the constructor: KeyOn has to copy the fresh pages, not the ones from
      // before the update.
      ResetPages();
      KeyOn();
      return true;
    }
    default:
      code = kErrUnknownCommand;
      return false;
  }
}

}  // namespace ecusim
