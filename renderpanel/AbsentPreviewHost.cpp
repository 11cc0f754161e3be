#include "core/AbsentNeighbour.h"
#include "core/Logger.h"
#include "renderpanel/PreviewHost.h"

namespace {

// A call that comes here is a part of the program that does not work (a preview made or used without its
// owner's parts), so each kind is logged once at Error.
class CAbsentPreviewHost final : public IPreviewHost {
public:
    int ShowMessageBox(const CString& text, const CString& caption, UINT) override {
        Absent(__func__);
        LOG_AT(LOG_ERROR, "Preview message box [%s]: %s", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
        return 0;
    }
    HWND GetMainWnd() override { return Absent(__func__, nullptr); }
    void MaximiseMainWnd() override { Absent(__func__); }
    bool IsAdShown() override { return Absent(__func__, false); }
    int GetAdLinkKind() override { return Absent(__func__, 0); }
    CString GetAdLinkUrl() override { return Absent(__func__, CString()); }
    void RemoveAdEffect() override { Absent(__func__); }
    void OpenInBrowser(const CString&) override { Absent(__func__); }
    bool KtvListExists() override { return Absent(__func__, false); }
    void KtvListNavigate(const CString&) override { Absent(__func__); }
    bool TextEffectPanelExists() override { return Absent(__func__, false); }
    void OnTextMoved(const RECT&) override { Absent(__func__); }
    bool HostFrameExists() override { return Absent(__func__, false); }
    int GetRecordSeconds() override { return Absent(__func__, 0); }
    void MoveHostPip(int) override { Absent(__func__); }
    void ShowPhotoDialog(const VideoFrameRef&) override { Absent(__func__); }

private:
    template <typename Answer>
    static Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    static void Absent(const char* call) { LogAbsentNeighbour("IPreviewHost", call); }
};

// At namespace scope, so that it outlives a preview still there when the program's statics go.
CAbsentPreviewHost g_absent;

}  // namespace

IPreviewHost& AbsentPreviewHost() {
    return g_absent;
}
