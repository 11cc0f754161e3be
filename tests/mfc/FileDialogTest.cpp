// The file-open dialog driven by keys and the mouse over a folder made for the test: the filter decides which
// files are listed, a picked file (or several with multi-select) comes back as paths, Cancel, Escape and the
// caption's close box give IDCANCEL, typed names move between folders and a typed path to a file chooses it,
// the dialog opens in the folder named, else the last one used, else the home folder, and a result that does
// not fit the caller's buffer is refused without writing past it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/TextConv.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListBox.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowState.h"
#include "tests/common/BuildPaths.h"
#include "tests/mfc/ScriptedDialog.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;
using mfctest::CScripted;

namespace fs = std::filesystem;

namespace {

using Dialog = CScripted<CFileDialog>;

// Each test builds a real folder tree, opens the file dialog on it and drives it through the
// headless keyboard and mouse. A dialog gets a list of steps that run one after another while
// DoModal is going, so an action made in one step is observed at the start of the next. Values the
// steps store in locals are checked after DoModal returns, and kStepsRanOut is the result when the
// steps end with the dialog still open. The clock and the input state are shared by all tests, so
// the fixture puts both back afterwards.
class FileDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000);
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable
        // string, and m_root can be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "vexa-filedlg-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // The names are chosen for their order and their differences: with every file listed the
        // indexes are a.txt 0, b.log 1, c.TXT 2, d.png 3. The capital extension tests case and the
        // dot name tests hiding. Adding a file here shifts the indexes that the tests click on.
        for (const char* name : {"a.txt", "c.TXT", "b.log", "d.png", ".hidden.txt"}) Touch(m_root / name);
        fs::create_directory(m_root / "sub");
        fs::create_directory(m_root / "notes");
        Touch(m_root / "sub" / "inner.txt");
    }
    void TearDown() override {
        ui::headless::ResetInput();
        // Passing an error code keeps remove_all from throwing, so the base teardown and the
        // return to the real clock still run when the folder can't be removed.
        std::error_code ec;
        fs::remove_all(m_root, ec);
        UiTest::TearDown();
        sys::Clock::SetReal();
    }

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk when this returns.
    static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }
    std::wstring Root() const { return text::Utf8ToWide(m_root.string()); }
    // The join is purely textual: In("notes/../a.txt") keeps its dots, which lets a test type a
    // path the dialog itself has to resolve.
    std::wstring In(const char* relative) const { return text::Utf8ToWide((m_root / relative).string()); }

    // Reads a list box in display order, so comparing the result checks the sorting as well as the
    // contents. LB_GETTEXT is given no buffer size, so an entry must fit in 259 characters and its
    // null.
    static std::vector<std::wstring> Strings(HWND dialog, int id) {
        const HWND list = GetDlgItem(dialog, id);
        std::vector<std::wstring> out;
        const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[260] = {};
            SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    }
    static std::wstring NameField(HWND dialog) {
        wchar_t text[260] = {};
        GetWindowText(GetDlgItem(dialog, IDC_FILEDLG_NAME), text, 260);
        return text;
    }
    // The index counts the files shown under the current filter, not those in the folder. The
    // item's rectangle is relative to the list, which is why the list and not the dialog is passed
    // on with it. A failed assertion leaves only this helper; the calling step carries on.
    static void ClickFile(HWND dialog, int index) {
        const HWND list = GetDlgItem(dialog, IDC_FILEDLG_FILES);
        RECT item{};
        ASSERT_NE(SendMessage(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)), LB_ERR);
        mfctest::ClickAt(list, item);
    }

    fs::path m_root;
};

