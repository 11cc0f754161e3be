// The effect thumbnail list after deletions: Rebuild of a 300-item list from which 100 items were deleted
// (redrawing off, one repaint at the end) against filling the list with 300 single AddItem calls, each
// repainted as it arrives. `ratio` is the rebuild's time over the single adds' time (timed alternately); the
// rebuild re-adds 200 items, so it should stay well below 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "effectpanels/VorListCtrl.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/ListView.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

namespace {

constexpr int kItems = 300;
constexpr int kDeleted = 100;

HWND MakeParentWindow() {
    ui::RegisterStandardControls();
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = L"EffectListBenchParent";
    RegisterClass(&wc);
    return CreateWindowEx(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                          nullptr, nullptr);
}

// A 74 x 55 picture every item shows, so that each add decodes one.
std::string WriteThumbnail() {
    std::vector<std::uint8_t> bgra(74 * 55 * 4, 0x80);
    std::vector<std::uint8_t> png;
    (void)image::EncodePng(image::ImageView::Bgra(bgra.data(), 74, 55), false, png);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "effect-list-bench-thumb.png";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(png.data(), 1, png.size(), file);
        std::fclose(file);
    }
    return path.string();
}

void Fill(CVorListCtrl& list, const CString& thumb, bool repaintEach) {
    list.ResetItems(1, L"更多下载", L"");
    for (int i = 0; i < kItems; ++i) {
        const std::wstring name = L"/effects/Effect" + std::to_wstring(i) + L".gif";
        (void)list.AddItem(L"Effect", name.c_str(), L"", thumb, L"", 0, THUMB_STATE_OWN, 0, L"");
        if (repaintEach) list.UpdateWindow();
    }
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RebuildAfterDeletionsAgainstSingleAdds(benchmark::State& state) {
    CWnd parent;
    parent.Attach(MakeParentWindow());
    CVorListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, 400, 500), &parent, 100);
    list.SetIconSpacing(90, 80);
    const CString thumb(WriteThumbnail().c_str());
    double rebuildSeconds = 0;
    double addSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(list, thumb, false);
        for (int i = 0; i < kDeleted; ++i) (void)list.DeleteItem(1 + i * 2);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        list.Rebuild();
        list.UpdateWindow();
        rebuildSeconds += Seconds(start);

        start = std::chrono::steady_clock::now();
        Fill(list, thumb, true);
        addSeconds += Seconds(start);
    }
    state.counters["ratio"] = addSeconds > 0 ? rebuildSeconds / addSeconds : 0;
    list.DestroyWindow();
    parent.DestroyWindow();
}
BENCHMARK(BM_RebuildAfterDeletionsAgainstSingleAdds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
