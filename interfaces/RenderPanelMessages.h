// The messages the microphone dialogs below the render panel (CRenderDlg) post to it, by name and value. The
// panel's own table (renderpanel/RenderDlgMessages.h) takes these names into its list. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

namespace renderpanel {

// Show the microphone help page.
constexpr UINT WM_USER_SHOW_MIC_TIP = 0x0400 + 14;
// wParam 1: apply the stored mixing mode.
constexpr UINT WM_USER_MIC_SETUP = 0x0400 + 15;

}  // namespace renderpanel
