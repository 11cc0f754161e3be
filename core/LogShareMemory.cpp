#include "core/LogShareMemory.h"

#include <cstring>

#include "platform/base/CString.h"
#include "platform/base/TextConv.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Sync.h"

namespace {

constexpr DWORD kNextIndexOffset = 4;

DWORD LoadU32(const BYTE* at) {
    DWORD value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

void StoreU32(BYTE* at, DWORD value) {
    std::memcpy(at, &value, sizeof(value));
}

}  // namespace

int LogShareMemory::Open(const wchar_t* name, bool openExisting) {
    Close();
    CString mappingName;
    mappingName.Format(L"Global%s.mem", name);
    CString eventName;
    eventName.Format(L"Global%s.evt", name);

    if (openExisting) {
        m_mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, mappingName);
        m_event = OpenEvent(EVENT_ALL_ACCESS, FALSE, eventName);
    } else {
        m_mapping =
            CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMappingSize, mappingName);
        m_event = CreateEvent(nullptr, FALSE, FALSE, eventName);
    }
    if (m_mapping == nullptr || m_event == nullptr) {
        Close();
        return 0;
    }
    // An existing mapping of another size is not ours to write: every record offset assumes the full size.
    if (sys::GetMappingSize(m_mapping) < kMappingSize) {
        Close();
        return 0;
    }
    m_view = static_cast<BYTE*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (m_view == nullptr) {
        Close();
        return 0;
    }
    m_ring = m_view;
    if (!openExisting) std::memset(m_view, 0, kMappingSize);
    return 1;
}

void LogShareMemory::Write(DWORD level, const char* text) {
    if (m_ring == nullptr) return;
    // The index lives in memory that other processes can write; one out of range would send the record
    // outside the ring, so it starts over at 0.
    DWORD index = LoadU32(m_ring + kNextIndexOffset);
    if (index >= kRecordCount) index = 0;
    StoreU32(m_ring + kNextIndexOffset, index + 1 >= kRecordCount ? 0 : index + 1);

    BYTE* record = GetRecord(index);
    std::memset(record, 0, kRecordSize);
    StoreU32(record, level);
    if (text != nullptr) {
        std::memcpy(record + 4, text, text::CutUtf8Length(text, kTextSize - 1));
    }
    SetEvent(m_event);
}

BYTE* LogShareMemory::GetRecord(DWORD index) const {
    if (m_ring == nullptr || index >= kRecordCount) return nullptr;
    return m_ring + kHeaderSize + kRecordSize * index;
}

void LogShareMemory::Close() {
    if (m_view != nullptr) {
        UnmapViewOfFile(m_view);
        m_view = nullptr;
        m_ring = nullptr;
    }
    if (m_mapping != nullptr) {
        CloseHandle(m_mapping);
        m_mapping = nullptr;
    }
    if (m_event != nullptr) {
        CloseHandle(m_event);
        m_event = nullptr;
    }
}
