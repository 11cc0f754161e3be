/*
 * Turns the active source's picture into what the driver, the preview and the subscribers receive,
 * one Tick at a time. BeginTick pins the source module and a snapshot of the switches, RunTick
 * does the work, and EndTick releases the module and wakes threads waiting to free it. Within
 * RunTick the steps share m_sourceBuffer as the working picture, so their order decides which
 * effects each receiver sees. Picture stamps travel beside the buffers: a step that draws must
 * empty m_workingStamp, or later stages and the next tick take the altered picture for the
 * source's own.
 */
#include "video/FrameOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/BitmapFunctions.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/UserSettings.h"
#include "interfaces/ISourceModule.h"
#include "interfaces/SourceCommands.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "video/DefaultPicture.h"
#include "video/FrameNeighbours.h"
#include "video/FramePost.h"
#include "video/PreviewMessages.h"
#include "video/SourceAgentCenter.h"

namespace {

constexpr int kPreviewLength = kPreviewWidth * kPreviewHeight * 3;

// Mirrors each row in place by swapping whole pixels from both ends, so the three bytes of a pixel
// keep their order. At width 5, pixels 0 and 4 swap, then 1 and 3, and pixel 2 stays. Rows are
// taken as width * 3 bytes with no padding between them.
void FlipRowsHorizontally(BYTE* pixels, int width, int height) {
    for (int y = 0; y < height; ++y) {
        BYTE* left = pixels + std::size_t(y) * width * 3;
        BYTE* right = left + std::size_t(width - 1) * 3;
        for (; left < right; left += 3, right -= 3) {
            std::swap(left[0], right[0]);
            std::swap(left[1], right[1]);
            std::swap(left[2], right[2]);
        }
    }
}

}  // namespace

// The preview buffer gets its size here, 480 * 360 * 3 = 518400 bytes, and ResizeBuffers leaves it
// alone, so its address holds for frames posted to the preview.
CFrameOutput::CFrameOutput() : m_previewBuffer(kPreviewLength) {
    ResizeBuffers(m_outputLength);
    m_handOff.Open();
}

CFrameOutput::~CFrameOutput() {
    m_handOff.Close(m_outputWidth, m_outputHeight);
}

// TRUE means the message was queued, not that the preview has handled it. Without a live preview
// window the answer is FALSE.
BOOL CFrameOutput::PostRenderDblClick() {
    if (!IsWindow(m_previewHwnd)) return FALSE;
    return PostMessage(m_previewHwnd, WM_LBUTTONDBLCLK, 0, 0);
}

BOOL CFrameOutput::PostRenderRestore() {
    if (!IsWindow(m_previewHwnd)) return FALSE;
    return PostMessage(m_previewHwnd, WM_USER_PREVIEW_RESTORE, 0, 0);
}

CString CFrameOutput::MakeRecordFileName() {
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::MakeRecordFileName();
}

void CFrameOutput::OnRecordFinished(const CString& path, const CString& prefix) {
    FrameNeighbours::RenderPanel().ShowRecordPrompt(path, prefix);
}

// This and the focus accessors below keep no copy here; they go straight to the settings store. A
// tick already running does not see a change, as it works from the flags taken in BeginTick.
void CFrameOutput::SetShowVscapOutput(int value) {
    UserSettings::Instance()->SetEnableShowVscapOutput(value);
}
int CFrameOutput::GetShowVscapOutput() {
    return UserSettings::Instance()->GetEnableShowVscapOutput();
}
void CFrameOutput::SetFocusZoom(int value) {
    UserSettings::Instance()->SetFocusZoom(value);
}
int CFrameOutput::GetFocusZoom() {
    return UserSettings::Instance()->GetFocusZoom();
}
void CFrameOutput::SetFocusHor(int value) {
    UserSettings::Instance()->SetFocusHor(value);
}
int CFrameOutput::GetFocusHor() {
    return UserSettings::Instance()->GetFocusHor();
}
void CFrameOutput::SetFocusVer(int value) {
    UserSettings::Instance()->SetFocusVer(value);
}
int CFrameOutput::GetFocusVer() {
    return UserSettings::Instance()->GetFocusVer();
}

int CFrameOutput::AttachRenderWnd(HWND preview) {
    // A null window is refused and the one attached before stays in use.
    if (preview == nullptr) return -1;
    m_previewHwnd = preview;
    return 0;
}

