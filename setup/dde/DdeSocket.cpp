/*
 * Packs conversation messages into NUL-ended fields and moves them over a packet socket, one
 * message to a packet. Encoding and decoding mirror each other, so a change to one message's
 * fields has to be made in both. The folder functions make the place for the sockets and refuse it
 * unless it belongs to the effective user alone.
 */
#include "setup/dde/DdeSocket.h"

#include "common/platform/InstanceLock.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// Commands are short; a longer packet is not a message of ours.
constexpr std::size_t kMaxPacket = 64 * 1024;

// A folder that already exists goes through the same checks as a new one, because mkdir leaves its
// owner and mode as they were.
IoStatus EnsurePrivateFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return IoStatus::Failure(errno, "mkdir", folder);
    struct stat st;
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test below.
    if (lstat(folder.c_str(), &st) != 0) return IoStatus::Failure(errno, "stat", folder);
    // A single permission bit for group or others is enough to refuse: 0750 & 077 leaves 050.
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
        return IoStatus::Failure(EACCES, "check", folder);
    return IoStatus::Success();
}

}  // namespace

std::string DdeSocketFolder() {
    return InstanceLock::LockFolder() + "/dde";
}

IoStatus EnsureDdeSocketFolder(const std::string& folder) {
    // Two levels are made, parent first. Anything above them must exist already, or mkdir fails.
    const std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0)
        if (IoStatus parent = EnsurePrivateFolder(folder.substr(0, slash)); !parent.ok()) return parent;
    return EnsurePrivateFolder(folder);
}

// Command "x" becomes "EXECUTE", NUL, "x", NUL: 10 bytes. A field must not contain a NUL itself,
// as the decoder would see two fields. An unlisted message gives an empty string.
std::string EncodeDdeMessage(const DdeMessage& m) {
    std::string out;
    auto field = [&out](std::string_view text) {
        out.append(text);
        out += '\0';
    };
    switch (m.message) {
    case WM_DDE_INITIATE:
        field("INITIATE");
        field(m.service);
        field(m.topic);
        break;
    case WM_DDE_ACK:
        field("ACK");
        field(m.positive ? "+" : "-");
        // A refusal carries no names, so an ACK has either two fields or four.
        if (!m.service.empty()) {
            field(m.service);
            field(m.topic);
        }
        break;
    case WM_DDE_EXECUTE:
        field("EXECUTE");
        field(m.command);
        break;
    case WM_DDE_TERMINATE: field("TERMINATE"); break;
    default: break;
    }
    return out;
}

// Accepts a packet only with a known name and the exact field count for it. `out` is written on
// success alone.
bool DecodeDdeMessage(std::string_view packet, DdeMessage* out) {
    std::vector<std::string_view> fields;
    while (!packet.empty()) {
        const std::size_t nul = packet.find('\0');
        // Text after the last NUL means the packet is not made of whole fields.
        if (nul == std::string_view::npos) return false;
        fields.push_back(packet.substr(0, nul));
        packet.remove_prefix(nul + 1);
    }
    if (fields.empty()) return false;
    DdeMessage m;
    const std::string_view name = fields[0];
    if (name == "INITIATE" && fields.size() == 3) {
        m.message = WM_DDE_INITIATE;
        m.service = fields[1];
        m.topic = fields[2];
    } else if (name == "ACK" && (fields.size() == 2 || fields.size() == 4) && (fields[1] == "+" || fields[1] == "-")) {
        m.message = WM_DDE_ACK;
        m.positive = fields[1] == "+";
        if (fields.size() == 4) {
            m.service = fields[2];
            m.topic = fields[3];
        }
    } else if (name == "EXECUTE" && fields.size() == 2) {
        m.message = WM_DDE_EXECUTE;
        m.command = fields[1];
    } else if (name == "TERMINATE" && fields.size() == 1) {
        m.message = WM_DDE_TERMINATE;
    } else {
        return false;
    }
    *out = m;
    return true;
}

bool SendDdePacket(int fd, const std::string& packet) {
    for (;;) {
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
        if (n >= 0) return static_cast<std::size_t>(n) == packet.size();
        if (errno != EINTR) return false;
    }
}

int ReceiveDdePacket(int fd, int timeoutMs, std::string* out) {
    pollfd p{fd, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    if (ready < 0) return -1;
    if (ready == 0) return 0;
    // One byte more than allowed, since recv drops what does not fit: 65536 bytes are a valid
    // packet, while 65537 show that it was too long.
    out->resize(kMaxPacket + 1);
    ssize_t n;
    while ((n = recv(fd, out->data(), out->size(), 0)) < 0 && errno == EINTR) {
    }
    // 0 is the end of the connection. `out` holds a packet only when 1 is returned.
    if (n <= 0 || static_cast<std::size_t>(n) > kMaxPacket) return -1;
    out->resize(static_cast<std::size_t>(n));
    return 1;
}
