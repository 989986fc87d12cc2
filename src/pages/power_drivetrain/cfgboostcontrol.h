#pragma once
// The two closed-loop boost controller pages, one table editor:
// "Boost Dome Control Setup" (1051) and "Boost MAP Control Setup" (1052).
// Each edits a controller record of the Boost setup block: three gains, a
// target rate limiter, one more setting and a 16 x 16 table with its two
// axes. The table (900) sits between its column axis (901, under it) and its
// row axis (902, left of it, highest breakpoint on top); two curve graphs
// show the row (4473) and the column (4474) of the focus cell and edit them.
// One undo stack (0) holds axes and table together.
//
// The dome page also sets where the solenoid's source pressure comes from
// (the fixed value or the input its mode uses) and shows its table only for
// the custom solenoid; the MAP page paints a cell red when dome control is
// on and the cell asks for more than the dome sensor can read.

#include <QPointer>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "controls/grid/gridctrl3d.h"
#include "pages/power_drivetrain/icfpage.h"

class CGDIPGraphBoostMAP;
class CGDIPLabel;

class CCfgBoostControlTable : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kTableId = 900;
  static constexpr int kColumnAxisId = 901;
  static constexpr int kRowAxisId = 902;
  static constexpr int kRowGraphId = 4473;
  static constexpr int kColumnGraphId = 4474;
  static constexpr int kTablePlace = 1120;
  static constexpr int kRowAxisPlace = 1121;
  static constexpr int kColumnAxisPlace = 1122;
  static constexpr int kPoints = 16;
  static constexpr orv::COLORREF kRed = 0x0000FF;
  static constexpr orv::COLORREF kGrey = 0xC8C8C8;

  // What differs between the two pages besides their own controls.
  struct Def {
    int pageId;
    int dialogId;
    std::size_t block;  // the BoostControlTable in the image
    const char* tuningTopic;
    const char* definitionsTopic;
    std::span<const HelpAnchor> anchors;
    // Controller group: frame, P/I/D fields and labels, rate limiter.
    int controllerFrameId;
    std::array<int, 3> gainIds;
    std::array<int, 3> gainLabelIds;
    int rateId;
    int rateLabelId;
    // Table group: frame, title, row-axis caption, column-axis caption.
    int tableFrameId;
    const char* tableFrameCaption;
    int titleId;
    int rowCaptionId;
    int columnCaptionId;
    const char* rowCaption;
    const char* columnCaption;
    // Column axis: range and cell format (the row axis is 0..100, "%.1f").
    double columnMax;
    const char* columnFormat;
    // Graph X axes: row graph (against the column axis), column graph.
    const char* rowGraphX;
    const char* rowGraphXUnits;
    const char* rowGraphXFormat;
    const char* columnGraphX;
    const char* columnGraphXUnits;
    const char* columnGraphXFormat;
  };

  ~CCfgBoostControlTable() override;

  int LoadPage() override;

  void OnGraphChanged(int controlId);

  CGridCtrl3D* Table() const { return m_table; }
  CGridCtrl3D* ColumnAxis() const { return m_columnAxis; }
  CGridCtrl3D* RowAxis() const { return m_rowAxis; }
  CGDIPGraphBoostMAP* RowGraph() const { return m_rowGraph; }
  CGDIPGraphBoostMAP* ColumnGraph() const { return m_columnGraph; }
  const Def& Definition() const { return m_def; }
  CGDIPGlowLabel* Title() const { return m_title; }
  CGDIPFrame* TableFrame() const { return m_tableFrame; }

  // The stored arrays (row r of the table is row-axis breakpoint r).
  std::array<float, kPoints> RowAxisValues() const { return ReadArray(RowAxisAt(0), 4); }
  std::array<float, kPoints> ColumnAxisValues() const { return ReadArray(ColumnAxisAt(0), 4); }
  std::array<float, kPoints> TableRow(int r) const { return ReadArray(CellAt(r, 0), 4); }
  std::array<float, kPoints> TableColumn(int c) const { return ReadArray(CellAt(0, c), 64); }

 protected:
  // `controls`: the page's table (kept by reference: pass a constant).
  CCfgBoostControlTable(const Def& def, std::span<const PageField> controls, QWidget* parent);
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnUndone(int stack) override;

  // ---- what each page adds ----
  // The page's own lists filled and its texts set from the image (before
  // the fields are shown and the grids written).
  virtual void LoadOwnControls() = 0;
  // Graph titles: the form before any selection and the forms for the row
  // at row-axis value `y` and the column at column-axis value `x`.
  virtual std::string RowGraphTitle() const = 0;
  virtual std::string ColumnGraphTitle() const = 0;
  virtual std::string RowGraphTitleAt(float y) const = 0;
  virtual std::string ColumnGraphTitleAt(float x) const = 0;
  // The graphs' Y axis name and units.
  virtual std::pair<const char*, const char*> GraphYAxis() const = 0;
  // The background of a written cell; none (the grid's own) by default.
  virtual std::optional<orv::COLORREF> CellColour(float value) const {
    (void)value;
    return std::nullopt;
  }

  // The controls of the table section (frame, title, captions, grids,
  // graphs), for pages that hide it.
  void ShowTableSection(bool shown);
  bool TableSectionShown() const;

 private:
  std::size_t RowAxisAt(int i) const { return m_def.block + 20 + 4 * std::size_t(i); }
  std::size_t ColumnAxisAt(int i) const { return m_def.block + 84 + 4 * std::size_t(i); }
  std::size_t CellAt(int r, int c) const { return m_def.block + 148 + 64 * std::size_t(r) + 4 * std::size_t(c); }
  std::array<float, kPoints> ReadArray(std::size_t first, std::size_t step) const;
  // The focus cell of the table as (grid row, column); none when unset.
  std::optional<std::pair<int, int>> FocusCell() const;
  void SetupGraphs();
  void WriteRowAxis();
  void WriteColumnAxis();
  void WriteCell(int gridRow, int column, float value);
  void WriteTable();
  void RefreshGraphs();
  void ShowUnselectedGraphs();
  void EditTableCell(int gridRow, int column);
  void EditAxis(bool rowAxis, int index);

  Def m_def;
  CGDIPFrame* m_tableFrame = nullptr;
  CGDIPGlowLabel* m_title = nullptr;
  CGDIPLabel* m_rowCaption = nullptr;
  CGDIPLabel* m_columnCaption = nullptr;
  CGDIPGraphBoostMAP* m_rowGraph = nullptr;
  CGDIPGraphBoostMAP* m_columnGraph = nullptr;
  QPointer<CGridCtrl3D> m_table;
  QPointer<CGridCtrl3D> m_columnAxis;
  QPointer<CGridCtrl3D> m_rowAxis;
};

