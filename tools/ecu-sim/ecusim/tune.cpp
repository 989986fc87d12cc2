#include "ecusim/tune.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "configdoc/configdoc.h"
#include "configdoc/ecu_link.h"
#include "configdoc/iomgr.h"
#include "configdoc/io_records.h"

namespace ecusim {

namespace {

constexpr int kPoints = 31;           // the base tables are 31 x 31
constexpr std::size_t kBaseTable = 4;  // fuel and spark: float[31][31]
constexpr std::size_t kLoadAxis = 3848;
constexpr std::size_t kRpmAxis = 3972;
constexpr std::size_t kTargetAfr = 10256;  // float[16][16], rows by load
constexpr std::size_t kIdleSpeedCurve = 232;

// System ignition block: over-rev and the two rev limiters (on, off).
constexpr std::size_t kOverRevHigh = 680, kOverRevLow = 684;
constexpr std::size_t kRevLimit1On = 696, kRevLimit1Off = 700;
constexpr std::size_t kRevLimit2On = 712, kRevLimit2Off = 716;
// The Boost page's solenoid output, in use from the defaults on, and the
// output pin it drives.
constexpr std::int32_t kBoostSolenoid = 54;
constexpr int kBoostSolenoidPin = 4;

const std::array<TunedIo, 6> kTunedIo = {{
    {true, 0, "Oil Pressure", IO_STYLE_5VOLT, 0, 1013},
    {true, 1, "Fuel Pressure", IO_STYLE_5VOLT, 1, 1013},
    {true, 2, "Driveshaft Speed", IO_STYLE_DIGITAL_SPEED, 2, 2},
    {true, 3, "Line Lock", IO_STYLE_GROUND, 3, 0},
    {true, 4, "Nitrous Arm", IO_STYLE_GROUND, 3, 0},  // shares the switch pin with the line lock
    {false, 0, "Shift Light", IO_STYLE_GROUND, 6, 0},
}};

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "ecu-sim: the built-in tune is broken: %s\n", what);
  std::abort();
}

void Place(CConfigDoc& doc, IoItemHeader item, int row) {
  if (!doc.PinTable()[static_cast<std::size_t>(row)].AssignIo(item)) Broken(item.Name().c_str());
}

double Clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// Volumetric efficiency of a street engine: best in the mid range, a little
// lower at light load.
double Ve(double rpm, double load) {
  const double r = (rpm - 5500.0) / 4500.0;
  return 48.0 + 40.0 * std::exp(-r * r) + 6.0 * Clamp01(load / 200.0);
}

// Advance in degrees: rising with speed, taken out with boost.
double Advance(double rpm, double load) {
  const double byRpm = 12.0 + 22.0 * Clamp01(rpm / 4500.0);
  const double byLoad = 16.0 * Clamp01((load - 90.0) / 430.0);
  return std::round(std::clamp(byRpm - byLoad, 8.0, 36.0) * 10.0) / 10.0;
}

