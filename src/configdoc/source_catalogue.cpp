// The source catalogue of the I/O manager and the guards that keep
// references to items consistent.

#include <algorithm>

#include "configdoc/configdoc.h"
#include "configdoc/fixed_io_items.h"
#include "configdoc/image_fields.h"
#include "configdoc/iomgr.h"
#include "configdoc/units.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/safe_name.h"

namespace {

// Answers what a source id stands for and whether the document still refers to it. GetSourceRange
// sorts an id into built-in, input, output or fixed item and supplies range, format and units,
// which the small getters pick apart. The guards share ScanReferences, which calls back for the
// references it finds; each callback shows a message and marks the request as refused.
// ReleaseIcfPins joins both halves: it lists what an ICF provides, checks the whole list and only
// then unassigns the pins.
struct SourceRange {
  float min, max;
  const char* format;
  const char* units;
};

// Also the fallback of GetSourceRange for an id it does not know.
constexpr SourceRange kOnOff = {0, 1, "%.0f", ""};

// The table below is indexed by id minus kBuiltInFirst, so its order is fixed by the ids. The 0 to
// 0 range of MAP is replaced in GetSourceRange. In the temperature units the literal is split
// after \xB0 because F is a hex digit and would otherwise be read as part of the escape.
struct BuiltIn {
  const char* name;
  SourceRange range;
};

// Ids 214 to 232. MAP's limits come from the MAP sensor calibration.
constexpr BuiltIn kBuiltIns[] = {
    {"TPS", {0, 100, "%.0f", "%"}},
    {"MAP", {0, 0, "%.0f", "kPa"}},
    {"CTS", {-40, 260, "%.0f", "\xB0" "F"}},
    {"MAT", {-40, 260, "%.0f", "\xB0" "F"}},
    {"RPM", {0, 15000, "%.0f", "RPM"}},
    {"BARO", {0, 105, "%.1f", "kPa"}},
    {"Left AFR", {2, 20, "%.1f", "A/F"}},
    {"Right AFR", {2, 20, "%.1f", "A/F"}},
    {"Average AFR", {2, 20, "%.1f", "A/F"}},
    {"Battery", {0, 20, "%.1f", "Volts"}},
    {"Oil Pressure", {0, 250, "%.0f", "psi"}},
    {"Fuel Pressure", {0, 250, "%.0f", "psi"}},
    {"Fuel PW", {0, 70, "%.2f", "msec"}},
    {"Ignition Timing", {0, 60, "%.1f", "\xB0"}},
    {"Inj Duty Cycle", {0, 100, "%.1f", "%"}},
    {"Trans Speed", {0, 300, "%.0f", "MPH"}},
    {"Trans Gear", {1, 8, "%.0f", ""}},
    {"Time", {0, 999.99f, "%.2f", "sec"}},
    {"Line Temp", {-50, 325, "%.0f", "\xB0" "F"}},
};
// Ids 214 to 232 need 232 - 214 + 1 = 19 rows. This catches a missing or extra row, but not two
// rows in the wrong order.
static_assert(std::size(kBuiltIns) == source_id::kBuiltInLast - source_id::kBuiltInFirst + 1);

// Ranges of the fixed-function items, by id.
std::optional<SourceRange> FixedItemRange(std::int32_t id) {
  // The special ranges must come before the general IsFixedItem test, which would otherwise turn
  // them into on/off items. Id 30 gives 0 to 100 % with one decimal; a fixed item not listed here
  // gives 0 to 1. An id that is no fixed item gives nullopt, which lets GetSourceRange report it
  // as unknown.
  if (id >= 14 && id <= 25) return SourceRange{0, 100, "%.1f", ""};
  if (id == 26) return SourceRange{0, 100, "%.0f", "%"};
  if (id == 30 || id == 31) return SourceRange{0, 100, "%.1f", "%"};
  if (id >= 38 && id <= 41) return SourceRange{0, 100, "%.0f", "%"};
  if (id >= 57 && id <= 60) return SourceRange{0, 100, "%.1f", "%"};
  if (id == 61 || id == 62) return SourceRange{0, 5, "%.2f", "volts"};
  if (id == 71) return SourceRange{1, 40000, "%.0f", "ppm"};
  if (id == 331) return SourceRange{0, 5, "%.1f", "V"};
  if (source_id::IsFixedItem(id)) return kOnOff;
  return std::nullopt;
}

// The messages of the two reference scans: the in-use form names the source
// and the user, the removal form the ICF first.
enum class Use { Switched, Sensor, Linked, XAxis, YAxis, BoostSpeed, BoostGear, Datalog, TractionSpeed };

// The first five uses name the output as well; the others belong to a single setting, so `output`
// is ignored for them.
std::string InUseText(Use use, const std::string& name, const std::string& output) {
  // The cleaned names are kept in locals because n and o point into them until the text is
  // formatted; c_str() of a temporary would dangle.
  const std::string shownName = orv::SafeName(name), shownOutput = orv::SafeName(output);
  const char* n = shownName.c_str();
  const char* o = shownOutput.c_str();
  switch (use) {
    case Use::Switched:
      return orv::FormatC("%s is currently in use as a switched input trigger for the output, %s, and cannot be "
                          "changed.\nIf you wish to change it, please change this input trigger.", n, o);
    case Use::Sensor:
      return orv::FormatC("%s is currently in use as a sensor input trigger for the output, %s, and cannot be "
                          "changed.\nIf you wish to change it, please change this input trigger.", n, o);
    case Use::Linked:
      return orv::FormatC("%s is currently in use as a linked output for the output, %s, and cannot be "
                          "changed.\nIf you wish to change it, please change this linked output.", n, o);
    case Use::XAxis:
      return orv::FormatC("%s is currently in use to define the X Axis for the output, %s, and cannot be "
                          "changed.\nIf you wish to change it, please change this PWM X Axis.", n, o);
    case Use::YAxis:
      return orv::FormatC("%s is currently in use to define the Y Axis for the output, %s, and cannot be "
                          "changed.\nIf you wish to change it, please change this PWM Y Axis.", n, o);
    case Use::BoostSpeed:
      return orv::FormatC("%s is currently in use as the Boost Speed Sensor and cannot be changed.\nIf you wish to "
                          "change it, please change the Boost Speed Sensor.", n);
    case Use::BoostGear:
      return orv::FormatC("%s is currently in use as the Boost Gear Input Sensor and cannot be changed.\nIf you "
                          "wish to change it, please change the Boost Gear Input Sensor.", n);
    case Use::Datalog:
      return orv::FormatC("%s is currently in use as the ECU Datalog Input Trigger and cannot be changed.\nIf you "
                          "wish to change it, please change the ECU Datalog Input Trigger.", n);
    case Use::TractionSpeed:
      return orv::FormatC("%s is currently in use as the Traction Speed Input and cannot be changed.\nIf you wish "
                          "to change it, please change the Traction Speed Input.", n);
  }
  return {};
}

// Same cases as InUseText, but the ICF name fills the first placeholder, so the argument order is
// f, n, o. A new Use needs a text in both functions, or its message box comes up empty.
std::string RemovalText(Use use, const std::string& icf, const std::string& name, const std::string& output) {
  const char* f = icf.c_str();
  const std::string shownName = orv::SafeName(name), shownOutput = orv::SafeName(output);
  const char* n = shownName.c_str();
  const char* o = shownOutput.c_str();
  switch (use) {
    case Use::Switched:
      return orv::FormatC("The %s ICF cannot be removed/replaced when %s is used as a switched input trigger for the "
                          "output %s.\nIf you wish to do this, please change this input trigger.", f, n, o);
    case Use::Sensor:
      return orv::FormatC("The %s ICF cannot be removed/replaced when %s is used as a sensor input trigger for the "
                          "output %s.\nIf you wish to do this, please change this input trigger.", f, n, o);
    case Use::Linked:
      return orv::FormatC("The %s ICF cannot be removed/replaced when %s is used as a linked output for the output "
                          "%s.\nIf you wish to do this, please change this linked output.", f, n, o);
    case Use::XAxis:
      return orv::FormatC("The %s ICF cannot be removed/replaced when %s is used to define the X Axis for the output "
                          "%s.\nIf you wish to do this, please change this PWM X Axis.", f, n, o);
    case Use::YAxis:
      return orv::FormatC("The %s ICF cannot be removed/replaced when %s is used to define the Y Axis for the output "
                          "%s.\nIf you wish to do this, please change this PWM Y Axis.", f, n, o);
    case Use::BoostSpeed:
      return orv::FormatC("The %s ICF cannot be removed/replaced when %s is used as the Boost Speed Sensor.\nIf you "
                          "wish to do this, please change the Boost Speed Sensor.", f, n);
    case Use::BoostGear:
      return orv::FormatC("The %s ICF cannot be removed/replaced when %s is used as the Boost Gear Input Sensor.\nIf "
                          "you wish to do this, please change the Boost Gear Input Sensor.", f, n);
    case Use::Datalog:
      return orv::FormatC("The %s ICF cannot be removed/replaced when %s is used as the ECU Datalog Input Trigger.\n"
                          "If you wish to do this, please change the ECU Datalog Input Trigger.", f, n);
    case Use::TractionSpeed:
      return orv::FormatC("The %s ICF cannot be removed/replaced when %s is used as the Traction Speed Input.\nIf "
                          "you wish to do this, please change the Traction Speed Input.", f, n);
  }
  return {};
}

// Every reference to source `s` in the document, in the order the guards
// report them; `report` gets each use and the output's name (empty for the
// other uses). The first PWM axis reference ends the scan of outputs. The
// record's counts read held to its five entries, so the state words after
// each list are never taken for source ids.
template <typename Report>
void ScanReferences(CConfigDoc& doc, std::int32_t s, bool outputs, Report report) {
  // With `outputs` false the output records are skipped, while the boost, system and traction
  // references below are still checked.
  if (outputs && doc.IsIcfPresent(IcfType::InputsOutputs)) {
    for (int n = 0; n < kIoOutputCount; ++n) {
      ConstOutputRecord out = doc.Output(n);
      // A disabled output does not hold on to its sources, so its references are ignored.
      if (out.Enable() == 0) continue;
      const std::string outName = out.Name();
      // The break leaves only this list: a source entered twice in it is reported once, but the
      // same output can still be reported for its sensor and linked lists.
      for (int j = 0; j < out.SwitchedTriggerCount(); ++j)
        if (out.SwitchedTrigger(j) == s) {
          report(Use::Switched, outName);
          break;
        }
      for (int j = 0; j < out.SensorTriggerCount(); ++j)
        if (out.SensorTrigger(j) == s) {
          report(Use::Sensor, outName);
          break;
        }
      for (int j = 0; j < out.LinkedOutputCount(); ++j)
        if (out.LinkedOutput(j) == s) {
          report(Use::Linked, outName);
          break;
        }
      // The axis sources count only while the output has a PWM style. The breaks in this block are
      // not inside an inner loop, so they leave the loop over the outputs; the boost, system and
      // traction checks still follow.
      if (IsPwmStyle(out.Style())) {
        if (out.PwmXSource() == s) {
          report(Use::XAxis, outName);
          break;
        }
        if (out.PwmYSource() == s) {
          report(Use::YAxis, outName);
          break;
        }
      }
    }
  }
  if (doc.IsIcfPresent(IcfType::Boost)) {
    orv::cfg::ImageView boost = doc.Image(IcfType::Boost);
    // The two boost tests are independent, so a source used for both speed and gear is reported
    // twice.
    if (boost.I32(boost_icf::kSpeedSensor) == s) report(Use::BoostSpeed, std::string());
    if (boost.I32(boost_icf::kGearSensor) == s) report(Use::BoostGear, std::string());
  }
  if (doc.IsIcfPresent(IcfType::System)) {
    orv::cfg::ImageView sys = doc.Image(IcfType::System);
    // The stored trigger source counts only in trigger mode 1; in other modes a leftover id does
    // not block anything.
    if (sys.I32(system_icf::kDatalogTriggerMode) == 1 && sys.I32(system_icf::kDatalogTriggerSource) == s)
      report(Use::Datalog, std::string());
  }
  if (doc.IsIcfPresent(IcfType::Traction) && doc.Image(IcfType::Traction).I32(traction_icf::kSpeedSource) == s)
    report(Use::TractionSpeed, std::string());
}

}  // namespace

