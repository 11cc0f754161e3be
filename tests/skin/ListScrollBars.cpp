/*
 * Places two scroll bars and a corner square around a list view that keeps its own place in the
 * parent window. CreateScrollBars has to come first, since it stores the list that the measuring
 * and placing methods work on. The bars start with an empty rectangle and get their size from
 * Reposition, which takes the bar widths into account, so the skin is loaded before it. One
 * switch, m_show, governs both placing and visibility.
 */
#include "tests/skin/ListScrollBars.h"

#include "platform/controls/ScrollBar.h"
#include "platform/controls/Static.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

namespace {

// Without SS_NOTIFY a static control is transparent to hit tests, and mouse presses would go to
// the parent instead of the bar.
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOTIFY;
// All three windows share this id, so they are reached through the members and not by a lookup of
// the id.
constexpr UINT kBarId = 0xFFFF;

template <class T>
void Destroy(T& window) {
    if (window.m_hWnd != nullptr) window.DestroyWindow();
}

}  // namespace

CListScrollBars::~CListScrollBars() {
    Destroy(m_vertical);
    Destroy(m_horizontal);
    if (m_corner != nullptr) Destroy(*m_corner);
}

// The list is borrowed, not owned. A repeated call keeps the bar windows that exist and only
// passes them the new list and colour.
BOOL CListScrollBars::CreateScrollBars(CListCtrl* list, COLORREF cornerColor, BOOL skinnedList) {
    if (list == nullptr || list->m_hWnd == nullptr) return FALSE;
    CWnd* parent = list->GetParent();
    if (parent == nullptr) return FALSE;
    m_list = list;
    ::InitializeFlatSB(list->m_hWnd);
    ::FlatSB_EnableScrollBar(list->m_hWnd, SB_BOTH, ESB_DISABLE_BOTH);
    const CRect empty(0, 0, 0, 0);
    if (m_vertical.m_hWnd == nullptr) (void)m_vertical.Create(L"", kBarStyle, empty, parent, kBarId);
    if (m_horizontal.m_hWnd == nullptr) (void)m_horizontal.Create(L"", kBarStyle, empty, parent, kBarId);
    if (m_corner == nullptr) {
        m_corner = std::make_unique<CColorStatic>();
        (void)m_corner->Create(L"", kBarStyle, empty, parent, kBarId);
    }
    m_corner->SetBkColor(cornerColor);
    m_vertical.SetList(list, skinnedList);
    m_horizontal.SetList(list, skinnedList);
    return m_vertical.m_hWnd != nullptr && m_horizontal.m_hWnd != nullptr && m_corner->m_hWnd != nullptr;
}

BOOL CListScrollBars::LoadSkin(const wchar_t* iniFile) {
    // Each result is stored first, because a direct && would skip the horizontal bar when the
    // vertical one fails.
    const BOOL vertical = m_vertical.LoadSkin(iniFile);
    const BOOL horizontal = m_horizontal.LoadSkin(iniFile);
    return vertical && horizontal;
}

void CListScrollBars::GetFullWindowRect(CRect* out) const {
    if (out == nullptr || m_list == nullptr || m_list->m_hWnd == nullptr) return;
    m_list->GetWindowRect(out);
    out->right += m_vertical.GetBarWidth();
    out->bottom += m_horizontal.GetBarHeight();
}

// Only the size of full is used; the list's top left corner stays where it is. MoveWindow sends
// size messages before it returns, so m_repositioning makes a nested call return at once.
void CListScrollBars::Reposition(const CRect& full) {
    if (!m_show || m_list == nullptr || m_list->m_hWnd == nullptr || m_repositioning) return;
    m_repositioning = TRUE;
    const int barWidth = m_vertical.GetBarWidth();
    const int barHeight = m_horizontal.GetBarHeight();
    CRect rect;
    m_list->GetWindowRect(&rect);
    rect.right = rect.left + full.Width() - barWidth;
    rect.bottom = rect.top + full.Height() - barHeight;
    // A child window is moved in its parent's client coordinates, while GetWindowRect gave screen
    // ones.
    if (CWnd* parent = m_list->GetParent(); parent != nullptr) parent->ScreenToClient(&rect);
    m_list->MoveWindow(&rect, TRUE);
    // With bars 12 wide and high, full 220 by 140 and the list at (10, 20), the list ends at (218,
    // 148). The vertical bar is then (218, 20, 230, 148), the horizontal one (10, 148, 218, 160)
    // and the corner (218, 148, 230, 160).
    const CRect vertical(rect.right, rect.top, rect.right + barWidth, rect.bottom);
    const CRect horizontal(rect.left, rect.bottom, rect.right, rect.bottom + barHeight);
    const CRect corner(rect.right, rect.bottom, rect.right + barWidth, rect.bottom + barHeight);
    if (m_vertical.m_hWnd != nullptr) {
        m_vertical.MoveWindow(&vertical, TRUE);
        m_vertical.ClampThumb();
        m_vertical.Invalidate(FALSE);
    }
    if (m_horizontal.m_hWnd != nullptr) {
        m_horizontal.MoveWindow(&horizontal, TRUE);
        m_horizontal.ClampThumb();
        m_horizontal.Invalidate(FALSE);
    }
    if (m_corner != nullptr && m_corner->m_hWnd != nullptr) m_corner->MoveWindow(&corner, TRUE);
    m_repositioning = FALSE;
}

void CListScrollBars::ShowScrollBars(BOOL show) {
    // Stored first, because FollowVisibility reads it. Switching on does not place the bars, so a
    // Reposition ignored while they were off has to be repeated.
    m_show = show;
    FollowVisibility(show);
}

void CListScrollBars::FollowVisibility(BOOL visible) {
    // m_show is left unchanged here, so bars hidden along with the list come back with it unless
    // they were switched off.
    const int command = visible && m_show ? SW_SHOW : SW_HIDE;
    if (m_vertical.m_hWnd != nullptr) m_vertical.ShowWindow(command);
    if (m_horizontal.m_hWnd != nullptr) m_horizontal.ShowWindow(command);
    if (m_corner != nullptr && m_corner->m_hWnd != nullptr) m_corner->ShowWindow(command);
}
