// A local stand-in for the online service: an HTTP server on 127.0.0.1 (a free port), started by the test and
// stopped by its destructor. Each path answers as the test says (status, headers, body), can hold its answer
// until the test opens a gate, can stop part-way through the body, can honour or ignore Range requests, and
// every request that arrives is recorded for the test to inspect.
//
//   testing_support::FakeService service;
//   service.On("/lyrics.lrc", FakeService::Reply::Ok("[00:01]la"));
//   service.On("/login.aspx", FakeService::Reply::Ok("1;0;Nick").WithHeader("Set-Cookie", "s=1"));
//   service.On("/missing", FakeService::Reply::Status(404));
//   auto gate = service.MakeGate();
//   service.On("/slow", FakeService::Reply::Ok("late").HoldUntil(gate));     // no answer until gate->Open()
//   service.On("/stall", FakeService::Reply::Ok(big).HoldAfter(100, gate));  // 100 body bytes, then waits
//   service.On("/cut", FakeService::Reply::Ok(big).CutAfter(100));           // 100 of big.size(), then
//   closes service.On("/whole", FakeService::Reply::Ok(big).IgnoringRange());        // 200 and all even with
//   Range service.On("/echo", [](const FakeService::Request& r) { return FakeService::Reply::Ok(r.body); });
//   service.On("/huge", FakeService::Reply::Ok("x").Announcing(10ull << 30));  // 10 GiB announced, 1 sent
//   service.On("/drip", FakeService::Reply::Ok(big).Dripping(1, 900ms));       // a byte every 0.9 s
//   service.On("/moved", FakeService::Reply::Redirect(other.Url("/to"), 307));  // to another origin
//   ... run the code under test against service.Url("/lyrics.lrc") ...
//   ASSERT_TRUE(service.WaitForRequests(1));
//   EXPECT_EQ(service.Requests()[0].Header("Range"), "bytes=10-");
//
// FakeService(FakeService::Transport::Https) serves over TLS with a fresh self-signed certificate that no
// verifying client trusts, to show that certificates are checked.
//
// Paths are matched exactly (without the query) for every method; an unknown path answers 404. Bodies go out
// exactly as given (never compressed, whatever the client accepts). Up to eight requests are served at once,
// so at most eight may be held at a time. A held answer
// waits until its gate opens or the service is destroyed (then the connection is dropped), never on a clock.
// Replies may be set while requests run. The server's own threads run the handlers; every public member may
// be called from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace testing_support {

class FakeService {
public:
    // Holds answers until the test opens it. Open releases every waiter, present and future.
    class Gate {
    public:
        void Open();
        // The number of answers that have reached the gate (waiting or already released).
        int Arrivals() const;
        // Waits (up to the limit) until at least count answers have reached the gate; false on the limit.
        bool WaitForArrivals(int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    private:
        friend class FakeService;
        // Blocks until opened (true) or aborted by the service's end (false).
        bool Pass();
        void Abort();

        mutable std::mutex m_mutex;
        mutable std::condition_variable m_changed;
        bool m_open = false;
        bool m_aborted = false;
        int m_arrivals = 0;
    };

    struct Part {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string content;
    };

    // One request as it arrived.
    struct Request {
        std::string method;
        std::string path;    // decoded, without the query
        std::string target;  // as sent: path and query, still encoded
        std::string query;   // the raw text after "?", empty when none
        // The request line's version, "HTTP/1.1".
        std::string version;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;         // the raw body
        std::vector<Part> parts;  // multipart/form-data fields and files, in order

        // First header / query parameter / form part of that name (headers without case); empty when absent.
        std::string Header(std::string_view name) const;
        bool HasHeader(std::string_view name) const;
        std::string Param(std::string_view name) const;
        const Part* FindPart(std::string_view name) const;
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        std::vector<std::pair<std::string, std::string>> headers;
        bool honourRange = true;  // a single "bytes=a-b" or "bytes=a-" range of a 200 answer becomes a 206
        bool chunked = false;     // no Content-Length; chunked transfer encoding
        std::shared_ptr<Gate> holdBefore;
        std::size_t holdAfterBytes = 0;
        std::shared_ptr<Gate> holdAfter;
        std::optional<std::size_t> cutAfter;
        std::optional<std::uint64_t> announcedLength;
        std::size_t dripBytes = 0;
        std::chrono::milliseconds dripEvery{0};

        static Reply Ok(std::string body, std::string contentType = "application/octet-stream");
        static Reply Status(int status, std::string body = {});
        static Reply Redirect(std::string location, int status = 302);

        Reply& WithHeader(std::string name, std::string value);
        // No status line until the gate opens.
        Reply& HoldUntil(std::shared_ptr<Gate> gate);
        // Sends the headers and the first bytes of the body, then waits for the gate before the rest.
        Reply& HoldAfter(std::size_t bytes, std::shared_ptr<Gate> gate);
        // Announces the whole body's length (unless chunked) but sends only this many bytes, then closes.
        Reply& CutAfter(std::size_t bytes);
        Reply& Chunked();
        Reply& IgnoringRange();
        // Announces this Content-Length whatever the body holds, sends the body, then closes: a client's
        // size cap meets a huge answer without the test holding it.
        Reply& Announcing(std::uint64_t length);
        // Sends the body this many bytes at a time with a pause between: a server that keeps a transfer
        // barely alive. The pauses are real time (what the client's speed limit measures) and end early
        // when the service goes.
        Reply& Dripping(std::size_t bytes, std::chrono::milliseconds every);
    };

    using Handler = std::function<Reply(const Request&)>;

    enum class Transport { Http, Https };

    explicit FakeService(Transport transport = Transport::Http);
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" (https for a TLS service) followed by the path (and query) given.
    std::string Url(std::string_view pathAndQuery = "/") const;
    // A TLS service writes its certificate (PEM) to the file, for a client that is told to trust it
    // (net::SetTestTrustAnchor); false for a plain service or when the file cannot be written.
    bool WriteCertificate(const std::string& path) const;
    // "127.0.0.1", for code that takes a host and a port separately.
    static std::string Host() { return "127.0.0.1"; }

    void On(const std::string& path, Reply reply);
    void On(const std::string& path, Handler handler);
    std::shared_ptr<Gate> MakeGate();

    std::vector<Request> Requests() const;
    std::size_t RequestCount() const;
    // Waits (up to the limit) until at least count requests have arrived; false on the limit.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    void Serve(const httplib::Request& in, httplib::Response& out);

    std::string m_certificatePem;  // before m_server, which the constructor makes with it
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    Transport m_transport;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::map<std::string, Handler> m_routes;
    std::vector<Request> m_requests;
    std::vector<std::shared_ptr<Gate>> m_gates;
    std::shared_ptr<std::atomic<bool>> m_ending = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace testing_support
