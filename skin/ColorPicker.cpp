#include "skin/ColorPicker.h"

#include <cstdio>

#include "core/Logger.h"
#include "core/StringTable.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"
#include "platform/mfc/CColorDialog.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowRole.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

namespace {

constexpr wchar_t kPaletteClass[] = L"ColorPalette";
constexpr int kCell = 10;
constexpr int kColumns = 19;
constexpr int kGridHeight = 120;
constexpr UINT kPaletteFontString = 915;
constexpr RECT kStrip = {0, 120, 150, 145};
constexpr RECT kPreview = {5, 125, 40, 143};
constexpr BYTE kCharsetChineseBig5 = 136;
constexpr BYTE kOutStrokePrecis = 3;
constexpr BYTE kClipStrokePrecis = 2;
constexpr BYTE kDraftQuality = 1;

constexpr BYTE kAndPattern[32] = {0xFF, 0xF1, 0xFF, 0xE0, 0xFF, 0xC0, 0xFF, 0x00, 0xFF, 0x81, 0xFF,
                                  0x03, 0xFE, 0x07, 0xFC, 0x17, 0xF8, 0x3F, 0xF0, 0x7F, 0xE0, 0xFF,
                                  0xC1, 0xFF, 0x83, 0xFF, 0x87, 0xFF, 0x0F, 0xFF, 0x3F, 0xFF};
constexpr BYTE kXorPattern[32] = {0x00, 0x00, 0x00, 0x0C, 0x00, 0x08, 0x00, 0x10, 0x00, 0x00, 0x00,
                                  0x40, 0x00, 0xE0, 0x01, 0xC0, 0x03, 0x80, 0x07, 0x00, 0x0E, 0x00,
                                  0x1C, 0x00, 0x38, 0x00, 0x30, 0x00, 0x40, 0x00, 0x00, 0x00};
constexpr BYTE kGreys[12] = {255, 232, 209, 186, 163, 140, 117, 94, 71, 48, 23, 0};

// The palette's state: one palette at a time in the process; the hot cell survives from one opening to the
// next.
struct PaletteState {
    HWND owner = nullptr;
    COLORREF current = 0;
    COLORREF saved = 0;
    POINT press{};
    bool moved = false;
    int hot = -1;
    HFONT font = nullptr;
    HWND moreButton = nullptr;
};
PaletteState g_palette;

RECT CellRect(int index) {
    const int x = index % kColumns * kCell, y = index / kColumns * kCell;
    return RECT{x, y, x + kCell, y + kCell};
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    gdi::FillSolidRect(dc, r, colour);
}

void EraseBackground(HDC dc) {
    for (int k = 0; k < 18; ++k) Fill(dc, RECT{10 * k + 9, 0, 10 * k + 10, kGridHeight}, 0);
    for (int m = 0; m < 12; ++m) Fill(dc, RECT{0, 10 * m + 9, 190, 10 * m + 10}, 0);
    RECT strip{0, 120, CColorPicker::kPaletteWidth, CColorPicker::kPaletteHeight};
    ::FillRect(dc, &strip, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
    CRect frame(kPreview);
    frame.InflateRect(1, 1);
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    ::FrameRect(dc, &frame, black);
}

void PaintPalette(HDC dc) {
    for (int r = 0; r < 12; ++r)
        Fill(dc, RECT{0, 10 * r, 9, 10 * r + 9}, RGB(kGreys[r], kGreys[r], kGreys[r]));
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 18; ++k)
            for (int i = 0; i < 6; ++i) {
                const int x = 10 * k + 10, y = 60 * j + 10 * i;
                Fill(dc, RECT{x, y, x + 9, y + 9}, CColorPicker::CellColor((6 * j + i) * kColumns + k + 1));
            }
    if (g_palette.hot >= 0) {
        const RECT hot = CellRect(g_palette.hot);
        ::DrawFocusRect(dc, &hot);
    }
    Fill(dc, kPreview, g_palette.current);
    wchar_t value[8];
    std::swprintf(value, 8, L"#%02X%02X%02X", GetRValue(g_palette.current), GetGValue(g_palette.current),
                  GetBValue(g_palette.current));
    HGDIOBJ oldFont =
        ::SelectObject(dc, g_palette.font != nullptr ? g_palette.font : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, 0);
    ::TextOutW(dc, 80, 127, value, 7);
    ::SelectObject(dc, oldFont);
}

void DrawMoreColoursButton(const DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
    const bool pressed = item->itemState == (ODS_SELECTED | ODS_FOCUS);
    const COLORREF light = pressed ? 0 : RGB(255, 255, 255), dark = pressed ? RGB(255, 255, 255) : 0;
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, light);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, light);
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, dark);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, dark);
    const int shift = pressed ? 1 : 0;
    const COLORREF fills[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0)};
    for (int s = 0; s < 3; ++s) {
        const int x = r.left + 3 + 2 * s + shift, y = r.top + 3 + 2 * s + shift;
        Fill(dc, RECT{x - 1, y - 1, x + 6, y + 6}, ::GetSysColor(COLOR_3DDKSHADOW));
        Fill(dc, RECT{x, y, x + 5, y + 5}, fills[s]);
    }
}

