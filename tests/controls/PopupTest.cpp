// Tooltips shown by tracking and by resting the pointer over a tool, with their delays and notifications, and
// image lists: transparency by mask colour, removal, stale handles and drag images.
#include <cstdint>
#include <vector>

#include "platform/controls/ImageList.h"
#include "platform/controls/ToolTip.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowState.h"
#include "tests/controls/ControlTestSupport.h"

using namespace controltest;
namespace headless = ui::headless;

namespace {

// The tool window's WM_NOTIFY handler stands in for an application: it stores each code in
// toolNotes in arrival order and supplies text when the tip asks for it. Both tests steer time
// through sys::Clock and then pump, so nothing here waits in real time.
class PopupTest : public ControlTest {
protected:
    // A tool window on the parent and a tooltip owned by it.
    void SetUp() override {
        ControlTest::SetUp();
        m_tool = uitest::MakeWindow(Parent(), WS_CHILD | WS_VISIBLE, 5);
        MoveWindow(m_tool, 100, 100, 120, 40, TRUE);
        // TTS_ALWAYSTIP lets the tip appear although these tests do not activate the tool's
        // window. Passing m_tool as the parent of a WS_POPUP window makes it the tip's owner, so
        // the tip goes when the tool does.
        m_tip =
            CreateWindowEx(0, TOOLTIPS_CLASS, L"", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_tool, nullptr, nullptr, nullptr);
        ASSERT_NE(m_tip, nullptr);
        // The notes reach m_tool because Info() puts it in the hwnd field. Returning 0 to TTN_SHOW
        // also matters: it accepts the tip's own placement, which the centring test measures.
        uitest::Recorder::Get().On(m_tool, WM_NOTIFY, [this](HWND, WPARAM, LPARAM l) -> LRESULT {
            auto* header = reinterpret_cast<NMHDR*>(l);
            toolNotes.push_back(header->code);
            // Sent for tools whose text is LPSTR_TEXTCALLBACK. The copy has to fit the fixed
            // szText array, terminator included.
            if (header->code == TTN_GETDISPINFO)
                wcscpy(reinterpret_cast<NMTTDISPINFO*>(l)->szText, L"asked for");
            return 0;
        });
    }
    // The text pointer is stored as given, so the string must outlive the messages the structure
    // is used in. The cast is needed because the same field serves as an output buffer for
    // TTM_GETTEXT.
    TOOLINFO Info(UINT flags, const wchar_t* text) const {
        TOOLINFO info;
        info.uFlags = flags;
        info.hwnd = m_tool;
        // The pair of hwnd and uId names a tool, so later messages must repeat the pair used in
        // TTM_ADDTOOL. Without TTF_IDISHWND the id is 7 whatever the other flags are, which is how
        // Info(0, nullptr) finds a tool added with TTF_CENTERTIP.
        info.uId = (flags & TTF_IDISHWND) ? reinterpret_cast<UINT_PTR>(m_tool) : 7;
        info.rect = {0, 0, 120, 40};
        info.lpszText = const_cast<LPWSTR>(text);
        return info;
    }

