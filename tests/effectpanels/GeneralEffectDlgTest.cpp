// The general effect page with the thumbnail worker running on the program folder's sample effects and the
// recording panel: loading a category (twice before its end), the buttons of the new and host categories,
// clicks on effects and special effects, the snow slider, adding files, and the lists written back when the
// page goes. Renders of each category and of the special list are kept for review.
#include "effectpanels/GeneralEffectDlg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "effectpanels/MyXListCtrl.h"
#include "effects/EffectListFile.h"
#include "effects/LoadThumbMgr.h"
#include "interfaces/RightPanelMessages.h"
#include "interfaces/SourceCommands.h"
#include "lyrics/LyricFileName.h"
#include "platform/controls/ListView.h"
#include "platform/ui/MessagePayload.h"
#include "skin/MessageBoxEx.h"
#include "tests/common/BuildPaths.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/effectpanels/RecordingEffectPanel.h"
#include "video/FrameNeighbours.h"

namespace paneltest {
namespace {

constexpr int kBarrier = 99;  // a code the loader ignores: a sent command waits for everything before it

// A converter that writes a small picture as the destination and counts its calls (worker and page).
std::atomic<int> g_conversions{0};
// Takes the place of the real converter, so a thumbnail made in these tests is the same 16 by 12
// picture whatever the source holds. Its look therefore says nothing about the effect file it was
// asked for; what can be checked is that the file exists and how many calls it took.
class FakeConverter : public IMediaConverter {
public:
    int Convert(const std::string&, const std::string& destination, int) override {
        ++g_conversions;
        WriteBytes(fs::path(destination), PictureBytes(16, 12, 0x2080C0));
        return 0;
    }
};
// Makes a new converter on each call, which is why the count is kept in a global rather than in
// the object: the worker and the page may hold different converters and still add to one total.
std::unique_ptr<IMediaConverter> MakeFakeConverter() {
    return std::make_unique<FakeConverter>();
}

// The page under test with two taps on it: the file chooser answers from a prepared vector instead
// of a dialog that would wait for a user, and finished list jobs are noted as they arrive.
class TestGeneralDlg : public CGeneralEffectDlg {
public:
    explicit TestGeneralDlg(CWnd* parent) : CGeneralEffectDlg(parent) {}
    std::vector<CString> files;
    // The lParam of each finished list job, in order of arrival. Two loads of category 0 leave {0,
    // 0}, so the size tells how many jobs ran to their end.
    std::vector<LPARAM> listEnds;

protected:
    std::vector<CString> ChooseFiles() override { return files; }
    // Notes the message and then still passes it to the page. Swallowing it here would keep the
    // page from learning that its list has loaded, and NeedsLoading would not turn false.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER_THUMB_PICKER_DONE) listEnds.push_back(lParam);
        return CGeneralEffectDlg::WindowProc(message, wParam, lParam);
    }
};

class GeneralEffectTest : public PanelTest {
protected:
    // The factory is installed before the loader starts and before the page exists, so neither can
    // ask for a converter while no fake is in place. The page comes last because showing a
    // category queues work to the loader. The counter and the picture-in-picture flag are global
    // and start each test from a known value.
    void SetUp() override {
        PanelTest::SetUp();
        g_conversions = 0;
        InstallMediaConverterFactory(&MakeFakeConverter);
        m_loader = CLoadThumbMgr::Instance();
        ASSERT_NE(m_loader->Create(THREAD_NO_WATCHDOG), 0);
        FrameNeighbours::PublishHostPip(false);
        MakePage();
    }
    // Runs against the order of SetUp. The page goes first, because it writes its state back as it
    // goes and still needs the list file object; the converter factory is withdrawn after both of
    // its users are gone. The flag is cleared again so that a test which set it does not affect
    // the next one.
    void TearDown() override {
        m_page.reset();
        CLoadThumbMgr::Release();
        EffectListFile::Release();
        InstallMediaConverterFactory(nullptr);
        FrameNeighbours::PublishHostPip(false);
        PanelTest::TearDown();
    }
    // Kept apart from SetUp so that a test can drop its page and build a second one on the same
    // settings and loader. The window is really shown, since a child counts as visible only while
    // its parents are, and its size matters to the test that expects the special list to need a
    // scroll bar.
    void MakePage() {
        m_page = std::make_unique<TestGeneralDlg>(&m_parentWnd);
        ASSERT_TRUE(m_page->Create(IDD_GENERAL_EFFECT, &m_parentWnd));
        m_page->MoveWindow(0, 0, 360, 330);
        m_page->ShowWindow(SW_SHOW);
    }
    // Waits for everything queued to the loader, then handles its replies.
    void Settle() {
        // The barrier is queued at the tail, so the send returns after the earlier jobs have run.
        // Their replies then still wait in this thread's message queue, and the Pump that follows
        // delivers them; checks made without both steps could see a half-filled list.
        ASSERT_EQ(m_loader->SendCommand(kBarrier, 0, nullptr, CMD_FLAG_TAIL), 0);
        uitest::Pump();
    }
    // Sends the page the notification that the list control would send on a click. No mouse
    // position is involved, so item can be an index that the list does not have, which is how
    // clicks beside the items are tested. The Pump then delivers what the page posted in answer.
    void Click(int category, int item) {
        NMITEMACTIVATE click{};
        const int id = GeneralCategoryListId(category);
        click.hdr.hwndFrom = m_page->GetDlgItem(id)->m_hWnd;
        click.hdr.idFrom = static_cast<UINT_PTR>(id);
        click.hdr.code = NM_CLICK;
        click.iItem = item;
        m_page->SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&click));
        uitest::Pump();
    }
    // The file names in list order, without their folders, so they can be compared with fixed
    // names. Counting starts at the first regular item: category 0 with a leading item and two
    // samples has three items but gives two names.
    std::vector<CString> Paths(int category) {
        CVorListCtrl& list = m_page->GetCategoryList(category);
        std::vector<CString> out;
        for (int i = list.GetFirstRegularItem(); i < list.GetItemCount(); ++i)
            out.push_back(FileNameOfPath(GetRecordText(list.GetRecord(i)->FilePath)));
        return out;
    }
    // The command is sent, not posted, so any message box it opens has been answered and closed by
    // the time this returns. A test must therefore call AnswerBoxes first.
    void PressDelete() {
        CWnd* button = m_page->GetDlgItem(IDC_DELETE_EFFECT);
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DELETE_EFFECT, BN_CLICKED),
                            reinterpret_cast<LPARAM>(button->m_hWnd));
    }
    CRecordingEffectPanel& Panel() { return effectpanel_test::Recorder(); }
    fs::path Bin() const { return m_app.bin(); }
    void Render(const std::string& name) {
        // Forces the page and its children to paint at once, so the saved picture shows the
        // current state rather than what was last drawn.
        m_page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        uitest::Pump();
        const fs::path dir(testing_support::SkinRenderDir());
        fs::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(m_page->m_hWnd, (dir / name).string())) << name;
    }

    CLoadThumbMgr* m_loader = nullptr;
    std::unique_ptr<TestGeneralDlg> m_page;
};

