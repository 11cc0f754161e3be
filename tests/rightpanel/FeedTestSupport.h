// Doubles for the tests of the panel's media playback and feeds: an advanced player that records its calls,
// and a media list of plain rows that records its marks.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/IPartPlayerAdv.h"
#include "interfaces/IPartPlayerBase.h"
#include "rightpanel/MediaPlayback.h"
#include "tests/common/NullSoundModuleManager.h"

namespace feed_test {

// A sound-module manager with no parts, which a test owns.
class SoundManager final : public testing_support::NullSoundModuleManager {};

// Only part of the interface leaves a trace: transport, loop, idle, StopVideo and two of the
// listener calls are logged, while opening, volume and channel calls pass silently. A test that
// compares the whole log therefore cannot tell whether a silent method ran.
class RecordingPlayer final : public IPartPlayerAdv {
public:
    // Kept in call order and never cleared here, so a test that checks a single step has to empty
    // it first. Tests match the entries as exact text.
    std::vector<std::string> calls;
    // Changes only when the test writes it; neither SeekMedia nor PlayMedia moves it.
    double position = 0.0;
    int playResult = 0;

    int StartTestPlay(const char*, IMusicValueListener*, IMusicTestPlayEndListener*) override { return 0; }
    void StopTestPlay() override {}
    int Reserved2() override { return 0; }
    int Reserved3() override { return 0; }
    // The size outputs are not written, so the caller's variables keep what they held.
    int OpenVideo(const char*, IPlayerVideoListener*, int*, int*, int, float, float) override { return 0; }
    void SetVideoMute(bool) override {}
    void StopVideo() override { calls.push_back("StopVideo"); }
    void GetVideoVolume(float*) override {}
    void SetVideoVolume(float) override {}
    void SetSongStatusListener(IPlayerStatusListener*) override { calls.push_back("SetSongStatusListener"); }
    int Reserved10() override { return 0; }
    void SetLeftChannel() override {}
    void SetRightChannel() override {}
    void SetStereo() override {}
    int Reserved14() override { return 0; }
    void SetSongIdle(bool idle) override { calls.push_back(idle ? "SetSongIdle(1)" : "SetSongIdle(0)"); }
    int OpenMedia(const char*, int, float, float) override { return 0; }
    double GetMediaLength() override { return 0.0; }
    // The cast drops the fraction to keep the entry short: 12.9 is logged as SeekMedia(12), where
    // to_string on the double would give 12.900000.
    void SeekMedia(double seconds) override {
        calls.push_back("SeekMedia(" + std::to_string(int(seconds)) + ")");
    }
    double GetMediaPosition() override { return position; }
    int Reserved20() override { return 0; }
    // Logged before the result is returned, so a play that the test makes fail through playResult
    // still appears in the log.
    int PlayMedia() override {
        calls.push_back("PlayMedia");
        return playResult;
    }
    void PauseMedia() override { calls.push_back("PauseMedia"); }
    void StopMedia() override { calls.push_back("StopMedia"); }
    int Reserved24() override { return 0; }
    void GetMediaVolume(float*) override {}
    void SetMediaVolume(float) override {}
    int Reserved27() override { return 0; }
    void SetStatusListener(IPlayerStatusListener*) override {}
    void SetVideoListener(IPlayerVideoListener*) override { calls.push_back("SetVideoListener"); }
    // Both pointers are written unchecked and must be valid.
    void GetVideoSize(int* width, int* height) override { *width = *height = 0; }
    void SetMediaLeftChannel() override {}
    void SetMediaRightChannel() override {}
    void SetMediaStereo() override {}
    void SetLoopOne(bool on) override { calls.push_back(on ? "SetLoopOne(1)" : "SetLoopOne(0)"); }
    int OpenClip(const char*, int, float, float) override { return 0; }
    double GetClipLength() override { return 0.0; }
    int Reserved37() override { return 0; }
    int Reserved38() override { return 0; }
    int PlayClip() override { return 0; }
    void StopClip() override {}
    int Reserved41() override { return 0; }
    void SetClipVolume(float) override {}
    void SetClipStatusListener(IPlayerStatusListener*) override {}
};

// A song player whose position the test sets; records the start-up calls the panel makes.
class PositionPlayer final : public IPartPlayerBase {
public:
    // Independent of Play, Seek and Stop, and not limited by the fixed length of 240.
    double position = 0.0;
    std::vector<std::string> calls;

    int Open(const char*, int, int, float, float) override { return 0; }
    double GetLength() override { return 240.0; }
    void Seek(double) override {}
    double GetPosition() override { return position; }
    int Play() override { return 0; }
    void Pause() override {}
    void Stop() override {}
    int Reserved7() override { return 0; }
    void SetPause(bool on) override { calls.push_back(on ? "SetPause(1)" : "SetPause(0)"); }
    int Reserved9() override { return 0; }
    void SetInitialState(int state) override {
        calls.push_back("SetInitialState(" + std::to_string(state) + ")");
    }
    // Writes nothing, so the caller must have initialised its variable.
    void GetVolume(float*) override {}
    void SetVolume(float) override {}
    void SetMusicValueListener(IMusicValueListener*) override {}
    int Reserved14() override { return 0; }
    int Reserved15() override { return 0; }
    bool IsKeyShiftOn() override { return false; }
    void EnableKeyShift(bool) override {}
    void SetKeyShift(float) override {}
};

// Rows of paths (an empty path is a row without a file); the playing row as the list control keeps it.
class FakeMediaList final : public IMediaList {
public:
    // A row's number is its index in the vector.
    explicit FakeMediaList(std::vector<std::wstring> paths, int columns = 2)
        : m_paths(std::move(paths)), m_columns(columns) {}

    // The object's own address is its identity, so two lists with equal rows still count as
    // different controls.
    const void* Control() const override { return this; }
    int GetItemCount() override { return static_cast<int>(m_paths.size()); }
    int GetColumnCount() override { return m_columns; }
    int FindPlayingItem() override { return playing; }
    // Stores the row without a range check and leaves the marks and chosen rows alone; the caller
    // has to move those itself.
    void SetPlayingItem(int row) override { playing = row; }
    // Repeating a mark or clearing an absent one changes nothing. Marking (1,0) and (1,1), then
    // clearing (1,0), leaves only (1,1).
    void SetCellPlaying(int row, int column, bool on) override {
        if (on)
            marked.insert({row, column});
        else
            marked.erase({row, column});
    }
    // Choosing a row does not release the others, so a row left chosen by mistake stays visible to
    // the test.
    void SetRowChosen(int row, bool on) override {
        if (on)
            chosen.insert(row);
        else
            chosen.erase(row);
    }
    void EnsureVisible(int row) override { visible = row; }
    // at() throws for a row outside the list, including -1, which the cast turns into a huge
    // index; a wrong row thus cannot pass for one without a file.
    CString GetItemPath(int row) override {
        return CString(m_paths.at(static_cast<std::size_t>(row)).c_str());
    }

    // -1 means that no row is playing.
    int playing = -1;
    // Holds only the last row requested.
    int visible = -1;
    // Pairs of row and column, kept sorted, so comparisons do not depend on the order of marking.
    std::set<std::pair<int, int>> marked;
    std::set<int> chosen;

private:
    std::vector<std::wstring> m_paths;
    int m_columns;
};

}  // namespace feed_test
