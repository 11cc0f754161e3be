#include "platform/sys/Profile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/base/LastError.h"
#include "platform/base/PlatformLog.h"
#include "platform/base/TextConv.h"
#include "platform/sys/FileContents.h"

namespace profile {
namespace {

constexpr wchar_t kBlanks[] = L" \t\r\v\f";

enum class Encoding { Utf8, Utf16LE, Utf16BE };

struct Line {
    std::wstring text;  // without its line end
    std::wstring end;   // "\r\n", "\n", "\r" (in a file without "\n"), or empty for a last line without one
    // The line's bytes as the file held them, for a line that does not decode cleanly (not UTF-8 in a file
    // that otherwise is, an unpaired surrogate in UTF-16): it is written back as it was unless a write
    // replaces it, so that a save keeps what it cannot re-encode.
    std::optional<std::string> raw = std::nullopt;
};

struct Section {
    std::size_t header = 0;  // line of "[name]"
    std::size_t end = 0;     // one past its last line (the next header or the end of the file)
    std::unordered_map<std::wstring, std::size_t> keys;  // lower-case name -> first line with it
    std::vector<std::size_t> keyLines;                   // every key line, in file order
};

// One ini file as lines, with an index of its sections and keys. Lines the engine does not understand
// (comments, text before the first section, lines without "=") are kept as they are.
struct Document {
    Encoding encoding = Encoding::Utf8;
    bool utf16Bom = true;            // a UTF-16 file is written back with or without its BOM, as it was read
    std::wstring newline = L"\r\n";  // for lines the engine adds: the file's own convention
    std::vector<Line> lines;
    std::vector<Section> sections;
    std::unordered_map<std::wstring, std::size_t> sectionByName;  // lower-case name -> first section with it
};

std::wstring_view Trim(std::wstring_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::wstring_view::npos) return {};
    const std::size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

std::wstring Lower(std::wstring_view s) {
    return text::ToLower(Trim(s));
}

bool ParseHeader(std::wstring_view line, std::wstring_view& name) {
    const std::wstring_view t = Trim(line);
    if (t.empty() || t.front() != L'[') return false;
    const std::size_t close = t.rfind(L']');
    if (close == std::wstring_view::npos || close == 0) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// A key line is "key=value" with a non-empty key, inside a section; comments start with ";".
bool ParseKey(std::wstring_view line, std::wstring_view& key, std::wstring_view& value) {
    const std::wstring_view t = Trim(line);
    if (t.empty() || t.front() == L';' || t.front() == L'[') return false;
    const std::size_t eq = t.find(L'=');
    if (eq == std::wstring_view::npos) return false;
    key = Trim(t.substr(0, eq));
    if (key.empty()) return false;
    value = Trim(t.substr(eq + 1));
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"')
        value = value.substr(1, value.size() - 2);
    return true;
}

void Reindex(Document& doc) {
    doc.sections.clear();
    doc.sectionByName.clear();
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        std::wstring_view name, key, value;
        if (ParseHeader(doc.lines[i].text, name)) {
            if (!doc.sections.empty()) doc.sections.back().end = i;
            doc.sectionByName.emplace(text::ToLower(name), doc.sections.size());
            doc.sections.push_back(Section{i, doc.lines.size(), {}, {}});
        } else if (!doc.sections.empty() && ParseKey(doc.lines[i].text, key, value)) {
            Section& s = doc.sections.back();
            s.keys.emplace(text::ToLower(key), i);
            s.keyLines.push_back(i);
        }
    }
}

// Splits text into lines, keeping each line's end ("\r\n", "\n" or none). A file without any "\n" ends its
// lines with "\r" alone (as old Mac files do); in any other file a lone "\r" stays inside its line.
template <typename Char>
void SplitLines(std::basic_string_view<Char> all,
                const std::function<void(std::basic_string_view<Char> text, const wchar_t* end)>& onLine) {
    const bool crOnly = all.find(Char('\n')) == std::basic_string_view<Char>::npos;
    const Char lineBreak = crOnly ? Char('\r') : Char('\n');
    std::size_t pos = 0;
    while (pos < all.size()) {
        const std::size_t at = all.find(lineBreak, pos);
        if (at == std::basic_string_view<Char>::npos) {
            onLine(all.substr(pos), L"");
            return;
        }
        if (crOnly) {
            onLine(all.substr(pos, at - pos), L"\r");
        } else {
            const bool cr = at > pos && all[at - 1] == Char('\r');
            onLine(all.substr(pos, at - pos - (cr ? 1 : 0)), cr ? L"\r\n" : L"\n");
        }
        pos = at + 1;
    }
}

bool HasUnpairedSurrogate(std::u16string_view units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

void AppendUnits(std::u16string_view units, Encoding encoding, std::string& out) {
    for (const char16_t u : units) {
        const char lo = static_cast<char>(u & 0xFF);
        const char hi = static_cast<char>(u >> 8);
        if (encoding == Encoding::Utf16BE) {
            out.push_back(hi);
            out.push_back(lo);
        } else {
            out.push_back(lo);
            out.push_back(hi);
        }
    }
}

// The UTF-16 byte order of a file without a BOM, when its bytes clearly are UTF-16: text in the 8-bit
// encodings holds no NUL byte, while the ASCII characters every ini file has (brackets, "=", line ends) put
// one on one side of each of their units. A stray NUL or two in an 8-bit file (a byte gone wrong in a key)
// is no such pattern: at least one unit in eight must have its zero byte on the one side, at most one in
// eight of those as many on the other (CJK units such as U+4E00 have a zero low byte), and a "[" must be
// among the units, as a file with a section has.
std::optional<Encoding> SniffUtf16(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || bytes.find('\0') == std::string_view::npos)
        return std::nullopt;
    const std::size_t units = bytes.size() / 2;
    std::size_t little = 0;
    std::size_t big = 0;
    bool littleBracket = false;
    bool bigBracket = false;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] != '\0' && bytes[i + 1] == '\0') {
            ++little;
            littleBracket = littleBracket || bytes[i] == '[';
        } else if (bytes[i] == '\0' && bytes[i + 1] != '\0') {
            ++big;
            bigBracket = bigBracket || bytes[i + 1] == '[';
        }
    }
    if (littleBracket && little * 8 >= units && big * 8 <= little) return Encoding::Utf16LE;
    if (bigBracket && big * 8 >= units && little * 8 <= big) return Encoding::Utf16BE;
    return std::nullopt;
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::shared_ptr<Document> Parse(const std::string& bytes) {
    auto doc = std::make_shared<Document>();
    bool newlineSeen = false;
    auto addLine = [&](std::wstring text, const wchar_t* end, std::optional<std::string> raw) {
        Line line{std::move(text), end, std::move(raw)};
        if (!line.end.empty() && !newlineSeen) {
            doc->newline = line.end;
            newlineSeen = true;
        }
        doc->lines.push_back(std::move(line));
    };

    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::optional<Encoding> utf16;
    std::size_t unitsStart = 0;
    if (bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        utf16 = Encoding::Utf16LE;
        unitsStart = 2;
    } else if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        utf16 = Encoding::Utf16BE;
        unitsStart = 2;
    } else if ((utf16 = SniffUtf16(bytes))) {
        doc->utf16Bom = false;
    }
    if (utf16) {
        doc->encoding = *utf16;
        std::u16string units;
        units.reserve((bytes.size() - unitsStart) / 2);
        for (std::size_t i = unitsStart; i + 1 < bytes.size(); i += 2) {
            units.push_back(static_cast<char16_t>(
                *utf16 == Encoding::Utf16LE ? byte(i) | (byte(i + 1) << 8) : (byte(i) << 8) | byte(i + 1)));
        }
        SplitLines<char16_t>(units, [&](std::u16string_view line, const wchar_t* end) {
            std::optional<std::string> raw;
            if (HasUnpairedSurrogate(line)) {
                raw.emplace();
                AppendUnits(line, *utf16, *raw);
            }
            addLine(text::Utf16ToWide(line), end, std::move(raw));
        });
        Reindex(*doc);
        return doc;
    }

    std::string_view body(bytes);
    if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    // Each line is decoded on its own ("\n" and "\r" never occur inside a GBK character). A file from Chinese
    // Windows is GBK throughout: when no line reads as UTF-8 beyond plain ASCII, every line is GBK and the
    // file is saved as UTF-8. Otherwise the file is UTF-8 and a line that is not is read as GBK but kept as
    // its bytes, so that one stray line never decides how the rest of the file reads or is written.
    bool utf8Text = false;
    bool invalidLine = false;
    SplitLines<char>(body, [&](std::string_view line, const wchar_t*) {
        if (IsAscii(line)) return;
        (text::IsValidUtf8(line) ? utf8Text : invalidLine) = true;
    });
    const bool gbkFile = invalidLine && !utf8Text;
    SplitLines<char>(body, [&](std::string_view line, const wchar_t* end) {
        if (gbkFile) {
            // A line that is not GBK either keeps its bytes: a save must not put what the decoder made of
            // them in their place.
            std::wstring wide = text::GbkToWide(line);
            std::optional<std::string> raw;
            if (text::WideToGbk(wide) != line) raw.emplace(line);
            addLine(std::move(wide), end, std::move(raw));
        } else if (text::IsValidUtf8(line)) {
            addLine(text::Utf8ToWide(line), end, std::nullopt);
        } else {
            addLine(text::GbkToWide(line), end, std::string(line));
        }
    });
    Reindex(*doc);
    return doc;
}

