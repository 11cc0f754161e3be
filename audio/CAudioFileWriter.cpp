/*
 * Encodes PCM blocks into an MP3 file, and reads or writes RIFF WAVE data, as two separate sets of
 * state in one object. For MP3, OpenMp3 creates the file, loads the encoder and sizes the output
 * buffer, EncodeMp3 copies each block and feeds it chunk by chunk, and ReleaseMp3 is the common
 * end of closing and failing. For WAV, Open parses or writes the header and positions at the
 * samples, Read, Write and WriteRaw move on from there, and CloseWav fills in the sizes that were
 * unknown during writing. Public operations take the lock; the private helpers rely on it being
 * held.
 */
#include "audio/CAudioFileWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/ModuleExports.h"
#include "core/Paths.h"
#include "platform/base/CString.h"
#include "platform/sys/Module.h"
#include "platform/sys/ResourceRegistry.h"

namespace {

// A larger output buffer than this is not one the encoder library can mean.
constexpr std::uint32_t kMaxOutputBufferSize = 16u << 20;
// RIFF sizes are 32-bit: the whole file stays within 8 + 0xFFFFFFFF bytes.
constexpr std::uint64_t kMaxRiffFileSize = 8ull + 0xFFFFFFFFull;

// Reads a little-endian value byte by byte, so neither the host's byte order nor the alignment of
// the source matters: 24 08 00 00 (hex) gives 0x0824, that is 2084.
std::uint32_t Get32(const BYTE* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// Appends the lowest byte first, the counterpart of Get32.
void Put32(std::vector<BYTE>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(BYTE(value >> (8 * i)));
}

void PutId(std::vector<BYTE>& out, const char id[4]) {
    out.insert(out.end(), id, id + 4);
}

// "#n" names the resource with id n; any other name names none (the program's resources have ids only).
bool ResourceIdOf(const std::wstring& name, UINT* id) {
    // One to five digits may follow the '#', so the sum below stays at 99999 or less and cannot
    // overflow.
    if (name.size() < 2 || name.size() > 6 || name[0] != L'#') return false;
    UINT value = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9') return false;
        value = value * 10 + UINT(name[i] - L'0');
    }
    // Five digits can still exceed a 16-bit id: "#65535" is accepted, "#70000" is refused. *id is
    // left untouched on every refusal.
    if (value > 0xFFFF) return false;
    *id = value;
    return true;
}

// Null when the file cannot be opened. The caller owns the result and hands it to a FilePtr at
// once.
std::FILE* OpenPath(LPCWSTR path, const char* mode) {
    return std::fopen(CString(path).ToUtf8().c_str(), mode);
}

}  // namespace

CAudioFileWriter::CAudioFileWriter() {
    InitializeCriticalSection(&m_lock);
}

CAudioFileWriter::~CAudioFileWriter() {
    (void)Close();
    (void)CloseMp3();
    // Both closings above take the lock themselves, so it can be deleted only after them.
    DeleteCriticalSection(&m_lock);
}

// ---- MP3 ----

void CAudioFileWriter::ReleaseMp3() {
    // The order matters: the stream is closed while its function pointer is still set and the
    // library still loaded. After a failed load or a failed beInitStream, m_streamOpen is false
    // and the encoder is not called. Calling this again with everything released does nothing.
    if (m_streamOpen && m_encoder.beCloseStream) (void)m_encoder.beCloseStream(m_stream);
    m_streamOpen = false;
    m_stream = 0;
    // The pointers lead into the library, so they are cleared before it is unloaded.
    m_encoder = Mp3EncoderExports{};
    if (m_encoderLibrary) FreeLibrary(m_encoderLibrary);
    m_encoderLibrary = nullptr;
    // Swapping with an empty vector gives the memory back, which clear() need not do. CloseMp3
    // also takes an empty buffer as a sign that no stream is usable.
    std::vector<BYTE>().swap(m_mp3Buffer);
    std::vector<std::int16_t>().swap(m_pcmCopy);
    m_mp3File.reset();
}

