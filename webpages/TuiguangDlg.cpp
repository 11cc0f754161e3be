#include "webpages/TuiguangDlg.h"

#include "online/UrlConfig.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"

namespace {

constexpr UINT kLoadingGif = 393;

}  // namespace

WebFallbackCounter& CTuiguangDlg::Counter() {
    static WebFallbackCounter counter;
    return counter;
}

CTuiguangDlg::CTuiguangDlg()
    : CDialog(IDD_TUIGUANG, nullptr),
      m_host(Counter(), CWebPageHost::Rules{/*emptyTitleFails=*/false, /*resetsCounter=*/true}, this) {}

CTuiguangDlg::~CTuiguangDlg() {
    m_host.Stop();
}

BOOL CTuiguangDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pageUrl = UrlConfig::Global().TuiguangViptip;
    if (HWND placeholder = ::GetDlgItem(m_hWnd, IDC_TUIGUANG_BROWSER)) ::DestroyWindow(placeholder);
    // The browser has no size until a good page is on display; the animation shows meanwhile.
    (void)m_host.Start(m_hWnd, RECT{0, 0, 0, 0}, IDC_TUIGUANG_BROWSER, m_pageUrl, m_pageUrl);
    if (m_picture.SubclassDlgItem(IDC_TUIGUANG_PICTURE, this) &&
        m_picture.LoadFromResource(MAKEINTRESOURCE(kLoadingGif), L"GIF")) {
        m_picture.SetBkColor(RGB(255, 255, 255));
        (void)m_picture.Draw();
    }
    return TRUE;
}

void CTuiguangDlg::OnGoodPage(const CString& /*url*/) {
    if (m_shown) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    m_host.Explorer().MoveWindow(RECT{client.left + 2, client.top + 5, client.right - 2, client.bottom - 2});
    m_shown = true;
    if (m_picture.m_hWnd != nullptr) {
        m_picture.ShowWindow(SW_HIDE);
        m_picture.Stop();
    }
}

void CTuiguangDlg::OnMouseMove(UINT flags, CPoint point) {
    if (m_hoverTimer == 0) m_hoverTimer = SetTimer(kHoverTimer, kHoverMs);
    CDialog::OnMouseMove(flags, point);
}

// The cursor may rest on the window or on the button above it (the anchor height).
void CTuiguangDlg::OnTimer(UINT_PTR id) {
    if (id != kHoverTimer) {
        CDialog::OnTimer(id);
        return;
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    RECT area{};
    ::GetWindowRect(m_hWnd, &area);
    area.top -= m_anchorHeight;
    const bool inside =
        cursor.x >= area.left && cursor.x < area.right && cursor.y >= area.top && cursor.y < area.bottom;
    if (inside) return;
    StopHoverTimer();
    ShowWindow(SW_HIDE);
}

void CTuiguangDlg::StopHoverTimer() {
    if (m_hoverTimer != 0 && m_hWnd != nullptr) KillTimer(kHoverTimer);
    m_hoverTimer = 0;
}

BOOL CTuiguangDlg::DestroyWindow() {
    m_picture.Unload();
    m_host.Stop();
    StopHoverTimer();
    return CDialog::DestroyWindow();
}
