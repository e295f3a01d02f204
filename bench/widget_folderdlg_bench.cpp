// The folder browser's opening on a home folder with many subfolders, against its floor in the
// same run: a plain QDialog of the same size and font with a QTreeWidget that does the same
// folder reads (the drive, each folder on the way to the home folder, the home folder itself),
// the same check of every shown folder for a subfolder of its own and the same sorting, with the
// style's folder icon taken once. Each round opens the browser and the floor in turn, from the
// construction of the dialog to the end of the tree's first paint; a round before the first
// warms up and is not counted. Run it on the offscreen
// platform (the default) and under a real X server (QT_QPA_PLATFORM=xcb with DISPLAY set).
//   --folders=N   subfolders of the home folder (default 10000; every tenth has one of its own)
//   --rounds=N    rounds (default 9)
#include "bench/Spread.h"
#include "common/folder/CFolderDlg.h"
#include "common/folder/FolderBrowser.h"
#include "common/platform/FileSystem.h"
#include "testing/TestDir.h"
#include "common/platform/qt/DialogUnits.h"
#include "common/platform/qt/DiaryFont.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Ends the dialog's modal loop once its tree has been painted for the first time.
class EndAfterPaint : public QObject {
public:
    EndAfterPaint(QDialog* dlg, QTreeWidget* tree) : m_dlg(dlg) { tree->viewport()->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            // After the paint event has been handled.
            QTimer::singleShot(0, m_dlg, &QDialog::reject);
        }
        return false;
    }

private:
    QDialog* m_dlg;
};

// The floor: what any program must do to show the same tree.
class FloorDlg : public QDialog {
public:
    explicit FloorDlg(const FolderDlgVariant& variant) {
        setFont(DiaryPGothicFont(variant.nPointSize));
        setFixedSize(::MapDialogRect(font(), 0, 0, variant.cx, variant.cy).size());
        const auto place = [this](const FolderDlgVariant::Place& p) {
            return ::MapDialogRect(font(), p.x, p.y, p.cx, p.cy);
        };
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setGeometry(place(variant.ok));
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setGeometry(place(variant.cancel));
        tree = new QTreeWidget(this);
        tree->setGeometry(place(variant.tree));
        tree->setHeaderHidden(true);
    }

    // The drive and each folder on the way down to `home`, `home` included, opened in turn.
    bool Fill(const std::string& root, const std::string& home) {
        const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
        auto* item = new QTreeWidgetItem(tree, QStringList(QFile::decodeName(QByteArray::fromStdString(root))));
        item->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
        std::string path = root;
        if (!Open(item, path, folder)) return false;
        for (const std::string& name : Split(home.substr(root.size()))) {
            QTreeWidgetItem* down = nullptr;
            for (int i = 0; i < item->childCount() && down == nullptr; ++i)
                if (item->child(i)->text(0) == QFile::decodeName(QByteArray::fromStdString(name))) down = item->child(i);
            if (down == nullptr) return false;
            item = down;
            path += (path.back() == '/' ? "" : "/") + name;
            if (!Open(item, path, folder)) return false;
        }
        tree->setCurrentItem(item);
        tree->scrollToItem(item);
        return true;
    }

    QTreeWidget* tree = nullptr;

private:
    static std::vector<std::string> Split(const std::string& path) {
        std::vector<std::string> names;
        for (std::size_t start = 0; start < path.size();) {
            std::size_t end = std::min(path.find('/', start), path.size());
            if (end > start) names.push_back(path.substr(start, end - start));
            start = end + 1;
        }
        return names;
    }

