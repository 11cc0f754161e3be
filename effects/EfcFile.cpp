#include "effects/EfcFile.h"

#include <cstring>
#include <mutex>
#include <string>

#include "core/Logger.h"
#include "core/StringTable.h"
#include "platform/sys/Clock.h"

namespace {

constexpr std::uint8_t kMagicBytes[8] = {0x00, 'V', 'e', 'x', 'a', 'E', 'F', 'C'};
constexpr UINT kNameString = 636;
// The default name is kept as short as the header it was designed for allowed.
constexpr std::size_t kDefaultNameBytes = 16;

std::atomic<std::uint64_t> g_nextId{0};
std::once_flag g_seedOnce;

std::uint64_t SeedFromUtc() {
    SYSTEMTIME t{};
    GetSystemTime(&t);
    return (std::uint64_t(t.wYear) << 52) + (std::uint64_t(t.wMonth) << 48) + (std::uint64_t(t.wDay) << 40) +
           (std::uint64_t(t.wHour) << 32) + (std::uint64_t(t.wMinute) << 24) +
           (std::uint64_t(t.wSecond) << 16) + std::uint64_t(t.wMilliseconds);
}

}  // namespace

std::uint16_t EfcHeader::U16(std::size_t o) const {
    return std::uint16_t(bytes[o] | bytes[o + 1] << 8);
}

std::uint32_t EfcHeader::U32(std::size_t o) const {
    return std::uint32_t(bytes[o]) | std::uint32_t(bytes[o + 1]) << 8 | std::uint32_t(bytes[o + 2]) << 16 |
           std::uint32_t(bytes[o + 3]) << 24;
}

std::uint64_t EfcHeader::U64(std::size_t o) const {
    return std::uint64_t(U32(o)) | std::uint64_t(U32(o + 4)) << 32;
}

