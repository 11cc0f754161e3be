#include "platform/ui/DragDrop.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/base/Geometry.h"
#include "platform/base/PlatformLog.h"
#include "platform/sys/FileUri.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace {

struct Drop {
    std::vector<CString> files;
    POINT client{};
    bool inClient = false;
};

// Drops live in a table of their own, so that a handle released twice or never issued is recognised.
struct DropTable {
    std::mutex mutex;
    std::map<std::uintptr_t, Drop> drops;
    std::uintptr_t next = 1;
};

DropTable& Drops() {
    static DropTable table;
    return table;
}

std::uintptr_t Key(HDROP drop) {
    return reinterpret_cast<std::uintptr_t>(drop);
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    const LONG exStyle = GetWindowLong(hwnd, GWL_EXSTYLE);
    const LONG wanted = accept ? (exStyle | static_cast<LONG>(WS_EX_ACCEPTFILES))
                               : (exStyle & ~static_cast<LONG>(WS_EX_ACCEPTFILES));
    if (wanted != exStyle) SetWindowLong(hwnd, GWL_EXSTYLE, wanted);
}

UINT DragQueryFile(HDROP drop, UINT index, LPWSTR file, UINT size) {
    DropTable& table = Drops();
    std::lock_guard lock(table.mutex);
    const auto it = table.drops.find(Key(drop));
    if (it == table.drops.end()) return 0;
    const std::vector<CString>& files = it->second.files;
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(files.size());
    if (index >= files.size()) return 0;
    const CString& name = files[index];
    if (!file) return static_cast<UINT>(name.GetLength());
    if (size == 0) return 0;
    const UINT copied = std::min<UINT>(size - 1, static_cast<UINT>(name.GetLength()));
    std::copy_n(name.GetString(), copied, file);
    file[copied] = L'\0';
    return copied;
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    DropTable& table = Drops();
    std::lock_guard lock(table.mutex);
    const auto it = table.drops.find(Key(drop));
    if (it == table.drops.end()) return FALSE;
    if (point) *point = it->second.client;
    return it->second.inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
    DropTable& table = Drops();
    std::lock_guard lock(table.mutex);
    table.drops.erase(Key(drop));
}

namespace ui {

HWND DropTargetAt(POINT screen) {
    for (HWND hwnd = WindowFromPoint(screen); hwnd; hwnd = GetParent(hwnd)) {
        if (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return hwnd;
        if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) break;
    }
    return nullptr;
}

bool DropFiles(POINT screen, std::vector<CString> files) {
    const HWND target = DropTargetAt(screen);
    if (!target || files.empty()) return false;
    Drop record;
    record.files = std::move(files);
    record.client = screen;
    ScreenToClient(target, &record.client);
    CRect client;
    GetClientRect(target, &client);
    record.inClient = client.PtInRect(record.client);

    DropTable& table = Drops();
    HDROP drop = nullptr;
    {
        std::lock_guard lock(table.mutex);
        const std::uintptr_t key = table.next++;
        table.drops.emplace(key, std::move(record));
        drop = reinterpret_cast<HDROP>(key);
    }
    const auto dispose = [](WPARAM wParam, LPARAM) { DragFinish(reinterpret_cast<HDROP>(wParam)); };
    if (!PostMessageWithPayload(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0, dispose)) {
        DragFinish(drop);
        return false;
    }
    return true;
}

std::vector<CString> FilesFromUriList(std::string_view list) {
    std::vector<CString> files;
    while (!list.empty()) {
        const size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\0')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') continue;
        if (std::optional<std::string> path = sys::FileUriToPath(line)) {
            files.emplace_back(*path);
            continue;
        }
        // The entry itself may name a remote place; only its scheme is worth a line.
        const std::string_view scheme = line.substr(0, std::min(line.find(':'), std::size_t{16}));
        platform_log::Write(platform_log::Level::Warning,
                            "A dropped entry was left out: not a file of this machine (scheme \"%.*s\").",
                            static_cast<int>(scheme.size()), scheme.data());
    }
    return files;
}

}  // namespace ui
