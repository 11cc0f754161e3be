// Another client of the user's display, hostile or only careless, sends the program's windows what any X
// client may send: configure reports in a window manager's name and client messages by the hundred
// thousand, to the main window and to the socket that holds the online songs page. The user keeps what
// matters: the program runs, the camera's reader gets its frames, the main window keeps its size and its
// picture, and memory stays where it was.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "tests/common/ResidentMemory.h"
#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"
#include "tests/journeys/XStranger.h"

namespace journeys {
namespace {

// What the floods may leave behind at most: the room one flood's burst took, which the program gives back
// but a sanitizer's allocator keeps from the system (in the program's own heap it is gone). A flood kept,
// as each one was before, costs 100 MB or more a round.
constexpr long kRssGrowthLimitKb = 192 * 1024;
constexpr int kRounds = 3;
// What floods of a million messages each may leave behind once they have been read. Kept, they cost 180 MB
// or more; given back, a few MB, and up to 80 MB in a sanitizer's build, whose shadow of the heap stays.
constexpr long kFloodLeftLimitKb = 128 * 1024;
// Frames the reader must get within its run after an attack (the camera runs at 25 a second).
constexpr int kFrames = 50;
constexpr int kReaderSeconds = 30;

std::string DisplayOf(const Environment& environment) {
    for (const std::string& entry : environment.Entries()) {
        if (entry.rfind("DISPLAY=", 0) == 0) return entry.substr(8);
    }
    return {};
}

class StrangerJourney : public ::testing::Test {
protected:
    StrangerJourney() : studio(StudioOptions{true, true, true}) {}

    void SetUp() override {
        ASSERT_TRUE(studio.Ready()) << studio.Failure();
        // A sanitizer's build keeps freed blocks aside for a while, which a user's program does not: the
        // program measured here frees as a user's does.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        m_sanitizerOptions = sanitizer ? std::optional<std::string>(sanitizer) : std::nullopt;
        setenv("ASAN_OPTIONS", (m_sanitizerOptions.value_or("") + ":quarantine_size_mb=0").c_str(), 1);
        studio.Service().On("/", testing_support::FakeService::Reply::Ok(
                                     "<html><body style=\"margin:0;background:#3050A0\"><h1>Songs</h1></body>"
                                     "</html>",
                                     "text/html"));
        ASSERT_TRUE(studio.Launch()) << studio.Failure();
        main = studio.Greet();
        ASSERT_TRUE(main) << studio.Program().Output();
        stranger = std::make_unique<XStranger>(DisplayOf(studio.ProgramEnvironment()));
        ASSERT_TRUE(stranger->Connected());
        // The camera runs before anything is sent.
        const ReaderRun before = studio.ReadFrames(kFrames, kReaderSeconds);
        ASSERT_GE(before.frames, kFrames) << before.output;
    }

    void TearDown() override {
        if (m_sanitizerOptions) {
            setenv("ASAN_OPTIONS", m_sanitizerOptions->c_str(), 1);
        } else {
            unsetenv("ASAN_OPTIONS");
        }
    }

    // Runs the attack round after round. After each the program runs and the reader gets its frames, and
    // the rounds together leave no more behind than one burst.
    void ExpectUnharmedBy(const std::string& attack, const std::function<void()>& send) {
        const long before = testing_support::ResidentKb(studio.Program().Pid());
        long rss = before;
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE(attack + ", round " + std::to_string(round));
            send();
            ASSERT_TRUE(studio.Program().Running()) << studio.Program().Output();
            const ReaderRun after = studio.ReadFrames(kFrames, kReaderSeconds);
            EXPECT_GE(after.frames, kFrames) << after.output;
            rss = testing_support::ResidentKb(studio.Program().Pid());
            std::printf("%s, round %d: rss %ld kB -> %ld kB, %ld frames at the reader\n", attack.c_str(),
                        round, before, rss, after.frames);
        }
        EXPECT_LT(rss - before, kRssGrowthLimitKb) << "the floods left " << rss - before << " kB behind";
    }

