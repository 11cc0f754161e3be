// The main window's exchanges with the service outside login: the start-up step that reads the service's
// addresses and hands the frame loop its two, the configuration check that keeps "Active.ini" and may start
// the updater, and the statistics forms sent at shut-down. Against the local double of the service, in a
// temporary program folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "interfaces/ServiceAddressDefaults.h"
#include "online/UrlConfig.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Process.h"
#include "platform/sys/Profile.h"
#include "platform/sys/Sync.h"
#include "shell/ActiveConfig.h"
#include "shell/ServiceAddress.h"
#include "shell/UsageStatistics.h"
#include "tests/common/FakeService.h"
#include "tests/common/TestSupport.h"
#include "video/FrameNeighbours.h"

namespace fs = std::filesystem;
using testing_support::FakeService;

namespace {

const std::string kConfig = "; service configuration\r\n[Main]\r\nVer=7\r\nUpdateURL=http://u.example/up\r\n";

class ActiveConfigTest : public ::testing::Test {
protected:
    CString Folder() const { return CString(m_app.bin().string().c_str()); }
    fs::path Stored() const { return m_app.bin() / "Active.ini"; }
    void Keep(const std::string& old) { testing_support::WriteFileBytes(Stored(), old); }

    testing_support::AppFolder m_app;
    FakeService m_service;
};

// Reading the addresses leaves the frame loop alone; the shell's start-up step hands it the configured device
// exclusions and decoder address, which its source modules take from then on.
TEST(ServiceAddressStartup, TheShellHandsTheFrameLoopTheConfiguredAddresses) {
    testing_support::TempDir dir;
    fs::create_directories(dir.path() / "bin");
    sys::SetExecutablePathOverride(CString((dir.path() / "bin" / "VexaVirtualCamera").string().c_str()));
    std::ofstream(dir.path() / "bin" / "VexaVirtualCamera.ini", std::ios::binary)
        << "[Service]\nDownload=http://dl.test\n";
    std::ofstream(dir.path() / "bin" / "Active.ini", std::ios::binary)
        << "[Main]\nEXCLUDEDEVICES=Cam A;Cam B;\n";
    profile::FlushCache();

    UrlConfig config;
    config.Load();
    EXPECT_EQ(config.EXCLUDEDEVICES, CString(L"Cam A;Cam B;"));
    EXPECT_EQ(FrameNeighbours::ExcludeDevices(), CString(kDefaultExcludeDevices));
    EXPECT_EQ(FrameNeighbours::DownloadDecoderUrl(), CString(kDefaultDownloadDecoderUrl));

    shell::LoadServiceAddresses(config);
    EXPECT_EQ(FrameNeighbours::ExcludeDevices(), CString(L"Cam A;Cam B;"));
    EXPECT_EQ(FrameNeighbours::DownloadDecoderUrl(), CString(L"http://dl.test/VideoDecoder_5.2_1.exe"));

    sys::SetExecutablePathOverride(CString());
    profile::FlushCache();
}

// A whole answer holding "[Main]" is kept byte for byte and its version read; the updater is due only for a
// newer version.
TEST_F(ActiveConfigTest, AWholeAnswerIsKeptAndANewerVersionAsksForTheUpdater) {
    m_service.On("/config/active_6.2.0.1.ini", FakeService::Reply::Ok(kConfig).Chunked());
    const CString url(m_service.Url("/config/active_6.2.0.1.ini").c_str());
    std::uint32_t latest = 0;
    EXPECT_TRUE(RunActiveConfigCheck(url, Folder(), 5, &latest));
    EXPECT_EQ(latest, 7u);
    EXPECT_EQ(UrlConfig::Global().Ver, 7);
    EXPECT_EQ(testing_support::ReadFileBytes(Stored()), kConfig);
    EXPECT_FALSE(RunActiveConfigCheck(url, Folder(), 7, &latest)) << "the same version is no update";
    EXPECT_FALSE(RunActiveConfigCheck(url, Folder(), 9, &latest));
    ASSERT_TRUE(m_service.WaitForRequests(3));
    EXPECT_EQ(m_service.Requests()[0].method, "GET");
}

// Anything but a whole 2xx answer under the cap that holds "[Main]" leaves the old file and asks for nothing.
TEST_F(ActiveConfigTest, ErrorPagesCutAndOversizedAnswersLeaveTheOldFile) {
    const std::string old = "[Main]\r\nVer=1\r\n";
    std::string oversized = kConfig;
    oversized.resize(static_cast<std::size_t>(kActiveConfigMaxBytes) + 1, ';');
    struct Case {
        const char* name;
        FakeService::Reply reply;
    };
    const std::vector<Case> cases = {
        {"no [Main]", FakeService::Reply::Ok("<html>busy</html>")},
        {"404", FakeService::Reply::Status(404, kConfig)},
        {"500", FakeService::Reply::Status(500, kConfig)},
        {"cut", FakeService::Reply::Ok(kConfig).CutAfter(20)},
        {"oversized", FakeService::Reply::Ok(oversized)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keep(old);
        m_service.On("/config/active_6.2.0.1.ini", c.reply);
        std::uint32_t latest = 99;
        EXPECT_FALSE(RunActiveConfigCheck(CString(m_service.Url("/config/active_6.2.0.1.ini").c_str()),
                                          Folder(), 0, &latest));
        EXPECT_EQ(latest, 0u);
        EXPECT_EQ(testing_support::ReadFileBytes(Stored()), old);
        EXPECT_FALSE(fs::exists(m_app.bin() / "Active.ini.part"));
    }
}

TEST_F(ActiveConfigTest, AReadOnlyFileIsReplaced) {
    Keep("[Main]\r\nVer=1\r\n");
    ASSERT_EQ(::chmod(Stored().c_str(), 0444), 0);
    m_service.On("/config/active_6.2.0.1.ini", FakeService::Reply::Ok(kConfig));
    EXPECT_TRUE(RunActiveConfigCheck(CString(m_service.Url("/config/active_6.2.0.1.ini").c_str()), Folder(),
                                     3, nullptr));
    EXPECT_EQ(testing_support::ReadFileBytes(Stored()), kConfig);
}

// The updater gets one argument, from a vector: a recording program in its place shows exactly what came.
TEST_F(ActiveConfigTest, TheUpdaterGetsItsOneArgumentAndOnlyForAWebAddress) {
    const fs::path record = m_app.root() / "argv.txt";
    const fs::path updater = m_app.bin() / "VexaModuleManager";
    fs::remove(updater);
    testing_support::WriteFileBytes(updater,
                                    "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record.string() + "'\n");
    ASSERT_EQ(::chmod(updater.c_str(), 0755), 0);

    HANDLE process = nullptr;
    ASSERT_TRUE(StartUpdater(Folder(), 6020001, L"https://u.example/a b;c", kUpdateReasonOnline, &process));
    ASSERT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    CloseHandle(process);
    EXPECT_EQ(testing_support::ReadFileBytes(record),
              "1\n6020001|https://u.example/a b;c|OnlineUpdateOrBugUpdateOrChangeUpdate\n");

    fs::remove(record);
    EXPECT_FALSE(StartUpdater(Folder(), 1, L"ftp://u.example/x", kUpdateReasonMenu, &process));
    EXPECT_FALSE(StartUpdater(Folder(), 1, L"", kUpdateReasonMenu, &process));
    EXPECT_FALSE(fs::exists(record));
}

// Our own updater records what it was asked and refuses anything else; it installs nothing.
TEST_F(ActiveConfigTest, TheStandInUpdaterRecordsAWellFormedRequestOnly) {
    const auto run = [&](const CString& argument) {
        sys::ProcessStart start;
        start.program = Folder() + L"/VexaModuleManager";
        start.arguments.push_back(argument);
        HANDLE process = sys::StartProcess(start);
        EXPECT_NE(process, nullptr);
        if (process == nullptr) return DWORD(255);
        EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
        return code;
    };
    EXPECT_EQ(run(UpdaterArgument(6020001, L"http://u.example/up", kUpdateReasonMenu)), 0u);
    const std::string log = testing_support::ReadFileBytes(m_app.bin() / "Log/ModuleManager.log");
    EXPECT_NE(log.find("version=6020001 address=http://u.example/up reason=ActiveUpdate"), std::string::npos);
    for (const wchar_t* bad :
         {L"x|http://u/|ActiveUpdate", L"1|file:///etc|ActiveUpdate", L"1|http://u/|Other", L"no bars"}) {
        SCOPED_TRACE(CString(bad).ToUtf8());
        EXPECT_EQ(run(bad), 2u);
    }
}

// The statistics forms: values encoded so that none adds a field, the marks and names joined by ",".
TEST(UsageStatisticsForm, MarksTimesAndNamesAreWrittenAsTheServiceReadsThem) {
    int marks[kUsageMarkCount] = {};
    EXPECT_EQ(UsageStatisticsForm(UsageIdentity{L"a&b", L"00-1A", L"WD 1=2"}, 0, marks),
              CString(L"&agentcode=a%26b&mac=00-1A&version=6.2.0.1&hd=WD%201%3D2&times=0"
                      L"&Effects=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"));
    marks[0] = 1;
    marks[19] = 1;
    const CString form = UsageStatisticsForm(UsageIdentity{}, 90, marks);
    EXPECT_NE(form.Find(L"&times=90&Effects=1,0,"), -1);
    EXPECT_EQ(form.Right(2), CString(L",1"));

    EXPECT_EQ(ViewedEffectsForm({}), CString());
    EXPECT_EQ(ViewedEffectsForm({L"x&y=1", L"星星"}), CString(L"EffectsName=x%26y%3D1,%E6%98%9F%E6%98%9F"));
}

// The post goes to the configured host's page with the form and the closing zero byte; with no host set
// nothing is sent.
TEST(UsageStatisticsPost, GoesToTheConfiguredHostOnly) {
    testing_support::AppFolder app;
    FakeService service;
    service.On("/EfcStatistics.aspx", FakeService::Reply::Ok("ok"));
    EXPECT_FALSE(PostStatisticsForm(ServiceServer::Statistics, kUsageStatisticsPath, L"&a=1"));

    const CString ini = UserSettings::GetExecutableIniPath();
    ASSERT_TRUE(WritePrivateProfileString(L"Service", L"Statistics", CString(service.Url("").c_str()), ini));
    profile::FlushCache();
    EXPECT_TRUE(PostStatisticsForm(ServiceServer::Statistics, kUsageStatisticsPath, L"&a=1"));
    ASSERT_TRUE(service.WaitForRequests(1));
    ASSERT_EQ(service.Requests().size(), 1u);
    EXPECT_EQ(service.Requests()[0].method, "POST");
    EXPECT_EQ(service.Requests()[0].path, "/EfcStatistics.aspx");
    EXPECT_EQ(service.Requests()[0].body, std::string("&a=1") + '\0');
}

}  // namespace
