/*
 * One class runs the reduction page of each power-reduction method, with a Member record supplying
 * the image block, captions, formats and limits. The block holds an axis row, three level rows and
 * two rate rows, and the tables and the graph are views of it. A cell edit is clamped, written to
 * the image and, for levels and axis, passed on to the graph; a drag goes from the graph to the
 * image and the level table. The axis appears in three places, its own row, the bottom of the
 * rates table and the graph, so a change to it must reach them all.
 */
#include "pages/power_drivetrain/cfgtractionreduction.h"


#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph_variants.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/qt/controlid.h"

using namespace traction_icf;

namespace cfgtractionreduction {

using Page = CCfgTractionReduction;

// Adjacent string literals are joined, so with P as "#Timing" the first entry becomes
// "#TimingRetardTable".
#define ORV_TRACTION_ANCHORS(P)                                                                              \
  {900, P "RetardTable"}, {901, P "RetardXAxis"}, {1003, P "RetardXAxis"}, {902, P "RetardYAxis"},           \
      {1005, P "RetardYAxis"}, {1001, P "Retard"}
constexpr HelpAnchor kTimingAnchors[] = {ORV_TRACTION_ANCHORS("#Timing")};
constexpr HelpAnchor kNitrousAnchors[] = {ORV_TRACTION_ANCHORS("#Nitrous"), {4303, "#NitrousSetup", 0, 4307}};
constexpr HelpAnchor kBoostAnchors[] = {ORV_TRACTION_ANCHORS("#Boost")};
constexpr HelpAnchor kDbwAnchors[] = {ORV_TRACTION_ANCHORS("#DBW")};
#undef ORV_TRACTION_ANCHORS

// The index is the level number used throughout: entry r goes with label 1005 + r, table row r,
// graph curve r and LevelRow(r).
constexpr const char* kLevelNames[kLevels] = {"Maximum", "Large", "Small"};
// Opaque ARGB values: red, blue and green, in the order of the names above.
constexpr orv::ARGB kLevelColors[kLevels] = {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u};

constexpr int kGridLeft = 120;
constexpr int kGridWidth = 870;

// The reduction group: the levels' table over the axis row, each level's
// name in its colour, the graph; the rates group: removal and restore over
// the same axis.
constexpr std::array<PageField, 16> Controls(const Member& member) {
  // 120 - 26 = 94, so a name that starts at x 20 ends at 114, six pixels short of the grid.
  constexpr int kNameWidth = kGridLeft - 26;
  // The background must enclose the lowest group. The rates group ends at 436 + 176 = 612, within
  // the 620 high background; the Nitrous page's extra group ends at 620 + 70 = 690 and needs 700.
  // The level names are 20 apart to line up with the rows of the 60 high table.
  return {{
      PageField::Background(QRect(2, 2, 1010, member.pageId == kNitrousPage ? 700 : 620)),
      PageField::Group(4302, member.reductionCaption, QRect(10, 8, 994, 420)),
      PageField::Label(1001, member.heading, QRect(20, 38, 974, 24), LabelStyle::Heading, orv::StringAlignmentCenter),
      PageField::Label(1005, kLevelNames[0], QRect(20, 68, kNameWidth, 20), LabelStyle::Text),
      PageField::Label(1006, kLevelNames[1], QRect(20, 88, kNameWidth, 20), LabelStyle::Text),
      PageField::Label(1007, kLevelNames[2], QRect(20, 108, kNameWidth, 20), LabelStyle::Text),
      PageField::Place(1120, QRect(kGridLeft, 68, kGridWidth, 60)),
      PageField::Place(1122, QRect(kGridLeft, 132, kGridWidth, 20)),
      PageField::Label(1003, nullptr, QRect(kGridLeft, 154, kGridWidth, 20), LabelStyle::Text, orv::StringAlignmentCenter),
      PageField::Custom(Page::kGraphId, MakeGraph<CGDIPGraphMulti, Page::kGraphId>, QRect(20, 178, 974, 244)),
      PageField::Group(4386, member.ratesCaption, QRect(10, 436, 994, 176)),
      PageField::Label(4388, member.rateHeading, QRect(20, 466, 974, 20), LabelStyle::Text, orv::StringAlignmentCenter),
      PageField::Label(4705, "Removal", QRect(20, 492, kNameWidth, 20), LabelStyle::Text),
      PageField::Label(4706, "Restore", QRect(20, 512, kNameWidth, 20), LabelStyle::Text),
      PageField::Place(1121, QRect(kGridLeft, 490, kGridWidth, 62)),
      PageField::Label(1298, nullptr, QRect(kGridLeft, 556, kGridWidth, 20), LabelStyle::Text, orv::StringAlignmentCenter),
  }};
}
// The Nitrous page adds which stages traction control may cut.
constexpr PageField Stage(int k, const char* text) {
  // The field offset is the block's start in the image plus the flag's cell inside the block. The
  // boxes step by 160, so they start at x 40, 200, 360 and 520 with 20 between them.
  return PageField::Check(Page::kFirstStageId + k, kMembers[kNitrousMember].block.offset + Cell(StageFlag(k), 0), text)
      .At(QRect(40 + 160 * k, 650, 140, 26));
}
constexpr auto kTimingControls = Controls(kMembers[kTimingMember]);
constexpr auto kNitrousControls =
    JoinControls(Controls(kMembers[kNitrousMember]),
                 std::array{PageField::Group(4307, "SETUP", QRect(10, 620, 994, 70)), Stage(0, "Stage 1"),
                            Stage(1, "Stage 2"), Stage(2, "Stage 3"), Stage(3, "Stage 4")});
constexpr auto kBoostControls = Controls(kMembers[kBoostMember]);
constexpr auto kDbwControls = Controls(kMembers[kDbwMember]);

// The spans point at the constexpr tables above, which live as long as the program, so they stay
// valid after the return. An id not listed gets the timing table.
std::span<const PageField> ControlsOf(int pageId) {
  switch (pageId) {
    case kNitrousPage: return kNitrousControls;
    case kBoostPage: return kBoostControls;
    case kDbwPage: return kDbwControls;
    default: return kTimingControls;
  }
}

std::span<const HelpAnchor> AnchorsOf(int pageId) {
  switch (pageId) {
    case kNitrousPage: return kNitrousAnchors;
    case kBoostPage: return kBoostAnchors;
    case kDbwPage: return kDbwAnchors;
    default: return kTimingAnchors;
  }
}

}  // namespace cfgtractionreduction

