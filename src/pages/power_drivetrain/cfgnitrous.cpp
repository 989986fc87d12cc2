/*
 * Runs a page with two views over the nitrous configuration image. Scalar settings are declared
 * fields, while the RPM and boost scales sit in two grids that OnInitDialog creates. ShowView
 * switches views and reloads, and the view it records decides which ranges TransferPage queues. In
 * the GPO view the type stored in the image governs which threshold and stage controls a row loads
 * and shows. Edits arrive through OnFieldEdited or OnGridEvent, and the ones that touch I/O items
 * or visibility get their own handling before the commit.
 */
#include "pages/power_drivetrain/cfgnitrous.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <tuple>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/nitrousicf.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/qt/controlid.h"

using namespace nitrous_icf;

namespace cfgnitrous {

using Page = CCfgNitrous;

constexpr int kCellWidth = 52;
constexpr int kRowHeight = 24;
// Ids of the holder widgets. The grids inside them have ids of their own, kRpmGridId and
// kBoostGridId, which the events, undo stacks and help anchors use.
constexpr int kRpmPlace = 1120;
constexpr int kBoostPlace = 1121;

// The scales' grids are made in these places, a row of 16 cells each.
QWidget* MakeScalePlace(QWidget* parent) {
  auto* place = new QWidget(parent);
  // OnInitDialog takes the grid's rectangle from this size, so it is fixed here: 16 cells of 52
  // pixels make a strip 832 wide and 24 high.
  place->setFixedSize(kScalePoints * kCellWidth, kRowHeight);
  return place;
}

// Inputs k's switch: it keeps the enable word of the input's item.
constexpr PageField Input(int k, const char* text) {
  return PageField::Check(Page::kInputIds[k], config::InputEnabled(k), text).Help("#ConfigInputsEnable");
}
// GPO g's row: its type, the threshold its type uses (RPM or boost, one
// word), and per stage whether the GPO watches it and at what percent. The
// boost edits take the MAP sensor's range at each load.
constexpr std::array<PageField, 11> GpoRow(int g, const char* label) {
  const Page::GpoIds& ids = Page::kGpoIds[g];
  const std::size_t record = gpo::Record(g);
  // The type's choice list is empty because LoadPage fills it to suit the MAP sensor.
  std::array<PageField, 11> row{{
      PageField::Choice(ids.type, gpo::Type(g), {}).Labelled(ids.label, label).Help("#GPOType"),
      PageField::Number(ids.rpm, record + gpo::kThreshold, 0, config::kRpmMax, 1, "%.0f RPM").Help("#GPORPM"),
      PageField::Number(ids.boost, record + gpo::kThreshold, 0, 0, 0.1f, "%.1f psi").Help("#GPOMAP"),
  }};
  constexpr const char* kStages[4] = {"Stage #1", "Stage #2", "Stage #3", "Stage #4"};
  for (int k = 0; k < 4; ++k) {
    // Slots 0 to 2 hold the type and the two thresholds, then each stage takes a pair. For k = 2
    // the check goes to slot 7 and the percent to slot 8; k = 3 ends in slot 10, the last of the
    // eleven. Another leading field would shift both offsets and the array size.
    row[std::size_t(3 + 2 * k)] =
        PageField::Check(ids.stage[k], record + gpo::StageWatched(k), kStages[k]).Help("#GPOStage");
    row[std::size_t(4 + 2 * k)] = PageField::Number(ids.percent[k], record + gpo::StagePercent(k), 0, 100, 1,
                                                    "%.0f %%", PageField::Type::I32)
                                      .Help("#GPOStage");
  }
  return row;
}

// "Nitrous Configuration": inputs, AFR cut-offs and the axis scales;
// "GPO": the four GPO rows. The TPS trigger is stored truncated, not
// rounded.
constexpr auto kControls = JoinControls(
    std::array{
        PageField::ViewButton(Page::kConfigView, "Nitrous Configuration", QRect()).Help("#Config"),
        PageField::ViewButton(Page::kGpoView, "GPO", QRect()).Help("#GPO"),
        PageField::Group(1525, "INPUTS", QRect()).Help("#ConfigInputs"),
        Input(0, "Input #1 Enabled"),
        Input(1, "Input #2 Enabled"),
        Input(2, "Input #3 Enabled"),
        PageField::Number(Page::kTpsTriggerId, config::kTpsTrigger, 1, 100, 1, "%.0f%%", PageField::Type::I32)
            .Labelled(1636, "TPS Trigger")
            .Help("#ConfigInputsTPSTrigger"),
        PageField::Group(1630, "AFR", QRect()).Help("#ConfigAFR"),
        PageField::Check(Page::kLeanId, config::kLeanCutoffOn, "Lean Cutoff").Help("#ConfigAFRLeanCutoff"),
        PageField::Number(Page::kLeanRatioId, config::kLeanRatio, 2, 20, 0.01f, "%.2f A/F").Help("#ConfigAFRLeanCutoff"),
        PageField::Check(Page::kRichId, config::kRichCutoffOn, "Rich Cutoff").Help("#ConfigAFRRichCutoff"),
        PageField::Number(Page::kRichRatioId, config::kRichRatio, 2, 20, 0.01f, "%.2f A/F").Help("#ConfigAFRRichCutoff"),
        PageField::Number(Page::kDelayId, config::kCutoffDelay, 0, 1, 0.01f, "%.2f sec")
            .Labelled(1644, "Cutoff Delay", QRect(), orv::StringAlignmentNear)
            .Help("#ConfigAFRCutoffDelay"),
        PageField::Number(Page::kDryFuelDelayId, config::kDryFuelDelay, 0, 999, 1, "%.0f msec", PageField::Type::I32)
            .Labelled(3485, "Dry Fuel Delay")
            .Help("#ConfigAFRDryFuelDelay"),
        PageField::Group(1631, "NITROUS AXIS SCALES", QRect()).Help("#ConfigScales"),
        PageField::Label(1645, "Nitrous RPM Scale", QRect(), LabelStyle::Text, orv::StringAlignmentNear)
            .Help("#ConfigScalesRPM"),
        PageField::Custom(kRpmPlace, MakeScalePlace, QRect()),
        PageField::Label(Page::kBoostLabelId, "Nitrous Boost Scale (PSI)", QRect(), LabelStyle::Text,
                         orv::StringAlignmentNear)
            .Help("#ConfigScalesMAP"),
        PageField::Custom(kBoostPlace, MakeScalePlace, QRect()),
        PageField::Group(Page::kGpoFrameId, "GPOs", QRect()).Help("#GPO"),
    },
    GpoRow(0, "GPO #1 Type"), GpoRow(1, "GPO #2 Type"), GpoRow(2, "GPO #3 Type"), GpoRow(3, "GPO #4 Type"));

// The fields of "Nitrous Configuration" (the GPO rows load by their type).
constexpr int kConfigFields[] = {Page::kInputIds[0], Page::kInputIds[1], Page::kInputIds[2], Page::kTpsTriggerId,
                                 Page::kLeanId,      Page::kRichId,      Page::kLeanRatioId, Page::kRichRatioId,
                                 Page::kDelayId,     Page::kDryFuelDelayId};

// The grids are not declared fields and so carry no Help() of their own; their anchors are passed
// to SetDefinitionsHelp separately.
constexpr HelpAnchor kAnchors[] = {{Page::kRpmGridId, "#ConfigScalesRPM"}, {Page::kBoostGridId, "#ConfigScalesMAP"}};

// A snapshot keeps a scale in its second block of 31 words.
constexpr UndoRange kUndo[] = {{0, config::kRpmScale, 4 * kScalePoints, UndoRange::kXAxisAt},
                               {1, config::kBoostScale, 4 * kScalePoints, UndoRange::kXAxisAt}};

// Accepts null, so a widget that does not exist is passed over.
void Show(QWidget* w, bool shown) {
  if (w) w->setVisible(shown);
}

}  // namespace cfgnitrous

