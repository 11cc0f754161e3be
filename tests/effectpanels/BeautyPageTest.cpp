// The beauty page over the settings store: the sliders' ranges, tick steps and enabled state, the default
// buttons, storing on release only, the check boxes and the panel's selected and special effects, the reset
// calls, and the photo buttons with the frame output, the usage mark and the page services recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effectpanels/CosmetologyDlg.h"
#include "effectpanels/PageServices.h"
#include "effects/EffectNeighbours.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/NullEffectShell.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/effectpanels/RecordingEffectPanel.h"
#include "video/FrameOutput.h"

namespace paneltest {
namespace {

// The page gives the panel this same text as both path and name, so a list of paths from Entries()
// can be compared with it directly.
const CString kSmoothEntry = L"美肤特效";

// Keeps the arguments in call order and carries out none of the requests, so no tab, folder or
// sound is really used. The vectors are not cleared by the tests. They start empty because gtest
// builds a new fixture object for each test.
class RecordingServices : public IPageServices {
public:
    void PressSourceTab(int page) override { tabs.push_back(page); }
    void OpenFolder(const CString& folder) override { folders.push_back(folder); }
    void PlaySoundAsync(const CString& file) override { sounds.push_back(file); }
    std::vector<int> tabs;
    std::vector<CString> folders;
    std::vector<CString> sounds;
};

class RecordingShell : public testing_support::NullEffectShell {
public:
    void MarkFeatureUsed(int kind) override { marks.push_back(kind); }
    std::vector<int> marks;
};

// The recorders are members of the fixture and the program reaches them through installed global
// pointers. They must therefore be installed before a page exists and taken out before the fixture
// is destroyed.
class BeautyPageTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        PageServices::Install(&m_services);
        EffectNeighbours::Install(&m_shell);
    }
    void TearDown() override {
        // The page and the frame output are singletons. Releasing them here stops a photo request
        // or a page window from leaking into the next test, which expects to start with
        // IsPhotoRequested() at 0.
        CCosmetologyDlg::Release();
        CFrameOutput::Release();
        // Passing null drops the pointers to m_shell and m_services while both members still
        // exist. Left installed, they would dangle once gtest deletes the fixture.
        EffectNeighbours::Install(nullptr);
        PageServices::Install(nullptr);
        PanelTest::TearDown();
    }
    // Starting values must be in the settings before this call, because the tests expect the new
    // page to show what was stored. Creation is checked with EXPECT, since gtest's ASSERT macros
    // need a function that returns void.
    CCosmetologyDlg& MakePage() {
        CCosmetologyDlg* page = CCosmetologyDlg::Instance(&m_parentWnd);
        EXPECT_TRUE(page->Create(IDD_COSMETOLOGY, &m_parentWnd));
        page->MoveWindow(0, 0, 380, 350);
        page->ShowWindow(SW_SHOW);
        uitest::Pump();
        return *page;
    }
    // Sends the click command straight to the page. SendMessage returns after the handler has run,
    // so callers can check results without pumping. The button's enabled state is not consulted,
    // and the check mark of a box is left as it was.
    static void Press(CWnd& page, int id) {
        CWnd* control = page.GetDlgItem(id);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(control != nullptr ? control->m_hWnd : nullptr));
    }
    static void SetBox(CWnd& page, int id, bool on) {
        // CheckDlgButton changes the mark without sending a click, so the command has to follow.
        // The mark must be set first, because the handler would otherwise read the old state.
        page.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
        Press(page, id);
    }
    // The panel's entries after its add and remove calls, as the panel's list would hold them.
    static std::vector<CString> Entries() {
        // Replays the recorded calls in order. For example, add, remove, add of one path leaves
        // one entry, and two adds in a row also leave one, because a path already listed is
        // skipped.
        std::vector<CString> entries;
        for (const auto& call : effectpanel_test::Recorder().calls) {
            if (call.what == L"add") {
                bool listed = false;
                for (const CString& entry : entries) listed = listed || entry == call.path;
                if (!listed) entries.push_back(call.path);
            } else if (call.what == L"remove") {
                std::erase(entries, call.path);
            }
        }
        return entries;
    }
    UserSettings& Settings() { return *UserSettings::Instance(); }

    RecordingServices m_services;
    RecordingShell m_shell;
};

