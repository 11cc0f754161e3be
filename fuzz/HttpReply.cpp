// The HTTP client reading any reply: a local server answers the request with the input's bytes and closes.
// The exchange ends with a result (never a fault or a wait past its time-out); a failure says so in a short
// sentence, and a success keeps to the body cap. Redirects are not followed, so no other host is asked.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "fuzz/FuzzSupport.h"
#include "platform/net/HttpClient.h"

namespace {

constexpr std::int64_t kBodyCap = 1 << 20;

class ReplyServer {
public:
    ReplyServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::abort();
        }
        m_port = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }

    void SetReply(std::string reply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reply = std::move(reply);
    }
    int Port() const { return m_port; }

private:
    void Serve() {
        for (;;) {
            const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0) continue;
            timeval limit{2, 0};
            ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            ::setsockopt(peer, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            // The request is read up to its blank line, then answered.
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            std::string reply;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                reply = m_reply;
            }
            std::size_t sent = 0;
            while (sent < reply.size()) {
                const ssize_t n = ::send(peer, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(peer, SHUT_WR);
            ::close(peer);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::string m_reply;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch();
    static ReplyServer* const server = new ReplyServer();
    server->SetReply(std::string(reinterpret_cast<const char*>(data), size));

    net::HttpRequest request =
        net::HttpRequest::Get("http://127.0.0.1:" + std::to_string(server->Port()) + "/x");
    request.useSystemProxy = false;
    request.maxRedirects = 0;
    request.connectTimeoutMs = 2000;
    request.timeoutMs = 5000;
    request.maxBodyBytes = kBodyCap;
    const net::HttpResponse response = net::Perform(request);
    if (response.Ok()) {
        if (!response.error.empty() || static_cast<std::int64_t>(response.body.size()) > kBodyCap)
            std::abort();
    } else if (response.error.empty() || response.error.size() > 1024) {
        std::abort();
    }
    return 0;
}
