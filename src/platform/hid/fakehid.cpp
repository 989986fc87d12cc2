/*
 * Plays the bridge chip in memory for tests. FakeHidBackend lists the chips and opens a FakeDevice
 * on one; the device and the test share the same FakeHidChip, so what the host writes shows there
 * at once and what the test changes takes effect on the next call. Input runs from PushInput
 * through inputReports to ReadReport, one report per call.
 */
#include "platform/hid/fakehid.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/hid/hiduart.h"

namespace orv {

namespace {

class FakeDevice : public HidDevice {
 public:
  explicit FakeDevice(std::shared_ptr<FakeHidChip> chip) : chip_(std::move(chip)) {}

  int WriteReport(const uint8_t* data, size_t n) override {
    if (chip_->gone || n == 0) return -1;
    chip_->dataReports.emplace_back(data, data + n);
    const std::span<const uint8_t> bytes = hidreport::DataOf(data, n);
    // The write is recorded whatever its id, but the callback runs only for a data report that
    // carries bytes, with the id stripped.
    if (chip_->onData && !bytes.empty()) chip_->onData(bytes.data(), bytes.size());
    return int(n);
  }

  int ReadReport(uint8_t* data, size_t n, int) override {
    if (chip_->gone) return -1;
    // Returns 0 at once; the timeout is not waited out.
    if (chip_->inputReports.empty()) return 0;
    const auto r = chip_->inputReports.front();
    chip_->inputReports.pop_front();
    // The report has already left the queue, so what does not fit in `data` is lost.
    const size_t m = std::min(n, r.size());
    std::memcpy(data, r.data(), m);
    return int(m);
  }

  int SetFeature(const uint8_t* data, size_t n) override {
    if (chip_->gone || chip_->failFeatures || n == 0) return -1;
    // Recorded before the checks below, so a short or unknown report appears here too.
    chip_->featureWrites.emplace_back(data, data + n);
    switch (data[0]) {
      case kHidUartEnableReport:
        if (n < 2) return -1;
        chip_->uartEnabled = data[1] != 0;
        break;
      case kHidUartPurgeReport:
        if (n < 2) return -1;
        ++chip_->purges;
        // Codes 2 and 3 both have this bit and empty the queue; code 1 is only counted.
        if (data[1] & 2) chip_->inputReports.clear();
        break;
      case kHidUartConfigReport:
        if (n < 9) return -1;
        chip_->baud = (uint32_t(data[1]) << 24) | (uint32_t(data[2]) << 16) | (uint32_t(data[3]) << 8) | data[4];
        chip_->parity = data[5];
        chip_->flowControl = data[6];
        chip_->dataBits = data[7];
        chip_->stopBits = data[8];
        break;
      default:
        return -1;
    }
    return int(n);
  }

  int GetFeature(uint8_t* data, size_t n) override {
    if (chip_->gone || chip_->failFeatures || n == 0) return -1;
    std::vector<uint8_t> r;
    switch (data[0]) {
      case kHidUartEnableReport:
        r = {kHidUartEnableReport, uint8_t(chip_->uartEnabled)};
        break;
      case kHidUartStatusReport: {
        size_t rx = 0;
        // Each data report's id is its byte count: queued reports of 63 and 37 bytes make 100,
        // answered as 0x00 0x64.
        for (const auto& i : chip_->inputReports) rx += i.empty() ? 0 : i[0];
        r = {kHidUartStatusReport, 0, 0, uint8_t(rx >> 8), uint8_t(rx), 0, 0};
        break;
      }
      case kHidUartConfigReport:
        r = {kHidUartConfigReport, uint8_t(chip_->baud >> 24), uint8_t(chip_->baud >> 16), uint8_t(chip_->baud >> 8),
             uint8_t(chip_->baud), chip_->parity, chip_->flowControl, chip_->dataBits, chip_->stopBits};
        break;
      default:
        return -1;
    }
    const size_t m = std::min(n, r.size());
    std::memcpy(data, r.data(), m);
    return int(m);
  }

 private:
  std::shared_ptr<FakeHidChip> chip_;
};

}  // namespace

void FakeHidChip::PushInput(const Bytes& bytes) {
  std::array<uint8_t, hidreport::kReportSize> report;
  for (size_t i = 0; i < bytes.size();) {
    const size_t size = hidreport::BuildData(std::span(bytes).subspan(i), report);
    inputReports.emplace_back(report.begin(), report.begin() + long(size));
    // Advances by the data alone, without the id byte: 100 bytes become reports of 64 and 38
    // bytes.
    i += size - 1;
  }
}

FakeHidChip::Bytes FakeHidChip::WrittenData() const {
  Bytes out;
  for (const auto& r : dataReports) {
    const std::span<const uint8_t> bytes = hidreport::DataOf(r.data(), r.size());
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

std::shared_ptr<FakeHidChip> FakeHidBackend::Add(uint16_t vendorId, uint16_t productId, const std::string& serial) {
  auto chip = std::make_shared<FakeHidChip>();
  // The number is not reused after Remove, so an old path cannot open a newer chip.
  chip->info.path = "/dev/hidraw-fake" + std::to_string(next_++);
  chip->info.vendorId = vendorId;
  chip->info.productId = productId;
  chip->info.serial = serial;
  chip->info.manufacturer = "Fake";
  chip->info.product = "Fake HID-to-UART bridge";
  chips_.push_back(chip);
  return chip;
}

void FakeHidBackend::Remove(const std::shared_ptr<FakeHidChip>& chip) {
  // Devices already open still hold the chip; the flag makes their calls fail.
  chip->gone = true;
  chips_.erase(std::remove(chips_.begin(), chips_.end(), chip), chips_.end());
}

std::vector<HidDeviceInfo> FakeHidBackend::Enumerate(uint16_t vendorId, uint16_t productId) {
  std::vector<HidDeviceInfo> out;
  // A zero id matches any, as in hidapi.
  for (const auto& c : chips_)
    if ((!vendorId || c->info.vendorId == vendorId) && (!productId || c->info.productId == productId))
      out.push_back(c->info);
  return out;
}

std::unique_ptr<HidDevice> FakeHidBackend::Open(const std::string& path) {
  // A chip with refuseOpen set is still enumerated but gives null here.
  for (const auto& c : chips_)
    if (c->info.path == path && !c->refuseOpen) return std::make_unique<FakeDevice>(c);
  return nullptr;
}

}  // namespace orv
