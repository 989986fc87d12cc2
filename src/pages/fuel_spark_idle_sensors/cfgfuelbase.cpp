#include "pages/fuel_spark_idle_sensors/cfgfuelbase.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/core/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "configdoc/units.h"
#include "controls/grid/gridcellnumeric.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

using namespace basetable;

namespace {

constexpr HelpAnchor kAnchors[] = {
    {900, "#Table"},          {901, "#XAxis"},  {1003, "#XAxis"},  {902, "#YAxis"},  {1005, "#YAxis"},
    {1622, "#EnlargeTable"},  {1623, "#ViewGraph"}, {2974, "#Value"}, {3390, "#Smooth"}, {3391, "#Smooth"},
    {3392, "#Smooth"},        {4181, "#Conversion"},
};

constexpr orv::COLORREF kCellGrey = 0xC8C8C8;
constexpr orv::COLORREF kCellRed = 0x0000FF;
constexpr float kCellMax = 9999.0f;
constexpr float kRpmMax = 15000.0f;
// The learn table, float[31][31] with the base table's indexing.
constexpr std::uint32_t kLearnTableOffset = fuel_icf::kLearnTable;
constexpr std::uint32_t kLearnTableBytes = 4 * kMaxPoints * kMaxPoints;

// Page geometry: the places of the grids (the 31 x 31 table with its axes
// and labels fits the 1024 x 768 page) and of the controls above them.
constexpr QRect kTable16(74, 66, 16 * 38, 16 * 24);
constexpr QRect kTable31(74, 66, 31 * 30, 31 * 20);
constexpr QRect kYAxisPlace(28, 66, 44, 10);
constexpr QRect kXAxisPlace(74, 460, 100, 22);

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Writes the points of `axis` that differ from `before`, only finite ones,
// through `convert`.
template <class Convert>
void StoreMovedPoints(orv::cfg::ImageRef image, std::size_t offset, const std::vector<float>& before,
                      const std::vector<float>& axis, Convert convert) {
  for (std::size_t k = 0; k < axis.size() && k < before.size(); ++k) {
    if (SameBits(axis[k], before[k])) continue;
    const float stored = convert(axis[k]);
    if (std::isfinite(stored)) image.SetF32(offset + 4 * k, stored);
  }
}

void SetReadOnly(CGridCtrl* grid, int row, int column, bool readOnly) {
  const std::uint32_t state = grid->GetCellState(row, column);
  grid->SetCellState(row, column, readOnly ? state | kCellReadOnly : state & ~std::uint32_t(kCellReadOnly));
}

template <class W>
W* Control(W* widget, int id, const QRect& rect) {
  orv::SetControlId(widget, id);
  widget->setGeometry(rect);
  return widget;
}

}  // namespace

CCfgFuelBase::CCfgFuelBase(QWidget* parent) : CConfigDlg(kDialogId, parent) {
  m_strHelpTopic = "tuning/fuel/fuel_base.htm";
  SetDefinitionsHelp("definitions/fuel/fuel_base.htm", kAnchors);
  resize(1024, 768);

  m_frame = Control(new CBGFrame(this), kFrameId, QRect(2, 2, 700, 500));
  m_title = Control(new CGDIPGlowLabel(this, QStringLiteral("Title Here")), kTitleId, QRect(74, 6, 600, 26));
  m_largeTable = Control(new CGDIPCheckbox(this, QStringLiteral("Large Table")), kLargeTableId,
                         QRect(74, 38, 110, 20));
  m_largeTable->SetControlId(kLargeTableId);
  m_conversion = Control(new CGDIPCheckbox(this, QStringLiteral("Conversion")), kConversionId,
                         QRect(200, 38, 110, 20));
  m_conversion->SetControlId(kConversionId);
  m_conversion->hide();
  m_smooth = Control(new CGDIPButton(this, QStringLiteral("Smooth")), kSmoothId, QRect(320, 36, 80, 24));
  m_smooth->SetControlId(kSmoothId);
  m_graphButton = Control(new CGDIPButton(this, QStringLiteral("Graph")), kGraphId, QRect(410, 36, 80, 24));
  m_graphButton->SetControlId(kGraphId);
  m_value = Control(new CGDIPLabel(this, QStringLiteral("Value")), kValueId, QRect(500, 38, 160, 20));
  m_smooth8 = Control(new CGDIPButton(this, QStringLiteral("Smooth8")), kSmooth8Id, QRect(670, 36, 80, 24));
  m_smooth8->SetControlId(kSmooth8Id);
  m_smooth8->hide();
  m_smoothFactor = Control(new QLineEdit(this), kSmoothFactorId, QRect(760, 38, 60, 20));
  m_smoothFactor->hide();
  m_yLabel = Control(new CGDIPLabel(this, QStringLiteral("Y axis")), kYLabelId, QRect(4, 66, 22, 384));
  m_xLabel = Control(new CGDIPLabel(this, QStringLiteral("X Axis Label")), kXLabelId, QRect(74, 484, 608, 20));
  m_frame->lower();

  SetPlaceholderRect(kPlaceTable16, kTable16);
  SetPlaceholderRect(kPlaceTable31, kTable31);
  SetPlaceholderRect(kPlaceYAxis, kYAxisPlace);
  SetPlaceholderRect(kPlaceXAxis, kXAxisPlace);

  connect(m_largeTable, &CGDIPCheckbox::command, this, [this] { OnLargeTable(); });
  connect(m_conversion, &CGDIPCheckbox::command, this, [this] { OnConversion(); });
  connect(m_smooth, &CGDIPButton::command, this, [this] { OnSmooth(); });
  connect(m_smooth8, &CGDIPButton::command, this, [this] { OnSmooth8(); });
  connect(m_graphButton, &CGDIPButton::command, this, [this] { OnViewGraph(); });
  connect(m_smoothFactor, &QLineEdit::textChanged, this, [this] { OnSmoothFactorChange(); });
}

