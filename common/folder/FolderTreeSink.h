#pragma once

#include <string>

// An item of the folder tree, as the tree that holds it knows it; nullptr is no item (and, as a
// parent, the tree's top level).
using FolderItem = void*;

// What an item shows beside its text.
enum class FolderPicture { HardDisk, Floppy, Cd, Folder };

// What the folder browser asks of the tree control it fills.
class FolderTreeSink {
public:
    virtual ~FolderTreeSink() = default;

    // A new last child of `parent` (nullptr: a new last top-level item).
    virtual FolderItem InsertItem(FolderItem parent, const std::string& text, FolderPicture picture) = 0;
    // Removes the item with everything below it.
    virtual void DeleteItem(FolderItem item) = 0;
    virtual FolderItem GetParentItem(FolderItem item) const = 0;  // nullptr for a top-level item
    virtual FolderItem GetChildItem(FolderItem item) const = 0;   // the first child
    virtual FolderItem GetNextSiblingItem(FolderItem item) const = 0;
    virtual std::string GetItemText(FolderItem item) const = 0;
    virtual FolderItem GetSelectedItem() const = 0;
    virtual void SelectItem(FolderItem item) = 0;
    // Expands the item as the user's click would, so the browser's OnItemExpanding runs first
    // and may refuse. Nothing happens to an item that is expanded already.
    virtual void Expand(FolderItem item) = 0;
};
