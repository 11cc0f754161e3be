// The list of selected effects (list 1221 of the right panel): every effect a page switches on is entered
// here, and this is where the system holds which effects may run together (one per general category and per
// named special effect, at most five face masks), where the user deletes, clears and edits them, and from
// which they are saved as the settings' Effect1..N and restored at the next start. Each row carries its
// EffectEntry, owned here. UI thread, but for the one-shot masks' delayed removals, which run on their own
// threads, touch only the mask pool, and are cancelled and joined when this object goes.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/EffectEntry.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "rightpanel/RightPanelHost.h"

class CSkinListCtrl;
class CSpecialEffects;

// Selected-effect kinds (the Type of a row).
constexpr int EFFECT_KIND_HOST = 6;  // the last general category
constexpr int EFFECT_KIND_MASK = 7;
constexpr int EFFECT_KIND_SPECIAL = 8;
constexpr int EFFECT_KIND_TEXT = 9;
constexpr int EFFECT_KIND_COLOR = 10;
constexpr int EFFECT_KIND_HFLIP = 11;
constexpr int EFFECT_KIND_VFLIP = 12;
constexpr int EFFECT_KIND_SMOOTH_FACE = 109;
constexpr int EFFECT_KIND_MAGNIFY_EYES = 111;

// Whether a kind is one this list knows: 0-12 and 109-111.
bool IsSelectedEffectKind(int kind);

// The page a row of kind with file opens (double-click, edit button).
EffectPageChoice PageOfSelectedEffect(int kind, const CString& file);

class CSelectedEffects {
public:
    CSelectedEffects(IRightPanelHost& host, CSpecialEffects& specials);
    // Cancels and joins the one-shot masks' removals, and frees the rows' entries.
    ~CSelectedEffects();
    CSelectedEffects(const CSelectedEffects&) = delete;
    CSelectedEffects& operator=(const CSelectedEffects&) = delete;

    // One column as wide as the list's client area.
    void InitSelectedEffectList();
    // The list's column and the saved effects, unless they were restored already (timer 403, the
    // magic-mask row, or the first effect added, which the restore must not drop).
    void InitAndRestoreOnce();
    bool IsRestored() const { return m_restored; }

    // 1 when the effect was started (and, but for a one-shot mask, listed); 0 when nothing was done. The
    // saved effects are restored first if they were not yet.
    BOOL AddSelectedEffect(int kind, const CString& file, const CString& displayName);
    // Deletes the first row whose File, or whose file title, equals name.
    void RemoveSelectedEffect(const CString& name);
    // The general pool's transparency for every row of kind; the last result (0 for masks or no row).
    int SetEffectTransparency(int kind, BOOL on);
    // The host picture-in-picture starts: masks, named specials and flips go.
    void ClearSelectedEffects();
    void SaveSelectedEffects();
    void RestoreSelectedEffects();
    void EnforceEffectLimit(int kind);
    // True when the row's effect stopped and the row went.
    bool DeleteSelectedEffectAt(int row);
    void DeleteAllSelectedEffects();

    // Commands and clicks of the list.
    void OnClickSelectedEffect(int row);
    void OnDblClickSelectedEffect(int row);
    void OnBtnEditEffect();
    void OnBtnDeleteEffect();
    void OnBtnClearEffects();
    void OnBtnRedetectFace();

    // Shut-down: the pending one-shot removals are cancelled and their threads joined.
    void CancelDelayedRemovals();
    // Waits for every one-shot removal started so far to end (tests drive the clock first).
    void JoinDelayedRemovals();

    unsigned GetEffectCount(int kind) const;
    bool GetProtectAd() const { return m_protectAd; }
    void SetProtectAd(bool protect) { m_protectAd = protect; }
    // The entry of a row; null when the row has none.
    const EffectEntry* GetEntry(int row) const;

private:
    CSkinListCtrl* List() const;
    unsigned& Counter(int kind);
    void CountDown(int kind);
    int InsertRow(int kind, const CString& file, const CString& displayName, std::uint64_t maskId);
    // Stops a row's effect; false when it could not be stopped.
    bool StopEffect(const EffectEntry& entry);
    void FreeEntry(const EffectEntry* entry);
    void StartDelayedRemoval(std::uint64_t id);

    IRightPanelHost& m_host;
    CSpecialEffects& m_specials;
    bool m_protectAd = true;
    bool m_restored = false;
    unsigned m_counts[16] = {};
    std::vector<std::unique_ptr<EffectEntry>> m_entries;
    // The one-shot removals: a manual-reset event that cancels them all, and their threads.
    HANDLE m_cancel;
    std::vector<std::thread> m_removals;
};
