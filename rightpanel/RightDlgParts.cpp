// The panel's members and message-map entries that belong to its other parts (video sources, selected and
// special effects, the overlay, playback, songs, downloads and search). Until those parts are wired in they
// answer as an empty panel does; an entry whose parameter is heap data takes it and frees it, so nothing a
// sender hands over leaks.
#include <memory>

#include "effectpanels/EfcMdfDlg.h"
#include "platform/ui/MessagePayload.h"
#include "rightpanel/RightDlg.h"

int CRightDlg::GetVideoSource() {
    return m_nSourceCmd;
}

void CRightDlg::AddSelectedEffect(int, const CString&, const CString&) {}

void CRightDlg::RemoveSelectedEffect(const CString&) {}

void CRightDlg::EnableSpecialEffect(int) {}

void CRightDlg::DisableSpecialEffect(int) {}

void CRightDlg::DrawOverlayOnFrame(VideoFrameRef&, int, int) {}

void CRightDlg::InitSelectedEffectList() {}

void CRightDlg::RestoreSelectedEffects() {}

void CRightDlg::SaveSelectedEffects() {}

std::uint64_t CRightDlg::GetSelectedMaskId() {
    return 0;
}

LRESULT CRightDlg::OnSourceMessage(WPARAM, LPARAM) {
    return 0;
}

LRESULT CRightDlg::OnHeapTextMessage(WPARAM wParam, LPARAM) {
    // The sender handed over a heap CString; it is this handler's to free.
    const std::unique_ptr<CString> text = ui::AdoptPayload<CString>(wParam);
    return 0;
}

LRESULT CRightDlg::OnDeleteObject(WPARAM wParam, LPARAM) {
    const std::unique_ptr<CWnd> object = ui::AdoptPayload<CWnd>(wParam);
    return 0;
}

LRESULT CRightDlg::OnAnswerZero(WPARAM, LPARAM) {
    return 0;
}

void CRightDlg::OnSourceButton(UINT) {}

void CRightDlg::OnSelectedEffectCommand(UINT id) {
    // The edit button opens the mask editor for the selected mask; the other buttons are the list's own.
    if (id != IDC_EFFECT_EDIT) return;
    const std::uint64_t mask = GetSelectedMaskId();
    if (mask == 0) return;
    CEfcMdfDlg editor(mask, this);
    (void)editor.DoModal();
}

void CRightDlg::OnSongCommand(UINT) {}

void CRightDlg::OnSearchTextChanged() {}

void CRightDlg::OnSelectedEffectNotify(NMHDR*, LRESULT* result) {
    *result = 0;
}

void CRightDlg::OnNotifyZero(NMHDR*, LRESULT* result) {
    *result = 0;
}
