/*
 * Keeps the process's clipboard as a map from format to handle, guarded by one mutex, and converts
 * between the two text forms and between the two picture forms when one is asked for and the other
 * is held. A thread opens the store, empties, sets or reads it, and closes it; calls that touch
 * the data check that the calling thread is the one that opened it. An installed bridge gets its
 * chance to bring in outside content at opening and hears of local changes at closing. Handles are
 * usually detached under the lock and freed after it, and the bridge is called without the lock
 * because its calls may come back into these functions.
 */
#include "platform/ui/Clipboard.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/sys/Thread.h"
#include "platform/ui/UiError.h"

namespace {

// The mutex guards all the fields. An openThread of 0 means closed; openWindow is only a candidate
// and becomes owner when EmptyClipboard runs. The handles in data belong to the clipboard, so
// whatever leaves the map must be released or handed to someone who will.
struct ClipboardState {
    std::mutex mutex;
    DWORD openThread = 0;
    HWND openWindow = nullptr;
    HWND owner = nullptr;
    // Set by emptying or setting since the last open; CloseClipboard reads it to decide whether
    // the bridge is told.
    bool changed = false;
    std::map<UINT, HANDLE> data;  // what was set, and what was made from it on demand
    // Shared so that a call in progress keeps the bridge alive while it is replaced.
    std::shared_ptr<ui::ClipboardBridge> bridge;
};

ClipboardState& State() {
    static ClipboardState state;
    return state;
}

// The format alone decides how a handle is freed: CF_BITMAP is a GDI object, and whatever else is
// stored must be global memory. A null handle is ignored, so callers may pass a previous value
// that never existed.
void Release(UINT format, HANDLE data) {
    if (!data) return;
    if (format == CF_BITMAP) {
        DeleteObject(reinterpret_cast<HBITMAP>(data));
    } else {
        GlobalFree(data);
    }
}

// Frees every held handle; call with the lock, run the returned work without it.
std::map<UINT, HANDLE> TakeAll(ClipboardState& state) {
    std::map<UINT, HANDLE> taken;
    taken.swap(state.data);
    return taken;
}

void ReleaseAll(const std::map<UINT, HANDLE>& taken) {
    for (const auto& [format, data] : taken) Release(format, data);
}

// Returns a new block the caller owns, or null when allocation fails. A size of 0 skips the copy,
// so bytes may then be null.
HGLOBAL BytesToGlobal(const void* bytes, std::size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return nullptr;
    if (size > 0) {
        void* target = GlobalLock(memory);
        std::memcpy(target, bytes, size);
        GlobalUnlock(memory);
    }
    return memory;
}

// Copies the block's whole GlobalSize, which can exceed what was written to it; readers of text
// and DIBs therefore find the real end themselves.
std::vector<BYTE> GlobalToBytes(HGLOBAL memory) {
    std::vector<BYTE> bytes(GlobalSize(memory));
    if (bytes.empty()) return bytes;
    const void* source = GlobalLock(memory);
    if (source) std::memcpy(bytes.data(), source, bytes.size());
    GlobalUnlock(memory);
    return bytes;
}

// Text up to the first NUL within the block (or its end).
template <typename Char>
std::basic_string<Char> TextOf(HGLOBAL memory) {
    const std::vector<BYTE> bytes = GlobalToBytes(memory);
    // The division rounds down, so stray bytes at the end are left out: 10 bytes read as 4-byte
    // characters give 2 characters.
    std::basic_string<Char> text(bytes.size() / sizeof(Char), Char{});
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(Char));
    const std::size_t end = text.find(Char{});
    if (end != std::basic_string<Char>::npos) text.resize(end);
    return text;
}

// Builds a packed DIB, header first and rows right behind it, at 32 bits whatever the bitmap's own
// depth. The positive height makes the rows bottom-up. An empty result means the bitmap could not
// be read.
std::vector<BYTE> DibOfBitmap(HBITMAP bitmap) {
    BITMAP bm;
    if (!bitmap || GetObject(bitmap, sizeof(bm), &bm) == 0 || bm.bmWidth <= 0) return {};
    const LONG height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    BITMAPINFOHEADER header;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bm.bmWidth;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    // At 4 bytes a pixel each row is already a multiple of 4 bytes, so no padding is added: 3
    // pixels take 12 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(bm.bmWidth) * 4;
    header.biSizeImage = static_cast<DWORD>(rowBytes * static_cast<std::size_t>(height));
    std::vector<BYTE> dib(sizeof(header) + header.biSizeImage);
    std::memcpy(dib.data(), &header, sizeof(header));
    BITMAPINFO info;
    info.bmiHeader = header;
    gdi::ScopedDisplayDC display;
    if (GetDIBits(display.Get(), bitmap, 0, static_cast<UINT>(height), dib.data() + sizeof(header), &info,
                  DIB_RGB_COLORS) == 0) {
        return {};
    }
    return dib;
}

