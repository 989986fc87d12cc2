#include "pages/fuel_spark_idle_sensors/cfgfuelmodifiers.h"

#include <QCursor>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "pages/system_io/core/systemicf.h"
#include "pages/fuel_spark_idle_sensors/model/fuelicf.h"
#include "shared/settings/prefs.h"
#include "app/workspace/place.h"
#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/pagevalues.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

using pagevalues::CellNumber;
using page::Place;
using pagevalues::ReadFloats;

namespace {

// The fields of the control view.
using M = CCfgFuelModifiers;
constexpr auto kPlain = PageField::Units::Plain;
constexpr auto kFloat = PageField::Type::F32;
constexpr PageField kFields[] = {
    {M::kDecelWaitId, fuel_icf::kDecelWait, 0, 10, 0.1f, "%.1f sec", kPlain, kFloat, M::kControlView},
    {M::kRpmAddedId, fuel_icf::kRpmAdded, 0, 2000, 1, "%.0f RPM", kPlain, kFloat, M::kControlView},
    {M::kTpsBlankingId, fuel_icf::kTpsBlanking, 1, 25, 0.1f, "%.1f", kPlain, kFloat, M::kControlView},
    {M::kMapBlankingId, fuel_icf::kMapBlanking, 1, 25, 0.1f, "%.1f", kPlain, kFloat, M::kControlView},
};

// Heading 1001 names the coolant table in view 1127 and the air
// temperature enrichment elsewhere; the rest is the same in every view.
constexpr std::array<HelpAnchor, 25> AnchorsWithHeading(const char* heading) {
  return {{{1001, heading},
           {901, "#AFRRatioOffset"},
           {1002, "#AFRRatioOffset"},
           {1012, "#AFRRatioOffset"},
           {1013, "#AFRRatioOffset"},
           {902, "#AirTempEnrichmentYAxis"},
           {903, "#CoolantTempEnrichment"},
           {904, "#CoolantTempEnrichment"},
           {1010, "#CoolantTempEnrichment"},
           {1011, "#CoolantTempEnrichment"},
           {1127, "#CoolantTempEnrichment"},
           {907, "#AirTempEnrichmentGraph"},
           {1129, "#AirTempEnrichment"},
           {2816, "#FuelControl"},
           {2817, "#FuelControl"},
           {4490, "#FuelControl"},
           {2818, "#FuelControlDecelCutoff"},
           {2819, "#FuelControlDecelWaitTime"},
           {2821, "#FuelControlDecelWaitTime"},
           {2820, "#FuelControlRPMAdded"},
           {2822, "#FuelControlRPMAdded"},
           {4500, "#TPSBlanking"},
           {4503, "#TPSBlanking"},
           {4501, "#MAPBlanking"},
           {4502, "#MAPBlanking"}}};
}
constexpr auto kCoolantAnchors = AnchorsWithHeading("#CoolantTempEnrichment");
constexpr auto kOtherAnchors = AnchorsWithHeading("#AirTempEnrichment");

constexpr const char* kDefinitionsTopic = "definitions/fuel/fuel_mod.htm";
constexpr int kViews[] = {CCfgFuelModifiers::kCoolantView, CCfgFuelModifiers::kAirView,
                          CCfgFuelModifiers::kControlView};
constexpr float kEnrichMin = 70.0f, kEnrichMax = 200.0f;
constexpr float kOffsetMax = 5.0f;
constexpr float kAirMax = 300.0f;
constexpr float kTpsBlankingDefault = 15.0f;
constexpr float kMapBlankingDefault = 7.0f;

// Places: cells of 40 x 22 pixels.
constexpr int kCellW = 40, kCellH = 22;
constexpr QRect kMapPlace(34, 74, 54, 8 * kCellH);
constexpr QRect kEnrichPlace(34, 74, 54 + 16 * kCellW, 9 * kCellH);
constexpr QRect kOffsetPlace(34, 336, 54 + 16 * kCellW, 9 * kCellH);
constexpr QRect kAirRowPlace(10, 74, 740, kCellH);

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

CCfgFuelModifiers::CCfgFuelModifiers(QWidget* parent) : CConfigDlg(kDialogId, kPageId, IcfType::Fuel, {}, parent) {
  m_strHelpTopic = "tuning/fuel/fuel_mod.htm";
  SetDefinitionsHelp(kDefinitionsTopic, kCoolantAnchors);
  DeclareFields(kFields);
  // The AFR offset table keeps its own stack.
  DeclareUndoStack(0, {kEnrichGridId, kMapGridId, kAirRowGridId, kGraphId});
  DeclareUndoStack(1, {kOffsetGridId});
  m_nViewId = kCoolantView;
  resize(760, 580);

  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 756, 574));
  const char* captions[] = {"Coolant Temp Enrichment", "Air Temp Enrichment", "Fuel Control"};
  for (int v = 0; v < 3; ++v) {
    auto* button = Place(new CGDIPCfgButton(this, QString::fromLatin1(captions[v])), kViews[v],
                                QRect(10 + 196 * v, 8, 190, 26));
    button->SetControlId(kViews[v]);
    connect(button, &CGDIPCfgButton::command, this, [this](int id) { OnViewButton(id); });
    m_viewButtons[static_cast<std::size_t>(v)] = button;
  }
  m_heading1 = Place(new CGDIPGlowLabel(this), kHeading1Id, QRect(10, 42, 740, 26));
  m_heading2 = Place(new CGDIPGlowLabel(this), kHeading2Id, QRect(10, 304, 740, 26));
  m_enrichY =
      Place(new CGDIPLabel(this, QStringLiteral("Y axis")), kEnrichYLabelId, QRect(8, 74, 24, 8 * kCellH));
  m_enrichX = Place(new CGDIPLabel(this, QStringLiteral("X axis")), kEnrichXLabelId,
                           QRect(88, 74 + 9 * kCellH + 2, 16 * kCellW, 20));
  m_offsetY =
      Place(new CGDIPLabel(this, QStringLiteral("Y axis")), kOffsetYLabelId, QRect(8, 336, 24, 8 * kCellH));
  m_offsetX = Place(new CGDIPLabel(this, QStringLiteral("X axis")), kOffsetXLabelId,
                           QRect(88, 336 + 9 * kCellH + 2, 16 * kCellW, 20));
  m_graph = Place(new CGDIPGraph(this), kGraphId, QRect(10, 100, 740, 340));
  connect(m_graph, &CGDIPGraph::graphChanged, this, &CCfgFuelModifiers::OnGraphChanged);

  m_decelFrame =
      Place(new CGDIPFrame(this, QStringLiteral("DECEL FUEL CUTOFF")), kDecelFrameId, QRect(10, 42, 364, 156));
  m_accelFrame =
      Place(new CGDIPFrame(this, QStringLiteral("ACCEL ENRICHMENT")), kAccelFrameId, QRect(386, 42, 364, 156));
  m_decelEnable =
      Place(new CGDIPCheckbox(this, QStringLiteral("Enable")), kDecelEnableId, QRect(26, 68, 120, 22));
  m_decelEnable->SetControlId(kDecelEnableId);
  connect(m_decelEnable, &CGDIPCheckbox::command, this, [this] { OnDecelEnable(); });
  m_decelWaitLabel = Place(new CGDIPGlowLabel(this), kDecelWaitLabelId, QRect(20, 98, 178, 22));
  m_rpmAddedLabel = Place(new CGDIPGlowLabel(this), kRpmAddedLabelId, QRect(20, 130, 178, 40));
  m_decelWait = Place(new CNumericEdit(this, kDecelWaitId), kDecelWaitId, QRect(206, 96, 150, 26));
  m_rpmAdded = Place(new CNumericEdit(this, kRpmAddedId), kRpmAddedId, QRect(206, 136, 150, 26));
  m_tpsBlankingLabel = Place(new CGDIPGlowLabel(this), kTpsBlankingLabelId, QRect(396, 70, 170, 40));
  m_mapBlankingLabel = Place(new CGDIPGlowLabel(this), kMapBlankingLabelId, QRect(396, 122, 170, 40));
  m_tpsBlanking = Place(new CNumericEdit(this, kTpsBlankingId), kTpsBlankingId, QRect(580, 76, 150, 26));
  m_mapBlanking = Place(new CNumericEdit(this, kMapBlankingId), kMapBlankingId, QRect(580, 128, 150, 26));
  for (CNumericEdit* edit : {m_decelWait, m_rpmAdded, m_tpsBlanking, m_mapBlanking})
    connect(edit, &CNumericEdit::nenChanged, this, &CCfgFuelModifiers::OnEditChanged);
  m_decelFrame->lower();
  m_accelFrame->lower();
  m_frame->lower();

  SetPlaceholderRect(kPlaceMap, kMapPlace);
  SetPlaceholderRect(kPlaceEnrich, kEnrichPlace);
  SetPlaceholderRect(kPlaceOffset, kOffsetPlace);
  SetPlaceholderRect(kPlaceAirRow, kAirRowPlace);
}

