#include "pages/system_io/cfgsystemindividualcylinder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "app/workspace/place.h"
#include "pages/system_io/core/systemicf.h"
#include "pages/system_io/system_page_helpers.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

using page::Place;
using C = CCfgSystemIndividualCylinder;
using namespace system_icf;

namespace {

constexpr system_io::AnchorRange kCfgsystemindividualcylinderRanges[] = {
    {1380, 1380, "#TimingRetard"},
    {2759, 2759, "#FuelCorr"},
    {2760, 2760, "#FuelCorrCylinders"},
    {2762, 2781, "#FuelCorrCylinders"},
    {2761, 2761, "#TimingRetardCylinders"},
    {2782, 2801, "#TimingRetardCylinders"},
};
constexpr auto kCfgsystemindividualcylinderAnchors = system_io::ExpandAnchors<system_io::CountAnchors(kCfgsystemindividualcylinderRanges)>(kCfgsystemindividualcylinderRanges);

constexpr float kFuelLimit = 50.0f;
constexpr float kTimingLimit = 45.0f;

// A fuel and a timing trim per cylinder row, each held to its limits.
constexpr auto kCfgsystemindividualcylinderFields = [] {
  std::array<PageField, 2 * C::kRows> fields{};
  for (int r = 0; r < C::kRows; ++r) {
    const std::size_t at = 4 * static_cast<std::size_t>(r);
    fields[static_cast<std::size_t>(r)] = {C::kFirstFuelId + r, kCylinderFuel + at, -kFuelLimit, kFuelLimit, 0.1f,
                                           "%.1f%%"};
    fields[static_cast<std::size_t>(C::kRows + r)] = {C::kFirstTimingId + r, kCylinderTiming + at, -kTimingLimit,
                                                      kTimingLimit, 0.1f, "%.1f\xB0"};
  }
  return fields;
}();
constexpr int kCfgsystemindividualcylinderRowH = 30;
constexpr int kTop = 70;

constexpr ImageRange kCylinderBlockRanges[] = {kCylinderBlock};

}  // namespace

CCfgSystemIndividualCylinder::CCfgSystemIndividualCylinder(QWidget* parent)
    : CConfigDlg(kDialogId, kPageId, IcfType::System, kCylinderBlockRanges, parent) {
  m_strHelpTopic = "tuning/system/system_ind_cyl.htm";
  SetDefinitionsHelp("definitions/system/system_ind_cyl.htm", kCfgsystemindividualcylinderAnchors);
  DeclareFields(kCfgsystemindividualcylinderFields);
  const int height = kTop + kRows * kCfgsystemindividualcylinderRowH + 70;
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 620, height + 20));
  const struct {
    int box, heading, firstLabel, firstEdit, x;
    const char* caption;
    const char* hints[2];
  } columns[2] = {
      {kFuelBoxId, kFuelHeadingId, kFirstFuelLabelId, kFirstFuelId, 10, "FUEL CORRECTION",
       {"Positive (eg: 5) ADDS fuel", "Negative (eg:-6) REMOVES fuel"}},
      {kTimingBoxId, kTimingHeadingId, kFirstTimingLabelId, kFirstTimingId, 316, "TIMING CORRECTION",
       {"Positive (eg: 5) RETARDS timing", "Negative (eg:-6) ADVANCES timing"}},
  };
  const int hintIds[2][2] = {{4762, 4763}, {4764, 4765}};
  for (int k = 0; k < 2; ++k) {
    const auto& col = columns[k];
    Place(new CGDIPFrame(this, QString::fromLatin1(col.caption)), col.box, QRect(col.x, 10, 296, height));
    Place(new CGDIPGlowLabel(this, QStringLiteral("CYLINDER")), col.heading, QRect(col.x + 10, 38, 276, 24));
    for (int r = 0; r < kRows; ++r) {
      const int y = kTop + r * kCfgsystemindividualcylinderRowH;
      Place(new CGDIPGlowLabel(this, QString::fromStdString(orv::FormatC("#%i", r + 1))), col.firstLabel + r,
            QRect(col.x + 10, y + 1, 60, 22));
      auto* e = Place(new CNumericEdit(this, col.firstEdit + r), col.firstEdit + r, QRect(col.x + 80, y, 190, 22));
      connect(e, &CNumericEdit::nenChanged, this, [this](int cid, double v) { OnNumericChanged(cid, v); });
    }
    for (int h = 0; h < 2; ++h)
      Place(new CGDIPGlowLabel(this, QString::fromLatin1(col.hints[h])), hintIds[k][h],
            QRect(col.x + 14, kTop + kRows * kCfgsystemindividualcylinderRowH + 6 + 24 * h, 270, 22));
  }
  m_frame->lower();
}

