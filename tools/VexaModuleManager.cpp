// Stands in for the updater that the program starts when the service announces a newer version, or when the
// user asks for an update from the menu. There is no installer here (the program comes as a package), so it
// downloads and runs nothing: it checks that its one argument reads "<installed version>|<address>|<reason>"
// with a decimal version, an http(s) address and a known reason, records the three parts as one line of
// "<its folder>/Log/ModuleManager.log" and ends. Usage: VexaModuleManager "<version>|<address>|<reason>"
#include <cstdio>
#include <string>

#include "tools/OwnLog.h"

namespace {

bool IsDecimal(const std::string& text) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsWebAddress(const std::string& text) {
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

bool IsKnownReason(const std::string& text) {
    return text == "OnlineUpdateOrBugUpdateOrChangeUpdate" || text == "ActiveUpdate";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: VexaModuleManager \"<version>|<address>|<reason>\"\n");
        return 2;
    }
    const std::string argument = argv[1];
    const std::size_t first = argument.find('|');
    const std::size_t last = argument.rfind('|');
    if (first == std::string::npos || last == first) {
        std::fprintf(stderr, "VexaModuleManager: the argument is not \"<version>|<address>|<reason>\"\n");
        return 2;
    }
    const std::string version = argument.substr(0, first);
    const std::string address = argument.substr(first + 1, last - first - 1);
    const std::string reason = argument.substr(last + 1);
    if (!IsDecimal(version) || !IsWebAddress(address) || !IsKnownReason(reason)) {
        std::fprintf(stderr, "VexaModuleManager: refused \"%s\"\n", argument.c_str());
        return 2;
    }
    return AppendToOwnLog("ModuleManager.log", "version=" + version + " address=" + address +
                                                   " reason=" + reason +
                                                   " (nothing is installed: updates come as packages)");
}
