/*
 * Keeps two stores per tab, the sound records and the pad windows built from them, and lays out
 * and scrolls the pads of one tab at a time. Records may arrive before any window does: ShowTab
 * turns them into pads the first time the tab is shown, and later moves and shows the same pads
 * again. Layout runs through one shared cursor (m_x, m_y) that ShowTab resets and PlaceAtCursor
 * advances. A context menu works in two steps: OnPadMenu stores the pad in m_menuPad, and the
 * delete or favourite command takes it from there and clears it.
 */
#include "effectpanels/SoundDlg.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "effectpanels/GeneralEffectDlg.h"
#include "effectpanels/PictureBitmap.h"
#include "effects/LoadThumbMgr.h"
#include "interfaces/RightPanelMessages.h"
#include "platform/controls/ScrollBar.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/image/ImageLoader.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/MessageBoxEx.h"

namespace {

constexpr int kStride = SOUND_PAD_WIDTH + SOUND_PAD_GAP;
constexpr int kRowStep = SOUND_PAD_HEIGHT + SOUND_PAD_GAP;
constexpr UINT IDS_NOTICE = 637;
const wchar_t* const kDuplicateFavourite = L"已存在，请勿重复添加！";

// Tabs count from 0 but the list paths count from 1, so tab 1 gives GetMscTab2LstPath. Tab 0 and
// values outside the range share the default.
const CString& ListFileOf(int tab) {
    const UserSettings* s = UserSettings::Instance();
    switch (tab) {
        case 1:
            return s->GetMscTab2LstPath();
        case 2:
            return s->GetMscTab3LstPath();
        case 3:
            return s->GetMscTab4LstPath();
        default:
            return s->GetMscTab1LstPath();
    }
}

}  // namespace

const CMessageTable& CSoundDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CSoundDlg>(&CDialog::MessageTable())
                                           .Command(ID_SOUND_MORE, &CSoundDlg::OnMore)
                                           .Command(ID_SOUND_DELETE, &CSoundDlg::OnDeletePad)
                                           .Command(ID_SOUND_ADD_FAVOURITE, &CSoundDlg::OnAddFavourite)
                                           .Message(WM_USER_SOUND_PAD_MENU, &CSoundDlg::OnPadMenu)
                                           .Build();
    return table;
}

CSoundDlg::CSoundDlg(ISoundPadHost& host, CWnd* pParent) : CDialog(IDD_SOUND_PADS, pParent), m_host(host) {}

CSoundDlg::~CSoundDlg() {
    // Has to happen in this destructor: once it has ended, a virtual call no longer reaches this
    // class's DestroyWindow and the members it clears are gone.
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CSoundDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_contentHeight = 150;
    m_scrollPos = 0;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // Range and page start equal with the bar hidden, so there is nothing to scroll until ShowTab
    // has measured a tab.
    info.nMax = 150;
    info.nPage = 150;
    SetScrollInfo(SB_VERT, &info, FALSE);
    ShowScrollBar(m_hWnd, SB_VERT, FALSE);
    m_scrollBarShown = false;
    (void)m_favouritesMenu.CreatePopupMenu();
    (void)m_favouritesMenu.AppendMenu(MF_STRING, ID_SOUND_DELETE, L"删除");
    (void)m_tabMenu.CreatePopupMenu();
    (void)m_tabMenu.AppendMenu(MF_STRING, ID_SOUND_ADD_FAVOURITE, L"添加常用");
    (void)m_tabMenu.AppendMenu(MF_SEPARATOR);
    (void)m_tabMenu.AppendMenu(MF_STRING, ID_SOUND_DELETE, L"删除");
    return TRUE;
}

