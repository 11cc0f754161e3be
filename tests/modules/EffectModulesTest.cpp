// Our effect modules on small test pictures: each changes the picture as its effect should (mirror columns,
// N scaled copies, keyed person in front of the chosen background, picture-in-picture inset, flame colour,
// falling snow, zoom, flips, smoothing that keeps edges, face masks only where a face is), and the
// background-video modules take background frames from another thread while the frame call runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <iterator>
#include <thread>

#include "interfaces/FramePassHooks.h"
#include "interfaces/IFaceMaskSource.h"
#include "tests/common/TestSupport.h"
#include "tests/modules/ModuleTestSupport.h"

using namespace modtest;

namespace {

constexpr int W = 160;
constexpr int H = 120;

// A blue backdrop with a red person-sized block in the middle.
Frame PersonOnBlue() {
    Frame f = Filled(W, H, kBlue);
    FillRect(f, W, W * 3 / 10, H * 3 / 10, W * 7 / 10, H * 7 / 10, kRed);
    return f;
}

// Runs of red pixels along memory row y.
int RedRuns(const Frame& f, int y) {
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < W; ++x) {
        const bool red = Near(Pixel(f, W, x, y), kRed, 40);
        if (red && !inside) ++runs;
        inside = red;
    }
    return runs;
}

TEST(EffectModules, MirrorMakesEveryColumnEqualItsReflection) {
    Module m("Mirror/Vitro");
    ASSERT_TRUE(m.Loaded());
    Frame f(std::size_t(W) * H * 3);
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = std::uint8_t(i * 7 % 251);
    const Frame before = f;
    m.Fn<void(unsigned char*, int, int)>("MirrorGetFrame")(f.data(), W, H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            ASSERT_TRUE(Near(Pixel(f, W, x, y), Pixel(f, W, W - 1 - x, y), 0)) << "x " << x << " y " << y;
            if (x < W / 2) {
                ASSERT_TRUE(Near(Pixel(f, W, x, y), Pixel(before, W, x, y), 0)) << "left half kept";
            }
        }
    }
}

TEST(EffectModules, MultiChannelShowsTheChosenNumberOfScaledCopies) {
    testing_support::TempDir dir;
    WritePicture(dir / "back.bmp", 64, 48, kGreen);
    Module m("MutliChannel/Polkan");
    ASSERT_TRUE(m.Loaded());
    auto init = m.Fn<int(int, int)>("MultChannel_Initialize");
    auto setBack = m.Fn<int(wchar_t*)>("MultChannel_SetBackImage");
    auto setChannels = m.Fn<void(int)>("MultChannel_SetChannels");
    auto setMain = m.Fn<void(int)>("MultChannel_SetMainImageSize");
    auto setSub = m.Fn<void(int)>("MultChannel_SetSubImageSize");
    auto getFrame = m.Fn<void(unsigned char*)>("MultChannel_GetFrame");
    for (int channels : {3, 5, 7, 9}) {
        SCOPED_TRACE("channels " + std::to_string(channels));
        ASSERT_EQ(init(W, H), 0);
        std::wstring back = (dir / "back.bmp").wstring();
        ASSERT_EQ(setBack(back.data()), 0);
        setChannels(channels);
        setMain(0);  // the main copy is 40 % of the height: 48 rows
        setSub(30);  // side copies 30 % of that: 14 rows
        Frame f = PersonOnBlue();
        getFrame(f.data());
        // Halfway up the side copies only their red middles are crossed; the main copy is still blue there.
        EXPECT_EQ(RedRuns(f, 7), channels - 1);
        EXPECT_TRUE(Near(Pixel(f, W, W / 2, 24), kRed))
            << "main copy's middle " << Str(Pixel(f, W, W / 2, 24));
        EXPECT_TRUE(Near(Pixel(f, W, W / 2, 7), kBlue)) << "main copy's lower part";
        EXPECT_TRUE(Near(Pixel(f, W, 2, H - 2), kGreen)) << "background above the copies";
    }
    // Any other channel number is three copies.
    ASSERT_EQ(init(W, H), 0);
    setChannels(4);
    setMain(0);
    setSub(30);
    Frame f = PersonOnBlue();
    getFrame(f.data());
    EXPECT_EQ(RedRuns(f, 7), 2);
}

