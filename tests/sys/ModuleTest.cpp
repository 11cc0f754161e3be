/*
 * Loads copies of a test library, looks up exports in them and checks the paths reported for them,
 * then checks how the program names its own executable. PlaceModule puts the library under the
 * folder and spelling a test needs, so LoadLibrary has to deal with backslashes, the .dll ending
 * and differing case to reach it. Loader failures are checked twice, by the last error and by the
 * text kept from the loader. The last test runs a copy of a peer program and uses two named events
 * to change its file while it is running.
 */
#include "platform/sys/Module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/LastError.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

using AddFn = int (*)(int, int);

// The test library copied to folder/relative.
fs::path PlaceModule(const fs::path& folder, const std::string& relative) {
    const fs::path target = folder / relative;
    // copy_file does not create parent folders, and without options it fails if the target already
    // exists, so each test places its library in a fresh folder.
    fs::create_directories(target.parent_path());
    fs::copy_file(testing_support::BuildFile("TEST_MODULE"), target);
    return target;
}

CString Wide(const std::string& s) {
    return CString(s);
}

TEST(Module, MapsWindowsModulePaths) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    // Backslashes become slashes, and a .dll ending in either case becomes .so. Only the very end
    // of the name counts, so a.dll.bak stays as it is, as do other endings such as .ax.
    const Case cases[] = {
        {L"Fire\\Pyrel.dll", L"Fire/Pyrel.so"},
        {L"/opt/app/bin/Fire\\Pyrel.DLL", L"/opt/app/bin/Fire/Pyrel.so"},
        {L"/opt/app/bin/Effect.so", L"/opt/app/bin/Effect.so"},
        {L"capture.ax", L"capture.ax"},
        {L"a.dll.bak", L"a.dll.bak"},
    };
    for (const Case& c : cases) EXPECT_EQ(sys::MapModulePath(c.in), c.out) << CString(c.in).ToUtf8();
}

TEST(Module, LoadsAMappedPathAndResolvesExports) {
    TempDir dir;
    const fs::path placed = PlaceModule(dir.path(), "Fire/Pyrel.so");
    // Asks by the Windows spelling for the file that was placed as Fire/Pyrel.so.
    HMODULE module = LoadLibrary(Wide(dir.path().string() + "\\Fire\\Pyrel.dll"));
    ASSERT_NE(module, nullptr) << sys::GetLastLoaderError().ToUtf8();
    auto add = reinterpret_cast<AddFn>(GetProcAddress(module, "VexaTestAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);

    wchar_t path[512];
    const DWORD length = GetModuleFileName(module, path, 512);
    EXPECT_EQ(CString(path), Wide(placed.string()));
    // When the path fits, the result is its length without the terminating null.
    EXPECT_EQ(length, static_cast<DWORD>(CString(path).GetLength()));

    // Cleared first, so that the code checked below can only come from the failed lookup.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_NE(sys::GetLastLoaderError().Find(L"NoSuchExport"), -1);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Module, FindsAModuleWhoseNameDiffersInCase) {
    TempDir dir;
    const fs::path placed = PlaceModule(dir.path(), "HostDoubleframe/FaceTrack.so");
    // Both the folder and the file differ from the disk in case: DoubleFrame against Doubleframe,
    // and facetrack against FaceTrack.
    HMODULE module = LoadLibrary(Wide(dir.path().string() + "/HostDoubleFrame/facetrack.dll"));
    ASSERT_NE(module, nullptr) << sys::GetLastLoaderError().ToUtf8();
    wchar_t path[512];
    GetModuleFileName(module, path, 512);
    EXPECT_EQ(CString(path), Wide(placed.string()));  // the name as it is on disk
    EXPECT_NE(GetProcAddress(module, "VexaTestName"), nullptr);
    FreeLibrary(module);
}

TEST(Module, RelativePathsResolveAgainstTheCurrentFolder) {
    TempDir dir;
    PlaceModule(dir.path(), "Fire/Pyrel.so");
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    HMODULE module = LoadLibrary(L"Fire\\Pyrel.dll");
    // The current folder belongs to the whole process. It is put back before the assertion,
    // because a failing ASSERT leaves the test at once and later tests would then run from this
    // temporary folder.
    fs::current_path(previous);
    ASSERT_NE(module, nullptr) << sys::GetLastLoaderError().ToUtf8();
    FreeLibrary(module);
}

TEST(Module, FailuresSetTheLastErrorAndKeepTheLoaderText) {
    TempDir dir;
    // Broken.dll maps to this file, so one path fails because nothing is there and the other
    // because the content is not a library. Both must give the same last error.
    WriteFileBytes(dir / "Broken.so", "this is not a shared library");
    for (const std::string& path :
         {dir.path().string() + "/Missing.dll", dir.path().string() + "/Broken.dll"}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(LoadLibrary(Wide(path)), nullptr) << path;
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND) << path;
        EXPECT_FALSE(sys::GetLastLoaderError().IsEmpty()) << path;
    }
    EXPECT_EQ(LoadLibrary(L""), nullptr);
    // A null module is reported as a bad handle, not as an export that was not found.
    EXPECT_EQ(GetProcAddress(nullptr, "VexaTestAdd"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ExePath, GivesTheExecutableOrItsOverride) {
    char real[1024] = {};
    // readlink adds no terminating null; the zeroed array and the byte held back provide it.
    ASSERT_GT(readlink("/proc/self/exe", real, sizeof real - 1), 0);
    EXPECT_EQ(sys::GetExecutablePath(), Wide(real));

    sys::SetExecutablePathOverride(L"/tmp/app/bin/VexaVirtualCamera");
    wchar_t buffer[64];
    // The path has 30 characters, 13 up to the last slash and 17 for the name, so it fits in 64
    // with its null.
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, 64), 30u);
    EXPECT_STREQ(buffer, L"/tmp/app/bin/VexaVirtualCamera");
    // Too small a buffer: cut to size - 1 characters, the result is size.
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, 5), 5u);
    EXPECT_STREQ(buffer, L"/tmp");
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    // The program's own module handle names the executable too.
    void* self = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(GetModuleFileName(reinterpret_cast<HMODULE>(self), buffer, 64), 30u);
    dlclose(self);

    // The override would otherwise stay in force for later tests in this process. With it cleared,
    // the real path must come back.
    sys::SetExecutablePathOverride(CString());
    EXPECT_EQ(sys::GetExecutablePath(), Wide(real));
}

