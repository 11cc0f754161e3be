// The colour picker and its palette, driven by headless input as a user would: a press and release keep the
// palette open and a cell click then picks the cell's colour; a drag onto another window picks its pixel;
// grid lines and the bottom strip; the same colour sends nothing; the palette stays inside the screen; the
// class is registered for each opening (a failed registration fails the opening); and the eyedropper cursor's
// planes.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/controls/CommonControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"
#include "platform/mfc/CColorDialog.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/ColorPicker.h"
#include "tests/common/BuildPaths.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// The picker's control id, which arrives in the low word of WM_COMMAND and is matched in
// Commands().
constexpr int kPickerId = 77;

// Puts a picker on a frameless parent at a known place on an 800 x 600 headless screen. The tests
// steer it with mouse input and judge it by the palette's state, the picker's colour and the
// number of commands the parent receives.
class ColorPickerTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000);
        (void)ui::RegisterStandardControls();
        // The tests rely on this size: the points at 530, 330 and 700, 500 must lie on the screen,
        // and the palette positions near the edges are worked out from 800 and 600.
        ui::headless::SetScreenSize(800, 600);
        ASSERT_TRUE(m_parent.CreateEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                                      nullptr, nullptr));
        // With the parent at 100, 100 and no frame, the picker covers 120, 120 to 160, 140 on the
        // screen.
        ASSERT_TRUE(m_picker.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 20, 60, 40),
                                    &m_parent, kPickerId));
        uitest::Pump();
        // Forgets the messages from creating the windows, so that Commands() counts from zero.
        uitest::Recorder::Get().Clear();
    }
    void TearDown() override {
        m_picker.DestroyWindow();
        m_parent.DestroyWindow();
        ui::headless::ResetInput();
        uitest::UiTest::TearDown();
        sys::Clock::SetReal();
    }

    // Pumps after the move, so the hover handling has run before the caller reads the hot cell,
    // the colour or the cursor.
    void MoveTo(POINT screen) {
        ui::headless::MouseMove(screen.x, screen.y);
        uitest::Pump();
    }
    POINT PickerPoint() const {
        // The centre of the 40 x 20 picker, which is 140, 130 on the screen while the parent is at
        // 100, 100.
        POINT p{20, 10};
        m_picker.ClientToScreen(&p);
        return p;
    }
    // A point of the open palette's client area on the screen.
    POINT PalettePoint(int x, int y) const {
        POINT p{x, y};
        ::ClientToScreen(m_picker.GetPaletteWindow(), &p);
        return p;
    }
    // Cells are numbered by row, 19 to a row, and repeat every 10 pixels: 9 of cell and 1 of grid
    // line, so an offset of 4 is the centre. Index 62 is row 3, column 5, which gives client point
    // 54, 34.
    POINT CellCentre(int index) const { return PalettePoint(index % 19 * 10 + 4, index / 19 * 10 + 4); }
    // The press opens the palette, and a release over the picker itself must not count as a pick.
    // A failed assertion here leaves this helper but not the calling test, which goes on.
    void OpenByClick() {
        MoveTo(PickerPoint());
        ui::headless::MouseDown(ui::headless::Button::Left);
        uitest::Pump();
        ui::headless::MouseUp(ui::headless::Button::Left);
        uitest::Pump();
        ASSERT_TRUE(m_picker.IsPaletteOpen()) << "press and release keep the palette";
    }
    // Counts a command when it reached the parent, carries the picker's id and names the picker's
    // handle as sender. The count runs from the last Clear() of the recorder.
    int Commands() const {
        int count = 0;
        for (const auto& call : uitest::Recorder::Get().Calls())
            if (call.hwnd == m_parent.m_hWnd && call.message == WM_COMMAND &&
                LOWORD(call.wParam) == kPickerId && call.lParam == reinterpret_cast<LPARAM>(m_picker.m_hWnd))
                ++count;
        return count;
    }

    CWnd m_parent;
    CColorPicker m_picker;
};

