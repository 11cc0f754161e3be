#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace net {
namespace {

// libcurl's global state is set up once per process, before the first handle, from whichever thread comes
// first; it is never torn down (threads may still be transferring while the process exits).
bool EnsureCurlInitialised() {
    static std::once_flag once;
    static CURLcode code = CURLE_OK;
    std::call_once(once, [] { code = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return code == CURLE_OK;
}

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct UrlDeleter {
    void operator()(CURLU* h) const { curl_url_cleanup(h); }
};
struct MimeDeleter {
    void operator()(curl_mime* h) const { curl_mime_free(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* h) const { curl_slist_free_all(h); }
};
struct CurlStringDeleter {
    void operator()(char* s) const { curl_free(s); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using MultiPtr = std::unique_ptr<CURLM, MultiDeleter>;
using UrlPtr = std::unique_ptr<CURLU, UrlDeleter>;
using MimePtr = std::unique_ptr<curl_mime, MimeDeleter>;
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;
using CurlString = std::unique_ptr<char, CurlStringDeleter>;

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

// Parses the address the way the transfer will; spaces are allowed and sent encoded, since addresses built
// from song names carry them.
NetResult ParseUrl(std::string_view url, UrlPtr& parsed, std::string& error) {
    parsed.reset(curl_url());
    if (!parsed) {
        error = "out of memory";
        return NetResult::TransferFailed;
    }
    const std::string text(url);
    const CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(),
                                      CURLU_ALLOW_SPACE | CURLU_URLENCODE | CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK) {
        error = std::string("the address is not a valid URL (") + curl_url_strerror(rc) + ")";
        return NetResult::InvalidUrl;
    }
    char* raw = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &raw, 0) != CURLUE_OK) {
        error = "the address has no scheme";
        return NetResult::InvalidUrl;
    }
    const CurlString scheme(raw);
    if (!EqualsNoCase(scheme.get(), "http") && !EqualsNoCase(scheme.get(), "https")) {
        error = std::string("only http and https addresses are accepted, not \"") + scheme.get() + ":\"";
        return NetResult::UnsupportedScheme;
    }
    raw = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_HOST, &raw, 0) != CURLUE_OK || raw == nullptr || *raw == '\0') {
        curl_free(raw);
        error = "the address has no host";
        return NetResult::InvalidUrl;
    }
    curl_free(raw);
    return NetResult::Ok;
}

struct Transfer {
    const HttpRequest* request = nullptr;
    CURL* handle = nullptr;
    // The request carries a body: its redirects must stay within originOf the request's address.
    bool sameOriginOnly = false;
    std::string origin;
    bool redirectRefused = false;
    bool connected = false;
    bool sourceFailed = false;
    const BodySink* sink = nullptr;
    HttpResponse* response = nullptr;
    std::int64_t cap = kDefaultMaxBodyBytes;
    bool tooLarge = false;
    bool sinkStopped = false;
    bool cancelled = false;
    bool answered = false;
};

// "scheme://host:port" of an absolute address (the default port written out), empty when it cannot be parsed.
std::string OriginOf(CURLU* url) {
    std::string origin;
    for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* text = nullptr;
        if (curl_url_get(url, part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK || text == nullptr) return {};
        std::string piece = text;
        curl_free(text);
        std::transform(piece.begin(), piece.end(), piece.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        origin += part == CURLUPART_SCHEME ? piece + "://" : part == CURLUPART_HOST ? piece + ":" : piece;
    }
    return origin;
}

std::string OriginOf(const std::string& address) {
    CURLU* url = curl_url();
    if (url == nullptr) return {};
    std::string origin;
    if (curl_url_set(url, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK) origin = OriginOf(url);
    curl_url_cleanup(url);
    return origin;
}

// The origin a Location header leads to, read against the address of the answer that carries it (a relative
// location stays where it is); empty when it cannot be parsed.
std::string RedirectOrigin(CURL* handle, std::string_view location) {
    char* current = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &current) != CURLE_OK || current == nullptr)
        return {};
    CURLU* url = curl_url();
    if (url == nullptr) return {};
    std::string origin;
    if (curl_url_set(url, CURLUPART_URL, current, 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, std::string(location).c_str(), 0) == CURLUE_OK) {
        origin = OriginOf(url);
    }
    curl_url_cleanup(url);
    return origin;
}

// Fills in what the final answer's header block said, for the answer callback before the body flows.
bool Answer(Transfer* t) {
    t->answered = true;
    HttpResponse& r = *t->response;
    const std::string length = r.Header("Content-Length");
    if (!length.empty() &&
        std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        r.contentLength = std::strtoll(length.c_str(), nullptr, 10);
    }
    if (!t->request->onAnswer) return true;
    return t->request->onAnswer(r);
}

size_t OnBody(char* data, size_t size, size_t count, void* context) {
    auto* t = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    if (!t->answered && !Answer(t)) {
        t->sinkStopped = true;
        return 0;
    }
    if (bytes > static_cast<std::uint64_t>(t->cap - t->response->received)) {
        t->tooLarge = true;
        return 0;
    }
    if (t->sink) {
        if (!(*t->sink)(data, bytes)) {
            t->sinkStopped = true;
            return 0;
        }
    } else {
        t->response->body.append(data, bytes);
    }
    t->response->received += static_cast<std::int64_t>(bytes);
    return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* context) {
    auto* t = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    // Every status line starts a new answer (a redirect, an interim 100): only the final answer's headers
    // stay.
    if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
        t->response->headers.clear();
        t->response->contentLength = -1;
        if (const size_t space = line.find(' '); space != std::string_view::npos) {
            t->response->status = std::strtol(std::string(line.substr(space + 1, 3)).c_str(), nullptr, 10);
        }
        return bytes;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        const std::string_view name = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        // A redirect is followed once its header block ends: one that would carry the body elsewhere stops
        // the exchange here, before a byte goes there.
        if (t->sameOriginOnly && t->response->status >= 300 && t->response->status < 400 &&
            EqualsNoCase(name, "Location") && RedirectOrigin(t->handle, value) != t->origin) {
            t->redirectRefused = true;
            return 0;
        }
        t->response->headers.emplace_back(std::string(name), std::string(value));
    }
    return bytes;
}

