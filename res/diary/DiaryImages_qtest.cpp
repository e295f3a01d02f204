#include "res/diary/CDiaryResources.h"
#include "res/diary/CToolbarIcon.h"
#include "res/diary/EmbeddedImage.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QIcon>
#include <QImageReader>
#include <QPalette>

#include <QSet>
#include <QTest>

#include <map>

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

    // Each command's button shows its own picture: the pixels of every image, by command, as
    // drawn. Two buttons whose images were swapped (in the table or in the files) fail here.
    void eachCommandHasItsOwnPicture() {
        const std::map<int, QByteArray> expected = {
            {ID_VIEW_THREEYEAR, "00e606502d7923e2"},
            {ID_SHIFT_PREV_YEAR, "84deb4ab33e46f3c"},
            {ID_SHIFT_PREV_MONTH, "32bae5986b527b1b"},
            {ID_SHIFT_NEXT_MONTH, "ed23391a578a9455"},
            {ID_SHIFT_NEXT_YEAR, "1a7e980c17ec81f8"},
            {ID_MOVE_TODAY, "73c701a44cab1e8f"},
            {ID_MOVE_PREV_WEEK, "1d5ab2589adfb83f"},
            {ID_MOVE_PREV_DAY, "7a939afc3b253c7c"},
            {ID_MOVE_NEXT_DAY, "663f2483e805f943"},
            {ID_MOVE_NEXT_WEEK, "af9285d30ce5dbd1"},
            {ID_SEARCH_FIRST, "c0110a0f521c6f8c"},
            {ID_SEARCH_FORWARD, "43cf1654dd388eb5"},
            {ID_SEARCH_BACKWARD, "76a5201cb2c48c8e"},
            {ID_SEARCH_LAST, "39469d4bd97c529d"},
            {ID_SEARCH_TEXT, "d9037b39a6e20c94"},
            {ID_JUMP_FIRST, "fb202ca113bac04c"},
            {ID_JUMP_LAST, "99463d60d73a473c"},
            {ID_JUMP_DATE, "a5d26393213c01cd"},
            {ID_DATE_FIELD, "f63789aea33154fc"},
            {ID_HOLIDAY_OR_HELP, "849191363d2eb407"},
            {ID_FOCUS_CYCLE, "caf0ea5076460dbb"},
        };
        for (const ToolbarEntry& e : MainToolbar()) {
            if (e.id == ID_SEPARATOR) continue;
            const QImage image = CDiaryResources::Image(e.image).convertToFormat(QImage::Format_ARGB32);
            QByteArray pixels;
            for (int y = 0; y < image.height(); ++y)
                pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
            const QByteArray hash = QCryptographicHash::hash(pixels, QCryptographicHash::Sha256).toHex().left(16);
            const auto it = expected.find(e.id);
            QVERIFY2(it != expected.end(), e.image);
            QVERIFY2(it->second == hash, e.image);
        }
    }

    // On the usual light face with black text the images are drawn as they are.
    void glyphsUnchangedOnALightFace() {
        QPalette light(Qt::black, QColor(240, 240, 240), Qt::white, Qt::darkGray, Qt::gray, Qt::black, Qt::white,
                       Qt::white, QColor(240, 240, 240));
        for (const ToolbarEntry& e : MainToolbar()) {
            if (e.id == ID_SEPARATOR) continue;
            const QImage image = CDiaryResources::Image(e.image).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(CToolbarIcon::Glyph(image, light), image);
        }
    }

    // On a dark face the black lines take the light button text, the other colours stay, and
    // a light outline is drawn only around the glyph, on pixels the image leaves clear.
    void glyphsReadableOnADarkFace() {
        QPalette dark;
        dark.setColor(QPalette::Button, QColor(48, 48, 48));
        dark.setColor(QPalette::ButtonText, QColor(224, 224, 224));
        for (const ToolbarEntry& e : MainToolbar()) {
            if (e.id == ID_SEPARATOR) continue;
            const QImage image = CDiaryResources::Image(e.image).convertToFormat(QImage::Format_ARGB32);
            const QImage glyph = CToolbarIcon::Glyph(image, dark);
            int black = 0, outlined = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb was = image.pixel(x, y), now = glyph.pixel(x, y);
                    if (qAlpha(was) == 255 && (was & 0xFFFFFF) == 0) {
                        ++black;
                        QCOMPARE(QColor::fromRgba(now), QColor(224, 224, 224));
                    } else if (qAlpha(was) == 0) {
                        if (qAlpha(now) == 0) continue;
                        ++outlined;
                        bool besideGlyph = false;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx)
                                besideGlyph |= image.valid(x + dx, y + dy) && qAlpha(image.pixel(x + dx, y + dy)) != 0;
                        QVERIFY2(besideGlyph, e.image);
                        QVERIFY(QColor::fromRgba(now).lightness() > 128);
                    } else {
                        QCOMPARE(now, was);
                    }
                }
            }
            QVERIFY2(black + outlined > 0, e.image);
        }
    }

    // The icon follows the application's palette when it is drawn again.
    void iconFollowsThePalette() {
        const QImage image = CDiaryResources::Image(MainToolbar()[1].image).convertToFormat(QImage::Format_ARGB32);
        QIcon icon(new CToolbarIcon(image));
        const QPalette before = QGuiApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::Button, QColor(48, 48, 48));
        dark.setColor(QPalette::ButtonText, QColor(224, 224, 224));
        QApplication::setPalette(dark);
        const QImage drawn = icon.pixmap(image.size()).toImage().convertToFormat(QImage::Format_ARGB32);
        QApplication::setPalette(before);
        // Compared as pixmaps hold them (premultiplied, so the outline's alpha rounds alike).
        const auto asPixmap = [](const QImage& i) {
            return QPixmap::fromImage(i).toImage().convertToFormat(QImage::Format_ARGB32);
        };
        QCOMPARE(drawn, asPixmap(CToolbarIcon::Glyph(image, dark)));
        QVERIFY(drawn != asPixmap(image));
        QCOMPARE(icon.pixmap(image.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                 asPixmap(CToolbarIcon::Glyph(image, before)));
    }

    // The images compiled in as pixels are those of their files, read as they are installed
    // (the desktop's icon theme entry, the resource files).
    void compiledInImagesAreTheirFiles() {
        QVERIFY(kEmbeddedImageCount >= 26);
        for (std::size_t i = 0; i < kEmbeddedImageCount; ++i) {
            const QString path = QString::fromUtf8(kEmbeddedImages[i].path);
            QImageReader reader(path);
            const QImage file = reader.read();
            QVERIFY2(!file.isNull(), qPrintable(path));
            QCOMPARE(CDiaryResources::Image(kEmbeddedImages[i].path),
                     file.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
    }

    // A pixmap of a compiled-in image takes its pixels as they are: the program icon, all of
    // whose sizes the main window keeps, costs no copy of them.
    void compiledInPixelsAreNotCopied() {
        for (std::size_t i = 0; i < kEmbeddedImageCount; ++i) {
            const QPixmap pixmap = QPixmap::fromImage(CDiaryResources::Image(kEmbeddedImages[i].path));
            QCOMPARE(static_cast<const void*>(pixmap.toImage().constBits()),
                     static_cast<const void*>(kEmbeddedImages[i].pixels));
        }
    }

    void programIconLoads() {
        QIcon icon = CDiaryResources::ProgramIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(CDiaryResources::Image(kProgramIcon).size(), QSize(32, 32));
        // Every size a dock or task bar asks for, each drawn at that size.
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
            QCOMPARE(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
        }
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
