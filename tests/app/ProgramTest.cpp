// The program as a whole: started from a fresh copy of the program folder with no display, it loads its
// settings, creates its log ring, stops cleanly on SIGTERM saving its settings, and after a SIGKILL starts
// again cleanly with the named objects and the socket of the dead run reclaimed. Readers of the virtual
// camera that come and go, each at its own size, all get frames, also when a driver removes the shared
// objects and makes them anew under the program; a stale frame mapping too small for them is reported on the
// console until a usable one is there. With a display (a private Xvfb) it shows its main
// window with the render panel, whose close hides it until the program is told to stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/CString.h"
#include "platform/gdi/Scaler.h"
#include "platform/image/ImageLoader.h"
#include "platform/image/PixelConvert.h"
#include "platform/sys/NamedObjects.h"
#include "platform/sys/Process.h"
#include "platform/sys/RuntimeFolder.h"
#include "platform/sys/Sync.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/PulseDaemon.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XvfbServer.h"
#include "video/DriverHandOff.h"

// Xlib's macros clash with the platform's names: after every other header.
#include "tests/app/X11WindowTitle.h"

namespace {

using apptest::IsMainWindowTitle;
using apptest::WindowTitle;

namespace fs = std::filesystem;
using testing_support::AppFolder;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

constexpr DWORD kProcessTimeoutMs = 60000;
constexpr std::size_t kRingSize = 0x20000;

std::string RingShmName() {
    return sys::SharedObjectName(L"GlobalZAQOVI.mem");
}

bool SharedObjectExists(const std::string& name) {
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// Maps the log ring as an outside viewer would.
class RingView {
public:
    RingView() {
        m_fd = shm_open(RingShmName().c_str(), O_RDWR, 0);
        if (m_fd < 0) return;
        struct stat st {};
        if (fstat(m_fd, &st) != 0 || static_cast<std::size_t>(st.st_size) < kRingSize) return;
        void* p = mmap(nullptr, kRingSize, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        if (p != MAP_FAILED) m_bytes = static_cast<std::uint8_t*>(p);
    }
    ~RingView() {
        if (m_bytes) munmap(m_bytes, kRingSize);
        if (m_fd >= 0) close(m_fd);
    }
    bool Valid() const { return m_bytes != nullptr; }
    std::uint32_t NextIndex() const {
        std::uint32_t v = 0;
        std::memcpy(&v, m_bytes + 4, 4);
        return v;
    }
    bool AllRecordsEmpty() const {
        for (std::size_t i = 12; i < kRingSize; ++i) {
            if (m_bytes[i] != 0) return false;
        }
        return true;
    }
    void Scribble() {
        const std::uint32_t index = 5;
        std::memcpy(m_bytes + 4, &index, 4);
        std::memcpy(m_bytes + 16, "left over", 9);
    }

private:
    int m_fd = -1;
    std::uint8_t* m_bytes = nullptr;
};

// One run of the program with its standard output read through a pipe-like FIFO, so the test knows when
// start-up is done without polling.
class RunningProgram {
public:
    RunningProgram(const AppFolder& app, const TempDir& temp, const std::string& tag) {
        const fs::path fifo = temp / ("stdout-" + tag);
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Opened for reading first (non-blocking), so the child's open for writing does not wait for us.
        m_readFd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(m_readFd, 0);
        fcntl(m_readFd, F_SETFL, fcntl(m_readFd, F_GETFL) & ~O_NONBLOCK);
        sys::ProcessStart start;
        start.program = CString(app.exe().string().c_str());
        start.workingFolder = CString(app.bin().string().c_str());
        start.stdoutFile = CString(fifo.string().c_str());
        m_handle = sys::StartProcess(start, &m_pid);
        EXPECT_NE(m_handle, nullptr);
    }
    ~RunningProgram() {
        if (m_handle) {
            if (WaitForSingleObject(m_handle, 0) == WAIT_TIMEOUT) TerminateProcess(m_handle, 1);
            CloseHandle(m_handle);
        }
        if (m_readFd >= 0) close(m_readFd);
    }

    // Reads the program's output until the line holding marker has arrived (or the output ended).
    bool WaitForOutput(const std::string& marker) {
        char buffer[512];
        while (m_output.find(marker) == std::string::npos) {
            const ssize_t n = read(m_readFd, buffer, sizeof buffer);
            if (n <= 0) return false;
            m_output.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    // Reads what is left of the output, up to its end.
    void DrainOutput() {
        char buffer[512];
        ssize_t n = 0;
        while ((n = read(m_readFd, buffer, sizeof buffer)) > 0)
            m_output.append(buffer, static_cast<std::size_t>(n));
    }
    DWORD StopWith(int signal) {
        kill(static_cast<pid_t>(m_pid), signal);
        EXPECT_EQ(WaitForSingleObject(m_handle, kProcessTimeoutMs), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeProcess(m_handle, &code);
        DrainOutput();
        return code;
    }
    const std::string& Output() const { return m_output; }
    DWORD Pid() const { return m_pid; }

private:
    int m_readFd = -1;
    HANDLE m_handle = nullptr;
    DWORD m_pid = 0;
    std::string m_output;
};

constexpr char kReady[] = "running until SIGINT or SIGTERM";

// Where a running program publishes its windows for other programs.
std::string WindowSocketPath(DWORD pid) {
    return sys::ProgramRuntimeFolder() + "/" + sys::NamespacePrefix() + "win-" + std::to_string(pid) +
           ".sock";
}

// Runs the reader tool to its end with the arguments given; its exit code and standard output.
std::pair<DWORD, std::string> RunReader(const AppFolder& app, const TempDir& temp,
                                        std::vector<CString> arguments, const std::string& tag) {
    const fs::path output = temp / ("reader-" + tag + ".txt");
    sys::ProcessStart start;
    start.program = CString((app.bin() / "VirtualCameraReader").string().c_str());
    start.arguments = std::move(arguments);
    start.workingFolder = CString(app.bin().string().c_str());
    start.stdoutFile = CString(output.string().c_str());
    HANDLE reader = sys::StartProcess(start);
    if (reader == nullptr) return {0xDEAD, "not started"};
    DWORD code = 0xDEAD;
    if (WaitForSingleObject(reader, kProcessTimeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(reader, &code);
    } else {
        TerminateProcess(reader, 1);
    }
    CloseHandle(reader);
    return {code, ReadFileBytes(output)};
}

TEST(Program, StartsWithoutDisplayAndStopsCleanlyOnSigterm) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    {
        RunningProgram program(app, temp, "term");
        ASSERT_TRUE(program.WaitForOutput(kReady)) << program.Output();

        // Its log ring exists, and stays empty: the program writes only Error lines, only to the day file.
        RingView ring;
        ASSERT_TRUE(ring.Valid());
        EXPECT_EQ(ring.NextIndex(), 0u);
        EXPECT_TRUE(ring.AllRecordsEmpty());
        EXPECT_TRUE(fs::is_directory(app.root() / "Users" / "DeFault"));

        EXPECT_EQ(program.StopWith(SIGTERM), 0u) << program.Output();
        EXPECT_NE(program.Output().find("saving settings"), std::string::npos);
    }
    const std::string ini = ReadFileBytes(app.root() / "Users" / "DeFault" / "VexaVirtualCamera.ini");
    EXPECT_NE(ini.find("[General]"), std::string::npos);
    EXPECT_NE(ini.find("EnableSnowing=0"), std::string::npos);
    EXPECT_NE(ini.find("MicReverbIRSelect=HIFI"), std::string::npos);

    // Nothing of the run is left in shared memory.
    EXPECT_FALSE(SharedObjectExists(RingShmName()));
    EXPECT_FALSE(SharedObjectExists(RingShmName() + ".lck"));

    // Whatever reached the day file is an Error line.
    for (const auto& entry : fs::directory_iterator(app.bin() / "Log")) {
        const std::string log = ReadFileBytes(entry.path());
        std::size_t pos = 0;
        while ((pos = log.find("]|[", pos)) != std::string::npos) {
            const std::size_t nameEnd = log.find(']', pos + 3);
            const std::string level = log.substr(pos + 3, nameEnd - pos - 3);
            if (level.size() > 4 || level.find_first_not_of("0123456789abcdef") != std::string::npos) {
                EXPECT_EQ(level, "Error") << entry.path();
            }
            pos = nameEnd;
        }
    }
}

TEST(Program, StartsAgainCleanlyAfterSigkill) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    std::string firstSocket;
    {
        RunningProgram first(app, temp, "first");
        ASSERT_TRUE(first.WaitForOutput(kReady)) << first.Output();
        RingView ring;
        ASSERT_TRUE(ring.Valid());
        ring.Scribble();
        firstSocket = WindowSocketPath(first.Pid());
        EXPECT_TRUE(fs::exists(firstSocket));
        first.StopWith(SIGKILL);
    }
    // The dead run's objects and socket are still there ...
    EXPECT_TRUE(SharedObjectExists(RingShmName()));
    EXPECT_TRUE(fs::exists(firstSocket));
    {
        RunningProgram second(app, temp, "second");
        ASSERT_TRUE(second.WaitForOutput(kReady)) << second.Output();
        // ... and the new run started them afresh, and took the socket away.
        RingView ring;
        ASSERT_TRUE(ring.Valid());
        EXPECT_EQ(ring.NextIndex(), 0u);
        EXPECT_TRUE(ring.AllRecordsEmpty());
        EXPECT_FALSE(fs::exists(firstSocket));
        EXPECT_TRUE(fs::exists(WindowSocketPath(second.Pid())));
        EXPECT_EQ(second.StopWith(SIGINT), 0u) << second.Output();
    }
    EXPECT_FALSE(SharedObjectExists(RingShmName()));
}

// The frame loop end to end: the reader beside the program plays the driver's side and receives the still
// picture at the output size through the control-block protocol.
TEST(Program, DeliversFramesToTheVirtualCameraReader) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    const fs::path readerOutput = temp / "reader.txt";
    sys::ProcessStart readerStart;
    readerStart.program = CString((app.bin() / "VirtualCameraReader").string().c_str());
    // The time limit only ends a reader that never gets its frames.
    readerStart.arguments = {CString(L"--frames"), CString(L"24"), CString(L"--seconds"), CString(L"50")};
    readerStart.workingFolder = CString(app.bin().string().c_str());
    readerStart.stdoutFile = CString(readerOutput.string().c_str());
    HANDLE reader = sys::StartProcess(readerStart);
    ASSERT_NE(reader, nullptr);
    {
        RunningProgram program(app, temp, "frames");
        ASSERT_TRUE(program.WaitForOutput(kReady)) << program.Output();
        EXPECT_NE(program.Output().find("VirtualCameraReader"), std::string::npos) << program.Output();

        const bool readerEnded = WaitForSingleObject(reader, kProcessTimeoutMs) == WAIT_OBJECT_0;
        if (!readerEnded) TerminateProcess(reader, 1);
        DWORD readerCode = 1;
        GetExitCodeProcess(reader, &readerCode);
        CloseHandle(reader);
        ASSERT_TRUE(readerEnded);
        EXPECT_EQ(readerCode, 0u);
        EXPECT_NE(ReadFileBytes(readerOutput).find("frames=24 width=480 height=360"), std::string::npos)
            << ReadFileBytes(readerOutput);

        EXPECT_EQ(program.StopWith(SIGTERM), 0u) << program.Output();
        EXPECT_NE(program.Output().find("stopping (signal 15)"), std::string::npos) << program.Output();
    }
}

// The names of what a process holds shared with others: the shared-memory objects it has open or mapped, the
// files it has open in the runtime folder and the paths its sockets are bound to.
std::vector<std::string> SharedNamesOf(DWORD pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string runtime = sys::ProgramRuntimeFolder() + "/";
    std::map<std::string, std::string> socketPaths;  // inode -> bound path
    {
        std::ifstream unix("/proc/net/unix");
        std::string line;
        std::getline(unix, line);
        while (std::getline(unix, line)) {
            std::istringstream fields(line);
            std::string num, refs, protocol, flags, type, state, inode, path;
            if (fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path)
                socketPaths[inode] = path;
        }
    }
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(proc + "/fd", ec)) {
        std::string target = fs::read_symlink(entry.path(), ec).string();
        if (ec) continue;
        if (target.starts_with("socket:[")) {
            const auto bound = socketPaths.find(target.substr(8, target.size() - 9));
            if (bound != socketPaths.end()) names.insert(bound->second);
        } else if (target.starts_with("/dev/shm/") || target.starts_with(runtime)) {
            names.insert(target);
        }
    }
    std::ifstream maps(proc + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t at = line.find("/dev/shm/");
        if (at != std::string::npos) names.insert(line.substr(at));
    }
    return {names.begin(), names.end()};
}

// A user's program and this test run side by side: nothing the program makes to share with other processes
// may be reached by a name that does not carry its namespace, or tests, each in its own namespace, would
// meet the user's program under that name. The program and a camera reader run here in a namespace of their
// own, standing for the user's; every shared-memory object, runtime-folder file and socket path they hold
// starts with it.
TEST(Program, EverythingItSharesIsNamedInItsNamespace) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    const std::string testNs = sys::NamespacePrefix();
    const std::string userNs = "vu" + std::to_string(getpid()) + "_";
    ASSERT_FALSE(testNs.empty());
    setenv("VEXA_NS", userNs.c_str(), 1);
    RunningProgram program(app, temp, "user");
    const fs::path readerFifo = temp / "reader-out";
    ASSERT_EQ(mkfifo(readerFifo.c_str(), 0600), 0);
    const int readerOut = open(readerFifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readerOut, 0);
    sys::ProcessStart readerStart;
    readerStart.program = CString((app.bin() / "VirtualCameraReader").string().c_str());
    // The time limit only ends a reader left behind by a failure.
    readerStart.arguments = {CString(L"--seconds"), CString(L"120")};
    readerStart.workingFolder = CString(app.bin().string().c_str());
    readerStart.stdoutFile = CString(readerFifo.string().c_str());
    DWORD readerPid = 0;
    HANDLE reader = sys::StartProcess(readerStart, &readerPid);
    setenv("VEXA_NS", testNs.c_str(), 1);
    ASSERT_NE(reader, nullptr);
    // The reader is ended without its clean stop, and it may hold the camera's objects last: what is left
    // under this test's stand-in user namespace goes with it.
    struct ReaderEnd {
        HANDLE handle;
        int out;
        std::string ns;
        ~ReaderEnd() {
            TerminateProcess(handle, 1);
            WaitForSingleObject(handle, INFINITE);
            CloseHandle(handle);
            close(out);
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator("/dev/shm", ec))
                if (entry.path().filename().string().starts_with(ns)) fs::remove(entry.path(), ec);
        }
    } readerEnd{reader, readerOut, userNs};
    ASSERT_TRUE(program.WaitForOutput(kReady)) << program.Output();

    // Frames flow: the camera's objects are made and held on both sides.
    std::string readerText;
    std::regex flowing("frames=[1-9]");
    while (!std::regex_search(readerText, flowing)) {
        pollfd waiting{readerOut, POLLIN, 0};
        ASSERT_GT(poll(&waiting, 1, kProcessTimeoutMs), 0) << readerText;
        char buffer[256];
        const ssize_t n = read(readerOut, buffer, sizeof buffer);
        ASSERT_GT(n, 0) << readerText;
        readerText.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string runtime = sys::ProgramRuntimeFolder() + "/";
    int shared = 0, runtimeFiles = 0;
    for (const DWORD pid : {program.Pid(), readerPid}) {
        for (const std::string& name : SharedNamesOf(pid)) {
            std::string leaf = name.substr(name.rfind('/') + 1);
            if (name.starts_with("/dev/shm/")) {
                ++shared;
            } else if (name.starts_with(runtime)) {
                ++runtimeFiles;
            } else if (name.starts_with("@")) {
                leaf = name.substr(1);
            }
            EXPECT_TRUE(leaf.starts_with(userNs)) << "process " << pid << " holds " << name;
        }
    }
    EXPECT_GE(shared, 6) << "the log ring, the camera's control block and frame mapping, with their locks";
    EXPECT_GE(runtimeFiles, 1) << "the program's window socket";

    EXPECT_EQ(program.StopWith(SIGTERM), 0u) << program.Output();
}

// The reader asks for 640 x 480: the still-image module accepts it, so the frames the program writes are the
// still source's picture scaled to 640 x 480 by the module: the waiting picture the right-hand panel gives
// it. (A refused request would leave the program writing 480 x 360 pictures, which read as 640 x 480 are a
// jumble.)
TEST(Program, HonoursTheReadersFrameSizeThroughTheStillImageModule) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    const fs::path readerOutput = temp / "reader.txt";
    const fs::path saved = temp / "frames";
    sys::ProcessStart readerStart;
    readerStart.program = CString((app.bin() / "VirtualCameraReader").string().c_str());
    readerStart.arguments = {
        CString(L"--frames"), CString(L"24"),      CString(L"--seconds"), CString(L"50"),
        CString(L"--size"),   CString(L"640x480"), CString(L"--save"),    CString(saved.string().c_str())};
    readerStart.workingFolder = CString(app.bin().string().c_str());
    readerStart.stdoutFile = CString(readerOutput.string().c_str());
    HANDLE reader = sys::StartProcess(readerStart);
    ASSERT_NE(reader, nullptr);
    {
        RunningProgram program(app, temp, "size");
        ASSERT_TRUE(program.WaitForOutput(kReady)) << program.Output();
        const bool readerEnded = WaitForSingleObject(reader, kProcessTimeoutMs) == WAIT_OBJECT_0;
        if (!readerEnded) TerminateProcess(reader, 1);
        DWORD readerCode = 1;
        GetExitCodeProcess(reader, &readerCode);
        CloseHandle(reader);
        ASSERT_TRUE(readerEnded);
        EXPECT_EQ(readerCode, 0u);
        EXPECT_NE(ReadFileBytes(readerOutput).find("frames=24 width=640 height=480"), std::string::npos)
            << ReadFileBytes(readerOutput);
        EXPECT_EQ(program.StopWith(SIGTERM), 0u) << program.Output();
    }
    image::Picture last, still;
    ASSERT_TRUE(image::Load((saved / "frame_00024.png").string(), last));
    ASSERT_EQ(last.width, 640);
    ASSERT_EQ(last.height, 480);
    ASSERT_TRUE(image::Load((app.root() / "waitvideo" / "蓝色乐章.jpg").string(), still));
    std::vector<std::uint8_t> got, own, expected(640 * 480 * 3);
    ASSERT_TRUE(image::ToBgr24BottomUp(last.View(), got));
    ASSERT_TRUE(image::ToBgr24BottomUp(still.View(), own));
    ASSERT_TRUE(gdi::ScalePackedBgr24(own.data(), still.width, still.height, expected.data(), 640, 480,
                                      gdi::PackedScale::Smooth));
    double difference = 0;
    for (std::size_t i = 0; i < got.size(); ++i) difference += std::abs(int(got[i]) - int(expected[i]));
    EXPECT_LT(difference / double(got.size()), 2.0) << "the frames are the still picture at 640 x 480";
}

// Video-chat programs come and go, each asking for its own size: one reader after another in one run of the
// program, each larger than the last (the program still holds the mapping the one before made), and the
// largest size the protocol can carry. Each gets frames of the size it asked for.
TEST(Program, ReadersOneAfterAnotherEachGetFramesOfTheirSize) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    RunningProgram program(app, temp, "readers");
    ASSERT_TRUE(program.WaitForOutput(kReady)) << program.Output();
    const struct {
        const char* size;  // nullptr: the reader's default
        const char* expected;
    } readers[] = {
        {nullptr, "frames=12 width=480 height=360"},   {"640x480", "frames=12 width=640 height=480"},
        {"800x600", "frames=12 width=800 height=600"}, {"1023x1023", "frames=12 width=1023 height=1023"},
        {"320x240", "frames=12 width=320 height=240"},
    };
    for (const auto& r : readers) {
        // The time limit only ends a reader that never gets its frames.
        std::vector<CString> arguments = {CString(L"--frames"), CString(L"12"), CString(L"--seconds"),
                                          CString(L"50")};
        if (r.size) {
            arguments.push_back(CString(L"--size"));
            arguments.push_back(CString(r.size));
        }
        const auto [code, output] = RunReader(app, temp, arguments, r.size ? r.size : "default");
        EXPECT_EQ(code, 0u) << r.expected << "\n" << output;
        EXPECT_NE(output.find(r.expected), std::string::npos) << output;
    }
    EXPECT_EQ(program.StopWith(SIGTERM), 0u) << program.Output();
    EXPECT_EQ(program.Output().find("no frames are delivered"), std::string::npos) << program.Output();
}