// The three keying modules put the red person in front of the green background and drop the blue backdrop.
struct KeyingCase {
    const char* name;
    // Sets the module up with the background picture (and the empty scene where it needs one).
    std::function<void(Module&, std::wstring&)> setUp;
    const char* frameExport;
};

TEST(EffectModules, KeyingReplacesAUniformBackgroundAndKeepsTheForeground) {
    testing_support::TempDir dir;
    WritePicture(dir / "bg.bmp", 80, 60, kGreen);
    const KeyingCase cases[] = {
        {"XRay/OsselDll",
         [](Module& m, std::wstring& bg) {
             ASSERT_EQ(m.Fn<int(int, int)>("XRay_Initialize")(W, H), 0);
             ASSERT_EQ(m.Fn<int(wchar_t*)>("XRay_SetBackImage")(bg.data()), 0);
         },
         "XRay_GetFrame"},
        {"DoubleImage/Twofal",
         [](Module& m, std::wstring& bg) {
             ASSERT_EQ(m.Fn<int(int, int)>("DoubleImageInit")(W, H), 0);
             ASSERT_EQ(m.Fn<int(wchar_t*)>("DoubleImageSetBGFileName")(bg.data()), 0);
         },
         "DoubleImageGetFrame"},
        {"DigImage/Quibrel",
         [](Module& m, std::wstring& bg) {
             ASSERT_EQ(m.Fn<int(int, int)>("DigImageInit")(W, H), 0);
             Frame empty = Filled(W, H, kBlue);
             m.Fn<void(unsigned char*, int, int)>("DigImageSetCapBG")(empty.data(), W, H);
             ASSERT_EQ(m.Fn<int(wchar_t*)>("DigImageSetBGFileName")(bg.data()), 0);
         },
         "DigImageGetFrame"},
    };
    for (const KeyingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Module m(c.name);
        ASSERT_TRUE(m.Loaded());
        std::wstring bg = (dir / "bg.bmp").wstring();
        c.setUp(m, bg);
        Frame f = PersonOnBlue();
        m.Fn<void(unsigned char*)>(c.frameExport)(f.data());
        for (auto [x, y] : {std::pair{2, 2}, {W - 3, H - 3}, {W / 2, H - 10}, {10, H / 2}}) {
            EXPECT_TRUE(Near(Pixel(f, W, x, y), kGreen))
                << "background at " << x << "," << y << " " << Str(Pixel(f, W, x, y));
        }
        for (auto [x, y] : {std::pair{W / 2, H / 2}, {W * 3 / 10 + 3, H * 3 / 10 + 3}}) {
            EXPECT_TRUE(Near(Pixel(f, W, x, y), kRed))
                << "person at " << x << "," << y << " " << Str(Pixel(f, W, x, y));
        }
    }
}

TEST(EffectModules, KeyingModulesLeaveThePictureWithoutABackground) {
    struct Case {
        const char* module;
        const char* init;
        const char* frame;
    };
    for (const Case& c : {Case{"XRay/OsselDll", "XRay_Initialize", "XRay_GetFrame"},
                          Case{"DoubleImage/Twofal", "DoubleImageInit", "DoubleImageGetFrame"},
                          Case{"DigImage/Quibrel", "DigImageInit", "DigImageGetFrame"}}) {
        SCOPED_TRACE(c.module);
        Module m(c.module);
        ASSERT_EQ(m.Fn<int(int, int)>(c.init)(W, H), 0);
        Frame f = PersonOnBlue();
        const Frame before = f;
        m.Fn<void(unsigned char*)>(c.frame)(f.data());
        EXPECT_EQ(f, before);
    }
}

TEST(EffectModules, BackgroundPicturesThatCannotBeReadAreRefused) {
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir / "broken.jpg", "not a picture");
    Module m("XRay/OsselDll");
    ASSERT_EQ(m.Fn<int(int, int)>("XRay_Initialize")(W, H), 0);
    auto setBack = m.Fn<int(wchar_t*)>("XRay_SetBackImage");
    for (const std::wstring& name :
         {(dir / "broken.jpg").wstring(), (dir / "missing.jpg").wstring(), std::wstring()}) {
        std::wstring path = name;
        EXPECT_EQ(setBack(path.data()), -1) << CString(name.c_str()).ToUtf8();
    }
    EXPECT_EQ(setBack(nullptr), -1);
}

