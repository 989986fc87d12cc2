#include "pages/power_drivetrain/cfgtransshift.h"

#include <QGridLayout>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/workspace/place.h"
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

namespace {

constexpr HelpAnchor kCfgtransshiftAnchors[] = {
    {900, "#UpDownDownTable"},  {1592, "#UpDownDownTable"},  {901, "#UpDownUpTable"},
    {1591, "#UpDownUpTable"},   {907, "#UpDownGraph"},       {1005, "#UpDown"},
    {2933, "#UpDown"},          {1706, "#WOTShift"},         {2932, "#WOTShift"},
    {2920, "#UpDownCurrentGear"}, {2921, "#UpDownCurrentGear"},
    {2940, "#WOTShiftUpShift"}, {2941, "#WOTShiftUpShift"}, {2942, "#WOTShiftUpShift"},
    {2943, "#WOTShiftUpShift"}, {2944, "#WOTShiftUpShift"}, {2945, "#WOTShiftUpShift"},
    {2946, "#WOTShiftUpShift"}, {2947, "#WOTShiftUpShift"}, {2948, "#WOTShiftUpShift"},
    {2949, "#WOTShiftUpShift"}, {2950, "#WOTShiftUpShift"}, {2951, "#WOTShiftUpShift"},
    {2952, "#WOTShiftUpShift"}, {2953, "#WOTShiftUpShift"},
};

// The wide-open-throttle shift points, one per shift.
constexpr PageField WotField(int k) {
  return {CCfgTransmissionShift::kFirstWotId + k, WotShift(k), 0, 15000, 1, "%.0f RPM"};
}
constexpr PageField kCfgtransshiftWotFields[] = {WotField(0), WotField(1), WotField(2), WotField(3),
                                                 WotField(4), WotField(5), WotField(6)};
static_assert(std::size(kCfgtransshiftWotFields) == kMaxShifts);

constexpr int kCfgtransshiftButtonWidth = 220;
constexpr int kCfgtransshiftButtonHeight = 34;
constexpr int kCfgtransshiftLeft = 14;
constexpr int kCfgtransshiftWidth = 872;
constexpr orv::ARGB kCfgtransshiftRed = 0xFFFF0000u;
constexpr orv::ARGB kCfgtransshiftBlue = 0xFF0000FFu;
constexpr orv::COLORREF kRedText = 0x0000FFu;
constexpr orv::COLORREF kBlueText = 0xFF0000u;

}  // namespace

