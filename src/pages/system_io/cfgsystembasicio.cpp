#include "pages/system_io/cfgsystembasicio.h"

#include <QComboBox>
#include <QCursor>
#include <algorithm>
#include <cmath>

#include "shared/settings/prefs.h"
#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "configdoc/io_records.h"
#include "configdoc/units.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "app/workspace/place.h"
#include "pages/system_io/core/systemicf.h"
#include "pages/system_io/system_page_helpers.h"
#include "pages/system_io/table_undo.h"
#include "pages/system_io/typedcell.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

using page::Place;
using B = CCfgSystemBasicIO;
using namespace system_icf;

namespace {

constexpr int kCfgsystembasicioViews[5] = {B::kFansView, B::kTccView, B::kRetardView, B::kDatalogView, B::kCanView};
constexpr const char* kViewCaptions[5] = {"Fans/Pumps/AC", "TCC", "Timing Retard", "Datalog", "CAN Bus"};
constexpr ImageRange kViewBlocks[5] = {kFansBlock, kTccBlock, kRetardBlock, kDatalogBlock, kCanBlock};
int ViewIndex(int viewId) {
  for (int v = 0; v < 5; ++v)
    if (kCfgsystembasicioViews[v] == viewId) return v;
  return -1;
}

// The numeric fields; the two pressures take their range from the MAP sensor.
constexpr auto kPressure = PageField::Units::Pressure;
constexpr PageField kCfgsystembasicioFields[] = {
    {B::kFan1OnId, kFan1On, 1, 300, 1, "%.0f\xB0" "F"},
    {B::kFan1OffId, kFan1Off, 0, 299, 1, "%.0f\xB0" "F"},
    {B::kFan2OnId, kFan2On, 1, 300, 1, "%.0f\xB0" "F"},
    {B::kFan2OffId, kFan2Off, 0, 299, 1, "%.0f\xB0" "F"},
    {B::kPumpTpsId, kPumpTps, 0, 100, 0.1f, "%.1f %%"},
    {B::kPumpRpmId, kPumpRpm, 0, 15000, 1, "%.0f RPM"},
    {B::kPumpPressureId, kPumpPressure, 0, 0, 1, "%.0f kPa", kPressure},
    {B::kAcTpsId, kAcTps, 0, 100, 1, "%.0f %%"},
    {B::kAcCoolantId, kAcCoolant, 0, 300, 0.1f, "%.1f\xB0" "F"},
    {B::kIacKickAmountId, kIacKickAmount, 0, 100, 1, "%.0f %%"},
    {B::kTccMinTpsId, kTccMinTps, 0, 100, 0.1f, "%.1f %%"},
    {B::kTccMinRpmId, kTccMinRpm, 500, 15000, 1, "%.0f RPM"},
    {B::kWotTpsValueId, kWotTpsValue, 0, 100, 0.1f, "%.1f %%"},
    {B::kWotPressureId, kWotPressure, 0, 0, 1, "%.0f kPa", kPressure},
    {B::kWotTimeValueId, kWotTimeValue, 0, 30, 0.1f, "%.1f sec"},
    {B::kTccMinCoolantId, kTccMinCoolant, -40, 260, 1, "%.0f\xB0" "F"},
};

// Check boxes that switch a System I/O item with the page's enable word.
struct IoCheck {
  int id;
  std::size_t word;
  std::size_t item;
};
constexpr IoCheck kIoChecks[] = {
    {B::kIacKickId, kIacKick, kIacKickItem},
    {B::kRetard1Id, kRetardEnables[0], kRetardItems[0]},
    {B::kRetard2Id, kRetardEnables[1], kRetardItems[1]},
    {B::kDatalogInputId, kDatalogInput, kDatalogItem},
    {B::kFan1Id, kFan1, kFan1Item},
    {B::kFan2Id, kFan2, kFan2Item},
    {B::kPumpId, kPump, kPumpItem},
    {B::kAcId, kAc, kAcItem},
    {B::kTccId, kTcc, kTccItem},
};
const IoCheck* IoCheckOf(int id) {
  for (const IoCheck& c : kIoChecks)
    if (c.id == id) return &c;
  return nullptr;
}

// The time axes of the two retard tables, seconds.
constexpr float kRetardTimes[2][16] = {
    {0, 0.33f, 0.67f, 1, 1.33f, 1.67f, 2, 2.33f, 2.67f, 3, 3.33f, 3.67f, 4, 4.33f, 4.67f, 5},
    {0, 0.53f, 1.07f, 1.6f, 2.13f, 2.67f, 3.2f, 3.73f, 4.27f, 4.8f, 5.33f, 5.87f, 6.4f, 6.93f, 7.47f, 8}};

constexpr system_io::AnchorRange kCfgsystembasicioRanges[] = {
    {900, 901, "#TimingRetardTable"},
    {1160, 1160, "#FansPumpsACACKick"},
    {2148, 2148, "#FansPumpsACACKick"},
    {1161, 1161, "#FansPumpsACFansOn"},
    {1163, 1163, "#FansPumpsACFansOn"},
    {1356, 1356, "#FansPumpsACFansOn"},
    {1359, 1359, "#FansPumpsACFansOn"},
    {1162, 1162, "#FansPumpsACFansOff"},
    {1164, 1164, "#FansPumpsACFansOff"},
    {1357, 1358, "#FansPumpsACFansOff"},
    {1165, 1165, "#FansPumpsACACShutdownTPS"},
    {1360, 1360, "#FansPumpsACACShutdownTPS"},
    {1166, 1166, "#FansPumpsACACShutdownCTS"},
    {1361, 1361, "#FansPumpsACACShutdownCTS"},
    {1168, 1168, "#FansPumpsACPumpsTPS"},
    {1363, 1363, "#FansPumpsACPumpsTPS"},
    {1169, 1169, "#FansPumpsACPumpsRPM"},
    {1364, 1364, "#FansPumpsACPumpsRPM"},
    {1170, 1170, "#FansPumpsACPumpsBoost"},
    {1365, 1365, "#FansPumpsACPumpsBoost"},
    {1326, 1326, "#TCC"},
    {2150, 2150, "#TCC"},
    {1348, 1348, "#FansPumpsACFans"},
    {1350, 1350, "#FansPumpsACACShutdown"},
    {1354, 1354, "#FansPumpsACPumps"},
    {1380, 1380, "#TimingRetard"},
    {2823, 2823, "#TimingRetard"},
    {2144, 2145, "#FansPumpsACFansEnable"},
    {2146, 2146, "#FansPumpsACPumpsEnable"},
    {2147, 2147, "#FansPumpsACACShutdownEnable"},
    {2151, 2151, "#FansPumpsAC"},
    {2184, 2184, "#TCCEnable"},
    {2185, 2185, "#TCCMinTPS"},
    {2195, 2195, "#TCCMinTPS"},
    {2186, 2186, "#TCCMinRPM"},
    {2194, 2194, "#TCCMinRPM"},
    {2187, 2188, "#TCCWOTUnlockTPS"},
    {2189, 2190, "#TCCWOTUnlockMAP"},
    {2191, 2192, "#TCCWOTUnlockTime"},
    {2193, 2193, "#TCCMinTemp"},
    {2196, 2196, "#TCCMinTemp"},
    {2824, 2825, "#TimingRetardEnable"},
    {2987, 2987, "#Datalog"},
    {2988, 2988, "#DatalogEnable"},
    {2991, 2991, "#DatalogEnable"},
    {4176, 4179, "#TimingRetardXAxis"},
    {4614, 4615, "#DatalogDiagnostic"},
    {4708, 4712, "#CANBus"},
};
constexpr auto kCfgsystembasicioAnchors = system_io::ExpandAnchors<system_io::CountAnchors(kCfgsystembasicioRanges)>(kCfgsystembasicioRanges);

// The right-aligned captions set up at initialisation.
constexpr int kCfgsystembasicioLabelIds[] = {1356, 1357, 1359, 1358, 1360, 1361, 1363, 1364, 1365,
                             2195, 2194, 2196, 4178, 4179, 4614, 4711, 4712};

}  // namespace

