#include "testing/ShellTestSupport.h"

#include "diary/calendar/CalendarModel.h"
#include "diary/shell/CHelpBrowser.h"
#include "diary/shell/CHelpWnd.h"
#include "res/diary/Resource.h"

#include <QAccessible>
#include <QAction>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>

#include <set>

namespace {

QString DateText(const CalDate& d) {
    return QString::asprintf("%04d-%02d-%02d", d.year, d.month, d.DayNumber());
}

// The link targets of the page a browser shows, as its document holds them.
QStringList DocumentLinks(const QTextDocument* doc) {
    QStringList links;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isAnchor() && !f.anchorHref().isEmpty() && !links.contains(f.anchorHref())) links << f.anchorHref();
        }
    return links;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

}  // namespace

class HelpWndTest : public QObject, protected ShellFrameFixture {
    Q_OBJECT

private slots:
    void init() { NewEnv(); }
    void cleanup() { EndFrame(); }

    // F11 opens the help at its contents, read from the two files the build put beside the
    // program; the menu item and the toolbar button without Shift open it as well.
    void f11OpensTheContents() {
        QVERIFY(Start());
        KeyToFocus(Qt::Key_F11);
        CHelpWnd* help = m_frame->HelpWnd();
        QVERIFY(help);
        // A window with a parent counts as active for qWaitForWindowActive at once: wait for
        // the activation itself.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(help));
        QCOMPARE(help->Browser()->CurrentTopic(), QStringLiteral("contents"));
        QVERIFY(!help->FromResources());
        QVERIFY(help->LoadNote().isEmpty());
        QCOMPARE(help->Browser()->documentTitle(), QString::fromStdString(help->Help().Find("contents")->title));
        QVERIFY(help->findChild<QTreeWidget*>(QStringLiteral("helpContents"))->topLevelItemCount() > 0);
        // The main window's images at the sizes a window manager draws, without the large ones
        // that a window sends to the display with its icon when it is made.
        const QList<QSize> sizes = help->windowIcon().availableSizes();
        QCOMPARE(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
        for (const QSize& size : sizes)
            QCOMPARE(help->windowIcon().pixmap(size).toImage(), m_frame->windowIcon().pixmap(size).toImage());
        QCOMPARE(m_frame->windowIcon().availableSizes().size(), 7);

        // Elsewhere in the help, then F11 again: back at the contents, the same window.
        help->ShowTopic(QString::fromStdString(help->Help().Topics().back().id));
        QVERIFY(help->Browser()->CurrentTopic() != QStringLiteral("contents"));
        help->close();
        m_frame->CommandAction(ID_HELP_FINDER)->trigger();
        QCOMPARE(m_frame->HelpWnd(), help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->Browser()->CurrentTopic(), QStringLiteral("contents"));
        help->close();
        m_frame->CommandAction(ID_HOLIDAY_OR_HELP)->trigger();
        QVERIFY(help->isVisible());
        QCOMPARE(g_pageDates[1].holiday, 0);
    }

    // The window's first paint already shows the contents page with its scroll bar: the page is
    // put in after the window is shown, but before the event loop paints it.
    void theFirstPaintShowsTheContents() {
        QVERIFY(Start());
        struct FirstPagePaint : QObject {
            int paints = 0;
            QString topic;
            bool scrollBar = false;
            bool eventFilter(QObject* object, QEvent* event) override {
                const auto* browser = qobject_cast<const CHelpBrowser*>(object->parent());
                if (event->type() == QEvent::Paint && browser != nullptr && object == browser->viewport() &&
                    paints++ == 0) {
                    topic = browser->CurrentTopic();
                    scrollBar = browser->verticalScrollBar()->isVisible();
                }
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        KeyToFocus(Qt::Key_F11);
        CHelpWnd* help = m_frame->HelpWnd();
        QVERIFY(help);
        QTRY_VERIFY(watch.paints > 0);
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.topic, QStringLiteral("contents"));
        QVERIFY(watch.scrollBar);
    }

    // F11 with the help minimised brings it back (under X its activation alone would wait for a
    // mapping that never comes).
    void f11RestoresTheMinimisedHelp() {
        QVERIFY(Start());
        KeyToFocus(Qt::Key_F11);
        CHelpWnd* help = m_frame->HelpWnd();
        QVERIFY(help && QTest::qWaitForWindowExposed(help));
        help->showMinimized();
        QTRY_VERIFY(help->isMinimized());
        m_frame->CommandAction(ID_HELP_FINDER)->trigger();
        QVERIFY(!help->isMinimized());
        QVERIFY(help->isVisible());
    }

    // A first page shown in an open window is laid out at the width of the view it ends in: with
    // the scroll bar when it is taller than the view, across the whole view when it fits.
    void theFirstPageTakesTheWidthItIsShownAt() {
        QTemporaryDir dir;
        WriteFile(dir.path() + QStringLiteral("/VIDEVUVA.HLP"), "VIDEVUVA HELP 1\n@topic contents 目次\n<p>短いページ</p>\n");
        WriteFile(dir.path() + QStringLiteral("/VIDEVUVA.CNT"), "VIDEVUVA CONTENTS 1\n1 contents 目次\n");
        const struct {
            QString dir;
            bool scrollBar;
        } cases[] = {{dir.path(), false}, {QCoreApplication::applicationDirPath(), true}};
        for (const auto& c : cases) {
            CHelpWnd help;
            QString error;
            QVERIFY2(help.LoadHelp(c.dir, &error), qPrintable(error));
            QVERIFY(!help.FromResources());
            help.resize(760, 560);
            help.Open();
            QVERIFY(QTest::qWaitForWindowExposed(&help));
            CHelpBrowser* browser = help.Browser();
            QCOMPARE(browser->CurrentTopic(), QStringLiteral("contents"));
            QCOMPARE(browser->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
            QCOMPARE(browser->verticalScrollBar()->isVisible(), c.scrollBar);
            QCOMPARE(browser->document()->pageSize().width(), qreal(browser->viewport()->width()));
        }
    }

    // A screen reader finds the help as a window named by its title, with its contents and
    // its text named.
    void aScreenReaderNamesItsParts() {
        QVERIFY(Start());
        KeyToFocus(Qt::Key_F11);
        CHelpWnd* help = m_frame->HelpWnd();
        QVERIFY(help);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(help);
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), help->windowTitle());
        QCOMPARE(QAccessible::queryAccessibleInterface(help->findChild<QTreeWidget*>(QStringLiteral("helpContents")))
                     ->text(QAccessible::Name),
                 QStringLiteral("目次"));
        QCOMPARE(QAccessible::queryAccessibleInterface(help->Browser())->text(QAccessible::Name), QStringLiteral("本文"));
        // In a window too narrow for its toolbar, the toolbar's overflow button shows, and it is named too.
        auto* overflow = help->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(overflow);
        help->resize(100, help->height());
        QTRY_VERIFY(overflow->isVisible());
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(overflow);
        QVERIFY(button && !button->state().invisible);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("ツールバーの続き"));
    }

