#include "diary/transfer/CopyTree.h"

#include "common/platform/StagedFile.h"
#include "diary/pages/DataTreeNames.h"

#include <algorithm>
#include <vector>

namespace {

// One thing to do, in the order of the listings: a folder to make, or a file to copy.
struct Step {
    bool bFolder = false;
    std::string src;
    std::string dst;
    int nFolder = -1;  // the step of the folder it goes into; -1: the destination itself
};

std::string Join(const std::string& folder, const std::string& name) {
    return folder + '/' + name;
}

// A folder as it is listed: the root "/" has lost its '/' to the trailing-'/' rule.
std::string Listable(const std::string& folder) {
    return folder.empty() ? "/" : folder;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    FileId ia, ib;
    return GetFileId(a, &ia).ok() && GetFileId(b, &ib).ok() && ia == ib;
}

// The steps for folder `src` at `nLevel`. Below a folder that is its own destination (bSame)
// nothing is done and its files count as skipped.
void Scan(const std::string& src, const std::string& dst, int nLevel, bool bSame, int nFolder, std::vector<Step>* steps,
          CopyReport* report) {
    std::vector<DirEntry> entries;
    if (IoStatus status = ListDirectory(Listable(src), &entries); !status.ok()) {
        report->failures.push_back(status);
        return;
    }
    for (const DirEntry& entry : entries) {
        const std::string from = Join(src, entry.name);
        const std::string to = Join(dst, entry.name);
        if (DataTreeNames::IsDateFolder(nLevel, entry)) {
            const bool same = bSame || IsSameFile(from, to);
            int index = nFolder;
            if (!same) {
                steps->push_back({true, from, to, nFolder});
                index = static_cast<int>(steps->size()) - 1;
            }
            Scan(from, to, nLevel + 1, same, index, steps, report);
        } else if (DataTreeNames::IsDateFile(nLevel, entry)) {
            if (bSame)
                ++report->nSkipped;
            else
                steps->push_back({false, from, to, nFolder});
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
    std::vector<Step> steps;
    Scan(strSrc, strDst, nLevel, IsSameFile(Listable(strSrc), Listable(strDst)), -1, &steps, &report);

    const std::size_t total = std::count_if(steps.begin(), steps.end(), [](const Step& s) { return !s.bFolder; });
    std::vector<bool> failed(steps.size(), false);
    std::vector<StagedFile> staged;
    // One folder on each file system written to, for the flushes.
    std::vector<std::pair<unsigned long long, std::string>> fileSystems;
    const auto noteFileSystem = [&](const std::string& folder) {
        FileId id;
        if (!GetFileId(folder, &id).ok()) return;
        if (std::none_of(fileSystems.begin(), fileSystems.end(), [&](const auto& f) { return f.first == id.device; }))
            fileSystems.emplace_back(id.device, folder);
    };
    noteFileSystem(Listable(strDst));

    std::size_t done = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.bFolder) {
            // A folder that could not be made is reported once, not with each of its files.
            failed[i] = step.nFolder >= 0 && failed[step.nFolder];
            if (failed[i]) continue;
            if (IoStatus status = CreateFolder(step.dst); !status.ok()) {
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
        if (IoStatus status = file.Stage(step.src, step.dst); !status.ok()) {
            ++report.nFailed;
            report.failures.push_back(status);
        } else if (file.IsSameFile()) {
            ++report.nSkipped;
        } else {
            staged.push_back(std::move(file));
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
    for (StagedFile& file : staged) {
        if (IoStatus status = file.Commit(); !status.ok()) {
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
