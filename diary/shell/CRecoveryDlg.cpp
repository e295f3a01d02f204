/*
 * Lists the recovery copies and lets the user view, write back or discard them one at a time. Row
 * i of the list stands for m_entries[i], and the button handlers use the current row as an index;
 * Take removes a finished copy from both sides so that they stay in step. A copy leaves the list
 * only after its operation succeeded; a failure is reported and the copy stays for another try.
 * The dialog accepts itself when the last copy is gone, while the button for later rejects it and
 * leaves the rest untouched.
 */
#include "diary/shell/CRecoveryDlg.h"

#include "common/platform/qt/DiaryMessageBox.h"

#include "common/platform/Cp932.h"
#include "diary/pages/PageRecovery.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The page or month a copy belongs to, as the dialog names it.
QString TitleOf(const RecoveryEntry& e) {
    return QString::fromStdString(RecoveryTitle(RecoveryTargetOf(e.relPath)));
}

}  // namespace

CRecoveryDlg::CRecoveryDlg(std::vector<RecoveryEntry> entries, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("recoveryDlg"));
    setWindowTitle(QStringLiteral("Videvuva"));
    // Done before the controls are built, because the list rows are numbered by what remains.
    // Count therefore leaves out copies whose path names no valid target.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const RecoveryEntry& e) { return !RecoveryTargetOf(e.relPath).valid; }),
                  entries.end());
    m_entries = std::move(entries);
    createControls();
}

void CRecoveryDlg::createControls() {
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("前回の終了時に保存されていなかった内容の控えが残っています。\n"
                                           "控えを選んで、［表示］で内容を見るか、［元の日に保存］でその日の"
                                           "ファイルに書き戻してください。いらない控えは［控えを破棄］で捨てられます。\n"
                                           "［後で］を押すと控えはそのまま残り、次に起動したときにまた表示されます。"),
                            this);
    text->setObjectName(QStringLiteral("recoveryText"));
    layout->addWidget(text);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("recoveryList"));
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const RecoveryEntry& e = m_entries[i];
        const QString title = TitleOf(e);
        QString item = QStringLiteral("%1（%2）").arg(title, QString::fromStdString(e.relPath));
        // Several runs may have left a copy of one page: when each was made tells them apart.
        const bool several = (i > 0 && m_entries[i - 1].relPath == e.relPath) ||
                             (i + 1 < m_entries.size() && m_entries[i + 1].relPath == e.relPath);
        // Only neighbouring entries were compared, so copies of one page are told apart by time
        // only if they come next to each other. The division turns nanoseconds into the
        // milliseconds Qt expects.
        if (several)
            item += QDateTime::fromMSecsSinceEpoch(e.writtenNs / 1000000).toString(QStringLiteral(" yyyy/MM/dd HH:mm:ss"));
        m_list->addItem(item);
    }
    // The signal for a changed row is not connected yet, so UpdateButtons is called by hand at the
    // end. With an empty list the row stays -1.
    m_list->setCurrentRow(0);
    layout->addWidget(m_list);

    auto* buttons = new QDialogButtonBox(this);
    // ActionRole buttons do not close the dialog; their handlers decide what happens to it.
    m_show = buttons->addButton(QStringLiteral("表示(&S)"), QDialogButtonBox::ActionRole);
    m_show->setObjectName(QStringLiteral("recoveryShow"));
    m_save = buttons->addButton(QStringLiteral("元の日に保存(&A)"), QDialogButtonBox::ActionRole);
    m_save->setObjectName(QStringLiteral("recoverySave"));
    m_drop = buttons->addButton(QStringLiteral("控えを破棄(&D)"), QDialogButtonBox::ActionRole);
    m_drop->setObjectName(QStringLiteral("recoveryDrop"));
    QPushButton* later = buttons->addButton(QStringLiteral("後で(&L)"), QDialogButtonBox::RejectRole);
    later->setObjectName(QStringLiteral("recoveryLater"));
    layout->addWidget(buttons);
    connect(m_show, &QPushButton::clicked, this, &CRecoveryDlg::OnShow);
    connect(m_save, &QPushButton::clicked, this, &CRecoveryDlg::OnSave);
    connect(m_drop, &QPushButton::clicked, this, &CRecoveryDlg::OnDrop);
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, &CRecoveryDlg::UpdateButtons);
    UpdateButtons();
}

// The current row is -1 when nothing is selected, and then there is no copy to act on.
void CRecoveryDlg::UpdateButtons() {
    const bool any = m_list->currentRow() >= 0;
    m_show->setEnabled(any);
    m_save->setEnabled(any);
    m_drop->setEnabled(any);
}

