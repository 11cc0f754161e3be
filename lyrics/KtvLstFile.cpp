/*
 * Moves song lists between a binary file and the vector of entries, with the 32 header bytes held
 * apart in m_header. Loading checks size, magic and version before it changes any member, reads
 * the records into the body type of that version, and lets a converter turn them into current
 * entries. Saving measures the entries first, fills one block of exactly that size, and swaps it
 * in by a rename. Header bytes that are not interpreted here pass from the last successful load
 * into the next save.
 */
#include "lyrics/KtvLstFile.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Logger.h"
#include "platform/sys/CFile.h"

namespace {

constexpr std::uint8_t kMagic[8] = {0x00, 'V', 'e', 'x', 'a', 'k', 't', 'v'};
constexpr std::size_t kVersionOffset = 16;

// Built from single bytes, so neither alignment nor the byte order of the machine matters. The
// shifts are done unsigned because a set top bit would otherwise be shifted into the sign.
std::int32_t Int32At(const std::uint8_t* p) {
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

// The reverse of Int32At, lowest byte first: 300 becomes 2C 01 00 00.
void PutInt32At(std::uint8_t* p, std::int32_t value) {
    const auto v = std::uint32_t(value);
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// What reading a body found, for the Warning on a damaged file.
struct BodyRead {
    bool complete = false;
    // Taken from the file as it stands, so it can be negative or far above the number of records
    // present; only the read count may be used as a size.
    std::int32_t stated = 0;
    int read = 0;
};

// Works for every body type that has Read and the two count getters. The counts are taken here,
// before any converter runs, because the version 5 converter empties the body it is given.
template <typename Body>
BodyRead ReadBody(Body& body, LstBuffer& reader) {
    BodyRead r;
    r.complete = body.Read(reader) == 0;
    r.stated = body.GetStatedCount();
    r.read = body.GetCount();
    return r;
}

}  // namespace

int CKtvLstFile::Load(const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return 0;
    const ULONGLONG length = file.GetLength();
    // Checked before the allocation, so an oversized file costs no memory. The lower bound also
    // makes the magic and version reads below stay inside the data, and the upper one makes the
    // cast to UINT lossless.
    if (length <= kHeaderSize || length >= kMaxFileSize) return 0;
    std::vector<std::uint8_t> data(length);
    if (file.Read(data.data(), UINT(length)) != length) {
        LOG_AT(LOG_ERROR, "Song list <%s> could not be read.", path.ToUtf8().c_str());
        return 0;
    }
    file.Close();
    if (std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) return 0;
    const std::int32_t version = Int32At(data.data() + kVersionOffset);
    if (version < 0 || version > kVersion) return 0;

    LstBuffer reader;
    // The body starts at the record count, so a file of 34 bytes gives a reader of 2 bytes, too
    // short even for the count.
    reader.Attach(data.data() + kHeaderSize, data.size() - kHeaderSize);
    BodyRead r;
    // From here on the load counts as done: each case replaces the list, and the function returns
    // 1 even when the body was cut short.
    switch (version) {
        case 0: {
            KtvLstV0Array body;
            r = ReadBody(body, reader);
            FromV0Array(body);
            break;
        }
        case 1: {
            KtvLstV1Array body;
            r = ReadBody(body, reader);
            FromV1Array(body);
            break;
        }
        case 2: {
            KtvLstV2Array body;
            r = ReadBody(body, reader);
            FromV2Array(body);
            break;
        }
        case 3: {
            KtvLstV3Array body;
            r = ReadBody(body, reader);
            FromV3Array(body);
            break;
        }
        case 4: {
            KtvLstV4Array body;
            r = ReadBody(body, reader);
            FromV4Array(body);
            break;
        }
        // Version 5, the only one left after the range check above. A new version needs its own
        // case for 5 before kVersion is raised.
        default: {
            KtvLstEntryArray body;
            r = ReadBody(body, reader);
            FromV5Array(std::move(body));
            break;
        }
    }
    // Copied only now, so a refused file leaves the header of the earlier list in place for its
    // next save.
    std::copy_n(data.begin(), kHeaderSize, m_header.begin());
    // Set first and withdrawn in the last branch, so every branch that reports a loss leaves it
    // true. The short reader is tested first because without four bytes there is no stated count
    // to report.
    m_damaged = true;
    if (reader.GetSize() < 4) {
        LOG_AT(LOG_ERROR, "Song list <%s> ends before its song count; it loads as an empty list.",
               path.ToUtf8().c_str());
    } else if (!r.complete) {
        LOG_AT(LOG_ERROR, "Song list <%s> states %d songs but holds %d whole ones; the rest are dropped.",
               path.ToUtf8().c_str(), int(r.stated), r.read);
    } else if (r.stated > KTV_LST_MAX_ENTRIES || r.stated < 0) {
        LOG_AT(LOG_ERROR, "Song list <%s> states %d songs; %d are kept.", path.ToUtf8().c_str(),
               int(r.stated), r.read);
    } else {
        m_damaged = false;
    }
    return 1;
}

int CKtvLstFile::Save(const CString& path) {
    // AddEntry can leave one entry above the limit; it stays in memory but is not written.
    const std::size_t count = std::min(m_entries.size(), std::size_t(KTV_LST_MAX_ENTRIES));
    // Header and count take 36 bytes, which is the whole file for an empty list.
    std::size_t size = kHeaderSize + 4;
    for (std::size_t i = 0; i < count; ++i) size += m_entries[i].StoredSize();
    // A file the loader would refuse is never written: the list that is there stays loadable.
    if (size >= kMaxFileSize) {
        LOG_AT(LOG_ERROR,
               "Song list <%s> is not saved: its %zu songs take %zu bytes, and a list file must stay "
               "under %llu bytes; the old list stays.",
               path.ToUtf8().c_str(), count, size, static_cast<unsigned long long>(kMaxFileSize));
        return 0;
    }

    // Both are written every time: a new object has a zero header, and one loaded from an older
    // file still carries that file's version.
    std::copy_n(kMagic, sizeof kMagic, m_header.begin());
    PutInt32At(m_header.data() + kVersionOffset, kVersion);
    LstBuffer writer(size);
    std::copy(m_header.begin(), m_header.end(), writer.GetData());
    LstBuffer body;  // the same block from the record count on
    body.Attach(writer.GetData() + kHeaderSize, size - kHeaderSize);
    bool written = body.WriteInt32(std::int32_t(count)) == 0;
    // Stops at the first entry that does not fit. Nothing on disk has been touched by then, so the
    // return below needs no cleanup.
    for (std::size_t i = 0; written && i < count; ++i) written = m_entries[i].Write(body) == 0;
    if (!written) {
        LOG_AT(LOG_ERROR, "Song list <%s>: the songs did not fit their measured size.",
               path.ToUtf8().c_str());
        return 0;
    }

    // The list goes to a file beside the old one first, so a failed write never leaves half a list behind.
    const CString temporary = path + L".tmp";
    CFile file;
    bool ok = file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary) != 0;
    ok = ok && file.Write(writer.GetData(), UINT(size)) && file.Flush();
    // Read before Close, which may overwrite errno and so hide the real cause.
    int error = ok ? 0 : errno;
    if (file.IsOpen()) file.Close();
    // The temporary name only adds a suffix, so both files share a folder and the rename replaces
    // the old list in one step.
    if (ok && std::rename(temporary.ToUtf8().c_str(), path.ToUtf8().c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        LOG_AT(LOG_ERROR, "Song list <%s> could not be saved (%s); the old list stays.",
               path.ToUtf8().c_str(), std::strerror(error));
        ::unlink(temporary.ToUtf8().c_str());
        return 0;
    }
    return 1;
}

void CKtvLstFile::AddEntry(const CString& name, const CString& singer, const CString& media,
                           const CString& lyric, int id, int flag, const CString& tag, const CString& extra,
                           const CString& list, int state, int quality, const CString& localPath,
                           const CString& spare) {
    KtvLstEntry entry;
    entry.m_name.AssignText(name);
    entry.m_singer.AssignText(singer);
    entry.m_media.AssignText(media);
    entry.m_lyric.AssignText(lyric);
    entry.m_tag.AssignText(tag);
    entry.m_extra.AssignText(extra);
    entry.m_list.AssignText(list);
    entry.m_localPath.AssignText(localPath);
    entry.m_spare.AssignText(spare);
    entry.m_id = id;
    entry.m_flag = flag;
    entry.m_state = state;
    entry.m_quality = quality;
    if (m_entries.size() > std::size_t(KTV_LST_MAX_ENTRIES)) m_entries.pop_back();
    m_entries.push_back(std::move(entry));
}

void CKtvLstFile::Clear() {
    m_entries.clear();
}

// One body serves versions 0 to 4, since their records share the same member names. The local path
// and the spare text are not copied; they stay as a new entry has them.
template <int Version>
void CKtvLstFile::FromOldArray(const KtvLstOldArray<Version>& body) {
    m_entries.clear();
    const int count = std::min(body.GetCount(), KTV_LST_MAX_ENTRIES);
    m_entries.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const KtvLstOldEntry<Version>& r = *body.GetAt(i);
        KtvLstEntry& e = m_entries.emplace_back();
        e.m_name = r.m_name;
        e.m_singer = r.m_singer;
        e.m_media = r.m_media;
        e.m_lyric = r.m_lyric;
        // The fields a layout lacks are empty or zero in its records already.
        e.m_tag = r.m_tag;
        e.m_extra = r.m_extra;
        e.m_list = r.m_list;
        e.m_id = Version == 0 ? 1 : r.m_id;
        e.m_flag = r.m_flag;
        e.m_state = r.m_state;
        e.m_quality = r.m_quality;
    }
}

void CKtvLstFile::FromV0Array(const KtvLstV0Array& body) {
    FromOldArray(body);
}

void CKtvLstFile::FromV1Array(const KtvLstV1Array& body) {
    FromOldArray(body);
}

void CKtvLstFile::FromV2Array(const KtvLstV2Array& body) {
    FromOldArray(body);
}

void CKtvLstFile::FromV3Array(const KtvLstV3Array& body) {
    FromOldArray(body);
}

void CKtvLstFile::FromV4Array(const KtvLstV4Array& body) {
    FromOldArray(body);
}

// Leaves the body intact, at the price of copying every text; Load uses the overload below.
void CKtvLstFile::FromV5Array(const KtvLstEntryArray& body) {
    m_entries.clear();
    const int count = std::min(body.GetCount(), KTV_LST_MAX_ENTRIES);
    m_entries.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) m_entries.push_back(*body.GetAt(i));
}

void CKtvLstFile::FromV5Array(KtvLstEntryArray&& body) {
    // The assignment drops the old entries, so no Clear is needed; the body must not be read for
    // records afterwards.
    m_entries = body.TakeEntries();
    if (m_entries.size() > std::size_t(KTV_LST_MAX_ENTRIES))
        m_entries.resize(std::size_t(KTV_LST_MAX_ENTRIES));
}