void CFrameOutput::GetOutputSize(int& width, int& height) const {
    width = m_outputWidth;
    height = m_outputHeight;
}

void CFrameOutput::GetDefaultFrame(BYTE* destination, int width, int height) const {
    GetDefaultPicture(destination, width, height);
}

void CFrameOutput::ResizeBuffers(int length) {
    // A negative length gives empty buffers; converted straight to size_t it would become a huge
    // allocation.
    const std::size_t size = length > 0 ? std::size_t(length) : 0;
    m_sourceBuffer.assign(size, 0);
    m_secondBuffer.assign(size, 0);
    m_mirrorBuffer.assign(size, 0);
    m_fadeBuffer.assign(size, 0);
    // The buffers were just zeroed, so the stamps must go too: a kept stamp would let the next
    // fetch skip the copy and leave the picture black.
    m_sourceStamp = {};
    m_workingStamp = {};
    // The default picture is written at the current output size, so it goes in only when the
    // buffer has exactly that length. A caller that changes the size must store width and height
    // first, as SyncControlBlock does; otherwise the fade buffer stays zeroed.
    if (size == std::size_t(m_outputWidth) * m_outputHeight * 3) {
        GetDefaultPicture(m_fadeBuffer.data(), m_outputWidth, m_outputHeight);
    }
}

// State 2 is what RunTick tests to run CrossFade. Resetting the count starts a transition already
// under way from its beginning. Mode should be 0 or 1, since CrossFade ends a fade by itself for
// mode 1 alone.
void CFrameOutput::StartTransition(int mode) {
    m_fadeCount = 0;
    m_fadeState = 2;
    m_fadeMode = mode;
}

void CFrameOutput::SetSourceModule(ISourceModule* module) {
    std::unique_lock lock(m_moduleLock);
    ISourceModule* const previous = m_sourceModule;
    m_sourceModule = module;
    // Setting the same module again releases nothing, so there is nothing to wait for.
    if (previous != nullptr && previous != module) WaitUntilTickLetsGo(lock, previous);
}

void CFrameOutput::ForgetSourceModule(ISourceModule* module) {
    if (module == nullptr) return;
    std::unique_lock lock(m_moduleLock);
    if (m_sourceModule == module) m_sourceModule = nullptr;
    // The wait happens even when module is no longer the current source: a tick that began before
    // a switch may still hold it.
    WaitUntilTickLetsGo(lock, module);
}

ISourceModule* CFrameOutput::GetSourceModule() const {
    std::lock_guard lock(m_moduleLock);
    return m_sourceModule;
}

// The caller's lock guards the test of m_tickModule, and the condition variable gives it up while
// waiting so that EndTick can take it.
void CFrameOutput::WaitUntilTickLetsGo(std::unique_lock<std::mutex>& lock, ISourceModule* module) {
    // Waiting on the tick's own thread would hang, because the EndTick that ends the wait could
    // not run until this call returned.
    if (m_ticking && m_tickThread == std::this_thread::get_id()) {
        // Called from inside the tick (a step that switched sources): the rest of this tick goes without it.
        if (m_tickModule == module) m_tickModule = nullptr;
        return;
    }
    // The test is on the module, not on m_ticking, so a following tick that holds another module
    // does not prolong the wait.
    m_tickLetGo.wait(lock, [&] { return m_tickModule != module; });
}

void CFrameOutput::BeginTick() {
    {
        // Module, flag and thread id change under one lock, so WaitUntilTickLetsGo sees them as a
        // set.
        std::lock_guard lock(m_moduleLock);
        m_tickModule = m_sourceModule;
        m_ticking = true;
        m_tickThread = std::this_thread::get_id();
    }
    m_tickFlags = ReadFrameTickFlags();
    FrameNeighbours::Passes().BeginTick(m_tickFlags);
}

void CFrameOutput::EndTick() {
    {
        std::lock_guard lock(m_moduleLock);
        m_tickModule = nullptr;
        m_ticking = false;
    }
    // Wakes every waiter, since several threads may be waiting on different modules; each checks
    // its own. The lock is already released, so a woken thread can take it at once.
    m_tickLetGo.notify_all();
}

// Describes 24-bit rows without padding, as the buffers are laid out: 480 x 360 gives 518400
// bytes. The positive height marks a bottom-up picture, and the zeroed compression field means
// plain RGB.
BITMAPINFO CFrameOutput::TickHeader(int width, int height) const {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * height * 3;
    return info;
}

