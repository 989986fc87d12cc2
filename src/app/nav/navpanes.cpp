/*
 * Gives the navigation panes their button lists and the rules that switch those buttons as the
 * document or the ECU link changes. Template hands the base class the id, caption and topic string
 * of the buttons, OnInitDialog may set plus marks and first states, and CNavView::OnUpdate later
 * calls UpdateButtons on the open panes. The rules keep no state: a call rereads what it needs
 * from the config document and the busy state. Three panes also clear pages that have no button
 * here before the base class closes them.
 */
#include "app/nav/navpanes.h"

#include "app/nav/navids.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"

namespace {

// Reads a 32-bit word at a byte offset in one ICF image. Without a document the result is 0, so a
// pane shows whatever its rules give for 0: injection type 0, for instance, is not multiport and
// disables button 1107. It does not ask whether the ICF is present; Present does that.
std::int32_t Word(const CConfigDoc* doc, IcfType type, std::size_t offset) {
  return doc ? doc->Image(type).I32(offset) : 0;
}

bool Present(const CConfigDoc* doc, IcfType type) { return doc && doc->IsIcfPresent(type); }

constexpr std::size_t kBoostMapControlOff = 56;   // i32: 0 = the MAP control page applies
constexpr std::size_t kBoostDomeControlOff = 60;  // i32: 0 = the dome control page applies
constexpr std::size_t kBoostOperatingMode = 4;    // i32: 0 time, 1 gear, 2 rpm, 3 speed, 4 manual

}  // namespace

// ---- Fuel ----

std::vector<CNavDialog::ButtonDef> CNavFuel::Template() const {
  // List order is screen order. The ids double as page ids, which CloseNavPane compares with the
  // shown page, and LoadAcceleratorTable uses 1014, 1017, 1018 and 1022 from this list as well, so
  // a renumbered button has to change there too.
  return {{1014, "Base Fuel", "fuel/fuel_base.htm"},
          {1016, "Fuel Graph", "fuel/fuel_graph.htm"},
          {1017, "Learn Table", "fuel/fuel_learn.htm"},
          {1018, "Target A/F Ratio", "fuel/fuel_tafr.htm"},
          {1019, "Alpha-N Idle Fuel", "fuel/fuel_alpha.htm"},
          {1020, "Acceleration Enrichment", "fuel/fuel_accel.htm"},
          {1021, "Fuel Modifiers", "fuel/fuel_mod.htm"},
          {1022, "Startup Enrichment", "fuel/fuel_startup.htm"}};
}

// Sets the button states at once through UpdateButtons, whose three arguments are ignored, instead
// of waiting for the next document update.
void CNavFuel::OnInitDialog() {
  SetPlusMarks({1020, 1021, 1022});
  UpdateButtons(0, 0, 0);
}

void CNavFuel::UpdateButtons(int, int, int) {
  // Alpha-N idle fuel applies to the "Combo" load sensing only.
  EnableButton(1019, Word(Doc(), IcfType::System, system_icf::kLoadType) == 2);
  for (int id : {1014, 1016})
    if (QWidget* b = Button(id)) b->update();
}

// ---- Sensors ----

std::vector<CNavDialog::ButtonDef> CNavSensors::Template() const {
  return {{1093, "MAP", "sensors/sensors_MAP.htm"},
          {1094, "CTS", "sensors/sensors_CTS.htm"},
          {1095, "MAT", "sensors/sensors_MAT.htm"},
          {1097, "Oil Pressure", "sensors/sensors_OilPressure.htm"},
          {1096, "Fuel Pressure", "sensors/sensors_FuelPressure.htm"}};
}

void CNavSensors::OnInitDialog() {}

// No button has a rule of its own: when the link is busy the whole pane closes. Code added after
// the close call must not use this pane, which may be gone by then.
void CNavSensors::UpdateButtons(int, int, int) {
  if (IsBusy()) OnClosePane();
}

// ---- System ----

std::vector<CNavDialog::ButtonDef> CNavSystem::Template() const {
  return {{1100, "Engine Parameters", "system/system_engine.htm"},
          {1101, "Ignition Parameters", "system/system_ignition.htm"},
          {1103, "Sensor Scaling/Warnings", "system/system_sensor_scale.htm"},
          {1104, "Basic I/O", "system/system_basic_io.htm"},
          {1105, "Closed Loop/Learn", "system/system_closed_loop.htm"},
          {1107, "Individual Cylinder", "system/system_ind_cyl.htm"},
          {1108, "Inputs/Outputs", "system/system_IO.htm"}};
}

void CNavSystem::OnInitDialog() {
  SetPlusMarks({1105, 1103, 1104});
  UpdateButtons(0, 0, 0);
}

