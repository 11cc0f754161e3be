// The frame loop's registry of its neighbours (the interfaces in interfaces/IFrameNeighbours.h): the
// implementations installed by the parts that own them, or defaults that answer "absent" and draw nothing.
// The globals are written by the render panel and the preview and read by the tick, once at its start
// (ReadFrameTickFlags), from whichever thread runs it. Everything else here runs on the UI thread.
#pragma once

#include <atomic>

#include "interfaces/IFrameNeighbours.h"
#include "video/MediaRoute.h"
#include "video/VideoFrame.h"

// Host picture-in-picture on, its two sources swapped; a screen capture is running.
extern std::atomic<int> hostPipActive;
extern std::atomic<int> hostPipSwapped;
extern std::atomic<int> screenCaptureActive;

// The three switches above as the tick about to run sees them.
FrameTickFlags ReadFrameTickFlags();

// What the default shell does with a message box: the text goes to the log at Error and the answer is IDOK.
int LogMessageBox(const CString& text, const CString& caption);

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
    // The program's one media route: the default media calls above, and the route the right-hand panel's
    // media playback forwards to and hands the media player as its video listener.
    static CMediaRoute& MediaRoute();
    static void Install(IFrameShell* shell);
    static void Install(IFrameRenderPanel* panel);
    static void Install(IFramePanels* panels);
    static void Install(IFrameRecorder* recorder);
    static void Install(IFramePasses* passes);
    static void Install(IFrameMedia* media);
    // The address configuration's device exclusions and decoder address, which the default panels answer
    // from then on (an installed implementation answers for itself).
    static void SetServiceAddresses(const CString& excludeDevices, const CString& decoderUrl);
    // What the effect pages publish, which the default panels answer (an installed implementation answers
    // for itself): the background-capture preview and whether frames flow to it (null preview: none), and
    // whether the settings page of an effect-module row (FrameEffectRow) exists. UI thread; the tick reads
    // them from its own thread.
    static void PublishBgCapture(HWND preview, bool live);
    static void SetEffectPageExists(int row, bool exists);
};
