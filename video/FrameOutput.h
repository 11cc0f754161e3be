// The frame output: once per tick of the frame clock (every 42 ms, UI thread) it takes the active source's
// newest picture from the source registry, cross-fades after a switch, runs the effect passes, and hands the
// result to the virtual-camera driver, the preview, the photo window, the background-capture window and the
// outputs subscribed to it (the recording); the overlays subscribed to it (the right panel's logo) draw on
// the camera's picture for users who are not members. The effect settings and the window state a tick follows
// come from the snapshot taken at its start (FrameTickFlags); the tick reads no setting of the store. It owns
// the work buffers, the default picture and the driver hand-off, and is the callback object every source
// module receives. Everything runs on the UI thread, except SetSourceModule and ForgetSourceModule, which may
// be called from any thread and wait for a tick that holds the module they let go.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ListenerList.h"
#include "core/Singleton.h"
#include "interfaces/IFrameNeighbours.h"
#include "interfaces/IRenderWndOperate.h"
#include "platform/base/GdiTypes.h"
#include "video/DriverHandOff.h"
#include "video/FrameLoopOutput.h"
#include "video/FrameLoopOverlay.h"
#include "video/PictureStamp.h"

class ISourceModule;

constexpr int kFadeTicks = 24;
constexpr int kPreviewWidth = 480;
constexpr int kPreviewHeight = 360;

class CFrameOutput : public IRenderWndOperate, public Singleton<CFrameOutput> {
    friend class Singleton<CFrameOutput>;

public:
    CFrameOutput();
    virtual ~CFrameOutput();
    CFrameOutput(const CFrameOutput&) = delete;
    CFrameOutput& operator=(const CFrameOutput&) = delete;

    // IRenderWndOperate
    HWND GetRenderWnd() override { return m_previewHwnd; }
    void SetOutputEnabled(int enabled) override { m_outputEnabled = enabled; }
    BOOL PostRenderDblClick() override;
    BOOL PostRenderRestore() override;
    CString MakeRecordFileName() override;
    void OnRecordFinished(const CString& path, const CString& prefix) override;
    void SetShowVscapOutput(int value) override;
    int GetShowVscapOutput() override;
    void SetFocusZoom(int value) override;
    int GetFocusZoom() override;
    void SetFocusHor(int value) override;
    int GetFocusHor() override;
    void SetFocusVer(int value) override;
    int GetFocusVer() override;

    // The preview control's window; -1 for null, else 0.
    int AttachRenderWnd(HWND preview);
    void GetOutputSize(int& width, int& height) const;
    // The default picture at width x height into destination (nothing for null).
    void GetDefaultFrame(BYTE* destination, int width, int height) const;
    // Re-allocates the work buffers at length and fills the fade buffer with the default picture.
    void ResizeBuffers(int length);
    // 1: fade in from the default picture over 24 ticks, then stop; 0: fade out to it and hold it.
    void StartTransition(int mode);
    // The module the next tick asks for sizes. A tick holds the module it started with until it ends: this
    // returns once no tick holds the module it replaced, so the caller may release that one.
    void SetSourceModule(ISourceModule* module);
    // Before a module is released: the frame output lets go of it when it is the source module, and this
    // returns once no tick holds it.
    void ForgetSourceModule(ISourceModule* module);
    ISourceModule* GetSourceModule() const;
    void RequestPhoto() { m_photoRequested = 1; }
    int IsPhotoRequested() const { return m_photoRequested; }
    void RequestResize() { m_handOff.RequestResize(); }
    int OpenFrameMapping() { return m_handOff.OpenFrameMapping(); }
    // The outputs that take each tick's preview-sized picture (borrowed until removed). Adding one twice or
    // removing one that is not there does nothing; a removal during the tick's output step takes effect at
    // once (the removed output gets no later call).
    void AddOutput(IFrameLoopOutput* output);
    void RemoveOutput(IFrameLoopOutput* output);
    bool HasOutput(const IFrameLoopOutput* output) const;
    // The overlays drawn on the camera's picture for non-members (borrowed until removed), with the same
    // rules as the outputs.
    void AddOverlay(IFrameLoopOverlay* overlay) { m_overlays.Add(overlay); }
    void RemoveOverlay(IFrameLoopOverlay* overlay) { m_overlays.Remove(overlay); }
    bool HasOverlay(const IFrameLoopOverlay* overlay) const { return m_overlays.Has(overlay); }
    int GetOutputEnabled() const { return m_outputEnabled; }
    // Whether the camera is closed, as the right panel last said when it opened or closed it; 1 until the
    // camera is first opened.
    void SetCameraOff(int off) { m_cameraOff.store(off != 0 ? 1 : 0, std::memory_order_relaxed); }
    int GetCameraOff() const { return m_cameraOff.load(std::memory_order_relaxed); }