// Two independent conditions are at work: five buttons follow the busy state, while 1107 follows
// only the injection type. Neither touches 1105.
void CNavSystem::UpdateButtons(int, int, int) {
  EnableWhenIdle({1108, 1101, 1100, 1103, 1104});
  // Page 1102 has no button in this pane, so disabling buttons cannot take it down; it is closed
  // directly.
  if (IsBusy()) ClosePage(nav::kPageSystemIgnitionCustom);
  // Individual cylinder trims exist for multiport injection only.
  const bool multiport = Word(Doc(), IcfType::System, system_icf::kInjectionType) == 1;
  EnableButton(1107, multiport);
  // The page may already be open when the injection type changes from 1 to another value, and
  // disabling its button would not remove it.
  if (!multiport) ClosePage(1107);
}

// CloseNavPane clears the shown page only when its id is among the pane's buttons. Pages 1102 and
// 1106 are not, so they are closed here, ahead of the base call, after which the pane may no
// longer exist.
void CNavSystem::OnClosePane() {
  ClosePage(nav::kPageSystemIgnitionCustom);
  ClosePage(nav::kPageSystemClosedLoopAdvanced);
  CNavDialog::OnClosePane();
}

// ---- Idle ----

std::vector<CNavDialog::ButtonDef> CNavIdle::Template() const {
  return {{1031, "Idle Settings", "idle/idle_settings.htm"}, {1032, "Inputs/Outputs", "idle/idle_IO.htm"}};
}

void CNavIdle::OnInitDialog() { SetPlusMarks({1031}); }

void CNavIdle::UpdateButtons(int, int, int) { EnableWhenIdle({1032}); }

// ---- Spark ----

std::vector<CNavDialog::ButtonDef> CNavSpark::Template() const {
  return {{1025, "Base Timing Table", "spark/spark_base.htm"},
          {1026, "Base Timing Graph", "spark/spark_graph.htm"},
          {1027, "ESC Parameters", "spark/spark_ESC.htm"},
          {1028, "Modifiers", "spark/spark_modifiers.htm"}};
}

void CNavSpark::OnInitDialog() { SetPlusMarks({1028}); }

// Nothing here depends on the document or the link, so an update leaves the spark buttons as they
// are.
void CNavSpark::UpdateButtons(int, int, int) {}

// ---- Inputs/Outputs ----

std::vector<CNavDialog::ButtonDef> CNavIO::Template() const {
  return {{1040, "Inputs", "io/io_input.htm"}, {1041, "Outputs", "io/io_output.htm"},
          {1042, "Inputs/Outputs", "io/io_IO.htm"}};
}

void CNavIO::UpdateButtons(int, int, int) {
  // The call is virtual, so the override below runs and clears an input or output config page
  // before the pane goes.
  if (IsBusy()) OnClosePane();
}

void CNavIO::OnClosePane() {
  const int shown = GetShownPageId();
  // Both ranges include their ends. Page 3105 lies in 3100 to 3179 and is cleared, and so is 3261,
  // the last output page; 3190 falls between the ranges and stays.
  if ((shown >= nav::kFirstInputConfigPage && shown <= nav::kLastInputConfigPage) ||
      (shown >= nav::kFirstOutputConfigPage && shown <= nav::kLastOutputConfigPage))
    ShowPage(nav::kNoPage, 0);
  CNavDialog::OnClosePane();
}

// ---- Boost ----

std::vector<CNavDialog::ButtonDef> CNavBoost::Template() const {
  return {{1050, "Boost Setup", "boost/boost_setup.htm"},
          {1052, "MAP Control Setup", ""},
          {1051, "Dome Control Setup", ""},
          {1053, "Boost vs Speed", "boost/boost_speed.htm"},
          {1054, "Boost vs Time", "boost/boost_time.htm"},
          {1055, "Boost vs Gear", "boost/boost_gear.htm"},
          {1056, "Boost vs RPM", ""},
          {1057, "Boost Manual", "boost/boost_manual.htm"},
          {1058, "Boost Builder", "boost/boost_builder.htm"},
          {1059, "Inputs/Outputs", "boost/boost_IO.htm"}};
}

void CNavBoost::OnInitDialog() {
  SetPlusMarks({1055, 1056, 1057});
  UpdateButtons(0, 0, 0);
}

void CNavBoost::UpdateButtons(int, int, int) {
  const CConfigDoc* doc = Doc();
  // These two words work inversely: 0 enables the button and any other value disables it. Without
  // a document both buttons are therefore enabled.
  EnableButton(1052, Word(doc, IcfType::Boost, kBoostMapControlOff) == 0);
  EnableButton(1051, Word(doc, IcfType::Boost, kBoostDomeControlOff) == 0);
  // The operating mode picks exactly one of the five target pages.
  const std::int32_t mode = Word(doc, IcfType::Boost, kBoostOperatingMode);
  // Indexed by mode, so the order matters and is not numeric: mode 3 (speed) enables 1053, and the
  // loop disables 1054 to 1057. Without a document the mode reads as 0 and 1054 is enabled. A
  // value outside 0 to 4 matches no entry and leaves all five disabled.
  const int modePages[5] = {1054, 1055, 1056, 1053, 1057};
  for (int m = 0; m < 5; ++m) EnableButton(modePages[m], mode == m);
  EnableWhenIdle({1059});
}

// ---- Water/Methanol ----

