// The virtual-background page with the x-ray module of the program folder, the panel stand-in, recorded
// media calls and a converter stand-in: the list and its filter, clicks and applies, the refusals, picture
// and video backgrounds, the modes, sliders and colour, drops, the list file, downloads, and the thumbnail
// thread (the driven clock's limit, and a stop while it converts). A render of the page is kept for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "effectpanels/XRayDlg.h"
#include "effects/MediaConverter.h"
#include "interfaces/FramePassHooks.h"
#include "interfaces/SourceCommands.h"
#include "platform/ui/DragDrop.h"
#include "tests/effectpanels/BackgroundPageTestSupport.h"
#include "tests/effectpanels/ChosenFilePage.h"
#include "tests/effectpanels/RecordingEffectPanel.h"

namespace paneltest {
namespace {

// The converter stand-in: writes a small picture at the target; for a video it can never finish, or wait in
// Convert until the page asks its thread to stop.
struct ConverterScript {
    // Guards the fields below: the page's thumbnail thread writes them inside Convert while the
    // test thread reads them. Tests read without it only when no conversion can be running, for
    // example after the thread was joined.
    std::mutex lock;
    // Signalled when a blocking conversion has been entered. Nothing signals it in the other
    // modes, so waiting on it there would never end.
    std::condition_variable changed;
    bool videoNeverFinishes = false;
    bool blockUntilStop = false;
    bool entered = false;
    bool sawStop = false;
    int entries = 0;
    // Conversions inside Convert at this moment; mostActive keeps the highest value seen. Two
    // threads overlapping would leave a 2 there, even if both had finished by the time a test
    // looks.
    int active = 0;
    int mostActive = 0;
    struct Call {
        std::string source;
        std::string target;
        // 1 for a video, 0 for a picture.
        int mode = 0;
        // The size and grab point as the setters left them when Convert was called.
        int width = 0, height = 0;
        float grab = 0;
    };
    std::vector<Call> calls;
    // Takes the lock itself, so the caller must not hold it. The script is global and would
    // otherwise carry one test's switches and calls into the next.
    void Reset() {
        std::lock_guard<std::mutex> guard(lock);
        videoNeverFinishes = blockUntilStop = entered = sawStop = false;
        entries = active = mostActive = 0;
        calls.clear();
    }
};
// Global because the page makes its converters through a plain factory function, which leaves no
// way to hand a script to each one.
ConverterScript g_script;

class FakeConverter : public IMediaConverter {
public:
    int Convert(const std::string& source, const std::string& target, int mode) override {
        std::unique_lock<std::mutex> guard(g_script.lock);
        // Every call is logged first, before the script decides how it ends, so stopped
        // conversions are counted too.
        g_script.calls.push_back({source, target, mode, m_width, m_height, m_grab});
        if (g_script.blockUntilStop) {
            g_script.entered = true;
            ++g_script.entries;
            g_script.mostActive = std::max(g_script.mostActive, ++g_script.active);
            g_script.changed.notify_all();
            // The page's stop request is what lets the conversion end.
            while (!CXRay::ThumbStopRequested()) {
                // The lock is given up around each yield. Otherwise the test thread could never
                // take it to see that the conversion was entered, and a second converter could not
                // be counted.
                guard.unlock();
                std::this_thread::yield();
                guard.lock();
            }
            g_script.sawStop = true;
            --g_script.active;
            // Leaves without writing the target and with the same result as a finished conversion,
            // so the page has to notice the stop by itself.
            return 0;
        }
        m_video = mode == 1;
        guard.unlock();
        // The file is written after the lock is released. Without an output size the picture is 16
        // by 12.
        WriteBytes(fs::path(target),
                   PictureBytes(m_width > 0 ? m_width : 16, m_height > 0 ? m_height : 12, 0x2080C0, false));
        return 0;
    }
    void SetOutputSize(int width, int height) override { m_width = width, m_height = height; }
    void SetGrabPoint(float share) override { m_grab = share; }
    int IsFinished() override {
        std::lock_guard<std::mutex> guard(g_script.lock);
        // Only a video can stay unfinished, and only while the script says so. A picture is done
        // as soon as Convert returns.
        return m_video && g_script.videoNeverFinishes ? 0 : 1;
    }

private:
    int m_width = 0, m_height = 0;
    float m_grab = 0;
    bool m_video = false;
};
std::unique_ptr<IMediaConverter> MakeFake() {
    return std::make_unique<FakeConverter>();
}

using TestXRay = ChosenFilePage<CXRay>;

class XRayPageTest : public BackgroundPageTest {
protected:
    void SetUp() override {
        BackgroundPageTest::SetUp();
        // The script is cleared and the factory installed before any page exists, because creating
        // a page already starts making thumbnails.
        g_script.Reset();
        InstallMediaConverterFactory(&MakeFake);
        fs::create_directories(Shipped());
        AnswerBoxes(IDOK);
    }
    void TearDown() override {
        // The page goes first, while the converter factory and the base fixture it relies on are
        // still in place.
        m_page.reset();
        InstallMediaConverterFactory(nullptr);
        BackgroundPageTest::TearDown();
    }
    fs::path Shipped() const { return m_app.bin() / "XRay"; }
    fs::path ThumbFolder() const { return m_app.root() / "Users/XRayThumb"; }
    // A picture file in the shipped folder (BMP content whatever the name says).
    fs::path ShipPicture(const char* name) {
        const fs::path path = Shipped() / name;
        WriteBytes(path, PictureBytes(32, 24, 0x40A040, false));
        return path;
    }
    // Pass false when the script blocks conversions: those end only on a stop request, so joining
    // the thread here would hang the test.
    void MakePage(bool waitForThumbs = true) {
        m_page = std::make_unique<TestXRay>(&m_parentWnd);
        ASSERT_TRUE(m_page->Create(IDD_XRAY, &m_parentWnd));
        m_page->MoveWindow(0, 0, 360, 340);
        m_page->ShowWindow(SW_SHOW);
        uitest::Pump();
        if (waitForThumbs) Settle();
    }
    void Settle() {
        // Joins first and pumps second, so messages the thread posted up to its end are handled
        // before a test looks at the list.
        m_page->JoinThumbThread();
        uitest::Pump();
    }
    // The file names of the list's items from 1 on.
    std::vector<std::string> Listed() {
        std::vector<std::string> out;
        CVorListCtrl& list = m_page->GetList();
        for (int i = 1; i < list.GetItemCount(); ++i)
            out.push_back(fs::path(GetRecordText(list.GetRecord(i)->FilePath).ToUtf8()).filename().string());
        return out;
    }
    // Gives -1 when no item has that file name. An index may change when the page lists again, so
    // tests look it up anew after such steps.
    int ItemOf(const char* name) {
        CVorListCtrl& list = m_page->GetList();
        for (int i = 1; i < list.GetItemCount(); ++i)
            if (fs::path(GetRecordText(list.GetRecord(i)->FilePath).ToUtf8()).filename() == name) return i;
        return -1;
    }
    void Filter(int selection) {
        CComboBox& combo = m_page->GetFilterCombo();
        combo.SetCurSel(selection);
        // Setting the selection from code does not make a combo box notify its parent, so the
        // change notice is sent by hand. The page then lists again and may start new thumbnails,
        // hence the wait.
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_XRAY_FILTER, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(combo.m_hWnd));
        Settle();
    }
    // Made by each test after its files and settings are in place, since the page reads them when
    // it is created.
    std::unique_ptr<TestXRay> m_page;
};

TEST_F(XRayPageTest, TheFilterShowsAllVideosOrPicturesAfterTheMoreItem) {
    for (const char* name : {"a.jpg", "b.avi", "c.gif", "d.rmvb", "e.jpeg"}) ShipPicture(name);
    // Neither a picture nor a video, so it must not show up under any of the three filters.
    WriteBytes(Shipped() / "notes.txt", {'x'});
    MakePage();
    // The combo counts from 0 and the page's filter from 1: selection 1 is filter 2, videos only.
    // Selection 0 comes last to show that the full list returns after narrowing.
    const struct {
        int selection;
        std::vector<std::string> names;
    } cases[] = {
        {1, {"b.avi", "d.rmvb"}},
        {2, {"a.jpg", "c.gif", "e.jpeg"}},
        {0, {"a.jpg", "b.avi", "c.gif", "d.rmvb", "e.jpeg"}},
    };
    EXPECT_EQ(Listed(), cases[2].names);
    for (const auto& c : cases) {
        Filter(c.selection);
        EXPECT_EQ(m_page->GetFilter(), c.selection + 1);
        EXPECT_EQ(Listed(), c.names) << c.selection;
        // Item 0 is the "more" item.
        EXPECT_EQ(m_page->GetList().GetFirstRegularItem(), 1);
        const EffectItemRecord* more = m_page->GetList().GetRecord(0);
        EXPECT_TRUE(more == nullptr || GetRecordText(more->FilePath).IsEmpty());
    }
    Render(*m_page, "XRayPage.png");
}

TEST_F(XRayPageTest, OnlyASingleClickOnTheMoreItemAsksForTheDownloadPage) {
    ShipPicture("a.jpg");
    MakePage();
    CVorListCtrl& list = m_page->GetList();
    // Neither a single click on a regular item nor a double click on the leading one may post the
    // request. They are checked first, so the one post found later can only come from the last
    // click.
    NotifyItem(*m_page, list, IDC_XRAY_LIST, NM_CLICK, 1);
    NotifyItem(*m_page, list, IDC_XRAY_LIST, NM_DBLCLK, 0);
    uitest::Pump();
    EXPECT_TRUE(ParentCalls(WM_USER + 8).empty());
    NotifyItem(*m_page, list, IDC_XRAY_LIST, NM_CLICK, 0);
    uitest::Pump();
    const auto posts = ParentCalls(WM_USER + 8);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0], std::make_pair(WPARAM(0), LPARAM(3)));
    EXPECT_TRUE(effectpanel_test::Recorder().calls.empty());
}

