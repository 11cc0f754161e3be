// The text clipboard as the controls reach it (cut, copy and paste in edit boxes): CF_UNICODETEXT of the
// window system's clipboard, which a display backend joins to the desktop's. Any thread.
#pragma once

#include <string>

namespace ui {

// False when the clipboard is held open elsewhere or (for read) holds no text.
[[nodiscard]] bool ReadClipboardText(std::wstring* text);
[[nodiscard]] bool WriteClipboardText(const std::wstring& text);

}  // namespace ui
