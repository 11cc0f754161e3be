// The preview control headless, in a plain parent, with a spy for the host it is handed: frames paint, the
// default picture and the recording clock, the display rectangle in each mode (and the main window it grows
// or maximises), overlay items and their drag, the advertisement click, the picture-in-picture float buttons,
// full screen, the frame copy and the JPEG save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageLoader.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/StaticEx.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/NullPreviewHost.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "video/DefaultPicture.h"
#include "video/FrameNeighbours.h"
#include "video/FramePost.h"

namespace {

struct SpyHost : testing_support::NullPreviewHost {
    HWND GetMainWnd() override { return main; }
    void MaximiseMainWnd() override { ++maximised; }
    bool IsAdShown() override { return adShown; }
    int GetAdLinkKind() override { return adLinkKind; }
    CString GetAdLinkUrl() override { return adUrl; }
    void RemoveAdEffect() override { ++adRemoved; }
    void OpenInBrowser(const CString& url) override { opened.push_back(url); }
    bool KtvListExists() override { return ktvList; }
    void KtvListNavigate(const CString& url) override { navigated.push_back(url); }
    bool TextEffectPanelExists() override { return textPanel; }
    void OnTextMoved(const RECT& rect) override { moved.push_back(rect); }
    bool HostFrameExists() override { return hostFrame; }
    int GetRecordSeconds() override { return seconds; }
    void MoveHostPip(int wasSmall) override { pipMoves.push_back(wasSmall); }
    int ShowMessageBox(const CString& text, const CString& caption, UINT type) override {
        boxes.push_back(text);
        captions.push_back(caption);
        boxTypes.push_back(type);
        return IDOK;
    }

    HWND main = nullptr;
    int maximised = 0;
    bool adShown = false;
    int adLinkKind = 0;
    CString adUrl;
    int adRemoved = 0;
    std::vector<CString> opened, navigated, boxes, captions;
    std::vector<UINT> boxTypes;
    bool ktvList = false;
    bool textPanel = false;
    std::vector<RECT> moved;
    bool hostFrame = false;
    int seconds = 0;
    std::vector<int> pipMoves;
};

BITMAPINFO Header24(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    return info;
}

// A 24-bit bottom-up frame filled by colour(x, y) (top-down coordinates, as RGB()).
VideoFrameRef MakeFrame(int width, int height, COLORREF (*colour)(int, int)) {
    const DWORD size = static_cast<DWORD>(width) * 3 * static_cast<DWORD>(height);
    BYTE* data = new BYTE[size];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(x, y);
            BYTE* p = data + (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
    auto* frame = new VideoFrame(true);
    frame->SetHeader(Header24(width, height)).SetData(data).SetDataSize(size);
    return VideoFrameRef(frame);
}

// A 480 x 360 frame over pixels it does not own, as the tick's preview frames are, numbered as its
// producer numbered that write of them (0: no number).
VideoFrameRef FrameOver(std::vector<BYTE>& pixels, std::uint64_t version = 0) {
    auto* frame = new VideoFrame(false);
    frame->SetHeader(Header24(480, 360))
        .SetData(pixels.data())
        .SetDataSize(static_cast<DWORD>(pixels.size()))
        .SetPixelsVersion(version);
    return VideoFrameRef(frame);
}

COLORREF Green(int, int) {
    return RGB(20, 200, 40);
}
// Left half red, right half blue, so a JPEG's error stays small away from the seam.
COLORREF Halves(int x, int) {
    return x < 240 ? RGB(220, 30, 30) : RGB(30, 30, 220);
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// A solid PNG of w x h in colour c (0xAARRGGBB).
void WritePng(const std::filesystem::path& path, int w, int h, std::uint32_t c) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, c);
    const image::ImageView view =
        image::ImageView::Bgra(reinterpret_cast<const std::uint8_t*>(pixels.data()), w, h);
    ASSERT_TRUE(image::SavePng(path.string(), view, true).ok());
}

class StaticExTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        ui::headless::SetScreenSize(1920, 1080);
        // The pictures the skin builder would draw: a 20 x 20 close button and 24 x 20 float buttons, each
        // float button a colour of its own so the test can tell which one is drawn.
        WritePng(m_temp / "flashclose.png", 20, 20, 0xFFFFFF00u);
        for (int i = 0; i < 6; ++i)
            WritePng(m_temp / ("HostFloatBtn" + std::to_string(i) + ".png"), 24, 20, kButtonColours[i]);
        m_main = CreateWindowEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 300, 200, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_main, nullptr);
        m_spy.main = m_main;
    }
    void TearDown() override {
        m_preview.reset();
        DestroyWindow(m_main);
        FrameNeighbours::PublishHostPip(false);
        FrameNeighbours::PublishHostPipSwapped(false);
        uitest::UiTest::TearDown();
    }

    CStaticEx& Make(int x = 10, int y = 10, int w = 480, int h = 360) {
        m_preview = std::make_unique<CStaticEx>(m_spy, CString((m_temp.path().string() + "/").c_str()));
        CWnd* parent = CWnd::FromHandle(m_main);
        EXPECT_TRUE(m_preview->Create(L"", WS_CHILD | WS_VISIBLE, RECT{x, y, x + w, y + h}, parent, 1024));
        return *m_preview;
    }
    void Show(const VideoFrameRef& frame) {
        ASSERT_TRUE(PostFrameRef(m_preview->m_hWnd, WM_USER_PREVIEW_FRAME, frame));
        uitest::Pump();
        UpdateWindow(m_preview->m_hWnd);
    }
    COLORREF Pixel(int x, int y) {
        UpdateWindow(m_preview->m_hWnd);
        return ui::headless::WindowPixel(m_preview->m_hWnd, x, y);
    }

    static constexpr std::uint32_t kButtonColours[6] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u,
                                                        0xFF00FFFFu, 0xFFFF00FFu, 0xFF808080u};
    testing_support::TempDir m_temp;
    SpyHost m_spy;
    HWND m_main = nullptr;
    std::unique_ptr<CStaticEx> m_preview;
};

