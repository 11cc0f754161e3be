/*
 * Exercises the basic picture class: how rows lie in memory, reading and writing pixels at each
 * depth, conversions, copying regions, blending, channels, device bitmaps and files. Pixel
 * coordinates count from the top, while memory starts with the bottom row, and several tests
 * depend on that difference. GetPixelValue gives the stored number and GetPixelColor the colour it
 * stands for, which differ for palette and 16-bit pictures. Expected results are worked out by
 * hand from small pictures.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/FCDib.h"
#include "platform/gdi/Gdi.h"
#include "tests/common/TestSupport.h"

namespace {

// B | G << 8 | R << 16, the colour form of the picture's pixel functions.
constexpr DWORD Bgr(int r, int g, int b) {
    // The arguments come red first although blue is in the low byte: Bgr(1, 2, 3) is 0x010203. The
    // helper of the same name in the clipboard tests takes blue first, so calls can't be copied
    // between the two.
    return static_cast<DWORD>(b | g << 8 | r << 16);
}

// A 24-bit picture whose pixel (x, y) is (r = 10x + 1, g = 10y + 2, b = x + y + 3).
void FillPattern(FCDib& dib) {
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) dib.SetPixelColor(x, y, Bgr(10 * x + 1, 10 * y + 2, x + y + 3));
}

TEST(DibTest, EmptyPictureAndLastSize) {
    FCDib dib;
    EXPECT_EQ(dib.GetMemStart(), nullptr);
    EXPECT_EQ(dib.GetHandle(), nullptr);
    // The owner relies on creating the picture once at construction: nothing reports a size change for the
    // default output size although no picture exists.
    EXPECT_FALSE(dib.SizeDiffers(480, 360));
    // The comparison uses a remembered size, not Width(), which is 0 when there is no picture.
    // Unload below sets the remembered size back to 480 x 360.
    EXPECT_TRUE(dib.SizeDiffers(640, 480));
    ASSERT_EQ(dib.Create(640, 480, 24), 1);
    EXPECT_FALSE(dib.SizeDiffers(640, 480));
    dib.Unload();
    EXPECT_FALSE(dib.SizeDiffers(480, 360));
    EXPECT_EQ(dib.Width(), 0);
    EXPECT_EQ(dib.GetMemStart(), nullptr);
}

TEST(DibTest, CreateLaysRowsBottomUpWithPaddedPitch) {
    FCDib dib;
    // A negative height and an unsupported depth are both refused with 0, not adjusted.
    EXPECT_EQ(dib.Create(3, -2, 24), 0);
    EXPECT_EQ(dib.Create(3, 2, 7), 0);
    ASSERT_EQ(dib.Create(3, 2, 24), 1);
    EXPECT_EQ(dib.GetPitch(), 12);  // 9 bytes of pixels padded to 12
    // The top row is the last one in memory, so row 0 starts one pitch of 12 bytes in and row 1 at
    // the start. Pixel (2, 0) is another 2 x 3 = 6 bytes along.
    EXPECT_EQ(dib.GetRow(0), dib.GetMemStart() + 12);
    EXPECT_EQ(dib.GetRow(1), dib.GetMemStart());
    EXPECT_EQ(dib.GetPixelAddress(2, 0), dib.GetMemStart() + 12 + 6);
    FCDibHeader header;
    dib.GetHeader(&header);
    EXPECT_EQ(header.info.biSize, 108u);
    EXPECT_EQ(header.info.biHeight, 2);
    EXPECT_EQ(header.info.biBitCount, 24);

    const struct {
        int width, bits, pitch;
    } pitches[] = {{1, 1, 4}, {33, 1, 8}, {9, 4, 8}, {5, 8, 8}, {3, 16, 8}, {5, 32, 20}};
    // The pitch is the row's bits rounded up to 32 and given in bytes: 33 pixels of 1 bit need two
    // units, or 8 bytes, and 9 pixels of 4 bits take 36 bits, also 8 bytes.
    for (const auto& c : pitches) {
        ASSERT_EQ(dib.Create(c.width, 1, c.bits), 1) << c.bits;
        EXPECT_EQ(dib.GetPitch(), c.pitch) << c.width << "x" << c.bits;
    }

    // A size or depth of 0 comes from the display.
    ASSERT_EQ(dib.Create(0, 0, 0), 1);
    EXPECT_EQ(dib.Width(), gdi::DisplaySize().cx);
    EXPECT_EQ(dib.Height(), gdi::DisplaySize().cy);
    EXPECT_EQ(dib.ColorBits(), 32);
}

TEST(DibTest, PackedOddWidthFrameRoundTripsThroughThePaddedSection) {
    // The frame tick's round trip: a 3 x 2 packed 24-bit frame (9-byte rows) into a section whose rows
    // are 12.
    BITMAPINFOHEADER info{};
    info.biSize = 40;
    info.biWidth = 3;
    info.biHeight = -2;  // a top-down header still gives a bottom-up picture of the absolute height
    info.biPlanes = 1;
    info.biBitCount = 24;
    FCDib dib;
    // An empty picture remembers 480 x 360, so 3 x 2 counts as different and the section is
    // created. Once it exists, the same question must answer no, or each frame would create it
    // again.
    if (dib.SizeDiffers(3, 2)) {
        ASSERT_EQ(dib.CreateFromBitmapInfo(&info, nullptr), 1);
    }
    EXPECT_FALSE(dib.SizeDiffers(3, 2));
    ASSERT_EQ(dib.Height(), 2);
    // Marks all 24 bytes, so the copy below can be seen to leave the three padding bytes of each
    // row alone.
    std::memset(dib.GetMemStart(), 0xEE, 24);

    std::vector<BYTE> frame(18);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<BYTE>(i + 1);
    // The 9 is the source's row length. Rows are copied one by one in memory order without turning
    // the picture over: frame bytes 0 to 8 go to offset 0 and bytes 9 to 17 to offset 12.
    dib.CopyBitsFrom(frame.data(), 9);
    const BYTE* mem = dib.GetMemStart();
    EXPECT_EQ(0, std::memcmp(mem, frame.data(), 9));
    EXPECT_EQ(0, std::memcmp(mem + 12, frame.data() + 9, 9));
    for (int pad : {9, 10, 11, 21, 22, 23}) EXPECT_EQ(mem[pad], 0xEE) << "padding byte " << pad;
    // Memory row 0 is the bottom row: the frame's first pixel is the bottom-left pixel.
    EXPECT_EQ(dib.GetPixelValue(0, 1), Bgr(3, 2, 1));

    // The four extra bytes act as a guard: a copy that wrote 12 bytes for the last row would
    // overwrite them.
    std::vector<BYTE> out(18 + 4, 0x55);
    dib.CopyBitsTo(out.data(), 9);
    EXPECT_EQ(0, std::memcmp(out.data(), frame.data(), 18));
    for (int i = 18; i < 22; ++i)
        EXPECT_EQ(out[static_cast<std::size_t>(i)], 0x55) << "written past the frame";

    // A DIB-layout buffer goes through the whole-block copy.
    std::vector<BYTE> dibBytes(24, 7);
    // Without a row length the buffer is taken to have the picture's own layout, padding included,
    // so all 24 bytes are replaced.
    dib.CopyBitsFrom(dibBytes.data());
    EXPECT_EQ(0, std::memcmp(dib.GetMemStart(), dibBytes.data(), 24));

    // A null header is not an error here: the call returns 1 and the picture keeps its size. A
    // compressed format, by contrast, is refused with 0.
    EXPECT_EQ(dib.CreateFromBitmapInfo(nullptr, nullptr), 1);
    EXPECT_EQ(dib.Width(), 3);
    info.biCompression = BI_RLE8;
    EXPECT_EQ(dib.CreateFromBitmapInfo(&info, nullptr), 0);
}

// Passes a pointer to the header alone, so the colour table is found by its place directly behind
// the header. The two RGBQUADs must follow it without a gap, as they do in this struct.
TEST(DibTest, CreateFromBitmapInfoTakesColourTableAndPixels) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info{};
    info.header.biSize = 40;
    info.header.biWidth = 9;
    info.header.biHeight = 1;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.colors[0] = RGBQUAD{10, 20, 30, 0};
    info.colors[1] = RGBQUAD{40, 50, 60, 0};
    // The high bit is the leftmost pixel. Nine pixels reach into a second byte, so the width of 9
    // checks that step, and the row is padded to 4 bytes.
    const BYTE pixels[4] = {0x80, 0x80, 0, 0};  // pixels 0 and 8 set
    FCDib dib;
    ASSERT_EQ(dib.CreateFromBitmapInfo(&info.header, pixels), 1);
    EXPECT_EQ(dib.GetPixelValue(0, 0), 1u);
    EXPECT_EQ(dib.GetPixelValue(1, 0), 0u);
    EXPECT_EQ(dib.GetPixelValue(8, 0), 1u);
    // RGBQUAD stores blue first, so the entry {40, 50, 60} has red 60, green 50 and blue 40.
    EXPECT_EQ(dib.GetPixelColor(0, 0), Bgr(60, 50, 40));
    EXPECT_EQ(dib.GetPixelColor(1, 0), Bgr(30, 20, 10));
    EXPECT_FALSE(dib.IsGrayPalette());
}

TEST(DibTest, PixelValuesAtEveryDepth) {
    const struct {
        int bits;
        DWORD value;
    } cases[] = {{1, 1}, {4, 0xB}, {8, 0xC7}, {16, 0x7FFF}, {24, 0x123456}, {32, 0x89ABCDEF}};
    for (const auto& c : cases) {
        FCDib dib;
        ASSERT_EQ(dib.Create(5, 3, c.bits), 1);
        // Below 8 bits several pixels share a byte, so a write must keep the other bits: at 4 bits
        // x = 2 and x = 3 are in one byte, and at 1 bit all five pixels are. The neighbours and
        // the row above must therefore stay 0.
        dib.SetPixelValue(3, 1, c.value);
        EXPECT_EQ(dib.GetPixelValue(3, 1), c.value) << c.bits;
        EXPECT_EQ(dib.GetPixelValue(2, 1), 0u) << c.bits << " neighbour";
        EXPECT_EQ(dib.GetPixelValue(4, 1), 0u) << c.bits << " neighbour";
        EXPECT_EQ(dib.GetPixelValue(3, 0), 0u) << c.bits << " row above";
    }
    // 4 bits: the high nibble holds the even pixel.
    FCDib nibbles;
    ASSERT_EQ(nibbles.Create(2, 1, 4), 1);
    nibbles.SetPixelValue(0, 0, 0xA);
    nibbles.SetPixelValue(1, 0, 0x5);
    EXPECT_EQ(nibbles.GetRow(0)[0], 0xA5);
    // Gray palette of 4 bits: steps of 255 / 15.
    EXPECT_EQ(nibbles.GetPixelColor(0, 0), Bgr(170, 170, 170));
    EXPECT_TRUE(nibbles.IsGrayPalette());
}

TEST(DibTest, SixteenBitLayoutFollowsTheMasks) {
    // Red has the top 5 bits, green the middle 6 and blue the low 5. Without masks a 16-bit
    // picture is 5-5-5.
    const DWORD masks565[3] = {0xF800, 0x7E0, 0x1F};
    FCDib rgb565, rgb555;
    ASSERT_EQ(rgb565.Create(2, 1, 16, BI_BITFIELDS, masks565), 1);
    ASSERT_EQ(rgb555.Create(2, 1, 16, BI_RGB), 1);
    EXPECT_TRUE(rgb565.Is565());
    EXPECT_FALSE(rgb555.Is565());
    // 0xFFE0: 5-6-5 yellow (R 0xF8, G 0xFC, B 0); 5-5-5 reads R 0xF8, G 0xF8, B 0 (bit 15 ignored).
    rgb565.SetPixelValue(0, 0, 0xFFE0);
    rgb555.SetPixelValue(0, 0, 0xFFE0);
    // Channels are widened by shifting alone, so the low bits are 0: full red is 31 << 3 = 0xF8
    // and full green at 6 bits is 63 << 2 = 0xFC. A full channel never reads back as 255.
    EXPECT_EQ(rgb565.GetPixelColor(0, 0), Bgr(0xF8, 0xFC, 0));
    EXPECT_EQ(rgb555.GetPixelColor(0, 0), Bgr(0xF8, 0xF8, 0));
    // (R 255, G 130, B 8): 5-6-5 = 31 << 11 | 32 << 5 | 1; 5-5-5 = 31 << 10 | 16 << 5 | 1.
    rgb565.SetPixelColor(1, 0, Bgr(255, 130, 8));
    rgb555.SetPixelColor(1, 0, Bgr(255, 130, 8));
    EXPECT_EQ(rgb565.GetPixelValue(1, 0), 0xFC01u);
    EXPECT_EQ(rgb555.GetPixelValue(1, 0), 0x7E01u);
    // The arguments are blue, green, red. The quotient 76.5 is cut, not rounded.
    EXPECT_EQ(FCDib::GrayLevel(0, 0, 255), 76);  // pure red: 255 x 30 / 100
    EXPECT_EQ(FCDib::GrayLevel(255, 255, 255), 255);
}

TEST(DibTest, CopyAndColourTables) {
    FCDib src;
    ASSERT_EQ(src.Create(4, 3, 8), 1);
    // Blue 1, green 2, red 3, which reads back as Bgr(3, 2, 1).
    RGBQUAD entry{1, 2, 3, 0};
    src.SetColorTable(7, 1, &entry);
    src.SetPixelValue(2, 1, 7);
    FCDib copy(src);
    EXPECT_EQ(copy.ColorBits(), 8);
    EXPECT_EQ(copy.GetPixelValue(2, 1), 7u);
    EXPECT_EQ(copy.GetPixelColor(2, 1), Bgr(3, 2, 1));
    // Twelve bytes are three rows of 4, the whole picture. The contents must match while the
    // addresses differ, so each picture has its own pixels.
    EXPECT_EQ(0, std::memcmp(copy.GetMemStart(), src.GetMemStart(), 12));
    EXPECT_NE(copy.GetMemStart(), src.GetMemStart());
    // Copying from an empty picture or onto itself changes nothing.
    copy.Copy(FCDib());
    copy.Copy(copy);
    EXPECT_EQ(copy.GetPixelValue(2, 1), 7u);
    // The table goes only between equal depths; a 24-bit picture has none.
    FCDib other;
    ASSERT_EQ(other.Create(1, 1, 4), 1);
    EXPECT_FALSE(other.CopyPaletteFrom(src));
    EXPECT_EQ(FCDib().ColorTableEntries(), 0);
    FCDib trueColor;
    ASSERT_EQ(trueColor.Create(1, 1, 24), 1);
    // The return value is the number of entries read, and 0 for a picture without a table is not
    // treated as a failure.
    EXPECT_EQ(trueColor.GetColorTable(0, 1, &entry), 0);
}

TEST(DibTest, DepthConversions) {
    FCDib dib;
    ASSERT_EQ(dib.Create(3, 2, 24), 1);
    FillPattern(dib);
    dib.SetPixelColor(0, 0, Bgr(255, 0, 0));
    // The conversions up to the 72 below form a chain on one picture, each starting from what the
    // last one left, so their order decides the expected values.
    dib.ConvertToGray();
    ASSERT_EQ(dib.ColorBits(), 8);
    EXPECT_TRUE(dib.IsGrayPalette());
    EXPECT_EQ(dib.GetPixelValue(0, 0), 76u);
    // (r 21, g 12, b 6): (21 x 30 + 12 x 59 + 6 x 11) / 100 = 1404 / 100 = 14
    EXPECT_EQ(dib.GetPixelValue(2, 1), 14u);

    dib.ConvertToTrueColor(32);
    ASSERT_EQ(dib.ColorBits(), 32);
    EXPECT_EQ(dib.GetPixelColor(0, 0) & 0xFFFFFF, Bgr(76, 76, 76));
    dib.ConvertTo16Bit();
    ASSERT_EQ(dib.ColorBits(), 16);
    EXPECT_FALSE(dib.Is565());
    // 76 >> 3 is 9 in all three channels, and 9 << 3 = 72 is what comes back at 24 bits.
    EXPECT_EQ(dib.GetPixelValue(0, 0), static_cast<DWORD>((76 >> 3) << 10 | (76 >> 3) << 5 | 76 >> 3));
    dib.ConvertTo24Bit();
    EXPECT_EQ(dib.ColorBits(), 24);
    EXPECT_EQ(dib.GetPixelColor(0, 0), Bgr(72, 72, 72));  // 76 lost its three low bits

    // 8-bit palette picture: indices become gray levels of their entries.
    FCDib pal;
    // The last argument keeps the gray ramp out of the table, and the test sets its own entries: 0
    // is red and 1 is white.
    ASSERT_EQ(pal.Create(2, 1, 8, BI_RGB, nullptr, false), 1);
    RGBQUAD entries[2] = {{0, 0, 255, 0}, {255, 255, 255, 0}};
    pal.SetColorTable(0, 2, entries);
    pal.SetPixelValue(0, 0, 0);
    pal.SetPixelValue(1, 0, 1);
    // Each index is replaced by the gray of its colour, red giving 76 and white 255, and the table
    // becomes a gray ramp. Replacing only the table would leave the values at 0 and 1.
    pal.ConvertToGray();
    EXPECT_EQ(pal.GetPixelValue(0, 0), 76u);
    EXPECT_EQ(pal.GetPixelValue(1, 0), 255u);
    EXPECT_TRUE(pal.IsGrayPalette());
}

TEST(DibTest, ColourStatistics) {
    FCDib dib;
    ASSERT_EQ(dib.Create(4, 2, 24), 1);
    EXPECT_EQ(dib.CountColors(), 1);  // all black
    // Painting black over black adds no colour, so the three counted are 0x000000, 0x000001 and
    // 0x090909.
    dib.SetPixelColor(1, 0, Bgr(0, 0, 0));
    dib.SetPixelColor(2, 0, Bgr(0, 0, 1));
    dib.SetPixelColor(3, 1, Bgr(9, 9, 9));
    EXPECT_EQ(dib.CountColors(), 3);
    DWORD unused = 0xFFFFFFFF;
    ASSERT_TRUE(dib.FindUnusedColor(unused));
    // The search goes upwards from 0 and returns the first gap, here 2, although 9 in each channel
    // is also in use.
    EXPECT_EQ(unused, 2u);  // values 0 and 1 are in use

    // Every value of an 8-bit picture in use: counting stops at 256.
    FCDib full;
    ASSERT_EQ(full.Create(256, 2, 8), 1);
    // Only the top row is painted. The other one stays 0, a value already counted, so the total is
    // exactly 256.
    for (int x = 0; x < 256; ++x) full.SetPixelValue(x, 0, static_cast<DWORD>(x));
    EXPECT_EQ(full.CountColors(), 256);
    EXPECT_FALSE(full.FindUnusedColor(unused));  // palette pictures have no unused-colour search

    FCDib mono;
    ASSERT_EQ(mono.Create(8, 1, 1), 1);
    mono.SetPixelValue(3, 0, 1);
    EXPECT_EQ(mono.CountColors(), 2);
}

TEST(DibTest, CropPasteAndFillClipToThePicture) {
    FCDib dib;
    ASSERT_EQ(dib.Create(5, 4, 24), 1);
    FillPattern(dib);
    FCDib part;
    // The rectangle reaches past the 5 x 4 picture and is cut to x 3 to 4 and y 2 to 3, which
    // leaves 2 x 2. One that starts at x = 5 has nothing left and is refused.
    ASSERT_TRUE(dib.CropTo(part, RECT{3, 2, 9, 9}));
    ASSERT_EQ(part.Width(), 2);
    ASSERT_EQ(part.Height(), 2);
    EXPECT_EQ(part.GetPixelColor(0, 0), dib.GetPixelColor(3, 2));
    EXPECT_EQ(part.GetPixelColor(1, 1), dib.GetPixelColor(4, 3));
    EXPECT_FALSE(dib.CropTo(part, RECT{5, 0, 7, 2}));

    // A paste at a negative position copies only the part that lands on the picture.
    FCDib target;
    ASSERT_EQ(target.Create(3, 3, 24), 1);
    // Target (x, y) takes source (x + 2, y + 1), so the 3 x 3 target is filled exactly up to the
    // source's last pixel (4, 3).
    ASSERT_TRUE(target.PasteFrom(dib, -2, -1));
    EXPECT_EQ(target.GetPixelColor(0, 0), dib.GetPixelColor(2, 1));
    EXPECT_EQ(target.GetPixelColor(2, 2), dib.GetPixelColor(4, 3));
    FCDib eight;
    ASSERT_EQ(eight.Create(3, 3, 8), 1);
    EXPECT_FALSE(eight.PasteFrom(dib, 0, 0));  // depths differ

    const RECT fillRect{1, 1, 10, 10};
    // The rectangle is cut to x and y 1 to 2. Column 0 keeps the pasted pixels, so (0, 2) still
    // shows source (2, 3).
    ASSERT_TRUE(target.Fill(Bgr(1, 2, 3), &fillRect));
    EXPECT_EQ(target.GetPixelColor(2, 2), Bgr(1, 2, 3));
    EXPECT_EQ(target.GetPixelColor(0, 2), dib.GetPixelColor(2, 3));
    EXPECT_EQ(target.GetRow(0)[9], 0) << "padding";
}

TEST(DibTest, CombineAndBlend) {
    // Destination channel 100, source channel 30, per mode (first three bytes only).
    const struct {
        // The modes are single bits, not a running count. The first three combine the bits of 100
        // and 30 to 4, 126 and 122, and mode 8 adds them.
        int mode;
        int expected;
    } modes[] = {{1, 100 & 30}, {2, 100 | 30}, {4, 100 ^ 30}, {8, 130}, {16, 0}, {32, 255}};
    for (const auto& m : modes) {
        FCDib d, s;
        ASSERT_EQ(d.Create(2, 2, 32), 1);
        ASSERT_EQ(s.Create(1, 1, 24), 1);
        d.Fill(0x11646464);
        s.Fill(Bgr(30, 30, 30));
        // The source may have another depth than the destination. Only the pixel at (1, 1) is
        // covered, the top byte 0x11 stays as it was, and (0, 0) is unchanged.
        ASSERT_TRUE(d.CombineWith(s, m.mode, 1, 1));
        EXPECT_EQ(d.GetPixelValue(1, 1), 0x11000000u | static_cast<DWORD>(m.expected) * 0x010101u) << m.mode;
        EXPECT_EQ(d.GetPixelValue(0, 0), 0x11646464u) << m.mode;
    }
    FCDib d, s;
    ASSERT_EQ(d.Create(1, 1, 24), 1);
    ASSERT_EQ(s.Create(1, 1, 32), 1);
    d.Fill(Bgr(100, 200, 0));
    // The source carries alpha 0x40 in its top byte. BlendWith ignores it and uses the 128 passed
    // in, while AlphaBlendWith takes it pixel by pixel.
    s.Fill(0x40FF0000 | Bgr(255, 0, 10));
    // alpha 128: 128 x (255 - 100) / 255 + 100 = 177; 128 x (0 - 200) / 255 + 200 = 100 (-100.4 toward zero);
    // 128 x 10 / 255 = 5.
    FCDib blended(d);
    // Blends into a copy, because the second blend below needs the untouched 100, 200, 0 in d.
    ASSERT_TRUE(blended.BlendWith(s, 128, 0, 0));
    EXPECT_EQ(blended.GetPixelColor(0, 0), Bgr(177, 100, 5));
    // The source's own alpha 0x40 = 64: (255 - 100) x 64 / 255 + 100 = 138; -200 x 64 / 255 = -50 -> 150;
    // 10 x 64 / 255 = 2.
    ASSERT_TRUE(d.AlphaBlendWith(s, 0, 0));
    EXPECT_EQ(d.GetPixelColor(0, 0), Bgr(138, 150, 2));
    EXPECT_FALSE(s.AlphaBlendWith(d, 0, 0));  // the source must carry alpha
}

TEST(DibTest, ChannelsSplitAndMerge) {
    FCDib dib;
    ASSERT_EQ(dib.Create(3, 2, 32), 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) dib.SetPixelValue(x, y, static_cast<DWORD>(0x01020304 * (x + 3 * y + 1)));
    FCDib r, g, b, a;
    // With n = x + 3y + 1 the bytes are alpha n, red 2n, green 3n and blue 4n. The largest, 4 x 6
    // = 24, fits a byte, so the multiplication never carries between channels.
    ASSERT_TRUE(dib.SplitChannels(&r, &g, &b, &a));
    EXPECT_EQ(r.ColorBits(), 8);
    EXPECT_EQ(r.GetPixelValue(1, 0), 0x02u * 2);
    EXPECT_EQ(a.GetPixelValue(2, 1), 0x01u * 6);
    FCDib merged;
    // The depth follows from the alpha argument: with an alpha picture the result is 32-bit, and
    // with null it is 24-bit. A missing colour channel is filled with 0.
    ASSERT_TRUE(merged.MergeChannels(&r, &g, &b, &a));
    EXPECT_EQ(merged.ColorBits(), 32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(merged.GetPixelValue(x, y), dib.GetPixelValue(x, y));
    FCDib rgb;
    ASSERT_TRUE(rgb.MergeChannels(&r, nullptr, &b, nullptr));
    EXPECT_EQ(rgb.ColorBits(), 24);
    EXPECT_EQ(rgb.GetPixelValue(0, 0), 0x020004u);  // red 2, green none, blue 4
    // Channels of different sizes are refused rather than read past.
    FCDib small;
    ASSERT_EQ(small.Create(1, 1, 8), 1);
    EXPECT_FALSE(rgb.MergeChannels(&r, &small, nullptr, nullptr));

    ASSERT_TRUE(merged.InvertAlpha());
    // The first pixel's alpha was 1, and 255 - 1 = 0xFE.
    EXPECT_EQ(merged.GetPixelValue(0, 0) >> 24, 0xFEu);
    ASSERT_TRUE(merged.SetAlphaChannel(r));
    // Uses the red channel as alpha, and its pixel (1, 0) is 2 x 2 = 4. A 24-bit picture has no
    // place for alpha, so the same call on it is refused.
    EXPECT_EQ(merged.GetPixelValue(1, 0) >> 24, 0x04u);
    EXPECT_FALSE(rgb.SetAlphaChannel(r));
}

TEST(DibTest, DeviceBitmapsAndStretch) {
    FCDib dib;
    ASSERT_EQ(dib.Create(3, 2, 24), 1);
    FillPattern(dib);
    // The caller owns the returned bitmap and must delete it. That can be done as soon as
    // CreateFromDDB has run, since the new picture is still read afterwards.
    HBITMAP ddb = dib.GetDDB();
    ASSERT_NE(ddb, nullptr);
    FCDib back;
    ASSERT_TRUE(back.CreateFromDDB(ddb, 24));
    DeleteObject(ddb);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(back.GetPixelColor(x, y), dib.GetPixelColor(x, y)) << x << "," << y;
    ASSERT_TRUE(dib.ConvertDepthByDDB(32));
    EXPECT_EQ(dib.ColorBits(), 32);
    EXPECT_EQ(dib.GetPixelColor(2, 1) & 0xFFFFFF, back.GetPixelColor(2, 1));

    // A capture is clipped to the display and taken at its depth (the headless display has no pixels to copy,
    // so only the picture's shape is checked).
    FCDib screen;
    // Cutting the left edge from -10 to 0 leaves 30 columns, while the rows 5 to 25 lie on the
    // display and give 20.
    const RECT area{-10, 5, 30, 25};
    (void)screen.CaptureScreen(&area);
    EXPECT_EQ(screen.Width(), 30);
    EXPECT_EQ(screen.Height(), 20);
    EXPECT_EQ(screen.ColorBits(), 32);

    FCDib big;
    // Doubling both sides turns each pixel into a 2 x 2 block, so the corners must keep their
    // exact colours.
    ASSERT_TRUE(back.StretchTo(big, 6, 4));
    EXPECT_EQ(big.ColorBits(), 24);
    EXPECT_EQ(big.GetPixelColor(5, 3), back.GetPixelColor(2, 1));
    EXPECT_EQ(big.GetPixelColor(0, 0), back.GetPixelColor(0, 0));
}

TEST(DibTest, LoadAndSavePictureFiles) {
    testing_support::TempDir dir;
    FCDib dib;
    ASSERT_EQ(dib.Create(5, 3, 24), 1);
    FillPattern(dib);
    // The extension picks the format, and the upper-case one checks that its case doesn't matter.
    for (const char* name : {"p.png", "p.BMP"}) {
        const std::string path = (dir / name).string();
        ASSERT_TRUE(dib.Save(path)) << name;
        FCDib loaded;
        ASSERT_TRUE(loaded.Load(path)) << name;
        ASSERT_EQ(loaded.ColorBits(), 24);
        ASSERT_EQ(loaded.Width(), 5);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(loaded.GetPixelColor(x, y), dib.GetPixelColor(x, y)) << name;
    }
    const std::string jpeg = (dir / "p.jpg").string();
    // JPEG is lossy, so exact colours can't be expected and only success and the height are
    // checked.
    ASSERT_TRUE(dib.Save(jpeg, 95));
    FCDib loaded;
    ASSERT_TRUE(loaded.Load(jpeg));
    EXPECT_EQ(loaded.Height(), 3);
    EXPECT_FALSE(dib.Save((dir / "p.xyz").string()));
    EXPECT_FALSE(loaded.Load((dir / "missing.png").string()));
    EXPECT_EQ(loaded.Height(), 3) << "a failed load keeps the picture";

    FCDib withAlpha;
    ASSERT_EQ(withAlpha.Create(2, 1, 32), 1);
    // The alpha is half while the colour bytes are ordinary values. Getting exactly the same
    // number back shows that the colours were not multiplied by alpha on the way.
    withAlpha.SetPixelValue(0, 0, 0x80102030);
    withAlpha.SetPixelValue(1, 0, 0xFF405060);
    const std::string png = (dir / "a.png").string();
    ASSERT_TRUE(withAlpha.Save(png));
    ASSERT_TRUE(loaded.Load(png));
    ASSERT_EQ(loaded.ColorBits(), 32);
    EXPECT_EQ(loaded.GetPixelValue(0, 0), 0x80102030u);
}

TEST(DibTest, PixelRunReversal) {
    BYTE bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ReversePixels24(bytes, 3);  // (1 2 3)(4 5 6)(7 8 9) -> (7 8 9)(4 5 6)(1 2 3), 10..12 untouched
    const BYTE expected24[12] = {7, 8, 9, 4, 5, 6, 1, 2, 3, 10, 11, 12};
    EXPECT_EQ(0, std::memcmp(bytes, expected24, 12));
    // Works on the bytes the last call left: (7 8 9 4)(5 6 1 2)(3 10 11 12) becomes the same three
    // groups in reverse order.
    ReversePixels32(bytes, 3);
    const BYTE expected32[12] = {3, 10, 11, 12, 5, 6, 1, 2, 7, 8, 9, 4};
    EXPECT_EQ(0, std::memcmp(bytes, expected32, 12));
    // Runs of one pixel or none have nothing to swap and must leave the bytes alone.
    ReversePixels16(bytes, 1);
    ReversePixels8(bytes, 0);
    EXPECT_EQ(0, std::memcmp(bytes, expected32, 12));
    ReversePixels8(bytes, 2);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[1], 3);
    // Two 16-bit pixels (5 6)(1 2) swap to (1 2)(5 6), each keeping its own byte order.
    ReversePixels16(bytes + 4, 2);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[6], 5);
}

}  // namespace
