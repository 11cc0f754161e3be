// Listing font families: one call per family, one per family and character set for EnumFontFamiliesEx, no
// '@' names, over the configuration fontconfig reads from FONTCONFIG_FILE.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/TextConv.h"
#include "platform/gdi/FontEnum.h"
#include "tests/gdi/PrivateFontFixture.h"

namespace fs = std::filesystem;

namespace {

// Holds copies of what one callback call received, so the tests can inspect it after the
// enumeration has returned.
struct Listed {
    std::wstring face;
    std::wstring fullName;
    std::wstring script;
    BYTE charset;
    DWORD type;
};

struct Listing {
    std::vector<Listed> calls;
    // The default of -1 never equals a call count, so the listing runs to its end.
    int stopAfter = -1;  // the callback returns 0 on this call
};

// Shared body of both callbacks. The enumerators pass a larger structure that begins with the
// LOGFONTW, and ex says which one it is. The flag must match the enumerator used, since elfScript
// exists only in the Ex structure.
int Record(const LOGFONTW* logFont, const TEXTMETRICW* metrics, DWORD type, LPARAM lParam, bool ex) {
    auto* listing = reinterpret_cast<Listing*>(lParam);
    Listed listed{logFont->lfFaceName, {}, {}, logFont->lfCharSet, type};
    if (ex) {
        const auto* full = reinterpret_cast<const ENUMLOGFONTEXW*>(logFont);
        listed.fullName = full->elfFullName;
        listed.script = full->elfScript;
    } else {
        listed.fullName = reinterpret_cast<const ENUMLOGFONTW*>(logFont)->elfFullName;
    }
    EXPECT_EQ(metrics->tmCharSet, logFont->lfCharSet);
    listing->calls.push_back(std::move(listed));
    // The current call is already in the list here, so stopAfter = 2 returns 0 from the second
    // call, and that call is still recorded.
    return static_cast<int>(listing->calls.size()) == listing->stopAfter ? 0 : 1;
}
// The API takes a plain function pointer and a single LPARAM, which already carries the Listing,
// so the ex flag is fixed by having one wrapper for each structure.
int RecordPlain(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM p) {
    return Record(lf, tm, type, p, false);
}
int RecordEx(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM p) {
    return Record(lf, tm, type, p, true);
}

// Builds the filter for EnumFontFamiliesEx. An empty face matches every family and DEFAULT_CHARSET
// matches every character set.
LOGFONTW Wanted(const wchar_t* face, BYTE charset) {
    LOGFONTW lf;
    lf.lfCharSet = charset;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// fontconfig reads a configuration made here: one font folder holding a test family and a vertical-writing
// ('@') family made from the same font. The process's configuration is put back afterwards.
class FontEnumTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path fonts = m_temp / "fonts";
        fs::create_directories(fonts);
        // Both replacement names are ten characters long, as the renaming requires. The families
        // become "Qzxfontest Sans" and "@Qzxfontes Sans".
        testing_support::MakeRenamedFontFile(fonts, "Qzxfontest", "plain.ttf");
        testing_support::MakeRenamedFontFile(fonts, "@Qzxfontes", "vertical.ttf");
        // The cache folder lies in the temporary directory too, so fontconfig keeps its cache for
        // these fonts away from the user's own.
        const std::string text = "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + fonts.string() +
                                 "</dir>\n  <cachedir>" + (m_temp / "cache").string() +
                                 "</cachedir>\n</fontconfig>\n";
        testing_support::WriteFileBytes(m_temp / "fonts.conf", text);
        // The configuration in use now (loaded now if nothing has used fontconfig yet) is the one put back.
        m_previous = FcConfigReference(nullptr);
        const char* old = std::getenv("FONTCONFIG_FILE");
        // The value is copied because the setenv below may invalidate the pointer from getenv. An
        // empty optional means the variable was not set at all.
        if (old != nullptr) m_oldFile = old;
        // The variable must be set before the load, since fontconfig looks it up while building
        // the new configuration.
        setenv("FONTCONFIG_FILE", (m_temp / "fonts.conf").c_str(), 1);
        FcConfig* config = FcInitLoadConfigAndFonts();
        ASSERT_NE(config, nullptr);
        ASSERT_TRUE(FcConfigSetCurrent(config));
        FcConfigDestroy(config);  // the current configuration holds its own reference
    }
    void TearDown() override {
        if (m_previous != nullptr) {
            // Making the old configuration current takes a new reference, so the one held since
            // SetUp is released right after.
            FcConfigSetCurrent(m_previous);
            FcConfigDestroy(m_previous);
        }
        // A variable that was unset before is removed again, not left behind as an empty string.
        if (m_oldFile)
            setenv("FONTCONFIG_FILE", m_oldFile->c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
    }

    testing_support::TempDir m_temp;
    FcConfig* m_previous = nullptr;
    std::optional<std::string> m_oldFile;
};

TEST_F(FontEnumTest, EachFamilyOnceAndNoVerticalFaces) {
    Listing listing;
    // A null family name asks for every family. The result is the callback's last return value,
    // here 1.
    EXPECT_EQ(EnumFontFamilies(nullptr, nullptr, RecordPlain, reinterpret_cast<LPARAM>(&listing)), 1);
    ASSERT_EQ(listing.calls.size(), 1u) << "the '@' family is not listed, the test family is listed once";
    EXPECT_EQ(listing.calls[0].face, L"Qzxfontest Sans");
    EXPECT_EQ(listing.calls[0].fullName, L"Qzxfontest Sans");
    EXPECT_EQ(listing.calls[0].charset, ANSI_CHARSET);
    EXPECT_EQ(listing.calls[0].type, TRUETYPE_FONTTYPE);

    struct Case {
        const wchar_t* family;
        size_t calls;
    };
    const Case cases[] = {
        {L"qzxfontest sans", 1},  // names compare without case
        {L"", 1},
        {L"@Qzxfontes Sans", 0},  // installed, but never offered
        {L"Liberation Sans", 0},  // not in this configuration
    };
    for (const Case& c : cases) {
        Listing named;
        // A name that matches nothing also returns 1: no callback ran, so none asked to stop.
        EXPECT_EQ(EnumFontFamilies(nullptr, c.family, RecordPlain, reinterpret_cast<LPARAM>(&named)), 1);
        EXPECT_EQ(named.calls.size(), c.calls) << text::WideToUtf8(c.family);
    }
}

TEST_F(FontEnumTest, ExListsEachFamilyOncePerCharacterSet) {
    Listing all;
    LOGFONTW any = Wanted(L"", DEFAULT_CHARSET);
    EXPECT_EQ(EnumFontFamiliesEx(nullptr, &any, RecordEx, reinterpret_cast<LPARAM>(&all), 0), 1);
    std::set<BYTE> charsets;
    for (const Listed& l : all.calls) {
        EXPECT_EQ(l.face, L"Qzxfontest Sans");
        EXPECT_FALSE(l.script.empty()) << int(l.charset);
        // The insert reports false for a value already in the set, which exposes a character set
        // listed twice.
        EXPECT_TRUE(charsets.insert(l.charset).second) << "set " << int(l.charset) << " listed twice";
    }
    // The Latin font covers Western, Central European, Cyrillic and Greek text, and no Chinese.
    for (BYTE expected : {ANSI_CHARSET, EASTEUROPE_CHARSET, RUSSIAN_CHARSET, GREEK_CHARSET})
        EXPECT_EQ(charsets.count(expected), 1u) << int(expected);
    EXPECT_EQ(charsets.count(GB2312_CHARSET), 0u);
    ASSERT_FALSE(all.calls.empty());
    // The order counts as well: the Western set comes first.
    EXPECT_EQ(all.calls[0].charset, ANSI_CHARSET);
    EXPECT_EQ(all.calls[0].script, L"Western");

    struct Case {
        const wchar_t* face;
        BYTE charset;
        size_t calls;
    };
    // Only one family is visible in this configuration, so naming it lists as many sets as the
    // unfiltered call, and naming one covered set gives exactly one call.
    const Case cases[] = {
        {L"", ANSI_CHARSET, 1},
        {L"", RUSSIAN_CHARSET, 1},
        {L"", GB2312_CHARSET, 0},
        {L"QZXFONTEST SANS", DEFAULT_CHARSET, all.calls.size()},
        {L"@Qzxfontes Sans", DEFAULT_CHARSET, 0},
        {L"@Qzxfontes Sans", ANSI_CHARSET, 0},
        {L"Missing Family", DEFAULT_CHARSET, 0},
    };
    for (const Case& c : cases) {
        Listing listing;
        LOGFONTW wanted = Wanted(c.face, c.charset);
        EXPECT_EQ(EnumFontFamiliesEx(nullptr, &wanted, RecordEx, reinterpret_cast<LPARAM>(&listing), 0), 1);
        EXPECT_EQ(listing.calls.size(), c.calls) << text::WideToUtf8(c.face) << " set " << int(c.charset);
        for (const Listed& l : listing.calls) {
            // DEFAULT_CHARSET is a wildcard and is not itself reported, so the comparison applies
            // only to a specific set.
            if (c.charset != DEFAULT_CHARSET) {
                EXPECT_EQ(l.charset, c.charset);
            }
        }
    }
}

TEST_F(FontEnumTest, ACallbackReturningZeroStopsTheListing) {
    Listing listing;
    // The font covers at least four sets, so stopping at the second call cuts the listing short.
    listing.stopAfter = 2;
    LOGFONTW any = Wanted(L"", DEFAULT_CHARSET);
    EXPECT_EQ(EnumFontFamiliesEx(nullptr, &any, RecordEx, reinterpret_cast<LPARAM>(&listing), 0), 0);
    EXPECT_EQ(listing.calls.size(), 2u);
    // Missing arguments give 0. In the second call lParam is 0, so Record would dereference a null
    // pointer if the callback were reached.
    EXPECT_EQ(EnumFontFamilies(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(EnumFontFamiliesEx(nullptr, nullptr, RecordEx, 0, 0), 0);
}

// The installed fonts as the program sees them: the Windows names the resolver maps are offered with the
// families behind them, the CJK family in the Chinese set.
TEST(FontEnumInstalledTest, InstalledFamiliesAndMappedNames) {
    std::set<std::pair<std::wstring, BYTE>> seen;
    Listing listing;
    LOGFONTW any = Wanted(L"", DEFAULT_CHARSET);
    EnumFontFamiliesEx(nullptr, &any, RecordEx, reinterpret_cast<LPARAM>(&listing), 0);
    for (const Listed& l : listing.calls) {
        EXPECT_NE(l.face.front(), L'@') << text::WideToUtf8(l.face);
        // A family may appear once under each set it covers, so duplicates are judged by the pair
        // of name and set.
        EXPECT_TRUE(seen.emplace(l.face, l.charset).second) << text::WideToUtf8(l.face) << " twice";
    }
    EXPECT_EQ(seen.count({L"Liberation Sans", ANSI_CHARSET}), 1u);
    EXPECT_EQ(seen.count({L"Arial", ANSI_CHARSET}), 1u);
    EXPECT_EQ(seen.count({L"WenQuanYi Micro Hei", GB2312_CHARSET}), 1u);
    EXPECT_EQ(seen.count({L"宋体", GB2312_CHARSET}), 1u);
}

}  // namespace
