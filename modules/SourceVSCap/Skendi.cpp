// The screen-capture source module: while a capture runs, its thread reads a region of the X11 screen once
// per frame tick through shared-memory images (XShm; plain XGetImage where the server has no XShm) and
// delivers it, bottom-up, scaled to the size the program asks for with its shape kept (black bars where the
// region's shape differs), into the slot. Without a display a capture does not start: StartCapture and
// FastCapture answer -1 and IsRecording stays 0.
//
// StartCapture (the 录制屏幕 button, and the record hot key that the program forwards through OnKeyStart)
// lets the user choose the region first: the screen as it is, dimmed, covers the display; the user drags out
// the region, which shows at full brightness in a red frame, and the capture of it starts as the button is
// let go. A click without a drag chooses the whole screen; Esc or the right button gives up, and the render
// panel is told that the capture ended. FastCapture (捕捉) starts at once on the region chosen last (the
// whole screen before any choice, or what SetCaptureRect named).
//
// While a capture runs, a region window shows the user what is captured: a red frame laid around the region
// (a window whose shape is only the frame, so the captured pictures stay clear of it and clicks pass through
// its middle). It goes when the capture stops.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "interfaces/ScreenCaptureMessages.h"
#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleExport.h"
#include "modules/common/SourceModuleBase.h"
#include "platform/base/GdiTypes.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Scaler.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/TextHook.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowRegion.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A region of the root window read into client memory, shared with the server where it can be.
class CScreenGrabber {
public:
    ~CScreenGrabber() { Close(); }

    // False when there is no display or the region is empty.
    bool Open(int x, int y, int width, int height) {
        Close();
        m_display.reset(XOpenDisplay(nullptr));
        if (!m_display) return false;
        Display* display = m_display.get();
        const int screen = DefaultScreen(display);
        m_root = RootWindow(display, screen);
        const int screenWidth = DisplayWidth(display, screen);
        const int screenHeight = DisplayHeight(display, screen);
        if (width <= 0 || height <= 0) {
            x = y = 0;
            width = screenWidth;
            height = screenHeight;
        }
        // The region is kept on the screen.
        if (x < 0) x = 0;
        if (y < 0) y = 0;
        if (x + width > screenWidth) width = screenWidth - x;
        if (y + height > screenHeight) height = screenHeight - y;
        if (width <= 0 || height <= 0) {
            Close();
            return false;
        }
        m_x = x;
        m_y = y;
        m_width = width;
        m_height = height;
        if (XShmQueryExtension(display))
            OpenShared(DefaultVisual(display, screen), DefaultDepth(display, screen));
        m_packed.assign(std::size_t(width) * height * 3, 0);
        return true;
    }

