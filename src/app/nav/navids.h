#pragma once
// Ids of the navigation column: pane dialogs, their fold and close commands,
// and the page ids the panes open and close.

namespace nav {

// Pane dialogs (also the key of a pane in the navigation view).
inline constexpr int IDD_NAV_FUEL = 103;
inline constexpr int IDD_NAV_SENSORS = 104;
inline constexpr int IDD_NAV_SYSTEM = 105;
inline constexpr int IDD_NAV_IDLE = 106;
inline constexpr int IDD_NAV_SPARK = 107;
inline constexpr int IDD_NAV_IO = 108;
inline constexpr int IDD_NAV_BOOST = 109;
inline constexpr int IDD_NAV_WM = 110;
inline constexpr int IDD_NAV_NITROUS = 111;
inline constexpr int IDD_NAV_TRANSMISSION = 112;
inline constexpr int IDD_NAV_DBW = 113;
inline constexpr int IDD_NAV_TRACTION = 316;

inline constexpr int ID_NAV_FOLD = 32771;
inline constexpr int ID_NAV_CLOSE = 32772;

// Pages without a button of their own that a pane closes with itself.
inline constexpr int kPageSystemIgnitionCustom = 1102;
inline constexpr int kPageSystemClosedLoopAdvanced = 1106;
inline constexpr int kFirstStageRetardPage = 1085;
inline constexpr int kLastStageRetardPage = 1088;
inline constexpr int kFirstInputConfigPage = 3100;
inline constexpr int kLastInputConfigPage = 3179;
inline constexpr int kFirstOutputConfigPage = 3200;
inline constexpr int kLastOutputConfigPage = 3261;

// Page shown by the config view when there is none.
inline constexpr int kNoPage = -1;

}  // namespace nav
