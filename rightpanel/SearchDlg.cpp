/*
 * Keeps the suggestion list and its picks working off the list's hover index rather than its
 * list-box selection. MoveSelection moves that index for the arrow keys, OnListClicked copies a
 * clicked selection into it, and PostSelection turns the highlighted row into a heap string posted
 * to the window that Create remembered. Create therefore has to run with the panel as parent
 * before a pick can reach it.
 */
#include "rightpanel/SearchDlg.h"

#include <cwchar>
#include <memory>

#include "platform/mfc/CPaintDC.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowRole.h"
#include "platform/ui/WindowState.h"
#include "rightpanel/RightDlgMessages.h"

namespace {

constexpr int kHoverColour = 0xE2E2E2;  // RGB(226, 226, 226)
constexpr COLORREF kBorderColour = RGB(152, 152, 152);

}  // namespace

const CMessageTable& CSearchDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CSearchDlg>(&CDialog::MessageTable())
            .Control(LBN_SELCHANGE, IDC_SEARCH_SUGGESTIONS, &CSearchDlg::OnListClicked)
            .Build();
    return table;
}

CSearchDlg::CSearchDlg(CWnd* parent) : CDialog(IDD_SEARCH_SUGGESTIONS, parent) {}

CSearchDlg::~CSearchDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CSearchDlg::Create(UINT templateId, CWnd* parent) {
    m_panel = parent != nullptr ? parent->m_hWnd : nullptr;
    return CDialog::Create(templateId, parent);
}

BOOL CSearchDlg::OnInitDialog() {
    (void)m_list.SubclassDlgItem(IDC_SEARCH_SUGGESTIONS, this);
    CDialog::OnInitDialog();
    // A drop-down beside the search box: a desktop's window manager neither frames it nor takes the focus
    // from the box for it.
    ui::SetPopupRole(m_hWnd, ui::PopupRole::DropDown);
    m_list.SetHoverColor(kHoverColour);
    LOGFONTW logFont{};
    if (CFont* current = GetFont()) (void)current->GetLogFont(&logFont);
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfHeight = 14;
    logFont.lfWeight = FW_DONTCARE;
    logFont.lfWidth = 0;
    // wcsncpy fills the rest of its 31 characters with zeros, so nothing of a longer face name
    // read from the dialog's font remains behind "Arial".
    std::wcsncpy(logFont.lfFaceName, L"Arial", LF_FACESIZE - 1);
    auto font = std::make_unique<CFont>();
    // The pointer leaves the unique_ptr only once the font exists; if creation fails the CFont is
    // freed here and the list keeps the font it had.
    if (font->CreateFontIndirect(&logFont)) m_list.SetTextFont(font.release());
    return TRUE;
}

void CSearchDlg::OnPaint() {
    CPaintDC dc(this);
    CRect window;
    GetWindowRect(&window);
    const int width = window.Width(), height = window.Height();
    CPen pen(PS_SOLID, 1, kBorderColour);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(1, 1);
    dc.LineTo(width - 1, 1);
    dc.LineTo(width - 1, height - 1);
    dc.LineTo(1, height - 1);
    dc.LineTo(1, 1);
    // The old pen goes back before the end of the scope, because GDI cannot delete a pen that is
    // still selected in a device context.
    dc.SelectObject(old);
}

BOOL CSearchDlg::Show(int command) {
    // Recorded before the handle check, so IsHidden reports the last request even while there is
    // no window.
    m_hidden = command == SW_HIDE;
    if (m_hWnd == nullptr) return FALSE;
    return ShowWindow(command);
}

void CSearchDlg::MoveWithList(const RECT& rect, BOOL repaint) {
    if (m_hWnd == nullptr) return;
    MoveWindow(&rect, repaint);
    if (m_list.m_hWnd == nullptr) return;
    CRect client;
    GetClientRect(&client);
    // A client area of 300 by 214 gives a list from (2, 2) to (298, 212), whose 210 pixels hold
    // ten rows of 21.
    client.DeflateRect(kSuggestionListInset, kSuggestionListInset);
    m_list.MoveWindow(&client, TRUE);
}

int CSearchDlg::IsCursorInside() {
    if (m_hWnd == nullptr) return 0;
    POINT cursor{};
    (void)::GetCursorPos(&cursor);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // PtInRect leaves out the right and bottom edges, so a cursor exactly on them counts as
    // outside.
    return client.PtInRect(cursor) ? 1 : 0;
}

void CSearchDlg::MoveSelection(UINT key) {
    if (m_list.m_hWnd == nullptr) return;
    const int count = m_list.GetCount();
    if (count <= 0) return;
    const int current = m_list.GetHoverIndex();
    int next = current;
    if (key == VK_UP) {
        // With 5 rows, 3 goes to 2, while 0, -1 or an index left over from a longer list goes to
        // 4.
        next = current <= 0 || current >= count ? count - 1 : current - 1;
    } else if (key == VK_DOWN) {
        next = current < 0 || current >= count - 1 ? 0 : current + 1;
    } else {
        return;
    }
    m_list.SetHoverIndex(next);
    CRect row;
    if (m_list.GetItemRect(next, &row) == LB_ERR) return;
    m_list.RedrawAt(row.left, row.top);
}

void CSearchDlg::PostSelection() {
    const int row = m_list.GetHoverIndex();
    if (m_list.m_hWnd == nullptr || row < 0 || row >= m_list.GetCount()) {
        (void)Show(SW_HIDE);
        return;
    }
    auto text = std::make_unique<CString>();
    m_list.GetText(row, *text);
    // Cleared even without a panel to post to; a second call with no new highlight then hides the
    // window instead of posting the row twice.
    m_list.SetHoverIndex(-1);
    if (m_panel != nullptr)
        (void)ui::PostOwnedWParam(m_panel, rightpanel::WM_USER_SEARCH_PICK, std::move(text));
}

void CSearchDlg::OnListClicked() {
    // A click highlights the row under the mouse; its selection is only the list's report of the click.
    const int selected = m_list.GetCurSel();
    if (selected >= 0) m_list.SetHoverIndex(selected);
    PostSelection();
}
