// The lyric manager's four parsers: LRC, KSC script (file and deciphered buffer), timed text and RsLyric XML.
// A format error never raises: pieces that do not read are skipped, and only the RsLyric parser gives up on a
// whole lyric.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <string>

#include "core/BasePlatform/ScopedLock.h"
#include "core/Logger.h"
#include "core/StdioFileEx.h"
#include "core/TextFunctions.h"
#include "lyrics/LyricFileName.h"
#include "lyrics/LyricMgr.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Files.h"
#include "platform/xml/XmlDocument.h"

namespace {

constexpr int kKscLineBytes = 1023;
constexpr wchar_t kKaraokeAdd[] = L"karaoke.add(";
constexpr wchar_t kFullWidthColon = L'\xFF1A';
// Stands for a search not made yet; it has to differ from every position and from the -1 that Find
// returns when there is no match.
constexpr int kNotSearched = -2;

// Narrow script text: the port's code page is UTF-8, but scripts made on Chinese systems are GBK.
CString DecodeNarrow(std::string_view bytes) {
    // UTF-8 is tried first because its byte patterns are strict and GBK text seldom fits them,
    // whereas a GBK decoder would accept much UTF-8 as wrong characters. Plain ASCII passes here
    // too.
    if (text::IsValidUtf8(bytes)) return CString(text::Utf8ToWide(bytes));
    return CString(text::GbkToWide(bytes));
}

// The text between the line's first two apostrophes, or nothing when it has fewer than two.
bool BetweenApostrophes(const CString& line, CString& out) {
    // For a line such as karaoke.songname := 'My Song'; this gives My Song. Two adjacent
    // apostrophes give an empty text and still count as found; on false the output is left alone.
    const int first = line.Find(L'\'');
    if (first < 0) return false;
    const int second = line.Find(L'\'', first + 1);
    if (second < 0) return false;
    out = line.Mid(first + 1, second - first - 1);
    return true;
}

// No line of a song lies a day away; times past that (and values that are not numbers) are refused.
constexpr double kMaxLyricSeconds = 24 * 3600.0;

// Both signs pass, so callers that want no negative times must sort them out themselves.
bool IsLyricTime(double seconds) {
    return std::isfinite(seconds) && std::fabs(seconds) <= kMaxLyricSeconds;
}

// "<minutes>:<seconds>" as seconds: false when it does not read that way, is not a finite number, or lies
// more than kMaxLyricSeconds away. The minutes are read as a long and multiplied as a double, so no count of
// digits overflows.
bool ReadMinutesSeconds(const wchar_t* text, double& result) {
    // "03:25.5" gives 3 * 60 + 25.5 = 205.5. Comparing the end pointer with the start tells a
    // missing number from a real zero, and anything behind the seconds is ignored. The result is
    // written only on success.
    wchar_t* end = nullptr;
    const long minutes = std::wcstol(text, &end, 10);
    if (end == text || *end != L':') return false;
    const wchar_t* secondsText = end + 1;
    const double seconds = std::wcstod(secondsText, &end);
    if (end == secondsText) return false;
    const double total = static_cast<double>(minutes) * 60 + seconds;
    if (!IsLyricTime(total)) return false;
    result = total;
    return true;
}

// The -1 marks a tag that is no time, such as "ti:Name"; ParseLrcFile drops every negative value,
// so it needs no separate flag.
double ParseLrcTime(const CString& tag) {
    double time = 0;
    return ReadMinutesSeconds(tag.GetString(), time) ? time : -1;
}

// Sorting needs a consistent order, which a NaN would break; ReadMinutesSeconds lets only finite
// times into a tag.
bool LrcTagLess(const LrcTag& a, const LrcTag& b) {
    return a.time < b.time;
}

// The two "m:s.f" times of a timed-text piece; false when any read gives fewer than two values.
bool ReadPieceTimes(const CString& piece, double& first, double& second) {
    // Each array holds the 30 characters its pattern may store plus the terminator; change the
    // widths and sizes together. For "[l:00:12.5-00:15.0]" the skipped runs are "[l:" and "-",
    // leaving 12.5 and 15 seconds. Skipped runs are not counted, so a full read returns 2. A
    // comma, colon or dot belongs to the time pattern and cannot separate the two times.
    wchar_t a[31] = {};
    wchar_t b[31] = {};
    if (std::swscanf(piece.GetString(), L"%*l[^0-9]%30l[0-9,:,.]%*l[^0-9]%30l[0-9,:,.]%*l[^0-9]", a, b) < 2) {
        return false;
    }
    return ReadMinutesSeconds(a, first) && ReadMinutesSeconds(b, second);
}

// The role name of a line tag: from its last ';' to its last full-width colon, or to its last ':' when there
// is none; empty without a ';'.
CString RoleText(const CString& piece) {
    const int semicolon = piece.ReverseFind(L';');
    if (semicolon < 0) return CString();
    int end = piece.ReverseFind(kFullWidthColon);
    // This colon may be one inside the times, which is why its place is compared with the
    // semicolon next. In "[l:00:12.5-00:15.0;Tom]" the last colon lies before the semicolon, so
    // the name runs up to the bracket and gives Tom.
    if (end < 0) end = piece.ReverseFind(L':');
    if (end <= semicolon) {
        // No colon after the name: the name runs to the closing bracket.
        end = piece.GetLength();
        if (end > 0 && piece[end - 1] == L']') --end;
    }
    CString role = piece.Mid(semicolon + 1, end - semicolon - 1);
    role.Trim();
    return role;
}

bool SameNoCase(const CString& a, const wchar_t* b) {
    return text::EqualsNoCase(a.GetString(), b);
}

}  // namespace

