#pragma once
// The boost pages of up to six target curves: "Boost vs. Gear" (1055) and
// "Boost vs. RPM" (1056), one curve per gear, and "Boost Manual" (1057), one
// curve per stage. Each has a Setup view (its setup block) and a Curve view
// that every one of them shares: the curve of the gear or stage being
// edited (graph 907 with its X row 900 under it and its target row 901 above
// it) and all curves side by side (segmented graph 908). Undo stack 0 holds
// the X row, stack 1 the targets; both empty whenever the view, the edited
// curve or the curve view's contents change. Live and logged marks follow
// the gear or stage channel and the X channel in the page's operating mode.
//
// A stored count outside 1..6 (a damaged or foreign image) is shown as the
// nearest of 1..6 and kept as stored until the tuner picks a count.

#include <QPointer>
#include <array>
#include <span>

#include "controls/grid/gridctrl3d.h"
#include "pages/power_drivetrain/icfpage.h"

class CGDIPBoostGraph;
class CGDIPGraph;

class CCfgBoostCurveSetPage : public CCfgIcfPage {
  Q_OBJECT
 public:
  static constexpr int kXRowId = 900;
  static constexpr int kTargetRowId = 901;
  static constexpr int kGraphId = 907;
  static constexpr int kAllGraphId = 908;
  static constexpr int kEditListId = 1521;
  static constexpr int kEditLabelId = 1522;
  static constexpr int kPoints = 16;
  static constexpr int kCurves = 6;

  struct Def {
    int pageId;
    int dialogId;
    int setupViewId;
    int curveViewId;
    int setupFrameId;
    int countId;           // the count list, entries "1".."6"
    std::size_t setupBlock;
    std::uint32_t setupLength;
    std::size_t curves;    // the BoostCurveSet
    bool gearLabels;       // "%s Gear", else "Stage %i"
    const char* editLabel;  // "Select Gear to Edit"
    // The X axis of both graphs and of row 900.
    const char* xName;
    const char* xUnits;
    const char* xFormat;
    double xMax;
    // Marks: the operating mode, the gear or stage channel, the X channel.
    std::int32_t mode;
    int curveChannel;
    int xChannel;
    const char* tuningTopic;
    const char* definitionsTopic;
    std::span<const HelpAnchor> anchors;
  };

  ~CCfgBoostCurveSetPage() override;

  int LoadPage() override;
  int TransferPage(int retrieve) override;
  // The X row's stack holds the edited curve's X values, the targets'
  // stack its targets; a drag of graph 908 keeps every curve's targets.
  std::vector<UndoRange> UndoRangesOf(int stack) const override;
  void SaveUndoState(int controlId) override;
  void UndoLast(int controlId) override;

  // Shows the Setup or the Curve view, reloads, empties both undo stacks.
  void ShowView(int viewId);
  int View() const { return m_nViewId; }
  // The curve being edited (0-based) and the count the page shows.
  int EditedCurve() const { return m_edit; }
  int ShownCount() const;
  void OnEditedCurveChanged();
  void OnGraphChanged(int controlId);

  CGDIPGraph* Graph() const { return m_graph; }
  CGDIPBoostGraph* AllGraph() const { return m_all; }
  CGridCtrl3D* XRow() const { return m_xRow; }
  CGridCtrl3D* TargetRow() const { return m_targetRow; }
  const Def& Definition() const { return m_def; }
  // Target or X value i of curve g as stored.
  float Target(int g, int i) const;
  float X(int g, int i) const;

 protected:
  // `controls`: the page's table (kept by reference: pass a constant).
  CCfgBoostCurveSetPage(const Def& def, std::span<const PageField> controls, QWidget* parent);
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnViewButton(int viewId) override { ShowView(viewId); }
  // The edited curve's list and the count list.
  void OnControlCommand(int id) override;
  void OnUndone(int stack) override;
  bool OnLogCursorHint() override {
    MarkLogCursor();
    return true;
  }
  bool OnOfflineHint() override {
    HideMarks();
    return true;
  }
  bool OnLiveFrameHint() override;