    // The help opens whole on the main window's screen, even over a main window low on it.
    void theHelpOpensWholeOnTheMainWindowsScreen() {
        QVERIFY(Start());
        const QRect screen = m_frame->screen()->availableGeometry();
        m_frame->move(screen.left(), screen.bottom() - 100);
        KeyToFocus(Qt::Key_F11);
        CHelpWnd* help = m_frame->HelpWnd();
        QVERIFY(help);
        QTRY_VERIFY(help->isVisible());
        QVERIFY2(screen.contains(help->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(help->x()).arg(help->y()).arg(help->width()).arg(help->height())));
        QCOMPARE(help->size(), QSize(760, 560).boundedTo(screen.size()));
        // Centred over the main window it would pass the screen's bottom: it is moved up just
        // as far as that takes.
        QCOMPARE(help->frameGeometry().bottom(), screen.bottom());
    }

    // Every page is reached from the contents page by its links, and every link and every
    // entry of the contents tree shows a page of the help.
    void everyPageReachableFromTheContents() {
        CHelpWnd help;
        QString error;
        QVERIFY2(help.LoadHelp(QCoreApplication::applicationDirPath(), &error), qPrintable(error));
        QVERIFY(!help.FromResources());
        CHelpBrowser* browser = help.Browser();
        std::set<QString> seen;
        QStringList todo{QStringLiteral("contents")};
        while (!todo.isEmpty()) {
            const QString id = todo.takeFirst();
            if (seen.count(id)) continue;
            seen.insert(id);
            help.ShowTopic(id);
            QCOMPARE(browser->CurrentTopic(), id);
            const HelpTopic* topic = help.Help().Find(id.toStdString());
            QVERIFY2(topic, qPrintable(id));
            QCOMPARE(browser->documentTitle(), QString::fromStdString(topic->title));
            QVERIFY2(browser->toPlainText().size() > 200, qPrintable(id));  // a page, not a stub
            for (const QString& link : DocumentLinks(browser->document())) {
                QVERIFY2(help.Help().Find(link.toStdString()), qPrintable(id + QStringLiteral(" -> ") + link));
                todo << link;
            }
        }
        QCOMPARE(seen.size(), help.Help().Topics().size());

        auto* tree = help.findChild<QTreeWidget*>(QStringLiteral("helpContents"));
        QVERIFY(tree);
        int pages = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QString topic = (*it)->data(0, Qt::UserRole).toString();
            if (topic.isEmpty()) continue;
            ++pages;
            emit tree->itemActivated(*it, 0);
            QCOMPARE(browser->CurrentTopic(), topic);
            QCOMPARE(tree->currentItem(), *it);
        }
        QVERIFY(pages >= 9);  // the contents and a page for each area
    }

    // The help window takes its own keys: Esc closes it, and the main window's keys (Esc back
    // to today, F3 next day) do nothing there. Back in the main window they work again.
    void helpKeysStayInTheHelpWindow() {
        QVERIFY(Start());
        KeyToFocus(Qt::Key_F3);
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-16"));
        KeyToFocus(Qt::Key_F11);
        CHelpWnd* help = m_frame->HelpWnd();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(help));
        CHelpBrowser* browser = help->Browser();
        browser->setFocus();
        QVERIFY(browser->hasFocus());

        const QString first = DocumentLinks(browser->document()).value(0);
        QVERIFY(!first.isEmpty());
        help->ShowTopic(first);
        KeyToFocus(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(browser->CurrentTopic(), QStringLiteral("contents"));
        KeyToFocus(Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(browser->CurrentTopic(), first);
        KeyToFocus(Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(browser->CurrentTopic(), QStringLiteral("contents"));

        KeyToFocus(Qt::Key_F3);
        KeyToFocus(Qt::Key_F11, Qt::ShiftModifier);
        KeyToFocus(Qt::Key_Escape);
        QVERIFY(!help->isVisible());
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-16"));
        QCOMPARE(g_pageDates[1].holiday, 0);

        m_frame->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_frame.get()));
        KeyToFocus(Qt::Key_Escape);
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
    }

    // The help comes from beside the program when both files are there and sound; otherwise
    // from the copy in the program, with a note when a file there could not be used.
    void helpFilesOrTheBuiltInCopy() {
        QTemporaryDir dir;
        const QString hlp = dir.path() + QStringLiteral("/VIDEVUVA.HLP");
        const QString cnt = dir.path() + QStringLiteral("/VIDEVUVA.CNT");
        CHelpWnd help;
        QString error;
        QVERIFY(help.LoadHelp(dir.path(), &error));  // none there: the built-in copy, silently
        QVERIFY(help.FromResources());
        QVERIFY(help.LoadNote().isEmpty());
        const std::size_t builtInTopics = help.Help().Topics().size();

        WriteFile(hlp, "VIDEVUVA HELP 1\n@topic contents 目次\n<p>小さなヘルプ</p>\n");
        WriteFile(cnt, "VIDEVUVA CONTENTS 1\n1 contents 目次\n");
        QVERIFY(help.LoadHelp(dir.path(), &error));
        QVERIFY(!help.FromResources());
        QCOMPARE(help.Help().Topics().size(), std::size_t(1));
        help.ShowContents();
        QVERIFY(help.Browser()->toPlainText().contains(QStringLiteral("小さなヘルプ")));
        const QString smallContents = help.Browser()->toPlainText();

        WriteFile(hlp, "VIDEVUVA HELP 1\n@topic contents 目次\n<p><a href=\"gone\">x</a></p>\n");
        QVERIFY(help.LoadHelp(dir.path(), &error));
        QVERIFY(help.FromResources());
        QCOMPARE(help.Help().Topics().size(), builtInTopics);
        QVERIFY(help.LoadNote().contains(QStringLiteral("gone")));
        help.ShowContents();  // the page of the help now read, not the one shown before
        QVERIFY(help.Browser()->toPlainText() != smallContents);
        QCOMPARE(help.Browser()->documentTitle(), QString::fromStdString(help.Help().Find("contents")->title));

        QVERIFY(QFile::remove(cnt));  // one file alone is no help either
        WriteFile(hlp, "VIDEVUVA HELP 1\n@topic contents 目次\n<p>x</p>\n");
        QVERIFY(help.LoadHelp(dir.path(), &error));
        QVERIFY(help.FromResources());
        QVERIFY(help.LoadNote().contains(QStringLiteral("VIDEVUVA.CNT")));
    }

    // The pages load nothing but the help's own topics: no image or style sheet from a file, a
    // web address taken for a file name, or a data: address.
    void thePagesLoadNoFile() {
        QTemporaryDir dir;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString png = dir.path() + QStringLiteral("/secret.png");
        QVERIFY(image.save(png));
        // Where a web address taken for a file name would lead from the working folder.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("http:/example.org")));
        QVERIFY(QFile::copy(png, dir.path() + QStringLiteral("/http:/example.org/secret.png")));
        QVERIFY(QDir::setCurrent(dir.path()));
        CHelpWnd help;
        QString error;
        QVERIFY(help.LoadHelp(QCoreApplication::applicationDirPath(), &error));
        help.ShowContents();
        QTextDocument* page = help.Browser()->document();
        for (const QUrl& url : {QUrl::fromLocalFile(png), QUrl(QStringLiteral("http://example.org/secret.png")),
                                QUrl(QStringLiteral("secret.png")),
                                QUrl(QStringLiteral("data:text/plain;base64,c2VjcmV0"))}) {
            for (int type : {int(QTextDocument::ImageResource), int(QTextDocument::StyleSheetResource)}) {
                const QVariant loaded = page->resource(type, url);
                QVERIFY2(loaded.isNull(), qPrintable(url.toString()));
            }
        }
        // The topics themselves still come.
        QVERIFY(help.Browser()->toPlainText().size() > 10);
        QVERIFY(QDir::setCurrent(m_env->dataDir()));
    }

    // A link out of the help (a web page, a file) is never followed.
    void noLinkLeavesTheHelp() {
        CHelpWnd help;
        QString error;
        QVERIFY(help.LoadHelp(QCoreApplication::applicationDirPath(), &error));
        help.ShowContents();
        for (const char* url : {"https://example.org/", "file:///etc/passwd", "/etc/passwd", "../VIDEVUVA.HLP"}) {
            help.Browser()->setSource(QUrl(QString::fromLatin1(url)));
            QCOMPARE(help.Browser()->CurrentTopic(), QStringLiteral("contents"));
            QVERIFY(
                !help.Browser()->loadResource(QTextDocument::HtmlResource, QUrl(QString::fromLatin1(url))).isValid());
        }
    }
};

QTEST_MAIN(HelpWndTest)
#include "HelpWnd_qtest.moc"