TEST_F(XRayPageTest, ADoubleClickAppliesAReadyItemAndSwitchesTheEffectOn) {
    ShipPicture("ready.jpg");
    ShipPicture("broken.gif");
    // The converter cannot make the broken one's thumbnail: no converter for it at all.
    fs::create_directories(ThumbFolder());
    // A thumbnail already lying in the folder under the item's name makes the item ready without
    // any converter. With the factory removed, broken.gif cannot get one and ends in state 2,
    // while ready.jpg has state 0.
    WriteBytes(ThumbFolder() / "ready.bmp", PictureBytes(74, 55, 0x808080, false));
    InstallMediaConverterFactory(nullptr);
    MakePage();
    const int ready = ItemOf("ready.jpg"), broken = ItemOf("broken.gif");
    ASSERT_GT(ready, 0);
    ASSERT_GT(broken, 0);
    EXPECT_EQ(m_page->GetList().GetRecord(ready)->Value2, 0);
    EXPECT_EQ(m_page->GetList().GetRecord(broken)->Value2, 2);

    // An item without a thumbnail is refused outright: no call reaches the panel and the setting
    // stays off.
    NotifyItem(*m_page, m_page->GetList(), IDC_XRAY_LIST, NM_DBLCLK, broken);
    EXPECT_TRUE(effectpanel_test::Recorder().calls.empty());
    EXPECT_EQ(Settings().GetEnableXRAY(), 0);

    NotifyItem(*m_page, m_page->GetList(), IDC_XRAY_LIST, NM_DBLCLK, ready);
    CString expected = Wide(Shipped() / "ready.jpg");
    // The page stores the path in lower case, so the expected one is lowered before comparing.
    expected.MakeLower();
    EXPECT_EQ(Settings().GetEnableyBGPathCopy(), expected);
    // The order counts: the effect is added to the panel first and then selected as special.
    EXPECT_EQ(PanelCalls(), (std::vector<std::string>{"add 8 X光叠加", "special 5"}));
    EXPECT_EQ(Settings().GetEnableXRAY(), 1);
    EXPECT_EQ(m_page->IsOn(), 1);
    EXPECT_EQ(Settings().GetXRAYIsBkframe(), 0);
    EXPECT_EQ(CMyXRAYDll::Instance()->GetIsSetBKFrame(), 0);
}