CCfgTransmissionShift::CCfgTransmissionShift(QWidget* parent)
    : CCfgTransmissionPage(kDialogId, kPageId, std::span<const ImageRange>(), parent) {
  m_strHelpTopic = "tuning/trans/trans_shift.htm";
  SetViewHelp("definitions/trans/trans_shift.htm", kCfgtransshiftAnchors, nullptr);
  DeclareFields(kCfgtransshiftWotFields);
  auto* background = page::Named(new CBGFrame(this), 3500);
  background->setGeometry(2, 2, 900, 640);
  m_background = background;
  const std::pair<int, const char*> views[2] = {{kUpDownView, "Up/Down"}, {kWotView, "WOT Shift"}};
  for (int v = 0; v < 2; ++v) {
    auto* b = new CGDIPCfgButton(this, QString::fromLatin1(views[v].second));
    b->SetControlId(views[v].first);
    orv::SetControlId(b, views[v].first);
    b->setGeometry(kCfgtransshiftLeft + v * (kCfgtransshiftButtonWidth + 8), 12, kCfgtransshiftButtonWidth, kCfgtransshiftButtonHeight);
    connect(b, &CGDIPCfgButton::command, this, [this](int c) { SelectView(c); });
    m_buttons[static_cast<std::size_t>(v)] = b;
  }
  int top = 12 + kCfgtransshiftButtonHeight + 12;

  // Up/Down.
  m_selectLabel = page::Named(new CGDIPGlowLabel(this), 2921);
  m_selectLabel->setGeometry(kCfgtransshiftLeft, top, 180, 26);
  m_list = page::Named(new CComboBoxNoScroll(this), kSelectId);
  m_list->setGeometry(kCfgtransshiftLeft + 190, top, 160, 26);
  top += 32;
  m_heading = page::Named(new CGDIPGlowLabel(this), 1005);
  m_heading->setGeometry(kCfgtransshiftLeft, top, kCfgtransshiftWidth, 24);
  top += 30;
  // The rows above the graph: the group frame ends below the graph.
  m_upLabel = page::Named(new CGDIPGlowLabel(this), 1591);
  m_upLabel->setGeometry(kCfgtransshiftLeft, top, 60, 24);
  SetPlaceholderRect(1121, QRect(kCfgtransshiftLeft + 66, top, kCfgtransshiftWidth - 66, 24));
  top += 30;
  m_downLabel = page::Named(new CGDIPGlowLabel(this), 1592);
  m_downLabel->setGeometry(kCfgtransshiftLeft, top, 60, 24);
  SetPlaceholderRect(1120, QRect(kCfgtransshiftLeft + 66, top, kCfgtransshiftWidth - 66, 24));
  top += 34;
  m_graph = page::Named(new CGDIPGraphTransShift(this), kGraphId);
  m_graph->SetControlId(kGraphId);
  m_graph->setGeometry(kCfgtransshiftLeft, top, kCfgtransshiftWidth, 420);

  // WOT Shift.
  CGDIPFrame* wot = MakeGroup(2932, "WOT Shift Settings");
  auto* grid = new QGridLayout(wot);
  grid->setContentsMargins(14, 30, 14, 14);
  for (int k = 0; k < kMaxShifts; ++k) {
    const std::string label = orv::FormatC("%i-%i WOT Upshift", k + 1, k + 2);
    m_wotLabels[static_cast<std::size_t>(k)] = MakeLabel(kFirstWotLabelId + k, label.c_str());
    m_wot[static_cast<std::size_t>(k)] = MakeNumeric(kFirstWotId + k);
    grid->addWidget(m_wotLabels[static_cast<std::size_t>(k)], k, 0);
    grid->addWidget(m_wot[static_cast<std::size_t>(k)], k, 1);
  }
  wot->adjustSize();
  wot->move(kCfgtransshiftLeft, 12 + kCfgtransshiftButtonHeight + 14);
  m_wotFrame = wot;

  connect(m_list, &QComboBox::activated, this, [this](int index) { OnSelectionChanged(index); });
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
  for (CNumericEdit* e : m_wot)
    connect(e, &CNumericEdit::nenChanged, this, [this](int id, double v) { OnNumericChanged(id, v); });
  background->lower();
  m_nViewId = kUpDownView;
}

CCfgTransmissionShift::~CCfgTransmissionShift() = default;

