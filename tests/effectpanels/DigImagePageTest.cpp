// The background-replacement page and its capture dialog with the keying module of the program folder, the
// panel stand-in and recorded media calls: the shipped backgrounds, the capture asked for by a first choice,
// the countdown that freezes and thaws the live view, the photo handed to the settings and the module, the
// kinds of chosen files, the sliders and the default button. Renders of the page and of the dialog with its
// frozen frame are kept for review.
#include <gtest/gtest.h>

#include <functional>

#include "effectpanels/DigImageDlg.h"
#include "interfaces/FramePassHooks.h"
#include "interfaces/SourceCommands.h"
#include "renderpanel/PreviewNeighbours.h"
#include "renderpanel/StaticEx.h"
#include "tests/common/NullPreviewHost.h"
#include "tests/common/ScriptedDialog.h"
#include "tests/effectpanels/BackgroundPageTestSupport.h"
#include "tests/effectpanels/ChosenFilePage.h"
#include "tests/effectpanels/RecordingEffectPanel.h"
#include "video/FramePost.h"
#include "video/PreviewMessages.h"

namespace paneltest {
namespace {

// One frame is 480 * 360 * 3 = 518400 bytes. A row of 1440 bytes is a multiple of four, so the
// bitmap has no padding and the size needs no rounding.
constexpr int kW = 480, kH = 360;

using TestCaptureDlg = testing_support::ScriptedDialog<CDigImageCaptureDlg>;

// Adds to the chosen-file base a capture dialog that runs captureScript in its modal loop. The
// script must be set before the action that opens the dialog, and captureDialogs lets a test show
// that none was opened.
class TestDigImage : public ChosenFilePage<CDigImageDlg> {
public:
    using ChosenFilePage::ChosenFilePage;
    std::function<void(TestCaptureDlg&)> captureScript;
    int captureDialogs = 0;

protected:
    std::unique_ptr<CDigImageCaptureDlg> MakeCaptureDialog() override {
        ++captureDialogs;
        return std::make_unique<TestCaptureDlg>(captureScript, this);
    }
};

// What the tick does while the capture preview is live: a copy of the camera frame to the published view.
void PostCameraFrame(BYTE level) {
    ASSERT_TRUE(FrameNeighbours::IsBgCaptureLive());
    const HWND view = FrameNeighbours::BgCapturePreview();
    ASSERT_NE(view, nullptr);
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = kW;
    header.bmiHeader.biHeight = kH;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    // One level fills the whole frame, so its first byte is enough to tell which frame the view
    // holds. The posted frame is an owned copy, so this buffer may go when the function returns.
    std::vector<BYTE> pixels(std::size_t(kW) * kH * 3, level);
    ASSERT_TRUE(PostFrameRef(view, WM_USER_PREVIEW_FRAME,
                             MakeOwnedFrameCopy(header, pixels.data(), DWORD(pixels.size()))));
    uitest::Pump();
}

// The first byte of the frame the view holds.
int HeldLevel(const CStaticEx& view) {
    BYTE first = 0;
    return view.CopyFrameBits(&first, 1) < 0 ? -1 : first;
}

class DigImagePageTest : public BackgroundPageTest {
protected:
    void SetUp() override {
        BackgroundPageTest::SetUp();
        AnswerBoxes(IDOK);
    }
    // The page must go before the base fixture is taken down, because destroying it writes slider
    // values to the settings.
    void TearDown() override {
        m_page.reset();
        BackgroundPageTest::TearDown();
    }
    fs::path Shipped() const { return m_app.bin() / "DigImage/DigImage"; }
    void MakePage() {
        m_page = std::make_unique<TestDigImage>(&m_parentWnd);
        ASSERT_TRUE(m_page->Create(IDD_DIGIMAGE, &m_parentWnd));
        m_page->MoveWindow(0, 0, 360, 340);
        m_page->ShowWindow(SW_SHOW);
        uitest::Pump();
    }
    // Asks the loaded module itself, not the wrapper. RTLD_NOLOAD yields a handle only if the
    // library is already in the process, so this call cannot load it by accident. A successful
    // dlopen adds a reference, which dlclose gives back. The result is -1 if the library or the
    // getter is not there.
    int ModuleValue(const char* getter) const {
        void* handle = dlopen((m_app.bin() / "DigImage/Quibrel.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr) return -1;
        auto get = reinterpret_cast<int (*)()>(dlsym(handle, getter));
        const int value = get != nullptr ? get() : -1;
        dlclose(handle);
        return value;
    }
    std::unique_ptr<TestDigImage> m_page;
};

TEST_F(DigImagePageTest, ShippedBackgroundsAreListedByPatternWithTheirThumbnails) {
    fs::create_directories(Shipped());
    WriteBytes(Shipped() / "b.gif", PictureBytes(100, 50, 0x0000FF, false));
    WriteBytes(Shipped() / "a.jpg", PictureBytes(20, 10, 0x00FF00, false));
    // Has a picture's ending but no picture inside. It must still be listed and still take an
    // image, so that items and images stay in step.
    WriteBytes(Shipped() / "x.jpg", {'n', 'o', 't'});
    WriteBytes(Shipped() / "c.bmp", PictureBytes(60, 60, 0xFF0000, false));
    // Runs with the effect off and then on. The listing must be the same both times, while the
    // sliders and the default button follow the switch.
    for (const int on : {0, 1}) {
        Settings().SetEnableDigImage(on);
        MakePage();
        CSkinListCtrl& list = m_page->GetList();
        // Files come grouped by their ending, gif before jpg before bmp, and not sorted by name
        // across the groups: b.gif stands before a.jpg.
        const char* names[] = {"b.gif", "a.jpg", "x.jpg", "c.bmp"};
        ASSERT_EQ(list.GetItemCount(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(list.GetItemText(i, 0), CString(names[i])) << i;
            EXPECT_EQ(CString(static_cast<const wchar_t*>(list.GetItemData(i))), Wide(Shipped() / names[i]));
        }
        int cx = 0, cy = 0;
        ASSERT_TRUE(m_page->GetImages().GetIconSize(cx, cy));
        EXPECT_EQ(cx, DIGIMAGE_THUMB_WIDTH);
        EXPECT_EQ(cy, DIGIMAGE_THUMB_HEIGHT);
        // One image per listed file and the one to come.
        EXPECT_EQ(m_page->GetImages().GetImageCount(), 5);
        for (const int id : {IDC_DIG_THRESHOLD, IDC_DIG_VIRTUAL, IDC_DIG_ALPHA, IDC_DIG_QUALITY})
            EXPECT_EQ(m_page->GetSlider(id).IsWindowEnabled() != FALSE, on == 1) << id;
        EXPECT_EQ(m_page->GetButton(ID_DIG_DEFAULT)->IsWindowEnabled() != FALSE, on == 1);
        if (on == 1) Render(*m_page, "DigImagePage.png");
        // Destroys the page inside the loop so that the next pass builds a new one from the
        // changed setting.
        m_page.reset();
    }
}

TEST_F(DigImagePageTest, AChoiceBeforeAnyPhotoOpensTheCaptureDialogAndItsPhotoStartsTheEffect) {
    fs::create_directories(Shipped());
    WriteBytes(Shipped() / "sea.jpg", PictureBytes(32, 24, 0x3060C0, false));
    // The view asks the program's installed preview host, whose recording clock it reads for each frame.
    struct ClockHost : testing_support::NullPreviewHost {
        int GetRecordSeconds() override {
            ++reads;
            return 0;
        }
        int reads = 0;
    } host;
    PreviewNeighbours::Install(&host);
    // Removes the host pointer on leaving the test, also when an ASSERT returns early. It is
    // declared after host and so destroyed before it, which means the pointer never outlives the
    // object.
    struct Uninstall {
        ~Uninstall() { PreviewNeighbours::Install(nullptr); }
    } uninstall;
    MakePage();
    // An ASSERT inside the script returns from the lambda alone. This flag, set near the script's
    // end, lets the test notice that the script stopped early or never ran.
    bool checked = false;
    m_page->captureScript = [this, &checked, &host](TestCaptureDlg& dialog) {
        CStaticEx* view = dialog.GetPreview();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetDlgCtrlID(), IDC_CAPTURE_VIEW);
        PostCameraFrame(10);
        EXPECT_EQ(HeldLevel(*view), 10);
        EXPECT_GT(host.reads, 0) << "the view asked the installed preview host";
        Press(dialog, ID_CAPTURE_SHOOT);
        EXPECT_FALSE(dialog.GetButton(ID_CAPTURE_SHOOT)->IsWindowEnabled());
        // The view is still live during the countdown, so this frame replaces the one with level
        // 10 and is the one that gets frozen.
        PostCameraFrame(20);
        // Moves the test clock on by the countdown's 1000 ms, and the pump then lets the due timer
        // run. No real time passes.
        sys::Clock::Advance(1000);
        uitest::Pump();
        // Frozen: the tick stops posting, the view keeps the last frame, the next buttons show.
        EXPECT_EQ(dialog.IsFlowing(), 0);
        EXPECT_FALSE(FrameNeighbours::IsBgCaptureLive());
        EXPECT_EQ(HeldLevel(*view), 20);
        EXPECT_FALSE(dialog.IsButtonVisible(ID_CAPTURE_SHOOT));
        for (const int id : {ID_CAPTURE_AGAIN, ID_CAPTURE_USE, ID_CAPTURE_DONE})
            EXPECT_TRUE(dialog.IsButtonVisible(id)) << id;
        // Taking the photo again makes the view live, so new frames are accepted. The photo used
        // in the end must be the later one with level 30.
        Press(dialog, ID_CAPTURE_AGAIN);
        EXPECT_EQ(dialog.IsFlowing(), 1);
        EXPECT_FALSE(dialog.IsButtonVisible(ID_CAPTURE_USE));
        PostCameraFrame(30);
        sys::Clock::Advance(1000);
        uitest::Pump();
        EXPECT_EQ(HeldLevel(*view), 30);
        Render(dialog, "DigImageCaptureDlg.png");
        checked = true;
        // Comes last in the script because using the photo closes the dialog. The picture and the
        // flag have to be done before it.
        Press(dialog, ID_CAPTURE_USE);
    };
    // Double-clicks the first item while no photo exists. The call returns after the capture
    // dialog has closed, so the checks below see the finished result.
    NotifyItem(*m_page, m_page->GetList(), IDC_DIG_LIST, NM_DBLCLK, 0);
    ASSERT_TRUE(checked);
    EXPECT_EQ(m_page->captureDialogs, 1);
    // The photo went to the settings and the module; the dialog is gone and with it the preview.
    EXPECT_EQ(Settings().GetDigImageCapBGSize(), std::size_t(kW) * kH * 3);
    ASSERT_NE(Settings().GetDigImageCapBG(), nullptr);
    EXPECT_EQ(Settings().GetDigImageCapBG()[0], 30);
    EXPECT_EQ(FrameNeighbours::BgCapturePreview(), nullptr);
    CMyDigImageDll* dig = CMyDigImageDll::Instance();
    EXPECT_EQ(dig->GetPanelFlag(), 1);
    EXPECT_EQ(dig->IsBackgroundReady(), 1);
    EXPECT_EQ(Settings().GetDigImageBGPathCopy(), Wide(Shipped() / "sea.jpg"));
    EXPECT_EQ(PanelCalls(), (std::vector<std::string>{"add 8 抠像", "special 3"}));
}

TEST_F(DigImagePageTest, ChosenFilesArePicturesByTheirEndingVideosOtherwiseAndFlashRefused) {
    // The ending is in capitals, which shows that the kind of file is recognised without regard to
    // case.
    const fs::path picture = m_app.root() / "BG.JPG";
    WriteBytes(picture, PictureBytes(32, 24, 0x3060C0, false));
    MakePage();
    // The flag is 1 once a photo has been used, as the capture test shows. Setting it here gives
    // the module that state without going through the dialog.
    CMyDigImageDll::Instance()->SetPanelFlag(1);
    const struct {
        CString path;
        int video;  // -1: refused
        // The number of playback requests expected. The media calls are recorded, so the clip
        // paths need not exist on disk.
        int plays;
    } cases[] = {{Wide(picture), 0, 0}, {L"/clips/anim.swf", -1, 0}, {L"/clips/walk.avi", 1, 1}};
    for (const auto& c : cases) {
        m_boxTexts.clear();
        effectpanel_test::Recorder().calls.clear();
        m_media.played.clear();
        m_page->chosen = c.path;
        Press(*m_page, ID_DIG_LOCAL);
        if (c.video < 0) {
            ASSERT_EQ(m_boxTexts.size(), 1u);
            EXPECT_EQ(m_boxTexts[0], LoadResString(936));
            EXPECT_TRUE(effectpanel_test::Recorder().calls.empty());
            // A refused file must leave the panel untouched, and the checks for an accepted file
            // do not apply to it.
            continue;
        }
        EXPECT_TRUE(m_boxTexts.empty()) << c.path.ToUtf8();
        EXPECT_EQ(Settings().GetDigImageBGPathCopy(), c.path);
        EXPECT_EQ(Settings().GetDigImageIsSetBKFrame(), c.video);
        EXPECT_EQ(CMyDigImageDll::Instance()->GetIsSetBKFrame(), c.video);
        EXPECT_EQ(PanelCalls(), (std::vector<std::string>{"add 8 抠像", "special 3"}));
        ASSERT_EQ(int(m_media.played.size()), c.plays);
        if (c.plays > 0) {
            EXPECT_EQ(m_media.played[0], c.path);
            EXPECT_TRUE(m_media.lastMute);
            // The cast to the interface makes both sides the same pointer type, since an object's
            // address as one of its bases can differ from its own.
            EXPECT_EQ(m_media.lastListener, static_cast<IPlayerVideoListener*>(CMyDigImageDll::Instance()));
            EXPECT_EQ(CMyDigImageDll::Instance()->GetBkVideoWidth(), 64);
        }
    }
}

TEST_F(DigImagePageTest, SliderValuesReachTheModuleAtOnceAndTheSettingsWhenThePageGoes) {
    Settings().SetEnableDigImage(1);
    MakePage();
    EXPECT_TRUE(FrameNeighbours::EffectPageExists(EFFECT_ROW_DIG_IMAGE));
    const struct {
        int id;
        int position;
        const char* getter;
    } cases[] = {{IDC_DIG_THRESHOLD, 40, "DigImageGetThresholdValue"},
                 {IDC_DIG_VIRTUAL, 15, "DigImageGetVirtualValue"},
                 {IDC_DIG_ALPHA, 70, "DigImageGetAlphaValue"}};
    for (const auto& c : cases) {
        CBitmapSlider& slider = m_page->GetSlider(c.id);
        slider.SetPos(c.position);
        Release(slider, *m_page, c.id);
        // The module has the value as soon as the slider is let go, while the settings still hold
        // the old one. This lets the live picture follow the sliders before anything is stored.
        EXPECT_EQ(ModuleValue(c.getter), c.position) << c.getter;
    }
    m_page->GetSlider(IDC_DIG_QUALITY).SetPos(5);
    Release(m_page->GetSlider(IDC_DIG_QUALITY), *m_page, IDC_DIG_QUALITY);
    m_page->CheckDlgButton(IDC_DIG_SHADOW, BST_CHECKED);
    Press(*m_page, IDC_DIG_SHADOW);
    // Threshold 25, alpha 100 and shadow 0 are still the stored values, although the module
    // already works with 40 and 70. They differ from the new positions, so the later checks prove
    // that a write took place.
    EXPECT_EQ(Settings().GetDigImageThreshold(), 25);
    EXPECT_EQ(Settings().GetDigImageAlpha(), 100);
    EXPECT_EQ(Settings().GetDigImageShadow(), 0);
    // Destroying the window is what stores the values and takes the page off the list of existing
    // effect pages.
    m_page->DestroyWindow();
    EXPECT_FALSE(FrameNeighbours::EffectPageExists(EFFECT_ROW_DIG_IMAGE));
    EXPECT_EQ(Settings().GetDigImageThreshold(), 40);
    EXPECT_EQ(Settings().GetDigImageVirtual(), 15);
    EXPECT_EQ(Settings().GetDigImageAlpha(), 70);
    EXPECT_EQ(Settings().GetDigImageFix(), 5);
    EXPECT_EQ(Settings().GetDigImageShadow(), 1);
}

TEST_F(DigImagePageTest, DefaultsNeedTheEffectOn) {
    // Chosen to differ from the default of 25, so that both a refused and an accepted press leave
    // a visible result.
    Settings().SetDigImageThreshold(50);
    MakePage();
    Press(*m_page, ID_DIG_DEFAULT);
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], LoadResString(842));
    EXPECT_EQ(m_page->GetSlider(IDC_DIG_THRESHOLD).GetPos(), 50);
    EXPECT_EQ(ModuleValue("DigImageGetThresholdValue"), 50);

