// The folder thumbnail list and the mask page with the thumbnail worker running, and the package editor on a
// mask running in the mask pool: folders given with and without a trailing separator, an empty folder,
// labels, clicks on the page, and the editor's values shown, applied live, saved or not saved.
#include <gtest/gtest.h>

#include <functional>

#include "effectpanels/EfcMdfDlg.h"
#include "effectpanels/MaskEffectDlg.h"
#include "effects/EffectPools.h"
#include "effects/LoadThumbMgr.h"
#include "platform/controls/ListView.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/ScriptedDialog.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/effectpanels/RecordingEffectPanel.h"
#include "tools/EffectSamples.h"
#include "video/FrameNeighbours.h"

namespace paneltest {
namespace {

// A code that gives the loader nothing to do. Its use lies in its place in the queue: a sent
// command returns after those queued before it.
constexpr int kBarrier = 99;

// Common ground for the list and page tests that need a running loader. Derived fixtures create
// their windows after this SetUp and destroy them before this TearDown, so the loader is there for
// as long as a window may receive its replies.
class WorkerTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        m_loader = CLoadThumbMgr::Instance();
        ASSERT_NE(m_loader->Create(THREAD_NO_WATCHDOG), 0);
        FrameNeighbours::PublishHostPip(false);
    }
    void TearDown() override {
        CLoadThumbMgr::Release();
        FrameNeighbours::PublishHostPip(false);
        PanelTest::TearDown();
    }
    // Waits in two steps: the send returns once the earlier jobs have run, and the Pump then hands
    // their replies to the window. Item counts are reliable after that.
    void Settle() {
        ASSERT_EQ(m_loader->SendCommand(kBarrier, 0, nullptr, CMD_FLAG_TAIL), 0);
        uitest::Pump();
    }
    CLoadThumbMgr* m_loader = nullptr;
};

// ---- the folder list ----

class FolderListTest : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        ASSERT_TRUE(
            m_list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(10, 10, 410, 250), &m_parentWnd, 1108));
    }
    void TearDown() override {
        // The list window goes before the loader and before its parent. The check covers a SetUp
        // that failed before the window was made.
        if (m_list.m_hWnd != nullptr) m_list.DestroyWindow();
        WorkerTest::TearDown();
    }
    CMyXListCtrl m_list;
    testing_support::TempDir m_dir;
};

TEST_F(FolderListTest, OneTrailingSeparatorIsCut) {
    const CString folder = Wide(m_dir.path());
    // One separator is removed, not all of them: a folder given with two at its end is stored with
    // one.
    const struct {
        CString given, stored;
    } cases[] = {{folder + L"/", folder}, {folder, folder}, {folder + L"//", folder + L"/"}};
    for (const auto& c : cases) {
        ASSERT_EQ(m_list.LoadFolder(c.given, L"*.png"), 0);
        EXPECT_EQ(m_list.GetFolder(), c.stored) << c.given.ToUtf8();
        // Lets this load finish before the next row starts another one on the same list.
        Settle();
    }
}

TEST_F(FolderListTest, AnEmptyFolderGivesNoItemsAndFilesKeepTheirExtension) {
    ASSERT_EQ(m_list.LoadFolder(Wide(m_dir.path()), L"*.PNG;*.GIF"), 0);
    Settle();
    EXPECT_EQ(m_list.GetExpectedCount(), 0);
    EXPECT_EQ(m_list.GetItemCount(), 0);

    // The patterns are in capitals and the file names in small letters, so this also checks that
    // case is ignored. notes.txt matches neither pattern and must not be counted.
    WriteBytes(m_dir.path() / "Cat.png", PictureBytes(30, 20, 0x808000));
    WriteBytes(m_dir.path() / "Dog.gif", PictureBytes(30, 20, 0x008080));
    WriteBytes(m_dir.path() / "notes.txt", {'x'});
    ASSERT_EQ(m_list.LoadFolder(Wide(m_dir.path()), L"*.PNG;*.GIF"), 0);
    Settle();
    EXPECT_EQ(m_list.GetExpectedCount(), 2);
    ASSERT_EQ(m_list.GetItemCount(), 2);
    EXPECT_EQ(m_list.GetItemText(0, 0), CString(L"Cat.png"));
    EXPECT_EQ(m_list.GetItemText(1, 0), CString(L"Dog.gif"));
    EXPECT_EQ(GetRecordText(m_list.GetRecord(1)->Path), Wide(m_dir.path() / "Dog.gif"));
    // Two files give three images, so the image list holds one more than there are items.
    EXPECT_EQ(m_list.GetImages()->GetImageCount(), 3);
}

