#pragma once
// The ECU's per-channel status codes (the second word of every live-frame
// pair) and how a value box presents them: a light colour, whether the status
// text replaces the value, and the seven-character status text. One table,
// shared by the channel model and the painted value boxes.
//
// Codes come from the ECU or from files: only 0 to 50 exist, and anything else
// never indexes the table (FindStatusRow answers nullptr).

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/colors.h"

namespace orv {

// One 17-byte record, laid out as the program has always kept it.
struct DataMonitorStatusRow {
  std::uint8_t colorIndex;  // 0 no light, 1 green, 2 yellow, 3 red, 4 blue, 5 grey
  std::uint8_t textFlag;    // 1: the status text replaces the value text
  char statusText[10];      // 7 characters used, zero-padded
  char shortText[5];        // 4 characters used, zero-padded
};
static_assert(sizeof(DataMonitorStatusRow) == 17);

inline constexpr int kStatusCodeCount = 51;

inline constexpr std::array<DataMonitorStatusRow, kStatusCodeCount> DataMonitorStatusTable = {{
    {0, 0, "No Err ", "    "},  // 0
    {0, 1, "Disabld", " ..."},  // 1
    {2, 1, "Init...", "In  "},  // 2
    {2, 1, "Heating", "H0  "},  // 3
    {0, 0, "Active ", "    "},  // 4
    {2, 0, "Cold!  ", "Cld "},  // 5
    {2, 0, "Hot!   ", "Hot "},  // 6
    {3, 1, "Unplugd", "UnP "},  // 7
    {3, 1, "Slow!  ", "Slo "},  // 8
    {2, 0, "Uncal! ", "Unc "},  // 9
    {3, 0, "Uncal! ", "Unc "},  // 10
    {3, 1, "Replace", "bAd "},  // 11
    {0, 1, "Disabld", " ..."},  // 12
    {3, 1, "Shortd!", "Sht "},  // 13
    {3, 1, "Open!  ", "OPn "},  // 14
    {2, 0, "OverRng", "HI  "},  // 15
    {2, 0, "UndrRng", "LO  "},  // 16
    {3, 1, "Undefnd", "Und "},  // 17
    {3, 1, "Error! ", "Err "},  // 18
    {3, 1, "LOW Err", "LEr "},  // 19
    {3, 1, "HI Err ", "HEr "},  // 20
    {0, 0, "       ", "    "},  // 21: plain value, each light colour
    {1, 0, "       ", "    "},  // 22
    {2, 0, "       ", "    "},  // 23
    {3, 0, "       ", "    "},  // 24
    {4, 0, "       ", "    "},  // 25
    {5, 0, "       ", "    "},  // 26
    {1, 1, "       ", "    "},  // 27: blank status text, each light colour
    {2, 1, "       ", "    "},  // 28
    {3, 1, "       ", "    "},  // 29
    {4, 1, "       ", "    "},  // 30
    {5, 1, "       ", "    "},  // 31
    {3, 1, "Stall! ", "Stl "},  // 32
    {0, 0, "Sync'd ", "    "},  // 33
    {2, 1, "Syncng ", "Snc "},  // 34
    {3, 1, "Error! ", "Err "},  // 35
    {3, 1, "Error! ", "Err "},  // 36
    {3, 1, "NeedCal", "CaL "},  // 37
    {4, 1, "OpenLp ", "OLP "},  // 38
    {1, 1, "CloseLp", "CLP "},  // 39
    {4, 1, "NoLearn", "nLn "},  // 40
    {1, 1, "Learng ", "Lrn "},  // 41
    {5, 1, "       ", "OFF "},  // 42
    {1, 1, "       ", "On  "},  // 43
    {5, 1, "       ", "    "},  // 44
    {3, 1, "RevLim ", "RLI "},  // 45
    {5, 1, "       ", "    "},  // 46
    {3, 1, "CutOff!", "Cut "},  // 47
    {5, 1, "       ", "    "},  // 48
    {3, 1, "Warng! ", "    "},  // 49
    {2, 1, "Cautn! ", "    "},  // 50
}};

constexpr bool IsValidStatusCode(long long code) { return code >= 0 && code < kStatusCodeCount; }

// The row of a status code, or nullptr for a code outside 0 to 50.
constexpr const DataMonitorStatusRow* FindStatusRow(long long code) {
  return IsValidStatusCode(code) ? &DataMonitorStatusTable[static_cast<std::size_t>(code)] : nullptr;
}

// The status text of a row (seven characters), bounded by its field.
constexpr std::string_view StatusRowText(const DataMonitorStatusRow& row) {
  std::size_t n = 0;
  while (n < sizeof(row.statusText) && row.statusText[n] != '\0') ++n;
  return std::string_view(row.statusText, n);
}

// The short text of a row (four characters), bounded by its field.
constexpr std::string_view StatusRowShortText(const DataMonitorStatusRow& row) {
  std::size_t n = 0;
  while (n < sizeof(row.shortText) && row.shortText[n] != '\0') ++n;
  return std::string_view(row.shortText, n);
}

// The light colour of a colour index: 0 has none (0), 1 to 4 green, yellow,
// red and blue, any other index grey.
constexpr ARGB StatusLightColor(int colorIndex) {
  switch (colorIndex) {
    case 0: return 0;
    case 1: return 0x9600FF00u;
    case 2: return 0x96FFFF00u;
    case 3: return 0x96FF0000u;
    case 4: return 0x960000FFu;
    default: return 0x96969696u;
  }
}

}  // namespace orv
