/*
 * Answers the desktop-lyrics settings page from the running program: it reads the lyrics window's
 * style, applies changes to it and passes open or close requests to the render panel. The calls
 * that touch the lyrics window check first that it exists, and the host keeps no state of its own,
 * so nothing here goes stale when that window closes.
 */
#include "settingsui/DeskLyricStyleHost.h"

#include "desklyrics/DesktopLyrics.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/SystemMetrics.h"
#include "renderpanel/RenderDlg.h"
#include "settingsui/SettingsNeighbours.h"

namespace settingspages {

namespace {

class DesktopLyricsHost final : public lyrictools::IDeskLyricStyleHost {
public:
    bool WindowExists() override { return desklyrics::Exists(); }
    lyrictools::DeskLyricStyle WindowStyle() override {
        lyrictools::DeskLyricStyle style;
        // Without a window the page gets a default-constructed style, not an error.
        if (!desklyrics::Exists()) return style;
        const CDesktopLyrics& window = *CDesktopLyrics::Instance();
        style.height = window.Geometry().height;
        style.face = window.Face();
        style.colourTemplate = window.GetColourTemplate();
        style.fontStyle = window.FontStyle();
        style.doubleLine = window.IsDoubleLine();
        style.alpha = window.Alpha();
        style.locked = window.IsLocked() ? 1 : 0;
        return style;
    }
    void ApplyStyle(const lyrictools::DeskLyricStyle& style) override {
        if (!desklyrics::Exists()) return;
        CDesktopLyrics::Instance()->ApplyStyle(style.height, style.face, style.colourTemplate,
                                               style.fontStyle, style.alpha, style.locked);
    }
    void SetWindowDirty() override {
        if (desklyrics::Exists()) CDesktopLyrics::Instance()->SetDirty(1);
    }
    // Only to a render panel that has a window: asking for its instance would make one without.
    void PostDesktopLyrics(int open) override {
        if (CRenderDlg::Exists() == 0) return;
        const HWND panel = CRenderDlg::Instance()->m_hWnd;
        // Posted, not sent, so the page does not wait while the panel handles the request.
        if (panel != nullptr) ::PostMessage(panel, WM_USER_DESKTOP_LYRICS, static_cast<WPARAM>(open), 0);
    }
    RECT WorkArea() override {
        RECT work{};
        // A failed query yields this 1024 x 728 rectangle instead of an empty one.
        if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) work = RECT{0, 0, 1024, 728};
        return work;
    }
    void CloseSettings() override { PostCloseSettings(); }
};

}  // namespace

// Built on the first call and kept until the program exits, so the reference may be held.
lyrictools::IDeskLyricStyleHost& DeskLyricHost() {
    static DesktopLyricsHost host;
    return host;
}

}  // namespace settingspages