COLORREF ReadPixel(POINT screen) {
    // The program's own windows are read from their surfaces; anything else from the screen.
    HWND under = ::WindowFromPoint(screen);
    if (under != nullptr) {
        RECT window;
        ::GetWindowRect(under, &window);
        HDC dc = ::GetWindowDC(under);
        const COLORREF c = ::GetPixel(dc, screen.x - window.left, screen.y - window.top);
        ::ReleaseDC(under, dc);
        if (c != CLR_INVALID) return c;
    }
    HDC screenDc = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(screenDc, screen.x, screen.y);
    ::ReleaseDC(nullptr, screenDc);
    return c;
}

void InvalidateStrip(HWND palette) {
    ::InvalidateRect(palette, &kStrip, TRUE);
}

void PaletteMouseMove(HWND palette, LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(palette, &pt);
    if (pt.x == g_palette.press.x && pt.y == g_palette.press.y) return;
    g_palette.moved = true;
    const HWND under = ::WindowFromPoint(pt);
    const COLORREF pixel = ReadPixel(pt);
    CRect window;
    ::GetWindowRect(palette, &window);
    bool arrow = false;
    if (window.PtInRect(pt)) {
        const int x = pt.x - window.left, y = pt.y - window.top;
        int hot = -1;
        if (y < kGridHeight) {
            hot = (x % kCell == 0 || y % kCell == 0) ? -1 : y / kCell * kColumns + x / kCell;
        } else {
            g_palette.current = g_palette.saved;
            if (under != nullptr && under == g_palette.moreButton) {
                ::ReleaseCapture();
            } else {
                arrow = true;
            }
            InvalidateStrip(palette);
        }
        if (hot != g_palette.hot) {
            if (g_palette.hot >= 0) {
                const RECT old = CellRect(g_palette.hot);
                ::InvalidateRect(palette, &old, TRUE);
            }
            if (hot >= 0) {
                g_palette.current = pixel;
                const RECT cell = CellRect(hot);
                ::InvalidateRect(palette, &cell, TRUE);
            }
            InvalidateStrip(palette);
            g_palette.hot = hot;
        }
    } else {
        g_palette.current = pixel;
        InvalidateStrip(palette);
    }
    ::PostMessage(g_palette.owner, WM_SETCURSOR, 0, arrow ? 1 : 0);
}

void PaletteRelease(LPARAM lParam) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (g_palette.moved || (pt.x == g_palette.press.x && pt.y == g_palette.press.y))
        ::PostMessage(g_palette.owner, WM_LBUTTONUP, g_palette.current, lParam);
}

