#include "effects/ImgThreadMgr.h"

#include <algorithm>
#include <cstring>

#include "core/BasePlatform/ScopedLock.h"
#include "core/BitmapFunctions.h"
#include "core/Logger.h"
#include "core/UserSettings.h"
#include "interfaces/MainWindowMessages.h"
#include "platform/gdi/Scaler.h"
#include "platform/image/ImageLoader.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

namespace {

std::uint64_t PackSize(int width, int height) {
    return std::uint64_t(std::uint32_t(width)) << 32 | std::uint32_t(height);
}

bool TransparencySwitchOn(int selector) {
    const UserSettings& s = *UserSettings::Instance();
    switch (selector) {
        case 0:
            return s.GetCartoonIsTransparent() != 0;
        case 1:
            return s.GetFrameIsTransparent() != 0;
        case 2:
            return s.GetOtherIsTransparent() != 0;
        case 3:
            return s.GetLightIsTransparent() != 0;
        case 4:
            return s.GetFlashIsTransparent() != 0;
        case 5:
            return s.GetNewIsTransparent() != 0;
        case 6:
            return s.GetHostIsTransparent() != 0;
        default:
            return false;
    }
}

VideoFrame* NewFrame(DWORD start, DWORD delay) {
    auto* frame = new VideoFrame(true);
    frame->SetStartTime(start).SetDelay(delay).SetEndTime(start + delay);
    return frame;
}

void Give24BitPicture(VideoFrame& frame, std::unique_ptr<BYTE[]> pixels, int width, int height) {
    BITMAPINFO info{};
    InitBitmapInfoHeader(&info, width, height, 24);
    frame.SetHeader(info).SetData(pixels.release()).SetDataSize(DWORD(width) * DWORD(height) * 3);
}

// A copy of a frame with its own pixels, for changes to a frame that may already be shared out.
VideoFrame* CopyFrame(const VideoFrame& from) {
    auto* frame = new VideoFrame(true);
    frame->SetHeader(*from.GetHeader())
        .SetStartTime(from.GetStartTime())
        .SetEndTime(from.GetEndTime())
        .SetDelay(from.GetDelay())
        .SetUseColorKey(from.GetUseColorKey())
        .SetColorKey(from.GetColorKey());
    if (from.GetData() != nullptr && from.GetDataSize() > 0) {
        BYTE* data = new BYTE[from.GetDataSize()];
        std::memcpy(data, from.GetData(), from.GetDataSize());
        frame->SetData(data).SetDataSize(from.GetDataSize());
    }
    return frame;
}

}  // namespace

DWORD EffectFrameDelay(int pictureDelayMs) {
    return pictureDelayMs < 50 ? 100 : DWORD(pictureDelayMs);
}

bool ParseSizeList(const std::vector<std::uint8_t>& text, std::size_t maxCount,
                   std::vector<std::uint64_t>& sizes) {
    sizes.clear();
    std::size_t i = 0;
    while (i < text.size() && sizes.size() < maxCount) {
        if (text[i] != ';') {
            ++i;
            continue;
        }
        ++i;
        std::uint64_t value = 0;
        int digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (++digits > 10) return false;
            value = value * 10 + (text[i] - '0');
            ++i;
        }
        if (value > 0xFFFFFFFFull) return false;
        sizes.push_back(value);
    }
    return true;
}

