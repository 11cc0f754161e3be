// The scene panel with the thumbnail worker, the recording right-hand panel and a marking main window: the
// nine lists scanned once and written back, the more-downloads item, emotion and personal-effect clicks, the
// clip volume, downloads, report 4 through the panel's window, the move report and a render.
#include "effectpanels/SceneEffectDlg.h"

#include <gtest/gtest.h>

#include <thread>

#include "effectpanels/GeneralEffectDlg.h"
#include "effects/EffectListFile.h"
#include "effects/EffectNeighbours.h"
#include "effects/ImgThreadMgr.h"
#include "effects/LoadThumbMgr.h"
#include "interfaces/MainWindowMessages.h"
#include "interfaces/RightPanelMessages.h"
#include "interfaces/SoundParts.h"
#include "interfaces/SourceCommands.h"
#include "platform/controls/ListView.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/NullEffectShell.h"
#include "tests/common/SoundModuleLoader.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/effectpanels/RecordingEffectPanel.h"

namespace paneltest {
namespace {

// The scene panel is tested here together with the real thumbnail loader, which works through its
// commands on its own thread and answers the panel with messages. Tests first lay out files in the
// effect folders, then call Open, which creates the panel and waits until the loader's answers
// have been handled. After that they click, notify or send messages and look at the panel's
// records, its list files, the recorder and the messages that reached the parent window. The
// parent window serves as main window and right-hand panel at once.
constexpr int kBarrier = 99;  // a code the loader ignores: a sent command waits for everything before it

// Gives the panel a main window that a test can take away by setting it to null, and keeps the
// feature marks in the order they came.
class MainWindowShell : public testing_support::NullEffectShell {
public:
    HWND GetMainWindow() override { return window; }
    void MarkFeatureUsed(int kind) override { marks.push_back(kind); }
    HWND window = nullptr;
    std::vector<int> marks;
};

// Keeps the loader's list ends as (category, 1 when read from the list file).
class TestSceneDlg : public CSceneEffectDlg {
public:
    explicit TestSceneDlg(CWnd* parent) : CSceneEffectDlg(parent) {}
    std::vector<std::pair<LPARAM, WPARAM>> listEnds;

protected:
    // The message is noted on its way in and then handled as usual, so watching does not alter the
    // panel. The pair is turned round: lParam, the category, comes first, and wParam, the source
    // of the list, second.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER_THUMB_PICKER_DONE) listEnds.emplace_back(lParam, wParam);
        return CSceneEffectDlg::WindowProc(message, wParam, lParam);
    }
};

class SceneEffectTest : public PanelTest {
protected:
    // The shell, the recorder's window and the loader are all ready before a panel can be made.
    // The panel itself is left to Open, because the folders are scanned during the opening and
    // tests must place their files before it.
    void SetUp() override {
        PanelTest::SetUp();
        m_shell.window = m_parent;
        EffectNeighbours::Install(&m_shell);
        effectpanel_test::Recorder().window = m_parent;
        m_loader = CLoadThumbMgr::Instance();
        ASSERT_NE(m_loader->Create(THREAD_NO_WATCHDOG), 0);
    }
    // The panel goes first, while the worker, the loader and the list file object still exist. The
    // shell is withdrawn before the fixture that holds it is destroyed.
    void TearDown() override {
        m_panel.reset();
        CSceneEffectMgr::Release();
        CLoadThumbMgr::Release();
        EffectListFile::Release();
        EffectNeighbours::Install(nullptr);
        PanelTest::TearDown();
    }
    void Open() {
        m_panel = std::make_unique<TestSceneDlg>(&m_parentWnd);
        ASSERT_TRUE(m_panel->Create(IDD_SCENE_EFFECT, &m_parentWnd));
        m_panel->ShowWindow(SW_SHOW);
        Settle();
    }
    // Waits for everything queued to the loader, then handles its replies.
    void Settle() {
        // The command goes to the tail of the queue, and the call returns only when its turn has
        // come, so the earlier work is finished by then. Its replies are waiting in this thread's
        // message queue, which is why pumping comes second; the other way round, late replies
        // would be missed.
        ASSERT_EQ(m_loader->SendCommand(kBarrier, 0, nullptr, CMD_FLAG_TAIL), 0);
        uitest::Pump();
    }
    // Plays a control's notification to the panel. NMITEMACTIVATE begins with the common header,
    // so the same structure serves the list's clicks and the volume slider's release, which reads
    // no item. The closing pump handles whatever the click posted.
    void Notify(int id, UINT code, int item) {
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = m_panel->GetDlgItem(id)->m_hWnd;
        click.hdr.idFrom = static_cast<UINT_PTR>(id);
        click.hdr.code = code;
        click.iItem = item;
        m_panel->SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&click));
        uitest::Pump();
    }
    fs::path Emo(const char* sub) const { return m_app.bin() / "Effect/emo" / sub; }
    fs::path Sound(const char* sub) const { return m_app.bin() / "Effect/sound" / sub; }
    static fs::path ListFile(int category) { return fs::path(SceneListFileOf(category).ToUtf8()); }
    // Every file gets the same small picture as content, whatever its extension: a wave.swf made
    // here is no Flash film, and only its name and place count.
    void Put(const fs::path& file) {
        fs::create_directories(file.parent_path());
        WriteBytes(file, PictureBytes(8, 8, 0x808080));
    }

    MainWindowShell m_shell;
    CLoadThumbMgr* m_loader = nullptr;
    std::unique_ptr<TestSceneDlg> m_panel;
};