CCfgFuelBase::~CCfgFuelBase() = default;

bool CCfgFuelBase::OnInitDialog() {
  SetLoading(true);
  CConfigDlg::OnInitDialog();
  const int sensing = GetLoadSensing();
  SetupHeadingLabel(*m_title, QString::fromLatin1(sensing == 3 ? kTitleVe : kTitleFlow),
                    orv::StringAlignmentCenter);
  m_conversion->setVisible(sensing != 1);
  m_value->m_nFontSize = 8;
  m_value->SetText(QString());
  m_graphButton->m_nAlign = 0;
  m_graphButton->update();
  if (CConfigDoc* doc = Doc()) m_yLabel->SetText(orv::FromAnsi(doc->GetLoadAxisName()));
  m_yLabel->m_fAngle = 90.0f;
  m_yLabel->ResetBuffers();
  m_xLabel->SetText(QStringLiteral("Engine RPM"));
  m_smoothFactor->setText(QString::fromStdString(orv::FormatC("%.3f", m_fSmoothFactor)));
  LoadPage();
  SetLoading(false);
  return true;
}

// ---- the page contract ----

int CCfgFuelBase::LoadPage() {
  SetLoading(true);
  CConfigDoc* doc = Doc();
  if (doc) {
    m_yLabel->SetText(orv::FromAnsi(doc->GetLoadAxisName()));
    CreateGrids();
    m_largeTable->SetCheck(static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel).I32(kSizeFlag) != 0);
    RefreshTable();
  }
  SetLoading(false);
  update();
  return 1;
}

int CCfgFuelBase::OnConfigNotify(int hint) {
  switch (hint) {
    case cfgpage::kHintOverlay:
      if (!ShowDataLogTrace() && m_grid) m_grid->HideTraceLine();
      return 1;
    case cfgpage::kHintLogCursor:
      ShowDataLogCursor();
      return 1;
    case cfgpage::kHintOffline:
      if (m_grid) m_grid->HideTracePoint();
      return 1;
    case cfgpage::kHintLiveFrameShown: {
      CConfigDoc* doc = Doc();
      if (m_bLoading || !doc || !m_grid) return 1;
      const float rpm = static_cast<float>(doc->GetChannelValue(2));
      const float load = static_cast<float>(doc->GetChannelValue(LoadChannel()));
      if (!std::isfinite(rpm) || !std::isfinite(load)) return 1;
      const orv::cfg::ImageView fuel = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel);
      const std::vector<float> rpmAxis = ReadAxis(fuel, kRpmAxis, m_n);
      const std::vector<float> loadAxis = ReadAxis(fuel, kLoadAxis, m_n);
      m_grid->SetTracePoint(rpm, load, rpmAxis.data(), loadAxis.data(), m_n);
      return 1;
    }
    default:
      if (hint == static_cast<int>(IcfKind(IcfType::Fuel).retrieve)) {
        LoadPage();
        return 1;
      }
      return 0;
  }
}