TEST_F(XRayPageTest, RefusalsShowTheirMessageAndChangeNothing) {
    MakePage();
    const fs::path picture = ShipPicture("pic.jpg");
    const struct {
        int pip;
        int source;
        const wchar_t* file;
        UINT message;
    } cases[] = {
        {1, SOURCE_CMD_CAMERA, L"pic.jpg", 1008},
        {0, 65385, L"pic.jpg", 989},
        {0, SOURCE_CMD_CAMERA, L"movie.swf", 936},
    };
    for (const auto& c : cases) {
        m_boxTexts.clear();
        // Set anew for each case, so a refusal can only come from that case's own cause. The last
        // case publishes false, which leaves nothing behind for other tests.
        FrameNeighbours::PublishHostPip(c.pip != 0);
        effectpanel_test::Recorder().videoSource = c.source;
        // What the file dialog would return; the page under test opens none.
        m_page->chosen = Wide(Shipped() / c.file);
        Press(*m_page, ID_XRAY_ADD);
        ASSERT_EQ(m_boxTexts.size(), 1u) << c.message;
        EXPECT_EQ(m_boxTexts[0], LoadResString(c.message));
        EXPECT_TRUE(effectpanel_test::Recorder().calls.empty()) << c.message;
        EXPECT_EQ(Settings().GetEnableXRAY(), 0);
        EXPECT_TRUE(m_page->GetRecords().empty());
        // The first two refusals come from the panel's state, so choosing a good picture directly
        // fails as well, with -1. Message 936 is about the .swf file itself and says nothing
        // against pic.jpg.
        if (c.message != 936) {
            EXPECT_EQ(m_page->SelectBackground(Wide(picture)), -1) << c.message;
        }
    }
}

