/*
 * Answers whether the linked FFmpeg can decode something, either by looking a codec name up or by
 * decoding from a real file. The file check runs in stages: open, compare header sizes with the
 * budget, read stream info, choose one stream, open its decoder, then feed packets until one frame
 * comes out. Each stage that fails returns false with its own reason, and the owning pointers free
 * whatever was opened by then.
 */
#include "platform/media/DecodeProbe.h"

#include <string>

#include "platform/media/FfmpegLog.h"
#include "platform/media/FfmpegPtr.h"
#include "platform/media/VideoBudget.h"

namespace media {

namespace {

// Returns false whatever the text, so a caller can record the reason and fail in one statement; a
// null reason drops the text.
bool Refuse(std::string* reason, std::string text) {
    if (reason != nullptr) *reason = std::move(text);
    return false;
}

// Packets read before giving up on a stream that never yields a frame.
constexpr int kMaxPackets = 500;

}  // namespace

bool CanDecodeCodec(std::string_view codecName) {
    if (codecName.empty()) return false;
    // A string_view need not end in a null character, which FFmpeg's C lookups need.
    const std::string name(codecName);
    if (avcodec_find_decoder_by_name(name.c_str()) != nullptr) return true;
    // A codec and its decoder can differ in name: "dvd_subtitle" is decoded by "dvdsub", so it is
    // found only through the descriptor's id.
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(name.c_str());
    return descriptor != nullptr && avcodec_find_decoder(descriptor->id) != nullptr;
}

bool CanDecodeFile(const std::string& path, std::string* reason) {
    RouteFfmpegLog();
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return Refuse(reason, "not a media file FFmpeg can open");
    InputFormatPtr input(raw);
    // A video over the budget is not decoded here either; its header size is read before the stream info
    // forgets it. Cover art is not the video the player would play.
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* header = input->streams[i]->codecpar;
        if (header->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(input->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) && header->width > 0 &&
            header->height > 0 && !FitsVideoBudget(header->width, header->height)) {
            return Refuse(reason, "pictures of " + std::to_string(header->width) + " x " +
                                      std::to_string(header->height) + ", over the " +
                                      std::to_string(kMaxVideoWidth) + " x " +
                                      std::to_string(kMaxVideoHeight) + " a video may have");
        }
    }
    if (FindBoundedStreamInfo(input.get()) < 0) return Refuse(reason, "the streams cannot be read");
    int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Sound is tried only when no video stream is found, not when a video decoder fails later.
    if (index < 0) index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return Refuse(reason, "no picture or sound stream with a decoder");
    const AVCodecParameters* parameters = input->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr)
        return Refuse(reason, "no decoder for " + std::string(avcodec_get_name(parameters->codec_id)));
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    // Set before the decoder opens, this also bounds pictures whose header gave no size and so
    // passed the check above.
    if (decoder) decoder->max_pixels = kMaxVideoPixels;
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return Refuse(reason, "the " + std::string(codec->name) + " decoder does not open");
    PacketPtr packet = MakePacket();
    FramePtr frame = MakeFrame();
    if (!packet || !frame) return Refuse(reason, "out of memory");
    bool draining = false;
    for (int read = 0; read < kMaxPackets;) {
        if (!draining) {
            const int status = av_read_frame(input.get(), packet.get());
            if (status < 0) {
                draining = true;
                // A null packet starts draining, so frames the decoder held back come out: with a
                // single packet, the first receive may give EAGAIN and the one after this
                // succeeds.
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                const bool ours = packet->stream_index == index;
                if (ours) {
                    // Packets of other streams do not count towards kMaxPackets.
                    ++read;
                    avcodec_send_packet(decoder.get(), packet.get());
                }
                av_packet_unref(packet.get());
                if (!ours) continue;
            }
        }
        const int received = avcodec_receive_frame(decoder.get(), frame.get());
        if (received == 0) return true;
        // EAGAIN means the decoder wants more input; another error ends the probe.
        if (received != AVERROR(EAGAIN)) break;
        if (draining) break;
    }
    return Refuse(reason, "no frame decodes");
}

}  // namespace media
