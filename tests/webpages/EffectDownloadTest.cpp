// The effect catalogue's download links: the table of link forms, titles that try to leave their folder, and
// the request arriving at the owner from the scripted page while ordinary links send nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StringTable.h"
#include "online/ServiceNotConfigured.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowStyles.h"
#include "platform/web/FakeWebBackend.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/webpages/WebDialogTestSupport.h"
#include "webpages/EffectDownloadDlg.h"
#include "webpages/EffectDownloadLink.h"

namespace {

// The folder most cases open with. Its last part matters: a link's own tab can replace it, so a
// sound of tab 3 is expected under Sound/tab3.
const CString kSoundTab1 = L"/home/u/Vexa/Sound/tab1";
const CString kEffects = L"/home/u/Vexa/Effects";

// What one link should yield: file and thumb are addresses as they stand in the link, path and
// thumbPath the local places derived from them. Empty texts stand for no thumbnail.
struct Expected {
    const wchar_t* file;
    const wchar_t* title;
    const wchar_t* path;
    const wchar_t* thumb;
    const wchar_t* thumbPath;
    int category;
};

// Uses EXPECT throughout, so one wrong field does not hide the others; what names the table row in
// each message.
void ExpectRecord(const EffectItemRecord& r, const Expected& e, const std::string& what) {
    EXPECT_EQ(GetRecordText(r.Text1), CString(e.file)) << what;
    EXPECT_EQ(GetRecordText(r.Title), CString(e.title)) << what;
    EXPECT_EQ(GetRecordText(r.FilePath), CString(e.path)) << what;
    EXPECT_EQ(GetRecordText(r.Text4), CString(e.thumb)) << what;
    EXPECT_EQ(GetRecordText(r.ThumbPath), CString(e.thumbPath)) << what;
    EXPECT_EQ(r.Category, e.category) << what;
    // The same in all rows, which is why Expected has no member for it.
    EXPECT_EQ(r.Value, 1) << what;
}

TEST(EffectDownloadLinkTest, TheLinkForms) {
    struct Case {
        const char* what;
        CString folder;
        const wchar_t* url;
        Expected expected;
    };
    // Sound rows expect the tab plus 103 as category: tab 1 gives 104, tab 3 gives 106, tab 4
    // gives 107. A sound's thumbnail keeps its own name and the opening folder, while a face's
    // thumbnail follows the link's tab. The local name is the title plus the extension of the file
    // address. A slash or backslash in it becomes its full-width form, but the Title field keeps
    // the page's text.
    const Case cases[] = {
        {"a sound of tab 3 on a page opened for tab 1",
         kSoundTab1,
         L"http://s.test/list.aspx?type=3&pageIndex=2#Sound;http://s.test/t/t.jpg;http://s.test/f/f.mp3;Bell",
         {L"http://s.test/f/f.mp3", L"Bell", L"/home/u/Vexa/Sound/tab3/Bell.mp3", L"http://s.test/t/t.jpg",
          L"/home/u/Vexa/Sound/tab1/t.jpg", 106}},
        {"a face package of tab 5: the thumbnail is ignored",
         kSoundTab1,
         L"http://s.test/list.aspx?type=5#Face;http://s.test/t/t.jpg;http://s.test/f/p.zip;Pack",
         {L"http://s.test/f/p.zip", L"Pack", L"/home/u/Vexa/Sound/PsnEfc/Pack.zip", L"", L"", 108}},
        {"a face of tab 2: the thumbnail is named after the title",
         kSoundTab1,
         L"http://s.test/l?type=2#Face;http://s.test/t/t.png;http://s.test/f/e.dat;Smile",
         {L"http://s.test/f/e.dat", L"Smile", L"/home/u/Vexa/Sound/tab2/Smile.dat", L"http://s.test/t/t.png",
          L"/home/u/Vexa/Sound/tab2/Smile.png", 101}},
        {"a general effect keeps the opening category",
         kEffects,
         L"http://s.test/g.aspx;http://s.test/t/a.jpg;http://s.test/f/b.gif",
         {L"http://s.test/f/b.gif", L"b.gif", L"/home/u/Vexa/Effects/b.gif", L"http://s.test/t/a.jpg",
          L"/home/u/Vexa/Effects/a.jpg", 7}},
        {"two thumbnails: the last one counts",
         kEffects,
         L"http://s.test/g;http://s.test/1.jpg;http://s.test/2.jpg;http://s.test/f/c.gif",
         {L"http://s.test/f/c.gif", L"c.gif", L"/home/u/Vexa/Effects/c.gif", L"http://s.test/2.jpg",
          L"/home/u/Vexa/Effects/2.jpg", 7}},
        // Titles from the page never leave the folder.
        {"a title with ../",
         kSoundTab1,
         L"http://s.test/l?type=1#Sound;http://s.test/t.jpg;http://s.test/f.mp3;../x",
         {L"http://s.test/f.mp3", L"../x", L"/home/u/Vexa/Sound/tab1/..／x.mp3", L"http://s.test/t.jpg",
          L"/home/u/Vexa/Sound/tab1/t.jpg", 104}},
        {"a title with a slash",
         kSoundTab1,
         L"http://s.test/l?type=4#Sound;http://s.test/t.jpg;http://s.test/f.mp3;a/b",
         {L"http://s.test/f.mp3", L"a/b", L"/home/u/Vexa/Sound/tab4/a／b.mp3", L"http://s.test/t.jpg",
          L"/home/u/Vexa/Sound/tab1/t.jpg", 107}},
        {"a title with a backslash",
         kSoundTab1,
         L"http://s.test/l?type=1#Sound;http://s.test/t.jpg;http://s.test/f.mp3;a\\b",
         {L"http://s.test/f.mp3", L"a\\b", L"/home/u/Vexa/Sound/tab1/a＼b.mp3", L"http://s.test/t.jpg",
          L"/home/u/Vexa/Sound/tab1/t.jpg", 104}},
        {"an extension that is not letters and digits is left off",
         kSoundTab1,
         L"http://s.test/l?type=1#Sound;http://s.test/t.jpg;http://s.test/f.m/p3;Tune",
         {L"http://s.test/f.m/p3", L"Tune", L"/home/u/Vexa/Sound/tab1/Tune", L"http://s.test/t.jpg",
          L"/home/u/Vexa/Sound/tab1/t.jpg", 104}},
    };
    for (const Case& c : cases) {
        // Zeroed anew for each row, so no text of the row before can satisfy a check, such as the
        // empty thumbnail of the face package.
        EffectItemRecord record{};
        // A refused link ends the test here, as its record would hold nothing worth comparing. The
        // 7 is the opening category, which only the general links are expected to keep; the Sound
        // and Face rows replace it.
        ASSERT_TRUE(ParseEffectDownloadLink(c.url, {c.folder, 1, 7}, &record)) << c.what;
        ExpectRecord(record, c.expected, c.what);
    }
}

TEST(EffectDownloadLinkTest, LinksThatSendNothing) {
    struct Case {
        const char* what;
        const wchar_t* url;
    };
    // Tabs 0 and 6 lie just outside the 1 to 5 that the accepted links use. The ".." rows have no
    // extension to add, so the local name would be ".." itself, the parent folder; with ".mp3"
    // added it would be an ordinary file name.
    const Case cases[] = {
        {"an ordinary page link", L"http://s.test/list.aspx?type=3&pageIndex=2#Sound"},
        {"a sound without its title",
         L"http://s.test/l?type=1#Sound;http://s.test/t.jpg;http://s.test/f.mp3"},
        {"a face without its title", L"http://s.test/l?type=1#Face;http://s.test/f.mp3"},
        {"a tab of 0", L"http://s.test/l?type=0#Sound;http://s.test/t.jpg;http://s.test/f.mp3;T"},
        {"a tab of 6", L"http://s.test/l?type=6#Sound;http://s.test/t.jpg;http://s.test/f.mp3;T"},
        {"a tab that is no number",
         L"http://s.test/l?type=x1#Sound;http://s.test/t.jpg;http://s.test/f.mp3;T"},
        {"no type at all", L"http://s.test/l#Sound;http://s.test/t.jpg;http://s.test/f.mp3;T"},
        {"a title of .. for a file without extension", L"http://s.test/l?type=1#Sound;http://s.test/f;.."},
        {"a title of nothing", L"http://s.test/l?type=1#Sound;http://s.test/f.mp3;"},
        {"a general file address that names no file", L"http://s.test/g;http://s.test/f/"},
        {"a general file of ..", L"http://s.test/g;http://s.test/f/.."},
    };
    for (const Case& c : cases) {
        EffectItemRecord record{};
        // Only the result is checked, not what the record holds after a refusal. EXPECT lets the
        // remaining rows run.
        EXPECT_FALSE(ParseEffectDownloadLink(c.url, {kSoundTab1, 1, 7}, &record)) << c.what;
    }
}

// The owner of the catalogue: records what WM_USER+800 brings.
std::vector<std::string>& Received() {
    // Shared by the window procedure, a plain function without access to the fixture, and the
    // tests. It lives as long as the process, so SetUp has to empty it.
    static std::vector<std::string> received;
    return received;
}

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_EFFECT_DOWNLOAD_REQUEST) {
        // The message carries a pointer to the record in lParam. The path is copied out as text
        // before returning, so the list does not depend on how long the record lives.
        const auto* record = reinterpret_cast<const EffectItemRecord*>(lParam);
        Received().push_back(GetRecordText(record->FilePath).ToUtf8());
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Gives the page a real owner window to send its request to, and scripted browsers in place of
// real ones. m_fakes is a member, so it is in place before SetUp runs and goes only after
// TearDown.
class EffectDownloadDlgTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Received().clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = L"EffectDownloadOwner";
        WNDCLASS existing;
        // A window class outlives its windows and cannot be registered twice under one name, so a
        // second SetUp in the same process finds it and skips the registration.
        if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
            ASSERT_NE(RegisterClass(&wc), 0);
        }
        m_owner = CreateWindowEx(0, L"EffectDownloadOwner", L"owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override {
        // Undone in reverse order: the owner goes while the base fixture's set-up still stands.
        DestroyWindow(m_owner);
        UiTest::TearDown();
    }
    HWND m_owner = nullptr;
    web::FakeWebInstaller m_fakes;
};