TEST_F(StaticExTest, PostedFramesPaintAndTheLastShareIsReleased) {
    CStaticEx& preview = Make();
    VideoFrameRef frame = MakeFrame(480, 360, Green);
    Show(frame);
    EXPECT_EQ(Pixel(0, 0), RGB(20, 200, 40));
    EXPECT_EQ(Pixel(479, 359), RGB(20, 200, 40));
    EXPECT_EQ(Pixel(240, 180), RGB(20, 200, 40));
    EXPECT_EQ(frame.UseCount(), 2) << "the preview holds one share besides the test's";
    Show(MakeFrame(480, 360, Halves));
    EXPECT_EQ(frame.UseCount(), 1) << "a new frame releases the one shown before";
    // A null frame message changes nothing.
    SendMessage(preview.m_hWnd, WM_USER_PREVIEW_FRAME, 0, 0);
    EXPECT_FALSE(preview.GetFrame().IsEmpty());
}

// A still picture comes again on every tick: the same pixels ask for no paint, while anything the paint
// would draw differently does - even when the tick's frame reuses one buffer for new pixels.
TEST_F(StaticExTest, OnlyAFrameThatChangesThePictureAsksForAPaint) {
    const struct {
        const char* what;
        int width;
        COLORREF (*colour)(int, int);
        int seconds;
        bool adShown;
        bool paints;
    } cases[] = {
        {"the same pixels again", 480, Green, 0, false, false},
        {"other pixels", 480, Halves, 0, false, true},
        {"another size", 320, Green, 0, false, true},
        {"the recording clock moved", 480, Green, 7, false, true},
        {"the advert's close button came", 480, Green, 0, true, true},
    };
    CStaticEx& preview = Make();
    // Hands the preview its frame message alone: a paint it asks for stays pending, to be seen.
    const auto deliver = [&](VideoFrameRef frame) {
        ASSERT_TRUE(PostFrameRef(preview.m_hWnd, WM_USER_PREVIEW_FRAME, std::move(frame)));
        MSG msg;
        while (PeekMessage(&msg, preview.m_hWnd, WM_USER_PREVIEW_FRAME, WM_USER_PREVIEW_FRAME, PM_REMOVE))
            DispatchMessage(&msg);
    };
    for (const auto& c : cases) {
        m_spy.seconds = 0;
        m_spy.adShown = false;
        Show(MakeFrame(480, 360, Green));
        ASSERT_FALSE(GetUpdateRect(preview.m_hWnd, nullptr, FALSE)) << c.what;
        m_spy.seconds = c.seconds;
        m_spy.adShown = c.adShown;
        deliver(MakeFrame(c.width, 360, c.colour));
        EXPECT_EQ(GetUpdateRect(preview.m_hWnd, nullptr, FALSE) != FALSE, c.paints) << c.what;
    }

    // One buffer that a tick's frame points at, rewritten between ticks.
    m_spy.seconds = 0;
    m_spy.adShown = false;
    std::vector<BYTE> rows(480 * 360 * 3, 40);
    Show(FrameOver(rows));
    std::fill(rows.begin(), rows.begin() + 3, BYTE{200});
    deliver(FrameOver(rows));
    EXPECT_TRUE(GetUpdateRect(preview.m_hWnd, nullptr, FALSE)) << "new pixels in the same buffer";
    EXPECT_EQ(Pixel(0, 359), RGB(200, 200, 200));
}

