#include "skin/StaticLink.h"

#include "core/StringTable.h"
#include "platform/controls/Static.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "skin/LabelColour.h"
#include "skin/ParentBackground.h"

CStaticLink::CStaticLink(const wchar_t* link, BOOL autoDelete)
    : m_link(link != nullptr ? link : L""), m_autoDelete(autoDelete) {}

CStaticLink::~CStaticLink() = default;

void CStaticLink::CreateLinkFont(const LOGFONTW* font) {
    if (font != nullptr) m_linkFont.CreateFontIndirect(font);
}

BOOL CStaticLink::ShellOpen(const CString& link) {
    if (link.IsEmpty()) return FALSE;
    const HINSTANCE result = ::ShellExecuteW(nullptr, nullptr, L"iexplore", link, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

BOOL CStaticLink::OpenLink() {
    if (!m_openOnClick) return FALSE;
    if (!m_link.IsEmpty() && ShellOpen(m_link)) return TRUE;
    m_link = LoadResString(static_cast<UINT>(GetDlgCtrlID()));
    if (ShellOpen(m_link)) return TRUE;
    GetWindowText(m_link);
    if (ShellOpen(m_link)) return TRUE;
    ::MessageBeep(MB_OK);
    return FALSE;
}

HBRUSH CStaticLink::CtlColor(CDC* dc) {
    if (dc == nullptr || (GetStyle() & 0xFF) > 2) return nullptr;
    SelectLabelFont(*this, dc, m_linkFont, [&](LOGFONTW& font) { font.lfUnderline = m_underline; });
    dc->SetTextColor(FillLabelGround(*this, dc, m_textColor, m_lightTextColor));
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CStaticLink::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_CTLCOLORSTATIC) return CStatic::OnChildNotify(message, wParam, lParam, result);
    return AnswerLabelColour(wParam, result, [this](CDC* dc) { return CtlColor(dc); });
}

LRESULT CStaticLink::OnNcHitTest(CPoint) {
    return HTCLIENT;
}

UINT CStaticLink::OnGetDlgCode() {
    return static_cast<UINT>(DLGC_WANTCHARS);
}

void CStaticLink::OnLButtonUp(UINT, CPoint) {
    if (m_notifyParent) {
        if (HWND parent = ::GetParent(m_hWnd)) {
            ::PostMessage(parent, WM_USER_LINK_CLICKED, 0, 0);
            return;
        }
    }
    OpenLink();
}

void CStaticLink::OnChar(UINT ch, UINT, UINT) {
    if (ch == L' ') OpenLink();
}

BOOL CStaticLink::OnSetCursor(CWnd*, UINT, UINT) {
    // Loaded once and shared by every link for the rest of the process.
    static const HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND);
    if (hand != nullptr) {
        ::SetCursor(hand);
        return TRUE;
    }
    return FALSE;
}

void CStaticLink::DrawFocus() {
    DrawLabelFocus(*this);
}

void CStaticLink::OnSetFocus(CWnd*) {
    DrawFocus();
}

void CStaticLink::OnKillFocus(CWnd*) {
    DrawFocus();
}

void CStaticLink::PostNcDestroy() {
    if (m_autoDelete) delete this;
}
