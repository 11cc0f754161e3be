// The URL download thread: fetches one address into memory on a thread of its own. The caller fills a
// DownloadRequest, starts the thread with StartDownloadThread, waits for the thread's end with a time limit
// and then reads the received bytes from the request. The request is shared: a caller whose wait runs out
// simply drops its share, and the thread frees the request when it ends, so the thread never writes into a
// request that is gone and nothing leaks.
//
// The owner window (if any) receives WM_USER_DOWNLOAD_PROGRESS after every piece and WM_USER_DOWNLOAD_ERROR
// when the address cannot be opened; both carry plain numbers only, so a message for a window that died is
// simply dropped. Any thread may start downloads; several may run at once with separate requests.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

// To the owner window: wParam 0, lParam 0; the address could not be opened (bad address, no connection,
// time-out before an answer, or an error status from the server).
constexpr UINT WM_USER_DOWNLOAD_ERROR = WM_USER + 1152;
// To the owner window: wParam the bytes received so far, lParam 0; after every piece of at most
// kDownloadPieceBytes.
constexpr UINT WM_USER_DOWNLOAD_PROGRESS = WM_USER + 1153;

constexpr std::size_t kDownloadPieceBytes = 4095;
constexpr int kDownloadConnectTimeoutMs = 10000;
// Nothing the program reads into memory comes near this; a larger answer is refused rather than kept.
constexpr std::int64_t kDownloadMaxBytes = 16LL * 1024 * 1024;
// A server that stops sending for this long, or a download that takes longer than the whole limit, fails,
// so that an abandoned download thread always ends.
constexpr int kDownloadStallTimeoutMs = 30000;
constexpr int kDownloadTotalTimeoutMs = 300000;

class DownloadRequest {
public:
    DownloadRequest(const CString& url, HWND owner);
    ~DownloadRequest();
    DownloadRequest(const DownloadRequest&) = delete;
    DownloadRequest& operator=(const DownloadRequest&) = delete;

    CString url;
    HWND owner = nullptr;
    std::unique_ptr<BYTE[]> data;  // the received bytes once status is 1 (null for an empty body)
    int length = 0;                // received bytes; 0 means failure to the callers
    int status = 0;                // 1 once the whole body was received

    // Limits, set before the start.
    std::int64_t maxBytes = kDownloadMaxBytes;
    int connectTimeoutMs = kDownloadConnectTimeoutMs;
    int stallTimeoutMs = kDownloadStallTimeoutMs;
    int totalTimeoutMs = kDownloadTotalTimeoutMs;

    // Any thread may set this to end the download early (it then ends without data and posts nothing more).
    std::atomic<bool> cancel{false};
};

// The thread function. Its argument is a heap-allocated share of the request
// (std::shared_ptr<DownloadRequest>*), which the thread takes over and releases when it ends; a null argument
// or an empty share ends it at once. Returns 0.
DWORD DownloadThreadProc(LPVOID param);

// Starts DownloadThreadProc on a new thread with its own share of the request. The thread's handle (the
// caller closes it), or null when no thread could be started.
[[nodiscard]] HANDLE StartDownloadThread(const std::shared_ptr<DownloadRequest>& request,
                                         DWORD* threadId = nullptr);

// The callers' pattern in one call: starts the download, waits for the thread's end for at most waitMs, and
// copies the data into out when the thread ended in time with status 1. False on every failure, on an empty
// body, and when the wait ran out (the thread then finishes on its own and frees the request).
[[nodiscard]] bool DownloadWithinTime(const CString& url, HWND owner, DWORD waitMs, std::vector<BYTE>& out);
