#pragma once
// The base of the seven Transmission pages: a page of the Transmission image
// with its ranges, the gear count, the X axis a sensor field chooses (TPS or
// MAP with the System ICF's breakpoints) and the value rows the pages show.

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "pages/power_drivetrain/icfpage.h"
#include "pages/power_drivetrain/model/transmissionicf.h"

class CGridCtrl3D;

class CCfgTransmissionPage : public CCfgIcfPage {
  Q_OBJECT
 public:
  CCfgTransmissionPage(int dialogId, int pageId, std::span<const ImageRange> ranges, QWidget* parent = nullptr);

  // The gears in use (CConfigDoc::GetGearCount held to 1..8); 4 without a
  // folder.
  int GearCount() const;

  // The X axis of sensor field `sensorField` with its 16 breakpoints.
  struct XAxis {
    transmission_icf::SensorAxis axis;
    std::array<float, transmission_icf::kPoints> breakpoints{};
  };
  XAxis SensorXAxis(std::size_t sensorField) const;

  // A value row (1 x 16, `gridId`) made in the place the page set for
  // `placeholderId` (1120 for grid 900, 1121 for grid 901), shown; the page
  // keeps it (a QPointer: it goes with the page).
  CGridCtrl3D* CreateRowGrid(int placeholderId, int gridId);
  // The 16 values written into row 0 with `format`, each cell in `color`.
  static void WriteRowValues(CGridCtrl3D& grid, const float* values, orv::COLORREF color,
                             const char* format = "%.0f");
};
