#include "pages/power_drivetrain/cfgboostcurveset.h"

#include <cmath>
#include <cstring>
#include <span>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/graph/gdip_graph_variants.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/boostcommon.h"
#include "pages/power_drivetrain/model/boostcurves.h"
#include "pages/power_drivetrain/model/boosticf.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

using namespace boost_icf;
using boost_curves::MarkValue;

namespace {

constexpr int kCfgboostcurvesetMargin = 10;
constexpr int kCfgboostcurvesetWidth = 1024 - 2 * kCfgboostcurvesetMargin;
constexpr int kCfgboostcurvesetRowHeight = 24;
constexpr int kViewTop = 48;
constexpr int kSetupRowStep = 32;
constexpr int kSetupRows = 9;
constexpr int kTargetPlace = 1121;
constexpr int kXPlace = 1120;
// Where the snapshots keep their values.
constexpr std::size_t kSnapTargets = 0;
constexpr std::size_t kSnapFlag = 31;
constexpr std::size_t kSnapX = 31;
constexpr std::size_t kSnapAll = 62;

std::uint32_t FloatBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

template <class W>
W* Placed(W* w, const QRect& rect) {
  w->setGeometry(rect);
  return w;
}

}  // namespace

CCfgBoostCurveSetPage::CCfgBoostCurveSetPage(const Def& def, QWidget* parent)
    : CCfgIcfPage(def.dialogId, def.pageId, IcfType::Boost, kIoPageRanges, parent), m_def(def) {
  m_strHelpTopic = def.tuningTopic;
  SetDefinitionsHelp(def.definitionsTopic, def.anchors);
  DeclareUndoStack(0, {kXRowId});
  DeclareUndoStack(1, {kTargetRowId, kGraphId, kAllGraphId});
  m_nViewId = def.setupViewId;
  m_background = new CBGFrame(this);
  orv::SetControlId(m_background, 3500);
  m_background->setGeometry(0, 0, 1024, 768);

  const int viewIds[2] = {def.setupViewId, def.curveViewId};
  const char* texts[2] = {"Setup", "Curve"};
  for (int k = 0; k < 2; ++k) {
    auto* button = new CGDIPCfgButton(this, QString::fromLatin1(texts[k]));
    button->SetControlId(viewIds[k]);
    orv::SetControlId(button, viewIds[k]);
    button->setGeometry(kCfgboostcurvesetMargin + k * 126, kCfgboostcurvesetMargin, 120, 28);
    connect(button, &QAbstractButton::clicked, this, [this, id = viewIds[k]] { ShowView(id); });
    m_buttons[std::size_t(k)] = button;
  }

  // Setup view: the frame; each page puts its rows in it.
  m_setupFrame = Placed(MakeGroup(def.setupFrameId, "SETUP"), QRect(kCfgboostcurvesetMargin, kViewTop, 560, 40 + kSetupRows * kSetupRowStep));

  // Curve view: the curve to edit, its targets above graph 907, its X
  // values under it, then all curves in graph 908.
  m_editLabel = Placed(MakeLabel(kEditLabelId, def.editLabel), QRect(kCfgboostcurvesetMargin, kViewTop + 2, 200, kCfgboostcurvesetRowHeight));
  m_editList = Placed(MakeCombo(kEditListId), QRect(kCfgboostcurvesetMargin + 206, kViewTop, 80, 26));
  int top = kViewTop + 34;
  SetPlaceholderRect(kTargetPlace, QRect(kCfgboostcurvesetMargin, top, kCfgboostcurvesetWidth, kCfgboostcurvesetRowHeight));
  top += kCfgboostcurvesetRowHeight + 4;
  m_graph = Placed(new CGDIPGraph(this), QRect(kCfgboostcurvesetMargin, top, kCfgboostcurvesetWidth, 290));
  top += 290 + 4;
  SetPlaceholderRect(kXPlace, QRect(kCfgboostcurvesetMargin, top, kCfgboostcurvesetWidth, kCfgboostcurvesetRowHeight));
  top += kCfgboostcurvesetRowHeight + 6;
  m_all = Placed(new CGDIPBoostGraph(this), QRect(kCfgboostcurvesetMargin, top, kCfgboostcurvesetWidth, 768 - top - 2 * kCfgboostcurvesetMargin));
  m_graph->SetControlId(kGraphId);
  orv::SetControlId(m_graph, kGraphId);
  m_all->SetControlId(kAllGraphId);
  orv::SetControlId(m_all, kAllGraphId);
  for (CGDIPGraph* g : {m_graph, static_cast<CGDIPGraph*>(m_all)})
    connect(g, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
  connect(m_editList, &QComboBox::activated, this, [this] { OnEditedCurveChanged(); });
  m_setupFrame->lower();
  m_background->lower();
}

CCfgBoostCurveSetPage::~CCfgBoostCurveSetPage() = default;

QRect CCfgBoostCurveSetPage::SetupRow(int row, bool label) const {
  const int y = kViewTop + 30 + row * kSetupRowStep;
  return label ? QRect(kCfgboostcurvesetMargin + 8, y, 240, kCfgboostcurvesetRowHeight) : QRect(kCfgboostcurvesetMargin + 256, y, 280, 26);
}

bool CCfgBoostCurveSetPage::OnInitDialog() {
  m_graph->EnablePointTips();
  m_graph->SetTitle(std::string());
  const std::array<float, kPoints> x = CurveX(m_edit);
  m_graph->SetXAxis(m_def.xName, m_def.xUnits, m_def.xFormat, m_def.xFormat, 0, m_def.xMax, true, false, false, x.data());
  m_all->EnablePointTips();
  m_all->SetTitle(std::string());
  m_all->SetXAxis(m_def.xName, m_def.xUnits, m_def.xFormat, m_def.xFormat, 0, m_def.xMax, true, false, nullptr);
  SetupYAxes();
  m_xRow = new CGridCtrl3D(this);
  m_xRow->CreateRow(this, PlaceholderRect(kXPlace), kPoints, kXRowId, 14);
  m_targetRow = new CGridCtrl3D(this);
  m_targetRow->CreateRow16(this, PlaceholderRect(kTargetPlace), kTargetRowId);
  m_targetRow->m_fClearValue = static_cast<float>(boostpage::BoostTargetRange(GetDocument()).first);
  for (CGridCtrl3D* g : {m_xRow.data(), m_targetRow.data()}) {
    g->SetGridOwner(this);
    g->show();
  }
  SetupNumerics();
  ShowView(m_def.setupViewId);
  return true;
}

// ---- the image ----

std::size_t CCfgBoostCurveSetPage::TargetAt(int g, int i) const {
  return m_def.curves + curve_set::Target(std::clamp(g, 0, kCurves - 1), std::clamp(i, 0, kPoints - 1));
}

std::size_t CCfgBoostCurveSetPage::XAt(int g, int i) const {
  return m_def.curves + curve_set::X(std::clamp(g, 0, kCurves - 1), std::clamp(i, 0, kPoints - 1));
}

float CCfgBoostCurveSetPage::Target(int g, int i) const { return ConstImage().F32(TargetAt(g, i)); }
float CCfgBoostCurveSetPage::X(int g, int i) const { return ConstImage().F32(XAt(g, i)); }

std::array<float, CCfgBoostCurveSetPage::kPoints> CCfgBoostCurveSetPage::CurveTargets(int g) const {
  std::array<float, kPoints> v{};
  for (int i = 0; i < kPoints; ++i) v[std::size_t(i)] = Target(g, i);
  return v;
}

std::array<float, CCfgBoostCurveSetPage::kPoints> CCfgBoostCurveSetPage::CurveX(int g) const {
  std::array<float, kPoints> v{};
  for (int i = 0; i < kPoints; ++i) v[std::size_t(i)] = X(g, i);
  return v;
}

std::array<float, CCfgBoostCurveSetPage::kPoints * CCfgBoostCurveSetPage::kCurves> CCfgBoostCurveSetPage::AllTargets()
    const {
  std::array<float, kPoints * kCurves> v{};
  for (int g = 0; g < kCurves; ++g)
    for (int i = 0; i < kPoints; ++i) v[std::size_t(g * kPoints + i)] = Target(g, i);
  return v;
}

std::array<float, CCfgBoostCurveSetPage::kPoints * CCfgBoostCurveSetPage::kCurves> CCfgBoostCurveSetPage::AllX() const {
  std::array<float, kPoints * kCurves> v{};
  for (int g = 0; g < kCurves; ++g)
    for (int i = 0; i < kPoints; ++i) v[std::size_t(g * kPoints + i)] = X(g, i);
  return v;
}

int CCfgBoostCurveSetPage::ShownCount() const {
  return GetDocument() ? boost_curves::ShownCount(ConstImage().I32(CountOffset())) : 1;
}

// ---- views ----

void CCfgBoostCurveSetPage::ShowView(int viewId) {
  if (viewId != m_def.setupViewId && viewId != m_def.curveViewId) return;
  m_nViewId = viewId;
  LoadPage();
  const bool setup = viewId == m_def.setupViewId;
  m_setupFrame->setVisible(setup);
  ShowSetupControls(setup);
  for (QWidget* w : std::initializer_list<QWidget*>{m_graph, m_all, m_xRow.data(), m_targetRow.data(), m_editLabel,
                                                    m_editList})
    if (w) w->setVisible(!setup);
  FitFrame();
  ClearUndo(0);
  ClearUndo(1);
}

void CCfgBoostCurveSetPage::FitFrame() {
  m_background->setGeometry(0, 0, 1024, 768);
  FitFrameToControl(m_background, m_nViewId == m_def.setupViewId ? static_cast<QWidget*>(m_setupFrame) : m_all);
}

int CCfgBoostCurveSetPage::TransferPage(int retrieve) {
  if (m_nViewId == m_def.curveViewId)
    QueueIcfRange(IcfType::Boost, retrieve, static_cast<std::uint32_t>(m_def.curves), curve_set::kSize);
  else
    QueueIcfRange(IcfType::Boost, retrieve, static_cast<std::uint32_t>(m_def.setupBlock), m_def.setupLength);
  QueueIcfRange(IcfType::Boost, retrieve, kIoRange.offset, kIoRange.length);
  return 1;
}

// ---- loading ----

int CCfgBoostCurveSetPage::LoadPage() {
  if (!GetDocument()) return 1;
  LoadSetup();
  RebuildList();
  RefreshCurveView();
  for (CGDIPCfgButton* b : m_buttons) b->update();
  return 1;
}

void CCfgBoostCurveSetPage::SetupYAxes() {
  const CConfigDoc* doc = GetDocument();
  const auto [lo, hi] = boostpage::BoostTargetRange(doc);
  const std::string name = doc ? doc->GetBoostTargetName() : std::string();
  const std::string units = doc ? doc->GetBoostTargetUnits() : std::string();
  m_graph->SetYAxis(name, units, "%.1f", "%.0f", lo, hi, true, true, true, 1);
  m_all->SetYAxis(name, units, "%.1f", "%.0f", lo, hi, true, true, true);
}

void CCfgBoostCurveSetPage::RebuildList() {
  const int n = ShownCount();
  m_editList->clear();
  for (int k = 1; k <= n; ++k) m_editList->addItem(QString::fromStdString(orv::FormatC("%i", k)));
  m_all->SetSegments(n, m_def.gearLabels);
  const std::array<float, kPoints * kCurves> all = AllTargets();
  m_all->SetYValues(all.data(), false);
  if (m_edit >= n) {
    m_edit = n - 1;
    RefreshCurveView();
  }
  m_all->SetActiveSegment(m_edit);
  m_editList->setCurrentIndex(m_edit);
}

void CCfgBoostCurveSetPage::WriteXRow() {
  if (!m_xRow) return;
  for (int i = 0; i < kPoints; ++i) m_xRow->FormatCellText(0, i, m_def.xFormat, double(X(m_edit, i)));
  m_xRow->InvalidateGrid();
}

void CCfgBoostCurveSetPage::WriteTargetRow() {
  if (!m_targetRow) return;
  for (int i = 0; i < kPoints; ++i) m_targetRow->FormatCellText(0, i, "%.1f", double(Target(m_edit, i)));
  m_targetRow->InvalidateGrid();
}

void CCfgBoostCurveSetPage::RefreshCurveView() {
  const std::array<float, kPoints> x = CurveX(m_edit), targets = CurveTargets(m_edit);
  m_graph->SetXValues(x.data());
  SetupYAxes();
  m_graph->SetYValues(targets.data(), true, true);
  m_graph->HideLiveValue();
  const std::array<float, kPoints * kCurves> allX = AllX(), all = AllTargets();
  m_all->SetXValues(allX.data());
  m_all->SetYValues(all.data(), true);
  m_all->Rebuild();
  WriteXRow();
  WriteTargetRow();
  MarkLogCursor();
  ClearUndo(0);
  ClearUndo(1);
}

void CCfgBoostCurveSetPage::OnEditedCurveChanged() {
  const int index = m_editList->currentIndex();
  if (!GetDocument() || index < 0 || index >= ShownCount()) return;
  m_edit = index;
  m_all->SetActiveSegment(index);
  if (m_targetRow) m_targetRow->HideTracePoint();
  RefreshCurveView();
}

void CCfgBoostCurveSetPage::StoreCount(int index) {
  if (!GetDocument() || index < 0 || index >= kCurves) return;
  Image().SetI32(CountOffset(), index + 1);
  RebuildList();
  Commit();
}

bool CCfgBoostCurveSetPage::ApplyManualResetCheck(CGDIPCheckbox& box, std::size_t flagOffset) {
  CConfigDoc* doc = GetDocument();
  if (!doc) return false;
  orv::cfg::ImageRef boost = Image();
  IoItemHeader item = Item(boost, kItemManualReset);
  const bool checked = box.GetCheck() != 0;
  if (!checked && doc->IoMgr().IsIoItemInUse(item)) {
    box.SetCheck(true);
    return false;
  }
  boost.SetI32(flagOffset, checked ? 1 : 0);
  item.SetEnable(ItemRule(boost, kItemManualReset) ? 1 : 0);
  return true;
}

// ---- marks ----

void CCfgBoostCurveSetPage::HideMarks() {
  m_graph->HideLiveValue();
  m_all->HideLiveValue();
  if (m_targetRow) m_targetRow->HideTracePoint();
}

void CCfgBoostCurveSetPage::ApplyMarks(double curveValue, double xValue) {
  const std::optional<int> curve = boost_curves::NamedCurve(curveValue, ShownCount());
  const std::optional<float> x = MarkValue(xValue);
  if (curve && x && *curve == m_edit) {
    m_graph->SetLiveValue(*x);
    const std::array<float, kPoints> axis = CurveX(m_edit);
    if (m_targetRow) m_targetRow->SetTracePoint(*x, 0.0f, axis.data(), nullptr, kPoints);
  } else {
    m_graph->HideLiveValue();
    if (m_targetRow) m_targetRow->HideTracePoint();
  }
  if (curve && x)
    m_all->SetLiveValue(*curve, *x);
  else
    m_all->HideLiveValue();
}

void CCfgBoostCurveSetPage::MarkLogCursor() {
  const IDataLogSource* log = GetDataLog();
  if (!GetDocument() || IsEcuOnline() || !log) return;
  const int sample = log->CursorSample();
  if (sample == -1 || ConstImage().I32(kOperatingMode) != m_def.mode) return;
  const std::optional<float> curve = DataLogValue(*log, m_def.curveChannel, sample);
  const std::optional<float> x = DataLogValue(*log, m_def.xChannel, sample);
  if (curve && x) ApplyMarks(double(*curve), double(*x));
}

int CCfgBoostCurveSetPage::OnConfigNotify(int hint) {
  switch (hint) {
    case cfgpage::kHintLogCursor: MarkLogCursor(); return 1;
    case cfgpage::kHintOffline: HideMarks(); return 1;
    case cfgpage::kHintLiveFrameShown: {
      const CConfigDoc* doc = GetDocument();
      if (!doc) return 1;
      if (ConstImage().I32(kOperatingMode) == m_def.mode)
        ApplyMarks(doc->GetChannelValue(m_def.curveChannel), doc->GetChannelValue(m_def.xChannel));
      else
        HideMarks();
      return 1;
    }
    default:
      if (!IsRetrieveHint(hint)) return 0;
      LoadPage();
      return 1;
  }
}

// ---- edits ----

void CCfgBoostCurveSetPage::EditTarget(int column) {
  if (IsCaptureOf(kTargetRowId)) SaveUndoState(kTargetRowId);
  const auto [lo, hi] = boostpage::BoostTargetRange(GetDocument());
  const float v = typedvalue::ReadClamped(m_targetRow->GetCellText(0, column), lo, hi);
  m_targetRow->FormatCellText(0, column, "%.1f", double(v));
  Image().SetF32(TargetAt(m_edit, column), v);
  const std::array<float, kPoints> targets = CurveTargets(m_edit);
  m_graph->SetYValues(targets.data(), false, false);
  const std::array<float, kPoints * kCurves> all = AllTargets();
  m_all->SetYValues(all.data(), false);
}

void CCfgBoostCurveSetPage::EditX(int column) {
  if (IsCaptureOf(kXRowId)) SaveUndoState(kXRowId);
  EditAxisCell(*m_xRow, false, column, XAt(m_edit, 0), kPoints, 0, m_def.xMax, m_def.xFormat);
  const std::array<float, kPoints> x = CurveX(m_edit);
  m_graph->SetXValues(x.data());
  m_graph->Rebuild();
  const std::array<float, kPoints * kCurves> allX = AllX();
  m_all->SetXValues(allX.data());
  m_all->Rebuild();
}

long CCfgBoostCurveSetPage::OnGridEvent(const GridNotifyInfo& info) {
  if (!GetDocument()) return 0;
  if (info.controlId == kTargetRowId && m_targetRow)
    OnValueRowEvent(info, kPoints, [this](int column) { EditTarget(column); });
  else if (info.controlId == kXRowId && m_xRow)
    OnValueRowEvent(info, kPoints, [this](int column) { EditX(column); });
  return 0;
}

void CCfgBoostCurveSetPage::OnGraphChanged(int controlId) {
  if ((controlId != kGraphId && controlId != kAllGraphId) || !GetDocument()) return;
  if (IsCaptureOf(controlId)) SaveUndoState(controlId);
  const auto [lo, hi] = boostpage::BoostTargetRange(GetDocument());
  orv::cfg::ImageRef boost = Image();
  if (controlId == kGraphId) {
    std::array<float, kPoints> values{};
    m_graph->GetYValues(values.data());
    for (int i = 0; i < kPoints; ++i) boost.SetF32(TargetAt(m_edit, i), typedvalue::ClampF(values[std::size_t(i)], lo, hi));
    const std::array<float, kPoints * kCurves> all = AllTargets();
    m_all->SetYValues(all.data(), false);
  } else {
    // 16 values for each shown segment; the curves beyond keep theirs.
    std::array<float, kPoints * kCurves> values{};
    m_all->GetYValues(values.data());
    const int shown = std::clamp(m_all->PointCount / kPoints, 1, kCurves);
    for (int g = 0; g < shown; ++g)
      for (int i = 0; i < kPoints; ++i)
        boost.SetF32(TargetAt(g, i), typedvalue::ClampF(values[std::size_t(g * kPoints + i)], lo, hi));
    const std::array<float, kPoints> targets = CurveTargets(m_edit);
    m_graph->SetYValues(targets.data(), false, false);
  }
  WriteTargetRow();
  Commit();
}

// ---- undo ----

void CCfgBoostCurveSetPage::SaveUndoState(int controlId) {
  const int stack = UndoStackOf(controlId);
  if (stack < 0 || !GetDocument()) return;
  UndoSnapshot snapshot;
  const orv::cfg::ImageView boost = ConstImage();
  if (controlId == kXRowId) {
    for (int i = 0; i < kPoints; ++i) snapshot.words[kSnapX + std::size_t(i)] = boost.U32(XAt(m_edit, i));
  } else if (controlId == kAllGraphId) {
    snapshot.words[kSnapFlag] = FloatBits(1.0f);
    for (int g = 0; g < kCurves; ++g)
      for (int i = 0; i < kPoints; ++i) snapshot.words[kSnapAll + std::size_t(g * kPoints + i)] = boost.U32(TargetAt(g, i));
  } else {
    for (int i = 0; i < kPoints; ++i) snapshot.words[kSnapTargets + std::size_t(i)] = boost.U32(TargetAt(m_edit, i));
    snapshot.words[kSnapFlag] = FloatBits(0.0f);
  }
  PushUndoSnapshot(stack, snapshot);
}

void CCfgBoostCurveSetPage::UndoLast(int controlId) {
  const int stack = UndoStackOf(controlId);
  UndoSnapshot snapshot;
  if (stack < 0 || !GetDocument() || !PopUndoSnapshot(stack, snapshot)) return;
  orv::cfg::ImageRef boost = Image();
  if (stack == 0) {
    for (int i = 0; i < kPoints; ++i) boost.SetU32(XAt(m_edit, i), snapshot.words[kSnapX + std::size_t(i)]);
    const std::array<float, kPoints> x = CurveX(m_edit);
    m_graph->SetXValues(x.data());
    m_graph->Rebuild();
    const std::array<float, kPoints * kCurves> allX = AllX();
    m_all->SetXValues(allX.data());
    m_all->Rebuild();
    WriteXRow();
  } else {
    if (snapshot.words[kSnapFlag] == FloatBits(1.0f)) {
      for (int g = 0; g < kCurves; ++g)
        for (int i = 0; i < kPoints; ++i) boost.SetU32(TargetAt(g, i), snapshot.words[kSnapAll + std::size_t(g * kPoints + i)]);
    } else {
      for (int i = 0; i < kPoints; ++i) boost.SetU32(TargetAt(m_edit, i), snapshot.words[kSnapTargets + std::size_t(i)]);
    }
    const std::array<float, kPoints> targets = CurveTargets(m_edit);
    m_graph->SetYValues(targets.data(), false, false);
    const std::array<float, kPoints * kCurves> all = AllTargets();
    m_all->SetYValues(all.data(), false);
    WriteTargetRow();
  }
  Commit();
}

// ---------------------------------------------------------------- boost by gear and by RPM

namespace {

namespace ss = shift_setup;

constexpr HelpAnchor kShiftAnchors[] = {
    {900, "#CurveXAxis"},           {901, "#CurveYAxis"},
    {907, "#CurveGraph"},           {908, "#CurveGraphAll"},
    {1183, "#SetupNumGears"},       {1184, "#SetupNumGears"},
    {1185, "#SetupShiftRecognition"}, {1186, "#SetupShiftRecognition"},
    {1187, "#SetupRPMDrop"},        {1188, "#SetupRPMDrop"},
    {1193, "#SetupResetTriggerRPM"}, {1195, "#SetupResetTriggerRPM"},
    {1194, "#SetupTimeDelay"},      {1196, "#SetupTimeDelay"},
    {1197, "#Setup"},               {1524, "#Setup"},
    {1198, "#Curve"},               {1521, "#CurveCurrentStage"},
    {1522, "#CurveCurrentStage"},   {2260, "#SetupRPMActivation"},
    {2262, "#SetupRPMActivation"},  {2282, "#SetupManualBoostReset"},
    {3387, "#Setup5VInput"},        {3388, "#Setup5VInput"},
};

constexpr CCfgBoostCurveSetPage::Def kGearDef{
    CCfgBoostGear::kPageId, CCfgBoostGear::kDialogId, CCfgBoostShift::kSetupView, CCfgBoostShift::kCurveView, 1524,
    kGearSetup, ss::kSize, kGearCurves, true, "Select Gear to Edit", "Time", "sec", "%.2f", 99.0, kModeGear,
    boost_curves::kChannelBoostGear, boost_curves::kChannelBoostTime, "tuning/boost/boost_gear.htm",
    "definitions/boost/boost_gear.htm", kShiftAnchors,
};

constexpr CCfgBoostCurveSetPage::Def kRpmDef{
    CCfgBoostRPM::kPageId, CCfgBoostRPM::kDialogId, CCfgBoostShift::kSetupView, CCfgBoostShift::kCurveView, 1524,
    kRpmSetup, ss::kSize, kRpmCurves, true, "Select Gear to Edit", "RPM", "RPM", "%.0f", 15000.0, kModeRpm,
    boost_curves::kChannelBoostGear, boost_curves::kChannelRpm, "tuning/boost/boost_rpm.htm",
    "definitions/boost/boost_rpm.htm", kShiftAnchors,
};

// The numeric fields of a shift setup block, every one held to its range.
// The reset RPM steps by tenths but is typed whole. The TPS to start comes
// last: only the gear page has it.
constexpr PageField TpsStart(int id, std::size_t at) {
  return {id, at, 0, 100, 1, "%.0f%%", {}, PageField::Type::I32};
}
constexpr std::array<PageField, 5> ShiftSetupFields(std::size_t block) {
  return {{{CCfgBoostShift::kResetRpmId, block + ss::kResetRpm, 0, 5000, 0.1f, "%.0f RPM"},
           {CCfgBoostShift::kResetTimeId, block + ss::kResetTime, 0, 200, 0.1f, "%.1f sec"},
           {CCfgBoostShift::kRpmDropId, block + ss::kRpmDrop, 1, 5000, 1, "%.0f RPM"},
           {CCfgBoostShift::kMinRpmId, block + ss::kMinRpm, 1, 15000, 1, "%.0f RPM", {}, PageField::Type::I32},
           TpsStart(CCfgBoostShift::kTpsId, block + ss::kTpsStart)}};
}
constexpr std::array<PageField, 5> kShiftGearFields = ShiftSetupFields(kGearSetup);
constexpr std::array<PageField, 5> kShiftRpmFields = ShiftSetupFields(kRpmSetup);

}  // namespace

CCfgBoostShift::CCfgBoostShift(const Def& def, bool tps, QWidget* parent) : CCfgBoostCurveSetPage(def, parent), m_tps(tps) {
  int row = 0;
  const auto labelled = [&](int labelId, const char* text, QWidget* control) {
    QWidget* label = Placed(MakeLabel(labelId, text), SetupRow(row, true));
    control->setGeometry(SetupRow(row, false));
    ++row;
    return std::vector<QWidget*>{label, control};
  };
  m_count = MakeCombo(kCountId);
  for (int k = 1; k <= kCurves; ++k) m_count->addItem(QString::number(k), k);
  m_recognition = MakeCombo(kRecognitionId);
  for (std::size_t k = 0; k < kShiftRecognitionTexts.size(); ++k)
    m_recognition->addItem(QString::fromLatin1(kShiftRecognitionTexts[k]), int(k));
  m_resetRpm = MakeNumeric(kResetRpmId);
  m_resetTime = MakeNumeric(kResetTimeId);
  m_manualReset = MakeCheck(kManualResetId, "Manual Gear Reset");
  m_rpmDrop = MakeNumeric(kRpmDropId);
  m_minRpm = MakeNumeric(kMinRpmId);
  m_gearInput = MakeCombo(kGearInputId);

  const std::vector<QWidget*> count = labelled(1184, "Number of Gears", m_count);
  const std::vector<QWidget*> recognition = labelled(1185, "Shift Recognition", m_recognition);
  m_fixedRows.insert(m_fixedRows.end(), count.begin(), count.end());
  m_fixedRows.insert(m_fixedRows.end(), recognition.begin(), recognition.end());
  for (QWidget* w : labelled(1193, "Automatic Gear Reset RPM", m_resetRpm)) m_resetRows.push_back(w);
  for (QWidget* w : labelled(1194, "Automatic Gear Reset Time", m_resetTime)) m_resetRows.push_back(w);
  m_manualReset->setGeometry(SetupRow(row++, false));
  m_resetRows.push_back(m_manualReset);
  for (QWidget* w : labelled(1187, "RPM Drop for Shift Detect", m_rpmDrop)) m_dropRows.push_back(w);
  for (QWidget* w : labelled(2262, "Min RPM for Shift Detect", m_minRpm)) m_dropRows.push_back(w);
  for (QWidget* w : labelled(3388, "5V Input", m_gearInput)) m_inputRows.push_back(w);
  if (m_tps) {
    m_tpsStart = MakeNumeric(kTpsId);
    for (QWidget* w : labelled(4341, "TPS to Start Timer", m_tpsStart)) m_fixedRows.push_back(w);
  }

  connect(m_count, &QComboBox::activated, this, [this] { OnCount(); });
  connect(m_recognition, &QComboBox::activated, this, [this] { OnRecognition(); });
  connect(m_gearInput, &QComboBox::activated, this, [this] { OnGearInput(); });
  connect(m_manualReset, &CGDIPCheckbox::command, this, [this] { OnManualReset(); });
  for (CNumericEdit* e : findChildren<CNumericEdit*>())
    connect(e, &CNumericEdit::nenChanged, this, [this](int id, double v) { OnNumericChanged(id, v); });
}

std::size_t CCfgBoostShift::CountOffset() const { return Definition().setupBlock + ss::kCount; }

void CCfgBoostShift::SetupNumerics() {
  SetupDeclaredFields();
  m_resetRpm->SetEditFormat("%.0f");
}

void CCfgBoostShift::LoadSetup() {
  const orv::cfg::ImageView boost = ConstImage();
  const std::size_t block = Definition().setupBlock;
  m_count->setCurrentIndex(ShownCount() - 1);
  SelectDataOrNone(m_recognition, boost.I32(block + ss::kRecognition));
  LoadDeclaredFields();
  m_manualReset->SetCheck(boost.I32(block + ss::kManualReset) != 0);
  m_gearInput->clear();
  for (const boost_curves::InputChoice& in : boost_curves::GearInputs(*GetDocument()))
    m_gearInput->addItem(orv::FromAnsi(in.name), in.sourceId);
  SelectDataOrNone(m_gearInput, boost.I32(block + ss::kGearInput));
  if (View() == Definition().setupViewId) ShowRecognitionRows();
}

void CCfgBoostShift::ShowRecognitionRows() {
  const boost_curves::RecognitionRows rows =
      boost_curves::RowsFor(GetDocument() ? ConstImage().I32(Definition().setupBlock + ss::kRecognition) : 0);
  for (QWidget* w : m_resetRows) w->setVisible(rows.reset);
  for (QWidget* w : m_dropRows) w->setVisible(rows.rpmDrop);
  for (QWidget* w : m_inputRows) w->setVisible(rows.fiveVolt);
}

void CCfgBoostShift::ShowSetupControls(bool shown) {
  for (QWidget* w : m_fixedRows) w->setVisible(shown);
  if (shown) {
    ShowRecognitionRows();
    return;
  }
  for (const auto* rows : {&m_resetRows, &m_dropRows, &m_inputRows})
    for (QWidget* w : *rows) w->setVisible(false);
}

bool CCfgBoostShift::ResetRowShown() const { return !m_resetTime->isHidden(); }
bool CCfgBoostShift::RpmDropRowShown() const { return !m_rpmDrop->isHidden(); }
bool CCfgBoostShift::GearInputRowShown() const { return !m_gearInput->isHidden(); }

void CCfgBoostShift::OnCount() { StoreCount(m_count->currentIndex()); }

void CCfgBoostShift::OnRecognition() {
  CConfigDoc* doc = GetDocument();
  const int index = m_recognition->currentIndex();
  if (!doc || index < 0) return;
  orv::cfg::ImageRef boost = Image();
  const std::size_t at = Definition().setupBlock + ss::kRecognition;
  const std::int32_t stored = boost.I32(at);
  if (index == stored) return;
  if (stored == kIndividualInput && doc->IoMgr().IsIoItemInUse(Item(boost, kItemShiftInput))) {
    SelectDataOrNone(m_recognition, stored);
    return;
  }
  boost.SetI32(at, index);
  Item(boost, kItemShiftInput).SetEnable(ItemRule(boost, kItemShiftInput) ? 1 : 0);
  ShowRecognitionRows();
  Commit();
}

void CCfgBoostShift::OnManualReset() {
  if (ApplyManualResetCheck(*m_manualReset, Definition().setupBlock + ss::kManualReset)) Commit();
}

void CCfgBoostShift::OnGearInput() {
  if (!GetDocument() || m_gearInput->currentIndex() < 0) return;
  Image().SetI32(Definition().setupBlock + ss::kGearInput, m_gearInput->currentData().toInt());
  Commit();
}

void CCfgBoostShift::OnNumericChanged(int controlId, double value) { CommitDeclaredField(controlId, value, true); }

CCfgBoostGear::CCfgBoostGear(QWidget* parent) : CCfgBoostShift(kGearDef, true, parent) {
  DeclareFields(kShiftGearFields);
}

CCfgBoostRPM::CCfgBoostRPM(QWidget* parent) : CCfgBoostShift(kRpmDef, false, parent) {
  DeclareFields(std::span(kShiftRpmFields).first(kShiftRpmFields.size() - 1));
}

// ---------------------------------------------------------------- manual boost

namespace {

namespace ms = manual_setup;

constexpr HelpAnchor kManualAnchors[] = {
    {900, "#CurveXAxis"},            {901, "#CurveYAxis"},
    {907, "#CurveGraph"},            {908, "#CurveGraphAll"},
    {1193, "#SetupResetTriggerRPM"}, {1195, "#SetupResetTriggerRPM"},
    {1194, "#SetupTimeDelay"},       {1196, "#SetupTimeDelay"},
    {1199, "#SetupNumStages"},       {1200, "#SetupNumStages"},
    {1203, "#Setup"},                {1753, "#Setup"},
    {1204, "#Curve"},                {1521, "#CurveCurrentStage"},
    {1522, "#CurveCurrentStage"},    {2282, "#SetupManualBoostReset"},
};

constexpr CCfgBoostCurveSetPage::Def kManualDef{
    CCfgBoostManual::kPageId, CCfgBoostManual::kDialogId, CCfgBoostManual::kSetupView, CCfgBoostManual::kCurveView,
    1753, kManualSetup, ms::kSize, kManualCurves, false, "Select Stage to Edit", "Time", "sec", "%.2f", 99.0,
    kModeManual, boost_curves::kChannelBoostStage, boost_curves::kChannelBoostTime, "tuning/boost/boost_manual.htm",
    "definitions/boost/boost_manual.htm", kManualAnchors,
};

// The numeric fields of the manual setup block, every one held to its
// range. The reset RPM steps by tenths but is typed whole.
constexpr PageField kManualFields[] = {
    {CCfgBoostManual::kResetRpmId, kManualSetup + ms::kResetRpm, 0, 5000, 0.1f, "%.0f RPM"},
    {CCfgBoostManual::kResetTimeId, kManualSetup + ms::kResetTime, 0, 200, 0.1f, "%.1f sec"},
    TpsStart(CCfgBoostManual::kTpsId, kManualSetup + ms::kTpsStart),
};

}  // namespace

CCfgBoostManual::CCfgBoostManual(QWidget* parent) : CCfgBoostCurveSetPage(kManualDef, parent) {
  DeclareFields(kManualFields);
  m_count = MakeCombo(kCountId);
  for (int k = 1; k <= kCurves; ++k) m_count->addItem(QString::number(k), k);
  m_resetRpm = MakeNumeric(kResetRpmId);
  m_resetTime = MakeNumeric(kResetTimeId);
  m_stageReset = MakeCheck(kStageResetId, "Manual Stage Reset");
  m_tpsStart = MakeNumeric(kTpsId);
  const struct {
    int labelId;
    const char* text;
    QWidget* control;
  } rows[] = {{1200, "Number of Stages", m_count},
              {1193, "Automatic Stage Reset RPM", m_resetRpm},
              {1194, "Automatic Stage Reset Time", m_resetTime},
              {0, nullptr, m_stageReset},
              {4341, "TPS to Start Timer", m_tpsStart}};
  int row = 0;
  for (const auto& r : rows) {
    if (r.labelId) m_rows.push_back(Placed(MakeLabel(r.labelId, r.text), SetupRow(row, true)));
    r.control->setGeometry(SetupRow(row, false));
    m_rows.push_back(r.control);
    ++row;
  }
  connect(m_count, &QComboBox::activated, this, [this] { OnCount(); });
  connect(m_stageReset, &CGDIPCheckbox::command, this, [this] { OnStageReset(); });
  for (CNumericEdit* e : findChildren<CNumericEdit*>())
    connect(e, &CNumericEdit::nenChanged, this, [this](int id, double v) { OnNumericChanged(id, v); });
}

std::size_t CCfgBoostManual::CountOffset() const { return kManualSetup + ms::kCount; }

void CCfgBoostManual::SetupNumerics() {
  SetupDeclaredFields();
  m_resetRpm->SetEditFormat("%.0f");
}

void CCfgBoostManual::LoadSetup() {
  const orv::cfg::ImageView boost = ConstImage();
  m_count->setCurrentIndex(ShownCount() - 1);
  LoadDeclaredFields();
  m_stageReset->SetCheck(boost.I32(kManualSetup + ms::kStageReset) != 0);
}

void CCfgBoostManual::ShowSetupControls(bool shown) {
  for (QWidget* w : m_rows) w->setVisible(shown);
}

void CCfgBoostManual::OnCount() { StoreCount(m_count->currentIndex()); }

void CCfgBoostManual::OnStageReset() {
  if (ApplyManualResetCheck(*m_stageReset, kManualSetup + ms::kStageReset)) Commit();
}

void CCfgBoostManual::OnNumericChanged(int controlId, double value) { CommitDeclaredField(controlId, value, true); }
