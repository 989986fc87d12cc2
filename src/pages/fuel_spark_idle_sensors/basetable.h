#pragma once
// The base table block at offset 0 of the Fuel and Spark images: an i32
// size flag (non-zero: 31 x 31, zero: 16 x 16), the table as float[31][31]
// (row = load breakpoint, column = rpm breakpoint, a stride of 31 for both
// sizes), the load axis float[31] and the rpm axis float[31]. The size
// conversion and the eight-neighbour smoothing are shared by the base fuel
// and base spark pages.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "configdoc/icf_types.h"
#include "configdoc/image_fields.h"
#include "pages/fuel_spark_idle_sensors/model/fuelicf.h"
#include "configdoc/le_bytes.h"

struct UndoSnapshot;

namespace basetable {

// The same places in the Spark image as in the Fuel image.
inline constexpr std::size_t kSizeFlag = fuel_icf::kTableSize;
inline constexpr std::size_t kTable = fuel_icf::kBaseTable;
inline constexpr std::size_t kLoadAxis = fuel_icf::kLoadAxis;
inline constexpr std::size_t kRpmAxis = fuel_icf::kRpmAxis;
inline constexpr std::uint32_t kBlockSize = fuel_icf::kBaseBlockSize;
inline constexpr int kMaxPoints = 31;
// The whole block, sent and retrieved as one.
inline constexpr ImageRange kBlockRanges[] = {{0, kBlockSize}};

constexpr std::size_t Cell(int row, int column) {
  return kTable + 4 * static_cast<std::size_t>(kMaxPoints * row + column);
}
constexpr std::size_t LoadPoint(int k) { return kLoadAxis + 4 * static_cast<std::size_t>(k); }
constexpr std::size_t RpmPoint(int k) { return kRpmAxis + 4 * static_cast<std::size_t>(k); }

// 31 when the size flag is set, else 16 (as the document's conversions read it).
int TableSize(orv::cfg::ImageView image);

// The first `count` points of an axis.
std::vector<float> ReadAxis(orv::cfg::ImageView image, std::size_t offset, int count);

// The cell part of the 16 x 16 to 31 x 31 spread on any 31 x 31 store:
// `move(r, c, R, C)` carries cell [r][c] to [R][C] (from the far corner
// down, so nothing is overwritten before it moved), then `mean(r, c, r1, c1,
// r2, c2)` sets [r][c] from its two neighbours: the odd rows at the even
// columns first, then every odd column.
template <class Move, class Mean>
void SpreadCells(Move move, Mean mean) {
  for (int r = 15; r >= 0; --r)
    for (int c = 15; c >= 0; --c) move(r, c, 2 * r, 2 * c);
  for (int r = 1; r <= 29; r += 2)
    for (int c = 0; c <= 30; c += 2) mean(r, c, r - 1, c, r + 1, c);
  for (int r = 0; r <= 30; ++r)
    for (int c = 1; c <= 29; c += 2) mean(r, c, r, c - 1, r, c + 1);
}

// 16 x 16 to 31 x 31 in place: the old points and cells go to the even
// indexes (both axes, the table), the odd ones take the mean of their two
// neighbours (rows first, then columns, so an odd row's odd cells average
// the means just made). A mean that is not finite is stored as 0. The size
// flag is not touched.
void SpreadTo31(orv::cfg::ImageRef image);
// 31 x 31 to 16 x 16 in place: index i takes index 2 i, ascending.
void ShrinkTo16(orv::cfg::ImageRef image);

// Eight-neighbour smoothing of the n x n table, every cell from the table
// as it was: new = (m f + cell) / (f + 1), m the mean of the cell's existing
// neighbours. Nothing for a factor of -1 or one that is not finite; a cell
// whose result is not finite keeps its value. Answers the n x n cells row
// by row (load row first).
bool Smooth8(orv::cfg::ImageView image, int n, float factor, std::vector<float>& out);

// The rows of an undo snapshot's table layout for any table of the image:
// `rows` rows of `columns` floats, row r at `first` + `rowStride` r in the
// image and at 248 + 124 r in the snapshot. SaveRows leaves the other
// snapshot bytes as they are; both do nothing for a table that does not fit
// the image.
void SaveRows(orv::cfg::ImageView image, std::size_t first, std::size_t rowStride, int columns, int rows,
              UndoSnapshot& snapshot);
void RestoreRows(orv::cfg::ImageRef image, std::size_t first, std::size_t rowStride, int columns, int rows,
                 const UndoSnapshot& snapshot);

}  // namespace basetable
