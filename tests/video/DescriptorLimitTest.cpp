// Peers on the window socket against a process with few descriptors: the connections all peers together
// hold stay below the limit, so the virtual camera's hand-off still opens its mappings and delivers;
// accepting survives running out of descriptors and takes connections again once some are free; connections
// that peers end are closed by themselves. Each case runs in a child process of its own, with RLIMIT_NOFILE
// lowered there; the peers are grandchildren that speak the greeting by hand and hold their connections.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/PlatformLog.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/NamedObjects.h"
#include "platform/sys/RuntimeFolder.h"
#include "platform/ui/RemoteWindows.h"
#include "platform/ui/RemoteWire.h"
#include "tests/common/TestSupport.h"
#include "video/DriverHandOff.h"

namespace {

std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

std::string SocketPath() {
    return sys::ProgramRuntimeFolder() + "/" + sys::NamespacePrefix() + "win-" + std::to_string(::getpid()) +
           ".sock";
}

// Waits up to the bound (which only keeps a broken build from hanging) for the condition.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::seconds bound = std::chrono::seconds(20)) {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A process that opens connections to the publisher one after another and reports each as a letter on a
// pipe: 'g' greeted, 'r' closed unanswered, 't' no answer in time. It holds them until it is killed, and
// costs the parent no descriptor once its letters are read. Only async-signal-safe calls after the fork: the
// publisher's threads live in the parent.
class PeerProcess {
public:
    // waitForGo: the peer connects only once Go is called.
    PeerProcess(const std::string& path, int connections, int answerMs, bool waitForGo = false) {
        int report[2], go[2] = {-1, -1};
        if (::pipe(report) != 0 || (waitForGo && ::pipe(go) != 0)) return;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), std::min(path.size(), sizeof address.sun_path - 1));
        ui::wire::Hello hello;
        std::string greeting = ui::wire::Encode(hello);
        rlimit limit{};
        (void)::getrlimit(RLIMIT_NOFILE, &limit);
        const int highest = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536));
        m_pid = ::fork();
        if (m_pid != 0) {
            ::close(report[1]);
            m_report = report[0];
            if (waitForGo) ::close(go[0]);
            m_go = go[1];
            return;
        }
        // Nothing of the parent's is the peer's: its copies of the publisher's sockets and of the descriptors
        // a case fills up go.
        for (int fd = 3; fd < highest; ++fd) {
            if (fd != report[1] && fd != go[0]) ::close(fd);
        }
        if (waitForGo) {
            char byte;
            if (::read(go[0], &byte, 1) != 1) ::_exit(1);
        }
        const auto self = static_cast<std::uint32_t>(::getpid());
        for (int b = 0; b < 4; ++b)
            greeting[ui::wire::kHeaderSize + 4 + b] = static_cast<char>(self >> (8 * b));
        for (int i = 0; i < connections; ++i) {
            char letter = 'r';
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                char answer[64];
                std::size_t got = 0;
                const std::size_t want = ui::wire::kHeaderSize + 16;
                while (got < want) {
                    pollfd entry{fd, POLLIN, 0};
                    if (::poll(&entry, 1, answerMs) <= 0) {
                        letter = 't';
                        break;
                    }
                    const ssize_t n = ::read(fd, answer + got, want - got);
                    if (n <= 0) break;
                    got += static_cast<std::size_t>(n);
                }
                if (got == want &&
                    ::write(fd, greeting.data(), greeting.size()) == static_cast<ssize_t>(greeting.size())) {
                    letter = 'g';
                }
            }
            if (::write(report[1], &letter, 1) != 1) ::_exit(1);
        }
        ::close(report[1]);
        for (;;) ::pause();
    }
    ~PeerProcess() { End(); }
    void Go() {
        const char byte = 'g';
        if (m_go >= 0) (void)!::write(m_go, &byte, 1);
    }
    // The letters of every connection, once the peer has tried them all.
    std::string Read() {
        std::string letters;
        char letter;
        while (::read(m_report, &letter, 1) == 1) letters.push_back(letter);
        ::close(m_report);
        m_report = -1;
        if (m_go >= 0) ::close(m_go);
        m_go = -1;
        return letters;
    }
    // The peer ends, and with it its connections.
    void End() {
        if (m_report >= 0) ::close(m_report);
        m_report = -1;
        if (m_go >= 0) ::close(m_go);
        m_go = -1;
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
    int m_report = -1;
    int m_go = -1;
};

// The driver's side of the hand-off, made before the peers arrive as a reader that is already running.
struct CameraReader {
    HANDLE control = nullptr;
    HANDLE frames = nullptr;
    void Start() {
        control = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, kControlBlockName);
        frames = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 640 * 480 * 3,
                                   kFrameMappingName);
    }
    ~CameraReader() {
        if (frames) CloseHandle(frames);
        if (control) CloseHandle(control);
    }
};

// What a child reports: empty when every check held, else what failed.
using ChildCase = std::function<std::string()>;

class DescriptorLimitTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::chmod(m_runtime.path().c_str(), 0700), 0); }

    // Runs the case in a child with the descriptor limit lowered; its failures come back as text.
    std::string RunInChild(rlim_t descriptors, const ChildCase& body) {
        int pipe[2];
        if (::pipe(pipe) != 0) return "no pipe";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            ::setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
            rlimit limit{};
            (void)::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = descriptors;
            std::string failure = ::setrlimit(RLIMIT_NOFILE, &limit) == 0 ? body() : "setrlimit failed";
            ui::StopPublishingWindows();
            if (!failure.empty()) (void)!::write(pipe[1], failure.data(), failure.size());
            ::_exit(0);
        }
        ::close(pipe[1]);
        std::string failure;
        char buffer[512];
        ssize_t n;
        while ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0)
            failure.append(buffer, static_cast<std::size_t>(n));
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure += " (the child did not end normally)";
        return failure;
    }

    testing_support::TempDir m_runtime;
};

