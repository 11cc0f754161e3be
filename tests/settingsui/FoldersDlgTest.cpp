// The folder picker on a temporary home and desktop (the XDG variables pointed there): the way to the initial
// folder opens expanded and selected; hidden folders are listed and the trash never is; the computer keeps
// the result; Cancel and an unchanged OK; a path longer than the old 260-byte buffer comes back whole; a link
// that leads back up expands one level per click; the order of the children; the media mount points; a
// render of the picker with an expanded path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "settingsui/FoldersDlg.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/SkinUiFixture.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the scope and puts back what was there.
class ScopedEnv {
public:
    // A value sets the variable and std::nullopt removes it, which is not the same as setting it
    // to an empty text. The name is kept as a pointer, so it must outlive the object; the callers
    // pass literals.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        // The old text is copied before the change, because setenv() and unsetenv() may invalidate
        // what getenv() returned.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // A variable that was not set before is removed again instead of being left empty. Nested
    // scopes for one name must end in reverse order, or an outer value would be lost.
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    // Without a value the variable was not set when the scope began.
    std::optional<std::string> m_old;
};

std::string RenderPath(const std::string& name) {
    const fs::path dir(testing_support::SkinRenderDir());
    fs::create_directories(dir);
    return (dir / name).string();
}

// The text of every child of an item, in the tree's order.
std::vector<std::string> ChildTexts(CFoldersTreeCtrl& tree, HTREEITEM item) {
    // Reads what the tree holds at this moment. A folder that was not expanded yet has no children
    // filled in, so the list is empty for it even if the disk has some.
    std::vector<std::string> texts;
    for (HTREEITEM child = tree.GetChildItem(item); child != nullptr; child = tree.GetNextSiblingItem(child))
        texts.push_back(tree.GetItemText(child).ToUtf8());
    return texts;
}

// Gives the first direct child with exactly this text, or null. Callers check for null before they
// use the item.
HTREEITEM ChildByText(CFoldersTreeCtrl& tree, HTREEITEM item, const std::string& text) {
    for (HTREEITEM child = tree.GetChildItem(item); child != nullptr; child = tree.GetNextSiblingItem(child))
        if (tree.GetItemText(child).ToUtf8() == text) return child;
    return nullptr;
}

// Clicks an item's expand button with the mouse, as the user does.
void ClickExpandButton(CFoldersTreeCtrl& tree, HTREEITEM item) {
    // The item has to be scrolled into view first: the row's rectangle and the click both need a
    // place on the screen.
    tree.EnsureVisible(item);
    uitest::Pump();
    CRect row;
    ASSERT_TRUE(tree.GetItemRect(item, &row, FALSE));
    const int middle = (row.top + row.bottom) / 2;
    // The button's place depends on the item's depth, so the row is searched from the left, pixel
    // by pixel, until the tree itself reports this item's button.
    for (int x = row.left; x < row.right; ++x) {
        UINT flags = 0;
        if (tree.HitTest(CPoint(x, middle), &flags) != item || !(flags & TVHT_ONITEMBUTTON)) continue;
        // The first hit is the button's left edge; three pixels more put the click inside it. A
        // first hit at x = 19 is clicked at 22.
        CPoint screen(x + 3, middle);
        // The simulated mouse works in screen coordinates, while the hit test used the tree's own.
        tree.ClientToScreen(&screen);
        ui::headless::MouseMove(screen.x, screen.y);
        ui::headless::Click();
        uitest::Pump();
        return;
    }
    // This ends the helper but not the calling test, whose own checks of the item's state still
    // run.
    FAIL() << "the item shows no expand button";
}