  // ---- the Setup view of each page ----
  // The stored count word.
  virtual std::size_t CountOffset() const = 0;
  // Fills the setup controls from the image.
  virtual void LoadSetup() = 0;
  // Shows or hides the setup controls (the frame is the base's).
  virtual void ShowSetupControls(bool shown) = 0;
  virtual void SetupNumerics() = 0;
  // The Manual Reset item's enable word follows its rule after `flag`
  // changed; false (box checked again, nothing stored) when unchecking it
  // would drop an item in use.
  bool ApplyManualResetCheck(CGDIPCheckbox& box, std::size_t flagOffset);
  void FitFrame();

 private:
  std::size_t TargetAt(int g, int i) const;
  std::size_t XAt(int g, int i) const;
  std::array<float, kPoints> CurveTargets(int g) const;
  std::array<float, kPoints> CurveX(int g) const;
  std::array<float, kPoints * kCurves> AllTargets() const;
  std::array<float, kPoints * kCurves> AllX() const;
  void SetupYAxes();
  void RebuildList();
  // The count list picked `index`: stores index + 1 and rebuilds the list.
  void StoreCount(int index);
  void RefreshCurveView();
  void WriteXRow();
  void WriteTargetRow();
  void EditTarget(int column);
  void EditX(int column);
  void ApplyMarks(double curveValue, double x);
  void HideMarks();
  void MarkLogCursor();

  Def m_def;
  int m_edit = 0;
  CGDIPGraph* m_graph = nullptr;
  CGDIPBoostGraph* m_all = nullptr;
  QPointer<CGridCtrl3D> m_xRow;
  QPointer<CGridCtrl3D> m_targetRow;
};

// Boost by gear and boost by RPM: the BoostShiftSetup block's controls.
class CCfgBoostShift : public CCfgBoostCurveSetPage {
  Q_OBJECT
 public:
  static constexpr int kSetupView = 1197;
  static constexpr int kCurveView = 1198;
  static constexpr int kCountId = 1183;
  static constexpr int kRecognitionId = 1186;
  static constexpr int kResetRpmId = 1195;
  static constexpr int kResetTimeId = 1196;
  static constexpr int kRpmDropId = 1188;
  static constexpr int kManualResetId = 2282;
  static constexpr int kGearInputId = 3387;
  static constexpr int kMinRpmId = 2260;
  static constexpr int kTpsId = 4340;

  // Whether the rows of each recognition are shown (Setup view).
  bool ResetRowShown() const;
  bool RpmDropRowShown() const;
  bool GearInputRowShown() const;

 protected:
  CCfgBoostShift(const Def& def, std::span<const PageField> controls, QWidget* parent);
  std::size_t CountOffset() const override;
  void LoadSetup() override;
  void ShowSetupControls(bool shown) override;
  void SetupNumerics() override;
  // The manual gear reset and the shift recognition keep the enable words
  // of their I/O items.
  void OnFieldEdited(const PageField& field, double value) override;

 private:
  void ShowRows(std::span<const int> ids, bool shown);
  void ShowRecognitionRows();
};

class CCfgBoostGear : public CCfgBoostShift {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1055;
  static constexpr int kDialogId = 164;
  explicit CCfgBoostGear(QWidget* parent = nullptr);
};

class CCfgBoostRPM : public CCfgBoostShift {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1056;
  static constexpr int kDialogId = 307;
  explicit CCfgBoostRPM(QWidget* parent = nullptr);
};

class CCfgBoostManual : public CCfgBoostCurveSetPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1057;
  static constexpr int kDialogId = 166;
  static constexpr int kSetupView = 1203;
  static constexpr int kCurveView = 1204;
  static constexpr int kCountId = 1199;
  static constexpr int kResetRpmId = 1195;
  static constexpr int kResetTimeId = 1196;
  static constexpr int kStageResetId = 2282;
  static constexpr int kTpsId = 4340;

  explicit CCfgBoostManual(QWidget* parent = nullptr);

 protected:
  std::size_t CountOffset() const override;
  void LoadSetup() override;
  void ShowSetupControls(bool shown) override;
  void SetupNumerics() override;
  // The manual stage reset keeps the enable word of its I/O item.
  void OnFieldEdited(const PageField& field, double value) override;
};
