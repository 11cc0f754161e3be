// Test support for the sound-test, microphone and pad tests: recording fakes of the sound module's parts and
// of the render panel, installed into the program's globals and neighbours for one test, on top of the
// skinned-dialog fixture (program folder with the default skin, driven clock, dialog templates, font).
// Test thread only, except the parts' listener calls, which the tests make themselves.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audioui/SoundTestNeighbours.h"
#include "interfaces/IMicValueListener.h"
#include "interfaces/IPartAudio.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/SoundParts.h"
#include "platform/controls/Progress.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "tests/common/NullSoundParts.h"
#include "tests/skin/SkinUiFixture.h"

namespace audiouitest {

// One journal for every fake, so that tests can check the order of calls across them.
using Journal = std::vector<std::string>;

// Only the listener and level-monitor calls reach the journal. The other methods answer with 0 or
// do nothing, so a test comparing the whole journal is not disturbed by them.
class FakePartAudio final : public IPartAudio {
public:
    explicit FakePartAudio(Journal& journal) : m_journal(journal) {}
    // The out pointer is set to null so that a caller never reads an uninitialised one; a test
    // using this fake therefore works without any device list from this part.
    int GetCaptureDevices(DeviceList** list) override {
        *list = nullptr;
        return 0;
    }
    int GetPlaybackDevices(DeviceList** list) override {
        *list = nullptr;
        return 0;
    }
    int Reserved2() override { return 0; }
    // Keeps the raw pointer so that a test can call the listener itself. The entry tells set from
    // null but holds no address, so its text is the same in each run.
    void SetMicValueListener(IMicValueListener* l) override {
        listener = l;
        m_journal.push_back(l != nullptr ? "audio.SetMicValueListener(set)"
                                         : "audio.SetMicValueListener(null)");
    }
    int EnableLevelMonitor(bool on) override {
        m_journal.push_back(on ? "audio.EnableLevelMonitor(1)" : "audio.EnableLevelMonitor(0)");
        return 0;
    }
    int Reserved5() override { return 0; }
    void EnableEffects(bool) override {}
    int Reserved7() override { return 0; }
    int SetParameter(const char*, float) override { return 0; }
    int SetStringParameter(const char*, const char*) override { return 0; }

    IMicValueListener* listener = nullptr;

private:
    Journal& m_journal;
};

class FakePartBase final : public testing_support::NullPartBase {
public:
    explicit FakePartBase(Journal& journal) : m_journal(journal) {}
    // A null name is written as the word null, because building a std::string from a null pointer
    // is undefined. OpenDevices("mic", nullptr) logs "base.OpenDevices(mic,null)".
    int OpenDevices(const char* capture, const char* playback) override {
        m_journal.push_back(std::string("base.OpenDevices(") + (capture ? capture : "null") + "," +
                            (playback ? playback : "null") + ")");
        return 0;
    }
    void StartLevelMonitor() override { m_journal.push_back("base.StartLevelMonitor"); }
    void StopLevelMonitor() override { m_journal.push_back("base.StopLevelMonitor"); }

private:
    Journal& m_journal;
};

// Answers StartSoftMixing with a list and the index of the named device in it (or a set answer).
class FakePartMixer final : public IPartMixer {
public:
    explicit FakePartMixer(Journal& journal) : m_journal(journal) {}
    void GetMicVolume(float* volume) override { *volume = 1; }
    void SetMicVolume(float) override {}
    bool GetMicMute(bool* mute) override {
        *mute = false;
        return true;
    }
    bool SetMicMute(bool) override { return true; }
    int Reserved4() override { return 0; }
    int Reserved5() override { return 0; }
    bool CheckMicrophone(const char*) override { return true; }
    int Reserved7() override { return 0; }
    // The index and on values are both input and output here, so the caller's values are saved
    // before the answers overwrite them. The outputs are written even when answer is false, which
    // lets a test see whether the caller ignores them after a refusal.
    bool StartSoftMixing(const char* device, DeviceList** list, int* index, bool* on) override {
        m_journal.push_back(std::string("mixer.StartSoftMixing(") + (device ? device : "null") + ")");
        presetIndex = *index;
        presetOn = *on;
        *list = answerList;
        *index = answerIndex;
        *on = true;
        return answer;
    }
    // Clears the flag without a journal entry, so a test can check the stop only through the
    // caller's own state.
    void StopSoftMixing(bool* on) override { *on = false; }
    void Uninit() override {}

