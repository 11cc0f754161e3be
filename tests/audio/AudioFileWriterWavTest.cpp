// The WAV side of CAudioFileWriter: the bytes of a written file chunk by chunk, libsndfile reading the
// samples back, reading a file, a resource and a memory block (whose reads advance), and a table of broken
// files that fail with E_FAIL and leave nothing open (the leak checker sees what is not freed).
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/CAudioFileWriter.h"
#include "platform/base/CString.h"
#include "platform/sys/ResourceRegistry.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::TempDir;
using Bytes = std::vector<std::uint8_t>;

// Adds the characters alone, with no length and no terminator, which is what a four-character
// chunk name needs.
void Append(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}
// RIFF numbers are stored low byte first: 44100 goes out as 44 AC 00 00.
void Append32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}
void Append16(Bytes& out, std::uint16_t value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

Bytes FileBytes(const std::filesystem::path& path) {
    const std::string text = testing_support::ReadFileBytes(path);
    return Bytes(text.begin(), text.end());
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    testing_support::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

// Returned by value. In calls such as Name(path).GetString() the temporary lives until the whole
// call has ended, so the pointer is good for that call but must not be kept.
CString Name(const std::filesystem::path& path) {
    return CString(path.c_str());
}

WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits) {
    // Bytes per frame over all channels: 2 · 16 / 8 = 4, and with 44100 frames a second the byte
    // rate is 176400.
    const WORD block = WORD(channels * bits / 8);
    return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * block, block, bits, 0};
}

// A format with two extra bytes after the 18 (an ADPCM-like record: samples per block).
struct FormatWithExtra {
    WAVEFORMATEX base;
    // Must follow the base without a gap, because the tests pass a pointer to the base alone and
    // expect these bytes to be found behind it. The last field of the base has to give their
    // number, 2.
    std::uint8_t extra[2];
};

Bytes Samples(std::size_t count) {
    Bytes samples(count);
    // The step is odd, so 256 bytes in a row are all different (11, 48, 85 and on). A lost,
    // doubled or shifted byte therefore changes the comparison.
    for (std::size_t i = 0; i < count; ++i) samples[i] = std::uint8_t(i * 37 + 11);
    return samples;
}

// The ASSERTs here end this helper and not the test that called it. A failed write is still
// recorded, and the caller's own checks then run on what is there.
void WriteWav(const std::filesystem::path& path, const WAVEFORMATEX* format, const Bytes& samples) {
    CAudioFileWriter writer;
    ASSERT_EQ(writer.Open(Name(path).GetString(), format, CAudioFileWriter::kModeWrite), S_OK);
    // Two writes, so that the data chunk grows across calls.
    const std::size_t half = samples.size() / 2;
    UINT written = 0;
    // The first half goes through Write, which reports a count, and the second through WriteRaw,
    // which doesn't. Five samples are split into 2 and 3.
    ASSERT_EQ(writer.Write(UINT(half), samples.data(), &written), S_OK);
    EXPECT_EQ(written, half);
    ASSERT_EQ(writer.WriteRaw(samples.data() + half, DWORD(samples.size() - half)), S_OK);
    ASSERT_EQ(writer.Close(), S_OK);
}

