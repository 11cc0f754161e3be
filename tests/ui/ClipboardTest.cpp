// The clipboard: opening rules, ownership of the handed-over data, text and pictures in both of their forms,
// and refusal of packed DIBs that do not fit their block. Global memory handles are tested with it.
#include "platform/ui/Clipboard.h"

#include <cstring>
#include <string>
#include <thread>

#include "platform/gdi/Gdi.h"
#include "platform/ui/UiError.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// The caller owns the returned block until SetClipboardData accepts it; after a refusal it must
// free the block itself. The size is in bytes, so text callers must count the terminator too.
HGLOBAL GlobalOf(const void* bytes, std::size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(memory), bytes, size);
    GlobalUnlock(memory);
    return memory;
}

// Reads one format as a string of Char; the clipboard must already be open on this thread. The
// handle still belongs to the clipboard, so it is unlocked but not freed. A missing format gives
// the same empty string as empty text, so only IsClipboardFormatAvailable tells the two apart.
template <typename Char>
std::basic_string<Char> ReadText(UINT format) {
    HANDLE data = GetClipboardData(format);
    if (!data) return {};
    const auto* text = static_cast<const Char*>(GlobalLock(data));
    // Copies up to the first NUL, and does so before the unlock because the pointer is good only
    // while the block is locked.
    std::basic_string<Char> out(text);
    GlobalUnlock(data);
    return out;
}

// A 2 x 2 32-bit bottom-up DIB: bottom row blue, green; top row red, white.
std::vector<BYTE> SmallDib(LONG height = 2) {
    BITMAPINFOHEADER header;
    header.biSize = sizeof(header);
    header.biWidth = 2;
    // Goes into the header only: the block holds four pixels whatever height is passed.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    // Each value is 0x00RRGGBB, so 0x0000FF is blue and 0xFF0000 is red. A row is 2 * 4 = 8 bytes,
    // already a multiple of four, and needs no padding.
    const DWORD pixels[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
    // The pixels follow the header directly, with no colour table between them: 40 + 16 = 56
    // bytes.
    std::vector<BYTE> dib(sizeof(header) + sizeof(pixels));
    std::memcpy(dib.data(), &header, sizeof(header));
    std::memcpy(dib.data() + sizeof(header), pixels, sizeof(pixels));
    return dib;
}

class ClipboardTest : public ::testing::Test {
protected:
    // The clipboard outlives a single test, so it is emptied here to keep one test's data out of
    // the next.
    void TearDown() override {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
};

TEST(GlobalMemory, LockCountsSizesAndDeadHandles) {
    HGLOBAL memory = GlobalAlloc(GHND, 10);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalSize(memory), 10u);
    auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[9], 0) << "GMEM_ZEROINIT";
    EXPECT_EQ(GlobalLock(memory), bytes) << "the block does not move";
    // Two locks were taken. The first unlock leaves one and returns TRUE; the second leaves none
    // and returns FALSE, which here means unlocked, not failed.
    EXPECT_TRUE(GlobalUnlock(memory)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(GlobalFree(memory), nullptr);
    EXPECT_EQ(GlobalFree(memory), memory) << "a dead handle comes back";
    EXPECT_EQ(GlobalLock(memory), nullptr);
    EXPECT_EQ(GlobalSize(memory), 0u);
    // The checks on dead handles depend on this: if a new block could get an old value, a stale
    // handle would reach someone else's live memory.
    EXPECT_NE(GlobalAlloc(GMEM_MOVEABLE, 1), memory) << "handles are not reused";
}

TEST_F(ClipboardTest, DataNeedsTheClipboardOpenAndOneThreadHoldsIt) {
    HGLOBAL text = GlobalOf("x", 2);
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    // The refused SetClipboardData did not take the block over, so it is still the test's to free.
    GlobalFree(text);

    ASSERT_TRUE(OpenClipboard(nullptr));
    BOOL otherOpened = TRUE;
    // Joined before otherOpened is read, so the two threads never touch it at once.
    std::thread other([&] { otherOpened = OpenClipboard(nullptr); });
    other.join();
    EXPECT_FALSE(otherOpened);
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr) << "rendering on request is not offered";
    ASSERT_TRUE(CloseClipboard());
    std::thread later([&] {
        otherOpened = OpenClipboard(nullptr);
        // Closed on the thread that opened it; otherwise TearDown on the main thread could not
        // open the clipboard.
        CloseClipboard();
    });
    later.join();
    EXPECT_TRUE(otherOpened);
}

