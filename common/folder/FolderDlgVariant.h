#pragma once

#include <string>

// The two programs' forms of the folder browser: caption, layout and whether subfolders are
// sorted. Everything else of the dialog is the same in both.
struct FolderDlgVariant {
    // A control's place in dialog units of the dialog's font.
    struct Place {
        int x = 0, y = 0, cx = 0, cy = 0;
    };

    std::string strCaption;  // UTF-8
    int nPointSize = 9;      // of the proportional gothic face
    int cx = 0, cy = 0;      // the dialog's size in dialog units
    Place ok, cancel, tree;
    // The program icon in the top right corner; shown only when bIcon. strIconPath names the
    // image to load (a Qt resource path such as ":/setup/setup.xpm", or a file); the caller may
    // set another before constructing the dialog. An image that cannot be loaded leaves the
    // place empty.
    bool bIcon = false;
    Place icon;
    std::string strIconPath;
    // The diary sorts an expanded folder's subfolders by name; setup keeps the listing's order.
    bool bSortSubfolders = false;

    // "フォルダーの選択", 171 x 215: OK and Cancel below the tree, subfolders sorted.
    static FolderDlgVariant Diary();
    // "Folder Browser", 214 x 99: OK and Cancel right of a shorter tree, the program icon
    // (":/setup/setup.xpm") at the top right, subfolders in listing order.
    static FolderDlgVariant Setup();
};
