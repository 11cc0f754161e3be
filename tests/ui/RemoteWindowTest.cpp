// Windows of another process: the peer program (UiPeer.cpp) publishes a top-level and a message-only window,
// and these tests find them, post and send to them, watch what arrives on the peer's output, and check what a
// peer may not do (pointer messages, malformed frames) and what happens when it dies or hangs. Peers that
// hold frames back or open too many connections are tried against this process's own published windows,
// and so are the sockets that killed processes leave behind.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/PlatformLog.h"
#include "platform/sys/NamedObjects.h"
#include "platform/sys/RuntimeFolder.h"
#include "platform/sys/UnixSocket.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/OutsideRequests.h"
#include "platform/ui/RemoteWindows.h"
#include "platform/ui/RemoteWire.h"
#include "platform/ui/UiError.h"
#include "platform/ui/WindowState.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/RawWindowConnection.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

extern char** environ;

namespace {

using uitest::Recorder;

// The peer program (or another helper program of the build), with its standard output read line by line and
// its standard input held open (a peer that hangs on purpose waits for it to close).
class PeerProcess {
public:
    explicit PeerProcess(const std::vector<std::string>& arguments = {}, const char* program = "UI_PEER") {
        int out[2];
        int in[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        std::vector<std::string> texts{testing_support::BuildFile(program)};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, testing_support::BuildFile(program), &actions, nullptr, argv.data(),
                        environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(in[0]);
        m_out = ::fdopen(out[0], "r");
        m_in = in[1];
    }
    ~PeerProcess() {
        if (m_in >= 0) ::close(m_in);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_out) std::fclose(m_out);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // The next line the peer printed, or "" once its output has ended.
    std::string ReadLine() {
        char line[4096];
        if (!m_out || !std::fgets(line, sizeof line, m_out)) return {};
        std::string text = line;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    void Kill() { ::kill(m_pid, SIGKILL); }
    // Closes the peer's standard input, which ends a peer that waits for it.
    void EndInput() {
        if (m_in >= 0) ::close(m_in);
        m_in = -1;
    }
    // The exit status (waitpid's), once the process has ended.
    int Wait() {
        int status = 0;
        if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid) m_pid = -1;
        return status;
    }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    int m_in = -1;
};

class RemoteWindowTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The peer answers this process's windows with these two.
        uitest::RegisterRecordingClass();
        const UINT answers[] = {WM_USER + 103, WM_USER + 53};
        ASSERT_TRUE(ui::AcceptMessagesFromOutside(uitest::kClassName, answers, std::size(answers)));
        // A private runtime folder of the test's own, which the peer inherits.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) m_oldRuntime = old;
        ASSERT_EQ(::chmod(m_runtime.path().c_str(), 0700), 0);
        ::setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
        m_peer = std::make_unique<PeerProcess>();
        ASSERT_GT(m_peer->Pid(), 0);
        ASSERT_EQ(m_peer->ReadLine(), "ready");
        m_main = FindWindow(L"VexaPeerMain", nullptr);
        m_channel = FindWindowEx(HWND_MESSAGE, nullptr, L"VexaPeerChannel", nullptr);
        ASSERT_NE(m_main, nullptr);
        ASSERT_NE(m_channel, nullptr);
    }
    void TearDown() override {
        ui::StopPublishingWindows();
        m_peer.reset();
        if (m_oldRuntime) {
            ::setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        UiTest::TearDown();
    }

    std::string PeerSocketPath() const { return testing_support::WindowSocketPath(m_peer->Pid()); }

    testing_support::TempDir m_runtime;
    std::optional<std::string> m_oldRuntime;
    std::unique_ptr<PeerProcess> m_peer;
    HWND m_main = nullptr;
    HWND m_channel = nullptr;
};

// What the peer prints for a block it received.
std::string Describe(const std::string& bytes) {
    if (bytes.size() > 64) {
        unsigned long long sum = 0;
        for (unsigned char c : bytes) sum += c;
        return "length " + std::to_string(bytes.size()) + " sum " + std::to_string(sum);
    }
    std::string hex;
    for (unsigned char c : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    return hex;
}

// Runs this thread's messages until one with the given number has been dispatched.
MSG PumpUntil(UINT message) {
    MSG msg{};
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        DispatchMessage(&msg);
        if (msg.message == message) break;
    }
    return msg;
}

TEST_F(RemoteWindowTest, FindsPublishedWindowsByClassAndTitle) {
    struct Case {
        const char* name;
        HWND parent;
        const wchar_t* className;
        const wchar_t* title;
        HWND* expected;  // null: nothing found
    };
    const Case cases[] = {
        {"class", nullptr, L"VexaPeerMain", nullptr, &m_main},
        {"class without case", nullptr, L"vexapeermain", nullptr, &m_main},
        {"title without case", nullptr, nullptr, L"peer main", &m_main},
        {"class and title", nullptr, L"VexaPeerMain", L"Peer Main", &m_main},
        {"class with another title", nullptr, L"VexaPeerMain", L"Other", nullptr},
        {"unknown class", nullptr, L"NoSuchClass", nullptr, nullptr},
        {"message-only window among top-level ones", nullptr, L"VexaPeerChannel", nullptr, nullptr},
        {"message-only window by title among top-level ones", nullptr, nullptr, L"Peer Channel", nullptr},
        {"message-only window under HWND_MESSAGE", HWND_MESSAGE, L"VexaPeerChannel", L"peer channel",
         &m_channel},
        {"top-level window under HWND_MESSAGE", HWND_MESSAGE, L"VexaPeerMain", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const HWND found = FindWindowEx(c.parent, nullptr, c.className, c.title);
        EXPECT_EQ(found, c.expected ? *c.expected : nullptr) << c.name;
    }

    EXPECT_TRUE(ui::IsRemoteWindow(m_main));
    EXPECT_NE(m_main, m_channel);
    EXPECT_TRUE(IsWindow(m_main));
    EXPECT_TRUE(IsWindow(m_channel));
    DWORD processId = 0;
    EXPECT_NE(GetWindowThreadProcessId(m_main, &processId), 0u);
    EXPECT_EQ(processId, static_cast<DWORD>(m_peer->Pid()));
    // Nothing after the peer's only window of that class.
    EXPECT_EQ(FindWindowEx(nullptr, m_main, L"VexaPeerMain", nullptr), nullptr);
    // A class given as an atom names nothing outside this process.
    EXPECT_EQ(FindWindow(MAKEINTATOM(0xC123), nullptr), nullptr);
}

// A search that finds nothing in a process keeps no connection to it: other programs of the user that
// publish windows cost this process no descriptors (and no threads) however often it looks.
TEST_F(RemoteWindowTest, ASearchKeepsNoConnectionToProcessesWhereItFoundNothing) {
    std::vector<std::unique_ptr<PeerProcess>> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(std::make_unique<PeerProcess>());
        ASSERT_EQ(others.back()->ReadLine(), "ready");
    }
    const auto descriptors = [] {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++count;
        return count;
    };
    const std::size_t before = descriptors();
    for (int round = 0; round < 3; ++round) EXPECT_EQ(FindWindow(L"NoSuchClass", nullptr), nullptr);
    EXPECT_LE(descriptors(), before);
    // The windows found are still reached.
    EXPECT_EQ(FindWindow(L"VexaPeerMain", nullptr), m_main);
    EXPECT_TRUE(IsWindow(m_main));
}

// The sockets that did not greet, as the search's warnings name them, counted while an object lives.
class SilentSocketWarnings {
public:
    SilentSocketWarnings() : m_previous(platform_log::SetSink(Collect)) { Count() = 0; }
    ~SilentSocketWarnings() { platform_log::SetSink(m_previous); }
    int Seen() const { return Count(); }

private:
    static std::atomic<int>& Count() {
        static std::atomic<int> count{0};
        return count;
    }
    static void Collect(platform_log::Level, const char* line) {
        if (std::string(line).find("did not greet") != std::string::npos) ++Count();
    }
    platform_log::Sink m_previous;
};

// Processes of the user that bind sockets named as a program's and never send a byte (one takes connections
// and keeps them, one takes none, one whose queue is full so that connecting waits for room) hide no window
// behind them: a search asks them side by side with the peer that comes after them, finds its window, and
// the searches that follow pass them over instead of waiting for each again.
TEST_F(RemoteWindowTest, SocketsThatNeverGreetHideNoWindowAndAreWaitedForOnce) {
    const char* const kinds[] = {"accept", "hold", "full", "accept", "hold", "full", "accept"};
    std::vector<std::unique_ptr<PeerProcess>> silent;
    for (const char* how : kinds) {
        silent.push_back(
            std::make_unique<PeerProcess>(std::vector<std::string>{"silent", how}, "WINDOW_STRANGER"));
        ASSERT_EQ(silent.back()->ReadLine(), "listening") << how;
    }
    // Started after them, so that its process id (the order of a search) comes after theirs.
    PeerProcess behind;
    ASSERT_EQ(behind.ReadLine(), "ready");
    SilentSocketWarnings warnings;
    const HWND next = FindWindowEx(nullptr, m_main, L"VexaPeerMain", nullptr);
    ASSERT_NE(next, nullptr)
        << "the window behind the silent sockets was not found; sockets that did not greet: "
        << warnings.Seen();
    DWORD owner = 0;
    EXPECT_NE(GetWindowThreadProcessId(next, &owner), 0u);
    EXPECT_EQ(owner, static_cast<DWORD>(behind.Pid()));
    EXPECT_EQ(warnings.Seen(), static_cast<int>(std::size(kinds)));
    for (int again = 0; again < 3; ++again) {
        EXPECT_EQ(FindWindowEx(nullptr, m_main, L"VexaPeerMain", nullptr), next) << "search " << again;
        EXPECT_EQ(FindWindow(L"NoSuchClass", nullptr), nullptr) << "search " << again;
    }
    EXPECT_EQ(warnings.Seen(), static_cast<int>(std::size(kinds))) << "a silent socket was waited for again";
}

TEST_F(RemoteWindowTest, LocalWindowsComeBeforeOtherProcesses) {
    WNDCLASS wc{};
    wc.lpfnWndProc = uitest::RecordingProc;
    wc.lpszClassName = L"VexaPeerMain";
    ASSERT_NE(RegisterClass(&wc), 0);
    const HWND local = CreateWindowEx(0, L"VexaPeerMain", L"Local", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                      nullptr, nullptr, nullptr);
    ASSERT_NE(local, nullptr);

    EXPECT_EQ(FindWindow(L"VexaPeerMain", nullptr), local);
    EXPECT_EQ(FindWindowEx(nullptr, local, L"VexaPeerMain", nullptr), m_main);
    EXPECT_EQ(FindWindowEx(nullptr, m_main, L"VexaPeerMain", nullptr), nullptr);
    EXPECT_TRUE(DestroyWindow(local));
    EXPECT_TRUE(UnregisterClass(L"VexaPeerMain", nullptr));
}

// A second start of a program walks the top-level windows for the one carrying its property, then restores
// and raises it.
TEST_F(RemoteWindowTest, ASecondStartFindsTheFirstByItsPropertyAndBringsItBack) {
    HWND first = nullptr;
    int walked = 0;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w && walked < 100; w = GetWindow(w, GW_HWNDNEXT)) {
        ++walked;
        if (GetProp(w, L"VexaPeerApp")) {
            first = w;
            break;
        }
    }
    ASSERT_EQ(first, m_main);
    EXPECT_EQ(GetProp(m_main, L"VexaPeerApp"), reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(GetProp(m_main, L"vexapeerapp"), reinterpret_cast<HANDLE>(1));  // names compare without case
    EXPECT_EQ(GetProp(m_main, L"NoSuchProperty"), nullptr);
    EXPECT_EQ(GetProp(m_channel, L"VexaPeerApp"), nullptr);
    // The peer's windows end the walk.
    EXPECT_EQ(GetWindow(m_main, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(m_main, GW_CHILD), nullptr);

    EXPECT_TRUE(ShowWindow(m_main, SW_RESTORE));  // it was visible, minimised
    EXPECT_EQ(m_peer->ReadLine(), "restored");
    EXPECT_TRUE(SetForegroundWindow(m_main));
    EXPECT_EQ(m_peer->ReadLine(), "activated");

    struct Refused {
        const char* name;
        HWND hwnd;
        int command;
        DWORD error;
    };
    const Refused refused[] = {
        {"a message-only window is not shown", m_channel, SW_RESTORE, ERROR_INVALID_WINDOW_HANDLE},
        {"an unknown command", m_main, 99, ERROR_INVALID_PARAMETER},
        {"a negative command", m_main, -1, ERROR_INVALID_PARAMETER},
        {"hiding is not another program's to do", m_main, SW_HIDE, ERROR_ACCESS_DENIED},
        {"nor minimising", m_main, SW_MINIMIZE, ERROR_ACCESS_DENIED},
    };
    for (const Refused& c : refused) {
        SetLastError(0);
        EXPECT_FALSE(ShowWindow(c.hwnd, c.command)) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    SetLastError(0);
    EXPECT_FALSE(SetForegroundWindow(m_channel));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

    // Nothing else reached the peer's windows on the way.
    EXPECT_TRUE(PostMessage(m_main, WM_USER + 106, 1, 2));
    EXPECT_EQ(m_peer->ReadLine(), "post 1 2");

    m_peer->Kill();
    m_peer->Wait();
    SetLastError(0);
    EXPECT_EQ(GetProp(m_main, L"VexaPeerApp"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(ShowWindow(m_main, SW_RESTORE));
}

// Another program may bring back only the windows whose class lets it (the program's main window): not a
// window the user closed, nor any other the program keeps to itself.
TEST_F(RemoteWindowTest, AWindowWhoseClassDoesNotLetOthersShowItStaysHidden) {
    ASSERT_TRUE(SendMessage(m_main, WM_USER + 108, 0, 0));
    const HWND guide = FindWindow(L"VexaPeerGuide", nullptr);
    ASSERT_NE(guide, nullptr);
    for (const int command : {SW_SHOW, SW_SHOWNORMAL, SW_RESTORE}) {
        SetLastError(0);
        EXPECT_FALSE(ShowWindow(guide, command)) << command;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << command;
    }
    SetLastError(0);
    EXPECT_FALSE(SetForegroundWindow(guide));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The guide never showed: the next line is the post's.
    EXPECT_TRUE(PostMessage(m_main, WM_USER + 106, 3, 4));
    EXPECT_EQ(m_peer->ReadLine(), "post 3 4");
}

// The same private number means one thing at one window and another elsewhere: each class names the ones it
// takes from other processes, and the rest are refused before they reach it.
TEST_F(RemoteWindowTest, AClassTakesFromOutsideOnlyTheMessagesItNames) {
    const UINT unlisted = RegisterWindowMessage(L"VexaPeerUnlisted");
    struct Case {
        const char* name;
        HWND hwnd;
        UINT message;
    };
    const Case refused[] = {
        {"the channel's registration at the main window", m_main, WM_USER + 100},
        {"the main window's callback at the channel", m_channel, WM_USER + 52},
        {"a number neither class names", m_main, WM_USER + 55},
        {"a registered message", m_main, unlisted},
    };
    for (const Case& c : refused) {
        SetLastError(0);
        EXPECT_EQ(SendMessage(c.hwnd, c.message, 0, 0), 0) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << c.name;
        EXPECT_TRUE(PostMessage(c.hwnd, c.message, 0, 0)) << c.name;  // posts never wait to learn
    }
    // None of them arrived: the next line is the listed message that follows them.
    EXPECT_TRUE(PostMessage(m_channel, WM_USER + 106, 3, 4));
    EXPECT_EQ(m_peer->ReadLine(), "post 3 4");

    // Inside the process the class's list does not apply: another thread's send arrives.
    const HWND self = uitest::MakeWindow();
    Recorder::Get().On(self, WM_USER + 55, [](HWND, WPARAM w, LPARAM) -> LRESULT { return w + 1; });
    LRESULT answer = 0;
    std::thread other([&] {
        answer = SendMessage(self, WM_USER + 55, 6, 0);
        PostMessage(self, WM_USER + 56, 0, 0);
    });
    PumpUntil(WM_USER + 56);
    other.join();
    EXPECT_EQ(answer, 7);

    // The list is the class's own: a message below WM_USER cannot be named, nor a class that does not exist.
    const UINT standard[] = {WM_SETTEXT};
    SetLastError(0);
    EXPECT_FALSE(ui::AcceptMessagesFromOutside(uitest::kClassName, standard, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    const UINT one[] = {WM_USER + 1};
    EXPECT_FALSE(ui::AcceptMessagesFromOutside(L"NoSuchClass", one, 1));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST_F(RemoteWindowTest, CopyDataArrivesWithItsBytesAndTheResultComesBack) {
    const HWND self = uitest::MakeWindow();
    struct Case {
        const char* name;
        ULONG_PTR dwData;
        std::string bytes;
    };
    const Case cases[] = {
        {"tagged text", 1, std::string("#VexaMTV;song") + '\0'},
        {"binary with zeros", 0xFFFFFFFFull + 5, std::string("\0\x01\xff\0", 4)},
        {"empty block", 7, std::string()},
        {"large block", 3, std::string(3 << 20, static_cast<char>(0xA5))},
    };
    for (const Case& c : cases) {
        COPYDATASTRUCT cds;
        cds.dwData = c.dwData;
        cds.cbData = static_cast<DWORD>(c.bytes.size());
        cds.lpData = c.bytes.empty() ? nullptr : const_cast<char*>(c.bytes.data());
        EXPECT_EQ(
            SendMessage(m_main, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&cds)),
            static_cast<LRESULT>(c.bytes.size()) + 1000)
            << c.name;
        EXPECT_EQ(m_peer->ReadLine(), "copydata 1 " + std::to_string(c.dwData) + " " + Describe(c.bytes))
            << c.name;
    }
    // The message-only window is reached the same way, here with a time-out that is not needed.
    COPYDATASTRUCT cds{9, 2, const_cast<char*>("ab")};
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeout(m_channel, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL,
                                   60000, &result));
    EXPECT_EQ(result, 1002u);
    EXPECT_EQ(m_peer->ReadLine(), "copydata 0 9 6162");
}

TEST_F(RemoteWindowTest, CopyDataBeyondTheCapIsRefusedBeforeItIsRead) {
    char byte = 0;
    // The block is never read: the size alone refuses it.
    COPYDATASTRUCT cds{1, static_cast<DWORD>(ui::wire::kMaxCopyData + 1), &byte};
    SetLastError(0);
    EXPECT_EQ(SendMessage(m_main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SendMessage(m_main, WM_COPYDATA, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(RemoteWindowTest, AStandardMessageTheClassDoesNotNameIsRefused) {
    // The peer's channel names neither WM_CLOSE nor WM_GETTEXTLENGTH; its main window names both.
    SetLastError(0);
    EXPECT_EQ(SendMessage(m_channel, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // A post does not wait for the peer's verdict: it is dropped there, and the channel (whose WM_CLOSE would
    // end the peer's loop) goes on taking what it names.
    EXPECT_TRUE(PostMessage(m_channel, WM_CLOSE, 0, 0));
    EXPECT_TRUE(PostMessage(m_channel, WM_USER + 106, 3, 4));
    EXPECT_EQ(m_peer->ReadLine(), "post 3 4");
    EXPECT_TRUE(IsWindow(m_channel));
    EXPECT_EQ(SendMessage(m_main, WM_GETTEXTLENGTH, 0, 0), 9);
}

TEST_F(RemoteWindowTest, PostedNumbersArrive) {
    struct Case {
        WPARAM wParam;
        LPARAM lParam;
        std::string expected;
    };
    const Case cases[] = {
        {13824, 5, "post 13824 5"},
        {0, -1, "post 0 -1"},
        // A large number that is no window of this process crosses as it is.
        {0x123456789ull, 0x7FFFFFFFFFFFFFFFll, "post 4886718345 9223372036854775807"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(PostMessage(m_channel, WM_USER + 106, c.wParam, c.lParam));
        EXPECT_EQ(m_peer->ReadLine(), c.expected);
    }
}

TEST_F(RemoteWindowTest, AWindowHandleInWParamLetsThePeerAnswer) {
    const HWND self = uitest::MakeWindow();
    // The peer posts its answer to the window it was given and tells whether that window exists for it.
    EXPECT_EQ(SendMessage(m_channel, WM_USER + 100, reinterpret_cast<WPARAM>(self), 0), 1);
    EXPECT_EQ(m_peer->ReadLine(), "register 1");
    EXPECT_TRUE(ui::IsPublishingWindows());
    const MSG answer = PumpUntil(WM_USER + 103);
    EXPECT_EQ(answer.hwnd, self);
    EXPECT_EQ(answer.wParam, 0u);
    EXPECT_EQ(answer.lParam, 13824);
    EXPECT_EQ(Recorder::Get().Count(self, WM_USER + 103), 1);
}

TEST_F(RemoteWindowTest, APeerMaySendBackWhileTheSenderWaits) {
    const HWND self = uitest::MakeWindow();
    Recorder::Get().On(self, WM_USER + 53, [](HWND, WPARAM, LPARAM) -> LRESULT { return 41; });
    // The sender handles the peer's nested send while it waits, on its own thread, as with threads.
    EXPECT_EQ(SendMessage(m_main, WM_USER + 52, reinterpret_cast<WPARAM>(self), 0), 42);
    const auto calls = Recorder::Get().Calls();
    const auto nested = std::find_if(calls.begin(), calls.end(),
                                     [](const uitest::Call& c) { return c.message == WM_USER + 53; });
    ASSERT_NE(nested, calls.end());
    EXPECT_EQ(nested->threadId, GetCurrentThreadId());
}

TEST_F(RemoteWindowTest, PointerMessagesAreRefusedBySender) {
    struct Case {
        const char* name;
        UINT message;
    };
    const Case cases[] = {{"WM_SETTEXT", WM_SETTEXT},
                          {"WM_GETTEXT", WM_GETTEXT},
                          {"WM_NOTIFY", WM_NOTIFY},
                          {"WM_DRAWITEM", WM_DRAWITEM},
                          {"WM_DROPFILES", WM_DROPFILES}};
    wchar_t text[] = L"text";
    for (const Case& c : cases) {
        SetLastError(0);
        DWORD_PTR result = 0;
        EXPECT_FALSE(SendMessageTimeout(m_main, c.message, 4, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                                        60000, &result))
            << c.name;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << c.name;
        EXPECT_FALSE(PostMessage(m_main, c.message, 4, reinterpret_cast<LPARAM>(text))) << c.name;
    }
    // Heap data posted with a disposer stays in this process.
    EXPECT_FALSE(ui::PostMessageWithPayload(m_main, WM_USER + 106, 1, 2, [](WPARAM, LPARAM) {}));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Nothing of the above reached the peer: the next line is the marker.
    EXPECT_TRUE(PostMessage(m_main, WM_USER + 106, 1, 2));
    EXPECT_EQ(m_peer->ReadLine(), "post 1 2");
}

using RawConnection = testing_support::RawWindowConnection;

TEST_F(RemoteWindowTest, ReceiverRefusesPointerMessagesAndMalformedFrames) {
    RawConnection raw(PeerSocketPath());
    ASSERT_TRUE(raw.Greet());
    const std::uint64_t main = raw.Find("VexaPeerMain");
    ASSERT_NE(main, 0u);

    struct Case {
        const char* name;
        UINT message;
        bool withBlock;
        std::uint32_t error;
        std::int64_t result;
    };
    const Case cases[] = {
        {"WM_SETTEXT", WM_SETTEXT, false, ERROR_ACCESS_DENIED, 0},
        {"WM_NOTIFY", WM_NOTIFY, false, ERROR_ACCESS_DENIED, 0},
        {"WM_DROPFILES", WM_DROPFILES, false, ERROR_ACCESS_DENIED, 0},
        {"WM_COPYDATA without its block", WM_COPYDATA, false, ERROR_ACCESS_DENIED, 0},
        {"a block with another message", WM_USER + 106, true, ERROR_ACCESS_DENIED, 0},
        {"numbers only", WM_GETTEXTLENGTH, false, 0, 9},
    };
    std::uint64_t id = 10;
    for (const Case& c : cases) {
        ui::wire::Send send;
        send.id = ++id;
        send.message.window = main;
        send.message.message = c.message;
        send.message.lParam = 0x1000;  // would be an address in the sender
        if (c.withBlock) send.copyData = ui::wire::CopyData{1, "x"};
        const auto reply = raw.Send(send);
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->id, id) << c.name;
        EXPECT_EQ(reply->error, c.error) << c.name;
        EXPECT_EQ(reply->result, c.result) << c.name;
    }
    // A window that is not the peer's.
    ui::wire::Send stray;
    stray.id = 99;
    stray.message.window = 0x12340;
    stray.message.message = WM_USER + 106;
    const auto strayReply = raw.Send(stray);
    ASSERT_TRUE(strayReply);
    EXPECT_EQ(strayReply->error, ERROR_INVALID_WINDOW_HANDLE);

    ui::wire::Post post;
    post.message.window = main;
    post.message.message = WM_SETTEXT;
    post.message.lParam = 0x1000;
    ASSERT_TRUE(raw.Write(ui::wire::Encode(post)));
    post.message.message = WM_USER + 106;
    post.message.wParam = 3;
    ASSERT_TRUE(raw.Write(ui::wire::Encode(post)));
    EXPECT_EQ(m_peer->ReadLine(), "post 3 4096");

    // A frame that breaks the format closes the connection; other connections go on.
    ASSERT_TRUE(raw.Write("garbage-bytes"));
    EXPECT_TRUE(raw.Closed());
    EXPECT_TRUE(PostMessage(m_main, WM_USER + 106, 5, 6));
    EXPECT_EQ(m_peer->ReadLine(), "post 5 6");
}

TEST_F(RemoteWindowTest, ReceiverClosesConnectionsThatBreakTheRules) {
    struct Case {
        const char* name;
        std::uint32_t helloProcessId;  // 0: this process's id
        std::string frame;             // written after the greeting
    };
    // A header that claims a payload of 4 GiB - 1: refused from the header, before anything is allocated.
    const std::string huge("VXM1\x07\0\0\0\xff\xff\xff\xff", ui::wire::kHeaderSize);
    ui::wire::Send truncated;
    truncated.message.window = 1;
    std::string cut = ui::wire::Encode(truncated);
    cut[8] = static_cast<char>(cut[8] - 1);  // the payload is one byte shorter than its fields
    cut.pop_back();
    const Case cases[] = {
        {"greeting with another process id", 1, ""},
        {"payload beyond the cap", 0, huge},
        {"fields beyond the payload", 0, cut},
        {"an answer where a request belongs", 0, ui::wire::Encode(ui::wire::FindReply{1, 2})},
    };
    for (const Case& c : cases) {
        RawConnection raw(PeerSocketPath());
        ASSERT_TRUE(raw.Greet(c.helloProcessId ? c.helloProcessId : static_cast<std::uint32_t>(::getpid())))
            << c.name;
        if (!c.frame.empty()) {
            ASSERT_TRUE(raw.Write(c.frame)) << c.name;
        }
        EXPECT_TRUE(raw.Closed()) << c.name;
    }
    // The peer is still there for everyone else.
    EXPECT_TRUE(PostMessage(m_main, WM_USER + 106, 7, 8));
    EXPECT_EQ(m_peer->ReadLine(), "post 7 8");
}

TEST_F(RemoteWindowTest, AWindowThatDiesInALivePeerIsGone) {
    EXPECT_EQ(SendMessage(m_channel, WM_USER + 54, 0, 0), TRUE);
    EXPECT_FALSE(IsWindow(m_channel));
    EXPECT_TRUE(IsWindow(m_main));
    SetLastError(0);
    EXPECT_EQ(SendMessage(m_channel, WM_USER + 106, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(FindWindowEx(HWND_MESSAGE, nullptr, L"VexaPeerChannel", nullptr), nullptr);
    // The peer goes on for its other windows.
    EXPECT_TRUE(PostMessage(m_main, WM_USER + 106, 1, 1));
    EXPECT_EQ(m_peer->ReadLine(), "post 1 1");
}

TEST_F(RemoteWindowTest, APeerThatDiesDuringASendReleasesTheSender) {
    const std::string socket = PeerSocketPath();
    SetLastError(0);
    EXPECT_EQ(SendMessage(m_main, WM_USER + 50, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    const int status = m_peer->Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
    // The dead process left its socket behind; the next attempt to reach it removes it.
    EXPECT_TRUE(std::filesystem::exists(socket));
    EXPECT_EQ(FindWindow(L"VexaPeerMain", nullptr), nullptr);
    EXPECT_FALSE(std::filesystem::exists(socket));

    EXPECT_FALSE(IsWindow(m_main));
    EXPECT_FALSE(PostMessage(m_main, WM_USER + 106, 0, 0));
}

TEST_F(RemoteWindowTest, AKilledPeerFailsSendsAndPosts) {
    m_peer->Kill();
    m_peer->Wait();
    SetLastError(0);
    DWORD_PTR result = 5;
    EXPECT_FALSE(SendMessageTimeout(m_main, WM_USER + 106, 0, 0, SMTO_NORMAL, 60000, &result));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(result, 0u);
    EXPECT_FALSE(PostMessage(m_channel, WM_USER + 106, 0, 0));
    EXPECT_FALSE(IsWindow(m_channel));
}

TEST_F(RemoteWindowTest, AConnectionFromAnotherUserIsRefused) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user (UnixSocketTest checks the test)";
    ASSERT_TRUE(ui::PublishWindows());
    const std::string folder = sys::ProgramRuntimeFolder();
    const std::string path =
        folder + "/" + sys::NamespacePrefix() + "win-" + std::to_string(::getpid()) + ".sock";
    // Opened up on purpose, so that the other user gets as far as the socket.
    ASSERT_EQ(::chmod(m_runtime.path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) _exit(2);
        bool refused = false;
        sys::UnixSocket socket = sys::UnixSocket::Connect(path, &refused);
        if (!socket.IsValid()) _exit(3);
        unsigned char greeting[ui::wire::kHeaderSize];
        _exit(socket.ReadAll(greeting, sizeof greeting) ? 1 : 0);  // closed unanswered: 0
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::chmod(path.c_str(), 0600);
    ::chmod(folder.c_str(), 0700);
    ::chmod(m_runtime.path().c_str(), 0700);
}

TEST_F(RemoteWindowTest, PostsToAStoppedPeerFailInsteadOfWaiting) {
    ASSERT_EQ(PostMessage(m_main, WM_USER + 106, 0, 0), TRUE);
    EXPECT_EQ(m_peer->ReadLine(), "post 0 0");
    ASSERT_EQ(::kill(m_peer->Pid(), SIGSTOP), 0);
    // The socket's buffer and the queue behind it fill; then posts fail at once. The bound only keeps a
    // broken build from looping.
    int posted = 0;
    BOOL ok = TRUE;
    while (ok && posted < 10000000) {
        ok = PostMessage(m_main, WM_USER + 106, 1, posted);
        if (ok) ++posted;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
    EXPECT_GT(posted, 0);
    // Once the peer goes on, every post that was taken arrives, in order, and posts go through again.
    ASSERT_EQ(::kill(m_peer->Pid(), SIGCONT), 0);
    for (int i = 0; i < posted; ++i) ASSERT_EQ(m_peer->ReadLine(), "post 1 " + std::to_string(i));
    EXPECT_TRUE(PostMessage(m_main, WM_USER + 106, 2, 3));
    EXPECT_EQ(m_peer->ReadLine(), "post 2 3");
    EXPECT_EQ(SendMessage(m_main, WM_GETTEXTLENGTH, 0, 0), 9);
}

// Counts the log lines that hold a text, for as long as it lives.
class LogLines {
public:
    explicit LogLines(const char* text) {
        s_text = text;
        s_count = 0;
        m_previous = platform_log::SetSink(&Count);
    }
    ~LogLines() { platform_log::SetSink(m_previous); }
    int Count() const { return s_count; }

private:
    static void Count(platform_log::Level, const char* line) {
        if (std::strstr(line, s_text) != nullptr) ++s_count;
    }
    static inline const char* s_text = "";
    static inline std::atomic<int> s_count{0};
    platform_log::Sink m_previous = nullptr;
};

// A peer whose own window socket takes connections and never greets asks a window here something that is
// answered to a window of its own. Posts to it are queued without waiting for the greeting, which is waited
// for on another thread no longer than the answer time; from then on posts to it fail at once and nothing
// connects to it again for a while, with one line in the log. Posts to other peers arrive all the while.
TEST_F(RemoteWindowTest, APeerWhoseSocketNeverGreetsIsPassedOverAndOthersStillGetPosts) {
    const HWND self = uitest::MakeWindow();
    ASSERT_NE(self, nullptr);
    ASSERT_TRUE(ui::PublishWindows());
    LogLines silentLines("did not greet");
    PeerProcess silent({"silent", testing_support::WindowSocketPath(::getpid()), "RecordingWindow",
                        std::to_string(WM_USER + 103)});
    ASSERT_EQ(silent.ReadLine(), "asked");
    const HWND asker = reinterpret_cast<HWND>(PumpUntil(WM_USER + 103).wParam);
    ASSERT_TRUE(ui::IsRemoteWindow(asker));

    for (WPARAM i = 0; i < 10; ++i) EXPECT_TRUE(PostMessage(asker, WM_USER + 106, i, 0)) << i;
    EXPECT_EQ(silent.ReadLine(), "accepted");
    EXPECT_TRUE(PostMessage(m_channel, WM_USER + 106, 7, 8));
    EXPECT_EQ(m_peer->ReadLine(), "post 7 8");
    // The connection is given up once the answer time has passed without a greeting.
    EXPECT_EQ(silent.ReadLine(), "closed");

    for (WPARAM i = 0; i < 100; ++i) {
        SetLastError(0);
        EXPECT_FALSE(PostMessage(asker, WM_USER + 106, i, 0)) << i;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE) << i;
    }
    EXPECT_FALSE(IsWindow(asker));
    EXPECT_TRUE(PostMessage(m_channel, WM_USER + 106, 9, 10));
    EXPECT_EQ(m_peer->ReadLine(), "post 9 10");
    EXPECT_EQ(silentLines.Count(), 1);
    silent.EndInput();
    for (std::string line = silent.ReadLine(); !line.empty(); line = silent.ReadLine())
        EXPECT_NE(line, "accepted") << "connected again";
}

TEST_F(RemoteWindowTest, AHungPeerTimesOut) {
    DWORD_PTR result = 5;
    SetLastError(0);
    EXPECT_FALSE(SendMessageTimeout(m_main, WM_USER + 51, 0, 0, SMTO_NORMAL, 50, &result));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator counts what the program holds (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The bytes this process has allocated and not freed.
std::size_t AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// This process publishes its own windows in a private runtime folder; the tests play misbehaving peers.
class PublishedHereTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) m_oldRuntime = old;
        ASSERT_EQ(::chmod(m_runtime.path().c_str(), 0700), 0);
        ::setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
    }
    void TearDown() override {
        ui::StopPublishingWindows();
        if (m_oldRuntime) {
            ::setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        UiTest::TearDown();
    }
    static std::string SocketPathOf(pid_t pid) { return testing_support::WindowSocketPath(pid); }
    // Publishes with the descriptor limit lowered for the moment to a multiple of 16 above what is open (at
    // least 64), so that the connection cap, a quarter of it, is a few connections that peers of four fill
    // exactly; *cap is that cap.
    static void PublishWithAFewConnections(std::size_t* cap) {
        std::size_t open = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++open;
        rlimit usual{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &usual), 0);
        rlimit low = usual;
        low.rlim_cur = (std::max<rlim_t>(64, open + 16) + 15) / 16 * 16;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        *cap = ui::WindowConnectionCap();
        const BOOL published = ui::PublishWindows();
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &usual), 0);
        ASSERT_TRUE(published);
    }

    testing_support::TempDir m_runtime;
    std::optional<std::string> m_oldRuntime;
};

// A peer announces a 16 MB block and sends none of it: it is dropped after the frame time-out, and this
// process holds no more than one read step for it meanwhile (nothing at the announced length).
TEST_F(PublishedHereTest, APeerThatAnnouncesABodyAndSendsNothingIsDroppedHoldingOneStep) {
    const DWORD oldTimeout = ui::SetRemoteFrameTimeout(300);
    ASSERT_TRUE(ui::PublishWindows());
    RawConnection raw(SocketPathOf(::getpid()));
    ASSERT_TRUE(raw.Greet());
    const std::size_t before = AllocatedBytes();
    std::string header("VXM1\x07\0\0\0", 8);
    const std::uint32_t length = static_cast<std::uint32_t>(ui::wire::kMaxCopyData);
    for (int b = 0; b < 4; ++b) header.push_back(static_cast<char>((length >> (8 * b)) & 0xFF));
    ASSERT_TRUE(raw.Write(header));

    // Until the connection is dropped, the most this process held beyond what it held before. The bound
    // only keeps a broken build from waiting for ever.
    std::size_t most = before;
    bool dropped = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!dropped && std::chrono::steady_clock::now() < giveUp) {
        most = std::max(most, AllocatedBytes());
        dropped = raw.ClosedWithin(1);
    }
    EXPECT_TRUE(dropped);
    // One step, and a little for the bookkeeping of the frame being read.
    EXPECT_LE(most - before, ui::kRemoteReadStep + 16 * 1024);
    ui::SetRemoteFrameTimeout(oldTimeout);

    // Others are still answered.
    RawConnection next(SocketPathOf(::getpid()));
    ASSERT_TRUE(next.Greet());
    EXPECT_EQ(next.Find("NoSuchClass"), 0u);
    EXPECT_FALSE(next.ClosedWithin(0));
}

// A frame that comes in pieces, split inside its header and across every read step, is read whole and
// answered (the window is not there, so the answer is that error), and the connection goes on.
TEST_F(PublishedHereTest, AFrameInPiecesIsReadWhole) {
    ASSERT_TRUE(ui::PublishWindows());
    RawConnection raw(SocketPathOf(::getpid()));
    ASSERT_TRUE(raw.Greet());
    ui::wire::Send send;
    send.id = 5;
    send.message.window = 0x12340;
    send.message.message = WM_COPYDATA;
    send.copyData = ui::wire::CopyData{9, std::string(3 * ui::kRemoteReadStep + 77, 'b')};
    const std::string frame = ui::wire::Encode(send);
    for (std::size_t at = 0; at < frame.size();) {
        const std::size_t piece =
            std::min<std::size_t>(at == 0 ? 5 : ui::kRemoteReadStep - 3, frame.size() - at);
        ASSERT_TRUE(raw.Write(frame.substr(at, piece)));
        at += piece;
    }
    ui::wire::Header header;
    std::string payload;
    ASSERT_TRUE(raw.Read(&header, &payload));
    const auto reply = ui::wire::DecodeSendReply(payload);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->id, 5u);
    EXPECT_EQ(reply->error, ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(raw.Find("NoSuchClass"), 0u);
    EXPECT_FALSE(raw.ClosedWithin(0));
}

// A window of the recording class that takes WM_USER + 103 from outside, on a thread of its own that runs
// its messages until the object goes.
class WindowOnItsOwnThread {
public:
    WindowOnItsOwnThread() {
        const UINT taken[] = {WM_USER + 103};
        (void)ui::AcceptMessagesFromOutside(uitest::kClassName, taken, std::size(taken));
        std::promise<HWND> made;
        std::future<HWND> window = made.get_future();
        m_thread = std::thread([this, &made] {
            m_threadId = GetCurrentThreadId();
            made.set_value(uitest::MakeWindow());
            MSG msg{};
            while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
            ui::DestroyThreadMessageQueue();
        });
        m_window = window.get();
    }
    ~WindowOnItsOwnThread() {
        (void)PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    std::uint64_t Handle() const { return reinterpret_cast<std::uintptr_t>(m_window); }

private:
    std::thread m_thread;
    DWORD m_threadId = 0;
    HWND m_window = nullptr;
};

// A peer that sends request after request and never reads an answer: once its answers fill its socket and
// the queue behind it, its requests are no longer read, so its own socket fills too; when its socket has
// taken nothing for the frame time-out it is dropped. Another peer that asks behind all of them is answered.
TEST_F(PublishedHereTest, APeerThatNeverReadsItsAnswersIsDroppedAndOthersAreStillAnswered) {
    WindowOnItsOwnThread window;
    ASSERT_NE(window.Handle(), 0u);
    const DWORD usualTimeout = ui::SetRemoteFrameTimeout(1000);
    ASSERT_TRUE(ui::PublishWindows());
    RawConnection flooder(SocketPathOf(::getpid()));
    ASSERT_TRUE(flooder.Greet());
    RawConnection other(SocketPathOf(::getpid()));
    ASSERT_TRUE(other.Greet());
    // Asked once, so that it is not taken for a connection that never asks while the flooder writes.
    EXPECT_EQ(other.Find("NoSuchClass"), 0u);

    // Far more answers than the socket's buffer and the queue behind it hold together. The flooder's writes
    // stop when its socket is full and fail once it is dropped.
    constexpr int kFlood = 20000;
    ui::wire::Send send;
    send.message.window = window.Handle();
    send.message.message = WM_USER + 103;
    int written = 0;
    for (send.id = 1; written < kFlood && flooder.Write(ui::wire::Encode(send)); ++send.id) ++written;
    EXPECT_GT(written, static_cast<int>(ui::kMaxQueuedReplies));

    send.id = 777777;
    ASSERT_TRUE(other.Write(ui::wire::Encode(send)));
    // The limit only keeps a broken build (which never answers) from waiting for ever.
    ASSERT_TRUE(other.ReadableWithin(60000));
    ui::wire::Header header;
    std::string payload;
    ASSERT_TRUE(other.Read(&header, &payload));
    const auto reply = ui::wire::DecodeSendReply(payload);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->id, 777777u);
    EXPECT_EQ(reply->error, 0u);
    EXPECT_FALSE(other.ClosedWithin(0));

    // The flooder gets what was already on its way, then the end of the stream: far from every answer.
    std::size_t answers = 0;
    bool ended = false;
    while (!ended && flooder.ReadableWithin(60000)) {
        if (!flooder.Read(&header, &payload)) {
            ended = true;
        } else {
            ++answers;
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_LT(answers, static_cast<std::size_t>(written));
    ui::SetRemoteFrameTimeout(usualTimeout);
}

// A peer that sends a burst of requests without waiting and reads every answer as it comes gets them all, and
// keeps its connection, however far the answers run ahead of the thread that writes them.
TEST_F(PublishedHereTest, APeerThatReadsEveryAnswerToABurstGetsThemAll) {
    WindowOnItsOwnThread window;
    ASSERT_NE(window.Handle(), 0u);
    ASSERT_TRUE(ui::PublishWindows());
    RawConnection peer(SocketPathOf(::getpid()));
    ASSERT_TRUE(peer.Greet());
    constexpr int kBurst = 4000;
    std::atomic<int> answered{0};
    std::thread reader([&] {
        ui::wire::Header header;
        std::string payload;
        // The limit only keeps a broken build (which drops the peer) from waiting for ever.
        while (answered < kBurst && peer.ReadableWithin(60000) && peer.Read(&header, &payload)) {
            const auto reply = ui::wire::DecodeSendReply(payload);
            if (!reply || reply->error != 0) break;
            ++answered;
        }
    });
    ui::wire::Send send;
    send.message.window = window.Handle();
    send.message.message = WM_USER + 103;
    int written = 0;
    for (send.id = 1; written < kBurst && peer.Write(ui::wire::Encode(send)); ++send.id) ++written;
    reader.join();
    EXPECT_EQ(written, kBurst);
    EXPECT_EQ(answered, kBurst);
    EXPECT_FALSE(peer.ClosedWithin(0));
}

// One process may hold kMaxConnectionsPerPeer connections; the next is closed unanswered, the ones it has
// go on, and once one of them ends another is taken again.
TEST_F(PublishedHereTest, ConnectionsPastTheCapFromOneProcessAreRefused) {
    ASSERT_TRUE(ui::PublishWindows());
    const std::string path = SocketPathOf(::getpid());
    std::vector<std::unique_ptr<RawConnection>> held;
    for (std::size_t i = 0; i < ui::kMaxConnectionsPerPeer; ++i) {
        held.push_back(std::make_unique<RawConnection>(path));
        ASSERT_TRUE(held.back()->Greet()) << "connection " << i;
    }
    RawConnection refused(path);
    EXPECT_FALSE(refused.Greet());
    for (auto& connection : held) EXPECT_EQ(connection->Find("NoSuchClass"), 0u);
    for (auto& connection : held) EXPECT_FALSE(connection->ClosedWithin(0));

    held.back()->EndWriting();
    EXPECT_TRUE(held.back()->Closed());
    held.pop_back();
    RawConnection again(path);
    EXPECT_TRUE(again.Greet());
}

// The window of the modal test below: WM_USER + 103 from outside opens modal UI (a nested loop) when it may,
// WM_USER + 104 from this process checks that it may open its own inside that loop and ends the loop once
// every request from outside has come in.
struct ModalProbe {
    static constexpr int kSends = 40;
    static inline int opened = 0;
    static inline int refused = 0;
    static inline int depth = 0;
    static inline int deepest = 0;
    static inline bool localAdmittedInside = false;
    static inline ui::ModalLoop* loop = nullptr;

    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_USER + 103) {
            const ui::ModalUiScope modal;
            if (!modal.Admitted()) {
                ++refused;
                return 1;
            }
            ++opened;
            deepest = std::max(deepest, ++depth);
            ui::ModalLoop nested;
            loop = &nested;
            (void)nested.Run();
            loop = nullptr;
            --depth;
            return 2;
        }
        if (message == WM_USER + 104) {
            // The sends and the post from outside that come while the first one's UI is up.
            if (loop == nullptr || refused < kSends) {
                (void)PostMessage(hwnd, WM_USER + 104, 0, 0);
                return 0;
            }
            const ui::ModalUiScope modal;
            localAdmittedInside = modal.Admitted();
            loop->End(0);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
};

// A peer sends request after request without waiting, each asking for modal UI: the first opens it, every
// later one (sent or posted) is answered without it while it is up, and a message of this process handled
// inside it still opens its own. Nothing nests, so no stack runs out however many come.
TEST_F(PublishedHereTest, RequestsFromOutsideNeverStackModalUi) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ModalProbe::Proc;
    wc.lpszClassName = L"ModalProbe";
    ASSERT_NE(RegisterClass(&wc), 0);
    const UINT taken[] = {WM_USER + 103};
    ASSERT_TRUE(ui::AcceptMessagesFromOutside(L"ModalProbe", taken, std::size(taken)));
    const HWND probe = CreateWindowEx(0, L"ModalProbe", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(ui::PublishWindows());

    const DWORD self = GetCurrentThreadId();
    std::atomic<bool> done{false};
    std::vector<std::int64_t> results;
    std::thread peer([&] {
        RawConnection raw(SocketPathOf(::getpid()));
        if (raw.Greet()) {
            ui::wire::Send send;
            send.message.window = reinterpret_cast<std::uintptr_t>(probe);
            send.message.message = WM_USER + 103;
            bool written = true;
            for (send.id = 1; written && send.id <= ModalProbe::kSends; ++send.id)
                written = raw.Write(ui::wire::Encode(send));
            ui::wire::Post post;
            post.message = send.message;
            written = written && raw.Write(ui::wire::Encode(post));
            ui::wire::Header header;
            std::string payload;
            for (int i = 0; written && i < ModalProbe::kSends && raw.Read(&header, &payload); ++i) {
                if (const auto reply = ui::wire::DecodeSendReply(payload)) results.push_back(reply->result);
            }
        }
        done = true;
        (void)PostThreadMessage(self, WM_NULL, 0, 0);
    });
    ASSERT_TRUE(PostMessage(probe, WM_USER + 104, 0, 0));
    MSG msg{};
    while (!done && GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    peer.join();

    EXPECT_EQ(ModalProbe::opened, 1);
    EXPECT_EQ(ModalProbe::deepest, 1);
    EXPECT_EQ(ModalProbe::refused, ModalProbe::kSends) << "every send but the first, and the post";
    EXPECT_TRUE(ModalProbe::localAdmittedInside);
    ASSERT_EQ(results.size(), static_cast<std::size_t>(ModalProbe::kSends)) << "every send answered";
    EXPECT_EQ(std::count(results.begin(), results.end(), 2), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), 1), ModalProbe::kSends - 1);
    DestroyWindow(probe);
}

// Peers that hold every connection and say nothing never shut out a program that asks: a connection that asks
// nothing is closed after the frame time-out, and while all are taken a newcomer takes the place of one that
// never asked, or of one silent for three frame time-outs. Played with a cap of a few connections (a quarter
// of the descriptors the process may open when it starts publishing) and peer processes of four each.
TEST_F(PublishedHereTest, IdleConnectionsNeverShutOutOneThatAsks) {
    std::size_t cap = 0;
    ASSERT_NO_FATAL_FAILURE(PublishWithAFewConnections(&cap));
    const std::string path = SocketPathOf(::getpid());
    const std::size_t peers = (cap + ui::kMaxConnectionsPerPeer - 1) / ui::kMaxConnectionsPerPeer;
    const std::string each = std::to_string(ui::kMaxConnectionsPerPeer);
    // Peers that take every connection there is.
    const auto fill = [&](const char* how) {
        std::vector<std::unique_ptr<PeerProcess>> idle;
        std::size_t held = 0;
        for (std::size_t i = 0; i < peers; ++i) {
            idle.push_back(std::make_unique<PeerProcess>(std::vector<std::string>{"idle", path, each, how}));
            const std::string line = idle.back()->ReadLine();
            if (line.rfind("holding ", 0) == 0) held += std::stoul(line.substr(8));
        }
        EXPECT_EQ(held, cap) << how;
        return idle;
    };
    const auto answered = [&] {
        RawConnection newcomer(path);
        return newcomer.Greet() && newcomer.Find("NoSuchClass") == 0 && !newcomer.ClosedWithin(0);
    };

    {
        SCOPED_TRACE("connections that never ask make way for one that asks");
        const auto idle = fill("");
        EXPECT_TRUE(answered());
    }
    const DWORD usualTimeout = ui::SetRemoteFrameTimeout(300);
    {
        SCOPED_TRACE("connections that never ask are closed after the frame time-out");
        const auto idle = fill("");
        for (const auto& peer : idle) EXPECT_EQ(peer->ReadLine(), "closed");
        EXPECT_TRUE(answered());
    }
    {
        SCOPED_TRACE("connections that asked once and went silent make way after a while");
        const auto silent = fill("ask");
        // The limit only keeps a broken build from trying for ever.
        bool in = false;
        for (int attempt = 0; attempt < 600 && !in; ++attempt) {
            in = answered();
            if (!in) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(in);
    }
    ui::SetRemoteFrameTimeout(usualTimeout);
}

// Strangers that ask "is window 1 a window?" on every connection they may hold, all the time, and take every
// connection there is never shut out a process that holds fewer: each process has its share, so one that
// holds none gets one at once, and one that holds one a second, while the strangers keep asking (and
// connecting again in place of a connection that was closed). Played with a cap of a few connections (a
// quarter of the descriptors the process may open when it starts publishing).
TEST_F(PublishedHereTest, BusyStrangersHoldingEveryConnectionLeaveEachProcessItsShare) {
    std::size_t cap = 0;
    ASSERT_NO_FATAL_FAILURE(PublishWithAFewConnections(&cap));
    const std::string path = SocketPathOf(::getpid());
    const std::string each = std::to_string(ui::kMaxConnectionsPerPeer);
    std::vector<std::unique_ptr<PeerProcess>> strangers;
    std::size_t held = 0;
    for (std::size_t i = 0; i < cap / ui::kMaxConnectionsPerPeer; ++i) {
        strangers.push_back(std::make_unique<PeerProcess>(std::vector<std::string>{"busy", path, each, "20"},
                                                          "WINDOW_STRANGER"));
        const std::string line = strangers.back()->ReadLine();
        if (line.rfind("holding ", 0) == 0) held += std::stoul(line.substr(8));
    }
    ASSERT_EQ(held, cap) << "the strangers do not hold every connection";
    // This process takes connections one after another until one is refused: it gets them while a stranger
    // holds two more than it, so it ends one short of the strangers' four.
    std::vector<std::unique_ptr<RawConnection>> mine;
    while (mine.size() < ui::kMaxConnectionsPerPeer) {
        auto connection = std::make_unique<RawConnection>(path);
        if (!connection->Greet() || connection->Find("NoSuchClass") != 0 || connection->ClosedWithin(0))
            break;
        mine.push_back(std::move(connection));
    }
    EXPECT_EQ(mine.size(), ui::kMaxConnectionsPerPeer - 1);
    for (const auto& connection : mine) EXPECT_FALSE(connection->ClosedWithin(0)) << "closed since";
}

// Sockets left in the runtime folder: removed at publishing when their process is gone and nobody listens;
// kept when the process lives (it may be a reused id, which the first process to call finds out) or when
// something still listens.
TEST_F(PublishedHereTest, PublishingReclaimsTheSocketsOfKilledProcesses) {
    // Process ids that belong to nobody now: children that have ended.
    auto endedProcess = [] {
        const pid_t child = ::fork();
        if (child == 0) _exit(0);
        int status = 0;
        ::waitpid(child, &status, 0);
        return child;
    };
    const pid_t deadQuiet = endedProcess();
    const pid_t deadListening = endedProcess();
    const pid_t living = ::getppid();
    ASSERT_NE(deadQuiet, deadListening);
    {
        sys::UnixSocket left = sys::UnixSocket::Listen(SocketPathOf(deadQuiet));
        ASSERT_TRUE(left.IsValid());
        sys::UnixSocket alsoLeft = sys::UnixSocket::Listen(SocketPathOf(living));
        ASSERT_TRUE(alsoLeft.IsValid());
    }  // closed without removing their files, as a killed process leaves them
    sys::UnixSocket listening = sys::UnixSocket::Listen(SocketPathOf(deadListening));
    ASSERT_TRUE(listening.IsValid());

    ASSERT_TRUE(ui::PublishWindows());
    const struct {
        const char* name;
        pid_t pid;
        bool kept;
    } cases[] = {
        {"process gone, nobody listens", deadQuiet, false},
        {"process gone, something listens", deadListening, true},
        {"process lives", living, true},
        {"this process", ::getpid(), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::filesystem::exists(SocketPathOf(c.pid)), c.kept) << c.name;
    }
}

}  // namespace
