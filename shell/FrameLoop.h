// The frame loop as the program runs it until the main window exists: registers the default picture (bitmap
// 149, from bin/DefaultPicture149.png), starts the still-image module (source 1) on bin/still.jpg and makes
// it the active source and the frame output's source module, installs the frame effect passes (with the
// general-effect pool), and gives the frame output a message-only stand-in for the preview that takes each
// preview frame and arms the 42 ms timer whose ticks run CFrameOutput::Tick. The caller pumps the UI thread's
// messages. UI thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "video/FramePasses.h"

class CFrameLoop {
public:
    static constexpr UINT kTickMs = 42;
    static constexpr UINT_PTR kTickTimerId = 6;

    CFrameLoop() = default;
    ~CFrameLoop() { Stop(); }
    CFrameLoop(const CFrameLoop&) = delete;
    CFrameLoop& operator=(const CFrameLoop&) = delete;

    // Pictures are read from binFolder. False when the preview stand-in or its timer could not be made (the
    // loop is then stopped again).
    bool Start(const CString& binFolder);
    // Timer off, frame output released, stand-in destroyed (dropping the frames still queued to it), source
    // registry released, passes uninstalled. Safe to call twice.
    void Stop();

    HWND PreviewWindow() const { return m_preview; }
    // Preview frames received so far.
    unsigned FramesShown() const { return m_framesShown; }

private:
    static LRESULT PreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void StartStillSource(const CString& binFolder);

    CFramePasses m_passes;
    HWND m_preview = nullptr;
    bool m_started = false;
    bool m_classRegistered = false;
    bool m_pictureRegistered = false;
    bool m_stillSourceMade = false;
    unsigned m_framesShown = 0;
};
