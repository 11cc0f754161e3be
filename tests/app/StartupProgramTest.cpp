// The program's start-up seen from outside, each run from a fresh program folder in the test's namespace
// (VEXA_NS): "--help" prints the usage and ends; a second start gives way to the running copy (restoring its
// published window) or to the updater without a window and without writing settings, saying so; sockets that
// never greet and strangers that hold every connection keep back neither a start nor a second start's song,
// and a song the running copy does not take is named in a box; a pending
// installer runs and ends the start with exit code 1, while a missing or unsafe one is passed over; the
// protector programs are ended at start and after the run; the camera's keys are written; the decoder version
// is asked of the service unless "-o" is given. On a display of its own (Xvfb) the run shows its window,
// delivers frames and stops cleanly when it is closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/RegistryFunctions.h"
#include "core/StringTable.h"
#include "platform/base/CString.h"
#include "platform/sys/Process.h"
#include "platform/sys/Profile.h"
#include "platform/sys/Sync.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/RemoteWindows.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "tests/app/ProgramRun.h"
#include "tests/common/FakeService.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/RawWindowConnection.h"
#include "tests/common/StrangerProcess.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XvfbServer.h"

// Xlib's macros clash with the platform's names: after every other header.
#include "tests/app/X11WindowTitle.h"

namespace {

using apptest::IsMainWindowTitle;
using apptest::kOutputTimeoutMs;
using apptest::kProcessTimeoutMs;
using apptest::ProgramRun;
using apptest::WindowTitle;

namespace fs = std::filesystem;
using testing_support::AppFolder;
using testing_support::FakeService;
using testing_support::ReadFileBytes;
using testing_support::StrangerProcess;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

constexpr char kReady[] = "running until SIGINT or SIGTERM";
// The descriptors a copy runs with when strangers are to fill its window connections.
constexpr rlim_t kFewDescriptors = 160;
constexpr wchar_t kInstanceMutex[] = L"{12AFEFAA-3055-4ff9-BEBC-4752393AE045}";

CString Wide(const fs::path& path) {
    return CString(path.string());
}

// The library's text of test song n, as a start is given it on its command line.
CString SongText(int n) {
    const std::string name = "Racer" + std::to_string(n);
    return CString(("#VexaMTV;http://127.0.0.1:9/songs/" + name + ".mkv;http://127.0.0.1:9/songs/" + name +
                    ".ksc;" + name + ";Singer;x;2")
                       .c_str());
}

// How many of test songs 1 to count (fewer than ten) the song list in the program folder holds, found by name
// in the list's UTF-16 text or in UTF-8.
int SongsListed(const AppFolder& app, int count) {
    std::string list;
    for (const auto& entry : fs::recursive_directory_iterator(app.root())) {
        if (entry.path().filename() == "HistoryKtvLst.dat") list += ReadFileBytes(entry.path());
    }
    int listed = 0;
    for (int n = 1; n <= count; ++n) {
        const std::string name = "Racer" + std::to_string(n);
        std::string wide;
        for (char c : name) wide += std::string{c, '\0'};
        if (list.find(name) != std::string::npos || list.find(wide) != std::string::npos) ++listed;
    }
    return listed;
}

fs::path UserIni(const AppFolder& app) {
    return app.root() / "Users" / "DeFault" / "VexaVirtualCamera.ini";
}

// Whether a run wrote settings: the user's ini or the executable's.
bool WroteSettings(const AppFolder& app) {
    return fs::exists(UserIni(app)) || fs::exists(app.bin() / "VexaVirtualCamera.ini");
}

// The instance, owned by this process as a running copy owns it: from construction until Release.
class HeldInstance {
public:
    HeldInstance() : m_mutex(CreateMutex(nullptr, FALSE, kInstanceMutex)) {
        m_held = m_mutex && WaitForSingleObject(m_mutex, 0) == WAIT_OBJECT_0;
    }
    ~HeldInstance() {
        (void)Release();
        if (m_mutex) CloseHandle(m_mutex);
    }
    HeldInstance(const HeldInstance&) = delete;
    HeldInstance& operator=(const HeldInstance&) = delete;

