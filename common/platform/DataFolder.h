#pragma once

#include <string>

// Set once at start-up from the working directory (UTF-8 file-system names) and never changed.
extern std::string g_strCurDir;   // the data folder
extern std::string g_strSection;  // its last component: settings section and lock name
extern std::string g_strTitle;    // the main window's title, a copy of the section name

// Fills the three from the process's working directory. False when it cannot be read.
bool ReadDataFolder();
