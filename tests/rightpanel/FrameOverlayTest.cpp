// The logo overlay: the two logo sizes of a 480-wide frame (a narrow logo in the bottom-right corner, a wide
// one cut at the frame's left edge), odd frame sizes whose packed rows are exactly width x height x 3 bytes
// (checked at the corners, with AddressSanitizer watching the buffer's ends), the size recomputed when the
// frame size changes, alpha, the cases in which nothing is drawn, and the logo file itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "rightpanel/FrameOverlay.h"
#include "tests/common/TestSupport.h"
#include "tests/rightpanel/PartsTestHost.h"
#include "video/VideoFrame.h"

namespace {

using testing_support::TempDir;

struct Bgr {
    BYTE b, g, r;
    bool operator==(const Bgr&) const = default;
};
constexpr Bgr kWall{200, 10, 10};
constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kGreen{0, 255, 0};

std::vector<std::uint8_t> SolidLogo(int width, int height, Bgr colour, BYTE alpha = 255) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = colour.b;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.r;
        pixels[i + 3] = alpha;
    }
    return pixels;
}

// A packed bottom-up 24-bit frame, exactly width x height x 3 bytes.
std::vector<BYTE> Wall(int width, int height) {
    std::vector<BYTE> frame(std::size_t(width) * std::size_t(height) * 3);
    for (std::size_t i = 0; i < frame.size(); i += 3) {
        frame[i] = kWall.b;
        frame[i + 1] = kWall.g;
        frame[i + 2] = kWall.r;
    }
    return frame;
}

