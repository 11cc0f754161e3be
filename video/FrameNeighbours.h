// What the frame tick needs of parts of the program that are built elsewhere: the main window and right
// panel, the render panel, the effect panels, the online login and address configuration, the skinned message
// box, the module wrappers and the frame effect passes. Each is a narrow interface whose default
// implementation answers "absent" and draws nothing; the part that owns the real behaviour installs its
// implementation here at start. The globals are written by the render panel and the preview and read by the
// tick. Everything here runs on the UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "video/MediaRoute.h"
#include "video/VideoFrame.h"

// Host picture-in-picture on, its two sources swapped; a screen capture is running.
extern int hostPipActive;
extern int hostPipSwapped;
extern int screenCaptureActive;

// The address configuration's built-in values until the online services supply theirs.
constexpr wchar_t kDefaultExcludeDevices[] = L"Dummy video device;loopback;Virtual Camera";
constexpr wchar_t kDefaultDownloadDecoderUrl[] = L"https://www.vexa.example/download/decoder.html";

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
    // The skinned message box. Until the skin toolkit installs its box, the default writes the text to the
    // log and answers IDOK, so a warning is never lost.
    virtual int ShowMessageBox(HWND parent, const CString& text, const CString& caption, UINT type);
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
    virtual CString GetExcludeDevices();
    // The decoder download page.
    virtual CString GetDownloadDecoderUrl();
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

// The frame effect passes and the modules they use. The defaults leave the picture as it is.
class IFramePasses {
public:
    virtual ~IFramePasses() = default;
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
    // The image-effects object's horizontal flip; false when there is none (the tick flips by itself).
    virtual bool FlipHorizontal(BYTE* /*pixels*/, int /*width*/, int /*height*/) { return false; }
};

// The installed implementations (never null; the defaults above until a part installs its own). Installing
// null restores the default. The installer keeps ownership and uninstalls before it goes.
struct FrameNeighbours {
    static IFrameShell& Shell();
    static IFrameRenderPanel& RenderPanel();
    static IFramePanels& Panels();
    static IFrameRecorder& Recorder();
    static IFramePasses& Passes();
    // The right-hand panel's media calls; by default the media route over the sound module's player.
    static IFrameMedia& Media();
    static void Install(IFrameShell* shell);
    static void Install(IFrameRenderPanel* panel);
    static void Install(IFramePanels* panels);
    static void Install(IFrameRecorder* recorder);
    static void Install(IFramePasses* passes);
    static void Install(IFrameMedia* media);
};