TEST(EffectModules, VideoBackgroundFramesArriveFromAnotherThreadWhileFramesAreMade) {
    Module m("XRay/OsselDll");
    ASSERT_EQ(m.Fn<int(int, int)>("XRay_Initialize")(W, H), 0);
    auto setBk = m.Fn<void(unsigned char*, int, int, int)>("XRay_SetBkFrame");
    auto getFrame = m.Fn<void(unsigned char*)>("XRay_GetFrame");
    m.Fn<void(int)>("XRay_SetIsSetBKFrame")(1);
    EXPECT_EQ(m.Fn<int()>("XRay_GetIsSetBKFrame")(), 1);
    // The video's own size differs from the module's: frames are scaled.
    constexpr int VW = 96, VH = 64;
    Frame green = Filled(VW, VH, kGreen), white = Filled(VW, VH, Bgr{250, 250, 250});
    std::atomic<bool> stop{false};
    // Pictures composed so far. The player keeps at most a few frames ahead of them, so that it replaces
    // the background while pictures are made without taking the store's lock over and over: a player that
    // never rests can keep the picture thread from the lock for minutes on a loaded machine.
    constexpr int kFramesAhead = 4;
    std::atomic<int> pictures{0};
    // Set once the module has taken the first background frame. Waiting for it, rather than hoping that
    // a fixed number of pictures outlasts the player's start, keeps a loaded machine from starving the test.
    testing_support::TestEvent firstFrameTaken(true);
    std::thread player([&] {
        for (int i = 0; !stop.load(); ++i) {
            Frame& f = i % 2 ? green : white;
            setBk(f.data(), int(f.size()), VW, VH);
            if (i == 0) firstFrameTaken.Set();
            for (int made = pictures.load(); !stop.load() && i >= (made + 1) * kFramesAhead;
                 made = pictures.load()) {
                pictures.wait(made);
            }
        }
    });
    firstFrameTaken.Wait();
    // From then on each composed picture shows one whole background, while the player goes on replacing it:
    // its two far corners never differ.
    for (int i = 0; i < 300; ++i) {
        Frame f = PersonOnBlue();
        getFrame(f.data());
        pictures.fetch_add(1);
        pictures.notify_one();
        const Bgr a = Pixel(f, W, 1, 1), b = Pixel(f, W, W - 2, H - 2);
        EXPECT_FALSE(Near(a, kBlue, 0)) << "picture " << i << " has no background";
        EXPECT_TRUE(Near(a, b, 0)) << "torn background " << Str(a) << " / " << Str(b);
        EXPECT_TRUE(Near(Pixel(f, W, W / 2, H / 2), kRed));
        if (::testing::Test::HasFailure()) break;  // the player is stopped below either way
    }
    stop.store(true);
    pictures.fetch_add(1);
    pictures.notify_one();
    player.join();
    // A frame whose size does not cover its width and height is not read.
    Frame small(10);
    setBk(small.data(), int(small.size()), VW, VH);
}

TEST(EffectModules, HostDoubleFramePutsTheInsetIntoItsRectangle) {
    testing_support::TempDir dir;
    Module m("HostDoubleframe/Dorvan");
    ASSERT_EQ(m.Fn<int(int, int)>("DoubleFrameInit")(W, H), 0);
    auto setMask = m.Fn<int(wchar_t*)>("DoubleFrameSetMaskFileName");
    std::wstring missing = (dir / "mask.jpg").wstring();
    EXPECT_EQ(setMask(missing.data()), 0) << "no mask file: a plain rectangle";
    testing_support::WriteFileBytes(dir / "bad.jpg", "not a picture");
    std::wstring bad = (dir / "bad.jpg").wstring();
    EXPECT_EQ(setMask(bad.data()), -1);
    EXPECT_EQ(setMask(nullptr), -1);

    // Left 100, 10 rows up from the bottom, right 150, top at row 50.
    m.Fn<void(int, int, int, int)>("DoubleFrameSetRect")(100, 10, 150, 50);
    Frame full = Filled(W, H, kBlue);
    m.Fn<void(unsigned char*, int, int, int)>("DoubleFrameSetBkFrame")(full.data(), int(full.size()), W, H);
    Frame inset = Filled(W, H, kRed);
    m.Fn<void(unsigned char*)>("DoubleFrameGetFrame")(inset.data());
    EXPECT_TRUE(Near(Pixel(inset, W, 125, 30), kRed, 0));
    EXPECT_TRUE(Near(Pixel(inset, W, 100, 10), kRed, 0));
    for (auto [x, y] : {std::pair{99, 30}, {150, 30}, {125, 9}, {125, 50}, {10, 100}}) {
        EXPECT_TRUE(Near(Pixel(inset, W, x, y), kBlue, 0)) << x << "," << y;
    }
}

