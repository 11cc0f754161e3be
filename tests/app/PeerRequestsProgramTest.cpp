// Another program of the user at the running program's window socket, as an attacker plays it: copies of a
// listed song sent one after another without waiting for the answers are each answered without a box (a
// duplicate from another program is only logged) and the program lives on with its memory bounded; none of
// its windows but the main window shows because another program asked. Without a display, a box is said on
// the console and in the log instead of waiting for a user nobody can be, and copied songs are answered at
// once. A program whose own window socket never greets, asking question after question to be answered there,
// neither stops the camera nor keeps the program from ending when told.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/CString.h"
#include "platform/sys/Process.h"
#include "platform/sys/UnixSocket.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/RemoteWindows.h"
#include "platform/ui/UiError.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "tests/app/ProgramRun.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/RawWindowConnection.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XvfbServer.h"

// Xlib's macros clash with the platform's names: after every other header.
#include "tests/app/X11WindowTitle.h"

namespace {

namespace fs = std::filesystem;
using apptest::IsMainWindowTitle;
using apptest::ProgramRun;
using apptest::WindowTitle;
using testing_support::AppFolder;
using testing_support::RawWindowConnection;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

constexpr char kReady[] = "running until SIGINT or SIGTERM";
// The main window's class, by which other programs find it.
constexpr char kMainClass[] = "ZAQOVI";
constexpr char kSong[] =
    "#VexaMTV;http://127.0.0.1:9/songs/Flood.mkv;http://127.0.0.1:9/songs/Flood.ksc;Flood;Singer;x;2";
// What the box says to a song that is listed already, and its caption.
constexpr char kDuplicateText[] = "此歌曲已添加到【我的歌曲】列表";
constexpr char kWarningCaption[] = "警告";

// The program's resident memory in kB; 0 when it cannot be read.
long ResidentKb(DWORD pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// The titles of the top-level windows mapped on the display.
std::vector<std::string> MappedTitles(Display* display) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<std::string> titles;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return titles;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            titles.push_back(WindowTitle(display, children[i]));
    }
    if (children) XFree(children);
    return titles;
}

ui::wire::Send CopiedSong(std::uint64_t window, std::uint64_t id) {
    ui::wire::Send send;
    send.id = id;
    send.message.window = window;
    send.message.message = WM_COPYDATA;
    send.copyData = ui::wire::CopyData{0, kSong};
    return send;
}

// Settings of a user who has met the first-run guide and turned the self-check prompt off, so that the main
// window comes up at once.
void WriteSettledSettings(const AppFolder& app) {
    WriteFileBytes(app.bin() / "VexaVirtualCamera.ini", "[General]\nAUTOCHECK=1\nDisplayTips=1\n");
}

TEST(PeerRequestsProgram, CopiesOfAListedSongAreAnsweredWithoutABoxAndTheProgramLives) {
    VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
    testing_support::XvfbServer server;
    ASSERT_TRUE(server.Start()) << server.Failure();
    Display* x = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(x, nullptr);
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, False);

    AppFolder app;
    TempDir temp;
    WriteSettledSettings(app);
    setenv("DISPLAY", server.Display().c_str(), 1);
    ProgramRun run(app, temp, "flooded");
    unsetenv("DISPLAY");
    ASSERT_TRUE(run.WaitForOutput(kReady)) << run.Output();
    // The main window and the render panel beside it come up in either order; the panel is waited for
    // (within a bound, in case it stays hidden), so that its own showing is not taken for one a peer caused.
    bool mainShown = false;
    bool panelShown = false;
    while (!mainShown || !panelShown) {
        if (!XPending(x)) {
            pollfd display{ConnectionNumber(x), POLLIN, 0};
            if (mainShown && ::poll(&display, 1, 10000) <= 0) break;
        }
        XEvent event;
        XNextEvent(x, &event);
        if (event.type != MapNotify) continue;
        if (IsMainWindowTitle(WindowTitle(x, event.xmap.window))) {
            mainShown = true;
        } else {
            panelShown = true;
        }
    }

    RawWindowConnection peer(testing_support::WindowSocketPath(static_cast<pid_t>(run.Pid())));
    ASSERT_TRUE(peer.Greet());
    const std::uint64_t main = peer.Find(kMainClass);
    ASSERT_NE(main, 0u);
    // The song goes into the list; from here on every copy of it is one too many.
    const auto added = peer.Send(CopiedSong(main, 1));
    ASSERT_TRUE(added && added->error == 0);
    const long before = ResidentKb(run.Pid());

    constexpr int kCopies = 300;
    std::atomic<int> answered{0};
    std::thread reader([&] {
        ui::wire::Header header;
        std::string payload;
        // The limit only keeps a broken build (which answers none) from waiting for ever.
        while (answered < kCopies && peer.ReadableWithin(60000) && peer.Read(&header, &payload)) ++answered;
    });
    for (int i = 0; i < kCopies; ++i) ASSERT_TRUE(peer.Write(ui::wire::Encode(CopiedSong(main, 2 + i))));
    reader.join();
    // Every copy is answered, and no box is left in front of the user.
    EXPECT_EQ(answered, kCopies);
    const std::vector<std::string> titles = MappedTitles(x);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), kWarningCaption), 0) << "boxes shown";
    const long after = ResidentKb(run.Pid());
    EXPECT_LT(after - before, 128 * 1024) << "kB before " << before << ", after " << after;
    EXPECT_EQ(::kill(static_cast<pid_t>(run.Pid()), 0), 0) << run.Output();

    // Nothing but the main window shows because another program asked: each other window of the program
    // stays as it is.
    const std::vector<std::string> mappedBefore = MappedTitles(x);
    for (HWND window = FindWindowEx(nullptr, nullptr, nullptr, nullptr); window != nullptr;
         window = FindWindowEx(nullptr, window, nullptr, nullptr)) {
        if (!ui::IsRemoteWindow(window) || GetProp(window, L"VexaVirtualCamera") != nullptr) continue;
        SetLastError(0);
        EXPECT_FALSE(ShowWindow(window, SW_SHOW));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    XSync(x, False);
    EXPECT_EQ(MappedTitles(x), mappedBefore);

    EXPECT_EQ(run.StopWith(SIGTERM), 0u) << run.Output();
    EXPECT_NE(run.Output().find("settings saved"), std::string::npos) << run.Output();
    XCloseDisplay(x);
}