B::CCfgSystemBasicIO(QWidget* parent) : CConfigDlg(kDialogId, kPageId, IcfType::System, {}, parent) {
  m_strHelpTopic = "tuning/system/system_basic_io.htm";
  SetDefinitionsHelp("definitions/system/system_basic_io.htm", kCfgsystembasicioAnchors);
  DeclareFields(kCfgsystembasicioFields);
  DeclareUndoStack(0, {kGridIds[0]});
  DeclareUndoStack(1, {kGridIds[1]});
  m_nViewId = kFansView;
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 1018, 450));
  for (int v = 0; v < 5; ++v) {
    auto* button = Place(new CGDIPCfgButton(this, QString::fromLatin1(kViewCaptions[v])), kCfgsystembasicioViews[v],
                         QRect(10 + 156 * v, 8, 150, 26));
    button->SetControlId(kCfgsystembasicioViews[v]);
    connect(button, &CGDIPCfgButton::command, this, [this](int id) { OnViewButton(id); });
    m_viewButtons[static_cast<std::size_t>(v)] = button;
  }

  int view = 0;  // the view the next controls belong to
  auto keep = [this, &view](QWidget* w) { m_viewControls[static_cast<std::size_t>(view)].push_back(w); };
  auto group = [&](int id, const char* caption, const QRect& r) {
    auto* g = Place(new CGDIPFrame(this, QString::fromLatin1(caption)), id, r);
    keep(g);
    return g;
  };
  auto label = [&](int id, const char* text, const QRect& r) {
    keep(Place(new CGDIPGlowLabel(this, QString::fromLatin1(text)), id, r));
  };
  auto edit = [&](int id, const QRect& r) {
    auto* e = Place(new CNumericEdit(this, id), id, r);
    connect(e, &CNumericEdit::nenChanged, this, [this](int cid, double v) { OnNumericChanged(cid, v); });
    keep(e);
  };
  auto check = [&](int id, const char* text, const QRect& r, bool ioItem) {
    auto* b = Place(new CGDIPCheckbox(this, QString::fromLatin1(text)), id, r);
    b->SetControlId(id);
    if (ioItem) connect(b, &CGDIPCheckbox::command, this, [this](int cid) { OnIoCheck(cid); });
    else connect(b, &CGDIPCheckbox::command, this, [this](int cid) { OnWotCheck(cid); });
    keep(b);
  };
  auto combo = [&](int id, const QRect& r, std::initializer_list<const char*> items) {
    auto* c = Place(new CComboBoxNoScroll(this), id, r);
    for (const char* item : items) c->addItem(QString::fromLatin1(item));
    c->setCurrentIndex(-1);
    connect(c, &QComboBox::activated, this, [this, id] { OnCombo(id); });
    keep(c);
  };
  constexpr int kLabelX = 20, kLabelW = 170, kEditX = 196, kEditW = 150;
  // A caption and its field, `dx` to the right of the first column.
  auto row = [&](int labelId, const char* text, int editId, int y, int dx = 0) {
    label(labelId, text, QRect(kLabelX + dx, y - 2, kLabelW, 26));
    edit(editId, QRect(kEditX + dx, y, kEditW, 24));
  };
  constexpr int kRight = 180;

  // Fans, pumps and A/C.
  group(1348, "ELECTRIC FANS", QRect(10, 42, 560, 96));
  check(kFan1Id, "Fan #1", QRect(24, 70, 100, 22), true);
  label(1356, "On", QRect(124, 68, 40, 26));
  edit(kFan1OnId, QRect(170, 70, 150, 24));
  label(1357, "Off", QRect(330, 68, 40, 26));
  edit(kFan1OffId, QRect(376, 70, 150, 24));
  check(kFan2Id, "Fan #2", QRect(24, 104, 100, 22), true);
  label(1359, "On", QRect(124, 102, 40, 26));
  edit(kFan2OnId, QRect(170, 104, 150, 24));
  label(1358, "Off", QRect(330, 102, 40, 26));
  edit(kFan2OffId, QRect(376, 104, 150, 24));
  group(1354, "FUEL PUMPS", QRect(10, 146, 560, 128));
  check(kPumpId, "Secondary", QRect(24, 172, 140, 22), true);
  row(1363, "TPS", kPumpTpsId, 180, kRight);
  row(1364, "RPM", kPumpRpmId, 208, kRight);
  row(1365, "Manifold Pressure", kPumpPressureId, 236, kRight);
  m_lowestGroup[0] = group(1350, "AIR CONDITIONING", QRect(10, 282, 560, 150));
  check(kAcId, "A/C Shutdown", QRect(24, 308, 140, 22), true);
  row(1360, "Max TPS", kAcTpsId, 316, kRight);
  row(1361, "Max Coolant Temp", kAcCoolantId, 344, kRight);
  check(kIacKickId, "IAC Kick", QRect(24, 390, 140, 22), true);
  edit(kIacKickAmountId, QRect(kEditX + kRight, 388, kEditW, 24));

  // Torque converter clutch.
  view = 1;
  m_lowestGroup[1] = group(1326, "LOCKUP SETTINGS", QRect(10, 42, 560, 250));
  check(kTccId, "Enable Torque Converter Clutch Output", QRect(24, 68, 320, 22), true);
  row(2195, "Min TPS For Lockup", kTccMinTpsId, 98);
  row(2194, "Min RPM For Lockup", kTccMinRpmId, 126);
  row(2196, "Min Coolant Temp For Lockup", kTccMinCoolantId, 154);
  check(kWotTpsId, "WOT Unlock TPS", QRect(24, 188, 170, 22), false);
  edit(kWotTpsValueId, QRect(kEditX, 186, kEditW, 24));
  check(kWotMapId, "WOT Unlock MAP", QRect(24, 218, 170, 22), false);
  edit(kWotPressureId, QRect(kEditX, 216, kEditW, 24));
  check(kWotTimeId, "WOT Unlock Time", QRect(24, 248, 170, 22), false);
  edit(kWotTimeValueId, QRect(kEditX, 246, kEditW, 24));

  // Timing retards.
  view = 2;
  m_lowestGroup[2] = group(1380, "TIMING RETARDS", QRect(10, 42, 1000, 206));
  for (int k = 0; k < 2; ++k) {
    const int top = 68 + 88 * k;
    check(k == 0 ? kRetard1Id : kRetard2Id, k == 0 ? "Retard #1" : "Retard #2", QRect(24, top, 140, 22), true);
    label(k == 0 ? 4178 : 4179, "X Axis", QRect(740, top - 2, 60, 26));
    combo(kAxisComboIds[k], QRect(806, top, 180, 24), {"RPM", "Time"});
    SetPlaceholderRect(kGridPlaces[k], QRect(20, top + 28, 980, 52));
  }

  // The internal ECU datalogger.
  view = 3;
  m_lowestGroup[3] = group(2991, "INTERNAL ECU DATALOGGER", QRect(10, 42, 560, 100));
  check(kDatalogInputId, "Enable Input for Internal ECU Log", QRect(24, 68, 320, 22), true);
  label(4614, "Diagnostic Type", QRect(kLabelX, 98, kLabelW, 26));
  combo(kDiagnosticTypeId, QRect(kEditX, 100, 180, 24),
        {"Type 1", "Type 2", "Type 3", "Type 4", "Type 5", "Type 6", "Type 7", "Type 8", "Type 9", "Type 10"});

  // CAN buses.
  view = 4;
  m_lowestGroup[4] = group(4708, "CAN BUS", QRect(10, 42, 560, 100));
  label(4711, "CAN Bus 1 Type", QRect(kLabelX, 68, kLabelW, 26));
  combo(kCanTypeIds[0], QRect(kEditX, 70, 200, 24), {});
  label(4712, "CAN Bus 2 Type", QRect(kLabelX, 102, kLabelW, 26));
  combo(kCanTypeIds[1], QRect(kEditX, 104, 200, 24), {});

  for (auto& controls : m_viewControls)
    for (QWidget* w : controls)
      if (qobject_cast<CGDIPFrame*>(w)) w->lower();
  m_frame->lower();
}