TEST_F(ClipboardTest, TextRoundTripsInBothForms) {
    struct Case {
        const char* name;
        UINT setFormat;
        std::wstring wide;
    };
    const Case cases[] = {
        {"wide text set", CF_UNICODETEXT, L"Hello \u4F60\u597D"},
        {"narrow text set", CF_TEXT, L"Hello \u4F60\u597D"},
        {"empty text", CF_UNICODETEXT, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Not a real window, only a value that GetClipboardOwner must give back after the close.
        HWND owner = reinterpret_cast<HWND>(0x1234);
        ASSERT_TRUE(OpenClipboard(owner));
        // Drops the previous case's data and makes the window that opened the clipboard its owner.
        ASSERT_TRUE(EmptyClipboard());
        if (c.setFormat == CF_UNICODETEXT) {
            ASSERT_NE(SetClipboardData(CF_UNICODETEXT,
                                       GlobalOf(c.wide.c_str(), (c.wide.size() + 1) * sizeof(wchar_t))),
                      nullptr);
        } else {
            // Narrow text is UTF-8 here: six ASCII bytes and two characters of three bytes make
            // 12, and 13 are handed over with the NUL.
            const std::string utf8 = "Hello \xE4\xBD\xA0\xE5\xA5\xBD";
            ASSERT_NE(SetClipboardData(CF_TEXT, GlobalOf(utf8.c_str(), utf8.size() + 1)), nullptr);
        }
        ASSERT_TRUE(CloseClipboard());
        EXPECT_EQ(GetClipboardOwner(), owner);
        // Only one form was set, yet both must be reported before either has been read.
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));

        ASSERT_TRUE(OpenClipboard(nullptr));
        // One of these two reads returns the form that was set, the other the form converted from
        // it, so each case covers one direction.
        EXPECT_EQ(ReadText<wchar_t>(CF_UNICODETEXT), c.wide);
        EXPECT_EQ(ReadText<char>(CF_TEXT), c.wide.empty() ? "" : "Hello \xE4\xBD\xA0\xE5\xA5\xBD");
        CloseClipboard();
    }
}

TEST_F(ClipboardTest, ReplacingAFormatFreesTheOldDataAndItsDerivedForm) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL first = GlobalOf(L"one", 4 * sizeof(wchar_t));
    SetClipboardData(CF_UNICODETEXT, first);
    // This read makes the narrow form exist before the text is replaced; without it, a stale
    // derived copy could not show up below.
    EXPECT_EQ(ReadText<char>(CF_TEXT), "one");
    SetClipboardData(CF_UNICODETEXT, GlobalOf(L"two", 4 * sizeof(wchar_t)));
    EXPECT_EQ(GlobalSize(first), 0u) << "the clipboard freed what it owned";
    EXPECT_EQ(ReadText<char>(CF_TEXT), "two") << "the narrow form follows the new text";
    // GetClipboardData lends the handle without passing ownership, so emptying the clipboard kills
    // it even though the test still holds the value.
    HANDLE held = GetClipboardData(CF_UNICODETEXT);
    EmptyClipboard();
    EXPECT_EQ(GlobalSize(held), 0u);
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();
}

