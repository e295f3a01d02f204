#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <string>
#include <vector>

class CPageEdit;
class QWindow;

// The unsaved-text journal: a changed page's text is kept as a recovery copy (RecoveryStore)
// 2 s after its first change since the last copy, and at once when the window loses the focus,
// so that a crash, a power cut or a forced end loses at most the last moments of typing. The
// page file itself is written only at the moments of saving; a save of the page removes its
// copy. One single-shot timer, started by a change: nothing runs while nothing changes.
class CPageJournal : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 2000;

    // Copies go to the store under data folder `folder`.
    explicit CPageJournal(std::string folder, QObject* parent = nullptr);

    // Journals this page from now on.
    void Watch(CPageEdit* edit);
    // Off: nothing is journalled (and nothing written) until it is turned on again.
    void SetEnabled(bool enabled);
    // Writes the copies that are due now instead of when the timer runs out.
    void Flush();
    bool IsPending() const { return m_timer.isActive(); }
    int WriteCount() const { return m_nWrites; }

signals:
    // A copy could not be written: why, for the status bar. Said once until a copy succeeds.
    void statusMessage(const QString& text);

private:
    struct Page {
        QPointer<CPageEdit> edit;
        std::string path;     // the file of the text last copied
        int revision = -1;    // the document's revision then
    };
    void OnChanged();
    void StartIfChanged();
    void OnWritten(Page& page);
    void OnFocusWindowChanged(QWindow* window);

    std::string m_strFolder;
    std::vector<Page> m_pages;
    QTimer m_timer;
    bool m_bEnabled = true;
    bool m_bFailing = false;
    bool m_bCheckQueued = false;
    int m_nWrites = 0;
};
