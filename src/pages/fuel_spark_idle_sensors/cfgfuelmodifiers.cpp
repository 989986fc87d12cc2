/*
 * Keeps one set of widgets for three views of the fuel corrections, with the current view id
 * deciding what is visible, which cells accept edits and which block is transferred. An edit
 * travels from a grid cell or the graph into the document's image, and Commit follows separately.
 * Loading, undo and view changes run the other way, from the image through RefillGrids into the
 * cells. The temperature axes are read from the System image whenever they are needed, so the page
 * holds no copy that could go stale. The grids must exist before the first view is selected,
 * because filling and marking skip missing ones.
 */
#include "pages/fuel_spark_idle_sensors/cfgfuelmodifiers.h"

#include <QCursor>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "pages/system_io_core/systemicf.h"
#include "pages/fuel_spark_idle_sensors/model/fuelicf.h"
#include "shared/settings/prefs.h"
#include "pages/base/place.h"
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
using pagevalues::ReadFloats;

namespace cfgfuelmodifiers {

constexpr int kCoolant = CCfgFuelModifiers::kCoolantView;
constexpr int kAir = CCfgFuelModifiers::kAirView;
constexpr int kControl = CCfgFuelModifiers::kControlView;

// Both limits go to CellNumber when an enrichment cell is typed. The lower one is also the grid's
// clear value, which keeps that value inside the accepted range where 0 would not be.
constexpr float kEnrichMin = 70.0f, kEnrichMax = 200.0f;
constexpr float kOffsetMax = 5.0f;
// Equals the top of the Y axis set in SetUpGraph. Change the two together, or a typed value could
// lie above the range of the curve.
constexpr float kAirMax = 300.0f;
constexpr float kTpsBlankingDefault = 15.0f;
constexpr float kMapBlankingDefault = 7.0f;

// Places: cells of 40 x 22 pixels.
constexpr int kCellW = 40, kCellH = 22;
// Eight rows high, one less than the enrichment table beside it, whose ninth row holds the
// temperatures. The MAP column has nothing to show there.
constexpr QRect kMapPlace(34, 74, 54, 8 * kCellH);
// Starts at the same corner as the MAP column and includes its width; CreateGrids later moves the
// left edge to the right of that column.
constexpr QRect kEnrichPlace(34, 74, 54 + 16 * kCellW, 9 * kCellH);
// The extra 54 pixels are for column 0 of the offset grid, which carries its own MAP values
// instead of having a separate column beside it.
constexpr QRect kOffsetPlace(34, 336, 54 + 16 * kCellW, 9 * kCellH);
constexpr QRect kAirRowPlace(10, 74, 740, kCellH);

QWidget* MakeGraph(QWidget* parent) { return new CGDIPGraph(parent); }

// Heading 1 has no InView because it serves two views with different texts, so ShowViewControls
// sets its visibility by hand. The grids are not fields either: the table only reserves their
// places, and CreateGrids fills them. The two decel numbers are enabled only while the enable
// field holds 1.
constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 756, 574)),
    PageField::Group(CCfgFuelModifiers::kAccelFrameId, "ACCEL ENRICHMENT", QRect(386, 42, 364, 156))
        .InView(kControl)
        .Help("#FuelControl"),
    PageField::Group(CCfgFuelModifiers::kDecelFrameId, "DECEL FUEL CUTOFF", QRect(10, 42, 364, 156))
        .InView(kControl)
        .Help("#FuelControl"),
    PageField::ViewButton(kCoolant, "Coolant Temp Enrichment", QRect(10, 8, 190, 26)).Help("#CoolantTempEnrichment"),
    PageField::ViewButton(kAir, "Air Temp Enrichment", QRect(206, 8, 190, 26)).Help("#AirTempEnrichment"),
    PageField::ViewButton(kControl, "Fuel Control", QRect(402, 8, 190, 26)).Help("#FuelControl"),
    PageField::Label(CCfgFuelModifiers::kHeading1Id, nullptr, QRect(10, 42, 740, 26)),
    PageField::Label(CCfgFuelModifiers::kHeading2Id, "A/F Ratio Offset", QRect(10, 304, 740, 26), LabelStyle::Heading,
                     orv::StringAlignmentCenter)
        .InView(kCoolant)
        .Help("#AFRRatioOffset"),
    PageField::PlainLabel(CCfgFuelModifiers::kEnrichYLabelId, "Y axis", QRect(8, 74, 24, 8 * kCellH), 90)
        .InView(kCoolant)
        .Help("#CoolantTempEnrichment"),
    PageField::PlainLabel(CCfgFuelModifiers::kEnrichXLabelId, "Coolant Temperature (\xB0" "F)",
                          QRect(88, 74 + 9 * kCellH + 2, 16 * kCellW, 20))
        .InView(kCoolant)
        .Help("#CoolantTempEnrichment"),
    PageField::PlainLabel(CCfgFuelModifiers::kOffsetYLabelId, "Y axis", QRect(8, 336, 24, 8 * kCellH), 90)
        .InView(kCoolant)
        .Help("#AFRRatioOffset"),
    PageField::PlainLabel(CCfgFuelModifiers::kOffsetXLabelId, "Coolant Temperature (\xB0" "F)",
                          QRect(88, 336 + 9 * kCellH + 2, 16 * kCellW, 20))
        .InView(kCoolant)
        .Help("#AFRRatioOffset"),
    PageField::Custom(CCfgFuelModifiers::kGraphId, MakeGraph, QRect(10, 100, 740, 340))
        .InView(kAir)
        .Help("#AirTempEnrichmentGraph"),
    PageField::Check(CCfgFuelModifiers::kDecelEnableId, fuel_icf::kDecelEnable, "Enable")
        .At(QRect(26, 68, 120, 22))
        .CheckedAtOne()
        .InView(kControl)
        .Help("#FuelControlDecelCutoff"),
    PageField::Label(CCfgFuelModifiers::kDecelWaitLabelId, "Decel Wait Time", QRect(20, 98, 178, 22), LabelStyle::Text)
        .InView(kControl),
    PageField::Label(CCfgFuelModifiers::kRpmAddedLabelId, "RPM Added to Idle for\nFuel Reactivation",
                     QRect(20, 130, 178, 40), LabelStyle::Text)
        .InView(kControl),
    PageField::Number(CCfgFuelModifiers::kDecelWaitId, fuel_icf::kDecelWait, 0, 10, 0.1f, "%.1f sec")
        .At(QRect(206, 96, 150, 26))
        .LabelledBy(CCfgFuelModifiers::kDecelWaitLabelId)
        .InView(kControl)
        .When(FieldRule::EnabledWhile(fuel_icf::kDecelEnable, FieldRule::Test::Equals, 1))
        .Help("#FuelControlDecelWaitTime"),
    PageField::Number(CCfgFuelModifiers::kRpmAddedId, fuel_icf::kRpmAdded, 0, 2000, 1, "%.0f RPM")
        .At(QRect(206, 136, 150, 26))
        .LabelledBy(CCfgFuelModifiers::kRpmAddedLabelId)
        .InView(kControl)
        .When(FieldRule::EnabledWhile(fuel_icf::kDecelEnable, FieldRule::Test::Equals, 1))
        .Help("#FuelControlRPMAdded"),
    PageField::Label(CCfgFuelModifiers::kTpsBlankingLabelId, "AE vs TPS\nRoC Blanking", QRect(396, 70, 170, 40),
                     LabelStyle::Text)
        .InView(kControl),
    PageField::Label(CCfgFuelModifiers::kMapBlankingLabelId, "AE vs MAP\nRoC Blanking", QRect(396, 122, 170, 40),
                     LabelStyle::Text)
        .InView(kControl),
    PageField::Number(CCfgFuelModifiers::kTpsBlankingId, fuel_icf::kTpsBlanking, 1, 25, 0.1f, "%.1f")
        .At(QRect(580, 76, 150, 26))
        .LabelledBy(CCfgFuelModifiers::kTpsBlankingLabelId)
        .InView(kControl)
        .Help("#TPSBlanking"),
    PageField::Number(CCfgFuelModifiers::kMapBlankingId, fuel_icf::kMapBlanking, 1, 25, 0.1f, "%.1f")
        .At(QRect(580, 128, 150, 26))
        .LabelledBy(CCfgFuelModifiers::kMapBlankingLabelId)
        .InView(kControl)
        .Help("#MAPBlanking"),
    PageField::Place(CCfgFuelModifiers::kPlaceMap, kMapPlace),
    PageField::Place(CCfgFuelModifiers::kPlaceEnrich, kEnrichPlace),
    PageField::Place(CCfgFuelModifiers::kPlaceOffset, kOffsetPlace),
    PageField::Place(CCfgFuelModifiers::kPlaceAirRow, kAirRowPlace),
};

