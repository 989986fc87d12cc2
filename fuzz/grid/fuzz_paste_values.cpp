// Arbitrary clipboard text turned into values the ways a paste reaches them:
// the fields a grid paste plans, each read as the pages read a cell (a
// number, an integer, a clamped typed value) and as the curve graphs' value
// box reads an operation; the whole text as pasted into an edit box. Every
// number must be what the C library reads from the same decimal text, every
// clamped value finite and within its bounds, and an operation must leave
// the points it does not select alone.
//
// Input: two layout bytes, a bounds byte, then the clipboard text.
#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>

#include "controls/grid/model/gridtext.h"
#include "controls/widgets/graph/model/curvemodel.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/core/numbers.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether the C library reads `text` as this program means to: a decimal
// number after blanks and a sign ("nan", "inf" and hexadecimal text read 0
// here by design).
bool IsDecimalStart(std::string_view s) {
  std::size_t i = s.find_first_not_of(" \t\r\n\v\f");
  if (i == std::string_view::npos) return false;
  if (s[i] == '+' || s[i] == '-') ++i;
  if (i >= s.size()) return false;
  const auto digit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
  if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) return false;
  return digit(i) || (s[i] == '.' && digit(i + 1));
}

void CheckNumber(const std::string& text) {
  double v = 0.0;
  const bool found = orv::TryParseDouble(text, v);
  Check(!std::isnan(v) && SameDouble(v, orv::ParseDouble(text)));
  if (IsDecimalStart(text)) {
    Check(found);
    Check(SameDouble(v, strtod_l(text.c_str(), nullptr, CLocale())));
    const long long expected = strtoll(text.c_str(), nullptr, 10);
    Check(orv::ParseInt64(text) == expected);
    Check(orv::ParseInt(text) == static_cast<int>(std::clamp<long long>(expected, INT_MIN, INT_MAX)));
  } else if (!found) {
    Check(v == 0.0);
  }
}

struct Bounds {
  double lo, hi;
};
constexpr Bounds kBounds[] = {
    {0.0, 100.0}, {-9999.99, 9999.99}, {0.0, 25.5}, {-50.0, 400.0}, {400.0, 0.0},  // reversed, as a falling MAP curve
    {0.0, 65535.0}, {-3.4e38, 3.4e38},  {0.0, HUGE_VAL}, {-HUGE_VAL, 0.0}, {-HUGE_VAL, HUGE_VAL},
};

void CheckTyped(const std::string& text, const Bounds& b) {
  const float v = typedvalue::ReadClamped(text, b.lo, b.hi);
  Check(std::isfinite(v));
  const double lo = std::fmin(b.lo, b.hi), hi = std::fmax(b.lo, b.hi);
  if (std::isfinite(lo)) Check(v >= static_cast<float>(lo));
  if (std::isfinite(hi)) Check(v <= static_cast<float>(hi));
  // A stored value shows as text that reads back to the same shown text.
  const std::string shown = NumericCellText(v);
  Check(NumericCellText(static_cast<float>(orv::ParseDouble(shown))) == shown);
}

void CheckOperation(const std::string& text, const Bounds& b, std::uint8_t seed) {
  CurvePoint points[8];
  for (int i = 0; i < 8; ++i) {
    points[i].Selected = (seed >> i) & 1;
    points[i].Y = (i - 3) * 12.5;
  }
  double lo = b.lo, hi = b.hi;
  curvegraph::NormaliseLimits(lo, hi);
  const curvegraph::Operation op = curvegraph::ParseOperation(text);
  const auto result = curvegraph::ApplyOperation(points, text, lo, hi);
  Check((result == curvegraph::OperationResult::DivisionByZero) == (op.op == '/' && op.operand == 0.0));
  for (int i = 0; i < 8; ++i) {
    const double y = points[i].Y;
    if (!points[i].Selected || result == curvegraph::OperationResult::DivisionByZero) {
      Check(y == (i - 3) * 12.5);
      continue;
    }
    Check(!std::isnan(y));
    if (lo <= hi) Check(y >= lo && y <= hi);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  GridLayout layout;
  layout.SetRowTotal(1 + data[0] % 20, 10);
  layout.SetColumnTotal(1 + data[1] % 20, 20);
  const Bounds& bounds = kBounds[data[2] % (sizeof kBounds / sizeof kBounds[0])];
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

  // Pasted into an edit box: the whole text up to its first zero byte.
  const std::string whole(text.substr(0, text.find('\0')));
  CheckNumber(whole);
  CheckTyped(whole, bounds);
  CheckOperation(whole, bounds, data[2]);

  // Pasted into a grid: each field of the plan.
  for (const GridPasteCell& cell : PlanGridPaste(text, CCellID(data[0] % 3, data[1] % 3), layout)) {
    CheckNumber(cell.text);
    CheckTyped(cell.text, bounds);
  }
  return 0;
}