// The tick numbers each write of the buffer its preview frames point at. A frame over pixels of a number
// already looked at is not compared again; frames that wait in the queue while their pixels are written
// again still end with the newest picture on the screen.
TEST_F(StaticExTest, FramesOverPixelsOfANumberAlreadySeenAskForNoPaint) {
    CStaticEx& preview = Make();
    std::vector<BYTE> rows(480 * 360 * 3, 40), otherRows(480 * 360 * 3, 40);
    const auto post = [&](VideoFrameRef frame) {
        ASSERT_TRUE(PostFrameRef(preview.m_hWnd, WM_USER_PREVIEW_FRAME, std::move(frame)));
    };
    // Hands the preview the frame messages waiting for it: a paint it asks for stays pending, to be seen.
    const auto deliver = [&] {
        MSG msg;
        while (PeekMessage(&msg, preview.m_hWnd, WM_USER_PREVIEW_FRAME, WM_USER_PREVIEW_FRAME, PM_REMOVE))
            DispatchMessage(&msg);
        return GetUpdateRect(preview.m_hWnd, nullptr, FALSE) != FALSE;
    };
    const auto paint = [&] { UpdateWindow(preview.m_hWnd); };

    Show(FrameOver(rows, 5));
    EXPECT_EQ(Pixel(0, 359), RGB(40, 40, 40));
    post(FrameOver(rows, 5));
    EXPECT_FALSE(deliver()) << "the same pixels under the same number";

    rows[0] = rows[1] = rows[2] = 200;
    post(FrameOver(rows, 6));
    EXPECT_TRUE(deliver()) << "pixels written again under a new number";
    paint();
    EXPECT_EQ(Pixel(0, 359), RGB(200, 200, 200));

    otherRows[0] = otherRows[1] = otherRows[2] = 90;
    post(FrameOver(otherRows, 6));
    EXPECT_TRUE(deliver()) << "other pixels elsewhere under a number seen before";
    paint();
    EXPECT_EQ(Pixel(0, 359), RGB(90, 90, 90));

    // Two ticks before the preview's turn: the first frame is handled when its pixels were written again.
    post(FrameOver(rows, 7));
    rows[0] = rows[1] = rows[2] = 10;
    post(FrameOver(rows, 8));
    post(FrameOver(rows, 8));
    deliver();
    EXPECT_EQ(Pixel(0, 359), RGB(10, 10, 10)) << "the screen ends with the newest pixels";
    rows[0] = rows[1] = rows[2] = 200;
    post(FrameOver(rows, 9));
    EXPECT_TRUE(deliver()) << "back to pixels an older number showed";
    EXPECT_EQ(Pixel(0, 359), RGB(200, 200, 200));
}

TEST_F(StaticExTest, WithoutAFrameTheDefaultPictureShowsAndNoClock) {
    m_spy.seconds = 30;
    Make();
    std::vector<BYTE> picture(480 * 360 * 3);
    GetDefaultPicture(picture.data(), 480, 360);
    for (auto [x, y] : {std::pair{12, 11}, {240, 180}, {5, 350}}) {
        const BYTE* p = &picture[(static_cast<std::size_t>(359 - y) * 480 + x) * 3];
        EXPECT_EQ(Pixel(x, y), RGB(p[2], p[1], p[0])) << x << "," << y;
    }
    // With a frame the clock's dot appears at (8, 7)-(16, 15).
    Show(MakeFrame(480, 360, Green));
    EXPECT_EQ(Pixel(12, 11), RGB(255, 76, 0));
    m_spy.seconds = 0;
    InvalidateRect(m_preview->m_hWnd, nullptr, TRUE);
    EXPECT_EQ(Pixel(12, 11), RGB(20, 200, 40)) << "no clock at 0 seconds";
}

TEST_F(StaticExTest, ClockTextSwitchesToHoursAtOneHour) {
    const struct {
        int seconds;
        const wchar_t* text;
    } cases[] = {{1, L" 00:01 "},       {61, L" 01:01 "},      {3599, L" 59:59 "},
                 {3600, L" 01:00:00 "}, {3661, L" 01:01:01 "}, {36000 * 3 + 59, L" 30:00:59 "}};
    for (const auto& c : cases)
        EXPECT_STREQ(static_cast<const wchar_t*>(CStaticEx::FormatClock(c.seconds)), c.text) << c.seconds;
}

