// The screen DC (GetDC(NULL), GetWindowDC(NULL), CreateDC("DISPLAY")) reads what the screen shows: headless,
// the visible top-level windows composed over a black desktop.
#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/LayeredWindow.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kBlue = RGB(0, 0, 220);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr const wchar_t* kGreenClass = L"ScreenGreenWindow";
constexpr const wchar_t* kBlueClass = L"ScreenBlueWindow";

void RegisterFilled(const wchar_t* name, COLORREF color) {
    WNDCLASS wc;
    if (GetClassInfo(nullptr, name, &wc)) return;
    wc = WNDCLASS{};
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = CreateSolidBrush(color);
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClass(&wc), 0);
}

class ScreenPixelsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::headless::SetScreenSize(320, 240);
        RegisterFilled(kGreenClass, kGreen);
        RegisterFilled(kBlueClass, kBlue);
        // Green at (10,10)-(110,110), blue above it at (60,60)-(160,160).
        m_green = Make(kGreenClass, 10, 10);
        m_blue = Make(kBlueClass, 60, 60);
        Pump();
    }
    void TearDown() override {
        DestroyWindow(m_blue);
        DestroyWindow(m_green);
        ui::headless::SetScreenSize(1920, 1080);
        UiTest::TearDown();
    }
    static HWND Make(const wchar_t* cls, int x, int y) {
        return CreateWindowEx(0, cls, L"", WS_POPUP | WS_VISIBLE, x, y, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
    }
    HWND m_green = nullptr;
    HWND m_blue = nullptr;
};

TEST_F(ScreenPixelsTest, EveryScreenDcReadsTheComposedWindows) {
    struct Source {
        const char* name;
        HDC (*open)();
    };
    const Source sources[] = {
        {"GetDC(NULL)", [] { return GetDC(nullptr); }},
        {"GetWindowDC(NULL)", [] { return GetWindowDC(nullptr); }},
        {"CreateDC(DISPLAY)", [] { return CreateDC(L"DISPLAY", nullptr, nullptr, nullptr); }},
    };
    struct Case {
        POINT at;
        COLORREF expected;
    };
    const Case cases[] = {
        {{10, 10}, kGreen},        // the green window's first pixel
        {{59, 59}, kGreen},        // just above and left of the blue window
        {{60, 60}, kBlue},         // where blue covers green
        {{159, 159}, kBlue},       // the blue window's last pixel
        {{160, 159}, kBlack},      // the desktop right of it
        {{9, 10}, kBlack},         // the desktop left of green
        {{319, 239}, kBlack},      // the screen's last pixel
        {{320, 10}, CLR_INVALID},  // off the screen
        {{-1, 10}, CLR_INVALID},  {{10, 240}, CLR_INVALID},
    };
    for (const Source& source : sources) {
        HDC screen = source.open();
        ASSERT_NE(screen, nullptr) << source.name;
        for (const Case& c : cases) {
            EXPECT_EQ(GetPixel(screen, c.at.x, c.at.y), c.expected)
                << source.name << " at " << c.at.x << "," << c.at.y;
        }
        ReleaseDC(nullptr, screen);
    }
}

