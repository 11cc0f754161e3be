// Painting a skinned report list of 10,000 rows against the same list of 100 rows: only the visible rows are
// drawn, so `ratio` (10,000-row paint time / 100-row paint time, timed alternately) should stay near 1. A
// second run paints one page of the skinned list against the plain list view's paint of the same page and
// reports that `ratio` (skinned / plain).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/controls/CommonControls.h"
#include "platform/controls/ListView.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "skin/SkinListCtrl.h"

namespace {

constexpr DWORD kListStyle =
    WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_SHOWSELALWAYS;

void FillRows(CListCtrl& list, int rows, bool skinned) {
    for (int c = 0; c < 3; ++c) list.InsertColumn(c, L"Column", LVCFMT_LEFT, 120);
    auto* skin = skinned ? static_cast<CSkinListCtrl*>(&list) : nullptr;
    for (int i = 0; i < rows; ++i) {
        const std::wstring text = L"Song title number " + std::to_wstring(i);
        if (skin != nullptr) {
            skin->InsertItem(i, text.c_str());
            skin->SetItemText(i, 1, L"03:45");
            if (i % 7 == 0) skin->SetCellProgress(i, 2, i % 100);
        } else {
            list.InsertItem(i, text.c_str());
            list.SetItemText(i, 1, L"03:45");
        }
    }
    // The middle of the list, so that the rows shown are not simply the first ones.
    list.EnsureVisible(rows / 2, FALSE);
    list.UpdateWindow();
}

std::unique_ptr<CSkinListCtrl> MakeSkinned(CWnd& parent, int rows) {
    auto list = std::make_unique<CSkinListCtrl>();
    list->Create(kListStyle, CRect(0, 0, 400, 300), &parent, 100);
    list->CreateScrollBars(0xFFFBF4);
    FillRows(*list, rows, true);
    return list;
}

double PaintSeconds(HWND list) {
    const auto start = std::chrono::steady_clock::now();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

HWND MakeParentWindow() {
    ui::RegisterStandardControls();
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = L"SkinListBenchParent";
    RegisterClass(&wc);
    return CreateWindowEx(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                          nullptr, nullptr);
}

void BM_SkinnedReportPaint10000Against100(benchmark::State& state) {
    CWnd parent;
    parent.Attach(MakeParentWindow());
    auto large = MakeSkinned(parent, 10000);
    auto small = MakeSkinned(parent, 100);
    double largeSeconds = 0;
    double smallSeconds = 0;
    for (auto _ : state) {
        largeSeconds += PaintSeconds(large->m_hWnd);
        smallSeconds += PaintSeconds(small->m_hWnd);
    }
    state.counters["ratio"] = smallSeconds > 0 ? largeSeconds / smallSeconds : 0;
    large->DestroyWindow();
    small->DestroyWindow();
    parent.DestroyWindow();
}
BENCHMARK(BM_SkinnedReportPaint10000Against100)->Unit(benchmark::kMillisecond);

void BM_SkinnedPageAgainstPlainPage(benchmark::State& state) {
    CWnd parent;
    parent.Attach(MakeParentWindow());
    auto skinned = MakeSkinned(parent, 100);
    CListCtrl plain;
    plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 300, 400, 600), &parent, 101);
    FillRows(plain, 100, false);
    double skinnedSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        skinnedSeconds += PaintSeconds(skinned->m_hWnd);
        plainSeconds += PaintSeconds(plain.m_hWnd);
    }
    state.counters["ratio"] = plainSeconds > 0 ? skinnedSeconds / plainSeconds : 0;
    skinned->DestroyWindow();
    plain.DestroyWindow();
    parent.DestroyWindow();
}
BENCHMARK(BM_SkinnedPageAgainstPlainPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
