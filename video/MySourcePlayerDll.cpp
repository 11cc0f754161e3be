/*
 * Loads the media-player module, passes it its windows and settings, and publishes its fill mode
 * and colour for other threads. The constructor registers the exports and calls Init, which runs
 * Load and stores the outcome. Load copies the fill values into atomics and installs LoadedFill as
 * the media route's query. Unload withdraws them before the module goes.
 */
#include "video/MySourcePlayerDll.h"

#include <atomic>

#include "core/Logger.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/ISourceModule.h"
#include "platform/ui/WindowState.h"
#include "video/FrameNeighbours.h"
#include "video/MediaRoute.h"

namespace {

// How the loaded module wants a media picture fitted into the output, read from it once it is loaded: the
// media route asks on the player's thread, which must not call into a module the UI thread may unload.
std::atomic<bool> g_fillKnown{false};
// The starting values here and below are not handed out, because LoadedFill stops at g_fillKnown
// until Load has stored the module's own.
std::atomic<int> g_fillMode{1};
std::atomic<COLORREF> g_fillColour{0};

}  // namespace

bool CMySourcePlayerDll::LoadedFill(int& mode, COLORREF& colour) {
    // On false, mode and colour are left as the caller set them.
    if (!g_fillKnown.load()) return false;
    mode = g_fillMode.load();
    colour = g_fillColour.load();
    return true;
}

CMySourcePlayerDll::CMySourcePlayerDll() {
    m_library.AddTable(m_exports.Table());
    (void)Init();
}

CMySourcePlayerDll::~CMySourcePlayerDll() {
    Unload();
}

int CMySourcePlayerDll::Init() {
    if (!m_loadTried) {
        // Set before the attempt, so a load that failed is not started again by the next Init.
        m_loadTried = true;
        m_loaded = Load() == 0 ? 1 : 0;
    }
    return m_loaded;
}

int CMySourcePlayerDll::Load() {
    if (!OpenModuleBesideExe(m_library, L"Player\\Dumaro.dll", "LoadLibrary Dumaro.dll error.",
                             LoadResString(879)))
        return -1;

    if (m_exports.GetSourcePlayerInterface == nullptr) {
        LOG_AT(LOG_ERROR, "Dumaro.dll has no GetSourcePlayerInterface.");
        Unload();
        return -1;
    }
    // The address goes in before the source object is requested.
    if (m_exports.SetDownloadDecoderUrl != nullptr) {
        const CString url = FrameNeighbours::DownloadDecoderUrl();
        m_exports.SetDownloadDecoderUrl(url.GetString());
    }
    m_object = m_exports.GetSourcePlayerInterface();
    if (m_object == nullptr) {
        LOG_AT(LOG_ERROR, "Dumaro.dll gave no source object.");
        Unload();
        return -1;
    }
    if (m_exports.SetRightWnd != nullptr) m_exports.SetRightWnd(FrameNeighbours::Shell().GetRightPanelWnd());
    if (m_exports.SetVexaDlg != nullptr) m_exports.SetVexaDlg(FrameNeighbours::Shell().GetMainWnd());
    // Without GetType the query is not installed and g_fillKnown stays false.
    if (m_exports.GetType != nullptr) {
        g_fillMode.store(m_exports.GetType());
        // The colour export is optional; black stands in for it.
        g_fillColour.store(m_exports.GeCLRBrush != nullptr ? m_exports.GeCLRBrush() : RGB(0, 0, 0));
        // Raised last: a reader on another thread that sees true also sees the mode and colour
        // stored above.
        g_fillKnown.store(true);
        // LoadedFill is static and reads only the atomics, so the route can call it without a
        // wrapper object; after Unload it answers false.
        FrameNeighbours::MediaRoute().SetFillQuery(&CMySourcePlayerDll::LoadedFill);
    }
    m_panel = m_object->CreatePanel(FrameNeighbours::Shell().GetRightPanelWnd());
    // CreatePanel may give no window, and only a real one is hidden.
    if (m_panel != nullptr) ShowWindow(m_panel, SW_HIDE);
    if (FrameNeighbours::Panels().GetOnlineLoginState() != 0 && m_exports.SetUserName != nullptr) {
        const CString name = UserSettings::Instance()->GetUserNameCopy();
        m_exports.SetUserName(name.GetString());
    }
    return 0;
}

void CMySourcePlayerDll::Unload() {
    // Lowered before the module is unloaded, so that a query arriving from then on gets false
    // rather than the values of a module that is going.
    g_fillKnown.store(false);
    UnloadModule(true);
}
