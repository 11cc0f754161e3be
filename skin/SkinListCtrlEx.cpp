#include "skin/SkinListCtrlEx.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "platform/controls/ScrollBar.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Objects.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Timer.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "skin/ColorStatic.h"
#include "skin/SkinFile.h"

namespace {

constexpr int kIconFrames = 5;
constexpr COLORREF kDropMarkColor = 0xB58555;
constexpr COLORREF kTransparentKey = 0xFF00FF;
constexpr int kBarGap = 10;
constexpr LONG kHeaviestWeight = 1000;
constexpr DWORD kHoverTimeWithoutTip = 10;
constexpr UINT_PTR kTipTimer = 2;
constexpr UINT_PTR kAutoScrollTimer = 3;
constexpr UINT kAutoScrollPeriodMs = 1000;

}  // namespace

CSkinListCtrlEx::CSkinListCtrlEx() = default;

CSkinListCtrlEx::~CSkinListCtrlEx() {
    if (m_tipWnd != nullptr && ::IsWindow(m_tipWnd)) ::DestroyWindow(m_tipWnd);
}

const CMessageTable& CSkinListCtrlEx::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CSkinListCtrlEx>(&CSkinListCtrl::MessageTable()).Build();
    return table;
}

LONG CSkinListCtrlEx::PlayingFontWeight(LONG baseWeight) {
    return std::min<LONG>(baseWeight + 700, kHeaviestWeight);
}

BOOL CSkinListCtrlEx::LoadSkin(const wchar_t* iniFile) {
    CSkinListCtrl::LoadSkin(iniFile);
    m_hoverColor = static_cast<COLORREF>(
        SkinReadInt(iniFile, L"ListCtrl", L"MouseMoveColor", static_cast<int>(m_backColor1)));
    return TRUE;
}

void CSkinListCtrlEx::RepositionScrollBars() {
    if (!m_showScrollBars || m_hWnd == nullptr) return;
    const int vWidth = m_vBar->GetBarSize();
    const int hHeight = m_hBar->GetBarSize();
    CRect list;
    GetWindowRect(&list);
    list.right = list.left + m_fullRect.Width() - vWidth;
    list.bottom = list.top + m_fullRect.Height() - hHeight;
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&list);
    const int right = list.right + kBarGap, bottom = list.bottom + kBarGap;
    const CRect vertical(right, list.top, right + vWidth, list.bottom);
    const CRect horizontal(list.left, bottom, list.right, bottom + hHeight);
    const CRect corner(right, bottom, right + vWidth, bottom + hHeight);
    for (auto [bar, rect] : {std::pair{m_vBar.get(), vertical}, std::pair{m_hBar.get(), horizontal}}) {
        CWnd& window = bar->GetBarWindow();
        if (window.m_hWnd == nullptr) continue;
        window.MoveWindow(&rect, TRUE);
        bar->ClampThumb();
        window.Invalidate();
    }
    if (m_corner != nullptr && m_corner->m_hWnd != nullptr) m_corner->MoveWindow(&corner, TRUE);
}

// ----- rows and cells -----

CMyBitmap* CSkinListCtrlEx::CachedIcon(const CString& iconFile) {
    for (auto& [key, entry] : m_icons)
        if (entry.path.CompareNoCase(iconFile) == 0) return entry.bitmap.get();
    IconEntry entry;
    entry.path = iconFile;
    entry.bitmap = std::make_unique<CMyBitmap>();
    // A file that cannot be loaded leaves an empty bitmap, which draws nothing.
    (void)entry.bitmap->LoadImage(iconFile, 0);
    CMyBitmap* bitmap = entry.bitmap.get();
    m_icons.emplace(m_nextIconKey++, std::move(entry));
    return bitmap;
}

bool CSkinListCtrlEx::PreloadIcon(const CString& iconFile) {
    return CachedIcon(iconFile) != nullptr;
}

int CSkinListCtrlEx::InsertItem(int nItem, const wchar_t* text) {
    return InsertCellItem(nItem, text, m_textColor, FALSE, CString(), CString());
}

int CSkinListCtrlEx::InsertItemImage(int nItem, const wchar_t* text, int nImage) {
    return InsertCellItemImage(nItem, text, m_textColor, FALSE, CString(), CString(), nImage);
}

