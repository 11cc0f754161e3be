// The right-hand panel's song search: the search box 1428 with its drop-down of suggestions (CSearchDlg),
// the search-next and clear buttons, the no-match hint with its library link, a picked suggestion, and the
// message filter that carries the box's keys, the links and the dragging of songs onto a playlist. The
// matching and the texts are SongSearch.h's. UI thread.
#include <memory>
#include <vector>

#include "core/StringTable.h"
#include "karaoke/SongSearch.h"
#include "online/UrlConfig.h"
#include "platform/controls/ListView.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/SearchDlg.h"
#include "rightpanel/SongListView.h"

namespace {

constexpr UINT IDS_SEARCH_CUE = 994;
// The drag cursors: over the song list, over the playlist list, anywhere else.
constexpr UINT IDC_CURSOR_DRAG_MOVE = 383;
constexpr UINT IDC_CURSOR_DRAG_DROP = 384;
constexpr UINT IDC_CURSOR_DRAG_NO = 385;
// Placed three pixels left of the search box.
constexpr int kSuggestionsLeftOffset = 3;

// Reads the window's own WS_VISIBLE bit rather than asking ::IsWindowVisible, so a control counts
// as shown even while the panel around it is hidden. A null window counts as hidden.
bool IsShownWindow(HWND hwnd) {
    return hwnd != nullptr && (::GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

}  // namespace

// Gives an empty string while the box has no window. The cue comes back like typed text, so
// callers compare the result with IDS_SEARCH_CUE themselves.
CString CRightDlg::SearchBoxText() const {
    CString text;
    if (m_searchBox.m_hWnd != nullptr) m_searchBox.GetWindowText(text);
    return text;
}

// Row -1 addresses every row at once; a state of 0 under both mask bits clears selection and focus
// together.
void CRightDlg::UnselectSongRows() {
    if (m_songList.m_hWnd != nullptr) (void)m_songList.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

// A row outside the list is ignored. Other rows are not unselected here, which is why
// OnBtnSearchNext calls UnselectSongRows first.
void CRightDlg::SelectSongRow(int row) {
    if (m_songList.m_hWnd == nullptr || row < 0 || row >= m_songList.GetItemCount()) return;
    (void)m_songList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    (void)m_songList.EnsureVisible(row, FALSE);
    // EnsureVisible may have scrolled the rows, so the scroll bars are brought up to date after
    // it.
    m_songList.UpdateVScroll();
    m_songList.RepositionScrollBars();
}

// The window is hidden, not destroyed, so the next text change reuses it. Before the first
// suggestions there is nothing to hide.
void CRightDlg::HideSearchSuggestions() {
    if (m_searchDlg) (void)m_searchDlg->Show(SW_HIDE);
}

// Runs on a change of the box's text: it undoes the last search, sets the clear button and, on the
// my-songs page, refills and places the suggestions.
void CRightDlg::OnSearchTextChanged() {
    // The count of matches already visited belongs to the old text; the new text starts at its
    // first match.
    m_searchNext = 0;
    // Hint and link showing together mean that OnBtnSearchNext found nothing and hid the list.
    // Showing the current playlist again brings the rows back.
    if (IsShownWindow(::GetDlgItem(m_hWnd, IDC_SEARCH_HINT)) &&
        IsShownWindow(::GetDlgItem(m_hWnd, IDC_LINK_LIBRARY2))) {
        ShowControl(IDC_SEARCH_HINT, false);
        ShowControl(IDC_LINK_LIBRARY2, false);
        m_songView->ShowPlaylist(m_songView->Store().GetCurrentPlaylist());
    }
    UnselectSongRows();
    const CString cue = LoadResString(IDS_SEARCH_CUE);
    CString text = SearchBoxText();
    if (text.IsEmpty() || text == cue) {
        EnableButton(ID_SEARCH_CLEAR, FALSE);
        return;
    }
    if (text.Find(cue) >= 0) {
        // The first key typed over the cue: the cue goes and the typed text stays.
        (void)text.Replace(cue, L"");
        m_searchBox.SetWindowText(text);
        text = SearchBoxText();
    }
    EnableButton(ID_SEARCH_CLEAR, TRUE);
    // A text of spaces alone keeps the clear button on but gets no suggestions, since only the
    // trimmed copy is tested and matched.
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty()) {
        HideSearchSuggestions();
        return;
    }
    if (m_nMode != PANEL_MODE_MYMUSIC) return;
    // Made on first need and hidden at once, so that it does not appear before it is filled and
    // placed.
    if (!m_searchDlg) {
        m_searchDlg = std::make_unique<CSearchDlg>(nullptr);
        (void)m_searchDlg->Create(IDD_SEARCH_SUGGESTIONS, this);
        (void)m_searchDlg->Show(SW_HIDE);
    }
    CSkinListBox& list = m_searchDlg->List();
    if (list.m_hWnd == nullptr) return;
    list.ResetContent();
    std::vector<CString> rows;
    for (int row = 0; m_playlists.m_hWnd != nullptr && row < m_playlists.GetItemCount(); ++row)
        rows.push_back(m_playlists.GetItemText(row, 0));
    // The height is set for the index the next row will take: with two rows in the list that is
    // index 2, and InsertString(-1) then appends the row there.
    for (const CString& suggestion : BuildSuggestions(m_songView->Store().GetSongs(), rows, trimmed)) {
        (void)list.SetItemHeight(list.GetCount(), kSuggestionRowHeight);
        (void)list.InsertString(-1, suggestion.GetString());
    }
    const int count = list.GetCount();
    if (count > 0) {
        CRect box;
        m_searchBox.GetWindowRect(&box);
        // The list spans the box and both buttons: a box of 150 pixels with two buttons of 24
        // gives 198. A missing button adds nothing.
        int width = box.Width();
        for (const int id : {ID_SEARCH_NEXT, ID_SEARCH_CLEAR}) {
            if (CSkinButton* button = GetButton(id)) {
                CRect rect;
                button->GetWindowRect(&rect);
                width += rect.Width();
            }
        }
        // The list sits inset in the window, so the window is that much higher than its rows: the last row
        // shows whole.
        const int left = box.left - kSuggestionsLeftOffset;
        const int height = count * kSuggestionRowHeight + 2 * kSuggestionListInset;
        const CRect place(left, box.bottom, left + width, box.bottom + height);
        m_searchDlg->MoveWithList(place, TRUE);
        (void)m_searchDlg->Show(SW_SHOW);
    } else {
        (void)m_searchDlg->Show(SW_HIDE);
    }
    // Typing goes on in the box. PreTranslateMessage also hides the suggestions once the focus is
    // elsewhere and the cursor is outside them.
    m_searchBox.SetFocus();
}

// Each press scans the rows from the top and skips the m_searchNext matches already visited. With
// matches in rows 2, 5 and 9 and m_searchNext at 1, row 2 raises ordinal to 1, row 5 is selected
// and m_searchNext becomes 2. After row 9 it is 3, so the next press finds no row, selects nothing
// and sets it back to 0.
void CRightDlg::OnBtnSearchNext() {
    HideSearchSuggestions();
    UnselectSongRows();
    const CString text = SearchBoxText();
    CString trimmed = text;
    trimmed.Trim();
    if (text == LoadResString(IDS_SEARCH_CUE) || trimmed.IsEmpty() || m_nMode != PANEL_MODE_MYMUSIC) return;
    int ordinal = 0, found = -1;
    const int count = m_songList.m_hWnd != nullptr ? m_songList.GetItemCount() : 0;
    for (int row = 0; row < count; ++row) {
        const SongInfo* copy = m_songView->RowSong(row);
        if (copy == nullptr || !SongMatchesSearchNext(*copy, trimmed)) continue;
        if (ordinal == m_searchNext) {
            found = row;
            break;
        }
        ++ordinal;
    }
    if (found >= 0) {
        ++m_searchNext;
        m_songList.SetFocus();
        SelectSongRow(found);
        return;
    }
    // Past the last match the count starts again, so that the next press finds the first one.
    m_searchNext = 0;
    // Matches exist and were merely used up; the hint is for a text that matches no row at all.
    if (ordinal > 0) return;
    for (const int id : {IDC_SONG_LIST, IDC_EMPTY_HINT, IDC_LINK_LIBRARY, IDC_OR_TEXT, IDC_LINK_ADDMUSIC})
        ShowControl(id, false);
    ShowControl(IDC_SEARCH_HINT, true);
    ShowControl(IDC_LINK_LIBRARY2, true);
    // Kept for a click on IDC_LINK_LIBRARY2, which searches the library for this text even if the
    // box has changed since.
    m_webSearchText = trimmed;
}

void CRightDlg::OnBtnSearchClear() {
    const CString cue = LoadResString(IDS_SEARCH_CUE);
    const CString before = SearchBoxText();
    if (before != cue && m_searchBox.m_hWnd != nullptr) {
        m_searchBox.SetWindowText(cue);
        EnableButton(ID_SEARCH_CLEAR, FALSE);
        // A hidden list may be what a search without matches left behind, so a refresh is
        // requested to bring the page back.
        const bool listHidden = !IsShownWindow(m_songList.m_hWnd);
        if (!before.IsEmpty() && listHidden) m_songView->RequestRefresh();
    }
    if (m_songList.m_hWnd != nullptr) m_songList.SetFocus();
}

// Takes over the string passed in wParam, which is freed on every way out. The picked text is
// split into playlist, singer and name; the playlist is chosen first and the song is then looked
// for in the rows.
LRESULT CRightDlg::OnSearchPick(WPARAM wParam, LPARAM) {
    const std::unique_ptr<CString> text = ui::AdoptPayload<CString>(wParam);
    if (!text) return 0;
    const SuggestionParts parts = ParseSuggestion(*text);
    CSongStore& store = m_songView->Store();
    // The playlist changes before the rows are read below. A name the store cannot find gives a
    // negative row and leaves the current playlist in place.
    if (parts.playlist != store.GetCurrentPlaylist()) {
        const int row = store.FindPlaylist(parts.playlist);
        if (row >= 0) store.SelectPlaylist(row);
    }
    if (m_playlists.m_hWnd != nullptr) {
        m_playlists.SetFocus();
        // The row is matched against the store's current playlist, not the picked name, so the two
        // agree even if the switch did not happen.
        for (int row = 0; row < m_playlists.GetItemCount(); ++row) {
            if (m_playlists.GetItemText(row, 0) != store.GetCurrentPlaylist()) continue;
            (void)m_playlists.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            break;
        }
    }
    HideSearchSuggestions();
    const int count = m_songList.m_hWnd != nullptr ? m_songList.GetItemCount() : 0;
    for (int row = 0; row < count; ++row) {
        const SongInfo* copy = m_songView->RowSong(row);
        // Singer and name must both match, ignoring case. Of several equal songs the first row
        // wins.
        if (copy == nullptr || copy->singer.CompareNoCase(parts.singer) != 0 ||
            copy->name.CompareNoCase(parts.name) != 0)
            continue;
        m_searchBox.SetWindowText(parts.name + L" " + parts.singer);
        EnableButton(ID_SEARCH_CLEAR, TRUE);
        m_songList.SetFocus();
        SelectSongRow(row);
        break;
    }
    return 0;
}

// Only watches: the result is false in every case and the caller drops it, so keys and clicks
// still take their normal way afterwards.
bool CRightDlg::FilterSearchBox(const MSG& msg) {
    if (msg.message == WM_KEYDOWN && m_searchDlg && m_searchDlg->m_hWnd != nullptr &&
        IsShownWindow(m_searchDlg->m_hWnd)) {
        if (msg.wParam == VK_RETURN) {
            m_searchDlg->PostSelection();
        } else if (msg.wParam == VK_UP || msg.wParam == VK_DOWN) {
            m_searchDlg->MoveSelection(static_cast<UINT>(msg.wParam));
        }
    } else if (msg.message == WM_LBUTTONDOWN) {
        m_searchBox.SetFocus();
        // The cue goes on a click, so that typing starts in an empty box. PreTranslateMessage puts
        // it back when the cursor leaves the box empty.
        if (SearchBoxText() == LoadResString(IDS_SEARCH_CUE)) m_searchBox.SetWindowText(L"");
    }
    return false;
}

// Called for mouse moves. A drag starts when a move over the song list comes with the left button
// down, and lasts over other windows until a move finds the button up.
void CRightDlg::TrackSongDrag(const MSG& msg) {
    // The key's present state is asked, so a release that reached some other window still ends the
    // drag at the next move.
    const bool leftDown = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    if (!leftDown) {
        m_songDrag = false;
    } else if (msg.hwnd == m_songList.m_hWnd) {
        m_songDrag = true;
    }
    if (!m_songDrag) return;
    UINT cursor = IDC_CURSOR_DRAG_NO;
    if (msg.hwnd == m_songList.m_hWnd) {
        cursor = IDC_CURSOR_DRAG_MOVE;
    } else if (msg.hwnd == m_playlists.m_hWnd) {
        cursor = IDC_CURSOR_DRAG_DROP;
    }
    // The handle is kept because OnSetCursor must set it again; otherwise the base class would
    // choose the cursor.
    m_dragCursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(cursor));
    if (m_dragCursor != nullptr) (void)::SetCursor(m_dragCursor);
}

void CRightDlg::DropSongsOnPlaylist(const MSG& msg) {
    if (m_playlists.m_hWnd == nullptr) return;
    // msg.pt is in screen coordinates, while HitTest wants the list's own. A drop below the last
    // playlist gives a negative row and does nothing.
    CPoint point(msg.pt);
    m_playlists.ScreenToClient(&point);
    const int row = m_playlists.HitTest(point);
    if (row < 0) return;
    (void)m_songView->DropSelectedSongsOn(row);
}

BOOL CRightDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (m_songDrag && m_dragCursor != nullptr) {
        (void)::SetCursor(m_dragCursor);
        // TRUE ends the handling of WM_SETCURSOR, so nothing replaces the drag cursor.
        return TRUE;
    }
    return CBmpBkDlg::OnSetCursor(wnd, hitTest, message);
}