CCfgFuelModifiers::~CCfgFuelModifiers() = default;

bool CCfgFuelModifiers::OnInitDialog() {
  m_bLoading = true;
  CConfigDlg::OnInitDialog();
  const QString mapLabel = Prefs().PressureIsPSI ? QStringLiteral("MAP (PSIA)") : QStringLiteral("MAP (kPa)");
  for (CGDIPLabel* y : {m_enrichY, m_offsetY}) {
    y->SetText(mapLabel);
    y->m_fAngle = 90.0f;
    y->ResetBuffers();
  }
  for (CGDIPLabel* x : {m_enrichX, m_offsetX}) x->SetText(QStringLiteral("Coolant Temperature (\u00B0F)"));
  SetupTextLabel(*m_decelWaitLabel, QStringLiteral("Decel Wait Time"), orv::StringAlignmentFar);
  SetupTextLabel(*m_rpmAddedLabel, QStringLiteral("RPM Added to Idle for\nFuel Reactivation"), orv::StringAlignmentFar);
  SetupTextLabel(*m_tpsBlankingLabel, QStringLiteral("AE vs TPS\nRoC Blanking"), orv::StringAlignmentFar);
  SetupTextLabel(*m_mapBlankingLabel, QStringLiteral("AE vs MAP\nRoC Blanking"), orv::StringAlignmentFar);
  SetupDeclaredFields();
  m_graph->EnablePointTips();
  CreateGrids();
  OnViewButton(kCoolantView);
  m_bLoading = false;
  return true;
}

