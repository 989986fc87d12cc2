/*
 * Places declared controls as label and control rows of a grid layout, and carries a typed axis
 * breakpoint from a grid cell into the image. An axis edit works on a float copy of the axis,
 * which the grid's axis editor may rework, then stores only the edited and moved breakpoints. It
 * does not call Commit itself.
 */
#include "pages/power_drivetrain/icfpage.h"

#include <QGridLayout>
#include <algorithm>
#include <cmath>

#include "shared/dialogs/combodata.h"
#include "pages/base/place.h"
#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/qt/controlid.h"

// ---- declared rows ----

void CCfgIcfPage::PlaceFieldRow(QGridLayout* grid, int row, int id) {
  const PageField* f = DeclaredField(id);
  if (!grid || !f) return;
  if (f->labelId) grid->addWidget(Control(f->labelId), row, 0);
  grid->addWidget(Control(id), row, 1);
}

// ---- axis grids ----

float CCfgIcfPage::EditAxisCell(CGridCtrl3D& grid, bool rowAxis, int index, std::size_t first, int count, double lo,
                                double hi, const char* format) {
  // Row axes run bottom to top: with 16 breakpoints, index 0 is row 15. The index must lie in
  // 0..count - 1, since it addresses the copied axis directly.
  const int row = rowAxis ? count - 1 - index : 0, column = rowAxis ? 0 : index;
  const float typed = typedvalue::ReadClamped(grid.GetCellText(row, column), lo, hi);
  orv::cfg::ImageRef image = Image();
  std::vector<float> axis(std::size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) axis[std::size_t(i)] = image.F32(first + 4 * std::size_t(i));
  // Kept to tell afterwards which neighbours the editor moved.
  const std::vector<float> before = axis;
  const float flo = typedvalue::ClampF(lo, lo, hi), fhi = typedvalue::ClampF(hi, lo, hi);
  const float edited = rowAxis ? grid.EditRowAxisValue(index, typed, flo, fhi, axis.data(), format, count)
                               : grid.EditColumnAxisValue(index, typed, flo, fhi, axis.data(), format, count);
  axis[std::size_t(index)] = typedvalue::ClampF(edited, lo, hi);
  for (int i = 0; i < count; ++i) {
    const float v = axis[std::size_t(i)];
    // The negated == also counts a NaN as moved, so it is passed through the clamp too.
    if (i == index || !(v == before[std::size_t(i)])) image.SetF32(first + 4 * std::size_t(i), typedvalue::ClampF(v, lo, hi));
  }
  grid.FormatCellText(row, column, format, double(axis[std::size_t(index)]));
  return axis[std::size_t(index)];
}
