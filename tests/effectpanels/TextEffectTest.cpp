// The text effect: the renderer's scrolling, speed, font scale, band and distance on small pictures; the
// page's settings, its close box and distance spin with the right-hand panel recorded; the preview with the
// driven clock; the frame passes' hook. Renders of the page and of an output frame with the text band are
// kept.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effectpanels/TextEffectDlg.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/UpDown.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "tests/common/BuildPaths.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/effectpanels/RecordingEffectPanel.h"
#include "video/VideoFrame.h"

namespace paneltest {
namespace {

const CString kTextEntry = L"文字特效";

// A white picture of packed 24-bit rows, bottom-up.
std::vector<BYTE> White(int w, int h) {
    return std::vector<BYTE>(std::size_t(w) * h * 3, 255);
}

BYTE* PixelAt(std::vector<BYTE>& picture, int w, int h, int x, int yFromTop) {
    return &picture[(std::size_t(h - 1 - yFromTop) * w + x) * 3];
}

void SavePicture(const std::vector<BYTE>& picture, int w, int h, const std::string& name) {
    const fs::path dir(testing_support::SkinRenderDir());
    fs::create_directories(dir);
    const image::ImageView view{picture.data(), w, h, 3, std::size_t(w) * 3, true};
    EXPECT_TRUE(image::SavePng((dir / name).string(), view, false).ok()) << name;
}

class RendererTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        m_renderer.SetText(L"Karaoke night");
        m_renderer.SetSize(12);
    }
    // One render of a white w x h picture; the picture.
    std::vector<BYTE> RenderOnce(int w, int h, DWORD elapsed, double* x) {
        std::vector<BYTE> picture = White(w, h);
        m_renderer.Render(picture.data(), w, h, true, elapsed, x);
        return picture;
    }
    CTextEffectRenderer m_renderer;
};

TEST_F(RendererTest, ScrollingTextRestartsOnTheFarSideOnlyPastTenPixels) {
    constexpr int W = 200, H = 150;
    double x = 0;
    (void)RenderOnce(W, H, 0, &x);
    const int w = m_renderer.GetTextWidth();
    ASSERT_GT(w, 20);
    const struct {
        int mode;
        double start, after;
    } cases[] = {
        {TEXT_MODE_LEFT, -w - 10.0, -w - 10.0 - 15.0},  // at the limit it still moves
        {TEXT_MODE_LEFT, -w - 10.5, double(W)},         // past it, it restarts at the right edge
        {TEXT_MODE_RIGHT, W + 10.0, W + 10.0 + 15.0},
        {TEXT_MODE_RIGHT, W + 10.5, double(-w)},
        {TEXT_MODE_STILL, 37.0, 37.0},
    };
    for (const auto& c : cases) {
        m_renderer.SetMode(c.mode);
        m_renderer.SetSpeed(15);
        x = c.start;
        (void)RenderOnce(W, H, 1000, &x);
        EXPECT_DOUBLE_EQ(x, c.after) << "mode " << c.mode << " from " << c.start;
    }
}

TEST_F(RendererTest, SpeedsUpToFifteenAllMoveFifteenPixelsASecond) {
    m_renderer.SetMode(TEXT_MODE_RIGHT);
    for (int speed : {0, 1, 7, 14, 15, 16, 100}) {
        m_renderer.SetSpeed(speed);
        double x = 0;
        (void)RenderOnce(200, 150, 1000, &x);
        EXPECT_DOUBLE_EQ(x, std::max(speed, 15)) << speed;
    }
    m_renderer.SetMode(TEXT_MODE_LEFT);
    double x = 100;
    (void)RenderOnce(200, 150, 1000, &x);
    EXPECT_DOUBLE_EQ(x, 0.0) << "100 px/s to the left";
}

TEST_F(RendererTest, TheFontGrowsInWholeStepsFrom720Rows) {
    const struct {
        int w, h;
        float scale;
    } cases[] = {{480, 360, 1.0f},
                 {1280, 720, 2.0f},
                 {640, 719, 1.0f},
                 {1920, 1080, 3.0f},
                 // 100 pixels or less on a side keep the scale the renderer had.
                 {100, 1080, 3.0f},
                 {640, 480, 1.0f},
                 {1280, 100, 1.0f}};
    double x = 0;
    int heightAtOne = 0;
    for (const auto& c : cases) {
        (void)RenderOnce(c.w, c.h, 0, &x);
        EXPECT_FLOAT_EQ(m_renderer.GetFontScale(), c.scale) << c.w << " x " << c.h;
        if (c.scale == 1.0f) heightAtOne = m_renderer.GetTextHeight();
        if (c.scale == 2.0f && heightAtOne > 0) {
            EXPECT_GT(m_renderer.GetTextHeight(), heightAtOne * 3 / 2);
        }
    }
}