// ---------------------------------------------------------------------------
// Catalogue

bool CIOMgr::GetSourceRange(std::int32_t id, float& min, float& max, std::string& format, std::string& units) const {
  // Copies a fixed range into the four results and returns true, so that a branch can fill and
  // return in one statement.
  auto fill = [&](const SourceRange& r) {
    min = r.min;
    max = r.max;
    format = r.format;
    units = r.units;
    return true;
  };
  if (source_id::IsBuiltIn(id)) {
    fill(kBuiltIns[id - source_id::kBuiltInFirst].range);
    // The limits of MAP are taken from the document on each call, so they follow a change of
    // sensor; format and units stay those of the table.
    if (id == source_id::kMap) {
      min = m_doc->GetMapSensorMin();
      max = m_doc->GetMapSensorMax();
    }
    return true;
  }
  if (auto n = source_id::InputIndex(id)) {
    ConstInputRecord in = m_doc->Input(*n);
    // An on/off input ignores the sensor limits in its record. Only the other styles use the
    // stored minimum, maximum, format and units.
    if (IsOnOffStyle(in.Style())) return fill(kOnOff);
    min = in.SensorMin();
    max = in.SensorMax();
    // The format is text from the input record and is later used to print numbers, so it goes
    // through SafeValueFormat before it is handed out.
    format = SafeValueFormat(in.Format());
    units = in.Units();
    return true;
  }
  if (auto n = source_id::OutputIndex(id)) {
    ConstOutputRecord out = m_doc->Output(*n);
    // An output that is not PWM is just on or off. For PWM the unit word decides: 0 gives -128 to
    // 128 msec with two decimals, anything else -100 to 100 % with one.
    if (!IsPwmStyle(out.Style())) return fill(kOnOff);
    return fill(out.PwmUnit() == 0 ? SourceRange{-128, 128, "%.2f", "msec"} : SourceRange{-100, 100, "%.1f", "%"});
  }
  if (auto r = FixedItemRange(id)) return fill(*r);
  // The results are filled even for an unknown id. The getters below ignore the return value and
  // start with unset floats, so they rely on this.
  fill(kOnOff);
  return false;
}

