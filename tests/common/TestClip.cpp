/*
 * Generates pictures and sine tones in memory, encodes them and muxes them into one file.
 * WriteTestClip opens the encoders and adds their streams before it writes the header, then for
 * each picture encodes the image followed by enough sound to reach that picture's end, which keeps
 * the streams side by side in the file. Encode carries both kinds of data from encoder to
 * container and also drains the encoders before the trailer. ClipColour is the table shared by the
 * drawing code and by NearestClipColour, which turns a decoded colour back into an index.
 */
#include "tests/common/TestClip.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/media/FfmpegPtr.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace testing_support {
namespace {

std::string Text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Sends one picture or sound block (null to flush) and writes every packet the encoder gives back.
int Encode(AVCodecContext* encoder, AVFrame* frame, AVFormatContext* format, AVStream* stream) {
    // A null frame puts the encoder into draining, after which it takes no more input, so each
    // encoder is flushed once and last.
    int result = avcodec_send_frame(encoder, frame);
    if (result < 0) return result;
    media::PacketPtr packet = media::MakePacket();
    for (;;) {
        result = avcodec_receive_packet(encoder, packet.get());
        // EAGAIN means the encoder wants more input before it gives another packet, and EOF that
        // it is fully drained; both are normal ends of the loop.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
        if (result < 0) return result;
        // Without a duration an MP4's edit list ends at the last picture's start and hides it from readers.
        if (packet->duration == 0 && encoder->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
        // Encoder times count pictures or samples, while the container may have picked its own
        // unit when the header was written. With 10 pictures a second and a stream unit of 1/1000,
        // picture 3 becomes 300.
        av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the same one can
        // be filled again on the next round.
        result = av_interleaved_write_frame(format, packet.get());
        if (result < 0) return result;
    }
}

// The buffer must already hold width * height * 3 bytes, with no padding between rows. At a height
// of 120, rows 0 to 29 of a palette picture are white and the rest carry its colour.
void FillPicture(std::vector<std::uint8_t>& rgb, const ClipSpec& clipSpec, int index) {
    const int w = clipSpec.width, h = clipSpec.height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            if (clipSpec.pattern == ClipPattern::Moving) {
                // The casts wrap at 256, which keeps the gradient moving without end: x = 200 in
                // picture 20 gives 280, stored as 24.
                p[0] = static_cast<std::uint8_t>(x + index * 4);
                p[1] = static_cast<std::uint8_t>(y + index * 2);
                p[2] = static_cast<std::uint8_t>((x ^ y) + index);
            } else if (y < h / 4) {
                p[0] = p[1] = p[2] = 255;
            } else {
                const Rgb c = ClipColour(index);
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
    }
}

}  // namespace

Rgb ClipColour(int index) {
    static const Rgb kColours[kClipColourCount] = {
        {200, 30, 30},  {30, 200, 30},  {30, 30, 200},  {200, 200, 30}, {30, 200, 200},
        {200, 30, 200}, {120, 30, 30},  {30, 120, 30},  {30, 30, 120},  {120, 120, 30},
        {30, 120, 120}, {120, 30, 120}, {200, 120, 30}, {30, 200, 120}, {120, 30, 200},
        {200, 30, 120}, {120, 200, 30}, {30, 120, 200}, {40, 40, 40},   {200, 120, 200},
    };
    // The second remainder brings negative indices into range: -1 gives -1, then 19, while 23
    // gives 3.
    return kColours[((index % kClipColourCount) + kClipColourCount) % kClipColourCount];
}

int NearestClipColour(Rgb colour, int tolerance) {
    // The first match is returned. Two table entries differ by at least 80 in some channel, so
    // with a tolerance below 40 no more than one can match. The white of the top quarter is 55
    // away from the brightest channel value, so it gives -1 at the default tolerance.
    for (int i = 0; i < kClipColourCount; ++i) {
        const Rgb c = ClipColour(i);
        if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
            std::abs(c.b - colour.b) <= tolerance) {
            return i;
        }
    }
    return -1;
}

