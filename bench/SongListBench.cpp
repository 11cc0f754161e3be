// Loading a full song list (10,000 version-5 records with texts of a usual length) against reading the same
// file's bytes into memory, the floor any load stands on. Each run reports `ratio` (the list's load time /
// the plain read's time, timed alternately in the same loop) and the file's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lyrics/KtvLstFile.h"
#include "platform/sys/CFile.h"

namespace {

// Fills a list to its limit of KTV_LST_MAX_ENTRIES, saves it and hands back the path; removing the
// file is left to the caller. A failed save is only printed, and the path is returned all the
// same.
std::filesystem::path WriteFullList() {
    CKtvLstFile list;
    for (int i = 0; i < KTV_LST_MAX_ENTRIES; ++i) {
        const std::wstring n = std::to_wstring(i);
        list.AddEntry(CString((L"一首很好听的歌 " + n).c_str()), L"歌手的名字",
                      CString((L"/home/user/Music/song " + n + L".mp3").c_str()),
                      CString((L"/home/user/Music/song " + n + L".lrc").c_str()), i, 0, L"#VexaMTV", L"",
                      L"Favourites", 0, 1, L"", L"");
    }
    // The process id in the name keeps two runs at the same time from writing to one file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("vexa-song-list-bench-" + std::to_string(::getpid()) + ".dat");
    if (list.Save(CString(path.string())) != 1) std::fprintf(stderr, "the song list could not be written\n");
    return path;
}

// Times open, resize and read together. The end time is taken before `file` is destroyed, so its
// destructor is not counted. The caller passes the same buffer each time: only the first call pays
// for growing it, later ones find it at the right size.
double ReadBytesSeconds(const CString& path, std::vector<std::uint8_t>& buffer) {
    const auto start = std::chrono::steady_clock::now();
    CFile file;
    if (file.Open(path, CFile::modeRead | CFile::typeBinary)) {
        buffer.resize(std::size_t(file.GetLength()));
        benchmark::DoNotOptimize(file.Read(buffer.data(), UINT(buffer.size())));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double LoadSeconds(const CString& path, CKtvLstFile& list) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(list.Load(path));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadSongList10000AgainstReadingTheFile(benchmark::State& state) {
    const std::filesystem::path file = WriteFullList();
    const CString path(file.string());
    CKtvLstFile list;
    std::vector<std::uint8_t> buffer;
    double loadSeconds = 0;
    double readSeconds = 0;
    for (auto _ : state) {
        loadSeconds += LoadSeconds(path, list);
        readSeconds += ReadBytesSeconds(path, buffer);
    }
    // Checked after the loop, on the result of the last load: a load that stopped early would do
    // less work and make the ratio look better than it is.
    if (list.GetCount() != KTV_LST_MAX_ENTRIES) state.SkipWithError("the list did not load whole");
    // Both sums cover the same number of iterations, so they divide directly: 60 ms of loading
    // against 20 ms of reading gives 3.
    state.counters["ratio"] = readSeconds > 0 ? loadSeconds / readSeconds : 0;
    state.counters["bytes"] = double(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadSongList10000AgainstReadingTheFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
