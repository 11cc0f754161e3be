/*
 * Sends text reads and writes to the installed source, at first an in-process store. Each call
 * copies the source under g_sourceMutex and runs its function after unlocking. The private text
 * has a mutex of its own, so the two locks are not held together.
 */
#include "platform/controls/ClipboardText.h"

#include <mutex>
#include <optional>

namespace ui {
namespace {

struct PrivateClipboard {
    std::mutex mutex;
    // Without a value until the first write, so a read can tell no text from an empty string.
    std::optional<std::wstring> text;
};

PrivateClipboard& Private() {
    static PrivateClipboard clipboard;
    return clipboard;
}

bool ReadPrivate(std::wstring* text, void*) {
    PrivateClipboard& clipboard = Private();
    std::lock_guard lock(clipboard.mutex);
    if (!clipboard.text) return false;
    *text = *clipboard.text;
    return true;
}

bool WritePrivate(const std::wstring& text, void*) {
    PrivateClipboard& clipboard = Private();
    std::lock_guard lock(clipboard.mutex);
    clipboard.text = text;
    return true;
}

std::mutex g_sourceMutex;
ClipboardTextSource g_source{ReadPrivate, WritePrivate, nullptr};

ClipboardTextSource CurrentSource() {
    std::lock_guard lock(g_sourceMutex);
    return g_source;
}

}  // namespace

ClipboardTextSource SetClipboardTextSource(ClipboardTextSource source) {
    if (source.read == nullptr || source.write == nullptr) source = {ReadPrivate, WritePrivate, nullptr};
    std::lock_guard lock(g_sourceMutex);
    const ClipboardTextSource previous = g_source;
    g_source = source;
    return previous;
}

bool ReadClipboardText(std::wstring* text) {
    if (text == nullptr) return false;
    // A replaced source may still be in use by a call under way, so its context must outlive that
    // call.
    const ClipboardTextSource source = CurrentSource();
    return source.read(text, source.context);
}

bool WriteClipboardText(const std::wstring& text) {
    const ClipboardTextSource source = CurrentSource();
    return source.write(text, source.context);
}

}  // namespace ui
