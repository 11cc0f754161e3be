#include "video/MediaRoute.h"

#include <cstring>

#include "core/BitmapFunctions.h"
#include "core/Logger.h"
#include "interfaces/ISourceAgent.h"
#include "interfaces/SoundParts.h"
#include "interfaces/SourceCommands.h"
#include "platform/base/TextConv.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "video/DefaultPicture.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"

namespace {

// The right-hand panel's command id of the media-player source.

}  // namespace

int CMediaRoute::PlayVideoFile(CString& path, IPlayerVideoListener* listener, int* width, int* height,
                               bool mute) {
    std::wstring text(path.GetString());
    for (std::size_t at = text.find(L"\\\\"); at != std::wstring::npos; at = text.find(L"\\\\", at + 1)) {
        text.erase(at, 1);
    }
    path = text.c_str();
    if (!PathFileExists(path.GetString())) return 0;
    IPartPlayerAdv* player = partPlayerAdv;
    if (!player) return -1;
    const std::string narrow = text::WideToUtf8(text);
    (void)player->OpenVideo(narrow.c_str(), listener, width, height, 1, 0.0f, 0.0f);
    player->SetVideoMute(mute);
    if (!mute) {
        float volume = 1.0f;
        player->GetVideoVolume(&volume);
        player->SetVideoVolume(volume);
    }
    return 1;
}

void CMediaRoute::StopVideoFile() {
    if (IPartPlayerAdv* player = partPlayerAdv) player->StopVideo();
}

void CMediaRoute::OnVideo(int, int, const BYTE* pixels, int size) {
    IPartPlayerAdv* player = partPlayerAdv;
    if (FrameNeighbours::VideoSource() != SOURCE_CMD_MEDIA && player) {
        player->StopVideo();
        return;
    }
    if (!pixels) return;

    std::lock_guard<std::mutex> lock(m_lock);
    // One picture per 42 ms slot: the first only sets the slot, and after a stall pictures are taken as they
    // come until the slots have caught up with the clock.
    const std::uint64_t now = GetTickCount64();
    if (m_slot == 0) {
        m_slot = now / kMediaFrameSlotMs;
        return;
    }
    if (now < m_slot * kMediaFrameSlotMs) return;
    ++m_slot;

    int sourceWidth = 0, sourceHeight = 0;
    if (player) player->GetVideoSize(&sourceWidth, &sourceHeight);
    // A picture that is not the video's size would be read past its end by the scaler.
    if (sourceWidth <= 0 || sourceHeight <= 0 ||
        static_cast<long long>(sourceWidth) * sourceHeight * 3 != static_cast<long long>(size)) {
        return;
    }

    int width = 480, height = 360;
    if (CFrameOutput::Exists()) CFrameOutput::Instance()->GetOutputSize(width, height);
    if (width <= 0 || height <= 0) return;
    if (width != m_frameWidth || height != m_frameHeight || m_frame.empty()) {
        m_frame.assign(static_cast<std::size_t>(width) * height * 3, 0);
        m_frameWidth = width;
        m_frameHeight = height;
    }

    int mode = 1;
    COLORREF colour = 0;
    if (m_fillQuery && !m_fillQuery(mode, colour)) mode = 1;
    switch (mode) {
        case 0: {
            gdi::ScopedObject<HBRUSH> brush(CreateSolidBrush(colour));
            StretchDibFit(brush.Get(), m_frame.data(), width, height, pixels, sourceWidth, sourceHeight);
            break;
        }
        case 1:
            StretchDib(m_frame.data(), width, height, pixels, sourceWidth, sourceHeight);
            break;
        case 2:
            StretchDibCrop43(m_frame.data(), width, height, pixels, sourceWidth, sourceHeight);
            break;
        default:
            break;
    }
    if (m_sink) (void)m_sink->PutFrame(width, height, m_frame.data(), static_cast<int>(m_frame.size()));
}

void CMediaRoute::ShowDefaultMediaPicture() {
    int width = 0, height = 0;
    GetFrameSize(width, height);
    std::vector<BYTE> picture(static_cast<std::size_t>(width) * height * 3, 0);
    GetDefaultPicture(picture.data(), width, height);
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_sink) (void)m_sink->PutFrame(width, height, picture.data(), static_cast<int>(picture.size()));
}

void CMediaRoute::SetMediaSink(ISourceAgent* sink) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_sink = sink;
}

ISourceAgent* CMediaRoute::GetMediaSink() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sink;
}

void CMediaRoute::SetFillQuery(MediaFillQuery query) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_fillQuery = query;
}

void CMediaRoute::GetFrameSize(int& width, int& height) {
    std::lock_guard<std::mutex> lock(m_lock);
    width = m_frameWidth;
    height = m_frameHeight;
}
