/*
 * Keeps the list rows, the owned EffectEntry objects behind them and the counters per kind in step
 * with the mask pool, the general pool and the special effects. AddSelectedEffect checks the kind,
 * restores the saved effects once, makes room by deleting a row of the same kind, starts pool
 * effects and enters the row. Deleting runs the other way: stop the effect, count down, remove the
 * row, free the entry. A row's item data points at an object owned by m_entries, so an entry must
 * outlive its row. Saving walks the rows, and restoring feeds the stored entries back through
 * AddSelectedEffect.
 */
#include "rightpanel/SelectedEffects.h"

#include <algorithm>

#include "core/Logger.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "effects/EfcFile.h"
#include "effects/EffectModuleWrappers.h"
#include "effects/EffectPools.h"
#include "platform/controls/ListView.h"
#include "platform/mfc/DialogDefs.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Sync.h"
#include "rightpanel/SpecialEffects.h"
#include "skin/SkinListCtrl.h"
#include "video/FrameOutput.h"

namespace {

constexpr UINT IDS_NOTICE_CAPTION = 637;
constexpr UINT IDS_SELECT_EFFECT_FIRST = 641;
constexpr UINT IDS_CLEAR_ALL_EFFECTS = 999;
constexpr UINT MB_ICONINFORMATION_TYPE = 0x40;
constexpr UINT MB_YESNO_QUESTION = 0x04 | 0x20;
// How long a one-shot mask plays before it is taken out of the pool.
constexpr DWORD kOneShotMs = 5000;
constexpr wchar_t kRowIndent[] = L"       ";

// The general page, the special tab's pages.
constexpr int PAGE_GENERAL = 133;
constexpr int PAGE_MASK = 175;
constexpr int PAGE_DIG_IMAGE = 243;
constexpr int PAGE_DOUBLE_IMAGE = 252;
constexpr int PAGE_XRAY = 272;
constexpr int PAGE_MULTI_CHANNEL = 314;
constexpr int TAB_GENERAL = 65377;
constexpr int TAB_SPECIAL = 65378;
constexpr int TAB_TEXT = 65379;
constexpr int TAB_COLOR = 65380;
constexpr int TAB_BEAUTY = 65381;

// The special kind that switches off a row of kinds 9-12 and 109-111.
int SpecialKindOfRow(int kind) {
    if (kind >= EFFECT_KIND_TEXT && kind <= EFFECT_KIND_VFLIP) return kind;
    // Kinds 109 to 111 become specials 13 to 15, right behind 9 to 12, which keep their number; 0
    // means the row belongs to no special of its own.
    if (kind >= EFFECT_KIND_SMOOTH_FACE && kind <= EFFECT_KIND_MAGNIFY_EYES) return kind - 96;
    return 0;
}

std::uint64_t MaskIdOf(const EffectEntry& entry) {
    // Both halves pass through uint32_t because the fields are signed: a negative LID would
    // otherwise spread its sign bit over the HID half. InsertRow does the split this undoes.
    return (std::uint64_t(std::uint32_t(entry.HID)) << 32) | std::uint32_t(entry.LID);
}

// The file's name without its folder and extension; empty when that name has no ".".
CString FileTitle(const CString& file) {
    const std::wstring path = file.GetString();
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(L'.');
    // "C:\fx\cat.efc" gives "cat" and "a.b.efc" gives "a.b", as only the last dot counts.
    return dot == std::wstring::npos ? CString() : CString(name.substr(0, dot).c_str());
}

}  // namespace

bool IsSelectedEffectKind(int kind) {
    return (kind >= 0 && kind <= EFFECT_KIND_VFLIP) ||
           (kind >= EFFECT_KIND_SMOOTH_FACE && kind <= EFFECT_KIND_MAGNIFY_EYES);
}