BOOL CRightDlg::PreTranslateMessage(MSG* msg) {
    if (msg == nullptr || m_hWnd == nullptr) return CBmpBkDlg::PreTranslateMessage(msg);
    // The suggestions stay while the box has the focus or the cursor is inside them, so that a
    // click on a row still finds the list there. A null focus leaves them alone.
    if (m_searchDlg && m_searchDlg->m_hWnd != nullptr && IsShownWindow(m_searchDlg->m_hWnd)) {
        const HWND focus = ::GetFocus();
        if (focus != nullptr && m_searchDlg->IsCursorInside() == 0 && focus != m_searchBox.m_hWnd)
            HideSearchSuggestions();
    }
    const HWND from = msg->hwnd;
    // Direct children only; deeper windows reach the last branch through IsChild.
    const bool child = from != nullptr && from != m_hWnd && ::GetParent(from) == m_hWnd;
    const int id = child ? ::GetDlgCtrlID(from) : 0;
    if (child && id == IDC_SEARCH_BOX) {
        (void)FilterSearchBox(*msg);
    } else if (child && id == IDC_SONG_LIST && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        // The skinned dialogs (this panel and the tab bar around it) keep Enter from their controls so that
        // it never closes them; the song list is handed its Enter here, which plays the selected song as a
        // double click does.
        ::DispatchMessage(msg);
        return TRUE;
    } else if (child && (id == IDC_LINK_LIBRARY || id == IDC_LINK_ADDMUSIC || id == IDC_LINK_LIBRARY2)) {
        if (msg->message == WM_LBUTTONDOWN) {
            if (id == IDC_LINK_ADDMUSIC) {
                m_songView->OnAddLocalSongs();
            } else {
                // The library is opened before it is sent to the search address. An empty address
                // leaves it on the page it has.
                OpenSongLibrary();
                if (id == IDC_LINK_LIBRARY2) {
                    const CString url = LibrarySearchUrl(m_webSearchText);
                    if (!url.IsEmpty()) RightNeighbours::Get().LibraryNavigate(url);
                }
            }
        }
    } else if (from == m_hWnd || (from != nullptr && ::IsChild(m_hWnd, from))) {
        if (msg->message == WM_MOUSEMOVE) {
            // The box's own messages went to the first branch, so an empty box gets its cue back
            // on a move over another part of the panel.
            if (m_searchBox.m_hWnd != nullptr && SearchBoxText().IsEmpty()) {
                CRect box;
                m_searchBox.GetWindowRect(&box);
                if (!box.PtInRect(msg->pt)) {
                    m_searchBox.SetWindowText(LoadResString(IDS_SEARCH_CUE));
                    if (m_songList.m_hWnd != nullptr) m_songList.SetFocus();
                }
            }
            TrackSongDrag(*msg);
        } else if (msg->message == WM_LBUTTONUP) {
            // The drop is tested before the flag is cleared, since only a running drag may drop
            // songs.
            if (from == m_playlists.m_hWnd && m_songDrag) DropSongsOnPlaylist(*msg);
            m_songDrag = false;
        }
    }
    return CBmpBkDlg::PreTranslateMessage(msg);
}

// A next key of 0 stands for a store without songs. Any other key, or a panel already in library
// mode, leaves the page as it is.
void CRightDlg::OpenLibraryIfNoSongs() {
    if (SongLists().Store().GetNextKey() != 0 || m_nMode == PANEL_MODE_LIBRARY) return;
    OpenSongLibrary();
    const CString url = UrlConfig::Global().KtvLstPingFenURL;
    if (!url.IsEmpty()) RightNeighbours::Get().LibraryNavigate(url);
}
