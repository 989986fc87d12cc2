/*
 * Edits the torque-converter clutch settings in the transmission image through three views:
 * activation and deactivation limits, lock and unlock speed curves, and duty-cycle ramps. Controls
 * come from one table built in stages; SelectView shows a view and has LoadPage fill it from the
 * image. Number fields are stored by OnFieldEdited, which has KeepOrder move a paired field the
 * entry has crossed; that move goes through the partner's own edit and so re-enters OnFieldEdited.
 * Speed edits arrive from the rows or the graph and are held to the maximum speed read from the
 * image.
 */
#include "pages/power_drivetrain/cfgtranstcc.h"

#include <QGridLayout>
#include <cmath>

#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph_variants.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/qt/controlid.h"

using namespace transmission_icf;

namespace cfgtranstcc {

using Page = CCfgTransmissionTCC;
constexpr int kParams = Page::kParametersView;
constexpr int kLock = Page::kLockView;
constexpr int kSlew = Page::kSlewView;

// A field of the page: whole numbers are stored rounded; every entry is
// held to its range.
constexpr PageField Field(int id, std::size_t offset, float min, float max, float step, const char* format,
                          int labelId, const char* label, const char* anchor,
                          PageField::Type type = PageField::Type::U32) {
  // U32 is the default type and the one for which OnFieldEdited applies the order rules; the two
  // times pass F32 and have no partner. The anchor may be null, as for the RPM to Disable TCC
  // field.
  return PageField::Number(id, offset, min, max, step, format, type).Labelled(labelId, label).Held().Help(anchor);
}

// The view buttons; "TCC Parameters": groups ACTIVATION and DEACTIVATION;
// "TCC Lock/Unlock": the heading, the lock and unlock rows over the graph;
// "TCC Lock/Unlock Slew Rate": groups LOCKUP and UNLOCK. The groups' rows
// follow them (the page lays the groups out).
constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 900, 600)),
    PageField::ViewButton(kParams, "TCC Parameters", QRect(14, 12, 230, 34)).Help("#TCC"),
    PageField::ViewButton(kLock, "TCC Lock/Unlock", QRect(252, 12, 230, 34)).Help("#Lock"),
    PageField::ViewButton(kSlew, "TCC Lock/Unlock Slew Rate", QRect(490, 12, 230, 34)).Help("#SlewRate"),
    PageField::Group(2264, "ACTIVATION", QRect()).InView(kParams).Help("#TCCActivation"),
    PageField::Group(2266, "DEACTIVATION", QRect()).InView(kParams).Help("#TCCDeactivation"),
    PageField::Label(1005, nullptr, QRect(14, 60, 872, 24)).InView(kLock).Help("#Lock"),
    PageField::Label(1607, nullptr, QRect(14, 90, 90, 24)).InView(kLock).Help("#LockLockTable"),
    PageField::Place(1120, QRect(110, 90, 776, 24)),
    PageField::Label(1608, nullptr, QRect(14, 120, 90, 24)).InView(kLock).Help("#LockUnlockTable"),
    PageField::Place(1121, QRect(110, 120, 776, 24)),
    PageField::Custom(Page::kGraphId, MakeGraph<CGDIPGraphMulti, Page::kGraphId>, QRect(14, 154, 872, 440)).InView(kLock).Help("#LockGraph"),
    PageField::Group(2887, "LOCKUP", QRect()).InView(kSlew).Help("#SlewRateLockup"),
    PageField::Group(2891, "UNLOCK", QRect()).InView(kSlew).Help("#SlewRateUnlock"),
    // The groups' rows.
    PageField::Choice(Page::kMinGearId, kTccMinGear, {})
        .Labelled(1714, "Minimum Gear\nTCC Enable")
        .Help("#TCCActivationMinGearEnable"),
    Field(Page::kMinRpmId, kTccMinRpm, 1, 15000, 1, "%.0f RPM", 1716, "Minimum RPM\nTCC Enable",
          "#TCCActivationMinRPMEnable"),
    Field(Page::kOffRpmId, kTccOffRpm, 0, 14999, 1, "%.0f RPM", 3453, "RPM to Disable TCC", nullptr),
    Field(Page::kMaxTpsId, kTccMaxTps, 0, 100, 1, "%.0f%%", 2886, "Maximum TPS TCC", "#TCCDeactivationMaxTPS"),
    PageField::Check(Page::kDisableId, kTccDisable, "TCC Disable").Help("#TCCDeactivationDisable"),
    PageField::Check(Page::kUnlockUpId, kTccUnlockUp, "Unlock TCC During Upshift").Help("#TCCDeactivationUnlockUpshift"),
    PageField::Check(Page::kUnlockDownId, kTccUnlockDown, "Unlock TCC During Downshift")
        .Help("#TCCDeactivationUnlockDownshift"),
    Field(Page::kLockBeginId, kLockBegin, 0, 99, 1, "%.0f%%", 2895, "Beginning Duty Cycle", "#SlewRateLockupBegDutyCycle"),
    Field(Page::kLockEndId, kLockEnd, 1, 100, 1, "%.0f%%", 2896, "Ending Duty Cycle", "#SlewRateLockupEndDutyCycle"),
    Field(Page::kLockTimeId, kLockTime, 0, 10, 0.1f, "%.1f sec", 2897, "Lockup Time", "#SlewRateLockupTime",
          PageField::Type::F32),
    Field(Page::kUnlockBeginId, kUnlockBegin, 1, 100, 1, "%.0f%%", 2898, "Beginning Duty Cycle",
          "#SlewRateUnlockBegDutyCycle"),
    Field(Page::kUnlockEndId, kUnlockEnd, 0, 99, 1, "%.0f%%", 2899, "Ending Duty Cycle", "#SlewRateUnlockEndDutyCycle"),
    Field(Page::kUnlockTimeId, kUnlockTime, 0, 10, 0.1f, "%.1f sec", 2900, "Unlock Time", "#SlewRateUnlockTime",
          PageField::Type::F32),
};
// Made in this order: the entries before the lock view, the parameter
// groups' rows, the entries before the rows, the slew-rate groups' rows.
constexpr std::size_t kLockViewAt = 6;
// Both numbers are indices into kControls: entries 0 to 5 are the background, three buttons and
// two parameter groups, 6 to 13 the lock view and the slew-rate groups, and the rows start at 14.
// An entry added before the rows shifts them, and the constructor would then build the wrong slice
// unless these numbers follow.
constexpr std::size_t kRowsAt = 14;

