/*
 * Keeps a folder tree in step with the disk by reading one level at a time. Init adds the drives
 * and walks down to the home folder; after that OnItemExpanding fills an item when it opens and
 * empties it when it closes. Paths are not stored but rebuilt from the texts of an item and its
 * ancestors, so those texts must stay exact. An empty child stands for subfolders not read yet,
 * and both expanding and collapsing count on it.
 */
#include "common/folder/FolderBrowser.h"

#include "common/platform/FileSystem.h"

#include <algorithm>

namespace {

// Remote drives and RAM disks share the hard disk picture.
FolderPicture PictureOf(int nType) {
    switch (nType) {
    case DRIVE_REMOVABLE: return FolderPicture::Floppy;
    case DRIVE_CDROM: return FolderPicture::Cd;
    default: return FolderPicture::HardDisk;
    }
}

}  // namespace

FolderBrowser::FolderBrowser(FolderTreeSink& sink, bool bSortSubfolders)
    : m_sink(sink), m_bSortSubfolders(bSortSubfolders) {}

void FolderBrowser::Init(const std::vector<Drive>& drives, const std::string& home) {
    // Set again on each call, so that AddDrive picks the first fixed drive of this list. Nothing
    // is removed from the tree here. OpenChain must come after FillDrives, as it starts from the
    // drive found there.
    m_bSelectFirstFixed = true;
    m_firstFixed = nullptr;
    FillDrives(drives);
    OpenChain(home);
}

void FolderBrowser::FillDrives(const std::vector<Drive>& drives) {
    for (const Drive& drive : drives) AddDrive(drive);
}

bool FolderBrowser::AddDrive(const Drive& drive) {
    // Types 0 and 1 are no drives; the tree is left untouched for them.
    if (drive.nType < DRIVE_REMOVABLE || drive.nType > DRIVE_RAMDISK) return false;
    FolderItem item = m_sink.InsertItem(nullptr, drive.strRoot, PictureOf(drive.nType));
    switch (drive.nType) {
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
        // Not touched until the user expands it: no waiting for a medium at the opening.
        AddPlaceholder(item);
        break;
    case DRIVE_FIXED:
        // Must come before Expand: OnItemExpanding takes the first child for the placeholder, and
        // one added after the filling would stay as an empty row.
        MarkExpandable(item, drive.strRoot);
        if (m_bSelectFirstFixed) {
            m_firstFixed = item;
            m_sink.SelectItem(item);
            m_sink.Expand(item);
            m_bSelectFirstFixed = false;
        }
        break;
    default: MarkExpandable(item, drive.strRoot); break;
    }
    return true;
}

bool FolderBrowser::MarkExpandable(FolderItem item, const std::string& path) {
    bool has = false;
    // A folder that cannot be read is treated like one without subfolders: no placeholder, so no
    // expand button.
    if (!HasSubfolder(path, &has).ok() || !has) return false;
    AddPlaceholder(item);
    return true;
}

int FolderBrowser::FillSubfolders(FolderItem item, const std::string& path) {
    std::vector<DirEntry> entries;
    if (!ListDirectory(path, &entries).ok()) {
        // A drive keeps its expand button, so that the user can try again (a medium put in).
        if (m_sink.GetParentItem(item) == nullptr) AddPlaceholder(item);
        return 0;
    }
    std::erase_if(entries, [](const DirEntry& e) { return !e.isFolder; });
    if (m_bSortSubfolders)
        std::sort(entries.begin(), entries.end(),
                  [](const DirEntry& a, const DirEntry& b) { return NameLess(a.name, b.name); });
    // Each child is itself checked for subfolders, so filling one level also looks into every
    // folder on it.
    for (const DirEntry& entry : entries) {
        FolderItem child = m_sink.InsertItem(item, entry.name, FolderPicture::Folder);
        MarkExpandable(child, JoinPath(path, entry.name));
    }
    // Counts folders, since files were erased above. 0 means either a failed listing or no
    // subfolder, and OnItemExpanding refuses the expansion in both cases.
    return static_cast<int>(entries.size());
}