// Reaching either limit is enough: many short lines or a few very long ones both end a lyric.
bool CLyricMgr::IsFull() const {
    return m_lines.size() >= LYRIC_MAX_LINES || m_keptWords >= LYRIC_MAX_WORDS;
}

bool CLyricMgr::KeepLine(LyricLine&& line) {
    // IsFull comes first so that the subtraction cannot drop below zero. A line is taken whole or
    // not at all: with room for 5 words, a line of 6 is refused, and callers stop reading at the
    // first refusal.
    if (IsFull() || line.words.size() > LYRIC_MAX_WORDS - m_keptWords) {
        if (!m_warnedFull)
            LOG_AT(LOG_WARNING, "The lyric has more than %zu lines or %zu words; the rest is left out.",
                   LYRIC_MAX_LINES, LYRIC_MAX_WORDS);
        m_warnedFull = true;
        return false;
    }
    // Counted before the move, which may leave the line without words. This total must change
    // together with m_lines, or the limits no longer hold.
    m_keptWords += line.words.size();
    m_lines.push_back(std::move(line));
    return true;
}

void CLyricMgr::ClearLrcTags() {
    m_lrcTags.clear();
}

// Works in two passes, because a tag line may carry several times and the times need not rise
// through the file: tags are gathered and sorted first, then turned into lines. The old tags and
// lyric are cleared before the path is checked, so a missing file does not keep the earlier song
// on show.
void CLyricMgr::ParseLrcFile(const CString& path) {
    ScopedLock lock(&m_lock);
    ClearLrcTags();
    ClearLyric();
    if (path.IsEmpty() || !PathFileExists(path)) return;
    CStdioFileEx file;
    if (!file.Open(path, CFile::modeRead)) return;
    CString line;
    bool firstKept = true;
    // Every kept tag becomes a line: once there are as many as a lyric may hold, the rest is not read.
    while (m_lrcTags.size() < LYRIC_MAX_LINES && file.ReadString(line)) {
        line.Trim();
        const int lastClose = line.ReverseFind(L']');
        if (line.IsEmpty() || line.Find(L'[') < 0 || lastClose < 0) continue;
        // A line shows at most LYRIC_LINE_TEXT_UNITS - 1 characters, so a tag keeps no more than that.
        const CString text = line.Mid(lastClose + 1, LYRIC_LINE_TEXT_UNITS - 1);
        // Starts behind the first '[' and keeps the last ']'. "[00:10.00][00:40.00]La" gives
        // "00:10.00][00:40.00]": the first time ends at 8, the next starts at 10, and both tags
        // get the text "La".
        const CString tags = line.Mid(1, lastClose);
        int at = 0;
        while (m_lrcTags.size() < LYRIC_MAX_LINES) {
            const int close = tags.Find(L']', at);
            if (close < 0) break;
            const double time = ParseLrcTime(tags.Mid(at, close - at));
            // A zero time counts only with text, while a later time is kept even when blank, since
            // it marks where the line before it ends. Zero is tested with a tolerance because the
            // value is a sum of doubles.
            if (time > 0 || (std::fabs(time) < 1e-6 && !text.IsEmpty())) {
                LrcTag tag;
                tag.time = time;
                // The note goes to the first tag kept in file order, which is decided before the
                // sort.
                tag.text = firstKept ? (m_sourceNote + text).Left(LYRIC_LINE_TEXT_UNITS - 1) : text;
                firstKept = false;
                m_lrcTags.push_back(tag);
            }
            // Over the ']' and the '[' of the next tag.
            at = close + 2;
        }
    }
    file.Close();
    if (m_lrcTags.empty()) return;
    // Stable, so tags with equal times stay in the order of the file.
    std::stable_sort(m_lrcTags.begin(), m_lrcTags.end(), LrcTagLess);
    BuildLrcLines();
}

