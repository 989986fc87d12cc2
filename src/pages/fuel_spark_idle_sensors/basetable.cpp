/*
 * Resizes, smooths and snapshots a table stored as 32-bit values inside a configuration image.
 * Spreading from 16 to 31 points puts old points at even indices and means between them; shrinking
 * keeps just the even ones. Both work in place, so their copy order matters, and neither writes
 * kSizeFlag, from which TableSize gets its answer.
 */
#include "pages/fuel_spark_idle_sensors/basetable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pages/base/configdlg.h"

namespace basetable {

namespace {

// A mean that is not finite, including one whose sum overflows float, is stored as 0.
void StoreMean(orv::cfg::ImageRef image, std::size_t at, float a, float b) {
  const float mean = (a + b) / 2.0f;
  image.SetF32(at, std::isfinite(mean) ? mean : 0.0f);
}

void SpreadAxis(orv::cfg::ImageRef image, std::size_t offset) {
  auto at = [offset](int k) { return offset + 4 * static_cast<std::size_t>(k); };
  // Runs from the top down because source and target overlap: point 15 moves to 30 before anything
  // writes to 15. Going upwards would overwrite points still to be read.
  for (int k = 15; k >= 0; --k) image.SetU32(at(2 * k), image.U32(at(k)));
  for (int k = 0; k <= 14; ++k) StoreMean(image, at(2 * k + 1), image.F32(at(2 * k)), image.F32(at(2 * k + 2)));
}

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
  SpreadCells([&](int r, int c, int to, int tc) { image.SetU32(Cell(to, tc), image.U32(Cell(r, c))); },
              [&](int r, int c, int r1, int c1, int r2, int c2) {
                StoreMean(image, Cell(r, c), image.F32(Cell(r1, c1)), image.F32(Cell(r2, c2)));
              });
}

// Ascending order is needed here: each source lies at or after its target, so no value is
// overwritten before it is read. Entries beyond the first 16 keep their old contents.
void ShrinkTo16(orv::cfg::ImageRef image) {
  for (int i = 0; i < 16; ++i) {
    image.SetU32(LoadPoint(i), image.U32(LoadPoint(2 * i)));
    image.SetU32(RpmPoint(i), image.U32(RpmPoint(2 * i)));
  }
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) image.SetU32(Cell(r, c), image.U32(Cell(2 * r, 2 * c)));
}

// Blends each cell with the mean of its up to eight neighbours, weighted by factor: cell 10, mean
// 20 and factor 1 give 15, while factor 0 keeps 10. Results go to out, so every cell is computed
// from unsmoothed neighbours. A factor of -1 would divide by zero; on false, out is untouched.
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
      // A 1 by 1 table has no neighbours, so the cell stands in for the mean.
      const double m = count ? sum / count : cell;
      const double v = (m * factor + cell) / (static_cast<double>(factor) + 1.0);
      const float stored = static_cast<float>(v);
      out[static_cast<std::size_t>(r * n + c)] = std::isfinite(stored) ? stored : cell;
    }
  return true;
}

namespace {

// The rows and the bytes of one row that fit both the snapshot and the image.
bool RowsFit(std::size_t imageSize, std::size_t first, std::size_t rowStride, int columns, int& rows,
             std::size_t& rowBytes) {
  rows = std::clamp(rows, 0, kMaxPoints);
  rowBytes = 4 * static_cast<std::size_t>(std::clamp(columns, 0, kMaxPoints));
  if (rows == 0) return false;
  // The last row needs only its own bytes, not a full stride: first 0, stride 128, 16 rows and 16
  // columns end at 1984.
  const std::size_t end = first + rowStride * static_cast<std::size_t>(rows - 1) + rowBytes;
  return end <= imageSize;
}

}  // namespace

// Copies nothing if the block does not fit the image. Snapshot rows are kTableRowBytes apart
// whatever the image's stride.
void SaveRows(orv::cfg::ImageView image, std::size_t first, std::size_t rowStride, int columns, int rows,
              UndoSnapshot& snapshot) {
  std::size_t rowBytes = 0;
  if (!RowsFit(image.size(), first, rowStride, columns, rows, rowBytes)) return;
  for (int r = 0; r < rows; ++r)
    std::memcpy(snapshot.Bytes() + UndoRange::kRowsAt + UndoRange::kTableRowBytes * static_cast<std::size_t>(r),
                image.data() + first + rowStride * static_cast<std::size_t>(r), rowBytes);
}

// Needs the same layout arguments as the matching SaveRows, since the snapshot rows are read back
// purely by position.
void RestoreRows(orv::cfg::ImageRef image, std::size_t first, std::size_t rowStride, int columns, int rows,
                 const UndoSnapshot& snapshot) {
  std::size_t rowBytes = 0;
  if (!RowsFit(image.size(), first, rowStride, columns, rows, rowBytes)) return;
  for (int r = 0; r < rows; ++r)
    std::memcpy(image.data() + first + rowStride * static_cast<std::size_t>(r),
                snapshot.Bytes() + UndoRange::kRowsAt + UndoRange::kTableRowBytes * static_cast<std::size_t>(r), rowBytes);
}

}  // namespace basetable
