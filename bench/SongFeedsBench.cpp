// The right-hand panel's two video overlays as the frame tick runs them on every output frame, with the
// grade-view module of the program folder: DrawLyricOverlay (an ordinary song's current and next line from
// the lyric manager) and DrawGradeOverlay (a scoring song's live scoring view) at 480 x 360 and 1280 x 720.
// `ratio` is the mean time of one frame's overlay against the 42 ms frame period it has to fit in. The tick
// figures run the frame tick itself with the still source at 480 x 360, once with the overlay installed in
// its passes and once without, alternately in one run: `ratio` there is the tick with the overlay over the
// plain tick, and `cpu_ratio` the same in the thread's processor time, steadier while other programs load the
// machine.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "interfaces/IGradeModule.h"
#include "interfaces/SoundParts.h"
#include "karaoke/AbsentSongSessionHost.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongPlayState.h"
#include "lyrics/LyricLine.h"
#include "lyrics/LyricMgr.h"
#include "lyrics/SongInfo.h"
#include "platform/base/CString.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "tests/common/GradeViewModule.h"
#include "tests/common/NullSoundModuleManager.h"
#include "tests/common/NullSoundParts.h"
#include "tests/common/ScaleSong.h"
#include "video/DriverHandOff.h"
#include "video/FrameOutput.h"
#include "video/FramePasses.h"
#include "video/FramePost.h"
#include "video/PreviewMessages.h"
#include "video/SourceAgentCenter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFramePeriodSeconds = 0.042;

// The song player as the overlays read it: only the position moves.
class Player final : public testing_support::NullPlayerBase {
public:
    double position = 0.0;
    double GetLength() override { return 240.0; }
    double GetPosition() override { return position; }
};

class Host final : public ISongFeedHost, public CAbsentSongSessionHost {
public:
    const SongInfo* GetCurrentSong() override { return nullptr; }
    CString GetSongName() override { return L"月亮代表我的心"; }
    CString GetSingerName() override { return L"歌手"; }
    IDeskLyricsView& DeskLyrics() override { return m_desk; }
    ILyricToolbarView& LyricToolbar() override { return m_toolbar; }
    void ArmTimer(UINT_PTR, UINT) override {}
    void KillTimer(UINT_PTR) override {}
    void WriteTotalGrade(const std::int32_t[5], int, const std::string&) override {}
    bool PostReportTask(int, std::unique_ptr<CString>) override { return false; }
    int GetGradeViewUserOwner() override { return 0; }
    bool LyricSearchExists() override { return false; }
    void CloseLyricSearch() override {}
    int ShowMessage(bool, const CString&, const CString&, UINT) override { return 0; }

private:
    IDeskLyricsView m_desk;
    ILyricToolbarView m_toolbar;
};

IGradeView* CreateView() {
    static const testing_support::GradeViewModule module = [] {
        const auto m = testing_support::GradeViewModule::Load(VEXA_BIN_DIR);
        if (m.init) m.init();
        return m;
    }();
    return module.create ? module.create() : nullptr;
}

// Forty lines of four timed words, one every four seconds from 5 s on.
void LoadLines() {
    std::vector<LyricLine> lines;
    for (int i = 0; i < 40; ++i) {
        LyricLine line;
        line.start = 5.0 + i * 4.0;
        line.end = line.start + 3.5;
        line.SetText(CString(L"月亮代表我的心 line"));
        int x = 0;
        for (int w = 0; w < 4; ++w) {
            LyricWord word;
            word.start = line.start + w * 0.8;
            word.end = word.start + 0.8;
            word.duration = 0.8;
            word.width = 40;
            word.x = x;
            x += 40;
            word.SetText(CString(L"月亮"));
            line.words.push_back(word);
        }
        line.width = x;
        lines.push_back(line);
    }
    CLyricMgr::Instance()->SetLines(std::move(lines));
}

struct Grade final : testing_support::NullGradePart {};

struct Manager final : testing_support::NullSoundModuleManager {};

