// Default contents of the twelve ICF images of a new Global Folder.
//
// Generated once from the tables of default values; keep
// tests/configdoc/fixtures/default_*.bin in step with any change.
//
// Rounding rule: every value is computed in double precision, in the order
// its formula is written (k counts the points from 0), and rounded to float
// exactly once when it is stored. "(100 * k) / 15" on int is the integer
// quotient, stored as float. Bytes not written here stay as they were (zero
// after DeleteContents).

#include "configdoc/default_contents.h"

#include <cstdint>

#include "configdoc/default_fill.h"
#include "configdoc/io_records.h"

namespace orv::cfg {

void WriteFuelDefaults(ImageRef img) {
  PutI32(img, 0, 1);  // 1 (the 31 x 31 base table is in use)
  FillF32(img, 3848, 31, 0, [](int k) { return 520.0 * k / 30.0; });  // load axis 520*k/30 (31 points, 0 to 520 kPa)
  FillF32(img, 3972, 31, 0, [](int k) { return 500.0 * k; });  // rpm axis 500*k (31 points, 0 to 15000)
  FillF32(img, 8324, 8, 0, [](int k) { return 520.0 * k / 7.0; });  // 520*k/7 (8 points, 0 to 520)
  PutF32(img, 9968, 1.0);  // 1.0
  PutF32(img, 9972, 1.0);  // 1.0
  FillF32(img, 10064, 16, 75.0);  // 75.0 each (second start-up curve)
  FillF32(img, 10256, 256, 14.0);  // 14.0 each (target air/fuel ratio table)
  PutF32(img, 11280, 100.0);  // 100.0
  PutF32(img, 11284, 15000.0);  // 15000.0
  FillF32(img, 11432, 6, 1, [](int k) { return 15000.0 * k / 6.0; });  // 15000*k/6 for k = 1..6 (2500 to 15000)
  // TPS axis t*100/5 for t = 0..5 (0 to 100): what the Alpha-N page derives
  // from the TPS activation at 11280, so that opening it rewrites nothing.
  FillF32(img, 11456, 6, 0, [](int t) { return t * 100.0 / 5.0; });
}

void WriteSparkDefaults(ImageRef img) {
  PutI32(img, 0, 1);  // 1 (31 x 31 table in use)
  FillF32(img, 4, 961, 0.8);  // 0.8 each (base timing table)
  FillF32(img, 3848, 31, 0, [](int k) { return 520.0 * k / 30.0; });  // load axis 520*k/30 (31 points)
  FillF32(img, 3972, 31, 0, [](int k) { return 500.0 * k; });  // rpm axis 500*k (31 points)
  PutI32(img, 4096, 1);  // 1
  PutI32(img, 4100, 1);  // 1
}

void WriteIdleDefaults(ImageRef img) {
  PutF32(img, 28, 1.0);  // 1.0
  FillF32(img, 232, 16, 400.0);  // 400.0 each (idle speed curve)
  WriteFixedItemDefaults(img, IcfType::Idle);
}

void WriteIoDefaults(ImageRef img) {
  for (int n = 0; n < kIoInputCount; ++n) {
    ImageRef r = InputRecordAt(img, n).Bytes();
    PutI32(r, 0, 72 + n);  // SourceId 72 + n
    PutU8(r, 56, 1);  // 1 (marker)
    PutI32(r, 60, 16);  // 16 (GROUND)
    PutI32(r, 64, -1);  // -1 (no pin)
    PutF32(r, 72, -100.0);  // -100.0 (sensor minimum)
    PutF32(r, 76, 2000.0);  // 2000.0 (sensor maximum)
    PutF32(r, 84, 100.0);  // 100.0 (display maximum)
    PutF32(r, 88, 20.0);  // 20.0 (normal band minimum)
    PutF32(r, 92, 80.0);  // 80.0 (normal band maximum)
    PutF32(r, 96, 10.0);  // 10.0 (caution band minimum)
    PutF32(r, 100, 90.0);  // 90.0 (caution band maximum)
    PutText(r, 110, 6, "%.0f");  // "%.0f" (display format)
    FillF32(r, 140, 16, 0, [](int k) { return k; });  // k (0, 1, ..., 15)
  }
  for (int n = 0; n < kIoOutputCount; ++n) {
    ImageRef r = OutputRecordAt(img, n).Bytes();
    PutI32(r, 0, 152 + n);  // SourceId 152 + n
    PutI32(r, 60, 16);  // 16 (GROUND)
    PutI32(r, 64, -1);  // -1 (no pin)
    PutI32(r, 276, 1);  // 1
    PutI32(r, 280, 1);  // 1
    PutI32(r, 284, 1);  // 1
    FillF32(r, 1324, 16, 0, [](int k) { return k; });  // k (0 to 15; X axis)
    FillF32(r, 1388, 16, 0, [](int k) { return k; });  // k (0 to 15; Y axis)
  }
}

void WriteBoostDefaults(ImageRef img) {
  PutF32(img, 52, 50.0);  // 50.0
  PutI32(img, 60, 1);  // 1
  PutI32(img, 64, 5);  // 5
  FillF32(img, 68, 16, 0, [](int k) { return 9.99 * k / 15.0; });  // 9.99*k/15 (0 to 9.99)
  for (int off : {136, 144, 156, 168, 176, 188}) {  // 100.0 each
    PutF32(img, off, 100.0);
  }
  for (int off : {148, 160, 180, 192, 204}) {  // 30.0 each
    PutF32(img, off, 30.0);
  }
  FillF32(img, 292, 16, 0, [](int k) { return static_cast<double>((100 * k) / 15); });  // floor(100*k/15)
  FillF32(img, 356, 16, 0, [](int k) { return 1000.0 * k; });  // 1000*k (0 to 15000)
  FillF32(img, 1528, 16, 0, [](int k) { return 100.0 * k / 15.0; });  // 100*k/15 (0 to 100)
  FillF32(img, 1592, 16, 0, [](int k) { return static_cast<double>((100 * k) / 15); });  // floor(100*k/15)
  FillF32(img, 2884, 16, 0, [](int k) { return 99.0 * k / 15.0; });  // 99*k/15 (0 to 99; time axis)
  PutI32(img, 2948, 1);  // 1
  PutF32(img, 2964, 1.0);  // 1.0
  PutI32(img, 2976, 1);  // 1
  for (int g = 0; g < 6; ++g) {  // 99*k/15 (their axes)
    FillF32(img, 3388 + 64 * g, 16, 0, [](int k) { return 99.0 * k / 15.0; });
  }
  PutI32(img, 3772, 1);  // 1
  PutF32(img, 3788, 1.0);  // 1.0
  PutI32(img, 3800, 1);  // 1
  for (int g = 0; g < 6; ++g) {  // 1000*k (their rpm axes)
    FillF32(img, 4212 + 64 * g, 16, 0, [](int k) { return 1000.0 * k; });
  }
  PutI32(img, 4596, 1);  // 1
  for (int g = 0; g < 6; ++g) {  // 99*k/15 (their axes)
    FillF32(img, 5028 + 64 * g, 16, 0, [](int k) { return 99.0 * k / 15.0; });
  }
  WriteFixedItemDefaults(img, IcfType::Boost);
}

void WriteWaterMethanolDefaults(ImageRef img) {
  PutI32(img, 4, 1);  // 1
  FillF32(img, 1100, 16, 0, [](int k) { return 520.0 * k / 15.0; });  // 520*k/15 (0 to 520)
  FillF32(img, 1164, 16, 0, [](int k) { return 1000.0 * k; });  // 1000*k (0 to 15000)
  WriteFixedItemDefaults(img, IcfType::WaterMethanol);
}

void WriteNitrousDefaults(ImageRef img) {
  PutI32(img, 12, 1);  // 1
  PutF32(img, 24, 2.0);  // 2.0
  PutF32(img, 28, 20.0);  // 20.0
  FillF32(img, 36, 16, 0, [](int k) { return 1000.0 * k; });  // 1000*k (0 to 15000)
  FillF32(img, 100, 16, 0, [](int k) { return (520.0 * k / 15.0) * 0.14503774; });  // (520*k/15)*0.14503774 (0 to 520 kPa expressed in psi, last 75.42)
  PutF32(img, 2104, 1.0);  // 1.0
  PutF32(img, 2108, 999.0);  // 999.0
  for (int s = 0; s < 4; ++s) {  // the four stage records
    ImageRef stage = img.Sub(388 + 428 * s, 428);
    FillF32(stage, 120, 16, 0, [](int k) { return 99.0 * k / 15.0; });  // 99*k/15
    PutF32(stage, 192, 14.0);  // 14.0
    PutF32(stage, 264, 10.0);  // 10.0
    FillF32(stage, 332, 16, 0, [](int k) { return 99.0 * k / 15.0; });  // 99*k/15
  }
  WriteFixedItemDefaults(img, IcfType::Nitrous);
}

void WriteSystemDefaults(ImageRef img) {
  PutI32(img, 0, 4);  // 4 (cylinders)
  PutF32(img, 4, 10.0);  // 10.0
  PutF32(img, 8, 20.0);  // 20.0
  PutI32(img, 20, 1);  // 1
  PutI32(img, 236, 255);  // 255
  PutI32(img, 244, 1);  // 1
  PutF32(img, 256, 90.0);  // 90.0
  PutF32(img, 588, 10.0);  // 10.0
  PutF32(img, 592, 1.0);  // 1.0 (crank sensor inductive delay)
  PutI32(img, 604, 1);  // 1 (crank sensor signal type)
  PutF32(img, 608, 10.0);  // 10.0
  PutI32(img, 616, 1);  // 1 (cam sensor signal type)
  PutF32(img, 624, 1.5);  // 1.5
  FillI32(img, 628, 10, 0, [](int k) { return k + 1; });  // 1, 2, ..., 10
  PutI32(img, 724, 1);  // 1
  PutF32(img, 732, 2.0);  // 2.0
  PutI32(img, 744, 1);  // 1
  PutI32(img, 748, 1);  // 1
  PutF32(img, 972, 300.0);  // 300.0
  PutF32(img, 984, 300.0);  // 300.0
  FillF32(img, 1168, 16, 0, [](int k) { return 4.0 * k; });  // 4*k (0 to 60)
  FillF32(img, 1236, 16, 0, [](int k) { return 4.0 * k; });  // 4*k (0 to 60)
  PutI32(img, 1356, 1);  // 1 (ECU datalog: logging rate, frames per second)
  PutI32(img, 1360, 10000);  // 10000 (ECU datalog: maximum log time, seconds)
  PutI32(img, 1364, 214);  // 214 (ECU datalog: trigger input, the built-in TPS source)
  PutF32(img, 1372, 5.0);  // 5.0 (ECU datalog: trigger point)
  FillF32(img, 1384, 16, 0, [](int k) { return static_cast<double>((100 * k) / 15); });  // floor(100*k/15) (TPS scale)
  FillF32(img, 1464, 16, 0, [](int k) { return 520.0 * k / 15.0; });  // 520*k/15 (MAP scale)
  WriteScaleRecord(img, 1544, [](int k) { return -40.0 + 20.0 * k; });  // coolant: values -40, -20, 0, 20, ..., 260 (16 points)
  WriteScaleRecord(img, 1680, [](int k) { return -40.0 + 21.0 * k; });  // air temperature: values -40 + 21*k (-40 to 275)
  FillF32(img, 1816, 16, 0, [](int k) { return 20.0 * k; });  // 20*k (0 to 300; speed scale)
  FillF32(img, 1896, 16, 0, [](int k) { return 1000.0 * k; });  // 1000*k (0 to 15000; rpm scale)
  WriteScaleRecord(img, 1976, [](int k) { return 20.0 * k / 15.0; });  // battery: values 20*k/15 (0 to 20)
  WriteScaleRecord(img, 2112, [](int k) { return 250.0 * k / 15.0; });  // oil pressure: values 250*k/15 (0 to 250)
  WriteScaleRecord(img, 2248, [](int k) { return 250.0 * k / 15.0; });  // fuel pressure: values 250*k/15 (0 to 250)
  FillF32(img, 2424, 128, 25.0);  // 25.0 each
  FillF32(img, 3568, 128, 25.0);  // 25.0 each
  FillF32(img, 4112, 10, -50.0);  // -50.0 each
  FillF32(img, 4152, 10, -45.0);  // -45.0 each
  WriteFixedItemDefaults(img, IcfType::System);
  // The injector drivers as the default injection setup names them (throttle
  // body, one injector, no second unit): driver A in use, the others "Not In
  // Use", so that assigning the drivers of a new folder rewrites nothing.
  for (int d = 0; d < 12; ++d) {
    IoItemHeader driver = IoItemAt(img, 5124 + 68 * static_cast<std::size_t>(d));
    if (d == 0)
      driver.SetEnable(1);
    else
      driver.SetName("Not In Use");
  }
}

void WriteTransmissionDefaults(ImageRef img) {
  // Gears 1-4 hold the stock ratios of the default type (0) with stock
  // ratios chosen (8 holds 0), which the setup page writes when the image
  // holds anything else; gears 5-8 get no preset and hold 0.5.
  const float stock[4] = {3.06f, 1.75f, 1.0f, 0.70f};
  for (int g = 0; g < 4; ++g) PutF32(img, 12 + 4 * static_cast<std::size_t>(g), stock[g]);
  FillF32(img, 28, 4, 0.5);  // 0.5 each
  PutI32(img, 44, 15000);  // 15000
  PutF32(img, 48, 10.0);  // 10.0
  PutF32(img, 52, 0.5);  // 0.5
  PutF32(img, 60, 1.0);  // 1.0
  PutI32(img, 80, 300);  // 300
  PutI32(img, 2184, 1);  // 1
  PutI32(img, 2188, 15000);  // 15000
  PutI32(img, 2192, 100);  // 100
  PutI32(img, 2372, 100);  // 100
  PutI32(img, 2380, 100);  // 100
  WriteFixedItemDefaults(img, IcfType::Transmission);
}

void WriteSensorDefaults(ImageRef img) {
  WriteSensorCalibration(img, 0, 1005, [](int k) { return 5.0 * k / 15.0; },
                         [](int k) { return 520.0 * k / 15.0; });  // MAP
  WriteSensorCalibration(img, 148, 2004, [](int k) { return k; },
                         [](int k) { return -40.0 + 20.0 * k; });  // coolant
  WriteSensorCalibration(img, 296, 2001, [](int k) { return k; },
                         [](int k) { return -40.0 + 21.0 * k; });  // air temperature
  WriteSensorCalibration(img, 444, 1013, [](int k) { return 5.0 * k / 15.0; },
                         [](int k) { return 250.0 * k / 15.0; });  // oil pressure
  WriteSensorCalibration(img, 592, 1013, [](int k) { return 5.0 * k / 15.0; },
                         [](int k) { return 250.0 * k / 15.0; });  // fuel pressure
}

void WriteDbwDefaults(ImageRef img) {
  PutF32(img, 20, 100.0);  // 100.0
  FillF32(img, 72, 16, 0, [](int k) { return 100.0 * k / 15.0; });  // 100*k/15 (0 to 100; pedal axis)
  WriteFixedItemDefaults(img, IcfType::DriveByWire);
}

void WriteTractionDefaults(ImageRef img) {
  PutI32(img, 0, 1);  // 1
  PutI32(img, 24, 999999);  // 999999
  FillF32(img, 288, 48, 40.0);  // 40.0 each (timing table, three rows of 16)
  FillF32(img, 480, 16, 0, [](int k) { return 999999.0 * k / 15.0; });  // 999999*k/15 (driveshaft speed axis)
  FillF32(img, 672, 16, 0, [](int k) { return 99.9 * k / 15.0; });  // 99.9*k/15 (0 to 99.9)
  FillF32(img, 736, 16, 0, [](int k) { return 99.9 - 99.9 * k / 15.0; });  // 99.9 - 99.9*k/15 (99.9 down to 0)
  FillF32(img, 1056, 48, 100.0);  // 100.0 each (nitrous table)
  FillF32(img, 1248, 16, 0, [](int k) { return 999999.0 * k / 15.0; });  // 999999*k/15
  FillF32(img, 1440, 16, 0, [](int k) { return 100.0 * k / 15.0; });  // 100*k/15 (0 to 100)
  FillF32(img, 1504, 16, 0, [](int k) { return 100.0 - 100.0 * k / 15.0; });  // 100 - 100*k/15 (100 down to 0)
  FillF32(img, 1840, 48, 60.0);  // 60.0 each (boost table)
  FillF32(img, 2032, 16, 0, [](int k) { return 999999.0 * k / 15.0; });  // 999999*k/15
  FillF32(img, 2224, 16, 0, [](int k) { return 100.0 * k / 15.0; });  // 100*k/15
  FillF32(img, 2288, 16, 0, [](int k) { return 100.0 - 100.0 * k / 15.0; });  // 100 - 100*k/15
  FillF32(img, 2608, 48, 100.0);  // 100.0 each (drive-by-wire table)
  FillF32(img, 2800, 16, 0, [](int k) { return 999999.0 * k / 15.0; });  // 999999*k/15
  FillF32(img, 2992, 16, 0, [](int k) { return 100.0 * k / 15.0; });  // 100*k/15
  FillF32(img, 3056, 16, 0, [](int k) { return 100.0 - 100.0 * k / 15.0; });  // 100 - 100*k/15
  WriteFixedItemDefaults(img, IcfType::Traction);
}

std::vector<std::uint8_t> DefaultImage(IcfType type) {
  std::vector<std::uint8_t> bytes(IcfImageSize(type), 0);
  const ImageRef img(bytes.data(), bytes.size());
  switch (type) {
    case IcfType::Fuel: WriteFuelDefaults(img); break;
    case IcfType::Spark: WriteSparkDefaults(img); break;
    case IcfType::Idle: WriteIdleDefaults(img); break;
    case IcfType::InputsOutputs: WriteIoDefaults(img); break;
    case IcfType::Boost: WriteBoostDefaults(img); break;
    case IcfType::WaterMethanol: WriteWaterMethanolDefaults(img); break;
    case IcfType::Nitrous: WriteNitrousDefaults(img); break;
    case IcfType::System: WriteSystemDefaults(img); break;
    case IcfType::Transmission: WriteTransmissionDefaults(img); break;
    case IcfType::Sensor: WriteSensorDefaults(img); break;
    case IcfType::DriveByWire: WriteDbwDefaults(img); break;
    case IcfType::Traction: WriteTractionDefaults(img); break;
    case IcfType::GlobalFolder: break;
  }
  return bytes;
}

}  // namespace orv::cfg
