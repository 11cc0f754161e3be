#include "skin/SkinWin.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/base/TextConv.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowRegion.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/EnBitmap.h"
#include "skin/SkinDraw.h"
#include "skin/SkinFile.h"
#include "skin/SkinText.h"

namespace {

constexpr wchar_t kPersonality[] = L"Personality";
constexpr wchar_t kColours[] = L"Colours";
constexpr UINT kMoveByMouse = 0xF012;

UINT RegisterTextMessage(const wchar_t* name) {
    const UINT message = RegisterWindowMessage(name);
    // The text pointer means nothing in another process: such a message is never taken from outside.
    if (message != 0) ui::MarkPointerMessage(message);
    return message;
}

// A picture of [Personality]: the file-name part of the value in the ini's own folder.
BOOL LoadPersonalityPicture(CMyBitmap& picture, const wchar_t* iniFile, const CString& folder,
                            const wchar_t* key) {
    const CString value = SkinReadString(iniFile, kPersonality, key);
    if (value.IsEmpty()) return FALSE;
    CString path = folder;
    if (!path.IsEmpty() && path[path.GetLength() - 1] != L'/' && path[path.GetLength() - 1] != L'\\')
        path += L"/";
    path += GetFileTitlePart(value, TRUE);
    return picture.ReloadImage(path);
}

// region minus the rectangle, then moved.
void CutPiece(CRgn& piece, HRGN mask, const CRect& cut, int dx, int dy) {
    piece.DeleteObject();
    piece.CreateRectRgn(0, 0, 0, 0);
    CRgn rect;
    rect.CreateRectRgnIndirect(&cut);
    ::CombineRgn(piece, mask, rect, RGN_DIFF);
    if (dx != 0 || dy != 0) piece.OffsetRgn(dx, dy);
}

// The piece copied into a region that starts as the whole window rectangle, placed at (x, y), and added.
void AddPiece(HRGN out, const CRgn& piece, int x, int y, int width, int height) {
    HRGN copy = ::CreateRectRgn(0, 0, width, height);
    if (piece.m_hObject != nullptr) {
        ::CombineRgn(copy, piece, nullptr, RGN_COPY);
        ::OffsetRgn(copy, x, y);
    }
    ::CombineRgn(out, out, copy, RGN_OR);
    ::DeleteObject(copy);
}

void AddRect(HRGN out, int l, int t, int r, int b) {
    HRGN rect = ::CreateRectRgn(l, t, r, b);
    ::CombineRgn(out, out, rect, RGN_OR);
    ::DeleteObject(rect);
}

bool Inside(CPoint p, int l, int t, int r, int b) {
    return p.x >= l && p.x < r && p.y >= t && p.y < b;
}

}  // namespace

UINT GetCustomSetTextMessage() {
    static const UINT message = RegisterTextMessage(L"CustomSetText");
    return message;
}

UINT GetSetBottomTextMessage() {
    static const UINT message = RegisterTextMessage(L"SetBottomText");
    return message;
}

CSkinWin::~CSkinWin() {
    if (IsHooked()) HookWindowHandle(nullptr);
}

COLORREF CSkinWin::ReadColor(const wchar_t* section, const wchar_t* key, const wchar_t* iniFile,
                             COLORREF defaultValue) {
    return SkinReadColor(section, key, iniFile, defaultValue);
}