EffectPageChoice PageOfSelectedEffect(int kind, const CString& file) {
    EffectPageChoice choice;
    // The general tab is the fallback: a kind that matches no branch below opens it with no
    // category chosen here.
    choice.tab = TAB_GENERAL;
    if (kind == EFFECT_KIND_MASK) {
        choice.tab = TAB_SPECIAL;
        choice.specialPage = PAGE_MASK;
    } else if (kind == EFFECT_KIND_SPECIAL) {
        choice.tab = TAB_SPECIAL;
        switch (SpecialKindOfName(file)) {
            case SPECIAL_SNOW:
            case SPECIAL_MIRROR:
            case SPECIAL_YELLOW_LIGHT:
            case SPECIAL_BLUE_LIGHT:
                choice.specialPage = PAGE_GENERAL;
                break;
            case SPECIAL_XRAY:
                choice.specialPage = PAGE_XRAY;
                break;
            case SPECIAL_MULTI_CHANNEL:
                choice.specialPage = PAGE_MULTI_CHANNEL;
                break;
            case SPECIAL_DOUBLE_IMAGE:
                choice.specialPage = PAGE_DOUBLE_IMAGE;
                break;
            case SPECIAL_DIG_IMAGE:
                choice.specialPage = PAGE_DIG_IMAGE;
                break;
            // A special name that is not listed above still opens the special tab, with
            // specialPage left at its default.
            default:
                break;
        }
    } else if (kind == EFFECT_KIND_COLOR) {
        choice.tab = TAB_COLOR;
    } else if (kind == EFFECT_KIND_TEXT) {
        choice.tab = TAB_TEXT;
    } else if (kind >= EFFECT_KIND_SMOOTH_FACE && kind <= EFFECT_KIND_MAGNIFY_EYES) {
        choice.tab = TAB_BEAUTY;
    } else if (kind == EFFECT_KIND_HFLIP || kind == EFFECT_KIND_VFLIP) {
        choice.tab = TAB_SPECIAL;
        choice.specialPage = PAGE_GENERAL;
    } else if (kind >= 0 && kind <= EFFECT_KIND_HOST) {
        // For kinds 0 to 6 the kind is itself the number of the general category.
        choice.generalCategory = kind;
    }
    return choice;
}

