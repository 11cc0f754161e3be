/*
 * Decides, from the stored menu mode and from the key state passed in, whether a context menu may
 * show and whether a key-down is withheld from the browser.
 */
#include "platform/web/CWebCtrlInterFace.h"

bool CWebCtrlInterFace::ShowsContextMenu(int menuId) const {
    switch (m_menuMode) {
        case 1:
            return false;
        case 2:
            return menuId == kTextSelectionMenu;
        default:
            return true;
    }
}

bool CWebCtrlInterFace::SwallowsKey(UINT virtualKey, bool ctrlDown, bool backspaceIsCommand) {
    constexpr UINT kF5 = 0x74;
    constexpr UINT kBackspace = 0x08;
    if (virtualKey == kF5) return true;
    if (virtualKey == kBackspace) return backspaceIsCommand;
    return ctrlDown && (virtualKey == 'O' || virtualKey == 'P' || virtualKey == 'N');
}
