// The constant tables of the ECU channels 1 to 127: names, display formats,
// units, value formats, classes and when each exists.

#include "configdoc/channel_tables.h"

namespace {

// One row a channel: its name, display format (with the unit), unit alone and
// value format (without the unit).
struct ChannelTexts {
  // Plain display text, not a printf format. The column holds pointers to string literals, which
  // last for the whole run, so a caller may keep the pointer but must not free it or write through
  // it. Reserved rows such as "Spark Pad2" carry a real name too, so a name being present says
  // nothing about whether the channel exists in a configuration; the availability in
  // kStaticChannels decides that.
  const char* name;
  // A format for exactly one double; passing an integer would be undefined behaviour. A literal
  // percent sign has to be doubled here: 12.34 through "%.1f%%" prints "12.3%". Spacing before the
  // unit is part of the string and varies by row, for example "%.1f%%" for channel 4 and "%.1f %%"
  // for channel 22. Channels 2, 67 and 69 have a unit but print the bare number here, so this
  // column cannot be rebuilt by joining the value format and the unit.
  const char* display;
  // Finished text to print as it stands, so a percent sign is single here, unlike in the display
  // format. Don't hand it to printf as the format string: a lone "%" is not a valid conversion. A
  // channel with no unit stores an empty string instead of a null pointer, so code that appends
  // the unit needs no null test once the id is known to be valid.
  const char* unit;
  // Also takes exactly one double. In each row the precision matches that of the display format,
  // so a number looks the same whether its unit is printed beside it or elsewhere: 14.68 on
  // channel 6 gives "14.7" here and "14.7 A/F" through the display format. Change both together
  // when altering the number of decimals, or the two views of one reading will round differently.
  const char* value;
};

// Position alone ties a row to its channel; the trailing numbers are just comments. Inserting,
// removing or swapping a row shifts the later channels, which is why reserved channels keep rows.
// Too many rows fail to compile, but too few compile and leave null pointers at the end. "\xB0"
// "F" is split because a hex escape swallows every hex digit after it: "\xB0F" would be read as
// one oversized character code. The table is constexpr so that TextColumn can read it during
// compilation, and the outer and inner braces belong to std::array and the array inside it.
constexpr std::array<ChannelTexts, kStaticChannelCount> kChannelTexts = {{
    {"RTC",                 "%.2f sec",         "sec",         "%.2f"},  // 1
    {"RPM",                 "%.0f",             "RPM",         "%.0f"},  // 2
    {"Inj PW",              "%.1f msec",        "msec",        "%.1f"},  // 3
    {"Duty Cycle",          "%.1f%%",           "%",           "%.1f"},  // 4
    {"CL Comp",             "%.0f%%",           "%",           "%.0f"},  // 5
    {"Target AFR",          "%.1f A/F",         "A/F",         "%.1f"},  // 6
    {"AFR Left",            "%.1f A/F",         "A/F",         "%.1f"},  // 7
    {"AFR Right",           "%.1f A/F",         "A/F",         "%.1f"},  // 8
    {"AFR Average",         "%.1f A/F",         "A/F",         "%.1f"},  // 9
    {"Air Temp Enr",        "%.1f%%",           "%",           "%.1f"},  // 10
    {"Coolant Enr",         "%.1f%%",           "%",           "%.1f"},  // 11
    {"Coolant AFR Offset",  "%.1f A/F",         "A/F",         "%.1f"},  // 12
    {"Afterstart Enr",      "%.1f%%",           "%",           "%.1f"},  // 13
    {"Current Learn",       "%.0f%%",           "%",           "%.0f"},  // 14
    {"CL Status",           "%.0f",             "",            "%.0f"},  // 15
    {"Learn Status",        "%.0f",             "",            "%.0f"},  // 16
    {"Fuel Economy",        "%.1f mpg",         "mpg",         "%.1f"},  // 17
    {"Fuel Flow",           "%.1f lb/hr",       "lb/hr",       "%.1f"},  // 18
    {"MAP RoC",             "%.0f kpa/sec x10", "kpa/sec x10", "%.0f"},  // 19
    {"TPS RoC",             "%.0f %%/sec",      "%/sec",       "%.0f"},  // 20
    {"Tuning Change",       "%.0f",             "",            "%.0f"},  // 21
    {"Estimated VE",        "%.1f %%",          "%",           "%.1f"},  // 22
    {"Ignition Timing",     "%.1f\xB0",         "\xB0",        "%.1f"},  // 23
    {"Knock Retard",        "%.0f\xB0",         "\xB0",        "%.0f"},  // 24
    {"Knock Level",         "%.0f%%",           "%",           "%.0f"},  // 25
    {"Spark Pad2",          "%.0f",             "",            "%.0f"},  // 26
    {"IAC Position",        "%.0f%%",           "%",           "%.0f"},  // 27
    {"Idle Pad1",           "%.0f",             "",            "%.0f"},  // 28
    {"MAP",                 "%.0f kPa",         "kPa",         "%.0f"},  // 29
    {"TPS",                 "%.0f%%",           "%",           "%.0f"},  // 30
    {"MAT",                 "%.0f\xB0" "F",     "\xB0" "F",    "%.0f"},  // 31
    {"CTS",                 "%.0f\xB0" "F",     "\xB0" "F",    "%.0f"},  // 32
    {"Baro",                "%.1f kPa",         "kPa",         "%.1f"},  // 33
    {"Battery",             "%.1f Volts",       "Volts",       "%.1f"},  // 34
    {"Oil Pressure",        "%.0f psi",         "psi",         "%.0f"},  // 35
    {"Fuel Pressure",       "%.0f psi",         "psi",         "%.0f"},  // 36
    {"Pedal Position",      "%.0f%%",           "%",           "%.0f"},  // 37
    {"Main Rev Limit",      "%.0f",             "",            "%.0f"},  // 38
    {"Rev Limit #1",        "%.0f",             "",            "%.0f"},  // 39
    {"Rev Limit #2",        "%.0f",             "",            "%.0f"},  // 40
    {"AC Kick",             "%.0f",             "",            "%.0f"},  // 41
    {"Timing Retard #1",    "%.0f",             "",            "%.0f"},  // 42
    {"Timing Retard #2",    "%.0f",             "",            "%.0f"},  // 43
    {"Fan #1",              "%.0f",             "",            "%.0f"},  // 44
    {"Fan #2",              "%.0f",             "",            "%.0f"},  // 45
    {"#2 Fuel Pump",        "%.0f",             "",            "%.0f"},  // 46
    {"AC Shutdown",         "%.0f",             "",            "%.0f"},  // 47
    {"TCC Lockup",          "%.0f",             "",            "%.0f"},  // 48
    {"Sensor Warning",      "%.0f",             "",            "%.0f"},  // 49
    {"Sensor Caution",      "%.0f",             "",            "%.0f"},  // 50
    {"System Pad1",         "%.0f",             "",            "%.0f"},  // 51
    {"System Pad2",         "%.0f",             "",            "%.0f"},  // 52
    {"System Pad3",         "%.0f",             "",            "%.0f"},  // 53
    {"System Pad4",         "%.0f",             "",            "%.0f"},  // 54
    {"Boost Gear",          "%.0f",             "",            "%.0f"},  // 55
    {"Boost Stage",         "%.0f",             "",            "%.0f"},  // 56
    {"Boost",               "%.1f psig",        "psig",        "%.1f"},  // 57
    {"Boost Speed",         "%.0f MPH",         "MPH",         "%.0f"},  // 58
    {"Boost Time",          "%.2f sec",         "sec",         "%.2f"},  // 59
    {"Target Boost",        "%.1f psig",        "psig",        "%.1f"},  // 60
    {"Trans Brake",         "%.0f",             "",            "%.0f"},  // 61
    {"Boost Scramble +",    "%.0f",             "",            "%.0f"},  // 62
    {"Boost Scramble -",    "%.0f",             "",            "%.0f"},  // 63
    {"Manual Boost Build",  "%.0f",             "",            "%.0f"},  // 64
    {"Manual Boost Reset",  "%.0f",             "",            "%.0f"},  // 65
    {"Boost Build",         "%.0f",             "",            "%.0f"},  // 66
    {"Boost Solenoid Duty", "%.1f",             "%",           "%.1f"},  // 67
    {"Boost Safety",        "%.0f",             "",            "%.0f"},  // 68
    {"W/M Injection",       "%.1f",             "%",           "%.1f"},  // 69
    {"W/M Manual Enable",   "%.0f",             "",            "%.0f"},  // 70
    {"W/M Low Fluid",       "%.0f",             "",            "%.0f"},  // 71
    {"W/M Pump",            "%.0f",             "",            "%.0f"},  // 72
    {"W/M Pad1",            "%.0f",             "",            "%.0f"},  // 73
    {"W/M Pad2",            "%.0f",             "",            "%.0f"},  // 74
    {"N2O Stage 1",         "%.0f%%",           "%",           "%.0f"},  // 75
    {"N2O Stage 2",         "%.0f%%",           "%",           "%.0f"},  // 76
    {"N2O Stage 3",         "%.0f%%",           "%",           "%.0f"},  // 77
    {"N2O Stage 4",         "%.0f%%",           "%",           "%.0f"},  // 78
    {"GPO 1",               "%.0f",             "",            "%.0f"},  // 79
    {"GPO 2",               "%.0f",             "",            "%.0f"},  // 80
    {"GPO 3",               "%.0f",             "",            "%.0f"},  // 81
    {"GPO 4",               "%.0f",             "",            "%.0f"},  // 82
    {"N2O Enabled",         "%.0f",             "",            "%.0f"},  // 83
    {"N2O Input #1",        "%.0f",             "",            "%.0f"},  // 84
    {"N2O Input #2",        "%.0f",             "",            "%.0f"},  // 85
    {"N2O Input #3",        "%.0f",             "",            "%.0f"},  // 86
    {"N2O Purge",           "%.0f",             "",            "%.0f"},  // 87
    {"N2O Lean Cutoff",     "%.0f",             "",            "%.0f"},  // 88
    {"N2O Rich Cutoff",     "%.0f",             "",            "%.0f"},  // 89
    {"N2O RPM Cutoff",      "%.0f",             "",            "%.0f"},  // 90
    {"N2O MAP Cutoff",      "%.0f",             "",            "%.0f"},  // 91
    {"N20 Pad1",            "%.0f",             "",            "%.0f"},  // 92
    {"N20 Pad2",            "%.0f",             "",            "%.0f"},  // 93
    {"N20 Pad3",            "%.0f",             "",            "%.0f"},  // 94
    {"N20 Pad4",            "%.0f",             "",            "%.0f"},  // 95
    {"Gear",                "%.0f",             "",            "%.0f"},  // 96
    {"Speed",               "%.0f MPH",         "MPH",         "%.0f"},  // 97
    {"Line Pressure",       "%.0f%%",           "%",           "%.0f"},  // 98
    {"Input Shaft Speed",   "%.0f RPM",         "RPM",         "%.0f"},  // 99
    {"Accum Pressure",      "%.0f%%",           "%",           "%.0f"},  // 100
    {"TCC Duty Cycle",      "%.0f%%",           "%",           "%.0f"},  // 101
    {"Line Temp",           "%.0f\xB0" "F",     "\xB0" "F",    "%.0f"},  // 102
    {"Torque Time",         "%.2f sec",         "sec",         "%.2f"},  // 103
    {"Trans Pad 1",         "%.0f",             "",            "%.0f"},  // 104
    {"Trans Pad 2",         "%.0f",             "",            "%.0f"},  // 105
    {"TB TPS #1",           "%.2f Volts",       "Volts",       "%.2f"},  // 106
    {"TB TPS #2",           "%.2f Volts",       "Volts",       "%.2f"},  // 107
    {"Pedal TPS #1",        "%.2f Volts",       "Volts",       "%.2f"},  // 108
    {"Pedal TPS #2",        "%.2f Volts",       "Volts",       "%.2f"},  // 109
    {"TB2 TPS #1",          "%.2f Volts",       "Volts",       "%.2f"},  // 110
    {"TB2 TPS #2",          "%.2f Volts",       "Volts",       "%.2f"},  // 111
    {"TB Position",         "%.0f%%",           "%",           "%.0f"},  // 112
    {"TB2 Position",        "%.0f%%",           "%",           "%.0f"},  // 113
    {"Brake Pedal",         "%.0f",             "",            "%.0f"},  // 114
    {"DBW Pad2",            "%.0f",             "",            "%.0f"},  // 115
    {"Diag #1",             "%.2f",             "",            "%.2f"},  // 116
    {"Diag #2",             "%.2f",             "",            "%.2f"},  // 117
    {"Diag #3",             "%.2f",             "",            "%.2f"},  // 118
    {"Diag #4",             "%.2f",             "",            "%.2f"},  // 119
    {"Diag #5",             "%.2f",             "",            "%.2f"},  // 120
    {"Diag #6",             "%.2f",             "",            "%.2f"},  // 121
    {"Diag #7",             "%.2f",             "",            "%.2f"},  // 122
    {"Diag #8",             "%.2f",             "",            "%.2f"},  // 123
    {"Diag #9",             "%.2f",             "",            "%.2f"},  // 124
    {"Diag #10",            "%.2f",             "",            "%.2f"},  // 125
    {"Diag #11",            "%.2f",             "",            "%.2f"},  // 126
    {"Diag #12",            "%.2f",             "",            "%.2f"},  // 127
}};

// Turns the row-wise table into one column. The argument is a pointer to a member of ChannelTexts,
// which picks the text to extract, so a single function serves all four exported arrays and a new
// text column would need just a new member and one more call. It must stay constexpr, and do
// nothing that is barred from constant evaluation, because the constinit definitions below depend
// on its result being computed at compile time. Only pointers are copied; the characters stay in
// the string literals.
constexpr std::array<const char*, kStaticChannelCount> TextColumn(const char* ChannelTexts::*field) {
  // The empty braces set every slot to null first, so the array has a defined value from the
  // start. The loop then overwrites all the slots, which means a null in the result can come only
  // from a null in kChannelTexts itself.
  std::array<const char*, kStaticChannelCount> column{};
  // The `.*field` operator reads the chosen member of row k. With &ChannelTexts::unit and k = 28,
  // it takes "kPa" from the row of channel 29 and stores it at index 28. Keeping the index
  // unchanged is what lets the lookups use id - 1 on every column alike. The loop bound is the
  // same constant that sizes both arrays, so neither access can run past the end.
  for (std::size_t k = 0; k < kStaticChannelCount; ++k) column[k] = kChannelTexts[k].*field;
  // Returned by value, so each exported table owns its array of pointers and nothing refers back
  // to this local. The strings they point to are still the shared literals.
  return column;
}

}  // namespace