BOOL CSkinWin::LoadSkin(const wchar_t* iniFile) {
    if (m_loaded) return TRUE;
    // Registered now so that both numbers are known (and refused from outside) before any window needs them.
    (void)GetCustomSetTextMessage();
    (void)GetSetBottomTextMessage();
    const CString folder = GetFileFolder(iniFile);
    if (!LoadPersonalityPicture(m_top, iniFile, folder, L"Top")) return FALSE;
    if (!LoadPersonalityPicture(m_left, iniFile, folder, L"Left")) return FALSE;
    if (!LoadPersonalityPicture(m_right, iniFile, folder, L"Right")) return FALSE;
    if (!LoadPersonalityPicture(m_bottom, iniFile, folder, L"Bottom")) return FALSE;
    (void)LoadPersonalityPicture(m_background, iniFile, folder, L"Background");

    m_topHalf = m_top.Height() / 2;
    m_leftHalf = m_left.Width() / 2;
    m_rightHalf = m_right.Width() / 2;
    m_bottomHalf = m_bottom.Height() / 2;

    const auto readInt = [&](const wchar_t* key) { return SkinReadInt(iniFile, kPersonality, key, 0); };
    const auto atLeast = [](int value, int fixed) { return value <= fixed ? fixed + 1 : value; };
    m_titleLeft = readInt(L"TitleLeft");
    m_topRightStart = atLeast(m_top.Width() - readInt(L"TitleRight"), m_titleLeft);
    m_leftTopHeight = readInt(L"LeftTopHeight");
    m_leftBottomStart = atLeast(m_left.Height() - readInt(L"LeftBotHeight"), m_leftTopHeight);
    m_rightTopHeight = readInt(L"RightTopHeight");
    m_rightBottomStart = atLeast(m_right.Height() - readInt(L"RightBotHeight"), m_rightTopHeight);
    m_bottomLeft = readInt(L"BottomLeft");
    m_bottomRightStart = atLeast(m_bottom.Width() - readInt(L"BottomRight"), m_bottomLeft);
    m_textShift = readInt(L"TextShift");
    m_textShiftVert = readInt(L"TextShiftVert");
    m_usesTran = readInt(L"UsesTran");

    const COLORREF captionText = GetSysColor(COLOR_CAPTIONTEXT);
    m_titleColor = ReadColor(kColours, L"TitleText", iniFile, captionText);
    m_inactiveTitleColor = ReadColor(kColours, L"InactiveTitleText", iniFile, captionText);
    if (m_usesTran != 0) m_transColor = ReadColor(kColours, L"TransColor", iniFile, 0xFF00FF);
    m_loaded = TRUE;
    (void)LoadMasks(iniFile, folder);
    return TRUE;
}

BOOL CSkinWin::LoadMasks(const wchar_t* iniFile, const CString& folder) {
    const struct {
        const wchar_t* key;
        CRgn* first;
        CRgn* second;
    } kMasks[] = {{L"LeftMask", &m_leftTop, &m_leftBottom},
                  {L"RightMask", &m_rightTop, &m_rightBottom},
                  {L"TopMask", &m_topLeft, &m_topRight},
                  {L"BottomMask", &m_bottomLeftRgn, &m_bottomRightRgn}};
    for (const auto& mask : kMasks) {
        CMyBitmap picture;
        if (!LoadPersonalityPicture(picture, iniFile, folder, mask.key)) return FALSE;
        HRGN region = picture.BitmapToRegion(0);
        if (region == nullptr) return FALSE;
        const int mw = picture.Width(), mh = picture.Height();
        if (mask.first == &m_leftTop) {
            CutPiece(*mask.first, region, CRect(0, m_leftTopHeight, mw, mh), 0, 0);
            CutPiece(*mask.second, region, CRect(0, 0, mw, m_leftBottomStart), 0, -m_leftBottomStart);
        } else if (mask.first == &m_rightTop) {
            CutPiece(*mask.first, region, CRect(0, m_rightTopHeight, mw, mh), 0, 0);
            CutPiece(*mask.second, region, CRect(0, 0, mw, m_rightBottomStart), 0, -m_rightBottomStart);
        } else if (mask.first == &m_topLeft) {
            CutPiece(*mask.first, region, CRect(m_titleLeft, 0, mw, mh), 0, 0);
            CutPiece(*mask.second, region, CRect(0, 0, m_topRightStart, mh), -m_topRightStart, 0);
        } else {
            CutPiece(*mask.first, region, CRect(m_bottomLeft, 0, mw, mh), 0, 0);
            CutPiece(*mask.second, region, CRect(0, 0, m_bottomRightStart, mh), -m_bottomRightStart, 0);
        }
        ::DeleteObject(region);
    }
    return TRUE;
}

BOOL CSkinWin::InstallSkin(CWnd* pWnd) {
    if (pWnd == nullptr || !m_loaded) return FALSE;
    if (IsHooked()) HookWindowHandle(nullptr);
    const BOOL hooked = HookWindow(pWnd);
    const DWORD style = pWnd->GetStyle();
    m_sizable = style & WS_THICKFRAME;
    m_captioned = style & WS_CAPTION;
    m_owner = dynamic_cast<ISkinFrameOwner*>(pWnd);
    // The skin paints the caption: a display's window manager must not add its own.
    if (hooked && (style & WS_CAPTION) == WS_CAPTION && (style & WS_CHILD) == 0)
        ui::SetFrameDrawnByProgram(pWnd->m_hWnd, TRUE);
    return hooked;
}

void CSkinWin::GetTitle(CString& out) {
    if (m_captionText.IsEmpty() && m_hWnd != nullptr) {
        const int length = ::GetWindowTextLength(m_hWnd);
        std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
        ::GetWindowText(m_hWnd, buffer.data(), length + 1);
        m_captionText = buffer.c_str();
    }
    out = m_captionText;
}

