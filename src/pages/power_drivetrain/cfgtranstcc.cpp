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

namespace {

constexpr HelpAnchor kAnchors[] = {
    {900, "#LockLockTable"},
    {1607, "#LockLockTable"},
    {901, "#LockUnlockTable"},
    {1608, "#LockUnlockTable"},
    {907, "#LockGraph"},
    {1005, "#Lock"},
    {1711, "#Lock"},
    {1709, "#TCCDeactivationDisable"},
    {1710, "#TCC"},
    {1712, "#SlewRate"},
    {1713, "#TCCActivationMinGearEnable"},
    {1714, "#TCCActivationMinGearEnable"},
    {1716, "#TCCActivationMinRPMEnable"},
    {2882, "#TCCActivationMinRPMEnable"},
    {2264, "#TCCActivation"},
    {2266, "#TCCDeactivation"},
    {2883, "#TCCDeactivationMaxTPS"},
    {2886, "#TCCDeactivationMaxTPS"},
    {2884, "#TCCDeactivationUnlockUpshift"},
    {2885, "#TCCDeactivationUnlockDownshift"},
    {2887, "#SlewRateLockup"},
    {2888, "#SlewRateLockupBegDutyCycle"},
    {2895, "#SlewRateLockupBegDutyCycle"},
    {2889, "#SlewRateLockupEndDutyCycle"},
    {2896, "#SlewRateLockupEndDutyCycle"},
    {2890, "#SlewRateLockupTime"},
    {2897, "#SlewRateLockupTime"},
    {2891, "#SlewRateUnlock"},
    {2892, "#SlewRateUnlockBegDutyCycle"},
    {2898, "#SlewRateUnlockBegDutyCycle"},
    {2893, "#SlewRateUnlockEndDutyCycle"},
    {2899, "#SlewRateUnlockEndDutyCycle"},
    {2894, "#SlewRateUnlockTime"},
    {2900, "#SlewRateUnlockTime"},
};

// The numeric fields, each of the view that shows it.
using Page = CCfgTransmissionTCC;
constexpr auto kWhole = PageField::Type::U32;
constexpr auto kFloat = PageField::Type::F32;
constexpr auto kPlain = PageField::Units::Plain;
constexpr int kParams = Page::kParametersView;
constexpr int kSlew = Page::kSlewView;
constexpr PageField kFields[] = {
    {Page::kMinRpmId, kTccMinRpm, 1, 15000, 1, "%.0f RPM", kPlain, kWhole, kParams},
    {Page::kOffRpmId, kTccOffRpm, 0, 14999, 1, "%.0f RPM", kPlain, kWhole, kParams},
    {Page::kMaxTpsId, kTccMaxTps, 0, 100, 1, "%.0f%%", kPlain, kWhole, kParams},
    {Page::kLockBeginId, kLockBegin, 0, 99, 1, "%.0f%%", kPlain, kWhole, kSlew},
    {Page::kLockEndId, kLockEnd, 1, 100, 1, "%.0f%%", kPlain, kWhole, kSlew},
    {Page::kLockTimeId, kLockTime, 0, 10, 0.1f, "%.1f sec", kPlain, kFloat, kSlew},
    {Page::kUnlockBeginId, kUnlockBegin, 1, 100, 1, "%.0f%%", kPlain, kWhole, kSlew},
    {Page::kUnlockEndId, kUnlockEnd, 0, 99, 1, "%.0f%%", kPlain, kWhole, kSlew},
    {Page::kUnlockTimeId, kUnlockTime, 0, 10, 0.1f, "%.1f sec", kPlain, kFloat, kSlew},
};

// The label beside each field's edit.
struct FieldLabel {
  int fieldId;
  int labelId;
  const char* text;
};
constexpr FieldLabel kFieldLabels[] = {
    {Page::kMinRpmId, 1716, "Minimum RPM\nTCC Enable"},
    {Page::kOffRpmId, 3453, "RPM to Disable TCC"},
    {Page::kMaxTpsId, 2886, "Maximum TPS TCC"},
    {Page::kLockBeginId, 2895, "Beginning Duty Cycle"},
    {Page::kLockEndId, 2896, "Ending Duty Cycle"},
    {Page::kLockTimeId, 2897, "Lockup Time"},
    {Page::kUnlockBeginId, 2898, "Beginning Duty Cycle"},
    {Page::kUnlockEndId, 2899, "Ending Duty Cycle"},
    {Page::kUnlockTimeId, 2900, "Unlock Time"},
};
const FieldLabel& LabelOf(int fieldId) {
  for (const FieldLabel& l : kFieldLabels)
    if (l.fieldId == fieldId) return l;
  return kFieldLabels[0];
}

// The ordered pairs: an entry c into `edited` that meets `crosses` moves
// `partner` to c + `step` (step -1 or +1).
enum class Cross { AtOrBelow, Above, AtOrAbove, Below };
struct OrderRule {
  int edited;
  int partner;
  Cross when;
  int step;
};
constexpr OrderRule kRules[] = {
    {CCfgTransmissionTCC::kMinRpmId, CCfgTransmissionTCC::kOffRpmId, Cross::AtOrBelow, -1},
    {CCfgTransmissionTCC::kOffRpmId, CCfgTransmissionTCC::kMinRpmId, Cross::Above, +1},
    {CCfgTransmissionTCC::kLockBeginId, CCfgTransmissionTCC::kLockEndId, Cross::AtOrAbove, +1},
    {CCfgTransmissionTCC::kLockEndId, CCfgTransmissionTCC::kLockBeginId, Cross::Below, -1},
    {CCfgTransmissionTCC::kUnlockBeginId, CCfgTransmissionTCC::kUnlockEndId, Cross::Below, -1},
    {CCfgTransmissionTCC::kUnlockEndId, CCfgTransmissionTCC::kUnlockBeginId, Cross::AtOrAbove, +1},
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

constexpr int kButtonWidth = 230;
constexpr int kButtonHeight = 34;
constexpr int kLeft = 14;
constexpr orv::ARGB kRed = 0xFFFF0000u;
constexpr orv::ARGB kBlue = 0xFF0000FFu;

void Place(QWidget* group, int left, int top) {
  group->adjustSize();
  group->move(left, top);
}

}  // namespace

CCfgTransmissionTCC::CCfgTransmissionTCC(QWidget* parent)
    : CCfgTransmissionPage(kDialogId, kPageId, std::span<const ImageRange>(), parent) {
  m_strHelpTopic = "tuning/trans/trans_TCC.htm";
  SetViewHelp("definitions/trans/trans_TCC.htm", kAnchors, nullptr);
  DeclareFields(kFields);
  auto* background = new CBGFrame(this);
  orv::SetControlId(background, 3500);
  background->setGeometry(2, 2, 900, 600);
  m_background = background;

  const char* captions[3] = {"TCC Parameters", "TCC Lock/Unlock", "TCC Lock/Unlock Slew Rate"};
  for (int v = 0; v < 3; ++v) {
    auto* b = new CGDIPCfgButton(this, QString::fromLatin1(captions[v]));
    b->SetControlId(kParametersView + v);
    orv::SetControlId(b, kParametersView + v);
    b->setGeometry(kLeft + v * (kButtonWidth + 8), 12, kButtonWidth, kButtonHeight);
    connect(b, &CGDIPCfgButton::command, this, [this](int c) { SelectView(c); });
    m_buttons[static_cast<std::size_t>(v)] = b;
  }
  const int top = 12 + kButtonHeight + 14;
  const auto numericRow = [this](QGridLayout* grid, int row, int id) {
    const FieldLabel& label = LabelOf(id);
    grid->addWidget(MakeLabel(label.labelId, label.text), row, 0);
    grid->addWidget(MakeNumeric(id), row, 1);
  };

  // TCC Parameters.
  CGDIPFrame* activation = MakeGroup(2264, "ACTIVATION");
  auto* a = new QGridLayout(activation);
  a->setContentsMargins(14, 30, 14, 14);
  m_minGear = MakeCombo(kMinGearId);
  m_minGear->setMinimumWidth(130);
  a->addWidget(MakeLabel(1714, "Minimum Gear\nTCC Enable"), 0, 0);
  a->addWidget(m_minGear, 0, 1);
  numericRow(a, 1, kMinRpmId);
  numericRow(a, 2, kOffRpmId);
  Place(activation, kLeft, top);
  CGDIPFrame* deactivation = MakeGroup(2266, "DEACTIVATION");
  auto* d = new QGridLayout(deactivation);
  d->setContentsMargins(14, 30, 14, 14);
  numericRow(d, 0, kMaxTpsId);
  m_disable = MakeCheck(kDisableId, "TCC Disable");
  m_unlockUp = MakeCheck(kUnlockUpId, "Unlock TCC During Upshift");
  m_unlockDown = MakeCheck(kUnlockDownId, "Unlock TCC During Downshift");
  d->addWidget(m_disable, 1, 1);
  d->addWidget(m_unlockUp, 2, 1);
  d->addWidget(m_unlockDown, 3, 1);
  Place(deactivation, kLeft, activation->geometry().bottom() + 14);
  m_activation = activation;
  m_deactivation = deactivation;

  // TCC Lock/Unlock.
  m_heading = new CGDIPGlowLabel(this);
  orv::SetControlId(m_heading, 1005);
  m_heading->setGeometry(kLeft, top, 872, 24);
  // The rows above the graph: the group frame ends below the graph.
  const int rowTop = top + 30;
  m_lockLabel = new CGDIPGlowLabel(this);
  orv::SetControlId(m_lockLabel, 1607);
  m_lockLabel->setGeometry(kLeft, rowTop, 90, 24);
  SetPlaceholderRect(1120, QRect(kLeft + 96, rowTop, 776, 24));
  m_unlockLabel = new CGDIPGlowLabel(this);
  orv::SetControlId(m_unlockLabel, 1608);
  m_unlockLabel->setGeometry(kLeft, rowTop + 30, 90, 24);
  SetPlaceholderRect(1121, QRect(kLeft + 96, rowTop + 30, 776, 24));
  m_graph = new CGDIPGraphMulti(this);
  orv::SetControlId(m_graph, kGraphId);
  m_graph->SetControlId(kGraphId);
  m_graph->setGeometry(kLeft, rowTop + 64, 872, 440);
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });

  // TCC Lock/Unlock Slew Rate.
  CGDIPFrame* lockup = MakeGroup(2887, "LOCKUP");
  auto* l = new QGridLayout(lockup);
  l->setContentsMargins(14, 30, 14, 14);
  numericRow(l, 0, kLockBeginId);
  numericRow(l, 1, kLockEndId);
  numericRow(l, 2, kLockTimeId);
  Place(lockup, kLeft, top);
  CGDIPFrame* unlock = MakeGroup(2891, "UNLOCK");
  auto* u = new QGridLayout(unlock);
  u->setContentsMargins(14, 30, 14, 14);
  numericRow(u, 0, kUnlockBeginId);
  numericRow(u, 1, kUnlockEndId);
  numericRow(u, 2, kUnlockTimeId);
  Place(unlock, kLeft, lockup->geometry().bottom() + 14);
  m_lockup = lockup;
  m_unlock = unlock;

  connect(m_minGear, &QComboBox::activated, this, [this](int index) {
    if (!GetDocument() || index < 0) return;
    Image().SetI32(kTccMinGear, index + 1);
    Commit();
  });
  const std::pair<CGDIPCheckbox*, std::size_t> checks[] = {
      {m_disable, kTccDisable}, {m_unlockUp, kTccUnlockUp}, {m_unlockDown, kTccUnlockDown}};
  for (const auto& [box, offset] : checks) {
    connect(box, &CGDIPCheckbox::command, this, [this, box = box, offset = offset] {
      if (!GetDocument()) return;
      Image().SetI32(offset, box->GetCheck() ? 1 : 0);
      Commit();
    });
  }
  for (CNumericEdit* e : findChildren<CNumericEdit*>())
    connect(e, &CNumericEdit::nenChanged, this, [this](int id, double v) { OnNumericChanged(id, v); });
  background->lower();
  m_nViewId = kParametersView;
}

