#pragma once
// "Transmission TCC" (1074): when the torque-converter clutch may lock
// (minimum gear, minimum RPM, maximum TPS, unlock during shifts, RPM to
// disable), the vehicle speeds at which it locks and unlocks over load, and
// how its lockup and unlock duty cycles ramp. Three views: "TCC Parameters",
// "TCC Lock/Unlock" (a graph of both speed curves and their value rows) and
// "TCC Lock/Unlock Slew Rate".
//
// Whole-number fields are stored rounded (halves away from zero). Six pairs
// of fields keep their order: an entry that would cross its partner moves
// the partner through its own edit, which stores and commits it.

#include <QPointer>
#include <array>

#include "pages/power_drivetrain/speedrows.h"
#include "pages/power_drivetrain/transpage.h"

class CGDIPGraphMulti;

class CCfgTransmissionTCC : public CCfgTransmissionPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = transmission_icf::kTccPage;
  static constexpr int kDialogId = 203;
  static constexpr int kParametersView = 1710;
  static constexpr int kLockView = 1711;
  static constexpr int kSlewView = 1712;
  // Control ids.
  static constexpr int kMinGearId = 1713;
  static constexpr int kMinRpmId = 2882;
  static constexpr int kOffRpmId = 3452;
  static constexpr int kMaxTpsId = 2883;
  static constexpr int kDisableId = 1709;
  static constexpr int kUnlockUpId = 2884;
  static constexpr int kUnlockDownId = 2885;
  static constexpr int kLockBeginId = 2888;
  static constexpr int kLockEndId = 2889;
  static constexpr int kLockTimeId = 2890;
  static constexpr int kUnlockBeginId = 2892;
  static constexpr int kUnlockEndId = 2893;
  static constexpr int kUnlockTimeId = 2894;
  static constexpr int kLockRowId = 900;
  static constexpr int kUnlockRowId = 901;
  static constexpr int kGraphId = 907;

  explicit CCfgTransmissionTCC(QWidget* parent = nullptr);
  ~CCfgTransmissionTCC() override;

  int LoadPage() override;
  int TransferPage(int retrieve) override;

  CGDIPGraphMulti* Graph() const { return m_graph; }
  CGridCtrl3D* Row(int gridId) const { return gridId == kLockRowId ? m_lockRow.data() : m_unlockRow.data(); }

 protected:
  bool OnInitDialog() override;
  void OnViewButton(int viewId) override { SelectView(viewId); }
  void OnFieldEdited(const PageField& field, double value) override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  bool OnLogCursorHint() override {
    m_speeds.MarkLogCursor();
    return true;
  }
  bool OnOfflineHint() override {
    m_speeds.HideMarks();
    return true;
  }
  bool OnLiveFrameHint() override;

 private:
  void SelectView(int viewId);
  void OnGraphChanged(int controlId);
  // The edit's partner rule after `controlId` stored `value`.
  void KeepOrder(int controlId, std::uint32_t value);
  float MaxSpeed() const;

  CGDIPGlowLabel* m_heading = nullptr;
  CGDIPGlowLabel* m_lockLabel = nullptr;
  CGDIPGlowLabel* m_unlockLabel = nullptr;
  CGDIPGraphMulti* m_graph = nullptr;
  QPointer<CGridCtrl3D> m_lockRow;
  QPointer<CGridCtrl3D> m_unlockRow;
  CSpeedRows m_speeds{*this, transmission_icf::kTccAxis};
};