void CCfgFuelModifiers::CreateGrids() {
  DropGrids(m_map, m_enrich, m_offset, m_airRow);
  const QRect mapPlace = PlaceholderRect(kPlaceMap);
  m_map = new CGridCtrl3D(this);
  m_map->CreateColumn(this, mapPlace, 8, kMapGridId, 14);
  // The enrichment table starts where the MAP column ends.
  QRect enrichPlace = PlaceholderRect(kPlaceEnrich);
  enrichPlace.setLeft(mapPlace.right() + 1);
  m_enrich = new CGridCtrlFixedAxis(this);
  m_enrich->CreateTable(this, enrichPlace, 9, 16, kEnrichGridId);
  m_enrich->m_fClearValue = kEnrichMin;
  m_offset = new CGridCtrlFixedAxis(this);
  m_offset->Create9x17(this, PlaceholderRect(kPlaceOffset), kOffsetGridId);
  m_offset->m_fClearValue = 0.0f;
  m_airRow = new CGridCtrl3D(this);
  m_airRow->CreateRow16(this, PlaceholderRect(kPlaceAirRow), kAirRowGridId);
  m_airRow->m_fClearValue = 0.0f;
  m_airRow->stackUnder(m_heading1);
}

void CCfgFuelModifiers::SetUpGraph() {
  const std::vector<float> mat = MatAxis();
  m_graph->SetXAxis("Manifold Air Temperature",
                    "\xB0"
                    "F",
                    "%.0f", "%.0f", -40, 275, true, true, mat.data());
  m_graph->SetYAxis("Enrichment", "%", "%.1f", "%.0f", 0, 300, true, true, false, 1);
  m_graph->SetTitle("");
}

