// The clipboard's text question under a real X server (a private Xvfb started for this program),
// with the clipboard owned by another client (this program started again as its owner, through
// Qt or bare xcb) or by this one; Qt's own answer is the measure of every answer.
#include "common/platform/qt/ClipboardTextQuery.h"
#include "testing/XvfbServer.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kOwnerOption = "--own-clipboard=";

// What the owner puts on the clipboard for each kind it is started with.
QMimeData* ClipboardContents(const QString& kind) {
    auto* data = new QMimeData;
    if (kind == QLatin1String("text")) {
        data->setText(QStringLiteral("日記"));
    } else if (kind == QLatin1String("links")) {
        data->setUrls({QUrl(QStringLiteral("file:///tmp/a.txt"))});
    } else if (kind == QLatin1String("image")) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        data->setImageData(image);
    } else if (kind == QLatin1String("other")) {
        data->setData(QStringLiteral("application/x-videvuva-test"), QByteArray("x"));
    }
    return data;
}

// An owner without Qt that offers exactly one target besides TARGETS, as browsers and file
// managers offer links: Qt's own owner adds text targets to a list of links.
int RunBareOwner(const char* target) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto intern = [c](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(r);
        return atom;
    };
    const xcb_atom_t clipboard = intern("CLIPBOARD");
    const xcb_atom_t targets = intern("TARGETS");
    const xcb_atom_t offered = intern(target);
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, 0, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0,
                      nullptr);
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool owned = owner != nullptr && owner->owner == window;
    std::free(owner);
    if (!owned) return 3;
    std::puts("owned");
    std::fflush(stdout);
    static const char kLink[] = "file:///tmp/a.txt\r\n";
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = request->property == XCB_ATOM_NONE ? request->target : request->property;
            if (request->target == targets) {
                const xcb_atom_t list[] = {targets, offered};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, notify.property, XCB_ATOM_ATOM, 32, 2,
                                    list);
            } else if (request->target == offered) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, notify.property, offered, 8,
                                    sizeof kLink - 1, kLink);
            } else {
                notify.property = XCB_ATOM_NONE;
            }
            xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
            xcb_flush(c);
        }
        std::free(event);
    }
    return 0;
}

// The owner: holds the clipboard until it is killed.
int RunOwner(int argc, char** argv, const char* kind) {
    if (std::strncmp(kind, "bare:", 5) == 0) return RunBareOwner(kind + 5);
    QGuiApplication app(argc, argv);
    QGuiApplication::clipboard()->setMimeData(ClipboardContents(QString::fromLatin1(kind)));
    std::puts("owned");
    std::fflush(stdout);
    return app.exec();
}

bool ImagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// The query's next answer, or -1 when none came.
int NextAnswer(ClipboardTextQuery& query) {
    QSignalSpy spy(&query, &ClipboardTextQuery::answered);
    query.Ask();
    if (spy.isEmpty() && !spy.wait(10000)) return -1;
    return spy.takeFirst().at(0).toBool() ? 1 : 0;
}

}  // namespace

class ClipboardTextQueryTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("no X server (Xvfb) to start");
    }
    void cleanup() {
        if (m_owner) {
            m_owner->kill();
            m_owner->waitForFinished();
            m_owner.reset();
        }
        // The owner's end leaves the clipboard to nobody.
        QTRY_VERIFY(QGuiApplication::clipboard()->mimeData() == nullptr ||
                    QGuiApplication::clipboard()->mimeData()->formats().isEmpty());
    }

    // Runs first, before Qt's own answer has loaded the image plugins.
    void asksWithoutLoadingImagePlugins() {
        StartOwner(QStringLiteral("text"));
        ClipboardTextQuery query;
        QCOMPARE(NextAnswer(query), 1);
        QVERIFY(!ImagePluginLoaded());
    }

    void answersAsQtDoes_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("hasText");
        QTest::newRow("no owner") << QString() << false;
        QTest::newRow("text") << QStringLiteral("text") << true;
        QTest::newRow("links with text (a Qt owner)") << QStringLiteral("links") << true;
        QTest::newRow("a list of links only") << QStringLiteral("bare:text/uri-list") << true;
        QTest::newRow("a link in the Mozilla form only") << QStringLiteral("bare:text/x-moz-url") << true;
        QTest::newRow("UTF8_STRING only") << QStringLiteral("bare:UTF8_STRING") << true;
        QTest::newRow("an HTML text only") << QStringLiteral("bare:text/html") << false;
        QTest::newRow("an image only") << QStringLiteral("image") << false;
        QTest::newRow("a format of its own only") << QStringLiteral("other") << false;
    }
    void answersAsQtDoes() {
        QFETCH(QString, kind);
        QFETCH(bool, hasText);
        if (!kind.isEmpty()) StartOwner(kind);
        ClipboardTextQuery query;
        QCOMPARE(NextAnswer(query), hasText ? 1 : 0);
        const QMimeData* qt = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(qt != nullptr && qt->hasText(), hasText);
        // Asked again, the same answer: the targets' property was read and taken away.
        QCOMPARE(NextAnswer(query), hasText ? 1 : 0);
    }

    // Text this program put there is answered at once, without a round trip.
    void ownTextAnsweredAtOnce() {
        ClipboardTextQuery query;
        QGuiApplication::clipboard()->setText(QStringLiteral("予定"));
        QSignalSpy spy(&query, &ClipboardTextQuery::answered);
        query.Ask();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QGuiApplication::clipboard()->clear();
    }

private:
    // Starts the owner and waits until Qt, too, has seen the clipboard change hands (until
    // then it answers from the formats it knew before).
    void StartOwner(const QString& kind) {
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        m_owner = std::make_unique<QProcess>();
        m_owner->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_owner->start(QCoreApplication::applicationFilePath(), {QLatin1String(kOwnerOption) + kind});
        QVERIFY2(m_owner->waitForStarted(), "the clipboard's owner did not start");
        while (!m_owner->canReadLine()) QVERIFY2(m_owner->waitForReadyRead(30000), "the owner did not take the clipboard");
        QCOMPARE(m_owner->readLine(), QByteArray("owned\n"));
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 30000);
    }

    std::unique_ptr<QProcess> m_owner;
};

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], kOwnerOption, std::strlen(kOwnerOption)) == 0)
        return RunOwner(argc, argv, argv[1] + std::strlen(kOwnerOption));
    XvfbServer xvfb;
    if (xvfb.Start()) {
        ::setenv("DISPLAY", xvfb.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    QGuiApplication app(argc, argv);
    ClipboardTextQueryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ClipboardTextQuery_qtest.moc"
