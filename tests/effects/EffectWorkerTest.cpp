// The effect workers: the delay rule and the frame at a time across the loop boundary, single pictures, the
// uniform delay, the geometry of each render mode at marker pixels, mask frames only while enabled, kind-8
// packages cut by their size list (and refused when the list does not fit), the frame copy that only writes
// into a waiting caller's handle, and a Flash effect that cannot play.
#include "effects/ImgThreadMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "core/UserSettings.h"
#include "interfaces/MainWindowMessages.h"
#include "platform/image/ImageLoader.h"
#include "tests/common/NullEffectShell.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/EffectSamples.h"

namespace {

// The workers log and read the settings from several threads: both exist before any worker starts (their
// first use is not meant to race), and each test process ends with them released.
class ReleaseLogger : public ::testing::Environment {
public:
    void SetUp() override {
        CLogger::Instance();
        UserSettings::Instance();
    }
    void TearDown() override {
        // Released in the reverse order of SetUp, so the logger outlives the settings.
        UserSettings::Release();
        CLogger::Release();
    }
};
// The initialiser runs before main, which registers the environment ahead of RUN_ALL_TESTS.
// GoogleTest takes ownership of the object, so nothing here deletes it.
const ::testing::Environment* const kReleaseLogger = ::testing::AddGlobalTestEnvironment(new ReleaseLogger);

using samples::Marker;
using testing_support::TempDir;

// Reads the same as 0xRRGGBB and as a COLORREF (0x00BBGGRR), so one constant serves for palette
// entries and for pixel checks.
constexpr COLORREF kMagenta = 0xFF00FF;

// Reads one pixel of a 24-bit bottom-up image, with x and y counted from the top left. Rows are
// taken as width * 3 bytes without padding. The widths read here (16, 32, 64, 80 and 96) give
// multiples of four, so DWORD-aligned rows would have the same length; another width may not.
COLORREF PixelAt(const BYTE* bottomUp, int width, int height, int x, int y) {
    // The top row is stored last: in a 24-row image y = 0 reads stored row 23.
    const BYTE* p = bottomUp + (std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 3;
    return RGB(p[2], p[1], p[0]);
}

// Takes the size from the frame's own header, so it also suits frames rendered at a new size. It
// expects 24-bit pixels and a positive biHeight; the mask frames that carry PNG bytes must not be
// read through it.
COLORREF FramePixel(const VideoFrameRef& frame, int x, int y) {
    const BITMAPINFOHEADER& h = frame->GetHeader()->bmiHeader;
    return PixelAt(frame->GetData(), h.biWidth, h.biHeight, x, y);
}

// The file lies in the test's temporary folder. Building the string from iterators keeps zero
// bytes, which a C string would end at.
std::string Write(const TempDir& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path = dir / name;
    testing_support::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    return path.string();
}

// Waits until the worker has handled everything posted before.
void Drain(CImgThreadMgr& worker) {
    int w = 0, h = 0;
    // A failing ASSERT leaves just this helper, not the calling test, which then goes on with its
    // own checks.
    ASSERT_EQ(worker.GetSourceSize(w, h), 1);
}

class EffectWorkerTest : public ::testing::Test {
protected:
    // TransparencySwitchDecidesTheColourKey changes the settings singleton, so it is released
    // after each test of this fixture.
    void TearDown() override { UserSettings::Release(); }

    // A general worker (category 0) that loaded the file at the size.
    std::unique_ptr<CGeneralEffectMgr> Load(const std::string& path, int width, int height) {
        auto worker = std::make_unique<CGeneralEffectMgr>(0);
        // EXPECT is used here because ASSERT needs a function that returns void, and this one
        // returns the worker.
        EXPECT_NE(worker->Create(THREAD_NO_WATCHDOG), 0);
        EXPECT_TRUE(worker->PostLoad(CString(path), width, height));
        // The load is a posted command. Waiting for it lets a caller read the frame count and the
        // duration straight after Load.
        Drain(*worker);
        return worker;
    }

    TempDir m_dir;
};

// A 32 x 24 animation whose 8 x 6 marker in the top left corner is red, then green, then blue,
// given as 0xRRGGBB. The delays are in hundredths of a second, so 5 and 20 stand for 50 and 200
// ms.
std::vector<std::uint8_t> ThreeFrameGif() {
    return samples::MarkerGif(
        32, 24, {{0, 0, 8, 6, 0xFF0000}, {0, 0, 8, 6, 0x00FF00}, {0, 0, 8, 6, 0x0000FF}}, {5, 0, 20});
}

TEST_F(EffectWorkerTest, FrameAtTimeFollowsTheDelaysAcrossTheLoop) {
    // Loading at twice the source size makes the marker 16 x 12, so the probe at (1, 1) lies well
    // inside it.
    auto worker = Load(Write(m_dir, "a.gif", ThreeFrameGif()), 64, 48);
    ASSERT_EQ(worker->GetFrameCount(), 3);
    EXPECT_EQ(worker->GetTotalDuration(), 350u) << "delays 50, 100 (raised from 0) and 200 ms";
    struct Case {
        DWORD t;
        COLORREF marker;
        DWORD start;
    };
    // Out of order on purpose: the walk from the last frame goes back as well as forward.
    const Case cases[] = {{0, 0x0000FF, 0},           {49, 0x0000FF, 0},        {50, 0x00FF00, 50},
                          {149, 0x00FF00, 50},        {150, 0xFF0000, 150},     {349, 0xFF0000, 150},
                          {350, 0x0000FF, 0},         {700 + 60, 0x00FF00, 50}, {10, 0x0000FF, 0},
                          {349 + 3500, 0xFF0000, 150}};
    for (const Case& c : cases) {
        // A fresh handle for each case, so a frame from the case before cannot satisfy the checks.
        VideoFrameRef frame;
        ASSERT_EQ(worker->GetFrameAtTime(frame, c.t), 1) << c.t;
        EXPECT_EQ(frame->GetStartTime(), c.start) << "t = " << c.t;
        EXPECT_EQ(FramePixel(frame, 1, 1), c.marker) << "t = " << c.t;  // COLORREF is 0x00BBGGRR
    }
    worker->Stop();
}

TEST_F(EffectWorkerTest, SinglePictureIsFrameZeroAtEveryTime) {
    auto worker = Load(Write(m_dir, "s.png", samples::MarkerPng(32, 24, {0, 0, 4, 4, 0x123456})), 32, 24);
    ASSERT_EQ(worker->GetFrameCount(), 1);
    // A PNG has no frame delay here, so the picture gets 100 ms, the same value EffectFrameDelay
    // gives for 0.
    EXPECT_EQ(worker->GetTotalDuration(), 100u);
    // 99 is the last millisecond of the single frame and 100 the first one after the wrap; 123456
    // leaves 56. Each must give start time 0, not the start of a later loop.
    for (DWORD t : {0u, 99u, 100u, 123456u}) {
        VideoFrameRef frame;
        ASSERT_EQ(worker->GetFrameAtTime(frame, t), 1) << t;
        EXPECT_EQ(frame->GetStartTime(), 0u);
    }
    worker->Stop();
}

TEST_F(EffectWorkerTest, RerenderCommandRendersAtTheNewSize) {
    auto worker = Load(Write(m_dir, "a.gif", ThreeFrameGif()), 32, 24);
    // The width travels in the first parameter and the height as the value of the data pointer. 72
    // is a number there, not an address, so this command's data must not be dereferenced or freed.
    ASSERT_EQ(worker->PostCommand(IMG_CMD_RERENDER, 96, reinterpret_cast<void*>(intptr_t(72)), CMD_FLAG_TAIL),
              0);
    Drain(*worker);
    VideoFrameRef frame;
    // 60 ms lies in the second frame (50 to 149), so the marker is green.
    ASSERT_EQ(worker->GetFrameAtTime(frame, 60), 1);
    EXPECT_EQ(frame->GetHeader()->bmiHeader.biWidth, 96);
    EXPECT_EQ(frame->GetHeader()->bmiHeader.biHeight, 72);
    // From 32 x 24 to 96 x 72 is a factor of 3, which makes the 8 x 6 marker 24 x 18. Its last
    // pixel is (23, 17), and (24, 18) is the first one diagonally outside it.
    EXPECT_EQ(FramePixel(frame, 23, 17), COLORREF(0x00FF00)) << "the marker scaled with the picture";
    EXPECT_EQ(FramePixel(frame, 24, 18), kMagenta);
    worker->Stop();
}

TEST_F(EffectWorkerTest, UniformDelayRetimesEveryFrame) {
    auto worker = Load(Write(m_dir, "a.gif", ThreeFrameGif()), 32, 24);
    ASSERT_EQ(worker->PostCommand(IMG_CMD_SET_UNIFORM_DELAY, 80, nullptr, CMD_FLAG_TAIL), 0);
    Drain(*worker);
    // Three frames of 80 ms replace the file's own 50, 100 and 200.
    EXPECT_EQ(worker->GetTotalDuration(), 240u);
    const DWORD starts[] = {0, 80, 160};
    for (int i = 0; i < 3; ++i) {
        VideoFrameRef frame;
        // Asking at the exact start time checks the boundary: 80 must give the second frame,
        // although it is also the end time of the first.
        ASSERT_EQ(worker->GetFrameAtTime(frame, starts[i]), 1);
        EXPECT_EQ(frame->GetStartTime(), starts[i]);
        EXPECT_EQ(frame->GetEndTime(), starts[i] + 80);
    }
    worker->Stop();
}

TEST(EffectRenderTest, ModesPlaceThePictureAsDocumented) {
    // A 2:1 picture: red top-left, blue bottom-right, transparent magenta elsewhere; output 80 x 60.
    const std::vector<std::uint8_t> gif =
        samples::EncodeGif(40, 20, {0xFF00FF, 0xFF0000, 0x0000FF},
                           {{[] {
                                 // Pixels are indexes into the palette above: 0 is magenta, 1 red
                                 // and 2 blue. The array starts as background and gets two 10 x 10
                                 // blocks.
                                 std::vector<std::uint8_t> px(40 * 20, 0);
                                 for (int y = 0; y < 10; ++y) {
                                     for (int x = 0; x < 10; ++x) {
                                         px[std::size_t(y * 40 + x)] = 1;
                                         // The shift by 10 rows and 30 columns puts the blue block
                                         // at columns 30 to 39 and rows 10 to 19, the bottom right
                                         // corner of the 40 x 20 picture.
                                         px[std::size_t((y + 10) * 40 + x + 30)] = 2;
                                     }
                                 }
                                 return px;
                             }(),
                             10}},
                           0);
    image::Picture picture;
    ASSERT_TRUE(image::LoadFromMemory(gif.data(), gif.size(), picture));
    ASSERT_TRUE(picture.hasTransparentColor);
    EXPECT_EQ(picture.transparentColor, kMagenta);

    // Coordinates are output pixels from the top left. The colour is a COLORREF, so the palette's
    // red 0xFF0000 is expected as 0x0000FF, and its blue as 0xFF0000.
    struct Probe {
        int x, y;
        COLORREF expected;
    };
    struct Case {
        const char* name;
        int mode;
        bool keyOn;
        std::vector<Probe> probes;
    };
    // Stretching 40 x 20 to 80 x 60 scales by 2 across and 3 down, so red covers columns 0 to 19
    // and rows 0 to 29, and blue columns 60 to 79 and rows 30 to 59. Fit scales both ways by 2 and
    // leaves (60 - 40) / 2 = 10 rows above, so red ends at row 29 and blue at row 49. Probes sit
    // close to these edges, so a shift of a few pixels shows.
    const Case cases[] = {
        {"stretch with key",
         IMG_MODE_STRETCH,
         true,
         {{1, 1, 0x0000FF},
          {19, 28, 0x0000FF},
          {78, 58, 0xFF0000},
          {61, 31, 0xFF0000},
          {40, 30, kMagenta},
          {1, 58, kMagenta},
          {78, 1, kMagenta}}},
        {"stretch without key", IMG_MODE_STRETCH, false, {{1, 1, 0x0000FF}, {78, 58, 0xFF0000}, {40, 30, 0}}},
        // Fit: the 80 x 40 rectangle centred at rows 10 to 49, black above and below.
        {"fit with key",
         IMG_MODE_FIT,
         true,
         {{1, 11, 0x0000FF},
          {19, 29, 0x0000FF},
          {78, 48, 0xFF0000},
          {1, 9, 0},
          {78, 50, 0},
          {40, 30, kMagenta}}},
        {"mask", IMG_MODE_MASK, true, {{1, 1, 0x0000FF}, {78, 58, 0xFF0000}, {40, 30, kMagenta}}},
    };
    for (const Case& c : cases) {
        // Calls the renderer directly, without a worker thread. With keyOn false the transparent
        // pixels come out black instead of in the key colour; the bars of the fit mode are black
        // even with the key on.
        const auto pixels = RenderEffectFrame(picture, 0, c.mode, 80, 60, c.keyOn, kMagenta);
        ASSERT_NE(pixels, nullptr);
        for (const Probe& p : c.probes) {
            EXPECT_EQ(PixelAt(pixels.get(), 80, 60, p.x, p.y), p.expected)
                << c.name << " at (" << p.x << ", " << p.y << ")";
        }
    }
}

TEST_F(EffectWorkerTest, TransparencySwitchDecidesTheColourKey) {
    const std::string path = Write(m_dir, "a.gif", ThreeFrameGif());
    for (int on : {1, 0}) {
        // The switch is set before the worker of this round is made, so it is in force when the
        // frames are rendered. Each round needs its own worker, as the pixels differ too, not just
        // the flag.
        UserSettings::Instance()->SetCartoonIsTransparent(on);
        auto worker = Load(path, 32, 24);
        VideoFrameRef frame;
        ASSERT_EQ(worker->GetFrameAtTime(frame, 0), 1);
        EXPECT_EQ(frame->GetUseColorKey(), on == 1);
        // (20, 20) is outside the 8 x 6 marker, in the transparent area: key colour with the
        // switch on, black with it off.
        EXPECT_EQ(FramePixel(frame, 20, 20), on ? kMagenta : COLORREF(0)) << "switch " << on;
        if (on) {
            EXPECT_EQ(frame->GetColorKey(), kMagenta);
        }
        // Command 11 turns the key off (and on) without re-rendering; the frame handed out before stays.
        ASSERT_EQ(worker->PostCommand(IMG_CMD_SET_TRANSPARENT, 0, nullptr, CMD_FLAG_TAIL), 0);
        Drain(*worker);
        VideoFrameRef after;
        ASSERT_EQ(worker->GetFrameAtTime(after, 0), 1);
        EXPECT_FALSE(after->GetUseColorKey());
        // The earlier handle keeps the state it was given, so the command must not change a frame
        // that a caller still holds.
        EXPECT_EQ(frame->GetUseColorKey(), on == 1);
        worker->Stop();
    }
}

TEST_F(EffectWorkerTest, CopyCurrentFrameWritesOnlyIntoAWaitingCaller) {
    auto worker = Load(Write(m_dir, "a.gif", ThreeFrameGif()), 32, 24);
    VideoFrameRef copy;
    // The call returns once the worker has filled the handle. 60 ms is in the second frame, hence
    // green.
    ASSERT_EQ(worker->CopyCurrentFrame(copy, 60), 1);
    EXPECT_EQ(FramePixel(copy, 1, 1), COLORREF(0x00FF00));

    // Posted, the command would write into a handle its poster no longer waits for: it is refused.
    auto* stale = new VideoFrameRef;
    ASSERT_EQ(
        worker->PostCommand(IMG_CMD_COPY_CURRENT, reinterpret_cast<UINT_PTR>(stale), nullptr, CMD_FLAG_TAIL),
        0);
    Drain(*worker);
    // The drain has to come first: until the worker has handled the command, an empty handle
    // proves nothing.
    EXPECT_TRUE(stale->IsEmpty());
    // The refused command leaves the handle with its poster, so the test frees it.
    delete stale;

    worker->Stop();
    VideoFrameRef none;
    EXPECT_EQ(worker->CopyCurrentFrame(none, 0), 0) << "a stopped worker answers nothing";
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(EffectWorkerTest, UnreadableFileAndFlashMovieGiveNoFrames) {
    // The signature is right but the file ends after 9 bytes, before the 13 bytes of GIF header
    // and screen descriptor are complete. The loader therefore fails on the contents, not on the
    // type.
    const std::string bad = Write(m_dir, "broken.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3});
    const std::string flash = Write(m_dir, "movie.swf", {'F', 'W', 'S'});
    for (const std::string& path : {bad, flash}) {
        auto worker = Load(path, 32, 24);
        VideoFrameRef frame;
        EXPECT_EQ(worker->GetFrameAtTime(frame, 0), 0) << path;
        EXPECT_TRUE(frame.IsEmpty());
        EXPECT_EQ(worker->IsFlash(), 0) << path;
        // Sized for the 32 x 24 picture at three bytes a pixel, matching the size passed to
        // GetFlashFrame.
        BYTE pixels[32 * 24 * 3] = {};
        EXPECT_EQ(worker->GetFlashFrame(0, pixels, 32, 24), 0);
        EXPECT_EQ(worker->CopyFlashFrame(pixels, 0), 0);
        worker->Stop();
    }
}

// The main window's side of the Flash messages, as a window that cannot create players.
class RefusingShell : public testing_support::NullEffectShell {
public:
    explicit RefusingShell(HWND window) : m_window(window) {}
    HWND GetMainWindow() override { return m_window; }

private:
    // Borrowed: the test creates the window and destroys it after the worker has stopped.
    HWND m_window;
};

class FlashEffectTest : public uitest::UiTest {
protected:
    void TearDown() override {
        // The installed shell is a local of the test body and is gone by now, so the pointer to it
        // is taken out here.
        EffectNeighbours::Install(nullptr);
        uitest::UiTest::TearDown();
    }
};

TEST_F(FlashEffectTest, MovieIsNotPlayableWhenNoPlayerCanBeMade) {
    const HWND main = uitest::MakeWindow();
    ASSERT_NE(main, nullptr);
    RefusingShell shell(main);
    EffectNeighbours::Install(&shell);
    FlarixRequest asked;
    CString askedPath;
    uitest::Recorder::Get().On(main, mainwnd::WM_USER_FLARIX_CREATE, [&](HWND hwnd, WPARAM w, LPARAM l) {
        // The request and the path belong to the sender and are copied while it waits for the
        // answer. The null player written back below is the refusal.
        asked = *reinterpret_cast<FlarixRequest*>(w);
        askedPath = reinterpret_cast<const wchar_t*>(l);
        reinterpret_cast<FlarixRequest*>(w)->player = nullptr;
        PostMessage(hwnd, WM_NULL, 0, 0);  // wakes the test thread's GetMessage below
        return LRESULT(0);
    });

    CGeneralEffectMgr worker(4);
    ASSERT_NE(worker.Create(THREAD_NO_WATCHDOG), 0);
    // The upper-case extension must still be taken for a Flash movie. No such file is written: the
    // path is merely passed on to the window.
    ASSERT_TRUE(worker.PostLoad(L"/fx/Rain.SWF", 64, 48));
    MSG msg{};
    // A sent message is handled inside GetMessage but does not make it return, which is why the
    // handler also posts WM_NULL. This has to run before Drain: the worker's send waits for this
    // thread, so waiting for the worker first could block both.
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));  // handles the worker's sent request first
    DispatchMessage(&msg);
    Drain(worker);
    // The request carries the size given to PostLoad and the path with its case unchanged.
    EXPECT_EQ(asked.width, 64);
    EXPECT_EQ(asked.height, 48);
    EXPECT_EQ(asked.reload, 0);
    EXPECT_EQ(askedPath, CString(L"/fx/Rain.SWF"));

    EXPECT_EQ(worker.IsFlash(), 0);
    VideoFrameRef frame;
    EXPECT_EQ(worker.GetFrameAtTime(frame, 0), 0);
    std::vector<BYTE> pixels(64 * 48 * 3);
    EXPECT_EQ(worker.GetFlashFrame(0, pixels.data(), 64, 48), 0);
    EXPECT_EQ(worker.CopyFlashFrame(pixels.data(), 0), 0);
    worker.PostCloseFlash();
    worker.Stop();
    // Counted after Stop, when the worker can send nothing more.
    EXPECT_EQ(uitest::Recorder::Get().Count(main, mainwnd::WM_USER_FLARIX_CLOSE), 0)
        << "no player, nothing to close";
    DestroyWindow(main);
}

// A package around the image block, as the mask pool hands it to its worker.
EfcFileRef Package(std::uint32_t kind, std::uint32_t count, const std::string& sizes,
                   const std::vector<std::uint8_t>& block, std::uint32_t blend = 0) {
    auto* file = new CEfcFile;
    file->Header().SetU32(EfcHeader::kKind, kind);
    file->Header().SetU32(EfcHeader::kImageCount, count);
    file->Header().SetU32(EfcHeader::kBlend, blend);
    // The list goes in as its plain characters, without a terminating zero.
    file->SetExtension({sizes.begin(), sizes.end()});
    file->SetImage(block);
    // The returned reference is the one holder of the package, which lets a test check by UseCount
    // that a worker gave its share back.
    return EfcFileRef(file);
}

// Pads a picture to an exact length, so that a size list can name round numbers such as 1200
// whatever the encoder produced.
std::vector<std::uint8_t> PaddedPng(std::uint32_t rgb, std::size_t size) {
    std::vector<std::uint8_t> png = samples::MarkerPng(8, 6, {0, 0, 8, 6, rgb});
    // If the picture were longer than the wanted size, the resize would cut it instead of padding
    // it.
    EXPECT_LE(png.size(), size);
    png.resize(size, 0);  // bytes after the end chunk are not read
    return png;
}

std::unique_ptr<CMaskEfcMgr> LoadMask(const EfcFileRef& package) {
    auto worker = std::make_unique<CMaskEfcMgr>();
    EXPECT_NE(worker->Create(THREAD_NO_WATCHDOG), 0);
    // The reference and the path are allocated for the command and pass to the worker with it, so
    // they are not deleted here. The allocated reference holds its own share of the package.
    EXPECT_EQ(
        worker->PostCommand(IMG_CMD_LOAD_EFFECT_FILE, reinterpret_cast<UINT_PTR>(new EfcFileRef(package)),
                            new CString(L"/masks/m.efc"), CMD_FLAG_TAIL),
        0);
    Drain(*worker);
    return worker;
}

TEST(EffectMaskTest, PngSequenceIsCutBySizeList) {
    std::vector<std::uint8_t> block = PaddedPng(0xFF0000, 1200);
    const std::vector<std::uint8_t> second = PaddedPng(0x00FF00, 1100);
    // The block is now 2300 bytes: the first picture at offset 0, the second at 1200, as the list
    // ";1200;1100" says.
    block.insert(block.end(), second.begin(), second.end());
    EfcFileRef package = Package(EFC_KIND_PNG_SEQUENCE, 2, ";1200;1100", block);
    auto worker = LoadMask(package);
    EXPECT_EQ(package.UseCount(), 1) << "the worker released its share";
    ASSERT_EQ(worker->GetFrameCount(), 2);
    // The header sets no delay, and each of the two frames lasts 100 ms.
    EXPECT_EQ(worker->GetTotalDuration(), 200u);
    for (int i = 0; i < 2; ++i) {
        VideoFrameRef frame;
        ASSERT_EQ(worker->GetFrameByIndex(i, frame), 1);
        // These frames hold the PNG bytes as they were cut from the block, padding included, not
        // decoded pixels. The data size is therefore the list entry, while the bitmap header gives
        // the size of the picture.
        EXPECT_EQ(frame->GetDataSize(), i == 0 ? 1200u : 1100u);
        EXPECT_EQ(frame->GetHeader()->bmiHeader.biBitCount, 32);
        EXPECT_EQ(frame->GetHeader()->bmiHeader.biWidth, 8);
        EXPECT_EQ(std::memcmp(frame->GetData(), block.data() + (i == 0 ? 0 : 1200), frame->GetDataSize()), 0);
    }
    VideoFrameRef none;
    // Index 2 is one past the last frame and is refused.
    EXPECT_EQ(worker->GetFrameByIndex(2, none), 0);

    // Frames are handed out only while the mask is enabled.
    ASSERT_EQ(worker->PostCommand(IMG_CMD_SET_ENABLED, 0, nullptr, CMD_FLAG_TAIL), 0);
    Drain(*worker);
    EXPECT_EQ(worker->GetFrameAtTime(none, 0), 0);
    ASSERT_EQ(worker->PostCommand(IMG_CMD_SET_ENABLED, 1, nullptr, CMD_FLAG_TAIL), 0);
    Drain(*worker);
    // 150 ms lies in the second frame (100 to 199), recognised by its 1100 bytes. The frames
    // survived being disabled; no reload was needed.
    EXPECT_EQ(worker->GetFrameAtTime(none, 150), 1);
    EXPECT_EQ(none->GetDataSize(), 1100u);
    worker->Stop();
}

TEST(EffectMaskTest, SizeListsThatDoNotFitMakeNoFrames) {
    const std::vector<std::uint8_t> block = PaddedPng(0xFF0000, 1200);
    struct Case {
        const char* name;
        std::uint32_t count;
        std::string sizes;
    };
    // The block has 1200 bytes. ";1200;1" asks for 1201, ";600;600" gives two sizes for three
    // pictures, and 9999999999 has ten digits but exceeds 4294967295. The huge count must fail for
    // want of sizes.
    const Case cases[] = {
        {"number of 11 digits", 1, ";12345678901"},  {"fewer sizes than pictures", 3, ";600;600"},
        {"parts beyond the block", 2, ";1200;1"},    {"huge count without a list", 0x7FFFFFFF, ""},
        {"number beyond 32 bits", 1, ";9999999999"},
    };
    for (const Case& c : cases) {
        auto worker = LoadMask(Package(EFC_KIND_PNG_SEQUENCE, c.count, c.sizes, block));
        VideoFrameRef frame;
        EXPECT_EQ(worker->GetFrameAtTime(frame, 0), 0) << c.name;
        // Any count below 1 will do: the test does not fix whether a refused package reports zero
        // or a negative number.
        EXPECT_LT(worker->GetFrameCount(), 1) << c.name;
        worker->Stop();
    }
}

TEST(EffectMaskTest, SinglePicturePackageUsesTheHeaderKeyAndDelay) {
    auto* file = new CEfcFile;
    // The header's 70 ms replaces the GIF's own delay of 10 hundredths (100 ms), so two frames
    // last 140 ms.
    file->Header().SetU32(EfcHeader::kDelay, 70);
    // The key is stored as separate blue, green and red bytes. Green alone at 0xFF gives the
    // COLORREF 0x00FF00.
    file->Header().bytes[EfcHeader::kKeyBlue] = 0x00;
    file->Header().bytes[EfcHeader::kKeyGreen] = 0xFF;
    file->Header().bytes[EfcHeader::kKeyRed] = 0x00;
    file->SetImage(samples::MarkerGif(16, 12, {{0, 0, 4, 4, 0xFF0000}, {0, 0, 4, 4, 0x0000FF}}, {10, 10}));
    auto worker = LoadMask(EfcFileRef(file));
    ASSERT_EQ(worker->GetFrameCount(), 2);
    EXPECT_EQ(worker->GetTotalDuration(), 140u);
    VideoFrameRef frame;
    ASSERT_EQ(worker->GetFrameAtTime(frame, 0), 1);
    EXPECT_TRUE(frame->GetUseColorKey());
    EXPECT_EQ(frame->GetColorKey(), COLORREF(0x00FF00));
    // (10, 10) lies outside the 4 x 4 marker.
    EXPECT_EQ(FramePixel(frame, 10, 10), COLORREF(0x00FF00))
        << "the transparent area carries the header's key";
    worker->Stop();
}

TEST(EffectWorkerHelpers, SizeListParsing) {
    struct Case {
        std::string text;
        std::size_t max;
        bool ok;
        std::vector<std::uint64_t> sizes;
    };
    // Parsing stops at the maximum, so ";1;2;3" with 2 gives 1 and 2 and still succeeds. An empty
    // entry counts as 0, an empty text gives an empty list, and 4294967295 is accepted as the
    // largest 32-bit value.
    const Case cases[] = {{";1200;1100", 5, true, {1200, 1100}},
                          {";1;2;3", 2, true, {1, 2}},
                          {"", 3, true, {}},
                          {";;7", 3, true, {0, 7}},
                          {";4294967295", 1, true, {4294967295ull}},
                          {";12345678901", 1, false, {}}};
    for (const Case& c : cases) {
        std::vector<std::uint64_t> sizes;
        EXPECT_EQ(ParseSizeList({c.text.begin(), c.text.end()}, c.max, sizes), c.ok) << c.text;
        // After a refusal the contents of the output list are left open, so callers must go by the
        // return value.
        if (c.ok) {
            EXPECT_EQ(sizes, c.sizes) << c.text;
        }
    }
    // Delays below 50 ms become 100, and 50 itself is kept.
    EXPECT_EQ(EffectFrameDelay(0), 100u);
    EXPECT_EQ(EffectFrameDelay(49), 100u);
    EXPECT_EQ(EffectFrameDelay(50), 50u);
}

}  // namespace