CCfgNitrous::CCfgNitrous(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::Nitrous, kConfigViewRanges, parent) {
  using namespace cfgnitrous;
  m_strHelpTopic = "tuning/nitrous/nitrous_param.htm";
  SetDefinitionsHelp("definitions/nitrous/nitrous_param.htm", kAnchors);
  DeclareFields(kControls);
  // Stack 0 belongs to the RPM scale and stack 1 to the boost scale. kUndo uses the same numbers,
  // and OnUndone picks the grid to redraw by them, so the three must change together.
  DeclareUndoStack(0, {kRpmGridId});
  DeclareUndoStack(1, {kBoostGridId});
  DeclareUndoRanges(kUndo);
  // TransferPage reads this id, so it holds a valid view from the start, matching the
  // kConfigViewRanges given to the base class, and does not wait for ShowView.
  m_nViewId = kConfigView;

  QVBoxLayout* column = MakeColumnPage();
  BuildDeclaredControls();
  auto* tabs = new QHBoxLayout;
  for (int id : {kConfigView, kGpoView}) {
    Control(id)->setMinimumSize(190, 24);
    tabs->addWidget(Control(id));
  }
  tabs->addStretch(1);
  column->addLayout(tabs);

  // ---- view "Nitrous Configuration" ----
  m_configView = new QWidget(this);
  // The configuration view spans several groups, so it gets a container that ShowView can hide in
  // one call. The GPO view needs none, as its group frame already holds everything.
  auto* cv = new QVBoxLayout(m_configView);
  cv->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  auto* in = new QGridLayout(Control(1525));
  for (int k = 0; k < 3; ++k) in->addWidget(Control(kInputIds[k]), k, 0, 1, 2);
  PlaceFieldRow(in, 3, kTpsTriggerId);
  top->addWidget(Control(1525));
  auto* af = new QGridLayout(Control(1630));
  af->addWidget(Control(kLeanId), 0, 0);
  af->addWidget(Control(kLeanRatioId), 0, 1);
  af->addWidget(Control(kRichId), 1, 0);
  af->addWidget(Control(kRichRatioId), 1, 1);
  PlaceFieldRow(af, 2, kDelayId);
  PlaceFieldRow(af, 3, kDryFuelDelayId);
  top->addWidget(Control(1630));
  top->addStretch(1);
  cv->addLayout(top);
  auto* sc = new QVBoxLayout(Control(1631));
  for (int id : {1645, kRpmPlace, kBoostLabelId, kBoostPlace}) sc->addWidget(Control(id));
  cv->addWidget(Control(1631));
  column->addWidget(m_configView);

  // ---- view "GPO": per GPO its type row, then its stages over their
  // percents ----
  auto* gp = new QGridLayout(Control(kGpoFrameId));
  for (int g = 0; g < kGpoCount; ++g) {
    const GpoIds& ids = kGpoIds[g];
    // Each GPO takes three grid rows. The third one (g = 2) has its type on row 6, its stage
    // checks on row 7 and the percents below them on row 8, with stage k in column 1 + k.
    const int r = 3 * g;
    Control(ids.type)->setMinimumWidth(260);
    gp->addWidget(Control(ids.label), r, 0);
    gp->addWidget(Control(ids.type), r, 1, 1, 3);
    gp->addWidget(Control(ids.rpm), r, 4);
    gp->addWidget(Control(ids.boost), r, 5);
    for (int k = 0; k < 4; ++k) {
      gp->addWidget(Control(ids.stage[k]), r + 1, 1 + k);
      gp->addWidget(Control(ids.percent[k]), r + 2, 1 + k);
    }
  }
  column->addWidget(Control(kGpoFrameId));
  column->addStretch(1);

  for (CNumericEdit* e : findChildren<CNumericEdit*>()) {
    // Edits keep their one-line height when a row shows or hides controls.
    e->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    e->setFixedHeight(28);
  }
  FitPageToLayout();
}