int CAudioFileWriter::OpenMp3(LPCWSTR path) {
    // CloseMp3 below takes the same lock again on this thread, so the lock has to be re-entrant.
    CritSecGuard guard(&m_lock);
    // A stream still open from an earlier open is completed, not left behind.
    (void)CloseMp3();
    // Stays false on every failing path below, and is set again only when stream and buffer are
    // both in place.
    m_ready = false;
    if (!path) return 1;
    m_mp3File.reset(OpenPath(path, "wb+"));
    if (!m_mp3File) return 1;

    m_encoderLibrary = LoadLibrary((GetModuleDir() + L"/lame_enc.so").GetString());
    if (!m_encoderLibrary || !ResolveModuleExports(m_encoderLibrary, m_encoder.Table())) {
        ReleaseMp3();
        return 1;
    }

    // Starts from zeros, so the fields not set here do not keep values from an earlier open.
    m_config = BE_CONFIG{};
    m_config.dwConfig = BE_CONFIG_LAME;
    auto& lame = m_config.LHV1;
    lame.dwStructVersion = 1;
    lame.dwStructSize = sizeof(BE_CONFIG);
    lame.dwSampleRate = 44100;
    lame.dwReSampleRate = 0;
    lame.nMode = BE_MP3_MODE_JSTEREO;
    lame.dwBitrate = 192;
    lame.dwMaxBitrate = 0;
    lame.nPreset = LQP_R3MIX;
    lame.dwMpegVersion = MPEG1;
    lame.bOriginal = 1;
    lame.bWriteVBRHeader = 1;
    lame.bNoRes = 1;
    // Forces the first block to size m_pcmCopy: a block length is never negative, so it cannot
    // equal this value.
    m_cachedBlockLength = -999;

    // The encoder reports here how many 16-bit samples it takes per chunk and how large the output
    // buffer must be; both are checked below before use.
    m_lastResult = m_encoder.beInitStream(&m_config, &m_samplesPerChunk, &m_outputBufferSize, &m_stream);
    if (m_lastResult != BE_ERR_SUCCESSFUL) {
        ReleaseMp3();
        return 1;
    }
    // Set before the checks, so that ReleaseMp3 closes the new stream when one of them fails.
    m_streamOpen = true;
    // Chunks are fed as whole stereo frames, so a chunk holds at least one.
    if (m_samplesPerChunk < 2 || m_outputBufferSize == 0 || m_outputBufferSize > kMaxOutputBufferSize) {
        ReleaseMp3();
        return 1;
    }
    try {
        m_mp3Buffer.assign(m_outputBufferSize, 0);
    } catch (const std::bad_alloc&) {
        ReleaseMp3();
        return 1;
    }
    m_ready = true;
    return 0;
}