TEST_F(FileDialogTest, FilterShowsOnlyMatchingFilesAndCancelGivesIdCancel) {
    // The filter text is made of pairs, a label and then its patterns, with a second bar closing
    // the list. Several patterns in one pair are split by semicolons, so the second pair here lets
    // through both b.log and d.png.
    Dialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                  L"Text (*.txt)|*.txt|Pictures and logs|*.log;*.png||");
    dialog.m_ofn.lpstrInitialDir = nullptr;
    const std::wstring root = Root();
    // The structure holds only a pointer to the text, so the string must be a named local that
    // lives until DoModal has returned.
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    std::vector<std::wstring> textFiles, otherFiles, typedFiles, folders;
    dialog.steps = {
        [&](Dialog& d) {
            textFiles = Strings(d, IDC_FILEDLG_FILES);
            folders = Strings(d, IDC_FILEDLG_FOLDERS);
            SetFocus(GetDlgItem(d, IDC_FILEDLG_TYPES));
            // Down moves the type box from the first pair to the second. The refilled list is read
            // in the next step.
            ui::headless::PressKey(VK_DOWN);
        },
        [&](Dialog& d) {
            otherFiles = Strings(d, IDC_FILEDLG_FILES);
            SetFocus(GetDlgItem(d, IDC_FILEDLG_NAME));
            // A name with a wildcard acts as a filter instead of a choice: Enter leaves the dialog
            // open and the typed pattern replaces the one from the type box, so b.log drops out
            // and d.png stays.
            ui::headless::TypeText(L"*.png");
            ui::headless::PressKey(VK_RETURN);
        },
        [&](Dialog& d) {
            typedFiles = Strings(d, IDC_FILEDLG_FILES);
            ui::headless::PressKey(VK_ESCAPE);
        },
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Case does not matter; hidden entries are not listed.
    EXPECT_EQ(textFiles, (std::vector<std::wstring>{L"a.txt", L"c.TXT"}));
    // The file patterns do not apply to folders, and the parent entry comes before the sorted
    // names.
    EXPECT_EQ(folders, (std::vector<std::wstring>{L"..", L"notes", L"sub"}));
    EXPECT_EQ(otherFiles, (std::vector<std::wstring>{L"b.log", L"d.png"}));
    EXPECT_EQ(typedFiles, (std::vector<std::wstring>{L"d.png"}));
    EXPECT_EQ(dialog.GetPathName(), CString());
}

TEST_F(FileDialogTest, SinglePickReturnsThePath) {
    Dialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"Text|*.txt||");
    const std::wstring root = Root();
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    std::wstring shown;
    // Under this filter the list holds a.txt and c.TXT, so index 1 is c.TXT. The click only fills
    // the name field; Enter in the second step accepts it.
    dialog.steps = {
        [&](Dialog& d) { ClickFile(d, 1); },
        [&](Dialog& d) {
            shown = NameField(d);
            ui::headless::PressKey(VK_RETURN);
        },
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, L"c.TXT");
    EXPECT_EQ(dialog.GetPathName(), CString(In("c.TXT")));
    EXPECT_EQ(dialog.GetFileName(), CString(L"c.TXT"));
    EXPECT_EQ(dialog.GetFileExt(), CString(L"TXT"));
    EXPECT_EQ(dialog.GetFolderPath(), CString(root));
    EXPECT_EQ(dialog.m_ofn.nFileOffset, root.size() + 1);
    // Both offsets count characters from the start of the path. With a root of 20 characters the
    // separator is at 20, the name starts at 21 and, after "c.", the extension starts at 23.
    EXPECT_EQ(dialog.m_ofn.nFileExtension, root.size() + 3);
    // The filter index counts from one, so 1 is the first pair.
    EXPECT_EQ(dialog.m_ofn.nFilterIndex, 1u);
}

