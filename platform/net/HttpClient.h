// A small synchronous HTTP client: one exchange per call (GET, form post, multipart post), its body kept in
// memory under a size cap or handed piece by piece to a sink. Only http and https addresses are accepted
// (also for redirects, which are limited); a request that carries a body (a form or multipart post, an
// upload) follows redirects only within its own origin (scheme, host and port), so that its body and any
// credentials in it never reach another site. TLS peers and host names are always verified. Connect,
// whole-transfer and stall time-outs, cancellation through a flag, and progress. Errors come back as a result
// code and a sentence, never as exceptions.
//
// Any thread may call Perform; calls on different threads run independently (each uses its own connection).
// The progress callback and the sink run on the calling thread, inside Perform.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// What went wrong, if anything. The HTTP status is separate: a 404 that arrived whole is Ok at this level.
enum class NetResult {
    Ok,
    InvalidUrl,         // the address cannot be parsed
    UnsupportedScheme,  // not http or https (also a redirect elsewhere)
    ResolveFailed,      // the host name is unknown
    ConnectFailed,      // no connection (refused, unreachable)
    TlsFailed,          // handshake or certificate check failed
    Timeout,            // connect, whole-transfer or stall time-out
    TooLarge,           // the body exceeds maxBodyBytes
    Truncated,          // the connection closed before the announced body arrived
    TooManyRedirects,
    RedirectRefused,  // a request with a body (a post) was redirected to another origin: not followed
    HttpError,        // status 400 or above while failOnHttpError was asked for (no body is kept)
    Cancelled,        // the cancel flag was set
    SinkStopped,      // the sink asked to stop
    SendFailed,       // the request body could not be sent (e.g. a multipart file cannot be read)
    BadReply,         // what the server sent back is not an HTTP answer
    TransferFailed,   // any other transfer or protocol failure
};

// A short English name of the code ("Timeout"), for logs and test output.
const char* NetResultName(NetResult result);

// One part of a multipart/form-data body: a plain field (value), or a file whose bytes come from memory
// (value, with fileName) or are streamed from disk (filePath; fileName defaults to its last component).
struct FormPart {
    std::string name;
    std::string value;
    std::string fileName;
    std::string filePath;
    std::string contentType;  // empty: none for fields, application/octet-stream for files

    static FormPart Field(std::string name, std::string value);
    static FormPart File(std::string name, std::string fileName, std::string bytes,
                         std::string contentType = {});
    static FormPart FileFromDisk(std::string name, std::string path, std::string contentType = {});
};

struct Progress {
    std::int64_t received = 0;       // body bytes received so far
    std::int64_t receiveTotal = -1;  // announced body size, -1 while unknown
    std::int64_t sent = 0;           // request body bytes sent so far
    std::int64_t sendTotal = 0;
};

// The whole-exchange limit of a request that names none and has no stall window: a server cannot hold an
// answer or a post for longer by sending it a byte at a time.
constexpr int kDefaultTimeoutMs = 60000;

// 16 MiB: larger than anything the program reads into memory (lyrics, lists, replies).
constexpr std::int64_t kDefaultMaxBodyBytes = 16LL * 1024 * 1024;

struct HttpResponse;

struct HttpRequest {
    std::string url;             // http:// or https:// with an explicit scheme
    std::string method = "GET";  // "GET", "POST", "HEAD", ...
    // Extra request headers in order, e.g. {"Range", "bytes=100-"}. A header named here replaces the client's
    // own of that name.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string userAgent;  // empty: none sent
    // A request body sent as it stands with this content type (POST). Ignored when parts is not empty.
    std::string body;
    std::string contentType;
    std::vector<FormPart> parts;  // not empty: a multipart/form-data body
    // A body of bodyLength bytes read piece by piece as the connection takes them, so that a large upload is
    // never held whole. The source fills at most size bytes and returns the count, 0 only once all bodyLength
    // bytes were handed over, or a negative value to fail the exchange (SendFailed); it runs on the calling
    // thread, inside Perform. The body is read once: a redirect that would send it again fails the exchange.
    // When set, body and parts are ignored.
    std::function<std::int64_t(char* buffer, std::size_t size)> bodySource;
    std::int64_t bodyLength = 0;
    // The request goes out over HTTP/1.1 with exactly the headers named, in their order: the client adds no
    // Accept, Expect or Content-Type of its own, only Host and Content-Length when they are not named. For a
    // peer that reads the request as a fixed text.
    bool headersAsGiven = false;

