#pragma once
// The base of the power-adder and drivetrain pages: a config page laid out
// by Qt layouts, with the pieces these pages share: small builders for the
// painted controls, the groups of I/O rows of the inputs/outputs pages, the
// page's grids and the editing of their axis cells.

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

class CBGFrame;
class CGDIPCheckbox;
class CGDIPFrame;
class CGDIPGlowLabel;
class CGridCtrl3D;
class CNumericEdit;
class QGridLayout;
class QVBoxLayout;

class CCfgIcfPage : public CConfigDlg {
  Q_OBJECT
 public:
  using CConfigDlg::CConfigDlg;

 protected:
  // A load recomputed stored bytes: an automatic change, marked and, while
  // online, queued like an edit (no hint to the other views is needed beyond
  // OnChanged's).
  void CommitAutomaticChange() { Commit(); }

  // ---- builders: each control gets its id and the page as parent ----
  // The page background (3500) at the top left of the page, holding the
  // page's controls through the layout the caller gives it.
  CBGFrame* MakeBackground();
  // The background with a column of group frames.
  QVBoxLayout* MakeColumnPage();
  CGDIPFrame* MakeGroup(int id, const char* caption);
  // A painted 8 pt label without glow, right-aligned unless told.
  CGDIPGlowLabel* MakeLabel(int id, const char* text, int align = 2);
  CGDIPCheckbox* MakeCheck(int id, const char* text);
  CComboBoxNoScroll* MakeCombo(int id);
  CNumericEdit* MakeNumeric(int id);
  // Sizes the page to the page background (1024 x 768), or larger when its
  // layout needs more room (the view then scrolls).
  void FitPageToLayout();

  // The body of an inputs/outputs page: a group of input rows (1525) and a
  // group of output rows (1526), each under its three column headings.
  void MakeIoGroups(const char* inputsCaption, std::span<const IoRowDef> inputs, const char* outputsCaption,
                    std::span<const IoRowDef> outputs);

  // A table (square), column-axis (one row) or row-axis (one column) grid
  // of `count` cells per side in the place the page gave `placeId`, owned by
  // the page and shown.
  enum class GridShape { Square, Row, Column };
  CGridCtrl3D* MakeGrid(GridShape shape, int placeId, int count, int gridId);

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