// The grids, and heading 1001, which names the coolant table in its view
// and the air temperature enrichment elsewhere.
constexpr HelpAnchor kAnchors[] = {
    {CCfgFuelModifiers::kHeading1Id, "#CoolantTempEnrichment", kCoolant},
    {CCfgFuelModifiers::kHeading1Id, "#AirTempEnrichment"},
    {CCfgFuelModifiers::kOffsetGridId, "#AFRRatioOffset"},
    {CCfgFuelModifiers::kAirRowGridId, "#AirTempEnrichmentYAxis"},
    {CCfgFuelModifiers::kEnrichGridId, "#CoolantTempEnrichment"},
    {CCfgFuelModifiers::kMapGridId, "#CoolantTempEnrichment"},
};

// The coolant view: the MAP points with the enrichment table on stack 0,
// the A/F ratio offset table on stack 1; the air view: its curve.
constexpr UndoRange kUndo[] = {
    {0, fuel_icf::kMapPoints, 4 * 8, UndoRange::kXAxisAt, kCoolant},
    {0, fuel_icf::kEnrichment, 4 * 128, UndoRange::kRowsAt, kCoolant},
    {1, fuel_icf::kAfrOffset, 4 * 128, UndoRange::kRowsAt, kCoolant},
    {0, fuel_icf::kAirEnrichment, 4 * 16, UndoRange::kRowsAt, kAir},
    {1, fuel_icf::kAirEnrichment, 4 * 16, UndoRange::kRowsAt, kAir},
};