void CFrameOutput::SyncControlBlock() {
    // While the application closes, the picture is not fetched either; the tick goes on with the
    // size and buffer it has.
    if (m_tickFlags.appClosing) return;
    CSourceAgentCenter* center = CSourceAgentCenter::Instance();
    int width = m_outputWidth, height = m_outputHeight;
    ISourceModule* module = nullptr;
    {
        std::lock_guard lock(m_moduleLock);
        // The pointer is used after the lock is released. It stays valid because a thread that
        // wants to free the module waits until EndTick clears m_tickModule.
        module = m_tickModule;
    }
    if (m_handOff.SyncControlBlock(module, center->GetActive(), width, height)) {
        // The size is stored before ResizeBuffers, which compares the length with it to decide
        // whether to fill the fade buffer.
        m_outputWidth = width;
        m_outputHeight = height;
        m_outputLength = width * height * 3;
        ResizeBuffers(m_outputLength);
    }
    const bool screenOutput = m_tickFlags.screenCaptureActive &&
                              FrameNeighbours::Passes().ScreenCaptureExists() &&
                              m_tickFlags.effects.showScreenCaptureOutput;
    const int source = screenOutput ? SOURCE_VSCAP : center->GetActive();
    // A source without a slot leaves the buffer (and what names it) as the previous tick left it.
    (void)center->GetFrame(source, m_outputWidth, m_outputHeight, m_sourceBuffer.data(), m_outputLength,
                           m_sourceStamp);
}

void CFrameOutput::CrossFade(const BYTE* live, const BYTE* fade, BYTE* destination) {
    const BYTE* first = m_fadeMode == 0 ? fade : live;
    const BYTE* second = m_fadeMode == 0 ? live : fade;
    // At count 24 the weight is already 1, so this last call writes the pure live picture and
    // RunTick stops calling. Mode 0 keeps state 2, and the clamp on d holds it at the fade
    // picture.
    if (m_fadeMode == 1 && m_fadeCount > kFadeTicks - 1) m_fadeState = 0;
    const double d = std::min(1.0, m_fadeCount / double(kFadeTicks));
    // At the end of the fade the weight is exactly 1: with pi cut to eight digits the cosine stops short of
    // -1, and truncation would otherwise hold a picture one level darker for as long as the fade-out lasts.
    const double f = d >= 1.0 ? 1.0 : (1.0 - std::cos(d * 3.1415926)) * 0.5;
    for (int p = 0; p < m_outputLength; ++p) {
        destination[p] = static_cast<BYTE>(first[p] * f + second[p] * (1.0 - f));
    }
    ++m_fadeCount;
}

void CFrameOutput::FillPreviewBuffer() {
    // An empty stamp names no picture, so two empty ones do not count as a match and the buffer is
    // filled again. When the stamp is set, FeedRecorder and the preview step share one scaling.
    if (!m_workingStamp.Empty() && m_workingStamp == m_previewStamp) return;
    if (m_outputWidth == kPreviewWidth && m_outputHeight == kPreviewHeight) {
        std::memcpy(m_previewBuffer.data(), m_sourceBuffer.data(), kPreviewLength);
    } else {
        StretchDib(m_previewBuffer.data(), kPreviewWidth, kPreviewHeight, m_sourceBuffer.data(),
                   m_outputWidth, m_outputHeight);
    }
    m_previewStamp = m_workingStamp;
    // A new number marks new pixels; when the early return above is taken, the preview frame goes
    // out with the old number.
    m_previewVersion = NextPictureSerial();
}

void CFrameOutput::AddOutput(IFrameLoopOutput* output) {
    m_outputs.Add(output);
}

void CFrameOutput::RemoveOutput(IFrameLoopOutput* output) {
    m_outputs.Remove(output);
}

bool CFrameOutput::HasOutput(const IFrameLoopOutput* output) const {
    return m_outputs.Has(output);
}

void CFrameOutput::FeedRecorder() {
    // With nobody subscribed, the scaling is spared.
    if (m_outputs.Empty()) return;
    // The outputs copy the picture they take: at the preview's size the working picture goes as it is.
    const BYTE* picture = m_sourceBuffer.data();
    if (m_outputWidth != kPreviewWidth || m_outputHeight != kPreviewHeight) {
        FillPreviewBuffer();
        picture = m_previewBuffer.data();
    }
    m_outputs.ForEach([picture](IFrameLoopOutput& output) { output.TakeFrame(picture, kPreviewLength); });
}

