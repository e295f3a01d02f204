#pragma once

#include "common/platform/RecoveryStore.h"

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;

// Offered at start-up when the program last ended with pages (or holiday marks) not written
// and kept as recovery copies (the unsaved-text journal after a crash, what could not be
// written at the end): each can be shown, saved to its day, dropped, or kept for later. A
// copy's text is read only when it is shown or saved.
class CRecoveryDlg : public QDialog {
    Q_OBJECT
public:
    // The copies of this data folder that name a file of the diary.
    CRecoveryDlg(std::vector<RecoveryEntry> entries, QWidget* parent = nullptr);

    // Whether a copy was saved to its file (the pages on screen must be read again).
    bool SavedAny() const { return m_bSavedAny; }
    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    void createControls();
    void OnShow();
    void OnSave();
    void OnDrop();
    void Take(int row);
    void Failed(const QString& text);
    void UpdateButtons();

    std::vector<RecoveryEntry> m_entries;
    QListWidget* m_list = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_drop = nullptr;
    bool m_bSavedAny = false;
};
