/*
 * Shows video frames in a child window and handles the mouse over them. A frame arrives as a
 * message; OnFrame keeps it in m_frame and asks for a repaint when something visible changed, and
 * OnPaint draws it, or the default picture, into m_displayRect. PlacePicture works that rectangle
 * out from the picture size, the zoom mode and the client area, and UpdateDisplayRect may enlarge
 * the main window for it. The mouse handlers use rectangles stored earlier by the paint, by
 * LayoutRegion and in the item list. These members are shared without a lock, so everything runs
 * on the window's thread.
 */
#include "renderpanel/StaticEx.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/TextFunctions.h"
#include "interfaces/MainWindowMessages.h"
#include "platform/base/TextConv.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/image/ImageEncoder.h"
#include "platform/mfc/AfxWndClass.h"
#include "platform/mfc/MessageTable.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "renderpanel/PreviewHost.h"
#include "video/DefaultPicture.h"
#include "video/FrameNeighbours.h"
#include "video/FramePost.h"

namespace {

constexpr COLORREF kClockColour = RGB(255, 76, 0);
constexpr COLORREF kRegionColour = RGB(235, 235, 235);
// The lowest client y that the bottom edge of a dragged text item may reach.
constexpr int kTextBandLimit = 240;
// A format text that takes the file's path as its argument.
constexpr UINT kStringSaveFailed = 696;
constexpr UINT kStringWarning = 638;

// Null stands for a file that is not there, cannot be decoded or has no width. Callers test for it
// and leave the image undrawn.
std::unique_ptr<Gdiplus::Bitmap> LoadPng(const CString& path) {
    if (!std::filesystem::exists(std::filesystem::path(text::WideToUtf8(static_cast<const wchar_t*>(path)))))
        return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromFile(path));
    if (image == nullptr || image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0) return nullptr;
    return image;
}

// The image is drawn at its own size from the rectangle's top left corner; right and bottom are
// not looked at, so nothing is scaled.
void DrawPng(HDC dc, Gdiplus::Bitmap* image, const RECT& at) {
    if (image == nullptr) return;
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(image, static_cast<INT>(at.left), static_cast<INT>(at.top),
                       static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()));
}

// A header for a bottom-up 24-bit DIB of width x height.
BITMAPINFO DibHeader(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

bool ContainsPoint(const CRect& rect, CPoint point) {
    return rect.PtInRect(point);
}

}  // namespace

CStaticEx::CStaticEx() : CStaticEx(AbsentPreviewHost()) {}

// The host is kept as a plain pointer and not owned, so it has to outlive this window.
CStaticEx::CStaticEx(IPreviewHost& host, const CString& imageFolder) : m_host(&host) {
    // Rows are stored without padding and OnPaint hands them to StretchDIBits as they are, so
    // kDefaultPictureWidth times 3 has to stay a multiple of 4.
    m_defaultPicture.resize(static_cast<std::size_t>(kDefaultPictureWidth) * kDefaultPictureHeight * 3);
    GetDefaultPicture(m_defaultPicture.data(), kDefaultPictureWidth, kDefaultPictureHeight);
    CString folder = imageFolder;
    if (folder.IsEmpty()) folder = GetSkinFolder() + L"/RenderDlgRes/";
    // Paths put together from settings may carry doubled separators.
    while (folder.Find(L"//") >= 0) folder.Replace(L"//", L"/");
    m_adCloseImage = LoadPng(folder + L"flashclose.png");
    for (int i = 0; i < 6; ++i) {
        CString name;
        name.Format(L"%sHostFloatBtn%d.png", static_cast<const wchar_t*>(folder), i);
        m_floatButtonImages[i] = LoadPng(name);
    }
    // The first image sets the size of both buttons' click areas, while each image is drawn at its
    // own size; the six should therefore be equally large.
    if (m_floatButtonImages[0] != nullptr) {
        m_floatButtonWidth = static_cast<int>(m_floatButtonImages[0]->GetWidth());
        m_floatButtonHeight = static_cast<int>(m_floatButtonImages[0]->GetHeight());
    }
}

// The window is destroyed while this object is still whole, so messages sent during the
// destruction still find its members.
CStaticEx::~CStaticEx() {
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CStaticEx::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // Registered once for all previews. CS_DBLCLKS is needed for double clicks to arrive at all,
    // and they switch the full screen.
    static const LPCWSTR className = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
    if (!CWnd::Create(className, text, style, rect, parent, id)) return FALSE;
    // The first moment with a client area to place the picture in.
    UpdateDisplayRect();
    return TRUE;
}

const CMessageTable& CStaticEx::MessageTable() {
    // Messages not listed here go on to CWnd's table, given as the base.
    static const CMessageTable table = CMessageTable::Builder<CStaticEx>(&CWnd::MessageTable())
                                           .Message(WM_USER_PREVIEW_FRAME, &CStaticEx::OnFrame)
                                           .Message(WM_USER_PREVIEW_FRAME_SIZE, &CStaticEx::OnFrameSize)
                                           .Message(WM_USER_PREVIEW_SIZE_SOURCE, &CStaticEx::OnSizeSource)
                                           .Message(WM_USER_PREVIEW_ZOOM_HALF, &CStaticEx::OnZoomHalf)
                                           .Message(WM_USER_PREVIEW_ZOOM_ACTUAL, &CStaticEx::OnZoomActual)
                                           .Message(WM_USER_PREVIEW_ZOOM_DOUBLE, &CStaticEx::OnZoomDouble)
                                           .Message(WM_USER_PREVIEW_ZOOM_FIT, &CStaticEx::OnZoomFit)
                                           .Message(WM_USER_PREVIEW_PHOTO, &CStaticEx::OnPhoto)
                                           .Message(WM_USER_PREVIEW_RESTORE, &CStaticEx::OnRestore)
                                           .Build();
    return table;
}