void CRecoveryDlg::OnShow() {
    const int row = m_list->currentRow();
    if (row < 0) return;
    const RecoveryEntry& e = m_entries[static_cast<std::size_t>(row)];
    std::string bytes;
    // A copy that cannot be read is reported and stays in the list.
    if (const IoStatus status = ReadRecoveryText(e, &bytes); !status.ok()) {
        Failed(QStringLiteral("%1の控えを読めませんでした。\n%2").arg(m_list->currentItem()->text(),
                                                                QString::fromStdString(status.Message())));
        return;
    }
    std::string utf8;
    // Text that is not valid CP932 is shown as Latin-1, which has a character for every byte, so
    // something can always be displayed.
    const QString text = Utf8FromCp932(bytes, &utf8) ? QString::fromStdString(utf8) : QString::fromLatin1(bytes);
    // Releases the raw text before the nested dialog, which may stay open for long.
    bytes = std::string();
    QDialog view(this);
    view.setObjectName(QStringLiteral("recoveryView"));
    view.setWindowTitle(m_list->currentItem()->text());
    auto* layout = new QVBoxLayout(&view);
    auto* edit = new QPlainTextEdit(text, &view);
    edit->setObjectName(QStringLiteral("recoveryViewText"));
    edit->setReadOnly(true);
    layout->addWidget(edit);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &view);
    // The Close button has the reject role, so the box emits rejected and not accepted.
    connect(close, &QDialogButtonBox::rejected, &view, &QDialog::reject);
    layout->addWidget(close);
    view.resize(420, 300);
    view.exec();
}

// Asks before replacing a file that differs from what the copy was made against, then writes and
// takes the copy off the list.
void CRecoveryDlg::OnSave() {
    const int row = m_list->currentRow();
    if (row < 0) return;
    const RecoveryEntry& e = m_entries[static_cast<std::size_t>(row)];
    const QString title = TitleOf(e);
    // True also when the file could not be read; `unreadable` then holds the reason, and the
    // question says that no comparison was possible.
    if (IoStatus unreadable; FileChangedSinceRecovery(e, &unreadable)) {
        const QString question =
            unreadable.ok()
                ? QStringLiteral("%1は、その後に別の内容で保存されています。\n控えの内容で置き換えますか？").arg(title)
                : QStringLiteral("%1のファイルを読めないため、控えの内容と比べられません。\n理由: %2\n"
                                 "控えの内容で置き換えますか？")
                      .arg(title, QString::fromStdString(unreadable.Explanation()));
        const auto ask = MakeDiaryBox(QMessageBox::Warning, QStringLiteral("recoveryReplaceBox"), question,
                                      {QMessageBox::No, QMessageBox::Yes}, this);
        // Closing the box any other way counts as No: neither the file nor the copy is touched.
        if (ask->exec() != QMessageBox::Yes) return;
    }
    const IoStatus status = SaveRecoveredText(e);
    if (!status.ok()) {
        Failed(QStringLiteral("%1を保存できませんでした。\nファイル: %2\n理由: %3")
                   .arg(title, QString::fromStdString(e.relPath), QString::fromStdString(status.Explanation())));
        return;
    }
    // Set only after a successful write and never reset, so it holds even if the user then puts
    // off the remaining copies.
    m_bSavedAny = true;
    // Comes last, because it erases the entry that `e` refers to.
    Take(row);
}

// The copy goes only after a Yes and a successful removal; on any other outcome its row stays.
void CRecoveryDlg::OnDrop() {
    const int row = m_list->currentRow();
    if (row < 0) return;
    const RecoveryEntry& e = m_entries[static_cast<std::size_t>(row)];
    const QString title = TitleOf(e);
    const auto ask = MakeDiaryBox(QMessageBox::Warning, QStringLiteral("recoveryDropBox"),
                                  QStringLiteral("%1の控えを破棄しますか？\n破棄した内容は元に戻せません。").arg(title),
                                  {QMessageBox::No, QMessageBox::Yes}, this);
    if (ask->exec() != QMessageBox::Yes) return;
    if (const IoStatus status = RemoveRecovery(e); !status.ok()) {
        Failed(QStringLiteral("%1の控えを破棄できませんでした。\n%2").arg(title, QString::fromStdString(status.Message())));
        return;
    }
    Take(row);
}

// Removes the row from both sides: with three copies, taking row 1 makes the old row 2 the new row
// 1 in each. References into m_entries from `row` on are invalid afterwards.
void CRecoveryDlg::Take(int row) {
    m_entries.erase(m_entries.begin() + row);
    // takeItem hands the item over to the caller, so the unique_ptr deletes it.
    std::unique_ptr<QListWidgetItem> item(m_list->takeItem(row));
    if (m_entries.empty()) accept();
}

void CRecoveryDlg::Failed(const QString& text) {
    MakeDiaryBox(QMessageBox::Warning, QStringLiteral("recoverySaveFailedBox"), text, {QMessageBox::Ok}, this)->exec();
}
