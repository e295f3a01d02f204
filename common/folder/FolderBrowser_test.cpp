/*
 * Tests the folder browser against real folders on disk and a tree control kept in memory. The
 * fixture creates folders that stand for drives, the browser fills the tree through
 * FolderTreeSink, and the tree calls back into OnItemExpanding when an item is opened or closed.
 * The tests act as the user, expanding, collapsing and selecting, then compare the drawn tree or
 * the paths the browser builds. A closed item holds either nothing or one placeholder with empty
 * text, which gives it its button. Some tests change the folders between steps to show when the
 * disk is read again.
 */
#include "common/folder/FolderBrowser.h"

#include "common/platform/FileSystem.h"
#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// A tree control in memory that behaves as the real one: an expansion asks the browser first.
class FakeTree : public FolderTreeSink {
public:
    struct Node {
        std::string text;
        Node* parent = nullptr;
        // Held by pointer, so a FolderItem given to the browser stays valid when this vector grows
        // or loses another child.
        std::vector<std::unique_ptr<Node>> children;
        bool expanded = false;
        FolderPicture picture = FolderPicture::Folder;
    };

    FolderBrowser* browser = nullptr;
    // Stands above the top-level items and is not an item itself: InsertItem takes nullptr for it,
    // and GetParentItem gives nullptr in its place.
    Node root;
    Node* selected = nullptr;
    int expandCalls = 0;

    FolderItem InsertItem(FolderItem parent, const std::string& text, FolderPicture picture) override {
        Node* owner = parent ? N(parent) : &root;
        owner->children.push_back(std::make_unique<Node>());
        Node* node = owner->children.back().get();
        node->text = text;
        node->parent = owner;
        node->picture = picture;
        return node;
    }
    void DeleteItem(FolderItem item) override {
        Node* node = N(item);
        // Walks up from the selection before anything is freed. If the deleted item is the
        // selected one or an ancestor of it, the selection is lost, so a browser that wants to
        // keep one must move it first.
        for (Node* s = selected; s; s = s->parent)
            if (s == node) selected = nullptr;
        std::erase_if(node->parent->children, [&](const auto& c) { return c.get() == node; });
    }
    FolderItem GetParentItem(FolderItem item) const override {
        Node* parent = N(item)->parent;
        return parent == &root ? nullptr : parent;
    }
    FolderItem GetChildItem(FolderItem item) const override {
        return N(item)->children.empty() ? nullptr : N(item)->children.front().get();
    }
    FolderItem GetNextSiblingItem(FolderItem item) const override {
        auto& siblings = N(item)->parent->children;
        // Writing the bound as i + 1 keeps the unsigned arithmetic from wrapping and leaves the
        // last sibling to the nullptr below.
        for (std::size_t i = 0; i + 1 < siblings.size(); ++i)
            if (siblings[i].get() == item) return siblings[i + 1].get();
        return nullptr;
    }
    std::string GetItemText(FolderItem item) const override { return N(item)->text; }
    FolderItem GetSelectedItem() const override { return selected; }
    void SelectItem(FolderItem item) override { selected = N(item); }
    void Expand(FolderItem item) override {
        if (N(item)->expanded || N(item)->children.empty()) return;
        ++expandCalls;
        // The browser's answer becomes the state: after a refusal the item stays closed, although
        // its children may have changed during the call.
        N(item)->expanded = browser->OnItemExpanding(item, true);
    }
    // Not part of the sink, since only a test closes items. The item already counts as closed when
    // the browser hears of it, and the browser's answer is not used.
    void Collapse(FolderItem item) {
        if (!N(item)->expanded) return;
        N(item)->expanded = false;
        browser->OnItemExpanding(item, false);
    }

    // The item below `from` reached by the texts of `names`.
    Node* Find(std::initializer_list<std::string> names, Node* from = nullptr) {
        Node* node = from ? from : &root;
        for (const std::string& name : names) {
            // Only direct children are compared, so a folder inside a closed item is not found:
            // nothing but the placeholder is there yet. A missing name gives nullptr.
            Node* next = nullptr;
            for (auto& c : node->children)
                if (c->text == name) next = c.get();
            if (!next) return nullptr;
            node = next;
        }
        return node;
    }

