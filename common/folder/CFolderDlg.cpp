#include "common/folder/CFolderDlg.h"

#include "common/platform/qt/DialogUnits.h"
#include "common/platform/qt/DiaryFont.h"

#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>

namespace {

std::optional<std::vector<Drive>> g_testDrives;

// The item's text as the file system gave it: names need not be valid UTF-8.
constexpr int kNameRole = Qt::UserRole;

QTreeWidgetItem* Item(FolderItem item) {
    return static_cast<QTreeWidgetItem*>(item);
}

}  // namespace

CFolderDlg::CFolderDlg(const FolderDlgVariant& variant, QWidget* pOwner)
    : QDialog(pOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_variant(variant), m_browser(*this, variant.bSortSubfolders) {
    setObjectName(QStringLiteral("folderDialog"));
    setWindowTitle(QString::fromStdString(m_variant.strCaption));
    setFont(DiaryPGothicFont(m_variant.nPointSize));
    setModal(true);
    setFixedSize(MapDialogRect(0, 0, m_variant.cx, m_variant.cy).size());
    createControls();
}

CFolderDlg::~CFolderDlg() = default;

void CFolderDlg::SetDrivesForTesting(std::optional<std::vector<Drive>> drives) {
    g_testDrives = std::move(drives);
}

QRect CFolderDlg::MapDialogRect(int x, int y, int cx, int cy) const {
    return ::MapDialogRect(font(), x, y, cx, cy);
}

void CFolderDlg::createControls() {
    const auto place = [this](const FolderDlgVariant::Place& p) { return MapDialogRect(p.x, p.y, p.cx, p.cy); };

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("folderOk"));
    ok->setDefault(true);
    ok->setGeometry(place(m_variant.ok));
    connect(ok, &QPushButton::clicked, this, &CFolderDlg::accept);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("folderCancel"));
    cancel->setGeometry(place(m_variant.cancel));
    connect(cancel, &QPushButton::clicked, this, &CFolderDlg::reject);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("folderTree"));
    m_tree->setGeometry(place(m_variant.tree));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The column is as wide as the names it shows (the tree scrolls sideways for a long one), but
    // measured once after each change of the tree rather than at each step of it.
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_tree->header()->setStretchLastSection(false);
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &CFolderDlg::OnItemExpanded);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &CFolderDlg::OnItemCollapsed);

    if (m_variant.bIcon) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("folderIcon"));
        const QRect r = place(m_variant.icon);
        icon->setGeometry(r);
        icon->setPixmap(QIcon(QString::fromStdString(m_variant.strIconPath)).pixmap(r.size()));
    }

    setTabOrder(ok, cancel);
    setTabOrder(cancel, m_tree);
}

int CFolderDlg::DoModal() {
    return exec();
}

int CFolderDlg::exec() {
    m_strFolder.clear();
    OnInitDialog();
    const int result = QDialog::exec();
    if (result != Accepted) m_strFolder.clear();
    return result;
}

void CFolderDlg::OnInitDialog() {
    m_tree->clear();
    std::vector<Drive> drives;
    if (g_testDrives)
        drives = *g_testDrives;
    else
        (void)ListDrives(&drives);  // no mount table: no drives, and no message
    const char* home = std::getenv("HOME");
    m_bFilling = true;
    m_browser.Init(drives, home ? home : "");
    m_bFilling = false;
    TreeChanged();
    if (QTreeWidgetItem* current = m_tree->currentItem()) m_tree->scrollToItem(current);
    // The first tab stop has the focus, as in every dialog of the program.
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("folderOk"))) ok->setFocus(Qt::OtherFocusReason);
}

void CFolderDlg::accept() {
    m_strFolder = m_browser.SelectedPath();
    QDialog::accept();
}

void CFolderDlg::OnItemExpanded(QTreeWidgetItem* item) {
    if (m_bRefusing) return;
    if (!m_browser.OnItemExpanding(item, true)) {
        // The tree has already opened the item: close it again, quietly.
        JoinPending();
        m_bRefusing = true;
        item->setExpanded(false);
        m_bRefusing = false;
    }
    TreeChanged();
}

