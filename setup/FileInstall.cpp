/*
 * Installs one setup file with version checking and tells from the result bits whether that
 * failed.
 */
#include "setup/FileInstall.h"

#include "common/platform/FileSystem.h"
#include "common/platform/VerInstallFile.h"

#include <unistd.h>

std::uint32_t InstallSetupFile(const SetupFile& file, const std::string& installDir, const std::string& sourceDir) {
    std::string tmpFile;
    const std::uint32_t bits =
        VerInstallFile(0, file.fileName, file.fileName, sourceDir, installDir, installDir, &tmpFile);
    if ((bits & VIF_TEMPFILE) && !tmpFile.empty()) unlink(JoinPath(installDir, tmpFile).c_str());
    return bits;
}

// InstallSetupFile returns the bits unchanged, so VIF_TEMPFILE can still be set after the copy was
// removed; alone it is no failure.
bool FileNotInstalled(std::uint32_t bits) {
    return (bits & ~VIF_TEMPFILE) != 0;
}
