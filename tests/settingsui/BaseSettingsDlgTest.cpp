// The basic settings page: its values from the settings store and the file-backed registry, Cancel that
// changes nothing, OK that writes the four folders, the close behaviour, the two registry values and the
// camera name (also untouched) and tells the main window, the folder picker's answers, the camera name's cut
// and the refusals of the open-folder buttons and the help link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/RegistryFunctions.h"
#include "platform/controls/Button.h"
#include "platform/ui/HeadlessBackend.h"
#include "skin/SkinButton.h"
#include "tests/settingsui/SettingsTestSupport.h"
#include "video/MySourceLanternDll.h"
#include "video/MySourcePlayerDll.h"

using namespace settingstest;
using namespace basesettingsid;

namespace {

// A file that does not exist reads as "<missing>", so comparing the bytes before and after a step
// also notices a file that was created or removed. An empty file gives an empty string, which is a
// different result.
std::string FileBytes(const CString& path) {
    const std::filesystem::path file(path.ToUtf8());
    if (!std::filesystem::exists(file)) return "<missing>";
    return testing_support::ReadFileBytes(file);
}

// The stored values are put in place before the page exists. A test then opens the page with
// OpenPage(), works its controls by message, and compares the store, the registry and what the
// neighbours recorded.
class BaseSettingsDlgTest : public SettingsUiTest {
protected:
    void SetUp() override {
        SettingsUiTest::SetUp();
        UserSettings* settings = UserSettings::Instance();
        settings->Load();
        // The path is made as text and nothing here creates the folder; the page has to show the
        // stored paths whether or not they exist.
        m_folder = CString(std::filesystem::temp_directory_path().wstring()) + L"/vexa-base-page";
        settings->SetMyPhotoPath(m_folder + L"/photos");
        settings->SetOutPutPath(m_folder + L"/videos");
        settings->SetDownloadSongPath(m_folder + L"/songs");
        settings->SetDownloadLyricPath(m_folder + L"/lyrics");
        // 0 is the opposite of the store's default, so a page that showed the default instead of
        // the stored value would fail the first test.
        settings->SetClose2Minimize(0);
        // Saving puts the values in the ini file, which CancelChangesNothing compares byte for
        // byte. A failed assertion in SetUp() also keeps the test body from running on
        // half-prepared values.
        ASSERT_TRUE(settings->Save());
        RegisterCamera(L"QOVI 虚拟视频");
    }

