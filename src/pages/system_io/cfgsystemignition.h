#pragma once
// The "System Ignition" page (1101) and the "System Custom Ignition" page
// (1102): the ignition block of the System image (offsets 584 to 967). The
// first holds the ignition type with its reference angle, inductive delay
// and timing offset, the rev limiters, the firing order, the knock sensors
// and the cranking parameters; for the "CUSTOM" type its "Configure"
// button opens the second, which sets up the crank and cam sensors and the
// ignition output. Both keep the injection strategy of the engine page in
// step with what the ignition can do, after asking.

#include "pages/base/configdlg.h"
#include "configdoc/le_bytes.h"

class CDragListBoxEx;
class CGDIPGlowLabel;
class CNumericEdit;
class QComboBox;

// What both ignition pages share: the block, its transfer, the reload on a
// retrieve and the strategy question.
class CCfgSystemIgnitionBase : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr const char* kStrategyCaption = "Fuel Injection Strategy";
  static constexpr const char* kToBankText =
      "This ignition does not support sequential fuel injection, fuel strategy being changed to bank to bank.";
  static constexpr const char* kToSequentialText =
      "This ignition supports sequential fuel injection, fuel strategy being changed.  Make sure your cylinder "
      "firing order is entered correctly.";

  using CConfigDlg::CConfigDlg;

 protected:
  std::int32_t I32(std::size_t at) const { return Image().I32(at); }
  float F32(std::size_t at) const { return Image().F32(at); }
  // On a multiport engine: the question that moves the strategy to bank to
  // bank (`sequential` false) or to sequential. False when the tuner
  // cancels; true, with the strategy stored, otherwise (also when nothing
  // had to be asked).
  bool AskStrategy(bool sequential);
  CNumericEdit* Edit(int id) const;
  QComboBox* Combo(int id) const;
  CGDIPGlowLabel* Label(int id) const;
  void Show(std::initializer_list<int> ids, bool visible);
};

class CCfgSystemIgnition : public CCfgSystemIgnitionBase {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1101;
  static constexpr int kDialogId = 191;
  static constexpr int kSystemIcfCommand = 32796;
  static constexpr int kCustomPageId = 1102;
  // Controls.
  static constexpr int kFrameId = 3500;
  static constexpr int kTypeId = 2743;
  static constexpr int kAngleId = 1280;
  static constexpr int kDelayId = 1281;
  static constexpr int kOffsetId = 2744;
  static constexpr int kConfigureId = 2464;
  static constexpr int kMainTypeId = 3325;
  static constexpr int kMainHighId = 1311;
  static constexpr int kMainLowId = 1312;
  static constexpr int kEnable1Id = 2112;
  static constexpr int kType1Id = 3327;
  static constexpr int kOn1Id = 1439;
  static constexpr int kOff1Id = 1440;
  static constexpr int kEnable2Id = 2114;
  static constexpr int kType2Id = 3330;
  static constexpr int kOn2Id = 1441;
  static constexpr int kOff2Id = 1442;
  static constexpr int kFiringOrderId = 2806;
  static constexpr int kKnockTypeId = 2247;
  static constexpr int kKnockCountId = 2249;
  static constexpr int kSensitivityId = 3460;
  static constexpr int kFrequencyId = 3486;
  static constexpr int kCrankTimingId = 1307;
  static constexpr int kCrankToRunId = 1308;

  explicit CCfgSystemIgnition(QWidget* parent = nullptr);
  ~CCfgSystemIgnition() override;

  int LoadPage() override;
  void OnClosePage() override;

  void UpdateIgnitionTypeControls();
  // The firing order as the list shows it, stored (when the list loses
  // the focus).
  void StoreFiringOrder();
  CDragListBoxEx* FiringOrderList() const { return m_list; }

 protected:
  bool OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void OnFieldEdited(const PageField& field, double value) override;
  void OnControlCommand(int id) override;

 private:
  // The pairs of rev limits keep their upper value above the lower one.
  void OnNumericChanged(int controlId, double value);
  void OnIgnitionType();
  void OnRevEnable(int limiter);
  int FiringOrderCount() const;

  CDragListBoxEx* m_list = nullptr;
};

class CCfgSystemIgnitionCustom : public CCfgSystemIgnitionBase {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1102;
  static constexpr int kDialogId = 192;
  // Controls.
  static constexpr int kFrameId = 3500;
  static constexpr int kAngleId = 1280;
  static constexpr int kDelayId = 1281;
  static constexpr int kOffsetId = 2744;
  static constexpr int kCrankTypeId = 2746;
  static constexpr int kCrankSignalId = 2096;
  static constexpr int kToothId = 2100;
  static constexpr int kCamTypeId = 2749;
  static constexpr int kCamSignalId = 2107;
  static constexpr int kOutputTypeId = 2747;
  static constexpr int kDwellId = 2748;
  static constexpr int kCrankVoltsId = 4149;
  static constexpr int kCamVoltsId = 4150;
  static constexpr int kCrankFilterId = 4151;
  static constexpr int kCamFilterId = 4152;

  static constexpr const char* kComboText =
      "The crank and cam sensor combination you have selected is not supported.   Either the crank or the cam type "
      "must be changed to a supported crank/cam sensor combination.  The engine will not start with the current "
      "selections.";
  static constexpr const char* kComboCaption = "Crank/CAM Sensor Type Warning";
  static constexpr const char* kCrankVoltsCaption = "Crank Sensor Minimum Signal Voltage";
  static constexpr const char* kCamVoltsCaption = "CAM Sensor Minimum Signal Voltage";
  // The 0.00 V warning of a sensor ("Crank Sensor" or "Cam Sensor").
  static std::string ZeroVoltsText(const char* sensor);

  explicit CCfgSystemIgnitionCustom(QWidget* parent = nullptr);

  int LoadPage() override;

  void UpdateCrankControls();
  void UpdateCamControls();
  // True when the pair may be stored: supported, or confirmed with OK.
  bool CheckCrankCamCombination(std::int32_t crank, std::int32_t cam);
  static bool IsSupportedCombination(std::int32_t crank, std::int32_t cam);

 protected:
  bool OnInitDialog() override;
  void OnFieldEdited(const PageField& field, double value) override;

 private:
  void OnCrankType();
  void OnCrankSignal();
  void OnCamType();
  void OnCamSignal();
  void OnOutputType();
};