bool IsExpanded(CFoldersTreeCtrl& tree, HTREEITEM item) {
    return (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// Each test gets a home of its own with the desktop inside it, and the environment points there.
// Run() opens the picker modally, lets the test look at it and ends it with a button.
class FoldersDlgTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        m_homeDir = m_places.path() / "home";
        m_desktopDir = m_homeDir / "Desktop";
        fs::create_directories(m_desktopDir);
        fs::create_directories(m_homeDir / ".config");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a picker reads it. The desktop is written relative to $HOME, which is set to the
        // temporary home below.
        std::ofstream(m_homeDir / ".config/user-dirs.dirs") << "# written by the test\n"
                                                               "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n";
        m_home.emplace("HOME", m_homeDir.string());
        m_config.emplace("XDG_CONFIG_HOME", (m_homeDir / ".config").string());
        // Removed so that the data folder falls back to .local/share under the temporary home,
        // where the trash test puts its trash.
        m_data.emplace("XDG_DATA_HOME", std::nullopt);
        // Removed so that the desktop comes from the file written above and not from the
        // environment the tests were started in.
        m_desktopVariable.emplace("XDG_DESKTOP_DIR", std::nullopt);
    }
    void TearDown() override {
        // The answer set by Run() refers to that call's arguments, which are gone by now, so it is
        // cleared before anything else is taken down.
        CFoldersDlg::SetAutoAnswer(nullptr);
        // The variables are put back in the reverse order of their setting and before the base
        // class is taken down.
        m_desktopVariable.reset();
        m_data.reset();
        m_config.reset();
        m_home.reset();
        skintest::SkinUiTest::TearDown();
    }

    // Paths are relative to the temporary home, not to the desktop. Parents are made as needed and
    // folders that exist already are kept.
    void MakeFolders(const std::vector<std::string>& relative) {
        for (const std::string& path : relative) fs::create_directories(m_homeDir / path);
    }

    struct Outcome {
        INT_PTR code = 0;
        CString path;
    };
    // Runs the picker modally with a caller's text; the body looks at it, then a button ends it.
    Outcome Run(const CString& initial, const std::function<void(CFoldersDlg&)>& body, int button = IDOK) {
        // The answer must be in place before DoModal(), since no user is there to end the picker.
        // It captures by reference, which holds because DoModal() returns before this function
        // does.
        CFoldersDlg::SetAutoAnswer([&](CFoldersDlg& dlg) {
            // A failed ASSERT in the body leaves just the body; the button below is still pressed,
            // so the picker ends and the test does not hang.
            body(dlg);
            dlg.SendMessage(WM_COMMAND, static_cast<WPARAM>(button));
        });
        CFoldersDlg dlg(nullptr, initial);
        Outcome outcome;
        outcome.code = dlg.DoModal();
        // Read after the picker has closed, so it is the result the caller would get.
        outcome.path = dlg.GetFolderPath();
        return outcome;
    }
    static CString Text(const fs::path& path) { return CString(path.string()); }
    static CString EditText(CFoldersDlg& dlg) {
        CString text;
        dlg.GetDlgItemText(IDC_FOLDERS_PATH, text);
        return text;
    }

    // Declared before the variables, so the folders are removed after the environment has stopped
    // pointing at them.
    testing_support::TempDir m_places;
    fs::path m_homeDir;
    fs::path m_desktopDir;
    // Optional because a ScopedEnv can be neither copied nor assigned: SetUp() builds each in
    // place and TearDown() ends it at a chosen moment.
    std::optional<ScopedEnv> m_home, m_config, m_data, m_desktopVariable;
};

