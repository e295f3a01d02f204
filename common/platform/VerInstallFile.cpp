/*
 * Installs a file by making a complete temporary copy in the destination folder and renaming it
 * into place only if no conflict bit was raised. Source and installed copy are read before the
 * copying, so failures there leave nothing behind. The version and write checks come after it, so
 * a refusal leaves the copy for the caller.
 */
#include "common/platform/VerInstallFile.h"

#include "common/platform/FileSystem.h"
#include "common/platform/VersionStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

std::uint32_t WriteFailureBits(int code) {
    return code == ENOSPC || code == EDQUOT ? VIF_OUTOFSPACE : VIF_CANNOTCREATE;
}

// Copies the open source into a new temporary file of `destDir`; 0 or the failure bits, with
// nothing left behind on failure.
std::uint32_t CopyToTemporary(int src, mode_t mode, const std::string& destDir, const std::string& destFileName,
                              std::string* tmpName) {
    // In the destination's own folder, so that the later rename stays within one file system;
    // mkostemp fills in the six X's in this string.
    std::string path = JoinPath(destDir, "." + destFileName + ".XXXXXX");
    const int out = mkostemp(path.data(), O_CLOEXEC);
    if (out < 0) return WriteFailureBits(errno);
    auto fail = [&](int code) {
        close(out);
        unlink(path.c_str());
        return WriteFailureBits(code);
    };
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = read(src, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(out);
            unlink(path.c_str());
            return VIF_CANNOTREADSRC;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return fail(errno);
            done += w;
        }
    }
    // mkostemp creates the file with mode 0600, so the source's bits are set here, after the
    // writing, as a write can clear a set-user-ID bit.
    if (fchmod(out, mode & 07777) != 0) return fail(errno);
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (fsync(out) != 0) return fail(errno);
    if (close(out) != 0) {
        unlink(path.c_str());
        return WriteFailureBits(errno);
    }
    *tmpName = path.substr(path.rfind('/') + 1);
    return 0;
}

std::uint32_t VersionConflicts(const VersionStamp& src, const VersionStamp& cur) {
    std::uint32_t bits = 0;
    if (src.Number() < cur.Number()) bits |= VIF_SRCOLD;
    if (src.language != cur.language) bits |= VIF_DIFFLANG;
    if (src.codePage != cur.codePage) bits |= VIF_DIFFCODEPG;
    if (src.type != cur.type) bits |= VIF_DIFFTYPE;
    return bits ? bits | VIF_MISMATCH : 0;
}

// Whether the file at `path` may be replaced: a running program gives ETXTBSY when opened for
// writing, and a file its owner made read-only gives EACCES.
std::uint32_t ReplaceConflicts(const std::string& path) {
    // A rename needs write access to the folder only and would replace a running or read-only
    // file, so opening the file is the test. Without O_TRUNC its contents stay; O_NONBLOCK keeps a
    // FIFO without a reader from blocking the call.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        close(fd);
        return 0;
    }
    if (errno == ENOENT) return 0;
    if (errno == ETXTBSY) return VIF_FILEINUSE;
    return VIF_WRITEPROT;
}

}  // namespace

std::uint32_t VerInstallFile(std::uint32_t flags, const std::string& srcFileName, const std::string& destFileName,
                             const std::string& srcDir, const std::string& destDir, const std::string& curDir,
                             std::string* tmpFile) {
    tmpFile->clear();
    const std::string srcPath = JoinPath(srcDir, srcFileName);
    const int src = open(srcPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (src < 0) return VIF_CANNOTREADSRC;
    struct stat srcStat;
    if (fstat(src, &srcStat) != 0 || !S_ISREG(srcStat.st_mode)) {
        close(src);
        return VIF_CANNOTREADSRC;
    }
    VersionStamp srcStamp, curStamp;
    bool srcHasStamp = false, curHasStamp = false;
    // Opens the path separately, so src stays at offset 0 for the copy; a file without a stamp is
    // no failure.
    if (!ReadVersionStamp(srcPath, &srcStamp, &srcHasStamp).ok()) {
        close(src);
        return VIF_CANNOTREADSRC;
    }

    const std::string curPath = JoinPath(curDir.empty() ? destDir : curDir, destFileName);
    struct stat curStat;
    // lstat does not follow links, so a symbolic link here is not a regular file and ends in
    // VIF_CANNOTREADDST.
    const bool curExists = lstat(curPath.c_str(), &curStat) == 0;
    if (curExists && (!S_ISREG(curStat.st_mode) || !ReadVersionStamp(curPath, &curStamp, &curHasStamp).ok())) {
        close(src);
        return VIF_CANNOTREADDST;
    }

    std::string tmpName;
    const std::uint32_t copied = CopyToTemporary(src, srcStat.st_mode, destDir, destFileName, &tmpName);
    close(src);
    if (copied != 0) return copied;
    *tmpFile = tmpName;

    std::uint32_t bits = 0;
    // Source 2.10 over installed 2.11 gives 0x4 | 0x2, and 0x7 once VIF_TEMPFILE is added below.
    if (!(flags & VIFF_FORCEINSTALL) && srcHasStamp && curHasStamp) bits |= VersionConflicts(srcStamp, curStamp);
    const std::string destPath = JoinPath(destDir, destFileName);
    bits |= ReplaceConflicts(destPath);
    if (bits != 0) return bits | VIF_TEMPFILE;

    if (rename(JoinPath(destDir, tmpName).c_str(), destPath.c_str()) != 0) return VIF_CANNOTRENAME | VIF_TEMPFILE;
    tmpFile->clear();
    // Syncs the folder so that the rename itself lasts through a crash; a failure here is ignored,
    // as the new file is already in place.
    if (const int dir = open(destDir.empty() ? "." : destDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    if (curExists && curPath != destPath && !(flags & VIFF_DONTDELETEOLD) && unlink(curPath.c_str()) != 0)
        return VIF_CANNOTDELETECUR;
    return 0;
}
