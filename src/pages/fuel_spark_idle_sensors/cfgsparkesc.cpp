#include "pages/fuel_spark_idle_sensors/cfgsparkesc.h"

#include <QCursor>
#include <cmath>

#include "app/core/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/pagevalues.h"
#include "platform/qt/controlid.h"

using pagevalues::CellNumber;
using pagevalues::Limited;
using pagevalues::PlaceControl;

namespace {

constexpr HelpAnchor kAnchors[] = {
    {900, "#MaxTimingRetard"},       {1003, "#MaxTimingRetard"},      {1005, "#MaxTimingRetard"},
    {2255, "#MaxTimingRetard"},      {2253, "#ESCRetardPerRing"},     {2256, "#ESCRetardPerRing"},
    {2254, "#ESCTimingRestoreRate"}, {2258, "#ESCTimingRestoreRate"}, {2257, "#ESC"},
};

constexpr float kRetardMax = 50.0f;
constexpr QRect kTablePlace(48, 176, 9 * 58, 9 * 26);

}  // namespace

CCfgSparkESC::CCfgSparkESC(QWidget* parent) : CConfigDlg(kDialogId, parent) {
  m_strHelpTopic = "tuning/spark/spark_ESC.htm";
  SetDefinitionsHelp("definitions/spark/spark_ESC.htm", kAnchors);
  resize(600, 480);

  m_frame = PlaceControl(new CBGFrame(this), kFrameId, QRect(2, 2, 596, 474));
  m_escFrame =
      PlaceControl(new CGDIPFrame(this, QStringLiteral("ESC PARAMETERS")), kEscFrameId, QRect(10, 8, 580, 110));
  m_tableFrame =
      PlaceControl(new CGDIPFrame(this, QStringLiteral("MAX TIMING RETARD")), kTableFrameId, QRect(10, 126, 580, 340));
  m_retardLabel =
      PlaceControl(new CGDIPGlowLabel(this, QStringLiteral("Retard Per Ring")), kRetardLabelId, QRect(24, 34, 200, 22));
  m_restoreLabel = PlaceControl(new CGDIPGlowLabel(this, QStringLiteral("Timing Restore Rate\n(Degrees per Second)")),
                                kRestoreLabelId, QRect(24, 64, 200, 40));
  m_retard = PlaceControl(new CNumericEdit(this, kRetardEditId), kRetardEditId, QRect(236, 32, 120, 26));
  m_restore = PlaceControl(new CNumericEdit(this, kRestoreEditId), kRestoreEditId, QRect(236, 70, 120, 26));
  m_yLabel = PlaceControl(new CGDIPLabel(this, QStringLiteral("Y axis")), kYLabelId, QRect(20, 176, 24, 8 * 26));
  m_xLabel = PlaceControl(new CGDIPLabel(this, QStringLiteral("X Axis Label")), kXLabelId,
                          QRect(48 + 58, 176 + 9 * 26 + 4, 8 * 58, 22));
  m_tableFrame->lower();
  m_escFrame->lower();
  m_frame->lower();
  SetPlaceholderRect(kPlaceTable, kTablePlace);

  connect(m_retard, &CNumericEdit::nenChanged, this, &CCfgSparkESC::OnEditChanged);
  connect(m_restore, &CNumericEdit::nenChanged, this, &CCfgSparkESC::OnEditChanged);
}

CCfgSparkESC::~CCfgSparkESC() = default;