// The second call returns FALSE at once because the handle is null by then, which lets the
// destructor and an explicit close both come here.
BOOL CSoundDlg::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    for (auto& records : m_records) records.clear();
    for (auto& pads : m_pads) {
        if (!pads) continue;
        for (Pad& pad : *pads)
            if (pad.window->m_hWnd != nullptr) pad.window->DestroyWindow();
        pads.reset();
    }
    // Both may point at pads that were freed in the loop above.
    m_playingPad = m_menuPad = nullptr;
    if (m_more && m_more->m_hWnd != nullptr) m_more->DestroyWindow();
    // The button goes before its bitmap, which it displays until then.
    m_more.reset();
    if (m_moreBitmap != nullptr) DeleteObject(m_moreBitmap);
    m_moreBitmap = nullptr;
    (void)m_favouritesMenu.DestroyMenu();
    (void)m_tabMenu.DestroyMenu();
    return CDialog::DestroyWindow();
}

// Category 106 gives tab 2. A category outside 104 to 107 falls back to tab 0, so the result can
// index the arrays unchecked.
int CSoundDlg::CurrentTab() const {
    const int tab = m_host.GetCurrentSoundCategory() - SOUND_FIRST_CATEGORY;
    return ValidTab(tab) ? tab : 0;
}

// Returns the live vector, not a copy. A tab out of range yields the favourites' records, whereas
// GetPads answers it with an empty list.
const std::vector<std::unique_ptr<EffectItemRecord>>& CSoundDlg::GetRecords(int tab) const {
    return m_records[static_cast<std::size_t>(ValidTab(tab) ? tab : 0)];
}

std::vector<CEffectStatic*> CSoundDlg::GetPads(int tab) const {
    std::vector<CEffectStatic*> out;
    if (ValidTab(tab) && m_pads[std::size_t(tab)])
        for (const Pad& pad : *m_pads[std::size_t(tab)]) out.push_back(pad.window.get());
    return out;
}

// Stores the record without making a pad or looking for a duplicate title. ShowTab builds pads
// only while the tab has no pad list, so records belong here before the tab is first shown.
void CSoundDlg::AddTabRecord(int tab, std::unique_ptr<EffectItemRecord> record) {
    if (!record || !ValidTab(tab)) return;
    m_records[std::size_t(tab)].push_back(std::move(record));
}

// Exact, case-sensitive comparison. The tab is not checked here; callers must have validated it.
bool CSoundDlg::HasTitle(int tab, const char16_t* title) const {
    const std::u16string_view wanted(title);
    for (const auto& record : m_records[std::size_t(tab)])
        if (std::u16string_view(record->Title) == wanted) return true;
    return false;
}

// Window, item and record are separate heap objects because raw pointers to them are handed
// around: the window gets the item, the item gets the record, and m_menuPad and m_playingPad hold
// windows. Growing a vector moves the owners but leaves those addresses unchanged. The pad is
// created at 0,0 and is positioned by PlaceAtCursor.
CSoundDlg::Pad CSoundDlg::MakePad(EffectItemRecord* record, bool visible) {
    Pad pad;
    pad.item = std::make_unique<SoundPadItem>();
    pad.item->title = GetRecordText(record->Title);
    pad.item->clipPath = GetRecordText(record->FilePath);
    pad.item->effect = record;
    pad.window = std::make_unique<CEffectStatic>();
    // Without SS_NOTIFY a static control lets mouse clicks fall through to its parent.
    const DWORD style = WS_CHILD | SS_CENTER | SS_NOTIFY | (visible ? WS_VISIBLE : 0);
    (void)pad.window->Create(pad.item->title, style, CRect(0, 0, SOUND_PAD_WIDTH, SOUND_PAD_HEIGHT), this);
    pad.window->SetItem(pad.item.get());
    return pad;
}

void CSoundDlg::PlaceAtCursor(CEffectStatic& pad) {
    // The stride is 89 + 20 = 109, so cells start at 0, 109, 218 and 327. The fourth ends its
    // stride at 436, within 440; a fifth would need 545 and wraps to the next row, 50 lower.
    if (m_x + kStride > SOUND_PAGE_WIDTH) {
        m_x = 0;
        m_y += kRowStep;
    }
    pad.MoveWindow(m_x, m_y, SOUND_PAD_WIDTH, SOUND_PAD_HEIGHT);
    pad.ShowWindow(SW_SHOW);
    m_x += kStride;
}

