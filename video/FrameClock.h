// The frame loop's clock: runs the frame output's tick every period on deadlines counted from its start
// (CTickPacer), so neither a long tick nor a late timer moves the ticks after it, and missed deadlines are
// counted, never made up. It schedules itself on the thread that starts it, through a timer of its own
// message-only window; after each tick the timer is armed for what is left until the next deadline, and the
// listener hears that a tick ran. Whatever message loop runs on that thread (a modal dialog's included) keeps
// the ticks coming. A timer that was still queued when the clock stopped goes with its window. UI thread
// only.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"
#include "video/TickPacer.h"

// Hears each tick the clock ran, after the frame output's tick.
class IFrameTickListener {
public:
    virtual ~IFrameTickListener() = default;
    virtual void OnFrameTicked() = 0;
};

class CFrameClock {
public:
    explicit CFrameClock(UINT periodMs) : m_periodMs(periodMs), m_pacer(periodMs) {}
    ~CFrameClock() { Stop(); }
    CFrameClock(const CFrameClock&) = delete;
    CFrameClock& operator=(const CFrameClock&) = delete;

    // The first deadline comes one period from now. The listener (may be null) is borrowed until Stop.
    // False when the clock's window or its timer could not be made (the clock is then stopped).
    [[nodiscard]] bool Start(IFrameTickListener* listener);
    // Timer and window gone; no tick runs after this returns. Safe to call twice.
    void Stop();
    bool IsRunning() const { return m_window != nullptr; }

    const CTickPacer& Pacer() const { return m_pacer; }

private:
    static LRESULT ClockProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnTimer();

    UINT m_periodMs;
    CTickPacer m_pacer;
    HWND m_window = nullptr;
    IFrameTickListener* m_listener = nullptr;
};
