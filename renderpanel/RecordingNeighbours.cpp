/*
 * Passes the recording code's requests to the installed implementation, or to a built-in absent
 * one that logs them and answers false or null. Install() swaps a borrowed pointer that Get()
 * reads on each call, so a reference kept from an earlier Get() does not follow a later Install().
 */
#include "renderpanel/RecordingNeighbours.h"

#include "core/AbsentNeighbour.h"

namespace {

// No main window: nothing answers, nobody is logged in, no source panel is there.
class CAbsentRecordingNeighbours final : public IRecordingNeighbours {
public:
    void PressSourceTab(HWND /*panel*/) override {
        LogAbsentNeighbour("IRecordingNeighbours", "PressSourceTab");
    }
    void RequestPhoto() override { LogAbsentNeighbour("IRecordingNeighbours", "RequestPhoto"); }
    bool IsMixerPageShown() override {
        LogAbsentNeighbour("IRecordingNeighbours", "IsMixerPageShown");
        return false;
    }
    void CloseSettingsWindow() override { LogAbsentNeighbour("IRecordingNeighbours", "CloseSettingsWindow"); }
    bool IsLoggedIn() override {
        LogAbsentNeighbour("IRecordingNeighbours", "IsLoggedIn");
        // With this answer the recording prompt's publish button takes its login branch and
        // uploads nothing.
        return false;
    }
    void SetPendingUpload(const CString& /*path*/) override {
        LogAbsentNeighbour("IRecordingNeighbours", "SetPendingUpload");
    }
    void ClickLoginLabel() override { LogAbsentNeighbour("IRecordingNeighbours", "ClickLoginLabel"); }
    void UploadRecording(const CString& /*path*/) override {
        LogAbsentNeighbour("IRecordingNeighbours", "UploadRecording");
    }
    HWND GetMediaPlayerPanel() override {
        LogAbsentNeighbour("IRecordingNeighbours", "GetMediaPlayerPanel");
        // The recording prompt takes null as "no panel" and skips its WM_USER_ADD_VIDEO message.
        return nullptr;
    }
    HWND GetSlideShowPanel() override {
        LogAbsentNeighbour("IRecordingNeighbours", "GetSlideShowPanel");
        return nullptr;
    }
    HWND GetPictureList() override {
        LogAbsentNeighbour("IRecordingNeighbours", "GetPictureList");
        return nullptr;
    }
};

// Static storage keeps the reference from Get() valid after the installed implementation has been
// taken back.
CAbsentRecordingNeighbours g_absent;
IRecordingNeighbours* g_installed = nullptr;

}  // namespace

IRecordingNeighbours& RecordingNeighbours::Get() {
    return g_installed != nullptr ? *g_installed : g_absent;
}

void RecordingNeighbours::Install(IRecordingNeighbours* neighbours) {
    g_installed = neighbours;
}
