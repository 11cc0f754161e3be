#include "rightpanel/RightNeighbours.h"

#include <cwchar>
#include <map>
#include <utility>

#include "audioui/SoftWaveMixTestDlg.h"
#include "effectpanels/GeneralEffectDlg.h"
#include "effectpanels/MaskEffectDlg.h"
#include "platform/sys/ShellOpen.h"

namespace {

IRightNeighbours& Stand() {
    static IRightNeighbours stand;
    return stand;
}

IRightNeighbours*& Installed() {
    static IRightNeighbours* installed = nullptr;
    return installed;
}

// Whether the panel made the page's object: the pages' Instance makes one on every call, so asking it
// whether a page exists would make one.
template <class Page>
bool pageMade = false;

template <class Page>
EffectPageSlot SlotOf() {
    EffectPageSlot slot;
    slot.find = []() -> CSkinDialog* { return pageMade<Page> ? Page::Instance(nullptr) : nullptr; };
    slot.make = [](CWnd* parent) -> CSkinDialog* {
        pageMade<Page> = true;
        return Page::Instance(parent);
    };
    slot.release = [] {
        pageMade<Page> = false;
        Page::Release();
    };
    return slot;
}

std::map<int, EffectPageSlot> DefaultPages() {
    std::map<int, EffectPageSlot> pages;
    pages[PAGE_GENERAL] = SlotOf<CGeneralEffectDlg>();
    pages[PAGE_MASK] = SlotOf<CMaskEffectDlg>();
    return pages;
}

std::map<int, EffectPageSlot>& Pages() {
    static std::map<int, EffectPageSlot> pages = DefaultPages();
    return pages;
}

const EffectPageSlot* SlotFor(int id) {
    const auto found = Pages().find(id);
    return found == Pages().end() ? nullptr : &found->second;
}

}  // namespace

CSkinDialog* IRightNeighbours::FindPage(int id) {
    const EffectPageSlot* slot = SlotFor(id);
    return slot != nullptr && slot->find ? slot->find() : nullptr;
}

CSkinDialog* IRightNeighbours::MakePage(int id, CWnd* parent) {
    const EffectPageSlot* slot = SlotFor(id);
    return slot != nullptr && slot->make ? slot->make(parent) : nullptr;
}

void IRightNeighbours::ReleasePage(int id) {
    const EffectPageSlot* slot = SlotFor(id);
    if (slot != nullptr && slot->release) slot->release();
}

bool IRightNeighbours::PageHoldsText(int id) {
    const EffectPageSlot* slot = SlotFor(id);
    return slot != nullptr && slot->holdsText && slot->holdsText();
}

void IRightNeighbours::ReleaseSoundTest() {
    if (CSoftWaveMixTestDlg::Exists()) CSoftWaveMixTestDlg::Release();
}

void IRightNeighbours::OpenInBrowser(const CString& url) {
    if (IsWebAddress(url)) (void)sys::ShellOpen(url);
}

IRightNeighbours& RightNeighbours::Get() {
    IRightNeighbours* installed = Installed();
    return installed != nullptr ? *installed : Stand();
}

void RightNeighbours::Install(IRightNeighbours* neighbours) {
    Installed() = neighbours;
}

void RightNeighbours::RegisterPage(int id, EffectPageSlot slot) {
    Pages()[id] = std::move(slot);
}

void RightNeighbours::ResetPages() {
    Pages() = DefaultPages();
}

bool IsWebAddress(const CString& url) {
    for (const wchar_t* scheme : {L"http://", L"https://"}) {
        const int length = static_cast<int>(std::wcslen(scheme));
        if (url.GetLength() > length && url.Left(length).CompareNoCase(scheme) == 0) return true;
    }
    return false;
}
