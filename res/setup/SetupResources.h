#pragma once

#include "res/setup/Resource.h"

#include <cstdint>
#include <span>
#include <string>

// The installer's resources as data: its two dialogs, the texts of the flow and the command
// strings for the program group. All texts are UTF-8; half-width katakana stay half-width.

enum class SetupControlKind { Edit, ReadOnlyEdit, DefaultButton, Button, Label, MessageLine, Icon };

// Positions and sizes in dialog units.
struct SetupControl {
    SetupControlKind kind;
    int id;
    const char* text;
    int x, y, cx, cy;
};

struct SetupDialogTemplate {
    int id;
    const char* caption;
    const char* fontFace;
    int pointSize;
    int cx, cy;
    std::span<const SetupControl> controls;  // in tab order
};

const SetupDialogTemplate& SetupDialog();
const SetupDialogTemplate& SetupAboutDialog();

// String 101, the About item of the window menu.
extern const char* const kAboutMenuText;

// ---- Texts of the flow -------------------------------------------------------------------

extern const char* const kSetupCaption;       // every message box
extern const char* const kMsgStart;           // message line at start
extern const char* const kDefaultSubDir;      // "Diary"
extern const char* const kBaseDirName;        // the default base folder, below the home folder
extern const char* const kMsgRunning;         // a diary program runs from a folder of that name
extern const char* const kMsgConfirm;         // %s: the install folder
extern const char* const kMsgInstalling;      // followed directly by the install folder
extern const char* const kMsgCannotCreate;    // the install folder cannot be made
extern const char* const kMsgFailed;          // message line at the end, a step failed
extern const char* const kMsgDone;            // message line at the end, all went well
extern const char* const kMsgCopying;         // %s: the file name
extern const char* const kMsgCannotCopy;      // %s: the file name
extern const char* const kMsgDdeFailed;       // the program group's conversation cannot be set up
extern const char* const kMsgNotAFolderName;  // the sub folder is "." or ".."
extern const char* const kMsgTooLong;         // the install folder's path is too long
extern const char* const kMsgHelp;            // F1
extern const char* const kMsgRecordFailed;    // the install folder cannot be recorded for the menu start
// Uninstalling from the menu (--uninstall-dialog); %s: the install folder.
extern const char* const kMsgUninstallConfirm;
extern const char* const kMsgUninstallNothing;
extern const char* const kMsgUninstallDone;
extern const char* const kMsgUninstallFailed;
extern const char* const kMsgUninstallRemoved;  // %s: how many files and folders were removed

// Why a file was not installed, from the installation's result bits (the first reason that
// applies); empty when the bits give none.
std::string InstallFailureReason(std::uint32_t bits);

// ---- Program group -------------------------------------------------------------------------

extern const char* const kGroupName;   // "Videvuva"
extern const char* const kDdeService;  // "PROGMAN"
extern const char* const kDdeTopic;    // "PROGMAN"
constexpr int kDdeTimeoutSeconds = 30;

// The command formats in the order they are sent; %s are filled in by FormatText.
extern const char* const kCmdCreateGroup;  // group name, twice
extern const char* const kCmdShowGroup;    // group name
extern const char* const kCmdReplaceItem;  // item title
extern const char* const kCmdAddItem;      // install folder, file name, item title

// `format` with each "%s" replaced by the next argument, in order.
std::string FormatText(const char* format, std::span<const std::string> args);
