#include "common/platform/qt/KeyState.h"

#include <QGuiApplication>

#include <atomic>

namespace {

std::atomic<int> g_shiftForTesting{-1};

}  // namespace

bool IsShiftDown() {
    const int forced = g_shiftForTesting.load();
    if (forced >= 0) return forced == 1;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void SetShiftDownForTesting(int state) {
    g_shiftForTesting.store(state < 0 ? -1 : state > 0 ? 1 : 0);
}
