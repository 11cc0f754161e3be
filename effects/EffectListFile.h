// The effect list files: each effect picker's items (file, texts, title, thumbnail, category, two numbers)
// saved in a small file in the users' folder, so that the next visit reads the list instead of scanning the
// folder. EffectListFile holds one list; one shared object (Instance) serves every category, and a page may
// keep its own.
//
// File (little-endian): byte 01 and "Vexaktv", int32 version 0, int32 reserved, int32 entry count, then per
// entry seven counted UTF-16 strings (FilePath, Text1, Title, ThumbPath, Text4, Text5, Text6) and three int32
// (Category, Value2, Value). A list keeps at most its first 300 entries. Save writes a temporary file beside
// the list and renames it over the list, so a failed save leaves the old file whole.
//
// Threads: every operation takes the object's lock, so the thumbnail worker and the UI thread may share the
// object; GetList hands out a copy.
#pragma once

#include <mutex>
#include <vector>

#include "core/LstString.h"
#include "core/Singleton.h"
#include "platform/base/CString.h"

constexpr int EFFECT_LIST_MAX_ENTRIES = 300;

class EffectListEntry {
public:
    CString GetFilePath() const { return m_filePath.ToCString(); }
    CString GetText1() const { return m_text1.ToCString(); }
    CString GetTitle() const { return m_title.ToCString(); }
    CString GetThumbPath() const { return m_thumbPath.ToCString(); }
    CString GetText4() const { return m_text4.ToCString(); }
    CString GetText5() const { return m_text5.ToCString(); }
    CString GetText6() const { return m_text6.ToCString(); }
    int GetCategory() const { return m_category; }
    int GetValue2() const { return m_value2; }
    int GetValue() const { return m_value; }

    // The stored strings, for callers that need the exact counts.
    const LstString& FilePathUnits() const { return m_filePath; }
    const LstString& Text5Units() const { return m_text5; }
    const LstString& TitleUnits() const { return m_title; }

    // Reads every field in file order; false at the first field for which too few bytes remain.
    bool Read(LstBuffer& buffer);
    bool Write(LstBuffer& buffer) const;
    std::size_t StoredSize() const;

private:
    friend class EffectListFile;
    LstString m_filePath, m_text1, m_title, m_thumbPath, m_text4, m_text5, m_text6;
    int m_category = 0;
    int m_value2 = 0;
    int m_value = 0;
};

class EffectListFile : public Singleton<EffectListFile> {
public:
    EffectListFile() = default;
    ~EffectListFile() = default;
    EffectListFile(const EffectListFile&) = delete;
    EffectListFile& operator=(const EffectListFile&) = delete;

    void Clear();
    // Appends one entry (strings stored with their terminating zero) unless the list is full.
    void AddEntry(const CString& filePath, const CString& text1, const CString& title,
                  const CString& thumbPath, const CString& text4, int value, int value2, int category,
                  const CString& text6);
    // A copy of the list in order.
    std::vector<EffectListEntry> GetList() const;
    int GetCount() const;

    // 0 when the file cannot be read; else 1. A file of 16 bytes or less, with another magic or version
    // leaves the list as it was; otherwise the list becomes the entries read completely (at most 300).
    [[nodiscard]] int Load(const CString& path);
    // 1 when the whole list (at most 300 entries) is in the file; 0 after an Error log line, and the file
    // that was there before is left as it was.
    [[nodiscard]] int Save(const CString& path);

    // The list file of a category (0-6 general, 100-108 scene tabs; any other: the general list).
    static CString GetCategoryListPath(int category);

private:
    mutable std::mutex m_mutex;
    std::vector<EffectListEntry> m_entries;
    // The header's reserved word, written back as read.
    std::int32_t m_reserved = 0;
};
