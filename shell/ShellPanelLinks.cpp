#include "shell/ShellPanelLinks.h"

#include "core/LiveWindow.h"
#include "platform/ui/MessageQueue.h"
#include "renderpanel/RenderDlg.h"
#include "renderpanel/RenderDlgMessages.h"
#include "renderpanel/StaticEx.h"

bool CShellPanelLinks::Exists() {
    return LiveWindow<CRenderDlg>() != nullptr;
}

void CShellPanelLinks::EnableControlButton(int id) {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>()) (void)render->EnableButton(id, TRUE);
}

void CShellPanelLinks::EnableSourceButton() {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>())
        (void)::PostMessage(render->m_hWnd, renderpanel::WM_USER_ENABLE_SOURCE_BUTTON, 1, 0);
}

void CShellPanelLinks::EnablePlayerButtons(int storeCount, bool local) {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>())
        (void)::PostMessage(render->m_hWnd, renderpanel::WM_USER_ENABLE_PLAYER_BUTTONS,
                            static_cast<WPARAM>(storeCount), local ? 1 : 0);
}

void CShellPanelLinks::NotifySourceKind(int sourceButton) {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>()) render->NotifySourceKind(sourceButton);
}

void CShellPanelLinks::ClosePopup() {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>())
        (void)::SendMessage(render->m_hWnd, renderpanel::WM_USER_SHOW_RECORD_PROMPT, 0, 0);
}

bool CShellPanelLinks::AddPreviewItem(PreviewItem* item, const CString& key) {
    CRenderDlg* render = LiveWindow<CRenderDlg>();
    return render != nullptr && render->Preview().AddItem(item, key);
}
