// The selected effects against the real effect pools with small effect files and ".efc" packages: the limit
// of five masks (the oldest goes first, even when the new package then fails), one effect per general
// category and per named special, a second add of the selected effect, the once-only kinds, a one-shot mask
// on the driven clock (and cancelled at shut-down), removal by name and by file title, clearing for the host
// picture-in-picture, a clear that stops at a row that cannot be stopped, saving as Effect1..N and restoring
// in reverse, kinds a damaged settings file could hold, and the list's buttons and clicks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "effects/EffectPools.h"
#include "interfaces/SourceCommands.h"
#include "rightpanel/SelectedEffects.h"
#include "rightpanel/SpecialEffects.h"
#include "tests/common/TestSupport.h"
#include "tests/rightpanel/PartsTestHost.h"
#include "tools/EffectSamples.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

class SelectedEffectsTest : public parts_test::PartsTest {
protected:
    void SetUp() override {
        parts_test::PartsTest::SetUp();
        ASSERT_TRUE(samples::WriteSamplePackages(m_dir.path().string()));
        m_effects = std::make_unique<CSelectedEffects>(m_host, m_specials);
        m_effects->InitSelectedEffectList();
        m_effects->SetProtectAd(false);
    }
    void TearDown() override {
        m_effects.reset();
        GeneralEffectPool::Release();
        MaskEffectPool::Release();
        parts_test::PartsTest::TearDown();
    }

    // A small animated effect file.
    CString Effect(const std::string& name) {
        const fs::path path = m_dir / (name + ".gif");
        if (!fs::exists(path)) {
            const auto gif =
                samples::MarkerGif(16, 12, {{0, 0, 4, 4, 0xFF0000}, {4, 4, 4, 4, 0x00FF00}}, {5, 5});
            testing_support::WriteFileBytes(path, std::string(gif.begin(), gif.end()));
        }
        return CString(path.string().c_str());
    }
    // A copy of a sample package with its own item id and, when oneShot, the field at offset 332 set.
    CString Mask(const std::string& name, std::uint64_t id, bool sequence = false,
                 std::uint32_t field332 = 0) {
        std::string bytes =
            testing_support::ReadFileBytes(m_dir / (sequence ? "SampleSequence.efc" : "SampleMask.efc"));
        std::memcpy(&bytes[EfcHeader::kItemId], &id, sizeof id);
        std::memcpy(&bytes[EfcHeader::kUnnamed332], &field332, sizeof field332);
        const fs::path path = m_dir / (name + ".efc");
        testing_support::WriteFileBytes(path, bytes);
        return CString(path.string().c_str());
    }
    BOOL Add(int kind, const CString& file, const CString& name) {
        return m_effects->AddSelectedEffect(kind, file, name);
    }
    BOOL AddMask(std::uint64_t id) {
        const std::string name = "mask" + std::to_string(id);
        return Add(EFFECT_KIND_MASK, Mask(name, id), CString(name.c_str()));
    }
    std::vector<std::wstring> Shown() { return Rows(IDC_SELECTED_EFFECTS); }
    std::vector<std::uint64_t> MaskIdsInList() {
        std::vector<std::uint64_t> ids;
        for (int row = 0; row < List(IDC_SELECTED_EFFECTS).GetItemCount(); ++row) {
            const EffectEntry* entry = m_effects->GetEntry(row);
            if (entry != nullptr && entry->Type == EFFECT_KIND_MASK) {
                ids.push_back((std::uint64_t(std::uint32_t(entry->HID)) << 32) | std::uint32_t(entry->LID));
            }
        }
        return ids;
    }

    TempDir m_dir;
    CSpecialEffects m_specials{m_host};
    std::unique_ptr<CSelectedEffects> m_effects;
};

const std::uint64_t kBigId = 0x123456789ull;

}  // namespace

