#include "tests/common/FakeService.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace testing_support {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool ParseNumber(std::string_view text, std::size_t& out) {
    if (text.empty() || text.size() > 18) return false;
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    out = value;
    return true;
}

// One range of "bytes=first-last", "bytes=first-" or "bytes=-suffix" against a body of size bytes, as
// [begin, end). Anything else (several ranges, other units, garbage) is not a range this server honours.
enum class RangeParse { None, Satisfiable, Unsatisfiable };
RangeParse ParseRange(std::string_view header, std::size_t size, std::size_t& begin, std::size_t& end) {
    constexpr std::string_view kPrefix = "bytes=";
    if (header.substr(0, kPrefix.size()) != kPrefix) return RangeParse::None;
    const std::string_view rangeText = header.substr(kPrefix.size());
    if (rangeText.find(',') != std::string_view::npos) return RangeParse::None;
    const std::size_t dash = rangeText.find('-');
    if (dash == std::string_view::npos) return RangeParse::None;
    const std::string_view first = rangeText.substr(0, dash);
    const std::string_view last = rangeText.substr(dash + 1);
    std::size_t a = 0;
    std::size_t b = 0;
    if (first.empty()) {
        if (!ParseNumber(last, b) || b == 0) return RangeParse::None;
        begin = size - std::min(b, size);
        end = size;
        return size == 0 ? RangeParse::Unsatisfiable : RangeParse::Satisfiable;
    }
    if (!ParseNumber(first, a)) return RangeParse::None;
    if (last.empty()) {
        b = size == 0 ? 0 : size - 1;
    } else if (!ParseNumber(last, b) || b < a) {
        return RangeParse::None;
    }
    if (a >= size) return RangeParse::Unsatisfiable;
    begin = a;
    end = std::min(b, size - 1) + 1;
    return RangeParse::Satisfiable;
}

// The body the provider sends, piece by piece, honouring the reply's hold and cut.
struct BodyPlan {
    std::string body;
    std::size_t dripBytes = 0;  // 0: all at once
    std::chrono::milliseconds dripEvery{0};
    std::shared_ptr<std::atomic<bool>> ending;
    std::size_t sendLimit = 0;  // bytes to send before closing (body.size() unless cut)
    bool cut = false;
    std::size_t holdAt = 0;
    std::shared_ptr<FakeService::Gate> hold;
    bool held = false;
};

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};

// A TLS server with a self-signed certificate for 127.0.0.1 (also as its address name), valid for an hour;
// the certificate in PEM form goes to pem.
std::unique_ptr<httplib::Server> MakeTlsServer(std::string& pem) {
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_EC_gen("P-256"));
    std::unique_ptr<X509, CertDeleter> cert(X509_new());
    if (!key || !cert) throw std::runtime_error("FakeService: cannot make a key and certificate");
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509_set_version(cert.get(), 2);
    if (X509_EXTENSION* san =
            X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, const_cast<char*>("IP:127.0.0.1"))) {
        X509_add_ext(cert.get(), san, -1);
        X509_EXTENSION_free(san);
    }
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
        throw std::runtime_error("FakeService: cannot sign the certificate");
    }
    if (BIO* bio = BIO_new(BIO_s_mem())) {
        if (PEM_write_bio_X509(bio, cert.get()) == 1) {
            char* data = nullptr;
            const long size = BIO_get_mem_data(bio, &data);
            pem.assign(data, static_cast<std::size_t>(size));
        }
        BIO_free(bio);
    }
    // The server takes its own references.
    return std::make_unique<httplib::SSLServer>(cert.get(), key.get());
}

}  // namespace

// --- Gate

void FakeService::Gate::Open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
}

void FakeService::Gate::Abort() {
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    m_changed.notify_all();
}

int FakeService::Gate::Arrivals() const {
    std::lock_guard lock(m_mutex);
    return m_arrivals;
}

bool FakeService::Gate::WaitForArrivals(int count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_arrivals >= count; });
}

bool FakeService::Gate::Pass() {
    std::unique_lock lock(m_mutex);
    ++m_arrivals;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_open || m_aborted; });
    return !m_aborted;
}

// --- Request

std::string FakeService::Request::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsNoCase(key, name)) return value;
    }
    return {};
}

bool FakeService::Request::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return EqualsNoCase(h.first, name); });
}

