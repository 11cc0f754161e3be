// IRenderControlsHost: what the right-hand panel asks of the render panel's control band and preview when its
// sources and effects change: whether the render panel is there, a button of its band enabled, its source
// button enabled again, the kind of the source shown, its pop-up closed, an overlay item handed to its
// preview, and its player buttons set for the song lists. Every call does nothing (or answers false) while
// there is no render panel. Handed to the panel by its owner (CRightDlgHosts); the program's answers are the
// shell's. UI thread.
#pragma once

#include "platform/base/CString.h"

struct PreviewItem;

class IRenderControlsHost {
public:
    virtual ~IRenderControlsHost() = default;

    virtual bool Exists() = 0;
    // Enables the control band's button with that command id.
    virtual void EnableControlButton(int id) = 0;
    // The source button, which a source change disabled, is enabled again (posted).
    virtual void EnableSourceButton() = 0;
    // The source page's button now current (ID_SOURCE_*), which sets the band's buttons for its kind.
    virtual void NotifySourceKind(int sourceButton) = 0;
    // The render panel's pop-up (its menus and small windows) is closed (sent).
    virtual void ClosePopup() = 0;
    // The preview takes the item under key and owns it from then on; false (the caller keeps the item) when
    // it refuses it or there is no render panel.
    virtual bool AddPreviewItem(PreviewItem* item, const CString& key) = 0;
    // The player buttons follow the song lists: how many songs the store holds and whether the local list is
    // shown (posted).
    virtual void EnablePlayerButtons(int storeCount, bool local) = 0;
};
