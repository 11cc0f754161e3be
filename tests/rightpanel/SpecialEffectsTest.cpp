// Special effects on and off: kinds 1 to 8 exclude each other and leave 9 to 15 alone; the camera-only kinds
// are refused with their text (snow without one) while another source is active; the page controls, the
// text page's box, the beauty resets and the colour template's reset follow; the usage marks; kinds outside
// 1-15; and the flags as the settings file holds them after a save.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/SourceCommands.h"
#include "platform/sys/Profile.h"
#include "rightpanel/SpecialEffects.h"
#include "tests/common/TestSupport.h"
#include "tests/rightpanel/PartsTestHost.h"

namespace {

using parts_test::TestHost;

// The flag of each special kind, 1 to 15, as the settings store reads it.
int Flag(int kind) {
    const UserSettings& s = *UserSettings::Instance();
    switch (kind) {
        case 1:
            return s.GetEnableSnowing();
        case 2:
            return s.GetEnableMirror();
        case 3:
            return s.GetEnableDigImage();
        case 4:
            return s.GetEnableDoubleImage();
        case 5:
            return s.GetEnableXRAY();
        case 6:
            return s.GetEnableFIRE1();
        case 7:
            return s.GetEnableFIRE2();
        case 8:
            return s.GetEnableMutliChannel();
        case 9:
            return s.GetTextEffectOn();
        case 10:
            return s.GetEnableSetColor();
        case 11:
            return s.GetFlipHorizontal() != 0 ? 1 : 0;
        case 12:
            return s.GetFlipVertical() != 0 ? 1 : 0;
        case 13:
            return s.GetEnableSmoothFace();
        case 14:
            return s.GetEnableSlimFace();
        default:
            return s.GetEnableMagnifyEyes();
    }
}

void SetAllFlags(int on) {
    UserSettings& s = *UserSettings::Instance();
    s.SetEnableSnowing(on);
    s.SetEnableMirror(on);
    s.SetEnableDigImage(on);
    s.SetEnableDoubleImage(on);
    s.SetEnableXRAY(on);
    s.SetEnableFIRE1(on);
    s.SetEnableFIRE2(on);
    s.SetEnableMutliChannel(on);
    s.SetTextEffectOn(on);
    s.SetEnableSetColor(on);
    s.SetHorizontalFlip(on != 0);
    s.SetVerticalFlip(on != 0);
    s.SetEnableSmoothFace(on);
    s.SetEnableSlimFace(on);
    s.SetEnableMagnifyEyes(on);
}

std::string Flags() {
    std::string text;
    for (int kind = 1; kind <= SPECIAL_KIND_COUNT; ++kind) text += char('0' + Flag(kind));
    return text;
}

class SpecialEffectsTest : public ::testing::Test {
protected:
    void TearDown() override { UserSettings::Release(); }
    TestHost m_host;
    CSpecialEffects m_specials{m_host};
};

}  // namespace

TEST_F(SpecialEffectsTest, KindsOneToEightExcludeEachOtherAndLeaveTheRestAlone) {
    m_host.videoSource = SOURCE_CMD_CAMERA;
    const struct {
        int kind;
        const char* flags;  // kinds 1..15 after switching kind on with every flag on before
        int mark;
    } cases[] = {
        {1, "100000001111111", 6}, {2, "010000001111111", 6}, {3, "001000001111111", 4},
        {4, "000100001111111", 2}, {5, "000010001111111", 3}, {6, "000001001111111", 6},
        {7, "000000101111111", 6}, {8, "000000011111111", 5},
    };
    for (const auto& c : cases) {
        SetAllFlags(1);
        m_host.marks.clear();
        m_specials.EnableSpecialEffect(c.kind);
        EXPECT_EQ(Flags(), c.flags) << "kind " << c.kind;
        EXPECT_EQ(m_host.marks, std::vector<int>{c.mark}) << "kind " << c.kind;
        EXPECT_TRUE(m_host.boxes.empty()) << "kind " << c.kind;
    }
    // Kinds 9 to 15 switch nothing else off.
    for (int kind = 9; kind <= SPECIAL_KIND_COUNT; ++kind) {
        SetAllFlags(0);
        UserSettings::Instance()->SetEnableMirror(1);
        m_specials.EnableSpecialEffect(kind);
        EXPECT_EQ(Flag(2), 1) << "kind " << kind << " left the double mirror on";
    }
}