// Compares bit patterns and not values, so a NaN that was left alone counts as unchanged, where ==
// would report a difference. In return, 0.0 and -0.0 count as different.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace cfgfuelmodifiers

// All declarations come before BuildDeclaredControls, which works from them. The graph can be
// looked up and connected only after that call, while the grids wait until OnInitDialog.
CCfgFuelModifiers::CCfgFuelModifiers(QWidget* parent) : CConfigDlg(kDialogId, kPageId, IcfType::Fuel, {}, parent) {
  m_strHelpTopic = "tuning/fuel/fuel_mod.htm";
  SetDefinitionsHelp("definitions/fuel/fuel_mod.htm", cfgfuelmodifiers::kAnchors);
  DeclareFields(cfgfuelmodifiers::kControls);
  // Stack 0 serves the coolant view and the air view alike. That works because OnViewButton clears
  // both stacks, so a snapshot from one view is not restored in the other.
  DeclareUndoStack(0, {kEnrichGridId, kMapGridId, kAirRowGridId, kGraphId});
  DeclareUndoStack(1, {kOffsetGridId});
  DeclareUndoRanges(cfgfuelmodifiers::kUndo);
  m_nViewId = kCoolantView;
  resize(760, 580);
  BuildDeclaredControls();
  m_graph = Control<CGDIPGraph>(kGraphId);
  connect(m_graph, &CGDIPGraph::graphChanged, this, &CCfgFuelModifiers::OnGraphChanged);
}

CCfgFuelModifiers::~CCfgFuelModifiers() = default;

bool CCfgFuelModifiers::OnInitDialog() {
  // While this is set, OnLiveFrameHint ignores live frames, so no mark is placed on a half-built
  // page. LoadPage, reached through OnViewButton, sets and clears the same flag.
  m_bLoading = true;
  CConfigDlg::OnInitDialog();
  const QString mapLabel = Preferences().PressureIsPSI ? QStringLiteral("MAP (PSIA)") : QStringLiteral("MAP (kPa)");
  for (int y : {kEnrichYLabelId, kOffsetYLabelId}) Control<CGDIPLabel>(y)->SetText(mapLabel);
  SetupDeclaredFields();
  m_graph->EnablePointTips();
  // Has to precede OnViewButton, which shows and fills the grids: RefillGrids returns without
  // doing anything if even one of the four is missing.
  CreateGrids();
  OnViewButton(kCoolantView);
  m_bLoading = false;
  return true;
}

