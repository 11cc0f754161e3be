// What the render panel and its preview ask of the windows around them, answered by the real main window with
// the tab bar and the right-hand panel inside it: the host picture-in-picture's inset reaches the
// double-frame module and the panel draws its border into the frames; the preview's text band follows a drag
// while the text page exists; an advertisement linked to the song library sends the library there; the camera
// button switches the advertisement off for the run; the lyric button pressed again closes the desktop
// lyrics; and "save and publish" without a login keeps the recording for upload and opens the login. The
// panel's own state and actions asked through its neighbours: the stop for the settings' audio page asks
// over the settings window and stops the recording; a screen capture stops as its button would; the
// key-shift menu reaches the sound module's song player; the preview's photo and resize buttons reach the
// panel; the microphone set-up runs modally over the desktop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audioui/MicDialogs.h"
#include "core/LiveWindow.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "desklyrics/DesktopLyrics.h"
#include "effectpanels/TextEffectDlg.h"
#include "effects/EffectModuleWrappers.h"
#include "effects/EffectPools.h"
#include "interfaces/PictureRecord.h"
#include "interfaces/SoundParts.h"
#include "karaoke/SongPlayState.h"
#include "online/UrlConfig.h"
#include "platform/controls/ListView.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Mouse.h"
#include "platform/web/FakeWebBackend.h"
#include "renderpanel/PhotoDlg.h"
#include "renderpanel/PreviewHost.h"
#include "renderpanel/RecordPromptDlg.h"
#include "renderpanel/RecordingNeighbours.h"
#include "renderpanel/RenderDlg.h"
#include "renderpanel/StaticEx.h"
#include "rightpanel/EffectPages.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/VideoSourceSelection.h"
#include "settingsui/SettingsDlg.h"
#include "shell/AdRecord.h"
#include "shell/MainDlgMessages.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellProgramNeighbours.h"
#include "shell/VexaDlg.h"
#include "skin/MessageBoxEx.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/NullSoundParts.h"
#include "tests/common/TestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/ui/UiTestSupport.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/FramePost.h"
#include "video/MySourceLanternDll.h"
#include "video/PreviewMessages.h"
#include "video/VideoFrame.h"
#include "webpages/KtvListDlg.h"

namespace {

namespace fs = std::filesystem;
using shelltest::Pump;

constexpr int W = 480;
constexpr int H = 360;
constexpr wchar_t kSongList[] = L"http://songs.test/list.aspx";

// The program's own neighbours with the real tab bar, and nothing started outside.
class SeamNeighbours : public CShellProgramNeighbours {
public:
    bool ShowGuide(HWND, const RECT&) override { return false; }
    bool RunHidden(const CString&) override { return false; }
};

// A 24-bit bottom-up frame of one colour that owns its pixels.
VideoFrameRef PlainFrame(BYTE blue, BYTE green, BYTE red) {
    const DWORD size = W * H * 3;
    BYTE* data = new BYTE[size];
    for (DWORD i = 0; i < size; i += 3) data[i] = blue, data[i + 1] = green, data[i + 2] = red;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = W;
    info.bmiHeader.biHeight = H;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    auto* frame = new VideoFrame(true);
    frame->SetHeader(info).SetData(data).SetDataSize(size);
    return VideoFrameRef(frame);
}

// The pixel at column x of memory row (bottom-up) of packed 24-bit pixels, as RGB.
COLORREF At(const BYTE* pixels, int x, int row) {
    const BYTE* p = pixels + (static_cast<std::size_t>(row) * W + x) * 3;
    return RGB(p[2], p[1], p[0]);
}

// The sound module's song player part as far as the key shift goes.
class KeyShiftPlayer final : public testing_support::NullPlayerBase {
public:
    bool IsKeyShiftOn() override { return on; }
    void EnableKeyShift(bool enable) override {
        on = enable;
        calls.push_back(enable ? "on" : "off");
    }
    void SetKeyShift(float semitones) override { calls.push_back("shift " + std::to_string(semitones)); }

