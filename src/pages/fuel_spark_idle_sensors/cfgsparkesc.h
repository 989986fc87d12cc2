#pragma once
// The "Spark ESC Parameters" page (1027): the knock control settings of the
// Spark image. The retard per knock event, the rate at which timing comes
// back, and an 8 x 8 table of the largest retard over engine speed and MAP.
// The table's axes are every second breakpoint of the System image's RPM
// and MAP sensor scales, which the page only reads; a right click on an
// axis opens that scale's page.

#include "pages/fuel_spark_idle_sensors/squaretablepage.h"

class CCfgSparkESC : public CCfgSquareTablePage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1027;
  static constexpr int kDialogId = 142;
  // Control ids.
  static constexpr int kFrameId = 3500;
  static constexpr int kEscFrameId = 2257;
  static constexpr int kTableFrameId = 2255;
  static constexpr int kRetardEditId = 2253;
  static constexpr int kRestoreEditId = 2254;
  static constexpr int kRetardLabelId = 2256;
  static constexpr int kRestoreLabelId = 2258;
  static constexpr int kYLabelId = 1005;
  static constexpr int kXLabelId = 1003;
  // Where the axis pop-up leads: the System pane's sensor scaling page.
  static constexpr int kSystemIcfCommand = 32796;
  static constexpr int kSensorScalingPage = 1103;
  static constexpr int kMapScaleView = 2392;
  static constexpr int kRpmScaleView = 2396;
  static constexpr const char* kRpmSourceText = "View X Axis Source [System - Sensor Scaling - RPM]";
  static constexpr const char* kMapSourceText = "View Y Axis Source [System - Sensor Scaling - MAP]";


  explicit CCfgSparkESC(QWidget* parent = nullptr);
  ~CCfgSparkESC() override;

  int LoadPage() override;

  void OnEditChanged(int controlId, double value);

 protected:
  bool OnInitDialog() override;
  bool ReadAxes(std::vector<float>& rpm, std::vector<float>& map) const override;
  // MAP in psi (gauge) when the preferences show psi.
  float ShownLoad(float map) const override;
  const char* LoadFormat() const override;
  void OnRightClick(int row, int column) override;
  void OnFieldEdited(const PageField& field, double value) override { OnEditChanged(field.id, value); }
};
