/*
 * Keeps a window's skinned buttons in a map by command id and creates, places and updates them
 * from the skin file. Registration only fills entries; LoadButtons then reads each section, caches
 * its picture strip, works out the rectangle and creates the child window. State and visibility
 * calls go through GetButton and do nothing for an id without a created button, while position
 * calls work on the stored entry. After the parent is resized, RepositionButtons computes the
 * rectangles anew from the same stored offsets.
 */
#include "skin/MyButsDlg.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/SkinFile.h"

namespace {

// Makes the cache key, so that names differing only in case share one strip; null counts as the
// empty name.
CString Upper(const wchar_t* name) {
    CString text(name ? name : L"");
    text.MakeUpper();
    return text;
}

}  // namespace

CMyButsDlg::~CMyButsDlg() {
    RemoveAll();
}

// Registering an id again keeps its entry, and with it a button already created. The section is
// replaced even when append is set; the tips become a list, so "A" followed by an appended "B"
// leaves both in that order.
BOOL CMyButsDlg::AddButton(int id, const wchar_t* section, const wchar_t* tip, BOOL append) {
    auto& entry = m_entries[id];
    if (!entry) entry = std::make_unique<Entry>();
    entry->section = section ? section : L"";
    if (!append) entry->tips.RemoveAll();
    entry->tips.Add(CString(tip ? tip : L""));
    entry->id = id;
    return TRUE;
}

BOOL CMyButsDlg::AddButtonWithTips(int id, const wchar_t* section, const CStringArray& tips) {
    auto& entry = m_entries[id];
    if (!entry) entry = std::make_unique<Entry>();
    entry->section = section ? section : L"";
    entry->tips.Copy(tips);
    entry->id = id;
    return TRUE;
}

// Can be called again at any time: buttons that still have a window are skipped, and only the
// others are read and created. Entries without a section or a Resource stay registered without a
// button.
void CMyButsDlg::LoadButtons(CWnd* pParent, const wchar_t* iniFile, const wchar_t* fallbackIni) {
    m_parent = pParent;
    const CString folder = SkinIniFolder(iniFile);
    const bool hasFallback = fallbackIni != nullptr && *fallbackIni != 0;
    const CString fallbackFolder = hasFallback ? SkinIniFolder(fallbackIni) : CString();
    for (auto& [id, entry] : m_entries) {
        if (entry->section.IsEmpty()) continue;
        // A button whose window went with an earlier window of the parent is made again.
        if (entry->button && entry->button->m_hWnd != nullptr) continue;
        // Drops the object left behind by a window that is gone before a new one is built.
        entry->button.reset();
        const wchar_t* section = entry->section.GetString();
        CString resource = SkinReadString(iniFile, section, L"Resource");
        int stateCount = SkinReadInt(iniFile, section, L"StatCnt", 1);
        const wchar_t* keysFile = iniFile;
        if (resource.IsEmpty() && hasFallback) {
            resource = SkinReadString(fallbackIni, section, L"Resource");
            stateCount = SkinReadInt(fallbackIni, section, L"StatCnt", 1);
            LoadBitmap(resource, resource, fallbackFolder, stateCount);
            // From here on the section's keys come from the same file as its picture, so that
            // position and size belong to the strip in use.
            keysFile = fallbackIni;
        } else {
            LoadBitmap(resource, resource, folder, stateCount);
        }
        if (resource.IsEmpty()) continue;
        // A picture drawn at another width than its cell keeps its ends (its frame) when the section names
        // them; without them the whole cell repeats and the button's edge shows cut or doubled.
        if (CStateBitmap* strip = FindBitmap(resource)) {
            const int left = SkinReadInt(keysFile, section, L"LeftWidth", 0);
            const int right = SkinReadInt(keysFile, section, L"RightWidth", 0);
            if (left > 0 || right > 0) strip->SetCapWidths(left, right);
        }

        auto button = std::make_unique<CSkinButton>();
        entry->x = SkinReadInt(keysFile, section, L"x", 0);
        entry->y = SkinReadInt(keysFile, section, L"y", 0);
        entry->width = SkinReadInt(keysFile, section, L"Width", 0);
        entry->height = SkinReadInt(keysFile, section, L"Height", 0);
        const int hasText = SkinReadInt(keysFile, section, L"HasText", 0);
        (void)SkinReadInt(keysFile, section, L"HasLanguage", 0);
        entry->align = ParseButtonAlign(SkinReadString(keysFile, section, L"Align"));

        CRect rect;
        // GetButtonRect works from m_parent and the entry's offsets, size and alignment, so all of
        // these must be set before this call.
        GetButtonRect(id, &rect);
        // On failure the new button is discarded and the entry stays without one, so a later
        // LoadButtons tries again.
        if (!button->Create(L"", WS_CHILD, rect, pParent, static_cast<UINT>(id))) continue;
        button->SetStateBitmap(FindBitmap(resource));
        // The registered tips serve two purposes: with HasText they are the captions drawn on the
        // button, otherwise its tool tips.
        if (hasText != 0)
            button->SetTexts(entry->tips);
        else
            button->SetToolTips(entry->tips, TRUE);
        // The window was created without WS_VISIBLE, so it first appears with its picture and tips
        // already set.
        button->ShowWindow(SW_SHOW);
        entry->button = std::move(button);
    }
}