TEST_F(FileDialogTest, MultiSelectReturnsEveryPickedFile) {
    // The caller's own large buffer, as the song lists give it.
    std::vector<wchar_t> buffer(102400, L'\0');
    // The second argument is the default extension, here a pattern list instead of a plain
    // extension. It neither filters the list nor changes the picked names.
    Dialog dialog(TRUE, L"*.gif;*.jpg", nullptr, OFN_ALLOWMULTISELECT | OFN_LONGNAMES, L"All files|*.*||");
    dialog.m_ofn.lpstrFile = buffer.data();
    // The size is in characters, not bytes. The buffer must outlive the dialog's use of it, since
    // the picked paths are read after DoModal returns.
    dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    const std::wstring root = Root();
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    dialog.steps = {
        [&](Dialog& d) { ClickFile(d, 0); },
        [&](Dialog& d) {
            // Shift stays down across the step boundary, so the click on index 2 extends the
            // selection from index 0 and takes b.log with it. The next step releases it before
            // Enter, so that key arrives without Shift.
            ui::headless::KeyDown(VK_SHIFT);
            ClickFile(d, 2);
        },
        [&](Dialog&) {
            ui::headless::KeyUp(VK_SHIFT);
            ui::headless::PressKey(VK_RETURN);
        },
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    std::vector<std::wstring> paths;
    // GetNextPathName moves the position on and sets it to null after the last file, which ends
    // the loop. Each call gives a full path, although the buffer holds the folder only once.
    for (POSITION p = dialog.GetStartPosition(); p != nullptr;)
        paths.push_back(dialog.GetNextPathName(p).str());
    EXPECT_EQ(paths, (std::vector<std::wstring>{In("a.txt"), In("b.log"), In("c.TXT")}));
    // The folder, then each name, each ended by a null, and a second null at the end.
    const std::wstring expected =
        root + L'\0' + L"a.txt" + L'\0' + L"b.log" + L'\0' + L"c.TXT" + L'\0' + L'\0';
    // The length is given explicitly because the text contains nulls; building the string from the
    // pointer alone would stop after the folder.
    EXPECT_EQ(std::wstring(buffer.data(), expected.size()), expected);
    // The first name follows the null that ends the folder, so the offset is the same number as
    // for a single path, where a slash stands in that place.
    EXPECT_EQ(dialog.m_ofn.nFileOffset, root.size() + 1);
}

TEST_F(FileDialogTest, OneFileOfAMultiSelectDialogIsItsFullPath) {
    Dialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, L"All files|*.*||");
    const std::wstring root = Root();
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    dialog.steps = {
        [&](Dialog& d) { ClickFile(d, 3); },
        [&](Dialog&) { ui::headless::PressKey(VK_RETURN); },
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // With one file picked the buffer holds a plain full path instead of a folder and names, yet
    // the same iteration must work: one path, then a null position.
    POSITION p = dialog.GetStartPosition();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(dialog.GetNextPathName(p), CString(In("d.png")));
    EXPECT_EQ(p, nullptr);
}

TEST_F(FileDialogTest, TypedNamesMoveBetweenFoldersAndATypedPathToAFileChoosesIt) {
    Dialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"Text|*.txt||");
    const std::wstring root = Root();
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    std::wstring afterSub, afterUp, afterFullFolder;
    const std::wstring fullSub = In("sub");
    // No step sets the focus or clears the name field, so the sequence also needs typed text to
    // land there, replacing the old entry, after every change of folder.
    dialog.steps = {
        [&](Dialog&) {
            ui::headless::TypeText(L"sub");
            ui::headless::PressKey(VK_RETURN);
        },
        [&](Dialog& d) {
            afterSub = d.CurrentFolder();
            ui::headless::TypeText(L"..");
            ui::headless::PressKey(VK_RETURN);
        },
        [&](Dialog& d) {
            afterUp = d.CurrentFolder();
            ui::headless::TypeText(fullSub);
            ui::headless::PressKey(VK_RETURN);
        },
        [&](Dialog& d) {
            afterFullFolder = d.CurrentFolder();
            ui::headless::TypeText(L"..");
            ui::headless::PressKey(VK_RETURN);
        },
    };
    // All four entries name folders, and going to a folder never closes the dialog, so the steps
    // run out.
    EXPECT_EQ(dialog.DoModal(), mfctest::kStepsRanOut);
    EXPECT_EQ(afterSub, In("sub"));
    EXPECT_EQ(afterUp, root);
    EXPECT_EQ(afterFullFolder, In("sub")) << "a full path to a folder goes there";

    // A path to a file, full or from the folder shown, is chosen with one Enter, whatever the filter.
    const struct {
        const char* name;
        std::wstring typed;
        const char* chosen;
    } cases[] = {
        {"path from the folder shown", L"../sub/inner.txt", "sub/inner.txt"},
        {"full path", In("sub/inner.txt"), "sub/inner.txt"},
        {"full path the filter hides", In("d.png"), "d.png"},
        {"full path with spaces around", L"  " + In("notes/../a.txt") + L" ", "a.txt"},
    };
    // The dialogs start in notes, so "../sub/inner.txt" has to climb out of it first. The expected
    // paths contain no dots or outer spaces, which shows that the result is trimmed and resolved
    // and not just the typed text handed back.
    for (const auto& c : cases) {
        Dialog pick(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, L"Text|*.txt||");
        const std::wstring notes = In("notes");
        pick.m_ofn.lpstrInitialDir = notes.c_str();
        pick.steps = {[&](Dialog&) {
            ui::headless::TypeText(c.typed);
            ui::headless::PressKey(VK_RETURN);
        }};
        EXPECT_EQ(pick.DoModal(), IDOK) << c.name;
        EXPECT_EQ(pick.GetPathName(), CString(In(c.chosen))) << c.name;
        // Clears the input state so that nothing from this case reaches the next dialog.
        ui::headless::ResetInput();
    }
}

