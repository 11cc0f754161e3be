// The effect downloads the panel starts for the effect pages and the relay of their states: the started
// flag, the page chosen by destination and kind, the page's answer (or 1 without a page), the copy the page
// sees, and a whole download against the local double whose states reach the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "online/ResumeDownload.h"
#include "platform/base/TextConv.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "rightpanel/EffectDownloadRelay.h"
#include "tests/common/FakeService.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/TestSupport.h"
#include "tests/online/OnlineTestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FakeService;

struct Seen {
    UINT message;
    WPARAM wParam;
    const EffectItemRecord* address;
    EffectItemRecord record;
};

class RecordingPages : public IEffectDownloadPages {
public:
    RecordingPages() { EffectDownloadPages::Install(this); }
    ~RecordingPages() override { EffectDownloadPages::Install(nullptr); }
    HWND GetDownloadPage(int destination, int kind) override {
        asked.emplace_back(destination, kind);
        return destination == openDestination ? page : nullptr;
    }
    std::vector<std::pair<int, int>> asked;
    int openDestination = 0;
    HWND page = nullptr;
};

class EffectRelayTest : public ::testing::Test {
protected:
    // The page window keeps a copy of each state's record as it arrives (the relay's copy lives only for the
    // send) and answers progress with m_progressAnswer.
    EffectRelayTest() {
        m_page.answer = [this](UINT message, WPARAM wParam) -> LRESULT {
            if (message < WM_USER_EFFECT_DL_STARTED || message > WM_USER_EFFECT_DL_FAILED) return 0;
            const auto* record = reinterpret_cast<const EffectItemRecord*>(m_page.received.back().lParam);
            m_seen.push_back({message, wParam, record, *record});
            return message == WM_USER_EFFECT_DL_PROGRESS ? m_progressAnswer : 0;
        };
    }
    void TearDown() override { ui::DestroyThreadMessageQueue(); }
    std::vector<Seen> m_seen;
    LRESULT m_progressAnswer = 0;
    testing_support::Recorder m_page;
    RecordingPages m_pages;
};

TEST_F(EffectRelayTest, StatesSetTheStartedFlagAndReachTheOpenPageOnACopy) {
    m_pages.page = m_page.hwnd;
    m_pages.openDestination = 0;
    EffectItemRecord record;
    record.Value = 0;
    record.Category = 104;
    SetRecordText(record.FilePath, L"/effects/a.efc");
    m_progressAnswer = 1;
    EXPECT_EQ(RelayEffectDownloadState(WM_USER_EFFECT_DL_STARTED, 0, &record), 0);
    EXPECT_EQ(record.Value2, 1);
    EXPECT_EQ(RelayEffectDownloadState(WM_USER_EFFECT_DL_PROGRESS, 40, &record), 1) << "the page's answer";
    EXPECT_EQ(RelayEffectDownloadState(WM_USER_EFFECT_DL_FINISHED, 0, &record), 0);
    EXPECT_EQ(record.Value2, 0);
    EXPECT_EQ(RelayEffectDownloadState(WM_USER_EFFECT_DL_FAILED, 3, &record), 0);
    ASSERT_EQ(m_seen.size(), 4u);
    EXPECT_EQ(m_seen[0].record.Value2, 1) << "the page sees the flag already set";
    EXPECT_EQ(m_seen[1].wParam, 40u);
    EXPECT_EQ(m_seen[3].wParam, 3u);
    for (const Seen& seen : m_seen) {
        EXPECT_NE(seen.address, &record) << "never the thread's record";
        EXPECT_EQ(GetRecordText(seen.record.FilePath), L"/effects/a.efc");
    }
    for (const auto& asked : m_pages.asked) EXPECT_EQ(asked, std::make_pair(0, 104));
}

TEST_F(EffectRelayTest, AClosedPageOrNoRecordAnswersOne) {
    m_pages.page = m_page.hwnd;
    m_pages.openDestination = 0;
    EffectItemRecord record;
    record.Value = 3;  // the virtual background, whose page is closed
    for (const UINT message : {WM_USER_EFFECT_DL_STARTED, WM_USER_EFFECT_DL_PROGRESS,
                               WM_USER_EFFECT_DL_FINISHED, WM_USER_EFFECT_DL_FAILED}) {
        EXPECT_EQ(RelayEffectDownloadState(message, 0, &record), 1) << message;
        EXPECT_EQ(RelayEffectDownloadState(message, 0, nullptr), 1) << message;
    }
    EXPECT_TRUE(m_seen.empty());
    EXPECT_EQ(record.Value2, 0) << "finished came last";

    // A page window that has gone counts as closed.
    record.Value = 0;
    DestroyWindow(m_page.hwnd);
    EXPECT_EQ(RelayEffectDownloadState(WM_USER_EFFECT_DL_PROGRESS, 5, &record), 1);
    EffectDownloadPages::Install(nullptr);
    EXPECT_EQ(RelayEffectDownloadState(WM_USER_EFFECT_DL_PROGRESS, 5, &record), 1)
        << "no pages installed: every page counts as closed";
}

TEST_F(EffectRelayTest, ADownloadStartedForAPageReportsToItThroughThePanel) {
    testing_support::TempDir dir;
    const fs::path folder = dir.path() / "Effect";
    fs::create_directories(folder);
    FakeService service;
    const std::string body(60000, 'e');
    service.On("/e.efc", FakeService::Reply::Ok(body));
    // The panel: the thread's states go through the relay.
    struct Relay {
        static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message >= WM_USER_EFFECT_DL_STARTED && message <= WM_USER_EFFECT_DL_FAILED) {
                return RelayEffectDownloadState(message, wParam, reinterpret_cast<EffectItemRecord*>(lParam));
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
    };
    WNDCLASS wc{};
    wc.lpfnWndProc = Relay::Proc;
    wc.lpszClassName = L"EffectRelayTestPanel";
    RegisterClass(&wc);
    const HWND relay = CreateWindowEx(0, L"EffectRelayTestPanel", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                      nullptr, nullptr, nullptr);
    online_test::TestNeighbours neighbours;
    neighbours.effectFolders = {CString(folder.c_str())};
    neighbours.panel = relay;
    m_pages.page = m_page.hwnd;
    m_pages.openDestination = 0;

    EffectItemRecord request;
    SetRecordText(request.FilePath, CString((folder / "e.efc").c_str()));
    SetRecordText(request.Text1, CString(text::Utf8ToWide(service.Url("/e.efc")).c_str()));
    request.Category = 101;
    EXPECT_EQ(StartEffectDownload(&request), 0);
    EXPECT_EQ(StartEffectDownload(nullptr), 1);
    while (m_seen.empty() || m_seen.back().message != WM_USER_EFFECT_DL_FINISHED) {
        ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30000, QS_ALLINPUT), WAIT_OBJECT_0);
        online_test::DispatchWaiting();
    }
    EXPECT_EQ(testing_support::ReadFileBytes(folder / "e.efc"), body);
    EXPECT_EQ(m_seen.front().message, WM_USER_EFFECT_DL_STARTED);
    EXPECT_EQ(m_seen.front().record.Category, 101);
    EXPECT_EQ(request.Value2, 0) << "the page's own record is not the thread's";
    DestroyWindow(relay);
}

}  // namespace