TEST_F(RendererTest, AnEmptyTextLeavesThePictureAsItWas) {
    m_renderer.SetText(L"");
    double x = 0;
    EXPECT_EQ(RenderOnce(200, 150, 40, &x), White(200, 150));
    EXPECT_EQ(x, 0.0);
}

TEST_F(RendererTest, ABlackBandHalvesWhiteAboveTheDistance) {
    constexpr int W = 320, H = 240;
    m_renderer.SetBandColour(RGB(0, 0, 0));
    m_renderer.SetTextColour(RGB(255, 0, 0));
    m_renderer.SetDistance(20);
    double x = 0;
    std::vector<BYTE> picture = RenderOnce(W, H, 0, &x);
    const int bandBottom = H - 20, bandTop = bandBottom - m_renderer.GetTextHeight() - 4;
    // Right of the text: the band's grey; below and above it: untouched white.
    for (int y : {bandTop, (bandTop + bandBottom) / 2, bandBottom - 1}) {
        const BYTE* probe = PixelAt(picture, W, H, W - 3, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(probe[c] == 127 || probe[c] == 128) << "row " << y << " " << int(probe[c]);
    }
    for (int y : {bandTop - 1, bandBottom})
        EXPECT_EQ(PixelAt(picture, W, H, W - 3, y)[0], 255) << "row " << y;
    // The text is drawn in its colour inside the band.
    int red = 0;
    for (int y = bandTop; y < bandBottom; ++y)
        for (int px = 0; px < m_renderer.GetTextWidth(); ++px) {
            const BYTE* p = PixelAt(picture, W, H, px, y);
            red += p[2] > 200 && p[1] < 60 && p[0] < 60;
        }
    EXPECT_GT(red, 20);
    SavePicture(picture, W, H, "TextEffectFrameSmall.png");
}

// ---- the page ----

class TextPageTest : public PanelTest {
protected:
    void TearDown() override {
        CTextEffectDlg::Release();
        UserSettings::Instance()->SetTextEffectOn(0);
        PanelTest::TearDown();
    }
    void MakePage() {
        m_page = CTextEffectDlg::Instance(&m_parentWnd);
        ASSERT_TRUE(m_page->Create(IDD_TEXT_EFFECT, &m_parentWnd));
        m_page->MoveWindow(0, 0, 360, 330);
        m_page->ShowWindow(SW_SHOW);
        uitest::Pump();
    }
    void Spin(int delta) {
        NMUPDOWN change{};
        change.hdr.hwndFrom = m_page->GetDlgItem(IDC_TEXT_DISTANCE_SPIN)->m_hWnd;
        change.hdr.idFrom = IDC_TEXT_DISTANCE_SPIN;
        change.hdr.code = UDN_DELTAPOS;
        change.iDelta = delta;
        m_page->SendMessage(WM_NOTIFY, IDC_TEXT_DISTANCE_SPIN, reinterpret_cast<LPARAM>(&change));
    }
    CString Shown(int id) {
        CString text;
        m_page->GetDlgItemText(id, text);
        return text;
    }
    void ClickClose(bool check) {
        m_page->CheckDlgButton(IDC_TEXT_CLOSE, check ? BST_CHECKED : BST_UNCHECKED);
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEXT_CLOSE, BN_CLICKED),
                            reinterpret_cast<LPARAM>(m_page->GetDlgItem(IDC_TEXT_CLOSE)->m_hWnd));
    }
    void Render(const std::string& name) {
        m_page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        uitest::Pump();
        const fs::path dir(testing_support::SkinRenderDir());
        fs::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(m_page->m_hWnd, (dir / name).string())) << name;
    }
    CRecordingEffectPanel& Panel() { return effectpanel_test::Recorder(); }
    UserSettings& Settings() { return *UserSettings::Instance(); }
    CTextEffectDlg* m_page = nullptr;
};

