// The identity query of the online library's address: nothing without an agent code, "?" or "&" as the
// address needs, every value percent-encoded so that none can add or change a field; the agent code read from
// PPID.ini, trimmed and cut; and a machine without adapters or disks giving empty texts.
#include <gtest/gtest.h>

#include <string>

#include "core/GetHDSerial.h"
#include "shell/LibraryAddress.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(LibraryAddressTest, TheQueryIsAppendedOnlyWithAnAgentCodeAndEveryValueIsEncoded) {
    const MachineIdentity identity{CString(L"00-1A-2B-3C-4D-5E"), CString(L"WD 1=2")};
    struct Case {
        const char* name;
        const wchar_t* address;
        const wchar_t* agentCode;
        MachineIdentity identity;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"no agent code", L"https://lib.test/list", L"", identity, L"https://lib.test/list"},
        {"plain", L"https://lib.test/list", L"A7", identity,
         L"https://lib.test/list?agentcode=A7&mac=00-1A-2B-3C-4D-5E&version=6.2&hd=WD%201%3D2"},
        {"the address has a query", L"https://lib.test/list?x=1", L"A7", identity,
         L"https://lib.test/list?x=1&agentcode=A7&mac=00-1A-2B-3C-4D-5E&version=6.2&hd=WD%201%3D2"},
        {"a code that would add fields", L"https://lib.test/", L"a&mac=evil#x", identity,
         L"https://lib.test/?agentcode=a%26mac%3Devil%23x&mac=00-1A-2B-3C-4D-5E&version=6.2&hd=WD%201%3D2"},
        {"non-ASCII code, empty identity", L"https://lib.test/", L"代理", MachineIdentity{},
         L"https://lib.test/?agentcode=%E4%BB%A3%E7%90%86&mac=&version=6.2&hd="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithIdentityQuery(c.address, c.agentCode, c.identity, L"6.2"), CString(c.expected))
            << c.name;
    }
}

TEST(LibraryAddressTest, TheAgentCodeIsReadTrimmedAndCut) {
    struct Case {
        const char* name;
        const char* ini;  // null: no file
        std::wstring expected;
    };
    const std::string longCode(600, 'k');
    const std::string longIni = "[myID]\nCODE=" + longCode + "\n";
    const Case cases[] = {
        {"no file", nullptr, L""},
        {"no key", "[myID]\nOTHER=1\n", L""},
        {"other section", "[ID]\nCODE=9\n", L""},
        {"trailing blanks", "[myID]\nCODE=AB12  \t\n", L"AB12"},
        {"longer than 499 characters", longIni.c_str(), std::wstring(499, L'k')},
    };
    for (const Case& c : cases) {
        testing_support::TempDir folder;
        if (c.ini != nullptr) testing_support::WriteFileBytes(folder / "PPID.ini", c.ini);
        EXPECT_EQ(ReadAgentCode(CString(folder.path().c_str())), CString(c.expected.c_str())) << c.name;
    }
}

TEST(LibraryAddressTest, AMachineWithoutAdaptersOrDisksGivesEmptyTexts) {
    testing_support::TempDir empty;
    CGetHDSerial probe(empty.path() / "sys", empty.path() / "udev");
    const MachineIdentity identity = ReadMachineIdentity(probe);
    EXPECT_TRUE(identity.macText.IsEmpty());
    EXPECT_TRUE(identity.diskId.IsEmpty());
}

}  // namespace
