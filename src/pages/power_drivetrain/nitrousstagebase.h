#pragma once
// What the two pages of a nitrous stage share: the stage the page shows
// (its page id, kept in m_nViewId, counted from the first of four), rows of
// 16 cells written from and typed into the stage's floats, undo blocks,
// curve drags copied back, and the values the operating-point marks read
// live or at the data log's cursor.

#include <array>
#include <cstddef>
#include <optional>

#include "pages/power_drivetrain/icfpage.h"
#include "pages/power_drivetrain/model/nitrousstage.h"

class CGDIPGraph;
class CGridCtrlORVX;

class CNitrousStageBase : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kPoints = nitrous_stage::kPoints;

  // Stage 0..3 and its record's offset in the image.
  int StageIndex() const { return nitrous_stage::StageOf(m_nViewId, m_firstPage); }
  std::size_t StageOffset() const { return nitrous_icf::Stage(StageIndex()); }
  // The stage's 16 floats at `field` (relative to the stage).
  std::array<float, kPoints> StageFloats(std::size_t field) const;

 protected:
  CNitrousStageBase(int dialogId, int firstPage, QWidget* parent);

  // Pulls a page id outside the four to the first (a page made without the
  // factory) and makes it the page's id; from OnInitDialog.
  void SettleStage();

  // Writes 16 cells of `row` from the 16 floats at image offset `first`.
  void WriteRow(CGridCtrlORVX* grid, int row, std::size_t first, const char* format) const;
  // The typed text of cell (row, column) read, held to [lo, hi], written
  // back with `format` and stored as point `column` of the 16 floats at
  // `first`. Answers the stored value.
  float StoreCell(CGridCtrlORVX& grid, int row, int column, std::size_t first, double lo, double hi,
                  const char* format);
  // The graph's 16 values held to [lo, hi] into the floats at `first`.
  void StoreCurve(const CGDIPGraph& graph, std::size_t first, double lo, double hi);

  // What an undo snapshot of `stack` holds: the 16 floats of the stage's
  // `field` in block `block` (0: the snapshot's first 31 words, 1: the
  // second).
  UndoRange StageCurve(int stack, std::size_t field, int block) const {
    return {stack, StageOffset() + field, 4 * kPoints, UndoRange::kTableRowBytes * std::size_t(block)};
  }

  // A mark's X: the live channel value, or the value logged at the data
  // log's cursor; nothing when it is not a finite float.
  std::optional<float> LiveValue(int channel) const;
  // Whether the log cursor marks are drawn at all: offline, with a data log
  // open and its cursor set.
  bool LogCursorSet() const;
  std::optional<float> LoggedValue(int channel) const;

  int m_firstPage;
};
