/*
 * Holds the rules that tie the boost ICF's settings together. The three list builders take
 * wastegate type, solenoid configuration and control method in that order, and each offers only
 * the entries that fit the other two, leaving its own current value unnamed. StoreDerivedFlags
 * recomputes two control-off words from the same three settings, and ItemRule decides from the
 * image whether a fixed I/O item is in use.
 */
#include "pages/power_drivetrain/model/boosticf.h"

#include <cstring>

#include "pages/power_drivetrain/model/fixeditems.h"

namespace boost_icf {

IoItemHeader Item(orv::cfg::ImageRef image, int item) { return FixedItemAt(image, kIoBlock, kItemCount, item); }

ConstIoItemHeader Item(orv::cfg::ImageView image, int item) {
  return FixedItemAt(image, kIoBlock, kItemCount, item);
}

bool operator==(const ListItem& a, const ListItem& b) {
  // Texts are compared by content, not by pointer, so neither may be null.
  return a.data == b.data && std::strcmp(a.text, b.text) == 0;
}

std::vector<ListItem> WastegateItems(std::int32_t, std::int32_t s, std::int32_t m) {
  std::vector<ListItem> items;
  // Duty cycle with a dual solenoid drops both entries, so a caller must cope with an empty list.
  if (!(m == kMethodDome || IsDualSolenoid(s))) items.push_back({"Single Port", kSinglePort});
  if (!(m == kMethodDutyCycle && IsDualSolenoid(s))) items.push_back({"Dual Port (Dome pressure control)", kDualPort});
  return items;
}

std::vector<ListItem> SolenoidItems(std::int32_t w, std::int32_t, std::int32_t m) {
  std::vector<ListItem> items;
  // This pairing empties the whole list: the single and custom entries are skipped here, and the
  // dual ones need a nonzero wastegate type.
  const bool domeOnSinglePort = m == kMethodDome && w == 0;
  if (!domeOnSinglePort) {
    items.push_back({kSolenoidTexts[kSingleOrvane], kSingleOrvane});
    items.push_back({kSolenoidTexts[kSingleHumphrey], kSingleHumphrey});
  }
  if (w != 0 && !(w == 1 && m == kMethodDutyCycle)) {
    items.push_back({kSolenoidTexts[kDualOrvane], kDualOrvane});
    items.push_back({kSolenoidTexts[kDualHumphrey], kDualHumphrey});
  }
  if (!domeOnSinglePort) items.push_back({kSolenoidTexts[kCustomSolenoid], kCustomSolenoid});
  return items;
}

std::vector<ListItem> MethodItems(std::int32_t w, std::int32_t s, std::int32_t) {
  std::vector<ListItem> items;
  // Both branches store the same method value; only the wording follows the wastegate type. With w
  // == 0 and a dual solenoid, no method is offered at all.
  if (w != 0)
    items.push_back({"MAP and Dome Pressure", kMethodMap});
  else if (!IsDualSolenoid(s))
    items.push_back({"MAP Pressure", kMethodMap});
  if (w != 0) items.push_back({"Dome Pressure Only", kMethodDome});
  if (!IsDualSolenoid(s)) items.push_back({"Open Loop - Duty Cycle", kMethodDutyCycle});
  return items;
}

DerivedFlags DeriveFlags(orv::cfg::ImageView image) {
  return DeriveFlags(image.I32(kWastegateType), image.I32(kSolenoidConfig), image.I32(kControlMethod));
}

bool StoreDerivedFlags(orv::cfg::ImageRef image) {
  const DerivedFlags flags = DeriveFlags(orv::cfg::ImageView(image));
  bool changed = false;
  // Each word is written only when it differs, so a second call on the same settings returns false
  // and a caller can tell whether the image really changed.
  if (image.I32(kMapControlOff) != flags.mapControlOff) {
    image.SetI32(kMapControlOff, flags.mapControlOff);
    changed = true;
  }
  if (image.I32(kDomeControlOff) != flags.domeControlOff) {
    image.SetI32(kDomeControlOff, flags.domeControlOff);
    changed = true;
  }
  return changed;
}

bool ItemRule(orv::cfg::ImageView image, int item) {
  const auto set = [&](std::size_t offset) { return image.I32(offset) != 0; };
  const std::int32_t mode = image.I32(kOperatingMode);
  switch (item) {
    case kItemMasterEnable: return set(kMasterEnable);
    // Either setting is enough: launch can be enabled directly or through the builder.
    case kItemLaunch: return set(kLaunchEnable) || set(kBuilderSetup + builder::kLaunch);
    case kItemScrambleUp: return set(kScrambleUpEnable);
    case kItemScrambleDown: return set(kScrambleDownEnable);
    case kItemManualBuild: return set(kBuilderSetup + builder::kManual);
    case kItemShiftInput:
      // The recognition word counts only in its own mode: an individual input left stored in the
      // gear setup has no effect while the mode is RPM.
      return (mode == kModeGear && image.I32(kGearSetup + shift_setup::kRecognition) == kIndividualInput) ||
             (mode == kModeRpm && image.I32(kRpmSetup + shift_setup::kRecognition) == kIndividualInput);
    case kItemStageInput: return mode == kModeManual;
    case kItemManualReset:
      // The same gating applies here, with each mode consulting the reset setting of its own setup
      // block.
      return (mode == kModeManual && set(kManualSetup + manual_setup::kStageReset)) ||
             (mode == kModeGear && set(kGearSetup + shift_setup::kManualReset)) ||
             (mode == kModeRpm && set(kRpmSetup + shift_setup::kManualReset));
    case kItemSolenoidUp: return true;
    case kItemSolenoidDown: {
      const std::int32_t s = image.I32(kSolenoidConfig);
      // The second solenoid output is used by both dual configurations and by the custom one; the
      // first is in use whatever the configuration.
      return s == kDualOrvane || s == kCustomSolenoid || s == kDualHumphrey;
    }
    case kItemNitrousBuilder: return set(kBuilderSetup + builder::kNitrous);
    default: return false;
  }
}

}  // namespace boost_icf
