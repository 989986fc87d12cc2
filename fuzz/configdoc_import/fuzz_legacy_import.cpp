// Arbitrary text through the ".610" reader, as it comes and padded to a full
// file: a refused file leaves every image as it was, and an accepted one
// never stores a value that is not a finite number into the fuel table.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "configdoc/legacy_import.h"

namespace {

// Every image of the folder as the last accepted import left it (a refused
// one must not change them, so they are copied only after an accepted one).
std::vector<std::vector<std::uint8_t>>& Kept() {
  static std::vector<std::vector<std::uint8_t>> kept(kIcfKinds.size());
  return kept;
}

void Keep(const CConfigDoc& doc) {
  for (std::size_t k = 0; k < kIcfKinds.size(); ++k) {
    auto s = doc.Image(kIcfKinds[k].type).span();
    Kept()[k].assign(s.begin(), s.end());
  }
}

bool Unchanged(const CConfigDoc& doc) {
  for (std::size_t k = 0; k < kIcfKinds.size(); ++k) {
    auto s = doc.Image(kIcfKinds[k].type).span();
    if (!std::equal(s.begin(), s.end(), Kept()[k].begin(), Kept()[k].end())) return false;
  }
  return true;
}

void Check(CConfigDoc& doc, std::string_view text) {
  LegacyImportResult r = ImportLegacyConfigText(doc, text);
  if (!r.ok) {
    if (r.message.empty() || !Unchanged(doc)) std::abort();
    return;
  }
  Keep(doc);
  for (int cell = 0; cell < 31 * 31; ++cell)
    if (!std::isfinite(doc.Image(IcfType::Fuel).F32(fuel_icf::kBaseTable + 4 * static_cast<std::size_t>(cell))))
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CConfigDoc doc;
  static bool ready = [] {
    doc.SetAutoDelete(false);
    const bool made = doc.OnNewDocument();
    Keep(doc);
    return made;
  }();
  (void)ready;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(doc, text);

  // Padded to a whole file, in storage kept from input to input.
  static const std::string padding = [] {
    std::string p;
    for (int i = 0; i < kLegacyLineCount; ++i) p += "1\n";
    return p;
  }();
  static std::string padded;
  padded.assign(text);
  if (!padded.empty() && padded.back() != '\n') padded += '\n';
  padded += padding;
  Check(doc, padded);
  return 0;
}