TEST_F(SpecialEffectsTest, CameraOnlyKindsAreRefusedWithTheirTextWhileAnotherSourceIsActive) {
    const struct {
        int kind;
        UINT text;  // 0: refused without a word
        bool pageControlsOff;
    } cases[] = {{1, 0, true},    {3, 990, true},  {5, 989, true},
                 {6, 943, false}, {7, 943, false}, {8, 988, true}};
    for (int source : {65385, 65384, 65382}) {
        m_host.videoSource = source;
        for (const auto& c : cases) {
            SetAllFlags(0);
            // A refused kind that was on (an effect restored before the camera) goes off.
            if (c.kind == 3) UserSettings::Instance()->SetEnableDigImage(1);
            m_host.boxes.clear();
            m_host.pageControls.clear();
            m_host.marks.clear();
            const int adRemovals = m_host.adRemovals;
            m_specials.EnableSpecialEffect(c.kind);
            EXPECT_EQ(Flags(), "000000000000000") << source << " kind " << c.kind;
            EXPECT_TRUE(m_host.marks.empty()) << source << " kind " << c.kind;
            EXPECT_EQ(m_host.adRemovals, adRemovals + 1) << "the advertisement effect goes in any case";
            if (c.text == 0) {
                EXPECT_TRUE(m_host.boxes.empty()) << source << " kind " << c.kind;
            } else {
                ASSERT_EQ(m_host.boxes.size(), 1u) << source << " kind " << c.kind;
                EXPECT_EQ(m_host.boxes[0].text, std::wstring(LoadResString(c.text).GetString())) << c.kind;
                EXPECT_EQ(m_host.boxes[0].caption, std::wstring(LoadResString(637).GetString()));
                EXPECT_EQ(m_host.boxes[0].type, 0x40u) << "an information box";
            }
            using Switches = std::vector<std::pair<int, bool>>;
            const Switches expected = c.pageControlsOff ? Switches{{c.kind, false}} : Switches{};
            EXPECT_EQ(m_host.pageControls, expected) << source << " kind " << c.kind;
        }
    }
    // The kinds that do not need the camera work with the still image.
    m_host.videoSource = 65385;
    for (int kind : {2, 4, 9, 10, 11, 12}) {
        SetAllFlags(0);
        m_specials.EnableSpecialEffect(kind);
        EXPECT_EQ(Flag(kind), 1) << "kind " << kind;
    }
}

TEST_F(SpecialEffectsTest, PageControlsTextBoxBeautyAndColourResetsFollowTheSwitch) {
    m_host.videoSource = SOURCE_CMD_CAMERA;
    SetAllFlags(0);
    // Picture-in-picture: the others go first, then its page's controls, then its flag.
    m_specials.EnableSpecialEffect(SPECIAL_DOUBLE_IMAGE);
    const std::vector<std::pair<int, bool>> pip{{1, false}, {3, false}, {5, false}, {8, false}, {4, true}};
    EXPECT_EQ(m_host.pageControls, pip);
    m_host.pageControls.clear();
    m_specials.EnableSpecialEffect(SPECIAL_XRAY);
    EXPECT_EQ(Flags(), "000010000000000") << "picture-in-picture and the rest are off";
    const std::vector<std::pair<int, bool>> xray{{1, false}, {3, false}, {4, false}, {8, false}, {5, true}};
    EXPECT_EQ(m_host.pageControls, xray);
    EXPECT_EQ(m_host.videoFileStops, 0) << "no background module has a video";

    // The text effect's box: unchecked on, checked off, and the flag off.
    m_specials.EnableSpecialEffect(SPECIAL_TEXT);
    m_specials.DisableSpecialEffect(SPECIAL_TEXT);
    EXPECT_EQ(m_host.textHiddenBox, (std::vector<bool>{false, true}));
    EXPECT_EQ(Flag(SPECIAL_TEXT), 0);

    // The colour template off: custom colour off, hue back to 180, preset 1; a running flip stays.
    UserSettings& s = *UserSettings::Instance();
    m_specials.EnableSpecialEffect(SPECIAL_HORIZONTAL_FLIP);
    m_specials.EnableSpecialEffect(SPECIAL_COLOR_TEMPLATE);
    s.SetCustomColorOn(1);
    s.SetSetColorHue(40);
    m_specials.DisableSpecialEffect(SPECIAL_COLOR_TEMPLATE);
    EXPECT_EQ(Flag(SPECIAL_COLOR_TEMPLATE), 0);
    EXPECT_EQ(s.GetSetColorMode(), 0);
    EXPECT_EQ(s.GetSetColorHue(), 180);
    EXPECT_EQ(m_host.colorPresets, std::vector<int>{1});
    EXPECT_EQ(Flag(SPECIAL_HORIZONTAL_FLIP), 1);

    // Beauty: switching on changes no flag (the page sets them); switching off clears it and resets the page.
    for (int kind : {13, 14, 15}) {
        s.SetEnableSmoothFace(0);
        s.SetEnableSlimFace(0);
        s.SetEnableMagnifyEyes(0);
        m_host.marks.clear();
        m_specials.EnableSpecialEffect(kind);
        EXPECT_EQ(Flag(kind), 0) << "kind " << kind;
        EXPECT_EQ(m_host.marks, std::vector<int>{8});
        s.SetEnableSmoothFace(1);
        s.SetEnableSlimFace(1);
        s.SetEnableMagnifyEyes(1);
        m_specials.DisableSpecialEffect(kind);
        EXPECT_EQ(Flag(kind), 0) << "kind " << kind;
        EXPECT_EQ(Flag(13) + Flag(14) + Flag(15), 2) << "only kind " << kind << " goes off";
    }
    EXPECT_EQ(m_host.beautyResets, (std::vector<int>{13, 14, 15}));
}