int CCfgFuelBase::TransferPage(int retrieve) {
  QueueIcfRange(IcfType::Fuel, retrieve, 0, kBlockSize);
  return 1;
}

void CCfgFuelBase::SaveUndoState(int) {
  CConfigDoc* doc = Doc();
  if (!doc) return;
  UndoSnapshot snapshot;
  SaveSnapshot(static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel), m_n, snapshot);
  PushUndoSnapshot(0, snapshot);
}

void CCfgFuelBase::UndoLast(int) {
  CConfigDoc* doc = Doc();
  UndoSnapshot snapshot;
  if (!doc || !PopUndoSnapshot(0, snapshot)) return;
  RestoreSnapshot(doc->Image(IcfType::Fuel), m_n, snapshot);
  RefreshTable();
  OnChanged(kPageId);
}

// ---- grids ----

void CCfgFuelBase::CreateGrids() {
  CConfigDoc* doc = Doc();
  if (!doc) return;
  const int n = basetable::TableSize(static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel));
  // A snapshot holds the rows of one size only: one of the other size would
  // restore the wrong layout (after a size change, a retrieve or a reload).
  if (n != m_n) ClearUndo(0);
  m_n = n;
  const QRect table = PlaceholderRect(m_n == 31 ? kPlaceTable31 : kPlaceTable16);
  const QRect xPlace(table.left(), table.bottom() + 1, table.width(), PlaceholderRect(kPlaceXAxis).height());
  const QRect yOld = PlaceholderRect(kPlaceYAxis);
  const QRect yPlace(yOld.left(), table.top(), table.left() - yOld.left(), table.height());
  SetPlaceholderRect(kPlaceXAxis, xPlace);
  SetPlaceholderRect(kPlaceYAxis, yPlace);
  m_xLabel->setGeometry(xPlace.left(), xPlace.bottom() + 3, xPlace.width(), m_xLabel->height());
  m_yLabel->setGeometry(m_yLabel->x(), yPlace.top(), m_yLabel->width(), yPlace.height());
  m_frame->setGeometry(2, 2, table.right() + 5, xPlace.bottom() + 20);

  delete m_grid.data();
  delete m_xAxis.data();
  delete m_yAxis.data();
  const int font = m_n == 31 ? 12 : 14;
  m_grid = new CGridCtrl3D(this);
  m_grid->CreateSquare(this, table, m_n, kTableGridId, font);
  for (int r = 0; r < m_n; ++r)
    for (int c = 0; c < m_n; ++c) m_grid->ChangeCellClass(r, c, CGridCellNumeric::Class());
  m_grid->m_fClearValue = 1.0f;
  ShowDataLogTrace();
  m_xAxis = new CGridCtrl3D(this);
  // Five-digit speeds fit the narrow columns of the large table only a size smaller.
  m_xAxis->CreateRow(this, xPlace, m_n, kXAxisGridId, m_n == 31 ? 10 : font);
  m_yAxis = new CGridCtrl3D(this);
  m_yAxis->CreateColumn(this, yPlace, m_n, kYAxisGridId, font);
  for (CGridCtrl3D* g : {m_grid.data(), m_xAxis.data(), m_yAxis.data()}) g->show();
}

std::string CCfgFuelBase::LoadFormat() const {
  CConfigDoc* doc = Doc();
  const std::string format = doc ? doc->GetLoadAxisFormat() : std::string();
  return format.empty() ? std::string("%.0f") : format;
}

void CCfgFuelBase::UpdateTitle() {
  const int sensing = GetLoadSensing();
  const char* title = nullptr;
  if (sensing == 0 || sensing == 2) {
    m_nMode = m_bConversion ? 1 : 0;
    title = m_bConversion ? kTitleVe : kTitleFlow;
  } else if (sensing == 3) {
    m_nMode = m_bConversion ? 2 : 0;
    title = m_bConversion ? kTitleFlow : kTitleVe;
  } else {
    m_nMode = 0;
  }
  if (title) SetupHeadingLabel(*m_title, QString::fromLatin1(title), orv::StringAlignmentCenter);
}