int OnConnected(void* context, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(context);
    if (!t->connected) {
        t->connected = true;
        if (t->request->onConnected) t->request->onConnected();
    }
    return CURL_PREREQFUNC_OK;
}

// Hands the next piece of a streamed body to the connection.
size_t OnReadBody(char* buffer, size_t size, size_t count, void* context) {
    auto* t = static_cast<Transfer*>(context);
    const std::int64_t n = t->request->bodySource(buffer, size * count);
    if (n < 0 || static_cast<std::uint64_t>(n) > size * count) {
        t->sourceFailed = true;
        return CURL_READFUNC_ABORT;
    }
    return static_cast<size_t>(n);
}

// The received count comes from the body callback rather than libcurl's, so that it matches what was kept.
int OnProgress(void* context, curl_off_t dlTotal, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow) {
    auto* t = static_cast<Transfer*>(context);
    if (t->request->cancel && t->request->cancel->load()) {
        t->cancelled = true;
        return 1;
    }
    if (t->request->progress) {
        Progress p;
        p.received = t->response->received;
        p.receiveTotal = dlTotal > 0 ? dlTotal : -1;
        p.sent = ulNow;
        p.sendTotal = ulTotal;
        t->request->progress(p);
    }
    return 0;
}

// status: the answer's status code, 0 when no status line arrived.
NetResult Classify(CURLcode code, const Transfer& t, long status) {
    switch (code) {
        case CURLE_OK:
            return NetResult::Ok;
        case CURLE_UNSUPPORTED_PROTOCOL:
            // The address's own scheme was checked before the transfer: this is a redirect elsewhere, or,
            // without any status line, an answer that is not HTTP at all (curl takes it for HTTP/0.9).
            return status == 0 ? NetResult::BadReply : NetResult::UnsupportedScheme;
        case CURLE_WEIRD_SERVER_REPLY:
            return NetResult::BadReply;
        case CURLE_URL_MALFORMAT:
            return NetResult::InvalidUrl;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return NetResult::ResolveFailed;
        case CURLE_COULDNT_CONNECT:
            return NetResult::ConnectFailed;
        case CURLE_OPERATION_TIMEDOUT:
            return NetResult::Timeout;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            return NetResult::TlsFailed;
        case CURLE_FILESIZE_EXCEEDED:
            return NetResult::TooLarge;
        case CURLE_WRITE_ERROR:
            if (t.redirectRefused) return NetResult::RedirectRefused;
            if (t.tooLarge) return NetResult::TooLarge;
            if (t.sinkStopped) return NetResult::SinkStopped;
            return NetResult::TransferFailed;
        case CURLE_PARTIAL_FILE:
            return NetResult::Truncated;
        case CURLE_TOO_MANY_REDIRECTS:
            return NetResult::TooManyRedirects;
        case CURLE_ABORTED_BY_CALLBACK:
            if (t.sourceFailed) return NetResult::SendFailed;
            return NetResult::Cancelled;
        case CURLE_HTTP_RETURNED_ERROR:
            return NetResult::HttpError;
        case CURLE_SEND_ERROR:
        case CURLE_READ_ERROR:
            return NetResult::SendFailed;
        default:
            return NetResult::TransferFailed;
    }
}

