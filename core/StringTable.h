// The program's string table: the texts of res/StringTable.txt, compiled into every program that links core
// and looked up by id. Any thread; the table is read once, on first use.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/CString.h"

// The text of the string with this id, or an empty text when the table has none.
CString LoadResString(UINT id);

namespace core {

struct StringTableProblem {
    int line = 0;
    std::string reason;
};

// Parses text in the table's format: "id<TAB>text" lines, UTF-8, with \n, \t and \\ escapes in the text;
// empty lines and lines starting with '#' are skipped. A malformed line or a repeated id (the first one
// stays) is left out and reported in problems when given.
std::map<UINT, std::wstring> ParseStringTable(std::string_view text,
                                              std::vector<StringTableProblem>* problems);

// The problems of the compiled-in table: none in a correct build.
std::vector<StringTableProblem> CompiledStringTableProblems();

}  // namespace core
