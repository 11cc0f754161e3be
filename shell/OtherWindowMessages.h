// The messages of the remaining receivers between windows: the media control bar, the thumbnail loader's
// requesters, the self-check dialog and the level messages the sound dialogs post to themselves. Each
// receiver's names sit in a namespace of their own; none of them takes a message from another process.
// Any thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

namespace mediabar {
constexpr UINT WM_USER_MEDIA_STOPPED = WM_USER + 2;  // media player state 1
}  // namespace mediabar

namespace thumbrequester {
constexpr UINT WM_USER_THUMB_RESULT_FIRST = WM_USER + 2;  // +2 count, +3 folder thumbnail, +4 list entry,
constexpr UINT WM_USER_THUMB_RESULT_LAST = WM_USER + 6;   // +5 end of list, +6 converted media
}  // namespace thumbrequester

namespace selfcheck {
constexpr UINT WM_USER_PACK_DL_STARTED = WM_USER + 802;
constexpr UINT WM_USER_PACK_DL_PROGRESS = WM_USER + 803;   // wParam the task, lParam its file size
constexpr UINT WM_USER_PACK_DL_DONE = WM_USER + 804;       // wParam the task
constexpr UINT WM_USER_PACK_FAILED = WM_USER + 805;        // lParam an error code
constexpr UINT WM_USER_PACK_CONFIG_READY = WM_USER + 806;  // wParam the task
constexpr UINT WM_USER_CODEC_REGISTERED = WM_USER + 807;   // wParam the task, lParam heap string
constexpr UINT WM_USER_PACK_ABORT = WM_USER + 808;
constexpr UINT WM_USER_PACK_OUTDATED = WM_USER + 809;  // wParam the task
}  // namespace selfcheck

// Level messages a sound dialog posts to itself from a sound-module listener (wParam the level 0 to 100).
namespace sounddialogs {
constexpr UINT WM_USER_MIXER_MIC_LEVEL = WM_USER + 33;
constexpr UINT WM_USER_MIXER_MUSIC_LEVEL = WM_USER + 34;
constexpr UINT WM_USER_MIXER_TEST_ENDED = WM_USER + 35;
constexpr UINT WM_USER_SOUND_TEST_MIC_LEVEL = WM_USER + 33;
constexpr UINT WM_USER_MIC_SETUP_LEVEL = WM_USER + 35;
}  // namespace sounddialogs

// Registered by name at start.
constexpr wchar_t kKeyStartMessageName[] = L"WM_USER_KEYSTART_MSG";
constexpr wchar_t kCustomSetTextMessageName[] = L"CustomSetText";
constexpr wchar_t kSetBottomTextMessageName[] = L"SetBottomText";