void CCfgFuelModifiers::CreateGrids() {
  // Dropping the previous grids first allows a repeated call without two grids sharing one control
  // id.
  DropGrids(m_map, m_enrich, m_offset, m_airRow);
  const QRect mapPlace = PlaceholderRect(kPlaceMap);
  m_map = new CGridCtrl3D(this);
  m_map->CreateColumn(this, mapPlace, 8, kMapGridId, 14);
  // The enrichment table starts where the MAP column ends.
  QRect enrichPlace = PlaceholderRect(kPlaceEnrich);
  // With the declared places, the MAP column covers x 34 to 87, so the table starts at 88. setLeft
  // keeps the right edge at 727, which leaves 640 pixels, exactly 16 columns of 40.
  enrichPlace.setLeft(mapPlace.right() + 1);
  m_enrich = new CGridCtrlFixedAxis(this);
  m_enrich->CreateTable(this, enrichPlace, 9, 16, kEnrichGridId);
  m_enrich->m_fClearValue = cfgfuelmodifiers::kEnrichMin;
  m_offset = new CGridCtrlFixedAxis(this);
  m_offset->Create9x17(this, PlaceholderRect(kPlaceOffset), kOffsetGridId);
  m_offset->m_fClearValue = 0.0f;
  m_airRow = new CGridCtrl3D(this);
  m_airRow->CreateRow16(this, PlaceholderRect(kPlaceAirRow), kAirRowGridId);
  m_airRow->m_fClearValue = 0.0f;
  m_airRow->stackUnder(Control(kHeading1Id));
}

void CCfgFuelModifiers::SetUpGraph() {
  // Read again at each switch to the air view, so breakpoints changed in the System image since
  // the last visit reach the curve's X axis.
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
  // Other ids are dropped before anything changes. TransferPage relies on this when it takes its
  // default case as the fuel control view.
  if (viewId != kCoolantView && viewId != kAirView && viewId != kControlView) return;
  m_nViewId = viewId;
  auto* heading = Control<CGDIPGlowLabel>(kHeading1Id);
  if (viewId == kCoolantView)
    SetupHeadingLabel(*heading, QStringLiteral("Coolant Temperature Enrichment %"), orv::StringAlignmentCenter);
  if (viewId == kAirView) {
    SetupHeadingLabel(*heading, QStringLiteral("Air Temperature Enrichment %"), orv::StringAlignmentCenter);
    // The axes are set up before LoadPage below hands the curve its values.
    SetUpGraph();
  }
  // Visibility and loading both depend on m_nViewId, so the new id has to be stored before these
  // two calls.
  ShowViewControls();
  LoadPage();
  // Snapshots belong to the view they were taken in.
  ClearUndo(0);
  ClearUndo(1);
  // Picks the lowest control of the view, since the frame is fitted to it. In the coolant view
  // that is the lower axis label: it starts at 336 + 9 * 22 + 2 = 536 and is 20 high, so it
  // reaches down to 556.
  const int last = viewId == kCoolantView ? kOffsetXLabelId : viewId == kAirView ? kGraphId : kDecelFrameId;
  FitFrameToControl(Control(kFrameId), Control(last));
}

void CCfgFuelModifiers::ShowViewControls() {
  ApplyFieldRules();
  const bool coolant = m_nViewId == kCoolantView;
  // ApplyFieldRules covers declared fields only, so the grids are switched here. They are held by
  // QPointer, which turns null when a grid is destroyed, hence the test of each one.
  for (QWidget* w : std::initializer_list<QWidget*>{m_map.data(), m_enrich.data(), m_offset.data()})
    if (w) w->setVisible(coolant);
  if (m_airRow) m_airRow->setVisible(m_nViewId == kAirView);
  Control(kHeading1Id)->setVisible(m_nViewId != kControlView);
}