std::string Serialize(const Document& doc) {
    if (doc.encoding != Encoding::Utf8) {
        std::string out;
        if (doc.utf16Bom) AppendUnits(u"\uFEFF", doc.encoding, out);
        for (const Line& line : doc.lines) {
            if (line.raw) {
                out += *line.raw;
            } else {
                AppendUnits(text::WideToUtf16(line.text), doc.encoding, out);
            }
            AppendUnits(text::WideToUtf16(line.end), doc.encoding, out);
        }
        return out;
    }
    std::string out;
    for (const Line& line : doc.lines) {
        out += line.raw ? *line.raw : text::WideToUtf8(line.text);
        out += text::WideToUtf8(line.end);
    }
    return out;
}

// Whether the bytes read back as the document's lines: a save is refused when they would not.
bool ReadsBackAs(const std::string& bytes, const Document& doc) {
    const std::shared_ptr<Document> back = Parse(bytes);
    if (back->lines.size() != doc.lines.size()) return false;
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        if (back->lines[i].text != doc.lines[i].text || back->lines[i].end != doc.lines[i].end) return false;
    }
    return true;
}

const Section* FindSection(const Document& doc, std::wstring_view section) {
    const auto it = doc.sectionByName.find(Lower(section));
    return it == doc.sectionByName.end() ? nullptr : &doc.sections[it->second];
}

