// The application object's own values and its crash hook: the application name is the executable's file
// name without extension, the version text is "6.2.0.1" (the one version the crash reports' names carry too),
// and a written crash report starts the crash reporter beside the executable with the report's path and that
// version, each as one argument.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/MiniDump.h"
#include "core/Version.h"
#include "platform/base/CString.h"
#include "shell/VexaVirtualCameraApp.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AppFolder;
using testing_support::WriteFileBytes;

constexpr int kReporterTimeoutMs = 60000;

TEST(ApplicationObject, TakesItsNameFromTheExecutableAndCarriesTheVersionText) {
    AppFolder app;
    CVexaVirtualCameraApp object{CString(L"-m -s")};
    EXPECT_EQ(object.m_pszAppName, CString(L"VexaVirtualCamera"));
    EXPECT_EQ(object.VersionText(), CString(L"6.2.0.1"));
    EXPECT_EQ(object.VersionText(), CString(product::kVersion));
    EXPECT_NE(CMiniDump::MakeDumpFileName().Find(L"--ZAQOVI6.2.0.1-_"), -1) << "crash reports carry it too";
    EXPECT_EQ(object.m_lpCmdLine, CString(L"-m -s"));
    EXPECT_EQ(AfxGetApp(), &object);
}

TEST(ApplicationObject, StartsTheCrashReporterWithTheReportAndTheVersion) {
    AppFolder app;
    const fs::path told = app.root() / "told";
    ASSERT_EQ(mkfifo(told.c_str(), 0600), 0);
    const int toldFd = open(told.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(toldFd, 0);
    // In place of the reporter: a script that says what it was given, one argument a line.
    const fs::path reporter = app.bin() / "VexaCrashReporter";
    fs::remove(reporter);
    WriteFileBytes(reporter, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + told.string() + "'\n");
    chmod(reporter.c_str(), 0700);

    CVexaVirtualCameraApp object;
    const std::string dump = (app.bin() / "Log" / "a \"crash\" report.dmp").string();
    object.OnDumpWritten(CString(dump));

    std::string text;
    pollfd waiting{toldFd, POLLIN, 0};
    while (poll(&waiting, 1, kReporterTimeoutMs) > 0) {
        char buffer[256];
        const ssize_t n = read(toldFd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(toldFd);
    EXPECT_EQ(text, dump + "\n6.2.0.1\n");
}

}  // namespace