std::string Describe(NetResult result, const HttpRequest& request) {
    switch (result) {
        case NetResult::Ok:
            return {};
        case NetResult::InvalidUrl:
            return "the address is not a valid URL";
        case NetResult::UnsupportedScheme:
            return "only http and https addresses are accepted";
        case NetResult::ResolveFailed:
            return "the host name could not be resolved";
        case NetResult::ConnectFailed:
            return "could not connect to the server";
        case NetResult::TlsFailed:
            return "the secure connection could not be established or the server's certificate was refused";
        case NetResult::Timeout:
            return "the server did not answer in time";
        case NetResult::TooLarge:
            return "the answer is larger than the limit of " + std::to_string(request.maxBodyBytes) +
                   " bytes";
        case NetResult::Truncated:
            return "the connection closed before the whole answer arrived";
        case NetResult::TooManyRedirects:
            return "the server redirected more than " + std::to_string(request.maxRedirects) + " times";
        case NetResult::RedirectRefused:
            return "the server sent the request on to another site; its body was not sent there";
        case NetResult::HttpError:
            return "the server refused the request";
        case NetResult::Cancelled:
            return "the transfer was cancelled";
        case NetResult::SinkStopped:
            return "the receiver stopped the transfer";
        case NetResult::SendFailed:
            return "the request could not be sent";
        case NetResult::BadReply:
            return "the server's answer is not HTTP";
        case NetResult::TransferFailed:
            return "the transfer failed";
    }
    return "the transfer failed";
}

bool HasHeader(const HttpRequest& request, std::string_view name) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [&](const auto& h) { return EqualsNoCase(h.first, name); });
}

// The environment's proxy exceptions plus the loopback addresses: a proxy never serves this machine.
std::string NoProxyList() {
    std::string list;
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value && *value) {
            list = value;
            break;
        }
    }
    if (list == "*") return list;
    if (!list.empty()) list += ",";
    return list + "localhost,127.0.0.1,::1";
}

bool AppendHeader(SlistPtr& list, const std::string& line) {
    curl_slist* next = curl_slist_append(list.get(), line.c_str());
    if (!next) return false;
    list.release();
    list.reset(next);
    return true;
}

HttpResponse Fail(NetResult result, std::string error) {
    HttpResponse response;
    response.result = result;
    response.error = std::move(error);
    return response;
}