// Where the caller names no folder, the dialog opens where the last file was chosen, and once that folder
// is gone, in the user's home; never in the program's working folder.
TEST_F(FileDialogTest, OpensInTheNamedFolderElseTheLastOneUsedElseTheHomeFolder) {
    const fs::path home = m_root / "home";
    fs::create_directory(home);
    const char* savedHome = std::getenv("HOME");
    // The value is copied because setenv may invalidate the pointer getenv returned. After that
    // the old pointer serves only to tell an unset variable from an empty one.
    const std::string saved = savedHome != nullptr ? savedHome : "";
    setenv("HOME", home.c_str(), 1);
    // Opens a dialog, records the folder it starts in, then cancels when nothing is to be typed or
    // chooses the typed file. The return value is the starting folder, not the one the choice
    // ended in.
    const auto openedIn = [](const wchar_t* initialDir, const std::wstring& typed) {
        Dialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"All|*.*||");
        dialog.m_ofn.lpstrInitialDir = initialDir;
        std::wstring folder;
        dialog.steps = {[&](Dialog& d) {
            folder = d.CurrentFolder();
            if (typed.empty()) {
                ui::headless::PressKey(VK_ESCAPE);
            } else {
                ui::headless::TypeText(typed);
                ui::headless::PressKey(VK_RETURN);
            }
        }};
        (void)dialog.DoModal();
        ui::headless::ResetInput();
        return folder;
    };
    const std::wstring root = Root();
    // The four calls depend on their order. This one opens in the root but chooses a file in sub,
    // which makes sub the remembered folder for the calls after it.
    EXPECT_EQ(openedIn(root.c_str(), L"sub/inner.txt"), root) << "the folder the caller names";
    // Each call builds a new dialog, so the remembered folder has to outlive the dialog object
    // that set it.
    EXPECT_EQ(openedIn(nullptr, L""), In("sub")) << "the folder of the last file chosen";
    EXPECT_EQ(openedIn(root.c_str(), L""), root) << "a named folder still wins";
    fs::remove_all(m_root / "sub");
    // The call before this was cancelled while showing the root. Getting the home folder here, and
    // not the root, shows that a cancelled dialog does not replace the remembered folder.
    EXPECT_EQ(openedIn(nullptr, L""), text::Utf8ToWide(home.string())) << "the home folder";
    if (savedHome != nullptr) {
        setenv("HOME", saved.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

// The caption's close box cancels as Escape does.
TEST_F(FileDialogTest, TheCaptionsCloseBoxCancels) {
    Dialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"Text|*.txt||");
    const std::wstring root = Root();
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    LRESULT hit = HTNOWHERE;
    wchar_t caption[64] = {};
    dialog.steps = {[&](Dialog& d) {
        GetWindowText(d.m_hWnd, caption, 64);
        RECT window{};
        GetWindowRect(d.m_hWnd, &window);
        POINT client{0, 0};
        ClientToScreen(d.m_hWnd, &client);
        // The close box sits at the right end of the caption, above the client area.
        POINT box{window.right - 1, window.top};
        // Scans columns from right to left and each column from top to bottom, asking the window
        // itself what lies at the point, so the test depends on no fixed position or size of the
        // box. WM_NCHITTEST takes screen coordinates, hence the client origin converted above.
        for (; box.x > window.left; --box.x) {
            for (box.y = window.top; box.y < client.y; ++box.y) {
                hit = SendMessage(d.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(box.x, box.y));
                if (hit == HTCLOSE) break;
            }
            // The inner break leaves only the column loop. Without this second test the outer loop
            // would step on and box would no longer be the point that was hit.
            if (hit == HTCLOSE) break;
        }
        sys::Clock::Advance(5000);
        ui::headless::MouseMove(box.x, box.y);
        ui::headless::Click();
    }};
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(hit, HTCLOSE);
    EXPECT_STREQ(caption, L"打开");
    EXPECT_EQ(dialog.GetPathName(), CString());
}

TEST_F(FileDialogTest, EnterInTheFolderListOpensTheFolder) {
    Dialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"Text|*.txt||");
    const std::wstring root = Root();
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    std::wstring opened;
    std::vector<std::wstring> files;
    dialog.steps = {
        [&](Dialog& d) {
            const HWND folders = GetDlgItem(d, IDC_FILEDLG_FOLDERS);
            SetFocus(folders);
            // LB_SETCURSEL moves the selection without notifying the dialog, so the folder is
            // opened by Enter alone. Index 2 is sub, after the parent entry and notes.
            SendMessage(folders, LB_SETCURSEL, 2, 0);
            ui::headless::PressKey(VK_RETURN);
        },
        [&](Dialog& d) {
            opened = d.CurrentFolder();
            files = Strings(d, IDC_FILEDLG_FILES);
            ui::headless::PressKey(VK_ESCAPE);
        },
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(opened, In("sub"));
    // The filter chosen at the start still applies after the move.
    EXPECT_EQ(files, (std::vector<std::wstring>{L"inner.txt"}));
}

TEST_F(FileDialogTest, AResultLargerThanTheBufferIsRefusedWithoutWritingPastIt) {
    // The array is twice as long as the size told to the dialog, so a write beyond the eighth
    // character would land in memory the test owns and show up as a changed mark. The first
    // character is null so that the dialog starts with no name.
    std::vector<wchar_t> buffer(16, L'#');
    buffer[0] = L'\0';
    Dialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"Text|*.txt||");
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = 8;
    const std::wstring root = Root();
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    dialog.steps = {
        [&](Dialog&) {
            ui::headless::TypeText(L"a.txt");
            ui::headless::PressKey(VK_RETURN);
        },
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The return value is the same as for a cancel; only the error code tells the two apart.
    EXPECT_EQ(dialog.GetError(), FNERR_BUFFERTOOSMALL);
    // Even the characters inside the stated size, 1 to 7, must keep their mark, so no shortened
    // path is left behind. Index 0 is not checked.
    for (size_t i = 1; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], L'#') << i;
}

