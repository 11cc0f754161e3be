// The tab bar with the right-hand panel inside, headless, hosting the effect panels' own colour and text
// pages and the web pages: one page at a time with the text page kept while it holds text, special effects 9
// and 10 reaching the text page's box and the image-effects module's template stage; the song-library page
// as the library window with its neighbours, the partner strip, and the effect catalogue a more-downloads
// item asks for. Renders of the panel with each page and of the offline library are kept for review.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StartValues.h"
#include "core/UserSettings.h"
#include "effectpanels/SetColorDlg.h"
#include "effectpanels/TextEffectDlg.h"
#include "effects/EffectModuleWrappers.h"
#include "effects/LoadThumbMgr.h"
#include "online/UrlConfig.h"
#include "platform/ui/HeadlessBackend.h"
#include "rightpanel/EffectSourcePage.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/SpecialEffects.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/rightpanel/ProgramRightNeighbours.h"
#include "tests/rightpanel/TabBarFixture.h"
#include "webpages/EffectDownloadDlg.h"
#include "webpages/IEDialog2.h"
#include "webpages/KtvListDlg.h"
#include "webpages/KtvListRules.h"

namespace {

// Records the catalogue the panel opens instead of running it modally.
struct CatalogueSpy : paneltest::NullRightNeighbours {
    // Returning at once without a window lets the panel's handler finish inside the test's message
    // pump. The parent pointer is kept for comparison only.
    void OpenEffectDownloadPage(CWnd* parent, const CString& url,
                                const EffectDownloadTarget& target) override {
        opened.push_back({parent, url, target});
    }
    struct Opened {
        CWnd* parent;
        CString url;
        EffectDownloadTarget target;
    };
    // One entry for each request in the order of arrival, so the size alone tells whether a
    // request was refused.
    std::vector<Opened> opened;
};

// Runs the tab bar on the program's own neighbours, so the pages that come up are the real ones.
// The pages and modules are process-wide singletons, which is why the cases ask Exists() and
// TearDown releases each of them.
class PageHostingTest : public paneltest::TabBarTest {
protected:
    void SetUp() override {
        TabBarTest::SetUp();
        // A fatal failure inside a helper only leaves that helper; the wrapper makes it end SetUp
        // too, so that no case runs without a tab bar.
        ASSERT_NO_FATAL_FAILURE(StartTabBar(m_program, m_program.Session()));
        UserSettings::Instance()->SetLyricSubtitle(L"");
    }
    // The bar closes first because the pages are children of the panel inside it; the singletons
    // are released after their windows are gone. Without these releases the next case would find
    // this one's pages through Exists().
    void TearDown() override {
        CloseTabBar();
        CTextEffectDlg::Release();
        CSetColorDlg::Release();
        CMyImageEffectsDll::Release();
        CLoadThumbMgr::Release();
        UserSettings::Instance()->SetTextEffectOn(0);
        // The cases write addresses into this process-wide object, so it goes back to its default
        // state.
        UrlConfig::Global() = UrlConfig();
        TabBarTest::TearDown();
    }

