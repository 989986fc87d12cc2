// The constant tables of the ECU channels 1 to 127: names, display formats,
// units, value formats, classes and when each exists.

#include "configdoc/channel_tables.h"

const std::array<const char*, kStaticChannelCount> ChannelNames = {{
    "RTC",  // 1
    "RPM",  // 2
    "Inj PW",  // 3
    "Duty Cycle",  // 4
    "CL Comp",  // 5
    "Target AFR",  // 6
    "AFR Left",  // 7
    "AFR Right",  // 8
    "AFR Average",  // 9
    "Air Temp Enr",  // 10
    "Coolant Enr",  // 11
    "Coolant AFR Offset",  // 12
    "Afterstart Enr",  // 13
    "Current Learn",  // 14
    "CL Status",  // 15
    "Learn Status",  // 16
    "Fuel Economy",  // 17
    "Fuel Flow",  // 18
    "MAP RoC",  // 19
    "TPS RoC",  // 20
    "Tuning Change",  // 21
    "Estimated VE",  // 22
    "Ignition Timing",  // 23
    "Knock Retard",  // 24
    "Knock Level",  // 25
    "Spark Pad2",  // 26
    "IAC Position",  // 27
    "Idle Pad1",  // 28
    "MAP",  // 29
    "TPS",  // 30
    "MAT",  // 31
    "CTS",  // 32
    "Baro",  // 33
    "Battery",  // 34
    "Oil Pressure",  // 35
    "Fuel Pressure",  // 36
    "Pedal Position",  // 37
    "Main Rev Limit",  // 38
    "Rev Limit #1",  // 39
    "Rev Limit #2",  // 40
    "AC Kick",  // 41
    "Timing Retard #1",  // 42
    "Timing Retard #2",  // 43
    "Fan #1",  // 44
    "Fan #2",  // 45
    "#2 Fuel Pump",  // 46
    "AC Shutdown",  // 47
    "TCC Lockup",  // 48
    "Sensor Warning",  // 49
    "Sensor Caution",  // 50
    "System Pad1",  // 51
    "System Pad2",  // 52
    "System Pad3",  // 53
    "System Pad4",  // 54
    "Boost Gear",  // 55
    "Boost Stage",  // 56
    "Boost",  // 57
    "Boost Speed",  // 58
    "Boost Time",  // 59
    "Target Boost",  // 60
    "Trans Brake",  // 61
    "Boost Scramble +",  // 62
    "Boost Scramble -",  // 63
    "Manual Boost Build",  // 64
    "Manual Boost Reset",  // 65
    "Boost Build",  // 66
    "Boost Solenoid Duty",  // 67
    "Boost Safety",  // 68
    "W/M Injection",  // 69
    "W/M Manual Enable",  // 70
    "W/M Low Fluid",  // 71
    "W/M Pump",  // 72
    "W/M Pad1",  // 73
    "W/M Pad2",  // 74
    "N2O Stage 1",  // 75
    "N2O Stage 2",  // 76
    "N2O Stage 3",  // 77
    "N2O Stage 4",  // 78
    "GPO 1",  // 79
    "GPO 2",  // 80
    "GPO 3",  // 81
    "GPO 4",  // 82
    "N2O Enabled",  // 83
    "N2O Input #1",  // 84
    "N2O Input #2",  // 85
    "N2O Input #3",  // 86
    "N2O Purge",  // 87
    "N2O Lean Cutoff",  // 88
    "N2O Rich Cutoff",  // 89
    "N2O RPM Cutoff",  // 90
    "N2O MAP Cutoff",  // 91
    "N20 Pad1",  // 92
    "N20 Pad2",  // 93
    "N20 Pad3",  // 94
    "N20 Pad4",  // 95
    "Gear",  // 96
    "Speed",  // 97
    "Line Pressure",  // 98
    "Input Shaft Speed",  // 99
    "Accum Pressure",  // 100
    "TCC Duty Cycle",  // 101
    "Line Temp",  // 102
    "Torque Time",  // 103
    "Trans Pad 1",  // 104
    "Trans Pad 2",  // 105
    "TB TPS #1",  // 106
    "TB TPS #2",  // 107
    "Pedal TPS #1",  // 108
    "Pedal TPS #2",  // 109
    "TB2 TPS #1",  // 110
    "TB2 TPS #2",  // 111
    "TB Position",  // 112
    "TB2 Position",  // 113
    "Brake Pedal",  // 114
    "DBW Pad2",  // 115
    "Diag #1",  // 116
    "Diag #2",  // 117
    "Diag #3",  // 118
    "Diag #4",  // 119
    "Diag #5",  // 120
    "Diag #6",  // 121
    "Diag #7",  // 122
    "Diag #8",  // 123
    "Diag #9",  // 124
    "Diag #10",  // 125
    "Diag #11",  // 126
    "Diag #12",  // 127
}};