TEST_F(GeneralEffectTest, ShowingACategoryTwiceBeforeItsEndQueuesTwoJobs) {
    m_page->ShowCategory(0);
    m_page->ShowCategory(0);
    // Queuing a job does not count as loading: the category still needs it until the end message
    // has been handled, and so the second call queued a job as well.
    EXPECT_TRUE(m_page->NeedsLoading(0));
    Settle();
    EXPECT_EQ(m_page->listEnds, (std::vector<LPARAM>{0, 0}));
    EXPECT_FALSE(m_page->NeedsLoading(0));
    // The second job's entries found the first's: each sample is listed once.
    EXPECT_EQ(Paths(0), (std::vector<CString>{L"SampleCorner.gif", L"SampleStars.gif"}));
    // Once loaded, showing the category again keeps the list and asks for nothing.
    m_page->ShowCategory(0);
    // If the third call had queued a job, this would let its end message arrive and listEnds would
    // grow to three.
    Settle();
    EXPECT_EQ(m_page->listEnds.size(), 2u);
}

TEST_F(GeneralEffectTest, TheNewCategoryDisablesAddAndDeleteAndTheHostsItemZeroIsAnEffect) {
    const fs::path host = fs::path(UserSettings::Instance()->GetHostPath().ToUtf8());
    // Written before category 6 is shown, because the load reads the folder as it is at that time.
    WriteBytes(host / "Hat.png", PictureBytes(20, 20, 0xAA2222));
    m_page->ShowCategory(5);
    EXPECT_FALSE(m_page->GetDlgItem(IDC_ADD_EFFECT)->IsWindowEnabled());
    EXPECT_FALSE(m_page->GetDlgItem(IDC_DELETE_EFFECT)->IsWindowEnabled());
    m_page->ShowCategory(6);
    Settle();
    EXPECT_TRUE(m_page->GetDlgItem(IDC_ADD_EFFECT)->IsWindowEnabled());
    EXPECT_TRUE(m_page->GetDlgItem(IDC_DELETE_EFFECT)->IsWindowEnabled());
    CVorListCtrl& list = m_page->GetCategoryList(6);
    // The host category has no leading item, unlike category 0 where item 0 opens the download
    // page. Index 0 is therefore an effect here, and clicking it must add Hat.png.
    ASSERT_EQ(list.GetFirstRegularItem(), 0);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(GetRecordText(list.GetRecord(0)->Title), CString(L"Hat"));
    Click(6, 0);
    const auto adds = Panel().CallsOf(L"add");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].number, 6);
    EXPECT_EQ(adds[0].path, Wide(host / "Hat.png"));
    ASSERT_EQ(Panel().usage.size(), 1u);
    EXPECT_EQ(Panel().usage[0].Type, 6);
    EXPECT_EQ(Panel().usage[0].DisplayName, CString(L"Hat"));
}

