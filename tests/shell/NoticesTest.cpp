// The main window's notices and advertisements: the notice configuration kept from the local double of the
// service, the rules that decide when the notice shows, what the fetch hands the main window, and the main
// window's pop-ups, timers and advertisement effect (headless, driven clock, scripted browser).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "effects/EffectPools.h"
#include "online/LoginState.h"
#include "online/ServiceNotConfigured.h"
#include "online/UrlConfig.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/MessagePayload.h"
#include "platform/web/FakeWebBackend.h"
#include "shell/AdNotify.h"
#include "shell/MainDlgMessages.h"
#include "skin/MessageBoxEx.h"
#include "tests/common/FakeService.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/TestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "webpages/MiniPageDlg.h"
#include "webpages/NotifyDlg.h"
#include "webpages/TuiguangDlg.h"

namespace fs = std::filesystem;
using testing_support::FakeService;

namespace {

const std::string kNotices =
    "[Settings]\r\nRADMod=1\r\nNotifyUrl=https://notice.test/n1\r\nNotifyTitle=News\r\nSignOnAndOff=1\r\n"
    "SignShowUrl=https://sign.test/\r\nMiniOnOff=1\r\nnMiniDelay=120000\r\nnewOnAndOff=1\r\n"
    "FirstFlashAD=1\r\nFirstOpenADType=2\r\nFirstFlashADPlay=first.swf\r\nFirstFlashADPlayUrl=https://f.test/"
    "\r\n"
    "FlashAD=1\r\nOpenADType=1\r\nFlashADPlay=later.swf\r\nFlashADPlayUrl=https://l.test/\r\n"
    "VexaGradeViewUserOwner=3\r\nVexaGradeViewScore=1.5\r\n";

class AdNotifyFileTest : public ::testing::Test {
protected:
    CString Folder() const { return CString(m_app.bin().string().c_str()); }
    fs::path Stored() const { return m_app.bin() / "ADNotify.ini"; }

