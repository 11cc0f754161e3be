// The prerequisite probe of start-up: whether the Flash player, a media player, the video decoder pack and
// the interface's second font are present, written as the four flags of the settings store that decide
// whether the self-check opens. What the program brings itself counts as present: its own decoders stand
// for the decoder pack, and the CJK font it draws the second font's text with stands for that font. What the
// machine has is asked through one narrow probe (IPrerequisiteProbe), so that tests give their own answers.
// UI thread, during start-up.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/CString.h"

class UserSettings;

// The reply of the decoder version file is read up to this many bytes; the rest is ignored.
constexpr std::size_t kDecoderVersionReplyCap = 64 * 1024;

class IPrerequisiteProbe {
public:
    virtual ~IPrerequisiteProbe() = default;
    // The Flash player's registry value names an existing file.
    virtual bool FlashPlayerPresent() = 0;
    // The program's media formats decode here (what a media player stood for).
    virtual bool MediaPlayerPresent() = 0;
    // Text in the family "华文楷体" draws: the family is installed, or the font the program draws it with.
    virtual bool SecondFontPresent() = 0;
    // The program's own decoders read the formats of its songs and videos (what the decoder pack brought).
    virtual bool ProgramDecodersPresent() = 0;
    // The folder the component packs are downloaded to ("ZAQOVI" in the application-data folder).
    virtual CString PackFolder() = 0;
    // The executable's folder, which holds "Codec/ver.ini".
    virtual CString BinFolder() = 0;
    // The decoder pack's version on the service; empty when unknown.
    virtual CString OnlineDecoderVersion() = 0;
};

// The probe of the running program: the registry, FFmpeg's decoders, the installed fonts, the user's
// application-data folder and the service's configuration web host ([Service] ConfigWeb).
IPrerequisiteProbe& SystemPrerequisiteProbe();

// TRUE when the pack exists in packFolder and its side file (the unfinished download's ".cfg") does not. The
// side file is "VideoDecoder62.7z.cfg" or "XFont.7z.cfg" by the pack's name; for any other name the folder
// itself stands for it, so such a pack never counts as downloaded.
bool IsPackDownloaded(const CString& packFolder, const CString& packName);

// The three characters that follow the first "Ver=" of text (fewer when the text ends sooner); empty when
// there is no "Ver=".
CString ExtractDecoderVersion(std::wstring_view text);

// Reads the decoder version file at url (connect time-out 13 s, and 13 s without a byte ends it; at most
// kDecoderVersionReplyCap bytes taken) and extracts its version. Empty for an empty url (no request is made),
// a failed or refused exchange, or a reply without "Ver=".
CString FetchOnlineDecoderVersion(const std::string& url);

// The two player flags alone, SetFlashFlugShow and SetMediaPlayerShow, read as CheckPrerequisites reads them:
// the self-check's menu command asks again before the dialog shows them.
void RefreshPlayerFlags(IPrerequisiteProbe& probe, UserSettings& settings);

// The four flags: SetFlashFlugShow, SetMediaPlayerShow, SetDowmCodecDlgShow, SetXFontShow, each 1 when the
// component is present. Where the decoder pack was downloaded and "Codec/ver.ini" exists, the decoder counts
// as present when the online version is not greater than its [Codec] ver (versions read as decimal numbers,
// an empty one as 0); without an installed pack, when the program's own decoders are present.
void CheckPrerequisites(IPrerequisiteProbe& probe, UserSettings& settings);

// 1 when the self-check should open: AUTOCHECK is 0 and a component the self-check repairs (the decoder or
// the font) is missing. The Flash player cannot exist on this system and the media player is the program's
// own decoders: the self-check shows them, but neither opens it at start, as it could repair neither.
bool NeedsSelfCheck(const UserSettings& settings);
