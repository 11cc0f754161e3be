// Stands in for the crash reporter that the program starts after it wrote a crash report: it records the
// report's path and the version text it was given as one line of "<its folder>/Log/CrashReporter.log" and
// ends. Usage: VexaCrashReporter <report path> <version text>
#include <cstdio>
#include <string>

#include "tools/OwnLog.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: VexaCrashReporter <report path> <version text>\n");
        return 2;
    }
    return AppendToOwnLog("CrashReporter.log", std::string("report=") + argv[1] + " version=" + argv[2]);
}
