#pragma once
// "Nitrous Parameters" (1080): the nitrous configuration block (inputs, TPS
// trigger, air/fuel cut-offs, the RPM and boost axis scales) in the view
// "Nitrous Configuration" (1228) and the four general-purpose outputs in the
// view "GPO" (1248). The shown view decides which block the page queues.

#include <QPointer>
#include <array>

#include "controls/grid/gridctrl3d.h"
#include "pages/power_drivetrain/icfpage.h"

class CCfgNitrous : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1080;
  static constexpr int kDialogId = 180;
  static constexpr int kConfigView = 1228;
  static constexpr int kGpoView = 1248;
  static constexpr int kRpmGridId = 900;
  static constexpr int kBoostGridId = 901;
  static constexpr int kInputIds[3] = {1896, 1897, 1898};
  static constexpr int kTpsTriggerId = 1637;
  static constexpr int kLeanId = 1638;
  static constexpr int kRichId = 1639;
  static constexpr int kLeanRatioId = 1641;
  static constexpr int kRichRatioId = 1642;
  static constexpr int kDelayId = 1643;
  static constexpr int kDryFuelDelayId = 3484;
  static constexpr int kBoostLabelId = 1646;
  static constexpr int kGpoFrameId = 1647;

  // The controls of one GPO row.
  struct GpoIds {
    int label, type, rpm, boost;
    int stage[4], percent[4];
  };
  static constexpr GpoIds kGpoIds[4] = {
      {1650, 1648, 1652, 1653, {1654, 1656, 1658, 1660}, {1655, 1657, 1659, 1661}},
      {1651, 1649, 1662, 1671, {1663, 1665, 1667, 1669}, {1664, 1666, 1668, 1670}},
      {1672, 1673, 1674, 1683, {1675, 1677, 1679, 1681}, {1676, 1678, 1680, 1682}},
      {1684, 1685, 1686, 1695, {1687, 1689, 1691, 1693}, {1688, 1690, 1692, 1694}},
  };

  explicit CCfgNitrous(QWidget* parent = nullptr);
  ~CCfgNitrous() override;

  int LoadPage() override;
  int TransferPage(int retrieve) override;

  // Shows view 1228 or 1248, reloads and empties both undo stacks.
  void ShowView(int viewId);
  int View() const { return m_nViewId; }

  CGridCtrl3D* RpmGrid() const { return m_rpmGrid; }
  CGridCtrl3D* BoostGrid() const { return m_boostGrid; }

 protected:
  bool OnInitDialog() override;
  void OnViewButton(int viewId) override { ShowView(viewId); }
  void OnFieldEdited(const PageField& field, double value) override;
  void OnUndone(int stack) override { WriteScale(stack == 0 ? kRpmGridId : kBoostGridId); }
  long OnGridEvent(const GridNotifyInfo& info) override;

 private:
  std::size_t ScaleOf(int gridId) const;
  CGridCtrl3D* GridOf(int gridId) const;
  void WriteScale(int gridId);
  void EditScaleCell(int gridId, int column);
  void OnGpoType(int g);
  void LoadGpoValues(int g);
  void DisplayGpoRow(int g);
  void UpdateCutoffEnables();

  QWidget* m_configView = nullptr;
  QPointer<CGridCtrl3D> m_rpmGrid;
  QPointer<CGridCtrl3D> m_boostGrid;
};