// ---- the page contract ----

int CCfgFuelModifiers::LoadPage() {
  // LoadDeclaredFields can put a question to the user, and live frames may arrive while it is
  // open. The flag keeps them from moving marks during the load.
  m_bLoading = true;
  if (GetDocument()) {
    orv::cfg::ImageRef fuel = Image();
    if (m_nViewId == kAirView) {
      const std::vector<float> mat = MatAxis();
      const std::vector<float> air = ReadFloats(fuel, fuel_icf::kAirEnrichment, 16);
      // The curve mixes two images: temperatures from System, enrichments from Fuel. Both are set
      // again so that points and breakpoints belong together.
      m_graph->SetXValues(mat.data());
      m_graph->SetYValues(air.data(), true, false);
    } else if (m_nViewId == kControlView) {
      // A blanking threshold of 0 is taken as its default: a correction
      // made while loading, written and sent like an edit.
      bool replaced = false;
      // Only zero is replaced, and before the fields are loaded, so the field already shows 15.0.
      // A stored 0.5 is not touched here; it lies below the field's minimum of 1 and is left to
      // the field's question.
      if (fuel.F32(fuel_icf::kTpsBlanking) == 0.0f) {
        fuel.SetF32(fuel_icf::kTpsBlanking, cfgfuelmodifiers::kTpsBlankingDefault);
        replaced = true;
      }
      if (fuel.F32(fuel_icf::kMapBlanking) == 0.0f) {
        fuel.SetF32(fuel_icf::kMapBlanking, cfgfuelmodifiers::kMapBlankingDefault);
        replaced = true;
      }
      // A stored value outside a field's range meets the field's own
      // question; Yes stores the bound through OnEditChanged.
      LoadDeclaredFields();
      // One commit covers both replacements. Without a replacement, this step commits nothing, so
      // merely opening the view does not count as an edit.
      if (replaced) Commit();
    }
    // Fills cells in the coolant and air views; in the fuel control view it leaves all grids as
    // they are.
    RefillGrids();
    ShowDataLogTrace();
    ShowDataLogCursor();
  }
  // Done with or without a document, so that the buttons are repainted after each change of view.
  for (int v : {kCoolantView, kAirView, kControlView}) Control(v)->update();
  m_bLoading = false;
  return 1;
}

bool CCfgFuelModifiers::OnOverlayHint() {
  // False means that no path was drawn this time, for example because the overlay was switched
  // off. A line from an earlier call would then stay on the tables, so it is hidden here.
  if (!ShowDataLogTrace()) {
    if (m_enrich) m_enrich->HideTraceLine();
    if (m_offset) m_offset->HideTraceLine();
  }
  return true;
}

bool CCfgFuelModifiers::OnLogCursorHint() {
  ShowDataLogCursor();
  return true;
}

bool CCfgFuelModifiers::OnOfflineHint() {
  // Lists the grids that ShowLiveMarks puts a mark on. The MAP column never gets one and is left
  // out.
  for (CGridCtrlORVX* g : {static_cast<CGridCtrlORVX*>(m_enrich.data()), static_cast<CGridCtrlORVX*>(m_airRow.data()),
                           static_cast<CGridCtrlORVX*>(m_offset.data())})
    if (g) g->HideTracePoint();
  m_graph->HideLiveValue();
  return true;
}

bool CCfgFuelModifiers::OnLiveFrameHint() {
  if (m_bLoading || !GetDocument()) return true;
  // A channel without a number leaves the marks that need it unmoved.
  const auto live = [this](int channel) { return LiveValue(channel).value_or(NAN); };
  // Channels 32, 29 and 31 supply coolant temperature, MAP and air temperature, in the order of
  // the parameters. ShowDataLogCursor reads the same three channels, so a change here belongs
  // there too.
  ShowLiveMarks(live(32), live(29), live(31));
  return true;
}

