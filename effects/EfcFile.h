// The effect package (".efc"): a fixed 368-byte header, then an extension text, a thumbnail picture and the
// effect's image data. CEfcFile opens and checks a package, reads its blocks into memory and saves an edited
// header (and blocks) back in place; EfcFileRef shares one package between its users with a count.
//
// Every length in the header is checked with 64-bit arithmetic against the file's real size before anything
// is allocated or read, so a truncated or crafted package is refused with an Error log line. Reading opens
// the file read-only; Write reopens it for writing only when it saves.
//
// Threads: a CEfcFile is used by one thread at a time; an EfcFileRef may be copied and released on any thread
// (the count is atomic), the package behind it is used by one thread at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/sys/CFile.h"

constexpr std::size_t EFC_HEADER_SIZE = 368;
// Kind of a package whose image block is a sequence of PNG pictures.
constexpr std::uint32_t EFC_KIND_PNG_SEQUENCE = 8;

// The header as its bytes, with typed little-endian access by file offset.
struct EfcHeader {
    // Field offsets.
    static constexpr std::size_t kMagic = 0, kVersion = 8, kExtLength = 12, kItemId = 24, kKeyBlue = 36,
                                 kKeyGreen = 37, kKeyRed = 38, kKind = 40, kUnnamed44 = 44, kBlend = 48,
                                 kName = 52, kNameSize = 256, kImageCount = 308, kDelay = 312,
                                 kUnnamed324 = 324, kUnnamed328 = 328, kUnnamed332 = 332, kUnnamed336 = 336,
                                 kSize = 340, kPosition = 344, kThumbLength = 348, kImageLength = 352;

    std::uint8_t bytes[EFC_HEADER_SIZE]{};

    std::uint16_t U16(std::size_t offset) const;
    std::uint32_t U32(std::size_t offset) const;
    std::uint64_t U64(std::size_t offset) const;
    float F32(std::size_t offset) const;
    void SetU16(std::size_t offset, std::uint16_t value);
    void SetU32(std::size_t offset, std::uint32_t value);
    void SetU64(std::size_t offset, std::uint64_t value);
    void SetF32(std::size_t offset, float value);

    bool MagicMatches() const;
    std::uint64_t ItemId() const { return U64(kItemId); }
    std::uint32_t Kind() const { return U32(kKind); }
    std::uint32_t Blend() const { return U32(kBlend); }
    std::uint32_t ImageCount() const { return U32(kImageCount); }
    std::uint32_t Delay() const { return U32(kDelay); }
    std::uint32_t ExtLength() const { return U32(kExtLength); }
    std::uint32_t ThumbLength() const { return U32(kThumbLength); }
    std::uint32_t ImageLength() const { return U32(kImageLength); }
    // 0x00BBGGRR from the three key bytes.
    COLORREF KeyColor() const;
    // The zero-terminated name (system code page: UTF-8).
    CString Name() const;
    // Stores the name, cut to fit 255 bytes and its terminator.
    void SetName(const CString& name);
};
static_assert(sizeof(EfcHeader) == EFC_HEADER_SIZE);

class CEfcFile : public CFile {
public:
    // The default header with the next item id of this process.
    CEfcFile();
    ~CEfcFile() override = default;

    // Opens the package read-only and checks its header against the file: 1 for a valid package, else 0
    // after an Error log line.
    [[nodiscard]] BOOL OpenRead(LPCWSTR path);
    // Read one block into memory (replacing what was read before); 1 when all its bytes were read.
    [[nodiscard]] BOOL ReadExtension();
    [[nodiscard]] BOOL ReadThumb();
    [[nodiscard]] BOOL ReadImg();
    // Saves the header in place and, when the thumbnail and image blocks are loaded, both blocks after the
    // extension block. 1 when the blocks were written; 0 when only the header was (blocks not loaded) or on
    // failure. A package opened with OpenRead is reopened for writing here.
    [[nodiscard]] BOOL Write();
    using CFile::Write;
    // Creates or truncates the file for reading and writing.
    [[nodiscard]] BOOL OpenWrite(LPCWSTR path);
    // Lengthens the file to 368 + n when shorter, writes the header at 0 and, when data is given, n bytes at
    // 368.
    [[nodiscard]] BOOL WriteHeader(const void* data, UINT n);

    EfcHeader& Header() { return m_header; }
    const EfcHeader& Header() const { return m_header; }
    const std::vector<std::uint8_t>& Extension() const { return m_extension; }
    const std::vector<std::uint8_t>& Thumb() const { return m_thumb; }
    const std::vector<std::uint8_t>& Image() const { return m_image; }
    bool HasThumb() const { return m_thumbLoaded; }
    bool HasImage() const { return m_imageLoaded; }
    // Replace the in-memory blocks (and their header lengths), for building a package.
    void SetExtension(std::vector<std::uint8_t> data);
    void SetThumb(std::vector<std::uint8_t> data);
    void SetImage(std::vector<std::uint8_t> data);

    // The next value of the process-wide id counter (seeded from the UTC time on first use).
    static std::uint64_t NextItemId();

private:
    BOOL ReadBlock(std::uint64_t offset, std::uint32_t length, std::vector<std::uint8_t>& out,
                   const char* what);
    void LogError(const char* what) const;

    EfcHeader m_header;
    std::vector<std::uint8_t> m_extension;
    std::vector<std::uint8_t> m_thumb;
    std::vector<std::uint8_t> m_image;
    bool m_thumbLoaded = false;
    bool m_imageLoaded = false;
    bool m_writable = false;
};

// Counted handle over a CEfcFile: the first handle takes the package, the last release deletes it. Copies and
// assignments (self-assignment included) only move the count.
class EfcFileRef {
public:
    EfcFileRef() = default;
    explicit EfcFileRef(CEfcFile* file);
    EfcFileRef(const EfcFileRef& other);
    EfcFileRef& operator=(const EfcFileRef& other);
    ~EfcFileRef() { Release(); }

    CEfcFile* Get() const { return m_file; }
    bool IsEmpty() const { return m_file == nullptr; }
    void Release();
    long UseCount() const { return m_count != nullptr ? m_count->load() : 0; }

private:
    CEfcFile* m_file = nullptr;
    std::atomic<long>* m_count = nullptr;
};

// The folder word of mask category 0 to 7; empty for any other.
CString GetEfcCategoryName(int index);
