// The MP3 side of CAudioFileWriter with the program folder's lame_enc.so: what it writes decodes with FFmpeg
// to the tone and the length that went in, every frame is a constant-rate joint-stereo frame with the
// original bit and no header frame is left unfilled, whatever the blocks' lengths; without the library the
// file stays empty and nothing is held; blocks too short for a stereo frame encode nothing. The encoder
// library's own refusals (a chunk larger than its buffer, a stale handle) are checked against the library
// directly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "audio/CAudioFileWriter.h"
#include "platform/base/CString.h"
#include "platform/media/FfmpegPtr.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Module.h"
#include "tests/audio/FakeEncoderLibrary.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::TempDir;

// The rate is that of the encoder configuration checked further down (44100), so decoded sample
// counts compare directly with input frame counts.
constexpr int kRate = 44100;
constexpr double kToneHz = 1000.0;
// Half of full scale, so the peak is 16384 and the level of the sine is 20·log10(0.5/√2), about
// -9.03 dB.
constexpr double kAmplitude = 0.5;

// 2 s of a sine on both channels, 16-bit interleaved.
std::vector<BYTE> StereoSine(double seconds) {
    // The fraction of a frame is cut. 2.0 seconds give 88200 frames and 352800 bytes, at 4 bytes a
    // frame.
    const int frames = int(seconds * kRate);
    std::vector<BYTE> pcm(std::size_t(frames) * 4);
    for (int i = 0; i < frames; ++i) {
        const auto value = std::int16_t(
            std::lround(kAmplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * kToneHz * i / kRate)));
        for (int channel = 0; channel < 2; ++channel) {
            // Low byte first, as 16-bit PCM is stored, with the same value left and right. -2 is
            // 0xFFFE and becomes FE FF; the mask after the shift drops the copies of the sign bit.
            pcm[std::size_t(i) * 4 + channel * 2] = BYTE(value & 0xFF);
            pcm[std::size_t(i) * 4 + channel * 2 + 1] = BYTE((value >> 8) & 0xFF);
        }
    }
    return pcm;
}

// Points the program folder at the build's bin/ (where lame_enc.so is) or at an empty folder.
class ExecutableFolder {
public:
    // The override takes the path of an executable, not of a folder, so a file name is appended to
    // bin. The empty-folder test creates just the folder, with no such file in it.
    explicit ExecutableFolder(const std::filesystem::path& bin) {
        sys::SetExecutablePathOverride(CString((bin / "VexaVirtualCamera").c_str()));
    }
    // The override belongs to the whole process and is replaced here, so the object has to stay in
    // scope while a writer may still look for the library. The tests declare it ahead of their
    // writers.
    ~ExecutableFolder() { sys::SetExecutablePathOverride(CString()); }
};

std::filesystem::path BuiltBin() {
    return std::filesystem::path(testing_support::BuildAppDir()) / "bin";
}

// Unsigned bytes matter to the header checks: a plain char may be signed, and 0xFF would then
// compare as -1.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    const std::string text = testing_support::ReadFileBytes(path);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// How many of this process's descriptors refer to the file.
int OpenDescriptorsOf(const std::filesystem::path& file) {
    int count = 0;
    std::error_code error;
    // Entries of /proc/self/fd are symbolic links to what the descriptors refer to. The error-code
    // overloads keep a descriptor that disappears during the walk from throwing; its link then
    // reads as an empty path and matches nothing. The caller passes the path in the form the
    // kernel reports it.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code readError;
        if (std::filesystem::read_symlink(entry.path(), readError) == file) ++count;
    }
    return count;
}

// Encodes pcm in blocks whose byte lengths cycle through lengths.
std::filesystem::path EncodeInBlocks(const TempDir& temp, const std::vector<BYTE>& pcm,
                                     const std::vector<DWORD>& lengths) {
    const auto path = temp / "out.mp3";
    CAudioFileWriter writer;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a path.
    EXPECT_EQ(writer.OpenMp3(CString(path.c_str()).GetString()), 0);
    std::size_t offset = 0;
    for (std::size_t i = 0; offset < pcm.size(); ++i) {
        // The last block is cut to what is left: 352800 bytes in blocks of 8192 are 43 full blocks
        // and one of 544. lengths must not be empty, as it is the divisor, and needs a nonzero
        // entry or offset would stay put for good.
        const DWORD length = DWORD(std::min<std::size_t>(lengths[i % lengths.size()], pcm.size() - offset));
        EXPECT_EQ(writer.EncodeMp3(pcm.data() + offset, length), 0) << "block at " << offset;
        offset += length;
    }
    EXPECT_EQ(writer.CloseMp3(), 0);
    return path;
}