TEST_F(TextPageTest, OpeningShowsTheStoredSettingsAndTurnsTheTextOn) {
    Settings().SetLyricSubtitle(L"今晚唱歌");
    Settings().SetFontSize(-1);
    Settings().SetTranMode(2);
    Settings().SetTranSpeed(0);
    Settings().SetTextTop(12);
    MakePage();
    EXPECT_EQ(Shown(IDC_TEXT_CONTENT), CString(L"今晚唱歌"));
    EXPECT_EQ(Settings().GetFontSize(), 24);
    EXPECT_EQ(Shown(IDC_TEXT_SIZE), CString(L"24"));
    EXPECT_EQ(m_page->SendDlgItemMessage(IDC_TEXT_SIZE, CB_GETCOUNT, 0, 0), 67 - 9 + 1);
    EXPECT_EQ(Shown(IDC_TEXT_MODE), CString(L"向右滚动"));
    EXPECT_EQ(m_page->GetSpeedSlider().GetPos(), 1);
    EXPECT_EQ(Settings().GetTranSpeed(), 1u);
    EXPECT_EQ(Shown(IDC_TEXT_DISTANCE), CString(L"12"));
    EXPECT_GT(m_page->SendDlgItemMessage(IDC_TEXT_FONT, CB_GETCOUNT, 0, 0), 0) << "the font families";
    EXPECT_TRUE(m_page->GetRenderer().IsDirty());
    ASSERT_EQ(Panel().calls.size(), 2u);
    EXPECT_EQ(Panel().calls[0].what, CString(L"special"));
    EXPECT_EQ(Panel().calls[0].number, TEXT_EFFECT_KIND);
    EXPECT_EQ(Panel().calls[1].what, CString(L"add"));
    EXPECT_EQ(Panel().calls[1].number, TEXT_EFFECT_KIND);
    EXPECT_EQ(Panel().calls[1].path, kTextEntry);
    EXPECT_EQ(Panel().calls[1].name, kTextEntry);
}

TEST_F(TextPageTest, TheFontBoxShowsTheStoredFaceOrTheDefaultFaceWhenTheIndexNamesNone) {
    struct Case {
        const char* name;
        int stored;
        bool defaultFace;  // else the entry the stored index names
    };
    const Case cases[] = {
        {"no choice yet", -1, true},
        {"the first entry", 0, false},
        {"an index past this machine's list (the shipped default is one)", 100000, true},
        {"a negative index other than none", -7, true},
    };
    for (const Case& c : cases) {
        Settings().SetFontType(c.stored);
        MakePage();
        const int count = static_cast<int>(m_page->SendDlgItemMessage(IDC_TEXT_FONT, CB_GETCOUNT, 0, 0));
        ASSERT_GT(count, 0) << c.name;
        const int shown = static_cast<int>(m_page->SendDlgItemMessage(IDC_TEXT_FONT, CB_GETCURSEL, 0, 0));
        if (c.defaultFace) {
            EXPECT_EQ(Shown(IDC_TEXT_FONT), CString(L"黑体")) << c.name;
        } else {
            EXPECT_EQ(shown, c.stored) << c.name;
            EXPECT_FALSE(Shown(IDC_TEXT_FONT).IsEmpty()) << c.name;
        }
        EXPECT_EQ(Settings().GetFontType(), shown) << c.name << ": the index shown is stored back";
        CTextEffectDlg::Release();
        uitest::Pump();
    }
}

TEST_F(TextPageTest, TheCloseBoxRemovesTheEntryAndUncheckingAddsItAgain) {
    MakePage();
    Settings().SetTextEffectOn(1);
    Panel().calls.clear();
    ClickClose(true);
    EXPECT_EQ(Settings().GetTextEffectOn(), 0);
    ASSERT_EQ(Panel().calls.size(), 1u);
    EXPECT_EQ(Panel().calls[0].what, CString(L"remove"));
    EXPECT_EQ(Panel().calls[0].path, kTextEntry);
    ClickClose(false);
    EXPECT_EQ(Settings().GetTextEffectOn(), 1);
    ASSERT_EQ(Panel().calls.size(), 3u);
    EXPECT_EQ(Panel().calls[1].what, CString(L"special"));
    EXPECT_EQ(Panel().calls[2].what, CString(L"add"));
    EXPECT_EQ(Panel().calls[2].path, kTextEntry);
}

TEST_F(TextPageTest, TheDistanceStopsAt221AndAt442OnceTheFontScaleIsTwo) {
    MakePage();
    const struct {
        int delta;
        const wchar_t* shown;
    } steps[] = {{-5, L"5"}, {3, L"2"}, {5, L"0"}, {-1000, L"221"}, {-1, L"221"}};
    for (const auto& step : steps) {
        Spin(step.delta);
        EXPECT_EQ(Shown(IDC_TEXT_DISTANCE), CString(step.shown)) << step.delta;
    }
    EXPECT_EQ(Settings().GetTextTop(), 221);
    EXPECT_EQ(m_page->GetRenderer().GetDistance(), 221);
    std::vector<BYTE> frame = White(1280, 720);
    double x = 0;
    m_page->RenderTextOnFrame(frame.data(), 1280, 720, true, 0, &x, 1);
    Spin(-1000);
    EXPECT_EQ(Shown(IDC_TEXT_DISTANCE), CString(L"442"));
}

