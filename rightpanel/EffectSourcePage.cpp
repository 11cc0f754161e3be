/*
 * Turns a page kind and a target page into a download folder and a catalogue address, then opens
 * that catalogue for the panel. Targets 1 to 3 are settled by the target alone; target 0 goes on
 * to split by kind into emotion tabs, sound tabs, personal effects and general categories. Folders
 * come from the user settings and addresses from the configuration, both read on each call.
 */
#include "rightpanel/EffectSourcePage.h"

#include "core/UserSettings.h"
#include "online/UrlConfig.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightNeighbours.h"

namespace {

constexpr int kFirstEmotionTab = 100;
constexpr int kFirstSoundTab = 104;
constexpr int kPersonalEffects = 108;

// folder + "/" + name, with one separator whatever the folder ends with.
CString Sub(const CString& folder, const CString& name) {
    CString joined = folder;
    // Strips every trailing slash of either sort, so "D:/emo//" and "tab1" give "D:/emo/tab1". An
    // empty folder gives "/tab1".
    while (!joined.IsEmpty() && (joined.Right(1) == L"/" || joined.Right(1) == L"\\"))
        joined = joined.Left(joined.GetLength() - 1);
    return joined + L"/" + name;
}

CString Numbered(const wchar_t* prefix, int number) {
    CString text;
    text.Format(L"%s%d", prefix, number);
    return text;
}

}  // namespace

bool EffectSourcePageFor(int kind, int targetPage, EffectSourcePage* page) {
    const UserSettings& settings = *UserSettings::Instance();
    const UrlConfig& urls = UrlConfig::Global();
    *page = EffectSourcePage{};
    // Set before the target is checked, so a false return still leaves the target page in an
    // otherwise default result.
    page->target.targetPage = targetPage;
    switch (targetPage) {
        case 0:
            break;
        case 1:
            page->target.folder = settings.GetOutPutPath();
            page->url = urls.VideoDownLoadURL;
            return true;
        case 2:
            page->target.folder = settings.GetMyPhotoPath();
            page->url = urls.PicDownLoadURL;
            return true;
        case 3:
            page->target.folder = settings.GetOutPutPath();
            page->url = urls.XRayDownLoadURL;
            return true;
        default:
            return false;
    }
    // Reached for target 0 only; the other targets leave category at its default and ignore kind.
    page->target.category = kind;
    if (kind >= kFirstEmotionTab && kind < kFirstSoundTab) {
        // Tabs count from 1: kind 102 gives tab 3, so the folder ends in "tab3" and the address in
        // "?type=3".
        const int tab = kind - kFirstEmotionTab + 1;
        page->target.folder = Sub(settings.GetEmoPath(), Numbered(L"tab", tab));
        page->url = urls.EmoEfcDownLoadURL + Numbered(L"?type=", tab);
        return true;
    }
    if (kind >= kFirstSoundTab && kind < kPersonalEffects) {
        // Sound tabs restart at 1: kind 105 gives "tab2" and "?type=2", told apart from the
        // emotion tabs by folder and base address.
        const int tab = kind - kFirstSoundTab + 1;
        page->target.folder = Sub(settings.GetSoundPath(), Numbered(L"tab", tab));
        page->url = urls.SoundEfcDownloadURL + Numbered(L"?type=", tab);
        return true;
    }
    if (kind == kPersonalEffects) {
        page->target.folder = Sub(settings.GetEmoPath(), L"PsnEfc");
        page->url = urls.EmoEfcDownLoadURL + L"?type=5";
        return true;
    }
    // The general address ends with the query key of the effect type; the number is its value.
    static const struct {
        const CString& (UserSettings::*folder)() const;
        const wchar_t* type;
    } kGeneral[] = {{&UserSettings::GetEffectPath, L"6&order=0"},
                    {&UserSettings::GetFramePath, L"11&order=0"},
                    {&UserSettings::GetOtherPath, L"15&order=0"},
                    {&UserSettings::GetLightPath, L"17&order=0"},
                    {&UserSettings::GetFlashPath, L"19&order=0"}};
    // The row order is the kind: 2 picks GetOtherPath with "15&order=0". A kind outside 0 to 4
    // that no branch above took, such as 7, uses row 0, while target.category keeps the 7.
    const auto& general = kGeneral[kind >= 0 && kind < 5 ? kind : 0];
    page->target.folder = (settings.*general.folder)();
    page->url = urls.EffectDownLoadURL + general.type;
    return true;
}

LRESULT CRightDlg::OnOpenEffectSource(WPARAM wParam, LPARAM lParam) {
    EffectSourcePage page;
    if (m_hWnd == nullptr || !EffectSourcePageFor(static_cast<int>(wParam), static_cast<int>(lParam), &page))
        return 0;
    // The catalogue runs modally; its download links come back to this window as WM_USER+800.
    RightNeighbours::Get().OpenEffectDownloadPage(this, page.url, page.target);
    return 0;
}
