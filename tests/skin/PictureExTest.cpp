// The animated picture control: frame delays against the driven clock, resuming after a stop, disposal of
// the frame's rectangle, still pictures (one-image GIFs, and other formats in a "GIF" resource), and GIFs
// that are truncated or malformed, which fail without reading past their data (the memory blocks are exactly
// as long as the data, so AddressSanitizer sees any stray read).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/controls/CommonControls.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ResourceRegistry.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Icons.h"
#include "skin/PictureEx.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/GifTestSupport.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/ui/UiTestSupport.h"

using namespace skintest;

namespace {

// Builds small GIFs in memory, loads them into a picture control and checks frames, timing and
// surface pixels while the test moves the clock by hand. The control's animation runs on its own
// thread, so the helpers work in lockstep with it: Load, then Start, then one ExpectNextAfter per
// frame, each returning only when the thread is waiting again. Pixels are read in those pauses.
// Still pictures and malformed data skip the animation steps and are judged by the results of
// loading and Draw, and by the reported size.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Waits (in real time, bounded) for the animation thread to act on a clock step.
bool Eventually(const std::function<bool()>& done) {
    // The limit uses steady_clock because the driven clock stands still while the test waits here,
    // so a limit measured on it would not run out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before the time limit, so one that already holds returns true at
    // once.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

// Gives each test a fresh control of 16 by 16 pixels in a visible parent window, under a driven
// clock that moves only when the test advances it.
class PictureExTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // The clock is driven before any animation can start, so frame times come from a fixed
        // start and not from the speed of the machine.
        sys::Clock::SetDriven(1700000000000);
        (void)ui::RegisterStandardControls();
        m_parent = uitest::MakeWindow(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ASSERT_TRUE(
            m_picture.Create(L"", WS_CHILD | WS_VISIBLE, CRect(4, 4, 20, 20), CWnd::FromHandle(m_parent)));
    }
    // Undoes SetUp from the inside out: the child control goes before its parent, and real time
    // returns last, so that later tests do not inherit a stopped clock.
    void TearDown() override {
        m_picture.DestroyWindow();
        DestroyWindow(m_parent);
        uitest::UiTest::TearDown();
        sys::Clock::SetReal();
    }

    BOOL Load(const std::vector<std::uint8_t>& data) {
        // A block exactly as long as the data.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, data.size());
        if (memory == nullptr) return FALSE;
        std::memcpy(GlobalLock(memory), data.data(), data.size());
        GlobalUnlock(memory);
        const BOOL loaded = m_picture.LoadFromMemory(memory, static_cast<DWORD>(data.size()));
        // The block is freed as soon as loading returns, yet the tests go on to draw and animate,
        // so the control must not depend on this memory afterwards.
        GlobalFree(memory);
        return loaded;
    }

    // Starts the animation and waits until its first frame is up and the thread waits out its delay.
    void Start() {
        EXPECT_FALSE(m_picture.Draw()) << "an animation reports FALSE";
        // Equality works because the driven clock stands still: the shown time matches the current
        // tick only once the frame has gone up. After a stop and an advance, the old shown time
        // differs, so this waits for the resumed frame.
        ASSERT_TRUE(Eventually([&] { return m_picture.GetFrameShownAt() == GetTickCount(); }));
        // The thread must already be in its timed wait before a test advances the clock; otherwise
        // the step could fall between showing the frame and starting to wait.
        ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, 20000));
    }

    // Advances the clock to one millisecond short of the frame's end, then to its end: the next frame must
    // appear exactly then.
    void ExpectNextAfter(DWORD ms, int nextIndex, const char* what) {
        const DWORD shown = m_picture.GetFrameShownAt();
        const int index = m_picture.GetFrameIndex();
        EXPECT_EQ(m_picture.GetFrameDueAt() - shown, ms) << what;
        sys::Clock::Advance(ms - 1);
        // Lets the thread settle back into its wait after the first step, so a frame that changes
        // too early is caught by the index check below.
        ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, 20000));
        EXPECT_EQ(m_picture.GetFrameIndex(), index) << what << ": still shown 1 ms before its end";
        sys::Clock::Advance(1);
        ASSERT_TRUE(Eventually([&] { return m_picture.GetFrameShownAt() != shown; })) << what;
        EXPECT_EQ(m_picture.GetFrameShownAt(), shown + ms) << what;
        EXPECT_EQ(m_picture.GetFrameIndex(), nextIndex) << what;
        // Once the thread waits again it is no longer drawing, so the caller can read surface
        // pixels and advance the clock for the next frame.
        ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, 20000));
    }

    HWND m_parent = nullptr;
    CPictureEx m_picture;
};

