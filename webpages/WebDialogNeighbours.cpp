#include "webpages/WebDialogNeighbours.h"

#include "core/AbsentNeighbour.h"
#include "core/Logger.h"

namespace {

// The answers while no main window has installed its own: no main window, no login dialog, nothing opened
// or done. Each kind of call says once that it reached nobody, since a pop-up that gets here has outlived
// the window it reports to.
class CAbsentWebDialogNeighbours final : public IWebDialogNeighbours {
public:
    HWND GetMainWnd() override {
        Absent(__func__);
        return nullptr;
    }
    HWND GetLoginDialogWnd() override {
        Absent(__func__);
        return nullptr;
    }
    void FocusLoginDialog() override { Absent(__func__); }
    void OpenInBrowser(const CString& url) override {
        if (Absent(__func__)) LOG_AT(LOG_ERROR, "Not opened: %s", url.ToUtf8().c_str());
    }
    void MiniPageClosed() override { Absent(__func__); }
    void StopVideoFile() override { Absent(__func__); }
    void SaveSelectedEffects() override { Absent(__func__); }
    void SwitchAccount(const CString&) override { Absent(__func__); }
    void ApplyLyricStyle() override { Absent(__func__); }
    void ApplyCloseToMinimize() override { Absent(__func__); }
    void RestoreSelectedEffects() override { Absent(__func__); }
    int PromotionButtonSwitch() override {
        Absent(__func__);
        return 0;
    }

private:
    // True the first time this kind of call came.
    static bool Absent(const char* call) { return LogAbsentNeighbour("IWebDialogNeighbours", call); }
};

CAbsentWebDialogNeighbours g_absent;
IWebDialogNeighbours* g_installed = nullptr;

}  // namespace

IWebDialogNeighbours& WebDialogNeighbours::Get() {
    return g_installed != nullptr ? *g_installed : g_absent;
}

void WebDialogNeighbours::Install(IWebDialogNeighbours* neighbours) {
    g_installed = neighbours;
}
