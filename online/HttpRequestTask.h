// Short exchanges with the service: one form post of an application/x-www-form-urlencoded body, its reply
// wanted as text. HttpPostForm does the post on the calling thread; HttpPostSync wraps it for callers that
// can block (worker threads, the shutdown); an HttpRequestTask runs it on a thread of its own and posts
// WM_USER_HTTP_DONE to its owner when the reply has been read.
//
// The host is a base address from the service settings ("http://host:port"; a bare host means http on port
// 80), so the configured scheme and port are used. The body is the form text in UTF-8 followed by one zero
// byte, as the service has always received it. Each phase is limited to 5000 ms and the whole exchange to
// 10000 ms, so that a server dripping its answer cannot hold a caller (the shut-down among them). A status
// of 400 or more leaves the reply empty; a reply is decoded whole, as UTF-8 when it is valid UTF-8, else as
// GBK.
#pragma once

#include <atomic>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

// To the task's owner, both parameters 0: the exchange ended (an empty response means it failed).
constexpr UINT WM_USER_HTTP_DONE = WM_USER + 1073;

constexpr int kHttpPostTimeoutMs = 5000;
constexpr int kHttpPostTotalMs = 10000;

// The post. status receives the HTTP status (0 when no answer came); response is filled only when
// *wantResponse is non-zero and the status is below 400; result is set to 1 when the exchange ran to its end
// and otherwise keeps its value. cancel (may be null), when set by another thread, aborts the exchange. The
// port is used when the host names none; the spare argument is kept for the callers' sake.
void HttpPostForm(const CString& host, int port, const CString& path, const CString& formText, DWORD* status,
                  int spare, const std::atomic<bool>* cancel, CString* response, const int* wantResponse,
                  int* result);
void HttpPostSync(const CString& host, int port, const CString& path, const CString& formText, DWORD* status,
                  int spare, CString* response, const int* wantResponse);
// The address a post goes to: the host's scheme and port; a host without a port takes the given port when it
// is a plain http address (and the port is above 0), else its scheme's own (443 for https). Empty when the
// host is not a service address.
std::string PostUrl(const CString& host, int port, const CString& path);

// One request and its outcome, owned by whoever created it. The owner reads response after WM_USER_HTTP_DONE
// (or once IsFinished) and deletes the task; deleting an unfinished task cancels the exchange and returns
// once its worker has ended.
class HttpRequestTask {
public:
    HttpRequestTask(const CString& host, const CString& path, const CString& formData, HWND owner,
                    int wantResponse);
    ~HttpRequestTask();
    HttpRequestTask(const HttpRequestTask&) = delete;
    HttpRequestTask& operator=(const HttpRequestTask&) = delete;

    // 1 when no worker runs (never started, or ended); 0 while it runs.
    int IsFinished() const;

    HWND owner = nullptr;
    CString response;
    CString path;
    CString formData;
    CString host;
    HANDLE thread = nullptr;  // the worker, owned by the task (closed by the destructor)
    int wantResponse = 0;
    int result = 3;
    DWORD status = 0;
    std::atomic<bool> cancel{false};
};

// Starts the task's worker: 1, or 0 for a null task or when no thread could be made (no message will come).
int StartHttpRequest(HttpRequestTask* task);
// The worker: posts, then posts WM_USER_HTTP_DONE to the owner when a response is wanted and an owner is set.
DWORD HttpRequestThreadProc(LPVOID task);
