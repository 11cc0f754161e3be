// The frame loop's registry of its neighbours (the interfaces in interfaces/IFrameNeighbours.h), and the
// window state a tick follows, pushed here by its owners when it changes. Before a part installs its
// implementation the registry answers with a named absent one that logs at Error the first time each call
// reaches it: a running program that gets there lacks a part. The pushed state may be written from any thread
// and is read by the tick once at its start (ReadFrameTickFlags). Everything else here runs on the UI thread.
#pragma once

#include <atomic>

#include "interfaces/IFrameNeighbours.h"
#include "video/MediaRoute.h"
#include "video/VideoFrame.h"

// The pushed window state, as the tick about to run sees it.
FrameTickFlags ReadFrameTickFlags();

// What a shell without a display does with a message box: the text goes to the log at Error and the answer
// is IDOK.
int LogMessageBox(const CString& text, const CString& caption);

// The installed implementations (never null; the absent ones until a part installs its own). Installing
// null restores the absent one. The installer keeps ownership and uninstalls before it goes.
struct FrameNeighbours {
    static IFrameShell& Shell();
    static IFrameRenderPanel& RenderPanel();
    static IFramePanels& Panels();
    static IFramePasses& Passes();
    // The right-hand panel's media calls; by default the media route over the sound module's player.
    static IFrameMedia& Media();
    // The program's one media route: the default media calls above, and the route the right-hand panel's
    // media playback forwards to and hands the media player as its video listener.
    static CMediaRoute& MediaRoute();
    static void Install(IFrameShell* shell);
    static void Install(IFrameRenderPanel* panel);
    static void Install(IFramePanels* panels);
    static void Install(IFramePasses* passes);
    static void Install(IFrameMedia* media);

    // ---- State pushed by its owners.
    // The main window began to close (or opened again): the tick stops following the driver's control
    // block, and the parts that still run while the windows go read it here.
    static void PublishAppClosing(bool closing);
    static bool AppClosing();
    // The same flag for a sound callback that checks it on its own thread.
    static const std::atomic<bool>& AppClosingFlag();
    // The media control bar's output mirror.
    static void PublishOutputMirrored(bool mirrored);
    // The background-capture dialog's preview and whether frames flow to it (null preview: none).
    static void PublishBgCapture(HWND preview, bool live);
    static bool IsBgCaptureLive();
    static HWND BgCapturePreview();
    // The render panel's host picture-in-picture (on; its two sources swapped by the preview's button) and
    // its screen capture. The effect pages and the right panel read them here too.
    static void PublishHostPip(bool active);
    static void PublishHostPipSwapped(bool swapped);
    static bool HostPipActive();
    static bool HostPipSwapped();
    static void PublishScreenCapture(bool active);
    static bool ScreenCaptureActive();
    // The right panel's source (its command id; 0 while no panel has one): the media route drops the
    // player's pictures once it is not the media source.
    static void PublishVideoSource(int source);
    static int VideoSource();
    // The logged-in user's membership (0: none), as the login leaves it after a sign-in, a failed one, an
    // account switch or a sign-out; the screen-capture module gets it when it starts.
    static void PublishVipFlag(int vip);
    static int VipFlag();
    // The effect settings, published by video/EffectSettingsPublisher.h at the loop's start and after every
    // write of one of them to the settings store; every effect is off until the first.
    static void PublishEffectSettings(const FrameEffectSettings& settings);
    static FrameEffectSettings EffectSettings();
    // The address configuration's device exclusions and decoder address (the built-in values until it has
    // loaded): the camera module skips those devices, the media player links that page.
    static void SetServiceAddresses(const CString& excludeDevices, const CString& decoderUrl);
    static CString ExcludeDevices();
    static CString DownloadDecoderUrl();
    // The settings page of an effect-module row (FrameEffectRow) exists; it keeps the module loaded while the
    // effect is off.
    static void SetEffectPageExists(int row, bool exists);
    static bool EffectPageExists(int row);
};
