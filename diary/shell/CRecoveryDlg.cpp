#include "diary/shell/CRecoveryDlg.h"

#include "common/platform/qt/DiaryMessageBox.h"

#include "common/platform/Cp932.h"
#include "diary/pages/PageRecovery.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

CRecoveryDlg::CRecoveryDlg(std::vector<RecoveryEntry> entries, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("recoveryDlg"));
    setWindowTitle(QStringLiteral("Videvuva"));
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const RecoveryEntry& e) { return !RecoveryTargetOf(e.relPath).valid; }),
                  entries.end());
    m_entries = std::move(entries);
    createControls();
}

void CRecoveryDlg::createControls() {
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("前回の終了時に保存できなかった内容の控えが残っています。\n"
                                           "控えを選んで、［表示］で内容を見るか、［元の日に保存］でその日の"
                                           "ファイルに書き戻してください。\n"
                                           "［後で］を押すと控えはそのまま残り、次に起動したときにまた表示されます。"),
                            this);
    text->setObjectName(QStringLiteral("recoveryText"));
    layout->addWidget(text);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("recoveryList"));
    for (const RecoveryEntry& e : m_entries) {
        const QString title = QString::fromStdString(RecoveryTitle(RecoveryTargetOf(e.relPath)));
        m_list->addItem(QStringLiteral("%1 (%2)").arg(title, QString::fromStdString(e.relPath)));
    }
    m_list->setCurrentRow(0);
    layout->addWidget(m_list);

    auto* buttons = new QDialogButtonBox(this);
    m_show = buttons->addButton(QStringLiteral("表示(&S)"), QDialogButtonBox::ActionRole);
    m_show->setObjectName(QStringLiteral("recoveryShow"));
    m_save = buttons->addButton(QStringLiteral("元の日に保存(&A)"), QDialogButtonBox::ActionRole);
    m_save->setObjectName(QStringLiteral("recoverySave"));
    QPushButton* later = buttons->addButton(QStringLiteral("後で(&L)"), QDialogButtonBox::RejectRole);
    later->setObjectName(QStringLiteral("recoveryLater"));
    layout->addWidget(buttons);
    connect(m_show, &QPushButton::clicked, this, &CRecoveryDlg::OnShow);
    connect(m_save, &QPushButton::clicked, this, &CRecoveryDlg::OnSave);
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, &CRecoveryDlg::UpdateButtons);
    UpdateButtons();
}

void CRecoveryDlg::UpdateButtons() {
    const bool any = m_list->currentRow() >= 0;
    m_show->setEnabled(any);
    m_save->setEnabled(any);
}

void CRecoveryDlg::OnShow() {
    const int row = m_list->currentRow();
    if (row < 0) return;
    const RecoveryEntry& e = m_entries[static_cast<std::size_t>(row)];
    std::string utf8;
    const QString text = Utf8FromCp932(e.bytes, &utf8) ? QString::fromStdString(utf8) : QString::fromLatin1(e.bytes);
    QDialog view(this);
    view.setObjectName(QStringLiteral("recoveryView"));
    view.setWindowTitle(m_list->currentItem()->text());
    auto* layout = new QVBoxLayout(&view);
    auto* edit = new QPlainTextEdit(text, &view);
    edit->setObjectName(QStringLiteral("recoveryViewText"));
    edit->setReadOnly(true);
    layout->addWidget(edit);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &view);
    connect(close, &QDialogButtonBox::rejected, &view, &QDialog::reject);
    layout->addWidget(close);
    view.resize(420, 300);
    view.exec();
}

void CRecoveryDlg::OnSave() {
    const int row = m_list->currentRow();
    if (row < 0) return;
    const RecoveryEntry& e = m_entries[static_cast<std::size_t>(row)];
    const QString title = QString::fromStdString(RecoveryTitle(RecoveryTargetOf(e.relPath)));
    if (IoStatus unreadable; FileDiffersFromRecovery(e, &unreadable)) {
        const QString question =
            unreadable.ok()
                ? QStringLiteral("%1は、その後に別の内容で保存されています。\n控えの内容で置き換えますか？").arg(title)
                : QStringLiteral("%1のファイルを読めないため、控えの内容と比べられません。\n理由: %2\n"
                                 "控えの内容で置き換えますか？")
                      .arg(title, QString::fromStdString(unreadable.Explanation()));
        const auto ask = MakeDiaryBox(QMessageBox::Warning, QStringLiteral("recoveryReplaceBox"), question,
                                      {QMessageBox::No, QMessageBox::Yes}, this);
        if (ask->exec() != QMessageBox::Yes) return;
    }
    const IoStatus status = SaveRecoveredText(e);
    if (!status.ok()) {
        MakeDiaryBox(
            QMessageBox::Warning, QStringLiteral("recoverySaveFailedBox"),
            QStringLiteral("%1を保存できませんでした。\nファイル: %2\n理由: %3")
                .arg(title, QString::fromStdString(e.relPath), QString::fromStdString(status.Explanation())),
            {QMessageBox::Ok}, this)
            ->exec();
        return;
    }
    m_bSavedAny = true;
    m_entries.erase(m_entries.begin() + row);
    std::unique_ptr<QListWidgetItem> item(m_list->takeItem(row));
    if (m_entries.empty()) accept();
}
