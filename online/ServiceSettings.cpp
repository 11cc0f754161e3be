#include "online/ServiceSettings.h"

#include <iterator>

#include "core/UserSettings.h"
#include "platform/sys/Profile.h"

namespace {

constexpr ServiceEntry kEntries[] = {
    {ServiceServer::SongLibrary, L"SongLibrary"},
    {ServiceServer::KtvAdvertising, L"KtvAdvertising"},
    {ServiceServer::ProductSite, L"ProductSite"},
    {ServiceServer::PartnerShow, L"PartnerShow"},
    {ServiceServer::PartnerKtv, L"PartnerKtv"},
    {ServiceServer::MiniSite, L"MiniSite"},
    {ServiceServer::Notice, L"Notice"},
    {ServiceServer::Download, L"Download"},
    {ServiceServer::EffectList, L"EffectList"},
    {ServiceServer::WebFont, L"WebFont"},
    {ServiceServer::Account, L"Account"},
    {ServiceServer::PasswordReset, L"PasswordReset"},
    {ServiceServer::Upload, L"Upload"},
    {ServiceServer::PluginVendor, L"PluginVendor"},
    {ServiceServer::ConfigWeb, L"ConfigWeb"},
    {ServiceServer::Config, L"Config"},
    {ServiceServer::Statistics, L"Statistics"},
    {ServiceServer::EffectStatistics, L"EffectStatistics"},
    {ServiceServer::SongListStatistics, L"SongListStatistics"},
    {ServiceServer::KaraokeStatistics, L"KaraokeStatistics"},
    {ServiceServer::SongServer, L"SongServer"},
    {ServiceServer::PartnerPortal, L"PartnerPortal"},
};
static_assert(std::size(kEntries) == static_cast<std::size_t>(ServiceServer::Count));

}  // namespace

const ServiceEntry* ServiceEntries() {
    return kEntries;
}

CString GetServiceBase(ServiceServer server) {
    const auto index = static_cast<std::size_t>(server);
    if (index >= std::size(kEntries)) return CString();
    wchar_t buffer[1024] = {};
    const CString ini = UserSettings::GetExecutableIniPath();
    GetPrivateProfileString(kServiceSection, kEntries[index].key, L"", buffer, 1024, ini.GetString());
    CString base(buffer);
    base.Trim();
    base.TrimRight(L'/');
    return base;
}

CString JoinServiceUrl(const CString& base, const CString& path) {
    if (base.IsEmpty()) return CString();
    CString trimmed = base;
    trimmed.TrimRight(L'/');
    if (path.IsEmpty()) return trimmed;
    return path[0] == L'/' ? trimmed + path : trimmed + L"/" + path;
}

CString GetServiceUrl(ServiceServer server, const CString& path) {
    return JoinServiceUrl(GetServiceBase(server), path);
}

bool ParseServiceBase(const CString& base, ServiceAddress& out) {
    out = ServiceAddress{};
    CString rest = base;
    rest.Trim();
    const int schemeEnd = rest.Find(L"://");
    out.scheme = L"http";
    if (schemeEnd >= 0) {
        out.scheme = rest.Left(schemeEnd);
        out.scheme.MakeLower();
        rest = rest.Mid(schemeEnd + 3);
    }
    if (out.scheme != L"http" && out.scheme != L"https") return false;
    const int slash = rest.Find(L'/');
    if (slash >= 0) rest = rest.Left(slash);
    out.port = out.scheme == L"https" ? 443 : 80;
    const int colon = rest.ReverseFind(L':');
    if (colon >= 0) {
        const CString digits = rest.Mid(colon + 1);
        if (digits.IsEmpty() || digits.GetLength() > 5) return false;
        int port = 0;
        for (int i = 0; i < digits.GetLength(); ++i) {
            if (digits[i] < L'0' || digits[i] > L'9') return false;
            port = port * 10 + (digits[i] - L'0');
        }
        if (port <= 0 || port > 65535) return false;
        out.port = port;
        out.explicitPort = true;
        rest = rest.Left(colon);
    }
    out.host = rest;
    return !out.host.IsEmpty();
}
