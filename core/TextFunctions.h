// Small text helpers used all over the program: splitting at a separator, cutting a text to a display width
// (for labels and list cells), decoding UTF-8 bytes, and comparing with narrow text. Pure functions; any
// thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Collections.h"

// Appends the pieces between separators to out and returns out's new count. Empty pieces are kept ("a,,b"
// gives "a", "", "b"; "a," gives "a", ""); an empty text adds nothing. The text's first character is never
// taken as a separator: ",a" is one piece.
int SplitString(const CString& text, wchar_t separator, CStringArray& out);

// Display width of one character: 1 for printable ASCII without the blank, 2 for CJK ideographs and the
// common full-width signs, 0 for everything else (the blank included).
int CharDisplayWidth(wchar_t ch);
// The longest leading part of the text whose display width does not exceed the limit.
CString CutTextByWidth(const CString& text, int limit);
// The same, followed by "..." when characters were dropped.
CString CutTextByWidthEllipsis(const CString& text, int limit);

// Wide text from UTF-8 bytes; the text ends at the first zero byte. Ill-formed sequences become U+FFFD.
CString Utf8ToCString(const char* bytes, int count);

// The three fields of a text packed with runs of '^' ("first^^^^^second^^^^^third"): the third is the part
// after the last '^' (the whole text when there is none); of the rest, without its trailing '^', the second
// is the part after the last '^' and the first the part before it, again without trailing '^'.
struct CaretFields {
    CString first, second, third;
};
CaretFields SplitCaretFields(const CString& text);

// True when the text equals the narrow text taken in the system code page (UTF-8 here); null counts as empty.
bool CStringEqualsAnsi(const CString& text, const char* ansi);

// A play time as the players show it: "mm:ss" below an hour, "hh:mm:ss" from one hour on, the fraction of a
// second dropped. A negative or unknown (NaN) time shows as "00:00".
CString FormatPlayTime(double seconds);
