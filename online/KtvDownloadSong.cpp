#include "online/KtvDownloadSong.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Logger.h"
#include "online/OnlineNeighbours.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/MessageQueue.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool IsSet(HANDLE event) {
    return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

class CSongTransfer {
public:
    enum class End { Going, Quit, Stop, Failed };

    CSongTransfer(const std::string& target, const std::string& side, std::uint32_t offset,
                  SongDownloadTask* task)
        : m_target(target), m_side(side), m_offset(offset), m_received(offset), m_task(task) {}

    End end = End::Going;
    std::atomic<bool> cancel{false};

    // Between pieces and while the server is silent.
    void PollEvents() {
        if (end != End::Going) return;
        if (IsSet(OnlineNeighbours::Get().GetQuitEvent())) {
            end = End::Quit;
        } else if (IsSet(OnlineNeighbours::Get().GetDownloadStopEvent())) {
            end = End::Stop;
        }
        if (end != End::Going) cancel.store(true);
    }

    bool OnAnswer(const net::HttpResponse& answer) {
        if (answer.status != 200 && answer.status != 206) return Failed("status");
        if (answer.contentLength == 0) return Failed("empty answer");
        if (m_offset > 0 && answer.status == 200) {
            // The server ignored the range: the whole song comes again.
            m_offset = 0;
            m_received = 0;
        }
        m_length = answer.contentLength;
        m_file.reset(std::fopen(m_target.c_str(), m_offset == 0 ? "wb" : "rb+"));
        if (!m_file ||
            (m_offset > 0 && std::fseek(m_file.get(), static_cast<long>(m_offset), SEEK_SET) != 0)) {
            LOG_AT(LOG_ERROR, "KtvDownloadSongThread _wfopen_s error. FilePath:%s", m_target.c_str());
            return Failed(nullptr);
        }
        m_sideFile.reset(std::fopen(m_side.c_str(), "wb"));
        if (!m_sideFile) return Failed("side file");
        return true;
    }

    bool OnBody(const char* data, std::size_t size) {
        while (size > 0) {
            PollEvents();
            if (end != End::Going) return false;
            const std::size_t piece = std::min<std::size_t>(size, kSongPieceBytes);
            if (!WritePiece(data, piece)) return false;
            data += piece;
            size -= piece;
        }
        return true;
    }

    bool Complete() const { return m_file && (m_length < 0 || m_received >= m_offset + m_length); }

    void CloseFiles() {
        m_file.reset();
        m_sideFile.reset();
    }

private:
    bool Failed(const char* why) {
        if (why) LOG_AT(LOG_ERROR, "KtvDownloadSongThread failed (%s): %s", why, m_target.c_str());
        end = End::Failed;
        return false;
    }

    bool WritePiece(const char* data, std::size_t size) {
        if (std::fwrite(data, 1, size, m_file.get()) != size || std::fflush(m_file.get()) != 0)
            return Failed("write");
        m_received += size;
        if (m_received > 0xFFFFFFFFull) return Failed("too large");
        const auto count = static_cast<std::uint32_t>(m_received);
        const unsigned char field[4] = {
            static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
            static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
        if (std::fseek(m_sideFile.get(), 0, SEEK_SET) != 0 ||
            std::fwrite(field, 1, 4, m_sideFile.get()) != 4 || std::fflush(m_sideFile.get()) != 0) {
            return Failed("side file write");
        }
        LPARAM percent = 0;
        if (m_length > 0) {
            const std::uint64_t whole = m_offset + static_cast<std::uint64_t>(m_length);
            percent = static_cast<LPARAM>(std::min<std::uint64_t>(m_received * 100 / whole, 100));
        }
        if (m_task->owner)
            PostMessage(m_task->owner, WM_USER_SONG_DL_PROGRESS, reinterpret_cast<WPARAM>(m_task), percent);
        return true;
    }

    std::string m_target;
    std::string m_side;
    std::uint64_t m_offset;
    std::uint64_t m_received;
    std::int64_t m_length = -1;
    SongDownloadTask* m_task;
    FilePtr m_file;
    FilePtr m_sideFile;
};

}  // namespace