// Serves both to switch tabs and to lay out the current one again, for example to close the gap
// after a deletion. It puts the page back at the top in either case.
void CSoundDlg::ShowTab(int tab) {
    if (!ValidTab(tab) || m_hWnd == nullptr) return;
    // Moves the children back to their unscrolled places first, since the cursor below counts from
    // the top of the content.
    if (m_scrollPos != 0) ScrollWindow(0, m_scrollPos);
    m_scrollPos = 0;
    m_x = m_y = 0;
    const CRect moreRect(m_x, m_y, m_x + SOUND_PAD_WIDTH, m_y + SOUND_PAD_HEIGHT);
    if (!m_more) {
        m_more = std::make_unique<CStatic>();
        (void)m_more->Create(L"", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY | SS_CENTERIMAGE, moreRect,
                             this, ID_SOUND_MORE);
        m_moreBitmap = LoadPictureBitmap(GetSkinFolder() + L"/MainDlgRes/moresound.bmp");
        if (m_moreBitmap != nullptr)
            m_more->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_moreBitmap));
    } else {
        m_more->MoveWindow(&moreRect);
    }
    // The button takes the first cell, which leaves three pads for the first row.
    m_x += kStride;
    for (int other = 0; other < SOUND_TAB_COUNT; ++other) {
        if (other == tab || !m_pads[std::size_t(other)]) continue;
        for (Pad& pad : *m_pads[std::size_t(other)]) pad.window->ShowWindow(SW_HIDE);
    }
    auto& pads = m_pads[std::size_t(tab)];
    // A null list means the pads were never made; a list emptied by deletions is not null and is
    // not rebuilt.
    if (pads) {
        for (Pad& pad : *pads) PlaceAtCursor(*pad.window);
    } else if (!m_records[std::size_t(tab)].empty()) {
        pads = std::make_unique<PadList>();
        for (const auto& record : m_records[std::size_t(tab)]) {
            pads->push_back(MakePad(record.get(), true));
            PlaceAtCursor(*pads->back().window);
        }
    }
    // m_y is the top of the last row. With 11 pads the button makes 12 cells in three rows, so m_y
    // is 100 and the height 150.
    m_contentHeight = m_y + kRowStep;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = m_contentHeight;
    info.nPage = SOUND_PAGE_HEIGHT;
    SetScrollInfo(SB_VERT, &info, TRUE);
    // The bar appears above 20 + 135 = 155: three rows (150) do without it, and a twelfth pad
    // opens a fourth row (200) and brings it up.
    m_scrollBarShown = SOUND_PAD_GAP + SOUND_PAGE_HEIGHT < m_contentHeight;
    ShowScrollBar(m_hWnd, SB_VERT, m_scrollBarShown);
    Invalidate();
}

void CSoundDlg::AddTabRecordsToList(int tab) {
    if (!ValidTab(tab)) return;
    for (const auto& record : m_records[std::size_t(tab)])
        CLoadThumbMgr::Instance()->AddEffectListEntry(*record);
}

// Saves through the loader's shared list, which is refilled from this tab's records. A list file
// that does not exist yet is not created, and a failed save is only logged while the records stay
// in memory.
void CSoundDlg::RewriteListFile(int tab) {
    const CString& file = ListFileOf(tab);
    if (file.IsEmpty() || !PathFileExists(file)) return;
    CLoadThumbMgr* loader = CLoadThumbMgr::Instance();
    const int category = SOUND_FIRST_CATEGORY + tab;
    // The category is emptied first, or the tab's records would be added to entries already there.
    loader->ClearEffectList(category);
    AddTabRecordsToList(tab);
    if (loader->SaveEffectList(category) == 0) LOG_AT(LOG_WARNING, "SoundDlg: the sound list was not saved.");
}

