// What a write of an effect setting costs now that the store's change hook republishes the frame tick's
// effect settings: a setter with nobody observing, a setter of a published key (one publication each), and
// the colour page's six values written one by one or inside one change batch (one publication).
#include <benchmark/benchmark.h>

#include "core/UserSettings.h"
#include "video/EffectSettingsPublisher.h"

namespace {

void BM_WriteUnobserved(benchmark::State& state) {
    UserSettings& s = *UserSettings::Instance();
    s.SetChangeHook(nullptr, {});
    int value = 0;
    for (auto _ : state) s.SetFocusZoom(++value & 63);
}
BENCHMARK(BM_WriteUnobserved);

void BM_WritePublished(benchmark::State& state) {
    UserSettings& s = *UserSettings::Instance();
    StartPublishingEffectSettings();
    int value = 0;
    for (auto _ : state) s.SetFocusZoom(++value & 63);
    s.SetChangeHook(nullptr, {});
}
BENCHMARK(BM_WritePublished);

void WriteColourValues(UserSettings& s, int value) {
    s.SetSetColorBright(100 + value);
    s.SetSetColorContrast(100 + value);
    s.SetSetColorSturation(100 + value);
    s.SetSetColorRed(value);
    s.SetSetColorGreen(value);
    s.SetSetColorBlue(value);
}

void BM_WriteSixPublishedKeys(benchmark::State& state) {
    UserSettings& s = *UserSettings::Instance();
    StartPublishingEffectSettings();
    int value = 0;
    for (auto _ : state) WriteColourValues(s, ++value & 63);
    s.SetChangeHook(nullptr, {});
}
BENCHMARK(BM_WriteSixPublishedKeys);

void BM_WriteSixPublishedKeysInOneBatch(benchmark::State& state) {
    UserSettings& s = *UserSettings::Instance();
    StartPublishingEffectSettings();
    int value = 0;
    for (auto _ : state) {
        const UserSettings::ChangeBatch batch;
        WriteColourValues(s, ++value & 63);
    }
    s.SetChangeHook(nullptr, {});
}
BENCHMARK(BM_WriteSixPublishedKeysInOneBatch);

}  // namespace

BENCHMARK_MAIN();
