#pragma once

#include "diary/pages/DataTreeWatch.h"

#include <QObject>
#include <QStringList>

#include <string>

class QSocketNotifier;

// The watch of the data tree in the event loop: the kernel's notifications arrive through a
// QSocketNotifier on the inotify descriptor, so nothing wakes the program while nothing
// changes. The page views follow what it reports.
class CDataTreeWatcher : public QObject {
    Q_OBJECT
public:
    // `dataFolder`: the data folder's absolute path, which names its copies in the recovery store.
    explicit CDataTreeWatcher(std::string dataFolder, QObject* parent = nullptr);

    // Opens the watch; says once on statusMessage when the tree cannot be watched (whole).
    // Then `started`, and a change of the data folder itself ("." on foldersChanged): what
    // changed before the watch began was not seen.
    void Start();
    DataTreeWatch& watch() { return m_watch; }
    const std::string& dataFolder() const { return m_strFolder; }

signals:
    // The folders ("." , "yyyy", "yyyy/mm") in which something changed, each once.
    void foldersChanged(const QStringList& folders);
    void started();
    void statusMessage(const QString& text);

private:
    void OnReadable();
    void NoteLimit();

    std::string m_strFolder;
    DataTreeWatch m_watch;
    QSocketNotifier* m_notifier = nullptr;
    bool m_bLimitNoted = false;
};