TEST_F(ColorPickerTest, AClickOnACellPicksItsPresetColour) {
    // Cells are written as row * 19 + column. The expected colours follow from n read as three
    // base-six digits, each times 51: 20 is 0, 3, 2 and gives 0, 153, 102; 211 is 5, 5, 1 and
    // gives 255, 255, 51; 113 is 3, 0, 5 and gives 153, 0, 255.
    const struct {
        int cell;
        COLORREF colour;
    } cases[] = {
        {0 * 19 + 0, RGB(255, 255, 255)},                                  // grey column, top
        {4 * 19 + 0, RGB(163, 163, 163)}, {2 * 19 + 4, RGB(0, 153, 102)},  // n = 20
        {7 * 19 + 18, RGB(255, 255, 51)},                                  // n = (18 + 17) * 6 + 1 = 211
        {11 * 19 + 1, RGB(153, 0, 255)},                                   // n = 18 * 6 + 5 = 113
    };
    // The recorder is not cleared between cases, so the expected count grows by one each time.
    // This works because each case picks a colour other than the one before.
    int expectedCommands = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(CColorPicker::CellColor(c.cell), c.colour) << "cell " << c.cell;
        OpenByClick();
        MoveTo(CellCentre(c.cell));
        EXPECT_EQ(CColorPicker::GetPaletteHotCell(), c.cell);
        ui::headless::Click();
        uitest::Pump();
        EXPECT_FALSE(m_picker.IsPaletteOpen()) << "cell " << c.cell;
        EXPECT_EQ(m_picker.GetColor(), c.colour) << "cell " << c.cell;
        EXPECT_EQ(Commands(), ++expectedCommands) << "cell " << c.cell;
        WNDCLASS wc;
        // The class must be gone after closing, since the next opening registers the same name
        // again and would fail if it still existed.
        EXPECT_FALSE(GetClassInfo(nullptr, L"ColorPalette", &wc)) << "unregistered on closing";
    }
}

TEST_F(ColorPickerTest, DraggingOntoAnotherWindowPicksItsPixel) {
    // A colour that is neither black like the desktop nor made of multiples of 51 like the
    // coloured cells, so a match can hardly come from anywhere but this window.
    const COLORREF paint = RGB(12, 200, 77);
    HWND other = uitest::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE);
    ::SetWindowPos(other, nullptr, 500, 300, 80, 60, SWP_NOZORDER);
    // Paints the whole 80 x 60 client area, so the probe at 530, 330, which is 30, 30 inside the
    // window, reads this colour.
    uitest::Recorder::Get().On(other, WM_PAINT, [&](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        gdi::FillSolidRect(dc, RECT{0, 0, 80, 60}, paint);
        EndPaint(hwnd, &ps);
        return 0;
    });
    ::InvalidateRect(other, nullptr, TRUE);
    uitest::Pump();

    MoveTo(PickerPoint());
    // The button stays down from here until after the move, which makes this a drag. The palette
    // is already open on the press.
    ui::headless::MouseDown(ui::headless::Button::Left);
    uitest::Pump();
    ASSERT_TRUE(m_picker.IsPaletteOpen());
    MoveTo(POINT{530, 330});
    EXPECT_EQ(CColorPicker::GetPaletteColor(), paint) << "the eyedropper follows the pixel under the pointer";
    EXPECT_EQ(GetCursor(), m_picker.GetEyedropperCursor());
    // Released away from the picker, the button picks the colour under the pointer and closes the
    // palette, whereas a release over the picker would keep it open.
    ui::headless::MouseUp(ui::headless::Button::Left);
    uitest::Pump();
    EXPECT_FALSE(m_picker.IsPaletteOpen());
    EXPECT_EQ(m_picker.GetColor(), paint);
    EXPECT_EQ(Commands(), 1);
    DestroyWindow(other);
}

