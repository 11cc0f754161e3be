// CScrollLink: the main window's news ticker. A static control in which one-line entries, each optionally
// carrying a web address, scroll upwards a pixel every 20 ms, hold for 3 s when a line reaches the middle,
// hold while the pointer is over a line, highlight a linked line under the pointer (with the hand cursor)
// and open its address when it is clicked. The control is drawn into an off-screen canvas on every step and
// painted from it. UI thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/mfc/CButton.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"

// One entry: its text, its address (may be empty), its extent in the normal font, and the top of every copy
// of it now on screen, oldest first (a short list can show the same entry more than once).
struct CTextFrame {
    int width = 0;
    int height = 0;
    CString link;
    CString text;
    std::vector<int> lineTops;
};

class CScrollLink : public CStatic {
public:
    static constexpr UINT_PTR kScrollTimer = 2025;
    static constexpr UINT_PTR kPauseTimer = 1;
    static constexpr UINT kPauseMs = 1500;
    static constexpr int kStepMs = 20;

    CScrollLink();
    ~CScrollLink() override;

    BOOL AddTextFrame(const CString& text, const CString& link);
    // FALSE when there are no entries. With reset, starts again from entry 0 just below the visible area.
    BOOL StartScroll(BOOL reset);
    CScrollLink& SetLinkColor(COLORREF colour);
    CScrollLink& SetHoverColor(COLORREF colour);
    CScrollLink& SetBkColor(COLORREF colour);
    BOOL DestroyWindow() override;

    // State, for the owner and for checks.
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    const CTextFrame& GetTextFrame(int index) const { return *m_frames[static_cast<std::size_t>(index)]; }
    // Entry indices of the lines now on screen, top to bottom.
    const std::vector<int>& GetLines() const { return m_lines; }
    const CRect& GetTextArea() const { return m_textArea; }
    BOOL IsCentrePaused() const { return m_centrePause; }
    BOOL IsHovering() const { return m_hovering; }
    int GetHotEntry() const { return m_hotEntry; }
    // The canvas's pixel; CLR_INVALID before the first step.
    COLORREF GetCanvasPixel(int x, int y) const;

protected:
    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void ComputeAreas();
    void MeasureFrames();
    void Step();
    // Steps 4 to 6 of a scroll step: draw every line into the canvas, drop a line gone above the top, feed
    // the next entry when a gap has opened below the last line.
    void DrawDropFeed();
    void DrawLines();
    void EnsureCanvas();
    // The top of the n-th line of the list (its entry's matching line top).
    int& LineTop(std::size_t line);
    int HitTest(CPoint point, int* lineTop);
    void DrawHover(int entry, int lineTop);
    void OpenLink(const CString& link) const;

    std::vector<std::unique_ptr<CTextFrame>> m_frames;
    COLORREF m_linkColor = 0;
    COLORREF m_hoverColor = RGB(255, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_interval = kStepMs;
    CRect m_textArea;
    CRect m_clientArea;
    CFont m_normalFont;
    CFont m_hoverFont;
    int m_hotEntry = -1;
    BOOL m_hovering = FALSE;
    BOOL m_pausePhase = TRUE;
    BOOL m_centrePause = FALSE;
    CDC m_canvas;
    CBitmap m_canvasBitmap;
    CBitmap* m_canvasOld = nullptr;
    std::vector<int> m_lines;
    int m_lastEntry = 0;  // the entry fed last, so the list goes on after every line has left
};
