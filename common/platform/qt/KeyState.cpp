/*
 * Reads Shift through Qt, answering false when no QGuiApplication exists; only IsShiftDownNow
 * heeds the forced test state.
 */
#include "common/platform/qt/KeyState.h"

#include <QGuiApplication>

#include <atomic>

namespace {

std::atomic<int> g_shiftNowForTesting{-1};

bool HaveGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

bool IsShiftDown() {
    return HaveGuiApplication() && QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool IsShiftDownNow() {
    const int forced = g_shiftNowForTesting.load();
    if (forced >= 0) return forced == 1;
    return HaveGuiApplication() && QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void SetShiftDownNowForTesting(int state) {
    // Any int folds to -1, 0 or 1: 5 is stored as 1, -7 as -1, meaning not forced.
    g_shiftNowForTesting.store(state < 0 ? -1 : state > 0 ? 1 : 0);
}