CCfgTractionReduction::CCfgTractionReduction(const traction_icf::Member& member, QWidget* parent)
    : CCfgIcfPage(member.dialogId, member.pageId, IcfType::Traction, std::span<const ImageRange>(&member.block, 1),
                  parent),
      m_member(member) {
  m_strHelpTopic = member.helpTopic;
  SetDefinitionsHelp(member.definitionsTopic, cfgtractionreduction::AnchorsOf(member.pageId));
  // Levels, axis and graph are different ways into the same data, so they share a stack; the rates
  // have their own and are undone separately.
  DeclareUndoStack(0, {kLevelId, kAxisId, kGraphId});
  DeclareUndoStack(1, {kRatesId});
  // A snapshot holds the axis and the levels as a table (stack 0), or the
  // removal and restore rates as its first two rows (stack 1).
  constexpr std::size_t kRow = 4 * kPoints;
  // Each range copies one row of kPoints four-byte floats. Inside the snapshot the rows lie
  // kTableRowBytes apart, not kRow, so the third level goes to kRowsAt + 2 * kTableRowBytes. Both
  // stacks use the same places, which works because each has its own snapshots.
  const UndoRange undo[] = {
      {0, At(kAxisRow, 0), kRow, UndoRange::kXAxisAt},
      {0, At(LevelRow(0), 0), kRow, UndoRange::kRowsAt},
      {0, At(LevelRow(1), 0), kRow, UndoRange::kRowsAt + UndoRange::kTableRowBytes},
      {0, At(LevelRow(2), 0), kRow, UndoRange::kRowsAt + 2 * UndoRange::kTableRowBytes},
      {1, At(kRemovalRow, 0), kRow, UndoRange::kRowsAt},
      {1, At(kRestoreRow, 0), kRow, UndoRange::kRowsAt + UndoRange::kTableRowBytes},
  };
  // The level ranges above are written out one by one, so a change of kLevels stops the build here
  // until they are adjusted.
  static_assert(kLevels == 3);
  DeclareUndoRanges(undo);
  DeclareFields(cfgtractionreduction::ControlsOf(member.pageId));
  BuildDeclaredControls();
  m_xLabel = Control<CGDIPGlowLabel>(1003);
  m_ratesXLabel = Control<CGDIPGlowLabel>(1298);
  m_graph = Control<CGDIPGraphMulti>(kGraphId);
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
}