    void Tick();

    // For the wrappers and tests.
    CDriverHandOff& HandOff() { return m_handOff; }
    // The tick's output step on its own (the benchmark's reference): the preview-sized picture to the
    // subscribed outputs (the recording).
    void FeedRecorder();
    int GetFadeState() const { return m_fadeState; }
    const std::vector<BYTE>& GetSourceBuffer() const { return m_sourceBuffer; }

private:
    // The source module and the switches for the tick about to run; then its end, which frees the module for
    // a waiting release.
    void BeginTick();
    void EndTick();
    void RunTick();
    // Waits (lock held) until no tick on another thread holds module. A call from inside a tick on the tick's
    // own thread does not wait: it takes the module from that tick instead.
    void WaitUntilTickLetsGo(std::unique_lock<std::mutex>& lock, ISourceModule* module);
    void SyncControlBlock();
    void CrossFade(const BYTE* live, const BYTE* fade, BYTE* destination);
    // SourceBuffer at 480 x 360 into PreviewBuffer, unless it holds that picture already.
    void FillPreviewBuffer();
    void DeliverToDriver(int width, int height);
    BITMAPINFO TickHeader(int width, int height) const;

    std::vector<BYTE> m_previewBuffer;
    std::vector<BYTE> m_sourceBuffer;
    std::vector<BYTE> m_secondBuffer;
    std::vector<BYTE> m_mirrorBuffer;
    std::vector<BYTE> m_fadeBuffer;
    // An unchanged picture is neither fetched, copied for the preview nor written to the driver again.
    // m_workingStamp names what m_sourceBuffer holds: the source's picture as fetched, empty once anything
    // drew on it. m_sourceStamp is what the next fetch may keep: the same, but empty while a tick runs (a
    // tick started from a message loop inside a step fetches afresh, whatever the outer tick drew).
    // m_previewStamp names what m_previewBuffer holds and m_previewVersion numbers its writes.
    PictureStamp m_sourceStamp;
    PictureStamp m_workingStamp;
    int m_tickDepth = 0;
    PictureStamp m_previewStamp;
    std::uint64_t m_previewVersion = 0;
    int m_photoRequested = 0;
    CListenerList<IFrameLoopOutput> m_outputs;
    CListenerList<IFrameLoopOverlay> m_overlays;
    HWND m_previewHwnd = nullptr;
    int m_outputEnabled = 1;
    CDriverHandOff m_handOff;
    // The module hand-off between the thread that switches sources and the ticking thread.
    mutable std::mutex m_moduleLock;
    std::condition_variable m_tickLetGo;
    ISourceModule* m_sourceModule = nullptr;  // guarded by m_moduleLock
    ISourceModule* m_tickModule = nullptr;    // the running tick's module; guarded by m_moduleLock
    bool m_ticking = false;                   // guarded by m_moduleLock
    std::thread::id m_tickThread;             // guarded by m_moduleLock
    FrameTickFlags m_tickFlags;               // the running tick's switches
    // Read by the media route on the player's thread.
    std::atomic<int> m_outputWidth{kPreviewWidth};
    std::atomic<int> m_outputHeight{kPreviewHeight};
    int m_outputLength = kPreviewWidth * kPreviewHeight * 3;
    unsigned m_fadeCount = 0;
    int m_fadeState = 0;
    int m_fadeMode = 1;
    int m_secondSourceId = 1;
    std::atomic<int> m_cameraOff{1};
};