TEST_F(XRayPageTest, APictureAfterAVideoStopsTheVideo) {
    MakePage();
    // Creating the page may already have stopped playback, so stops are counted from here.
    const int stopsBefore = m_media.stops;
    // The result tells the kinds apart: 1 for a video, 0 for a picture.
    EXPECT_EQ(m_page->SelectBackground(L"/videos/clip.avi"), 1);
    ASSERT_EQ(m_media.played.size(), 1u);
    EXPECT_EQ(m_media.played[0], CString(L"/videos/clip.avi"));
    // The cast matters because a pointer to the interface need not equal the pointer to the whole
    // object.
    EXPECT_EQ(m_media.lastListener, static_cast<IPlayerVideoListener*>(CMyXRAYDll::Instance()));
    EXPECT_TRUE(m_media.lastMute);
    EXPECT_EQ(CMyXRAYDll::Instance()->GetBkVideoWidth(), 64);
    EXPECT_EQ(CMyXRAYDll::Instance()->GetBkVideoHeight(), 48);
    EXPECT_EQ(Settings().GetXRAYIsBkframe(), 1);
    EXPECT_EQ(CMyXRAYDll::Instance()->GetIsSetBKFrame(), 1);

    const fs::path picture = ShipPicture("still.jpg");
    EXPECT_EQ(m_page->SelectBackground(Wide(picture)), 0);
    // Exactly one stop. The flag in the settings and the one in the module must both fall back to
    // 0, and the old video size is cleared with them.
    EXPECT_EQ(m_media.stops, stopsBefore + 1);
    EXPECT_EQ(Settings().GetXRAYIsBkframe(), 0);
    EXPECT_EQ(CMyXRAYDll::Instance()->GetIsSetBKFrame(), 0);
    EXPECT_EQ(CMyXRAYDll::Instance()->GetBkVideoWidth(), 0);
    EXPECT_EQ(m_media.played.size(), 1u);
}

