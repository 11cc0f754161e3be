#include "core/DownloadThread.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/Logger.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/MessageQueue.h"

DownloadRequest::DownloadRequest(const CString& url, HWND owner) : url(url), owner(owner) {}

DownloadRequest::~DownloadRequest() = default;

DWORD DownloadThreadProc(LPVOID param) {
    const std::unique_ptr<std::shared_ptr<DownloadRequest>> share(
        static_cast<std::shared_ptr<DownloadRequest>*>(param));
    if (!share || !*share) return 0;
    DownloadRequest& request = **share;
    const std::string url = request.url.ToUtf8();

    net::HttpRequest http = net::HttpRequest::Get(url);
    http.connectTimeoutMs = request.connectTimeoutMs;
    http.stallTimeoutMs = request.stallTimeoutMs;
    http.timeoutMs = request.totalTimeoutMs;
    http.maxBodyBytes = request.maxBytes;
    http.fresh = true;
    // An error page is not the file that was asked for.
    http.failOnHttpError = true;
    http.cancel = &request.cancel;

    std::vector<BYTE> received;
    const net::HttpResponse response = net::Perform(http, [&](const char* data, std::size_t size) {
        // Progress goes out per piece of at most kDownloadPieceBytes, whatever sizes the connection delivers.
        while (size > 0) {
            const std::size_t piece = std::min(size, kDownloadPieceBytes);
            received.insert(received.end(), reinterpret_cast<const BYTE*>(data),
                            reinterpret_cast<const BYTE*>(data) + piece);
            if (request.owner) {
                PostMessage(request.owner, WM_USER_DOWNLOAD_PROGRESS, static_cast<WPARAM>(received.size()),
                            0);
            }
            data += piece;
            size -= piece;
        }
        return true;
    });

    if (response.result == net::NetResult::Cancelled) return 0;
    const bool opened = response.status != 0 && response.result != net::NetResult::HttpError;
    if (!opened) {
        if (request.owner) PostMessage(request.owner, WM_USER_DOWNLOAD_ERROR, 0, 0);
        LOG_AT(LOG_ERROR, "DownloadThreadProc OpenURL error, url:%s (%s)", url.c_str(),
               response.error.c_str());
        return 0;
    }
    if (!response.Ok()) {
        LOG_AT(LOG_ERROR, "DownloadThreadProc pHttpFile->Read error, url:%s (%s)", url.c_str(),
               response.error.c_str());
        return 0;
    }
    // The cap keeps the size far below INT_MAX, so the length field holds it.
    if (!received.empty()) {
        request.data = std::make_unique<BYTE[]>(received.size());
        std::memcpy(request.data.get(), received.data(), received.size());
    }
    request.length = static_cast<int>(received.size());
    request.status = 1;
    return 0;
}

HANDLE StartDownloadThread(const std::shared_ptr<DownloadRequest>& request, DWORD* threadId) {
    if (!request) return nullptr;
    auto share = std::make_unique<std::shared_ptr<DownloadRequest>>(request);
    HANDLE thread = CreateThread(nullptr, 0, DownloadThreadProc, share.get(), 0, threadId);
    if (thread) share.release();  // the thread owns its share now
    return thread;
}

bool DownloadWithinTime(const CString& url, HWND owner, DWORD waitMs, std::vector<BYTE>& out) {
    out.clear();
    auto request = std::make_shared<DownloadRequest>(url, owner);
    HANDLE thread = StartDownloadThread(request);
    if (!thread) {
        LOG_AT(LOG_ERROR, "DownloadWithinTime: cannot start the download thread, url:%s",
               url.ToUtf8().c_str());
        return false;
    }
    const DWORD wait = WaitForSingleObject(thread, waitMs);
    CloseHandle(thread);
    // When the wait ran out the thread still holds its share and frees the request when it ends.
    if (wait != WAIT_OBJECT_0 || request->status != 1 || request->length <= 0) return false;
    out.assign(request->data.get(), request->data.get() + request->length);
    return true;
}
