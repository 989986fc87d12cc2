/*
 * Edits the transmission setup straight in the Transmission image, with a declared table of fields
 * for the controls and special handling for the few edits that affect other fields. A load fills
 * the declared fields and then settles the gear ratios, which can write the type's preset into the
 * image and so count as a change. The paddle shift, auto/manual and speedometer boxes also decide
 * which I/O items are enabled, so their edits take their own paths; other edits go to the base
 * class.
 */
#include "pages/power_drivetrain/cfgtransmission.h"

#include <QGridLayout>
#include <bit>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/model/gears.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"

using namespace transmission_icf;

namespace cfgtransmission {

using Page = CCfgTransmission;

constexpr auto kTypes = IndexedChoices(kTypeTexts);
constexpr ChoiceItem kRatioSources[] = {{"Stock", kRatioStock}, {"Custom", kRatioCustom}};
constexpr ChoiceItem kSensors[] = {{"TPS", kSensorTps}, {"MAP", kSensorMap}};

// Gear g's ratio, editable for "Custom" ratios only; a load shows the
// preset's ratios rather than the stored ones (ApplyGearRatioPreset).
constexpr PageField Ratio(int g) {
  // `g` counts from zero: Ratio(3) is the fourth gear, with edit 2865 and label 2927 over
  // GearRatio(3).
  return PageField::Number(Page::kFirstRatioId + g, GearRatio(g), 0.5f, 9.99f, 0.01f, "%.2f")
      .Labelled(Page::kFirstRatioLabelId + g, orv::GearNames[static_cast<std::size_t>(g)])
      .When(FieldRule::EnabledWhile(kRatioSource, FieldRule::Test::Equals, kRatioCustom))
      .Help("#TransmissionGearRatios");
}
// The sensor of a table's X axis.
constexpr PageField Sensor(int id, std::size_t field, int labelId, const char* label, const char* anchor) {
  // Each of the four scales has its own image field, so one table can run over TPS while another
  // uses MAP.
  return PageField::Choice(id, field, kSensors).Labelled(labelId, label).Help(anchor);
}

// Three groups; whole numbers are held to their range, the floats stored
// as typed. Auto/manual shift mode is for a transmission without paddles.
constexpr PageField kControls[] = {
    PageField::Group(1325, "TRANSMISSION", QRect()).Help("#Transmission"),
    PageField::Choice(Page::kTypeId, kType, kTypes).Labelled(1720, "Transmission Type").Help("#TransmissionType"),
    PageField::Check(Page::kPaddleId, kPaddleShift, "Paddle Shift Enable").Help("#TransmissionPaddleShift"),
    PageField::Check(Page::kAutoManualId, kAutoManual, "Enable Auto/Manual Shift Mode")
        .When(FieldRule::EnabledWhile(kPaddleShift, FieldRule::Test::Equals, 0))
        .Help("#TransmissionAutoManualShiftModeEnable"),
    PageField::Number(Page::kMaxRpmId, kMaxRpm, 0, kMaxRpmLimit, 1, "%.0f RPM", PageField::Type::U32)
        .Labelled(2881, "Maximum RPM")
        .Held()
        .Help("#TransmissionMaxRPM"),
    PageField::Number(Page::kMaxSpeedId, kMaxSpeed, 0, kMaxSpeedLimit, 1, "%.0f MPH", PageField::Type::U32)
        .Labelled(3455, "Maximum Speed")
        .Held()
        .Help("#TransmissionMaxSpeed"),
    PageField::Choice(Page::kRatioSourceId, kRatioSource, kRatioSources)
        .Labelled(2872, "Gear Ratios")
        .Help("#TransmissionGearRatioType"),
    Ratio(0), Ratio(1), Ratio(2), Ratio(3), Ratio(4), Ratio(5), Ratio(6), Ratio(7),
    PageField::Group(2860, "SPEED CALCULATION", QRect()).Help("#Speed"),
    PageField::Number(Page::kTireId, kTireDiameter, 10, 70, 0.1f, "%.1f inch")
        .Labelled(1328, "Tire Diameter")
        .Help("#SpeedTireDiameter"),
    PageField::Number(Page::kRearRatioId, kRearRatio, 0.5f, 9.99f, 0.01f, "%.2f")
        .Labelled(1327, "Rear Gear Ratio")
        .Help("#SpeedGearRatio"),
    PageField::Check(Page::kSpeedoId, kSpeedoEnable, "Speedometer Output Enabled").Help("#SpeedEnableSpeedometer"),
    PageField::Number(Page::kPulsesId, kSpeedoPulses, 1, 9999, 1, "%.0f ppmile")
        .When(FieldRule::EnabledWhile(kSpeedoEnable))
        .Help("#SpeedPPM"),
    PageField::Group(2870, "TABLE CONFIGURATION", QRect()).Help("#Table"),
    Sensor(Page::kShiftAxisId, kShiftAxis, 1718, "Part Throttle Shift Scale", "#TableThrottle"),
    Sensor(Page::kLineAxisId, kLineAxis, 2079, "Line Pressure Scale", "#TableLinePressure"),
    Sensor(Page::kAccumAxisId, kAccumAxis, 2923, "Accumulator Pressure Scale", "#TableAccumPressure"),
    Sensor(Page::kTccAxisId, kTccAxis, 2081, "Torque Converter Lockup Scale", "#TableTCCPressure"),
};
// The table above lists Ratio(0) to Ratio(7) by hand, while the loops over the gear rows run to
// kMaxGears. A larger count would have them look up controls that were never declared.
static_assert(kMaxGears == 8);

// What a load shows from the image; the ratios follow the preset.
constexpr int kLoaded[] = {Page::kTypeId,  Page::kPaddleId,    Page::kAutoManualId, Page::kMaxRpmId,
                           Page::kMaxSpeedId, Page::kRatioSourceId, Page::kTireId,    Page::kRearRatioId,
                           Page::kSpeedoId, Page::kPulsesId,    Page::kShiftAxisId,  Page::kLineAxisId,
                           Page::kAccumAxisId, Page::kTccAxisId};

}  // namespace cfgtransmission

