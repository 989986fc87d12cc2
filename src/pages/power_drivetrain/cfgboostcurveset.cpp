/*
 * Runs the boost pages that keep a set of 16-point target curves, one per gear or stage, behind
 * two views: a setup form and a curve editor. The shared base class treats the configuration image
 * as the one source of truth: an edit in a grid row or graph is written to the image, and the
 * other displays are then refreshed from it. ShowView switches views and reloads. The index m_edit
 * decides which curve the upper graph, both grid rows and the undo ranges refer to. The gear, RPM
 * and manual pages supply their setup rows, the place of their curve count and the handling of
 * special fields.
 */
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

namespace cfgboostcurveset {

using Page = CCfgBoostCurveSetPage;

constexpr int kMargin = 10;
// Leaves a margin of 10 on both sides of a page 1024 wide: 1024 - 20 = 1004.
constexpr int kWidth = 1024 - 2 * kMargin;
constexpr int kRowHeight = 24;
constexpr int kViewTop = 48;
constexpr int kSetupRowStep = 32;
// Sets the height of the setup frame, so it must cover the highest row in use. Nine rows give 40 +
// 9 * 32 = 328, and the frame ends at y = 376. Row 8, the last one used here, starts at 48 + 30 +
// 8 * 32 = 334 and ends at 360.
constexpr int kSetupRows = 9;
// These two ids mark empty places in the layout. OnInitDialog asks for their rectangles and
// creates the target row and the X row there.
constexpr int kTargetPlace = 1121;
constexpr int kXPlace = 1120;
// Word 31 of a snapshot of the targets: 1.0 when it holds every curve's
// targets (from word 62), 0.0 when only the edited curve's (words 0-15).
constexpr std::size_t kSnapFlag = 31;
constexpr std::size_t kSnapAll = 62;

// Copies the bit pattern, because snapshot words are raw 32-bit values. A plain cast would turn
// 1.0 into the integer 1, which does not match the flag UndoLast compares with.
std::uint32_t FloatBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// The view buttons; "Setup": the setup frame, each page's rows in it;
// "Curve": the edited curve's targets over graph 907, its X values under it,
// then every curve in graph 908.
constexpr std::array<PageField, 10> Controls(const Page::Def& def) {
  // The curve view is stacked from the top down: the upper graph starts at 48 + 34 + 24 + 4 = 110.
  // The lower one starts at 110 + 290 + 4 + 24 + 6 = 434 and takes the remaining 768 - 434 - 20 =
  // 314, so a change to one height moves what lies below it.
  constexpr int kGraphTop = kViewTop + 34 + kRowHeight + 4;
  constexpr int kAllTop = kGraphTop + 290 + 4 + kRowHeight + 6;
  return {{
      PageField::Background(QRect(0, 0, 1024, 768)),
      PageField::Group(def.setupFrameId, "SETUP", QRect(kMargin, kViewTop, 560, 40 + kSetupRows * kSetupRowStep)),
      PageField::ViewButton(def.setupViewId, "Setup", QRect(kMargin, kMargin, 120, 28)),
      PageField::ViewButton(def.curveViewId, "Curve", QRect(kMargin + 126, kMargin, 120, 28)),
      PageField::Label(Page::kEditLabelId, def.editLabel, QRect(kMargin, kViewTop + 2, 200, kRowHeight), LabelStyle::Text),
      PageField::List(Page::kEditListId, QRect(kMargin + 206, kViewTop, 80, 26)),
      PageField::Place(kTargetPlace, QRect(kMargin, kViewTop + 34, kWidth, kRowHeight)),
      PageField::Custom(Page::kGraphId, MakeGraph<CGDIPGraph, Page::kGraphId>, QRect(kMargin, kGraphTop, kWidth, 290)),
      PageField::Place(kXPlace, QRect(kMargin, kGraphTop + 294, kWidth, kRowHeight)),
      PageField::Custom(Page::kAllGraphId, MakeGraph<CGDIPBoostGraph, Page::kAllGraphId>, QRect(kMargin, kAllTop, kWidth, 768 - kAllTop - 2 * kMargin)),
  }};
}

// Row `row` of the setup frame: its label, its control.
constexpr QRect LabelRect(int row) {
  // Labels run from x = 18 to 258 and controls start at 266, so the two columns do not touch. Row
  // 2, for example, sits at y = 48 + 30 + 2 * 32 = 142 in both.
  return QRect(kMargin + 8, kViewTop + 30 + row * kSetupRowStep, 240, kRowHeight);
}
constexpr QRect ControlRect(int row) { return QRect(kMargin + 256, kViewTop + 30 + row * kSetupRowStep, 280, 26); }
constexpr PageField SetupLabel(int id, const char* text, int row, const char* anchor) {
  return PageField::Label(id, text, LabelRect(row), LabelStyle::Text).Help(anchor);
}
// A number of the setup, held to its range; whole ones stored rounded.
constexpr PageField SetupNumber(int id, std::size_t at, float min, float max, float step, const char* format, int row,
                                int labelId, const char* anchor, PageField::Type type = PageField::Type::F32) {
  return PageField::Number(id, at, min, max, step, format, type).At(ControlRect(row)).LabelledBy(labelId).Held().Help(anchor);
}

}  // namespace cfgboostcurveset

