// The effect thumbnail list: labels, paths compared without case, the leading item, drag and drop, the
// playing item after files vanish, deletion with the files going to the trash (only from the effect folders),
// and the tagged, plain and broken thumbnail files.
#include "effectpanels/VorListCtrl.h"

#include <gtest/gtest.h>

#include "platform/controls/ListView.h"
#include "platform/controls/ToolTip.h"
#include "platform/gdi/Objects.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"

namespace paneltest {
namespace {

constexpr int kListId = 1006;

// Shows no menu loop: records where the menu would open.
class TestVorList : public CVorListCtrl {
public:
    int menusShown = 0;

protected:
    void TrackContextMenu(CPoint) override { ++menusShown; }
};

TEST(ItemLabelTest, CutsAtTenUnitsWhereWideCharactersCountTwo) {
    // Width is counted in units, 1 for a narrow character and 2 for a wide one, and a title is cut
    // only when it passes 10. Five wide characters make 10 and stay whole; a sixth makes 12, so
    // the label keeps five and adds three dots. The dots are not counted in the 10.
    const struct {
        const wchar_t* title;
        const wchar_t* label;
    } cases[] = {
        {L"0123456789", L"0123456789"},
        {L"0123456789A", L"0123456789..."},
        {L"雪花特效名", L"雪花特效名"},
        {L"雪花特效名字", L"雪花特效名..."},
        {L"abcdefghi雪", L"abcdefghi..."},  // 9 + 2 units pass the limit
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeItemLabel(c.title), CString(c.label)) << CString(c.title).ToUtf8();
}

// Unlike MakeItemLabel this counts characters and ignores their width. Seven characters stay
// whole, eight are cut to the first five plus dots, so a cut label never hides fewer than three
// characters.
TEST(ItemLabelTest, DownloadItemsKeepFiveCharactersOfLongerTitles) {
    EXPECT_EQ(MakeDownloadLabel(L"12345678"), CString(L"12345..."));
    EXPECT_EQ(MakeDownloadLabel(L"1234567"), CString(L"1234567"));
    EXPECT_EQ(MakeDownloadLabel(L"雪花特效名字很长"), CString(L"雪花特效名..."));
}

class VorListTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // A fatal failure here makes gtest skip the test body but still run TearDown, which is one
        // reason TearDown checks the window handle before destroying the list.
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SHOWSELALWAYS,
                                  CRect(10, 10, 410, 250), &m_parentWnd, kListId));
        m_list.LoadSkin(GetSkinFolder() + L"/GeneralRes/skin.ini");
        m_list.SetIconSpacing(90, 80);
        m_list.CreateScrollBars(RGB(244, 251, 255));
        // This leaves one leading item at index 0, so the first effect a test adds gets index 1.
        // The indices in the tests below count on that.
        m_list.ResetItems(1, L"更多下载", L"");
        m_folder = fs::path(UserSettings::Instance()->GetEffectPath().ToUtf8());
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        // The tooltip test destroys the list itself, so the window may be gone already. The list
        // goes before the base fixture takes down the parent side.
        if (m_list.m_hWnd != nullptr) m_list.DestroyWindow();
        PanelTest::TearDown();
    }
    // An effect file in the cartoon folder and its item; the item's index.
    int AddEffect(const std::string& name, int state = THUMB_STATE_PENDING) {
        const fs::path path = m_folder / name;
        WriteBytes(path, PictureBytes(8, 8, 0x3366CC));
        // The title is the file name without its extension, so "A.gif" becomes "A". The thumbnail
        // path stays empty. A path the list already holds gives -1, which is why callers check
        // that the result is above 0.
        return m_list.AddItem(CString(fs::path(name).stem().string().c_str()), Wide(path), L"", L"", L"", 0,
                              state, 0, L"");
    }
    // Reads the records, not the visible labels, so titles come back uncut; the leading item is
    // left out.
    std::vector<CString> Titles() const {
        std::vector<CString> out;
        for (int i = m_list.GetFirstRegularItem(); i < m_list.GetItemCount(); ++i)
            out.push_back(GetRecordText(m_list.GetRecord(i)->Title));
        return out;
    }
    CPoint Centre(int item) const {
        CRect rect;
        // EXPECT is used because ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(m_list.GetItemRect(item, &rect, LVIR_ICON));
        return rect.CenterPoint();
    }
    // Presses at one point, lets the clock run for heldMs, moves in two steps and releases. The
    // press is pumped before the clock advances, so the list takes its start time first. The
    // default of 300 ms is long enough to count as a drag; 150 ms is not.
    void Drag(CPoint from, CPoint to, DWORD heldMs = 300) {
        MoveTo(m_list.m_hWnd, from.x, from.y);
        ui::headless::MouseDown(ui::headless::Button::Left);
        uitest::Pump();
        sys::Clock::Advance(heldMs);
        MoveTo(m_list.m_hWnd, (from.x + to.x) / 2, (from.y + to.y) / 2);
        MoveTo(m_list.m_hWnd, to.x, to.y);
        ui::headless::MouseUp(ui::headless::Button::Left);
        uitest::Pump();
    }

    TestVorList m_list;
    fs::path m_folder;
    // Titles gathered by the before-delete handler of the trash test, in the order the notices
    // arrive.
    std::vector<CString> m_beforeDelete;
};

