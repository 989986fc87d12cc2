#pragma once
// The "Base Fuel" page (1014): the main fuel map of the Fuel image, 16 x 16
// or 31 x 31 cells over engine speed (columns) and load (rows, the highest
// load at the top), with its two axes. The tuner types or fills cells,
// edits the breakpoints, switches the table size, views the table in the
// other fuel unit (VE or lb/hr), smooths cells and opens the 3-D graph of a
// region. Online the engine's operating point shows on the table; with a
// data log open its path and cursor point.

#include <vector>

#include "pages/fuel_spark_idle_sensors/basetablepage.h"

class CCfgFuelBase : public CBaseTablePage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1014;
  static constexpr int kDialogId = 131;
  // Control ids.
  static constexpr int kTitleId = 1001;
  static constexpr int kLargeTableId = 1622;
  static constexpr int kGraphId = 1623;
  static constexpr int kValueId = 2974;
  static constexpr int kSmoothId = 3390;
  static constexpr int kSmoothFactorId = 3391;
  static constexpr int kSmooth8Id = 3392;
  static constexpr int kConversionId = 4181;
  static constexpr int kTableGridId = 900;
  static constexpr int kXAxisGridId = 901;
  static constexpr int kYAxisGridId = 902;
  static constexpr int kPlaceTable16 = 1120;
  static constexpr int kPlaceTable31 = 1121;
  static constexpr int kPlaceYAxis = 1122;
  static constexpr int kPlaceXAxis = 1123;
  // The Fuel ICF's navigation command and the graph page.
  static constexpr int kFuelIcfCommand = 32794;
  static constexpr int kGraphPageId = 1016;

  static constexpr const char* kLearnQuestion =
      "The fuel learning table will be zeroed out, do you want to transfer learning to base first?";
  static constexpr const char* kLearnCaption = "Fuel Learning Table";
  static constexpr const char* kTitleVe = "Volumetric Efficiency Table (%)";
  static constexpr const char* kTitleFlow = "Base System Fuel Flow Rate (lb/hr)";

  explicit CCfgFuelBase(QWidget* parent = nullptr);
  ~CCfgFuelBase() override;

  int LoadPage() override;

  // Handlers of the page's buttons and fields.
  void OnLargeTable();
  void OnSmooth();
  void OnSmooth8();
  void OnConversion();
  void OnViewGraph();
  void OnSmoothFactorChange();

  // What tests and the value read-out look at.
  // 0 stored values, 1 VE shown over stored lb/hr, 2 lb/hr over stored VE.
  int DisplayMode() const { return m_nMode; }
  bool IsLoading() const { return m_bLoading; }
  float SmoothFactor() const { return m_fSmoothFactor; }
  // The region the Graph button hands to the graph page.
  cfgpage::TuningRegion GraphRegion() const;

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnFieldEdited(const PageField& field, double value) override;
  void OnControlCommand(int id) override;
  void RefreshTable() override;
  bool IsLoadingLive() const override { return m_bLoading; }

 private:
  void CreateTable();
  void UpdateValueReadout();
  void OnCellEdited(int controlId, int row, int column);
  void UpdateTitle();
  // The colour of a table cell by its fuel flow against the injectors'.
  void ColourCell(int row, int column, float value);
  float ShownValue(int loadRow, int column, float stored) const;
  void SetLoading(bool loading) { m_bLoading = loading; }

  int m_nMode = 0;
  bool m_bConversion = false;
  float m_fSmoothFactor = 1.0f;
  bool m_bLoading = true;
};