    bool Held() const { return m_held; }
    // Gives the instance up, as the running copy does when it ends; whether it was held and is given up.
    [[nodiscard]] bool Release() {
        if (!m_held) return false;
        m_held = false;
        return ReleaseMutex(m_mutex);
    }

private:
    HANDLE m_mutex = nullptr;
    bool m_held = false;
};

// A top-level window of this process that the program can find from its own process.
class PublishedWindow {
public:
    PublishedWindow(const wchar_t* className, const wchar_t* propertyName) {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = className;
        RegisterClass(&wc);
        hwnd = CreateWindowEx(0, className, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr, nullptr,
                              nullptr, nullptr);
        if (propertyName) {
            // The running copy's main window, which a second start brings back.
            SetProp(hwnd, propertyName, reinterpret_cast<HANDLE>(1));
            (void)ui::LetOtherProgramsShow(className, TRUE);
        }
        EXPECT_TRUE(ui::PublishWindows());
    }
    ~PublishedWindow() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        ui::StopPublishingWindows();
    }
    HWND hwnd = nullptr;
};

TEST(StartupProgram, ASecondStartRestoresTheRunningCopysWindowAndEndsWithoutAWindow) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    // The running copy owns the instance.
    HeldInstance held;
    ASSERT_TRUE(held.Held());
    {
        PublishedWindow running(L"StartupTestMain", L"VexaVirtualCamera");
        PublishedWindow other(L"StartupTestOther", nullptr);
        ASSERT_FALSE(IsWindowVisible(running.hwnd));
        ProgramRun second(app, temp, "second");
        EXPECT_EQ(second.WaitForEnd(), 0u) << second.Output();
        EXPECT_TRUE(IsWindowVisible(running.hwnd)) << "restored";
        EXPECT_FALSE(IsWindowVisible(other.hwnd)) << "only the window with the property";
        EXPECT_EQ(GetForegroundWindow(), running.hwnd);
        EXPECT_EQ(second.Output().find("settings loaded"), std::string::npos) << second.Output();
        EXPECT_NE(second.Output().find("a copy is already running; its window was brought back\n"),
                  std::string::npos)
            << second.Output();
    }
    EXPECT_TRUE(held.Release());
    EXPECT_FALSE(WroteSettings(app)) << "stored settings are never overwritten by an early stop";
}

TEST(StartupProgram, GivesWayWithoutAWindowToTheUpdatersWindowAndSaysWhy) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    PublishedWindow updater(L"VexaModuleManager", nullptr);
    {
        ProgramRun run(app, temp, "run");
        EXPECT_EQ(run.WaitForEnd(), 0u) << run.Output();
        EXPECT_EQ(run.Output().find("settings loaded"), std::string::npos);
        EXPECT_NE(run.Output().find("the updater is running; start the program again when it has finished\n"),
                  std::string::npos)
            << run.Output();
    }
    EXPECT_FALSE(WroteSettings(app));
}

// A copy that owns the instance but has no window yet is waited for; when it ends before its window is up,
// the waiting start takes the instance over and runs with its own song.
TEST(StartupProgram, AStartWaitingForACopyThatEndsWithoutAWindowRunsInItsPlace) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    HeldInstance held;
    ASSERT_TRUE(held.Held());
    PublishedWindow bystander(L"StartupTestBystander", nullptr);
    ProgramRun run(app, temp, "run", {SongText(1)});
    ASSERT_TRUE(run.WaitForOutput("waiting for its window")) << run.Output();
    EXPECT_EQ(run.Output().find("settings loaded"), std::string::npos) << run.Output();
    ASSERT_TRUE(held.Release());
    ASSERT_TRUE(run.WaitForOutput(kReady)) << run.Output();
    EXPECT_NE(run.Output().find("the copy that was starting has ended; this one runs"), std::string::npos)
        << run.Output();
    EXPECT_EQ(run.StopWith(SIGTERM), 0u) << run.Output();
    EXPECT_EQ(SongsListed(app, 1), 1) << run.Output();
    EXPECT_FALSE(IsWindowVisible(bystander.hwnd));
}