// A driver that comes back removes the control block, the frame mapping or both and makes them anew under
// their names, while the program still holds the old ones that nobody reads any more. The program notices
// that its frames go unread, finds the names naming other objects, opens those, and the reader gets frames.
TEST(Program, AReaderThatMakesTheSharedObjectsAnewGetsFrames) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    RunningProgram program(app, temp, "replaced");
    ASSERT_TRUE(program.WaitForOutput(kReady)) << program.Output();
    const std::vector<CString> twelveFrames = {CString(L"--frames"), CString(L"12"), CString(L"--seconds"),
                                               CString(L"50")};
    const struct {
        const char* name;
        const char* tag;
        std::vector<const wchar_t*> removed;
    } cases[] = {
        {"both", "both", {kControlBlockName, kFrameMappingName}},
        {"the control block", "control", {kControlBlockName}},
        {"the frame mapping", "frames", {kFrameMappingName}},
    };
    for (const auto& c : cases) {
        const auto [firstCode, first] = RunReader(app, temp, twelveFrames, std::string("before-") + c.tag);
        ASSERT_EQ(firstCode, 0u) << c.name << "\n" << first;
        // What another process does to the names: the objects and the lock objects beside them go, so that
        // the next reader makes new ones.
        for (const wchar_t* name : c.removed) {
            const std::string shared = sys::SharedObjectName(name);
            EXPECT_EQ(shm_unlink(shared.c_str()), 0) << c.name;
            EXPECT_EQ(shm_unlink((shared + ".lck").c_str()), 0) << c.name;
        }
        const auto [code, output] = RunReader(app, temp, twelveFrames, std::string("after-") + c.tag);
        EXPECT_EQ(code, 0u) << c.name << "\n" << output;
        EXPECT_NE(output.find("frames=12 width=480 height=360"), std::string::npos) << c.name << "\n"
                                                                                    << output;
    }
    EXPECT_EQ(program.StopWith(SIGTERM), 0u) << program.Output();
}

