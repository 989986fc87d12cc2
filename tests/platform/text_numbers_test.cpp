#include <gtest/gtest.h>

#include <QRegularExpression>

#include <clocale>
#include <cmath>
#include <cstring>

#include "platform/core/colors.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/core/safe_name.h"

using namespace orv;

TEST(Text, Windows1252RoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  QString u = FromAnsi(all);
  EXPECT_EQ(u[0x80 - 1], QChar(0x20AC));  // euro sign
  EXPECT_EQ(u[0x99 - 1], QChar(0x2122));  // trade mark
  EXPECT_EQ(u[0xE9 - 1], QChar(0x00E9));
  EXPECT_EQ(ToAnsi(u), all);
  EXPECT_EQ(ToAnsi(QString::fromUtf8("\xE2\x82\xAC \xE4\xB8\xAD")), "\x80 ?");  // no byte for CJK
}

TEST(Text, FixedFieldsAreBounded) {
  char field[4] = {'a', 'b', 'c', 'd'};  // no terminating zero
  EXPECT_EQ(ReadFixedString(field, sizeof field), "abcd");
  WriteFixedString(field, sizeof field, "xyzzy");
  EXPECT_EQ(std::string(field, 4), std::string("xyz\0", 4));
  char16_t wide[5];
  AnsiToWideField("Boost\x80", wide, 5);
  EXPECT_EQ(WideFieldToAnsi(wide, 5), "Boos");
  AnsiToWideField("\x80", wide, 5);
  EXPECT_EQ(wide[0], char16_t(0x20AC));
  EXPECT_EQ(WideFieldToAnsi(wide, 5), "\x80");
}

TEST(Text, SafeNameReplacesEveryControlCharacterAndKeepsTheRest) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Oil Pressure", "Oil Pressure"},
      {"", ""},
      {"Oil\r\nPress", "Oil??Press"},
      {"\tFan\x01", "?Fan?"},
      {std::string("A\0B", 3), "A?B"},           // a zero inside a counted name
      {"\x1F\x7F\x20~", "?? ~"},                 // the edges of the printable range
      {"\x81\x8D\x8F\x90\x9D", "?????"},         // no Windows-1252 character: shown as controls
      {"\x80\x9F\xA0\xB0" "F\xFF", "\x80\x9F\xA0\xB0" "F\xFF"},  // euro, Y diaeresis, no-break space, degree sign
      {"%s %n", "%s %n"},                          // format directives are text, not controls
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(SafeName(c.in), c.out);
    EXPECT_EQ(SafeName(c.in).size(), c.in.size());
    EXPECT_FALSE(FromAnsi(SafeName(c.in)).contains(QRegularExpression(QStringLiteral("\\p{Cc}"))));
  }
}

TEST(Numbers, ParseLikeTheCLibraryButLocaleFree) {
  struct { const char* text; int i; double d; } cases[] = {
      {"42", 42, 42.0},       {"  -7abc", -7, -7.0},  {"+3.75", 3, 3.75},   {"1e3", 1, 1000.0},
      {"abc", 0, 0.0},        {"", 0, 0.0},           {"nan", 0, 0.0},      {"inf", 0, 0.0},
      {"-INF", 0, 0.0},       {"0x1A", 0, 0.0},       {".5", 0, 0.5},       {"3,5", 3, 3.0},
      {"99999999999", 2147483647, 99999999999.0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ParseInt(c.text), c.i) << c.text;
    EXPECT_DOUBLE_EQ(ParseDouble(c.text), c.d) << c.text;
  }
  // Numbers beyond the double range read as an infinity of their own sign.
  EXPECT_EQ(ParseDouble("1e999"), HUGE_VAL);
  EXPECT_EQ(ParseDouble("-1e999"), -HUGE_VAL);
  EXPECT_EQ(ParseDouble("-1e-999"), 0.0);
  // Which way a number leaves the range is the whole number's, not its
  // exponent's sign: long runs of digits can outweigh the exponent.
  const std::string zeros(400, '0');
  const struct {
    std::string text;
    double d;
  } ranges[] = {
      {"0." + zeros + "1", 0.0},           {"-0." + zeros + "1", -0.0},      {"0." + zeros + "1e5", 0.0},
      {"1" + zeros + "e-10", HUGE_VAL},    {"-1" + zeros + "e-10", -HUGE_VAL}, {"1" + zeros, HUGE_VAL},
      {"0." + std::string(320, '0') + "5", 5e-321},  // below the normal range, still a number
  };
  for (const auto& c : ranges) EXPECT_EQ(ParseDouble(c.text), c.d) << c.text.size() << " characters";
}

TEST(Numbers, FormattingIgnoresTheProcessLocale) {
  // A locale with a decimal comma, where the machine has one.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  EXPECT_EQ(FormatC("%.2f|%i|%s", 3.14159, 7, "x"), "3.14|7|x");
  EXPECT_DOUBLE_EQ(ParseDouble("2.5"), 2.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!comma) GTEST_SKIP() << "no decimal-comma locale installed; checked in the C locale only";
}

TEST(Numbers, LongFormattedText) {
  std::string big(1000, 'q');
  EXPECT_EQ(FormatC("%s!", big.c_str()), big + "!");
}

// A value that rounds to zero is shown as zero, with the format's own text
// around it; every other value keeps its sign.
TEST(Numbers, ValuesThatRoundToZeroHaveNoSign) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"CL Comp %.0f%%", -0.4, "CL Comp 0%"}, {"%.1f PSIA", -0.04, "0.0 PSIA"}, {"%.0f", -0.0, "0"},
      {"%.0f", -0.5, "0"},                    {"%.2f", -0.004, "0.00"},          {"%.1f", -0.06, "-0.1"},
      {"%.0f", -0.6, "-1"},                   {"%.0f", -3.0, "-3"},              {"%.0f", 0.4, "0"},
      {"%g", -1e-9, "-1e-09"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.format, c.value), c.text) << c.format << " " << c.value;
}

TEST(Colors, ColorRefAndArgb) {
  static_assert(RGB(0x12, 0x34, 0x56) == 0x00563412u);
  static_assert(GetRValue(0x00563412u) == 0x12 && GetGValue(0x00563412u) == 0x34 && GetBValue(0x00563412u) == 0x56);
  static_assert(MakeARGB(0x80, 0x12, 0x34, 0x56) == 0x80123456u);
  static_assert(ColorRefToArgb(RGB(1, 2, 3)) == 0xFF010203u);
  static_assert(ArgbToColorRef(0x80010203u) == RGB(1, 2, 3));
}