bool FindValue(const Document& doc, std::wstring_view section, std::wstring_view key, std::wstring& value) {
    const Section* s = FindSection(doc, section);
    if (!s) return false;
    const auto it = s->keys.find(Lower(key));
    if (it == s->keys.end()) return false;
    std::wstring_view k, v;
    ParseKey(doc.lines[it->second].text, k, v);
    value.assign(v);
    return true;
}

// Gives the line before an insertion point a line end, so that the new line does not join it.
void EndLineAt(Document& doc, std::size_t index) {
    if (index < doc.lines.size() && doc.lines[index].end.empty()) doc.lines[index].end = doc.newline;
}

// Sets the key's value; returns false when the file already reads exactly so.
bool SetValue(Document& doc, std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    const Section* s = FindSection(doc, section);
    const std::wstring keyLine = std::wstring(key) + L"=" + std::wstring(value);
    if (!s) {
        if (!doc.lines.empty()) {
            EndLineAt(doc, doc.lines.size() - 1);
            if (!Trim(doc.lines.back().text).empty()) doc.lines.push_back(Line{L"", doc.newline});
        }
        doc.lines.push_back(Line{L"[" + std::wstring(section) + L"]", doc.newline});
        doc.lines.push_back(Line{keyLine, doc.newline});
    } else if (const auto it = s->keys.find(Lower(key)); it != s->keys.end()) {
        // The key keeps the spelling it has in the file.
        std::wstring_view k, v;
        ParseKey(doc.lines[it->second].text, k, v);
        std::wstring replaced = std::wstring(k) + L"=" + std::wstring(value);
        Line& line = doc.lines[it->second];
        if (replaced == line.text) return false;
        line.text = std::move(replaced);
        line.raw.reset();
    } else {
        const std::size_t after = s->keyLines.empty() ? s->header : s->keyLines.back();
        EndLineAt(doc, after);
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(after + 1),
                         Line{keyLine, doc.newline});
    }
    Reindex(doc);
    return true;
}

