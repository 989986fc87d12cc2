/*
 * Builds a page of six fixed I/O rows and lets the two solenoids also run on an injector driver.
 * Their type lists are cut off from the base page's handler and go through OnSolenoidType, which
 * moves one pin between an injector driver item and the solenoid. A refusal there sets the list
 * back to the item's style and returns before Commit.
 */
#include "pages/power_drivetrain/cfgwmio.h"

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/wmicf.h"
#include "platform/core/prompts.h"

using namespace wm_icf;

namespace cfgwmio {

constexpr auto Row = ItemRow<ItemOffset>;

// In item order: two inputs, then four outputs.
constexpr IoRowDef kRows[kItemCount] = {
    Row(kItemManualEnable, 1801, 1802, 1803, IoRowDef::kSwitch),
    Row(kItemLowFluidIn, 1804, 1805, 1806, IoRowDef::kSwitch),
    Row(kItemLowFluid, 1810, 1811, 1812, IoRowDef::kSwitch),
    Row(kItemSolenoid1, 1813, 1814, 1815, IoRowDef::kOutput),
    Row(kItemSolenoid2, 1819, 1820, 1821, IoRowDef::kOutput),
    Row(kItemPump, 1822, 1823, 1824, IoRowDef::kSwitch),
};

constexpr HelpAnchor kRowAnchors[] = {
    // Each row's name, pin and type.
    {1801, "#InputsManualEnable", 0, 1803},
    {1804, "#InputsLowFluid", 0, 1806},
    {1810, "#OutputsLowFluid", 0, 1812},
    {1813, "#OutputsSolenoid1", 0, 1815},
    {1819, "#OutputsSolenoid2", 0, 1821},
    {1822, "#OutputsPumpActivate", 0, 1824},
};
constexpr auto kAnchors = WithIoGroupAnchors(kRowAnchors);

// Used as a position in kRows, so an item's number must equal its row: the inputs come before this
// index, the outputs from it on.
constexpr int kFirstOutput = kItemLowFluid;

}  // namespace cfgwmio

CCfgWMIO::CCfgWMIO(QWidget* parent)
    : CCfgIoPage(ItemRule, kDialogId, kPageId, IcfType::WaterMethanol, kIoPageRanges, parent) {
  m_strHelpTopic = "tuning/wm/wm_IO.htm";
  SetDefinitionsHelp("definitions/wm/wm_IO.htm", cfgwmio::kAnchors);

  const std::span<const IoRowDef> rows(cfgwmio::kRows);
  MakeIoGroups("WATER/METHANOL INPUTS", rows.first(cfgwmio::kFirstOutput), "WATER/METHANOL OUTPUTS",
               rows.subspan(cfgwmio::kFirstOutput));
  // The solenoids may also run on an injector driver; their lists take their
  // own path (the injector pin swap).
  for (int s = 0; s < 2; ++s) {
    QComboBox* type = SolenoidRow(s).type;
    // The entry's data is the style itself, which OnSolenoidType compares with the item's stored
    // style.
    type->addItem(QStringLiteral("Injector Driver"), int(IO_STYLE_INJECTOR));
    // Removes whatever this page had connected to the list. It has to come before the connect
    // below, which it would otherwise undo as well.
    disconnect(type, &QComboBox::activated, this, nullptr);
    connect(type, &QComboBox::activated, this, [this, s] { OnSolenoidType(s); });
  }
}

const IoRow& CCfgWMIO::SolenoidRow(int solenoid) const {
  return IoRows()[std::size_t(solenoid == 0 ? kItemSolenoid1 : kItemSolenoid2)];
}

void CCfgWMIO::OnSolenoidType(int solenoid) {
  CConfigDoc* doc = GetDocument();
  const IoRow& row = SolenoidRow(solenoid);
  if (!doc) return;
  CIOMgr& io = doc->IoMgr();
  IoItemHeader item = ItemAt(row.def.item);
  const std::int32_t wanted = GetComboSelectedData(row.type), stored = item.Style();
  // Reads the style when called, not when defined, so a changed style must be restored before
  // calling it.
  const auto refuse = [&] { SelectDataOrNone(row.type, item.Style()); };
  if (wanted == stored) return;

  // An enabled driver item 11 is taken to mean that no injector pin is spare. Nothing has been
  // changed yet at this point.
  if (wanted == IO_STYLE_INJECTOR && io.DriverItem(11).Enable() != 0) {
    orv::AfxMessageBox(kAllInjectorPinsUsed);
    refuse();
    return;
  }
  if (io.IsIoItemInUse(item)) {
    refuse();
    return;
  }

  const InjectorBinding binding = SolenoidInjector(solenoid, io.GetInjectorDriverCount());
  PinRecord& pin = io.Pins()[std::size_t(binding.pinRow)];
  IoItemHeader driver = io.DriverItem(binding.driverIndex);

  if (stored == IO_STYLE_INJECTOR) {
    // Off the injector driver: the pin goes back to the driver it was taken from.
    io.UnassignIo(item);
    // The test keeps the driver from being entered twice on a pin that already holds it.
    if (!pin.Holds(driver)) pin.AssignIo(driver);
    item.SetLocked(0);
  }
  if (!ApplyIoTypeCombo(row.type, item)) {
    refuse();
    return;
  }
  if (item.Style() == IO_STYLE_INJECTOR) {
    // The driver gives up the pin only when the solenoid can take it;
    // otherwise everything stays as it was.
    const auto held = pin.items;
    // Noted before the driver is removed, because the pin word below is cleared only after the
    // solenoid has been accepted.
    const bool driverOnPin = pin.Holds(driver);
    if (driverOnPin) pin.UnassignIo(driver);
    if (!pin.AssignIo(item)) {
      pin.items = held;
      item.SetStyle(stored);
      refuse();
      return;
    }
    // The driver's own pin word is also cleared when it names this pin although the pin did not
    // list the driver.
    if (driverOnPin || driver.PinWord() == pin.index) driver.SetPinWord(-1);
    item.SetLocked(1);
  }
  ShowPinName(*row.pin, item);
  Commit();
}
