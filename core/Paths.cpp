#include "core/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kModuleBufferSize = 1024;
// One pair of buffers per thread: the watchdog's and the workers' threads ask for the names too.
thread_local wchar_t g_modulePath[kModuleBufferSize];
thread_local wchar_t g_moduleFileNamePart[kModuleBufferSize];

const wchar_t* CopyToBuffer(const CString& text, wchar_t (&buffer)[kModuleBufferSize]) {
    const std::size_t length = std::min<std::size_t>(text.GetLength(), kModuleBufferSize - 1);
    std::wmemcpy(buffer, text.GetString(), length);
    buffer[length] = L'\0';
    return buffer;
}

bool EndsWithSlash(const CString& path) {
    return !path.IsEmpty() && path[path.GetLength() - 1] == L'/';
}

CString JoinPath(const CString& folder, const CString& name) {
    return EndsWithSlash(folder) ? folder + name : folder + L"/" + name;
}

// Five names are tried 100 ms apart, as recordings always were; should all five exist, the number of the
// fifth counts on, so that a recording never overwrites an older file.
CString MakeNewFileName(const CString& folder, const wchar_t* format) {
    constexpr int kTimedAttempts = 5;
    constexpr DWORD kCountedAttempts = 1000;
    CString name;
    DWORD number = 0;
    for (int attempt = 1; attempt <= kTimedAttempts; ++attempt) {
        SYSTEMTIME now;
        GetSystemTime(&now);
        number = static_cast<DWORD>(now.wMinute) * 16777216u + static_cast<DWORD>(now.wSecond) * 65536u +
                 now.wMilliseconds;
        name.Format(format, folder.GetString(), static_cast<LONG>(number));
        if (!PathFileExists(name)) return name;
        if (attempt < kTimedAttempts) Sleep(100);
    }
    for (DWORD step = 1; step <= kCountedAttempts; ++step) {
        name.Format(format, folder.GetString(), static_cast<LONG>(number + step));
        if (!PathFileExists(name)) return name;
    }
    LOG_AT(LOG_ERROR, "No free file name for <%ls> in <%ls>.", format, folder.GetString());
    return CString();
}

// The trash's Path= key holds the absolute path percent-encoded, "/" kept.
std::string EncodeTrashPath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char ch : path) {
        if (std::isalnum(ch) || std::strchr("-._~/", ch) != nullptr) {
            out.push_back(static_cast<char>(ch));
        } else {
            out.push_back('%');
            out.push_back(kHex[ch >> 4]);
            out.push_back(kHex[ch & 15]);
        }
    }
    return out;
}

fs::path TrashFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return fs::path(dataHome) / "Trash";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return fs::path(home) / ".local/share/Trash";
    return fs::path();
}

bool MakePrivateFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return fs::is_directory(folder);
    return false;
}

bool DeleteTree(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    if (ec) return false;
    for (const fs::path& entry : entries) {
        const fs::file_status status = fs::symlink_status(entry, ec);
        if (ec) return false;
        if (status.type() == fs::file_type::directory) {
            if (!DeleteTree(entry)) return false;
        } else if (!fs::remove(entry, ec) || ec) {
            return false;
        }
    }
    return fs::remove(folder, ec) && !ec;
}

bool IsPlainFileName(const CString& name) {
    return !name.IsEmpty() && name.Find(L'/') < 0 && name != L"." && name != L"..";
}

}  // namespace

CString GetModuleDir() {
    const CString exePath = sys::GetExecutablePath();
    const int slash = exePath.ReverseFind(L'/');
    return slash >= 0 ? exePath.Left(slash) : CString();
}

const wchar_t* GetModulePath() {
    return CopyToBuffer(GetModuleDir(), g_modulePath);
}

const wchar_t* GetModuleFileNamePart(int flag) {
    const CString exePath = sys::GetExecutablePath();
    if (flag != 0) return CopyToBuffer(exePath, g_moduleFileNamePart);
    const int slash = exePath.ReverseFind(L'/');
    if (slash < 0) return nullptr;
    return CopyToBuffer(exePath.Mid(slash), g_moduleFileNamePart);
}

