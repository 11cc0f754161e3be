// A program that installs the crash-report writer and then crashes on purpose, for the crash-report tests.
// Its listener starts the crash reporter from the program's own folder, as the application does, and waits
// for it so that the test knows the reporter has finished once this process has ended. Usage: CrashingProgram
// <segv|abort> [full]
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

#include "core/MiniDump.h"
#include "core/Version.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"

namespace {

class ReporterStarter : public CMiniDump::IListener {
public:
    void OnDumpWritten(const CString& dumpPath) override {
        const CString exePath = sys::GetExecutablePath();
        sys::ProcessStart start;
        start.program = exePath.Left(exePath.ReverseFind(L'/')) + L"/VexaCrashReporter";
        start.arguments = {dumpPath, CString(product::kVersion)};
        HANDLE reporter = sys::StartProcess(start);
        if (reporter == nullptr) return;
        WaitForSingleObject(reporter, INFINITE);
        CloseHandle(reporter);
    }
};

}  // namespace

// Kept out of line and exported, so that the report's backtrace names it.
extern "C" __attribute__((noinline)) void CrashByNullWrite(volatile int* target) {
    *target = 1;
}

// Recurses until the stack runs out; the depth only keeps the compiler from seeing an endless recursion.
extern "C" __attribute__((noinline)) int RecurseDeeply(long depth, volatile char* previous) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(previous[0] + 1);
    if (depth == 0) return frame[0];
    return RecurseDeeply(depth - 1, frame) + frame[1];
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // The test wants the report, not a core file in its folder.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    static ReporterStarter starter;
    CMiniDump::Install(&starter);
    if (argc > 2 && std::strcmp(argv[2], "full") == 0) CMiniDump::SetFullDump(true);

    if (std::strcmp(argv[1], "segv") == 0) {
        volatile int* nowhere = nullptr;
        CrashByNullWrite(nowhere);
    } else if (std::strcmp(argv[1], "abort") == 0) {
        std::abort();
    } else if (std::strcmp(argv[1], "overflow") == 0) {
        volatile char start[1] = {0};
        return RecurseDeeply(1L << 40, start);
    }
    return 3;
}
