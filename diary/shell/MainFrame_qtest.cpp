#include "testing/ShellTestSupport.h"

#include "common/platform/FileSystem.h"
#include "common/platform/qt/DiaryFont.h"
#include "diary/calendar/CCalsView.h"
#include "diary/calendar/CalendarModel.h"
#include "diary/pages/CDayCaption.h"
#include "diary/pages/CMemsView.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/PaneKind.h"
#include "diary/search/CSearchCombo.h"
#include "diary/shell/CAboutDlg.h"
#include "diary/shell/CDateEdit.h"
#include "diary/shell/CHelpWnd.h"
#include "res/diary/CDiaryResources.h"

#include <QClipboard>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cerrno>
#include <map>

namespace {

// The status bar prompt and the tooltip of each toolbar button.
const std::map<int, std::pair<const char*, const char*>> kButtonTexts = {
    {32788, {"３年表示に切り替える", "３年表示 (Shift+Esc)"}},
    {32807, {"表示を過去に年シフトする", "過去へ年シフト (Shift+F1)"}},
    {32808, {"表示を過去に月シフトする", "過去へ月シフト (Shift+F2)"}},
    {32809, {"表示を未来に月シフトする", "未来へ月シフト (Shift+F3)"}},
    {32810, {"表示を未来に年シフトする", "未来へ年シフト (Shift+F4)"}},
    {32806, {"日付を今日に戻す", "今日に戻す (Esc)"}},
    {32831, {"日付を先週へ移動する", "先週へ移動(F1)"}},
    {32829, {"日付を昨日に移動する", "昨日へ移動 (F2)"}},
    {32830, {"日付を明日に移動する", "明日へ移動 (F3)"}},
    {32832, {"日付を来週へ移動する", "来週へ移動 (F4)"}},
    {32800, {"最初から検索する", "最初から検索 (F5)"}},
    {32815, {"未来に向かって検索する", "未来へ検索 (F6)"}},
    {32786, {"過去に向かって検索する", "過去へ検索 (F7)"}},
    {32801, {"最後から検索する", "最後から検索 (F8)"}},
    {32813, {"最初の日付にジャンプする", "最初にジャンプ (Shift+F6)"}},
    {32814, {"最後の日付にジャンプする", "最後にジャンプ (Shift+F7)"}},
    {32792, {"指定の日付にジャンプする", "日付にジャンプ (Shift+F8)"}},
    {32826, {"ｼﾌﾄ：選択した日付に休日の設定をする", "ｼﾌﾄ：休日の設定 (Shift+F11)"}},
    {32816, {"フォーカスを順番(ｼﾌﾄ：逆順)に移動する", "フォーカスの移動 (F12)"}},
};

QString DateText(const CalDate& d) {
    return QString::asprintf("%04d-%02d-%02d", d.year, d.month, d.DayNumber());
}

QString GridMonths() {
    QStringList months;
    for (const CalDate& g : g_gridDates) months << QString::asprintf("%04d-%02d", g.year, g.month);
    return months.join(QLatin1Char(','));
}

// `undo` does exactly one step of the page's own undo.
void ExpectOneUndo(QPlainTextEdit* page, const std::function<void()>& undo) {
    const QString before = page->toPlainText();
    undo();
    const QString after = page->toPlainText();
    QVERIFY(after != before);
    page->redo();
    QCOMPARE(page->toPlainText(), before);
    page->undo();
    QCOMPARE(page->toPlainText(), after);
}

int IndexOfEdit(QWidget* w) {
    for (int i = 0; i < 6; ++i)
        if (g_pPageEdit[i] == w) return i;
    return -1;
}

void PressKeys(const QString& keys) {
    for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QKeyCombination c = QKeySequence::fromString(k)[0];
        KeyToFocus(c.key(), c.keyboardModifiers());
    }
}

// Types text as a keyboard (or an input method's commit) delivers it, any characters.
void TypeText(QWidget* target, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
}

void SendWheel(QWidget* target, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPoint local = target->rect().center();
    QWheelEvent e(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

// Clipboard data that counts how often it is asked what it holds.
class CountingMimeData : public QMimeData {
public:
    bool hasFormat(const QString& mimeType) const override {
        ++asked;
        return QMimeData::hasFormat(mimeType);
    }
    QStringList formats() const override {
        ++asked;
        return QMimeData::formats();
    }
    mutable int asked = 0;
};

// Drags splitter handle `index` by dx pixels, in steps, as the mouse would.
void DragSplitterHandle(QSplitter* splitter, int index, int dx) {
    QWidget* handle = splitter->handle(index);
    const QPoint start = handle->mapToGlobal(handle->rect().center());
    auto send = [handle](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        const QPoint local = handle->mapFromGlobal(global);
        QMouseEvent e(type, QPointF(local), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &e);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) send(QEvent::MouseMove, start + QPoint(dx * i / steps, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::NoButton);
}

// The day numbers of a holiday file, one a line.
QList<QByteArray> HolidayLines(const QString& file) {
    QList<QByteArray> days;
    for (const QByteArray& line : ShellTestEnv::ReadAll(file).split('\n'))
        if (!line.trimmed().isEmpty()) days << line.trimmed();
    return days;
}

// Pixels of text drawn in red (anti-aliased over the grey strip).
int CountRedInk(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 150 && qRed(c) - qGreen(c) > 80 && qRed(c) - qBlue(c) > 80) ++n;
        }
    return n;
}

}  // namespace

class MainFrameTest : public QObject, protected ShellFrameFixture {
    Q_OBJECT

private slots:
    void init() { NewEnv(); }
    void cleanup() {
        InjectWriteFaultForTesting(0);
        EndFrame();
        QGuiApplication::clipboard()->clear();
    }

    void startupLayout() {
        QVERIFY(Start());
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("Videvuva"));
        QCOMPARE(m_frame->pos(), QPoint(0, 0));
        QCOMPARE(m_frame->size(), QSize(700, 479));
        auto* splitter = m_frame->findChild<QSplitter*>(QStringLiteral("mainSplitter"));
        QVERIFY(splitter);
        QCOMPARE(splitter->count(), 3);
        QCOMPARE(splitter->widget(0), static_cast<QWidget*>(g_pCalsView));
        QCOMPARE(splitter->widget(1), static_cast<QWidget*>(g_pPageView[0]));
        QCOMPARE(splitter->widget(2), static_cast<QWidget*>(g_pPageView[1]));
        const QList<int> sizes = splitter->sizes();
        QCOMPARE(sizes[0], 130);
        QCOMPARE(sizes[1], 240);
        QCOMPARE(sizes[2], splitter->width() - 370 - 2 * splitter->handleWidth());