float CCfgFuelBase::ShownValue(int loadRow, int column, float stored) const {
  CConfigDoc* doc = Doc();
  if (!doc || m_nMode == 0) return stored;
  const orv::cfg::ImageView fuel = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel);
  const float rpm = fuel.F32(RpmPoint(column));
  const float load = fuel.F32(LoadPoint(loadRow));
  return m_nMode == 1 ? doc->FuelFlowToVe(rpm, load, stored) : doc->VeToFuelFlow(rpm, load, stored);
}

void CCfgFuelBase::ColourCell(int row, int column, float value) {
  CConfigDoc* doc = Doc();
  if (!doc || !m_grid) return;
  float flow = value;
  if (GetLoadSensing() == 3) {
    const orv::cfg::ImageView fuel = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel);
    flow = doc->VeToFuelFlow(fuel.F32(RpmPoint(column)), fuel.F32(LoadPoint(m_n - 1 - row)), value);
  }
  m_grid->SetCellBackColor(row, column, flow > doc->GetTotalInjectorFlow() ? kCellRed : kCellGrey);
}

void CCfgFuelBase::RefreshTable() {
  CConfigDoc* doc = Doc();
  if (!doc || !m_grid || !m_xAxis || !m_yAxis) return;
  UpdateTitle();
  const orv::cfg::ImageView fuel = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel);
  const bool psi = IsPsiDisplay();
  const std::string format = LoadFormat();
  const bool readOnly = m_nMode != 0;
  const auto learned = static_cast<const CConfigDoc*>(doc)->LearnedCellFlags();
  for (int i = 0; i < m_n; ++i) {
    const int k = m_n - 1 - i;
    const float load = fuel.F32(LoadPoint(k));
    m_yAxis->FormatCellText(i, 0, format.c_str(), static_cast<double>(psi ? KpaToPsig(load) : load));
    SetReadOnly(m_yAxis, i, 0, readOnly);
  }
  for (int j = 0; j < m_n; ++j) {
    m_xAxis->FormatCellText(0, j, "%.0f", static_cast<double>(fuel.F32(RpmPoint(j))));
    SetReadOnly(m_xAxis, 0, j, readOnly);
  }
  for (int i = 0; i < m_n; ++i) {
    const int k = m_n - 1 - i;
    for (int j = 0; j < m_n; ++j) {
      const float stored = fuel.F32(Cell(k, j));
      if (auto* cell = dynamic_cast<CGridCellNumeric*>(m_grid->GetCellObject(i, j)))
        cell->SetValue(ShownValue(k, j, stored), learned[static_cast<std::size_t>(kMaxPoints * k + j)] != 0);
      SetReadOnly(m_grid, i, j, readOnly);
      ColourCell(i, j, stored);
    }
  }
  ShowDataLogTrace();
  ShowDataLogCursor();
  m_grid->InvalidateGrid();
  m_xAxis->InvalidateGrid();
  m_yAxis->InvalidateGrid();
  UpdateValueReadout();
}

void CCfgFuelBase::UpdateValueReadout() {
  CConfigDoc* doc = Doc();
  QString text;
  if (doc && m_grid) {
    const CCellID focus = m_grid->GetFocusCell();
    if (focus.IsValid() && focus.row < m_n && focus.col < m_n) {
      const int k = m_n - 1 - focus.row;
      const float stored = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel).F32(Cell(k, focus.col));
      text = QString::fromStdString(orv::FormatC("%.3f", static_cast<double>(ShownValue(k, focus.col, stored))));
    }
  }
  m_value->SetText(text);
}

long CCfgFuelBase::OnGridEvent(const GridNotifyInfo& info) {
  const int id = info.controlId;
  if (id < kTableGridId || id > kYAxisGridId) return 0;
  switch (info.code) {
    case GVN_CELLEDITED: OnCellEdited(id, info.row, info.column); break;
    case GVN_TABLECHANGED: OnChanged(kPageId); break;
    case GVN_SELECTIONCHANGED:
      if (id == kTableGridId) UpdateValueReadout();
      break;
    default: break;
  }
  return 0;
}

