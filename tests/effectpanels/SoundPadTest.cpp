// The scene panel's sound pads with a recorded host and clip player: the layout in rows behind the
// more-downloads button, the scroll bar and its steps, deleting pads while a clip plays, favourites and
// duplicates, local sounds and the more-downloads button.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effectpanels/GeneralEffectDlg.h"
#include "effectpanels/SoundDlg.h"
#include "interfaces/RightPanelMessages.h"
#include "platform/controls/ScrollBar.h"
#include "tests/common/BuildPaths.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"

namespace paneltest {
namespace {

class FakePlayer : public ISoundClipPlayer {
public:
    double OpenSoundClip(const CString&) override { return 2.0; }
    void PlaySoundClip() override { playing = true; }
    void StopSoundClip() override {
        playing = false;
        ++stops;
    }
    bool IsSoundClipPlaying() override { return playing; }
    bool IsSoundClipIdle() override { return !playing; }
    bool playing = false;
    int stops = 0;
};

class FakeHost : public ISoundPadHost {
public:
    ISoundClipPlayer* GetClipPlayer() override { return &player; }
    int GetCurrentSoundCategory() override { return category; }
    HWND GetRightPanelWindow() override { return panel; }
    FakePlayer player;
    int category = SOUND_FIRST_CATEGORY + 1;
    HWND panel = nullptr;
};

class TestSoundDlg : public CSoundDlg {
public:
    using CSoundDlg::CSoundDlg;
    using CSoundDlg::SetContentHeight;
    int menusOpened = 0;
    bool lastWasFavourites = false;

protected:
    void OpenPadMenu(CMenu& menu) override {
        ++menusOpened;
        lastWasFavourites = &menu == &GetFavouritesMenu();
    }
};

std::unique_ptr<EffectItemRecord> Record(const std::wstring& title, int category) {
    auto record = std::make_unique<EffectItemRecord>();
    SetRecordText(record->Title, CString(title.c_str()));
    SetRecordText(record->FilePath, CString((L"/sounds/" + title + L".mp3").c_str()));
    record->Category = category;
    return record;
}

class SoundPadTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        m_host.panel = m_parent;
        m_pads = std::make_unique<TestSoundDlg>(m_host, &m_parentWnd);
        ASSERT_TRUE(m_pads->Create(IDD_SOUND_PADS, &m_parentWnd));
        m_pads->MoveWindow(15, 95, SOUND_PAGE_WIDTH + 20, SOUND_PAGE_HEIGHT);
        m_pads->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        m_pads.reset();
        PanelTest::TearDown();
    }
    void Fill(int tab, int count) {
        for (int i = 0; i < count; ++i)
            m_pads->AddTabRecord(tab, Record(L"Clip" + std::to_wstring(i), SOUND_FIRST_CATEGORY + tab));
    }
    static CRect PlaceOf(CWnd* window) {
        CRect rect;
        window->GetWindowRect(&rect);
        window->GetParent()->ScreenToClient(&rect);
        return rect;
    }
    void RightClickAndChoose(CEffectStatic* pad, int command) {
        m_pads->SendMessage(WM_USER_SOUND_PAD_MENU, 0, reinterpret_cast<LPARAM>(pad));
        m_pads->SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
    FakeHost m_host;
    std::unique_ptr<TestSoundDlg> m_pads;
};

TEST_F(SoundPadTest, ThreePadsFollowTheMoreButtonAndAFourthStartsTheNextRow) {
    Fill(1, 4);
    m_pads->ShowTab(1);
    ASSERT_NE(m_pads->GetMoreButton(), nullptr);
    EXPECT_EQ(PlaceOf(m_pads->GetMoreButton()), CRect(0, 0, 89, 30));
    const std::vector<CEffectStatic*> pads = m_pads->GetPads(1);
    ASSERT_EQ(pads.size(), 4u);
    const CRect expected[] = {{109, 0, 198, 30}, {218, 0, 307, 30}, {327, 0, 416, 30}, {0, 50, 89, 80}};
    for (std::size_t i = 0; i < pads.size(); ++i) {
        EXPECT_EQ(PlaceOf(pads[i]), expected[i]) << i;
        EXPECT_TRUE(pads[i]->IsWindowVisible()) << i;
        EXPECT_EQ(pads[i]->GetItem()->title, CString((L"Clip" + std::to_wstring(i)).c_str()));
    }
    m_pads->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    uitest::Pump();
    const fs::path dir(testing_support::SkinRenderDir());
    fs::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(m_pads->m_hWnd, (dir / "ScenePads.png").string()));
    // Another tab hides these pads.
    Fill(2, 1);
    m_pads->ShowTab(2);
    for (CEffectStatic* pad : pads) EXPECT_FALSE(pad->IsWindowVisible());
    EXPECT_EQ(PlaceOf(m_pads->GetPads(2)[0]), CRect(109, 0, 198, 30));
}