// ---- views ----

void CCfgFuelModifiers::OnViewButton(int viewId) {
  if (viewId != kCoolantView && viewId != kAirView && viewId != kControlView) return;
  m_nViewId = viewId;
  if (viewId == kCoolantView) {
    SetupHeadingLabel(*m_heading1, QStringLiteral("Coolant Temperature Enrichment %"), orv::StringAlignmentCenter);
    SetupHeadingLabel(*m_heading2, QStringLiteral("A/F Ratio Offset"), orv::StringAlignmentCenter);
    SetDefinitionsHelp(kDefinitionsTopic, kCoolantAnchors);
  } else {
    if (viewId == kAirView) {
      SetupHeadingLabel(*m_heading1, QStringLiteral("Air Temperature Enrichment %"), orv::StringAlignmentCenter);
      SetUpGraph();
    }
    SetDefinitionsHelp(kDefinitionsTopic, kOtherAnchors);
  }
  ShowViewControls();
  LoadPage();
  // Snapshots belong to the view they were taken in.
  ClearUndo(0);
  ClearUndo(1);
  QWidget* last = viewId == kCoolantView ? static_cast<QWidget*>(m_offsetX)
                  : viewId == kAirView   ? static_cast<QWidget*>(m_graph)
                                         : static_cast<QWidget*>(m_decelFrame);
  FitFrameToControl(m_frame, last);
}

void CCfgFuelModifiers::ShowViewControls() {
  const bool coolant = m_nViewId == kCoolantView;
  const bool air = m_nViewId == kAirView;
  const bool control = m_nViewId == kControlView;
  for (QWidget* w : std::initializer_list<QWidget*>{m_heading2, m_enrichY, m_enrichX, m_offsetY, m_offsetX,
                                                    m_map.data(), m_enrich.data(), m_offset.data()})
    if (w) w->setVisible(coolant);
  for (QWidget* w : std::initializer_list<QWidget*>{m_graph, m_airRow.data()})
    if (w) w->setVisible(air);
  for (QWidget* w : std::initializer_list<QWidget*>{m_decelFrame, m_accelFrame, m_decelEnable, m_decelWait, m_rpmAdded,
                                                    m_decelWaitLabel, m_rpmAddedLabel, m_tpsBlanking, m_mapBlanking,
                                                    m_tpsBlankingLabel, m_mapBlankingLabel})
    w->setVisible(control);
  m_heading1->setVisible(!control);
}

// ---- the page contract ----

int CCfgFuelModifiers::LoadPage() {
  m_bLoading = true;
  if (GetDocument()) {
    orv::cfg::ImageRef fuel = Image();
    if (m_nViewId == kAirView) {
      const std::vector<float> mat = MatAxis();
      const std::vector<float> air = ReadFloats(fuel, fuel_icf::kAirEnrichment, 16);
      m_graph->SetXValues(mat.data());
      m_graph->SetYValues(air.data(), true, false);
    } else if (m_nViewId == kControlView) {
      const bool enabled = fuel.I32(fuel_icf::kDecelEnable) == 1;
      m_decelEnable->SetCheck(enabled);
      UpdateDecelControls(enabled);
      // A blanking threshold of 0 is taken as its default: a correction
      // made while loading, written and sent like an edit.
      bool replaced = false;
      if (fuel.F32(fuel_icf::kTpsBlanking) == 0.0f) {
        fuel.SetF32(fuel_icf::kTpsBlanking, kTpsBlankingDefault);
        replaced = true;
      }
      if (fuel.F32(fuel_icf::kMapBlanking) == 0.0f) {
        fuel.SetF32(fuel_icf::kMapBlanking, kMapBlankingDefault);
        replaced = true;
      }
      // A stored value outside a field's range meets the field's own
      // question; Yes stores the bound through OnEditChanged.
      LoadDeclaredFields();
      if (replaced) Commit();
    }
    RefillGrids();
    ShowDataLogTrace();
    ShowDataLogCursor();
  }
  for (CGDIPCfgButton* b : m_viewButtons) b->update();
  m_bLoading = false;
  return 1;
}