    bool on = false;
    std::vector<std::string> calls;
};

// The first visible top-level window that is a T, or null.
template <class T>
T* FindShown() {
    struct Search {
        static BOOL Next(HWND hwnd, LPARAM found) {
            auto* dialog = dynamic_cast<T*>(CWnd::FromHandlePermanent(hwnd));
            if (dialog == nullptr || !::IsWindowVisible(hwnd)) return TRUE;
            *reinterpret_cast<T**>(found) = dialog;
            return FALSE;
        }
    };
    T* found = nullptr;
    (void)::EnumWindows(&Search::Next, reinterpret_cast<LPARAM>(&found));
    return found;
}

class RenderSeamsTest : public shelltest::MainWindowFixture {
protected:
    RenderSeamsTest() : MainWindowFixture(m_neighbours) {}
    void SetUpMore() override {
        m_urls = UrlConfig::Global();
        UrlConfig::Global().KtvLstURL = kSongList;
        CRightMenuDlg::ForgetEffectTabPressed();
    }
    void TearDownMore() override {
        CTextEffectDlg::Release();
        CMyHostDoubleFrameDll::Release();
        FrameNeighbours::PublishHostPip(false);
        CRecordVideoPromptDlg::SetAutoAnswer(nullptr);
        CPhotoDlg::SetAutoAnswer(nullptr);
        CMessageBoxEx::SetAutoAnswer(nullptr);
        UrlConfig::Global() = m_urls;
        if (GeneralEffectPool::Exists()) GeneralEffectPool::Release();
        partPlayerBase.store(nullptr);
        uitest::Recorder::Get().Clear();
    }
    CRenderDlg& Panel() {
        EXPECT_TRUE(CRenderDlg::Exists());
        return *CRenderDlg::Instance();
    }
    // An advertisement record of the link kind given, with a file in the program folder, so it is shown.
    static void ShowAd(CVexaDlg& dlg, int linkKind, const wchar_t* url) {
        dlg.SendMessage(mainwnd::WM_USER_AD_RECORD, reinterpret_cast<WPARAM>(new AdRecord{
                                                        1, linkKind, CString(L"ad.png"), CString(url)}));
    }

