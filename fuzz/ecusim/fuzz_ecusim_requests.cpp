// Feeds outside bytes to the simulated ECU in pieces: the first byte picks
// the ECU's mode and each following byte the size of the next piece. Every
// input meets an ECU just made.
#include <cstddef>
#include <cstdint>

#include "ecusim/ecumodel.h"

namespace {

// A new ECU holds pages, stored logs and their compressed forms: it is made
// once, and each input starts from a copy of it in the same storage.
ecusim::EcuModel& FreshModel() {
  static const ecusim::EcuModel prototype;
  static ecusim::EcuModel model;
  model = prototype;
  return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  ecusim::EcuModel& model = FreshModel();
  const ecusim::LineSettings normal{921600, 8, 'N', 1, true};
  const ecusim::LineSettings boot{19200, 8, 'N', 1, false};
  switch (data[0] & 3) {
    case 1: model.SetMode(ecusim::EcuModel::Mode::kBootEcho); break;
    case 2: model.SetMode(ecusim::EcuModel::Mode::kLoader); break;
    default: break;
  }
  if (data[0] & 4) model.SetFault(ecusim::kAnyCommand, 0, ecusim::Fault::SplitBytes(0));
  if (data[0] & 8) model.SetFault(ecusim::kAnyCommand, 2, ecusim::Fault::WrongLength(-6));
  size_t i = 1;
  int64_t now = 0;
  while (i < size) {
    const size_t piece = 1 + data[i] % 64;
    const size_t n = piece < size - i ? piece : size - i;
    const bool bootLine = model.CurrentMode() == ecusim::EcuModel::Mode::kBootEcho;
    model.Receive(data + i, n, bootLine ? boot : normal, now);
    model.Output().clear();
    i += n;
    now += 1000;
  }
  return 0;
}