// With constinit the build fails if the initializer ever stops being a constant expression. That
// guarantees the table is filled before any run-time initialization begins, so constructors of
// global objects in other source files can read it without depending on initialization order. A
// const variable at namespace scope would normally be private to its source file; the extern
// declaration in the included header is what makes this one visible elsewhere, so the header must
// come before the definitions.
constinit const std::array<const char*, kStaticChannelCount> ChannelNames = TextColumn(&ChannelTexts::name);
// Built from the same rows as the names, so one index serves both. For channel 34,
// StaticChannelText reads index 33 and returns "%.1f Volts", which prints 13.84 as "13.8 Volts".
// That lookup returns null for an id outside the static range, so test the result before using it
// as a format.
constinit const std::array<const char*, kStaticChannelCount> ChannelDisplayFormats =
    TextColumn(&ChannelTexts::display);
// Here an empty string and a null pointer mean different things to a caller of StaticChannelText:
// channel 15 yields "", a valid channel without a unit, while id 128 yields null, not a static
// channel at all. For channel 31 the result is two bytes, 0xB0 and then F. A lone 0xB0 is not
// valid UTF-8, so convert the text from its 8-bit encoding before passing it to anything that
// expects UTF-8.
constinit const std::array<const char*, kStaticChannelCount> ChannelUnits = TextColumn(&ChannelTexts::unit);
// Suits places where the unit is shown separately or not wanted. The four arrays have the same
// type, so passing the wrong one to StaticChannelText compiles without complaint; the choice of
// table at the call decides whether the result is a format or plain text.
constinit const std::array<const char*, kStaticChannelCount> ChannelValueFormats = TextColumn(&ChannelTexts::value);

