// The start-up frame loop: its 42 ms clock runs the tick on the driven clock, on deadlines counted from the
// start however late the timer fires, and the preview window takes the frames and shows them (packed rows of
// any width, a short frame shown as black); closing the window asks the program to stop; the pictures of the
// program folder feed the default picture and, through the still-image module, source 1; a folder without
// them still runs; Stop leaves no frame output, window, registry or resource behind. Under the render panel
// the loop has no window to show and its clock drives the ticks on the same deadlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/BitmapFunctions.h"
#include "core/Logger.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "effectpanels/TextEffectDlg.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "shell/FrameLoop.h"
#include "skin/MessageBoxEx.h"
#include "tests/common/TestSupport.h"
#include "video/DefaultPicture.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/FramePost.h"
#include "video/MySourceImageDll.h"
#include "video/PreviewMessages.h"
#include "video/SourceAgentCenter.h"
#include "video/VideoFrame.h"

namespace {

void Pump() {
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override { sys::Clock::SetDriven(1'700'000'000'000, 1000); }
    void TearDown() override {
        ui::DestroyThreadMessageQueue();
        sys::Clock::SetReal();
    }
    // Runs ticks ticks of the timer and returns the preview frames received.
    static unsigned RunTicks(CFrameLoop& loop, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            sys::Clock::Advance(CFrameLoop::kTickMs);
            Pump();  // the timer's tick posts the preview frame ...
            Pump();  // ... which the preview takes (and paints)
        }
        return loop.FramesShown();
    }
};

TEST_F(FrameLoopTest, TicksOnItsTimerFromTheProgramFolderAndStopsCleanly) {
    testing_support::AppFolder app;
    auto loop = std::make_unique<CFrameLoop>();
    ASSERT_TRUE(loop->Start(CString(app.bin().string().c_str())));
    const HWND preview = loop->PreviewWindow();
    EXPECT_TRUE(IsWindow(preview));
    EXPECT_EQ(CSourceAgentCenter::Instance()->GetActive(), SOURCE_IMAGE);
    // The still picture comes from the still-image module, which also answers the driver's size requests.
    ASSERT_TRUE(CMySourceImageDll::Exists());
    EXPECT_NE(CMySourceImageDll::Instance()->GetSourceModule(), nullptr);
    EXPECT_EQ(CFrameOutput::Instance()->GetSourceModule(), CMySourceImageDll::Instance()->GetSourceModule());
    std::unique_ptr<BYTE[]> bits;
    int width = 0, height = 0, bitCount = 0;
    EXPECT_EQ(LoadBitmapResBits(IDB_DEFAULT_PICTURE, bits, width, height, bitCount), 480u * 360 * 3);

    // Nothing before the first period; then one frame a tick.
    Pump();
    EXPECT_EQ(loop->FramesShown(), 0u);
    EXPECT_EQ(RunTicks(*loop, 5), 5u);

    // The tick delivers the still picture, not the default one.
    std::vector<BYTE> still(480 * 360 * 3), fallback(480 * 360 * 3);
    ASSERT_GE(
        CSourceAgentCenter::Instance()->GetFrame(SOURCE_IMAGE, 480, 360, still.data(), int(still.size())), 0);
    GetDefaultPicture(fallback.data(), 480, 360);
    EXPECT_NE(still, fallback);
    EXPECT_EQ(CFrameOutput::Instance()->GetSourceBuffer(), still);

    loop->Stop();
    EXPECT_FALSE(CMySourceImageDll::Exists());
    EXPECT_FALSE(CFrameOutput::Exists());
    EXPECT_FALSE(CSourceAgentCenter::Exists());
    EXPECT_FALSE(IsWindow(preview));
    EXPECT_EQ(LoadBitmapResBits(IDB_DEFAULT_PICTURE, bits, width, height, bitCount), 0u);
    loop.reset();  // a second stop does nothing
}

