// The frame loop's 42 ms tick while the UI thread is busy. On the real clock another thread hands the UI
// thread a piece of work every 15 ms, each keeping it busy for 0 to 25 ms, while the loop (the program
// folder's still picture and module) runs 240 ticks: the counters give the spread of the tick starts against
// their deadlines in milliseconds (mean, 95th percentile, largest, largest minus smallest) and the deadlines
// missed. On the driven clock the busy pieces move the clock forward instead, for 1000 deadlines: drift_ms is
// how far the last served deadline lies from the start plus its number of periods (0 when the ticks keep
// to their deadlines), start_drift_ms how much later the last 100 ticks started after their deadlines than
// the first 100 did.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowMessages.h"
#include "shell/FrameLoop.h"

namespace {

constexpr UINT kBusyMessage = WM_APP + 1;

// Keeps the UI thread busy for wParam milliseconds: spinning on the real clock, or moving the driven one.
LRESULT BusyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kBusyMessage) return DefWindowProc(hwnd, message, wParam, lParam);
    const auto ms = static_cast<DWORD>(wParam);
    if (sys::Clock::IsDriven()) {
        Sleep(ms);
    } else {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
        }
    }
    return 0;
}

class BusyWindow {
public:
    BusyWindow() {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = &BusyProc;
        windowClass.lpszClassName = L"BenchBusy";
        RegisterClass(&windowClass);
        m_hwnd = CreateWindowEx(0, L"BenchBusy", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    ~BusyWindow() {
        DestroyWindow(m_hwnd);
        UnregisterClass(L"BenchBusy", nullptr);
    }
    HWND Handle() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

// A fixed sequence of busy times, 0 to maxMs.
class BusyTimes {
public:
    explicit BusyTimes(std::uint32_t maxMs) : m_max(maxMs) {}
    WPARAM Next() {
        m_seed = m_seed * 1664525u + 1013904223u;
        return (m_seed >> 8) % (m_max + 1);
    }

private:
    std::uint32_t m_max;
    std::uint32_t m_seed = 2024;
};

double Mean(const std::vector<double>& values, std::size_t from, std::size_t to) {
    if (to <= from) return 0;
    return std::accumulate(values.begin() + from, values.begin() + to, 0.0) / double(to - from);
}

void BM_TickJitterBusyUiThread(benchmark::State& state) {
    const CString bin = CString(VEXA_BIN_DIR);
    constexpr std::uint64_t kTicks = 240;
    for (auto _ : state) {
        BusyWindow busy;
        CFrameLoop loop;
        if (!loop.Start(bin)) {
            state.SkipWithError("the frame loop did not start");
            return;
        }
        std::atomic<bool> stop{false};
        std::thread poster([&] {
            BusyTimes times(25);
            while (!stop) {
                PostMessage(busy.Handle(), kBusyMessage, times.Next(), 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
            }
        });
        std::vector<double> lateness;
        MSG msg{};
        while (loop.Pacer().Ticks() < kTicks && GetMessage(&msg, nullptr, 0, 0) > 0) {
            const std::uint64_t before = loop.Pacer().Ticks();
            DispatchMessage(&msg);
            if (loop.Pacer().Ticks() != before) lateness.push_back(double(loop.Pacer().LastLatenessMs()));
        }
        stop = true;
        poster.join();
        std::vector<double> sorted = lateness;
        std::sort(sorted.begin(), sorted.end());
        state.counters["ticks"] = double(loop.Pacer().Ticks());
        state.counters["missed"] = double(loop.Pacer().MissedDeadlines());
        state.counters["jitter_mean_ms"] = Mean(lateness, 0, lateness.size());
        state.counters["jitter_p95_ms"] = sorted.empty() ? 0 : sorted[sorted.size() * 95 / 100];
        state.counters["jitter_max_ms"] = sorted.empty() ? 0 : sorted.back();
        state.counters["jitter_spread_ms"] = sorted.empty() ? 0 : sorted.back() - sorted.front();
        loop.Stop();
        ui::DestroyThreadMessageQueue();
    }
}
BENCHMARK(BM_TickJitterBusyUiThread)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TickDeadlineDriftOver1000Ticks(benchmark::State& state) {
    const CString bin = CString(VEXA_BIN_DIR);
    constexpr std::uint64_t kDeadlines = 1000;
    for (auto _ : state) {
        sys::Clock::SetDriven(1'700'000'000'000, 1000);
        {
            BusyWindow busy;
            CFrameLoop loop;
            if (!loop.Start(bin)) {
                state.SkipWithError("the frame loop did not start");
                sys::Clock::SetReal();
                return;
            }
            const std::uint64_t start = GetTickCount64();
            BusyTimes times(60);
            std::vector<double> lateness;
            MSG msg{};
            for (int step = 0; loop.Pacer().LastDeadlineIndex() < kDeadlines; ++step) {
                if (step % 7 == 0) PostMessage(busy.Handle(), kBusyMessage, times.Next(), 0);
                sys::Clock::Advance(1);
                while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    const std::uint64_t before = loop.Pacer().Ticks();
                    DispatchMessage(&msg);
                    if (loop.Pacer().Ticks() != before) {
                        lateness.push_back(double(loop.Pacer().LastLatenessMs()));
                    }
                }
            }
            const std::uint64_t served = loop.Pacer().LastDeadlineIndex();
            state.counters["ticks"] = double(loop.Pacer().Ticks());
            state.counters["missed"] = double(loop.Pacer().MissedDeadlines());
            state.counters["drift_ms"] =
                double(loop.Pacer().LastDeadline()) - double(start + served * CFrameLoop::kTickMs);
            const std::size_t n = lateness.size(), window = std::min<std::size_t>(100, n);
            state.counters["start_drift_ms"] = Mean(lateness, n - window, n) - Mean(lateness, 0, window);
            loop.Stop();
            ui::DestroyThreadMessageQueue();
        }
        sys::Clock::SetReal();
    }
}
BENCHMARK(BM_TickDeadlineDriftOver1000Ticks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The named objects get a prefix of their own, so a running program is never disturbed.
    const std::string ns = "pacingbench" + std::to_string(getpid()) + "_";
    setenv("VEXA_NS", ns.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