// The rows of each group, in order.
constexpr int kActivationRows[] = {Page::kMinGearId, Page::kMinRpmId, Page::kOffRpmId};
constexpr int kDeactivationRows[] = {Page::kMaxTpsId, Page::kDisableId, Page::kUnlockUpId, Page::kUnlockDownId};
constexpr int kLockupRows[] = {Page::kLockBeginId, Page::kLockEndId, Page::kLockTimeId};
constexpr int kUnlockRows[] = {Page::kUnlockBeginId, Page::kUnlockEndId, Page::kUnlockTimeId};
// The fields LoadPage fills in the parameters view: the rows of both its groups together. A field
// added to a group's rows must be added here too, or it is laid out but not filled by LoadPage.
constexpr int kParameterFields[] = {Page::kMinGearId, Page::kMinRpmId, Page::kOffRpmId, Page::kMaxTpsId,
                                    Page::kDisableId, Page::kUnlockUpId, Page::kUnlockDownId};
constexpr int kSlewFields[] = {Page::kLockBeginId,   Page::kLockEndId,   Page::kLockTimeId,
                               Page::kUnlockBeginId, Page::kUnlockEndId, Page::kUnlockTimeId};

constexpr HelpAnchor kAnchors[] = {{Page::kLockRowId, "#LockLockTable"}, {Page::kUnlockRowId, "#LockUnlockTable"}};

// A snapshot holds the lock speeds and the unlock speeds after them.
constexpr UndoRange kUndo[] = {{0, kTccLock, 2 * kCurveBytes, 0}};

// The ordered pairs: an entry c into `edited` that meets `crosses` moves
// `partner` to c + `step` (step -1 or +1).
enum class Cross { AtOrBelow, Above, AtOrAbove, Below };
struct OrderRule {
  int edited;
  int partner;
  Cross when;
  int step;
};
// The ranges in kControls are staggered by one so that a target fits: a lockup beginning of 99
// pushes the end to 100, and an off RPM of 14999 pushes the minimum to 15000. Equality fires the
// AtOr rules but not the strict ones: a minimum RPM of 2000 entered against an off RPM of 2000
// moves the off RPM to 1999, while that off RPM entered against that minimum moves nothing.
constexpr OrderRule kRules[] = {
    {Page::kMinRpmId, Page::kOffRpmId, Cross::AtOrBelow, -1},
    {Page::kOffRpmId, Page::kMinRpmId, Cross::Above, +1},
    {Page::kLockBeginId, Page::kLockEndId, Cross::AtOrAbove, +1},
    {Page::kLockEndId, Page::kLockBeginId, Cross::Below, -1},
    {Page::kUnlockBeginId, Page::kUnlockEndId, Cross::Below, -1},
    {Page::kUnlockEndId, Page::kUnlockBeginId, Cross::AtOrAbove, +1},
};
bool Crosses(Cross when, std::uint32_t c, std::uint32_t partner) {
  switch (when) {
    case Cross::AtOrBelow: return c <= partner;
    case Cross::Above: return c > partner;
    case Cross::AtOrAbove: return c >= partner;
    case Cross::Below: return c < partner;
  }
  return false;
}