const std::array<const char*, kStaticChannelCount> ChannelDisplayFormats = {{
    "%.2f sec",  // 1
    "%.0f",  // 2
    "%.1f msec",  // 3
    "%.1f%%",  // 4
    "%.0f%%",  // 5
    "%.1f A/F",  // 6
    "%.1f A/F",  // 7
    "%.1f A/F",  // 8
    "%.1f A/F",  // 9
    "%.1f%%",  // 10
    "%.1f%%",  // 11
    "%.1f A/F",  // 12
    "%.1f%%",  // 13
    "%.0f%%",  // 14
    "%.0f",  // 15
    "%.0f",  // 16
    "%.1f mpg",  // 17
    "%.1f lb/hr",  // 18
    "%.0f kpa/sec x10",  // 19
    "%.0f %%/sec",  // 20
    "%.0f",  // 21
    "%.1f %%",  // 22
    "%.1f\xB0",  // 23
    "%.0f\xB0",  // 24
    "%.0f%%",  // 25
    "%.0f",  // 26
    "%.0f%%",  // 27
    "%.0f",  // 28
    "%.0f kPa",  // 29
    "%.0f%%",  // 30
    "%.0f\xB0" "F",  // 31
    "%.0f\xB0" "F",  // 32
    "%.1f kPa",  // 33
    "%.1f Volts",  // 34
    "%.0f psi",  // 35
    "%.0f psi",  // 36
    "%.0f%%",  // 37
    "%.0f",  // 38
    "%.0f",  // 39
    "%.0f",  // 40
    "%.0f",  // 41
    "%.0f",  // 42
    "%.0f",  // 43
    "%.0f",  // 44
    "%.0f",  // 45
    "%.0f",  // 46
    "%.0f",  // 47
    "%.0f",  // 48
    "%.0f",  // 49
    "%.0f",  // 50
    "%.0f",  // 51
    "%.0f",  // 52
    "%.0f",  // 53
    "%.0f",  // 54
    "%.0f",  // 55
    "%.0f",  // 56
    "%.1f psig",  // 57
    "%.0f MPH",  // 58
    "%.2f sec",  // 59
    "%.1f psig",  // 60
    "%.0f",  // 61
    "%.0f",  // 62
    "%.0f",  // 63
    "%.0f",  // 64
    "%.0f",  // 65
    "%.0f",  // 66
    "%.1f",  // 67
    "%.0f",  // 68
    "%.1f",  // 69
    "%.0f",  // 70
    "%.0f",  // 71
    "%.0f",  // 72
    "%.0f",  // 73
    "%.0f",  // 74
    "%.0f%%",  // 75
    "%.0f%%",  // 76
    "%.0f%%",  // 77
    "%.0f%%",  // 78
    "%.0f",  // 79
    "%.0f",  // 80
    "%.0f",  // 81
    "%.0f",  // 82
    "%.0f",  // 83
    "%.0f",  // 84
    "%.0f",  // 85
    "%.0f",  // 86
    "%.0f",  // 87
    "%.0f",  // 88
    "%.0f",  // 89
    "%.0f",  // 90
    "%.0f",  // 91
    "%.0f",  // 92
    "%.0f",  // 93
    "%.0f",  // 94
    "%.0f",  // 95
    "%.0f",  // 96
    "%.0f MPH",  // 97
    "%.0f%%",  // 98
    "%.0f RPM",  // 99
    "%.0f%%",  // 100
    "%.0f%%",  // 101
    "%.0f\xB0" "F",  // 102
    "%.2f sec",  // 103
    "%.0f",  // 104
    "%.0f",  // 105
    "%.2f Volts",  // 106
    "%.2f Volts",  // 107
    "%.2f Volts",  // 108
    "%.2f Volts",  // 109
    "%.2f Volts",  // 110
    "%.2f Volts",  // 111
    "%.0f%%",  // 112
    "%.0f%%",  // 113
    "%.0f",  // 114
    "%.0f",  // 115
    "%.2f",  // 116
    "%.2f",  // 117
    "%.2f",  // 118
    "%.2f",  // 119
    "%.2f",  // 120
    "%.2f",  // 121
    "%.2f",  // 122
    "%.2f",  // 123
    "%.2f",  // 124
    "%.2f",  // 125
    "%.2f",  // 126
    "%.2f",  // 127
}};

