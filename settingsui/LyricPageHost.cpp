#include "settingsui/LyricPageHost.h"

#include "lyrics/LyricFileName.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/WindowState.h"
#include "settingsui/SettingsNeighbours.h"

namespace settingspages {

namespace {

lyrictools::ILyricPageHost* g_neighbours = nullptr;

class SettingsLyricPageHost final : public lyrictools::ILyricPageHost {
public:
    lyrictools::ILyricStyleTarget* StyleTarget() override {
        return g_neighbours != nullptr ? g_neighbours->StyleTarget() : nullptr;
    }
    bool IsMember() override { return g_neighbours != nullptr && g_neighbours->IsMember(); }
    void ShowMemberNotice(CWnd* parent) override {
        if (g_neighbours != nullptr) g_neighbours->ShowMemberNotice(parent);
    }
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

void InstallLyricPageNeighbours(lyrictools::ILyricPageHost* neighbours) {
    g_neighbours = neighbours;
}

}  // namespace settingspages