constexpr orv::ARGB kRed = 0xFFFF0000u;
constexpr orv::ARGB kBlue = 0xFF0000FFu;

}  // namespace cfgtranstcc

CCfgTransmissionTCC::CCfgTransmissionTCC(QWidget* parent)
    : CCfgTransmissionPage(kDialogId, kPageId, std::span<const ImageRange>(), parent) {
  m_strHelpTopic = "tuning/trans/trans_TCC.htm";
  SetDefinitionsHelp("definitions/trans/trans_TCC.htm", cfgtranstcc::kAnchors);
  DeclareFields(cfgtranstcc::kControls);
  DeclareUndoRanges(cfgtranstcc::kUndo);
  // Each group a column of its rows; each view's two groups stacked under
  // the view buttons.
  const auto column = [this](int id, std::span<const int> rows) {
    // Constructing the grid on the group installs it as the group's layout, so the group must
    // already be built when this runs.
    auto* grid = new QGridLayout(Control(id));
    grid->setContentsMargins(14, 30, 14, 14);
    for (std::size_t r = 0; r < rows.size(); ++r) AddFieldRow(grid, static_cast<int>(r), rows[r]);
  };
  const auto stack = [this](int upper, int lower) {
    // Both groups are sized before either is placed, as the lower one hangs from the upper one's
    // bottom edge. QRect::bottom() is top + height - 1, so an upper group 120 high at y 60 ends at
    // 179 and the lower one starts at 193.
    for (int id : {upper, lower}) Control(id)->adjustSize();
    Control(upper)->move(14, 60);
    Control(lower)->move(14, Control(upper)->geometry().bottom() + 14);
  };
  BuildDeclaredControls(0, cfgtranstcc::kLockViewAt);
  column(2264, cfgtranstcc::kActivationRows);
  // The gear list is still empty here and is filled in LoadPage, so without a minimum width the
  // group would be sized around an empty box.
  Control(kMinGearId)->setMinimumWidth(130);
  column(2266, cfgtranstcc::kDeactivationRows);
  stack(2264, 2266);
  // The second argument is a count, not an end index: 14 - 6 = 8 entries from index 6.
  BuildDeclaredControls(cfgtranstcc::kLockViewAt, cfgtranstcc::kRowsAt - cfgtranstcc::kLockViewAt);
  column(2887, cfgtranstcc::kLockupRows);
  column(2891, cfgtranstcc::kUnlockRows);
  stack(2887, 2891);
  m_heading = Control<CGDIPGlowLabel>(1005);
  m_lockLabel = Control<CGDIPGlowLabel>(1607);
  m_unlockLabel = Control<CGDIPGlowLabel>(1608);
  m_graph = Control<CGDIPGraphMulti>(kGraphId);
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
  m_nViewId = kParametersView;
}

CCfgTransmissionTCC::~CCfgTransmissionTCC() = default;

bool CCfgTransmissionTCC::OnInitDialog() {
  SetupHeadingLabel(*m_heading, QString(), orv::StringAlignmentCenter);
  for (const auto& [label, text, colour] :
       {std::tuple{m_lockLabel, "Lock", cfgtranstcc::kRed}, std::tuple{m_unlockLabel, "Unlock", cfgtranstcc::kBlue}}) {
    SetupBoldLabel(*label, QString::fromLatin1(text), orv::StringAlignmentNear);
    label->m_bGlowOn = false;
    label->m_crText = colour;
    label->ResetBuffers();
  }
  SetupDeclaredFields();
  m_graph->EnablePointTips();
  // Curve 0 is lock and curve 1 is unlock throughout, in LoadPage, OnGridEvent and OnGraphChanged.
  const std::string names[2] = {"Lock", "Unlock"};
  m_graph->SetCurveNames(2, names);
  m_lockRow = CreateRowGrid(1120, kLockRowId);
  m_unlockRow = CreateRowGrid(1121, kUnlockRowId);
  // Needs both rows, so it follows their creation; SelectView comes last because it shows and
  // hides them.
  m_speeds.Attach(m_graph, m_lockRow, m_unlockRow);
  SelectView(kParametersView);
  return true;
}