// A frame of packed 24-bit rows, bottom-up, every pixel one colour.
VideoFrameRef SolidFrame(int width, int height, COLORREF color, DWORD size) {
    BITMAPINFO info{};
    InitBitmapInfoHeader(&info, width, height, 24);
    std::vector<BYTE> pixels(size);
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
        pixels[i] = GetBValue(color);
        pixels[i + 1] = GetGValue(color);
        pixels[i + 2] = GetRValue(color);
    }
    return MakeOwnedFrameCopy(info, pixels.data(), size);
}

TEST_F(FrameLoopTest, PreviewWindowShowsTheFramesAndClosingAsksToStop) {
    testing_support::TempDir empty;
    CFrameLoop loop;
    ASSERT_TRUE(loop.Start(CString(empty.path().string().c_str())));
    const HWND preview = loop.PreviewWindow();
    wchar_t title[64] = {};
    GetWindowText(preview, title, 64);
    EXPECT_STREQ(title, product::kName);
    RECT client{};
    GetClientRect(preview, &client);
    EXPECT_EQ(client.right, 480);
    EXPECT_EQ(client.bottom, 360);
    // The timer's frame shows what the output holds (the default picture: no still picture here).
    RunTicks(loop, 1);
    std::vector<BYTE> output = CFrameOutput::Instance()->GetSourceBuffer();
    ASSERT_EQ(output.size(), 480u * 360 * 3);
    const std::size_t bottomLeft = 0;  // bottom-up rows: the first pixel is the bottom-left one
    EXPECT_EQ(ui::headless::WindowPixel(preview, 0, 359),
              RGB(output[bottomLeft + 2], output[bottomLeft + 1], output[bottomLeft]));

    struct Case {
        const char* name;
        int width;
        int height;
        DWORD size;
        COLORREF shown;
    };
    const Case cases[] = {
        {"rows that need no padding", 4, 2, 4 * 2 * 3, RGB(10, 200, 30)},
        {"packed rows of an odd width", 3, 2, 3 * 2 * 3, RGB(10, 200, 30)},
        {"a frame shorter than its size", 4, 2, 4 * 3, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PostFrameRef(preview, WM_USER_PREVIEW_FRAME,
                                 SolidFrame(c.width, c.height, RGB(10, 200, 30), c.size)));
        Pump();
        EXPECT_EQ(ui::headless::WindowPixel(preview, 240, 180), c.shown);
    }

    // Closing the window asks the caller's loop to end (WM_QUIT, wParam 0); the window stays for Stop.
    PostMessage(preview, WM_CLOSE, 0, 0);
    MSG msg{};
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_TRUE(IsWindow(preview));
    loop.Stop();
    EXPECT_FALSE(IsWindow(preview));
}

// The clock moves in 5 ms steps, as a busy thread that looks at its timers now and then sees it: a tick per
// 42 ms deadline, each less than a step late, where a period counted from each late tick would give 45 ms.
TEST_F(FrameLoopTest, AMinuteGivesATickPerDeadline) {
    testing_support::TempDir empty;
    CFrameLoop loop;
    ASSERT_TRUE(loop.Start(CString(empty.path().string().c_str())));
    const std::uint64_t start = GetTickCount64();
    std::uint64_t maxLateness = 0;
    std::uint64_t ticks = 0;
    for (int t = 5; t <= 60'000; t += 5) {
        sys::Clock::Advance(5);
        Pump();
        if (loop.Pacer().Ticks() != ticks) {
            ticks = loop.Pacer().Ticks();
            maxLateness = std::max(maxLateness, GetTickCount64() - loop.Pacer().LastDeadline());
        }
    }
    EXPECT_EQ(loop.Pacer().Ticks(), 1428u);
    EXPECT_EQ(loop.FramesShown(), 1428u);
    EXPECT_EQ(loop.Pacer().MissedDeadlines(), 0u);
    EXPECT_LT(maxLateness, 5u);
    EXPECT_EQ(loop.Pacer().LastDeadline(), start + 1428 * CFrameLoop::kTickMs);
    loop.Stop();
}

