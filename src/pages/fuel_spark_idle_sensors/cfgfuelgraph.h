#pragma once
// The "Base Fuel Graph" page (1016): the base fuel table, or the region of
// it chosen on the Base Fuel page, as a 3-D surface. Learned cells show in
// their own colour; "Conversion" shows the other fuel unit (then the values
// cannot be stepped). Ctrl+arrow steps the selected cell by -5, +1, +5 or
// -1 per cent, held to 0..9999.

#include "pages/fuel_spark_idle_sensors/tablegraph.h"

class CGDIPCheckbox;

class CCfgFuelGraph : public CBaseTableGraph {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1016;
  static constexpr int kDialogId = 132;
  static constexpr int kConversionId = 4181;
  static constexpr float kValueMax = 9999.0f;
  static constexpr std::uint32_t kLearnedColour = 0x6400FF00;
  static constexpr std::uint32_t kPlainColour = 0x64FFFF00;

  explicit CCfgFuelGraph(QWidget* parent = nullptr);
  // The factory's maker: with a nonzero argument the region it packs.
  static CConfigDlg* Make(int pageId, cfgpage::PageArgument argument);

  // Before the window exists: the cells to show (a count of 0 reaches to
  // the table's edge).
  void SetTuningRegion(cfgpage::TuningRegion region);
  void OnConversion();
  bool IsConversion() const { return m_bConversion; }

 protected:
  void OnControlCommand(int id) override {
    if (id == kConversionId) OnConversion();
  }
  bool OnInitDialog() override;
  QString PageTitle() const override;
  std::string ChartTitle() const override;
  float ShownValue(int loadRow, int column, float stored) const override;
  std::string ValueText(double value, double rpm, double load) const override;
  void SetPointColours(bool beforeTitles) override;
  int Property3090() const override { return 1; }
  bool CanStep() const override { return !m_bConversion; }
  void ArrowStep(int key, int& rowStep, int& columnStep) const override;
  float StepMin() const override { return 0.0f; }
  float StepMax() const override { return kValueMax; }

 private:
  // 0 stored values, 1 VE shown over stored lb/hr, 2 lb/hr over stored VE;
  // the unit text goes with it.
  int Mode(const char** unit = nullptr, const char** title = nullptr) const;

  bool m_bConversion = false;
};
