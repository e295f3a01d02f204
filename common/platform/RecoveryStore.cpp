#include "common/platform/RecoveryStore.h"

#include "common/platform/HomeFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace {

constexpr std::string_view kMagic1 = "Videvuva recovery 1\n";
constexpr std::string_view kMagic2 = "Videvuva recovery 2\n";
constexpr std::string_view kSuffix = ".recovery";
// What a copy says of itself comes first and is short: the data folder's path, the data file's
// and the stamp. Only that much is read to list the copies.
constexpr std::size_t kHeadBytes = 64 * 1024;

std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string FolderPrefix(const std::string& folder) {
    char hash[18];
    std::snprintf(hash, sizeof hash, "%016" PRIx64 "-", Fnv1a(folder));
    return hash;
}

// This run of the program: its process id and the moment it first wrote, so that a later run
// with the same process id (after a restart) cannot replace a copy the crashed run left.
const std::string& RunToken() {
    static const std::string token = [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        char text[64];
        std::snprintf(text, sizeof text, "%ld-%llx%09ld", static_cast<long>(getpid()),
                      static_cast<unsigned long long>(now.tv_sec), now.tv_nsec);
        return std::string(text);
    }();
    return token;
}

// This run's copy of one data file: the folder's hash, the file's path with '/' as '_', the run.
std::string FileNameOf(const std::string& folder, const std::string& relPath) {
    std::string rel = relPath;
    std::replace(rel.begin(), rel.end(), '/', '_');
    return FolderPrefix(folder) + rel + "." + RunToken() + std::string(kSuffix);
}

// Fields are "<name> <length>\n<bytes>\n", so that any bytes (a folder name with a newline)
// come back as they went in.
void PutField(std::string* out, std::string_view name, std::string_view value) {
    out->append(name);
    out->append(" " + std::to_string(value.size()) + "\n");
    out->append(value);
    out->push_back('\n');
}

bool TakeLength(std::string_view* in, std::string_view name, std::size_t* length) {
    if (in->size() < name.size() + 1 || in->substr(0, name.size()) != name || (*in)[name.size()] != ' ') return false;
    in->remove_prefix(name.size() + 1);
    const std::size_t eol = in->find('\n');
    if (eol == std::string_view::npos || eol == 0 || eol > 19) return false;
    *length = 0;
    for (char c : in->substr(0, eol)) {
        if (c < '0' || c > '9') return false;
        *length = *length * 10 + static_cast<std::size_t>(c - '0');
    }
    in->remove_prefix(eol + 1);
    return true;
}

bool TakeField(std::string_view* in, std::string_view name, std::string* value) {
    std::size_t length = 0;
    if (!TakeLength(in, name, &length) || in->size() < length + 1 || (*in)[length] != '\n') return false;
    value->assign(in->substr(0, length));
    in->remove_prefix(length + 1);
    return true;
}

std::string BaseText(const RecoveryBase& b) {
    if (!b.known) return "unknown";
    if (!b.exists) return "none";
    return std::to_string(b.stamp.id.device) + " " + std::to_string(b.stamp.id.inode) + " " +
           std::to_string(b.stamp.size) + " " + std::to_string(b.stamp.mtimeNs);
}

bool ParseBase(const std::string& text, RecoveryBase* b) {
    *b = RecoveryBase();
    if (text == "unknown") return true;
    b->known = true;
    if (text == "none") return true;
    b->exists = true;
    char tail = 0;
    return std::sscanf(text.c_str(), "%llu %llu %lld %lld%c", &b->stamp.id.device, &b->stamp.id.inode,
                       &b->stamp.size, &b->stamp.mtimeNs, &tail) == 4;
}