TEST_F(FoldersDlgTest, TheWayToAnInitialFolderOpensExpandedAndItIsSelected) {
    MakeFolders({"Desktop/Work/Songs", "Desktop/Other", "Music/Old", "Music/New"});
    // A second temporary folder, beside the home and not below it, so the way to it cannot go
    // through the desktop or home.
    testing_support::TempDir outside;
    fs::create_directories(outside / "a/b");
    struct Case {
        const char* name;
        fs::path folder;
        std::vector<std::string> way;  // the texts of the items from the root's child down to the folder
    };
    const Case cases[] = {
        {"two levels below the desktop", m_desktopDir / "Work/Songs", {"Work", "Songs"}},
        {"two levels below home", m_homeDir / "Music/Old", {"home", "Music", "Old"}},
        {"outside home, through the computer", outside / "a/b", {}},
        {"the desktop itself", m_desktopDir, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Run(Text(c.folder), [&](CFoldersDlg& dlg) {
            CFoldersTreeCtrl& tree = dlg.GetTree();
            const HTREEITEM selected = tree.GetSelectedItem();
            ASSERT_NE(selected, nullptr);
            EXPECT_EQ(tree.GetItemPath(selected).ToUtf8(), c.folder.string());
            EXPECT_EQ(EditText(dlg).ToUtf8(), c.folder.string());
            // Every item above the selection is open.
            for (HTREEITEM up = tree.GetParentItem(selected); up != nullptr; up = tree.GetParentItem(up))
                EXPECT_TRUE(IsExpanded(tree, up)) << tree.GetItemText(up).ToUtf8();
            // The computer opens only on the way to a folder outside the root's own.
            const HTREEITEM computer = ChildByText(tree, tree.GetRootItem(), "计算机");
            ASSERT_NE(computer, nullptr);
            // An empty way stands for two cases, which the second condition separates. For the
            // folder outside home both parts hold and the computer is open; for the desktop itself
            // the second fails, and for "Work/Songs" the first, so it stays closed.
            EXPECT_EQ(IsExpanded(tree, computer), c.way.empty() && c.folder != m_desktopDir);
            if (!c.way.empty()) {
                HTREEITEM item = tree.GetRootItem();
                for (const std::string& text : c.way) {
                    // Each step searches below the item found before, so the texts must follow one
                    // another as parent and child, and the last one has to be the selected item
                    // itself.
                    item = ChildByText(tree, item, text);
                    ASSERT_NE(item, nullptr) << text;
                }
                EXPECT_EQ(item, selected);
            }
        });
        EXPECT_EQ(outcome.code, IDOK);
        // OK without a new choice gives back the folder the picker was opened with.
        EXPECT_EQ(outcome.path.ToUtf8(), c.folder.string());
    }
}

TEST_F(FoldersDlgTest, HiddenFoldersAreListedTheTrashAndFilesAreNot) {
    // Trash lies in three forms: the user's own below the data folder, and ".Trash" and
    // ".Trash-1000" on the desktop. The other names starting with a dot are ordinary hidden
    // folders and have to appear.
    MakeFolders({".hidden", ".local/share/Trash/files", "Desktop/.Trash-1000", "Desktop/.shown",
                 "Desktop/Plain", "Desktop/.Trash"});
    std::ofstream(m_desktopDir / "notes.txt") << "a file, not a folder";
    // Starting from .local/share opens home and .local on the way, so home's children are already
    // filled in when they are compared.
    Run(Text(m_homeDir / ".local/share"), [&](CFoldersDlg& dlg) {
        CFoldersTreeCtrl& tree = dlg.GetTree();
        const HTREEITEM root = tree.GetRootItem();
        EXPECT_EQ(ChildTexts(tree, root), (std::vector<std::string>{"计算机", "home", ".shown", "Plain"}));
        const HTREEITEM home = ChildByText(tree, root, "home");
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(ChildTexts(tree, home),
                  (std::vector<std::string>{".config", ".hidden", ".local", "Desktop"}));
        // The user's trash is left out where it lies.
        const HTREEITEM share = tree.GetSelectedItem();
        ASSERT_NE(share, nullptr);
        EXPECT_EQ(tree.GetItemText(share).ToUtf8(), "share");
        // The folder holds nothing but the trash. Expanding it therefore lists nothing, and
        // afterwards the tree no longer reports that it has children.
        tree.ExpandItem(share, TVE_EXPAND);
        EXPECT_TRUE(ChildTexts(tree, share).empty());
        EXPECT_FALSE(tree.ItemHasChildren(share));
    });
}

// Whether a folder has folders of its own is found out when the tree first asks: a click where the expand
// button is opens exactly the folders that have one to list.
TEST_F(FoldersDlgTest, AClickOnTheButtonPlaceOpensOnlyAFolderWithFoldersToList) {
    MakeFolders({"Desktop/Leaf", "Desktop/Parent/Child", "Desktop/OnlyTrash/.Trash", "Desktop/OnlyLink",
                 "Desktop/Target"});
    // A link to a folder counts as a folder to list, so "OnlyLink" opens although it has no real
    // folder inside.
    fs::create_directory_symlink(m_desktopDir / "Target", m_desktopDir / "OnlyLink/Link");
    std::ofstream(m_desktopDir / "Leaf/file.txt") << "a file is no folder";
    // No initial folder, so below the root nothing is expanded and the four folders have not been
    // looked into yet.
    Run(CString(), [&](CFoldersDlg& dlg) {
        CFoldersTreeCtrl& tree = dlg.GetTree();
        const struct {
            const char* name;
            bool opens;
        } cases[] = {{"Leaf", false}, {"Parent", true}, {"OnlyTrash", false}, {"OnlyLink", true}};
        for (const auto& c : cases) {
            const HTREEITEM item = ChildByText(tree, tree.GetRootItem(), c.name);
            ASSERT_NE(item, nullptr) << c.name;
            ClickExpandButton(tree, item);
            EXPECT_EQ(IsExpanded(tree, item), c.opens) << c.name;
            // Checked besides the expanded state: an item that opens must have received children,
            // and one that does not must have none.
            EXPECT_EQ(tree.GetChildItem(item) != nullptr, c.opens) << c.name;
        }
    });
}

TEST_F(FoldersDlgTest, TheComputerAndUnusableItemsKeepTheResult) {
    // The bytes FF and FE do not occur in UTF-8, so this name exists on the disk but has no exact
    // text form.
    MakeFolders({"Desktop/Work", "Desktop/bad\xff\xfename"});
    const CString initial = Text(m_desktopDir / "Work");
    const Outcome outcome = Run(initial, [&](CFoldersDlg& dlg) {
        CFoldersTreeCtrl& tree = dlg.GetTree();
        const HTREEITEM computer = ChildByText(tree, tree.GetRootItem(), "计算机");
        ASSERT_NE(computer, nullptr);
        EXPECT_EQ(tree.GetRecord(computer)->kind, kFolderKindComputer);
        tree.SelectItem(computer);
        EXPECT_EQ(tree.GetSelectedItem(), computer);
        // The tree and the picker answer differently here: the computer has no path of its own,
        // while the picker keeps the last folder that was usable.
        EXPECT_TRUE(tree.GetSelectedPath().IsEmpty());
        EXPECT_EQ(dlg.GetFolderPath(), initial);
        EXPECT_EQ(EditText(dlg), initial);
        // A folder that went away since it was listed is not usable either.
        const HTREEITEM work = ChildByText(tree, tree.GetRootItem(), "Work");
        ASSERT_NE(work, nullptr);
        // The item stays in the tree after its folder is gone, so the picker has to look at the
        // disk when the item is selected.
        fs::remove(m_desktopDir / "Work");
        tree.SelectItem(work);
        EXPECT_EQ(dlg.GetFolderPath(), initial);
        // A name that is not UTF-8 cannot be handed on as text without naming another folder.
        const HTREEITEM root = tree.GetRootItem();
        HTREEITEM bad = nullptr;
        // Searched by the record's raw path, because the item's text cannot carry the broken bytes
        // unchanged.
        for (HTREEITEM child = tree.GetChildItem(root); child != nullptr;
             child = tree.GetNextSiblingItem(child))
            if (tree.GetRecord(child)->path.find('\xff') != std::string::npos) bad = child;
        ASSERT_NE(bad, nullptr);
        tree.SelectItem(bad);
        EXPECT_EQ(dlg.GetFolderPath(), initial);
        // The root gives the desktop folder; the computer's first drive the file system's root.
        tree.SelectItem(tree.GetRootItem());
        EXPECT_EQ(dlg.GetFolderPath().ToUtf8(), m_desktopDir.string());
        // The initial folder lies below the desktop, so the computer was not opened on the way and
        // its drives are filled in by this call.
        tree.ExpandItem(computer, TVE_EXPAND);
        const HTREEITEM slash = tree.GetChildItem(computer);
        ASSERT_NE(slash, nullptr);
        EXPECT_EQ(tree.GetItemText(slash).ToUtf8(), "/");
        tree.SelectItem(slash);
        EXPECT_EQ(dlg.GetFolderPath().ToUtf8(), "/");
        EXPECT_EQ(EditText(dlg).ToUtf8(), "/");
    });
    // The last usable selection wins, although others came before it.
    EXPECT_EQ(outcome.path.ToUtf8(), "/");
}

TEST_F(FoldersDlgTest, CancelAndAnUnchangedOkLeaveTheCallersText) {
    MakeFolders({"Desktop/Work", "Desktop/Other"});
    const CString initial = Text(m_desktopDir / "Work");
    const Outcome cancelled = Run(
        initial,
        [&](CFoldersDlg& dlg) {
            CFoldersTreeCtrl& tree = dlg.GetTree();
            // Another folder is selected before Cancel, so the picker ends with IDCANCEL although
            // the selection moved.
            tree.SelectItem(ChildByText(tree, tree.GetRootItem(), "Other"));
        },
        IDCANCEL);
    EXPECT_EQ(cancelled.code, IDCANCEL);
    // Without a user and without a scripted answer the picker cancels itself.
    CFoldersDlg::SetAutoAnswer(nullptr);
    CFoldersDlg unanswered(nullptr, initial);
    EXPECT_EQ(unanswered.DoModal(), IDCANCEL);

    struct Case {
        const char* name;
        CString initial;
    };
    const Case unchanged[] = {
        {"an existing folder", initial},
        {"a folder that does not exist", Text(m_desktopDir / "Gone/Away")},
        {"a relative path", CString(L"Work")},
        {"no folder", CString()},
    };
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.name);
        const Outcome ok = Run(c.initial, [&](CFoldersDlg& dlg) {
            EXPECT_EQ(EditText(dlg), c.initial);
            // The three other texts lead to no item: one names a missing folder, one is relative
            // and one is empty.
            if (c.initial != initial) {
                // Not found: the tree stays at its root, nothing selected.
                EXPECT_EQ(dlg.GetTree().GetSelectedItem(), nullptr);
                EXPECT_TRUE(IsExpanded(dlg.GetTree(), dlg.GetTree().GetRootItem()));
            }
        });
        EXPECT_EQ(ok.code, IDOK);
        // With nothing selected, OK hands back the caller's text as it came, without making it
        // absolute or replacing it by the root.
        EXPECT_EQ(ok.path, c.initial);
    }
}

