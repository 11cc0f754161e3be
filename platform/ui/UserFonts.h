// Installing a font for the user, as the pack installer does with the fonts a pack brings: the file is copied
// into the user's font folder ($XDG_DATA_HOME/fonts), fontconfig's cache of that folder is refreshed for the
// programs started later, the running program's font resolver learns the font at once, and every top-level
// window of this program gets WM_FONTCHANGE. UI thread (the windows are sent the message from it).
#pragma once

#include <string>

namespace ui {

// Installs the font file (UTF-8 path). On success the first family name of the font goes to *family (when
// given). False, with an Error line and the reason in *failure (when given), when the file is missing, is not
// a font, or cannot be copied; a file that turns out not to be a font is not left in the font folder.
[[nodiscard]] bool InstallUserFont(const std::string& fontFile, std::wstring* family = nullptr,
                                   std::string* failure = nullptr);

}  // namespace ui
