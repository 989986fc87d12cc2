#pragma once
// The four traction reduction pages (Timing 4251, Nitrous 4249, Boost 4250,
// DBW 4252): one design driven by the member table of the Traction image.
// The three reduction levels over the driveshaft speed axis as a table
// (900), an axis row (901) and three curves of one graph (907); the removal
// and restore rates as a second table (902) under the same axis. Two undo
// stacks: 0 for the levels and the axis (900, 901, 907), 1 for the rates
// (902). The Nitrous page adds the stage boxes 4303-4306.

#include <QPointer>
#include <array>

#include "pages/power_drivetrain/icfpage.h"
#include "pages/power_drivetrain/model/tractionicf.h"

class CGDIPGraphMulti;
class CGridCtrl3D;
class CGridCtrlFixedAxis;

class CCfgTractionReduction : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kLevelId = 900;
  static constexpr int kAxisId = 901;
  static constexpr int kRatesId = 902;
  static constexpr int kGraphId = 907;
  static constexpr int kFirstStageId = 4303;

  CCfgTractionReduction(const traction_icf::Member& member, QWidget* parent = nullptr);
  ~CCfgTractionReduction() override;

  int LoadPage() override;

  const traction_icf::Member& Member() const { return m_member; }
  CGridCtrl3D* LevelGrid() const { return m_levels.data(); }
  CGridCtrl3D* AxisGrid() const { return m_axis.data(); }
  CGridCtrlFixedAxis* RatesGrid() const { return m_rates.data(); }
  CGDIPGraphMulti* Graph() const { return m_graph; }
  CGDIPCheckbox* StageBox(int k) const;

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnUndone(int stack) override;
  // The marks' hints are taken, with nothing to mark.
  bool OnLogCursorHint() override { return true; }
  bool OnOfflineHint() override { return true; }
  bool OnLiveFrameHint() override { return true; }

 private:
  std::size_t At(std::size_t row, int i) const { return m_member.block.offset + traction_icf::Cell(row, i); }
  std::array<float, traction_icf::kPoints> Row(std::size_t row) const;
  void FillTables();
  void SetupGraph();
  void ShowCurves(bool clearSelection);
  void OnLevelEdited(int r, int i);
  void OnAxisEdited(int i);
  void OnRateEdited(int r, int i);
  void OnGraphChanged(int controlId);

  const traction_icf::Member& m_member;
  CGDIPGlowLabel* m_xLabel = nullptr;
  CGDIPGlowLabel* m_ratesXLabel = nullptr;
  CGDIPGraphMulti* m_graph = nullptr;
  QPointer<CGridCtrl3D> m_levels;
  QPointer<CGridCtrl3D> m_axis;
  QPointer<CGridCtrlFixedAxis> m_rates;
};

class CCfgTractionTiming : public CCfgTractionReduction {
 public:
  explicit CCfgTractionTiming(QWidget* parent = nullptr)
      : CCfgTractionReduction(traction_icf::kMembers[traction_icf::kTimingMember], parent) {}
};
class CCfgTractionNitrous : public CCfgTractionReduction {
 public:
  explicit CCfgTractionNitrous(QWidget* parent = nullptr)
      : CCfgTractionReduction(traction_icf::kMembers[traction_icf::kNitrousMember], parent) {}
};
class CCfgTractionBoost : public CCfgTractionReduction {
 public:
  explicit CCfgTractionBoost(QWidget* parent = nullptr)
      : CCfgTractionReduction(traction_icf::kMembers[traction_icf::kBoostMember], parent) {}
};
class CCfgTractionDBW : public CCfgTractionReduction {
 public:
  explicit CCfgTractionDBW(QWidget* parent = nullptr)
      : CCfgTractionReduction(traction_icf::kMembers[traction_icf::kDbwMember], parent) {}
};
