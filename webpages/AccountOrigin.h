// Which pages may speak for the account server. The partner-site login reads a login result out of a page,
// and the login web page signs the user out when a page asks for it; both act only on pages whose origin
// (scheme, host and port) is the account server's, the origin of the configured login addresses. The
// account server must be reached over https; plain http is accepted only for a loopback host (a local test
// server), with a Warning. Any thread.
#pragma once

#include <vector>

#include "platform/base/CString.h"

struct WebOrigin {
    CString scheme;  // "http" or "https"
    CString host;    // lower case; an IPv6 address keeps its brackets
    int port = 0;    // the scheme's default when the address names none
    CString path;    // the path of the address the origin was read from (before "?" and "#")

    bool SameOrigin(const WebOrigin& other) const {
        return scheme == other.scheme && host == other.host && port == other.port;
    }
};

// Reads the origin and path of an http or https address; false for any other address or a malformed
// authority (an empty host, a port that is not a number from 1 to 65535).
bool ParseWebOrigin(const CString& url, WebOrigin* origin);
bool IsLoopbackHost(const CString& host);

// The origins of the configured account addresses that may be trusted: https ones, and http ones of a
// loopback host (with a Warning). Others and empty addresses are left out with an Error line.
std::vector<WebOrigin> TrustedAccountOrigins(const std::vector<CString>& configuredAddresses);
// True when url has one of the trusted origins.
bool IsFromTrustedOrigin(const CString& url, const std::vector<WebOrigin>& trusted);