TEST_F(SelectedEffectsTest, FiveMasksAreKeptAndTheSixthTakesTheOldestsPlaceEvenWhenItFails) {
    for (std::uint64_t id = 1; id <= 5; ++id) ASSERT_EQ(AddMask(kBigId + id), TRUE) << id;
    EXPECT_EQ(m_effects->GetEffectCount(EFFECT_KIND_MASK), 5u);
    EXPECT_EQ(MaskEffectPool::Instance()->GetCount(), 5);
    EXPECT_EQ(MaskIdsInList(),
              (std::vector<std::uint64_t>{kBigId + 5, kBigId + 4, kBigId + 3, kBigId + 2, kBigId + 1}))
        << "newest at the top, the 64-bit id kept in LID and HID";

    ASSERT_EQ(AddMask(kBigId + 6), TRUE);
    EXPECT_EQ(MaskIdsInList(),
              (std::vector<std::uint64_t>{kBigId + 6, kBigId + 5, kBigId + 4, kBigId + 3, kBigId + 2}));
    EXPECT_EQ(MaskEffectPool::Instance()->IsNotLoaded(kBigId + 1), 1) << "the oldest mask was stopped";

    // The oldest goes before the new package is opened.
    EXPECT_EQ(Add(EFFECT_KIND_MASK, CString((m_dir / "missing.efc").string().c_str()), L"missing"), FALSE);
    EXPECT_EQ(MaskIdsInList(), (std::vector<std::uint64_t>{kBigId + 6, kBigId + 5, kBigId + 4, kBigId + 3}));
    EXPECT_EQ(m_effects->GetEffectCount(EFFECT_KIND_MASK), 4u);
    EXPECT_EQ(MaskEffectPool::Instance()->GetCount(), 4);

    // A package whose id already runs is not added again, and nothing else changes.
    EXPECT_EQ(Add(EFFECT_KIND_MASK, Mask("again", kBigId + 6), L"again"), FALSE);
    EXPECT_EQ(MaskIdsInList().size(), 4u);
}

TEST_F(SelectedEffectsTest, OneEffectPerGeneralCategoryAndPerNamedSpecial) {
    const CString a = Effect("a"), b = Effect("b"), border = Effect("border");
    ASSERT_EQ(Add(0, a, L"a"), TRUE);
    ASSERT_EQ(Add(1, border, L"border"), TRUE);
    ASSERT_EQ(Add(0, b, L"b"), TRUE);
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"b", L"border"}))
        << "the first animation went from the bottom";
    EXPECT_EQ(GeneralEffectPool::Instance()->IsNotLoaded(a), 1);
    EXPECT_EQ(m_effects->GetEffectCount(0), 1u);

    // A listed, unselected effect of kind 0-6 is stopped by the limit and started again at the top.
    Select(IDC_SELECTED_EFFECTS, 0);
    ASSERT_EQ(Add(1, border, L"border"), TRUE);
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"border", L"b"}));
    EXPECT_EQ(GeneralEffectPool::Instance()->GetCount(), 2);

    // The selected effect again: nothing happens but the advertisement's removal.
    Select(IDC_SELECTED_EFFECTS, 0);
    const int removals = m_host.adRemovals;
    EXPECT_EQ(Add(1, border, L"border"), FALSE);
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"border", L"b"}));
    EXPECT_EQ(m_host.adRemovals, removals + 1);
    // A file the pool runs already under another kind is refused by the pool.
    Select(IDC_SELECTED_EFFECTS, -1);
    EXPECT_EQ(Add(2, b, L"b as pendant"), FALSE);

    // Named specials: the second one switches the first off.
    m_host.videoSource = SOURCE_CMD_CAMERA;
    const CString mirror = SpecialEffectName(SPECIAL_MIRROR), pip = SpecialEffectName(SPECIAL_DOUBLE_IMAGE);
    UserSettings::Instance()->SetEnableMirror(1);
    ASSERT_EQ(Add(EFFECT_KIND_SPECIAL, mirror, mirror), TRUE);
    ASSERT_EQ(Add(EFFECT_KIND_SPECIAL, pip, pip), TRUE);
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{pip.GetString(), L"border", L"b"}));
    EXPECT_EQ(UserSettings::Instance()->GetEnableMirror(), 0) << "the mirror's row went with its effect";
    EXPECT_EQ(m_effects->GetEffectCount(EFFECT_KIND_SPECIAL), 1u);
}

