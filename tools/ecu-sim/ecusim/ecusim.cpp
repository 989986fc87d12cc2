#include "ecusim/ecusim.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <poll.h>
#include <sched.h>
#include <unistd.h>

namespace ecusim {

namespace {
// A punctual simulator busy-waits this long before a reply's last packet is
// due (longer than a sleep is late on a loaded machine) and, after a reply,
// for the request that follows it (a program's usual turnaround).
constexpr int64_t kWatchLastPacketUs = 150;
constexpr int64_t kWatchRequestUs = 400;

int64_t SteadyUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

EcuSim::EcuSim() : clock_(SteadyUs) {}
EcuSim::~EcuSim() { Stop(); }

// The device is reached through a link of a name no other simulator uses.
// The serial layer locks a port by the name it was opened under, and the
// kernel hands a pseudo-terminal number out again as soon as its master is
// closed: a port still held open by another test under "pts/N" would make
// a new simulator's "pts/N" look busy.
bool EcuSim::Start(std::string* error, const std::string& devicePath) {
  if (!pty_.Open(error)) return false;
  static std::atomic<unsigned> counter{0};
  std::string link = !devicePath.empty() ? devicePath
                                         : "/tmp/orvane-ecusim-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(counter++);
  ::unlink(link.c_str());
  if (::symlink(pty_.SlavePath().c_str(), link.c_str()) == 0)
    devicePath_ = std::move(link);
  else
    devicePath_ = pty_.SlavePath();
  return true;
}

void EcuSim::Stop() {
  if (!devicePath_.empty() && devicePath_ != pty_.SlavePath()) ::unlink(devicePath_.c_str());
  devicePath_.clear();
  pty_.Close();
  // Nothing of the line outlives it: a start again begins with a quiet line.
  model_.DropLine();
  inBacklog_.clear();
  nextByteUs_ = 0;
  nextInUs_ = 0;
  watchInputUntil_ = 0;
}

double EcuSim::PerByteUs() const {
  const uint32_t baud = pace_ == kPaceLine ? line_.baud : pace_;
  return pace_ != kPaceOff && baud > 0 ? 10'000'000.0 / double(baud) : 0.0;
}

int64_t EcuSim::InputDueIn() const {
  if (inBacklog_.empty()) return -1;
  // Paced input is handed over once the model can do something with it:
  // when the bytes it still needs have crossed (or this piece has).
  const Arrived& a = inBacklog_.front();
  const size_t k = std::min(a.bytes.size(), std::max<size_t>(1, model_.InputWanted()));
  return std::max<int64_t>(
      0, int64_t(std::ceil(std::max(nextInUs_, double(a.us)) + double(k) * PerByteUs())) - Now());
}

int64_t EcuSim::OutputDueIn() const {
  auto& out = const_cast<EcuModel&>(model_).Output();
  if (out.empty()) return -1;
  // A paced byte is handed over once it has crossed the line (its stop bit
  // is in), a packet once its last byte has.
  const double perByte = PerByteUs();
  const size_t bytes = packet_ > 1 ? std::min(packet_, out.front().bytes.size()) : 1;
  const double lastOfPacket = std::max(nextByteUs_, double(out.front().dueUs)) + double(bytes) * perByte;
  return std::max<int64_t>(
      0, std::max(out.front().dueUs, perByte > 0 ? int64_t(std::ceil(lastOfPacket)) : 0) - Now());
}

int64_t EcuSim::NextDueIn() const {
  const int64_t in = InputDueIn(), out = OutputDueIn();
  return in < 0 ? out : out < 0 ? in : std::min(in, out);
}

size_t EcuSim::Pump(int timeoutMs) {
  if (!Running()) return 0;
  line_ = pty_.Line();
  // Waits to the microsecond: a wait rounded up to whole milliseconds would
  // hold a reply back by up to a millisecond (the line carries a byte in
  // about 11 us).
  int64_t waitUs = int64_t(std::max(timeoutMs, 0)) * 1000;
  const int64_t in = InputDueIn(), out = OutputDueIn();
  if (in >= 0) waitUs = std::min(waitUs, in);
  if (out > 0) waitUs = std::min(waitUs, out);
  if (punctual_ && PerByteUs() > 0) {
    if (out > 0 && LastPacketNext()) {
      if (out <= kWatchLastPacketUs) {
        Watch(Now() + out, false);
        waitUs = 0;
      } else {
        waitUs = std::min(waitUs, out - kWatchLastPacketUs);
      }
    } else if (out < 0 && in < 0 && Now() < watchInputUntil_) {
      Watch(watchInputUntil_, true);
      watchInputUntil_ = 0;
      waitUs = 0;
    }
  }
  pollfd p{pty_.MasterFd(), POLLIN, 0};
  // Output due now waits only for room on the program's side (a program
  // that does not read is not polled without a pause).
  if (out == 0) p.events |= POLLOUT;
  const timespec wait{time_t(waitUs / 1'000'000), long(waitUs % 1'000'000) * 1000};
  ::ppoll(&p, 1, &wait, nullptr);
  line_ = pty_.Line();  // the line the program's bytes were sent at
  size_t moved = ReadInput();
  moved += FeedPaced();
  moved += WriteDue();
  return moved;
}

bool EcuSim::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const int64_t end = SteadyUs() + int64_t(timeoutMs) * 1000;
  while (!done()) {
    const int64_t left = end - SteadyUs();
    if (left <= 0) return done();
    Pump(int(std::min<int64_t>(left / 1000 + 1, 10)));
  }
  return true;
}

bool EcuSim::LastPacketNext() {
  const auto& out = model_.Output();
  return out.size() == 1 && out.front().bytes.size() <= std::max<size_t>(packet_, 1);
}

void EcuSim::Watch(int64_t untilUs, bool orInput) {
  pollfd p{pty_.MasterFd(), POLLIN, 0};
  const timespec zero{0, 0};
  // Each turn gives the processor up to whatever else is ready on it: the
  // kernel's terminal worker that carries the bytes either way may be
  // waiting for this very processor.
  // Timed on the steady clock, so that a test's own clock cannot hold it.
  const int64_t end = SteadyUs() + std::max<int64_t>(0, untilUs - Now());
  while (SteadyUs() < end) {
    if (orInput && ::ppoll(&p, 1, &zero, nullptr) > 0) return;
    ::sched_yield();
  }
}

size_t EcuSim::ReadInput() {
  size_t total = 0;
  uint8_t buf[4096];
  for (;;) {
    const ssize_t n = ::read(pty_.MasterFd(), buf, sizeof buf);
    if (n <= 0) break;  // EAGAIN, or EIO while no one has the port open
    if (inputPaced_ && PerByteUs() > 0)
      inBacklog_.push_back({Now(), Bytes(buf, buf + n)});
    else
      model_.Receive(buf, size_t(n), line_, Now());
    total += size_t(n);
  }
  return total;
}

size_t EcuSim::FeedPaced() {
  size_t fed = 0;
  const double perByte = PerByteUs();
  while (!inBacklog_.empty()) {
    Arrived& a = inBacklog_.front();
    if (perByte <= 0) {  // pacing was switched off meanwhile
      model_.Receive(a.bytes.data(), a.bytes.size(), line_, Now());
      fed += a.bytes.size();
      inBacklog_.pop_front();
      continue;
    }
    const double start = std::max(nextInUs_, double(a.us));
    // Bytes the line has carried (the margin keeps a byte due this very
    // microsecond from rounding down).
    const double done = std::floor((double(Now()) - start) / perByte + 1e-6);
    if (done <= 0) break;
    // Handed over up to the byte that completes a frame, so that its reply
    // is timed from that byte.
    const size_t n = std::min({a.bytes.size(), size_t(done), std::max<size_t>(1, model_.InputWanted())});
    nextInUs_ = start + double(n) * perByte;
    model_.Receive(a.bytes.data(), n, line_, int64_t(nextInUs_));
    a.bytes.erase(a.bytes.begin(), a.bytes.begin() + long(n));
    fed += n;
    if (a.bytes.empty()) inBacklog_.pop_front();
  }
  return fed;
}

size_t EcuSim::WriteDue() {
  auto& out = model_.Output();
  size_t total = 0;
  while (!out.empty()) {
    const int64_t now = Now();
    auto& chunk = out.front();
    if (chunk.dueUs > now) break;
    size_t allowed = chunk.bytes.size();
    // A paced byte leaves once the line has carried it whole (exact time a
    // byte, not rounded to whole microseconds).
    const double perByte = PerByteUs();
    if (perByte > 0) {
      nextByteUs_ = std::max(nextByteUs_, double(chunk.dueUs));
      const double carried = std::floor((double(now) - nextByteUs_) / perByte);
      if (carried < 1) break;
      allowed = std::min<size_t>(allowed, size_t(carried));
      if (packet_ > 1 && allowed < chunk.bytes.size()) {
        if (allowed < packet_) break;  // the packet is not full yet
        allowed -= allowed % packet_;
      }
    }
    const ssize_t n = ::write(pty_.MasterFd(), chunk.bytes.data(), allowed);
    if (n <= 0) break;  // the program's side is full: try again later
    if (perByte > 0) nextByteUs_ += double(n) * perByte;
    total += size_t(n);
    written_ += size_t(n);
    chunk.bytes.erase(chunk.bytes.begin(), chunk.bytes.begin() + n);
    if (chunk.bytes.empty()) out.pop_front();
    if (out.empty() && punctual_) watchInputUntil_ = Now() + kWatchRequestUs;
  }
  return total;
}

}  // namespace ecusim
