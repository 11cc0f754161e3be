/*
 * Finds out which components the machine has and stores the answers as settings flags, from which
 * NeedsSelfCheck decides. CheckPrerequisites asks through an IPrerequisiteProbe, and SystemProbe
 * answers from the registry, the codecs, the fonts and a web request. The decoder has two routes:
 * a downloaded pack with a version file is judged by comparing versions, otherwise the program's
 * own decoders decide. CheckPrerequisites has to run before NeedsSelfCheck, which reads the stored
 * flags and probes nothing itself.
 */
#include "shell/Prerequisites.h"

#include <cwchar>

#include "core/Paths.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "online/ServiceSettings.h"
#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/gdi/FontResolver.h"
#include "platform/media/DecodeProbe.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Files.h"
#include "platform/sys/Profile.h"
#include "platform/sys/Registry.h"
#include "platform/sys/UserFolders.h"

namespace {

constexpr wchar_t kDecoderPack[] = L"VideoDecoder62.7z";
constexpr wchar_t kFontPack[] = L"XFont.7z";
constexpr int kDecoderVersionConnectMs = 13000;
constexpr wchar_t kSecondFont[] = L"华文楷体";

class SystemProbe : public IPrerequisiteProbe {
public:
    bool FlashPlayerPresent() override {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"Software\\Macromedia\\FlashPlayerActiveX", 0, KEY_ALL_ACCESS,
                         &key) != ERROR_SUCCESS) {
            return false;
        }
        wchar_t path[260] = {};
        // The registry call takes and returns this size in bytes, not characters.
        DWORD bytes = sizeof path;
        DWORD type = 0;
        const bool read = RegQueryValueEx(key, L"PlayerPath", nullptr, &type, reinterpret_cast<BYTE*>(path),
                                          &bytes) == ERROR_SUCCESS &&
                          type == REG_SZ;
        RegCloseKey(key);
        // A registry string need not come with a terminator, so the last element is forced to zero
        // before the path is read as text.
        path[259] = L'\0';
        return read && path[0] != L'\0' && PathFileExists(path) && !PathIsDirectory(path);
    }
    bool MediaPlayerPresent() override { return ProgramDecodersPresent(); }
    bool ProgramDecodersPresent() override {
        // The formats the program's songs and videos come in.
        for (const char* codec : {"mp3", "aac", "h264", "mpeg4", "wmav2"}) {
            // One codec that cannot be decoded makes the whole answer false.
            if (!media::CanDecodeCodec(codec)) return false;
        }
        return true;
    }
    bool SecondFontPresent() override {
        if (IsFontFamilyInstalled(kSecondFont) != FALSE) return true;
        // Text in the family draws with the CJK font the program maps it to, when that one is there.
        return gdi::IsFamilyInstalled(gdi::MapFamilyName(kSecondFont));
    }
    CString PackFolder() override { return CString(sys::GetAppDataFolder()) + L"/ZAQOVI"; }
    CString BinFolder() override { return GetModuleDir(); }
    CString OnlineDecoderVersion() override {
        const CString url = GetServiceUrl(ServiceServer::ConfigWeb, L"/config/DowmCodecActive6.2.ini");
        return FetchOnlineDecoderVersion(url.ToUtf8());
    }
};

// A decimal number as the version texts hold it: the leading digits, 0 when there are none.
long long DecimalOf(const CString& text) {
    return std::wcstoll(static_cast<const wchar_t*>(text), nullptr, 10);
}

}  // namespace

IPrerequisiteProbe& SystemPrerequisiteProbe() {
    // Made on the first call and kept until the program exits; callers borrow the reference and
    // must not delete it.
    static SystemProbe probe;
    return probe;
}

bool IsPackDownloaded(const CString& packFolder, const CString& packName) {
    const CString pack = packFolder + L"/" + packName;
    CString sideFile = packFolder;
    if (packName.Find(kDecoderPack) >= 0) {
        sideFile = packFolder + L"/" + kDecoderPack + L".cfg";
    } else if (packName.Find(kFontPack) >= 0) {
        sideFile = packFolder + L"/" + kFontPack + L".cfg";
    }
    return PathFileExists(pack) && !PathFileExists(sideFile);
}

