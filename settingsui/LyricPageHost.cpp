#include "settingsui/LyricPageHost.h"

#include "core/AbsentNeighbour.h"
#include "lyrics/LyricFileName.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/WindowState.h"
#include "settingsui/SettingsNeighbours.h"

namespace settingspages {

namespace {

class CAbsentLyricPageNeighbours final : public ILyricPageNeighbours {
public:
    lyrictools::ILyricStyleTarget* StyleTarget() override {
        LogAbsentNeighbour("ILyricPageNeighbours", "StyleTarget");
        return nullptr;
    }
    bool IsMember() override {
        LogAbsentNeighbour("ILyricPageNeighbours", "IsMember");
        return false;
    }
    void ShowMemberNotice(CWnd*) override { LogAbsentNeighbour("ILyricPageNeighbours", "ShowMemberNotice"); }
};

ILyricPageNeighbours* g_neighbours = nullptr;

ILyricPageNeighbours& PageNeighbours() {
    static CAbsentLyricPageNeighbours absent;
    return g_neighbours != nullptr ? *g_neighbours : absent;
}

class SettingsLyricPageHost final : public lyrictools::ILyricPageHost {
public:
    lyrictools::ILyricStyleTarget* StyleTarget() override { return PageNeighbours().StyleTarget(); }
    bool IsMember() override { return PageNeighbours().IsMember(); }
    void ShowMemberNotice(CWnd* parent) override { PageNeighbours().ShowMemberNotice(parent); }
    // Only a web address reaches the browser.
    void OpenInBrowser(const CString& url) override {
        if (IsFetchableUrl(url))
            (void)ShellExecute(Neighbours().MainWindow(), L"open", L"iexplore", url, nullptr, SW_SHOWNORMAL);
    }
    void CloseSettings() override { PostCloseSettings(); }
};

}  // namespace

lyrictools::ILyricPageHost& LyricPageHost() {
    static SettingsLyricPageHost host;
    return host;
}

void InstallLyricPageNeighbours(ILyricPageNeighbours* neighbours) {
    g_neighbours = neighbours;
}

}  // namespace settingspages
