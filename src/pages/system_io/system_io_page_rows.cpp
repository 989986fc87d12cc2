/*
 * Builds the constant table that ties page ids to a title and a creator function for the System
 * and Inputs/Outputs pages. Fixed pages each have a row of their own, while all input channels
 * share one row and all output channels another.
 */
#include "pages/system_io/system_io_page_rows.h"

#include "configdoc/io_records.h"
#include "pages/system_io/system_io_pages.h"

using cfgpage::kFirstInputPage;
using cfgpage::kFirstOutputPage;
using cfgpage::Make;

ConfigPageRows SystemIoPageRows() {
  // Each row starts with its first and last page id, both inclusive, so a single page repeats its
  // id and a range ends at first + count - 1. In the two channel rows the number after the title
  // is one below the first id: subtracting it from a page id gives 1 for channel 0 and 80 for
  // input 79.
  static constexpr ConfigPageEntry kRows[] = {
      {1040, 1040, 220, "Inputs", 0, false, Make<CCfgInput>},
      {1041, 1041, 222, "Outputs", 0, false, Make<CCfgOutput>},
      {1042, 1042, 224, "I/O Inputs/Outputs", 0, false, Make<CCfgIOIO>},
      {1100, 1100, 190, "System Engine", 0, false, Make<CCfgSystemEngine>},
      {1101, 1101, 191, "System Ignition", 0, false, Make<CCfgSystemIgnition>},
      {1102, 1102, 192, "System Custom Ignition", 0, false, Make<CCfgSystemIgnitionCustom>},
      {1103, 1103, 194, "System Sensor Scaling", 0, false, Make<CCfgSystemSensorScaling>},
      {1104, 1104, 193, "System Basic I/O", 0, false, Make<CCfgSystemBasicIO>},
      {1105, 1105, 195, "System Closed Loop", 0, false, Make<CCfgSystemClosedLoop>},
      {1106, 1106, 199, "System Closed Loop Advanced Control", 0, false, Make<CCfgSystemClosedLoopAdvanced>},
      {1107, 1107, 196, "System Individual Cylinders", 0, false, Make<CCfgSystemIndividualCylinder>},
      {1108, 1108, 197, "System Inputs/Outputs", 0, false, Make<CCfgSystemIO>},
      // The settings of input n (0..79) and output n (0..61); the page id
      // picks the channel.
      {kFirstInputPage, kFirstInputPage + kIoInputCount - 1, 221, "Input #%i Settings", kFirstInputPage - 1, false,
       CCfgInputConfig::Create},
      {kFirstOutputPage, kFirstOutputPage + kIoOutputCount - 1, 223, "Output #%i Settings", kFirstOutputPage - 1, false,
       CCfgOutputConfig::Create},
  };
  // The array is static, so a result that refers to the rows instead of copying them stays valid
  // after the return.
  return kRows;
}
