#include "platform/controls/ClipboardText.h"

#include <cstring>

#include "platform/sys/GlobalMemory.h"
#include "platform/ui/Clipboard.h"

namespace ui {

bool ReadClipboardText(std::wstring* text) {
    if (text == nullptr || !OpenClipboard(nullptr)) return false;
    bool read = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The text ends at its NUL, or at the block's end when another program left none.
            std::size_t length = 0;
            while (length < capacity && chars[length] != L'\0') ++length;
            text->assign(chars, length);
            GlobalUnlock(data);
            read = true;
        }
    }
    CloseClipboard();
    return read;
}

bool WriteClipboardText(const std::wstring& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (block == nullptr) return false;
    if (auto* chars = static_cast<wchar_t*>(GlobalLock(block))) {
        std::memcpy(chars, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(block);
    }
    if (!OpenClipboard(nullptr)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    const bool written = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    if (!written) GlobalFree(block);
    CloseClipboard();
    return written;
}

}  // namespace ui
