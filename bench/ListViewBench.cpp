// Painting a report list view of 10,000 items against one of 100 items of the same size: only the visible
// rows are drawn, so the two should cost the same. Each run reports `ratio` (the 10,000-item paint time / the
// 100-item paint time, timed alternately in the same loop).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/controls/CommonControls.h"
#include "platform/controls/ListView.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

namespace {

HWND MakeReport(HWND parent, int items) {
    HWND list = CreateWindowEx(0, WC_LISTVIEW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 400, 300,
                               parent, nullptr, nullptr, nullptr);
    for (int c = 0; c < 3; ++c) {
        LVCOLUMN column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<LPWSTR>(L"Column");
        column.cx = 120;
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    for (int i = 0; i < items; ++i) {
        const std::wstring text = L"Song title number " + std::to_wstring(i);
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<LPWSTR>(text.c_str());
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        LVITEM sub;
        sub.iSubItem = 1;
        sub.pszText = const_cast<LPWSTR>(L"03:45");
        SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
    }
    // The middle of the list, so that the rows shown are not simply the first ones.
    SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(items / 2), FALSE);
    UpdateWindow(list);
    return list;
}

double PaintSeconds(HWND list) {
    const auto start = std::chrono::steady_clock::now();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReportPaint10000Against100(benchmark::State& state) {
    ui::RegisterStandardControls();
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = L"ListViewBenchParent";
    RegisterClass(&wc);
    HWND parent = CreateWindowEx(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND large = MakeReport(parent, 10000);
    HWND small = MakeReport(parent, 100);
    double largeSeconds = 0;
    double smallSeconds = 0;
    for (auto _ : state) {
        largeSeconds += PaintSeconds(large);
        smallSeconds += PaintSeconds(small);
    }
    state.counters["ratio"] = smallSeconds > 0 ? largeSeconds / smallSeconds : 0;
    DestroyWindow(parent);
}
BENCHMARK(BM_ReportPaint10000Against100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
