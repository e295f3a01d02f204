#pragma once

// Numeric identifiers of the diary program's resources and commands. Menu, accelerators,
// toolbar and string table are keyed by these numbers.

// The main frame's menu, accelerator table, toolbar, icon and title string.
constexpr int IDR_MAINFRAME = 120;

// Commands of the program's own.
constexpr int ID_SEARCH_BACKWARD = 32786;   // F7
constexpr int ID_VIEW_THREEYEAR = 32788;    // Shift+Esc
constexpr int ID_JUMP_DATE = 32792;         // Shift+F8
constexpr int ID_DATE_FIELD = 32793;        // Shift+F9; also the date field's control id
constexpr int ID_SEARCH_FIRST = 32800;      // F5
constexpr int ID_SEARCH_LAST = 32801;       // F8
constexpr int ID_SEARCH_TEXT = 32805;       // F9; also the search box's control id
constexpr int ID_MOVE_TODAY = 32806;        // Esc
constexpr int ID_SHIFT_PREV_YEAR = 32807;   // Shift+F1
constexpr int ID_SHIFT_PREV_MONTH = 32808;  // Shift+F2
constexpr int ID_SHIFT_NEXT_MONTH = 32809;  // Shift+F3
constexpr int ID_SHIFT_NEXT_YEAR = 32810;   // Shift+F4
constexpr int ID_JUMP_FIRST = 32813;        // Shift+F6
constexpr int ID_JUMP_LAST = 32814;         // Shift+F7
constexpr int ID_SEARCH_FORWARD = 32815;    // F6
constexpr int ID_FOCUS_CYCLE = 32816;       // F12, Shift+F12
constexpr int ID_SET_HOLIDAY = 32817;       // menu item
constexpr int ID_HOLIDAY_OR_HELP = 32826;   // F11, Shift+F11, toolbar
constexpr int ID_MOVE_PREV_DAY = 32829;     // F2
constexpr int ID_MOVE_NEXT_DAY = 32830;     // F3
constexpr int ID_MOVE_PREV_WEEK = 32831;    // F1
constexpr int ID_MOVE_NEXT_WEEK = 32832;    // F4
constexpr int ID_FILE_IMPORT = 32833;
constexpr int ID_FILE_EXPORT = 32834;
constexpr int ID_FILE_PDF = 32835;

// Commands whose numbers the application framework fixes.
constexpr int ID_FILE_PRINT = 57607;  // Ctrl+P
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_HELP_FINDER = 57667;

// Strings and status bar panes.
constexpr int ID_SEPARATOR = 0;
constexpr int AFX_IDS_APP_TITLE = 57344;
constexpr int AFX_IDS_IDLEMESSAGE = 57345;
constexpr int ID_INDICATOR_CAPS = 59137;
constexpr int ID_INDICATOR_NUM = 59138;
constexpr int ID_INDICATOR_SCRL = 59139;
constexpr int ID_INDICATOR_KANA = 59142;

// The About box.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDOK = 1;
constexpr int IDC_STATIC = -1;