TEST_F(SelectedEffectsTest, OnceOnlyKindsRefuseTheirSecondAdd) {
    const struct {
        int kind;
        const char* name;
    } cases[] = {{9, "文字特效"},   {10, "色彩调节"},      {11, "水平翻转"}, {12, "垂直翻转"},
                 {109, "美肤特效"}, {110, "瘦脸塑身特效"}, {111, "眼睛放大"}};
    int rows = 0;
    for (const auto& c : cases) {
        const CString name(c.name);
        ASSERT_EQ(Add(c.kind, name, name), TRUE) << c.kind;
        ++rows;
        Select(IDC_SELECTED_EFFECTS, -1);
        EXPECT_EQ(Add(c.kind, name, name), FALSE) << c.kind;
        EXPECT_EQ(int(Shown().size()), rows) << c.kind;
        EXPECT_EQ(m_effects->GetEffectCount(c.kind), 1u) << c.kind;
    }
    // The text effect's preview item is ordered after the rows there were, plus 2.
    EXPECT_EQ(m_host.previewOrders, std::vector<int>{2});
}

TEST_F(SelectedEffectsTest, AOneShotMaskPlaysFiveSecondsOnTheDrivenClockWithoutARow) {
    const CString oneShot = Mask("oneshot", kBigId, true, 1);
    ASSERT_EQ(Add(EFFECT_KIND_MASK, oneShot, L"one shot"), TRUE);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(m_effects->GetEffectCount(EFFECT_KIND_MASK), 0u);
    EXPECT_EQ(MaskEffectPool::Instance()->IsNotLoaded(kBigId), 0);
    // A sequence without the field, and a single picture with it, are ordinary masks.
    ASSERT_EQ(Add(EFFECT_KIND_MASK, Mask("sequence", kBigId + 1, true, 0), L"sequence"), TRUE);
    ASSERT_EQ(Add(EFFECT_KIND_MASK, Mask("single", kBigId + 2, false, 1), L"single"), TRUE);
    EXPECT_EQ(m_effects->GetEffectCount(EFFECT_KIND_MASK), 2u);

    // The five seconds count from the add, however late the removal's thread starts waiting.
    sys::Clock::Advance(4999);
    EXPECT_EQ(MaskEffectPool::Instance()->IsNotLoaded(kBigId), 0) << "still playing after 4999 ms";
    sys::Clock::Advance(1);
    m_effects->JoinDelayedRemovals();
    EXPECT_EQ(MaskEffectPool::Instance()->IsNotLoaded(kBigId), 1);
    EXPECT_EQ(MaskEffectPool::Instance()->GetCount(), 2) << "the listed masks stay";
}

TEST_F(SelectedEffectsTest, APendingOneShotRemovalIsCancelledAndJoinedAtShutDown) {
    ASSERT_EQ(Add(EFFECT_KIND_MASK, Mask("oneshot", kBigId, true, 7), L"one shot"), TRUE);
    sys::Clock::Advance(4000);
    // The panel goes before the five seconds: the thread ends without touching the pool.
    m_effects.reset();
    EXPECT_EQ(MaskEffectPool::Instance()->IsNotLoaded(kBigId), 0);
    sys::Clock::Advance(6000);
    EXPECT_EQ(MaskEffectPool::Instance()->IsNotLoaded(kBigId), 0);
}