CCfgSystemIndividualCylinder::~CCfgSystemIndividualCylinder() = default;

bool CCfgSystemIndividualCylinder::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  SetupDeclaredFields();
  for (int id : {kFuelHeadingId, kTimingHeadingId}) {
    auto* l = orv::FindControl<CGDIPGlowLabel>(this, id);
    SetupHeadingLabel(*l, l->GetText(), orv::StringAlignmentCenter);
  }
  for (int r = 0; r < kRows; ++r) {
    for (int id : {kFirstFuelLabelId + r, kFirstTimingLabelId + r}) {
      auto* l = orv::FindControl<CGDIPGlowLabel>(this, id);
      SetupTextLabel(*l, l->GetText(), orv::StringAlignmentFar);
    }
  }
  for (int id : {4762, 4763, 4764, 4765}) {
    auto* l = orv::FindControl<CGDIPGlowLabel>(this, id);
    SetupTextLabel(*l, l->GetText(), orv::StringAlignmentNear);
  }
  LoadPage();
  return true;
}

int CCfgSystemIndividualCylinder::RowCount(std::int32_t cylinders) {
  return cylinders < 1 ? 0 : static_cast<int>(std::min<std::int32_t>(cylinders, kRows));
}

bool CCfgSystemIndividualCylinder::TimingAvailable(std::int32_t ignitionType, std::int32_t outputType) {
  switch (ignitionType) {
    case 4: case 5: case 7: case 8: case 10: case 11: case 12: case 13: case 14: return true;
    // The custom ignition: only its "DIS" outputs fire cylinders on their own.
    case 9: return outputType == 0 || outputType == 3 || outputType == 4 || outputType == 5;
    default: return false;
  }
}

int CCfgSystemIndividualCylinder::LoadPage() {
  const orv::cfg::ImageRef sys = Image();
  if (!sys.Fits(kCylinderBlock.offset, kCylinderBlock.length)) return 1;
  const int n = RowCount(sys.I32(kCylinders));
  for (int r = 0; r < kRows; ++r) {
    const bool shown = r < n;
    for (int id : {kFirstFuelId + r, kFirstTimingId + r, kFirstFuelLabelId + r, kFirstTimingLabelId + r})
      orv::FindControl<QWidget>(this, id)->setVisible(shown);
    if (!shown) continue;
    LoadDeclaredFields({kFirstFuelId + r, kFirstTimingId + r});
  }
  const bool timing = TimingAvailable(sys.I32(kIgnitionType), sys.I32(kOutputType));
  for (int r = -1; r < kRows; ++r) {
    auto* l = orv::FindControl<CGDIPGlowLabel>(this, r < 0 ? kTimingHeadingId : kFirstTimingLabelId + r);
    l->m_bEnabledLook = timing;
    l->SetText(l->GetText());
  }
  for (int r = 0; r < kRows; ++r) orv::FindControl<CNumericEdit>(this, kFirstTimingId + r)->Enable(timing);
  return 1;
}

int CCfgSystemIndividualCylinder::OnConfigNotify(int hint) {
  if (IsRetrieveHint(hint)) return LoadPage();
  return 0;
}

void CCfgSystemIndividualCylinder::OnNumericChanged(int controlId, double value) {
  StoreDeclaredField(controlId, value, true);
  Commit();
}