CCfgNitrous::~CCfgNitrous() = default;

bool CCfgNitrous::OnInitDialog() {
  SetupDeclaredFields();
  const CConfigDoc* doc = GetDocument();
  // Without a document both limits are 0; LoadPage sets the range again once there is one.
  const float lo = doc ? doc->GetMapSensorMinPsig() : 0.0f;
  const float hi = doc ? doc->GetMapSensorMaxPsig() : 0.0f;
  for (const GpoIds& ids : kGpoIds) Control<CNumericEdit>(ids.boost)->SetRange(lo, hi);
  for (auto [grid, placeId, gridId] : {std::tuple{&m_rpmGrid, cfgnitrous::kRpmPlace, kRpmGridId},
                                       std::tuple{&m_boostGrid, cfgnitrous::kBoostPlace, kBoostGridId}}) {
    QWidget* place = Control(placeId);
    *grid = new CGridCtrl3D(place);
    (*grid)->CreateRow(place, QRect(QPoint(0, 0), place->size()), kScalePoints, gridId, 14);
    (*grid)->SetGridOwner(this);
    (*grid)->show();
  }
  // Comes last because ShowView runs LoadPage, which writes the scales into the grids. WriteScale
  // skips a grid that does not exist yet, so an earlier call would leave the cells unfilled.
  ShowView(kConfigView);
  return true;
}