// A well-formed PCM file built by hand, to be broken by the table below.
Bytes HandMadeWav(const Bytes& samples) {
    // Offsets that the broken variants rely on: RIFF size at 4, form type at 8, format size at 16,
    // format at 20, data name at 36, data size at 40, samples at 44. There is no fact chunk and no
    // pad byte, so the sample count should be even.
    Bytes out;
    Append(out, "RIFF");
    // Counts what follows this field: the form type, the whole format chunk, the data header and
    // the samples. For 16 samples that is 52 in a file of 60 bytes.
    Append32(out, std::uint32_t(4 + 24 + 8 + samples.size()));
    Append(out, "WAVE");
    Append(out, "fmt ");
    Append32(out, 16);
    Append16(out, 1);
    Append16(out, 2);
    Append32(out, 44100);
    Append32(out, 176400);
    Append16(out, 4);
    Append16(out, 16);
    Append(out, "data");
    Append32(out, std::uint32_t(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

}  // namespace

TEST(AudioFileWriterWav, WritesTheChunksInOrderWithTheirSizesAndTheFactValueCleared) {
    TempDir temp;
    const Bytes samples = Samples(5);  // odd: the data chunk is followed by a pad byte

    const WAVEFORMATEX pcm = Pcm(1, 8000, 8);
    WriteWav(temp / "pcm.wav", &pcm, samples);
    Bytes expected;
    Append(expected, "RIFF");
    // Form type, format chunk, fact chunk, data header, five samples and the pad byte: 54, in a
    // file of 62 bytes.
    Append32(expected, 4 + 24 + 12 + 8 + 5 + 1);
    Append(expected, "WAVE");
    Append(expected, "fmt ");
    // For PCM the chunk stops after the bits per sample; the extra-size field of WAVEFORMATEX
    // isn't written.
    Append32(expected, 16);
    Append16(expected, 1);
    Append16(expected, 1);
    Append32(expected, 8000);
    Append32(expected, 8000);
    Append16(expected, 1);
    Append16(expected, 8);
    Append(expected, "fact");
    Append32(expected, 4);
    Append32(expected, 0);
    Append(expected, "data");
    // The data size is 5 and leaves out the pad byte, although the RIFF size above includes it.
    Append32(expected, 5);
    expected.insert(expected.end(), samples.begin(), samples.end());
    expected.push_back(0);
    EXPECT_EQ(FileBytes(temp / "pcm.wav"), expected);

    // Not PCM: the whole record with its extra bytes.
    const FormatWithExtra adpcm{{0x11, 1, 8000, 4055, 256, 4, 2}, {0xF9, 0x01}};
    WriteWav(temp / "adpcm.wav", &adpcm.base, Samples(4));
    expected.clear();
    Append(expected, "RIFF");
    // The format chunk takes 28 bytes here, 8 of header and 20 of record. Four samples are an even
    // count, so no pad byte follows.
    Append32(expected, 4 + 28 + 12 + 8 + 4);
    Append(expected, "WAVE");
    Append(expected, "fmt ");
    // The 18 bytes of WAVEFORMATEX, this time with the extra-size field, and the 2 bytes that
    // field announces.
    Append32(expected, 20);
    Append16(expected, 0x11);
    Append16(expected, 1);
    Append32(expected, 8000);
    Append32(expected, 4055);
    Append16(expected, 256);
    Append16(expected, 4);
    Append16(expected, 2);
    expected.push_back(0xF9);
    expected.push_back(0x01);
    Append(expected, "fact");
    Append32(expected, 4);
    Append32(expected, 0);
    Append(expected, "data");
    Append32(expected, 4);
    const Bytes four = Samples(4);
    expected.insert(expected.end(), four.begin(), four.end());
    EXPECT_EQ(FileBytes(temp / "adpcm.wav"), expected);
}

TEST(AudioFileWriterWav, LibsndfileReadsBackTheSameSamples) {
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        // Size of the sample data, a whole number of frames in each case. The 1001 bytes of the
        // mono case are there to have the reader step over a pad byte.
        std::size_t bytes;
        int sndfileSubtype;
    };
    const Case cases[] = {
        {"16-bit stereo", Pcm(2, 44100, 16), 4 * 4410, SF_FORMAT_PCM_16},
        {"8-bit mono, odd length", Pcm(1, 22050, 8), 1001, SF_FORMAT_PCM_U8},
        {"32-bit float stereo", WAVEFORMATEX{3, 2, 48000, 384000, 8, 32, 0}, 8 * 480, SF_FORMAT_FLOAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        // Float samples must be numbers for the comparison to mean anything: small values of one pattern.
        Bytes samples = Samples(c.bytes);
        if (c.format.wFormatTag == 3) {
            for (std::size_t i = 0; i < c.bytes; i += 4) {
                // Runs from -100/128 to 96/128 in steps of 4/128. A float holds these exactly, so
                // the bytes can be compared without a tolerance.
                const float value = float(int(i % 200) - 100) / 128.0f;
                std::memcpy(samples.data() + i, &value, 4);
            }
        }
        WriteWav(temp / "out.wav", &c.format, samples);

        SF_INFO info{};
        SNDFILE* file = sf_open((temp / "out.wav").c_str(), SFM_READ, &info);
        // With a null handle sf_strerror gives the reason of the failed open.
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | c.sndfileSubtype);
        EXPECT_EQ(info.channels, c.format.nChannels);
        EXPECT_EQ(info.samplerate, int(c.format.nSamplesPerSec));
        // For the odd case this is 1001 and not 1002: the pad byte must not be taken for a sample.
        EXPECT_EQ(info.frames, sf_count_t(c.bytes / c.format.nBlockAlign));
        // Sixteen bytes of room more than the data, so that reading beyond it would show in the
        // count. Sixteen is a multiple of the frame sizes used (4, 1 and 8), as a raw read in
        // libsndfile asks for whole frames.
        Bytes back(c.bytes + 16);
        EXPECT_EQ(sf_read_raw(file, back.data(), sf_count_t(back.size())), sf_count_t(c.bytes));
        back.resize(c.bytes);
        EXPECT_EQ(back, samples);
        sf_close(file);
    }
}

TEST(AudioFileWriterWav, ReadsAFileOrAResourceInPiecesUpToTheEndOfTheData) {
    TempDir temp;
    const Bytes samples = Samples(1000);
    const FormatWithExtra adpcm{{0x11, 1, 8000, 4055, 256, 4, 2}, {0xF9, 0x01}};
    WriteWav(temp / "file.wav", &adpcm.base, samples);
    const Bytes wav = FileBytes(temp / "file.wav");
    // The same bytes go in under two resource types, and the names #401 and #402 must both be
    // found. The vector stays alive until both are unregistered.
    RegisterResource(L"WAVE", 401, wav.data(), wav.size());
    RegisterResource(L"WAV", 402, wav.data(), wav.size());

    for (const char* name : {"file", "#401", "#402"}) {
        SCOPED_TRACE(name);
        const CString path = std::string(name) == "file" ? Name(temp / "file.wav") : CString(name);
        CAudioFileWriter reader;
        ASSERT_EQ(reader.Open(path.GetString(), nullptr, CAudioFileWriter::kModeRead), S_OK);
        const WAVEFORMATEX* format = reader.GetFormat();
        ASSERT_NE(format, nullptr);
        // Compares all 20 bytes, so the two extra ones have to come back right behind the base
        // record.
        EXPECT_EQ(std::memcmp(format, &adpcm, sizeof adpcm), 0);
        EXPECT_EQ(reader.GetSize(), 1000u);
        Bytes back(1000);
        DWORD got = 0;
        ASSERT_EQ(reader.Read(back.data(), 600, &got), S_OK);
        EXPECT_EQ(got, 600u);
        // Asks for 600 bytes although the buffer has room for 400 more. The read stays in bounds
        // because it is cut at the end of the data: 1000 - 600 = 400.
        ASSERT_EQ(reader.Read(back.data() + 600, 600, &got), S_OK);
        EXPECT_EQ(got, 400u) << "cut to the data chunk";
        EXPECT_EQ(back, samples);
        // At the end a read succeeds with a count of 0, so callers recognise the end by the count
        // and not by the result.
        ASSERT_EQ(reader.Read(back.data(), 10, &got), S_OK);
        EXPECT_EQ(got, 0u);
        // Goes back to the first sample, not to the start of the file, as the bytes read next
        // show.
        ASSERT_EQ(reader.ResetFile(), S_OK);
        ASSERT_EQ(reader.Read(back.data(), 10, &got), S_OK);
        EXPECT_EQ(Bytes(back.begin(), back.begin() + 10), Bytes(samples.begin(), samples.begin() + 10));
        EXPECT_EQ(reader.Close(), S_OK);
    }
    // The registry outlives this test, so the entries are removed before other tests look
    // resources up.
    UnregisterResource(L"WAVE", 401);
    UnregisterResource(L"WAV", 402);

    CAudioFileWriter reader;
    EXPECT_EQ(reader.Open(L"#403", nullptr, CAudioFileWriter::kModeRead), E_FAIL) << "no such resource";
    EXPECT_EQ(reader.Open(Name(temp / "missing.wav").GetString(), nullptr, CAudioFileWriter::kModeRead),
              E_FAIL);
}

TEST(AudioFileWriterWav, MemoryReadsAdvanceAndResetReturnsToTheStart) {
    const Bytes block = Samples(10);
    const WAVEFORMATEX format = Pcm(1, 8000, 8);
    CAudioFileWriter reader;
    ASSERT_EQ(reader.OpenFromMemory(block.data(), ULONG(block.size()), &format, CAudioFileWriter::kModeRead),
              S_OK);
    // The very pointer that was passed in comes back, so the format has to outlive the reader;
    // here it is declared before it.
    EXPECT_EQ(reader.GetFormat(), &format);
    EXPECT_EQ(reader.GetSize(), 10u);
    Bytes out(4);
    DWORD got = 0;
    // The offset where each read starts and the count it should return. Reads of 4 from a block of
    // 10 give 4, 4, 2 and then 0.
    const std::vector<std::pair<std::size_t, DWORD>> reads = {{0, 4}, {4, 4}, {8, 2}, {10, 0}};
    for (const auto& [offset, count] : reads) {
        ASSERT_EQ(reader.Read(out.data(), 4, &got), S_OK);
        ASSERT_EQ(got, count) << "read at " << offset;
        // Compares just the bytes this read returned, since after a short read the rest of the
        // buffer isn't part of the result.
        EXPECT_EQ(Bytes(out.begin(), out.begin() + count),
                  Bytes(block.begin() + offset, block.begin() + offset + count));
    }
    ASSERT_EQ(reader.ResetFile(), S_OK);
    ASSERT_EQ(reader.Read(out.data(), 4, &got), S_OK);
    EXPECT_EQ(out, Bytes(block.begin(), block.begin() + 4));

    UINT written = 0;
    // A memory block can't be written to, and says so with E_NOTIMPL. A file opened for reading
    // answers CO_E_NOTINITIALIZED instead.
    EXPECT_EQ(reader.Write(4, out.data(), &written), E_NOTIMPL);
    EXPECT_EQ(reader.WriteRaw(out.data(), 4), E_NOTIMPL);
    EXPECT_EQ(reader.OpenFromMemory(block.data(), ULONG(block.size()), &format, CAudioFileWriter::kModeWrite),
              E_NOTIMPL);
}

TEST(AudioFileWriterWav, BrokenFilesFailWithoutBeingFollowed) {
    const Bytes samples = Samples(16);
    const Bytes good = HandMadeWav(samples);
    // Copies the good file and overwrites four bytes, low byte first, so that a variant differs in
    // a single field.
    auto with32 = [&](std::size_t offset, std::uint32_t value) {
        Bytes bytes = good;
        for (int i = 0; i < 4; ++i) bytes[offset + i] = std::uint8_t(value >> (8 * i));
        return bytes;
    };
    // "fmt " of 12 bytes: the chunk ends where 16 bytes of format would still be read.
    Bytes shortFmt;
    Append(shortFmt, "RIFF");
    // The outer sizes agree with the shortened chunk (4 + 20 + 8 + 16 = 48), so the failure must
    // come from the format chunk itself.
    Append32(shortFmt, 4 + 20 + 8 + 16);
    Append(shortFmt, "WAVE");
    Append(shortFmt, "fmt ");
    Append32(shortFmt, 12);
    // The first 12 bytes of the good format, from the tag through the byte rate.
    shortFmt.insert(shortFmt.end(), good.begin() + 20, good.begin() + 32);
    Append(shortFmt, "data");
    Append32(shortFmt, 16);
    shortFmt.insert(shortFmt.end(), samples.begin(), samples.end());
    // A non-PCM format whose extra size runs far past its 20-byte chunk.
    Bytes hugeExtra;
    Append(hugeExtra, "RIFF");
    Append32(hugeExtra, 4 + 28 + 8 + 16);
    Append(hugeExtra, "WAVE");
    Append(hugeExtra, "fmt ");
    Append32(hugeExtra, 20);
    Append16(hugeExtra, 0x11);
    // The 14 bytes from the channel count to the bits per sample, behind the new tag. The two
    // values after them complete the 20 bytes: an extra size of 65535 and the only 2 extra bytes
    // there are.
    hugeExtra.insert(hugeExtra.end(), good.begin() + 22, good.begin() + 36);
    Append16(hugeExtra, 0xFFFF);
    Append16(hugeExtra, 0x01F9);
    Append(hugeExtra, "data");
    Append32(hugeExtra, 16);
    hugeExtra.insert(hugeExtra.end(), samples.begin(), samples.end());
    Bytes noData(good.begin(), good.begin() + 36);
    // The file now ends after the format chunk, at 36 bytes, so its RIFF size is 36 - 8 = 28. One
    // byte is enough, as the other three of this field are already zero.
    noData[4] = 28;

    // A size of 0xFFFFFFF8 added to the data start at 44 wraps to 36 in 32 bits, which lies inside
    // the file; a plain sum would let it pass. The RIFF size case writes 60 where 52 is right, and
    // the two name cases change one letter by adding 1 to the first byte.
    const std::size_t dataSizeAt = 40;
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"short fmt", shortFmt},
        {"huge extra size", hugeExtra},
        {"data past the end", with32(dataSizeAt, 1000)},
        {"data size wrapping 32 bits", with32(dataSizeAt, 0xFFFFFFF8u)},
        {"fmt size past the end", with32(16, 0x7FFFFFFF)},
        {"RIFF size past the end", with32(4, std::uint32_t(good.size()))},
        {"no data", noData},
        {"not RIFF", with32(0, 0x46464952u + 1)},
        {"not WAVE", with32(8, 0x45564157u + 1)},
        {"cut header", Bytes(good.begin(), good.begin() + 10)},
        {"empty", Bytes{}},
    };
    TempDir temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = temp / "broken.wav";
        WriteBytes(path, c.bytes);
        CAudioFileWriter reader;
        EXPECT_EQ(reader.Open(Name(path).GetString(), nullptr, CAudioFileWriter::kModeRead), E_FAIL);
        Bytes out(8);
        DWORD got = 0;
        // This result means that no file is open, so a failed open must also have dropped what it
        // had started with.
        EXPECT_EQ(reader.Read(out.data(), 8, &got), CO_E_NOTINITIALIZED) << "nothing stays open";
        // The same bytes as a resource fail the same way.
        RegisterResource(L"WAVE", 77, c.bytes.data(), c.bytes.size());
        // Uses the reader whose file open has just failed, so that failure must not block a
        // further open.
        EXPECT_EQ(reader.Open(L"#77", nullptr, CAudioFileWriter::kModeRead), E_FAIL);
        // Removed in each round, because the next one registers different bytes under the same
        // number.
        UnregisterResource(L"WAVE", 77);
    }
    // The untouched file reads, so the failures above are the breakage's.
    WriteBytes(temp / "good.wav", good);
    CAudioFileWriter reader;
    EXPECT_EQ(reader.Open(Name(temp / "good.wav").GetString(), nullptr, CAudioFileWriter::kModeRead), S_OK);
    EXPECT_EQ(reader.GetSize(), 16u);
}