void CCfgFuelBase::OnCellEdited(int controlId, int row, int column) {
  CConfigDoc* doc = Doc();
  if (!doc || !m_grid || !m_xAxis || !m_yAxis) return;
  if (IsUndoCapture(0)) SaveUndoState(controlId);
  orv::cfg::ImageRef fuel = doc->Image(IcfType::Fuel);
  if (controlId == kTableGridId) {
    if (row < 0 || row >= m_n || column < 0 || column >= m_n) return;
    const int k = m_n - 1 - row;
    const float v = std::clamp(static_cast<float>(orv::ParseDouble(m_grid->GetCellText(row, column))), 0.0f, kCellMax);
    if (auto* cell = dynamic_cast<CGridCellNumeric*>(m_grid->GetCellObject(row, column)))
      cell->SetValue(v, doc->LearnedCellFlags()[static_cast<std::size_t>(kMaxPoints * k + column)] != 0);
    ColourCell(row, column, v);
    fuel.SetF32(Cell(k, column), v);
  } else if (controlId == kXAxisGridId) {
    if (column < 0 || column >= m_n) return;
    const float v = static_cast<float>(orv::ParseDouble(m_xAxis->GetCellText(row, column)));
    std::vector<float> axis = ReadAxis(fuel, kRpmAxis, m_n);
    const std::vector<float> before = axis;
    const float stored = m_xAxis->EditColumnAxisValue(column, v, 0.0f, kRpmMax, axis.data(), "%.0f", m_n);
    axis[static_cast<std::size_t>(column)] = stored;
    StoreMovedPoints(fuel, kRpmAxis, before, axis, [](float x) { return x; });
    m_xAxis->FormatCellText(row, column, "%.0f", static_cast<double>(stored));
    ShowDataLogTrace();
  } else {
    if (row < 0 || row >= m_n) return;
    const int k = m_n - 1 - row;
    const float v = static_cast<float>(orv::ParseDouble(m_yAxis->GetCellText(row, column)));
    const std::string format = LoadFormat();
    const bool psi = IsPsiDisplay();
    std::vector<float> axis = ReadAxis(fuel, kLoadAxis, m_n);
    // With psi shown the edit works on the axis in psi; only the points it
    // moved go back as kPa, the others keep their stored bytes.
    if (psi)
      for (float& p : axis) p = KpaToPsig(p);
    const std::vector<float> before = axis;
    const float stored = m_yAxis->EditRowAxisValue(k, v, doc->GetLoadAxisMin(), doc->GetLoadAxisMax(), axis.data(),
                                                   format, m_n);
    axis[static_cast<std::size_t>(k)] = stored;
    if (psi)
      StoreMovedPoints(fuel, kLoadAxis, before, axis, [](float p) { return PsigToKpa(p); });
    else
      StoreMovedPoints(fuel, kLoadAxis, before, axis, [](float x) { return x; });
    m_yAxis->FormatCellText(row, 0, format.c_str(), static_cast<double>(stored));
    ShowDataLogTrace();
  }
  UpdateValueReadout();
}

// ---- buttons ----

void CCfgFuelBase::OnLargeTable() {
  CConfigDoc* doc = Doc();
  if (!doc) return;
  orv::cfg::ImageRef fuel = doc->Image(IcfType::Fuel);
  const bool wasLarge = basetable::TableSize(fuel) == 31;
  const int answer = orv::MessageBox(kLearnQuestion, kLearnCaption, orv::MB_YESNOCANCEL);
  if (answer != orv::IDYES && answer != orv::IDNO) {
    m_largeTable->SetCheck(fuel.I32(kSizeFlag) != 0);
    return;
  }
  if (answer == orv::IDYES) {
    doc->ApplyFuelLearn();
  } else {
    for (int k = 0; k < kMaxPoints * kMaxPoints; ++k) fuel.SetF32(kLearnTableOffset + 4 * static_cast<std::size_t>(k), 0.0f);
  }
  const bool large = m_largeTable->GetCheck() != 0;
  fuel.SetI32(kSizeFlag, large ? 1 : 0);
  if (large && !wasLarge) SpreadTo31(fuel);
  else if (!large && wasLarge) ShrinkTo16(fuel);
  LoadPage();
  if (IsEcuOnline()) QueueIcfRange(IcfType::Fuel, 0, kLearnTableOffset, kLearnTableBytes);
  OnChanged(kPageId);
}

void CCfgFuelBase::OnSmooth() {
  CConfigDoc* doc = Doc();
  if (!doc || !m_grid) return;
  if (IsUndoCapture(0)) SaveUndoState(kTableGridId);
  // Each selected cell is smoothed in place, so later cells see the
  // neighbours already smoothed.
  for (int i = 0; i < m_n; ++i)
    for (int j = 0; j < m_n; ++j)
      if (m_grid->GetCellState(i, j) & kCellSelected) doc->SmoothFuelCell(m_n - 1 - i, j);
  RefreshTable();
  OnChanged(kPageId);
}

