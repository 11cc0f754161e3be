#include "online/ResumeDownload.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Logger.h"
#include "core/Paths.h"
#include "online/OnlineNeighbours.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool WriteSideFile(std::FILE* side, std::int64_t total) {
    char field[kEffectSideFileBytes] = {};
    std::snprintf(field, sizeof field, "%lld", static_cast<long long>(total));
    return std::fseek(side, 0, SEEK_SET) == 0 && std::fwrite(field, 1, sizeof field, side) == sizeof field &&
           std::fflush(side) == 0;
}

std::int64_t ReadSideFile(std::FILE* side) {
    char field[kEffectSideFileBytes + 1] = {};
    const std::size_t n = std::fread(field, 1, kEffectSideFileBytes, side);
    std::int64_t value = 0;
    for (std::size_t i = 0; i < n && field[i] >= '0' && field[i] <= '9'; ++i)
        value = value * 10 + (field[i] - '0');
    return value;
}

LRESULT SendToPanel(UINT message, WPARAM wParam, EffectItemRecord* record) {
    HWND panel = OnlineNeighbours::Get().GetRightPanelWnd();
    if (!panel) return 0;
    return SendMessage(panel, message, wParam, reinterpret_cast<LPARAM>(record));
}

bool IsQuitSet() {
    HANDLE quit = OnlineNeighbours::Get().GetQuitEvent();
    return quit && WaitForSingleObject(quit, 0) == WAIT_OBJECT_0;
}

bool TargetAllowed(const CString& target) {
    for (const CString& folder : OnlineNeighbours::Get().GetEffectDownloadFolders()) {
        if (IsPathInsideFolder(target, folder)) return true;
    }
    return false;
}

// One transfer into the target: blocks of kEffectDownloadBlockBytes appended to the target, the side file
// rewritten after each.
class CEffectTransfer {
public:
    CEffectTransfer(EffectItemRecord* record, bool isThumbnail, std::FILE* target, std::FILE* side,
                    std::int64_t offset)
        : m_record(record),
          m_isThumbnail(isThumbnail),
          m_cap(isThumbnail ? kThumbnailMaxBytes : kEffectFileMaxBytes),
          m_target(target),
          m_side(side),
          m_offset(offset),
          m_total(offset) {
        m_block.reserve(kEffectDownloadBlockBytes);
    }

    // -1 while going on; a failure code, kStopped, or kTooLarge.
    static constexpr int kGoing = -1;
    static constexpr int kStopped = 100;
    static constexpr int kTooLarge = 101;
    int outcome = kGoing;

    std::int64_t Cap() const { return m_cap; }

    bool OnAnswer(const net::HttpResponse& answer) {
        if (answer.status >= 400 && answer.status <= 599) return Stop(EFFECT_DL_HTTP_ERROR);
        if (answer.contentLength < 0) return Stop(EFFECT_DL_NO_LENGTH);
        if (answer.contentLength == 0) return Stop(EFFECT_DL_TRANSFER);
        if (m_offset > 0 && answer.status != 206) {
            // The server ignored the range: the whole file comes again, so the target starts over.
            if (std::fflush(m_target) != 0 || ::ftruncate(fileno(m_target), 0) != 0 ||
                std::fseek(m_target, 0, SEEK_SET) != 0) {
                return Stop(EFFECT_DL_TRANSFER);
            }
            m_offset = 0;
            m_total = 0;
        }
        if (answer.contentLength > m_cap - m_offset) return Stop(kTooLarge);
        m_length = answer.contentLength;
        return true;
    }

    bool OnBody(const char* data, std::size_t size) {
        // More than the answer announced never goes into the file, nor past the cap.
        if (m_received + static_cast<std::int64_t>(size) > m_length) return Stop(kTooLarge);
        m_received += static_cast<std::int64_t>(size);
        while (size > 0) {
            const std::size_t room = kEffectDownloadBlockBytes - m_block.size();
            const std::size_t piece = std::min(room, size);
            m_block.insert(m_block.end(), data, data + piece);
            data += piece;
            size -= piece;
            if (m_block.size() == static_cast<std::size_t>(kEffectDownloadBlockBytes) && !WriteBlock())
                return false;
        }
        return true;
    }

    // The last, shorter block.
    bool Finish() { return m_block.empty() || WriteBlock(); }

    bool Complete() const { return m_length >= 0 && m_total == m_offset + m_length; }

private:
    bool Stop(int code) {
        outcome = code;
        return false;
    }

    bool WriteBlock() {
        if (IsQuitSet()) return Stop(EFFECT_DL_TRANSFER);
        if (std::fwrite(m_block.data(), 1, m_block.size(), m_target) != m_block.size() ||
            std::fflush(m_target) != 0) {
            return Stop(EFFECT_DL_TRANSFER);
        }
        m_total += static_cast<std::int64_t>(m_block.size());
        m_block.clear();
        if (!WriteSideFile(m_side, m_total)) return Stop(EFFECT_DL_TRANSFER);
        if (!m_isThumbnail) {
            const std::int64_t whole = m_offset + m_length;
            const std::int64_t percent = whole > 0 ? std::min<std::int64_t>(m_total * 100 / whole, 100) : 100;
            if (SendToPanel(WM_USER_EFFECT_DL_PROGRESS, static_cast<WPARAM>(percent), m_record) != 0) {
                return Stop(kStopped);
            }
        }
        return true;
    }

    EffectItemRecord* m_record;
    bool m_isThumbnail;
    std::int64_t m_cap;
    std::int64_t m_received = 0;  // body bytes of this answer
    std::FILE* m_target;
    std::FILE* m_side;
    std::int64_t m_offset;
    std::int64_t m_total;
    std::int64_t m_length = -1;
    std::vector<char> m_block;
};

