#pragma once
// The "System Closed Loop Advanced Control" page (1106): the proportional
// and integral terms of the closed-loop fuel controller (a base pair, a
// lean pair and a rich pair with the A/F offsets that switch to them) and
// the 8 x 16 gain multiplier table over fixed MAP and RPM axes, the
// advanced block of the System image (2968 + 544). It is opened by the
// closed-loop page's "Custom" button only.

#include <QPointer>
#include <array>
#include <cstddef>
#include <cstdint>

#include "pages/base/configdlg.h"
#include "configdoc/le_bytes.h"
#include "controls/grid/gridctrlfixedaxis.h"


class CCfgSystemClosedLoopAdvanced : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1106;
  static constexpr int kDialogId = 199;

  static constexpr int kFrameId = 3500;
  static constexpr int kGridId = 900;
  static constexpr int kPlaceGrid = 1120;
  static constexpr int kYLabelId = 1010;
  static constexpr int kXLabelId = 1011;
  static constexpr int kBasePId = 3432;
  static constexpr int kBaseIId = 3433;
  static constexpr int kLeanOffsetId = 3434;
  static constexpr int kLeanPId = 3435;
  static constexpr int kLeanIId = 3436;
  static constexpr int kRichIId = 3437;
  static constexpr int kRichPId = 3438;
  static constexpr int kRichOffsetId = 3439;

  static constexpr float kGainMax = 99.99f;
  static constexpr std::array<float, 16> kRpmAxis = {500,  800,  1100, 1500, 2000,  2500,  3000,  4000,
                                                     5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000};
  static constexpr std::array<float, 8> kMapAxis = {0, 14, 28, 42, 56, 70, 84, 98};

  explicit CCfgSystemClosedLoopAdvanced(QWidget* parent = nullptr);
  ~CCfgSystemClosedLoopAdvanced() override;

  int LoadPage() override;

  void FillGainGrid();
  // The System offset of the gain that grid cell (row, column) shows; none
  // on the axis row, the label column or outside the grid.
  static std::ptrdiff_t GainOffset(int row, int column);

  CGridCtrlFixedAxis* Grid() const { return m_grid.data(); }

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnFieldEdited(const PageField& field, double value) override;
  void OnUndone(int) override { FillGainGrid(); }
  bool OnOverlayHint() override;
  bool OnLogCursorHint() override;
  bool OnOfflineHint() override;
  bool OnLiveFrameHint() override;

 private:
  void OnCellEdited(int row, int column);
  // The lens at (rpm, MAP in kPa), MAP shown in psi when the labels are.
  void SetMark(float rpm, float map);

  QPointer<CGridCtrlFixedAxis> m_grid;
};