TEST_F(FoldersDlgTest, ANameMayHoldAnyCharacterTheFileSystemAllows) {
    // Characters another system refuses in names, a colon past the second place among them.
    const std::string names[] = {"a:b*c?d", "quote\"less<more>", "pipe|back\\slash", " lead and trail ",
                                 "歌曲"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The odd name is a middle part of the path, so it has to survive both the walk down to
        // "inner" and the joining of the result.
        const fs::path folder = m_desktopDir / name / "inner";
        fs::create_directories(folder);
        const Outcome outcome = Run(Text(m_desktopDir), [&](CFoldersDlg& dlg) {
            CFoldersTreeCtrl& tree = dlg.GetTree();
            // The picker opens on the desktop and the path is given to the tree afterwards, which
            // has to expand the folder with the odd name by itself.
            ASSERT_TRUE(tree.SelectPath(Text(folder)));
            EXPECT_EQ(dlg.GetFolderPath().ToUtf8(), folder.string());
            EXPECT_EQ(tree.GetItemText(tree.GetParentItem(tree.GetSelectedItem())).ToUtf8(), name);
        });
        EXPECT_EQ(outcome.path.ToUtf8(), folder.string());
    }
}

TEST_F(FoldersDlgTest, APathLongerThanTheOldBufferComesBackWhole) {
    // Each name is 60 bytes; six of them take the path well past 260 bytes.
    fs::path deep = m_desktopDir;
    // The last character takes three bytes in UTF-8, so a name has 58 + 3 = 61 bytes; with the
    // separators six levels add 6 x 62 = 372 bytes to the desktop's path.
    for (int i = 0; i < 6; ++i) deep /= std::string(58, static_cast<char>('a' + i)) + "文";
    fs::create_directories(deep);
    // Guards the test itself: with shorter names it would pass without trying a long path.
    ASSERT_GT(deep.string().size(), 360u);
    const Outcome outcome = Run(Text(deep), [&](CFoldersDlg& dlg) {
        CFoldersTreeCtrl& tree = dlg.GetTree();
        const HTREEITEM selected = tree.GetSelectedItem();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(tree.GetSelectedPath().ToUtf8(), deep.string());
        // Selecting the parent and coming back gives each whole path.
        tree.SelectItem(tree.GetParentItem(selected));
        EXPECT_EQ(dlg.GetFolderPath().ToUtf8(), deep.parent_path().string());
        tree.SelectItem(selected);
    });
    EXPECT_EQ(outcome.path.ToUtf8(), deep.string());
}