HRGN CSkinWin::GetSkinRegion() {
    CRect window;
    if (m_hWnd != nullptr) ::GetWindowRect(m_hWnd, &window);
    return GetSkinRegion(window.Width(), window.Height());
}

HRGN CSkinWin::GetSkinRegion(int w, int h) {
    const int lw = m_leftHalf, rw = m_rightHalf, th = m_topHalf, bh = m_bottomHalf;
    const int lb = m_left.Height() - m_leftBottomStart;
    const int rb = m_right.Height() - m_rightBottomStart;
    const int tr = m_top.Width() - m_topRightStart;
    const int br = m_bottom.Width() - m_bottomRightStart;
    HRGN out = ::CreateRectRgn(0, 0, 0, 0);
    AddPiece(out, m_leftTop, 0, 0, w, h);
    if (m_leftTopHeight < h - lb) AddRect(out, 0, m_leftTopHeight, lw, h - lb);
    AddPiece(out, m_leftBottom, 0, h - lb, w, h);
    AddPiece(out, m_topLeft, lw, 0, w, h);
    AddRect(out, lw + m_titleLeft, 0, w - rw - tr, th);
    AddPiece(out, m_topRight, w - rw - tr, 0, w, h);
    AddPiece(out, m_rightTop, w - rw, 0, w, h);
    AddRect(out, w - rw, m_rightTopHeight, w, h - rb);
    AddPiece(out, m_rightBottom, w - rw, h - rb, w, h);
    AddPiece(out, m_bottomLeftRgn, lw, h - bh, w, h);
    AddRect(out, lw + m_bottomLeft, h - bh, w - rw - br, h);
    AddPiece(out, m_bottomRightRgn, w - rw - br, h - bh, w, h);
    if (lw < w - rw && th < h - bh) AddRect(out, lw, th, w - rw, h - bh);
    return out;
}

void CSkinWin::DrawFrame() {
    if (m_hWnd == nullptr || !m_loaded) return;
    CRect window;
    ::GetWindowRect(m_hWnd, &window);
    const int w = window.Width(), h = window.Height();
    const int look = m_active ? 0 : 1;
    CDC dc;
    if (!dc.Attach(::GetWindowDC(m_hWnd))) return;
    {
        CDC memory;
        CBitmap bitmap;
        if (memory.CreateCompatibleDC(&dc) && bitmap.CreateCompatibleBitmap(&dc, w, h)) {
            CBitmap* old = memory.SelectObject(&bitmap);
            DrawFrameParts(&memory, 0, 0, w, h, look, TRUE);
            CRgn region;
            region.Attach(GetSkinRegion(w, h));
            // The client area of the window in window coordinates.
            CRect client;
            ::GetClientRect(m_hWnd, &client);
            POINT origin{0, 0};
            ::ClientToScreen(m_hWnd, &origin);
            client.OffsetRect(origin.x - window.left, origin.y - window.top);
            dc.SelectClipRgn(&region);
            if (client.Height() > 0) dc.ExcludeClipRect(&client);
            dc.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
            dc.SelectClipRgn(nullptr);
            memory.SelectObject(old);
        }
    }
    ::ReleaseDC(m_hWnd, dc.Detach());
    if (m_owner != nullptr) m_owner->UpdateCaptionState();
}

void CSkinWin::DrawFrameParts(CDC* pDC, int x, int y, int width, int height, int look, BOOL withTop) {
    DrawBottom(pDC, x + m_leftHalf, y + height - m_bottomHalf, width - m_rightHalf - m_leftHalf, look);
    if (withTop) DrawTop(pDC, x + m_leftHalf, y, width - m_rightHalf - m_leftHalf, look);
    DrawLeft(pDC, x, y, height, look);
    DrawRight(pDC, x + width - m_rightHalf, y, height, look);
}

void CSkinWin::DrawTop(CDC* pDC, int x, int y, int width, int look) {
    DrawSkinBand(pDC, m_top, x, y, width, look * m_topHalf, m_topHalf, m_titleLeft, m_topRightStart);
}

void CSkinWin::DrawBottom(CDC* pDC, int x, int y, int width, int look) {
    if (!DrawSkinBand(pDC, m_bottom, x, y, width, look * m_bottomHalf, m_bottomHalf, m_bottomLeft,
                      m_bottomRightStart))
        return;
    if (m_bottomText.IsEmpty()) return;
    CFont font;
    font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, FF_SWISS, L"Arial");
    CFont* old = pDC->SelectObject(&font);
    pDC->SetTextColor(0xFFFFFF);
    pDC->SetBkMode(TRANSPARENT);
    CRect rect(x, y, x + width - 20, y + 20);
    // The text stays inside its band: clipped to it rather than spilling over the frame.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&rect);
    pDC->DrawText(m_bottomText, &rect, DT_RIGHT | DT_SINGLELINE);
    pDC->RestoreDC(saved);
    pDC->SelectObject(old);
}

