#include "core/StringTable.h"

#include <cstddef>

#include "platform/base/TextConv.h"

namespace core::detail {
extern const unsigned char kStringTableText[];
extern const std::size_t kStringTableTextSize;
}  // namespace core::detail

namespace core {

namespace {

bool Unescape(std::string_view text, std::string* out, std::string* reason) {
    out->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out->push_back(text[i]);
            continue;
        }
        if (i + 1 == text.size()) {
            *reason = "backslash at the end of the line";
            return false;
        }
        switch (text[++i]) {
            case 'n':
                out->push_back('\n');
                break;
            case 't':
                out->push_back('\t');
                break;
            case '\\':
                out->push_back('\\');
                break;
            default:
                *reason = std::string("unknown escape \\") + text[i];
                return false;
        }
    }
    return true;
}

struct CompiledTable {
    std::map<UINT, std::wstring> strings;
    std::vector<StringTableProblem> problems;
};

const CompiledTable& Compiled() {
    static const CompiledTable table = [] {
        CompiledTable t;
        const std::string_view text(reinterpret_cast<const char*>(detail::kStringTableText),
                                    detail::kStringTableTextSize);
        t.strings = ParseStringTable(text, &t.problems);
        return t;
    }();
    return table;
}

}  // namespace

std::map<UINT, std::wstring> ParseStringTable(std::string_view text,
                                              std::vector<StringTableProblem>* problems) {
    std::map<UINT, std::wstring> strings;
    const auto report = [&](int line, std::string reason) {
        if (problems) problems->push_back({line, std::move(reason)});
    };
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        const std::size_t tab = line.find('\t');
        const std::string_view idText = line.substr(0, tab);
        if (tab == std::string_view::npos || idText.empty() || idText.size() > 5 ||
            idText.find_first_not_of("0123456789") != std::string_view::npos) {
            report(lineNumber, "expected a number, a tab and the text");
            continue;
        }
        const unsigned long id = std::stoul(std::string(idText));
        if (id > 0xFFFF) {
            report(lineNumber, "id above 65535");
            continue;
        }
        std::string utf8;
        std::string reason;
        if (!Unescape(line.substr(tab + 1), &utf8, &reason)) {
            report(lineNumber, reason);
            continue;
        }
        if (!text::IsValidUtf8(utf8)) {
            report(lineNumber, "text is not UTF-8");
            continue;
        }
        if (!strings.emplace(static_cast<UINT>(id), text::Utf8ToWide(utf8)).second) {
            report(lineNumber, "id " + std::to_string(id) + " repeated");
        }
    }
    return strings;
}

std::vector<StringTableProblem> CompiledStringTableProblems() {
    return Compiled().problems;
}

}  // namespace core

CString LoadResString(UINT id) {
    const auto& strings = core::Compiled().strings;
    auto it = strings.find(id);
    return it == strings.end() ? CString() : CString(it->second);
}