TEST_F(SelectedEffectsTest, RemovalByNameOrFileTitle) {
    const CString pip = SpecialEffectName(SPECIAL_DOUBLE_IMAGE);
    const CString text = SpecialEffectName(SPECIAL_TEXT);
    const CString star = Effect("star");
    const fs::path bare = m_dir / "noext";
    testing_support::WriteFileBytes(bare, testing_support::ReadFileBytes(m_dir / "star.gif"));
    const CString noext(bare.string().c_str());
    ASSERT_EQ(Add(EFFECT_KIND_SPECIAL, pip, pip), TRUE);
    ASSERT_EQ(Add(EFFECT_KIND_TEXT, text, text), TRUE);
    ASSERT_EQ(Add(2, star, L"star"), TRUE);
    ASSERT_EQ(Add(3, noext, L"bare"), TRUE);

    m_effects->RemoveSelectedEffect(CString(L"noext"));
    EXPECT_EQ(Shown().size(), 4u) << "a name without \".\" has no title";
    m_effects->RemoveSelectedEffect(CString(L"star.gif"));
    EXPECT_EQ(Shown().size(), 4u) << "the title has no extension";
    m_effects->RemoveSelectedEffect(CString(L"star"));
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"bare", text.GetString(), pip.GetString()}));
    EXPECT_EQ(GeneralEffectPool::Instance()->IsNotLoaded(star), 1);
    m_effects->RemoveSelectedEffect(pip);
    m_effects->RemoveSelectedEffect(noext);
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{text.GetString()}));
    m_effects->RemoveSelectedEffect(CString());
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(SelectedEffectsTest, TheHostPictureInPictureTakesMasksSpecialsAndFlipsButNotGeneralEffects) {
    const CString general = Effect("host");
    const CString hflip = SpecialEffectName(SPECIAL_HORIZONTAL_FLIP);
    const CString text = SpecialEffectName(SPECIAL_TEXT);
    const CString mirror = SpecialEffectName(SPECIAL_MIRROR);
    ASSERT_EQ(AddMask(kBigId), TRUE);
    ASSERT_EQ(Add(EFFECT_KIND_SPECIAL, mirror, mirror), TRUE);
    ASSERT_EQ(Add(EFFECT_KIND_HFLIP, hflip, hflip), TRUE);
    ASSERT_EQ(Add(EFFECT_KIND_TEXT, text, text), TRUE);
    ASSERT_EQ(Add(6, general, L"host"), TRUE);
    UserSettings::Instance()->SetHorizontalFlip(true);
    UserSettings::Instance()->SetEnableMirror(1);
    m_effects->ClearSelectedEffects();
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"host", text.GetString()}));
    EXPECT_EQ(MaskEffectPool::Instance()->GetCount(), 0);
    EXPECT_EQ(UserSettings::Instance()->GetFlipHorizontal(), 0);
    EXPECT_EQ(UserSettings::Instance()->GetEnableMirror(), 0);
    for (int kind : {EFFECT_KIND_MASK, EFFECT_KIND_SPECIAL, EFFECT_KIND_HFLIP}) {
        EXPECT_EQ(m_effects->GetEffectCount(kind), 0u) << kind;
    }
    EXPECT_EQ(m_effects->GetEffectCount(6), 1u);
}

