#include "selfcheck/PackInstall.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "core/Logger.h"
#include "online/Md5Helpers.h"
#include "platform/archives/SafeExtract.h"
#include "platform/media/DecodeProbe.h"
#include "platform/sys/Profile.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UserFonts.h"

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kFontFile[] = L"华文楷体.ttf";
constexpr const wchar_t* kCodecSections[] = {L"Codec", L"DC-BASS", L"FFDshow", L"Real", L"Wmv"};
// A list naming more files than this in a section is not one the program wrote.
constexpr int kMaxCodecsPerSection = 10000;

void Post(const AutoCheckTask& task, UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessage(task.dialog, message, wParam, lParam);
}

CString Formatted(const wchar_t* format, const CString& value) {
    CString text;
    text.Format(format, value.GetString());
    return text;
}

// True when path names an existing regular file that lies inside folder once every link is resolved.
bool IsRegularFileInside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return false;
    const fs::path resolved = fs::canonical(path, ec);
    if (ec || !fs::is_regular_file(resolved, ec)) return false;
    const auto [rootEnd, at] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    return rootEnd == root.end() && at != resolved.end();
}

// The file a codec list names, its "\" turned into "/".
CString CodecPath(const CString& programFolder, const CString& sourcePath, const CString& file) {
    CString path = programFolder + L"/" + sourcePath + L"/" + file;
    path.Replace(L'\\', L'/');
    return path;
}

}  // namespace

CString FindChildNoCase(const CString& folder, const CString& name) {
    std::error_code ec;
    const CString wanted = CString(name).MakeLower();
    for (fs::directory_iterator it(fs::path(folder.ToUtf8()), ec), end; !ec && it != end; it.increment(ec)) {
        const CString child = CString(it->path().filename().string());
        if (CString(child).MakeLower() == wanted) return folder + L"/" + child;
    }
    return folder + L"/" + name;
}

namespace {

// Every child of folder named name without case, in listing order.
std::vector<CString> ChildrenNoCase(const CString& folder, const CString& name) {
    std::vector<CString> out;
    std::error_code ec;
    const CString wanted = CString(name).MakeLower();
    for (fs::directory_iterator it(fs::path(folder.ToUtf8()), ec), end; !ec && it != end; it.increment(ec)) {
        const CString child = CString(it->path().filename().string());
        if (CString(child).MakeLower() == wanted) out.push_back(folder + L"/" + child);
    }
    return out;
}

bool FindExisting(const CString& folder, const std::vector<CString>& elements, std::size_t at,
                  CString& found) {
    if (at == elements.size()) {
        std::error_code ec;
        found = folder;
        return fs::exists(fs::path(folder.ToUtf8()), ec);
    }
    for (const CString& child : ChildrenNoCase(folder, elements[at])) {
        if (FindExisting(child, elements, at + 1, found)) return true;
    }
    return false;
}

}  // namespace

CString FindPathNoCase(const CString& folder, const std::vector<CString>& elements) {
    CString found;
    if (FindExisting(folder, elements, 0, found)) return found;
    CString path = folder;
    for (const CString& element : elements) path += L"/" + element;
    return path;
}

void WriteCodecRegLog(const CString& programFolder, const CString& text) {
    struct timeval now {};
    gettimeofday(&now, nullptr);
    struct tm local {};
    localtime_r(&now.tv_sec, &local);
    CString path;
    path.Format(L"%s/CodecRegError%04d%02d%02d.log", FindChildNoCase(programFolder, L"log").GetString(),
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    CString line;
    line.Format(L"[%02d:%02d:%02d.%03d]:", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(now.tv_usec / 1000));
    line += text;
    line += L"\n";
    FILE* file = std::fopen(path.ToUtf8().c_str(), "a");
    if (file == nullptr) return;
    const std::string bytes = line.ToUtf8();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

bool VerifyPack(AutoCheckTask& task, SelfCheckRun& run) {
    char digest[33] = {};
    int size = 0;
    const bool read = MD5File(task.packPath.GetString(), digest, &size) != FALSE;
    if (read && static_cast<std::int64_t>(size) == static_cast<std::int64_t>(task.fileSize) &&
        task.md5 == digest)
        return true;
    CString reason;
    reason.Format(L"%s: %d bytes, MD5 %hs; the configuration says %u bytes, MD5 %hs",
                  task.packPath.GetString(), read ? size : -1, read ? digest : "-", task.fileSize,
                  task.md5.c_str());
    LOG_AT(LOG_ERROR, "The pack does not match its configuration: %s", reason.ToUtf8().c_str());
    WriteCodecRegLog(run.programFolder, reason);
    std::error_code ec;
    fs::remove(fs::path(task.packPath.ToUtf8()), ec);
    fs::remove(fs::path(PackSideFile(task.packPath).ToUtf8()), ec);
    Post(task, WM_USER_PACK_FAILED, task.kind, PACK_FAIL_VERIFY);
    return false;
}

bool ExtractPack(AutoCheckTask& task, SelfCheckRun& run, const UnpackLimits& limits) {
    archives::ExtractLimits caps;
    caps.maxTotalBytes = limits.maxTotalBytes;
    caps.maxEntries = limits.maxEntries;
    caps.firstElement = task.kind == PACK_FONT ? "XFont" : "Codec";
    std::string failure;
    const archives::ExtractResult result =
        archives::SafeExtract(task.packPath.ToUtf8(), run.programFolder.ToUtf8(), caps, &failure);
    if (result == archives::ExtractResult::Ok) return true;
    WriteCodecRegLog(run.programFolder,
                     CString(std::string(archives::ExtractResultName(result)) + ": " + failure));
    WriteCodecRegLog(run.programFolder, L"解压失败");
    Post(task, WM_USER_PACK_ABORT, task.kind, 0);
    return false;
}

bool CheckUnpackedVersion(AutoCheckTask& task, SelfCheckRun& run, const CString& folder) {
    const CString verIni = FindPathNoCase(run.programFolder, {folder, L"ver.ini"});
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(verIni.ToUtf8()), ec)) return false;
    CString local;
    (void)profile::ReadString(verIni, folder, L"ver", local);
    // Read as decimal numbers, as the versions always were: "6.2" is newer than "6.10".
    if (std::wcstod(task.ver.GetString(), nullptr) <= std::wcstod(local.GetString(), nullptr)) return false;
    if (task.refetched.exchange(true)) {
        CString text;
        text.Format(L"pack %s version %s is still older than the configuration's %s",
                    task.packPath.GetString(), local.GetString(), task.ver.GetString());
        WriteCodecRegLog(run.programFolder, text);
        Post(task, WM_USER_PACK_ABORT, task.kind, 0);
        return true;
    }
    fs::remove(fs::path(task.packPath.ToUtf8()), ec);
    Post(task, WM_USER_PACK_OUTDATED, task.kind, 0);
    return true;
}

