#pragma once

#include "common/folder/DriveList.h"
#include "common/folder/FolderTreeSink.h"

#include <string>
#include <vector>

// The rules of the folder browser's tree, without a window: drives at the top level, the
// subfolders of a drive or folder read when it is expanded and forgotten when it is collapsed,
// and an empty placeholder child under every item that may have subfolders not read yet (so
// the tree shows an expand button for it). The tree control is reached through the sink.
//
// An item's path is its text with its ancestors' texts in front, each followed by '/' unless it
// ends with one: only a drive's root ends with '/'.
class FolderBrowser {
public:
    FolderBrowser(FolderTreeSink& sink, bool bSortSubfolders);

    // The opening: the drives, the first fixed one selected and expanded, then the chain of
    // folders from it down to `home` when `home` lies below that drive's root.
    void Init(const std::vector<Drive>& drives, const std::string& home);

    // Before `item` is expanded (bExpand) or collapsed. false refuses the expansion: the item
    // could not be listed or has no subfolder left. A collapse forgets the subfolders read and
    // decides the placeholder afresh (a drive always gets one back, untouched).
    bool OnItemExpanding(FolderItem item, bool bExpand);

    // The path of the selected item; "" when none is selected.
    std::string SelectedPath() const;

    // The steps.
    void FillDrives(const std::vector<Drive>& drives);
    bool AddDrive(const Drive& drive);
    bool MarkExpandable(FolderItem item, const std::string& path);
    int FillSubfolders(FolderItem item, const std::string& path);
    std::string GetItemPath(FolderItem item) const;
    void DeleteFirstChild(FolderItem item);
    void DeleteAllChildren(FolderItem item);
    void OpenChain(const std::string& path);

    // Whether `a` comes before `b` in the sorted order: letters compared without case, then
    // byte by byte.
    static bool NameLess(const std::string& a, const std::string& b);

private:
    void AddPlaceholder(FolderItem item);
    FolderItem FindChild(FolderItem item, const std::string& text) const;

    FolderTreeSink& m_sink;
    bool m_bSortSubfolders;
    bool m_bSelectFirstFixed = false;
    FolderItem m_firstFixed = nullptr;
};