int CSkinListCtrlEx::InsertCellItem(int nItem, const wchar_t* text, COLORREF textColor, BOOL showIcon,
                                    const CString& iconFile, const CString& tip) {
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = const_cast<LPTSTR>(text);
    const int index = InsertRow(item, textColor);
    if (index >= 0 && showIcon && !iconFile.IsEmpty()) {
        CSkinListCell* cell = CellAt(index, 0);
        cell->showIcon = TRUE;
        cell->icon = CachedIcon(iconFile);
        cell->tip = tip;
    }
    return index;
}

int CSkinListCtrlEx::InsertCellItemImage(int nItem, const wchar_t* text, COLORREF textColor, BOOL showIcon,
                                         const CString& iconFile, const CString& tip, int nImage) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = const_cast<LPTSTR>(text);
    item.iImage = nImage;
    const int index = InsertRow(item, textColor);
    if (index >= 0 && showIcon && !iconFile.IsEmpty()) {
        CSkinListCell* cell = CellAt(index, 0);
        cell->showIcon = TRUE;
        cell->icon = CachedIcon(iconFile);
        cell->tip = tip;
    }
    return index;
}

BOOL CSkinListCtrlEx::SetItemText(int nItem, int nSubItem, const wchar_t* text) {
    return SetCell(nItem, nSubItem, text, FALSE, CString(), CString(), m_textColor, m_selectedTextColor,
                   m_playingTextColor);
}

BOOL CSkinListCtrlEx::SetCell(int nItem, int nSubItem, const wchar_t* text, BOOL showIcon,
                              const CString& iconFile, const CString& tip, COLORREF textColor,
                              COLORREF selectedColor, COLORREF playingColor) {
    if (m_hWnd == nullptr || nItem < 0 || nItem >= GetItemCount()) return TRUE;
    if (CSkinListCell* cell = CellAt(nItem, nSubItem)) {
        cell->textColor = textColor != 0 ? textColor : m_textColor;
        cell->selectedColor = selectedColor != 0 ? selectedColor : m_selectedTextColor;
        cell->playingColor = playingColor != 0 ? playingColor : m_playingTextColor;
        cell->text = text != nullptr ? text : L"";
        if (showIcon && !iconFile.IsEmpty()) {
            cell->showIcon = TRUE;
            cell->icon = CachedIcon(iconFile);
        }
        cell->tip = tip;
    }
    // Storing the item data again makes the control repaint the row.
    CListCtrl::SetItemData(nItem, CListCtrl::GetItemData(nItem));
    return TRUE;
}

BOOL CSkinListCtrlEx::DeleteAllItems() {
    const BOOL result = CSkinListCtrl::DeleteAllItems();
    m_icons.clear();
    m_nextIconKey = 0;
    m_hoverRow = m_dropRow = m_dragRow = -1;
    return result;
}

COLORREF CSkinListCtrlEx::GetRowBkColor(int nItem, BOOL hover) const {
    if (m_hWnd != nullptr && nItem >= 0 && (GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED))
        return m_hilightColor;
    if (hover) return m_hoverColor;
    return (nItem % 2) == 0 ? m_backColor1 : m_backColor2;
}

// ----- painting -----

void CSkinListCtrlEx::RedrawCell(int nItem, int nSubItem, BOOL hover, BOOL dropMark) {
    m_paintHover = hover;
    m_paintDropMark = dropMark;
    CSkinListCtrl::RedrawCell(nItem, nSubItem);
    m_paintHover = FALSE;
    m_paintDropMark = FALSE;
}

void CSkinListCtrlEx::RedrawRow(int nItem, BOOL hover, BOOL dropMark) {
    const int columns = std::max(1, GetColumnCount());
    for (int column = 0; column < columns; ++column) RedrawCell(nItem, column, hover, dropMark);
}

