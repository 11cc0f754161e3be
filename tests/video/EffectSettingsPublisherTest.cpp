// The effect settings the frame tick follows, read from the settings store: every key lands in its own field
// (a key read into a neighbour's field would move another effect's slider), a publication is what the next
// tick's snapshot holds, and once the publisher follows the store a writer's setter alone reaches the
// snapshot, while a key the tick does not follow leaves it alone.
#include <gtest/gtest.h>

#include "core/UserSettings.h"
#include "video/EffectSettingsPublisher.h"
#include "video/FrameNeighbours.h"

namespace {

struct Key {
    const char* name;
    int (*field)(const FrameEffectSettings&);
    void (*store)(UserSettings&, int);
};

// clang-format off
const Key kKeys[] = {
    {"EnableSnowing", [](const FrameEffectSettings& e) { return int(e.snowing); }, [](UserSettings& s, int v) { s.SetEnableSnowing(v); }},
    {"EnableFIRE1", [](const FrameEffectSettings& e) { return int(e.fire1); }, [](UserSettings& s, int v) { s.SetEnableFIRE1(v); }},
    {"EnableFIRE2", [](const FrameEffectSettings& e) { return int(e.fire2); }, [](UserSettings& s, int v) { s.SetEnableFIRE2(v); }},
    {"EnableXRAY", [](const FrameEffectSettings& e) { return int(e.xray); }, [](UserSettings& s, int v) { s.SetEnableXRAY(v); }},
    {"EnableMutliChannel", [](const FrameEffectSettings& e) { return int(e.multiChannel); }, [](UserSettings& s, int v) { s.SetEnableMutliChannel(v); }},
    {"EnableMirror", [](const FrameEffectSettings& e) { return int(e.mirror); }, [](UserSettings& s, int v) { s.SetEnableMirror(v); }},
    {"EnableDigImage", [](const FrameEffectSettings& e) { return int(e.digImage); }, [](UserSettings& s, int v) { s.SetEnableDigImage(v); }},
    {"EnableDoubleImage", [](const FrameEffectSettings& e) { return int(e.doubleImage); }, [](UserSettings& s, int v) { s.SetEnableDoubleImage(v); }},
    {"EnableSlimFace", [](const FrameEffectSettings& e) { return int(e.slimFace); }, [](UserSettings& s, int v) { s.SetEnableSlimFace(v); }},
    {"EnableMagnifyEyes", [](const FrameEffectSettings& e) { return int(e.magnifyEyes); }, [](UserSettings& s, int v) { s.SetEnableMagnifyEyes(v); }},
    {"EnableSmoothFace", [](const FrameEffectSettings& e) { return int(e.smoothFace); }, [](UserSettings& s, int v) { s.SetEnableSmoothFace(v); }},
    {"FilterMagnifyEyes", [](const FrameEffectSettings& e) { return e.magnifyEyesLevel; }, [](UserSettings& s, int v) { s.SetFilterMagnifyEyes(v); }},
    {"FilterCheekbones", [](const FrameEffectSettings& e) { return e.cheekbones; }, [](UserSettings& s, int v) { s.SetFilterCheekbones(v); }},
    {"FilterCheek", [](const FrameEffectSettings& e) { return e.cheek; }, [](UserSettings& s, int v) { s.SetFilterCheek(v); }},
    {"FilterChin", [](const FrameEffectSettings& e) { return e.chin; }, [](UserSettings& s, int v) { s.SetFilterChin(v); }},
    {"FilterSmooth", [](const FrameEffectSettings& e) { return e.smooth; }, [](UserSettings& s, int v) { s.SetFilterSmooth(v); }},
    {"FilterWhitening", [](const FrameEffectSettings& e) { return e.whitening; }, [](UserSettings& s, int v) { s.SetFilterWhitening(v); }},
    {"FilterSharpen", [](const FrameEffectSettings& e) { return e.sharpen; }, [](UserSettings& s, int v) { s.SetFilterSharpen(v); }},
    {"FilterBody", [](const FrameEffectSettings& e) { return e.body; }, [](UserSettings& s, int v) { s.SetFilterBody(v); }},
    {"FocusZoom", [](const FrameEffectSettings& e) { return e.focusZoom; }, [](UserSettings& s, int v) { s.SetFocusZoom(v); }},
    {"FocusHor", [](const FrameEffectSettings& e) { return e.focusHor; }, [](UserSettings& s, int v) { s.SetFocusHor(v); }},
    {"FocusVer", [](const FrameEffectSettings& e) { return e.focusVer; }, [](UserSettings& s, int v) { s.SetFocusVer(v); }},
    {"FlipHorizontal", [](const FrameEffectSettings& e) { return int(e.flipHorizontal); }, [](UserSettings& s, int v) { s.SetFlipHorizontal(v != 0); }},
    {"FlipVertical", [](const FrameEffectSettings& e) { return int(e.flipVertical); }, [](UserSettings& s, int v) { s.SetFlipVertical(v != 0); }},
    {"EnableSetColor", [](const FrameEffectSettings& e) { return int(e.setColor); }, [](UserSettings& s, int v) { s.SetEnableSetColor(v); }},
    {"SetColorMode", [](const FrameEffectSettings& e) { return e.setColorMode; }, [](UserSettings& s, int v) { s.SetCustomColorOn(v); }},
    {"SetColorRed", [](const FrameEffectSettings& e) { return e.red; }, [](UserSettings& s, int v) { s.SetSetColorRed(v); }},
    {"SetColorGreen", [](const FrameEffectSettings& e) { return e.green; }, [](UserSettings& s, int v) { s.SetSetColorGreen(v); }},
    {"SetColorBlue", [](const FrameEffectSettings& e) { return e.blue; }, [](UserSettings& s, int v) { s.SetSetColorBlue(v); }},
    {"SetColorBright", [](const FrameEffectSettings& e) { return e.bright; }, [](UserSettings& s, int v) { s.SetSetColorBright(v); }},
    {"SetColorContrast", [](const FrameEffectSettings& e) { return e.contrast; }, [](UserSettings& s, int v) { s.SetSetColorContrast(v); }},
    {"SetColorSturation", [](const FrameEffectSettings& e) { return e.saturation; }, [](UserSettings& s, int v) { s.SetSetColorSturation(v); }},
    {"EnableShowVscapOutput", [](const FrameEffectSettings& e) { return int(e.showScreenCaptureOutput); }, [](UserSettings& s, int v) { s.SetEnableShowVscapOutput(v); }},
};
// clang-format on

// Keys of the store the tick does not follow.
const struct {
    const char* name;
    void (*store)(UserSettings&);
} kUnpublished[] = {
    {"EnableyModel", [](UserSettings& s) { s.SetEnableyModel(s.GetEnableyModel() + 1); }},
    {"MicEnableNS", [](UserSettings& s) { s.SetMicEnableNS(s.GetMicEnableNS() == 0 ? 1 : 0); }},
    {"DeskAlpha", [](UserSettings& s) { s.SetDeskAlpha(s.GetDeskAlpha() + 1); }},
    {"SetColorHue", [](UserSettings& s) { s.SetSetColorHue(s.GetSetColorHue() + 1); }},
    {"SetColorIndex", [](UserSettings& s) { s.SetSetColorIndex(s.GetSetColorIndex() + 1); }},
    {"TextEffectOn", [](UserSettings& s) { s.SetTextEffectOn(s.GetTextEffectOn() == 0 ? 1 : 0); }},
};

// The publisher following the store for one test.
struct Following {
    Following() { StartPublishingEffectSettings(); }
    ~Following() { UserSettings::Instance()->SetChangeHook(nullptr, {}); }
    Following(const Following&) = delete;
    Following& operator=(const Following&) = delete;
};

// A snapshot no store holds, to see whether anything was published after it.
FrameEffectSettings Marker() {
    FrameEffectSettings marker;
    marker.focusZoom = -12345;
    return marker;
}

}  // namespace

