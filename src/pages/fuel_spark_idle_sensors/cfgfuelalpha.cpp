#include "pages/fuel_spark_idle_sensors/cfgfuelalpha.h"

#include <cmath>

#include "app/core/prefs.h"
#include "configdoc/configdoc.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/pagevalues.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

using pagevalues::CellNumber;
using pagevalues::Limited;
using pagevalues::PlaceControl;
using pagevalues::ReadFloats;

namespace {

constexpr HelpAnchor kAnchors[] = {
    {900, "#Table"},          {1003, "#XAxis"},         {1005, "#YAxis"},
    {1520, "#PulseWidth"},    {2260, "#RPMActivation"}, {2262, "#RPMActivation"},
    {2261, "#TPSActivation"}, {2263, "#TPSActivation"}, {2264, "#Activation"},
};

constexpr float kCellMax = 999.0f;
constexpr QRect kTablePlace(48, 160, 7 * 62, 7 * 28);

}  // namespace

CCfgFuelAlpha::CCfgFuelAlpha(QWidget* parent) : CConfigDlg(kDialogId, parent) {
  m_strHelpTopic = "tuning/fuel/fuel_alpha.htm";
  SetDefinitionsHelp("definitions/fuel/fuel_alpha.htm", kAnchors);
  resize(540, 420);

  m_frame = PlaceControl(new CBGFrame(this), kFrameId, QRect(2, 2, 536, 412));
  m_activationFrame = PlaceControl(new CGDIPFrame(this, QStringLiteral("ACTIVATION VALUES")), kActivationFrameId,
                                   QRect(10, 8, 520, 112));
  m_tableFrame =
      PlaceControl(new CGDIPFrame(this, QStringLiteral("FUEL FLOW (lb/hr)")), kTableFrameId, QRect(10, 128, 520, 280));
  m_tpsLabel =
      PlaceControl(new CGDIPGlowLabel(this, QStringLiteral("TPS Activation")), kTpsLabelId, QRect(24, 34, 160, 22));
  m_rpmLabel =
      PlaceControl(new CGDIPGlowLabel(this, QStringLiteral("RPM Activation")), kRpmLabelId, QRect(24, 62, 160, 22));
  m_tpsEdit = PlaceControl(new CNumericEdit(this, kTpsEditId), kTpsEditId, QRect(192, 32, 130, 26));
  m_rpmEdit = PlaceControl(new CNumericEdit(this, kRpmEditId), kRpmEditId, QRect(192, 60, 130, 26));
  m_info = PlaceControl(new CGDIPGlowLabel(this, QStringLiteral("Info")), kInfoId, QRect(24, 90, 496, 22));
  m_yLabel = PlaceControl(new CGDIPLabel(this, QStringLiteral("Y axis")), kYLabelId, QRect(20, 160, 24, 7 * 28));
  m_xLabel = PlaceControl(new CGDIPLabel(this, QStringLiteral("X Axis Label")), kXLabelId, QRect(48, 360, 7 * 62, 22));
  m_tableFrame->lower();
  m_activationFrame->lower();
  m_frame->lower();
  SetPlaceholderRect(kPlaceTable, kTablePlace);

  connect(m_tpsEdit, &CNumericEdit::nenChanged, this, &CCfgFuelAlpha::OnActivationChanged);
  connect(m_rpmEdit, &CNumericEdit::nenChanged, this, &CCfgFuelAlpha::OnActivationChanged);
}

CCfgFuelAlpha::~CCfgFuelAlpha() = default;

