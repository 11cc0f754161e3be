// Files dropped on windows: which window a drop reaches, what DragQueryFile and DragQueryPoint read from the
// HDROP, and that every drop is released whether the handler finishes it, leaves it to DefWindowProc or the
// message is dropped with its window.
#include "platform/ui/DragDrop.h"

#include <string>
#include <vector>

#include "platform/base/PlatformLog.h"
#include "platform/sys/FileUri.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/WindowGeometry.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;
namespace headless = ui::headless;

namespace {

class DragDropTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A popup without a border, so its client origin is its screen origin, (100, 100), and it
        // covers 100 to 299 both ways.
        m_top = CreateWindowEx(0, kClassName, L"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, nullptr,
                               nullptr, nullptr, nullptr);
        // Placed at (50, 50) in the parent, so it covers 150 to 249 on the screen. A drop at (160,
        // 170) is over the child, one at (110, 110) over the top window alone.
        m_child = CreateWindowEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, m_top, nullptr,
                                 nullptr, nullptr);
        ASSERT_TRUE(m_top && m_child);
    }
    void TearDown() override {
        // Destroys the child along with it.
        DestroyWindow(m_top);
        UiTest::TearDown();
    }

    // What the window's WM_DROPFILES handler read from each drop it got (the handler finishes the drop).
    struct Seen {
        HWND hwnd;
        // Kept after DragFinish only to check that the handle is dead by then.
        HDROP drop;
        std::vector<std::wstring> files;
        POINT point;
        BOOL inClient;
    };
    // DropFiles only queues the message. This sets a handler for hwnd and then pumps, so the drop
    // has to be made before the call.
    std::vector<Seen> ReadDrops(HWND hwnd) {
        std::vector<Seen> seen;
        Recorder::Get().On(hwnd, WM_DROPFILES, [&seen, hwnd](HWND, WPARAM wParam, LPARAM) -> LRESULT {
            const auto drop = reinterpret_cast<HDROP>(wParam);
            Seen s{hwnd, drop, {}, {}, FALSE};
            // The index 0xFFFFFFFF asks for the number of files instead of a name.
            const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                // Without a buffer the call returns the length without the NUL, hence the + 1. For
                // "/a" that is 2, so the buffer has 3 characters; the second call returns 2 and
                // the resize cuts the terminator off.
                std::wstring name(DragQueryFile(drop, i, nullptr, 0) + 1, L'\0');
                name.resize(DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size())));
                s.files.push_back(name);
            }
            // Must come before DragFinish, after which the handle answers no more queries.
            s.inClient = DragQueryPoint(drop, &s.point);
            DragFinish(drop);
            seen.push_back(s);
            return 0;
        });
        Pump();
        return seen;
    }

    HWND m_top = nullptr;
    HWND m_child = nullptr;
};

TEST_F(DragDropTest, ADropReachesTheAcceptingWindowWithEveryPath) {
    const std::vector<std::wstring> files = {L"/home/user/Music/song one.mp3", L"/tmp/\u6b4c.ksc", L"/a"};
    // Nothing accepts files yet: the drop goes nowhere.
    EXPECT_FALSE(headless::DropFiles(160, 160, files));

    DragAcceptFiles(m_top, TRUE);
    EXPECT_TRUE(GetWindowLong(m_top, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // Over the child that does not accept files: its accepting parent gets the drop, at its own client point.
    ASSERT_TRUE(headless::DropFiles(160, 170, files));
    std::vector<Seen> seen = ReadDrops(m_top);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].files, files);
    // The client point is the screen point less the window's origin: 160 - 100 = 60 and 170 - 100
    // = 70.
    EXPECT_EQ(seen[0].point.x, 60);
    EXPECT_EQ(seen[0].point.y, 70);
    EXPECT_TRUE(seen[0].inClient);
    // Released by the handler's DragFinish.
    EXPECT_EQ(DragQueryFile(seen[0].drop, 0xFFFFFFFFu, nullptr, 0), 0u);

    // The deepest accepting window wins.
    DragAcceptFiles(m_child, TRUE);
    ASSERT_TRUE(headless::DropFiles(160, 170, {L"/b"}));
    seen = ReadDrops(m_child);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].files, std::vector<std::wstring>{L"/b"});
    // The same screen point measured from the child's origin: 160 - 150 = 10 and 170 - 150 = 20.
    EXPECT_EQ(seen[0].point.x, 10);
    EXPECT_EQ(seen[0].point.y, 20);

    DragAcceptFiles(m_top, FALSE);
    DragAcceptFiles(m_child, FALSE);
    // With both windows withdrawn, a point over the child and one over the top window alone are
    // both refused.
    EXPECT_FALSE(headless::DropFiles(160, 170, files));
    EXPECT_FALSE(headless::DropFiles(110, 110, files));
    // One drop for each window.
    EXPECT_EQ(Recorder::Get().Count(m_top, WM_DROPFILES) + Recorder::Get().Count(m_child, WM_DROPFILES), 2);
}