bool CIOMgr::GetItemRange(ConstIoItemHeader item, float& min, float& max, std::string& format,
                          std::string& units) const {
  return GetSourceRange(item.SourceId(), min, max, format, units);
}

// Linear search that returns the first item with this id. Built-in sources without an item give
// nullopt, which GetSourceName covers with its own table.
std::optional<IoItemHeader> CIOMgr::FindIoItem(std::int32_t sourceId) const {
  for (const IoItemHeader& item : AllItems())
    if (item.SourceId() == sourceId) return item;
  return std::nullopt;
}

std::string CIOMgr::GetSourceName(std::int32_t sourceId) const {
  // Items come first because their names are held in their records; the built-in table is the
  // second choice. An unknown id gives an empty name.
  if (auto item = FindIoItem(sourceId)) return item->Name();
  if (source_id::IsBuiltIn(sourceId)) return kBuiltIns[sourceId - source_id::kBuiltInFirst].name;
  return {};
}

// An unknown id gives 0, the minimum of the on/off range, not an error.
float CIOMgr::GetSourceMin(std::int32_t sourceId) const {
  float min, max;
  std::string format, units;
  GetSourceRange(sourceId, min, max, format, units);
  return min;
}

float CIOMgr::GetSourceMax(std::int32_t sourceId) const {
  float min, max;
  std::string format, units;
  GetSourceRange(sourceId, min, max, format, units);
  return max;
}