// The UI thread is held while the second deadline passes and comes back 100 ms late: one tick then, none for
// the deadlines it missed, and the next tick on its own deadline.
TEST_F(FrameLoopTest, ATickHeldLateIsFollowedByTheNextDeadlinesTick) {
    testing_support::TempDir empty;
    CFrameLoop loop;
    ASSERT_TRUE(loop.Start(CString(empty.path().string().c_str())));
    const std::uint64_t start = GetTickCount64();
    struct Step {
        std::uint64_t advance;
        unsigned ticks;  // ticks so far
    };
    const Step steps[] = {
        {42, 1},        // deadline 1 on time
        {42 + 100, 2},  // deadline 2 (84) held until 184: one tick, not three
        {25, 2},        // 209: nothing before deadline 5 (210)
        {1, 3},         // 210
        {42, 4},        // 252
    };
    for (const Step& step : steps) {
        sys::Clock::Advance(step.advance);
        Pump();
        SCOPED_TRACE(GetTickCount64() - start);
        EXPECT_EQ(loop.FramesShown(), step.ticks);
    }
    EXPECT_EQ(loop.Pacer().LastDeadline(), start + 6 * CFrameLoop::kTickMs);
    EXPECT_EQ(loop.Pacer().MissedDeadlines(), 2u);
    loop.Stop();
}

TEST_F(FrameLoopTest, RunsWithoutThePictures) {
    testing_support::TempDir empty;
    CFrameLoop loop;
    ASSERT_TRUE(loop.Start(CString(empty.path().string().c_str())));
    EXPECT_EQ(RunTicks(loop, 3), 3u);
    loop.Stop();
    EXPECT_FALSE(CFrameOutput::Exists());
}

// Under the render panel the loop shows no window of its own, yet it ticks on its own clock: nothing but the
// program's message loop has to run, each tick is re-armed for what is left until its deadline, and a tick
// held late does not move the next one. The frame output exists (for the panel's preview) even without the
// still-image module. Stop releases what it made, and no tick runs after it.
TEST_F(FrameLoopTest, UnderThePanelTheLoopTicksOnItsOwnClock) {
    testing_support::TempDir empty;
    CFrameLoop loop;
    ASSERT_TRUE(loop.StartForPanel(CString(empty.path().string().c_str())));
    EXPECT_EQ(loop.PreviewWindow(), nullptr);
    EXPECT_TRUE(CFrameOutput::Exists());
    const std::uint64_t start = GetTickCount64();

    // The UI thread is held 100 ms past the second deadline: one tick then, and the next on its deadline.
    const struct {
        std::uint64_t advance;
        std::uint64_t ticks;
    } steps[] = {{42, 1}, {142, 2}, {25, 2}, {1, 3}, {42, 4}};
    for (const auto& step : steps) {
        sys::Clock::Advance(step.advance);
        Pump();
        SCOPED_TRACE(GetTickCount64() - start);
        EXPECT_EQ(loop.Pacer().Ticks(), step.ticks);
    }
    EXPECT_EQ(loop.Pacer().MissedDeadlines(), 2u);

    loop.Stop();
    EXPECT_FALSE(CFrameOutput::Exists());
    EXPECT_FALSE(CSourceAgentCenter::Exists());
    sys::Clock::Advance(CFrameLoop::kTickMs);
    Pump();
    EXPECT_EQ(loop.Pacer().Ticks(), 4u);
    EXPECT_FALSE(CFrameOutput::Exists()) << "a late timer makes no frame output again";
}

// A still picture that is missing and one that is there but does not decode are told apart in the log, by the
// picture's path; the loop runs on with the default picture either way.
TEST_F(FrameLoopTest, AStillPictureThatDoesNotDecodeIsLoggedAsSuch) {
    const struct {
        const char* name;
        std::optional<std::string> bytes;  // nullopt: no file
        const char* logged;
    } cases[] = {
        {"missing", std::nullopt, "still.jpg missing"},
        {"not a picture", std::string("GIF89a, or so it claims"), "still.jpg exists but cannot be decoded"},
    };
    for (const auto& c : cases) {
        testing_support::AppFolder app;
        const std::filesystem::path still = app.bin() / "still.jpg";
        std::filesystem::remove(still);
        if (c.bytes) testing_support::WriteFileBytes(still, *c.bytes);
        sys::SetExecutablePathOverride(CString(app.exe().string().c_str()));
        CLogger::Release();
        CLogger::Instance()->SetSinks(LOG_SINK_FILE);
        CFrameLoop loop;
        ASSERT_TRUE(loop.Start(CString(app.bin().string().c_str()))) << c.name;
        EXPECT_EQ(RunTicks(loop, 2), 2u) << c.name;
        loop.Stop();
        CLogger::Release();
        sys::SetExecutablePathOverride(CString());

        std::string log;
        for (const auto& entry : std::filesystem::directory_iterator(app.bin() / "Log"))
            log += testing_support::ReadFileBytes(entry.path());
        EXPECT_NE(log.find("[Error]|Still picture " + still.string()), std::string::npos) << c.name << ":\n"
                                                                                          << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ":\n" << log;
    }
}