void CCfgFuelBase::OnSmooth8() {
  CConfigDoc* doc = Doc();
  if (!doc) return;
  std::vector<float> cells;
  if (!Smooth8(static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel), m_n, m_fSmoothFactor, cells)) return;
  if (IsUndoCapture(0)) SaveUndoState(kTableGridId);
  orv::cfg::ImageRef fuel = doc->Image(IcfType::Fuel);
  for (int r = 0; r < m_n; ++r)
    for (int c = 0; c < m_n; ++c) fuel.SetF32(Cell(r, c), cells[static_cast<std::size_t>(r * m_n + c)]);
  RefreshTable();
  OnChanged(kPageId);
}

void CCfgFuelBase::OnConversion() {
  if (GetLoadSensing() == 1) return;
  m_bConversion = m_conversion->GetCheck() != 0;
  RefreshTable();
}

cfgpage::TuningRegion CCfgFuelBase::GraphRegion() const {
  cfgpage::TuningRegion region;
  if (!m_grid || m_grid->GetSelectedCount() <= 3) return region;
  const GridCellRange range = m_grid->GetSelectionRange();
  if (!range.IsValid()) return region;
  region.firstColumn = static_cast<std::uint8_t>(range.minCol);
  region.firstRow = static_cast<std::uint8_t>(m_n - 1 - range.maxRow);
  region.columnCount = static_cast<std::uint8_t>(range.maxCol - range.minCol + 1);
  region.rowCount = static_cast<std::uint8_t>(range.maxRow - range.minRow + 1);
  return region;
}

void CCfgFuelBase::OnViewGraph() { GoToPage(kFuelIcfCommand, kGraphPageId, GraphRegion().Pack()); }

void CCfgFuelBase::OnSmoothFactorChange() {
  // A number beyond the float range counts as no factor (Smooth8 then does nothing).
  const double factor = orv::ParseDouble(orv::ToAnsi(m_smoothFactor->text()));
  m_fSmoothFactor = std::fabs(factor) <= std::numeric_limits<float>::max() ? static_cast<float>(factor)
                                                                           : std::numeric_limits<float>::infinity();
}

// ---- data log ----

bool CCfgFuelBase::ShowDataLogTrace() {
  CConfigDoc* doc = Doc();
  const IDataLogSource* log = GetDataLog();
  if (!doc || !m_grid || !log || !Prefs().ActivateOverlay) return false;
  const std::optional<DataLogRange> range = DataLogZoomRange(*log);
  if (!range) return false;
  const int loadChannel = LoadChannel();
  std::vector<float> xs, ys;
  for (int s = range->first; s <= range->last; ++s) {
    const std::optional<float> x = DataLogValue(*log, 2, s);
    const std::optional<float> y = DataLogValue(*log, loadChannel, s);
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) continue;
    xs.push_back(*x);
    ys.push_back(*y);
  }
  if (xs.empty()) return false;
  const orv::cfg::ImageView fuel = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel);
  const std::vector<float> rpmAxis = ReadAxis(fuel, kRpmAxis, m_n);
  const std::vector<float> loadAxis = ReadAxis(fuel, kLoadAxis, m_n);
  m_grid->DrawTraceLine(rpmAxis.data(), loadAxis.data(), m_n, xs.data(), ys.data(), static_cast<int>(xs.size()));
  return true;
}

void CCfgFuelBase::ShowDataLogCursor() {
  CConfigDoc* doc = Doc();
  const IDataLogSource* log = GetDataLog();
  if (!doc || !m_grid || !log || IsEcuOnline()) return;
  const int s = log->CursorSample();
  if (s == -1) return;
  const std::optional<float> x = DataLogValue(*log, 2, s);
  const std::optional<float> y = DataLogValue(*log, LoadChannel(), s);
  if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return;
  const orv::cfg::ImageView fuel = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel);
  const std::vector<float> rpmAxis = ReadAxis(fuel, kRpmAxis, m_n);
  const std::vector<float> loadAxis = ReadAxis(fuel, kLoadAxis, m_n);
  m_grid->SetTracePoint(*x, *y, rpmAxis.data(), loadAxis.data(), m_n);
}