TEST_F(SceneEffectTest, TheFirstOpeningScansTheFoldersAndWritesTheListFilesTheNextReadsThem) {
    // A list file that is present would be read in place of its folder, so all nine are removed to
    // force the scan.
    for (int category = 100; category <= 108; ++category) fs::remove(ListFile(category));
    Put(Emo("tab1") / "wave.swf");
    Put(Sound("tab2") / "clap.mp3");
    Open();
    ASSERT_EQ(m_panel->listEnds.size(), 9u);
    // The sound tabs 104 to 107 are asked for first, then the emotion tabs 100 to 103, and the
    // personal effects 108 last.
    const LPARAM order[] = {104, 105, 106, 107, 100, 101, 102, 103, 108};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(m_panel->listEnds[i].first, order[i]) << i;
        EXPECT_EQ(m_panel->listEnds[i].second, 0u) << "scanned " << order[i];
    }
    // Every sound tab's list file, empty ones too; of the emotions only the tab that produced an item.
    const struct {
        int category;
        bool written;
    } files[] = {{100, true}, {101, false}, {102, false}, {103, false}, {104, true},
                 {105, true}, {106, true},  {107, true},  {108, false}};
    for (const auto& file : files)
        EXPECT_EQ(fs::exists(ListFile(file.category)), file.written) << file.category;

    ASSERT_EQ(m_panel->GetEmotionRecords(100).size(), 1u);
    // The reference points into the panel's own record and is valid only until the panel is reset
    // further down.
    const EffectItemRecord& wave = *m_panel->GetEmotionRecords(100)[0];
    EXPECT_EQ(GetRecordText(wave.Title), CString(L"wave"));
    EXPECT_EQ(GetRecordText(wave.ThumbPath), GetModuleDir() + L"/flash.bmp")
        << "a Flash emotion without picture";
    CVorListCtrl& list = m_panel->GetEmotionList();
    ASSERT_EQ(list.GetItemCount(), 2) << "the more-downloads item and the emotion";
    // The more-downloads item holds place 0 of the list, so the record with index n is shown at
    // place n + 1; the first emotion is item 1.
    EXPECT_EQ(GetRecordText(list.GetRecord(1)->FilePath), Wide(Emo("tab1") / "wave.swf"));
    ASSERT_NE(m_panel->GetPads(), nullptr);
    // Sound pads are grouped by tab index, which is the category less 104. The file in tab2
    // belongs to 105 and therefore to group 1.
    ASSERT_EQ(m_panel->GetPads()->GetRecords(1).size(), 1u);

    // The second opening reads the written list files instead of the folders.
    m_panel.reset();
    // The list file object is dropped along with the panel, so the second opening starts with a
    // new one and has the files on disk to go by.
    EffectListFile::Release();
    Open();
    for (const auto& [category, fromList] : m_panel->listEnds) {
        // Categories 101 to 103 and 108 were empty and got no list file, so their folders are
        // scanned again and report 0; the other five report 1.
        const bool written = category == 100 || (category >= 104 && category <= 107);
        EXPECT_EQ(fromList, written ? 1u : 0u) << category;
    }
    EXPECT_EQ(m_panel->GetEmotionRecords(100).size(), 1u);
    EXPECT_EQ(m_panel->GetPads()->GetRecords(1).size(), 1u);
}

TEST_F(SceneEffectTest, TheMoreItemOpensTheDownloadPageOfTheShownCategory) {
    Open();
    // Tabs and categories count alike: the first tab is 100, so two further on is 102, the number
    // the download request must carry.
    m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SCENE_EMOTION_TAB1 + 2, BN_CLICKED), 0);
    EXPECT_EQ(m_panel->GetCurrentEmotionCategory(), 102);
    Notify(IDC_SCENE_EMOTIONS, NM_CLICK, 0);
    const auto posts = ParentCalls(rightpanel::WM_USER_OPEN_EFFECT_SOURCE);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0], std::make_pair(WPARAM(102), LPARAM(0)));
    EXPECT_FALSE(CSceneEffectMgr::Exists()) << "the more item starts no worker";
}