    // One line an item: its text ("?" for a placeholder), then "+" when it has children but is
    // closed, "-" when open, and "*" when selected. Drive roots are given without `prefix`.
    std::string Render(const std::string& prefix) const {
        std::string out;
        RenderNode(root, -1, prefix, &out);
        return out;
    }

private:
    static Node* N(FolderItem item) { return static_cast<Node*>(item); }
    void RenderNode(const Node& node, int depth, const std::string& prefix, std::string* out) const {
        // The root comes in at depth -1: it prints no line, and its children are drawn at depth 0
        // without indentation.
        if (depth >= 0) {
            std::string text = node.text.empty() ? "?" : node.text;
            if (depth == 0 && text.starts_with(prefix)) text = text.substr(prefix.size());
            *out += std::string(2 * depth, ' ') + text;
            if (!node.children.empty()) *out += node.expanded ? " -" : " +";
            if (&node == selected) *out += " *";
            *out += '\n';
            if (!node.expanded) {
                // A closed item with children must have exactly one, without text. Real subfolders
                // left behind by a collapse would fail here, in whichever test draws the tree.
                for (auto& c : node.children) EXPECT_TRUE(c->text.empty() && node.children.size() == 1) << c->text;
                return;
            }
        }
        for (auto& c : node.children) RenderNode(*c, depth + 1, prefix, out);
    }
};

class FolderBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        // Folders for a, d and h are left out on purpose, so those drives cannot be read. Under c,
        // beta and zeta have no subfolders and must show no button.
        for (const char* folder : {"c/Windows/System", "c/Windows/Fonts", "c/zeta", "c/Alpha/x", "c/beta",
                                   "c/Users/me/Documents/2001", "c/Users/me/.config", "e/share/x", "f/more"})
            fs::create_directories(m_dir / folder);
        // A plain file beside the folders, which must not appear in the tree.
        TestDir::WriteBytes(m_dir / "c/file.txt", "not a folder");
        fs::create_directories(m_dir / "g");
    }

    // A: removable without a medium, C: fixed, D: CD-ROM without a medium, E: network, F: a
    // second fixed drive, G: an empty RAM disk, H: of no type.
    std::vector<Drive> Drives() const {
        return {{Root("a"), DRIVE_REMOVABLE}, {Root("c"), DRIVE_FIXED}, {Root("d"), DRIVE_CDROM},
                {Root("e"), DRIVE_REMOTE},    {Root("f"), DRIVE_FIXED}, {Root("g"), DRIVE_RAMDISK},
                {Root("h"), DRIVE_UNKNOWN}};
    }
    // The division binds first, so the slash is added to the finished path. Render cuts the
    // directory's part off again, leaving "c/".
    std::string Root(const std::string& name) const { return m_dir / name + "/"; }
    std::string Render() const { return m_tree.Render(m_dir.Path() + "/"); }

    void Open(bool sorted, const std::string& home = "") {
        m_browser = std::make_unique<FolderBrowser>(m_tree, sorted);
        // Must be set before Init, because Init already expands items and the tree then calls the
        // browser.
        m_tree.browser = m_browser.get();
        m_browser->Init(Drives(), home);
    }

    TestDir m_dir;
    FakeTree m_tree;
    // Declared after the tree, so it is destroyed before the tree it was built on.
    std::unique_ptr<FolderBrowser> m_browser;
};

