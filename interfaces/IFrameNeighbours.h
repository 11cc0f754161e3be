// What the frame tick needs of parts of the program that are built elsewhere: the main window and right
// panel, the render panel, the effect panels, the online login and address configuration, the skinned message
// box, the video writer, the frame effect passes and the right-hand panel's media calls. Each is a narrow
// interface whose defaults answer "absent" and draw nothing; the frame loop's registry
// (video/FrameNeighbours.h) holds the installed implementations. Everything here runs on the UI thread.
#pragma once

#include "interfaces/ServiceAddressDefaults.h"
#include "platform/base/CString.h"
#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

class IPlayerVideoListener;
class VideoFrameRef;

// The right panel's source value for the camera (its command id).
constexpr int RIGHT_SOURCE_CAMERA = 65383;

// The main window and the right panel.
class IFrameShell {
public:
    virtual ~IFrameShell() = default;
    // The main window's closing flag.
    virtual bool IsAppClosing() { return false; }
    virtual int GetVideoSource() { return 0; }
    // Stamps the panel's logo into the bottom-right corner of the frame.
    virtual void DrawOverlayOnFrame(VideoFrameRef& /*frame*/, int /*width*/, int /*height*/) {}
    // The main window and the right panel's window (the source modules' panels live in the right panel).
    virtual HWND GetMainWnd() { return nullptr; }
    virtual HWND GetRightPanelWnd() { return nullptr; }
    // The skinned message box. Until the skin toolkit installs its box, the frame loop's default shell writes
    // the text to the log and answers IDOK (LogMessageBox), so a warning is never lost.
    virtual int ShowMessageBox(HWND parent, const CString& text, const CString& caption, UINT type) = 0;
};

// The render panel.
class IFrameRenderPanel {
public:
    virtual ~IFrameRenderPanel() = default;
    virtual bool IsOutputMirrored() { return false; }
    virtual void AbortRecording() {}
    virtual void ShowRecordPrompt(const CString& /*path*/, const CString& /*prefix*/) {}
    // The render panel's window: the camera module's render window and the screen capture's panel parent.
    virtual HWND GetRenderPanelWnd() { return nullptr; }
    // The states of the two screen-capture buttons (record the screen, capture fast).
    virtual void SetCaptureButtons(int /*record*/, int /*fast*/) {}
    // Lays the host picture-in-picture rectangle out for a new output size (the host double-frame module
    // was re-initialised).
    virtual void LayoutHostPip(int /*width*/, int /*height*/) {}
    // Draws the host picture-in-picture's border into the composed frame (width x height, the frame's own
    // row order), where the preview shows the inset.
    virtual void DrawHostPipBorder(VideoFrameRef& frame, int width, int height) = 0;
};

// The effect panels' background-capture window, the online login (membership flag, login state) and the
// two values of the address configuration the source modules get.
class IFramePanels {
public:
    virtual ~IFramePanels() = default;
    virtual bool IsBgCaptureLive() { return false; }
    virtual HWND GetBgCapturePreview() { return nullptr; }
    virtual int GetOnlineVipFlag() { return 0; }
    // Non-zero after a successful login.
    virtual int GetOnlineLoginState() { return 0; }
    // Semicolon-separated name fragments of other programs' virtual cameras, which the camera module skips.
    virtual CString GetExcludeDevices() { return CString(kDefaultExcludeDevices); }
    // The decoder download page.
    virtual CString GetDownloadDecoderUrl() { return CString(kDefaultDownloadDecoderUrl); }
    // The settings page of an effect-module row (FrameEffectRow) exists; it keeps the module loaded while the
    // effect is off.
    virtual bool EffectPageExists(int /*row*/) { return false; }
};

// The video-writer module wrapper as the recorder step uses it.
class IFrameRecorder {
public:
    virtual ~IFrameRecorder() = default;
    virtual bool HasPutVideoData() { return false; }
    // A 480 x 360 picture; -1 ends the recording.
    virtual int PutVideoData(BYTE* /*picture*/, int /*length*/) { return 0; }
    virtual bool IsThumbWritten() { return true; }
    virtual void SetThumbWritten() {}
    // The frame counter's value before it is incremented.
    virtual int TakeFrameCounter() { return 0; }
    virtual CString GetThumbPath() { return CString(); }
};

// The switches of the render panel and the preview that change what a tick does, as one tick sees them: read
// once at the tick's start, so every step of that tick follows the same mode.
struct FrameTickFlags {
    bool hostPipActive = false;
    bool hostPipSwapped = false;
    bool screenCaptureActive = false;
};

// The frame effect passes and the modules they use. The defaults leave the picture as it is.
class IFramePasses {
public:
    virtual ~IFramePasses() = default;
    // The switches of the tick about to run; the passes follow them until the next tick.
    virtual void BeginTick(const FrameTickFlags& /*flags*/) {}
    virtual bool ScreenCaptureExists() { return false; }
    virtual void ImageEffects(VideoFrameRef& /*frame*/) {}
    virtual void ColorAdjust(const BITMAPINFO& /*header*/, BYTE* /*pixels*/) {}
    // The tick frame goes along for the face masks; its data may differ from pixels in host
    // picture-in-picture.
    virtual void EffectModules(BYTE* /*pixels*/, int /*width*/, int /*height*/, VideoFrameRef& /*frame*/,
                               DWORD /*tick*/) {}
    virtual void GeneralEffects(VideoFrameRef& /*frame*/) {}
    virtual void TextAndOverlays(VideoFrameRef& /*frame*/) {}
    virtual void SceneEffect(VideoFrameRef& /*frame*/) {}
    // Host picture-in-picture through the host double-frame module: whether it is loaded, and the
    // composition of the active picture (source) and the inset source's picture (second) into source. False
    // when the module is absent or not ready (source is then left as it is).
    virtual bool HostFrameLoaded() { return false; }
    virtual bool HostFrameCompose(BYTE* /*source*/, BYTE* /*second*/, int /*width*/, int /*height*/,
                                  bool /*swapped*/) {
        return false;
    }
    // The image-effects object's horizontal flip; false when there is none (the tick flips by itself).
    virtual bool FlipHorizontal(BYTE* /*pixels*/, int /*width*/, int /*height*/) { return false; }
};

class IFrameMedia {
public:
    virtual ~IFrameMedia() = default;
    // Collapses doubled backslashes in path (the caller's string changes). 0 when the file does not exist, -1
    // without the advanced player; otherwise plays it on the player's background-video channel with listener,
    // writes the video's size, applies mute (when not muted re-applies the current volume) and returns 1.
    virtual int PlayVideoFile(CString& path, IPlayerVideoListener* listener, int* width, int* height,
                              bool mute) = 0;
    // Stops the background video when the advanced player exists.
    virtual void StopVideoFile() = 0;
};
