// The pixel work our effect modules share: pictures loaded and scaled into the pipeline's layout (24-bit
// blue-green-red, bottom-up, width x height x 3 bytes, no row padding), grey masks, person keying against a
// plain or captured background and compositing, and the face finder of the face tracker and the image
// effects. Linked into each module on its own (nothing here is shared between modules at run time). Every
// function works on the caller's buffers only: any thread, as long as the buffers are not shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The C exports of a module; everything else in a module stays hidden.
#define VEXA_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace modkit {

using Bytes = std::vector<std::uint8_t>;

inline std::size_t FrameBytes(int width, int height) {
    return width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) * 3 : 0;
}

// A wide path as the program hands it to a module ("\" or "/" separated); null or empty gives "".
std::string PathFromWide(const wchar_t* path);

// Decodes the picture file (first frame) and scales it to width x height in the pipeline's layout. False
// (out untouched) when the file is missing or not a picture.
bool LoadPictureFrame(const std::string& path, int width, int height, Bytes& out);
// The same picture as one grey value per pixel, bottom-up (a mask: white keeps, black drops).
bool LoadPictureMask(const std::string& path, int width, int height, Bytes& out);

// Nearest-neighbour scaling of a pipeline picture into a rectangle of another: the source (sw x sh) lands on
// the destination rectangle whose bottom-left corner in memory is (dx, dy), size dw x dh, clipped to the
// destination picture. With a mask (one byte per destination-rectangle pixel, bottom-up) and alpha (0..255)
// each pixel is blended; without, copied.
void ScaleInto(const std::uint8_t* src, int sw, int sh, std::uint8_t* dst, int dstW, int dstH, int dx, int dy,
               int dw, int dh, const std::uint8_t* mask = nullptr, int alpha = 255);
// Scales a whole picture to another size (nearest neighbour); dst holds dw x dh x 3 bytes.
void ScaleFrame(const std::uint8_t* src, int sw, int sh, std::uint8_t* dst, int dw, int dh);

// Person keying. The matte (one byte per pixel, 255 = person) is made from the colour distance to a plain
// background whose colour is taken from the picture's top corners and side edges (the person stands in the
// middle), or to a captured picture of the empty scene. threshold is the distance (sum of the three channel
// differences) at which a pixel counts as person; the edge is softened over a few levels.
class CKeyer {
public:
    void Resize(int width, int height);
    void KeyPlain(const std::uint8_t* frame, int threshold);
    // key: blue, green, red of the background.
    void KeyColour(const std::uint8_t* frame, const int key[3], int threshold);
    // With ignoreShadows a pixel that is a darker copy of the empty scene (same hue, 35 % to 95 % of its
    // brightness) counts as background.
    void KeyCaptured(const std::uint8_t* frame, const std::uint8_t* captured, int threshold,
                     bool ignoreShadows = false);
    // Person and background swap places.
    void Invert();
    // frame = person over background, by the matte and alpha (0..255: how opaque the person is).
    void Composite(std::uint8_t* frame, const std::uint8_t* background, int alpha) const;
    const Bytes& Matte() const { return m_matte; }

private:
    void Soften();
    int m_width = 0;
    int m_height = 0;
    Bytes m_matte;
    Bytes m_work;
};

// The background of the keying modules: a still picture, or the frames of a video that arrive from the media
// player's thread. Every operation takes the store's lock, so frames may arrive while the UI thread copies
// the current background out. Any thread.
class CBackgroundStore {
public:
    void Resize(int width, int height);
    // 0 when the picture was loaded (it becomes the background), -1 otherwise (the old one stays).
    int SetPicture(const std::string& path);
    // A video frame of its own size, scaled to the store's; ignored unless frames are wanted and the size
    // holds width x height x 3 bytes.
    void SetVideoFrame(const std::uint8_t* pixels, int size, int width, int height);
    void SetWantVideo(int want);
    int WantVideo() const;
    // The current background at the store's size; false when there is none yet.
    bool CopyTo(Bytes& out) const;

private:
    mutable std::mutex m_lock;
    int m_width = 0;
    int m_height = 0;
    int m_wantVideo = 0;
    Bytes m_picture;
    Bytes m_video;
    bool m_hasPicture = false;
    bool m_hasVideo = false;
};

// A face in top-down picture coordinates.
struct FaceRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

// Finds the largest skin-coloured blob with a face's proportions (a quarter-size skin map in YCbCr, connected
// regions, the upper part of the blob when a neck makes it long). Empty when none fits.
FaceRect FindFace(const std::uint8_t* frame, int width, int height);

}  // namespace modkit