TEST_F(FolderBrowserTest, OpeningShowsTheDrivesWithTheFirstFixedOneOpen) {
    Open(true);
    // Names sort without regard to case, so beta stands between Alpha and Users. The empty g has
    // no button, and h, the drive of no type, is absent.
    EXPECT_EQ(Render(),
              "a/ +\n"  // never read: its placeholder stands although the folder does not exist
              "c/ - *\n"
              "  Alpha +\n"
              "  beta\n"
              "  Users +\n"
              "  Windows +\n"
              "  zeta\n"
              "d/ +\n"
              "e/ +\n"
              "f/ +\n"
              "g/\n");
    EXPECT_EQ(m_tree.Find({Root("a")})->picture, FolderPicture::Floppy);
    EXPECT_EQ(m_tree.Find({Root("c")})->picture, FolderPicture::HardDisk);
    EXPECT_EQ(m_tree.Find({Root("d")})->picture, FolderPicture::Cd);
    EXPECT_EQ(m_tree.Find({Root("e")})->picture, FolderPicture::HardDisk);
    EXPECT_EQ(m_browser->SelectedPath(), Root("c"));
}

TEST_F(FolderBrowserTest, UnsortedSubfoldersKeepTheListingsOrder) {
    Open(false);
    std::vector<DirEntry> listing;
    // Reads the same folder independently and keeps its order, so the test holds whatever order
    // the file system gives.
    ASSERT_TRUE(ListDirectory(Root("c"), &listing).ok());
    std::string expected;
    for (const DirEntry& e : listing)
        if (e.isFolder) expected += e.name + "\n";
    std::string shown;
    for (auto& c : m_tree.Find({Root("c")})->children) shown += c->text + "\n";
    EXPECT_EQ(shown, expected);
}

TEST_F(FolderBrowserTest, PathsEndWithASlashOnlyAtADrivesRoot) {
    Open(true);
    FakeTree::Node* windows = m_tree.Find({Root("c"), "Windows"});
    // System exists as an item only after this expansion; before it, Windows holds just its
    // placeholder.
    m_tree.Expand(windows);
    m_tree.SelectItem(m_tree.Find({"System"}, windows));
    EXPECT_EQ(m_browser->SelectedPath(), m_dir / "c/Windows/System");
    EXPECT_EQ(m_browser->GetItemPath(windows), m_dir / "c/Windows");
    EXPECT_EQ(m_browser->GetItemPath(m_tree.Find({Root("f")})), Root("f"));
}

TEST_F(FolderBrowserTest, ADriveThatCannotBeReadKeepsItsButtonUntilAMediumComes) {
    Open(true);
    FakeTree::Node* a = m_tree.Find({Root("a")});
    // The folder for a does not exist, so the browser refuses. The placeholder must remain, or
    // there would be no button to try again with.
    m_tree.Expand(a);
    EXPECT_FALSE(a->expanded);
    ASSERT_EQ(a->children.size(), 1u);  // the placeholder again

    fs::create_directories(m_dir / "a/photos/2001");
    m_tree.Expand(a);
    EXPECT_TRUE(a->expanded);
    // photos gets a placeholder because it contains 2001, which is not itself in the tree yet.
    EXPECT_EQ(m_tree.Find({"photos"}, a)->children.size(), 1u);

    // A medium with files but no folder: refused, and the button is gone.
    FakeTree::Node* d = m_tree.Find({Root("d")});
    fs::create_directories(m_dir / "d");
    TestDir::WriteBytes(m_dir / "d/readme.txt", "x");
    m_tree.Expand(d);
    EXPECT_FALSE(d->expanded);
    EXPECT_TRUE(d->children.empty());
}

