/*
 * Bridges the folder watch to Qt signals: Start opens the watch and ties a notifier to its
 * descriptor, and from then on OnReadable drains the changes whenever the event loop finds it
 * readable. If opening fails, no notifier is made and only statusMessage is emitted.
 */
#include "diary/pages/CDataTreeWatcher.h"

#include <QSocketNotifier>

CDataTreeWatcher::CDataTreeWatcher(std::string dataFolder, QObject* parent)
    : QObject(parent), m_strFolder(std::move(dataFolder)) {
    setObjectName(QStringLiteral("dataTreeWatcher"));
}

void CDataTreeWatcher::Start() {
    const IoStatus status = m_watch.Start();
    if (!status.ok()) {
        emit statusMessage(QStringLiteral("データフォルダーの変更を監視できません: %1。ほかの場所での変更は保存のときにまとめます")
                               .arg(QString::fromStdString(status.Explanation())));
        return;
    }
    m_notifier = new QSocketNotifier(m_watch.Descriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CDataTreeWatcher::OnReadable);
    NoteLimit();
    emit started();
    // What changed before the watch began was not seen: the followers look at everything again.
    emit foldersChanged({QStringLiteral(".")});
}

void CDataTreeWatcher::NoteLimit() {
    // NoteLimit is asked at the end of Start and again after every read; the flag keeps the
    // message to one.
    if (m_bLimitNoted || !m_watch.LimitReached()) return;
    m_bLimitNoted = true;
    emit statusMessage(QStringLiteral("監視できるフォルダーの数 (fs.inotify.max_user_watches) が足りません。"
                                      "表示中の日だけを監視し、検索のたびに日付の一覧を作り直します"));
}

void CDataTreeWatcher::OnReadable() {
    QStringList folders;
    for (const DataTreeWatch::Change& change : m_watch.ReadChanges()) {
        const QString folder = QString::fromStdString(change.folder);
        // Three changes in 2001/02 give one entry.
        if (!folders.contains(folder)) folders.append(folder);
    }
    NoteLimit();
    if (!folders.isEmpty()) emit foldersChanged(folders);
}