// Rows must stay in step with kChannelTexts. A missing final row would be zero-filled, and zero
// reads as Clock, Always, 0: a channel that seems to exist. The availability decides how arg is
// read. For BoostMode, 19 is the mask 16 + 2 + 1, so three modes qualify. For the word kinds it is
// a byte offset, a multiple of 4 in these rows, and 0 is a real offset for channel 84 but mere
// filler in Always rows. Item ids skip numbers, so they can't be computed from the channel id.
// Placeholder and Never always appear together.
const std::array<StaticChannelInfo, kStaticChannelCount> kStaticChannels = {{
    {ChannelClass::Clock, ChannelAvailability::Always, 0},  // 1
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 2
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 3
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 4
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 5
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 6
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 7
    {ChannelClass::Value, ChannelAvailability::O2SensorsAboveOne, 0},  // 8
    {ChannelClass::Value, ChannelAvailability::O2SensorsAboveOne, 0},  // 9
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 10
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 11
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 12
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 13
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 14
    {ChannelClass::OnOff, ChannelAvailability::Always, 0},  // 15
    {ChannelClass::OnOff, ChannelAvailability::Always, 0},  // 16
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 17
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 18
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 19
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 20
    {ChannelClass::StatusOnly, ChannelAvailability::Always, 0},  // 21
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 22
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 23
    {ChannelClass::Value, ChannelAvailability::KnockSensors, 0},  // 24
    {ChannelClass::Value, ChannelAvailability::KnockSensors, 0},  // 25
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 26
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 27
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 28
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 29
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 30
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 31
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 32
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 33
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 34
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 35
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 36
    {ChannelClass::Value, ChannelAvailability::Always, 0},  // 37
    {ChannelClass::OnOff, ChannelAvailability::Always, 0},  // 38
    {ChannelClass::OnOff, ChannelAvailability::SystemItem, 1},  // 39
    {ChannelClass::OnOff, ChannelAvailability::SystemItem, 2},  // 40
    {ChannelClass::OnOff, ChannelAvailability::SystemItem, 3},  // 41
    {ChannelClass::OnOff, ChannelAvailability::SystemItem, 4},  // 42
    {ChannelClass::OnOff, ChannelAvailability::SystemItem, 5},  // 43
    {ChannelClass::OnOff, ChannelAvailability::SystemItem, 7},  // 44
    {ChannelClass::OnOff, ChannelAvailability::SystemItem, 8},  // 45
    {ChannelClass::OnOff, ChannelAvailability::SystemItem, 9},  // 46
    {ChannelClass::OnOff, ChannelAvailability::SystemItem, 10},  // 47
    {ChannelClass::OnOff, ChannelAvailability::SystemItemOrTransmission, 11},  // 48
    {ChannelClass::OnOff, ChannelAvailability::Always, 0},  // 49
    {ChannelClass::OnOff, ChannelAvailability::Always, 0},  // 50
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 51
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 52
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 53
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 54
    {ChannelClass::Value, ChannelAvailability::BoostMode, 6},  // 55
    {ChannelClass::Value, ChannelAvailability::BoostMode, 16},  // 56
    {ChannelClass::Value, ChannelAvailability::Boost, 0},  // 57
    {ChannelClass::Value, ChannelAvailability::BoostMode, 8},  // 58
    {ChannelClass::Value, ChannelAvailability::BoostMode, 19},  // 59
    {ChannelClass::Value, ChannelAvailability::Boost, 0},  // 60
    {ChannelClass::OnOff, ChannelAvailability::BoostItem, 47},  // 61
    {ChannelClass::OnOff, ChannelAvailability::BoostItem, 48},  // 62
    {ChannelClass::OnOff, ChannelAvailability::BoostItem, 49},  // 63
    {ChannelClass::OnOff, ChannelAvailability::BoostItem, 50},  // 64
    {ChannelClass::OnOff, ChannelAvailability::BoostItem, 53},  // 65
    {ChannelClass::OnOff, ChannelAvailability::BoostItem, 56},  // 66
    {ChannelClass::Value, ChannelAvailability::Boost, 0},  // 67
    {ChannelClass::Value, ChannelAvailability::Boost, 0},  // 68
    {ChannelClass::Value, ChannelAvailability::WaterMethanol, 0},  // 69
    {ChannelClass::OnOff, ChannelAvailability::WaterMethanolWord, 8},  // 70
    {ChannelClass::OnOff, ChannelAvailability::WaterMethanolWord, 12},  // 71
    {ChannelClass::OnOff, ChannelAvailability::WaterMethanol, 0},  // 72
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 73
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 74
    {ChannelClass::Value, ChannelAvailability::NitrousWord, 388},  // 75
    {ChannelClass::Value, ChannelAvailability::NitrousWord, 816},  // 76
    {ChannelClass::Value, ChannelAvailability::NitrousWord, 1244},  // 77
    {ChannelClass::Value, ChannelAvailability::NitrousWord, 1672},  // 78
    {ChannelClass::OnOff, ChannelAvailability::NitrousWord, 212},  // 79
    {ChannelClass::OnOff, ChannelAvailability::NitrousWord, 216},  // 80
    {ChannelClass::OnOff, ChannelAvailability::NitrousWord, 220},  // 81
    {ChannelClass::OnOff, ChannelAvailability::NitrousWord, 224},  // 82
    {ChannelClass::OnOff, ChannelAvailability::NitrousItem, 36},  // 83
    {ChannelClass::OnOff, ChannelAvailability::NitrousWord, 0},  // 84
    {ChannelClass::OnOff, ChannelAvailability::NitrousWord, 4},  // 85
    {ChannelClass::OnOff, ChannelAvailability::NitrousWord, 8},  // 86
    {ChannelClass::OnOff, ChannelAvailability::NitrousWord, 2100},  // 87
    {ChannelClass::OnOff, ChannelAvailability::NitrousWord, 16},  // 88
    {ChannelClass::OnOff, ChannelAvailability::NitrousWord, 20},  // 89
    {ChannelClass::OnOff, ChannelAvailability::Nitrous, 0},  // 90
    {ChannelClass::OnOff, ChannelAvailability::Nitrous, 0},  // 91
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 92
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 93
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 94
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 95
    {ChannelClass::Value, ChannelAvailability::Transmission, 0},  // 96
    {ChannelClass::Value, ChannelAvailability::Transmission, 0},  // 97
    {ChannelClass::Value, ChannelAvailability::Transmission, 0},  // 98
    {ChannelClass::Value, ChannelAvailability::Transmission, 0},  // 99
    {ChannelClass::Value, ChannelAvailability::Transmission, 0},  // 100
    {ChannelClass::Value, ChannelAvailability::Transmission, 0},  // 101
    {ChannelClass::Value, ChannelAvailability::Transmission, 0},  // 102
    {ChannelClass::Value, ChannelAvailability::Transmission, 0},  // 103
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 104
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 105
    {ChannelClass::Value, ChannelAvailability::DriveByWire, 0},  // 106
    {ChannelClass::Value, ChannelAvailability::DriveByWire, 0},  // 107
    {ChannelClass::Value, ChannelAvailability::DriveByWire, 0},  // 108
    {ChannelClass::Value, ChannelAvailability::DriveByWire, 0},  // 109
    {ChannelClass::Value, ChannelAvailability::DriveByWireWord, 4},  // 110
    {ChannelClass::Value, ChannelAvailability::DriveByWireWord, 4},  // 111
    {ChannelClass::Value, ChannelAvailability::DriveByWire, 0},  // 112
    {ChannelClass::Value, ChannelAvailability::DriveByWireWord, 4},  // 113
    {ChannelClass::OnOff, ChannelAvailability::DriveByWire, 0},  // 114
    {ChannelClass::Placeholder, ChannelAvailability::Never, 0},  // 115
    {ChannelClass::Diagnostic, ChannelAvailability::Always, 0},  // 116
    {ChannelClass::Diagnostic, ChannelAvailability::Always, 0},  // 117
    {ChannelClass::Diagnostic, ChannelAvailability::Always, 0},  // 118
    {ChannelClass::Diagnostic, ChannelAvailability::Always, 0},  // 119
    {ChannelClass::Diagnostic, ChannelAvailability::Always, 0},  // 120
    {ChannelClass::Diagnostic, ChannelAvailability::Always, 0},  // 121
    {ChannelClass::Diagnostic, ChannelAvailability::Always, 0},  // 122
    {ChannelClass::Diagnostic, ChannelAvailability::Always, 0},  // 123
    {ChannelClass::Diagnostic, ChannelAvailability::Always, 0},  // 124
    {ChannelClass::Diagnostic, ChannelAvailability::Always, 0},  // 125
    {ChannelClass::Diagnostic, ChannelAvailability::Always, 0},  // 126
    {ChannelClass::Diagnostic, ChannelAvailability::Always, 0},  // 127
}};