// An upgrade or a rebuild replaces the executable's file while the program runs; the kernel then names the
// running file "<path> (deleted)", and the program must still find its ini file and folders by its real name.
// A program whose file is really called so keeps that name. Each case runs a copy of the test peer beside the
// original (so that it finds the platform's libraries) and asks it for its path.
TEST(ExePath, KeepsTheRealNameWhenTheFileIsReplacedWhileRunning) {
    enum class Change { None, Replace, Remove };
    struct Case {
        const char* name;
        std::string fileName;
        Change change;
    };
    // The copies are placed in the build folder, not in the TempDir, so the process id keeps test
    // runs going on at the same time from using the same file.
    const std::string base = "exe-path-peer-" + std::to_string(::getpid());
    const Case cases[] = {
        {"replaced while running", base, Change::Replace},
        {"removed while running", base, Change::Remove},
        {"a name that ends in the suffix", base + " (deleted)", Change::None},
    };
    TempDir dir;
    const fs::path folder = fs::path(testing_support::BuildFile("SYS_PEER")).parent_path();
    for (const Case& c : cases) {
        const fs::path program = folder / c.fileName;
        fs::copy_file(testing_support::BuildFile("SYS_PEER"), program, fs::copy_options::overwrite_existing);
        const fs::path answer = dir / "path.txt";
        // An answer left by the previous case could otherwise pass for this one's.
        fs::remove(answer);
        // Both events start unset, and are made before the peer starts because its first steps
        // open them by name.
        HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, L"exe-path.ready");
        HANDLE go = CreateEvent(nullptr, TRUE, FALSE, L"exe-path.go");
        ASSERT_TRUE(ready && go) << c.name;
        sys::ProcessStart start;
        start.program = CString(program.string());
        // The steps run in this order: the peer opens both events, reports that it is ready, and
        // waits up to 60 seconds for go. Only then does it write its path, so the change to its
        // file falls between its start and its answer.
        for (const std::string step : {"open-event:exe-path.ready", "open-event:exe-path.go",
                                       "set:exe-path.ready", "wait:exe-path.go:60000:0"}) {
            start.arguments.push_back(CString(step));
        }
        start.arguments.push_back(CString("write-exe-path:" + answer.string()));
        start.hidden = false;
        HANDLE process = sys::StartProcess(start);
        ASSERT_NE(process, nullptr) << c.name;
        // Until this wait ends the peer may not be running yet, and changing its file sooner would
        // test a different situation.
        EXPECT_EQ(WaitForSingleObject(ready, 60'000), WAIT_OBJECT_0) << c.name;
        if (c.change == Change::Replace) {
            // As an installer does: the new file is written beside and renamed over the running one.
            const fs::path next = folder / (c.fileName + ".next");
            fs::copy_file(testing_support::BuildFile("SYS_PEER"), next, fs::copy_options::overwrite_existing);
            // The rename only points the name at the new file, and the running peer keeps the old
            // one. Linux refuses to write into an executable that is running, so copying straight
            // over it would fail.
            fs::rename(next, program);
        } else if (c.change == Change::Remove) {
            fs::remove(program);
        }
        SetEvent(go);
        EXPECT_EQ(WaitForSingleObject(process, 60'000), WAIT_OBJECT_0) << c.name;
        // A start value other than 0, so that a call that stores nothing cannot look like success.
        DWORD code = 0xDEAD;
        GetExitCodeProcess(process, &code);
        EXPECT_EQ(code, 0u) << c.name;
        CloseHandle(process);
        CloseHandle(ready);
        CloseHandle(go);
        // The expected path is the same one the peer was started by, in all three cases. For the
        // third, the suffix is part of the real name and must not be cut off.
        EXPECT_EQ(testing_support::ReadFileBytes(answer), program.string()) << c.name;
        // In the removed case the file is already gone; remove then just returns false and does
        // not throw.
        fs::remove(program);
    }
}

}  // namespace