void CLyricMgr::BuildLrcLines() {
    for (const LrcTag& tag : m_lrcTags) {
        if (!AddLrcLine(tag)) break;
    }
    // Has to wait until every line is in, because a line ends where the next one starts.
    SetLrcLineEnds();
}

bool CLyricMgr::AddLrcLine(const LrcTag& tag) {
    LyricLine line;
    line.start = tag.time;
    line.part = LYRIC_PART_NONE;
    // A tag without text becomes a visible placeholder. The words are then cut from line.text,
    // what the line really stored, so words and shown text agree character by character.
    line.SetText(tag.text.IsEmpty() ? CString(L"Music~~") : tag.text);
    for (const wchar_t* ch = line.text; *ch != L'\0'; ++ch) {
        LyricWord word;
        word.SetText(ch, 2);
        line.words.push_back(word);
    }
    return KeepLine(std::move(line));
}

// Spreads each line's time evenly over its characters, as LRC gives no word times. A line from 10
// to 14 with 8 characters gets 0.5 seconds each, so the fourth runs from 11.5 to 12.
void CLyricMgr::SetLrcLineEnds() {
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        LyricLine& line = m_lines[i];
        if (i + 1 < m_lines.size()) {
            line.end = m_lines[i + 1].start;
        } else {
            double length = 0;
            if (ReadMinutesSeconds(m_songLength.GetString(), length)) {
                // Whole seconds, as the length text gives them.
                line.end = std::trunc(length);
            } else {
                line.end = line.start + 6;
            }
            // Covers a song length that lies before the last line: with a length of "4:05" (245)
            // and a start of 250, the line ends at 256.
            if (line.end <= line.start) line.end = line.start + 6;
        }
        if (line.words.empty()) continue;
        const double d = (line.end - line.start) / static_cast<double>(line.words.size());
        for (std::size_t j = 0; j < line.words.size(); ++j) {
            LyricWord& word = line.words[j];
            word.start = line.start + static_cast<double>(j) * d;
            word.end = line.start + static_cast<double>(j + 1) * d;
            word.duration = d;
        }
    }
}

// Accepts plain seconds, minutes:seconds or hours:minutes:seconds. "01:05.2" gives 65.2 and
// "01:02:03.5" gives 3600 + 120 + 3.5 = 3723.5. Text that is no number counts as 0, and the range
// is left for ParseKscLine to check.
double CLyricMgr::ParseKscTime(const CString& value) {
    CString text = value;
    text.TrimLeft();
    const int colon = text.ReverseFind(L':');
    if (colon < 0) return std::wcstod(text.GetString(), nullptr);
    const double seconds = std::wcstod(text.Mid(colon + 1).GetString(), nullptr);
    const CString before = text.Left(colon);
    const int inner = before.Find(L':');
    if (inner >= 0) {
        const double hours = std::wcstod(before.Left(inner).GetString(), nullptr);
        const double minutes = std::wcstod(before.Mid(inner + 1).GetString(), nullptr);
        return hours * 3600 + minutes * 60 + seconds;
    }
    return std::wcstod(before.GetString(), nullptr) * 60 + seconds;
}