int CAudioFileWriter::EncodeMp3(const BYTE* pcm, DWORD length) {
    CritSecGuard guard(&m_lock);
    // m_ready alone is not enough: it starts out true and CloseMp3 leaves it set, so m_streamOpen
    // is what refuses blocks before the first open and after a close.
    if (!m_ready || !m_streamOpen || !pcm || length == 0) return 1;
    // Two bytes per value; an odd last byte is ignored.
    const std::size_t values = length / 2;
    // The copy is reallocated only when the block length changes, so a run of equal blocks reuses
    // one buffer.
    if (std::int64_t(length) != m_cachedBlockLength) {
        m_cachedBlockLength = length;
        try {
            std::vector<std::int16_t>(values).swap(m_pcmCopy);
        } catch (const std::bad_alloc&) {
            // The old, smaller or larger copy is still in place, so the cached length is reset and
            // the next block allocates again.
            m_cachedBlockLength = -999;
            return 1;
        }
    }
    // The copy gives the encoder properly aligned 16-bit values, whatever the alignment of the
    // caller's bytes.
    if (values) std::memcpy(m_pcmCopy.data(), pcm, values * 2);

    // The output buffer holds what one chunk can produce, so a block is fed a chunk at a time. The stream is
    // stereo: a trailing left sample without its right one is dropped so that the next block starts on a
    // frame.
    const std::size_t total = values & ~std::size_t(1);
    // Rounded down to whole stereo frames. With chunks of 2304 values, a block of 5000 values is
    // fed as 2304, 2304 and 392. OpenMp3 ensures at least 2 here; with 0 the loop would not
    // advance.
    const std::size_t chunk = m_samplesPerChunk & ~std::uint32_t(1);
    bool shortWrite = false;
    for (std::size_t offset = 0; offset < total; offset += chunk) {
        const auto count = std::uint32_t(std::min(chunk, total - offset));
        std::uint32_t bytesOut = 0;
        m_lastResult = m_encoder.beEncodeChunk(m_stream, count, m_pcmCopy.data() + offset, m_mp3Buffer.data(),
                                               &bytesOut);
        if (m_lastResult != BE_ERR_SUCCESSFUL || bytesOut > m_mp3Buffer.size()) {
            // A failed stream cannot continue: it is closed and the file and library go at once.
            ReleaseMp3();
            m_ready = false;
            return 1;
        }
        // A short write does not stop the loop: the rest of the block is still encoded and the
        // stream stays open, and the caller learns of it from the result.
        if (bytesOut && std::fwrite(m_mp3Buffer.data(), 1, bytesOut, m_mp3File.get()) != bytesOut)
            shortWrite = true;
    }
    return shortWrite ? 1 : 0;
}

int CAudioFileWriter::CloseMp3() {
    CritSecGuard guard(&m_lock);
    // Also reached when nothing is open, as from the destructor or a first OpenMp3; the release
    // then just clears leftovers.
    if (!m_streamOpen || m_mp3Buffer.empty() || !m_mp3File || !m_encoderLibrary) {
        ReleaseMp3();
        return 1;
    }
    // The encoder may still hold samples that did not fill a frame. They come out here and have to
    // reach the file before ReleaseMp3 closes it.
    std::uint32_t bytesOut = 0;
    m_lastResult = m_encoder.beDeinitStream(m_stream, m_mp3Buffer.data(), &bytesOut);
    if (m_lastResult == BE_ERR_SUCCESSFUL && bytesOut && bytesOut <= m_mp3Buffer.size())
        (void)std::fwrite(m_mp3Buffer.data(), 1, bytesOut, m_mp3File.get());
    ReleaseMp3();
    return 0;
}

// ---- WAV ----