    // Reads one folder, keeps its folders, sorts them and adds them below `item` in one go,
    // each marked when it has a folder of its own.
    static bool Open(QTreeWidgetItem* item, const std::string& path, const QIcon& folder) {
        std::vector<DirEntry> entries;
        if (!ListDirectory(path, &entries).ok()) return false;
        std::erase_if(entries, [](const DirEntry& e) { return !e.isFolder; });
        std::sort(entries.begin(), entries.end(),
                  [](const DirEntry& a, const DirEntry& b) { return FolderBrowser::NameLess(a.name, b.name); });
        QList<QTreeWidgetItem*> children;
        children.reserve(static_cast<qsizetype>(entries.size()));
        for (const DirEntry& e : entries) {
            auto* child = new QTreeWidgetItem(QStringList(QFile::decodeName(QByteArray::fromStdString(e.name))));
            child->setIcon(0, folder);
            bool has = false;
            if (HasSubfolder(path + (path.back() == '/' ? "" : "/") + e.name, &has).ok() && has)
                child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            children.append(child);
        }
        item->addChildren(children);
        item->setExpanded(true);
        return true;
    }
};

[[gnu::noinline]] double RunProgram(const FolderDlgVariant& variant, bool* painted) {
    const Clock::time_point t0 = Clock::now();
    CFolderDlg dlg(variant);
    EndAfterPaint end(&dlg, dlg.findChild<QTreeWidget*>(QStringLiteral("folderTree")));
    dlg.DoModal();
    const Clock::time_point t1 = Clock::now();
    *painted = end.painted;
    return std::chrono::duration<double>(t1 - t0).count();
}

[[gnu::noinline]] double RunFloor(const FolderDlgVariant& variant, const std::string& root, const std::string& home, bool* painted) {
    const Clock::time_point t0 = Clock::now();
    FloorDlg dlg(variant);
    EndAfterPaint end(&dlg, dlg.tree);
    const bool filled = dlg.Fill(root, home);
    dlg.exec();
    const Clock::time_point t1 = Clock::now();
    *painted = filled && end.painted;
    return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const long folders = Option(argc, argv, "--folders", 10000);
    const long rounds = std::max(1L, Option(argc, argv, "--rounds", 9));
    TestDir dir;
    if (!dir.ok()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    dir.SetXdgEnvironment();
    const std::string root = dir / "c/";
    const std::string home = dir / "c/home/many";
    for (long i = 0; i < folders; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Folder %05ld", (i * 7919) % folders);
        fs::create_directories(home + "/" + name + (i % 10 == 0 ? "/inner" : ""));
    }
    dir.SetEnv("HOME", home);
    CFolderDlg::SetDrivesForTesting(std::vector<Drive>{{root, DRIVE_FIXED}});
    QApplication app(argc, argv);
    std::printf("platform %s, %ld subfolders, %ld rounds\n", qPrintable(QGuiApplication::platformName()), folders,
                rounds);

    const FolderDlgVariant variant = FolderDlgVariant::Diary();
    std::vector<double> program, floor, ratio;
    // Round 0 warms up (fonts, the style's images, the folders' inodes) and is not counted.
    for (long r = 0; r <= rounds; ++r) {
        bool p1 = false, p2 = false;
        const double f = RunFloor(variant, root, home, &p1);
        const double p = RunProgram(variant, &p2);
        if (!p1 || !p2) {
            std::fprintf(stderr, "a dialog did not paint\n");
            return 1;
        }
        if (r == 0) continue;
        floor.push_back(f);
        program.push_back(p);
        ratio.push_back(p / f);
    }
    const Spread f = SpreadOf(floor), p = SpreadOf(program), q = SpreadOf(ratio);
    std::printf("FolderDlg/Open  floor %.1f / %.1f / %.1f ms  program %.1f / %.1f / %.1f ms  "
                "ratio %.2f / %.2f / %.2f (min / median / max; aim <= 1.2)\n",
                f.min * 1e3, f.median * 1e3, f.max * 1e3, p.min * 1e3, p.median * 1e3, p.max * 1e3, q.min, q.median,
                q.max);
    CFolderDlg::SetDrivesForTesting(std::nullopt);
    return 0;
}