bool FolderBrowser::OnItemExpanding(FolderItem item, bool bExpand) {
    const std::string path = GetItemPath(item);
    if (bExpand) {
        // Expects the item to hold nothing but its placeholder: one child goes, then the folders
        // read from disk are added.
        DeleteFirstChild(item);
        return FillSubfolders(item, path) > 0;
    }
    // The selection does not vanish with the subfolders: it moves up to the collapsed item.
    for (FolderItem s = m_sink.GetSelectedItem(); s != nullptr; s = m_sink.GetParentItem(s)) {
        if (m_sink.GetParentItem(s) == item) {
            m_sink.SelectItem(item);
            break;
        }
    }
    // Follows the loop above because that loop climbs from the selected item through its parents,
    // which have to exist still.
    DeleteAllChildren(item);
    // A folder is checked on disk again, so its button goes if its subfolders have gone. A drive
    // is not read, so collapsing one does not wait for a medium.
    if (m_sink.GetParentItem(item) != nullptr)
        MarkExpandable(item, path);
    else
        AddPlaceholder(item);
    return true;
}

std::string FolderBrowser::GetItemPath(FolderItem item) const {
    std::string path = m_sink.GetItemText(item);
    // Builds the path from the right: "u" below "home" below "/" becomes "home/u", then "/home/u".
    // The slash is added to ancestors alone, so a folder's path has none at its end while a
    // drive's root keeps its own.
    for (FolderItem parent = m_sink.GetParentItem(item); parent != nullptr; parent = m_sink.GetParentItem(parent)) {
        std::string text = m_sink.GetItemText(parent);
        if (text.empty() || text.back() != '/') text += '/';
        path.insert(0, text);
    }
    return path;
}

std::string FolderBrowser::SelectedPath() const {
    FolderItem item = m_sink.GetSelectedItem();
    return item ? GetItemPath(item) : std::string();
}

void FolderBrowser::DeleteFirstChild(FolderItem item) {
    if (FolderItem child = m_sink.GetChildItem(item)) m_sink.DeleteItem(child);
}

void FolderBrowser::DeleteAllChildren(FolderItem item) {
    for (FolderItem child = m_sink.GetChildItem(item); child != nullptr;) {
        // Fetched before the deletion, as `child` cannot be asked for its sibling afterwards.
        FolderItem next = m_sink.GetNextSiblingItem(child);
        m_sink.DeleteItem(child);
        child = next;
    }
}

void FolderBrowser::OpenChain(const std::string& path) {
    if (m_firstFixed == nullptr) return;
    const std::string root = m_sink.GetItemText(m_firstFixed);
    // The root ends with '/', so a matching prefix ends between two names. A path equal to the
    // root has nothing further to open.
    if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return;
    FolderItem item = m_firstFixed;
    std::size_t start = root.size();
    // With root "/" and path "/home//u/", `start` goes 1, 6, 7, 9: the names are "home", an empty
    // one that is skipped, and "u". On "." or ".." the walk stops at the folder reached, since it
    // can only go down.
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        if (name == "." || name == "..") break;
        // The children must be in the tree when Expand returns, because FindChild looks for the
        // next name among them straight away.
        m_sink.Expand(item);
        FolderItem child = FindChild(item, name);
        if (child == nullptr) break;
        item = child;
    }
    // No folder was matched, so the selection made by AddDrive stands.
    if (item == m_firstFixed) return;
    m_sink.SelectItem(item);
    m_sink.Expand(item);
}

// Folds ASCII letters alone; other bytes compare as unsigned values. "abc" comes before "ABD"
// because c < d. "A" and "a" fold alike and have equal length, so the raw bytes decide: 65 < 97
// puts "A" first. Two different names therefore never tie, which keeps the sorted order definite.
bool FolderBrowser::NameLess(const std::string& a, const std::string& b) {
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int fa = fold(static_cast<unsigned char>(a[i]));
        const int fb = fold(static_cast<unsigned char>(b[i]));
        if (fa != fb) return fa < fb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

void FolderBrowser::AddPlaceholder(FolderItem item) {
    m_sink.InsertItem(item, std::string(), FolderPicture::Folder);
}

// Matches exactly, case included. OpenChain passes no empty name, so a placeholder is not mistaken
// for a folder.
FolderItem FolderBrowser::FindChild(FolderItem item, const std::string& text) const {
    for (FolderItem child = m_sink.GetChildItem(item); child != nullptr; child = m_sink.GetNextSiblingItem(child))
        if (m_sink.GetItemText(child) == text) return child;
    return nullptr;
}