TEST(PeerRequestsProgram, WithoutADisplayBoxesAreSaidOnTheConsoleAndCopiedSongsAnsweredAtOnce) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    WriteSettledSettings(app);
    const fs::path list = app.root() / "Users" / "DeFault" / "HistoryKtvLst.dat";
    fs::create_directories(list.parent_path());
    WriteFileBytes(list, "not a song list");
    ProgramRun run(app, temp, "headless");
    ASSERT_TRUE(run.WaitForOutput(kReady)) << run.Output();
    EXPECT_TRUE(run.WaitForOutput("歌曲列表文件无法读取")) << run.Output();

    const HWND main = FindWindow(CString(kMainClass), nullptr);
    ASSERT_NE(main, nullptr);
    const std::string bytes = kSong;
    COPYDATASTRUCT block{};
    block.cbData = static_cast<DWORD>(bytes.size());
    block.lpData = const_cast<char*>(bytes.data());
    for (const char* which : {"the song", "the same song again"}) {
        DWORD_PTR result = 0;
        EXPECT_TRUE(SendMessageTimeout(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block),
                                       SMTO_ABORTIFHUNG, 5000, &result))
            << which;
    }
    // The copy of a listed song was answered (above) without a box, so nothing of it is said.
    EXPECT_EQ(run.Output().find(kDuplicateText), std::string::npos) << run.Output();
    EXPECT_EQ(run.StopWith(SIGTERM), 0u) << run.Output();
    EXPECT_NE(ReadFileBytes(list.string() + ".damaged"), "") << "the damaged list is kept aside";
}

// A program binds the window socket its process id names, takes every connection there and never says a
// word, then asks the main window a hundred times for the software-mixing state, to be answered to a window
// of its own. The camera's frames keep reaching a reader meanwhile, and SIGTERM ends the program with its
// settings saved; the silent socket is tried once, not once a question.
TEST(PeerRequestsProgram, QuestionsAnsweredToASocketThatNeverGreetsLeaveTheCameraRunning) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    WriteSettledSettings(app);
    ProgramRun run(app, temp, "silent-asker");
    ASSERT_TRUE(run.WaitForOutput(kReady)) << run.Output();
    // What a camera reader printed once it had the frames it waits for; the time limit only ends a reader
    // that never gets them.
    const auto readFrames = [&](const wchar_t* frames) {
        const fs::path output = temp / "reader.txt";
        sys::ProcessStart start;
        start.program = CString((app.bin() / "VirtualCameraReader").string().c_str());
        start.arguments = {CString(L"--frames"), CString(frames), CString(L"--seconds"), CString(L"50")};
        start.workingFolder = CString(app.bin().string().c_str());
        start.stdoutFile = CString(output.string().c_str());
        HANDLE reader = sys::StartProcess(start);
        if (reader == nullptr) return std::string("not started");
        if (WaitForSingleObject(reader, apptest::kProcessTimeoutMs) != WAIT_OBJECT_0)
            TerminateProcess(reader, 1);
        CloseHandle(reader);
        return ReadFileBytes(output);
    };
    // Frames flow once the main window runs.
    ASSERT_NE(readFrames(L"1").find("frames=1 "), std::string::npos);

    // This process's window socket: it takes every connection and never says a word.
    struct SilentSocket {
        std::string path = testing_support::WindowSocketPath(::getpid());
        sys::UnixSocket listener = sys::UnixSocket::Listen(path);
        std::atomic<int> accepted{0};
        std::thread taking{[this] {
            std::vector<sys::UnixSocket> held;
            for (sys::UnixSocket taken = listener.Accept(); taken.IsValid(); taken = listener.Accept()) {
                held.push_back(std::move(taken));
                ++accepted;
            }
        }};
        ~SilentSocket() {
            listener.Shutdown();
            taking.join();
            ::unlink(path.c_str());
        }
    } silent;
    ASSERT_TRUE(silent.listener.IsValid());

    RawWindowConnection peer(testing_support::WindowSocketPath(static_cast<pid_t>(run.Pid())));
    ASSERT_TRUE(peer.Greet());
    ui::wire::Post question;
    question.message.window = peer.Find(kMainClass);
    ASSERT_NE(question.message.window, 0u);
    question.message.message = WM_USER + 2013;
    question.message.wParam = 0x51E470;
    question.message.wKind = ui::wire::ParamKind::SenderWindow;
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(peer.Write(ui::wire::Encode(question))) << i;

    const std::string frames = readFrames(L"48");
    EXPECT_NE(frames.find("frames=48 "), std::string::npos) << frames;
    EXPECT_EQ(run.StopWith(SIGTERM), 0u) << run.Output();
    EXPECT_NE(run.Output().find("settings saved"), std::string::npos) << run.Output();
    EXPECT_LE(silent.accepted, 1);
}

}  // namespace