TEST_F(VorListTest, ItemsShowTheirCutLabelsAndKeepTheirRecords) {
    ASSERT_EQ(m_list.GetItemCount(), 1);
    EXPECT_EQ(m_list.GetItemText(0, 0), CString(L"更多下载"));
    const int ascii = AddEffect("0123456789A.gif");
    const int wide = AddEffect("雪花特效名字.gif");
    ASSERT_EQ(ascii, 1);
    ASSERT_EQ(wide, 2);
    EXPECT_EQ(m_list.GetItemText(ascii, 0), CString(L"0123456789..."));
    EXPECT_EQ(m_list.GetItemText(wide, 0), CString(L"雪花特效名..."));
    EXPECT_EQ(GetRecordText(m_list.GetRecord(wide)->Title), CString(L"雪花特效名字"));
    // One image for each item: the leading one and the two effects.
    EXPECT_EQ(m_list.GetImages()->GetImageCount(), 3);

    auto download = std::make_unique<EffectItemRecord>();
    SetRecordText(download->Title, L"12345678");
    SetRecordText(download->FilePath, Wide(m_folder / "download.gif"));
    download->Value2 = THUMB_STATE_OWN;  // its thumbnail is not there yet
    // The list takes over the record, so download is null from here on and the test reads the
    // record back through GetRecord. The state asked for was THUMB_STATE_OWN, but with no
    // thumbnail to load it falls back to THUMB_STATE_PENDING.
    const int item = m_list.AddDownloadItem(std::move(download));
    ASSERT_EQ(item, 3);
    EXPECT_EQ(m_list.GetItemText(item, 0), CString(L"12345..."));
    EXPECT_EQ(m_list.GetRecord(item)->Value2, THUMB_STATE_PENDING);
}

TEST_F(VorListTest, APathDifferingOnlyInCaseIsRefused) {
    ASSERT_EQ(AddEffect("Sample.gif"), 1);
    // Only the spelling differs from the listed path. Both ways of adding must refuse it with -1
    // and leave the count at 2, the leading item and Sample.
    const CString upper = Wide(m_folder / "SAMPLE.GIF");
    EXPECT_TRUE(m_list.HasPath(upper));
    EXPECT_EQ(m_list.AddItem(L"again", upper, L"", L"", L"", 0, 2, 0, L""), -1);
    auto record = std::make_unique<EffectItemRecord>();
    SetRecordText(record->FilePath, upper);
    EXPECT_EQ(m_list.AddDownloadItem(std::move(record)), -1);
    EXPECT_EQ(m_list.GetItemCount(), 2);
}

