#pragma once

#include <string>

// The user's home folder: $HOME when it is an absolute path, else the account's home from the
// password database when that is absolute, else "" (no home). A relative one is never taken:
// it would name a folder below whatever the working directory is, the data folder. Trailing
// '/' are removed, except from the root itself ("/").
std::string HomeFolder();

// `path` below HomeFolder() ("/.cache" for the home "/"), or "" when there is no home.
std::string BelowHome(const char* path);

// A base folder of the freedesktop layout ($XDG_CONFIG_HOME, $XDG_CACHE_HOME, ...): the
// variable when it holds an absolute path, else BelowHome(`belowHome`) (".config", ".cache").
std::string XdgBaseFolder(const char* variable, const char* belowHome);
