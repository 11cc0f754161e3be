// The lyric search's rules without its window: type codes and their column texts, the lookup reply read into
// offers, the lookup form, and the saved file's name kept inside the lyric folder whatever the song is
// called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lyrictools/LyricSearchModel.h"

using namespace lyrictools;

TEST(LyricTypes, CodesByTheNameEndWithoutRegardToCase) {
    const struct {
        const wchar_t* name;
        int type;
        const wchar_t* format;
        const wchar_t* source;
    } cases[] = {
        {L"", 10, L"未知", L"未知"},
        {L"http://h/a.rar", 11, L"rar", L"QOVI乐库"},
        {L"a.KSC", 12, L"ksc", L"QOVI乐库"},
        {L"a.LRC", 13, L"lrc", L"互联网"},
        {L"a.yxlrc", 14, L"yxlrc", L"QOVI乐库"},  // not taken for "lrc"
        {L"a.YxLrc", 14, L"yxlrc", L"QOVI乐库"},
        {L"a.txt", 15, L"未知", L"未知"},
        {L"lrc", 13, L"lrc", L"互联网"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.name).ToUtf8());
        const int type = LyricTypeCode(c.name);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(LyricFormatText(type), c.format);
        EXPECT_EQ(LyricSourceText(type), c.source);
        EXPECT_EQ(IsPlayableLyricType(type), type != 10 && type != 15);
    }
}

TEST(LookupReply, EntriesAsTheReplyGrammarReadsThem) {
    struct Row {
        const wchar_t* name;
        const wchar_t* singer;
        const wchar_t* url;
        int type;
    };
    const struct {
        const char* what;
        int post;
        const wchar_t* reply;
        int state;
        std::vector<Row> rows;
    } cases[] = {
        {"a ksc entry with its own name and singer",
         1,
         L"LrcPath=http://h/1.ksc,月亮-小明;",
         1,
         {{L"月亮", L"小明", L"http://h/1.ksc", 12}}},
        {"the entry after the last ';' is dropped",
         1,
         L"LrcPath=http://h/2.lrc;http://h/3.ksc",
         1,
         {{L"歌", L"人", L"http://h/2.lrc", 13}}},
        {"',' without '-' leaves the name empty",
         1,
         L"LrcPath= http://h/4.yxlrc ,Only Singer ; ",
         1,
         {{L"", L"Only Singer", L"http://h/4.yxlrc", 14}}},
        {"blanks only", 1, L"LrcPath=   \t ", 2, {}},
        {"no LrcPath", 1, L"Error=1", 2, {}},
        {"an empty reply", 1, L"", 2, {}},
        {"text but no ';'", 1, L"LrcPath=http://h/5.lrc", 2, {}},
        {"a failed post whatever the text", 3, L"LrcPath=http://h/6.lrc;", 3, {}},
        {"several entries keep their order, unknown types included",
         1,
         L"LrcPath=http://h/a.txt;http://h/b.rar,甲-乙-丙;",
         1,
         {{L"歌", L"人", L"http://h/a.txt", 15}, {L"甲", L"乙-丙", L"http://h/b.rar", 11}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LookupReading reading = ReadLookupReply(c.post, c.reply, L"歌", L"人");
        EXPECT_EQ(reading.state, c.state);
        ASSERT_EQ(reading.results.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const LyricSearchResult& r = reading.results[i];
            EXPECT_EQ(r.name, c.rows[i].name);
            EXPECT_EQ(r.singer, c.rows[i].singer);
            EXPECT_EQ(r.url, c.rows[i].url);
            EXPECT_EQ(r.type, c.rows[i].type);
            EXPECT_EQ(r.format, LyricFormatText(c.rows[i].type));
            EXPECT_EQ(r.source, LyricSourceText(c.rows[i].type));
        }
    }
}

TEST(LookupForm, FieldsInOrderAndValuesEncoded) {
    EXPECT_EQ(LyricLookupForm(L"A&B", L"C=D", L"e f"), L"SongName=A%26B&SingName=C%3DD&FileName=e%20f");
}

TEST(LyricTarget, TheSavedFileStaysDirectlyInTheLyricFolder) {
    EXPECT_EQ(SearchBaseName(L"歌", L""), L"歌");
    EXPECT_EQ(SearchBaseName(L"歌", L"人"), L"歌-人");
    const struct {
        const wchar_t* base;
        const wchar_t* format;
        const wchar_t* path;
    } cases[] = {
        {L"歌-人", L"lrc", L"/lyrics/歌-人.lrc"},
        {L"../../etc/passwd", L"lrc", L"/lyrics/..／..／etc／passwd.lrc"},
        {L"a\\..\\b", L"ksc", L"/lyrics/a＼..＼b.ksc"},
        {L"..", L"lrc", L""},
        {L"", L"lrc", L""},
        {L"x", L"", L""},
        {L"x", L"../y", L"/lyrics/x...／y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.base).ToUtf8());
        EXPECT_EQ(LyricTargetPath(L"/lyrics", c.base, c.format), c.path);
    }
    EXPECT_EQ(LyricTargetPath(L"", L"x", L"lrc"), L"");
}

TEST(LyricDownload, AnErrorPageIsToldByHtmlInAnyCase) {
    const struct {
        std::string bytes;
        bool html;
    } cases[] = {
        {"<HTML><body>404</body>", true},  {"[00:01.00]la\n<hTmL", true},
        {"[00:01.00]htm l", false},        {"", false},
        {std::string("ht\0ml", 5), false},
    };
    for (const auto& c : cases) EXPECT_EQ(LooksLikeHtml(c.bytes.data(), c.bytes.size()), c.html) << c.bytes;
}