TEST_F(ColorPickerTest, DraggingOntoTheBareDesktopReadsTheScreen) {
    // No window of ours lies under the point, so the colour comes from the screen: the black desktop.
    m_picker.SetColor(RGB(1, 2, 3));
    uitest::Pump();
    uitest::Recorder::Get().Clear();
    // Checks the premise of the test: were there a window at this point, the colour would be read
    // from it and the route through the screen would go untested.
    ASSERT_EQ(::WindowFromPoint(POINT{700, 500}), nullptr);
    ASSERT_EQ(ui::headless::ScreenPixel(700, 500), RGB(0, 0, 0));

    MoveTo(PickerPoint());
    ui::headless::MouseDown(ui::headless::Button::Left);
    uitest::Pump();
    ASSERT_TRUE(m_picker.IsPaletteOpen());
    MoveTo(POINT{700, 500});
    EXPECT_EQ(CColorPicker::GetPaletteColor(), RGB(0, 0, 0));
    EXPECT_EQ(GetCursor(), m_picker.GetEyedropperCursor());
    ui::headless::MouseUp(ui::headless::Button::Left);
    uitest::Pump();
    EXPECT_FALSE(m_picker.IsPaletteOpen());
    EXPECT_EQ(m_picker.GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(Commands(), 1);
}

TEST_F(ColorPickerTest, GridLinesClearTheHotCellAndTheStripShowsTheSavedColour) {
    // A colour unlike the cell used below, so the strip check can tell the saved colour from the
    // one last hovered.
    m_picker.SetColor(RGB(1, 2, 3));
    uitest::Pump();
    uitest::Recorder::Get().Clear();
    OpenByClick();
    const int cell = 3 * 19 + 5;
    MoveTo(CellCentre(cell));
    EXPECT_EQ(CColorPicker::GetPaletteHotCell(), cell);
    EXPECT_EQ(CColorPicker::GetPaletteColor(), CColorPicker::CellColor(cell));
    // A grid line (client x 59 lies between columns 5 and 6): no hot cell, the colour stays.
    MoveTo(PalettePoint(59, 34));
    // The value -1 stands for no cell. The colour is kept apart from the hot cell, so crossing a
    // line does not make the preview flicker back.
    EXPECT_EQ(CColorPicker::GetPaletteHotCell(), -1);
    EXPECT_EQ(CColorPicker::GetPaletteColor(), CColorPicker::CellColor(cell));
    // The bottom strip shows the colour the picker had, in the preview and as text.
    MoveTo(PalettePoint(100, 135));
    EXPECT_EQ(CColorPicker::GetPaletteColor(), RGB(1, 2, 3));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    // The accessors are current after the move, but the pixels are not until the palette has
    // repainted, so the queue is run before they are probed.
    uitest::Pump();
    EXPECT_EQ(ui::headless::WindowPixel(m_picker.GetPaletteWindow(), 20, 134), RGB(1, 2, 3));
    EXPECT_EQ(ui::headless::WindowPixel(m_picker.GetPaletteWindow(), 4, 124), RGB(0, 0, 0))
        << "preview frame";

    // The open palette with a hot cell, kept for review; probes of each piece.
    MoveTo(CellCentre(cell));
    uitest::Pump();
    const HWND palette = m_picker.GetPaletteWindow();
    // Column 0 covers x = 0 to 8, so x = 9 is the line to its right.
    EXPECT_EQ(ui::headless::WindowPixel(palette, 9, 50), RGB(0, 0, 0)) << "grid line";
    // This point is the centre of row 4 in column 0, the cell the preset test expects to be the
    // same grey.
    EXPECT_EQ(ui::headless::WindowPixel(palette, 4, 44), RGB(163, 163, 163)) << "grey column";
    EXPECT_EQ(ui::headless::WindowPixel(palette, 100, 146), RGB(192, 192, 192)) << "strip";
    EXPECT_NE(ui::headless::WindowPixel(palette, 172, 131), RGB(192, 192, 192)) << "more-colours button";
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(palette, (dir / "ColorPalette.png").string()));

    // Picking the colour the picker already has sends nothing.
    m_picker.SetColor(CColorPicker::CellColor(cell));
    uitest::Pump();
    uitest::Recorder::Get().Clear();
    // The pointer still rests on the cell, whose colour has just become the picker's own. The
    // click therefore closes the palette but changes nothing, and no command is due.
    ui::headless::Click();
    uitest::Pump();
    EXPECT_FALSE(m_picker.IsPaletteOpen());
    EXPECT_EQ(Commands(), 0);
}