B::~CCfgSystemBasicIO() = default;

bool B::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  SetupDeclaredFields();
  SetUpPressureEdits();
  for (int id : kCfgsystembasicioLabelIds) {
    auto* l = orv::FindControl<CGDIPGlowLabel>(this, id);
    SetupTextLabel(*l, l->GetText(), orv::StringAlignmentFar);
  }
  for (int id : kCanTypeIds) {
    auto* c = orv::FindControl<QComboBox>(this, id);
    c->clear();
    c->addItem(QStringLiteral("Orvane Standard"), 0);
    c->addItem(QStringLiteral("Trakvel"), 1);
    c->addItem(QStringLiteral("Not In Use"), 255);
    c->setCurrentIndex(-1);
  }
  CreateRetardGrids();
  OnViewButton(kFansView);
  return true;
}

void B::SetUpPressureEdits() {
  CConfigDoc* doc = GetDocument();
  float lo = doc ? doc->GetMapSensorMin() : 0.0f;
  float hi = doc ? doc->GetMapSensorMax() : 0.0f;
  const bool psi = Preferences().PressureIsPSI;
  if (psi) {
    lo = KpaToPsig(lo);
    hi = KpaToPsig(hi);
  }
  // A calibration that is no range gives an empty one at 0.
  if (!std::isfinite(lo)) lo = 0.0f;
  if (!std::isfinite(hi)) hi = lo;
  if (lo > hi) std::swap(lo, hi);
  for (int id : {kPumpPressureId, kWotPressureId}) {
    auto* e = orv::FindControl<CNumericEdit>(this, id);
    if (psi)
      e->SetParameters(lo, hi, 0.1, "%.1f PSIA", "%.1f");
    else
      e->SetParameters(lo, hi, 1.0, "%.0f kPa", "%.0f");
  }
}

