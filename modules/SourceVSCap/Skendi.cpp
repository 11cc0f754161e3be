// The screen-capture source module: while a capture runs, its thread reads a region of the X11 screen (the
// whole screen unless SetCaptureRect names one) once per frame tick through shared-memory images (XShm; plain
// XGetImage where the server has no XShm) and delivers it, bottom-up and scaled to the size the program asks
// for, into the slot. Without a display a capture does not start: StartCapture and FastCapture answer -1 and
// IsRecording stays 0.
//
// While a capture runs, a region window shows the user what is captured: a red frame laid around the region
// (a window whose shape is only the frame, so the captured pictures stay clear of it and clicks pass through
// its middle). It goes when the capture stops.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "modules/common/ModuleExport.h"
#include "modules/common/SourceModuleBase.h"
#include "platform/base/GdiTypes.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Scaler.h"
#include "platform/gdi/Shapes.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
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

    // -1 when there is no display to capture or no slot.
    int StartCapture() {
        if (IsRunning()) return 0;
        // The display is tried here, so the caller learns at once that there is nothing to capture.
        Display* probe = XOpenDisplay(nullptr);
        if (probe == nullptr) return -1;
        XCloseDisplay(probe);
        const int result = Start();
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

    int StopCapture() {
        m_regionWindow.Hide();
        return Stop();
    }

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
        return gdi::ScalePackedBgr24(screen, m_grabber.Width(), m_grabber.Height(), out.data(), width, height,
                                     gdi::PackedScale::Smooth);
    }

private:
    std::mutex m_lock;
    int m_regionX = 0, m_regionY = 0, m_regionWidth = 0, m_regionHeight = 0;
    CScreenGrabber m_grabber;
    // UI thread.
    CRegionWindow m_regionWindow;

    friend void ReleaseRegionWindow(CScreenCaptureSource& source);
};

void ReleaseRegionWindow(CScreenCaptureSource& source) {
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

VEXA_MODULE_EXPORT int IsRecording() {
    std::lock_guard<std::mutex> lock(g_objectLock);
    return g_object != nullptr ? g_object->IsRunning() : 0;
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

// A capture that starts at once, without the panel's choices; here the same as StartCapture.
VEXA_MODULE_EXPORT int FastCapture() {
    return StartCapture();
}

VEXA_MODULE_EXPORT int StopCapture() {
    CScreenCaptureSource* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_objectLock);
        object = g_object;
    }
    return object != nullptr ? object->StopCapture() : -1;
}

// A hot key pressed in the program: the key's text and (code << 16) | record code. The stand-in has no hot
// keys of its own.
VEXA_MODULE_EXPORT void OnKeyStart(const wchar_t* /*keyText*/, int /*packedCode*/) {}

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
