#pragma once

#include <QPlainTextEdit>
#include <QTextDocument>

// For tests and benchmarks: a plain QPlainTextEdit set up as a page edit is (margins, frame,
// scroll bars, wrapping), to hold a page edit against.
struct CPlainPageEdit : QPlainTextEdit {
    explicit CPlainPageEdit(QTextOption::WrapMode mode = QTextOption::WrapAtWordBoundaryOrAnywhere) {
        setViewportMargins(1, 0, 1, 0);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWordWrapMode(mode);
        document()->setDocumentMargin(0);
    }
};
