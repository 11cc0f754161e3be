// The skin toolkit's small text helpers: the folder and file-name parts of a skin path (picture names in
// skin files resolve relative to their ini file), and blank-separated tokens of ANSI text (the colour
// triples of [Colours]). Paths and texts of any length are taken whole. ANSI text here is UTF-8, so a
// character is a whole UTF-8 sequence: a delimiter only ever matches a whole character, never a byte inside
// a longer one. Any thread.
#pragma once

#include <string>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The path up to and including its last "\" or "/"; empty when it holds neither.
CString GetFileFolder(const wchar_t* path);
// The part after the last "\" or "/" (the whole path when there is none); without extension it is cut at its
// first ".".
CString GetFileTitlePart(const wchar_t* path, BOOL withExtension);

// Reads one character at *position and advances past it: 0 at the terminating zero (no advance); otherwise
// the code point of a well-formed UTF-8 sequence, or the byte's own value for a byte that starts none.
int NextChar(const char** position);
// Writes ch at *position as UTF-8 (a value below 128 as one byte) and advances; the number of bytes written
// (at most 4; the caller gives room for them).
int PutChar(char** position, int ch);
// Copies source without leading and trailing blanks, tabs and line feeds; source may be destination.
void TrimCopy(const char* source, std::string& destination);
// The next token of text, up to the first character that is one of delimiters, trimmed; returns the
// position after that delimiter, or the terminating zero when the text ended. Consecutive delimiters give
// empty tokens.
const char* NextToken(const char* text, std::string& token, const char* delimiters = " \t\n");
