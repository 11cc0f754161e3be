// Helpers shared by the test programs: a temporary folder removed at the end of the test, a fresh copy of the
// assembled program folder, and small file helpers. Test thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/Sync.h"

namespace testing_support {

// A new empty folder under the system's temporary folder, removed with everything in it when destroyed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// A program folder for one test: <temp>/app/bin/VexaVirtualCamera and what the build assembled under
// build/app (the files and folders the build's list names, never what a run of the program left there), with
// the executable path of this process pointed at it.
// The program's executables and shared modules are hard links to the build's own files (they are most of the
// folder's size, and every case makes a folder); everything else is a private copy. A test that puts
// something else in a linked file's place must remove the file first: writing or changing the mode through
// the link would change the build's file, and the folder reports it as a failure when it goes.
class AppFolder {
public:
    AppFolder();
    // The same from another assembled folder and its list: absolute paths under built, one per line, a file's
    // path as it stands, "folder <path>" for a folder made empty, "tree <path>" for a folder copied whole.
    AppFolder(const std::filesystem::path& built, const std::filesystem::path& list);
    ~AppFolder();
    AppFolder(const AppFolder&) = delete;
    AppFolder& operator=(const AppFolder&) = delete;
    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path bin() const { return m_root / "bin"; }
    std::filesystem::path exe() const { return bin() / "VexaVirtualCamera"; }
    // Moves the whole folder, as a user moves a program folder, to a new name beside it; false when the file
    // system refused.
    [[nodiscard]] bool MoveTo(const std::string& name);

private:
    // A linked file as it stood when linked: a change through the link shows in its size, time or mode.
    struct Linked {
        std::filesystem::path path;
        std::uint64_t inode;
        std::uint64_t size;
        long long modifiedNs;
        std::uint32_t mode;
        // Reads the file's state from the file system; false when it is gone.
        bool Read();
    };
    void Place(const std::filesystem::path& from, const std::filesystem::path& to);

    TempDir m_temp;
    std::filesystem::path m_root;
    std::vector<Linked> m_linked;
};

// An unnamed event a test waits on until another thread sets it; the wait fails the test if it cannot be
// made.
class TestEvent {
public:
    explicit TestEvent(bool manualReset = false)
        : m_handle(CreateEvent(nullptr, manualReset, FALSE, nullptr)) {}
    ~TestEvent() { CloseHandle(m_handle); }
    TestEvent(const TestEvent&) = delete;
    TestEvent& operator=(const TestEvent&) = delete;
    void Set() { SetEvent(m_handle); }
    void Wait() { ASSERT_EQ(WaitForSingleObject(m_handle, INFINITE), WAIT_OBJECT_0); }

private:
    HANDLE m_handle;
};

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace testing_support
