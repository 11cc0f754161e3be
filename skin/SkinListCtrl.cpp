/*
 * Keeps a report list's contents in its own cell arrays and paints them itself. InsertRow
 * allocates an array and stores its address as the row's item data; accessors and painting get
 * back to it through CellAt. A single changed cell is drawn at once by RedrawCell, while OnPaint
 * composes the visible rows, and both end in DrawCell. Separately, m_fullRect remembers the area
 * given to list and bars together, and RepositionScrollBars divides it again after size, row or
 * column changes. Bar windows exist once CreateScrollBars has run on a created list.
 */
#include "skin/SkinListCtrl.h"

#include <algorithm>

#include "platform/controls/Header.h"
#include "platform/controls/ScrollBar.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/ColorStatic.h"
#include "skin/MemDC.h"
#include "skin/SkinFile.h"
#include "skin/SkinText.h"

namespace {

constexpr UINT kRepositionMessage = WM_USER + 1;
constexpr UINT_PTR kSandGlassTimer = 1;
constexpr UINT kSandGlassPeriodMs = 500;
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOTIFY;
constexpr UINT kBarId = 0xFFFF;
// Magenta marks the see-through pixels of the progress caps and the sand glass; its red and blue
// bytes are equal, so byte order does not matter.
constexpr COLORREF kTransparentKey = 0xFF00FF;
constexpr UINT kEllipsisFormat = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;

// Only the file-name part of a skin value is used, so that no value reads outside the skin's folder.
CString SkinPicturePath(const wchar_t* iniFile, const CString& value) {
    // Starting from -1 makes a value without separators pass whole: cut + 1 is 0. A path such as
    // "a/b/bar.png" is reduced to "bar.png".
    int cut = -1;
    for (int i = 0; i < value.GetLength(); ++i)
        if (value[i] == L'\\' || value[i] == L'/') cut = i;
    const CString name = value.Mid(cut + 1);
    if (name.IsEmpty() || name == L"." || name == L"..") return CString();
    return GetFileFolder(iniFile) + name;
}

void LoadListPicture(CMyBitmap& picture, const wchar_t* iniFile, const wchar_t* key) {
    // Emptied before the path is known, so a skin that lacks this key does not go on showing the
    // previous skin's picture. A failed load is ignored here because the drawing code tests the
    // handle.
    picture.DeleteObject();
    const CString path = SkinPicturePath(iniFile, SkinReadString(iniFile, L"ListCtrl", key));
    if (!path.IsEmpty()) (void)picture.LoadImage(path, 0);
}

COLORREF ReadColour(const wchar_t* iniFile, const wchar_t* key, COLORREF fallback) {
    return static_cast<COLORREF>(SkinReadInt(iniFile, L"ListCtrl", key, static_cast<int>(fallback)));
}

}  // namespace

// Both bar objects exist from construction on, so other methods use them without a null test.
// Their windows come later, and therefore m_hWnd is tested before a bar window is shown or moved.
CSkinListCtrl::CSkinListCtrl()
    : m_vBar(CreateSkinListBar(true)),
      m_hBar(CreateSkinListBar(false)),
      m_backColor1(GetSysColor(COLOR_WINDOW)),
      m_backColor2(GetSysColor(COLOR_WINDOW)),
      m_hilightColor(GetSysColor(COLOR_HIGHLIGHT)),
      m_spliterColor(GetSysColor(COLOR_GRAYTEXT)) {}

CSkinListCtrl::~CSkinListCtrl() {
    if (m_hWnd != nullptr) ::KillTimer(m_hWnd, kSandGlassTimer);
}

// Adds this class's handlers on top of the base class's table. The three reflected notifications
// share OnListChanged, so inserting, changing and deleting rows all end in the same bar update.
const CMessageTable& CSkinListCtrl::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CSkinListCtrl>(&CListCtrl::MessageTable())
            .Message(kRepositionMessage, &CSkinListCtrl::OnReposition)
            .Message(kReflectedMessageBase + WM_MEASUREITEM, &CSkinListCtrl::OnReflectedMeasureItem)
            .ReflectNotify(LVN_ITEMCHANGED, &CSkinListCtrl::OnListChanged)
            .ReflectNotify(LVN_DELETEITEM, &CSkinListCtrl::OnListChanged)
            .ReflectNotify(LVN_DELETEALLITEMS, &CSkinListCtrl::OnListChanged)
            .Build();
    return table;
}

// ----- construction and skin -----

void CSkinListCtrl::CreateScrollBars(COLORREF cornerColor) {
    if (m_hWnd == nullptr) return;
    InitializeFlatSB(m_hWnd);
    // The control's own scroll bars are disabled, as the separate bar windows take over their
    // work.
    FlatSB_EnableScrollBar(m_hWnd, SB_BOTH, ESB_DISABLE_BOTH);
    CWnd* parent = GetParent();
    const CRect empty(0, 0, 0, 0);
    for (ISkinListBar* bar : {m_vBar.get(), m_hBar.get()}) {
        CWnd& window = bar->GetBarWindow();
        // Bars are children of the list's parent, thus siblings of the list, and start with an
        // empty rectangle until RepositionScrollBars places them. A bar window that already exists
        // is kept on a second call.
        if (window.m_hWnd == nullptr) (void)window.Create(L"Static", L"", kBarStyle, empty, parent, kBarId);
        bar->SetList(this);
    }
    // Covers the square where the two bars meet. Assigning a new object destroys the corner of an
    // earlier call.
    m_corner = std::make_unique<CColorStatic>();
    (void)m_corner->Create(L"", kBarStyle, empty, parent, kBarId);
    m_corner->SetBkColor(cornerColor);
}

