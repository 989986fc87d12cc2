#include "pages/fuel_spark_idle_sensors/cfgsparkesc.h"

#include <QCursor>
#include <cmath>

#include "pages/system_io/core/systemicf.h"
#include "pages/fuel_spark_idle_sensors/model/sparkicf.h"
#include "shared/settings/prefs.h"
#include "app/workspace/place.h"
#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/pagevalues.h"
#include "platform/qt/controlid.h"

using page::Place;

namespace {

constexpr HelpAnchor kCfgsparkescAnchors[] = {
    {900, "#MaxTimingRetard"},       {1003, "#MaxTimingRetard"},      {1005, "#MaxTimingRetard"},
    {2255, "#MaxTimingRetard"},      {2253, "#ESCRetardPerRing"},     {2256, "#ESCRetardPerRing"},
    {2254, "#ESCTimingRestoreRate"}, {2258, "#ESCTimingRestoreRate"}, {2257, "#ESC"},
};

constexpr QRect kCfgsparkescTablePlace(48, 176, 9 * 58, 9 * 26);

// The two fields are whole degrees: halves away from zero, held to the field.
constexpr PageField kCfgsparkescFields[] = {
    {CCfgSparkESC::kRetardEditId, spark_icf::kRetardPerRing, 1, 25, 1, "%.0f\xB0", PageField::Units::Plain,
     PageField::Type::U32},
    {CCfgSparkESC::kRestoreEditId, spark_icf::kRestoreRate, 1, 25, 1, "%.0f\xB0", PageField::Units::Plain,
     PageField::Type::U32},
};

// The largest retard over MAP (channel 29).
constexpr CCfgSquareTablePage::Table kEscTable{
    CCfgSparkESC::kPageId, IcfType::Spark, {spark_icf::kEscBlock, spark_icf::kEscBlockSize}, spark_icf::kEscTable,
    spark_icf::kEscPoints, 50.0f, "%.0f", 29,
};

}  // namespace

CCfgSparkESC::CCfgSparkESC(QWidget* parent) : CCfgSquareTablePage(kDialogId, kEscTable, parent) {
  m_strHelpTopic = "tuning/spark/spark_ESC.htm";
  SetDefinitionsHelp("definitions/spark/spark_ESC.htm", kCfgsparkescAnchors);
  DeclareFields(kCfgsparkescFields);
  resize(600, 480);

  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 596, 474));
  m_escFrame =
      Place(new CGDIPFrame(this, QStringLiteral("ESC PARAMETERS")), kEscFrameId, QRect(10, 8, 580, 110));
  m_tableFrame =
      Place(new CGDIPFrame(this, QStringLiteral("MAX TIMING RETARD")), kTableFrameId, QRect(10, 126, 580, 340));
  m_retardLabel =
      Place(new CGDIPGlowLabel(this, QStringLiteral("Retard Per Ring")), kRetardLabelId, QRect(24, 34, 200, 22));
  m_restoreLabel = Place(new CGDIPGlowLabel(this, QStringLiteral("Timing Restore Rate\n(Degrees per Second)")),
                                kRestoreLabelId, QRect(24, 64, 200, 40));
  m_retard = Place(new CNumericEdit(this, kRetardEditId), kRetardEditId, QRect(236, 32, 120, 26));
  m_restore = Place(new CNumericEdit(this, kRestoreEditId), kRestoreEditId, QRect(236, 70, 120, 26));
  m_yLabel = Place(new CGDIPLabel(this, QStringLiteral("Y axis")), kYLabelId, QRect(20, 176, 24, 8 * 26));
  m_xLabel = Place(new CGDIPLabel(this, QStringLiteral("X Axis Label")), kXLabelId,
                          QRect(48 + 58, 176 + 9 * 26 + 4, 8 * 58, 22));
  m_tableFrame->lower();
  m_escFrame->lower();
  m_frame->lower();
  SetPlaceholderRect(kPlaceTable, kCfgsparkescTablePlace);

  connect(m_retard, &CNumericEdit::nenChanged, this, &CCfgSparkESC::OnEditChanged);
  connect(m_restore, &CNumericEdit::nenChanged, this, &CCfgSparkESC::OnEditChanged);
}

CCfgSparkESC::~CCfgSparkESC() = default;

bool CCfgSparkESC::OnInitDialog() {
  m_bLoading = true;
  CConfigDlg::OnInitDialog();
  // The degree sign in the 8-bit display format.
  SetupDeclaredFields();
  SetupTextLabel(*m_retardLabel, QStringLiteral("Retard Per Ring"), orv::StringAlignmentFar);
  SetupTextLabel(*m_restoreLabel, QStringLiteral("Timing Restore Rate\n(Degrees per Second)"), orv::StringAlignmentFar);
  m_yLabel->SetText(Prefs().PressureIsPSI ? QStringLiteral("MAP [PSIA]") : QStringLiteral("MAP [kPA]"));
  m_yLabel->m_fAngle = 90.0f;
  m_yLabel->ResetBuffers();
  m_xLabel->SetText(QStringLiteral("RPM"));

  CreateGrid();
  LoadPage();
  m_bLoading = false;
  return true;
}

// ---- the page contract ----

int CCfgSparkESC::LoadPage() {
  m_bLoading = true;
  if (GetDocument()) {
    LoadDeclaredFields();
    RefreshTable();
  }
  m_bLoading = false;
  return 1;
}

// ---- table ----

bool CCfgSparkESC::ReadAxes(std::vector<float>& rpm, std::vector<float>& map) const {
  CConfigDoc* doc = GetDocument();
  if (!doc) {
    rpm.assign(spark_icf::kEscPoints, 0.0f);
    map.assign(spark_icf::kEscPoints, 0.0f);
    return true;
  }
  const orv::cfg::ImageView system = static_cast<const CConfigDoc*>(doc)->Image(IcfType::System);
  rpm = pagevalues::ReadFloats(system, system_icf::kRpmScale, spark_icf::kEscPoints, 8);
  map = pagevalues::ReadFloats(system, system_icf::kMapScale, spark_icf::kEscPoints, 8);
  return true;
}

float CCfgSparkESC::ShownLoad(float map) const { return Prefs().PressureIsPSI ? KpaToPsig(map) : map; }

const char* CCfgSparkESC::LoadFormat() const { return Prefs().PressureIsPSI ? "%.1f" : "%.0f"; }

void CCfgSparkESC::OnRightClick(int row, int column) {
  if (!m_grid) return;
  int view = 0;
  const char* text = nullptr;
  if (row == spark_icf::kEscPoints) {
    view = kRpmScaleView;
    text = kRpmSourceText;
  } else if (column == 0 && row >= 0 && row < spark_icf::kEscPoints) {
    view = kMapScaleView;
    text = kMapSourceText;
  } else {
    return;
  }
  if (ShowFixedAxisPopup(*m_grid, QCursor::pos(), QString::fromLatin1(text)) == ID_EDIT_AXIS_SCALE)
    GoToPage(kSystemIcfCommand, kSensorScalingPage, static_cast<cfgpage::PageArgument>(view));
}

void CCfgSparkESC::OnEditChanged(int controlId, double value) { CommitDeclaredField(controlId, value, true); }
