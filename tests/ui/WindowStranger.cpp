// A process of the user that is not a program of ours, playing at the window sockets of the runtime folder
// (the one in XDG_RUNTIME_DIR, under the namespace prefix VEXA_NS) as an attacker would. Each mode prints one
// line when it is in place and holds on until its standard input ends.
//   "WindowStranger silent accept|hold|full" binds a socket named as a program's window socket (its own
//   process id) and never sends a byte: "accept" takes every connection and keeps it, "hold" takes none (they
//   wait in its queue), "full" takes none and fills its queue at once (connecting then waits for room).
//   Prints "listening".
//   "WindowStranger busy <socket> <count> <interval ms>" opens count connections to the socket, greets on
//   each and asks "is window 1 a window?" on every one of them every interval, connecting again in place of
//   one that was closed. Prints "holding <n>" with the number it held after the first round.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/RemoteWire.h"
#include "tests/common/RawWindowConnection.h"

namespace {

using testing_support::RawWindowConnection;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Whether standard input has ended, waiting up to timeoutMs for it.
bool InputEnded(int timeoutMs) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, timeoutMs) <= 0) return false;
    char buffer[64];
    return ::read(STDIN_FILENO, buffer, sizeof buffer) <= 0;
}

int Silent(const std::string& how) {
    const std::string path = testing_support::WindowSocketPath(::getpid());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return 2;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, how == "full" ? 0 : 16) != 0) {
        return 3;
    }
    std::vector<int> held;
    if (how == "full") {
        // A queue of length 0 takes one connection; connecting once more without waiting fills it.
        for (int i = 0; i < 4; ++i) {
            const int own = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (own < 0) return 3;
            if (::connect(own, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                ::close(own);
                break;
            }
            held.push_back(own);
        }
    }
    Say("listening");
    std::vector<pollfd> waiting{{STDIN_FILENO, POLLIN, 0}};
    if (how == "accept") waiting.push_back({listener, POLLIN, 0});
    for (;;) {
        if (::poll(waiting.data(), waiting.size(), -1) < 0) return 4;
        if (waiting[0].revents != 0 && InputEnded(0)) break;
        if (waiting.size() > 1 && waiting[1].revents != 0) {
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) held.push_back(connection);
        }
    }
    ::unlink(path.c_str());
    return 0;
}

int Busy(const std::string& path, int count, int intervalMs) {
    std::vector<std::unique_ptr<RawWindowConnection>> connections(static_cast<std::size_t>(count));
    std::uint64_t id = 0;
    const auto ask = [&](std::unique_ptr<RawWindowConnection>& connection) {
        if (!connection) {
            connection = std::make_unique<RawWindowConnection>(path);
            if (!connection->Greet()) {
                connection.reset();
                return false;
            }
        }
        ui::wire::Header header;
        std::string payload;
        if (connection->Write(ui::wire::Encode(ui::wire::WindowRequest{++id, 1})) &&
            connection->Read(&header, &payload)) {
            return true;
        }
        connection.reset();
        return false;
    };
    int holding = 0;
    for (auto& connection : connections) holding += ask(connection) ? 1 : 0;
    Say("holding " + std::to_string(holding));
    while (!InputEnded(intervalMs)) {
        for (auto& connection : connections) (void)ask(connection);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "silent") return Silent(argv[2]);
    if (argc == 5 && std::string(argv[1]) == "busy")
        return Busy(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr,
                 "usage: WindowStranger silent accept|hold|full | busy <socket> <count> <interval ms>\n");
    return 1;
}