// ---- views ----

void CCfgNitrous::ShowView(int viewId) {
  // Any other id is ignored and the current view stays. TransferPage treats everything except
  // kGpoView as the configuration view, so a stray id must not be stored.
  if (viewId != kConfigView && viewId != kGpoView) return;
  m_nViewId = viewId;
  const bool config = viewId == kConfigView;
  cfgnitrous::Show(m_configView, config);
  cfgnitrous::Show(Control(kGpoFrameId), !config);
  // LoadPage refills the GPO values but does not call DisplayGpoRow, so the choice of visible
  // controls in each row is made here, and again in OnGpoType when a type changes.
  if (!config && GetDocument())
    for (int g = 0; g < kGpoCount; ++g) DisplayGpoRow(g);
  LoadPage();
  ClearUndo(0);
  ClearUndo(1);
}

int CCfgNitrous::TransferPage(int retrieve) {
  // Only the shown view's ranges are queued, in the direction given by retrieve, although LoadPage
  // fills the controls of both views from the image.
  const auto& ranges = m_nViewId == kGpoView ? kGpoViewRanges : kConfigViewRanges;
  for (const ImageRange& r : ranges) QueueIcfRange(Icf(), retrieve, r.offset, r.length);
  return 1;
}

// ---- loading ----

int CCfgNitrous::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  const orv::cfg::ImageView n = ConstImage();
  LoadDeclaredFields(cfgnitrous::kConfigFields);
  UpdateCutoffEnables();
  WriteScale(kRpmGridId);
  WriteScale(kBoostGridId);
  const bool oneBar = doc->IsOneBarMapSensor();
  // With a one-bar MAP sensor the boost scale is still filled in but cannot be edited, and its
  // label takes the disabled look to match.
  if (m_boostGrid) m_boostGrid->setEnabled(!oneBar);
  auto* boostLabel = Control<CGDIPGlowLabel>(kBoostLabelId);
  boostLabel->m_bEnabledLook = !oneBar;
  boostLabel->SetText(boostLabel->GetText());
  const float lo = doc->GetMapSensorMinPsig(), hi = doc->GetMapSensorMaxPsig();
  for (int g = 0; g < kGpoCount; ++g) {
    const GpoIds& ids = kGpoIds[g];
    // Read afresh on each load, so a changed MAP sensor takes effect without rebuilding the page.
    // The range is set before LoadGpoValues puts a value into the edit.
    Control<CNumericEdit>(ids.boost)->SetRange(lo, hi);
    auto* type = Control<QComboBox>(ids.type);
    // The number of offered types depends on the sensor, so the list is rebuilt each time and the
    // stored type selected again afterwards.
    type->clear();
    for (int i = 0; i < GpoTypeCount(oneBar); ++i) {
      // List position and type code are separate things: GpoTypeAt maps one to the other for this
      // sensor. The code picks the text and is kept as the item's data, which is why the selection
      // below goes by data and not by index.
      const std::int32_t t = GpoTypeAt(oneBar, i);
      type->addItem(QString::fromLatin1(kGpoTypeTexts[static_cast<std::size_t>(t)]), t);
    }
    SelectDataOrNone(type, n.I32(gpo::Type(g)));
    LoadGpoValues(g);
  }
  for (int id : {kConfigView, kGpoView}) Control(id)->update();
  return 1;
}

