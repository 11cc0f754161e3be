// The after-recording prompt run modally against files of the test: names accepted and refused, renames of
// the video and its thumbnail (none, over an existing recording, the current name, a rename that fails), the
// media panel told of the new video, and the publish button with and without a login. The prompt and the
// media player notice are rendered for review.
#include <set>

#include "platform/base/TextConv.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/RecordPromptDlg.h"
#include "tests/common/BuildPaths.h"
#include "tests/renderpanel/RecordingTestSupport.h"

using namespace recordingtest;

namespace {

// The prompt with its modal result in view (-1 while it runs).
class TestPrompt : public CRecordVideoPromptDlg {
public:
    using CRecordVideoPromptDlg::CRecordVideoPromptDlg;
    int Result() const { return m_nModalResult; }
};

// What the media panel (WM_USER+100, lParam the path) and the main window (WM_USER+19, wParam the path) were
// sent, kept by a window procedure of the test while the path is still valid.
struct SentMessage {
    UINT message;
    CString text;
};
std::vector<SentMessage>& Sent() {
    // Shared by all tests of the process, so SetUp has to empty it before a test counts messages.
    static std::vector<SentMessage> sent;
    return sent;
}
LRESULT KeepingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The parameter is read as a zero-terminated wide string with no null check, so the sender
    // must pass a real path. Both messages then continue to DefWindowProc, which supplies the
    // return value.
    if (message == WM_USER + 100) Sent().push_back({message, reinterpret_cast<const wchar_t*>(lParam)});
    if (message == WM_USER + 19) Sent().push_back({message, reinterpret_cast<const wchar_t*>(wParam)});
    return DefWindowProc(window, message, wParam, lParam);
}
HWND MakeKeepingWindow() {
    // Registration happens once per process; a second attempt with the same class name would fail.
    static const bool registered = [] {
        WNDCLASSEX wc{};
        wc.lpfnWndProc = KeepingProc;
        wc.lpszClassName = L"RecordingKeeper";
        return RegisterClassEx(&wc) != 0;
    }();
    (void)registered;
    return CreateWindowEx(0, L"RecordingKeeper", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
}

// Starts each test with one recording, Vexa_1.wmv, in the output folder. m_path holds its full
// path, is handed to the prompt by address and follows a rename, so a second Run() in the same
// test works on the renamed file.
class RecordPromptTest : public RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        Sent().clear();
        m_video = m_output / "Vexa_1.wmv";
        // The content "video" marks this file, so it can be recognised later under another name.
        testing_support::WriteFileBytes(m_video, "video");
        m_path = CString(m_video.string().c_str());
    }
    void TearDown() override {
        // The callback captures locals of the test by reference and belongs to the whole class, so
        // it must not outlive the test.
        CRecordVideoPromptDlg::SetAutoAnswer(nullptr);
        for (HWND window : m_windows) DestroyWindow(window);
        RecordingFixture::TearDown();
    }
    // Each call creates another window; the fixture remembers it and destroys it in TearDown.
    HWND Keeper() {
        m_windows.push_back(MakeKeepingWindow());
        return m_windows.back();
    }

    struct Outcome {
        bool stayedOpen = false;
        INT_PTR result = 0;
    };
    // Types name and presses button; a prompt that stays open is then closed with its (hidden) close button.
    Outcome Run(const CString& name, int button = IDC_PROMPT_SAVE) {
        // Filled through the callback while DoModal runs, which is why it is declared ahead of the
        // prompt.
        Outcome outcome;
        CRecordVideoPromptDlg::SetAutoAnswer([&](CRecordVideoPromptDlg& dlg) {
            dlg.SetDlgItemText(IDC_PROMPT_NAME, name);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
            // The button's handler has finished when SendMessage returns, so -1 here means that
            // the prompt did not accept the name. The downcast is valid because Run() creates a
            // TestPrompt.
            outcome.stayedOpen = static_cast<TestPrompt&>(dlg).Result() == -1;
            // Nobody else would close a prompt that stays open, and DoModal would not return.
            if (outcome.stayedOpen) dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        // m_path goes in by address: the prompt takes the recording's path from it and writes the
        // new path back after a successful rename.
        TestPrompt prompt(m_panel, L"录制文件大小0.00M", LoadResString(637), L"1215071400", &m_path, 64, 5, 1,
                          m_spy);
        outcome.result = prompt.DoModal();
        return outcome;
    }
    // Lists the names directly in the output folder as a set, so the order in which the directory
    // is read does not matter.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_output)) names.insert(entry.path().filename());
        return names;
    }

    fs::path m_video;
    CString m_path;
    std::vector<HWND> m_windows;
};

