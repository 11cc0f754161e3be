#include "lyrics/LyricNeighbours.h"

#include <atomic>

#include "core/Logger.h"

void ILyricNeighbours::ShowMessageBox(HWND /*owner*/, const CString& text, const CString& caption) {
    LOG_AT(LOG_INFO, "LyricMgr message box [%s]: %s", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
}

namespace LyricNeighbours {
namespace {

ILyricNeighbours g_defaults;
std::atomic<ILyricNeighbours*> g_installed{nullptr};

}  // namespace

ILyricNeighbours& Get() {
    ILyricNeighbours* installed = g_installed.load();
    return installed != nullptr ? *installed : g_defaults;
}

void Install(ILyricNeighbours* neighbours) {
    g_installed.store(neighbours);
}

}  // namespace LyricNeighbours
