#include "effectpanels/PageServices.h"

#include "effectpanels/PanelNeighbours.h"
#include "platform/audio/PlaySound.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CToolTipCtrl.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "skin/ColorStatic.h"
#include "skin/SkinDialog.h"

namespace {

IPageServices*& Installed() {
    static IPageServices* installed = nullptr;
    return installed;
}

}  // namespace

void IPageServices::OpenFolder(const CString& folder) {
    (void)ShellExecute(nullptr, L"open", folder.GetString(), nullptr, nullptr, SW_SHOWNORMAL);
}

void IPageServices::PlaySoundAsync(const CString& file) {
    (void)PlaySound(file.GetString(), nullptr, SND_ASYNC | SND_FILENAME);
}

IPageServices& PageServices::Get() {
    static IPageServices defaults;
    IPageServices* installed = Installed();
    return installed != nullptr ? *installed : defaults;
}

void PageServices::Install(IPageServices* services) {
    Installed() = services;
}

void SetLabelColour(CSkinDialog& page, int id, COLORREF colour) {
    CWnd* label = page.GetDlgItem(id);
    if (label == nullptr) return;
    if (auto* coloured = dynamic_cast<CColorStatic*>(page.GetWrapper(label->m_hWnd)))
        coloured->SetTextColor(colour);
}

HBRUSH PreviewLinkColours(CDC* dc) {
    static const HBRUSH surface = ::CreateSolidBrush(RGB(245, 245, 245));
    dc->SetTextColor(RGB(0, 0, 255));
    dc->SetBkColor(RGB(245, 245, 245));
    return surface;
}

void RelayFormatsTipAndPreview(CWnd& page, CToolTipCtrl& tip, int formatsId, int previewId, int pageTemplate,
                               MSG* msg) {
    CWnd* formats = page.GetDlgItem(formatsId);
    if (tip.m_hWnd != nullptr && formats != nullptr && msg->hwnd == formats->m_hWnd &&
        (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONUP))
        tip.RelayEvent(msg);
    CWnd* preview = page.GetDlgItem(previewId);
    if (msg->message == WM_LBUTTONDOWN && preview != nullptr && msg->hwnd == preview->m_hWnd)
        PostEffectPreview(pageTemplate);
}

void PostEffectPreview(int pageTemplate) {
    const HWND panel = PanelNeighbours::Panel().GetPanelWindow();
    if (panel != nullptr)
        (void)::PostMessage(panel, PAGE_WM_SHOW_EFFECT_PREVIEW, static_cast<WPARAM>(pageTemplate), 0);
}
