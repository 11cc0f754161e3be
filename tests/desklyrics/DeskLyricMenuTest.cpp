// The desktop lyrics' context menu: texts and grey states from the neighbours, and the commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desklyrics/DeskLyricMenu.h"
#include "desklyrics/DeskLyricNeighbours.h"
#include "desklyrics/DesktopLyrics.h"
#include "platform/mfc/CMenu.h"
#include "platform/ui/Menu.h"
#include "tests/common/NullDeskLyricNeighbours.h"

using namespace desklyrics;

namespace {

// Replaces the rest of the program with a recorder, to check the context menu in both directions.
// Its getters answer from public fields that a test sets, and its commands append a text to calls.
// PrepareMenu reads the getters to choose item texts and grey states; RunMenuCommand turns a
// command id into a call on the neighbours or on the window. The setters leave the fields as they
// are, so every table row has to set the state it starts from.
class RecordedNeighbours : public testing_support::NullDeskLyricNeighbours {
public:
    bool GetCurrentSong(SongInfo& song) override {
        if (!hasSong) return false;
        song = this->song;
        return true;
    }
    void RequestClose() override { calls.push_back("close"); }
    int GetLyricShowType() override { return showType; }
    void SetLyricShowType(int type) override { calls.push_back("show type " + std::to_string(type)); }
    int GetTrackButtonState() override { return trackState; }
    bool IsTrackButtonEnabled() override { return trackEnabled; }
    void SetTrackButtonState(int state) override { calls.push_back("track " + std::to_string(state)); }
    void OpenMoreSettings() override { calls.push_back("more settings"); }

    bool hasSong = false;
    SongInfo song;
    int showType = 1;
    int trackState = 0;
    bool trackEnabled = true;
    std::vector<std::string> calls;
};

struct Item {
    std::wstring text;
    bool grayed;
};

// Looks the item up by command id rather than position, so the order of the menu doesn't matter.
// GetMenuState returns a set of flags, of which only the grey bit is kept.
Item ItemOf(CMenu& popup, UINT id) {
    CString text;
    popup.GetMenuString(id, text, MF_BYCOMMAND);
    return Item{std::wstring(text.GetString()), (popup.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0};
}

class DeskLyricMenuTest : public ::testing::Test {
protected:
    void SetUp() override { DeskLyricNeighbours::Install(&m_neighbours); }
    // The installed pointer refers to a member of this fixture, so it is taken out before the
    // fixture is destroyed.
    void TearDown() override { DeskLyricNeighbours::Install(nullptr); }
    RecordedNeighbours m_neighbours;
};

}  // namespace

TEST_F(DeskLyricMenuTest, TextsAndGreyStatesFollowTheNeighbours) {
    struct Case {
        // The texts name the action on offer, not the present state: with two lines the item
        // offers one line, with track state 0 it offers the accompaniment, and with show type 1 it
        // offers to close the window lyrics. Without a song only browsing is grey. The scoring row
        // combines quality 3 with a disabled track button and expects the other three items grey.
        const char* name;
        bool hasSong;
        int quality;
        bool doubleLine;
        int trackState;
        bool trackEnabled;
        int showType;
        Item browse, lines, track, showTypeItem;
    } cases[] = {
        {"no song",
         false,
         0,
         true,
         0,
         true,
         1,
         {L"浏览歌词文件", true},
         {L"单行歌词", false},
         {L"切到伴唱", false},
         {L"关闭窗口歌词", false}},
        {"one line, accompaniment, window lyrics off",
         true,
         2,
         false,
         1,
         true,
         2,
         {L"浏览歌词文件", false},
         {L"双行歌词", false},
         {L"切到原唱", false},
         {L"显示窗口歌词", false}},
        {"scoring song, button disabled",
         true,
         3,
         true,
         0,
         false,
         1,
         {L"浏览歌词文件", false},
         {L"单行歌词", true},
         {L"切到伴唱", true},
         {L"关闭窗口歌词", true}},
    };
    for (const Case& c : cases) {
        m_neighbours.hasSong = c.hasSong;
        m_neighbours.song.quality = c.quality;
        m_neighbours.trackState = c.trackState;
        m_neighbours.trackEnabled = c.trackEnabled;
        m_neighbours.showType = c.showType;
        CMenu menu;
        // A new menu is loaded for each row, so no text or grey state carries over from the row
        // before.
        ASSERT_TRUE(menu.LoadMenu(IDR_DESK_LYRIC_MENU)) << c.name;
        // The items are in the first popup of the loaded menu; menu owns that popup and has to
        // outlive its use.
        CMenu* popup = menu.GetSubMenu(0);
        ASSERT_NE(popup, nullptr);
        PrepareMenu(*popup, c.doubleLine);
        const std::pair<UINT, Item> expected[] = {{ID_DESK_BROWSE_LYRIC, c.browse},
                                                  {ID_DESK_LINES, c.lines},
                                                  {ID_DESK_TRACK, c.track},
                                                  {ID_DESK_SHOW_TYPE, c.showTypeItem}};
        for (const auto& [id, item] : expected) {
            const Item got = ItemOf(*popup, id);
            EXPECT_EQ(got.text, item.text) << c.name << " " << id;
            EXPECT_EQ(got.grayed, item.grayed) << c.name << " " << id;
        }
    }
}

TEST_F(DeskLyricMenuTest, CommandsReachTheNeighbours) {
    CDesktopLyrics* window = CDesktopLyrics::Instance();
    struct Case {
        UINT id;
        // The argument sent is the other of two values, worked out from the current one: show type
        // 2 sends 1 and 1 sends 2, track state 0 sends 1 and 1 sends 0.
        int showType;
        int trackState;
        const char* call;
    } cases[] = {
        {ID_DESK_CLOSE, 1, 0, "close"},           {ID_DESK_SHOW_TYPE, 2, 0, "show type 1"},
        {ID_DESK_SHOW_TYPE, 1, 0, "show type 2"}, {ID_DESK_TRACK, 1, 0, "track 1"},
        {ID_DESK_TRACK, 1, 1, "track 0"},         {ID_DESK_MORE_SETTINGS, 1, 0, "more settings"},
    };
    for (const Case& c : cases) {
        m_neighbours.calls.clear();
        m_neighbours.showType = c.showType;
        m_neighbours.trackState = c.trackState;
        RunMenuCommand(c.id, *window);
        // Exactly one call is required, which also makes reading calls[0] below valid.
        ASSERT_EQ(m_neighbours.calls.size(), 1u) << c.call;
        EXPECT_EQ(m_neighbours.calls[0], c.call);
    }
    // This command changes the window itself. Comparing with the mode read beforehand lets the
    // check hold whichever mode the window starts in.
    const int lines = window->IsDoubleLine();
    RunMenuCommand(ID_DESK_LINES, *window);
    EXPECT_NE(window->IsDoubleLine(), lines);
    // Drops the shared instance, so that a later Instance() call doesn't meet the line mode
    // changed here.
    CDesktopLyrics::Release();
}