std::string CIOMgr::GetSourceFormat(std::int32_t sourceId) const {
  float min, max;
  std::string format, units;
  GetSourceRange(sourceId, min, max, format, units);
  return format;
}

std::string CIOMgr::GetSourceUnits(std::int32_t sourceId) const {
  float min, max;
  std::string format, units;
  GetSourceRange(sourceId, min, max, format, units);
  return units;
}

// Derives the step of an edit field from the digit after the point in the format: "%.1f" gives
// 0.1, "%.2f" gives 0.01 and "%.0f" gives 1.
double CIOMgr::GetSourceStep(std::int32_t sourceId) const {
  const std::string format = GetSourceFormat(sourceId);
  const auto dot = format.find('.');
  // A format with no point, or with nothing after it, steps by 1. The length test keeps the index
  // below inside the text.
  if (dot == std::string::npos || dot + 1 >= format.size()) return 1.0;
  if (format[dot + 1] == '1') return 0.1;
  if (format[dot + 1] == '2') return 0.01;
  return 1.0;
}

// ---------------------------------------------------------------------------
// Guards

bool CIOMgr::IsSourceInUse(std::int32_t sourceId, std::string_view name) const {
  bool inUse = false;
  const std::string n(name);
  ScanReferences(*m_doc, sourceId, true, [&](Use use, const std::string& output) {
    orv::AfxMessageBox(InUseText(use, n, output), orv::MB_OK);
    inUse = true;
  });
  return inUse;
}