TEST_F(DragDropTest, DragQueryFileCountsCutsAndRefusesBadIndexes) {
    DragAcceptFiles(m_top, TRUE);
    ASSERT_TRUE(headless::DropFiles(110, 110, {L"/music/song.mp3"}));
    HDROP drop = nullptr;
    Recorder::Get().On(m_top, WM_DROPFILES, [&drop](HWND, WPARAM wParam, LPARAM) -> LRESULT {
        drop = reinterpret_cast<HDROP>(wParam);
        // Returning without DragFinish or DefWindowProc, either of which would release the drop,
        // keeps the handle alive for the queries below.
        return 0;  // kept, to read it after the handler
    });
    Pump();
    ASSERT_NE(drop, nullptr);
    // Filled with a visible character so that what the calls wrote, and did not write, can be
    // seen.
    wchar_t buffer[6] = {L'x', L'x', L'x', L'x', L'x', L'x'};
    // The path has 15 characters. A buffer of 6 takes 5 of them and the NUL, so the result is 5.
    // With one file dropped, index 1 is already past the end.
    const struct {
        const char* what;
        UINT index;
        wchar_t* buffer;
        UINT size;
        UINT result;
    } cases[] = {
        {"count", 0xFFFFFFFFu, nullptr, 0, 1},   {"length without the NUL", 0, nullptr, 0, 15},
        {"cut to the buffer", 0, buffer, 6, 5},  {"no room at all", 0, buffer, 0, 0},
        {"index past the end", 1, buffer, 6, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DragQueryFile(drop, c.index, c.buffer, c.size), c.result) << c.what;
    // Read after all the cases, so it also shows that the two calls returning 0 left the earlier
    // text alone.
    EXPECT_EQ(std::wstring(buffer), L"/musi");
    POINT point{};
    EXPECT_TRUE(DragQueryPoint(drop, &point));
    DragFinish(drop);
    DragFinish(drop);  // a second release is ignored
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 0u);
    EXPECT_FALSE(DragQueryPoint(drop, &point));
}

TEST_F(DragDropTest, UnhandledAndUndeliveredDropsAreReleased) {
    DragAcceptFiles(m_top, TRUE);
    // Left to DefWindowProc (the recording procedure passes it on).
    ASSERT_TRUE(headless::DropFiles(110, 110, {L"/a"}));
    MSG msg{};
    // PM_NOREMOVE gives the test the handle while the message stays queued for Pump to deliver.
    ASSERT_TRUE(PeekMessage(&msg, m_top, WM_DROPFILES, WM_DROPFILES, PM_NOREMOVE));
    const auto unhandled = reinterpret_cast<HDROP>(msg.wParam);
    // Shows the drop is alive while its message waits, so the 0 after the pump means it was
    // released in between.
    EXPECT_EQ(DragQueryFile(unhandled, 0xFFFFFFFFu, nullptr, 0), 1u);
    Pump();
    EXPECT_EQ(DragQueryFile(unhandled, 0xFFFFFFFFu, nullptr, 0), 0u);

    // The window goes before the message is dispatched: the message's disposer releases the drop.
    ASSERT_TRUE(headless::DropFiles(110, 110, {L"/b"}));
    ASSERT_TRUE(PeekMessage(&msg, m_top, WM_DROPFILES, WM_DROPFILES, PM_NOREMOVE));
    const auto undelivered = reinterpret_cast<HDROP>(msg.wParam);
    EXPECT_EQ(DragQueryFile(undelivered, 0xFFFFFFFFu, nullptr, 0), 1u);
    // Must happen while the message is still queued; pumping first would deliver the drop to the
    // window.
    DestroyWindow(m_top);
    Pump();
    EXPECT_EQ(DragQueryFile(undelivered, 0xFFFFFFFFu, nullptr, 0), 0u);
    // Only the first drop reached the window procedure.
    EXPECT_EQ(Recorder::Get().Count(m_top, WM_DROPFILES), 1);
}

