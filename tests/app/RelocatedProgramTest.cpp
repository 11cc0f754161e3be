// The program folder moves as a whole: every executable and module of it finds the program's own libraries
// through a run path relative to itself, so a copy starts while the folder it was built in is out of sight.
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/FindProgram.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AppFolder;
using testing_support::TempDir;

constexpr DWORD kProcessTimeoutMs = 60000;
constexpr int kOutputTimeoutMs = 60000;

// Reads size bytes at offset; false when the file is shorter.
bool ReadAt(std::ifstream& in, std::uint64_t offset, void* out, std::size_t size) {
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    return in.good();
}

// The run paths (DT_RUNPATH and DT_RPATH entries, split at ':') of a 64-bit ELF image; nullopt when the file
// is no ELF image, and a failure when it is one that cannot be read.
std::optional<std::vector<std::string>> RunPaths(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    Elf64_Ehdr header{};
    if (!ReadAt(in, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    std::vector<std::string> paths;
    EXPECT_EQ(header.e_ident[EI_CLASS], ELFCLASS64) << file;
    if (header.e_ident[EI_CLASS] != ELFCLASS64) return paths;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section{};
        EXPECT_TRUE(
            ReadAt(in, header.e_shoff + std::uint64_t{i} * header.e_shentsize, &section, sizeof section))
            << file;
        if (section.sh_type != SHT_DYNAMIC) continue;
        Elf64_Shdr strings{};
        EXPECT_TRUE(ReadAt(in, header.e_shoff + std::uint64_t{section.sh_link} * header.e_shentsize, &strings,
                           sizeof strings))
            << file;
        for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= section.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            EXPECT_TRUE(ReadAt(in, section.sh_offset + at, &entry, sizeof entry)) << file;
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag != DT_RUNPATH && entry.d_tag != DT_RPATH) continue;
            std::string text;
            in.seekg(static_cast<std::streamoff>(strings.sh_offset + entry.d_un.d_val));
            std::getline(in, text, '\0');
            std::stringstream parts(text);
            for (std::string part; std::getline(parts, part, ':');) paths.push_back(part);
        }
    }
    return paths;
}

TEST(RelocatedProgram, EveryImageOfTheFolderFindsItsLibrariesInsideTheFolder) {
    AppFolder app;
    const fs::path root = app.root().lexically_normal();
    int images = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::optional<std::vector<std::string>> paths = RunPaths(entry.path());
        if (!paths) continue;
        ++images;
        const std::string name = entry.path().lexically_relative(root).string();
        for (const std::string& path : *paths) {
            // "$ORIGIN" is the folder of the image itself, wherever the folder was copied to.
            ASSERT_TRUE(path.starts_with("$ORIGIN") || path.starts_with("${ORIGIN}"))
                << name << ": run path " << path << " does not move with the folder";
            const std::string rest = path.substr(path.find('}') == 8 ? 9 : 7);
            const fs::path resolved = (entry.path().parent_path().string() + rest);
            const std::string inside = resolved.lexically_normal().lexically_relative(root).string();
            EXPECT_FALSE(inside.empty() || inside.starts_with(".."))
                << name << ": run path " << path << " leads out of the program folder";
        }
        // The executable finds the platform's libraries beside it through its run path alone.
        if (name == "bin/VexaVirtualCamera") {
            EXPECT_NE(std::find(paths->begin(), paths->end(), "$ORIGIN"), paths->end()) << name;
        }
    }
    EXPECT_GT(images, 20) << "the executable, the platform's libraries and the modules";
}

// A copy started in a mount namespace where the build folder is an empty file system: the build folder's
// libraries cannot be what it loads.
TEST(RelocatedProgram, ACopyStartsWithTheBuildFolderOutOfSight) {
    unsetenv("DISPLAY");
    const std::string unshare = testing_support::FindProgram("unshare");
    if (unshare.empty()) GTEST_SKIP() << "unshare is not installed";
    const fs::path buildFolder = fs::path(testing_support::BuildAppDir()).parent_path();
    const CString hideAndRun(L"mount -t tmpfs tmpfs \"$1\" && exec \"$2\"");
    {
        sys::ProcessStart probe;
        probe.program = CString(unshare);
        probe.arguments = {CString(L"-rm"), CString(L"sh"),
                           CString(L"-c"),  CString(L"mount -t tmpfs tmpfs \"$1\""),
                           CString(L"sh"),  CString(buildFolder.string())};
        HANDLE process = sys::StartProcess(probe);
        ASSERT_NE(process, nullptr);
        ASSERT_EQ(WaitForSingleObject(process, kProcessTimeoutMs), WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
        if (code != 0) GTEST_SKIP() << "no private mount namespace here (unshare -rm)";
    }

    AppFolder app;
    TempDir temp;
    const fs::path fifo = temp / "out";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    sys::ProcessStart start;
    start.program = CString(unshare);
    // unshare and the shell each replace themselves: the process started is the program's.
    start.arguments = {CString(L"-rm"),
                       CString(L"sh"),
                       CString(L"-c"),
                       hideAndRun,
                       CString(L"sh"),
                       CString(buildFolder.string()),
                       CString(app.exe().string())};
    start.workingFolder = CString(app.bin().string());
    start.stdoutFile = CString(fifo.string());
    DWORD pid = 0;
    HANDLE process = sys::StartProcess(start, &pid);
    ASSERT_NE(process, nullptr);

    std::string output;
    auto readSome = [&]() {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, kOutputTimeoutMs) <= 0) return false;
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        output.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    while (output.find("running until SIGINT or SIGTERM") == std::string::npos && readSome()) {
    }
    EXPECT_NE(output.find("running until SIGINT or SIGTERM"), std::string::npos) << output;
    kill(static_cast<pid_t>(pid), SIGTERM);
    const bool ended = WaitForSingleObject(process, kProcessTimeoutMs) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process, 1);
    DWORD code = 0xDEAD;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    while (readSome()) {
    }
    close(fd);
    EXPECT_TRUE(ended);
    EXPECT_EQ(code, 0u) << output;
    EXPECT_NE(output.find("settings saved"), std::string::npos) << output;
}

}  // namespace