// Unlike OnDownloadStarted, this leaves the list file alone and places the new pad directly
// without a fresh layout.
bool CSoundDlg::AddLocalSound(int tab, const CString& path) {
    if (!ValidTab(tab)) return false;
    auto record = std::make_unique<EffectItemRecord>();
    SetRecordText(record->FilePath, path);
    // "/a/rain.v2.mp3" becomes "rain.v2". With no slash ReverseFind gives -1, so Mid(0) keeps the
    // whole path, and a name such as ".mp3" keeps its leading dot because only a dot past index 0
    // cuts.
    CString title = path.Mid(path.ReverseFind(L'/') + 1);
    const int dot = title.ReverseFind(L'.');
    if (dot > 0) title = title.Left(dot);
    SetRecordText(record->Title, title);
    record->Category = SOUND_FIRST_CATEGORY + tab;
    if (HasTitle(tab, record->Title)) return false;
    m_records[std::size_t(tab)].push_back(std::move(record));
    auto& pads = m_pads[std::size_t(tab)];
    if (!pads) pads = std::make_unique<PadList>();
    pads->push_back(MakePad(m_records[std::size_t(tab)].back().get(), true));
    PlaceAtCursor(*pads->back().window);
    return true;
}

void CSoundDlg::OnDownloadStarted(int tab, const EffectItemRecord& record) {
    if (!ValidTab(tab)) return;
    const bool current = tab == CurrentTab();
    if (!HasTitle(tab, record.Title)) {
        m_records[std::size_t(tab)].push_back(std::make_unique<EffectItemRecord>(record));
        RewriteListFile(tab);
        Pad pad = MakePad(m_records[std::size_t(tab)].back().get(), current);
        if (current) PlaceAtCursor(*pad.window);
        // Without a pad list the tab was never built, so the pad is dropped and ShowTab makes it
        // later from the record. A list started with this pad alone would keep ShowTab from
        // building pads for the tab's other records.
        if (m_pads[std::size_t(tab)]) {
            m_pads[std::size_t(tab)]->push_back(std::move(pad));
        } else if (pad.window->m_hWnd != nullptr) {
            pad.window->DestroyWindow();
        }
    }
    if (current) ShowTab(tab);
}

LRESULT CSoundDlg::OnPadMenu(WPARAM, LPARAM lParam) {
    // Must be set before the menu opens, because the commands read it. The favourites' menu has no
    // entry for adding a favourite.
    m_menuPad = reinterpret_cast<CEffectStatic*>(lParam);
    OpenPadMenu(m_host.GetCurrentSoundCategory() == SOUND_FIRST_CATEGORY ? m_favouritesMenu : m_tabMenu);
    return 0;
}