TEST_F(BeautyPageTest, SlidersTakeTheirRangesStepsAndStoredValuesAndFollowTheirBoxes) {
    Settings().SetEnableSmoothFace(0);
    Settings().SetEnableSlimFace(1);
    Settings().SetEnableMagnifyEyes(0);
    Settings().SetFilterSharpen(35);
    Settings().SetFilterBody(17);
    CCosmetologyDlg& page = MakePage();
    // Rows whose value the test did not store, such as 15 for smoothing and 45 for whitening,
    // expect the store's own defaults. The enabled column follows the three switches set above:
    // slimming is on, so its four sliders are enabled and the other four are not.
    const struct {
        int id, low, high, tick, pos;
        bool enabled;
    } cases[] = {
        {IDC_SLIDER_SMOOTH, 0, 30, 1, 15, false},     {IDC_SLIDER_SHARPEN, 0, 50, 5, 35, false},
        {IDC_SLIDER_WHITENING, 0, 100, 5, 45, false}, {IDC_SLIDER_CHEEKBONES, 0, 20, 1, 9, true},
        {IDC_SLIDER_CHEEK, 0, 20, 1, 9, true},        {IDC_SLIDER_CHIN, 0, 20, 1, 8, true},
        {IDC_SLIDER_BODY, 0, 20, 1, 17, true},        {IDC_SLIDER_MAGNIFY_EYES, 0, 30, 1, 13, false},
    };
    for (const auto& c : cases) {
        CBitmapSlider* slider = page.GetSlider(c.id);
        ASSERT_NE(slider, nullptr) << c.id;
        ASSERT_NE(slider->m_hWnd, nullptr) << c.id;
        EXPECT_EQ(slider->GetRangeMin(), c.low) << c.id;
        EXPECT_EQ(slider->GetRangeMax(), c.high) << c.id;
        // The tick count includes both ends of the range, hence the added one. Sharpening runs
        // from 0 to 50 in steps of 5, which gives 50 / 5 + 1 = 11 ticks.
        EXPECT_EQ(static_cast<int>(slider->SendMessage(TBM_GETNUMTICS)), (c.high - c.low) / c.tick + 1)
            << c.id;
        EXPECT_EQ(slider->GetPos(), c.pos) << c.id;
        EXPECT_EQ(slider->IsWindowEnabled() != FALSE, c.enabled) << c.id;
    }
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_CHECK_SMOOTH_FACE), UINT(BST_UNCHECKED));
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_CHECK_SLIM_FACE), UINT(BST_CHECKED));
    const fs::path dir(testing_support::SkinRenderDir());
    fs::create_directories(dir);
    page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    uitest::Pump();
    EXPECT_TRUE(ui::headless::SaveWindowPng(page.m_hWnd, (dir / "BeautyPage.png").string()));
}