// Eight starts at once, each with a song of its own: one runs, the seven others wait for its window, hand it
// their songs and end by themselves (nobody ends anybody). Every song is in the list.
TEST(StartupProgram, EightStartsAtOnceEndWithOneRunningAndEverySongInTheList) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    constexpr int kStarts = 8;
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (int i = 1; i <= kStarts; ++i)
        runs.push_back(std::make_unique<ProgramRun>(app, temp, "start" + std::to_string(i),
                                                    std::vector<CString>{SongText(i)}));
    ProgramRun* running = nullptr;
    for (auto& run : runs) {
        const int said = run->WaitForOneOf({kReady, "its window was brought back\n"});
        if (said == 0) {
            EXPECT_EQ(running, nullptr) << "two copies run\n" << run->Output();
            running = run.get();
            continue;
        }
        EXPECT_EQ(said, 1) << run->Output();
        EXPECT_EQ(run->WaitForEnd(), 0u) << run->Output();
        EXPECT_NE(run->Output().find("the song text was handed to it"), std::string::npos) << run->Output();
    }
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->StopWith(SIGTERM), 0u) << running->Output();
    EXPECT_EQ(SongsListed(app, kStarts), kStarts) << running->Output();
}

// Seven processes of the user bind sockets named as a program's window socket and never send a byte (some
// take connections and keep them, some take none, some let their queue fill): a start still reaches its
// window, and a second start right behind it hands its song over. Each silent socket once cost a start 5 s,
// and one whose queue was full stopped it for good.
TEST(StartupProgram, SocketsThatNeverGreetNeitherStallAStartNorLoseASecondStartsSong) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    std::vector<std::unique_ptr<StrangerProcess>> silent;
    for (const char* how : {"accept", "hold", "full", "accept", "hold", "full", "accept"}) {
        silent.push_back(std::make_unique<StrangerProcess>(std::vector<std::string>{"silent", how}));
        ASSERT_EQ(silent.back()->ReadLine(), "listening") << how;
    }
    ProgramRun first(app, temp, "first", {SongText(1)});
    ASSERT_TRUE(first.WaitForOutput("settings loaded")) << first.Output();
    ProgramRun second(app, temp, "second", {SongText(2)});
    ASSERT_TRUE(first.WaitForOutput(kReady)) << first.Output();
    EXPECT_EQ(second.WaitForEnd(), 0u) << second.Output();
    EXPECT_NE(second.Output().find("the song text was handed to it"), std::string::npos) << second.Output();
    EXPECT_EQ(first.StopWith(SIGTERM), 0u) << first.Output();
    EXPECT_EQ(SongsListed(app, 2), 2) << first.Output();
}

