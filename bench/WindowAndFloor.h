#pragma once

// For the window benchmarks: the real main window and the six-edit floor on the screen
// together, the floor below the window, both whole, neither covering the other, the window
// active. Header only.

#include "bench/SixEditFloor.h"
#include "diary/shell/CMainFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

// Shows `floor` and a new main window in *frame; false, said on stderr, when either failed.
inline bool ShowWindowAndFloor(SixEditFloor& floor, std::unique_ptr<CMainFrame>* frame) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    floor.move(screen.left(), std::max(screen.top() + 520, screen.bottom() - 520));
    floor.show();
    *frame = std::make_unique<CMainFrame>();
    if (!(*frame)->LoadFrame()) {
        std::fprintf(stderr, "the main window could not be made\n");
        return false;
    }
    (*frame)->show();
    (*frame)->activateWindow();
    if (!QTest::qWaitForWindowActive(frame->get()) || !QTest::qWaitForWindowExposed(&floor)) {
        std::fprintf(stderr, "the windows did not come up\n");
        return false;
    }
    return true;
}