void CSkinListCtrlEx::DrawCell(CDC* dc, int nItem, int nSubItem, const CRect& rect) {
    const CSkinListCell* cell = CellAt(nItem, nSubItem);
    if (cell == nullptr) return;
    dc->FillSolidRect(&rect, GetRowBkColor(nItem, m_paintHover));
    if (HasHeaderRow()) dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), m_spliterColor);
    if (m_paintDropMark) {
        CRect row;
        GetItemRect(nItem, &row, LVIR_BOUNDS);
        int y = row.top + 1;
        if (nItem == GetItemCount() - 1) {
            CPoint mouse;
            ::GetCursorPos(&mouse);
            ScreenToClient(&mouse);
            if (!(mouse.y >= row.top && mouse.y < row.top + m_itemHeight / 2)) y = row.bottom - 1;
        }
        CPen pen(PS_DOT, 1, kDropMarkColor);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(row.left, y);
        dc->LineTo(row.right, y);
        dc->SelectObject(old);
    }
    dc->SetBkMode(TRANSPARENT);
    switch (cell->type) {
        case SKIN_CELL_TEXT:
            DrawTextCell(dc, nItem, nSubItem, *cell, rect);
            break;
        case SKIN_CELL_PROGRESS:
            DrawProgress(dc, *cell, rect);
            break;
        case SKIN_CELL_SANDGLASS:
            DrawSandGlass(dc, *cell, rect, ColumnAlign(nSubItem));
            break;
        default:
            break;
    }
}

void CSkinListCtrlEx::DrawTextCell(CDC* dc, int nItem, int nSubItem, const CSkinListCell& cell,
                                   const CRect& rect) {
    const UINT format = DT_VCENTER | static_cast<UINT>(ColumnAlign(nSubItem));
    CRect text = rect;
    text.DeflateRect(2, m_topSpace);
    const bool selected = (GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    dc->SetTextColor(selected ? cell.selectedColor : cell.playing ? cell.playingColor : cell.textColor);
    CFont bold;
    CFont* oldFont = nullptr;
    bool drawText = true;
    if (cell.playing) {
        dc->SetTextColor(cell.playingColor);
        LOGFONTW font{};
        ::GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
        std::wcsncpy(font.lfFaceName, L"宋体", LF_FACESIZE - 1);
        font.lfCharSet = DEFAULT_CHARSET;
        font.lfWeight = PlayingFontWeight(font.lfWeight);
        if (bold.CreateFontIndirect(&font)) {
            oldFont = dc->SelectObject(&bold);
        } else {
            drawText = false;
        }
        text.OffsetRect(0, 2);
    }
    text.left += m_textOffset.x;
    text.top += m_textOffset.y;
    if (cell.showIcon && cell.icon != nullptr && cell.icon->GetSafeHandle() != nullptr) {
        const int frameWidth = cell.icon->Width() / kIconFrames;
        const CRect icon(rect.left + m_iconOffset.x, rect.top + m_iconOffset.y,
                         rect.left + m_iconOffset.x + frameWidth,
                         rect.top + m_iconOffset.y + cell.icon->Height());
        text.left = icon.right;
        if (drawText) dc->DrawText(cell.text, &text, format);
        if (nSubItem != 1 || cell.playing) {
            CPoint mouse;
            ::GetCursorPos(&mouse);
            ScreenToClient(&mouse);
            const bool overIcon = icon.PtInRect(mouse) != FALSE;
            int frame = 0;
            if (selected) {
                frame = overIcon ? 4 : 2;
            } else if (m_paintHover) {
                frame = overIcon ? 3 : 1;
            }
            const CRect source(frame * frameWidth, 0, (frame + 1) * frameWidth, cell.icon->Height());
            cell.icon->DrawPartTransparent(dc, icon.left, icon.top, &source, kTransparentKey, TRUE);
        }
    } else if (drawText) {
        dc->DrawText(cell.text, &text, format);
    }
    if (oldFont != nullptr) dc->SelectObject(oldFont);
}

// ----- input -----

void CSkinListCtrlEx::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == static_cast<UINT>(VK_LEFT) || key == static_cast<UINT>(VK_RIGHT)) return;
    CSkinListCtrl::OnKeyDown(key, repeat, flags);
}

void CSkinListCtrlEx::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    if (key == static_cast<UINT>(VK_LEFT) || key == static_cast<UINT>(VK_RIGHT)) return;
    CSkinListCtrl::OnKeyUp(key, repeat, flags);
}