TEST_F(ClipboardTest, APictureRoundTripsAsDibAndAsBitmap) {
    const std::vector<BYTE> dib = SmallDib();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_DIB, GlobalOf(dib.data(), dib.size())), nullptr);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));

    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE back = GetClipboardData(CF_DIB);
    // Must stop the test on a mismatch, as the memcmp below reads dib.size() bytes from the block.
    ASSERT_EQ(GlobalSize(back), dib.size());
    EXPECT_EQ(std::memcmp(GlobalLock(back), dib.data(), dib.size()), 0);
    GlobalUnlock(back);
    // The bitmap stays the clipboard's, so the test does not delete it.
    auto bitmap = reinterpret_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Rows are stored bottom first, so the top left pixel is pixels[2], red, and (1, 1) at the
    // bottom right is pixels[1], green.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0)) << "top left: from the DIB's last row";
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 255, 0));
    // Takes the bitmap out of the DC before the clipboard that owns it is emptied.
    SelectObject(dc, old);
    DeleteDC(dc);

    // A bitmap set gives a DIB on request.
    EmptyClipboard();
    HBITMAP copy = CreateDIBitmap(nullptr, reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()), CBM_INIT,
                                  dib.data() + sizeof(BITMAPINFOHEADER),
                                  reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS);
    // Ownership of the bitmap passes to the clipboard here, so no DeleteObject follows.
    ASSERT_NE(SetClipboardData(CF_BITMAP, reinterpret_cast<HANDLE>(copy)), nullptr);
    HANDLE made = GetClipboardData(CF_DIB);
    ASSERT_NE(made, nullptr);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(made));
    EXPECT_EQ(header->biWidth, 2);
    EXPECT_EQ(header->biHeight, 2);
    const auto* pixels = reinterpret_cast<const DWORD*>(header + 1);
    // The top byte of a 32-bit pixel carries no colour and may hold anything, so it is masked off.
    // A positive height means bottom-up again: pixels[0] is the bottom left blue, pixels[3] the
    // top right white.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(pixels[3] & 0xFFFFFF, 0xFFFFFFu);
    GlobalUnlock(made);
    CloseClipboard();
}

TEST(PackedDib, SizesAreCheckedAgainstTheBlock) {
    struct Case {
        const char* name;
        std::function<void(std::vector<BYTE>&)> change;
        bool fits;
    };
    const auto header = [](std::vector<BYTE>& d) { return reinterpret_cast<BITMAPINFOHEADER*>(d.data()); };
    // Each case changes one thing in the 56-byte DIB. A height of -2 needs the same bytes as 2,
    // while 0x80000000 has no positive LONG counterpart. The huge width overflows 32 bits once
    // multiplied by the pixel size. At 8 bits the pixels would fit, but a full table of 256
    // colours takes 1024 bytes.
    const Case cases[] = {
        {"as made", [](std::vector<BYTE>&) {}, true},
        {"top-down", [&](std::vector<BYTE>& d) { header(d)->biHeight = -2; }, true},
        {"one byte short", [](std::vector<BYTE>& d) { d.pop_back(); }, false},
        {"taller than the block", [&](std::vector<BYTE>& d) { header(d)->biHeight = 0x7FFFFFFF; }, false},
        {"most negative height",
         [&](std::vector<BYTE>& d) { header(d)->biHeight = static_cast<LONG>(0x80000000u); }, false},
        {"huge width", [&](std::vector<BYTE>& d) { header(d)->biWidth = 0x7FFFFFFF; }, false},
        {"zero width", [&](std::vector<BYTE>& d) { header(d)->biWidth = 0; }, false},
        {"header size past the block", [&](std::vector<BYTE>& d) { header(d)->biSize = 4096; }, false},
        {"odd depth", [&](std::vector<BYTE>& d) { header(d)->biBitCount = 7; }, false},
        {"compressed", [&](std::vector<BYTE>& d) { header(d)->biCompression = 1; }, false},
        {"8-bit without room for its colours", [&](std::vector<BYTE>& d) { header(d)->biBitCount = 8; },
         false},
        {"truncated header", [](std::vector<BYTE>& d) { d.resize(20); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made afresh for each case, so no change carries over to the next.
        std::vector<BYTE> dib = SmallDib();
        c.change(dib);
        std::size_t headerBytes = 0;
        std::size_t total = 0;
        EXPECT_EQ(ui::MeasurePackedDib(dib.data(), dib.size(), &headerBytes, &total), c.fits);
    }
}

}  // namespace
