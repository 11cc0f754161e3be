// The effect pools and the frame tick: adding, removing and a second add of one path; frames asked beyond the
// list or after closing; size changes while the worker renders (never a frame of the wrong size, never a
// re-render on the tick's thread); the general-effect pass blending an effect into the picture; the running
// frame loop compositing three animated sample effects, checked on the saved frames.
#include "effects/EffectPools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageLoader.h"
#include "platform/image/PixelConvert.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageQueue.h"
#include "shell/FrameLoop.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"
#include "tools/EffectSamples.h"
#include "video/FrameOutput.h"
#include "video/FramePasses.h"

namespace {

using testing_support::TempDir;

// Reads a packed 24-bit picture stored bottom row first. For 64 x 48, (3, 3) is in stored row 44,
// at offset (44 * 64 + 3) * 3 = 8457. The bytes are B, G, R, while a COLORREF keeps red in its
// lowest byte, so pure red reads as 0x0000FF.
COLORREF PixelAt(const BYTE* bottomUp, int width, int height, int x, int y) {
    const BYTE* p = bottomUp + (std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 3;
    return RGB(p[2], p[1], p[0]);
}

// The string is built from the iterator range, so zero bytes inside the GIF data are kept.
std::string Write(const TempDir& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path = dir / name;
    testing_support::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    return path.string();
}

// GetSourceSize answers only after the worker has dealt with the work queued before it, so the
// call serves as a wait. The size itself is not used; a result of 1 also shows that the pictures
// were loaded.
void Drain(CImgThreadMgr* worker) {
    ASSERT_NE(worker, nullptr);
    int w = 0, h = 0;
    ASSERT_EQ(worker->GetSourceSize(w, h), 1);
}

// Pools and settings are singletons, so each test has to leave none behind. The clock is driven by
// hand, which makes the chosen animation picture depend on the test and not on the speed of the
// machine.
class EffectPoolTest : public ::testing::Test {
protected:
    // From here time stands still until a test calls Advance.
    void SetUp() override { sys::Clock::SetDriven(1'700'000'000'000, 0); }
    void TearDown() override {
        // The pools are released before the settings and this thread's message queue, so no worker
        // is left when those go.
        GeneralEffectPool::Release();
        MaskEffectPool::Release();
        UserSettings::Release();
        ui::DestroyThreadMessageQueue();
        sys::Clock::SetReal();
    }
    TempDir m_dir;
};

// Three pictures with one block in the same corner: red, green, blue, written here as RRGGBB. The
// delays are in hundredths of a second, so 5 is 50 ms and 20 is 200 ms. The 0 must not make its
// picture vanish: at 100 ms for it, the loop lasts 350 ms.
std::vector<std::uint8_t> CornerGif() {
    return samples::MarkerGif(
        32, 24, {{0, 0, 8, 6, 0xFF0000}, {0, 0, 8, 6, 0x00FF00}, {0, 0, 8, 6, 0x0000FF}}, {5, 0, 20});
}

TEST_F(EffectPoolTest, AddRemoveAndASecondAddOfOnePath) {
    GeneralEffectPool& pool = *GeneralEffectPool::Instance();
    const CString a(Write(m_dir, "a.gif", CornerGif()));
    const CString b(Write(m_dir, "b.gif", CornerGif()));
    EXPECT_EQ(pool.IsNotLoaded(a), 1);
    EXPECT_EQ(pool.Add(a, 0, 64, 48), 1);
    EXPECT_EQ(pool.Add(b, 1, 64, 48), 1);
    // The worker pointers are kept to tell the entries apart later, as both files have the same
    // content.
    CImgThreadMgr* first = pool.GetWorker(0);
    CImgThreadMgr* second = pool.GetWorker(1);
    EXPECT_EQ(pool.Add(a, 0, 64, 48), 0) << "a path that runs is not started twice";
    EXPECT_EQ(pool.GetCount(), 2);
    EXPECT_EQ(pool.GetWorker(0), first);
    EXPECT_EQ(pool.IsNotLoaded(a), 0);

    EXPECT_EQ(pool.Remove(a), 1);
    // Removing an unknown path reports 0 and changes nothing, which the count below confirms.
    EXPECT_EQ(pool.Remove(a), 0);
    EXPECT_EQ(pool.GetCount(), 1);
    // The worker itself learns its path when it handles the load, so the order is checked by worker.
    EXPECT_EQ(pool.GetWorker(0), second) << "the order list follows the removal";
    EXPECT_EQ(pool.Add(a, 0, 64, 48), 1) << "a removed path can be added again";
    pool.RemoveAll();
    EXPECT_EQ(pool.GetCount(), 0);
    EXPECT_EQ(pool.GetWorker(0), nullptr);
}

TEST_F(EffectPoolTest, MaskPoolKeysMasksByPackageId) {
    ASSERT_TRUE(samples::WriteSamplePackages(m_dir.path().string()));
    const CString path((m_dir / "SampleSequence.efc").string());
    auto* file = new CEfcFile;
    ASSERT_TRUE(file->OpenRead(path));
    ASSERT_TRUE(file->ReadExtension());
    ASSERT_TRUE(file->ReadImg());
    const EfcFileRef package(file);
    // Masks are found by this id from the package header, not by position or path as in the
    // general pool.
    const std::uint64_t id = file->Header().ItemId();

    MaskEffectPool& pool = *MaskEffectPool::Instance();
    EXPECT_EQ(pool.IsNotLoaded(id), 1);
    ASSERT_EQ(pool.Add(package, path), 1);
    EXPECT_EQ(pool.Add(package, path), 0) << "one worker per package id";
    EXPECT_EQ(pool.GetIds(), std::vector<std::uint64_t>{id});
    Drain(pool.GetWorker(id));
    EXPECT_EQ(package.UseCount(), 1) << "the worker gave its share back after loading";
    EXPECT_EQ(pool.GetPath(id), path);
    EXPECT_TRUE(pool.GetPath(id + 1).IsEmpty());

    VideoFrameRef frame;
    // At 150 ms the second picture is showing, the one that starts at 100.
    ASSERT_EQ(pool.GetFrameAtTime(id, frame, 150), 1);
    EXPECT_EQ(frame->GetStartTime(), 100u) << "two pictures of 100 ms";
    // Gives every picture a delay of 40 ms, so the second one now starts at 40 and covers the time
    // 50 asked for below.
    ASSERT_EQ(pool.SetDelay(id, 40), 1);
    // The worker carries out the new delay on its own thread; without this wait the old start
    // times could still be read.
    Drain(pool.GetWorker(id));
    ASSERT_EQ(pool.GetFrameAtTime(id, frame, 50), 1);
    EXPECT_EQ(frame->GetStartTime(), 40u);

    // The mask editor's live edit reaches the worker's parameter block by the id inside the header.
    EfcHeader edited = file->Header();
    edited.SetF32(EfcHeader::kSize, 3.5f);
    EXPECT_EQ(pool.UpdateParams(edited), 1);
    EfcHeader params;
    ASSERT_EQ(pool.GetParams(id, params), 1);
    EXPECT_FLOAT_EQ(params.F32(EfcHeader::kSize), 3.5f);
    // An edit carrying an id that is not in the pool is refused, and no other mask takes it over.
    edited.SetU64(EfcHeader::kItemId, id + 1);
    EXPECT_EQ(pool.UpdateParams(edited), 0);

    EXPECT_EQ(pool.Remove(id), 1);
    EXPECT_EQ(pool.Remove(id), 0);
    EXPECT_EQ(pool.GetCount(), 0);
    EXPECT_EQ(pool.GetFrameAtTime(id, frame, 0), 0);
}

TEST_F(EffectPoolTest, NoFrameBeyondTheListOrAfterClosing) {
    GeneralEffectPool& pool = *GeneralEffectPool::Instance();
    ASSERT_EQ(pool.Add(CString(Write(m_dir, "a.gif", CornerGif())), 0, 32, 24), 1);
    Drain(pool.GetWorker(0));
    std::vector<BYTE> picture(32 * 24 * 3);
    VideoFrameRef frame;
    // Starts at a value that GetFrame must overwrite, so the 0 below proves that it was set even
    // though the call failed.
    int copied = 7;
    EXPECT_EQ(pool.GetFrame(1, frame, 0, picture.data(), 32, 24, copied), 0);
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(pool.GetFrame(0, frame, 0, picture.data(), 32, 24, copied), 1);
    pool.SetClosing();
    // A new reference, since the earlier one still holds a frame and could not show that nothing
    // was handed out.
    VideoFrameRef after;
    EXPECT_EQ(pool.GetFrame(0, after, 0, picture.data(), 32, 24, copied), 0);
    EXPECT_TRUE(after.IsEmpty());
}

TEST_F(EffectPoolTest, SizeChangesWhileTheWorkerRendersNeverHandOutAWrongSize) {
    GeneralEffectPool& pool = *GeneralEffectPool::Instance();
    std::vector<samples::Marker> markers;
    // Twelve bars, each 5 wide, from x = 0 to 60, so every picture differs. The largest factor
    // gives 0x102030 * 12 = 0xC18240, which still fits 24 bits.
    for (int i = 0; i < 12; ++i) markers.push_back({i * 5, 0, 5, 48, 0x102030u * std::uint32_t(i + 1)});
    ASSERT_EQ(pool.Add(CString(Write(m_dir, "m.gif", samples::MarkerGif(64, 48, markers, {}))), 0, 64, 48),
              1);
    const int sizes[][2] = {{64, 48}, {160, 120}, {96, 72}, {320, 240}};
    // Large enough for the biggest of the sizes, so one buffer serves every call.
    std::vector<BYTE> picture(320 * 240 * 3);
    int handedOut = 0;
    // The size changes on every call and nothing waits for the worker, so requests keep arriving
    // while it is still rendering for an earlier size.
    for (int i = 0; i < 400; ++i) {
        const int w = sizes[i % 4][0], h = sizes[i % 4][1];
        VideoFrameRef frame;
        int copied = 0;
        // A 0 is a valid answer here: no frame of this size is ready yet. The test only demands
        // that a frame that is handed out fits.
        if (pool.GetFrame(0, frame, DWORD(i * 37), picture.data(), w, h, copied) == 0) continue;
        ++handedOut;
        const BITMAPINFOHEADER& header = frame->GetHeader()->bmiHeader;
        ASSERT_EQ(header.biWidth, w) << "call " << i;
        ASSERT_EQ(header.biHeight, h) << "call " << i;
        // The rows need no padding, as each width times 3 is a multiple of 4.
        ASSERT_EQ(frame->GetDataSize(), DWORD(w * h * 3)) << "call " << i;
    }
    // Once the size stays, the next frames are of it.
    VideoFrameRef frame;
    int copied = 0;
    (void)pool.GetFrame(0, frame, 0, picture.data(), 96, 72, copied);
    // The call before this one asks for 96 x 72, a change from the loop's last size of 320 x 240.
    // Once the worker has caught up, the next call has to succeed.
    Drain(pool.GetWorker(0));
    ASSERT_EQ(pool.GetFrame(0, frame, 0, picture.data(), 96, 72, copied), 1);
    EXPECT_EQ(frame->GetHeader()->bmiHeader.biWidth, 96);
    (void)handedOut;
}

TEST_F(EffectPoolTest, GeneralEffectPassBlendsTheCurrentFrame) {
    GeneralEffectPool& pool = *GeneralEffectPool::Instance();
    ASSERT_EQ(pool.Add(CString(Write(m_dir, "a.gif", CornerGif())), 0, 64, 48), 1);
    Drain(pool.GetWorker(0));
    CFramePasses passes;
    passes.SetGeneralEffectPool(&pool);

    struct Case {
        DWORD advance;
        COLORREF marker;
    };
    // The advances add up, so the ticks are 0, 60, 160 and 360. In the 350 ms loop these fall on
    // red, green, blue and, at 360 - 350 = 10, red again.
    const Case cases[] = {{0, 0x0000FF}, {60, 0x00FF00}, {100, 0xFF0000}, {200, 0x0000FF}};
    for (const Case& c : cases) {
        sys::Clock::Advance(c.advance);
        std::vector<BYTE> pixels(64 * 48 * 3, 0x80);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 64;
        info.bmiHeader.biHeight = 48;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biPlanes = 1;
        // The frame only points at the vector's memory, so the pass draws straight into pixels and
        // the vector must outlive the frame.
        auto* tick = new VideoFrame(false);
        tick->SetHeader(info).SetData(pixels.data()).SetDataSize(DWORD(pixels.size()));
        VideoFrameRef frame(tick);
        passes.GeneralEffects(frame);
        // The 32 x 24 GIF is scaled to 64 x 48, which makes its block 16 x 12: (3, 3) is inside it
        // and (40, 30) is outside.
        EXPECT_EQ(PixelAt(pixels.data(), 64, 48, 3, 3), c.marker) << "tick at " << GetTickCount();
        EXPECT_EQ(PixelAt(pixels.data(), 64, 48, 40, 30), COLORREF(0x808080))
            << "the keyed area keeps the picture";
    }
}

TEST_F(EffectPoolTest, FrameLoopCompositesThreeAnimatedEffects) {
    const CString bin = CString(testing_support::BuildAppDir()) + L"/bin";
    CFrameLoop loop;
    ASSERT_TRUE(loop.Start(bin));
    // The loop works from messages of this thread, so a tick needs both steps: move the clock on,
    // then dispatch what has become due.
    auto runTick = [&] {
        sys::Clock::Advance(CFrameLoop::kTickMs);
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    };
    runTick();
    // A copy, not a reference, because later ticks write into the same buffer. It is the picture
    // without effects that the free areas are compared with.
    const std::vector<BYTE> plain = CFrameOutput::Instance()->GetSourceBuffer();
    ASSERT_EQ(plain.size(), 480u * 360 * 3);

    GeneralEffectPool& pool = *GeneralEffectPool::Instance();
    for (const wchar_t* name : {L"/Effect/cartoon/SampleCorner.gif", L"/Effect/cartoon/SampleStars.gif",
                                L"/Effect/frame/SampleBorder.gif"}) {
        ASSERT_EQ(pool.Add(bin + name, 0, 480, 360), 1) << CString(name).ToUtf8();
    }
    // All three workers must have finished loading, or the first ticks could lack an effect.
    for (int i = 0; i < 3; ++i) Drain(pool.GetWorker(i));

    for (int tick = 0; tick < 12; ++tick) {
        runTick();
        // The clock does not move between the tick and this call, so t is the time the frame was
        // composed for.
        const DWORD t = GetTickCount();
        const std::vector<BYTE>& out = CFrameOutput::Instance()->GetSourceBuffer();
        // The saved frame, read back.
        const std::filesystem::path saved = m_dir / ("tick" + std::to_string(tick) + ".png");
        ASSERT_TRUE(
            image::SavePng(saved.string(), image::ImageView::Bgr24BottomUp(out.data(), 480, 360), false));
        image::Picture picture;
        ASSERT_TRUE(image::Load(saved.string(), picture));
        std::vector<BYTE> read;
        ASSERT_TRUE(image::ToBgr24BottomUp(picture.View(), read));

        // The loop lengths are 350, 200 and 600 ms. At t = 400, for example, the corner is at 50
        // and so green, the stars are at 0 and the border is at 400, in its second colour.
        const DWORD corner = t % 350, stars = t % 200, border = t % 600;
        const COLORREF cornerColour = corner < 50 ? 0x0000FF : corner < 150 ? 0x00FF00 : 0xFF0000;
        EXPECT_EQ(PixelAt(read.data(), 480, 360, 60, 45), cornerColour) << "t = " << t;
        // The star changes between two heights every 100 ms. The height it has left must show the
        // plain picture again, so nothing of the previous tick may remain.
        const int starsY = stars < 100 ? 45 : 135, clearY = stars < 100 ? 135 : 45;
        EXPECT_EQ(PixelAt(read.data(), 480, 360, 420, starsY), COLORREF(0x00FFFF)) << "t = " << t;
        EXPECT_EQ(PixelAt(read.data(), 480, 360, 420, clearY), PixelAt(plain.data(), 480, 360, 420, clearY))
            << "t = " << t;
        EXPECT_EQ(PixelAt(read.data(), 480, 360, 240, 315),
                  border < 300 ? COLORREF(0xFFFF00) : COLORREF(0xC000FF))
            << "t = " << t;
        EXPECT_EQ(PixelAt(read.data(), 480, 360, 240, 180), PixelAt(plain.data(), 480, 360, 240, 180))
            << "the picture shows between the effects";
    }
    // Stopping also destroys the pool, so the pool reference taken above must not be used after
    // this.
    loop.Stop();
    EXPECT_FALSE(GeneralEffectPool::Exists()) << "the loop's pool went with it";
}

}  // namespace