BOOL CSkinListCtrl::LoadSkin(const wchar_t* iniFile) {
    m_itemHeight = SkinReadInt(iniFile, L"ListCtrl", L"ItemHeight", 13);
    m_topSpace = SkinReadInt(iniFile, L"ListCtrl", L"TopSpace", 4);
    m_backColor1 = ReadColour(iniFile, L"ItemBackColor1", GetSysColor(COLOR_WINDOW));
    m_backColor2 = ReadColour(iniFile, L"ItemBackColor2", GetSysColor(COLOR_WINDOW));
    m_hilightColor = ReadColour(iniFile, L"ItemHilightColor", GetSysColor(COLOR_HIGHLIGHT));
    m_spliterColor = ReadColour(iniFile, L"ItemSpliterColor", GetSysColor(COLOR_GRAYTEXT));
    m_progressLeft = SkinReadInt(iniFile, L"ListCtrl", L"ProgressLeft", 0);
    m_progressRight = SkinReadInt(iniFile, L"ListCtrl", L"ProgressRight", 0);
    m_textColor = ReadColour(iniFile, L"TextColor", 0x666666);
    m_selectedTextColor = ReadColour(iniFile, L"SelectedTextColor", 0xFFFFFF);
    m_playingTextColor = ReadColour(iniFile, L"PlayingTextColor", 0x009F78);
    LoadListPicture(m_progressTrack, iniFile, L"Progress1");
    LoadListPicture(m_progressFill, iniFile, L"Progress2");
    m_sandGlassWidth = SkinReadInt(iniFile, L"ListCtrl", L"SandGlassWidth", 0);
    LoadListPicture(m_sandGlass, iniFile, L"SandGlass");
    // A strip 100 wide with frames of 20 gives 5 frames. A width of zero or less gives 0 frames,
    // which avoids the division and makes DrawSandGlass draw the text alone.
    m_sandGlassFrames = m_sandGlassWidth > 0
                            ? static_cast<unsigned int>(std::max(0, m_sandGlass.Width() / m_sandGlassWidth))
                            : 0;
    (void)m_vBar->LoadSkin(iniFile);
    (void)m_hBar->LoadSkin(iniFile);
    // Colours, metrics and pictures can be loaded before the window exists; the rest needs a
    // handle.
    if (m_hWnd == nullptr) return TRUE;
    GetWindowRect(&m_fullRect);
    // The control asks for the row height again when it hears that its size changed.
    WINDOWPOS pos{};
    pos.hwnd = m_hWnd;
    pos.cx = m_fullRect.Width();
    pos.cy = m_fullRect.Height();
    // SWP_NOSIZE is left out on purpose: with it the message would report no size change, and the
    // control would not ask for the row height again.
    pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

// Gives the screen area of list and bars together, by adding the room each bar needs now to the
// list's own rectangle. A bar that is not needed adds 0.
void CSkinListCtrl::GetFullWindowRect(CRect* out) {
    if (out == nullptr) return;
    GetWindowRect(out);
    out->right += m_vBar->GetBarSize();
    out->bottom += m_hBar->GetBarSize();
}

void CSkinListCtrl::GetFullClientRect(CRect* out) {
    if (out == nullptr) return;
    GetClientRect(out);
    out->right += m_vBar->GetBarSize();
    out->bottom += m_hBar->GetBarSize();
}

void CSkinListCtrl::ShowScrollBars(BOOL show) {
    // While this is FALSE, RepositionScrollBars returns at once, so the list keeps its size and
    // makes no room for bars.
    m_showScrollBars = show;
    for (ISkinListBar* bar : {m_vBar.get(), m_hBar.get()})
        if (bar->GetBarWindow().m_hWnd != nullptr) bar->GetBarWindow().ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CSkinListCtrl::UpdateVScroll() {
    m_vBar->UpdateThumb();
}

void CSkinListCtrl::UpdateHScroll() {
    m_hBar->UpdateThumb();
}

void CSkinListCtrl::RepositionScrollBars() {
    if (!m_showScrollBars || m_hWnd == nullptr) return;
    // MoveWindow below sends WM_SIZE back to this object. Without the flag, OnSize would store the
    // reduced size as the full area and call this method again, and the list would shrink with
    // each round.
    m_repositioning = TRUE;
    const int vWidth = m_vBar->GetBarSize();
    const int hHeight = m_hBar->GetBarSize();
    CRect list;
    GetWindowRect(&list);
    // The size is always derived from the full area, not from the list's present size. With 300 x
    // 200 in full, a vertical bar of 16 and no horizontal one, the list becomes 284 x 200 and the
    // vertical bar covers x 284 to 300.
    list.right = list.left + m_fullRect.Width() - vWidth;
    list.bottom = list.top + m_fullRect.Height() - hHeight;
    // MoveWindow takes a child's position in the parent's client coordinates, and the bar and
    // corner rectangles below are built from the converted values.
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&list);
    MoveWindow(&list, TRUE);
    const CRect vertical(list.right, list.top, list.right + vWidth, list.bottom);
    const CRect horizontal(list.left, list.bottom, list.right, list.bottom + hHeight);
    const CRect corner(list.right, list.bottom, list.right + vWidth, list.bottom + hHeight);
    for (auto [bar, rect] : {std::pair{m_vBar.get(), vertical}, std::pair{m_hBar.get(), horizontal}}) {
        CWnd& window = bar->GetBarWindow();
        if (window.m_hWnd == nullptr) continue;
        window.MoveWindow(&rect, TRUE);
        // Done after the move, because the thumb's limits depend on the bar's new length.
        bar->ClampThumb();
        window.Invalidate();
    }
    if (m_corner != nullptr && m_corner->m_hWnd != nullptr) m_corner->MoveWindow(&corner, TRUE);
    m_repositioning = FALSE;
}

// ----- rows and cells -----

CSkinListCell* CSkinListCtrl::CellsOf(int nItem, int* count) const {
    *count = 0;
    // The base class's GetItemData is named explicitly: this class's own version returns the
    // caller's user pointer, not the cell address. Find then turns an unknown value into null with
    // count 0.
    if (m_hWnd == nullptr || nItem < 0 || nItem >= GetItemCount()) return nullptr;
    return m_cells.Find(static_cast<std::uintptr_t>(CListCtrl::GetItemData(nItem)), count);
}

// The gate for access to single cells. The index has to lie both within the row's array and within
// the present columns. An array keeps the size it got at insertion: a row added under 3 columns
// has no cell 3 after a fourth column appears, and this returns null for it.
CSkinListCell* CSkinListCtrl::CellAt(int nItem, int nSubItem) const {
    int count = 0;
    CSkinListCell* cells = CellsOf(nItem, &count);
    if (cells == nullptr || nSubItem < 0 || nSubItem >= count) return nullptr;
    // A list without columns still shows its first cell (icon views).
    if (nSubItem >= std::max(1, GetColumnCount())) return nullptr;
    return &cells[nSubItem];
}

const CSkinListCell* CSkinListCtrl::GetCell(int nItem, int nSubItem) const {
    return CellAt(nItem, nSubItem);
}

int CSkinListCtrl::InsertRow(const LVITEM& item, COLORREF textColor) {
    if (item.iItem < 0) return -1;
    // The control chooses the final index, which can differ from the one asked for, for example
    // when that lies past the end. From here on only the returned index counts.
    const int index = CListCtrl::InsertItem(&item);
    if (index < 0) return -1;
    CSkinListCell* cells = m_cells.Allocate(std::max(1, GetColumnCount()));
    if (cells == nullptr) {
        // The row would have no cells at all: it does not stay.
        CListCtrl::DeleteItem(index);
        return -1;
    }
    // Cell 0 alone gets the given text colour and the skin's other two; further cells keep the
    // struct's defaults until SetCellText or SetItemText sets them.
    cells[0].textColor = textColor;
    cells[0].selectedColor = m_selectedTextColor;
    cells[0].playingColor = m_playingTextColor;
    cells[0].text = item.pszText != nullptr ? item.pszText : L"";
    // Setting the item data raises LVN_ITEMCHANGED, which makes the bars follow the new row count.
    CListCtrl::SetItemData(index, static_cast<DWORD_PTR>(CSkinCellStore<CSkinListCell>::Key(cells)));
    return index;
}

int CSkinListCtrl::InsertItem(int nItem, const wchar_t* text) {
    return InsertColorItem(nItem, text, m_textColor);
}

int CSkinListCtrl::InsertColorItem(int nItem, const wchar_t* text, COLORREF textColor) {
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = const_cast<LPTSTR>(text);
    return InsertRow(item, textColor);
}

int CSkinListCtrl::InsertItemImage(int nItem, const wchar_t* text, int nImage) {
    return InsertColorItemImage(nItem, text, m_textColor, nImage);
}

int CSkinListCtrl::InsertColorItemImage(int nItem, const wchar_t* text, COLORREF textColor, int nImage) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = const_cast<LPTSTR>(text);
    item.iImage = nImage;
    return InsertRow(item, textColor);
}

