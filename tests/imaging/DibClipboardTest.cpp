// FCDib and the clipboard: copying all of a picture or a part, pasting as a new picture or onto one at a
// point, and pasting a packed DIB another program left (short colour table, top-down rows, or too short).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/FCDib.h"
#include "platform/ui/Clipboard.h"

namespace {

// Blue comes first in the arguments and sits in the low byte, so Bgr(0, 0, 255) is 0xFF0000, pure
// red.
DWORD Bgr(int b, int g, int r) {
    return static_cast<DWORD>(b | g << 8 | r << 16);
}

// Gives each position its own colour: blue grows with x and green with y, so a pixel that lands
// one column or row off is noticed. At 5 x 4 the largest channel is 41, so nothing carries into
// the next byte.
void Paint(FCDib& dib) {
    for (int y = 0; y < dib.Height(); ++y) {
        for (int x = 0; x < dib.Width(); ++x) dib.SetPixelColor(x, y, Bgr(10 * x + 1, 10 * y + 2, x + y + 3));
    }
}

// Stands in for another program by placing a raw block on the clipboard. After SetClipboardData
// succeeds the system owns the memory, so it must not be freed here. An ASSERT that fails in this
// helper ends only the helper, and the calling test goes on.
void PutDib(const std::vector<BYTE>& dib) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, dib.size());
    std::memcpy(GlobalLock(memory), dib.data(), dib.size());
    GlobalUnlock(memory);
    ASSERT_NE(SetClipboardData(CF_DIB, memory), nullptr);
    CloseClipboard();
}

class DibClipboardTest : public ::testing::Test {
protected:
    // The clipboard outlives a test, and the copy test begins by expecting no image on it, so it
    // is emptied after each one.
    void TearDown() override {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
};

TEST_F(DibClipboardTest, CopyAndPasteTheWholePictureOrAPart) {
    FCDib source;
    ASSERT_EQ(source.Create(5, 4, 24), 1);
    Paint(source);
    EXPECT_FALSE(FCDib::IsClipboardImageAvailable());
    ASSERT_TRUE(source.CopyToClipboard());
    EXPECT_TRUE(FCDib::IsClipboardImageAvailable());

    FCDib whole;
    ASSERT_TRUE(whole.PasteFromClipboard());
    EXPECT_EQ(whole.Width(), 5);
    EXPECT_EQ(whole.Height(), 4);
    EXPECT_EQ(whole.ColorBits(), 32) << "a picture pasted on its own is 32-bit";
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(whole.GetPixelColor(x, y) & 0xFFFFFF, source.GetPixelColor(x, y));
    }

    // Right and bottom are exclusive, so the part is 2 wide and 3 high. Pasted at (3, 2) it covers
    // x 3 to 4 and y 2 to 4, which puts source (2, 3) at target (4, 4).
    const RECT part{1, 1, 3, 4};
    ASSERT_TRUE(source.CopyToClipboard(&part));
    FCDib target;
    ASSERT_EQ(target.Create(6, 6, 24), 1);
    const POINT at{3, 2};
    ASSERT_TRUE(target.PasteFromClipboard(&at));
    EXPECT_EQ(target.ColorBits(), 24) << "pasted onto a picture, its depth stays";
    EXPECT_EQ(target.GetPixelColor(3, 2), source.GetPixelColor(1, 1));
    EXPECT_EQ(target.GetPixelColor(4, 4), source.GetPixelColor(2, 3));
    EXPECT_EQ(target.GetPixelColor(2, 2), 0u) << "outside the pasted part";

    FCDib empty;
    EXPECT_FALSE(empty.CopyToClipboard());
    EXPECT_TRUE(FCDib::IsClipboardImageAvailable()) << "a failed copy leaves the clipboard alone";
}

// An 8-bit, 3 x 2, top-down DIB with two colours listed (index 0 blue, 1 red).
std::vector<BYTE> PalettedDib() {
    BITMAPINFOHEADER header;
    header.biSize = sizeof(header);
    header.biWidth = 3;
    header.biHeight = -2;
    header.biPlanes = 1;
    header.biBitCount = 8;
    // Two listed entries mean the pixels start 8 bytes after the header, not after a full table of
    // 256.
    header.biClrUsed = 2;
    const RGBQUAD colours[2] = {{255, 0, 0, 0}, {0, 0, 255, 0}};
    const BYTE rows[8] = {1, 0, 0, 0, 0, 0, 1, 0};  // top row: red, blue, blue; bottom: blue, blue, red
    std::vector<BYTE> dib(sizeof(header) + sizeof(colours) + sizeof(rows));
    std::memcpy(dib.data(), &header, sizeof(header));
    std::memcpy(dib.data() + sizeof(header), colours, sizeof(colours));
    std::memcpy(dib.data() + sizeof(header) + sizeof(colours), rows, sizeof(rows));
    return dib;
}

TEST_F(DibClipboardTest, PastesAPackedDibFromAnotherProgram) {
    PutDib(PalettedDib());
    FCDib pasted;
    ASSERT_TRUE(pasted.PasteFromClipboard());
    ASSERT_EQ(pasted.Width(), 3);
    ASSERT_EQ(pasted.Height(), 2);
    EXPECT_EQ(pasted.GetPixelColor(0, 0) & 0xFFFFFF, Bgr(0, 0, 255)) << "the top row stays on top";
    EXPECT_EQ(pasted.GetPixelColor(1, 0) & 0xFFFFFF, Bgr(255, 0, 0));
    EXPECT_EQ(pasted.GetPixelColor(2, 1) & 0xFFFFFF, Bgr(0, 0, 255));
}

TEST_F(DibClipboardTest, ADibThatDoesNotFitItsBlockIsRefused) {
    std::vector<BYTE> dib = PalettedDib();
    // The block shrinks from 56 bytes to 53, leaving 5 of the 8 bytes that the two padded rows
    // need.
    dib.resize(dib.size() - 3);  // the last row cut short
    PutDib(dib);
    FCDib picture;
    ASSERT_EQ(picture.Create(2, 2, 24), 1);
    Paint(picture);
    const DWORD before = picture.GetPixelColor(1, 1);
    EXPECT_FALSE(picture.PasteFromClipboard());
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.GetPixelColor(1, 1), before);
}

}  // namespace
