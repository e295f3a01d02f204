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
    // The program icon in its sizes up to `largest` pixels (all of them by default).
    static QIcon ProgramIcon(int largest = 256);
};
