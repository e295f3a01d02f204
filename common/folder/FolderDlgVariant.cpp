/*
 * Fills in the two fixed forms of the folder dialog, each returned by value so that a caller can
 * alter its own copy.
 */
#include "common/folder/FolderDlgVariant.h"

FolderDlgVariant FolderDlgVariant::Diary() {
    FolderDlgVariant v;
    v.strCaption = "フォルダーの選択";
    v.cx = 171;
    v.cy = 215;
    v.ok = {95, 190, 30, 14};
    v.cancel = {130, 190, 30, 14};
    v.tree = {10, 10, 150, 170};
    v.bSortSubfolders = true;
    return v;
}

FolderDlgVariant FolderDlgVariant::Setup() {
    FolderDlgVariant v;
    v.strCaption = "Folder Browser";
    v.cx = 214;
    v.cy = 99;
    v.ok = {170, 55, 32, 14};
    v.cancel = {170, 75, 32, 14};
    // Ends at 10 + 150 = 160, ten units left of both buttons.
    v.tree = {10, 10, 150, 79};
    v.bIcon = true;
    v.icon = {177, 7, 18, 21};
    v.strIconPath = ":/setup/setup.xpm";
    v.bSortSubfolders = false;
    return v;
}