// Strangers hold every connection the running copy takes and ask "is window 1 a window?" on each, all the
// time: a second start still hands its song over, and the client audio reader still connects. The copy runs
// with few descriptors, so that few strangers fill its connections (a quarter of them).
TEST(StartupProgram, StrangersHoldingEveryConnectionShutOutNeitherASecondStartNorTheClientReader) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    rlimit usual{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &usual), 0);
    rlimit low = usual;
    low.rlim_cur = std::min<rlim_t>(usual.rlim_max, kFewDescriptors);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    ProgramRun running(app, temp, "running", {SongText(1)});
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &usual), 0);
    ASSERT_TRUE(running.WaitForOutput(kReady)) << running.Output();
    const std::string socket = testing_support::WindowSocketPath(static_cast<pid_t>(running.Pid()));
    const std::size_t connections = low.rlim_cur / 4;
    std::vector<std::unique_ptr<StrangerProcess>> strangers;
    std::size_t held = 0;
    for (std::size_t i = 0; i < connections / ui::kMaxConnectionsPerPeer; ++i) {
        strangers.push_back(std::make_unique<StrangerProcess>(
            std::vector<std::string>{"busy", socket, std::to_string(ui::kMaxConnectionsPerPeer), "50"}));
        const std::string line = strangers.back()->ReadLine();
        if (line.rfind("holding ", 0) == 0) held += std::stoul(line.substr(8));
    }
    ASSERT_EQ(held, connections) << "the strangers do not hold every connection";

    ProgramRun second(app, temp, "second", {SongText(2)});
    EXPECT_EQ(second.WaitForEnd(), 0u) << second.Output();
    EXPECT_NE(second.Output().find("the song text was handed to it"), std::string::npos) << second.Output();

    const fs::path clientOutput = temp / "client.txt";
    sys::ProcessStart client;
    client.program = Wide(app.bin() / "ClientAudioReader");
    client.workingFolder = Wide(app.bin());
    client.stdoutFile = Wide(clientOutput);
    HANDLE clientProcess = sys::StartProcess(client);
    ASSERT_NE(clientProcess, nullptr);
    EXPECT_EQ(WaitForSingleObject(clientProcess, kProcessTimeoutMs), WAIT_OBJECT_0);
    DWORD clientCode = 0xDEAD;
    EXPECT_TRUE(GetExitCodeProcess(clientProcess, &clientCode));
    CloseHandle(clientProcess);
    EXPECT_EQ(clientCode, 0u) << ReadFileBytes(clientOutput);
    EXPECT_NE(ReadFileBytes(clientOutput).find("ready"), std::string::npos) << ReadFileBytes(clientOutput);

    strangers.clear();
    EXPECT_EQ(running.StopWith(SIGTERM), 0u) << running.Output();
    EXPECT_EQ(SongsListed(app, 2), 2) << running.Output();
}

// The running copy's window is there but does not take the song: the start brings the window back and says
// in a box (on the console without a display) that the song was not taken, naming it.
TEST(StartupProgram, ASongTheRunningCopyDoesNotTakeIsNamedInABox) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    HeldInstance held;
    ASSERT_TRUE(held.Held());
    // Its class takes nothing from other programs, copied songs included.
    PublishedWindow running(L"StartupTestDeaf", L"VexaVirtualCamera");
    ProgramRun second(app, temp, "second", {SongText(1)});
    EXPECT_EQ(second.WaitForEnd(), 0u) << second.Output();
    EXPECT_TRUE(IsWindowVisible(running.hwnd)) << "restored";
    EXPECT_NE(second.Output().find("did not take the song text"), std::string::npos) << second.Output();
    EXPECT_NE(second.Output().find(LoadResString(4012).Left(20).ToUtf8()), std::string::npos)
        << second.Output();
    EXPECT_NE(second.Output().find("Racer1 - Singer"), std::string::npos) << second.Output();
    EXPECT_TRUE(held.Release());
}

// Asking for the usage prints it and ends: no log, no settings, no window, whatever else the line holds. The
// start switches keep their reading (a line shorter than five characters).
TEST(StartupProgram, AskingForTheUsagePrintsItAndEndsWithoutStarting) {
    unsetenv("DISPLAY");
    const struct {
        const char* name;
        std::vector<CString> arguments;
    } cases[] = {
        {"--help", {CString(L"--help")}},
        {"-h", {CString(L"-h")}},
        {"among switches", {CString(L"-m"), CString(L"--help")}},
    };
    for (const auto& c : cases) {
        AppFolder app;
        TempDir temp;
        ProgramRun run(app, temp, "help", c.arguments);
        EXPECT_EQ(run.WaitForEnd(), 0u) << c.name << "\n" << run.Output();
        EXPECT_EQ(run.Output().find("Usage: VexaVirtualCamera [-m] [-s] [-v] [-t] [-o]\n"), 0u)
            << c.name << "\n"
            << run.Output();
        for (const char* line : {"  -m ", "  -s ", "  -v ", "  -t ", "  -o ", "  --help "})
            EXPECT_NE(run.Output().find(line), std::string::npos) << c.name << ": " << line;
        EXPECT_EQ(run.Output().find("settings loaded"), std::string::npos) << c.name;
        EXPECT_FALSE(WroteSettings(app)) << c.name;
        EXPECT_FALSE(fs::exists(app.bin() / "Log")) << c.name << ": nothing started, not even the log";
    }
}