CSelectedEffects::CSelectedEffects(IRightPanelHost& host, CSpecialEffects& specials)
    : m_host(host), m_specials(specials), m_cancel(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CSelectedEffects::~CSelectedEffects() {
    // The removal threads wait on the event's handle, so they must have ended before it is closed.
    CancelDelayedRemovals();
    if (m_cancel != nullptr) CloseHandle(m_cancel);
}

CSkinListCtrl* CSelectedEffects::List() const {
    return m_host.GetList(IDC_SELECTED_EFFECTS);
}

unsigned& CSelectedEffects::Counter(int kind) {
    // Kinds 0 to 12 use their own number and 109 to 111 use 13 to 15, which fills the 16 counters
    // exactly. Nothing is checked here, so callers must have passed the kind through
    // IsSelectedEffectKind first.
    return m_counts[kind >= EFFECT_KIND_SMOOTH_FACE ? kind - EFFECT_KIND_SMOOTH_FACE + 13 : kind];
}

unsigned CSelectedEffects::GetEffectCount(int kind) const {
    if (!IsSelectedEffectKind(kind)) return 0;
    return m_counts[kind >= EFFECT_KIND_SMOOTH_FACE ? kind - EFFECT_KIND_SMOOTH_FACE + 13 : kind];
}

void CSelectedEffects::CountDown(int kind) {
    if (!IsSelectedEffectKind(kind)) return;
    unsigned& count = Counter(kind);
    // The count stops at zero; being unsigned it would otherwise wrap to a huge value, and the
    // kind would look as if it were running.
    if (count > 0) --count;
}

// Compares the row's pointer with the owned entries by address before anyone reads through it, so
// item data that matches no entry gives null. A row of -1, which GetNextItem returns when nothing
// is selected, gives null too, and callers rely on that instead of testing the row themselves. The
// result is valid until FreeEntry is called for it.
const EffectEntry* CSelectedEffects::GetEntry(int row) const {
    CSkinListCtrl* list = List();
    if (list == nullptr || row < 0 || row >= list->GetItemCount()) return nullptr;
    const auto* entry = static_cast<const EffectEntry*>(list->GetItemData(row));
    // Only entries made here are trusted.
    const bool ours =
        std::any_of(m_entries.begin(), m_entries.end(),
                    [entry](const std::unique_ptr<EffectEntry>& e) { return e.get() == entry; });
    return ours ? entry : nullptr;
}

void CSelectedEffects::FreeEntry(const EffectEntry* entry) {
    std::erase_if(m_entries, [entry](const std::unique_ptr<EffectEntry>& e) { return e.get() == entry; });
}

void CSelectedEffects::InitSelectedEffectList() {
    CSkinListCtrl* list = List();
    // A column width above zero is the sign that the column was made already, so repeated calls do
    // not insert a second one.
    if (list == nullptr || list->GetColumnWidth(0) > 0) return;
    CRect client;
    list->GetClientRect(&client);
    list->InsertColumn(0, L"", LVCFMT_LEFT, client.Width());
}

void CSelectedEffects::InitAndRestoreOnce() {
    // RestoreSelectedEffects sets m_restored before it adds anything. AddSelectedEffect comes back
    // through here for each saved effect, and that flag is what ends the recursion.
    if (!m_restored) RestoreSelectedEffects();
}

int CSelectedEffects::InsertRow(int kind, const CString& file, const CString& displayName,
                                std::uint64_t maskId) {
    CSkinListCtrl* list = List();
    if (list == nullptr) return -1;
    auto entry = std::make_unique<EffectEntry>();
    entry->Type = kind;
    // The 64-bit id is stored as two ints: 0x0000000500000007 gives LID 7 and HID 5. Rows other
    // than masks carry 0 in both.
    entry->LID = int(std::uint32_t(maskId));
    entry->HID = int(std::uint32_t(maskId >> 32));
    entry->File = file;
    entry->DisplayName = displayName;
    // New rows go in at the top, so the row nearest the bottom is the one entered first;
    // EnforceEffectLimit builds on this order.
    const int row = list->InsertItem(0, (CString(kRowIndent) + displayName).GetString());
    if (row < 0) return -1;
    if (!list->SetItemData(row, entry.get())) {
        (void)list->DeleteItem(row);
        return -1;
    }
    // Moving the unique_ptr does not move the entry, so the address in the item data stays valid,
    // also when the vector grows. Until this line a failure frees the entry with the local
    // pointer.
    m_entries.push_back(std::move(entry));
    return row;
}

BOOL CSelectedEffects::AddSelectedEffect(int kind, const CString& file, const CString& displayName) {
    // A kind from a damaged settings file would index the counters out of range.
    if (!IsSelectedEffectKind(kind)) {
        LOG_AT(LOG_ERROR, "Selected effect of unknown kind %d refused.", kind);
        return FALSE;
    }
    // The saved effects come back before the first effect picked: a restore after it would start from an
    // empty list and drop the pick.
    InitAndRestoreOnce();
    // An added effect displaces the ad effect unless m_protectAd is set, as it is during a
    // restore. The restore clears the flag when it ends, so the very pick that triggered the
    // restore does reach this branch with the flag off.
    if (!m_protectAd) {
        m_host.SetAdEffectDisabled(1);
        m_host.RemoveAdEffect();
    }
    if (CSkinListCtrl* list = List()) {
        const int selected = list->GetNextItem(-1, LVNI_SELECTED);
        const EffectEntry* entry = GetEntry(selected);
        // Picking again what the selected row already stands for changes nothing. This has to come
        // before EnforceEffectLimit, which would delete that very row for a general or special
        // kind. Only the selected row is compared here.
        if (entry != nullptr && entry->File == file && entry->Type == kind) return FALSE;
    }
    EnforceEffectLimit(kind);

    std::uint64_t maskId = 0;
    if (kind == EFFECT_KIND_MASK) {
        auto* package = new CEfcFile;
        const EfcFileRef reference(package);
        if (!package->OpenRead(file.GetString())) return FALSE;
        maskId = package->Header().ItemId();
        MaskEffectPool* pool = MaskEffectPool::Instance();
        // A result of 0 means the mask is in the pool already, so the same mask is not added
        // twice. The id comes from the header, so a duplicate is turned away before the thumb and
        // the images are read.
        if (pool->IsNotLoaded(maskId) == 0) return FALSE;
        // The mask worker reads the extension's parameters too.
        (void)package->ReadExtension();
        if (!package->ReadThumb() || !package->ReadImg()) return FALSE;
        if (pool->Add(reference, file) == 0) return FALSE;
        if (package->Header().Kind() == EFC_KIND_PNG_SEQUENCE &&
            package->Header().U32(EfcHeader::kUnnamed332) != 0) {
            // A one-shot mask plays once and goes by itself; it never has a row.
            StartDelayedRemoval(maskId);
            return TRUE;
        }
        // Counted only for a mask that gets a row; the one-shot mask that returned above takes
        // none of the five places.
        ++Counter(kind);
    } else if (kind == EFFECT_KIND_SPECIAL) {
        // A named special is only counted and listed here. Switching it on is left to the caller,
        // as RestoreSelectedEffects does after its call.
        ++Counter(kind);
    } else if (kind >= EFFECT_KIND_TEXT) {
        // Text, colour, flip and beauty kinds run once each, and a second one is refused. General
        // and special kinds instead replace their earlier row through EnforceEffectLimit.
        if (Counter(kind) != 0) return FALSE;
        ++Counter(kind);
        if (kind == EFFECT_KIND_TEXT) {
            CSkinListCtrl* list = List();
            // The row of this text is not inserted yet: with three rows in the list the number
            // passed is 5.
            m_host.AddTextPreviewItem((list != nullptr ? list->GetItemCount() : 0) + 2);
        }
    } else {
        GeneralEffectPool* pool = GeneralEffectPool::Instance();
        if (pool->IsNotLoaded(file) == 0) return FALSE;
        // The preview size serves only while there is no frame output to ask for its size.
        int width = kPreviewWidth, height = kPreviewHeight;
        if (CFrameOutput::Exists()) CFrameOutput::Instance()->GetOutputSize(width, height);
        if (pool->Add(file, kind, width, height) == 0) return FALSE;
        // Set rather than incremented: a general category holds one effect, and its earlier row
        // was deleted by EnforceEffectLimit.
        Counter(kind) = 1;
    }
    (void)InsertRow(kind, file, displayName, maskId);
    return TRUE;
}

// Runs before the new effect is counted, so a mask count above 4 means five masks are listed and
// the sixth needs a place; general and special kinds give way at the first. The other kinds never
// lose a row here. One call deletes at most one row.
void CSelectedEffects::EnforceEffectLimit(int kind) {
    if (!IsSelectedEffectKind(kind)) return;
    const bool fires = (kind == EFFECT_KIND_MASK && Counter(kind) > 4) ||
                       ((kind <= EFFECT_KIND_HOST || kind == EFFECT_KIND_SPECIAL) && Counter(kind) > 0);
    CSkinListCtrl* list = List();
    if (!fires || list == nullptr) return;
    // Searched from the bottom because rows are inserted at the top: with masks in rows 0, 2, 3, 5
    // and 6, row 6 goes.
    for (int row = list->GetItemCount() - 1; row >= 0; --row) {
        const EffectEntry* entry = GetEntry(row);
        if (entry != nullptr && entry->Type == kind) {
            (void)DeleteSelectedEffectAt(row);
            return;
        }
    }
}

bool CSelectedEffects::StopEffect(const EffectEntry& entry) {
    if (entry.Type == EFFECT_KIND_MASK) return MaskEffectPool::Instance()->Remove(MaskIdOf(entry)) != 0;
    if (entry.Type == EFFECT_KIND_SPECIAL) {
        // Any special kind's name: a restored text row is kept as a named special.
        if (const int special = SpecialKindOfName(entry.File); special != 0)
            m_specials.DisableSpecialEffect(special);
        return true;
    }
    if (const int special = SpecialKindOfRow(entry.Type); special != 0) {
        // The special is switched off only when the row's File is that special's own name. With
        // any other file nothing is switched off, yet the row counts as stopped and may be
        // deleted.
        if (entry.File == SpecialEffectName(special)) m_specials.DisableSpecialEffect(special);
        return true;
    }
    return GeneralEffectPool::Instance()->Remove(entry.File) != 0;
}

bool CSelectedEffects::DeleteSelectedEffectAt(int row) {
    CSkinListCtrl* list = List();
    const EffectEntry* entry = GetEntry(row);
    // An effect that cannot be stopped keeps its row, its count and its entry, so the list goes on
    // showing what still runs.
    if (list == nullptr || entry == nullptr || !StopEffect(*entry)) {
        LOG_AT(LOG_ERROR, "Delete effect error.");
        return false;
    }
    // The order matters: the kind is read from the entry, then the row that points at it goes, and
    // only then is the entry freed. After FreeEntry the pointer must not be used.
    CountDown(entry->Type);
    list->DeleteItem(row);
    list->Invalidate();
    FreeEntry(entry);
    return true;
}

void CSelectedEffects::DeleteAllSelectedEffects() {
    CSkinListCtrl* list = List();
    if (list == nullptr) return;
    const int rows = list->GetItemCount();
    for (int i = 0; i < rows; ++i) {
        // Each deletion moves the next row up to 0. A row that will not stop would come up again
        // on every pass, so the first failure ends the loop and leaves it and the rows below it in
        // place.
        if (!DeleteSelectedEffectAt(0)) break;
    }
    if (rows > 0) list->Invalidate();
}

void CSelectedEffects::ClearSelectedEffects() {
    CSkinListCtrl* list = List();
    if (list == nullptr) return;
    const int rows = list->GetItemCount();
    // The index advances only past a row that stays, because a deletion moves the next row into
    // the same index. From mask, general, special: row 0 goes, the general row now at 0 stays, and
    // the special found at 1 goes.
    for (int row = 0; row < list->GetItemCount();) {
        const EffectEntry* entry = GetEntry(row);
        bool goes = false;
        if (entry != nullptr && entry->Type == EFFECT_KIND_MASK) {
            goes = MaskEffectPool::Instance()->Remove(MaskIdOf(*entry)) != 0;
        } else if (entry != nullptr &&
                   (entry->Type == EFFECT_KIND_SPECIAL || entry->Type == EFFECT_KIND_HFLIP ||
                    entry->Type == EFFECT_KIND_VFLIP)) {
            goes = StopEffect(*entry);
        }
        if (!goes) {
            ++row;
            continue;
        }
        CountDown(entry->Type);
        list->DeleteItem(row);
        FreeEntry(entry);
    }
    if (rows > 0) list->Invalidate();
}

void CSelectedEffects::RemoveSelectedEffect(const CString& name) {
    CSkinListCtrl* list = List();
    if (list == nullptr) return;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const EffectEntry* entry = GetEntry(row);
        if (entry == nullptr) continue;
        const CString title = FileTitle(entry->File);
        // The row of "C:\fx\cat.efc" is found by the whole path or by "cat". The test for an empty
        // title keeps a file name without a dot from matching on its missing title.
        if (entry->File == name || (!title.IsEmpty() && title == name)) {
            (void)DeleteSelectedEffectAt(row);
            return;
        }
    }
}