// The eight starting values all differ from the defaults expected later, so a button that changed
// nothing would fail the test.
TEST_F(BeautyPageTest, DefaultButtonsStoreTheirValuesWhateverTheBoxesShow) {
    Settings().SetEnableSmoothFace(0);
    Settings().SetFilterSmooth(3);
    Settings().SetFilterSharpen(40);
    Settings().SetFilterWhitening(90);
    Settings().SetFilterCheekbones(1);
    Settings().SetFilterCheek(2);
    Settings().SetFilterChin(3);
    Settings().SetFilterBody(4);
    Settings().SetFilterMagnifyEyes(5);
    CCosmetologyDlg& page = MakePage();
    // Pairs a slider with the settings getter for the same value. The values list runs parallel to
    // the sliders list and is read with the same index, so both must have the same length.
    const struct {
        int button;
        std::vector<std::pair<int, int (UserSettings::*)() const>> sliders;
        std::vector<int> values;
    } cases[] = {
        {ID_SMOOTH_DEFAULT,
         {{IDC_SLIDER_SMOOTH, &UserSettings::GetFilterSmooth},
          {IDC_SLIDER_SHARPEN, &UserSettings::GetFilterSharpen},
          {IDC_SLIDER_WHITENING, &UserSettings::GetFilterWhitening}},
         {15, 0, 45}},
        {ID_SLIM_DEFAULT,
         {{IDC_SLIDER_CHEEKBONES, &UserSettings::GetFilterCheekbones},
          {IDC_SLIDER_CHEEK, &UserSettings::GetFilterCheek},
          {IDC_SLIDER_CHIN, &UserSettings::GetFilterChin},
          {IDC_SLIDER_BODY, &UserSettings::GetFilterBody}},
         {9, 9, 8, 0}},
        {ID_EYES_DEFAULT, {{IDC_SLIDER_MAGNIFY_EYES, &UserSettings::GetFilterMagnifyEyes}}, {13}},
    };
    for (const auto& c : cases) {
        Press(page, c.button);
        for (std::size_t i = 0; i < c.sliders.size(); ++i) {
            EXPECT_EQ(page.GetSlider(c.sliders[i].first)->GetPos(), c.values[i]) << c.sliders[i].first;
            EXPECT_EQ((Settings().*c.sliders[i].second)(), c.values[i]) << c.sliders[i].first;
        }
    }
    // Smoothing was off before its default button was pressed. The button must change the values
    // without switching the effect on or telling the panel anything.
    EXPECT_FALSE(page.GetSlider(IDC_SLIDER_SMOOTH)->IsWindowEnabled());
    EXPECT_EQ(Settings().GetEnableSmoothFace(), 0);
    EXPECT_TRUE(effectpanel_test::Recorder().calls.empty());
}

TEST_F(BeautyPageTest, ADragStoresNothingUntilTheMouseIsReleased) {
    Settings().SetEnableMagnifyEyes(1);
    Settings().SetFilterMagnifyEyes(0);
    CCosmetologyDlg& page = MakePage();
    CBitmapSlider& slider = *page.GetSlider(IDC_SLIDER_MAGNIFY_EYES);
    CRect thumb;
    slider.GetThumbRect(&thumb);
    // The pointer has to be over the thumb before the button goes down, so that the press starts a
    // drag.
    MoveTo(slider.m_hWnd, thumb.CenterPoint().x, thumb.CenterPoint().y);
    ui::headless::MouseDown(ui::headless::Button::Left);
    uitest::Pump();
    CRect client;
    slider.GetClientRect(&client);
    MoveTo(slider.m_hWnd, client.Width() / 2, thumb.CenterPoint().y);
    ASSERT_TRUE(slider.IsDragging());
    // Guards the next check. If the slider had not moved, a stored value of 0 would prove nothing
    // about waiting for the release.
    ASSERT_GT(slider.GetPos(), 0);
    EXPECT_EQ(Settings().GetFilterMagnifyEyes(), 0);
    ui::headless::MouseUp(ui::headless::Button::Left);
    uitest::Pump();
    EXPECT_FALSE(slider.IsDragging());
    // Compared with the slider's own position because the value reached by the drag depends on the
    // window's width in pixels.
    EXPECT_EQ(Settings().GetFilterMagnifyEyes(), slider.GetPos());
}