TEST_F(FoldersDlgTest, ALinkLoopExpandsOneLevelPerClick) {
    MakeFolders({"Desktop/Loop/Inner"});
    // The target is relative to the folder that holds the link, so "back" leads from Inner up to
    // Loop, which contains Inner again.
    fs::create_directory_symlink("..", m_desktopDir / "Loop/Inner/back");
    Run(Text(m_desktopDir / "Loop/Inner"), [&](CFoldersDlg& dlg) {
        CFoldersTreeCtrl& tree = dlg.GetTree();
        HTREEITEM inner = tree.GetSelectedItem();
        ASSERT_NE(inner, nullptr);
        std::string path = (m_desktopDir / "Loop/Inner").string();
        // Each turn goes through the link once and adds "/back/Inner". After four turns the path
        // names the same folder on the disk as at the start, but through four links.
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE(level);
            // The folder's children are filled only by its expansion, one level at a time.
            EXPECT_EQ(tree.GetChildItem(inner), nullptr);
            EXPECT_TRUE(tree.ItemHasChildren(inner));
            ClickExpandButton(tree, inner);
            EXPECT_TRUE(IsExpanded(tree, inner));
            const HTREEITEM back = ChildByText(tree, inner, "back");
            ASSERT_NE(back, nullptr);
            // The link's item carries overlay image 2.
            EXPECT_EQ(tree.GetItemState(back, TVIS_OVERLAYMASK), INDEXTOOVERLAYMASK(2));
            EXPECT_EQ(tree.GetChildItem(back), nullptr);
            // Through the link the path grows and is kept as the user walked it.
            ClickExpandButton(tree, back);
            // The link's children come from its target Loop, whose one folder is Inner, so the
            // walk goes on from a new item for the same folder.
            inner = ChildByText(tree, back, "Inner");
            ASSERT_NE(inner, nullptr);
            path += "/back/Inner";
            tree.SelectItem(inner);
            // The path keeps the links by name; resolving them would give the short path of
            // Loop/Inner at every level.
            EXPECT_EQ(dlg.GetFolderPath().ToUtf8(), path);
        }
        // And a path through the loop is found again from the root.
        EXPECT_TRUE(tree.SelectPath(CString(path)));
        // The search has to end at the item opened by the clicks, not at the first Inner, which is
        // the same folder on the disk.
        EXPECT_EQ(tree.GetSelectedItem(), inner);
    });
}