// Cuts the text into words and gives them the listed durations in turn, scaled so that together
// they fill the line. For a line from 10 to 12 with "200,300,500" the sum is 1000 and the scale 2,
// so the words run 10 to 10.4, 10.4 to 11 and 11 to 12. The text is changed in place to its
// display form.
bool CLyricMgr::BuildKscWords(const CString& durationText, double start, double end, CString& text,
                              LyricLine& line) {
    CStringArray pieces;
    SplitString(durationText, L',', pieces);
    std::vector<double> durations;
    double sum = 0;
    for (int i = 0; i < pieces.GetSize(); ++i) {
        durations.push_back(std::wcstod(pieces[i].GetString(), nullptr));
        // Durations are in milliseconds; one that is no number ("nan", "inf") or lasts a day times nothing.
        if (!IsLyricTime(durations.back() / 1000)) return false;
        sum += durations.back();
    }
    // A zero sum would make the scale below a division by zero.
    if (sum == 0 || !std::isfinite(sum)) return false;
    const double scale = (end - start) * 1000 / sum;
    double running = start;
    std::size_t next = 0;

    // Uses up one duration and moves the running time on. A word after the last duration keeps the
    // times of a new LyricWord.
    const auto timed = [&](const CString& value) {
        LyricWord word;
        if (next < durations.size()) {
            word.start = running;
            running += durations[next] * scale / 1000;
            word.end = running;
            ++next;
        }
        word.duration = word.end - word.start;
        word.SetText(value);
        line.words.push_back(word);
    };
    // Adds a word that takes no time and no duration, so the words after it keep their own.
    const auto untimed = [&](const CString& value) {
        LyricWord word;
        word.start = running;
        word.end = running;
        word.SetText(value);
        line.words.push_back(word);
    };

    bool inParentheses = false;
    bool inBrackets = false;
    bool latin = false;
    CString buffer;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text[i];
        if (ch >= 0x100) {
            if (inParentheses || inBrackets) {
                buffer += ch;
            } else {
                // A character from 0x100 up, such as a Chinese one, is a word by itself and takes
                // one duration.
                timed(CString(ch));
                buffer.Empty();
            }
        } else if (ch == L'(') {
            // Text in parentheses is gathered whole and added untimed at the closing one: "(ah)"
            // is shown but uses no duration.
            buffer = L"(";
            inParentheses = true;
        } else if (ch == L')') {
            inParentheses = false;
            buffer += L')';
            untimed(buffer);
            buffer.Empty();
        } else if (ch == L'[') {
            // Square brackets hold several Latin words together as one timed word and are not part
            // of it: "[my love] you" needs two durations, one for "my love" and one for "you".
            inBrackets = true;
        } else {
            if (ch == L']') inBrackets = false;
            latin = true;
            // With nothing gathered there is no word to end, so repeated spaces, or a space after
            // a bracket, use up no duration.
            if ((ch == L' ' || ch == L']') && buffer.IsEmpty()) continue;
            if (inParentheses) {
                buffer += ch;
            } else if ((ch == L' ' && !inBrackets) || ch == L']') {
                timed(buffer);
                buffer.Empty();
            } else {
                buffer += ch;
            }
        }
    }
    // The last Latin word has no space behind it to end it, so it is added here.
    if (!buffer.IsEmpty()) {
        buffer.Replace(L"''", L"'");
        timed(buffer);
    }
    if (latin) {
        text.Remove(L'[');
        text.Remove(L']');
        text.Replace(L"''", L"'");
    }
    return true;
}