// Lets the log sink, a lambda without captures, reach the collected lines.
std::vector<std::string>& WarningLines() {
    static std::vector<std::string> lines;
    return lines;
}

TEST(UriListTest, OnlyLocalFilesOfThisHostBecomePaths) {
    // The name differs from machine to machine, so the cases that need it build their lists at run
    // time.
    const std::string host = sys::ThisHostName();
    // SetSink returns the sink it replaces, which is put back at the end. The checks between are
    // EXPECTs, which do not leave the test early, so the restore is reached.
    const auto previous = platform_log::SetSink([](platform_log::Level level, const char* line) {
        if (level == platform_log::Level::Warning) WarningLines().push_back(line);
    });
    // Every refused entry costs one warning and does not stop the entries after it, while comments
    // and blank lines are skipped silently. Escapes are decoded as UTF-8: %E6%AD%8C is U+6B4C and
    // %23 is '#'. The last list gives its length, 9 + 2 + 1 = 12, because a string built from the
    // literal alone would end before the NUL.
    const struct {
        const char* what;
        std::string list;
        std::vector<std::wstring> files;
        size_t warnings;
    } cases[] = {
        {"two local files, CRLF lines",
         "file:///a/one.mp3\r\nfile:///b/two.ksc\r\n",
         {L"/a/one.mp3", L"/b/two.ksc"},
         0},
        {"encoded characters", "file:///with%20space/%E6%AD%8C%23.mp3\r\n", {L"/with space/\u6b4c#.mp3"}, 0},
        {"this host by name and as localhost",
         "file://" + host + "/x\r\nfile://localhost/y\r\n",
         {L"/x", L"/y"},
         0},
        {"a remote host", "file://fileserver/share/song.mp3\r\nfile:///local\r\n", {L"/local"}, 1},
        {"a host name that only starts like ours", "file://" + host + ".example.net/x\r\n", {}, 1},
        {"web and other schemes", "http://example.com/a.mp3\r\nsmb://server/a\r\njavascript:x\r\n", {}, 3},
        {"comments, blank lines, no final newline", "# from a file manager\r\n\r\nfile:///z", {L"/z"}, 0},
        {"a malformed escape or NUL", "file:///bad%zz\r\nfile:///nul%00\r\n", {}, 2},
        {"a trailing NUL from the sender", std::string("file:///t\r\n\0", 12), {L"/t"}, 0},
    };
    for (const auto& c : cases) {
        // The sink only appends, so without this the count would include earlier cases.
        WarningLines().clear();
        const std::vector<CString> files = ui::FilesFromUriList(c.list);
        std::vector<std::wstring> got;
        for (const CString& file : files) got.push_back(file.str());
        EXPECT_EQ(got, c.files) << c.what;
        EXPECT_EQ(WarningLines().size(), c.warnings) << c.what;
        // A warning never repeats a remote entry's host or path.
        for (const std::string& line : WarningLines()) EXPECT_EQ(line.find("fileserver"), std::string::npos);
    }
    platform_log::SetSink(previous);
}

}  // namespace