std::unique_ptr<BYTE[]> RenderEffectFrame(const image::Picture& picture, int index, int mode, int outWidth,
                                          int outHeight, bool keyOn, COLORREF key) {
    if (outWidth < 1 || outHeight < 1) return nullptr;
    const std::size_t rowBytes = std::size_t(outWidth) * 3;
    auto out = std::make_unique<BYTE[]>(rowBytes * std::size_t(outHeight));  // black
    if (picture.Empty()) return out;

    CRect fit(0, 0, picture.width, picture.height);
    FitRectInRect(fit, CRect(0, 0, outWidth, outHeight), TRUE);
    // Mode 1 draws into the fit rectangle on black; every other mode stretches over the whole output. The
    // key fills the area the picture is drawn over, so that its transparent pixels all carry the key.
    const CRect target = mode == IMG_MODE_FIT ? fit : CRect(0, 0, outWidth, outHeight);
    if (target.Width() < 1 || target.Height() < 1) return out;
    const BYTE bgB = keyOn ? BYTE(key >> 16) : 0, bgG = keyOn ? BYTE(key >> 8) : 0,
               bgR = keyOn ? BYTE(key) : 0;

    const image::PictureFrame& frame =
        picture.frames[std::size_t(std::clamp(index, 0, picture.FrameCount() - 1))];
    const std::vector<int> xs = gdi::NearestMap(picture.width, target.Width(), false);
    const std::vector<int> ys = gdi::NearestMap(picture.height, target.Height(), false);
    for (int y = 0; y < target.Height(); ++y) {
        const std::uint8_t* srcRow =
            frame.pixels.data() + std::size_t(ys[std::size_t(y)]) * picture.width * 4;
        BYTE* dst = out.get() + std::size_t(outHeight - 1 - (target.top + y)) * rowBytes +
                    std::size_t(target.left) * 3;
        for (int x = 0; x < target.Width(); ++x, dst += 3) {
            const std::uint8_t* s = srcRow + std::size_t(xs[std::size_t(x)]) * 4;
            const unsigned a = s[3];
            dst[0] = BYTE((s[0] * a + bgB * (255 - a) + 127) / 255);
            dst[1] = BYTE((s[1] * a + bgG * (255 - a) + 127) / 255);
            dst[2] = BYTE((s[2] * a + bgR * (255 - a) + 127) / 255);
        }
    }
    return out;
}

CImgThreadMgr::CImgThreadMgr(int mode, int transparencySelector)
    : m_mode(mode), m_transparencySelector(transparencySelector), m_targetSize(PackSize(480, 360)) {
    // The settings are read on the worker threads; they are made here, on the owner's thread, should they
    // not exist yet, so that two workers never make them at once.
    (void)UserSettings::Instance();
}

CImgThreadMgr::~CImgThreadMgr() {
    // The owner stops the thread first; stopping again does nothing, and a worker deleted without it must
    // not keep running on freed memory.
    Stop();
}

bool CImgThreadMgr::PostLoad(const CString& path, int width, int height) {
    m_targetSize = PackSize(width, height);
    bool ok = PostCommand(IMG_CMD_SET_OUTPUT_SIZE, UINT_PTR(width), reinterpret_cast<void*>(intptr_t(height)),
                          CMD_FLAG_TAIL) == 0;
    auto copy = std::make_unique<CString>(path);
    if (PostCommand(IMG_CMD_LOAD_FILE, 0, copy.get(), CMD_FLAG_TAIL) == 0) {
        (void)copy.release();
    } else {
        ok = false;
    }
    return ok;
}

void CImgThreadMgr::Uninit() {
    FreeFrames();
}

void CImgThreadMgr::OnDropCommand(const CCommand& command) {
    switch (command.GetCode()) {
        case IMG_CMD_LOAD_FILE:
        case IMG_CMD_RELOAD_FLASH:
        case IMG_CMD_SET_PATH:
            delete static_cast<CString*>(command.GetData());
            break;
        case IMG_CMD_LOAD_EFFECT_FILE:
            delete reinterpret_cast<EfcFileRef*>(command.GetParam());
            delete static_cast<CString*>(command.GetData());
            break;
        default:
            CThreadMgr::OnDropCommand(command);
    }
}