void CCfgNitrous::UpdateCutoffEnables() {
  // A ratio is usable while its cut-off is on, the delay while either is.
  const orv::cfg::ImageView n = ConstImage();
  // Reads the image, not the checkboxes, so a changed tick must be stored before this runs. With
  // lean 0 and rich 1, the lean ratio is disabled while the rich ratio and the delay can be
  // edited.
  const bool lean = n.I32(config::kLeanCutoffOn) != 0, rich = n.I32(config::kRichCutoffOn) != 0;
  Control<CNumericEdit>(kLeanRatioId)->Enable(lean);
  Control<CNumericEdit>(kRichRatioId)->Enable(rich);
  Control<CNumericEdit>(kDelayId)->Enable(lean || rich);
}

void CCfgNitrous::LoadGpoValues(int g) {
  // The threshold edits share their word: only the type's own one shows it.
  const std::int32_t type = ConstImage().I32(gpo::Type(g));
  const GpoIds& ids = kGpoIds[g];
  // Edits the type does not use are not loaded and keep what they last showed; DisplayGpoRow is
  // what hides them.
  if (IsRpmGpo(type)) LoadDeclaredFields({ids.rpm});
  if (IsBoostGpo(type)) LoadDeclaredFields({ids.boost});
  if (IsPercentGpo(type)) {
    LoadDeclaredFields(ids.stage);
    LoadDeclaredFields(ids.percent);
  }
}

void CCfgNitrous::DisplayGpoRow(int g) {
  using cfgnitrous::Show;
  const orv::cfg::ImageView n = ConstImage();
  const GpoIds& ids = kGpoIds[g];
  Show(Control(ids.label), true);
  Show(Control(ids.type), true);
  const std::int32_t type = n.I32(gpo::Type(g));
  // For a code outside the known types only the label and the type combo are shown; the threshold
  // and stage controls keep their present state, and no values are loaded.
  if (type < kGpoNotUsed || type > kGpoAfrCutoff) return;
  LoadGpoValues(g);
  Show(Control(ids.rpm), IsRpmGpo(type));
  Show(Control(ids.boost), IsBoostGpo(type));
  const bool percent = IsPercentGpo(type);
  for (int k = 0; k < 4; ++k) {
    // Two records decide here: the stage's own says whether it is active, the GPO's whether it
    // watches that stage. For a percent type, an active but unwatched stage shows its check alone,
    // and an inactive stage shows neither control. Hiding does not clear the stored words.
    const bool active = percent && n.I32(Stage(k) + stage::kActivate) != 0;
    const bool watched = n.I32(gpo::Record(g) + gpo::StageWatched(k)) != 0;
    Show(Control(ids.stage[k]), active);
    Show(Control(ids.percent[k]), active && watched);
  }
}

// ---- edits ----

void CCfgNitrous::OnFieldEdited(const PageField& field, double value) {
  if (!GetDocument()) return;
  for (int k = 0; k < 3; ++k)
    if (field.id == kInputIds[k]) {
      // The k-th switch belongs to the item k places after kItemInput1, so the three inputs must
      // stay consecutive in the model. The helper gets both the setting's word and the item, and
      // only a true result is committed.
      if (ApplyIoEnableCheck(*Control<CGDIPCheckbox>(field.id), config::InputEnabled(k), Item(Image(), kItemInput1 + k)))
        Commit();
      return;
    }
  for (int g = 0; g < kGpoCount; ++g) {
    const GpoIds& ids = kGpoIds[g];
    if (field.id == ids.type) {
      OnGpoType(g);
      return;
    }
    for (int k = 0; k < 4; ++k)
      if (field.id == ids.stage[k]) {
        StoreDeclaredField(field.id, value);
        // The new value alone can decide this, because DisplayGpoRow shows the check only for a
        // percent type and an active stage.
        cfgnitrous::Show(Control(ids.percent[k]), value != 0.0);
        Commit();
        return;
      }
  }
  if (field.id == kTpsTriggerId) {
    // Stored truncated; a value that is no number never reaches the image.
    if (!std::isfinite(value)) return;
    // 37.9 is stored as 37, where rounding would give 38. The clamp comes before the cast because
    // converting a double outside the 32-bit range to an integer is undefined in C++.
    Image().SetI32(config::kTpsTrigger,
                   static_cast<std::int32_t>(typedvalue::Clamp(std::trunc(value), -2147483648.0, 2147483647.0)));
    Commit();
    return;
  }
  // Only the lean and rich cut-offs get this far, as the input and stage checks have returned
  // above. The tick is stored first because UpdateCutoffEnables reads it back from the image.
  if (field.kind == PageField::Kind::Check) {
    StoreDeclaredField(field.id, value);
    UpdateCutoffEnables();
    Commit();
    return;
  }
  // What remains are plain numbers: ratios, delays, GPO thresholds and stage percents.
  CommitDeclaredField(field.id, value);
}

