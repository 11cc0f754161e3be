// Doubles for the tests of the media session: an advanced player that records its calls, a sound-module
// manager with no parts, a media list of plain rows that records its marks, and a host without a media bar.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "karaoke/MediaList.h"
#include "karaoke/MediaSessionHost.h"
#include "tests/common/NullSoundModuleManager.h"
#include "tests/common/NullSoundParts.h"

namespace feed_test {

// A sound-module manager with no parts, which a test owns.
class SoundManager final : public testing_support::NullSoundModuleManager {};

class RecordingPlayer final : public testing_support::NullPlayerAdv {
public:
    std::vector<std::string> calls;
    double position = 0.0;
    int playResult = 0;

    void StopVideo() override { calls.push_back("StopVideo"); }
    void SetSongStatusListener(IPlayerStatusListener*) override { calls.push_back("SetSongStatusListener"); }
    void SetSongIdle(bool idle) override { calls.push_back(idle ? "SetSongIdle(1)" : "SetSongIdle(0)"); }
    void SeekMedia(double seconds) override {
        calls.push_back("SeekMedia(" + std::to_string(int(seconds)) + ")");
    }
    double GetMediaPosition() override { return position; }
    int PlayMedia() override {
        calls.push_back("PlayMedia");
        return playResult;
    }
    void PauseMedia() override { calls.push_back("PauseMedia"); }
    void StopMedia() override { calls.push_back("StopMedia"); }
    void SetVideoListener(IPlayerVideoListener*) override { calls.push_back("SetVideoListener"); }
    void SetLoopOne(bool on) override { calls.push_back(on ? "SetLoopOne(1)" : "SetLoopOne(0)"); }
};

// No media control bar and no worker: the media session a song session is built beside in a test.
class NoMediaBar final : public IMediaSessionHost {
public:
    int GetMediaBarState() override { return 0; }
    void PostMediaStopped(WPARAM) override {}
    void SetMediaBarMute(bool) override {}
    bool PostVideoTask(std::unique_ptr<CString>) override { return false; }
};

// Rows of paths (an empty path is a row without a file); the playing row as the list control keeps it.
class FakeMediaList final : public IMediaList {
public:
    explicit FakeMediaList(std::vector<std::wstring> paths, int columns = 2)
        : m_paths(std::move(paths)), m_columns(columns) {}

    const void* Control() const override { return this; }
    int GetItemCount() override { return static_cast<int>(m_paths.size()); }
    int GetColumnCount() override { return m_columns; }
    int FindPlayingItem() override { return playing; }
    void SetPlayingItem(int row) override { playing = row; }
    void SetCellPlaying(int row, int column, bool on) override {
        if (on)
            marked.insert({row, column});
        else
            marked.erase({row, column});
    }
    void SetRowChosen(int row, bool on) override {
        if (on)
            chosen.insert(row);
        else
            chosen.erase(row);
    }
    void EnsureVisible(int row) override { visible = row; }
    CString GetItemPath(int row) override {
        return CString(m_paths.at(static_cast<std::size_t>(row)).c_str());
    }

    int playing = -1;
    int visible = -1;
    std::set<std::pair<int, int>> marked;
    std::set<int> chosen;

private:
    std::vector<std::wstring> m_paths;
    int m_columns;
};

}  // namespace feed_test
