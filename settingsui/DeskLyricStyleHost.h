// The desktop-lyrics page's view of the program: the single desktop-lyrics window (when it exists), the
// render panel that opens and closes it, the work area and the main window that closes the settings. UI
// thread.
#pragma once

#include "lyrictools/LyricSettingsModel.h"

namespace settingspages {

// The one host the settings window hands to the desktop-lyrics page.
lyrictools::IDeskLyricStyleHost& DeskLyricHost();

}  // namespace settingspages