int CSkinListCtrl::InsertItemStruct(const LVITEM* item) {
    if (item == nullptr) return -1;
    // An lParam in the caller's struct does not survive, because InsertRow overwrites the item
    // data with the cell address. Use SetItemData for a pointer of your own.
    return InsertRow(*item, m_textColor);
}

BOOL CSkinListCtrl::DeleteItem(int nItem) {
    if (m_hWnd == nullptr || nItem < 0 || nItem >= GetItemCount()) return FALSE;
    const auto data = static_cast<std::uintptr_t>(CListCtrl::GetItemData(nItem));
    // The row lets go of its array before the array is freed, so no repaint or notification in
    // between can reach freed cells. When the base class then reports the deletion, the item data
    // is 0 and OnListChanged has nothing left to release.
    CListCtrl::SetItemData(nItem, 0);
    m_cells.Release(data);
    return CListCtrl::DeleteItem(nItem);
}

BOOL CSkinListCtrl::DeleteAllItems() {
    if (m_hWnd == nullptr) return FALSE;
    const int count = GetItemCount();
    // Each row is detached before Clear frees the arrays, for the same reason as in DeleteItem.
    for (int i = 0; i < count; ++i) CListCtrl::SetItemData(i, 0);
    // Arrays whose rows lost their pointer to someone else's data go too.
    m_cells.Clear();
    return CListCtrl::DeleteAllItems();
}