// Only hands the stored tips to existing buttons, so tips in the new language must be registered
// first through AddButton or AddButtonWithTips.
void CMyButsDlg::LoadButtonTexts(const wchar_t* iniFile) {
    for (auto& [id, entry] : m_entries) {
        if (entry->section.IsEmpty() || !entry->button) continue;
        if (SkinReadInt(iniFile, entry->section, L"HasText", 0) != 0)
            entry->button->SetTexts(entry->tips);
        else
            entry->button->SetToolTips(entry->tips, TRUE);
    }
}

void CMyButsDlg::LoadBitmap(const wchar_t* name, const wchar_t* file, const wchar_t* folder, int stateCount) {
    const CString key = Upper(name);
    // The first load under a name wins: a later call with another file, folder or state count
    // changes nothing until FreeBitmaps.
    if (m_bitmaps.count(key) != 0) return;
    auto strip = std::make_unique<CStateBitmap>();
    const CString path = CString(folder ? folder : L"") + L"/" + (file ? file : L"");
    (void)strip->Load(path);
    strip->SetStateCount(stateCount);
    m_bitmaps[key] = std::move(strip);
}

// The cache keeps ownership; the pointer is good until FreeBitmaps or RemoveAll.
CStateBitmap* CMyButsDlg::FindBitmap(const wchar_t* name) const {
    const auto it = m_bitmaps.find(Upper(name));
    return it != m_bitmaps.end() ? it->second.get() : nullptr;
}

// Buttons draw from these strips, so they must be gone, or be given other strips, before this is
// called.
void CMyButsDlg::FreeBitmaps() {
    m_bitmaps.clear();
}

// The order matters: windows go first, then the button objects, and last the strips they share.
void CMyButsDlg::RemoveAll() {
    for (auto& [id, entry] : m_entries)
        if (entry->button && entry->button->m_hWnd != nullptr) entry->button->DestroyWindow();
    m_entries.clear();
    FreeBitmaps();
}

CMyButsDlg::Entry* CMyButsDlg::Find(int id) const {
    const auto it = m_entries.find(id);
    return it != m_entries.end() ? it->second.get() : nullptr;
}

// Null both for an unknown id and for a registered one whose window has not been created yet.
CSkinButton* CMyButsDlg::GetButton(int id) const {
    Entry* entry = Find(id);
    return entry != nullptr ? entry->button.get() : nullptr;
}

// The tip is refreshed after the state is set because it follows the current state.
int CMyButsDlg::SetButtonState(int id, int state) {
    CSkinButton* button = GetButton(id);
    if (button == nullptr) return 0;
    button->SetState(state);
    return button->UpdateStateTip();
}

// A missing button gives -1, since 0 would look like a state.
int CMyButsDlg::GetButtonState(int id) const {
    CSkinButton* button = GetButton(id);
    return button != nullptr ? button->GetState() : -1;
}

int CMyButsDlg::GetButtonStateCount(int id) const {
    CSkinButton* button = GetButton(id);
    return button != nullptr ? button->GetStateCount() : -1;
}

int CMyButsDlg::UpdateButtonTip(int id) {
    CSkinButton* button = GetButton(id);
    return button != nullptr ? button->UpdateStateTip() : 0;
}

BOOL CMyButsDlg::SetButtonActive(int id, BOOL active) {
    CSkinButton* button = GetButton(id);
    if (button == nullptr) return FALSE;
    button->SetActive(active);
    return TRUE;
}

BOOL CMyButsDlg::EnableButton(int id, BOOL enable) {
    CSkinButton* button = GetButton(id);
    return button != nullptr ? button->EnableButton(enable) : FALSE;
}

void CMyButsDlg::EnableAllButtons(BOOL enable) {
    for (auto& [id, entry] : m_entries)
        if (entry->button) entry->button->EnableButton(enable);
}

