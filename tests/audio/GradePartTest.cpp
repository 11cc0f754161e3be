// The sound module's grade part on the null backend, started through CInitModules: the part exists only
// between InitGradeModule and UninitGradeModule, loaded pitch data stays readable until then, refused files
// give no handle, and a song that plays (the driven clock paces it; no microphone here, so it is sung in
// silence) is reported row by row with one song record, and not at all after UninitGradeModule returns.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "interfaces/IPartGrade.h"
#include "interfaces/IPartPlayerBase.h"
#include "interfaces/ISoundModuleManager.h"
#include "interfaces/SoundParts.h"
#include "platform/sys/Clock.h"
#include "tests/common/SoundModuleLoader.h"
#include "tests/common/TestClip.h"
#include "tests/common/TestSupport.h"

namespace {

// Upper bound for one wait on the driven clock. If nothing blocks on the clock in that time, the
// test fails instead of hanging.
constexpr std::uint32_t kBlockTimeoutMs = 60000;

// Listener that keeps a copy of each record it is handed. The callbacks run on the grade thread
// while the test reads from its own, so both vectors are touched only under m_lock.
class Grades final : public IAvGradeListener {
public:
    void OnLineGrade(const LineGradeRecord* record) override {
        std::lock_guard<std::mutex> lock(m_lock);
        // A report after closed was set is counted here and still stored. The test checks the
        // count at its end, because a failure raised here would not stop the test body.
        if (closed.load()) late.fetch_add(1);
        m_lines.push_back(*record);
        m_changed.notify_all();
    }
    void OnSongGrade(const SongGradeRecord* record) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (closed.load()) late.fetch_add(1);
        m_songs.push_back(*record);
        m_changed.notify_all();
    }
    // Waits (at most 30 s of real time) until the grade thread has reported so much.
    bool WaitFor(std::size_t lines, std::size_t songs) {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate is tested before the first sleep, so reports that arrived earlier count.
        // The sizes are totals since construction, not new arrivals, and a timeout with too few
        // reports returns false.
        return m_changed.wait_for(lock, std::chrono::seconds(30),
                                  [&] { return m_lines.size() >= lines && m_songs.size() >= songs; });
    }
    // Returns a copy made under the lock, so the caller can iterate while further reports come in.
    std::vector<LineGradeRecord> Lines() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_lines;
    }
    std::vector<SongGradeRecord> Songs() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_songs;
    }
    std::atomic<bool> closed{false};
    std::atomic<int> late{0};

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<LineGradeRecord> m_lines;
    std::vector<SongGradeRecord> m_songs;
};

// Three rows of one word and one note each, with gaps between them. Row index 2 starts at 1100 and
// holds "three", which the loading test reads back.
const char kThreeRows[] =
    "VEXAPITCH 1\n"
    "row 100 500\nword 100 500 one\nnote 100 500 60\n"
    "row 600 1000\nword 600 1000 two\nnote 600 1000 62\n"
    "row 1100 1400\nword 1100 1400 three\nnote 1100 1400 64\n";

class GradePartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is driven before the module starts and goes back to real time only after the
        // module has stopped, so the module runs on one kind of clock throughout.
        sys::Clock::SetDriven(0, 1000);
        ASSERT_TRUE(testing_support::StartSoundModule());
        m_manager = soundModuleManager.load();
        ASSERT_NE(m_manager, nullptr);
        testing_support::WriteFileBytes(m_dir / "song.dat", kThreeRows);
        // Same header as song.dat, but the note comes with no row line before it.
        testing_support::WriteFileBytes(m_dir / "broken.dat", "VEXAPITCH 1\nnote 0 10 60\n");
    }
    void TearDown() override {
        testing_support::StopSoundModule();
        sys::Clock::SetReal();
    }
    // Returns a temporary string: its c_str() is valid only within the full expression of the call
    // it is passed to.
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    testing_support::TempDir m_dir;
    ISoundModuleManager* m_manager = nullptr;
};