    HWND m_tool = nullptr;
    HWND m_tip = nullptr;
    std::vector<UINT> toolNotes;
};

TEST_F(PopupTest, TrackingTipsShowAtOnceCentredUnderTheirToolAndHideOnRequest) {
    TOOLINFO info = Info(TTF_CENTERTIP, L"first");
    ASSERT_TRUE(SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
    info.lpszText = const_cast<LPWSTR>(L"a longer hint");
    // Replaces the text of the tool already registered, before it is first shown; the TTM_GETTEXT
    // check below expects the new string.
    SendMessage(m_tip, TTM_SETTOOLINFO, 0, reinterpret_cast<LPARAM>(&info));
    SendMessage(m_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
    ASSERT_TRUE(IsWindowVisible(m_tip));
    // The text was given directly, so no TTN_GETDISPINFO may appear beside the show note.
    EXPECT_EQ(toolNotes, std::vector<UINT>{TTN_SHOW});
    RECT tip;
    GetWindowRect(m_tip, &tip);
    RECT tool;
    GetWindowRect(m_tool, &tool);
    // Both rectangles are in screen coordinates. One pixel of slack covers the integer halving
    // when a sum of edges is odd.
    EXPECT_NEAR((tip.left + tip.right) / 2, (tool.left + tool.right) / 2, 1);
    EXPECT_GE(tip.top, tool.bottom);
    wchar_t text[80] = {};
    // Only the tool's identity matters in this query; the buffer set next receives the text, and
    // 80 is its capacity in characters.
    TOOLINFO query = Info(0, nullptr);
    query.lpszText = text;
    SendMessage(m_tip, TTM_GETTEXT, 80, reinterpret_cast<LPARAM>(&query));
    EXPECT_STREQ(text, L"a longer hint");
    EXPECT_EQ(PixelAt(m_tip, 2, 2), GetSysColor(COLOR_INFOBK));

    // Moving the clock makes timers due and pumping delivers them, so a whole minute passes here
    // without hiding the tip.
    sys::Clock::Advance(60000);
    uitest::Pump();
    EXPECT_TRUE(IsWindowVisible(m_tip)) << "a tracking tip stays until it is deactivated";
    SendMessage(m_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
    EXPECT_FALSE(IsWindowVisible(m_tip));
    EXPECT_EQ(toolNotes, (std::vector<UINT>{TTN_SHOW, TTN_POP}));
}

// With TTF_SUBCLASS the tooltip watches the tool's mouse messages itself, so the test moves the
// pointer and relays nothing. The three phases share one tooltip and its delays: auto-pop, then a
// click, then deactivation.
TEST_F(PopupTest, RestingOverASubclassedToolShowsItsTipAfterTheDelayUntilAutoPopOrAClick) {
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0),
              static_cast<LRESULT>(GetDoubleClickTime()));
    // The delay in milliseconds travels in the low word of the LPARAM.
    SendMessage(m_tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(300, 0));
    SendMessage(m_tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(2000, 0));
    TOOLINFO info = Info(TTF_IDISHWND | TTF_SUBCLASS, LPSTR_TEXTCALLBACK);
    SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info));

    MoveTo(m_tool, 10, 10);
    // The move must be delivered before the clock advances, since it is what starts the initial
    // delay.
    uitest::Pump();
    sys::Clock::Advance(200);
    uitest::Pump();
    EXPECT_FALSE(IsWindowVisible(m_tip)) << "not before the initial delay";
    // 200 + 150 = 350 ms of rest, now past the 300 ms delay.
    sys::Clock::Advance(150);
    uitest::Pump();
    ASSERT_TRUE(IsWindowVisible(m_tip));
    TOOLINFO current;
    EXPECT_TRUE(SendMessage(m_tip, TTM_GETCURRENTTOOL, 0, reinterpret_cast<LPARAM>(&current)));
    wchar_t text[80] = {};
    // Copying info keeps the window-handle id, so the same tool is found. Its callback marker is
    // replaced by a real buffer, which receives the handler's answer.
    TOOLINFO query = info;
    query.lpszText = text;
    SendMessage(m_tip, TTM_GETTEXT, 80, reinterpret_cast<LPARAM>(&query));
    EXPECT_STREQ(text, L"asked for");
    sys::Clock::Advance(2100);
    uitest::Pump();
    EXPECT_FALSE(IsWindowVisible(m_tip)) << "auto-pop";

    // Leaving the 120 by 40 tool ends the first hover, so coming back starts a fresh initial
    // delay.
    MoveTo(m_tool, 300, 300);  // off the tool
    uitest::Pump();
    MoveTo(m_tool, 20, 20);
    uitest::Pump();
    sys::Clock::Advance(350);
    uitest::Pump();
    ASSERT_TRUE(IsWindowVisible(m_tip));
    headless::Click();
    uitest::Pump();
    EXPECT_FALSE(IsWindowVisible(m_tip)) << "a click hides the tip";

    SendMessage(m_tip, TTM_ACTIVATE, FALSE, 0);
    // The pointer moves again and rests for 1000 ms, far beyond the 300 ms delay, so only the
    // deactivation can keep the tip hidden.
    MoveTo(m_tool, 30, 30);
    uitest::Pump();
    sys::Clock::Advance(1000);
    uitest::Pump();
    EXPECT_FALSE(IsWindowVisible(m_tip)) << "an inactive tooltip shows nothing";
}

