/*
 * Turns the old text format into image fields in three stages: split and parse each line, convert
 * into scratch images, then copy those back over the document's images. The command at the end
 * wraps this with the file dialog, the messages and the view update. Parse errors stop the run at
 * once, while range errors are collected by one shared writer and tested just before the copy
 * back. The order of conversions matters, because the last one reads the fuel cells and the rpm
 * axis that earlier steps put in the scratch fuel image.
 */
#include "configdoc/legacy_import.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "platform/core/numbers.h"
#include "platform/core/input_file.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"

namespace {

using orv::cfg::ImageRef;

// Places in the images that only this import writes.
constexpr std::size_t kFuelCrankingFuel = 10000;
constexpr std::size_t kFuelAirTempEnrich = 9892;
constexpr std::size_t kFuelCoolantLoadAxis = 8324;
constexpr std::size_t kFuelCoolantTable = 8356;  // 8 rows of 16 floats
constexpr std::size_t kFuelAfterStart = 10064;
constexpr std::size_t kFuelAeTpsVsCoolant = 8004;
constexpr std::size_t kFuelAeCorrectionVsTps = 8068;
constexpr std::size_t kFuelMapAeVsCoolant = 8260;
constexpr std::size_t kIdleSpeedCurve = 232;
constexpr std::size_t kIdleParkedPosition = 296;
constexpr std::size_t kSparkTableSize = 0;
constexpr std::size_t kSparkBaseTable = 4;
constexpr std::size_t kSparkLoadAxis = 3848;
constexpr std::size_t kSparkRpmAxis = 3972;
constexpr std::size_t kSparkTimingVsCoolant = 4392;

// Byte offset of a cell in a table stored with 31 floats per row, however many are filled. Row 1,
// column 0 therefore lies 124 bytes in, and the import's 16 by 16 cells leave gaps between their
// rows.
constexpr std::size_t Cell(std::size_t table, int row, int column) {
  return table + 4 * (31 * static_cast<std::size_t>(row) + static_cast<std::size_t>(column));
}
constexpr std::size_t Element(std::size_t curve, int k) { return curve + 4 * static_cast<std::size_t>(k); }

// The file's numbers, one per line, checked before anything is stored.
struct LegacyLines {
  std::array<double, kLegacyLineCount + 1> value{};  // 1-based
  // The same lines read as whole numbers, for the settings that are tested bit by bit.
  std::array<int, kLegacyLineCount + 1> integer{};
};

// Hexadecimal text is not a number here, although the reader takes its "0".
bool IsHexText(std::string_view line) {
  std::size_t i = line.find_first_not_of(" \t\r\v\f");
  if (i == std::string_view::npos) return false;
  // Steps over one sign, so "-0x10" is caught too. The length test below comes first in its
  // condition, so a lone sign is never indexed past its end.
  if (line[i] == '+' || line[i] == '-') ++i;
  return i + 1 < line.size() && line[i] == '0' && (line[i + 1] == 'x' || line[i + 1] == 'X');
}

// Callers pass a complete sentence. The added ending holds only while each call comes before the
// first commit.
LegacyImportResult Fail(std::string message) { return {false, std::move(message) + " Nothing was imported."}; }

bool SplitLines(std::string_view text, LegacyLines& lines, LegacyImportResult& failure) {
  int line = 0;
  std::size_t pos = 0;
  // A final newline does not start another line, and text after the last needed line is neither
  // parsed nor checked.
  while (line < kLegacyLineCount && pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view one = text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    double v = 0.0;
    if (!orv::TryParseDouble(one, v) || IsHexText(one)) {
      failure = Fail(orv::FormatC("Line %d of the T-610 config file is not a number.", line));
      return false;
    }
    lines.value[static_cast<std::size_t>(line)] = v;
    lines.integer[static_cast<std::size_t>(line)] = orv::ParseInt(one);
  }
  if (line < kLegacyLineCount) {
    failure = Fail(orv::FormatC("The T-610 config file is incomplete: it has %d of its %d lines.", line,
                                kLegacyLineCount));
    return false;
  }
  return true;
}

// Stores a converted value; a value a float cannot hold stops the import.
class ValueWriter {
 public:
  bool Put(ImageRef image, std::size_t offset, double v, int line) {
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
      if (m_badLine == 0) m_badLine = line;
      return false;
    }
    image.SetF32(offset, static_cast<float>(v));
    return true;
  }
  int BadLine() const { return m_badLine; }

