// Turns PCM audio into files. The MP3 side records the sound test's mixed output: opened on a new file from
// the UI thread, fed every mixed block from the sound module's delivery thread, closed from the UI thread; it
// encodes 44100 Hz 16-bit stereo through the encoder library "lame_enc" in the program folder, loaded at each
// open. The WAV side reads RIFF WAVE files (from a file, a program resource of type "WAVE" or "WAV", or a
// block of memory) and writes them, with COM-style results. Every public operation holds the writer's lock,
// so any thread may call it; the MP3 and WAV sides share that lock and nothing else.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "interfaces/ModuleExportTable.h"
#include "interfaces/Mp3EncoderLibrary.h"
#include "platform/base/HResult.h"
#include "platform/base/WaveFormat.h"
#include "platform/base/WinTypes.h"
#include "platform/sys/CriticalSection.h"

// The encoder library's stream functions (interfaces/Mp3EncoderExports.def); all of them or none.
struct Mp3EncoderExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/Mp3EncoderExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/Mp3EncoderExports.def"
        };
    }
};

class CAudioFileWriter {
public:
    // The open modes of Open and OpenFromMemory: 1 reads, anything else writes.
    static constexpr DWORD kModeRead = 1;
    static constexpr DWORD kModeWrite = 2;

    CAudioFileWriter();
    ~CAudioFileWriter();
    CAudioFileWriter(const CAudioFileWriter&) = delete;
    CAudioFileWriter& operator=(const CAudioFileWriter&) = delete;

    // 0 when the file was created and the encoder started; 1 otherwise, with everything released at once (a
    // file created before the failure stays, empty). Until a later open succeeds, blocks are ignored.
    int OpenMp3(LPCWSTR path);
    // Encodes one block of 16-bit interleaved stereo PCM (length in bytes; a trailing part of a frame is
    // dropped) and appends the frames it completes. 0 on success; 1 when not open, without data, on a short
    // write, or on an encoder error, which also closes the stream and releases the file and the library.
    int EncodeMp3(const BYTE* pcm, DWORD length);
    // Flushes the encoder into the file and releases everything. 0 when it closed an open stream, else 1.
    int CloseMp3();

    // Mode 1: reads the named file, or the resource "#n" (id n) of type "WAVE" or "WAV" when no such file
    // exists, and positions at the samples. Otherwise creates the file and writes the format (which must be
    // given) before the samples.
    HRESULT Open(LPCWSTR name, const WAVEFORMATEX* format, DWORD mode);
    // Reads the samples of a block the caller keeps alive while it is open, in the caller's format (also kept
    // by the caller). Only mode 1 is supported (E_NOTIMPL otherwise).
    HRESULT OpenFromMemory(const BYTE* data, ULONG size, const WAVEFORMATEX* format, DWORD mode);
    // Reads the "fmt " chunk of the open file.
    HRESULT ReadFormat();
    // Back to the first sample (reading), or starts the "data" chunk (writing).
    HRESULT ResetFile();
    // Copies up to count bytes of samples and advances past them; *bytesRead says how many.
    HRESULT Read(BYTE* buffer, DWORD count, DWORD* bytesRead);
    // Writes the RIFF header, the "fmt " chunk and the "fact" chunk of a file created for writing.
    HRESULT WriteFormat(const WAVEFORMATEX* format);
    HRESULT Write(UINT count, const BYTE* data, UINT* bytesWritten);
    HRESULT WriteRaw(const BYTE* data, DWORD count);
    // Bytes of samples: the "data" chunk's size of a file opened for reading, the size of a memory block.
    DWORD GetSize();
    // Reading: closes the file. Writing: completes the chunk sizes and the "fact" value, then closes.
    HRESULT Close();
    // The format read or given; null when there is none. Valid until the next Open or OpenFromMemory.
    const WAVEFORMATEX* GetFormat();

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

    // What follows a chunk header that FindChunk found.
    struct ChunkSpan {
        std::uint64_t dataOffset = 0;
        std::uint64_t size = 0;
    };

    void ReleaseMp3();
    HRESULT CloseWav();
    HRESULT ReadFormatLocked();
    HRESULT ResetFileLocked();
    HRESULT WriteFormatLocked(const WAVEFORMATEX* format);
    HRESULT WriteLocked(const BYTE* data, std::uint64_t count);
    bool IsWavOpen() const { return m_wavFile || m_fromResource; }
    std::uint64_t SourceSize() const { return m_sourceSize; }
    bool ReadAt(std::uint64_t offset, void* out, std::size_t count);
    bool FindChunk(std::uint64_t from, std::uint64_t end, const char id[4], ChunkSpan* chunk);
    bool PutAt(std::uint64_t offset, const void* data, std::size_t count);

    CRITICAL_SECTION m_lock;

    // WAV.
    std::vector<BYTE> m_format;                    // a read or written format (18 + extra bytes)
    const WAVEFORMATEX* m_callerFormat = nullptr;  // the format given with a memory block
    FilePtr m_wavFile;
    bool m_fromResource = false;
    std::vector<BYTE> m_resourceCopy;
    std::uint64_t m_sourceSize = 0;  // bytes of the file or resource being read
    DWORD m_mode = kModeRead;
    std::uint64_t m_riffDataOffset = 0;  // the first byte after "RIFF" and its size
    std::uint64_t m_riffEnd = 0;
    std::uint64_t m_dataOffset = 0;  // the first sample
    DWORD m_dataSize = 0;
    std::uint64_t m_readPosition = 0;
    std::uint64_t m_bytesLeft = 0;
    bool m_headerWritten = false;
    bool m_dataStarted = false;
    std::uint64_t m_factValueOffset = 0;
    std::uint64_t m_dataBytesWritten = 0;
    bool m_fromMemory = false;
    const BYTE* m_memoryData = nullptr;
    std::uint64_t m_memoryPosition = 0;
    std::uint64_t m_memorySize = 0;

    // MP3.
    bool m_ready = true;
    HMODULE m_encoderLibrary = nullptr;
    FilePtr m_mp3File;
    BE_CONFIG m_config{};
    std::uint32_t m_samplesPerChunk = 0;
    std::int64_t m_cachedBlockLength = -999;
    std::uint32_t m_outputBufferSize = 0;
    HBE_STREAM m_stream = 0;
    bool m_streamOpen = false;
    std::uint32_t m_lastResult = 0;
    std::vector<BYTE> m_mp3Buffer;
    std::vector<std::int16_t> m_pcmCopy;
    Mp3EncoderExports m_encoder;
};