// ---- views ----

void B::OnViewButton(int viewId) {
  const int v = ViewIndex(viewId);
  if (v < 0) return;
  m_nViewId = viewId;
  for (int k = 0; k < 5; ++k)
    for (QWidget* w : m_viewControls[static_cast<std::size_t>(k)]) w->setVisible(k == v);
  for (int k = 0; k < 2; ++k)
    if (Grid(k)) Grid(k)->setVisible(viewId == kRetardView);
  LoadPage();
  if (viewId == kRetardView) {
    ClearUndo(0);
    ClearUndo(1);
  }
  FitFrameToControl(m_frame, m_lowestGroup[static_cast<std::size_t>(v)]);
}

// ---- the page contract ----

void B::Follow(std::initializer_list<int> labels, std::initializer_list<int> controls, bool on) {
  for (int id : labels) {
    auto* l = orv::FindControl<CGDIPGlowLabel>(this, id);
    l->m_bEnabledLook = on;
    l->SetText(l->GetText());
  }
  for (int id : controls) {
    if (auto* e = orv::FindControl<CNumericEdit>(this, id)) e->Enable(on);
    else if (auto* w = orv::FindControl<QWidget>(this, id)) w->setEnabled(on);
  }
}

void B::UpdateDependents(int checkId) {
  const orv::cfg::ImageView sys = ConstImage();
  switch (checkId) {
    case kFan1Id: Follow({}, {kFan1OnId, kFan1OffId}, sys.I32(kFan1) != 0); break;
    case kFan2Id: Follow({}, {kFan2OnId, kFan2OffId}, sys.I32(kFan2) != 0); break;
    case kPumpId:
      Follow({1363, 1364, 1365}, {kPumpTpsId, kPumpRpmId, kPumpPressureId}, sys.I32(kPump) != 0);
      break;
    case kAcId: Follow({1360, 1361}, {kAcTpsId, kAcCoolantId}, sys.I32(kAc) != 0); break;
    case kIacKickId: Follow({}, {kIacKickAmountId}, sys.I32(kIacKick) != 0); break;
    case kTccId: UpdateTccControls(); break;
    case kRetard1Id:
    case kRetard2Id: {
      const int k = checkId == kRetard1Id ? 0 : 1;
      if (Grid(k)) Grid(k)->setEnabled(sys.I32(kRetardEnables[k]) != 0);
      break;
    }
    default: break;
  }
}