// Takes the name from the item itself, so the messages show its current name.
bool CIOMgr::IsIoItemInUse(ConstIoItemHeader item) const { return IsSourceInUse(item.SourceId(), item.Name()); }

// Each input and each system warning record with a nonzero flag adds one. An ICF that is not
// present adds nothing, so the result is 0 when both are absent.
int CIOMgr::CountWarningOutputInputs() const {
  int count = 0;
  if (m_doc->IsIcfPresent(IcfType::InputsOutputs))
    for (int n = 0; n < kIoInputCount; ++n) count += m_doc->Input(n).SwitchedWarning() != 0;
  if (m_doc->IsIcfPresent(IcfType::System)) {
    orv::cfg::ImageView sys = m_doc->Image(IcfType::System);
    for (std::size_t off : system_scale::kWarningRecords) count += sys.I32(off + system_scale::kSwitchedWarning) != 0;
  }
  return count;
}

// Counts the caution flag in the same records; one with both flags set is included in both totals.
int CIOMgr::CountCautionOutputInputs() const {
  int count = 0;
  if (m_doc->IsIcfPresent(IcfType::InputsOutputs))
    for (int n = 0; n < kIoInputCount; ++n) count += m_doc->Input(n).SwitchedCaution() != 0;
  if (m_doc->IsIcfPresent(IcfType::System)) {
    orv::cfg::ImageView sys = m_doc->Image(IcfType::System);
    for (std::size_t off : system_scale::kWarningRecords) count += sys.I32(off + system_scale::kSwitchedCaution) != 0;
  }
  return count;
}

// True means that no reference was found. Otherwise the user has already been told the reasons,
// and the caller only has to stop.
bool CIOMgr::CanRemoveIcfIo(std::int32_t sourceId, std::string_view itemName, std::string_view icfName,
                            bool checkOutputs) const {
  bool refused = false;
  const std::string n(itemName);
  const std::string f(icfName);
  ScanReferences(*m_doc, sourceId, checkOutputs, [&](Use use, const std::string& output) {
    orv::AfxMessageBox(RemovalText(use, f, n, output), orv::MB_OK);
    refused = true;
  });
  return !refused;
}