TEST_F(SceneEffectTest, AnEmotionClickStartsTheWorkerOnceAndMarksTheFeature) {
    Put(Emo("tab1") / "wave.swf");
    Put(Emo("tab1") / "rain.swf");
    // Without a main window the worker's Flash player cannot be made, as with the default shell; a window
    // would have to answer the worker's sent messages while the test waits for it.
    m_shell.window = nullptr;
    Open();
    ASSERT_EQ(m_panel->GetEmotionList().GetItemCount(), 3);
    // Items 1 and 2 are the two emotions, after the more-downloads item.
    Notify(IDC_SCENE_EMOTIONS, NM_CLICK, 1);
    ASSERT_TRUE(CSceneEffectMgr::Exists());
    CSceneEffectMgr* worker = CSceneEffectMgr::Instance();
    Notify(IDC_SCENE_EMOTIONS, NM_CLICK, 2);
    // The second click must find the worker that the first one started. The address is compared
    // because a newly made worker would also satisfy a mere check for existence.
    EXPECT_EQ(CSceneEffectMgr::Instance(), worker);
    EXPECT_EQ(m_shell.marks, (std::vector<int>{FEATURE_SCENE_EMOTION, FEATURE_SCENE_EMOTION}));
    int width = 0, height = 0;
    worker->GetTargetSize(width, height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(480, 360));

    // An item whose file went away does nothing.
    fs::remove(fs::path(GetRecordText(m_panel->GetEmotionList().GetRecord(2)->FilePath).ToUtf8()));
    Notify(IDC_SCENE_EMOTIONS, NM_CLICK, 2);
    // The count stays at the two marks from before, so the click on the vanished file was dropped
    // before the feature was marked.
    EXPECT_EQ(m_shell.marks.size(), 2u);
}

TEST_F(SceneEffectTest, APersonalEffectGoesToTheRightPanelOnlyWithTheCamera) {
    Put(Emo("PsnEfc") / "mask.efc");
    Open();
    m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SCENE_PERSONAL_TAB, BN_CLICKED), 0);
    ASSERT_EQ(m_panel->GetCurrentEmotionCategory(), SCENE_PERSONAL);
    ASSERT_EQ(m_panel->GetEmotionList().GetItemCount(), 2);
    // The two sources other than the camera must add nothing, one of them being no source at all
    // and the other a nonzero value, so a test for "not 0" would not be enough.
    const struct {
        int source;
        std::size_t adds;
    } cases[] = {{0, 0}, {65384, 0}, {SOURCE_CMD_CAMERA, 1}};
    for (const auto& c : cases) {
        // The recorder is emptied for each row; the count below then belongs to this click alone.
        effectpanel_test::Recorder().calls.clear();
        effectpanel_test::Recorder().videoSource = c.source;
        Notify(IDC_SCENE_EMOTIONS, NM_CLICK, 1);
        const auto adds = effectpanel_test::Recorder().CallsOf(L"add");
        ASSERT_EQ(adds.size(), c.adds) << c.source;
        if (c.adds == 1) {
            EXPECT_EQ(adds[0].number, SCENE_PERSONAL_KIND);
            EXPECT_EQ(adds[0].path, Wide(Emo("PsnEfc") / "mask.efc"));
        }
    }
    EXPECT_TRUE(m_shell.marks.empty()) << "a personal effect is no emotion";
}

TEST_F(SceneEffectTest, VolumeZeroMutesAndIsStored) {
    Open();
    EXPECT_EQ(m_panel->GetVolumeSlider().GetPos(), 60);
    // The slider starts at the stored 60, so 0 is a real change. As on the multi-channel page, the
    // position alone does nothing until the release is reported.
    m_panel->GetVolumeSlider().SetPos(0);
    Notify(IDC_SCENE_VOLUME, NM_RELEASEDCAPTURE, 0);
    EXPECT_EQ(m_panel->GetClip()->GetVolume(), 0.0f);
    EXPECT_EQ(UserSettings::Instance()->GetSoundEffectVolumeValue(), 0);
}

