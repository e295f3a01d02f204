/*
 * Derives section and title from the directory just read; on failure both keep their earlier
 * values.
 */
#include "common/platform/DataFolder.h"

#include "common/platform/CurrentDirectory.h"

std::string g_strCurDir;
std::string g_strSection;
std::string g_strTitle;

bool ReadDataFolder() {
    g_strCurDir = ReadCurrentDirectory();
    if (g_strCurDir.empty()) return false;
    g_strSection = SectionNameOf(g_strCurDir);
    g_strTitle = g_strSection;
    return true;
}
