// A long run of the whole program under a steady load, watched for what grows: the camera's reader attached
// all along, a song with its lyric looping through the world's own sound server, the effects switched every
// few seconds as a user clicks them, and a client on the audio channel. Once a minute it prints the program's
// resident memory, open descriptors and threads, the frames the reader got and the blocks the client was
// told of in that minute, and whether the song was heard. It fails when memory, descriptors or threads grow
// after the warm-up, when the camera's feed stops for three seconds or a minute brings less than 90 % of the
// frames the frame clock's tick aims at, or when the client is told of a bad block.
//
// Not part of the test command: scripts/soak runs it, for VEXA_SOAK_MINUTES minutes (60 unless set).
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/journeys/ChildProcess.h"
#include "tests/journeys/MySongs.h"
#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/SoundCheck.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

constexpr const char* kPanelSkin = "RightDlgRes/RightDlgSkin.ini";
constexpr double kTone = 440;
// How long memory, descriptors and threads may settle before they are held to the level they reached.
constexpr int kWarmUpMinutes = 5;
// Growth allowed after the warm-up: resident memory by this many kB and this share of its level,
// descriptors and threads by these counts (a connection or worker that comes and goes between two looks).
constexpr long kRssSlackKb = 16 * 1024;
constexpr double kRssSlackShare = 0.05;
constexpr long kFdSlack = 4;
constexpr long kThreadSlack = 3;
// The camera's feed has stopped when this many seconds in a row bring no frame; a minute with fewer frames
// than this share of the frames the tick aims at lost frames. (On a machine that other work shares, single
// seconds without a frame, and short minutes, come from the load, not the program: the share is a fair bound
// only on a quiet machine.)
constexpr long kLongestGap = 3;
constexpr double kFrameShare = 0.9;
// The frame clock ticks every 42 ms: at most this many frames a minute.
constexpr double kAimedFramesPerMinute = 60000.0 / 42;

int Minutes() {
    const char* text = std::getenv("VEXA_SOAK_MINUTES");
    const int minutes = text ? std::atoi(text) : 60;
    return std::max(minutes, 1);
}

// A "Name:  value kB" field of /proc/<pid>/status; -1 when it cannot be read.
long StatusField(pid_t pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
    }
    return -1;
}

long OpenDescriptors(pid_t pid) {
    std::error_code ec;
    long count = 0;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        ++count;
    return ec ? -1 : count;
}

// The reader's per-second lines "t=Ns frames=F fps=R ...": the total so far, the seconds of the reader's own
// clock those lines cover (one a line), the seconds without a frame after the first second that had one, and
// the longest run of such seconds.
struct ReaderTally {
    long frames = 0;
    long seconds = 0;
    std::vector<unsigned long> emptySeconds;
    long longestGap = 0;
};

ReaderTally TallyReader(const std::string& output) {
    ReaderTally tally;
    bool started = false;
    long gap = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        unsigned long second = 0;
        long frames = 0;
        long fps = 0;
        if (std::sscanf(line.c_str(), "t=%lus frames=%ld fps=%ld", &second, &frames, &fps) != 3) continue;
        tally.frames = frames;
        ++tally.seconds;
        if (fps > 0) started = true;
        gap = fps == 0 && started ? gap + 1 : 0;
        tally.longestGap = std::max(tally.longestGap, gap);
        if (started && fps == 0) tally.emptySeconds.push_back(second);
    }
    return tally;
}

