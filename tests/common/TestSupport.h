// Helpers shared by the test programs: a temporary folder removed at the end of the test, a fresh copy of the
// assembled program folder, and small file helpers. Test thread only.
#pragma once

#include <filesystem>
#include <string>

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
// build/app (copied: the files and folders the build's list names, never what a run of the program left
// there), with the executable path of this process pointed at it.
class AppFolder {
public:
    AppFolder();
    // The same from another assembled folder and its list: absolute paths under built, one per line, a file's
    // path as it stands, "folder <path>" for a folder made empty, "tree <path>" for a folder copied whole.
    AppFolder(const std::filesystem::path& built, const std::filesystem::path& list);
    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path bin() const { return m_root / "bin"; }
    std::filesystem::path exe() const { return bin() / "VexaVirtualCamera"; }

private:
    TempDir m_temp;
    std::filesystem::path m_root;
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
