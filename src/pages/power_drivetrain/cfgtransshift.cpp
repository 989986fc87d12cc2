/*
 * Edits the shift schedule in the transmission image: an up and a down speed curve per shift, and
 * a wide-open-throttle RPM per shift. The constructor builds controls from a table, OnInitDialog
 * adds the two value rows, and SelectView shows one view and has LoadPage fill it from the image.
 * Speed edits return through OnGridEvent or OnGraphChanged, which take an undo snapshot, when one
 * is due, before the image changes. The selected shift picks the image offsets, curve numbers and
 * undo range, so changing it reloads the page and empties the undo stack.
 */
#include "pages/power_drivetrain/cfgtransshift.h"

#include <QGridLayout>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pages/base/place.h"
#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph_variants.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

using namespace transmission_icf;

namespace cfgtransshift {

using Page = CCfgTransmissionShift;
constexpr int kUpDown = Page::kUpDownView;

// The wide-open-throttle shift point of shift k, held to its range.
constexpr PageField WotField(int k, const char* label) {
  return PageField::Number(Page::kFirstWotId + k, WotShift(k), 0, 15000, 1, "%.0f RPM")
      .Labelled(Page::kFirstWotLabelId + k, label)
      .Held()
      .Help("#WOTShiftUpShift");
}

// "Up/Down": the shift list, the heading, the up and down rows over the
// graph; "WOT Shift": one field a shift in a group the page lays out.
constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 900, 640)),
    PageField::ViewButton(kUpDown, "Up/Down", QRect(14, 12, 220, 34)).Help("#UpDown"),
    PageField::ViewButton(Page::kWotView, "WOT Shift", QRect(242, 12, 220, 34)).Help("#WOTShift"),
    PageField::Label(2921, nullptr, QRect(14, 58, 180, 26)).InView(kUpDown).Help("#UpDownCurrentGear"),
    PageField::List(Page::kSelectId, QRect(204, 58, 160, 26)).InView(kUpDown).Help("#UpDownCurrentGear"),
    PageField::Label(1005, nullptr, QRect(14, 90, 872, 24)).InView(kUpDown).Help("#UpDown"),
    PageField::Label(1591, nullptr, QRect(14, 120, 60, 24)).InView(kUpDown).Help("#UpDownUpTable"),
    PageField::Place(1121, QRect(80, 120, 806, 24)),
    PageField::Label(1592, nullptr, QRect(14, 150, 60, 24)).InView(kUpDown).Help("#UpDownDownTable"),
    PageField::Place(1120, QRect(80, 150, 806, 24)),
    PageField::Custom(Page::kGraphId, MakeGraph<CGDIPGraphTransShift, Page::kGraphId>, QRect(14, 184, 872, 420)).InView(kUpDown).Help("#UpDownGraph"),
    PageField::Group(Page::kWotFrameId, "WOT Shift Settings", QRect()).InView(Page::kWotView).Help("#WOTShift"),
    WotField(0, "1-2 WOT Upshift"),
    WotField(1, "2-3 WOT Upshift"),
    WotField(2, "3-4 WOT Upshift"),
    WotField(3, "4-5 WOT Upshift"),
    WotField(4, "5-6 WOT Upshift"),
    WotField(5, "6-7 WOT Upshift"),
    WotField(6, "7-8 WOT Upshift"),
};
// Index of the first WOT entry, counted back from the end of kControls, so the WotField entries
// must stay last. With 19 entries and 7 shifts it is 12, the number the constructor builds first.
constexpr std::size_t kFirstWot = std::size(kControls) - kMaxShifts;

constexpr HelpAnchor kAnchors[] = {{Page::kDownRowId, "#UpDownDownTable"}, {Page::kUpRowId, "#UpDownUpTable"}};

constexpr orv::ARGB kRed = 0xFFFF0000u;
constexpr orv::ARGB kBlue = 0xFF0000FFu;
constexpr orv::COLORREF kRedText = 0x0000FFu;
constexpr orv::COLORREF kBlueText = 0xFF0000u;

}  // namespace cfgtransshift

CCfgTransmissionShift::CCfgTransmissionShift(QWidget* parent)
    : CCfgTransmissionPage(kDialogId, kPageId, std::span<const ImageRange>(), parent) {
  m_strHelpTopic = "tuning/trans/trans_shift.htm";
  SetDefinitionsHelp("definitions/trans/trans_shift.htm", cfgtransshift::kAnchors);
  DeclareFields(cfgtransshift::kControls);
  // Stops before the WOT entries: AddFieldRow below puts those in the group's grid, so the group
  // has to exist first.
  BuildDeclaredControls(0, cfgtransshift::kFirstWot);
  m_background = Control(3500);
  m_selectLabel = Control<CGDIPGlowLabel>(2921);
  m_list = Control<CComboBoxNoScroll>(kSelectId);
  m_heading = Control<CGDIPGlowLabel>(1005);
  m_upLabel = Control<CGDIPGlowLabel>(1591);
  m_downLabel = Control<CGDIPGlowLabel>(1592);
  m_graph = Control<CGDIPGraphTransShift>(kGraphId);
  m_wotFrame = Control(kWotFrameId);
  auto* grid = new QGridLayout(m_wotFrame);
  grid->setContentsMargins(14, 30, 14, 14);
  for (int k = 0; k < kMaxShifts; ++k) {
    AddFieldRow(grid, k, kFirstWotId + k);
    m_wotLabels[static_cast<std::size_t>(k)] = Control<CGDIPGlowLabel>(kFirstWotLabelId + k);
    m_wot[static_cast<std::size_t>(k)] = Control<CNumericEdit>(kFirstWotId + k);
  }
  // The group was declared with an empty rectangle, so it is sized only now that its rows are in.
  m_wotFrame->adjustSize();
  m_wotFrame->move(14, 60);
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
  m_nViewId = kUpDownView;
}