void CSoundDlg::OpenPadMenu(CMenu& menu) {
    POINT at{};
    GetCursorPos(&at);
    (void)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

void CSoundDlg::OnMore() {
    if (HWND panel = m_host.GetRightPanelWindow())
        ::PostMessage(panel, rightpanel::WM_USER_OPEN_EFFECT_SOURCE, WPARAM(m_host.GetCurrentSoundCategory()),
                      0);
}

void CSoundDlg::OnDeletePad() {
    // Used only for comparison until it is found in the current tab's list, so a pad that has gone
    // in the meantime is ignored.
    CEffectStatic* target = m_menuPad;
    m_menuPad = nullptr;
    if (target == nullptr) return;
    const int tab = CurrentTab();
    auto& pads = m_pads[std::size_t(tab)];
    if (!pads) return;
    const auto found = std::find_if(pads->begin(), pads->end(),
                                    [target](const Pad& pad) { return pad.window.get() == target; });
    if (found == pads->end()) return;
    auto& records = m_records[std::size_t(tab)];
    const auto record = std::find_if(records.begin(), records.end(), [&](const auto& r) {
        return GetRecordText(r->Title) == found->item->title &&
               GetRecordText(r->FilePath) == found->item->clipPath;
    });
    // Erased before the rewrite, so that the saved list no longer has it.
    if (record != records.end()) {
        records.erase(record);
        RewriteListFile(tab);
    }
    // Moved out so the window outlives the erase, which invalidates found; the checks below still
    // need it.
    Pad pad = std::move(*found);
    pads->erase(found);
    ISoundClipPlayer* player = m_host.GetClipPlayer();
    if (player != nullptr && player->IsSoundClipPlaying() && pad.window.get() == m_playingPad) {
        player->StopSoundClip();
        m_playingPad = nullptr;
    }
    // Also covers a pad that is not sounding or a missing player, where the pointer would
    // otherwise outlive its window.
    if (pad.window.get() == m_playingPad) m_playingPad = nullptr;
    if (pad.window->m_hWnd != nullptr) pad.window->DestroyWindow();
    ShowTab(tab);
}

void CSoundDlg::OnAddFavourite() {
    CEffectStatic* source = m_menuPad;
    m_menuPad = nullptr;
    if (source == nullptr || source->GetItem() == nullptr) return;
    // The favourites' records, not only their pads: the pads are made when the tab is first shown, and a
    // favourite added twice before that would otherwise be kept twice.
    for (const auto& record : m_records[0]) {
        // Title alone decides here, so a sound with the same title but another path counts as a
        // duplicate.
        if (GetRecordText(record->Title) == source->GetItem()->title) {
            CMessageBoxEx::Show(m_hWnd, kDuplicateFavourite, LoadResString(IDS_NOTICE), 48);
            return;
        }
    }
    const auto* effect = static_cast<const EffectItemRecord*>(source->GetItem()->effect);
    if (effect == nullptr) return;
    // The favourite is its own copy, so deleting the original sound leaves it in place. Its
    // category changes to 104 because lists are saved by category.
    auto copy = std::make_unique<EffectItemRecord>(*effect);
    copy->Category = SOUND_FIRST_CATEGORY;
    m_records[0].push_back(std::move(copy));
    // Made hidden, since this command comes from another tab's menu; ShowTab places and shows it.
    // With no list yet, ShowTab will build it from the record.
    if (m_pads[0]) m_pads[0]->push_back(MakePad(m_records[0].back().get(), false));
    RewriteListFile(0);
}

void CSoundDlg::SetScroll(int position) {
    // Going from 0 to 30 gives -30, which moves the pads up by 30.
    const int delta = m_scrollPos - position;
    m_scrollPos = position;
    SetScrollPos(SB_VERT, position, TRUE);
    if (delta != 0) ScrollWindow(0, delta);
}

void CSoundDlg::OnVScroll(UINT code, UINT pos, CWnd* bar) {
    if (Scroll(code, pos)) CDialog::OnVScroll(code, pos, bar);
}

bool CSoundDlg::Scroll(UINT code, UINT pos) {
    // With a height of 200 the limit is 65 and a step 6, so ten steps down reach 60 and the next
    // is clamped to 65. Content shorter than the page gives a negative limit, and neither line
    // code moves it.
    const int limit = m_contentHeight - SOUND_PAGE_HEIGHT;
    const int step = limit / 10;
    int position = m_scrollPos;
    switch (code) {
        case SB_LINEUP:
            if (position > 0) position = std::max(0, position - step);
            break;
        case SB_LINEDOWN:
            if (position < limit) position = std::min(limit, position + step);
            break;
        case SB_THUMBTRACK:
            position = static_cast<int>(pos);
            break;
        default:
            return false;
    }
    SetScroll(position);
    return true;
}

void CSoundDlg::ScrollByWheel(bool down) {
    // Three rows leave a limit of 150 - 135 = 15 with no bar, so without this test the wheel would
    // still shift the page.
    if (!m_scrollBarShown) return;
    (void)Scroll(down ? SB_LINEDOWN : SB_LINEUP, 0);
}

BOOL CSoundDlg::OnMouseWheel(UINT, short delta, CPoint) {
    // A negative delta means the wheel turned towards the user. Its size is ignored: one message
    // is one step.
    ScrollByWheel(delta < 0);
    return TRUE;
}

void CSoundDlg::OnLButtonUp(UINT flags, CPoint point) {
    // Wheel messages go to the window with the focus, so a click on the panel makes it scrollable
    // by wheel.
    SetFocus();
    CDialog::OnLButtonUp(flags, point);
}
