// CStaticLogin: the login label at the top of the main window. It shows "登录" before a login, "登录中.."
// while the automatic login runs, and the nickname afterwards; a click asks the parent for the login dialog
// (mainwnd::WM_USER_SHOW_LOGIN, both parameters 0), and resting the mouse on it while logged in opens the
// account pop-up under it, which closes again when the mouse leaves both. The main window owns the label and
// sets its font, colour and background. UI thread.
#pragma once

#include <memory>

#include "platform/mfc/CButton.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/ui/WindowMessages.h"
#include "skin/MyBitmap.h"

// The account pop-up the label opens (the login web page's window). The label owns it through this narrow
// interface; the default pop-up does nothing, so the label works before the page is wired to it.
class IAccountPopup {
public:
    virtual ~IAccountPopup() = default;
    virtual bool Exists() = 0;
    // Creates the pop-up with the label as parent, at the rectangle (screen coordinates), shown.
    virtual void Create(CWnd* label, const CRect& screenRect) = 0;
    virtual bool IsVisible() = 0;
    // Moves the pop-up's top-left corner there (screen coordinates), keeps its size, shows it.
    virtual void MoveAndShow(CPoint screenTopLeft) = 0;
    virtual void Hide() = 0;
    virtual CRect ScreenRect() = 0;
    virtual void Destroy() = 0;
};

class CStaticLogin : public CStatic {
public:
    static constexpr UINT_PTR kTimerPopupCheck = 15926;
    static constexpr UINT kPopupCheckMs = 60;
    static constexpr UINT_PTR kTimerHover = 15927;
    static constexpr UINT kHoverMs = 500;
    static constexpr int kPopupWidth = 230;
    static constexpr int kPopupHeight = 105;
    static constexpr COLORREF kNormalColor = RGB(245, 245, 245);
    static constexpr COLORREF kHoverColor = RGB(225, 225, 225);

    CStaticLogin();
    ~CStaticLogin() override;

    // Shows the text: longer than 5 characters it is cut to what fits the display width 10. Measured with
    // the label's font, a text wider than 24 pixels sizes the label to its width + 10 with the text at x 6,
    // a narrower one to its width + 20 with the text at x 10; the height is the text's + 6. The label keeps
    // its position.
    void SetText(const CString& text);
    const CString& GetText() const { return m_text; }
    // The background, at its own size: its left half, its middle column stretched, its right half.
    BOOL LoadBitmapFile(const CString& path);
    void SetTextColor(COLORREF colour) { m_textColor = colour; }
    void SetLogFont(const LOGFONTW& font);
    // Replaces the pop-up (null: the one that does nothing).
    void SetAccountPopup(std::unique_ptr<IAccountPopup> popup);
    IAccountPopup& GetAccountPopup() { return *m_popup; }

    int GetTextX() const { return m_textX; }
    COLORREF GetTextColor() const { return m_textColor; }
    bool IsHovered() const { return m_hover; }

protected:
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnDestroy() override;

private:
    void NormalLook();
    void StopPopupCheck();
    CRect ScreenRect() const;

    CSize m_size{0, 0};
    CString m_text;
    int m_textX = 6;
    COLORREF m_textColor = kNormalColor;
    std::unique_ptr<CFont> m_font;
    bool m_hover = false;
    bool m_wide = false;
    CRect m_client{0, 0, 0, 0};
    CMyBitmap m_background;
    bool m_popupCheckArmed = false;
    bool m_hoverArmed = false;
    std::unique_ptr<IAccountPopup> m_popup;
};
