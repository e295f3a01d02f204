/*
 * Writes a file under a temporary name in the destination's folder and puts it in place with one
 * rename. Open sets the descriptor and both names only after its steps have succeeded. Commit then
 * flushes, closes, renames and flushes the folder, in that order; a failure up to the rename
 * discards the temporary file, while a failed folder flush is reported with the new file already
 * in place.
 */
#include "diary/print/StagedOutput.h"

#include "common/platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

mode_t NewFileMode() {
    // A umask of 022 gives 0644; the owner keeps reading and writing whatever the umask takes
    // away.
    return (0666 & ~CurrentUmask()) | 0600;
}

}  // namespace

StagedOutput::~StagedOutput() {
    Discard();
}

IoStatus StagedOutput::Open(const std::string& path) {
    Discard();
    std::string target;
    bool exists = false;
    unsigned mode = 0;
    if (IoStatus status = ResolveReplaceTarget(path, &target, &exists, &mode); !status.ok()) return status;
    const std::size_t slash = target.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." +
                       (slash == std::string::npos ? target : target.substr(slash + 1)) + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return IoStatus::Failure(errno, "create", path);
    if (fchmod(fd, exists ? mode : NewFileMode()) != 0) {
        // Saved first, because close and unlink may change errno.
        const int code = errno;
        close(fd);
        unlink(temp.c_str());
        return IoStatus::Failure(code, "chmod", path);
    }
    m_fd = fd;
    m_strTemp = temp;
    m_strDst = target;
    return IoStatus::Success();
}

IoStatus StagedOutput::Commit() {
    if (m_fd < 0) return IoStatus::Failure(EBADF, "write", m_strDst);
    const auto fail = [this](int code, const char* step) {
        const std::string dst = m_strDst;
        Discard();
        return IoStatus::Failure(code, step, dst);
    };
    if (fsync(m_fd) != 0) return fail(errno, "fsync");
    const int closed = close(m_fd);
    // Cleared before the result is looked at, so that Discard cannot close the same descriptor
    // twice.
    m_fd = -1;
    if (closed != 0) return fail(errno, "close");
    if (rename(m_strTemp.c_str(), m_strDst.c_str()) != 0) return fail(errno, "rename");
    m_strTemp.clear();
    const std::size_t slash = m_strDst.rfind('/');
    return FlushFolder(slash == std::string::npos ? "." : slash == 0 ? "/" : m_strDst.substr(0, slash), m_strDst);
}

void StagedOutput::Discard() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_strTemp.empty()) unlink(m_strTemp.c_str());
    m_strTemp.clear();
}