// Reads what a copy says of itself from `in`, its beginning. Leaves `in` at the text, whose
// length is entry->textSize.
bool ParseHead(std::string_view* in, RecoveryEntry* entry) {
    const bool v2 = in->substr(0, kMagic2.size()) == kMagic2;
    if (!v2 && in->substr(0, kMagic1.size()) != kMagic1) return false;
    in->remove_prefix(kMagic2.size());
    if (!TakeField(in, "folder", &entry->folder) || !TakeField(in, "file", &entry->relPath)) return false;
    entry->base = RecoveryBase();
    if (v2) {
        std::string base;
        if (!TakeField(in, "base", &base) || !ParseBase(base, &entry->base)) return false;
    }
    return TakeLength(in, "text", &entry->textSize);
}

std::string g_fallbackForTesting;


// Whether `dir` can hold diary text: a real folder of the user's own that only the user may
// enter, made so when it is the user's own but open to others. With `create` it is made when
// missing (its missing parents too, private as the user's base folders are).
IoStatus PrivateFolder(const std::string& dir, bool create) {
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT || !create) return IoStatus::Failure(errno, "stat", dir);
        for (std::size_t i = dir.find('/', 1); i != std::string::npos; i = dir.find('/', i + 1)) {
            if (mkdir(dir.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST)
                return IoStatus::Failure(errno, "mkdir", dir.substr(0, i));
        }
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return IoStatus::Failure(errno, "mkdir", dir);
        if (lstat(dir.c_str(), &st) != 0) return IoStatus::Failure(errno, "stat", dir);
    }
    if (S_ISLNK(st.st_mode)) return IoStatus::Failure(ELOOP, "use linked recovery folder", dir);
    if (!S_ISDIR(st.st_mode)) return IoStatus::Failure(ENOTDIR, "use recovery folder", dir);
    if (st.st_uid != geteuid()) return IoStatus::Failure(EPERM, "use another's recovery folder", dir);
    if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0)
        return IoStatus::Failure(errno, "use open recovery folder", dir);
    return IoStatus::Success();
}

// The folder this run writes its copies to: the first private one. Looked for again at every
// write, so that a folder that became usable is used.
IoStatus WritableFolder(std::string* dir) {
    IoStatus first;
    for (const std::string& candidate : RecoveryFolders()) {
        const IoStatus status = PrivateFolder(candidate, true);
        if (status.ok()) {
            *dir = candidate;
            return status;
        }
        if (first.ok()) first = status;
    }
    return first;
}

}  // namespace

bool RecoveryBase::Matches(bool nowExists, const FileStamp& now) const {
    if (!known || nowExists != exists) return false;
    return !exists || (now.id.inode == stamp.id.inode && now.size == stamp.size && now.mtimeNs == stamp.mtimeNs);
}

std::vector<std::string> RecoveryFolders() {
    std::vector<std::string> folders;
    // $XDG_STATE_HOME's, then the home's when the variable names another folder.
    for (const std::string& base : {XdgBaseFolder("XDG_STATE_HOME", ".local/state"), BelowHome(".local/state")}) {
        if (base.empty()) continue;
        std::string folder = JoinPath(base, "Videvuva");
        if (folders.empty() || folders[0] != folder) folders.push_back(std::move(folder));
    }
    folders.push_back(g_fallbackForTesting.empty() ? "/var/tmp/Videvuva-" + std::to_string(geteuid())
                                                   : g_fallbackForTesting);
    return folders;
}

void SetRecoveryFallbackForTesting(std::string folder) {
    g_fallbackForTesting = std::move(folder);
}

std::string RecoveryFolder() {
    return RecoveryFolders().front();
}