// Declares undo stacks and fields first, then builds the controls, since the lookups of the count
// list and the graphs need them to exist. The grid rows are made later, in OnInitDialog, which is
// why several methods test them for null.
CCfgBoostCurveSetPage::CCfgBoostCurveSetPage(const Def& def, std::span<const PageField> controls, QWidget* parent)
    : CCfgIcfPage(def.dialogId, def.pageId, IcfType::Boost, kIoPageRanges, parent), m_def(def) {
  m_strHelpTopic = def.tuningTopic;
  SetDefinitionsHelp(def.definitionsTopic, def.anchors);
  DeclareUndoStack(0, {kXRowId});
  // The target row and both graphs change the same numbers, so they share one stack and their
  // edits are undone in the order they were made. The X row has a stack of its own.
  DeclareUndoStack(1, {kTargetRowId, kGraphId, kAllGraphId});
  m_nViewId = def.setupViewId;
  DeclareFields(controls);
  BuildDeclaredControls();
  auto* count = Control<QComboBox>(def.countId);
  // Entry k sits at index k - 1. LoadPage and StoreCount convert between index and count on that
  // basis.
  for (int k = 1; k <= kCurves; ++k) count->addItem(QString::number(k), k);
  m_graph = Control<CGDIPGraph>(kGraphId);
  m_all = Control<CGDIPBoostGraph>(kAllGraphId);
  // Both graphs report to the same handler, which tells them apart by control id.
  for (CGDIPGraph* g : {m_graph, static_cast<CGDIPGraph*>(m_all)})
    connect(g, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
}

CCfgBoostCurveSetPage::~CCfgBoostCurveSetPage() = default;

// Sets the graph axes, creates the two grid rows and configures the number fields, and calls
// ShowView last, because that loads values into all of these and then hides the half that does not
// belong to the setup view.
bool CCfgBoostCurveSetPage::OnInitDialog() {
  m_graph->EnablePointTips();
  m_graph->SetTitle(std::string());
  const std::array<float, kPoints> x = CurveX(m_edit);
  m_graph->SetXAxis(m_def.xName, m_def.xUnits, m_def.xFormat, m_def.xFormat, 0, m_def.xMax, true, false, false, x.data());
  m_all->EnablePointTips();
  m_all->SetTitle(std::string());
  // No X values are given yet. RefreshCurveView hands over those of all curves when the page is
  // loaded.
  m_all->SetXAxis(m_def.xName, m_def.xUnits, m_def.xFormat, m_def.xFormat, 0, m_def.xMax, true, false, nullptr);
  SetupYAxes();
  m_xRow = new CGridCtrl3D(this);
  m_xRow->CreateRow(this, PlaceholderRect(cfgboostcurveset::kXPlace), kPoints, kXRowId, 14);
  m_targetRow = new CGridCtrl3D(this);
  m_targetRow->CreateRow16(this, PlaceholderRect(cfgboostcurveset::kTargetPlace), kTargetRowId);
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
  // Both indices are held to the valid range, so a bad one reaches the nearest curve or point
  // instead of memory outside the curve block. TargetAt(-1, 20) gives point 15 of curve 0.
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
  // Flattens the curves one after another: point i of curve g lands at g * 16 + i, so point 3 of
  // curve 2 is element 35. The lower graph, OnGraphChanged and the undo snapshots use the same
  // order. Curves beyond the shown count are included.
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
  // Without a document one curve counts as shown. Callers subtract 1 to get the last index, so the
  // result has to be at least 1.
  return GetDocument() ? boost_curves::ShownCount(ConstImage().I32(CountOffset())) : 1;
}

// ---- views ----

void CCfgBoostCurveSetPage::ShowView(int viewId) {
  // Ids other than the two views are ignored, and the current view stays.
  if (viewId != m_def.setupViewId && viewId != m_def.curveViewId) return;
  // Must be set before LoadPage: the shift pages check the current view while loading to decide
  // whether their recognition rows may appear.
  m_nViewId = viewId;
  LoadPage();
  const bool setup = viewId == m_def.setupViewId;
  Control(m_def.setupFrameId)->setVisible(setup);
  ShowSetupControls(setup);
  for (QWidget* w : std::initializer_list<QWidget*>{m_graph, m_all, m_xRow.data(), m_targetRow.data(),
                                                    Control(kEditLabelId), Control(kEditListId)})
    if (w) w->setVisible(!setup);
  FitFrame();
  // LoadPage normally clears both stacks already through RefreshCurveView, but it returns early
  // when there is no document, so they are cleared here as well.
  ClearUndo(0);
  ClearUndo(1);
}

void CCfgBoostCurveSetPage::FitFrame() {
  QWidget* background = Control(3500);
  // Goes back to the full page size first, so that the fit does not start from the size left by
  // the other view. The frame then follows the setup group or, in the curve view, the lower graph,
  // which is the lowest control there.
  background->setGeometry(0, 0, 1024, 768);
  FitFrameToControl(background, m_nViewId == m_def.setupViewId ? Control(m_def.setupFrameId) : m_all);
}

int CCfgBoostCurveSetPage::TransferPage(int retrieve) {
  // Queues just the block behind the current view: the whole curve set, not merely the edited
  // curve, or the setup block. The retrieve argument is passed on unchanged.
  if (m_nViewId == m_def.curveViewId)
    QueueIcfRange(IcfType::Boost, retrieve, static_cast<std::uint32_t>(m_def.curves), curve_set::kSize);
  else
    QueueIcfRange(IcfType::Boost, retrieve, static_cast<std::uint32_t>(m_def.setupBlock), m_def.setupLength);
  // Goes along with either view, because setup edits also switch I/O items on and off, and those
  // settings lie outside the setup block.
  QueueIcfRange(IcfType::Boost, retrieve, kIoRange.offset, kIoRange.length);
  return 1;
}

// ---- loading ----

int CCfgBoostCurveSetPage::LoadPage() {
  // With no document the controls are left as they are. Otherwise the order matters: RebuildList
  // brings m_edit back within the shown count before RefreshCurveView draws that curve.
  if (!GetDocument()) return 1;
  Control<QComboBox>(m_def.countId)->setCurrentIndex(ShownCount() - 1);
  LoadSetup();
  RebuildList();
  RefreshCurveView();
  for (int id : {m_def.setupViewId, m_def.curveViewId}) Control(id)->update();
  return 1;
}

void CCfgBoostCurveSetPage::SetupYAxes() {
  const CConfigDoc* doc = GetDocument();
  // The range, name and units belong to the document's boost target and are not fixed per page, so
  // RefreshCurveView calls this again each time instead of relying on the setup done in
  // OnInitDialog.
  const auto [lo, hi] = boostpage::BoostTargetRange(doc);
  const std::string name = doc ? doc->GetBoostTargetName() : std::string();
  const std::string units = doc ? doc->GetBoostTargetUnits() : std::string();
  m_graph->SetYAxis(name, units, "%.1f", "%.0f", lo, hi, true, true, true, 1);
  m_all->SetYAxis(name, units, "%.1f", "%.0f", lo, hi, true, true, true);
}

// Brings the curve list and the lower graph in line with the stored count. The graph is told its
// number of segments before it gets the values.
void CCfgBoostCurveSetPage::RebuildList() {
  const int n = ShownCount();
  auto* list = Control<QComboBox>(kEditListId);
  list->clear();
  for (int k = 1; k <= n; ++k) list->addItem(QString::fromStdString(orv::FormatC("%i", k)));
  m_all->SetSegments(n, m_def.gearLabels);
  const std::array<float, kPoints * kCurves> all = AllTargets();
  m_all->SetYValues(all.data(), false);
  // The edited curve may have dropped out of the shown set. With m_edit at 5 and the count lowered
  // to 4, m_edit becomes 3 and the view is redrawn for that curve. If m_edit is still valid there
  // is no redraw here, and the undo stacks survive.
  if (m_edit >= n) {
    m_edit = n - 1;
    RefreshCurveView();
  }
  // Follows the correction above, so that graph and list both receive an index that exists.
  m_all->SetActiveSegment(m_edit);
  list->setCurrentIndex(m_edit);
}

void CCfgBoostCurveSetPage::WriteXRow() {
  // The row does not exist until OnInitDialog has created it; before that there is nothing to
  // write.
  if (!m_xRow) return;
  for (int i = 0; i < kPoints; ++i) m_xRow->FormatCellText(0, i, m_def.xFormat, double(X(m_edit, i)));
  m_xRow->InvalidateGrid();
}

void CCfgBoostCurveSetPage::WriteTargetRow() {
  if (!m_targetRow) return;
  for (int i = 0; i < kPoints; ++i) m_targetRow->FormatCellText(0, i, "%.1f", double(Target(m_edit, i)));
  m_targetRow->InvalidateGrid();
}

// Redraws everything in the curve view from the image for the curve m_edit. It suits a change of
// curve or a reload; single edits and undo steps update less, because this also discards the undo
// history.
void CCfgBoostCurveSetPage::RefreshCurveView() {
  const std::array<float, kPoints> x = CurveX(m_edit), targets = CurveTargets(m_edit);
  m_graph->SetXValues(x.data());
  SetupYAxes();
  m_graph->SetYValues(targets.data(), true, true);
  // The mark may belong to the curve shown before. MarkLogCursor below puts one back if the log
  // cursor still names a point on this curve.
  m_graph->HideLiveValue();
  const std::array<float, kPoints * kCurves> allX = AllX(), all = AllTargets();
  m_all->SetXValues(allX.data());
  m_all->SetYValues(all.data(), true);
  m_all->Rebuild();
  WriteXRow();
  WriteTargetRow();
  MarkLogCursor();
  // The undo ranges are computed from m_edit, so a snapshot taken on one curve would be restored
  // into another once the selection changes. Clearing both stacks prevents that.
  ClearUndo(0);
  ClearUndo(1);
}

void CCfgBoostCurveSetPage::OnEditedCurveChanged() {
  const int index = Control<QComboBox>(kEditListId)->currentIndex();
  // An empty list reports index -1. That and an index past the shown count are refused, so m_edit
  // keeps pointing at a shown curve.
  if (!GetDocument() || index < 0 || index >= ShownCount()) return;
  m_edit = index;
  m_all->SetActiveSegment(index);
  if (m_targetRow) m_targetRow->HideTracePoint();
  RefreshCurveView();
}

void CCfgBoostCurveSetPage::OnControlCommand(int id) {
  // Neither list is declared with a place in the image, so their changes are handled here and not
  // through OnFieldEdited.
  if (id == kEditListId) OnEditedCurveChanged();
  if (id == m_def.countId) StoreCount(Control<QComboBox>(m_def.countId)->currentIndex());
}

void CCfgBoostCurveSetPage::StoreCount(int index) {
  // The index is one less than the count: choosing index 2 stores 3. Lowering the count leaves the
  // targets and X values of the dropped curves in the image, so they are back when it is raised
  // again.
  if (!GetDocument() || index < 0 || index >= kCurves) return;
  Image().SetI32(CountOffset(), index + 1);
  RebuildList();
  Commit();
}

// Returns true when the flag was stored, and it is then up to the caller to commit. False means
// that nothing was changed in the image.
bool CCfgBoostCurveSetPage::ApplyManualResetCheck(CGDIPCheckbox& box, std::size_t flagOffset) {
  CConfigDoc* doc = GetDocument();
  if (!doc) return false;
  orv::cfg::ImageRef boost = Image();
  IoItemHeader item = Item(boost, kItemManualReset);
  const bool checked = box.GetCheck() != 0;
  // Clearing the box would switch off an I/O item that is still in use, so the tick is put back
  // and the stored flag stays. Ticking the box is not subject to this test.
  if (!checked && doc->IoMgr().IsIoItemInUse(item)) {
    box.SetCheck(true);
    return false;
  }
  boost.SetI32(flagOffset, checked ? 1 : 0);
  // Comes after the flag is written, since the rule is worked out from the image and has to see
  // the new setting.
  item.SetEnable(ItemRule(boost, kItemManualReset) ? 1 : 0);
  return true;
}

// ---- marks ----

void CCfgBoostCurveSetPage::HideMarks() {
  m_graph->HideLiveValue();
  m_all->HideLiveValue();
  if (m_targetRow) m_targetRow->HideTracePoint();
}

// Marks the operating point on the displays. The lower graph can show it on whichever shown curve
// is named, while the upper graph and the target row show it just when that is the edited curve.
// With curve 0 being edited and curve 2 named, the lower graph alone gets a mark. If either value
// is unusable, all three marks are hidden.
void CCfgBoostCurveSetPage::ApplyMarks(double curveValue, double xValue) {
  const std::optional<int> curve = boost_curves::NamedCurve(curveValue, ShownCount());
  const std::optional<float> x = MarkValue(xValue);
  if (curve && x && *curve == m_edit) {
    m_graph->SetLiveValue(*x);
    const std::array<float, kPoints> axis = CurveX(m_edit);
    // The target row holds no X values of its own, so the edited curve's axis is passed along to
    // place the mark.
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
  // While the ECU is online the marks come from OnLiveFrameHint, so the log must not overwrite
  // them. Each early return in this method leaves the marks as they are.
  if (!GetDocument() || IsEcuOnline() || !log) return;
  const int sample = log->CursorSample();
  // A sample of -1 means there is no cursor position to show. The mode test keeps the marks off a
  // page whose curves are not the ones in use.
  if (sample == -1 || ConstImage().I32(kOperatingMode) != m_def.mode) return;
  const std::optional<float> curve = DataLogValue(*log, m_def.curveChannel, sample);
  const std::optional<float> x = DataLogValue(*log, m_def.xChannel, sample);
  if (curve && x) ApplyMarks(double(*curve), double(*x));
}

bool CCfgBoostCurveSetPage::OnLiveFrameHint() {
  const CConfigDoc* doc = GetDocument();
  if (!doc) return true;
  // In another operating mode the marks are removed, not just left alone, so that a point drawn
  // before the mode changed does not linger.
  if (ConstImage().I32(kOperatingMode) == m_def.mode)
    ApplyMarks(doc->GetChannelValue(m_def.curveChannel), doc->GetChannelValue(m_def.xChannel));
  else
    HideMarks();
  return true;
}

// ---- edits ----

void CCfgBoostCurveSetPage::EditTarget(int column) {
  // The snapshot has to be taken while the image still holds the old value, hence before the cell
  // is read and stored.
  if (IsCaptureOf(kTargetRowId)) SaveUndoState(kTargetRowId);
  const auto [lo, hi] = boostpage::BoostTargetRange(GetDocument());
  // The typed text is held to the target range and then written back, so the cell shows what was
  // accepted. If the range were 0 to 50, typing 75 would leave 50.0 in the cell and 50 in the
  // image.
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
  // Gets the offset of the curve's first X value and the number of points, so it works on the axis
  // as a whole and not on a lone cell. The limits are 0 and the page's own maximum, such as 99
  // seconds or 15000 RPM.
  EditAxisCell(*m_xRow, false, column, XAt(m_edit, 0), kPoints, 0, m_def.xMax, m_def.xFormat);
  const std::array<float, kPoints> x = CurveX(m_edit);
  m_graph->SetXValues(x.data());
  // Moving X values changes where points lie along the axis, so both graphs are rebuilt; a target
  // edit manages with new Y values.
  m_graph->Rebuild();
  const std::array<float, kPoints * kCurves> allX = AllX();
  m_all->SetXValues(allX.data());
  m_all->Rebuild();
}

long CCfgBoostCurveSetPage::OnGridEvent(const GridNotifyInfo& info) {
  if (!GetDocument()) return 0;
  // Each row passes its own edit function to the shared row handler, which calls it with the
  // column to store.
  if (info.controlId == kTargetRowId && m_targetRow)
    OnValueRowEvent(info, kPoints, [this](int column) { EditTarget(column); });
  else if (info.controlId == kXRowId && m_xRow)
    OnValueRowEvent(info, kPoints, [this](int column) { EditX(column); });
  return 0;
}

void CCfgBoostCurveSetPage::OnGraphChanged(int controlId) {
  if ((controlId != kGraphId && controlId != kAllGraphId) || !GetDocument()) return;
  // The graph already shows the dragged values but the image does not have them yet, so this is
  // the last moment to save the old ones.
  if (IsCaptureOf(controlId)) SaveUndoState(controlId);
  const auto [lo, hi] = boostpage::BoostTargetRange(GetDocument());
  orv::cfg::ImageRef boost = Image();
  if (controlId == kGraphId) {
    std::array<float, kPoints> values{};
    m_graph->GetYValues(values.data());
    // Values are held to the target range before they are stored. The other graph and the target
    // row are then filled from the image, so they show the stored numbers.
    for (int i = 0; i < kPoints; ++i) boost.SetF32(TargetAt(m_edit, i), typedvalue::ClampF(values[std::size_t(i)], lo, hi));
    const std::array<float, kPoints * kCurves> all = AllTargets();
    m_all->SetYValues(all.data(), false);
  } else {
    // 16 values for each shown segment; the curves beyond keep theirs.
    std::array<float, kPoints * kCurves> values{};
    m_all->GetYValues(values.data());
    // The graph holds 16 points per segment, so 64 points mean 4 shown curves. The clamp keeps the
    // loop within the local array and the curve block.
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

std::vector<UndoRange> CCfgBoostCurveSetPage::UndoRangesOf(int stack) const {
  // The edited curve's X values, or its targets.
  if (stack == 0) return {{0, XAt(m_edit, 0), 4 * kPoints, UndoRange::kXAxisAt}};
  // The 64 bytes fill words 0 to 15 of the snapshot and stay clear of word 31, which is how
  // UndoLast tells this kind from a snapshot of all curves. The offset follows m_edit at the
  // moment of the call.
  if (stack == 1) return {{1, TargetAt(m_edit, 0), 4 * kPoints, 0}};
  return {};
}

void CCfgBoostCurveSetPage::SaveUndoState(int controlId) {
  // The lower graph can change several curves in one drag, which the single range of UndoRangesOf
  // cannot hold. Other controls use the ordinary snapshot.
  if (controlId != kAllGraphId) {
    CCfgIcfPage::SaveUndoState(controlId);
    return;
  }
  if (!GetDocument()) return;
  // A drag of all curves keeps all their targets.
  UndoSnapshot snapshot;
  // Takes in the hidden curves too. Point 3 of curve 2 goes to word 62 + 2 * 16 + 3 = 97. Raw
  // words are copied, so undo restores the exact bits.
  const orv::cfg::ImageView boost = ConstImage();
  snapshot.words[cfgboostcurveset::kSnapFlag] = cfgboostcurveset::FloatBits(1.0f);
  for (int g = 0; g < kCurves; ++g)
    for (int i = 0; i < kPoints; ++i)
      snapshot.words[cfgboostcurveset::kSnapAll + std::size_t(g * kPoints + i)] = boost.U32(TargetAt(g, i));
  PushUndoSnapshot(1, snapshot);
}

void CCfgBoostCurveSetPage::UndoLast(int controlId) {
  // Looks at the newest snapshot without removing it, because its kind decides who restores it.
  // Undo on the X row goes to the base class even if a snapshot of all curves is waiting on stack
  // 1, as does a snapshot of one curve.
  const UndoSnapshot* newest = NewestUndoSnapshot(1);
  if (UndoStackOf(controlId) != 1 || !GetDocument() || !newest ||
      newest->words[cfgboostcurveset::kSnapFlag] != cfgboostcurveset::FloatBits(1.0f)) {
    CCfgIcfPage::UndoLast(controlId);
    return;
  }
  UndoSnapshot snapshot;
  PopUndoSnapshot(1, snapshot);
  orv::cfg::ImageRef boost = Image();
  for (int g = 0; g < kCurves; ++g)
    for (int i = 0; i < kPoints; ++i)
      boost.SetU32(TargetAt(g, i), snapshot.words[cfgboostcurveset::kSnapAll + std::size_t(g * kPoints + i)]);
  // The displays read from the image, so they are refreshed after the words are back in place and
  // before the change is committed.
  OnUndone(1);
  Commit();
}

void CCfgBoostCurveSetPage::OnUndone(int stack) {
  // Refreshes just what the undone stack covers. Calling RefreshCurveView here would clear both
  // stacks and so lose the remaining undo steps.
  if (stack == 0) {
    const std::array<float, kPoints> x = CurveX(m_edit);
    m_graph->SetXValues(x.data());
    m_graph->Rebuild();
    const std::array<float, kPoints * kCurves> allX = AllX();
    m_all->SetXValues(allX.data());
    m_all->Rebuild();
    WriteXRow();
    return;
  }
  const std::array<float, kPoints> targets = CurveTargets(m_edit);
  m_graph->SetYValues(targets.data(), false, false);
  const std::array<float, kPoints * kCurves> all = AllTargets();
  m_all->SetYValues(all.data(), false);
  WriteTargetRow();
}

// ---------------------------------------------------------------- boost by gear and by RPM

namespace cfgboostcurveset {

namespace ss = shift_setup;
using Shift = CCfgBoostShift;

constexpr HelpAnchor kShiftAnchors[] = {
    {900, "#CurveXAxis"},   {901, "#CurveYAxis"}, {907, "#CurveGraph"},        {908, "#CurveGraphAll"},
    {1197, "#Setup"},       {1524, "#Setup"},     {1198, "#Curve"},            {1521, "#CurveCurrentStage"},
    {1522, "#CurveCurrentStage"},
};

constexpr Page::Def kGearDef{
    CCfgBoostGear::kPageId, CCfgBoostGear::kDialogId, Shift::kSetupView, Shift::kCurveView, 1524, Shift::kCountId,
    kGearSetup, ss::kSize, kGearCurves, true, "Select Gear to Edit", "Time", "sec", "%.2f", 99.0, kModeGear,
    boost_curves::kChannelBoostGear, boost_curves::kChannelBoostTime, "tuning/boost/boost_gear.htm",
    "definitions/boost/boost_gear.htm", kShiftAnchors,
};

// Differs from the gear page in its blocks, operating mode and X axis: RPM up to 15000 where the
// gear page has time up to 99 seconds. The curve is picked by the same gear channel on both.
constexpr Page::Def kRpmDef{
    CCfgBoostRPM::kPageId, CCfgBoostRPM::kDialogId, Shift::kSetupView, Shift::kCurveView, 1524, Shift::kCountId,
    kRpmSetup, ss::kSize, kRpmCurves, true, "Select Gear to Edit", "RPM", "RPM", "%.0f", 15000.0, kModeRpm,
    boost_curves::kChannelBoostGear, boost_curves::kChannelRpm, "tuning/boost/boost_rpm.htm",
    "definitions/boost/boost_rpm.htm", kShiftAnchors,
};

constexpr auto kRecognitions = IndexedChoices(kShiftRecognitionTexts);

// The setup rows of a shift block: the controls, then their labels. The
// reset RPM steps by tenths but is typed whole. The TPS to start comes
// last: only the gear page has it.
constexpr std::array<PageField, 17> ShiftSetup(std::size_t block) {
  // Offsets are relative to the block passed in, so one list serves both pages. Row 4 has no label
  // entry because the check box carries its own text.
  return {{
      PageField::List(Shift::kCountId, ControlRect(0)).Help("#SetupNumGears"),
      PageField::Choice(Shift::kRecognitionId, block + ss::kRecognition, kRecognitions)
          .At(ControlRect(1))
          .LabelledBy(1185)
          .Help("#SetupShiftRecognition"),
      SetupNumber(Shift::kResetRpmId, block + ss::kResetRpm, 0, 5000, 0.1f, "%.0f RPM", 2, 1193, "#SetupResetTriggerRPM"),
      SetupNumber(Shift::kResetTimeId, block + ss::kResetTime, 0, 200, 0.1f, "%.1f sec", 3, 1194, "#SetupTimeDelay"),
      PageField::Check(Shift::kManualResetId, block + ss::kManualReset, "Manual Gear Reset")
          .At(ControlRect(4))
          .Help("#SetupManualBoostReset"),
      SetupNumber(Shift::kRpmDropId, block + ss::kRpmDrop, 1, 5000, 1, "%.0f RPM", 5, 1187, "#SetupRPMDrop"),
      SetupNumber(Shift::kMinRpmId, block + ss::kMinRpm, 1, 15000, 1, "%.0f RPM", 6, 2262, "#SetupRPMActivation",
                  PageField::Type::I32),
      PageField::Choice(Shift::kGearInputId, block + ss::kGearInput, {})
          .At(ControlRect(7))
          .LabelledBy(3388)
          .Help("#Setup5VInput"),
      SetupLabel(1184, "Number of Gears", 0, "#SetupNumGears"),
      SetupLabel(1185, "Shift Recognition", 1, "#SetupShiftRecognition"),
      SetupLabel(1193, "Automatic Gear Reset RPM", 2, "#SetupResetTriggerRPM"),
      SetupLabel(1194, "Automatic Gear Reset Time", 3, "#SetupTimeDelay"),
      SetupLabel(1187, "RPM Drop for Shift Detect", 5, "#SetupRPMDrop"),
      SetupLabel(2262, "Min RPM for Shift Detect", 6, "#SetupRPMActivation"),
      SetupLabel(3388, "5V Input", 7, "#Setup5VInput"),
      SetupNumber(Shift::kTpsId, block + ss::kTpsStart, 0, 100, 1, "%.0f%%", 8, 4341, nullptr, PageField::Type::I32),
      SetupLabel(4341, "TPS to Start Timer", 8, nullptr),
  }};
}
constexpr auto kGearControls = JoinControls(Controls(kGearDef), ShiftSetup(kGearSetup));
// Cuts the last two entries by position, 10 + 17 - 2 = 25 remaining, to leave out the TPS number
// and its label. Anything else placed at the end of ShiftSetup would be dropped in their stead.
constexpr auto kRpmControls = [] {
  const auto all = JoinControls(Controls(kRpmDef), ShiftSetup(kRpmSetup));
  std::array<PageField, all.size() - 2> controls{};
  std::copy(all.begin(), all.end() - 2, controls.begin());
  return controls;
}();

// The rows of each recognition (RowsFor) and those every one shows.
constexpr int kFixedRows[] = {1184, Shift::kCountId, 1185, Shift::kRecognitionId, 4341, Shift::kTpsId};
// Each list pairs label ids with control ids, so that a label appears and disappears together with
// its control.
constexpr int kResetRows[] = {1193, Shift::kResetRpmId, 1194, Shift::kResetTimeId, Shift::kManualResetId};
constexpr int kDropRows[] = {1187, Shift::kRpmDropId, 2262, Shift::kMinRpmId};
constexpr int kInputRows[] = {3388, Shift::kGearInputId};

}  // namespace cfgboostcurveset

CCfgBoostShift::CCfgBoostShift(const Def& def, std::span<const PageField> controls, QWidget* parent)
    : CCfgBoostCurveSetPage(def, controls, parent) {}

std::size_t CCfgBoostShift::CountOffset() const { return Definition().setupBlock + cfgboostcurveset::ss::kCount; }

void CCfgBoostShift::SetupNumerics() {
  SetupDeclaredFields();
  // Done after the declared setup, so that the declaration cannot override the whole-number edit
  // format.
  Control<CNumericEdit>(kResetRpmId)->SetEditFormat("%.0f");
}

void CCfgBoostShift::LoadSetup() {
  // The choices depend on the document, so the list is declared empty and refilled on each load.
  // This has to happen before LoadDeclaredFields, which needs the entries in place to select the
  // stored source. LoadPage has already made sure that there is a document.
  auto* gearInput = Control<QComboBox>(kGearInputId);
  gearInput->clear();
  for (const boost_curves::InputChoice& in : boost_curves::GearInputs(*GetDocument()))
    gearInput->addItem(orv::FromAnsi(in.name), in.sourceId);
  LoadDeclaredFields();
  // In the curve view these rows have to stay hidden, so a reload must not bring them up.
  if (View() == Definition().setupViewId) ShowRecognitionRows();
}

// Ids without a control are skipped. The RPM page relies on this, as the fixed rows name the TPS
// pair that it does not have.
void CCfgBoostShift::ShowRows(std::span<const int> ids, bool shown) {
  for (int id : ids)
    if (QWidget* w = Control(id)) w->setVisible(shown);
}

void CCfgBoostShift::ShowRecognitionRows() {
  using namespace cfgboostcurveset;
  // Goes by the recognition stored in the image, not by the list on screen, so a new choice must
  // be stored before this is called.
  const boost_curves::RecognitionRows rows =
      boost_curves::RowsFor(GetDocument() ? ConstImage().I32(Definition().setupBlock + ss::kRecognition) : 0);
  ShowRows(kResetRows, rows.reset);
  ShowRows(kDropRows, rows.rpmDrop);
  ShowRows(kInputRows, rows.fiveVolt);
}

void CCfgBoostShift::ShowSetupControls(bool shown) {
  using namespace cfgboostcurveset;
  // Showing leaves the choice among the optional groups to the stored recognition. Hiding covers
  // all three groups, whichever of them was up.
  ShowRows(kFixedRows, shown);
  if (shown) {
    ShowRecognitionRows();
    return;
  }
  for (std::span<const int> rows : {std::span<const int>(kResetRows), std::span<const int>(kDropRows),
                                    std::span<const int>(kInputRows)})
    ShowRows(rows, false);
}

// Tests the widget's own hidden flag, so the answer holds even when the page around it is not on
// screen. One control stands for its group, since ShowRows switches a group together.
bool CCfgBoostShift::ResetRowShown() const { return !Control(kResetTimeId)->isHidden(); }
bool CCfgBoostShift::RpmDropRowShown() const { return !Control(kRpmDropId)->isHidden(); }
bool CCfgBoostShift::GearInputRowShown() const { return !Control(kGearInputId)->isHidden(); }

void CCfgBoostShift::OnFieldEdited(const PageField& field, double value) {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  if (field.id == kManualResetId) {
    // A refused change has already been undone in the box, so there is nothing to commit.
    if (ApplyManualResetCheck(*Control<CGDIPCheckbox>(kManualResetId), field.offset)) Commit();
    return;
  }
  if (field.id != kRecognitionId) {
    CCfgBoostCurveSetPage::OnFieldEdited(field, value);
    return;
  }
  orv::cfg::ImageRef boost = Image();
  const std::int32_t stored = boost.I32(field.offset);
  // Choosing the same entry again ends here, with no I/O update and no commit.
  if (value == stored) return;
  // Moving away from the individual input would free the shift input while it is still in use. The
  // change is refused and the list reloaded from the image, which still has the old choice.
  if (stored == kIndividualInput && doc->IoMgr().IsIoItemInUse(Item(boost, kItemShiftInput))) {
    LoadDeclaredFields({kRecognitionId});
    return;
  }
  // Stored first, because both the I/O rule and the choice of rows below are worked out from the
  // image.
  StoreDeclaredField(kRecognitionId, value);
  Item(boost, kItemShiftInput).SetEnable(ItemRule(boost, kItemShiftInput) ? 1 : 0);
  ShowRecognitionRows();
  Commit();
}

CCfgBoostGear::CCfgBoostGear(QWidget* parent)
    : CCfgBoostShift(cfgboostcurveset::kGearDef, cfgboostcurveset::kGearControls, parent) {}

CCfgBoostRPM::CCfgBoostRPM(QWidget* parent)
    : CCfgBoostShift(cfgboostcurveset::kRpmDef, cfgboostcurveset::kRpmControls, parent) {}

// ---------------------------------------------------------------- manual boost

namespace cfgboostcurveset {

namespace ms = manual_setup;
using Manual = CCfgBoostManual;

constexpr HelpAnchor kManualAnchors[] = {
    {900, "#CurveXAxis"}, {901, "#CurveYAxis"}, {907, "#CurveGraph"},        {908, "#CurveGraphAll"},
    {1203, "#Setup"},     {1753, "#Setup"},     {1204, "#Curve"},            {1521, "#CurveCurrentStage"},
    {1522, "#CurveCurrentStage"},
};

// The curves here are stages: the gear labels are turned off for the lower graph and the curve is
// picked by the stage channel. X is time up to 99 seconds, as on the gear page.
constexpr Page::Def kManualDef{
    Manual::kPageId, Manual::kDialogId, Manual::kSetupView, Manual::kCurveView,
    1753, Manual::kCountId, kManualSetup, ms::kSize, kManualCurves, false, "Select Stage to Edit", "Time", "sec", "%.2f", 99.0,
    kModeManual, boost_curves::kChannelBoostStage, boost_curves::kChannelBoostTime, "tuning/boost/boost_manual.htm",
    "definitions/boost/boost_manual.htm", kManualAnchors,
};

// The manual setup rows, each label before its control. The reset RPM
// steps by tenths but is typed whole.
constexpr auto kManualControls = JoinControls(
    Controls(kManualDef),
    std::array{
        PageField::List(Manual::kCountId, ControlRect(0)).Help("#SetupNumStages"),
        SetupNumber(Manual::kResetRpmId, kManualSetup + ms::kResetRpm, 0, 5000, 0.1f, "%.0f RPM", 1, 1193,
                    "#SetupResetTriggerRPM"),
        SetupNumber(Manual::kResetTimeId, kManualSetup + ms::kResetTime, 0, 200, 0.1f, "%.1f sec", 2, 1194,
                    "#SetupTimeDelay"),
        PageField::Check(Manual::kStageResetId, kManualSetup + ms::kStageReset, "Manual Stage Reset")
            .At(ControlRect(3))
            .Help("#SetupManualBoostReset"),
        SetupNumber(Manual::kTpsId, kManualSetup + ms::kTpsStart, 0, 100, 1, "%.0f%%", 4, 4341, nullptr,
                    PageField::Type::I32),
        SetupLabel(1200, "Number of Stages", 0, "#SetupNumStages"),
        SetupLabel(1193, "Automatic Stage Reset RPM", 1, "#SetupResetTriggerRPM"),
        SetupLabel(1194, "Automatic Stage Reset Time", 2, "#SetupTimeDelay"),
        SetupLabel(4341, "TPS to Start Timer", 4, nullptr),
    });

// No row of this page depends on another setting, so one list covers the whole form. A setup
// control missing from it would stay on screen in the curve view.
constexpr int kManualRows[] = {1200,
                               Manual::kCountId,
                               1193,
                               Manual::kResetRpmId,
                               1194,
                               Manual::kResetTimeId,
                               Manual::kStageResetId,
                               4341,
                               Manual::kTpsId};

}  // namespace cfgboostcurveset

CCfgBoostManual::CCfgBoostManual(QWidget* parent)
    : CCfgBoostCurveSetPage(cfgboostcurveset::kManualDef, cfgboostcurveset::kManualControls, parent) {}

std::size_t CCfgBoostManual::CountOffset() const { return kManualSetup + cfgboostcurveset::ms::kCount; }

void CCfgBoostManual::SetupNumerics() {
  SetupDeclaredFields();
  // Comes after the declared setup for the same reason as on the shift pages.
  Control<CNumericEdit>(kResetRpmId)->SetEditFormat("%.0f");
}

void CCfgBoostManual::LoadSetup() { LoadDeclaredFields(); }

void CCfgBoostManual::ShowSetupControls(bool shown) {
  // The lookup result is used without a test, so each id in the list needs a declared control.
  for (int id : cfgboostcurveset::kManualRows) Control(id)->setVisible(shown);
}

void CCfgBoostManual::OnFieldEdited(const PageField& field, double value) {
  // Ordinary fields go to the base class. The stage reset takes its own path because clearing it
  // can be refused and because it also switches an I/O item.
  if (field.id != kStageResetId) {
    CCfgBoostCurveSetPage::OnFieldEdited(field, value);
    return;
  }
  if (ApplyManualResetCheck(*Control<CGDIPCheckbox>(kStageResetId), field.offset)) Commit();
}