// Removes every line of the given indexes; returns whether any was removed.
bool RemoveLines(Document& doc, const std::vector<bool>& remove) {
    std::vector<Line> kept;
    kept.reserve(doc.lines.size());
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        if (!remove[i]) kept.push_back(std::move(doc.lines[i]));
    }
    const bool changed = kept.size() != doc.lines.size();
    doc.lines = std::move(kept);
    Reindex(doc);
    return changed;
}

// Removes the key from the section readers see (every copy of it, so that no later duplicate shows through).
bool RemoveKey(Document& doc, std::wstring_view section, std::wstring_view key) {
    const Section* s = FindSection(doc, section);
    if (!s) return false;
    const std::wstring lower = Lower(key);
    std::vector<bool> remove(doc.lines.size(), false);
    for (const std::size_t line : s->keyLines) {
        std::wstring_view k, v;
        ParseKey(doc.lines[line].text, k, v);
        if (text::ToLower(k) == lower) remove[line] = true;
    }
    return RemoveLines(doc, remove);
}

// Removes every section of that name with all its lines.
bool RemoveSection(Document& doc, std::wstring_view section) {
    const std::wstring lower = Lower(section);
    std::vector<bool> remove(doc.lines.size(), false);
    for (const Section& s : doc.sections) {
        std::wstring_view name;
        ParseHeader(doc.lines[s.header].text, name);
        if (text::ToLower(name) != lower) continue;
        std::fill(remove.begin() + static_cast<std::ptrdiff_t>(s.header),
                  remove.begin() + static_cast<std::ptrdiff_t>(s.end), true);
    }
    return RemoveLines(doc, remove);
}

// Parsed files by path, reused while the file's stamp is unchanged. A handful of ini files are in use at a
// time.
class Cache {
public:
    std::mutex& Lock() { return m_lock; }

    // The document for path; an empty one when the file does not exist. Null with errno set when it cannot be
    // read.
    std::shared_ptr<const Document> Load(const std::string& path, int& err) {
        err = 0;
        sys::FileStamp stamp;
        if (const int e = sys::StatFile(path, stamp)) {
            Forget(path);
            if (e == ENOENT || e == ENOTDIR) return std::make_shared<Document>();
            err = e;
            return nullptr;
        }
        if (const auto it = m_entries.find(path); it != m_entries.end() && it->second.stamp == stamp) {
            return it->second.doc;
        }
        std::string bytes;
        if (const int e = sys::ReadFileContents(path, bytes, stamp)) {
            Forget(path);
            if (e == ENOENT) return std::make_shared<Document>();
            err = e;
            return nullptr;
        }
        std::shared_ptr<const Document> doc = Parse(bytes);
        Store(path, stamp, doc);
        return doc;
    }

    void Store(const std::string& path, const sys::FileStamp& stamp, std::shared_ptr<const Document> doc) {
        if (m_entries.size() >= kMaxEntries && !m_entries.count(path)) m_entries.clear();
        m_entries[path] = Entry{stamp, std::move(doc)};
    }

