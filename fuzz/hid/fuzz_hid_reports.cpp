// The HID-to-UART bridge's reports from arbitrary bytes: input reports of any
// size and id interleaved with reads of any size give exactly the data bytes
// of the data reports, in order; any bytes written go out as data reports
// that read back as the same bytes; feature answers of any size are read
// without touching bytes past them.
//
// Input: records of one op byte followed by its arguments.
//   op % 4 == 0: an input report: a size byte (0..80) and that many bytes
//   op % 4 == 1: a read of (next byte) bytes
//   op % 4 == 2: a write of (next byte) * 2 bytes of what follows
//   op % 4 == 3: a feature answer: a size byte (0..12) and that many bytes
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/hid/core/hidreports.h"

namespace {

// What a data report should carry, worked out apart from the code under test.
void ExpectData(std::deque<uint8_t>& model, const uint8_t* r, std::size_t n) {
  if (n == 0 || r[0] == 0 || r[0] > 63) return;
  for (std::size_t i = 1; i < n && i <= r[0]; ++i) model.push_back(r[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HidInputBytes input;
  std::deque<uint8_t> model;
  std::size_t at = 0;
  while (at + 1 < size) {
    const uint8_t op = data[at++];
    const std::size_t arg = data[at++];
    switch (op % 4) {
      case 0: {
        const std::size_t n = std::min(arg % 81, size - at);
        // The report in a buffer of its own size, so that a read past it is caught.
        const std::vector<uint8_t> report(data + at, data + at + n);
        input.TakeReport(report.data(), report.size());
        ExpectData(model, report.data(), report.size());
        at += n;
        break;
      }
      case 1: {
        std::vector<uint8_t> out(arg);
        const std::size_t n = input.Read(out.data(), out.size());
        if (n != std::min(arg, model.size())) __builtin_trap();
        for (std::size_t i = 0; i < n; ++i) {
          if (out[i] != model.front()) __builtin_trap();
          model.pop_front();
        }
        break;
      }
      case 2: {
        const std::size_t n = std::min(arg * 2, size - at);
        const std::span<const uint8_t> bytes(data + at, n);
        std::vector<uint8_t> back;
        std::size_t reports = 0;
        std::array<uint8_t, hidreport::kReportSize> report;
        for (std::size_t done = 0; done < n;) {
          const std::size_t r = hidreport::BuildData(bytes.subspan(done), report);
          if (r < 2 || r > report.size() || report[0] != r - 1) __builtin_trap();
          const std::span<const uint8_t> carried = hidreport::DataOf(report.data(), r);
          back.insert(back.end(), carried.begin(), carried.end());
          done += r - 1;
          ++reports;
        }
        if (reports != (n + 62) / 63) __builtin_trap();
        if (!std::equal(back.begin(), back.end(), bytes.begin(), bytes.end())) __builtin_trap();
        at += n;
        break;
      }
      default: {
        const std::size_t n = std::min(arg % 13, size - at);
        const std::vector<uint8_t> answer(data + at, data + at + n);
        const auto config = hidreport::ParseConfig(answer.data(), answer.size());
        if (config.has_value() != (n >= 9)) __builtin_trap();
        if (config) {
          // A config read back is the one that would be written.
          const std::array<uint8_t, 9> written = hidreport::BuildConfig(*config);
          if (hidreport::ParseConfig(written.data(), written.size()) != config) __builtin_trap();
          if (!std::equal(written.begin() + 1, written.end(), answer.begin() + 1)) __builtin_trap();
        }
        if (hidreport::ParseStatus(answer.data(), answer.size()).has_value() != (n >= 7)) __builtin_trap();
        at += n;
        break;
      }
    }
  }
  if (input.Size() != model.size()) __builtin_trap();
  return 0;
}
