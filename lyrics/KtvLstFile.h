// CKtvLstFile: the song lists of the right-hand panel (history, media and play lists) in their binary file.
// One process-wide instance reads and writes one list at a time; the panel loads a list file when it shows
// the list, reads the entries, and saves after changes. UI thread only.
//
// File (little-endian): bytes 0-7 a zero byte and "Vexaktv"; 8-15 kept; 16 int32 version 0 to 5; 20-31 kept;
// 32 int32 record count; the records of that version from byte 36 (KtvLstEntry.h). Every version is read and
// converted to the current record; files are always written as version 5, with the kept header bytes as the
// last load found them, so lists of other copies of the program survive a round trip here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/Singleton.h"
#include "lyrics/KtvLstEntry.h"
#include "platform/base/CString.h"

class CKtvLstFile : public Singleton<CKtvLstFile> {
public:
    // A whole file is longer than the header and shorter than 10 MiB.
    static constexpr std::size_t kHeaderSize = 32;
    static constexpr std::uint64_t kMaxFileSize = 10485760;
    static constexpr std::int32_t kVersion = 5;

    CKtvLstFile() = default;
    virtual ~CKtvLstFile() = default;
    CKtvLstFile(const CKtvLstFile&) = delete;
    CKtvLstFile& operator=(const CKtvLstFile&) = delete;

    // 1 when the file's records replaced the list. 0 when the file cannot be read, has a size outside the
    // bounds, another magic or an unknown version; the list and header are then left as they were. A body cut
    // short keeps the records read whole, and a file of more than KTV_LST_MAX_ENTRIES records keeps the
    // first ones; either way with an Error line, and IsDamaged() tells the caller that a save would lose
    // songs of the file.
    [[nodiscard]] int Load(const CString& path);
    // True after a Load that returned 1 but did not take every song the file states.
    bool IsDamaged() const { return m_damaged; }
    // 1 when the first KTV_LST_MAX_ENTRIES entries are in the file as version 5; 0 after an Error line, and
    // the file that was there before is left whole (the list is written beside it and renamed over it). A
    // list whose file would reach kMaxFileSize, which Load refuses, is not written at all.
    [[nodiscard]] int Save(const CString& path);

    // Appends one song; every text is stored with its terminator. A list of more than KTV_LST_MAX_ENTRIES
    // entries loses its last one first, so the list holds at most one entry more than a save writes.
    void AddEntry(const CString& name, const CString& singer, const CString& media, const CString& lyric,
                  int id, int flag, const CString& tag, const CString& extra, const CString& list, int state,
                  int quality, const CString& localPath, const CString& spare);
    void Clear();

    const std::vector<KtvLstEntry>& GetEntries() const { return m_entries; }
    int GetCount() const { return int(m_entries.size()); }

    // The converters: each empties the list, then appends one entry per record in file order (at most
    // KTV_LST_MAX_ENTRIES), filling what the older layouts lack with defaults (version 0: id 1).
    void FromV0Array(const KtvLstV0Array& body);
    void FromV1Array(const KtvLstV1Array& body);
    void FromV2Array(const KtvLstV2Array& body);
    void FromV3Array(const KtvLstV3Array& body);
    void FromV4Array(const KtvLstV4Array& body);
    void FromV5Array(const KtvLstEntryArray& body);
    // The same, taking the records over instead of copying them.
    void FromV5Array(KtvLstEntryArray&& body);

private:
    template <int Version>
    void FromOldArray(const KtvLstOldArray<Version>& body);

    std::vector<KtvLstEntry> m_entries;
    bool m_damaged = false;
    // The header as last read or written; zero in a new object.
    std::array<std::uint8_t, kHeaderSize> m_header{};
};