int B::LoadPage() {
  if (!GetDocument()) return 1;
  const orv::cfg::ImageView sys = ConstImage();
  SetUpPressureEdits();
  for (const IoCheck& c : kIoChecks) {
    orv::FindControl<CGDIPCheckbox>(this, c.id)->SetCheck(sys.I32(c.word) != 0);
    UpdateDependents(c.id);
  }
  orv::FindControl<CGDIPCheckbox>(this, kWotTpsId)->SetCheck(sys.I32(kWotTps) != 0);
  orv::FindControl<CGDIPCheckbox>(this, kWotMapId)->SetCheck(sys.I32(kWotMap) != 0);
  orv::FindControl<CGDIPCheckbox>(this, kWotTimeId)->SetCheck(sys.I32(kWotTime) != 0);
  UpdateTccControls();
  LoadDeclaredFields();
  for (int k = 0; k < 2; ++k)
    system_io::SelectStoredIndex(orv::FindControl<QComboBox>(this, kAxisComboIds[k]), sys.I32(kRetardAxes[k]));
  system_io::SelectStoredIndex(orv::FindControl<QComboBox>(this, kDiagnosticTypeId), sys.I32(kDiagnosticType));
  for (int k = 0; k < 2; ++k) SelectComboItemByData(orv::FindControl<QComboBox>(this, kCanTypeIds[k]), sys.I32(kCanTypes[k]));
  FillRetardGrids();
  for (CGDIPCfgButton* b : m_viewButtons) b->update();
  return 1;
}

