#include "modules/SoundModule/VoiceChain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/PlatformLog.h"

namespace soundmodule {
namespace {

// A reverb or algorithm change cross-fades over this long.
constexpr int kReverbFadeMs = 10;

// The parameters of the stages that are wired in separately: accepted and kept nowhere until then.
constexpr const char* kPassThroughNames[] = {
    "LINE_enableNS",      "LINE_Delay_interTime",   "LINE_Delay_totalTime",  "LINE_BBE_lowIndex",
    "LINE_BBE_highIndex", "LINE_Compressor_output", "LINE_Compressor_ratio", "LINE_EQ_presetStyle",
    "LINE_EQ_bandGain0",  "LINE_EQ_bandGain1",      "LINE_EQ_bandGain2",     "LINE_EQ_bandGain3",
    "LINE_EQ_bandGain4",  "LINE_EQ_bandGain5",      "LINE_EQ_bandGain6",     "LINE_EQ_bandGain7",
    "LINE_EQ_bandGain8",  "LINE_EQ_bandGain9",
};

bool IsSwitch(float value) {
    return value == 0.0f || value == 1.0f;
}

bool InRange(float value, float low, float high) {
    return std::isfinite(value) && value >= low && value <= high;
}

float FromDb(float db) {
    return std::pow(10.0f, db / 20.0f);
}

}  // namespace

VoiceChain::VoiceChain(int rate, int maxFrames)
    : m_rate(rate),
      m_maxFrames(std::max(1, maxFrames)),
      m_reverb(m_maxFrames, rate * kReverbFadeMs / 1000),
      m_mono(static_cast<std::size_t>(m_maxFrames)) {
    std::lock_guard<std::mutex> lock(m_lock);
    BuildReverb(m_room, m_algorithm);
    ApplyGains();
}

int VoiceChain::SetParameter(const char* name, float value) {
    if (!name) return 1;
    std::lock_guard<std::mutex> lock(m_lock);
    if (std::strcmp(name, "LINE_enableReverb") == 0) {
        if (!IsSwitch(value)) return 1;
        m_reverbOn.store(value != 0.0f);
        return 0;
    }
    if (std::strcmp(name, "LINE_reverbType") == 0) {
        if (!IsSwitch(value)) return 1;
        const ReverbAlgorithm algorithm = value != 0.0f ? ReverbAlgorithm::Quality : ReverbAlgorithm::Speed;
        if (algorithm != m_algorithm) BuildReverb(m_room, algorithm);
        ApplyGains();
        return 0;
    }
    struct Gain {
        const char* name;
        float low, high;
        float* stored;
    };
    const Gain gains[] = {
        {"LINE_dryVolume", 0, 200, &m_dryPercent},
        {"LINE_reverbVolume", 0, 200, &m_wetPercent},
        {"LINE_Reverb_dryDB", -50, 0, &m_dryDb},
        {"LINE_Reverb_wetDB", -50, 0, &m_wetDb},
    };
    for (const Gain& gain : gains) {
        if (std::strcmp(name, gain.name) != 0) continue;
        if (!InRange(value, gain.low, gain.high)) return 1;
        *gain.stored = value;
        ApplyGains();
        return 0;
    }
    for (const char* known : kPassThroughNames)
        if (std::strcmp(name, known) == 0) return std::isfinite(value) ? 0 : 1;
    return 1;
}

int VoiceChain::SetStringParameter(const char* name, const char* value) {
    if (!name || !value || std::strcmp(name, "LINE_reverbIRSelect") != 0) return 1;
    ReverbRoom room;
    if (std::strcmp(value, "KTV") == 0) {
        room = ReverbRoom::Ktv;
    } else if (std::strcmp(value, "HIFI") == 0) {
        room = ReverbRoom::Hifi;
    } else if (std::strcmp(value, "CD") == 0) {
        room = ReverbRoom::Cd;
    } else {
        platform_log::Write(platform_log::Level::Error,
                            "Sound module: reverb environment <%s> is not known (KTV, HIFI or CD).", value);
        return 1;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    if (room != m_room) BuildReverb(room, m_algorithm);
    return 0;
}

void VoiceChain::ApplyGains() {
    if (m_algorithm == ReverbAlgorithm::Quality) {
        m_reverb.SetGains(m_dryPercent / 100.0f, m_wetPercent / 100.0f);
    } else {
        m_reverb.SetGains(FromDb(m_dryDb), FromDb(m_wetDb));
    }
}

void VoiceChain::BuildReverb(ReverbRoom room, ReverbAlgorithm algorithm) {
    m_reverb.Publish(MakeReverbEngine(room, algorithm, m_rate));
    m_room = room;
    m_algorithm = algorithm;
}

void VoiceChain::Process(std::int16_t* samples, int frames, int channels) {
    const bool effects = m_effects.load(std::memory_order_relaxed);
    IVoiceTap* tap = m_tap.load(std::memory_order_acquire);
    if (!effects) m_reverbRan = false;
    if (!effects && !tap) return;
    for (int done = 0; done < frames;) {
        const int chunk = std::min(m_maxFrames, frames - done);
        std::int16_t* block = samples + static_cast<std::size_t>(done) * channels;
        for (int i = 0; i < chunk; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c) sum += block[i * channels + c];
            m_mono[static_cast<std::size_t>(i)] = sum / (32768.0f * channels);
        }
        if (!effects) {
            tap->OnVoice(m_mono.data(), chunk);
        } else {
            ProcessMono(m_mono.data(), chunk);
            for (int i = 0; i < chunk; ++i) {
                const float scaled = std::round(m_mono[static_cast<std::size_t>(i)] * 32768.0f);
                const auto value = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
                for (int c = 0; c < channels; ++c) block[i * channels + c] = value;
            }
        }
        done += chunk;
    }
}

void VoiceChain::ProcessMono(float* voice, int frames) {
    m_noiseSuppression.Process(voice, frames);
    if (IVoiceTap* tap = m_tap.load(std::memory_order_acquire)) tap->OnVoice(voice, frames);
    const bool effects = m_effects.load(std::memory_order_relaxed);
    const bool reverb = effects && m_reverbOn.load(std::memory_order_relaxed);
    if (reverb && !m_reverbRan) m_reverb.Reset();
    m_reverbRan = reverb;
    if (!effects) return;
    m_equaliser.Process(voice, frames);
    m_exciter.Process(voice, frames);
    m_compressor.Process(voice, frames);
    if (reverb) {
        m_echo.Process(voice, frames);
        m_reverb.Process(voice, frames);
    }
}

}  // namespace soundmodule