TEST_F(StaticExTest, DisplayRectangleInEachMode) {
    const struct {
        const char* name;
        UINT message;
        int clientW, clientH;
        CRect expected;
    } cases[] = {
        {"fit, wider than 4:3: full height, centred", WM_USER_PREVIEW_ZOOM_FIT, 640, 360, {80, 0, 560, 360}},
        {"fit, taller than 4:3: full width, centred", WM_USER_PREVIEW_ZOOM_FIT, 480, 460, {0, 50, 480, 410}},
        {"fit, 4:3", WM_USER_PREVIEW_ZOOM_FIT, 320, 240, {0, 0, 320, 240}},
        {"half, centred", WM_USER_PREVIEW_ZOOM_HALF, 480, 360, {120, 90, 360, 270}},
        {"actual", WM_USER_PREVIEW_ZOOM_ACTUAL, 600, 400, {60, 20, 540, 380}},
    };
    for (const auto& c : cases) {
        CStaticEx& preview = Make(0, 0, c.clientW, c.clientH);
        SendMessage(preview.m_hWnd, c.message, 0, 0);
        const CRect r = preview.GetDisplayRect();
        EXPECT_EQ(r.left, c.expected.left) << c.name;
        EXPECT_EQ(r.top, c.expected.top) << c.name;
        EXPECT_EQ(r.right, c.expected.right) << c.name;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
    }
}

TEST_F(StaticExTest, FrameSizeZeroIsIgnoredAndOtherSizesCount) {
    CStaticEx& preview = Make(0, 0, 640, 360);
    Show(MakeFrame(480, 360, Green));
    SendMessage(preview.m_hWnd, WM_USER_PREVIEW_SIZE_SOURCE, 0, 0);
    SendMessage(preview.m_hWnd, WM_USER_PREVIEW_FRAME_SIZE, 0, 0);
    SendMessage(preview.m_hWnd, WM_USER_PREVIEW_FRAME_SIZE, 640, 0);
    EXPECT_EQ(preview.GetDisplayRect().Width(), 480) << "a zero size leaves 480 x 360";
    // Negative sizes count by their absolute value: 16:9 fills the client area.
    SendMessage(preview.m_hWnd, WM_USER_PREVIEW_FRAME_SIZE, 640, static_cast<LPARAM>(-360));
    EXPECT_EQ(preview.GetDisplayRect(), CRect(0, 0, 640, 360));
    Pixel(0, 0);  // paints without dividing by zero
}

TEST_F(StaticExTest, ZeroWidthClientLeavesAnEmptyPicture) {
    CStaticEx& preview = Make(0, 0, 0, 360);
    SendMessage(preview.m_hWnd, WM_USER_PREVIEW_ZOOM_FIT, 0, 0);
    EXPECT_TRUE(preview.GetDisplayRect().IsRectEmpty());
}

TEST_F(StaticExTest, DoubleSizeGrowsTheMainWindowOrMaximisesIt) {
    // 640 x 480 main window at (300, 200) on a 1920 x 1080 desktop: 960 x 720 overflows by 480 x 360.
    CStaticEx& preview = Make(0, 0, 480, 360);
    SendMessage(preview.m_hWnd, WM_USER_PREVIEW_ZOOM_DOUBLE, 0, 0);
    RECT main{};
    GetWindowRect(m_main, &main);
    EXPECT_EQ(main.left, 60);
    EXPECT_EQ(main.top, 20);
    EXPECT_EQ(main.right - main.left, 640 + 480);
    EXPECT_EQ(main.bottom - main.top, 480 + 360);
    EXPECT_EQ(preview.GetDisplayMode(), CStaticEx::kDouble);
    EXPECT_EQ(m_spy.maximised, 0);

    // On a desktop too small the main window is maximised and the picture fits.
    ui::headless::SetScreenSize(1024, 768);
    MoveWindow(m_main, 300, 200, 640, 480, TRUE);
    CStaticEx& again = Make(0, 0, 480, 360);
    SendMessage(again.m_hWnd, WM_USER_PREVIEW_ZOOM_DOUBLE, 0, 0);
    EXPECT_EQ(m_spy.maximised, 1);
    EXPECT_EQ(again.GetDisplayMode(), CStaticEx::kFit);
}

PreviewItem* NewItem(const wchar_t* name, int id, int x, int y, int w, int h, unsigned priority) {
    auto* item = new PreviewItem;
    item->x = x, item->y = y, item->width = w, item->height = h, item->id = id, item->priority = priority;
    wcsncpy(item->name, name, 511);
    return item;
}

