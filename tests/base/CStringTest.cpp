#include "platform/base/CString.h"

#include <gtest/gtest.h>

#include "platform/base/Collections.h"
#include "platform/base/Format.h"

namespace {

TEST(CStringFormat, FollowsTheWindowsRulesForTextArguments) {
    struct Case {
        const char* name;
        CString result;
        const wchar_t* expected;
    };
    CString a, b, c, d, e, f, g;
    a.Format(L"%s|%S", L"wide", "narrow");
    b.Format(L"%ls|%hs|%ws", L"w", "n", L"w2");
    c.Format(L"[%5s][%-5s][%.2s]", L"ab", L"ab", L"abcdef");
    d.Format(L"%c%C", L'\u4e2d', 'x');
    e.Format(L"%d %ld %u %lu %I64d %lld %x %04X", -5, 7, 3u, 4u, static_cast<long long>(1) << 40,
             -(static_cast<long long>(1) << 33), 255u, 0xabu);
    f.Format(L"%.2f|%5.1f|%%|%s", 3.14159, 2.0, L"\u4e2d\u6587");
    g.Format(L"%*d|%-*d|", 4, 7, 3, 1);
    const Case cases[] = {
        {"s wide, S narrow", a, L"wide|narrow"},
        {"explicit sizes", b, L"w|n|w2"},
        {"width and precision", c, L"[   ab][ab   ][ab]"},
        {"characters", d, L"\u4e2dx"},
        {"integers", e, L"-5 7 3 4 1099511627776 -8589934592 ff 00AB"},
        {"floats and percent", f, L"3.14|  2.0|%|\u4e2d\u6587"},
        {"star widths", g, L"   7|1  |"},
    };
    for (const auto& tc : cases) EXPECT_EQ(tc.result.str(), std::wstring(tc.expected)) << tc.name;
}

TEST(CStringFormat, NarrowFormatTakesNarrowStringsAndWideWithS) {
    EXPECT_EQ(text::FormatNarrow("%s-%S-%d", "a\xE4\xB8\xAD", L"\u6587", 12),
              "a\xE4\xB8\xAD-\xE6\x96\x87-12");
}

TEST(CString, SearchAndSlice) {
    const CString s(L"c:/App/bin/bin/x.exe");
    EXPECT_EQ(s.Find(L"bin"), 7);
    EXPECT_EQ(s.Find(L"bin", 8), 11);
    EXPECT_EQ(s.Find(L"nope"), -1);
    EXPECT_EQ(s.ReverseFind(L'/'), 14);
    EXPECT_EQ(s.Left(2), CString(L"c:"));
    EXPECT_EQ(s.Right(5), CString(L"x.exe"));
    EXPECT_EQ(s.Mid(3, 3), CString(L"App"));
    EXPECT_EQ(s.Mid(100), CString(L""));
    EXPECT_EQ(s.Left(-1), CString(L""));
    EXPECT_EQ(s.GetAt(100), L'\0');
}

TEST(CString, EditingOperations) {
    CString s(L"  a,b,,c  ");
    s.Trim();
    EXPECT_EQ(s, CString(L"a,b,,c"));
    EXPECT_EQ(s.Replace(L",", L";;"), 3);
    EXPECT_EQ(s, CString(L"a;;b;;;;c"));
    EXPECT_EQ(s.Remove(L';'), 6);
    EXPECT_EQ(s, CString(L"abc"));
    s.Insert(1, L"XY");
    s.Delete(0);
    EXPECT_EQ(s, CString(L"XYbc"));
    EXPECT_EQ(CString(L"AbC").MakeLower(), CString(L"abc"));
    EXPECT_EQ(CString(L"AbC").CompareNoCase(L"aBc"), 0);
    EXPECT_LT(CString(L"a").Compare(L"b"), 0);
    CString q(L"\"x\"");
    q.Trim(L'"');
    EXPECT_EQ(q, CString(L"x"));
}

TEST(CString, TokenizeWalksEveryToken) {
    const CString s(L"*.jpg;;*.bmp;");
    std::vector<std::wstring> tokens;
    int pos = 0;
    for (CString t = s.Tokenize(L";", pos); pos != -1; t = s.Tokenize(L";", pos)) tokens.push_back(t.str());
    EXPECT_EQ(tokens, (std::vector<std::wstring>{L"*.jpg", L"*.bmp"}));
}

TEST(CString, BufferAccess) {
    CString s;
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"hello");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(CString("\xE4\xB8\xAD").GetLength(), 1);
    EXPECT_EQ(CString(L"\u4e2d").ToUtf8(), "\xE4\xB8\xAD");
}

TEST(Collections, ListKeepsOrderAndPositions) {
    CList<int> list;
    list.AddTail(2);
    list.AddTail(3);
    list.AddHead(1);
    std::vector<int> seen;
    for (POSITION pos = list.GetHeadPosition(); pos;) seen.push_back(list.GetNext(pos));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    list.RemoveAt(list.Find(2));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.RemoveHead(), 1);
    EXPECT_EQ(list.GetHead(), 3);

    CStringArray arr;
    arr.Add(L"a");
    arr.Add(L"c");
    arr.InsertAt(1, L"b");
    arr.RemoveAt(0);
    ASSERT_EQ(arr.GetSize(), 2);
    EXPECT_EQ(arr[0], CString(L"b"));
    arr.RemoveAt(5);  // out of range: nothing happens
    EXPECT_EQ(arr.GetSize(), 2);
}

}  // namespace