int CCfgFuelModifiers::OnConfigNotify(int hint) {
  switch (hint) {
    case cfgpage::kHintOverlay:
      if (!ShowDataLogTrace()) {
        if (m_enrich) m_enrich->HideTraceLine();
        if (m_offset) m_offset->HideTraceLine();
      }
      return 1;
    case cfgpage::kHintLogCursor: ShowDataLogCursor(); return 1;
    case cfgpage::kHintOffline:
      for (CGridCtrlORVX* g :
           {static_cast<CGridCtrlORVX*>(m_enrich.data()), static_cast<CGridCtrlORVX*>(m_airRow.data()),
            static_cast<CGridCtrlORVX*>(m_offset.data())})
        if (g) g->HideTracePoint();
      m_graph->HideLiveValue();
      return 1;
    case cfgpage::kHintOnline: return 1;
    case cfgpage::kHintLiveFrameShown: {
      if (m_bLoading || !GetDocument()) return 1;
      // A channel without a number leaves the marks that need it unmoved.
      const auto live = [this](int channel) { return LiveValue(channel).value_or(NAN); };
      ShowLiveMarks(live(32), live(29), live(31));
      return 1;
    }
    default:
      if (IsRetrieveHint(hint)) {
        LoadPage();
        return 1;
      }
      return 0;
  }
}

int CCfgFuelModifiers::TransferPage(int retrieve) {
  switch (m_nViewId) {
    case kCoolantView:
      QueueIcfRange(IcfType::Fuel, retrieve, fuel_icf::kCoolantBlock, fuel_icf::kCoolantBlockSize);
      break;
    case kAirView: QueueIcfRange(IcfType::Fuel, retrieve, fuel_icf::kAirBlock, fuel_icf::kAirBlockSize); break;
    default: QueueIcfRange(IcfType::Fuel, retrieve, fuel_icf::kControlBlock, fuel_icf::kControlBlockSize); break;
  }
  return 1;
}

// ---- undo: grid 901 on stack 1, everything else on stack 0 ----

void CCfgFuelModifiers::SaveUndoState(int controlId) {
  if (!GetDocument()) return;
  const orv::cfg::ImageView fuel = ConstImage();
  UndoSnapshot snapshot;
  auto copy = [&](std::size_t offset, int count, std::size_t word) {
    pagevalues::SaveWords(fuel, offset, count, snapshot, word);
  };
  if (m_nViewId == kCoolantView) {
    if (controlId == kOffsetGridId) {
      copy(fuel_icf::kAfrOffset, 128, 62);
    } else {
      copy(fuel_icf::kMapPoints, 8, 31);
      copy(fuel_icf::kEnrichment, 128, 62);
    }
  } else if (m_nViewId == kAirView) {
    copy(fuel_icf::kAirEnrichment, 16, 62);
  } else {
    return;
  }
  PushUndoSnapshot(UndoStackOf(controlId), snapshot);
}