std::string FakeService::Request::Param(std::string_view name) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const std::size_t eq = pair.find('=');
        if (pair.substr(0, eq) == name) {
            return eq == std::string_view::npos
                       ? std::string()
                       : httplib::detail::decode_url(std::string(pair.substr(eq + 1)), true);
        }
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return {};
}

const FakeService::Part* FakeService::Request::FindPart(std::string_view name) const {
    for (const Part& part : parts) {
        if (part.name == name) return &part;
    }
    return nullptr;
}

// --- Reply

FakeService::Reply FakeService::Reply::Ok(std::string body, std::string contentType) {
    Reply reply;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

FakeService::Reply FakeService::Reply::Status(int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = "text/plain";
    return reply;
}

FakeService::Reply FakeService::Reply::Redirect(std::string location, int status) {
    Reply reply = Status(status);
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

FakeService::Reply& FakeService::Reply::WithHeader(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

FakeService::Reply& FakeService::Reply::HoldUntil(std::shared_ptr<Gate> gate) {
    holdBefore = std::move(gate);
    return *this;
}

FakeService::Reply& FakeService::Reply::HoldAfter(std::size_t bytes, std::shared_ptr<Gate> gate) {
    holdAfterBytes = bytes;
    holdAfter = std::move(gate);
    return *this;
}

FakeService::Reply& FakeService::Reply::CutAfter(std::size_t bytes) {
    cutAfter = bytes;
    return *this;
}

FakeService::Reply& FakeService::Reply::Chunked() {
    chunked = true;
    return *this;
}

FakeService::Reply& FakeService::Reply::IgnoringRange() {
    honourRange = false;
    return *this;
}

FakeService::Reply& FakeService::Reply::Announcing(std::uint64_t length) {
    announcedLength = length;
    return *this;
}

FakeService::Reply& FakeService::Reply::Dripping(std::size_t bytes, std::chrono::milliseconds every) {
    dripBytes = bytes;
    dripEvery = every;
    return *this;
}

// --- FakeService

bool FakeService::WriteCertificate(const std::string& path) const {
    if (m_certificatePem.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written =
        std::fwrite(m_certificatePem.data(), 1, m_certificatePem.size(), file) == m_certificatePem.size();
    return std::fclose(file) == 0 && written;
}

FakeService::FakeService(Transport transport)
    : m_server(transport == Transport::Https ? MakeTlsServer(m_certificatePem)
                                             : std::make_unique<httplib::Server>()),
      m_transport(transport) {
    const auto handler = [this](const httplib::Request& in, httplib::Response& out) { Serve(in, out); };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Put(".*", handler);
    m_server->Patch(".*", handler);
    m_server->Delete(".*", handler);
    m_server->Options(".*", handler);
    m_server->set_keep_alive_timeout(1);
    m_server->set_read_timeout(5);
    m_port = m_server->bind_to_any_port(Host());
    if (m_port <= 0) throw std::runtime_error("FakeService: cannot bind a port on 127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // The library's stop() does nothing until the accept loop runs, so a service destroyed at once would
    // hang; the loop starts within moments.
    while (!m_server->is_running()) std::this_thread::yield();
}

FakeService::~FakeService() {
    m_ending->store(true);
    {
        std::lock_guard lock(m_mutex);
        for (const auto& gate : m_gates) gate->Abort();
    }
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string FakeService::Url(std::string_view pathAndQuery) const {
    return (m_transport == Transport::Https ? "https://" : "http://") + Host() + ":" +
           std::to_string(m_port) + std::string(pathAndQuery);
}

void FakeService::On(const std::string& path, Reply reply) {
    On(path, Handler([reply = std::move(reply)](const Request&) { return reply; }));
}

void FakeService::On(const std::string& path, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(handler);
}

std::shared_ptr<FakeService::Gate> FakeService::MakeGate() {
    auto gate = std::make_shared<Gate>();
    std::lock_guard lock(m_mutex);
    m_gates.push_back(gate);
    return gate;
}

std::vector<FakeService::Request> FakeService::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t FakeService::RequestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

bool FakeService::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, limit, [&] { return m_requests.size() >= count; });
}

void FakeService::Serve(const httplib::Request& in, httplib::Response& out) {
    // The library would cut the body to the requested range and compress text when asked to; the reply
    // decides about ranges here instead, and answers always go out as the test wrote them. The header stays
    // in the record below.
    auto& mutableIn = const_cast<httplib::Request&>(in);
    mutableIn.ranges.clear();

    Request request;
    request.method = in.method;
    request.path = in.path;
    request.target = in.target;
    request.version = in.version;
    if (const std::size_t q = in.target.find('?'); q != std::string::npos)
        request.query = in.target.substr(q + 1);
    for (const auto& [name, value] : in.headers) request.headers.emplace_back(name, value);
    request.body = in.body;
    for (const auto& [name, file] : in.files) {
        request.parts.push_back(Part{file.name, file.filename, file.content_type, file.content});
    }
    mutableIn.headers.erase("Accept-Encoding");

    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        m_arrived.notify_all();
        if (auto it = m_routes.find(in.path); it != m_routes.end()) handler = it->second;
    }
    Reply reply = handler ? handler(request) : Reply::Status(404, "not found");

    if (reply.holdBefore && !reply.holdBefore->Pass()) {
        out.status = 503;
        out.set_header("Connection", "close");
        return;
    }

    out.status = reply.status;
    auto plan = std::make_shared<BodyPlan>();
    plan->body = std::move(reply.body);
    const std::string range = request.Header("Range");
    if (reply.honourRange && reply.status == 200 && !range.empty()) {
        std::size_t begin = 0;
        std::size_t end = 0;
        const std::size_t total = plan->body.size();
        switch (ParseRange(range, total, begin, end)) {
            case RangeParse::Satisfiable:
                out.status = 206;
                out.set_header("Content-Range", "bytes " + std::to_string(begin) + "-" +
                                                    std::to_string(end - 1) + "/" + std::to_string(total));
                plan->body = plan->body.substr(begin, end - begin);
                break;
            case RangeParse::Unsatisfiable:
                out.status = 416;
                out.set_header("Content-Range", "bytes */" + std::to_string(total));
                plan->body.clear();
                break;
            case RangeParse::None:
                break;
        }
    }
    for (const auto& [name, value] : reply.headers) out.set_header(name, value);

    plan->sendLimit = plan->body.size();
    if (reply.cutAfter && *reply.cutAfter < plan->body.size()) {
        plan->sendLimit = *reply.cutAfter;
        plan->cut = true;
    }
    if (reply.holdAfter && reply.holdAfterBytes < plan->sendLimit) {
        plan->hold = reply.holdAfter;
        plan->holdAt = reply.holdAfterBytes;
    }

    if (reply.announcedLength) {
        // The body, then the connection drops: the announced rest never comes.
        plan->cut = true;
    }
    plan->dripBytes = reply.dripBytes;
    plan->dripEvery = reply.dripEvery;
    plan->ending = m_ending;

    if (!plan->cut && !plan->hold && !reply.chunked && plan->dripBytes == 0) {
        out.set_content(plan->body, reply.contentType);
        return;
    }
    // Sends up to the hold point, waits there, then up to the limit; a cut (or an aborted hold) ends the
    // provider with false, which drops the connection without the rest of the body.
    const auto next = [plan](std::size_t offset, httplib::DataSink& sink) -> bool {
        if (plan->hold && !plan->held && offset >= plan->holdAt) {
            plan->held = true;
            if (!plan->hold->Pass()) return false;
        }
        const std::size_t stop = (plan->hold && !plan->held) ? plan->holdAt : plan->sendLimit;
        if (offset >= stop) return false;
        if (plan->dripBytes == 0) return sink.write(plan->body.data() + offset, stop - offset);
        if (offset > 0) {
            const auto until = std::chrono::steady_clock::now() + plan->dripEvery;
            while (std::chrono::steady_clock::now() < until) {
                if (plan->ending->load()) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return sink.write(plan->body.data() + offset, std::min(plan->dripBytes, stop - offset));
    };
    if (reply.chunked) {
        out.set_chunked_content_provider(reply.contentType,
                                         [plan, next](std::size_t offset, httplib::DataSink& sink) {
                                             if (offset >= plan->sendLimit && (!plan->hold || plan->held)) {
                                                 if (plan->cut) return false;
                                                 sink.done();
                                                 return true;
                                             }
                                             return next(offset, sink);
                                         });
    } else {
        out.set_content_provider(
            reply.announcedLength ? static_cast<std::size_t>(*reply.announcedLength) : plan->body.size(),
            reply.contentType,
            [next](std::size_t offset, std::size_t, httplib::DataSink& sink) { return next(offset, sink); });
    }
}

}  // namespace testing_support
