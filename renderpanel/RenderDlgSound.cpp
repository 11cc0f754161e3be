// The render panel's sound settings: the capture and playback devices, hardware or software mixing, the
// microphone set-up message and the push of the stored voice settings as the module's "LINE_" parameters.
// Every stored value reaches the module through the conversion helper (audio/SoundEffectSettings), so that
// the audio page and this push always send the same numbers. UI thread.
#include <cstring>
#include <string>

#include "audio/SoundEffectSettings.h"
#include "audioui/MicDialogs.h"
#include "audioui/StoredEffectValues.h"
#include "core/Logger.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/IPartAudio.h"
#include "interfaces/IPartBase.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/SoundParts.h"
#include "renderpanel/PanelNoticesHost.h"
#include "renderpanel/RenderDlg.h"

namespace {

using soundfx::EffectSlider;
using soundfx::ReverbEnv;

// Shown when the stored capture device cannot be opened.
constexpr UINT kDeviceOpenFailed = 539;
constexpr UINT kInformationBox = 64;

// The index of the last entry equal byte-wise to name; -1 when none is or the list is empty. When none is,
// the first entry becomes the stored name unless it is empty.
int PickDevice(const DeviceList* list, const std::string& stored, CString& storedName) {
    if (list == nullptr || list->names == nullptr || list->count <= 0) return -1;
    int found = -1;
    for (int i = 0; i < list->count; ++i)
        if (list->names[i] != nullptr && stored == list->names[i]) found = i;
    if (found >= 0) return found;
    if (list->names[0] != nullptr && list->names[0][0] != '\0') storedName = CString(list->names[0]);
    return 0;
}

float Sent(EffectSlider slider, int stored) {
    return soundfx::SentFromStored(slider, stored);
}

// The stored value of a slider that depends on the reverb environment, sent as the module takes it.
float SentForEnv(ReverbEnv env, EffectSlider slider) {
    return Sent(slider, storedfx::Get(soundfx::ReverbKey(env, slider), soundfx::DefaultStored(slider, env)));
}

float SentPlain(EffectSlider slider) {
    return Sent(slider,
                storedfx::Get(soundfx::SettingKey(slider), soundfx::DefaultStored(slider, ReverbEnv::Ktv)));
}

}  // namespace

bool CRenderDlg::SoundSettingsLocked() {
    return IsRecording() || m_song->playerState.load() == kPaused || m_song->playerState.load() == kPlaying;
}

void CRenderDlg::SelectAudioDevices() {
    IPartAudio* audio = partAudio.load();
    if (SoundSettingsLocked() || audio == nullptr) return;
    UserSettings& settings = *UserSettings::Instance();
    CString input = settings.GetMicInput();
    CString output = settings.GetMicOutput();
    const std::string storedInput = input.ToUtf8();
    const std::string storedOutput = output.ToUtf8();

    DeviceList* captures = nullptr;
    (void)audio->GetCaptureDevices(&captures);
    const int captureIndex = PickDevice(captures, storedInput, input);
    if (captureIndex >= 0) settings.SetMicInput(input);
    DeviceList* playbacks = nullptr;
    (void)audio->GetPlaybackDevices(&playbacks);
    const int playbackIndex = PickDevice(playbacks, storedOutput, output);
    if (playbackIndex >= 0) settings.SetMicOutput(output);

    IPartBase* base = partBase.load();
    if (base == nullptr) return;
    base->Stop();
    const char* playbackName = playbackIndex >= 0 ? playbacks->names[playbackIndex] : nullptr;
    if (captureIndex >= 0)
        (void)base->OpenDevices(captures->names[captureIndex], playbackName);
    else if (playbackIndex >= 0)
        (void)base->OpenDevices(nullptr, playbackName);
    (void)base->Start(1);
    settings.SetSoftMixOn(settings.GetMixerFirstType() == kMixerSoftware ? 1 : 0);
    SoftWareMixInit();
    InitVolumeSliders();
}

void CRenderDlg::SetSoftwareMixing(int mode) {
    UserSettings& settings = *UserSettings::Instance();
    IPartMixer* mixer = partMixer.load();
    IPartBase* base = partBase.load();
    if (mode == 1) {
        if (settings.GetMixerFirstType() != kMixerSoftware && mixer != nullptr) {
            DeviceList* list = nullptr;
            int index = -1;
            bool on = true;
            (void)mixer->StartSoftMixing(nullptr, &list, &index, &on);
        }
        settings.SetMixerFirstType(kMixerSoftware);
        settings.SetSoftMixOn(1);
        if (base != nullptr) base->SetMicMode(true);
        if (partAudio.load() != nullptr) SoftWareMixInit();
        return;
    }
    if (settings.GetMixerFirstType() != kMixerHardware && mixer != nullptr) {
        bool on = false;
        mixer->StopSoftMixing(&on);
    }
    settings.SetMixerFirstType(kMixerHardware);
    settings.SetSoftMixOn(0);
    if (base != nullptr) base->SetMicMode(false);
}