    // The region as packed bottom-up BGR (Width x Height x 3); null when it could not be read.
    const std::uint8_t* Grab() {
        if (!m_display) return nullptr;
        XImage* image = nullptr;
        bool owned = false;
        if (m_shared != nullptr) {
            if (!XShmGetImage(m_display.get(), m_root, m_shared, m_x, m_y, AllPlanes)) return nullptr;
            image = m_shared;
        } else {
            image = XGetImage(m_display.get(), m_root, m_x, m_y, static_cast<unsigned>(m_width),
                              static_cast<unsigned>(m_height), AllPlanes, ZPixmap);
            if (image == nullptr) return nullptr;
            owned = true;
        }
        Convert(image);
        if (owned) XDestroyImage(image);
        return m_packed.data();
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void Close() {
        if (m_shared != nullptr) {
            XShmDetach(m_display.get(), &m_shm);
            XDestroyImage(m_shared);
            m_shared = nullptr;
        }
        if (m_shm.shmaddr != nullptr && m_shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(m_shm.shmaddr);
        m_shm = XShmSegmentInfo{};
        m_display.reset();
    }

private:
    void OpenShared(Visual* visual, int depth) {
        m_shm = XShmSegmentInfo{};
        m_shared = XShmCreateImage(m_display.get(), visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                   &m_shm, static_cast<unsigned>(m_width), static_cast<unsigned>(m_height));
        if (m_shared == nullptr) return;
        const std::size_t bytes = std::size_t(m_shared->bytes_per_line) * m_shared->height;
        m_shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (m_shm.shmid >= 0) m_shm.shmaddr = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
        bool attached = false;
        if (m_shm.shmid >= 0 && m_shm.shmaddr != reinterpret_cast<char*>(-1)) {
            m_shared->data = m_shm.shmaddr;
            m_shm.readOnly = False;
            attached = XShmAttach(m_display.get(), &m_shm) != 0;
            XSync(m_display.get(), False);
        }
        // The segment goes away with its last user; nothing is left behind if this process ends.
        if (m_shm.shmid >= 0) shmctl(m_shm.shmid, IPC_RMID, nullptr);
        if (!attached) {
            m_shared->data = nullptr;
            XDestroyImage(m_shared);
            m_shared = nullptr;
            if (m_shm.shmaddr != nullptr && m_shm.shmaddr != reinterpret_cast<char*>(-1))
                shmdt(m_shm.shmaddr);
            m_shm = XShmSegmentInfo{};
        }
    }

    static int Shift(unsigned long mask) {
        int shift = 0;
        while (mask != 0 && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return shift;
    }

    void Convert(XImage* image) {
        const std::size_t row = std::size_t(m_width) * 3;
        const bool bgrx = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                          image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                          image->byte_order == LSBFirst;
        for (int y = 0; y < m_height; ++y) {
            std::uint8_t* out = m_packed.data() + std::size_t(m_height - 1 - y) * row;
            if (bgrx) {
                const auto* in = reinterpret_cast<const std::uint8_t*>(image->data) +
                                 std::size_t(y) * image->bytes_per_line;
                for (int x = 0; x < m_width; ++x, in += 4, out += 3) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                }
                continue;
            }
            const int redShift = Shift(image->red_mask), greenShift = Shift(image->green_mask),
                      blueShift = Shift(image->blue_mask);
            const unsigned long redMax = image->red_mask >> redShift,
                                greenMax = image->green_mask >> greenShift,
                                blueMax = image->blue_mask >> blueShift;
            for (int x = 0; x < m_width; ++x, out += 3) {
                const unsigned long pixel = XGetPixel(image, x, y);
                out[0] =
                    blueMax ? std::uint8_t(((pixel & image->blue_mask) >> blueShift) * 255 / blueMax) : 0;
                out[1] =
                    greenMax ? std::uint8_t(((pixel & image->green_mask) >> greenShift) * 255 / greenMax) : 0;
                out[2] = redMax ? std::uint8_t(((pixel & image->red_mask) >> redShift) * 255 / redMax) : 0;
            }
        }
    }

    DisplayPtr m_display;
    Window m_root = 0;
    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    XImage* m_shared = nullptr;
    XShmSegmentInfo m_shm{};
    std::vector<std::uint8_t> m_packed;
};

constexpr wchar_t kRegionClass[] = L"SkendiRegion";
constexpr int kRegionBorder = 3;
constexpr COLORREF kRegionColour = RGB(230, 40, 40);

LRESULT RegionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(hwnd, &paint);
        if (dc != nullptr) {
            RECT client{};
            GetClientRect(hwnd, &client);
            HBRUSH brush = CreateSolidBrush(kRegionColour);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    if (message == WM_NCHITTEST) return HTTRANSPARENT;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The frame around the captured region: a top-level window just outside the region, shaped to its border.
class CRegionWindow {
public:
    ~CRegionWindow() { Hide(); }

    void Show(int x, int y, int width, int height) {
        Hide();
        if (width <= 0 || height <= 0) {
            x = y = 0;
            width = GetSystemMetrics(SM_CXSCREEN);
            height = GetSystemMetrics(SM_CYSCREEN);
        }
        if (width <= 0 || height <= 0) return;
        if (!m_registered) {
            WNDCLASS windowClass{};
            windowClass.lpfnWndProc = &RegionProc;
            windowClass.lpszClassName = kRegionClass;
            m_registered = RegisterClass(&windowClass) != 0;
            if (!m_registered) return;
        }
        // Around the region where the screen leaves room, else along its inner edge.
        const int left = x >= kRegionBorder ? x - kRegionBorder : x;
        const int top = y >= kRegionBorder ? y - kRegionBorder : y;
        const int right = std::min(x + width + kRegionBorder, GetSystemMetrics(SM_CXSCREEN));
        const int bottom = std::min(y + height + kRegionBorder, GetSystemMetrics(SM_CYSCREEN));
        const int outerWidth = std::max(right - left, 2 * kRegionBorder + 1);
        const int outerHeight = std::max(bottom - top, 2 * kRegionBorder + 1);
        m_window =
            CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kRegionClass, L"屏幕录制区域",
                           WS_POPUP, left, top, outerWidth, outerHeight, nullptr, nullptr, nullptr, nullptr);
        if (m_window == nullptr) return;
        HRGN frame = CreateRectRgn(0, 0, outerWidth, outerHeight);
        HRGN inside = CreateRectRgn(kRegionBorder, kRegionBorder, outerWidth - kRegionBorder,
                                    outerHeight - kRegionBorder);
        CombineRgn(frame, frame, inside, RGN_DIFF);
        DeleteObject(inside);
        // The window owns the region from here.
        SetWindowRgn(m_window, frame, FALSE);
        ShowWindow(m_window, SW_SHOWNOACTIVATE);
    }

    void Hide() {
        if (m_window != nullptr && IsWindow(m_window)) DestroyWindow(m_window);
        m_window = nullptr;
    }

    void Unregister() {
        Hide();
        if (m_registered) UnregisterClass(kRegionClass, nullptr);
        m_registered = false;
    }

    HWND Window() const { return m_window; }

private:
    HWND m_window = nullptr;
    bool m_registered = false;
};

constexpr wchar_t kChooserClass[] = L"SkendiChooser";
// A press and release closer together than this on either side is a click, not a drag.
constexpr int kSmallestDrag = 8;
constexpr wchar_t kChooserHint[] = L"拖动鼠标选择录制区域，单击录制整个屏幕，Esc 取消";

// The region chooser: a window over the whole screen that shows the screen as it was when the choice began,
// dimmed, and the region being dragged out at full brightness in a red frame. UI thread.
class CRegionChooser {
public:
    // chosen: false when the user gave up; the region in screen pixels, empty for the whole screen.
    using Finished = std::function<void(bool chosen, const RECT& region)>;

    ~CRegionChooser() { Close(); }

    // False when the screen cannot be read or the window not made.
    bool Open(Finished finished) {
        Close();
        CScreenGrabber grabber;
        if (!grabber.Open(0, 0, 0, 0)) return false;
        const std::uint8_t* screen = grabber.Grab();
        if (screen == nullptr) return false;
        m_width = grabber.Width();
        m_height = grabber.Height();
        // The pictures as 24-bit DIB rows (each padded to four bytes), bottom-up as the grabber gives them.
        m_stride = (m_width * 3 + 3) & ~3;
        m_bright.assign(std::size_t(m_stride) * m_height, 0);
        m_dim.assign(m_bright.size(), 0);
        for (int y = 0; y < m_height; ++y) {
            const std::uint8_t* in = screen + std::size_t(y) * m_width * 3;
            std::uint8_t* bright = m_bright.data() + std::size_t(y) * m_stride;
            std::uint8_t* dim = m_dim.data() + std::size_t(y) * m_stride;
            std::memcpy(bright, in, std::size_t(m_width) * 3);
            for (int i = 0; i < m_width * 3; ++i) dim[i] = static_cast<std::uint8_t>(in[i] * 2 / 5);
        }
        if (!m_registered) {
            WNDCLASS windowClass{};
            windowClass.lpfnWndProc = &ChooserProc;
            windowClass.lpszClassName = kChooserClass;
            windowClass.hCursor = LoadCursor(nullptr, IDC_CROSS);
            m_registered = RegisterClass(&windowClass) != 0;
            if (!m_registered) return false;
        }
        m_finished = std::move(finished);
        m_dragging = false;
        s_open = this;
        // An overlay that never takes the focus, which the program alone places (a window manager neither
        // frames nor stacks it): it comes up above every window on the screen, other programs' popups
        // included, so that the drag lands on it. The keyboard stays where it was; Esc comes through the
        // program's hot keys.
        m_window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kChooserClass,
                                  L"选择录制区域", WS_POPUP, 0, 0, m_width, m_height, nullptr, nullptr,
                                  nullptr, nullptr);
        if (m_window == nullptr) {
            s_open = nullptr;
            m_finished = nullptr;
            return false;
        }
        ShowWindow(m_window, SW_SHOWNOACTIVATE);
        return true;
    }

    bool IsOpen() const { return m_window != nullptr; }

    // Gone without a word to the caller (the capture was stopped from outside).
    void Close() {
        m_finished = nullptr;
        DestroyChooser();
    }

    // The user gave up (Esc forwarded by the program while the chooser has no keyboard focus).
    void GiveUp() { Finish(false, RECT{}); }

    void Unregister() {
        Close();
        if (m_registered) UnregisterClass(kChooserClass, nullptr);
        m_registered = false;
    }

private:
    static LRESULT ChooserProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        CRegionChooser* self = s_open;
        if (self == nullptr || (self->m_window != nullptr && self->m_window != hwnd))
            return DefWindowProc(hwnd, message, wParam, lParam);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        switch (message) {
            case WM_ERASEBKGND:
                return 1;
            case WM_PAINT:
                self->Paint(hwnd);
                return 0;
            case WM_LBUTTONDOWN:
                self->m_dragging = true;
                self->m_anchor = self->m_current = at;
                SetCapture(hwnd);
                return 0;
            case WM_MOUSEMOVE:
                if (self->m_dragging) {
                    self->m_current = at;
                    InvalidateRect(hwnd, nullptr, FALSE);
                }
                return 0;
            case WM_LBUTTONUP:
                if (self->m_dragging) {
                    self->m_current = at;
                    self->Finish(true, self->Selection());
                }
                return 0;
            case WM_RBUTTONUP:
                self->Finish(false, RECT{});
                return 0;
            case WM_KEYDOWN:
                if (wParam == VK_ESCAPE) self->Finish(false, RECT{});
                return 0;
            case WM_CAPTURECHANGED:
                self->m_dragging = false;
                return 0;
            default:
                return DefWindowProc(hwnd, message, wParam, lParam);
        }
    }

