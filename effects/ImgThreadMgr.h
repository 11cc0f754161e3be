// The effect workers: one worker thread per running animated effect loads a picture file (GIF, PNG, JPEG,
// BMP, TGA), a Flash movie or an effect package and renders every frame of it once, at the output size, into
// 24-bit frames with their start and end times inside the animation. The frame tick then only picks the frame
// current at its time (GetFrameAtTime) and blends it.
//
// Render modes: 0 stretch over the output, 1 fit with aspect on black, 2 only the frame current at a given
// time, 3 mask (frames handed out only while enabled; the caller's colour key), 4 scene (Flash only).
//
// Threads: commands (PostCommand, codes below) run on the worker's thread. GetFrameAtTime, GetFrameByIndex,
// the Flash calls, the size requests and the getters may be called from any thread (the UI thread in the
// program); the frame array, the times and the path are guarded by the worker's lock, and frames leave it
// only inside counted handles, so a frame handed out stays valid while the worker replaces its array. A new
// array is built completely before it replaces the old one under the lock. Rendering at a new output size
// always runs on the worker's own thread (RequestRerender posts it).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/BasePlatform/CommandThreadMgr.h"
#include "core/Singleton.h"
#include "effects/EfcFile.h"
#include "effects/EffectNeighbours.h"
#include "platform/base/CString.h"
#include "platform/image/Picture.h"
#include "platform/sys/CCriticalSection.h"
#include "video/VideoFrame.h"

// Worker command codes.
constexpr int IMG_CMD_LOAD_FILE = 0;           // data: heap CString path
constexpr int IMG_CMD_RELOAD_FLASH = 1;        // data: heap CString path
constexpr int IMG_CMD_SET_OUTPUT_SIZE = 2;     // param width, data height
constexpr int IMG_CMD_RERENDER = 3;            // param width, data height
constexpr int IMG_CMD_SET_PATH = 4;            // data: heap CString path
constexpr int IMG_CMD_COPY_CURRENT = 5;        // sent only: param VideoFrameRef*, data time
constexpr int IMG_CMD_SET_ENABLED = 7;         // param flag
constexpr int IMG_CMD_GET_SOURCE_SIZE = 8;     // sent only: param int* width, data int* height
constexpr int IMG_CMD_LOAD_EFFECT_FILE = 9;    // param: heap EfcFileRef, data: heap CString path
constexpr int IMG_CMD_SET_UNIFORM_DELAY = 10;  // param delay ms
constexpr int IMG_CMD_SET_TRANSPARENT = 11;    // param flag
// RequestRerender's own command: command 3, skipped when a later size has been asked for meanwhile.
constexpr int IMG_CMD_RERENDER_REQUEST = 100;  // param width, data height

enum ImgRenderMode {
    IMG_MODE_STRETCH = 0,
    IMG_MODE_FIT = 1,
    IMG_MODE_AT_TIME = 2,
    IMG_MODE_MASK = 3,
    IMG_MODE_SCENE = 4
};

// A frame's delay: the picture's delay, raised to 100 ms when below 50 ms.
DWORD EffectFrameDelay(int pictureDelayMs);
// The sizes of a kind-8 package's pictures from its extension text (";1200;1100"): at most maxCount numbers;
// false when a number has more than 10 digits or does not fit 32 bits unsigned.
bool ParseSizeList(const std::vector<std::uint8_t>& text, std::size_t maxCount,
                   std::vector<std::uint64_t>& sizes);
// Renders frame index of the picture into a 24-bit bottom-up picture of the output size. mode as above;
// keyOn fills the picture's area with key before the picture is drawn over it (alpha composited).
std::unique_ptr<BYTE[]> RenderEffectFrame(const image::Picture& picture, int index, int mode, int outWidth,
                                          int outHeight, bool keyOn, COLORREF key);

class CImgThreadMgr : public CCommandThreadMgr {
public:
    CImgThreadMgr(int mode, int transparencySelector);
    ~CImgThreadMgr() override;

