// The callbacks every video-source module receives from the frame output when it is connected. The slot order
// is the modules' binary contract. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IRenderWndOperate {
public:
    // The preview control's window.
    virtual HWND GetRenderWnd() = 0;
    virtual void SetOutputEnabled(int enabled) = 0;
    virtual BOOL PostRenderDblClick() = 0;
    virtual BOOL PostRenderRestore() = 0;
    virtual CString MakeRecordFileName() = 0;
    virtual void OnRecordFinished(const CString& path, const CString& prefix) = 0;
    virtual void SetShowVscapOutput(int value) = 0;
    virtual int GetShowVscapOutput() = 0;
    virtual void SetFocusZoom(int value) = 0;
    virtual int GetFocusZoom() = 0;
    virtual void SetFocusHor(int value) = 0;
    virtual int GetFocusHor() = 0;
    virtual void SetFocusVer(int value) = 0;
    virtual int GetFocusVer() = 0;

protected:
    ~IRenderWndOperate() = default;
};