TEST_F(StaticExTest, ItemsAreFoundByIdOrNameAndRemovedByKeyOrName) {
    CStaticEx& preview = Make();
    EXPECT_FALSE(preview.AddItem(nullptr, L"A"));
    EXPECT_TRUE(preview.AddItem(NewItem(L"band", 9, 0, 211, 480, 29, 3), L"TEXT"));
    EXPECT_TRUE(preview.AddItem(NewItem(L"logo", 4, 10, 10, 50, 50, 1), L"LOGO"));
    EXPECT_EQ(preview.FindItem(L"", 4)->name, std::wstring(L"logo"));
    EXPECT_EQ(preview.FindItem(L"band", 77)->id, 9);
    EXPECT_EQ(preview.FindItem(L"", 77), nullptr);
    EXPECT_TRUE(preview.SetItemRect(RECT{5, 6, 25, 46}, L"", 4));
    EXPECT_EQ(preview.FindItem(L"", 4)->width, 20);
    EXPECT_EQ(preview.FindItem(L"", 4)->height, 40);
    EXPECT_FALSE(preview.SetItemRect(RECT{}, L"none", 77));

    PreviewItem probe;
    wcscpy(probe.name, L"logo");
    EXPECT_TRUE(preview.RemoveItem(L"", &probe));
    EXPECT_EQ(preview.FindItem(L"", 4), nullptr);
    EXPECT_FALSE(preview.RemoveItem(L"", &probe)) << "an emptied entry is skipped";
    EXPECT_FALSE(preview.RemoveItem(L"", nullptr));
    EXPECT_TRUE(preview.RemoveItem(L"TEXT", nullptr));
    EXPECT_EQ(preview.FindItem(L"band", 9), nullptr);
}

TEST_F(StaticExTest, TheClickSelectsTheLowerPriorityAndTheBandClampsWhileDragged) {
    m_spy.textPanel = true;
    CStaticEx& preview = Make();
    ASSERT_TRUE(preview.AddItem(NewItem(L"band", 9, 0, 211, 480, 29, 4), L"TEXT"));
    ASSERT_TRUE(preview.AddItem(NewItem(L"other", 5, 0, 200, 100, 40, 2), L"B"));
    ASSERT_TRUE(preview.AddItem(NewItem(L"tie", 6, 0, 200, 100, 40, 2), L"C"));
    SendMessage(preview.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 220));
    EXPECT_TRUE(preview.IsDragging());
    EXPECT_TRUE(preview.FindItem(L"other", 0)->selected) << "lowest priority, first of a tie";
    EXPECT_FALSE(preview.FindItem(L"tie", 0)->selected);
    EXPECT_FALSE(preview.FindItem(L"band", 0)->selected);
    SendMessage(preview.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(50, 220));
    EXPECT_FALSE(preview.IsDragging());
    EXPECT_FALSE(preview.FindItem(L"other", 0)->selected);

    // Only the band (id 9) moves, and only between the top and 240.
    ASSERT_TRUE(preview.RemoveItem(L"B", nullptr));
    ASSERT_TRUE(preview.RemoveItem(L"C", nullptr));
    SendMessage(preview.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 220));
    const struct { int mouseY, bandY; } moves[] = {{100, 100}, {-30, 0}, {230, 211}, {300, 211}, {0, 0}};
    for (const auto& m : moves) {
        SendMessage(preview.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, static_cast<short>(m.mouseY)));
        EXPECT_EQ(preview.FindItem(L"band", 9)->y, m.bandY) << m.mouseY;
        ASSERT_FALSE(m_spy.moved.empty());
        EXPECT_EQ(m_spy.moved.back().top, m.bandY);
        EXPECT_EQ(m_spy.moved.back().bottom, m.bandY + 29);
    }
    // Without the text-effect panel nothing moves.
    m_spy.textPanel = false;
    SendMessage(preview.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 150));
    EXPECT_EQ(preview.FindItem(L"band", 9)->y, 0);
}