    void Forget(const std::string& path) { m_entries.erase(path); }
    void Clear() { m_entries.clear(); }

private:
    static constexpr std::size_t kMaxEntries = 32;
    struct Entry {
        sys::FileStamp stamp;
        std::shared_ptr<const Document> doc;
    };
    std::mutex m_lock;
    std::unordered_map<std::string, Entry> m_entries;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// A name the file format can hold: no line break, and for keys nothing that would read back differently.
bool ValidName(std::wstring_view name, bool isKey) {
    if (name.find_first_of(L"\r\n") != std::wstring_view::npos) return false;
    if (!isKey) return true;
    return !name.empty() && name.find(L'=') == std::wstring_view::npos && name.front() != L';' &&
           name.front() != L'[';
}

}  // namespace

bool ReadString(const CString& path, const CString& section, const CString& key, CString& value) {
    value.Empty();
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.Lock());
    int err = 0;
    const auto doc = cache.Load(path.ToUtf8(), err);
    if (!doc) {
        SetLastErrorFromErrno(err);
        return false;
    }
    std::wstring found;
    if (!FindValue(*doc, section.view(), key.view(), found)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    value = CString(std::move(found));
    SetLastError(ERROR_SUCCESS);
    return true;
}

std::vector<CString> ReadKeys(const CString& path, const CString& section) {
    std::vector<CString> keys;
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.Lock());
    int err = 0;
    const auto doc = cache.Load(path.ToUtf8(), err);
    if (!doc) return keys;
    const Section* s = FindSection(*doc, section.view());
    if (!s) return keys;
    for (const std::size_t line : s->keyLines) {
        std::wstring_view k, v;
        ParseKey(doc->lines[line].text, k, v);
        // A duplicate key is listed once: reading it gives the first value anyway.
        if (s->keys.at(text::ToLower(k)) == line) keys.emplace_back(std::wstring(k));
    }
    return keys;
}

std::vector<CString> ReadSectionNames(const CString& path) {
    std::vector<CString> names;
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.Lock());
    int err = 0;
    const auto doc = cache.Load(path.ToUtf8(), err);
    if (!doc) return names;
    for (std::size_t i = 0; i < doc->sections.size(); ++i) {
        std::wstring_view name;
        ParseHeader(doc->lines[doc->sections[i].header].text, name);
        if (doc->sectionByName.at(text::ToLower(name)) == i) names.emplace_back(std::wstring(name));
    }
    return names;
}

std::size_t WriteStrings(const CString& path, std::span<const Edit> edits) {
    if (edits.empty()) {
        SetLastError(ERROR_SUCCESS);
        return 0;
    }
    if (path.IsEmpty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return edits.size();
    }
    const std::string file = path.ToUtf8();
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.Lock());
    int err = 0;
    const auto current = cache.Load(file, err);
    if (!current) {
        SetLastErrorFromErrno(err);
        return edits.size();
    }
    auto doc = std::make_shared<Document>(*current);
    std::size_t invalid = 0;
    bool changed = false;
    for (const Edit& edit : edits) {
        const std::wstring_view sectionName = Trim(edit.section.view());
        const std::wstring_view keyName = edit.key ? Trim(edit.key->view()) : std::wstring_view();
        if (!ValidName(sectionName, false) || (edit.key && !ValidName(keyName, true))) {
            ++invalid;
            continue;
        }
        if (!edit.key) {
            changed = RemoveSection(*doc, sectionName) || changed;
        } else if (!edit.value) {
            changed = RemoveKey(*doc, sectionName, keyName) || changed;
        } else {
            // A line break would end the line and let the rest of the value pass for keys or sections of its
            // own.
            std::wstring cleanValue(edit.value->view());
            std::replace_if(
                cleanValue.begin(), cleanValue.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; },
                L' ');
            changed = SetValue(*doc, sectionName, keyName, cleanValue) || changed;
        }
    }
    const auto done = [&] {
        SetLastError(invalid > 0 ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS);
        return invalid;
    };
    if (!changed) return done();
    const std::string bytes = Serialize(*doc);
    if (!ReadsBackAs(bytes, *doc)) {
        // Leaving the file as it is beats turning it into another text (NUL bytes in an 8-bit file, for one,
        // can make the saved file pass for UTF-16).
        platform_log::Write(platform_log::Level::Error,
                            "ini file %s is not written: the engine cannot save it so that it reads back as "
                            "saved",
                            file.c_str());
        SetLastError(ERROR_INVALID_DATA);
        return edits.size();
    }
    // A batch is what a program saves at once: it reaches the disk before it replaces the old file, so that
    // a crash or power loss leaves either every value of it or none.
    const bool durable = edits.size() > 1;
    sys::FileStamp stamp;
    if (const int e = sys::ReplaceFileContents(file, bytes, 0666, durable, stamp)) {
        cache.Forget(file);
        // The folder is never created; a missing one is reported as the system reports it.
        if (e == ENOENT) {
            SetLastError(ERROR_PATH_NOT_FOUND);
        } else {
            SetLastErrorFromErrno(e);
        }
        return edits.size();
    }
    cache.Store(file, stamp, std::move(doc));
    return done();
}

