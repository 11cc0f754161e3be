#include "selfcheck/PackDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <vector>

#include "core/Logger.h"
#include "core/Paths.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Files.h"
#include "platform/sys/Profile.h"
#include "platform/sys/UserFolders.h"
#include "platform/ui/MessageQueue.h"

namespace {

constexpr int kConfigConnectMs = 13000;
// The configuration is a few lines; anything far larger is not one.
constexpr std::int64_t kConfigReplyCap = 256 * 1024;
// Slower than this over kPackStallMs counts as stalled.
constexpr int kPackStallMs = 30000;
constexpr std::int64_t kPackMinBytesPerSecond = 1024;

// An open file that closes itself.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    bool Ok() const { return m_fd >= 0; }
    int Get() const { return m_fd; }
    void Close() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }
    void Reset(int fd) {
        Close();
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

bool WriteAllAt(int fd, const char* data, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, data, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t FileSizeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

void Post(const AutoCheckTask& task, UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessage(task.dialog, message, wParam, lParam);
}

void PostFailure(const AutoCheckTask& task, PackFailure code) {
    Post(task, WM_USER_PACK_FAILED, task.kind, code);
}

// The side-file record: the decimal digits of count followed by zero bytes.
std::string SideRecord(std::int64_t count) {
    std::string record(kPackSideFileBytes, '\0');
    const std::string digits = std::to_string(count);
    record.replace(0, digits.size(), digits);
    return record;
}

// The count a side file holds; -1 when it holds no number.
std::int64_t ReadSideRecord(int fd) {
    char bytes[kPackSideFileBytes + 1] = {};
    const ssize_t n = pread(fd, bytes, kPackSideFileBytes, 0);
    if (n <= 0 || bytes[0] < '0' || bytes[0] > '9') return -1;
    return std::strtoll(bytes, nullptr, 10);
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The answer's "Content-Range: bytes <first>-<last>/<total>" first byte; -1 when it cannot be read.
std::int64_t RangeStart(const net::HttpResponse& answer) {
    const std::string range = answer.Header("Content-Range");
    const std::size_t at = range.find("bytes ");
    if (at == std::string::npos) return -1;
    const char* digits = range.c_str() + at + 6;
    if (*digits < '0' || *digits > '9') return -1;
    return std::strtoll(digits, nullptr, 10);
}

// The pack's two files while a download runs.
struct PackFiles {
    std::string pack;
    std::string side;
    Fd packFd;
    Fd sideFd;

    bool OpenFresh() {
        packFd.Reset(open(pack.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        sideFd.Reset(open(side.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        return packFd.Ok() && sideFd.Ok();
    }
    bool OpenExisting() {
        packFd.Reset(open(pack.c_str(), O_RDWR | O_CLOEXEC));
        sideFd.Reset(open(side.c_str(), O_RDWR | O_CLOEXEC));
        return packFd.Ok() && sideFd.Ok();
    }
    // Back to nothing stored, keeping the files open.
    bool Restart() { return ftruncate(packFd.Get(), 0) == 0 && ftruncate(sideFd.Get(), 0) == 0; }
    void DeleteBoth() {
        packFd.Close();
        sideFd.Close();
        unlink(pack.c_str());
        unlink(side.c_str());
    }
};

}  // namespace

CString PackSideFile(const CString& packPath) {
    return packPath + L".cfg";
}

CString GetConfigSection(int kind) {
    switch (kind) {
        case PACK_DECODER:
            return L"Main";
        case PACK_FONT:
            return L"MainXFont";
        case PACK_FLASH:
            return L"MainFlashPlug";
        case PACK_MEDIA_PLAYER:
            return L"MainMedPl";
        default:
            return L"";
    }
}

CString GetPackFolder() {
    return CString(sys::GetAppDataFolder()) + L"/ZAQOVI";
}

bool IsTrustedPackAddress(const std::string& url) {
    if (!net::IsHttpUrl(url)) return false;
    const std::string lower = LowerAscii(url);
    if (lower.rfind("https://", 0) == 0) return true;
    if (lower.rfind("http://", 0) != 0) return false;
    std::string_view rest = std::string_view(lower).substr(7);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    std::string_view host = rest;
    if (!host.empty() && host.front() == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

void RunPackConfigStep(AutoCheckTask& task, SelfCheckRun& run) {
    if (run.configBase.IsEmpty()) return;
    const std::string url = (run.configBase + task.serviceConfigName).ToUtf8();
    if (!IsTrustedPackAddress(url)) {
        LOG_AT(LOG_ERROR, "The pack configuration address %s is neither https nor local; not fetched.",
               url.c_str());
        PostFailure(task, PACK_FAIL_READ);
        return;
    }
    net::HttpRequest request = net::HttpRequest::Get(url);
    request.connectTimeoutMs = kConfigConnectMs;
    request.stallTimeoutMs = kConfigConnectMs;
    // A small answer: a server dripping it must not keep the repair waiting longer than one that is silent.
    request.timeoutMs = kConfigConnectMs;
    request.fresh = true;
    request.maxRedirects = 0;
    request.maxBodyBytes = kConfigReplyCap;
    request.cancel = &run.stop;
    const net::HttpResponse reply = net::Perform(request);
    if (run.stop.load()) return;
    if (!reply.Ok()) {
        LOG_AT(LOG_ERROR, "The pack configuration could not be fetched: %s", reply.error.c_str());
        PostFailure(task, PACK_FAIL_READ);
        return;
    }
    if (!reply.Succeeded() || reply.body.find("[Main]") == std::string::npos) return;

    const CString localPath = run.programFolder + L"/" + task.localConfigName;
    const std::string local = localPath.ToUtf8();
    std::lock_guard<std::mutex> lock(run.configLock);
    // The copy is replaced whole through a temporary file, so a reader never sees half of it.
    const std::string temporary = local + ".new";
    {
        Fd out(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (!out.Ok() || !WriteAllAt(out.Get(), reply.body.data(), reply.body.size(), 0) ||
            rename(temporary.c_str(), local.c_str()) != 0) {
            LOG_AT(LOG_ERROR, "The pack configuration copy %s could not be written.", local.c_str());
            unlink(temporary.c_str());
            return;
        }
    }
    profile::FlushCache();
    const CString section = GetConfigSection(task.kind);
    CString value;
    (void)profile::ReadString(localPath, section, L"Ver", task.ver);
    (void)profile::ReadString(localPath, section, L"UpdateURL", task.updateUrl);
    (void)profile::ReadString(localPath, section, L"FileSize", value);
    const unsigned long long size = std::wcstoull(value.GetString(), nullptr, 10);
    task.fileSize = value.GetLength() > 0 && value[0] >= L'0' && value[0] <= L'9' && size <= 0xFFFFFFFFull
                        ? static_cast<std::uint32_t>(size)
                        : 0;
    (void)profile::ReadString(localPath, section, L"MD5", value);
    task.md5 = LowerAscii(value.ToUtf8());
    const bool installed = run.installed ? run.installed(task.kind) : false;
    if (task.fileSize > 0 && !installed) Post(task, WM_USER_PACK_CONFIG_READY, task.kind, 0);
}

bool DownloadPackResumable(AutoCheckTask& task, SelfCheckRun& run) {
    PackFiles files;
    files.pack = task.packPath.ToUtf8();
    files.side = PackSideFile(task.packPath).ToUtf8();
    const bool havePack = FileExists(files.pack);
    const bool haveSide = FileExists(files.side);
    if (havePack && !haveSide) {
        Post(task, WM_USER_PACK_DL_DONE, task.kind, 0);
        return true;
    }
    if (task.fileSize == 0 || task.fileSize > run.maxPackBytes) {
        LOG_AT(LOG_ERROR, "The pack %s announces %u bytes; the limit is %llu.", files.pack.c_str(),
               task.fileSize, static_cast<unsigned long long>(run.maxPackBytes));
        PostFailure(task, PACK_FAIL_VERIFY);
        return false;
    }
    const std::string url = task.updateUrl.ToUtf8();
    if (!IsTrustedPackAddress(url)) {
        LOG_AT(LOG_ERROR, "The pack address %s is neither https nor local; not fetched.", url.c_str());
        PostFailure(task, PACK_FAIL_OPEN);
        return false;
    }

    std::int64_t count = 0;
    bool opened = false;
    if (havePack && haveSide) {
        opened = files.OpenExisting();
        if (opened) {
            count = ReadSideRecord(files.sideFd.Get());
            // A record that does not match what the pack holds cannot be trusted to resume from.
            if (count < 0 || count != FileSizeOf(files.pack) || count > task.fileSize) {
                count = 0;
                opened = files.Restart();
            }
        }
    } else {
        if (haveSide) unlink(files.side.c_str());
        (void)CreateFolderTree(GetParentFolder(task.packPath));
        opened = files.OpenFresh();
    }
    if (!opened) {
        LOG_AT(LOG_ERROR, "The pack %s or its side file cannot be opened: %s", files.pack.c_str(),
               std::strerror(errno));
        PostFailure(task, PACK_FAIL_OPEN);
        return false;
    }
    const std::int64_t asked = count;

    PackFailure failure = PACK_FAIL_READ;
    bool failed = false;
    bool deleteBoth = false;
    std::vector<char> block;
    block.reserve(kPackBlockBytes);

    const auto storeBlock = [&]() -> bool {
        if (block.empty()) return true;
        if (!WriteAllAt(files.packFd.Get(), block.data(), block.size(), static_cast<off_t>(count)))
            return false;
        count += static_cast<std::int64_t>(block.size());
        const std::string record = SideRecord(count);
        if (!WriteAllAt(files.sideFd.Get(), record.data(), record.size(), 0)) return false;
        block.clear();
        task.bytesDownloaded.store(count);
        Post(task, WM_USER_PACK_DL_PROGRESS, task.kind, static_cast<LPARAM>(task.fileSize));
        return true;
    };
    const auto fail = [&](PackFailure code, bool removeFiles) {
        failed = true;
        failure = code;
        deleteBoth = removeFiles;
        return false;
    };

    net::HttpRequest request = net::HttpRequest::Get(url);
    request.userAgent = "HttpDownload";
    request.headers.emplace_back("Range", "bytes=" + std::to_string(asked) + "-");
    request.useSystemProxy = false;
    request.maxRedirects = 0;
    request.maxBodyBytes = static_cast<std::int64_t>(task.fileSize) + 1;
    // A pack may take as long as it keeps moving; a server that stops or drips it ends the try, and the next
    // one resumes from the bytes kept.
    request.stallTimeoutMs = kPackStallMs;
    request.minBytesPerSecond = kPackMinBytesPerSecond;
    request.cancel = &run.stop;
    request.onAnswer = [&](const net::HttpResponse& answer) -> bool {
        if (answer.status >= 400 && answer.status <= 599) return fail(PACK_FAIL_HTTP_STATUS, true);
        if (answer.contentLength == 0) return fail(PACK_FAIL_EMPTY, false);
        if (answer.status == 200) {
            // The server sends the whole pack whatever was asked: start again from its first byte.
            if (asked != 0) {
                count = 0;
                if (!files.Restart()) return fail(PACK_FAIL_READ, false);
            }
            return true;
        }
        if (answer.status == 206 && RangeStart(answer) == asked) return true;
        LOG_AT(LOG_ERROR, "The pack server answered %ld (range %s) to a request from byte %lld.",
               answer.status, answer.Header("Content-Range").c_str(), static_cast<long long>(asked));
        return fail(PACK_FAIL_OPEN, false);
    };
    const net::HttpResponse reply = net::Perform(request, [&](const char* data, std::size_t size) -> bool {
        while (size > 0) {
            if (count + static_cast<std::int64_t>(block.size() + size) > task.fileSize) {
                LOG_AT(LOG_ERROR, "The pack %s grows past its %u bytes.", files.pack.c_str(), task.fileSize);
                return fail(PACK_FAIL_VERIFY, true);
            }
            const std::size_t take = std::min(size, kPackBlockBytes - block.size());
            block.insert(block.end(), data, data + take);
            data += take;
            size -= take;
            if (block.size() == kPackBlockBytes) {
                if (!storeBlock()) return fail(PACK_FAIL_READ, false);
                // The stop is seen between blocks.
                if (run.stop.load()) return false;
            }
        }
        return true;
    });

    if (!failed && !run.stop.load() && !storeBlock()) fail(PACK_FAIL_READ, false);
    if (run.stop.load() && !failed) return false;
    if (!failed) {
        if (reply.result == net::NetResult::Ok) {
            if (reply.status >= 400 && reply.status <= 599) {
                fail(PACK_FAIL_HTTP_STATUS, true);
            } else if (reply.contentLength == 0) {
                fail(PACK_FAIL_EMPTY, false);
            } else if (count != task.fileSize) {
                fail(PACK_FAIL_SHORT, false);
            }
        } else if (reply.result == net::NetResult::TooLarge) {
            fail(PACK_FAIL_VERIFY, true);
        } else if (reply.result == net::NetResult::Truncated) {
            fail(PACK_FAIL_SHORT, false);
        } else if (reply.status == 0) {
            fail(PACK_FAIL_OPEN, false);
        } else {
            fail(PACK_FAIL_READ, false);
        }
    }
    if (failed) {
        LOG_AT(LOG_ERROR, "The pack download %s ended with code %d after %lld bytes (%s).", url.c_str(),
               static_cast<int>(failure), static_cast<long long>(count), reply.error.c_str());
        if (deleteBoth) {
            files.DeleteBoth();
        } else {
            files.packFd.Close();
            files.sideFd.Close();
        }
        PostFailure(task, failure);
        return false;
    }
    files.packFd.Close();
    files.sideFd.Close();
    unlink(files.side.c_str());
    Post(task, WM_USER_PACK_DL_DONE, task.kind, 0);
    return true;
}