TEST(StartupProgram, RunsASafePendingInstallerAndEndsPassingOverAMissingOrUnsafeOne) {
    unsetenv("DISPLAY");
    enum class Kind { Script, Missing, WritableByOthers };
    const struct {
        const char* name;
        Kind kind;
        DWORD exitCode;
        bool reachesWindow;
        bool installerRuns;
    } cases[] = {
        {"a script of the user", Kind::Script, 1, false, true},
        {"a path that names nothing", Kind::Missing, 0, true, false},
        {"a script others may write", Kind::WritableByOthers, 0, true, false},
    };
    for (const auto& c : cases) {
        AppFolder app;
        TempDir temp;
        const fs::path installer = app.bin() / "Setup.sh";
        const fs::path ran = temp / "ran";
        if (c.kind != Kind::Missing) {
            WriteFileBytes(installer, "#!/bin/sh\necho ran > '" + ran.string() + "'\n");
            chmod(installer.c_str(), c.kind == Kind::Script ? 0700 : 0777);
        }
        // The script writes to a FIFO: nothing else shows that it ran, and the test waits without a clock.
        ASSERT_EQ(mkfifo(ran.c_str(), 0600), 0);
        const int ranFd = open(ran.c_str(), O_RDONLY | O_NONBLOCK);
        const fs::path ini = app.bin() / "DlgSign.ini";
        WriteFileBytes(ini, "[Upadedata]\r\nValue=1\r\nPath=" + installer.string() + "\r\n");
        {
            ProgramRun run(app, temp, "run");
            if (c.reachesWindow) {
                EXPECT_TRUE(run.WaitForOutput(kReady)) << c.name << "\n" << run.Output();
                EXPECT_EQ(run.StopWith(SIGTERM), 0u) << c.name;
            } else {
                EXPECT_EQ(run.WaitForEnd(), c.exitCode) << c.name << "\n" << run.Output();
                EXPECT_EQ(run.Output().find("preview window"), std::string::npos) << c.name;
                EXPECT_FALSE(WroteSettings(app)) << c.name << ": the installer replaces the program's files";
            }
            if (c.kind == Kind::WritableByOthers) {
                EXPECT_NE(run.Output().find("the pending installer was not run: others may write it"),
                          std::string::npos)
                    << run.Output();
            }
        }
        if (c.installerRuns) {
            pollfd waiting{ranFd, POLLIN, 0};
            ASSERT_GT(poll(&waiting, 1, kOutputTimeoutMs), 0) << c.name;
            char buffer[16] = {};
            EXPECT_EQ(read(ranFd, buffer, sizeof buffer - 1), 4) << c.name;
            EXPECT_STREQ(buffer, "ran\n") << c.name;
        } else {
            char buffer[16];
            EXPECT_LE(read(ranFd, buffer, sizeof buffer), 0) << c.name << ": the installer did not run";
        }
        close(ranFd);
        profile::FlushCache();
        EXPECT_EQ(GetPrivateProfileInt(L"Upadedata", L"Value", -1, Wide(ini)), 0u) << c.name;
    }
}