TEST_F(EffectDownloadDlgTest, ADownloadLinkReachesTheOwnerAndOrdinaryLinksDoNot) {
    // The page has no parent; the owner is passed separately and is where the download request is
    // expected.
    auto page = MakeEffectDownloadPage(nullptr, m_owner, L"http://s.test/catalogue", {kSoundTab1, 1, 7});
    ASSERT_TRUE(page->Create(IDD_EFFECT_DOWNLOAD, nullptr));
    web::FakeWebBackend& fake = *m_fakes.Last();
    fake.SetDefaultTitle("404");  // no title check here: nothing falls back
    fake.DeliverAll();
    // The address is navigated to twice, with the options set in between. The comparison is exact,
    // so a fall-back caused by the "404" title would show up as an extra call.
    const std::vector<std::string> calls = {"navigate http://s.test/catalogue", "options 1 1",
                                            "navigate http://s.test/catalogue"};
    EXPECT_EQ(fake.Calls(), calls);
    // Both links are delivered in one go, the ordinary one first. The single entry expected in
    // Received() therefore proves that it sent nothing. The second link's type=2 turns tab1 into
    // tab2, and Drum takes the ".wav" of its file.
    fake.QueuePageNavigation("http://s.test/list?type=2&pageIndex=1#Sound");
    fake.QueuePageNavigation("http://s.test/list?type=2#Sound;http://s.test/t.jpg;http://s.test/f.wav;Drum");
    fake.DeliverAll();
    EXPECT_EQ(Received(), std::vector<std::string>{"/home/u/Vexa/Sound/tab2/Drum.wav"});
    EXPECT_EQ(fake.Location(), "http://s.test/list?type=2#Sound;http://s.test/t.jpg;http://s.test/f.wav;Drum")
        << "the navigation itself goes on";
    page->DestroyWindow();
    // Asked of the installer, not of the page's backend, since the page has just been destroyed.
    // Exactly one quit is expected for its one browser.
    EXPECT_EQ(m_fakes.Quits(), 1);
}