bool Fail(EffectItemRecord* record, int code, const CString& target, const char* why) {
    LOG_AT(LOG_ERROR, "ResumeDownloadFile failed (%d, %s): %s", code, why, target.ToUtf8().c_str());
    SendToPanel(WM_USER_EFFECT_DL_FAILED, static_cast<WPARAM>(code), record);
    return false;
}

}  // namespace

bool ResumeDownloadFile(EffectItemRecord* record, bool isThumbnail) {
    if (!record) return false;
    const CString target = GetRecordText(isThumbnail ? record->ThumbPath : record->FilePath);
    const CString address = GetRecordText(isThumbnail ? record->Text4 : record->Text1);
    const CString sidePath = target + L".cfg";
    const std::string url = address.ToUtf8();
    if (!net::IsHttpUrl(url)) return Fail(record, EFFECT_DL_OPEN_FAILED, target, "not an http(s) address");
    if (!TargetAllowed(target))
        return Fail(record, EFFECT_DL_OPEN_FAILED, target, "outside the effect folders");

    namespace fs = std::filesystem;
    const std::string targetUtf8 = target.ToUtf8();
    const std::string sideUtf8 = sidePath.ToUtf8();
    std::error_code error;
    const bool hasTarget = fs::exists(targetUtf8, error);
    const bool hasSide = fs::exists(sideUtf8, error);
    if (hasTarget && !hasSide) {
        if (!isThumbnail) SendToPanel(WM_USER_EFFECT_DL_FINISHED, 0, record);
        return true;
    }

    FilePtr targetFile;
    FilePtr sideFile;
    std::int64_t offset = 0;
    if (hasTarget && hasSide) {
        targetFile.reset(std::fopen(targetUtf8.c_str(), "ab"));
        sideFile.reset(std::fopen(sideUtf8.c_str(), "rb+"));
        if (sideFile) offset = ReadSideFile(sideFile.get());
    } else {
        if (hasSide) fs::remove(sideUtf8, error);
        CreateFolderTree(GetParentFolder(target));
        targetFile.reset(std::fopen(targetUtf8.c_str(), "wb"));
        sideFile.reset(std::fopen(sideUtf8.c_str(), "wb+"));
        if (sideFile && !WriteSideFile(sideFile.get(), 0)) sideFile.reset();
    }
    if (!targetFile || !sideFile) return Fail(record, EFFECT_DL_TRANSFER, target, "cannot open the files");

    CEffectTransfer transfer(record, isThumbnail, targetFile.get(), sideFile.get(), offset);
    net::HttpRequest request = net::HttpRequest::Get(url);
    request.headers.emplace_back("Range", "bytes=" + std::to_string(offset) + "-");
    request.userAgent = "WinXHttpDownload";
    request.useSystemProxy = false;
    request.stallTimeoutMs = kEffectStallMs;
    request.minBytesPerSecond = kEffectMinBytesPerSecond;
    if (isThumbnail) request.timeoutMs = kThumbnailTotalMs;
    request.maxBodyBytes = transfer.Cap();
    request.onAnswer = [&](const net::HttpResponse& answer) { return transfer.OnAnswer(answer); };
    const net::HttpResponse response = net::Perform(
        request, [&](const char* data, std::size_t size) { return transfer.OnBody(data, size); });

    const auto tooLarge = [&] {
        targetFile.reset();
        sideFile.reset();
        fs::remove(targetUtf8, error);
        fs::remove(sideUtf8, error);
        const std::string why = "larger than the " + std::to_string(transfer.Cap() >> 20) + " MiB a " +
                                (isThumbnail ? "thumbnail" : "effect file") + " may hold";
        return Fail(record, EFFECT_DL_TRANSFER, target, why.c_str());
    };
    if (transfer.outcome == CEffectTransfer::kStopped) return false;
    if (transfer.outcome == CEffectTransfer::kTooLarge || response.result == net::NetResult::TooLarge)
        return tooLarge();
    if (transfer.outcome != CEffectTransfer::kGoing) return Fail(record, transfer.outcome, target, "stopped");
    if (response.status == 0) return Fail(record, EFFECT_DL_OPEN_FAILED, target, response.error.c_str());
    // An answer without a body never reached the answer check.
    net::HttpResponse answer = response;
    if (response.received == 0 && !transfer.OnAnswer(answer)) {
        return Fail(record, transfer.outcome, target, "no body");
    }
    // Bytes that did arrive are kept even when the connection broke, so that the next attempt resumes after
    // them.
    if (!transfer.Finish()) {
        if (transfer.outcome == CEffectTransfer::kStopped) return false;
        return Fail(record, transfer.outcome, target, "write failed");
    }
    if (!response.Ok() || !transfer.Complete()) {
        return Fail(record, EFFECT_DL_TRANSFER, target,
                    response.Ok() ? "short body" : response.error.c_str());
    }
    if (std::fflush(targetFile.get()) != 0) return Fail(record, EFFECT_DL_TRANSFER, target, "write failed");
    targetFile.reset();
    sideFile.reset();
    if (!isThumbnail) SendToPanel(WM_USER_EFFECT_DL_FINISHED, 0, record);
    fs::remove(sideUtf8, error);
    return true;
}

DWORD ResumeDownloadThreadProc(LPVOID param) {
    std::unique_ptr<EffectItemRecord> record(static_cast<EffectItemRecord*>(param));
    if (!record) return static_cast<DWORD>(-1);
    SendToPanel(WM_USER_EFFECT_DL_STARTED, 0, record.get());
    bool ok = true;
    if (record->Text4[0] != 0) ok = ResumeDownloadFile(record.get(), true);
    if (ok) ok = ResumeDownloadFile(record.get(), false);
    return ok ? 0 : static_cast<DWORD>(-1);
}
