// The text clipboard as the controls reach it (cut, copy and paste in edit boxes). The controls call
// ReadClipboardText and WriteClipboardText; the window system's clipboard plugs itself in here with
// SetClipboardTextSource. Until a source is set, a clipboard private to this process holds the text, so cut,
// copy and paste work between the program's own controls. Any thread.
#pragma once

#include <string>

namespace ui {

struct ClipboardTextSource {
    // Each returns false when the clipboard could not be reached (or holds no text, for read).
    bool (*read)(std::wstring* text, void* context) = nullptr;
    bool (*write)(const std::wstring& text, void* context) = nullptr;
    void* context = nullptr;
};

// Installs a source (one with null members puts the private clipboard back); returns the previous one.
ClipboardTextSource SetClipboardTextSource(ClipboardTextSource source);

[[nodiscard]] bool ReadClipboardText(std::wstring* text);
[[nodiscard]] bool WriteClipboardText(const std::wstring& text);

}  // namespace ui