TEST_F(GeneralEffectTest, ClicksOnEffectsAddOnlyFinishedFilesThatExist) {
    m_page->ShowCategory(0);
    Settle();
    CVorListCtrl& list = m_page->GetCategoryList(0);
    // One leading item and two samples, so the effects sit at index 1 and 2 and the clicks below
    // use those numbers.
    ASSERT_EQ(list.GetItemCount(), 3);
    // The fake converter made both thumbnails, so both items show their own picture.
    for (int i = 1; i < 3; ++i) EXPECT_EQ(list.GetRecord(i)->Value2, THUMB_STATE_OWN) << i;
    const CString corner = GetRecordText(list.GetRecord(1)->FilePath);

    // A file named like the effect with .cfg added, here SampleCorner.gif.cfg, holds the click
    // back. Once it is removed, the same click on the same item adds the effect.
    WriteBytes(fs::path((corner + L".cfg").ToUtf8()), {'1', '0'});
    Click(0, 1);
    EXPECT_TRUE(Panel().CallsOf(L"add").empty()) << "a download still running";
    fs::remove(fs::path((corner + L".cfg").ToUtf8()));
    Click(0, 1);
    ASSERT_EQ(Panel().CallsOf(L"add").size(), 1u);
    EXPECT_EQ(Panel().CallsOf(L"add")[0].path, corner);

    Click(0, 7);  // beside the items
    Click(0, 0);  // the leading item opens the download page, without a panel window nothing happens
    EXPECT_EQ(Panel().CallsOf(L"add").size(), 1u);
    const HWND panelWindow = uitest::MakeWindow();
    Panel().window = panelWindow;
    Click(0, 0);
    uitest::Pump();
    // The recorder may hold other calls as well, so the search asks for one that matches this
    // window, this message and a wParam of 0 together.
    bool opened = false;
    for (const uitest::Call& c : uitest::Recorder::Get().Calls())
        opened = opened || (c.hwnd == panelWindow && c.message == rightpanel::WM_USER_OPEN_EFFECT_SOURCE &&
                            c.wParam == 0);
    EXPECT_TRUE(opened);
    DestroyWindow(panelWindow);

    // The file disappears after the list was loaded. The click has to notice that itself: it marks
    // the record as missing and adds nothing, so the count of adds stays at one.
    fs::remove(fs::path(GetRecordText(list.GetRecord(2)->FilePath).ToUtf8()));
    Click(0, 2);
    EXPECT_EQ(list.GetRecord(2)->Value2, THUMB_STATE_MISSING);
    EXPECT_EQ(Panel().CallsOf(L"add").size(), 1u);
    Render("GeneralEffectPage-cartoon.png");
}