int CCfgFuelModifiers::TransferPage(int retrieve) {
  // Queues only the block behind the current view, with the direction passed on unchanged. Values
  // belonging to the other two views are not moved by this call.
  switch (m_nViewId) {
    case kCoolantView:
      QueueIcfRange(IcfType::Fuel, retrieve, fuel_icf::kCoolantBlock, fuel_icf::kCoolantBlockSize);
      break;
    case kAirView: QueueIcfRange(IcfType::Fuel, retrieve, fuel_icf::kAirBlock, fuel_icf::kAirBlockSize); break;
    default: QueueIcfRange(IcfType::Fuel, retrieve, fuel_icf::kControlBlock, fuel_icf::kControlBlockSize); break;
  }
  return 1;
}

// ---- undo ----

void CCfgFuelModifiers::OnUndone(int) {
  // The image already holds the restored values at this point. RefillGrids writes only cells, so
  // the curve has to be set from the image separately.
  if (m_nViewId == kAirView) {
    const std::vector<float> air = ReadFloats(ConstImage(), fuel_icf::kAirEnrichment, 16);
    m_graph->SetYValues(air.data(), false, false);
  }
  RefillGrids();
  // An undo can also bring back other MAP points, and the logged path is placed against them, so
  // it is drawn again.
  ShowDataLogTrace();
}

// ---- grids ----