bool RegisterCodecs(AutoCheckTask& task, SelfCheckRun& run) {
    const CString list = FindPathNoCase(run.programFolder, {L"Codec", L"CodecReg.ini"});
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(list.ToUtf8()), ec)) {
        WriteCodecRegLog(run.programFolder, Formatted(L"strCodecRegPath == %s 错误", list));
        Post(task, WM_USER_PACK_ABORT, task.kind, 0);
        return false;
    }
    const auto countOf = [&](const wchar_t* section) {
        const int num = static_cast<int>(GetPrivateProfileInt(section, L"Num", 0, list));
        return num < 0 ? 0 : std::min(num, kMaxCodecsPerSection);
    };
    int total = 0;
    for (const wchar_t* section : kCodecSections) total += countOf(section);
    const fs::path programFolder(run.programFolder.ToUtf8());
    int counter = 0;
    for (const wchar_t* section : kCodecSections) {
        if (run.stop.load()) return false;
        const int num = countOf(section);
        CString sourcePath;
        (void)profile::ReadString(list, section, L"SourcePath", sourcePath);
        for (int i = 1; i <= num; ++i) {
            ++counter;
            CString key;
            key.Format(L"Source%d", i);
            CString file;
            (void)profile::ReadString(list, section, key, file);
            const CString path = CodecPath(run.programFolder, sourcePath, file);
            const fs::path target(path.ToUtf8());
            if (!fs::exists(fs::symlink_status(target, ec))) {
                WriteCodecRegLog(run.programFolder, Formatted(L"文件不存在： %s", path));
                continue;
            }
            if (!IsRegularFileInside(target, programFolder)) {
                WriteCodecRegLog(run.programFolder, Formatted(L"不在程序目录中的文件已拒绝： %s", path));
                continue;
            }
            const bool registered = run.registrar && run.registrar(path);
            if (!registered) WriteCodecRegLog(run.programFolder, Formatted(L"strFileName == %s 错误", path));
            auto done = std::make_unique<CodecRegistered>();
            done->file = path;
            done->registered = registered;
            done->percent = counter * 100 / total;
            task.registrationPercent.store(done->percent);
            (void)ui::PostOwnedLParam(task.dialog, WM_USER_CODEC_REGISTERED, task.kind, std::move(done));
        }
    }
    return true;
}

void RunUnpackStep(AutoCheckTask& task, SelfCheckRun& run, const UnpackLimits& limits) {
    if (!VerifyPack(task, run) || !ExtractPack(task, run, limits)) return;
    if (task.kind == PACK_DECODER) {
        if (CheckUnpackedVersion(task, run, L"Codec")) return;
        (void)RegisterCodecs(task, run);
        return;
    }
    if (CheckUnpackedVersion(task, run, L"XFont")) return;
    Post(task, WM_USER_FONT_PACK_READY, task.kind, 0);
}

bool InstallXFont(const CString& programFolder, std::wstring* family) {
    const CString font = FindPathNoCase(programFolder, {L"XFont", kFontFile});
    std::string failure;
    if (ui::InstallUserFont(font.ToUtf8(), family, &failure)) return true;
    WriteCodecRegLog(programFolder, CString(font.ToUtf8() + ": " + failure));
    return false;
}

bool ProgramFormatsDecode(const CString& /*file*/) {
    // What registering the codecs was for: the formats of the program's songs and videos decode.
    for (const char* codec : {"mp3", "aac", "h264", "mpeg4", "wmav2"}) {
        if (!media::CanDecodeCodec(codec)) return false;
    }
    return true;
}
