// The preview's host answering "nothing there" for a test that watches none or only some of its calls: no
// main window, no advertisement, no browsers or panels, nothing recorded; message boxes answer IDOK. A test
// overrides what it watches.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/DialogDefs.h"
#include "renderpanel/PreviewHost.h"

namespace testing_support {

class NullPreviewHost : public IPreviewHost {
public:
    int ShowMessageBox(const CString&, const CString&, UINT) override { return IDOK; }
    HWND GetMainWnd() override { return nullptr; }
    void MaximiseMainWnd() override {}
    bool IsAdShown() override { return false; }
    int GetAdLinkKind() override { return 0; }
    CString GetAdLinkUrl() override { return CString(); }
    void RemoveAdEffect() override {}
    void OpenInBrowser(const CString&) override {}
    bool KtvListExists() override { return false; }
    void KtvListNavigate(const CString&) override {}
    bool TextEffectPanelExists() override { return false; }
    void OnTextMoved(const RECT&) override {}
    bool HostFrameExists() override { return false; }
    int GetRecordSeconds() override { return 0; }
    void MoveHostPip(int) override {}
    void ShowPhotoDialog(const VideoFrameRef&) override {}
};

}  // namespace testing_support