std::vector<float> CCfgFuelModifiers::CtsAxis() const {
  CConfigDoc* doc = GetDocument();
  // Sixteen zeros instead of an empty vector: callers index 0 to 15 or pass the data pointer on
  // without checking the size.
  if (!doc) return std::vector<float>(16, 0.0f);
  // The cast selects the const overload of Image, so the System image is only read here and not
  // opened for writing.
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

// 1 kPa is about 0.145 psi, so whole psi would hide small differences between points. Even 0.1 psi
// is about 0.7 kPa, which makes the shown text coarser than the stored value.
std::string CCfgFuelModifiers::MapFormat() const { return Preferences().PressureIsPSI ? "%.1f" : "%.0f"; }

// Converts for display only. Whatever is stored in the image stays in kPa, and EditMapPoint
// converts back before it writes.
float CCfgFuelModifiers::MapShown(float kpa) const { return Preferences().PressureIsPSI ? KpaToPsig(kpa) : kpa; }

void CCfgFuelModifiers::RefillGrids() {
  // Needs all four grids even though each view fills only some of them, so an early call during
  // set-up does nothing.
  if (!GetDocument() || !m_enrich || !m_map || !m_offset || !m_airRow) return;
  const orv::cfg::ImageView fuel = ConstImage();
  if (m_nViewId == kCoolantView) {
    const std::vector<float> cts = CtsAxis();
    const std::vector<float> map = MapAxis();
    const std::string mapFormat = MapFormat();
    for (int r = 0; r < 8; ++r) {
      // The tables stand upside down compared with storage: grid row 0 shows MAP point 7 and row 7
      // shows point 0. OnCellEdited and EditMapPoint apply the same 7 - row in reverse.
      const int k = 7 - r;
      const double shown = static_cast<double>(MapShown(map[static_cast<std::size_t>(k)]));
      m_map->FormatCellText(r, 0, mapFormat.c_str(), shown);
      m_offset->FormatCellText(r, 0, mapFormat.c_str(), shown);
      for (int c = 0; c < 16; ++c) {
        // The enrichment grid has no MAP column, so its columns equal the temperature index, while
        // the offset grid is shifted by one. For r = 2 and c = 3, both show point 5, in column 3
        // here and in column 4 of the offset grid.
        m_enrich->FormatCellText(r, c, "%.0f", static_cast<double>(fuel.F32(fuel_icf::EnrichCell(k, c))));
        m_offset->FormatCellText(r, c + 1, "%.1f", static_cast<double>(fuel.F32(fuel_icf::OffsetCell(k, c))));
      }
    }
    for (int c = 0; c < 16; ++c) {
      // Row 8 under the data is the temperature axis in both tables. It is shown only:
      // OnCellEdited refuses it, and a right click there offers the way to its source.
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
  // Relies on the four grid ids being consecutive, 901 to 904. A new grid with an id outside that
  // range would have its events ignored until this test is widened.
  if (id < kOffsetGridId || id > kMapGridId) return 0;
  switch (info.code) {
    case GVN_CELLEDITED: return OnCellEdited(id, info.row, info.column);
    // OnCellEdited changes the image without committing; the commit waits for this notification.
    case GVN_TABLECHANGED: Commit(); break;
    case NM_RCLICK:
      // Only the temperature row offers the pop-up, since its values belong to another page. MAP
      // points are edited in place and need no such link.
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
  // The work is split into two switches: the first only decides whether the cell may change, the
  // second writes. Nothing in the image or the undo stack has been touched when an edit is
  // refused.
  const bool coolant = m_nViewId == kCoolantView;
  // Cells an edit may not change are refused: the grid puts the old text back.
  bool accepted = false;
  switch (controlId) {
    case kEnrichGridId: accepted = coolant && row >= 0 && row < 8 && column >= 0 && column < 16; break;
    // Column 0 is refused because it merely repeats the MAP points, which are edited in the MAP
    // column. The temperatures therefore occupy columns 1 to 16.
    case kOffsetGridId: accepted = coolant && row >= 0 && row < 8 && column >= 1 && column <= 16; break;
    case kMapGridId: accepted = coolant && row >= 0 && row < 8; break;
    case kAirRowGridId: accepted = m_nViewId == kAirView && column >= 0 && column < 16; break;
    default: break;
  }
  if (!accepted) return -1;
  // Has to come before the first write, since the snapshot must hold the old values. Coming after
  // the acceptance test, it adds no undo step for a refused cell.
  if (IsCaptureOf(controlId)) SaveUndoState(controlId);
  orv::cfg::ImageRef fuel = Image();
  switch (controlId) {
    case kEnrichGridId: {
      const float v = CellNumber(m_enrich->GetCellText(row, column), cfgfuelmodifiers::kEnrichMin, cfgfuelmodifiers::kEnrichMax);
      // The cell text is rounded but v is stored as it is: 100.4 shows as 100 and stays 100.4 in
      // the image.
      m_enrich->FormatCellText(row, column, "%.0f", static_cast<double>(v));
      fuel.SetF32(fuel_icf::EnrichCell(7 - row, column), v);
      break;
    }
    case kOffsetGridId: {
      const float v = CellNumber(m_offset->GetCellText(row, column), 0.0f, cfgfuelmodifiers::kOffsetMax);
      m_offset->FormatCellText(row, column, "%.1f", static_cast<double>(v));
      // Undoes both shifts of RefillGrids: grid row 0, column 1 is MAP point 7 at temperature 0.
      fuel.SetF32(fuel_icf::OffsetCell(7 - row, column - 1), v);
      break;
    }
    case kAirRowGridId: {
      const float v = CellNumber(m_airRow->GetCellText(row, column), 0.0f, cfgfuelmodifiers::kAirMax);
      fuel.SetF32(fuel_icf::kAirEnrichment + 4 * static_cast<std::size_t>(column), v);
      m_airRow->FormatCellText(row, column, "%.1f", static_cast<double>(v));
      // The curve shows the same 16 values as the row, so it is set again from the image right
      // after the write.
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
  const bool psi = Preferences().PressureIsPSI;
  const std::string format = MapFormat();
  // The limits come from the configured MAP sensor, in kPa like the stored points, and are
  // converted below together with them.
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
  // Copied after the conversion, so that the comparison below sets psi against psi. A copy taken
  // in kPa would make nearly every point look moved.
  const std::vector<float> before = axis;
  // Works directly on the axis array and may shift neighbouring points as well as the edited one.
  // That is why all eight are compared afterwards and not just this index.
  const float value = m_map->EditRowAxisValue(index, typed, lo, hi, axis.data(), format, 8);
  axis[static_cast<std::size_t>(index)] = value;
  for (std::size_t k = 0; k < axis.size(); ++k) {
    if (cfgfuelmodifiers::SameBits(axis[k], before[k])) continue;
    pagevalues::StoreIfChanged(fuel, fuel_icf::kMapPoints + 4 * k, psi ? PsigToKpa(axis[k]) : axis[k]);
  }
  m_map->FormatCellText(row, 0, format.c_str(), static_cast<double>(value));
  // Rewrites all eight MAP cells of the offset grid, since more than the edited point may have
  // moved.
  for (int r = 0; r < 8; ++r)
    m_offset->FormatCellText(r, 0, format.c_str(), static_cast<double>(axis[static_cast<std::size_t>(7 - r)]));
  // The logged path depends on the MAP points and is redrawn with the new ones. Only when there is
  // no path to draw is the offset grid invalidated explicitly.
  if (!ShowDataLogTrace()) m_offset->InvalidateGrid();
}

void CCfgFuelModifiers::OnGraphChanged(int) {
  if (!GetDocument()) return;
  // The graph already shows the new curve, but the image still holds the old one. The snapshot has
  // to be taken before the loop below overwrites it.
  if (IsCaptureOf(kGraphId)) SaveUndoState(kGraphId);
  if (m_nViewId == kAirView) {
    float values[16];
    m_graph->GetYValues(values);
    orv::cfg::ImageRef fuel = Image();
    // A value that is not finite is skipped, so the stored number stays and RefillGrids puts it in
    // the value row.
    for (int c = 0; c < 16; ++c)
      if (std::isfinite(values[c])) fuel.SetF32(fuel_icf::kAirEnrichment + 4 * static_cast<std::size_t>(c), values[c]);
    RefillGrids();
    m_airRow->update();
  }
  // The graph is not a grid and its changes do not pass through OnGridEvent, so the commit is made
  // here.
  Commit();
}

// ---- live and logged marks ----

void CCfgFuelModifiers::ShowLiveMarks(float cts, float map, float mat) {
  // A point in the tables needs both coordinates, so one missing value leaves both marks where
  // they were. The air view needs only the air temperature.
  if (m_nViewId == kCoolantView && m_enrich && m_offset && std::isfinite(cts) && std::isfinite(map)) {
    const std::vector<float> mapAxis = MapAxis();
    // The enrichment grid has no MAP column of its own, so it is given the stored points with the
    // reading in the same unit. The offset grid's column 0 holds shown values, so its reading is
    // converted by MapShown first.
    m_enrich->SetTracePointRows(cts, map, mapAxis.data());
    m_offset->SetTracePoint(cts, MapShown(map));
  } else if (m_nViewId == kAirView && m_airRow && std::isfinite(mat)) {
    m_graph->SetLiveValue(mat);
    const std::vector<float> matAxis = MatAxis();
    // A single row has no vertical axis, hence the zero and the null pointer in its place.
    m_airRow->SetTracePoint(mat, 0.0f, matAxis.data(), nullptr, 16);
  }
}

bool CCfgFuelModifiers::ShowDataLogTrace() {
  const IDataLogSource* log = GetDataLog();
  if (!m_enrich || !m_offset || !log || !Preferences().ActivateOverlay) return false;
  std::vector<float> xs, ys;
  // Collects coolant temperature as x and MAP as y. If this yields no path, false tells the
  // callers to hide or repaint for themselves.
  if (!pagevalues::LoggedPath(*log, 32, 29, xs, ys)) return false;
  const std::vector<float> cts = CtsAxis();
  const std::vector<float> map = MapAxis();
  // Taken from xs but used for ys as well, so the two must have the same length.
  const int n = static_cast<int>(xs.size());
  m_enrich->DrawTraceLine(cts.data(), map.data(), xs.data(), ys.data(), n);
  m_offset->DrawTraceLineLabeled(cts.data(), map.data(), xs.data(), ys.data(), n);
  return true;
}

void CCfgFuelModifiers::ShowDataLogCursor() {
  const IDataLogSource* log = GetDataLog();
  // Online, the live frames drive the same marks, so the log cursor stands back and the two do not
  // compete.
  if (!log || IsEcuOnline()) return;
  const int s = log->CursorSample();
  if (s == -1) return;
  // A sample without a value becomes NAN, which ShowLiveMarks takes as a reason to leave the mark
  // alone.
  auto value = [&](int channel) {
    const std::optional<float> v = DataLogValue(*log, channel, s);
    return v ? *v : NAN;
  };
  ShowLiveMarks(value(32), value(29), value(31));
}