TEST_F(SelectedEffectsTest, ClearingStopsAtTheFirstRowThatCannotBeStoppedAndLogsOnce) {
    const CString first = Effect("first"), second = Effect("second"), third = Effect("third");
    ASSERT_EQ(Add(0, third, L"third"), TRUE);
    ASSERT_EQ(Add(1, second, L"second"), TRUE);
    ASSERT_EQ(Add(2, first, L"first"), TRUE);
    // The second row's effect is gone behind the list's back, so stopping it fails.
    ASSERT_EQ(GeneralEffectPool::Instance()->Remove(second), 1);
    CLogger::Instance()->SetSinks(LOG_SINK_CONSOLE);
    testing::internal::CaptureStdout();
    m_effects->DeleteAllSelectedEffects();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"second", L"third"}));
    std::size_t lines = 0;
    for (std::size_t at = log.find("Delete effect error."); at != std::string::npos;
         at = log.find("Delete effect error.", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_EQ(m_effects->GetEffectCount(2), 0u);
    EXPECT_EQ(m_effects->GetEffectCount(1), 1u) << "the failed row keeps its count";
}

TEST_F(SelectedEffectsTest, TheListIsSavedAsEffectOneToNAndRestoredInReverse) {
    m_host.videoSource = SOURCE_CMD_CAMERA;
    const CString a = Effect("a"), b = Effect("b");
    const CString snow = SpecialEffectName(SPECIAL_SNOW), mirror = SpecialEffectName(SPECIAL_MIRROR);
    const CString color = SpecialEffectName(SPECIAL_COLOR_TEMPLATE), text = SpecialEffectName(SPECIAL_TEXT);
    ASSERT_EQ(Add(0, a, L"a"), TRUE);
    ASSERT_EQ(AddMask(kBigId), TRUE);
    ASSERT_EQ(Add(EFFECT_KIND_TEXT, text, text), TRUE);
    ASSERT_EQ(Add(1, b, L"b"), TRUE);
    ASSERT_EQ(Add(EFFECT_KIND_COLOR, color, color), TRUE);
    m_effects->SaveSelectedEffects();
    const std::vector<EffectEntry>& saved = UserSettings::Instance()->GetEffects();
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved[0].File, color) << "the top row is Effect1";
    EXPECT_EQ(saved[3].Type, EFFECT_KIND_MASK);
    EXPECT_EQ((std::uint64_t(std::uint32_t(saved[3].HID)) << 32) | std::uint32_t(saved[3].LID), kBigId);
    EXPECT_EQ(saved[4].File, a);

    // A restart: the pools and the list are new; the snow row saved before it does not come back, the
    // double mirror does, with its effect.
    m_effects.reset();
    GeneralEffectPool::Release();
    MaskEffectPool::Release();
    List(IDC_SELECTED_EFFECTS).DeleteAllItems();
    UserSettings::Instance()->AddEffect({EFFECT_KIND_SPECIAL, 0, 0, snow, snow});
    UserSettings::Instance()->AddEffect({EFFECT_KIND_SPECIAL, 0, 0, mirror, mirror});
    UserSettings::Instance()->SetEnableSnowing(0);
    UserSettings::Instance()->SetEnableMirror(0);
    UserSettings::Instance()->SetTextEffectOn(0);
    m_effects = std::make_unique<CSelectedEffects>(m_host, m_specials);
    m_effects->InitAndRestoreOnce();
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{mirror.GetString(), L"a", L"mask" + std::to_wstring(kBigId),
                                                  text.GetString(), L"b"}))
        << "reversed, without the colour template and the snow";
    EXPECT_EQ(UserSettings::Instance()->GetEnableSnowing(), 0);
    EXPECT_EQ(UserSettings::Instance()->GetEnableMirror(), 1);
    EXPECT_EQ(UserSettings::Instance()->GetTextEffectOn(), 1) << "a restored text row switches its effect on";
    EXPECT_FALSE(m_effects->GetProtectAd());
    // Once only.
    List(IDC_SELECTED_EFFECTS).SetItemState(0, 0, LVIS_SELECTED);
    m_effects->InitAndRestoreOnce();
    EXPECT_EQ(Shown().size(), 5u);
}

TEST_F(SelectedEffectsTest, AnEffectPickedBeforeTheSavedOnesComeBackIsKept) {
    // The panel restores the saved effects a moment after it opens; a quick user picks one before that.
    const CString saved = Effect("saved");
    const CString picked = Effect("picked");
    const struct {
        int pickedKind;
        std::vector<std::wstring> shown;
    } cases[] = {
        {0, {L"picked", L"saved"}},  // another category: both
        {3, {L"picked"}},            // the saved one's category: the pick takes its place
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pickedKind);
        m_effects.reset();
        GeneralEffectPool::Release();
        List(IDC_SELECTED_EFFECTS).DeleteAllItems();
        UserSettings::Instance()->RemoveAllEffects();
        UserSettings::Instance()->AddEffect({3, 0, 0, saved, CString(L"saved")});
        m_effects = std::make_unique<CSelectedEffects>(m_host, m_specials);
        ASSERT_EQ(Add(c.pickedKind, picked, L"picked"), TRUE);
        EXPECT_TRUE(m_effects->IsRestored());
        // The restore's own turn comes later and changes nothing.
        m_effects->InitAndRestoreOnce();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(GeneralEffectPool::Instance()->IsNotLoaded(picked), 0) << "the picked effect stopped";
        EXPECT_EQ(GeneralEffectPool::Instance()->IsNotLoaded(saved), c.shown.size() == 2 ? 0 : 1);
    }
}

