// The desktop-lyrics window's geometry and the location of the current song's lyric file.
#include <gtest/gtest.h>

#include <string>

#include "desklyrics/DeskLyricLayout.h"
#include "desklyrics/LyricFileLocation.h"

using namespace desklyrics;

// Checks the arithmetic that places and sizes the lyrics window, then the rules that turn a song
// into the path of its lyric file. The geometry functions work on a DeskGeometry, whose height and
// doubleLine belong together because the height limits depend on the line mode. On the file side
// BuildLyricFilePath only forms a path, while ShowLyricFile also refuses a file that does not
// exist.
TEST(DeskLyricLayout, FirstUseGeometry) {
    struct Case {
        // The area starts at 0, 0. A right edge of 1366 gives half of it, 683, as the width and
        // (1366 - 683) / 2 = 341 as the left; the top is 728 - 101 = 627, so the window sits on
        // the bottom edge. For 1000 the half, 500, is raised to 588 and the left becomes 206.
        int right, bottom;
        DeskGeometry expected;
    } cases[] = {
        {1366, 728, {341, 627, 683, 101, 1}},
        {1000, 700, {206, 602, 588, 98, 1}},  // a narrow area still gets the minimum width
        {1176, 500, {294, 430, 588, 70, 1}},
    };
    for (const Case& c : cases) {
        const DeskGeometry g = FirstUseGeometry(c.right, c.bottom);
        EXPECT_EQ(g.left, c.expected.left) << c.right;
        EXPECT_EQ(g.top, c.expected.top) << c.right;
        EXPECT_EQ(g.width, c.expected.width) << c.right;
        EXPECT_EQ(g.height, c.expected.height) << c.right;
        EXPECT_EQ(g.doubleLine, 1) << c.right;
    }
}

TEST(DeskLyricLayout, FontSizeStepsStopAtTheLimitsOfTheLineMode) {
    struct Case {
        // One step is 5 pixels of height, cut at the limit: 258 goes to 260, not 263, and 82 goes
        // to 80, not 77. Two lines allow 80 to 260, one line half of that, 40 to 130.
        int doubleLine, height, step, expected;
    } cases[] = {
        {1, 258, 1, 260}, {1, 260, 1, 260}, {1, 100, 1, 105}, {1, 82, -1, 80},  {1, 80, -1, 80},
        {0, 42, -1, 40},  {0, 40, -1, 40},  {0, 128, 1, 130}, {0, 130, 1, 130},
    };
    for (const Case& c : cases) {
        DeskGeometry g{0, 0, 600, c.height, c.doubleLine};
        ChangeFontSize(g, c.step);
        EXPECT_EQ(g.height, c.expected) << c.doubleLine << " " << c.height << " " << c.step;
    }
}

TEST(DeskLyricLayout, ToggleHalvesAndDoubles) {
    DeskGeometry g{0, 0, 683, 101, 1};
    ToggleDoubleLine(g);
    EXPECT_EQ(g.doubleLine, 0);
    // Whole-number halving drops the odd pixel: 101 becomes 50, and doubling gives 100, so a round
    // trip can lose one pixel.
    EXPECT_EQ(g.height, 50);
    ToggleDoubleLine(g);
    EXPECT_EQ(g.doubleLine, 1);
    EXPECT_EQ(g.height, 100);
}

TEST(DeskLyricLayout, DraggingPastAnEdgeSnapsBack) {
    struct Case {
        const char* name;
        // Each axis is corrected by itself and the size counts: 900 + 683 passes 1366, so the left
        // becomes 683; 700 + 101 passes 728, so the top becomes 627.
        int left, top, expectedLeft, expectedTop;
    } cases[] = {
        {"inside", 100, 200, 100, 200},       {"left", -30, 200, 0, 200},     {"top", 100, -5, 100, 0},
        {"right", 900, 200, 1366 - 683, 200}, {"bottom", 100, 700, 100, 627}, {"corner", -1, 9999, 0, 627},
    };
    for (const Case& c : cases) {
        DeskGeometry g{c.left, c.top, 683, 101, 1};
        ClampToWorkArea(g, 1366, 728);
        EXPECT_EQ(g.left, c.expectedLeft) << c.name;
        EXPECT_EQ(g.top, c.expectedTop) << c.name;
    }
}