CCfgTransmission::CCfgTransmission(QWidget* parent)
    : CCfgTransmissionPage(kDialogId, kPageId, kSetupPageRanges, parent) {
  m_strHelpTopic = "tuning/trans/trans_setup.htm";
  SetDefinitionsHelp("definitions/trans/trans_setup.htm");
  DeclareFields(cfgtransmission::kControls);

  CBGFrame* background = MakeBackground();
  // Builds the controls from the declared table; the Control() lookups below depend on it. The
  // groups are declared with empty rectangles because the grid layouts place them.
  BuildDeclaredControls();
  auto* grid = new QGridLayout(background);
  grid->setContentsMargins(10, 10, 10, 10);
  grid->setSpacing(10);

  // The transmission and its gear ratios.
  auto* t = new QGridLayout(Control(1325));
  Control(kTypeId)->setMinimumWidth(240);
  int row = 0;
  for (int id : {kTypeId, kPaddleId, kAutoManualId, kMaxRpmId, kMaxSpeedId, kRatioSourceId}) PlaceFieldRow(t, row++, id);
  // The row counter runs on from the six fields above, so the gears take rows 6 to 13.
  for (int g = 0; g < kMaxGears; ++g) PlaceFieldRow(t, row++, kFirstRatioId + g);
  grid->addWidget(Control(1325), 0, 0, 2, 1, Qt::AlignTop);

  // The speed calculation: the speedometer's pulses beside its check box.
  auto* s = new QGridLayout(Control(2860));
  PlaceFieldRow(s, 0, kTireId);
  PlaceFieldRow(s, 1, kRearRatioId);
  // The pulses edit is declared without a label, so the check box takes the first column of its
  // row.
  s->addWidget(Control(kSpeedoId), 2, 0);
  s->addWidget(Control(kPulsesId), 2, 1);
  grid->addWidget(Control(2860), 0, 1, Qt::AlignTop);

  // Which sensor forms each table's X axis.
  auto* tb = new QGridLayout(Control(2870));
  row = 0;
  for (int id : {kShiftAxisId, kLineAxisId, kAccumAxisId, kTccAxisId}) {
    Control(id)->setMinimumWidth(90);
    PlaceFieldRow(tb, row++, id);
  }
  grid->addWidget(Control(2870), 1, 1, Qt::AlignTop);
  // The empty third row and column take up the spare space, which keeps the groups together at the
  // top left.
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(2, 1);
  FitPageToLayout();
}

CCfgTransmission::~CCfgTransmission() = default;

bool CCfgTransmission::OnInitDialog() {
  // The fields are set up before the load puts values into them. The load may also write preset
  // ratios, so merely opening the page can change the image.
  SetupDeclaredFields();
  LoadPage();
  return true;
}

CNumericEdit* CCfgTransmission::RatioEdit(int g) const { return Control<CNumericEdit>(kFirstRatioId + g); }

CGDIPGlowLabel* CCfgTransmission::RatioLabel(int g) const { return Control<CGDIPGlowLabel>(kFirstRatioLabelId + g); }

// ---- loading ----

void CCfgTransmission::UpdateGearRatioRows() {
  // With four gears, edits 2862 to 2865 and labels 2924 to 2927 are shown and the rest hidden.
  // Visibility follows the gear count alone; whether a ratio can be edited is left to the field
  // rules.
  const int n = GearCount();
  for (int g = 0; g < kMaxGears; ++g)
    for (int id : {kFirstRatioLabelId + g, kFirstRatioId + g}) Control(id)->setVisible(g < n);
  ApplyFieldRules();
}

