#pragma once
// The "System Sensor Scaling" page (1103): the sixteen breakpoints of each
// of the nine built-in sensors' scales (System image 1384 to 2383), one
// sensor per view. The five sensors that can warn (coolant, air
// temperature, battery, oil and fuel pressure) also carry eight ordered
// range limits, shown on a range gauge whose marks can be dragged, the
// PC/LCD and switched caution and warning outputs and a timing offset on
// warning. MAP breakpoints are stored in kPa and shown in psi when the
// pressure preference says so.

#include <QPointer>
#include <array>
#include <cstdint>

#include "pages/system_io_core/systemicf.h"
#include "pages/base/configdlg.h"
#include "configdoc/le_bytes.h"
#include "controls/grid/gridctrl3d.h"

class CGDIPNeedleRange;

class CCfgSystemSensorScaling : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1103;
  static constexpr int kDialogId = 194;
  // Views (the ids of their buttons).
  static constexpr int kTpsView = 2397;
  static constexpr int kMapView = 2392;
  static constexpr int kCtsView = 2393;
  static constexpr int kMatView = 2394;
  static constexpr int kSpeedView = 2395;
  static constexpr int kRpmView = 2396;
  static constexpr int kBatteryView = 2400;
  static constexpr int kOilView = 2398;
  static constexpr int kFuelView = 2399;
  // Controls.
  static constexpr int kFrameId = 3500;
  static constexpr int kScaleGroupId = 2390;
  static constexpr int kWarningGroupId = 2391;
  static constexpr int kGridId = 900;
  static constexpr int kGridPlace = 1120;
  static constexpr int kGaugeId = 2077;
  static constexpr int kPcCautionId = 2070;
  static constexpr int kSwitchedCautionId = 2071;
  static constexpr int kPcWarningId = 2072;
  static constexpr int kSwitchedWarningId = 2073;
  static constexpr int kOffsetEnableId = 2074;
  static constexpr int kOffsetId = 2075;

  // The eight limits in their order: sensor min <= display min <= caution
  // min <= normal min <= normal max <= caution max <= display max <= sensor
  // max.
  enum Limit { kSensorMin, kDisplayMin, kCautionMin, kNormalMin, kNormalMax, kCautionMax, kDisplayMax, kSensorMax };
  static constexpr int kLimitCount = 8;
  // The limit edits, in limit order (their places: system_icf::scale_record).
  static constexpr int kLimitEditIds[kLimitCount] = {2054, 2059, 2067, 2063, 2065, 2069, 2061, 2057};

  // One sensor's view.
  struct View {
    int id;
    const char* button;
    const char* groupCaption;
    std::uint32_t offset;
    std::uint32_t length;
    float min, max;  // breakpoint range (MAP: replaced by the sensor's)
    const char* format;
    bool warnings;
    const char* gaugeCaption;
    const char* unit;  // 8-bit text
  };
  static const View* FindView(int viewId);

  explicit CCfgSystemSensorScaling(QWidget* parent = nullptr);
  ~CCfgSystemSensorScaling() override;

  int LoadPage() override;
  int TransferPage(int retrieve) override;
  // The page has one undo stack, the breakpoint row's: whichever control
  // asks, the row is taken or put back.
  void SaveUndoState(int) override { CConfigDlg::SaveUndoState(kGridId); }
  void UndoLast(int) override { CConfigDlg::UndoLast(kGridId); }

  void OnViewButton(int viewId) override;
  // The limit ranges held to the display range, the gauge refreshed.
  void UpdateWarningRanges();
  // The gauge's marks were dragged.
  void OnGaugeChanged();

  int CurrentView() const { return m_nViewId; }
  CGridCtrl3D* Grid() const { return m_grid; }
  CGDIPNeedleRange* Gauge() const { return m_gauge; }

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnFieldEdited(const PageField& field, double value) override;

 private:
  CNumericEdit* LimitEdit(int limit) const;
  const View& Current() const;
  // The record of the current view, empty without a folder.
  orv::cfg::ImageRef Record() const;
  float LimitValue(int limit) const { return Record().F32(system_icf::scale_record::kLimits[limit]); }
  // The breakpoint range as shown (MAP in kPa or psi; never reversed).
  void ShownRange(float& lo, float& hi) const;
  bool ShowsPsi() const;
  void ShowWarningControls(bool show);
  void LoadWarnings();
  void ShowLimits();
  void ShowOffsetUsable();
  void OnLimitChanged(int controlId, double value);
  void OnOffsetChanged(double value);
  void OnCheck(int controlId);
  void OnCellEdited(int row, int column);

  CGDIPNeedleRange* m_gauge = nullptr;
  QPointer<CGridCtrl3D> m_grid;
};