    Studio studio;
    std::optional<ShownWindow> main;
    std::unique_ptr<XStranger> stranger;
    std::optional<std::string> m_sanitizerOptions;
};

TEST_F(StrangerJourney, SentConfigureReportsNeitherResizeTheMainWindowNorStallTheCamera) {
    const Picture shown = studio.User().SettledShot(*main);
    // A report of a huge size, one of the largest size X can carry, then a flood of them at varied places,
    // and last a report of where the window is, with its size.
    ExpectUnharmedBy("100,002 configure reports", [&] {
        stranger->SendConfigure(main->id, main->x, main->y, 8000, 8000);
        stranger->SendConfigure(main->id, main->x, main->y, 65535, 65535);
        for (int i = 0; i < 100000; ++i)
            stranger->SendConfigure(main->id, main->x + i % 97, main->y + i % 89, 8000 + i % 7, 8000);
        stranger->SendConfigure(main->id, main->x, main->y, main->width, main->height);
        stranger->Sync();
    });

    const std::optional<ShownWindow> now = studio.User().Find(main->id);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->width, main->width);
    EXPECT_EQ(now->height, main->height);
    const Picture after = studio.User().SettledShot(*now);
    SaveShot(after, "main-after-configure-flood");
    EXPECT_GT(after.DrawnShare(), shown.DrawnShare() * 0.7) << "the main window is left unpainted";
    EXPECT_EQ(studio.Stop(), 0) << studio.Program().Output();
}

// Where the program's windows are is the server's to say: a report another client made up, at the main
// window's own size, moves neither the main window nor the tab bar docked beside it.
TEST_F(StrangerJourney, MadeUpConfigureReportsMoveNeitherTheMainWindowNorItsTabBar) {
    const std::optional<ShownWindow> tabs = studio.WaitForTabBar(*main);
    ASSERT_TRUE(tabs);
    const struct {
        const char* name;
        int x, y;
    } reports[] = {
        {"a report far off the screen", -30000, -30000},
        {"a report over the main window's place", 100, 100},
    };
    for (const auto& report : reports) {
        SCOPED_TRACE(report.name);
        stranger->SendConfigure(main->id, report.x, report.y, main->width, main->height);
        stranger->Sync();
        // The report reached the program before the reader started; a move it made would be done long
        // before the reader has its frames.
        const ReaderRun after = studio.ReadFrames(kFrames, kReaderSeconds);
        EXPECT_GE(after.frames, kFrames) << after.output;
        const std::optional<ShownWindow> mainNow = studio.User().Find(main->id);
        const std::optional<ShownWindow> tabsNow = studio.User().Find(tabs->id);
        ASSERT_TRUE(mainNow && tabsNow);
        EXPECT_EQ(mainNow->x, main->x);
        EXPECT_EQ(mainNow->y, main->y);
        EXPECT_EQ(tabsNow->x, tabs->x) << "the tab bar moved to " << tabsNow->x << "," << tabsNow->y;
        EXPECT_EQ(tabsNow->y, tabs->y);
    }
    SaveShot(studio.User().SettledShot(), "after-made-up-reports");
    EXPECT_EQ(studio.Stop(), 0) << studio.Program().Output();
}

