// The one table of the online service's servers: the [Service] section of the executable's ini holds a base
// address (scheme, host and an optional port, e.g. "http://songs.example:8080") for every server any part of
// the program talks to, all empty by default because no real service exists. Beside them sit the fixed paths
// the program appends. A part that talks to a server reads its base here and defines no host of its own; an
// empty base means the feature tells the user plainly that no service is configured. Any thread (the ini
// engine serialises its reads).
#pragma once

#include "platform/base/CString.h"

enum class ServiceServer {
    SongLibrary,         // the online song list and its score page
    KtvAdvertising,      // the scrolling-link list
    ProductSite,         // preview pages, tips, the ad pop-up
    PartnerShow,         // the partner portal's show server
    PartnerKtv,          // the partner portal's KTV server, also the lyric lookup host
    MiniSite,            // the mini page
    Notice,              // the notice configuration
    Download,            // the video decoder download
    EffectList,          // the effect download pages
    WebFont,             // web fonts and membership pages
    Account,             // login, registration, the login form post and the lyric error report
    PasswordReset,       // the password-reset portal
    Upload,              // video upload
    PluginVendor,        // the plug-in vendor's site (https)
    ConfigWeb,           // the web host of the configuration folder (decoder version, pack configuration)
    Config,              // the configuration host
    Statistics,          // the statistics host
    EffectStatistics,    // the effect statistics host
    SongListStatistics,  // the statistics server of the online song list
    KaraokeStatistics,   // the karaoke statistics host (with its port)
    SongServer,          // the song server
    PartnerPortal,       // the partner portal
    Count
};

struct ServiceEntry {
    ServiceServer server;
    const wchar_t* key;  // the key in [Service]
};

// Every entry in the order of ServiceServer.
const ServiceEntry* ServiceEntries();

constexpr wchar_t kServiceSection[] = L"Service";

// The configured base of a server with any trailing "/" removed; empty when none is configured.
CString GetServiceBase(ServiceServer server);
// base + path (path starting with "/", or a bare name, which gets one); empty when the base is empty.
CString GetServiceUrl(ServiceServer server, const CString& path);
// Joins a base address and a path the same way; empty when the base is empty.
CString JoinServiceUrl(const CString& base, const CString& path);

// A base address split up. A base without a scheme is taken as http; without a port the scheme's (80 or 443).
struct ServiceAddress {
    CString scheme;  // "http" or "https"
    CString host;
    int port = 0;
    bool explicitPort = false;
};
[[nodiscard]] bool ParseServiceBase(const CString& base, ServiceAddress& out);

// The fixed paths appended to the bases. Those of the address configuration's table live with it
// (online/UrlConfig.cpp); these are the ones the form posts and uploads name.
namespace service_path {
constexpr wchar_t kLyricLookup[] = L"getLrcPath.aspx";  // on the lyric lookup host, a bare name
constexpr wchar_t kLyricError[] = L"/client/lrcError.aspx";
constexpr wchar_t kLogin[] = L"/client/resultUserInfo.aspx";
constexpr wchar_t kUploadHandler[] = L"/ashx/UploadHandler.ashx";
}  // namespace service_path
