// Arbitrary text through the ".610" reader, as it comes and padded to a full
// file: a refused file leaves every image as it was, and an accepted one
// never stores a value that is not a finite number into the fuel table.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "configdoc/legacy_import.h"

namespace {

std::vector<std::uint8_t> Snapshot(const CConfigDoc& doc) {
  std::vector<std::uint8_t> all;
  for (const IcfKindInfo& k : kIcfKinds) {
    auto s = doc.Image(k.type).span();
    all.insert(all.end(), s.begin(), s.end());
  }
  return all;
}

void Check(CConfigDoc& doc, const std::string& text) {
  const std::vector<std::uint8_t> before = Snapshot(doc);
  LegacyImportResult r = ImportLegacyConfigText(doc, text);
  if (!r.ok) {
    if (r.message.empty() || Snapshot(doc) != before) std::abort();
    return;
  }
  for (int cell = 0; cell < 31 * 31; ++cell)
    if (!std::isfinite(doc.Image(IcfType::Fuel).F32(fuel_icf::kBaseTable + 4 * static_cast<std::size_t>(cell))))
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CConfigDoc doc;
  static bool ready = [] {
    doc.SetAutoDelete(false);
    return doc.OnNewDocument();
  }();
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check(doc, text);

  std::string padded = text;
  if (!padded.empty() && padded.back() != '\n') padded += '\n';
  for (int i = 0; i < kLegacyLineCount; ++i) padded += "1\n";
  Check(doc, padded);
  return 0;
}