TEST_F(BeautyPageTest, CheckingTwiceLeavesOneEntryAndEachBoxSwitchesItsOwnEffect) {
    CCosmetologyDlg& page = MakePage();
    // On, off and on again record their calls in order, and replaying them through Entries() must
    // leave a single entry.
    SetBox(page, IDC_CHECK_SMOOTH_FACE, true);
    SetBox(page, IDC_CHECK_SMOOTH_FACE, false);
    EXPECT_EQ(Settings().GetEnableSmoothFace(), 0);
    EXPECT_FALSE(page.GetSlider(IDC_SLIDER_SHARPEN)->IsWindowEnabled());
    SetBox(page, IDC_CHECK_SMOOTH_FACE, true);
    EXPECT_EQ(Entries(), std::vector<CString>{kSmoothEntry});
    EXPECT_EQ(Settings().GetEnableSmoothFace(), 1);
    EXPECT_TRUE(page.GetSlider(IDC_SLIDER_SHARPEN)->IsWindowEnabled());

    const struct {
        int box, kind, special;
        const wchar_t* text;
    } boxes[] = {{IDC_CHECK_SMOOTH_FACE, BEAUTY_KIND_SMOOTH, BEAUTY_SPECIAL_SMOOTH, L"美肤特效"},
                 {IDC_CHECK_SLIM_FACE, BEAUTY_KIND_SLIM, BEAUTY_SPECIAL_SLIM, L"瘦脸塑身特效"},
                 {IDC_CHECK_MAGNIFY_EYES, BEAUTY_KIND_EYES, BEAUTY_SPECIAL_EYES, L"眼睛放大"}};
    for (const auto& box : boxes) {
        // Clearing the recorder first makes the counts below belong to one box. The smoothing box
        // is already checked at this point, yet setting it again must still produce one add and
        // one special call.
        effectpanel_test::Recorder().Reset();
        SetBox(page, box.box, true);
        const auto adds = effectpanel_test::Recorder().CallsOf(L"add");
        const auto specials = effectpanel_test::Recorder().CallsOf(L"special");
        ASSERT_EQ(adds.size(), 1u) << box.box;
        EXPECT_EQ(adds[0].number, box.kind);
        EXPECT_EQ(adds[0].path, CString(box.text));
        EXPECT_EQ(adds[0].name, CString(box.text));
        ASSERT_EQ(specials.size(), 1u);
        EXPECT_EQ(specials[0].number, box.special);
    }
    EXPECT_EQ(Settings().GetEnableSlimFace(), 1);
    EXPECT_EQ(Settings().GetEnableMagnifyEyes(), 1);
}

TEST_F(BeautyPageTest, ResetUnchecksAndDisablesButKeepsTheValues) {
    Settings().SetEnableSmoothFace(1);
    // The value 70 differs from the default of 45, so the checks below can tell a kept value from
    // one put back to its default.
    Settings().SetFilterWhitening(70);
    CCosmetologyDlg& page = MakePage();
    ASSERT_TRUE(page.GetSlider(IDC_SLIDER_WHITENING)->IsWindowEnabled());
    // Called directly instead of through the box. Unlike a click on the box, the reset must not
    // reach the panel, which the empty recorder confirms at the end.
    page.ResetSmoothFace();
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_CHECK_SMOOTH_FACE), UINT(BST_UNCHECKED));
    for (int id : {IDC_SLIDER_SMOOTH, IDC_SLIDER_SHARPEN, IDC_SLIDER_WHITENING})
        EXPECT_FALSE(page.GetSlider(id)->IsWindowEnabled()) << id;
    EXPECT_EQ(page.GetSlider(IDC_SLIDER_WHITENING)->GetPos(), 70);
    EXPECT_EQ(Settings().GetFilterWhitening(), 70);
    EXPECT_TRUE(effectpanel_test::Recorder().calls.empty());
}

TEST_F(BeautyPageTest, PhotoButtonsRequestAPhotoShowThePhotoSourceAndOpenTheFolder) {
    CCosmetologyDlg& page = MakePage();
    ASSERT_EQ(CFrameOutput::Instance()->IsPhotoRequested(), 0);
    Press(page, ID_TAKE_PHOTO);
    EXPECT_EQ(CFrameOutput::Instance()->IsPhotoRequested(), 1);
    EXPECT_EQ(m_shell.marks, std::vector<int>{FEATURE_PHOTO});
    ASSERT_EQ(m_services.sounds.size(), 1u);
    EXPECT_EQ(m_services.sounds[0], CString(GetModulePath()) + L"/photo.wav");

    Press(page, ID_CHECK_PHOTO);
    EXPECT_EQ(m_services.tabs, std::vector<int>{1});

    // With an empty path the button must not ask for a folder. The same press with a stored path
    // then asks once.
    Settings().SetMyPhotoPath(L"");
    Press(page, ID_OPEN_PHOTO_DIR);
    EXPECT_TRUE(m_services.folders.empty());
    const CString folder = Wide(m_app.root() / "photos");
    Settings().SetMyPhotoPath(folder);
    Press(page, ID_OPEN_PHOTO_DIR);
    // The expected value is read back through the getter, so the check holds for whatever form the
    // store keeps the path in.
    EXPECT_EQ(m_services.folders, std::vector<CString>{Settings().GetMyPhotoPath()});
}

}  // namespace
}  // namespace paneltest