TEST_F(SoundPadTest, TheScrollBarShowsFromTheFourthRow) {
    const struct {
        int records, content;
        bool bar;
    } cases[] = {{0, 50, false}, {3, 50, false}, {11, 150, false}, {12, 200, true}, {15, 200, true}};
    for (const auto& c : cases) {
        m_pads.reset();
        m_pads = std::make_unique<TestSoundDlg>(m_host, &m_parentWnd);
        ASSERT_TRUE(m_pads->Create(IDD_SOUND_PADS, &m_parentWnd));
        Fill(1, c.records);
        m_pads->ShowTab(1);
        EXPECT_EQ(m_pads->GetContentHeight(), c.content) << c.records;
        EXPECT_EQ(m_pads->IsScrollBarShown(), c.bar) << c.records;
    }
}

TEST_F(SoundPadTest, ArrowsStepByATenthOfTheExcessAndTheThumbAlwaysScrolls) {
    Fill(1, 12);
    m_pads->ShowTab(1);
    ASSERT_EQ(m_pads->GetContentHeight(), 200);
    m_pads->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(m_pads->GetScrollPosition(), 6) << "(200 - 135) / 10";
    m_pads->ScrollByWheel(true);
    EXPECT_EQ(m_pads->GetScrollPosition(), 12);
    m_pads->ScrollByWheel(false);
    EXPECT_EQ(m_pads->GetScrollPosition(), 6);
    m_pads->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 65), 0);
    EXPECT_EQ(m_pads->GetScrollPosition(), 65);
    m_pads->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(m_pads->GetScrollPosition(), 65) << "at the end";
    EXPECT_EQ(PlaceOf(m_pads->GetPads(1)[0]).top, -65) << "the content moved with the position";
    m_pads->ShowTab(1);
    EXPECT_EQ(m_pads->GetScrollPosition(), 0);
    EXPECT_EQ(PlaceOf(m_pads->GetPads(1)[0]).top, 0);

    m_pads->SetContentHeight(SOUND_PAGE_HEIGHT + 9);
    for (UINT code : {UINT(SB_LINEDOWN), UINT(SB_LINEUP)}) {
        m_pads->SendMessage(WM_VSCROLL, code, 0);
        EXPECT_EQ(m_pads->GetScrollPosition(), 0) << code;
    }
    m_pads->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7), 0);
    EXPECT_EQ(m_pads->GetScrollPosition(), 7);
}

TEST_F(SoundPadTest, DeletingThePlayingPadStopsTheClipAndAnotherLeavesItPlaying) {
    Fill(1, 3);
    m_pads->ShowTab(1);
    std::vector<CEffectStatic*> pads = m_pads->GetPads(1);
    m_pads->SetPlayingPad(pads[0]);
    m_host.player.playing = true;

    RightClickAndChoose(pads[2], ID_SOUND_DELETE);
    EXPECT_EQ(m_pads->menusOpened, 1);
    EXPECT_FALSE(m_pads->lastWasFavourites);
    EXPECT_EQ(m_host.player.stops, 0);
    EXPECT_TRUE(m_host.player.playing);
    ASSERT_EQ(m_pads->GetPads(1).size(), 2u);
    EXPECT_EQ(m_pads->GetRecords(1).size(), 2u);

    RightClickAndChoose(pads[0], ID_SOUND_DELETE);
    EXPECT_EQ(m_host.player.stops, 1);
    EXPECT_EQ(m_pads->GetPlayingPad(), nullptr);
    ASSERT_EQ(m_pads->GetPads(1).size(), 1u);
    EXPECT_EQ(m_pads->GetPads(1)[0], pads[1]);
    EXPECT_EQ(PlaceOf(pads[1]), CRect(109, 0, 198, 30)) << "the tab is laid out again";
    ASSERT_EQ(m_pads->GetRecords(1).size(), 1u);
    EXPECT_EQ(GetRecordText(m_pads->GetRecords(1)[0]->Title), CString(L"Clip1"));
}