    // Opens the settings window on the basic tab and returns the page's single instance. After the
    // page is destroyed and released, the reference must not be used again; call this once more
    // for a new one.
    CBaseSettingsDlg& OpenPage() {
        Open(WM_COMMAND, settingsid::kBaseTab);
        EXPECT_EQ(CBaseSettingsDlg::Exists(), 1);
        return *CBaseSettingsDlg::Instance();
    }
    static CString Item(CBaseSettingsDlg& page, int id) { return Text(::GetDlgItem(page.m_hWnd, id)); }
    static bool Checked(CBaseSettingsDlg& page, int id) {
        return ::SendMessage(::GetDlgItem(page.m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    // The message carries the id with a zero notification code, which is what a button click
    // sends, so IDOK and IDCANCEL go the same way as the page's own buttons. SendMessage returns
    // after the handler has run; PumpInput() then takes care of what was queued.
    static void Press(CBaseSettingsDlg& page, int id) {
        ::SendMessage(page.m_hWnd, WM_COMMAND, static_cast<WPARAM>(id), 0);
        PumpInput();
    }
    // Both buttons are set because BM_SETCHECK changes just the button it is sent to. The
    // comparison gives the check state: for kRadioMinimize the first button gets 0 (unchecked) and
    // the second 1 (checked).
    static void Choose(CBaseSettingsDlg& page, int radio) {
        ::SendMessage(::GetDlgItem(page.m_hWnd, kRadioClose), BM_SETCHECK, radio == kRadioClose, 0);
        ::SendMessage(::GetDlgItem(page.m_hWnd, kRadioMinimize), BM_SETCHECK, radio == kRadioMinimize, 0);
    }
    static CString CameraName(HKEY root, const CString& key) {
        CString name;
        (void)RegReadString(root, key, L"FriendlyName", name);
        return name;
    }

    // Common start of the four stored folders; tests add "/photos", "/videos", "/songs" or
    // "/lyrics" to get the expected text.
    CString m_folder;
};

TEST_F(BaseSettingsDlgTest, ShowsTheStoredFoldersTheCloseBehaviourAndTheCameraName) {
    CBaseSettingsDlg& page = OpenPage();
    EXPECT_EQ(Item(page, kPhotoEdit), m_folder + L"/photos");
    EXPECT_EQ(Item(page, kVideoEdit), m_folder + L"/videos");
    EXPECT_EQ(Item(page, kSongEdit), m_folder + L"/songs");
    EXPECT_EQ(Item(page, kLyricEdit), m_folder + L"/lyrics");
    EXPECT_TRUE(Checked(page, kRadioClose));
    EXPECT_FALSE(Checked(page, kRadioMinimize));
    EXPECT_EQ(Item(page, kCameraName), CString(L"QOVI 虚拟视频"));
    // The folder rows cannot be typed into, so a path changes through the picker alone.
    for (const int id : {kPhotoEdit, kVideoEdit, kSongEdit, kLyricEdit})
        EXPECT_NE(::GetWindowLong(::GetDlgItem(page.m_hWnd, id), GWL_STYLE) & ES_READONLY, 0) << id;
    for (const int id : {kOpenPicDir, kOpenVideoDir, kOpenSongDir, kOpenLyricDir})
        EXPECT_EQ(Text(page.GetButton(id)->m_hWnd), CString(L"打开目录")) << id;
    for (const int id : {kBrowsePic, kBrowseVideo, kBrowseSong, kBrowseLyric})
        EXPECT_EQ(Text(page.GetButton(id)->m_hWnd), CString(L"更改")) << id;

    // The store's default close behaviour is minimising.
    page.DestroyWindow();
    // The page goes before the settings window that holds it, and each window is destroyed before
    // its instance is released. The next OpenPage() then builds both anew and reads the value set
    // below.
    CBaseSettingsDlg::Release();
    CSettingsDlg::Instance()->DestroyWindow();
    CSettingsDlg::Release();
    // There is no Save() here, so the file still says 0: the new page has to take the value from
    // the store in memory.
    UserSettings::Instance()->SetClose2Minimize(1);
    CBaseSettingsDlg& again = OpenPage();
    EXPECT_TRUE(Checked(again, kRadioMinimize));
    EXPECT_FALSE(Checked(again, kRadioClose));
}

// Each change button runs the picker from its row's folder; only a confirmed, non-empty folder changes the
// row.
TEST_F(BaseSettingsDlgTest, TheFolderPickerChangesOnlyItsRowAndOnlyWithAFolder) {
    CBaseSettingsDlg& page = OpenPage();
    const struct {
        int button;
        int edit;
        const wchar_t* stored;
    } rows[] = {
        {kBrowsePic, kPhotoEdit, L"/photos"},
        {kBrowseVideo, kVideoEdit, L"/videos"},
        {kBrowseSong, kSongEdit, L"/songs"},
        {kBrowseLyric, kLyricEdit, L"/lyrics"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        // The record of starts grows with each press, so it is emptied per row; otherwise the
        // count of one below would hold for the first row alone.
        neighbours.pickerStarts.clear();
        // The answer has three states: no value is a cancelled picker, an empty text is a
        // confirmed picker without a folder, and other text is the chosen folder. The reset is
        // needed because the previous row left its folder here.
        neighbours.pickAnswer.reset();
        Press(page, row.button);
        ASSERT_EQ(neighbours.pickerStarts.size(), 1u);
        // This also shows that earlier rows did not spill over: when the song row is pressed, two
        // rows already hold the new folder, yet the picker must start from "/songs".
        EXPECT_EQ(neighbours.pickerStarts[0], m_folder + row.stored);
        EXPECT_EQ(Item(page, row.edit), m_folder + row.stored) << "cancelled";
        neighbours.pickAnswer = CString();
        Press(page, row.button);
        EXPECT_EQ(Item(page, row.edit), m_folder + row.stored) << "confirmed without a folder";
        neighbours.pickAnswer = CString(L"/srv/新的 folder");
        Press(page, row.button);
        EXPECT_EQ(Item(page, row.edit), CString(L"/srv/新的 folder"));
    }
    EXPECT_EQ(UserSettings::Instance()->GetMyPhotoPath(), m_folder + L"/photos")
        << "nothing stored before OK";
}

TEST_F(BaseSettingsDlgTest, CancelChangesNothing) {
    const CString ini = UserSettings::Instance()->GetUserIniPath();
    // The files are read before the page opens, so a write made while opening counts as a change
    // too.
    const std::string iniBefore = FileBytes(ini);
    const std::string userRegistry = FileBytes(sys::RegistryStorePath(HKEY_CURRENT_USER));
    const std::string classes = FileBytes(sys::RegistryStorePath(HKEY_CLASSES_ROOT));
    CBaseSettingsDlg& page = OpenPage();
    neighbours.pickAnswer = CString(L"/srv/elsewhere");
    // One answer serves all four rows, so every folder row differs from the store when Cancel is
    // pressed.
    for (const int id : {kBrowsePic, kBrowseVideo, kBrowseSong, kBrowseLyric}) Press(page, id);
    ::SetWindowText(::GetDlgItem(page.m_hWnd, kCameraName), L"Another name");
    Choose(page, kRadioMinimize);
    Press(page, IDCANCEL);

    EXPECT_EQ(Closes(), 1);
    EXPECT_EQ(CSettingsDlg::Exists(), 0);
    EXPECT_EQ(FileBytes(ini), iniBefore);
    EXPECT_EQ(FileBytes(sys::RegistryStorePath(HKEY_CURRENT_USER)), userRegistry);
    EXPECT_EQ(FileBytes(sys::RegistryStorePath(HKEY_CLASSES_ROOT)), classes);
    // The store in memory is checked besides the files: a value set without being saved would
    // leave the bytes alone and still reach the rest of the program.
    UserSettings* settings = UserSettings::Instance();
    EXPECT_EQ(settings->GetMyPhotoPath(), m_folder + L"/photos");
    EXPECT_EQ(settings->GetOutPutPath(), m_folder + L"/videos");
    EXPECT_EQ(settings->GetClose2Minimize(), 0);
    EXPECT_TRUE(neighbours.closeBehaviours.empty());
}

TEST_F(BaseSettingsDlgTest, OkWritesFoldersCloseBehaviourRegistryAndCameraNameWithoutLoadingModules) {
    CBaseSettingsDlg& page = OpenPage();
    // Each row gets a folder of its own, so a value written under the wrong setting would show up
    // below.
    neighbours.pickAnswer = CString(m_folder + L"/新照片");
    Press(page, kBrowsePic);
    neighbours.pickAnswer = CString(m_folder + L"/new videos");
    Press(page, kBrowseVideo);
    neighbours.pickAnswer = CString(m_folder + L"/new songs");
    Press(page, kBrowseSong);
    neighbours.pickAnswer = CString(m_folder + L"/new lyrics");
    Press(page, kBrowseLyric);
    ::SetWindowText(::GetDlgItem(page.m_hWnd, kCameraName), L"我的摄像头");
    Choose(page, kRadioMinimize);
    Press(page, IDOK);

    EXPECT_EQ(Closes(), 1);
    UserSettings* settings = UserSettings::Instance();
    EXPECT_EQ(settings->GetMyPhotoPath(), m_folder + L"/新照片");
    EXPECT_EQ(settings->GetOutPutPath(), m_folder + L"/new videos");
    EXPECT_EQ(settings->GetDownloadSongPath(), m_folder + L"/new songs");
    EXPECT_EQ(settings->GetDownloadLyricPath(), m_folder + L"/new lyrics");
    EXPECT_EQ(settings->GetClose2Minimize(), 1);
    // Exactly one notice with the value 1: a missing notice or a repeated one would both fail.
    EXPECT_EQ(neighbours.closeBehaviours, std::vector<int>{1});
    // Saved to the user's file at once.
    const std::string ini = FileBytes(settings->GetUserIniPath());
    EXPECT_NE(ini.find("new songs"), std::string::npos);
    EXPECT_NE(ini.find("Close2Minimize=1"), std::string::npos);
    // The two expandable values.
    for (const auto& [name, expected] :
         {std::pair<const wchar_t*, CString>{L"MyPhotoPath", m_folder + L"/新照片"},
          {L"OutPutPath", m_folder + L"/new videos"}}) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"software\\ZAQOVI", 0, KEY_READ, &key), ERROR_SUCCESS);
        DWORD type = 0;
        // The zeroed buffer keeps the text terminated even if the value was stored without its
        // final zero.
        wchar_t buffer[512] = {};
        // The size is counted in bytes, not characters, and the query overwrites it with the
        // length it returned, so it is set again for each value.
        DWORD bytes = sizeof(buffer);
        EXPECT_EQ(RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        // The type is checked on its own because a plain REG_SZ value would give the same text.
        EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ)) << CString(name).ToUtf8();
        EXPECT_EQ(CString(buffer), expected);
    }
    EXPECT_EQ(CameraName(HKEY_CLASSES_ROOT, kCameraKeys[0]), CString(L"我的摄像头"));
    // The name is looked up under two different roots, so writing it in one place of the
    // registration is not enough.
    EXPECT_EQ(CameraName(HKEY_LOCAL_MACHINE, CString(L"SOFTWARE\\Classes\\") + kCameraKeys[2]),
              CString(L"我的摄像头"));
    EXPECT_EQ(CMySourcePlayerDll::Exists(), 0) << "OK never loads the media module";
    EXPECT_EQ(CMySourceLanternDll::Exists(), 0);
}

TEST_F(BaseSettingsDlgTest, OkWritesTheCameraNameAlsoWhenUntouched) {
    CBaseSettingsDlg& page = OpenPage();
    // Another place of the registration drifted; OK writes the shown name to every place.
    HKEY key = nullptr;
    // The value is changed after the page has read its name, so the page still shows the
    // registered one and OK has something to put right.
    const CString drifted = CString(L"SOFTWARE\\Classes\\") + kCameraKeys[2];
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, drifted, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const std::wstring old = L"Old";
    // The size includes the terminating zero: for "Old" that is (3 + 1) characters times the size
    // of wchar_t.
    RegSetValueEx(key, L"FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>(old.c_str()),
                  static_cast<DWORD>((old.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    Press(page, IDOK);
    EXPECT_EQ(CameraName(HKEY_LOCAL_MACHINE, drifted), CString(L"QOVI 虚拟视频"));
    // The main window is told the close behaviour even when the user did not change it.
    EXPECT_EQ(neighbours.closeBehaviours, std::vector<int>{0});
}

TEST(CameraNameCut, KeepsWholeCharactersWithinTheBytes) {
    struct Case {
        const char* name;
        CString text;
        std::size_t bytes;
    };
    // The limit is 259 bytes and a character that does not fit whole is dropped. A 87th three-byte
    // character would need 261 bytes, so 258 remain; 64 four-byte characters take 256 and a 65th
    // would need 260; 257 letters plus one three-byte character make 260, so just the letters
    // stay.
    const Case cases[] = {
        {"ascii over", CString(L'a', 300), 259},
        {"ascii exact", CString(L'a', 259), 259},
        {"three-byte characters", CString(L'视', 100), 258},  // 86 whole characters
        {"four-byte characters", CString(std::wstring(80, L'\U0001F600')), 256},
        {"mixed at the edge", CString(L'a', 257) + L"视", 257},
        {"empty", CString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cut = CutUtf8(c.text, 259);
        EXPECT_EQ(cut.size(), c.bytes);
        // A cut inside a character would leave a broken sequence that does not come back as the
        // same bytes after decoding and encoding.
        EXPECT_EQ(CString(cut).ToUtf8(), cut) << "valid UTF-8";
        EXPECT_EQ(c.text.ToUtf8().compare(0, cut.size(), cut), 0) << "a prefix of the name";
    }
}

// The buttons hand nothing to the desktop but an existing folder given by an absolute path (no text read as
// an option), and the help link nothing but a web address. Only refusals are tried: an accepted target would
// start the desktop's opener.
TEST(BaseSettingsOpeners, RefuseAnythingButAnExistingFolderOrAWebAddress) {
    testing_support::TempDir temp;
    const std::filesystem::path file = temp.path() / "a file";
    testing_support::WriteFileBytes(file, "x");
    // The last two are absolute paths, so they must be refused for what they lead to: nothing at
    // all, and a file instead of a folder.
    for (const CString& folder :
         {CString(), CString(L"-h"), CString(L"--version"), CString(L"relative/folder"),
          CString(temp.path().wstring() + L"/missing"), CString(file.wstring())}) {
        EXPECT_FALSE(CBaseSettingsDlg::OpenFolder(folder)) << folder.ToUtf8();
    }
    for (const CString& url :
         {CString(), CString(L"file:///etc/passwd"), CString(L"javascript:alert(1)"), CString(L"--help"),
          CString(L"/usr/bin/xterm"), CString(L"ftp://example.test/")}) {
        EXPECT_FALSE(CBaseSettingsDlg::OpenHelpLink(url)) << url.ToUtf8();
    }
}

// The link's click reaches the page, which hands the browser only a web address from the configuration.
TEST_F(BaseSettingsDlgTest, TheHelpLinkOpensOnlyAWebAddress) {
    // Set before the page opens, so the test does not depend on when the page reads the address.
    neighbours.helpUrl = CString(L"file:///etc/passwd");
    CBaseSettingsDlg& page = OpenPage();
    ::SendMessage(page.m_hWnd, WM_USER_LINK_CLICKED, 0, 0);
    // The refusal is looked for in the log. All .log files are joined, so their names do not
    // matter; if the folder is missing, the text stays empty and the search below fails.
    std::string log;
    const std::filesystem::path folder(CLogger::Instance()->GetLogFolder().ToUtf8());
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".log") log += testing_support::ReadFileBytes(entry.path());
    EXPECT_NE(log.find("The help link is not a web address, not opened: file:///etc/passwd"),
              std::string::npos)
        << log;
}

// The page's buttons are narrower (更改) or as wide as their picture's cell: each shows its frame at both
// ends, not a cut-off or repeated cell.
TEST_F(BaseSettingsDlgTest, EachButtonShowsItsFrameAtBothEnds) {
    CBaseSettingsDlg& page = OpenPage();
    PumpInput();
    for (const int id : {kOpenPicDir, kBrowsePic, kOpenLyricDir, kBrowseLyric}) {
        CSkinButton* button = page.GetButton(id);
        ASSERT_NE(button, nullptr) << id;
        CRect rect;
        button->GetClientRect(&rect);
        // Half the height keeps the samples away from the top and bottom edges and the corners.
        const int y = rect.Height() / 2;
        const COLORREF left = ui::headless::WindowPixel(button->m_hWnd, 0, y);
        const COLORREF face = ui::headless::WindowPixel(button->m_hWnd, 3, y);
        // Without this check a button of one flat colour would pass the two comparisons below. The
        // samples mirror each other: for a width of 60 they lie at 0 and 3 on the left, 59 and 56
        // on the right.
        ASSERT_NE(left, face) << id << ": no frame at the left end";
        EXPECT_EQ(ui::headless::WindowPixel(button->m_hWnd, rect.Width() - 1, y), left) << id;
        EXPECT_EQ(ui::headless::WindowPixel(button->m_hWnd, rect.Width() - 4, y), face) << id;
    }
}

TEST_F(BaseSettingsDlgTest, Renders) {
    CBaseSettingsDlg& page = OpenPage();
    PumpInput();
    // The test asks that the picture can be written; its content is not compared with anything.
    ASSERT_TRUE(ui::headless::SaveWindowPng(page.m_hWnd, RenderPath("SettingsBasePage.png")));
}

}  // namespace
