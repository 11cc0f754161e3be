#include "modules/SoundModule/SoundModule.h"

#include <fftw3.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "interfaces/IMicValueListener.h"
#include "interfaces/IPartAudio.h"
#include "interfaces/IPartBase.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/IPartSoftMixOutput.h"
#include "interfaces/ISoundModuleManager.h"
#include "modules/SoundModule/GradePart.h"
#include "modules/SoundModule/MixEngine.h"
#include "modules/SoundModule/Players.h"
#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleExport.h"

namespace soundmodule {
namespace {

// FFTW keeps its planner's tables for the life of the process, and they become unreachable when the module
// and FFTW are unloaded; the last plan is gone by then (every manager is released first), so they are freed.
struct FftwTables {
    ~FftwTables() { fftwf_cleanup(); }
} g_fftwTables;

// A DeviceList with the storage behind it; replaced by each call of the getter that owns it.
class OwnedList {
public:
    DeviceList* Fill(const std::vector<ListedDevice>& devices) {
        m_names.clear();
        m_pointers.clear();
        for (const ListedDevice& device : devices) m_names.push_back(device.shown);
        for (std::string& name : m_names) m_pointers.push_back(name.data());
        m_list.names = m_pointers.empty() ? nullptr : m_pointers.data();
        m_list.count = static_cast<int>(m_pointers.size());
        return &m_list;
    }

private:
    std::vector<std::string> m_names;
    std::vector<char*> m_pointers;
    DeviceList m_list{nullptr, 0};
};

// Counts what a capture stream delivers, for CheckMicrophone.
class DeliveryCheck final : public sound::ICaptureCallback {
public:
    void OnCapture(const std::int16_t*, int frames) override {
        if (frames > 0) delivered.store(true);
    }
    std::atomic<bool> delivered{false};
};

constexpr int kMicrophoneCheckMs = 1000;

class Module;

class BasePart final : public IPartBase {
public:
    explicit BasePart(Module& module) : m_module(module) {}
    int OpenDevices(const char* capture, const char* playback) override;
    int Reserved1() override { return 0; }
    int Reserved2() override { return 0; }
    int Reserved3() override { return 0; }
    bool IsRunning() override;
    void SetMicMode(bool software) override;
    int Start(int mode) override;
    void StartLevelMonitor() override;
    int Reserved8() override { return 0; }
    void Stop() override;
    void StopLevelMonitor() override;

private:
    Module& m_module;
};

class AudioPart final : public IPartAudio {
public:
    explicit AudioPart(Module& module) : m_module(module) {}
    int GetCaptureDevices(DeviceList** list) override;
    int GetPlaybackDevices(DeviceList** list) override;
    int Reserved2() override { return 0; }
    void SetMicValueListener(IMicValueListener* listener) override;
    int EnableLevelMonitor(bool on) override;
    int Reserved5() override { return 0; }
    void EnableEffects(bool on) override;
    int Reserved7() override { return 0; }
    int SetParameter(const char* name, float value) override;
    int SetStringParameter(const char* name, const char* value) override;

private:
    Module& m_module;
    std::mutex m_lock;
    OwnedList m_capture;
    OwnedList m_playback;
};

class MixerPart final : public IPartMixer {
public:
    explicit MixerPart(Module& module) : m_module(module) {}
    void GetMicVolume(float* volume) override;
    void SetMicVolume(float volume) override;
    bool GetMicMute(bool* mute) override;
    bool SetMicMute(bool mute) override;
    int Reserved4() override { return 0; }
    int Reserved5() override { return 0; }
    bool CheckMicrophone(const char* device) override;
    int Reserved7() override { return 0; }
    bool StartSoftMixing(const char* device, DeviceList** list, int* index, bool* on) override;
    void StopSoftMixing(bool* on) override;
    void Uninit() override;

private:
    Module& m_module;
    std::mutex m_lock;
    OwnedList m_list;
};

class SoftMixOutputPart final : public IPartSoftMixOutput {
public:
    explicit SoftMixOutputPart(MixEngine& engine) : m_engine(engine) {}
    bool GetFormat(int* rate, int* channels, int* bits, int* blockBytes, int* infoBytes) override {
        if (rate) *rate = kMixRate;
        if (channels) *channels = kMixChannels;
        if (bits) *bits = 16;
        if (blockBytes) *blockBytes = kBlockBytes;
        if (infoBytes) *infoBytes = sizeof(SoftMixBlockInfo);
        return true;
    }
    void StartOutput(ISoftMixOutputListener* listener) override { m_engine.SetOutputListener(listener); }
    void StopOutput() override { m_engine.SetOutputListener(nullptr); }
    void SetWriteListener(IWriteSoftMixDataListener* listener) override {
        m_engine.SetWriteListener(listener);
    }
    void RemoveWriteListener() override { m_engine.SetWriteListener(nullptr); }

private:
    MixEngine& m_engine;
};

// Everything Init makes: the engine, the players and the parts. The players go before the engine.
class Module {
public:
    Module()
        : engine(std::make_unique<sound::SoundSystem>()),
          song(
              engine, [this] { StartMix(); }, [this] { return engine.HasServer() && !engine.HasSink(); }),
          advanced(engine, song, [this] { StartMix(); }) {
        engine.Voice().SetPitchTap(&grade);
    }
    ~Module() { Shut(); }