    // Reads the window's own WS_VISIBLE style and not IsWindowVisible(), so a page counts as shown
    // even while a parent of it is hidden. A null pointer and an object without a window both
    // count as not visible.
    static bool Visible(CWnd* wnd) {
        return wnd != nullptr && wnd->m_hWnd != nullptr &&
               (GetWindowLong(wnd->m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
    }
    // Gives null when there is no page, so a case can test for its absence. Look the page up again
    // after each tab press: the press may have destroyed it.
    CTextEffectDlg* TextPage() {
        return CTextEffectDlg::Exists() ? CTextEffectDlg::Instance(nullptr) : nullptr;
    }
    CSetColorDlg* ColourPage() { return CSetColorDlg::Exists() ? CSetColorDlg::Instance(nullptr) : nullptr; }
    // Types text into the text page and lets the renderer take it, as the next frame would.
    void TypeText(const wchar_t* text) {
        CTextEffectDlg* page = TextPage();
        // This ends only the helper; the calling case goes on after the failure.
        ASSERT_NE(page, nullptr);
        page->SetDlgItemText(IDC_TEXT_CONTENT, text);
        // A white frame of 480 x 360 pixels at 3 bytes each, 518,400 bytes. The size named in the
        // render call below has to match it.
        std::vector<BYTE> frame(std::size_t(480) * 360 * 3, 255);
        double x = 0;
        page->RenderTextOnFrame(frame.data(), 480, 360, true, 0, &x, 1);
    }
    // A member, so it is destroyed with the fixture after TearDown has closed the bar that uses
    // it.
    paneltest::ProgramRightNeighbours m_program;
};

// Presses the tabs as a user does and fetches each page afresh after the press, since the page of
// the tab just left no longer exists.
TEST_F(PageHostingTest, TheColourAndTextTabsShowTheRealPagesOneAtATime) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_EFFECTS);
    Press(Panel(), ID_EFFECT_TAB_COLOUR);
    ASSERT_NE(ColourPage(), nullptr);
    EXPECT_EQ(ColourPage()->GetParent(), &Panel());
    EXPECT_TRUE(Visible(ColourPage()));
    EXPECT_EQ(Panel().GetShownPage(), PAGE_COLOUR);
    // Shows that the page filled its template list while opening; how many templates there are is
    // left open.
    EXPECT_GT(ColourPage()->GetTemplateList().GetItemCount(), 0);
    Render(bar, "RightPanelColourPage.png");

    Press(Panel(), ID_EFFECT_TAB_TEXT);
    EXPECT_EQ(ColourPage(), nullptr) << "the colour page goes when another page shows";
    ASSERT_NE(TextPage(), nullptr);
    EXPECT_TRUE(Visible(TextPage()));
    EXPECT_EQ(Panel().GetShownPage(), PAGE_TEXT);
    Render(bar, "RightPanelTextPage.png");

    // Without text the text page goes like any other.
    Press(Panel(), ID_EFFECT_TAB_COLOUR);
    EXPECT_EQ(TextPage(), nullptr);
}

// Follows a single page object by its address through a tab change, the my-music mode and back. An
// equal address together with the unchanged text shows that the page was hidden and not rebuilt.
TEST_F(PageHostingTest, TheTextPageStaysHiddenWhileItHoldsTextAndComesBackWithIt) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_EFFECTS);
    Press(Panel(), ID_EFFECT_TAB_TEXT);
    TypeText(L"今晚唱歌");
    CTextEffectDlg* page = TextPage();
    // Fatal on purpose: the pointer is used after the next tab press, and only a page that holds
    // text still exists then.
    ASSERT_TRUE(page->HoldsText());

    Press(Panel(), ID_EFFECT_TAB_COLOUR);
    ASSERT_EQ(TextPage(), page) << "a running text effect keeps its page";
    EXPECT_FALSE(Visible(page));
    EXPECT_TRUE(Visible(ColourPage()));

    // My music releases every page but the text page that holds text.
    Panel().SendMessage(rightpanel::WM_USER_MODE_MYMUSIC, 0, 0);
    // Runs whatever the mode change has posted before the pages are looked up.
    uitest::Pump();
    EXPECT_EQ(ColourPage(), nullptr);
    EXPECT_EQ(TextPage(), page);

    Panel().SendMessage(rightpanel::WM_USER_MODE_EFFECTS, 0, 0);
    uitest::Pump();
    Press(Panel(), ID_EFFECT_TAB_TEXT);
    ASSERT_EQ(TextPage(), page) << "the kept page is shown again, not made anew";
    EXPECT_TRUE(Visible(page));
    CString shown;
    page->GetDlgItemText(IDC_TEXT_CONTENT, shown);
    EXPECT_EQ(shown, CString(L"今晚唱歌"));

    // Emptied, it goes with the next page.
    TypeText(L"");
    // The press destroys the page, so the local pointer is dead from here on and the check asks
    // TextPage() instead.
    Press(Panel(), ID_EFFECT_TAB_COLOUR);
    EXPECT_EQ(TextPage(), nullptr);
}

