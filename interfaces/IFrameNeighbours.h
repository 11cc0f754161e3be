// What the frame tick needs of parts of the program that are built elsewhere: the main window and right
// panel, the render panel, the effect panels, the online login and address configuration, the skinned message
// box, the frame effect passes and the right-hand panel's media calls. Each is a narrow
// interface that the part owning it implements whole; the frame loop's registry (video/FrameNeighbours.h)
// holds the installed implementations. The window state a tick follows (FrameTickFlags) is not asked for
// here: its owners push it when it changes. Everything here runs on the UI thread.
#pragma once

#include "interfaces/FrameEffectSettings.h"
#include "platform/base/CString.h"
#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

class IPlayerVideoListener;
class VideoFrameRef;

// The main window.
class IFrameShell {
public:
    virtual ~IFrameShell() = default;
    // The main window and the right panel's window (the source modules' panels live in the right panel);
    // null while there is none.
    virtual HWND GetMainWnd() = 0;
    virtual HWND GetRightPanelWnd() = 0;
    // The skinned message box. Where nobody can answer it (no display) the text goes to the log and the
    // answer is IDOK (LogMessageBox), so a warning is never lost.
    virtual int ShowMessageBox(HWND parent, const CString& text, const CString& caption, UINT type) = 0;
};

// The render panel.
class IFrameRenderPanel {
public:
    virtual ~IFrameRenderPanel() = default;
    // A recording finished (path, name prefix): the panel's after-recording prompt.
    virtual void ShowRecordPrompt(const CString& path, const CString& prefix) = 0;
    // The render panel's window: the camera module's render window and the screen capture's panel parent.
    virtual HWND GetRenderPanelWnd() = 0;
    // The states of the two screen-capture buttons (record the screen, capture fast).
    virtual void SetCaptureButtons(int record, int fast) = 0;
    // Lays the host picture-in-picture rectangle out for a new output size (the host double-frame module
    // was re-initialised).
    virtual void LayoutHostPip(int width, int height) = 0;
    // Draws the host picture-in-picture's border into the composed frame (width x height, the frame's own
    // row order), where the preview shows the inset.
    virtual void DrawHostPipBorder(VideoFrameRef& frame, int width, int height) = 0;
};

// The online login as the source modules see it (the membership is pushed, video/FrameNeighbours.h).
class IFramePanels {
public:
    virtual ~IFramePanels() = default;
    // Non-zero after a successful login.
    virtual int GetOnlineLoginState() = 0;
};

// The window state that changes what a tick does, as one tick sees it: taken once at the tick's start, so
// every step of that tick follows the same mode. The owners of the values push them when they change
// (video/FrameNeighbours.h); nothing here is asked of a window while the tick runs.
struct FrameTickFlags {
    // Host picture-in-picture on, its two sources swapped (render panel, preview).
    bool hostPipActive = false;
    bool hostPipSwapped = false;
    // A screen capture is running (render panel).
    bool screenCaptureActive = false;
    // The main window is closing: the tick no longer follows the driver's control block.
    bool appClosing = false;
    // The media control bar's output mirror: the driver gets the picture flipped.
    bool outputMirrored = false;
    // The background-capture dialog wants live pictures in its preview (null: none).
    HWND bgCapturePreview = nullptr;
    // The right panel's source (its command id; SOURCE_CMD_CAMERA for the camera, 0 while there is no
    // panel) and the logged-in user's membership (0: not a member or nobody logged in).
    int videoSource = 0;
    int vipFlag = 0;
    // The effect settings as last published (video/EffectSettingsPublisher.h).
    FrameEffectSettings effects;
};

// The frame effect passes and the modules they use.
class IFramePasses {
public:
    virtual ~IFramePasses() = default;
    // The switches of the tick about to run; the passes follow them until the next tick.
    virtual void BeginTick(const FrameTickFlags& flags) = 0;
    // Whether a pass since BeginTick may have changed the pixels it was given (false only when none did:
    // the tick then knows its picture is still the source's).
    virtual bool TouchedPicture() = 0;
    virtual bool ScreenCaptureExists() = 0;
    virtual void ImageEffects(VideoFrameRef& frame) = 0;
    virtual void ColorAdjust(const BITMAPINFO& header, BYTE* pixels) = 0;
    // The tick frame goes along for the face masks; its data may differ from pixels in host
    // picture-in-picture.
    virtual void EffectModules(BYTE* pixels, int width, int height, VideoFrameRef& frame, DWORD tick) = 0;
    virtual void GeneralEffects(VideoFrameRef& frame) = 0;
    virtual void TextAndOverlays(VideoFrameRef& frame) = 0;
    virtual void SceneEffect(VideoFrameRef& frame) = 0;
    // Host picture-in-picture through the host double-frame module: whether it is loaded, and the
    // composition of the active picture (source) and the inset source's picture (second) into source. False
    // when the module is absent or not ready (source is then left as it is).
    virtual bool HostFrameLoaded() = 0;
    virtual bool HostFrameCompose(BYTE* source, BYTE* second, int width, int height, bool swapped) = 0;
    // The image-effects object's horizontal flip; false when there is none (the tick flips by itself).
    virtual bool FlipHorizontal(BYTE* pixels, int width, int height) = 0;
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