    SeamNeighbours m_neighbours;
    web::FakeWebInstaller m_fakes;
    UrlConfig m_urls;
};

// The host picture-in-picture button lays the inset out in the lower right of the output (rows counted
// from the bottom) and the module composes the inset there, not at its own default place; the panel, as
// the frame loop's render panel, draws the inset's border into a frame where the preview shows it.
TEST_F(RenderSeamsTest, TheHostPipButtonGivesTheModuleItsInsetAndThePanelDrawsItsBorder) {
    Open();
    CRenderDlg& panel = Panel();
    panel.SendMessage(WM_COMMAND, ID_BT_HOSTPIP, 0);
    Pump();
    ASSERT_TRUE(FrameNeighbours::HostPipActive());
    ASSERT_TRUE(CMyHostDoubleFrameDll::Exists());
    CMyHostDoubleFrameDll& module = *CMyHostDoubleFrameDll::Instance();
    ASSERT_EQ(module.IsLoaded(), 1);

    // The full picture blue, the inset's picture green.
    VideoFrameRef full = PlainFrame(255, 0, 0);
    VideoFrameRef inset = PlainFrame(0, 255, 0);
    module.SetBkFrame(full->GetData(), W * H * 3, W, H);
    module.GetFrame(inset->GetData());
    const BYTE* composed = inset->GetData();
    const COLORREF blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    struct Probe {
        const char* where;
        int x, row;
        COLORREF expected;
    };
    // The preview starts with the small inset: columns 300 to 480 and rows 1 to 136 from the bottom. The
    // module's own default place would end at column 450 and begin at row 22. The program folder's mask
    // rounds the inset's edges off, so the probes inside keep away from them.
    const Probe probes[] = {
        {"inside, where the module's default is not", 465, 15, green},
        {"inside", 350, 100, green},
        {"left of the inset", 250, 100, blue},
        {"above the inset", 350, 200, blue},
        {"the bottom row under it", 350, 0, blue},
    };
    // A JPEG mask is white only nearly.
    const auto near = [](COLORREF a, COLORREF b) {
        return std::abs(GetRValue(a) - GetRValue(b)) <= 8 && std::abs(GetGValue(a) - GetGValue(b)) <= 8 &&
               std::abs(GetBValue(a) - GetBValue(b)) <= 8;
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(At(composed, p.x, p.row), p.expected))
            << p.where << ": " << std::hex << At(composed, p.x, p.row);

    VideoFrameRef frame = PlainFrame(0, 0, 0);
    FrameNeighbours::RenderPanel().DrawHostPipBorder(frame, W, H);
    const COLORREF border = RGB(235, 235, 235);
    EXPECT_EQ(At(frame->GetData(), 300, 60), border) << "the inset's left edge";
    EXPECT_EQ(At(frame->GetData(), 400, 135), border) << "its top edge";
    EXPECT_EQ(At(frame->GetData(), 400, 60), RGB(0, 0, 0)) << "the inset's inside stays";
    EXPECT_EQ(At(frame->GetData(), 100, 100), RGB(0, 0, 0)) << "outside stays";

    // Off again: the wrapper goes.
    panel.SendMessage(WM_COMMAND, ID_BT_HOSTPIP, 0);
    EXPECT_FALSE(FrameNeighbours::HostPipActive());
    EXPECT_FALSE(CMyHostDoubleFrameDll::Exists());
}

// The text band over the preview follows a drag while the text page exists (its
// bottom never below 240), and stays where it is without the page.
TEST_F(RenderSeamsTest, TheTextBandFollowsADragWhileTheTextPageExists) {
    Open();
    CRenderDlg& panel = Panel();
    CStaticEx& preview = panel.Preview();
    // The band as the right-hand panel lays it when the text effect is chosen.
    auto* band = new PreviewItem{};
    band->x = 0, band->y = 211, band->width = 480, band->height = 29;
    band->id = kPreviewTextItemId;
    band->priority = 2;
    ASSERT_TRUE(preview.AddItem(band, L"TEXT"));
    ASSERT_EQ(band->y, 211);
    const HWND view = preview.m_hWnd;
    auto drag = [&](int fromY, int toY) {
        ::SendMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, fromY));
        ::SendMessage(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, toY));
        ::SendMessage(view, WM_LBUTTONUP, 0, MAKELPARAM(20, toY));
    };

    drag(220, 100);
    EXPECT_EQ(band->y, 211) << "without the text page the band stays";

    (void)CTextEffectDlg::Instance(nullptr);
    drag(220, 100);
    EXPECT_EQ(band->y, 100);
    drag(110, 300);
    EXPECT_EQ(band->y, 240 - 29) << "its bottom stops at 240";
    drag(220, -50);
    EXPECT_EQ(band->y, 0);
}

