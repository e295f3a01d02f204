#pragma once

#include "common/folder/DriveList.h"
#include "common/folder/FolderBrowser.h"
#include "common/folder/FolderDlgVariant.h"

#include <QDialog>
#include <QIcon>
#include <QList>

#include <array>
#include <optional>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// The modal folder browser of both programs: a tree of the drives (mount points) and their
// folders, OK and Cancel. The variant gives caption, layout and the order of subfolders. Every
// run builds the tree afresh; no message is shown in any case.
class CFolderDlg : public QDialog, private FolderTreeSink {
    Q_OBJECT
public:
    explicit CFolderDlg(const FolderDlgVariant& variant, QWidget* pOwner = nullptr);
    ~CFolderDlg() override;

    // Runs the dialog: QDialog::Accepted after OK, QDialog::Rejected after Cancel, Escape or the
    // close box.
    int DoModal();
    int exec() override;

    // After OK: the path of the folder that was selected (UTF-8, as the file system names it;
    // only a drive's root ends with '/'). Empty after Cancel, and after OK with nothing selected.
    std::string m_strFolder;

    // Dialog units of the dialog's font to pixels.
    QRect MapDialogRect(int x, int y, int cx, int cy) const;

    // Tests: the drives that the following runs show instead of the mount table's; nullopt
    // goes back to the mount table.
    static void SetDrivesForTesting(std::optional<std::vector<Drive>> drives);

public slots:
    void accept() override;

private:
    void createControls();
    void OnInitDialog();
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);

    // FolderTreeSink
    FolderItem InsertItem(FolderItem parent, const std::string& text, FolderPicture picture) override;
    void DeleteItem(FolderItem item) override;
    FolderItem GetParentItem(FolderItem item) const override;
    FolderItem GetChildItem(FolderItem item) const override;
    FolderItem GetNextSiblingItem(FolderItem item) const override;
    std::string GetItemText(FolderItem item) const override;
    FolderItem GetSelectedItem() const override;
    void SelectItem(FolderItem item) override;
    void Expand(FolderItem item) override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    const QIcon& PictureIcon(FolderPicture picture);
    // Adds the children kept back by InsertItem to their item; the tree is whole again.
    void JoinPending() const;
    // After the browser changed the tree: what was kept back joins it, the column fits again.
    void TreeChanged();

    FolderDlgVariant m_variant;
    QTreeWidget* m_tree = nullptr;
    std::array<QIcon, 4> m_pictures;  // by FolderPicture, taken from the style at first use
    // New children of one item in the tree, not yet added: one insertion for a whole folder
    // costs the view a fraction of one for each. Every question to the tree adds them first.
    mutable QTreeWidgetItem* m_pendingOwner = nullptr;
    mutable QList<QTreeWidgetItem*> m_pending;
    FolderBrowser m_browser;
    // Set while a refused expansion is folded back, which is no collapse by the user.
    bool m_bRefusing = false;
    // Set while the opening fills the tree, which is measured once at its end.
    bool m_bFilling = false;
};