TEST_F(PictureExTest, FrameDelaysFollowTheDrivenClock) {
    // Delays 0 to 4 hundredths (and a frame without a control extension) last 100 ms, 80 lasts 800 ms.
    const struct {
        int delay;  // -1: no graphic control extension
        DWORD ms;
    } frames[] = {{0, 100}, {4, 100}, {80, 800}, {-1, 100}, {5, 50}};
    // The delay is stored in hundredths of a second: 80 gives 800 ms and 5 gives 50 ms, while 4
    // and below are raised to 100 ms. The values 4 and 5 therefore test both sides of that limit.
    GifBuilder gif(6, 6);
    for (const auto& f : frames) {
        if (f.delay >= 0) gif.Control(f.delay, 1);
        gif.Image(0, 0, 6, 6, kGifGreen);
    }
    ASSERT_TRUE(Load(gif.Finish()));
    ASSERT_EQ(m_picture.GetFrameCount(), 5);
    EXPECT_EQ(m_picture.GetWidth(), 6);
    Start();
    EXPECT_EQ(m_picture.GetFrameIndex(), 0);
    // Five steps make one full round; after frame 4, (4 + 1) % 5 expects frame 0 again.
    for (int i = 0; i < 5; ++i) {
        const std::string what = "frame " + std::to_string(i) + " delay " + std::to_string(frames[i].delay);
        ExpectNextAfter(frames[i].ms, (i + 1) % 5, what.c_str());
    }
    m_picture.Stop();
    EXPECT_FALSE(m_picture.IsAnimating());
}

TEST_F(PictureExTest, StopThenDrawResumesAtTheStoppedFrameAndDrawTwiceStartsOneThread) {
    // The three delays differ, 100, 200 and 300 ms, so the measured time also shows which frame's
    // delay was used.
    GifBuilder gif(4, 4);
    gif.Control(10, 1).Image(0, 0, 4, 4, kGifRed);
    gif.Control(20, 1).Image(0, 0, 4, 4, kGifGreen);
    gif.Control(30, 1).Image(0, 0, 4, 4, kGifBlue);
    ASSERT_TRUE(Load(gif.Finish()));
    Start();
    EXPECT_FALSE(m_picture.Draw()) << "a second Draw while running";
    ExpectNextAfter(100, 1, "first frame");
    EXPECT_EQ(m_picture.GetSurfacePixel(1, 1), kGreen);
    m_picture.Stop();
    EXPECT_EQ(m_picture.GetFrameIndex(), 1);
    // Far longer than the whole 600 ms round: time that passes while stopped must not move the
    // animation on.
    sys::Clock::Advance(5000);
    Start();
    EXPECT_EQ(m_picture.GetFrameIndex(), 1) << "resumes at the frame where it stopped";
    // The resumed frame gets its full 200 ms again, counted from the moment it was shown anew.
    ExpectNextAfter(200, 2, "resumed frame");
    EXPECT_EQ(m_picture.GetSurfacePixel(1, 1), kBlue);
    ExpectNextAfter(300, 0, "last frame wraps");
}