const std::array<const char*, kStaticChannelCount> ChannelUnits = {{
    "sec",  // 1
    "RPM",  // 2
    "msec",  // 3
    "%",  // 4
    "%",  // 5
    "A/F",  // 6
    "A/F",  // 7
    "A/F",  // 8
    "A/F",  // 9
    "%",  // 10
    "%",  // 11
    "A/F",  // 12
    "%",  // 13
    "%",  // 14
    "",  // 15
    "",  // 16
    "mpg",  // 17
    "lb/hr",  // 18
    "kpa/sec x10",  // 19
    "%/sec",  // 20
    "",  // 21
    "%",  // 22
    "\xB0",  // 23
    "\xB0",  // 24
    "%",  // 25
    "",  // 26
    "%",  // 27
    "",  // 28
    "kPa",  // 29
    "%",  // 30
    "\xB0" "F",  // 31
    "\xB0" "F",  // 32
    "kPa",  // 33
    "Volts",  // 34
    "psi",  // 35
    "psi",  // 36
    "%",  // 37
    "",  // 38
    "",  // 39
    "",  // 40
    "",  // 41
    "",  // 42
    "",  // 43
    "",  // 44
    "",  // 45
    "",  // 46
    "",  // 47
    "",  // 48
    "",  // 49
    "",  // 50
    "",  // 51
    "",  // 52
    "",  // 53
    "",  // 54
    "",  // 55
    "",  // 56
    "psig",  // 57
    "MPH",  // 58
    "sec",  // 59
    "psig",  // 60
    "",  // 61
    "",  // 62
    "",  // 63
    "",  // 64
    "",  // 65
    "",  // 66
    "%",  // 67
    "",  // 68
    "%",  // 69
    "",  // 70
    "",  // 71
    "",  // 72
    "",  // 73
    "",  // 74
    "%",  // 75
    "%",  // 76
    "%",  // 77
    "%",  // 78
    "",  // 79
    "",  // 80
    "",  // 81
    "",  // 82
    "",  // 83
    "",  // 84
    "",  // 85
    "",  // 86
    "",  // 87
    "",  // 88
    "",  // 89
    "",  // 90
    "",  // 91
    "",  // 92
    "",  // 93
    "",  // 94
    "",  // 95
    "",  // 96
    "MPH",  // 97
    "%",  // 98
    "RPM",  // 99
    "%",  // 100
    "%",  // 101
    "\xB0" "F",  // 102
    "sec",  // 103
    "",  // 104
    "",  // 105
    "Volts",  // 106
    "Volts",  // 107
    "Volts",  // 108
    "Volts",  // 109
    "Volts",  // 110
    "Volts",  // 111
    "%",  // 112
    "%",  // 113
    "",  // 114
    "",  // 115
    "",  // 116
    "",  // 117
    "",  // 118
    "",  // 119
    "",  // 120
    "",  // 121
    "",  // 122
    "",  // 123
    "",  // 124
    "",  // 125
    "",  // 126
    "",  // 127
}};

