// The records of the song-list files: `KtvLstEntry`, the current (version 5) song record, its body
// `KtvLstEntryArray`, and the bodies of the five older layouts (`KtvLstV0Array` to `KtvLstV4Array`) that are
// only read and then converted by the list file (KtvLstFile.h). Every text is an LstString and every number a
// little-endian int32; the field order of each version is the file's. Value types; one thread per object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/LstBuffer.h"
#include "core/LstString.h"

// A body never holds more records than this, whatever count a file states.
constexpr int KTV_LST_MAX_ENTRIES = 10000;

struct KtvLstEntry {
    LstString m_name;
    LstString m_singer;
    LstString m_media;  // the media URL or local path
    LstString m_lyric;  // the lyric URL or path
    LstString m_tag;    // the source tag, such as "#VexaMTV"
    LstString m_extra;
    LstString m_list;       // the name of the play list
    LstString m_localPath;  // the song's associated local lyric path
    LstString m_spare;
    std::int32_t m_id = 0;
    std::int32_t m_flag = 0;
    std::int32_t m_state = 0;
    std::int32_t m_quality = 0;

    // The version-5 record in file order; -1 at the first field that does not fit the buffer.
    [[nodiscard]] int Read(LstBuffer& buffer);
    [[nodiscard]] int Write(LstBuffer& buffer) const;
    // The nine strings' sizes + 16.
    std::size_t StoredSize() const;
};

// The version-5 body: an int32 count, then the records.
class KtvLstEntryArray {
public:
    // Reads the count and then the records, at most KTV_LST_MAX_ENTRIES (a negative count counts as 0). The
    // array keeps the records read whole; -1 when the count could not be read or a record was cut short.
    [[nodiscard]] int Read(LstBuffer& buffer);
    [[nodiscard]] int Write(LstBuffer& buffer) const;
    // 4 + the records' sizes.
    std::size_t StoredSize() const;
    // Frees the records and makes n empty ones.
    void SetSize(int n);
    const KtvLstEntry* GetAt(int i) const;
    KtvLstEntry* GetAt(int i);
    int GetCount() const { return int(m_entries.size()); }
    // Hands the records over and leaves the array empty.
    std::vector<KtvLstEntry> TakeEntries() { return std::exchange(m_entries, {}); }
    // The count the file gave (0 when none could be read), for telling a cut file from a short list.
    std::int32_t GetStatedCount() const { return m_statedCount; }

private:
    std::vector<KtvLstEntry> m_entries;
    std::int32_t m_statedCount = 0;
};

// A record of an older layout. Version 0 has name, singer, media and lyric; 1 adds id and flag; 2 puts the
// tag before the two numbers; 3 the tag and extra; 4 the tag, extra and list, and then id, flag, state and
// quality. The fields a version lacks stay empty or zero.
template <int Version>
struct KtvLstOldEntry {
    static_assert(Version >= 0 && Version <= 4);
    LstString m_name;
    LstString m_singer;
    LstString m_media;
    LstString m_lyric;
    LstString m_tag;
    LstString m_extra;
    LstString m_list;
    std::int32_t m_id = 0;
    std::int32_t m_flag = 0;
    std::int32_t m_state = 0;
    std::int32_t m_quality = 0;

    [[nodiscard]] int Read(LstBuffer& buffer);
};

// The body of an older version: an int32 count, then records of that version. Read as KtvLstEntryArray::Read.
template <int Version>
class KtvLstOldArray {
public:
    using Entry = KtvLstOldEntry<Version>;

    [[nodiscard]] int Read(LstBuffer& buffer);
    const Entry* GetAt(int i) const;
    int GetCount() const { return int(m_entries.size()); }
    std::int32_t GetStatedCount() const { return m_statedCount; }

private:
    std::vector<Entry> m_entries;
    std::int32_t m_statedCount = 0;
};

using KtvLstV0Array = KtvLstOldArray<0>;
using KtvLstV1Array = KtvLstOldArray<1>;
using KtvLstV2Array = KtvLstOldArray<2>;
using KtvLstV3Array = KtvLstOldArray<3>;
using KtvLstV4Array = KtvLstOldArray<4>;

extern template struct KtvLstOldEntry<0>;
extern template struct KtvLstOldEntry<1>;
extern template struct KtvLstOldEntry<2>;
extern template struct KtvLstOldEntry<3>;
extern template struct KtvLstOldEntry<4>;
extern template class KtvLstOldArray<0>;
extern template class KtvLstOldArray<1>;
extern template class KtvLstOldArray<2>;
extern template class KtvLstOldArray<3>;
extern template class KtvLstOldArray<4>;