TEST_F(SelectedEffectsTest, KindsADamagedSettingsFileCouldHoldAreRefused) {
    const CString a = Effect("a");
    for (int kind : {-1, 13, 50, 108, 112, 1000}) {
        EXPECT_EQ(Add(kind, a, L"a"), FALSE) << kind;
        EXPECT_EQ(GeneralEffectPool::Instance()->IsNotLoaded(a), 1) << kind;
        EXPECT_EQ(m_effects->GetEffectCount(kind), 0u) << kind;
    }
    UserSettings::Instance()->RemoveAllEffects();
    UserSettings::Instance()->AddEffect({200, 0, 0, a, CString(L"bad")});
    UserSettings::Instance()->AddEffect({4, 0, 0, a, CString(L"good")});
    m_effects->RestoreSelectedEffects();
    EXPECT_EQ(Shown(), std::vector<std::wstring>{L"good"});
    // Counters never go below zero, whatever is deleted.
    ASSERT_TRUE(m_effects->DeleteSelectedEffectAt(0));
    EXPECT_FALSE(m_effects->DeleteSelectedEffectAt(0));
    EXPECT_EQ(m_effects->GetEffectCount(4), 0u);
}

TEST_F(SelectedEffectsTest, ButtonsAndClicksOfTheList) {
    const CString a = Effect("a");
    const CString xray = SpecialEffectName(SPECIAL_XRAY);
    ASSERT_EQ(Add(3, a, L"light"), TRUE);
    ASSERT_EQ(AddMask(kBigId), TRUE);
    ASSERT_EQ(Add(EFFECT_KIND_SPECIAL, xray, xray), TRUE);

    // A click enables edit and re-detect for a mask only.
    const struct {
        int row;
        bool enabled;
    } clicks[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {7, false}};
    for (const auto& c : clicks) {
        m_effects->OnClickSelectedEffect(c.row);
        EXPECT_EQ(m_host.enabled[IDC_EDIT_EFFECT], c.enabled) << c.row;
        EXPECT_EQ(m_host.enabled[IDC_REDETECT_FACE], c.enabled) << c.row;
    }

    // Edit: the mask editor for a mask, the page for a special, nothing for a general effect.
    Select(IDC_SELECTED_EFFECTS, 1);
    m_effects->OnBtnEditEffect();
    EXPECT_EQ(m_host.editedMasks, std::vector<std::uint64_t>{kBigId});
    Select(IDC_SELECTED_EFFECTS, 0);
    m_effects->OnBtnEditEffect();
    ASSERT_EQ(m_host.openedPages.size(), 1u);
    EXPECT_EQ(m_host.openedPages[0].specialPage, 272);
    Select(IDC_SELECTED_EFFECTS, 2);
    m_effects->OnBtnEditEffect();
    EXPECT_EQ(m_host.openedPages.size(), 1u);
    m_effects->OnDblClickSelectedEffect(2);
    ASSERT_EQ(m_host.openedPages.size(), 2u);
    EXPECT_EQ(m_host.openedPages[1].generalCategory, 3);

    // Delete without a selection tells the user; with one, the row goes.
    Select(IDC_SELECTED_EFFECTS, -1);
    m_effects->OnBtnDeleteEffect();
    ASSERT_EQ(m_host.boxes.size(), 1u);
    EXPECT_EQ(m_host.boxes[0].text, std::wstring(LoadResString(641).GetString()));
    Select(IDC_SELECTED_EFFECTS, 0);
    m_effects->OnBtnDeleteEffect();
    EXPECT_EQ(Shown().size(), 2u);

    // Clear asks first; "no" keeps the list.
    m_host.answer = IDNO;
    m_effects->OnBtnClearEffects();
    EXPECT_EQ(Shown().size(), 2u);
    EXPECT_EQ(m_host.boxes.back().text, std::wstring(LoadResString(999).GetString()));
    EXPECT_EQ(m_host.boxes.back().type, 0x24u);
    m_host.answer = IDYES;
    m_effects->OnBtnClearEffects();
    EXPECT_TRUE(Shown().empty());
    const std::size_t asked = m_host.boxes.size();
    m_effects->OnBtnClearEffects();
    EXPECT_EQ(m_host.boxes.size(), asked) << "an empty list asks nothing";
}

