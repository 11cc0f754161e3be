#include "online/UrlConfig.h"

#include "core/Paths.h"
#include "interfaces/ServiceAddressDefaults.h"
#include "online/ServiceSettings.h"
#include "platform/sys/Profile.h"

namespace {

constexpr wchar_t kSection[] = L"Main";

CString ReadText(const CString& path, const wchar_t* key, const CString& fallback) {
    wchar_t buffer[kUrlConfigValueChars + 1] = {};
    GetPrivateProfileString(kSection, key, fallback.GetString(), buffer, kUrlConfigValueChars + 1,
                            path.GetString());
    return CString(buffer);
}

}  // namespace

UrlConfig& UrlConfig::Global() {
    static UrlConfig config;
    return config;
}

bool UrlConfig::Load() {
    return LoadFrom(GetModuleDir() + L"/Active.ini");
}

bool UrlConfig::LoadFrom(const CString& path) {
    using S = ServiceServer;
    const auto at = [](S server, const wchar_t* fixedPath) { return GetServiceUrl(server, fixedPath); };
    const auto text = [&](const wchar_t* key, const CString& fallback) {
        return ReadText(path, key, fallback);
    };

    Ver = static_cast<int>(GetPrivateProfileInt(kSection, L"Ver", 0, path.GetString()));
    UpdateURL = text(L"UpdateURL", CString());
    HelpURL = text(L"HelpURL", CString());
    HelpURL12_10 = text(L"HelpURL12_10", CString());
    HomepageURL = text(L"HomepageURL", CString());
    BannerURL = text(L"BannerURL", CString());
    KtvLstURL = text(L"KtvLstURL", at(S::SongLibrary, L"/"));
    KtvLstPingFenURL = text(L"KtvLstPingFenURL", at(S::SongLibrary, L"/score.aspx"));
    ScrollLinkURL = text(L"ScrollLinkURL", at(S::KtvAdvertising, L"/mikeadv.aspx"));
    InviteURL = text(L"InviteURL", CString());
    LostMusicURL = text(L"LostMusicURL", CString());
    PelkWebURL = text(L"PelkWebURL", CString());
    XRayPreviewURL = text(L"XRayPreviewURL", at(S::ProductSite, L"/preview5.0/preview-Xlight.html"));
    MutilChannelPreviewURL =
        text(L"MutilChannelPreviewURL", at(S::ProductSite, L"/preview5.0/preview-tongdao.html"));
    DoubleImagePreviewURL =
        text(L"DoubleImagePreviewURL", at(S::ProductSite, L"/preview5.0/preview-hua.html"));
    DigImagePreviewURL = text(L"DigImagePreviewURL", at(S::ProductSite, L"/preview5.0/preview-kou.html"));
    SetColorPreviewURL = text(L"SetColorPreviewURL", at(S::ProductSite, L"/preview5.0/preview-secai.html"));
    // An empty value counts as missing here, unlike every other key.
    DIGIMAGECAPTUREHELPURL = text(L"DIGIMAGECAPTUREHELPURL", CString());
    if (DIGIMAGECAPTUREHELPURL.IsEmpty()) {
        DIGIMAGECAPTUREHELPURL = at(S::PartnerShow, L"/zq2013/help6_2.html#kx");
    }
    MINIPAGEURL = text(L"MINIPAGEURL", at(S::MiniSite, L"/2010/index.htm"));
    NOTIFYINIURL = text(L"NOTIFYINIURL", at(S::Notice, L"/PopAdConfig.ini"));
    SHOWADTCURL = text(L"SHOWADTCURL", at(S::ProductSite, L"/tc.html"));
    EXCLUDEDEVICES = text(L"EXCLUDEDEVICES", CString(kDefaultExcludeDevices) + L";");
    DownloadDecoderURL = text(L"DownloadDecoderURL", at(S::Download, L"/VideoDecoder_5.2_1.exe"));
    MICTIPURL = text(L"MICTIPURL", at(S::ProductSite, L"/tishi.html"));
    MICTIPTIPURL = text(L"MICTIPTIPURL", at(S::ProductSite, L"/tishi/tishi1.html"));
    UpdateLatestVersiongURL = text(L"UpdateLatestVersiongURL", CString());
    EffectDownLoadURL =
        text(L"EffectDownLoadURL", at(S::EffectList, L"/DownEffects/ElistTemp.aspx?class=effect&type="));
    VideoDownLoadURL = text(L"VideoDownLoadURL",
                            at(S::EffectList, L"/DownEffects/ElistTemp.aspx?class=video&type=1&order=0"));
    PicDownLoadURL = text(L"PicDownLoadURL",
                          at(S::EffectList, L"/DownEffects/ElistTemp.aspx?class=picture&type=1&order=0"));
    XRayDownLoadURL = text(L"XRayDownLoadURL", at(S::PartnerShow, L"/DownEffects/Xlight.aspx"));
    EmoEfcDownLoadURL = text(L"EmoEfcDownLoadURL", at(S::PartnerKtv, L"/qovi/more/face.aspx"));
    SoundEfcDownloadURL = text(L"SoundEfcDownloadURL", at(S::PartnerKtv, L"/qovi/more/Sound.aspx"));
    UpdateNotic = text(L"UpdateNotic", CString());
    UpdateNoticUrl = text(L"UpdateNoticUrl", CString());
    Way = static_cast<int>(GetPrivateProfileInt(kSection, L"Way", 0, path.GetString()));
    DownLoadFontType = text(L"DownLoadFontType", at(S::WebFont, L"/webfont/index.aspx"));
    QLogin = text(L"QLogin", at(S::Account, L"/qlogin/qqlogin.aspx"));
    ZrLogin = text(L"ZrLogin", at(S::Account, L"/qlogin/qqlogin.aspx?lt=2"));
    RegisterIE = text(L"RegisterIE", at(S::Account, L"/client/register.aspx"));
    LoginReturn = text(L"LoginReturn", at(S::Account, L"/client/userInfo.aspx"));
    VIPHelp = text(L"VIPHelp", at(S::WebFont, L"/webqovi/default2.aspx"));
    ShowLogin = text(L"ShowLogin", at(S::Account, L"/qlogin/qqlogin.aspx?lt=3"));
    TuiguangViptip = text(L"TuiguangViptip", at(S::Account, L"/client/vipgift.htm"));
    FindPassWord = text(L"FindPassWord", at(S::PasswordReset, L"/UserPasswd/PasswdReSet.aspx"));
    VideoUpload = text(L"VideoUpload", at(S::Upload, L"/vmessage.aspx?vpath="));
    FlashPlug = text(L"FlashPlug", at(S::PluginVendor, L"/flashplayer/?loc=cn"));
    // The ini engine trims a default, so the one-blank default is given here.
    CString mediaPlayer;
    MediaPlayer = profile::ReadString(path, kSection, L"MediaPlayer", mediaPlayer)
                      ? text(L"MediaPlayer", CString())
                      : CString(L" ");
    return true;
}