// The user pointer lives in the row's first cell, since the control's real item data is taken by
// the cell address. Null means either that no pointer was set or that the row has no cells.
void* CSkinListCtrl::GetItemData(int nItem) const {
    const CSkinListCell* cell = CellAt(nItem, 0);
    return cell != nullptr ? const_cast<void*>(cell->userData) : nullptr;
}

BOOL CSkinListCtrl::SetItemData(int nItem, const void* data) {
    CSkinListCell* cell = CellAt(nItem, 0);
    if (cell == nullptr) return FALSE;
    cell->userData = data;
    return TRUE;
}

CString CSkinListCtrl::GetItemText(int nItem, int nSubItem) const {
    const CSkinListCell* cell = CellAt(nItem, nSubItem);
    return cell != nullptr ? cell->text : CString();
}

BOOL CSkinListCtrl::SetItemText(int nItem, int nSubItem, const wchar_t* text) {
    // This also puts the cell's three colours back to the skin's values, so colours given earlier
    // through InsertColorItem or SetCellText are lost.
    return SetCellText(nItem, nSubItem, text, m_textColor, m_selectedTextColor, m_playingTextColor);
}

BOOL CSkinListCtrl::SetCellText(int nItem, int nSubItem, const wchar_t* text, COLORREF textColor,
                                COLORREF selectedColor, COLORREF playingColor) {
    CSkinListCell* cell = CellAt(nItem, nSubItem);
    if (cell == nullptr) return FALSE;
    cell->textColor = textColor;
    cell->selectedColor = selectedColor;
    cell->playingColor = playingColor;
    cell->text = text != nullptr ? text : L"";
    RedrawCell(nItem, nSubItem);
    return TRUE;
}

void CSkinListCtrl::SetCellType(int nItem, int nSubItem, int type) {
    CSkinListCell* cell = CellAt(nItem, nSubItem);
    if (cell == nullptr || cell->type == type) return;
    // The type has to be set before the count below, which includes this cell. A count of 1
    // therefore means it is the first sand glass and the timer has to start; with more, an earlier
    // cell has started it.
    cell->type = type;
    if (type == SKIN_CELL_SANDGLASS) {
        cell->frame = 0;
        if (CountCellsOfType(SKIN_CELL_SANDGLASS) == 1) StartSandGlassTimer();
    }
    RedrawCell(nItem, nSubItem);
}

void CSkinListCtrl::StartSandGlassTimer() {
    SetTimer(kSandGlassTimer, kSandGlassPeriodMs, nullptr);
}

void CSkinListCtrl::SetCellProgress(int nItem, int nSubItem, int percent) {
    CSkinListCell* cell = CellAt(nItem, nSubItem);
    if (cell == nullptr) return;
    const int clamped = std::clamp(percent, 0, 100);
    // Compared with the clamped value, so going from 100 to 150 redraws nothing. Frequent progress
    // reports then cost a repaint only when the shown number or the cell type changes.
    const bool changed = cell->type != SKIN_CELL_PROGRESS || cell->percent != clamped;
    cell->type = SKIN_CELL_PROGRESS;
    cell->percent = clamped;
    if (changed) RedrawCell(nItem, nSubItem);
}

void CSkinListCtrl::SetCellPlaying(int nItem, int nSubItem, BOOL playing) {
    CSkinListCell* cell = CellAt(nItem, nSubItem);
    if (cell == nullptr) return;
    // Both sides are reduced to true or false first: BOOL values 1 and 2 both mean playing and
    // cause no redraw.
    const bool changed = (cell->playing != FALSE) != (playing != FALSE);
    cell->playing = playing;
    if (changed) RedrawCell(nItem, nSubItem);
}

int CSkinListCtrl::CountCellsOfType(int type) const {
    if (m_hWnd == nullptr) return 0;
    int found = 0;
    const int rows = GetItemCount();
    for (int row = 0; row < rows; ++row) {
        int count = 0;
        const CSkinListCell* cells = CellsOf(row, &count);
        for (int i = 0; cells != nullptr && i < count; ++i)
            if (cells[i].type == type) ++found;
    }
    return found;
}