TEST_F(StaticExTest, AClickOpensTheAdLinkExceptOnTheCloseButton) {
    m_spy.adShown = true;
    m_spy.adLinkKind = 2;
    m_spy.adUrl = L"https://ads.example/x";
    CStaticEx& preview = Make();
    Pixel(0, 0);  // the paint places the close button
    const CRect close = preview.GetAdCloseRect();
    EXPECT_EQ(close, CRect(480 - 20 - 5, 8, 480 - 5, 28));
    EXPECT_EQ(Pixel(close.left + 5, close.top + 5), RGB(255, 255, 0));

    SendMessage(preview.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(close.left + 2, close.top + 2));
    EXPECT_EQ(m_spy.adRemoved, 1);
    EXPECT_TRUE(m_spy.opened.empty());
    SendMessage(preview.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    ASSERT_EQ(m_spy.opened.size(), 1u);
    EXPECT_EQ(m_spy.opened[0], CString(L"https://ads.example/x"));

    // Kind 1 goes to the song-list browser when it exists and the address is long enough.
    m_spy.adLinkKind = 1;
    SendMessage(preview.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_TRUE(m_spy.navigated.empty()) << "no browser yet";
    m_spy.ktvList = true;
    SendMessage(preview.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(m_spy.navigated.size(), 1u);
    m_spy.adUrl = L"a.bc";
    SendMessage(preview.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(m_spy.navigated.size(), 1u) << "five characters or fewer";
    EXPECT_EQ(m_spy.opened.size(), 1u);
}

TEST_F(StaticExTest, FloatButtonsShowOnHoverAndTheResizeButtonAlternates) {
    FrameNeighbours::PublishHostPip(true);
    m_spy.hostFrame = true;
    CStaticEx& preview = Make();
    // The host rectangle at width 960 (scale 2): {440, 240, 960, 720} in frame pixels is {220, 120, 480,
    // 360}.
    preview.SetRegionRect(440, 240, 960, 720, 2.0f);
    EXPECT_EQ(preview.GetSwapButtonRect(), CRect(222, 122, 246, 142));
    EXPECT_EQ(preview.GetResizeButtonRect(), CRect(246, 122, 270, 142));

    // Outside the region nothing is drawn; inside, the swap and resize buttons in their normal forms.
    SendMessage(preview.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(100, 50));
    EXPECT_FALSE(preview.IsMouseOverRegion());
    EXPECT_NE(Pixel(230, 130), RGB(0, 0, 255));
    const struct {
        int x, y, hover;
        COLORREF swap, resize;
    } cases[] = {
        {400, 200, CStaticEx::kHoverNone, RGB(0, 0, 255), RGB(0, 255, 0)},
        {230, 130, CStaticEx::kHoverSwap, RGB(255, 0, 0), RGB(0, 255, 0)},
        {250, 130, CStaticEx::kHoverResize, RGB(0, 0, 255), RGB(0, 255, 255)},
    };
    for (const auto& c : cases) {
        SendMessage(preview.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
        EXPECT_TRUE(preview.IsMouseOverRegion());
        EXPECT_EQ(preview.GetHoverState(), c.hover) << c.x;
        EXPECT_EQ(Pixel(230, 130), c.swap) << c.x;
        EXPECT_EQ(Pixel(260, 130), c.resize) << c.x;
    }

    // The resize button: small -> large moves the corner by -80 x -60 scaled, then back.
    SendMessage(preview.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(250, 130));
    EXPECT_EQ(preview.GetRegionRect(), CRect(280, 120, 960, 720));
    EXPECT_EQ(preview.GetResizeButtonRect(), CRect(166, 62, 190, 82));
    EXPECT_EQ(preview.IsPipSmall(), 0);
    ASSERT_EQ(m_spy.pipMoves.size(), 1u);
    EXPECT_EQ(m_spy.pipMoves[0], 1) << "the move is told the size before the change";
    EXPECT_EQ(Pixel(170, 66), RGB(128, 128, 128)) << "the large form, still hovered";
    SendMessage(preview.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(300, 300));
    EXPECT_EQ(Pixel(170, 66), RGB(255, 0, 255)) << "the large form";
    SendMessage(preview.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(170, 66));
    EXPECT_EQ(preview.GetRegionRect(), CRect(440, 240, 960, 720));
    EXPECT_EQ(preview.IsPipSmall(), 1);
    EXPECT_EQ(m_spy.pipMoves.back(), 0);

    // The swap button toggles which source fills the large picture.
    const CRect swap = preview.GetSwapButtonRect();
    SendMessage(preview.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(swap.left + 1, swap.top + 1));
    EXPECT_TRUE(FrameNeighbours::HostPipSwapped());
    SendMessage(preview.m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(preview.IsMouseOverRegion());
    EXPECT_EQ(preview.GetHoverState(), CStaticEx::kHoverNone);
}

TEST_F(StaticExTest, FullScreenCoversTheDesktopAndRestoresParentAndPlace) {
    CStaticEx& preview = Make(10, 20, 480, 360);
    SendMessage(preview.m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(preview.IsFullScreen());
    EXPECT_EQ(GetParent(preview.m_hWnd), GetDesktopWindow());
    RECT r{};
    GetWindowRect(preview.m_hWnd, &r);
    EXPECT_EQ(r.right - r.left, 1920);
    EXPECT_EQ(r.bottom - r.top, 1080);
    // The picture fits the screen: 1440 x 1080, centred.
    EXPECT_EQ(preview.GetDisplayRect(), CRect(240, 0, 1680, 1080));

    SendMessage(preview.m_hWnd, WM_USER_PREVIEW_RESTORE, 0, 0);
    EXPECT_FALSE(preview.IsFullScreen());
    EXPECT_EQ(GetParent(preview.m_hWnd), m_main);
    GetWindowRect(preview.m_hWnd, &r);
    RECT main{};
    GetWindowRect(m_main, &main);
    EXPECT_EQ(r.left - main.left, 10);
    EXPECT_EQ(r.top - main.top, 20);
    EXPECT_EQ(r.right - r.left, 480);
    EXPECT_EQ(r.bottom - r.top, 360);
    // A restore while windowed changes nothing; a disabled preview ignores double clicks.
    SendMessage(preview.m_hWnd, WM_USER_PREVIEW_RESTORE, 0, 0);
    EXPECT_FALSE(preview.IsFullScreen());
    preview.SetFullScreenEnabled(0);
    SendMessage(preview.m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(preview.IsFullScreen());
}

TEST_F(StaticExTest, AUsersDoubleClicksTakeThePreviewToFullScreenAndBack) {
    // Through the input a display gives: the pointer's messages (the cursor question, the activation
    // question, which a child hands on to its parent, the desktop once in full screen) and the double click
    // cooked from two clicks.
    CStaticEx& preview = Make(10, 20, 480, 360);
    RECT shown{};
    GetWindowRect(preview.m_hWnd, &shown);
    const auto doubleClickAt = [](int x, int y) {
        ui::headless::MouseMove(x, y);
        ui::headless::Click();
        ui::headless::Click();
        uitest::Pump();
    };
    doubleClickAt(shown.left + 100, shown.top + 100);
    ASSERT_TRUE(preview.IsFullScreen());
    EXPECT_EQ(GetParent(preview.m_hWnd), GetDesktopWindow());
    // The pointer crosses the full-screen preview and clicks it once: it still answers.
    for (int x = 100; x < 1900; x += 600) {
        ui::headless::MouseMove(x, 500);
        uitest::Pump();
    }
    ui::headless::Click();
    uitest::Pump();
    EXPECT_TRUE(preview.IsFullScreen());
    ui::headless::MouseMove(900, 900);  // the next click is no third one of the same place
    uitest::Pump();
    doubleClickAt(700, 600);
    EXPECT_FALSE(preview.IsFullScreen());
    EXPECT_EQ(GetParent(preview.m_hWnd), m_main);
    RECT back{};
    GetWindowRect(preview.m_hWnd, &back);
    EXPECT_EQ(back.left, shown.left);
    EXPECT_EQ(back.right, shown.right);
    ui::headless::ResetInput();
}

TEST_F(StaticExTest, FullScreenPlacesThePictureInPictureInTheCornerOfTheCentredArea) {
    FrameNeighbours::PublishHostPip(true);
    CStaticEx& preview = Make(0, 0, 480, 360);
    preview.SetRegionRect(220, 1, 480, 196, 1.0f);
    SendMessage(preview.m_hWnd, WM_LBUTTONDBLCLK, 0, 0);
    // 1440 x 1080 centred on 1920 x 1080: right edge 1680, bottom 1080, scale 3.
    EXPECT_EQ(preview.GetFullScreenRegionRect(), CRect(1680 - 780 + 3, 1080 - 585, 1680, 1080));
    EXPECT_EQ(preview.GetSwapButtonRect().left, 1680 - 780 + 3 + 2);
    SendMessage(preview.m_hWnd, WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(preview.GetSwapButtonRect().left, 222);
}

TEST_F(StaticExTest, FrameCopyRefusesWhatTheFrameDoesNotHold) {
    CStaticEx& preview = Make();
    std::vector<BYTE> out(480 * 360 * 3 + 1, 0);
    EXPECT_EQ(preview.CopyFrameBits(out.data(), 16), -1) << "no frame";
    int w = -1, h = -1;
    preview.GetFrameSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    Show(MakeFrame(480, 360, Green));
    preview.GetFrameSize(w, h);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 360);
    EXPECT_EQ(preview.CopyFrameBits(nullptr, 16), -1);
    EXPECT_EQ(preview.CopyFrameBits(out.data(), 480 * 360 * 3 + 1), -1) << "longer than the frame";
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(preview.CopyFrameBits(out.data(), 480 * 360 * 3), 0);
    EXPECT_EQ(out[0], 40);
    EXPECT_EQ(out[1], 200);
    EXPECT_EQ(out[2], 20);
}

TEST_F(StaticExTest, TheRegionBorderIsDrawnIntoTheFrame) {
    CStaticEx& preview = Make();
    preview.SetRegionRect(100, 50, 200, 150, 1.0f);
    VideoFrameRef frame = MakeFrame(480, 360, Green);
    preview.DrawRegionRect(frame, 480, 360);
    auto at = [&](int x, int y) {
        const BYTE* p = frame->GetData() + (static_cast<std::size_t>(359 - y) * 480 + x) * 3;
        return RGB(p[2], p[1], p[0]);
    };
    EXPECT_EQ(at(100, 100), RGB(235, 235, 235));
    EXPECT_EQ(at(150, 50), RGB(235, 235, 235));
    EXPECT_EQ(at(150, 100), RGB(20, 200, 40)) << "the inside stays";
    EXPECT_EQ(at(10, 10), RGB(20, 200, 40));
}

TEST_F(StaticExTest, SavedJpegDecodesToTheFrame) {
    const std::filesystem::path path = m_temp / "photo.jpg";
    ASSERT_TRUE(CStaticEx::SaveJpeg(MakeFrame(480, 360, Halves), CString(path.string().c_str()), m_spy));
    image::Picture picture;
    ASSERT_TRUE(image::Load(path.string(), picture).ok());
    ASSERT_EQ(picture.width, 480);
    ASSERT_EQ(picture.height, 360);
    for (auto [x, y] : {std::pair{10, 10}, {200, 300}, {300, 20}, {470, 350}}) {
        const std::uint8_t* p = &picture.frames[0].pixels[(static_cast<std::size_t>(y) * 480 + x) * 4];
        EXPECT_TRUE(Near(RGB(p[2], p[1], p[0]), Halves(x, y), 8)) << x << "," << y;
    }
    EXPECT_TRUE(m_spy.boxes.empty());
    EXPECT_FALSE(std::filesystem::exists(m_temp / "photo.jpg.part"));
}

TEST_F(StaticExTest, AnUnwritablePathShowsTheWarningAndLeavesNoFile) {
    // Tests may run as root, whom a read-only folder does not stop; a path through a file stops everyone.
    testing_support::WriteFileBytes(m_temp / "plain", "x");
    const struct {
        const char* name;
        std::filesystem::path path;
    } cases[] = {
        {"under a file", m_temp / "plain" / "photo.jpg"},
        {"missing folder", m_temp / "missing" / "photo.jpg"},
    };
    for (const auto& c : cases) {
        m_spy.boxes.clear();
        EXPECT_FALSE(CStaticEx::SaveJpeg(MakeFrame(64, 48, Green), CString(c.path.string().c_str()), m_spy))
            << c.name;
        ASSERT_EQ(m_spy.boxes.size(), 1u) << c.name;
        EXPECT_GE(m_spy.boxes[0].Find(CString(c.path.string().c_str())), 0) << c.name;
        EXPECT_EQ(m_spy.captions[0], CString(L"警告")) << c.name;
        EXPECT_EQ(m_spy.boxTypes[0], static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.name;
    }
    m_spy.boxes.clear();
    EXPECT_FALSE(
        CStaticEx::SaveJpeg(VideoFrameRef(), CString((m_temp / "empty.jpg").string().c_str()), m_spy));
    EXPECT_EQ(m_spy.boxes.size(), 1u) << "an empty frame is not saved either";
    EXPECT_FALSE(std::filesystem::exists(m_temp / "empty.jpg"));
}

TEST_F(StaticExTest, RenderWithClockAndFloatButtons) {
    FrameNeighbours::PublishHostPip(true);
    m_spy.hostFrame = true;
    m_spy.adShown = true;
    m_spy.seconds = 3725;
    CStaticEx& preview = Make(0, 0, 480, 360);
    preview.SetRegionRect(220, 1, 480, 196, 1.0f);
    Show(MakeFrame(480, 360, Halves));
    SendMessage(preview.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(400, 100));
    UpdateWindow(preview.m_hWnd);
    EXPECT_EQ(Pixel(12, 11), RGB(255, 76, 0));
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(preview.m_hWnd, (dir / "Preview.png").string()));
}

}  // namespace