CCfgTractionReduction::~CCfgTractionReduction() = default;

bool CCfgTractionReduction::OnInitDialog() {
  for (int r = 0; r < kLevels; ++r) {
    auto* label = Control<CGDIPGlowLabel>(1005 + r);
    // The colour is assigned straight to the member, so the label's buffers are reset and a
    // repaint is requested by hand.
    label->m_crText = cfgtractionreduction::kLevelColors[r];
    label->ResetBuffers();
    label->update();
  }
  m_graph->EnablePointTips();
  // Grids from an earlier run are dropped first, so that running this again does not leave two
  // sets on the page.
  DropGrids(m_levels, m_axis, m_rates);
  m_levels = new CGridCtrl3D(this);
  m_levels->CreateTable(this, PlaceholderRect(1120), kLevels, kPoints, kLevelId, 14);
  m_axis = new CGridCtrl3D(this);
  m_axis->CreateRow(this, PlaceholderRect(1122), kPoints, kAxisId, 14);
  m_rates = new CGridCtrlFixedAxis(this);
  // Three rows: removal, restore, and at the bottom a copy of the axis that FillTables and
  // OnAxisEdited keep current.
  m_rates->CreateTable(this, PlaceholderRect(1121), 3, kPoints, kRatesId);
  m_rates->m_fClearValue = 0.0f;
  for (QWidget* w : {static_cast<QWidget*>(m_levels.data()), static_cast<QWidget*>(m_axis.data()),
                     static_cast<QWidget*>(m_rates.data())})
    w->show();
  LoadPage();
  return true;
}

// Gives null for an index out of range and on pages other than Nitrous, where these boxes are not
// declared.
CGDIPCheckbox* CCfgTractionReduction::StageBox(int k) const {
  return k >= 0 && k < kStageCount && m_member.pageId == kNitrousPage ? Control<CGDIPCheckbox>(kFirstStageId + k)
                                                                       : nullptr;
}

std::array<float, kPoints> CCfgTractionReduction::Row(std::size_t row) const {
  std::array<float, kPoints> values{};
  const orv::cfg::ImageView trac = ConstImage();
  for (int i = 0; i < kPoints; ++i) values[static_cast<std::size_t>(i)] = trac.F32(At(row, i));
  return values;
}

void CCfgTractionReduction::FillTables() {
  // Nothing is filled until OnInitDialog has created all three grids.
  if (!m_levels || !m_axis || !m_rates) return;
  m_levels->m_fClearValue = m_member.clearValue;
  const orv::cfg::ImageView trac = ConstImage();
  for (int i = 0; i < kPoints; ++i) {
    // Read once and written twice, to the axis row and to the bottom row of the rates table.
    const double axis = trac.F32(At(kAxisRow, i));
    m_axis->FormatCellText(0, i, "%.0f", axis);
    for (int r = 0; r < kLevels; ++r)
      m_levels->FormatCellText(r, i, m_member.levelFormat, static_cast<double>(trac.F32(At(LevelRow(r), i))));
    m_rates->FormatCellText(0, i, "%.1f", static_cast<double>(trac.F32(At(kRemovalRow, i))));
    m_rates->FormatCellText(1, i, "%.1f", static_cast<double>(trac.F32(At(kRestoreRow, i))));
    m_rates->FormatCellText(2, i, "%.0f", axis);
  }
  m_levels->InvalidateGrid();
  m_axis->InvalidateGrid();
  m_rates->InvalidateGrid();
}

