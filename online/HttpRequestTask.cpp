#include "online/HttpRequestTask.h"

#include <string>

#include "core/Logger.h"
#include "online/ServiceSettings.h"
#include "platform/base/TextConv.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/MessageQueue.h"

namespace {

CString DecodeReply(const std::string& bytes) {
    if (text::IsValidUtf8(bytes)) return CString(text::Utf8ToWide(bytes).c_str());
    return CString(text::GbkToWide(bytes).c_str());
}

}  // namespace

std::string PostUrl(const CString& host, int port, const CString& path) {
    ServiceAddress address;
    if (!ParseServiceBase(host, address)) return {};
    // The callers' port is that of a plain http service; an https service without a port of its own keeps
    // https's.
    if (!address.explicitPort && port > 0 && address.scheme == L"http") address.port = port;
    CString base;
    base.Format(L"%s://%s:%d", address.scheme.GetString(), address.host.GetString(), address.port);
    return JoinServiceUrl(base, path).ToUtf8();
}

void HttpPostForm(const CString& host, int port, const CString& path, const CString& formText, DWORD* status,
                  int /*spare*/, const std::atomic<bool>* cancel, CString* response, const int* wantResponse,
                  int* result) {
    const std::string url = PostUrl(host, port, path);
    if (url.empty() || !net::IsHttpUrl(url)) {
        LOG_AT(LOG_ERROR, "HttpPostForm: no service address for %s (host \"%s\")", path.ToUtf8().c_str(),
               host.ToUtf8().c_str());
        return;
    }
    std::string body = formText.ToUtf8();
    body.push_back('\0');
    net::HttpRequest request = net::HttpRequest::PostForm(url, body);
    request.contentType = "application/x-www-form-urlencoded";
    request.userAgent = "VexaVirtualCamera";
    request.connectTimeoutMs = kHttpPostTimeoutMs;
    request.stallTimeoutMs = kHttpPostTimeoutMs;
    request.timeoutMs = kHttpPostTotalMs;
    request.cancel = cancel;

    const bool want = wantResponse && *wantResponse != 0;
    net::HttpResponse reply;
    if (want) {
        reply = net::Perform(request);
    } else {
        // Nothing of the body is read.
        reply = net::Perform(request, [](const char*, std::size_t) { return false; });
    }
    if (status) *status = static_cast<DWORD>(reply.status);
    const bool ended =
        reply.Ok() || (!want && reply.status != 0 && reply.result == net::NetResult::SinkStopped);
    if (!ended) {
        LOG_AT(LOG_ERROR, "HttpPostForm %s failed: %s", url.c_str(), reply.error.c_str());
        return;
    }
    if (want && reply.status < 400 && response) *response += DecodeReply(reply.body);
    if (result) *result = 1;
}

void HttpPostSync(const CString& host, int port, const CString& path, const CString& formText, DWORD* status,
                  int spare, CString* response, const int* wantResponse) {
    int result = 3;
    HttpPostForm(host, port, path, formText, status, spare, nullptr, response, wantResponse, &result);
}

HttpRequestTask::HttpRequestTask(const CString& host_, const CString& path_, const CString& formData_,
                                 HWND owner_, int wantResponse_)
    : owner(owner_), path(path_), formData(formData_), host(host_), wantResponse(wantResponse_) {}

HttpRequestTask::~HttpRequestTask() {
    if (thread) {
        cancel.store(true);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }
}

int HttpRequestTask::IsFinished() const {
    if (!thread) return 1;
    DWORD code = 0;
    if (!GetExitCodeThread(thread, &code)) return 1;
    return code == STILL_ACTIVE ? 0 : 1;
}

DWORD HttpRequestThreadProc(LPVOID param) {
    auto* task = static_cast<HttpRequestTask*>(param);
    HttpPostForm(task->host, 0, task->path, task->formData, &task->status, 0, &task->cancel, &task->response,
                 &task->wantResponse, &task->result);
    if (task->wantResponse != 0 && task->owner && !task->cancel.load()) {
        PostMessage(task->owner, WM_USER_HTTP_DONE, 0, 0);
    }
    return 0;
}

int StartHttpRequest(HttpRequestTask* task) {
    if (!task) return 0;
    // The handle is stored before the worker can finish: IsFinished reads the exit code, not a cleared field.
    task->thread = CreateThread(nullptr, 0, HttpRequestThreadProc, task, 0, nullptr);
    return task->thread ? 1 : 0;
}
