// The my-songs page of the right-hand panel as a user works it: the tab bar's my-songs tab, the add button
// with its file dialog (the song's full path typed, then Enter) and the rows of the song list. Test thread
// only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {

class MySongs {
public:
    explicit MySongs(Studio& studio) : m_studio(studio) {}

    // Finds the tab bar beside main and opens the my-songs page; false when the tab bar or its tab is
    // missing.
    [[nodiscard]] bool Open(const ShownWindow& main);
    // Adds song through the add button and the file dialog; empty when its row is listed, else what went
    // wrong. Screenshots of the dialog and of the listed song are saved.
    std::string Add(const std::filesystem::path& song);
    // The place of the list's row of index on the screen.
    Place Row(int index) const;

    const ShownWindow& TabBar() const { return m_tabs; }
    const ShownWindow& Panel() const { return m_panel; }

private:
    Studio& m_studio;
    ShownWindow m_tabs;
    ShownWindow m_panel;
};

}  // namespace journeys
