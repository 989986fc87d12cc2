#pragma once
// The "Spark Base Timing" page (1025): the ignition timing map of the Spark
// image, 16 x 16 or 31 x 31 cells of advance in degrees over engine speed
// (columns) and load (rows, highest at the top), with its two axes. It is
// built like the Base Fuel page on the same block layout; instead of the
// fuel tools it can copy the base fuel table's axes.

#include "pages/fuel_spark_idle_sensors/basetablepage.h"

class CCfgSparkBase : public CBaseTablePage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1025;
  static constexpr int kDialogId = 140;
  static constexpr int kTitleId = 1001;
  static constexpr int kCopyFuelAxesId = 1315;
  static constexpr int kLargeTableId = 1622;
  static constexpr float kAdvanceMin = 0.8f;
  static constexpr float kAdvanceMax = 60.0f;

  explicit CCfgSparkBase(QWidget* parent = nullptr);
  ~CCfgSparkBase() override;

  int LoadPage() override;

  void OnLargeTable();
  void OnCopyFuelAxes();

  bool IsLoading() const { return m_bLoading; }

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnFieldEdited(const PageField& field, double value) override;
  void OnControlCommand(int id) override;
  void RefreshTable() override;

 private:
  void OnCellEdited(int controlId, int row, int column);

  bool m_bLoading = true;
};