// A bitmap of images side by side, each filled with its colour and a magenta key column at x = 0.
HBITMAP StripBitmap(int cx, int cy, const std::vector<std::uint32_t>& colours) {
    const int width = cx * static_cast<int>(colours.size());
    std::vector<std::uint32_t> bits(static_cast<size_t>(width * cy));
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < width; ++x) {
            // With cx = 8, x = 8 is a key column since 8 % 8 = 0, while x = 11 belongs to image 11
            // / 8 = 1. The words are 0xAARRGGBB, the reverse channel order of a COLORREF.
            bits[static_cast<size_t>(y * width + x)] =
                (x % cx == 0) ? 0xFFFF00FFu : colours[static_cast<size_t>(x / cx)];
        }
    }
    // The caller owns the bitmap and has to delete it.
    return CreateBitmap(width, cy, 1, 32, bits.data());
}

// Draws one image at the origin of a green surface and reads a pixel back, so green means that
// nothing was painted there. The surface is 16 by 16, twice the size of the test's images, which
// leaves room to look beyond their edge.
COLORREF DrawnPixel(HIMAGELIST list, int index, int x, int y) {
    HBITMAP target = CreateBitmap(16, 16, 1, 32, nullptr);
    gdi::ScopedBitmapDC dc(target);
    gdi::FillSolidRect(dc.Get(), {0, 0, 16, 16}, RGB(0, 128, 0));
    ImageList_Draw(list, index, dc.Get(), 0, 0, ILD_TRANSPARENT);
    const COLORREF pixel = GetPixel(dc.Get(), x, y);
    DeleteObject(target);
    return pixel;
}

TEST(ImageListTest, MaskColourPixelsAreTransparentAndRemovalShiftsTheImages) {
    // Room for two images, growing by two: the strip of three makes the list grow while adding.
    HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR32 | ILC_MASK, 2, 2);
    ASSERT_NE(list, nullptr);
    HBITMAP strip = StripBitmap(8, 8, {0xFFFF0000u, 0xFF0000FFu, 0xFFFFFF00u});  // red, blue, yellow
    // Returns the index of the first image added. The strip is 24 pixels wide, so it is cut into
    // 24 / 8 = 3 images.
    EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    struct Case {
        int index;
        int x;
        COLORREF expected;
    };
    const Case cases[] = {
        {0, 0, RGB(0, 128, 0)},
        {0, 4, RGB(255, 0, 0)},
        {1, 4, RGB(0, 0, 255)},
        {2, 7, RGB(255, 255, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawnPixel(list, c.index, c.x, 3), c.expected) << "image " << c.index << " x " << c.x;
    EXPECT_EQ(DrawnPixel(list, 0, 10, 3), RGB(0, 128, 0)) << "nothing drawn beyond the image";

    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    // Index 0 now gives blue, which was image 1 before the removal.
    EXPECT_EQ(DrawnPixel(list, 0, 4, 3), RGB(0, 0, 255));
    // Only indices 0 and 1 remain, so 5 must be refused.
    EXPECT_FALSE(ImageList_Draw(list, 5, nullptr, 0, 0, 0));

    EXPECT_TRUE(ImageList_BeginDrag(list, 1, 2, 2));
    POINT hotspot{};
    // The list returned belongs to the drag, not to the caller, so it is not destroyed here; the
    // handle is kept to see what it answers once the drag has ended.
    HIMAGELIST dragged = ImageList_GetDragImage(nullptr, &hotspot);
    EXPECT_NE(dragged, nullptr);
    EXPECT_EQ(hotspot.x, 2);
    EXPECT_EQ(ImageList_GetImageCount(dragged), 1);
    ImageList_EndDrag();
    EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
    EXPECT_EQ(ImageList_GetImageCount(dragged), 0) << "the drag's copy is gone with the drag";

    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0) << "a destroyed handle is refused";
    EXPECT_FALSE(ImageList_Destroy(list));
    // Adding the strip copied its pixels, so the bitmap is still the test's to delete.
    DeleteObject(strip);
}

}  // namespace