// Reads one statement with four quoted fields: start, end, text and durations. The position "at"
// is shared with the field lambda and stands just after an opening apostrophe whenever a field is
// read, so the fields must be taken in this order. Returns 0 for anything incomplete and then
// leaves the output untouched.
int CLyricMgr::ParseKscLine(const CString& source, LyricLine& out) {
    static constexpr wchar_t kStatement[] = L"karaoke.add('";
    const int begin = source.Find(kStatement);
    if (begin < 0) return 0;
    int at = begin + static_cast<int>(std::wcslen(kStatement));
    const int length = source.GetLength();

    // A field up to the next apostrophe; then on to just after the apostrophe that opens the next field.
    const auto field = [&](CString& value, bool opensNext) {
        const int close = source.Find(L'\'', at);
        if (close < 0) return false;
        value = source.Mid(at, close - at);
        if (!opensNext) return true;
        const int open = source.Find(L'\'', close + 1);
        if (open < 0) return false;
        at = open + 1;
        return at < length;
    };
    CString startText;
    CString endText;
    CString text;
    CString durations;
    if (!field(startText, true) || !field(endText, true)) return 0;
    // The text ends at an apostrophe directly followed by ','; a doubled apostrophe inside it is one
    // apostrophe.
    int close = at;
    for (;;) {
        close = source.Find(L'\'', close);
        // Also keeps the look at the following character inside the string. In 'I''m', the first
        // two apostrophes are followed by an apostrophe and an m, so only the third, before the
        // comma, ends the text.
        if (close < 0 || close + 1 >= length) return 0;
        if (source[close + 1] == L',') break;
        ++close;
    }
    text = source.Mid(at, close - at);
    const int open = source.Find(L'\'', close + 1);
    if (open < 0 || open + 1 >= length) return 0;
    at = open + 1;
    // Nothing has to follow the durations, so no further opening apostrophe is asked for.
    if (!field(durations, false)) return 0;
    if (startText.IsEmpty() || endText.IsEmpty() || text.IsEmpty() || durations.IsEmpty()) return 0;

    LyricLine line;
    line.start = ParseKscTime(startText);
    line.end = ParseKscTime(endText);
    if (!IsLyricTime(line.start) || !IsLyricTime(line.end)) return 0;
    if (!BuildKscWords(durations, line.start, line.end, text, line)) return 0;
    // Set after BuildKscWords, which has taken grouping brackets and doubled apostrophes out of
    // the text.
    line.SetText(text);
    out = std::move(line);
    return 1;
}

// Returns 1 once a karaoke.add statement is found, even if none of the statements can be read; 0
// means there was no script. The title comes from the file name without its extension:
// "/songs/Echo.ksc" gives Echo.
int CLyricMgr::ParseKscFile(const CString& path, HWND /*owner*/) {
    ScopedLock lock(&m_lock);
    ClearLyric();
    if (path.IsEmpty()) return 0;
    std::ifstream file(path.ToUtf8(), std::ios::binary);
    if (!file) return 0;
    int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    if (slash >= 0) {
        CString name = path.Mid(slash + 1);
        const int dot = name.ReverseFind(L'.');
        m_title = dot >= 0 ? name.Left(dot) : name;
    }
    const auto readLine = [&](std::string& raw) {
        // Splits at LF and takes off a CR, so both line endings work. A line over the limit is
        // cut, and its remainder is dropped with it.
        if (!std::getline(file, raw)) return false;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.size() > static_cast<std::size_t>(kKscLineBytes)) raw.resize(kKscLineBytes);
        return true;
    };
    std::string raw;
    bool found = false;
    while (readLine(raw)) {
        // Searched in the raw bytes, before decoding, as the statement is plain ASCII in both
        // encodings.
        if (raw.find("karaoke.add(") != std::string::npos) {
            found = true;
            break;
        }
    }
    if (!found) return 0;
    bool first = true;
    // The search above has already read the first statement into raw, so the body has to run
    // before the next read.
    do {
        LyricLine line;
        if (ParseKscLine(DecodeNarrow(raw), line)) {
            line.part = LYRIC_PART_NONE;
            if (first) m_firstLineTime = line.start;
            first = false;
            if (!KeepLine(std::move(line))) break;
        }
    } while (readLine(raw));
    MeasureWordsForOwner();
    return 1;
}