int CImgThreadMgr::OnCommand(const CCommand& command) {
    const bool sent = (command.GetFlags() & CMD_FLAG_SENT) != 0;
    switch (command.GetCode()) {
        case IMG_CMD_LOAD_FILE: {
            std::unique_ptr<CString> path(static_cast<CString*>(command.GetData()));
            if (path) LoadFile(*path);
            break;
        }
        case IMG_CMD_RELOAD_FLASH: {
            std::unique_ptr<CString> path(static_cast<CString*>(command.GetData()));
            if (path) ReloadFlash(*path);
            break;
        }
        case IMG_CMD_SET_OUTPUT_SIZE:
            m_outputWidth = int(command.GetParam());
            m_outputHeight = int(reinterpret_cast<intptr_t>(command.GetData()));
            break;
        case IMG_CMD_RERENDER_REQUEST:
            // A size asked for since makes this render useless: its own request follows.
            if (m_targetSize.load() !=
                PackSize(int(command.GetParam()), int(reinterpret_cast<intptr_t>(command.GetData())))) {
                break;
            }
            [[fallthrough]];
        case IMG_CMD_RERENDER:
            Rerender(int(command.GetParam()), int(reinterpret_cast<intptr_t>(command.GetData())));
            break;
        case IMG_CMD_SET_PATH: {
            std::unique_ptr<CString> path(static_cast<CString*>(command.GetData()));
            if (path) {
                ScopedLock lock(&m_lock);
                m_path = *path;
            }
            break;
        }
        case IMG_CMD_COPY_CURRENT:
        case IMG_CMD_GET_SOURCE_SIZE:
            // These write through the caller's pointers: only a sender, who waits, still owns them.
            if (!sent) {
                LOG_AT(LOG_ERROR, "Effect worker: command %d must be sent, not posted; ignored.",
                       command.GetCode());
                break;
            }
            if (command.GetCode() == IMG_CMD_GET_SOURCE_SIZE) {
                ScopedLock lock(&m_lock);
                *reinterpret_cast<int*>(command.GetParam()) = m_sourceWidth;
                *static_cast<int*>(command.GetData()) = m_sourceHeight;
            } else {
                VideoFrameRef& out = *reinterpret_cast<VideoFrameRef*>(command.GetParam());
                const DWORD t = DWORD(reinterpret_cast<uintptr_t>(command.GetData()));
                const CString path = GetPathString();
                image::Picture picture;
                if (!OpenPicture(path, picture)) break;
                DWORD total = 0;
                std::vector<DWORD> ends;
                for (const image::PictureFrame& f : picture.frames)
                    ends.push_back(total += EffectFrameDelay(f.delayMs));
                const DWORD m = total > 0 ? t % total : 0;
                std::size_t index = 0;
                while (index + 1 < ends.size() && ends[index] < m) ++index;
                bool keyOn;
                COLORREF key;
                {
                    ScopedLock lock(&m_lock);
                    keyOn = m_sourceHasKey && TransparencySwitchOn(m_transparencySelector);
                    key = m_colorKey;
                }
                auto* frame = NewFrame(index > 0 ? ends[index - 1] : 0,
                                       EffectFrameDelay(picture.frames[index].delayMs));
                frame->SetUseColorKey(keyOn).SetColorKey(key);
                Give24BitPicture(
                    *frame,
                    RenderEffectFrame(picture, int(index), m_mode, m_outputWidth, m_outputHeight, keyOn, key),
                    m_outputWidth, m_outputHeight);
                out = VideoFrameRef(frame);
            }
            break;
        case IMG_CMD_SET_ENABLED:
            m_enabled = int(command.GetParam());
            break;
        case IMG_CMD_LOAD_EFFECT_FILE: {
            std::unique_ptr<EfcFileRef> file(reinterpret_cast<EfcFileRef*>(command.GetParam()));
            std::unique_ptr<CString> path(static_cast<CString*>(command.GetData()));
            if (file && path) LoadEffectFile(*file, *path);
            break;
        }
        case IMG_CMD_SET_UNIFORM_DELAY:
            SetUniformDelay(DWORD(command.GetParam()));
            break;
        case IMG_CMD_SET_TRANSPARENT:
            SetTransparent(command.GetParam() != 0);
            break;
        default:
            break;
    }
    return 0;
}

bool CImgThreadMgr::IsFlashPath(const CString& path) {
    CString lower = path;
    lower.MakeLower();
    return lower.Find(L".swf") > 0;
}