    // Switched on in the settings while the page is open. The same page then accepts the press, so
    // the handler reads the switch at the time of the click and not at creation.
    Settings().SetEnableDigImage(1);
    m_page->CheckDlgButton(IDC_DIG_SHADOW, BST_CHECKED);
    Press(*m_page, ID_DIG_DEFAULT);
    // The count is still the one from the refused press, so the second press showed no message.
    EXPECT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_page->GetSlider(IDC_DIG_THRESHOLD).GetPos(), 25);
    EXPECT_EQ(m_page->GetSlider(IDC_DIG_ALPHA).GetPos(), 100);
    EXPECT_EQ(ModuleValue("DigImageGetThresholdValue"), 25);
    EXPECT_EQ(m_page->IsDlgButtonChecked(IDC_DIG_SHADOW), UINT(BST_UNCHECKED));
}

TEST_F(DigImagePageTest, TheCaptureRefusesPictureInPictureAndOtherSources) {
    MakePage();
    const struct {
        int pip;
        int source;
        UINT message;
    } cases[] = {{1, SOURCE_CMD_CAMERA, 1008}, {0, 65385, 990}};
    for (const auto& c : cases) {
        m_boxTexts.clear();
        // Published in both passes, so the second row also clears the state left by the first.
        FrameNeighbours::PublishHostPip(c.pip != 0);
        effectpanel_test::Recorder().videoSource = c.source;
        Press(*m_page, ID_DIG_CAPTURE);
        ASSERT_EQ(m_boxTexts.size(), 1u);
        EXPECT_EQ(m_boxTexts[0], LoadResString(c.message));
        EXPECT_EQ(m_page->captureDialogs, 0);
    }
}

}  // namespace
}  // namespace paneltest
