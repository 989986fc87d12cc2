#pragma once
// The "Alpha-N Idle Fuel" page (1019): a 6 x 6 table of fuel flow over
// throttle position and engine speed, used below the two activation values
// "Max Alpha-N TPS" and "Max Alpha-N RPM". The activation values also give
// the table's axes, which the page derives and writes into the image at
// every refresh.

#include "pages/fuel_spark_idle_sensors/squaretablepage.h"

class CCfgFuelAlpha : public CCfgSquareTablePage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1019;
  static constexpr int kDialogId = 135;
  // Control ids.
  static constexpr int kFrameId = 3500;
  static constexpr int kActivationFrameId = 2264;
  static constexpr int kTableFrameId = 1520;
  static constexpr int kTpsLabelId = 2263;
  static constexpr int kRpmLabelId = 2262;
  static constexpr int kTpsEditId = 2261;
  static constexpr int kRpmEditId = 2260;
  static constexpr int kInfoId = 2452;
  static constexpr int kYLabelId = 1005;
  static constexpr int kXLabelId = 1003;

  explicit CCfgFuelAlpha(QWidget* parent = nullptr);
  ~CCfgFuelAlpha() override;

  int LoadPage() override;

  // A value of an activation field (as its NEN_CHANGED reports it).
  void OnActivationChanged(int controlId, double value);

 protected:
  void OnFieldEdited(const PageField& field, double value) override { OnActivationChanged(field.id, value); }
  bool OnInitDialog() override;
  bool ReadAxes(std::vector<float>& rpm, std::vector<float>& tps) const override;
  const char* LoadFormat() const override { return "%.1f"; }
  // Recomputes both axes into the image, then fills the grid.
  void RefreshTable() override;

 private:
  // Stores both axes as the activation values give them. True when their
  // bytes changed.
  bool DeriveAxes();
};
