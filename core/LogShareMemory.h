// The log's shared-memory ring: a named mapping of 131,072 bytes (a 12-byte header, then 127 records of 1,020
// bytes: the line's level and the line's text) and an auto-reset event set once per record, so that an
// outside viewer can follow the log. Used under the logger's lock.
#pragma once

#include "platform/base/WinTypes.h"

class LogShareMemory {
public:
    static constexpr DWORD kMappingSize = 0x20000;
    static constexpr DWORD kHeaderSize = 12;
    static constexpr DWORD kRecordSize = 1020;
    static constexpr DWORD kRecordCount = 127;
    static constexpr DWORD kTextSize = 1016;

    LogShareMemory() = default;
    ~LogShareMemory() { Close(); }
    LogShareMemory(const LogShareMemory&) = delete;
    LogShareMemory& operator=(const LogShareMemory&) = delete;

    // Creates (or, with openExisting, opens) "Global<name>.mem" and "Global<name>.evt"; 1 on success.
    int Open(const wchar_t* name, bool openExisting);
    void Write(DWORD level, const char* text);
    BYTE* GetRecord(DWORD index) const;
    void Close();
    bool IsOpen() const { return m_view != nullptr; }
    HANDLE GetEvent() const { return m_event; }

private:
    HANDLE m_event = nullptr;
    HANDLE m_mapping = nullptr;
    BYTE* m_view = nullptr;
    BYTE* m_ring = nullptr;
};
