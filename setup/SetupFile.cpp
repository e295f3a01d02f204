/*
 * Defines the table of files to install, closed by its null record, and the installer's own entry.
 */
#include "setup/SetupFile.h"

SetupFile g_setupFiles[] = {
    {"VIDEVUVA.EXE", nullptr, SF_INSTALL}, {"VIDEVUVA.HLP", "Help", SF_INSTALL}, {"VIDEVUVA.CNT", nullptr, SF_INSTALL},
    {"README.TXT", "Readme", SF_INSTALL},  {"MANUAL.TXT", nullptr, SF_INSTALL},  {nullptr, nullptr, 0},
};

const SetupFile g_uninstallFile = {"videvuva-setup", "Uninstall", SF_INSTALL};
