// The start-up frame loop: its 42 ms timer runs the tick on the driven clock and the preview stand-in takes
// the frames; the pictures of the program folder feed the default picture and, through the still-image
// module, source 1; a folder without
// them still runs; Stop leaves no frame output, window, registry or resource behind.
#include <gtest/gtest.h>

#include <memory>

#include "core/BitmapFunctions.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "shell/FrameLoop.h"
#include "tests/common/TestSupport.h"
#include "video/DefaultPicture.h"
#include "video/FrameOutput.h"
#include "video/MySourceImageDll.h"
#include "video/SourceAgentCenter.h"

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
            Pump();  // ... which the stand-in takes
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

TEST_F(FrameLoopTest, RunsWithoutThePictures) {
    testing_support::TempDir empty;
    CFrameLoop loop;
    ASSERT_TRUE(loop.Start(CString(empty.path().string().c_str())));
    EXPECT_EQ(RunTicks(loop, 3), 3u);
    loop.Stop();
    EXPECT_FALSE(CFrameOutput::Exists());
}

}  // namespace
