#include "webpages/AccountOrigin.h"

#include "core/Logger.h"

namespace {

int DefaultPort(const CString& scheme) {
    return scheme == L"https" ? 443 : 80;
}

}  // namespace

bool ParseWebOrigin(const CString& url, WebOrigin* origin) {
    const int colon = url.Find(L"://");
    if (colon <= 0) return false;
    CString scheme = url.Left(colon);
    scheme.MakeLower();
    if (scheme != L"http" && scheme != L"https") return false;
    const CString rest = url.Mid(colon + 3);
    int end = rest.FindOneOf(L"/?#");
    if (end < 0) end = rest.GetLength();
    CString authority = rest.Left(end);
    // User information before "@" never names the host.
    const int at = authority.ReverseFind(L'@');
    if (at >= 0) authority = authority.Mid(at + 1);
    CString host = authority;
    CString portText;
    if (authority.Left(1) == L"[") {
        const int close = authority.Find(L']');
        if (close < 0) return false;
        host = authority.Left(close + 1);
        const CString after = authority.Mid(close + 1);
        if (!after.IsEmpty()) {
            if (after.Left(1) != L":") return false;
            portText = after.Mid(1);
        }
    } else {
        const int portColon = authority.Find(L':');
        if (portColon >= 0) {
            host = authority.Left(portColon);
            portText = authority.Mid(portColon + 1);
        }
    }
    if (host.IsEmpty()) return false;
    int port = DefaultPort(scheme);
    if (!portText.IsEmpty()) {
        if (portText.GetLength() > 5) return false;
        port = 0;
        for (int i = 0; i < portText.GetLength(); ++i) {
            const wchar_t c = portText.GetAt(i);
            if (c < L'0' || c > L'9') return false;
            port = port * 10 + (c - L'0');
        }
        if (port < 1 || port > 65535) return false;
    }
    host.MakeLower();
    CString path = rest.Mid(end);
    const int query = path.FindOneOf(L"?#");
    if (query >= 0) path = path.Left(query);
    origin->scheme = scheme;
    origin->host = host;
    origin->port = port;
    origin->path = path;
    return true;
}

bool IsLoopbackHost(const CString& host) {
    return host == L"localhost" || host == L"[::1]" || host.Left(4) == L"127.";
}

std::vector<WebOrigin> TrustedAccountOrigins(const std::vector<CString>& configuredAddresses) {
    std::vector<WebOrigin> trusted;
    for (const CString& address : configuredAddresses) {
        if (address.IsEmpty()) continue;
        WebOrigin origin;
        if (!ParseWebOrigin(address, &origin)) {
            LOG_AT(LOG_ERROR, "Account address is not a web address: %s", address.ToUtf8().c_str());
            continue;
        }
        if (origin.scheme == L"http") {
            if (!IsLoopbackHost(origin.host)) {
                LOG_AT(LOG_ERROR, "Account address must use https: %s", address.ToUtf8().c_str());
                continue;
            }
            LOG_AT(LOG_WARNING, "Account address uses plain http on a loopback host: %s",
                   address.ToUtf8().c_str());
        }
        bool known = false;
        for (const WebOrigin& other : trusted) known = known || other.SameOrigin(origin);
        if (!known) trusted.push_back(origin);
    }
    return trusted;
}

bool IsFromTrustedOrigin(const CString& url, const std::vector<WebOrigin>& trusted) {
    WebOrigin origin;
    if (!ParseWebOrigin(url, &origin)) return false;
    for (const WebOrigin& other : trusted) {
        if (other.SameOrigin(origin)) return true;
    }
    return false;
}