BOOL CSkinListCtrlEx::OnMouseWheel(UINT, short delta, CPoint) {
    SendMessage(WM_VSCROLL, delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
    UpdateVScroll();
    UpdateHScroll();
    return TRUE;
}

void CSkinListCtrlEx::OnLButtonDown(UINT flags, CPoint point) {
    m_dragRow = HitTest(point);
    m_tracking = FALSE;
    KillTimer(kTipTimer);
    HideTip();
    CSkinListCtrl::OnLButtonDown(flags, point);
}

void CSkinListCtrlEx::OnRButtonDown(UINT flags, CPoint point) {
    // The row's menu opens on this press: the tip, shown or due, must not stand over it.
    KillTimer(kTipTimer);
    HideTip();
    CSkinListCtrl::OnRButtonDown(flags, point);
}

void CSkinListCtrlEx::OnMouseMove(UINT flags, CPoint point) {
    const int row = HitTest(point);
    if (flags == MK_LBUTTON) {
        if (m_dragReorder) {
            // Near the top or bottom edge, between the first and the last row, the list pages towards the
            // pointer once a second so that a row can be dragged to a place out of sight.
            CRect client;
            GetFullClientRect(&client);
            const bool inner = row > 0 && row < GetItemCount() - 1;
            const bool nearEdge = point.y <= m_itemHeight || point.y >= client.bottom - m_itemHeight;
            if (inner && nearEdge) {
                if (!m_autoScroll) {
                    m_autoScroll = TRUE;
                    SetTimer(kAutoScrollTimer, kAutoScrollPeriodMs, nullptr);
                }
            } else {
                DisarmAutoScroll();
            }
            if (row >= 0 && row != m_dragRow) RedrawRow(row, FALSE, TRUE);
            if (m_dropRow >= 0 && m_dropRow < GetItemCount() && m_dropRow != row)
                RedrawRow(m_dropRow, FALSE, FALSE);
            m_dropRow = row;
        }
    } else {
        if (row >= 0 && m_hoverColor != m_backColor1) RedrawRow(row, TRUE, FALSE);
        if (!m_tracking) {
            TRACKMOUSEEVENT track;
            track.dwFlags = TME_LEAVE | TME_HOVER;
            track.hwndTrack = m_hWnd;
            track.dwHoverTime =
                m_tipWnd != nullptr
                    ? static_cast<DWORD>(::SendMessage(m_tipWnd, TTM_GETDELAYTIME, TTDT_INITIAL, 0))
                    : kHoverTimeWithoutTip;
            ::TrackMouseEvent(&track);
            m_tracking = TRUE;
        }
        if (row >= 0) UpdateTip(row, point);
        if (m_hoverRow >= 0 && m_hoverRow < GetItemCount() && m_hoverRow != row)
            RedrawRow(m_hoverRow, FALSE, FALSE);
        m_hoverRow = row;
    }
    CSkinListCtrl::OnMouseMove(flags, point);
}

void CSkinListCtrlEx::UpdateTip(int row, CPoint point) {
    const int columns = GetColumnCount();
    int column = -1;
    CRect cellRect;
    for (int i = 0; i < columns; ++i) {
        if (GetCellRect(row, i, LVIR_BOUNDS, &cellRect) && cellRect.PtInRect(point)) {
            column = i;
            break;
        }
    }
    if (column < 0 || (column == m_tipColumn && row == m_hoverRow)) return;
    const CSkinListCell* cell = CellAt(row, column);
    if (cell == nullptr) return;
    // A tip shown for the cell the mouse left would otherwise stay up, with the new cell's text, until the
    // delay ran out.
    HideTip();
    m_tipText = cell->tip;
    m_tipTool = TOOLINFO{};
    m_tipTool.uFlags = TTF_CENTERTIP;
    m_tipTool.hwnd = m_hWnd;
    m_tipTool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    m_tipTool.rect = cellRect;
    m_tipTool.lpszText = const_cast<LPWSTR>(m_tipText.GetString());
    if (m_tipWnd == nullptr) {
        m_tipWnd = ::CreateWindowEx(WS_EX_LEFT, TOOLTIPS_CLASS, nullptr,
                                    WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, nullptr, nullptr);
        if (m_tipWnd == nullptr) return;
        ::SendMessage(m_tipWnd, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&m_tipTool));
    }
    ::SendMessage(m_tipWnd, TTM_SETTOOLINFO, 0, reinterpret_cast<LPARAM>(&m_tipTool));
    SetTimer(kTipTimer, static_cast<UINT>(m_tipDelay), nullptr);
    m_tipColumn = column;
}