bool CImgThreadMgr::OpenPicture(const CString& path, image::Picture& picture) {
    // The type by extension must be one the codec knows; the content then decides how it is decoded.
    if (GetImageTypeByExt(path) == 0) return false;
    if (!image::Load(path.ToUtf8(), picture) || picture.Empty()) {
        LOG_AT(LOG_ERROR, "Effect <%s> cannot be read; it draws nothing.", path.ToUtf8().c_str());
        return false;
    }
    return true;
}

void CImgThreadMgr::LoadFile(const CString& path) {
    {
        ScopedLock lock(&m_lock);
        m_path = path;
    }
    if (IsFlashPath(path)) {
        RecreateFlash(m_outputWidth, m_outputHeight, 0);
        if (!IsFlash()) LOG_AT(LOG_ERROR, "Flash effect <%s> cannot be played.", path.ToUtf8().c_str());
        return;
    }
    image::Picture picture;
    if (!OpenPicture(path, picture)) return;
    {
        ScopedLock lock(&m_lock);
        m_sourceWidth = picture.width;
        m_sourceHeight = picture.height;
    }
    RenderFrames(picture, 0, true, 0xFF00FF, 0);
}

void CImgThreadMgr::ReloadFlash(const CString& path) {
    if (!IsFlashPath(path)) return;
    FlarixPlayer player;
    {
        ScopedLock lock(&m_lock);
        m_path = path;
        player = m_player;
    }
    if (player != nullptr) {
        EffectNeighbours::Shell().ReuseFlarix(player, path, m_outputWidth, m_outputHeight);
    } else {
        RecreateFlash(m_outputWidth, m_outputHeight, 1);
        if (!IsFlash()) LOG_AT(LOG_ERROR, "Flash animation <%s> cannot be played.", path.ToUtf8().c_str());
    }
}

void CImgThreadMgr::Rerender(int width, int height) {
    const CString path = GetPathString();
    m_outputWidth = width;
    m_outputHeight = height;
    image::Picture picture;
    if (path.IsEmpty() || IsFlashPath(path) || !OpenPicture(path, picture)) {
        FreeFrames();
        return;
    }
    RenderFrames(picture, 0, true, 0xFF00FF, 0);
}

void CImgThreadMgr::RenderFrames(const image::Picture& picture, DWORD t, bool keyOn, COLORREF key,
                                 DWORD uniformDelay) {
    const int n = picture.FrameCount();
    if (n < 1) return;
    if (m_mode != IMG_MODE_MASK) {
        const bool hasKey = picture.hasTransparentColor;
        keyOn = hasKey && TransparencySwitchOn(m_transparencySelector);
        if (hasKey) key = picture.transparentColor;
        ScopedLock lock(&m_lock);
        m_sourceHasKey = hasKey;
        m_colorKey = key;
    }
    const int width = m_outputWidth, height = m_outputHeight;

    // The new array is complete before it replaces the old one, so the tick keeps the old frames until then.
    std::vector<VideoFrameRef> frames(static_cast<std::size_t>(n));
    DWORD total = 0;
    for (int i = 0; i < n; ++i) {
        const DWORD delay =
            uniformDelay > 0 ? uniformDelay : EffectFrameDelay(picture.frames[std::size_t(i)].delayMs);
        VideoFrame* frame = NewFrame(total, delay);
        total += delay;
        if (keyOn) frame->SetUseColorKey(true).SetColorKey(key);
        frames[std::size_t(i)] = VideoFrameRef(frame);
    }
    int current = 0;
    if (m_mode == IMG_MODE_AT_TIME && total > 0) {
        const DWORD m = t % total;
        while (current + 1 < n && frames[std::size_t(current)]->GetEndTime() < m) ++current;
    }
    for (int i = 0; i < n; ++i) {
        if (m_mode == IMG_MODE_AT_TIME && i != current) continue;
        Give24BitPicture(*frames[std::size_t(i)].Get(),
                         RenderEffectFrame(picture, i, m_mode, width, height, keyOn, key), width, height);
    }
    ScopedLock lock(&m_lock);
    m_frames = std::move(frames);
    m_frameCount = n;
    m_current = current;
    m_totalDuration = total;
}