TEST_F(ColorPickerTest, ThePaletteOpensInsideTheScreen) {
    // The picker's window rectangle for each parent position (the picker sits at 20, 20 .. 60, 40 inside),
    // and where the 191 x 150 palette must open on the 800 x 600 screen.
    const struct {
        const char* where;
        CPoint parent;
        CPoint palette;
    } cases[] = {
        {"below the picker", CPoint(100, 100), CPoint(120, 139)},
        {"near the right edge", CPoint(700, 100), CPoint(800 - 191, 139)},
        {"near the bottom edge", CPoint(100, 520), CPoint(120, 559 - 150)},
        {"in the bottom-right corner", CPoint(740, 540), CPoint(800 - 191, 579 - 150)},
    };
    for (const auto& c : cases) {
        m_parent.SetWindowPos(nullptr, c.parent.x, c.parent.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        uitest::Pump();
        OpenByClick();
        CRect palette;
        ::GetWindowRect(m_picker.GetPaletteWindow(), &palette);
        EXPECT_EQ(palette.TopLeft(), c.palette) << c.where;
        EXPECT_EQ(palette.Size(), CSize(191, 150)) << c.where;
        EXPECT_LE(palette.right, 800) << c.where;
        EXPECT_LE(palette.bottom, 600) << c.where;
        // Closed without a change: the palette's release with the picker's own colour.
        m_picker.SendMessage(WM_LBUTTONUP, m_picker.GetColor(), 0);
        uitest::Pump();
        EXPECT_FALSE(m_picker.IsPaletteOpen()) << c.where;
        // Clears the mouse state before the picker moves, so the next case starts its click
        // afresh.
        ui::headless::ResetInput();
    }
    EXPECT_EQ(Commands(), 0);
}

TEST_F(ColorPickerTest, TheMoreColoursButtonOpensTheColourDialog) {
    // The colour dialog runs modally inside the picker; a helper window's message, posted again until the
    // dialog is up, answers it from the dialog's own loop.
    constexpr UINT kAnswer = WM_USER + 61;
    // The answering message goes to a separate window, because the test's own code is held up in
    // Pump() while the dialog runs and needs someone inside the dialog's loop to act for it.
    const HWND helper = uitest::MakeWindow();
    const struct {
        const char* name;
        int answer;
        COLORREF colour;  // the picker's colour afterwards
        int commands;
    } cases[] = {
        {"cancelled", IDCANCEL, RGB(1, 2, 3), 0},
        {"accepted", IDOK, RGB(18, 52, 86), 1},
    };
    for (const auto& c : cases) {
        // Both cases start from the same colour: the cancelled one must keep it, and the accepted
        // one must change it to count as a change.
        m_picker.SetColor(RGB(1, 2, 3));
        uitest::Pump();
        uitest::Recorder::Get().Clear();
        bool answered = false;
        uitest::Recorder::Get().On(helper, kAnswer, [&](HWND, WPARAM, LPARAM) -> LRESULT {
            const HWND dialog = GetActiveWindow();
            // The active window is taken for the dialog once it contains the red field. Until then
            // the message posts itself again, so it does not matter how many messages pass before
            // the dialog is up.
            if (dialog == nullptr || GetDlgItem(dialog, IDC_COLORDLG_RED) == nullptr) {
                PostMessage(helper, kAnswer, 0, 0);
                return 0;
            }
            answered = true;
            if (c.answer == IDOK) {
                // The three fields together give RGB(18, 52, 86), the colour expected for the
                // accepted case.
                SetWindowText(GetDlgItem(dialog, IDC_COLORDLG_RED), L"18");
                SetWindowText(GetDlgItem(dialog, IDC_COLORDLG_GREEN), L"52");
                SetWindowText(GetDlgItem(dialog, IDC_COLORDLG_BLUE), L"86");
            }
            // Posted and not sent, so this handler returns before the dialog handles the button
            // and starts to close.
            PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(c.answer), 0);
            return 0;
        });
        OpenByClick();
        // Over the button the palette lets the pointer go, so the button takes the click.
        MoveTo(PalettePoint(174, 133));
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
        // Has to be queued before Pump(), which handles the click, enters the modal dialog and
        // comes back after it has been answered.
        PostMessage(helper, kAnswer, 0, 0);
        ui::headless::Click();
        uitest::Pump();
        EXPECT_TRUE(answered) << c.name;
        EXPECT_FALSE(m_picker.IsPaletteOpen()) << c.name;
        EXPECT_EQ(m_picker.GetColor(), c.colour) << c.name;
        EXPECT_EQ(Commands(), c.commands) << c.name;
    }
    DestroyWindow(helper);
}

TEST_F(ColorPickerTest, AFailedClassRegistrationFailsTheOpening) {
    // Takes the palette's class name first, so the registration made on opening finds it in use
    // and fails.
    WNDCLASS wc{};
    wc.lpfnWndProc = uitest::RecordingProc;
    wc.lpszClassName = L"ColorPalette";
    ASSERT_NE(RegisterClass(&wc), 0);
    const COLORREF before = m_picker.GetColor();
    MoveTo(PickerPoint());
    ui::headless::MouseDown(ui::headless::Button::Left);
    uitest::Pump();
    ui::headless::MouseUp(ui::headless::Button::Left);
    uitest::Pump();
    EXPECT_FALSE(m_picker.IsPaletteOpen());
    // A failed opening must leave no half-open state: no window handle, the old colour and no
    // command, even though a full press and release took place.
    EXPECT_EQ(m_picker.GetPaletteWindow(), nullptr);
    EXPECT_EQ(m_picker.GetColor(), before);
    EXPECT_EQ(Commands(), 0);
    // Frees the name for later tests. That it succeeds also shows that the picker did not
    // unregister a class it had not registered itself.
    EXPECT_TRUE(UnregisterClass(L"ColorPalette", nullptr));
}

