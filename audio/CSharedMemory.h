// The package mapping of the client audio channel: a named shared mapping with an 852-byte header (the length
// word, the ring's two offsets, the packages' audio format, the score block and the part limits) in front of
// a ring of packages. The program writes it; other programs of the user read it. Everything read back from
// the mapping is checked before it is used, since any client can write to it.
//
// One thread at a time: the program writes packages on the sound module's thread and the score block on the
// UI thread, which the render panel keeps apart; a reading process uses its own instance.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

class CSharedMemory {
public:
    // The length word's value and the size of the info record behind it.
    static constexpr DWORD kHeaderLength = 852;
    // Where the ring starts once the header is written: the length word and the info record.
    static constexpr DWORD kRingOffset = 4 + kHeaderLength;
    // Offsets inside the info record (mapping offset less 4).
    static constexpr DWORD kInfoStart = 4;    // ring offset of the most recent package
    static constexpr DWORD kInfoWrite = 8;    // ring offset of the next package
    static constexpr DWORD kInfoFormat = 12;  // the packages' WAVEFORMATEX
    static constexpr DWORD kInfoScore = 32;   // six values, then the name
    static constexpr DWORD kInfoScoreName = 56;
    static constexpr DWORD kScoreBytes = 284;  // values and name
    static constexpr DWORD kScoreNameBytes = 260;
    static constexpr DWORD kInfoFirstLimit = 316;
    static constexpr DWORD kInfoSecondLimit = 320;
    static constexpr int kDefaultFirstLimit = 8192;
    static constexpr int kDefaultSecondLimit = 255;

    CSharedMemory() = default;
    ~CSharedMemory();
    CSharedMemory(const CSharedMemory&) = delete;
    CSharedMemory& operator=(const CSharedMemory&) = delete;

    // Closes what it held, then opens the named mapping (openExisting) or creates it with size bytes, and
    // maps the whole of it. Until a header is written or read the ring covers the whole view.
    [[nodiscard]] bool Create(const char* name, DWORD size, bool openExisting);
    // Writes the length word and the 852-byte record (a limit of 0 or less becomes its default). Returns 856,
    // or -1 without a view or record or when the mapping is too small for a header and a ring.
    int WriteHeader(const BYTE* info);
    // The info record inside the view, or null when the length word is missing, out of bounds or no longer
    // the one this instance first found (a client rewrote it: the writer of the header puts it back, a reader
    // refuses it), or when a peer has cut the mapping short.
    BYTE* ReadHeader();
    // Writes one package (marker, L1, first part, L2, second part) at the ring's write offset and only then
    // moves the header's two offsets. Returns the package's length, -1 without a header, -2 for bad
    // arguments, -3 when it does not fit before the most recent package, -4 for a short copy.
    int WritePackage(const BYTE* first, int firstLength, const BYTE* second, int secondLength);
    // Copies count bytes to the ring at *position, wrapping at its end, and advances *position. Returns the
    // bytes copied (count, or 0 without a ring or with a count beyond it).
    DWORD WriteWrapped(const BYTE* source, DWORD* position, DWORD count);
    void Close();

    // For a reading process.
    [[nodiscard]] bool CreateWithHeader(const char* name, DWORD size, const BYTE* info);
    [[nodiscard]] bool OpenForRead(const char* name, DWORD size);
    void Unmap() { Close(); }
    BYTE* GetInfo() const { return m_info; }

    BYTE* View() const { return m_view; }
    DWORD Size() const { return m_size; }
    BYTE* Ring() const { return m_ring; }
    DWORD RingSize() const { return m_ringSize; }

private:
    // False when a peer has shrunk the mapping below the size this instance mapped.
    bool StillWhole() const;

    DWORD m_spare = 0;
    HANDLE m_mapping = nullptr;
    BYTE* m_view = nullptr;
    DWORD m_size = 0;
    BYTE* m_ring = nullptr;
    DWORD m_ringSize = 0;
    DWORD m_headerBytes = 0;
    BYTE* m_info = nullptr;
    bool m_headerWritten = false;  // this instance wrote the header (the channel's writer side)
};

// The program's package mapping, for the whole process.
CSharedMemory& GetPackageMemory();
