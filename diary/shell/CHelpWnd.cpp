#include "diary/shell/CHelpWnd.h"

#include "common/platform/qt/DiaryFont.h"
#include "diary/shell/CHelpBrowser.h"
#include "diary/shell/CToolBarOverflow.h"
#include "res/diary/CDiaryResources.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

constexpr int kTopicRole = Qt::UserRole;

bool ReadFile(const QString& path, QByteArray* out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    *out = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// The help is a window of its own to a screen reader (a plain widget would be a part of one).
QAccessibleInterface* HelpWindowAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("CHelpWnd") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

CHelpWnd::CHelpWnd(QWidget* parent) : QWidget(parent, Qt::Window) {
    static const bool factoryInstalled = (QAccessible::installFactory(&HelpWindowAccessible), true);
    (void)factoryInstalled;
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Videvuva ヘルプ"));
    // Beside the main window, the icon of a second window; a help window of its own is the
    // program's only window and has the whole icon.
    setWindowIcon(parent != nullptr ? CDiaryResources::WindowIcon() : CDiaryResources::ProgramIcon());
    setFont(DiaryPGothicFont(9));
    resize(760, 560);

    createActions();
    m_pBrowser = new CHelpBrowser(this);
    m_pBrowser->document()->setDefaultFont(DiaryPGothicFont(10));
    m_pBrowser->setAccessibleName(QStringLiteral("本文"));
    m_pBrowser->viewport()->installEventFilter(this);  // the page's paints, for Activate
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, &CHelpWnd::OnSourceChanged);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, m_pBack, &QAction::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, m_pForward, &QAction::setEnabled);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("helpSplitter"));
    splitter->addWidget(createContentsTree());
    splitter->addWidget(m_pBrowser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 540});

    m_pNote = new QLabel(this);
    m_pNote->setObjectName(QStringLiteral("helpNote"));
    m_pNote->setWordWrap(true);
    m_pNote->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createToolBar());
    layout->addWidget(splitter, 1);
    layout->addWidget(m_pNote);
}

void CHelpWnd::createActions() {
    auto make = [this](const char* name, const QString& text, const QList<QKeySequence>& keys) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    m_pContents = make("helpContentsAction", QStringLiteral("目次"), {QKeySequence(Qt::ALT | Qt::Key_Home)});
    m_pBack = make("helpBackAction", QStringLiteral("戻る"), {QKeySequence(Qt::ALT | Qt::Key_Left)});
    m_pForward = make("helpForwardAction", QStringLiteral("進む"), {QKeySequence(Qt::ALT | Qt::Key_Right)});
    m_pClose = make("helpCloseAction", QStringLiteral("閉じる"), {QKeySequence(Qt::Key_Escape)});
    m_pBack->setEnabled(false);
    m_pForward->setEnabled(false);
    connect(m_pContents, &QAction::triggered, this, &CHelpWnd::ShowContents);
    connect(m_pBack, &QAction::triggered, this, [this] { m_pBrowser->backward(); });
    connect(m_pForward, &QAction::triggered, this, [this] { m_pBrowser->forward(); });
    connect(m_pClose, &QAction::triggered, this, &QWidget::close);
}

QToolBar* CHelpWnd::createToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("helpToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    for (QAction* a : {m_pContents, m_pBack, m_pForward, m_pClose}) bar->addAction(a);
    CToolBarOverflow::Describe(bar);
    return bar;
}

QTreeWidget* CHelpWnd::createContentsTree() {
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QStringLiteral("helpContents"));
    m_pTree->setAccessibleName(QStringLiteral("目次"));
    m_pTree->setHeaderHidden(true);
    m_pTree->setColumnCount(1);
    // Every entry is one line of the same font: the height of one row is that of all, and the
    // tree need not measure each entry's text to lay itself out.
    m_pTree->setUniformRowHeights(true);
    m_pTree->setContextMenuPolicy(Qt::PreventContextMenu);
    connect(m_pTree, &QTreeWidget::itemActivated, this, &CHelpWnd::OnTreeItemActivated);
    connect(m_pTree, &QTreeWidget::itemClicked, this, &CHelpWnd::OnTreeItemActivated);
    return m_pTree;
}

QString CHelpWnd::ResourceDir() {
    CDiaryResources::Init();
    return QStringLiteral(":/diary/help");
}

