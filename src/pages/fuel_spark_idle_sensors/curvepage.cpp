/*
 * Runs an editor for 16-point curves in which the document's image is the master copy and the
 * graph and value row are two displays of it. The page's current view id selects the curve, and
 * nearly every method looks it up through Current(), doing nothing or returning a neutral result
 * when it names none. Selecting a view sets the axes and calls the page's LoadPage, which comes
 * back to Load to fill both displays. Edits take an undo snapshot, write the image, refresh the
 * other display and are committed through the page's OnChanged. Init must run before the first
 * SelectView, because it makes the row.
 */
#include "pages/fuel_spark_idle_sensors/curvepage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/small_controls.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/framework/ui/frames.h"
#include "pages/base/place.h"
#include "platform/qt/controlid.h"

using namespace curvepage;

namespace curvepage {

std::string FormatCell(CellFormat format, float value) {
  // The limit lies just below where one decimal would round up to 100.0: with WholeAbove, 99.9
  // shows as "99.9" and 99.96 as "100".
  const bool whole = format == CellFormat::Whole || (format == CellFormat::WholeAbove && value > 99.94f);
  return orv::FormatC(whole ? "%.0f" : "%.1f", static_cast<double>(value));
}

}  // namespace curvepage

namespace curve_layout {

constexpr int kButtonHeight = 34;  // room for a caption on two lines
constexpr int kHeadingHeight = 24;
constexpr int kRowHeight = 24;
constexpr int kMargin = 10;
constexpr int kGap = 4;
// The page made of the arrangement alone.
constexpr QRect kPageArea(2, 2, 856, 556);

}  // namespace curve_layout

// ---------------------------------------------------------------- the arrangement

CCurveEditor::CCurveEditor(CConfigDlg& page, CurveSet curves, const QRect& area)
    : QObject(&page), m_page(page), m_curves(curves) {
  using namespace curve_layout;
  std::vector<UndoRange> ranges;
  for (const CurveView& v : m_curves.views) ranges.push_back({0, v.offset, kCurveBytes, UndoRange::kRowsAt, v.viewId});
  m_page.DeclareUndoRanges(ranges);
  const int left = area.left() + kMargin;
  const int width = area.width() - 2 * kMargin;
  const int n = static_cast<int>(m_curves.views.size());
  // The gaps between buttons come off first: two views in a width of 836 give (836 - 4) / 2 = 416
  // each. A set without views must not reach the division.
  const int buttonWidth = n > 0 ? (width - (n - 1) * kGap) / n : width;
  int top = area.top() + 8;
  for (int i = 0; i < n; ++i) {
    const CurveView& view = m_curves.views[static_cast<std::size_t>(i)];
    auto* button = new CGDIPCfgButton(&page, QString::fromLatin1(view.caption));
    button->SetControlId(view.viewId);
    orv::SetControlId(button, view.viewId);
    button->setGeometry(left + i * (buttonWidth + kGap), top, buttonWidth, kButtonHeight);
    connect(button, &CGDIPCfgButton::command, this, [this](int id) { SelectView(id); });
    m_buttons.push_back(button);
  }
  top += kButtonHeight + 8;
  m_heading = new CGDIPGlowLabel(&page, QStringLiteral("Y Axis"));
  orv::SetControlId(m_heading, kHeadingId);
  m_heading->setGeometry(left, top, width, kHeadingHeight);
  top += kHeadingHeight + kGap;
  m_graph = new CGDIPGraph(&page);
  m_graph->SetControlId(kGraphId);
  orv::SetControlId(m_graph, kGraphId);
  // The graph takes the height left after the row, two gaps and the bottom margin. On the
  // stand-alone page that is 557 - 80 - 24 - 8 - 10 = 435 pixels; a small area still gets 100.
  const int graphHeight = std::max(100, area.bottom() - top - kRowHeight - 2 * kGap - kMargin);
  m_graph->setGeometry(left, top, width, graphHeight);
  // Only the rectangle is recorded here; Init reads it back to place the row.
  m_page.SetPlaceholderRect(kRowPlace, QRect(left, top + graphHeight + kGap, width, kRowHeight));
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
}

CCurveEditor::~CCurveEditor() = default;

void CCurveEditor::Init() {
  CConfigDlg::SetupHeadingLabel(*m_heading, QString(), orv::StringAlignmentCenter);
  m_graph->EnablePointTips();
  // An earlier row is dropped first, so that a repeated Init does not leave two grids with the
  // same id.
  CConfigDlg::DropGrids(m_row);
  m_row = new CGridCtrl3D(&m_page);
  m_row->CreateRow16(&m_page, m_page.PlaceholderRect(kRowPlace), kRowId);
  m_row->show();
}

