/*
 * Runs the knock retard page: two number fields and a square table of retard limits kept in the
 * Spark image, with axes taken from the System image. Setup builds the controls and the grid once,
 * and LoadPage then refills them from the document. The table handling comes from the base class,
 * which this class supplies with axes, load units and number format through overrides. Edits of
 * the number fields pass through OnEditChanged, while a right click on an axis can lead to the
 * page that owns its breakpoints.
 */
#include "pages/fuel_spark_idle_sensors/cfgsparkesc.h"

#include <QCursor>
#include <cmath>

#include "pages/system_io_core/systemicf.h"
#include "pages/fuel_spark_idle_sensors/model/sparkicf.h"
#include "shared/settings/prefs.h"
#include "pages/base/place.h"
#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/pagevalues.h"
#include "platform/qt/controlid.h"

namespace cfgsparkesc {

// Nine columns of 58 by nine rows of 26 pixels, 522 x 234 in all: eight each for the table and one
// more for the axis cells. The axis labels below repeat these numbers, so they must change
// together.
constexpr QRect kTablePlace(48, 176, 9 * 58, 9 * 26);

// The two fields are whole degrees: halves away from zero, held to the field.
constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 596, 474)),
    PageField::Group(CCfgSparkESC::kEscFrameId, "ESC PARAMETERS", QRect(10, 8, 580, 110)).Help("#ESC"),
    PageField::Group(CCfgSparkESC::kTableFrameId, "MAX TIMING RETARD", QRect(10, 126, 580, 340))
        .Help("#MaxTimingRetard"),
    PageField::Label(CCfgSparkESC::kRetardLabelId, "Retard Per Ring", QRect(24, 34, 200, 22), LabelStyle::Text),
    PageField::Label(CCfgSparkESC::kRestoreLabelId, "Timing Restore Rate\n(Degrees per Second)",
                     QRect(24, 64, 200, 40), LabelStyle::Text),
    PageField::Number(CCfgSparkESC::kRetardEditId, spark_icf::kRetardPerRing, 1, 25, 1, "%.0f\xB0",
                      PageField::Type::U32)
        .At(QRect(236, 32, 120, 26))
        .LabelledBy(CCfgSparkESC::kRetardLabelId)
        .Help("#ESCRetardPerRing"),
    PageField::Number(CCfgSparkESC::kRestoreEditId, spark_icf::kRestoreRate, 1, 25, 1, "%.0f\xB0",
                      PageField::Type::U32)
        .At(QRect(236, 70, 120, 26))
        .LabelledBy(CCfgSparkESC::kRestoreLabelId)
        .Help("#ESCTimingRestoreRate"),
    PageField::PlainLabel(CCfgSparkESC::kYLabelId, "Y axis", QRect(20, 176, 24, 8 * 26), 90).Help("#MaxTimingRetard"),
    PageField::PlainLabel(CCfgSparkESC::kXLabelId, "RPM", QRect(48 + 58, 176 + 9 * 26 + 4, 8 * 58, 22))
        .Help("#MaxTimingRetard"),
    PageField::Place(CCfgSparkESC::kPlaceTable, kTablePlace),
};
constexpr HelpAnchor kAnchors[] = {{CCfgSparkESC::kGridId, "#MaxTimingRetard"}};

// The largest retard over MAP (channel 29).
constexpr CCfgSquareTablePage::Table kTable{
    CCfgSparkESC::kPageId, IcfType::Spark, {spark_icf::kEscBlock, spark_icf::kEscBlockSize}, spark_icf::kEscTable,
    spark_icf::kEscPoints, 50.0f, "%.0f", 29,
};

}  // namespace cfgsparkesc

CCfgSparkESC::CCfgSparkESC(QWidget* parent) : CCfgSquareTablePage(kDialogId, cfgsparkesc::kTable, parent) {
  m_strHelpTopic = "tuning/spark/spark_ESC.htm";
  SetDefinitionsHelp("definitions/spark/spark_ESC.htm", cfgsparkesc::kAnchors);
  DeclareFields(cfgsparkesc::kControls);
  // The background panel ends at x 598 and y 476, so this size holds all of it.
  resize(600, 480);
  BuildDeclaredControls();
}

CCfgSparkESC::~CCfgSparkESC() = default;

bool CCfgSparkESC::OnInitDialog() {
  m_bLoading = true;
  CConfigDlg::OnInitDialog();
  SetupDeclaredFields();
  // The unit in the label follows the same preference that ShownLoad and LoadFormat test, so the
  // three must agree.
  Control<CGDIPLabel>(kYLabelId)->SetText(Preferences().PressureIsPSI ? QStringLiteral("MAP [PSIA]")
                                                                 : QStringLiteral("MAP [kPA]"));
  // LoadPage fills the grid but does not create it, so this has to come first.
  CreateGrid();
  LoadPage();
  m_bLoading = false;
  return true;
}

// ---- the page contract ----

int CCfgSparkESC::LoadPage() {
  m_bLoading = true;
  // Without a document nothing is filled, yet the page still reports 1.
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
    // With no document both axes are filled with zeros, so the caller still gets vectors of the
    // full length.
    rpm.assign(spark_icf::kEscPoints, 0.0f);
    map.assign(spark_icf::kEscPoints, 0.0f);
    return true;
  }
  const orv::cfg::ImageView system = static_cast<const CConfigDoc*>(doc)->Image(IcfType::System);
  // The step of 8 bytes skips every other 4-byte float: axis point 3 is read 24 bytes into the
  // scale, which is breakpoint 6, and the eight points cover breakpoints 0, 2 and so on up to 14.
  rpm = pagevalues::ReadFloats(system, system_icf::kRpmScale, spark_icf::kEscPoints, 8);
  map = pagevalues::ReadFloats(system, system_icf::kMapScale, spark_icf::kEscPoints, 8);
  return true;
}

// Converts for display only; ReadAxes hands over the MAP values as the System image holds them.
float CCfgSparkESC::ShownLoad(float map) const { return Preferences().PressureIsPSI ? KpaToPsig(map) : map; }

// One psi is about 6.9 kPa, so psi gets a decimal to keep neighbouring breakpoints apart.
const char* CCfgSparkESC::LoadFormat() const { return Preferences().PressureIsPSI ? "%.1f" : "%.0f"; }

void CCfgSparkESC::OnRightClick(int row, int column) {
  if (!m_grid) return;
  int view = 0;
  const char* text = nullptr;
  // The RPM axis is the row below the table, row 8 of the grid. It is tested first, so the corner
  // cell at row 8, column 0 counts as RPM, and column 0 means MAP only for rows 0 to 7. A click on
  // a table cell opens no menu.
  if (row == spark_icf::kEscPoints) {
    view = kRpmScaleView;
    text = kRpmSourceText;
  } else if (column == 0 && row >= 0 && row < spark_icf::kEscPoints) {
    view = kMapScaleView;
    text = kMapSourceText;
  } else {
    return;
  }
  // Only the edit-scale choice leaves the page; any other result of the pop-up does nothing. The
  // view argument selects the RPM or MAP scale on the target page.
  if (ShowFixedAxisPopup(*m_grid, QCursor::pos(), QString::fromLatin1(text)) == ID_EDIT_AXIS_SCALE)
    GoToPage(kSystemIcfCommand, kSensorScalingPage, static_cast<cfgpage::PageArgument>(view));
}

// Both number fields arrive here by way of OnFieldEdited, and the control id tells which declared
// field to store.
void CCfgSparkESC::OnEditChanged(int controlId, double value) { CommitDeclaredField(controlId, value, true); }
