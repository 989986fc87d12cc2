#pragma once
// The base of the power-adder and drivetrain pages: a config page laid out
// by Qt layouts (the page base's builders), with the pieces these pages
// share: the editing of their grids' axis cells and value rows.

#include <QRect>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/workspace/configdlg.h"
#include "configdoc/le_bytes.h"
#include "pages/power_drivetrain/model/byterange.h"
#include "platform/qt/controlid.h"

class CGridCtrl3D;

class CCfgIcfPage : public CConfigDlg {
  Q_OBJECT
 public:
  using CConfigDlg::CConfigDlg;

 protected:
  // A load recomputed stored bytes: an automatic change, marked and, while
  // online, queued like an edit (no hint to the other views is needed beyond
  // OnChanged's).
  void CommitAutomaticChange() { Commit(); }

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