HBITMAP BitmapOfDib(const std::vector<BYTE>& dib) {
    std::size_t headerBytes = 0;
    std::size_t total = 0;
    // The bytes come from whoever set CF_DIB, so the header is checked against the block's size
    // before GDI follows it to the pixels.
    if (!ui::MeasurePackedDib(dib.data(), dib.size(), &headerBytes, &total)) return nullptr;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    gdi::ScopedDisplayDC display;
    return CreateDIBitmap(display.Get(), header, CBM_INIT, dib.data() + headerBytes,
                          reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS);
}

// The handle for a format that was not set but can be made from one that was; null when none can.
HANDLE Synthesize(const std::map<UINT, HANDLE>& data, UINT format) {
    const auto has = [&](UINT f) { return data.count(f) ? data.at(f) : nullptr; };
    switch (format) {
        case CF_TEXT:
            if (HANDLE wide = has(CF_UNICODETEXT)) {
                const std::string utf8 = text::WideToUtf8(TextOf<wchar_t>(wide));
                // The extra 1 copies the terminating NUL that CF_TEXT readers stop at: "abc" makes
                // a block of 4 bytes.
                return BytesToGlobal(utf8.c_str(), utf8.size() + 1);
            }
            return nullptr;
        case CF_UNICODETEXT:
            if (HANDLE narrow = has(CF_TEXT)) {
                const std::wstring wide = text::Utf8ToWide(TextOf<char>(narrow));
                return BytesToGlobal(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
            }
            return nullptr;
        case CF_DIB:
            if (HANDLE bitmap = has(CF_BITMAP)) {
                const std::vector<BYTE> dib = DibOfBitmap(reinterpret_cast<HBITMAP>(bitmap));
                return dib.empty() ? nullptr : BytesToGlobal(dib.data(), dib.size());
            }
            return nullptr;
        case CF_BITMAP:
            if (HANDLE dib = has(CF_DIB)) return reinterpret_cast<HANDLE>(BitmapOfDib(GlobalToBytes(dib)));
            return nullptr;
        default:
            return nullptr;
    }
}

// Must list the same pairs as Synthesize. It tests only that the source is present, so a true
// answer does not promise that the conversion succeeds.
bool CanSynthesize(const std::map<UINT, HANDLE>& data, UINT format) {
    switch (format) {
        case CF_TEXT:
            return data.count(CF_UNICODETEXT) > 0;
        case CF_UNICODETEXT:
            return data.count(CF_TEXT) > 0;
        case CF_DIB:
            return data.count(CF_BITMAP) > 0;
        case CF_BITMAP:
            return data.count(CF_DIB) > 0;
        default:
            return false;
    }
}

// Call with the lock held. On false the last error is already set, so callers just return their
// failure value.
bool OpenedHere(const ClipboardState& state) {
    if (state.openThread == GetCurrentThreadId()) return true;
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
    ClipboardState& state = State();
    std::shared_ptr<ui::ClipboardBridge> bridge;
    {
        std::lock_guard lock(state.mutex);
        // The thread that has it open may open it again; there is no nesting count, so a single
        // CloseClipboard ends it.
        if (state.openThread && state.openThread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        state.openThread = GetCurrentThreadId();
        state.openWindow = owner;
        state.changed = false;
        bridge = state.bridge;
    }
    // The mutex is not recursive and ReplaceClipboardContent takes it, so this call must stay
    // outside the block above. The clipboard already counts as open here, which keeps other
    // threads from opening it meanwhile.
    if (bridge) bridge->BeforeOpen();
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardState& state = State();
    std::map<UINT, HANDLE> taken;
    {
        std::lock_guard lock(state.mutex);
        if (!OpenedHere(state)) return FALSE;
        taken = TakeAll(state);
        state.owner = state.openWindow;
        state.changed = true;
    }
    ReleaseAll(taken);
    return TRUE;
}

// Ownership passes only on success: after a null return the caller still has to free data.
HANDLE SetClipboardData(UINT format, HANDLE data) {
    ClipboardState& state = State();
    HANDLE previous = nullptr;
    std::map<UINT, HANDLE> derived;
    {
        std::lock_guard lock(state.mutex);
        if (!OpenedHere(state)) return nullptr;
        if (!data) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const auto it = state.data.find(format);
        if (it != state.data.end()) previous = it->second;
        // Forms made earlier from the other form are stale now.
        for (UINT other : {CF_TEXT, CF_UNICODETEXT, CF_DIB, CF_BITMAP}) {
            // The one-entry map asks whether the new format is the source of the other. After
            // CF_UNICODETEXT was set and read as CF_TEXT, setting CF_UNICODETEXT again drops that
            // CF_TEXT, and the next read makes it afresh.
            if (other != format && CanSynthesize({{format, data}}, other) && state.data.count(other)) {
                derived.emplace(other, state.data[other]);
                state.data.erase(other);
            }
        }
        state.data[format] = data;
        state.changed = true;
    }
    // Setting the handle that is already stored must not free it, since the map still holds it.
    if (previous != data) Release(format, previous);
    ReleaseAll(derived);
    return data;
}

HANDLE GetClipboardData(UINT format) {
    ClipboardState& state = State();
    std::lock_guard lock(state.mutex);
    if (!OpenedHere(state)) return nullptr;
    const auto it = state.data.find(format);
    if (it != state.data.end()) return it->second;
    HANDLE made = Synthesize(state.data, format);
    // Storing the made handle gives it an owner and lets repeated reads return the same one. It
    // stays valid until the format is replaced or the clipboard is emptied or refilled.
    if (made) state.data[format] = made;
    return made;
}

BOOL CloseClipboard() {
    ClipboardState& state = State();
    std::shared_ptr<ui::ClipboardBridge> bridge;
    {
        std::lock_guard lock(state.mutex);
        if (!OpenedHere(state)) return FALSE;
        state.openThread = 0;
        state.openWindow = nullptr;
        // The bridge is picked up only after a change, so opening just to read announces nothing.
        if (state.changed) bridge = state.bridge;
        state.changed = false;
    }
    if (bridge) bridge->LocalContentChanged();
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    ClipboardState& state = State();
    std::lock_guard lock(state.mutex);
    return state.data.count(format) || CanSynthesize(state.data, format) ? TRUE : FALSE;
}

int CountClipboardFormats() {
    ClipboardState& state = State();
    std::lock_guard lock(state.mutex);
    // A form made by GetClipboardData counts once it is stored: with only CF_TEXT set this is 1,
    // and after a read of CF_UNICODETEXT it is 2.
    return static_cast<int>(state.data.size());
}

HWND GetClipboardOwner() {
    ClipboardState& state = State();
    std::lock_guard lock(state.mutex);
    return state.owner;
}

namespace ui {

void SetClipboardBridge(std::unique_ptr<ClipboardBridge> bridge) {
    ClipboardState& state = State();
    std::shared_ptr<ClipboardBridge> previous;
    {
        std::lock_guard lock(state.mutex);
        // Only the clipboard's reference moves out here; a call in progress in OpenClipboard or
        // CloseClipboard holds its own, and the last one to go destroys the bridge.
        previous = std::exchange(state.bridge, std::shared_ptr<ClipboardBridge>(std::move(bridge)));
    }
    // The old bridge ends here, without the lock: its thread may be waiting for it.
}

ClipboardContent ReadClipboardContent() {
    ClipboardState& state = State();
    std::lock_guard lock(state.mutex);
    ClipboardContent content;
    for (const auto& [format, data] : state.data) {
        if (format == CF_BITMAP) {
            // A held CF_DIB is copied by its own entry, so converting the bitmap too would list
            // CF_DIB twice.
            if (!state.data.count(CF_DIB))
                content.emplace_back(CF_DIB, DibOfBitmap(reinterpret_cast<HBITMAP>(data)));
        } else {
            content.emplace_back(format, GlobalToBytes(data));
        }
    }
    return content;
}

// Does not ask for the clipboard to be open, and leaves the changed flag alone so that outside
// content is not announced back to the desktop as the program's own.
void ReplaceClipboardContent(const ClipboardContent& content) {
    ClipboardState& state = State();
    std::map<UINT, HANDLE> taken;
    {
        std::lock_guard lock(state.mutex);
        taken = TakeAll(state);
        state.owner = nullptr;
        for (const auto& [format, bytes] : content) {
            if (format == CF_BITMAP) continue;
            // A format whose memory cannot be allocated is left out, and the others still go in.
            if (HGLOBAL memory = BytesToGlobal(bytes.data(), bytes.size())) state.data[format] = memory;
        }
    }
    ReleaseAll(taken);
}

bool MeasurePackedDib(const void* dib, std::size_t available, std::size_t* headerBytes,
                      std::size_t* totalBytes) {
    if (!dib || available < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER header;
    // Copied because dib may not be aligned for the header type.
    std::memcpy(&header, dib, sizeof(header));
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > available) return false;
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1) return false;
    const WORD bits = header.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS) return false;
    if (header.biCompression == BI_BITFIELDS && bits != 16 && bits != 32) return false;
    std::uint64_t colours = 0;
    if (bits <= 8) {
        // A count of 0 stands for the full table: at 8 bits that is 256 entries of 4 bytes, so a
        // 40-byte header gives pixels at offset 1064.
        colours = header.biClrUsed ? header.biClrUsed : (1u << bits);
        if (colours > (1u << bits)) return false;
    }
    std::uint64_t headerSize = header.biSize + colours * sizeof(RGBQUAD);
    // Masks follow a plain 40-byte header; the longer headers hold them inside.
    if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER)) headerSize += 12;
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::uint64_t height =
        header.biHeight < 0 ? -static_cast<std::int64_t>(header.biHeight) : header.biHeight;
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 is 3
    // words, so 12 bytes.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(header.biWidth) * bits + 31) / 32) * 4;
    // Even the largest width, height and header the fields can hold keep this sum within 64 bits,
    // so the comparison below cannot be fooled by wrapping.
    const std::uint64_t total = headerSize + stride * height;
    if (total > available) return false;
    *headerBytes = static_cast<std::size_t>(headerSize);
    *totalBytes = static_cast<std::size_t>(total);
    return true;
}

}  // namespace ui