TEST(EffectSettingsPublisherTest, EveryStoredKeyLandsInItsOwnField) {
    UserSettings& store = *UserSettings::Instance();
    for (const Key& key : kKeys) {
        const FrameEffectSettings before = ReadStoredEffectSettings();
        const int old = key.field(before);
        // A flag's other state, and a value the field did not hold.
        const int changed = old == 0 ? 1 : 0;
        key.store(store, changed);
        const FrameEffectSettings after = ReadStoredEffectSettings();
        EXPECT_EQ(key.field(after), changed) << key.name;
        for (const Key& other : kKeys) {
            if (&other == &key) continue;
            EXPECT_EQ(other.field(after), other.field(before)) << key.name << " moved " << other.name;
        }
        key.store(store, old);
    }
}

TEST(EffectSettingsPublisherTest, APublicationIsWhatTheNextTickSees) {
    UserSettings& store = *UserSettings::Instance();
    // Without the publisher following the store, only a publication reaches the tick.
    store.SetChangeHook(nullptr, {});
    const int zoom = store.GetFocusZoom();
    store.SetFocusZoom(zoom + 25);
    EXPECT_NE(ReadFrameTickFlags().effects.focusZoom, zoom + 25) << "not yet published";
    PublishStoredEffectSettings();
    EXPECT_EQ(ReadFrameTickFlags().effects, ReadStoredEffectSettings());
    EXPECT_EQ(ReadFrameTickFlags().effects.focusZoom, zoom + 25);
    store.SetFocusZoom(zoom);
    PublishStoredEffectSettings();
}