TEST(SelectedEffectPages, EachKindOpensItsPage) {
    const struct {
        int kind;
        const wchar_t* file;
        int tab;
        int specialPage;
        int category;
    } cases[] = {
        {7, L"x.efc", 65378, 175, -1},
        {8, L"雪花特效", 65378, 133, -1},
        {8, L"双面镜特效", 65378, 133, -1},
        {8, L"黄光特效", 65378, 133, -1},
        {8, L"蓝光特效", 65378, 133, -1},
        {8, L"X光叠加", 65378, 272, -1},
        {8, L"多人通道", 65378, 314, -1},
        {8, L"画中画", 65378, 252, -1},
        {8, L"抠像", 65378, 243, -1},
        {8, L"other", 65378, 0, -1},
        {10, L"", 65380, 0, -1},
        {9, L"", 65379, 0, -1},
        {109, L"", 65381, 0, -1},
        {111, L"", 65381, 0, -1},
        {11, L"", 65378, 133, -1},
        {12, L"", 65378, 133, -1},
        {0, L"", 65377, 0, 0},
        {6, L"", 65377, 0, 6},
        {42, L"", 65377, 0, -1},
    };
    for (const auto& c : cases) {
        const EffectPageChoice choice = PageOfSelectedEffect(c.kind, CString(c.file));
        EXPECT_EQ(choice.tab, c.tab) << c.kind << " " << CString(c.file).ToUtf8();
        EXPECT_EQ(choice.specialPage, c.specialPage) << c.kind << " " << CString(c.file).ToUtf8();
        EXPECT_EQ(choice.generalCategory, c.category) << c.kind << " " << CString(c.file).ToUtf8();
    }
}

TEST_F(SelectedEffectsTest, ANamedSpecialRowSwitchesOffTheKindItsNameGives) {
    // The text effect may be saved as a named special; deleting that row switches the text off.
    const CString text = SpecialEffectName(SPECIAL_TEXT);
    UserSettings::Instance()->AddEffect({EFFECT_KIND_SPECIAL, 0, 0, text, text});
    m_effects->RestoreSelectedEffects();
    ASSERT_EQ(Shown(), std::vector<std::wstring>{text.GetString()});
    EXPECT_EQ(UserSettings::Instance()->GetTextEffectOn(), 1);
    m_effects->RemoveSelectedEffect(text);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(UserSettings::Instance()->GetTextEffectOn(), 0);
    EXPECT_EQ(m_host.textHiddenBox.back(), true);
    // A named special whose name is no kind's is deleted without switching anything.
    ASSERT_EQ(Add(EFFECT_KIND_SPECIAL, CString(L"unknown"), CString(L"unknown")), TRUE);
    const std::size_t switches = m_host.pageControls.size() + m_host.textHiddenBox.size();
    EXPECT_TRUE(m_effects->DeleteSelectedEffectAt(0));
    EXPECT_EQ(m_host.pageControls.size() + m_host.textHiddenBox.size(), switches);
}

TEST_F(SelectedEffectsTest, TransparencyReachesTheGeneralEffectsOfOneKindButNeverMasks) {
    const CString light = Effect("light");
    ASSERT_EQ(AddMask(kBigId), TRUE);
    EXPECT_EQ(m_effects->SetEffectTransparency(3, TRUE), 0) << "no row of that kind";
    ASSERT_EQ(Add(3, light, L"light"), TRUE);
    EXPECT_EQ(m_effects->SetEffectTransparency(3, TRUE), 1);
    EXPECT_EQ(m_effects->SetEffectTransparency(EFFECT_KIND_MASK, TRUE), 0);
    // A row whose effect the pool no longer runs answers 0.
    ASSERT_EQ(GeneralEffectPool::Instance()->Remove(light), 1);
    EXPECT_EQ(m_effects->SetEffectTransparency(3, FALSE), 0);
}