// 40 peers of 4 connections each would take 160 descriptors of the 128 the process may open: the publisher
// holds a quarter of them at the most (a newcomer takes the place of a connection only of a process holding
// more than its share), the camera's hand-off opens its mappings and delivers, and once peers go their
// connections are closed without a new one arriving, so others are taken again.
TEST_F(DescriptorLimitTest, PeersTakeNoMoreThanTheirShareAndTheCameraStillDelivers) {
    const std::string failure = RunInChild(128, []() -> std::string {
        CameraReader reader;
        reader.Start();
        if (!reader.frames || !reader.control) return "the reader's mappings could not be made";
        // The peers' connections ask nothing: they stay until the case ends them, not the idle time-out.
        (void)ui::SetRemoteFrameTimeout(120000);
        if (!ui::PublishWindows()) return "not published";
        const std::size_t cap = ui::WindowConnectionCap();
        if (cap != 32) return "the cap is " + std::to_string(cap) + ", not a quarter of 128";
        const std::size_t alone = OpenDescriptors();
        std::vector<std::unique_ptr<PeerProcess>> peers;
        std::size_t greeted = 0;
        std::string letters;
        for (int i = 0; i < 40; ++i) {
            peers.push_back(std::make_unique<PeerProcess>(SocketPath(), 4, 10000));
            letters += peers.back()->Read() + " ";
        }
        // The publisher takes connections up to its cap; past it, which newcomer gets in depends on the
        // shares and on how long the others have held theirs, not on the count asserted here.
        for (char letter : letters) greeted += letter == 'g';
        if (greeted < cap) return "greeted " + std::to_string(greeted) + ": " + letters;
        if (!Eventually([&] { return OpenDescriptors() <= alone + cap; })) {
            return "the peers hold " + std::to_string(OpenDescriptors() - alone) + " descriptors";
        }

        CDriverHandOff handOff;
        handOff.Open();
        int width = 640, height = 480;
        (void)handOff.SyncControlBlock(nullptr, 1, width, height);
        std::vector<BYTE> picture(std::size_t(width) * height * 3, 0x5A);
        if (!handOff.IsFrameMappingOpen() || !handOff.HasControlBlock()) {
            return "the hand-off could not open the camera's mappings beside the peers";
        }
        if (!handOff.WriteFrame(picture.data(), picture.size()) ||
            handOff.GetDelivery() != FrameDelivery::Delivered) {
            return "no frame reached the camera's mapping";
        }

        // Half the peers go, among them four of the eight that hold connections: those 16 connections close
        // by themselves.
        const std::size_t before = OpenDescriptors();
        for (std::size_t i = 0; i < peers.size(); i += 2) peers[i]->End();
        if (!Eventually([&] { return OpenDescriptors() <= before - 16; })) {
            return "ended connections stayed open: " + std::to_string(OpenDescriptors()) + " descriptors, " +
                   std::to_string(before) + " before";
        }
        PeerProcess late(SocketPath(), 4, 10000);
        if (late.Read() != "gggg") return "a peer that came after others left was not taken";
        return {};
    });
    EXPECT_EQ(failure, "");
}

// Every descriptor in use (by anything): a connection waits unanswered while accepting fails, and is taken
// once descriptors are free again; the listener keeps going afterwards.
TEST_F(DescriptorLimitTest, AcceptingSurvivesRunningOutOfDescriptors) {
    const std::string failure = RunInChild(96, []() -> std::string {
        if (!ui::PublishWindows()) return "not published";
        {
            // Every thread of the publisher runs before the descriptors go (the sanitizers' checks on a
            // starting thread need some), and the first connection is gone again before they do.
            const std::size_t baseline = OpenDescriptors();
            PeerProcess first(SocketPath(), 1, 10000);
            if (first.Read() != "g") return "the first peer was not taken";
            first.End();
            if (!Eventually([&] { return OpenDescriptors() <= baseline; }))
                return "the first connection stayed";
        }
        std::vector<int> filler;
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) break;
            filler.push_back(fd);
        }
        // Room for the peer's two pipes, the rest kept.
        for (int i = 0; i < 4 && !filler.empty(); ++i) {
            ::close(filler.back());
            filler.pop_back();
        }
        PeerProcess waiting(SocketPath(), 1, 1500, /*waitForGo=*/true);
        // What the pipes left free is taken too: nothing is left for the publisher now. Only then does the
        // peer connect, and it waits 1.5 s for the greeting that cannot come.
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) break;
            filler.push_back(fd);
        }
        waiting.Go();
        const std::string waited = waiting.Read();
        if (waited != "t") return "with no descriptor left a connection got '" + waited + "', not 't'";
        for (int fd : filler) ::close(fd);
        PeerProcess after(SocketPath(), 2, 10000);
        const std::string letters = after.Read();
        if (letters != "gg") return "after descriptors were freed the peer got '" + letters + "'";
        return {};
    });
    EXPECT_EQ(failure, "");
}

}  // namespace