TEST(AudioFileWriterWav, AnswersTheResultsOfCallsOutOfPlace) {
    TempDir temp;
    const WAVEFORMATEX format = Pcm(2, 44100, 16);
    Bytes data(8);
    DWORD got = 0;
    UINT written = 0;

    CAudioFileWriter idle;
    EXPECT_EQ(idle.Read(data.data(), 8, &got), CO_E_NOTINITIALIZED);
    EXPECT_EQ(idle.ResetFile(), CO_E_NOTINITIALIZED);
    EXPECT_EQ(idle.Write(8, data.data(), &written), CO_E_NOTINITIALIZED);
    // A missing name is a fault of the argument, told apart from the E_FAIL of a path that can't
    // be opened.
    EXPECT_EQ(idle.Open(nullptr, nullptr, CAudioFileWriter::kModeRead), E_INVALIDARG);
    EXPECT_EQ(
        idle.Open(Name(temp / "no-folder" / "x.wav").GetString(), &format, CAudioFileWriter::kModeWrite),
        E_FAIL);
    EXPECT_EQ(idle.Close(), CO_E_NOTINITIALIZED) << "write mode without a file";
    // Writing needs a format up front, because the format chunk goes into the file during the
    // open.
    EXPECT_EQ(idle.Open(Name(temp / "noformat.wav").GetString(), nullptr, CAudioFileWriter::kModeWrite),
              E_INVALIDARG);

    CAudioFileWriter writer;
    ASSERT_EQ(writer.Open(Name(temp / "w.wav").GetString(), &format, CAudioFileWriter::kModeWrite), S_OK);
    // The null checks run on an open writer, so they can't be hidden by the not-open result seen
    // above. They must also leave the file as it was: it reads back with a size of 0 below.
    EXPECT_EQ(writer.Write(8, nullptr, &written), E_INVALIDARG);
    EXPECT_EQ(writer.Write(8, data.data(), nullptr), E_INVALIDARG);
    EXPECT_EQ(writer.WriteRaw(nullptr, 8), E_INVALIDARG);
    EXPECT_EQ(writer.WriteFormat(&format), E_FAIL) << "the format is written once";
    EXPECT_EQ(writer.Read(data.data(), 8, &got), CO_E_NOTINITIALIZED) << "not open for reading";
    ASSERT_EQ(writer.Close(), S_OK);

    CAudioFileWriter reader;
    // A file closed without any samples is still well formed and opens for reading.
    ASSERT_EQ(reader.Open(Name(temp / "w.wav").GetString(), nullptr, CAudioFileWriter::kModeRead), S_OK);
    EXPECT_EQ(reader.GetSize(), 0u);
    EXPECT_EQ(reader.Read(nullptr, 8, &got), E_INVALIDARG);
    EXPECT_EQ(reader.Read(data.data(), 8, nullptr), E_INVALIDARG);
    // The reader is open, but for reading, and Write treats that like no open file at all.
    EXPECT_EQ(reader.Write(8, data.data(), &written), CO_E_NOTINITIALIZED);
}