    void Shut() {
        grade.Uninit();
        advanced.Shut();
        song.Channel().Shut();
        StopMix();
        // The tap goes only while no audio thread runs the chain.
        engine.Voice().SetPitchTap(nullptr);
    }

    // Starts the streams when none run; the players then follow the device.
    bool StartMix() {
        // Every Play asks: the common case takes no lock, so a listener that plays from a player's thread
        // does not wait here for another player's.
        if (engine.IsRunning()) return true;
        std::lock_guard<std::mutex> lock(controlLock);
        if (engine.IsRunning()) return true;
        if (!engine.Start()) return false;
        SetClocked(true);
        return true;
    }
    void StopMix() {
        std::lock_guard<std::mutex> lock(controlLock);
        SetClocked(false);
        engine.Stop();
    }
    void SetClocked(bool clocked) {
        song.Channel().SetClocked(clocked);
        advanced.SetClocked(clocked);
    }

    std::mutex controlLock;
    MixEngine engine;
    SongPlayer song;
    AdvancedPlayer advanced;
    GradePart grade{song, engine, kMixRate};
    BasePart base{*this};
    AudioPart audio{*this};
    MixerPart mixer{*this};
    SoftMixOutputPart output{engine};
};

// ---- BasePart ----

int BasePart::OpenDevices(const char* capture, const char* playback) {
    std::lock_guard<std::mutex> lock(m_module.controlLock);
    return m_module.engine.OpenDevices(capture, playback) ? 0 : 1;
}
bool BasePart::IsRunning() {
    return m_module.engine.IsRunning();
}
void BasePart::SetMicMode(bool software) {
    m_module.engine.SetSoftMixing(software);
}
int BasePart::Start(int) {
    return m_module.StartMix() ? 0 : 1;
}
void BasePart::StartLevelMonitor() {
    m_module.engine.SetLevelMonitor(true);
}
void BasePart::Stop() {
    m_module.StopMix();
}
void BasePart::StopLevelMonitor() {
    m_module.engine.SetLevelMonitor(false);
}

// ---- AudioPart ----

int AudioPart::GetCaptureDevices(DeviceList** list) {
    const std::vector<ListedDevice> devices = m_module.engine.ListSources();
    std::lock_guard<std::mutex> lock(m_lock);
    DeviceList* filled = m_capture.Fill(devices);
    if (list) *list = filled;
    return 0;
}
int AudioPart::GetPlaybackDevices(DeviceList** list) {
    const std::vector<ListedDevice> devices = m_module.engine.ListSinks();
    std::lock_guard<std::mutex> lock(m_lock);
    DeviceList* filled = m_playback.Fill(devices);
    if (list) *list = filled;
    return 0;
}
void AudioPart::SetMicValueListener(IMicValueListener* listener) {
    m_module.engine.SetMicValueListener(listener);
}
int AudioPart::EnableLevelMonitor(bool on) {
    if (on && m_module.engine.ListSources().empty()) return -1;
    m_module.engine.SetListenThrough(on);
    return 0;
}
void AudioPart::EnableEffects(bool on) {
    m_module.engine.Voice().EnableEffects(on);
}
int AudioPart::SetParameter(const char* name, float value) {
    return m_module.engine.Voice().SetParameter(name, value);
}
int AudioPart::SetStringParameter(const char* name, const char* value) {
    return m_module.engine.Voice().SetStringParameter(name, value);
}

// ---- MixerPart ----

void MixerPart::GetMicVolume(float* volume) {
    float level = 0.0f;
    bool mute = false;
    if (!m_module.engine.System().GetVolume(sound::DeviceKind::Source, m_module.engine.SourceName(), level,
                                            mute))
        level = 0.0f;
    if (volume) *volume = level;
}
void MixerPart::SetMicVolume(float volume) {
    (void)m_module.engine.System().SetVolume(sound::DeviceKind::Source, m_module.engine.SourceName(), volume);
}
bool MixerPart::GetMicMute(bool* mute) {
    float level = 0.0f;
    bool muted = false;
    if (!m_module.engine.System().GetVolume(sound::DeviceKind::Source, m_module.engine.SourceName(), level,
                                            muted))
        return false;
    if (mute) *mute = muted;
    return true;
}
bool MixerPart::SetMicMute(bool mute) {
    return m_module.engine.System().SetMute(sound::DeviceKind::Source, m_module.engine.SourceName(), mute);
}

bool MixerPart::CheckMicrophone(const char* device) {
    MixEngine& engine = m_module.engine;
    if (!engine.HasServer()) return false;
    std::string name = engine.SourceName();
    if (device && *device) {
        bool found = false;
        for (const ListedDevice& listed : engine.ListSources()) {
            if (listed.shown == device) {
                name = listed.name;
                found = true;
            }
        }
        if (!found) return false;
    }
    DeliveryCheck check;
    std::unique_ptr<sound::SoundStream> stream =
        engine.System().CreateCapture(name, sound::StreamFormat{kMixRate, kMixChannels, 20}, &check);
    if (!stream || !stream->Start()) return false;
    for (int waited = 0; waited < kMicrophoneCheckMs && !check.delivered.load(); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stream->Stop();
    return check.delivered.load();
}

bool MixerPart::StartSoftMixing(const char* device, DeviceList** list, int* index, bool* on) {
    MixEngine& engine = m_module.engine;
    const std::vector<ListedDevice> devices = engine.ListSources();
    bool chosen = true;
    {
        std::lock_guard<std::mutex> lock(m_module.controlLock);
        if (device) chosen = engine.ChooseSource(device);
    }
    const std::string current = engine.SourceShown();
    int at = -1;
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].shown == current) at = static_cast<int>(i);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        DeviceList* filled = m_list.Fill(devices);
        if (list) *list = filled;
    }
    if (index) *index = at;
    if (!chosen || at < 0) return false;
    engine.SetSoftMixing(true);
    if (on) *on = true;
    return true;
}

