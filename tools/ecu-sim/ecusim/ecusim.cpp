#include "ecusim/ecusim.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace ecusim {

namespace {
int64_t SteadyUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

EcuSim::EcuSim() : clock_(SteadyUs) {}
EcuSim::~EcuSim() { Stop(); }

bool EcuSim::Start(std::string* error) { return pty_.Open(error); }
void EcuSim::Stop() { pty_.Close(); }

int64_t EcuSim::NextDueIn() const {
  auto& out = const_cast<EcuModel&>(model_).Output();
  if (out.empty()) return -1;
  const int64_t due = std::max(out.front().dueUs, pace_ != kPaceOff ? nextByteUs_ : 0);
  return std::max<int64_t>(0, due - Now());
}

size_t EcuSim::Pump(int timeoutMs) {
  if (!Running()) return 0;
  int wait = timeoutMs;
  const int64_t due = NextDueIn();
  if (due >= 0) wait = int(std::min<int64_t>(wait, (due + 999) / 1000));
  pollfd p{pty_.MasterFd(), POLLIN, 0};
  if (due == 0 && !model_.Output().empty()) p.events |= POLLOUT;
  ::poll(&p, 1, std::max(wait, 0));
  size_t moved = ReadInput();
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

size_t EcuSim::ReadInput() {
  size_t total = 0;
  uint8_t buf[4096];
  for (;;) {
    const ssize_t n = ::read(pty_.MasterFd(), buf, sizeof buf);
    if (n <= 0) break;  // EAGAIN, or EIO while no one has the port open
    model_.Receive(buf, size_t(n), pty_.Line(), Now());
    total += size_t(n);
  }
  return total;
}

size_t EcuSim::WriteDue() {
  auto& out = model_.Output();
  size_t total = 0;
  while (!out.empty()) {
    const int64_t now = Now();
    auto& chunk = out.front();
    if (chunk.dueUs > now) break;
    size_t allowed = chunk.bytes.size();
    uint32_t baud = pace_ == kPaceLine ? pty_.Line().baud : pace_;
    if (pace_ != kPaceOff && baud > 0) {
      const int64_t perByte = std::max<int64_t>(1, 10'000'000 / int64_t(baud));
      nextByteUs_ = std::max(nextByteUs_, chunk.dueUs);
      if (nextByteUs_ > now) break;
      allowed = std::min<size_t>(allowed, size_t((now - nextByteUs_) / perByte) + 1);
    }
    const ssize_t n = ::write(pty_.MasterFd(), chunk.bytes.data(), allowed);
    if (n <= 0) break;  // the program's side is full: try again later
    if (pace_ != kPaceOff && baud > 0)
      nextByteUs_ += int64_t(n) * std::max<int64_t>(1, 10'000'000 / int64_t(baud));
    total += size_t(n);
    written_ += size_t(n);
    chunk.bytes.erase(chunk.bytes.begin(), chunk.bytes.begin() + n);
    if (chunk.bytes.empty()) out.pop_front();
  }
  return total;
}

}  // namespace ecusim