TEST_F(GradePartTest, PitchDataLivesUntilTheGradeModuleIsUninitialised) {
    EXPECT_EQ(m_manager->GetIPartGrade(), nullptr) << "no part before InitGradeModule";
    Grades grades;
    ASSERT_EQ(m_manager->InitGradeModule(&grades, "/opt/vexa/"), 0);
    IPartGrade* part = m_manager->GetIPartGrade();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Enable(1), 0);
    EXPECT_EQ(part->SetStartOptionA(1), 0);
    EXPECT_EQ(part->SetStartOptionB(1), 0);

    SongGradeData* first = nullptr;
    SongGradeData* second = nullptr;
    ASSERT_EQ(part->LoadPitchData(Path("song.dat").c_str(), &first), 0);
    ASSERT_EQ(part->LoadPitchData(Path("song.dat").c_str(), &second), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // The first song's data is still whole after the next was loaded.
    ASSERT_EQ(first->rowCount, 3);
    EXPECT_EQ(first->rows[2].start, 1100u);
    EXPECT_EQ(std::u16string(first->rows[2].words[0].text), u"three");

    // Starts out non-null, so the null check after the refused load proves that the call cleared
    // it.
    SongGradeData* refused = first;
    EXPECT_NE(part->LoadPitchData(Path("broken.dat").c_str(), &refused), 0);
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(part->LoadPitchData(Path("missing.dat").c_str(), &refused), 0);
    EXPECT_NE(part->LoadPitchData(nullptr, &refused), 0);

    // The listener is a local that dies before TearDown runs, so the body ends the grade module
    // itself. Neither handle is read past this point.
    m_manager->UninitGradeModule();
    EXPECT_EQ(m_manager->GetIPartGrade(), nullptr);
    ASSERT_EQ(m_manager->InitGradeModule(&grades, "/opt/vexa/"), 0) << "the grade module starts again";
    EXPECT_NE(m_manager->GetIPartGrade(), nullptr);
    m_manager->UninitGradeModule();
}

TEST_F(GradePartTest, APlayedSongIsReportedRowByRowAndOnceAsAWhole) {
    std::string error;
    const std::string clip = Path("song.mp4");
    ASSERT_TRUE(testing_support::WriteTestClip(clip, {}, &error)) << error;
    Grades grades;
    ASSERT_EQ(m_manager->InitGradeModule(&grades, "/opt/vexa/"), 0);
    IPartGrade* part = m_manager->GetIPartGrade();
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->Enable(1), 0);
    SongGradeData* handle = nullptr;
    ASSERT_EQ(part->LoadPitchData(Path("song.dat").c_str(), &handle), 0);

    IPartPlayerBase* song = partPlayerBase.load();
    ASSERT_EQ(song->Open(clip.c_str(), 1, 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    ASSERT_EQ(song->Play(), 0);
    // The grade thread has seen the song play before the clock moves it to its end.
    ASSERT_TRUE(grades.WaitFor(1, 0));
    // The clock moves in small steps, each only after at least one wait is blocked on it, so time
    // does not run ahead of an idle player. The loop passes the last row's end at 1400 ms before
    // it stops at 1.9 s.
    while (song->GetPosition() < 1.9) {
        ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, kBlockTimeoutMs));
        sys::Clock::Advance(10);
    }
    ASSERT_TRUE(grades.WaitFor(1, 1));

    m_manager->UninitGradeModule();
    // Set only once UninitGradeModule has returned, so reports delivered during that call are not
    // counted as late.
    grades.closed = true;
    const std::vector<LineGradeRecord> lines = grades.Lines();
    std::vector<int> scored;
    for (const LineGradeRecord& line : lines) {
        // A negative scoredRow marks a record that carries no finished row's score.
        if (line.scoredRow < 0) continue;
        scored.push_back(line.scoredRow);
        EXPECT_EQ(line.rowScore, 0.0f) << "nothing was sung";
    }
    // Comparing the whole list catches a missing, repeated or misordered row.
    EXPECT_EQ(scored, (std::vector<int>{0, 1, 2}));
    // Rows are numbered 0 to 2, so 3 means the song has moved past its last row.
    EXPECT_EQ(lines.back().row, 3);
    ASSERT_EQ(grades.Songs().size(), 1u);
    EXPECT_EQ(grades.Songs()[0].rowsScored, 3);
    EXPECT_EQ(grades.Songs()[0].total, 0.0f);

    // The song is stopped before late is read, so the check also covers reports made while
    // stopping.
    song->Stop();
    EXPECT_EQ(grades.late.load(), 0);
}

}  // namespace