// Read from the image on each call, so a maximum changed by a retrieve is used by the next load or
// edit with no copy to refresh.
float CCfgTransmissionTCC::MaxSpeed() const { return static_cast<float>(ConstImage().U32(kMaxSpeed)); }

void CCfgTransmissionTCC::SelectView(int viewId) {
  if (viewId != kLockView && viewId != kSlewView) viewId = kParametersView;
  m_nViewId = viewId;
  const bool parameters = viewId == kParametersView;
  const bool lock = viewId == kLockView;
  const bool slew = viewId == kSlewView;
  if (lock) {
    m_graph->SetTitle(std::string());
    m_heading->SetText(QStringLiteral("Speed (MPH)"));
    m_lockLabel->SetText(QStringLiteral("Lock"));
    m_unlockLabel->SetText(QStringLiteral("Unlock"));
  }
  ApplyFieldRules();
  for (CGridCtrl3D* row : {m_lockRow.data(), m_unlockRow.data()})
    if (row) row->setVisible(lock);
  // Loaded once shown: the graph lays its plot out at its shown size.
  LoadPage();
  // The frame is fitted to the lowest item of the view: the second group of a stack, or the graph.
  FitFrameToControl(Control(3500), Control(parameters ? 2266 : slew ? 2891 : kGraphId));
  ClearUndo(0);
}

int CCfgTransmissionTCC::LoadPage() {
  if (GetDocument()) {
    const orv::cfg::ImageView image = ConstImage();
    if (m_nViewId == kParametersView) {
      // The gears in use; a stored gear the list does not hold selects nothing.
      auto* minGear = Control<QComboBox>(kMinGearId);
      // The list is rebuilt before the fields load, since the stored gear can only select an item
      // that is there and the gear count may have changed. Item data counts from one: the first
      // gear, g = 0, carries 1.
      minGear->clear();
      for (int g = 0; g < GearCount(); ++g) minGear->addItem(QString::fromStdString(GearLabel(g)), g + 1);
      LoadDeclaredFields(cfgtranstcc::kParameterFields);
    } else if (m_nViewId == kLockView) {
      // Speeds run from 0 to the maximum speed (a retrieve may change it).
      m_graph->SetYAxisBasic("Speed", "MPH", "%.0f", 0, MaxSpeed());
      const XAxis x = SensorXAxis(kTccAxis);
      m_graph->SetXAxis(x.axis.name, x.axis.units, "%.0f", "%.0f", x.axis.min, x.axis.max, true, true, true,
                        x.breakpoints.data());
      std::array<float, kPoints> lock{}, unlock{};
      for (int i = 0; i < kPoints; ++i) {
        lock[static_cast<std::size_t>(i)] = image.F32(kTccLock + 4 * std::size_t(i));
        unlock[static_cast<std::size_t>(i)] = image.F32(kTccUnlock + 4 * std::size_t(i));
      }
      m_graph->SetCurveValues(0, lock.data(), true);
      m_graph->SetCurveValues(1, unlock.data(), true);
      m_graph->Refresh();
      if (m_lockRow) {
        WriteRowValues(*m_lockRow, lock.data(), GearTextColor(0));
        m_lockRow->InvalidateGrid();
      }
      if (m_unlockRow) {
        WriteRowValues(*m_unlockRow, unlock.data(), GearTextColor(1));
        m_unlockRow->InvalidateGrid();
      }
      m_speeds.MarkLogCursor();
    } else {
      LoadDeclaredFields(cfgtranstcc::kSlewFields);
    }
  }
  for (int id : {kParametersView, kLockView, kSlewView}) Control(id)->update();
  return 1;
}

void CCfgTransmissionTCC::OnFieldEdited(const PageField& field, double value) {
  if (field.kind != PageField::Kind::Number) {
    CConfigDlg::OnFieldEdited(field, value);
    return;
  }
  // Held to the field's range; a whole field keeps its ordered partner
  // behind it. The edit ends even when nothing was stored.
  float stored = 0.0f;
  // The rule gets the value as stored, not as typed: a lockup beginning typed as 120 is held to
  // 99, so an end of 90 moves to 100. The cast loses nothing, as a U32 field is stored whole and
  // these ranges end at 15000.
  if (StoreDeclaredField(field.id, value, true, &stored) && field.type == PageField::Type::U32)
    KeepOrder(field.id, static_cast<std::uint32_t>(stored));
  // Comes after KeepOrder so that it also covers a partner value set there directly, without an
  // edit of its own.
  Commit();
}