void B::UpdateTccControls() {
  const orv::cfg::ImageView sys = ConstImage();
  const bool on = sys.I32(kTcc) != 0;
  Follow({2195, 2194, 2196}, {kTccMinTpsId, kTccMinRpmId, kTccMinCoolantId, kWotTpsId, kWotMapId, kWotTimeId}, on);
  Follow({}, {kWotTpsValueId}, on && sys.I32(kWotTps) != 0);
  Follow({}, {kWotPressureId}, on && sys.I32(kWotMap) != 0);
  Follow({}, {kWotTimeValueId}, on && sys.I32(kWotTime) != 0);
}

int B::OnConfigNotify(int hint) {
  if (IsRetrieveHint(hint)) return LoadPage();
  return 0;
}

int B::TransferPage(int retrieve) {
  const int v = ViewIndex(m_nViewId);
  const ImageRange block = v < 0 ? ImageRange{0, 0} : kViewBlocks[v];
  QueueIcfRange(IcfType::System, retrieve, block.offset, block.length);
  return 1;
}

// ---- edits ----

void B::OnNumericChanged(int controlId, double value) {
  if (!StoreDeclaredField(controlId, value)) return;
  orv::cfg::ImageRef sys = Image();
  const float v = static_cast<float>(value);
  auto follow = [&](std::size_t at, float to, int editId) {
    sys.SetF32(at, to);
    orv::FindControl<CNumericEdit>(this, editId)->SetValue(to, false);
  };
  // Each fan switches off below the temperature it switches on at.
  switch (controlId) {
    case kFan1OnId:
      if (sys.F32(kFan1Off) >= v) follow(kFan1Off, v - 1, kFan1OffId);
      break;
    case kFan1OffId:
      if (v >= sys.F32(kFan1On)) follow(kFan1On, v + 1, kFan1OnId);
      break;
    case kFan2OnId:
      if (sys.F32(kFan2Off) >= v) follow(kFan2Off, v - 1, kFan2OffId);
      break;
    case kFan2OffId:
      if (v >= sys.F32(kFan2On)) follow(kFan2On, v + 1, kFan2OnId);
      break;
    default: break;
  }
  Commit();
}

void B::OnIoCheck(int controlId) {
  const IoCheck* c = IoCheckOf(controlId);
  if (!GetDocument() || !c) return;
  orv::cfg::ImageRef sys = Image();
  auto* box = orv::FindControl<CGDIPCheckbox>(this, controlId);
  std::int32_t enable = sys.I32(c->word);
  if (!ApplyIoEnableCheck(*box, &enable, IoItemAt(sys, c->item))) return;
  sys.SetI32(c->word, enable);
  UpdateDependents(controlId);
  Commit();
}

void B::OnWotCheck(int controlId) {
  if (!GetDocument()) return;
  const std::size_t at = controlId == kWotTpsId ? kWotTps : controlId == kWotMapId ? kWotMap : kWotTime;
  const bool on = orv::FindControl<CGDIPCheckbox>(this, controlId)->GetCheck() != 0;
  Image().SetI32(at, on ? 1 : 0);
  UpdateTccControls();
  Commit();
}

