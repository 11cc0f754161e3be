// The right-hand panel's side of the double-image, multi-channel and beauty pages: their controls follow the
// special effects the panel switches.
#include "effectpanels/CosmetologyDlg.h"
#include "effectpanels/DoubleImageDlg.h"
#include "effectpanels/MutliChannel.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/SpecialEffects.h"

void CRightDlg::EnableOverlayPageControls(int kind, bool enable) {
    if (kind == SPECIAL_DOUBLE_IMAGE && CDoubleImageDlg::Exists()) {
        CDoubleImageDlg* page = CDoubleImageDlg::Instance(nullptr);
        if (page->m_hWnd != nullptr) page->EnableControls(enable ? TRUE : FALSE);
    }
    if (kind == SPECIAL_MULTI_CHANNEL && CMutliChannel::Exists()) {
        CMutliChannel* page = CMutliChannel::Instance(nullptr);
        if (page->m_hWnd != nullptr) page->EnableControls(enable ? TRUE : FALSE);
    }
}

void CRightDlg::ResetBeautyControls(int kind) {
    if (!CCosmetologyDlg::Exists()) return;
    CCosmetologyDlg* page = CCosmetologyDlg::Instance(nullptr);
    if (page->m_hWnd == nullptr) return;
    if (kind == SPECIAL_SMOOTH_FACE) page->ResetSmoothFace();
    if (kind == SPECIAL_SLIM_FACE) page->ResetSlimFace();
    if (kind == SPECIAL_MAGNIFY_EYES) page->ResetMagnifyEyes();
}
