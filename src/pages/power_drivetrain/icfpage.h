#pragma once
// The base of the power-adder and drivetrain pages: a config page laid out
// by Qt layouts (the page base's builders), with the pieces these pages
// share: the editing of their grids' axis cells and value rows.

#include <QRect>
#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pages/base/configdlg.h"
#include "configdoc/le_bytes.h"
#include "pages/power_drivetrain/model/byterange.h"
#include "platform/qt/controlid.h"

class CGridCtrl3D;

// One table of controls from the parts a page shares with others (a
// curve editor's controls after the page's own), in stacking order.
template <std::size_t... N>
constexpr std::array<PageField, (N + ...)> JoinControls(const std::array<PageField, N>&... parts) {
  std::array<PageField, (N + ...)> all{};
  std::size_t k = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + static_cast<std::ptrdiff_t>(k)), k += N), ...);
  return all;
}

// Entry k of `texts` as the list item of value k (a list that stores the
// index of its entry).
template <std::size_t N>
constexpr std::array<ChoiceItem, N> IndexedChoices(const std::array<const char*, N>& texts) {
  std::array<ChoiceItem, N> items{};
  for (std::size_t k = 0; k < N; ++k) items[k] = {texts[k], static_cast<std::int32_t>(k)};
  return items;
}

// A curve graph of class G answering with command id `id`, for a Custom
// entry of a page's table.
template <class G, int id>
QWidget* MakeGraph(QWidget* parent) {
  auto* graph = new G(parent);
  graph->SetControlId(id);
  return graph;
}

class QGridLayout;

class CCfgIcfPage : public CConfigDlg {
  Q_OBJECT
 public:
  using CConfigDlg::CConfigDlg;

 protected:
  // A load recomputed stored bytes: an automatic change, marked and, while
  // online, queued like an edit (no hint to the other views is needed beyond
  // OnChanged's).
  void CommitAutomaticChange() { Commit(); }

  // The built control of declared entry `id` on row `row` of `grid`, in
  // column 1, and its label (when it has one) in column 0.
  void PlaceFieldRow(QGridLayout* grid, int row, int id);

  // The typed text of an axis grid's breakpoint `index` (row axis: cell
  // (count - 1 - index, 0); column axis: cell (0, index)) read, held to
  // [lo, hi] and given to the grid's axis editor over the `count` floats at
  // `first` in the image; the breakpoint and every neighbour the editor
  // moved are stored (the others keep their bytes) and the cell is written
  // with `format`. Answers the stored value.
  float EditAxisCell(CGridCtrl3D& grid, bool rowAxis, int index, std::size_t first, int count, double lo, double hi,
                     const char* format);

  // An event of a one-row value grid of `count` cells: a table change (a
  // paste, a fill, a clear) commits; a typed cell (0, column) goes to
  // `edit(column)`; anything else is ignored.
  template <class Edit>
  void OnValueRowEvent(const GridNotifyInfo& info, int count, Edit&& edit) {
    if (info.code == GVN_TABLECHANGED)
      Commit();
    else if (info.code == GVN_CELLEDITED && info.row == 0 && info.column >= 0 && info.column < count)
      edit(info.column);
  }
};
