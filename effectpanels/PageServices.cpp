/*
 * Routes the pages' calls to the installed services object and holds helpers the pages share for
 * labels, links and messages. Get chooses its target afresh at every call, so a caller should not
 * keep the reference across an Install. The preview request likewise looks up the panel's window
 * each time through PanelNeighbours and is dropped when there is none.
 */
#include "effectpanels/PageServices.h"

#include "core/AbsentNeighbour.h"
#include "effectpanels/PanelNeighbours.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CToolTipCtrl.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "skin/ColorStatic.h"
#include "skin/SkinDialog.h"

namespace {

// The answers while no panel installed its services: no tab pressed, no folder opened, no sound played; each
// kind of call is logged once at Error.
class CAbsentPageServices final : public IPageServices {
public:
    void PressSourceTab(int) override { Absent(__func__); }
    void OpenFolder(const CString&) override { Absent(__func__); }
    void PlaySoundAsync(const CString&) override { Absent(__func__); }

private:
    static void Absent(const char* call) { LogAbsentNeighbour("IPageServices", call); }
};

CAbsentPageServices g_absent;
IPageServices* g_installed = nullptr;

}  // namespace

IPageServices& PageServices::Get() {
    return g_installed != nullptr ? *g_installed : g_absent;
}

void PageServices::Install(IPageServices* services) {
    g_installed = services;
}

// An id that is not on the page, or a label whose wrapper is not a CColorStatic, leaves everything
// as it was.
void SetLabelColour(CSkinDialog& page, int id, COLORREF colour) {
    CWnd* label = page.GetDlgItem(id);
    if (label == nullptr) return;
    if (auto* coloured = dynamic_cast<CColorStatic*>(page.GetWrapper(label->m_hWnd)))
        coloured->SetTextColor(colour);
}

HBRUSH PreviewLinkColours(CDC* dc) {
    // Made at the first call and kept for the process: every caller gets the same brush and must
    // not delete it.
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
    // The press is not consumed here: nothing is returned, so the caller cannot tell a match and
    // goes on with the message.
    CWnd* preview = page.GetDlgItem(previewId);
    if (msg->message == WM_LBUTTONDOWN && preview != nullptr && msg->hwnd == preview->m_hWnd)
        PostEffectPreview(pageTemplate);
}

void PostEffectPreview(int pageTemplate) {
    const HWND panel = PanelNeighbours::Panel().GetPanelWindow();
    if (panel != nullptr)
        (void)::PostMessage(panel, PAGE_WM_SHOW_EFFECT_PREVIEW, static_cast<WPARAM>(pageTemplate), 0);
}
