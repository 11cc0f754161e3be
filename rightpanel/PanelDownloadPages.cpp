// The pages the panel relays effect-download states to, found through their singletons each time a state
// arrives: a page that is closed has no window and the relay answers for it.
#include "effectpanels/SceneEffectDlg.h"
#include "platform/ui/Window.h"
#include "rightpanel/EffectDownloadRelay.h"
#include "rightpanel/EffectPages.h"
#include "skin/SkinDialog.h"
#include "video/MySourceLanternDll.h"
#include "video/MySourcePlayerDll.h"

namespace {

HWND HostedPage(int pageId) {
    CSkinDialog* page = EffectPages::Find(pageId);
    return page != nullptr ? page->m_hWnd : nullptr;
}

class PanelDownloadPages final : public IEffectDownloadPages {
public:
    HWND GetDownloadPage(int destination, int kind) override {
        switch (destination) {
            case 0:
                // Scene effects go to the scene panel while it is open; every other kind, and a scene effect
                // while that panel is closed, to the general effect page.
                if (kind >= 100 && kind <= 108 && CSceneEffectDlg::Exists() &&
                    CSceneEffectDlg::Instance()->m_hWnd != nullptr)
                    return CSceneEffectDlg::Instance()->m_hWnd;
                return HostedPage(PAGE_GENERAL);
            case 1:
                return CMySourcePlayerDll::Exists() ? CMySourcePlayerDll::Instance()->GetPanel() : nullptr;
            case 2:
                return CMySourceLanternDll::Exists() ? CMySourceLanternDll::Instance()->GetPanel() : nullptr;
            case 3:
                return HostedPage(PAGE_XRAY);
            default:
                return nullptr;
        }
    }
};

}  // namespace

IEffectDownloadPages& PanelEffectDownloadPages() {
    static PanelDownloadPages pages;
    return pages;
}
