#pragma once

#include <QIconEngine>
#include <QImage>
#include <QPalette>

// A toolbar button's image drawn for the application's palette at the time it is painted: its
// black lines in the palette's button text colour, and on a button face darker than that text
// a light outline around the glyph, so that the images stay readable under a dark theme. On a
// light face with black text the image is drawn as it is.
class CToolbarIcon : public QIconEngine {
public:
    explicit CToolbarIcon(const QImage& image);

    // The image as it is drawn under `palette`.
    static QImage Glyph(const QImage& image, const QPalette& palette);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    QImage m_image;
    qint64 m_nPaletteKey = -1;  // of the palette the cached glyph was drawn for
    QPixmap m_glyph;
};
