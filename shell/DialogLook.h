// The look the shell's small dialogs share: their text labels and check boxes are filled with the colour of
// the skin's background picture, so that a label wider than its text shows no band of another colour.
// UI thread.
#pragma once

#include "platform/mfc/CWnd.h"

namespace shell {

// Gives every skinned label and check box of dialog the colour of skinIni's background picture
// (SkinBackgroundColour; nothing without one).
void MatchLabelsToBackground(CWnd& dialog, const wchar_t* skinIni);

}  // namespace shell
