#pragma once
// The output settings page (3200 + n, "Output #n+1 Settings"): everything of
// one configurable output beyond its name, type, enable and pin. Three
// views: "Input Triggers" (up to five switched inputs and five sensor
// inputs with their activation and deactivation points), "Linked Outputs"
// (up to five other outputs) and, for a PWM output, "PWM Setup" (type,
// frequency or multiplier and divider, and a 16 x 16 table over two chosen
// axis sources). The ECU evaluates the fields; the page only stores them.

#include <QPointer>
#include <array>
#include <vector>

#include "pages/base/configdlg.h"
#include "controls/grid/gridctrl3d.h"

class CBGFrame;
class CGDIPCfgButton;
class CGDIPFrame;
class CGDIPLabel;
class QComboBox;
namespace cfgoutputconfig {
struct ListDef;
}

class CCfgOutputConfig : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kFirstPageId = 3200;
  static constexpr int kLastPageId = 3261;
  static constexpr int kDialogId = 223;
  static constexpr int kRows = 5;

  // View buttons.
  static constexpr int kTriggersView = 3040;
  static constexpr int kLinkedView = 3041;
  static constexpr int kPwmView = 1047;
  // Controls.
  static constexpr int kFrameId = 3500;
  static constexpr int kNameId = 1001;
  static constexpr int kSwitchedFrameId = 1903;
  static constexpr int kSensorFrameId = 1931;
  static constexpr int kLinkedFrameId = 1976;
  static constexpr int kPwmFrameId = 2468;
  static constexpr int kSwitchedCountId = 1904;
  static constexpr int kSwitchedCombinationId = 1906;
  static constexpr int kSwitchedSentenceId = 1907;
  static constexpr int kSwitchedSourceFirst = 1908;
  static constexpr int kSwitchedStateFirst = 3044;
  static constexpr int kSensorCountId = 1932;
  static constexpr int kSensorCombinationId = 1933;
  static constexpr int kSensorSentenceId = 1935;
  static constexpr int kSensorSourceFirst = 1936;
  static constexpr int kSensorDirectionFirst = 1941;
  static constexpr int kSensorOnFirst = 1946;
  static constexpr int kSensorSecondaryFirst = 1961;
  static constexpr int kSensorAndDeactivateFirst = 1966;
  static constexpr int kSensorOffFirst = 1971;
  static constexpr int kSensorModeFirst = 2847;
  static constexpr int kLinkedCountId = 1977;
  static constexpr int kLinkedCombinationId = 1978;
  static constexpr int kLinkedSentenceId = 1985;
  static constexpr int kLinkedSourceFirst = 1979;
  static constexpr int kLinkedStateFirst = 3049;
  static constexpr int kPwmTypeId = 2356;
  static constexpr int kFrequencyId = 2358;
  static constexpr int kMultiplierId = 2359;
  static constexpr int kDividerId = 2360;
  static constexpr int kFrequencyLabelId = 2361;
  static constexpr int kMultiplierLabelId = 2362;
  static constexpr int kDividerLabelId = 2363;
  static constexpr int kUnitsId = 2401;
  static constexpr int kXSourceId = 2403;
  static constexpr int kYSourceId = 2404;
  static constexpr int kXTitleId = 1003;
  static constexpr int kYTitleId = 1005;
  static constexpr int kTableGridId = 900;
  static constexpr int kXAxisGridId = 901;
  static constexpr int kYAxisGridId = 902;
  static constexpr int kPlaceTable = 1120;
  static constexpr int kPlaceYAxis = 1121;
  static constexpr int kPlaceXAxis = 1122;

  explicit CCfgOutputConfig(QWidget* parent = nullptr);
  ~CCfgOutputConfig() override;

  // The page factory's maker for ids 3200 to 3261: the page of output id - 3200.
  static CConfigDlg* Create(int pageId, cfgpage::PageArgument argument);

  // Before the window exists: which output (0..61) the page edits.
  void SetOutputIndex(int index);
  int GetOutputIndex() const { return m_nOutput; }

  int LoadPage() override;
  int TransferPage(int retrieve) override;
  // One undo stack for every control: the PWM table and both axes of the
  // current output.
  std::vector<UndoRange> UndoRangesOf(int stack) const override;

  // The view of button `buttonId` (3040, 3041 or 1047).
  void ShowView(int buttonId);

  // The three grids (null before the window exists).
  CGridCtrl3D* TableGrid() const { return m_grid; }
  CGridCtrl3D* XAxisGrid() const { return m_xAxis; }
  CGridCtrl3D* YAxisGrid() const { return m_yAxis; }

  // The mode a sensor row's points make: "Hysteresis Mode" or "Range Mode".
  static const char* ModeText(std::int32_t direction, float activation, float deactivation);

 protected:
  // The page edits a record of the Inputs/Outputs image: its data from the
  // ECU fills the source lists again and reloads the page.
  bool IsReloadHint(int hint) const override { return IsRetrieveHint(hint, IcfType::InputsOutputs); }
  void OnReloadHint() override;
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnFieldEdited(const PageField& field, double value) override;
  void OnControlCommand(int id) override;
  void OnViewButton(int viewId) override { ShowView(viewId); }
  void OnUndone(int) override { ReloadGrids(); }
  // The other views are told the view the edit was made in.
  int ChangeHint() const override { return m_nViewId; }
  orv::cfg::ImageRef UndoImage() const override;

 private:
  // One of the three lists (switched inputs, sensor inputs, linked outputs).
  struct ListGroup {
    CGDIPFrame* frame = nullptr;
    CGDIPGlowLabel* numberLabel = nullptr;
    QComboBox* count = nullptr;
    QComboBox* combination = nullptr;
    CGDIPGlowLabel* sentence = nullptr;
    std::array<CGDIPGlowLabel*, kRows> label{};
    std::array<QComboBox*, kRows> source{};
    std::array<CGDIPGlowLabel*, kRows> is{};
    std::array<QComboBox*, kRows> choice{};  // state, or direction for the sensor rows
  };
  enum class List { Switched, Sensor, Linked };

  OutputRecord Record() const;
  ListGroup& Group(List list);
  void FindListGroup(List list, const cfgoutputconfig::ListDef& def);
  void LayOutSensorRow(int k);
  void FillSourceCombos();
  void CreateGrids();
  void ApplyVisibility();
  void ReloadGrids();
  void ReRangeSensorRow(int k, std::int32_t source);
  void UpdateModeText(int k);
  bool IsDuty() const;
  std::string SourceFormat(std::int32_t source) const;

  // Handlers.
  void OnSourceChanged(List list, int k);
  void OnUnitsChanged(std::int32_t unit);
  void OnAxisSourceChanged(bool xAxis);
  void OnCellEdited(int controlId, int row, int column);

  int m_nOutput = 0;
  CBGFrame* m_frame = nullptr;
  CGDIPCfgButton* m_viewTriggers = nullptr;
  CGDIPCfgButton* m_viewLinked = nullptr;
  CGDIPCfgButton* m_viewPwm = nullptr;
  CGDIPGlowLabel* m_name = nullptr;
  ListGroup m_switched;
  ListGroup m_sensor;
  ListGroup m_linked;
  std::array<CNumericEdit*, kRows> m_on{};
  std::array<CNumericEdit*, kRows> m_off{};
  std::array<CGDIPCheckbox*, kRows> m_secondary{};
  std::array<CGDIPGlowLabel*, kRows> m_andDeactivate{};
  std::array<CGDIPLabel*, kRows> m_mode{};
  // PWM group.
  CGDIPFrame* m_pwmFrame = nullptr;
  std::array<CGDIPGlowLabel*, 7> m_pwmLabels{};  // type, frequency, multiplier, divider, units, X, Y
  QComboBox* m_pwmType = nullptr;
  QComboBox* m_units = nullptr;
  QComboBox* m_xSource = nullptr;
  QComboBox* m_ySource = nullptr;
  CNumericEdit* m_frequency = nullptr;
  CNumericEdit* m_multiplier = nullptr;
  CNumericEdit* m_divider = nullptr;
  CGDIPLabel* m_xTitle = nullptr;
  CGDIPLabel* m_yTitle = nullptr;
  QPointer<CGridCtrl3D> m_grid;
  QPointer<CGridCtrl3D> m_xAxis;
  QPointer<CGridCtrl3D> m_yAxis;
};
