#pragma once

#include "setup/SetupFile.h"

#include <cstdint>
#include <string>

// Installs one file of the table from `sourceDir` into `installDir` with version checking
// (flags 0: never forced) and removes the temporary copy the installation may have left.
// Returns the installation's result bits; the file was installed unless FileNotInstalled.
std::uint32_t InstallSetupFile(const SetupFile& file, const std::string& installDir, const std::string& sourceDir);

bool FileNotInstalled(std::uint32_t bits);
