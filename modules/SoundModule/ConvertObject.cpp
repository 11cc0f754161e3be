// The module's converter (CreateConvertObject): the picture of a media file at its grab point, saved as a
// still. Mode 0 converts on the caller's thread; mode 1 on a worker of the object's own, which Release waits
// for.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>
#include <thread>

#include "interfaces/IConvertObject.h"
#include "modules/common/ModuleExport.h"
#include "platform/base/PlatformLog.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaPlayer.h"

namespace soundmodule {
namespace {

constexpr double kDefaultSeconds = 1.0;
constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 240;
constexpr int kJpegQuality = 85;

std::string LowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// The file's length in seconds (0 when it cannot be read).
double MediaLength(const std::string& path) {
    media::MediaPlayer player;
    media::OpenOptions options;
    options.paced = false;
    if (player.Open(path, options) != media::OpenResult::Ok) return 0.0;
    const double length = player.GetLength();
    player.Stop();
    return length;
}

class ConvertObject final : public IConvertObject {
public:
    int Convert(const char* source, const char* target, int mode, int) override {
        if (!source || !*source || !target || !*target ||
            (mode != CONVERT_MODE_NOW && mode != CONVERT_MODE_WORKER))
            return 3;
        if (mode == CONVERT_MODE_NOW) {
            const int result = Run(source, target);
            m_finished.store(1);
            return result;
        }
        if (m_worker.joinable()) m_worker.join();
        m_finished.store(0);
        m_worker = std::thread([this, from = std::string(source), to = std::string(target)] {
            (void)Run(from, to);
            m_finished.store(1);
        });
        return 0;
    }
    void Release() override {
        if (m_worker.joinable()) m_worker.join();
        delete this;
    }
    void SetOutputSize(int width, int height) override {
        m_width = std::max(width, 0);
        m_height = std::max(height, 0);
    }
    void SetGrabPoint(float share) override { m_share = std::clamp(share, 0.0f, 1.0f); }
    int IsFinished() override { return m_finished.load(); }

private:
    ~ConvertObject() = default;

    int Run(const std::string& source, const std::string& target) const {
        double seconds = kDefaultSeconds;
        if (m_share >= 0.0f) seconds = MediaLength(source) * m_share;
        media::GrabbedPicture picture;
        std::string error;
        if (!media::GrabPicture(source, seconds, m_width, m_height, picture, &error)) {
            platform_log::Write(platform_log::Level::Error, "Media conversion of <%s> failed: %s.",
                                source.c_str(), error.c_str());
            return 1;
        }
        const image::ImageView view =
            image::ImageView::Bgr24BottomUp(picture.pixels.data(), picture.width, picture.height);
        const std::string extension = LowerExtension(target);
        image::ImageStatus status;
        if (extension == "png") {
            status = image::SavePng(target, view, false);
        } else if (extension == "bmp") {
            status = image::SaveBmp(target, view, 24);
        } else {
            status = image::SaveJpeg(target, view, kJpegQuality);
        }
        if (!status.ok()) {
            platform_log::Write(platform_log::Level::Error, "Media conversion could not write <%s>: %s.",
                                target.c_str(), status.message.c_str());
            return 2;
        }
        return 0;
    }

    int m_width = kDefaultWidth;
    int m_height = kDefaultHeight;
    // Negative until SetGrabPoint: then the default time is used.
    float m_share = -1.0f;
    std::thread m_worker;
    // Set by the thread that ran the conversion, read by the caller's polling.
    std::atomic<int> m_finished{1};
};

}  // namespace
}  // namespace soundmodule

VEXA_MODULE_EXPORT IConvertObject* CreateConvertObject() {
    return new soundmodule::ConvertObject();
}