IoStatus WriteRecovery(const std::string& folder, const std::string& relPath, std::string_view bytes,
                       const RecoveryBase& base) {
    std::string dir;
    if (IoStatus s = WritableFolder(&dir); !s.ok()) return s;
    RecoveryBase known = base;
    if (!known.known) {
        // The data file as it is now; relative paths are below the data folder.
        const std::string path = relPath.empty() || relPath[0] == '/' ? relPath : folder + "/" + relPath;
        FileStamp now;
        const IoStatus looked = GetFileStamp(path, &now);
        if (looked.ok())
            known = RecoveryBase::Of(now);
        else if (looked.code == ENOENT || looked.code == ENOTDIR)
            known = RecoveryBase::None();
    }
    std::string content(kMagic2);
    content.reserve(content.size() + folder.size() + relPath.size() + bytes.size() + 128);
    PutField(&content, "folder", folder);
    PutField(&content, "file", relPath);
    PutField(&content, "base", BaseText(known));
    PutField(&content, "text", bytes);
    return ReplaceFileAtomically(dir + "/" + FileNameOf(folder, relPath), content, nullptr, 0600);
}

IoStatus RemoveRecovery(const std::string& folder, const std::string& relPath) {
    const std::string name = FileNameOf(folder, relPath);
    for (const std::string& dir : RecoveryFolders()) {
        const std::string file = dir + "/" + name;
        if (unlink(file.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
            return IoStatus::Failure(errno, "unlink", file);
    }
    return IoStatus::Success();
}

IoStatus ListRecovery(const std::string& folder, std::vector<RecoveryEntry>* out) {
    out->clear();
    const std::string prefix = FolderPrefix(folder);
    std::string head(kHeadBytes, '\0');
    for (const std::string& dir : RecoveryFolders()) {
        if (!PrivateFolder(dir, false).ok()) continue;
        std::vector<DirEntry> entries;
        if (IoStatus s = ListDirectory(dir, &entries); !s.ok()) {
            if (s.code == ENOENT) continue;
            return s;
        }
        for (const DirEntry& e : entries) {
            if (!e.isFile || e.name.rfind(prefix, 0) != 0 || e.name.size() <= prefix.size() + kSuffix.size() ||
                e.name.compare(e.name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
                continue;
            RecoveryEntry entry;
            entry.file = dir + "/" + e.name;
            const int fd = open(entry.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) continue;
            struct stat st;
            ssize_t n = -1;
            if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
                do n = read(fd, head.data(), head.size());
                while (n < 0 && errno == EINTR);
            }
            close(fd);
            if (n <= 0) continue;
            std::string_view in(head.data(), static_cast<std::size_t>(n));
            if (!ParseHead(&in, &entry) || entry.folder != folder) continue;
            // A copy cut short (a full disk, by hand) is no copy: text and its closing newline.
            const std::size_t textAt = static_cast<std::size_t>(n) - in.size();
            if (static_cast<unsigned long long>(st.st_size) != textAt + entry.textSize + 1) continue;
            entry.writtenNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
            out->push_back(std::move(entry));
        }
    }
    std::sort(out->begin(), out->end(), [](const RecoveryEntry& a, const RecoveryEntry& b) {
        return std::tie(a.relPath, a.writtenNs, a.file) < std::tie(b.relPath, b.writtenNs, b.file);
    });
    return IoStatus::Success();
}

IoStatus ReadRecoveryText(const RecoveryEntry& entry, std::string* bytes) {
    bytes->clear();
    if (IoStatus s = ReadWholeFile(entry.file, bytes); !s.ok()) return s;
    std::string_view in(*bytes);
    RecoveryEntry read;
    if (!ParseHead(&in, &read) || read.folder != entry.folder || read.relPath != entry.relPath ||
        in.size() != read.textSize + 1 || in.back() != '\n') {
        bytes->clear();
        return IoStatus::Failure(EINVAL, "read recovery copy", entry.file);
    }
    // The text moved to the front of the buffer it was read into: held once.
    const std::size_t at = bytes->size() - in.size();
    bytes->erase(0, at);
    bytes->pop_back();
    return IoStatus::Success();
}

IoStatus RemoveRecovery(const RecoveryEntry& entry) {
    if (unlink(entry.file.c_str()) != 0 && errno != ENOENT) return IoStatus::Failure(errno, "unlink", entry.file);
    return IoStatus::Success();
}