TEST_F(PictureExTest, DisposalRestoresOrClearsTheFrameRectangle) {
    GifBuilder gif(8, 8);
    // Disposal 1 leaves the red in place as the ground for the later frames. A frame's disposal
    // takes effect when the next one appears, so each step below checks the new frame together
    // with what became of the one before.
    gif.Control(10, 1).Image(0, 0, 8, 8, kGifRed);
    // The comment extension stands between the control extension and its image; the disposal of 3
    // read back below shows that the control data still reaches the image.
    gif.Control(10, 3).Comment("kept inside the frame").Image(2, 2, 2, 2, kGifGreen);  // restore previous
    gif.Control(10, 2).Image(4, 4, 2, 2, kGifBlue);                                    // clear to background
    gif.Control(10, 1).Image(0, 0, 1, 1, kGifWhite);
    ASSERT_TRUE(Load(gif.Finish()));
    ASSERT_EQ(m_picture.GetFrameCount(), 4);
    EXPECT_EQ(m_picture.GetFrame(1).disposal, 3);
    EXPECT_EQ(m_picture.GetFrame(2).left, 4);
    const COLORREF background = RGB(10, 20, 30);
    m_picture.SetBkColor(background);
    // Nothing has been drawn yet, so the surface must already carry the new background colour.
    EXPECT_EQ(m_picture.GetSurfacePixel(7, 7), background);
    Start();
    ExpectNextAfter(100, 1, "frame 0");
    EXPECT_EQ(m_picture.GetSurfacePixel(2, 2), kGreen);
    EXPECT_EQ(m_picture.GetSurfacePixel(4, 2), kRed) << "beside the frame";
    ExpectNextAfter(100, 2, "frame 1");
    EXPECT_EQ(m_picture.GetSurfacePixel(2, 2), kRed) << "disposal 3 restored what was under the frame";
    EXPECT_EQ(m_picture.GetSurfacePixel(3, 3), kRed);
    EXPECT_EQ(m_picture.GetSurfacePixel(4, 4), kBlue);
    ExpectNextAfter(100, 3, "frame 2");
    EXPECT_EQ(m_picture.GetSurfacePixel(4, 4), background) << "disposal 2 paints the background colour";
    // (5, 5) is the last pixel of the 2 by 2 frame at (4, 4), and (6, 6) lies just outside it, so
    // the cleared area is checked at its corner.
    EXPECT_EQ(m_picture.GetSurfacePixel(5, 5), background);
    EXPECT_EQ(m_picture.GetSurfacePixel(6, 6), kRed);
    EXPECT_EQ(m_picture.GetSurfacePixel(0, 0), kWhite);

    // The control shows the surface; the render is kept for review.
    m_picture.Stop();
    // Stopping first keeps the surface still; the pump then delivers the paint, so that the
    // window's pixels can be compared with it.
    m_picture.Invalidate(FALSE);
    uitest::Pump();
    EXPECT_EQ(ui::headless::WindowPixel(m_picture.m_hWnd, 0, 0), kWhite);
    EXPECT_EQ(ui::headless::WindowPixel(m_picture.m_hWnd, 4, 4), background);
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(m_picture.m_hWnd, (dir / "GifFrame.png").string()));
}

