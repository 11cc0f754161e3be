/*
 * Keeps a table from page id to a set of callables that reach each page class's singleton, so
 * callers need no page type. Each lookup goes through SlotFor, and an unknown id or an empty
 * callable ends in null, false or no action. The table is filled with the default pages on first
 * use and can be changed slot by slot or rebuilt whole.
 */
#include "rightpanel/EffectPages.h"

#include <map>
#include <utility>

#include "effectpanels/CosmetologyDlg.h"
#include "effectpanels/DigImageDlg.h"
#include "effectpanels/DoubleImageDlg.h"
#include "effectpanels/GeneralEffectDlg.h"
#include "effectpanels/MaskEffectDlg.h"
#include "effectpanels/MutliChannel.h"
#include "effectpanels/SetColorDlg.h"
#include "effectpanels/TextEffectDlg.h"
#include "effectpanels/XRayDlg.h"

namespace {

// Whether the panel made the page's object: the pages' Instance makes one on every call, so asking it
// whether a page exists would make one.
template <class Page>
bool pageMade = false;

// For pages that cannot say whether they exist: the flag stands in for that, with one copy per
// page type. An object made by calling Instance elsewhere is therefore not found here.
template <class Page>
EffectPageSlot SlotOf() {
    EffectPageSlot slot;
    slot.find = []() -> CSkinDialog* { return pageMade<Page> ? Page::Instance(nullptr) : nullptr; };
    slot.make = [](CWnd* parent) -> CSkinDialog* {
        pageMade<Page> = true;
        return Page::Instance(parent);
    };
    slot.release = [] {
        // Cleared before the release, so a find that runs while the page is being torn down
        // answers null and cannot make the page again.
        pageMade<Page> = false;
        Page::Release();
    };
    return slot;
}

// A page that says itself whether it exists, so that one made elsewhere (the frame passes ask the text page)
// is the panel's too.
template <class Page>
EffectPageSlot SlotOfKnownPage() {
    EffectPageSlot slot;
    // Exists is asked first because Instance would create a missing page, here with a null parent.
    slot.find = []() -> CSkinDialog* { return Page::Exists() ? Page::Instance(nullptr) : nullptr; };
    slot.make = [](CWnd* parent) -> CSkinDialog* { return Page::Instance(parent); };
    slot.release = [] { Page::Release(); };
    return slot;
}

std::map<int, EffectPageSlot> DefaultPages() {
    std::map<int, EffectPageSlot> pages;
    pages[PAGE_GENERAL] = SlotOf<CGeneralEffectDlg>();
    pages[PAGE_MASK] = SlotOf<CMaskEffectDlg>();
    pages[PAGE_COLOUR] = SlotOfKnownPage<CSetColorDlg>();
    pages[PAGE_TEXT] = SlotOfKnownPage<CTextEffectDlg>();
    // The other default slots leave holdsText empty, which HoldsText reads as false.
    pages[PAGE_TEXT].holdsText = [] {
        return CTextEffectDlg::Exists() && CTextEffectDlg::Instance(nullptr)->HoldsText();
    };
    pages[PAGE_XRAY] = SlotOfKnownPage<CXRay>();
    pages[PAGE_DIGIMAGE] = SlotOfKnownPage<CDigImageDlg>();
    pages[PAGE_DOUBLEIMAGE] = SlotOfKnownPage<CDoubleImageDlg>();
    pages[PAGE_MULTICHANNEL] = SlotOfKnownPage<CMutliChannel>();
    pages[PAGE_BEAUTY] = SlotOfKnownPage<CCosmetologyDlg>();
    return pages;
}

std::map<int, EffectPageSlot>& Pages() {
    static std::map<int, EffectPageSlot> pages = DefaultPages();
    return pages;
}

// The pointer aims into the map: replacing a slot changes what it points to, and Reset leaves it
// dangling, so it is used at once and not kept.
const EffectPageSlot* SlotFor(int id) {
    const auto found = Pages().find(id);
    return found == Pages().end() ? nullptr : &found->second;
}

}  // namespace

CSkinDialog* EffectPages::Find(int id) {
    const EffectPageSlot* slot = SlotFor(id);
    return slot != nullptr && slot->find ? slot->find() : nullptr;
}

CSkinDialog* EffectPages::Make(int id, CWnd* parent) {
    const EffectPageSlot* slot = SlotFor(id);
    return slot != nullptr && slot->make ? slot->make(parent) : nullptr;
}

void EffectPages::Release(int id) {
    const EffectPageSlot* slot = SlotFor(id);
    if (slot != nullptr && slot->release) slot->release();
}

bool EffectPages::HoldsText(int id) {
    const EffectPageSlot* slot = SlotFor(id);
    return slot != nullptr && slot->holdsText && slot->holdsText();
}

void EffectPages::Register(int id, EffectPageSlot slot) {
    Pages()[id] = std::move(slot);
}

void EffectPages::Reset() {
    // Only the callables are replaced. Pages already made are not released, and the pageMade flags
    // keep their values, so such pages are still found afterwards.
    Pages() = DefaultPages();
}