    // Not owned. When it points into a MicList, that MicList must live as long as the code under
    // test may read the list.
    DeviceList* answerList = nullptr;
    int answerIndex = 0;
    bool answer = true;
    int presetIndex = 0;
    bool presetOn = false;

private:
    Journal& m_journal;
};

class FakeRenderPanel final : public ISoundTestRenderPanel {
public:
    explicit FakeRenderPanel(Journal& journal) : m_journal(journal) {}
    // Records the message and delivers nothing to a window. The journal shows the offset from
    // WM_USER, so WM_USER+5 with wParam 2 becomes "panel.Post(WM_USER+5,2)". The lParam is missing
    // from that text and has to be checked in posts.
    void Post(UINT message, WPARAM wParam, LPARAM lParam) override {
        posts.push_back({message, wParam, lParam});
        m_journal.push_back("panel.Post(WM_USER+" + std::to_string(message - WM_USER) + "," +
                            std::to_string(wParam) + ")");
    }
    bool IsSoundTestRunning() override { return running; }
    void SetSoundTestRunning(bool on) override {
        running = on;
        m_journal.push_back(on ? "panel.SetSoundTestRunning(1)" : "panel.SetSoundTestRunning(0)");
    }
    void StopAll() override { m_journal.push_back("panel.StopAll"); }
    // Also turns the running flag on, without an entry for SetSoundTestRunning. A later
    // IsSoundTestRunning answers true until the flag is cleared.
    void DeleteSoftMixTestFile() override {
        running = true;
        m_journal.push_back("panel.DeleteSoftMixTestFile");
    }
    // Only a false argument changes the flag; starting leaves it as it was.
    void RunSoftMixTest(bool run) override {
        if (!run) running = false;
        m_journal.push_back(run ? "panel.RunSoftMixTest(1)" : "panel.RunSoftMixTest(0)");
    }

    struct PostRecord {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<PostRecord> posts;
    bool running = false;

private:
    Journal& m_journal;
};

// A list of device names the way the module hands them out.
struct MicList {
    // The names are all in storage before any pointer is taken, since a growing vector would move
    // its strings and leave earlier pointers dangling. An empty list gives null names and count 0.
    // Pass a MicList by reference: a copy's pointers would still refer to the strings of the
    // source.
    explicit MicList(std::vector<std::string> names) : storage(std::move(names)) {
        for (std::string& name : storage) pointers.push_back(name.data());
        list.names = pointers.empty() ? nullptr : pointers.data();
        list.count = static_cast<int>(pointers.size());
    }
    std::vector<std::string> storage;
    std::vector<char*> pointers;
    DeviceList list{};
};

inline int ProgressPos(HWND dialog, int id) {
    return static_cast<int>(::SendMessage(::GetDlgItem(dialog, id), PBM_GETPOS, 0, 0));
}

inline CString ItemText(HWND dialog, int id) {
    // Zero-filled, so the result is empty if no text is written. Texts over 255 characters come
    // back cut, which matters when comparing long labels.
    wchar_t text[256] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), text, 256);
    return CString(text);
}

// The skinned-dialog fixture with the fakes; parts and render panel installed unless a test removes them.
class AudioUiTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        // The globals receive raw pointers to members of this fixture, so they are valid only
        // until the test object is destroyed.
        partAudio.store(&audio);
        partBase.store(&base);
        partMixer.store(&mixer);
        SoundTestNeighbours::InstallRenderPanel(&panel);
    }
    void TearDown() override {
        // The pointers are withdrawn before the base fixture is taken down and before the fakes
        // die, so the next test cannot reach a destroyed fake.
        partAudio.store(nullptr);
        partBase.store(nullptr);
        partMixer.store(nullptr);
        SoundTestNeighbours::InstallRenderPanel(nullptr);
        // SetUp does not install a song clock or lyric timing. They are cleared here for tests
        // that install their own.
        SoundTestNeighbours::InstallSongClock(nullptr);
        SoundTestNeighbours::InstallLyricTiming(nullptr);
        skintest::SkinUiTest::TearDown();
    }
    // Matches a whole entry at any position, so "panel.Post" alone finds nothing. It says nothing
    // about order or repeats; compare the journal itself for those.
    bool Logged(const std::string& call) const {
        for (const std::string& entry : journal)
            if (entry == call) return true;
        return false;
    }

    // Must stay above the fakes: members are built in declaration order, and each fake binds a
    // reference to this journal.
    Journal journal;
    FakePartAudio audio{journal};
    FakePartBase base{journal};
    FakePartMixer mixer{journal};
    FakeRenderPanel panel{journal};
};

}  // namespace audiouitest