TEST_F(PictureExTest, FramesBeyondTheLogicalScreenAreClipped) {
    GifBuilder gif(8, 8);
    gif.Control(10, 1).Image(0, 0, 8, 8, kGifRed);
    // Covers 6 to 9 both ways, of which only 6 and 7 exist on the 8 by 8 surface; saving and
    // restoring must keep to that part.
    gif.Control(10, 3).Image(6, 6, 4, 4, kGifGreen);   // restore previous, half outside
    // Only columns 5 to 7 of rows 0 to 2 are visible, so (7, 1) is painted and later cleared while
    // (4, 1) stays red.
    gif.Control(10, 2).Image(5, 0, 200, 3, kGifBlue);  // clear to background, far beyond the right edge
    // Has no visible pixel but still counts as a frame and lasts its own 100 ms; its disposal has
    // nothing to clear.
    gif.Control(10, 2).Image(9, 9, 2, 2, kGifWhite);   // wholly outside
    ASSERT_TRUE(Load(gif.Finish()));
    ASSERT_EQ(m_picture.GetFrameCount(), 4);
    const COLORREF background = RGB(10, 20, 30);
    m_picture.SetBkColor(background);
    Start();
    ExpectNextAfter(100, 1, "frame 0");
    EXPECT_EQ(m_picture.GetSurfacePixel(7, 7), kGreen);
    EXPECT_EQ(m_picture.GetSurfacePixel(5, 5), kRed);
    ExpectNextAfter(100, 2, "frame 1");
    EXPECT_EQ(m_picture.GetSurfacePixel(7, 7), kRed) << "the visible part was restored";
    EXPECT_EQ(m_picture.GetSurfacePixel(7, 1), kBlue);
    ExpectNextAfter(100, 3, "frame 2");
    EXPECT_EQ(m_picture.GetSurfacePixel(7, 1), background);
    EXPECT_EQ(m_picture.GetSurfacePixel(4, 1), kRed);
    ExpectNextAfter(100, 0, "frame 3");
}

TEST_F(PictureExTest, OneImageGifIsStillAtItsLogicalSize) {
    ASSERT_TRUE(Load(GifBuilder(10, 6).Control(50, 0).Image(0, 0, 4, 4, kGifBlue).Finish()));
    EXPECT_TRUE(m_picture.IsGif());
    EXPECT_EQ(m_picture.GetWidth(), 10);
    EXPECT_EQ(m_picture.GetHeight(), 6);
    // A still picture reports 0 frames, not 1, and its delay of 50 hundredths has no effect.
    EXPECT_EQ(m_picture.GetFrameCount(), 0);
    EXPECT_TRUE(m_picture.Draw());
    EXPECT_FALSE(m_picture.IsAnimating());
    EXPECT_EQ(m_picture.GetSurfacePixel(1, 1), kBlue);
    CRect window;
    m_picture.GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 10) << "the control takes the picture's size";
    EXPECT_EQ(window.Height(), 6);
}

TEST_F(PictureExTest, OtherPicturesInAGifResourceAreStillAtTheirOwnSize) {
    for (const char* format : {"bmp", "jpeg", "png"}) {
        // Nine pixels of 24 bits take 27 bytes, so each row of the BMP is padded to 28; an odd
        // width also tests the row length.
        std::vector<std::uint8_t> bgra(9 * 5 * 4);
        for (std::size_t i = 0; i < bgra.size(); i += 4)
            bgra[i] = 0, bgra[i + 1] = 0, bgra[i + 2] = 200, bgra[i + 3] = 255;
        const image::ImageView view = image::ImageView::Bgra(bgra.data(), 9, 5);
        std::vector<std::uint8_t> bytes;
        const std::string f = format;
        ASSERT_TRUE((f == "bmp"   ? image::EncodeBmp(view, 24, bytes)
                     : f == "png" ? image::EncodePng(view, false, bytes)
                                  : image::EncodeJpeg(view, 95, bytes))
                        .ok());
        // The same id is registered again in each round, so every load reads the format just
        // encoded.
        RegisterResource(kResourceGif, 9901, bytes.data(), bytes.size());
        ASSERT_TRUE(m_picture.LoadFromResource(MAKEINTRESOURCE(9901), L"GIF")) << format;
        EXPECT_FALSE(m_picture.IsGif()) << format;
        EXPECT_EQ(m_picture.GetWidth(), 9) << format;
        EXPECT_EQ(m_picture.GetHeight(), 5) << format;
        EXPECT_TRUE(m_picture.Draw()) << format;
        const COLORREF c = m_picture.GetSurfacePixel(4, 2);
        // JPEG is lossy, so the colour is compared with a small tolerance instead of exactly.
        EXPECT_NEAR(GetRValue(c), 200, 4) << format;
        EXPECT_LE(GetGValue(c) + GetBValue(c), 8) << format;
    }
    UnregisterResource(kResourceGif, 9901);
    EXPECT_FALSE(m_picture.LoadFromResource(MAKEINTRESOURCE(9901), L"GIF")) << "a missing resource";
    m_picture.Unload();
    EXPECT_FALSE(m_picture.Draw()) << "nothing loaded";
}