// Runs after the overlays, so the driver's picture carries them while the recording and the photo,
// taken earlier, do not.
void CFrameOutput::DeliverToDriver(int width, int height) {
    if (!m_handOff.IsFrameMappingOpen()) return;
    // Output off: the default picture goes out, mirrored or not, never a stale live frame.
    if (!m_outputEnabled) {
        (void)m_handOff.WriteDefaultFrame(width, height);
        return;
    }
    const BYTE* picture = m_sourceBuffer.data();
    // Works on a copy, because the changes below concern the driver's picture alone; the preview
    // step still compares m_workingStamp.
    PictureStamp stamp = m_workingStamp;
    if (m_tickFlags.screenCaptureActive && FrameNeighbours::Passes().ScreenCaptureExists() &&
        !m_tickFlags.hostPipActive) {
        (void)CSourceAgentCenter::Instance()->GetFrame(SOURCE_VSCAP, width, height, m_secondBuffer.data(),
                                                       m_outputLength);
        // The second buffer is free for this because host picture-in-picture is off, so the tick
        // frame does not point at it. The empty stamp keeps this picture from passing for the
        // working one.
        picture = m_secondBuffer.data();
        stamp = {};
    }
    const std::size_t length = std::size_t(m_outputLength);
    if (m_tickFlags.outputMirrored) {
        // The mark tells the flipped picture from the plain one, so switching the mirror counts as
        // a change even when the source stands still.
        stamp.mirrored = true;
        // The flipped picture the mapping holds already is not made again.
        if (!m_handOff.HoldsPicture(stamp, length)) {
            // The flip is done on a copy, as the preview is still to be filled from m_sourceBuffer
            // and must stay unmirrored.
            std::memcpy(m_mirrorBuffer.data(), picture, length);
            if (!FrameNeighbours::Passes().FlipHorizontal(m_mirrorBuffer.data(), width, height)) {
                // Stands in when the pass reports that it did not flip. It relies on the copy
                // being untouched then, since a second flip would undo the first.
                FlipRowsHorizontally(m_mirrorBuffer.data(), width, height);
            }
        }
        picture = m_mirrorBuffer.data();
    }
    (void)m_handOff.WriteFrame(picture, length, stamp);
}

void CFrameOutput::Tick() {
    // The three calls belong together: without EndTick, a thread waiting to release the module
    // would stay blocked.
    BeginTick();
    RunTick();
    EndTick();
}