std::vector<IcfReleaseEntry> CIOMgr::IcfReleaseList(IcfType type, std::string* displayName) const {
  std::vector<IcfReleaseEntry> list;
  // Adds the fixed items whose ids lie in an inclusive range, while addIcf below picks them by the
  // ICF they belong to. Both dereference FixedItem directly, so each id in FixedIoItems must have
  // an item.
  auto addFixed = [&](std::int32_t firstId, std::int32_t lastId) {
    for (const FixedIoItem& f : FixedIoItems()) {
      if (f.sourceId < firstId || f.sourceId > lastId) continue;
      IoItemHeader item = *FixedItem(f.sourceId);
      list.push_back({f.sourceId, item.Name(), item});
    }
  };
  auto addIcf = [&](IcfType icf) {
    for (const FixedIoItem& f : FixedIoItems()) {
      if (f.icf != icf) continue;
      IoItemHeader item = *FixedItem(f.sourceId);
      list.push_back({f.sourceId, item.Name(), item});
    }
  };
  const char* name = "";
  switch (type) {
    case IcfType::Idle: name = "Idle", addIcf(type); break;
    case IcfType::InputsOutputs:
      name = "Inputs/Outputs";
      // All inputs and outputs are listed, whether enabled or not, with ids counted up from the
      // first id of their group.
      for (int n = 0; n < kIoInputCount; ++n) {
        InputRecord in = m_doc->Input(n);
        list.push_back({source_id::kInputFirst + n, in.Name(), in});
      }
      for (int n = 0; n < kIoOutputCount; ++n) {
        OutputRecord out = m_doc->Output(n);
        list.push_back({source_id::kOutputFirst + n, out.Name(), out});
      }
      break;
    case IcfType::Boost: name = "Boost", addIcf(type); break;
    case IcfType::WaterMethanol: name = "Water/Methanol", addIcf(type); break;
    case IcfType::Nitrous: name = "Nitrous", addIcf(type); break;
    case IcfType::System:
      name = "System";
      // Sources 221 and 222 are built in and have no item record. The nullopt lets ReleaseIcfPins
      // check them for references but gives it nothing to unassign. Line Temp in the transmission
      // list works the same way.
      list.push_back({221, "Right AFR", std::nullopt});
      list.push_back({222, "Average AFR", std::nullopt});
      addFixed(1, 13);
      addFixed(14, 25);
      break;
    case IcfType::Transmission:
      name = "Transmission";
      addIcf(type);
      list.push_back({232, "Line Temp", std::nullopt});
      break;
    case IcfType::DriveByWire: name = "Drive By Wire", addIcf(type); break;
    case IcfType::Traction: name = "Traction", addFixed(331, 331); break;
    // Other types provide no sources: the list and the name stay empty, and a release then passes
    // without a check.
    default: break;
  }
  if (displayName) *displayName = name;
  return list;
}

// Returns true when the ICF may go, which includes one that is not present.
bool CIOMgr::ReleaseIcfPins(IcfType type) {
  if (!m_doc->IsIcfPresent(type)) return true;
  std::string icfName;
  const std::vector<IcfReleaseEntry> list = IcfReleaseList(type, &icfName);
  // When the Inputs/Outputs ICF itself goes, its outputs go with it, so references between them
  // must not block the removal.
  const bool checkOutputs = type != IcfType::InputsOutputs;
  // The whole list is checked before any pin is released. With a single loop, a refusal at a later
  // entry would leave the earlier items already unassigned. The first refused entry ends the
  // check, so later ones are not reported.
  for (const IcfReleaseEntry& e : list)
    if (!CanRemoveIcfIo(e.sourceId, e.name, icfName, checkOutputs)) return false;
  for (const IcfReleaseEntry& e : list)
    if (e.item) UnassignIo(*e.item);
  if (type == IcfType::Transmission) UnblockTransmissionPins();
  return true;
}

// Only decides whether the change is allowed and alters nothing itself. Injection type 1 counts
// drivers from cylinders and sets, any other type from the injector count and `dual`.
bool CIOMgr::CanChangeInjectorCount(int injectionType, int cylinders, int setsOrCount, bool dual) const {
  const int newCount = injectionType == 1 ? GetPortDriverCount(cylinders, setsOrCount) : GetTbiDriverCount(setsOrCount, dual);
  const int oldCount = GetInjectorDriverCount();
  // Twelve drivers would take all the driver items, so this count is refused while item 30 or 31
  // has the injector style. A smaller count skips the test.
  if (m_doc->IsIcfPresent(IcfType::WaterMethanol) && newCount == 12) {
    for (std::int32_t id : {30, 31}) {
      if (FixedItem(id)->Style() == IO_STYLE_INJECTOR) {
        orv::AfxMessageBox("This change in the injection system is not allowed as the Water/Methanol injectors are "
                           "using required pins.\nPlease change the Water/Methanol outputs if you wish to make this "
                           "change.",
                           orv::MB_OK);
        return false;
      }
    }
  }
  // Drivers new + 1 to old; there are twelve driver items at most.
  for (int k = std::max(newCount, 0); k < std::min(oldCount, 12); ++k)
    if (IsIoItemInUse(DriverItem(k))) return false;
  return true;
}