// A click in the preview while an advertisement linked to the song library is shown sends the library page
// to the advertisement's address; the camera button then switches advertisements off for the run.
TEST_F(RenderSeamsTest, AnAdvertisementLinksToTheSongLibraryAndTheCameraSwitchesItOff) {
    testing_support::WriteFileBytes(m_app.bin() / "ad.png", "not really a picture");
    CVexaDlg& dlg = Open();
    CRenderDlg& panel = Panel();
    CKtvListDlg* library = LiveWindow<CKtvListDlg>();
    ASSERT_NE(library, nullptr) << "the tab bar makes the song library";

    ShowAd(dlg, 1, L"http://songs.test/ad.aspx?id=7");
    ASSERT_TRUE(dlg.IsAdEffectShown());
    const HWND view = panel.Preview().m_hWnd;
    ::SendMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    ::SendMessage(view, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    Pump();
    ASSERT_NE(m_fakes.Last(), nullptr);
    ASSERT_EQ(m_fakes.Made(), 1) << "the song library's browser is the one page";
    EXPECT_EQ(m_fakes.Last()->Calls().back(), "navigate http://songs.test/ad.aspx?id=7");

    panel.SendMessage(WM_COMMAND, ID_BT_CAMERA, 0);
    Pump();
    EXPECT_TRUE(dlg.IsAdEffectShown()) << "the camera leaves the one shown";
    dlg.RemoveAdEffect();
    ShowAd(dlg, 1, L"http://songs.test/ad.aspx?id=8");
    EXPECT_FALSE(dlg.IsAdEffectShown()) << "no advertisement after the camera was chosen";
}

// The photo button opens the tab bar's effect tab on the beauty page, where the photo is taken, from
// whatever tab was current; it asks the frame loop for no photo itself.
TEST_F(RenderSeamsTest, ThePhotoButtonOpensTheBeautyPageOfTheEffectTab) {
    Open();
    CRenderDlg& panel = Panel();
    CRightMenuDlg* bar = LiveWindow<CRightMenuDlg>();
    ASSERT_NE(bar, nullptr);
    CRightDlg* right = LiveWindow<CRightDlg>();
    ASSERT_NE(right, nullptr);
    bar->SendMessage(WM_COMMAND, ID_TAB_MYMUSIC, 0);
    Pump();
    ASSERT_EQ(right->GetMode(), PANEL_MODE_MYMUSIC);
    panel.SendMessage(WM_COMMAND, ID_BT_GRABFRAME, 0);
    Pump();
    EXPECT_EQ(right->GetMode(), PANEL_MODE_EFFECTS);
    EXPECT_EQ(right->GetEffectPage(), PAGE_BEAUTY);
    EXPECT_EQ(bar->beautyRequest, 0);
    EXPECT_FALSE(CFrameOutput::Instance()->IsPhotoRequested()) << "the beauty page's button takes the photo";
}

// The camera button pressed where there is no camera: the user is told, and the button does not stay pressed.
TEST_F(RenderSeamsTest, TheCameraButtonWithNoCameraSaysSoAndIsReleased) {
    std::vector<CString> boxes;
    CMessageBoxEx::SetAutoAnswer([&](CMessageBoxEx& box) {
        boxes.push_back(box.GetText());
        box.UpdateWindow();
        const std::filesystem::path dir(testing_support::SkinRenderDir());
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(box.m_hWnd, (dir / "MessageBox-no-camera.png").string()));
        box.PressButton(IDC_MSGBOX_OK);
    });
    Open();
    CRenderDlg& panel = Panel();
    // As a click leaves it: pressed, then the command.
    panel.SetButtonState(ID_BT_CAMERA, 1);
    panel.SendMessage(WM_COMMAND, ID_BT_CAMERA, 0);
    Pump();
    CMessageBoxEx::SetAutoAnswer(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Find(L"没有找到摄像头"), -1) << boxes[0].ToUtf8();
    EXPECT_EQ(panel.GetButtonState(ID_BT_CAMERA), 0);
}

// The lyric button opens the desktop lyrics and, pressed again, closes them through the right-hand panel's
// lyric feed on its next tick.
TEST_F(RenderSeamsTest, TheLyricButtonPressedAgainClosesTheDesktopLyrics) {
    UserSettings::Instance()->SetDeskInit(1);
    Open();
    CRenderDlg& panel = Panel();
    panel.SendMessage(WM_COMMAND, ID_BT_LYRIC, 0);
    Pump();
    ASSERT_TRUE(desklyrics::Exists());
    ASSERT_EQ(panel.GetButtonState(ID_BT_LYRIC), 1);

    panel.SendMessage(WM_COMMAND, ID_BT_LYRIC, 0);
    EXPECT_EQ(panel.GetButtonState(ID_BT_LYRIC), 0);
    Advance(100);
    Pump();
    EXPECT_FALSE(desklyrics::Exists()) << "the desktop lyrics stay open";

    // And open again with the next press.
    panel.SendMessage(WM_COMMAND, ID_BT_LYRIC, 0);
    Advance(100);
    EXPECT_TRUE(desklyrics::Exists());
}