class CCfgBoostSetupDome : public CCfgBoostControlTable {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1051;
  static constexpr int kDialogId = 163;
  static constexpr int kDomeInputId = 4226;
  static constexpr int kSourceFrameId = 4215;
  static constexpr int kSourceModeId = 4216;
  static constexpr int kSourceInputId = 4217;
  static constexpr int kFixedPressureId = 4218;
  static constexpr int kSourceModeLabelId = 4219;
  static constexpr int kFixedLabelId = 4220;
  static constexpr int kSourceInputLabelId = 4221;

  explicit CCfgBoostSetupDome(QWidget* parent = nullptr);

  bool TableShown() const { return TableSectionShown(); }

 protected:
  void LoadOwnControls() override;
  std::string RowGraphTitle() const override;
  std::string ColumnGraphTitle() const override;
  std::string RowGraphTitleAt(float y) const override;
  std::string ColumnGraphTitleAt(float x) const override;
  std::pair<const char*, const char*> GraphYAxis() const override { return {"Duty Cycle", "%"}; }
};

class CCfgBoostSetupManifold : public CCfgBoostControlTable {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1052;
  static constexpr int kDialogId = 162;
  static constexpr int kThresholdId = 4207;

  explicit CCfgBoostSetupManifold(QWidget* parent = nullptr);

 protected:
  bool OnInitDialog() override;
  void LoadOwnControls() override;
  std::string RowGraphTitle() const override;
  std::string ColumnGraphTitle() const override;
  std::string RowGraphTitleAt(float y) const override;
  std::string ColumnGraphTitleAt(float x) const override;
  std::pair<const char*, const char*> GraphYAxis() const override;
  std::optional<orv::COLORREF> CellColour(float value) const override;

 private:
  bool DomeControlOn() const;
  // Chosen once, when the page opens.
  bool m_domeAtInit = false;
};
