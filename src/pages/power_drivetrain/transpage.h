#pragma once
// The base of the seven Transmission pages: a page of the Transmission image
// with its ranges, the gear count, the X axis a sensor field chooses (TPS or
// MAP with the System ICF's breakpoints), the live and logged values the
// pages mark, and context help whose unlisted controls may take the shown
// view's anchor.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "pages/power_drivetrain/icfpage.h"
#include "pages/power_drivetrain/model/transmissionicf.h"

class CGridCtrl3D;

class CCfgTransmissionPage : public CCfgIcfPage {
  Q_OBJECT
 public:
  CCfgTransmissionPage(int dialogId, int pageId, std::span<const ImageRange> ranges, QWidget* parent = nullptr);

  // What's-this: the definitions topic at the control's anchor; a control
  // the table does not list takes the view's anchor (none when not set).
  unsigned OnHelpHitTest(QPoint point) override;
  std::string HelpTopicFor(int controlId) const;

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


 protected:
  // The page's definitions topic with the anchors of the shown view and the
  // anchor its unlisted controls take (null: none).
  void SetViewHelp(const char* definitionsTopic, std::span<const HelpAnchor> anchors, const char* viewAnchor);

 private:
  std::span<const HelpAnchor> m_anchors;
  const char* m_viewAnchor = nullptr;
};