bool CAudioFileWriter::ReadAt(std::uint64_t offset, void* out, std::size_t count) {
    // Compares by subtraction, so a huge offset or count cannot wrap around and pass. File and
    // resource share this limit.
    if (offset > m_sourceSize || count > m_sourceSize - offset) return false;
    if (m_fromResource) {
        std::memcpy(out, m_resourceCopy.data() + offset, count);
        return true;
    }
    // Seeks on every call, so callers do not depend on where an earlier read left the file.
    if (!m_wavFile || fseeko(m_wavFile.get(), off_t(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, count, m_wavFile.get()) == count;
}

// Walks the chunks that lie side by side in [from, end), where from must be the start of a chunk
// header. False when the id is not there, a header cannot be read or a size does not fit; *chunk
// is then unchanged.
bool CAudioFileWriter::FindChunk(std::uint64_t from, std::uint64_t end, const char id[4], ChunkSpan* chunk) {
    std::uint64_t position = from;
    while (position + 8 <= end) {
        BYTE header[8];
        if (!ReadAt(position, header, sizeof header)) return false;
        const std::uint64_t size = Get32(header + 4);
        // A chunk that claims more than its parent holds is broken, not followed.
        if (size > end - position - 8) return false;
        if (std::memcmp(header, id, 4) == 0) {
            *chunk = ChunkSpan{position + 8, size};
            return true;
        }
        // Skips the header, the data and the pad byte of an odd size. A 16-byte chunk at 12 leads
        // to 36, a 5-byte one at 12 leads to 26.
        position += 8 + size + (size & 1);
    }
    return false;
}

// Moves the file position, so samples written afterwards would land in the wrong place; CloseWav
// uses it once writing is over.
bool CAudioFileWriter::PutAt(std::uint64_t offset, const void* data, std::size_t count) {
    return fseeko(m_wavFile.get(), off_t(offset), SEEK_SET) == 0 &&
           std::fwrite(data, 1, count, m_wavFile.get()) == count;
}

HRESULT CAudioFileWriter::Open(LPCWSTR name, const WAVEFORMATEX* format, DWORD mode) {
    CritSecGuard guard(&m_lock);
    // Whatever was open before is finished first, so no handle or copy is left behind.
    if (m_wavFile || m_fromResource) (void)CloseWav();
    m_fromMemory = false;
    m_memoryData = nullptr;
    // Set after CloseWav above, which chooses between its reading and writing branch by the old
    // mode.
    m_mode = mode;
    m_dataSize = 0;
    if (!name) return E_INVALIDARG;

    if (mode == kModeRead) {
        m_format.clear();
        m_wavFile.reset(OpenPath(name, "rb"));
        if (m_wavFile) {
            if (fseeko(m_wavFile.get(), 0, SEEK_END) != 0) {
                m_wavFile.reset();
                return E_FAIL;
            }
            const off_t size = ftello(m_wavFile.get());
            if (size < 0) {
                m_wavFile.reset();
                return E_FAIL;
            }
            m_sourceSize = std::uint64_t(size);
        } else {
            UINT id = 0;
            // Reached when no file could be opened under that name, so a file called "#5" wins
            // over the resource with id 5.
            if (!ResourceIdOf(name, &id)) return E_FAIL;
            try {
                if (!LoadResourceData(L"WAVE", id, &m_resourceCopy) &&
                    !LoadResourceData(L"WAV", id, &m_resourceCopy))
                    return E_FAIL;
            } catch (const std::bad_alloc&) {
                m_resourceCopy.clear();
                return E_OUTOFMEMORY;
            }
            if (m_resourceCopy.empty()) return E_FAIL;
            m_fromResource = true;
            m_sourceSize = m_resourceCopy.size();
        }
        // The format comes first: it sets the RIFF bounds within which ResetFileLocked looks for
        // the "data" chunk.
        HRESULT result = ReadFormatLocked();
        if (result == S_OK) result = ResetFileLocked();
        if (result != S_OK) {
            (void)CloseWav();
            return result;
        }
        return S_OK;
    }

    // Any existing file of that name is emptied here, before the format is checked.
    m_wavFile.reset(OpenPath(name, "wb+"));
    if (!m_wavFile) return E_FAIL;
    HRESULT result = WriteFormatLocked(format);
    if (result == S_OK) result = ResetFileLocked();
    if (result != S_OK) {
        // Closed without CloseWav, since there is no complete header whose sizes could be filled
        // in. The file itself stays on disk.
        m_wavFile.reset();
        m_headerWritten = false;
        m_dataStarted = false;
    }
    return result;
}

HRESULT CAudioFileWriter::OpenFromMemory(const BYTE* data, ULONG size, const WAVEFORMATEX* format,
                                         DWORD mode) {
    CritSecGuard guard(&m_lock);
    // Only the pointers are kept, for the format as well as the samples.
    m_callerFormat = format;
    m_memoryData = data;
    m_memorySize = size;
    m_memoryPosition = 0;
    m_fromMemory = true;
    return mode == kModeRead ? S_OK : E_NOTIMPL;
}

HRESULT CAudioFileWriter::ReadFormat() {
    CritSecGuard guard(&m_lock);
    return ReadFormatLocked();
}

HRESULT CAudioFileWriter::ReadFormatLocked() {
    if (!IsWavOpen() || m_mode != kModeRead) return E_FAIL;
    BYTE riff[12];
    if (!ReadAt(0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return E_FAIL;
    const std::uint64_t riffSize = Get32(riff + 4);
    // The 12 bytes just read prove that the source is longer than 8, so the subtraction cannot
    // wrap. Bytes after the RIFF chunk are allowed; a RIFF size beyond the source is not.
    if (riffSize < 4 || riffSize > SourceSize() - 8) return E_FAIL;
    m_riffDataOffset = 8;
    m_riffEnd = 8 + riffSize;

    ChunkSpan fmt;
    if (!FindChunk(12, m_riffEnd, "fmt ", &fmt) || fmt.size < 16) return E_FAIL;
    // The first 16 bytes are common to all formats. cbSize follows them and is read separately,
    // because a 16-byte chunk does not have it.
    WAVEFORMATEX base{};
    if (!ReadAt(fmt.dataOffset, &base, 16)) return E_FAIL;
    base.cbSize = 0;
    if (base.wFormatTag != WAVE_FORMAT_PCM && fmt.size >= 18) {
        BYTE extra[2];
        if (!ReadAt(fmt.dataOffset + 16, extra, 2)) return E_FAIL;
        base.cbSize = WORD(extra[0] | extra[1] << 8);
        // The extra bytes must lie inside the chunk: with cbSize 22 it needs at least 40 bytes.
        if (18ull + base.cbSize > fmt.size) return E_FAIL;
    }
    std::vector<BYTE> format(sizeof(WAVEFORMATEX) + base.cbSize);
    std::memcpy(format.data(), &base, sizeof base);
    if (base.cbSize && !ReadAt(fmt.dataOffset + 18, format.data() + sizeof base, base.cbSize)) return E_FAIL;
    // Replaced only after everything was read, so a failure leaves the earlier format in place.
    m_format = std::move(format);
    return S_OK;
}

HRESULT CAudioFileWriter::ResetFile() {
    CritSecGuard guard(&m_lock);
    return ResetFileLocked();
}

HRESULT CAudioFileWriter::ResetFileLocked() {
    if (m_fromMemory) {
        m_memoryPosition = 0;
        return S_OK;
    }
    if (!IsWavOpen()) return CO_E_NOTINITIALIZED;
    if (m_mode == kModeRead) {
        ChunkSpan data;
        // The search starts at 12 again, the first chunk after "WAVE", so "data" is found wherever
        // it stands among the chunks.
        if (!FindChunk(m_riffDataOffset + 4, m_riffEnd, "data", &data)) return E_FAIL;
        m_dataOffset = data.dataOffset;
        m_dataSize = DWORD(data.size);
        m_readPosition = data.dataOffset;
        m_bytesLeft = data.size;
        return S_OK;
    }
    if (!m_headerWritten) return E_FAIL;
    if (m_dataStarted) {
        // Writing starts over at the first sample; Close cuts off what was written beyond.
        m_dataBytesWritten = 0;
        return fseeko(m_wavFile.get(), off_t(m_dataOffset), SEEK_SET) == 0 ? S_OK : E_FAIL;
    }
    // The first call after the header: the chunk header goes directly behind the "fact" chunk,
    // with a size of 0 that CloseWav replaces.
    std::vector<BYTE> header;
    PutId(header, "data");
    Put32(header, 0);
    if (std::fwrite(header.data(), 1, header.size(), m_wavFile.get()) != header.size()) return E_FAIL;
    const off_t position = ftello(m_wavFile.get());
    if (position < 0) return E_FAIL;
    m_dataOffset = std::uint64_t(position);
    m_dataBytesWritten = 0;
    m_dataStarted = true;
    return S_OK;
}

HRESULT CAudioFileWriter::Read(BYTE* buffer, DWORD count, DWORD* bytesRead) {
    CritSecGuard guard(&m_lock);
    if (m_fromMemory) {
        if (!m_memoryData) return CO_E_NOTINITIALIZED;
        if (!buffer || !bytesRead) return E_INVALIDARG;
        // At the end of the block this is 0: the call succeeds with *bytesRead 0, which is how a
        // reader sees the end. The file branch below does the same.
        const std::uint64_t take = std::min<std::uint64_t>(count, m_memorySize - m_memoryPosition);
        std::memcpy(buffer, m_memoryData + m_memoryPosition, take);
        m_memoryPosition += take;
        *bytesRead = DWORD(take);
        return S_OK;
    }
    if (!IsWavOpen() || m_mode != kModeRead) return CO_E_NOTINITIALIZED;
    if (!buffer || !bytesRead) return E_INVALIDARG;
    const std::uint64_t take = std::min<std::uint64_t>(count, m_bytesLeft);
    if (take && !ReadAt(m_readPosition, buffer, take)) return E_FAIL;
    m_readPosition += take;
    m_bytesLeft -= take;
    *bytesRead = DWORD(take);
    return S_OK;
}

HRESULT CAudioFileWriter::WriteFormat(const WAVEFORMATEX* format) {
    CritSecGuard guard(&m_lock);
    return WriteFormatLocked(format);
}

HRESULT CAudioFileWriter::WriteFormatLocked(const WAVEFORMATEX* format) {
    if (!m_wavFile || m_mode == kModeRead) return CO_E_NOTINITIALIZED;
    if (!format) return E_INVALIDARG;
    // The header is written once per file. Open has already done it, so a later WriteFormat on
    // that file ends here.
    if (m_headerWritten) return E_FAIL;
    const bool pcm = format->wFormatTag == WAVE_FORMAT_PCM;
    // A PCM format is stored without cbSize, which is also not read from the caller; other formats
    // take 18 bytes plus their extra data.
    const std::size_t formatBytes = pcm ? 16 : sizeof(WAVEFORMATEX) + format->cbSize;
    const auto* formatData = reinterpret_cast<const BYTE*>(format);

    std::vector<BYTE> header;
    PutId(header, "RIFF");
    Put32(header, 0);  // completed at close
    PutId(header, "WAVE");
    PutId(header, "fmt ");
    Put32(header, std::uint32_t(formatBytes));
    header.insert(header.end(), formatData, formatData + formatBytes);
    if (formatBytes & 1) header.push_back(0);
    PutId(header, "fact");
    Put32(header, 4);
    // The header is written from the start of the file, so its length so far is also the file
    // offset of the value: 12 + 8 + 16 + 8 = 44 for PCM.
    m_factValueOffset = header.size();
    Put32(header, 0xFFFFFFFFu);  // rewritten as 0 at close
    if (fseeko(m_wavFile.get(), 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), m_wavFile.get()) != header.size())
        return E_FAIL;

    // The copy has cbSize even for PCM, where it stays 0, so GetFormat can hand it out as a full
    // WAVEFORMATEX.
    m_format.assign(sizeof(WAVEFORMATEX) + (pcm ? 0 : format->cbSize), 0);
    std::memcpy(m_format.data(), formatData, pcm ? 16 : formatBytes);
    m_headerWritten = true;
    return S_OK;
}

HRESULT CAudioFileWriter::Write(UINT count, const BYTE* data, UINT* bytesWritten) {
    CritSecGuard guard(&m_lock);
    if (m_fromMemory) return E_NOTIMPL;
    if (!m_wavFile || m_mode == kModeRead || !m_dataStarted) return CO_E_NOTINITIALIZED;
    if (!data || !bytesWritten) return E_INVALIDARG;
    // The difference afterwards also counts what a failed write managed to store.
    const std::uint64_t before = m_dataBytesWritten;
    const HRESULT result = WriteLocked(data, count);
    *bytesWritten = UINT(m_dataBytesWritten - before);
    return result;
}

HRESULT CAudioFileWriter::WriteRaw(const BYTE* data, DWORD count) {
    CritSecGuard guard(&m_lock);
    if (m_fromMemory) return E_NOTIMPL;
    if (!m_wavFile || m_mode == kModeRead || !m_dataStarted) return CO_E_NOTINITIALIZED;
    if (!data) return E_INVALIDARG;
    return WriteLocked(data, count);
}

HRESULT CAudioFileWriter::WriteLocked(const BYTE* data, std::uint64_t count) {
    // Where the file would end after this write, including the pad byte of an odd end. A block
    // that would pass the limit is refused whole, so the sizes written at close fit 32 bits.
    const std::uint64_t end = m_dataOffset + m_dataBytesWritten + count;
    if (end + (end & 1) > kMaxRiffFileSize) return E_FAIL;
    const std::size_t written = std::fwrite(data, 1, count, m_wavFile.get());
    m_dataBytesWritten += written;
    return written == count ? S_OK : E_FAIL;
}

DWORD CAudioFileWriter::GetSize() {
    CritSecGuard guard(&m_lock);
    return m_fromMemory ? DWORD(m_memorySize) : m_dataSize;
}

const WAVEFORMATEX* CAudioFileWriter::GetFormat() {
    CritSecGuard guard(&m_lock);
    if (m_fromMemory) return m_callerFormat;
    return m_format.empty() ? nullptr : reinterpret_cast<const WAVEFORMATEX*>(m_format.data());
}

HRESULT CAudioFileWriter::Close() {
    CritSecGuard guard(&m_lock);
    return CloseWav();
}

HRESULT CAudioFileWriter::CloseWav() {
    m_fromMemory = false;
    m_memoryData = nullptr;
    // Reading has nothing to complete, and closing twice is harmless; in the writing branch a
    // second close gives CO_E_NOTINITIALIZED.
    if (m_mode == kModeRead) {
        m_wavFile.reset();
        std::vector<BYTE>().swap(m_resourceCopy);
        m_fromResource = false;
        m_bytesLeft = 0;
        return S_OK;
    }
    if (!m_wavFile) return CO_E_NOTINITIALIZED;

    bool ok = m_headerWritten;
    if (ok && m_dataStarted) {
        // For PCM the samples start at 56. Three bytes of them end at 59, a pad byte makes it 60,
        // the "data" size at 52 becomes 3 and the RIFF size at 4 becomes 52.
        std::uint64_t end = m_dataOffset + m_dataBytesWritten;
        // An odd chunk is followed by a pad byte, as RIFF readers expect.
        const BYTE pad = 0;
        if (end & 1) ok = PutAt(end++, &pad, 1);
        std::vector<BYTE> size;
        Put32(size, std::uint32_t(m_dataBytesWritten));
        ok = ok && PutAt(m_dataOffset - 4, size.data(), 4);
        size.clear();
        Put32(size, std::uint32_t(end - 8));
        ok = ok && PutAt(4, size.data(), 4);
        // Flushed first, so that no buffered bytes are written after the cut. The cut removes
        // samples left from before a ResetFile that were not overwritten.
        ok = ok && std::fflush(m_wavFile.get()) == 0 && ftruncate(fileno(m_wavFile.get()), off_t(end)) == 0;
    } else if (ok) {
        ok = fseeko(m_wavFile.get(), 0, SEEK_END) == 0;
        const off_t end = ok ? ftello(m_wavFile.get()) : -1;
        std::vector<BYTE> size;
        Put32(size, std::uint32_t(end - 8));
        ok = end >= 8 && PutAt(4, size.data(), 4);
    }
    const std::uint32_t zero = 0;
    ok = ok && PutAt(m_factValueOffset, &zero, 4);
    // release() gives up ownership, so the file is not closed twice. fclose stands first in the
    // condition so that it runs even after an earlier failure, and its own failure counts too.
    ok = std::fclose(m_wavFile.release()) == 0 && ok;
    m_headerWritten = false;
    m_dataStarted = false;
    m_dataBytesWritten = 0;
    return ok ? S_OK : E_FAIL;
}