int CSkinListCtrl::MoveItem(int nItem, BOOL up) {
    if (m_hWnd == nullptr || nItem < 0 || nItem >= GetItemCount()) return -1;
    const int other = up ? nItem - 1 : nItem + 1;
    if (other < 0 || other >= GetItemCount()) return -1;
    const DWORD_PTR mine = CListCtrl::GetItemData(nItem);
    const DWORD_PTR theirs = CListCtrl::GetItemData(other);
    // Only the item data is exchanged, so the two cell arrays trade rows without any text being
    // copied. Colours, user pointers, progress and animation frames move along, since they all
    // live in the cells.
    CListCtrl::SetItemData(nItem, theirs);
    CListCtrl::SetItemData(other, mine);
    SetItemState(other, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return other;
}

int CSkinListCtrl::GetColumnCount() const {
    CHeaderCtrl* header = m_hWnd != nullptr ? GetHeaderCtrl() : nullptr;
    return header != nullptr ? header->GetItemCount() : 0;
}

BOOL CSkinListCtrl::GetCellRect(int nItem, int nSubItem, int area, CRect* out) const {
    if (out == nullptr || CellAt(nItem, nSubItem) == nullptr) return FALSE;
    if (!GetSubItemRect(nItem, nSubItem, area, *out)) return FALSE;
    // For column 0 the control reports the bounds of the whole row, so the right edge is cut back
    // to where column 1 starts. With columns 100 and 50 wide, 0-150 becomes 0-100.
    if (nSubItem == 0 && GetColumnCount() > 1) {
        CRect next;
        if (GetSubItemRect(nItem, 1, area, next)) out->right = next.left;
    }
    return TRUE;
}

COLORREF CSkinListCtrl::GetRowBkColor(int nItem) const {
    if (m_hWnd != nullptr && nItem >= 0 && (GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED))
        return m_hilightColor;
    // Stripes follow the row index, with even rows in the first colour. PaintBackground uses the
    // same rule, so the area below the last row continues the pattern.
    return (nItem % 2) == 0 ? m_backColor1 : m_backColor2;
}

// ----- painting -----

bool CSkinListCtrl::IsReport() const {
    return (GetStyle() & LVS_TYPEMASK) == LVS_REPORT;
}

bool CSkinListCtrl::HasHeaderRow() const {
    return (GetStyle() & LVS_NOCOLUMNHEADER) == 0;
}

int CSkinListCtrl::ColumnAlign(int nSubItem) const {
    LVCOLUMN column{};
    column.mask = LVCF_FMT;
    // 0 is DT_LEFT, so a column that cannot be read is drawn left-aligned.
    if (!GetColumn(nSubItem, &column)) return 0;
    if (column.fmt & LVCFMT_CENTER) return DT_CENTER;
    if (column.fmt & LVCFMT_RIGHT) return DT_RIGHT;
    return 0;
}

void CSkinListCtrl::RedrawCell(int nItem, int nSubItem) {
    // A change made while the list is hidden stays in the cell and is drawn by the next OnPaint.
    if (m_hWnd == nullptr || !IsWindowVisible()) return;
    CRect cell;
    if (!GetCellRect(nItem, nSubItem, LVIR_BOUNDS, &cell)) return;
    CRect client;
    GetClientRect(&client);
    CRect visible;
    if (!visible.IntersectRect(cell, client)) return;
    CClientDC dc(this);
    // The header occupies part of the same client area; cutting it out of the clip region keeps a
    // row partly scrolled under it from being drawn over it.
    if (HasHeaderRow()) {
        if (CHeaderCtrl* header = GetHeaderCtrl(); header != nullptr && header->m_hWnd != nullptr) {
            CRect headerRect;
            header->GetWindowRect(&headerRect);
            ScreenToClient(&headerRect);
            dc.ExcludeClipRect(&headerRect);
        }
    }
    // The cell is drawn off-screen at its place in the list and copied in one piece.
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(&dc) ||
        !bitmap.CreateCompatibleBitmap(&dc, visible.Width(), visible.Height()))
        return;
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    // Lets DrawCell use list coordinates on a bitmap no larger than the visible part: with
    // visible.left at 40, x = 40 lands in bitmap column 0.
    memory.SetViewportOrg(-visible.left, -visible.top);
    CFont* oldFont = nullptr;
    if (CFont* font = GetFont()) oldFont = memory.SelectObject(font);
    DrawCell(&memory, nItem, nSubItem, cell);
    // BitBlt reads its source in logical coordinates, so the shift has to be undone before copying
    // from (0, 0).
    memory.SetViewportOrg(0, 0);
    dc.BitBlt(visible.left, visible.top, visible.Width(), visible.Height(), &memory, 0, 0, SRCCOPY);
    if (oldFont != nullptr) memory.SelectObject(oldFont);
    memory.SelectObject(oldBitmap);
}

void CSkinListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
    if (item == nullptr) return;
    const int row = static_cast<int>(item->itemID);
    const int columns = std::max(1, GetColumnCount());
    // The DC of the request is not used: RedrawCell opens its own and copies each cell in one
    // piece. A list without columns still draws cell 0.
    for (int column = 0; column < columns; ++column) RedrawCell(row, column);
}