    testing_support::AppFolder m_app;
    FakeService m_service;
};

// A whole answer, even in pieces, is kept byte for byte; anything else keeps the last good file, and no
// answer at all is told apart so that the run does nothing.
TEST_F(AdNotifyFileTest, OnlyAWholeAnswerReplacesTheKeptNotices) {
    const CString url(m_service.Url("/PopAdConfig.ini").c_str());
    m_service.On("/PopAdConfig.ini", FakeService::Reply::Ok(kNotices).Chunked());
    EXPECT_EQ(FetchAdNotifyFile(url, Folder()), AdNotifyFetch::Replaced);
    EXPECT_EQ(testing_support::ReadFileBytes(Stored()), kNotices);

    std::string oversized = kNotices;
    oversized.resize(static_cast<std::size_t>(kAdNotifyMaxBytes) + 1, ';');
    struct Case {
        const char* name;
        FakeService::Reply reply;
    };
    const std::vector<Case> cases = {
        {"500", FakeService::Reply::Status(500, "[Settings]\r\nRADMod=0\r\n")},
        {"404", FakeService::Reply::Status(404)},
        {"cut", FakeService::Reply::Ok(kNotices).CutAfter(30)},
        {"oversized", FakeService::Reply::Ok(oversized)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_service.On("/PopAdConfig.ini", c.reply);
        EXPECT_EQ(FetchAdNotifyFile(url, Folder()), AdNotifyFetch::KeptOld);
        EXPECT_EQ(testing_support::ReadFileBytes(Stored()), kNotices);
        EXPECT_FALSE(fs::exists(m_app.bin() / "ADNotify.ini.part"));
    }
    ASSERT_TRUE(m_service.WaitForRequests(1 + cases.size()));
    EXPECT_EQ(m_service.Requests()[0].method, "GET");
}

TEST_F(AdNotifyFileTest, NoAnswerAtAllIsNotAKeptFile) {
    // A port of this machine nobody listens on: the service's own, once it is gone.
    std::string url;
    {
        FakeService gone;
        url = gone.Url("/PopAdConfig.ini");
    }
    EXPECT_EQ(FetchAdNotifyFile(CString(url.c_str()), Folder()), AdNotifyFetch::NoAnswer);
    EXPECT_FALSE(fs::exists(Stored()));
}

TEST_F(AdNotifyFileTest, TheKeysAndTheirDefaults) {
    const AdNotifyConfig none = ReadAdNotifyConfig(CString((m_app.bin() / "missing.ini").string().c_str()));
    EXPECT_EQ(none.miniOnOff, 1);
    EXPECT_EQ(none.miniDelayMs, 300000);
    EXPECT_EQ(none.radMod, 0);
    EXPECT_EQ(none.gradeViewOwner, 1);
    EXPECT_EQ(none.record.on, 0);
    EXPECT_TRUE(none.notifyUrl.IsEmpty());

    testing_support::WriteFileBytes(Stored(), kNotices);
    const AdNotifyConfig read = ReadAdNotifyConfig(CString(Stored().string().c_str()));
    EXPECT_EQ(read.radMod, 1);
    EXPECT_EQ(read.miniDelayMs, 120000);
    EXPECT_EQ(read.notifyUrl, CString(L"https://notice.test/n1"));
    EXPECT_EQ(read.signShowUrl, CString(L"https://sign.test/"));
    EXPECT_EQ(read.gradeViewOwner, 3);
    EXPECT_FLOAT_EQ(read.gradeViewScore, 1.5f);

    // The first run is the one without the default user's settings file, as the settings store names it.
    const CString root(m_app.root().string().c_str());
    const CString rootSlash = root.Right(1) == L"/" ? root : root + L"/";
    EXPECT_TRUE(IsFirstRun(rootSlash));
    EXPECT_EQ(AdRecordForRun(read, true).file, CString(L"first.swf"));
    EXPECT_EQ(AdRecordForRun(read, true).type, 2);
    fs::create_directories(m_app.root() / "Users/DeFault");
    testing_support::WriteFileBytes(m_app.root() / "Users/DeFault/VexaVirtualCamera.ini", "[General]\r\n");
    EXPECT_FALSE(IsFirstRun(rootSlash));
    EXPECT_EQ(AdRecordForRun(read, false).file, CString(L"later.swf"));
    EXPECT_EQ(AdRecordForRun(read, false).address, CString(L"https://l.test/"));
}

// RADMod 1 once per run, 2 within 600 seconds after NotifyOnce, 3 on the first fetch of a run (the counter
// starts high) and then only after its threshold; other modes never.
TEST(NoticeRule, EachModeShowsTheNoticeWhenItSays) {
    const std::int64_t now = 1'700'000'000;
    AdNotifyConfig config;
    struct Case {
        const char* name;
        int mode;
        std::int64_t notifyOnce;
        bool due;
    };
    const Case timed[] = {
        {"599 s ago", 2, now - 599, true},    {"600 s ago", 2, now - 600, false}, {"just now", 2, now, true},
        {"in the future", 2, now + 1, false}, {"mode 0", 0, now, false},          {"mode 4", 4, now, false},
    };
    for (const Case& c : timed) {
        NoticeRunState state;
        config.radMod = c.mode;
        config.notifyOnce = c.notifyOnce;
        EXPECT_EQ(NoticeDue(config, state, now), c.due) << c.name;
    }

    NoticeRunState once;
    config.radMod = 1;
    EXPECT_TRUE(NoticeDue(config, once, now));
    EXPECT_FALSE(NoticeDue(config, once, now)) << "once per run";

    NoticeRunState repeat;
    config.radMod = 3;
    config.notifyRepeatTimer = 5000;
    EXPECT_TRUE(NoticeDue(config, repeat, now)) << "the first fetch of a run";
    EXPECT_EQ(repeat.repeatCounter, 1);
    for (int fetch = 2; fetch <= 9; ++fetch) EXPECT_FALSE(NoticeDue(config, repeat, now)) << fetch;
    EXPECT_TRUE(NoticeDue(config, repeat, now)) << "601 + 8 * 600 reaches 5000";
}

// What the fetch hands a window: the payloads, read back as the main window adopts them.
class Receiver : public testing_support::Recorder {
public:
    Receiver() {
        answer = [this](UINT message, WPARAM wParam) -> LRESULT {
            Read(message, wParam, received.back().lParam);
            return 0;
        };
    }

    std::vector<std::string> got;

private:
    void Read(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case mainwnd::WM_USER_SIGN_SHOW_CONFIG: {
                const auto address = ui::AdoptPayload<CString>(lParam);
                got.push_back("sign " + std::to_string(wParam) + " " + (address ? address->ToUtf8() : "-"));
                break;
            }
            case mainwnd::WM_USER_AD_RECORD: {
                const auto record = ui::AdoptPayload<AdRecord>(wParam);
                got.push_back("ad " + std::to_string(record->on) + " " + record->file.ToUtf8());
                break;
            }
            case mainwnd::WM_USER_SHOW_NOTICE: {
                const auto title = ui::AdoptPayload<CString>(wParam);
                const auto address = ui::AdoptPayload<CString>(lParam);
                got.push_back("notice " + title->ToUtf8() + " " + address->ToUtf8());
                break;
            }
            case mainwnd::WM_USER_AD_TIMERS:
                got.push_back("timers " + std::to_string(wParam) + " " + std::to_string(lParam));
                break;
            default:
                break;
        }
    }
};

TEST_F(AdNotifyFileTest, TheKeptFileIsHandedToTheWindowInOrder) {
    testing_support::WriteFileBytes(Stored(), kNotices);
    const CString root(m_app.root().string().c_str());
    Receiver receiver;
    NoticeRunState state;
    ApplyAdNotify(receiver.hwnd, CString(Stored().string().c_str()), root + L"/", state, 1'700'000'000);
    shelltest::Pump();
    const std::vector<std::string> expected = {"sign 1 https://sign.test/", "ad 1 first.swf",
                                               "notice News https://notice.test/n1", "timers 120000 1"};
    EXPECT_EQ(receiver.got, expected);
    EXPECT_EQ(signShowSwitch.load(), 1);
    EXPECT_EQ(secondAdSwitch.load(), 1);

    // The same run again: no second notice; with MiniOnOff 0 no mini page timer.
    receiver.got.clear();
    testing_support::WriteFileBytes(Stored(), "[Settings]\r\nRADMod=1\r\nMiniOnOff=0\r\n");
    ApplyAdNotify(receiver.hwnd, CString(Stored().string().c_str()), root + L"/", state, 1'700'000'000);
    shelltest::Pump();
    EXPECT_EQ(receiver.got, (std::vector<std::string>{"sign 0 ", "ad 0 ", "timers 0 0"}));

    // A window gone before the messages arrive: the queue frees what they carry (the leak check sees it).
    receiver.got.clear();
    ApplyAdNotify(receiver.hwnd, CString(Stored().string().c_str()), root + L"/", state, 1'700'000'000);
    DestroyWindow(receiver.hwnd);
    shelltest::Pump();
    EXPECT_TRUE(receiver.got.empty());
}

// The program's neighbours without the tab bar window, whose right-hand panel these tests do not need.
class NoTabBarNeighbours : public CShellProgramNeighbours {
public:
    HWND CreateTabBar(HWND) override { return nullptr; }
    void DestroyTabBar() override {}
    bool RunHidden(const CString&) override { return false; }
};

// The main window with the scripted browser standing in for the pages.
class NoticeWindowTest : public shelltest::MainWindowFixture {
protected:
    NoticeWindowTest() : MainWindowFixture(m_neighbours) {}
    void SetUpMore() override {
        m_urls = UrlConfig::Global();
        LoginState::Global().Clear();
        miniPageSuppressed = 0;
        fullScreenAppActive = 0;
    }
    void TearDownMore() override {
        UrlConfig::Global() = m_urls;
        LoginState::Global().Clear();
        miniPageSuppressed = 0;
        fullScreenAppActive = 0;
        if (GeneralEffectPool::Exists()) GeneralEffectPool::Release();
    }
    static void PostNotice(CVexaDlg& dlg, const wchar_t* title, const wchar_t* url) {
        dlg.SendMessage(mainwnd::WM_USER_SHOW_NOTICE, reinterpret_cast<WPARAM>(new CString(title)),
                        reinterpret_cast<LPARAM>(new CString(url)));
    }
    static bool IsShownPopup(HWND hwnd) { return hwnd != nullptr && ::IsWindow(hwnd); }

    NoTabBarNeighbours m_neighbours;
    web::FakeWebInstaller m_fakes;
    UrlConfig m_urls;
};

TEST_F(NoticeWindowTest, OneNoticePerAddressAndNoneOverAFullScreenProgram) {
    CVexaDlg& dlg = Open();
    const int before = m_fakes.Made();
    fullScreenAppActive = 1;
    PostNotice(dlg, L"News", L"https://notice.test/a");
    EXPECT_EQ(m_fakes.Made(), before) << "a full-screen program in front";
    fullScreenAppActive = 0;
    PostNotice(dlg, L"News", L"https://notice.test/a");
    EXPECT_EQ(m_fakes.Made(), before + 1);
    PostNotice(dlg, L"News", L"https://notice.test/a");
    EXPECT_EQ(m_fakes.Made(), before + 1) << "the same address twice opens once";
    PostNotice(dlg, L"News", L"file:///etc/passwd");
    EXPECT_EQ(m_fakes.Made(), before + 1) << "not a web address";
    PostNotice(dlg, L"Other", L"https://notice.test/b");
    EXPECT_EQ(m_fakes.Made(), before + 2);
    ASSERT_NE(dlg.GetNoticeOpener(), nullptr);
    EXPECT_EQ(dlg.GetNoticeOpener()->LastUrl(), CString(L"https://notice.test/b"));
}

// The desktop as the display reports it: another program's window in front over the whole screen, or not.
class FullScreenDesktop : public ui::HeadlessBackend {
public:
    explicit FullScreenDesktop(const std::atomic<bool>& otherFullScreen)
        : m_otherFullScreen(otherFullScreen) {}
    bool OtherProgramFullScreen() override { return m_otherFullScreen.load(); }

private:
    const std::atomic<bool>& m_otherFullScreen;
};

class FullScreenNoticeTest : public NoticeWindowTest {
protected:
    void SetUpMore() override {
        NoticeWindowTest::SetUpMore();
        ui::SetBackend(std::make_unique<FullScreenDesktop>(m_otherFullScreen));
    }
    void TearDownMore() override {
        NoticeWindowTest::TearDownMore();
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
    }
    std::atomic<bool> m_otherFullScreen{true};
};

// Where no app-bar notice comes (an X desktop), the main window asks the display when a notice is due.
TEST_F(FullScreenNoticeTest, NoNoticeWhileTheDisplayShowsAnotherProgramFullScreen) {
    CVexaDlg& dlg = Open();
    const int before = m_fakes.Made();
    PostNotice(dlg, L"News", L"https://notice.test/a");
    EXPECT_EQ(m_fakes.Made(), before) << "a film plays full screen";
    EXPECT_EQ(fullScreenAppActive.load(), 0) << "nothing told the main window";
    m_otherFullScreen = false;
    PostNotice(dlg, L"News", L"https://notice.test/a");
    EXPECT_EQ(m_fakes.Made(), before + 1) << "the film has ended";
}

// The fetch's timers: 1004 opens the mini page unless suppressed or for a member, 1007 the second ad.
TEST_F(NoticeWindowTest, TheTimersOpenTheMiniPageAndTheSecondAdvertisement) {
    UrlConfig::Global().MINIPAGEURL = L"https://mini.test/";
    UrlConfig::Global().SHOWADTCURL = L"https://product.test/tc.html";
    CVexaDlg& dlg = Open();
    const int before = m_fakes.Made();
    dlg.SendMessage(mainwnd::WM_USER_AD_TIMERS, 3000, 1);
    Advance(2999);
    EXPECT_FALSE(dlg.IsMiniPageOpen());
    Advance(1);
    EXPECT_TRUE(dlg.IsMiniPageOpen());
    EXPECT_EQ(m_fakes.Made(), before + 1);
    Advance(5000);
    EXPECT_EQ(m_fakes.Made(), before + 2) << "the second advertisement 8 s after the message";
    Advance(20000);
    EXPECT_EQ(m_fakes.Made(), before + 2) << "both timers fire once";

    // A second mini page never opens while one is open.
    dlg.SendMessage(WM_COMMAND, ID_MAIN_MINI_HOME, 0);
    EXPECT_EQ(m_fakes.Made(), before + 2);
}

// Without a mini-page address the timer stays silent, and the menu command says that no service is
// configured instead of doing nothing.
TEST_F(NoticeWindowTest, WithoutAnAddressTheMiniPageMenuSaysThatNoServiceIsConfigured) {
    UrlConfig::Global().MINIPAGEURL = L"";
    std::vector<CString> boxes;
    CMessageBoxEx::SetAutoAnswer([&](CMessageBoxEx& box) {
        boxes.push_back(box.GetText());
        box.PressButton(IDC_MSGBOX_OK);
    });
    CVexaDlg& dlg = Open();
    const int before = m_fakes.Made();
    dlg.SendMessage(mainwnd::WM_USER_AD_TIMERS, 100, 0);
    Advance(200);
    EXPECT_TRUE(boxes.empty()) << "the timed page is silent";
    dlg.SendMessage(WM_COMMAND, ID_MAIN_MINI_HOME, 0);
    CMessageBoxEx::SetAutoAnswer(nullptr);
    EXPECT_FALSE(dlg.IsMiniPageOpen());
    EXPECT_EQ(m_fakes.Made(), before);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], LoadResString(IDS_SERVICE_NOT_CONFIGURED));
}

TEST_F(NoticeWindowTest, AMemberGetsTheMiniPageOnlyFromTheMenuAndSuppressionStopsTheTimer) {
    UrlConfig::Global().MINIPAGEURL = L"https://mini.test/";
    CVexaDlg& dlg = Open();
    const int before = m_fakes.Made();
    LoginState::Global().loggedIn = 1;
    LoginState::Global().vip = 1;
    dlg.SendMessage(mainwnd::WM_USER_AD_TIMERS, 100, 0);
    Advance(200);
    EXPECT_FALSE(dlg.IsMiniPageOpen()) << "a member never sees the timed page";
    dlg.SendMessage(WM_COMMAND, ID_MAIN_MINI_HOME, 0);
    EXPECT_TRUE(dlg.IsMiniPageOpen()) << "the menu shows it to members too";
    EXPECT_EQ(m_fakes.Made(), before + 1);
    EXPECT_EQ(LoginState::Global().vip, 1) << "the membership is given back";

    miniPageSuppressed = 1;
    LoginState::Global().vip = 0;
    dlg.DestroyWindow();
    CVexaDlg::Release();
    CVexaDlg& again = Open();
    again.SendMessage(mainwnd::WM_USER_AD_TIMERS, 100, 0);
    Advance(200);
    EXPECT_FALSE(again.IsMiniPageOpen()) << "the first-run guide suppresses the timed page";
}

// The advertisement effect: shown only when the record says so and the user's own effects have not
// taken the screen, only from inside the program folder, and removed once.
TEST_F(NoticeWindowTest, TheAdvertisementEffectFollowsItsRecord) {
    testing_support::WriteFileBytes(m_app.bin() / "ad.png", "not really a picture");
    CVexaDlg& dlg = Open();
    struct Case {
        const char* name;
        int on;
        const wchar_t* file;
        bool disabled;
        bool shown;
    };
    const Case cases[] = {
        {"shown", 1, L" ad.png ", false, true},
        {"switched off", 0, L"ad.png", false, false},
        {"no file", 1, L"  ", false, false},
        {"the user's own effects first", 1, L"ad.png", true, false},
        {"outside the folder", 1, L"../ad.png", false, false},
        {"absolute", 1, L"/etc/passwd", false, false},
    };
    const CString path = CString(m_app.bin().string().c_str()) + L"/ad.png";
    for (const Case& c : cases) {
        dlg.SetAdEffectDisabled(c.disabled ? 1 : 0);
        dlg.SendMessage(mainwnd::WM_USER_AD_RECORD, reinterpret_cast<WPARAM>(new AdRecord{
                                                        c.on, 2, CString(c.file), L"https://ad.test/"}));
        EXPECT_EQ(dlg.IsAdEffectShown(), c.shown) << c.name;
        EXPECT_EQ(GeneralEffectPool::Instance()->IsNotLoaded(path) == 0, c.shown) << c.name;
        EXPECT_EQ(m_neighbours.IsAdShown(), c.shown) << c.name;
        if (c.shown) {
            EXPECT_EQ(m_neighbours.GetAdLinkKind(), 2);
            EXPECT_EQ(m_neighbours.GetAdLinkUrl(), CString(L"https://ad.test/"));
        }
        m_neighbours.RemoveAdEffect();
        EXPECT_FALSE(dlg.IsAdEffectShown()) << c.name;
        EXPECT_EQ(GeneralEffectPool::Instance()->IsNotLoaded(path), 1) << c.name;
    }
}

// The whole fetch against the double: timer 1006 fetches once and the window acts on what it kept.
TEST_F(NoticeWindowTest, TheFetchAtTimer1006ReachesTheWindow) {
    FakeService service;
    service.On("/PopAdConfig.ini", FakeService::Reply::Ok(kNotices));
    UrlConfig::Global().NOTIFYINIURL = CString(service.Url("/PopAdConfig.ini").c_str());
    CVexaDlg& dlg = Open();
    const int before = m_fakes.Made();
    Advance(8000);
    dlg.WaitForAdNotifyCheck();
    shelltest::Pump();
    ASSERT_EQ(service.RequestCount(), 1u);
    EXPECT_TRUE(dlg.IsSignShowOn());
    EXPECT_EQ(dlg.GetSignShowAddress(), CString(L"https://sign.test/"));
    ASSERT_NE(dlg.GetAdRecord(), nullptr);
    EXPECT_EQ(dlg.GetAdRecord()->file, CString(L"first.swf")) << "no default user's settings: a first run";
    EXPECT_EQ(m_fakes.Made(), before + 1) << "the notice";
    Advance(10000);
    EXPECT_EQ(service.RequestCount(), 1u) << "one fetch per run";
}

TEST_F(NoticeWindowTest, NoNoticeHostNothingFetched) {
    FakeService service;
    UrlConfig::Global().NOTIFYINIURL = L"";
    CVexaDlg& dlg = Open();
    Advance(8000);
    dlg.WaitForAdNotifyCheck();
    shelltest::Pump();
    EXPECT_EQ(service.RequestCount(), 0u);
    EXPECT_EQ(dlg.GetAdRecord(), nullptr);
}

// The promotion tip hangs under the sign-show button: made once, owned by the main window, hidden and
// shown again under the button's new place with its size kept.
TEST_F(NoticeWindowTest, ThePromotionTipHangsUnderTheButton) {
    CVexaDlg& dlg = Open();
    m_neighbours.HideSignShowTip();
    EXPECT_FALSE(CTuiguangDlg::Exists()) << "hiding makes nothing";
    m_neighbours.ShowSignShowTip(RECT{100, 40, 180, 70});
    ASSERT_TRUE(CTuiguangDlg::Exists());
    CTuiguangDlg* tip = CTuiguangDlg::Instance();
    ASSERT_NE(tip->m_hWnd, nullptr);
    EXPECT_TRUE(::IsWindowVisible(tip->m_hWnd));
    EXPECT_EQ(::GetWindow(tip->m_hWnd, GW_OWNER), dlg.m_hWnd);
    EXPECT_EQ(tip->AnchorHeight(), 30);
    CRect place;
    tip->GetWindowRect(&place);
    EXPECT_EQ(place, CRect(100, 65, 320, 170));

    m_neighbours.HideSignShowTip();
    EXPECT_FALSE(::IsWindowVisible(tip->m_hWnd));
    m_neighbours.ShowSignShowTip(RECT{300, 10, 380, 40});
    EXPECT_EQ(CTuiguangDlg::Instance(), tip) << "one tip, shown again";
    tip->GetWindowRect(&place);
    EXPECT_EQ(place, CRect(300, 35, 520, 140));
    EXPECT_TRUE(::IsWindowVisible(tip->m_hWnd));

    m_neighbours.DestroySignShowTip();
    EXPECT_FALSE(CTuiguangDlg::Exists());
}

// The desktop's opener as a stand-in first on PATH: each start writes its arguments into a FIFO that the
// test reads, so the test waits for a start without sleeping.
class StandInOpener {
public:
    StandInOpener() {
        const std::filesystem::path bin = m_folder / "bin";
        std::filesystem::create_directory(bin);
        m_fifo = (m_folder / "opened").string();
        EXPECT_EQ(::mkfifo(m_fifo.c_str(), 0600), 0);
        const std::string script = (bin / "xdg-open").string();
        // Opened for reading and writing, so that an opener the test no longer waits for never blocks.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" 1<> '" << m_fifo << "'\n";
        ::chmod(script.c_str(), 0700);
        const char* path = std::getenv("PATH");
        m_oldPath = path != nullptr ? path : "";
        ::setenv("PATH", (bin.string() + ":" + m_oldPath).c_str(), 1);
        // Opened without waiting for a writer: a FIFO that never had one reports nothing to poll.
        m_read = ::open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(m_read, 0);
    }
    ~StandInOpener() {
        if (m_read >= 0) ::close(m_read);
        ::setenv("PATH", m_oldPath.c_str(), 1);
    }
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    // What the openers started so far wrote, once the first of them has finished writing; empty when none
    // started within the limit.
    std::string Next() const {
        std::string got;
        char buffer[512];
        pollfd wait{m_read, POLLIN, 0};
        while (::poll(&wait, 1, 60'000) > 0) {
            const ssize_t n = ::read(m_read, buffer, sizeof buffer);
            if (n > 0) {
                got.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (n < 0 && errno != EAGAIN)) {
                break;
            }
        }
        return got;
    }

private:
    testing_support::TempDir m_folder;
    std::string m_fifo;
    std::string m_oldPath;
    int m_read = -1;
};

// The web pop-ups report to the main window that made them: the promotion button opens its page in the
// desktop's browser (a downloaded address that is no web page is refused, even where it names a file that
// exists), and a mini page that goes lets the menu open the next one.
TEST_F(NoticeWindowTest, ThePopupsAndThePromotionButtonReachTheDesktopThroughTheMainWindow) {
    StandInOpener opener;
    UrlConfig::Global().MINIPAGEURL = L"https://mini.test/";
    CVexaDlg& dlg = Open();
    LoginState::Global().loggedIn = 1;
    LoginState::Global().vip = 1;
    const auto press = [&](const std::string& address) {
        dlg.SendMessage(mainwnd::WM_USER_SIGN_SHOW_CONFIG, 1,
                        reinterpret_cast<LPARAM>(new CString(address.c_str())));
        ASSERT_TRUE(dlg.IsButtonVisible(ID_MAIN_BT_SIGNSHOW));
        CRect button;
        dlg.GetButtonRect(ID_MAIN_BT_SIGNSHOW, &button);
        dlg.ClientToScreen(&button);
        ui::headless::MouseMove(button.CenterPoint().x, button.CenterPoint().y);
        ui::headless::Click();
        shelltest::Pump();
    };
    const std::filesystem::path local = m_app.bin() / "sign.html";
    testing_support::WriteFileBytes(local, "<html></html>");
    press("file://" + local.string());
    press("https://sign.test/");
    EXPECT_EQ(opener.Next(), "https://sign.test/\n") << "the local file is refused and the page is opened";

    LoginState::Global().vip = 0;
    dlg.SendMessage(WM_COMMAND, ID_MAIN_MINI_HOME, 0);
    ASSERT_TRUE(dlg.IsMiniPageOpen());
    HWND page = nullptr;
    ::EnumWindows(
        [](HWND hwnd, LPARAM found) -> BOOL {
            if (dynamic_cast<CMiniPageDlg*>(CWnd::FromHandlePermanent(hwnd)) == nullptr) return TRUE;
            *reinterpret_cast<HWND*>(found) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&page));
    ASSERT_NE(page, nullptr);
    ::SendMessage(page, WM_COMMAND, IDCANCEL, 0);
    shelltest::Pump();
    EXPECT_FALSE(::IsWindow(page));
    EXPECT_FALSE(dlg.IsMiniPageOpen()) << "the closed page told the main window";
}

}  // namespace