 private:
  int m_badLine = 0;
};

}  // namespace

LegacyImportResult ImportLegacyConfigText(CConfigDoc& doc, std::string_view text) {
  LegacyLines lines;
  LegacyImportResult failure;
  if (!SplitLines(text, lines, failure)) return failure;
  auto v = [&lines](int line) { return lines.value[static_cast<std::size_t>(line)]; };

  // Scratch copies of the five images the import writes.
  auto copyOf = [&doc](IcfType t) {
    auto span = doc.Image(t).span();
    return std::vector<std::uint8_t>(span.begin(), span.end());
  };
  std::vector<std::uint8_t> fuelBytes = copyOf(IcfType::Fuel), sparkBytes = copyOf(IcfType::Spark),
                            idleBytes = copyOf(IcfType::Idle), systemBytes = copyOf(IcfType::System),
                            sensorBytes = copyOf(IcfType::Sensor);
  ImageRef fuel(fuelBytes), spark(sparkBytes), idle(idleBytes), sys(systemBytes), sensor(sensorBytes);

  // Taken from the document itself, which is still untouched here; the fuel conversion further
  // down scales by it.
  const double totalFlow = doc.GetTotalInjectorFlow();
  fuel.SetI32(fuel_icf::kTableSize, 0);
  spark.SetI32(kSparkTableSize, 0);

  // The results of the single writes are ignored below; the writer remembers a failure until the
  // check before the commit.
  ValueWriter w;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const int line = 1 + 16 * r + c;
      w.Put(fuel, Cell(fuel_icf::kBaseTable, r, c), v(line), line);
      w.Put(spark, Cell(kSparkBaseTable, r, c), v(256 + line) * 0.25, 256 + line);
    }

  // A group of 16 lines into a curve; reversed puts the first line last.
  auto curve = [&](ImageRef image, std::size_t offset, int firstLine, bool reversed, auto convert) {
    for (int i = 0; i < 16; ++i)
      w.Put(image, Element(offset, reversed ? 15 - i : i), convert(v(firstLine + i)), firstLine + i);
  };
  auto quarter = [](double x) { return x * 0.25; };
  // 128 stands for 100 percent, so 160 becomes 125.
  auto percentOf128 = [](double x) { return x / 128.0 * 100.0; };

  curve(fuel, kFuelCrankingFuel, 513, true, quarter);
  curve(fuel, kFuelAirTempEnrich, 529, true, percentOf128);
  // The file has a single curve here but the image has a table, so each value is repeated in all
  // eight rows, again with the columns reversed.
  for (int i = 0; i < 16; ++i)
    for (int row = 0; row < 8; ++row)
      w.Put(fuel, Element(kFuelCoolantTable, 16 * row + 15 - i), percentOf128(v(545 + i)), 545 + i);
  curve(idle, kIdleSpeedCurve, 577, true, [](double x) { return x * 10.0; });
  curve(idle, kIdleParkedPosition, 593, true, [](double x) { return x * 100.0 / 255.0; });
  curve(fuel, kFuelAfterStart, 625, true, percentOf128);
  curve(fuel, kFuelAeTpsVsCoolant, 689, true, percentOf128);
  curve(fuel, kFuelAeCorrectionVsTps, 705, false, percentOf128);
  curve(fuel, kFuelMapAeVsCoolant, 753, false, percentOf128);

  // A clear bit 32 selects load type 1. The choice also decides the load scale and whether the
  // coolant load axis is written.
  const bool alphaN = (lines.integer[769] & 32) == 0;
  sys.SetI32(system_icf::kLoadType, alphaN ? 1 : 0);
  std::int32_t preset = 1003;
  // The low two bits pick the preset; both 0 and 3 keep 1003.
  switch (lines.integer[770] & 3) {
    case 1: preset = 1001; break;
    case 2: preset = 1002; break;
    default: break;
  }
  sensor.SetI32(sensor_icf::kMapPreset, preset);

  for (int k = 0; k < 16; ++k) {
    const int line = 817 + 2 * k;
    // Each rpm point spans two lines, high part first: 11 and 184 give 11 * 256 + 184 = 3000. A
    // bad result is reported under the first of the two.
    const double rpm = v(line) * 256.0 + v(line + 1);
    w.Put(fuel, Element(fuel_icf::kRpmAxis, k), rpm, line);
    w.Put(spark, Element(kSparkRpmAxis, k), rpm, line);
  }

  const double scale = alphaN ? static_cast<double>(100.0f / 255.0f)
                       : preset == 1001 ? 0.392
                       : preset == 1002 ? 0.784
                                        : 1.175;
  for (int k = 0; k < 16; ++k) {
    const double load = v(865 + k) * scale;
    w.Put(fuel, Element(fuel_icf::kLoadAxis, k), load, 865 + k);
    w.Put(spark, Element(kSparkLoadAxis, k), load, 865 + k);
    // The coolant axis has eight points, so it takes every second load, k = 1, 3 to 15 going to
    // elements 0 to 7. With load type 1 it keeps its old values.
    if (!alphaN && k % 2 == 1) w.Put(fuel, Element(kFuelCoolantLoadAxis, (k - 1) / 2), load, 865 + k);
  }
  // 128 is zero timing: 168 gives 10 and 88 gives -10.
  curve(spark, kSparkTimingVsCoolant, 993, false, [](double x) { return (x - 128.0) * 0.25; });

  // The imported table holds the old product's fuel units: make it fuel flow.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const std::size_t at = Cell(fuel_icf::kBaseTable, r, c);
      const double cell = fuel.F32(at);
      const double rpm = fuel.F32(Element(fuel_icf::kRpmAxis, c));
      // Columns run along the rpm axis. A cell of 125 at 6000 rpm gives (8 + 1) * 6000 * 2 / 1200
      // / 100 = 0.9 of the total flow. Running this twice would convert values already converted.
      w.Put(fuel, at, totalFlow * ((cell * 0.064 + 1.0) * rpm * 2.0 / 1200.0 / 100.0), 1 + 16 * r + c);
    }

  if (w.BadLine() != 0)
    return Fail(orv::FormatC("Line %d of the T-610 config file holds a value out of range.", w.BadLine()));

  auto commit = [&doc](IcfType t, const std::vector<std::uint8_t>& bytes) {
    auto span = doc.Image(t).span();
    // Copies into the existing storage instead of replacing it, since pin rows keep addresses of
    // items inside the images. The sizes match because each scratch copy was made from the same
    // image.
    std::copy(bytes.begin(), bytes.end(), span.begin());
  };
  commit(IcfType::Fuel, fuelBytes);
  commit(IcfType::Spark, sparkBytes);
  commit(IcfType::Idle, idleBytes);
  commit(IcfType::System, systemBytes);
  commit(IcfType::Sensor, sensorBytes);
  return {true, {}};
}

bool ImportLegacyConfig(CConfigDoc& doc) {
  orv::FileDialogRequest request;
  request.title = legacy610::kDialogTitle;
  request.filter = legacy610::kFilter;
  request.overwritePrompt = true;
  request.mustExist = true;
  std::optional<std::string> path = doc.PromptService().ChooseFile(request);
  // Cancelling the dialog ends the command without a message.
  if (!path) return false;

  // Only the first 1169 lines count: a few megabytes hold them many times
  // over, and nothing past them is read.
  std::string text;
  if (const orv::ReadStatus s = orv::ReadFileStart(*path, legacy610::kReadLimit, text); !s) {
    orv::AfxMessageBox(std::string(legacy610::kOpenError) + "\n\n" + s.Reason(), orv::MB_OK);
    return false;
  }
  LegacyImportResult result = ImportLegacyConfigText(doc, text);
  if (!result.ok) {
    orv::AfxMessageBox(result.message, orv::MB_OK | orv::MB_ICONEXCLAMATION);
    return false;
  }
  // Reached only after a full commit, so a failed import leaves the modified flag and the views
  // alone.
  doc.SetModifiedFlag(true);
  doc.UpdateAllViews(nullptr, 6);
  return true;
}