TEST_F(RecordPromptTest, NamesUpTo128CharactersAreTakenBlankOrLongerOnesRefused) {
    struct Case {
        const char* name;
        CString typed;
        bool accepted;
    };
    // Covers both sides of the length limit, blank and forbidden names, and outer spaces: "  歌 "
    // has to become 歌.wmv.
    const Case cases[] = {
        {"128 characters", CString(L'a', 128), true},
        {"129 characters", CString(L'a', 129), false},
        {"spaces only", L"    ", false},
        {"a slash", L"a/b", false},
        {"a question mark", L"why?", false},
        {"trimmed", L"  歌 ", true},
    };
    // The cases build on one another. The first renames the recording to 128 letters plus ".wmv",
    // the refused ones must leave that name alone, and the last renames it again.
    for (const Case& c : cases) {
        m_spy.boxes.clear();
        // The path may have changed in an earlier case, so the value to compare with is taken
        // anew.
        const CString before = m_path;
        const Outcome outcome = Run(c.typed);
        EXPECT_EQ(outcome.result, IDOK) << c.name;
        EXPECT_EQ(outcome.stayedOpen, !c.accepted) << c.name;
        if (c.accepted) {
            CString trimmed = c.typed;
            trimmed.Trim();
            EXPECT_EQ(m_path, CString((m_output.string() + "/").c_str()) + trimmed + L".wmv") << c.name;
            EXPECT_TRUE(fs::exists(fs::path(m_path.ToUtf8()))) << c.name;
            EXPECT_TRUE(m_spy.boxes.empty()) << c.name;
        } else {
            EXPECT_EQ(m_path, before) << c.name;
            ASSERT_EQ(m_spy.boxes.size(), 1u) << c.name;
            CString text;
            // The message text takes another resource string as its argument. Format is variadic,
            // so GetString() passes a plain pointer instead of a CString object.
            text.Format(LoadResString(892), LoadResString(845).GetString());
            EXPECT_EQ(m_spy.boxes[0], text) << c.name;
            EXPECT_EQ(m_spy.captions[0], LoadResString(884)) << c.name;
        }
    }
}