bool CCfgTransmissionShift::OnInitDialog() {
  SetupHeadingLabel(*m_heading, QString(), orv::StringAlignmentCenter);
  for (const auto& [label, colour] : {std::pair{m_upLabel, kCfgtransshiftRed}, std::pair{m_downLabel, kCfgtransshiftBlue}}) {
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
  m_upRow = CreateRowGrid(1121, kUpRowId);
  m_downRow = CreateRowGrid(1120, kDownRowId);
  m_speeds.Attach(m_graph, m_upRow, m_downRow);
  SelectView(kUpDownView);
  return true;
}

int CCfgTransmissionShift::ShiftCount() const { return std::clamp(GearCount() - 1, 1, kMaxShifts); }

void CCfgTransmissionShift::SetUpDownVisible(bool visible) {
  for (QWidget* w : {static_cast<QWidget*>(m_selectLabel), static_cast<QWidget*>(m_list),
                     static_cast<QWidget*>(m_heading), static_cast<QWidget*>(m_graph), static_cast<QWidget*>(m_upLabel),
                     static_cast<QWidget*>(m_downLabel), static_cast<QWidget*>(m_upRow.data()),
                     static_cast<QWidget*>(m_downRow.data())})
    if (w) w->setVisible(visible);
}

void CCfgTransmissionShift::SelectView(int viewId) {
  const bool upDown = viewId != kWotView;
  m_nViewId = upDown ? kUpDownView : kWotView;
  if (upDown) {
    m_graph->SetTitle(std::string());
    m_heading->SetText(QStringLiteral("Speed (MPH)"));
  }
  SetUpDownVisible(upDown);
  m_wotFrame->setVisible(!upDown);
  // Loaded once shown: the graph lays its plot out at its shown size.
  LoadPage();
  FitFrameToControl(m_background, upDown ? static_cast<QWidget*>(m_graph) : m_wotFrame);
  // The stack holds snapshots of the selected shift only.
  ClearUndo(0);
}

void CCfgTransmissionShift::OnPageCommand(int controlId) {
  if (controlId == kUpDownView || controlId == kWotView)
    SelectView(controlId);
  else
    CCfgTransmissionPage::OnPageCommand(controlId);
}

std::array<float, kPoints> CCfgTransmissionShift::Stored(std::size_t offset) const {
  std::array<float, kPoints> values{};
  const orv::cfg::ImageView image = ConstImage();
  for (int i = 0; i < kPoints; ++i) values[static_cast<std::size_t>(i)] = image.F32(offset + 4 * std::size_t(i));
  return values;
}

void CCfgTransmissionShift::WriteRows() {
  if (m_upRow) {
    WriteRowValues(*m_upRow, Stored(ShiftUp(m_selected)).data(), kRedText);
    m_upRow->InvalidateGrid();
  }
  if (m_downRow) {
    WriteRowValues(*m_downRow, Stored(ShiftDown(m_selected)).data(), kBlueText);
    m_downRow->InvalidateGrid();
  }
}

int CCfgTransmissionShift::LoadPage() {
  const int n = ShiftCount();
  // A retrieve may have lowered the count below the selected shift.
  m_selected = std::clamp(m_selected, 0, n - 1);
  if (!GetDocument()) return 1;
  const orv::cfg::ImageView image = ConstImage();
  if (m_nViewId == kWotView) {
    for (int k = 0; k < kMaxShifts; ++k) {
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
  for (CGDIPCfgButton* b : m_buttons) b->update();
  return 1;
}

void CCfgTransmissionShift::OnSelectionChanged(int index) {
  if (index < 0 || index >= ShiftCount()) return;
  m_selected = index;
  LoadPage();
  ClearUndo(0);
}

void CCfgTransmissionShift::OnNumericChanged(int controlId, double value) {
  CommitDeclaredField(controlId, value, true);
}

// ---- schedules ----

long CCfgTransmissionShift::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kUpRowId && info.controlId != kDownRowId) return 0;
  CGridCtrl3D* row = Row(info.controlId);
  if (!row || !GetDocument() || m_nViewId != kUpDownView) return 0;
  OnValueRowEvent(info, kPoints, [&](int column) {
    if (IsUndoCapture(0)) SaveUndoState(info.controlId);
    const bool up = info.controlId == kUpRowId;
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

void CCfgTransmissionShift::SaveUndoState(int) { m_speeds.SaveSnapshot(ShiftUp(m_selected)); }

void CCfgTransmissionShift::UndoLast(int) {
  if (!m_speeds.Undo(ShiftUp(m_selected))) return;
  LoadPage();
  Commit();
}

int CCfgTransmissionShift::OnConfigNotify(int hint) {
  if (!IsRetrieveHint(hint)) return m_speeds.OnHint(hint, true);
  LoadPage();
  return 1;
}

int CCfgTransmissionShift::TransferPage(int retrieve) {
  const ImageRange range = m_nViewId == kWotView ? kWotRange : ShiftRange(m_selected);
  QueueIcfRange(IcfType::Transmission, retrieve, range.offset, range.length);
  return 1;
}
