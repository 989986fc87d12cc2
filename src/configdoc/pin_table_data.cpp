// The 112 rows of the ECU pin table: 102 connector pins and the display
// unit's ten switch inputs. Generated once from the connector tables.

#include "configdoc/pin_table_data.h"

namespace {
// Describes each pin by label, connector, name, kind, allowed styles and whether it may be shared.
// The trailing numbers are zero-based row indexes, grouped J1, J2, J3, J4 and LCD. Labels repeat
// between connectors: A12 is row 0 on J1 and row 24 on J2, so a pin needs label and connector
// together. The mask is a sum of bits, as in 96 = 64 + 32 or 1040 = 1024 + 16. Only input rows are
// shareable, though not all of them. Too many rows fail to compile, but missing ones would become
// zeroed entries with null texts.
constexpr PinTableRow kRows[kPinTableRows] = {
    {"A12", "J1", "Input #1", PinRecord::Input, 63, true},  // 0
    {"A3", "J1", "Input #2", PinRecord::Input, 63, true},  // 1
    {"A13", "J1", "Input #3", PinRecord::Input, 49, true},  // 2
    {"A4", "J1", "Input #4", PinRecord::Input, 49, true},  // 3
    {"B12", "J1", "Output #1", PinRecord::Output, 520, false},  // 4
    {"B11", "J1", "Output #2", PinRecord::Output, 520, false},  // 5
    {"B10", "J1", "Output #3", PinRecord::Output, 1040, false},  // 6
    {"B3", "J1", "Output #4", PinRecord::Output, 1040, false},  // 7
    {"B19", "J1", "Injector Output A", PinRecord::Injector, 128, false},  // 8
    {"B26", "J1", "Injector Output B", PinRecord::Injector, 128, false},  // 9
    {"B25", "J1", "Injector Output C", PinRecord::Injector, 128, false},  // 10
    {"B13", "J1", "Injector Output D", PinRecord::Injector, 128, false},  // 11
    {"B7", "J1", "Injector Output E", PinRecord::Injector, 128, false},  // 12
    {"B4", "J1", "Injector Output F", PinRecord::Injector, 128, false},  // 13
    {"B5", "J1", "Injector Output G", PinRecord::Injector, 128, false},  // 14
    {"B6", "J1", "Injector Output H", PinRecord::Injector, 128, false},  // 15
    {"A10", "J2", "Input #5", PinRecord::Input, 31, true},  // 16
    {"A1", "J2", "Input #6", PinRecord::Input, 31, true},  // 17
    {"A27", "J2", "Input #7", PinRecord::Input, 31, true},  // 18
    {"A19", "J2", "Input #8", PinRecord::Input, 31, true},  // 19
    {"A11", "J2", "Input #9", PinRecord::Input, 31, true},  // 20
    {"A2", "J2", "Input #10", PinRecord::Input, 31, true},  // 21
    {"A28", "J2", "Input #11", PinRecord::Input, 31, true},  // 22
    {"A20", "J2", "Input #12", PinRecord::Input, 17, true},  // 23
    {"A12", "J2", "Input #13", PinRecord::Input, 17, true},  // 24
    {"A3", "J2", "Input #14", PinRecord::Input, 17, true},  // 25
    {"A29", "J2", "Input #15", PinRecord::Input, 17, true},  // 26
    {"A21", "J2", "Input #16", PinRecord::Input, 96, false},  // 27
    {"A13", "J2", "Input #17", PinRecord::Input, 96, false},  // 28
    {"A4", "J2", "Input #18", PinRecord::Input, 96, false},  // 29
    {"A30", "J2", "Input #19", PinRecord::Input, 96, false},  // 30
    {"A14", "J2", "Input #20", PinRecord::Input, 25, true},  // 31
    {"A5", "J2", "Input #21", PinRecord::Input, 25, true},  // 32
    {"A31", "J2", "Input #22", PinRecord::Input, 25, true},  // 33
    {"A23", "J2", "Input #23", PinRecord::Input, 25, true},  // 34
    {"A15", "J2", "Input #24", PinRecord::Input, 25, true},  // 35
    {"A6", "J2", "Input #25", PinRecord::Input, 25, true},  // 36
    {"A32", "J2", "Input #26", PinRecord::Input, 25, true},  // 37
    {"A24", "J2", "Input #27", PinRecord::Input, 25, true},  // 38
    {"B12", "J2", "Output #5", PinRecord::Output, 1040, false},  // 39
    {"B6", "J2", "Output #6", PinRecord::Output, 1040, false},  // 40
    {"B8", "J2", "Output #7", PinRecord::Output, 1040, false},  // 41
    {"B21", "J2", "Output #8", PinRecord::Output, 1040, false},  // 42
    {"B5", "J2", "Output #9", PinRecord::Output, 1040, false},  // 43
    {"B11", "J2", "Output #10", PinRecord::Output, 1040, false},  // 44
    {"B3", "J2", "Output #11", PinRecord::Output, 1040, false},  // 45
    {"B9", "J2", "Output #12", PinRecord::Output, 1040, false},  // 46
    {"B24", "J2", "Output #13", PinRecord::Output, 520, false},  // 47
    {"B25", "J2", "Output #14", PinRecord::Output, 520, false},  // 48
    {"B2", "J2", "Output #15", PinRecord::Output, 520, false},  // 49
    {"B1", "J2", "Output #16", PinRecord::Output, 520, false},  // 50
    {"B4", "J2", "Output #17", PinRecord::Output, 520, false},  // 51
    {"B10", "J2", "Output #18", PinRecord::Output, 520, false},  // 52
    {"B22", "J2", "Output #19", PinRecord::Output, 520, false},  // 53
    {"B23", "J2", "Output #20", PinRecord::Output, 520, false},  // 54
    {"B26", "J2", "Injector Output I", PinRecord::Injector, 128, false},  // 55
    {"B7", "J2", "Injector Output J", PinRecord::Injector, 128, false},  // 56
    {"B13", "J2", "Injector Output K", PinRecord::Injector, 128, false},  // 57
    {"B19", "J2", "Injector Output L", PinRecord::Injector, 128, false},  // 58
    {"B21", "J3", "Input #28", PinRecord::Input, 1, false},  // 59
    {"B15", "J3", "Input #29", PinRecord::Input, 1, false},  // 60
    {"B9", "J3", "Input #30", PinRecord::Input, 1, false},  // 61
    {"B2", "J3", "Input #31", PinRecord::Input, 1, false},  // 62
    {"B3", "J3", "Input #32", PinRecord::Input, 1, false},  // 63
    {"B23", "J3", "Input #33", PinRecord::Input, 1, false},  // 64
    {"B25", "J3", "Input #34", PinRecord::Input, 1, false},  // 65
    {"B24", "J3", "Input #35", PinRecord::Input, 31, false},  // 66
    {"B18", "J3", "Input #36", PinRecord::Input, 31, false},  // 67
    {"B13", "J3", "Output #21", PinRecord::Output, 1040, false},  // 68
    {"B12", "J3", "Output #22", PinRecord::Output, 1040, false},  // 69
    {"B11", "J3", "Output #23", PinRecord::Output, 520, false},  // 70
    {"B10", "J3", "Output #24", PinRecord::Output, 520, false},  // 71
    {"B19", "J3", "Output #25", PinRecord::Output, 520, false},  // 72
    {"B26", "J3", "Output #26", PinRecord::Output, 520, false},  // 73
    {"B6", "J3", "DBW Output 1A", PinRecord::Output, 256, false},  // 74
    {"B7", "J3", "DBW Output 1B", PinRecord::Output, 256, false},  // 75
    {"B4", "J3", "DBW Output 2A", PinRecord::Output, 256, false},  // 76
    {"B5", "J3", "DBW Output 2B", PinRecord::Output, 256, false},  // 77
    {"B17", "J4", "Input #37", PinRecord::Input, 31, false},  // 78
    {"B25", "J4", "Input #38", PinRecord::Input, 31, false},  // 79
    {"B18", "J4", "Input #39", PinRecord::Input, 96, true},  // 80
    {"B19", "J4", "Input #40", PinRecord::Input, 96, true},  // 81
    {"B21", "J4", "Input #41", PinRecord::Input, 25, true},  // 82
    {"B15", "J4", "Input #42", PinRecord::Input, 25, true},  // 83
    {"B22", "J4", "Input #43", PinRecord::Input, 25, true},  // 84
    {"B23", "J4", "Input #44", PinRecord::Input, 25, true},  // 85
    {"B9", "J4", "Input #45", PinRecord::Input, 25, true},  // 86
    {"B8", "J4", "Input #46", PinRecord::Input, 25, true},  // 87
    {"B10", "J4", "Input #47", PinRecord::Input, 25, true},  // 88
    {"B16", "J4", "Input #48", PinRecord::Input, 25, true},  // 89
    {"B24", "J4", "Input #49", PinRecord::Input, 49, true},  // 90
    {"B26", "J4", "Input #50", PinRecord::Input, 49, true},  // 91
    {"B13", "J4", "Output #27", PinRecord::Output, 1040, false},  // 92
    {"B7", "J4", "Output #28", PinRecord::Output, 1040, false},  // 93
    {"B2", "J4", "Output #29", PinRecord::Output, 1040, false},  // 94
    {"B1", "J4", "Output #30", PinRecord::Output, 1040, false},  // 95
    {"B11", "J4", "Output #31", PinRecord::Output, 520, false},  // 96
    {"B5", "J4", "Output #32", PinRecord::Output, 520, false},  // 97
    {"B12", "J4", "Output #33", PinRecord::Output, 520, false},  // 98
    {"B6", "J4", "Output #34", PinRecord::Output, 520, false},  // 99
    {"B4", "J4", "Output #35", PinRecord::Output, 520, false},  // 100
    {"B3", "J4", "Output #36", PinRecord::Output, 520, false},  // 101
    {"1", "LCD", "Switch #1", PinRecord::Input, 24, true},  // 102
    {"2", "LCD", "Switch #2", PinRecord::Input, 24, true},  // 103
    {"3", "LCD", "Switch #3", PinRecord::Input, 24, true},  // 104
    {"4", "LCD", "Switch #4", PinRecord::Input, 24, true},  // 105
    {"5", "LCD", "Switch #5", PinRecord::Input, 24, true},  // 106
    {"6", "LCD", "Switch #6", PinRecord::Input, 24, true},  // 107
    {"7", "LCD", "Switch #7", PinRecord::Input, 24, true},  // 108
    {"8", "LCD", "Switch #8", PinRecord::Input, 24, true},  // 109
    {"9", "LCD", "Switch #9", PinRecord::Input, 24, true},  // 110
    {"10", "LCD", "Switch #10", PinRecord::Input, 24, true},  // 111
};
}  // namespace

// Hands out a view of the constant table, not a copy. The rows have static storage, so the span
// and the text pointers in it stay valid for the whole run and nobody has to free them. The row
// count is part of the return type, so an array of another size would not convert. Entries are
// addressed by row, not by the number in the pin name: Input #5 is row 16 and Output #5 is row 39.
// Inserting or moving a row therefore shifts the index of the rows behind it.
std::span<const PinTableRow, kPinTableRows> PinTableRows() { return kRows; }