// The box on the page means "closed", so it runs opposite to the flag: switching off gives a
// checked box and flag 0, switching on an unchecked box and flag 1.
TEST_F(PageHostingTest, TheTextEffectSwitchFollowsOnTheTextPagesCloseBox) {
    CRightMenuDlg& bar = Open();
    // Without the page the switch only sets the flag.
    Panel().DisableSpecialEffect(SPECIAL_TEXT);
    // The effect was switched off just before, so the 1 read next comes from this call whatever
    // the flag held earlier.
    Panel().EnableSpecialEffect(SPECIAL_TEXT);
    EXPECT_EQ(UserSettings::Instance()->GetTextEffectOn(), 1);

    Press(bar, ID_TAB_EFFECTS);
    Press(Panel(), ID_EFFECT_TAB_TEXT);
    CTextEffectDlg* page = TextPage();
    ASSERT_NE(page, nullptr);
    Panel().DisableSpecialEffect(SPECIAL_TEXT);
    EXPECT_EQ(page->IsDlgButtonChecked(IDC_TEXT_CLOSE), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(UserSettings::Instance()->GetTextEffectOn(), 0);
    Panel().EnableSpecialEffect(SPECIAL_TEXT);
    EXPECT_EQ(page->IsDlgButtonChecked(IDC_TEXT_CLOSE), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(UserSettings::Instance()->GetTextEffectOn(), 1);
}

// Two separate hues are followed. The one in the module's template stage stays at 30.0 while its
// template index drops from 4 to 0; the one in the user settings goes from 210 to 180.
TEST_F(PageHostingTest, SwitchingTheColourLookOffEmptiesTheTemplateStageAndKeepsTheHue) {
    CMyImageEffectsDll* fx = CMyImageEffectsDll::Instance();
    // The module has to be loaded and its object made before a template can be put into its stage.
    ASSERT_EQ(fx->Load(), 1);
    ASSERT_NE(fx->CreateObject(), nullptr);
    Open();
    ColorTemplateBlock look;
    look.templateIndex = 4;
    look.hueDegrees = 30.0;
    fx->SetColorTemplate(look);
    UserSettings::Instance()->SetSetColorHue(210);
    Panel().EnableSpecialEffect(SPECIAL_COLOR_TEMPLATE);
    Panel().DisableSpecialEffect(SPECIAL_COLOR_TEMPLATE);
    EXPECT_EQ(fx->GetColorTemplate().templateIndex, 0);
    EXPECT_EQ(fx->GetColorTemplate().hueDegrees, 30.0);
    EXPECT_EQ(UserSettings::Instance()->GetEnableSetColor(), 0);
    EXPECT_EQ(UserSettings::Instance()->GetSetColorHue(), 180);
}

// Checks how a kind and a target page become an address, a folder and a category. It is a plain
// TEST without the fixture, so it sets the settings and addresses it needs itself and puts them
// back at the end.
TEST(EffectSourcePageTest, EachKindOpensItsCatalogueOverItsFolder) {
    UserSettings& settings = *UserSettings::Instance();
    settings.SetEffectPath(L"/fx/effect");
    settings.SetFramePath(L"/fx/frame");
    settings.SetOtherPath(L"/fx/other");
    // Some folders end in a slash and others do not, to show that the result is the same: this one
    // gives /fx/emo/tab1, the sound folder without a slash gives /fx/sound/tab1, and /out/ comes
    // back as /out.
    settings.SetEmoPath(L"/fx/emo/");
    settings.SetSoundPath(L"/fx/sound");
    settings.SetOutPutPath(L"/out/");
    settings.SetMyPhotoPath(L"/photos");
    UrlConfig& urls = UrlConfig::Global();
    // This address already ends in "type=", so the type number is joined directly to it; the emo
    // and sound addresses get "?type=" added.
    urls.EffectDownLoadURL = L"http://c.test/list.aspx?type=";
    urls.EmoEfcDownLoadURL = L"http://c.test/emo.aspx";
    urls.SoundEfcDownloadURL = L"http://c.test/sound.aspx";
    urls.VideoDownLoadURL = L"http://c.test/video.aspx";
    urls.PicDownLoadURL = L"http://c.test/pic.aspx";
    urls.XRayDownLoadURL = L"http://c.test/xray.aspx";
    // For target page 0 the kind decides. Kinds 100 to 103 give emo type kind - 99, so 103 asks
    // for type 4 in tab4; kinds 104 to 107 give sound type kind - 103; 108 is emo type 5 with a
    // folder of its own. Unknown kinds such as 99 and -1 use the address and folder of kind 0 but
    // keep their number as category. Target pages 1 to 3 ignore the kind and report category 0.
    const struct {
        int kind, targetPage;
        const wchar_t* url;
        const wchar_t* folder;
        int category;
    } cases[] = {
        {0, 0, L"http://c.test/list.aspx?type=6&order=0", L"/fx/effect", 0},
        {1, 0, L"http://c.test/list.aspx?type=11&order=0", L"/fx/frame", 1},
        {2, 0, L"http://c.test/list.aspx?type=15&order=0", L"/fx/other", 2},
        {100, 0, L"http://c.test/emo.aspx?type=1", L"/fx/emo/tab1", 100},
        {103, 0, L"http://c.test/emo.aspx?type=4", L"/fx/emo/tab4", 103},
        {104, 0, L"http://c.test/sound.aspx?type=1", L"/fx/sound/tab1", 104},
        {107, 0, L"http://c.test/sound.aspx?type=4", L"/fx/sound/tab4", 107},
        {108, 0, L"http://c.test/emo.aspx?type=5", L"/fx/emo/PsnEfc", 108},
        {99, 0, L"http://c.test/list.aspx?type=6&order=0", L"/fx/effect", 99},
        {-1, 0, L"http://c.test/list.aspx?type=6&order=0", L"/fx/effect", -1},
        {5, 1, L"http://c.test/video.aspx", L"/out", 0},
        {5, 2, L"http://c.test/pic.aspx", L"/photos", 0},
        {0, 3, L"http://c.test/xray.aspx", L"/out", 0},
    };
    for (const auto& c : cases) {
        // A fresh result for each case, so no field can pass with a value left by the case before.
        EffectSourcePage page;
        ASSERT_TRUE(EffectSourcePageFor(c.kind, c.targetPage, &page)) << c.kind << "/" << c.targetPage;
        EXPECT_EQ(page.url, CString(c.url)) << c.kind << "/" << c.targetPage;
        EXPECT_EQ(page.target.folder, CString(c.folder)) << c.kind << "/" << c.targetPage;
        EXPECT_EQ(page.target.targetPage, c.targetPage) << c.kind;
        EXPECT_EQ(page.target.category, c.category) << c.kind << "/" << c.targetPage;
    }
    // The nearest values outside the valid range of 0 to 3, one on each side.
    for (const int targetPage : {-1, 4}) {
        EffectSourcePage page;
        EXPECT_FALSE(EffectSourcePageFor(0, targetPage, &page)) << targetPage;
    }
    urls = UrlConfig();
    UserSettings::Release();
}

// Posts two requests, the kind in wParam and the target page in lParam. Kind 105 on page 0 gives
// sound type 105 - 103 = 2; page 9 is out of range and must leave no entry.
TEST_F(PageHostingTest, AMoreDownloadsItemOpensTheCatalogueOverThePanel) {
    CatalogueSpy spy;
    // Installed before the bar opens and replaced only after it has closed, so the panel works
    // with one set of neighbours for its whole life.
    RightNeighbours::Install(&spy);
    UrlConfig::Global().SoundEfcDownloadURL = L"http://c.test/sound.aspx";
    Open();
    Panel().PostMessage(rightpanel::WM_USER_OPEN_EFFECT_SOURCE, 105, 0);
    Panel().PostMessage(rightpanel::WM_USER_OPEN_EFFECT_SOURCE, 0, 9);
    uitest::Pump();
    ASSERT_EQ(spy.opened.size(), 1u) << "a target page outside 0 to 3 opens nothing";
    EXPECT_EQ(spy.opened[0].parent, &Panel());
    EXPECT_EQ(spy.opened[0].url, CString(L"http://c.test/sound.aspx?type=2"));
    EXPECT_EQ(spy.opened[0].target.category, 105);
    // The bar is closed here and not left to TearDown because the spy is a local: the panel must
    // be gone before the spy is, and before the fixture's neighbours are put back.
    if (CRightMenuDlg::Exists()) {
        CRightMenuDlg::Instance()->DestroyWindow();
        CRightMenuDlg::Release();
    }
    RightNeighbours::Install(&m_program);
}

TEST_F(PageHostingTest, TheCataloguesDownloadRequestIsReadFromLParamOnly) {
    Open();
    EffectItemRecord record{};
    // The catalogue sends its record in lParam; one in wParam is no request, so no download starts.
    EXPECT_EQ(Panel().SendMessage(WM_EFFECT_DOWNLOAD_REQUEST, reinterpret_cast<WPARAM>(&record), 0), 1);
    // A null record is answered with 1 as well.
    EXPECT_EQ(Panel().SendMessage(rightpanel::WM_USER_EFFECT_DOWNLOAD, 0, 0), 1);
    // The catalogue and the panel each have their own name for this message; the request arrives
    // only while both stand for the same number.
    EXPECT_EQ(WM_EFFECT_DOWNLOAD_REQUEST, rightpanel::WM_USER_EFFECT_DOWNLOAD);
}

// Opens on the library tab, so the panel starts hidden behind the page. The link is then tested by
// calling it and reading the result from the bar and the panel themselves.
TEST_F(PageHostingTest, TheLibraryTabShowsTheSongLibraryPageLinkedToThePanel) {
    CRightMenuDlg& bar = Open();
    ASSERT_TRUE(CKtvListDlg::Exists());
    CKtvListDlg* library = CKtvListDlg::Instance();
    EXPECT_EQ(library->GetParent(), &bar);
    EXPECT_EQ(bar.GetCurrentTab(), ID_TAB_LIBRARY);
    EXPECT_TRUE(Visible(library));
    EXPECT_FALSE(Visible(&Panel()));
    CRect rect;
    library->GetWindowRect(&rect);
    // GetWindowRect() gives screen coordinates; the body rectangle is in the bar's client
    // coordinates.
    bar.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(kRightMenuBody));
    Render(bar, "RightMenuSongLibraryOffline.png");

    // The page's neighbours are the panel's song adding and the bar's going-back flag.
    IKtvListNeighbours* link = KtvListNeighbours();
    ASSERT_NE(link, nullptr);
    link->SetGoingBack(true);
    EXPECT_TRUE(bar.IsGoingBack());
    link->SetGoingBack(false);
    link->SetSelectLastSong(TRUE);
    EXPECT_TRUE(Panel().GetSelectLastSong());

    Press(bar, ID_TAB_EFFECTS);
    EXPECT_FALSE(Visible(library));
    EXPECT_TRUE(Visible(&Panel()));
    Press(bar, ID_TAB_LIBRARY);
    EXPECT_EQ(CKtvListDlg::Instance(), library) << "one page for the life of the bar";
    EXPECT_TRUE(Visible(library));

    // Destroying the bar takes the library page and the neighbour link with it, so the pointers
    // fetched above must not be used after this.
    bar.DestroyWindow();
    CRightMenuDlg::Release();
    EXPECT_FALSE(CKtvListDlg::Exists());
    EXPECT_EQ(KtvListNeighbours(), nullptr);
}

// The strip is decided when the bar opens, so each address needs a bar of its own: an http address
// gets a strip, an empty one and a file address get none.
TEST_F(PageHostingTest, ThePartnerStripIsMadeOnlyForAWebAddressAndWaitsForItsPage) {
    const struct {
        const wchar_t* url;
        bool strip;
    } cases[] = {{L"http://partner.test/strip.htm", true}, {L"", false}, {L"file:///etc/passwd", false}};
    for (const auto& c : cases) {
        // Has to be set before Open(), which is when the address is read.
        UrlConfig::Global().PelkWebURL = c.url;
        CRightMenuDlg& bar = Open();
        EXPECT_EQ(bar.GetPartnerStrip() != nullptr, c.strip) << CString(c.url).ToUtf8();
        if (bar.GetPartnerStrip() != nullptr) {
            EXPECT_EQ(bar.GetPartnerStrip()->GetParent(), &bar);
            EXPECT_FALSE(Visible(bar.GetPartnerStrip())) << "hidden until its page has loaded";
        }
        bar.DestroyWindow();
        // Both objects are released, so that the next round opens a new bar and panel with the
        // next address.
        CRightMenuDlg::Release();
        CRightDlg::Release();
    }
}

}  // namespace
