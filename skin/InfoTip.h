// CInfoTip: a small semi-transparent balloon that a dialog pops up beside the pointer (or at a given point)
// to show a hint. A layered pop-up with a rounded white body and a small pointer on its top edge; it
// hides 1.5 s after the first Show of a burst, and at once when a click in the owning dialog is relayed to
// it. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CWnd.h"

class CInfoTip : public CWnd {
public:
    static constexpr UINT_PTR kHideTimer = 101;
    static constexpr UINT kHideMs = 1500;
    static constexpr BYTE kAlpha = 230;
    static constexpr COLORREF kFrameColor = 0x978258;
    static constexpr COLORREF kBodyColor = RGB(255, 255, 255);

    CInfoTip();
    ~CInfoTip() override;

    // FALSE without a parent; the tip can then never show.
    BOOL Create(CWnd* parent);
    using CWnd::Create;
    CInfoTip& SetTextColor(COLORREF colour);
    // at: screen coordinates; null for the pointer's position.
    void Show(const CString& text, const CPoint* at = nullptr);
    // Dialogs pass their messages here (PreTranslateMessage): a mouse press hides the balloon.
    void RelayEvent(const MSG* msg);

    const CString& GetText() const { return m_text; }
    UINT_PTR GetHideTimer() const { return m_hideTimer; }

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    // The balloon's outline on dc for the current text; size receives the body's width and height.
    HRGN MakeBalloonRegion(CDC* dc, CSize* size) const;
    void Layout();

    LPCWSTR m_className = nullptr;
    CPoint m_position;
    CString m_text;
    HFONT m_font = nullptr;  // the stock GUI font, not owned
    COLORREF m_textColor = RGB(0, 0, 0);
    UINT_PTR m_hideTimer = 0;
};