void CSkinListCtrl::DrawCell(CDC* dc, int nItem, int nSubItem, const CRect& rect) {
    const CSkinListCell* cell = CellAt(nItem, nSubItem);
    if (cell == nullptr) return;
    dc->FillSolidRect(&rect, GetRowBkColor(nItem));
    // The divider takes the cell's last pixel column, the same x at which PaintBackground draws
    // it, so the lines run on without a break below the rows.
    if (HasHeaderRow()) dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), m_spliterColor);
    dc->SetBkMode(TRANSPARENT);
    switch (cell->type) {
        case SKIN_CELL_TEXT: {
            CRect text = rect;
            text.DeflateRect(2, m_topSpace);
            // Together with the deflation, text starts 7 pixels from the cell's left edge and ends
            // 2 before its right edge. Its height in the row is set by m_topSpace, as DT_VCENTER
            // acts only with DT_SINGLELINE.
            text.left += 5;
            const bool selected = (GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) != 0;
            // Selection wins over playing, so a playing row that is selected shows the selected
            // colour.
            dc->SetTextColor(selected        ? cell->selectedColor
                             : cell->playing ? cell->playingColor
                                             : cell->textColor);
            dc->DrawText(cell->text, &text, DT_VCENTER | ColumnAlign(nSubItem));
            break;
        }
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

void CSkinListCtrl::DrawProgress(CDC* dc, const CSkinListCell& cell, const CRect& rect) {
    const int capL = m_progressLeft, capR = m_progressRight;
    // The bar leaves 32 pixels for its percentage, room for "100%" in a font with half-width digits of six
    // pixels. A wider font takes more from the bar, as long as a bar that would be drawn at 32 stays drawn.
    int textRoom = 32;
    const int widest = dc->GetTextExtent(CString(L"100%")).cx + 6;
    // Example with caps of 3 and 3 and a text needing 36: a cell 120 wide gives min(36, 107) = 36,
    // so the bar is 78 wide. A cell 45 wide gives min(36, 32) = 32, leaving a bar of 7, just more
    // than the two caps.
    if (widest > textRoom)
        textRoom = std::max(textRoom, std::min(widest, rect.Width() - 6 - capL - capR - 1));
    const CRect bar(rect.left + 6, rect.top, rect.right - textRoom, rect.bottom);
    const int trackW = m_progressTrack.Width(), trackH = m_progressTrack.Height();
    const int fillW = m_progressFill.Width();
    // Both pictures must be wider than their caps together. This makes trackTile and fillTile at
    // least 1; at 0 the tiling loops below would not advance. Equal heights let one y serve both
    // pictures.
    const bool drawable = bar.right > bar.left && bar.Width() > capL + capR &&
                          trackH == m_progressFill.Height() && trackW > capL + capR && fillW > capL + capR &&
                          m_progressTrack.GetSafeHandle() != nullptr &&
                          m_progressFill.GetSafeHandle() != nullptr;
    if (drawable) {
        // With a bar from 6 to 84, 50 percent ends the fill at 6 + 78 * 50 / 100 = 45. The
        // division rounds down, and 100 percent reaches bar.right exactly.
        const int fillEnd = bar.left + bar.Width() * cell.percent / 100;
        const int y = bar.top + (bar.Height() - trackH) / 2;
        const int middleEnd = bar.right - capR;
        // Track: left cap, tiled middle, right cap.
        const CRect leftCap(0, 0, capL, trackH);
        m_progressTrack.DrawPartTransparent(dc, bar.left, y, &leftCap, kTransparentKey, TRUE);
        const int trackTile = trackW - capL - capR;
        for (int x = bar.left + capL; x < middleEnd; x += trackTile) {
            // The last tile is cut so that the middle stops where the right cap begins.
            const int w = std::min(trackTile, middleEnd - x);
            const CRect part(capL, 0, capL + w, trackH);
            m_progressTrack.Draw(dc, x, y, &part);
        }
        const CRect rightCap(trackW - capR, 0, trackW, trackH);
        m_progressTrack.DrawPartTransparent(dc, middleEnd, y, &rightCap, kTransparentKey, TRUE);
        // Fill: the same slices cut at the fill end.
        const int leftW = std::min(capL, fillEnd - bar.left);
        // At 0 percent the fill end equals bar.left and nothing is drawn; at 2 percent of a
        // 78-pixel bar one column of the cap shows.
        if (leftW > 0) {
            const CRect part(0, 0, leftW, trackH);
            m_progressFill.DrawPartTransparent(dc, bar.left, y, &part, kTransparentKey, TRUE);
        }
        const int fillTile = fillW - capL - capR;
        const int fillMiddleEnd = std::min(fillEnd, middleEnd);
        for (int x = bar.left + capL; x < fillMiddleEnd; x += fillTile) {
            const int w = std::min(fillTile, fillMiddleEnd - x);
            const CRect part(capL, 0, capL + w, trackH);
            m_progressFill.Draw(dc, x, y, &part);
        }
        // The right cap appears only once the fill passes the middle. In the bar from 6 to 84 with
        // a cap of 3, the middle ends at 81; 98 percent ends at 82, so one column of the cap is
        // drawn.
        if (fillEnd > middleEnd) {
            const int w = std::min(capR, fillEnd - middleEnd);
            const CRect part(fillW - capR, 0, fillW - capR + w, trackH);
            m_progressFill.DrawPartTransparent(dc, middleEnd, y, &part, kTransparentKey, TRUE);
        }
    }
    CString text;
    text.Format(L"%d%%", cell.percent);
    dc->SetTextColor(cell.textColor);
    CRect textRect = rect;
    UINT format = kEllipsisFormat;
    // With a bar, the number stands 6 pixels to its right; without one, it is centred in the whole
    // cell, so the percentage is shown even when the pictures are missing or the cell is too
    // narrow.
    if (drawable) {
        textRect.left = bar.right + 6;
    } else {
        textRect.DeflateRect(2, 0);
        format |= DT_CENTER;
    }
    dc->DrawText(text, &textRect, format);
}

void CSkinListCtrl::DrawSandGlass(CDC* dc, const CSkinListCell& cell, const CRect& rect, int align) {
    CRect text = rect;
    text.DeflateRect(2, 0);
    // Room for one frame and its 6-pixel gap is kept free, so the text is shortened before it can
    // reach the picture.
    text.right -= m_sandGlassWidth + 6;
    dc->SetTextColor(cell.textColor);
    dc->DrawText(cell.text, &text, kEllipsisFormat | align);
    if (m_sandGlass.GetSafeHandle() == nullptr || m_sandGlassWidth <= 0 || m_sandGlassFrames == 0) return;
    const int textWidth = dc->GetTextExtent(cell.text).cx;
    const int y = text.top + (text.Height() - m_sandGlass.Height()) / 2;
    int x = 0;
    if (align & DT_CENTER) {
        // Finds the right end of centred text: in a text area of 100, a text 40 wide leaves 30 on
        // each side, so it ends 30 before text.right. The gap of 6 is added below for all three
        // alignments.
        x = text.right - (text.Width() - textWidth) / 2;
    } else if (align & DT_RIGHT) {
        x = text.right;
    } else {
        x = text.left + textWidth;
    }
    x += 6;
    // The remainder keeps the source inside the strip even if a newly loaded skin has fewer
    // frames: frame 7 of 5 shows frame 2, which starts at x = 40 when frames are 20 wide.
    const int sourceX = static_cast<int>(cell.frame % m_sandGlassFrames) * m_sandGlassWidth;
    const CRect frame(sourceX, 0, sourceX + m_sandGlassWidth, m_sandGlass.Height());
    m_sandGlass.DrawPartTransparent(dc, x, y, &frame, kTransparentKey, TRUE);
}

void CSkinListCtrl::PaintBackground(CDC* dc, const CRect& rect) {
    CRect bands = rect;
    int x = 0;
    CHeaderCtrl* header = HasHeaderRow() ? GetHeaderCtrl() : nullptr;
    if (header != nullptr && header->m_hWnd != nullptr) {
        CRect headerRect;
        header->GetWindowRect(&headerRect);
        ScreenToClient(&headerRect);
        bands.top += headerRect.Height();
        // The header moves left when the list scrolls sideways, so its left edge, then negative,
        // makes the divider lines follow the columns.
        x = headerRect.left;
    }
    // At least 1, or the loop below would never move down.
    const int height = std::max(1, m_itemHeight);
    // Counting from the first visible row keeps colours attached to rows while scrolling: with row
    // 3 on top, the first band is an odd one and takes m_backColor2.
    int row = std::max(0, GetTopIndex());
    for (int y = bands.top; y < bands.bottom; y += height, ++row)
        dc->FillSolidRect(bands.left, y, bands.Width(), std::min(height, static_cast<int>(bands.bottom) - y),
                          (row % 2) == 0 ? m_backColor1 : m_backColor2);
    if (header == nullptr) return;
    const int columns = GetColumnCount();
    for (int column = 0; column < columns; ++column) {
        x += GetColumnWidth(column);
        dc->FillSolidRect(x - 1, 0, 1, rect.bottom, m_spliterColor);
    }
}

BOOL CSkinListCtrl::OnEraseBkgnd(CDC* dc) {
    if (!IsReport() || dc == nullptr) return CListCtrl::OnEraseBkgnd(dc);
    CRect full;
    GetFullClientRect(&full);
    const int saved = dc->SaveDC();
    if (HasHeaderRow()) {
        if (CHeaderCtrl* header = GetHeaderCtrl(); header != nullptr && header->m_hWnd != nullptr) {
            CRect headerRect;
            header->GetWindowRect(&headerRect);
            ScreenToClient(&headerRect);
            dc->ExcludeClipRect(&headerRect);
        }
    }
    {
        // The inner block ends the memory DC's life, and with it the copy to dc, before RestoreDC
        // removes the clip that protects the header.
        CMemDC memory(dc, &full);
        PaintBackground(&memory, full);
    }
    dc->RestoreDC(saved);
    return TRUE;
}

void CSkinListCtrl::OnPaint() {
    if (!IsReport()) {
        CListCtrl::OnPaint();
        return;
    }
    // The background and the visible rows are composed off-screen and reach the window in one copy.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // This comes after CPaintDC is made, because its BeginPaint validates the update region;
    // returning without it would bring WM_PAINT back again and again.
    if (client.IsRectEmpty()) return;
    if (HasHeaderRow()) {
        if (CHeaderCtrl* header = GetHeaderCtrl(); header != nullptr && header->m_hWnd != nullptr) {
            CRect headerRect;
            header->GetWindowRect(&headerRect);
            ScreenToClient(&headerRect);
            dc.ExcludeClipRect(&headerRect);
        }
    }
    // Declared after dc, so it is destroyed first and copies its picture while the paint DC is
    // still open.
    CMemDC memory(&dc, &client);
    CFont* oldFont = nullptr;
    // A new memory DC starts with a stock font, so the list's font has to be selected for text and
    // for the widths measured in DrawProgress and DrawSandGlass.
    if (CFont* font = GetFont()) oldFont = memory.SelectObject(font);
    PaintBackground(&memory, client);
    const int rows = GetItemCount();
    const int columns = std::max(1, GetColumnCount());
    for (int row = std::max(0, GetTopIndex()); row < rows; ++row) {
        CRect bounds;
        if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) break;
        // Rows lie one below another, so the first row under the client area ends the loop;
        // painting costs as much as the visible rows, not the whole list.
        if (bounds.top >= client.bottom) break;
        for (int column = 0; column < columns; ++column) {
            CRect cell;
            if (GetCellRect(row, column, LVIR_BOUNDS, &cell)) DrawCell(&memory, row, column, cell);
        }
    }
    if (oldFont != nullptr) memory.SelectObject(oldFont);
}

