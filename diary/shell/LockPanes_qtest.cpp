// The lock-key panes of the status bar under a real X server: a private Xvfb started for this
// program (the other widget tests run offscreen, where no lock state can be read).
#include "testing/ShellTestSupport.h"
#include "testing/XvfbServer.h"

#include "res/diary/Resource.h"

#include <QLabel>

#include <xcb/xcb.h>
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Locks or unlocks modifiers of the server's keyboard, as the lock keys do.
void LockModifiers(std::uint8_t mods, bool locked) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    xcb_xkb_latch_lock_state(c, XCB_XKB_ID_USE_CORE_KBD, mods, locked ? mods : 0, 0, 0, 0, 0, 0);
    xcb_flush(c);
}

}  // namespace

class LockPanesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("no X server (Xvfb) to start");
        m_env = std::make_unique<ShellTestEnv>();
        m_frame = MakeShownFrame();
        QVERIFY(m_frame);
    }
    void cleanup() {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            LockModifiers(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2, false);
            QCoreApplication::processEvents();
        }
        m_frame.reset();
        m_env.reset();
    }

    // The panes light while their lock is on, and go grey again when it is off.
    void lockPanesFollowTheKeyboard_data() {
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("lit");
        QTest::addColumn<int>("unlit");
        QTest::newRow("caps lock") << int(XCB_MOD_MASK_LOCK) << ID_INDICATOR_CAPS << ID_INDICATOR_NUM;
        QTest::newRow("num lock") << int(XCB_MOD_MASK_2) << ID_INDICATOR_NUM << ID_INDICATOR_CAPS;
    }
    void lockPanesFollowTheKeyboard() {
        QFETCH(int, mods);
        QFETCH(int, lit);
        QFETCH(int, unlit);
        QLabel* pane = Pane(lit);
        QLabel* other = Pane(unlit);
        QVERIFY(pane && other);
        QVERIFY(!pane->isEnabled());
        LockModifiers(static_cast<std::uint8_t>(mods), true);
        QTRY_VERIFY(pane->isEnabled());
        QVERIFY(!other->isEnabled());
        LockModifiers(static_cast<std::uint8_t>(mods), false);
        QTRY_VERIFY(!pane->isEnabled());
    }

    // A lock already on when the window opens shows at once.
    void aLockOnAtStartShows() {
        m_frame.reset();
        LockModifiers(XCB_MOD_MASK_LOCK, true);
        QCoreApplication::processEvents();
        m_frame = MakeShownFrame();
        QVERIFY(m_frame);
        QVERIFY(Pane(ID_INDICATOR_CAPS)->isEnabled());
        QVERIFY(!Pane(ID_INDICATOR_NUM)->isEnabled());
    }

private:
    QLabel* Pane(int id) const { return m_frame->findChild<QLabel*>(QStringLiteral("indicator%1").arg(id)); }

    std::unique_ptr<ShellTestEnv> m_env;
    std::unique_ptr<CMainFrame> m_frame;
};

int main(int argc, char** argv) {
    XvfbServer xvfb;
    if (xvfb.Start()) {
        ::setenv("DISPLAY", xvfb.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    QApplication app(argc, argv);
    LockPanesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LockPanes_qtest.moc"