const std::array<const char*, kStaticChannelCount> ChannelValueFormats = {{
    "%.2f",  // 1
    "%.0f",  // 2
    "%.1f",  // 3
    "%.1f",  // 4
    "%.0f",  // 5
    "%.1f",  // 6
    "%.1f",  // 7
    "%.1f",  // 8
    "%.1f",  // 9
    "%.1f",  // 10
    "%.1f",  // 11
    "%.1f",  // 12
    "%.1f",  // 13
    "%.0f",  // 14
    "%.0f",  // 15
    "%.0f",  // 16
    "%.1f",  // 17
    "%.1f",  // 18
    "%.0f",  // 19
    "%.0f",  // 20
    "%.0f",  // 21
    "%.1f",  // 22
    "%.1f",  // 23
    "%.0f",  // 24
    "%.0f",  // 25
    "%.0f",  // 26
    "%.0f",  // 27
    "%.0f",  // 28
    "%.0f",  // 29
    "%.0f",  // 30
    "%.0f",  // 31
    "%.0f",  // 32
    "%.1f",  // 33
    "%.1f",  // 34
    "%.0f",  // 35
    "%.0f",  // 36
    "%.0f",  // 37
    "%.0f",  // 38
    "%.0f",  // 39
    "%.0f",  // 40
    "%.0f",  // 41
    "%.0f",  // 42
    "%.0f",  // 43
    "%.0f",  // 44
    "%.0f",  // 45
    "%.0f",  // 46
    "%.0f",  // 47
    "%.0f",  // 48
    "%.0f",  // 49
    "%.0f",  // 50
    "%.0f",  // 51
    "%.0f",  // 52
    "%.0f",  // 53
    "%.0f",  // 54
    "%.0f",  // 55
    "%.0f",  // 56
    "%.1f",  // 57
    "%.0f",  // 58
    "%.2f",  // 59
    "%.1f",  // 60
    "%.0f",  // 61
    "%.0f",  // 62
    "%.0f",  // 63
    "%.0f",  // 64
    "%.0f",  // 65
    "%.0f",  // 66
    "%.1f",  // 67
    "%.0f",  // 68
    "%.1f",  // 69
    "%.0f",  // 70
    "%.0f",  // 71
    "%.0f",  // 72
    "%.0f",  // 73
    "%.0f",  // 74
    "%.0f",  // 75
    "%.0f",  // 76
    "%.0f",  // 77
    "%.0f",  // 78
    "%.0f",  // 79
    "%.0f",  // 80
    "%.0f",  // 81
    "%.0f",  // 82
    "%.0f",  // 83
    "%.0f",  // 84
    "%.0f",  // 85
    "%.0f",  // 86
    "%.0f",  // 87
    "%.0f",  // 88
    "%.0f",  // 89
    "%.0f",  // 90
    "%.0f",  // 91
    "%.0f",  // 92
    "%.0f",  // 93
    "%.0f",  // 94
    "%.0f",  // 95
    "%.0f",  // 96
    "%.0f",  // 97
    "%.0f",  // 98
    "%.0f",  // 99
    "%.0f",  // 100
    "%.0f",  // 101
    "%.0f",  // 102
    "%.2f",  // 103
    "%.0f",  // 104
    "%.0f",  // 105
    "%.2f",  // 106
    "%.2f",  // 107
    "%.2f",  // 108
    "%.2f",  // 109
    "%.2f",  // 110
    "%.2f",  // 111
    "%.0f",  // 112
    "%.0f",  // 113
    "%.0f",  // 114
    "%.0f",  // 115
    "%.2f",  // 116
    "%.2f",  // 117
    "%.2f",  // 118
    "%.2f",  // 119
    "%.2f",  // 120
    "%.2f",  // 121
    "%.2f",  // 122
    "%.2f",  // 123
    "%.2f",  // 124
    "%.2f",  // 125
    "%.2f",  // 126
    "%.2f",  // 127
}};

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
