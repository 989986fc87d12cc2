#pragma once
// Command ids of the main frame's toolbars, drop-down menus and status bar.
// The framework's own ids (New, Open, Save, help, ...) are in
// platform/framework/core/commands.h.

namespace orvcmd {

// Top toolbar (606).
constexpr int ID_GF_FUNCTIONS = 32809;    // "Global Folder Functions" (menu 0)
constexpr int ID_ICF_FUNCTIONS = 32806;   // "ICF Functions" (menu 1)
constexpr int ID_TOGGLE_ONLINE = 32813;
constexpr int ID_GET_HELP = 32854;        // menu 3
constexpr int ID_DATALOG_SETUP = 32861;   // menu 4
constexpr int ID_COMM_DEBUG = 32881;      // menu 5, hidden

// ICF toolbar (125).
constexpr int ID_FIRST_ICF = 32794;       // Fuel; the twelve ICFs follow to 32805
constexpr int ID_LAST_ICF = 32805;
constexpr int ID_PIN_MAP = 32814;
constexpr int ID_SYNC_WITH_ECU = 32822;   // click: sync; arrow: menu 2
constexpr int ID_TOGGLE_LOGGING = 32859;
constexpr int ID_TOGGLE_GAUGE_PANEL = 32871;
constexpr int ID_TOGGLE_STRIP_CHART = 32902;

// Menu 0 "File".
constexpr int ID_EXPORT_LIBRARY_ICFS = 32812;
constexpr int ID_IMPORT_610 = 32885;
constexpr int ID_GF_PROPERTIES = 32855;
// Menu 1 "Toolbox".
constexpr int ID_ADD_ICF = 32807;
constexpr int ID_REMOVE_IO = 32875;
constexpr int ID_REMOVE_BOOST = 32876;
constexpr int ID_REMOVE_WM = 32877;
constexpr int ID_REMOVE_NITROUS = 32878;
constexpr int ID_REMOVE_TRANSMISSION = 32879;
constexpr int ID_REMOVE_DBW = 32880;
constexpr int ID_REMOVE_TRACTION = 32901;
constexpr int ID_PREFERENCES = 32882;
// Menu 2 "Sync".
constexpr int ID_GET_ECU_INFO = 32846;
constexpr int ID_GET_EXT_ECU_INFO = 32918;
constexpr int ID_TPS_AUTOSET = 32851;
constexpr int ID_STATIC_TIMING = 32850;
constexpr int ID_SET_PASSWORD = 32883;
constexpr int ID_CLEAR_PASSWORD = 32884;
constexpr int ID_UPGRADE_FIRMWARE = 32845;
constexpr int ID_RELOAD_ECU_CONFIG = 32888;
constexpr int ID_SEND_ENGINEERING = 32919;
constexpr int ID_GET_ENGINEERING = 32920;
// Menu 3 "Help".
constexpr int ID_HELP_CONTENTS = 32856;
constexpr int ID_HELP_SEARCH = 32857;
// Menu 4 "Datalog Setup".
constexpr int ID_OPEN_DATA_LOG = 32835;
constexpr int ID_OPEN_COMPARISON_LOG = 32836;
constexpr int ID_OPEN_SYSTEM_LOG = 32897;
constexpr int ID_ENABLE_OVERLAYS = 32863;
constexpr int ID_SETUP_ECU_LOGGING = 32862;
constexpr int ID_DOWNLOAD_ECU_LOGS = 32887;
constexpr int ID_UPGRADE_LOGFILES = 32939;
// Menu 5 "Comm Debug".
constexpr int ID_TEST_CONNECTION = 32830;
constexpr int ID_SEND_ALL = 32811;
constexpr int ID_RETRIEVE_ALL = 32810;
constexpr int ID_SEND_PAGE = 32843;
constexpr int ID_RETRIEVE_PAGE = 32844;
constexpr int ID_COMPARE_WITH_ECU = 32849;

// Status bar pane 1: "Dirty" / "Clean" of the active Global Folder.
constexpr int ID_INDICATOR_DIRTY = 32823;

// The opening choice (preference "RememberOpening" and the opening dialog).
constexpr int ID_DOWNLOAD_FROM_ECU = 2085;

// Resource ids.
constexpr int IDR_MAINFRAME = 125;        // frame, accelerators, ICF toolbar
constexpr int IDR_TOP_TOOLBAR = 606;
constexpr int IDR_DROPDOWN_MENU = 602;
constexpr int AFX_IDW_STATUS_BAR = 59393;
constexpr int AFX_IDW_ICF_TOOLBAR = 59398;
constexpr int AFX_IDW_TOP_TOOLBAR = 59399;

// Timers of the main frame.
constexpr int kTimerReply = 121;
constexpr int kTimerPoll = 122;

// Device-change events.
constexpr unsigned DBT_DEVICEARRIVAL = 0x8000;
constexpr unsigned DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr unsigned DBT_DEVNODES_CHANGED = 0x0007;

}  // namespace orvcmd