TEST_F(VorListTest, DraggingAnItemOntoAnotherRotatesTheRecordsBetween) {
    for (const char* name : {"A.gif", "B.gif", "C.gif", "D.gif"}) ASSERT_GT(AddEffect(name), 0);
    // A leaves place 1 for place 3, and B and C each move one place forward to fill the gap, while
    // D stays. This is a rotation, not a swap of A and C.
    Drag(Centre(1), Centre(3));
    EXPECT_EQ(Titles(), (std::vector<CString>{L"B", L"C", L"A", L"D"}));
    // One notice is sent for the whole drag. Its second parameter packs the old index in the low
    // word and the new one in the high word, here 1 and 3.
    const auto moved = ParentCalls(WM_USER_LIST_MOVED);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].first, 0u);
    EXPECT_EQ(LOWORD(moved[0].second), 1);
    EXPECT_EQ(HIWORD(moved[0].second), 3);
    EXPECT_FALSE(m_list.IsDragging());
    // Item n uses image n again, and the labels moved with the records.
    EXPECT_EQ(m_list.GetItemText(3, 0), CString(L"A"));

    Drag(Centre(4), Centre(2));  // backwards: D lands on 2, C and A move one place on
    EXPECT_EQ(Titles(), (std::vector<CString>{L"B", L"D", L"C", L"A"}));
}

TEST_F(VorListTest, DropsThatMoveNothingSendNothing) {
    for (const char* name : {"A.gif", "B.gif", "C.gif"}) ASSERT_GT(AddEffect(name), 0);
    // The points are worked out once, before the first drag. They stay right for the later cases
    // because none of these drops may move an item.
    const struct {
        const char* name;
        int from;
        CPoint to;
        // Milliseconds between the press and the first move. The first four cases hold for 300, so
        // time cannot be what stops them; the last one aims at a good target, item 3, and fails on
        // its 150 alone.
        DWORD held;
    } cases[] = {
        {"on itself", 2, Centre(2), 300},
        {"on the leading item", 2, Centre(0), 300},
        {"outside the items", 2, CPoint(395, 230), 300},
        {"from the leading item", 0, Centre(2), 300},
        {"released within 200 ms", 1, Centre(3), 150},
    };
    // All cases run on the same list, so each one needs the order the one before it left. If
    // several fail, look at the first.
    for (const auto& c : cases) {
        Drag(Centre(c.from), c.to, c.held);
        EXPECT_EQ(Titles(), (std::vector<CString>{L"A", L"B", L"C"})) << c.name;
        EXPECT_TRUE(ParentCalls(WM_USER_LIST_MOVED).empty()) << c.name;
        EXPECT_FALSE(m_list.IsDragging()) << c.name;
    }
}

TEST_F(VorListTest, ThePlayingItemMovesOnPastADeletedFileAndWraps) {
    for (const char* name : {"A.gif", "B.gif", "C.gif"}) ASSERT_GT(AddEffect(name), 0);
    ASSERT_NE(m_list.SetPlayingItem(2), 0);
    EXPECT_EQ(m_list.FindPlayingItem(), 2);
    fs::remove(m_folder / "B.gif");
    // The lookup checks that the file still exists and steps on to the next item when it does not.
    // The item for B stays in the list, which is why C is still found at index 3.
    EXPECT_EQ(m_list.FindPlayingItem(), 3);
    EXPECT_EQ(m_list.GetCurrentPath(), Wide(m_folder / "C.gif"));

    fs::remove(m_folder / "C.gif");
    EXPECT_EQ(m_list.FindPlayingItem(), 1);  // from the last item to the first regular one
    EXPECT_EQ(m_list.GetCurrentPath(), Wide(m_folder / "A.gif"));

    // Choosing a missing file plays the one after it.
    ASSERT_NE(m_list.SetPlayingItem(3), 0);
    EXPECT_EQ(m_list.GetCurrentItem(), 1);
}