// "Save and publish" without a login: the recording is saved under its new name, the main window keeps it
// for upload and its login label opens the login dialog.
TEST_F(RenderSeamsTest, SaveAndPublishWithoutALoginKeepsTheRecordingAndOpensTheLogin) {
    UserSettings::Instance()->SetLoggedIn(0);
    CVexaDlg& dlg = Open();
    ASSERT_EQ(m_neighbours.GetLoginDialogWnd(), nullptr);
    const fs::path recording = m_app.root() / "take.wmv";
    testing_support::WriteFileBytes(recording, "video");
    CString recordPath(recording.string().c_str());
    CRecordVideoPromptDlg::SetAutoAnswer([](CRecordVideoPromptDlg& prompt) {
        prompt.SetDlgItemText(IDC_PROMPT_NAME, L"first take");
        prompt.OnSaveAndPublish();
    });
    CRecordVideoPromptDlg prompt(&Panel(), L"", L"提示", L"take", &recordPath, 64, 5, 1);
    (void)prompt.DoModal();
    Pump();

    const fs::path saved = m_app.root() / "first take.wmv";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(dlg.GetPendingUpload(), CString(saved.string().c_str()));
    const HWND login = m_neighbours.GetLoginDialogWnd();
    ASSERT_NE(login, nullptr) << "no login dialog";
    EXPECT_TRUE(::IsWindowVisible(login));
    dlg.SendMessage(mainwnd::WM_USER_CLOSE_LOGIN, 0, 0);
    EXPECT_TRUE(dlg.GetPendingUpload().IsEmpty()) << "a closed login forgets the upload";
}

// The photo dialog finds the slide show's own picture list: a photo saved over one the list shows marks
// that entry (its thumbnail is made again), and the module makes the new thumbnail.
TEST_F(RenderSeamsTest, APhotoSavedOverAListedOneMarksItsEntryInTheSlideShowsList) {
    const fs::path photos = m_app.root() / "photos";
    fs::create_directories(photos / "PicThumb");
    const CString old((photos / "Old.jpg").string().c_str());
    ASSERT_TRUE(CStaticEx::SaveJpeg(PlainFrame(0, 0, 255), old, AbsentPreviewHost()));
    fs::copy_file(photos / "Old.jpg", photos / "PicThumb" / "Old.jpg");
    UserSettings::Instance()->SetMyPhotoPath(CString(photos.string().c_str()));
    Open();
    ASSERT_TRUE(CRightDlg::Exists());
    EXPECT_EQ(RecordingNeighbours::Get().GetPictureList(), nullptr) << "no slide show yet";
    CRightDlg::Instance()->Sources().OnBtnPictureSource();
    Pump();
    ASSERT_TRUE(CMySourceLanternDll::Exists());
    ASSERT_NE(CMySourceLanternDll::Instance()->GetPanel(), nullptr);
    ASSERT_NE(CMySourceLanternDll::Instance()->GetExports().VisiblePicList, nullptr);
    CMySourceLanternDll::Instance()->GetExports().VisiblePicList(1);

    const HWND list = RecordingNeighbours::Get().GetPictureList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 1);
    LVITEM row{};
    row.mask = LVIF_PARAM;
    ASSERT_NE(::SendMessage(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row)), 0);
    const auto* entry = reinterpret_cast<const modules::PictureRecord*>(row.lParam);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, 1) << "its thumbnail is there";

    CMessageBoxEx::SetAutoAnswer([](CMessageBoxEx& box) { box.PressButton(IDC_MSGBOX_YES); });
    CPhotoDlg::SetAutoAnswer([](CPhotoDlg& dlg) {
        dlg.SetDlgItemText(IDC_PHOTO_NAME, L"Old");
        dlg.OnSave();
    });
    CPhotoDlg dialog(PlainFrame(0, 255, 0), &Panel());
    (void)dialog.DoModal();
    EXPECT_EQ(entry->state, 2) << "the listed photo's entry is not marked";
    EXPECT_TRUE(fs::exists(photos / "PicThumb" / "Old.jpg")) << "the module did not make the thumbnail again";
}