TEST_F(XRayPageTest, ASavedInversionComesBackWithTheSlidersAtZero) {
    Settings().SetEnableyReserve(1);
    Settings().SetEnableyAlpha(40);
    Settings().SetEnableyProperty1(30);
    Settings().SetEnableyProperty3(20);
    MakePage();
    // The saved 40 is shown at first. Only choosing a background sets the sliders, the settings
    // and the module to 0, while the inversion itself is kept.
    EXPECT_EQ(m_page->GetSlider(IDC_XRAY_ALPHA).GetPos(), 40);
    EXPECT_EQ(m_page->SelectBackground(Wide(ShipPicture("p.jpg"))), 0);
    for (const int id : {IDC_XRAY_ALPHA, IDC_XRAY_CONTRAST, IDC_XRAY_BLUR})
        EXPECT_EQ(m_page->GetSlider(id).GetPos(), 0) << id;
    EXPECT_EQ(Settings().GetEnableyAlpha(), 0);
    EXPECT_EQ(Settings().GetEnableyProperty3(), 0);
    const XRayReceived got = XRayState();
    EXPECT_EQ(got.reverse, 1);
    EXPECT_EQ(got.alpha, 0);
    EXPECT_EQ(got.property1, 0);
    EXPECT_EQ(got.property3, 0);
    EXPECT_EQ(m_page->GetButtonState(ID_XRAY_REVERSE), 1);
}

TEST_F(XRayPageTest, ASliderLeavesNoModeButtonPressedAndKeepsTheMode) {
    // With the effect saved as on, the page hands the saved mode to the module when it is created,
    // so model 1 is there before any click.
    Settings().SetEnableXRAY(1);
    Settings().SetEnableyModel(1);
    MakePage();
    EXPECT_EQ(m_page->GetButtonState(ID_XRAY_WHITE), 1);
    EXPECT_EQ(XRayState().model, 1);
    CBitmapSlider& alpha = m_page->GetSlider(IDC_XRAY_ALPHA);
    alpha.SetPos(30);
    Release(alpha, *m_page, IDC_XRAY_ALPHA);
    EXPECT_EQ(XRayState().alpha, 30);
    EXPECT_EQ(Settings().GetEnableyAlpha(), 30);
    // Moving a slider releases all four mode buttons, yet the saved mode stays 1. The buttons
    // alone therefore do not tell which mode is in force.
    for (const int id : {ID_XRAY_WHITE, ID_XRAY_BLACK, ID_XRAY_OTHER, ID_XRAY_REVERSE})
        EXPECT_EQ(m_page->GetButtonState(id), 0) << id;
    EXPECT_EQ(Settings().GetEnableyModel(), 1);

    // While off, the sliders do nothing.
    m_page->EnableControls(FALSE);
    // 70 differs from the 30 the module already has, so a change let through while off would be
    // seen.
    alpha.SetPos(70);
    Release(alpha, *m_page, IDC_XRAY_ALPHA);
    EXPECT_EQ(XRayState().alpha, 30);
}

TEST_F(XRayPageTest, AColourChangeReachesTheModuleOnlyInModeThree) {
    Settings().SetEnableXRAY(1);
    MakePage();
    const COLORREF colour = RGB(10, 20, 30);
    // The mode is added to the colour's low byte, which is red, giving 11, 12 and 13. Each round
    // is thus a real change, while green and blue stay at 20 and 30.
    for (const int mode : {1, 2, 3}) {
        Press(*m_page, mode == 1 ? ID_XRAY_WHITE : mode == 2 ? ID_XRAY_BLACK : ID_XRAY_OTHER);
        EXPECT_EQ(Settings().GetEnableyModel(), mode);
        // Taken after the mode button was pressed, so any later difference comes from the colour
        // alone.
        const XRayReceived before = XRayState();
        m_page->GetColorPicker().SetColor(colour + COLORREF(mode));
        uitest::Pump();
        // The setting follows the picker in each mode; only the call to the module depends on mode
        // 3.
        EXPECT_EQ(Settings().GetEnableyClr(), int(colour + COLORREF(mode))) << mode;
        const XRayReceived after = XRayState();
        if (mode == 3) {
            EXPECT_EQ(after.model, 3);
            EXPECT_EQ(after.red, 10 + mode);
            EXPECT_EQ(after.green, 20);
            EXPECT_EQ(after.blue, 30);
        } else {
            EXPECT_EQ(after.model, mode) << mode;
            EXPECT_EQ(after.red, before.red) << mode;
        }
    }
}