void CCfgFuelModifiers::UndoLast(int controlId) {
  UndoSnapshot snapshot;
  if (!GetDocument() || m_nViewId == kControlView || !PopUndoSnapshot(UndoStackOf(controlId), snapshot)) return;
  orv::cfg::ImageRef fuel = Image();
  auto restore = [&](std::size_t offset, int count, std::size_t word) {
    pagevalues::RestoreWords(fuel, offset, count, snapshot, word);
  };
  if (m_nViewId == kCoolantView) {
    if (controlId == kOffsetGridId) {
      restore(fuel_icf::kAfrOffset, 128, 62);
    } else {
      restore(fuel_icf::kMapPoints, 8, 31);
      restore(fuel_icf::kEnrichment, 128, 62);
    }
  } else {
    restore(fuel_icf::kAirEnrichment, 16, 62);
    const std::vector<float> air = ReadFloats(fuel, fuel_icf::kAirEnrichment, 16);
    m_graph->SetYValues(air.data(), false, false);
  }
  RefillGrids();
  ShowDataLogTrace();
  Commit();
}

// ---- grids ----

std::vector<float> CCfgFuelModifiers::CtsAxis() const {
  CConfigDoc* doc = GetDocument();
  if (!doc) return std::vector<float>(16, 0.0f);
  return ReadFloats(static_cast<const CConfigDoc*>(doc)->Image(IcfType::System), system_icf::kCtsScale, 16);
}

std::vector<float> CCfgFuelModifiers::MatAxis() const {
  CConfigDoc* doc = GetDocument();
  if (!doc) return std::vector<float>(16, 0.0f);
  return ReadFloats(static_cast<const CConfigDoc*>(doc)->Image(IcfType::System), system_icf::kMatScale, 16);
}

std::vector<float> CCfgFuelModifiers::MapAxis() const {
  if (!GetDocument()) return std::vector<float>(8, 0.0f);
  return ReadFloats(ConstImage(), fuel_icf::kMapPoints, 8);
}

std::string CCfgFuelModifiers::MapFormat() const { return Prefs().PressureIsPSI ? "%.1f" : "%.0f"; }

float CCfgFuelModifiers::MapShown(float kpa) const { return Prefs().PressureIsPSI ? KpaToPsig(kpa) : kpa; }

void CCfgFuelModifiers::RefillGrids() {
  if (!GetDocument() || !m_enrich || !m_map || !m_offset || !m_airRow) return;
  const orv::cfg::ImageView fuel = ConstImage();
  if (m_nViewId == kCoolantView) {
    const std::vector<float> cts = CtsAxis();
    const std::vector<float> map = MapAxis();
    const std::string mapFormat = MapFormat();
    for (int r = 0; r < 8; ++r) {
      const int k = 7 - r;
      const double shown = static_cast<double>(MapShown(map[static_cast<std::size_t>(k)]));
      m_map->FormatCellText(r, 0, mapFormat.c_str(), shown);
      m_offset->FormatCellText(r, 0, mapFormat.c_str(), shown);
      for (int c = 0; c < 16; ++c) {
        m_enrich->FormatCellText(r, c, "%.0f", static_cast<double>(fuel.F32(fuel_icf::EnrichCell(k, c))));
        m_offset->FormatCellText(r, c + 1, "%.1f", static_cast<double>(fuel.F32(fuel_icf::OffsetCell(k, c))));
      }
    }
    for (int c = 0; c < 16; ++c) {
      m_enrich->FormatCellText(8, c, "%.0f", static_cast<double>(cts[static_cast<std::size_t>(c)]));
      m_offset->FormatCellText(8, c + 1, "%.0f", static_cast<double>(cts[static_cast<std::size_t>(c)]));
    }
    m_map->InvalidateGrid();
    m_enrich->InvalidateGrid();
    m_offset->InvalidateGrid();
  } else if (m_nViewId == kAirView) {
    for (int c = 0; c < 16; ++c)
      m_airRow->FormatCellText(0, c, "%.1f", static_cast<double>(fuel.F32(fuel_icf::kAirEnrichment + 4 * c)));
    m_airRow->InvalidateGrid();
  }
}

