#include "res/diary/CDiaryResources.h"

#include <QSet>
#include <QTest>

// The button images are the program's own artwork: each must load at the toolbar's size,
// draw something, and differ from every other one.
class DiaryImagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CDiaryResources::Init(); }

    void everyButtonImageLoadsAt16x15() {
        QSet<QByteArray> seen;
        int count = 0;
        for (const ToolbarEntry& e : MainToolbar()) {
            if (e.id == ID_SEPARATOR) continue;
            ++count;
            QImage image = CDiaryResources::Image(e.image);
            QVERIFY2(!image.isNull(), e.image);
            QCOMPARE(image.size(), QSize(kToolbarImageWidth, kToolbarImageHeight));
            image = image.convertToFormat(QImage::Format_ARGB32);
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) == 255) ++opaque;
            QVERIFY2(opaque >= 12, e.image);
            QVERIFY2(opaque < image.width() * image.height(), e.image);  // not a plain block
            QByteArray bits(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
            QVERIFY2(!seen.contains(bits), e.image);
            seen.insert(bits);
        }
        QCOMPARE(count, 21);
    }

    void programIconLoads() {
        QIcon icon = CDiaryResources::ProgramIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(CDiaryResources::Image(kProgramIcon).size(), QSize(32, 32));
    }

    void keySequences_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("key");
        QTest::addColumn<QKeySequence>("expected");
        const int plain = FVIRTKEY | FNOINVERT;
        QTest::newRow("F1") << plain << VK_F1 << QKeySequence(Qt::Key_F1);
        QTest::newRow("F12") << plain << VK_F12 << QKeySequence(Qt::Key_F12);
        QTest::newRow("Shift+Esc") << (plain | FSHIFT) << VK_ESCAPE << QKeySequence(Qt::SHIFT | Qt::Key_Escape);
        QTest::newRow("Ctrl+C") << (plain | FCONTROL) << int('C') << QKeySequence(Qt::CTRL | Qt::Key_C);
        QTest::newRow("Ctrl+Insert") << (plain | FCONTROL) << VK_INSERT << QKeySequence(Qt::CTRL | Qt::Key_Insert);
        QTest::newRow("Shift+Delete") << (plain | FSHIFT) << VK_DELETE << QKeySequence(Qt::SHIFT | Qt::Key_Delete);
        QTest::newRow("Alt+Backspace") << (plain | FALT) << VK_BACK << QKeySequence(Qt::ALT | Qt::Key_Backspace);
    }

    void keySequences() {
        QFETCH(int, flags);
        QFETCH(int, key);
        QFETCH(QKeySequence, expected);
        QCOMPARE(CDiaryResources::KeySequence(Accelerator{flags, key, 0}), expected);
    }

    void everyAcceleratorMapsToAKey() {
        for (const Accelerator& a : MainAccelerators())
            QVERIFY2(!CDiaryResources::KeySequence(a).isEmpty(), qPrintable(QString::number(a.id)));
    }
};

QTEST_MAIN(DiaryImagesTest)
#include "DiaryImages_qtest.moc"
