// The folder picker's tree expanding a folder of 10,000 sub-folders (each listed, checked for sub-folders of
// its own, inserted and sorted) against listing the same folder with std::filesystem::directory_iterator and
// asking each entry whether it is a folder. Each run reports `ratio` (the tree's time / the plain listing's,
// timed alternately in the same loop). A second run times, the same way, only what the tree asks of every
// listed folder besides its name: opening it and reading it until a sub-folder or its end shows whether it
// gets an expand button. That part alone bounds the tree's figure from below.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/controls/CommonControls.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "settingsui/FoldersTreeCtrl.h"

namespace {

constexpr int kFolders = 10000;

HWND MakeParentWindow() {
    ui::RegisterStandardControls();
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = L"FolderTreeBenchParent";
    RegisterClass(&wc);
    return CreateWindowEx(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                          nullptr, nullptr);
}

std::filesystem::path MakeFolders() {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vexa-folder-tree-bench-" + std::to_string(::getpid()));
    for (int i = 0; i < kFolders; ++i)
        std::filesystem::create_directories(root / ("Folder " + std::to_string(i)));
    return root;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ExpandTenThousandFoldersAgainstDirectoryIterator(benchmark::State& state) {
    const std::filesystem::path root = MakeFolders();
    CWnd parent;
    parent.Attach(MakeParentWindow());
    FolderPlaces places;
    places.desktop = root.string();
    double treeSeconds = 0;
    double listSeconds = 0;
    UINT items = 0;
    for (auto _ : state) {
        CFoldersTreeCtrl tree;
        tree.SetPlaces(places);
        (void)tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, CRect(0, 0, 300, 400),
                          &parent, 100);
        auto start = std::chrono::steady_clock::now();
        // The root is the big folder: its expansion lists every sub-folder.
        tree.Initialize();
        treeSeconds += Seconds(start);
        items = tree.GetCount();
        state.PauseTiming();
        tree.DestroyWindow();
        state.ResumeTiming();

        start = std::chrono::steady_clock::now();
        int folders = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root))
            folders += entry.is_directory() ? 1 : 0;
        benchmark::DoNotOptimize(folders);
        listSeconds += Seconds(start);
    }
    // The root, the computer and every folder.
    if (items != kFolders + 2) state.SkipWithError("the tree did not list every folder");
    state.counters["ratio"] = listSeconds > 0 ? treeSeconds / listSeconds : 0;
    parent.DestroyWindow();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_ExpandTenThousandFoldersAgainstDirectoryIterator)->Unit(benchmark::kMillisecond);

void BM_SubFolderChecksAgainstDirectoryIterator(benchmark::State& state) {
    const std::filesystem::path root = MakeFolders();
    double checkSeconds = 0;
    double listSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int withSubFolders = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root)) {
            DIR* dir = ::opendir(entry.path().c_str());
            if (dir == nullptr) continue;
            while (const dirent* child = ::readdir(dir)) {
                if (child->d_type == DT_DIR && child->d_name[0] != '.') {
                    ++withSubFolders;
                    break;
                }
            }
            ::closedir(dir);
        }
        benchmark::DoNotOptimize(withSubFolders);
        checkSeconds += Seconds(start);

        start = std::chrono::steady_clock::now();
        int folders = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root))
            folders += entry.is_directory() ? 1 : 0;
        benchmark::DoNotOptimize(folders);
        listSeconds += Seconds(start);
    }
    state.counters["ratio"] = listSeconds > 0 ? checkSeconds / listSeconds : 0;
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_SubFolderChecksAgainstDirectoryIterator)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