TEST_F(SoundPadTest, AFavouriteIsCopiedOnceAndADuplicateIsRefusedWithAMessage) {
    Fill(2, 2);
    m_host.category = SOUND_FIRST_CATEGORY + 2;
    m_pads->ShowTab(2);
    AnswerBoxes(IDOK);
    CEffectStatic* pad = m_pads->GetPads(2)[1];
    RightClickAndChoose(pad, ID_SOUND_ADD_FAVOURITE);
    ASSERT_EQ(m_pads->GetRecords(0).size(), 1u);
    EXPECT_EQ(m_pads->GetRecords(0)[0]->Category, SOUND_FIRST_CATEGORY);
    EXPECT_EQ(GetRecordText(m_pads->GetRecords(0)[0]->FilePath), CString(L"/sounds/Clip1.mp3"));
    EXPECT_TRUE(m_boxTexts.empty());
    EXPECT_TRUE(pad->IsWindowVisible()) << "what is shown stays";

    RightClickAndChoose(pad, ID_SOUND_ADD_FAVOURITE);
    EXPECT_EQ(m_pads->GetRecords(0).size(), 1u);
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], CString(L"已存在，请勿重复添加！"));

    // The favourites tab shows the copy, and its menu offers only deleting.
    m_host.category = SOUND_FIRST_CATEGORY;
    m_pads->ShowTab(0);
    ASSERT_EQ(m_pads->GetPads(0).size(), 1u);
    m_pads->SendMessage(WM_USER_SOUND_PAD_MENU, 0, reinterpret_cast<LPARAM>(m_pads->GetPads(0)[0]));
    EXPECT_TRUE(m_pads->lastWasFavourites);
}

TEST_F(SoundPadTest, LocalSoundsAndDownloadsAreAddedOncePerTitle) {
    m_pads->ShowTab(1);
    EXPECT_TRUE(m_pads->AddLocalSound(1, L"/music/Applause.WAV"));
    EXPECT_FALSE(m_pads->AddLocalSound(1, L"/other/Applause.mp3"));
    ASSERT_EQ(m_pads->GetRecords(1).size(), 1u);
    EXPECT_EQ(GetRecordText(m_pads->GetRecords(1)[0]->Title), CString(L"Applause"));
    EXPECT_EQ(m_pads->GetRecords(1)[0]->Category, SOUND_FIRST_CATEGORY + 1);
    EXPECT_EQ(PlaceOf(m_pads->GetPads(1)[0]), CRect(109, 0, 198, 30));

    const std::unique_ptr<EffectItemRecord> download = Record(L"Drums", SOUND_FIRST_CATEGORY + 1);
    m_pads->OnDownloadStarted(1, *download);
    m_pads->OnDownloadStarted(1, *download);
    EXPECT_EQ(m_pads->GetRecords(1).size(), 2u);
    EXPECT_EQ(m_pads->GetPads(1).size(), 2u);
    // For a tab not shown: the record, and no pad until that tab's pads are made.
    m_pads->OnDownloadStarted(3, *download);
    EXPECT_EQ(m_pads->GetRecords(3).size(), 1u);
    EXPECT_TRUE(m_pads->GetPads(3).empty());
}

TEST_F(SoundPadTest, TheMoreButtonOpensTheDownloadPageOfTheCurrentCategory) {
    m_pads->ShowTab(1);
    m_pads->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SOUND_MORE, 0), 0);
    uitest::Pump();
    const auto calls = ParentCalls(rightpanel::WM_USER_OPEN_EFFECT_SOURCE);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, WPARAM(SOUND_FIRST_CATEGORY + 1));
    m_host.panel = nullptr;
    m_pads->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SOUND_MORE, 0), 0);
    uitest::Pump();
    EXPECT_EQ(ParentCalls(rightpanel::WM_USER_OPEN_EFFECT_SOURCE).size(), 1u);
}

}  // namespace
}  // namespace paneltest