int CSelectedEffects::SetEffectTransparency(int kind, BOOL on) {
    if (kind == EFFECT_KIND_MASK) return 0;
    CSkinListCtrl* list = List();
    if (list == nullptr) return 0;
    int result = 0;
    for (int row = list->GetItemCount() - 1; row >= 0; --row) {
        const EffectEntry* entry = GetEntry(row);
        if (entry != nullptr && entry->Type == kind) {
            // The walk goes upwards and each match overwrites the result, so the value returned is
            // that of the topmost matching row.
            result = GeneralEffectPool::Instance()->SetTransparent(entry->File, on);
        }
    }
    return result;
}

void CSelectedEffects::SaveSelectedEffects() {
    UserSettings* settings = UserSettings::Instance();
    // The store is emptied first, since AddEffect below only appends the rows of now.
    settings->RemoveAllEffects();
    CSkinListCtrl* list = List();
    if (list == nullptr) return;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        if (const EffectEntry* entry = GetEntry(row)) settings->AddEffect(*entry);
    }
}

void CSelectedEffects::RestoreSelectedEffects() {
    // Restored now, the saved effects are not restored again later over what is picked next.
    m_restored = true;
    InitSelectedEffectList();
    m_protectAd = true;
    // Rows already listed go first; left in place, they would trip the limit and the checks for
    // duplicates in AddSelectedEffect when the saved effects are added.
    DeleteAllSelectedEffects();
    const CString mirror = SpecialEffectName(SPECIAL_MIRROR);
    const CString pip = SpecialEffectName(SPECIAL_DOUBLE_IMAGE);
    const CString text = SpecialEffectName(SPECIAL_TEXT);
    const CString color = SpecialEffectName(SPECIAL_COLOR_TEMPLATE);
    // A copy: switching effects on may not touch the store, but the store is not ours to hold across calls.
    const std::vector<EffectEntry> saved = UserSettings::Instance()->GetEffects();
    for (const EffectEntry& entry : saved) {
        // Snow, the lights, X-ray, multi-channel and background replacement do not come back by themselves.
        if (entry.Type == EFFECT_KIND_SPECIAL && entry.File != mirror && entry.File != pip &&
            entry.File != text) {
            continue;
        }
        if (entry.Type == EFFECT_KIND_COLOR && entry.File == color) continue;
        (void)AddSelectedEffect(entry.Type, entry.File, entry.DisplayName);
        // The kind is tested again because AddSelectedEffect refuses an unknown one: an entry with
        // a bad kind but a special's name must not switch on an effect that has no row to switch
        // it off.
        if (const int special = SpecialKindOfName(entry.File);
            special != 0 && IsSelectedEffectKind(entry.Type)) {
            m_specials.EnableSpecialEffect(special);
        }
    }
    m_protectAd = false;
}