std::atomic<int> g_testStallCapMs{0};
std::atomic<int> g_testTimeLimitCapMs{0};

// The whole-exchange limit given to the library, 0 for none: only a stall window stands in for a limit.
int TimeLimitOf(const HttpRequest& request) {
    int limit = request.timeoutMs > 0 ? request.timeoutMs : 0;
    if (limit == 0 && request.stallTimeoutMs <= 0) limit = kDefaultTimeoutMs;
    const int cap = g_testTimeLimitCapMs.load();
    if (limit > 0 && cap > 0) limit = std::min(limit, cap);
    return limit;
}

std::mutex g_trustAnchorMutex;
std::string g_trustAnchorPath;

std::string TestTrustAnchorPem() {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(g_trustAnchorMutex);
        path = g_trustAnchorPath;
    }
    if (path.empty()) return {};
    std::string pem;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) pem.append(buffer, n);
        std::fclose(file);
    }
    return pem;
}

HttpResponse Run(const HttpRequest& request, const BodySink* sink) {
    if (!EnsureCurlInitialised()) return Fail(NetResult::TransferFailed, "the HTTP library failed to start");

    UrlPtr url;
    std::string urlError;
    if (const NetResult r = ParseUrl(request.url, url, urlError); r != NetResult::Ok)
        return Fail(r, urlError);

    EasyPtr easy(curl_easy_init());
    MultiPtr multi(curl_multi_init());
    if (!easy || !multi) return Fail(NetResult::TransferFailed, "the HTTP library is out of memory");
    CURL* h = easy.get();

    HttpResponse response;
    Transfer transfer;
    transfer.request = &request;
    transfer.sink = sink;
    transfer.response = &response;
    transfer.cap = request.maxBodyBytes > 0 ? request.maxBodyBytes : kDefaultMaxBodyBytes;
    transfer.handle = h;
    transfer.sameOriginOnly = request.method != "GET" && request.method != "HEAD";
    transfer.sameOriginOnly |= !request.body.empty() || !request.parts.empty() || bool(request.bodySource);
    transfer.sameOriginOnly &= request.maxRedirects > 0;
    if (transfer.sameOriginOnly) transfer.origin = OriginOf(request.url);

    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_CURLU, url.get());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(std::max(request.maxRedirects, 0)));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // The tests' own certificate is trusted beside the system's authorities; the program never names one.
    std::string anchor = TestTrustAnchorPem();
    if (!anchor.empty()) {
        curl_blob blob{anchor.data(), anchor.size(), CURL_BLOB_COPY};
        curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(request.connectTimeoutMs, 1)));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(TimeLimitOf(request)));
    if (request.stallTimeoutMs > 0) {
        const int cap = g_testStallCapMs.load();
        const int stallMs = cap > 0 ? std::min(request.stallTimeoutMs, cap) : request.stallTimeoutMs;
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT,
                         static_cast<long>(std::max<std::int64_t>(request.minBytesPerSecond, 1)));
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>((stallMs + 999) / 1000));
    }
    if (request.failOnHttpError) curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.cap));
    if (!request.useSystemProxy) curl_easy_setopt(h, CURLOPT_PROXY, "");
    const std::string noProxy = NoProxyList();
    curl_easy_setopt(h, CURLOPT_NOPROXY, noProxy.c_str());
    if (!request.userAgent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.c_str());

    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    SlistPtr headers;
    bool headersOk = true;
    for (const auto& [name, value] : request.headers) {
        // "Name;" is libcurl's way of sending a header with an empty value.
        headersOk &= AppendHeader(headers, value.empty() ? name + ";" : name + ": " + value);
    }
    if (request.fresh) {
        if (!HasHeader(request, "Cache-Control"))
            headersOk &= AppendHeader(headers, "Cache-Control: no-cache");
        if (!HasHeader(request, "Pragma")) headersOk &= AppendHeader(headers, "Pragma: no-cache");
    }

    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, OnConnected);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &transfer);
    if (request.headersAsGiven) {
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        // "Name:" takes a header of the client's own out of the request.
        if (!HasHeader(request, "Accept")) headersOk &= AppendHeader(headers, "Accept:");
        if (!HasHeader(request, "Content-Type") && request.contentType.empty()) {
            headersOk &= AppendHeader(headers, "Content-Type:");
        }
    }

    MimePtr mime;
    const bool isHead = EqualsNoCase(request.method, "HEAD");
    if (request.bodySource) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(std::max<std::int64_t>(request.bodyLength, 0)));
        curl_easy_setopt(h, CURLOPT_READFUNCTION, OnReadBody);
        curl_easy_setopt(h, CURLOPT_READDATA, &transfer);
        if (!request.contentType.empty() && !HasHeader(request, "Content-Type")) {
            headersOk &= AppendHeader(headers, "Content-Type: " + request.contentType);
        }
        if (!EqualsNoCase(request.method, "POST")) {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
    } else if (!request.parts.empty()) {
        mime.reset(curl_mime_init(h));
        if (!mime) return Fail(NetResult::TransferFailed, "the HTTP library is out of memory");
        for (const FormPart& part : request.parts) {
            curl_mimepart* p = curl_mime_addpart(mime.get());
            if (!p) return Fail(NetResult::TransferFailed, "the HTTP library is out of memory");
            curl_mime_name(p, part.name.c_str());
            if (!part.filePath.empty()) {
                if (curl_mime_filedata(p, part.filePath.c_str()) != CURLE_OK) {
                    return Fail(NetResult::SendFailed, "the file \"" + part.filePath + "\" cannot be read");
                }
                if (!part.fileName.empty()) curl_mime_filename(p, part.fileName.c_str());
            } else {
                curl_mime_data(p, part.value.data(), part.value.size());
                if (!part.fileName.empty()) curl_mime_filename(p, part.fileName.c_str());
            }
            const bool isFile = !part.filePath.empty() || !part.fileName.empty();
            if (!part.contentType.empty()) {
                curl_mime_type(p, part.contentType.c_str());
            } else if (isFile) {
                curl_mime_type(p, "application/octet-stream");
            }
        }
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
        if (!EqualsNoCase(request.method, "POST")) {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
    } else if (EqualsNoCase(request.method, "POST") || !request.body.empty()) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
        if (!request.contentType.empty() && !HasHeader(request, "Content-Type")) {
            headersOk &= AppendHeader(headers, "Content-Type: " + request.contentType);
        }
        if (!EqualsNoCase(request.method, "POST")) {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
    } else if (isHead) {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (!EqualsNoCase(request.method, "GET")) {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    // Without this libcurl holds back large bodies for a "100 Continue" that some servers never send.
    if (!HasHeader(request, "Expect")) headersOk &= AppendHeader(headers, "Expect:");
    if (!headersOk) return Fail(NetResult::TransferFailed, "the HTTP library is out of memory");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    // A multi handle with a short poll lets a cancel flag stop a stalled exchange promptly; the easy
    // interface would only look at it about once a second.
    if (curl_multi_add_handle(multi.get(), h) != CURLM_OK) {
        return Fail(NetResult::TransferFailed, "the HTTP library failed to start the transfer");
    }
    CURLcode code = CURLE_OK;
    bool finished = false;
    while (!finished) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                code = msg->data.result;
                finished = true;
            }
        }
        if (finished) break;
        if (request.cancel && request.cancel->load()) {
            transfer.cancelled = true;
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(multi.get(), h);

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    curl_off_t length = -1;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
        response.contentLength = length >= 0 ? static_cast<std::int64_t>(length) : -1;
    }
    char* effective = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
        response.effectiveUrl = effective;
    }

    response.result = transfer.cancelled ? NetResult::Cancelled : Classify(code, transfer, status);
    // The library has no error of its own for a header line beyond its limit (CURL_MAX_HTTP_HEADER, 100 KB):
    // it reports running out of memory, with no words, before the answer's body began.
    const bool headerTooLong = code == CURLE_OUT_OF_MEMORY && !transfer.answered && !transfer.cancelled;
    if (headerTooLong) response.result = NetResult::BadReply;
    if (!response.Ok()) {
        response.error = headerTooLong ? std::string(
                                             "the server's answer has a header line longer than the "
                                             "100 KB that are read of one")
                                       : Describe(response.result, request);
        if (errorBuffer[0] != '\0' && !transfer.cancelled && !transfer.tooLarge && !transfer.sinkStopped) {
            std::string_view detail(errorBuffer);
            response.error += " (" + std::string(Trim(detail)) + ")";
        }
        response.body.clear();
    }
    return response;
}

}  // namespace

