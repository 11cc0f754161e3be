// The service's web pop-ups with the scripted browser and the driven clock: the show rule as a table, the
// blank page and the site before the real page, the mini page's delay, one notice per address, the notice's
// slide for several heights, the advertisement's place and its 2000 ms, the promotion's hover rule and its
// error page, and the member notice's buttons. Renders of the notice, the mini page and the member notice.
#include <cmath>
#include <fstream>
#include <memory>

#include "interfaces/MainWindowMessages.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "tests/webpages/WebDialogTestSupport.h"
#include "webpages/MicInputTip.h"
#include "webpages/MiniPageDlg.h"
#include "webpages/NotifyDlg.h"
#include "webpages/PreviewDlg.h"
#include "webpages/ShowADTcDlg.h"
#include "webpages/TuiguangDlg.h"
#include "webpages/VipMsgDlg.h"

namespace {

constexpr char kMiniPage[] = "https://www.service.test/mini.aspx";
constexpr char kNotice[] = "https://www.service.test/notice.aspx?id=3";

// Gives the four edges as "left,top,right,bottom", so one string comparison covers a whole
// rectangle and a failure prints every edge.
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// In screen coordinates, with right and bottom lying just outside the window, so right - left is
// the width.
RECT WindowRect(HWND hwnd) {
    RECT rect{};
    ::GetWindowRect(hwnd, &rect);
    return rect;
}

class WebPopupTest : public webtest::WebDialogTest {
protected:
    // A modeless mini page on the desktop; it deletes itself when its window goes.
    CMiniPageDlg* OpenMiniPage(int delay) {
        // Nobody here owns the object: once the window has been cancelled or destroyed the
        // returned pointer is dangling and must not be used.
        auto* page = new CMiniPageDlg(nullptr, L"迷你首页", CString(kMiniPage), delay);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(page->Create(IDD_MINI_PAGE, nullptr));
        return page;
    }
};

TEST_F(WebPopupTest, VisibleExactlyWhenAllowedAndLoaded) {
    struct Case {
        bool allowed;
        bool loaded;
    };
    // All four combinations; a fresh dialog for each keeps the flags of one case out of the next.
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    bool rendered = false;
    for (const Case& c : cases) {
        CPreviewDlg preview(nullptr, L"帮助", L"https://www.service.test/help.aspx", 510, 380);
        ASSERT_TRUE(preview.Create(IDD_PREVIEW, nullptr));
        preview.SetShowAllowed(c.allowed);
        preview.SetPageLoaded(c.loaded);
        EXPECT_EQ(Visible(preview.m_hWnd), c.allowed && c.loaded) << c.allowed << " " << c.loaded;
        // Either flag falling hides the window again; rising again shows it.
        preview.SetShowAllowed(true);
        preview.SetPageLoaded(true);
        EXPECT_TRUE(Visible(preview.m_hWnd));
        if (!rendered) {
            // Painting has to be handled before the picture is taken; one render from the first
            // case is enough.
            uitest::Pump();
            SaveRender(preview.m_hWnd, "Preview322.png");
            rendered = true;
        }
        preview.SetShowAllowed(false);
        EXPECT_FALSE(Visible(preview.m_hWnd)) << "allowed false hides a visible window";
        // Allowed goes up again first, so that the hiding checked next can come from the loaded
        // flag alone.
        preview.SetShowAllowed(true);
        preview.SetPageLoaded(false);
        EXPECT_FALSE(Visible(preview.m_hWnd));
        preview.DestroyWindow();
    }
}

TEST_F(WebPopupTest, TheMiniPageShowsItsDelayAfterItsPageLoadedAndGoesAway) {
    CMiniPageDlg* page = OpenMiniPage(50);
    web::FakeWebBackend* fake = m_fakes.Last();
    ASSERT_NE(fake, nullptr);
    page->SetShowAllowed(true);
    EXPECT_FALSE(Visible(page->m_hWnd)) << "allowed, but its page has not loaded";
    fake->DeliverAll();
    // The order matters: a blank page completes first, the site and its options go in on that
    // completion, and the real address is loaded under them.
    EXPECT_EQ(fake->Calls(), (std::vector<std::string>{"navigate about:blank", "options 1 1",
                                                       std::string("navigate ") + kMiniPage}));
    // The delay counts from the delivered page, not from the window's creation: 49 ms leave it
    // hidden and the 50th shows it.
    Advance(49);
    EXPECT_FALSE(Visible(page->m_hWnd)) << "not before the delay";
    Advance(1);
    EXPECT_TRUE(Visible(page->m_hWnd)) << "50 ms after its page loaded";
    // The window takes the skin's size, centred on the screen; the page fills it below the caption band.
    const RECT rect = WindowRect(page->m_hWnd);
    EXPECT_EQ(rect.right - rect.left, 408);
    EXPECT_EQ(rect.bottom - rect.top, 338);
    // (1920 - 408) / 2 = 756, on the 1920 pixel wide screen that the fixture's TearDown also puts
    // back for the next test.
    EXPECT_EQ(rect.left, (1920 - 408) / 2);
    EXPECT_EQ(fake->Width(), 400);
    SaveRender(page->m_hWnd, "MiniPage263.png");
    ::SendMessage(page->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    // The page object is gone after the cancel, so the outcome is read from the recorded
    // neighbours and the installer's quit count.
    EXPECT_EQ(m_neighbours.steps, std::vector<std::string>{"mini page closed"});
    EXPECT_TRUE(fake == nullptr || m_fakes.Quits() == 1);
}

// The counterpart of the test above: the delay runs out and marks the page loaded, but without
// permission nothing appears. Granting it later shows the window at once, with no second wait.
TEST_F(WebPopupTest, AMiniPageNotAllowedStaysHiddenAfterItsDelay) {
    CMiniPageDlg* page = OpenMiniPage(4000);
    m_fakes.Last()->DeliverAll();
    Advance(4000);
    EXPECT_TRUE(page->IsPageLoaded());
    EXPECT_FALSE(Visible(page->m_hWnd));
    page->SetShowAllowed(true);
    EXPECT_TRUE(Visible(page->m_hWnd));
    page->DestroyWindow();
}

TEST_F(WebPopupTest, TheSameNoticeAddressOpensOneNotice) {
    CNoticeOpener opener;
    CNotifyDlg* first = opener.Open(L"通知", CString(kNotice), false);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsShowAllowed());
    // A refused address gives null, so callers have to check the result before using it.
    EXPECT_EQ(opener.Open(L"通知", CString(kNotice), false), nullptr) << "the same address again";
    // The last argument suppresses the notice. A suppressed address is not remembered as opened,
    // since the same address opens in the next call.
    EXPECT_EQ(opener.Open(L"通知", L"https://www.service.test/other.aspx", true), nullptr) << "suppressed";
    CNotifyDlg* second = opener.Open(L"通知", L"https://www.service.test/other.aspx", false);
    ASSERT_NE(second, nullptr);
    // One browser for each of the two notices; the refused calls made none.
    EXPECT_EQ(m_fakes.Made(), 2);
    first->DestroyWindow();
    second->DestroyWindow();

    // A notice without an address opens the first time, like any other, and once.
    CNoticeOpener blank;
    // Guards against taking an empty address for "nothing opened yet": the first call must open a
    // notice and the second must be recognised as a repeat.
    CNotifyDlg* empty = blank.Open(CString(), CString(), false);
    ASSERT_NE(empty, nullptr) << "an empty address is still a notice";
    EXPECT_EQ(blank.Open(CString(), CString(), false), nullptr) << "the empty address again";
    empty->DestroyWindow();
}

TEST_F(WebPopupTest, APageThatIsNotAWebAddressIsNeverLoaded) {
    // The notice is stricter than IsLoadablePageAddress, which accepts a file address; here just
    // web addresses may reach the browser.
    for (const wchar_t* url : {L"file:///etc/passwd", L"javascript:alert(1)", L"ftp://www.service.test/x"}) {
        CNoticeOpener opener;
        CNotifyDlg* notice = opener.Open(L"通知", url, false);
        // The notice itself still opens; what is refused is the navigation.
        ASSERT_NE(notice, nullptr);
        web::FakeWebBackend* fake = m_fakes.Last();
        fake->DeliverAll();
        for (const std::string& call : fake->Calls()) {
            // Looks for the address anywhere in each recorded call, so a navigation with something
            // added to the address would be caught too.
            EXPECT_EQ(call.find(CString(url).ToUtf8()), std::string::npos) << call;
        }
        EXPECT_EQ(fake->Location(), "about:blank");
        notice->DestroyWindow();
    }
}

TEST_F(WebPopupTest, TheNoticeSlidesUpInFifteenPixelSteps) {
    const std::filesystem::path ini = m_app.root() / "SkinFile/GeneralRes/NotifyDlgSkin.ini";
    // Each height is written from this untouched text; searching an already changed file for
    // "Height=188" would fail from the second round on.
    std::string original;
    {
        std::ifstream in(ini);
        original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const int workHeight = ::GetSystemMetrics(SM_CYMAXIMIZED);
    // The distance is height + 10: 198 and 46 are no multiples of 15 and overshoot, while 45 and
    // 15 land exactly on the target, after three steps and one.
    for (const int height : {188, 35, 36, 5}) {
        {
            const std::string section = "[MainWndPosition]\nWidth=268\nHeight=";
            const std::size_t at = original.find(section + "188\n");
            ASSERT_NE(at, std::string::npos);
            std::string changed = original;
            // The 4 covers the characters of "188" and the line break after it, which the new
            // height replaces.
            changed.replace(at, section.size() + 4, section + std::to_string(height) + "\n");
            // The inner block closes the stream, so the text is on disk before the notice below
            // reads its skin.
            std::ofstream out(ini, std::ios::trunc);
            out << changed;
        }
        CNoticeOpener opener;
        CNotifyDlg* notice = opener.Open(L"通知", CString(kNotice), false);
        ASSERT_NE(notice, nullptr);
        // The notice comes to rest with a gap of 10 pixels between its bottom edge and the end of
        // the work area.
        const int target = workHeight - 10 - height;
        EXPECT_EQ(notice->TargetTop(), target) << height;
        EXPECT_EQ(WindowRect(notice->m_hWnd).top, workHeight) << "starts just below the work area";
        // The slide runs whether or not the page has loaded (it has not here).
        int steps = 0;
        // The bound keeps a slide that never stops from hanging the test; the tallest notice needs
        // 14 moves.
        for (int tick = 0; tick < 100; ++tick) {
            const int before = WindowRect(notice->m_hWnd).top;
            Advance(CNotifyDlg::kSlideStepMs);
            // A tick that leaves the top where it was means the slide has ended.
            if (WindowRect(notice->m_hWnd).top == before) break;
            EXPECT_EQ(before - WindowRect(notice->m_hWnd).top, CNotifyDlg::kSlideStepPx) << height;
            ++steps;
        }
        // For 188: 198 / 15 = 13.2, so 14 steps; for 36: 46 / 15 is just over 3, so 4 steps.
        EXPECT_EQ(steps, static_cast<int>(std::ceil((height + 10) / 15.0))) << height;
        const int top = WindowRect(notice->m_hWnd).top;
        EXPECT_LE(top, target) << height;
        // The last step is a full one and may pass the target by up to 14 pixels: with height 36,
        // four steps move 60 where 46 were needed.
        EXPECT_GE(top, target - 14) << height;
        EXPECT_EQ(WindowRect(notice->m_hWnd).bottom - top, height);
        // Sliding moves the window without showing it; it is allowed, but its page has not loaded.
        EXPECT_FALSE(Visible(notice->m_hWnd));
        notice->DestroyWindow();
    }
}

TEST_F(WebPopupTest, TheNoticeShowsItsTitleOnceItsPageHasLoaded) {
    CNoticeOpener opener;
    // The opener has already allowed the notice to show, so the finished page is all that is still
    // missing.
    CNotifyDlg* notice = opener.Open(L"新功能上线", CString(kNotice), false);
    ASSERT_NE(notice, nullptr);
    m_fakes.Last()->DeliverAll();
    EXPECT_TRUE(Visible(notice->m_hWnd));
    Advance(2000);
    EXPECT_EQ(notice->GetCaptionText().ToUtf8(), "新功能上线");
    SaveRender(notice->m_hWnd, "Notify235.png");
    ::SendMessage(notice->m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(WebPopupTest, TheAdvertisementSitsAtTheBottomRightAndCountsAsLoadedAfterTwoSeconds) {
    // The margins are 20 pixels at the right and 31 at the bottom: 1280 - 20 - 300 = 960 and 1024
    // - 31 - 210 = 783.
    EXPECT_EQ(Text(CShowADTcDlg::PlaceOnScreen(RECT{0, 0, 1280, 1024}, SIZE{300, 210})), "960,783,1260,993");
    // Set before the dialog is created, because its place is worked out from the screen size.
    ui::headless::SetScreenSize(1280, 1024);
    auto* ad = new CShowADTcDlg(nullptr, L"https://ads.service.test/show.aspx");
    ASSERT_TRUE(ad->Create(IDD_SHOW_AD, nullptr));
    // The real window is 308 by 218, eight more each way than the size above, and keeps the same
    // right and bottom margins.
    EXPECT_EQ(Text(WindowRect(ad->m_hWnd)), "952,775,1260,993");
    ad->SetShowAllowed(true);
    m_fakes.Last()->DeliverAll();
    // The delivered page alone does not count as loaded; the flag waits for the full 2000 ms.
    Advance(1999);
    EXPECT_FALSE(ad->IsPageLoaded());
    Advance(1);
    EXPECT_TRUE(ad->IsPageLoaded());
    EXPECT_TRUE(Visible(ad->m_hWnd));
    uitest::Pump();
    SaveRender(ad->m_hWnd, "ShowADTc313.png");
    ::SendMessage(ad->m_hWnd, WM_COMMAND, IDOK, 0);
}

TEST_F(WebPopupTest, TheMicrophoneTipLoadsTheTipPageItsChoiceNames) {
    // Both addresses differ and are set before a tip exists, so the location reached tells which
    // one the choice picked. TearDown restores the configuration.
    UrlConfig::Global().MICTIPURL = L"https://www.service.test/mic.aspx";
    UrlConfig::Global().MICTIPTIPURL = L"https://www.service.test/mictip.aspx";
    struct Case {
        int choice;
        const char* page;
    };
    for (const Case& c :
         {Case{0, "https://www.service.test/mic.aspx"}, Case{2, "https://www.service.test/mictip.aspx"}}) {
        CMicInputTip tip(nullptr, c.choice);
        ASSERT_TRUE(tip.Create(IDD_MIC_INPUT_TIP, nullptr));
        m_fakes.Last()->DeliverAll();
        EXPECT_EQ(m_fakes.Last()->Location(), c.page) << c.choice;
        // The button sits inside the window, below the page.
        RECT button = WindowRect(::GetDlgItem(tip.m_hWnd, IDOK));
        RECT window = WindowRect(tip.m_hWnd);
        EXPECT_LT(button.right, window.right);
        EXPECT_LT(button.bottom, window.bottom);
        EXPECT_GT(button.top, window.top + 30);
        if (c.choice == 0) {
            tip.ShowWindow(SW_SHOW);
            uitest::Pump();
            SaveRender(tip.m_hWnd, "MicInputTip310.png");
        }
        tip.DestroyWindow();
    }
}

class PromotionTest : public webtest::WebDialogTest {
protected:
    void SetUp() override {
        // The base goes first: it saves the addresses that the next line changes, and TearDown
        // restores them from that copy.
        webtest::WebDialogTest::SetUp();
        UrlConfig::Global().TuiguangViptip = L"https://www.service.test/tuiguang.aspx";
        // The counter belongs to the class and would otherwise carry over what an earlier test had
        // spent.
        CTuiguangDlg::Counter().value = WebFallbackCounter::kAtStart;
        m_promotion = CTuiguangDlg::Instance();
        ASSERT_TRUE(m_promotion->Create(IDD_TUIGUANG, nullptr));
        m_fake = m_fakes.Last();
        ASSERT_NE(m_fake, nullptr);
        // Below a button at (100, 170)-(160, 205): the main window places it so.
        m_promotion->SetAnchorHeight(35);
        // Covers x 100 to 320 and y 200 to 305, so its top overlaps the button's last five pixels
        // and the cursor crosses no gap on the way down.
        m_promotion->SetWindowPos(&CWnd::wndTopMost, 100, 200, 220, 105, SWP_SHOWWINDOW);
    }
    void TearDown() override {
        // The one shared instance must go before the base class takes down the neighbours and
        // addresses, and so that the next test gets a new one.
        CTuiguangDlg::Release();
        webtest::WebDialogTest::TearDown();
    }
    CTuiguangDlg* m_promotion = nullptr;
    web::FakeWebBackend* m_fake = nullptr;
};

TEST_F(PromotionTest, StaysWhileTheCursorMovesDownIntoItAndHidesWhenItLeavesSideways) {
    ::SetCursorPos(120, 180);  // on the button
    ::SendMessage(m_promotion->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(20, 0));
    EXPECT_TRUE(m_promotion->IsHoverTimerRunning());
    // 190 and 199 are above the window's top at 200 but still on the button; 210 and 280 are
    // inside the window. All four must keep it open.
    for (const int y : {190, 199, 210, 280}) {
        ::SetCursorPos(130, y);
        Advance(CTuiguangDlg::kHoverMs);
        EXPECT_TRUE(Visible(m_promotion->m_hWnd)) << "cursor at y " << y;
    }
    ::SetCursorPos(330, 280);  // off to the right
    // x 330 is past the right edge at 320, so the next hover check hides the window and stops its
    // own timer.
    Advance(CTuiguangDlg::kHoverMs);
    EXPECT_FALSE(Visible(m_promotion->m_hWnd));
    EXPECT_FALSE(m_promotion->IsHoverTimerRunning());
}

TEST_F(PromotionTest, AFourOhFourTitleIsAnErrorPageAndAGoodPageShowsTheBrowser) {
    // Unlike the mini page, the promotion goes straight to its address without a blank page first.
    EXPECT_EQ(m_fake->Calls(), std::vector<std::string>{"navigate https://www.service.test/tuiguang.aspx"});
    EXPECT_TRUE(m_promotion->Picture().IsGif());
    m_fake->SetPage("https://www.service.test/tuiguang.aspx", {"404 Not Found", {}});
    // The error page has no page of its own here and gets this title, which fails as well, so the
    // fall-backs go on until the counter is spent.
    m_fake->SetDefaultTitle("无法显示此页");
    m_fake->DeliverAll();
    const std::string errorPage = "navigate " + WebErrorPagePath().ToUtf8();
    EXPECT_EQ(std::count(m_fake->Calls().begin(), m_fake->Calls().end(), errorPage), 10);
    EXPECT_EQ(CTuiguangDlg::Counter().value, 0);
    // With the counter at 0 the browser stays hidden and the animated picture keeps its place.
    EXPECT_FALSE(m_promotion->IsPageShown());
    // The page answers at last: the counter is 3 again and the browser shows inset.
    m_fake->SetPage("https://www.service.test/tuiguang.aspx", {"推广", {}});
    // A spent counter stops the fall-backs but not the examination of later pages, so a good title
    // still recovers.
    m_fake->QueuePageNavigation("https://www.service.test/tuiguang.aspx");
    m_fake->DeliverAll();
    EXPECT_EQ(CTuiguangDlg::Counter().value, WebFallbackCounter::kAfterGoodPage);
    EXPECT_TRUE(m_promotion->IsPageShown());
    RECT client{};
    ::GetClientRect(m_promotion->m_hWnd, &client);
    EXPECT_EQ(m_fake->Width(), client.right - 4);
    EXPECT_EQ(m_fake->Height(), client.bottom - 7);
    // The picture gives way to the browser and its animation stops, so no hidden frames are drawn.
    EXPECT_FALSE(::IsWindowVisible(m_promotion->Picture().m_hWnd));
    EXPECT_FALSE(m_promotion->Picture().IsAnimating());
    uitest::Pump();
    SaveRender(m_promotion->m_hWnd, "Tuiguang397.png");
}

class VipMsgTest : public webtest::WebDialogTest {
protected:
    void SetUp() override {
        webtest::WebDialogTest::SetUp();
        UrlConfig::Global().VIPHelp = L"https://www.service.test/viphelp.aspx";
        ASSERT_TRUE(m_notice.Create(IDD_VIP_MSG, nullptr));
        m_notice.ShowWindow(SW_SHOW);
        uitest::Pump();
    }
    void TearDown() override {
        // The login button ends the notice, so its window may already be gone by now.
        if (m_notice.m_hWnd != nullptr) m_notice.DestroyWindow();
        webtest::WebDialogTest::TearDown();
    }
    // Sends what a real click would send, the button's id, BN_CLICKED and its handle, then pumps
    // so that messages posted in answer arrive before the checks.
    void Command(int id) {
        ::SendMessage(m_notice.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(m_notice.m_hWnd, id)));
        uitest::Pump();
    }
    CVipMsgDlg m_notice{nullptr};
};

TEST_F(VipMsgTest, TheLoginButtonAsksTheMainWindowWhenNoLoginDialogExists) {
    ::DestroyWindow(m_neighbours.loginDialog);
    // Cleared so that the dialog is reported as absent and TearDown does not destroy the same
    // window twice.
    m_neighbours.loginDialog = nullptr;
    Command(IDC_VIP_MSG_LOGIN);
    EXPECT_EQ(Received(m_neighbours.mainWnd, {mainwnd::WM_USER_VIP_LOGIN}).size(), 1u);
    EXPECT_TRUE(m_neighbours.steps.empty());
    EXPECT_FALSE(Visible(m_notice.m_hWnd)) << "ended with OK";
}

TEST_F(VipMsgTest, TheLoginButtonFocusesAnOpenLoginDialog) {
    Command(IDC_VIP_MSG_LOGIN);
    // With the fixture's login dialog open, the main window must not be asked as well, or login
    // would be requested twice.
    EXPECT_TRUE(Received(m_neighbours.mainWnd, {mainwnd::WM_USER_VIP_LOGIN}).empty());
    EXPECT_EQ(m_neighbours.steps, std::vector<std::string>{"focus login dialog"});
}

TEST_F(VipMsgTest, TheHelpButtonOpensTheMemberHelpAndStays) {
    // IDOK is the help button's id here, so it must not close the notice the way an OK button
    // usually does.
    Command(IDOK);
    EXPECT_EQ(m_neighbours.opened, std::vector<std::string>{"https://www.service.test/viphelp.aspx"});
    EXPECT_TRUE(Visible(m_notice.m_hWnd));
    // The icon's magenta key is not drawn: the background shows through its corner.
    ASSERT_TRUE(m_notice.HasIcon());
    const COLORREF corner =
        ui::headless::WindowPixel(m_notice.m_hWnd, CVipMsgDlg::kIconX, CVipMsgDlg::kIconY);
    EXPECT_NE(corner, RGB(255, 0, 255));
    // The reference pixel lies two to the left of the icon, on plain background; equal colours
    // mean that the corner was left undrawn, not merely painted in something other than magenta.
    EXPECT_EQ(corner, ui::headless::WindowPixel(m_notice.m_hWnd, CVipMsgDlg::kIconX - 2, CVipMsgDlg::kIconY));
    SaveRender(m_notice.m_hWnd, "VipMsg395.png");
}

}  // namespace