bool CCfgFuelAlpha::OnInitDialog() {
  m_bLoading = true;
  CConfigDlg::OnInitDialog();
  SetupNumericEdit(*m_tpsEdit, 0.0f, 100.0f, 0.1f, "%.1f %%", "%.1f");
  SetupNumericEdit(*m_rpmEdit, 0.0f, 15000.0f, 1.0f, "%.0f RPM", "%.0f");
  SetupTextLabel(*m_tpsLabel, QStringLiteral("Max Alpha-N TPS"), orv::StringAlignmentFar);
  SetupTextLabel(*m_rpmLabel, QStringLiteral("Max Alpha-N RPM"), orv::StringAlignmentFar);
  SetupBoldLabel(*m_info, QStringLiteral("These values also determine Alpha-N map axis ranges"),
                 orv::StringAlignmentNear);
  m_yLabel->SetText(QStringLiteral("TPS"));
  m_yLabel->m_fAngle = 90.0f;
  m_yLabel->ResetBuffers();
  m_xLabel->SetText(QStringLiteral("RPM"));
  CreateGrid();
  LoadPage();
  m_bLoading = false;
  return true;
}

void CCfgFuelAlpha::CreateGrid() {
  delete m_grid.data();
  m_grid = new CGridCtrlFixedAxis(this);
  m_grid->CreateSquare(this, PlaceholderRect(kPlaceTable), kPoints, kGridId, 14);
  m_grid->m_fClearValue = 0.0f;
  m_grid->show();
  ShowDataLogTrace();
}

// ---- the page contract ----

int CCfgFuelAlpha::LoadPage() {
  m_bLoading = true;
  if (CConfigDoc* doc = Doc()) {
    const orv::cfg::ImageView fuel = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel);
    // A stored value outside a field's range meets the field's own question;
    // Yes stores the bound through OnActivationChanged.
    m_tpsEdit->SetValue(fuel.F32(kTpsActivation), false);
    m_rpmEdit->SetValue(fuel.F32(kRpmActivation), false);
    // Axes that disagreed with the activation values were rewritten: an
    // automatic change, sent while online like an edit.
    if (RefreshTable()) OnChanged(kPageId);
  }
  m_bLoading = false;
  return 1;
}

int CCfgFuelAlpha::OnConfigNotify(int hint) {
  switch (hint) {
    case cfgpage::kHintOverlay:
      if (!ShowDataLogTrace() && m_grid) m_grid->HideTraceLine();
      return 1;
    case cfgpage::kHintLogCursor: ShowDataLogCursor(); return 1;
    case cfgpage::kHintOffline:
      if (m_grid) m_grid->HideTracePoint();
      return 1;
    case cfgpage::kHintLiveFrameShown: {
      CConfigDoc* doc = Doc();
      if (m_bLoading || !doc || !m_grid) return 1;
      // Engine speed and throttle position, whatever the load sensing.
      const float rpm = static_cast<float>(doc->GetChannelValue(2));
      const float tps = static_cast<float>(doc->GetChannelValue(30));
      if (std::isfinite(rpm) && std::isfinite(tps)) m_grid->SetTracePoint(rpm, tps);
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

int CCfgFuelAlpha::TransferPage(int retrieve) {
  QueueIcfRange(IcfType::Fuel, retrieve, kBlock, kBlockSize);
  return 1;
}

void CCfgFuelAlpha::SaveUndoState(int) {
  CConfigDoc* doc = Doc();
  if (!doc) return;
  const orv::cfg::ImageView fuel = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel);
  UndoSnapshot snapshot;
  pagevalues::SaveTableRows(fuel, kTable, kPoints, kPoints, snapshot);
  PushUndoSnapshot(0, snapshot);
}

void CCfgFuelAlpha::UndoLast(int) {
  CConfigDoc* doc = Doc();
  UndoSnapshot snapshot;
  if (!doc || !PopUndoSnapshot(0, snapshot)) return;
  pagevalues::RestoreTableRows(doc->Image(IcfType::Fuel), kTable, kPoints, kPoints, snapshot);
  RefreshTable();
  OnChanged(kPageId);
}

// ---- table ----

bool CCfgFuelAlpha::RefreshTable() {
  CConfigDoc* doc = Doc();
  if (!doc || !m_grid) return false;
  orv::cfg::ImageRef fuel = doc->Image(IcfType::Fuel);
  const double rpmActivation = fuel.F32(kRpmActivation);
  const double tpsActivation = fuel.F32(kTpsActivation);
  bool changed = false;
  for (int n = 0; n < kPoints; ++n) {
    // In double, so that a huge activation value cannot overflow before the
    // division; a point that is still no finite float is not stored.
    changed |= pagevalues::StoreIfChanged(fuel, kRpmAxis + 4 * n, static_cast<float>((n + 1) * rpmActivation / 6.0));
    changed |= pagevalues::StoreIfChanged(fuel, kTpsAxis + 4 * n, static_cast<float>(n * tpsActivation / 5.0));
  }
  const int axis = m_grid->AxisRow();
  for (int i = 0; i < kPoints; ++i) {
    const int t = kPoints - 1 - i;
    m_grid->FormatCellText(i, 0, "%.1f", static_cast<double>(fuel.F32(kTpsAxis + 4 * t)));
    m_grid->FormatCellText(axis, i + 1, "%.0f", static_cast<double>(fuel.F32(kRpmAxis + 4 * i)));
    for (int n = 0; n < kPoints; ++n)
      m_grid->FormatCellText(i, n + 1, "%.1f", static_cast<double>(Limited(fuel.F32(Cell(t, n)), 0.0f, kCellMax)));
  }
  ShowDataLogTrace();
  ShowDataLogCursor();
  m_grid->InvalidateGrid();
  return changed;
}

long CCfgFuelAlpha::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kGridId) return 0;
  switch (info.code) {
    case GVN_CELLEDITED: return OnCellEdited(info.row, info.column);
    case GVN_TABLECHANGED: OnChanged(kPageId); break;
    default: break;
  }
  return 0;
}