void CFrameOutput::RunTick() {
    // Counts ticks nested through a message loop inside a step. An inner tick raises it to 2 and
    // brings it back to 1, so the stamp is stored at the end by the outer tick alone. An early
    // return added below would leave the count too high and stop that for good.
    ++m_tickDepth;
    // A local copy, since an inner tick reloads m_tickFlags; the branches below must agree with
    // the buffer the frame was pointed at.
    const bool pipActive = m_tickFlags.hostPipActive;
    // 1. The control block, then the source picture.
    SyncControlBlock();
    // Read after SyncControlBlock, which may change the size and reallocate the buffers; a size or
    // buffer pointer taken earlier could be stale.
    const int w = m_outputWidth, h = m_outputHeight;
    IFramePasses& passes = FrameNeighbours::Passes();
    // From here on the steps may draw on the working picture.
    m_workingStamp = pipActive ? PictureStamp{} : m_sourceStamp;
    m_sourceStamp = {};

    // 2. The cross-fade.
    if (m_fadeState == 2) {
        // Blended in place, before the effects, so they work on the faded picture.
        CrossFade(m_sourceBuffer.data(), m_fadeBuffer.data(), m_sourceBuffer.data());
        m_workingStamp = {};
    }

    // 3, 4. The tick frame over the working picture; it does not own its pixels.
    const BITMAPINFO header = TickHeader(w, h);
    auto* frame = new VideoFrame(false);
    frame->SetHeader(header)
        .SetData(pipActive ? m_secondBuffer.data() : m_sourceBuffer.data())
        .SetDataSize(static_cast<DWORD>(m_outputLength));
    auto tickRef = std::make_unique<VideoFrameRef>(frame);

    // 5. Image effects.
    if (!pipActive) passes.ImageEffects(*tickRef);

    // 6. The background-capture window gets its own copy.
    if (m_tickFlags.bgCapturePreview != nullptr) {
        (void)PostFrameRef(m_tickFlags.bgCapturePreview, WM_USER_PREVIEW_FRAME,
                           MakeOwnedFrameCopy(header, m_sourceBuffer.data(), DWORD(m_outputLength)));
    }

    // 7. Colour adjustment.
    if (!pipActive) passes.ColorAdjust(header, m_sourceBuffer.data());

    // 8, 9. Effect modules.
    const DWORD t = GetTickCount();
    // Runs in both modes and is given the main picture; with picture-in-picture on, the other
    // effects are applied to the inset below instead.
    passes.EffectModules(m_sourceBuffer.data(), w, h, *tickRef, t);

    // 10. General effects, text and overlays, the scene effect.
    if (!pipActive) {
        passes.GeneralEffects(*tickRef);
        passes.TextAndOverlays(*tickRef);
        passes.SceneEffect(*tickRef);
    }

    // 11. Host picture-in-picture: the inset source's picture, its effects, then both composed by the host
    // double-frame module into the working picture.
    if (pipActive) {
        if (CSourceAgentCenter::Instance()->GetFrame(m_secondSourceId, w, h, m_secondBuffer.data(),
                                                     m_outputLength) < 0) {
            // A negative answer means no inset picture came, so the default one replaces whatever
            // the buffer held.
            GetDefaultPicture(m_secondBuffer.data(), w, h);
        }
        // Without the host module the inset is dropped and the main picture goes on alone.
        if (passes.HostFrameLoaded()) {
            passes.ImageEffects(*tickRef);
            passes.ColorAdjust(header, m_secondBuffer.data());
            passes.GeneralEffects(*tickRef);
            passes.SceneEffect(*tickRef);
            if (passes.HostFrameCompose(m_sourceBuffer.data(), m_secondBuffer.data(), w, h,
                                        m_tickFlags.hostPipSwapped)) {
                // The frame pointed at the inset until now. It moves to the composed picture so
                // that the border and the texts land on what is sent out.
                frame->SetData(m_sourceBuffer.data());
                FrameNeighbours::RenderPanel().DrawHostPipBorder(*tickRef, w, h);
                passes.TextAndOverlays(*tickRef);
            }
        }
    }
    // A stamp kept after drawing would let the next tick skip its fetch and apply the effects a
    // second time to the same pixels.
    if (passes.TouchedPicture()) m_workingStamp = {};

    // 12. Photo.
    if (m_photoRequested) {
        (void)PostFrameRef(m_previewHwnd, WM_USER_PREVIEW_PHOTO,
                           MakeOwnedFrameCopy(header, m_sourceBuffer.data(), DWORD(m_outputLength)));
        // Cleared whether or not the post succeeded, so one request makes at most one photo.
        m_photoRequested = 0;
    }

    // 13. The subscribed outputs (the recording).
    FeedRecorder();

    // 14. The subscribed overlays (the right panel's logo) on the camera picture.
    if (m_tickFlags.vipFlag == 0 && m_tickFlags.videoSource == SOURCE_CMD_CAMERA) {
        m_overlays.ForEach([&](IFrameLoopOverlay& overlay) { overlay.DrawOverlayOnFrame(*tickRef, w, h); });
        m_workingStamp = {};
    }

    // 15. The driver's frame mapping.
    DeliverToDriver(w, h);

    // 16. Preview, then FrameReady.
    if (IsWindow(m_previewHwnd)) {
        // The posted frame owns no pixels and is read after this tick, so it must point at
        // m_previewBuffer, which is not reallocated, rather than at m_sourceBuffer, which a resize
        // may move.
        FillPreviewBuffer();
        frame->SetHeader(TickHeader(kPreviewWidth, kPreviewHeight))
            .SetData(m_previewBuffer.data())
            .SetDataSize(kPreviewLength)
            .SetPixelsVersion(m_previewVersion);
        (void)PostFrameRef(m_previewHwnd, WM_USER_PREVIEW_FRAME, std::move(tickRef));
        // Signalled after DeliverToDriver has run, and not at all while there is no preview
        // window.
        m_handOff.SignalFrameReady();
    }
    // The next tick may keep the picture only if nothing drew on it, and never from inside another tick.
    if (--m_tickDepth == 0) m_sourceStamp = m_workingStamp;
}
