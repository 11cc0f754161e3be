#include "audio/CSharedMemory.h"

#include <cstring>
#include <string>

#include "platform/sys/FileMapping.h"
#include "platform/sys/Sync.h"

namespace {

constexpr char kMarker[8] = {'P', 'I', 'D', 'A', 'U', 'D', 'I', 'O'};

std::uint32_t LoadWord(const BYTE* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void StoreWord(BYTE* at, std::uint32_t value) {
    std::memcpy(at, &value, sizeof value);
}

std::wstring Widen(const char* name) {
    std::wstring wide;
    for (const char* p = name; *p; ++p) wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return wide;
}

}  // namespace

CSharedMemory::~CSharedMemory() {
    Close();
}

bool CSharedMemory::Create(const char* name, DWORD size, bool openExisting) {
    Close();
    if (!name || size == 0) return false;
    const std::wstring wide = Widen(name);
    m_mapping = openExisting
                    ? OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, wide.c_str())
                    : CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, wide.c_str());
    if (!m_mapping) return false;
    // An opened mapping smaller than asked for would let every offset below run past its end.
    if (sys::GetMappingSize(m_mapping) < size) {
        Close();
        return false;
    }
    m_view = static_cast<BYTE*>(MapViewOfFile(m_mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size));
    if (!m_view) {
        Close();
        return false;
    }
    m_size = size;
    m_ring = m_view;
    m_ringSize = size;
    return true;
}

bool CSharedMemory::StillWhole() const {
    return m_mapping && sys::GetMappingSize(m_mapping) >= m_size && sys::IsViewWhole(m_view);
}

int CSharedMemory::WriteHeader(const BYTE* info) {
    if (!m_view || !info || m_size <= kRingOffset) return -1;
    BYTE* record = m_view + 4;
    // The score block is written into the record in place and then the header rewritten from it: the record
    // is then the header itself and is left where it is.
    if (info != record) std::memmove(record, info, kHeaderLength);
    StoreWord(m_view, kHeaderLength);
    for (const auto& [offset, fallback] :
         {std::pair{kInfoFirstLimit, kDefaultFirstLimit}, std::pair{kInfoSecondLimit, kDefaultSecondLimit}}) {
        if (static_cast<std::int32_t>(LoadWord(record + offset)) <= 0)
            StoreWord(record + offset, static_cast<std::uint32_t>(fallback));
    }
    m_info = record;
    m_headerWritten = true;
    m_headerBytes = kRingOffset;
    m_ring = m_view + kRingOffset;
    m_ringSize = m_size - kRingOffset;
    return static_cast<int>(kRingOffset);
}

BYTE* CSharedMemory::ReadHeader() {
    // The size first: the length word itself lies in memory a peer may have cut away.
    if (!m_view || m_size <= kRingOffset || !StillWhole()) return nullptr;
    const std::uint64_t length = LoadWord(m_view);
    if (m_info) {
        // Once known, the header is this instance's: a length word changed by someone else is never followed
        // to another ring. The writer, whose header it is, puts it back, so that one client's stray byte does
        // not end the feed for every client; a reader refuses it.
        if (4 + length == m_headerBytes) return m_info;
        if (!m_headerWritten) return nullptr;
        StoreWord(m_view, m_headerBytes - 4);
        return m_info;
    }
    if (length < kHeaderLength || 4 + length >= m_size) return nullptr;
    m_headerBytes = static_cast<DWORD>(4 + length);
    m_info = m_view + 4;
    m_ring = m_view + m_headerBytes;
    m_ringSize = m_size - m_headerBytes;
    return m_info;
}

DWORD CSharedMemory::WriteWrapped(const BYTE* source, DWORD* position, DWORD count) {
    if (!m_ring || m_ringSize == 0 || !position || count > m_ringSize) return 0;
    const DWORD at = *position % m_ringSize;
    const DWORD head = count < m_ringSize - at ? count : m_ringSize - at;
    std::memcpy(m_ring + at, source, head);
    if (count > head) std::memcpy(m_ring, source + head, count - head);
    *position = static_cast<DWORD>((static_cast<std::uint64_t>(at) + count) % m_ringSize);
    return count;
}

int CSharedMemory::WritePackage(const BYTE* first, int firstLength, const BYTE* second, int secondLength) {
    BYTE* info = ReadHeader();
    if (!info || !StillWhole()) return -1;
    if (!first || firstLength < 0 || (!second && secondLength > 0)) return -2;
    if (secondLength < 0 || secondLength > static_cast<std::int32_t>(LoadWord(info + kInfoSecondLimit)))
        secondLength = 0;

    const DWORD ring = m_ringSize;
    std::uint64_t start = LoadWord(info + kInfoStart);
    std::uint64_t write = LoadWord(info + kInfoWrite);
    // The offsets live in memory that any client may write: offsets outside the ring restart it.
    if (start >= ring || write >= ring) start = write = 0;
    const std::uint64_t total = 16ull + static_cast<std::uint64_t>(firstLength) + secondLength;
    const std::uint64_t room = write >= start ? ring - (write - start) - 1 : start - write - 1;
    if (total > room) return -3;

    auto position = static_cast<DWORD>(write);
    const auto l1 = static_cast<std::uint32_t>(firstLength);
    const auto l2 = static_cast<std::uint32_t>(secondLength);
    BYTE word[4];
    bool whole = WriteWrapped(reinterpret_cast<const BYTE*>(kMarker), &position, 8) == 8;
    StoreWord(word, l1);
    whole = whole && WriteWrapped(word, &position, 4) == 4;
    if (whole && l1 > 0) whole = WriteWrapped(first, &position, l1) == l1;
    StoreWord(word, l2);
    whole = whole && WriteWrapped(word, &position, 4) == 4;
    if (whole && l2 > 0) whole = WriteWrapped(second, &position, l2) == l2;
    if (!whole) return -4;

    // Readers take a package as complete once the offsets move: the most recent first, then the next.
    StoreWord(info + kInfoStart, static_cast<std::uint32_t>(write));
    StoreWord(info + kInfoWrite, static_cast<std::uint32_t>((write + total) % ring));
    return static_cast<int>(total);
}

void CSharedMemory::Close() {
    if (m_view) UnmapViewOfFile(m_view);
    if (m_mapping) CloseHandle(m_mapping);
    m_spare = 0;
    m_mapping = nullptr;
    m_view = nullptr;
    m_size = 0;
    m_ring = nullptr;
    m_ringSize = 0;
    m_headerBytes = 0;
    m_info = nullptr;
    m_headerWritten = false;
}

bool CSharedMemory::CreateWithHeader(const char* name, DWORD size, const BYTE* info) {
    if (!Create(name, size, false)) return false;
    if (WriteHeader(info) < 0) {
        Close();
        return false;
    }
    return true;
}

bool CSharedMemory::OpenForRead(const char* name, DWORD size) {
    if (!Create(name, size, true)) return false;
    if (!ReadHeader()) {
        Close();
        return false;
    }
    return true;
}

CSharedMemory& GetPackageMemory() {
    static CSharedMemory memory;
    return memory;
}
