#pragma once

// The floor of the window benchmarks: the least a program must do to show the diary's six
// pages. A window of the main window's default size with six plain text edits in the pages'
// font where the page edits stand (two columns of three rows right of an empty calendar
// column), each showing its page as the page core reads it. Header only.

#include "common/platform/qt/DiaryFont.h"
#include "diary/calendar/CalDate.h"
#include "diary/pages/PageDocument.h"
#include "diary/pages/PaneKind.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <QWidget>

#include <array>

class SixEditFloor : public QWidget {
public:
    SixEditFloor() {
        setObjectName(QStringLiteral("sixEditFloor"));
        auto* grid = new QGridLayout(this);
        // The calendar's column, and a caption's height above each page.
        grid->setContentsMargins(134, 18, 0, 0);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(18);
        grid->setColumnMinimumWidth(0, 240);
        grid->setColumnStretch(1, 1);
        const QFont font = DiaryGothicFont(9);
        for (int kind = 0; kind < 2; ++kind) {
            for (int row = 0; row < 3; ++row) {
                auto* edit = new QPlainTextEdit(this);
                edit->setFont(font);
                grid->addWidget(edit, row, kind);
                m_edits[kind * 3 + row] = edit;
            }
        }
        resize(700, 479);
    }

    // Reads the pages of the three days (rows 0, 1, 2) and shows them.
    void ShowDays(const std::array<CalDate, 3>& days) {
        for (int kind = 0; kind < 2; ++kind) {
            for (int row = 0; row < 3; ++row) {
                PageDocument& page = m_pages[kind * 3 + row];
                QPlainTextEdit* edit = m_edits[kind * 3 + row];
                QString text;
                const auto room = [&text](std::size_t units) {
                    text.resize(static_cast<qsizetype>(units));
                    return reinterpret_cast<char16_t*>(text.data());
                };
                if (page.LoadPage(days[row], PaneExtension(kind), room)) {
                    text.resize(static_cast<qsizetype>(page.EditLength()));
                    edit->setPlainText(text);
                } else {
                    edit->clear();
                }
            }
        }
    }

    // Selects bytes nStart..nEnd of the page (kind * 3 + row) as loaded, scrolled into view, in
    // the edit that has the focus.
    void SelectBytes(int nPage, int nStart, int nEnd) {
        const PageText& text = m_pages[nPage].text();
        QPlainTextEdit* edit = m_edits[nPage];
        QTextCursor cursor(edit->document());
        cursor.setPosition(static_cast<int>(text.CharFromByte(static_cast<std::size_t>(nStart))));
        cursor.setPosition(static_cast<int>(text.CharFromByte(static_cast<std::size_t>(nEnd))), QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
        edit->setFocus(Qt::OtherFocusReason);
    }

private:
    std::array<QPlainTextEdit*, 6> m_edits{};
    std::array<PageDocument, 6> m_pages;
};
