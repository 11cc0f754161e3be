// Costs on the paths the frame tick and start-up touch: a filtered log call (one bit test), a written log
// line, a settings-style ini read and a wide Format.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/Logger.h"
#include "platform/base/CString.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Profile.h"

namespace {

namespace fs = std::filesystem;

// A throw-away program folder so the logger's files land in a temporary place.
struct BenchFolder {
    fs::path root;
    BenchFolder() {
        root = fs::temp_directory_path() / ("vexa-bench-" + std::to_string(getpid()));
        fs::create_directories(root / "bin");
        sys::SetExecutablePathOverride(CString((root / "bin" / "VexaVirtualCamera").string().c_str()));
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

void BM_LogFilteredOut(benchmark::State& state) {
    Folder();
    CLogger::Instance()->SetLevelMask(LOG_ERROR);
    for (auto _ : state) LOG_AT(LOG_DEBUG, "frame %d", 42);
}
BENCHMARK(BM_LogFilteredOut);

void BM_LogLineToFile(benchmark::State& state) {
    Folder();
    CLogger::Instance()->SetSinks(LOG_SINK_FILE);
    CLogger::Instance()->SetLevelMask(LOG_ERROR);
    for (auto _ : state) LOG_AT(LOG_ERROR, "frame %d of %s", 42, "camera");
}
BENCHMARK(BM_LogLineToFile);

void BM_IniReadOfOneHundredFiftyKeys(benchmark::State& state) {
    const CString path((Folder().root / "bench.ini").string().c_str());
    for (int i = 0; i < 150; ++i) {
        CString key;
        key.Format(L"Key%d", i);
        (void)profile::WriteString(path, L"General", key, L"12345");
    }
    for (auto _ : state) {
        for (int i = 0; i < 150; ++i) {
            CString key;
            key.Format(L"Key%d", i);
            CString value;
            benchmark::DoNotOptimize(profile::ReadString(path, L"General", key, value));
        }
    }
}
BENCHMARK(BM_IniReadOfOneHundredFiftyKeys);

void BM_FormatWide(benchmark::State& state) {
    for (auto _ : state) {
        CString s;
        s.Format(L"%s\\%s%04u%02u%02u.log", L"/opt/app/bin/Log", L"ZAQOVI", 2024u, 5u, 17u);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FormatWide);

}  // namespace

BENCHMARK_MAIN();