void CImgThreadMgr::FreeFrames() {
    std::vector<VideoFrameRef> old;
    ScopedLock lock(&m_lock);
    old.swap(m_frames);
    m_frameCount = -1;
    m_current = -1;
    m_totalDuration = 0;
}

void CImgThreadMgr::LoadEffectFile(const EfcFileRef& file, const CString& path) {
    {
        ScopedLock lock(&m_lock);
        m_path = path;
    }
    CEfcFile* package = file.Get();
    if (package == nullptr) return;
    const EfcHeader& header = package->Header();
    const std::vector<std::uint8_t>& block = package->Image();

    if (header.Kind() == EFC_KIND_PNG_SEQUENCE) {
        const std::uint32_t n = header.ImageCount();
        std::vector<std::uint64_t> sizes;
        // Every picture needs its size in the list; a count beyond the list (or a list that does not parse)
        // makes no frames, so a crafted count can never make a huge array.
        if (!ParseSizeList(package->Extension(), n, sizes) || sizes.size() < n) {
            LOG_AT(LOG_ERROR, "Effect package <%s>: its size list does not give %u pictures.",
                   path.ToUtf8().c_str(), unsigned(n));
            FreeFrames();
            return;
        }
        std::uint64_t sum = 0;
        for (std::uint64_t s : sizes) sum += s;
        if (sum > block.size()) {
            LOG_AT(LOG_ERROR, "Effect package <%s>: its pictures do not fit its image block.",
                   path.ToUtf8().c_str());
            FreeFrames();
            return;
        }
        FreeFrames();
        std::vector<VideoFrameRef> frames(std::max<std::size_t>(n, 1));
        DWORD total = 0;
        std::size_t offset = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::size_t length = std::size_t(sizes[i]);
            const std::uint8_t* part = block.data() + offset;
            offset += length;
            image::Picture picture;
            image::LoadOptions options;
            options.onlyFormat = image::ImageFormat::Png;
            if (length == 0 || !image::LoadFromMemory(part, length, picture, options) || picture.Empty())
                continue;
            m_outputWidth = picture.width;
            m_outputHeight = picture.height;
            {
                ScopedLock lock(&m_lock);
                m_sourceWidth = picture.width;
                m_sourceHeight = picture.height;
            }
            const DWORD delay = EffectFrameDelay(picture.frames[0].delayMs);
            VideoFrame* frame = NewFrame(total, delay);
            total += delay;
            BITMAPINFO info{};
            InitBitmapInfoHeader(&info, picture.width, picture.height, 32);
            // The encoded picture: its consumer, the face tracker, decodes it.
            BYTE* data = new BYTE[length];
            std::memcpy(data, part, length);
            frame->SetHeader(info).SetData(data).SetDataSize(DWORD(length));
            frames[i] = VideoFrameRef(frame);
        }
        ScopedLock lock(&m_lock);
        m_frames = std::move(frames);
        m_frameCount = int(std::max<std::uint32_t>(n, 1));
        m_current = 0;
        m_totalDuration = total;
        return;
    }

    image::Picture picture;
    bool decoded = false;
    for (image::ImageFormat format : {image::ImageFormat::Gif, image::ImageFormat::Png,
                                      image::ImageFormat::Jpeg, image::ImageFormat::Bmp}) {
        image::LoadOptions options;
        options.onlyFormat = format;
        if (image::LoadFromMemory(block.data(), block.size(), picture, options) && !picture.Empty()) {
            decoded = true;
            break;
        }
    }
    if (!decoded) {
        LOG_AT(LOG_ERROR, "Effect package <%s>: its image block cannot be decoded.", path.ToUtf8().c_str());
        FreeFrames();
        return;
    }
    m_outputWidth = picture.width;
    m_outputHeight = picture.height;
    {
        ScopedLock lock(&m_lock);
        m_sourceWidth = picture.width;
        m_sourceHeight = picture.height;
        m_colorKey = header.KeyColor();
        m_sourceHasKey = header.Blend() == 0;
    }
    RenderFrames(picture, 0, header.Blend() == 0, header.KeyColor(), header.Delay());
}