        // Today in the middle grid, the three rows around it, the caret in today's plans.
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
        QCOMPARE(DateText(g_today), QStringLiteral("2001-03-15"));
        QCOMPARE(GridMonths(), QStringLiteral("2001-02,2001-03,2001-04"));
        QCOMPARE(DateText(g_pageDates[0]), QStringLiteral("2001-03-14"));
        QCOMPARE(DateText(g_pageDates[1]), QStringLiteral("2001-03-15"));
        QCOMPARE(DateText(g_pageDates[2]), QStringLiteral("2001-03-16"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g_pPageEdit[1]));
        QCOMPARE(g_pPageEdit[1]->textCursor().position(), 0);

        QCOMPARE(m_frame->DateEdit()->text(), QStringLiteral("2001年03月15日"));
        QCOMPARE(m_frame->DateEdit()->width(), 92);
        QVERIFY(m_frame->DateEdit()->isReadOnly());
        QCOMPARE(m_frame->SearchCombo()->width(), 139);
    }

    // The window is shown with the icon's title bar and task bar sizes; the large ones follow
    // the first paint.
    void largeIconSizesFollowTheFirstPaint() {
        ReadDataFolder();
        const auto sizes = [](const QIcon& icon) {
            QList<int> widths;
            for (const QSize& s : icon.availableSizes()) widths.append(s.width());
            std::sort(widths.begin(), widths.end());
            return widths;
        };
        CMainFrame frame;
        QVERIFY(frame.LoadFrame());
        QCOMPARE(sizes(frame.windowIcon()), (QList<int>{16, 24, 32, 48}));
        frame.show();
        QTRY_VERIFY(frame.StartupDone());
        QCOMPARE(sizes(frame.windowIcon()), (QList<int>{16, 24, 32, 48, 64, 128, 256}));
    }

    void toolbarEntries() {
        QVERIFY(Start());
        auto* bar = m_frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
        QVERIFY(bar);
        QCOMPARE(bar->height(), 26);
        QVERIFY(!bar->isMovable());
        QVERIFY(!bar->isFloatable());
        const QList<QAction*> actions = bar->actions();
        QCOMPARE(actions.size(), 25);
        const auto table = MainToolbar();
        for (int i = 0; i < 25; ++i) {
            const int id = table[i].id;
            if (i == 16) {
                QCOMPARE(bar->widgetForAction(actions[i]), static_cast<QWidget*>(m_frame->SearchCombo()));
            } else if (i == 21) {
                QCOMPARE(bar->widgetForAction(actions[i]), static_cast<QWidget*>(m_frame->DateEdit()));
            } else if (id == ID_SEPARATOR) {
                QVERIFY2(actions[i]->isSeparator(), qPrintable(QString::number(i)));
            } else {
                QCOMPARE(actions[i], m_frame->CommandAction(id));
                QVERIFY(!actions[i]->icon().isNull());
                const auto texts = kButtonTexts.find(id);
                QVERIFY2(texts != kButtonTexts.end(), qPrintable(QString::number(id)));
                QCOMPARE(actions[i]->toolTip(), QString::fromUtf8(texts->second.second));
                QCOMPARE(actions[i]->statusTip(), QString::fromUtf8(texts->second.first));
                QVERIFY(m_frame->findChild<QToolButton*>(QStringLiteral("button%1").arg(id)));
            }
        }
        // The toolbar cannot be hidden from a context menu.
        QVERIFY(!bar->toggleViewAction()->isVisible());
    }

    // The toolbar's entries stand side by side with no spacing and no margin: buttons of 23 x 22
    // (the 16 x 15 image and its border), separators 8 pixels wide over the whole height, the
    // search box 139 and the date field 92 pixels wide.
    void toolbarLayout() {
        QVERIFY(Start());
        auto* bar = m_frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
        QVERIFY(bar);
        QCoreApplication::processEvents();
        QStringList places;
        for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible()) continue;
            const QRect r = w->geometry();
            places << QStringLiteral("%1 %2,%3 %4x%5")
                          .arg(w->objectName())
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height());
        }
        QStringList expected;
        int x = 0;
        auto place = [&](const QString& name, int width, int y, int height) {
            expected << QStringLiteral("%1 %2,%3 %4x%5").arg(name).arg(x).arg(y).arg(width).arg(height);
            x += width;
        };
        const int ids[] = {32788, 32807, 32808, 32809, 32810, 0,     32806, 32831, 32829, 32830, 32832, 0,    32800,
                           32815, 32786, 32801, -1,    0,     32813, 32814, 32792, -2,    0,     32826, 32816};
        for (int id : ids) {
            if (id == 0)
                place(QString(), 8, 0, 26);
            else if (id == -1)
                place(QStringLiteral("searchCombo"), 139, 2, 22);
            else if (id == -2)
                place(QStringLiteral("dateEdit"), 92, 2, 22);
            else
                place(QStringLiteral("button%1").arg(id), 23, 2, 22);
        }
        QCOMPARE(places, expected);
        QCOMPARE(x, 700);  // the 25 entries just fill the default window
    }

    void statusBarPanes() {
        QVERIFY(Start());
        auto* pane = m_frame->findChild<QLabel*>(QStringLiteral("messagePane"));
        QVERIFY(pane);
        QCOMPARE(pane->text(), QStringLiteral("ﾍﾙﾌﾟを表示するには [F11] を押してください"));
        const char* texts[] = {"ｶﾅ", "CAP", "NUM", "SCRL"};
        const int ids[] = {ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        int lastX = pane->x();
        for (int i = 0; i < 4; ++i) {
            auto* label = m_frame->findChild<QLabel*>(QStringLiteral("indicator%1").arg(ids[i]));
            QVERIFY(label);
            QCOMPARE(label->text(), QString::fromUtf8(texts[i]));
            QVERIFY(!label->isEnabled());  // no lock state can be read offscreen
            QVERIFY(label->x() > lastX);   // in this order, after the message pane
            lastX = label->x();
        }
        // A command's prompt while it is pointed at, the idle text again afterwards.
        QAction* today = m_frame->CommandAction(ID_MOVE_TODAY);
        today->showStatusText(m_frame.get());
        QCOMPARE(m_frame->statusBar()->currentMessage(), QStringLiteral("日付を今日に戻す"));
        QStatusTipEvent leave{QString()};
        QApplication::sendEvent(m_frame.get(), &leave);
        QVERIFY(m_frame->statusBar()->currentMessage().isEmpty());
        QVERIFY(pane->isVisibleTo(m_frame.get()));
        // Pointing at a toolbar button shows its prompt; leaving it, the idle text again.
        auto* button = m_frame->findChild<QToolButton*>(QStringLiteral("button%1").arg(ID_MOVE_NEXT_WEEK));
        QVERIFY(button);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(button->mapToGlobal(QPoint(2, 2))));
        QApplication::sendEvent(button, &enter);
        QCOMPARE(m_frame->statusBar()->currentMessage(), QStringLiteral("日付を来週へ移動する"));
        QEvent leaveButton(QEvent::Leave);
        QApplication::sendEvent(button, &leaveButton);
        QVERIFY(m_frame->statusBar()->currentMessage().isEmpty());

        // A page's note (a refused character) stands in the message pane for a while.
        TypeText(g_pPageEdit[1], QString(QChar(0x20AC)));
        QVERIFY(g_pPageEdit[1]->toPlainText().isEmpty());
        QVERIFY(pane->text().contains(QChar(0x20AC)));
        QCOMPARE(pane->toolTip(), pane->text());
        QTRY_COMPARE_WITH_TIMEOUT(pane->text(), QStringLiteral("ﾍﾙﾌﾟを表示するには [F11] を押してください"), 10000);
        QVERIFY(pane->toolTip().isEmpty());
    }

    // The note of a read-only page at start-up stands in the message pane, not drawn over its
    // idle text: whole, or, where that does not fit, its sentence before the reason, which the
    // pane's tooltip gives with the rest.
    void readOnlyNoteAtStartIsReadable_data() {
        QTest::addColumn<QByteArray>("page");  // null: a folder where the page file should be
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");  // "whole", "sentence" or, with no room for that, "cut"
        QTest::newRow("NUL") << QByteArray("abc\0def", 7) << 1000 << "whole";
        QTest::newRow("unreadable") << QByteArray() << 700 << "sentence";
        QTest::newRow("unreadable, narrow window") << QByteArray() << 420 << "cut";
    }
    void readOnlyNoteAtStartIsReadable() {
        QFETCH(QByteArray, page);
        QFETCH(int, width);
        QFETCH(QString, shown);
        const QString path = m_env->data(QStringLiteral("2001/03/15.pla"));
        QVERIFY(QDir().mkpath(page.isNull() ? path : m_env->data(QStringLiteral("2001/03"))));
        if (!page.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(page) == page.size());
        }
        QVERIFY((Placement{0, 0, width, 479, 130, 240}).Write(PlacementPath(), "Videvuva", false).ok());
        QVERIFY(Start());
        auto* pane = m_frame->findChild<QLabel*>(QStringLiteral("messagePane"));
        QVERIFY(pane && pane->isVisible());
        QVERIFY(m_frame->statusBar()->currentMessage().isEmpty());  // nothing drawn over the pane
        const QString note = pane->toolTip();
        QVERIFY2(note.contains(QStringLiteral("読み取り専用")), qPrintable(note));
        const QString sentence = note.left(note.indexOf(QStringLiteral(": ")));
        if (shown == "whole")
            QCOMPARE(pane->text(), note);
        else if (shown == "sentence")
            QCOMPARE(pane->text(), sentence);
        else
            QVERIFY(pane->text().endsWith(QChar(0x2026)) && sentence.startsWith(pane->text().chopped(1)));
        QVERIFY(QFontMetrics(pane->font()).horizontalAdvance(pane->text()) <= pane->contentsRect().width());
        auto* firstIndicator = m_frame->findChild<QLabel*>(QStringLiteral("indicator%1").arg(ID_INDICATOR_KANA));
        QVERIFY(pane->geometry().right() < firstIndicator->geometry().left());
    }

    // A read-only note names the day and the kind of its page, counts bytes from 1, and goes
    // when that page is left: the focus elsewhere, or the page showing another day.
    void readOnlyNoteNamesItsPageAndGoesWithIt() {
        const QString path = m_env->data(QStringLiteral("2001/03/14.dia"));
        QVERIFY(QDir().mkpath(m_env->data(QStringLiteral("2001/03"))));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("ab\xff" "cd") == 5);
        file.close();
        QVERIFY(Start());
        auto* pane = m_frame->findChild<QLabel*>(QStringLiteral("messagePane"));
        const QString note = QStringLiteral("2001年3月14日の日記は、ファイルの 3 バイト目がシフトJISの文字として"
                                            "読めないため、読み取り専用です");
        QCOMPARE(pane->toolTip(), note);
        const QString idle = QStringLiteral("ﾍﾙﾌﾟを表示するには [F11] を押してください");

        m_frame->CommandAction(ID_MOVE_NEXT_DAY)->trigger();
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-16"));
        QCOMPARE(pane->text(), idle);
        QVERIFY(pane->toolTip().isEmpty());

        m_frame->CommandAction(ID_MOVE_PREV_DAY)->trigger();
        QCOMPARE(pane->toolTip(), note);
        CPageEdit* readOnly = g_pPageEdit[KindDiary * 3 + 0];
        readOnly->setFocus();
        QTRY_VERIFY(readOnly->hasFocus());
        QCOMPARE(pane->toolTip(), note);
        g_pPageEdit[KindPlans * 3 + 1]->setFocus();
        QTRY_COMPARE(pane->text(), idle);
    }

    void menuTextsAndStates() {
        QVERIFY(Start());
        auto* bar = m_frame->findChild<QMenuBar*>(QStringLiteral("menuBar"));
        QVERIFY(bar);
        const QList<QAction*> popups = bar->actions();
        const auto menu = MainMenu();
        QCOMPARE(popups.size(), static_cast<qsizetype>(menu.size()));
        for (std::size_t p = 0; p < menu.size(); ++p) {
            QCOMPARE(popups[p]->text(), QString::fromUtf8(menu[p].text));
            const QList<QAction*> items = popups[p]->menu()->actions();
            QCOMPARE(items.size(), static_cast<qsizetype>(menu[p].items.size()));
            for (std::size_t i = 0; i < menu[p].items.size(); ++i) {
                const MenuItem& item = menu[p].items[i];
                if (item.id == ID_SEPARATOR) {
                    QVERIFY(items[i]->isSeparator());
                    continue;
                }
                QCOMPARE(items[i]->text(), QString::fromUtf8(item.text));
                QCOMPARE(items[i], m_frame->CommandAction(item.id));
            }
        }
        // Every command is enabled (the edit commands follow the focus).
        for (int id : {ID_FILE_IMPORT,    ID_FILE_EXPORT,     ID_VIEW_THREEYEAR,  ID_SHIFT_PREV_YEAR, ID_MOVE_TODAY,
                       ID_FOCUS_CYCLE,    ID_SET_HOLIDAY,     ID_HOLIDAY_OR_HELP, ID_SEARCH_TEXT,     ID_SEARCH_FIRST,
                       ID_SEARCH_FORWARD, ID_SEARCH_BACKWARD, ID_SEARCH_LAST,     ID_JUMP_FIRST,      ID_JUMP_LAST,
                       ID_JUMP_DATE,      ID_DATE_FIELD,      ID_HELP_FINDER,     ID_APP_EXIT,        ID_APP_ABOUT})
            QVERIFY2(m_frame->CommandAction(id)->isEnabled(), qPrintable(QString::number(id)));

        // Shift+Esc: the three-year display and its check mark, and back.
        QAction* threeYear = m_frame->CommandAction(ID_VIEW_THREEYEAR);
        QVERIFY(threeYear->isCheckable());
        QVERIFY(!threeYear->isChecked());
        PressKeys(QStringLiteral("Shift+Esc"));
        QVERIFY(threeYear->isChecked());
        QCOMPARE(GridMonths(), QStringLiteral("1999-03,2000-03,2001-03"));
        QCOMPARE(DateText(g_pageDates[0]), QStringLiteral("1999-03-15"));
        QCOMPARE(DateText(g_pageDates[2]), QStringLiteral("2001-03-15"));
        PressKeys(QStringLiteral("Shift+Esc"));
        QVERIFY(!threeYear->isChecked());
        QCOMPARE(GridMonths(), QStringLiteral("2001-02,2001-03,2001-04"));
    }

    void moves_data() {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("grids");
        QTest::newRow("F3 next day") << "2001-03-15"
                                     << "F3"
                                     << "2001-03-16"
                                     << "2001-02,2001-03,2001-04";
        QTest::newRow("F2 across the month") << "2001-03-01"
                                             << "F2"
                                             << "2001-02-28"
                                             << "2001-02,2001-03,2001-04";
        QTest::newRow("F1 week back") << "2001-03-03"
                                      << "F1"
                                      << "2001-02-24"
                                      << "2001-02,2001-03,2001-04";
        QTest::newRow("F4 week on") << "2001-03-15"
                                    << "F4"
                                    << "2001-03-22"
                                    << "2001-02,2001-03,2001-04";
        QTest::newRow("F3 past the bottom grid") << "2001-03-31"
                                                 << "Shift+F2 F3"
                                                 << "2001-04-01"
                                                 << "2001-02,2001-03,2001-04";
        QTest::newRow("Shift+F1 year back") << "2001-03-15"
                                            << "Shift+F1"
                                            << "2001-03-15"
                                            << "2000-02,2000-03,2000-04";
        QTest::newRow("Shift+F4 then Esc") << "2001-03-15"
                                           << "Shift+F4 Esc"
                                           << "2001-03-15"
                                           << "2001-02,2001-03,2001-04";
        QTest::newRow("day moves wait while off screen") << "2001-03-15"
                                                         << "Shift+F3 Shift+F3 F3"
                                                         << "2001-03-15"
                                                         << "2001-04,2001-05,2001-06";
        QTest::newRow("three-year day back") << "2001-03-01"
                                             << "Shift+Esc F2"
                                             << "2001-02-28"
                                             << "1999-02,2000-02,2001-02";
        QTest::newRow("first day of year 1") << "0001-01-01"
                                             << "F2 F1"
                                             << "0001-01-01"
                                             << "0001-01,0001-02,0001-03";
        QTest::newRow("last day of 9999") << "9999-12-31"
                                          << "F3 F4"
                                          << "9999-12-31"
                                          << "9999-10,9999-11,9999-12";
    }

    void moves() {
        QFETCH(QString, today);
        QFETCH(QString, keys);
        QFETCH(QString, selected);
        QFETCH(QString, grids);
        InstallTodayOverride(today.toLatin1().constData());
        QVERIFY(Start());
        PressKeys(keys);
        QCOMPARE(DateText(g_selDate), selected);
        QCOMPARE(GridMonths(), grids);
    }

    void focusCycleOrder() {
        QVERIFY(Start());
        QCOMPARE(IndexOfEdit(QApplication::focusWidget()), 1);  // plans row 1
        // Forward: diary 1, plans 2, diary 2, plans 0 (wrap), diary 0, plans 1.
        const int forward[] = {4, 2, 5, 0, 3, 1};
        for (int expected : forward) {
            PressKeys(QStringLiteral("F12"));
            QCOMPARE(IndexOfEdit(QApplication::focusWidget()), expected);
        }
        // Backward from plans 1: diary 0, plans 0, diary 2 (wrap).
        const int backward[] = {3, 0, 5};
        for (int expected : backward) {
            PressKeys(QStringLiteral("Shift+F12"));
            QCOMPARE(IndexOfEdit(QApplication::focusWidget()), expected);
        }
        // From the search box, F12 returns to the page used last.
        PressKeys(QStringLiteral("F9"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_frame->SearchCombo()));
        PressKeys(QStringLiteral("F12"));
        QCOMPARE(IndexOfEdit(QApplication::focusWidget()), 5);
        // The frame never keeps the focus: it hands it to the page used last.
        m_frame->DateEdit()->setFocus();
        m_frame->setFocus();
        QCOMPARE(IndexOfEdit(QApplication::focusWidget()), 5);
    }

    // Hidden rows are steps of the cycle too; the focus cannot enter them, so it stays put
    // for those steps.
    void focusCycleCountsHiddenRows() {
        InstallTodayOverride("2000-02-29");
        QVERIFY(Start());
        PressKeys(QStringLiteral("Shift+Esc"));  // 1998, 1999, 2000: rows 0 and 1 hidden
        QVERIFY(g_pPageEdit[0]->isHidden());
        QVERIFY(g_pPageEdit[1]->isHidden());
        QCOMPARE(IndexOfEdit(QApplication::focusWidget()), 2);  // plans row 2
        PressKeys(QStringLiteral("F12"));
        QCOMPARE(IndexOfEdit(QApplication::focusWidget()), 5);  // diary row 2
        for (int i = 0; i < 4; ++i) {                           // plans 0, diary 0, plans 1, diary 1: hidden
            PressKeys(QStringLiteral("F12"));
            QCOMPARE(IndexOfEdit(QApplication::focusWidget()), 5);
        }
        PressKeys(QStringLiteral("F12"));
        QCOMPARE(IndexOfEdit(QApplication::focusWidget()), 2);
    }

    // A change of day gives the focus to the new day's plans page, also where it is already:
    // the cycle then goes on from that page, not from a hidden step taken before.
    void changeOfDayRestartsTheCycle() {
        InstallTodayOverride("2000-02-29");
        QVERIFY(Start());
        PressKeys(QStringLiteral("Shift+Esc"));                 // 1998, 1999, 2000: rows 0 and 1 hidden
        QCOMPARE(IndexOfEdit(QApplication::focusWidget()), 2);  // plans row 2
        PressKeys(QStringLiteral("Shift+F12"));                 // diary row 1: hidden, the focus stays
        QCOMPARE(IndexOfEdit(QApplication::focusWidget()), 2);
        PressKeys(QStringLiteral("F3"));  // 1 March: every row shown
        QCOMPARE(DateText(g_selDate), QStringLiteral("2000-03-01"));
        QVERIFY(!g_pPageEdit[4]->isHidden());
        QCOMPARE(IndexOfEdit(QApplication::focusWidget()), 2);
        QCOMPARE(LastView(), g_pPageView[0]);
        PressKeys(QStringLiteral("Shift+F12"));
        QCOMPARE(IndexOfEdit(QApplication::focusWidget()), 4);  // diary row 1, the step before plans row 2
    }

    // However the focus reaches the page, the input method is told the caret's place in the
    // page (its candidate list opens there), not the place of a view it passed through.
    void inputMethodFindsTheCaret_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("then");
        QTest::newRow("start-up") << ""
                                  << "";
        QTest::newRow("change of day") << "F3"
                                       << "";
        QTest::newRow("click into the calendar") << ""
                                                 << "calendar";
        QTest::newRow("the frame hands it on") << "F9"
                                               << "frame";
        QTest::newRow("the diary view hands it on") << "F12"
                                                    << "diary view";
    }
    void inputMethodFindsTheCaret() {
        QFETCH(QString, keys);
        QFETCH(QString, then);
        QVERIFY(Start());
        PressKeys(keys);
        if (then == "calendar")
            QTest::mouseClick(g_pCalsView, Qt::LeftButton, Qt::NoModifier, QPoint(1, 3));
        else if (then == "frame")
            m_frame->setFocus();
        else if (then == "diary view")
            g_pPageView[1]->setFocus();
        QWidget* page = QApplication::focusWidget();
        QVERIFY(IndexOfEdit(page) >= 0);
        QVERIFY(page->mapTo(m_frame.get(), QPoint()).y() > 100);  // row 1 or 2: far from the view's top
        const QRect caret =
            page->inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(page->mapTo(m_frame.get(), QPoint()));
        QVERIFY(caret.isValid());
        QCOMPARE(QGuiApplication::inputMethod()->cursorRectangle().toRect(), caret);
    }

    void wheelOverTheCalendar() {
        QVERIFY(Start());
        QWidget* cals = g_pCalsView;
        SendWheel(cals, 40);
        SendWheel(cals, 40);
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
        SendWheel(cals, 40);
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-14"));
        QCOMPARE(m_frame->WheelDelta(), 0);
        SendWheel(cals, 240);  // one move, however far
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-13"));
        SendWheel(cals, -120);
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-14"));
        SendWheel(cals, 120, Qt::ShiftModifier);  // a month back: the grids shift
        QCOMPARE(GridMonths(), QStringLiteral("2001-01,2001-02,2001-03"));
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-14"));
    }

    void wheelOverAPageScrollsIt() {
        QVERIFY(Start());
        CPageEdit* page = g_pPageEdit[1];
        QString lines;
        for (int i = 0; i < 200; ++i) lines += QStringLiteral("line %1\n").arg(i);
        page->setPlainText(lines);
        page->moveCursor(QTextCursor::Start);
        QCOMPARE(page->verticalScrollBar()->value(), 0);
        SendWheel(g_pCalsView, 80);  // collected, no move yet
        SendWheel(page->viewport(), -120);
        QVERIFY(page->verticalScrollBar()->value() > 0);
        QCOMPARE(m_frame->WheelDelta(), 0);  // dropped outside the calendar
        SendWheel(g_pCalsView, 80);
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
    }

    void holidayKeys() {
        QVERIFY(Start());
        const QString file = m_env->data(QStringLiteral("2001/03.hol"));
        auto* caption = m_frame->findChild<CDayCaption*>(QStringLiteral("dayCaption01"));
        QVERIFY(caption);
        QCOMPARE(CountRedInk(caption->grab().toImage()), 0);  // a Thursday

        PressKeys(QStringLiteral("F11"));  // the help: no holiday mark
        QVERIFY(m_frame->HelpWnd() && m_frame->HelpWnd()->isVisible());
        QVERIFY(!QFile::exists(file));
        m_frame->HelpWnd()->close();
        m_frame->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_frame.get()));

        PressKeys(QStringLiteral("Shift+F11"));
        QVERIFY(QFile::exists(file));
        QVERIFY(HolidayLines(file).contains("15"));
        QCOMPARE(g_pageDates[1].holiday, 1);
        QTRY_VERIFY(CountRedInk(caption->grab().toImage()) > 10);

        // The menu item toggles whatever the Shift key; the toolbar button only with Shift.
        m_frame->CommandAction(ID_SET_HOLIDAY)->trigger();
        QCOMPARE(g_pageDates[1].holiday, 0);
        QVERIFY(!HolidayLines(file).contains("15"));
        auto* button = m_frame->findChild<QToolButton*>(QStringLiteral("button%1").arg(ID_HOLIDAY_OR_HELP));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);  // the help again
        QCOMPARE(g_pageDates[1].holiday, 0);
        QVERIFY(m_frame->HelpWnd()->isVisible());
        m_frame->HelpWnd()->close();
        // The Shift of the click counts, though the window system says Shift is up by the time
        // the click is handled; and a Shift pressed only after a plain click does not.
        SetShiftDownNowForTesting(0);
        QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(g_pageDates[1].holiday, 1);
        SetShiftDownNowForTesting(1);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(m_frame->HelpWnd()->isVisible());
        m_frame->HelpWnd()->close();
        QCOMPARE(g_pageDates[1].holiday, 1);
    }

    // Another device's holiday file, put in place as a sync tool puts it: the grid and the
    // caption follow without a key.
    void aHolidayFileChangedElsewhereIsShown() {
        QVERIFY(Start());
        auto* caption = m_frame->findChild<CDayCaption*>(QStringLiteral("dayCaption01"));
        QVERIFY(caption);
        QCOMPARE(CountRedInk(caption->grab().toImage()), 0);
        QVERIFY(QDir().mkpath(m_env->data(QStringLiteral("2001"))));
        const QString file = m_env->data(QStringLiteral("2001/03.hol"));
        {
            QFile part(file + QStringLiteral(".part"));
            QVERIFY(part.open(QIODevice::WriteOnly));
            QVERIFY(part.write("15\r\n") == 4);
        }
        QVERIFY(QFile::rename(file + QStringLiteral(".part"), file));
        QTRY_COMPARE_WITH_TIMEOUT(g_pageDates[1].holiday, 1, 10000);
        const CalendarModel& model = g_pCalsView->model();
        QCOMPARE(model.layout(1).cell(14).useColour, 1);
        QCOMPARE(model.layout(1).cell(3).useColour, 0);  // the 4th, a Sunday the file leaves out
        QTRY_VERIFY(CountRedInk(caption->grab().toImage()) > 10);
        QCOMPARE(HolidayLines(file), QList<QByteArray>{"15"});
    }

    void placementRoundTrip() {
        QVERIFY(Start());
        auto* splitter = m_frame->findChild<QSplitter*>(QStringLiteral("mainSplitter"));
        m_frame->move(40, 30);
        m_frame->resize(800, 520);
        QTRY_COMPARE(m_frame->width(), 800);
        DragSplitterHandle(splitter, 1, 20);
        DragSplitterHandle(splitter, 2, 20);
        QVERIFY(m_frame->close());
        m_frame.reset();

        QCOMPARE(Placement::Read(PlacementPath(), "Videvuva"), (Placement{40, 30, 800, 520, 150, 260}));

        QVERIFY(Start());
        QCOMPARE(m_frame->pos(), QPoint(40, 30));
        QCOMPARE(m_frame->size(), QSize(800, 520));
        splitter = m_frame->findChild<QSplitter*>(QStringLiteral("mainSplitter"));
        QCOMPARE(splitter->sizes()[0], 150);
        QCOMPARE(splitter->sizes()[1], 260);
    }

    // Dragging a bar gives the column left of it the new width and keeps the other stored
    // column as it is; the diary column takes what is left.
    void splitterBarsKeepTheOtherColumn() {
        QVERIFY(Start());
        auto* splitter = m_frame->findChild<QSplitter*>(QStringLiteral("mainSplitter"));
        QVERIFY(splitter);
        const int total = splitter->width() - 2 * splitter->handleWidth();
        DragSplitterHandle(splitter, 1, 20);
        QCOMPARE(splitter->sizes(), (QList<int>{150, 240, total - 390}));
        DragSplitterHandle(splitter, 2, -30);
        QCOMPARE(splitter->sizes(), (QList<int>{150, 210, total - 360}));
        DragSplitterHandle(splitter, 1, -40);
        QCOMPARE(splitter->sizes(), (QList<int>{110, 210, total - 320}));
        QVERIFY(m_frame->close());
        const Placement p = Placement::Read(PlacementPath(), "Videvuva");
        QCOMPARE(p.w0, 110);
        QCOMPARE(p.w1, 210);
    }

    // The stored rectangle is taken as it is, however small; the toolbar is then cut off.
    void smallStoredSizesAreKept_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("narrow") << QSize(300, 479);
        QTest::newRow("low") << QSize(700, 120);
        QTest::newRow("tiny") << QSize(60, 40);
    }
    void smallStoredSizesAreKept() {
        QFETCH(QSize, size);
        Placement stored{10, 20, size.width(), size.height(), 130, 240};
        QVERIFY(stored.Write(PlacementPath(), "Videvuva", false).ok());
        QVERIFY(Start());
        QCOMPARE(m_frame->size(), size);
        // The columns from the left keep their widths as far as there is room.
        auto* splitter = m_frame->findChild<QSplitter*>(QStringLiteral("mainSplitter"));
        const QList<int> sizes = splitter->sizes();
        const int room = sizes[0] + sizes[1] + sizes[2];
        QCOMPARE(sizes, (QList<int>{std::min(130, room), std::clamp(room - 130, 0, 240), std::max(0, room - 370)}));
        // Widened, the window shows them as they were.
        m_frame->resize(800, 479);
        QTRY_COMPARE(m_frame->width(), 800);
        QCOMPARE(splitter->sizes().mid(0, 2), (QList<int>{130, 240}));
        m_frame->resize(size);
        QTRY_COMPARE(m_frame->size(), size);
        QVERIFY(m_frame->close());
        QCOMPARE(Placement::Read(PlacementPath(), "Videvuva"), stored);
    }

    // A size nobody could see or a place off every screen in the settings file: the window is
    // shown whole on the screen with a usable size, and that, not the bad value, is written back.
    void unusableStoredPlacementsShowTheWindow_data() {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<QSize>("size");
        QTest::newRow("cy=0") << QByteArray("x=10\ny=20\ncx=600\ncy=0\n") << QSize(600, 479);
        QTest::newRow("cx=0") << QByteArray("x=10\ny=20\ncx=0\ncy=400\n") << QSize(700, 400);
        QTest::newRow("cy=-5") << QByteArray("x=10\ny=20\ncx=600\ncy=-5\n") << QSize(600, 479);
        QTest::newRow("x=5000,y=5000") << QByteArray("x=5000\ny=5000\ncx=300\ncy=200\n") << QSize(300, 200);
    }
    void unusableStoredPlacementsShowTheWindow() {
        QFETCH(QByteArray, keys);
        QFETCH(QSize, size);
        QVERIFY(QDir().mkpath(QFileInfo(m_env->settingsFile()).path()));
        QFile ini(m_env->settingsFile());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Videvuva]\n" + keys);
        ini.close();
        QVERIFY(Start());
        QVERIFY(m_frame->isVisible());
        QCOMPARE(m_frame->size(), size);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(m_frame->frameGeometry().topLeft()), qPrintable(QStringLiteral("%1,%2").arg(m_frame->x()).arg(m_frame->y())));
        const QPoint shown = m_frame->pos();
        QVERIFY(m_frame->close());
        const Placement p = Placement::Read(PlacementPath(), "Videvuva");
        QCOMPARE(QRect(p.x, p.y, p.cx, p.cy), QRect(shown, size));
    }

    void shiftAtCloseStoresTheDefaults() {
        QVERIFY(Start());
        m_frame->move(3000, 2000);
        m_frame->resize(640, 400);
        SetShiftDownNowForTesting(1);
        QVERIFY(m_frame->close());
        const QByteArray text = ShellTestEnv::ReadAll(m_env->settingsFile());
        QCOMPARE(text, QByteArray("[Videvuva]\nx=0\ny=0\ncx=700\ncy=479\nw0=130\nw1=240\n"));
    }

    void maximisedWindowStoresItsNormalRectangle() {
        QVERIFY(Start());
        m_frame->move(20, 10);
        m_frame->resize(720, 500);
        QTRY_COMPARE(m_frame->width(), 720);
        m_frame->showMaximized();
        QTRY_VERIFY(m_frame->isMaximized());
        QTRY_VERIFY(m_frame->width() > 720);
        QVERIFY(m_frame->close());
        const Placement p = Placement::Read(PlacementPath(), "Videvuva");
        QCOMPARE(QRect(p.x, p.y, p.cx, p.cy), QRect(20, 10, 720, 500));
    }

    void editCommandStates() {
        QVERIFY(Start());
        CPageEdit* page = g_pPageEdit[1];
        auto enabled = [this](int id) { return m_frame->CommandAction(id)->isEnabled(); };
        QVERIFY(!enabled(ID_EDIT_COPY));
        QVERIFY(!enabled(ID_EDIT_CUT));
        QVERIFY(!enabled(ID_EDIT_PASTE));  // the clipboard is empty
        QVERIFY(!enabled(ID_EDIT_UNDO));

        QTest::keyClicks(page, QStringLiteral("abc"));
        QVERIFY(enabled(ID_EDIT_UNDO));
        QVERIFY(!enabled(ID_EDIT_COPY));
        page->selectAll();
        QVERIFY(enabled(ID_EDIT_COPY));
        QVERIFY(enabled(ID_EDIT_CUT));
        m_frame->CommandAction(ID_EDIT_COPY)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QVERIFY(enabled(ID_EDIT_PASTE));
        m_frame->CommandAction(ID_EDIT_CUT)->trigger();
        QCOMPARE(page->toPlainText(), QString());
        m_frame->CommandAction(ID_EDIT_PASTE)->trigger();
        m_frame->CommandAction(ID_EDIT_PASTE)->trigger();
        QCOMPARE(page->toPlainText(), QStringLiteral("abcabc"));
        ExpectOneUndo(page, [this] { m_frame->CommandAction(ID_EDIT_UNDO)->trigger(); });

        // The second keys of the table: Ctrl+Insert, Shift+Delete, Shift+Insert, Alt+Backspace.
        page->setFocus();
        page->selectAll();
        QTest::keyClicks(page, QStringLiteral("abc"));
        page->selectAll();
        QGuiApplication::clipboard()->clear();
        PressKeys(QStringLiteral("Ctrl+Ins"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        PressKeys(QStringLiteral("Shift+Del"));
        QCOMPARE(page->toPlainText(), QString());
        PressKeys(QStringLiteral("Shift+Ins"));
        PressKeys(QStringLiteral("Shift+Ins"));
        QCOMPARE(page->toPlainText(), QStringLiteral("abcabc"));
        ExpectOneUndo(page, [] { PressKeys(QStringLiteral("Alt+Backspace")); });

        // In the date field every edit command is off and its keys do nothing.
        CDateEdit* date = m_frame->DateEdit();
        date->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(date));
        for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO})
            QVERIFY2(!enabled(id), qPrintable(QString::number(id)));
        date->selectAll();
        QVERIFY(!enabled(ID_EDIT_COPY));
        QGuiApplication::clipboard()->setText(QStringLiteral("zzz"));
        PressKeys(QStringLiteral("Ctrl+C"));
        PressKeys(QStringLiteral("Ctrl+V"));
        PressKeys(QStringLiteral("Shift+Ins"));
        PressKeys(QStringLiteral("Ctrl+Z"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("zzz"));
        QCOMPARE(date->text(), QStringLiteral("2001年03月15日"));

        // Back in the page, the states follow it again.
        page->setFocus();
        QVERIFY(enabled(ID_EDIT_PASTE));
        QVERIFY(enabled(ID_EDIT_UNDO));
    }

    // Alt+E opens the menu from the keyboard: the menu bar takes the focus, and the states and
    // the commands are those of the window that had it before.
    void editMenuFromTheKeyboard() {
        QVERIFY(Start());
        CPageEdit* page = g_pPageEdit[1];
        auto* bar = m_frame->findChild<QMenuBar*>(QStringLiteral("menuBar"));
        auto* menu = m_frame->findChild<QMenu*>(QStringLiteral("editMenu"));
        QVERIFY(bar && menu);
        auto enabled = [this](int id) { return m_frame->CommandAction(id)->isEnabled(); };
        QTest::keyClicks(page, QStringLiteral("abc"));
        page->selectAll();
        QGuiApplication::clipboard()->clear();

        KeyToFocus(Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bar));
        QVERIFY(enabled(ID_EDIT_UNDO));
        QVERIFY(enabled(ID_EDIT_CUT));
        QVERIFY(enabled(ID_EDIT_COPY));
        QVERIFY(!enabled(ID_EDIT_PASTE));
        QTest::keyClick(menu, Qt::Key_C);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page));

        // From the date field every item is grey, paste too, though the clipboard holds text.
        m_frame->DateEdit()->setFocus();
        KeyToFocus(Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO})
            QVERIFY2(!enabled(id), qPrintable(QString::number(id)));
        QTest::keyClick(menu, Qt::Key_Escape);
    }

    // Whether paste is enabled comes from the clipboard's change signal: nothing asks the
    // clipboard at a change of day or of the focus (under X each question is a round trip).
    void pasteStateFollowsTheClipboardWithoutAsking() {
        QVERIFY(Start());
        auto* clip = new CountingMimeData;
        clip->setText(QStringLiteral("zzz"));
        QGuiApplication::clipboard()->setMimeData(clip);
        QVERIFY(m_frame->CommandAction(ID_EDIT_PASTE)->isEnabled());
        clip->asked = 0;
        PressKeys(QStringLiteral("F3 F3 F2 F12 F9 F12"));
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-16"));
        QCOMPARE(clip->asked, 0);
        QVERIFY(m_frame->CommandAction(ID_EDIT_PASTE)->isEnabled());
        PressKeys(QStringLiteral("Ctrl+V"));
        QCOMPARE(static_cast<QPlainTextEdit*>(QApplication::focusWidget())->toPlainText(), QStringLiteral("zzz"));
        QGuiApplication::clipboard()->clear();
        QVERIFY(!m_frame->CommandAction(ID_EDIT_PASTE)->isEnabled());
    }

    void searchBoxLimits() {
        QVERIFY(Start());
        PressKeys(QStringLiteral("F9"));
        CSearchCombo* combo = m_frame->SearchCombo();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(combo));
        QLineEdit* edit = combo->lineEdit();
        TypeText(edit, QString(19, QChar(0x6F22)));  // 19 kanji, 38 bytes
        TypeText(edit, QStringLiteral("ab"));        // 40 bytes
        TypeText(edit, QStringLiteral("c"));         // a 41st byte: refused
        QCOMPARE(combo->TextBytes().size(), std::size_t(40));
        QCOMPARE(edit->text(), QString(19, QChar(0x6F22)) + QStringLiteral("ab"));
        edit->clear();
        TypeText(edit, QStringLiteral("a"));
        TypeText(edit, QString(QChar(0x20AC)));  // the euro sign is not in code page 932
        QCOMPARE(edit->text(), QStringLiteral("a"));
        QVERIFY(m_frame->findChild<QLabel*>(QStringLiteral("messagePane"))->toolTip().contains(QChar(0x20AC)));
        // A paste that would pass 40 bytes is cut at a character; one with characters the code
        // page cannot hold keeps the rest, and the note names the first refused.
        edit->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("ab") + QString(30, QChar(0x6F22)));
        PressKeys(QStringLiteral("Ctrl+V"));
        QCOMPARE(edit->text(), QStringLiteral("ab") + QString(19, QChar(0x6F22)));
        QCOMPARE(combo->TextBytes().size(), std::size_t(40));
        edit->clear();
        const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
        QGuiApplication::clipboard()->setText(QStringLiteral("x") + emoji + QStringLiteral("y"));
        PressKeys(QStringLiteral("Ctrl+V"));
        QCOMPARE(edit->text(), QStringLiteral("xy"));
        QCOMPARE(m_frame->findChild<QLabel*>(QStringLiteral("messagePane"))->toolTip(),
                 QStringLiteral("「%1」はページに保存できない文字のため、入力できません").arg(emoji));
        edit->clear();
        // The accelerators still work in the search box.
        PressKeys(QStringLiteral("F3"));
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-16"));
    }

    void failedSaveKeepsTheTextAtClose() {
        QVERIFY(Start());
        CPageEdit* page = g_pPageEdit[1];
        QTest::keyClicks(page, QStringLiteral("plans"));
        InjectWriteFaultForTesting(ENOSPC);
        QString text;
        AnswerModalBox(QStringLiteral("saveFailedBox"), QMessageBox::Cancel, &text);
        QVERIFY(!m_frame->close());
        QVERIFY(text.contains(QStringLiteral("2001年3月15日")));
        QVERIFY(m_frame->isVisible());
        QCOMPARE(page->toPlainText(), QStringLiteral("plans"));
        QVERIFY(!QFile::exists(m_env->data(QStringLiteral("2001/03/15.pla"))));
        QVERIFY(!QFile::exists(m_env->settingsFile()));  // no placement for a close called off

        InjectWriteFaultForTesting(0);
        QVERIFY(m_frame->close());
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.pla"))), QByteArray("plans"));
        QVERIFY(QFile::exists(m_env->settingsFile()));
    }

    // What an input method is still composing is saved with the page: at a close, and at a
    // change of day into the day it was typed on.
    void compositionIsSaved_data() {
        QTest::addColumn<QString>("before");  // keys before typing
        QTest::addColumn<QString>("end");     // "close", or the keys that change the day
        QTest::addColumn<QString>("file");
        QTest::newRow("close") << ""
                               << "close"
                               << "2001/03/15.pla";
        QTest::newRow("diary, close") << "F12"
                                      << "close"
                                      << "2001/03/15.dia";
        QTest::newRow("change of day") << ""
                                       << "F3"
                                       << "2001/03/15.pla";
    }
    void compositionIsSaved() {
        QFETCH(QString, before);
        QFETCH(QString, end);
        QFETCH(QString, file);
        QVERIFY(Start());
        PressKeys(before);
        QWidget* page = QApplication::focusWidget();
        QVERIFY(IndexOfEdit(page) >= 0);
        QTest::keyClicks(page, QStringLiteral("ab"));
        QInputMethodEvent composing(QStringLiteral("にほん"), {});
        QApplication::sendEvent(page, &composing);
        if (end == "close") {
            QVERIFY(m_frame->close());
        } else {
            PressKeys(end);
            QVERIFY(static_cast<CPageEdit*>(page)->toPlainText().isEmpty());  // not carried into the new day
        }
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(file)), QByteArray("ab\x82\xc9\x82\xd9\x82\xf1"));
    }

    // At a session end the rows stay filled (the logout may still be called off). A page that
    // cannot be written and is then discarded goes back to its file's text, still on screen.
    void discardAtASessionEndKeepsThePageOnScreen() {
        QVERIFY(QDir().mkpath(m_env->data(QStringLiteral("2001/03"))));
        QFile file(m_env->data(QStringLiteral("2001/03/15.pla")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
        file.close();
        QVERIFY(Start());
        CPageEdit* page = g_pPageEdit[1];
        QCOMPARE(page->toPlainText(), QStringLiteral("old"));
        page->moveCursor(QTextCursor::End);
        QTest::keyClicks(page, QStringLiteral(" new"));
        InjectWriteFaultForTesting(ENOSPC);
        QString text;
        AnswerModalBox(QStringLiteral("saveFailedBox"), QMessageBox::Discard, &text);
        QVERIFY(m_frame->SaveState(false));
        InjectWriteFaultForTesting(0);
        QVERIFY(text.contains(QStringLiteral("2001年3月15日の予定")));
        QVERIFY(!m_frame->StateSaved());
        QCOMPARE(page->page().day().DayNumber(), 15);
        QCOMPARE(page->toPlainText(), QStringLiteral("old"));
        QVERIFY(!page->IsModified());
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.pla"))), QByteArray("old"));
        QCOMPARE(g_pPageEdit[0]->page().day().DayNumber(), 14);
    }

    void refusedDisplaySwitchKeepsItsCheckMark() {
        QVERIFY(Start());
        QTest::keyClicks(g_pPageEdit[1], QStringLiteral("plans"));
        InjectWriteFaultForTesting(ENOSPC);
        QString text;
        AnswerModalBox(QStringLiteral("saveFailedBox"), QMessageBox::Cancel, &text);
        PressKeys(QStringLiteral("Shift+Esc"));
        QVERIFY(!text.isEmpty());
        QVERIFY(!m_frame->CommandAction(ID_VIEW_THREEYEAR)->isChecked());
        QCOMPARE(GridMonths(), QStringLiteral("2001-02,2001-03,2001-04"));

        InjectWriteFaultForTesting(0);
        m_frame->CommandAction(ID_VIEW_THREEYEAR)->trigger();  // the box took the focus away
        QVERIFY(m_frame->CommandAction(ID_VIEW_THREEYEAR)->isChecked());
        QCOMPARE(GridMonths(), QStringLiteral("1999-03,2000-03,2001-03"));
    }

    void exitCommandClosesAndSaves() {
        QVERIFY(Start());
        QTest::keyClicks(g_pPageEdit[4], QStringLiteral("diary"));
        m_frame->CommandAction(ID_APP_EXIT)->trigger();
        QVERIFY(!m_frame->isVisible());
        QVERIFY(m_frame->StateSaved());
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.dia"))), QByteArray("diary"));
    }

    void aboutBox() {
        CAboutDlg dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Videvuva - ﾊﾞｰｼﾞｮﾝ情報"));
        auto* text = dlg.findChild<QLabel*>(QStringLiteral("aboutText"));
        auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("aboutOk"));
        auto* icon = dlg.findChild<QLabel*>(QStringLiteral("aboutIcon"));
        QVERIFY(text && ok && icon);
        QCOMPARE(text->text(), QStringLiteral("Videvuva Version 2.10"));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());
        QVERIFY(!icon->pixmap().isNull());
        const QFontMetrics fm(dlg.font());
        QVERIFY(AveCharWidth(fm) > 0);
        QCOMPARE(dlg.size(), dlg.MapDialogRect(0, 0, 235, 55).size());
        QCOMPARE(ok->geometry(), dlg.MapDialogRect(178, 7, 50, 14));
        QCOMPARE(text->geometry(), dlg.MapDialogRect(40, 10, 119, 8));
        QCOMPARE(icon->geometry(), dlg.MapDialogRect(11, 17, 20, 20));
        QCOMPARE(dlg.MapDialogRect(4, 8, 0, 0).topLeft(), QPoint(AveCharWidth(fm), fm.height()));
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Return);  // OK is the default button
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(MainFrameTest)
#include "MainFrame_qtest.moc"