TEST_F(SceneEffectTest, ADownloadAlreadyListedAddsNothing) {
    Put(Emo("tab1") / "wave.swf");
    Open();
    EffectItemRecord relayed{};
    // The path differs from the listed one in case only, and the comparison must treat both as the
    // same file.
    SetRecordText(relayed.FilePath, Wide(Emo("tab1") / "WAVE.SWF"));
    SetRecordText(relayed.Title, L"wave");
    relayed.Category = 100;
    relayed.Value2 = 1;
    m_panel->SendMessage(WM_USER_EFFECT_DL_STARTED, 0, reinterpret_cast<LPARAM>(&relayed));
    EXPECT_EQ(m_panel->GetEmotionRecords(100).size(), 1u) << "the same path in other case";
    EXPECT_EQ(m_panel->GetEmotionList().GetItemCount(), 2);

    // No such file was written to the folder: the message is sent when a download starts, and the
    // record is added without the file being there. Category 100 is the tab on show, so the
    // visible list grows with the records, from 2 items to 3.
    SetRecordText(relayed.FilePath, Wide(Emo("tab1") / "new.swf"));
    m_panel->SendMessage(WM_USER_EFFECT_DL_STARTED, 0, reinterpret_cast<LPARAM>(&relayed));
    EXPECT_EQ(m_panel->GetEmotionRecords(100).size(), 2u);
    EXPECT_EQ(m_panel->GetEmotionList().GetItemCount(), 3);
    // The relayed record is the sender's: changing it afterwards changes nothing kept.
    SetRecordText(relayed.FilePath, L"/elsewhere");
    EXPECT_EQ(GetRecordText(m_panel->GetEmotionRecords(100)[1]->FilePath), Wide(Emo("tab1") / "new.swf"));
}

TEST_F(SceneEffectTest, AListedTitleNamesItsCachedPictureOnlyInsideTheCacheFolder) {
    Open();
    // The picture is written after the opening, so the scan has not listed it and the records come
    // from the messages sent below.
    Put(Emo("tab2") / "smile.png");
    // A null cached name means that no particular result is expected for that title; the general
    // checks on the folder still apply. The title smile leads to smile.jpg in the cache, although
    // the effect file is a PNG.
    const struct {
        const wchar_t* title;
        const wchar_t* cached;
    } cases[] = {{L"smile", L"smile.jpg"}, {L"../../escape", nullptr}, {L"a/b", nullptr}};
    for (const auto& c : cases) {
        auto record = std::make_unique<EffectItemRecord>();
        SetRecordText(record->FilePath, Wide(Emo("tab2") / "smile.png"));
        SetRecordText(record->Title, c.title);
        record->Category = 101;
        // The record is given away with release(): unlike the download message, whose record stays
        // with the sender, this one hands the heap object over to the panel.
        m_panel->SendMessage(WM_USER_THUMB_PICKER_ITEM, 1, reinterpret_cast<LPARAM>(record.release()));
        const CString thumb = GetRecordText(m_panel->GetEmotionRecords(101).back()->ThumbPath);
        if (c.cached != nullptr) {
            EXPECT_EQ(thumb, GetEThumbFolder() + c.cached) << c.title;
        }
        // Whatever the title, the picture lies directly in the cache folder (or there is none).
        if (!thumb.IsEmpty()) {
            EXPECT_EQ(thumb.Left(GetEThumbFolder().GetLength()), GetEThumbFolder()) << c.title;
            EXPECT_EQ(thumb.Mid(GetEThumbFolder().GetLength()).Find(L'/'), -1) << c.title;
            const CString name = thumb.Mid(GetEThumbFolder().GetLength());
            // These two names contain no slash and would pass the check above, yet they stand for
            // folders.
            EXPECT_TRUE(name != L"." && name != L"..") << c.title;
        }
    }
}

TEST_F(SceneEffectTest, DeletingTheLastEmotionRewritesItsListFileEmpty) {
    // Without a list file the opening scans the folder, finds the emotion and writes the file that
    // the test then watches.
    fs::remove(ListFile(100));
    Put(Emo("tab1") / "wave.swf");
    Open();
    ASSERT_TRUE(fs::exists(ListFile(100)));
    const auto sizeBefore = fs::file_size(ListFile(100));
    // The number is a place in the visible list, so 1 means the first emotion, record 0, and 0
    // would be the more-downloads item.
    m_panel->SendMessage(WM_USER_LIST_BEFORE_DELETE, 1, 0);
    EXPECT_TRUE(m_panel->GetEmotionRecords(100).empty());
    ASSERT_TRUE(fs::exists(ListFile(100)));
    // The file is smaller but still there. Removing it would send the next opening back to the
    // folder, and the deleted emotion would return.
    EXPECT_LT(fs::file_size(ListFile(100)), sizeBefore);
    // An index outside the list is ignored.
    m_panel->SendMessage(WM_USER_LIST_BEFORE_DELETE, 7, 0);

    // The next opening reads the empty list instead of scanning the folder that still holds the file.
    m_panel.reset();
    EffectListFile::Release();
    Open();
    EXPECT_TRUE(m_panel->GetEmotionRecords(100).empty());
}