void CImgThreadMgr::SetUniformDelay(DWORD delay) {
    ScopedLock lock(&m_lock);
    DWORD total = 0;
    for (VideoFrameRef& frame : m_frames) {
        if (frame.IsEmpty()) continue;
        frame->SetStartTime(total).SetDelay(delay).SetEndTime(total + delay);
        total += delay;
    }
    m_totalDuration = total;
}

void CImgThreadMgr::SetTransparent(bool on) {
    std::vector<VideoFrameRef> frames;
    bool use;
    COLORREF key;
    {
        ScopedLock lock(&m_lock);
        frames = m_frames;
        use = on && m_sourceHasKey;
        key = m_colorKey;
    }
    // The frames may be in the tick's hands: changed copies replace them.
    for (VideoFrameRef& frame : frames) {
        if (frame.IsEmpty()) continue;
        VideoFrame* copy = CopyFrame(*frame.Get());
        copy->SetUseColorKey(use);
        if (use) copy->SetColorKey(key);
        frame = VideoFrameRef(copy);
    }
    ScopedLock lock(&m_lock);
    if (frames.size() == m_frames.size()) m_frames = std::move(frames);
}

int CImgThreadMgr::GetFrameAtTime(VideoFrameRef& out, DWORD t) {
    if (m_mode == IMG_MODE_MASK && m_enabled == 0) return 0;
    ScopedLock lock(&m_lock);
    if (m_frameCount < 1 || (m_frameCount > 1 && m_totalDuration == 0) || m_frames.empty()) return 0;
    const int count = int(m_frames.size());
    if (count == 1) {
        m_current = 0;
    } else {
        const DWORD m = t % m_totalDuration;
        int current = std::clamp(m_current, 0, count - 1);
        auto startOf = [&](int i) {
            return m_frames[std::size_t(i)].IsEmpty() ? 0 : m_frames[std::size_t(i)]->GetStartTime();
        };
        auto endOf = [&](int i) {
            return m_frames[std::size_t(i)].IsEmpty() ? 0 : m_frames[std::size_t(i)]->GetEndTime();
        };
        while (current > 0 && m < startOf(current)) --current;
        while (current + 1 < count && m >= endOf(current)) ++current;
        m_current = current;
    }
    out = m_frames[std::size_t(m_current)];
    return 1;
}

int CImgThreadMgr::GetFrameByIndex(int n, VideoFrameRef& out) {
    if (m_mode != IMG_MODE_MASK) return 0;
    ScopedLock lock(&m_lock);
    if (n < 0 || n >= m_frameCount || n >= int(m_frames.size())) return 0;
    out = m_frames[std::size_t(n)];
    return 1;
}

int CImgThreadMgr::CopyCurrentFrame(VideoFrameRef& out, DWORD t) {
    VideoFrameRef result;
    if (SendCommand(IMG_CMD_COPY_CURRENT, reinterpret_cast<UINT_PTR>(&result),
                    reinterpret_cast<void*>(uintptr_t(t)), CMD_FLAG_TAIL) != 0 ||
        result.IsEmpty()) {
        return 0;
    }
    out = result;
    return 1;
}

int CImgThreadMgr::GetSourceSize(int& width, int& height) {
    int w = 0, h = 0;
    if (SendCommand(IMG_CMD_GET_SOURCE_SIZE, reinterpret_cast<UINT_PTR>(&w), &h, CMD_FLAG_TAIL) != 0)
        return 0;
    width = w;
    height = h;
    return 1;
}

void CImgThreadMgr::GetTargetSize(int& width, int& height) const {
    const std::uint64_t packed = m_targetSize.load();
    width = int(packed >> 32);
    height = int(packed & 0xFFFFFFFFu);
}