void CSkinListCtrlEx::HideTip() {
    if (m_tipWnd != nullptr)
        ::SendMessage(m_tipWnd, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_tipTool));
}

void CSkinListCtrlEx::DisarmAutoScroll() {
    m_autoScroll = FALSE;
    if (m_hWnd != nullptr) KillTimer(kAutoScrollTimer);
    m_vBar->StopRepeat();
}

void CSkinListCtrlEx::OnTimer(UINT_PTR id) {
    if (id == kTipTimer) {
        KillTimer(kTipTimer);
        if (m_tipWnd != nullptr)
            ::SendMessage(m_tipWnd, TTM_TRACKACTIVATE, m_tracking, reinterpret_cast<LPARAM>(&m_tipTool));
    } else if (id == kAutoScrollTimer) {
        CPoint pointer;
        ::GetCursorPos(&pointer);
        ScreenToClient(&pointer);
        m_vBar->ClickAt(pointer.x, pointer.y);
    } else {
        CSkinListCtrl::OnTimer(id);
    }
}

void CSkinListCtrlEx::OnDestroy() {
    if (m_tipWnd != nullptr) {
        HideTip();
        ::DestroyWindow(m_tipWnd);
        m_tipWnd = nullptr;
    }
    m_autoScroll = FALSE;
    CSkinListCtrl::OnDestroy();
}

void CSkinListCtrlEx::OnMouseLeave() {
    HideTip();
    if (m_tracking) {
        SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1));
        m_tracking = FALSE;
    }
    DisarmAutoScroll();
}

void CSkinListCtrlEx::OnMouseHover(UINT, CPoint) {}

void CSkinListCtrlEx::OnLButtonUp(UINT flags, CPoint point) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    const int row = SubItemHitTest(&hit);
    // A release over the fourth column or beyond belongs to that cell's own handling: no row is dropped
    // there and the drag state stays. The list's own click still ends here, as the owner's play and delete
    // pictures are answered from that click; after a drag the list has no click left to end.
    if (row >= 0 && hit.iSubItem >= 3) {
        CSkinListCtrl::OnLButtonUp(flags, point);
        return;
    }
    if (m_dragReorder) DropRow(point);
    m_dropRow = m_dragRow = -1;
    DisarmAutoScroll();
    CSkinListCtrl::OnLButtonUp(flags, point);
}

void CSkinListCtrlEx::DropRow(CPoint point) {
    const int count = GetItemCount();
    const int from = m_dragRow, drop = m_dropRow;
    if (from < 0 || from >= count || drop < 0 || drop >= count || from == drop) return;
    int target = drop;
    if (from < drop) {
        CRect last;
        GetItemRect(drop, &last, LVIR_BOUNDS);
        const bool upperHalf = point.y >= last.top && point.y < last.top + m_itemHeight / 2;
        if (drop != count - 1 || upperHalf) target = drop - 1;
    }
    if (target == from) return;
    const int low = std::min(from, target), high = std::max(from, target);
    std::vector<DWORD_PTR> data;
    for (int i = low; i <= high; ++i) data.push_back(CListCtrl::GetItemData(i));
    if (from > target) {
        std::rotate(data.begin(), data.end() - 1, data.end());
    } else {
        std::rotate(data.begin(), data.begin() + 1, data.end());
    }
    for (int i = low; i <= high; ++i) CListCtrl::SetItemData(i, data[static_cast<size_t>(i - low)]);
    for (int i = low; i <= high; ++i) RedrawRow(i, FALSE, FALSE);
    SetItemState(from, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(target, FALSE);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_SKINLIST_ROWMOVED, static_cast<WPARAM>(target), static_cast<LPARAM>(from));
}