bool WriteString(const CString& path, const CString& section, const wchar_t* key, const wchar_t* value) {
    Edit edit{section, std::nullopt, std::nullopt};
    if (key) edit.key.emplace(key);
    if (value) edit.value.emplace(value);
    return WriteStrings(path, std::span<const Edit>(&edit, 1)) == 0;
}

void FlushCache() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.Lock());
    cache.Clear();
}

}  // namespace profile

namespace {

// Copies text into buffer as the system does: cut to size - 1 characters plus a NUL; returns the characters
// kept.
DWORD CopyOut(std::wstring_view text, LPWSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = L'\0';
    return static_cast<DWORD>(n);
}

// A list of names, each with its NUL and one more NUL at the end; cut lists end with two NULs and give size
// - 2.
DWORD CopyOutList(const std::vector<CString>& names, LPWSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    std::wstring all;
    for (const CString& n : names) {
        all += n.str();
        all.push_back(L'\0');
    }
    if (all.size() + 1 <= size) {
        std::copy(all.begin(), all.end(), buffer);
        buffer[all.size()] = L'\0';
        return static_cast<DWORD>(all.size());
    }
    if (size < 2) {
        buffer[0] = L'\0';
        return 0;
    }
    std::copy_n(all.data(), size - 2, buffer);
    buffer[size - 2] = L'\0';
    buffer[size - 1] = L'\0';
    return size - 2;
}

}  // namespace

DWORD GetPrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                              LPCWSTR path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return CopyOut(L"", buffer, size);
    }
    if (!section) return CopyOutList(profile::ReadSectionNames(path), buffer, size);
    if (!key) return CopyOutList(profile::ReadKeys(path, section), buffer, size);
    CString value;
    if (profile::ReadString(path, section, key, value)) return CopyOut(value.view(), buffer, size);
    const DWORD error = GetLastError();
    // The default loses its trailing blanks, as the system's does.
    std::wstring_view def = defaultValue ? std::wstring_view(defaultValue) : std::wstring_view();
    while (!def.empty() && def.back() == L' ') def.remove_suffix(1);
    const DWORD n = CopyOut(def, buffer, size);
    SetLastError(error);
    return n;
}

UINT GetPrivateProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR path) {
    if (!path || !section || !key) return static_cast<UINT>(defaultValue);
    CString value;
    if (!profile::ReadString(path, section, key, value) || value.IsEmpty())
        return static_cast<UINT>(defaultValue);
    const std::wstring_view v = value.view();
    std::size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == L'+' || v[i] == L'-')) negative = v[i++] == L'-';
    long long n = 0;
    for (; i < v.size() && v[i] >= L'0' && v[i] <= L'9'; ++i) {
        n = std::min<long long>(n * 10 + (v[i] - L'0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative) n = -n;
    // A number beyond 32 bits saturates rather than wrapping into an unrelated value.
    n = std::clamp<long long>(n, INT_MIN, INT_MAX);
    return static_cast<UINT>(static_cast<INT>(n));
}

BOOL WritePrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!section) {
        // All three null asks the system to flush its cache of the file.
        if (key || value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        profile::FlushCache();
        return TRUE;
    }
    return profile::WriteString(path, section, key, value) ? TRUE : FALSE;
}
