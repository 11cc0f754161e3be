#include "login/StaticLogin.h"

#include "core/TextFunctions.h"
#include "interfaces/MainWindowMessages.h"
#include "login/LoginState.h"
#include "platform/base/TextConv.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Mouse.h"

namespace {

constexpr int kCutLength = 5;   // a longer text is cut by display width
constexpr int kCutWidth = 10;   // the display width a cut text keeps
constexpr int kWideLimit = 24;  // pixels: a text wider than this gets the narrow margins
constexpr wchar_t kLoggingIn[] = L"登录中..";

// The pop-up the label has before the login page is wired to it.
class NoAccountPopup : public IAccountPopup {
public:
    bool Exists() override { return false; }
    void Create(CWnd*, const CRect&) override {}
    bool IsVisible() override { return false; }
    void MoveAndShow(CPoint) override {}
    void Hide() override {}
    CRect ScreenRect() override { return CRect(0, 0, 0, 0); }
    void Destroy() override {}
};

}  // namespace

CStaticLogin::CStaticLogin() : m_popup(std::make_unique<NoAccountPopup>()) {}

CStaticLogin::~CStaticLogin() {
    if (m_hWnd != nullptr) DestroyWindow();
}

void CStaticLogin::SetAccountPopup(std::unique_ptr<IAccountPopup> popup) {
    m_popup = popup ? std::move(popup) : std::make_unique<NoAccountPopup>();
}

void CStaticLogin::SetText(const CString& text) {
    m_text = text.GetLength() > kCutLength ? CutTextByWidth(text, kCutWidth) : text;
    if (m_hWnd == nullptr) return;
    CClientDC dc(this);
    CFont* oldFont = m_font ? dc.SelectObject(m_font.get()) : nullptr;
    const CSize extent = dc.GetTextExtent(m_text);
    if (oldFont != nullptr) dc.SelectObject(oldFont);
    m_wide = extent.cx > kWideLimit;
    m_textX = m_wide ? 6 : 10;
    m_size = CSize(extent.cx + (m_wide ? 10 : 20), extent.cy + 6);
    SetWindowPos(nullptr, 0, 0, m_size.cx, m_size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(&m_client);
    Invalidate(FALSE);
}

BOOL CStaticLogin::LoadBitmapFile(const CString& path) {
    CMyBitmap picture;
    if (!picture.LoadImage(path, 0)) return FALSE;
    m_background.DeleteObject();
    m_background.Attach(picture.Detach());
    if (m_hWnd != nullptr) Invalidate(FALSE);
    return TRUE;
}

void CStaticLogin::SetLogFont(const LOGFONTW& font) {
    auto created = std::make_unique<CFont>();
    if (!created->CreateFontIndirect(&font)) return;
    m_font = std::move(created);
    if (m_hWnd != nullptr) SetFont(m_font.get(), TRUE);
}

void CStaticLogin::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    CBitmap canvas;
    if (!memory.CreateCompatibleDC(&dc) ||
        !canvas.CreateCompatibleBitmap(&dc, client.Width(), client.Height()))
        return;
    CBitmap* oldCanvas = memory.SelectObject(&canvas);
    const int width = m_background.GetSafeHandle() ? m_background.Width() : 0;
    const int height = m_background.GetSafeHandle() ? m_background.Height() : 0;
    if (width > 0) {
        CDC picture;
        picture.CreateCompatibleDC(&dc);
        CBitmap* oldPicture = picture.SelectObject(static_cast<CBitmap*>(&m_background));
        const int half = width / 2;
        memory.BitBlt(0, 0, half, height, &picture, 0, 0, SRCCOPY);
        memory.StretchBlt(half, 0, client.Width() - width, height, &picture, half, 0, 1, height, SRCCOPY);
        memory.BitBlt(client.Width() - half, 0, width - half, height, &picture, half, 0, SRCCOPY);
        picture.SelectObject(oldPicture);
    }
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(m_textColor);
    CFont* oldFont = m_font ? memory.SelectObject(m_font.get()) : nullptr;
    memory.TextOut(m_textX, 3, m_text);
    if (oldFont != nullptr) memory.SelectObject(oldFont);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldCanvas);
}

BOOL CStaticLogin::OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
}

void CStaticLogin::OnMouseMove(UINT flags, CPoint point) {
    if (GetLoginState().loggedIn != 0 && !m_hover) {
        m_hover = true;
        m_textX = m_wide ? 7 : 11;
        m_textColor = kHoverColor;
        Invalidate(FALSE);
        if (!m_hoverArmed) {
            SetTimer(kTimerHover, kHoverMs);
            m_hoverArmed = true;
        }
    }
    CStatic::OnMouseMove(flags, point);
}

CRect CStaticLogin::ScreenRect() const {
    CRect rect;
    GetWindowRect(&rect);
    return rect;
}

void CStaticLogin::OnTimer(UINT_PTR id) {
    if (id == kTimerHover) {
        KillTimer(kTimerHover);
        m_hoverArmed = false;
        const CRect label = ScreenRect();
        if (!m_popup->Exists()) {
            m_popup->Create(
                this, CRect(label.left, label.bottom, label.left + kPopupWidth, label.bottom + kPopupHeight));
        } else if (!m_popup->IsVisible()) {
            m_popup->MoveAndShow(CPoint(label.left, label.bottom));
        }
        SetTimer(kTimerPopupCheck, kPopupCheckMs);
        m_popupCheckArmed = true;
        return;
    }
    if (id == kTimerPopupCheck) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        const CRect label = ScreenRect();
        const bool inLabel = label.PtInRect(cursor) != FALSE;
        if (!inLabel) {
            m_hover = false;
            // Leaving upwards or sideways above the label's lower edge can never reach the pop-up below.
            if (cursor.y < label.bottom) {
                if (m_popup->Exists() && m_popup->IsVisible()) m_popup->Hide();
                StopPopupCheck();
                NormalLook();
                return;
            }
        }
        const bool inPopup = m_popup->Exists() && m_popup->ScreenRect().PtInRect(cursor) != FALSE;
        if (inLabel || inPopup) return;
        NormalLook();
        StopPopupCheck();
        if (m_popup->Exists()) m_popup->Hide();
        return;
    }
    CStatic::OnTimer(id);
}

void CStaticLogin::NormalLook() {
    m_textX = m_wide ? 6 : 10;
    m_textColor = kNormalColor;
    Invalidate(FALSE);
}

void CStaticLogin::StopPopupCheck() {
    KillTimer(kTimerPopupCheck);
    m_popupCheckArmed = false;
}

void CStaticLogin::OnLButtonUp(UINT flags, CPoint point) {
    if (!text::EqualsNoCase(m_text.view(), kLoggingIn)) {
        if (CWnd* parent = GetParent()) parent->PostMessage(mainwnd::WM_USER_SHOW_LOGIN);
    }
    CStatic::OnLButtonUp(flags, point);
}

void CStaticLogin::OnDestroy() {
    m_popup->Destroy();
    m_font.reset();
    m_background.DeleteObject();
    if (m_hoverArmed) KillTimer(kTimerHover);
    if (m_popupCheckArmed) KillTimer(kTimerPopupCheck);
    m_hoverArmed = m_popupCheckArmed = false;
    CStatic::OnDestroy();
}