CCfgTransmissionTCC::~CCfgTransmissionTCC() = default;

bool CCfgTransmissionTCC::OnInitDialog() {
  SetupHeadingLabel(*m_heading, QString(), orv::StringAlignmentCenter);
  for (const auto& [label, text, colour] :
       {std::tuple{m_lockLabel, "Lock", kRed}, std::tuple{m_unlockLabel, "Unlock", kBlue}}) {
    SetupBoldLabel(*label, QString::fromLatin1(text), orv::StringAlignmentNear);
    label->m_bGlowOn = false;
    label->m_crText = colour;
    label->ResetBuffers();
  }
  SetupDeclaredFields();
  m_graph->EnablePointTips();
  const std::string names[2] = {"Lock", "Unlock"};
  m_graph->SetCurveNames(2, names);
  m_lockRow = CreateRowGrid(1120, kLockRowId);
  m_unlockRow = CreateRowGrid(1121, kUnlockRowId);
  m_speeds.Attach(m_graph, m_lockRow, m_unlockRow);
  SelectView(kParametersView);
  return true;
}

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
  m_activation->setVisible(parameters);
  m_deactivation->setVisible(parameters);
  m_lockup->setVisible(slew);
  m_unlock->setVisible(slew);
  for (QWidget* w : {static_cast<QWidget*>(m_heading), static_cast<QWidget*>(m_graph),
                     static_cast<QWidget*>(m_lockLabel), static_cast<QWidget*>(m_unlockLabel),
                     static_cast<QWidget*>(m_lockRow.data()), static_cast<QWidget*>(m_unlockRow.data())})
    if (w) w->setVisible(lock);
  // Loaded once shown: the graph lays its plot out at its shown size.
  LoadPage();
  FitFrameToControl(m_background, parameters ? m_deactivation : slew ? m_unlock : static_cast<QWidget*>(m_graph));
  ClearUndo(0);
}

