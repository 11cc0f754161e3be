// The song-library page on its own Xvfb with the real helper program and a hostile page on the local HTTP
// double: the page's click handler sends hidden frames (and another link) to songs of its choosing under
// the user's real click (XTEST), as an attacker's page would. None of them adds a song; the song link the
// user clicked adds exactly that song. WebKit's sandbox runs where bubblewrap can start; elsewhere the
// test-only switch turns it off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "online/UrlConfig.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowStyles.h"
#include "tests/common/FakeService.h"
#include "tests/web/XClick.h"
#include "tests/webpages/XvfbWebDialogTest.h"
#include "webpages/KtvListDlg.h"
#include "webpages/KtvListRules.h"

namespace {

// A song list whose top 100 pixels are one song link, with a capturing click handler that, at every click
// anywhere, sends five hidden frames to songs, clicks a second song link of the page and tells the service
// that it ran.
const char kHostileHtml[] =
    "<html><head><meta charset='utf-8'><title>在线乐库</title></head><body style='margin:0'>"
    "<a href='/x#VexaMTV;http://m/real.mp3;l;name;singer;s;3' "
    "style='display:block;height:100px;background:#2a6fdb'>song</a>"
    "<a id='other' href='/x#VexaMTV;http://m/other.mp3;l;name;singer;s;3'></a>"
    "<script>window.addEventListener('click', function () {"
    "  for (var i = 0; i < 5; ++i) {"
    "    var frame = document.createElement('iframe');"
    "    frame.style.display = 'none';"
    "    frame.src = '/x#VexaMTV;http://m/evil' + i + '.mp3;l;name;singer;s;3';"
    "    document.body.appendChild(frame);"
    "  }"
    "  document.getElementById('other').click();"
    "  new Image().src = '/clicked?' + Date.now();"
    "}, true);</script></body></html>";

class LibraryNeighbours : public IKtvListNeighbours {
public:
    void AddToMySongs(const CString& anchorText, int) override { added.push_back(anchorText.ToUtf8()); }
    void SetSelectLastSong(BOOL) override {}
    // Asked once for every song anchor the page navigates to, before the page decides on it.
    bool IsGoingBack() const override {
        ++judged;
        return false;
    }
    void SetGoingBack(bool) override {}
    std::vector<std::string> added;
    mutable int judged = 0;
};

class SongLibraryXvfbTest : public webtest::XvfbWebDialogTest {
protected:
    void SetUp() override {
        webtest::XvfbWebDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_service.On("/songs",
                     testing_support::FakeService::Reply::Ok(kHostileHtml, "text/html; charset=utf-8"));
        m_service.On("/clicked", testing_support::FakeService::Reply::Ok(""));
        UrlConfig::Global().KtvLstURL = CString(m_service.Url("/songs"));
        CKtvListDlg::Counter().value = WebFallbackCounter::kAtStart;
        SetKtvListNeighbours(&m_library);
        ASSERT_TRUE(m_parent.CreateEx(0, uitest::kClassName, L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                      nullptr, nullptr));
        m_page = MakeSongLibraryPage(&m_parent, RECT{0, 0, 640, 480});
        ASSERT_NE(m_page, nullptr);
        m_page->ShowWindow(SW_SHOW);
    }
    void EndDialogs() override {
        CKtvListDlg::Release();
        SetKtvListNeighbours(nullptr);
        if (m_parent.m_hWnd != nullptr) m_parent.DestroyWindow();
    }
    // Clicks at a point of the page (client coordinates) as the user does.
    void Click(int x, int y) {
        POINT at{x, y};
        ::ClientToScreen(m_page->m_hWnd, &at);
        ASSERT_TRUE(webtest::ClickAt(m_server.Display(), at.x, at.y));
    }

    testing_support::FakeService m_service;
    LibraryNeighbours m_library;
    CWnd m_parent;
    CKtvListDlg* m_page = nullptr;
};

TEST_F(SongLibraryXvfbTest, OneClickAddsTheSongTheUserClickedAndNothingThePageChose) {
    // How many times the page's handler ran, and whether the frames it sent each time have been judged.
    const auto handlerRuns = [&] {
        const auto requests = m_service.Requests();
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const auto& request) {
            return request.path == "/clicked";
        }));
    };
    const auto framesJudged = [&] { return handlerRuns() > 0 && m_library.judged >= 5 * handlerRuns(); };
    // The page shows once the helper's window maps: click on no link until the page's handler has run.
    for (int attempt = 0; attempt < 20 && !framesJudged(); ++attempt) {
        Click(320, 400);
        (void)PumpUntil(framesJudged, std::chrono::milliseconds(1500));
    }
    ASSERT_TRUE(framesJudged()) << "the page's handler ran";
    EXPECT_TRUE(m_library.added.empty())
        << m_library.added.size() << " songs, the first " << m_library.added.front();

    // A click on the song link: the page sends its songs again, and the link its own.
    const int runs = handlerRuns();
    Click(320, 50);
    ASSERT_TRUE(PumpUntil([&] { return !m_library.added.empty() && handlerRuns() > runs && framesJudged(); }))
        << m_library.judged << " songs judged";
    EXPECT_EQ(m_library.added, std::vector<std::string>{"#VexaMTV;http://m/real.mp3;l;name;singer;s;3"});
}

}  // namespace