void SetTestStallTimeCap(int milliseconds) {
    g_testStallCapMs = milliseconds;
}

void SetTestTimeLimitCap(int milliseconds) {
    g_testTimeLimitCapMs = milliseconds;
}

void SetTestTrustAnchor(std::string pemPath) {
    std::lock_guard<std::mutex> lock(g_trustAnchorMutex);
    g_trustAnchorPath = std::move(pemPath);
}

const char* NetResultName(NetResult result) {
    switch (result) {
        case NetResult::Ok:
            return "Ok";
        case NetResult::InvalidUrl:
            return "InvalidUrl";
        case NetResult::UnsupportedScheme:
            return "UnsupportedScheme";
        case NetResult::ResolveFailed:
            return "ResolveFailed";
        case NetResult::ConnectFailed:
            return "ConnectFailed";
        case NetResult::TlsFailed:
            return "TlsFailed";
        case NetResult::Timeout:
            return "Timeout";
        case NetResult::TooLarge:
            return "TooLarge";
        case NetResult::Truncated:
            return "Truncated";
        case NetResult::TooManyRedirects:
            return "TooManyRedirects";
        case NetResult::RedirectRefused:
            return "RedirectRefused";
        case NetResult::HttpError:
            return "HttpError";
        case NetResult::Cancelled:
            return "Cancelled";
        case NetResult::SinkStopped:
            return "SinkStopped";
        case NetResult::SendFailed:
            return "SendFailed";
        case NetResult::BadReply:
            return "BadReply";
        case NetResult::TransferFailed:
            return "TransferFailed";
    }
    return "?";
}