    // The dragged rectangle, kept on the screen.
    RECT Selection() const {
        RECT r{std::min(m_anchor.x, m_current.x), std::min(m_anchor.y, m_current.y),
               std::max(m_anchor.x, m_current.x), std::max(m_anchor.y, m_current.y)};
        r.left = std::clamp<LONG>(r.left, 0, m_width);
        r.right = std::clamp<LONG>(r.right, 0, m_width);
        r.top = std::clamp<LONG>(r.top, 0, m_height);
        r.bottom = std::clamp<LONG>(r.bottom, 0, m_height);
        return r;
    }

    void Paint(HWND hwnd) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(hwnd, &paint);
        if (dc == nullptr) return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        StretchDIBits(dc, 0, 0, m_width, m_height, 0, 0, m_width, m_height, m_dim.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
        const RECT r = Selection();
        if (m_dragging && r.right > r.left && r.bottom > r.top) {
            const int w = r.right - r.left, h = r.bottom - r.top;
            StretchDIBits(dc, r.left, r.top, w, h, r.left, m_height - r.bottom, w, h, m_bright.data(), &info,
                          DIB_RGB_COLORS, SRCCOPY);
            HBRUSH red = CreateSolidBrush(kRegionColour);
            const RECT edges[] = {{r.left - 2, r.top - 2, r.right + 2, r.top},
                                  {r.left - 2, r.bottom, r.right + 2, r.bottom + 2},
                                  {r.left - 2, r.top, r.left, r.bottom},
                                  {r.right, r.top, r.right + 2, r.bottom}};
            for (const RECT& edge : edges) FillRect(dc, &edge, red);
            DeleteObject(red);
        } else {
            // Until the drag begins, a line at the top says what to do.
            RECT hint{m_width / 2 - 260, 16, m_width / 2 + 260, 48};
            HBRUSH back = CreateSolidBrush(RGB(32, 32, 32));
            FillRect(dc, &hint, back);
            DeleteObject(back);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 255, 255));
            DrawText(dc, kChooserHint, -1, &hint, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        EndPaint(hwnd, &paint);
    }

