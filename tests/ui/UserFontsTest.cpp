// Installing a font for the user: the file lands in $XDG_DATA_HOME/fonts, the running process resolves its
// family at once, and every top-level window hears WM_FONTCHANGE.
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gdi/FontResolver.h"
#include "platform/ui/UserFonts.h"
#include "tests/gdi/PrivateFontFixture.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;
namespace fs = std::filesystem;

namespace {

class UserFontsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        setenv("XDG_DATA_HOME", (m_temp / "data").c_str(), 1);
    }
    testing_support::TempDir m_temp;
};

int FontChanges(HWND hwnd) {
    int count = 0;
    for (const Call& call : Recorder::Get().Calls())
        count += call.hwnd == hwnd && call.message == WM_FONTCHANGE;
    return count;
}

TEST_F(UserFontsTest, AnInstalledFontIsResolvableByFamilyAndWindowsAreTold) {
    const fs::path source = testing_support::MakePrivateFontFile(m_temp.path());
    ASSERT_FALSE(gdi::IsFamilyInstalled(testing_support::kPrivateFontFamily));
    HWND first = MakeWindow();
    HWND second = MakeWindow();
    HWND child = MakeChild(first);
    Recorder::Get().Clear();

    std::wstring family;
    std::string failure;
    ASSERT_TRUE(ui::InstallUserFont(source.string(), &family, &failure)) << failure;
    EXPECT_EQ(family, testing_support::kPrivateFontFamily);

    const fs::path installed = m_temp / "data" / "fonts" / source.filename();
    EXPECT_EQ(testing_support::ReadFileBytes(installed), testing_support::ReadFileBytes(source));
    for (const auto& entry : fs::directory_iterator(installed.parent_path())) {
        EXPECT_NE(entry.path().filename().string().rfind("." + source.filename().string(), 0), 0u)
            << "a temporary copy was left: " << entry.path();
    }

    // Programs started later find the font through fontconfig's refreshed cache of the folder (written to
    // the first cache folder fontconfig may write: the system's when the tests run as root).
    const std::string fontFolder = installed.parent_path().string();
    const auto* folder = reinterpret_cast<const FcChar8*>(fontFolder.c_str());
    FcCache* cache = FcDirCacheLoad(folder, nullptr, nullptr);
    ASSERT_NE(cache, nullptr) << "no cache was written for the font folder";
    EXPECT_EQ(FcCacheNumFont(cache), 1);
    FcDirCacheUnload(cache);
    FcDirCacheUnlink(folder, nullptr);

    EXPECT_TRUE(gdi::IsFamilyInstalled(testing_support::kPrivateFontFamily));
    gdi::ResolvedFace face;
    ASSERT_TRUE(gdi::ResolveFace(testing_support::kPrivateFontFamily, 0, false, face));
    EXPECT_EQ(fs::path(face.file), installed);
    EXPECT_EQ(face.family, testing_support::kPrivateFontFamily);

    EXPECT_EQ(FontChanges(first), 1);
    EXPECT_EQ(FontChanges(second), 1);
    EXPECT_EQ(FontChanges(child), 0) << "only top-level windows are told";
}

TEST_F(UserFontsTest, FilesThatAreNotFontsAreRefusedAndNotLeftBehind) {
    testing_support::WriteFileBytes(m_temp / "bad.ttf", "this is not a font");
    HWND window = MakeWindow();
    Recorder::Get().Clear();
    std::string failure;
    EXPECT_FALSE(ui::InstallUserFont((m_temp / "bad.ttf").string(), nullptr, &failure));
    EXPECT_NE(failure.find("no font"), std::string::npos) << failure;
    EXPECT_FALSE(fs::exists(m_temp / "data" / "fonts" / "bad.ttf"));
    EXPECT_FALSE(ui::InstallUserFont((m_temp / "missing.ttf").string(), nullptr, &failure));
    EXPECT_EQ(FontChanges(window), 0);
}

}  // namespace