void CSelectedEffects::OnClickSelectedEffect(int row) {
    const EffectEntry* entry = GetEntry(row);
    // Both buttons act on masks only; a click beside the rows passes a row without an entry and so
    // disables them.
    const bool mask = entry != nullptr && entry->Type == EFFECT_KIND_MASK;
    m_host.EnableControl(IDC_EDIT_EFFECT, mask);
    m_host.EnableControl(IDC_REDETECT_FACE, mask);
}

void CSelectedEffects::OnDblClickSelectedEffect(int row) {
    if (const EffectEntry* entry = GetEntry(row))
        m_host.OpenEffectPage(PageOfSelectedEffect(entry->Type, entry->File));
}

void CSelectedEffects::OnBtnEditEffect() {
    CSkinListCtrl* list = List();
    if (list == nullptr) return;
    const EffectEntry* entry = GetEntry(list->GetNextItem(-1, LVNI_SELECTED));
    if (entry == nullptr) return;
    if (entry->Type == EFFECT_KIND_MASK) {
        m_host.EditMask(MaskIdOf(*entry));
    } else if (entry->Type >= EFFECT_KIND_SPECIAL) {
        // Reached by special, text, colour, flip and beauty rows. A general row does nothing here,
        // while a double-click on it does open its page.
        m_host.OpenEffectPage(PageOfSelectedEffect(entry->Type, entry->File));
    }
}