void CCfgTransmissionTCC::OnPageCommand(int controlId) {
  if (controlId >= kParametersView && controlId <= kSlewView)
    SelectView(controlId);
  else
    CCfgTransmissionPage::OnPageCommand(controlId);
}

int CCfgTransmissionTCC::LoadPage() {
  if (GetDocument()) {
    const orv::cfg::ImageView image = ConstImage();
    if (m_nViewId == kParametersView) {
      m_minGear->clear();
      const int n = GearCount();
      for (int g = 0; g < n; ++g) m_minGear->addItem(QString::fromStdString(GearLabel(g)), g + 1);
      // A stored gear the list does not hold selects nothing.
      const std::int32_t gear = image.I32(kTccMinGear);
      m_minGear->setCurrentIndex(gear >= 1 && gear <= n ? gear - 1 : -1);
      LoadDeclaredFields();
      m_disable->SetCheck(image.I32(kTccDisable) != 0);
      m_unlockUp->SetCheck(image.I32(kTccUnlockUp) != 0);
      m_unlockDown->SetCheck(image.I32(kTccUnlockDown) != 0);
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
      LoadDeclaredFields();
    }
  }
  for (CGDIPCfgButton* b : m_buttons) b->update();
  return 1;
}

void CCfgTransmissionTCC::OnNumericChanged(int controlId, double value) {
  // Held to the field's range; a whole field keeps its ordered partner
  // behind it.
  float stored = 0.0f;
  const PageField* f = DeclaredField(controlId);
  if (StoreDeclaredField(controlId, value, true, &stored) && f->type == PageField::Type::U32)
    KeepOrder(controlId, static_cast<std::uint32_t>(stored));
  Commit();
}