// opened stays false on the early returns and goes back to false on a sample format the decoder
// loop doesn't know, so a caller checks it before trusting the rest. left holds the first channel
// alone, scaled to the range -1 to 1.
struct DecodedAudio {
    bool opened = false;
    int rate = 0;
    int channels = 0;
    std::vector<float> left;
};

DecodedAudio DecodeWithFfmpeg(const std::filesystem::path& path) {
    DecodedAudio out;
    AVFormatContext* raw = nullptr;
    // On failure avformat_open_input frees what it allocated, so the raw pointer needs no release
    // here. After success ownership goes to the smart pointer at once, which covers the returns
    // below.
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return out;
    media::InputFormatPtr input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) return out;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return out;
    const AVCodecParameters* parameters = input->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    // An unknown codec leaves the decoder null, and the next condition catches that before it
    // touches either pointer.
    media::CodecContextPtr decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return out;
    out.opened = true;
    media::PacketPtr packet = media::MakePacket();
    media::FramePtr frame = media::MakeFrame();
    // Takes all the frames the decoder has ready. One packet may yield none or several, and the
    // loop stops as soon as the decoder wants more input or has reached its end.
    auto drain = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            out.rate = frame->sample_rate;
            // Set before the samples are copied, because the interleaved formats below use the
            // channel count as their stride.
            out.channels = frame->ch_layout.nb_channels;
            for (int i = 0; i < frame->nb_samples; ++i) {
                // In planar formats data[0] is the left channel by itself. In interleaved ones
                // left sample i lies at i times the channel count, so sample 3 of a stereo frame
                // is element 6.
                switch (frame->format) {
                    case AV_SAMPLE_FMT_FLTP:
                        out.left.push_back(reinterpret_cast<const float*>(frame->data[0])[i]);
                        break;
                    case AV_SAMPLE_FMT_FLT:
                        out.left.push_back(reinterpret_cast<const float*>(frame->data[0])[i * out.channels]);
                        break;
                    case AV_SAMPLE_FMT_S16P:
                        // Dividing by 32768 maps the lowest 16-bit value to exactly -1.0, the
                        // scale the float formats already have.
                        out.left.push_back(reinterpret_cast<const std::int16_t*>(frame->data[0])[i] /
                                           32768.0f);
                        break;
                    case AV_SAMPLE_FMT_S16:
                        out.left.push_back(
                            reinterpret_cast<const std::int16_t*>(frame->data[0])[i * out.channels] /
                            32768.0f);
                        break;
                    default:
                        // opened is set to true just once, before decoding starts, so a later
                        // drain can't undo this.
                        out.opened = false;
                        return;
                }
            }
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        // Draining right after each accepted packet makes room in the decoder for the next one.
        // The packet is unreferenced in either case, since av_read_frame hands out a new reference
        // on each turn.
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) == 0) drain();
        av_packet_unref(packet.get());
    }
    // A null packet tells the decoder that the input has ended. It then gives out the frames it
    // still holds, which would otherwise be missing from the length.
    avcodec_send_packet(decoder.get(), nullptr);
    drain();
    return out;
}