// The strength sliders stay inside the page with the other background pages' margin, right of their labels.
TEST_F(XRayPageTest, TheSlidersKeepThePagesMargin) {
    MakePage();
    CRect client;
    m_page->GetClientRect(&client);
    for (const int id : {IDC_XRAY_ALPHA, IDC_XRAY_CONTRAST, IDC_XRAY_BLUR}) {
        CRect slider;
        m_page->GetDlgItem(id)->GetWindowRect(&slider);
        // The window rectangle is in screen coordinates and has to be converted before it is
        // compared with the client area.
        m_page->ScreenToClient(&slider);
        EXPECT_EQ(slider.right, client.right - 16) << id;
        EXPECT_GT(slider.Width(), client.Width() / 2) << id;
    }
}

TEST_F(XRayPageTest, DropsTakeTheFirstAcceptedFileOverTheList) {
    MakePage();
    // Both files are written after the page has listed the folder, so they are not in the list yet
    // and only a drop can bring them in.
    const fs::path first = ShipPicture("first.rmvb");
    const fs::path second = ShipPicture("second.jpg");
    CRect list;
    m_page->GetList().GetWindowRect(&list);
    // Drop points are screen coordinates. This one lies 20 pixels inside the list's corner, the
    // other near the page's bottom edge and off the list.
    const POINT inside{list.left + 20, list.top + 20};
    CRect page;
    m_page->GetWindowRect(&page);
    const POINT outside{page.left + 10, page.bottom - 8};
    const struct {
        POINT at;
        std::vector<CString> files;
        int plays;
    } cases[] = {
        {outside, {Wide(second)}, 0},
        {inside, {Wide(Shipped() / "x.png")}, 0},
        {inside, {Wide(Shipped() / "x.swf")}, 0},
        {inside, {Wide(first), Wide(second)}, 1},
    };
    for (const auto& c : cases) {
        // Plays add up over the cases, so each one is measured as a difference.
        const std::size_t before = m_media.played.size();
        ASSERT_TRUE(ui::DropFiles(c.at, c.files));
        uitest::Pump();
        EXPECT_EQ(int(m_media.played.size() - before), c.plays);
    }
    ASSERT_EQ(m_media.played.size(), 1u);
    EXPECT_EQ(m_media.played[0], Wide(first));
    Settle();
    // Of two dropped files only the first accepted one is used; second.jpg is neither played nor
    // listed.
    EXPECT_EQ(Listed(), std::vector<std::string>{"first.rmvb"});
    // A refused drop stays silent, unlike the add button, which shows a message for a .swf file.
    EXPECT_TRUE(m_boxTexts.empty());
}

TEST_F(XRayPageTest, AnEmptyListFileRescansTheShippedFolderAndTheListIsSavedOnDestruction) {
    ShipPicture("a.jpg");
    {
        EffectListFile empty;
        fs::create_directories(m_app.root() / "Users");
        // A list file that loads but holds no items must not leave the page empty.
        ASSERT_EQ(empty.Save(GetXRayListPath()), 1);
    }
    MakePage();
    EXPECT_EQ(Listed(), std::vector<std::string>{"a.jpg"});
    // While the page exists the frame tick keeps the module loaded.
    EXPECT_TRUE(FrameNeighbours::EffectPageExists(EFFECT_ROW_XRAY));
    // Destroys the window but keeps the object, so the saved list can be checked while m_page
    // still exists.
    m_page->DestroyWindow();
    EXPECT_FALSE(FrameNeighbours::EffectPageExists(EFFECT_ROW_XRAY));
    EffectListFile saved;
    ASSERT_EQ(saved.Load(GetXRayListPath()), 1);
    // One entry only: the "more" item is not written to the file.
    ASSERT_EQ(saved.GetCount(), 1);
    EXPECT_EQ(fs::path(saved.GetList()[0].GetFilePath().ToUtf8()).filename(), "a.jpg");
    EXPECT_EQ(saved.GetList()[0].GetValue2(), 0);
}