void WriteTune(CConfigDoc& doc) {
  GlobalFolderRecord g = doc.Global();
  for (IcfType t : {IcfType::Fuel, IcfType::Sensor, IcfType::System, IcfType::Idle, IcfType::Spark,
                    IcfType::InputsOutputs, IcfType::Boost}) {
    g.SetPresent(t, true);
    g.SetFileName(t, std::string("sim") + IcfKind(t).extension);
  }
  g.SetFolderName("SimECU");
  g.SetDescription("Simulated ECU configuration");

  // As a new folder: the items bound to their default pins, the injector
  // drivers named from the engine setup.
  doc.IoMgr().RemapAllIo(false);
  doc.IoMgr().AssignInjectorDrivers();

  // Target air/fuel: stoichiometric in vacuum, richer under boost.
  orv::cfg::ImageRef fuel = doc.Image(IcfType::Fuel);
  for (int r = 0; r < 16; ++r) {
    const double load = fuel.F32(kLoadAxis + 8 * static_cast<std::size_t>(r));
    for (int c = 0; c < 16; ++c)
      fuel.SetF32(kTargetAfr + 4 * static_cast<std::size_t>(16 * r + c),
                  static_cast<float>(std::round((14.7 - 3.0 * Clamp01((load - 100.0) / 420.0)) * 10.0) / 10.0));
  }
  // Base fuel (flow) from the VE above through the program's own conversion;
  // base spark from the advance curve.
  orv::cfg::ImageRef spark = doc.Image(IcfType::Spark);
  for (int row = 0; row < kPoints; ++row) {
    for (int col = 0; col < kPoints; ++col) {
      const std::size_t cell = kBaseTable + 4 * static_cast<std::size_t>(kPoints * row + col);
      const float rpm = fuel.F32(kRpmAxis + 4 * static_cast<std::size_t>(col));
      const float load = fuel.F32(kLoadAxis + 4 * static_cast<std::size_t>(row));
      const float flow = doc.VeToFuelFlow(rpm, load, static_cast<float>(Ve(rpm, load)));
      fuel.SetF32(cell, std::round(flow * 100.0f) / 100.0f);
      spark.SetF32(cell, static_cast<float>(Advance(spark.F32(kRpmAxis + 4 * static_cast<std::size_t>(col)),
                                                    spark.F32(kLoadAxis + 4 * static_cast<std::size_t>(row)))));
    }
  }

  // Idle speed: 1200 rpm cold down to 850 warm.
  orv::cfg::ImageRef idle = doc.Image(IcfType::Idle);
  for (int k = 0; k < 16; ++k)
    idle.SetF32(kIdleSpeedCurve + 4 * static_cast<std::size_t>(k),
                static_cast<float>(850.0 + 10.0 * std::round(35.0 * (1.0 - Clamp01(k / 10.0)))));

  orv::cfg::ImageRef sys = doc.Image(IcfType::System);
  sys.SetF32(kOverRevHigh, 7200.0f);
  sys.SetF32(kOverRevLow, 7000.0f);
  sys.SetF32(kRevLimit1On, 6000.0f);
  sys.SetF32(kRevLimit1Off, 5800.0f);
  sys.SetF32(kRevLimit2On, 4500.0f);
  sys.SetF32(kRevLimit2Off, 4300.0f);

  for (const TunedIo& io : kTunedIo) {
    if (io.input) {
      InputRecord in = doc.Input(io.index);
      in.SetName(io.name);
      in.SetEnable(1);
      in.SetStyle(io.style);
      in.SetSensorPreset(io.preset);
      doc.ApplySensorPreset(in);
      Place(doc, in.Header(), io.pinRow);
    } else {
      OutputRecord out = doc.Output(io.index);
      out.SetName(io.name);
      out.SetEnable(1);
      out.SetStyle(io.style);
      Place(doc, out.Header(), io.pinRow);
    }
  }
  for (IoItemHeader item : doc.IoMgr().AllItems())
    if (item.SourceId() == kBoostSolenoid) Place(doc, item, kBoostSolenoidPin);
}

}  // namespace

const std::array<TunedIo, 6>& TunedIoItems() { return kTunedIo; }

const std::array<Bytes, kPageCount>& TunedPages() {
  static const std::array<Bytes, kPageCount> pages = [] {
    CConfigDoc doc(NullEcuLink());
    if (!doc.OnNewDocument()) Broken("no new folder");
    WriteTune(doc);
    std::array<Bytes, kPageCount> out;
    for (int i = 0; i < kPageCount; ++i) {
      const PageInfo& info = PageTable()[static_cast<std::size_t>(i)];
      const IcfKindInfo* kind = FindIcfKindByCommand(info.retrieve);
      if (!kind || kind->size != info.size) Broken(info.name);
      const orv::cfg::ImageView image = static_cast<const CConfigDoc&>(doc).Image(kind->type);
      out[static_cast<std::size_t>(i)].assign(image.data(), image.data() + image.size());
    }
    return out;
  }();
  return pages;
}

}  // namespace ecusim
