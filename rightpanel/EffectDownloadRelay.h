// The effect downloads that the effect pages ask the right-hand panel for, and the relay of their states.
// A page sends WM_USER_EFFECT_DOWNLOAD with its request (an EffectItemRecord it keeps: FilePath and Text1
// the target and address, ThumbPath and Text4 the thumbnail's, Value the destination page (0 the effect
// pages, 1 the media-player source, 2 the slide-show source, 3 the virtual background), Category the kind
// (for destination 0, 100..108 are scene effects) and Value2 the started flag). The panel starts
// ResumeDownloadThreadProc on a whole copy, so the page's record is never shared with the thread. The thread
// sends the panel its states (started, progress, finished, failed); the panel passes each, on a copy of the
// thread's record, to the page of the request's category and kind, and answers with the page's answer (a
// non-zero answer to progress stops the download), or 1 when that page is closed. The pages come through a
// narrow, pure interface: the panel installs its own (PanelEffectDownloadPages) when it is made; until then,
// and after it went, an absent class answers "closed" and logs each kind of call once at Error. UI thread.
#pragma once

#include "core/ThumbRecords.h"
#include "platform/base/WinTypes.h"

class IEffectDownloadPages {
public:
    virtual ~IEffectDownloadPages() = default;
    // The window of the open page that shows downloads of this destination and kind; null when it is
    // closed. Destination 0 with kind 100..108: the scene effect page; destination 0 otherwise: the general
    // effect page; 1: the media-player source's page; 2: the slide-show source's page; 3: the
    // virtual-background page.
    virtual HWND GetDownloadPage(int destination, int kind) = 0;
};

struct EffectDownloadPages {
    static IEffectDownloadPages& Get();
    // Null restores the absent class. The installer keeps ownership and uninstalls before it goes.
    static void Install(IEffectDownloadPages* pages);
};

// The panel's own pages, each found through its singleton when asked: the scene panel or the general effect
// page (destination 0), the media-player and slide-show source modules' panels (1, 2) and the
// virtual-background page (3).
IEffectDownloadPages& PanelEffectDownloadPages();

// WM_USER_EFFECT_DOWNLOAD: starts the download thread on a copy of request. 1 when there is no request or
// no thread could start, else 0.
LRESULT StartEffectDownload(const EffectItemRecord* request);

// WM_USER_EFFECT_DL_STARTED .. _FAILED from the download thread: started sets the record's started flag,
// finished clears it; then the page's answer to the same message with a copy of the record, or 1.
LRESULT RelayEffectDownloadState(UINT message, WPARAM wParam, EffectItemRecord* record);