TEST_F(FileDialogTest, TypedNameTakesAPlainDefaultExtensionAndMustExistWhenAsked) {
    struct Case {
        const char* name;
        const wchar_t* defExt;
        DWORD flags;
        const wchar_t* typed;
        int result;
        const char* path;  // relative to the folder, when the dialog gives one
    };
    // "b" becomes "b.log", while "new" gets nothing added because a pattern list is no usable
    // extension. "new" does not exist and is still accepted, since that case does not set
    // OFN_FILEMUSTEXIST. In the last row the flag is set, so Enter leaves the dialog open and the
    // steps run out.
    const Case cases[] = {
        {"default extension added", L"log", 0, L"b", IDOK, "b.log"},
        {"pattern list is no extension", L"*.gif;*.jpg", 0, L"new", IDOK, "new"},
        {"existing name kept", L"log", 0, L"a.txt", IDOK, "a.txt"},
        {"missing file refused", nullptr, OFN_FILEMUSTEXIST, L"none.txt", mfctest::kStepsRanOut, nullptr},
    };
    const std::wstring root = Root();
    for (const Case& c : cases) {
        Dialog dialog(TRUE, c.defExt, nullptr, c.flags, L"All|*.*||");
        dialog.m_ofn.lpstrInitialDir = root.c_str();
        const std::wstring typed = c.typed;
        std::wstring notice;
        bool noticeShown = false;
        // The second step is reached only if Enter did not close the dialog. For an accepted name
        // noticeShown therefore keeps its false, which is what the comparison with the result
        // relies on.
        dialog.steps = {[&](Dialog&) {
                            ui::headless::TypeText(typed);
                            ui::headless::PressKey(VK_RETURN);
                        },
                        // A file that must exist and does not: the dialog stays and says so.
                        [&](Dialog& d) {
                            const HWND label = GetDlgItem(d.m_hWnd, IDC_FILEDLG_NOTICE);
                            wchar_t text[200] = {};
                            GetWindowText(label, text, 200);
                            notice = text;
                            noticeShown = IsWindowVisible(label) != FALSE;
                            if (noticeShown) {
                                const std::filesystem::path dir(testing_support::SkinRenderDir());
                                std::filesystem::create_directories(dir);
                                uitest::Pump();
                                EXPECT_TRUE(ui::headless::SaveWindowPng(
                                    d.m_hWnd, (dir / "FileDialog-not-found.png").string()));
                            }
                        }};
        EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
        EXPECT_EQ(noticeShown, c.result != IDOK) << c.name;
        if (c.result != IDOK) {
            EXPECT_NE(notice.find(L"none.txt"), std::wstring::npos) << c.name;
            EXPECT_NE(notice.find(L"找不到文件"), std::wstring::npos) << c.name;
        }
        if (c.path != nullptr) {
            EXPECT_EQ(dialog.GetPathName(), CString(In(c.path))) << c.name;
        }
        ui::headless::ResetInput();
    }
}