DWORD KtvDownloadSongThread(LPVOID param) {
    auto* task = static_cast<SongDownloadTask*>(param);
    if (!task) return 0;
    const DWORD threadId = GetCurrentThreadId();
    const auto post = [&](UINT message, WPARAM wParam) {
        if (task->owner) PostMessage(task->owner, message, wParam, static_cast<LPARAM>(threadId));
    };
    const auto fail = [&] { post(WM_USER_SONG_DL_FAILED, reinterpret_cast<WPARAM>(task)); };

    const std::string url = task->url.ToUtf8();
    const std::string target = task->targetPath.ToUtf8();
    const std::string side = target + ".cfg";
    if (!net::IsHttpUrl(url) ||
        !IsPathInsideFolder(task->targetPath, OnlineNeighbours::Get().GetSongFolder())) {
        LOG_AT(LOG_ERROR, "KtvDownloadSongThread refused: %s -> %s", url.c_str(), target.c_str());
        fail();
        return 0;
    }

    namespace fs = std::filesystem;
    std::error_code error;
    // The song folder (or the one under it the name rule chose) may not be there yet: a folder the user
    // just picked in the settings, or one removed since.
    const fs::path folder = fs::path(target).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        if (error) {
            LOG_AT(LOG_ERROR, "KtvDownloadSongThread could not make the folder %s: %s", folder.c_str(),
                   error.message().c_str());
            fail();
            return 0;
        }
    }
    std::uint32_t offset = 0;
    const bool hasTarget = fs::exists(target, error);
    if (FilePtr sideFile{std::fopen(side.c_str(), "rb")}) {
        if (!hasTarget) {
            sideFile.reset();
            fs::remove(side, error);  // a stale count
        } else {
            unsigned char field[4] = {};
            if (std::fread(field, 1, 4, sideFile.get()) == 4) {
                offset = field[0] | (field[1] << 8) | (field[2] << 16) |
                         (static_cast<std::uint32_t>(field[3]) << 24);
            }
        }
    }

    CSongTransfer transfer(target, side, offset, task);
    net::HttpRequest request = net::HttpRequest::Get(url);
    request.headers = {{"Accept", "*/*"}, {"UA-CPU", "x86"}, {"Connection", "Keep-Alive"}};
    if (offset > 0) request.headers.emplace_back("Range", "bytes=" + std::to_string(offset) + "-");
    request.userAgent = "NSPlayer/11.0.5721.5251 WMFSDK/11.0";
    request.useSystemProxy = false;
    request.stallTimeoutMs = kSongStallMs;
    request.minBytesPerSecond = kSongMinBytesPerSecond;
    request.maxBodyBytes = 0xFFFFFFFFll;
    request.cancel = &transfer.cancel;
    request.progress = [&](const net::Progress&) { transfer.PollEvents(); };
    request.onAnswer = [&](const net::HttpResponse& answer) { return transfer.OnAnswer(answer); };
    const net::HttpResponse response = net::Perform(
        request, [&](const char* data, std::size_t size) { return transfer.OnBody(data, size); });

    switch (transfer.end) {
        case CSongTransfer::End::Quit:
            return 0;
        case CSongTransfer::End::Stop:
            post(WM_USER_SONG_DL_FAILED, 0);
            return 0;
        case CSongTransfer::End::Failed:
            fail();
            return 0;
        case CSongTransfer::End::Going:
            break;
    }
    if (response.status == 0) {
        LOG_AT(LOG_ERROR, "KtvDownloadSongThread InternetOpenUrl error.URL:%s (%s)", url.c_str(),
               response.error.c_str());
        fail();
        return 0;
    }
    if (!response.Ok() || !transfer.Complete()) {
        LOG_AT(LOG_ERROR, "KtvDownloadSongThread failed (status %ld, %s): %s", response.status,
               response.error.c_str(), target.c_str());
        fail();
        return 0;
    }
    transfer.CloseFiles();
    fs::remove(side, error);
    post(WM_USER_SONG_DL_DONE, reinterpret_cast<WPARAM>(task));
    return 0;
}