// The pixel at (x, y) counted from the top-left, in a bottom-up frame.
Bgr At(const std::vector<BYTE>& frame, int width, int height, int x, int y) {
    const BYTE* p = frame.data() + (std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 3;
    return {p[0], p[1], p[2]};
}

std::string Str(Bgr c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace

TEST(FrameOverlayTest, TheLogoIsStretchedByTheFrameWidthOver480AndSitsInTheBottomRightCorner) {
    const struct {
        const char* name;
        int logoWidth, logoHeight;
        int frameWidth, frameHeight;
        int drawnWidth, drawnHeight;
    } cases[] = {
        {"narrow logo", 240, 120, 480, 360, 240, 90},
        {"wide logo", 960, 480, 480, 360, 960, 360},
        {"frame of 642 x 360", 240, 120, 642, 360, 321, 90},
        {"frame of 481 x 361", 240, 120, 481, 361, 241, 90},
        {"rounded to the nearest", 100, 100, 481, 361, 100, 75},
        {"720p", 240, 120, 1280, 720, 640, 180},
    };
    for (const auto& c : cases) {
        CFrameOverlay overlay;
        // Left half green, right half red, so that a logo cut at the left edge shows which part is kept.
        std::vector<std::uint8_t> logo = SolidLogo(c.logoWidth, c.logoHeight, kRed);
        for (int y = 0; y < c.logoHeight; ++y) {
            for (int x = 0; x < c.logoWidth / 2; ++x) {
                std::uint8_t* p =
                    logo.data() + (std::size_t(y) * std::size_t(c.logoWidth) + std::size_t(x)) * 4;
                p[0] = kGreen.b, p[1] = kGreen.g, p[2] = kGreen.r;
            }
        }
        overlay.SetLogo(c.logoWidth, c.logoHeight, logo);
        const int w = c.frameWidth, h = c.frameHeight;
        std::vector<BYTE> frame = Wall(w, h);
        overlay.DrawOnPixels(frame.data(), frame.size(), w, h);
        EXPECT_EQ(overlay.GetDrawnWidth(), c.drawnWidth) << c.name;
        EXPECT_EQ(overlay.GetDrawnHeight(), c.drawnHeight) << c.name;

        const int left = w - c.drawnWidth, top = h - c.drawnHeight;
        EXPECT_EQ(At(frame, w, h, w - 1, h - 1), kRed) << c.name << ": the bottom-right corner";
        EXPECT_EQ(At(frame, w, h, w - 1, 0) == kWall, top > 0) << c.name << ": the top-right corner";
        if (left > 0) {
            EXPECT_EQ(At(frame, w, h, 0, h - 1), kWall) << c.name << ": the bottom-left corner";
            EXPECT_EQ(At(frame, w, h, left - 1, h - 1), kWall) << c.name << ": left of the logo";
            EXPECT_EQ(At(frame, w, h, left, h - 1), kGreen) << c.name << ": the logo's first column";
            EXPECT_EQ(At(frame, w, h, left, top), kGreen) << c.name << ": the logo's top-left corner";
            EXPECT_EQ(At(frame, w, h, left, top - 1), kWall) << c.name << ": above the logo";
        } else {
            // Only the logo's right part is on the frame.
            EXPECT_EQ(At(frame, w, h, 0, h - 1), kRed) << c.name << ": the bottom-left corner";
            EXPECT_EQ(At(frame, w, h, 0, 0), kRed) << c.name << ": the top-left corner";
        }
    }
}

TEST(FrameOverlayTest, AFrameShorterThanItsSizeOrNot24BitIsLeftAlone) {
    CFrameOverlay overlay;
    overlay.SetLogo(240, 120, SolidLogo(240, 120, kRed));
    std::vector<BYTE> frame = Wall(642, 360);
    // The length of a padded bitmap row would be 1928 bytes: a packed frame one byte short is refused whole.
    overlay.DrawOnPixels(frame.data(), frame.size() - 1, 642, 360);
    EXPECT_EQ(frame, Wall(642, 360));

    // Through a pipeline frame: the header decides the row order, the data size the length.
    std::vector<BYTE> pixels = Wall(481, 361);
    BITMAPINFO header{};
    header.bmiHeader.biWidth = 481;
    header.bmiHeader.biHeight = 361;
    header.bmiHeader.biBitCount = 32;
    VideoFrameRef ref(new VideoFrame(false));
    ref->SetHeader(header).SetData(pixels.data()).SetDataSize(DWORD(pixels.size()));
    overlay.DrawOverlayOnFrame(ref, 481, 361);
    EXPECT_EQ(pixels, Wall(481, 361)) << "a 32-bit header";
    header.bmiHeader.biBitCount = 24;
    ref->SetHeader(header).SetDataSize(DWORD(pixels.size() - 3));
    overlay.DrawOverlayOnFrame(ref, 481, 361);
    EXPECT_EQ(pixels, Wall(481, 361)) << "data one pixel short";
    ref->SetDataSize(DWORD(pixels.size()));
    overlay.DrawOverlayOnFrame(ref, 481, 361);
    EXPECT_EQ(At(pixels, 481, 361, 480, 360), kRed);
    EXPECT_EQ(At(pixels, 481, 361, 0, 0), kWall);

    // A top-down frame gets the logo at its bottom too.
    header.bmiHeader.biHeight = -361;
    std::vector<BYTE> topDown = Wall(481, 361);
    ref->SetHeader(header).SetData(topDown.data());
    overlay.DrawOverlayOnFrame(ref, 481, 361);
    const BYTE* last = topDown.data() + topDown.size() - 3;
    EXPECT_EQ((Bgr{last[0], last[1], last[2]}), kRed) << "the last pixel in memory is the bottom-right one";
    EXPECT_EQ((Bgr{topDown[0], topDown[1], topDown[2]}), kWall);
}

TEST(FrameOverlayTest, AlphaIsBlendedAndTransparentPixelsKeepTheFrame) {
    const struct {
        BYTE alpha;
        Bgr expected;
    } cases[] = {{0, kWall}, {255, kRed}, {128, Bgr{100, 5, 133}}};
    for (const auto& c : cases) {
        CFrameOverlay overlay;
        overlay.SetLogo(48, 48, SolidLogo(48, 48, kRed, c.alpha));
        std::vector<BYTE> frame = Wall(480, 360);
        overlay.DrawOnPixels(frame.data(), frame.size(), 480, 360);
        EXPECT_EQ(At(frame, 480, 360, 479, 359), c.expected)
            << int(c.alpha) << ": " << Str(At(frame, 480, 360, 479, 359));
    }
}

TEST(FrameOverlayTest, TheLogoIsLeftOffForLyricsOnTheVideoAnOpenSongAndTheHostPictureInPicture) {
    const struct {
        const char* name;
        int lyricShowType;
        int playerState;
        bool hostPip;
        bool drawn;
    } cases[] = {
        {"idle", 0, 0, false, true},
        {"player stopped", 1, 1, false, true},
        {"lyrics on video", 2, 0, false, false},
        {"song open", 0, 2, false, false},
        {"song playing", 0, 3, false, false},
        {"host picture-in-picture", 0, 0, true, false},
    };
    parts_test::TestHost host;
    for (const auto& c : cases) {
        host.lyricShowType = c.lyricShowType;
        host.playerState = c.playerState;
        host.hostPip = c.hostPip;
        CFrameOverlay overlay(&host);
        overlay.SetLogo(240, 120, SolidLogo(240, 120, kRed));
        std::vector<BYTE> frame = Wall(480, 360);
        overlay.DrawOnPixels(frame.data(), frame.size(), 480, 360);
        EXPECT_EQ(At(frame, 480, 360, 479, 359) == kRed, c.drawn) << c.name;
    }
}

TEST(FrameOverlayTest, TheLogoFileIsReadWithItsSizeAndAMissingOrBrokenOneDrawsNothing) {
    TempDir dir;
    const std::vector<std::uint8_t> pixels = SolidLogo(60, 30, kRed);
    const std::string png = (dir / "LOGO.png").string();
    ASSERT_TRUE(image::SavePng(png, image::ImageView::Bgra(pixels.data(), 60, 30), true));
    testing_support::WriteFileBytes(dir / "broken.png", "not a picture");

    CFrameOverlay overlay;
    ASSERT_TRUE(overlay.LoadLogo(CString(png.c_str())));
    EXPECT_EQ(overlay.GetLogoWidth(), 60);
    EXPECT_EQ(overlay.GetLogoHeight(), 30);
    std::vector<BYTE> frame = Wall(480, 360);
    overlay.DrawOnPixels(frame.data(), frame.size(), 480, 360);
    EXPECT_EQ(At(frame, 480, 360, 479, 359), kRed);

    for (const std::string name : {"missing.png", "broken.png"}) {
        EXPECT_FALSE(overlay.LoadLogo(CString((dir / name).string().c_str()))) << name;
        EXPECT_FALSE(overlay.HasLogo()) << name;
        std::vector<BYTE> untouched = Wall(480, 360);
        overlay.DrawOnPixels(untouched.data(), untouched.size(), 480, 360);
        EXPECT_EQ(untouched, Wall(480, 360)) << name;
    }
}
