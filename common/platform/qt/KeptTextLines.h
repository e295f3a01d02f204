#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QTextLayout>
#include <QTextLine>

#include <memory>

class QPainter;
class QPaintDevice;
class QRect;

// Single-line texts drawn centred in a rectangle, each shaped once and kept: drawing one
// again only draws its glyphs, where QPainter::drawText(rect, Qt::AlignCenter |
// Qt::TextSingleLine, text) lays the text out anew every time. What is drawn is what that
// call draws (the same line placement, opaque background and clip), for the font and paint
// device the texts were shaped for; another font or logical dpi shapes them again.
class KeptTextLines {
public:
    void DrawCentred(QPainter& painter, const QRect& rect, const QString& text);
    // The texts shaped since the lines were made, for tests.
    long Shaped() const { return m_nShaped; }
    // Lays `layout`'s text out as drawText lays out a line that is not wrapped: one line, left
    // aligned in a line wide enough for anything, trailing spaces counted, its top at y = 0.
    static QTextLine LayOutLine(QTextLayout& layout);

private:
    const QTextLayout& Line(const QString& text, const QFont& font, const QPaintDevice* device);

    QFont m_font;
    int m_nDpiX = 0;
    int m_nDpiY = 0;
    QHash<QString, std::shared_ptr<QTextLayout>> m_lines;
    long m_nShaped = 0;
};