long CCfgFuelAlpha::OnCellEdited(int row, int column) {
  CConfigDoc* doc = Doc();
  if (!doc || !m_grid) return -1;
  // The axis row and the labels follow the activation values: an edit there
  // is refused (the grid puts the old text back and reports no change).
  if (row < 0 || row >= kPoints || column < 1 || column > kPoints) return -1;
  if (IsUndoCapture(0)) SaveUndoState(kGridId);
  const float v = CellNumber(m_grid->GetCellText(row, column), 0.0f, kCellMax);
  m_grid->FormatCellText(row, column, "%.1f", static_cast<double>(v));
  doc->Image(IcfType::Fuel).SetF32(Cell(kPoints - 1 - row, column - 1), v);
  return 0;
}

void CCfgFuelAlpha::OnActivationChanged(int controlId, double value) {
  CConfigDoc* doc = Doc();
  if (!doc || !std::isfinite(value)) return;
  orv::cfg::ImageRef fuel = doc->Image(IcfType::Fuel);
  if (controlId == kRpmEditId)
    fuel.SetF32(kRpmActivation, static_cast<float>(std::round(value)));
  else if (controlId == kTpsEditId)
    fuel.SetF32(kTpsActivation, static_cast<float>(value));
  else
    return;
  RefreshTable();
  OnChanged(kPageId);
}

// ---- data log ----

bool CCfgFuelAlpha::ShowDataLogTrace() {
  CConfigDoc* doc = Doc();
  const IDataLogSource* log = GetDataLog();
  if (!doc || !m_grid || !log || !Prefs().ActivateOverlay) return false;
  std::vector<float> xs, ys;
  if (!pagevalues::LoggedPath(*log, 2, 30, xs, ys)) return false;
  const orv::cfg::ImageView fuel = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel);
  const std::vector<float> rpm = ReadFloats(fuel, kRpmAxis, kPoints);
  const std::vector<float> tps = ReadFloats(fuel, kTpsAxis, kPoints);
  m_grid->DrawTraceLineLabeled(rpm.data(), tps.data(), xs.data(), ys.data(), static_cast<int>(xs.size()));
  return true;
}

void CCfgFuelAlpha::ShowDataLogCursor() {
  const IDataLogSource* log = GetDataLog();
  if (!m_grid || !log || IsEcuOnline()) return;
  if (const auto point = pagevalues::LoggedCursorPoint(*log, 2, 30)) m_grid->SetTracePoint(point->first, point->second);
}