TEST_F(TextPageTest, EditsAreStoredAndReachTheRendererOnItsNextDraw) {
    MakePage();
    std::vector<BYTE> frame = White(480, 360);
    double x = 0;
    m_page->RenderTextOnFrame(frame.data(), 480, 360, true, 0, &x, 1);
    ASSERT_FALSE(m_page->GetRenderer().IsDirty());
    m_page->SetDlgItemText(IDC_TEXT_CONTENT, L"Hello");
    EXPECT_EQ(Settings().GetLyricSubtitle(), CString(L"Hello"));
    m_page->SendDlgItemMessage(IDC_TEXT_SIZE, CB_SETCURSEL, 30 - 9, 0);
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEXT_SIZE, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(m_page->GetDlgItem(IDC_TEXT_SIZE)->m_hWnd));
    EXPECT_EQ(Settings().GetFontSize(), 30);
    m_page->GetTextColourButton().SetColor(RGB(10, 20, 30));
    uitest::Pump();
    EXPECT_EQ(Settings().GetFontColor(), int(RGB(10, 20, 30)));
    EXPECT_TRUE(m_page->GetRenderer().IsDirty());
    m_page->RenderTextOnFrame(frame.data(), 480, 360, true, 0, &x, 1);
    EXPECT_EQ(m_page->GetRenderer().GetAppliedText(), CString(L"Hello"));
    EXPECT_EQ(m_page->GetRenderer().GetAppliedSize(), 30);
    // Unforced, the text is drawn only while the text effect is on.
    Settings().SetTextEffectOn(0);
    std::vector<BYTE> untouched = White(480, 360);
    m_page->RenderTextOnFrame(untouched.data(), 480, 360, true, 0, &x, 0);
    EXPECT_EQ(untouched, White(480, 360));
}

TEST_F(TextPageTest, TheFrameHookDrawsOnlyWhileThePageExistsAndTheTextIsOn) {
    IFrameTextEffect* hook = TextEffectFrameHook();
    EXPECT_FALSE(hook->TextEffectExists());
    Settings().SetLyricSubtitle(L"On air");
    Settings().SetTextEffectOn(1);
    MakePage();
    EXPECT_TRUE(hook->TextEffectExists());
    constexpr int W = 1280, H = 720;
    std::vector<BYTE> pixels(std::size_t(W) * H * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = BYTE(60 + (i / 3 / W) % 120);
    const std::vector<BYTE> before = pixels;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = W;
    header.bmiHeader.biHeight = H;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    auto* frame = new VideoFrame(false);
    frame->SetHeader(header).SetData(pixels.data()).SetDataSize(DWORD(pixels.size()));
    VideoFrameRef ref(frame);
    double x = 40;
    hook->RenderTextOnFrame(ref, 0, &x, 0);
    EXPECT_NE(pixels, before);
    EXPECT_EQ(m_page->GetRenderer().GetFontScale(), 2.0f);
    // The band it drew, for the lyric rows to keep clear of: from its distance up by the text and 4 rows.
    int bottom = -1, top = -1;
    EXPECT_TRUE(hook->TextBandSpan(bottom, top));
    EXPECT_EQ(bottom, m_page->GetRenderer().GetDistance());
    EXPECT_EQ(top, bottom + m_page->GetRenderer().GetTextHeight() + 4);
    SavePicture(pixels, W, H, "TextEffectFrame.png");
    Settings().SetTextEffectOn(0);
    std::vector<BYTE> again = before;
    frame->SetData(again.data());
    hook->RenderTextOnFrame(ref, 0, &x, 0);
    EXPECT_EQ(again, before);
    EXPECT_FALSE(hook->TextBandSpan(bottom, top)) << "no band was drawn";
    EXPECT_EQ(top, 0);
}

TEST_F(TextPageTest, ThePreviewStepsOnItsTimerWithItsOwnPosition) {
    Settings().SetLyricSubtitle(L"Preview");
    Settings().SetTranMode(1);
    Settings().SetTranSpeed(50);
    MakePage();
    CSubtitle& preview = m_page->GetPreview();
    ASSERT_TRUE(preview.IsRunning());
    preview.SendMessage(WM_TIMER, PREVIEW_TIMER);
    const double first = preview.GetPosition();
    sys::Clock::Advance(200);
    preview.SendMessage(WM_TIMER, PREVIEW_TIMER);
    EXPECT_DOUBLE_EQ(preview.GetPosition(), first - 10.0) << "50 px/s for 200 ms to the left";
    Render("TextEffectPage.png");
    preview.SendMessage(WM_USER_PREVIEW_STOP);
    EXPECT_FALSE(preview.IsRunning());
}

}  // namespace
}  // namespace paneltest