// A still-image module that cannot be loaded is reported in the skinned message box (answered here by the
// test; a program without a display logs the text and goes on).
TEST_F(FrameLoopTest, AMissingModuleIsReportedInTheMessageBox) {
    testing_support::TempDir folder;
    std::filesystem::create_directories(folder.path() / "bin");
    sys::SetExecutablePathOverride(CString((folder.path() / "bin" / "VexaVirtualCamera").string().c_str()));
    std::vector<CString> shown;
    CMessageBoxEx::SetAutoAnswer([&shown](CMessageBoxEx& box) {
        shown.push_back(box.GetText());
        box.PressButton(IDC_MSGBOX_OK);
    });
    CFrameLoop loop;
    ASSERT_TRUE(loop.Start(CString((folder.path() / "bin").string().c_str())));
    EXPECT_EQ(RunTicks(loop, 2), 2u) << "the loop runs on without the module";
    loop.Stop();
    CMessageBoxEx::SetAutoAnswer(nullptr);
    sys::SetExecutablePathOverride(CString());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().Find(L"无法加载Quarn.dll"), 0) << shown.front().ToUtf8();
}

// The scene panel's effects reach the frames: the loop connects the tick's scene pass to the scene worker
// while it runs, and takes it back when it stops.
TEST_F(FrameLoopTest, TheScenePassIsConnectedWhileTheLoopRuns) {
    testing_support::TempDir empty;
    CFrameLoop loop;
    EXPECT_EQ(loop.Passes().GetSceneEffect(), nullptr);
    loop.StartForPanel(CString(empty.path().string().c_str()));
    IFrameSceneEffect* scene = loop.Passes().GetSceneEffect();
    ASSERT_NE(scene, nullptr) << "the scene pass has nothing to draw from";
    EXPECT_FALSE(scene->IsPlaying()) << "no scene effect plays before the scene panel starts one";
    loop.Stop();
    EXPECT_EQ(loop.Passes().GetSceneEffect(), nullptr);
}

// The loop hands every frame to the text page through the frame passes: with the page there and its effect
// on, the text lands on the frame; once the loop stops, nothing is drawn.
TEST_F(FrameLoopTest, TheTextPageDrawsOnTheFramesWhileTheLoopRuns) {
    testing_support::TempDir empty;
    CFrameLoop loop;
    loop.StartForPanel(CString(empty.path().string().c_str()));
    CTextEffectDlg* page = CTextEffectDlg::Instance(nullptr);
    page->GetRenderer().SetText(L"On air");
    UserSettings::Instance()->SetTextEffectOn(1);
    constexpr int W = 480, H = 360;
    const std::vector<BYTE> white(std::size_t(W) * H * 3, 255);
    std::vector<BYTE> pixels = white;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = W;
    header.bmiHeader.biHeight = H;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    auto* frame = new VideoFrame(false);
    frame->SetHeader(header).SetData(pixels.data()).SetDataSize(DWORD(pixels.size()));
    VideoFrameRef ref(frame);
    FrameNeighbours::Passes().TextAndOverlays(ref);
    EXPECT_NE(pixels, white) << "the text band is drawn";

    loop.Stop();
    pixels = white;
    FrameNeighbours::Passes().TextAndOverlays(ref);
    EXPECT_EQ(pixels, white);
    UserSettings::Instance()->SetTextEffectOn(0);
    CTextEffectDlg::Release();
}

}  // namespace
