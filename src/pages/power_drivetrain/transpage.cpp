/*
 * Common ground for pages that edit the Transmission image. The image stores which sensor drives
 * an axis, but the axis breakpoints live in the System image, so SensorXAxis joins the two. The
 * row helpers create the one-row grids and fill them with sixteen values.
 */
#include "pages/power_drivetrain/transpage.h"

#include <QWidget>
#include <cmath>

#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl3d.h"
#include "platform/qt/controlid.h"

using namespace transmission_icf;

CCfgTransmissionPage::CCfgTransmissionPage(int dialogId, int pageId, std::span<const ImageRange> ranges,
                                           QWidget* parent)
    : CCfgIcfPage(dialogId, pageId, IcfType::Transmission, ranges, parent) {}

int CCfgTransmissionPage::GearCount() const {
  const CConfigDoc* doc = GetDocument();
  return doc ? ClampGearCount(doc->GetGearCount()) : 4;
}

CCfgTransmissionPage::XAxis CCfgTransmissionPage::SensorXAxis(std::size_t sensorField) const {
  const CConfigDoc* doc = GetDocument();
  XAxis x;
  if (!doc) {
    // Without a document the axis is TPS from 0 to 100 and the breakpoints stay at zero, so
    // callers still get sixteen values.
    x.axis = AxisForSensor(kSensorTps, 0, 100);
    return x;
  }
  // The document's MAP sensor limits are passed along because a MAP axis depends on the fitted
  // sensor.
  x.axis = AxisForSensor(ConstImage().I32(sensorField), doc->GetMapSensorMin(), doc->GetMapSensorMax());
  const orv::cfg::ImageView system = doc->Image(IcfType::System);
  for (int i = 0; i < kPoints; ++i) x.breakpoints[static_cast<std::size_t>(i)] = system.F32(x.axis.systemScale + 4 * std::size_t(i));
  return x;
}

CGridCtrl3D* CCfgTransmissionPage::CreateRowGrid(int placeholderId, int gridId) {
  auto* grid = new CGridCtrl3D(this);
  grid->CreateRow16(this, PlaceholderRect(placeholderId), gridId);
  // Found by its id like the page's other controls (help anchors, tests).
  orv::SetControlId(grid, gridId);
  // Qt doesn't show a child widget added to an already visible parent until it is told to.
  grid->show();
  return grid;
}

void CCfgTransmissionPage::WriteRowValues(CGridCtrl3D& grid, const float* values, orv::COLORREF color,
                                          const char* format) {
  for (int j = 0; j < kPoints; ++j) {
    grid.FormatCellText(0, j, format, static_cast<double>(values[j]));
    grid.SetCellTextColor(0, j, color);
  }
}