void CSelectedEffects::OnBtnDeleteEffect() {
    CSkinListCtrl* list = List();
    const int selected = list != nullptr ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
    if (selected < 0) {
        (void)m_host.ShowMessageBox(LoadResString(IDS_SELECT_EFFECT_FIRST), LoadResString(IDS_NOTICE_CAPTION),
                                    MB_ICONINFORMATION_TYPE);
        return;
    }
    (void)DeleteSelectedEffectAt(selected);
}

void CSelectedEffects::OnBtnClearEffects() {
    CSkinListCtrl* list = List();
    if (list == nullptr || list->GetItemCount() == 0) return;
    if (m_host.ShowMessageBox(LoadResString(IDS_CLEAR_ALL_EFFECTS), LoadResString(IDS_NOTICE_CAPTION),
                              MB_YESNO_QUESTION) == IDYES) {
        DeleteAllSelectedEffects();
    }
}

void CSelectedEffects::OnBtnRedetectFace() {
    CMyFaceTracker::Instance()->SetDetectFace(1);
}

void CSelectedEffects::StartDelayedRemoval(std::uint64_t id) {
    // The handle is copied to a local so that the lambda captures plain values only and the thread
    // never reads this object.
    HANDLE cancel = m_cancel;
    // The deadline is fixed now, on the adding thread, however late the removal thread starts to wait.
    const std::uint64_t deadline = sys::Clock::NowMs() + kOneShotMs;
    m_removals.emplace_back([cancel, id, deadline] {
        for (;;) {
            const std::uint64_t now = sys::Clock::NowMs();
            // Added at 10000, a mask is due at 15000; a thread that starts waiting at 10200 waits
            // 4800 ms. After a timeout the clock is read again, so a wait that ends a little early
            // goes round once more instead of removing the mask too soon.
            if (now >= deadline) {
                (void)MaskEffectPool::Instance()->Remove(id);
                return;
            }
            // Cancelled when the panel goes; the pools may be gone soon after.
            if (WaitForSingleObject(cancel, DWORD(deadline - now)) == WAIT_OBJECT_0) return;
        }
    });
}

void CSelectedEffects::JoinDelayedRemovals() {
    // Finished threads stay in the vector until they are joined here. Joining must come before
    // clear, because destroying a std::thread that is still joinable terminates the program.
    for (std::thread& removal : m_removals) {
        if (removal.joinable()) removal.join();
    }
    m_removals.clear();
}

void CSelectedEffects::CancelDelayedRemovals() {
    if (m_cancel != nullptr) SetEvent(m_cancel);
    JoinDelayedRemovals();
    // Reset only after the join: a thread that had not yet reached its wait would miss a shorter
    // signal and sit out its full time. The reset lets masks added later wait normally again.
    if (m_cancel != nullptr) ResetEvent(m_cancel);
}
