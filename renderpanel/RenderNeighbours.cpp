#include "renderpanel/RenderNeighbours.h"

#include "core/AbsentNeighbour.h"
#include "core/Logger.h"

namespace {

// The answers while nobody installed the program's neighbours (before the main window made the panel, after
// it went, or a part used alone): no windows, no panels, nothing done. A call that comes here is a part of
// the program that does not work, so each kind is logged once at Error, and a message box's text goes to the
// log in full.
class CAbsentRenderNeighbours final : public IRenderNeighbours {
public:
    HWND GetMainWnd() override { return Absent(__func__, nullptr); }
    void MaximiseMainWnd() override { Absent(__func__); }
    bool IsAdShown() override { return Absent(__func__, false); }
    int GetAdLinkKind() override { return Absent(__func__, 0); }
    CString GetAdLinkUrl() override { return Absent(__func__, CString()); }
    void RemoveAdEffect() override { Absent(__func__); }
    void DisableAd() override { Absent(__func__); }
    void OpenInBrowser(const CString&) override { Absent(__func__); }
    CString GetDownloadDecoderUrl() override { return Absent(__func__, CString()); }
    bool KtvListExists() override { return Absent(__func__, false); }
    void KtvListNavigate(const CString&) override { Absent(__func__); }
    bool TextEffectPanelExists() override { return Absent(__func__, false); }
    void OnTextMoved(const RECT&) override { Absent(__func__); }
    bool HostFrameExists() override { return Absent(__func__, false); }
    int GetRecordSeconds() override { return Absent(__func__, 0); }
    void MoveHostPip(int) override { Absent(__func__); }
    bool IsScreenCaptureRecording() override { return Absent(__func__, false); }
    void ShowPhotoDialog(const VideoFrameRef&) override { Absent(__func__); }
    int ShowMessageBox(const CString& text, const CString& caption, UINT) override {
        return Absent(__func__, 0, text, caption);
    }
    HWND GetSettingsWnd() override { return Absent(__func__, nullptr); }
    int GetSettingsTab() override { return Absent(__func__, 0); }
    void ShowSettingsWnd(bool) override { Absent(__func__); }
    void CloseSettingsDialog() override { Absent(__func__); }

private:
    template <typename Answer>
    Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    int Absent(const char* call, int answer, const CString& text, const CString& caption) {
        Absent(call);
        LOG_AT(LOG_ERROR, "Render panel message box [%s]: %s", caption.ToUtf8().c_str(),
               text.ToUtf8().c_str());
        return answer;
    }
    void Absent(const char* call) { LogAbsentNeighbour("IRenderNeighbours", call); }
};

CAbsentRenderNeighbours g_absent;
IRenderNeighbours* g_installed = nullptr;

}  // namespace

IRenderNeighbours& RenderNeighbours::Get() {
    return g_installed != nullptr ? *g_installed : g_absent;
}

void RenderNeighbours::Install(IRenderNeighbours* neighbours) {
    g_installed = neighbours;
}