bool CCfgTransmission::ApplyGearRatioPreset() {
  UpdateGearRatioRows();
  CConfigDoc* doc = GetDocument();
  if (!doc) return false;
  // Runs ahead of the early return below, so the pins are handled for custom ratios as well.
  doc->IoMgr().ReserveTransmissionPins(true);
  orv::cfg::ImageRef trans = Image();
  const std::array<float, kPresetGears>* preset = RatioPreset(trans.I32(kType));
  // A null preset means the type has none; its stored ratios are then shown just as custom ones
  // are. Nothing is written on this path, hence false.
  if (trans.I32(kRatioSource) == kRatioCustom || !preset) {
    for (int g = 0; g < kMaxGears; ++g) LoadDeclaredFields({kFirstRatioId + g});
    return false;
  }
  // Only a ratio that differs from the preset is written: a folder that
  // already holds the preset stays unmodified.
  bool changed = false;
  // Only the first kPresetGears ratios are replaced; the image keeps its values for the higher
  // gears.
  for (int g = 0; g < kPresetGears; ++g) {
    const float ratio = (*preset)[static_cast<std::size_t>(g)];
    RatioEdit(g)->SetValue(ratio, false);
    // The bits are compared, not the displayed text: a stored 2.480001 shows as 2.48 but still
    // differs from a preset of 2.48 and is overwritten.
    if (trans.U32(GearRatio(g)) != std::bit_cast<std::uint32_t>(ratio)) {
      trans.SetF32(GearRatio(g), ratio);
      changed = true;
    }
  }
  return changed;
}

int CCfgTransmission::LoadPage() {
  // Without a document there is no image to read, so the controls stay as they are.
  if (!GetDocument()) return 1;
  LoadDeclaredFields(cfgtransmission::kLoaded);
  const bool presetWritten = ApplyGearRatioPreset();
  // Preset ratios written over other values: an automatic change.
  if (presetWritten) CommitAutomaticChange();
  return 1;
}

// ---- edits ----

void CCfgTransmission::OnFieldEdited(const PageField& field, double value) {
  switch (field.id) {
    case kTypeId:
      // The new type has to be in the image first, because ApplyGearRatioPreset looks up the
      // preset from the stored kType. Its result is not needed here: the type edit is committed
      // either way, and the ratios go into the same commit.
      if (!StoreDeclaredField(kTypeId, value)) return;
      ApplyGearRatioPreset();
      Commit();
      return;
    case kPaddleId: OnPaddleShift(value != 0.0); return;
    case kAutoManualId: OnAutoManual(value != 0.0); return;
    case kSpeedoId:
      if (!GetDocument()) return;
      // Commits only when the helper returns true. The field rules run in both cases, so the
      // pulses edit follows the stored kSpeedoEnable rather than the click.
      if (ApplyIoEnableCheck(*Control<CGDIPCheckbox>(kSpeedoId), kSpeedoEnable, Item(Image(), kItemSpeedo))) Commit();
      ApplyFieldRules();
      return;
    default:
      // The edits of the ratios keep what they show until the next load
      // applies the preset.
      CConfigDlg::OnFieldEdited(field, value);
  }
}

void CCfgTransmission::OnPaddleShift(bool state) {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  orv::cfg::ImageRef trans = Image();
  if (!state) {
    // Every input that paddle shift alone keeps in use must be free.
    const bool autoManual = trans.I32(kAutoManual) != 0;
    // All checks come before the first write, so a refusal leaves the image untouched and only
    // resets the check box. The auto/manual input is skipped while its own mode is on, since that
    // mode still needs it after the paddles are gone.
    for (int item : {kItemUpshift, kItemDownshift, kItemAutoManual}) {
      if (item == kItemAutoManual && autoManual) continue;
      if (doc->IoMgr().IsIoItemInUse(Item(trans, item))) {
        LoadDeclaredFields({kPaddleId});
        return;
      }
    }
  }
  trans.SetI32(kPaddleShift, state ? 1 : 0);
  // Paddle shift and the auto/manual mode exclude each other, so turning the paddles on clears the
  // mode. Turning them off does not bring it back.
  if (state) trans.SetI32(kAutoManual, 0);
  // ItemRule is given the image, so both flags must be stored before this loop; run earlier, it
  // would set the enable words from the old setup.
  for (int item : {kItemUpshift, kItemDownshift, kItemAutoManual})
    Item(trans, item).SetEnable(ItemRule(trans, item) ? 1 : 0);
  ApplyFieldRules();
  // The mode may just have been cleared in the image, and its check box has to show that.
  LoadDeclaredFields({kAutoManualId});
  Commit();
}

void CCfgTransmission::OnAutoManual(bool state) {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  orv::cfg::ImageRef trans = Image();
  // Only switching the mode off can be refused, and only without paddle shift; with the paddles
  // on, the input stays needed whatever this flag says.
  if (!state && trans.I32(kPaddleShift) == 0 && doc->IoMgr().IsIoItemInUse(Item(trans, kItemAutoManual))) {
    LoadDeclaredFields({kAutoManualId});
    return;
  }
  trans.SetI32(kAutoManual, state ? 1 : 0);
  // Evaluated after the flag is stored, so the enable word matches the new mode. The upshift and
  // downshift items are left alone.
  Item(trans, kItemAutoManual).SetEnable(ItemRule(trans, kItemAutoManual) ? 1 : 0);
  Commit();
}