void CSkinWin::DrawEdge(CDC* pDC, CMyBitmap& picture, int half, int topHeight, int bottomStart, int x, int y,
                        int height, int column) {
    if (picture.m_hObject == nullptr) return;
    const int ph = picture.Height();
    const int left = column * half, right = (column + 1) * half;
    const CRect middle(left, topHeight, right, bottomStart);
    const CRect dest(x, y, x + half, y + height);
    picture.StretchDraw(pDC, &dest, &middle);
    const CRect top(left, 0, right, topHeight);
    picture.Draw(pDC, x, y, &top);
    int bottomHeight = ph - bottomStart;
    CRect bottom(left, bottomStart, right, ph);
    if (height - m_topHalf < bottomHeight) {
        bottomHeight = std::max(0, height - m_topHalf);
        bottom.top = ph - bottomHeight;
    }
    if (bottomHeight > 0) picture.Draw(pDC, x, y + height - bottomHeight, &bottom);
}

void CSkinWin::DrawLeft(CDC* pDC, int x, int y, int height, int column) {
    DrawEdge(pDC, m_left, m_leftHalf, m_leftTopHeight, m_leftBottomStart, x, y, height, column);
}

void CSkinWin::DrawRight(CDC* pDC, int x, int y, int height, int column) {
    DrawEdge(pDC, m_right, m_rightHalf, m_rightTopHeight, m_rightBottomStart, x, y, height, column);
}

void CSkinWin::UpdateRegion() {
    // The window keeps the region (and deletes it).
    ::SetWindowRgn(m_hWnd, GetSkinRegion(), TRUE);
}

LRESULT CSkinWin::HitTest(CPoint p) const {
    const int w = [this] {
        CRect r;
        ::GetWindowRect(m_hWnd, &r);
        return r.Width();
    }();
    const int h = [this] {
        CRect r;
        ::GetWindowRect(m_hWnd, &r);
        return r.Height();
    }();
    if (Inside(p, m_leftHalf, 5, m_leftHalf + GetSystemMetrics(SM_CXSMICON),
               5 + GetSystemMetrics(SM_CYSMICON)))
        return skinhit::kSysMenu;
    if (m_sizable && !::IsZoomed(m_hWnd) && !::IsIconic(m_hWnd)) {
        if (Inside(p, w - 10, h - 10, w, h)) return skinhit::kBottomRight;
        if (Inside(p, 0, 0, 5, 5)) return skinhit::kTopLeft;
        if (Inside(p, w - 5, 0, w, 5)) return skinhit::kTopRight;
        if (Inside(p, 0, h - 5, 5, h)) return skinhit::kBottomLeft;
        if (Inside(p, 0, m_topHalf, 5, h - m_bottomHalf)) return skinhit::kLeft;
        if (Inside(p, w - 5, m_topHalf, w, h - m_bottomHalf)) return skinhit::kRight;
        if (Inside(p, m_leftHalf, h - 5, w - m_rightHalf, h)) return skinhit::kBottom;
        if (Inside(p, m_leftHalf, 0, w - m_rightHalf, 5)) return skinhit::kTop;
    }
    return -100;  // no frame part: the default hit test answers
}

