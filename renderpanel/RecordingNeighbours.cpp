#include "renderpanel/RecordingNeighbours.h"

#include <mutex>
#include <set>
#include <string>

#include "core/Logger.h"

namespace {

void AbsentCall(const char* call) {
    static std::mutex lock;
    static std::set<std::string> told;
    {
        std::lock_guard guard(lock);
        if (!told.insert(call).second) return;
    }
    LOG_AT(LOG_ERROR, "The render panel called %s, but no main window has installed its recording neighbours",
           call);
}

// No main window: nothing answers, nobody is logged in, no source panel is there.
class CAbsentRecordingNeighbours final : public IRecordingNeighbours {
public:
    void PressSourceTab(HWND /*panel*/) override { AbsentCall("IRecordingNeighbours::PressSourceTab"); }
    void RequestPhoto() override { AbsentCall("IRecordingNeighbours::RequestPhoto"); }
    bool IsMixerPageShown() override {
        AbsentCall("IRecordingNeighbours::IsMixerPageShown");
        return false;
    }
    void CloseSettingsWindow() override { AbsentCall("IRecordingNeighbours::CloseSettingsWindow"); }
    bool IsLoggedIn() override {
        AbsentCall("IRecordingNeighbours::IsLoggedIn");
        return false;
    }
    void SetPendingUpload(const CString& /*path*/) override {
        AbsentCall("IRecordingNeighbours::SetPendingUpload");
    }
    void ClickLoginLabel() override { AbsentCall("IRecordingNeighbours::ClickLoginLabel"); }
    void UploadRecording(const CString& /*path*/) override {
        AbsentCall("IRecordingNeighbours::UploadRecording");
    }
    HWND GetMediaPlayerPanel() override {
        AbsentCall("IRecordingNeighbours::GetMediaPlayerPanel");
        return nullptr;
    }
    HWND GetSlideShowPanel() override {
        AbsentCall("IRecordingNeighbours::GetSlideShowPanel");
        return nullptr;
    }
    HWND GetPictureList() override {
        AbsentCall("IRecordingNeighbours::GetPictureList");
        return nullptr;
    }
};

CAbsentRecordingNeighbours g_absent;
IRecordingNeighbours* g_installed = nullptr;

}  // namespace

IRecordingNeighbours& RecordingNeighbours::Get() {
    return g_installed != nullptr ? *g_installed : g_absent;
}

void RecordingNeighbours::Install(IRecordingNeighbours* neighbours) {
    g_installed = neighbours;
}
