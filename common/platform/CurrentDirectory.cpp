/*
 * Reads the process's working directory into a buffer that grows until the path fits, and cuts a
 * path down to its last component.
 */
#include "common/platform/CurrentDirectory.h"

#include <unistd.h>

#include <cerrno>

std::string ReadCurrentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) {
            buffer.resize(buffer.find('\0'));
            // Linux marks a directory outside the process's root with "(unreachable)".
            return buffer.empty() || buffer[0] != '/' ? std::string() : buffer;
        }
        // ERANGE means that the buffer was too small; another error would not go away with a
        // larger one.
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string SectionNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