// ----- messages -----

void CSkinListCtrl::OnTimer(UINT_PTR id) {
    if (id != kSandGlassTimer) {
        CListCtrl::OnTimer(id);
        return;
    }
    bool found = false;
    const int rows = GetItemCount();
    for (int row = 0; row < rows; ++row) {
        int count = 0;
        CSkinListCell* cells = CellsOf(row, &count);
        const int columns = std::min(count, std::max(1, GetColumnCount()));
        for (int column = 0; cells != nullptr && column < columns; ++column) {
            CSkinListCell& cell = cells[column];
            if (cell.type != SKIN_CELL_SANDGLASS) continue;
            found = true;
            // The current frame is drawn before the counter moves on. At 500 ms a step, a strip of
            // five frames takes 2.5 seconds for one round.
            RedrawCell(row, column);
            ++cell.frame;
            if (cell.frame >= m_sandGlassFrames) cell.frame = 0;
        }
    }
    // The timer ends itself on the first tick that finds no sand glass, so code that changes a
    // cell's type need not stop it. SetCellType starts it again for the next first one.
    if (!found) KillTimer(kSandGlassTimer);
}

void CSkinListCtrl::OnShowWindow(BOOL show, UINT status) {
    const int command = show ? SW_SHOW : SW_HIDE;
    // Bars and corner are the list's siblings, not its children, so Windows does not hide or show
    // them along with it.
    for (ISkinListBar* bar : {m_vBar.get(), m_hBar.get()})
        if (bar->GetBarWindow().m_hWnd != nullptr) bar->GetBarWindow().ShowWindow(command);
    if (m_corner != nullptr && m_corner->m_hWnd != nullptr) m_corner->ShowWindow(command);
    CListCtrl::OnShowWindow(show, status);
}

