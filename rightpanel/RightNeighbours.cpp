#include "rightpanel/RightNeighbours.h"

#include <cwchar>
#include <map>
#include <memory>
#include <utility>

#include "audioui/SoftWaveMixTestDlg.h"
#include "core/Logger.h"
#include "effectpanels/CosmetologyDlg.h"
#include "effectpanels/DigImageDlg.h"
#include "effectpanels/DoubleImageDlg.h"
#include "effectpanels/FilterEffectDialog.h"
#include "effectpanels/GeneralEffectDlg.h"
#include "effectpanels/MaskEffectDlg.h"
#include "effectpanels/MutliChannel.h"
#include "effectpanels/SetColorDlg.h"
#include "effectpanels/TextEffectDlg.h"
#include "effectpanels/XRayDlg.h"
#include "effects/BackgroundVideoModules.h"
#include "platform/sys/ShellOpen.h"
#include "video/FrameOutput.h"
#include "webpages/EffectDownloadDlg.h"
#include "webpages/KtvListDlg.h"

namespace {

// The neighbours of a panel made without the main window (its own tests, a tool): the pages and windows
// above, and no quit event, since no main window made one.
class CStandAloneRightNeighbours : public IRightNeighbours {
public:
    void SetQuitEvent() override {
        LOG_AT(LOG_INFO, "The tab bar closes without a main window: no downloads' quit event to set.");
    }
};

IRightNeighbours& Stand() {
    static CStandAloneRightNeighbours stand;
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

// A page that says itself whether it exists, so that one made elsewhere (the frame passes ask the text page)
// is the panel's too.
template <class Page>
EffectPageSlot SlotOfKnownPage() {
    EffectPageSlot slot;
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

HWND IRightNeighbours::GetLibraryWindow() {
    return CKtvListDlg::Exists() ? CKtvListDlg::Instance()->m_hWnd : nullptr;
}

HWND IRightNeighbours::CreateLibraryWindow(HWND parent, const RECT& body) {
    CKtvListDlg* page = MakeSongLibraryPage(CWnd::FromHandle(parent), body);
    return page != nullptr ? page->m_hWnd : nullptr;
}

void IRightNeighbours::DestroyLibraryWindow() {
    CKtvListDlg::Release();
}

void IRightNeighbours::LibraryGoBack() {
    if (CKtvListDlg::Exists()) CKtvListDlg::Instance()->GoBack();
}

void IRightNeighbours::LibraryRefresh() {
    if (CKtvListDlg::Exists()) CKtvListDlg::Instance()->RefreshPage();
}

void IRightNeighbours::LibraryNavigate(const CString& url) {
    if (CKtvListDlg::Exists()) (void)CKtvListDlg::Instance()->Navigate(url);
}

void IRightNeighbours::OpenEffectDownloadPage(CWnd* parent, const CString& url,
                                              const EffectDownloadTarget& target) {
    const std::unique_ptr<CEffectDownloadDlg> page =
        MakeEffectDownloadPage(parent, parent != nullptr ? parent->m_hWnd : nullptr, url, target);
    if (page) (void)page->DoModal();
}

void IRightNeighbours::ReinitPageModule(int pageId) {
    int width = kPreviewWidth, height = kPreviewHeight;
    if (CFrameOutput::Exists()) CFrameOutput::Instance()->GetOutputSize(width, height);
    if (pageId == PAGE_DOUBLEIMAGE) (void)CMyDoubleImageDll::Instance()->Reinit(width, height);
    if (pageId == PAGE_MULTICHANNEL) (void)CMyMutliChannelDll::Instance()->Reinit(width, height);
    if (pageId == PAGE_XRAY) (void)CMyXRAYDll::Instance()->Reinit(width, height);
    if (pageId == PAGE_DIGIMAGE) (void)CMyDigImageDll::Instance()->Reinit(width, height);
}

void IRightNeighbours::ReleaseFilterDialog() {
    if (CFilterEffectDialog::Exists()) CFilterEffectDialog::Release();
}

void IRightNeighbours::ReleaseSoundTest() {
    if (CSoftWaveMixTestDlg::Exists()) CSoftWaveMixTestDlg::Release();
}

void IRightNeighbours::RunSoundTest(HWND owner) {
    ReleaseSoundTest();
    CSoftWaveMixTestDlg* test = CSoftWaveMixTestDlg::Instance();
    test->m_pParentWnd = CWnd::FromHandle(owner);
    (void)test->DoModal();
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
