// CShellPanelLinks: the shell's answers to what the right-hand panel asks of the windows around it: the
// render panel's control band and preview, while its window lives (and nothing otherwise). The shell hands
// them to the tab bar, with the main window's other parts, which hands them to the panel it makes; the object
// holds no state and lives as long as the program. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "rightpanel/RenderControlsHost.h"
#include "rightpanel/RightDlgHosts.h"

class CShellPanelLinks final : public IRenderControlsHost {
public:
    // Both are borrowed and outlive the panel.
    CRightDlgHosts Hosts(IShellPartsHost& shellParts, CMediaSession& media) {
        return {*this, shellParts, media};
    }

    bool Exists() override;
    void EnableControlButton(int id) override;
    void EnableSourceButton() override;
    void EnablePlayerButtons(int storeCount, bool local) override;
    void NotifySourceKind(int sourceButton) override;
    void ClosePopup() override;
    bool AddPreviewItem(PreviewItem* item, const CString& key) override;
};
