/*
 * Turns a list of picture sizes into a video file in two passes: each distinct size is encoded
 * once to a PNG in memory, then the list is muxed in order, one packet a second. The header's size
 * goes to the stream alone and is not compared with the pictures'. The first failure ends the work
 * through Fail.
 */
#include "tests/common/PictureClip.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/media/FfmpegPtr.h"

namespace testing_support {
namespace {

// Always false, so a caller can report and return in one statement. A negative FFmpeg code adds
// its text after a colon; otherwise the message stands alone.
bool Fail(std::string* error, const std::string& text, int code = 0) {
    if (error) {
        char reason[AV_ERROR_MAX_STRING_SIZE] = {};
        if (code < 0) av_strerror(code, reason, sizeof reason);
        *error = code < 0 ? text + ": " + reason : text;
    }
    return false;
}

// One black picture of width x height as a PNG.
bool EncodePicture(int width, int height, std::vector<std::uint8_t>& png, std::string* error) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!codec) return Fail(error, "no PNG encoder");
    media::CodecContextPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder) return Fail(error, "out of memory");
    encoder->width = width;
    encoder->height = height;
    // At one bit a pixel a 16000 x 16000 picture needs about 32 MB here, where 24-bit colour would
    // need 768 MB.
    encoder->pix_fmt = AV_PIX_FMT_MONOBLACK;
    encoder->time_base = AVRational{1, 1};
    int result = avcodec_open2(encoder.get(), codec, nullptr);
    if (result < 0) return Fail(error, "cannot open the PNG encoder", result);
    media::FramePtr frame = media::MakeFrame();
    media::PacketPtr packet = media::MakePacket();
    if (!frame || !packet) return Fail(error, "out of memory");
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_MONOBLACK;
    result = av_frame_get_buffer(frame.get(), 0);
    if (result < 0) return Fail(error, "no picture buffer", result);
    // Zero bits are black in this format. Rows are filled one by one because linesize may include
    // padding; a width of 10 rounds up to 2 bytes.
    for (int y = 0; y < height; ++y) std::fill_n(frame->data[0] + y * frame->linesize[0], (width + 7) / 8, 0);
    result = avcodec_send_frame(encoder.get(), frame.get());
    if (result >= 0) result = avcodec_receive_packet(encoder.get(), packet.get());
    if (result < 0) return Fail(error, "cannot encode the picture", result);
    png.assign(packet->data, packet->data + packet->size);
    return true;
}

}  // namespace

bool WritePictureClip(const std::string& path, int headerWidth, int headerHeight,
                      const std::vector<PictureSize>& pictures, std::string* error) {
    std::map<std::pair<int, int>, std::vector<std::uint8_t>> encoded;
    for (const PictureSize& size : pictures) {
        // An empty entry means the size has not been encoded yet, so repeated sizes share one PNG.
        std::vector<std::uint8_t>& png = encoded[{size.width, size.height}];
        if (png.empty() && !EncodePicture(size.width, size.height, png, error)) return false;
    }
    AVFormatContext* raw = nullptr;
    int result = avformat_alloc_output_context2(&raw, nullptr, "matroska", path.c_str());
    if (result < 0 || !raw) return Fail(error, "no Matroska muxer", result);
    media::OutputFormatPtr format(raw);
    AVStream* stream = avformat_new_stream(raw, nullptr);
    if (!stream) return Fail(error, "out of memory");
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_PNG;
    stream->codecpar->width = headerWidth;
    stream->codecpar->height = headerHeight;
    stream->time_base = AVRational{1, 1000};
    // Encoding is already done, so a picture that cannot be encoded leaves the path untouched.
    result = avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) return Fail(error, "cannot create " + path, result);
    result = avformat_write_header(raw, nullptr);
    if (result < 0) return Fail(error, "cannot write the header", result);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::vector<std::uint8_t>& png = encoded[{pictures[i].width, pictures[i].height}];
        media::PacketPtr packet = media::MakePacket();
        if (!packet || av_new_packet(packet.get(), static_cast<int>(png.size())) < 0)
            return Fail(error, "out of memory");
        std::copy(png.begin(), png.end(), packet->data);
        // The time base is read back from the stream because writing the header may change it; at
        // 1/1000, picture 2 gets 2000.
        packet->pts = packet->dts =
            av_rescale_q(static_cast<std::int64_t>(i), AVRational{1, 1}, stream->time_base);
        packet->duration = av_rescale_q(1, AVRational{1, 1}, stream->time_base);
        packet->flags |= AV_PKT_FLAG_KEY;
        packet->stream_index = stream->index;
        // Takes over the packet's data, hence a new packet for each picture.
        result = av_interleaved_write_frame(raw, packet.get());
        if (result < 0) return Fail(error, "cannot write a picture", result);
    }
    // Writes out packets still queued for interleaving before finishing the file.
    result = av_write_trailer(raw);
    if (result < 0) return Fail(error, "cannot finish the file", result);
    return true;
}

}  // namespace testing_support