TEST_F(FolderBrowserTest, CollapsingForgetsAndTheNextExpansionReadsAgain) {
    Open(true);
    FakeTree::Node* c = m_tree.Find({Root("c")});
    FakeTree::Node* windows = m_tree.Find({"Windows"}, c);
    m_tree.Expand(windows);
    m_tree.SelectItem(m_tree.Find({"Fonts"}, windows));
    // Both changes happen while Windows is open and Fonts is selected, so the tree is out of date
    // until it is read again.
    fs::create_directories(m_dir / "c/Windows/Temp");
    fs::remove(m_dir / "c/Windows/Fonts");

    // This deletes all items below c, so the windows pointer is dead from here on and Windows is
    // looked up anew below. The item c itself stays.
    m_tree.Collapse(c);
    EXPECT_EQ(m_tree.selected, c);  // the selection moved up instead of vanishing
    EXPECT_EQ(Render(), "a/ +\nc/ + *\nd/ +\ne/ +\nf/ +\ng/\n");
    m_tree.Expand(c);
    m_tree.Expand(m_tree.Find({"Windows"}, c));
    EXPECT_EQ(Render(), "a/ +\nc/ - *\n  Alpha +\n  beta\n  Users +\n  Windows -\n    System\n    Temp\n  zeta\n"
                        "d/ +\ne/ +\nf/ +\ng/\n");

    // A folder whose last subfolder went away: refused, and its button goes.
    FakeTree::Node* alpha = m_tree.Find({"Alpha"}, c);
    // Alpha got its button when c was read, while x still existed. Expanding it looks at the disk
    // again and finds nothing.
    fs::remove(m_dir / "c/Alpha/x");
    m_tree.Expand(alpha);
    EXPECT_FALSE(alpha->expanded);
    EXPECT_TRUE(alpha->children.empty());
}

TEST_F(FolderBrowserTest, AFirstFixedDriveWithoutFoldersIsStillSelected) {
    m_browser = std::make_unique<FolderBrowser>(m_tree, true);
    m_tree.browser = m_browser.get();
    // Here g counts as fixed and comes before c. The choice goes to the first fixed drive even
    // though it is empty, and c stays closed.
    m_browser->Init({{Root("a"), DRIVE_REMOVABLE}, {Root("g"), DRIVE_FIXED}, {Root("c"), DRIVE_FIXED}}, "");
    EXPECT_EQ(Render(), "a/ +\ng/ *\nc/ +\n");
    EXPECT_EQ(m_browser->SelectedPath(), Root("g"));
}

TEST_F(FolderBrowserTest, TheHomeFolderIsOpenAtTheStart) {
    struct Case {
        const char* name;
        std::string home;
        std::string selected;
    };
    // The home path is followed one name at a time from the first fixed drive. For
    // c/Users/you/Documents, Users is found and you is not, so Users ends up selected; ".." stops
    // at Users in the same way.
    const Case cases[] = {
        {"below the first fixed drive", m_dir / "c/Users/me", m_dir / "c/Users/me"},
        {"with a trailing slash and a double one", m_dir / "c/Users//me/", m_dir / "c/Users/me"},
        {"a missing folder stops the chain", m_dir / "c/Users/you/Documents", m_dir / "c/Users"},
        {"on another drive", m_dir / "f/more", Root("c")},
        {"no home", "", Root("c")},
        {"a dot-dot is not followed", m_dir / "c/Users/../Windows", m_dir / "c/Users"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the tree so that neither items nor selection carry over from the case before.
        m_tree.root.children.clear();
        m_tree.selected = nullptr;
        Open(true, c.home);
        EXPECT_EQ(m_browser->SelectedPath(), c.selected);
    }
    m_tree.root.children.clear();
    Open(true, m_dir / "c/Users/me");
    // Every folder down to the home is open, the home included, and only the home is selected.
    EXPECT_EQ(Render(),
              "a/ +\nc/ -\n  Alpha +\n  beta\n  Users -\n    me - *\n      .config\n      Documents +\n  Windows +\n"
              "  zeta\nd/ +\ne/ +\nf/ +\ng/\n");
}

TEST(FolderBrowserNames, SortedWithoutCaseThenByBytes) {
    std::vector<std::string> names = {"b", "B", "a", "_x", "A", "ab", "Ab", "\xe6\x97\xa5", "1", ".hidden"};
    // The expected order shows letters compared as lower case: "_" (0x5F) comes before "a" (0x61)
    // but would follow "A" (0x41). Names equal but for case fall back to bytes, so "A" precedes
    // "a". Bytes above ASCII count as unsigned and come last.
    std::sort(names.begin(), names.end(), FolderBrowser::NameLess);
    const std::vector<std::string> expected = {".hidden", "1", "_x", "A", "a", "Ab", "ab", "B", "b", "\xe6\x97\xa5"};
    EXPECT_EQ(names, expected);
}

}  // namespace
