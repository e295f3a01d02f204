/*
 * Checks the kept text lines in two ways: by comparing their pixels with those of
 * QPainter::drawText, and by counting how often texts are shaped. For the pixels, `Drawn` paints
 * the same scene twice, differing only in the drawing function passed in, so a difference between
 * the images comes from the text drawing.
 */
#include "common/platform/qt/KeptTextLines.h"

#include "common/platform/qt/DiaryFont.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>

namespace {

// How a text is painted. `background` shows only when `opaque` is set, and `name` serves the
// failure message.
struct Look {
    const char* name;
    QColor pen;
    bool opaque;
    QColor background;
};

// Draws `text` in `rect` of a fresh white image with the look, by `draw`.
QImage Drawn(const QFont& font, const Look& look, const QRect& rect, const QString& text,
             const std::function<void(QPainter&, const QRect&, const QString&)>& draw) {
    QImage image(64, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    // Covers the upper half only, so a text may lie on yellow, on white or across both, and a
    // wrongly painted background shows up.
    painter.fillRect(QRect(0, 0, 64, 20), QColor(255, 255, 0));  // like today's cell
    painter.setPen(look.pen);
    painter.setBackgroundMode(look.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    painter.setBackground(look.background);
    draw(painter, rect, text);
    // Ends painting before the image is handed back, so no painter is still active on it.
    painter.end();
    return image;
}

}  // namespace

class KeptTextLinesTest : public QObject {
    Q_OBJECT

private slots:
    // The kept line draws the pixels drawText draws: centred in even and odd rectangles,
    // ones too small for the text (cut off there), with an opaque background and without,
    // for the diary's faces at several sizes, the first time and from the kept line.
    void drawsWhatDrawTextDraws() {
        const QStringList texts = {QStringLiteral("1"),
                                   QStringLiteral("17"),
                                   QStringLiteral("31"),
                                   QStringLiteral("日"),
                                   QStringLiteral("日 月 火 水 木 金 土"),
                                   QStringLiteral("2001年 3月"),
                                   QStringLiteral("Sep 1752 "),
                                   QStringLiteral("W")};
        // The sizes mix even and odd widths and heights, where centring falls on whole or half
        // pixels; 5 by 6 is the one meant to cut texts off. Each lies within the 64 by 40 image:
        // the last ends at 7 + 40 = 47 across and 21 + 19 = 40 down.
        const std::vector<QRect> rects = {QRect(3, 2, 18, 13), QRect(10, 5, 17, 14), QRect(0, 0, 64, 20),
                                          QRect(20, 10, 5, 6), QRect(7, 21, 40, 19)};
        const std::vector<Look> looks = {{"black, opaque on white", Qt::black, true, Qt::white},
                                         {"red, opaque on yellow", QColor(255, 0, 0), true, QColor(255, 255, 0)},
                                         {"blue, transparent", QColor(0, 0, 255), false, Qt::white}};
        std::vector<QFont> fonts = {DiaryGothicFont(9), DiaryPGothicFont(9), DiaryGothicFont(7)};
        for (int pixels : {13, 15, 20}) {
            QFont font = DiaryGothicFont(9);
            font.setPixelSize(pixels);
            fonts.push_back(font);
        }
        const auto drawText = [](QPainter& p, const QRect& r, const QString& t) {
            p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, t);
        };
        // One object serves the whole test, so lines shaped for one font would be caught if they
        // were drawn for another.
        KeptTextLines kept;
        const auto drawKept = [&kept](QPainter& p, const QRect& r, const QString& t) { kept.DrawCentred(p, r, t); };
        for (int pass = 0; pass < 2; ++pass) {
            // Fonts must stay outside the texts and rectangles, because a change of font drops the
            // kept lines. This way a text is shaped for its first rectangle and look, and the
            // other 14 of its 5 * 3 = 15 drawings come from the kept line. The second pass comes
            // back to fonts whose lines have been dropped since.
            for (std::size_t f = 0; f < fonts.size(); ++f) {
                for (const QString& text : texts) {
                    for (const QRect& rect : rects) {
                        for (const Look& look : looks) {
                            const QImage expected = Drawn(fonts[f], look, rect, text, drawText);
                            const QImage got = Drawn(fonts[f], look, rect, text, drawKept);
                            QVERIFY2(got == expected,
                                     qPrintable(QStringLiteral("pass %1, font %2, \"%3\" in %4,%5 %6x%7, %8")
                                                    .arg(pass)
                                                    .arg(f)
                                                    .arg(text)
                                                    .arg(rect.x())
                                                    .arg(rect.y())
                                                    .arg(rect.width())
                                                    .arg(rect.height())
                                                    .arg(QString::fromUtf8(look.name))));
                        }
                    }
                }
            }
        }
    }

    // Each text is shaped once for a font; another font shapes it again.
    void shapesEachTextOncePerFont() {
        KeptTextLines kept;
        QImage image(40, 20, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setFont(DiaryGothicFont(9));
        // Six drawings of two texts. The rectangle is not part of what a line is kept by, so only
        // the first round shapes anything.
        for (int i = 0; i < 3; ++i) {
            kept.DrawCentred(painter, QRect(0, 0, 20, 14), QStringLiteral("12"));
            kept.DrawCentred(painter, QRect(20, 0, 20, 14), QStringLiteral("13"));
        }
        QCOMPARE(kept.Shaped(), 2L);
        // The new size empties the kept lines but not the count: "12" is shaped again and takes it
        // from 2 to 3.
        painter.setFont(DiaryGothicFont(12));
        kept.DrawCentred(painter, QRect(0, 0, 20, 14), QStringLiteral("12"));
        QCOMPARE(kept.Shaped(), 3L);
    }
};

// Creates the application object before the tests run, which the font lookup and the text drawing
// need.
QTEST_MAIN(KeptTextLinesTest)
#include "KeptTextLines_qtest.moc"