bool WriteTestClip(const std::string& path, const ClipSpec& clipSpec, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    AVFormatContext* raw = nullptr;
    int result = avformat_alloc_output_context2(&raw, nullptr, nullptr, path.c_str());
    if (result < 0 || !raw) return fail("no container for " + path);
    media::OutputFormatPtr format(raw);

    // A missing libx264 is not an error: MPEG-4 takes its place, and the settings below go by the
    // codec found, not by the one asked for.
    const AVCodec* videoCodec = clipSpec.h264 ? avcodec_find_encoder_by_name("libx264") : nullptr;
    if (!videoCodec) videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!videoCodec) return fail("no video encoder");
    media::CodecContextPtr video(avcodec_alloc_context3(videoCodec));
    video->width = clipSpec.width;
    video->height = clipSpec.height;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so a picture's index serves directly as its timestamp.
    video->time_base = AVRational{1, clipSpec.fps};
    video->framerate = AVRational{clipSpec.fps, 1};
    video->gop_size = clipSpec.gop;
    // Without B-frames, packets leave the encoder in display order.
    video->max_b_frames = 0;
    if (videoCodec->id == AV_CODEC_ID_MPEG4) {
        // Encodes at a constant quantiser of 2 instead of aiming at a bit rate.
        video->flags |= AV_CODEC_FLAG_QSCALE;
        video->global_quality = FF_QP2LAMBDA * 2;
    } else {
        av_opt_set(video->priv_data, "preset", "veryfast", 0);
    }
    // Containers such as MP4 keep the codec's setup data in their header instead of in the
    // packets. The flag has to be set before the encoder is opened, and the parameters copied
    // after it, because opening produces that data.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    result = avcodec_open2(video.get(), videoCodec, nullptr);
    if (result < 0) return fail("video encoder: " + Text(result));
    AVStream* videoStream = avformat_new_stream(format.get(), nullptr);
    avcodec_parameters_from_context(videoStream->codecpar, video.get());
    videoStream->time_base = video->time_base;

    // One entry per audio stream: its encoder, stream, block and tone.
    struct Track {
        media::CodecContextPtr audio;
        AVStream* stream = nullptr;
        media::FramePtr sound;
        std::int64_t samplesWritten = 0;
        double tone = 0;
    };
    std::vector<Track> tracks;
    if (clipSpec.sound) tracks.push_back(Track{{}, nullptr, {}, 0, clipSpec.tone});
    if (clipSpec.sound && clipSpec.secondTone > 0)
        tracks.push_back(Track{{}, nullptr, {}, 0, clipSpec.secondTone});
    for (Track& track : tracks) {
        // The comparison is case-sensitive. AAC takes floats with one plane per channel, MP2
        // interleaved 16-bit samples, and the sample loop below handles just these two layouts.
        const bool mp4 = path.size() > 4 && path.compare(path.size() - 4, 4, ".mp4") == 0;
        const AVCodec* audioCodec = avcodec_find_encoder(mp4 ? AV_CODEC_ID_AAC : AV_CODEC_ID_MP2);
        if (!audioCodec) return fail("no audio encoder");
        track.audio.reset(avcodec_alloc_context3(audioCodec));
        AVCodecContext* audio = track.audio.get();
        audio->sample_rate = 44100;
        audio->sample_fmt = mp4 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
        audio->bit_rate = 128000;
        av_channel_layout_default(&audio->ch_layout, 2);
        // One tick is one sample, so a block's timestamp is the number of samples before it.
        audio->time_base = AVRational{1, audio->sample_rate};
        if (format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        result = avcodec_open2(audio, audioCodec, nullptr);
        if (result < 0) return fail("audio encoder: " + Text(result));
        track.stream = avformat_new_stream(format.get(), nullptr);
        avcodec_parameters_from_context(track.stream->codecpar, audio);
        track.stream->time_base = audio->time_base;
    }

    result = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) return fail("cannot write " + path + ": " + Text(result));
    result = avformat_write_header(format.get(), nullptr);
    if (result < 0) return fail("header: " + Text(result));

    media::ScaleContextPtr scaler(sws_getContext(clipSpec.width, clipSpec.height, AV_PIX_FMT_RGB24,
                                                 clipSpec.width, clipSpec.height, AV_PIX_FMT_YUV420P,
                                                 SWS_BILINEAR, nullptr, nullptr, nullptr));
    media::FramePtr picture = media::MakeFrame();
    picture->width = clipSpec.width;
    picture->height = clipSpec.height;
    picture->format = AV_PIX_FMT_YUV420P;
    if (!scaler || av_frame_get_buffer(picture.get(), 0) < 0) return fail("picture buffer");
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(clipSpec.width) * clipSpec.height * 3);

    for (Track& track : tracks) {
        const AVCodecContext* audio = track.audio.get();
        track.sound = media::MakeFrame();
        AVFrame* sound = track.sound.get();
        // Opening the encoder sets its block length, 1024 samples for AAC and 1152 for MP2; 1024
        // stands in where an encoder names none.
        sound->nb_samples = audio->frame_size > 0 ? audio->frame_size : 1024;
        sound->format = audio->sample_fmt;
        sound->sample_rate = audio->sample_rate;
        av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
        if (av_frame_get_buffer(sound, 0) < 0) return fail("sound buffer");
    }

    for (int i = 0; i < clipSpec.frames; ++i) {
        FillPicture(rgb, clipSpec, i);
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a buffer of its own in that case, so drawing does not change a picture waiting to
        // be encoded.
        if (av_frame_make_writable(picture.get()) < 0) return fail("picture not writable");
        const std::uint8_t* source[1] = {rgb.data()};
        const int stride[1] = {clipSpec.width * 3};
        sws_scale(scaler.get(), source, stride, 0, clipSpec.height, picture->data, picture->linesize);
        picture->pts = i;
        result = Encode(video.get(), picture.get(), format.get(), videoStream);
        if (result < 0) return fail("video: " + Text(result));
        // Sound up to the end of this picture.
        for (Track& track : tracks) {
            AVCodecContext* audio = track.audio.get();
            AVFrame* sound = track.sound.get();
            std::int64_t& samplesWritten = track.samplesWritten;
            // Blocks are written whole, so sound may run past the picture by less than one block.
            // At 10 pictures a second and 1024 samples a block, picture 0 ends at 4410 and takes
            // five blocks (5120); picture 1 ends at 8820 and takes four more (9216).
            const std::int64_t soundEnd =
                static_cast<std::int64_t>(i + 1) * audio->sample_rate / clipSpec.fps;
            while (samplesWritten < soundEnd) {
                if (av_frame_make_writable(sound) < 0) return fail("sound not writable");
                for (int n = 0; n < sound->nb_samples; ++n) {
                    // The phase comes from the sample's position in the whole clip, so the tone
                    // runs on without a jump between blocks.
                    double v = 0.3 * std::sin(2.0 * std::numbers::pi * track.tone *
                                              double(samplesWritten + n) / audio->sample_rate);
                    // Finds the picture shown at this sample. With 10 pictures a second and
                    // burstEvery 5, sample 4410 falls in picture 1 and is silent, while sample
                    // 22050 falls in picture 5 and starts a burst.
                    const std::int64_t picture = (samplesWritten + n) * clipSpec.fps / audio->sample_rate;
                    if (clipSpec.burstEvery > 0 && picture % clipSpec.burstEvery != 0) v = 0;
                    for (int c = 0; c < 2; ++c) {
                        if (audio->sample_fmt == AV_SAMPLE_FMT_FLTP) {
                            reinterpret_cast<float*>(sound->data[c])[n] = static_cast<float>(v);
                        } else {
                            reinterpret_cast<std::int16_t*>(sound->data[0])[n * 2 + c] =
                                static_cast<std::int16_t>(v * 32767);
                        }
                    }
                }
                sound->pts = samplesWritten;
                samplesWritten += sound->nb_samples;
                result = Encode(audio, sound, format.get(), track.stream);
                if (result < 0) return fail("audio: " + Text(result));
            }
        }
    }
    // Encoders may hold back their last packets, so each is drained before the trailer closes the
    // file. After a failure the remaining tracks are skipped and the first error is the one
    // reported.
    result = Encode(video.get(), nullptr, format.get(), videoStream);
    for (Track& track : tracks) {
        if (result >= 0) result = Encode(track.audio.get(), nullptr, format.get(), track.stream);
    }
    if (result < 0) return fail("flush: " + Text(result));
    result = av_write_trailer(format.get());
    if (result < 0) return fail("trailer: " + Text(result));
    return true;
}

}  // namespace testing_support