// The first fault of the frame sequence, or empty: every frame MPEG-1 layer III without CRC (FF FB), 192
// kbit/s at 44.1 kHz (B0, or B2 with the padding bit), joint stereo with the original bit, none of them a
// header frame, whether it carries the stream's figures or waits blank for them.
std::string FrameFault(const std::vector<std::uint8_t>& bytes, int* frames) {
    *frames = 0;
    // Nothing searches for a sync word: the next frame is expected exactly where the length of
    // this one ends. A stray byte between two frames therefore shows up as a sync fault.
    std::size_t position = 0;
    while (position < bytes.size()) {
        // The four header bytes have to be there before h[0] to h[3] are read.
        if (bytes.size() - position < 4) return "a partial header at " + std::to_string(position);
        const std::uint8_t* h = bytes.data() + position;
        const std::string where = " at frame " + std::to_string(*frames);
        if (h[0] != 0xFF || h[1] != 0xFB) return "sync and version" + where;
        // The mask clears the padding bit, so B2 and B0 both compare as B0.
        if ((h[2] & 0xFD) != 0xB0) return "bit rate and sample rate" + where;
        // The top two bits of the fourth byte are the channel mode, and 01 is joint stereo.
        if ((h[3] >> 6) != 1) return "not joint stereo" + where;
        if (!(h[3] & 0x04)) return "no original bit" + where;
        // The frame length in bytes, in integer arithmetic: 27648000 / 44100 is 626.9, cut to 626,
        // and a set padding bit makes it 627.
        const std::size_t length = 144 * 192000 / 44100 + ((h[2] >> 1) & 1);
        // This also guards the reads below: with a whole frame present, the tag search and the
        // bytes up to h + 36 stay inside the buffer.
        if (bytes.size() - position < length) return "a cut frame" + where;
        const std::string body(reinterpret_cast<const char*>(h), length);
        if (body.find("Info") != std::string::npos || body.find("Xing") != std::string::npos)
            return "a header frame" + where;
        // A header frame reserved for figures known at the end holds nothing but zeros until it is filled in;
        // a frame of the tone never has blank side information (32 bytes in MPEG-1 stereo).
        if (std::all_of(h + 4, h + 36, [](std::uint8_t b) { return b == 0; })) return "a blank frame" + where;
        position += length;
        // Counted after all the checks have passed, so on a fault the number is both the count of
        // good frames and the zero-based index of the bad one.
        ++*frames;
    }
    return {};
}

// Level of samples from (included) to to (excluded) against a full scale of 1.0. Ten times the
// logarithm of the mean square equals twenty times that of its root, so no square root is taken.
// The range must not be empty.
double RmsDb(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return 10.0 * std::log10(sum / double(to - from));
}

// Counts sign changes, two to a cycle: about 2000 of them in one second are 1000 Hz. Zero counts
// as positive, so a sample of exactly zero between a negative and a positive one makes one
// crossing and not two.
double ToneHz(const std::vector<float>& samples, std::size_t from, std::size_t to, int rate) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    return crossings / 2.0 / (double(to - from) / rate);
}

}  // namespace