TEST(DeskLyricLayout, TrackSizes) {
    struct Case {
        int doubleLine;
        // The heights match the limits of ChangeFontSize, so resizing and font steps stop at the
        // same values. A doubleLine of 7 shows that anything but 0 means two lines.
        POINT min, max;
    } cases[] = {{1, {588, 80}, {1024, 260}}, {0, {588, 40}, {1024, 130}}, {7, {588, 80}, {1024, 260}}};
    for (const Case& c : cases) {
        POINT mn{}, mx{};
        TrackSizes(c.doubleLine, 1366, mn, mx);
        EXPECT_EQ(mn.x, c.min.x) << c.doubleLine;
        EXPECT_EQ(mn.y, c.min.y) << c.doubleLine;
        EXPECT_EQ(mx.x, c.max.x) << c.doubleLine;
        EXPECT_EQ(mx.y, c.max.y) << c.doubleLine;
    }
}

TEST(DeskLyricFileLocation, NamesInTheDownloadFolder) {
    struct Case {
        const char* name;
        // The rows "super" and "scoring source" differ in the tag alone, so the tag outranks flag
        // and quality for the suffix. In the slash row each "/" becomes a full-width one while the
        // dots stay, which leaves one file name. With kSongStateOwnLyric the own path comes back
        // unchanged.
        int flag, quality, state;
        const wchar_t* tag;
        const wchar_t* songName;
        const wchar_t* expected;
    } cases[] = {
        {"plain", 0, 0, 0, L"", L"歌", L"/d/lrc/歌_手.lrc"},
        {"hd", 2, 2, 0, L"", L"歌", L"/d/lrc/歌_手(高清).lrc"},
        {"super", 3, 5, 0, L"", L"歌", L"/d/lrc/歌_手(超清).lrc"},
        {"scoring source", 3, 5, 0, L"#roziVUV", L"歌", L"/d/lrc/歌_手(评分).lrc"},
        {"slash in the name stays in the folder", 0, 0, 0, L"", L"../../etc/x",
         L"/d/lrc/..／..／etc／x_手.lrc"},
        {"own lyric path", 0, 0, kSongStateOwnLyric, L"", L"歌", L"/home/u/own.lrc"},
    };
    for (const Case& c : cases) {
        SongInfo song;
        song.name = c.songName;
        song.singer = L"手";
        song.flag = c.flag;
        song.quality = c.quality;
        song.state = c.state;
        song.tag = c.tag;
        EXPECT_EQ(std::wstring(BuildLyricFilePath(song, L"/home/u/own.lrc", L"/d/lrc")),
                  std::wstring(c.expected))
            << c.name;
    }
}

TEST(DeskLyricFileLocation, RefusedOrMissingFilesShowNothing) {
    SongInfo song;
    song.name = L"歌";
    song.singer = L"手";
    EXPECT_TRUE(BuildLyricFilePath(song, L"x.lrc", L"").IsEmpty()) << "no download folder";
    song.name = L"";
    song.singer = L"";
    // "_." alone is still a usable name; a missing file is never handed to the desktop.
    EXPECT_FALSE(ShowLyricFile(song, L"none.lrc", L"/nonexistent-folder-of-the-test"));
    // In this state the second argument is the file looked for, so the refusal comes from that
    // path and not from the folder.
    song.state = kSongStateOwnLyric;
    EXPECT_FALSE(ShowLyricFile(song, L"/nonexistent-folder-of-the-test/a.lrc", L"/d"));
}