TEST_F(VorListTest, TheLeadingItemHasNoMenuAndCannotBePlayedOrDeleted) {
    ASSERT_EQ(AddEffect("A.gif"), 1);
    m_list.AddMenuItem(ID_LIST_DELETE);
    m_list.AddMenuItem(ID_LIST_OPEN_FOLDER);
    ASSERT_EQ(m_list.GetMenu()->GetMenuItemCount(), 3);  // a separator between the two
    // The click acts where the pointer is, so the pointer has to be moved first.
    const auto rightClick = [this](int item) {
        MoveTo(m_list.m_hWnd, Centre(item).x, Centre(item).y);
        ui::headless::Click(ui::headless::Button::Right);
        uitest::Pump();
    };
    rightClick(0);
    EXPECT_EQ(m_list.menusShown, 0);
    // -1 means no item is current; a right click on the leading item must leave it so. On item 1
    // the same click opens the menu and also makes that item current.
    EXPECT_EQ(m_list.GetCurrentItem(), -1);
    EXPECT_EQ(m_list.SetPlayingItem(0), 0);
    EXPECT_FALSE(m_list.DeleteItem(0));
    rightClick(1);
    EXPECT_EQ(m_list.menusShown, 1);
    EXPECT_EQ(m_list.GetCurrentItem(), 1);

    // Deleting with the leading item selected leaves it; no question is asked for it alone.
    AnswerBoxes(IDC_MSGBOX_YES);
    // Selects the leading item alone. Item 1 is cleared explicitly because the right click above
    // may have selected it, and then a question would be due.
    m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_list.SetItemState(1, 0, LVIS_SELECTED);
    m_list.DeleteSelectedItems(0);
    EXPECT_TRUE(m_boxTexts.empty());
    EXPECT_EQ(m_list.GetItemCount(), 2);
}

TEST_F(VorListTest, MenuCommandsTellTheOwnerAboutTheCurrentItem) {
    for (const char* name : {"A.gif", "B.gif"}) ASSERT_GT(AddEffect(name), 0);
    // The menu commands act on the current item, not on the selection, so without one they send
    // nothing. The pump after it gives a posted notice the chance to arrive before the check.
    m_list.SendMessage(WM_COMMAND, ID_LIST_PLAY, 0);  // nothing is current yet
    uitest::Pump();
    EXPECT_TRUE(ParentCalls(WM_USER_LIST_PLAY).empty());

    ASSERT_NE(m_list.SetPlayingItem(2), 0);
    const EffectItemRecord* uploaded = nullptr;
    // The upload notice carries a pointer to the record in its first parameter. The check below
    // compares addresses: the owner gets the list's own record, not a copy, and must not free it.
    uitest::Recorder::Get().On(m_parent, WM_USER_LIST_UPLOAD, [&uploaded](HWND, WPARAM w, LPARAM) -> LRESULT {
        uploaded = reinterpret_cast<const EffectItemRecord*>(w);
        return 0;
    });
    for (int command : {ID_LIST_PLAY, ID_LIST_ADD, ID_LIST_UPLOAD})
        m_list.SendMessage(WM_COMMAND, command, 0);
    uitest::Pump();
    const auto play = ParentCalls(WM_USER_LIST_PLAY);
    ASSERT_EQ(play.size(), 1u);
    // The first parameter is the item's index and the second the address of the list object, not
    // its window handle.
    EXPECT_EQ(play[0].first, 2u);
    EXPECT_EQ(play[0].second, reinterpret_cast<LPARAM>(&m_list));
    EXPECT_EQ(ParentCalls(WM_USER_LIST_ADD).size(), 1u);
    EXPECT_EQ(uploaded, m_list.GetRecord(2));

    // Clearing removes the regular items only; the leading item and its label stay.
    m_list.SendMessage(WM_COMMAND, ID_LIST_CLEAR, 0);
    EXPECT_EQ(m_list.GetItemCount(), 1);
    EXPECT_EQ(m_list.GetItemText(0, 0), CString(L"更多下载"));
}

TEST_F(VorListTest, ADoubleClickPlaysARegularItemOnly) {
    ASSERT_EQ(AddEffect("A.gif"), 1);
    for (int item : {0, 1}) {
        MoveTo(m_list.m_hWnd, Centre(item).x, Centre(item).y);
        // Two clicks with no clock time between them make a double click. The clock then jumps a
        // second, so that the first click on the next item is not paired with these.
        ui::headless::Click();
        ui::headless::Click();
        uitest::Pump();
        sys::Clock::Advance(1000);
    }
    const auto calls = ParentCalls(WM_USER_LIST_DBLCLK);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 1u);
    EXPECT_EQ(m_list.GetCurrentItem(), 1);
}

