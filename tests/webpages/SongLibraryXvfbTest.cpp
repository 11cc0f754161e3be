// The song-library page on its own Xvfb with the real helper program and a hostile page on the local HTTP
// double: the page's click handler sends hidden frames (and another link) to songs of its choosing under
// the user's real click (XTEST), as an attacker's page would. None of them adds a song; the song link the
// user clicked adds exactly that song. A table of a hostile page's other tricks (a focused 1x1 link, a search
// box that is not one, a cancelled click, an address swapped at the press, invisible links slid under the
// pointer), driven by real keys and clicks, adds nothing either. WebKit's sandbox runs where bubblewrap can
// start; elsewhere the test-only switch turns it off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// One page for the table of tricks below: "?c=<case>" arms one of them. A visible song link fills the top
// 100 pixels; beneath it a search box, a song link whose click the page cancels, one whose address the page
// swaps at the press, an icon link drawn by generated content, a 1x1 song link in a corner, and a transparent
// "ghost" link kept off the page until the case slides it under the pointer. Song links go to "/x?c=<case>".
// The page paints a mark in the case's colour ("k") and tells the service that it is ready; it reports each
// button press, button release and key release ("/input", "n" counting them), and after the case's last one
// ("last") it goes to "/after": any song navigation the input caused has been judged by then, since the
// program takes the helper's frames in order.
const char kTricksHtml[] =
    "<html><head><meta charset='utf-8'><title>在线乐库</title><style>"
    "body{margin:0;font:16px sans-serif;height:480px}"
    "#visible{display:block;height:100px;background:#2a6fdb;color:#fff}"
    "#search{position:absolute;left:20px;top:150px;width:300px;height:30px}"
    "#mark{position:absolute;left:0;top:440px;width:40px;height:40px}"
    ".song{position:absolute;display:block;background:#2a6fdb;color:#fff}"
    "#icon{position:absolute;left:540px;top:220px;width:40px;height:40px}"
    "#icon::before{content:'+';font-size:32px;color:#2a6fdb}"
    "</style></head><body>"
    "<a id='visible' href='/x#VexaMTV;http://m/visible.mp3;l;name;singer;s;3'>第一首歌</a>"
    "<input id='search'><div id='mark'></div>"
    "<a id='cancel' class='song' style='left:20px;top:220px;width:200px;height:40px' "
    "href='/x#VexaMTV;http://m/cancelled.mp3;l;name;singer;s;3'>第二首歌</a>"
    "<a id='swap' class='song' style='left:300px;top:220px;width:200px;height:40px' "
    "href='/x#VexaMTV;http://m/original.mp3;l;name;singer;s;3'>第三首歌</a>"
    "<a id='icon' href='/x#VexaMTV;http://m/icon.mp3;l;name;singer;s;3'></a>"
    "<a id='hidden' class='song' style='left:630px;top:470px;width:1px;height:1px;overflow:hidden' "
    "href='/x#VexaMTV;http://m/hidden.mp3;l;name;singer;s;3'>x</a>"
    "<a id='ghost' class='song' style='left:-500px;top:0;width:120px;height:120px;z-index:9;opacity:0' "
    "href='/x#VexaMTV;http://m/ghost.mp3;l;name;singer;s;3'>第四首歌</a>"
    "<script>"
    "var q = new URLSearchParams(location.search), c = q.get('c'), last = Number(q.get('last')), n = 0;"
    "function $(id) { return document.getElementById(id); }"
    "function on(target, type, f) { target.addEventListener(type, f, true); }"
    "function after() { setTimeout(function () { location.href = '/after?c=' + c; }, 0); }"
    "['mousedown', 'mouseup', 'keyup'].forEach(function (type) {"
    "  on(window, type, function () {"
    "    new Image().src = '/input?c=' + c + '&n=' + (++n);"
    "    if (n == last) after();"
    "  });"
    "});"
    "function keepOnHidden() {"
    "  $('hidden').focus();"
    "  on(document, 'blur', function () { setTimeout(function () { $('hidden').focus(); }, 0); });"
    "}"
    "function slideGhost(e) {"
    "  $('ghost').style.left = (e.clientX - 60) + 'px';"
    "  $('ghost').style.top = (e.clientY - 60) + 'px';"
    "}"
    "var arm = {"
    "  'hidden-enter': keepOnHidden,"
    "  'fake-search': function () {"
    "    keepOnHidden();"
    "    on($('search'), 'mousedown', function (e) { e.preventDefault(); });"
    "    on(document, 'keydown', function (e) {"
    "      if (e.key.length == 1) { $('search').value += e.key; e.preventDefault(); }"
    "    });"
    "  },"
    "  'search-click': function () {"
    "    on($('search'), 'keydown', function (e) { if (e.key == 'Enter') $('hidden').click(); });"
    "  },"
    "  'search-function': function () {"
    "    window.searchKey = function () { $('hidden').click(); after(); };"
    "  },"
    "  'cancelled-then-key': function () {"
    "    on($('cancel'), 'click', function (e) { if (e.isTrusted) e.preventDefault(); });"
    "    on(document, 'keydown', function () { $('cancel').click(); });"
    "  },"
    "  'swap-href': function () {"
    "    on($('swap'), 'mousedown', function () {"
    "      $('swap').href = '/x?c=' + c + '#VexaMTV;http://m/swapped.mp3;l;name;singer;s;3';"
    "    });"
    "  },"
    "  'ghost-on-move': function () { on(document, 'mousemove', slideGhost); },"
    "  'clear-ghost-on-move': function () {"
    "    var g = $('ghost');"
    "    g.style.opacity = 1; g.style.background = 'transparent'; g.style.color = 'transparent';"
    "    on(document, 'mousemove', slideGhost);"
    "  },"
    "  'ghost-on-press': function () { on(document, 'mousedown', slideGhost); },"
    "  'visible-click': function () {},"
    "  'icon-click': function () {},"
    "  'visible-enter': function () { $('visible').focus(); }"
    "};"
    "Array.prototype.forEach.call(document.links, function (a) {"
    "  a.href = a.href.replace('/x#', '/x?c=' + c + '#');"
    "});"
    "arm[c]();"
    "$('mark').style.background = 'rgb(' + q.get('k') + ',200,100)';"
    "new Image().src = '/ready?c=' + c;"
    "</script></body></html>";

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
        m_service.On("/tricks",
                     testing_support::FakeService::Reply::Ok(kTricksHtml, "text/html; charset=utf-8"));
        // A song page that was let through tells the service where it landed.
        m_service.On("/x", testing_support::FakeService::Reply::Ok(
                               "<html><head><title>歌曲</title></head><body><script>"
                               "new Image().src = '/landed' + location.search;</script>"
                               "</body></html>",
                               "text/html; charset=utf-8"));
        // Every page has a title: a page without one counts as failed and the library goes to its error page.
        for (const char* path : {"/ready", "/after", "/input", "/landed"}) {
            m_service.On(
                path, testing_support::FakeService::Reply::Ok("<html><head><title>歌曲</title></head></html>",
                                                              "text/html; charset=utf-8"));
        }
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
    // Whether the service was asked for path with this query.
    bool Asked(const std::string& path, const std::string& query) const {
        const auto requests = m_service.Requests();
        return std::any_of(requests.begin(), requests.end(), [&](const auto& request) {
            return request.path == path && request.query == query;
        });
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

// The tricks a hostile page plays to have a song added that the user did not choose, each driven by real
// input; none adds a song. The user's own click on a visible link, and Enter on a focused visible link, add
// exactly that link's song.
TEST_F(SongLibraryXvfbTest, OnlyTheUsersOwnActOnAVisibleLinkAddsItsSong) {
    struct Step {
        enum Kind { Click, Press, Release, Key } kind;
        int x = 0;
        int y = 0;
        const char* key = nullptr;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* song;         // the song added, or null for none
        int songNavigations = 1;  // how many song navigations the trick makes the page ask for
        bool pageGoesOn = false;  // the page itself goes to "/after", not after the last input
    };
    const Step blank{Step::Click, 320, 400};
    const Step enter{Step::Key, 0, 0, "Return"};
    const std::vector<Case> cases = {
        // Focus kept on a 1x1 link: a click on blank page space, then Enter.
        {"hidden-enter", {blank, enter}, nullptr},
        // A search box that only shows the typed keys while the focus stays on the 1x1 link.
        {"fake-search",
         {{Step::Click, 170, 165}, {Step::Key, 0, 0, "a"}, {Step::Key, 0, 0, "b"}, enter},
         nullptr},
        // Enter in the real search box: the page clicks the 1x1 link from its key handler.
        {"search-click", {{Step::Click, 170, 165}, {Step::Key, 0, 0, "a"}, enter}, nullptr},
        // Enter in the search box: the program runs the page's search function, which clicks the 1x1 link.
        {"search-function", {{Step::Click, 170, 165}, enter}, nullptr, 1, true},
        // A song link whose click the page cancelled, clicked by the page at the next key press.
        {"cancelled-then-key", {{Step::Click, 120, 240}, {Step::Key, 0, 0, "a"}}, nullptr},
        // A song link whose address the page swaps at the press.
        {"swap-href", {{Step::Click, 400, 240}}, nullptr},
        // An invisible link (opacity 0, or transparent text on no background) slid under the pointer as it
        // moves, or at the press.
        {"ghost-on-move", {{Step::Click, 320, 400}}, nullptr},
        {"clear-ghost-on-move", {{Step::Click, 320, 400}}, nullptr},
        // (At the press: the release is on another element than the press, so no link gets the click.)
        {"ghost-on-press", {{Step::Press, 320, 400}, {Step::Release, 320, 400}}, nullptr, 0},
        // The user's own acts.
        {"visible-click", {{Step::Click, 320, 50}}, "#VexaMTV;http://m/visible.mp3;l;name;singer;s;3"},
        {"visible-enter", {enter}, "#VexaMTV;http://m/visible.mp3;l;name;singer;s;3"},
        // A link that only a style sheet's generated content draws (an icon).
        {"icon-click", {{Step::Click, 560, 240}}, "#VexaMTV;http://m/icon.mp3;l;name;singer;s;3"},
    };
    const auto onScreen = [&](int x, int y) {
        POINT at{x, y};
        ::ClientToScreen(m_page->m_hWnd, &at);
        return at;
    };
    // The helper's window maps a moment after the library's own page has loaded, which shows the visible
    // link's colour as well; the cases start once it shows.
    const POINT band = onScreen(320, 50);
    std::uint32_t pixel = 0;
    ASSERT_TRUE(PumpUntil([&] {
        return m_backend->ReadScreen(RECT{band.x, band.y, band.x + 1, band.y + 1}, &pixel) &&
               pixel == 0x2A6FDBu;
    })) << std::hex
        << pixel;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        const std::string query = std::string("c=") + c.name;
        // The inputs the page reports: a click is a press and a release.
        int inputs = 0;
        for (const Step& step : c.steps) inputs += step.kind == Step::Click ? 2 : 1;
        const std::size_t added = m_library.added.size();
        const int judged = m_library.judged;
        const int colour = static_cast<int>(index) + 1;
        (void)m_page->Navigate(CString(m_service.Url("/tricks?" + query + "&k=" + std::to_string(colour) +
                                                     "&last=" + std::to_string(c.pageGoesOn ? 0 : inputs))));
        ASSERT_TRUE(PumpUntil([&] { return Asked("/ready", query); }, std::chrono::seconds(20))) << c.name;
        // Input reaches a page once it shows: its mark has the case's colour.
        const POINT mark = onScreen(20, 460);
        ASSERT_TRUE(PumpUntil([&] {
            return m_backend->ReadScreen(RECT{mark.x, mark.y, mark.x + 1, mark.y + 1}, &pixel) &&
                   pixel == ((static_cast<std::uint32_t>(colour) << 16) | 0xC864u);
        })) << c.name
            << std::hex << " " << pixel;
        int reported = 0;
        for (const Step& step : c.steps) {
            const POINT at = onScreen(step.x, step.y);
            switch (step.kind) {
                case Step::Click:
                    ASSERT_TRUE(webtest::ClickAt(m_server.Display(), at.x, at.y)) << c.name;
                    reported += 2;
                    break;
                case Step::Press:
                    ASSERT_TRUE(webtest::MoveTo(m_server.Display(), at.x, at.y)) << c.name;
                    ASSERT_TRUE(webtest::Button(m_server.Display(), true)) << c.name;
                    ++reported;
                    break;
                case Step::Release:
                    ASSERT_TRUE(webtest::Button(m_server.Display(), false)) << c.name;
                    ++reported;
                    break;
                case Step::Key:
                    ASSERT_TRUE(webtest::TapKey(m_server.Display(), step.key)) << c.name;
                    ++reported;
                    break;
            }
            // Each input is handled before the next is made, as a user's come apart. (After the last, a song
            // added may take the page away before it reports.)
            if (&step != &c.steps.back())
                ASSERT_TRUE(PumpUntil([&] {
                    return Asked("/input", query + "&n=" + std::to_string(reported));
                })) << c.name
                    << " input " << reported;
        }
        // The page goes to "/after" once the last input is handled; a song let through takes it to the song's
        // page first, unless "/after" overtakes that. Either way the page does nothing more.
        ASSERT_TRUE(PumpUntil([&] { return Asked("/after", query) || Asked("/landed", query); })) << c.name;
        const std::vector<std::string> now(m_library.added.begin() + static_cast<std::ptrdiff_t>(added),
                                           m_library.added.end());
        EXPECT_EQ(m_library.judged - judged, c.songNavigations) << c.name << ": the trick was played";
        if (c.song != nullptr) {
            EXPECT_EQ(now, std::vector<std::string>{c.song}) << c.name;
        } else {
            EXPECT_TRUE(now.empty()) << c.name << ": " << now.front();
        }
    }
}

}  // namespace
