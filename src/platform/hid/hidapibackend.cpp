/*
 * Reaches real HID devices through hidapi and keeps the choice of back end. CurrentHidBackend
 * gives the one set by SetHidBackend, or the hidapi one when none is set. The hidapi one
 * initialises the library on the first Enumerate or Open and hands out devices that own their
 * handles.
 */
#include <hidapi/hidapi.h>

#include <QString>

#include "platform/hid/hiddevice.h"

namespace orv {

namespace {

std::string Narrow(const wchar_t* s) { return s ? QString::fromWCharArray(s).toStdString() : std::string(); }

class HidapiDevice : public HidDevice {
 public:
  // Takes over an open handle, which must not be null; the destructor closes it.
  explicit HidapiDevice(hid_device* d) : d_(d) {}
  ~HidapiDevice() override { hid_close(d_); }
  int WriteReport(const uint8_t* data, size_t n) override { return hid_write(d_, data, n); }
  int ReadReport(uint8_t* data, size_t n, int timeoutMs) override {
    return hid_read_timeout(d_, data, n, timeoutMs);
  }
  int SetFeature(const uint8_t* data, size_t n) override { return hid_send_feature_report(d_, data, n); }
  int GetFeature(uint8_t* data, size_t n) override { return hid_get_feature_report(d_, data, n); }

 private:
  hid_device* d_;
};

class Hidapi : public HidBackend {
 public:
  std::vector<HidDeviceInfo> Enumerate(uint16_t vendorId, uint16_t productId) override {
    std::vector<HidDeviceInfo> out;
    if (!Init()) return out;
    hid_device_info* list = hid_enumerate(vendorId, productId);
    for (hid_device_info* i = list; i; i = i->next) {
      HidDeviceInfo info;
      info.path = i->path ? i->path : "";
      info.vendorId = i->vendor_id;
      info.productId = i->product_id;
      info.serial = Narrow(i->serial_number);
      info.manufacturer = Narrow(i->manufacturer_string);
      info.product = Narrow(i->product_string);
      out.push_back(std::move(info));
    }
    // The strings were copied into `out`, so nothing there points into the list.
    hid_free_enumeration(list);
    return out;
  }

  std::unique_ptr<HidDevice> Open(const std::string& path) override {
    if (!Init()) return nullptr;
    hid_device* d = hid_open_path(path.c_str());
    if (!d) return nullptr;
    return std::make_unique<HidapiDevice>(d);
  }

 private:
  bool Init() {
    // A failed hid_init is tried again on the next call.
    if (!initialised_) initialised_ = hid_init() == 0;
    return initialised_;
  }
  bool initialised_ = false;
};

HidBackend* g_backend = nullptr;

}  // namespace

HidBackend& HidapiBackend() {
  static Hidapi backend;
  return backend;
}

// The pointer is borrowed: it must stay valid until it is replaced or reset with null.
void SetHidBackend(HidBackend* backend) { g_backend = backend; }

HidBackend& CurrentHidBackend() { return g_backend ? *g_backend : HidapiBackend(); }

}  // namespace orv