void MixerPart::StopSoftMixing(bool* on) {
    m_module.engine.SetSoftMixing(false);
    if (on) *on = false;
}

void MixerPart::Uninit() {
    m_module.engine.SetSoftMixing(false);
}

// ---- The manager ----

class Manager final : public ISoundModuleManager {
public:
    int Init() override {
        if (!m_module) m_module = std::make_unique<Module>();
        return 0;
    }
    void Release() override {
        if (m_module) m_module->Shut();
        m_module.reset();
        delete this;
    }
    int Reserved2() override { return 0; }
    IPartBase* GetIPartBaseFunc() override { return m_module ? &m_module->base : nullptr; }
    IPartAudio* GetIPartAudio() override { return m_module ? &m_module->audio : nullptr; }
    IPartPlayerBase* GetIPartPlayerBase() override { return m_module ? &m_module->song : nullptr; }
    IPartPlayerAdv* GetIPartPlayerAdv() override { return m_module ? &m_module->advanced : nullptr; }
    int Reserved7() override { return 0; }
    int Reserved8() override { return 0; }
    int Reserved9() override { return 0; }
    int Reserved10() override { return 0; }
    int Reserved11() override { return 0; }
    int Reserved12() override { return 0; }
    int Reserved13() override { return 0; }
    int Reserved14() override { return 0; }
    int Reserved15() override { return 0; }
    int Reserved16() override { return 0; }
    int Reserved17() override { return 0; }
    int Reserved18() override { return 0; }
    int InitGradeModule(IAvGradeListener* listener, const char*) override {
        // The scoring hears the microphone whatever the mixing, while it has a song to score.
        return m_module && m_module->grade.Init(listener) ? 0 : 1;
    }
    void UninitGradeModule() override {
        if (m_module) m_module->grade.Uninit();
    }
    IPartGrade* GetIPartGrade() override {
        return m_module && m_module->grade.Running() ? &m_module->grade : nullptr;
    }
    int InitSoftMixOutput() override { return m_module ? 0 : 1; }
    void UninitSoftMixOutput() override {
        if (!m_module) return;
        m_module->output.StopOutput();
        m_module->output.RemoveWriteListener();
    }
    IPartSoftMixOutput* GetIPartSoftMixOutput() override { return m_module ? &m_module->output : nullptr; }
    int InitMixer() override { return m_module && m_module->engine.HasServer() ? 0 : 1; }
    void UninitMixer() override {
        if (m_module) m_module->mixer.Uninit();
    }
    IPartMixer* GetIPartMixer() override { return m_module ? &m_module->mixer : nullptr; }

private:
    ~Manager() = default;
    std::unique_ptr<Module> m_module;
};

}  // namespace
}  // namespace soundmodule

VEXA_MODULE_EXPORT ISoundModuleManager* CreateSoundModuleManagerObject() {
    return new soundmodule::Manager();
}

// Every export of the list is defined with its listed type: the manager's creator here, the converter's in
// ConvertObject.cpp.
VEXA_MODULE_EXPORT IConvertObject* CreateConvertObject();
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/SoundModuleExports.def"
