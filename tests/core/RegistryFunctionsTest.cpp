#include "core/RegistryFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "platform/base/LastError.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Sync.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AppFolder;
using testing_support::ReadFileBytes;

const wchar_t* const kCameraKeys[] = {
    L"CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\{47B2178B-6E4A-49b4-9860-9B1836990CA9}",
    L"CLSID\\{47B2178B-6E4A-49b4-9860-9B1836990CA9}",
    L"CLSID\\{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\Instance\\ZAQOVI",
};

void CreateKey(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(root, path.c_str(), &key), static_cast<LSTATUS>(ERROR_SUCCESS));
    RegCloseKey(key);
}

// The stored string and its type, or an empty text and REG_NONE.
std::pair<std::wstring, DWORD> StoredString(HKEY root, const std::wstring& path, const wchar_t* valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {L"", REG_NONE};
    wchar_t buffer[600] = {};
    DWORD bytes = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = REG_NONE;
    const LSTATUS status =
        RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return {L"", REG_NONE};
    return {buffer, type};
}

class RegistryFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SYSTEMTIME day;
        day.wYear = 2024;
        day.wMonth = 5;
        day.wDay = 17;
        sys::Clock::SetDriven(sys::SystemTimeToUnixMs(day));
    }
    void TearDown() override {
        CLogger::Release();
        sys::Clock::SetReal();
    }
    std::string LogText() const { return ReadFileBytes(m_app.bin() / "Log" / "ZAQOVI20240517.log"); }

    AppFolder m_app;
};

TEST_F(RegistryFunctionsTest, ExpandStringRoundTripsWhole) {
    CreateKey(HKEY_CURRENT_USER, L"software\\ZAQOVI");
    const std::wstring longFolder = L"/home/用户/" + std::wstring(400, L'v');
    EXPECT_EQ(RegWriteExpandString(HKEY_CURRENT_USER, L"software\\ZAQOVI", L"OutPutPath", longFolder.c_str()),
              1);
    EXPECT_EQ(StoredString(HKEY_CURRENT_USER, L"Software\\zaqovi", L"OutPutPath"),
              std::make_pair(longFolder, REG_EXPAND_SZ));

    CString read;
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, L"software\\ZAQOVI", L"outputpath", read), 1);
    EXPECT_EQ(read.str(), longFolder);
}

TEST_F(RegistryFunctionsTest, FailuresLeaveTheOutTextAndLogAtInfo) {
    CreateKey(HKEY_CURRENT_USER, L"software\\ZAQOVI");
    CString read = L"unchanged";
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, L"software\\ZAQOVI", L"Nope", read), 0);
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, L"software\\Missing", L"Nope", read), 0);
    EXPECT_EQ(read, CString(L"unchanged"));
    EXPECT_EQ(RegWriteExpandString(HKEY_CURRENT_USER, L"software\\Missing", L"MyPhotoPath", L"/x"), 0);

    const std::string log = LogText();
    for (const char* line : {"[Info]|RegQueryValueEx error:software\\ZAQOVI, Value:Nope\n",
                             "[Info]|RegOpenKeyEx error:software\\Missing\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin:\n" << log;
    }
    EXPECT_EQ(StoredString(HKEY_CURRENT_USER, L"software\\Missing", L"MyPhotoPath").second, REG_NONE)
        << "the write opens, never creates, the key";
}

TEST_F(RegistryFunctionsTest, CameraNameIsWrittenInAllSixPlacesAndReadBack) {
    for (const wchar_t* key : kCameraKeys) {
        CreateKey(HKEY_CLASSES_ROOT, key);
        CreateKey(HKEY_LOCAL_MACHINE, std::wstring(L"SOFTWARE\\Classes\\") + key);
    }
    WriteCameraFriendlyName("新相机 Cam");
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE}) {
        const std::wstring prefix = root == HKEY_LOCAL_MACHINE ? L"SOFTWARE\\Classes\\" : L"";
        EXPECT_EQ(StoredString(root, prefix + kCameraKeys[0], L"FriendlyName").first, L"新相机 Cam");
        EXPECT_EQ(StoredString(root, prefix + kCameraKeys[1], nullptr).first, L"新相机 Cam");
        EXPECT_EQ(StoredString(root, prefix + kCameraKeys[2], L"FriendlyName").first, L"新相机 Cam");
    }

    char buffer[260];
    std::memset(buffer, 0, sizeof(buffer));
    ReadCameraFriendlyName(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "新相机 Cam");

    // A buffer too small for the name takes whole characters only: "新相" is six bytes, the next one would
    // not fit.
    char small[8];
    std::memset(small, 'x', sizeof(small));
    ReadCameraFriendlyName(small, sizeof(small));
    EXPECT_STREQ(small, "新相");
}

TEST_F(RegistryFunctionsTest, CameraNameStopsAtTheFirstKeyThatCannotBeOpened) {
    for (const wchar_t* key : kCameraKeys) CreateKey(HKEY_CLASSES_ROOT, key);
    WriteCameraFriendlyName("Cam");
    for (const wchar_t* key : {kCameraKeys[0], kCameraKeys[2]}) {
        EXPECT_EQ(StoredString(HKEY_CLASSES_ROOT, key, L"FriendlyName").first, L"Cam");
    }
    const std::string log = LogText();
    const std::string line = "[Error]|错误: 无法打开有关的hKEY!\n";
    const std::size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged once";
}

TEST_F(RegistryFunctionsTest, CameraNameReadWithoutTheKeyLeavesTheBuffer) {
    char buffer[16] = "previous";
    ReadCameraFriendlyName(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "previous");
}

TEST_F(RegistryFunctionsTest, HiddenProcessGetsItsArgumentsVerbatim) {
    sys::Clock::SetReal();
    testing_support::TempDir work;
    // Shell syntax in an argument stays text: no shell ever sees it.
    const CString odd = L"a b;$(touch pwned)'\"";
    HANDLE process = RunHiddenProcess(L"/usr/bin/touch", {odd}, CString(work.path().string().c_str()));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0);
    CloseHandle(process);
    EXPECT_TRUE(fs::exists(work / odd.ToUtf8()));
    EXPECT_FALSE(fs::exists(work / "pwned"));

    EXPECT_EQ(RunHiddenProcess(L"/no/such/program", {}, L""), nullptr);
    EXPECT_EQ(RunHiddenProcess(L"", {}, L""), nullptr);
    EXPECT_TRUE(IsVistaOrLater());
}

}  // namespace
