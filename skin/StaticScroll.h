// CStaticScroll: a marquee label. A text wider than the window scrolls on timer 150: mode 0 runs it out to
// the left and back in from the right; mode 1 waits, slides it left until its end shows, waits, slides it
// back, and repeats. A text that fits never moves. The text sits on the bottom edge of a filled background.
// UI thread.
#pragma once

#include <memory>

#include "platform/mfc/CButton.h"
#include "platform/mfc/CGdiObject.h"

class CStaticScroll : public CStatic {
public:
    CStaticScroll();
    ~CStaticScroll() override;

    static constexpr UINT_PTR kTimerId = 150;

    // A new text starts again from the left with a full wait; the same text keeps its place.
    void SetText(const CString& text);
    void SetScrollMode(int mode) { m_mode = mode; }
    // The timer period the next StartScroll uses.
    void SetInterval(int ms) { m_interval = ms; }
    // Measured by the next SetText: callers set the font first.
    void SetTextFont(const LOGFONTW* font);
    void SetTextColor(COLORREF colour) { m_textColor = colour; }
    void SetBkColor(COLORREF colour) { m_background = colour; }
    void StartScroll();
    void StopScroll();

    const CString& GetText() const { return m_text; }
    int GetOffset() const { return m_x; }
    BOOL IsWide() const { return m_wide; }
    int GetTextWidth() const { return m_textWidth; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    // Counts a pause of length ms; when it is over, moving becomes value and the count starts again.
    void PauseCount(int ms, BOOL value);
    void StepContinuous();
    void StepBackAndForth();

    CString m_text;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    std::unique_ptr<CFont> m_font;
    COLORREF m_textColor = 0xFFFFFF;
    COLORREF m_background = 0xC0862A;
    BOOL m_running = TRUE;
    BOOL m_wide = FALSE;
    int m_mode = 0;
    int m_interval = 60;
    BOOL m_moving = TRUE;
    int m_pauseCounter = 0;
    int m_textWidth = 1;
    int m_textHeight = 0;
    int m_x = 0;
    int m_y = 0;
};
