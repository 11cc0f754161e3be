#include "effects/EffectListFile.h"

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Logger.h"
#include "core/UserSettings.h"
#include "platform/sys/CFile.h"

namespace {

constexpr std::uint8_t kMagic[8] = {0x01, 'V', 'e', 'x', 'a', 'k', 't', 'v'};
constexpr std::size_t kHeaderSize = 16;

}  // namespace

bool EffectListEntry::Read(LstBuffer& b) {
    for (LstString* s : {&m_filePath, &m_text1, &m_title, &m_thumbPath, &m_text4, &m_text5, &m_text6}) {
        if (s->Read(b) != 0) return false;
    }
    bool ok1 = false, ok2 = false, ok3 = false;
    m_category = b.ReadInt32(&ok1);
    m_value2 = ok1 ? b.ReadInt32(&ok2) : 0;
    m_value = ok2 ? b.ReadInt32(&ok3) : 0;
    return ok3;
}

bool EffectListEntry::Write(LstBuffer& b) const {
    for (const LstString* s : {&m_filePath, &m_text1, &m_title, &m_thumbPath, &m_text4, &m_text5, &m_text6}) {
        if (s->Write(b) != 0) return false;
    }
    return b.WriteInt32(m_category) == 0 && b.WriteInt32(m_value2) == 0 && b.WriteInt32(m_value) == 0;
}

std::size_t EffectListEntry::StoredSize() const {
    std::size_t size = 12;
    for (const LstString* s : {&m_filePath, &m_text1, &m_title, &m_thumbPath, &m_text4, &m_text5, &m_text6}) {
        size += s->StoredSize();
    }
    return size;
}

void EffectListFile::Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

void EffectListFile::AddEntry(const CString& filePath, const CString& text1, const CString& title,
                              const CString& thumbPath, const CString& text4, int value, int value2,
                              int category, const CString& text6) {
    EffectListEntry entry;
    entry.m_filePath.AssignText(filePath);
    entry.m_text1.AssignText(text1);
    entry.m_title.AssignText(title);
    entry.m_thumbPath.AssignText(thumbPath);
    entry.m_text4.AssignText(text4);
    entry.m_text6.AssignText(text6);
    entry.m_category = category;
    entry.m_value2 = value2;
    entry.m_value = value;
    std::lock_guard lock(m_mutex);
    if (int(m_entries.size()) < EFFECT_LIST_MAX_ENTRIES) m_entries.push_back(std::move(entry));
}

std::vector<EffectListEntry> EffectListFile::GetList() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

int EffectListFile::GetCount() const {
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

int EffectListFile::Load(const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return 0;
    const ULONGLONG length = file.GetLength();
    if (length <= kHeaderSize) return 1;
    std::vector<std::uint8_t> data(length);
    if (file.Read(data.data(), UINT(length)) != length) return 0;
    if (std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) return 1;

    LstBuffer reader;
    reader.Attach(data.data() + 8, data.size() - 8);
    const std::int32_t version = reader.ReadInt32();
    const std::int32_t reserved = reader.ReadInt32();
    if (version != 0) return 1;
    bool ok = false;
    const std::int32_t count = reader.ReadInt32(&ok);
    std::vector<EffectListEntry> entries;
    for (std::int32_t i = 0; ok && i < count && i < EFFECT_LIST_MAX_ENTRIES; ++i) {
        EffectListEntry entry;
        if (!entry.Read(reader)) break;
        entries.push_back(std::move(entry));
    }
    std::lock_guard lock(m_mutex);
    m_entries = std::move(entries);
    m_reserved = reserved;
    return 1;
}

int EffectListFile::Save(const CString& path) {
    std::vector<EffectListEntry> entries;
    std::int32_t reserved;
    {
        std::lock_guard lock(m_mutex);
        entries = m_entries;
        reserved = m_reserved;
    }
    if (int(entries.size()) > EFFECT_LIST_MAX_ENTRIES) entries.resize(EFFECT_LIST_MAX_ENTRIES);
    std::size_t size = kHeaderSize + 4;
    for (const EffectListEntry& e : entries) size += e.StoredSize();

    LstBuffer writer(size);
    std::memcpy(writer.GetData(), kMagic, sizeof kMagic);
    LstBuffer body;  // the same block from byte 8 on
    body.Attach(writer.GetData() + 8, size - 8);
    bool written = body.WriteInt32(0) == 0 && body.WriteInt32(reserved) == 0 &&
                   body.WriteInt32(std::int32_t(entries.size())) == 0;
    for (const EffectListEntry& e : entries) written = written && e.Write(body);
    if (!written) {
        LOG_AT(LOG_ERROR, "Effect list <%s>: the entries did not fit their measured size.",
               path.ToUtf8().c_str());
        return 0;
    }

    const CString temporary = path + L".tmp";
    CFile file;
    bool ok = file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary) != 0;
    ok = ok && file.Write(writer.GetData(), UINT(size)) && file.Flush();
    if (file.IsOpen()) file.Close();
    if (!ok || std::rename(temporary.ToUtf8().c_str(), path.ToUtf8().c_str()) != 0) {
        LOG_AT(LOG_ERROR, "Effect list <%s> could not be saved (%d); the old list stays.",
               path.ToUtf8().c_str(), int(errno));
        ::unlink(temporary.ToUtf8().c_str());
        return 0;
    }
    return 1;
}

CString EffectListFile::GetCategoryListPath(int category) {
    const UserSettings& s = *UserSettings::Instance();
    switch (category) {
        case 1:
            return s.GetEfcFrameLstPath();
        case 2:
            return s.GetEfcOtherLstPath();
        case 3:
            return s.GetEfcLightLstPath();
        case 4:
            return s.GetEfcFlashLstPath();
        case 5:
            return s.GetEfcNewLstPath();
        case 6:
            return s.GetEfcHostLstPath();
        case 100:
            return s.GetEmoTab1LstPath();
        case 101:
            return s.GetEmoTab2LstPath();
        case 102:
            return s.GetEmoTab3LstPath();
        case 103:
            return s.GetEmoTab4LstPath();
        case 104:
            return s.GetMscTab1LstPath();
        case 105:
            return s.GetMscTab2LstPath();
        case 106:
            return s.GetMscTab3LstPath();
        case 107:
            return s.GetMscTab4LstPath();
        case 108:
            return s.GetEmoPsnEfcLstPath();
        default:
            return s.GetEfcLstPath();
    }
}
