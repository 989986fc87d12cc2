/*
 * Answers questions about the nitrous image from its stored words: where an item record lies,
 * which GPO types a list offers, which X axis a stage curve uses and whether an item is enabled.
 * Nothing here writes to the image. The axis functions return a source and an offset rather than
 * values, so the caller still has to fetch the breakpoints.
 */
#include "pages/power_drivetrain/model/nitrousicf.h"

#include "pages/power_drivetrain/model/fixeditems.h"

namespace nitrous_icf {

IoItemHeader Item(orv::cfg::ImageRef image, int item) { return fixeditems::Item(image, kIoBlock, kItemCount, item); }

ConstIoItemHeader Item(orv::cfg::ImageView image, int item) { return fixeditems::Item(image, kIoBlock, kItemCount, item); }

int GpoTypeCount(bool oneBar) { return oneBar ? 7 : 9; }

std::int32_t GpoTypeAt(bool oneBar, int index) {
  if (index < 0 || index >= GpoTypeCount(oneBar)) return -1;
  // One-bar lists skip types 3 and 4, so index 3 gives type 5 and the last index, 6, gives type 8.
  if (oneBar && index >= kGpoOnBoost) return index + 2;
  return index;
}

CurveAxis RetardAxis(orv::cfg::ImageView image, int s) {
  if (image.I32(Stage(s) + stage::kRetardUnits) == kRetardRpm) return {AxisSource::RpmScale, config::kRpmScale};
  return {AxisSource::StageRetardTime, Stage(s) + stage::kRetardTimeAxis};
}

CurveAxis ProgressiveAxis(orv::cfg::ImageView image, int s) {
  switch (image.I32(Stage(s) + stage::kStrategy)) {
    case kRpmBased: return {AxisSource::RpmScale, config::kRpmScale};
    case kBoostBased: return {AxisSource::BoostScale, config::kBoostScale};
    default: return {AxisSource::StageProgressiveTime, Stage(s) + stage::kProgressiveTimeAxis};
  }
}

CurveAxis AddedFuelAxis(orv::cfg::ImageView image, int s) {
  // Offset 0 is no image position here, as duty breakpoints are computed, not stored.
  if (image.I32(Stage(s) + stage::kType) == kDryProgressive) return {AxisSource::DutyCycle, 0};
  return {AxisSource::RpmScale, config::kRpmScale};
}

bool ItemRule(orv::cfg::ImageView image, int item) {
  const auto set = [&](std::size_t offset) { return image.I32(offset) != 0; };
  if (item >= kItemInput1 && item <= kItemInput3) return image.I32(config::InputEnabled(item)) == 1;
  if (item == kItemEnable) return true;
  if (item == kItemPurgeIn || item == kItemPurgeOut) return image.I32(purge::kActivate) == 1;
  if (item >= kItemStage1Out && item < kItemStage1Out + kStageCount)
    return image.I32(Stage(item - kItemStage1Out) + stage::kActivate) == 1;
  // Items 9 to 12 map to outputs 0 to 3, and any nonzero type enables them, whereas inputs, purge
  // and stages need exactly 1.
  if (item >= kItemGpo1 && item < kItemGpo1 + kGpoCount) return set(gpo::Type(item - kItemGpo1));
  return false;
}

}  // namespace nitrous_icf