int CLyricMgr::ParseKscBuffer(const char* bytes, int length, HWND /*owner*/) {
    ScopedLock lock(&m_lock);
    ClearLyric();
    if (bytes == nullptr || length <= 0) return 0;
    const std::string_view all(bytes, static_cast<std::size_t>(length));
    std::size_t at = 0;
    // Lines end at CR; the next begins after the CR LF pair.
    const auto nextLine = [&](CString& line) {
        if (at >= all.size()) return false;
        std::size_t cr = all.find('\r', at);
        if (cr == std::string_view::npos) cr = all.size();
        // Only the copy is limited; the position moves past the whole line, so the tail of a long
        // line is not taken for a new one.
        const std::size_t size = std::min(cr - at, static_cast<std::size_t>(kKscLineBytes));
        line = DecodeNarrow(all.substr(at, size));
        // May pass the end of the buffer after the last line, which the size check at the top of
        // the lambda catches.
        at = cr + 2;
        return true;
    };
    CString line;
    bool found = false;
    // Title and singer are looked for only ahead of the first karaoke.add; the same statements
    // further down are ignored.
    while (nextLine(line)) {
        if (line.Find(kKaraokeAdd) >= 0) {
            found = true;
            break;
        }
        CString value;
        if (line.Find(L"karaoke.songname") >= 0) {
            if (BetweenApostrophes(line, value)) m_title = value;
        } else if (line.Find(L"karaoke.singer") >= 0) {
            if (BetweenApostrophes(line, value)) m_singer = value;
        }
    }
    if (!found) return 0;
    bool first = true;
    do {
        LyricLine parsed;
        if (ParseKscLine(line, parsed)) {
            parsed.part = LYRIC_PART_NONE;
            if (first) m_firstLineTime = parsed.start;
            first = false;
            if (!KeepLine(std::move(parsed))) break;
        }
    } while (nextLine(line));
    return 1;
}

// Walks the text block by block, each ending in "[/l]", and inside a block from one ']' to the
// next. A piece with two times is a line tag when it contains an l and a word tag otherwise;
// pieces without times, such as closing tags, are passed over. An empty source returns before
// anything is cleared, so the present lyric stays.
void CLyricMgr::ParseTimedText(const CString& source, HWND /*owner*/) {
    if (source.IsEmpty()) return;
    ScopedLock lock(&m_lock);
    ClearLyric();
    CString names[3];
    CString all = source;
    all.Trim();
    // The text is walked with positions, never copied from one block to the end, so the cost stays linear.
    int blockStart = 0;
    // Anything before the first line tag is skipped; the step back by one includes its '['.
    const int mark = all.Find(L"l:", 1);
    if (mark > 0) blockStart = mark - 1;

    int rememberedCode = -1;
    // Lies before every time a tag can give, since the pattern in ReadPieceTimes lets no minus
    // sign through.
    double previousEnd = -1;
    bool firstLine = true;
    for (;;) {
        const int blockEnd = all.Find(L"[/l]", blockStart + 1);
        // A last block without its "[/l]" is left out.
        if (blockEnd < 0) break;
        const CString block = all.Mid(blockStart, blockEnd + 4 - blockStart);
        blockStart = blockEnd + 4;

        LyricLine line;
        CString lineText;
        CString role;
        int at = 0;
        // The first "[/t]" at or after the current piece: found once for every word piece before it.
        int wordEnd = kNotSearched;
        for (;;) {
            const int close = block.Find(L']', at);
            if (close < 0) break;
            const CString piece = block.Mid(at, close - at + 1);
            const int pieceEnd = close + 1;
            at = pieceEnd;
            double first = 0;
            double second = 0;
            if (!ReadPieceTimes(piece, first, second)) continue;
            if (piece.Find(L'l') < 0) {
                // Searched again only when the found end lies behind this piece. A -1 is kept, so
                // a block with no further "[/t]" is not scanned once more for each remaining word.
                if (wordEnd == kNotSearched || (wordEnd >= 0 && wordEnd < pieceEnd))
                    wordEnd = block.Find(L"[/t]", pieceEnd);
                if (wordEnd < 0 || line.words.size() >= LYRIC_MAX_WORDS) continue;
                // A word without its own end runs to a later word's "[/t]"; the word and the line keep only
                // what their fields show, so no more than that is copied.
                const int room =
                    std::max(LYRIC_WORD_TEXT_UNITS - 1, LYRIC_LINE_TEXT_UNITS - 1 - lineText.GetLength());
                const CString wordText = block.Mid(pieceEnd, std::min(wordEnd - pieceEnd, room));
                LyricWord word;
                word.start = first;
                word.end = second;
                word.duration = second - first;
                word.SetText(wordText);
                line.words.push_back(word);
                lineText += wordText.Left(LYRIC_LINE_TEXT_UNITS - 1 - lineText.GetLength());
                continue;
            }
            role = RoleText(piece);
            int code = LYRIC_PART_NONE;
            if (role.IsEmpty()) {
                code = LYRIC_PART_NONE;
            } else if (SameNoCase(role, L"\x7537")) {  // 男
                code = LYRIC_PART_MALE;
            } else if (SameNoCase(role, L"\x5973")) {  // 女
                code = LYRIC_PART_FEMALE;
            } else if (SameNoCase(role, L"\x5408")) {  // 合
                code = LYRIC_PART_BOTH;
            } else if (SameNoCase(role, L"\x544A")) {  // 告
                code = LYRIC_PART_ANNOUNCE;
            } else {
                // Other names take the three slots in order of first appearance and keep them for
                // the whole lyric. If Ann comes first and Bob second, Bob passes Ann's slot and
                // gets LYRIC_PART_CUSTOM + 1. A fourth name finds no slot and keeps
                // LYRIC_PART_NONE.
                for (int slot = 0; slot < 3; ++slot) {
                    if (names[slot].IsEmpty()) {
                        names[slot] = role;
                        code = LYRIC_PART_CUSTOM + slot;
                        break;
                    }
                    if (SameNoCase(names[slot], role.GetString())) {
                        code = LYRIC_PART_CUSTOM + slot;
                        break;
                    }
                    // Another voice's name stands before this one: the lyric has more voices than one row
                    // shows.
                    m_overlap = 1;
                }
            }
            if (!role.IsEmpty()) line.SetLabel(role + L":");
            // A line by the same voice as the one before is marked with the added
            // LYRIC_PART_SAME_ROLE, so a change of voice can be told from a continuation. Codes
            // below zero never get the addition.
            if (code != rememberedCode || code < 0) {
                line.part = code;
                rememberedCode = code;
            } else {
                line.part = code + LYRIC_PART_SAME_ROLE;
            }
            line.start = first;
            line.end = second;
            line.width = 0;
        }
        line.SetText(lineText);
        if (firstLine) m_firstLineTime = line.start;
        firstLine = false;
        // Two voices sing at once when a line with a role starts before the last one ends: after a
        // line from 10 to 15, one starting at 13 sets the flag.
        if (line.start < previousEnd && !role.IsEmpty()) m_overlap = 1;
        previousEnd = line.end;
        if (!KeepLine(std::move(line))) break;
    }
    MeasureWordsForOwner();
}

