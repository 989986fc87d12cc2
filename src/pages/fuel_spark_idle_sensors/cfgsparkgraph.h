#pragma once
// The "Spark Base Timing Graph" page (1026): the whole base spark table as
// a 3-D surface in one colour. The arrow keys follow the screen whichever
// way the chart is turned; Ctrl+arrow steps the selected advance by -5, +1,
// +5 or -1 per cent, held to 0.8..60 degrees.

#include "pages/fuel_spark_idle_sensors/tablegraph.h"

class CCfgSparkGraph : public CBaseTableGraph {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1026;
  static constexpr int kDialogId = 141;
  static constexpr float kAdvanceMin = 0.8f;
  static constexpr float kAdvanceMax = 60.0f;
  static constexpr std::uint32_t kSurfaceColour = 0xC80000FF;

  explicit CCfgSparkGraph(QWidget* parent = nullptr);

 protected:
  QString PageTitle() const override { return QStringLiteral("Spark Timing"); }
  std::string ChartTitle() const override { return "Spark Timing"; }
  std::string ValueText(double value, double rpm, double load) const override;
  void SetPointColours(bool beforeTitles) override;
  int Property3090() const override { return 0; }
  void ArrowStep(int key, int& rowStep, int& columnStep) const override;
  float StepMin() const override { return kAdvanceMin; }
  float StepMax() const override { return kAdvanceMax; }
};