CString GetRootPath() {
    // The last "bin/" that is a whole path element, found without case; the path itself keeps its case.
    const CString exePath = sys::GetExecutablePath();
    const std::wstring lower = text::ToLower(exePath.view());
    std::size_t pos = lower.rfind(L"bin/");
    while (pos != std::wstring::npos) {
        if (pos == 0 || lower[pos - 1] == L'/') return exePath.Left(static_cast<int>(pos));
        pos = lower.rfind(L"bin/", pos - 1);
    }
    return CString();
}

CString GetSkinFolder() {
    return GetRootPath() + L"SkinFile";
}

bool IsPathInsideFolder(const CString& path, const CString& folder) {
    if (path.IsEmpty() || folder.IsEmpty()) return false;
    namespace fs = std::filesystem;
    const fs::path file = fs::path(path.ToUtf8()).lexically_normal();
    const fs::path base = fs::path(folder.ToUtf8()).lexically_normal();
    if (!file.is_absolute() || !base.is_absolute()) return false;
    for (const auto& part : file) {
        if (part == "..") return false;
    }
    const fs::path relative = file.lexically_relative(base);
    if (relative.empty() || relative == ".") return false;
    return *relative.begin() != ".." && !relative.has_root_path();
}

CString GetParentFolder(const CString& path) {
    const int slash = path.ReverseFind(L'/');
    if (slash < 0) return CString();
    if (slash == 0) return path.GetLength() > 1 ? CString(L"/") : CString();
    return path.Left(slash);
}

int CreateFolderTree(const CString& path) {
    CString folder = path;
    while (folder.GetLength() > 1 && EndsWithSlash(folder)) folder.Delete(folder.GetLength() - 1);
    if (folder.IsEmpty()) {
        LOG_AT(LOG_ERROR, "Create folder error<>: empty path.");
        return 0;
    }
    if (PathIsDirectory(folder)) return 1;
    const CString parent = GetParentFolder(folder);
    if (parent.IsEmpty()) {
        LOG_AT(LOG_ERROR, "Create folder error<%ls>: no parent folder.", folder.GetString());
        return 0;
    }
    if (!CreateFolderTree(parent)) return 0;
    if (CreateDirectory(folder, nullptr)) return 1;
    const DWORD error = GetLastError();
    // Another thread or process may have made it meanwhile.
    if (PathIsDirectory(folder)) return 1;
    LOG_AT(LOG_ERROR, "Create folder error<%ls><%u>.", folder.GetString(), error);
    return 0;
}

void ForceDeleteFile(const CString& path) {
    const DWORD attributes = GetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    DeleteFile(path);
}

