#pragma once

#include "res/diary/Resource.h"

#include <span>
#include <string>
#include <string_view>

// The diary program's resources as data: string table, menu 120, accelerator table 120,
// toolbar 120, the status bar panes and the About box. All texts are UTF-8; half-width
// katakana stay half-width, as the program shows them.

// ---- String table ----------------------------------------------------------------------

struct ResString {
    int id;
    const char* text;
};

std::span<const ResString> StringTable();
// The string of `id`, or null when the table has none.
const char* LoadResString(int id);
// A command's string is "prompt\ntooltip": the status bar prompt and the tooltip. Both are
// empty when the command has no string.
std::string_view CommandPrompt(int id);
std::string_view CommandTooltip(int id);
// What a screen reader names a toolbar button by: its tooltip without the key hint in
// parentheses ("前の週 (F1)" is "前の週"); the holiday-or-help button names both of its commands.
std::string CommandAccessibleName(int id);

// ---- Menu 120 --------------------------------------------------------------------------

// An item's text may carry a key hint after "\t"; `id` ID_SEPARATOR is a separator line.
struct MenuItem {
    int id;
    const char* text;
};

struct MenuPopup {
    const char* text;
    std::span<const MenuItem> items;
};

std::span<const MenuPopup> MainMenu();

// ---- Accelerator table 120 -------------------------------------------------------------

// Flags and virtual-key codes with the values of the platform the program was designed for;
// the window layer maps them to its own key codes.
constexpr int FVIRTKEY = 0x01;
constexpr int FNOINVERT = 0x02;
constexpr int FSHIFT = 0x04;
constexpr int FCONTROL = 0x08;
constexpr int FALT = 0x10;

constexpr int VK_BACK = 0x08;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;

struct Accelerator {
    int flags;  // FVIRTKEY | FNOINVERT, plus FSHIFT / FCONTROL / FALT
    int key;    // virtual-key code; letters are their upper-case ASCII code
    int id;
};

std::span<const Accelerator> MainAccelerators();

// ---- Toolbar 120 -----------------------------------------------------------------------

constexpr int kToolbarImageWidth = 16;
constexpr int kToolbarImageHeight = 15;

// `id` ID_SEPARATOR is a separator and has no image; every other entry has one, in order,
// as a resource path of the compiled-in images (":/diary/toolbar/...").
struct ToolbarEntry {
    int id;
    const char* image;
};

std::span<const ToolbarEntry> MainToolbar();

// ---- Status bar ------------------------------------------------------------------------

// The panes in order: the message pane (ID_SEPARATOR), then the key indicators, whose texts
// are their strings.
std::span<const int> MainIndicators();

// ---- About box -------------------------------------------------------------------------

enum class DialogControlKind { Icon, Text, DefaultButton };

// Positions and sizes in dialog units.
struct DialogControl {
    DialogControlKind kind;
    int id;
    const char* text;  // the icon's resource path for DialogControlKind::Icon
    int x, y, cx, cy;
};

struct DialogTemplate {
    int id;
    const char* caption;
    const char* fontFace;
    int pointSize;
    int cx, cy;
    std::span<const DialogControl> controls;
};

const DialogTemplate& AboutDialog();

// The program icon (resource 120).
extern const char* const kProgramIcon;
