// CScrollBar: the class library's object over a "ScrollBar" control (platform/controls/ScrollBar.h): its
// range, page and position through the SB_CTL scroll functions. The parent hears WM_HSCROLL / WM_VSCROLL and
// moves the thumb itself. UI thread of the control only.
#pragma once

#include "platform/controls/ScrollBar.h"
#include "platform/mfc/CWnd.h"

class CScrollBar : public CWnd {
public:
    CScrollBar() = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_SCROLLBAR, nullptr, style, rect, parent, id);
    }
    using CWnd::Create;

    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    // The previous position.
    int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
    void GetScrollRange(int* minPos, int* maxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos); }
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) {
        ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw);
    }
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) const {
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, info);
    }
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE) {
        ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
        return TRUE;
    }
    int GetScrollLimit() const {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        if (!::GetScrollInfo(m_hWnd, SB_CTL, &info)) return 0;
        const int page = info.nPage > 0 ? static_cast<int>(info.nPage) - 1 : 0;
        return info.nMax - page;
    }
    void ShowScrollBar(BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }
};
