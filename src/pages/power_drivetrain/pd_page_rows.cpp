/*
 * Supplies the table from which configuration pages are created by numeric id. A row gives an id
 * range, a title and the function that makes the page, so one row can serve several ids. Rows with
 * a single id use Make, while the two stage rows use MakeWithViewId, since their pages must know
 * which id of the range was asked for.
 */
#include "pages/power_drivetrain/pd_page_rows.h"

#include "pages/power_drivetrain/pdpages.h"

using cfgpage::Make;
using cfgpage::MakeWithViewId;

ConfigPageRows PowerDrivetrainPageRows() {
  // In the ranged rows the number after the title is subtracted from the page id to fill the
  // title's %i: id 1083 gives 1083 - 1080 = 3, so "Nitrous Stage #3", and id 1087 gives 1087 -
  // 1084 = 3 for the retard page. A new row needs an id range that doesn't overlap another one.
  // The array is static so that it outlives the call; a result that only refers to the rows would
  // dangle with a local array.
  static constexpr ConfigPageEntry kRows[] = {
      {1050, 1050, 160, "Boost Setup", 0, false, Make<CCfgBoostSetup>},
      {1051, 1051, 163, "Boost Dome Control Setup", 0, false, Make<CCfgBoostSetupDome>},
      {1052, 1052, 162, "Boost MAP Control Setup", 0, false, Make<CCfgBoostSetupManifold>},
      {1053, 1053, 161, "Boost vs. Speed", 0, false, Make<CCfgBoostSpeed>},
      {1054, 1054, 165, "Boost vs. Time", 0, false, Make<CCfgBoostTime>},
      {1055, 1055, 164, "Boost vs. Gear", 0, false, Make<CCfgBoostGear>},
      {1056, 1056, 307, "Boost vs. RPM", 0, false, Make<CCfgBoostRPM>},
      {1057, 1057, 166, "Boost Manual", 0, false, Make<CCfgBoostManual>},
      {1058, 1058, 167, "Boost Builder", 0, false, Make<CCfgBoostBuilder>},
      {1059, 1059, 168, "Boost Inputs/Outputs", 0, false, Make<CCfgBoostIO>},
      {1060, 1060, 170, "Water/Methanol Parameters", 0, false, Make<CCfgWMParameters>},
      {1061, 1061, 171, "Water/Methanol Settings", 0, false, Make<CCfgWMSettings>},
      {1062, 1062, 172, "Water/Methanol Inputs/Outputs", 0, false, Make<CCfgWMIO>},
      {1070, 1070, 200, "Transmission Setup", 0, false, Make<CCfgTransmission>},
      {1071, 1071, 201, "Transmission Shift", 0, false, Make<CCfgTransmissionShift>},
      {1072, 1072, 202, "Transmission Line Pressure", 0, false, Make<CCfgTransmissionLinePressure>},
      {1073, 1073, 205, "Transmission Accumulator Pressure", 0, false, Make<CCfgTransmissionAccumPressure>},
      {1074, 1074, 203, "Transmission TCC", 0, false, Make<CCfgTransmissionTCC>},
      {1075, 1075, 204, "Transmission Advanced", 0, false, Make<CCfgTransmissionAdvanced>},
      {1076, 1076, 206, "Transmission Inputs/Outputs", 0, false, Make<CCfgTransmissionIO>},
      {1080, 1080, 180, "Nitrous Parameters", 0, false, Make<CCfgNitrous>},
      // The stage pages: stage n is id - 1080 (retard: id - 1084); the page
      // id is the page's variant.
      {1081, 1084, 181, "Nitrous Stage #%i", 1080, false, MakeWithViewId<CCfgNitrousStage>},
      {1085, 1088, 182, "Nitrous Stage #%i Retard", 1084, false, MakeWithViewId<CCfgNitrousStageRetard>},
      {1089, 1089, 183, "Nitrous Purge", 0, false, Make<CCfgNitrousPurge>},
      {1090, 1090, 184, "Nitrous Inputs/Outputs", 0, false, Make<CCfgNitrousIO>},
      {1109, 1109, 230, "Drive By Wire Parameters", 0, false, Make<CCfgDBWParameters>},
      {1110, 1110, 231, "Drive By Wire Settings", 0, false, Make<CCfgDBW>},
      {1111, 1111, 232, "Drive By Wire Inputs/Outputs", 0, false, Make<CCfgDBWIO>},
      {4248, 4248, 317, "Traction Settings", 0, false, Make<CCfgTraction>},
      {4249, 4249, 320, "Traction Nitrous", 0, false, Make<CCfgTractionNitrous>},
      {4250, 4250, 319, "Traction Boost", 0, false, Make<CCfgTractionBoost>},
      {4251, 4251, 318, "Traction Timing", 0, false, Make<CCfgTractionTiming>},
      {4252, 4252, 321, "Traction DBW", 0, false, Make<CCfgTractionDBW>},
      {4253, 4253, 322, "Traction Inputs/Outputs", 0, false, Make<CCfgTractionIO>},
  };
  // The rows are constant and the same for each call, so callers may ask repeatedly.
  return kRows;
}