const CurveView* CCurveEditor::Find(int viewId) const {
  for (const CurveView& v : m_curves.views)
    if (v.viewId == viewId) return &v;
  return nullptr;
}

const CurveView* CCurveEditor::Current() const { return Find(m_page.m_nViewId); }

CGDIPCfgButton* CCurveEditor::Button(int viewId) const {
  for (CGDIPCfgButton* b : m_buttons)
    if (b->ControlId() == viewId) return b;
  return nullptr;
}

std::vector<float> CCurveEditor::Breakpoints(std::size_t systemOffset) const {
  // Without a document the result is still 16 zeros, so callers can pass data() on as a full axis.
  std::vector<float> x(kPointCount, 0.0f);
  const CConfigDoc* doc = Doc();
  if (!doc) return x;
  const orv::cfg::ImageView system = doc->Image(IcfType::System);
  for (int i = 0; i < kPointCount; ++i) x[static_cast<std::size_t>(i)] = system.F32(systemOffset + 4 * i);
  return x;
}

std::vector<float> CCurveEditor::MarkAxis() const {
  const CurveView* view = Current();
  if (!view) return {};
  if (view->xBreakpoints != kEvenX) return Breakpoints(view->xBreakpoints);
  // Whole numbers, as the ECU's own spacing of the rate axes.
  std::vector<float> x(kPointCount);
  const long long span = std::llround(view->xMax);
  // Integer division drops the fraction: with xMax 100, point 1 is at 6, point 8 at 53 and point
  // 15 at 100.
  for (int i = 0; i < kPointCount; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(i * span / (kPointCount - 1));
  return x;
}

void CCurveEditor::SetupAxes(const CurveView& view) {
  // The view's title goes into the heading label above the graph, so the graph's own title stays
  // empty.
  m_graph->SetTitle(std::string());
  if (view.xBreakpoints != kEvenX) {
    const std::vector<float> x = Breakpoints(view.xBreakpoints);
    m_graph->SetXAxis(view.xName, view.xUnits, "%.0f", "%.0f", view.xMin, view.xMax, true, true, x.data());
  } else {
    m_graph->SetXAxis(view.xName, view.xUnits, "%.0f", "%.0f", view.xMin, view.xMax, true, true, nullptr);
  }
  m_graph->SetYAxis(view.yName, view.yUnits, view.yValueFormat, view.yLabelFormat, view.yMin, view.yMax, true, true,
                    view.autoRange, view.labelDivisor);
  m_graph->KeepSpan = view.keepSpan;
  if (view.keepSpan) {
    m_graph->SpanLow = view.spanLow;
    m_graph->SpanHigh = view.spanHigh;
  }
  m_graph->PeakHold = view.peakHold;
  // Starts each selected curve without a held peak, so that one from the curve shown before does
  // not carry over.
  m_graph->PeakValue = curvegraph::kNoPeak;
  m_graph->ShowHundredLine = view.hundredLine;
}

bool CCurveEditor::SelectView(int viewId) {
  const CurveView* view = Find(viewId);
  if (!view) return false;
  // Must be set before LoadPage, since Load finds its curve through this id. The axes are also set
  // first, so the values arrive on a graph already scaled for them.
  m_page.m_nViewId = viewId;
  SetupAxes(*view);
  if (m_row) m_row->m_fClearValue = view->clearValue;
  m_heading->SetText(QString::fromLatin1(view->title));
  m_page.LoadPage();
  // The stack holds snapshots of one curve only.
  m_page.ClearUndo(0);
  return true;
}

std::array<float, kPointCount> CCurveEditor::Curve() const {
  std::array<float, kPointCount> values{};
  const CurveView* view = Current();
  const CConfigDoc* doc = Doc();
  if (!view || !doc) return values;
  const orv::cfg::ImageView image = doc->Image(m_curves.icf);
  for (int i = 0; i < kPointCount; ++i) values[static_cast<std::size_t>(i)] = image.F32(view->offset + 4 * i);
  return values;
}

// A value that is not finite is skipped and the image keeps its old number at that point, so the
// stored curve can differ from the array passed in.
void CCurveEditor::StoreCurve(const std::array<float, kPointCount>& values) {
  const CurveView* view = Current();
  CConfigDoc* doc = Doc();
  if (!view || !doc) return;
  orv::cfg::ImageRef image = doc->Image(m_curves.icf);
  for (int i = 0; i < kPointCount; ++i)
    if (std::isfinite(values[static_cast<std::size_t>(i)]))
      image.SetF32(view->offset + 4 * i, values[static_cast<std::size_t>(i)]);
}

void CCurveEditor::WriteRow(const std::array<float, kPointCount>& values) {
  const CurveView* view = Current();
  if (!view || !m_row) return;
  for (int j = 0; j < kPointCount; ++j) {
    const std::string text = FormatCell(view->cellFormat, values[static_cast<std::size_t>(j)]);
    m_row->FormatCellText(0, j, "%s", text.c_str());
  }
}

std::vector<const CurveView*> CCurveEditor::ForceFirstPoints() {
  std::vector<const CurveView*> changed;
  CConfigDoc* doc = Doc();
  if (!doc) return changed;
  orv::cfg::ImageRef image = doc->Image(m_curves.icf);
  // Looks at the curves of all views, not just the one shown, and returns those it changed so that
  // Load can send exactly these.
  for (const CurveView& v : m_curves.views)
    if (v.firstPointZero && image.F32(v.offset) > 0.0f) {
      image.SetF32(v.offset, 0.0f);
      changed.push_back(&v);
    }
  return changed;
}

void CCurveEditor::Load() {
  // Keeps ShowLiveMarks from placing marks while the displays are being filled.
  m_loading = true;
  // Runs before Curve() reads the image, so the graph and the row already show the corrected zero.
  const std::vector<const CurveView*> corrected = ForceFirstPoints();
  if (const CurveView* view = Current()) {
    if (view->xBreakpoints != kEvenX) {
      // Read again at each load because the breakpoints belong to the System image, not to the
      // curve edited here.
      const std::vector<float> x = Breakpoints(view->xBreakpoints);
      m_graph->SetXValues(x.data());
    }
    const std::array<float, kPointCount> values = Curve();
    m_graph->SetYValues(values.data(), true, true);
    WriteRow(values);
  }
  if (!MarkLogCursor() && m_row) m_row->InvalidateGrid();
  for (CGDIPCfgButton* b : m_buttons) b->update();
  m_loading = false;

  // A load that corrected the image is an automatic change: the corrected
  // curves themselves go to the ECU, whichever curve is shown.
  CConfigDoc* doc = Doc();
  // The usual load ends here, leaving the document unmodified and queuing nothing.
  if (corrected.empty() || !doc) return;
  if (m_page.IsEcuOnline())
    for (const CurveView* v : corrected)
      m_page.QueueIcfRange(m_curves.icf, 0, static_cast<std::uint32_t>(v->offset), kCurveBytes);
  doc->SetModifiedFlag(true);
  doc->UpdateAllViews(m_page.GetHostView(), m_curves.pageId, nullptr);
}

void CCurveEditor::ShowMarks(float x) {
  if (!std::isfinite(x)) return;
  m_graph->SetLiveValue(x);
  if (!m_row) return;
  const std::vector<float> axis = MarkAxis();
  // MarkAxis is empty when no curve is current; the size test keeps its pointer from being used as
  // 16 values.
  if (axis.size() == kPointCount) m_row->SetTracePoint(x, 0.0f, axis.data(), nullptr, kPointCount);
}

void CCurveEditor::HideMarks() {
  m_graph->HideLiveValue();
  if (m_row) m_row->HideTracePoint();
}

bool CCurveEditor::MarkLogCursor() {
  const CurveView* view = Current();
  const IDataLogSource* log = CConfigDlg::GetDataLog();
  // Online the marks belong to the live values, so the log cursor is ignored even with a log open.
  if (!view || !log || m_page.IsEcuOnline()) return false;
  const int sample = log->CursorSample();
  if (sample == -1) return false;
  const std::optional<float> x = DataLogValue(*log, view->channel, sample);
  if (!x || !std::isfinite(*x)) return false;
  ShowMarks(*x);
  return true;
}

void CCurveEditor::ShowLiveMarks() {
  const CurveView* view = Current();
  // When the channel has no live value, the marks stay where they were.
  if (!m_loading && view)
    if (const std::optional<float> x = m_page.LiveValue(view->channel)) ShowMarks(*x);
}

void CCurveEditor::Transfer(int retrieve) {
  if (const CurveView* view = Current())
    m_page.QueueIcfRange(m_curves.icf, retrieve, static_cast<std::uint32_t>(view->offset), kCurveBytes);
}

bool CCurveEditor::OnGridEvent(const GridNotifyInfo& info) {
  // From here on the notification counts as the row's own, and the result is true even for a code
  // that is not acted on.
  if (info.controlId != kRowId || !m_row) return false;
  const CurveView* view = Current();
  // An edited cell is only stored in the branch below; the commit to the page happens on this
  // table-changed code.
  if (info.code == GVN_TABLECHANGED) {
    m_page.OnChanged(m_curves.pageId);
  } else if (info.code == GVN_CELLEDITED && view && info.row == 0 && info.column >= 0 &&
             info.column < kPointCount) {
    double v = orv::ParseDouble(m_row->GetCellText(0, info.column));
    // The snapshot has to come before the image is written, or undo would bring back the new
    // value.
    if (m_page.IsUndoCapture(0)) m_page.SaveUndoState(kRowId);
    // Text that parses to NaN becomes 0. This must precede the clamp, which would let NaN through.
    if (std::isnan(v)) v = 0;
    v = std::clamp(v, view->yMin, view->yMax);
    if (view->firstPointZero && info.column == 0) v = 0;
    const float stored = static_cast<float>(v);
    // The cell is rewritten from the limited value, so the user sees what was accepted. The image
    // keeps the full precision: 7.26 with one decimal shows as 7.3 but is stored as 7.26.
    const std::string text = FormatCell(view->cellFormat, stored);
    m_row->FormatCellText(0, info.column, "%s", text.c_str());
    std::array<float, kPointCount> values = Curve();
    values[static_cast<std::size_t>(info.column)] = stored;
    if (CConfigDoc* doc = Doc()) doc->Image(m_curves.icf).SetF32(view->offset + 4 * info.column, stored);
    m_graph->SetYValues(values.data(), false, false);
  }
  return true;
}

void CCurveEditor::OnGraphChanged(int controlId) {
  const CurveView* view = Current();
  if (controlId != kGraphId || !view || !Doc()) return;
  // The drag has changed only the graph so far, so the image still holds the old curve for the
  // snapshot.
  if (m_page.IsUndoCapture(0)) m_page.SaveUndoState(kGraphId);
  std::array<float, kPointCount> values{};
  m_graph->GetYValues(values.data());
  if (view->firstPointZero && values[0] > 0.0f) {
    values[0] = 0.0f;
    // The graph gets the zero back as well, otherwise it would show a first point that the image
    // does not hold.
    m_graph->SetYValues(values.data(), false, false);
  }
  StoreCurve(values);
  // Reads the curve back from the image instead of using the graph's values, because StoreCurve
  // may have skipped some.
  WriteRow(Curve());
  if (m_row) m_row->InvalidateGrid();
  m_page.OnChanged(m_curves.pageId);
}

void CCurveEditor::SetCurveControlsVisible(bool visible) {
  // The view buttons stay untouched, so the user can still switch back to a curve.
  m_heading->setVisible(visible);
  m_graph->setVisible(visible);
  if (m_row) m_row->setVisible(visible);
}

// ---------------------------------------------------------------- the pages

long CCurveEditorPage::OnGridEvent(const GridNotifyInfo& info) {
  m_editor->OnGridEvent(info);
  return 0;
}

bool CCurveEditorPage::OnLiveFrameHint() {
  m_editor->ShowLiveMarks();
  return true;
}

bool CCurveEditorPage::OnLogCursorHint() {
  m_editor->MarkLogCursor();
  return true;
}

bool CCurveEditorPage::OnOfflineHint() {
  m_editor->HideMarks();
  return true;
}


CCfgCurvePage::CCfgCurvePage(int dialogId, CurveSet curves, Help help, QWidget* parent)
    : CCurveEditorPage(dialogId, curves.pageId, curves.icf, {}, parent) {
  using curve_layout::kPageArea;
  m_strHelpTopic = help.tuningTopic;
  SetDefinitionsHelp(help.definitionsTopic, help.anchors);
  resize(kPageArea.right() + 4, kPageArea.bottom() + 4);
  page::Place(new CBGFrame(this), kFrameId, kPageArea);
  // The page is the editor's QObject parent and deletes it, so the destructor has nothing to
  // release.
  m_editor = new CCurveEditor(*this, curves, kPageArea);
  m_nViewId = curves.views.empty() ? 0 : curves.views.front().viewId;
}

CCfgCurvePage::~CCfgCurvePage() = default;

bool CCfgCurvePage::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  // Init comes first so that the row exists when SelectView sets its clear value and loads the
  // curve.
  m_editor->Init();
  m_editor->SelectView(m_nViewId);
  return true;
}

int CCfgCurvePage::LoadPage() {
  // Also reached from SelectView through the page, so it must not select a view itself.
  m_editor->Load();
  return 1;
}

int CCfgCurvePage::TransferPage(int retrieve) {
  m_editor->Transfer(retrieve);
  return 1;
}