LRESULT CSkinWin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd)) return 0;
    if (!m_loaded) return Default();
    if (message != 0 && message == GetCustomSetTextMessage()) {
        const auto* text = reinterpret_cast<const char*>(lParam);
        m_captionText = text != nullptr ? CString(text::Utf8ToWide(text).c_str()) : CString();
        DrawFrame();
        return 0;
    }
    if (message != 0 && message == GetSetBottomTextMessage()) {
        const auto* text = reinterpret_cast<const char*>(wParam);
        m_bottomText = text != nullptr ? CString(text::Utf8ToWide(text).c_str()) : CString();
        DrawFrame();
        return 0;
    }
    switch (message) {
        case WM_SIZE:
            UpdateRegion();
            Default();
            return 0;
        case WM_ACTIVATE:
            m_active = LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE;
            DrawFrame();
            return 0;
        case WM_NCACTIVATE:
            m_active = wParam != 0;
            DrawFrame();
            return TRUE;
        case WM_SETTEXT: {
            Default();
            const auto* text = reinterpret_cast<const wchar_t*>(lParam);
            m_captionText = text != nullptr ? text : L"";
            DrawFrame();
            return 0;
        }
        case WM_ERASEBKGND:
            return Default();
        case WM_SIZING:
            Default();
            return 0;
        case WM_SHOWWINDOW:
            if (wParam != 0)
                ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
            Default();
            return TRUE;
        case WM_SETCURSOR: {
            switch (static_cast<short>(LOWORD(lParam))) {
                case skinhit::kLeft:
                case skinhit::kRight:
                    m_cursorId = skincursor::kSizeWE;
                    break;
                case skinhit::kTop:
                case skinhit::kBottom:
                    m_cursorId = skincursor::kSizeNS;
                    break;
                case skinhit::kTopLeft:
                case skinhit::kBottomRight:
                    m_cursorId = skincursor::kSizeNWSE;
                    break;
                case skinhit::kTopRight:
                case skinhit::kBottomLeft:
                    m_cursorId = skincursor::kSizeNESW;
                    break;
                default:
                    m_cursorId = skincursor::kArrow;
                    break;
            }
            ::SetCursor(::LoadCursor(nullptr, MAKEINTRESOURCEW(m_cursorId)));
            return TRUE;
        }
        case WM_WINDOWPOSCHANGING:
            return 0;
        case WM_NCCALCSIZE:
            if (wParam == 0) return Default();
            if (auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)) {
                // The first rectangle shrinks by the frame; the second becomes a copy of it.
                RECT& client = params->rgrc[0];
                client.left += m_leftHalf;
                client.top += m_topHalf;
                client.right -= m_rightHalf;
                client.bottom -= m_bottomHalf;
                params->rgrc[1] = client;
            }
            return 0;
        case WM_NCHITTEST: {
            CRect window;
            ::GetWindowRect(m_hWnd, &window);
            const CPoint p(GET_X_LPARAM(lParam) - window.left, GET_Y_LPARAM(lParam) - window.top);
            const LRESULT code = HitTest(p);
            return code != -100 ? code : Default();
        }
        case WM_NCPAINT:
            DrawFrame();
            return 0;
        case WM_NCMOUSEMOVE: {
            const int code = static_cast<int>(wParam);
            if ((code >= skinhit::kLeft && code <= skinhit::kBottomRight) ||
                (code == HTCAPTION && !::IsZoomed(m_hWnd) && m_windowState != 1))
                Default();
            m_hover = code;
            m_pressed = 0;
            if (code != m_lastHover) {
                m_lastHover = code;
                DrawFrame();
            }
            return 0;
        }
        case WM_NCLBUTTONDOWN: {
            const int code = static_cast<int>(wParam);
            m_hover = m_pressed = code;
            if (m_windowState == 1) return 0;
            if (code >= skinhit::kLeft && code <= skinhit::kBottomRight) {
                static const UINT kSizeCommand[] = {0xF001, 0xF002, 0xF003, 0xF004,
                                                    0xF005, 0xF006, 0xF007, 0xF008};
                // Hit-test codes 10..17 are left, right, top, top-left, top-right, bottom, bottom-left,
                // bottom-right; the sizing commands number the same sides 1..8 in that order.
                ::SendMessage(m_hWnd, WM_SYSCOMMAND, kSizeCommand[code - skinhit::kLeft], lParam);
            }
            DrawFrame();
            return 0;
        }
        case WM_NCLBUTTONUP:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP:
        case 0x00AE:
            return 0;
        case WM_COMMAND:
            Default();
            return 0;
        case WM_SYSCOMMAND: {
            const UINT command = static_cast<UINT>(wParam & 0xFFF0);
            if (command == SC_KEYMENU) return 0;
            Default();
            if (command == SC_MINIMIZE || command == SC_CLOSE) m_windowState = 2;
            if (command == SC_MAXIMIZE) m_windowState = 1;
            if (command == SC_RESTORE) m_windowState = 0;
            return 0;
        }
        case WM_INITMENU:
        case WM_INITMENUPOPUP:
            Default();
            return TRUE;
        case WM_LBUTTONDOWN:
            if (m_captioned != 0 && m_windowState != 1) {
                ::SendMessage(m_hWnd, WM_ACTIVATE, WA_CLICKACTIVE, reinterpret_cast<LPARAM>(m_hWnd));
                ::SetForegroundWindow(m_hWnd);
                ::SendMessage(m_hWnd, WM_SYSCOMMAND, kMoveByMouse, 0);
            }
            return 0;
        default:
            return Default();
    }
}
