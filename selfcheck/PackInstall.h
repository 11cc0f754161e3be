// The last steps of a component repair: check the downloaded pack against its configuration (size and MD5),
// unpack it safely into the executable's folder, compare the unpacked version with the configuration's, then
// "register" the codecs the decoder pack lists or install the font of the font pack. Nothing that a pack
// brings is ever loaded or run: a listed codec must be a regular file inside the program's folder, and the
// registration stands for confirming that FFmpeg decodes what the program plays. Failures go to the
// self-check log ("CodecRegError<yyyymmdd>.log" in the program's log folder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "selfcheck/AutoCheckTask.h"

// Caps on what one pack may unpack to.
struct UnpackLimits {
    std::uint64_t maxTotalBytes = 1024ull << 20;
    std::uint64_t maxEntries = 20000;
};

// The child of folder whose name equals name without case (the first in listing order), else folder/name.
CString FindChildNoCase(const CString& folder, const CString& name);
// The first existing path below folder whose elements equal these without case ("xFont" and "XFont" may both
// be there, only one holding the file), else the elements joined as given.
CString FindPathNoCase(const CString& folder, const std::vector<CString>& elements);

// Appends "[hh:mm:ss.mmm]:<text>" to "<log folder>/CodecRegError<yyyymmdd>.log", the log folder being the
// child "log" of programFolder found without case. Dropped when that folder is missing. Any thread.
void WriteCodecRegLog(const CString& programFolder, const CString& text);

// True when the pack holds exactly FileSize bytes with the configuration's MD5. Otherwise both the pack and
// its side file are deleted, the reason is logged, WM_USER_PACK_FAILED (code 5) is posted and false returned.
bool VerifyPack(AutoCheckTask& task, SelfCheckRun& run);

// Unpacks the pack into the program folder; every entry must lie in the pack's own folder ("Codec" or
// "XFont"). On failure logs "解压失败", posts WM_USER_PACK_ABORT and returns false.
bool ExtractPack(AutoCheckTask& task, SelfCheckRun& run, const UnpackLimits& limits = {});

// Compares the configuration's Ver with the unpacked "<folder>/ver.ini" [folder] ver (as decimal numbers).
// When the configuration's is greater the first time, deletes the pack, posts WM_USER_PACK_OUTDATED and
// returns true; the second time (the pack was fetched again and is still older) logs it and posts
// WM_USER_PACK_ABORT, also returning true. False when the unpacked pack is current or has no ver.ini.
bool CheckUnpackedVersion(AutoCheckTask& task, SelfCheckRun& run, const CString& folder);

// Registers every codec that "<program>/Codec/CodecReg.ini" lists, section by section, posting
// WM_USER_CODEC_REGISTERED with the percentage in task.registrationPercent for each file. Posts
// WM_USER_PACK_ABORT when the list is missing. False when stopped between sections.
bool RegisterCodecs(AutoCheckTask& task, SelfCheckRun& run);

// The unpack thread's work: verify, unpack, compare the version, then register the codecs (decoder pack) or
// post WM_USER_FONT_PACK_READY (font pack).
void RunUnpackStep(AutoCheckTask& task, SelfCheckRun& run, const UnpackLimits& limits = {});

// Installs "<program>/XFont/华文楷体.ttf" for the user (folder names without case). UI thread. False, after a
// log entry, when the font is missing or cannot be installed.
bool InstallXFont(const CString& programFolder, std::wstring* family = nullptr);

// The registrar of the running program: the program's media formats decode here.
bool ProgramFormatsDecode(const CString& file);