void CSkinListCtrl::OnSize(UINT type, int cx, int cy) {
    CListCtrl::OnSize(type, cx, cy);
    if (m_repositioning) return;
    // A size change from outside defines a new full area, out of which the bars' room is then
    // taken. Changes made by RepositionScrollBars itself have been turned away one line above.
    GetWindowRect(&m_fullRect);
    RepositionScrollBars();
}

LRESULT CSkinListCtrl::OnReposition(WPARAM, LPARAM) {
    RepositionScrollBars();
    return 0;
}

LRESULT CSkinListCtrl::OnReflectedMeasureItem(WPARAM, LPARAM lParam) {
    if (auto* measure = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam))
        measure->itemHeight = static_cast<UINT>(std::max(1, m_itemHeight));
    return TRUE;
}

void CSkinListCtrl::OnListChanged(NMHDR* header, LRESULT* result) {
    // A row the plain interface deletes takes its cells with it.
    if (header != nullptr && header->code == LVN_DELETEITEM) {
        const auto* info = reinterpret_cast<const NMLISTVIEW*>(header);
        // For this notification lParam carries the row's item data. Release ignores a value the
        // store does not own, including the 0 left by DeleteItem.
        m_cells.Release(static_cast<std::uintptr_t>(info->lParam));
    }
    // Posted, not called: LVN_DELETEITEM arrives while the row is still in the list, so bar sizes
    // taken now would rest on the old count. The message is handled after the current operation
    // has finished.
    PostMessage(kRepositionMessage);
    if (result != nullptr) *result = 0;
}

BOOL CSkinListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == 0) {
        if (header->code == HDN_TRACKA || header->code == HDN_TRACKW) {
            // Tracking messages stop here, so the base class does not see them; the bars are laid
            // out afresh when the width change or the end of the drag is reported. Both the ANSI
            // and the wide code are tested, as either may arrive.
            if (result != nullptr) *result = 0;
            return TRUE;
        }
        if (header->code == HDN_ITEMCHANGEDA || header->code == HDN_ITEMCHANGEDW ||
            header->code == NM_RELEASEDCAPTURE) {
            const BOOL handled = CListCtrl::OnNotify(wParam, lParam, result);
            // Runs after the base class has handled the change, since column widths decide whether
            // a horizontal bar is needed and how much room it takes.
            RepositionScrollBars();
            return handled;
        }
    }
    return CListCtrl::OnNotify(wParam, lParam, result);
}

void CSkinListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    UpdateVScroll();
    UpdateHScroll();
    CListCtrl::OnKeyDown(key, repeat, flags);
}

// By the time a key is released, the list has dealt with the key-down messages before it, so this
// brings the thumbs to the final position.
void CSkinListCtrl::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    UpdateVScroll();
    UpdateHScroll();
    CListCtrl::OnKeyUp(key, repeat, flags);
}

BOOL CSkinListCtrl::OnMouseWheel(UINT flags, short delta, CPoint point) {
    // The base class scrolls first; the thumbs are then set from the position it reached.
    const BOOL result = CListCtrl::OnMouseWheel(flags, delta, point);
    UpdateVScroll();
    UpdateHScroll();
    return result;
}
