#pragma once
// "Transmission Shift" (1071): for each shift between two gears in use, the
// vehicle speeds of the upshift and the downshift at each of 16 throttle or
// load breakpoints, and the wide-open-throttle upshift RPM. Two views:
// "Up/Down" (every shift's pair of curves with the selected shift editable,
// its two value rows and a line at the speed of its WOT upshift) and
// "WOT Shift" (one RPM field per shift in use).

#include <QPointer>
#include <array>

#include "pages/power_drivetrain/speedrows.h"
#include "pages/power_drivetrain/transpage.h"

class CGDIPCfgButton;
class CGDIPGraphTransShift;

class CCfgTransmissionShift : public CCfgTransmissionPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = transmission_icf::kShiftPage;
  static constexpr int kDialogId = 201;
  static constexpr int kUpDownView = 2933;
  static constexpr int kWotView = 1706;
  // Control ids.
  static constexpr int kSelectId = 2920;
  static constexpr int kUpRowId = 901;
  static constexpr int kDownRowId = 900;
  static constexpr int kGraphId = 907;
  static constexpr int kFirstWotId = 2940;       // shifts 0..6: 2940..2946
  static constexpr int kFirstWotLabelId = 2947;  // 2947..2953
  static constexpr int kWotFrameId = 2932;
  // A typed schedule speed is held to this.
  static constexpr double kSpeedLimit = 300;

  explicit CCfgTransmissionShift(QWidget* parent = nullptr);
  ~CCfgTransmissionShift() override;

  int LoadPage() override;
  int TransferPage(int retrieve) override;
  // Both curves of the selected shift.
  std::vector<UndoRange> UndoRangesOf(int stack) const override;

  // The shifts in use (the gear count less one, at least 1).
  int ShiftCount() const;
  int Selected() const { return m_selected; }
  CGDIPGraphTransShift* Graph() const { return m_graph; }
  CGridCtrl3D* Row(int gridId) const { return gridId == kUpRowId ? m_upRow.data() : m_downRow.data(); }
  CComboBoxNoScroll* List() const { return m_list; }
  CNumericEdit* WotEdit(int k) const { return m_wot[static_cast<std::size_t>(k)]; }
  CGDIPGlowLabel* WotLabel(int k) const { return m_wotLabels[static_cast<std::size_t>(k)]; }

 protected:
  bool OnInitDialog() override;
  void OnViewButton(int viewId) override { SelectView(viewId); }
  void OnControlCommand(int id) override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  bool OnLogCursorHint() override {
    m_speeds.MarkLogCursor();
    return true;
  }
  bool OnOfflineHint() override {
    m_speeds.HideMarks();
    return true;
  }
  bool OnLiveFrameHint() override {
    m_speeds.MarkLive();
    return true;
  }

 private:
  void SelectView(int viewId);
  void OnSelectionChanged(int index);
  void OnGraphChanged(int controlId);
  std::array<float, transmission_icf::kPoints> Stored(std::size_t offset) const;
  void WriteRows();

  int m_selected = 0;
  QWidget* m_background = nullptr;
  CGDIPGlowLabel* m_heading = nullptr;
  CGDIPGlowLabel* m_selectLabel = nullptr;
  CComboBoxNoScroll* m_list = nullptr;
  CGDIPGraphTransShift* m_graph = nullptr;
  CGDIPGlowLabel* m_upLabel = nullptr;
  CGDIPGlowLabel* m_downLabel = nullptr;
  QPointer<CGridCtrl3D> m_upRow;
  QPointer<CGridCtrl3D> m_downRow;
  CSpeedRows m_speeds{*this, transmission_icf::kShiftAxis};
  QWidget* m_wotFrame = nullptr;
  std::array<CNumericEdit*, transmission_icf::kMaxShifts> m_wot{};
  std::array<CGDIPGlowLabel*, transmission_icf::kMaxShifts> m_wotLabels{};
};
