#include "pages/fuel_spark_idle_sensors/basetable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/workspace/configdlg.h"

namespace basetable {

namespace {

void StoreMean(orv::cfg::ImageRef image, std::size_t at, float a, float b) {
  const float mean = (a + b) / 2.0f;
  image.SetF32(at, std::isfinite(mean) ? mean : 0.0f);
}

void SpreadAxis(orv::cfg::ImageRef image, std::size_t offset) {
  auto at = [offset](int k) { return offset + 4 * static_cast<std::size_t>(k); };
  for (int k = 15; k >= 0; --k) image.SetU32(at(2 * k), image.U32(at(k)));
  for (int k = 0; k <= 14; ++k) StoreMean(image, at(2 * k + 1), image.F32(at(2 * k)), image.F32(at(2 * k + 2)));
}

constexpr std::size_t kSnapshotLoad = 0;
constexpr std::size_t kSnapshotRpm = 124;
constexpr std::size_t kSnapshotRows = 248;
constexpr std::size_t kRowBytes = 124;

}  // namespace

int TableSize(orv::cfg::ImageView image) { return image.I32(kSizeFlag) != 0 ? 31 : 16; }

std::vector<float> ReadAxis(orv::cfg::ImageView image, std::size_t offset, int count) {
  std::vector<float> axis(static_cast<std::size_t>(std::clamp(count, 0, kMaxPoints)));
  for (std::size_t k = 0; k < axis.size(); ++k) axis[k] = image.F32(offset + 4 * k);
  return axis;
}

void SpreadTo31(orv::cfg::ImageRef image) {
  SpreadAxis(image, kLoadAxis);
  SpreadAxis(image, kRpmAxis);
  for (int r = 15; r >= 0; --r)
    for (int c = 15; c >= 0; --c) image.SetU32(Cell(2 * r, 2 * c), image.U32(Cell(r, c)));
  for (int r = 1; r <= 29; r += 2)
    for (int c = 0; c <= 30; c += 2) StoreMean(image, Cell(r, c), image.F32(Cell(r - 1, c)), image.F32(Cell(r + 1, c)));
  for (int r = 0; r <= 30; ++r)
    for (int c = 1; c <= 29; c += 2) StoreMean(image, Cell(r, c), image.F32(Cell(r, c - 1)), image.F32(Cell(r, c + 1)));
}

void ShrinkTo16(orv::cfg::ImageRef image) {
  for (int i = 0; i < 16; ++i) {
    image.SetU32(LoadPoint(i), image.U32(LoadPoint(2 * i)));
    image.SetU32(RpmPoint(i), image.U32(RpmPoint(2 * i)));
  }
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) image.SetU32(Cell(r, c), image.U32(Cell(2 * r, 2 * c)));
}

bool Smooth8(orv::cfg::ImageView image, int n, float factor, std::vector<float>& out) {
  if (!std::isfinite(factor) || factor == -1.0f || n <= 0 || n > kMaxPoints) return false;
  out.assign(static_cast<std::size_t>(n * n), 0.0f);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      double sum = 0.0;
      int count = 0;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          const int rr = r + dr, cc = c + dc;
          if ((dr == 0 && dc == 0) || rr < 0 || rr >= n || cc < 0 || cc >= n) continue;
          sum += image.F32(Cell(rr, cc));
          ++count;
        }
      const float cell = image.F32(Cell(r, c));
      const double m = count ? sum / count : cell;
      const double v = (m * factor + cell) / (static_cast<double>(factor) + 1.0);
      const float stored = static_cast<float>(v);
      out[static_cast<std::size_t>(r * n + c)] = std::isfinite(stored) ? stored : cell;
    }
  return true;
}

void SaveSnapshot(orv::cfg::ImageView image, int n, UndoSnapshot& snapshot) {
  snapshot = UndoSnapshot{};
  std::uint8_t* bytes = snapshot.Bytes();
  const int rows = std::clamp(n, 0, kMaxPoints);
  if (!image.Fits(0, kBlockSize)) return;
  std::memcpy(bytes + kSnapshotLoad, image.data() + kLoadAxis, kRowBytes);
  std::memcpy(bytes + kSnapshotRpm, image.data() + kRpmAxis, kRowBytes);
  for (int r = 0; r < rows; ++r)
    std::memcpy(bytes + kSnapshotRows + kRowBytes * static_cast<std::size_t>(r), image.data() + Cell(r, 0), kRowBytes);
}

void RestoreSnapshot(orv::cfg::ImageRef image, int n, const UndoSnapshot& snapshot) {
  const std::uint8_t* bytes = snapshot.Bytes();
  const int rows = std::clamp(n, 0, kMaxPoints);
  if (!image.Fits(0, kBlockSize)) return;
  std::memcpy(image.data() + kLoadAxis, bytes + kSnapshotLoad, kRowBytes);
  std::memcpy(image.data() + kRpmAxis, bytes + kSnapshotRpm, kRowBytes);
  for (int r = 0; r < rows; ++r)
    std::memcpy(image.data() + Cell(r, 0), bytes + kSnapshotRows + kRowBytes * static_cast<std::size_t>(r), kRowBytes);
}

}  // namespace basetable