void CCfgTransmissionTCC::KeepOrder(int controlId, std::uint32_t c) {
  for (const OrderRule& r : kRules) {
    if (r.edited != controlId) continue;
    const PageField* partner = DeclaredField(r.partner);
    const std::uint32_t other = ConstImage().U32(partner->offset);
    if (!Crosses(r.when, c, other) || (r.step < 0 && c == 0)) return;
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
    if (IsUndoCapture(0)) SaveUndoState(info.controlId);
    const bool lock = info.controlId == kLockRowId;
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
    for (int c = 0; c < 2; ++c) {
      std::array<float, kPoints> values{};
      m_graph->GetCurveValues(c, values.data());
      const std::size_t curve = c == 0 ? kTccLock : kTccUnlock;
      for (int i = 0; i < kPoints; ++i)
        image.SetF32(curve + 4 * std::size_t(i), typedvalue::ClampF(values[static_cast<std::size_t>(i)], 0.0, top));
      CGridCtrl3D* row = c == 0 ? m_lockRow.data() : m_unlockRow.data();
      if (row) {
        for (int i = 0; i < kPoints; ++i) values[static_cast<std::size_t>(i)] = image.F32(curve + 4 * std::size_t(i));
        WriteRowValues(*row, values.data(), GearTextColor(c));
        row->InvalidateGrid();
      }
    }
  }
  Commit();
}

void CCfgTransmissionTCC::SaveUndoState(int) { m_speeds.SaveSnapshot(kTccLock); }

void CCfgTransmissionTCC::UndoLast(int) {
  if (!m_speeds.Undo(kTccLock)) return;
  LoadPage();
  Commit();
}

int CCfgTransmissionTCC::OnConfigNotify(int hint) {
  // Live values are marked in the lock/unlock view only.
  if (!IsRetrieveHint(hint)) return m_speeds.OnHint(hint, m_nViewId == kLockView);
  LoadPage();
  return 1;
}

int CCfgTransmissionTCC::TransferPage(int retrieve) {
  const ImageRange range = m_nViewId == kLockView   ? kTccSpeedsRange
                           : m_nViewId == kSlewView ? kTccSlewRange
                                                    : kTccParametersRange;
  QueueIcfRange(IcfType::Transmission, retrieve, range.offset, range.length);
  return 1;
}