// A scoring song on its way: the sound module manager and the grade part, the feeds with the grade view and
// the scale song's pitch data, taken down again when it goes. Advance hands the feeds the next report: one
// per frame, with a row scored every forty frames.
class ScoringSong {
public:
    ScoringSong() {
        soundModuleManager = &m_manager;
        partGrade = &m_grade;
        m_feeds.CreateGradeView(&CreateView);
        m_view = gradeView;
        if (m_view == nullptr) return;
        m_feeds.InitGradeModule(L"/");
        static const char16_t* const kWords[] = {u"月亮", u"月亮", u"月亮", u"月亮"};
        static const testing_support::ScaleSong song(1000, kWords);
        m_view->SetPitchData(&song.data);
        m_songState.playerState = CSongPlayState::kPlaying;
        m_songState.scoringSong = true;
        m_songState.pitchData = const_cast<SongGradeData*>(&song.data);
    }
    ~ScoringSong() {
        if (m_view != nullptr) m_view->Release();
        gradeView = nullptr;
        partGrade = nullptr;
        soundModuleManager = nullptr;
    }
    ScoringSong(const ScoringSong&) = delete;
    ScoringSong& operator=(const ScoringSong&) = delete;

    bool Ready() const { return m_view != nullptr; }
    CSongFeeds& Feeds() { return m_feeds; }

    void Advance() {
        LineGradeRecord record{};
        record.time = m_at;
        record.row = static_cast<std::int32_t>((m_at - 1000) / 3600) % 40;
        record.sungPitch = 58.0f;
        record.targetPitch = 58.0f;
        record.level = 0.4f;
        record.scoredRow = -1;
        record.rowScore = (m_at / 40) % 40 == 0 ? 80.0f : -1.0f;
        m_feeds.OnLineGrade(&record);
        m_at = m_at + 40 > 140000 ? 1000 : m_at + 40;
    }

private:
    Manager m_manager;
    Grade m_grade;
    Host m_host;
    CSongPlayState m_songState;
    CSongFeeds m_feeds{m_host, m_host, m_songState};
    IGradeView* m_view = nullptr;
    std::uint32_t m_at = 1000;
};