float EfcHeader::F32(std::size_t o) const {
    const std::uint32_t bits = U32(o);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void EfcHeader::SetU16(std::size_t o, std::uint16_t v) {
    bytes[o] = std::uint8_t(v);
    bytes[o + 1] = std::uint8_t(v >> 8);
}

void EfcHeader::SetU32(std::size_t o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[o + i] = std::uint8_t(v >> (8 * i));
}

void EfcHeader::SetU64(std::size_t o, std::uint64_t v) {
    SetU32(o, std::uint32_t(v));
    SetU32(o + 4, std::uint32_t(v >> 32));
}

void EfcHeader::SetF32(std::size_t o, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    SetU32(o, bits);
}

bool EfcHeader::MagicMatches() const {
    return std::memcmp(bytes + kMagic, kMagicBytes, sizeof kMagicBytes) == 0;
}

COLORREF EfcHeader::KeyColor() const {
    return COLORREF(bytes[kKeyRed]) | COLORREF(bytes[kKeyGreen]) << 8 | COLORREF(bytes[kKeyBlue]) << 16;
}

CString EfcHeader::Name() const {
    const char* begin = reinterpret_cast<const char*>(bytes + kName);
    const std::size_t length = strnlen(begin, kNameSize);
    return CString(std::string(begin, length));
}

void EfcHeader::SetName(const CString& name) {
    std::memset(bytes + kName, 0, kNameSize);
    std::string text = name.ToUtf8();
    if (text.size() > kNameSize - 1) text.resize(kNameSize - 1);
    std::memcpy(bytes + kName, text.data(), text.size());
}

std::uint64_t CEfcFile::NextItemId() {
    std::call_once(g_seedOnce, [] { g_nextId.store(SeedFromUtc()); });
    return ++g_nextId;
}

CEfcFile::CEfcFile() {
    EfcHeader& h = m_header;
    std::memcpy(h.bytes, kMagicBytes, sizeof kMagicBytes);
    h.SetU16(EfcHeader::kVersion, 1);
    h.SetU64(EfcHeader::kItemId, NextItemId());
    h.bytes[EfcHeader::kKeyBlue] = 0xFF;
    h.bytes[EfcHeader::kKeyGreen] = 0x00;
    h.bytes[EfcHeader::kKeyRed] = 0xFF;
    h.SetU32(EfcHeader::kKind, 2);
    h.SetU32(EfcHeader::kUnnamed44, 1);
    std::string name = LoadResString(kNameString).ToUtf8();
    // Cut at a character boundary so that the stored name stays valid UTF-8.
    while (name.size() > kDefaultNameBytes - 1) {
        name.pop_back();
        while (!name.empty() && (std::uint8_t(name.back()) & 0xC0) == 0x80) name.pop_back();
        if (!name.empty() && (std::uint8_t(name.back()) & 0x80) != 0) name.pop_back();
    }
    h.SetName(CString(name));
    h.SetU32(EfcHeader::kImageCount, 1);
    h.SetU32(EfcHeader::kUnnamed324, 200);
    h.SetU32(EfcHeader::kUnnamed328, 200);
    h.SetU32(EfcHeader::kUnnamed336, 1);
    h.SetF32(EfcHeader::kSize, 5.0f);
    h.SetF32(EfcHeader::kPosition, 100.0f);
}

void CEfcFile::LogError(const char* what) const {
    LOG_AT(LOG_ERROR, "%s error,file<%s>,<%d>.", what, GetFilePath().ToUtf8().c_str(), int(errno));
}

BOOL CEfcFile::OpenRead(LPCWSTR path) {
    if (IsOpen()) Close();
    m_writable = false;
    if (!Open(path, modeRead | typeBinary)) {
        LOG_AT(LOG_ERROR, "OpenRead error,file<%s>,<%d>.", CString(path).ToUtf8().c_str(), int(errno));
        return 0;
    }
    const std::uint64_t fileSize = GetLength();
    EfcHeader header;
    const bool complete =
        fileSize >= EFC_HEADER_SIZE && Read(header.bytes, EFC_HEADER_SIZE) == EFC_HEADER_SIZE;
    // The three lengths are unsigned 32-bit: added in 64 bits they cannot wrap.
    const std::uint64_t needed =
        std::uint64_t(EFC_HEADER_SIZE) + header.ExtLength() + header.ThumbLength() + header.ImageLength();
    if (!complete || !header.MagicMatches() || fileSize < needed) {
        LOG_AT(LOG_ERROR, "OpenRead error,file<%s>,<%d>. (size %llu, header promises %llu)",
               CString(path).ToUtf8().c_str(), 0, (unsigned long long)fileSize, (unsigned long long)needed);
        Close();
        return 0;
    }
    m_header = header;
    m_extension.clear();
    m_thumb.clear();
    m_image.clear();
    m_thumbLoaded = m_imageLoaded = false;
    return 1;
}

BOOL CEfcFile::ReadBlock(std::uint64_t offset, std::uint32_t length, std::vector<std::uint8_t>& out,
                         const char* what) {
    out.clear();
    if (!IsOpen() || offset + length > GetLength()) {
        LogError(what);
        return 0;
    }
    std::vector<std::uint8_t> data(length);
    if (Seek(LONGLONG(offset), begin) != offset || (length > 0 && Read(data.data(), length) != length)) {
        LogError(what);
        return 0;
    }
    out = std::move(data);
    return 1;
}

BOOL CEfcFile::ReadExtension() {
    return ReadBlock(EFC_HEADER_SIZE, m_header.ExtLength(), m_extension, "ReadExtension");
}

BOOL CEfcFile::ReadThumb() {
    m_thumbLoaded = ReadBlock(std::uint64_t(EFC_HEADER_SIZE) + m_header.ExtLength(), m_header.ThumbLength(),
                              m_thumb, "ReadThumb") != 0;
    return m_thumbLoaded;
}

BOOL CEfcFile::ReadImg() {
    m_imageLoaded = ReadBlock(std::uint64_t(EFC_HEADER_SIZE) + m_header.ExtLength() + m_header.ThumbLength(),
                              m_header.ImageLength(), m_image, "ReadImg") != 0;
    return m_imageLoaded;
}

BOOL CEfcFile::OpenWrite(LPCWSTR path) {
    if (IsOpen()) Close();
    m_writable = Open(path, modeCreate | modeReadWrite | typeBinary) != 0;
    if (!m_writable) {
        LOG_AT(LOG_ERROR, "OpenWrite error,file<%s>,<%d>.", CString(path).ToUtf8().c_str(), int(errno));
        return 0;
    }
    return 1;
}

BOOL CEfcFile::WriteHeader(const void* data, UINT n) {
    if (!IsOpen() || !m_writable) {
        LogError("WriteHeader");
        return 0;
    }
    const std::uint64_t needed = std::uint64_t(EFC_HEADER_SIZE) + n;
    if ((GetLength() < needed && !SetLength(needed)) || Seek(0, begin) != 0 ||
        !CFile::Write(m_header.bytes, EFC_HEADER_SIZE) ||
        (data != nullptr && n > 0 && !CFile::Write(data, n))) {
        LogError("WriteHeader");
        return 0;
    }
    return 1;
}

BOOL CEfcFile::Write() {
    if (!IsOpen()) {
        LogError("Write");
        return 0;
    }
    if (!m_writable) {
        // Opened for reading: reopen the same file for writing, keeping its contents.
        const CString path = GetFilePath();
        Close();
        if (!Open(path, modeReadWrite | typeBinary)) {
            LOG_AT(LOG_ERROR, "Write error,file<%s>,<%d>.", path.ToUtf8().c_str(), int(errno));
            return 0;
        }
        m_writable = true;
    }
    const std::uint64_t needed = std::uint64_t(EFC_HEADER_SIZE) + m_header.ExtLength() +
                                 m_header.ThumbLength() + m_header.ImageLength();
    if ((GetLength() < needed && !SetLength(needed)) || Seek(0, begin) != 0 ||
        !CFile::Write(m_header.bytes, EFC_HEADER_SIZE)) {
        LogError("Write");
        return 0;
    }
    // Only blocks that match the header's lengths are written; anything else would corrupt the layout.
    if (!m_thumbLoaded || !m_imageLoaded || m_thumb.size() != m_header.ThumbLength() ||
        m_image.size() != m_header.ImageLength()) {
        return 0;
    }
    const std::uint64_t thumbAt = std::uint64_t(EFC_HEADER_SIZE) + m_header.ExtLength();
    if (Seek(LONGLONG(thumbAt), begin) != thumbAt ||
        (!m_thumb.empty() && !CFile::Write(m_thumb.data(), UINT(m_thumb.size()))) ||
        (!m_image.empty() && !CFile::Write(m_image.data(), UINT(m_image.size())))) {
        LogError("Write");
        return 0;
    }
    return 1;
}

void CEfcFile::SetExtension(std::vector<std::uint8_t> data) {
    m_header.SetU32(EfcHeader::kExtLength, std::uint32_t(data.size()));
    m_extension = std::move(data);
}

void CEfcFile::SetThumb(std::vector<std::uint8_t> data) {
    m_header.SetU32(EfcHeader::kThumbLength, std::uint32_t(data.size()));
    m_thumb = std::move(data);
    m_thumbLoaded = true;
}

void CEfcFile::SetImage(std::vector<std::uint8_t> data) {
    m_header.SetU32(EfcHeader::kImageLength, std::uint32_t(data.size()));
    m_image = std::move(data);
    m_imageLoaded = true;
}

EfcFileRef::EfcFileRef(CEfcFile* file)
    : m_file(file), m_count(file != nullptr ? new std::atomic<long>(1) : nullptr) {}

EfcFileRef::EfcFileRef(const EfcFileRef& other) : m_file(other.m_file), m_count(other.m_count) {
    if (m_count != nullptr) m_count->fetch_add(1);
}

EfcFileRef& EfcFileRef::operator=(const EfcFileRef& other) {
    if (m_count == other.m_count) return *this;  // self-assignment, or the same package already
    if (other.m_count != nullptr) other.m_count->fetch_add(1);
    Release();
    m_file = other.m_file;
    m_count = other.m_count;
    return *this;
}

void EfcFileRef::Release() {
    if (m_count != nullptr && m_count->fetch_sub(1) == 1) {
        delete m_file;
        delete m_count;
    }
    m_file = nullptr;
    m_count = nullptr;
}

CString GetEfcCategoryName(int index) {
    static const wchar_t* const kNames[] = {L"animals", L"animated", L"face", L"famouspeople",
                                            L"glasses", L"hair",     L"hat",  L"smileys"};
    if (index < 0 || index >= int(sizeof kNames / sizeof kNames[0])) return CString();
    return kNames[index];
}