// ---- the mask page ----

class MaskPageTest : public WorkerTest {
protected:
    void MakePage() {
        // As the panel does: the page object of Instance, its window made by the panel.
        m_page = CMaskEffectDlg::Instance(&m_parentWnd);
        // A second call must return the object already made rather than another page, because the
        // tests and Release both rely on there being one.
        ASSERT_EQ(CMaskEffectDlg::Instance(&m_parentWnd), m_page);
        ASSERT_TRUE(m_page->Create(IDD_MASK_EFFECT, &m_parentWnd));
        m_page->MoveWindow(0, 0, 360, 330);
        m_page->ShowWindow(SW_SHOW);
        Settle();
    }
    void TearDown() override {
        CMaskEffectDlg::Release();
        WorkerTest::TearDown();
    }
    // Sends the click notification straight to the page, with any index. Unlike the helper of the
    // effect page it does not pump, so the tests check what has happened by the time the send
    // returns.
    void Click(int item) {
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = m_page->GetList().m_hWnd;
        click.hdr.idFrom = IDC_MASK_LIST;
        click.hdr.code = NM_CLICK;
        click.iItem = item;
        m_page->SendMessage(WM_NOTIFY, IDC_MASK_LIST, reinterpret_cast<LPARAM>(&click));
    }
    CMaskEffectDlg* m_page = nullptr;
};

TEST_F(MaskPageTest, TheFolderIsMadeAndAClickHandsTheMaskOver) {
    const fs::path folder = fs::path(CMaskEffectDlg::GetMaskFolder().ToUtf8());
    // Removed so that the page has to create the folder itself and starts with an empty list.
    fs::remove_all(folder);
    MakePage();
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(m_page->GetList().GetItemCount(), 0);
    // Ends the first page, so the next MakePage builds a new one that reads the folder after the
    // samples have been written.
    CMaskEffectDlg::Release();

    ASSERT_TRUE(samples::WriteSamplePackages(folder.string()));
    MakePage();
    ASSERT_EQ(m_page->GetList().GetItemCount(), 2);
    // A list view reports -1 for a click that hits no item. The next click uses 5, past the end of
    // a list of two, and both must leave the panel without a call.
    Click(-1);  // beside the masks
    Click(5);
    EXPECT_TRUE(effectpanel_test::Recorder().calls.empty());
    Click(0);
    const auto adds = effectpanel_test::Recorder().CallsOf(L"add");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].number, SELECTED_KIND_MASK);
    EXPECT_EQ(adds[0].path, GetRecordText(m_page->GetList().GetRecord(0)->Path));
    EXPECT_EQ(adds[0].name, FileNameOfPath(adds[0].path));

    FrameNeighbours::PublishHostPip(true);
    AnswerBoxes(IDC_MSGBOX_OK);
    Click(1);
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], LoadResString(1008));
    // The one add is from the earlier click on item 0; the refused click on item 1 has added none.
    EXPECT_EQ(effectpanel_test::Recorder().CallsOf(L"add").size(), 1u);

    m_page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    uitest::Pump();
    const fs::path dir(testing_support::SkinRenderDir());
    fs::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(m_page->m_hWnd, (dir / "MaskEffectPage.png").string()));
}

// The face masks the build ships: the page lists both, and each package reads back whole and starts in the
// mask pool at the size of its picture.
TEST_F(MaskPageTest, TheShippedFaceMasksAreListedAndStart) {
    const fs::path folder = fs::path(CMaskEffectDlg::GetMaskFolder().ToUtf8());
    fs::remove_all(folder);
    std::vector<std::string> written;
    ASSERT_TRUE(samples::WriteFaceMasks(folder.string(), &written));
    MakePage();
    ASSERT_EQ(m_page->GetList().GetItemCount(), 2);
    for (int item = 0; item < 2; ++item) {
        const CString path = GetRecordText(m_page->GetList().GetRecord(item)->Path);
        SCOPED_TRACE(path.ToUtf8());
        auto* file = new CEfcFile;
        ASSERT_TRUE(file->OpenRead(path));
        ASSERT_TRUE(file->ReadThumb());
        EXPECT_FALSE(file->Thumb().empty());
        ASSERT_TRUE(file->ReadExtension());
        ASSERT_TRUE(file->ReadImg());
        // From here the reference owns the file object. The raw pointer is still used below for
        // the item id, which is fine as long as package lives.
        const EfcFileRef package(file);
        ASSERT_EQ(MaskEffectPool::Instance()->Add(package, path), 1);
        int w = 0, h = 0;
        // Asking the worker for the size also waits until it has loaded the package, so the width
        // and height below are those of the real picture.
        ASSERT_EQ(MaskEffectPool::Instance()->GetWorker(file->Header().ItemId())->GetSourceSize(w, h), 1);
        EXPECT_EQ(w, 160);
        EXPECT_EQ(h, 160);
    }
    // Both masks were left running by the loop, so the pool is emptied and released before the
    // test goes on to draw the page.
    MaskEffectPool::Instance()->RemoveAll();
    MaskEffectPool::Release();
    m_page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    uitest::Pump();
    const fs::path dir(testing_support::SkinRenderDir());
    fs::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(m_page->m_hWnd, (dir / "MaskEffectPageFaces.png").string()));
}

