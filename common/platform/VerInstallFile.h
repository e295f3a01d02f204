#pragma once

#include <cstdint>
#include <string>

// Installs one file with version checking, with the contract and result bits of the platform
// service the installer was written for.
//
// The source is srcDir/srcFileName. An installed copy is looked for as curDir/destFileName.
// The source is first copied to a temporary file in destDir (its name, without the folder, is
// returned in *tmpFile), keeping the source's permission bits. Unless VIFF_FORCEINSTALL is given,
// nothing is installed and the temporary copy is left (VIF_TEMPFILE) when the installed copy
// is newer (VIF_SRCOLD) or of another language, code page or type (VIF_DIFFLANG,
// VIF_DIFFCODEPG, VIF_DIFFTYPE), each with VIF_MISMATCH; versions come from the files' version
// stamps and are compared only when both files have one. An installed file that is running
// (VIF_FILEINUSE) or that this user may not write (VIF_WRITEPROT) is not replaced either, even
// when forced. Otherwise the temporary copy is renamed over destDir/destFileName (atomic: the
// old file stays whole until then) and, when curDir is another folder, the copy there is
// removed (VIF_CANNOTDELETECUR if that fails, the new file being in place).
//
// Failures before a temporary copy exists: VIF_CANNOTREADSRC (source missing or unreadable),
// VIF_CANNOTREADDST (the installed copy cannot be read), VIF_CANNOTCREATE, VIF_OUTOFSPACE
// (the copy cannot be written; nothing is left behind). 0 means the file was installed.

constexpr std::uint32_t VIFF_FORCEINSTALL = 0x0001;
constexpr std::uint32_t VIFF_DONTDELETEOLD = 0x0002;

constexpr std::uint32_t VIF_TEMPFILE = 0x00000001;
constexpr std::uint32_t VIF_MISMATCH = 0x00000002;
constexpr std::uint32_t VIF_SRCOLD = 0x00000004;
constexpr std::uint32_t VIF_DIFFLANG = 0x00000008;
constexpr std::uint32_t VIF_DIFFCODEPG = 0x00000010;
constexpr std::uint32_t VIF_DIFFTYPE = 0x00000020;
constexpr std::uint32_t VIF_WRITEPROT = 0x00000040;
constexpr std::uint32_t VIF_FILEINUSE = 0x00000080;
constexpr std::uint32_t VIF_OUTOFSPACE = 0x00000100;
constexpr std::uint32_t VIF_ACCESSVIOLATION = 0x00000200;
constexpr std::uint32_t VIF_SHARINGVIOLATION = 0x00000400;
constexpr std::uint32_t VIF_CANNOTCREATE = 0x00000800;
constexpr std::uint32_t VIF_CANNOTDELETE = 0x00001000;
constexpr std::uint32_t VIF_CANNOTRENAME = 0x00002000;
constexpr std::uint32_t VIF_CANNOTDELETECUR = 0x00004000;
constexpr std::uint32_t VIF_OUTOFMEMORY = 0x00008000;
constexpr std::uint32_t VIF_CANNOTREADSRC = 0x00010000;
constexpr std::uint32_t VIF_CANNOTREADDST = 0x00020000;

std::uint32_t VerInstallFile(std::uint32_t flags, const std::string& srcFileName, const std::string& destFileName,
                             const std::string& srcDir, const std::string& destDir, const std::string& curDir,
                             std::string* tmpFile);