void CImgThreadMgr::RequestRerender(int width, int height) {
    const std::uint64_t wanted = PackSize(width, height);
    if (m_targetSize.exchange(wanted) == wanted) return;
    if (PostCommand(IMG_CMD_RERENDER_REQUEST, UINT_PTR(width), reinterpret_cast<void*>(intptr_t(height)),
                    CMD_FLAG_TAIL) != 0) {
        LOG_AT(LOG_ERROR, "Effect worker refused a re-render at %dx%d.", width, height);
    }
}

int CImgThreadMgr::GetFlashFrame(DWORD t, BYTE* buffer, int width, int height) {
    if (!IsFlash()) return 0;
    if (width != m_outputWidth || height != m_outputHeight) RecreateFlash(width, height, 1);
    return CopyFlashFrame(buffer, t);
}

int CImgThreadMgr::CopyFlashFrame(BYTE* buffer, DWORD /*t*/) {
    if (m_closing != 0) return 0;
    std::shared_ptr<FlarixRequest> request;
    {
        ScopedLock lock(&m_lock);
        if (m_player == nullptr || !m_playerRequest) return 0;
        request = m_playerRequest;
    }
    const HWND main = EffectNeighbours::Shell().GetMainWindow();
    if (main == nullptr) return 0;
    SendMessage(main, mainwnd::WM_USER_FLARIX_GETFRAME, reinterpret_cast<WPARAM>(request.get()),
                reinterpret_cast<LPARAM>(buffer));
    return 1;
}

void CImgThreadMgr::RecreateFlash(int width, int height, int reload) {
    const CString path = GetPathString();
    if (!IsFlashPath(path)) return;
    auto request = std::make_shared<FlarixRequest>();
    request->width = width;
    request->height = height;
    request->reload = reload;
    const HWND main = EffectNeighbours::Shell().GetMainWindow();
    if (main != nullptr) {
        SendMessage(main, mainwnd::WM_USER_FLARIX_CREATE, reinterpret_cast<WPARAM>(request.get()),
                    reinterpret_cast<LPARAM>(path.GetString()));
    }
    ScopedLock lock(&m_lock);
    const FlarixPlayer player = request->player;
    m_playerRequest = std::move(request);
    if (player != nullptr) {
        m_player = player;
        m_outputWidth = width;
        m_outputHeight = height;
        m_isFlash = 1;
    }
}

void CImgThreadMgr::PostCloseFlash() {
    FlarixPlayer player;
    {
        ScopedLock lock(&m_lock);
        player = m_player;
    }
    if (player == nullptr) return;
    m_closing = 1;
    const HWND main = EffectNeighbours::Shell().GetMainWindow();
    if (main != nullptr)
        PostMessage(main, mainwnd::WM_USER_FLARIX_CLOSE, reinterpret_cast<WPARAM>(player), 0);
}

int CImgThreadMgr::IsFlarixPlaying() {
    FlarixPlayer player;
    {
        ScopedLock lock(&m_lock);
        player = m_player;
    }
    return player != nullptr ? EffectNeighbours::Shell().IsFlarixPlaying(player) : 0;
}

void CImgThreadMgr::CloseFlarix() {
    FlarixPlayer player;
    {
        ScopedLock lock(&m_lock);
        player = m_player;
        m_player = nullptr;
    }
    if (player != nullptr) EffectNeighbours::Shell().CloseFlarix(player);
}

CString CImgThreadMgr::GetPathString() const {
    ScopedLock lock(&m_lock);
    return m_path;
}

int CImgThreadMgr::GetFrameCount() {
    ScopedLock lock(&m_lock);
    return m_frameCount;
}

DWORD CImgThreadMgr::GetTotalDuration() {
    ScopedLock lock(&m_lock);
    return m_totalDuration;
}

void CMaskEfcMgr::SetParams(const EfcHeader& header) {
    ScopedLock lock(&m_paramLock);
    m_params = header;
}

EfcHeader CMaskEfcMgr::GetParams() const {
    ScopedLock lock(&m_paramLock);
    return m_params;
}