LRESULT PaletteProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            g_palette.owner = create->hwndParent;
            g_palette.current = ::GetSysColor(COLOR_BTNFACE);
            const CString face = LoadResString(kPaletteFontString);
            g_palette.font =
                ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, kCharsetChineseBig5, kOutStrokePrecis,
                              kClipStrokePrecis, kDraftQuality, VARIABLE_PITCH, face.GetString());
            g_palette.moreButton = ::CreateWindowEx(
                0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 167, 126, 16, 16, hwnd,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(CColorPicker::kMoreColoursId)), nullptr,
                nullptr);
            return 0;
        }
        case WM_DESTROY:
            if (g_palette.font != nullptr) ::DeleteObject(g_palette.font);
            g_palette.font = nullptr;
            g_palette.moreButton = nullptr;
            return 0;
        case CColorPicker::kSetColourMessage:
            g_palette.current = g_palette.saved = static_cast<COLORREF>(wParam);
            return 0;
        case WM_LBUTTONDOWN:
            g_palette.press = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            g_palette.moved = false;
            ::InvalidateRect(hwnd, &kPreview, TRUE);
            return 0;
        case WM_MOUSEMOVE:
            PaletteMouseMove(hwnd, lParam);
            return 0;
        case WM_LBUTTONUP:
            PaletteRelease(lParam);
            return 0;
        case WM_ACTIVATE:
            // Leaving the palette after the pointer has moved commits the colour under it.
            if (LOWORD(wParam) == WA_INACTIVE) PaletteRelease(lParam);
            return 0;
        case WM_COMMAND:
            ::PostMessage(g_palette.owner, CColorPicker::kMoreColoursMessage, 0, 0);
            return 0;
        case WM_ERASEBKGND: {
            LRESULT erased = ::DefWindowProc(hwnd, message, wParam, lParam);
            EraseBackground(reinterpret_cast<HDC>(wParam));
            return erased;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hwnd, &ps);
            PaintPalette(dc);
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (wParam == static_cast<WPARAM>(CColorPicker::kMoreColoursId)) {
                DrawMoreColoursButton(item);
                return TRUE;
            }
            break;
        }
        default:
            break;
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void CColorPicker::BuildCursorPlanes(int width, int height, std::vector<BYTE>& andPlane,
                                     std::vector<BYTE>& xorPlane) {
    const std::size_t size = static_cast<std::size_t>(width) * height / 8;
    andPlane.assign(size, 0xFF);
    xorPlane.assign(size, 0x00);
    for (int r = 0; r < 16; ++r) {
        const std::size_t at = static_cast<std::size_t>(r) * width / 8;
        andPlane[at] = kAndPattern[2 * r];
        andPlane[at + 1] = kAndPattern[2 * r + 1];
        xorPlane[at] = kXorPattern[2 * r];
        xorPlane[at + 1] = kXorPattern[2 * r + 1];
    }
}

CColorPicker::CColorPicker() : m_colour(::GetSysColor(COLOR_BTNFACE)) {
    const int w = ::GetSystemMetrics(SM_CXCURSOR), h = ::GetSystemMetrics(SM_CYCURSOR);
    if (w >= 16 && w <= 99 && h >= 16 && h <= 99) {
        std::vector<BYTE> andPlane, xorPlane;
        BuildCursorPlanes(w, h, andPlane, xorPlane);
        m_cursor = ::CreateCursor(nullptr, 0, 15, w, h, andPlane.data(), xorPlane.data());
    }
}

CColorPicker::~CColorPicker() {
    if (m_paletteOpen) ClosePalette();
    if (m_cursor != nullptr) ::DestroyCursor(m_cursor);
}

int CColorPicker::GetPaletteHotCell() {
    return g_palette.hot;
}

COLORREF CColorPicker::GetPaletteColor() {
    return g_palette.current;
}

COLORREF CColorPicker::CellColor(int index) {
    if (index < 0 || index >= 12 * kColumns) return CLR_INVALID;
    const int row = index / kColumns, column = index % kColumns;
    if (column == 0) return RGB(kGreys[row], kGreys[row], kGreys[row]);
    const int k = column - 1, j = row / 6, i = row % 6;
    const int n = (18 * j + k) * 6 + i;
    return RGB(51 * (n / 36), 51 * ((n / 6) % 6), 51 * (n % 6));
}

void CColorPicker::SetColor(COLORREF colour) {
    m_colour = colour;
    const int id = LOWORD(::GetWindowLongPtr(m_hWnd, GWL_ID));
    if (HWND parent = ::GetParent(m_hWnd))
        ::PostMessage(parent, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(m_hWnd));
    Invalidate();
}