// The settings window's audio page wants nothing playing or recording: the render panel asks, over the
// settings window, whether to stop the recording it has. Yes stops it and the page opens; no keeps it and
// the page stays shut.
TEST_F(RenderSeamsTest, TheAudioPageAsksOverTheSettingsWindowAndStopsTheRecordingOnYes) {
    Open();
    CRenderDlg& panel = Panel();
    const CRenderPanelHosts& n = PanelHosts();
    const struct {
        const char* name;
        int button;
        bool recordingAfter;
        int tabAfter;
    } cases[] = {{"yes", IDC_MSGBOX_YES, false, settingsid::kAudioTab},
                 {"no", IDC_MSGBOX_NO, true, settingsid::kBaseTab}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        n.settings.ShowSettingsDialog();
        Pump();
        const HWND settings = n.settings.GetSettingsWnd();
        ASSERT_NE(settings, nullptr);
        ::SendMessage(settings, WM_COMMAND, settingsid::kBaseTab, 0);
        ASSERT_EQ(n.settings.GetSettingsTab(), settingsid::kBaseTab);
        // The panel records while its record button is on.
        (void)panel.SetButtonState(ID_BT_RECORD, 1);
        ASSERT_TRUE(n.captureState.IsRecording());

        std::vector<HWND> owners;
        std::vector<CString> texts;
        CMessageBoxEx::SetAutoAnswer([&](CMessageBoxEx& box) {
            owners.push_back(::GetWindow(box.m_hWnd, GW_OWNER));
            texts.push_back(box.GetText());
            box.PressButton(c.button);
        });
        ::SendMessage(settings, WM_COMMAND, settingsid::kAudioTab, 0);
        CMessageBoxEx::SetAutoAnswer(nullptr);

        ASSERT_EQ(owners.size(), 1u) << "one question";
        EXPECT_EQ(owners[0], settings) << "asked over the settings window";
        EXPECT_EQ(texts[0], LoadResString(844));
        EXPECT_EQ(n.captureState.IsRecording(), c.recordingAfter);
        EXPECT_EQ(panel.GetButtonState(ID_BT_RECORD), c.recordingAfter ? 1 : 0);
        EXPECT_EQ(n.settings.GetSettingsTab(), c.tabAfter);
        if (!c.recordingAfter) {
            EXPECT_TRUE(::IsWindowVisible(settings)) << "shown again after the stop";
        }
        (void)panel.SetButtonState(ID_BT_RECORD, 0);
        n.settings.CloseSettingsDialog();
        Pump();
    }
}