TEST_F(GeneralEffectTest, TheSliderShowsTheThresholdLessFifty) {
    EXPECT_EQ(m_page->GetSnowThreshold(), 80);
    EXPECT_EQ(m_page->GetSnowSlider().GetPos(), 30);
    // The threshold is the slider position plus 50, so 0 gives 50 and 110 gives 160. The order
    // matters at the end: the last row, 57 and 107, is the value expected in the settings once the
    // page is gone.
    const struct { int position, threshold; } cases[] = {{0, 50}, {110, 160}, {30, 80}, {57, 107}};
    for (const auto& c : cases) {
        m_page->GetSnowSlider().SetPos(c.position);
        NMHDR released{m_page->GetSnowSlider().m_hWnd, IDC_SNOW_SLIDER, NM_RELEASEDCAPTURE};
        // Setting the position from code does not tell the page anything. The page takes the value
        // over on the notification a slider sends when the mouse lets go, so the test sends that
        // itself.
        m_page->SendMessage(WM_NOTIFY, IDC_SNOW_SLIDER, reinterpret_cast<LPARAM>(&released));
        EXPECT_EQ(m_page->GetSnowThreshold(), c.threshold) << c.position;
    }
    m_page.reset();
    EXPECT_EQ(UserSettings::Instance()->GetSnowingThreshold(), 107);
}

TEST_F(GeneralEffectTest, SpecialEffectsAreRefusedUnderHostPictureInPicture) {
    m_page->ShowCategory(GENERAL_CATEGORY_SPECIAL);
    // The six items are there straight after the call, with no Settle in between: the special list
    // is filled within ShowCategory and does not wait for replies from the loader.
    ASSERT_EQ(m_page->GetSpecialList().GetItemCount(), 6);
    // With the camera as the source, the lack of a camera cannot be the reason for a refusal, so
    // the boxes counted below come from the picture-in-picture flag alone.
    Panel().videoSource = SOURCE_CMD_CAMERA;
    FrameNeighbours::PublishHostPip(true);
    AnswerBoxes(IDC_MSGBOX_OK);
    for (int item = 0; item < 6; ++item) Click(GENERAL_CATEGORY_SPECIAL, item);
    EXPECT_EQ(m_boxTexts.size(), 6u);
    for (const CString& text : m_boxTexts) EXPECT_EQ(text, LoadResString(1008));
    // Compares the number of all calls with the number of transparency calls. If they are equal,
    // the panel received no add, no special and no other kind of call.
    EXPECT_TRUE(Panel().calls.size() == Panel().CallsOf(L"transparency").size());
}

TEST_F(GeneralEffectTest, CameraOnlySpecialEffectsSayWhyWithoutTheCamera) {
    m_page->ShowCategory(GENERAL_CATEGORY_SPECIAL);
    AnswerBoxes(IDC_MSGBOX_OK);
    // Each row gives either the text of the refusal or the pair of numbers the panel must receive.
    // Item 1 must add kind 8 with special effect 2, while item 2 must show string 943 and add
    // nothing.
    const struct {
        int item;
        UINT message;  // 0: added
        int kind, special;
    } cases[] = {{0, 903, 0, 0}, {1, 0, 8, 2},   {2, 943, 0, 0},
                 {3, 943, 0, 0}, {4, 0, 11, 11}, {5, 0, 12, 12}};
    for (const auto& c : cases) {
        // Emptied before each click, so the counts of one below belong to this row and not to the
        // rows before it.
        Panel().calls.clear();
        m_boxTexts.clear();
        Click(GENERAL_CATEGORY_SPECIAL, c.item);
        if (c.message != 0) {
            ASSERT_EQ(m_boxTexts.size(), 1u) << c.item;
            EXPECT_EQ(m_boxTexts[0], LoadResString(c.message)) << c.item;
            EXPECT_TRUE(Panel().CallsOf(L"add").empty()) << c.item;
        } else {
            EXPECT_TRUE(m_boxTexts.empty()) << c.item;
            ASSERT_EQ(Panel().CallsOf(L"add").size(), 1u) << c.item;
            EXPECT_EQ(Panel().CallsOf(L"add")[0].number, c.kind) << c.item;
            ASSERT_EQ(Panel().CallsOf(L"special").size(), 1u) << c.item;
            EXPECT_EQ(Panel().CallsOf(L"special")[0].number, c.special) << c.item;
        }
    }
    // Item 3 was refused with string 943 in the loop. The same click with the camera as the source
    // now adds it, and the path handed over is a resource string instead of a file name.
    Panel().videoSource = SOURCE_CMD_CAMERA;
    Panel().calls.clear();
    Click(GENERAL_CATEGORY_SPECIAL, 3);
    EXPECT_EQ(UserSettings::Instance()->GetFireColor(), 1);
    ASSERT_EQ(Panel().CallsOf(L"special").size(), 1u);
    EXPECT_EQ(Panel().CallsOf(L"special")[0].number, 7);
    EXPECT_EQ(Panel().CallsOf(L"add")[0].path, LoadResString(978));
}

