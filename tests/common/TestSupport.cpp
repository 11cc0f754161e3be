#include "tests/common/TestSupport.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/sys/ExePath.h"

namespace testing_support {
namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const fs::path base = fs::temp_directory_path();
    for (;;) {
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

AppFolder::AppFolder() : AppFolder(VEXA_BUILD_APP_DIR, VEXA_PROGRAM_FILES_LIST) {}

AppFolder::AppFolder(const fs::path& built, const fs::path& list) : m_root(m_temp.path() / "app") {
    std::error_code ec;
    std::ifstream entries(list);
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
            if (fs::exists(from)) fs::copy(from, to, fs::copy_options::recursive, ec);
        } else if (fs::exists(from)) {
            fs::create_directories(to.parent_path(), ec);
            fs::copy_file(from, to, ec);
        }
    }
    fs::create_directories(m_root / "bin", ec);
    sys::SetExecutablePathOverride(CString(exe().string().c_str()));
}

std::string ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support