BOOL CMyButsDlg::ShowButton(int id, int nCmdShow) {
    CSkinButton* button = GetButton(id);
    if (button == nullptr) return FALSE;
    button->ShowWindow(nCmdShow);
    return TRUE;
}

BOOL CMyButsDlg::IsButtonVisible(int id) const {
    CSkinButton* button = GetButton(id);
    return button != nullptr ? button->IsWindowVisible() : FALSE;
}

// Answers from the entry, so a registered id succeeds even without a button, with a size of 0 by 0
// until LoadButtons has read the section.
BOOL CMyButsDlg::GetButtonSize(int id, int* width, int* height) const {
    Entry* entry = Find(id);
    if (entry == nullptr) return FALSE;
    if (width) *width = entry->width;
    if (height) *height = entry->height;
    return TRUE;
}

// These are the offsets as the skin gives them, measured from the anchor; GetButtonRect turns them
// into client coordinates.
BOOL CMyButsDlg::GetButtonPos(int id, int* x, int* y) const {
    Entry* entry = Find(id);
    if (entry == nullptr) return FALSE;
    if (x) *x = entry->x;
    if (y) *y = entry->y;
    return TRUE;
}

// Changes only the stored offsets; the window moves at the next RepositionButton or
// RepositionButtons. If LoadButtons has to create the button later, it overwrites them from the
// skin file.
BOOL CMyButsDlg::SetButtonPos(int id, int x, int y) {
    Entry* entry = Find(id);
    if (entry == nullptr) return FALSE;
    entry->x = x;
    entry->y = y;
    return TRUE;
}

void CMyButsDlg::GetButtonRect(int id, CRect* out) const {
    if (out == nullptr) return;
    *out = CRect();
    Entry* entry = Find(id);
    if (entry == nullptr || m_parent == nullptr || m_parent->m_hWnd == nullptr) return;
    CRect client;
    m_parent->GetClientRect(&client);
    const int cw = client.Width(), ch = client.Height();
    int left = entry->x, top = entry->y;
    // Offsets from the right or bottom edge run to the button's left or top side, so they include
    // its own size. In a client area 400 wide, RT with x = 30 puts the left side at 370, and a
    // width of 24 leaves 6 pixels free. The centre anchor adds instead: CB with x = -20 starts at
    // 180.
    switch (entry->align) {
        case SKIN_ALIGN_RT:
            left = cw - entry->x;
            break;
        case SKIN_ALIGN_LC:
            top = entry->y + ch / 2;
            break;
        case SKIN_ALIGN_LB:
            top = ch - entry->y;
            break;
        case SKIN_ALIGN_CB:
            left = entry->x + cw / 2;
            top = ch - entry->y;
            break;
        case SKIN_ALIGN_RB:
            left = cw - entry->x;
            top = ch - entry->y;
            break;
        default:  // LT, and CT, CC, RC, which the skins place like LT
            break;
    }
    *out = CRect(left, top, left + entry->width, top + entry->height);
}

void CMyButsDlg::RepositionButton(int id) {
    CSkinButton* button = GetButton(id);
    if (button == nullptr || button->m_hWnd == nullptr) return;
    CRect rect;
    GetButtonRect(id, &rect);
    button->MoveWindow(&rect, TRUE);
    button->Invalidate(TRUE);
}

void CMyButsDlg::RepositionButtons() {
    for (auto& [id, entry] : m_entries) {
        if (!entry->button || entry->button->m_hWnd == nullptr) continue;
        CRect rect;
        GetButtonRect(id, &rect);
        // Moves without repainting at once; the Invalidate that follows leaves the drawing to the
        // next paint.
        entry->button->MoveWindow(&rect, FALSE);
        entry->button->Invalidate(TRUE);
    }
}

void CMyButsDlg::ExcludeButtonRegion(CRgn* region) const {
    if (region == nullptr || m_parent == nullptr) return;
    for (const auto& [id, entry] : m_entries) {
        if (!entry->button || entry->button->m_hWnd == nullptr || !entry->button->IsWindowVisible()) continue;
        CRect rect;
        entry->button->GetWindowRect(&rect);
        // GetWindowRect gives screen coordinates, while region is expected in the parent's client
        // coordinates.
        m_parent->ScreenToClient(&rect);
        CRgn piece;
        piece.CreateRectRgnIndirect(&rect);
        // Exclusive-or cuts the button out only where region covers it. With a region from 0 to
        // 100 and a button from 80 to 120, the part up to 100 is removed and the rest is added;
        // where two buttons overlap, the second undoes the first.
        region->CombineRgn(region, &piece, RGN_XOR);
    }
}
