#include "lyrics/KtvLstEntry.h"

#include <algorithm>

namespace {

bool ReadInt(LstBuffer& buffer, std::int32_t& out) {
    bool ok = false;
    const std::int32_t value = buffer.ReadInt32(&ok);
    if (ok) out = value;
    return ok;
}

bool ReadStrings(LstBuffer& buffer, std::initializer_list<LstString*> strings) {
    for (LstString* s : strings) {
        if (s->Read(buffer) != 0) return false;
    }
    return true;
}

bool ReadInts(LstBuffer& buffer, std::initializer_list<std::int32_t*> values) {
    for (std::int32_t* v : values) {
        if (!ReadInt(buffer, *v)) return false;
    }
    return true;
}

// The count, then the records one after another. A file cut short keeps only the records read whole: empty
// stand-ins for the missing ones would reach the song list and the next save.
template <typename Entry>
int ReadBody(LstBuffer& buffer, std::vector<Entry>& entries, std::int32_t& statedCount) {
    entries.clear();
    statedCount = 0;
    if (!ReadInt(buffer, statedCount)) return -1;
    const int wanted = std::clamp<std::int32_t>(statedCount, 0, KTV_LST_MAX_ENTRIES);
    // The reservation is bounded by what the remaining bytes can hold (a record is at least 16 bytes), so a
    // crafted count does not allocate for records that are not there.
    entries.reserve(std::min<std::size_t>(std::size_t(wanted), buffer.Remaining() / 16 + 1));
    for (int i = 0; i < wanted; ++i) {
        Entry entry;
        if (entry.Read(buffer) != 0) return -1;
        entries.push_back(std::move(entry));
    }
    return 0;
}

}  // namespace

int KtvLstEntry::Read(LstBuffer& b) {
    const bool ok = ReadStrings(b, {&m_name, &m_singer, &m_media, &m_lyric, &m_tag, &m_extra, &m_list}) &&
                    ReadInts(b, {&m_id, &m_flag, &m_state, &m_quality}) &&
                    ReadStrings(b, {&m_localPath, &m_spare});
    return ok ? 0 : -1;
}

int KtvLstEntry::Write(LstBuffer& b) const {
    for (const LstString* s : {&m_name, &m_singer, &m_media, &m_lyric, &m_tag, &m_extra, &m_list}) {
        if (s->Write(b) != 0) return -1;
    }
    for (std::int32_t v : {m_id, m_flag, m_state, m_quality}) {
        if (b.WriteInt32(v) != 0) return -1;
    }
    for (const LstString* s : {&m_localPath, &m_spare}) {
        if (s->Write(b) != 0) return -1;
    }
    return 0;
}

std::size_t KtvLstEntry::StoredSize() const {
    std::size_t size = 16;
    for (const LstString* s :
         {&m_name, &m_singer, &m_media, &m_lyric, &m_tag, &m_extra, &m_list, &m_localPath, &m_spare}) {
        size += s->StoredSize();
    }
    return size;
}

int KtvLstEntryArray::Read(LstBuffer& buffer) {
    return ReadBody(buffer, m_entries, m_statedCount);
}

int KtvLstEntryArray::Write(LstBuffer& buffer) const {
    if (buffer.WriteInt32(std::int32_t(m_entries.size())) != 0) return -1;
    for (const KtvLstEntry& e : m_entries) {
        if (e.Write(buffer) != 0) return -1;
    }
    return 0;
}

std::size_t KtvLstEntryArray::StoredSize() const {
    std::size_t size = 4;
    for (const KtvLstEntry& e : m_entries) size += e.StoredSize();
    return size;
}

void KtvLstEntryArray::SetSize(int n) {
    m_entries.clear();
    m_entries.resize(std::size_t(std::max(n, 0)));
}

const KtvLstEntry* KtvLstEntryArray::GetAt(int i) const {
    return i >= 0 && i < GetCount() ? &m_entries[std::size_t(i)] : nullptr;
}

KtvLstEntry* KtvLstEntryArray::GetAt(int i) {
    return i >= 0 && i < GetCount() ? &m_entries[std::size_t(i)] : nullptr;
}

template <int Version>
int KtvLstOldEntry<Version>::Read(LstBuffer& b) {
    if (!ReadStrings(b, {&m_name, &m_singer, &m_media, &m_lyric})) return -1;
    bool ok = true;
    if constexpr (Version >= 2) ok = ok && m_tag.Read(b) == 0;
    if constexpr (Version >= 3) ok = ok && m_extra.Read(b) == 0;
    if constexpr (Version >= 4) ok = ok && m_list.Read(b) == 0;
    if constexpr (Version >= 1) ok = ok && ReadInts(b, {&m_id, &m_flag});
    if constexpr (Version >= 4) ok = ok && ReadInts(b, {&m_state, &m_quality});
    return ok ? 0 : -1;
}

template <int Version>
int KtvLstOldArray<Version>::Read(LstBuffer& buffer) {
    return ReadBody(buffer, m_entries, m_statedCount);
}

template <int Version>
const typename KtvLstOldArray<Version>::Entry* KtvLstOldArray<Version>::GetAt(int i) const {
    return i >= 0 && i < GetCount() ? &m_entries[std::size_t(i)] : nullptr;
}

template struct KtvLstOldEntry<0>;
template struct KtvLstOldEntry<1>;
template struct KtvLstOldEntry<2>;
template struct KtvLstOldEntry<3>;
template struct KtvLstOldEntry<4>;
template class KtvLstOldArray<0>;
template class KtvLstOldArray<1>;
template class KtvLstOldArray<2>;
template class KtvLstOldArray<3>;
template class KtvLstOldArray<4>;