TEST_F(PictureExTest, TheProgramsOwnGifsAnimate) {
    for (UINT id : {380u, 393u, 396u, 1538u}) {
        ASSERT_TRUE(m_picture.LoadFromResource(MAKEINTRESOURCE(id), L"GIF")) << id;
        EXPECT_TRUE(m_picture.IsGif()) << id;
        // More than one frame means an animation, as a still picture reports 0.
        EXPECT_GT(m_picture.GetFrameCount(), 1) << id;
    }
}

TEST_F(PictureExTest, MalformedGifsFailWithoutReadingPastTheirData) {
    const std::vector<std::uint8_t> good = GifBuilder(4, 4)
                                               .Control(10, 0)
                                               .Image(0, 0, 4, 4, kGifRed)
                                               .Control(10, 0)
                                               .Image(0, 0, 4, 4, kGifBlue)
                                               .Finish();
    // Offset of the first block: 13 bytes of signature and screen descriptor, then a global table
    // of 4 colours of 3 bytes each, 25 in all. From there the control extension takes 8 bytes and
    // the image descriptor 10, which gives the offsets used below.
    const std::size_t header = 13 + 12;
    // Takes the bytes by value, so the good file stays unchanged for the next case. The patch
    // overwrites without growing, so it must fit inside the data.
    auto with = [&](std::vector<std::uint8_t> bytes, std::size_t at,
                    std::initializer_list<std::uint8_t> values) {
        std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(good.begin(), good.begin() + size); };
    std::vector<std::uint8_t> huge = good;
    // Bytes 6 to 9 hold the width and height, two bytes each, so both become 65535.
    huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;
    std::vector<std::uint8_t> chainPastEnd = cut(header + 8 + 10);
    chainPastEnd.push_back(2);    // LZW code size
    chainPastEnd.push_back(200);  // a sub-block longer than what is left
    chainPastEnd.push_back(1);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"only the signature", cut(6)},
        {"inside the global table", cut(20)},
        {"header and trailer only", with(cut(header + 1), header, {0x3B})},
        {"an extension without its label", cut(header + 1)},
        {"a control extension cut short", cut(header + 5)},
        {"an image descriptor cut short", cut(header + 8 + 6)},
        {"a sub-block chain past the end", chainPastEnd},
        {"no terminating zero-length block", cut(header + 8 + 10 + 1 + 1 + 4)},
        {"an unknown extension label", with(good, header + 1, {0x33})},
        {"an unknown block", with(good, header, {0x00})},
        {"a local table past the end", with(cut(header + 8 + 10), header + 8 + 9, {0x87})},
        {"a logical screen too large for a surface", huge},
        {"a zero-sized logical screen", with(good, 6, {0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Load(c.bytes)) << c.name;
        // A failed load must leave the control empty, with no size and nothing to draw.
        EXPECT_EQ(m_picture.GetWidth(), 0) << c.name;
        EXPECT_FALSE(m_picture.Draw()) << c.name;
    }
    // Every prefix of a good file loads or fails without a stray read; one cut inside the first image fails.
    for (std::size_t size = 1; size < good.size(); ++size) {
        const BOOL loaded = Load(cut(size));
        // 25 + 8 + 10 + 3 is 46, so a prefix of up to 45 bytes ends at the latest after the code
        // size and the first sub-block's length, before any pixel data. For longer prefixes the
        // result is left open.
        if (size < header + 8 + 10 + 3) {
            EXPECT_FALSE(loaded) << "prefix of " << size << " bytes";
        }
    }
    // After all the failures the same control must still load an intact file.
    EXPECT_TRUE(Load(good));
}

}  // namespace
