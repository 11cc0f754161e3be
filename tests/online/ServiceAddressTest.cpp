// The service's addresses: every [Service] entry reads back, the address table's defaults are built from
// them, "Active.ini" is read over the defaults with its cut and special cases, and the form text encodes its
// values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "online/FormText.h"
#include "online/ServiceSettings.h"
#include "online/UrlConfig.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Profile.h"
#include "tests/common/TestSupport.h"

namespace {

class ServiceAddressTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir / "bin");
        sys::SetExecutablePathOverride(CString((m_dir / "bin" / "VexaVirtualCamera").string().c_str()));
    }
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(m_dir / "bin" / name, std::ios::binary) << text;
        profile::FlushCache();
    }
    void SetBase(const std::string& key, const std::string& base) {
        WriteFile("VexaVirtualCamera.ini", "[Service]\n" + key + "=" + base + "\n");
    }

    testing_support::TempDir m_dir;
};

TEST_F(ServiceAddressTest, EveryServiceEntryReadsBack) {
    std::string ini = "[Service]\n";
    for (int i = 0; i < static_cast<int>(ServiceServer::Count); ++i) {
        ini += CString(ServiceEntries()[i].key).ToUtf8() + "=http://host" + std::to_string(i) + ".test:81/\n";
    }
    WriteFile("VexaVirtualCamera.ini", ini);
    for (int i = 0; i < static_cast<int>(ServiceServer::Count); ++i) {
        const auto server = static_cast<ServiceServer>(i);
        EXPECT_EQ(ServiceEntries()[i].server, server);
        EXPECT_EQ(GetServiceBase(server).ToUtf8(), "http://host" + std::to_string(i) + ".test:81")
            << CString(ServiceEntries()[i].key).ToUtf8();
    }
}

TEST_F(ServiceAddressTest, BaseAddressesSplitIntoSchemeHostAndPort) {
    struct Case {
        const wchar_t* base;
        bool ok;
        const wchar_t* scheme;
        const wchar_t* host;
        int port;
    } cases[] = {
        {L"http://stats.test", true, L"http", L"stats.test", 80},
        {L"https://vendor.test", true, L"https", L"vendor.test", 443},
        {L"HTTP://stats.test:8080/", true, L"http", L"stats.test", 8080},
        {L"songs.test", true, L"http", L"songs.test", 80},
        {L"ftp://songs.test", false, L"", L"", 0},
        {L"http://songs.test:99999", false, L"", L"", 0},
        {L"http://:80", false, L"", L"", 0},
    };
    for (const Case& c : cases) {
        ServiceAddress address;
        const bool ok = ParseServiceBase(c.base, address);
        EXPECT_EQ(ok, c.ok) << CString(c.base).ToUtf8();
        if (!ok || !c.ok) continue;
        EXPECT_EQ(address.scheme, CString(c.scheme)) << CString(c.base).ToUtf8();
        EXPECT_EQ(address.host, CString(c.host)) << CString(c.base).ToUtf8();
        EXPECT_EQ(address.port, c.port) << CString(c.base).ToUtf8();
    }
    EXPECT_EQ(JoinServiceUrl(L"http://a.test/", L"getLrcPath.aspx"),
              CString(L"http://a.test/getLrcPath.aspx"));
    EXPECT_EQ(JoinServiceUrl(L"", L"/x"), CString());
}

TEST_F(ServiceAddressTest, WithoutActiveIniTheDefaultsFollowTheBases) {
    UrlConfig config;
    ASSERT_TRUE(config.LoadFrom(CString((m_dir / "bin" / "Active.ini").string().c_str())));
    EXPECT_TRUE(config.KtvLstURL.IsEmpty()) << "no base, no address";
    EXPECT_TRUE(config.DIGIMAGECAPTUREHELPURL.IsEmpty());
    EXPECT_EQ(config.MediaPlayer, CString(L" "));
    EXPECT_EQ(config.Ver, 0);
    EXPECT_TRUE(config.UpdateURL.IsEmpty());
    EXPECT_FALSE(config.EXCLUDEDEVICES.IsEmpty());
    EXPECT_EQ(config.EXCLUDEDEVICES.Right(1), CString(L";"));

    SetBase("SongLibrary", "http://songs.test:8080");
    config.LoadFrom(CString((m_dir / "bin" / "Active.ini").string().c_str()));
    EXPECT_EQ(config.KtvLstURL, CString(L"http://songs.test:8080/"));
    EXPECT_EQ(config.KtvLstPingFenURL, CString(L"http://songs.test:8080/score.aspx"));
    EXPECT_TRUE(config.UpdateURL.IsEmpty());
}

TEST_F(ServiceAddressTest, ActiveIniIsReadOverTheDefaults) {
    WriteFile(
        "VexaVirtualCamera.ini",
        "[Service]\nPartnerShow=http://show.test\nDownload=http://dl.test\nAccount=https://acct.test\n");
    const std::string longValue(600, 'x');
    WriteFile("Active.ini",
              "[Main]\nVer=7\nWay=2\nUpdateURL=http://up.test/u.exe\nDIGIMAGECAPTUREHELPURL=\n"
              "HelpURL=" +
                  longValue + "\nEXCLUDEDEVICES=Cam A;Cam B;\nQLogin=http://other.test/q\n");
    UrlConfig config;
    config.LoadFrom(CString((m_dir / "bin" / "Active.ini").string().c_str()));
    EXPECT_EQ(config.Ver, 7);
    EXPECT_EQ(config.Way, 2);
    EXPECT_EQ(config.UpdateURL, CString(L"http://up.test/u.exe"));
    EXPECT_EQ(config.DIGIMAGECAPTUREHELPURL, CString(L"http://show.test/zq2013/help6_2.html#kx"))
        << "an empty value takes the built-in";
    EXPECT_EQ(config.HelpURL.GetLength(), kUrlConfigValueChars);
    EXPECT_EQ(config.XRayDownLoadURL, CString(L"http://show.test/DownEffects/Xlight.aspx"));
    EXPECT_EQ(config.DownloadDecoderURL, CString(L"http://dl.test/VideoDecoder_5.2_1.exe"));
    EXPECT_EQ(config.QLogin, CString(L"http://other.test/q"));
    EXPECT_EQ(config.ZrLogin, CString(L"https://acct.test/qlogin/qqlogin.aspx?lt=2"));
    EXPECT_EQ(config.MediaPlayer, CString(L" "));
    EXPECT_EQ(config.EXCLUDEDEVICES, CString(L"Cam A;Cam B;"));
}

TEST(FormTextTest, ValuesArePercentEncodedFromUtf8) {
    EXPECT_EQ(BuildFormText({{L"user", L"a&b=c"}, {L"password", L"0cc175b9"}}),
              CString(L"user=a%26b%3Dc&password=0cc175b9"));
    EXPECT_EQ(BuildFormText({{L"SongName", L"月亮 代表"}}),
              CString(L"SongName=%E6%9C%88%E4%BA%AE%20%E4%BB%A3%E8%A1%A8"));
    EXPECT_EQ(BuildFormText({}), CString());
    EXPECT_EQ(PercentEncode(L"A-z_0.9~+/%"), CString(L"A-z_0.9~%2B%2F%25"));
}

}  // namespace