void B::OnCombo(int controlId) {
  auto* combo = orv::FindControl<QComboBox>(this, controlId);
  const int index = combo->currentIndex();
  if (!GetDocument() || index < 0) return;
  orv::cfg::ImageRef sys = Image();
  switch (controlId) {
    case kAxisComboIds[0]:
    case kAxisComboIds[1]:
      sys.SetI32(kRetardAxes[controlId == kAxisComboIds[0] ? 0 : 1], index);
      FillRetardGrids();
      break;
    case kDiagnosticTypeId: sys.SetI32(kDiagnosticType, index); break;
    case kCanTypeIds[0]:
    case kCanTypeIds[1]: sys.SetI32(kCanTypes[controlId == kCanTypeIds[0] ? 0 : 1], GetComboSelectedData(combo)); break;
    default: return;
  }
  Commit();
}

// ---- retard tables ----

void B::CreateRetardGrids() {
  for (int k = 0; k < 2; ++k) {
    auto& g = m_grids[static_cast<std::size_t>(k)];
    DropGrids(g);
    g = new CGridCtrlFixedAxis(this);
    g->CreateTable(this, PlaceholderRect(kGridPlaces[k]), 2, 16, kGridIds[k]);
    g->m_fClearValue = 0.0f;
  }
}

int B::FillRetardGrids() {
  const orv::cfg::ImageView sys = ConstImage();
  for (int k = 0; k < 2; ++k) {
    CGridCtrlFixedAxis* g = Grid(k);
    if (!g) continue;
    const bool rpm = sys.I32(kRetardAxes[k]) == 0;
    for (int i = 0; i < 16; ++i) {
      const std::size_t at = 4 * static_cast<std::size_t>(i);
      g->FormatCellText(0, i, "%.1f", static_cast<double>(sys.F32(kRetardTables[k] + at)));
      if (rpm) g->FormatCellText(1, i, "%.0f", static_cast<double>(sys.F32(kRpmScale + at)));
      else g->FormatCellText(1, i, "%.2f", static_cast<double>(kRetardTimes[k][i]));
    }
    g->InvalidateGrid();
  }
  return 1;
}

long B::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kGridIds[0] && info.controlId != kGridIds[1]) return 0;
  switch (info.code) {
    case GVN_CELLEDITED: OnCellEdited(info.controlId, info.row, info.column); break;
    case GVN_TABLECHANGED: Commit(); break;
    case NM_RCLICK: OnRightClick(info.controlId); break;
    default: break;
  }
  return 0;
}

void B::OnCellEdited(int controlId, int row, int column) {
  // Each table is its own undo stack: the stack is the table's index.
  const int k = UndoStackOf(controlId);
  CGridCtrlFixedAxis* g = Grid(k);
  orv::cfg::ImageRef sys = Image();
  // The axis row is read-only: only the values change.
  if (!g || row != 0 || column < 0 || column > 15 || !GetDocument()) return;
  if (IsCaptureOf(controlId)) SaveUndoState(controlId);
  const float v = system_io::TypedCellValue(*g, row, column, 0.0f, kRetardMax, "%.1f");
  sys.SetF32(kRetardTables[k] + 4 * static_cast<std::size_t>(column), v);
}

void B::OnRightClick(int controlId) {
  CGridCtrlFixedAxis* g = Grid(UndoStackOf(controlId));
  if (g && ShowFixedAxisPopup(*g, QCursor::pos(), QString::fromLatin1(kRpmSourceText)) == ID_EDIT_AXIS_SCALE)
    GoToPage(kSystemIcfCommand, kSensorScalingPage, kRpmScaleView);
}

// ---- undo: one stack per table, a snapshot holds its 16 values ----

void B::SaveUndoState(int controlId) {
  const int k = UndoStackOf(controlId);
  if (k >= 0) system_io::PushTableUndo(*this, k, Image(), kRetardTables[k]);
}

void B::UndoLast(int controlId) {
  const int k = UndoStackOf(controlId);
  if (k < 0 || !system_io::PopTableUndo(*this, k, Image(), kRetardTables[k])) return;
  FillRetardGrids();
  // Marked and sent like every other edit, so that an undo is never lost.
  Commit();
}
