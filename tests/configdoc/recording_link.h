#pragma once
// A link for document tests: open and online as the test says, a live frame
// the test fills, and every queued request recorded.

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "configdoc/ecu_link.h"

namespace orvtest {

class RecordingLink : public IEcuLink {
 public:
  struct Request {
    std::uint32_t command, value, offset, length;
    CConfigDoc* doc;
    bool operator==(const Request&) const = default;
  };

  bool open = false;
  bool online = false;
  std::vector<Request> queued;
  // Empty until the test sets a value: no frame has arrived.
  std::vector<std::uint8_t> frame;

  bool IsOpen() const override { return open; }
  bool IsOnline() const override { return online; }
  bool QueueMessage(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                    CConfigDoc* doc) override {
    queued.push_back({command, value, offset, length, doc});
    return true;
  }
  std::span<const std::uint8_t> LatestLiveFrame() const override { return frame; }

  void SetTime(std::uint64_t hundredths) {
    Ensure();
    for (int i = 0; i < 8; ++i) frame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(hundredths >> (8 * i));
  }
  // Value and status of channel id 2 to 269 (pair id - 2).
  void SetChannel(int id, float value, std::int32_t status = 0) {
    Ensure();
    const std::size_t at = 8 + 8 * static_cast<std::size_t>(id - 2);
    std::memcpy(&frame[at], &value, 4);
    std::memcpy(&frame[at + 4], &status, 4);
  }

 private:
  void Ensure() {
    if (frame.empty()) frame.assign(kLiveFrameSize, 0);
  }
};

}  // namespace orvtest