    void Finish(bool chosen, RECT region) {
        if (m_window == nullptr) return;
        if (chosen &&
            (region.right - region.left < kSmallestDrag || region.bottom - region.top < kSmallestDrag))
            region = RECT{};  // a click: the whole screen
        Finished finished = std::move(m_finished);
        m_finished = nullptr;
        DestroyChooser();
        if (finished) finished(chosen, region);
    }

    void DestroyChooser() {
        const HWND window = m_window;
        m_window = nullptr;
        m_dragging = false;
        if (window != nullptr && IsWindow(window)) {
            if (GetCapture() == window) ReleaseCapture();
            DestroyWindow(window);
        }
        if (s_open == this) s_open = nullptr;
        m_bright.clear();
        m_dim.clear();
    }

    static inline CRegionChooser* s_open = nullptr;
    HWND m_window = nullptr;
    bool m_registered = false;
    bool m_dragging = false;
    POINT m_anchor{}, m_current{};
    int m_width = 0, m_height = 0, m_stride = 0;
    std::vector<std::uint8_t> m_bright, m_dim;
    Finished m_finished;
};

class CScreenCaptureSource : public modules::CSourceModuleBase {
public:
    CScreenCaptureSource() : CSourceModuleBase(L"SkendiPanel", nullptr) {}