// With the default skin: the window takes the skin's size, centred, the page above the cancel button.
class EffectDownloadSkinTest : public webtest::WebDialogTest {};

// The catalogue of a service that is not configured has no address: its page area says so, and no browser
// starts.
TEST_F(EffectDownloadSkinTest, WithoutAServiceThePageAreaSaysSo) {
    // Taken before the page is made, so that a browser started by either the making or Create
    // would raise the count.
    const int made = m_fakes.Made();
    auto page = MakeEffectDownloadPage(nullptr, nullptr, L"", {kSoundTab1, 1, 7});
    ASSERT_TRUE(page->Create(IDD_EFFECT_DOWNLOAD, nullptr));
    EXPECT_EQ(m_fakes.Made(), made);
    const HWND browser = ::GetDlgItem(page->m_hWnd, static_cast<int>(IDC_EFFECT_DOWNLOAD_BROWSER));
    EXPECT_EQ(webtest::BrowserNotice(browser), LoadResString(IDS_SERVICE_NOT_CONFIGURED));
    // The window has to be shown and its messages pumped before the picture is saved, so that it
    // has been painted.
    page->ShowWindow(SW_SHOW);
    uitest::Pump();
    SaveRender(page->m_hWnd, "EffectDownload-noservice.png");
    page->DestroyWindow();
}

