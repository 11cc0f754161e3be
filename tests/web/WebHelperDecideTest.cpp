// The helper program spoken to directly, as a browser control speaks to it, for what a control never does:
// leave a navigation without an answer. The helper cancels it when its wait runs out (shortened here by the
// test-only switch, so that no test waits two seconds), an answer that comes later changes nothing, and the
// page is never asked of the service. Runs on a private Xvfb with the local HTTP double.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebFrames.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/FakeService.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/SessionBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XvfbServer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLimit = std::chrono::seconds(20);

// Milliseconds left until the deadline, at least 0.
int Remaining(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// One helper process: its socket, the frames read from it, and what it wrote on standard error.
class HelperProcess {
public:
    ~HelperProcess() { Stop(); }

    // Starts bin/VexaWebHost with the given extra arguments and takes its connection.
    void Start(const std::vector<std::string>& extra) {
        m_socketPath = (m_folder / "helper.sock").string();
        m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(m_listener, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(m_socketPath.size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, m_socketPath.c_str());
        ASSERT_EQ(bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(m_listener, 1), 0);
        int pipeEnds[2];
        ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        m_errors = pipeEnds[0];

        std::vector<std::string> args{std::string(testing_support::BuildBinDir()) + "/VexaWebHost",
                                      "--socket", m_socketPath};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        ASSERT_EQ(spawned, 0) << std::strerror(spawned);

        pollfd waiting{m_listener, POLLIN, 0};
        ASSERT_EQ(poll(&waiting, 1, Remaining(Clock::now() + kLimit)), 1) << "the helper never connected";
        m_socket = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(m_socket, 0);
    }

    void Send(const web::Frame& frame) {
        const std::string bytes = web::EncodeFrame(frame);
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }

    // Reads frames until one of the type arrives (kept in *found); every frame read is kept in Frames().
    bool WaitFor(web::FrameType type, web::Frame* found) {
        const auto deadline = Clock::now() + kLimit;
        for (;;) {
            web::Frame frame;
            while (m_reader.Next(&frame)) {
                m_frames.push_back(frame);
                if (frame.type == type) {
                    *found = frame;
                    return true;
                }
            }
            // The helper's standard error is read meanwhile: a full pipe would stop the helper.
            pollfd readable[2]{{m_socket, POLLIN, 0}, {m_errors, POLLIN, 0}};
            if (poll(readable, 2, Remaining(deadline)) < 1) return false;
            if ((readable[1].revents & (POLLIN | POLLHUP)) != 0) ReadErrors();
            if ((readable[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            char buffer[16 * 1024];
            const ssize_t n = recv(m_socket, buffer, sizeof buffer, 0);
            if (n <= 0 || !m_reader.Feed(buffer, static_cast<std::size_t>(n))) return false;
        }
    }

    // Takes what the helper has written on standard error; false once the pipe has closed.
    bool ReadErrors() {
        char buffer[4096];
        const ssize_t n = read(m_errors, buffer, sizeof buffer);
        if (n <= 0) {
            close(m_errors);
            m_errors = -1;
            return false;
        }
        m_errorText.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    // Reads the helper's standard error until it holds text.
    bool WaitForError(const std::string& text) {
        const auto deadline = Clock::now() + kLimit;
        while (m_errorText.find(text) == std::string::npos) {
            pollfd readable{m_errors, POLLIN, 0};
            if (m_errors < 0 || poll(&readable, 1, Remaining(deadline)) != 1 || !ReadErrors()) return false;
        }
        return true;
    }

    // Closing the socket ends the helper; it is waited for.
    void Stop() {
        if (m_socket >= 0) close(m_socket);
        m_socket = -1;
        if (m_pid > 0) {
            int status = 0;
            const auto deadline = Clock::now() + kLimit;
            while (waitpid(m_pid, &status, WNOHANG) == 0) {
                if (Clock::now() > deadline) {
                    kill(m_pid, SIGKILL);
                    (void)waitpid(m_pid, &status, 0);
                    break;
                }
                pollfd none{m_errors, POLLIN, 0};
                (void)poll(&none, 1, 20);
                char buffer[4096];
                if ((none.revents & POLLIN) != 0) (void)read(m_errors, buffer, sizeof buffer);
            }
            m_pid = -1;
        }
        for (int* fd : {&m_listener, &m_errors}) {
            if (*fd >= 0) close(*fd);
            *fd = -1;
        }
    }

    const std::vector<web::Frame>& Frames() const { return m_frames; }
    const std::string& ErrorText() const { return m_errorText; }

private:
    testing_support::TempDir m_folder;
    std::string m_socketPath;
    int m_listener = -1;
    int m_socket = -1;
    int m_errors = -1;
    pid_t m_pid = -1;
    web::FrameReader m_reader;
    std::vector<web::Frame> m_frames;
    std::string m_errorText;
};

class WebHelperDecideTest : public ::testing::Test {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        if (!std::filesystem::exists(std::string(testing_support::BuildBinDir()) + "/VexaWebHost"))
            GTEST_SKIP() << "no helper";
        ASSERT_TRUE(m_server.Start("640x480x24")) << m_server.Failure();
        // The helper's own session bus: with none named it would launch one through the X server, and the
        // accessibility bus after it, in the home of the user running the tests.
        m_bus = std::make_unique<testing_support::ScopedSessionBus>();
        ASSERT_TRUE(m_bus->Ready()) << m_bus->Failure();
        ::setenv("DISPLAY", m_server.Display().c_str(), 1);
        m_service.On("/held", testing_support::FakeService::Reply::Ok(
                                  "<html><head><title>held</title></head><body>held</body></html>",
                                  "text/html; charset=utf-8"));
    }
    // The switch that runs WebKit without its sandbox where bubblewrap cannot start (as the other helper
    // tests decide it), and the shortened wait.
    static std::vector<std::string> Arguments(const char* timeoutMs) {
        std::vector<std::string> args{"--decide-timeout-ms-for-tests", timeoutMs};
        if (std::system("bwrap --ro-bind / / --dev /dev --proc /proc --unshare-all true >/dev/null 2>&1") !=
            0)
            args.push_back("--no-sandbox-for-tests");
        return args;
    }

    std::unique_ptr<testing_support::ScopedSessionBus> m_bus;
    testing_support::XvfbServer m_server;
    testing_support::FakeService m_service;
};

TEST_F(WebHelperDecideTest, ANavigationWithoutAnAnswerIsCancelledAndALateAnswerLoadsNothing) {
    HelperProcess helper;
    ASSERT_NO_FATAL_FAILURE(helper.Start(Arguments("20")));
    web::Frame frame;
    ASSERT_TRUE(helper.WaitFor(web::FrameType::Ready, &frame));

    const std::string held = m_service.Url("/held");
    helper.Send({web::FrameType::Navigate, {held}});
    ASSERT_TRUE(helper.WaitFor(web::FrameType::BeforeNavigate, &frame)) << helper.ErrorText();
    ASSERT_EQ(frame.fields.size(), 3u);
    EXPECT_EQ(frame.fields[1], held);
    EXPECT_EQ(frame.fields[2], "0") << "the program's own navigation is not the user's";
    const std::string request = frame.fields[0];

    // No answer: the helper gives the navigation up by itself.
    ASSERT_TRUE(helper.WaitForError("navigation " + request + " had no answer in time and was cancelled"))
        << helper.ErrorText();
    // The answer comes too late; the element read behind it shows that the helper has taken it.
    helper.Send({web::FrameType::Decide, {request, "1"}});
    helper.Send({web::FrameType::ElementText, {"7", "anything"}});
    ASSERT_TRUE(helper.WaitFor(web::FrameType::ElementTextAnswer, &frame));
    EXPECT_EQ(frame.fields[0], "7");

    for (const web::Frame& seen : helper.Frames())
        EXPECT_NE(seen.type, web::FrameType::NavigateComplete) << seen.fields[0];
    for (const auto& asked : m_service.Requests()) EXPECT_NE(asked.path, "/held");
}

// The switch only ever shortens the wait: a longer or empty value is refused and the helper does not start.
TEST_F(WebHelperDecideTest, TheTestSwitchNeverLengthensTheWait) {
    for (const char* value : {"0", "2001", "-5", "x"}) {
        std::vector<std::string> args{std::string(testing_support::BuildBinDir()) + "/VexaWebHost",
                                      "--socket", "/nonexistent", "--decide-timeout-ms-for-tests", value};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << value;
        EXPECT_EQ(WEXITSTATUS(status), 2) << value;
    }
}

}  // namespace