    void Release() override;

    void SetRegion(int x, int y, int width, int height) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_regionX = x;
        m_regionY = y;
        m_regionWidth = width;
        m_regionHeight = height;
    }

    // Lets the user choose the region, then captures it; -1 when there is no display to capture or no slot.
    // Whenever no capture comes of it, the render panel is told, so its button does not stay on.
    int StartCapture() {
        if (IsRunning() || m_chooser.IsOpen()) return 0;
        if (!HasDisplay() || !CanStart()) {
            TellPanelEnded();
            return -1;
        }
        const bool opened = m_chooser.Open([this](bool chosen, const RECT& region) {
            if (!chosen) {
                TellPanelEnded();
                return;
            }
            SetRegion(region.left, region.top, region.right - region.left, region.bottom - region.top);
            (void)StartNow();
        });
        // Without a chooser (the screen could not be read) the capture takes the region it has.
        return opened ? 0 : StartNow();
    }

    // Captures the region it has at once; -1 when there is no display to capture or no slot.
    int FastCapture() {
        if (IsRunning() || m_chooser.IsOpen()) return 0;
        if (!HasDisplay()) {
            TellPanelEnded();
            return -1;
        }
        return StartNow();
    }

    int StopCapture() {
        m_chooser.Close();
        m_regionWindow.Hide();
        return Stop();
    }

    // A key the program forwards: its own record hot key starts a capture as the button does; Esc gives up a
    // choice in progress (the chooser may not have the keyboard).
    void OnKey(const wchar_t* keyText, int packedCode) {
        const int code = (packedCode >> 16) & 0xFFFF;
        const int recordCode = packedCode & 0xFFFF;
        if (m_chooser.IsOpen()) {
            if (keyText != nullptr && std::wstring(keyText) == L"Esc") m_chooser.GiveUp();
            return;
        }
        if (code == recordCode && code != 0 && !IsRunning()) (void)StartCapture();
    }

    // Running, or the region being chosen.
    int IsBusy() { return IsRunning() != 0 || m_chooser.IsOpen() ? 1 : 0; }