TEST_F(GeneralEffectTest, AddingFilesKeepsTheirCaseAndStopsAtAnUnsupportedOne) {
    m_page->ShowCategory(1);
    Settle();
    testing_support::TempDir dir;
    // The unsupported file stands in the middle. A.GIF before it must be added, and c.png after it
    // must not, which shows that the run stops there rather than skipping one file.
    for (const char* name : {"A.GIF", "b.txt", "c.png"})
        WriteBytes(dir.path() / name, PictureBytes(8, 8, 0x123456));
    AnswerBoxes(IDC_MSGBOX_OK);
    m_page->AddFiles({Wide(dir.path() / "A.GIF"), Wide(dir.path() / "b.txt"), Wide(dir.path() / "c.png")});
    Settle();
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], LoadResString(540));
    CVorListCtrl& list = m_page->GetCategoryList(1);
    const int added = list.GetItemCount() - 1;
    EXPECT_EQ(GetRecordText(list.GetRecord(added)->FilePath), Wide(dir.path() / "A.GIF"));
    EXPECT_EQ(GetRecordText(list.GetRecord(added)->Title), CString(L"A"));
    EXPECT_FALSE(list.HasPath(Wide(dir.path() / "c.png")));
    // The worker made the thumbnail in EThumb and the item shows it.
    EXPECT_EQ(GetRecordText(list.GetRecord(added)->ThumbPath), GetEThumbFolder() + L"A.jpg");
    EXPECT_EQ(list.GetRecord(added)->Value2, THUMB_STATE_OWN);

    // Both totals are taken after the worker has settled. The next call names a path that differs
    // in letter case alone, so it must neither append an item nor cause another conversion.
    const int conversions = g_conversions;
    const int count = list.GetItemCount();
    m_page->AddFiles({Wide(dir.path() / "a.gif")});  // the same file in other letters
    Settle();
    EXPECT_EQ(list.GetItemCount(), count);
    EXPECT_EQ(g_conversions, conversions);
}

TEST_F(GeneralEffectTest, ListsSavedWhenThePageGoesReadBackInTheirNewOrder) {
    m_page->ShowCategory(0);
    Settle();
    testing_support::TempDir dir;
    WriteBytes(dir.path() / "Extra.png", PictureBytes(8, 8, 0x654321));
    m_page->AddFiles({Wide(dir.path() / "Extra.png")});
    Settle();
    CVorListCtrl& list = m_page->GetCategoryList(0);
    ASSERT_EQ(Paths(0), (std::vector<CString>{L"SampleCorner.gif", L"SampleStars.gif", L"Extra.png"}));
    // Index 1 is SampleCorner.gif, since index 0 is the leading item.
    ASSERT_TRUE(list.DeleteItem(1));
    list.Rebuild();
    m_page->DestroyWindow();
    m_page.reset();
    // Drops the list object held in memory, so the second page has to read the order back from the
    // saved file. Without this the test could pass on data that was never written.
    EffectListFile::Release();

    MakePage();
    m_page->ShowCategory(0);
    Settle();
    EXPECT_EQ(Paths(0), (std::vector<CString>{L"SampleStars.gif", L"Extra.png"}));
    // The frame list was never shown, so nothing was written for it.
    EXPECT_FALSE(fs::exists(fs::path(EffectListFile::GetCategoryListPath(1).ToUtf8())));
}

