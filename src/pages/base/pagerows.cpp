/*
 * Looks up the factory row that serves a page id and builds its title; the first matching row
 * wins, so family order decides overlaps.
 */
#include "pages/base/pagerows.h"

#include "pages/base/cfgblank.h"

// Replaces only the first "%i": with titleBase 3100, page 3105 shows 5.
std::string ConfigPageEntry::TitleOf(int pageId) const {
  std::string text = title;
  const std::size_t at = text.find("%i");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(pageId - titleBase));
  return text;
}

namespace cfgpage {

ConfigPageRows BasePageRows() {
  static constexpr ConfigPageEntry kRows[] = {
      {kBlankPage, kBlankPage, CCfgBlank::kDialogId, "", 0, false, Make<CCfgBlank>},
  };
  return kRows;
}

const ConfigPageEntry* FindPageRow(std::span<const ConfigPageRows> families, int pageId) {
  for (ConfigPageRows rows : families)
    for (const ConfigPageEntry& row : rows)
      if (pageId >= row.firstId && pageId <= row.lastId) return &row;
  return nullptr;
}

}  // namespace cfgpage