long CCfgFuelModifiers::OnGridEvent(const GridNotifyInfo& info) {
  const int id = info.controlId;
  if (id < kOffsetGridId || id > kMapGridId) return 0;
  switch (info.code) {
    case GVN_CELLEDITED: return OnCellEdited(id, info.row, info.column);
    case GVN_TABLECHANGED: Commit(); break;
    case NM_RCLICK:
      if ((id == kOffsetGridId || id == kEnrichGridId) && info.row == 8) {
        auto* grid = static_cast<CGridCtrlORVX*>(id == kOffsetGridId ? m_offset.data() : m_enrich.data());
        if (grid &&
            ShowFixedAxisPopup(*grid, QCursor::pos(), QString::fromLatin1(kCtsSourceText)) == ID_EDIT_AXIS_SCALE)
          GoToPage(kSystemIcfCommand, kSensorScalingPage, kCtsScaleView);
      }
      break;
    default: break;
  }
  return 0;
}

long CCfgFuelModifiers::OnCellEdited(int controlId, int row, int column) {
  if (!GetDocument()) return -1;
  const bool coolant = m_nViewId == kCoolantView;
  // Cells an edit may not change are refused: the grid puts the old text back.
  bool accepted = false;
  switch (controlId) {
    case kEnrichGridId: accepted = coolant && row >= 0 && row < 8 && column >= 0 && column < 16; break;
    case kOffsetGridId: accepted = coolant && row >= 0 && row < 8 && column >= 1 && column <= 16; break;
    case kMapGridId: accepted = coolant && row >= 0 && row < 8; break;
    case kAirRowGridId: accepted = m_nViewId == kAirView && column >= 0 && column < 16; break;
    default: break;
  }
  if (!accepted) return -1;
  if (IsCaptureOf(controlId)) SaveUndoState(controlId);
  orv::cfg::ImageRef fuel = Image();
  switch (controlId) {
    case kEnrichGridId: {
      const float v = CellNumber(m_enrich->GetCellText(row, column), kEnrichMin, kEnrichMax);
      m_enrich->FormatCellText(row, column, "%.0f", static_cast<double>(v));
      fuel.SetF32(fuel_icf::EnrichCell(7 - row, column), v);
      break;
    }
    case kOffsetGridId: {
      const float v = CellNumber(m_offset->GetCellText(row, column), 0.0f, kOffsetMax);
      m_offset->FormatCellText(row, column, "%.1f", static_cast<double>(v));
      fuel.SetF32(fuel_icf::OffsetCell(7 - row, column - 1), v);
      break;
    }
    case kAirRowGridId: {
      const float v = CellNumber(m_airRow->GetCellText(row, column), 0.0f, kAirMax);
      fuel.SetF32(fuel_icf::kAirEnrichment + 4 * static_cast<std::size_t>(column), v);
      m_airRow->FormatCellText(row, column, "%.1f", static_cast<double>(v));
      const std::vector<float> air = ReadFloats(fuel, fuel_icf::kAirEnrichment, 16);
      m_graph->SetYValues(air.data(), false, false);
      break;
    }
    case kMapGridId: EditMapPoint(row); break;
    default: break;
  }
  return 0;
}

void CCfgFuelModifiers::EditMapPoint(int row) {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_map || !m_offset) return;
  orv::cfg::ImageRef fuel = Image();
  const int index = 7 - row;
  const float typed = static_cast<float>(orv::ParseDouble(m_map->GetCellText(row, 0)));
  const bool psi = Prefs().PressureIsPSI;
  const std::string format = MapFormat();
  float lo = doc->GetMapSensorMin();
  float hi = doc->GetMapSensorMax();
  std::vector<float> axis = MapAxis();
  // With psi shown the edit works on the points in psi; only the points it
  // moved go back as kPa, the others keep their stored bytes.
  if (psi) {
    for (float& p : axis) p = KpaToPsig(p);
    lo = KpaToPsig(lo);
    hi = KpaToPsig(hi);
  }
  const std::vector<float> before = axis;
  const float value = m_map->EditRowAxisValue(index, typed, lo, hi, axis.data(), format, 8);
  axis[static_cast<std::size_t>(index)] = value;
  for (std::size_t k = 0; k < axis.size(); ++k) {
    if (SameBits(axis[k], before[k])) continue;
    pagevalues::StoreIfChanged(fuel, fuel_icf::kMapPoints + 4 * k, psi ? PsigToKpa(axis[k]) : axis[k]);
  }
  m_map->FormatCellText(row, 0, format.c_str(), static_cast<double>(value));
  for (int r = 0; r < 8; ++r)
    m_offset->FormatCellText(r, 0, format.c_str(), static_cast<double>(axis[static_cast<std::size_t>(7 - r)]));
  if (!ShowDataLogTrace()) m_offset->InvalidateGrid();
}