void BM_DrawLyricOverlay(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Player player;
    partPlayerBase = &player;
    Host host;
    CSongPlayState songState;
    songState.playerState.store(CSongPlayState::kPlaying);
    CSongFeeds feeds(host, host, songState);
    feeds.CreateGradeView(&CreateView);
    if (gradeView.load() == nullptr) {
        state.SkipWithError("the grade-view module is missing");
        return;
    }
    LoadLines();
    std::vector<std::uint8_t> frame(std::size_t(width) * height * 3, 0x60);
    double seconds = 0.0;
    int step = 0;
    for (auto _ : state) {
        // The song moves on by one frame period each time, through lead-in, countdown and lines.
        player.position = 0.5 + (step++ % 4000) * kFramePeriodSeconds;
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(feeds.DrawLyricPicture(frame.data(), width, height));
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / kFramePeriodSeconds;
    gradeView.load()->Release();
    gradeView = nullptr;
    partPlayerBase = nullptr;
    CLyricMgr::Release();
}

void BM_DrawGradeOverlay(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    ScoringSong song;
    if (!song.Ready()) {
        state.SkipWithError("the grade-view module is missing");
        return;
    }
    std::vector<std::uint8_t> frame(std::size_t(width) * height * 3, 0x60);
    double seconds = 0.0;
    for (auto _ : state) {
        song.Advance();
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(song.Feeds().DrawGradePicture(frame.data(), width, height));
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / kFramePeriodSeconds;
}

LRESULT PreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER_PREVIEW_FRAME) {
        VideoFrameRef frame = AdoptFrameRef(wParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The plain tick and the tick with the overlays of feeds (lyric or grade), one after the other per
// iteration; before each tick with the overlay, advance moves the song on by a frame.
template <class Advance>
void RunTickWithOverlay(benchmark::State& state, CSongFeeds& feeds, bool lyric, Advance&& advance) {
    constexpr int w = 480, h = 360;
    constexpr std::size_t length = std::size_t(w) * h * 3;
    HANDLE control =
        CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, kControlBlockName);
    auto* words = static_cast<std::int32_t*>(MapViewOfFile(control, FILE_MAP_ALL_ACCESS, 0, 0, 16));
    words[1] = PackFrameSize(w, h);
    HANDLE frames =
        CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, length, kFrameMappingName);
    std::vector<BYTE> still(length);
    for (std::size_t i = 0; i < length; ++i) still[i] = BYTE((i * 7 + i / 1440) & 0xFF);
    CSourceAgent* slot = CSourceAgentCenter::Instance()->CreateAgent(SOURCE_IMAGE, w, h);
    (void)slot->PutFrame(w, h, still.data(), int(length));
    (void)CSourceAgentCenter::Instance()->SetActive(SOURCE_IMAGE);
    CFramePasses passes;
    FrameNeighbours::Install(&passes);
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &PreviewProc;
    windowClass.lpszClassName = L"OverlayTickPreview";
    RegisterClass(&windowClass);
    HWND preview =
        CreateWindowEx(0, L"OverlayTickPreview", L"", 0, 0, 0, w, h, HWND_MESSAGE, nullptr, nullptr, nullptr);
    CFrameOutput* output = CFrameOutput::Instance();
    output->AttachRenderWnd(preview);
    const auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    // Adds the tick's processor time to cpu and returns its wall-clock time.
    const auto tick = [&](double& cpu) {
        const auto t0 = Clock::now();
        const double c0 = threadCpu();
        output->Tick();
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        cpu += threadCpu() - c0;
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    double plain = 0.0, overlaid = 0.0, plainCpu = 0.0, overlaidCpu = 0.0;
    for (auto _ : state) {
        passes.SetLyricOverlay(nullptr);
        passes.SetGradeOverlay(nullptr);
        plain += tick(plainCpu);
        advance();
        if (lyric)
            passes.SetLyricOverlay(&feeds);
        else
            passes.SetGradeOverlay(&feeds);
        overlaid += tick(overlaidCpu);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ratio"] = plain > 0 ? overlaid / plain : 0.0;
    state.counters["cpu_ratio"] = plainCpu > 0 ? overlaidCpu / plainCpu : 0.0;
    state.counters["us_plain_tick"] = plain / n * 1e6;
    state.counters["us_overlay_tick"] = overlaid / n * 1e6;
    CFrameOutput::Release();
    DestroyWindow(preview);
    UnregisterClass(L"OverlayTickPreview", nullptr);
    FrameNeighbours::Install(static_cast<IFramePasses*>(nullptr));
    CSourceAgentCenter::Release();
    CloseHandle(frames);
    UnmapViewOfFile(words);
    CloseHandle(control);
}

void BM_TickWithLyricOverlay480(benchmark::State& state) {
    Player player;
    partPlayerBase = &player;
    Host host;
    CSongPlayState songState;
    songState.playerState.store(CSongPlayState::kPlaying);
    CSongFeeds feeds(host, host, songState);
    feeds.CreateGradeView(&CreateView);
    if (gradeView.load() == nullptr) {
        state.SkipWithError("the grade-view module is missing");
        return;
    }
    LoadLines();
    int step = 0;
    RunTickWithOverlay(state, feeds, true,
                       [&] { player.position = 0.5 + (step++ % 4000) * kFramePeriodSeconds; });
    gradeView.load()->Release();
    gradeView = nullptr;
    partPlayerBase = nullptr;
    CLyricMgr::Release();
}

void BM_TickWithGradeOverlay480(benchmark::State& state) {
    ScoringSong song;
    if (!song.Ready()) {
        state.SkipWithError("the grade-view module is missing");
        return;
    }
    RunTickWithOverlay(state, song.Feeds(), false, [&] { song.Advance(); });
}

}  // namespace

BENCHMARK(BM_TickWithLyricOverlay480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickWithGradeOverlay480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawLyricOverlay)->Args({480, 360})->Args({1280, 720})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawGradeOverlay)->Args({480, 360})->Args({1280, 720})->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) {
    // The tick's named objects get a prefix of their own, so a running program is never disturbed.
    const std::string ns = "feedsbench" + std::to_string(getpid()) + "_";
    setenv("VEXA_NS", ns.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
