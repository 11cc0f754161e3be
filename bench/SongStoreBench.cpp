// Saving and loading the my-songs store of 10,000 songs through its list files, against writing and reading
// as many bytes with plain file calls. Each run reports `ratio_save` and `ratio_load` (the store's time / the
// plain call's time, timed alternately in the same loop) and the song list's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongStore.h"
#include "lyrics/KtvLstEntry.h"
#include "platform/sys/ExePath.h"

namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Fills the store to KTV_LST_MAX_ENTRIES songs, all in one list. Each song is built in full before
// AddSong, since the move hands over its ownership and leaves `song` empty.
void FillStore(CSongStore& store) {
    for (int i = 0; i < KTV_LST_MAX_ENTRIES; ++i) {
        const std::wstring n = std::to_wstring(i);
        auto song = std::make_unique<SongInfo>(MakeBlankSong());
        song->name = CString((L"一首很好听的歌 " + n).c_str());
        song->singer = L"歌手的名字";
        song->media = CString((L"http://media.example/songs/" + n + L".mkv").c_str());
        song->lyric = CString((L"http://media.example/songs/" + n + L".ksc").c_str());
        song->tag = kSongTagLibrary;
        song->list = L"Favourites";
        song->quality = 2;
        song->spare = CString((L"songs/" + n + L".mkv").c_str());
        store.AddSong(std::move(song));
    }
}

// The clock stops after fclose, so the flush of the stream's last buffered bytes is counted.
// Nothing forces the data out to the disk. Mode "wb" cuts the file to nothing first, so each call
// writes the whole of it anew.
double PlainWriteSeconds(const fs::path& path, const std::vector<char>& bytes) {
    const auto start = Clock::now();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    return Since(start);
}

// Reads at most bytes.size() bytes, so the caller must size the buffer beforehand; an empty one
// would read nothing.
double PlainReadSeconds(const fs::path& path, std::vector<char>& bytes) {
    const auto start = Clock::now();
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    return Since(start);
}

void BM_SongStore10000AgainstPlainFileCalls(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("vexa-song-store-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "app" / "bin");
    // Set before the settings and the store are first used here, so that paths worked out from the
    // executable's place fall under the temporary root.
    sys::SetExecutablePathOverride(CString((root / "app" / "bin" / "VexaVirtualCamera").string()));
    UserSettings::Instance()->Load();
    CSongStore store;
    store.InitMySongs();
    FillStore(store);
    if (!store.SaveSongLists()) state.SkipWithError("the song list could not be written");
    const fs::path list(CSongStore::SongListPath().ToUtf8());
    // Only the size of the saved list is taken over; the contents are zeros. The save above must
    // come first, as the file has to exist to be measured.
    std::vector<char> bytes(fs::file_size(list));
    const fs::path plain = root / "plain.dat";

    double saveSeconds = 0;
    double writeSeconds = 0;
    double loadSeconds = 0;
    double readSeconds = 0;
    std::size_t loaded = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(store.SaveSongLists());
        saveSeconds += Since(start);
        writeSeconds += PlainWriteSeconds(plain, bytes);

        // A new store for each round, so that every load starts from an empty one. It is built
        // before the clock starts and destroyed at the end of the round, outside all four timed
        // stretches.
        CSongStore fresh;
        start = Clock::now();
        fresh.LoadSongLists();
        loadSeconds += Since(start);
        loaded = fresh.GetSongs().size();
        // Reads back what PlainWriteSeconds wrote earlier in the same round, so the order of the
        // two calls matters.
        readSeconds += PlainReadSeconds(plain, bytes);
    }
    if (loaded != std::size_t(KTV_LST_MAX_ENTRIES)) state.SkipWithError("the store did not load whole");
    // Sums over the same rounds, so no division by the iteration count is needed: 90 ms of saving
    // against 30 ms of plain writing gives 3. A zero sum gives 0 instead of a division by zero.
    state.counters["ratio_save"] = writeSeconds > 0 ? saveSeconds / writeSeconds : 0;
    state.counters["ratio_load"] = readSeconds > 0 ? loadSeconds / readSeconds : 0;
    state.counters["bytes"] = double(bytes.size());
    sys::SetExecutablePathOverride(CString());
    std::error_code error;
    // The overload with an error code does not throw on a file system error, so a folder that
    // cannot be removed does not end the run.
    fs::remove_all(root, error);
}
BENCHMARK(BM_SongStore10000AgainstPlainFileCalls)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