TEST(EffectModules, FireRisesAlongTheBottomInTheChosenColour) {
    Module m("Fire/Pyrel");
    ASSERT_EQ(m.Fn<int(int, int)>("Initialize")(W, H), 0);
    auto fire = m.Fn<void(unsigned char*, int)>("Fire");
    for (int colour : {0, 1}) {
        Frame f;
        for (int i = 0; i < 40; ++i) {
            f = Filled(W, H, Bgr{0, 0, 0});
            fire(f.data(), colour);
        }
        long red = 0, blue = 0;
        for (int y = 0; y < H / 6; ++y) {
            for (int x = 0; x < W; ++x) red += Pixel(f, W, x, y).r, blue += Pixel(f, W, x, y).b;
        }
        EXPECT_GT(colour == 0 ? red : blue, 2 * (colour == 0 ? blue : red)) << "colour " << colour;
        EXPECT_EQ(f, [&] {
            Frame top = f;
            FillRect(top, W, 0, H / 2, W, H, Bgr{0, 0, 0});
            return top;
        }()) << "the upper half stays untouched";
    }
}

TEST(EffectModules, SnowFallsAsSmallBrightFlakes) {
    Module m("Snow/Nivo");
    m.Fn<void(int, int)>("SnowingInit")(W, H);
    auto snow = m.Fn<void(unsigned char*)>("SnowingGetFrame");
    m.Fn<void(int)>("SnowingSetThreshold")(80);
    Frame f;
    for (int i = 0; i < 5; ++i) {
        f = Filled(W, H, Bgr{0, 0, 0});
        snow(f.data());
    }
    int bright = 0;
    for (std::size_t i = 0; i < f.size(); i += 3) bright += f[i] > 150 && f[i + 1] > 150 && f[i + 2] > 150;
    EXPECT_GT(bright, 5);
    EXPECT_LT(bright, W * H / 10);
    m.Fn<void()>("SnowingUnInit")();
    Frame untouched = Filled(W, H, Bgr{0, 0, 0});
    snow(untouched.data());
    EXPECT_EQ(untouched, Filled(W, H, Bgr{0, 0, 0})) << "no flakes after uninit";
}

// ---- the image-effects object

class ImageEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_module.Loaded());
        m_fx = m_module.Fn<IImageEffects*()>("CreateImageEffectsObject")();
        ASSERT_NE(m_fx, nullptr);
        m_fx->SetFrameFormat(W, H, 8, 3);
    }
    void TearDown() override { m_module.Fn<void()>("UnInitImageEffectsDll")(); }
    Module m_module{"ImageEffects/Graval"};
    IImageEffects* m_fx = nullptr;
};

TEST_F(ImageEffectsTest, DigitalZoomEnlargesTheMiddle) {
    Frame f = Filled(W, H, kBlue);
    FillRect(f, W, W / 2 - 10, H / 2 - 10, W / 2 + 10, H / 2 + 10, kRed);
    auto redCount = [](const Frame& p) {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += Near(Pixel(p, W, x, y), kRed, 0);
        return n;
    };
    EXPECT_EQ(redCount(f), 400);
    m_fx->DigitalZoom(f.data(), f.data(), 200, 0, 0);
    EXPECT_NEAR(redCount(f), 1600, 100) << "twice the size each way";
    EXPECT_TRUE(Near(Pixel(f, W, W / 2 - 18, H / 2), kRed, 0));
    Frame same = PersonOnBlue();
    const Frame before = same;
    m_fx->DigitalZoom(same.data(), same.data(), 100, 30, 30);
    EXPECT_EQ(same, before) << "zoom 100 is the whole picture";
}

TEST_F(ImageEffectsTest, FlipsMirrorOrTurnThePictureOver) {
    Frame f(std::size_t(W) * H * 3);
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = std::uint8_t(i * 13 % 253);
    const Frame before = f;
    Frame h = f;
    m_fx->Flip(h.data(), h.data(), 1);
    Frame v = f;
    m_fx->Flip(v.data(), v.data(), 0);
    for (auto [x, y] : {std::pair{0, 0}, {17, 40}, {W - 1, H - 1}, {80, 3}}) {
        EXPECT_TRUE(Near(Pixel(h, W, x, y), Pixel(before, W, W - 1 - x, y), 0));
        EXPECT_TRUE(Near(Pixel(v, W, x, y), Pixel(before, W, x, H - 1 - y), 0));
    }
}