protected:
    void OnProducerStart() override {
        int x, y, width, height;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            x = m_regionX;
            y = m_regionY;
            width = m_regionWidth;
            height = m_regionHeight;
        }
        (void)m_grabber.Open(x, y, width, height);
    }
    void OnProducerEnd() override { m_grabber.Close(); }
    bool ProduceFrame(std::vector<std::uint8_t>& out, int width, int height) override {
        const std::uint8_t* screen = m_grabber.Grab();
        if (screen == nullptr) return false;
        if (m_grabber.Width() == width && m_grabber.Height() == height) {
            std::memcpy(out.data(), screen, out.size());
            return true;
        }
        // The region keeps its shape: scaled to fit, centred, black bars beside or above and below it.
        const int regionWidth = m_grabber.Width(), regionHeight = m_grabber.Height();
        int fitWidth = width, fitHeight = height;
        if (std::int64_t(regionWidth) * height > std::int64_t(width) * regionHeight)
            fitHeight = std::max(1, static_cast<int>(std::int64_t(width) * regionHeight / regionWidth));
        else
            fitWidth = std::max(1, static_cast<int>(std::int64_t(height) * regionWidth / regionHeight));
        if (fitWidth == width && fitHeight == height)
            return gdi::ScalePackedBgr24(screen, regionWidth, regionHeight, out.data(), width, height,
                                         gdi::PackedScale::Smooth);
        m_fitted.resize(std::size_t(fitWidth) * fitHeight * 3);
        if (!gdi::ScalePackedBgr24(screen, regionWidth, regionHeight, m_fitted.data(), fitWidth, fitHeight,
                                   gdi::PackedScale::Smooth))
            return false;
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        const int left = (width - fitWidth) / 2, bottom = (height - fitHeight) / 2;
        for (int y = 0; y < fitHeight; ++y)
            std::memcpy(out.data() + (std::size_t(bottom + y) * width + left) * 3,
                        m_fitted.data() + std::size_t(y) * fitWidth * 3, std::size_t(fitWidth) * 3);
        return true;
    }

private:
    static bool HasDisplay() {
        // The display is tried here, so the caller learns at once that there is nothing to capture.
        Display* probe = XOpenDisplay(nullptr);
        if (probe == nullptr) return false;
        XCloseDisplay(probe);
        return true;
    }

    // Whether the object is connected to a slot, so that Start can run.
    bool CanStart() const { return Connected(); }

    int StartNow() {
        const int result = Start();
        if (result != 0) TellPanelEnded();
        if (result == 0) {
            int x, y, width, height;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                x = m_regionX;
                y = m_regionY;
                width = m_regionWidth;
                height = m_regionHeight;
            }
            m_regionWindow.Show(x, y, width, height);
        }
        return result;
    }

    // The render panel (the parent of this module's panel) learns that no capture runs any more.
    void TellPanelEnded() {
        const HWND panel = GetPanelWindow();
        const HWND renderPanel = panel != nullptr ? GetParent(panel) : nullptr;
        if (renderPanel != nullptr) PostMessage(renderPanel, modules::WM_USER_SCREEN_CAPTURE_ENDED, 0, 0);
    }

    std::mutex m_lock;
    int m_regionX = 0, m_regionY = 0, m_regionWidth = 0, m_regionHeight = 0;
    CScreenGrabber m_grabber;
    // Producer thread: the region's picture scaled to fit inside the slot's picture.
    std::vector<std::uint8_t> m_fitted;
    // UI thread.
    CRegionWindow m_regionWindow;
    CRegionChooser m_chooser;

    friend void ReleaseRegionWindow(CScreenCaptureSource& source);
};