// ---- Messages
// ------------------------------------------------------------------------------------------------

LRESULT CStaticEx::OnFrame(WPARAM wParam, LPARAM) {
    if (wParam == 0) return 0;
    // The new frame replaces the old one even when no repaint follows, so CopyFrameBits and the
    // next paint work with the latest.
    m_frame = AdoptFrameRef(wParam);
    // A still picture arrives again on every tick; painting it again (a stretch of the whole picture and a
    // copy to the screen) would be most of what the program does while nothing changes.
    if (!FrameChangesPicture()) return 0;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

// Compares the new frame with a copy of the last one that was to be painted, the cheap tests
// first. On true the new state is recorded as painted, so the caller has to repaint: calling this
// just to look would swallow the change.
bool CStaticEx::FrameChangesPicture() {
    const VideoFrame* frame = m_frame.Get();
    const BYTE* data = frame != nullptr ? frame->GetData() : nullptr;
    const std::size_t size = data != nullptr ? frame->GetDataSize() : 0;
    PaintedKey key;
    if (data != nullptr) {
        const BITMAPINFOHEADER& header = frame->GetHeader()->bmiHeader;
        key.width = header.biWidth;
        key.height = header.biHeight;
        key.bits = header.biBitCount;
    }
    // What the paint draws beside the picture, when it changes without a message of its own.
    key.recordSeconds = m_host->GetRecordSeconds();
    key.adShown = m_host->IsAdShown();
    // Pixels the producer has not written since the last frame was looked at need no comparing. Versions
    // only grow, so a frame handled after its pixels were written again never passes for a later one.
    const std::uint64_t version = data != nullptr ? frame->GetPixelsVersion() : 0;
    // The shortcut needs the same address as well as the same version, because another buffer's
    // version says nothing about this one's pixels. Version 0, used when there is no data, goes on
    // to the full comparison.
    if (m_paintedValid && key == m_paintedKey && version != 0 && version == m_paintedVersion &&
        data == m_paintedData) {
        return false;
    }
    // Noted before the bytes are compared, so that a rewritten but equal picture costs one
    // comparison and the next tick can take the shortcut.
    m_paintedVersion = version;
    m_paintedData = data;
    const bool same = m_paintedValid && key == m_paintedKey && size == m_paintedPixels.size() &&
                      (size == 0 || std::memcmp(m_paintedPixels.data(), data, size) == 0);
    if (same) return false;
    m_paintedKey = key;
    // Without a frame data is null and size is 0, which leaves an empty copy; a second empty frame
    // then counts as unchanged.
    m_paintedPixels.assign(data, data + size);
    m_paintedValid = true;
    return true;
}

LRESULT CStaticEx::OnFrameSize(WPARAM wParam, LPARAM lParam) {
    // A DIB height may be negative, which marks rows stored from the top down; for the layout just
    // the amount matters.
    const int width = std::abs(static_cast<int>(wParam));
    const int height = std::abs(static_cast<int>(lParam));
    // A zero size would divide by zero in the display rectangle's aspect; it is not a picture size.
    if (width == 0 || height == 0) return 0;
    // An unchanged size is skipped because UpdateDisplayRect can move and resize the main window.
    if (width != m_frameWidth || height != m_frameHeight) {
        m_frameWidth = width;
        m_frameHeight = height;
        UpdateDisplayRect();
    }
    return 0;
}

LRESULT CStaticEx::OnSizeSource(WPARAM wParam, LPARAM) {
    // 0 lays the display out by the size of the frames; any other value lays it out by the default
    // picture's size, even while frames are shown.
    m_sizeFromPicture = static_cast<int>(wParam);
    UpdateDisplayRect();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

// The mode may not last: if the picture is too large for the desktop, UpdateDisplayRect sets it
// back to kFit.
LRESULT CStaticEx::OnZoom(int mode) {
    m_displayMode = mode;
    UpdateDisplayRect();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

LRESULT CStaticEx::OnPhoto(WPARAM wParam, LPARAM) {
    if (wParam == 0) return 0;
    // Held in a local reference, so the frame lives until the modal dialog has closed, even if
    // m_frame is replaced meanwhile.
    VideoFrameRef frame = AdoptFrameRef(wParam);
    m_host->ShowPhotoDialog(frame);
    return 0;
}

LRESULT CStaticEx::OnRestore(WPARAM, LPARAM) {
    RestoreFromFullScreen();
    return 0;
}

// ---- Painting
// ------------------------------------------------------------------------------------------------

CString CStaticEx::FormatClock(int seconds) {
    return L" " + FormatPlayTime(seconds) + L" ";
}

// Gives the current frame's rows in the layout a DIB needs, or null, and OnPaint then shows the
// default picture. The pointer leads into the frame or into m_paddedRows, so it lasts until the
// next call or the next frame. The height comes back positive; the row direction has to be read
// from the header.
const BYTE* CStaticEx::FrameRows(int& width, int& height) {
    const VideoFrame* frame = m_frame.Get();
    if (frame == nullptr || frame->GetData() == nullptr) return nullptr;
    const BITMAPINFOHEADER& header = frame->GetHeader()->bmiHeader;
    if (header.biBitCount != 24 || header.biWidth <= 0 || header.biHeight == 0) return nullptr;
    width = header.biWidth;
    height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const std::size_t packed = static_cast<std::size_t>(width) * 3;
    // Rounds up to a multiple of 4: a width of 482 gives 1446 packed bytes and a stride of 1448,
    // so the rows are copied. A width of 480 gives 1440 for both, and the frame's own data is
    // used.
    const std::size_t stride = (packed + 3) / 4 * 4;
    // A frame shorter than its header says is not drawn.
    if (frame->GetDataSize() < packed * static_cast<std::size_t>(height)) return nullptr;
    if (packed == stride) return frame->GetData();
    // Pipeline rows are packed; a DIB's rows are padded to 4 bytes.
    m_paddedRows.assign(stride * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        std::memcpy(m_paddedRows.data() + stride * y, frame->GetData() + packed * y, packed);
    return m_paddedRows.data();
}

BOOL CStaticEx::OnEraseBkgnd(CDC*) {
    // The paint covers the whole client area from one memory bitmap, so erasing would only flicker.
    return TRUE;
}

// Everything but the clock is put together in a memory bitmap and copied to the window in one go,
// so no half-drawn state is seen.
void CStaticEx::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc == nullptr) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int cw = client.right;
    const int ch = client.bottom;
    HDC memory = CreateCompatibleDC(dc);
    // A client area without width or height still gets a bitmap of one pixel, as there has to be a
    // bitmap to select.
    HBITMAP surface = CreateCompatibleBitmap(dc, cw > 0 ? cw : 1, ch > 0 ? ch : 1);
    HGDIOBJ oldSurface = SelectObject(memory, surface);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(memory, &client, black);
    DeleteObject(black);

    const CRect& d = m_displayRect;
    int seconds = 0;
    int width = 0, height = 0;
    if (const BYTE* rows = FrameRows(width, height)) {
        // At 1:1 no pixels have to be merged, so the quick mode does; HALFTONE averages them when
        // the size changes, which looks better but costs more.
        SetStretchBltMode(memory, d.Width() == width && d.Height() == height ? COLORONCOLOR : HALFTONE);
        // Takes the signed height from the header, not the positive one from FrameRows, so that a
        // picture stored top down is not shown upside down.
        const BITMAPINFO info = DibHeader(width, m_frame->GetHeader()->bmiHeader.biHeight);
        StretchDIBits(memory, d.left, d.top, d.Width(), d.Height(), 0, 0, width, height, rows, &info,
                      DIB_RGB_COLORS, SRCCOPY);
        // Asked for just when a frame is drawn: over the default picture seconds stays 0 and no
        // clock appears.
        seconds = m_host->GetRecordSeconds();
    } else {
        SetStretchBltMode(memory, d.Width() == kDefaultPictureWidth && d.Height() == kDefaultPictureHeight
                                      ? COLORONCOLOR
                                      : HALFTONE);
        const BITMAPINFO info = DibHeader(kDefaultPictureWidth, kDefaultPictureHeight);
        StretchDIBits(memory, d.left, d.top, d.Width(), d.Height(), 0, 0, kDefaultPictureWidth,
                      kDefaultPictureHeight, m_defaultPicture.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }

    IPreviewHost& host = *m_host;
    if (host.IsAdShown() && m_adCloseImage != nullptr) {
        const int w = static_cast<int>(m_adCloseImage->GetWidth());
        const int h = static_cast<int>(m_adCloseImage->GetHeight());
        // The rectangle is also what OnLButtonUp tests for the close click, so it follows the
        // client width at each paint. With a client 400 wide and an image 16 wide it runs from 379
        // to 395.
        m_adCloseRect.SetRect(client.right - w - 5, client.top + 8, client.right - 5, client.top + 8 + h);
        DrawPng(memory, m_adCloseImage.get(), m_adCloseRect);
    }
    DrawFloatButtons(memory);

    BitBlt(dc, 0, 0, cw, ch, memory, 0, 0, SRCCOPY);
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back in first.
    SelectObject(memory, oldSurface);
    DeleteObject(surface);
    DeleteDC(memory);

    // Drawn straight onto the window after the copy, which would otherwise cover it: a round dot
    // at the left and the time beside it.
    if (seconds > 0) {
        const CString text = FormatClock(seconds);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, 21, 3, text, text.GetLength());
        HBRUSH brush = CreateSolidBrush(kClockColour);
        HPEN pen = CreatePen(PS_SOLID, 3, kClockColour);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        Ellipse(dc, 8, 7, 16, 15);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
    }
    ::EndPaint(m_hWnd, &paint);
}

// The buttons appear while the picture-in-picture runs, its frame exists and the pointer is over
// the region. If one of the six images could not be loaded, none is drawn.
void CStaticEx::DrawFloatButtons(HDC dc) {
    if (!FrameNeighbours::HostPipActive() || !m_host->HostFrameExists() || m_mouseOverRegion == 0) return;
    for (const auto& image : m_floatButtonImages)
        if (image == nullptr) return;
    const int swap = m_hoverState == kHoverSwap ? 2 : 0;
    const bool overResize = m_hoverState == kHoverResize;
    // The index follows the size and the pointer: with m_pipSmall set it is 1, or 3 under the
    // pointer; otherwise 4, or 5 under the pointer.
    const int resize = m_pipSmall != 0 ? (overResize ? 3 : 1) : (overResize ? 5 : 4);
    DrawPng(dc, m_floatButtonImages[swap].get(), m_swapButtonRect);
    DrawPng(dc, m_floatButtonImages[resize].get(), m_resizeButtonRect);
}

// ---- Display rectangle
// -------------------------------------------------------------------------------------

bool CStaticEx::PlacePicture(int& w, int& h, int& overflowX, int& overflowY) {
    // Sets m_displayRect for the current mode and tells by how many pixels the picture is larger
    // than the client area. False means that there was no picture size or no room to fit into; w
    // and h are then of no use to the caller.
    int bw = kDefaultPictureWidth, bh = kDefaultPictureHeight;
    if (m_sizeFromPicture == 0 && !m_frame.IsEmpty()) {
        bw = m_frameWidth;
        bh = m_frameHeight;
    }
    RECT client{};
    if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &client);
    const int cw = client.right;
    const int ch = client.bottom;
    overflowX = overflowY = 0;
    if (bw <= 0 || bh <= 0) return false;
    const float a = static_cast<float>(bh) / static_cast<float>(bw);
    switch (m_displayMode) {
        case kHalf:
            w = bw >> 1, h = bh >> 1;
            break;
        case kDouble:
            w = bw << 1, h = bh << 1;
            break;
        case kActual:
            w = bw, h = bh;
            break;
        default:
            // A client area with no width has nothing to fit into.
            if (cw <= 0 || ch <= 0) {
                m_displayRect.SetRect(0, 0, 0, 0);
                return false;
            }
            // The side that runs out first sets the size. A 480x360 picture has a = 0.75; in a
            // client of 800x500 the ratio is 0.625, so the height limits: h is 500 and w is 666,
            // and the picture starts at x = 67.
            if (static_cast<float>(ch) / static_cast<float>(cw) < a) {
                h = ch, w = static_cast<int>(static_cast<float>(ch) / a);
            } else {
                w = cw, h = static_cast<int>(a * static_cast<float>(cw));
            }
            break;
    }
    int x = 0, y = 0;
    // A picture that is too wide starts at x 0 and reports the excess: doubled from 480 to 960 in
    // a client 400 wide, overflowX is 560. One that fits is centred.
    if (cw < w)
        overflowX = w - cw;
    else
        x = (cw - w) >> 1;
    if (ch < h)
        overflowY = h - ch;
    else
        y = (ch - h) >> 1;
    m_displayRect.SetRect(x, y, x + w, y + h);
    return true;
}

// A fixed zoom that does not fit first tries to enlarge the main window by what is lacking. If the
// desktop is too small for that, the mode falls back to kFit and the main window is maximised. A
// minimised main window is left alone.
void CStaticEx::UpdateDisplayRect() {
    int w = 0, h = 0, overflowX = 0, overflowY = 0;
    if (!PlacePicture(w, h, overflowX, overflowY)) return;
    HWND main = m_host->GetMainWnd();
    if ((overflowX == 0 && overflowY == 0) || main == nullptr || ::IsIconic(main)) return;
    RECT m{}, desk{};
    ::GetWindowRect(main, &m);
    ::GetWindowRect(GetDesktopWindow(), &desk);
    const int mw = m.right - m.left, mh = m.bottom - m.top;
    const int dw = desk.right - desk.left, dh = desk.bottom - desk.top;
    if (mw + overflowX <= dw && mh + overflowY <= dh) {
        const int halfX = overflowX >> 1;
        const int halfY = overflowY >> 1;
        // Grows evenly to both sides unless that would reach the screen's edge. With 560 to add, a
        // window from 300 to 1300 becomes 20 to 1580; one starting at 200 is put at 0 and ends at
        // 1560.
        if (m.left - halfX > 0)
            m.left -= halfX, m.right += halfX;
        else
            m.left = 0, m.right = mw + overflowX;
        if (m.top - halfY > 0)
            m.top -= halfY, m.bottom += halfY;
        else
            m.top = 0, m.bottom = mh + overflowY;
        // Has to be set before MoveWindow, whose size message would otherwise make OnSize place
        // the picture again.
        m_skipNextSize = 1;
        ::MoveWindow(main, m.left, m.top, m.right - m.left, m.bottom - m.top, TRUE);
        return;
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The room the preview will have once the main window fills the desktop, reckoned from what
    // the main window now takes beyond it. With a desktop of 1920, a main window of 1000 and a
    // client of 640 this gives 1568.
    const int availW = dw - mw + client.right + 8;
    const int availH = dh - mh + client.bottom - 12;
    // Set before the main window is maximised: a size message from that finds kFit, which yields
    // no overflow, so this branch is not entered again.
    m_displayMode = kFit;
    if (w > 0 && availW > 0 && availH > 0) {
        const float a = static_cast<float>(h) / static_cast<float>(w);
        if (static_cast<float>(availH) / static_cast<float>(availW) < a)
            h = availH, w = static_cast<int>(static_cast<float>(availH) / a);
        else
            w = availW, h = static_cast<int>(a * static_cast<float>(availW));
        const int x = availW > w ? (availW - w) >> 1 : 0;
        const int y = availH > h ? (availH - h) >> 1 : 0;
        m_displayRect.SetRect(x, y, x + w, y + h);
    }
    m_host->MaximiseMainWnd();
}

// The answer to a resize under a fixed zoom. The main window is not enlarged here, as that would
// work against the user who is making it smaller. The zoom is kept while the picture fits and
// given up for kFit when it does not.
void CStaticEx::FitToClient() {
    int w = 0, h = 0, overflowX = 0, overflowY = 0;
    if (!PlacePicture(w, h, overflowX, overflowY)) return;
    HWND main = m_host->GetMainWnd();
    if (main != nullptr && ::IsIconic(main)) return;
    if (overflowX > 0 || overflowY > 0) {
        m_displayMode = kFit;
        PlacePicture(w, h, overflowX, overflowY);
    }
}

void CStaticEx::OnSize(UINT, int, int) {
    // The flag holds for one size message, the one caused by UpdateDisplayRect's own move.
    if (m_skipNextSize != 0)
        m_skipNextSize = 0;
    else if (m_displayMode == kFit)
        UpdateDisplayRect();
    else
        FitToClient();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// ---- Full screen
// -----------------------------------------------------------------------------------------------

void CStaticEx::OnLButtonDblClk(UINT, CPoint) {
    if (m_fullScreenEnabled == 0) return;
    if (m_fullScreen != 0)
        LeaveFullScreen();
    else
        EnterFullScreen();
}

void CStaticEx::EnterFullScreen() {
    m_fullScreen = 1;
    // Parent, place and size are noted before SetParent changes them; LeaveFullScreen has nothing
    // else to go back by.
    m_savedParent = ::GetParent(m_hWnd);
    RECT own{}, parent{};
    ::GetWindowRect(m_hWnd, &own);
    if (m_savedParent != nullptr) ::GetWindowRect(m_savedParent, &parent);
    m_savedX = own.left - parent.left;
    m_savedY = own.top - parent.top;
    m_savedWidth = own.right - own.left;
    m_savedHeight = own.bottom - own.top;
    HWND desktop = GetDesktopWindow();
    RECT desk{};
    ::GetWindowRect(desktop, &desk);
    // Taken out of its window hidden, the preview is shown once, at the screen's size and painted for it:
    // shown at its old place first, it would be placed there by the window manager while it goes full screen,
    // and the full screen would show the picture of the old size.
    ::ShowWindow(m_hWnd, SW_HIDE);
    ::SetParent(m_hWnd, desktop);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, desk.left, desk.top, desk.right - desk.left, desk.bottom - desk.top,
                   SWP_SHOWWINDOW);

    // The full-screen region is worked out the first time and kept from then on; a width other
    // than 0 shows that it exists. ToggleRegionSize keeps it in step afterwards.
    if (!FrameNeighbours::HostPipActive() || m_fullScreenRegionRect.right != m_fullScreenRegionRect.left)
        return;
    const int screenW = desk.right - desk.left;
    const int screenH = desk.bottom - desk.top;
    // The largest 4:3 picture the screen can hold: 1920x1080 gives 1440x1080. On 1280x1024 the
    // width would be 1365, so it becomes 1280 and the height 960.
    int w = static_cast<int>(screenH / 0.75);
    int h = screenH;
    if (w > screenW) {
        w = screenW;
        h = static_cast<int>(screenW * 0.75);
        if (h > screenH) w = h = 0;
    }
    // The right and bottom edges of that picture when centred; on 1920x1080 they are 1680 and
    // 1080.
    const int re = w + (screenW - w) / 2;
    const int be = h + (screenH - h) / 2;
    if (m_savedWidth > 0 && m_savedHeight > 0) {
        m_fullScreenScaleX = static_cast<double>(w) / m_savedWidth;
        m_fullScreenScaleY = static_cast<double>(h) / m_savedHeight;
    }
    // The region sits in the picture's lower right corner, enlarged like the picture. From a
    // preview of 480x360 both scales are 3, so a region of 160x120 at region scale 1 gets left
    // 1680 - 480 + 3 = 1203 and top 1080 - 360 = 720.
    m_fullScreenRegionRect.SetRect(
        re - static_cast<int>(m_fullScreenScaleX * m_regionRect.Width() / m_regionScale) + 3,
        be - static_cast<int>(m_fullScreenScaleY * m_regionRect.Height() / m_regionScale), re, be);
    LayoutRegion();
}

void CStaticEx::LeaveFullScreen() {
    // Cleared first, because LayoutRegion below picks the windowed or the full-screen rectangle by
    // this flag.
    m_fullScreen = 0;
    ::SetParent(m_hWnd, m_savedParent);
    ::SetWindowPos(m_hWnd, nullptr, m_savedX, m_savedY, m_savedWidth, m_savedHeight, SWP_NOZORDER);
    if (FrameNeighbours::HostPipActive()) LayoutRegion();
    // The full screen was the active window: without a word the window manager would pick another of the
    // program's windows to activate in its place. The main window comes back as the active one.
    const HWND main = m_host->GetMainWnd();
    if (main != nullptr) ::PostMessage(main, mainwnd::WM_USER_BRING_BACK, 0, 0);
}

void CStaticEx::RestoreFromFullScreen() {
    // Without a full screen nothing happens, so the restore message may come at any time.
    if (m_fullScreen != 0) LeaveFullScreen();
}

// ---- Picture-in-picture
// ----------------------------------------------------------------------------------------

void CStaticEx::SetRegionRect(int left, int top, int right, int bottom, float scale) {
    // The rectangle is kept in the picture's own pixels, as DrawRegionRect needs it, and scale
    // says how many of those make one pixel in the window.
    m_regionRect.SetRect(left, top, right, bottom);
    // A scale of 0 would divide the rectangle away; it keeps the 1:1 scale.
    m_regionScale = scale > 0.0f ? scale : 1.0f;
    LayoutRegion();
}

CRect CStaticEx::CurrentRegion() const {
    if (m_fullScreen != 0) return m_fullScreenRegionRect;
    // With a scale of 2, a region edge at 640 lies at 320 in the window. The full-screen rectangle
    // above is already in screen pixels.
    return CRect(static_cast<int>(m_regionRect.left / m_regionScale),
                 static_cast<int>(m_regionRect.top / m_regionScale),
                 static_cast<int>(m_regionRect.right / m_regionScale),
                 static_cast<int>(m_regionRect.bottom / m_regionScale));
}

// Puts the swap button 2 pixels inside the region's top left corner and the resize button right
// beside it. It has to run after each change of the region or of m_fullScreen, since drawing and
// clicks rely on the stored rectangles.
void CStaticEx::LayoutRegion() {
    const CRect r = CurrentRegion();
    m_swapButtonRect.SetRect(r.left + 2, r.top + 2, r.left + 2 + m_floatButtonWidth,
                             r.top + 2 + m_floatButtonHeight);
    m_resizeButtonRect = m_swapButtonRect;
    m_resizeButtonRect.OffsetRect(m_floatButtonWidth, 0);
}

// Moves the left and top edges and leaves the lower right corner in place: a small region gains
// 80x60 window pixels and a large one loses them. At a region scale of 2 the stored edges move by
// 160 and 120. m_pipSmall is read here but not changed; the caller flips it.
void CStaticEx::ToggleRegionSize() {
    const int dx = m_pipSmall != 0 ? -80 : 80;
    const int dy = m_pipSmall != 0 ? -60 : 60;
    m_regionRect.left = static_cast<LONG>(m_regionRect.left + dx * m_regionScale);
    m_regionRect.top = static_cast<LONG>(m_regionRect.top + dy * m_regionScale);
    // Once the full-screen rectangle exists it is changed along with the other even in the window,
    // so the next full screen has the right size.
    if (m_fullScreen != 0 || m_fullScreenRegionRect.right != m_fullScreenRegionRect.left) {
        m_fullScreenRegionRect.left += static_cast<LONG>(m_fullScreenScaleX * dx);
        m_fullScreenRegionRect.top += static_cast<LONG>(m_fullScreenScaleY * dy);
    }
    LayoutRegion();
}

// Draws the outline into the frame's own pixels: they are copied to a bitmap, the rectangle is
// drawn there, and the result is read back over the same data.
void CStaticEx::DrawRegionRect(VideoFrameRef& frame, int width, int height) {
    if (frame.IsEmpty() || frame->GetData() == nullptr || width <= 0 || height == 0) return;
    const int lines = height < 0 ? -height : height;
    // The data is both read and overwritten below, so a buffer smaller than the given size is
    // refused.
    if (frame->GetDataSize() < static_cast<DWORD>(width) * 3 * static_cast<DWORD>(lines)) return;
    BITMAPINFO info = *frame->GetHeader();
    HDC screen = ::GetDC(m_hWnd);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, lines);
    ::ReleaseDC(m_hWnd, screen);
    // SetDIBits and GetDIBits need a bitmap that is not selected into a device context, hence the
    // copy in before SelectObject and the copy out after the old bitmap is back.
    SetDIBits(memory, bitmap, 0, static_cast<UINT>(lines), frame->GetData(), &info, DIB_RGB_COLORS);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    // Made thicker by the scale, so that about 2 pixels remain when the picture is shown reduced.
    HPEN pen = CreatePen(PS_SOLID, static_cast<int>(2 * m_regionScale), kRegionColour);
    HGDIOBJ oldPen = SelectObject(memory, pen);
    // The empty brush keeps the picture inside the outline; Rectangle would otherwise fill it.
    HGDIOBJ oldBrush = SelectObject(memory, GetStockObject(NULL_BRUSH));
    SetBkMode(memory, TRANSPARENT);
    Rectangle(memory, m_regionRect.left, m_regionRect.top, m_regionRect.right, m_regionRect.bottom);
    SelectObject(memory, oldBrush);
    SelectObject(memory, oldPen);
    SelectObject(memory, oldBitmap);
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(lines), frame->GetData(), &info, DIB_RGB_COLORS);
    DeleteObject(pen);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// ---- Mouse
// -----------------------------------------------------------------------------------------------------

void CStaticEx::OnMouseMove(UINT flags, CPoint point) {
    // A tracking request ends when its leave message has come, so OnMouseLeave sets the flag and
    // the next move asks again.
    if (m_trackMouse != 0) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE | TME_HOVER;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 10;
        ::TrackMouseEvent(&track);
        m_trackMouse = 0;
    }
    IPreviewHost& host = *m_host;
    if (host.IsAdShown() && host.GetAdLinkKind() != 0 && !host.GetAdLinkUrl().IsEmpty())
        ::SetCursor(LoadCursor(nullptr, IDC_HAND));

    if (m_dragging && (flags & MK_LBUTTON) != 0) {
        if (host.TextEffectPanelExists()) {
            for (auto& [key, item] : m_items) {
                // Of the selected items just the text item can be dragged, and just up and down;
                // its x stays.
                if (item == nullptr || !item->selected || item->id != kPreviewTextItemId) continue;
                int y = point.y;
                // The item's top follows the pointer while its bottom stays within the limit: with
                // a height of 40 and the pointer at 220, y becomes 200. An item taller than the
                // limit would get a negative y and is held at 0.
                if (y + item->height > kTextBandLimit) y = kTextBandLimit - item->height;
                if (y < 0) y = 0;
                item->y = y;
                host.OnTextMoved(RECT{item->x, item->y, item->x + item->width, item->y + item->height});
            }
        }
    } else if ((flags & MK_LBUTTON) == 0) {
        // The button may have been let go outside this window, where no OnLButtonUp arrives; the
        // first move without it ends the drag.
        m_dragging = false;
    }

    if (FrameNeighbours::HostPipActive() && host.HostFrameExists()) {
        const int before = m_hoverState;
        const int wasOver = m_mouseOverRegion;
        if (ContainsPoint(CurrentRegion(), point)) {
            m_mouseOverRegion = 1;
            m_hoverState = ContainsPoint(m_resizeButtonRect, point) ? kHoverResize
                           : ContainsPoint(m_swapButtonRect, point) ? kHoverSwap
                                                                    : kHoverNone;
        } else {
            m_mouseOverRegion = 0;
            m_hoverState = kHoverNone;
        }
        // Repaints when the pointer's state changed, not on every move.
        if (before != m_hoverState || wasOver != m_mouseOverRegion) ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

void CStaticEx::OnMouseLeave() {
    m_trackMouse = 1;
    m_mouseOverRegion = 0;
    m_hoverState = kHoverNone;
}

// Selects the one item under the pointer with the lowest priority number; among equal ones the
// first met wins. The earlier selection is cleared on the way, and a click beside all items starts
// no drag.
void CStaticEx::OnLButtonDown(UINT, CPoint point) {
    if (m_dragging) return;
    PreviewItem* hit = nullptr;
    unsigned lowest = 0xFFFF;
    for (auto& [key, item] : m_items) {
        if (item == nullptr) continue;
        item->selected = false;
        const CRect rect(item->x, item->y, item->x + item->width, item->y + item->height);
        if (!rect.PtInRect(point)) continue;
        m_dragging = true;
        if (item->priority < lowest) {
            lowest = item->priority;
            hit = item.get();
        }
    }
    if (hit != nullptr) hit->selected = true;
}

void CStaticEx::OnLButtonUp(UINT, CPoint point) {
    if (m_dragging) {
        m_dragging = false;
        for (auto& [key, item] : m_items)
            if (item != nullptr) item->selected = false;
    }
    IPreviewHost& host = *m_host;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The order decides who gets the click: the close button lies within the client area, so it is
    // tested before the advertisement. While that is shown it takes the other clicks in the
    // window, and the region's buttons get none.
    if (host.IsAdShown() && m_adCloseRect.PtInRect(point)) {
        host.RemoveAdEffect();
    } else if (host.IsAdShown() && CRect(client).PtInRect(point)) {
        OpenAdLink();
    } else if (m_resizeButtonRect.PtInRect(point)) {
        // ToggleRegionSize still needs the old m_pipSmall and MoveHostPip is handed it, so the
        // flag is flipped after both.
        const int wasSmall = m_pipSmall;
        ToggleRegionSize();
        host.MoveHostPip(wasSmall);
        m_pipSmall = wasSmall != 0 ? 0 : 1;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    } else if (m_swapButtonRect.PtInRect(point)) {
        // Just the flag changes here; whoever reads HostPipSwapped acts on it.
        FrameNeighbours::PublishHostPipSwapped(!FrameNeighbours::HostPipSwapped());
    }
}

void CStaticEx::OpenAdLink() {
    IPreviewHost& host = *m_host;
    const int kind = host.GetAdLinkKind();
    const CString url = host.GetAdLinkUrl();
    // Kind 1 needs the song-list browser and an address longer than 5 characters, otherwise the
    // click does nothing. Kinds other than 1 and 2 do nothing either.
    if (kind == 1 && url.GetLength() > 5 && host.KtvListExists()) {
        host.KtvListNavigate(url);
    } else if (kind == 2) {
        host.OpenInBrowser(url);
    }
}

// ---- Items
// -----------------------------------------------------------------------------------------------------

bool CStaticEx::AddItem(PreviewItem* item, const CString& key) {
    // The list takes ownership of the item, so the caller must not delete it. An item already
    // stored under the key is deleted, which makes pointers to it from FindItem invalid.
    if (item == nullptr) return false;
    m_items[std::wstring(static_cast<const wchar_t*>(key))].reset(item);
    return true;
}

bool CStaticEx::RemoveItem(const CString& key, const PreviewItem* item) {
    if (!key.IsEmpty()) {
        // The entry stays in the map with an empty pointer, which is why the loops over m_items
        // test for null. With a key the answer is true even if nothing was stored under it.
        m_items[std::wstring(static_cast<const wchar_t*>(key))].reset();
        return true;
    }
    // Without a key the item is looked for by its name, which may differ from the key it was
    // stored under; the first match is deleted.
    if (item == nullptr) return false;
    for (auto& [name, stored] : m_items) {
        if (stored != nullptr && std::wcscmp(stored->name, item->name) == 0) {
            stored.reset();
            return true;
        }
    }
    return false;
}

// Either a matching id or a matching name is enough, and the first match wins. The item still
// belongs to the list, so the pointer is good until it is removed or replaced.
PreviewItem* CStaticEx::FindItem(const CString& name, int id) {
    for (auto& [key, item] : m_items) {
        if (item == nullptr) continue;
        if (item->id == id || (!name.IsEmpty() && name == item->name)) return item.get();
    }
    return nullptr;
}

bool CStaticEx::SetItemRect(const RECT& rect, const CString& name, int id) {
    PreviewItem* item = FindItem(name, id);
    if (item == nullptr) return false;
    item->x = rect.left;
    item->y = rect.top;
    item->width = rect.right - rect.left;
    item->height = rect.bottom - rect.top;
    return true;
}

// ---- Frames
// ----------------------------------------------------------------------------------------------------

void CStaticEx::GetFrameSize(int& width, int& height) const {
    width = height = 0;
    if (m_frame.IsEmpty()) return;
    // Taken from the header as it stands, so a height may be negative; without a frame both are 0.
    width = m_frame->GetHeader()->bmiHeader.biWidth;
    height = m_frame->GetHeader()->bmiHeader.biHeight;
}

int CStaticEx::CopyFrameBits(BYTE* dst, int len) const {
    // Negative lengths are refused before the cast below, which would turn them into huge unsigned
    // ones. A length shorter than the frame copies just its beginning.
    if (dst == nullptr || m_frame.IsEmpty() || m_frame->GetData() == nullptr || len < 0) return -1;
    if (static_cast<DWORD>(len) > m_frame->GetDataSize()) return -1;
    std::memcpy(dst, m_frame->GetData(), static_cast<std::size_t>(len));
    return 0;
}

// A failure at any step leaves saved false and ends in the same log entry and message box below.
// An empty or too short frame is reported in that way too.
bool CStaticEx::SaveJpeg(const VideoFrameRef& frame, const CString& path, IMessageBoxHost& boxes) {
    bool saved = false;
    if (!frame.IsEmpty() && frame->GetData() != nullptr) {
        const BITMAPINFOHEADER& header = frame->GetHeader()->bmiHeader;
        const int width = header.biWidth;
        const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
        if (width > 0 && height > 0 &&
            frame->GetDataSize() >= static_cast<DWORD>(width) * 3 * static_cast<DWORD>(height)) {
            std::vector<std::uint8_t> bytes;
            const image::ImageView view = image::ImageView::Bgr24BottomUp(frame->GetData(), width, height);
            if (image::EncodeJpeg(view, 100, bytes).ok()) {
                // Written beside the target and renamed into place, so a failed write leaves no partial file.
                const std::string target = text::WideToUtf8(static_cast<const wchar_t*>(path));
                const std::string temporary = target + ".part";
                if (FILE* file = std::fopen(temporary.c_str(), "wb")) {
                    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
                    // The close counts as well: buffered bytes may be written just then, and a
                    // full disk may show itself here first. It is called even after a failed
                    // write, so the file does not stay open.
                    const bool closed = std::fclose(file) == 0;
                    // The temporary file lies in the target's folder, so the rename stays within
                    // one file system, and an existing picture is replaced after the new one is
                    // complete.
                    saved = written && closed && std::rename(temporary.c_str(), target.c_str()) == 0;
                    if (!saved) std::remove(temporary.c_str());
                }
            }
        }
    }
    if (!saved) {
        const std::string where = text::WideToUtf8(static_cast<const wchar_t*>(path));
        LOG_AT(LOG_ERROR, "The picture could not be saved to %s", where.c_str());
        CString text;
        text.Format(LoadResString(kStringSaveFailed), static_cast<const wchar_t*>(path));
        boxes.ShowMessageBox(text, LoadResString(kStringWarning), MB_ICONEXCLAMATION);
    }
    return saved;
}
