// The service's addresses and its two published numbers, one process-wide table filled once at start-up from
// "Active.ini" beside the executable (the copy the configuration check downloaded on the run before). A
// missing key takes its built-in default: the server's base from [Service] (online/ServiceSettings.h)
// followed by the fixed path, or empty when no base is configured. Members are read in place; the UI thread
// writes them during start-up, before any reader exists.
#pragma once

#include "platform/base/CString.h"

class UrlConfig {
public:
    UrlConfig() = default;

    // The one table of the program.
    static UrlConfig& Global();

    // Reads "<executable folder>/Active.ini" [Main] over the defaults; always true.
    bool Load();
    // The same from a given file (tests, and the start-up path above).
    bool LoadFrom(const CString& activeIniPath);

    CString UpdateURL;
    CString HelpURL;
    CString HelpURL12_10;
    CString HomepageURL;
    CString BannerURL;
    CString KtvLstURL;
    CString KtvLstPingFenURL;
    CString ScrollLinkURL;
    CString PelkWebURL;
    CString XRayPreviewURL;
    CString MutilChannelPreviewURL;
    CString DoubleImagePreviewURL;
    CString DigImagePreviewURL;
    CString SetColorPreviewURL;
    int Ver = 0;
    CString InviteURL;
    CString DIGIMAGECAPTUREHELPURL;
    CString MINIPAGEURL;
    CString NOTIFYINIURL;
    CString SHOWADTCURL;
    CString EXCLUDEDEVICES;
    CString DownloadDecoderURL;
    CString MICTIPURL;
    CString MICTIPTIPURL;
    CString UpdateLatestVersiongURL;
    CString EffectDownLoadURL;
    CString VideoDownLoadURL;
    CString PicDownLoadURL;
    CString XRayDownLoadURL;
    CString EmoEfcDownLoadURL;
    CString SoundEfcDownloadURL;
    CString UpdateNotic;
    CString UpdateNoticUrl;
    int Way = 0;
    CString DownLoadFontType;
    CString QLogin;
    CString ZrLogin;
    CString RegisterIE;
    CString LoginReturn;
    CString VIPHelp;
    CString ShowLogin;
    CString TuiguangViptip;
    CString FindPassWord;
    CString FlashPlug;
    CString MediaPlayer;
    CString VideoUpload;
    CString LostMusicURL;
};

// Values longer than this many characters are cut to it (the reads go through one buffer of 499).
constexpr int kUrlConfigValueChars = 498;