TEST_F(FoldersDlgTest, ChildrenComeOutsideTheFileSystemFirstThenByPathWithoutCase) {
    MakeFolders({"Desktop/beta", "Desktop/Alpha", "Desktop/gamma", "Desktop/_under", "Desktop/Zed"});
    Run(CString(), [&](CFoldersDlg& dlg) {
        CFoldersTreeCtrl& tree = dlg.GetTree();
        // "home" comes first because its path is the beginning of the others' paths. "_under"
        // precedes "Alpha" because case is ignored by comparing small letters: '_' is 0x5F and 'a'
        // 0x61, while 'A' is 0x41. With case, "Zed" would come before "beta".
        EXPECT_EQ(ChildTexts(tree, tree.GetRootItem()),
                  (std::vector<std::string>{"计算机", "home", "_under", "Alpha", "beta", "gamma", "Zed"}));
        EXPECT_EQ(tree.GetItemText(tree.GetRootItem()).ToUtf8(), "桌面");
    });

    struct Case {
        const char* name;
        FolderItemData a, b;
        // The expected sign of the comparison: negative puts a first, positive puts b first, and 0
        // treats them as equal.
        int sign;
    };
    const DWORD kFolder = SFGAO_FILESYSTEM | SFGAO_FOLDER;
    const Case cases[] = {
        {"two outside the file system keep their order", {"", 1, SFGAO_HASSUBFOLDER, 3}, {"", 1, 0, 3}, 0},
        {"outside before inside", {"", 1, 0, 3}, {"/a", 1, kFolder, 0}, -1},
        {"inside after outside", {"/a", 1, kFolder, 0}, {"", 1, 0, 3}, 1},
        {"folders before other items", {"/z", 1, kFolder, 0}, {"/a", 1, SFGAO_FILESYSTEM, 0}, -1},
        {"by path without case", {"/B", 1, kFolder, 0}, {"/a", 1, kFolder, 0}, 1},
        {"same path in another case", {"/Same", 1, kFolder, 0}, {"/sAME", 1, kFolder, 0}, 0},
    };
    for (const Case& c : cases) {
        const int result = CFoldersTreeCtrl::CompareItems(&c.a, &c.b);
        // The comparison may return any number of the right sign, so it is reduced to -1, 0 or 1:
        // a result of 5 gives 1 - 0 = 1 and one of -3 gives 0 - 1 = -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.name;
    }
}

