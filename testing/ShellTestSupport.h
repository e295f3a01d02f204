#pragma once

// For the shell's QtTests: a fresh data folder (the working directory), settings folder and
// lock folder per test, a fixed today, and the main frame built on them. Header only.

#include "common/platform/DataFolder.h"
#include "common/platform/RecoveryStore.h"
#include "common/platform/qt/KeyState.h"
#include "diary/calendar/CalDate.h"
#include "diary/shell/CMainFrame.h"
#include "diary/shell/TodayOverride.h"
#include "testing/TestDataFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

class ShellTestEnv {
public:
    // Data folder <tmp>/<folder>, settings in <tmp>/config, locks in <tmp>/run (the fallback in
    // <tmp>/cache), recovery copies in <tmp>/state.
    explicit ShellTestEnv(const QString& folder = QStringLiteral("Videvuva"), const char* today = "2001-03-15")
        : m_folder(QFile::encodeName(folder).toStdString()),
          m_root(QFile::decodeName(m_folder.Path().c_str())),
          m_dataDir(QFile::decodeName(m_folder.DataPath().c_str())) {
        QDir().mkpath(m_root + QStringLiteral("/config"));
        m_folder.Dir().SetEnv("XDG_CACHE_HOME", m_folder.Dir() / "cache");
        SetRecoveryFallbackForTesting(m_folder.Dir() / "fallback");
        InstallTodayOverride(today);
        ReadDataFolder();
        // The window system's Shift (read at close) is up unless a test holds it; commands
        // read the Shift of their own key or click.
        SetShiftDownNowForTesting(0);
    }
    ~ShellTestEnv() {
        SetRecoveryFallbackForTesting({});
        SetTodaySource(nullptr);
        SetShiftDownNowForTesting(-1);
    }

    const QString& dataDir() const { return m_dataDir; }
    const QString& root() const { return m_root; }
    QString settingsFile() const { return m_root + QStringLiteral("/config/Videvuva.ini"); }
    QString data(const QString& relative) const { return m_dataDir + QLatin1Char('/') + relative; }

    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    TestDataFolder m_folder;
    QString m_root;
    QString m_dataDir;
};

// A main frame on the current environment, shown and active, focus where the start-up put it.
inline std::unique_ptr<CMainFrame> MakeShownFrame() {
    auto frame = std::make_unique<CMainFrame>();
    if (!frame->LoadFrame()) return nullptr;
    frame->show();
    frame->activateWindow();
    if (!QTest::qWaitForWindowActive(frame.get())) return nullptr;
    if (!QTest::qWaitFor([&frame] { return frame->StartupDone(); })) return nullptr;
    return frame;
}

// The environment and the shown main frame of a shell test (a test class derives from it beside
// QObject): NewEnv() in the test's init(), Start() builds the frame on it, EndFrame() in its
// cleanup() closes the frame before the environment goes.
class ShellFrameFixture {
protected:
    void NewEnv() { m_env = std::make_unique<ShellTestEnv>(); }
    void EndFrame() {
        m_frame.reset();
        m_env.reset();
    }
    bool Start() {
        ReadDataFolder();
        m_frame = MakeShownFrame();
        return m_frame != nullptr;
    }

    std::unique_ptr<ShellTestEnv> m_env;
    std::unique_ptr<CMainFrame> m_frame;
};

// Answers the next modal box with objectName `name` by pressing `button`, once it shows; the
// box's text goes to *text and its buttons' texts, in order, to *buttons (if given).
inline void AnswerModalBox(const QString& name, QMessageBox::StandardButton button, QString* text = nullptr,
                           QStringList* buttons = nullptr) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, button, text, buttons] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->objectName() != name) return;
        timer->stop();
        timer->deleteLater();
        if (text) *text = box->text();
        if (buttons) {
            QList<QAbstractButton*> shown = box->buttons();
            std::sort(shown.begin(), shown.end(),
                      [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
            for (QAbstractButton* b : shown) *buttons << b->text();
        }
        if (QAbstractButton* b = box->button(button))
            b->click();
        else
            box->reject();
    });
    timer->start();
}

// Sends a key to the window that has the keyboard focus, as a user's key press would arrive.
inline void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : QApplication::activeWindow(), key, mods);
}