long CountLines(const std::string& output, const std::string& prefix) {
    long count = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

ShownWindow AsWindow(const Place& place) {
    return ShownWindow{0, "", place.x, place.y, place.width, place.height, true, false};
}

// The effects tab worked in a round, one step every few seconds: a picture effect, the horizontal flip
// among the special effects, a colour template, then the selected list cleared (its question answered yes).
class EffectRound {
public:
    EffectRound(Studio& studio, const ShownWindow& panel) : m_studio(studio), m_panel(panel) {}

    // The next step, which waits for nothing past deadline; false when what it clicks did not show by then.
    bool Step(steady_clock::time_point deadline) {
        m_deadline = deadline;
        const int step = m_step++ % 4;
        switch (step) {
            case 0:
                if (!OpenTab(0)) return false;
                return ClickIn("RightDlgRes/GeneralEffectDlgSkin.ini", "LV_EFFECT", 136, 30,
                               [](const Picture& p) { return p.DrawnShare() > 0.02; });
            case 1: {
                if (!OpenTab(1)) return false;
                const std::optional<Place> kinds =
                    SkinPlace(m_studio.Skin(kPanelSkin), "LV_SPECIALEFCTYPE", m_panel);
                if (!kinds) return false;
                const Picture first = m_studio.User().SettledShot(Page(), Left(std::chrono::seconds(10)));
                // The fifth kind holds the switches; the flip is the second row's middle one.
                m_studio.User().Click(kinds->x + kinds->width / 2, kinds->y + 4 * 18 + 9);
                (void)WaitForPageChange(first);
                return ClickIn("RightDlgRes/GeneralEffectDlgSkin.ini", "LV_SPECIALEFFECT", 178, 172,
                               [](const Picture& p) { return p.DarkShare() > 0.005; });
            }
            case 2:
                if (!OpenTab(2)) return false;
                return ClickIn("RightDlgRes/SetColorDlgSkin.ini", "LV_COLORTEMPLET", 226, 33,
                               [](const Picture& p) { return p.DrawnShare() > 0.02; });
            default:
                return Clear();
        }
    }

private:
    // What is left of the step's time, and never more than limit.
    std::chrono::milliseconds Left(std::chrono::milliseconds limit) const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - steady_clock::now());
        return std::clamp(left, std::chrono::milliseconds(0), limit);
    }

    // The effect tabs stand in a column; the open tab's list of kinds (the first two tabs have one) lies
    // under it and pushes the tabs after it down.
    bool OpenTab(int tab) {
        if (tab == m_open) return true;
        static const char* const kTabs[] = {"BT_GENERALEFFECT", "BT_SPECIALEFFECT", "BT_SETCOLOR"};
        static const char* const kKinds[] = {"LV_EFCTYPE", "LV_SPECIALEFCTYPE"};
        std::optional<Place> place = SkinPlace(m_studio.Skin(kPanelSkin), kTabs[tab], m_panel);
        if (!place) return false;
        if (m_open < 2 && tab > m_open) {
            const std::optional<Place> kinds = SkinPlace(m_studio.Skin(kPanelSkin), kKinds[m_open], m_panel);
            if (!kinds) return false;
            place->y += kinds->height;
        }
        const Picture before = m_studio.User().SettledShot(Page(), Left(std::chrono::seconds(10)));
        m_studio.User().Click(place->CentreX(), place->CentreY());
        m_open = tab;
        return WaitForPageChange(before);
    }

    bool ClickIn(const std::string& ini, const std::string& section, int dx, int dy,
                 const std::function<bool(const Picture&)>& drawn) {
        const std::optional<Place> place = SkinPlace(m_studio.Skin(ini), section, Page());
        if (!place) return false;
        if (!drawn(m_studio.User().WaitForPicture(AsWindow(*place), drawn, Left(std::chrono::seconds(30)))))
            return false;
        m_studio.User().Click(place->x + dx, place->y + dy);
        return true;
    }

    bool Clear() {
        const std::vector<ShownWindow> before = m_studio.User().TopLevels();
        if (!m_studio.ClickSkin(kPanelSkin, "BTN_CLEAR", m_panel)) return false;
        const std::optional<ShownWindow> question =
            m_studio.User().WaitForTitle("提示", Left(std::chrono::seconds(20)));
        if (!question) return false;
        // Its buttons stand centred in a row along its bottom: yes is the left one of the two.
        m_studio.User().Click(question->CentreX() - 51, question->y + question->height - 30);
        return m_studio.User().WaitUntilHidden(question->id, Left(std::chrono::seconds(30)));
    }

    ShownWindow Page() {
        const std::optional<Place> page =
            SkinPlace(m_studio.Skin(kPanelSkin), "ChildWindowPosition", m_panel);
        return AsWindow(page.value_or(Place{}));
    }
    bool WaitForPageChange(const Picture& before) {
        const Picture after = m_studio.User().WaitForPicture(
            Page(), [&](const Picture& p) { return p.DifferenceFrom(before) > 0.05; },
            Left(std::chrono::seconds(30)));
        return after.DifferenceFrom(before) > 0.05;
    }

    Studio& m_studio;
    ShownWindow m_panel;
    int m_open = 0;
    int m_step = 0;
    steady_clock::time_point m_deadline;
};

