// The lyric manager's timing queries and word measuring. The queries step their cursors from where the last
// call left them, so normal playback costs one or two comparisons per call; after a seek one call walks until
// it finds the line or reaches the first or last line.
#include <algorithm>
#include <cwchar>

#include "core/BasePlatform/ScopedLock.h"
#include "lyrics/LyricMgr.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/TextHook.h"

namespace {

double Progress(const LyricLine& line, const LyricWord& word, double t) {
    return (word.x + word.width * (t - word.start) / word.duration) / line.width;
}

}  // namespace

void CLyricMgr::MeasureWords(HDC dc) {
    ScopedLock lock(&m_lock);
    if (dc == nullptr) return;
    LOGFONTW font{};
    // MulDiv(14, dpi, 72), rounded half away from zero.
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    font.lfHeight = -((14 * dpi + 36) / 72);
    font.lfWidth = 14;
    font.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(font.lfFaceName, L"Arial", LF_FACESIZE - 1);
    HFONT handle = CreateFontIndirect(&font);
    HGDIOBJ previous = handle != nullptr ? SelectObject(dc, handle) : nullptr;
    for (LyricLine& line : m_lines) {
        int x = 0;
        for (LyricWord& word : line.words) {
            SIZE size{};
            GetTextExtentPoint32(dc, word.text, static_cast<int>(std::wcslen(word.text)), &size);
            word.x = x;
            word.width = size.cx;
            x += size.cx;
        }
        line.width = x;
    }
    if (handle != nullptr) {
        SelectObject(dc, previous);
        DeleteObject(handle);
    }
}

void CLyricMgr::WordSearch(const LyricLine& line, int& cursor, double t) const {
    const int count = static_cast<int>(line.words.size());
    int lastStep = 0;
    for (;;) {
        if (cursor < 0 || cursor >= count) return;
        const LyricWord& word = line.words[static_cast<std::size_t>(cursor)];
        if (word.start <= t && t <= word.end) return;
        const int step = t > word.end ? 1 : -1;
        cursor = std::clamp(cursor + step, 0, count - 1);
        if (cursor == 0 || cursor == count - 1) return;
        // A time between two words turns the walk round: keep the word reached instead of going back and
        // forth.
        if (lastStep != 0 && step != lastStep) return;
        lastStep = step;
    }
}

int CLyricMgr::GetLineAtTime(double t, CString& text, int& index, double& progress, int& part) {
    ScopedLock lock(&m_lock);
    const int count = static_cast<int>(m_lines.size());
    if (count == 0) {
        m_pastEnd = true;
        return 0;
    }
    int result = 0;
    bool back = false;
    bool forward = false;
    for (;;) {
        if (m_lineCursor < 0 || m_lineCursor >= count) break;
        const LyricLine& line = m_lines[static_cast<std::size_t>(m_lineCursor)];
        part = line.part;
        const bool afterPrevious =
            m_lineCursor == 0 || m_lines[static_cast<std::size_t>(m_lineCursor - 1)].end < t;
        if (afterPrevious && t <= line.end) {
            WordSearch(line, m_wordCursor, t);
            if (m_wordCursor < 0 || m_wordCursor >= static_cast<int>(line.words.size())) break;
            const LyricWord& word = line.words[static_cast<std::size_t>(m_wordCursor)];
            if (word.duration > 0 && line.width > 0) {
                progress = Progress(line, word, t);
                result = 1;
                m_pastEnd = false;
            }
            index = m_lineCursor;
            text = line.text;
            break;
        }
        m_wordCursor = 0;
        if (t < line.start) {
            back = true;
            if (forward) break;
            m_lineCursor = std::max(m_lineCursor - 1, 0);
        } else {
            forward = true;
            if (back) break;
            m_lineCursor = std::min(m_lineCursor + 1, count - 1);
        }
        if (m_lineCursor > 0 && m_lineCursor < count - 1) continue;
        // The line reached at either end is examined by the next call.
        m_pastEnd = t > m_lines.back().end;
        break;
    }
    return result;
}

int CLyricMgr::GetNextLine(CString& text, int& part) {
    ScopedLock lock(&m_lock);
    if (m_lineCursor + 1 >= static_cast<int>(m_lines.size()) || m_lineCursor + 1 < 0) return 0;
    const LyricLine& next = m_lines[static_cast<std::size_t>(m_lineCursor + 1)];
    text = next.text;
    part = next.part;
    return 1;
}

int CLyricMgr::GetDoubleLineAtTime(double t, CString& evenText, CString& oddText, int& evenIndex,
                                   int& oddIndex, double& evenProgress, double& oddProgress, int& evenPart,
                                   int& oddPart, CString& evenLabel, CString& oddLabel) {
    ScopedLock lock(&m_lock);
    const int count = static_cast<int>(m_lines.size());
    int result = 0;

    // One row: the lines of one parity, each current from the end of the line two before it.
    const auto pass = [&](int& cursor, int& wordCursor, int first, CString& text, int& index,
                          double& progress, int& part, CString& label) {
        bool back = false;
        bool forward = false;
        for (;;) {
            if (cursor < first || cursor >= count) return;
            const LyricLine& line = m_lines[static_cast<std::size_t>(cursor)];
            part = line.part;
            const bool afterPrevious =
                cursor == first || m_lines[static_cast<std::size_t>(cursor - 2)].end < t;
            if (afterPrevious && t <= line.end) {
                WordSearch(line, wordCursor, t);
                if (wordCursor < 0 || wordCursor >= static_cast<int>(line.words.size())) return;
                const LyricWord& word = line.words[static_cast<std::size_t>(wordCursor)];
                if (word.duration > 0 && line.width > 0) {
                    progress = Progress(line, word, t);
                    result = 1;
                }
                index = cursor;
                text = line.text;
                label = line.label;
                return;
            }
            wordCursor = 0;
            if (t < line.start) {
                back = true;
                if (forward) return;
                cursor = std::max(cursor - 2, first);
            } else {
                forward = true;
                if (back) return;
                if (cursor >= count - 2) return;
                cursor += 2;
            }
            if (cursor == first) return;
        }
    };
    pass(m_evenCursor, m_evenWordCursor, 0, evenText, evenIndex, evenProgress, evenPart, evenLabel);
    pass(m_oddCursor, m_oddWordCursor, 1, oddText, oddIndex, oddProgress, oddPart, oddLabel);
    return result;
}
