#include "platform/media/FrameGrabber.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "platform/media/MediaPlayer.h"
#include "platform/media/VideoBudget.h"

namespace media {
namespace {

// Keeps the first picture at or after the wanted time, or the last one before the file ends.
class PictureCatcher : public IMediaEvents {
public:
    explicit PictureCatcher(double seconds) : m_seconds(seconds) {}

    void OnVideoFrame(const std::uint8_t* pixels, int length, int width, int height,
                      double seconds) override {
        std::lock_guard lock(m_lock);
        if (m_done) return;
        m_picture.pixels.assign(pixels, pixels + length);
        m_picture.width = width;
        m_picture.height = height;
        if (seconds + 1e-6 >= m_seconds) Finish();
    }
    void OnStatus(PlayerStatus status, int /*value*/) override {
        if (status != PlayerStatus::Ended && status != PlayerStatus::Error &&
            status != PlayerStatus::Stopped) {
            return;
        }
        std::lock_guard lock(m_lock);
        Finish();
    }
    // Waits for the picture; true when one was caught.
    bool Wait(GrabbedPicture& picture) {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_done; });
        if (m_picture.pixels.empty()) return false;
        picture = std::move(m_picture);
        return true;
    }

private:
    void Finish() {
        m_done = true;
        m_changed.notify_all();
    }

    const double m_seconds;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
    GrabbedPicture m_picture;
};

}  // namespace

bool GrabPicture(const std::string& path, double seconds, int maxWidth, int maxHeight,
                 GrabbedPicture& picture, std::string* error) {
    int width = 0;
    int height = 0;
    {
        // A first open only learns the size, so that the picture is scaled once by the decoder's scaler.
        MediaPlayer probe;
        if (probe.Open(path, OpenOptions{}) != OpenResult::Ok) {
            if (error) *error = probe.LastError();
            return false;
        }
        if (!probe.HasVideo()) {
            if (error) *error = "the file has no picture";
            return false;
        }
        probe.GetVideoSize(width, height);
        seconds = std::clamp(seconds, 0.0, std::max(0.0, probe.GetLength()));
    }

    OpenOptions options;
    FitInBox(width, height, maxWidth, maxHeight, options.width, options.height);
    options.paced = false;
    PictureCatcher catcher(seconds);
    MediaPlayer player;
    player.SetEvents(&catcher);
    if (player.Open(path, options) != OpenResult::Ok) {
        if (error) *error = player.LastError();
        player.SetEvents(nullptr);
        return false;
    }
    // The seek lands a second early, so that a time past the last picture still finds that picture.
    const double seekTo = std::max(0.0, seconds - 1.0);
    if (seekTo > 0) player.Seek(seekTo);
    bool caught = false;
    if (player.Play()) caught = catcher.Wait(picture);
    player.SetEvents(nullptr);
    player.Stop();
    if (!caught && error) *error = "no picture could be decoded";
    return caught;
}

}  // namespace media