// A copy of sleep under a protector's name, in the test's namespace, which only a signal ends early.
class Protector {
public:
    Protector(const TempDir& folder, const std::string& name) {
        const fs::path program = folder / name;
        if (!fs::exists(program)) fs::copy_file("/bin/sleep", program);
        sys::ProcessStart start;
        start.program = Wide(program);
        start.arguments = {CString(L"600")};
        m_handle = sys::StartProcess(start);
        EXPECT_NE(m_handle, nullptr);
    }
    ~Protector() {
        if (WaitForSingleObject(m_handle, 0) == WAIT_TIMEOUT) TerminateProcess(m_handle, 9);
        CloseHandle(m_handle);
    }
    bool EndedByTerm() {
        if (WaitForSingleObject(m_handle, kProcessTimeoutMs) != WAIT_OBJECT_0) return false;
        DWORD code = 0;
        GetExitCodeProcess(m_handle, &code);
        return code == 128 + 15;
    }
    bool Running() const { return WaitForSingleObject(m_handle, 0) == WAIT_TIMEOUT; }

private:
    HANDLE m_handle = nullptr;
};

TEST(StartupProgram, EndsTheProtectorsAtStartAndAfterTheRunAndRegistersTheCamera) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    TempDir helpers;
    Protector stale(helpers, "QProtect");
    ProgramRun run(app, temp, "run");
    ASSERT_TRUE(run.WaitForOutput(kReady)) << run.Output();
    EXPECT_TRUE(stale.EndedByTerm()) << "ended before the main window";

    // Started while the main window runs, as the main window starts it.
    Protector started(helpers, "QoviProtect");
    ASSERT_TRUE(started.Running());
    EXPECT_EQ(run.StopWith(SIGTERM), 0u) << run.Output();
    EXPECT_TRUE(started.EndedByTerm()) << "ended after the main window's run";

    char name[64] = "";
    ReadCameraFriendlyName(name, sizeof name);
    EXPECT_STREQ(name, "ZAQOVI");
}

// A runtime folder that another user holds shuts this user's other programs out of the program's windows:
// the console says which folder, not only the log.
TEST(StartupProgram, ARuntimeFolderAnotherUserHoldsIsNamedOnTheConsole) {
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user is made by root";
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    TempDir runtime;
    fs::permissions(runtime.path(), fs::perms::owner_all, fs::perm_options::replace);
    const fs::path squatted = runtime / "vexa";
    fs::create_directory(squatted);
    ASSERT_EQ(::chown(squatted.c_str(), 65534, 65534), 0);
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    ProgramRun run(app, temp, "squatted");
    if (saved.empty()) {
        unsetenv("XDG_RUNTIME_DIR");
    } else {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    }
    ASSERT_TRUE(run.WaitForOutput(kReady)) << run.Output();
    EXPECT_EQ(run.StopWith(SIGTERM), 0u) << run.Output();
    EXPECT_NE(run.Output().find("VexaVirtualCamera: the runtime folder " + squatted.string() +
                                " is not a folder of this user"),
              std::string::npos)
        << run.Output();
}

