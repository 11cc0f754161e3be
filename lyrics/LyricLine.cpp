#include "lyrics/LyricLine.h"

#include <algorithm>

namespace {

// Copies at most room - 1 units of source (count includes its terminator), ends the copy and clears the rest;
// returns the units stored with the terminator.
int StoreText(wchar_t* target, int room, const wchar_t* source, int count) {
    int units = 0;
    if (source != nullptr && count > 1) {
        const int limit = std::min(count - 1, room - 1);
        while (units < limit && source[units] != L'\0') ++units;
        std::copy(source, source + units, target);
    }
    std::fill(target + units, target + room, L'\0');
    return units + 1;
}

}  // namespace

void LyricWord::SetText(const wchar_t* value, int count) {
    textLength = StoreText(text, LYRIC_WORD_TEXT_UNITS, value, count);
}

void LyricLine::SetText(const wchar_t* value, int count) {
    textLength = StoreText(text, LYRIC_LINE_TEXT_UNITS, value, count);
}

void LyricLine::SetLabel(const wchar_t* value, int count) {
    labelLength = StoreText(label, LYRIC_LABEL_UNITS, value, count);
}