std::vector<CNavDialog::ButtonDef> CNavWM::Template() const {
  return {{1060, "Water/Meth Inj Parameters", "wm/wm_param.htm"},
          {1061, "Water/Meth Inj Settings", "wm/wm_settings.htm"},
          {1062, "Inputs/Outputs", "wm/wm_IO.htm"}};
}

void CNavWM::OnInitDialog() {}

void CNavWM::UpdateButtons(int, int, int) { EnableWhenIdle({1062}); }

// ---- Nitrous ----

std::vector<CNavDialog::ButtonDef> CNavNitrous::Template() const {
  return {{1080, "Nitrous Parameters", "nitrous/nitrous_param.htm"},
          {1081, "Stage 1", "nitrous/nitrous_stage.htm"},
          {1082, "Stage 2", "nitrous/nitrous_stage.htm"},
          {1083, "Stage 3", "nitrous/nitrous_stage.htm"},
          {1084, "Stage 4", "nitrous/nitrous_stage.htm"},
          {1089, "Purge", "nitrous/nitrous_purge.htm"},
          {1090, "Inputs/Outputs", "nitrous/nitrous_IO.htm"}};
}

void CNavNitrous::OnInitDialog() { SetPlusMarks({1080}); }

void CNavNitrous::UpdateButtons(int, int, int) { EnableWhenIdle({1090}); }

void CNavNitrous::OnClosePane() {
  const int shown = GetShownPageId();
  // Pages 1085 to 1088 are missing from the button list that CloseNavPane checks, so they are
  // taken down here first. Page 1084 has a button and is left to that check.
  if (shown >= nav::kFirstStageRetardPage && shown <= nav::kLastStageRetardPage) ShowPage(nav::kNoPage, 0);
  CNavDialog::OnClosePane();
}

// ---- Transmission ----

std::vector<CNavDialog::ButtonDef> CNavTransmission::Template() const {
  return {{1070, "Transmission Setup", "trans/trans_setup.htm"},
          {1071, "Shift Parameters", "trans/trans_shift.htm"},
          {1072, "Line Pressure", "trans/trans_line_pressure.htm"},
          {1073, "Accumulator Pressure", "trans/trans_accumulator_pressure.htm"},
          {1074, "TCC Parameters", "trans/trans_TCC.htm"},
          {1075, "Advanced", "trans/trans_advanced.htm"},
          {1076, "Inputs/Outputs", "trans/trans_IO.htm"}};
}

void CNavTransmission::OnInitDialog() {
  SetPlusMarks({1071, 1072, 1074, 1075});
  UpdateButtons(0, 0, 0);
}

void CNavTransmission::UpdateButtons(int, int, int) {
  EnableWhenIdle({1070, 1076});
  const std::int32_t type = Word(Doc(), IcfType::Transmission, transmission_icf::kType);
  // Types 0, 1 and 2 make the accumulator button inactive; a negative type or one from 3 up makes
  // it active. Without a document the type reads as 0, hence inactive.
  SetInactive(1073, type >= 0 && type <= 2);
}

// ---- Drive By Wire ----

std::vector<CNavDialog::ButtonDef> CNavDBW::Template() const {
  return {{1109, "DBW Parameters", "dbw/dbw_param.htm"},
          {1110, "DBW Settings", "dbw/dbw_settings.htm"},
          {1111, "Inputs/Outputs", "dbw/dbw_IO.htm"}};
}

void CNavDBW::OnInitDialog() {}

void CNavDBW::UpdateButtons(int, int, int) { EnableWhenIdle({1111}); }

// ---- Traction ----

std::vector<CNavDialog::ButtonDef> CNavTraction::Template() const {
  return {{4248, "Setup", ""}, {4251, "Timing", ""}, {4249, "Nitrous", ""},
          {4250, "Boost", ""}, {4252, "DBW", ""},    {4253, "Inputs/Outputs", ""}};
}

void CNavTraction::OnInitDialog() { UpdateButtons(0, 0, 0); }

void CNavTraction::UpdateButtons(int, int, int) {
  const CConfigDoc* doc = Doc();
  // Words 0-3: timing, nitrous, boost and drive-by-wire methods (0 = off).
  SetInactive(4251, Word(doc, IcfType::Traction, 0) == 0);
  // The last member is a byte offset, not a word number: boost is word 2 and so starts at byte 8.
  // Timing stays outside the table because it has no ICF whose presence could be tested.
  const struct {
    int id;
    IcfType icf;
    std::size_t method;
  } parts[] = {{4249, IcfType::Nitrous, 4}, {4250, IcfType::Boost, 8}, {4252, IcfType::DriveByWire, 12}};
  for (const auto& part : parts) {
    // Enabled and inactive are separate states. With the Boost ICF present and 0 at offset 8,
    // button 4250 is enabled yet inactive; without that ICF it is disabled whatever the method
    // says.
    EnableButton(part.id, Present(doc, part.icf));
    SetInactive(part.id, Word(doc, IcfType::Traction, part.method) == 0);
  }
  EnableWhenIdle({4253});
}