// Runs after the entry is stored, which is what ends the chain: with a lockup end of 60, a
// beginning of 80 moves the end to 81, and the end's own rule then finds 81 not below 80 and
// stops. Each field is the edited one in a single rule, so the loop returns at its first match.
void CCfgTransmissionTCC::KeepOrder(int controlId, std::uint32_t c) {
  for (const cfgtranstcc::OrderRule& r : cfgtranstcc::kRules) {
    if (r.edited != controlId) continue;
    // The partner must be a declared U32 field, as its offset is read and written as one.
    const PageField* partner = DeclaredField(r.partner);
    const std::uint32_t other = ConstImage().U32(partner->offset);
    // Taking 1 from an unsigned 0 would wrap to 4294967295, so an entry of 0 leaves the partner
    // alone.
    if (!cfgtranstcc::Crosses(r.when, c, other) || (r.step < 0 && c == 0)) return;
    const std::uint32_t target = r.step < 0 ? c - 1 : c + 1;
    // The partner's edit stores and commits it (and so follows its own rule).
    orv::FindControl<CNumericEdit>(this, r.partner)->SetValue(target, true);
    // An edit that already showed the target (a stored value it could not
    // show) did not notify: the field is set here.
    if (ConstImage().U32(partner->offset) != target) {
      Image().SetU32(partner->offset, target);
    }
    return;
  }
}

// ---- lock and unlock speeds ----

long CCfgTransmissionTCC::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kLockRowId && info.controlId != kUnlockRowId) return 0;
  CGridCtrl3D* row = Row(info.controlId);
  if (!row || !GetDocument() || m_nViewId != kLockView) return 0;
  OnValueRowEvent(info, kPoints, [&](int column) {
    // Taken before StoreCell changes the image, so the snapshot holds the former speeds.
    if (IsUndoCapture(0)) SaveUndoState(info.controlId);
    const bool lock = info.controlId == kLockRowId;
    // The row decides both the offset and the curve, and the limit is the maximum speed at the
    // time of the edit.
    m_speeds.StoreCell(*row, column, MaxSpeed(), lock ? kTccLock : kTccUnlock, lock ? 0 : 1);
  });
  return 0;
}

void CCfgTransmissionTCC::OnGraphChanged(int controlId) {
  if (controlId != kGraphId || !GetDocument()) return;
  if (IsUndoCapture(0)) SaveUndoState(kGraphId);
  if (m_nViewId == kLockView) {
    orv::cfg::ImageRef image = Image();
    const float top = MaxSpeed();
    // Rewrites both curves in full whichever point moved, each point held between 0 and the
    // maximum speed: with a top of 200, 215 is stored as 200.
    for (int c = 0; c < 2; ++c) {
      std::array<float, kPoints> values{};
      m_graph->GetCurveValues(c, values.data());
      const std::size_t curve = c == 0 ? kTccLock : kTccUnlock;
      for (int i = 0; i < kPoints; ++i)
        image.SetF32(curve + 4 * std::size_t(i), typedvalue::ClampF(values[static_cast<std::size_t>(i)], 0.0, top));
      CGridCtrl3D* row = c == 0 ? m_lockRow.data() : m_unlockRow.data();
      if (row) {
        // Read back after the store, so the row shows the held speeds rather than the graph's raw
        // values.
        for (int i = 0; i < kPoints; ++i) values[static_cast<std::size_t>(i)] = image.F32(curve + 4 * std::size_t(i));
        WriteRowValues(*row, values.data(), GearTextColor(c));
        row->InvalidateGrid();
      }
    }
  }
  Commit();
}

bool CCfgTransmissionTCC::OnLiveFrameHint() {
  // Live values are marked in the lock/unlock view only.
  if (m_nViewId == kLockView) m_speeds.MarkLive();
  return true;
}

int CCfgTransmissionTCC::TransferPage(int retrieve) {
  // A transfer covers the range behind the current view only, so the settings of the other two
  // views each need a transfer of their own.
  const ImageRange range = m_nViewId == kLockView   ? kTccSpeedsRange
                           : m_nViewId == kSlewView ? kTccSlewRange
                                                    : kTccParametersRange;
  QueueIcfRange(IcfType::Transmission, retrieve, range.offset, range.length);
  return 1;
}
