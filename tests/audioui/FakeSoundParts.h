// Recording stand-ins for the sound module's parts as the audio settings page calls them: every call is
// written to one log as text ("SetParameter LINE_enableNS 1"), the device lists and the answers are set by
// the test. Install puts them into the process-wide part pointers; the destructor clears them. Test thread,
// except that the listeners the page registers may be called from any thread by a test.
#pragma once

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "interfaces/IPartAudio.h"
#include "interfaces/IPartBase.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/ISoundModuleManager.h"
#include "interfaces/SoundParts.h"
#include "tests/common/NullSoundModuleManager.h"
#include "tests/common/NullSoundParts.h"

namespace mixertest {

inline std::string Num(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// A device list the fake owns; absent means "no list" (a null pointer), throwing raises from the getter.
struct FakeList {
    bool present = true;
    bool throws = false;
    std::vector<std::string> names;

    DeviceList* Make() {
        m_pointers.clear();
        for (auto& name : names) m_pointers.push_back(name.data());
        m_list = DeviceList{m_pointers.data(), static_cast<int>(m_pointers.size())};
        return present ? &m_list : nullptr;
    }

private:
    std::vector<char*> m_pointers;
    DeviceList m_list{};
};

class FakeParts final : public IPartAudio,
                        public IPartBase,
                        public IPartMixer,
                        public testing_support::NullPlayerAdv {
public:
    std::vector<std::string> calls;
    FakeList capture;
    FakeList playback;
    // Parameters the module refuses (SetParameter answers -1).
    std::vector<std::string> refused;
    int testPlayResult = 0;
    int levelMonitorResult = 0;
    IMicValueListener* micListener = nullptr;
    IMusicValueListener* musicListener = nullptr;
    IMusicTestPlayEndListener* endListener = nullptr;

    // The calls that begin with prefix, in order.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& call : calls)
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        return out;
    }

    // IPartAudio
    int GetCaptureDevices(DeviceList** list) override {
        calls.push_back("GetCaptureDevices");
        if (capture.throws) throw std::runtime_error("capture");
        *list = capture.Make();
        return 0;
    }
    int GetPlaybackDevices(DeviceList** list) override {
        calls.push_back("GetPlaybackDevices");
        if (playback.throws) throw std::runtime_error("playback");
        *list = playback.Make();
        return 0;
    }
    int Reserved2() override { return 0; }
    void SetMicValueListener(IMicValueListener* listener) override {
        calls.push_back(listener ? "SetMicValueListener page" : "SetMicValueListener null");
        micListener = listener;
    }
    int EnableLevelMonitor(bool on) override {
        calls.push_back(std::string("EnableLevelMonitor ") + (on ? "1" : "0"));
        return levelMonitorResult;
    }
    int Reserved5() override { return 0; }
    void EnableEffects(bool) override {}
    int Reserved7() override { return 0; }
    int SetParameter(const char* name, float value) override {
        calls.push_back(std::string("SetParameter ") + name + " " + Num(value));
        for (const auto& r : refused)
            if (r == name) return -1;
        return 0;
    }
    int SetStringParameter(const char* name, const char* value) override {
        calls.push_back(std::string("SetStringParameter ") + name + " " + value);
        return 0;
    }

    // IPartBase
    int OpenDevices(const char* in, const char* out) override {
        calls.push_back(std::string("OpenDevices ") + (in ? in : "null") + " | " + (out ? out : "null"));
        return 0;
    }
    int Reserved1() override { return 0; }
    int Reserved3() override { return 0; }
    bool IsRunning() override { return true; }
    void SetMicMode(bool) override {}
    int Start(int mode) override {
        calls.push_back("Start " + std::to_string(mode));
        return 0;
    }
    void StartLevelMonitor() override { calls.push_back("StartLevelMonitor"); }
    int Reserved8() override { return 0; }
    void Stop() override { calls.push_back("Stop"); }
    void StopLevelMonitor() override { calls.push_back("StopLevelMonitor"); }

    // IPartMixer
    void GetMicVolume(float*) override {}
    void SetMicVolume(float) override {}
    bool GetMicMute(bool*) override { return true; }
    bool SetMicMute(bool) override { return true; }
    int Reserved4() override { return 0; }
    bool CheckMicrophone(const char*) override { return true; }
    bool StartSoftMixing(const char*, DeviceList**, int* index, bool* on) override {
        calls.push_back("StartSoftMixing " + std::to_string(*index) + " " + (*on ? "1" : "0"));
        return true;
    }
    void StopSoftMixing(bool* on) override {
        calls.push_back(std::string("StopSoftMixing ") + (*on ? "1" : "0"));
    }
    void Uninit() override {}

    // IPartPlayerAdv
    int StartTestPlay(const char* path, IMusicValueListener* music, IMusicTestPlayEndListener* end) override {
        calls.push_back(std::string("StartTestPlay ") + path);
        musicListener = music;
        endListener = end;
        return testPlayResult;
    }
    void StopTestPlay() override { calls.push_back("StopTestPlay"); }
};

// A manager that only has to exist: the page tests it for null and never calls it.
class FakeManager final : public testing_support::NullSoundModuleManager {};

}  // namespace mixertest
