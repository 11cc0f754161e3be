#include "modules/common/SourceModuleBase.h"

#include <chrono>

#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace modules {

CSourceModuleBase::CSourceModuleBase(const wchar_t* panelClass, WNDPROC panelProc)
    : m_panelClass(panelClass), m_panelProc(panelProc) {}

CSourceModuleBase::~CSourceModuleBase() {
    (void)Stop();
    if (m_background != nullptr) DeleteObject(m_background);
}

HFONT CSourceModuleBase::PanelFont() const {
    if (m_panel == nullptr) return nullptr;
    return reinterpret_cast<HFONT>(SendMessage(GetParent(m_panel), WM_GETFONT, 0, 0));
}

LRESULT CSourceModuleBase::PanelWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CSourceModuleBase*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
    return self->HandlePanelMessage(hwnd, message, wParam, lParam);
}

LRESULT CSourceModuleBase::HandlePanelMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            m_panel = hwnd;
            OnPanelCreated(hwnd);
            return 0;
        case WM_SIZE:
            OnPanelSize(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_ERASEBKGND: {
            // Erased here as well as in WM_PAINT: a page shown over another must cover it at once.
            RECT client{};
            GetClientRect(hwnd, &client);
            if (m_background == nullptr) m_background = CreateSolidBrush(kPanelColour);
            FillRect(reinterpret_cast<HDC>(wParam), &client, m_background);
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(hwnd, &paint);
            if (dc != nullptr) {
                RECT client{};
                GetClientRect(hwnd, &client);
                if (m_background == nullptr) m_background = CreateSolidBrush(kPanelColour);
                FillRect(dc, &client, m_background);
                PaintPanel(dc, client);
            }
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_COMMAND:
            OnPanelCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        default:
            break;
    }
    LRESULT result = 0;
    if (OnPanelMessage(message, wParam, lParam, result)) return result;
    if (m_panelProc != nullptr) return m_panelProc(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND CSourceModuleBase::CreatePanel(HWND parent) {
    if (m_panel != nullptr && IsWindow(m_panel)) return m_panel;
    if (parent == nullptr) return nullptr;
    if (!m_classRegistered) {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = &CSourceModuleBase::PanelWindowProc;
        windowClass.lpszClassName = m_panelClass;
        m_classRegistered = RegisterClass(&windowClass) != 0;
        if (!m_classRegistered) return nullptr;
    }
    m_panel = CreateWindowEx(0, m_panelClass, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 240, 320, parent,
                             nullptr, nullptr, this);
    return m_panel;
}

int CSourceModuleBase::Connect(IRenderWndOperate* render, ISourceAgent* agent, int width, int height) {
    (void)Stop();
    m_render = render;
    m_agent = agent;
    if (width > 0 && height > 0) (void)SetFrameSize(width, height);
    return agent != nullptr ? 0 : -1;
}

int CSourceModuleBase::GetFrameSize(int* width, int* height) {
    if (width != nullptr) *width = m_width.load();
    if (height != nullptr) *height = m_height.load();
    return 0;
}

int CSourceModuleBase::SetFrameSize(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide) return 0;
    m_width = width;
    m_height = height;
    return 1;
}

int CSourceModuleBase::Start() {
    if (m_agent == nullptr) return -1;
    if (m_running.load()) return 0;
    {
        std::lock_guard<std::mutex> lock(m_stopLock);
        m_stopRequested = false;
    }
    if (DeliversAtStart()) {
        std::vector<std::uint8_t> frame;
        (void)DeliverOne(frame);
    }
    m_running = true;
    m_producer = std::thread(&CSourceModuleBase::Run, this);
    return 0;
}

int CSourceModuleBase::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_stopLock);
        m_stopRequested = true;
    }
    m_stopSignal.notify_all();
    if (m_producer.joinable()) m_producer.join();
    m_running = false;
    return 0;
}

void CSourceModuleBase::Release() {
    (void)Stop();
    // The panel's procedure may be this module's code: the window and its class go before the module is
    // freed.
    if (m_panel != nullptr && IsWindow(m_panel)) DestroyWindow(m_panel);
    m_panel = nullptr;
    if (m_classRegistered) UnregisterClass(m_panelClass, nullptr);
    m_classRegistered = false;
    delete this;
}

bool CSourceModuleBase::DeliverOne(std::vector<std::uint8_t>& frame) {
    const int width = m_width.load();
    const int height = m_height.load();
    // An unchanged picture that the slot still holds is not copied again.
    if (PictureUnchanged(width, height) && m_agent->RepeatFrame(width, height) == 0) return true;
    const std::size_t length = std::size_t(width) * std::size_t(height) * 3;
    if (frame.size() != length) frame.assign(length, 0);
    if (!ProduceFrame(frame, width, height)) return false;
    return m_agent->PutFrame(width, height, frame.data(), static_cast<int>(length)) == 0;
}

void CSourceModuleBase::Run() {
    OnProducerStart();
    std::vector<std::uint8_t> frame;
    auto deadline = std::chrono::steady_clock::now();
    for (;;) {
        (void)DeliverOne(frame);
        // An absolute deadline keeps the rate; a producer that fell behind by more than a tick starts afresh
        // instead of delivering a burst.
        deadline += std::chrono::milliseconds(kTickMs);
        const auto now = std::chrono::steady_clock::now();
        if (deadline < now) deadline = now;
        std::unique_lock<std::mutex> lock(m_stopLock);
        if (m_stopSignal.wait_until(lock, deadline, [this] { return m_stopRequested; })) break;
    }
    OnProducerEnd();
}

}  // namespace modules