CCfgTransmissionShift::~CCfgTransmissionShift() = default;

bool CCfgTransmissionShift::OnInitDialog() {
  SetupHeadingLabel(*m_heading, QString(), orv::StringAlignmentCenter);
  for (const auto& [label, colour] : {std::pair{m_upLabel, cfgtransshift::kRed}, std::pair{m_downLabel, cfgtransshift::kBlue}}) {
    SetupBoldLabel(*label, QString(), orv::StringAlignmentNear);
    label->m_bGlowOn = false;
    label->m_crText = colour;
    label->ResetBuffers();
  }
  SetupTextLabel(*m_selectLabel, QStringLiteral("Select Shift to Edit"), orv::StringAlignmentFar);
  m_graph->EnablePointTips();
  const std::string none[2];
  m_graph->SetCurveNames(2, none);
  SetupDeclaredFields();
  // Both rows must exist before Attach takes them, and SelectView comes last because it shows and
  // fills them. The up row takes place 1121, the upper of the two.
  m_upRow = CreateRowGrid(1121, kUpRowId);
  m_downRow = CreateRowGrid(1120, kDownRowId);
  m_speeds.Attach(m_graph, m_upRow, m_downRow);
  SelectView(kUpDownView);
  return true;
}

// 6 gears give 5 shifts, 1 gear still gives 1, and 9 gears are held to 7, the number of WOT
// fields. The lower bound keeps n - 1 in LoadPage from going negative.
int CCfgTransmissionShift::ShiftCount() const { return std::clamp(GearCount() - 1, 1, kMaxShifts); }

void CCfgTransmissionShift::SelectView(int viewId) {
  const bool upDown = viewId != kWotView;
  m_nViewId = upDown ? kUpDownView : kWotView;
  if (upDown) {
    m_graph->SetTitle(std::string());
    m_heading->SetText(QStringLiteral("Speed (MPH)"));
  }
  ApplyFieldRules();
  for (CGridCtrl3D* row : {m_upRow.data(), m_downRow.data()})
    if (row) row->setVisible(upDown);
  // Loaded once shown: the graph lays its plot out at its shown size.
  LoadPage();
  FitFrameToControl(m_background, upDown ? static_cast<QWidget*>(m_graph) : m_wotFrame);
  // The stack holds snapshots of the selected shift only.
  ClearUndo(0);
}

void CCfgTransmissionShift::OnControlCommand(int id) {
  if (id == kSelectId) OnSelectionChanged(m_list->currentIndex());
}

// Reads kPoints consecutive 4-byte floats, so point 3 sits at offset + 12. The array is returned
// by value: a pointer from Stored(...).data() is good only until the end of the calling expression
// and must not be kept.
std::array<float, kPoints> CCfgTransmissionShift::Stored(std::size_t offset) const {
  std::array<float, kPoints> values{};
  const orv::cfg::ImageView image = ConstImage();
  for (int i = 0; i < kPoints; ++i) values[static_cast<std::size_t>(i)] = image.F32(offset + 4 * std::size_t(i));
  return values;
}

// Fills both rows from the image and not from the graph, so after a graph edit they show the
// speeds as stored, limits applied.
void CCfgTransmissionShift::WriteRows() {
  if (m_upRow) {
    WriteRowValues(*m_upRow, Stored(ShiftUp(m_selected)).data(), cfgtransshift::kRedText);
    m_upRow->InvalidateGrid();
  }
  if (m_downRow) {
    WriteRowValues(*m_downRow, Stored(ShiftDown(m_selected)).data(), cfgtransshift::kBlueText);
    m_downRow->InvalidateGrid();
  }
}

