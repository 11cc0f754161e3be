// Reads a written media file back through FFmpeg for the tests of the video writer: its container and the
// length its header gives, and per stream the codec, the packets' time stamps in milliseconds, where the
// stream ends and the number of frames that decode. Test thread only; link platform_media.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/FfmpegPtr.h"

namespace testing_support {

struct StreamReadBack {
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0;
    int height = 0;
    std::vector<std::int64_t> packetMs;  // presentation times of the packets, in file order
    // Where the stream's content ends, in milliseconds: the latest packet time plus that packet's length
    // (for video without a stored length, one frame at the stream's frame rate).
    double endMs = 0;
    int decodedFrames = 0;
    // The mean luma of the first decoded picture's top and bottom rows (8-bit planar formats), -1 when none.
    int firstTopLuma = -1;
    int firstBottomLuma = -1;
};

struct MediaReadBack {
    bool opened = false;
    std::string container;
    // The length the container's header gives, 0 when it gives none.
    double headerMs = 0;
    std::vector<StreamReadBack> streams;

    const StreamReadBack* First(AVMediaType type) const {
        for (const auto& stream : streams) {
            if (stream.type == type) return &stream;
        }
        return nullptr;
    }
};

inline MediaReadBack ReadMediaBack(const std::string& path) {
    MediaReadBack result;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return result;
    media::InputFormatPtr input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) return result;
    result.opened = true;
    result.container = input->iformat->name;
    if (input->duration != AV_NOPTS_VALUE && input->duration > 0)
        result.headerMs = static_cast<double>(input->duration) * 1000.0 / AV_TIME_BASE;
    std::vector<media::CodecContextPtr> decoders;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* parameters = input->streams[i]->codecpar;
        StreamReadBack stream;
        stream.type = parameters->codec_type;
        stream.codec = parameters->codec_id;
        stream.width = parameters->width;
        stream.height = parameters->height;
        result.streams.push_back(stream);
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        media::CodecContextPtr decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
        if (decoder && (avcodec_parameters_to_context(decoder.get(), parameters) < 0 ||
                        avcodec_open2(decoder.get(), codec, nullptr) < 0)) {
            decoder.reset();
        }
        decoders.push_back(std::move(decoder));
    }
    media::PacketPtr packet = media::MakePacket();
    media::FramePtr frame = media::MakeFrame();
    auto drain = [&](unsigned index) {
        while (avcodec_receive_frame(decoders[index].get(), frame.get()) == 0) {
            StreamReadBack& stream = result.streams[index];
            const bool planar8 = frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P;
            if (stream.decodedFrames++ == 0 && stream.type == AVMEDIA_TYPE_VIDEO && planar8) {
                auto rowMean = [&frame](int y) {
                    long sum = 0;
                    const std::uint8_t* row = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
                    for (int x = 0; x < frame->width; ++x) sum += row[x];
                    return int(sum / frame->width);
                };
                stream.firstTopLuma = rowMean(0);
                stream.firstBottomLuma = rowMean(frame->height - 1);
            }
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        const unsigned index = static_cast<unsigned>(packet->stream_index);
        if (index < result.streams.size()) {
            const AVStream* stream = input->streams[index];
            const AVRational base = stream->time_base;
            StreamReadBack& back = result.streams[index];
            back.packetMs.push_back(av_rescale_q(packet->pts, base, AVRational{1, 1000}));
            double lengthMs = packet->duration > 0 ? packet->duration * av_q2d(base) * 1000.0 : 0.0;
            const AVRational rate =
                stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
            if (lengthMs <= 0 && back.type == AVMEDIA_TYPE_VIDEO && rate.num > 0)
                lengthMs = 1000.0 / av_q2d(rate);
            back.endMs = std::max(back.endMs, packet->pts * av_q2d(base) * 1000.0 + lengthMs);
            if (decoders[index] && avcodec_send_packet(decoders[index].get(), packet.get()) >= 0)
                drain(index);
        }
        av_packet_unref(packet.get());
    }
    for (unsigned i = 0; i < decoders.size(); ++i) {
        if (decoders[i] && avcodec_send_packet(decoders[i].get(), nullptr) >= 0) drain(i);
    }
    return result;
}

}  // namespace testing_support