TEST_F(GeneralEffectTest, DeletingThroughTheButtonAsksAndRemovesTheSelectedEffects) {
    m_page->ShowCategory(0);
    Settle();
    AnswerBoxes(IDC_MSGBOX_YES);
    // Nothing is selected yet, so this press brings up string 998 and leaves the list alone. The
    // second press, with an item selected, brings up string 861 and deletes.
    PressDelete();
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], LoadResString(998));
    CVorListCtrl& list = m_page->GetCategoryList(0);
    // The path is copied now because the record goes away with its item, and the panel's remove
    // call is compared with it afterwards.
    const CString stars = GetRecordText(list.GetRecord(2)->FilePath);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    PressDelete();
    EXPECT_EQ(m_boxTexts.back(), LoadResString(861));
    EXPECT_EQ(Paths(0), (std::vector<CString>{L"SampleCorner.gif"}));
    ASSERT_EQ(Panel().CallsOf(L"remove").size(), 1u);
    EXPECT_EQ(Panel().CallsOf(L"remove")[0].path, stars);
    EXPECT_TRUE(fs::exists(fs::path(stars.ToUtf8())));  // the effect file stays
}

TEST_F(GeneralEffectTest, ThumbnailNamesFromListFilesStayInsideTheThumbnailFolder) {
    m_page->ShowCategory(0);
    Settle();
    const fs::path cartoon = fs::path(UserSettings::Instance()->GetEffectPath().ToUtf8());
    WriteBytes(cartoon / "Odd.gif", PictureBytes(8, 8, 0x446688));
    // Two titles contain separators, and the third row has a harmless title but an address whose
    // last part steps upwards. In each case the thumbnail must still be made, and made inside the
    // thumbnail folder.
    const struct {
        const wchar_t* title;
        const wchar_t* thumbAddress;
    } cases[] = {{L"../../escape", L""}, {L"a/b\\c", L""}, {L"Plain", L"http://host/x/..\\..\\up.jpg"}};
    for (const auto& c : cases) {
        // Allocated for each round because ownership travels with the posted message. After the
        // post the test no longer has the record and reads the result from the list.
        auto record = std::make_unique<EffectItemRecord>();
        SetRecordText(record->FilePath, Wide(cartoon / "Odd.gif"));
        SetRecordText(record->Title, c.title);
        SetRecordText(record->Text4, c.thumbAddress);
        (void)ui::PostOwnedLParam(m_page->m_hWnd, WM_USER_THUMB_PICKER_ITEM, 1, std::move(record));
        uitest::Pump();
        CVorListCtrl& list = m_page->GetCategoryList(0);
        const int item = list.GetItemCount() - 1;
        const CString thumb = GetRecordText(list.GetRecord(item)->ThumbPath);
        EXPECT_TRUE(IsPathInsideFolder(thumb, GetEThumbFolder())) << thumb.ToUtf8();
        EXPECT_TRUE(fs::exists(fs::path(thumb.ToUtf8()))) << thumb.ToUtf8();
        // The rounds share one effect path, and a path already in the list is not added twice. The
        // item is removed so that the next round gets one of its own.
        ASSERT_TRUE(list.DeleteItem(item));
        list.Rebuild();
    }
    EXPECT_FALSE(fs::exists(m_app.root() / "escape.jpg"));
    EXPECT_FALSE(fs::exists(m_app.root() / "Users/escape.jpg"));
}