TEST_F(SpecialEffectsTest, KindsOutsideOneToFifteenOnlyTakeTheAdvertisementAway) {
    m_host.videoSource = SOURCE_CMD_CAMERA;
    for (int kind : {0, 16, -1, 109}) {
        SetAllFlags(1);
        m_host.marks.clear();
        m_host.adDisabled.clear();
        const int removals = m_host.adRemovals;
        m_specials.EnableSpecialEffect(kind);
        m_specials.DisableSpecialEffect(kind);
        EXPECT_EQ(Flags(), "111111111111111") << kind;
        EXPECT_TRUE(m_host.marks.empty()) << kind;
        EXPECT_EQ(m_host.adDisabled, std::vector<int>{1}) << kind;
        EXPECT_EQ(m_host.adRemovals, removals + 1) << kind;
    }
}

TEST_F(SpecialEffectsTest, NamesMatchTheirKindsExactly) {
    for (int kind = 1; kind <= SPECIAL_KIND_COUNT; ++kind) {
        EXPECT_EQ(SpecialKindOfName(SpecialEffectName(kind)), kind);
    }
    EXPECT_EQ(SpecialKindOfName(CString(L"雪花特效")), SPECIAL_SNOW);
    EXPECT_EQ(SpecialKindOfName(CString(L"雪花特效 ")), 0) << "no trimming";
    EXPECT_EQ(SpecialKindOfName(CString(L"x光叠加")), 0) << "case counts";
    EXPECT_EQ(SpecialKindOfName(CString()), 0);
    EXPECT_TRUE(SpecialEffectName(0).IsEmpty());
    EXPECT_TRUE(SpecialEffectName(16).IsEmpty());
}

TEST_F(SpecialEffectsTest, TheSettingsFileHoldsTheIniFlagsAfterASaveButNotTheRuntimeOnes) {
    testing_support::AppFolder app;
    UserSettings* s = UserSettings::Instance();
    s->Load();
    m_host.videoSource = SOURCE_CMD_CAMERA;
    m_specials.EnableSpecialEffect(SPECIAL_MIRROR);
    m_specials.EnableSpecialEffect(SPECIAL_COLOR_TEMPLATE);
    m_specials.EnableSpecialEffect(SPECIAL_HORIZONTAL_FLIP);
    m_specials.EnableSpecialEffect(SPECIAL_TEXT);
    s->SetEnableSmoothFace(1);
    ASSERT_TRUE(s->Save()) << s->GetSaveFailure().ToUtf8();
    const CString ini((app.root() / "Users/DeFault/VexaVirtualCamera.ini").string().c_str());
    auto value = [&](const wchar_t* key) {
        CString text;
        return profile::ReadString(ini, L"General", key, text) ? text.ToUtf8() : std::string("<missing>");
    };
    EXPECT_EQ(value(L"EnableMirror"), "1");
    EXPECT_EQ(value(L"EnableSmoothFace"), "1");
    // Flags that start switched off at every start are written as 0 even while on.
    EXPECT_EQ(value(L"EnableSetColor"), "0");
    EXPECT_EQ(value(L"EnableSnowing"), "0");
    EXPECT_EQ(value(L"EnableDoubleImage"), "0");
    // The text effect and the flips live only while the program runs.
    EXPECT_EQ(value(L"TextEffectOn"), "<missing>");
    EXPECT_EQ(value(L"HorizontalFlip"), "<missing>");

    // Switching the mirror off is what the next save writes.
    m_specials.EnableSpecialEffect(SPECIAL_YELLOW_LIGHT);
    ASSERT_TRUE(s->Save());
    EXPECT_EQ(value(L"EnableMirror"), "0");
    EXPECT_EQ(value(L"EnableFIRE1"), "0") << "the lights start switched off";
}