TEST(AudioFileWriterMp3, DecodesToTheSameToneLengthAndLevelWhateverTheBlocks) {
    ExecutableFolder folder(BuiltBin());
    const std::vector<BYTE> pcm = StereoSine(2.0);
    // The RMS of a sine is its amplitude over √2; this is the value RmsDb should find again after
    // decoding.
    const double inputDb = 20.0 * std::log10(kAmplitude / std::sqrt(2.0));
    struct Case {
        const char* name;
        // Byte lengths. The ones used are multiples of 4, so no block ends inside a stereo frame
        // and no samples are lost between blocks. With an encoder chunk of 2304 samples, a block
        // of 13824 bytes is exactly three chunks, while one of 8192 is a full chunk and a rest of
        // 1792 samples.
        std::vector<DWORD> lengths;
    };
    const Case cases[] = {
        {"blocks of 8192", {8192}},
        {"alternating lengths", {8192, 12700, 4, 13824, 1028}},
        // Many encoder chunks at once: the block is fed a chunk at a time into a buffer sized for one.
        {"the whole clip in one block", {DWORD(pcm.size())}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const auto path = EncodeInBlocks(temp, pcm, c.lengths);
        int frames = 0;
        EXPECT_EQ(FrameFault(FileBytes(path), &frames), "");
        // An MPEG-1 layer III frame holds 1152 samples per channel, so 88200 of them fill about
        // 76.6 frames. The bound leaves a margin below that.
        EXPECT_GT(frames, 70);

        const DecodedAudio decoded = DecodeWithFfmpeg(path);
        ASSERT_TRUE(decoded.opened);
        EXPECT_EQ(decoded.rate, kRate);
        EXPECT_EQ(decoded.channels, 2);
        // The encoder adds delay and fills up its last frame, so the length can't match exactly.
        // 0.1 s is 4410 samples, a little under four frames.
        EXPECT_NEAR(double(decoded.left.size()) / kRate, 2.0, 0.1);
        ASSERT_GT(decoded.left.size(), std::size_t(kRate));
        // The middle second, clear of the encoder's delay and the flushed tail.
        const std::size_t from = kRate / 2;
        const std::size_t to = from + kRate;
        // Half a percent is 5 Hz, far more than the one crossing that may fall on either side of
        // the range's ends.
        EXPECT_NEAR(ToneHz(decoded.left, from, to, kRate), kToneHz, kToneHz * 0.005);
        EXPECT_NEAR(RmsDb(decoded.left, from, to), inputDb, 1.0);
    }
}

TEST(AudioFileWriterMp3, BlocksWithoutAWholeStereoFrameEncodeNothing) {
    ExecutableFolder folder(BuiltBin());
    TempDir temp;
    const std::vector<BYTE> pcm = StereoSine(0.01);
    // The file of a stream that got no samples at all: the flush of an empty encoder.
    std::vector<std::uint8_t> empty;
    {
        CAudioFileWriter writer;
        ASSERT_EQ(writer.OpenMp3(CString((temp / "empty.mp3").c_str()).GetString()), 0);
        ASSERT_EQ(writer.CloseMp3(), 0);
        // Read while the writer still exists, so the bytes must have reached the file by the time
        // CloseMp3 returns.
        empty = FileBytes(temp / "empty.mp3");
    }
    // 1 byte is no sample; 2 and 3 bytes are a left sample without its right one.
    for (DWORD length : {1u, 2u, 3u}) {
        SCOPED_TRACE("block of " + std::to_string(length) + " bytes");
        // The same path serves all three rounds, so the size of 0 checked below also expects the
        // open to drop what the previous round left there.
        const auto path = temp / "short.mp3";
        CAudioFileWriter writer;
        ASSERT_EQ(writer.OpenMp3(CString(path.c_str()).GetString()), 0);
        // A block too short for a frame is accepted with 0. That differs from a null pointer or a
        // length of 0, which are answered with 1.
        EXPECT_EQ(writer.EncodeMp3(pcm.data(), length), 0);
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
        EXPECT_EQ(writer.CloseMp3(), 0);
        EXPECT_EQ(FileBytes(path), empty);
    }
}

TEST(AudioFileWriterMp3, WithoutTheLibraryTheFileStaysEmptyAndNothingIsHeld) {
    TempDir temp;
    // The folder exists but is empty, so the lookup fails for want of the library and not of the
    // folder.
    std::filesystem::create_directories(temp / "bin");
    ExecutableFolder folder(temp / "bin");
    const auto path = temp / "out.mp3";
    const std::vector<BYTE> pcm = StereoSine(0.1);

    CAudioFileWriter writer;
    // The open fails and yet the file is there afterwards, with no bytes in it. Callers can't take
    // the file's existence as a sign that encoding started.
    EXPECT_EQ(writer.OpenMp3(CString(path.c_str()).GetString()), 1);
    ASSERT_TRUE(std::filesystem::exists(path));
    // Released at once, not when the writer goes.
    EXPECT_EQ(OpenDescriptorsOf(path), 0);
    EXPECT_EQ(writer.EncodeMp3(pcm.data(), DWORD(pcm.size())), 1);
    EXPECT_EQ(writer.CloseMp3(), 1);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(AudioFileWriterMp3, AnswersOneWhenThereIsNothingToEncodeOrClose) {
    ExecutableFolder folder(BuiltBin());
    TempDir temp;
    const std::vector<BYTE> pcm = StereoSine(0.05);
    CAudioFileWriter writer;
    EXPECT_EQ(writer.EncodeMp3(pcm.data(), DWORD(pcm.size())), 1) << "before any open";
    EXPECT_EQ(writer.CloseMp3(), 1) << "before any open";
    // The writer stays usable after this failure: the same object opens a good path below.
    EXPECT_EQ(writer.OpenMp3(CString((temp / "no-such-folder" / "out.mp3").c_str()).GetString()), 1)
        << "a file that cannot be made";
    EXPECT_EQ(writer.EncodeMp3(pcm.data(), DWORD(pcm.size())), 1) << "after a failed open";

    const auto path = temp / "out.mp3";
    ASSERT_EQ(writer.OpenMp3(CString(path.c_str()).GetString()), 0);
    // Refused calls must not end the stream, which is why the close after them still answers 0.
    EXPECT_EQ(writer.EncodeMp3(nullptr, 4), 1) << "no data";
    EXPECT_EQ(writer.EncodeMp3(pcm.data(), 0), 1) << "no data";
    EXPECT_EQ(writer.CloseMp3(), 0);
    EXPECT_EQ(OpenDescriptorsOf(path), 0);
    EXPECT_EQ(writer.CloseMp3(), 1) << "closed twice";
    EXPECT_EQ(writer.EncodeMp3(pcm.data(), DWORD(pcm.size())), 1) << "after the close";
}

TEST(AudioFileWriterMp3, TheLibraryRefusesMoreThanOneChunkAndUnknownStreams) {
    HMODULE library = LoadLibrary(CString((BuiltBin() / "lame_enc.so").c_str()).GetString());
    ASSERT_NE(library, nullptr);
    // The functions are found by their exported names, so a renamed export gives a null pointer
    // here and is caught by the check below instead of crashing in the first call.
    auto init = reinterpret_cast<BEINITSTREAM>(GetProcAddress(library, "beInitStream"));
    auto encode = reinterpret_cast<BEENCODECHUNK>(GetProcAddress(library, "beEncodeChunk"));
    auto deinit = reinterpret_cast<BEDEINITSTREAM>(GetProcAddress(library, "beDeinitStream"));
    auto close = reinterpret_cast<BECLOSESTREAM>(GetProcAddress(library, "beCloseStream"));
    ASSERT_TRUE(init && encode && deinit && close);

    // Zeroed first, so the fields not set below reach the library as 0.
    BE_CONFIG config{};
    config.dwConfig = BE_CONFIG_LAME;
    config.LHV1.dwStructVersion = 1;
    config.LHV1.dwStructSize = sizeof(BE_CONFIG);
    config.LHV1.dwSampleRate = 44100;
    config.LHV1.nMode = BE_MP3_MODE_JSTEREO;
    config.LHV1.dwBitrate = 192;
    config.LHV1.dwMpegVersion = MPEG1;
    std::uint32_t samples = 0, bufferSize = 0;
    HBE_STREAM stream = 0;

    // Both bad records are copies of the good one with a single field changed, so the error code
    // can only come from that field.
    BE_CONFIG wrongKind = config;
    wrongKind.dwConfig = 0;
    EXPECT_EQ(init(&wrongKind, &samples, &bufferSize, &stream), BE_ERR_INVALID_FORMAT);
    BE_CONFIG shortRecord = config;
    // One byte less than the 332 of the full record.
    shortRecord.LHV1.dwStructSize = 331;
    EXPECT_EQ(init(&shortRecord, &samples, &bufferSize, &stream), BE_ERR_INVALID_FORMAT_PARAMETERS);

    ASSERT_EQ(init(&config, &samples, &bufferSize, &stream), BE_ERR_SUCCESSFUL);
    // Samples are counted over both channels: 1152 for each side of one stereo frame of MP3.
    EXPECT_EQ(samples, 2304u);
    EXPECT_EQ(bufferSize, 8640u);
    // One stereo frame more than a chunk, so the refused call still points at real data: 2306
    // samples.
    std::vector<std::int16_t> pcm(samples + 2, 1000);
    // The output buffer is exactly the size the library gave: AddressSanitizer sees any write past it.
    std::vector<std::uint8_t> output(bufferSize);
    // Starts at 1 so that the 0 expected after the refusal must have been written by the library.
    std::uint32_t bytesOut = 1;
    EXPECT_EQ(encode(stream, samples + 2, pcm.data(), output.data(), &bytesOut), BE_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(bytesOut, 0u);
    // Runs on the stream that has just refused a call, and so shows that the refusal did no
    // lasting harm to it.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(encode(stream, samples, pcm.data(), output.data(), &bytesOut), BE_ERR_SUCCESSFUL);
    // The order matters: deinit writes the encoder's remaining bytes and needs a live handle, and
    // close ends the handle. Both calls after that get the invalid-handle error.
    EXPECT_EQ(deinit(stream, output.data(), &bytesOut), BE_ERR_SUCCESSFUL);
    EXPECT_EQ(close(stream), BE_ERR_SUCCESSFUL);
    EXPECT_EQ(encode(stream, samples, pcm.data(), output.data(), &bytesOut), BE_ERR_INVALID_HANDLE);
    EXPECT_EQ(close(stream), BE_ERR_INVALID_HANDLE);
    // Last, because the function pointers above lead into the library's code.
    FreeLibrary(library);
}

// ---- Against the recording stand-in library ----

namespace {

class FakeEncoder {
public:
    FakeEncoder() : m_folder(testing_support::BuildFile("FAKE_ENCODER_BIN")) {
        m_library = LoadLibrary(
            CString((std::string(testing_support::BuildFile("FAKE_ENCODER_BIN")) + "/lame_enc.so").c_str())
                .GetString());
        if (m_library) {
            auto stateOf =
                reinterpret_cast<FakeEncoderStateFunc>(GetProcAddress(m_library, "FakeEncoderStateOf"));
            m_state = stateOf ? stateOf() : nullptr;
        }
        // Cleared for each object, so that counts and planned failures from an earlier case don't
        // carry over.
        if (m_state) *m_state = FakeEncoderState{};
    }
    ~FakeEncoder() {
        if (m_library) FreeLibrary(m_library);
    }
    // Null if the library or its state function was not found, so the tests assert on it first.
    // The pointer leads into the library and must not be used once this object is gone.
    FakeEncoderState* state() { return m_state; }

private:
    // First member, so the folder is already redirected when the constructor body loads the
    // library, and is switched back after the destructor body has released it.
    ExecutableFolder m_folder;
    HMODULE m_library = nullptr;
    FakeEncoderState* m_state = nullptr;
};

}  // namespace

TEST(AudioFileWriterMp3, StartsTheStreamWithTheConfigurationRecordByteForByte) {
    FakeEncoder fake;
    ASSERT_NE(fake.state(), nullptr);
    TempDir temp;
    CAudioFileWriter writer;
    ASSERT_EQ(writer.OpenMp3(CString((temp / "out.mp3").c_str()).GetString()), 0);
    ASSERT_EQ(fake.state()->initCalls, 1);

    // A place in the record as raw bytes. Comparing bytes and not members also reveals a field
    // that has moved or a gap that isn't zero.
    struct Field {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
    };
    // Every field not listed here is 0, the quality word and the reserved bytes included.
    const Field fields[] = {
        {"configuration kind", 0, 256},
        {"structure version", 4, 1},
        {"structure size", 8, 332},
        {"sample rate", 12, 44100},
        {"mode", 20, 1},
        {"bit rate", 24, 192},
        {"preset", 32, 4},
        {"MPEG version", 36, 1},
        {"original bit", 60, 1},
        {"write VBR header", 64, 1},
        {"no bit reservoir", 84, 1},
    };
    std::uint8_t expected[332] = {};
    for (const Field& field : fields)
        for (int i = 0; i < 4; ++i) expected[field.offset + i] = std::uint8_t(field.value >> (8 * i));
    std::uint8_t got[332];
    std::memcpy(got, &fake.state()->config, sizeof got);
    for (std::size_t i = 0; i < sizeof got; ++i) {
        // Looks up the field a byte belongs to, for the message alone: byte 13 is reported as part
        // of the sample rate, while a byte outside the table gets just its number.
        const Field* field = nullptr;
        for (const Field& f : fields)
            if (i >= f.offset && i < f.offset + 4) field = &f;
        EXPECT_EQ(got[i], expected[i]) << "byte " << i << (field ? std::string(" of ") + field->name : "");
    }
    EXPECT_EQ(writer.CloseMp3(), 0);
}

TEST(AudioFileWriterMp3, FeedsAtMostOneChunkPerCallOnWholeStereoFrames) {
    struct Case {
        const char* name;
        DWORD blockBytes;
        // The samples expected in successive calls for one block, both channels counted. 4402
        // bytes are 2201 samples; the last has no right partner, so 2200 remain and go out as
        // 1000, 1000 and 200.
        std::vector<std::uint32_t> chunks;
    };
    // The stand-in's chunk is 1000 samples (500 stereo frames).
    const Case cases[] = {
        {"one chunk", 2000, {1000}},
        {"two chunks and a rest", 4400, {1000, 1000, 200}},
        {"a trailing left sample dropped", 4402, {1000, 1000, 200}},
        {"a trailing odd byte dropped", 4401, {1000, 1000, 200}},
        {"a single frame", 4, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEncoder fake;
        ASSERT_NE(fake.state(), nullptr);
        TempDir temp;
        const auto path = temp / "out.mp3";
        std::vector<BYTE> pcm(c.blockBytes);
        // Each 16-bit sample holds its own index, so the first sample of a chunk tells where in
        // the block the chunk began. The largest index, 2200, fits a signed sample.
        for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
            pcm[i] = BYTE((i / 2) & 0xFF);
            pcm[i + 1] = BYTE((i / 2) >> 8);
        }
        {
            CAudioFileWriter writer;
            ASSERT_EQ(writer.OpenMp3(CString(path.c_str()).GetString()), 0);
            // Twice, so that the second block reuses the copy of the first.
            ASSERT_EQ(writer.EncodeMp3(pcm.data(), c.blockBytes), 0);
            ASSERT_EQ(writer.EncodeMp3(pcm.data(), c.blockBytes), 0);
            ASSERT_EQ(writer.CloseMp3(), 0);
        }
        const FakeEncoderState& state = *fake.state();
        // ASSERT, because the loop below uses this count as the index into the recorded arrays.
        ASSERT_EQ(state.chunkCalls, int(2 * c.chunks.size()));
        std::uint32_t samples = 0;
        for (int i = 0; i < state.chunkCalls; ++i) {
            const std::size_t k = std::size_t(i) % c.chunks.size();
            EXPECT_EQ(state.chunkSamples[i], c.chunks[k]) << "call " << i;
            // Where the chunk should begin. It returns to 0 with the second block, which sends the
            // same data again: 4400 bytes give the starts 0, 1000, 2000, 0, 1000, 2000.
            const std::uint32_t start = k == 0 ? 0 : samples;
            EXPECT_EQ(state.firstSamples[i], std::int16_t(start))
                << "call " << i << " starts where the last ended";
            samples = start + c.chunks[k];
        }
        // One output byte per sample from the stand-in, then its 7-byte tail.
        std::uint32_t total = 0;
        for (std::uint32_t chunk : c.chunks) total += chunk;
        // Two blocks and the tail: for 4400 bytes that is 2 · 2200 + 7 = 4407.
        EXPECT_EQ(std::filesystem::file_size(path), 2 * total + 7);
        EXPECT_EQ(state.deinitCalls, 1);
        EXPECT_EQ(state.closeCalls, 1);
    }
}

TEST(AudioFileWriterMp3, AFailingEncoderOrStreamStartReleasesEverythingAtOnce) {
    const std::vector<BYTE> pcm = StereoSine(0.1);
    {
        SCOPED_TRACE("an encoder error in the second chunk");
        FakeEncoder fake;
        ASSERT_NE(fake.state(), nullptr);
        // Counted from zero, so the second call fails. It is set after the constructor has cleared
        // the state and before the writer encodes.
        fake.state()->failAtChunk = 1;
        TempDir temp;
        const auto path = temp / "out.mp3";
        CAudioFileWriter writer;
        ASSERT_EQ(writer.OpenMp3(CString(path.c_str()).GetString()), 0);
        EXPECT_EQ(writer.EncodeMp3(pcm.data(), 8000), 1);
        EXPECT_EQ(fake.state()->chunkCalls, 2) << "nothing is fed after the failure";
        EXPECT_EQ(fake.state()->closeCalls, 1);
        EXPECT_EQ(OpenDescriptorsOf(path), 0);
        EXPECT_EQ(std::filesystem::file_size(path), 1000u) << "the first chunk's output stays";
        // The stream is already gone, so this call and the close below answer 1 without reaching
        // the library.
        EXPECT_EQ(writer.EncodeMp3(pcm.data(), 8000), 1);
        EXPECT_EQ(fake.state()->chunkCalls, 2);
        EXPECT_EQ(writer.CloseMp3(), 1);
        // After an encoder error the stream is closed without being flushed, and the later
        // CloseMp3 doesn't close it a second time.
        EXPECT_EQ(fake.state()->deinitCalls, 0);
        EXPECT_EQ(fake.state()->closeCalls, 1);
    }
    {
        SCOPED_TRACE("a stream that does not start");
        FakeEncoder fake;
        ASSERT_NE(fake.state(), nullptr);
        // Makes the library's start call fail, so the writer has an open file and a loaded library
        // but no stream to give back.
        fake.state()->initResult = BE_ERR_INVALID_FORMAT;
        TempDir temp;
        const auto path = temp / "out.mp3";
        CAudioFileWriter writer;
        EXPECT_EQ(writer.OpenMp3(CString(path.c_str()).GetString()), 1);
        EXPECT_EQ(OpenDescriptorsOf(path), 0);
        EXPECT_EQ(writer.EncodeMp3(pcm.data(), 8000), 1);
        EXPECT_EQ(writer.CloseMp3(), 1);
        EXPECT_EQ(fake.state()->chunkCalls, 0);
        EXPECT_EQ(fake.state()->closeCalls, 0) << "a stream that never started is not closed";
    }
}