BOOL CColorPicker::OpenPalette(CPoint screenPoint) {
    (void)screenPoint;
    if (m_paletteOpen) return TRUE;
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = PaletteProc;
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kPaletteClass;
    if (::RegisterClass(&wc) == 0) {
        // Opening fails as when the window cannot be made; no exception leaves the control.
        WriteLog(LOG_ERROR, "ColorPalette class registration failed.");
        return FALSE;
    }
    CDC* dc = GetDC();
    const int screenWidth = dc->GetDeviceCaps(HORZRES), screenHeight = dc->GetDeviceCaps(VERTRES);
    ReleaseDC(dc);
    CRect picker;
    GetWindowRect(&picker);
    int left = picker.left;
    if (left > screenWidth - kPaletteWidth) left = screenWidth - kPaletteWidth;
    if (left < 0) left = 0;
    int top = picker.bottom - 1;
    if (top > screenHeight - kPaletteHeight) top -= kPaletteHeight;
    m_palette = ::CreateWindowEx(WS_EX_TOPMOST, kPaletteClass, L"Palatte", WS_POPUP | WS_BORDER, left, top,
                                 kPaletteWidth, kPaletteHeight, m_hWnd, nullptr, nullptr, nullptr);
    if (m_palette == nullptr) {
        ::UnregisterClass(kPaletteClass, nullptr);
        return FALSE;
    }
    // A drop-down palette under the pointer's capture: a desktop's window manager leaves it alone.
    ui::SetPopupRole(m_palette, ui::PopupRole::DropDown);
    ::PostMessage(m_palette, kSetColourMessage, m_colour, 0);
    ::ShowWindow(m_palette, SW_SHOW);
    ::SetCapture(m_palette);
    m_paletteOpen = TRUE;
    return TRUE;
}

void CColorPicker::ClosePalette() {
    if (m_palette != nullptr) ::DestroyWindow(m_palette);
    m_palette = nullptr;
    ::UnregisterClass(kPaletteClass, nullptr);
    m_paletteOpen = FALSE;
}

void CColorPicker::ShowColourDialog() {
    ClosePalette();
    CColorDialog dialog(m_colour, CC_FULLOPEN, this);
    dialog.m_cc.Flags |= CC_FULLOPEN;
    if (dialog.DoModal() == IDOK) SetColor(dialog.GetColor());
}

LRESULT CColorPicker::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN: {
            const LRESULT result = CButton::WindowProc(message, wParam, lParam);
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(&pt);
            if (OpenPalette(CPoint(pt.x, pt.y))) {
                ::PostMessage(m_palette, WM_LBUTTONDOWN, m_colour, MAKELPARAM(pt.x, pt.y));
                if (CWnd* parent = GetParent()) {
                    CRect area;
                    GetWindowRect(&area);
                    parent->ScreenToClient(&area);
                    parent->InvalidateRect(&area, TRUE);
                }
            }
            return result;
        }
        case WM_LBUTTONUP:
            if (!m_paletteOpen) {
                // The press did not open the palette: the button's own click would reach the parent as the
                // same WM_COMMAND that reports a new colour, so the press just ends here.
                if (::GetCapture() == m_hWnd) ::ReleaseCapture();
                SetState(FALSE);
                return 0;
            }
            ClosePalette();
            if (static_cast<COLORREF>(wParam) == m_colour) {
                Invalidate();
            } else {
                SetColor(static_cast<COLORREF>(wParam));
            }
            return 0;
        case WM_SETCURSOR:
            if (m_paletteOpen && m_cursor != nullptr && LOWORD(lParam) != HTCLIENT) {
                ::SetCursor(m_cursor);
            } else {
                ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
            }
            return TRUE;
        case kMoreColoursMessage:
            ShowColourDialog();
            return 0;
        default:
            return CButton::WindowProc(message, wParam, lParam);
    }
}

void CColorPicker::Paint(CDC* dc) {
    CRect r;
    GetClientRect(&r);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF white = RGB(255, 255, 255);
    if (!m_paletteOpen) {
        dc->Draw3dRect(&r, white, shadow);
        CRect inner = r;
        inner.DeflateRect(1, 1);
        dc->Draw3dRect(&inner, face, face);
    }
    CRect swatch = r;
    swatch.DeflateRect(3, 3);
    dc->FillSolidRect(&swatch, m_colour);
    CRect edge = swatch;
    edge.InflateRect(1, 1);
    dc->Draw3dRect(&edge, shadow, white);
    // The notch in the bottom-right corner with its down arrow.
    const CRect notch(swatch.right - 6, swatch.bottom - 4, swatch.right, swatch.bottom);
    dc->FillSolidRect(&notch, face);
    for (int i = 0; i < 3; ++i) dc->FillSolidRect(notch.left + 1 + i, notch.top + 1 + i, 5 - 2 * i, 1, 0);
}

BOOL CColorPicker::OnEraseBkgnd(CDC* dc) {
    Paint(dc);
    return TRUE;
}

void CColorPicker::OnPaint() {
    CPaintDC dc(this);
    Paint(&dc);
}