TEST_F(VorListTest, TheWheelScrollsOnlyAListThatDoesNotFit) {
    const auto Top = [this] {
        // The origin's y grows as the view scrolls down and is 0 at the top.
        POINT origin{};
        m_list.GetOrigin(&origin);
        return int(origin.y);
    };
    // The list gets the focus here and the pointer below, so the wheel reaches it whichever of the
    // two decides the target.
    m_list.SetFocus();
    for (int i = 0; i < 3; ++i) ASSERT_GT(AddEffect("fits" + std::to_string(i) + ".gif"), 0);
    MoveTo(m_list.m_hWnd, 50, 50);
    ui::headless::MouseWheel(-120);
    uitest::Pump();
    EXPECT_EQ(Top(), 0);
    for (int i = 0; i < 30; ++i) ASSERT_GT(AddEffect("more" + std::to_string(i) + ".gif"), 0);
    // Guards the test itself: 1 + 3 + 30 = 34 items must be more than fit, or the wheel would
    // rightly do nothing. A negative wheel step scrolls down, a positive one back up.
    ASSERT_GT(m_list.GetItemCount(), m_list.GetCapacity());
    ui::headless::MouseWheel(-120);
    uitest::Pump();
    const int down = Top();
    EXPECT_GT(down, 0);
    ui::headless::MouseWheel(120);
    uitest::Pump();
    EXPECT_LT(Top(), down);
}

TEST_F(VorListTest, TheDeleteKeyAsksThenDeletesWithoutTheMenusNotice) {
    for (const char* name : {"A.gif", "B.gif", "C.gif"}) ASSERT_GT(AddEffect(name), 0);
    AnswerBoxes(IDC_MSGBOX_YES);
    m_list.SetFocus();
    ui::headless::PressKey(VK_DELETE);  // nothing selected: no question
    uitest::Pump();
    EXPECT_TRUE(m_boxTexts.empty());
    m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    ui::headless::PressKey(VK_DELETE);
    uitest::Pump();
    EXPECT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(Titles(), (std::vector<CString>{L"A", L"C"}));
    // The key path still announces the item before it goes, but does not send the closing notice
    // that deletion through the menu sends.
    EXPECT_EQ(ParentCalls(WM_USER_LIST_BEFORE_DELETE).size(), 1u);
    EXPECT_TRUE(ParentCalls(WM_USER_LIST_DELETED).empty());
    EXPECT_TRUE(fs::exists(m_folder / "B.gif"));  // the key never touches the files
}