// A frame mapping left by a driver that is gone, too small for the program's pictures: the console says
// plainly that no frames are delivered, and why. Once it is gone, a reader gets frames without a restart,
// and the console says so.
TEST(Program, SaysWhenAStaleFrameMappingTakesNoFramesAndRecoversWhenItIsGone) {
    unsetenv("DISPLAY");
    AppFolder app;
    TempDir temp;
    // Plain shared memory, as a driver written from the protocol alone would have left it.
    const std::string staleName = sys::SharedObjectName(kFrameMappingName);
    const int stale = shm_open(staleName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(stale, 0);
    ASSERT_EQ(ftruncate(stale, 320 * 240 * 3), 0);
    close(stale);
    {
        RunningProgram program(app, temp, "stale");
        ASSERT_TRUE(program.WaitForOutput(kReady)) << program.Output();
        ASSERT_TRUE(program.WaitForOutput("a 480 x 360 picture needs 518400")) << program.Output();
        EXPECT_NE(
            program.Output().find("no frames are delivered to the virtual camera: its frame mapping holds "
                                  "230400 bytes"),
            std::string::npos)
            << program.Output();

        shm_unlink(staleName.c_str());
        const auto [code, output] =
            RunReader(app, temp,
                      {CString(L"--frames"), CString(L"12"), CString(L"--seconds"), CString(L"50")}, "after");
        EXPECT_EQ(code, 0u) << output;
        EXPECT_NE(output.find("frames=12 width=480 height=360"), std::string::npos) << output;
        EXPECT_TRUE(program.WaitForOutput("frames are delivered to the virtual camera again (480 x 360)"))
            << program.Output();
        EXPECT_EQ(program.StopWith(SIGTERM), 0u) << program.Output();
    }
    shm_unlink(staleName.c_str());
}

TEST(Program, RunsHeadlessWhenItsDisplayCannotBeOpened) {
    AppFolder app;
    TempDir temp;
    // A display number no server listens on (the socket folder holds none of that name).
    setenv("DISPLAY", ":4093", 1);
    RunningProgram program(app, temp, "nodisplay");
    unsetenv("DISPLAY");
    ASSERT_TRUE(program.WaitForOutput(kReady)) << program.Output();
    // What it lacks, and what still works.
    EXPECT_NE(
        program.Output().find("preview window headless (cannot open display \":4093\"); running without "
                              "windows, frames still go to the virtual camera\n"),
        std::string::npos)
        << program.Output();
    EXPECT_EQ(program.StopWith(SIGINT), 0u) << program.Output();
}

// Without a sound server the console says that the run is silent and that the camera still gets its frames;
// with one (and its speakers) it says nothing of the kind. Without DISPLAY it says that it runs without
// windows.
TEST(Program, SaysOnTheConsoleWhenItRunsSilentAndThatFramesStillGo) {
    unsetenv("DISPLAY");
    const struct {
        const char* name;
        bool server;
    } cases[] = {{"no sound server", false}, {"a sound server with speakers", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppFolder app;
        TempDir temp;
        testing_support::PulseDaemon daemon;
        if (c.server) {
            VEXA_NEED_INSTALLED(testing_support::PulseDaemon::Installed(), "PulseAudio");
            ASSERT_TRUE(daemon.Start()) << daemon.Failure();
        } else {
            // A server address where nothing listens.
            setenv("PULSE_SERVER", ("unix:" + (temp / "no-server").string()).c_str(), 1);
        }
        RunningProgram program(app, temp, "sound");
        if (!c.server) unsetenv("PULSE_SERVER");
        ASSERT_TRUE(program.WaitForOutput(kReady)) << program.Output();
        const bool noServer =
            program.Output().find(
                "no sound server answers: sound is silent (songs, effects and the microphone "
                "are not heard); frames still go to the virtual camera\n") != std::string::npos;
        EXPECT_EQ(noServer, !c.server) << program.Output();
        EXPECT_EQ(program.Output().find("sound is silent") != std::string::npos, !c.server)
            << program.Output();
        EXPECT_NE(
            program.Output().find("preview window headless (no display: DISPLAY is not set); running without "
                                  "windows, frames still go to the virtual camera\n"),
            std::string::npos)
            << program.Output();
        EXPECT_EQ(program.StopWith(SIGTERM), 0u) << program.Output();
    }
}

// On a display the main window comes near 8 % / 6 % of the screen once the first-run guide has closed; the
// window manager's close puts it away (to the tray, or minimised on a desktop without one: closing minimises
// by default) and the program runs on until it is told to stop.
TEST(Program, ShowsItsMainWindowOnADisplayAndItsCloseHidesIt) {
    VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
    testing_support::XvfbServer server;
    ASSERT_TRUE(server.Start("1024x768x24")) << server.Failure();
    Display* peer = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(peer, nullptr);
    const Window root = DefaultRootWindow(peer);
    // Told of every window mapped on the screen, so the test waits for the program's window without polling.
    XSelectInput(peer, root, SubstructureNotifyMask);
    XSync(peer, False);

    setenv("DISPLAY", server.Display().c_str(), 1);
    AppFolder app;
    TempDir temp;
    // On a display a missing component opens the self-check first; this user turned that prompt off.
    testing_support::WriteFileBytes(app.bin() / "VexaVirtualCamera.ini", "[General]\nAUTOCHECK=1\n");
    {
        RunningProgram program(app, temp, "display");
        unsetenv("DISPLAY");
        ASSERT_TRUE(program.WaitForOutput(kReady)) << program.Output();
        EXPECT_NE(program.Output().find("preview window on the X display"), std::string::npos)
            << program.Output();

        // The first-run guide (the default skin's 560 x 360 pages) comes first, alone: the main window is not
        // shown while it stands.
        Window guide = 0;
        while (!guide) {
            XEvent event;
            XNextEvent(peer, &event);
            if (event.type != MapNotify) continue;
            EXPECT_FALSE(IsMainWindowTitle(WindowTitle(peer, event.xmap.window)))
                << "the main window showed before the guide";
            XWindowAttributes mapped{};
            if (XGetWindowAttributes(peer, event.xmap.window, &mapped) && mapped.width == 560 &&
                mapped.height == 360)
                guide = event.xmap.window;
        }
        // The user turns the guide's two pages and closes the last one; the main window then comes at its
        // place.
        for (const auto& [x, y] : {std::pair{490, 323}, std::pair{490, 323}, std::pair{536, 24}}) {
            for (const int type : {ButtonPress, ButtonRelease}) {
                XEvent click{};
                click.xbutton.type = type;
                click.xbutton.window = guide;
                click.xbutton.root = root;
                click.xbutton.x = x;
                click.xbutton.y = y;
                click.xbutton.button = Button1;
                click.xbutton.same_screen = True;
                XSendEvent(peer, guide, False, NoEventMask, &click);
            }
        }
        XFlush(peer);
        Window shown = 0;
        while (!shown) {
            XEvent event;
            XNextEvent(peer, &event);
            if (event.type == MapNotify && IsMainWindowTitle(WindowTitle(peer, event.xmap.window)))
                shown = event.xmap.window;
        }
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(peer, shown, &attributes));
        EXPECT_NEAR(attributes.x, 1024 * 8 / 100, 8);
        EXPECT_NEAR(attributes.y, 768 * 6 / 100, 8);
        EXPECT_GT(attributes.width, 480) << "the preview and the panel beside it";

        // What a window manager sends when the user closes the window.
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = shown;
        close.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(peer, "WM_DELETE_WINDOW", False));
        XSendEvent(peer, shown, False, NoEventMask, &close);
        XFlush(peer);
        bool hidden = false;
        while (!hidden) {
            XEvent event;
            XNextEvent(peer, &event);
            hidden = event.type == UnmapNotify && event.xunmap.window == shown;
        }
        EXPECT_EQ(program.StopWith(SIGTERM), 0u) << program.Output();
        EXPECT_NE(program.Output().find("stopping (signal 15)"), std::string::npos) << program.Output();
        EXPECT_NE(program.Output().find("saving settings"), std::string::npos);
    }
    XCloseDisplay(peer);
}

}  // namespace
