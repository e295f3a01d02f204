#include "diary/transfer/CopyTree.h"

#include "common/platform/FileSystem.h"
#include "common/platform/StagedFile.h"
#include "diary/pages/DataTreeNames.h"
#include "diary/transfer/CopyLeftovers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace {

// One thing to do, in the order of the listings: a folder to make, or a file to copy.
struct Step {
    bool bFolder = false;
    std::string src;
    std::string dst;
    // The destination below the chosen folder: its folders, then its own name.
    std::vector<std::string> names;
    int nFolder = -1;  // the step of the folder it goes into; -1: the destination itself
};

// A folder as it is listed: the root "/" has lost its '/' to the trailing-'/' rule.
std::string Listable(const std::string& folder) {
    return folder.empty() ? "/" : folder;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    FileId ia, ib;
    return GetFileId(a, &ia).ok() && GetFileId(b, &ib).ok() && ia == ib;
}

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Fd() {
        if (m_fd >= 0) close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The folders below the chosen destination, reached from it one name at a time without
// following a link, so that nothing is written outside it whatever stands in it, or is put
// there during the copy. The folders of the last path asked for stay open for the next.
class DestinationFolders {
public:
    // The chosen folder itself is taken as it is named, links and all.
    explicit DestinationFolders(const std::string& root)
        : m_root(open(Listable(root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), m_strRoot(root) {
        if (m_root.get() < 0) m_rootStatus = IoStatus::Failure(errno, "open folder", Listable(root));
    }

    const IoStatus& RootStatus() const { return m_rootStatus; }

    // The folder of the first `count` of `names`; *fd stays this object's.
    IoStatus Open(const std::vector<std::string>& names, std::size_t count, int* fd) {
        std::size_t same = 0;
        while (same < count && same < m_open.size() && m_open[same].first == names[same]) ++same;
        m_open.resize(same);
        std::string path = m_strRoot;
        for (std::size_t i = 0; i < same; ++i) path = JoinPath(path, names[i]);
        for (std::size_t i = same; i < count; ++i) {
            path = JoinPath(path, names[i]);
            const int parent = i == 0 ? m_root.get() : m_open[i - 1].second.get();
            Fd folder(openat(parent, names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (folder.get() < 0) {
                const int code = errno;
                struct stat st;
                if (fstatat(parent, names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                    return IoStatus::Failure(EACCES, "follow link", path);
                return IoStatus::Failure(code, "open folder", path);
            }
            m_open.emplace_back(names[i], std::move(folder));
        }
        *fd = count == 0 ? m_root.get() : m_open[count - 1].second.get();
        return IoStatus::Success();
    }

    // Closes the open folders: the next Open walks from the chosen folder again.
    void Forget() { m_open.clear(); }

    // Makes the folder `names` (its parents are there) unless it is there already.
    IoStatus Make(const std::vector<std::string>& names, const std::string& path) {
        int parent = -1;
        if (IoStatus status = Open(names, names.size() - 1, &parent); !status.ok()) return status;
        if (mkdirat(parent, names.back().c_str(), 0777) != 0 && errno != EEXIST)
            return IoStatus::Failure(errno, "mkdir", path);
        int made = -1;
        return Open(names, names.size(), &made);
    }

private:
    Fd m_root;
    std::string m_strRoot;
    IoStatus m_rootStatus;
    std::vector<std::pair<std::string, Fd>> m_open;
};

// What the copy reads: the source tree, and only it. A link in it is followed when it leads
// to a place inside the tree (whose path without links is `root`).
struct Source {
    std::string root;

    IoStatus CheckLink(const std::string& path) const {
        std::string target;
        if (IoStatus status = RealPath(path, &target); !status.ok()) return status;
        if (!IsPathBelow(target, root)) return IoStatus::Failure(EACCES, "follow link", path);
        return IoStatus::Success();
    }
};

// The steps for folder `src` at `nLevel`. Below a folder that is its own destination (bSame)
// nothing is done and its files count as skipped.
void Scan(const Source& source, const std::string& src, const std::string& dst, std::vector<std::string> names,
          int nLevel, bool bSame, int nFolder, std::vector<Step>* steps, CopyReport* report) {
    std::vector<DirEntry> entries;
    if (IoStatus status = ListDirectory(Listable(src), &entries); !status.ok()) {
        report->failures.push_back(status);
        return;
    }
    names.emplace_back();
    for (const DirEntry& entry : entries) {
        const std::string from = JoinPath(src, entry.name);
        const std::string to = JoinPath(dst, entry.name);
        names.back() = entry.name;
        const bool folder = DataTreeNames::IsDateFolder(nLevel, entry);
        if (!folder && !DataTreeNames::IsDateFile(nLevel, entry)) continue;
        if (entry.isLink) {
            if (IoStatus status = source.CheckLink(from); !status.ok()) {
                if (!folder) ++report->nFailed;
                report->failures.push_back(status);
                continue;
            }
        }
        if (folder) {
            const bool same = bSame || IsSameFile(from, to);
            int index = nFolder;
            if (!same) {
                steps->push_back({true, from, to, names, nFolder});
                index = static_cast<int>(steps->size()) - 1;
            }
            Scan(source, from, to, names, nLevel + 1, same, index, steps, report);
        } else if (bSame) {
            ++report->nSkipped;
        } else {
            steps->push_back({false, from, to, names, nFolder});
        }
    }
}

void StripTrailingSlashes(std::string* path) {
    while (!path->empty() && path->back() == '/') path->pop_back();
}

}  // namespace

CopyReport CopyTree(std::string strSrc, std::string strDst, int nLevel, const CopyProgress& progress) {
    StripTrailingSlashes(&strSrc);
    StripTrailingSlashes(&strDst);
    CopyReport report;
    Source source;
    // A source that is not there is reported by its listing.
    if (!RealPath(Listable(strSrc), &source.root).ok()) source.root = Listable(strSrc);
    // What a killed copy into the same place left goes first.
    (void)RemoveCopyLeftovers(Listable(strDst), nLevel);
    std::vector<Step> steps;
    Scan(source, strSrc, strDst, {}, nLevel, IsSameFile(Listable(strSrc), Listable(strDst)), -1, &steps, &report);

    const std::size_t total = std::count_if(steps.begin(), steps.end(), [](const Step& s) { return !s.bFolder; });
    std::vector<bool> failed(steps.size(), false);
    std::vector<std::pair<StagedFile, const Step*>> staged;
    // One folder on each file system written to, for the flushes.
    std::vector<std::pair<unsigned long long, std::string>> fileSystems;
    const auto noteFileSystem = [&](const std::string& folder) {
        FileId id;
        if (!GetFileId(folder, &id).ok()) return;
        if (std::none_of(fileSystems.begin(), fileSystems.end(), [&](const auto& f) { return f.first == id.device; }))
            fileSystems.emplace_back(id.device, folder);
    };
    noteFileSystem(Listable(strDst));
    DestinationFolders folders(strDst);
    if (!folders.RootStatus().ok() && !steps.empty()) {
        report.failures.push_back(folders.RootStatus());
        report.nFailed += total;
        return report;
    }

    // Says, while the copy runs, that the staged files below are this copy's; without it (a
    // folder this user may not write) the copy fails file by file as it would anyway.
    CopyMarker marker;
    if (total > 0) (void)marker.Place(Listable(strDst));
    std::size_t done = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.bFolder) {
            // A folder that could not be made is reported once, not with each of its files.
            failed[i] = step.nFolder >= 0 && failed[step.nFolder];
            if (failed[i]) continue;
            if (IoStatus status = folders.Make(step.names, step.dst); !status.ok()) {
                report.failures.push_back(status);
                failed[i] = true;
                continue;
            }
            noteFileSystem(step.dst);
            continue;
        }
        if (progress && !progress(done, total)) {
            report.bCancelled = true;
            report.nNotReached = total - done;
            break;
        }
        ++done;
        if (step.nFolder >= 0 && failed[step.nFolder]) {
            ++report.nFailed;
            continue;
        }
        StagedFile file;
        int folder = -1;
        IoStatus status = folders.Open(step.names, step.names.size() - 1, &folder);
        if (status.ok()) status = file.Stage(step.src, source.root, folder, step.names.back(), step.dst);
        if (!status.ok()) {
            ++report.nFailed;
            report.failures.push_back(status);
        } else if (file.IsSameFile()) {
            ++report.nSkipped;
        } else {
            staged.emplace_back(std::move(file), &step);
        }
    }
    if (staged.empty()) return report;
    if (progress && !report.bCancelled) (void)progress(total, total);

    // Every new file is on disk before the first one replaces an old one.
    for (const auto& [device, folder] : fileSystems) {
        if (IoStatus status = FlushFileSystem(folder); !status.ok()) {
            report.failures.push_back(status);
            report.nFailed += staged.size();
            return report;  // the staged copies are removed: every destination stays old
        }
    }
    // Each file is put in place in the folder that has its name now, reached afresh.
    folders.Forget();
    for (auto& [file, step] : staged) {
        int folder = -1;
        IoStatus status = folders.Open(step->names, step->names.size() - 1, &folder);
        if (status.ok()) status = file.Commit(folder);
        if (!status.ok()) {
            ++report.nFailed;
            report.failures.push_back(status);
        } else {
            ++report.nCopied;
        }
    }
    // The renames themselves, before the report says the files are there.
    for (const auto& [device, folder] : fileSystems)
        if (IoStatus status = FlushFileSystem(folder); !status.ok()) report.failures.push_back(status);
    return report;
}
