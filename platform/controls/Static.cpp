#include "platform/controls/Static.h"

#include <string>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

namespace ui::controls {
namespace {

class Static final : public ControlBase {
public:
    explicit Static(HWND hwnd) : ControlBase(hwnd, kFontMessages | kRedrawsOnEnable | kPaintsOwnBackground) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_GETDLGCODE:
                return DLGC_STATIC;
            case WM_PAINT:
                Paint();
                return 0;
            case WM_LBUTTONDOWN:
                if (Style() & SS_NOTIFY) Command(STN_CLICKED);
                return 0;
            case WM_LBUTTONDBLCLK:
                if (Style() & SS_NOTIFY) Command(STN_DBLCLK);
                return 0;
            case WM_ENABLE:
                if (Style() & SS_NOTIFY) Command(wParam ? STN_ENABLE : STN_DISABLE);
                return Default(message, wParam, lParam);
            case WM_SETTEXT: {
                const LRESULT result = Default(message, wParam, lParam);
                Redraw();
                return result;
            }
            case STM_SETIMAGE:
            case STM_SETICON: {
                const UINT type = message == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wParam);
                HANDLE image =
                    reinterpret_cast<HANDLE>(message == STM_SETICON ? static_cast<LPARAM>(wParam) : lParam);
                HANDLE old = m_image;
                m_image = image;
                m_imageType = type;
                FitToImage();
                Redraw();
                return reinterpret_cast<LRESULT>(old);
            }
            case STM_GETIMAGE:
                return wParam == m_imageType ? reinterpret_cast<LRESULT>(m_image) : 0;
            case STM_GETICON:
                return m_imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(m_image) : 0;
            default:
                return Default(message, wParam, lParam);
        }
    }

private:
    DWORD Type() const { return Style() & SS_TYPEMASK; }

    // A bitmap static takes the size of its bitmap unless it centres the picture in a size of its own.
    void FitToImage() {
        if (Type() != SS_BITMAP || m_imageType != IMAGE_BITMAP || m_image == nullptr) return;
        if (Style() & (SS_CENTERIMAGE | SS_REALSIZEIMAGE)) return;
        BITMAP info{};
        if (GetObject(m_image, sizeof(info), &info) == 0) return;
        SetWindowPos(Hwnd(), nullptr, 0, 0, info.bmWidth, info.bmHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void Paint() {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(Hwnd(), &ps);
        if (hdc == nullptr) return;
        const CRect client = Client();
        switch (Type()) {
            case SS_OWNERDRAW: {
                DRAWITEMSTRUCT item;
                item.CtlType = ODT_STATIC;
                item.CtlID = static_cast<UINT>(Id());
                item.itemAction = ODA_DRAWENTIRE;
                item.itemState = IsWindowEnabled(Hwnd()) ? 0 : ODS_DISABLED;
                item.hwndItem = Hwnd();
                item.hDC = hdc;
                item.rcItem = client;
                if (HWND parent = Parent())
                    SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
                break;
            }
            case SS_BLACKRECT:
            case SS_GRAYRECT:
            case SS_WHITERECT:
                gdi::FillSolidRect(hdc, client, RectColour(Type() - SS_BLACKRECT));
                break;
            case SS_BLACKFRAME:
            case SS_GRAYFRAME:
            case SS_WHITEFRAME: {
                gdi::ScopedObject<HBRUSH> brush(CreateSolidBrush(RectColour(Type() - SS_BLACKFRAME)));
                FrameRect(hdc, &client, brush.Get());
                break;
            }
            case SS_ETCHEDFRAME:
                DrawEdge3d(hdc, client, true);
                break;
            case SS_BITMAP:
                PaintBitmap(hdc, client);
                break;
            case SS_ICON:
                FillRect(hdc, &client, CtlColor(WM_CTLCOLORSTATIC, hdc, COLOR_BTNFACE));
                break;
            default:
                PaintText(hdc, client);
                break;
        }
        if (Style() & SS_SUNKEN) DrawEdge3d(hdc, client, true);
        EndPaint(Hwnd(), &ps);
    }

    static COLORREF RectColour(DWORD which) {
        switch (which) {
            case 0:
                return GetSysColor(COLOR_3DDKSHADOW);
            case 1:
                return GetSysColor(COLOR_BTNSHADOW);
            default:
                return GetSysColor(COLOR_BTNHIGHLIGHT);
        }
    }

    void PaintBitmap(HDC hdc, const CRect& client) {
        FillRect(hdc, &client, CtlColor(WM_CTLCOLORSTATIC, hdc, COLOR_BTNFACE));
        if (m_imageType != IMAGE_BITMAP || m_image == nullptr) return;
        BITMAP info{};
        if (GetObject(m_image, sizeof(info), &info) == 0) return;
        int x = 0;
        int y = 0;
        if (Style() & SS_CENTERIMAGE) {
            x = (client.Width() - info.bmWidth) / 2;
            y = (client.Height() - info.bmHeight) / 2;
        }
        gdi::ScopedBitmapDC source(reinterpret_cast<HBITMAP>(m_image));
        if (source.Get() == nullptr) return;
        BitBlt(hdc, x, y, info.bmWidth, info.bmHeight, source.Get(), 0, 0, SRCCOPY);
    }

    void PaintText(HDC hdc, const CRect& client) {
        // The control's font goes in first, so a parent (or a reflecting label) answering the colour request
        // may choose another.
        DcTextScope font(hdc, Font());
        HBRUSH back = CtlColor(WM_CTLCOLORSTATIC, hdc, COLOR_BTNFACE);
        FillRect(hdc, &client, back);
        SetBkMode(hdc, TRANSPARENT);
        const int length = GetWindowTextLength(Hwnd());
        if (length <= 0) return;
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        GetWindowText(Hwnd(), text.data(), length + 1);
        UINT format = 0;
        switch (Type()) {
            case SS_CENTER:
                format = DT_CENTER | DT_WORDBREAK;
                break;
            case SS_RIGHT:
                format = DT_RIGHT | DT_WORDBREAK;
                break;
            case SS_SIMPLE:
            case SS_LEFTNOWORDWRAP:
                format = DT_LEFT | DT_SINGLELINE;
                break;
            default:
                format = DT_LEFT | DT_WORDBREAK;
                break;
        }
        if (Style() & SS_NOPREFIX) format |= DT_NOPREFIX;
        if (Style() & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
        if ((Style() & SS_WORDELLIPSIS) == SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS | DT_SINGLELINE;
        if ((Style() & SS_WORDELLIPSIS) == SS_PATHELLIPSIS) format |= DT_PATH_ELLIPSIS | DT_SINGLELINE;
        if ((Style() & SS_WORDELLIPSIS) == SS_WORDELLIPSIS) format |= DT_WORD_ELLIPSIS | DT_SINGLELINE;
        if (format & DT_SINGLELINE) format &= ~DT_WORDBREAK;
        CRect rect = client;
        DrawText(hdc, text.c_str(), length, &rect, format);
    }

    HANDLE m_image = nullptr;
    UINT m_imageType = IMAGE_BITMAP;
};

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<Static>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls
