#include "diary/pages/CPageJournal.h"

#include "common/platform/RecoveryStore.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/PageRecovery.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <QWindow>

CPageJournal::CPageJournal(std::string folder, QObject* parent) : QObject(parent), m_strFolder(std::move(folder)) {
    setObjectName(QStringLiteral("pageJournal"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &CPageJournal::Flush);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &CPageJournal::OnFocusWindowChanged);
}

void CPageJournal::Watch(CPageEdit* edit) {
    m_pages.push_back(Page{edit, {}, -1});
    const std::size_t index = m_pages.size() - 1;
    connect(edit->document(), &QTextDocument::contentsChanged, this, &CPageJournal::OnChanged);
    connect(edit->document(), &QTextDocument::modificationChanged, this, &CPageJournal::OnChanged);
    connect(edit, &CPageEdit::pageWritten, this, [this, index] { OnWritten(m_pages[index]); });
}

void CPageJournal::SetEnabled(bool enabled) {
    m_bEnabled = enabled;
    if (!enabled) m_timer.stop();
}

// Looked at once the change is over: text the program sets (a page loaded) passes through a
// modified state on its way in. Not restarted by further typing: words typed 2 s ago are in the
// copy even while the typing goes on.
void CPageJournal::OnChanged() {
    if (!m_bEnabled || m_timer.isActive() || m_bCheckQueued) return;
    m_bCheckQueued = true;
    QMetaObject::invokeMethod(this, &CPageJournal::StartIfChanged, Qt::QueuedConnection);
}

void CPageJournal::StartIfChanged() {
    m_bCheckQueued = false;
    if (!m_bEnabled || m_timer.isActive()) return;
    for (const Page& page : m_pages) {
        if (page.edit && page.edit->IsModified() && page.edit->document()->revision() != page.revision) {
            m_timer.start();
            return;
        }
    }
}

void CPageJournal::Flush() {
    m_timer.stop();
    if (!m_bEnabled) return;
    for (Page& page : m_pages) {
        CPageEdit* edit = page.edit;
        if (!edit || !edit->IsModified() || !edit->page().HasDay() || edit->isReadOnly()) continue;
        const int revision = edit->document()->revision();
        const std::string& path = edit->page().path();
        if (revision == page.revision && path == page.path) continue;
        const IoStatus status = WriteRecovery(m_strFolder, path, edit->UnsavedBytes(),
                                              PageRecoveryBase(edit->page()));
        ++m_nWrites;
        if (!status.ok()) {
            // Tried again at the next change; said once.
            if (!m_bFailing)
                emit statusMessage(QStringLiteral("入力中の内容の控えを書けません: %1")
                                       .arg(QString::fromStdString(status.Message())));
            m_bFailing = true;
            continue;
        }
        m_bFailing = false;
        page.path = path;
        page.revision = revision;
    }
}

// Also a copy that the failure box kept, or one of a change since the last one: whatever this
// run keeps of the page goes.
void CPageJournal::OnWritten(Page& page) {
    if (!page.edit) return;
    (void)RemoveRecovery(m_strFolder, page.edit->page().path());
    page.path.clear();
    page.revision = -1;
}

void CPageJournal::OnFocusWindowChanged(QWindow* window) {
    if (!m_timer.isActive() && !m_bCheckQueued) return;
    for (const Page& page : m_pages) {
        if (page.edit && page.edit->window()->windowHandle() == window) return;
    }
    Flush();
}