TEST_F(XRayPageTest, DownloadsGetTheirThumbnailsInsideTheThumbnailFolderButAFlashFileNone) {
    MakePage();
    const fs::path downloads = m_app.root() / "dl";
    fs::create_directories(downloads);
    WriteBytes(downloads / "pic.jpg", PictureBytes(32, 24, 0xFF0000, false));
    WriteBytes(downloads / "anim.swf", {'F', 'W', 'S'});
    const struct {
        const char* name;
        bool ready;
        const char* thumb;  // made in the thumbnail folder; empty: none
    } cases[] = {{"pic.jpg", true, "pic.jpg"}, {"anim.swf", false, ""}};
    for (const auto& c : cases) {
        EffectItemRecord record;
        SetRecordText(record.FilePath, Wide(downloads / c.name));
        // The path climbs out of the download folder on purpose. The thumbnail must still land in
        // the page's own folder, under the effect's name and not as thumb.jpg.
        SetRecordText(record.ThumbPath, Wide(downloads / "../../thumb.jpg"));
        record.Value = XRAY_DOWNLOAD_DESTINATION;
        record.Value2 = 1;
        // The three messages follow a download in order: 801 brings the item into the list, 802
        // reports on it, and 803 has its thumbnail made and settles its state.
        EXPECT_EQ(m_page->SendMessage(WM_USER + 801, 0, reinterpret_cast<LPARAM>(&record)), 0);
        Settle();
        const int item = ItemOf(c.name);
        ASSERT_GT(item, 0) << c.name;
        EXPECT_EQ(m_page->SendMessage(WM_USER + 802, 40, reinterpret_cast<LPARAM>(&record)), 0);
        // Forgets earlier conversions, so the calls checked below belong to message 803 alone.
        // They are read without a Settle, so the thumbnail has to be made before that message
        // returns.
        g_script.Reset();
        EXPECT_EQ(m_page->SendMessage(WM_USER + 803, 0, reinterpret_cast<LPARAM>(&record)), 0) << c.name;
        const int now = ItemOf(c.name);
        EXPECT_EQ(m_page->GetList().GetRecord(now)->Value2 == 0, c.ready) << c.name;
        if (*c.thumb != 0) {
            ASSERT_EQ(g_script.calls.size(), 1u);
            EXPECT_EQ(g_script.calls[0].mode, 0);
            EXPECT_EQ(fs::path(g_script.calls[0].target), ThumbFolder() / c.thumb);
        } else {
            EXPECT_TRUE(g_script.calls.empty()) << c.name;
        }
        // Tried on both items. The flash file comes second, so if it were applied it would replace
        // the picture's path in the setting checked below.
        NotifyItem(*m_page, m_page->GetList(), IDC_XRAY_LIST, NM_DBLCLK, now);
    }
    // Only the picture was applied; the flash file never is.
    CString applied = Wide(downloads / "pic.jpg");
    applied.MakeLower();
    EXPECT_EQ(Settings().GetEnableyBGPathCopy(), applied);
    EXPECT_EQ(m_media.played.size(), 0u);
    // A download no item shows reports so to the panel.
    EffectItemRecord stranger;
    SetRecordText(stranger.FilePath, L"/nowhere/x.jpg");
    // 1 means that no item took the message; a listed download gives 0.
    EXPECT_EQ(m_page->SendMessage(WM_USER + 802, 10, reinterpret_cast<LPARAM>(&stranger)), 1);
    // A thumbnail name that would leave the thumbnail folder makes nothing.
    g_script.Reset();
    EffectItemRecord hostile;
    SetRecordText(hostile.FilePath, L"/dl/clip.flv");
    SetRecordText(hostile.ThumbPath, L"/dl/..");
    EXPECT_EQ(m_page->SendMessage(WM_USER + 803, 0, reinterpret_cast<LPARAM>(&hostile)), 1);
    EXPECT_TRUE(g_script.calls.empty());
}

