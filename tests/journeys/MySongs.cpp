/*
 * Drives the song list page as a user would, with clicks and typed keys, and works out where its
 * rows lie on screen. Open stores the tab bar and the panel's place; Add and Row measure from that
 * panel, so Open has to succeed first.
 */
#include "tests/journeys/MySongs.h"

#include <cstdlib>

namespace journeys {

namespace {

// The song list's rows are this high.
constexpr int kRowHeight = 22;

}  // namespace

bool MySongs::Open(const ShownWindow& main) {
    const std::optional<ShownWindow> tabs = m_studio.WaitForTabBar(main);
    if (!tabs) return false;
    m_tabs = *tabs;
    m_panel = m_studio.RightPanel(m_tabs);
    return m_studio.ClickSkin("RightDlgRes/RightMenuDlgSkin.ini", "BT_MYMUSIC", m_tabs);
}

// Returns an empty string on success, otherwise the step that failed, ready for a test's message.
std::string MySongs::Add(const std::filesystem::path& song) {
    XUser& user = m_studio.User();
    if (!m_studio.ClickSkin("RightDlgRes/RightDlgSkin.ini", "BTN_LOCAL_MUSIC", m_panel))
        return "the skin has no add button";
    const std::optional<ShownWindow> dialog = user.WaitForTitle("打开");
    if (!dialog) return "no file dialog";
    SaveShot(user.SettledShot(), "file-dialog");
    user.Type(song.string());
    user.Key("Return");
    if (!user.WaitUntilHidden(dialog->id)) return "the typed path did not choose the file";
    // The row is drawn once the song's details were read.
    const Place row = Row(0);
    // The row is no window of its own, so its rectangle is wrapped as one with id 0. The wait may
    // end with nothing drawn, hence the second test of the share below.
    const Picture listed =
        user.WaitForPicture(ShownWindow{0, "", row.x, row.y, row.width, row.height, true, false},
                            [](const Picture& p) { return p.DrawnShare() > 0.02; });
    SaveShot(user.SettledShot(), "song-added");
    if (listed.DrawnShare() <= 0.02) return "the song's row is empty";
    return {};
}

Place MySongs::Row(int index) const {
    const std::filesystem::path ini = m_studio.Skin("RightDlgRes/RightDlgSkin.ini");
    Place row;
    row.x = m_panel.x + std::atoi(IniValue(ini, "LV_KTVLIST", "Left").c_str());
    // Rows count from 0: index 2 starts 44 pixels below the list's top.
    row.y = m_panel.y + std::atoi(IniValue(ini, "LV_KTVLIST", "Top").c_str()) + index * kRowHeight;
    row.width = std::atoi(IniValue(ini, "LV_KTVLIST", "Width").c_str());
    row.height = kRowHeight;
    return row;
}

}  // namespace journeys