    int connectTimeoutMs = 10000;
    // The whole exchange. 0: kDefaultTimeoutMs, unless a stall window (stallTimeoutMs) governs the exchange,
    // as it does a large download that may take as long as it keeps moving.
    int timeoutMs = 0;
    int stallTimeoutMs = 0;  // fail when no byte moves for this long (whole seconds, rounded up); 0: off
    // With stallTimeoutMs: the transfer fails as stalled when it moves fewer bytes per second than this,
    // averaged over the stall time, so that a server dripping a byte now and then cannot hold it for ever.
    std::int64_t minBytesPerSecond = 1;
    std::int64_t maxBodyBytes = kDefaultMaxBodyBytes;  // of this response; must be > 0
    // 0: redirects are not followed (the 3xx is the answer). A request with a body follows them only to its
    // own origin; one elsewhere ends the exchange as RedirectRefused before anything is sent there.
    int maxRedirects = 5;
    bool useSystemProxy = true;    // the proxy variables of the environment; false: always direct
    bool fresh = false;            // ask every cache on the way for a fresh answer
    bool failOnHttpError = false;  // a status of 400 or above ends the exchange as HttpError, body unread

    const std::atomic<bool>* cancel = nullptr;  // set by any thread to stop the exchange soon
    std::function<void(const Progress&)> progress;
    // Called once the connection stands (after the TLS handshake, for https), before the request is sent.
    std::function<void()> onConnected;
    // Called once, before the first body byte is handed on, with the final answer's status, headers and
    // announced length (-1 when none) filled in; false stops the exchange (SinkStopped). An answer without a
    // body never calls it: the caller judges it by the returned response.
    std::function<bool(const HttpResponse& answer)> onAnswer;

    static HttpRequest Get(std::string url);
    // POST of application/x-www-form-urlencoded text, sent as it stands.
    static HttpRequest PostForm(std::string url, std::string formText);
    static HttpRequest PostMultipart(std::string url, std::vector<FormPart> parts);
};

struct HttpResponse {
    NetResult result = NetResult::TransferFailed;
    std::string error;  // empty when Ok, else a sentence saying what failed
    long status = 0;    // HTTP status of the final answer; 0 when no answer arrived
    std::vector<std::pair<std::string, std::string>> headers;  // of the final answer, in order
    std::int64_t contentLength = -1;                           // as announced, -1 when not
    std::int64_t received = 0;  // body bytes received (also when they went to a sink)
    std::string body;           // the body (memory mode only); empty after a failure
    std::string effectiveUrl;   // the address of the final answer after redirects

    bool Ok() const { return result == NetResult::Ok; }
    // Ok and a 2xx status.
    bool Succeeded() const { return Ok() && status >= 200 && status < 300; }
    // The first header of that name (without case), or empty.
    std::string Header(std::string_view name) const;
};

// Receives body bytes as they arrive; false stops the exchange (SinkStopped).
using BodySink = std::function<bool(const char* data, std::size_t size)>;

// Runs the exchange and keeps the body in response.body (up to maxBodyBytes).
HttpResponse Perform(const HttpRequest& request);
// Runs the exchange and hands the body to the sink; response.body stays empty. The size cap still applies.
HttpResponse Perform(const HttpRequest& request, const BodySink& sink);

// Tests only: no stall time is longer than this (0, the default: as each request says), so that a test of
// a slow server does not wait out a program's real window.
void SetTestStallTimeCap(int milliseconds);

// Tests only: no whole-exchange limit, the default one included, is longer than this (0, the default: as
// each request says), so that a test of a dripping server does not wait out the real limit.
void SetTestTimeLimitCap(int milliseconds);

// Tests only: a PEM file of certificates trusted besides the system's authorities (read at every exchange;
// empty: none). The program never sets it; the local double of the service writes its certificate there.
void SetTestTrustAnchor(std::string pemPath);

// True for an address this client accepts: parseable, with an http or https scheme and a host.
bool IsHttpUrl(std::string_view url);

}  // namespace net