void CCfgTractionReduction::SetupGraph() {
  // The units come from the document and appear in the graph and in both axis labels; units of
  // "MPH" would give "Driveshaft [MPH]".
  const std::string units = GetDocument() ? GetDocument()->GetTractionSpeedUnits() : std::string();
  using cfgtractionreduction::kLevelNames;
  const std::string names[kLevels] = {kLevelNames[0], kLevelNames[1], kLevelNames[2]};
  m_graph->SetCurveNames(kLevels, names);
  const std::array<float, kPoints> axis = Row(kAxisRow);
  m_graph->SetXAxis("Driveshaft", units, "%.0f", "%.0f", 0, kAxisMax, true, true, false, axis.data());
  m_graph->SetYAxis(m_member.yName, m_member.yUnits, m_member.levelFormat, "%.0f", 0, m_member.levelMax, true, true,
                    false);
  const QString label = QStringLiteral("Driveshaft [") + QString::fromStdString(units) + QStringLiteral("]");
  m_xLabel->SetText(label);
  m_ratesXLabel->SetText(label);
}

// Loads all level curves from the image and refreshes once at the end. Loading and undo pass true
// to drop the selection, while a cell edit sets its single curve itself and keeps it.
void CCfgTractionReduction::ShowCurves(bool clearSelection) {
  for (int r = 0; r < kLevels; ++r) {
    const std::array<float, kPoints> values = Row(LevelRow(r));
    m_graph->SetCurveValues(r, values.data(), clearSelection);
  }
  m_graph->Refresh();
}

int CCfgTractionReduction::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  if (m_member.pageId == kNitrousPage) {
    const bool present = doc->IsIcfPresent(IcfType::Nitrous);
    const orv::cfg::ImageView nitrous = doc->Image(IcfType::Nitrous);
    // The presence test comes first, so the stage flags are read only when the nitrous ICF is
    // there. StageBox cannot be null here because the page and the index have both been checked.
    for (int k = 0; k < kStageCount; ++k) StageBox(k)->setEnabled(present && NitrousStageEnabled(nitrous, k));
  }
  LoadDeclaredFields();
  FillTables();
  SetupGraph();
  ShowCurves(true);
  return 1;
}

// ---- edits ----

long CCfgTractionReduction::OnGridEvent(const GridNotifyInfo& info) {
  if (!GetDocument() || info.controlId < kLevelId || info.controlId > 903) return 0;
  // The edit handlers below write the image without committing; the commit is made on this event.
  if (info.code == GVN_TABLECHANGED) {
    Commit();
    return 0;
  }
  if (info.code != GVN_CELLEDITED || info.column < 0 || info.column >= kPoints) return 0;
  if (info.controlId == kLevelId && info.row >= 0 && info.row < kLevels) OnLevelEdited(info.row, info.column);
  if (info.controlId == kAxisId && info.row == 0) OnAxisEdited(info.column);
  // Row 2 repeats the axis and is not accepted as an edit.
  if (info.controlId == kRatesId && (info.row == 0 || info.row == 1)) OnRateEdited(info.row, info.column);
  return 0;
}

void CCfgTractionReduction::OnLevelEdited(int r, int i) {
  const double typed = typedvalue::Read(m_levels->GetCellText(r, i));
  // Taken while the image still holds the old value, so undo can return to it.
  if (IsCaptureOf(kLevelId)) SaveUndoState(kLevelId);
  // The clamped value goes to both the cell and the image, so they agree: typing -5 stores 0 and
  // shows it.
  const float v = typedvalue::ClampF(typed, 0.0, m_member.levelMax);
  m_levels->FormatCellText(r, i, m_member.levelFormat, static_cast<double>(v));
  Image().SetF32(At(LevelRow(r), i), v);
  const std::array<float, kPoints> values = Row(LevelRow(r));
  m_graph->SetCurveValues(r, values.data(), false);
  m_graph->Refresh();
}