TEST_F(ImageEffectsTest, SmoothingEvensNoiseButKeepsEdges) {
    // Left half dark, right half light, both with noise.
    Frame f(std::size_t(W) * H * 3);
    std::uint32_t seed = 12345;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int base = x < W / 2 ? 70 : 180;
            const int v = base + int((seed >> 16) % 21) - 10;
            std::uint8_t* p = At(f, W, x, y);
            p[0] = p[1] = p[2] = std::uint8_t(v);
        }
    }
    auto spread = [](const Frame& p, int x0, int x1) {
        double sum = 0, sq = 0;
        int n = 0;
        for (int y = 10; y < H - 10; ++y)
            for (int x = x0; x < x1; ++x) {
                const double v = Pixel(p, W, x, y).g;
                sum += v, sq += v * v, ++n;
            }
        const double mean = sum / n;
        return std::sqrt(sq / n - mean * mean);
    };
    const double noiseBefore = spread(f, 10, W / 2 - 10);
    m_fx->Smooth(f.data(), 60);
    EXPECT_LT(spread(f, 10, W / 2 - 10), noiseBefore * 0.6);
    const int edge = Pixel(f, W, W / 2 + 1, H / 2).g - Pixel(f, W, W / 2 - 2, H / 2).g;
    EXPECT_GT(edge, 80) << "the step between the halves keeps most of its 110";
}

TEST_F(ImageEffectsTest, WhiteningBrightensAndSharpeningSteepensEdges) {
    Frame f = Filled(W, H, Bgr{100, 100, 100});
    m_fx->Whiten(f.data(), f.data(), 50);
    EXPECT_GT(Pixel(f, W, 5, 5).g, 120);
    Frame e = Filled(W, H, Bgr{100, 100, 100});
    FillRect(e, W, W / 2, 0, W, H, Bgr{150, 150, 150});
    m_fx->Sharpen(e.data(), e.data(), 4);
    EXPECT_LT(Pixel(e, W, W / 2 - 1, H / 2).g, 100);
    EXPECT_GT(Pixel(e, W, W / 2, H / 2).g, 150);
    Frame zero = PersonOnBlue();
    const Frame before = zero;
    m_fx->Whiten(zero.data(), zero.data(), 0);
    m_fx->Sharpen(zero.data(), zero.data(), 0);
    m_fx->Smooth(zero.data(), 0);
    EXPECT_EQ(zero, before) << "level 0 changes nothing";
}

TEST_F(ImageEffectsTest, FaceOperationsDoNothingWithoutAFace) {
    Frame f = PersonOnBlue();  // red and blue: no skin colour anywhere
    const Frame before = f;
    ImageShapeBlock shape{0.8, 20, 20, 20};
    m_fx->ShapeFaceAndEyes(f.data(), f.data(), shape);
    m_fx->MagnifyEyes(f.data(), f.data(), shape);
    m_fx->SlimFace(f.data(), f.data(), ImageSlimBlock{20, 20, 20});
    EXPECT_EQ(f, before);
}

TEST_F(ImageEffectsTest, ColourTemplatesChangeTheLookAndTemplateZeroKeepsIt) {
    Frame f = PersonOnBlue();
    const Frame before = f;
    m_fx->ApplyColorTemplate(f.data(), f.data());
    EXPECT_EQ(f, before);
    // Custom values and hue cycling are the frame passes' work: the module leaves the picture alone.
    for (int index : {1, 2}) {
        m_fx->SetColorTemplate(ColorTemplateBlock{index, 0.0});
        m_fx->ApplyColorTemplate(f.data(), f.data());
        EXPECT_EQ(f, before) << index;
    }
    m_fx->SetColorTemplate(ColorTemplateBlock{14, 0.0});
    m_fx->ApplyColorTemplate(f.data(), f.data());
    const Bgr grey = Pixel(f, W, 2, 2);
    EXPECT_TRUE(grey.b == grey.g && grey.g == grey.r) << "template 14 is grey";
    Frame hue = PersonOnBlue();
    m_fx->SetColorTemplate(ColorTemplateBlock{0, 120.0});
    m_fx->ApplyColorMode(hue.data(), hue.data(), 0);
    EXPECT_GT(Pixel(hue, W, W / 2, H / 2).g, Pixel(hue, W, W / 2, H / 2).r)
        << "red turned by 120 degrees is green";
}