// ---- fuel control ----

void CCfgFuelModifiers::UpdateDecelControls(bool enabled) {
  for (CGDIPGlowLabel* label : {m_decelWaitLabel, m_rpmAddedLabel}) {
    label->m_bEnabledLook = enabled;
    label->SetText(label->GetText());
  }
  m_decelWait->Enable(enabled);
  m_rpmAdded->Enable(enabled);
}

void CCfgFuelModifiers::OnDecelEnable() {
  if (!GetDocument()) return;
  const bool enabled = m_decelEnable->GetCheck() != 0;
  Image().SetI32(fuel_icf::kDecelEnable, enabled ? 1 : 0);
  UpdateDecelControls(enabled);
  Commit();
}

void CCfgFuelModifiers::OnEditChanged(int controlId, double value) { CommitDeclaredField(controlId, value); }

void CCfgFuelModifiers::OnGraphChanged(int) {
  if (!GetDocument()) return;
  if (IsCaptureOf(kGraphId)) SaveUndoState(kGraphId);
  if (m_nViewId == kAirView) {
    float values[16];
    m_graph->GetYValues(values);
    orv::cfg::ImageRef fuel = Image();
    for (int c = 0; c < 16; ++c)
      if (std::isfinite(values[c])) fuel.SetF32(fuel_icf::kAirEnrichment + 4 * static_cast<std::size_t>(c), values[c]);
    RefillGrids();
    m_airRow->update();
  }
  Commit();
}

// ---- live and logged marks ----

void CCfgFuelModifiers::ShowLiveMarks(float cts, float map, float mat) {
  if (m_nViewId == kCoolantView && m_enrich && m_offset && std::isfinite(cts) && std::isfinite(map)) {
    const std::vector<float> mapAxis = MapAxis();
    m_enrich->SetTracePointRows(cts, map, mapAxis.data());
    m_offset->SetTracePoint(cts, MapShown(map));
  } else if (m_nViewId == kAirView && m_airRow && std::isfinite(mat)) {
    m_graph->SetLiveValue(mat);
    const std::vector<float> matAxis = MatAxis();
    m_airRow->SetTracePoint(mat, 0.0f, matAxis.data(), nullptr, 16);
  }
}

bool CCfgFuelModifiers::ShowDataLogTrace() {
  const IDataLogSource* log = GetDataLog();
  if (!m_enrich || !m_offset || !log || !Prefs().ActivateOverlay) return false;
  std::vector<float> xs, ys;
  if (!pagevalues::LoggedPath(*log, 32, 29, xs, ys)) return false;
  const std::vector<float> cts = CtsAxis();
  const std::vector<float> map = MapAxis();
  const int n = static_cast<int>(xs.size());
  m_enrich->DrawTraceLine(cts.data(), map.data(), xs.data(), ys.data(), n);
  m_offset->DrawTraceLineLabeled(cts.data(), map.data(), xs.data(), ys.data(), n);
  return true;
}

void CCfgFuelModifiers::ShowDataLogCursor() {
  const IDataLogSource* log = GetDataLog();
  if (!log || IsEcuOnline()) return;
  const int s = log->CursorSample();
  if (s == -1) return;
  auto value = [&](int channel) {
    const std::optional<float> v = DataLogValue(*log, channel, s);
    return v ? *v : NAN;
  };
  ShowLiveMarks(value(32), value(29), value(31));
}