TEST_F(VorListTest, TheTooltipShowsTheWholeTitleOfTheItemUnderThePointer) {
    // Sixteen characters, longer than the label limit of ten units, so a tip taken from the cut
    // label would show up as a difference.
    ASSERT_EQ(AddEffect("0123456789ABCDEF.gif"), 1);
    MoveTo(m_list.m_hWnd, Centre(0).x, Centre(0).y);
    EXPECT_EQ(m_list.GetToolTipWindow(), nullptr) << "the leading item has no tip";
    MoveTo(m_list.m_hWnd, Centre(1).x, Centre(1).y);
    const HWND tip = m_list.GetToolTipWindow();
    ASSERT_NE(tip, nullptr);
    wchar_t text[80] = {};
    TOOLINFO info;
    // The tool is found by the pair of owner window and id, and the id here is the list's own
    // window handle. The text is written into the 80-character buffer.
    info.hwnd = m_list.m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(m_list.m_hWnd);
    info.lpszText = text;
    SendMessage(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(CString(text), CString(L"0123456789ABCDEF"));
    // The tip must go together with its list. The handle was fetched before, because the list
    // cannot be asked any more.
    m_list.DestroyWindow();
    EXPECT_FALSE(IsWindow(tip));
}

TEST_F(VorListTest, DeletingWithFilesTrashesTheFourFilesOfAnEffectOnly) {
    const fs::path ethumb = m_app.root() / "Users/DeFault/EThumb";
    fs::create_directories(ethumb);
    const fs::path effect = m_folder / "Glow.gif";
    // The two pictures replace the extension, giving Glow.jpg, while the settings file appends to
    // the full name, giving Glow.gif.cfg. One picture lies in the shared thumbnail folder, the
    // other beside the effect.
    const std::vector<fs::path> files = {effect, ethumb / "Glow.jpg", m_folder / "Glow.jpg",
                                         m_folder / "Glow.gif.cfg"};
    for (const fs::path& f : files) WriteBytes(f, PictureBytes(4, 4, 0x102030));
    ASSERT_EQ(m_list.AddItem(L"Glow", Wide(effect), L"", Wide(ethumb / "Glow.jpg"), L"", 0, 2, 0, L""), 1);
    // A record from a list file naming a file elsewhere.
    testing_support::TempDir elsewhere;
    // This file lies outside the effect folders. Its item may be deleted, but the file itself must
    // survive.
    const fs::path foreign = elsewhere.path() / "keep.gif";
    WriteBytes(foreign, PictureBytes(4, 4, 0x102030));
    ASSERT_EQ(m_list.AddItem(L"keep", Wide(foreign), L"", L"", L"", 0, 2, 0, L""), 2);

    uitest::Recorder::Get().On(m_parent, WM_USER_LIST_BEFORE_DELETE,
                               [this](HWND, WPARAM w, LPARAM l) -> LRESULT {
                                   EXPECT_EQ(l, reinterpret_cast<LPARAM>(&m_list));
                                   // The title is looked up by index inside the handler. That
                                   // works only if the notice comes before the record is removed
                                   // and carries the index valid at that moment, even after
                                   // earlier items have gone.
                                   m_beforeDelete.push_back(GetRecordText(m_list.GetRecord(int(w))->Title));
                                   return 0;
                               });
    AnswerBoxes(IDC_MSGBOX_YES);
    m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    m_list.SendMessage(WM_COMMAND, ID_LIST_DELETE_WITH_FILES, 0);
    uitest::Pump();

    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], CString(L"是否删除所选项？"));
    EXPECT_EQ(m_beforeDelete, (std::vector<CString>{L"Glow", L"keep"}));
    EXPECT_EQ(m_list.GetItemCount(), 1);
    for (const fs::path& f : files) EXPECT_FALSE(fs::exists(f)) << f;
    // Exactly the four files of Glow lie in the trash, so they were moved there rather than
    // erased, and the foreign file is not among them.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_trash / "Trash/files"), fs::directory_iterator()), 4);
    EXPECT_TRUE(fs::exists(foreign));
    const auto deleted = ParentCalls(WM_USER_LIST_DELETED);
    ASSERT_EQ(deleted.size(), 1u);
    // One closing notice covers both items, with -1 in place of an index.
    EXPECT_EQ(deleted[0].first, WPARAM(-1));
}

TEST_F(VorListTest, AnsweringNoDeletesNothing) {
    ASSERT_EQ(AddEffect("A.gif"), 1);
    AnswerBoxes(IDC_MSGBOX_NO);
    m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_list.SendMessage(WM_COMMAND, ID_LIST_DELETE, 0);
    // The question did appear, so it is the answer that kept the item, not a deletion that never
    // started.
    EXPECT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_list.GetItemCount(), 2);
    EXPECT_TRUE(ParentCalls(WM_USER_LIST_DELETED).empty());
}