// Does not call ClearLyric itself, and KeepLine appends, so lines already held would stay in front
// of the new ones. Text that is not well-formed XML returns 0 before any member is changed.
int CLyricMgr::ParseRsLyricXml(const CString& prepared) {
    ScopedLock lock(&m_lock);
    xml::ReadOptions options;
    // The declaration put in front names GB2312, but the text is UTF-8 by the time it is parsed.
    options.forceUtf8 = true;
    std::string failure;
    const auto doc = xml::XmlDocument::Parse(prepared.ToUtf8(), options, &failure);
    if (!doc) {
        LOG_AT(LOG_ERROR, "ParseRsLyricXml: %s", failure.c_str());
        return 0;
    }
    // A missing attribute reads as an empty text, which in turn gives a time of 0.
    const auto attribute = [](const xml::XmlNode& node, const char* name) {
        const auto value = node.Attribute(name);
        return value ? CString(*value) : CString();
    };
    const xml::XmlNode name = doc->SelectNode("//RsLyric/SongInfo/name");
    if (!name.IsNull()) m_title = attribute(name, "va");
    const xml::XmlNode singer = doc->SelectNode("//RsLyric/SongInfo/singer");
    if (!singer.IsNull()) m_singer = attribute(singer, "va");

    // Collected apart from m_lines, because one overlong word or line further down rejects the
    // whole lyric.
    std::vector<LyricLine> parsed;
    bool firstWord = true;
    bool hadPart = false;
    int rememberedPart = LYRIC_PART_NONE;
    bool stopped = false;
    for (const xml::XmlNode& lineNode : doc->SelectNodes("//RsLyric/lyric/line")) {
        LyricLine line;
        CString lineText;
        bool firstOfLine = true;
        for (const xml::XmlNode& wordNode : lineNode.Children()) {
            if (wordNode.Name() != "word") continue;
            const CString text = attribute(wordNode, "ly");
            double b = std::wcstod(attribute(wordNode, "b").GetString(), nullptr);
            double e = std::wcstod(attribute(wordNode, "e").GetString(), nullptr);
            // A word whose times are no numbers ("nan", "inf") or lie a day away is left out.
            if (!IsLyricTime(b) || !IsLyricTime(e)) continue;
            // Repairs times that run backwards or start below zero: 5 to 4 becomes 5 to 5.1, -2 to
            // 3 becomes 0.1 to 3, and -2 to -1 becomes 0.1 to 0.2.
            if (e < b) e = b + 0.1;
            if (b < 0) {
                b = 0.1;
                if (b > e) e = b + 0.1;
            }
            if (firstWord) m_firstLineTime = b;
            firstWord = false;
            // Start and part come from the first usable word of a line; the end is moved on by
            // each later one.
            if (firstOfLine) {
                line.start = b;
                CString at = attribute(lineNode, "at");
                at.Trim();
                if (!at.IsEmpty()) {
                    line.part = static_cast<int>(std::wcstol(at.GetString(), nullptr, 10));
                    rememberedPart = line.part;
                    hadPart = true;
                } else {
                    // A line without its own part continues the last one given, marked as the same
                    // voice; before any part was given it has none.
                    line.part = hadPart ? rememberedPart + LYRIC_PART_SAME_ROLE : LYRIC_PART_NONE;
                }
                firstOfLine = false;
            }
            lineText += text;
            if (text.GetLength() > LYRIC_WORD_TEXT_UNITS - 1) {
                stopped = true;
                break;
            }
            LyricWord word;
            word.SetText(text);
            word.start = b;
            word.end = e;
            word.duration = e - b;
            line.words.push_back(word);
            line.end = e;
        }
        if (stopped) break;
        if (lineText.GetLength() > LYRIC_LINE_TEXT_UNITS - 1) {
            stopped = true;
            break;
        }
        // Only the line's own text is blanked; the words added above keep their text and times.
        if (lineText.Find(L"51mike") >= 0) lineText = L" ";
        line.SetText(lineText);
        parsed.push_back(std::move(line));
    }
    if (stopped) {
        m_lines.clear();
        // Reset together with m_lines, since KeepLine measures the remaining room by it.
        m_keptWords = 0;
        return 0;
    }
    for (LyricLine& line : parsed) {
        // Reaching the limit shortens the lyric but still counts as success.
        if (!KeepLine(std::move(line))) break;
    }
    return 1;
}