bool CHelpWnd::LoadFrom(const QString& dir, QString* error) {
    QByteArray help, contents;
    const QString helpPath = dir + QLatin1Char('/') + QString::fromLatin1(HelpFile::kHelpName);
    const QString contentsPath = dir + QLatin1Char('/') + QString::fromLatin1(HelpFile::kContentsName);
    if (!ReadFile(helpPath, &help)) {
        *error = QStringLiteral("%1 を読み込めません").arg(helpPath);
        return false;
    }
    if (!ReadFile(contentsPath, &contents)) {
        *error = QStringLiteral("%1 を読み込めません").arg(contentsPath);
        return false;
    }
    std::string fault;
    if (!m_help.Load(help.toStdString(), contents.toStdString(), &fault)) {
        *error = QString::fromStdString(fault);
        return false;
    }
    return true;
}

bool CHelpWnd::LoadHelp(const QString& dir, QString* error) {
    m_pNote->hide();
    QString fault;
    const bool present = QFileInfo::exists(dir + QLatin1Char('/') + QString::fromLatin1(HelpFile::kHelpName)) ||
                         QFileInfo::exists(dir + QLatin1Char('/') + QString::fromLatin1(HelpFile::kContentsName));
    m_bFromResources = !present || !LoadFrom(dir, &fault);
    if (m_bFromResources) {
        QString builtIn;
        if (!LoadFrom(ResourceDir(), &builtIn)) {
            *error = present ? fault : builtIn;
            return false;
        }
        if (present) {
            m_pNote->setText(QStringLiteral("プログラムのフォルダーにあるヘルプファイルを読めないため、"
                                            "組み込みのヘルプを表示しています（%1）")
                                 .arg(fault));
            m_pNote->show();
        }
    }
    m_pBrowser->SetHelp(&m_help);
    // A page shown from the help read before comes from the new one, or goes.
    if (!m_pBrowser->CurrentTopic().isEmpty()) m_pBrowser->reload();
    FillContentsTree();
    return true;
}

QString CHelpWnd::LoadFailureText(const QString& error) {
    return QStringLiteral("ヘルプを表示できません。\n%1\nVidevuva をインストールし直してください。").arg(error);
}

QString CHelpWnd::LoadNote() const {
    return m_pNote->isHidden() ? QString() : m_pNote->text();
}

void CHelpWnd::FillContentsTree() {
    m_pTree->clear();
    std::vector<QTreeWidgetItem*> parents;  // the last item of each level
    for (const HelpContentsEntry& entry : m_help.Contents()) {
        parents.resize(static_cast<std::size_t>(entry.level - 1));
        QTreeWidgetItem* item = parents.empty() ? new QTreeWidgetItem(m_pTree) : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromStdString(entry.title));
        item->setData(0, kTopicRole, QString::fromStdString(entry.topic));
        parents.push_back(item);
    }
    m_pTree->expandAll();
}

void CHelpWnd::Open() {
    // A window not shown yet is mapped first: the window manager frames it while the page is
    // laid out, and the page is in place before the first paint, which comes from the event loop.
    if (!isVisible()) show();
    ShowContents();
}

void CHelpWnd::Activate() {
    // Asked for before the window is mapped, an activation waits for the mapping and then for a
    // round trip to the display server, in front of the first paint. After the paint it is not
    // seen; a window manager that focuses new windows has done so by then anyway.
    if (!m_bPainted) {
        m_bActivateWhenPainted = true;
        return;
    }
    // A minimised window is not mapped, and an activation waits for the mapping: restored first.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

bool CHelpWnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == m_pBrowser->viewport()) {
        m_bPainted = true;
        // Queued: the rest of the window's paint and its way to the screen come first.
        if (std::exchange(m_bActivateWhenPainted, false))
            QMetaObject::invokeMethod(this, &CHelpWnd::Activate, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void CHelpWnd::hideEvent(QHideEvent* event) {
    // A window minimised (hidden by the window system) is not mapped anew by its activation.
    if (!event->spontaneous()) m_bPainted = false;
    QWidget::hideEvent(event);
}

void CHelpWnd::ShowContents() {
    ShowTopic(QString::fromLatin1(HelpFile::kContentsTopic));
}

void CHelpWnd::ShowTopic(const QString& id) {
    // The page shown already stays as it is, without a second step in the history.
    if (id != m_pBrowser->CurrentTopic()) m_pBrowser->ShowTopic(id);
}

void CHelpWnd::OnTreeItemActivated(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    const QString topic = item->data(0, kTopicRole).toString();
    if (topic.isEmpty())
        item->setExpanded(!item->isExpanded());
    else
        ShowTopic(topic);
}

// The tree follows the page shown, whichever way it was reached.
void CHelpWnd::OnSourceChanged(const QUrl& url) {
    const QString topic = CHelpBrowser::TopicOf(url);
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it) {
        if ((*it)->data(0, kTopicRole).toString() == topic) {
            const QSignalBlocker block(m_pTree);
            m_pTree->setCurrentItem(*it);
            return;
        }
    }
    m_pTree->clearSelection();
}