void CCfgNitrous::OnGpoType(int g) {
  auto* type = Control<QComboBox>(kGpoIds[g].type);
  // When the change is not accepted, the combo is set back to the type the image holds and nothing
  // is committed.
  if (!ApplyIoEnableCombo(type, gpo::Type(g), Item(Image(), kItemGpo1 + g))) {
    SelectDataOrNone(type, ConstImage().I32(gpo::Type(g)));
    return;
  }
  // Must follow the successful apply, since DisplayGpoRow takes the type from the image and not
  // from the combo.
  DisplayGpoRow(g);
  Commit();
}

// ---- scale grids ----

std::size_t CCfgNitrous::ScaleOf(int gridId) const {
  // Any id but the boost grid's yields the RPM scale, whereas GridOf returns null for an unknown
  // one. WriteScale and EditScaleCell test GridOf first, so a foreign id never gets as far as this
  // fallback.
  return gridId == kBoostGridId ? config::kBoostScale : config::kRpmScale;
}

CGridCtrl3D* CCfgNitrous::GridOf(int gridId) const {
  return gridId == kBoostGridId ? m_boostGrid.data() : gridId == kRpmGridId ? m_rpmGrid.data() : nullptr;
}

void CCfgNitrous::WriteScale(int gridId) {
  CGridCtrl3D* grid = GridOf(gridId);
  if (!grid) return;
  const orv::cfg::ImageView n = ConstImage();
  // The points are consecutive 4-byte floats, so point 5 lies 20 bytes into the scale. Cells show
  // no decimals: a stored 14.6 reads as 15 while the image keeps the fraction.
  for (int i = 0; i < kScalePoints; ++i)
    grid->FormatCellText(0, i, "%.0f", static_cast<double>(n.F32(ScaleOf(gridId) + 4 * std::size_t(i))));
  grid->InvalidateGrid();
}

void CCfgNitrous::EditScaleCell(int gridId, int column) {
  CGridCtrl3D* grid = GridOf(gridId);
  const CConfigDoc* doc = GetDocument();
  if (!grid || !doc || column < 0 || column >= kScalePoints) return;
  // The snapshot has to be taken before EditAxisCell changes the scale, or undo would bring back
  // the edited values.
  if (IsCaptureOf(gridId)) SaveUndoState(gridId);
  // Boost points are limited to the MAP sensor's range, RPM points to 0 through kRpmMax.
  const double lo = gridId == kBoostGridId ? doc->GetMapSensorMinPsig() : 0.0;
  const double hi = gridId == kBoostGridId ? doc->GetMapSensorMaxPsig() : config::kRpmMax;
  EditAxisCell(*grid, false, column, ScaleOf(gridId), kScalePoints, lo, hi, "%.0f");
}

// Both grids report here under their own ids. A cell edit in row 0, the single row CreateRow made,
// becomes a scale edit, and a table change is just committed. Notices from other controls, or
// without a document, are dropped; the result is 0 in every case.
long CCfgNitrous::OnGridEvent(const GridNotifyInfo& info) {
  if ((info.controlId != kRpmGridId && info.controlId != kBoostGridId) || !GetDocument()) return 0;
  if (info.code == GVN_TABLECHANGED)
    Commit();
  else if (info.code == GVN_CELLEDITED && info.row == 0)
    EditScaleCell(info.controlId, info.column);
  return 0;
}
