#include "pages/power_drivetrain/icfpage.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "shared/dialogs/combodata.h"
#include "app/workspace/place.h"
#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/qt/controlid.h"

// ---- axis grids ----

float CCfgIcfPage::EditAxisCell(CGridCtrl3D& grid, bool rowAxis, int index, std::size_t first, int count, double lo,
                                double hi, const char* format) {
  const int row = rowAxis ? count - 1 - index : 0, column = rowAxis ? 0 : index;
  const float typed = typedvalue::ReadClamped(grid.GetCellText(row, column), lo, hi);
  orv::cfg::ImageRef image = Image();
  std::vector<float> axis(std::size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) axis[std::size_t(i)] = image.F32(first + 4 * std::size_t(i));
  const std::vector<float> before = axis;
  const float flo = typedvalue::ClampF(lo, lo, hi), fhi = typedvalue::ClampF(hi, lo, hi);
  const float edited = rowAxis ? grid.EditRowAxisValue(index, typed, flo, fhi, axis.data(), format, count)
                               : grid.EditColumnAxisValue(index, typed, flo, fhi, axis.data(), format, count);
  axis[std::size_t(index)] = typedvalue::ClampF(edited, lo, hi);
  for (int i = 0; i < count; ++i) {
    const float v = axis[std::size_t(i)];
    if (i == index || !(v == before[std::size_t(i)])) image.SetF32(first + 4 * std::size_t(i), typedvalue::ClampF(v, lo, hi));
  }
  grid.FormatCellText(row, column, format, double(axis[std::size_t(index)]));
  return axis[std::size_t(index)];
}

CGridCtrl3D* CCfgIcfPage::MakeGrid(GridShape shape, int placeId, int count, int gridId) {
  auto* grid = new CGridCtrl3D(this);
  const QRect place = PlaceholderRect(placeId);
  if (shape == GridShape::Square)
    grid->CreateSquare(this, place, count, gridId, 14);
  else if (shape == GridShape::Row)
    grid->CreateRow(this, place, count, gridId, 14);
  else
    grid->CreateColumn(this, place, count, gridId, 14);
  grid->SetGridOwner(this);
  grid->show();
  return grid;
}

// ---- builders ----

CBGFrame* CCfgIcfPage::MakeBackground() {
  auto* background = page::Named(new CBGFrame(this), 3500);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(background, 0, Qt::AlignLeft | Qt::AlignTop);
  return background;
}

QVBoxLayout* CCfgIcfPage::MakeColumnPage() {
  auto* column = new QVBoxLayout(MakeBackground());
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(12);
  return column;
}

CGDIPFrame* CCfgIcfPage::MakeGroup(int id, const char* caption) {
  return page::Named(new CGDIPFrame(this, QString::fromLatin1(caption)), id);
}

CGDIPGlowLabel* CCfgIcfPage::MakeLabel(int id, const char* text, int align) {
  auto* label = page::Named(new CGDIPGlowLabel(this), id);
  SetupTextLabel(*label, QString::fromLatin1(text), align);
  label->setMinimumHeight(18);
  // Painted labels have no size of their own: room for the longest line.
  const QFontMetrics metrics(orv::ArialBlackFont(8, true));
  int width = 0;
  for (const QString& line : QString::fromLatin1(text).split(QLatin1Char('\n')))
    width = std::max(width, metrics.horizontalAdvance(line));
  if (width > 0) label->setMinimumWidth(width * 11 / 10 + 12);
  return label;
}

CGDIPCheckbox* CCfgIcfPage::MakeCheck(int id, const char* text) {
  auto* box = page::Named(new CGDIPCheckbox(this, QString::fromLatin1(text)), id);
  box->SetControlId(id);
  return box;
}

CComboBoxNoScroll* CCfgIcfPage::MakeCombo(int id) { return page::Named(new CComboBoxNoScroll(this), id); }

CNumericEdit* CCfgIcfPage::MakeNumeric(int id) {
  auto* edit = page::Named(new CNumericEdit(this, id), id);
  edit->setMinimumSize(110, 24);
  return edit;
}

void CCfgIcfPage::FitPageToLayout() {
  // Group frames hold their contents and their caption.
  const QFontMetrics caption(orv::ArialBlackFont(12, true));
  for (CGDIPFrame* frame : findChildren<CGDIPFrame*>()) {
    int width = caption.horizontalAdvance(frame->GetText()) * 6 / 5 + 40;
    if (frame->layout()) width = std::max(width, frame->layout()->minimumSize().width());
    frame->setMinimumWidth(width);
  }
  QSize size(kDefaultPageWidth, kDefaultPageHeight);
  if (layout()) size = size.expandedTo(layout()->minimumSize());
  resize(size);
}

// ---- I/O rows ----

void CCfgIcfPage::MakeIoGroups(const char* inputsCaption, std::span<const IoRowDef> inputs,
                               const char* outputsCaption, std::span<const IoRowDef> outputs) {
  QVBoxLayout* column = MakeColumnPage();
  struct Group {
    int frameId;
    IoGroup group;
    const char* caption;
    std::span<const IoRowDef> rows;
  };
  const Group groups[2] = {{1525, IoGroup::Inputs, inputsCaption, inputs},
                           {1526, IoGroup::Outputs, outputsCaption, outputs}};
  for (const Group& g : groups) {
    CGDIPFrame* frame = MakeGroup(g.frameId, g.caption);
    auto* grid = new QGridLayout(frame);
    AddIoHeadings(g.group, grid);
    int row = 1;
    for (const IoRowDef& def : g.rows) AddIoRow(grid, row++, def);
    column->addWidget(frame);
  }
  column->addStretch(1);
  FitPageToLayout();
}