TEST_F(ScreenPixelsTest, ScreenFollowsTheWindowsAsTheyMoveAndHide) {
    HDC screen = GetDC(nullptr);
    SetWindowPos(m_blue, nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(GetPixel(screen, 60, 60), kGreen) << "the blue window moved away";
    EXPECT_EQ(GetPixel(screen, 250, 150), kBlue);
    ShowWindow(m_green, SW_HIDE);
    EXPECT_EQ(GetPixel(screen, 60, 60), kBlack) << "a hidden window is not on the screen";
    // A half-transparent window is seen blended with the desktop below it.
    ShowWindow(m_green, SW_SHOW);
    HWND layered = CreateWindowEx(WS_EX_LAYERED, kBlueClass, L"", WS_POPUP | WS_VISIBLE, 60, 60, 20, 20,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(SetLayeredWindowAttributes(layered, 0, 128, LWA_ALPHA));
    Pump();
    EXPECT_EQ(GetPixel(screen, 70, 70), RGB(0, 100, 110));
    DestroyWindow(layered);
    ReleaseDC(nullptr, screen);
}

// A window that paints its own frame (a skin) is seen whole: its frame strips on every side, not a
// client-sized corner of its picture with the desktop beside it.
TEST_F(ScreenPixelsTest, AFramePaintedByTheWindowIsSeenOnEverySide) {
    static constexpr COLORREF kFrameColour = RGB(20, 180, 40);
    static constexpr RECT kFrame{5, 24, 7, 9};  // a caption band and thin sides, as a skin gives them
    HWND hwnd = CreateWindowEx(0, kBlueClass, L"Framed", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 40, 200,
                               120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    Recorder::Get().On(hwnd, WM_NCCALCSIZE, [](HWND, WPARAM, LPARAM lParam) -> LRESULT {
        auto* client = reinterpret_cast<RECT*>(lParam);  // rgrc[0] leads NCCALCSIZE_PARAMS
        client->left += kFrame.left;
        client->top += kFrame.top;
        client->right -= kFrame.right;
        client->bottom -= kFrame.bottom;
        return 0;
    });
    const auto paintFrame = [](HWND h) {
        RECT window{};
        GetWindowRect(h, &window);
        const RECT whole{0, 0, window.right - window.left, window.bottom - window.top};
        HDC dc = GetWindowDC(h);
        HBRUSH brush = CreateSolidBrush(kFrameColour);
        FillRect(dc, &whole, brush);
        DeleteObject(brush);
        ReleaseDC(h, dc);
    };
    Recorder::Get().On(hwnd, WM_NCPAINT, [paintFrame](HWND h, WPARAM, LPARAM) -> LRESULT {
        paintFrame(h);
        return 0;
    });
    Recorder::Get().On(hwnd, WM_NCACTIVATE, [paintFrame](HWND h, WPARAM, LPARAM) -> LRESULT {
        paintFrame(h);
        return TRUE;
    });
    SetWindowPos(hwnd, nullptr, 0, 0, 200, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    Pump();
    RECT client{};
    GetClientRect(hwnd, &client);
    ASSERT_EQ(client.right, 200 - kFrame.left - kFrame.right);
    ASSERT_EQ(client.bottom, 120 - kFrame.top - kFrame.bottom);
    struct Probe {
        const char* name;
        int x, y;  // in the window
        COLORREF colour;
    };
    const Probe probes[] = {
        {"left strip", 0, 60, kFrameColour},
        {"top strip", 100, 0, kFrameColour},
        {"right strip", 199, 60, kFrameColour},
        {"bottom strip", 100, 119, kFrameColour},
        {"bottom-right corner", 199, 119, kFrameColour},
        {"client", kFrame.left + 5, kFrame.top + 5, kBlue},
        {"client's bottom-right", 200 - kFrame.right - 2, 120 - kFrame.bottom - 2, kBlue},
        {"beside the window", 201, 60, kBlack},
    };
    HDC screen = GetDC(nullptr);
    for (const Probe& p : probes) EXPECT_EQ(GetPixel(screen, 100 + p.x, 40 + p.y), p.colour) << p.name;
    ReleaseDC(nullptr, screen);
    DestroyWindow(hwnd);
}

TEST_F(ScreenPixelsTest, BlitsCopyTheScreenIntoABitmap) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 4);
    HGDIOBJ old = SelectObject(memory, bitmap);

    // A strip across the blue window's left edge, starting two pixels off the screen's left.
    struct Case {
        const char* name;
        int srcX, srcY;
        COLORREF left, right;  // the copy's pixels (0, 0) and (7, 3)
    };
    const Case cases[] = {
        {"across blue's left edge", 56, 100, kGreen, kBlue},
        {"the desktop into green", 4, 20, kBlack, kGreen},
        {"off the screen's left", -2, 20, kBlack, kBlack},
        {"off the screen's bottom", 150, 238, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(BitBlt(memory, 0, 0, 8, 4, screen, c.srcX, c.srcY, SRCCOPY)) << c.name;
        EXPECT_EQ(GetPixel(memory, 0, 0), c.left) << c.name;
        EXPECT_EQ(GetPixel(memory, 7, 3), c.right) << c.name;
    }
    // Pixel by pixel at the edge: columns 56-59 green, 60-63 blue.
    ASSERT_TRUE(BitBlt(memory, 0, 0, 8, 4, screen, 56, 100, SRCCOPY));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(memory, x, 2), x < 4 ? kGreen : kBlue) << "column " << x;

    // A stretch reads the whole source rectangle: 4 screen columns doubled into 8.
    ASSERT_TRUE(StretchBlt(memory, 0, 0, 8, 4, screen, 58, 100, 4, 4, SRCCOPY));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(memory, x, 1), x < 4 ? kGreen : kBlue) << "column " << x;

    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

}  // namespace