TEST_F(GeneralEffectTest, ADownloadAppearsAtItsStartAndGetsItsThumbnailAtItsEnd) {
    m_page->ShowCategory(1);
    Settle();
    const fs::path frame = fs::path(UserSettings::Instance()->GetFramePath().ToUtf8());
    EffectItemRecord record;
    SetRecordText(record.FilePath, Wide(frame / "Downloaded.gif"));
    SetRecordText(record.Title, L"下载的新边框特效");
    SetRecordText(record.ThumbPath, Wide(frame / "DownloadedThumb.png"));
    record.Category = 1;
    // The record says that the picture is still online, and the item must keep this state until
    // the finished message changes it to its own thumbnail.
    record.Value2 = THUMB_STATE_ONLINE;
    m_page->SendMessage(WM_USER_EFFECT_DL_STARTED, 0, reinterpret_cast<LPARAM>(&record));
    CVorListCtrl& list = m_page->GetCategoryList(1);
    const int item = list.GetItemCount() - 1;
    // The label is shortened for display: of the eight characters in the title, the first five
    // remain, followed by three dots.
    EXPECT_EQ(list.GetItemText(item, 0), CString(L"下载的新边..."));
    EXPECT_EQ(list.GetRecord(item)->Value2, THUMB_STATE_ONLINE);

    WriteBytes(frame / "Downloaded.gif", PictureBytes(8, 8, 0x101010));
    WriteBytes(frame / "DownloadedThumb.png", PictureBytes(8, 8, 0x202020));
    // The same record leads the page back to the item made at the start. There is no Settle here,
    // so the thumbnail, the state and the selection must all be in place when the send returns.
    EXPECT_EQ(m_page->SendMessage(WM_USER_EFFECT_DL_FINISHED, 0, reinterpret_cast<LPARAM>(&record)), 0);
    EXPECT_EQ(GetRecordText(list.GetRecord(item)->ThumbPath), GetEThumbFolder() + L"DownloadedThumb.png");
    EXPECT_EQ(list.GetRecord(item)->Value2, THUMB_STATE_OWN);
    EXPECT_NE(list.GetItemState(item, LVIS_SELECTED), 0u);
    EXPECT_EQ(m_page->SendMessage(WM_USER_EFFECT_DL_FAILED, 0, reinterpret_cast<LPARAM>(&record)), 0);
}

TEST_F(GeneralEffectTest, RendersOfEveryCategoryAndTheSpecialList) {
    // The special pictures as the program folder would hold them.
    const struct {
        const char* path;
        std::uint32_t colour;
    } pictures[] = {{"Snow/雪花.jpg", 0xDDEEFF},
                    {"Mirror/双面镜.jpg", 0x88AACC},
                    {"Fire/yellow.jpg", 0xFFCC33},
                    {"Fire/blue.jpg", 0x3366FF},
                    {"ImageEffects/HorFlip.jpg", 0x66AA66},
                    {"ImageEffects/VerFlip.jpg", 0xAA6666}};
    // The pictures must exist before the special list is shown, so that it has something to draw.
    for (const auto& p : pictures) WriteBytes(Bin() / p.path, PictureBytes(160, 120, p.colour, false));
    // Indexed by category number, so the order must follow the categories and there must be a name
    // for each number below GENERAL_CATEGORY_COUNT.
    const char* names[] = {"cartoon", "frame", "other", "light", "flash", "new", "host"};
    for (int category = 0; category < GENERAL_CATEGORY_COUNT; ++category) {
        m_page->ShowCategory(category);
        Settle();
        EXPECT_TRUE(m_page->GetCategoryList(category).IsWindowVisible()) << category;
        Render(std::string("GeneralEffectPage-") + names[category] + ".png");
    }
    m_page->ShowCategory(GENERAL_CATEGORY_SPECIAL);
    EXPECT_TRUE(m_page->GetSpecialList().IsWindowVisible());
    EXPECT_FALSE(m_page->GetCategoryList(0).IsWindowVisible());
    EXPECT_TRUE(m_page->GetSnowSlider().IsWindowVisible());
    EXPECT_FALSE(m_page->GetDlgItem(IDC_ADD_EFFECT)->IsWindowVisible());
    uitest::Pump();
    // Six pictures do not fit: the skinned bar takes its room beside the list.
    EXPECT_GT(m_page->GetSpecialList().GetVScrollBar().GetBarSize(), 0);
    Render("GeneralEffectPage-special.png");
}

}  // namespace
}  // namespace paneltest