FormPart FormPart::Field(std::string name, std::string value) {
    FormPart part;
    part.name = std::move(name);
    part.value = std::move(value);
    return part;
}

FormPart FormPart::File(std::string name, std::string fileName, std::string bytes, std::string contentType) {
    FormPart part;
    part.name = std::move(name);
    part.fileName = std::move(fileName);
    part.value = std::move(bytes);
    part.contentType = std::move(contentType);
    return part;
}

FormPart FormPart::FileFromDisk(std::string name, std::string path, std::string contentType) {
    FormPart part;
    part.name = std::move(name);
    part.filePath = std::move(path);
    part.contentType = std::move(contentType);
    return part;
}

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::PostForm(std::string url, std::string formText) {
    HttpRequest request;
    request.url = std::move(url);
    request.method = "POST";
    request.body = std::move(formText);
    request.contentType = "application/x-www-form-urlencoded";
    return request;
}

HttpRequest HttpRequest::PostMultipart(std::string url, std::vector<FormPart> parts) {
    HttpRequest request;
    request.url = std::move(url);
    request.method = "POST";
    request.parts = std::move(parts);
    return request;
}

std::string HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsNoCase(key, name)) return value;
    }
    return {};
}

HttpResponse Perform(const HttpRequest& request) {
    return Run(request, nullptr);
}

HttpResponse Perform(const HttpRequest& request, const BodySink& sink) {
    return Run(request, &sink);
}

bool IsHttpUrl(std::string_view url) {
    UrlPtr parsed;
    std::string error;
    return ParseUrl(url, parsed, error) == NetResult::Ok;
}

}  // namespace net
