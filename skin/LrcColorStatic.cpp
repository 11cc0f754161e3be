/*
 * Asks the parent window for its font with WM_GETFONT; without a parent the answer is null.
 */
#include "skin/LrcColorStatic.h"

#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"

HFONT CLrcColorStatic::BorrowFont() const {
    HWND parent = ::GetParent(m_hWnd);
    return parent != nullptr ? reinterpret_cast<HFONT>(::SendMessage(parent, WM_GETFONT, 0, 0)) : nullptr;
}