bool CCfgSparkESC::OnInitDialog() {
  m_bLoading = true;
  CConfigDlg::OnInitDialog();
  // The degree sign in the 8-bit display format.
  SetupNumericEdit(*m_retard, 1.0f, 25.0f, 1.0f, "%.0f\xB0", "%.0f");
  SetupNumericEdit(*m_restore, 1.0f, 25.0f, 1.0f, "%.0f\xB0", "%.0f");
  SetupTextLabel(*m_retardLabel, QStringLiteral("Retard Per Ring"), orv::StringAlignmentFar);
  SetupTextLabel(*m_restoreLabel, QStringLiteral("Timing Restore Rate\n(Degrees per Second)"), orv::StringAlignmentFar);
  m_yLabel->SetText(Prefs().PressureIsPSI ? QStringLiteral("MAP [PSIA]") : QStringLiteral("MAP [kPA]"));
  m_yLabel->m_fAngle = 90.0f;
  m_yLabel->ResetBuffers();
  m_xLabel->SetText(QStringLiteral("RPM"));

  delete m_grid.data();
  m_grid = new CGridCtrlFixedAxis(this);
  m_grid->CreateSquare(this, PlaceholderRect(kPlaceTable), kPoints, kGridId, 14);
  m_grid->m_fClearValue = 0.0f;
  m_grid->show();
  LoadPage();
  m_bLoading = false;
  return true;
}

// ---- the page contract ----

int CCfgSparkESC::LoadPage() {
  m_bLoading = true;
  if (CConfigDoc* doc = Doc()) {
    const orv::cfg::ImageView spark = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Spark);
    m_retard->SetValue(static_cast<double>(spark.U32(kRetardPerRing)), false);
    m_restore->SetValue(static_cast<double>(spark.U32(kRestoreRate)), false);
    RefreshTable();
  }
  m_bLoading = false;
  return 1;
}

int CCfgSparkESC::OnConfigNotify(int hint) {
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
      const float rpm = static_cast<float>(doc->GetChannelValue(2));
      float map = static_cast<float>(doc->GetChannelValue(29));
      if (Prefs().PressureIsPSI) map = KpaToPsig(map);
      // The point is found among the axis texts the grid shows.
      if (std::isfinite(rpm) && std::isfinite(map)) m_grid->SetTracePoint(rpm, map);
      return 1;
    }
    default:
      if (hint == static_cast<int>(IcfKind(IcfType::Spark).retrieve)) {
        LoadPage();
        return 1;
      }
      return 0;
  }
}

int CCfgSparkESC::TransferPage(int retrieve) {
  QueueIcfRange(IcfType::Spark, retrieve, kBlock, kBlockSize);
  return 1;
}

void CCfgSparkESC::SaveUndoState(int) {
  CConfigDoc* doc = Doc();
  if (!doc) return;
  const orv::cfg::ImageView spark = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Spark);
  UndoSnapshot snapshot;
  pagevalues::SaveTableRows(spark, kTable, kPoints, kPoints, snapshot);
  PushUndoSnapshot(0, snapshot);
}

void CCfgSparkESC::UndoLast(int) {
  CConfigDoc* doc = Doc();
  UndoSnapshot snapshot;
  if (!doc || !PopUndoSnapshot(0, snapshot)) return;
  pagevalues::RestoreTableRows(doc->Image(IcfType::Spark), kTable, kPoints, kPoints, snapshot);
  RefreshTable();
  OnChanged(kPageId);
}

// ---- table ----

std::vector<float> CCfgSparkESC::RpmAxis() const {
  CConfigDoc* doc = Doc();
  if (!doc) return std::vector<float>(kPoints, 0.0f);
  return pagevalues::ReadFloats(static_cast<const CConfigDoc*>(doc)->Image(IcfType::System), kSystemRpmScale, kPoints,
                                8);
}

std::vector<float> CCfgSparkESC::MapAxis() const {
  CConfigDoc* doc = Doc();
  if (!doc) return std::vector<float>(kPoints, 0.0f);
  return pagevalues::ReadFloats(static_cast<const CConfigDoc*>(doc)->Image(IcfType::System), kSystemMapScale, kPoints,
                                8);
}