TEST(EffectSettingsPublisherTest, AWriteThroughTheStoresSetterReachesTheNextTickWithoutAPublication) {
    const Following following;
    EXPECT_EQ(ReadFrameTickFlags().effects, ReadStoredEffectSettings())
        << "published when it starts following";
    UserSettings& store = *UserSettings::Instance();
    for (const Key& key : kKeys) {
        const int old = key.field(ReadStoredEffectSettings());
        const int changed = old == 0 ? 1 : 0;
        FrameNeighbours::PublishEffectSettings(Marker());
        key.store(store, changed);
        const FrameEffectSettings seen = ReadFrameTickFlags().effects;
        EXPECT_EQ(key.field(seen), changed) << key.name;
        EXPECT_EQ(seen, ReadStoredEffectSettings()) << key.name;
        key.store(store, old);
        EXPECT_EQ(key.field(ReadFrameTickFlags().effects), old) << key.name << " put back";
    }
}

TEST(EffectSettingsPublisherTest, AKeyTheTickDoesNotFollowPublishesNothing) {
    const Following following;
    UserSettings& store = *UserSettings::Instance();
    for (const auto& key : kUnpublished) {
        FrameNeighbours::PublishEffectSettings(Marker());
        key.store(store);
        EXPECT_EQ(ReadFrameTickFlags().effects, Marker()) << key.name;
    }
    FrameNeighbours::PublishEffectSettings(Marker());
    store.SetFocusZoom(store.GetFocusZoom());
    EXPECT_EQ(ReadFrameTickFlags().effects, ReadStoredEffectSettings()) << "a followed key, for comparison";
}

// A page that writes several keys together publishes them together: a tick between its writes sees none.
TEST(EffectSettingsPublisherTest, KeysWrittenInOneBatchArePublishedTogetherAtItsEnd) {
    const Following following;
    UserSettings& store = *UserSettings::Instance();
    const FrameEffectSettings before = ReadStoredEffectSettings();
    {
        const UserSettings::ChangeBatch batch;
        store.SetSetColorRed(before.red + 10);
        store.SetSetColorGreen(before.green + 20);
        EXPECT_EQ(ReadFrameTickFlags().effects, before) << "inside the batch";
    }
    EXPECT_EQ(ReadFrameTickFlags().effects.red, before.red + 10);
    EXPECT_EQ(ReadFrameTickFlags().effects.green, before.green + 20);
    store.SetSetColorRed(before.red);
    store.SetSetColorGreen(before.green);
    EXPECT_EQ(ReadFrameTickFlags().effects, before);
}