// Client messages of a kind the program knows nothing of, by the million, to a window of each of its
// connections to the display: the main window's, the notification area icon's and the clipboard's. What a
// flood made the program take goes back once the flood has been read.
TEST_F(StrangerJourney, FloodsOfUnknownMessagesLeaveNoMemoryBehindOnAnyConnection) {
    const std::optional<Place> icon = studio.WaitForTrayIcon();
    ASSERT_TRUE(icon) << "no icon in the notification area";
    const unsigned long iconWindow = stranger->WindowAt(icon->CentreX(), icon->CentreY());
    ASSERT_NE(iconWindow, 0u);
    // The clipboard's window shows itself once the program owns the clipboard: a name typed into the file
    // dialog of the songs page, and copied.
    const std::optional<ShownWindow> tabs = studio.WaitForTabBar(*main);
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(studio.ClickSkin("RightDlgRes/RightMenuDlgSkin.ini", "BT_MYMUSIC", *tabs));
    ShownWindow page = *tabs;
    page.y +=
        std::atoi(IniValue(studio.Skin("RightDlgRes/RightMenuDlgSkin.ini"), "STATIC_LINE", "Top").c_str()) -
        1;
    // Shown once it has settled: the add button is there to click.
    SaveShot(studio.User().SettledShot(), "songs-page");
    ASSERT_TRUE(studio.ClickSkin("RightDlgRes/RightDlgSkin.ini", "BTN_LOCAL_MUSIC", page));
    const std::optional<ShownWindow> dialog = studio.User().WaitForTitle("打开");
    ASSERT_TRUE(dialog) << "no file dialog";
    studio.User().Type("copied");
    studio.User().Key("a", {"Control_L"});
    studio.User().Key("c", {"Control_L"});
    unsigned long clipboard = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!clipboard && std::chrono::steady_clock::now() < limit) {
        clipboard = stranger->SelectionOwner("CLIPBOARD");
        if (!clipboard) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(clipboard, 0u) << "the copied name never reached the clipboard";
    studio.User().Key("Escape");
    ASSERT_TRUE(studio.User().WaitUntilHidden(dialog->id));

    const struct {
        const char* name;
        unsigned long window;
        long count;
    } floods[] = {
        {"the main window", main->id, 1000000},
        {"the notification area icon", iconWindow, 1000000},
        {"the clipboard's window", clipboard, 1000000},
    };
    const long before = testing_support::ResidentKb(studio.Program().Pid());
    for (const auto& flood : floods) {
        SCOPED_TRACE(flood.name);
        const auto start = std::chrono::steady_clock::now();
        stranger->SendClientMessages(flood.window, "STRANGER_NOISE", flood.count);
        const long sent = testing_support::ResidentKb(studio.Program().Pid());
        // Read and given back as it is read: the resident memory comes down to where it was.
        long rss = sent;
        while (rss - before >= kFloodLeftLimitKb &&
               std::chrono::steady_clock::now() < start + std::chrono::seconds(60)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            rss = testing_support::ResidentKb(studio.Program().Pid());
        }
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
                .count();
        std::printf(
            "%ld messages to %s: rss %ld kB before, %ld kB when sent, %ld kB %lld s after the start\n",
            flood.count, flood.name, before, sent, rss, static_cast<long long>(seconds));
        ASSERT_TRUE(studio.Program().Running()) << studio.Program().Output();
        EXPECT_LT(rss - before, kFloodLeftLimitKb) << "the flood left " << rss - before << " kB behind";
    }
    // Every flood has been read by now: the camera runs, and what they took stays given back.
    const ReaderRun after = studio.ReadFrames(kFrames, kReaderSeconds);
    EXPECT_GE(after.frames, kFrames) << after.output;
    const long rss = testing_support::ResidentKb(studio.Program().Pid());
    std::printf("after the floods: rss %ld kB\n", rss);
    EXPECT_LT(rss - before, kFloodLeftLimitKb) << "the floods left " << rss - before << " kB behind";
    EXPECT_EQ(studio.Stop(), 0) << studio.Program().Output();
}

TEST_F(StrangerJourney, MessagesSentToTheOnlinePagesSocketPileUpNowhere) {
    const std::optional<ShownWindow> tabs = studio.WaitForTabBar(*main);
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(studio.ClickSkin("RightDlgRes/RightMenuDlgSkin.ini", "BT_KTVLNK", *tabs));
    // The page's window, embedded into a socket of the program's inside the tab bar.
    std::optional<ShownWindow> page;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!page && std::chrono::steady_clock::now() < limit) {
        for (const ShownWindow& w : studio.User().DockedIcons())
            if (w.width > 200 && w.x >= tabs->x && w.x < tabs->x + tabs->width) page = w;
        if (!page) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(page) << "the online songs page did not show";
    const unsigned long socket = stranger->ParentOf(page->id);
    ASSERT_NE(socket, 0u);
    ExpectUnharmedBy("300,000 messages to the page's socket", [&] {
        stranger->SendClientMessages(socket, "_XEMBED", 300000);
        // A tab switch there and back hides and shows the page's socket.
        EXPECT_TRUE(studio.ClickSkin("RightDlgRes/RightMenuDlgSkin.ini", "BT_MYMUSIC", *tabs));
        EXPECT_TRUE(studio.ClickSkin("RightDlgRes/RightMenuDlgSkin.ini", "BT_KTVLNK", *tabs));
    });
    SaveShot(studio.User().SettledShot(), "after-socket-flood");
    EXPECT_EQ(studio.Stop(), 0) << studio.Program().Output();
}

}  // namespace
}  // namespace journeys
