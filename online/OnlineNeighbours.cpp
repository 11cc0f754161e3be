#include "online/OnlineNeighbours.h"

#include <atomic>
#include <filesystem>

#include "core/Paths.h"
#include "core/UserSettings.h"
#include "platform/sys/Sync.h"

namespace {

class CNullOnline : public IOnlineNeighbours {
public:
    CNullOnline()
        : m_quit(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
          m_stop(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}
    ~CNullOnline() override {
        CloseHandle(m_quit);
        CloseHandle(m_stop);
    }
    HWND GetRightPanelWnd() override { return nullptr; }
    HANDLE GetQuitEvent() override { return m_quit; }
    HANDLE GetDownloadStopEvent() override { return m_stop; }
    std::vector<CString> GetEffectDownloadFolders() override { return ProgramEffectDownloadFolders(); }
    CString GetSongFolder() override { return CString(); }

private:
    HANDLE m_quit;
    HANDLE m_stop;
};

CNullOnline& NullOnline() {
    static CNullOnline neighbours;
    return neighbours;
}

std::atomic<IOnlineNeighbours*> g_installed{nullptr};

}  // namespace

std::vector<CString> ProgramEffectDownloadFolders() {
    std::vector<CString> folders;
    if (UserSettings::Exists()) {
        const UserSettings& s = *UserSettings::Instance();
        for (const CString& folder :
             {s.GetEffectPath(), s.GetFramePath(), s.GetOtherPath(), s.GetLightPath(), s.GetFlashPath(),
              s.GetNewPath(), s.GetHostPath(), s.GetEmoPath(), s.GetSoundPath(), s.GetEffectBasePath()}) {
            if (!folder.IsEmpty()) folders.push_back(folder);
        }
    }
    // The virtual background's pictures and the generated thumbnails live in the users' folder.
    folders.push_back(GetRootPath() + L"Users");
    return folders;
}

IOnlineNeighbours& OnlineNeighbours::Get() {
    IOnlineNeighbours* installed = g_installed.load();
    return installed ? *installed : NullOnline();
}

void OnlineNeighbours::Install(IOnlineNeighbours* neighbours) {
    g_installed.store(neighbours);
}
