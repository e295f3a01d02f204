#include "common/platform/RecoveryStore.h"

#include "common/platform/FileSystem.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::string_view kMagic = "Videvuva recovery 1\n";
constexpr std::string_view kSuffix = ".recovery";

std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The copy of one data file: the folder's hash, then the file's path with '/' as '_'.
std::string FileNameOf(const std::string& folder, const std::string& relPath) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, Fnv1a(folder));
    std::string name = std::string(hash) + "-" + relPath;
    std::replace(name.begin(), name.end(), '/', '_');
    return name + std::string(kSuffix);
}

// Fields are "<name> <length>\n<bytes>\n", so that any bytes (a folder name with a newline)
// come back as they went in.
void PutField(std::string* out, std::string_view name, std::string_view value) {
    out->append(name);
    out->append(" " + std::to_string(value.size()) + "\n");
    out->append(value);
    out->push_back('\n');
}

bool TakeField(std::string_view* in, std::string_view name, std::string* value) {
    if (in->substr(0, name.size() + 1) != std::string(name) + " ") return false;
    in->remove_prefix(name.size() + 1);
    const std::size_t eol = in->find('\n');
    if (eol == std::string_view::npos || eol == 0 || eol > 19) return false;
    std::size_t length = 0;
    for (char c : in->substr(0, eol)) {
        if (c < '0' || c > '9') return false;
        length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    in->remove_prefix(eol + 1);
    if (in->size() < length + 1 || (*in)[length] != '\n') return false;
    value->assign(in->substr(0, length));
    in->remove_prefix(length + 1);
    return true;
}

bool Parse(std::string_view in, RecoveryEntry* entry) {
    if (in.substr(0, kMagic.size()) != kMagic) return false;
    in.remove_prefix(kMagic.size());
    return TakeField(&in, "folder", &entry->folder) && TakeField(&in, "file", &entry->relPath) &&
           TakeField(&in, "text", &entry->bytes) && in.empty();
}

}  // namespace

std::string RecoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/Videvuva";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home + "/.local/state/Videvuva";
}

IoStatus WriteRecovery(const std::string& folder, const std::string& relPath, std::string_view bytes) {
    const std::string dir = RecoveryFolder();
    // The parents as the user's other state; the folder itself private: it holds diary text.
    const std::size_t slash = dir.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string parent = dir.substr(0, slash);
        for (std::size_t i = 1; i <= parent.size(); ++i) {
            if (i == parent.size() || parent[i] == '/') {
                if (IoStatus s = CreateFolder(parent.substr(0, i)); !s.ok()) return s;
            }
        }
    }
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return IoStatus::Failure(errno, "mkdir", dir);
    std::string content(kMagic);
    PutField(&content, "folder", folder);
    PutField(&content, "file", relPath);
    PutField(&content, "text", bytes);
    return ReplaceFileAtomically(dir + "/" + FileNameOf(folder, relPath), content);
}

IoStatus ListRecovery(const std::string& folder, std::vector<RecoveryEntry>* out) {
    out->clear();
    const std::string dir = RecoveryFolder();
    std::vector<DirEntry> entries;
    if (IoStatus s = ListDirectory(dir, &entries); !s.ok()) {
        return s.code == ENOENT ? IoStatus::Success() : s;
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, Fnv1a(folder));
    for (const DirEntry& e : entries) {
        if (!e.isFile || e.name.rfind(std::string(hash) + "-", 0) != 0 || e.name.size() <= kSuffix.size() ||
            e.name.compare(e.name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
            continue;
        RecoveryEntry entry;
        entry.file = dir + "/" + e.name;
        std::string content;
        if (!ReadWholeFile(entry.file, &content).ok() || !Parse(content, &entry) || entry.folder != folder) continue;
        out->push_back(std::move(entry));
    }
    std::sort(out->begin(), out->end(),
              [](const RecoveryEntry& a, const RecoveryEntry& b) { return a.relPath < b.relPath; });
    return IoStatus::Success();
}

IoStatus RemoveRecovery(const RecoveryEntry& entry) {
    if (unlink(entry.file.c_str()) != 0 && errno != ENOENT) return IoStatus::Failure(errno, "unlink", entry.file);
    return IoStatus::Success();
}