TEST_F(FoldersDlgTest, WithoutADesktopFolderHomeIsTheRoot) {
    // Both sources are taken away: the file that names the desktop and the folder itself. The
    // folder can be removed this way because it is still empty.
    fs::remove(m_homeDir / ".config/user-dirs.dirs");
    fs::remove(m_desktopDir);
    MakeFolders({"Music"});
    struct Case {
        const char* name;
        std::optional<std::string> variable;
        fs::path root;
    };
    const Case cases[] = {
        {"no folder file, no variable", std::nullopt, m_homeDir},
        {"the variable names a missing folder", (m_homeDir / "Nowhere").string(), m_homeDir},
        {"the variable names a folder", (m_homeDir / "Music").string(), m_homeDir / "Music"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the fixture's setting for one turn of the loop. When the turn ends the variable
        // is unset again, so the picker opened after the loop finds no desktop either.
        ScopedEnv variable("XDG_DESKTOP_DIR", c.variable);
        const FolderPlaces places = FolderPlaces::FromEnvironment();
        // A variable that names a missing folder counts as none: the root falls back to home
        // instead of showing a place that is not there.
        EXPECT_EQ(places.desktop, c.root.string());
        EXPECT_EQ(places.home, m_homeDir.string());
        // With XDG_DATA_HOME unset, the data folder follows the temporary home.
        EXPECT_EQ(places.dataHome, (m_homeDir / ".local/share").string());
    }
    Run(CString(), [&](CFoldersDlg& dlg) {
        CFoldersTreeCtrl& tree = dlg.GetTree();
        // Home is the root itself, not a second item below it.
        EXPECT_EQ(ChildTexts(tree, tree.GetRootItem()),
                  (std::vector<std::string>{"计算机", ".config", "Music"}));
    });
}

TEST(FolderPlacesTest, MediaMountPointsComeFromTheMountTable) {
    const std::string table =
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sdb1 /media/usb vfat rw 0 0\n"
        "/dev/sdc1 /mnt/data ext4 rw 0 0\n"
        "/dev/sdd1 /run/media/ann/My\\040Disk vfat rw 0 0\n"
        "/dev/sde1 /run/media/bob/Other vfat rw 0 0\n"
        "tmpfs /mnt tmpfs rw 0 0\n"
        "/dev/sdb1 /media/usb vfat rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "broken-line\n";
    // For "ann" three places remain. The root and /proc lie elsewhere, /mnt itself is not below
    // /mnt, bob's disk belongs to another user, the second /media/usb is dropped and the line
    // without fields is passed over. The mount table writes a space as the octal \040, which is
    // turned back into "My Disk".
    EXPECT_EQ(FolderPlaces::MediaMounts(table, "ann"),
              (std::vector<std::string>{"/media/usb", "/mnt/data", "/run/media/ann/My Disk"}));
    // Without a user name no mount below /run/media is taken, not even one of them by accident;
    // the places under /media and /mnt do not depend on the user.
    EXPECT_EQ(FolderPlaces::MediaMounts(table, ""), (std::vector<std::string>{"/media/usb", "/mnt/data"}));
}

TEST_F(FoldersDlgTest, ThePickerWithAnExpandedPathIsRendered) {
    // A fixed screen size keeps the picture independent of what an earlier test set.
    ui::headless::SetScreenSize(1024, 768);
    MakeFolders({"Desktop/Songs/2025", "Desktop/Songs/Live", "Desktop/Videos", "Music", "Pictures"});
    fs::create_directory_symlink(m_homeDir / "Music", m_desktopDir / "Music link");
    // Opening on "Live" makes the picture show an expanded folder with its children and a selected
    // item, beside a closed folder and a link.
    Run(Text(m_desktopDir / "Songs/Live"), [&](CFoldersDlg& dlg) {
        uitest::Pump();
        ASSERT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, RenderPath("FoldersDlg145.png")));
        // Every control lies inside the client area.
        CRect client;
        dlg.GetClientRect(&client);
        for (const int id : {IDC_FOLDERS_TREE, IDC_FOLDERS_PATH, IDC_FOLDERS_LABEL, IDOK, IDCANCEL}) {
            CRect place;
            ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, id), &place);
            // The control's rectangle comes in screen coordinates and the client area starts at 0,
            // 0, so it is converted before the two are compared. The right and bottom edges are
            // exclusive, so being equal to the client's is still inside.
            dlg.ScreenToClient(&place);
            EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.right <= client.right &&
                        place.bottom <= client.bottom)
                << id;
        }
        EXPECT_EQ(dlg.GetCaptionText().ToUtf8(), "浏览文件夹");
    });
}

}  // namespace