BOOL DeleteToRecycleBin(HWND /*owner*/, const CString& path) {
    std::error_code ec;
    const fs::path source = fs::absolute(fs::path(path.ToUtf8()), ec).lexically_normal();
    if (ec || path.IsEmpty() || !fs::exists(fs::symlink_status(source, ec)) || !source.has_filename()) {
        LOG_AT(LOG_ERROR, "Recycle error<%ls>: no such file.", path.GetString());
        return FALSE;
    }
    const fs::path trash = TrashFolder();
    if (trash.empty() || (fs::create_directories(trash.parent_path(), ec), !MakePrivateFolder(trash)) ||
        !MakePrivateFolder(trash / "files") || !MakePrivateFolder(trash / "info")) {
        LOG_AT(LOG_ERROR, "Recycle error<%ls>: no trash folder.", path.GetString());
        return FALSE;
    }

    const std::string stem = source.stem().string();
    const std::string extension = source.extension().string();
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[48];
    std::snprintf(date, sizeof(date), "%04u-%02u-%02uT%02u:%02u:%02u", static_cast<unsigned>(now.wYear),
                  static_cast<unsigned>(now.wMonth), static_cast<unsigned>(now.wDay),
                  static_cast<unsigned>(now.wHour), static_cast<unsigned>(now.wMinute),
                  static_cast<unsigned>(now.wSecond));
    const std::string info =
        "[Trash Info]\nPath=" + EncodeTrashPath(source.string()) + "\nDeletionDate=" + date + "\n";

    for (int k = 1; k <= 1000; ++k) {
        const std::string name =
            k == 1 ? source.filename().string() : stem + "." + std::to_string(k) + extension;
        const fs::path infoPath = trash / "info" / (name + ".trashinfo");
        const fs::path target = trash / "files" / name;
        // Creating the .trashinfo exclusively reserves the name, as the trash's rules ask.
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            const int error = errno;
            LOG_AT(LOG_ERROR, "Recycle error<%ls><%d>.", path.GetString(), error);
            return FALSE;
        }
        if (fs::exists(fs::symlink_status(target, ec))) {
            ::close(fd);
            ::unlink(infoPath.c_str());
            continue;
        }
        const bool written = ::write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
        ::close(fd);
        if (written && ::rename(source.c_str(), target.c_str()) == 0) return TRUE;
        const int error = errno;
        ::unlink(infoPath.c_str());
        LOG_AT(LOG_ERROR, "Recycle error<%ls><%d>.", path.GetString(), error);
        return FALSE;
    }
    LOG_AT(LOG_ERROR, "Recycle error<%ls>: no free name in the trash.", path.GetString());
    return FALSE;
}

void FindFilesRecursive(const CString& folder, const CString& patterns, bool withSubFolders,
                        std::vector<CString>& out) {
    const CString base = EndsWithSlash(folder) ? folder : folder + L"/";
    std::vector<CString> folders{base};
    if (withSubFolders) {
        CFileFind finder;
        BOOL more = finder.FindFile(base + L"*");
        while (more) {
            more = finder.FindNextFile();
            if (finder.IsDots() || !finder.IsDirectory()) continue;
            folders.push_back(base + finder.GetFileName() + L"/");
        }
    }
    int position = 0;
    CString pattern = patterns.Tokenize(L";", position);
    while (position != -1) {
        for (const CString& searched : folders) {
            CFileFind finder;
            BOOL more = finder.FindFile(searched + pattern);
            while (more) {
                more = finder.FindNextFile();
                if (finder.IsDots()) continue;
                out.push_back(searched + finder.GetFileName());
            }
        }
        pattern = patterns.Tokenize(L";", position);
    }
}

CString MakeRecordFileName(const CString& outputFolder) {
    return MakeNewFileName(outputFolder, L"%s/Vexa_%ld.wmv");
}

CString MakeSoftMixFileName(const CString& outputFolder) {
    return MakeNewFileName(outputFolder, L"%s/SoftMixWave%ld.mp3");
}

int DeleteFolderTree(const CString& folder) {
    std::error_code ec;
    const fs::path root(folder.ToUtf8());
    const fs::file_status status = fs::symlink_status(root, ec);
    if (!fs::exists(status)) return 1;
    if (status.type() != fs::file_type::directory) return 0;
    return DeleteTree(root) ? 1 : 0;
}

void ListSubFolders(const CString& folder, std::vector<CString>& out) {
    CFileFind finder;
    BOOL more = finder.FindFile(JoinPath(folder, L"*"));
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots() || !finder.IsDirectory()) continue;
        out.push_back(finder.GetFileName());
    }
}

BOOL CopyFileBetweenFolders(const CString& name, const CString& targetFolder, const CString& sourceFolder) {
    if (!IsPlainFileName(name)) return FALSE;
    const CString target = JoinPath(targetFolder, name);
    if (GetFileAttributes(target) != INVALID_FILE_ATTRIBUTES)
        SetFileAttributes(target, FILE_ATTRIBUTE_ARCHIVE);
    return CopyFile(JoinPath(sourceFolder, name), target, FALSE);
}

int ReturnFalse(void* /*unused*/) {
    return 0;
}
