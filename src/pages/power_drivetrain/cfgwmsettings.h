#pragma once
// "Water/Methanol Settings" (1061): the 16 x 16 injection table of the
// Water/Methanol ICF over MAP (rows, highest on top) and engine speed, with
// both axes. In the "Fuel Flow [%]" method a cell that asks for more than
// the nozzles deliver is red. Shows the live operating point, the data-log
// cursor and, with overlays on, the logged path. One undo stack for the
// table and both axes.

#include <QPointer>

#include "controls/grid/gridctrl3d.h"
#include "pages/power_drivetrain/icfpage.h"

class CGDIPLabel;

class CCfgWMSettings : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1061;
  static constexpr int kDialogId = 171;
  static constexpr int kTableId = 900;
  static constexpr int kRpmAxisId = 901;
  static constexpr int kMapAxisId = 902;
  static constexpr int kHeadingId = 1001;
  static constexpr int kMethodLabelId = 2805;
  static constexpr int kMapLabelId = 1005;
  static constexpr int kRpmLabelId = 1003;
  static constexpr int kTablePlace = 1120;
  static constexpr int kMapAxisPlace = 1121;
  static constexpr int kRpmAxisPlace = 1122;
  // The cell colours of the "Fuel Flow [%]" method.
  static constexpr orv::COLORREF kOverCapacity = 0x0000FF;
  static constexpr orv::COLORREF kWithinCapacity = 0xC8C8C8;

  explicit CCfgWMSettings(QWidget* parent = nullptr);
  ~CCfgWMSettings() override;

  int LoadPage() override;

  CGridCtrl3D* Table() const { return m_table; }
  CGridCtrl3D* RpmAxis() const { return m_rpmAxis; }
  CGridCtrl3D* MapAxis() const { return m_mapAxis; }
  // Points of the overlay path last drawn (0: none drawn).
  int OverlayPointCount() const { return m_overlayPoints; }

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnUndone(int) override { ShowTable(); }
  bool OnOverlayHint() override {
    if (!DrawOverlay() && m_table) m_table->HideTraceLine();
    return true;
  }
  bool OnLogCursorHint() override {
    PlaceCursor();
    return true;
  }
  bool OnOfflineHint() override {
    if (m_table && m_table->IsTracePointShown()) m_table->HideTracePoint();
    return true;
  }
  bool OnLiveFrameHint() override;

 private:
  bool Psi() const;
  std::array<float, 16> Axis(std::size_t first) const;
  void WriteCell(int gridRow, int column, float stored);
  void WriteGrids();
  void EditCell(int gridRow, int column);
  void EditMapCell(int gridRow);
  bool DrawOverlay();
  bool PlaceCursor();
  void ShowTable();

  CGDIPLabel* m_methodLabel = nullptr;
  CGDIPLabel* m_mapLabel = nullptr;
  QPointer<CGridCtrl3D> m_table;
  QPointer<CGridCtrl3D> m_rpmAxis;
  QPointer<CGridCtrl3D> m_mapAxis;
  int m_overlayPoints = 0;
};
