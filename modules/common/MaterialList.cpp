/*
 * Places a user's list file below the program folder and reads or writes it, one path per line.
 * The three functions are linked by the path string: MaterialListPath returns an empty one when it
 * cannot place the file, which ReadMaterialList answers with no paths and WriteMaterialList with
 * false.
 */
#include "modules/common/MaterialList.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/base/TextConv.h"
#include "platform/sys/ExePath.h"

namespace modules {

namespace fs = std::filesystem;

std::string MaterialListPath(const std::wstring& userFolder, const char* name) {
    if (userFolder.empty() || name == nullptr || *name == '\0') return {};
    // The program folder holds the executable's "bin" folder.
    const fs::path exe(text::WideToUtf8(std::wstring(sys::GetExecutablePath().GetString())));
    const fs::path bin = exe.parent_path();
    if (bin.filename() != "bin") return {};
    std::wstring relative = userFolder;
    // Done before the path is split: where a backslash is an ordinary character, "Users\.." would
    // be a single part and pass the ".." test below.
    for (wchar_t& c : relative)
        if (c == L'\\') c = L'/';
    const fs::path user(text::WideToUtf8(relative));
    if (user.is_absolute()) return {};
    for (const fs::path& part : user)
        if (part == "..") return {};
    // With the executable /opt/app/bin/run and the folder Users\DeFault this gives
    // /opt/app/Users/DeFault/ plus the name.
    return (bin.parent_path() / user / name).string();
}

std::vector<std::string> ReadMaterialList(const std::string& file) {
    std::vector<std::string> paths;
    if (file.empty()) return paths;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::error_code error;
        if (!line.empty() && fs::is_regular_file(line, error)) paths.push_back(line);
    }
    return paths;
}

bool WriteMaterialList(const std::string& file, const std::vector<std::string>& paths) {
    if (file.empty()) return false;
    std::error_code error;
    fs::create_directories(fs::path(file).parent_path(), error);
    const std::string temporary = file + ".new";
    {
        // The inner scope closes the stream before the rename below moves the file into place.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& path : paths) out << path << '\n';
        out.flush();
        if (!out) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, file, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

}  // namespace modules