LRESULT CRenderDlg::OnMicSetup(WPARAM wParam, LPARAM) {
    IPartMixer* mixer = partMixer.load();
    if (SoundSettingsLocked() || mixer == nullptr) return 0;
    UserSettings& settings = *UserSettings::Instance();
    const int type = settings.GetMixerFirstType();
    if (type == kMixerHardware) {
        bool on = false;
        mixer->StopSoftMixing(&on);
        settings.SetSoftMixOn(0);
    } else if (type == kMixerSoftware) {
        DeviceList* list = nullptr;
        int index = -1;
        bool on = true;
        const bool started = mixer->StartSoftMixing(nullptr, &list, &index, &on);
        if (started && list != nullptr && on && list->count > 1 && wParam == 1) {
            CSetOneMicDlg dialog(index, list, this);
            (void)dialog.DoModal();
        }
        settings.SetSoftMixOn(1);
    }
    IPartBase* base = partBase.load();
    if (type > 0 && base != nullptr) {
        base->Stop();
        const CString device = settings.GetMicInput();
        const std::string name = device.ToUtf8();
        if (base->OpenDevices(name.c_str(), nullptr) != 0)
            (void)Hosts().notices.ShowMessageBox(LoadResString(kDeviceOpenFailed), device, kInformationBox);
        else
            settings.SetMicInput(device);
        (void)base->Start(1);
    }
    SoftWareMixInit();
    return 0;
}

void CRenderDlg::SoftWareMixInit() {
    if (soundModuleManager.load() == nullptr) return;
    UserSettings& settings = *UserSettings::Instance();
    const bool soft = settings.GetSoftMixOn() != 0;
    if (IPartBase* base = partBase.load(); base != nullptr) base->SetMicMode(soft);
    IPartAudio* audio = partAudio.load();
    if (audio == nullptr) return;
    if (!soft) {
        audio->EnableEffects(false);
        return;
    }
    audio->EnableEffects(true);
    (void)audio->SetParameter("LINE_enableNS", static_cast<float>(settings.GetMicEnableNS()));
    (void)audio->SetParameter("LINE_enableReverb", 1.0f);
    const CString style = settings.GetMicReverbIRSelect();
    const std::string styleText = style.ToUtf8();
    (void)audio->SetStringParameter("LINE_reverbIRSelect", styleText.c_str());
    const int reverbType = settings.GetMicReverbType();
    (void)audio->SetParameter("LINE_reverbType", static_cast<float>(reverbType));
    ReverbEnv env = ReverbEnv::Ktv;
    // The stored style is compared exactly: a text the module would not know skips its rows.
    if (soundfx::EnvFromText(style, false, env)) {
        const EffectSlider dry = reverbType != 0 ? EffectSlider::DryVolume : EffectSlider::DryDb;
        const EffectSlider wet = reverbType != 0 ? EffectSlider::ReverbVolume : EffectSlider::WetDb;
        (void)audio->SetParameter(soundfx::Scale(dry).parameter, SentForEnv(env, dry));
        (void)audio->SetParameter(soundfx::Scale(wet).parameter, SentForEnv(env, wet));
        (void)audio->SetParameter("LINE_Delay_totalTime", SentForEnv(env, EffectSlider::DelayTotal));
    }
    const bool advanced = settings.GetMicAdvanced() != 0;
    // Without the advanced settings the module gets the neutral values the page starts from.
    (void)audio->SetParameter("LINE_BBE_lowIndex", advanced ? SentPlain(EffectSlider::ExciterLow) : 3.0f);
    (void)audio->SetParameter("LINE_BBE_highIndex", advanced ? SentPlain(EffectSlider::ExciterHigh) : 2.0f);
    (void)audio->SetParameter("LINE_Delay_interTime",
                              advanced ? SentPlain(EffectSlider::DelayInterval) : 0.17f);
    const int preset = settings.GetMicEQ();
    (void)audio->SetParameter("LINE_EQ_presetStyle", advanced ? static_cast<float>(preset) : 0.0f);
    if (advanced && preset == 0) {
        std::vector<CString> gains;
        DoEQSettings(gains);
    }
    (void)audio->SetParameter("LINE_Compressor_output",
                              advanced ? SentPlain(EffectSlider::CompressorOutput) : -2.0f);
    if (audio->SetParameter("LINE_Compressor_ratio",
                            advanced ? SentPlain(EffectSlider::CompressorRatio) : 4.0f) != 0)
        LOG_AT(LOG_ERROR, "SoftWareMixInit line_dll 设置失败\n");
}

void CRenderDlg::DoEQSettings(std::vector<CString>& texts) {
    texts.clear();
    UserSettings& settings = *UserSettings::Instance();
    float gains[eqpresets::kBandCount];
    if (!soundfx::ParseEqGains(soundfx::EqPresetText(settings.GetMicEQ(), settings.GetMicEQSetting()), gains))
        return;
    IPartAudio* audio = partAudio.load();
    for (int band = 0; band < eqpresets::kBandCount; ++band) {
        texts.push_back(soundfx::BandText(gains[band]));
        if (audio == nullptr) continue;
        const std::string name = soundfx::BandParameter(band).ToUtf8();
        const int result = audio->SetParameter(name.c_str(), gains[band]);
        if (band == eqpresets::kBandCount - 1 && result != 0)
            LOG_AT(LOG_ERROR, "CRenderDlg::DoEQSettings error");
    }
}