void CFolderDlg::OnItemCollapsed(QTreeWidgetItem* item) {
    if (m_bRefusing) return;
    m_browser.OnItemExpanding(item, false);
    TreeChanged();
}

void CFolderDlg::TreeChanged() {
    if (m_bFilling) return;
    JoinPending();
    m_tree->resizeColumnToContents(0);
}

void CFolderDlg::JoinPending() const {
    if (m_pendingOwner == nullptr) return;
    m_pendingOwner->addChildren(m_pending);
    m_pending.clear();
    m_pendingOwner = nullptr;
}

bool CFolderDlg::eventFilter(QObject* watched, QEvent* event) {
    // '*' would open every folder below the selected one, reading the whole disk while the
    // dialog stands still.
    if (watched == m_tree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Asterisk)
        return true;
    return QDialog::eventFilter(watched, event);
}

FolderItem CFolderDlg::InsertItem(FolderItem parent, const std::string& text, FolderPicture picture) {
    QTreeWidgetItem* owner = parent ? Item(parent) : m_tree->invisibleRootItem();
    // Filled before it joins the tree: each change of an item in the tree is news to the view.
    auto* item = new QTreeWidgetItem;
    const QByteArray name = QByteArray::fromStdString(text);
    item->setText(0, QFile::decodeName(name));
    item->setData(0, kNameRole, name);
    if (!text.empty()) item->setIcon(0, PictureIcon(picture));
    if (owner->treeWidget() == nullptr) {
        // Below a pending item: not in the tree yet, so the view hears nothing of it.
        owner->addChild(item);
    } else {
        // The children of an item in the tree join it in one step, at the next question.
        if (owner != m_pendingOwner) JoinPending();
        m_pendingOwner = owner;
        m_pending.append(item);
    }
    return item;
}

// The style decodes its images again at each standardIcon call, which would cost more than all
// else at the opening of a large folder: every item shares one icon for each picture.
const QIcon& CFolderDlg::PictureIcon(FolderPicture picture) {
    QIcon& icon = m_pictures[static_cast<std::size_t>(picture)];
    if (icon.isNull()) {
        QStyle::StandardPixmap pixmap = QStyle::SP_DirIcon;
        switch (picture) {
        case FolderPicture::HardDisk: pixmap = QStyle::SP_DriveHDIcon; break;
        case FolderPicture::Floppy: pixmap = QStyle::SP_DriveFDIcon; break;
        case FolderPicture::Cd: pixmap = QStyle::SP_DriveCDIcon; break;
        case FolderPicture::Folder: break;
        }
        icon = style()->standardIcon(pixmap);
    }
    return icon;
}

void CFolderDlg::DeleteItem(FolderItem item) {
    JoinPending();
    QTreeWidgetItem* owner = Item(item)->parent() ? Item(item)->parent() : m_tree->invisibleRootItem();
    std::unique_ptr<QTreeWidgetItem> gone(owner->takeChild(owner->indexOfChild(Item(item))));
}

FolderItem CFolderDlg::GetParentItem(FolderItem item) const {
    JoinPending();
    return Item(item)->parent();
}

FolderItem CFolderDlg::GetChildItem(FolderItem item) const {
    JoinPending();
    return Item(item)->childCount() > 0 ? Item(item)->child(0) : nullptr;
}

FolderItem CFolderDlg::GetNextSiblingItem(FolderItem item) const {
    JoinPending();
    QTreeWidgetItem* owner = Item(item)->parent() ? Item(item)->parent() : m_tree->invisibleRootItem();
    return owner->child(owner->indexOfChild(Item(item)) + 1);
}

std::string CFolderDlg::GetItemText(FolderItem item) const {
    JoinPending();
    return Item(item)->data(0, kNameRole).toByteArray().toStdString();
}

FolderItem CFolderDlg::GetSelectedItem() const {
    JoinPending();
    return m_tree->currentItem();
}

void CFolderDlg::SelectItem(FolderItem item) {
    JoinPending();
    m_tree->setCurrentItem(Item(item));
}

void CFolderDlg::Expand(FolderItem item) {
    JoinPending();
    if (!Item(item)->isExpanded()) Item(item)->setExpanded(true);
}