TEST_F(RecordPromptTest, RenamesTheVideoAndItsThumbnail) {
    struct Case {
        const char* name;
        bool thumb;   // the recording has its thumbnail
        bool target;  // a recording of the new name exists (with a thumbnail)
        std::vector<int> answers;
        bool renamed;
    };
    // "thumb" and "target" together cover whose thumbnail survives: the recording's own one moves
    // with it, and that of an overwritten recording must go.
    const Case cases[] = {
        {"a video without thumbnail", false, false, {}, true},
        {"with its thumbnail", true, false, {}, true},
        {"over an existing recording, yes", true, true, {6}, true},
        {"over one without own thumbnail: the old thumbnail goes", false, true, {6}, true},
        {"over an existing recording, no", true, true, {7}, false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder with a fresh recording, because the case before
        // may have renamed files and changed m_path.
        for (const auto& entry : fs::directory_iterator(m_output)) fs::remove_all(entry.path());
        testing_support::WriteFileBytes(m_video, "video");
        m_path = CString(m_video.string().c_str());
        // The thumbnail's name is the full video name plus ".jpg", so Vexa_1.wmv has
        // Vexa_1.wmv.jpg.
        if (c.thumb) testing_support::WriteFileBytes(m_video.string() + ".jpg", "thumb");
        const fs::path target = m_output / "歌.wmv";
        if (c.target) {
            // The contents "older video" and "older thumb" differ from the recording's own, so the
            // checks can tell which file ended up under the new name.
            testing_support::WriteFileBytes(target, "older video");
            testing_support::WriteFileBytes(target.string() + ".jpg", "older thumb");
        }
        m_spy.answers = c.answers;
        m_spy.boxes.clear();
        const Outcome outcome = Run(L"歌");
        EXPECT_EQ(outcome.stayedOpen, !c.renamed) << c.name;
        if (c.target) {
            ASSERT_EQ(m_spy.boxes.size(), 1u) << c.name;
            CString question;
            question.Format(LoadResString(883), L"歌");
            EXPECT_EQ(m_spy.boxes[0], question) << c.name;
            EXPECT_EQ(m_spy.types[0], 36u) << c.name;
        }
        // After a no, the older recording and the new one must both still be there; the checks on
        // a finished rename do not apply.
        if (!c.renamed) {
            EXPECT_EQ(testing_support::ReadFileBytes(target), "older video") << c.name;
            EXPECT_TRUE(fs::exists(m_video)) << c.name;
            continue;
        }
        EXPECT_FALSE(fs::exists(m_video)) << c.name;
        EXPECT_EQ(testing_support::ReadFileBytes(target), "video") << c.name;
        EXPECT_EQ(m_path, CString(target.string().c_str())) << c.name;
        const fs::path thumb = target.string() + ".jpg";
        if (c.thumb) {
            EXPECT_EQ(testing_support::ReadFileBytes(thumb), "thumb") << c.name;
        } else {
            // With no thumbnail of its own, the recording must not inherit "older thumb", which
            // would show a picture of the video it replaced.
            EXPECT_FALSE(fs::exists(thumb)) << c.name << ": no thumbnail of another recording";
        }
        EXPECT_FALSE(fs::exists(m_video.string() + ".jpg")) << c.name;
    }
}

TEST_F(RecordPromptTest, TheCurrentNameRemovesNothing) {
    testing_support::WriteFileBytes(m_video.string() + ".jpg", "thumb");
    // Typed without extension, this name leads back to the recording's own path. Were it handled
    // as an existing target, clearing the way for the rename would delete the recording itself.
    const Outcome outcome = Run(L"Vexa_1");
    EXPECT_FALSE(outcome.stayedOpen);
    EXPECT_TRUE(m_spy.boxes.empty()) << "no overwrite question for the file itself";
    // Comparing the whole listing also catches an extra file, not just a missing one.
    EXPECT_EQ(Files(), (std::set<std::string>{"Vexa_1.wmv", "Vexa_1.wmv.jpg"}));
    EXPECT_EQ(testing_support::ReadFileBytes(m_video), "video");
}

TEST_F(RecordPromptTest, AFailedRenameKeepsBothFilesAndThePathAndStaysOpen) {
    testing_support::WriteFileBytes(m_video.string() + ".jpg", "thumb");
    struct Case {
        const char* name;
        CString typed;
        std::function<void()> prepare;
        std::vector<int> answers;
    };
    const Case cases[] = {
        // A folder of that name stands in the way; the user agrees to overwrite it.
        {"the target is a folder",
         L"占用",
         [&] { testing_support::WriteFileBytes(m_output / "占用.wmv" / "inside", "x"); },
         {6}},
        // 128 Chinese characters are 384 bytes here, past the file system's name limit.
        {"a name too long for the file system", CString(L'歌', 128), [] {}, {}},
    };
    // No reset is needed between the cases: a failed rename has to leave the video, its thumbnail
    // and m_path as they were.
    for (const Case& c : cases) {
        c.prepare();
        m_spy.boxes.clear();
        m_spy.answers = c.answers;
        const CString before = m_path;
        const Outcome outcome = Run(c.typed);
        EXPECT_TRUE(outcome.stayedOpen) << c.name;
        EXPECT_EQ(m_path, before) << c.name;
        EXPECT_EQ(testing_support::ReadFileBytes(m_video), "video") << c.name;
        EXPECT_EQ(testing_support::ReadFileBytes(m_video.string() + ".jpg"), "thumb") << c.name;
        ASSERT_FALSE(m_spy.boxes.empty()) << c.name;
        CString text;
        // The failure message carries the full path of the target, with folder and extension.
        text.Format(LoadResString(696),
                    (CString((m_output.string() + "/").c_str()) + c.typed + L".wmv").GetString());
        // The overwrite question may come first, so the failure message is looked for in the last
        // box.
        EXPECT_EQ(m_spy.boxes.back(), text) << c.name;
    }
}

TEST_F(RecordPromptTest, TheMediaPanelIsToldOfTheRenamedVideo) {
    m_spy.mediaPanel = Keeper();
    (void)Run(L"新名");
    ASSERT_EQ(Sent().size(), 1u);
    // KeepingProc filters on WM_USER + 100, so this check also ties that number to the named
    // constant.
    EXPECT_EQ(Sent()[0].message, modules::WM_USER_ADD_VIDEO);
    EXPECT_EQ(Sent()[0].text, CString((m_output / "新名.wmv").string().c_str()));
}

TEST_F(RecordPromptTest, PublishingWithoutALoginStoresThePathAndOpensTheLogin) {
    m_spy.loggedIn = false;
    const Outcome outcome = Run(L"发布", IDC_PROMPT_PUBLISH);
    EXPECT_FALSE(outcome.stayedOpen);
    // The stored path is the one after the rename, so the login that follows finds the file under
    // its new name.
    EXPECT_EQ(m_spy.pendingUpload, CString((m_output / "发布.wmv").string().c_str()));
    EXPECT_EQ(m_spy.loginClicks, 1);
    EXPECT_TRUE(m_spy.uploads.empty()) << "nothing uploaded";

    m_spy.loggedIn = true;
    // Emptied so that the second run shows whether a logged-in user's path is stored again; it
    // must not be.
    m_spy.pendingUpload.Empty();
    (void)Run(L"再发布", IDC_PROMPT_PUBLISH);
    EXPECT_TRUE(m_spy.pendingUpload.IsEmpty());
    // Still 1 from the first half: with a login the publish button goes straight to the upload.
    EXPECT_EQ(m_spy.loginClicks, 1);
    ASSERT_EQ(m_spy.uploads.size(), 1u);
    // The second run renames 发布.wmv, the result of the first, and hands the path of the new file
    // to the upload.
    EXPECT_EQ(m_spy.uploads[0], CString((m_output / "再发布.wmv").string().c_str()));
}

TEST_F(RecordPromptTest, AVanishedRecordingClosesThePromptWithoutRenaming) {
    // m_path still names the removed file, so the prompt opens for a recording that is no longer
    // there.
    fs::remove(m_video);
    const Outcome outcome = Run(L"任何");
    EXPECT_FALSE(outcome.stayedOpen);
    // An empty folder shows that the prompt created nothing under the typed name either.
    EXPECT_TRUE(Files().empty());
}

TEST_F(RecordPromptTest, ThePromptRendersInsideItsClientArea) {
    // Fixes the desktop size that the centring check below relies on.
    ui::headless::SetScreenSize(1024, 768);
    CRecordVideoPromptDlg::SetAutoAnswer([](CRecordVideoPromptDlg& dlg) {
        uitest::Pump();
        const std::filesystem::path dir(testing_support::SkinRenderDir());
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, (dir / "RecordPrompt227.png").string()));
        CRect client;
        dlg.GetClientRect(&client);
        EXPECT_EQ(client.Width() > 0, true);
        CRect window;
        dlg.GetWindowRect(&window);
        EXPECT_EQ(window.Width(), 340);
        EXPECT_EQ(window.Height(), 180);
        // (1024 - 340) / 2 gives a left edge of 342.
        EXPECT_EQ(window.left, (1024 - 340) / 2) << "centred on the desktop";
        // Hidden or not, the button's command still works: the WM_COMMAND sent at the end of this
        // callback closes the prompt.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, IDOK))) << "the close button stays hidden";
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, LoadResString(637));
        for (int id : {IDC_PROMPT_SAVE, IDC_PROMPT_PUBLISH, IDC_PROMPT_NAME, IDC_PROMPT_NAME_LABEL}) {
            // The rectangle is converted as two corner points from screen to client coordinates
            // before it is compared with the client area.
            CRect r;
            ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, id), &r);
            ::MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
                << id;
        }
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    // The host argument is left out here, unlike in Run(), so the shorter form of the constructor
    // is exercised too.
    TestPrompt prompt(m_panel, L"录制文件大小12.34M", LoadResString(637), L"1215071400", &m_path, 64, 5, 1);
    EXPECT_EQ(prompt.DoModal(), IDOK);
}

}  // namespace