TEST_F(ImageEffectsTest, CurveTemplatesFollowTheirPointsPerChannel) {
    // One pixel per value 0..255 in every channel, so each curve can be read back whole.
    Frame f(std::size_t(W) * H * 3, 0);
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = std::uint8_t((i / 3) % 256);
    ColorTemplateBlock block{4, 0.0};
    const int red[4] = {7, 65, 160, 183};
    std::copy(std::begin(red), std::end(red), block.curves[0]);
    const int green[4] = {71, 126, 173, 218};
    std::copy(std::begin(green), std::end(green), block.curves[1]);
    // Blue keeps 999: unchanged.
    m_fx->SetColorTemplate(block);
    m_fx->ApplyColorTemplate(f.data(), f.data());
    const struct {
        int in, red, green;
    } cases[] = {{0, 0, 0}, {7, 65, 12}, {71, 114, 126}, {160, 183, 206}, {173, 192, 218}, {255, 255, 255}};
    for (const auto& c : cases) {
        const std::size_t at = std::size_t(c.in) * 3;
        EXPECT_EQ(f[at + 2], c.red) << c.in;
        EXPECT_EQ(f[at + 1], c.green) << c.in;
        EXPECT_EQ(f[at], c.in) << c.in;
    }
    // Points that do not rise leave the channel as it is.
    Frame g(std::size_t(W) * H * 3, 100);
    block.curves[0][2] = 5;
    block.curves[1][0] = 999;
    m_fx->SetColorTemplate(block);
    m_fx->ApplyColorTemplate(g.data(), g.data());
    EXPECT_EQ(g, Frame(std::size_t(W) * H * 3, 100));
}

// ---- the face tracker

class OneMask : public IFaceMaskSource {
public:
    OneMask() : m_pixels(8 * 8 * 4) {
        for (std::size_t i = 0; i < m_pixels.size(); i += 4) {
            m_pixels[i] = 255, m_pixels[i + 1] = 0, m_pixels[i + 2] = 255, m_pixels[i + 3] = 255;
        }
    }
    int GetMaskCount() override { return 1; }
    bool GetMask(int, DWORD, FaceMaskPicture& out) override {
        out.pixels = m_pixels.data();
        out.width = 8;
        out.height = 8;
        return true;
    }

private:
    std::vector<BYTE> m_pixels;
};

TEST(FaceTracker, DrawsTheMaskWhereTheFaceIsAndNowhereWithoutOne) {
    Module m("MagicFace/TrelaDll");
    std::wstring face = L"face.xml", eye = L"eye.xml";
    EXPECT_EQ(m.Fn<int(wchar_t*, wchar_t*)>("FT_Instance")(face.data(), eye.data()), 0);
    auto track = m.Fn<int(IFaceMaskSource*, unsigned char*, int, int, DWORD)>("FT_TrackEntry");
    OneMask mask;
    const Bgr magenta{255, 0, 255};

    Frame none = Filled(W, H, kBlue);
    const Frame before = none;
    EXPECT_EQ(track(&mask, none.data(), W, H, 0), 0);
    EXPECT_EQ(none, before);

    // A skin-coloured oval face on a dark background, top-down rows 30..90, columns 60..104.
    Frame f = Filled(W, H, Bgr{30, 30, 30});
    const Bgr skin{120, 150, 210};
    for (int ty = 30; ty < 90; ++ty) {
        for (int x = 60; x < 104; ++x) {
            const double dx = (x - 82) / 22.0, dy = (ty - 60) / 30.0;
            if (dx * dx + dy * dy <= 1.0) FillRect(f, W, x, H - 1 - ty, x + 1, H - ty, skin);
        }
    }
    EXPECT_EQ(track(&mask, f.data(), W, H, 0), 1);
    EXPECT_TRUE(Near(Pixel(f, W, 82, H - 1 - 60), magenta, 0)) << "mask over the face's middle";
    EXPECT_TRUE(Near(Pixel(f, W, 5, 5), Bgr{30, 30, 30}, 0)) << "background untouched";
    m.Fn<void()>("FT_Release")();
}

}  // namespace