TEST_F(XRayPageTest, AVideoThumbnailThatNeverFinishesFailsAfterFiveSecondsOfTheClock) {
    ShipPicture("slow.avi");
    g_script.videoNeverFinishes = true;
    // Time is read from the same clock the page's wait uses. MakePage joins the thread, so the
    // whole wait lies between the two readings.
    const DWORD start = GetTickCount();
    MakePage();
    EXPECT_GE(GetTickCount() - start, DWORD(XRAY_VIDEO_THUMB_LIMIT_MS));
    // One attempt only: after the time limit the item goes to state 2 and the conversion is not
    // tried again.
    ASSERT_EQ(g_script.calls.size(), 1u);
    EXPECT_EQ(g_script.calls[0].mode, 1);
    EXPECT_EQ(g_script.calls[0].width, XRAY_THUMB_WIDTH);
    EXPECT_EQ(g_script.calls[0].height, XRAY_THUMB_HEIGHT);
    EXPECT_FLOAT_EQ(g_script.calls[0].grab, 0.2f);
    const int item = ItemOf("slow.avi");
    ASSERT_GT(item, 0);
    EXPECT_EQ(m_page->GetList().GetRecord(item)->Value2, 2);
}

TEST_F(XRayPageTest, DestroyingThePageWhileAThumbnailIsMadeStopsItsThread) {
    ShipPicture("clip.avi");
    g_script.blockUntilStop = true;
    MakePage(false);
    {
        std::unique_lock<std::mutex> guard(g_script.lock);
        // Waits until the thread is inside Convert. Destroying the page earlier could stop it
        // before any conversion began, and sawStop would stay false. The predicate also covers a
        // signal sent before the wait.
        g_script.changed.wait(guard, [] { return g_script.entered; });
    }
    ASSERT_TRUE(m_page->IsThumbThreadRunning());
    // Must both ask the thread to stop and wait for its end; the script is read without its lock
    // right after.
    m_page->DestroyWindow();
    EXPECT_FALSE(m_page->IsThumbThreadRunning());
    EXPECT_TRUE(g_script.sawStop);
    // The request is shared by all pages, so it has to be withdrawn, or the next page's thread
    // would stop at once.
    EXPECT_FALSE(CXRay::ThumbStopRequested());
    EXPECT_FALSE(fs::exists(ThumbFolder() / "clip.bmp"));
}

TEST_F(XRayPageTest, ARefreshStopsTheRunningThumbnailThreadBeforeTheNextUsesAConverter) {
    ShipPicture("clip.avi");
    g_script.blockUntilStop = true;
    MakePage(false);
    // Counts entries because the entered flag stays set after the first conversion and could not
    // tell the second one apart.
    const auto waitForEntries = [](int count) {
        std::unique_lock<std::mutex> guard(g_script.lock);
        g_script.changed.wait(guard, [count] { return g_script.entries >= count; });
    };
    waitForEntries(1);
    // The filter change lists again while the first thread converts: that thread stops first.
    m_page->GetFilterCombo().SetCurSel(1);
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_XRAY_FILTER, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(m_page->GetFilterCombo().m_hWnd));
    waitForEntries(2);
    {
        std::lock_guard<std::mutex> guard(g_script.lock);
        // The first conversion had to leave before the second came in; an overlap would have made
        // this 2. Only the first can have seen the stop, since the second is still waiting.
        EXPECT_EQ(g_script.mostActive, 1);
        EXPECT_TRUE(g_script.sawStop);
    }
    // The second conversion is still blocked, so destroying the page has to stop that thread as
    // well.
    m_page->DestroyWindow();
    EXPECT_FALSE(m_page->IsThumbThreadRunning());
}

}  // namespace
}  // namespace paneltest
