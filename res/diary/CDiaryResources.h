#pragma once

#include "res/diary/DiaryResources.h"

#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QString>

// The resource tables as Qt sees them: texts, key sequences and the compiled-in images.
class CDiaryResources {
public:
    // Registers the compiled-in images; the program and the tests call it once before use
    // (a static library's resources are not registered by themselves).
    static void Init();

    static QString Text(const char* utf8);
    static QString String(int id);  // empty when the table has none
    static QString Prompt(int id);
    static QString Tooltip(int id);
    static QKeySequence KeySequence(const Accelerator& accelerator);
    static QImage Image(const char* path);
    // The program's icon at every size of its icon theme entry, for the main window: task bars,
    // docks and window switchers draw it at any of them.
    static QIcon ProgramIcon();
    // The same icon at the sizes a window manager draws a window's icon at (title bar, window
    // list, switcher), for the program's other windows and for the main window until its first
    // paint. Every window that is given an icon sends each of its sizes to the display when it
    // is made, and the 128 and 256 pixel images of the whole icon are nine tenths of its 360 KB.
    static QIcon WindowIcon();
};
