/*
 * Each name is matched exactly, case included, and leads to one effect's setter, whose yes or no
 * becomes the result. A name is judged before its value, so an unknown name never reports a
 * refused value.
 */
#include "modules/SoundModule/VoiceParameters.h"

#include <cmath>
#include <cstring>

namespace soundmodule {

namespace {

constexpr char kBandPrefix[] = "LINE_EQ_bandGain";

VoiceParameters::Result Outcome(bool applied) {
    return applied ? VoiceParameters::kApplied : VoiceParameters::kRefusedValue;
}

}  // namespace

VoiceParameters::VoiceParameters(int rate)
    : m_noise(rate), m_equalizer(rate), m_exciter(rate), m_compressor(rate), m_echo(rate) {}

VoiceParameters::Result VoiceParameters::Set(const char* name, float value) {
    if (!name) return kUnknownName;
    if (std::strcmp(name, "LINE_enableNS") == 0) return Outcome(m_noise.SetEnabled(value));
    if (std::strcmp(name, "LINE_EQ_presetStyle") == 0) {
        // These tests come before the cast because converting NaN or an out-of-range float to int
        // is undefined; when one fails, && skips SetPreset.
        const bool whole = std::isfinite(value) && value == std::floor(value) && value >= 0.0f &&
                           value < eqpresets::kPresetCount;
        return Outcome(whole && m_equalizer.SetPreset(static_cast<int>(value)));
    }
    // sizeof counts the terminating zero, hence the - 1.
    if (std::strncmp(name, kBandPrefix, sizeof kBandPrefix - 1) == 0) {
        const char* digit = name + sizeof kBandPrefix - 1;
        // Exactly one digit may follow: "LINE_EQ_bandGain7" sets band 7, while
        // "LINE_EQ_bandGain10" is unknown. With the bare prefix, digit[0] is the terminator and
        // the test stops before reading past it.
        if (digit[0] < '0' || digit[0] > '9' || digit[1] != '\0') return kUnknownName;
        return Outcome(m_equalizer.SetBandGain(digit[0] - '0', value));
    }
    if (std::strcmp(name, "LINE_BBE_lowIndex") == 0) return Outcome(m_exciter.SetLowIndex(value));
    if (std::strcmp(name, "LINE_BBE_highIndex") == 0) return Outcome(m_exciter.SetHighIndex(value));
    if (std::strcmp(name, "LINE_Compressor_output") == 0) return Outcome(m_compressor.SetThreshold(value));
    if (std::strcmp(name, "LINE_Compressor_ratio") == 0) return Outcome(m_compressor.SetRatio(value));
    if (std::strcmp(name, "LINE_Delay_interTime") == 0) return Outcome(m_echo.SetInterval(value));
    if (std::strcmp(name, "LINE_Delay_totalTime") == 0) return Outcome(m_echo.SetLength(value));
    return kUnknownName;
}

}  // namespace soundmodule
