#include "video/EffectSettingsPublisher.h"

#include <mutex>

#include "core/SettingsKey.h"
#include "core/UserSettings.h"
#include "video/FrameNeighbours.h"

namespace {

constexpr SettingsKey kPublishedKeys[] = {
#define FRAME_EFFECT_FLAG(field, key, def) SettingsKey::key,
#define FRAME_EFFECT_INT(field, key, def) SettingsKey::key,
#include "interfaces/FrameEffectSettings.def"
};

}  // namespace

FrameEffectSettings ReadStoredEffectSettings() {
    const UserSettings& s = *UserSettings::Instance();
    FrameEffectSettings e;
#define FRAME_EFFECT_FLAG(field, key, def) e.field = s.Get##key() != 0;
#define FRAME_EFFECT_INT(field, key, def) e.field = s.Get##key();
#include "interfaces/FrameEffectSettings.def"
    return e;
}

void PublishStoredEffectSettings() {
    static std::mutex publishing;
    std::lock_guard lock(publishing);
    FrameNeighbours::PublishEffectSettings(ReadStoredEffectSettings());
}

void StartPublishingEffectSettings() {
    UserSettings::Instance()->SetChangeHook(&PublishStoredEffectSettings, kPublishedKeys);
    PublishStoredEffectSettings();
}