// Picks one address from a list in which each item ends with ';'. The first rar or yxlrc item wins
// at once; otherwise ksc is preferred to lrc wherever they stand: "LrcPath=a.lrc;b.ksc;" gives
// b.ksc. The url is written only when a kind other than LYRIC_KIND_OTHER is returned.
int CLyricMgr::ParseLrcPathReply(const CString& reply, CString& url) {
    if (reply.Find(L"LrcPath=") < 0) return LYRIC_KIND_OTHER;
    CString rest = reply.Mid(reply.Find(L'=') + 1);
    rest.Trim();
    if (rest.IsEmpty()) return LYRIC_KIND_OTHER;
    bool sawKsc = false;
    // Held apart from url so that an lrc item after a ksc one does not replace it.
    CString lrcCandidate;
    bool sawLrc = false;
    int at = 0;
    for (;;) {
        const int end = rest.Find(L';', at);
        if (end < 0) break;
        const CString item = rest.Mid(at, end - at);
        at = end + 1;
        if (item.Find(L"rar") >= 0) {
            url = item;
            return LYRIC_KIND_RSLYRIC;
        }
        // Must be tested before lrc, which is also contained in "yxlrc".
        if (item.Find(L"yxlrc") >= 0) {
            url = item;
            return LYRIC_KIND_TIMED_TEXT;
        }
        if (item.Find(L"ksc") >= 0) {
            url = item;
            sawKsc = true;
        } else if (item.Find(L"lrc") >= 0) {
            lrcCandidate = item;
            sawLrc = true;
        }
    }
    if (sawKsc) return LYRIC_KIND_KSC;
    if (sawLrc) {
        url = lrcCandidate;
        return LYRIC_KIND_LRC;
    }
    return LYRIC_KIND_OTHER;
}
