/*
 * Draws centred single-line texts from layouts kept by text. `DrawCentred` gets its layout from
 * `Line`, which shapes a text through `LayOutLine` only when it is not yet kept, and then places
 * the line in the rectangle itself.
 */
#include "common/platform/qt/KeptTextLines.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QTextLine>
#include <QTextOption>

const QTextLayout& KeptTextLines::Line(const QString& text, const QFont& font, const QPaintDevice* device) {
    // The hash is keyed by text alone, so the lines kept must all belong to one font and dpi; a
    // change of either drops them.
    if (font != m_font || device->logicalDpiX() != m_nDpiX || device->logicalDpiY() != m_nDpiY) {
        m_lines.clear();
        m_font = font;
        m_nDpiX = device->logicalDpiX();
        m_nDpiY = device->logicalDpiY();
    }
    auto it = m_lines.constFind(text);
    if (it != m_lines.constEnd()) return **it;
    ++m_nShaped;
    auto layout = std::make_shared<QTextLayout>(text, font, device);
    LayOutLine(*layout);
    return **m_lines.insert(text, std::move(layout));
}

QTextLine KeptTextLines::LayOutLine(QTextLayout& layout) {
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    // Keeps the shaped glyphs after endLayout(); without it each draw could shape the text again.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    return line;
}

void KeptTextLines::DrawCentred(QPainter& painter, const QRect& rect, const QString& text) {
    if (text.isEmpty()) return;
    const QTextLayout& layout = Line(text, painter.font(), painter.device());
    // A text that does not lay out as exactly one line is left to drawText.
    if (layout.lineCount() != 1) {
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
        return;
    }
    const QTextLine line = layout.lineAt(0);
    const QRectF r(rect);
    // The line's height unrounded (QTextLine::height rounds it up), as drawText centres it.
    const qreal height = line.ascent() + line.descent();
    const qreal width = line.naturalTextWidth();
    const qreal yoff = (r.height() - height) / 2;
    const QRectF bounds(r.x() + (r.width() - width) / 2, r.y() + yoff, width, height);
    // A text that does not fit is cut off at the rectangle, as drawText cuts it.
    const bool clip = !r.contains(bounds);
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    line.draw(&painter, QPointF(r.x() + (r.width() - line.horizontalAdvance()) / 2, r.y() + yoff));
    if (clip) painter.restore();
}
