/*
 * Recolours a toolbar image for the application's palette and keeps the result until the palette
 * changes. paint goes through pixmap, which calls Glyph again only when the palette's cache key
 * differs from the stored one. The disabled look is made from the cached glyph on each request.
 * The requested size and the on/off state have no effect on the pixmap.
 */
#include "res/diary/CToolbarIcon.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

CToolbarIcon::CToolbarIcon(const QImage& image) : m_image(image) {}

QImage CToolbarIcon::Glyph(const QImage& image, const QPalette& palette) {
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    // Pixels are read from source and written to out; in a single image each new outline pixel
    // would count as glyph and the outline would spread.
    QImage out = source;
    const QColor text = palette.color(QPalette::Active, QPalette::ButtonText);
    const QColor face = palette.color(QPalette::Active, QPalette::Button);
    // Lightness 48 under text of 224 is a dark face; 240 under black text is not.
    const bool darkFace = face.lightness() < text.lightness();
    QColor outline = text;
    outline.setAlpha(112);
    // Places outside the image count as clear, since the search around an edge pixel reaches one
    // step beyond it.
    const auto opaqueAt = [&source](int x, int y) {
        return x >= 0 && y >= 0 && x < source.width() && y < source.height() && qAlpha(source.pixel(x, y)) != 0;
    };
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb p = source.pixel(x, y);
            if (qAlpha(p) == 255 && qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0) {
                out.setPixel(x, y, text.rgba());
            } else if (darkFace && qAlpha(p) == 0) {
                bool touches = false;
                for (int dy = -1; dy <= 1 && !touches; ++dy)
                    for (int dx = -1; dx <= 1 && !touches; ++dx) touches = opaqueAt(x + dx, y + dy);
                if (touches) out.setPixel(x, y, outline.rgba());
            }
        }
    }
    return out;
}

void CToolbarIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
}

QPixmap CToolbarIcon::pixmap(const QSize&, QIcon::Mode mode, QIcon::State) {
    const QPalette palette = QGuiApplication::palette();
    if (m_glyph.isNull() || palette.cacheKey() != m_nPaletteKey) {
        m_glyph = QPixmap::fromImage(Glyph(m_image, palette));
        m_nPaletteKey = palette.cacheKey();
    }
    // Styles exist only with a QApplication; under a plain QGuiApplication the normal glyph is
    // returned.
    if (mode == QIcon::Disabled && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QStyleOption option;
        option.palette = palette;
        return QApplication::style()->generatedIconPixmap(QIcon::Disabled, m_glyph, &option);
    }
    return m_glyph;
}

QSize CToolbarIcon::actualSize(const QSize&, QIcon::Mode, QIcon::State) {
    return m_image.size();
}

QIconEngine* CToolbarIcon::clone() const {
    // The clone starts without a cached glyph and draws its own at first use.
    return new CToolbarIcon(m_image);
}

QString CToolbarIcon::key() const {
    return QStringLiteral("CToolbarIcon");
}