    // Posts the size then the file (the path is copied); false when the worker refused either.
    [[nodiscard]] bool PostLoad(const CString& path, int width, int height);
    // The tick's request: shares the frame current at t; 1 when one was handed out.
    int GetFrameAtTime(VideoFrameRef& out, DWORD t);
    // Mode 3 only: shares frame n; 1 when handed out.
    int GetFrameByIndex(int n, VideoFrameRef& out);
    // Renders the frame current at t on the worker (waiting for it) and shares it with out; 1 when done. The
    // caller's handle is only written while the caller waits.
    [[nodiscard]] int CopyCurrentFrame(VideoFrameRef& out, DWORD t);
    // The source picture's size, read on the worker; 1 when answered.
    [[nodiscard]] int GetSourceSize(int& width, int& height);

    // The size the frames are rendered, or are being rendered, at.
    void GetTargetSize(int& width, int& height) const;
    // Asks the worker to render the effect again at (w, h) unless that is already the target size. Does not
    // wait; the frames handed out meanwhile keep their old size.
    void RequestRerender(int width, int height);

    int GetFlashFrame(DWORD t, BYTE* buffer, int width, int height);
    int CopyFlashFrame(BYTE* buffer, DWORD t);
    void RecreateFlash(int width, int height, int reload);
    void PostCloseFlash();
    int IsFlarixPlaying();
    void CloseFlarix();
    int IsFlash() const { return m_isFlash.load(); }
    CString GetPathString() const;
    int GetFrameCount();
    DWORD GetTotalDuration();
    int GetMode() const { return m_mode; }

protected:
    void Uninit() override;
    int OnCommand(const CCommand& command) override;
    void OnDropCommand(const CCommand& command) override;

    void LoadFile(const CString& path);
    void ReloadFlash(const CString& path);
    void Rerender(int width, int height);
    void LoadEffectFile(const EfcFileRef& file, const CString& path);
    void SetUniformDelay(DWORD delay);
    void SetTransparent(bool on);
    void RenderFrames(const image::Picture& picture, DWORD t, bool keyOn, COLORREF key, DWORD uniformDelay);
    void FreeFrames();
    bool OpenPicture(const CString& path, image::Picture& picture);
    static bool IsFlashPath(const CString& path);

    const int m_mode;
    const int m_transparencySelector;
    std::atomic<int> m_closing{0};
    mutable CCriticalSection m_lock;  // guards the fields below up to m_path
    std::vector<VideoFrameRef> m_frames;
    int m_current = -1;
    int m_frameCount = -1;
    DWORD m_totalDuration = 0;
    CString m_path;
    std::atomic<int> m_enabled{1};
    bool m_sourceHasKey = false;
    COLORREF m_colorKey = 0xFF00FF;
    int m_sourceWidth = 0, m_sourceHeight = 0;
    std::atomic<int> m_isFlash{0};
    FlarixPlayer m_player = nullptr;                 // guarded by m_lock
    std::shared_ptr<FlarixRequest> m_playerRequest;  // guarded by m_lock; a sender keeps its own share
    std::atomic<int> m_outputWidth{480}, m_outputHeight{360};
    std::atomic<std::uint64_t> m_targetSize;  // width << 32 | height
};

// A general effect: stretch mode, the category picks the transparency switch.
class CGeneralEffectMgr : public CImgThreadMgr {
public:
    explicit CGeneralEffectMgr(int category) : CImgThreadMgr(IMG_MODE_STRETCH, category) {}
};

// A face mask from an effect package, with its package header as the parameter block the face tracker reads.
class CMaskEfcMgr : public CImgThreadMgr {
public:
    CMaskEfcMgr() : CImgThreadMgr(IMG_MODE_MASK, -1) {}
    void SetParams(const EfcHeader& header);
    EfcHeader GetParams() const;

private:
    mutable CCriticalSection m_paramLock;
    EfcHeader m_params;
};

// The scene effect: one worker in scene mode, created on first use.
class CSceneEffectMgr : public CImgThreadMgr, public Singleton<CSceneEffectMgr> {
    friend class Singleton<CSceneEffectMgr>;

public:
    using Singleton<CSceneEffectMgr>::Instance;
    using Singleton<CSceneEffectMgr>::Exists;
    using Singleton<CSceneEffectMgr>::Release;
    ~CSceneEffectMgr() override { Stop(); }

private:
    CSceneEffectMgr() : CImgThreadMgr(IMG_MODE_SCENE, -1) {}
};