// A typed path starting at "~" starts at the home folder, as in a shell; a typed path into a folder that does
// not exist is refused in plain words, the dialog staying where it was.
TEST_F(FileDialogTest, ATypedPathFromTheHomeFolderIsChosenAndAMissingFolderIsSaid) {
    const char* savedHome = std::getenv("HOME");
    const std::string saved = savedHome != nullptr ? savedHome : "";
    // Home is the test folder itself, so a typed "~/sub/inner.txt" must come back as
    // In("sub/inner.txt").
    setenv("HOME", m_root.c_str(), 1);
    struct Case {
        const char* name;
        const wchar_t* typed;
        int result;
        const char* path;     // the file chosen, relative to the home folder
        const char* folder;   // the folder shown afterwards
        const wchar_t* said;  // in the notice under the name field
    };
    // The two refusals differ in where they leave the dialog. A missing folder keeps it in notes,
    // where it started; a missing file in an existing folder moves it to sub and names the file.
    // The folder column is compared only in rows without a chosen path.
    const Case cases[] = {
        {"a file under the home folder", L"~/sub/inner.txt", IDOK, "sub/inner.txt", "sub", nullptr},
        {"the home folder itself", L"~", mfctest::kStepsRanOut, nullptr, ".", nullptr},
        {"a folder that does not exist", L"~/Music/x.mp3", mfctest::kStepsRanOut, nullptr, "notes",
         L"找不到文件夹"},
        {"a file that does not exist", L"~/sub/x.mp3", mfctest::kStepsRanOut, nullptr, "sub", L"x.mp3"},
    };
    for (const Case& c : cases) {
        Dialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, L"All|*.*||");
        const std::wstring notes = In("notes");
        dialog.m_ofn.lpstrInitialDir = notes.c_str();
        std::wstring notice;
        std::wstring folder;
        dialog.steps = {[&](Dialog&) {
                            ui::headless::TypeText(c.typed);
                            ui::headless::PressKey(VK_RETURN);
                        },
                        [&](Dialog& d) {
                            folder = d.CurrentFolder();
                            const HWND label = GetDlgItem(d.m_hWnd, IDC_FILEDLG_NOTICE);
                            wchar_t text[300] = {};
                            GetWindowText(label, text, 300);
                            // Text in a hidden label does not count as a notice, so it is kept
                            // only when the user could see it.
                            if (IsWindowVisible(label)) notice = text;
                        }};
        EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
        if (c.path != nullptr) {
            EXPECT_EQ(dialog.GetPathName(), CString(In(c.path))) << c.name;
        } else {
            // The dot stands for the home folder and is mapped by hand, because In(".") would end
            // in "/." and not equal the folder's own text.
            EXPECT_EQ(folder, std::string(c.folder) == "." ? Root() : In(c.folder)) << c.name;
        }
        if (c.said != nullptr) {
            EXPECT_NE(notice.find(c.said), std::wstring::npos) << c.name << ": " << text::WideToUtf8(notice);
        } else if (c.result != IDOK) {
            // Going to the home folder leaves the dialog open just as a refusal does, but must
            // show no notice.
            EXPECT_TRUE(notice.empty()) << c.name << ": " << text::WideToUtf8(notice);
        }
        ui::headless::ResetInput();
    }
    if (savedHome != nullptr) {
        setenv("HOME", saved.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

}  // namespace

namespace {

// There are no steps here to close a dialog, so each call has to return before one is shown. The
// first case pairs a null buffer with a generous size, so the pointer must be checked on its own;
// in the second the single character has room only for the ending null.
TEST_F(FileDialogTest, GetOpenFileNameWithoutRoomForAResultFailsAtOnce) {
    wchar_t one[1] = {L'\0'};
    const struct {
        const char* name;
        LPWSTR file;
        DWORD size;
    } cases[] = {{"no buffer", nullptr, 260}, {"one character", one, 1}};
    for (const auto& c : cases) {
        OPENFILENAME ofn;
        ofn.lpstrFile = c.file;
        ofn.nMaxFile = c.size;
        EXPECT_FALSE(GetOpenFileName(&ofn)) << c.name;
    }
    EXPECT_FALSE(GetOpenFileName(nullptr));
}

}  // namespace