void CCfgTractionReduction::OnAxisEdited(int i) {
  const double typed = typedvalue::Read(m_axis->GetCellText(0, i));
  if (IsCaptureOf(kAxisId)) SaveUndoState(kAxisId);
  // Garbage breakpoints are held to the axis range before the editor
  // respaces around them.
  std::array<float, kPoints> axis = Row(kAxisRow);
  for (float& x : axis) x = typedvalue::ClampF(x, 0.0, kAxisMax);
  // The editor works on the array of breakpoints and may move the neighbours of column i, which is
  // why the whole row is stored below and not just this column.
  const float v = m_axis->EditColumnAxisValue(i, typedvalue::ClampF(typed, 0.0, kAxisMax), 0.0f,
                                              static_cast<float>(kAxisMax), axis.data(), "%.0f", kPoints);
  axis[static_cast<std::size_t>(i)] = typedvalue::ClampF(v, 0.0, kAxisMax);
  m_axis->FormatCellText(0, i, "%.0f", static_cast<double>(axis[static_cast<std::size_t>(i)]));
  orv::cfg::ImageRef trac = Image();
  for (int k = 0; k < kPoints; ++k) {
    // Clamped once more after the editor has run, so no breakpoint outside 0..kAxisMax reaches the
    // image.
    const float x = typedvalue::ClampF(axis[static_cast<std::size_t>(k)], 0.0, kAxisMax);
    trac.SetF32(At(kAxisRow, k), x);
    m_rates->FormatCellText(2, k, "%.0f", static_cast<double>(x));
  }
  m_rates->InvalidateGrid();
  // Read back from the image, so the graph is drawn over the stored breakpoints.
  const std::array<float, kPoints> stored = Row(kAxisRow);
  m_graph->SetXValues(stored.data());
  m_graph->Refresh();
}

// The caller lets through only rows 0 and 1, so any r other than 0 here means restore. The graph
// draws the levels alone and needs no refresh.
void CCfgTractionReduction::OnRateEdited(int r, int i) {
  const double typed = typedvalue::Read(m_rates->GetCellText(r, i));
  if (IsCaptureOf(kRatesId)) SaveUndoState(kRatesId);
  const float v = typedvalue::ClampF(typed, 0.0, m_member.rateMax);
  m_rates->FormatCellText(r, i, "%.1f", static_cast<double>(v));
  Image().SetF32(At(r == 0 ? kRemovalRow : kRestoreRow, i), v);
}

void CCfgTractionReduction::OnGraphChanged(int controlId) {
  if (controlId != kGraphId || !GetDocument()) return;
  // The drag has changed the graph but not yet the image, so the snapshot still catches the old
  // curves.
  if (IsCaptureOf(kGraphId)) SaveUndoState(kGraphId);
  orv::cfg::ImageRef trac = Image();
  // The signal names the graph, not a curve, so every level is read back and stored, including
  // those that did not move.
  for (int r = 0; r < kLevels; ++r) {
    std::array<float, kPoints> values{};
    m_graph->GetCurveValues(r, values.data());
    for (int i = 0; i < kPoints; ++i) {
      const float v = typedvalue::ClampF(values[static_cast<std::size_t>(i)], 0.0, m_member.levelMax);
      trac.SetF32(At(LevelRow(r), i), v);
      // The image is written even if the table does not exist; only the cell text depends on it.
      if (m_levels) m_levels->FormatCellText(r, i, m_member.levelFormat, static_cast<double>(v));
    }
  }
  if (m_levels) m_levels->InvalidateGrid();
  // A drag commits here directly, unlike a cell edit, which waits for the table-changed event.
  Commit();
}

// ---- undo ----

void CCfgTractionReduction::OnUndone(int stack) {
  // The image already holds the restored values, so the views are only reread from it. Stack 1
  // covers the rates, which the graph does not draw, so for it refilling the tables is enough.
  if (stack == 0) {
    const std::array<float, kPoints> axis = Row(kAxisRow);
    m_graph->SetXValues(axis.data());
    ShowCurves(true);
  }
  FillTables();
}