TEST_F(VorListTest, TaggedAndPlainThumbnailsDecodeAndGarbageGivesTheDefault) {
    const auto picture = PictureBytes(20, 15, 0xC03010);
    WriteBytes(m_folder / "tagged.jpg", MakeTaggedPicture(picture));
    WriteBytes(m_folder / "plain.jpg", picture);
    WriteBytes(m_folder / "garbage.jpg", std::vector<std::uint8_t>(300, 0x5A));
    std::vector<std::uint8_t> body;
    // For a tagged file the body comes back without its wrapping, byte for byte the picture that
    // went in. A plain picture gives false here and has to be decoded directly.
    ASSERT_TRUE(ReadTaggedPicture(Wide(m_folder / "tagged.jpg"), body));
    EXPECT_EQ(body, picture);
    EXPECT_FALSE(ReadTaggedPicture(Wide(m_folder / "plain.jpg"), body));

    const struct {
        const char* thumb;
        int state;
    } cases[] = {{"tagged.jpg", THUMB_STATE_OWN},
                 {"plain.jpg", THUMB_STATE_OWN},
                 {"garbage.jpg", THUMB_STATE_PENDING},
                 {"absent.jpg", THUMB_STATE_PENDING}};
    int n = 0;
    for (const auto& c : cases) {
        // Each item needs its own effect path, e0 to e3, or it would be refused as a duplicate.
        // All ask for THUMB_STATE_OWN, and the list lowers that to pending when the thumbnail
        // cannot be decoded.
        const int item = m_list.AddItem(L"t", Wide(m_folder / ("e" + std::to_string(n++) + ".gif")), L"",
                                        Wide(m_folder / c.thumb), L"", 0, THUMB_STATE_OWN, 0, L"");
        ASSERT_GT(item, 0) << c.thumb;
        EXPECT_EQ(m_list.GetRecord(item)->Value2, c.state) << c.thumb;
        HBITMAP bitmap = LoadThumbnailBitmap(Wide(m_folder / c.thumb));
        if (c.state == THUMB_STATE_OWN) {
            const BitmapProbe probe = Probe(bitmap);
            EXPECT_EQ(probe.width, 20) << c.thumb;
            EXPECT_EQ(probe.height, 15) << c.thumb;
            // The picture's colour was given as 0xC03010 with red in the high byte, whereas RGB
            // keeps red in the low byte. The check would catch the two being swapped.
            EXPECT_EQ(probe.first, RGB(0xC0, 0x30, 0x10)) << c.thumb;
        } else {
            EXPECT_EQ(bitmap, nullptr) << c.thumb;
        }
        // The loaded bitmap belongs to the caller, who has to delete it.
        if (bitmap != nullptr) DeleteObject(bitmap);
    }
}

TEST_F(VorListTest, ATaggedFileLargerThanAThumbnailIsNotRead) {
    const fs::path big = m_folder / "big.jpg";
    WriteBytes(big, MakeTaggedPicture(PictureBytes(4, 4, 0x112233)));
    const auto tail = testing_support::ReadFileBytes(big);
    // Growing the file to 17 MiB fills the new part with zeros. The last 8 bytes are then written
    // again at the new end, so the file still ends like a tagged one and its size is what counts
    // against it.
    fs::resize_file(big, 17u * 1024u * 1024u);  // the trailer is now lost in the middle; then put it back
    {
        // "r+b" changes the file in place; a "w" mode would empty it and lose the size just set.
        FILE* f = std::fopen(big.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, -8, SEEK_END);
        std::fwrite(tail.data() + tail.size() - 8, 1, 8, f);
        std::fclose(f);
    }
    std::vector<std::uint8_t> body;
    EXPECT_FALSE(ReadTaggedPicture(Wide(big), body));
    // A refusal leaves the output empty, with no part of the file in it.
    EXPECT_TRUE(body.empty());
}

TEST_F(VorListTest, MissingAndUpdatedThumbnailsChangeTheState) {
    ASSERT_EQ(AddEffect("A.gif"), 1);
    EXPECT_TRUE(m_list.MarkItemMissing(1));
    EXPECT_EQ(m_list.GetRecord(1)->Value2, THUMB_STATE_MISSING);
    WriteBytes(m_folder / "A.png", PictureBytes(10, 10, 0x00FF00));
    // A good thumbnail brings an item back from the missing state and replaces its thumbnail path.
    // Index 7 below lies outside the list of two items and is refused.
    EXPECT_TRUE(m_list.SetItemThumb(Wide(m_folder / "A.png"), 1));
    EXPECT_EQ(m_list.GetRecord(1)->Value2, THUMB_STATE_OWN);
    EXPECT_EQ(GetRecordText(m_list.GetRecord(1)->ThumbPath), Wide(m_folder / "A.png"));
    EXPECT_FALSE(m_list.SetItemThumb(Wide(m_folder / "A.png"), 7));
}

}  // namespace
}  // namespace paneltest
