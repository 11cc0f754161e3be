// IMainWindowHost: the main window as the render panel reaches it: its handle (null when there is none), its
// advertisement switched off for good (a photo, the camera, a capture began) and removed, its feature marks,
// and the web pages it opens: the decoder download page's address and a web address opened in the
// desktop's browser (http and https only). UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IMainWindowHost {
public:
    virtual ~IMainWindowHost() = default;

    virtual HWND GetMainWnd() = 0;
    virtual void DisableAd() = 0;
    virtual void RemoveAdEffect() = 0;
    virtual void MarkFeatureUsed(int feature) = 0;
    virtual CString GetDownloadDecoderUrl() = 0;
    virtual void OpenInBrowser(const CString& url) = 0;
};