// Refreshes only the current view; SelectView calls it again on a switch. The selection is clamped
// even without a document: with index 5 selected, a drop to 4 gears leaves 3 shifts and selects
// index 2.
int CCfgTransmissionShift::LoadPage() {
  const int n = ShiftCount();
  // A retrieve may have lowered the count below the selected shift.
  m_selected = std::clamp(m_selected, 0, n - 1);
  if (!GetDocument()) return 1;
  const orv::cfg::ImageView image = ConstImage();
  if (m_nViewId == kWotView) {
    for (int k = 0; k < kMaxShifts; ++k) {
      // Visibility is set both ways, since a reload can raise the gear count as well as lower it.
      const bool used = k < n;
      m_wotLabels[static_cast<std::size_t>(k)]->setVisible(used);
      m_wot[static_cast<std::size_t>(k)]->setVisible(used);
      if (used) LoadDeclaredFields({kFirstWotId + k});
    }
  } else {
    m_list->clear();
    for (int k = 0; k < n; ++k) m_list->addItem(QString::fromStdString(ShiftGearsLabel(k)), k);
    m_list->setCurrentIndex(m_selected);
    m_upLabel->SetText(QString::fromStdString(ShiftLabel(m_selected, true)));
    m_downLabel->SetText(QString::fromStdString(ShiftLabel(m_selected, false)));
    m_graph->SetYAxis("Speed", "MPH", "%.0f", "%.0f", 0, image.U32(kMaxSpeed), true, true, false);
    std::vector<std::string> names;
    for (int k = 0; k < n; ++k) {
      names.push_back(ShiftLabel(k, true));
      names.push_back(ShiftLabel(k, false));
    }
    m_graph->SetCurveNames(2 * n, names.data());
    // Each shift owns two neighbouring curves, up at 2k and down at 2k + 1: shift index 2 has
    // curves 4 and 5. The names above are pushed in that order, and OnGridEvent and OnGraphChanged
    // use the same numbering.
    for (int k = 0; k < n; ++k) {
      m_graph->SetCurveValues(2 * k, Stored(ShiftUp(k)).data(), true);
      m_graph->SetCurveValues(2 * k + 1, Stored(ShiftDown(k)).data(), true);
    }
    m_graph->SelectGear(m_selected);
    const XAxis x = SensorXAxis(kShiftAxis);
    m_graph->SetXAxis(x.axis.name, x.axis.units, "%.0f", "%.0f", x.axis.min, x.axis.max, true, true, true,
                      x.breakpoints.data());
    const std::optional<float> reference = WotReferenceSpeed(image, m_selected);
    m_graph->SetReferenceLine(reference.has_value(), reference.value_or(0.0f));
    m_graph->Refresh();
    WriteRows();
    m_speeds.MarkLogCursor();
  }
  for (int id : {kUpDownView, kWotView}) Control(id)->update();
  return 1;
}

void CCfgTransmissionShift::OnSelectionChanged(int index) {
  if (index < 0 || index >= ShiftCount()) return;
  m_selected = index;
  LoadPage();
  // UndoRangesOf follows the selection, so snapshots of the former shift no longer fit the range
  // it gives.
  ClearUndo(0);
}

// ---- schedules ----

long CCfgTransmissionShift::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kUpRowId && info.controlId != kDownRowId) return 0;
  CGridCtrl3D* row = Row(info.controlId);
  if (!row || !GetDocument() || m_nViewId != kUpDownView) return 0;
  OnValueRowEvent(info, kPoints, [&](int column) {
    // The snapshot must come before StoreCell, while the image still holds the old speed.
    if (IsUndoCapture(0)) SaveUndoState(info.controlId);
    const bool up = info.controlId == kUpRowId;
    // Row, image offset and curve must agree: for shift index 3 the up row goes with ShiftUp(3)
    // and curve 6, the down row with ShiftDown(3) and curve 7.
    m_speeds.StoreCell(*row, column, kSpeedLimit, up ? ShiftUp(m_selected) : ShiftDown(m_selected),
                       2 * m_selected + (up ? 0 : 1));
  });
  return 0;
}

void CCfgTransmissionShift::OnGraphChanged(int controlId) {
  if (controlId != kGraphId || !GetDocument()) return;
  if (IsUndoCapture(0)) SaveUndoState(kGraphId);
  if (m_nViewId == kUpDownView) {
    orv::cfg::ImageRef image = Image();
    // Stores all points of both curves of the selected shift, whichever one was moved, each held
    // to 0 to 300: 312 is stored as 300. The curves of other shifts are not written.
    for (int half = 0; half < 2; ++half) {
      std::array<float, kPoints> values{};
      m_graph->GetCurveValues(2 * m_selected + half, values.data());
      const std::size_t curve = half == 0 ? ShiftUp(m_selected) : ShiftDown(m_selected);
      for (int i = 0; i < kPoints; ++i)
        image.SetF32(curve + 4 * std::size_t(i), typedvalue::ClampF(values[static_cast<std::size_t>(i)], 0.0, kSpeedLimit));
    }
    WriteRows();
  }
  Commit();
}

std::vector<UndoRange> CCfgTransmissionShift::UndoRangesOf(int stack) const {
  // Both curves of the selected shift, the up curve first.
  if (stack != 0) return {};
  // One range covers both curves, which requires the down curve to follow the up curve directly in
  // the image. It is worked out on each call because it moves with m_selected.
  return {UndoRange{0, ShiftUp(m_selected), 2 * kCurveBytes, 0}};
}

int CCfgTransmissionShift::TransferPage(int retrieve) {
  // The WOT view transfers the range of the WOT RPMs; the Up/Down view transfers the selected
  // shift's range only.
  const ImageRange range = m_nViewId == kWotView ? kWotRange : ShiftRange(m_selected);
  QueueIcfRange(IcfType::Transmission, retrieve, range.offset, range.length);
  return 1;
}