void ReleaseRegionWindow(CScreenCaptureSource& source) {
    source.m_chooser.Unregister();
    source.m_regionWindow.Unregister();
}

std::mutex g_objectLock;
CScreenCaptureSource* g_object = nullptr;
int g_region[4] = {0, 0, 0, 0};
std::wstring g_userFolder;
HWND g_rightWnd = nullptr;
int g_vip = 0;

void CScreenCaptureSource::Release() {
    {
        std::lock_guard<std::mutex> lock(g_objectLock);
        g_object = nullptr;
    }
    // The window's procedure is this module's code: it goes before the module may be freed.
    ReleaseRegionWindow(*this);
    CSourceModuleBase::Release();
}

}  // namespace

VEXA_MODULE_EXPORT ISourceModule* GetSourceVSCapInterface() {
    std::lock_guard<std::mutex> lock(g_objectLock);
    if (g_object == nullptr) {
        g_object = new CScreenCaptureSource();
        g_object->SetRegion(g_region[0], g_region[1], g_region[2], g_region[3]);
    }
    return g_object;
}

// The user's folder ("Users\<name>"), where a full module keeps its captures.
VEXA_MODULE_EXPORT void SetUserName(const wchar_t* folder) {
    std::lock_guard<std::mutex> lock(g_objectLock);
    g_userFolder = folder != nullptr ? folder : L"";
}

// Non-zero while a capture runs or its region is being chosen.
VEXA_MODULE_EXPORT int IsRecording() {
    std::lock_guard<std::mutex> lock(g_objectLock);
    return g_object != nullptr ? g_object->IsBusy() : 0;
}

// These run on the program's UI thread, like the object's own operations.
VEXA_MODULE_EXPORT int StartCapture() {
    CScreenCaptureSource* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_objectLock);
        object = g_object;
    }
    return object != nullptr ? object->StartCapture() : -1;
}

// A capture that starts at once on the region chosen last.
VEXA_MODULE_EXPORT int FastCapture() {
    CScreenCaptureSource* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_objectLock);
        object = g_object;
    }
    return object != nullptr ? object->FastCapture() : -1;
}

VEXA_MODULE_EXPORT int StopCapture() {
    CScreenCaptureSource* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_objectLock);
        object = g_object;
    }
    return object != nullptr ? object->StopCapture() : -1;
}

// A key pressed while the program's hot keys run: the key's text and (code << 16) | record code. The record
// key itself starts a capture; Esc gives up a region being chosen.
VEXA_MODULE_EXPORT void OnKeyStart(const wchar_t* keyText, int packedCode) {
    CScreenCaptureSource* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_objectLock);
        object = g_object;
    }
    if (object != nullptr) object->OnKey(keyText, packedCode);
}

VEXA_MODULE_EXPORT void SetRightWnd(HWND rightWnd) {
    std::lock_guard<std::mutex> lock(g_objectLock);
    g_rightWnd = rightWnd;
}

// The membership flag of the login; the stand-in captures the same for everyone.
VEXA_MODULE_EXPORT void SetVip(int vip) {
    std::lock_guard<std::mutex> lock(g_objectLock);
    g_vip = vip;
}

// The region of the screen to capture from the next start; a size of 0 means the whole screen.
VEXA_MODULE_EXPORT void SetCaptureRect(int x, int y, int width, int height) {
    std::lock_guard<std::mutex> lock(g_objectLock);
    g_region[0] = x;
    g_region[1] = y;
    g_region[2] = width;
    g_region[3] = height;
    if (g_object != nullptr) g_object->SetRegion(x, y, width, height);
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/SourceVSCapExports.def"