TEST_F(SceneEffectTest, LocalSoundsGoToTheShownSoundTabAndItsListFile) {
    Open();
    // The third sound tab is category 106, that is 104 + 2, and its pads are group 2.
    m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SCENE_SOUND_TAB1 + 2, BN_CLICKED), 0);
    ASSERT_EQ(m_panel->GetCurrentSoundCategory(), 106);
    ASSERT_TRUE(fs::exists(ListFile(106))) << "written empty by the first opening";
    const auto sizeBefore = fs::file_size(ListFile(106));
    Put(m_app.root() / "mine/bell.mp3");
    m_panel->AddLocalSounds({Wide(m_app.root() / "mine/bell.mp3")});
    ASSERT_EQ(m_panel->GetPads()->GetRecords(2).size(), 1u);
    EXPECT_TRUE(m_panel->GetPads()->GetRecords(1).empty());
    // The list file grows as soon as the sound is added, with the panel still open, so the entry
    // does not depend on an orderly closing.
    EXPECT_GT(fs::file_size(ListFile(106)), sizeBefore);
}

TEST_F(SceneEffectTest, MovingWhileVisibleTellsTheMainWindow) {
    Open();
    // Opening the panel may itself have produced move reports; they are cleared so that exactly
    // one can be expected from this move.
    uitest::Recorder::Get().Clear();
    m_panel->MoveWindow(40, 30, SCENE_WIDTH, SCENE_HEIGHT);
    uitest::Pump();
    EXPECT_EQ(ParentCalls(mainwnd::WM_USER_SCENE_DLG_MOVED).size(), 1u);
    m_panel->ShowWindow(SW_HIDE);
    uitest::Recorder::Get().Clear();
    // The position differs from the last one, so this is a real move, and being hidden is the only
    // reason for silence.
    m_panel->MoveWindow(60, 30, SCENE_WIDTH, SCENE_HEIGHT);
    uitest::Pump();
    EXPECT_TRUE(ParentCalls(mainwnd::WM_USER_SCENE_DLG_MOVED).empty());
}

TEST_F(SceneEffectTest, ThePanelIsDockedAtTheMainWindowsRightEdgeAndRendered) {
    Put(Emo("tab1") / "wave.swf");
    Put(Sound("tab1") / "clap.mp3");
    Open();
    CRect rect;
    m_panel->GetWindowRect(&rect);
    RECT main{};
    GetWindowRect(m_parent, &main);
    // The panel's left edge meets the main window's right edge and their bottoms are level. With a
    // main window ending at x 1000 and y 700, the panel would start at x 1000, reach down to 700
    // and be SCENE_HEIGHT tall.
    EXPECT_EQ(rect, CRect(main.right, main.bottom - SCENE_HEIGHT, main.right + SCENE_WIDTH, main.bottom));
    m_panel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    uitest::Pump();
    const fs::path dir(testing_support::SkinRenderDir());
    fs::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(m_panel->m_hWnd, (dir / "SceneEffectPanel.png").string()));
}

// Adds the sound module to the scene fixture for the one test that needs it. It starts after the
// base set-up, before any panel is opened, and stops only once the panel with its clip player is
// gone; the base's own reset then finds nothing left to destroy.
class SceneClipReportTest : public SceneEffectTest {
protected:
    void SetUp() override {
        SceneEffectTest::SetUp();
        ASSERT_TRUE(testing_support::StartSoundModule());
    }
    void TearDown() override {
        m_panel.reset();
        testing_support::StopSoundModule();
        SceneEffectTest::TearDown();
    }
};

TEST_F(SceneClipReportTest, ReportFourFromThePlayersThreadStopsTheClipOnTheUiThread) {
    Open();
    CSceneClipPlayer* clip = m_panel->GetClip();
    // Both reports come from one thread that has ended before the state is read. Report 1 sets
    // playing directly, while report 4 waits as a message in the panel's queue, so the clip still
    // counts as playing until the pump.
    std::thread([clip] {
        clip->OnStatus(1, 0);
        clip->OnStatus(4, 0);
    }).join();
    EXPECT_EQ(clip->GetState(), CLIP_STATE_PLAYING) << "the report only posts";
    uitest::Pump();
    EXPECT_EQ(clip->GetState(), CLIP_STATE_IDLE);
}

}  // namespace
}  // namespace paneltest
