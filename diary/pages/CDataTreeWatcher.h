#pragma once

#include "diary/pages/DataTreeWatch.h"

#include <QObject>
#include <QStringList>

class QSocketNotifier;

// The watch of the data tree in the event loop: the kernel's notifications arrive through a
// QSocketNotifier on the inotify descriptor, so nothing wakes the program while nothing
// changes. The page views follow what it reports.
class CDataTreeWatcher : public QObject {
    Q_OBJECT
public:
    explicit CDataTreeWatcher(QObject* parent = nullptr);

    // Opens the watch; says once on statusMessage when the tree cannot be watched (whole).
    void Start();
    DataTreeWatch& watch() { return m_watch; }

signals:
    // The folders ("." , "yyyy", "yyyy/mm") in which something changed, each once.
    void foldersChanged(const QStringList& folders);
    void statusMessage(const QString& text);

private:
    void OnReadable();
    void NoteLimit();

    DataTreeWatch m_watch;
    QSocketNotifier* m_notifier = nullptr;
    bool m_bLimitNoted = false;
};