// ---- the package editor ----

// Runs the test's steps from inside its own modal loop.
using TestEditor = testing_support::ScriptedDialog<CEfcMdfDlg>;

// These tests need the mask pool but no thumbnail loader, so they build on PanelTest directly.
// Each works on its own copy of a sample package in a temporary folder, which it is free to
// rewrite.
class EditorTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_TRUE(samples::WriteSamplePackages(m_dir.path().string()));
        m_path = Wide(m_dir.path() / "SampleSequence.efc");
    }
    void TearDown() override {
        MaskEffectPool::Release();
        PanelTest::TearDown();
    }
    // Rewrites the package's size and position, then starts it in the pool; its item id.
    std::uint64_t Start(float size, float position) {
        {
            // The inner block ends this object's life once it has written, before the package is
            // opened again below for the pool.
            CEfcFile file;
            EXPECT_TRUE(file.OpenRead(m_path));
            EXPECT_TRUE(file.ReadThumb());
            EXPECT_TRUE(file.ReadImg());
            file.Header().SetF32(EfcHeader::kSize, size);
            file.Header().SetF32(EfcHeader::kPosition, position);
            EXPECT_TRUE(file.Write());
        }
        auto* file = new CEfcFile;
        EXPECT_TRUE(file->OpenRead(m_path));
        EXPECT_TRUE(file->ReadExtension());
        EXPECT_TRUE(file->ReadImg());
        const EfcFileRef package(file);
        const std::uint64_t id = file->Header().ItemId();
        EXPECT_EQ(MaskEffectPool::Instance()->Add(package, m_path), 1);
        // A sent question waits until the worker has loaded the package and knows its path.
        CImgThreadMgr* worker = MaskEffectPool::Instance()->GetWorker(id);
        int w = 0, h = 0;
        EXPECT_TRUE(worker != nullptr && worker->GetSourceSize(w, h) == 1);
        return id;
    }
    // Reads the size from the disk with a new object, so it shows what was stored and not what the
    // editor or the pool holds in memory.
    float SavedSize() {
        CEfcFile file;
        EXPECT_TRUE(file.OpenRead(m_path));
        return file.Header().F32(EfcHeader::kSize);
    }
    // SetPos alone raises no event, so the tests call this after it to make the dialog take the
    // new position over.
    static void Release(CBitmapSlider& slider, CWnd& dialog, int id) {
        NMHDR released{slider.m_hWnd, static_cast<UINT_PTR>(id), NM_RELEASEDCAPTURE};
        dialog.SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&released));
    }
    // Sends just the click command. It does not switch a check box, so a test must set the check
    // state before it presses one.
    static void Press(CWnd& dialog, int id) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd));
    }

    testing_support::TempDir m_dir;
    CString m_path;
};

