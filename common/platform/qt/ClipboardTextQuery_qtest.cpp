// The clipboard's text question under a real X server (a private Xvfb started for this program),
// with the clipboard owned by another client (this program started again as its owner) or by
// this one; Qt's own answer is the measure of every answer.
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

// The owner: holds the clipboard until it is killed.
int RunOwner(int argc, char** argv, const char* kind) {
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
        QTest::newRow("links count as text") << QStringLiteral("links") << true;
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
