// The string table: compiled-in entries by id, missing ids, and the text format's parsing rules.
#include <gtest/gtest.h>

#include "core/StringTable.h"

namespace {

TEST(StringTableTest, LoadsTextsById) {
    struct Case {
        UINT id;
        const wchar_t* text;
    };
    const Case cases[] = {
        {544, L"确定"},
        {545, L"取消"},
        {546, L"是"},
        {547, L"否"},
        {638, L"警告"},
        {503, L"QOVI  %s"},
        {800, L"错误提交成功！\n感谢您的反馈，QOVI有您更美好！"},
        {845, L"\\/:*?\"<>|"},
        {857, L"%s\\Snow\\雪花.jpg"},
        {883, L"名称为\"%s\"的视频已经存在，是否覆盖它？"},
        {863, L"连接歌词服务器超时，请检查网络！\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadResString(c.id), CString(c.text)) << c.id;
}

TEST(StringTableTest, MissingIdGivesEmptyText) {
    for (UINT id : {0u, 105u, 610u, 65535u}) EXPECT_TRUE(LoadResString(id).IsEmpty()) << id;
}

TEST(StringTableTest, CompiledTableHasNoProblems) {
    for (const auto& problem : core::CompiledStringTableProblems()) {
        ADD_FAILURE() << "res/StringTable.txt line " << problem.line << ": " << problem.reason;
    }
}

TEST(StringTableTest, ParsingRules) {
    const std::string text =
        "# comment\n"
        "\n"
        "1\tplain\n"
        "2\tline\\nbreak, tab\\tand \\\\ backslash\r\n"
        "3\t\n"
        "x4\tnot a number\n"
        "5 no tab\n"
        "6\tbad \\q escape\n"
        "7\ttrailing \\\n"
        "70000\ttoo big\n"
        "8\t\xff\xfe\n"
        "1\trepeated\n"
        "9\tlast line without break";
    std::vector<core::StringTableProblem> problems;
    const auto table = core::ParseStringTable(text, &problems);
    const std::map<UINT, std::wstring> expected = {
        {1, L"plain"}, {2, L"line\nbreak, tab\tand \\ backslash"}, {3, L""}, {9, L"last line without break"}};
    EXPECT_EQ(table, expected);
    std::vector<int> lines;
    for (const auto& problem : problems) lines.push_back(problem.line);
    EXPECT_EQ(lines, (std::vector<int>{6, 7, 8, 9, 10, 11, 12}));
}

}  // namespace
