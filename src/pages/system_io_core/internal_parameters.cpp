/*
 * Keeps a constant table that ties each ECU-internal id to a name, a value range, a display format
 * and a unit. Row builds the entries at compile time from an id, a name and one of the shared Kind
 * constants, so changing a Kind changes every row that uses it. A compile-time check then keeps
 * the ids in order. At run time nothing is written: the lookups scan the table by id and hand out
 * pointers or references into it, which stay valid for the whole run.
 */
#include "pages/system_io_core/internal_parameters.h"

#include <array>

namespace {

// Range, format and unit shared by a group of rows.
struct Kind {
  float minimum, maximum;
  const char* format;
  // Plain text, not a printf format: a percent sign stands once here and has to be doubled before
  // the text goes into a format string, as inputconfig::LiteralUnits does.
  const char* units;
};

// Kinds with the same unit are kept apart where range or decimals differ. Using kFlow999 for the
// rows of kFlow9999 would cut their upper bound from 9999 to 999.
constexpr Kind kFlow9999{0, 9999, "%.1f", "lb/hr"};
constexpr Kind kFlow999{0, 999, "%.1f", "lb/hr"};
constexpr Kind kFactor999{0, 999, "%.1f", "%"};
constexpr Kind kDecayMs{0, 999, "%.0f", "ms"};
constexpr Kind kDwellMs{0, 10, "%.2f", "ms"};
constexpr Kind kRetard60{0, 60, "%.1f", "\xB0"};
constexpr Kind kOffset20{-20, 20, "%.1f", "\xB0"};
constexpr Kind kDelay20{0, 20, "%.2f", "\xB0"};
constexpr Kind kAmps{0, 20, "%.2f", "A"};
constexpr Kind kIndex20{0, 20, "%.2f", ""};
constexpr Kind kDuty1{0, 100, "%.1f", "%"};
constexpr Kind kMilliAmps{-20, 20, "%.3f", "mA"};
constexpr Kind kVolts10{0, 10, "%.3f", "V"};
constexpr Kind kIdleRpm{0, 2500, "%.0f", "RPM"};
constexpr Kind kIdleTiming{-10, 10, "%.1f", "\xB0"};
constexpr Kind kWmFlow{0, 1000, "%.2f", "lb/hr"};
constexpr Kind kSwitch{0, 1, "%.0f", ""};
constexpr Kind kCompMs{0, 20, "%.2f", "ms"};
constexpr Kind kPsig{0, 100, "%.2f", "psig"};
constexpr Kind kPlain100{0, 100, "%.2f", ""};
// Separate from kPlain100 because the PID output and the sum of base and PID may go below zero,
// while the base table row starts at 0.
constexpr Kind kSigned100{-100, 100, "%.2f", ""};
constexpr Kind kRoc100{-100, 100, "%.1f", "psi/s"};
constexpr Kind kError1000{0, 1000, "%.2f", ""};
constexpr Kind kSignedDuty{-100, 100, "%.1f", "%"};
constexpr Kind kRoc1000{-1000, 1000, "%.0f", "psi/s"};
constexpr Kind kShaftSpeed{0, 20000, "%.1f", ""};
constexpr Kind kTcRetard{0, 60, "%.2f", "\xB0"};
// The slash ends the hex escape. A hex digit straight after \xB0, such as the F of a Fahrenheit
// unit, would be read as part of the escape, so such a unit needs its literal split in two.
constexpr Kind kTcRetardRate{0, 100, "%.2f", "\xB0/s"};
constexpr Kind kTcPercent{0, 100, "%.2f", "%"};
constexpr Kind kTcPercentRate{0, 100, "%.2f", "%/s"};
constexpr Kind kTcPsi{0, 100, "%.2f", "psi"};
constexpr Kind kTcPsiRate{0, 100, "%.2f", "psi/s"};

// Copies the Kind's numbers and its two text pointers into the row. The pointers stay good because
// they point at string literals, which live as long as the program.
constexpr InternalParameter Row(std::int32_t id, const char* name, const Kind& k) {
  return {id, name, k.minimum, k.maximum, k.format, k.units};
}

// To add a row, put it at its place by id and raise kRowCount. Too many rows do not compile, and
// with too few the array is filled up with zeroed rows whose id 0 fails the order check below. Ids
// have gaps, so a position says nothing about an id: position 2 holds id 110.
constexpr std::array<InternalParameter, InternalParameterTable::kRowCount> kRows = {{
    Row(100, "Fuel_BaseFlow", kFlow9999),
    Row(101, "Fuel_FinalFlow", kFlow9999),
    Row(110, "Fuel_AE_TpsRocCurveValue", kFlow999),
    Row(111, "Fuel_AE_TpsRocTempFactor", kFactor999),
    Row(112, "Fuel_AE_TpsRocTpsFactor", kFactor999),
    Row(113, "Fuel_AE_MapRocCurveValue", kFlow999),
    Row(114, "Fuel_AE_MapRocDecayTime", kDecayMs),
    Row(115, "Fuel_AE_MapRocTempFactor", kFactor999),
    Row(116, "Fuel_AE_TpsRocFinal", kFlow999),
    Row(117, "Fuel_AE_MapRocFinal", kFlow999),
    Row(120, "Fuel_Cranking", kFlow999),
    Row(121, "Fuel_AfterStartEnrichmentCurveValue", kFactor999),
    Row(201, "Spark_VoltageCompensatedDwell", kDwellMs),
    Row(202, "Spark_KnockTimingRetard1", kRetard60),
    Row(203, "Spark_KnockTimingRetard2", kRetard60),
    Row(206, "Spark_BaseMapValue", kRetard60),
    Row(207, "Spark_CoolantTempOffset", kOffset20),
    Row(208, "Spark_ManTempOffset", kOffset20),
    Row(209, "Spark_InductiveDelayCorrection", kDelay20),
    Row(222, "Spark_MaxKnockRetard", kRetard60),
    Row(301, "WBO2_LeftSensorHeaterCurrent", kAmps),
    Row(303, "WBO2_LeftSensorHeaterTempIndex", kIndex20),
    Row(304, "WBO2_LeftSensorHeaterDuty", kDuty1),
    Row(306, "WBO2_LeftSensorPumpCurrent", kMilliAmps),
    Row(307, "WBO2_LeftSensorVs", kVolts10),
    Row(321, "WBO2_RightSensorHeaterCurrent", kAmps),
    Row(323, "WBO2_RightSensorHeaterTempIndex", kIndex20),
    Row(324, "WBO2_RightSensorHeaterDuty", kDuty1),
    Row(326, "WBO2_RightSensorPumpCurrent", kMilliAmps),
    Row(327, "WBO2_RightSensorVs", kVolts10),
    Row(401, "Idle_TargetIdleSpeedCurveValue", kIdleRpm),
    Row(403, "Idle_ParkedPositionCurveValue", kDuty1),
    Row(404, "Idle_TimingOffset", kIdleTiming),
    Row(500, "WM_FlowSol1", kWmFlow),
    Row(501, "WM_FlowSol2", kWmFlow),
    Row(502, "WM_FlowTotal", kWmFlow),
    Row(503, "WM_DutySol1", kDuty1),
    Row(504, "WM_DutySol2", kDuty1),
    Row(600, "Boost_ManualInput", kSwitch),
    Row(601, "Boost_ShiftInput", kSwitch),
    Row(620, "Boost_SafetyRevertToWastegateActive", kSwitch),
    Row(621, "Boost_SafetyCutIgnitionActive", kSwitch),
    Row(622, "Boost_SafetyHighBoost", kSwitch),
    Row(623, "Boost_SafetyHighBoostTimed", kSwitch),
    Row(624, "Boost_SafetyHighBoostErrorIndex", kSwitch),
    Row(625, "Boost_SafetyHighDome", kSwitch),
    Row(626, "Boost_SafetyHighDomeTimed", kSwitch),
    Row(627, "Boost_SafetyHighDomeErrorIndex", kSwitch),
    Row(628, "Boost_SafetyFromSwitchedOutput", kSwitch),
    Row(629, "Boost_FillSolenoidDutyFinal", kDuty1),
    Row(630, "Boost_VentSolenoidDutyFinal", kDuty1),
    Row(631, "Boost_VoltageCompensation", kCompMs),
    Row(640, "Boost_ManPresSensorLimit", kPsig),
    Row(641, "Boost_ManPresPIDTarget", kPsig),
    Row(642, "Boost_ManPresBaseTable", kPlain100),
    Row(643, "Boost_ManPresPIDOutput", kSigned100),
    Row(644, "Boost_ManPresBase+PID", kSigned100),
    Row(645, "Boost_ManPresMeasured", kPsig),
    Row(646, "Boost_ManPresMeasuredRoC", kRoc100),
    Row(647, "Boost_ManPresErrorIndex", kError1000),
    Row(650, "Boost_DomePresSensorLimit", kPsig),
    Row(651, "Boost_DomePresPIDTarget", kPsig),
    Row(652, "Boost_DomePresBaseTable", kDuty1),
    Row(653, "Boost_DomePresRawTarget", kPsig),
    Row(654, "Boost_DomePresPIDOutput", kSignedDuty),
    Row(655, "Boost_DomePresBase+PID", kSignedDuty),
    Row(656, "Boost_DomePresMeasured", kPsig),
    Row(657, "Boost_DomePresMeasuredRoC", kRoc1000),
    Row(658, "Boost_DomePresSolSource", kPsig),
    Row(659, "Boost_DomePresErrorIndex", kError1000),
    Row(670, "Boost_BuilderFixedTimingActive", kSwitch),
    Row(671, "Boost_BuilderFixedFuelActive", kSwitch),
    Row(672, "Boost_BuilderNitrousActive", kSwitch),
    Row(702, "TC_DriveshaftSpeed", kShaftSpeed),
    Row(710, "TC_Timing_Retard", kTcRetard),
    Row(711, "TC_Timing_RetardSmallCurveValue", kTcRetard),
    Row(712, "TC_Timing_RetardLargeCurveValue", kTcRetard),
    Row(713, "TC_Timing_RetardMaxCurveValue", kTcRetard),
    Row(714, "TC_Timing_RestoreRateCurveValue", kTcRetardRate),
    Row(715, "TC_Timing_RemovalRateCurveValue", kTcRetardRate),
    Row(720, "TC_N2O_Decrease", kTcPercent),
    Row(721, "TC_N2O_DecreaseStage1", kTcPercent),
    Row(722, "TC_N2O_DecreaseStage2", kTcPercent),
    Row(723, "TC_N2O_DecreaseStage3", kTcPercent),
    Row(724, "TC_N2O_DecreaseStage4", kTcPercent),
    Row(725, "TC_N2O_DecreaseSmallCurveValue", kTcPercent),
    Row(726, "TC_N2O_DecreaseLargeCurveValue", kTcPercent),
    Row(727, "TC_N2O_DecreaseMaxCurveValue", kTcPercent),
    Row(728, "TC_N2O_RestoreRateCurveValue", kTcPercentRate),
    Row(729, "TC_N2O_RemovalRateCurveValue", kTcPercentRate),
    Row(740, "TC_Boost_Decrease", kTcPsi),
    Row(741, "TC_Boost_DecreaseSmallCurveValue", kTcPsi),
    Row(742, "TC_Boost_DecreaseLargeCurveValue", kTcPsi),
    Row(743, "TC_Boost_DecreaseMaxCurveValue", kTcPsi),
    Row(744, "TC_Boost_DecreaseRestoreRate", kTcPsiRate),
    Row(745, "TC_Boost_DecreaseRemovalRate", kTcPsiRate),
    Row(760, "TC_DBW_Decrease", kTcPercent),
    Row(761, "TC_DBW_DecreaseSmallCurveValue", kTcPercent),
    Row(762, "TC_DBW_DecreaseLargeCurveValue", kTcPercent),
    Row(763, "TC_DBW_DecreaseMaxCurveValue", kTcPercent),
    Row(764, "TC_DBW_DecreaseRestoreRate", kTcPercent),
    Row(765, "TC_DBW_DecreaseRemovalRate", kTcPercent),
}};

// Compares each row with the one before it. Equal ids fail as well as falling ones, so passing
// also proves that no id occurs twice: 121 followed by 201 is accepted, 121 followed by 121 is
// not.
constexpr bool AscendingIds() {
  for (std::size_t i = 1; i < kRows.size(); ++i)
    if (kRows[i - 1].id >= kRows[i].id) return false;
  return true;
}
static_assert(AscendingIds());

}  // namespace

std::span<const InternalParameter> InternalParameterTable::Rows() { return kRows; }

// A scan from the first row that does not rely on the ascending order; as ids are unique, the
// first match is the only one. Id 110 is found at the third row, while 102 falls in a gap and
// gives null.
const InternalParameter* InternalParameterTable::Find(std::int32_t id) {
  for (const InternalParameter& row : kRows)
    if (row.id == id) return &row;
  return nullptr;
}

// An unknown id such as 0 gets Fuel_BaseFlow, with 0 to 9999, "%.1f" and lb/hr, and nothing in the
// result marks it as a fallback; use Find where an unknown id matters.
const InternalParameter& InternalParameterTable::Lookup(std::int32_t id) {
  const InternalParameter* row = Find(id);
  return row ? *row : kRows.front();
}
