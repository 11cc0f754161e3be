#include "video/FrameClock.h"

#include "core/Logger.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowMessages.h"
#include "video/FrameOutput.h"

namespace {

constexpr wchar_t kClockClass[] = L"VexaFrameClock";
constexpr UINT_PTR kClockTimerId = 1;

}  // namespace

LRESULT CFrameClock::ClockProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kClockTimerId) {
        auto* clock = reinterpret_cast<CFrameClock*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        if (clock != nullptr) clock->OnTimer();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool CFrameClock::Start(IFrameTickListener* listener) {
    Stop();
    WNDCLASS known{};
    if (GetClassInfo(nullptr, kClockClass, &known) == FALSE) {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = &CFrameClock::ClockProc;
        windowClass.lpszClassName = kClockClass;
        (void)RegisterClass(&windowClass);
    }
    m_window = CreateWindowEx(0, kClockClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (m_window == nullptr) {
        LOG_AT(LOG_ERROR, "The frame clock's window could not be made: no frames are produced");
        return false;
    }
    SetWindowLongPtr(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_listener = listener;
    m_pacer.Start(GetTickCount64());
    if (SetTimer(m_window, kClockTimerId, m_periodMs, nullptr) == 0) {
        LOG_AT(LOG_ERROR, "The frame clock's timer could not be armed: no frames are produced");
        Stop();
        return false;
    }
    return true;
}

void CFrameClock::Stop() {
    if (m_window == nullptr) return;
    // The window takes its timer and any WM_TIMER still queued for it along.
    SetWindowLongPtr(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
    m_window = nullptr;
    m_listener = nullptr;
}

void CFrameClock::OnTimer() {
    if (m_pacer.TakeTick(GetTickCount64()) && CFrameOutput::Exists()) {
        CFrameOutput::Instance()->Tick();
        // The tick may have stopped the clock (a step that ended the program's loop); then nobody listens.
        if (m_listener != nullptr) m_listener->OnFrameTicked();
    }
    // A timer counts its period from when it fired; armed for what is left until the next deadline, the
    // ticks keep to their deadlines however long this one took or however late it came.
    if (m_window != nullptr)
        (void)SetTimer(m_window, kClockTimerId, m_pacer.DelayToNext(GetTickCount64()), nullptr);
}