struct Minute {
    long rssKb = 0;
    long descriptors = 0;
    long threads = 0;
    // The frames the reader got over the seconds of its own clock since the last sample, and that count
    // scaled to a whole minute.
    long frames = 0;
    long readerSeconds = 0;
    long framesPerMinute = 0;
    long blocks = 0;
    double tone = 0;
};

TEST(Soak, TheProgramStaysFlatWithTheCameraASongEffectsAndAClientAttached) {
    const int minutes = Minutes();
    Studio studio;
    ASSERT_TRUE(studio.Ready()) << studio.Failure();
    const fs::path songs = studio.Home() / "Music";
    fs::create_directories(songs);
    const fs::path song = songs / "Soak Tone.mp3";
    ASSERT_TRUE(WriteToneSong(song, kTone, 30));
    {
        std::ofstream lyric(songs / "Soak Tone.lrc", std::ios::binary);
        lyric << "[ti:Soak Tone]\r\n";
        for (int line = 0; line < 7; ++line)
            lyric << "[00:" << (line < 3 ? "0" : "") << line * 4 << ".10]Line " << line + 1
                  << " of the soak\r\n";
    }

    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    const std::optional<ShownWindow> main = studio.Greet();
    ASSERT_TRUE(main) << studio.Program().Output();
    const pid_t program = studio.Program().Pid();

    // The song, added and started from its row; one song in the list, which the list's loop plays again
    // and again.
    MySongs mySongs(studio);
    ASSERT_TRUE(mySongs.Open(*main)) << "no tab bar beside the main window";
    const std::string added = mySongs.Add(song);
    ASSERT_TRUE(added.empty()) << added;
    const Place row = mySongs.Row(0);
    studio.User().DoubleClick(row.x + 60, row.y + row.height / 2);

    // The camera's reader for the whole run, and a client on the audio channel.
    ChildProcess reader;
    const fs::path readerLog = studio.Home() / "soak-reader.log";
    ASSERT_TRUE(reader.Start(studio.App().bin() / "VirtualCameraReader",
                             {"--seconds", std::to_string(minutes * 60 + 120)}, studio.ProgramEnvironment(),
                             studio.App().bin(), readerLog));
    ChildProcess client;
    ASSERT_TRUE(client.Start(studio.App().bin() / "ClientAudioReader", {}, studio.ProgramEnvironment(),
                             studio.App().bin(), studio.Home() / "soak-client.log", true));
    ASSERT_TRUE(client.WaitForOutput("ready", std::chrono::seconds(30))) << client.Output();

    ASSERT_TRUE(studio.ClickSkin("RightDlgRes/RightMenuDlgSkin.ini", "BT_EFFECT", mySongs.TabBar()));
    EffectRound effects(studio, studio.RightPanel(mySongs.TabBar()));

    std::printf(
        "minute   rss_kB  fds  threads  frames  over_s  per_min  client_blocks  tone  "
        "effect_steps(failed)\n");
    std::vector<Minute> samples;
    ReaderTally last = TallyReader(reader.Output());
    long lastBlocks = CountLines(client.Output(), "block ");
    long steps = 0;
    long failedSteps = 0;
    const auto start = steady_clock::now();
    for (int minute = 1; minute <= minutes; ++minute) {
        const auto end = start + std::chrono::minutes(minute);
        // The speakers are listened to once a minute, for a second, before the effects go on.
        Minute sample;
        sample.tone = ToneLevel(RecordSpeakers(studio.Sound().Server(), studio.Home(), 1), kTone);
        while (steady_clock::now() + std::chrono::seconds(4) < end) {
            const auto next = steady_clock::now() + std::chrono::seconds(4);
            ++steps;
            if (!effects.Step(end)) ++failedSteps;
            std::this_thread::sleep_until(next);
        }
        std::this_thread::sleep_until(end);
        ASSERT_TRUE(studio.Program().Running()) << studio.Program().Output();
        sample.rssKb = StatusField(program, "VmRSS");
        sample.threads = StatusField(program, "Threads");
        sample.descriptors = OpenDescriptors(program);
        // The frames are counted over the seconds the reader's own lines cover, which a late sample does not
        // stretch: a minute read late is as long as it was, and the next one no shorter.
        const ReaderTally now = TallyReader(reader.Output());
        const long blocks = CountLines(client.Output(), "block ");
        sample.frames = now.frames - last.frames;
        sample.readerSeconds = now.seconds - last.seconds;
        sample.framesPerMinute = sample.readerSeconds > 0 ? sample.frames * 60 / sample.readerSeconds : 0;
        sample.blocks = blocks - lastBlocks;
        last = now;
        lastBlocks = blocks;
        samples.push_back(sample);
        std::printf("%6d %8ld %4ld %8ld %7ld %7ld %8ld %14ld %5.3f  %ld(%ld)\n", minute, sample.rssKb,
                    sample.descriptors, sample.threads, sample.frames, sample.readerSeconds,
                    sample.framesPerMinute, sample.blocks, sample.tone, steps, failedSteps);
        std::fflush(stdout);
    }

    const std::string clientOutput = client.Output();
    client.CloseInput();
    (void)client.WaitForExit(std::chrono::seconds(30));
    reader.Signal(SIGINT);
    (void)reader.WaitForExit(std::chrono::seconds(30));
    const int exitCode = studio.Stop();

    // Growth: after the warm-up (or half of a shorter run) nothing may rise above the level it had then by
    // more than its slack.
    const std::size_t settled = std::min<std::size_t>(kWarmUpMinutes, samples.size() / 2);
    const Minute& base = samples[settled > 0 ? settled - 1 : 0];
    const long rssLimit = base.rssKb + std::max(kRssSlackKb, static_cast<long>(base.rssKb * kRssSlackShare));
    for (std::size_t i = settled; i < samples.size(); ++i) {
        EXPECT_LE(samples[i].rssKb, rssLimit) << "resident memory grew by minute " << i + 1;
        EXPECT_LE(samples[i].descriptors, base.descriptors + kFdSlack)
            << "descriptors grew by minute " << i + 1;
        EXPECT_LE(samples[i].threads, base.threads + kThreadSlack) << "threads grew by minute " << i + 1;
    }
    // Frames: no second without one once they flowed, and no minute short of what the tick aims at (the
    // first minute, which starts the song and the reader, is not held to it).
    const ReaderTally tally = TallyReader(reader.Output());
    std::string empty;
    for (unsigned long second : tally.emptySeconds) empty += " " + std::to_string(second);
    std::printf("seconds of the reader without a frame:%s\n", empty.empty() ? " none" : empty.c_str());
    EXPECT_LT(tally.longestGap, kLongestGap) << "the camera's feed stopped";
    for (std::size_t i = 1; i < samples.size(); ++i)
        EXPECT_GE(samples[i].framesPerMinute, static_cast<long>(kAimedFramesPerMinute * kFrameShare))
            << "frames lost in minute " << i + 1 << " (" << samples[i].frames << " in "
            << samples[i].readerSeconds << " s)";
    // The client: blocks every minute, none bad.
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_GT(samples[i].blocks, 0) << "minute " << i + 1;
    EXPECT_EQ(CountLines(clientOutput, "block bad"), 0);
    EXPECT_EQ(CountLines(clientOutput, "package bad"), 0);
    EXPECT_EQ(exitCode, 0) << studio.Program().Output();
    std::printf("effect steps %ld, %ld of them did not find what they click\n", steps, failedSteps);
}

}  // namespace
}  // namespace journeys
