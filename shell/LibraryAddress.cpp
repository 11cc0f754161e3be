#include "shell/LibraryAddress.h"

#include "core/GetHDSerial.h"
#include "online/FormText.h"
#include "platform/sys/Profile.h"

namespace {

constexpr int kMacPairs = 6;

// The adapter text in capitals, cut to its first six pairs.
CString MacOfFirstSixBytes(const CString& address) {
    CString text = address;
    text.MakeUpper();
    const int length = kMacPairs * 3 - 1;
    return text.GetLength() > length ? text.Left(length) : text;
}

}  // namespace

MachineIdentity ReadMachineIdentity(CGetHDSerial& probe) {
    MachineIdentity identity;
    identity.macText = MacOfFirstSixBytes(probe.GetMacByAdaptersAddresses());
    identity.diskId = CString(probe.GetHDSerial());
    if (identity.diskId.IsEmpty()) identity.diskId = probe.GetMacByAdaptersAddresses();
    if (identity.diskId.IsEmpty()) identity.diskId = probe.GetMacByAdaptersInfo();
    if (identity.diskId.IsEmpty()) identity.diskId = probe.GetMacByNetbios();
    return identity;
}

CString ReadAgentCode(const CString& folder) {
    wchar_t buffer[500] = {};
    const CString ini = folder + L"/PPID.ini";
    (void)GetPrivateProfileString(L"myID", L"CODE", L"", buffer, 500, ini.GetString());
    CString code(buffer);
    code.TrimRight();
    return code;
}

CString WithIdentityQuery(const CString& address, const CString& agentCode, const MachineIdentity& identity,
                          const CString& version) {
    if (agentCode.IsEmpty()) return address;
    CString result = address;
    result += address.Find(L'?') >= 0 ? L"&agentcode=" : L"?agentcode=";
    result += PercentEncode(agentCode);
    result += L"&mac=" + PercentEncode(identity.macText);
    result += L"&version=" + PercentEncode(version);
    result += L"&hd=" + PercentEncode(identity.diskId);
    return result;
}