TEST(StartupProgram, AsksTheServiceForTheDecoderVersionUnlessTheChecksAreSkipped) {
    unsetenv("DISPLAY");
    const struct {
        const char* name;
        std::vector<CString> arguments;
        std::size_t requests;
    } cases[] = {
        {"checks run", {}, 1},
        {"-o", {CString(L"-o")}, 0},
        {"-o and more: a long line is not read", {CString(L"-o"), CString(L"-t")}, 1},
    };
    for (const auto& c : cases) {
        FakeService service;
        service.On("/config/DowmCodecActive6.2.ini", FakeService::Reply::Ok("[Codec]\r\nVer=106\r\n"));
        AppFolder app;
        TempDir temp;
        TempDir data;
        fs::create_directories(data / "ZAQOVI");
        WriteFileBytes(data / "ZAQOVI" / "VideoDecoder62.7z", "pack");
        fs::create_directories(app.bin() / "Codec");
        WriteFileBytes(app.bin() / "Codec" / "ver.ini", "[Codec]\r\nver=105\r\n");
        WritePrivateProfileString(L"Service", L"ConfigWeb", CString(service.Url("")),
                                  Wide(app.bin() / "VexaVirtualCamera.ini"));
        profile::FlushCache();
        const char* savedData = std::getenv("XDG_DATA_HOME");
        const std::string saved = savedData ? savedData : "";
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        ProgramRun run(app, temp, "run", c.arguments);
        if (savedData) {
            setenv("XDG_DATA_HOME", saved.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        ASSERT_TRUE(run.WaitForOutput(kReady)) << c.name << "\n" << run.Output();
        EXPECT_EQ(service.RequestCount(), c.requests) << c.name;
        EXPECT_EQ(run.StopWith(SIGTERM), 0u) << c.name;
    }
}

// On a display of its own: the program maps its main window, frames reach the virtual camera's reader while
// it is shown, and with closing set to quit without asking, the window manager's close stops the program
// cleanly with its settings saved.
TEST(StartupProgram, OnADisplayShowsItsWindowDeliversFramesAndStopsCleanlyWhenClosed) {
    VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
    testing_support::XvfbServer server;
    ASSERT_TRUE(server.Start()) << server.Failure();
    Display* peer = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(peer, nullptr);
    XSelectInput(peer, DefaultRootWindow(peer), SubstructureNotifyMask);
    XSync(peer, False);

    AppFolder app;
    TempDir temp;
    fs::create_directories(UserIni(app).parent_path());
    WriteFileBytes(UserIni(app), "[General]\nClose2Minimize=0\nCloseOpenDlg=0\n");
    // On a display a missing component opens the self-check first; this user turned that prompt off, and
    // has met the first-run guide before, so the main window comes up at once.
    WriteFileBytes(app.bin() / "VexaVirtualCamera.ini", "[General]\nAUTOCHECK=1\nDisplayTips=1\n");
    setenv("DISPLAY", server.Display().c_str(), 1);
    {
        ProgramRun run(app, temp, "display");
        unsetenv("DISPLAY");
        ASSERT_TRUE(run.WaitForOutput(kReady)) << run.Output();
        Window shown = 0;
        while (!shown) {
            XEvent event;
            XNextEvent(peer, &event);
            if (event.type == MapNotify && IsMainWindowTitle(WindowTitle(peer, event.xmap.window)))
                shown = event.xmap.window;
        }

        const fs::path readerOutput = temp / "reader.txt";
        sys::ProcessStart reader;
        reader.program = Wide(app.bin() / "VirtualCameraReader");
        // The time limit only ends a reader that never gets its frames.
        reader.arguments = {CString(L"--frames"), CString(L"12"), CString(L"--seconds"), CString(L"50")};
        reader.workingFolder = Wide(app.bin());
        reader.stdoutFile = Wide(readerOutput);
        HANDLE readerProcess = sys::StartProcess(reader);
        ASSERT_NE(readerProcess, nullptr);
        EXPECT_EQ(WaitForSingleObject(readerProcess, kProcessTimeoutMs), WAIT_OBJECT_0);
        CloseHandle(readerProcess);
        EXPECT_NE(ReadFileBytes(readerOutput).find("frames=12"), std::string::npos)
            << ReadFileBytes(readerOutput);

        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = shown;
        close.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(peer, "WM_DELETE_WINDOW", False));
        XSendEvent(peer, shown, False, NoEventMask, &close);
        XFlush(peer);
        EXPECT_EQ(run.WaitForEnd(), 0u) << run.Output();
        EXPECT_NE(run.Output().find("settings saved"), std::string::npos) << run.Output();
    }
    XCloseDisplay(peer);
    EXPECT_NE(ReadFileBytes(UserIni(app)).find("[General]"), std::string::npos);
}

}  // namespace
