// What the lyric tests share: a program folder whose key file is the made-up one, the lyric manager made
// fresh for each test, files written in a given encoding, and enciphered fixtures made with the same key the
// manager picks.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DesCipher.h"
#include "core/UserSettings.h"
#include "lyrics/LyricMgr.h"
#include "platform/base/TextConv.h"
#include "platform/sys/ExePath.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"

namespace lyric_test {

namespace fs = std::filesystem;

inline std::string Utf8(const std::wstring& text) {
    return text::WideToUtf8(text);
}

class LyricFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_temp.path() / "bin");
        fs::copy_file(fs::path(testing_support::SourceDir()) / "tests/fixtures/DesKeys.ini",
                      m_temp.path() / "bin" / "DesKeys.ini");
        sys::SetExecutablePathOverride(CString((m_temp.path() / "bin" / "VexaVirtualCamera").c_str()));
        fs::create_directories(LyricFolder());
        UserSettings::Instance()->SetDownloadLyricPath(CString(LyricFolder().c_str()));
        m_mgr = CLyricMgr::Instance();
    }
    void TearDown() override {
        CLyricMgr::Release();
        sys::SetExecutablePathOverride(CString());
    }

    fs::path LyricFolder() const { return m_temp.path() / "lyrics"; }
    fs::path Write(const std::string& name, const std::string& bytes) const {
        const fs::path path = m_temp.path() / name;
        testing_support::WriteFileBytes(path, bytes);
        return path;
    }
    static std::string Encipher(const std::string& plain) {
        std::vector<BYTE> out;
        EXPECT_TRUE(DesEncryptBuffer(plain.data(), plain.size(), CLyricMgr::DecipherKey(), out));
        return std::string(out.begin(), out.end());
    }
    static CString Path(const fs::path& path) { return CString(path.c_str()); }

    testing_support::TempDir m_temp;
    CLyricMgr* m_mgr = nullptr;
};

}  // namespace lyric_test
