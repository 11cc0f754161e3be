/*
 * Copies a font file into the user's font folder and makes it usable at once. The copy goes
 * through a temporary file, is then loaded by the font resolver under its final path, and is last
 * of all announced to the open windows. A failing step leaves through one helper that logs and
 * reports the reason, while a font cache that cannot be refreshed only costs a warning.
 */
#include "platform/ui/UserFonts.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/base/PlatformLog.h"
#include "platform/gdi/FontResolver.h"
#include "platform/sys/UserFolders.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

// A window that does not answer within this time is skipped; the font is installed either way.
constexpr UINT kFontChangeTimeoutMs = 2000;

// Logs before moving the reason out, since the move may leave the string empty.
bool Refuse(std::string* failure, const std::string& fontFile, std::string reason) {
    platform_log::Write(platform_log::Level::Error, "Font %s not installed: %s", fontFile.c_str(),
                        reason.c_str());
    if (failure != nullptr) *failure = std::move(reason);
    return false;
}

BOOL CollectWindow(HWND hwnd, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

}  // namespace

bool InstallUserFont(const std::string& fontFile, std::wstring* family, std::string* failure) {
    std::error_code ec;
    const fs::path source(fontFile);
    if (!fs::is_regular_file(source, ec)) return Refuse(failure, fontFile, "the file does not exist");
    const fs::path folder(sys::GetUserFontFolder());
    fs::create_directories(folder, ec);
    if (ec) return Refuse(failure, fontFile, "cannot create " + folder.string() + ": " + ec.message());

    // Copied under a temporary name and renamed, so that a reader never sees half a font.
    const fs::path target = folder / source.filename();
    // mkstemp writes the chosen name over the X's in place, so this string is the real path
    // afterwards. Lying in the target folder keeps the rename within one file system.
    std::string temporary = (folder / ("." + source.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return Refuse(failure, fontFile, "cannot create a file in " + folder.string());
    close(fd);
    // mkstemp has already created the file, so without overwrite_existing the copy would fail.
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::permissions(temporary, fs::perms(0644), ec);
    if (!ec) fs::rename(temporary, target, ec);
    if (ec) {
        // A second error code keeps the cleanup from replacing the reason reported below.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return Refuse(failure, fontFile, "cannot copy into " + folder.string() + ": " + ec.message());
    }

    std::wstring firstFamily;
    if (!gdi::AddPrivateFontFile(target.string(), &firstFamily)) {
        fs::remove(target, ec);
        return Refuse(failure, fontFile, "the file holds no font");
    }
    if (!gdi::RefreshFontFolderCache(folder.string())) {
        platform_log::Write(platform_log::Level::Warning, "Font folder %s: the font cache was not refreshed",
                            folder.string().c_str());
    }
    if (family != nullptr) *family = firstFamily;

    std::vector<HWND> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd : windows) {
        SendMessageTimeout(hwnd, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, kFontChangeTimeoutMs, nullptr);
    }
    return true;
}

}  // namespace ui