TEST_F(ColorPickerTest, TheEyedropperPlanesCarryThePatternInTheTopLeftCorner) {
    const int w = GetSystemMetrics(SM_CXCURSOR), h = GetSystemMetrics(SM_CYCURSOR);
    // The pattern is 16 x 16 and sits in a plane of the system's cursor size, so the plane must be
    // at least that large for the row tables to apply.
    ASSERT_TRUE(w >= 16 && w <= 99 && h >= 16 && h <= 99);
    ASSERT_NE(m_picker.GetEyedropperCursor(), nullptr);
    ICONINFO info{};
    // GetIconInfo hands out new bitmaps that belong to the caller, which is why they are deleted
    // at the end.
    ASSERT_TRUE(GetIconInfo(m_picker.GetEyedropperCursor(), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 0u);
    // Row 15 is the last row of the pattern, so the hot spot is its bottom-left corner and not
    // that of the whole cursor.
    EXPECT_EQ(info.yHotspot, 15u);
    // A mono cursor: the AND plane above the XOR plane, rows padded to 16 bits.
    BITMAP bm{};
    ASSERT_NE(GetObject(info.hbmMask, sizeof bm, &bm), 0);
    ASSERT_EQ(bm.bmWidth, w);
    ASSERT_EQ(bm.bmHeight, 2 * h);
    // Both planes are read in one go: a 32 x 32 cursor has 4 bytes a row and 64 rows, 256 bytes in
    // all.
    std::vector<BYTE> bits(static_cast<std::size_t>(bm.bmWidthBytes) * bm.bmHeight);
    ASSERT_EQ(GetBitmapBits(info.hbmMask, static_cast<LONG>(bits.size()), bits.data()),
              static_cast<LONG>(bits.size()));
    const BYTE andRows[16][2] = {{0xFF, 0xF1}, {0xFF, 0xE0}, {0xFF, 0xC0}, {0xFF, 0x00},
                                 {0xFF, 0x81}, {0xFF, 0x03}, {0xFE, 0x07}, {0xFC, 0x17},
                                 {0xF8, 0x3F}, {0xF0, 0x7F}, {0xE0, 0xFF}, {0xC1, 0xFF},
                                 {0x83, 0xFF}, {0x87, 0xFF}, {0x0F, 0xFF}, {0x3F, 0xFF}};
    const BYTE xorRows[16][2] = {{0x00, 0x00}, {0x00, 0x0C}, {0x00, 0x08}, {0x00, 0x10},
                                 {0x00, 0x00}, {0x00, 0x40}, {0x00, 0xE0}, {0x01, 0xC0},
                                 {0x03, 0x80}, {0x07, 0x00}, {0x0E, 0x00}, {0x1C, 0x00},
                                 {0x38, 0x00}, {0x30, 0x00}, {0x40, 0x00}, {0x00, 0x00}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit of its byte. For x = 10 this reads byte 1 and
            // shifts it right by 7 - 2 = 5.
            const auto bit = [&](int row) {
                return (bits[row * bm.bmWidthBytes + x / 8] >> (7 - x % 8)) & 1;
            };
            // Outside the pattern the AND bit must be 1 and the XOR bit 0, the pair that leaves
            // the screen as it is, so a larger cursor stays transparent there.
            const int expectedAnd = x < 16 && y < 16 ? (andRows[y][x / 8] >> (7 - x % 8)) & 1 : 1;
            const int expectedXor = x < 16 && y < 16 ? (xorRows[y][x / 8] >> (7 - x % 8)) & 1 : 0;
            ASSERT_EQ(bit(y), expectedAnd) << "AND at " << x << "," << y;
            // The XOR plane begins h rows down in the same bitmap, so its row y is row h + y.
            ASSERT_EQ(bit(h + y), expectedXor) << "XOR at " << x << "," << y;
        }
    }
    DeleteObject(info.hbmMask);
    // For a monochrome cursor both planes are in hbmMask and there is no colour bitmap, so this
    // handle can be null.
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
}

}  // namespace