// A screen capture stopped for another use ends as its own button's second press would: both capture buttons
// off and usable again, also after a fast capture, which had the ordinary button disabled.
TEST_F(RenderSeamsTest, AScreenCaptureStopsAsItsOwnButtonWould) {
    Open();
    CRenderDlg& panel = Panel();
    const auto enabled = [&](int id) { return panel.GetButton(id)->IsWindowEnabled() != FALSE; };
    const struct {
        const char* name;
        int button, other;
    } cases[] = {{"capture", ID_BT_VSCAP, ID_BT_VSCAPFAST}, {"fast capture", ID_BT_VSCAPFAST, ID_BT_VSCAP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a display here the module cannot capture and tells the panel so by a posted message: the
        // stop below comes before that answer is taken.
        (void)panel.SetButtonState(c.button, 1);
        panel.SendMessage(WM_COMMAND, c.button, 0);
        ASSERT_EQ(panel.GetButtonState(c.button), 1);
        ASSERT_FALSE(enabled(c.other)) << "the other capture waits";

        // The stop confirmation turns the capture button off before it asks for the stop.
        (void)panel.SetButtonState(ID_BT_VSCAP, 0);
        PanelHosts().captureState.StopScreenCapture();
        for (int id : {ID_BT_VSCAP, ID_BT_VSCAPFAST}) {
            EXPECT_EQ(panel.GetButtonState(id), 0) << id;
            EXPECT_TRUE(enabled(id)) << id;
        }
        Pump();

        // A capture that cannot start does not leave its button on.
        (void)panel.SetButtonState(c.button, 1);
        panel.SendMessage(WM_COMMAND, c.button, 0);
        Pump();
        for (int id : {ID_BT_VSCAP, ID_BT_VSCAPFAST}) {
            EXPECT_EQ(panel.GetButtonState(id), 0) << id;
            EXPECT_TRUE(enabled(id)) << id;
        }
        EXPECT_FALSE(FrameNeighbours::ScreenCaptureActive());
    }
}

// The key-shift menu's commands reach the sound module's song player part once it is there: the shift in
// half tones from the middle item (7), switched on first and off at the middle.
TEST_F(RenderSeamsTest, TheKeyShiftMenuReachesTheSongPlayer) {
    Open();
    CRenderDlg& panel = Panel();
    panel.SendMessage(WM_COMMAND, 9, 0);
    EXPECT_EQ(panel.GetKeyShiftId(), 7) << "without the song player nothing is chosen";

    KeyShiftPlayer player;
    partPlayerBase.store(&player);
    const struct {
        UINT id;
        std::vector<std::string> calls;
    } steps[] = {{9, {"on", "shift 1.000000"}},
                 {13, {"shift 3.000000"}},
                 {7, {"off", "shift 0.000000"}},
                 {3, {"on", "shift -2.000000"}}};
    for (const auto& step : steps) {
        player.calls.clear();
        panel.SendMessage(WM_COMMAND, step.id, 0);
        EXPECT_EQ(player.calls, step.calls) << step.id;
        EXPECT_EQ(panel.GetKeyShiftId(), static_cast<int>(step.id));
    }
}

// The preview's own buttons reach the panel around it: a grabbed frame opens the photo dialog with that
// frame, and the resize button of the host picture-in-picture moves the inset to its large place. The song
// state the media bar asks for is the panel's.
TEST_F(RenderSeamsTest, ThePreviewsPhotoAndResizeButtonsReachThePanel) {
    Open();
    CRenderDlg& panel = Panel();
    CStaticEx& preview = panel.Preview();
    int shown = 0, width = 0, height = 0;
    CPhotoDlg::SetAutoAnswer([&](CPhotoDlg& dlg) {
        ++shown;
        dlg.PhotoView().GetFrameSize(width, height);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PHOTO_CLOSE, BN_CLICKED), 0);
    });
    ASSERT_TRUE(PostFrameRef(preview.m_hWnd, WM_USER_PREVIEW_PHOTO, PlainFrame(0, 0, 255)));
    Pump();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(width, W);
    EXPECT_EQ(height, H);

    panel.SendMessage(WM_COMMAND, ID_BT_HOSTPIP, 0);
    Pump();
    ASSERT_TRUE(FrameNeighbours::HostPipActive());
    ASSERT_EQ(panel.GetHostPipRect().left, 300) << "the small inset first";
    const CPoint resize = preview.GetResizeButtonRect().CenterPoint();
    ::SendMessage(preview.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(resize.x, resize.y));
    ::SendMessage(preview.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(resize.x, resize.y));
    EXPECT_EQ(panel.GetHostPipRect().left, 220) << "the large inset";
    panel.SendMessage(WM_COMMAND, ID_BT_HOSTPIP, 0);

    // The play state the panel sets is the shell's one model, which the song player and the feeds read.
    CSongPlayState& song = m_neighbours.SongPlayState();
    EXPECT_EQ(&panel.Hosts().song, &song);
    EXPECT_EQ(&panel.SongState(), &song);
    panel.SendMessage(WM_USER_SONG_OPENING, 0, 0);
    EXPECT_EQ(song.playerState.load(), CSongPlayState::kOpening);
}

// The microphone set-up the panel opens is the program's modal dialog over the desktop; the call returns once
// the user closes it.
TEST_F(RenderSeamsTest, TheMicrophoneSetUpRunsModallyOverTheDesktop) {
    Open();
    uitest::RegisterRecordingClass();
    const HWND closer = uitest::MakeWindow();
    bool seen = false;
    uitest::Recorder::Get().On(closer, WM_APP, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        CSetMicInputTipWin7* setUp = FindShown<CSetMicInputTipWin7>();
        seen = setUp != nullptr;
        if (setUp != nullptr) setUp->SendMessage(WM_COMMAND, IDCANCEL, 0);
        return 0;
    });
    ::PostMessage(closer, WM_APP, 0, 0);
    EXPECT_TRUE(Panel().OpenMicSetup(0));
    EXPECT_TRUE(seen) << "no microphone set-up was shown";
    ::DestroyWindow(closer);
}

}  // namespace
