// The media route of the right-hand panel: plays the background videos the effects ask for on the sound
// module's advanced player (`PlayVideoFile`, `StopVideoFile`), and as the media player's video listener
// (`OnVideo`) paces the media file's pictures to the 42 ms frame tick, scales them to the output size and
// stores them in the media source's slot (source id 3); `ShowDefaultMediaPicture` puts the default picture
// there when the media stops. PlayVideoFile, StopVideoFile, ShowDefaultMediaPicture and the setters run on
// the UI thread; OnVideo on the player's thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "interfaces/IFrameNeighbours.h"
#include "interfaces/IPlayerVideoListener.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class ISourceAgent;

// The ticks between two pictures of the media source.
constexpr DWORD kMediaFrameSlotMs = 42;

// How the media-player source module wants a picture fitted into the output: mode 0 fit with borders of the
// colour, 1 stretch, 2 crop to 4:3 and stretch. False when the module is not loaded.
using MediaFillQuery = bool (*)(int& mode, COLORREF& colour);

class CMediaRoute : public IFrameMedia, public IPlayerVideoListener {
public:
    CMediaRoute() = default;
    ~CMediaRoute() override = default;
    CMediaRoute(const CMediaRoute&) = delete;
    CMediaRoute& operator=(const CMediaRoute&) = delete;

    int PlayVideoFile(CString& path, IPlayerVideoListener* listener, int* width, int* height,
                      bool mute) override;
    void StopVideoFile() override;

    // A picture of the media file. Dropped while the media-player source is not the panel's source (the
    // player's background video is stopped then), when it comes sooner than its 42 ms slot, and when its size
    // is not the video's width x height x 3.
    void OnVideo(int first, int second, const BYTE* pixels, int size) override;
    // The default picture at the last frame size into the media slot.
    void ShowDefaultMediaPicture();

    // The media source's slot (null: pictures go nowhere); the caller keeps it alive while it is set.
    void SetMediaSink(ISourceAgent* sink);
    ISourceAgent* GetMediaSink();
    // Null (the default) or a module without its answer: pictures are stretched over the whole output.
    void SetFillQuery(MediaFillQuery query);
    void GetFrameSize(int& width, int& height);

private:
    std::mutex m_lock;
    ISourceAgent* m_sink = nullptr;
    MediaFillQuery m_fillQuery = nullptr;
    std::vector<BYTE> m_frame;
    int m_frameWidth = 480;
    int m_frameHeight = 360;
    // The 42 ms slot of the next picture (0 before the first); 64-bit so that the tick count's wrap does not
    // hold every picture back.
    std::uint64_t m_slot = 0;
};