TEST_F(EditorTest, SlidersShowTheSizeTimesTenAndThePositionCut) {
    // The slider counts tenths of the size and the fraction is cut, not rounded: 2.55 becomes 25.5
    // and then 25. A position of 37.9 likewise shows as 37.
    const struct {
        float size, position;
        int sizePos, positionPos;
    } cases[] = {{5.0f, 100.0f, 50, 100}, {2.55f, 37.9f, 25, 37}, {9.0f, 199.0f, 90, 199}};
    for (const auto& c : cases) {
        const std::uint64_t id = Start(c.size, c.position);
        TestEditor editor(
            [&](TestEditor& e) {
                EXPECT_TRUE(e.IsEditable());
                EXPECT_EQ(e.GetSizeSlider().GetPos(), c.sizePos) << c.size;
                EXPECT_EQ(e.GetPositionSlider().GetPos(), c.positionPos) << c.position;
                // The steps run inside the modal loop, so they must end the dialog themselves or
                // DoModal would not return.
                e.EndDialog(IDCANCEL);
            },
            id, &m_parentWnd);
        EXPECT_EQ(editor.GetFilePath(), m_path) << c.size;
        EXPECT_EQ(editor.DoModal(), IDCANCEL);
        // The next row starts the same package with other values, so the mask of this row has to
        // leave the pool first.
        MaskEffectPool::Instance()->RemoveAll();
    }
}

TEST_F(EditorTest, SavingStoresTheShownValues) {
    const std::uint64_t id = Start(2.55f, 100.0f);
    TestEditor editor([](TestEditor& e) { Press(e, IDC_EFC_SAVE); }, id, &m_parentWnd);
    EXPECT_EQ(editor.DoModal(), IDOK);
    // The editor stores what the slider shows: 2.55 was shown as 25, so saving without moving
    // anything writes 2.5.
    EXPECT_FLOAT_EQ(SavedSize(), 2.5f);
}

TEST_F(EditorTest, CancelWritesNothingWhileTheRunningMaskTookTheLiveValues) {
    const std::uint64_t id = Start(5.0f, 100.0f);
    // Read after Start, because Start itself rewrites the package. A copy taken earlier would
    // differ even if the editor wrote nothing.
    const std::string before = testing_support::ReadFileBytes(fs::path(m_path.ToUtf8()));
    TestEditor editor(
        [id](TestEditor& e) {
            e.GetSizeSlider().SetPos(30);
            Release(e.GetSizeSlider(), e, IDC_EFC_SIZE);
            e.GetPositionSlider().SetPos(150);
            Release(e.GetPositionSlider(), e, IDC_EFC_POSITION);
            e.CheckDlgButton(IDC_EFC_BLEND, BST_CHECKED);
            Press(e, IDC_EFC_BLEND);
            // Asks the pool while the dialog is still open, which shows that the values were
            // applied before any save. Slider position 30 arrives as a size of 3.0.
            EfcHeader live;
            EXPECT_EQ(MaskEffectPool::Instance()->GetParams(id, live), 1);
            EXPECT_FLOAT_EQ(live.F32(EfcHeader::kSize), 3.0f);
            EXPECT_FLOAT_EQ(live.F32(EfcHeader::kPosition), 150.0f);
            EXPECT_EQ(live.Blend(), 1u);
            const fs::path dir(testing_support::SkinRenderDir());
            fs::create_directories(dir);
            e.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            EXPECT_TRUE(ui::headless::SaveWindowPng(e.m_hWnd, (dir / "EffectPackageEditor.png").string()));
            // Goes through the dialog's own Cancel command instead of calling EndDialog, so
            // whatever the editor does on Cancel is part of the test.
            e.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        },
        id, &m_parentWnd);
    EXPECT_EQ(editor.DoModal(), IDCANCEL);
    EXPECT_EQ(testing_support::ReadFileBytes(fs::path(m_path.ToUtf8())), before);
}

TEST_F(EditorTest, AMaskGoneFromThePoolOpensInertAndSaveOnlyCloses) {
    const std::uint64_t id = Start(5.0f, 100.0f);
    // The mask leaves the pool before the editor is constructed, so the editor is given an id it
    // cannot find. Its path is empty even before DoModal.
    MaskEffectPool::Instance()->RemoveAll();
    const std::string before = testing_support::ReadFileBytes(fs::path(m_path.ToUtf8()));
    TestEditor editor(
        [](TestEditor& e) {
            EXPECT_FALSE(e.IsEditable());
            // Moves the slider and presses Save as a user might. The dialog still closes with
            // IDOK, yet the package on disk must stay the same byte for byte.
            e.GetSizeSlider().SetPos(80);
            Release(e.GetSizeSlider(), e, IDC_EFC_SIZE);
            Press(e, IDC_EFC_SAVE);
        },
        id, &m_parentWnd);
    EXPECT_TRUE(editor.GetFilePath().IsEmpty());
    EXPECT_EQ(editor.DoModal(), IDOK);
    EXPECT_EQ(testing_support::ReadFileBytes(fs::path(m_path.ToUtf8())), before);
}

}  // namespace
}  // namespace paneltest
