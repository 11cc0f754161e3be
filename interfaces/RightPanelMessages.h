// The messages the parts below the right-hand panel (CRightDlg) post or send to it, by name and value: the
// effect pages' and the media control bar's. The
// panel's own table (rightpanel/RightDlgMessages.h) takes these names into its list. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

namespace rightpanel {

// Open the effect download page of a category: wParam the kind, lParam the target page 0 to 3.
constexpr UINT WM_USER_OPEN_EFFECT_SOURCE = 0x0400 + 8;
// Sent by the media control bar: switch the video source, wParam the source id 0 to 4.
constexpr UINT WM_USER_SWITCH_SOURCE = 0x0400 + 18;
// Show the effect preview: wParam the asking page's template id.
constexpr UINT WM_USER_SHOW_EFFECT_PREVIEW = 0x0400 + 12;

}  // namespace rightpanel