// "Ver=625" gives "625" and "Ver=62" gives "62". When the text ends right after the "=", the start
// position equals the length, which substr accepts, and the result is empty.
CString ExtractDecoderVersion(std::wstring_view text) {
    const std::size_t at = text.find(L"Ver=");
    if (at == std::wstring_view::npos) return L"";
    return CString(text.substr(at + 4, 3));
}

CString FetchOnlineDecoderVersion(const std::string& url) {
    if (url.empty()) return L"";
    net::HttpRequest request = net::HttpRequest::Get(url);
    request.connectTimeoutMs = kDecoderVersionConnectMs;
    // Start-up waits for this answer: a host that takes the connection and then says nothing must not hold
    // the program back for longer than one that never answers, nor one that drips its answer.
    request.stallTimeoutMs = kDecoderVersionConnectMs;
    request.timeoutMs = kDecoderVersionConnectMs;
    request.failOnHttpError = true;
    std::string reply;
    const net::HttpResponse response = net::Perform(request, [&reply](const char* data, std::size_t size) {
        // The reply never grows past the cap, so this subtraction cannot wrap. With 65000 bytes
        // held and 1000 arriving, 536 are taken, and the false returned below ends the transfer.
        const std::size_t room = kDecoderVersionReplyCap - reply.size();
        reply.append(data, size < room ? size : room);
        return reply.size() < kDecoderVersionReplyCap;
    });
    // Reaching the cap ends the exchange as SinkStopped rather than as a success, yet the bytes
    // held are still worth searching, so it is told apart from a real failure.
    const bool capped = response.result == net::NetResult::SinkStopped;
    if (!capped && !response.Succeeded()) return L"";
    return ExtractDecoderVersion(text::MultiByteToWide(CP_ACP, reply));
}

void RefreshPlayerFlags(IPrerequisiteProbe& probe, UserSettings& settings) {
    settings.SetFlashFlugShow(probe.FlashPlayerPresent() ? 1 : 0);
    settings.SetMediaPlayerShow(probe.MediaPlayerPresent() ? 1 : 0);
}

void CheckPrerequisites(IPrerequisiteProbe& probe, UserSettings& settings) {
    RefreshPlayerFlags(probe, settings);

    // A pack the user installed is kept current; without one the program's own decoders are the decoder.
    int decoder = -1;
    // decoder stays at -1, undecided, unless both the pack and its ver.ini are found.
    if (IsPackDownloaded(probe.PackFolder(), kDecoderPack)) {
        const CString verIni = probe.BinFolder() + L"/Codec/ver.ini";
        if (PathFileExists(verIni)) {
            wchar_t installed[64] = {};
            GetPrivateProfileString(L"Codec", L"ver", L"", installed, 64, verIni);
            // Only this branch makes the web request, so start-up does not wait for the service
            // when there is no pack. Online 63 against installed 62 gives 0, an outdated pack; 62
            // against 62 gives 1. A failed fetch comes back empty and reads as 0, so being offline
            // does not mark an installed version such as 62 as outdated.
            decoder = DecimalOf(probe.OnlineDecoderVersion()) > DecimalOf(installed) ? 0 : 1;
        }
    }
    if (decoder < 0) decoder = probe.ProgramDecodersPresent() ? 1 : 0;
    settings.SetDowmCodecDlgShow(decoder);
    settings.SetXFontShow(probe.SecondFontPresent() ? 1 : 0);
}

bool NeedsSelfCheck(const UserSettings& settings) {
    // Any nonzero AUTOCHECK settles the matter, whatever the flags say.
    if (settings.GetAUTOCHECK() != 0) return false;
    return settings.GetDowmCodecDlgShow() != 1 || settings.GetXFontShow() != 1;
}
