// What the online parts need of the shell, which is built elsewhere: the right-hand panel's window (the
// receiver of the effect download messages), the main window's quit event and the panel's download-stop event
// (both manual reset, polled by the download threads), and the folders downloads may write into. The shell
// installs the real ones; the null form has no panel, two events that never fire, the program's effect
// folders and no song folder (so no song download is written). Install on the UI thread before any download
// starts; the getters may be called from any thread.
#pragma once

#include <vector>

// IsPathInsideFolder, which the callers of this header use beside it.
#include "core/Paths.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IOnlineNeighbours {
public:
    virtual ~IOnlineNeighbours() = default;
    virtual HWND GetRightPanelWnd() = 0;
    virtual HANDLE GetQuitEvent() = 0;
    virtual HANDLE GetDownloadStopEvent() = 0;
    // The effect, emotion, sound, x-ray and thumbnail folders: effect downloads write only below these.
    virtual std::vector<CString> GetEffectDownloadFolders() = 0;
    // The panel's song folder: song downloads write only below it; empty: none is allowed.
    virtual CString GetSongFolder() = 0;
};

// The program's effect, emotion, sound, x-ray and thumbnail folders from the settings, and the users' folder
// (the null form's answer, which an installed form may give as well). Any thread.
std::vector<CString> ProgramEffectDownloadFolders();

struct OnlineNeighbours {
    static IOnlineNeighbours& Get();
    // Null restores the null form. The installer keeps ownership and uninstalls before it goes.
    static void Install(IOnlineNeighbours* neighbours);
};
