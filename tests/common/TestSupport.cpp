/*
 * Gives tests scratch folders and a private program folder assembled from the build's list of
 * files. AppFolder hard-links executables and shared modules and copies the rest, recording each
 * link's inode, size, time and mode as it is made. MoveTo keeps those records pointing at the
 * right paths, and the destructor compares them with the files to detect a test that changed the
 * build's own file through a link.
 */
#include "tests/common/TestSupport.h"
#include "tests/common/BuildPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "platform/sys/ExePath.h"

namespace testing_support {
namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const fs::path base = fs::temp_directory_path();
    for (;;) {
        // The process id separates parallel test programs and the counter separates folders within
        // one. A name already taken by a folder makes create_directory return false without an
        // error, so the loop tries the next number; a real error throws.
        fs::path candidate =
            base / ("vexa-test-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)));
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
        if (ec) throw std::runtime_error("cannot create a temporary folder: " + ec.message());
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

AppFolder::AppFolder() : AppFolder(testing_support::BuildAppDir(), ProgramFilesList()) {}

AppFolder::AppFolder(const fs::path& built, const fs::path& list) : m_root(m_temp.path() / "app") {
    std::error_code ec;
    std::ifstream entries(list);
    // The closing slash keeps a sibling out: with /b/app as the built folder, /b/app2/x does not
    // match, and /b/app/bin/x becomes bin/x.
    const std::string prefix = built.string() + "/";
    for (std::string line; std::getline(entries, line);) {
        if (line.empty()) continue;
        std::string entry = line;
        bool folder = false, tree = false;
        if (entry.starts_with("folder ")) {
            folder = true;
            entry.erase(0, 7);
        } else if (entry.starts_with("tree ")) {
            tree = true;
            entry.erase(0, 5);
        }
        if (entry.compare(0, prefix.size(), prefix) != 0) {
            throw std::runtime_error("the program folder's list names a file outside it: " + line);
        }
        const fs::path relative = entry.substr(prefix.size());
        const fs::path from = built / relative;
        const fs::path to = m_root / relative;
        if (folder) {
            fs::create_directories(to, ec);
        } else if (tree) {
            fs::create_directories(to, ec);
            // A listed tree that was not built still leaves an empty folder, whereas a plain file
            // that was not built is passed over.
            if (fs::exists(from)) {
                // The iterator gives a folder before its contents, so a file's parent is already
                // there when Place runs.
                for (const fs::directory_entry& item : fs::recursive_directory_iterator(from, ec)) {
                    const fs::path target = to / fs::relative(item.path(), from);
                    if (item.is_directory()) {
                        fs::create_directories(target, ec);
                    } else {
                        Place(item.path(), target);
                    }
                }
            }
        } else if (fs::exists(from)) {
            fs::create_directories(to.parent_path(), ec);
            Place(from, to);
        }
    }
    fs::create_directories(m_root / "bin", ec);
    sys::SetExecutablePathOverride(CString(exe().string().c_str()));
}

namespace {

// Executables and shared modules: what the program only ever maps and runs, never writes.
bool IsProgramImage(const fs::path& path) {
    // A file that cannot be read or has fewer than four bytes counts as no image and takes the
    // copying path.
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, sizeof magic);
    return in.gcount() == 4 && magic[0] == '\x7f' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

// VEXA_TEST_COPY_APP=1 copies every file as the folders once did: for timing a run against links, or for
// running a test suspected of writing into the program with nothing linked.
bool CopyEverything() {
    const char* value = std::getenv("VEXA_TEST_COPY_APP");
    return value != nullptr && std::string_view(value) == "1";
}

}  // namespace

bool AppFolder::Linked::Read() {
    // lstat describes the entry itself, so a symbolic link put in a file's place shows its own
    // inode instead of its target's.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    inode = static_cast<std::uint64_t>(st.st_ino);
    size = static_cast<std::uint64_t>(st.st_size);
    modifiedNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    mode = static_cast<std::uint32_t>(st.st_mode);
    return true;
}

void AppFolder::Place(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // A hard link is the same file under a second name, so a write through it reaches the build.
    // Files of other kinds are copied, which lets a test edit them freely.
    if (!CopyEverything() && IsProgramImage(from)) {
        // A folder on another file system cannot link: the file is copied instead.
        fs::create_hard_link(from, to, ec);
        // The state is recorded after linking. Adding a link leaves size, modification time and
        // mode as they were, so a later difference in them comes from something else.
        Linked file{to, 0, 0, 0, 0};
        if (!ec && file.Read()) {
            m_linked.push_back(file);
            return;
        }
    }
    fs::copy_file(from, to, ec);
}

bool AppFolder::MoveTo(const std::string& name) {
    const fs::path to = m_temp.path() / name;
    std::error_code ec;
    fs::rename(m_root, to, ec);
    if (ec) return false;
    // Renaming keeps the inodes, so only the paths need rebasing, and that must happen while
    // m_root still holds the old folder: app/bin/x becomes moved/bin/x for the name "moved". A
    // failed rename returns earlier with nothing changed.
    for (Linked& linked : m_linked) linked.path = to / linked.path.lexically_relative(m_root);
    m_root = to;
    return true;
}

// This body runs before the members are destroyed, so the temporary folder still holds the files
// to compare.
AppFolder::~AppFolder() {
    for (const Linked& linked : m_linked) {
        Linked now{linked.path, 0, 0, 0, 0};
        // Gone, or another file in its place: the test replaced it, which leaves the build's file alone.
        if (!now.Read() || now.inode != linked.inode) continue;
        if (now.size != linked.size || now.modifiedNs != linked.modifiedNs || now.mode != linked.mode) {
            ADD_FAILURE() << linked.path
                          << " was written or its mode changed through its link to the build's "
                          << "program folder; remove the file before putting another in its place";
        }
    }
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Truncating keeps an existing file's inode, so writing to a path that Place linked would change
// the build's file; such a file has to be removed first.
void WriteFileBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support