void CCfgSparkESC::RefreshTable() {
  CConfigDoc* doc = Doc();
  if (!doc || !m_grid) return;
  const orv::cfg::ImageView spark = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Spark);
  const bool psi = Prefs().PressureIsPSI;
  const std::vector<float> rpm = RpmAxis();
  const std::vector<float> map = MapAxis();
  const int axis = m_grid->AxisRow();
  for (int i = 0; i < kPoints; ++i) {
    const int k = kPoints - 1 - i;
    if (psi)
      m_grid->FormatCellText(i, 0, "%.1f", static_cast<double>(KpaToPsig(map[k])));
    else
      m_grid->FormatCellText(i, 0, "%.0f", static_cast<double>(map[k]));
    m_grid->FormatCellText(axis, i + 1, "%.0f", static_cast<double>(rpm[i]));
    for (int c = 0; c < kPoints; ++c)
      m_grid->FormatCellText(i, c + 1, "%.0f", static_cast<double>(Limited(spark.F32(Cell(k, c)), 0.0f, kRetardMax)));
  }
  ShowDataLogTrace();
  if (!ShowDataLogCursor()) m_grid->InvalidateGrid();
}

long CCfgSparkESC::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kGridId) return 0;
  switch (info.code) {
    case GVN_CELLEDITED: return OnCellEdited(info.row, info.column);
    case GVN_TABLECHANGED: OnChanged(kPageId); break;
    case NM_RCLICK: OnRightClick(info.row, info.column); break;
    default: break;
  }
  return 0;
}

long CCfgSparkESC::OnCellEdited(int row, int column) {
  CConfigDoc* doc = Doc();
  // The MAP column and the RPM row belong to the System image: refused.
  if (!doc || !m_grid || row < 0 || row >= kPoints || column < 1 || column > kPoints) return -1;
  if (IsUndoCapture(0)) SaveUndoState(kGridId);
  const float v = CellNumber(m_grid->GetCellText(row, column), 0.0f, kRetardMax);
  m_grid->FormatCellText(row, column, "%.0f", static_cast<double>(v));
  doc->Image(IcfType::Spark).SetF32(Cell(kPoints - 1 - row, column - 1), v);
  return 0;
}

void CCfgSparkESC::OnRightClick(int row, int column) {
  if (!m_grid) return;
  int view = 0;
  const char* text = nullptr;
  if (row == kPoints) {
    view = kRpmScaleView;
    text = kRpmSourceText;
  } else if (column == 0 && row >= 0 && row < kPoints) {
    view = kMapScaleView;
    text = kMapSourceText;
  } else {
    return;
  }
  if (ShowFixedAxisPopup(*m_grid, QCursor::pos(), QString::fromLatin1(text)) == ID_EDIT_AXIS_SCALE)
    GoToPage(kSystemIcfCommand, kSensorScalingPage, static_cast<cfgpage::PageArgument>(view));
}

void CCfgSparkESC::OnEditChanged(int controlId, double value) {
  CConfigDoc* doc = Doc();
  if (!doc || !std::isfinite(value)) return;
  // The fields are whole degrees: halves away from zero, within the field.
  const auto stored = static_cast<std::uint32_t>(std::lround(std::clamp(value, 1.0, 25.0)));
  orv::cfg::ImageRef spark = doc->Image(IcfType::Spark);
  if (controlId == kRetardEditId)
    spark.SetU32(kRetardPerRing, stored);
  else if (controlId == kRestoreEditId)
    spark.SetU32(kRestoreRate, stored);
  else
    return;
  OnChanged(kPageId);
}

// ---- data log ----

bool CCfgSparkESC::ShowDataLogTrace() {
  const IDataLogSource* log = GetDataLog();
  if (!m_grid || !log || !Prefs().ActivateOverlay) return false;
  std::vector<float> xs, ys;
  if (!pagevalues::LoggedPath(*log, 2, 29, xs, ys)) return false;
  const std::vector<float> rpm = RpmAxis();
  const std::vector<float> map = MapAxis();
  m_grid->DrawTraceLineLabeled(rpm.data(), map.data(), xs.data(), ys.data(), static_cast<int>(xs.size()));
  return true;
}

bool CCfgSparkESC::ShowDataLogCursor() {
  const IDataLogSource* log = GetDataLog();
  if (!m_grid || !log || IsEcuOnline()) return false;
  const auto point = pagevalues::LoggedCursorPoint(*log, 2, 29);
  if (!point) return false;
  m_grid->SetTracePoint(point->first, Prefs().PressureIsPSI ? KpaToPsig(point->second) : point->second);
  return true;
}