TEST_F(EffectDownloadSkinTest, TheSkinSizesThePageAndPlacesTheCancelButton) {
    auto page = MakeEffectDownloadPage(nullptr, nullptr, L"https://s.test/catalogue", {kSoundTab1, 1, 7});
    ASSERT_TRUE(page->Create(IDD_EFFECT_DOWNLOAD, nullptr));
    RECT window{};
    ::GetWindowRect(page->m_hWnd, &window);
    // The size expected from the default skin. Centring is checked against a screen 1920 wide,
    // which puts the left edge at 636.
    EXPECT_EQ(window.right - window.left, 648);
    EXPECT_EQ(window.bottom - window.top, 488);
    EXPECT_EQ(window.left, (1920 - 648) / 2);
    RECT cancel{};
    ::GetWindowRect(::GetDlgItem(page->m_hWnd, IDCANCEL), &cancel);
    RECT browser{};
    ::GetWindowRect(page->Host().Explorer().GetSafeHwnd(), &browser);
    // All three rectangles are in screen coordinates, so they compare directly without conversion.
    EXPECT_LT(browser.bottom, cancel.top) << "the page ends above the button";
    EXPECT_LT(cancel.right, window.right);
    EXPECT_LT(cancel.bottom, window.bottom);
    EXPECT_GT(browser.right - browser.left, 600);
    page->ShowWindow(SW_SHOW);
    uitest::Pump();
    SaveRender(page->m_hWnd, "EffectDownload327.png");
    page->DestroyWindow();
}

// The layout keeps the browser's window across the idle time that drops temporary window objects, so a
// later resize still places the page above the button.
TEST_F(EffectDownloadSkinTest, TheLayoutOutlivesTheIdleTimeCleanUp) {
    auto page = MakeEffectDownloadPage(nullptr, nullptr, L"https://s.test/catalogue", {kSoundTab1, 1, 7});
    ASSERT_TRUE(page->Create(IDD_EFFECT_DOWNLOAD, nullptr));
    // Drops the temporary objects at once instead of waiting for idle time. A layout holding a
    // pointer to one of them would be left dangling for the resize that follows.
    CWnd::DeleteTempMap();
    // 100 more each way than the skin's 648 by 488. A browser left at its old width could not pass
    // 700, so the check below proves that the layout ran again.
    page->MoveWindow(0, 0, 748, 588, TRUE);
    RECT browser{};
    ::GetWindowRect(page->Host().Explorer().GetSafeHwnd(), &browser);
    RECT cancel{};
    ::GetWindowRect(::GetDlgItem(page->m_hWnd, IDCANCEL), &cancel);
    EXPECT_GT(browser.right - browser.left, 700);
    EXPECT_LT(browser.bottom, cancel.top);
    page->DestroyWindow();
}

}  // namespace
